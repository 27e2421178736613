// The program on the Qt back end ended while a box of its start is up: a
// stop signal (with the box drawn by Qt, as a child of the main window) ends
// the box first and the program with exit status 0, every time; the
// display's loss ends it with 1; the files of the unfinished start go. Each
// row runs in a child process, which ends as the program would.
#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

#include "QtProgram.h"
#include "SessionFakes.h"

using namespace qttest;

namespace {

struct Row {
    const char* name;
    const char* box; // the beginning of the box's text
    int signal;      // 0: the display's loss
    bool switchS;
    int runs; // the program started and ended so often in the child
};

bool Exists(const std::string& path) {
    struct stat st;
    return ::lstat(path.c_str(), &st) == 0;
}

// The program `row.runs` times, each ended while the row's box is up. Exits
// with the program's status, or 10 and more when it ended otherwise.
[[noreturn]] void RunRow(const Row& row) {
    ProgramFiles program;
    program.Ini().WriteString("Capi", "TypeOfConnection", "2");
    program.Ini().WriteString("Capi", "CapiDeviceName", "ISDN1");
    program.Ini().WriteString("Paths", "DataPath", program.dir.Path().c_str());
    FakeSources sources;
    program.sources = &sources;
    const bool check = std::string(row.box) == "The report file ";
    if (!check) sources.nextLink.connects = 0; // the start fails: nothing listens
    QtApplication app{"linescope"};
    for (int run = 0; run < row.runs; ++run) {
        if (check) {
            ::unlink(program.dir.File("report1.pro").c_str());
            if (::mkfifo(program.dir.File("report1.pro").c_str(), 0600) != 0) ::_exit(12);
        }
        bool started = false, ended = false;
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        // Ticks in every loop that runs, the box's own too.
        const WindowHandle driver = CreateWindow({}, [&](WindowHandle, uint32_t m, WParam, LParam) -> LResult {
            if (m != msg::kTimer || ended) return 0;
            if (std::chrono::steady_clock::now() > deadline) ::_exit(13);
            WindowHandle main = kNoWindow;
            for (WindowHandle w : TopLevelWindows())
                if (MainWindow::Of(w)) main = w;
            if (!row.switchS && !started && main && app.qt.ViewOf(main).shown) {
                started = true;
                PostMessage(main, msg::kCommand, CommandParam(cmd::kStartRecording), 0);
            }
            if (app.qt.MessageBoxText().rfind(row.box, 0) != 0) return 0;
            ended = true;
            if (row.signal) ::raise(row.signal);
            else qt::QtBackend::BreakTheDisplay(); // the back end ends the process once the program has ended
            return 0;
        });
        SetTimer(driver, 1, 20);
        std::vector<std::string> args = {"-N"};
        if (row.switchS) args.push_back("-S");
        StartUpEnvironment start;
        start.args = args;
        start.sources = &sources;
        start.lockFolder = program.dir.Path();
        start.changeDirectory = false;
        const int code = RunRecorder(start);
        DestroyWindow(driver);
        if (code != 0) ::_exit(10 + code);
        if (!ended) ::_exit(14);
        for (const char* part : {"report1.cdm", "report1.txt"})
            if (Exists(program.dir.File(part))) ::_exit(15);
    }
    // A signal after the end changes nothing.
    for (int late : {SIGTERM, SIGHUP, SIGINT}) ::raise(late);
    ::_exit(0);
}

} // namespace

TEST(QtEndDeathTest, AStopSignalOrTheDisplaysLossWhileAStartsBoxIsUpEndsTheProgram) {
    GTEST_FLAG_SET(death_test_style, "threadsafe"); // Qt runs threads of its own
    const Row rows[] = {
        // The box of a start that failed, a child of the main window: the
        // signal ended the program in the box's loop, and Qt's deferred
        // deletion of the main window took the box with it (about half the
        // time): several runs each.
        {"F5, SIGTERM", "The connection to the trace service cannot be opened.", SIGTERM, false, 4},
        {"F5, SIGHUP", "The connection to the trace service cannot be opened.", SIGHUP, false, 4},
        {"-S, SIGTERM", "The connection to the trace service cannot be opened.", SIGTERM, true, 4},
        {"-S, SIGHUP", "The connection to the trace service cannot be opened.", SIGHUP, true, 4},
        // The start's check of -S runs in the main window's set-up.
        {"-S, a start check, SIGTERM", "The report file ", SIGTERM, true, 2},
        {"-S, a start check, SIGHUP", "The report file ", SIGHUP, true, 2},
        {"F5, the display's loss", "The connection to the trace service cannot be opened.", 0, false, 1},
        {"-S, a start check, the display's loss", "The report file ", 0, true, 1},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EXIT(RunRow(row), testing::ExitedWithCode(row.signal ? 0 : 1), "");
    }
}
