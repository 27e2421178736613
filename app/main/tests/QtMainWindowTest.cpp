// The recorder on the Qt back end, as a person uses it, drawn offscreen.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <functional>

#include "ConfigFiles.h"
#include "HeadlessPrinter.h"
#include "MainWindow.h"
#include "MainWindowFixture.h"
#include "QtBackend.h"
#include "Sheets.h"
#include "StartUp.h"
#include "TraceText.h"

using namespace ls::recorder;
using namespace ls::test;
using namespace ls::ui;

namespace {

// Message boxes are Qt's own; the file dialog answers from the test's script.
struct ScriptedFiles : DialogBackend {
    explicit ScriptedFiles(qt::QtBackend& qt) : qt(qt) {}
    int MessageBox(const BoxRequest& r) override {
        boxes.push_back(r.text);
        return qt.MessageBox(r);
    }
    FileDialogResult FileDialog(const FileDialogRequest& r) override {
        titles.push_back(r.title);
        return FileDialogResult{true, answer, 0};
    }
    void Beep(uint32_t s) override { qt.Beep(s); }
    Rect Screen() override { return qt.Screen(); }
    Rect WorkArea() override { return qt.WorkArea(); }
    Point Cursor() override { return qt.Cursor(); }
    void BringToFront(WindowHandle w) override { qt.BringToFront(w); }

    qt::QtBackend& qt;
    std::string answer;
    std::vector<std::string> boxes, titles;
};

// The steps the test takes while the program runs, one per tick of a timer
// of its own (which runs in Qt's event loop like every timer of the layer).
std::function<bool()> gStep;   // true when done
WindowHandle gMain = kNoWindow;

int Loop(WindowHandle main) {
    gMain = main;
    const WindowHandle driver = CreateWindow({}, [](WindowHandle w, uint32_t m, WParam, LParam) {
        if (m == msg::kTimer && gStep && gStep()) KillTimer(w, 1);
        return LResult(0);
    });
    SetTimer(driver, 1, 20);
    const int code = qt::QtBackend::RunLoop(main);
    DestroyWindow(driver);
    return code;
}

// The program's ini file, registry and locks in a temporary folder, drawn
// offscreen; Run starts it without the logo.
struct ProgramFiles {
    ProgramFiles() {
        if (!std::getenv("QT_QPA_PLATFORM")) ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
        Ini().WriteString("Options", "Language", "11");
    }
    ls::platform::IniFile Ini() const { return ls::platform::IniFile(dir.File("linescope.ini")); }
    int Run() const {
        StartUpEnvironment start;
        start.args = {"-N"};
        start.lockFolder = dir.Path();
        start.changeDirectory = false;
        return RunRecorder(start);
    }

    TempDir dir;
    EnvValue ini{"LINESCOPE_INI", dir.File("linescope.ini")};
    EnvValue registry{"LINESCOPE_REGISTRY_ROOT", dir.File("registry")};
    EnvValue runtime{"XDG_RUNTIME_DIR", dir.Path()};
};

// The Qt back end with the program's name as its command line.
struct QtApplication {
    int argc = 1;
    char name[10] = "linescope";
    char* argv[2] = {name, nullptr};
    qt::QtBackend qt{argc, argv};
};

// Runs the program, opens the program options from the menu (command 43)
// and hands the sheet, once it is shown, to `onSheet`, which ends it; then
// closes the main window. False when the sheet did not come or go in time.
bool RunWithOptionsSheet(const ProgramFiles& program, qt::QtBackend& qt,
                         const std::function<void(WindowHandle sheet)>& onSheet) {
    SetMessageLoopRunner(&Loop);
    int step = 0;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    auto sheet = [] {
        for (WindowHandle w : ChildWindows(gMain))
            if (GetWindowKind(w) == ControlKind::kSheet) return w;
        return kNoWindow;
    };
    gStep = [&]() -> bool {
        if (std::chrono::steady_clock::now() > deadline) {
            ADD_FAILURE() << "stuck at step " << step;
            if (sheet()) SendMessage(sheet(), msg::kClose);
            qt.CloseWindow(gMain);
            return true;
        }
        switch (step) {
        case 0:
            if (!qt.ViewOf(gMain).shown) return false;
            ++step;
            EXPECT_TRUE(qt.ClickMenuEntry(gMain, 43));   // Options / Program options; the sheet holds the loop
            return false;
        case 1: {
            const WindowHandle s = sheet();
            if (!s || !qt.ViewOf(s).shown) return false;
            onSheet(s);
            ++step;
            return false;
        }
        default:
            if (sheet()) return false;
            ++step;
            qt.CloseWindow(gMain);
            return true;
        }
    };
    EXPECT_EQ(program.Run(), 0);
    SetMessageLoopRunner(nullptr);
    gStep = nullptr;
    return step == 3;
}

} // namespace

