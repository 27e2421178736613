// A stop signal, the display's loss or the window's close while a box, a
// dialog or a sheet of the program runs its own loop, with and without the
// switch S. The box ends first and the program leaves from the top level of
// its loop: its main window never goes while a run is on the stack, the exit
// status is 0 (1 for the display's loss, which the back end ends), no box
// comes after a signal's end, no file of an unfinished start stays, a
// recording's trace file ends with its end record, and a signal after the end
// changes nothing. Each case runs in a child process, as the program would.
#include <gtest/gtest.h>

#include <atomic>
#include <csignal>
#include <cstdio>
#include <functional>
#include <string>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>
#include <vector>

#include "HeadlessPrinter.h"
#include "Presenter.h"
#include "PumpUntil.h"
#include "RecorderMessages.h"
#include "StartUpFixture.h"
#include "TraceText.h"

using namespace ls::recorder;
using namespace ls::test;
using namespace ls::ui;

namespace {

enum class Box {
    kStartFailure, // "The connection to the trace service cannot be opened."
    kStartCheck,   // a report file that is no regular file
    kWaitOrDrop,   // the close of a stopped recording still stores
    kStopQuestion, // "Stop the recording into ...?"
    kInfo,         // the info box (modeless)
    kOptions,      // Options / Program options (a sheet)
    kWizard,       // File / Configuration wizard (a sheet)
    kPrint,        // File / Print: the print dialog
    kStartWizard,  // the wizard of the switch I, before the main window
};
enum class End { kSigterm, kSighup, kDisplayLoss, kClose };

const char* NameOf(End e) {
    switch (e) {
    case End::kSigterm: return "SIGTERM";
    case End::kSighup: return "SIGHUP";
    case End::kDisplayLoss: return "the display's loss";
    case End::kClose: return "the window's close";
    }
    return "";
}

bool StartsWith(const std::string& text, const std::string& begin) { return text.rfind(begin, 0) == 0; }

// The main window of the program that runs (kNoWindow before its set-up).
WindowHandle MainOf() {
    for (WindowHandle w : TopLevelWindows())
        if (MainWindow::Of(w)) return w;
    return kNoWindow;
}

// Sees that the main window never goes while a run is on the stack.
struct DestroyWatch : WindowPresenter {
    void Created(WindowHandle) override {}
    void Changed(WindowHandle, Change) override {}
    void Destroyed(WindowHandle w) override {
        if (w == main && BelowTopLevel()) belowTop = true;
    }
    WindowHandle main = kNoWindow;
    bool belowTop = false;
};

// The headless back end that brings the end while the case's box is up, and
// afterwards answers as a user who wants the program to end would.
struct EndUi : HeadlessBackend {
    EndUi() { SetBackend(this); }
    ~EndUi() override { SetBackend(nullptr); }

    int MessageBox(const BoxRequest& r) override {
        if (ended) {
            afterEnd.push_back(r.text);
            // The wait-or-drop question again (a close that came while it was
            // up): drop, so that the program ends.
            AnswerBox(StartsWith(r.text, "The recording is still storing") ? mb::kIdNo : mb::kIdYes);
        } else if (boxIs && boxIs(r.text)) {
            ended = true;
            // Answered so that the program would go on, unless the end closes it.
            AnswerBoxAfter(end, (r.style & mb::kButtonsMask) == mb::kYesNo ? mb::kIdYes : mb::kIdOk);
            const int answer = HeadlessBackend::MessageBox(r);
            closedByEnd = EndingModalRuns();
            return answer;
        }
        return HeadlessBackend::MessageBox(r);
    }
    void RunModal(WindowHandle window) override {
        if (!ended && sheet) {
            ended = true;
            AnswerModal([this](WindowHandle) { end(); });
        }
        HeadlessBackend::RunModal(window);
    }

