#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <csignal>
#include <thread>

#include "StopSignals.h"
#include "Waits.h"

using ls::platform::StopSignalWatcher;

namespace {

bool WaitFor(const std::atomic<int>& value, int wanted) {
    return ls::test::PollUntil([&] { return value.load() == wanted; }, ls::test::kEventLimit,
                               std::chrono::milliseconds(5));
}

void (*HandlerOf(int signal))(int) {
    struct sigaction now = {};
    ::sigaction(signal, nullptr, &now);
    return now.sa_handler;
}

} // namespace

// The first of the stop signals reaches the program's call, the ones that
// follow are ignored; afterwards the handlers are as they were.
TEST(StopSignals, TheFirstSignalIsToldOnceAndTheHandlersGoBack) {
    const auto before = HandlerOf(SIGHUP);
    std::atomic<int> told{0}, which{0};
    {
        StopSignalWatcher watcher;
        ASSERT_TRUE(watcher.Start([&](int signal) {
            which = signal;
            ++told;
        }));
        StopSignalWatcher second;
        EXPECT_FALSE(second.Start([](int) {})); // one at a time
        ::raise(SIGTERM);
        EXPECT_TRUE(WaitFor(told, 1));
        EXPECT_EQ(which.load(), SIGTERM);
        ::raise(SIGINT);
        ::raise(SIGHUP);
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        EXPECT_EQ(told.load(), 1);
    }
    EXPECT_EQ(HandlerOf(SIGHUP), before);

    // A new watcher hears again.
    StopSignalWatcher again;
    ASSERT_TRUE(again.Start([&](int signal) {
        which = signal;
        ++told;
    }));
    ::raise(SIGHUP);
    EXPECT_TRUE(WaitFor(told, 2));
    EXPECT_EQ(which.load(), SIGHUP);
}
