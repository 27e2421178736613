// The program itself (drawn offscreen) recording from the test peer with
// the switch S while SIGTERM comes every millisecond, until the process has
// ended: the first signal ends the recording, the rest drop or change
// nothing, also those that come after the program's end. It exits with 0,
// no signal ends it, and the trace file ends with its end record.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <csignal>
#include <sys/wait.h>
#include <thread>

#include "EnvValue.h"
#include "ProgramChild.h"
#include "PumpUntil.h"
#include "SessionFakes.h"
#include "TracePeer.h"
#include "TraceText.h"

using namespace ls::test;

TEST(SignalStorm, SigtermEveryMillisecondEndsTheProgramOnceWithExitStatusZero) {
    PeerOptions options;
    options.records = 100000000;
    options.intervalMs = 2;
    const std::unique_ptr<TracePeer> peer = TracePeer::ListenTcp(options);
    ASSERT_NE(peer, nullptr);
    // Runs of the program: the late signals meet its end at another point each time.
    for (int run = 0; run < 3; ++run) {
        SCOPED_TRACE(run);
        ProgramFolder folder(peer->Port(), "signal-storm-" + std::to_string(::getpid()));
        EnvValue platform("QT_QPA_PLATFORM", "offscreen");
        const std::string trace = folder.Data() + "/report1.cdm";
        Program child;
        ls::platform::ChildProcess& program = child.process;
        const char* const argv[] = {LS_LINESCOPE, "-S", nullptr};
        ASSERT_TRUE(program.Start(argv, folder.dir.Path().c_str()));
        ASSERT_TRUE(PumpUntil([&] { return RecordsOf(trace).size() >= 3; }, 120000)) << "the program records";

        // Until it has ended: it is not reaped meanwhile, so the signals
        // reach no other process.
        const pid_t pid = pid_t(program.Pid());
        bool gone = false;
        std::thread storm([&] {
            const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(60);
            while (std::chrono::steady_clock::now() < limit) {
                siginfo_t info{};
                if (::waitid(P_PID, id_t(pid), &info, WEXITED | WNOHANG | WNOWAIT) == 0 && info.si_pid == pid) {
                    gone = true;
                    return;
                }
                ::kill(pid, SIGTERM);
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            }
        });
        storm.join();
        ASSERT_TRUE(gone) << "the program still runs";
        ASSERT_TRUE(program.Wait(10000));
        EXPECT_EQ(program.ExitCode(), 0u); // 143: a signal ended it

        const std::vector<Bytes> records = RecordsOf(trace);
        ASSERT_FALSE(records.empty());
        EXPECT_EQ(CommandOf(records.back()), ls::command::kEndMsg);
    }
}