    std::function<bool(const std::string&)> boxIs; // the case's message box
    bool sheet = false;                            // the case's box is a sheet
    std::function<void()> end;                     // brings the end while it is up
    bool ended = false;                            // it has begun
    bool closedByEnd = false;                      // the box returned because the end closed it
    std::vector<std::string> afterEnd;             // boxes shown after the end began
};

struct Case {
    Box box;
    End end;
    bool switchS;
};

std::string NameOf(const Case& c) {
    static const char* const kBoxes[] = {
        "the start's failure", "a start check", "wait-or-drop",     "the stop question", "Info",
        "the options",         "the wizard",    "the print dialog", "the start's wizard"};
    return std::string(kBoxes[int(c.box)]) + " x " + NameOf(c.end) + (c.switchS ? " with -S" : "");
}

// The program of one case, in the child: its exit status, or 3 (with what was
// wrong on stderr) when it ended otherwise than it must.
int RunCase(StartUpFixture& s, const Case& c) {
    EndUi ui;
    HeadlessPrinter printer;
    SetPrintBackend(&printer);
    DestroyWatch watch;
    SetPresenter(&watch);
    s.start.companions = nullptr; // the program's own options, wizard and printing
    std::string wrong;
    auto fail = [&](const std::string& what) { wrong += what + "\n"; };

    // The clock of the window's timers runs on once the end has begun, as
    // it would (the close of a signal's end waits on it).
    std::atomic<bool> clockRuns{false};
    std::thread mover([&] {
        for (;;) {
            if (clockRuns) s.clock.Advance(100);
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    });
    mover.detach();

    auto endNow = [&] {
        const WindowHandle main = MainOf();
        if (main) watch.main = main;
        clockRuns = true;
        switch (c.end) {
        case End::kSigterm:
        case End::kSighup:
            ::raise(c.end == End::kSigterm ? SIGTERM : SIGHUP);
            // Taken as the box's own loop would take it.
            if (!PumpUntil([&] {
                    return EndingModalRuns() || (main && (!IsWindow(main) || MainWindow::Of(main)->End().Bounded()));
                }))
                fail("the signal was not taken");
            break;
        case End::kClose:
            PostMessage(main, msg::kClose);
            PumpPending();
            break;
        case End::kDisplayLoss:
            // The back end goes on without Qt (the layer's own loops), runs
            // the program's end and ends the process.
            SetMessageLoopRunner(nullptr);
            if (!OnDisplayLost()) fail("the program had no end for the display's loss");
            if (IsWindow(main)) fail("the display's loss left the main window");
            if (watch.belowTop) fail("the main window went while a run was on the stack");
            if (!ui.afterEnd.empty()) fail("a box came after the end: " + ui.afterEnd.front());
            std::fputs(wrong.c_str(), stderr);
            std::fflush(stderr);
            ::_exit(wrong.empty() ? 1 : 3);
        }
    };
    ui.end = endNow;

    auto advance = [&](int ms) {
        for (int t = 0; t < ms; t += 100) {
            s.clock.Advance(100);
            PumpPending();
        }
    };
    auto command = [&](WindowHandle main, uint16_t id) {
        PostMessage(main, msg::kCommand, CommandParam(id), 0);
        PumpPending();
        if (const MainWindow* w = MainWindow::Of(main)) WaitForStart(*w);
    };
    // The recording of -S, or of F5, stopped and closed.
    auto stopped = [&](WindowHandle main) {
        command(main, cmd::kStopRecording);
        advance(2100);
        PumpUntil([&] { return !MainWindow::Of(main) || !MainWindow::Of(main)->Recording(); });
    };

    switch (c.box) {
    case Box::kStartFailure:
        ui.boxIs = [](const std::string& t) {
            return StartsWith(t, "The connection to the trace service cannot be opened.");
        };
        break;
    case Box::kStartCheck: ui.boxIs = [](const std::string& t) { return StartsWith(t, "The report file "); }; break;
    case Box::kWaitOrDrop:
        ui.boxIs = [](const std::string& t) { return StartsWith(t, "The recording is still storing"); };
        break;
    case Box::kStopQuestion:
        ui.boxIs = [](const std::string& t) { return StartsWith(t, "Stop the recording into "); };
        break;
    case Box::kOptions:
    case Box::kWizard:
    case Box::kStartWizard: ui.sheet = true; break;
    case Box::kInfo:
    case Box::kPrint: break;
    }
    s.loop = [&](WindowHandle main) {
        watch.main = main;
        if (const MainWindow* w = MainWindow::Of(main)) WaitForStart(*w); // the start of -S
        switch (c.box) {
        case Box::kStartFailure:
        case Box::kStartCheck:
            if (!c.switchS) command(main, cmd::kStartRecording);
            break;
        case Box::kWaitOrDrop:
            if (!c.switchS) command(main, cmd::kStartRecording);
            command(main, cmd::kStopRecording); // its question (without -S) is answered Yes
            advance(2100);
            if (!PumpUntil([&] { return s.sources.link && s.sources.link->InDisconnect(); }))
                fail("the close does not wait");
            command(main, cmd::kStopRecording);
            break;
        case Box::kStopQuestion:
            if (c.switchS) stopped(main); // -S stops without the question
            command(main, cmd::kStartRecording);
            command(main, cmd::kStopRecording);
            break;
        case Box::kInfo:
            command(main, cmd::kInfo);
            ui.ended = IsWindow(MainWindow::Of(main)->Info().Window());
            endNow();
            break;
        case Box::kOptions:
        case Box::kWizard:
        case Box::kPrint:
            if (c.switchS) stopped(main); // their entries are there without a recording
            if (c.box == Box::kPrint) {
                ui.AnswerFileDialog({true, s.dir.File("text.txt"), 0});
                HeadlessPrinter::Answer answer;
                answer.chosen = true;
                answer.whileUp = [&] {
                    ui.ended = true;
                    endNow();
                };
                printer.AnswerPrintDialog(answer);
            }
            command(main, c.box == Box::kOptions  ? cmd::kProgramOptions
                          : c.box == Box::kWizard ? cmd::kRunWizard
                                                  : cmd::kPrintTextFile);
            break;
        case Box::kStartWizard: break;
        }
        // The program's loop to its end.
        for (int i = 0; i < 200000; ++i) {
            Message m;
            if (!PeekMessage(m)) {
                std::this_thread::sleep_for(std::chrono::microseconds(200));
                continue;
            }
            if (m.message == msg::kQuit) return int(m.wParam);
            DispatchForLoop(m, main);
        }
        fail("the program did not end");
        return 2;
    };

    std::vector<std::string> args = {"-N"};
    if (c.switchS) args.push_back("-S");
    if (c.box == Box::kStartWizard) args.push_back("-I");
    const int code = s.Run(args);
    // A signal after the end changes nothing.
    for (int late : {SIGTERM, SIGHUP, SIGINT}) ::raise(late);

    if (!ui.ended) fail("the box did not come");
    if (ui.boxIs && !ui.closedByEnd) fail("the end did not close the box");
    if (watch.belowTop) fail("the main window went while a run was on the stack");
    if (c.end != End::kClose && !ui.afterEnd.empty()) fail("a box came after the end: " + ui.afterEnd.front());
    if (MainOf() != kNoWindow) fail("the main window stayed");
    std::fputs(wrong.c_str(), stderr);
    std::fflush(stderr);
    return wrong.empty() ? code : 3;
}

} // namespace

TEST(EndWhileABoxRuns, TheBoxEndsFirstAndTheProgramLeavesFromTheTopLevel) {
    GTEST_FLAG_SET(death_test_style, "fast"); // the child goes on from here: the parent reads its files
    std::vector<Case> cases;
    for (Box box : {Box::kStartFailure, Box::kStartCheck, Box::kWaitOrDrop, Box::kStopQuestion, Box::kInfo,
                    Box::kOptions, Box::kWizard, Box::kPrint, Box::kStartWizard})
        for (End end : {End::kSigterm, End::kSighup, End::kDisplayLoss, End::kClose})
            for (bool switchS : {false, true}) {
                // Before the main window there is no window to close, and the
                // display's loss ends the process at once.
                if (box == Box::kStartWizard && (end == End::kClose || end == End::kDisplayLoss)) continue;
                cases.push_back({box, end, switchS});
            }
    for (const Case& c : cases) {
        SCOPED_TRACE(NameOf(c));
        StartUpFixture s;
        {
            ls::platform::IniFile ini(s.dir.File("linescope.ini"));
            ini.WriteString("Options", "TraceFileWriteThrough", c.box == Box::kWaitOrDrop ? "1" : "0");
        }
        if (c.box == Box::kStartFailure) s.sources.nextLink.connects = 0;
        if (c.box == Box::kStartCheck) {
            ASSERT_EQ(::mkfifo(s.dir.File("report1.pro").c_str(), 0600), 0);
        }
        if (c.box == Box::kWaitOrDrop) {
            s.sources.nextLink.slowDisconnect = true;
            s.sources.nextLink.queued = 1234;
        }
        if (c.box == Box::kPrint) {
            const std::string line = "a line to print\n";
            s.dir.Write("text.txt", Bytes(line.begin(), line.end()));
        }
        EXPECT_EXIT(::_exit(RunCase(s, c)), testing::ExitedWithCode(c.end == End::kDisplayLoss ? 1 : 0), "");

        // No file of an unfinished start; each trace file ends with its end record.
        if (c.box == Box::kStartFailure || c.box == Box::kStartCheck) {
            for (const char* part : {".cdm", ".txt"}) {
                struct stat st;
                EXPECT_NE(::lstat(s.dir.File(std::string("report1") + part).c_str(), &st), 0) << part << " stayed";
            }
        }
        for (int set = 1; set <= 5; ++set) {
            const std::string trace = s.dir.File("report" + std::to_string(set) + ".cdm");
            if (::access(trace.c_str(), F_OK) != 0) continue;
            const std::vector<Bytes> records = RecordsOf(trace);
            std::string commands;
            for (const Bytes& r : records) commands += " " + std::to_string(CommandOf(r));
            EXPECT_TRUE(!records.empty() && CommandOf(records.back()) == ls::command::kEndMsg) << trace << commands;
        }
    }
}
