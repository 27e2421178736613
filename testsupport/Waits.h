#pragma once
// How tests wait in real time. A test bounds what the program promises,
// never how fast the machine is: a wait for something the program will do
// may take as long as a busy machine needs, a call with a time limit may
// return late by a thread or process scheduled late, and only a test that
// hangs is stopped, no sooner than ctest would stop it.
#include <chrono>
#include <csignal>
#include <thread>
#include <unistd.h>

namespace ls::test {

// The ci test preset's time-out: a test's own watchdog is never tighter.
inline constexpr unsigned kHangLimitSeconds = 300;

// How long a test waits for something the program does (a record arriving,
// a thread ending, a process starting) before it fails: far beyond what a
// loaded machine needs, and well within the hang limit.
inline constexpr std::chrono::milliseconds kEventLimit{60000};

// What a call may take beyond its own time limit on a loaded machine: the
// waiting thread is woken, and then has to run.
inline constexpr std::chrono::milliseconds kLateWake{5000};

// How long a call with a time limit of `limit` may take.
inline constexpr std::chrono::milliseconds Within(std::chrono::milliseconds limit) { return limit + kLateWake; }

// Polls `done` every `step` until it holds or `limit` passed; the last value.
template <class Pred>
bool PollUntil(Pred done, std::chrono::milliseconds limit = kEventLimit,
               std::chrono::milliseconds step = std::chrono::milliseconds(2)) {
    for (const auto end = std::chrono::steady_clock::now() + limit; !done();) {
        if (std::chrono::steady_clock::now() > end) return false;
        std::this_thread::sleep_for(step);
    }
    return true;
}

// Ends the process with a message and exit code 124 when the test it guards
// has not ended (DisarmWatchdog) within the hang limit.
inline void ArmWatchdog(unsigned seconds = kHangLimitSeconds) {
    ::signal(SIGALRM, [](int) {
        const char text[] = "test hung: stopped by its watchdog\n";
        ssize_t ignored = ::write(2, text, sizeof text - 1);
        (void)ignored;
        ::_exit(124);
    });
    ::alarm(seconds);
}
inline void DisarmWatchdog() { ::alarm(0); }

} // namespace ls::test
