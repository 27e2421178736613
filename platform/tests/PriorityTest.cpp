// Priority classes and thread priorities as the scheduler's nice values.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <thread>
#include <unistd.h>

#include "Priority.h"

using namespace ls::platform;
namespace p = ls::platform::priority;

namespace {

int NiceOfThread(pid_t tid) { return ::getpriority(PRIO_PROCESS, id_t(tid)); }
int OwnNice() { return NiceOfThread(pid_t(::syscall(SYS_gettid))); }

} // namespace

TEST(Priority, ClassesAndStepsAsNiceValues) {
    const struct {
        uint32_t cls;
        int nice;
    } classes[] = {{p::kIdleClass, 19}, {p::kNormalClass, 0}, {p::kHighClass, -10}, {p::kRealtimeClass, -20}};
    for (const auto& c : classes) {
        int nice = 99;
        EXPECT_TRUE(NiceOfClass(c.cls, nice)) << c.cls;
        EXPECT_EQ(nice, c.nice) << c.cls;
        EXPECT_EQ(ClassOfNice(c.nice), c.cls) << c.nice;
    }
    int untouched = 99;
    for (uint32_t notAClass : {0u, 1u, 33u, 0x4000u}) EXPECT_FALSE(NiceOfClass(notAClass, untouched)) << notAClass;
    EXPECT_EQ(untouched, 99);
    // The nice values between the classes' own belong to the class below them.
    EXPECT_EQ(ClassOfNice(10), p::kIdleClass);
    EXPECT_EQ(ClassOfNice(9), p::kNormalClass);
    EXPECT_EQ(ClassOfNice(-1), p::kHighClass);
    EXPECT_EQ(ClassOfNice(-19), p::kHighClass);

    const struct {
        int priority;
        int offset;
    } steps[] = {{p::kThreadIdle, 19},         {p::kThreadLowest, 10},      {p::kThreadBelowNormal, 5},
                 {p::kThreadNormal, 0},        {p::kThreadAboveNormal, -5}, {p::kThreadHighest, -10},
                 {p::kThreadTimeCritical, -20}};
    for (const auto& s : steps) {
        int offset = 99;
        EXPECT_TRUE(NiceOfThreadPriority(s.priority, offset)) << s.priority;
        EXPECT_EQ(offset, s.offset) << s.priority;
        EXPECT_EQ(ThreadPriorityOfNice(s.offset), s.priority) << s.offset;
    }
    for (int notAStep : {-16, -3, 3, 14, 16}) EXPECT_FALSE(NiceOfThreadPriority(notAStep, untouched)) << notAStep;
    // A distance between two steps is the nearer one, the lower priority on a tie.
    EXPECT_EQ(ThreadPriorityOfNice(7), p::kThreadBelowNormal);
    EXPECT_EQ(ThreadPriorityOfNice(8), p::kThreadLowest);
    EXPECT_EQ(ThreadPriorityOfNice(15), p::kThreadIdle);
    EXPECT_EQ(ThreadPriorityOfNice(-15), p::kThreadHighest);
    EXPECT_EQ(ThreadPriorityOfNice(40), p::kThreadIdle);
}

// A thread's priority moves the calling thread only, by its distance from the
// process's class. Each step lowers the priority, which needs no right.
TEST(Priority, AThreadStepMovesTheCallingThreadOnly) {
    const int processNice = OwnNice();
    std::thread worker([processNice] {
        for (int step : {p::kThreadNormal, p::kThreadBelowNormal, p::kThreadLowest, p::kThreadIdle}) {
            int offset = 0;
            ASSERT_TRUE(NiceOfThreadPriority(step, offset));
            EXPECT_TRUE(SetCurrentThreadPriority(step)) << step;
            const int want = processNice + offset > 19 ? 19 : processNice + offset;
            EXPECT_EQ(OwnNice(), want) << step;
            if (processNice + offset <= 19) {
                EXPECT_EQ(GetCurrentThreadPriority(), step);
            }
        }
        EXPECT_FALSE(SetCurrentThreadPriority(3)); // no step: nothing changes
        EXPECT_EQ(OwnNice(), 19);
    });
    worker.join();
    EXPECT_EQ(OwnNice(), processNice);
}

// The class moves every thread of the process, each keeping its distance
// from the class where the nice values allow it. Run in a child process, as
// the move is the whole process's and cannot always be undone.
TEST(Priority, AClassMovesEveryThreadOfTheProcess) {
    EXPECT_EXIT(
        {
            auto check = [](bool ok, const char* what) {
                if (!ok) {
                    std::fprintf(stderr, "failed: %s\n", what);
                    std::_Exit(1);
                }
            };
            const int start = OwnNice();
            check(GetProcessPriorityClass() == ClassOfNice(start), "the class read at the start");
            // A second thread five below the class, parked until told.
            std::atomic<pid_t> tid{0};
            std::atomic<bool> done{false};
            std::thread other([&] {
                SetCurrentThreadPriority(p::kThreadBelowNormal);
                tid = pid_t(::syscall(SYS_gettid));
                while (!done) std::this_thread::sleep_for(std::chrono::milliseconds(5));
            });
            while (tid == 0) std::this_thread::sleep_for(std::chrono::milliseconds(5));
            check(NiceOfThread(tid) == start + 5, "the second thread below the class");
            if (::geteuid() == 0) {
                // Raising needs the right, which root has.
                check(SetProcessPriorityClass(p::kHighClass), "high class set");
                check(OwnNice() == -10, "the calling thread at the high class");
                check(NiceOfThread(tid) == -5, "the second thread keeps its distance");
                check(GetProcessPriorityClass() == p::kHighClass, "the class read back");
                check(GetCurrentThreadPriority() == p::kThreadNormal, "the caller's own step");
            } else {
                check(!SetProcessPriorityClass(p::kHighClass), "high class refused without the right");
                check(OwnNice() == start && NiceOfThread(tid) == start + 5, "nothing moved");
            }
            check(!SetProcessPriorityClass(33), "no class");
            check(SetProcessPriorityClass(p::kIdleClass), "idle class set");
            check(OwnNice() == 19 && NiceOfThread(tid) == 19, "both threads at the idle class");
            check(GetProcessPriorityClass() == p::kIdleClass, "idle read back");
            done = true;
            other.join();
            std::_Exit(0);
        },
        ::testing::ExitedWithCode(0), "");
}