TEST(QtMainWindow, OpensConvertsFromTheMenuAndClosesCleanly) {
    ProgramFiles program;
    TempDir& dir = program.dir;
    program.Ini().WriteString("Paths", "DataPath", dir.Path().c_str());
    const std::string input = dir.WriteCdm(StoredRecording(), "stored.cdm");

    QtApplication app;
    qt::QtBackend& qt = app.qt;
    ScriptedFiles files(qt);
    files.answer = input;
    SetBackend(&files);
    SetMessageLoopRunner(&Loop);

    qt::QtBackend::View opened;
    int step = 0;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    gStep = [&]() -> bool {
        if (std::chrono::steady_clock::now() > deadline) {
            ADD_FAILURE() << "stuck at step " << step;
            qt.AnswerMessageBox(mb::kIdOk);
            qt.CloseWindow(gMain);
            return true;
        }
        switch (step) {
        case 0:
            opened = qt.ViewOf(gMain);
            if (!opened.shown) return false;
            ++step;
            EXPECT_TRUE(qt.ClickMenuEntry(gMain, 13));   // File / Convert trace file
            return false;
        case 1:
            // The decode thread has told its end: box 3889 is up.
            if (qt.MessageBoxText().empty()) return false;
            EXPECT_EQ(qt.MessageBoxText(), "The conversion has ended.");
            EXPECT_TRUE(qt.AnswerMessageBox(mb::kIdOk));
            ++step;
            return false;
        default:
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
    EXPECT_EQ(opened.toolbarEnabled, 3);   // stop is off
    EXPECT_TRUE(opened.statusShown);
    EXPECT_EQ(opened.statusTexts.substr(0, 1), "|");   // part 0 empty, then the date
    EXPECT_EQ(files.titles, (std::vector<std::string>{"Convert trace file"}));
    EXPECT_EQ(files.boxes, (std::vector<std::string>{"The conversion has ended."}));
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
    QtApplication app;
    qt::QtBackend& qt = app.qt;

    qt::QtBackend::View sheetView;
    std::string tabs, program1;
    EXPECT_TRUE(RunWithOptionsSheet(program, qt, [&](WindowHandle s) {
        sheetView = qt.ViewOf(s);
        for (const std::string& t : ListItems(GetDlgItem(s, sheetid::kTabs))) tabs += t + "|";
        const WindowHandle edit = GetDlgItem(SheetCurrentPage(s), 1040);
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
    for (int i = 1; i <= 60; ++i) text += "line " + std::to_string(i) + "\n";
    const std::string report = program.dir.Write("report.txt", Bytes(text.begin(), text.end()));

    QtApplication app;
    qt::QtBackend& qt = app.qt;
    ScriptedFiles files(qt);
    files.answer = report;
    SetBackend(&files);
    HeadlessPrinter printer;
    SetPrintBackend(&printer);
    printer.AnswerPrintDialog({true});
    bool openWhilePrinting = false;
    printer.OnPageStarted([&](int page) {
        if (page != 1) return;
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
        if (!IsWindow(gMain)) return true;
        switch (step) {
        case 0:
            if (!qt.ViewOf(gMain).shown) return false;
            ++step;
            EXPECT_TRUE(qt.ClickMenuEntry(gMain, 14));   // File / Print text file
            return false;
        default:
            if (printer.Jobs().empty() || !IsWindowEnabled(gMain)) return false;
            qt.CloseWindow(gMain);   // enabled again: the close button works
            return true;
        }
    };
    EXPECT_EQ(program.Run(), 0);

    EXPECT_TRUE(openWhilePrinting);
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
        program.Ini().WriteString("Options", "Language", language);
        QtApplication app;
        qt::QtBackend& qt = app.qt;

        std::vector<std::string> cut;
        EXPECT_TRUE(RunWithOptionsSheet(program, qt, [&](WindowHandle s) {
            for (int tab = 0; tab < 3; ++tab) {
                ChooseListItem(GetDlgItem(s, sheetid::kTabs), tab);
                for (WindowHandle c : ChildWindows(SheetCurrentPage(s)))
                    if (IsWindowVisible(c) && qt.ViewOf(c).textCut) cut.push_back(GetWindowText(c));
            }
            EXPECT_TRUE(qt.ClickControl(SheetButton(s, sheetid::kCancel)));
        }));
        EXPECT_TRUE(cut.empty()) << language << ": " << ::testing::PrintToString(cut);
    }
}

// Enter presses the sheet's button that has the focus: on Cancel it cancels.
TEST(QtMainWindow, EnterOnTheFocusedCancelCancelsTheOptions) {
    ProgramFiles program;
    program.Ini().WriteString("Paths", "Program1", "/opt/first");
    QtApplication app;
    qt::QtBackend& qt = app.qt;

    EXPECT_TRUE(RunWithOptionsSheet(program, qt, [&](WindowHandle s) {
        SetWindowText(GetDlgItem(SheetCurrentPage(s), 1040), "/opt/changed");
        EXPECT_TRUE(qt.PressEnter(SheetButton(s, sheetid::kCancel)));
    }));
    EXPECT_EQ(program.Ini().GetString("Paths", "Program1"), "/opt/first");
}
