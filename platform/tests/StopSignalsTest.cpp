#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <csignal>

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

// Each stop signal reaches the program's call, in the order they came (a
// second one may mean more than the first); afterwards the handlers are as
// they were.
TEST(StopSignals, EverySignalIsToldAndTheHandlersGoBack) {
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
        EXPECT_TRUE(WaitFor(told, 2));
        EXPECT_EQ(which.load(), SIGINT);
        ::raise(SIGHUP);
        EXPECT_TRUE(WaitFor(told, 3));
        EXPECT_EQ(which.load(), SIGHUP);
    }
    EXPECT_EQ(HandlerOf(SIGHUP), before);

    // A new watcher hears again.
    StopSignalWatcher again;
    ASSERT_TRUE(again.Start([&](int signal) {
        which = signal;
        ++told;
    }));
    ::raise(SIGTERM);
    EXPECT_TRUE(WaitFor(told, 4));
    EXPECT_EQ(which.load(), SIGTERM);
}
