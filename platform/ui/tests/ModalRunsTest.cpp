// Modal runs (boxes, dialogs, sheets, modal loops, print jobs) and the top
// level of the program's loop: what waits for the top level comes once the
// runs above have returned, and the end of the runs ends each of them as its
// Cancel would.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "Dialogs.h"
#include "HeadlessBackend.h"
#include "HeadlessPrinter.h"
#include "Printing.h"
#include "Sheets.h"
#include "Windows.h"

using namespace ls::ui;

namespace {

constexpr uint32_t kOpenBox = msg::kApp;     // the handler opens a box
constexpr uint32_t kOwnPump = msg::kApp + 1; // the handler pumps the queue itself
constexpr uint32_t kInner = msg::kApp + 2;   // posted while the box is up
constexpr uint32_t kTop = msg::kApp + 3;     // posted for the top level

constexpr StringEntry kNoStrings[] = {{1, "x"}};
constexpr DialogTemplate kPages[] = {{1, "Page", 200, 100, {}}};
constexpr ResourceLibrary kLibrary{"ModalRuns", ResourceTables{kNoStrings, kPages}};

struct ModalRunsTest : ::testing::Test {
    void SetUp() override {
        ResetThreadQueue();
        SetBackend(&ui);
        SetPrintBackend(&printer);
    }
    void TearDown() override {
        for (WindowHandle w : TopLevelWindows()) DestroyWindow(w);
        SetPrintBackend(nullptr);
        SetBackend(nullptr);
        ResetThreadQueue();
    }
    // A window that logs each message it takes as "name:below" or
    // "name:top" (BelowTopLevel), and does what the message asks.
    WindowHandle Logger() {
        return CreateWindow({}, [this](WindowHandle w, uint32_t m, WParam, LParam) -> LResult {
            const char* name = m == kOpenBox   ? "box"
                               : m == kOwnPump ? "pump"
                               : m == kInner   ? "inner"
                               : m == kTop     ? "top"
                                               : nullptr;
            if (!name) return 0;
            log.push_back(std::string(name) + (BelowTopLevel() ? ":below" : ":top"));
            if (m == kOpenBox) {
                ui.AnswerBoxAfter(
                    [w] {
                        PostToTopLevel(w, kTop);
                        PostMessage(w, kInner);
                    },
                    mb::kIdYes);
                MessageBox(w, "Wait?", "Test", mb::kYesNo);
                log.push_back("box returned");
            } else if (m == kOwnPump) {
                PostToTopLevel(w, kTop);
                PostMessage(w, kInner);
                PumpPending();
                log.push_back("pump returned");
            }
            return 0;
        });
    }
    HeadlessBackend ui;
    HeadlessPrinter printer;
    std::vector<std::string> log;
};

} // namespace

// A message for the top level waits while a box runs the queue, and while a
// handler pumps it itself; it comes once they have returned. Inside either,
// the code runs below the top level; in the handlers the program's loop
// calls, it does not.
TEST_F(ModalRunsTest, AMessageForTheTopLevelWaitsUntilTheRunsAboveHaveReturned) {
    const WindowHandle w = Logger();
    for (uint32_t first : {kOpenBox, kOwnPump}) {
        log.clear();
        PostMessage(w, first);
        PostMessage(w, msg::kUser);
        PostQuitMessage(0);
        EXPECT_EQ(RunMessageLoop(w), 0);
        const std::string opened = first == kOpenBox ? "box" : "pump";
        EXPECT_EQ(log, (std::vector<std::string>{opened + ":top", "inner:below", opened + " returned", "top:top"}))
            << opened;
    }
    // Outside any loop (a test's own pumping), the top level is where it pumps.
    log.clear();
    PostToTopLevel(w, kTop);
    EXPECT_EQ(PumpPending(), 1u);
    EXPECT_EQ(log, (std::vector<std::string>{"top:top"}));
}

// The program's loop run inside a box (the end that the display's loss runs)
// is the top level while it runs: what waits for the top level comes there.
// The runs on the stack are counted, the innermost too.
TEST_F(ModalRunsTest, TheProgramsLoopRunInsideABoxIsTheTopLevel) {
    const WindowHandle w = Logger();
    int inner = -1;
    size_t inBox = 0, inSecondBox = 0;
    ui.AnswerBoxAfter(
        [&] {
            PostToTopLevel(w, kTop);
            PostQuitMessage(3);
            inner = RunMessageLoop(w);
            EXPECT_TRUE(BelowTopLevel()); // back in the box
            inBox = ModalRunsOpen();
            MessageBox(w, "Above", "Test", mb::kOk);
        },
        mb::kIdOk);
    ui.AnswerBoxAfter([&] { inSecondBox = ModalRunsOpen(); }, mb::kIdOk);
    EXPECT_EQ(ModalRunsOpen(), 0u);
    MessageBox(w, "Up", "Test", mb::kOk);
    EXPECT_EQ(inBox, 1u);
    EXPECT_EQ(inSecondBox, 2u);
    EXPECT_EQ(ModalRunsOpen(), 0u);
    EXPECT_EQ(inner, 3);
    EXPECT_EQ(log, (std::vector<std::string>{"top:top"}));
}

