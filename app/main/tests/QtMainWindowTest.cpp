// The recorder on the Qt back end, as a person uses it, drawn offscreen.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <functional>

#include "ConfigFiles.h"
#include "HeadlessPrinter.h"
#include "MainWindow.h"
#include "QtProgram.h"
#include "TraceText.h"

using namespace ls::recorder;
using namespace ls::test;
using namespace ls::ui;
using namespace qttest;

// The conversion is driven from inside the program's own run: everything in gStep happens on timer
// ticks while program.Run() blocks, and the checks after it look at what the steps recorded. The
// file dialog is answered at once by ScriptedFiles, but the message box is Qt's own, so a step has
// to close it.
TEST(QtMainWindow, OpensConvertsFromTheMenuAndClosesCleanly) {
    ProgramFiles program;
    TempDir& dir = program.dir;
    program.Ini().WriteString("Paths", "DataPath", dir.Path().c_str());
    const std::string input = dir.WriteCdm(StoredRecording(), "stored.cdm");
    // Both report names come from the trace file's: stored.cdm gives stored.pro and stored.txt in
    // the same folder.
    const std::string done =
        "The conversion has ended. The reports are in:\n" + dir.File("stored.pro") + "\n" + dir.File("stored.txt");

    QtApplication app{"linescope"};
    qt::QtTestBackend& qt = app.qt;
    ScriptedFiles files(qt);
    files.answer = input;
    // The backend, the loop runner and gStep are globals that now refer to locals of this test, so
    // they have to be reset before it returns.
    SetBackend(&files);
    SetMessageLoopRunner(&Loop);

    qt::QtTestBackend::View opened;
    int step = 0;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    gStep = [&]() -> bool {
        // A condition that never comes true would keep Run from returning. After 60 seconds the
        // test fails instead, answers a box that may still be open and closes the window so that
        // the loop can end.
        if (std::chrono::steady_clock::now() > deadline) {
            ADD_FAILURE() << "stuck at step " << step;
            qt.AnswerMessageBox(mb::kIdOk);
            qt.CloseWindow(gMain);
            return true;
        }
        switch (step) {
        case 0:
            // Taken before the click, so the checks on title, menu, toolbar and status describe
            // the window as it opened, not after a conversion.
            opened = qt.ViewOf(gMain);
            if (!opened.shown) return false;
            // Counted on before the click: a tick that arrives while the click is still being
            // handled then goes to the next case and does not click again.
            ++step;
            EXPECT_TRUE(qt.ClickMenuEntry(gMain, 13)); // File / Convert trace file
            return false;
        case 1:
            // The decode thread has told its end: box 3889 is up.
            if (qt.MessageBoxText().empty()) return false;
            EXPECT_EQ(qt.MessageBoxText(), done);
            EXPECT_TRUE(qt.AnswerMessageBox(mb::kIdOk));
            ++step;
            return false;
        default:
            // Answering the box does not mean the conversion object is gone, so closing waits for
            // a tick that finds none.
            if (MainWindow::Of(gMain)->Conversion()) return false;
            qt.CloseWindow(gMain);
            return true;
        }
    };
    EXPECT_EQ(program.Run(), 0);

    EXPECT_TRUE(opened.drawn);
    EXPECT_EQ(opened.title, "TavrinTRACE");
    EXPECT_EQ(opened.menuEntries, 5);
    EXPECT_EQ(opened.toolbarButtons, 4);
    EXPECT_EQ(opened.toolbarEnabled, 3); // stop is off
    EXPECT_TRUE(opened.statusShown);
    EXPECT_EQ(opened.statusTexts.substr(0, 1), "|"); // part 0 empty, then the date
    EXPECT_EQ(files.titles, (std::vector<std::string>{"Convert trace file"}));
    // Comparing the whole list also proves that no second box, such as an error, was shown.
    EXPECT_EQ(files.boxes, (std::vector<std::string>{done}));
    // The reports beside the trace file (what they hold is the sessions' tests' concern).
    std::string pro, txt;
    EXPECT_TRUE(ls::platform::ReadWholeFile(dir.File("stored.pro"), pro));
    EXPECT_TRUE(ls::platform::ReadWholeFile(dir.File("stored.txt"), txt));
    EXPECT_FALSE(pro.empty());
    EXPECT_FALSE(txt.empty());
    EXPECT_FALSE(IsWindow(gMain));
    EXPECT_EQ(ls::platform::IniFile(dir.File("linescope.ini")).GetString("Paths", "LastOpenFile"), input);

    SetMessageLoopRunner(nullptr);
    SetBackend(nullptr);
    gStep = nullptr;
}

TEST(QtMainWindow, ProgramOptionsOpenModallyAndCancelLeavesThemAsTheyWere) {
    ProgramFiles program;
    program.Ini().WriteString("Paths", "Program1", "/opt/first");
    QtApplication app{"linescope"};
    qt::QtTestBackend& qt = app.qt;

    qt::QtTestBackend::View sheetView;
    std::string tabs, program1;
    // The callback has to end the sheet itself, here with Cancel, because the helper's last step
    // waits until the sheet is gone and fails at its deadline otherwise.
    EXPECT_TRUE(RunWithOptionsSheet(program, qt, [&](WindowHandle s) {
        sheetView = qt.ViewOf(s);
        for (const std::string& t : ListItems(GetDlgItem(s, sheetid::kTabs))) tabs += t + "|";
        const WindowHandle edit = GetDlgItem(SheetCurrentPage(s), 1040);
        // Read before the edit is overwritten, so it shows that the page was filled from the ini
        // file.
        program1 = GetWindowText(edit);
        SetWindowText(edit, "/opt/changed");
        EXPECT_TRUE(qt.ClickControl(SheetButton(s, sheetid::kCancel)));
    }));

    EXPECT_TRUE(sheetView.shown);
    EXPECT_EQ(sheetView.title, "Program options");
    EXPECT_EQ(tabs, "Programs|Trace file|Display|");
    EXPECT_EQ(program1, "/opt/first");
    EXPECT_EQ(program.Ini().GetString("Paths", "Program1"), "/opt/first");
}

