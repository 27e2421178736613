// The program on the Qt back end ended while a box is up: one of its start
// (with the box drawn by Qt, as a child of the main window), or one of Qt's
// own inside Qt's file or print dialog, or while a job prints to a file. A
// stop signal ends the box first and the program with exit status 0, every
// time; the display's loss ends it with 1. Either way the files of the
// unfinished start go, a job printed to a file leaves no part of it, and a
// file the print dialog asked to overwrite stays as it was. Each row runs
// in a child process, which ends as the program would, with its files in a
// folder of the row's that the test removes.
//
// So does the program ended while Qt's file dialog (File / Open text file)
// holds a loop of its own: its question whether to delete a file, its
// context menu on a file or on its list's empty part, a drag from its list.
// The end answers the question No and closes the menu and the drag, within
// a few seconds: the file stays, and a recording's reports are whole.
#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <initializer_list>
#include <optional>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "PrivateXServer.h"
#include "QtProgram.h"
#include "SessionFakes.h"
#include "TraceText.h"

using namespace qttest;

namespace {

enum class Box {
    kStartFailure,   // F5 (or -S): the trace service cannot be reached
    kStartCheck,     // F5 (or -S): report1.pro is a pipe
    kOverwrite,      // F5 with report1.pro there: the question whether to overwrite the set
    kFileNotFound,   // File / Open text file, a name that does not exist: Qt's box in its file dialog
    kPrintOverwrite, // File / Print text file to a file that exists: Qt's question in its print dialog
    kPrintJob,       // File / Print text file to a new file: the job prints
};

struct Row {
    const char* name;
    Box box;
    int signal; // 0: the display's loss
    bool switchS;
    int runs; // the program started and ended so often in the child
};

constexpr const char* kPrinted = "a file the print dialog is not to overwrite\n";

bool Starts(Box box) { return box == Box::kStartFailure || box == Box::kStartCheck || box == Box::kOverwrite; }
bool Prints(Box box) { return box == Box::kPrintOverwrite || box == Box::kPrintJob; }

// What the row's box says (a part of it); "" for the job, which shows none.
const char* TextOf(Box box) {
    switch (box) {
    case Box::kStartFailure: return "The connection to the trace service cannot be opened.";
    case Box::kStartCheck: return "The report file ";
    case Box::kOverwrite: return "Report set 1 in ";
    case Box::kFileNotFound: return "missing.txt\nFile not found.";
    case Box::kPrintOverwrite: return "printed.pdf already exists.";
    case Box::kPrintJob: return "";
    }
    return "";
}

// The file named so under the folder, at any depth; "" when there is none.
std::string Find(const std::string& folder, const std::string& name) {
    std::error_code ec;
    for (auto i = std::filesystem::recursive_directory_iterator(folder, ec);
         !ec && i != std::filesystem::recursive_directory_iterator(); i.increment(ec))
        if (i->path().filename() == name) return i->path().string();
    return "";
}

// What the row left under the folder that it must not; "" when nothing.
std::string LeftBehind(Box box, const std::string& folder) {
    if (Starts(box))
        for (const char* part : {"report1.cdm", "report1.txt"})
            if (!Find(folder, part).empty()) return std::string(part) + " of the unfinished start stayed";
    if (box == Box::kPrintJob && !Find(folder, "job.pdf").empty()) return "a part of the printed file stayed";
    if (box == Box::kPrintOverwrite) {
        const std::string kept = Find(folder, "printed.pdf");
        const ls::test::Bytes bytes = FileBytes(kept);
        if (kept.empty() || std::string(bytes.begin(), bytes.end()) != kPrinted)
            return "the file the print dialog asked about was changed";
    }
    return "";
}

// A row's program: it records from the fake trace service (over TCP, the
// source ISDN1), into its folder, where its file dialogs open as well.
void SetUpRow(ProgramFiles& program, FakeSources& sources) {
    program.Ini().WriteString("Capi", "TypeOfConnection", "2");
    program.Ini().WriteString("Capi", "CapiDeviceName", "ISDN1");
    for (const char* path : {"DataPath", "LastOpenFile", "LastPrintFile"})
        program.Ini().WriteString("Paths", path, program.dir.Path().c_str());
    program.sources = &sources;
}

// The program `row.runs` times, each ended while the row's box is up. Exits
// with the program's status, or 10 and more when it ended otherwise.
[[noreturn]] void RunRow(const Row& row) {
    ProgramFiles program;
    FakeSources sources;
    SetUpRow(program, sources);
    if (row.box == Box::kStartFailure) sources.nextLink.connects = 0; // nothing listens
    if (Prints(row.box)) {
        // Long enough that the job still prints when the end comes.
        std::string text;
        for (int line = 0; line < 20000; ++line) text += "line " + std::to_string(line) + " of the text to print\n";
        program.dir.Write("text.txt", ls::test::Bytes(text.begin(), text.end()));
        program.dir.Write("printed.pdf", ls::test::Bytes(kPrinted, kPrinted + std::strlen(kPrinted)));
    }
    QtApplication app{"linescope"};
    for (int run = 0; run < row.runs; ++run) {
        if (row.box == Box::kStartCheck) {
            ::unlink(program.dir.File("report1.pro").c_str());
            if (::mkfifo(program.dir.File("report1.pro").c_str(), 0600) != 0) ::_exit(12);
        }
        if (row.box == Box::kOverwrite) program.dir.Write("report1.pro", {});
        int step = 0;
        bool ended = false;
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        // Ticks in every loop that runs, the boxes' own too: each step is
        // tried until it can be taken, then the end comes.
        const WindowHandle driver = CreateWindow({}, [&](WindowHandle, uint32_t m, WParam, LParam) -> LResult {
            if (m != msg::kTimer) return 0;
            if (std::chrono::steady_clock::now() > deadline) ::_exit(13); // also an end that does not come
            if (ended) return 0;
            WindowHandle main = kNoWindow;
            for (WindowHandle w : TopLevelWindows())
                if (MainWindow::Of(w)) main = w;
            const std::string title = app.qt.ModalTitle();
            switch (step) {
            case 0: // the command, once the window is there (a start of -S needs none)
                if (!main || !app.qt.ViewOf(main).shown) return 0;
                if (!(Starts(row.box) && row.switchS)) {
                    const uint16_t command = Starts(row.box)                 ? cmd::kStartRecording
                                             : row.box == Box::kFileNotFound ? cmd::kOpenTextFile
                                                                             : cmd::kPrintTextFile;
                    PostMessage(main, msg::kCommand, CommandParam(command), 0);
                }
                step = Starts(row.box) ? 3 : 1;
                return 0;
            case 1: // the file dialog: its title is the command's
                if (title != (Prints(row.box) ? "Print text file" : "Open text file")) return 0;
                if (!app.qt.ChooseFileInModal(program.dir.File(Prints(row.box) ? "text.txt" : "missing.txt"))) return 0;
                step = Prints(row.box) ? 2 : 3;
                return 0;
            case 2: // Qt's print dialog, printing to a file
                if (title.empty() || title == "Print text file") return 0;
                if (!app.qt.ChooseFileInModal(program.dir.File(row.box == Box::kPrintJob ? "job.pdf" : "printed.pdf")))
                    return 0;
                step = 3;
                return 0;
            default:
                if (row.box == Box::kPrintJob ? Find(program.dir.Path(), "job.pdf").empty()
                                              : app.qt.MessageBoxText().find(TextOf(row.box)) == std::string::npos)
                    return 0;
                break;
            }
            ended = true;
            if (row.signal) ::raise(row.signal);
            else qt::QtTestBackend::BreakTheDisplay(); // the back end ends the process once the program has ended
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
        if (!LeftBehind(row.box, program.dir.Path()).empty()) ::_exit(15);
    }
    // A signal after the end changes nothing.
    for (int late : {SIGTERM, SIGHUP, SIGINT}) ::raise(late);
    ::_exit(0);
}

} // namespace

TEST(QtEndDeathTest, AStopSignalOrTheDisplaysLossWhileABoxIsUpEndsTheProgram) {
    GTEST_FLAG_SET(death_test_style, "threadsafe"); // Qt runs threads of its own
    const Row rows[] = {
        // The box of a start that failed, a child of the main window: the
        // signal ended the program in the box's loop, and Qt's deferred
        // deletion of the main window took the box with it (about half the
        // time): several runs each.
        {"F5, SIGTERM", Box::kStartFailure, SIGTERM, false, 4},
        {"F5, SIGHUP", Box::kStartFailure, SIGHUP, false, 4},
        {"-S, SIGTERM", Box::kStartFailure, SIGTERM, true, 4},
        {"-S, SIGHUP", Box::kStartFailure, SIGHUP, true, 4},
        // The start's check of -S runs in the main window's set-up.
        {"-S, a start check, SIGTERM", Box::kStartCheck, SIGTERM, true, 2},
        {"-S, a start check, SIGHUP", Box::kStartCheck, SIGHUP, true, 2},
        {"F5, the display's loss", Box::kStartFailure, 0, false, 1},
        {"-S, a start check, the display's loss", Box::kStartCheck, 0, true, 1},
        // The loss in the question ends it as No: the files the start made go.
        {"F5, the overwrite question, the display's loss", Box::kOverwrite, 0, false, 1},
        // Qt's own box holds its dialog's loop, which holds the end.
        {"File / Open, a name not there, SIGTERM", Box::kFileNotFound, SIGTERM, false, 1},
        {"-S, File / Open, a name not there, SIGHUP", Box::kFileNotFound, SIGHUP, true, 1},
        {"File / Print, a file there, SIGTERM", Box::kPrintOverwrite, SIGTERM, false, 1},
        {"File / Open, a name not there, the display's loss", Box::kFileNotFound, 0, false, 1},
        {"File / Print, a file there, the display's loss", Box::kPrintOverwrite, 0, false, 1},
        // The job never returns from the loss: it is dropped all the same.
        {"File / Print to a file, the job, the display's loss", Box::kPrintJob, 0, false, 1},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // The child's files are made in the row's folder (it runs this body
        // again, with the folder in its environment), so that they go however
        // the child ended.
        const ls::test::TempDir folder;
        const ls::test::EnvValue tmp("TMPDIR", folder.Path());
        EXPECT_EXIT(RunRow(row), testing::ExitedWithCode(row.signal ? 0 : 1), "");
        EXPECT_EQ(LeftBehind(row.box, folder.Path()), "");
    }
}

namespace {

// What holds Qt's file dialog when the end comes.
enum class InDialog {
    kDeleteQuestion, // the Delete key on a file: Qt asks whether to delete it
    kMenuOnFile,     // the right button on a file: Qt's context menu
    kMenuOnList,     // ... on the list's empty part
    kDrag,           // the file dragged from the list
};

enum class End { kSigterm, kSighup, kTwoSignals, kDisplayLoss };

struct DialogRow {
    std::string name;
    InDialog what;
    End end;
    bool recording; // File / Open runs during a recording, on its report
};

// The rows of each of `whats`: every end, with and without a recording.
std::vector<DialogRow> DialogRows(std::initializer_list<InDialog> whats) {
    const char* const whatNames[] = {"the delete question", "the menu on a file", "the menu on the list", "a drag"};
    const char* const endNames[] = {"SIGTERM", "SIGHUP", "two signals", "the display's loss"};
    std::vector<DialogRow> rows;
    for (InDialog what : whats)
        for (End end : {End::kSigterm, End::kSighup, End::kTwoSignals, End::kDisplayLoss})
            for (bool recording : {false, true})
                rows.push_back(
                    {std::string(whatNames[int(what)]) + ", " + endNames[int(end)] + (recording ? ", recording" : ""),
                     what, end, recording});
    return rows;
}

// The file the row points at: the recording's own report, or a file of its own.
std::string FileOf(const DialogRow& row) { return row.recording ? "report1.pro" : "kept.txt"; }
constexpr const char* kKept = "a file Qt's file dialog is not to delete\n";
constexpr const char* kOptionsFile = "decoding.bin";

// The longest the end may take once it came (with the sanitizers, on a loaded machine).
constexpr auto kEndLimit = std::chrono::seconds(20);

// The program ended while the row's loop of Qt's file dialog runs. Exits
// with the program's status, or 10 and more when it ended otherwise (16: the
// end did not come in time).
[[noreturn]] void RunDialogRow(const DialogRow& row) {
    ProgramFiles program;
    FakeSources sources;
    SetUpRow(program, sources);
    if (!row.recording) program.dir.Write("kept.txt", ls::test::Bytes(kKept, kKept + std::strlen(kKept)));
    QtApplication app{"linescope"};
    const std::string file = FileOf(row);
    int step = 0;
    std::chrono::steady_clock::time_point endAt; // once the end came
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    const WindowHandle driver = CreateWindow({}, [&](WindowHandle, uint32_t m, WParam, LParam) -> LResult {
        if (m != msg::kTimer) return 0;
        const auto now = std::chrono::steady_clock::now();
        if (step == 4 && now > endAt + kEndLimit) ::_exit(16);
        if (now > deadline) ::_exit(13);
        WindowHandle main = kNoWindow;
        for (WindowHandle w : TopLevelWindows())
            if (MainWindow::Of(w)) main = w;
        switch (step) {
        case 0: // the recording, where the row has one
            if (!main || !app.qt.ViewOf(main).shown) return 0;
            if (row.recording) PostMessage(main, msg::kCommand, CommandParam(cmd::kStartRecording), 0);
            step = 1;
            return 0;
        case 1: // File / Open text file, once the recording runs
            if (row.recording) {
                MainWindow& w = *MainWindow::Of(main);
                if (!w.Recording() || w.Life().Phase() == RecordingPhase::kOpening) return 0;
                // The decoding the recording's reports are written at, for the test to read them with.
                const ZOLMProtokollDekodieren options = OptionSetOf(w.Settings().trace);
                const auto* bytes = reinterpret_cast<const uint8_t*>(&options);
                program.dir.Write(kOptionsFile, ls::test::Bytes(bytes, bytes + sizeof options));
            }
            PostMessage(main, msg::kCommand, CommandParam(cmd::kOpenTextFile), 0);
            step = 2;
            return 0;
        case 2: // the file in Qt's file dialog, once it lists it
            if (app.qt.ModalTitle() != "Open text file" || !app.qt.ChooseRowInModal(file)) return 0;
            switch (row.what) {
            case InDialog::kDeleteQuestion: app.qt.QueueKeyInModal(key::kDelete); break;
            case InDialog::kMenuOnFile: app.qt.QueueContextMenuInModal(file); break;
            case InDialog::kMenuOnList: app.qt.QueueContextMenuInModal(""); break;
            case InDialog::kDrag: app.qt.QueueDragInModal(file); break;
            }
            step = 3;
            return 0;
        case 3: // the end, once Qt's loop runs
            if (row.what == InDialog::kDeleteQuestion
                    ? app.qt.MessageBoxText() != "Are you sure you want to delete '" + file + "'?"
                : row.what == InDialog::kDrag ? !app.qt.Dragging()
                                              : !app.qt.PopupOpen())
                return 0;
            step = 4;
            endAt = now;
            switch (row.end) {
            case End::kSigterm: ::raise(SIGTERM); break;
            case End::kSighup: ::raise(SIGHUP); break;
            case End::kTwoSignals:
                ::raise(SIGTERM);
                ::raise(SIGINT);
                break;
            case End::kDisplayLoss: qt::QtTestBackend::BreakTheDisplay(); // the back end ends the process
            }
            return 0;
        default: return 0;
        }
    });
    SetTimer(driver, 1, 20);
    const int code = program.Run();
    DestroyWindow(driver);
    if (code != 0) ::_exit(10 + code);
    if (step != 4) ::_exit(14);
    // A signal after the end changes nothing.
    for (int late : {SIGTERM, SIGHUP, SIGINT}) ::raise(late);
    ::_exit(0);
}

// What the row's end broke under the folder; "" when nothing.
std::string Broken(const DialogRow& row, const std::string& folder) {
    const std::string kept = Find(folder, FileOf(row));
    if (kept.empty()) return FileOf(row) + ", which Qt's dialog asked about, is gone";
    if (!row.recording) {
        const ls::test::Bytes bytes = FileBytes(kept);
        return std::string(bytes.begin(), bytes.end()) == kKept ? "" : "kept.txt was changed";
    }
    // The trace file ends with its end record, and the report holds its text.
    const std::string trace = Find(folder, "report1.cdm");
    const std::vector<ls::test::Bytes> records = RecordsOf(trace);
    if (records.empty() || CommandOf(records.back()) != ls::command::kEndMsg) return "the trace has no end record";
    ZOLMProtokollDekodieren options;
    const ls::test::Bytes decoding = FileBytes(Find(folder, kOptionsFile));
    if (decoding.size() != sizeof options) return "the recording's decoding was not kept";
    std::memcpy(static_cast<void*>(&options), decoding.data(), sizeof options);
    const ls::test::Reports expected = ExpectedReports(trace, options, false);
    const ls::test::Bytes pro = FileBytes(kept);
    if (expected.pro.empty() || std::string(pro.begin(), pro.end()).rfind(expected.pro, 0) != 0)
        return "report1.pro does not hold the trace's text";
    return "";
}

void RunDialogRows(const std::vector<DialogRow>& rows) {
    for (const DialogRow& row : rows) {
        SCOPED_TRACE(row.name);
        const ls::test::TempDir folder;
        const ls::test::EnvValue tmp("TMPDIR", folder.Path());
        EXPECT_EXIT(RunDialogRow(row), testing::ExitedWithCode(row.end == End::kDisplayLoss ? 1 : 0), "");
        EXPECT_EQ(Broken(row, folder.Path()), "");
    }
}

} // namespace

TEST(QtEndDeathTest, AnEndAnswersQtsDeleteQuestionNoAndClosesItsContextMenu) {
    GTEST_FLAG_SET(death_test_style, "threadsafe"); // Qt runs threads of its own
    RunDialogRows(DialogRows({InDialog::kDeleteQuestion, InDialog::kMenuOnFile, InDialog::kMenuOnList}));
}

// Offscreen, Qt runs no drag: the rows run on an X server of the test's
// own, which each row's child (running this body again) finds named in its
// environment.
TEST(QtEndDeathTest, AnEndCancelsADragFromQtsFileDialog) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    constexpr const char* kRowsDisplay = "LS_TEST_DRAG_DISPLAY";
    ls::test::PrivateXServer x;
    std::optional<ls::test::EnvValue> rowsDisplay;
    if (!std::getenv(kRowsDisplay)) {
        const std::string xvfb = ls::test::FindXvfb();
        if (xvfb.empty()) GTEST_SKIP() << "Xvfb is not installed: no X server on which Qt drags";
        ASSERT_TRUE(x.Start(xvfb)) << "Xvfb did not start";
        rowsDisplay.emplace(kRowsDisplay, x.Display());
    }
    const ls::test::EnvValue display("DISPLAY", std::getenv(kRowsDisplay));
    const ls::test::EnvValue platform("QT_QPA_PLATFORM", "xcb");
    RunDialogRows(DialogRows({InDialog::kDrag}));
}
