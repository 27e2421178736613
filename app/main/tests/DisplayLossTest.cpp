// The display taken away under the running program: its private X server
// ends during a recording, or during the close a stop signal began. The
// program ends as a stop signal ends it: the close stores for a bounded time,
// the trace file ends with its end record, the reports are whole and the
// .pro report says why the recording ended and what was dropped, and the
// exit status is not 0.
#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <regex>
#include <thread>
#include <unistd.h>

#include "ConfigFiles.h"
#include "PrivateXServer.h"
#include "ProgramChild.h"
#include "PumpUntil.h"
#include "SessionFakes.h"
#include "TracePeer.h"
#include "TraceText.h"
#include "TreeWatch.h"

using namespace ls::test;

namespace {

using Clock = std::chrono::steady_clock;

size_t Occurrences(const std::string& text, const std::string& part) {
    size_t n = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size())) ++n;
    return n;
}

} // namespace

TEST(DisplayLoss, TheProgramClosesItsRecordingAndEndsWhenTheXServerEnds) {
    const std::string xvfb = FindXvfb();
    if (xvfb.empty()) GTEST_SKIP() << "Xvfb is not installed: no private X server to end under the program";
    // The close stores for 5 s at most; with its own work and a loaded machine.
    constexpr auto kEndLimit = std::chrono::seconds(40);
    const struct Case {
        const char* name;
        bool writeThrough;   // the trace file stores slowly, so the link holds many records
        unsigned intervalMs; // of the peer's records (0: at full speed)
        bool signalFirst;    // SIGTERM begins the close, and the display goes during it
        int xSignal;         // what ends the X server
        // What the .pro report holds after the end record's text: the notes.
        const char* notes;
    } cases[] = {
        {"during a recording", false, 10, false, SIGKILL, R"(\*\*\* Recording ended: the display was lost\.\n)"},
        // The loss begins the close, which drops what it could not store in
        // time (when the disk kept up, nothing is left to drop).
        {"during a write-through recording", true, 0, false, SIGTERM,
         R"(\*\*\* Recording ended: the display was lost\.\n)"
         R"((\*\*\* [1-9][0-9]* records were not stored: they were dropped when the display was lost\.\n)?)"},
        // The close of the signal goes on with its bound; the signal ended the recording.
        {"during a write-through close", true, 0, true, SIGTERM,
         R"((\*\*\* [1-9][0-9]* records were not stored: they were dropped when a stop signal ended the recording\.\n)?)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PrivateXServer x;
        ASSERT_TRUE(x.Start(xvfb)) << "Xvfb did not start";
        PeerOptions options;
        options.records = 100000000;
        options.intervalMs = c.intervalMs;
        const std::unique_ptr<TracePeer> peer = TracePeer::ListenTcp(options);
        ASSERT_NE(peer, nullptr);
        ProgramFolder folder(peer->Port(), "display-loss-" + std::to_string(::getpid()));
        folder.Ini().WriteString("Options", "TraceFileWriteThrough", c.writeThrough ? "1" : "0");
        EnvValue display("DISPLAY", x.Display());
        EnvValue platform("QT_QPA_PLATFORM", nullptr); // drawn on the X server
        const std::string data = folder.Data();
        const std::string trace = data + "/report1.cdm";
        auto dataRecords = [&] {
            size_t n = 0;
            for (const Bytes& r : RecordsOf(trace)) n += CommandOf(r) == kProTraceDataInd;
            return n;
        };

        Program child;
        ls::platform::ChildProcess& program = child.process;
        const char* const argv[] = {LS_LINESCOPE, "-S", nullptr};
        ASSERT_TRUE(program.Start(argv, folder.dir.Path().c_str()));
        ASSERT_TRUE(PumpUntil([&] { return dataRecords() >= 3; }, 120000)) << "the program records";
        // Write-through: the link holds many more records than the close can
        // store in its time (unless the disk keeps up with the peer).
        const bool backlog =
            c.writeThrough && PumpUntil([&] { return peer->RecordsSent() > dataRecords() + 20000; }, 10000);
        if (c.signalFirst && !backlog) {
            std::printf("[ SKIPPED  ] %s: the disk stores as fast as the peer sends, so no close lasts\n", c.name);
            continue;
        }
        const auto endBegins = Clock::now();
        if (c.signalFirst) {
            ::kill(pid_t(program.Pid()), SIGTERM);
            std::this_thread::sleep_for(std::chrono::milliseconds(300));
            ASSERT_FALSE(program.Wait(0)) << "the close ended before the display went";
        }
        x.End(c.xSignal);
        ASSERT_TRUE(program.Wait(uint32_t(std::chrono::milliseconds(kEndLimit).count())))
            << "the program still ran " << kEndLimit.count() << " s after the loss";
        EXPECT_LT(Clock::now() - endBegins, kEndLimit);
        EXPECT_NE(program.ExitCode(), 0u);
        EXPECT_LT(program.ExitCode(), 128u); // it ended, no signal ended it

        // The trace file: whole records to its last byte, the end record last.
        const std::vector<Bytes> records = RecordsOf(trace);
        ASSERT_FALSE(records.empty());
        size_t bytes = 0;
        for (const Bytes& r : records) bytes += r.size();
        EXPECT_EQ(bytes, FileBytes(trace).size());
        EXPECT_EQ(CommandOf(records.front()), ls::command::kInfoBegin);
        EXPECT_EQ(CommandOf(records.back()), ls::command::kEndMsg);
        // The .pro report: a line for every record stored, decoded to the end
        // record, then the notes.
        std::string pro, txt;
        ls::platform::ReadWholeFile(data + "/report1.pro", pro);
        ls::platform::ReadWholeFile(data + "/report1.txt", txt);
        EXPECT_EQ(Occurrences(pro, " SETUP "), dataRecords());
        const size_t end = pro.rfind("End of trace");
        ASSERT_NE(end, std::string::npos) << pro.substr(pro.size() > 500 ? pro.size() - 500 : 0);
        const std::string notes = pro.substr(pro.find('\n', end) + 1);
        EXPECT_TRUE(std::regex_match(notes, std::regex(c.notes))) << notes;
        // The .txt report, decoded to the end record too.
        EXPECT_NE(txt.find("End of trace"), std::string::npos) << txt;
        EXPECT_EQ(txt.empty() ? 0 : txt.back(), '\n');
    }
}

// However a private X server ends, it makes, changes or leaves no socket
// file for its display in /tmp (where Xvfb puts one when it listens on it):
// a test run leaves nothing in /tmp.
TEST(DisplayLoss, APrivateXServerLeavesNothingInTmpHoweverItEnds) {
    const std::string xvfb = FindXvfb();
    if (xvfb.empty()) GTEST_SKIP() << "Xvfb is not installed: no private X server to end";
    const struct End {
        const char* name;
        int signal; // 0: its owner goes out of scope
    } ends[] = {{"killed", SIGKILL}, {"terminated", SIGTERM}, {"at its owner's end", 0}};
    for (const End& end : ends) {
        SCOPED_TRACE(end.name);
        const TreeWatch sockets("/tmp/.X11-unix", {});
        std::string display;
        {
            PrivateXServer x;
            ASSERT_TRUE(x.Start(xvfb)) << "Xvfb did not start";
            display = x.Display();
            if (end.signal) x.End(end.signal);
        }
        // Other X servers of this machine may come and go meanwhile.
        const std::string socket = "/tmp/.X11-unix/X" + display.substr(1);
        for (const std::string& change : sockets.Changes())
            EXPECT_NE(change.substr(change.find(' ') + 1), socket) << change;
    }
}