// While a print job runs the main window is disabled: its close button does
// nothing until the job is over, as only the abort dialog takes input.
TEST(QtMainWindow, TheDisabledMainWindowStaysWhileAJobPrints) {
    ProgramFiles program;
    std::string text;
    // Sixty lines are more than one page takes: the job is expected to end with 2 pages.
    for (int i = 1; i <= 60; ++i) text += "line " + std::to_string(i) + "\n";
    const std::string report = program.dir.Write("report.txt", Bytes(text.begin(), text.end()));

    QtApplication app{"linescope"};
    qt::QtTestBackend& qt = app.qt;
    ScriptedFiles files(qt);
    files.answer = report;
    SetBackend(&files);
    HeadlessPrinter printer;
    SetPrintBackend(&printer);
    printer.AnswerPrintDialog({true});
    // Both flags start false, so the test also fails if the page callback never runs.
    bool openWhilePrinting = false;
    bool abortWithoutClose = false;
    printer.OnPageStarted([&](int page) {
        // The callback comes for page 2 as well; looking at the first page alone keeps its
        // findings from being overwritten.
        if (page != 1) return;
        // The abort dialog's title has no close button.
        for (WindowHandle w : ChildWindows(gMain))
            if (GetWindowKind(w) == ControlKind::kDialog) abortWithoutClose = !qt.ViewOf(w).closeButton;
        qt.CloseWindow(gMain);
        openWhilePrinting = IsWindow(gMain);
    });
    SetMessageLoopRunner(&Loop);

    int step = 0;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    gStep = [&]() -> bool {
        if (std::chrono::steady_clock::now() > deadline) {
            ADD_FAILURE() << "stuck at step " << step;
            qt.CloseWindow(gMain);
            return true;
        }
        // If the close during printing did get through, the window is gone and no later step could
        // work. Ending here lets the checks after Run report it through openWhilePrinting.
        if (!IsWindow(gMain)) return true;
        switch (step) {
        case 0:
            if (!qt.ViewOf(gMain).shown) return false;
            ++step;
            EXPECT_TRUE(qt.ClickMenuEntry(gMain, 14)); // File / Print text file
            return false;
        default:
            // Both conditions are needed: the window is also enabled before the job starts, when
            // the list of jobs is still empty.
            if (printer.Jobs().empty() || !IsWindowEnabled(gMain)) return false;
            qt.CloseWindow(gMain); // enabled again: the close button works
            return true;
        }
    };
    EXPECT_EQ(program.Run(), 0);

    EXPECT_TRUE(openWhilePrinting);
    EXPECT_TRUE(abortWithoutClose);
    ASSERT_EQ(printer.Jobs().size(), 1u);
    EXPECT_TRUE(printer.Jobs()[0].ended);
    EXPECT_EQ(printer.Jobs()[0].pages, 2);
    EXPECT_FALSE(IsWindow(gMain));

    SetMessageLoopRunner(nullptr);
    SetPrintBackend(nullptr);
    SetBackend(nullptr);
    gStep = nullptr;
}

// The options' pages show their check boxes' texts whole, in both languages.
TEST(QtMainWindow, ProgramOptionsShowTheirTextsWholeInBothLanguages) {
    for (const char* language : {"10", "11"}) {
        ProgramFiles program;
        // Overrides the "11" that the ProgramFiles constructor wrote. It has to be in the ini file
        // before the run, so each language gets a program and a Qt application of its own.
        program.Ini().WriteString("Options", "Language", language);
        QtApplication app{"linescope"};
        qt::QtTestBackend& qt = app.qt;

        std::vector<std::string> cut;
        EXPECT_TRUE(RunWithOptionsSheet(program, qt, [&](WindowHandle s) {
            for (int tab = 0; tab < 3; ++tab) {
                // Choosing a tab changes the current page, which is why SheetCurrentPage is asked
                // again in each round.
                ChooseListItem(GetDlgItem(s, sheetid::kTabs), tab);
                for (WindowHandle c : ChildWindows(SheetCurrentPage(s)))
                    if (IsWindowVisible(c) && qt.ViewOf(c).textCut) cut.push_back(GetWindowText(c));
            }
            EXPECT_TRUE(qt.ClickControl(SheetButton(s, sheetid::kCancel)));
        }));
        // The captions were collected rather than counted, so a failure names the texts that were
        // cut and the language.
        EXPECT_TRUE(cut.empty()) << language << ": " << ::testing::PrintToString(cut);
    }
}

// Enter presses the sheet's button that has the focus: on Cancel it cancels.
TEST(QtMainWindow, EnterOnTheFocusedCancelCancelsTheOptions) {
    ProgramFiles program;
    program.Ini().WriteString("Paths", "Program1", "/opt/first");
    QtApplication app{"linescope"};
    qt::QtTestBackend& qt = app.qt;

    EXPECT_TRUE(RunWithOptionsSheet(program, qt, [&](WindowHandle s) {
        // The changed text makes a wrong button visible: if Enter accepted the sheet,
        // "/opt/changed" would reach the ini file and the last check would fail.
        SetWindowText(GetDlgItem(SheetCurrentPage(s), 1040), "/opt/changed");
        EXPECT_TRUE(qt.PressEnter(SheetButton(s, sheetid::kCancel)));
    }));
    EXPECT_EQ(program.Ini().GetString("Paths", "Program1"), "/opt/first");
}