// EndModalRuns ends a box, a sheet, a modal loop and a print job as their
// Cancel would (a sheet without asking its page), and a box, dialog or sheet
// that would begin before the thread is back at the top level is not shown.
TEST_F(ModalRunsTest, TheEndOfTheModalRunsEndsEachAsItsCancelWould) {
    // A Yes/No box answers No, and a box asked for meanwhile is not shown.
    int later = 0;
    ui.AnswerBoxAfter(
        [&] {
            EndModalRuns();
            later = MessageBox(kNoWindow, "Another?", "Test", mb::kYesNo);
            EXPECT_FALSE(FileDialog(FileDialogRequest{}).chosen);
        },
        mb::kIdYes);
    EXPECT_EQ(MessageBox(kNoWindow, "Wait?", "Test", mb::kYesNo), mb::kIdNo);
    EXPECT_EQ(later, mb::kIdNo);
    EXPECT_EQ(ui.Boxes().size(), 1u);
    EXPECT_TRUE(ui.FileDialogs().empty());
    PumpPending(); // the top level again: boxes are shown again
    ui.AnswerBox(mb::kIdYes);
    EXPECT_EQ(MessageBox(kNoWindow, "Again?", "Test", mb::kYesNo), mb::kIdYes);
    // So they are after a program's loop that an end before it reached.
    EndModalRuns();
    PostQuitMessage(0);
    RunMessageLoop(kNoWindow);
    ui.AnswerBox(mb::kIdYes);
    EXPECT_EQ(MessageBox(kNoWindow, "After the loop?", "Test", mb::kYesNo), mb::kIdYes);

    // A sheet ends as cancelled without asking its page.
    std::vector<uint32_t> notified;
    SheetDesc sheet;
    sheet.library = &kLibrary;
    sheet.wizard = true;
    sheet.pages.push_back({1, "", [&](WindowHandle, uint32_t m, WParam, LParam lp) {
                               if (m == msg::kNotify)
                                   notified.push_back(reinterpret_cast<SheetNotify*>(lp)->header.code);
                               return LResult(0);
                           }});
    ui.AnswerModal([](WindowHandle) { EndModalRuns(); });
    EXPECT_EQ(RunPropertySheet(sheet), 0);
    EXPECT_EQ(std::count(notified.begin(), notified.end(), psn::kQueryCancel), 0);
    EXPECT_TRUE(TopLevelWindows().empty());
    PumpPending();

    // A modal loop returns with its window still there.
    const WindowHandle box = CreateWindow({}, nullptr);
    const WindowHandle ender = CreateWindow({}, [](WindowHandle, uint32_t m, WParam, LParam) {
        if (m == kInner) EndModalRuns();
        return LResult(0);
    });
    PostMessage(ender, kInner);
    RunModalLoop(box);
    EXPECT_TRUE(IsWindow(box));
    PumpPending();

    // A print job is cancelled at its next step, as its abort procedure would.
    printer.OnPageStarted([](int page) {
        if (page == 2) EndModalRuns();
    });
    printer.AnswerPrintDialog({true});
    PumpPending();
    PrintDialogResult choice = PrintDialog(PrintDialogRequest{});
    ASSERT_TRUE(choice.chosen && choice.device);
    PrinterDevice& dc = *choice.device;
    EXPECT_TRUE(dc.StartDocument("job"));
    for (int page = 1; page <= 3; ++page) {
        dc.StartPage();
        dc.EndPage();
    }
    EXPECT_FALSE(dc.EndDocument());
    ASSERT_EQ(printer.Jobs().size(), 1u);
    EXPECT_TRUE(printer.Jobs()[0].aborted);
    EXPECT_EQ(printer.Jobs()[0].pagesEnded, 1);
}

// EndModalRunsFrom ends the runs from the one given on and no other: the
// box below goes on and takes its answer, and nothing of the end stays once
// its runs have returned: a box or file dialog asked for right afterwards,
// still below the top level, is shown and answered.
TEST_F(ModalRunsTest, AnEndFromARunEndsThoseRunsAlone) {
    int inner = 0, afterwards = 0;
    bool endingThere = false, endingAfter = true;
    ui.AnswerBoxAfter(
        [&] {
            ui.AnswerBoxAfter(
                [&] {
                    EndModalRunsFrom(1);
                    endingThere = ModalRunEnding();
                },
                mb::kIdYes);
            inner = MessageBox(kNoWindow, "Inner?", "Test", mb::kYesNo);
            endingAfter = ModalRunEnding() || EndingModalRuns();
            ui.AnswerBox(mb::kIdYes);
            afterwards = MessageBox(kNoWindow, "Afterwards?", "Test", mb::kYesNo);
            ui.AnswerFileDialog({true, "/tmp/chosen", 0});
            EXPECT_TRUE(FileDialog(FileDialogRequest{}).chosen);
        },
        mb::kIdYes);
    EXPECT_EQ(MessageBox(kNoWindow, "Outer?", "Test", mb::kYesNo), mb::kIdYes);
    EXPECT_TRUE(endingThere);
    EXPECT_EQ(inner, mb::kIdNo);
    EXPECT_FALSE(endingAfter);
    EXPECT_EQ(afterwards, mb::kIdYes);
    EXPECT_EQ(ui.Boxes().size(), 3u);
    // A run that is not there ends nothing.
    EndModalRunsFrom(0);
    ui.AnswerBox(mb::kIdYes);
    EXPECT_EQ(MessageBox(kNoWindow, "Later?", "Test", mb::kYesNo), mb::kIdYes);
}
