/*
 * Checks events and a mutex that processes share, first between threads and then across fork. A
 * forked child reports through its exit code, because a failed expectation recorded in the child
 * would not reach the parent's results. The named objects get a prefix from UniquePrefix and are
 * removed at the end of their test.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

#include "IpcSync.h"
#include "TestPrefix.h"
#include "Waits.h"

using namespace std::chrono_literals;
using ls::platform::IpcNames;
using ls::platform::NamedEvent;
using ls::platform::RobustMutex;
using ls::platform::SharedMemory;
using ls::platform::WaitResult;

namespace {

// Waits for the child to end; one killed by a signal gives -1, which no exit code can equal.
int ExitCode(pid_t pid) {
    int status = 0;
    ::waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(SharedEvent, ManualReset) {
    ls::platform::SharedEvent e{};
    EXPECT_FALSE(e.IsSet());
    EXPECT_EQ(e.Wait(0), WaitResult::TimedOut);
    auto start = std::chrono::steady_clock::now();
    // Only the lower bound is checked: a busy machine may wake the waiter late, but never early.
    EXPECT_EQ(e.Wait(60), WaitResult::TimedOut);
    EXPECT_GE(std::chrono::steady_clock::now() - start, 60ms);
    e.Set();
    EXPECT_EQ(e.Wait(0), WaitResult::Signalled);
    EXPECT_EQ(e.Wait(-1), WaitResult::Signalled); // stays set
    e.Reset();
    EXPECT_EQ(e.Wait(0), WaitResult::TimedOut);

    // The pause lets the thread block first, so that Set has to wake it. Should it start late, the
    // event is still set and the wait returns all the same.
    std::thread waiter([&] { EXPECT_EQ(e.Wait(-1), WaitResult::Signalled); });
    std::this_thread::sleep_for(20ms);
    e.Set();
    waiter.join();
}

TEST(NamedEvent, WakesAnotherProcess) {
    IpcNames names(UniquePrefix("lss").c_str());
    NamedEvent missing;
    EXPECT_FALSE(missing.Open(names, "ev"));
    NamedEvent e;
    ASSERT_TRUE(e.Create(names, "ev"));
    pid_t child = ::fork();
    if (child == 0) {
        NamedEvent mine;
        // Exit code 1 means the event could not be opened, 2 that the wait ended without the
        // signal.
        if (!mine.Open(names, "ev")) ::_exit(1);
        ::_exit(mine.Wait(int(ls::test::kEventLimit.count())) == WaitResult::Signalled ? 0 : 2);
    }
    std::this_thread::sleep_for(50ms);
    e.Set();
    EXPECT_EQ(ExitCode(child), 0);
    EXPECT_TRUE(NamedEvent::Remove(names, "ev"));
}

struct Guarded {
    RobustMutex mutex;
    uint32_t counter;
};

// Only the creator initialises the mutex, since doing it again could wipe a lock in use. The
// counter is left alone and has to start at zero.
void InitGuarded(void* data, bool created, void*) {
    if (created) static_cast<Guarded*>(data)->mutex.Init();
}

TEST(RobustMutex, SharedAndSurvivesADeadHolder) {
    IpcNames names(UniquePrefix("lss").c_str());
    SharedMemory m;
    ASSERT_TRUE(m.OpenOrCreate(names, "mutex", sizeof(Guarded), InitGuarded));
    auto* g = static_cast<Guarded*>(m.Data());

    // Two processes count under the lock: no increment is lost.
    constexpr int kEach = 20000;
    // Parent and child both run the loop below, so the count ends at 2 * 20000 = 40000.
    pid_t child = ::fork();
    for (int i = 0; i < kEach; ++i) {
        if (g->mutex.Lock() != RobustMutex::LockResult::Acquired) ::_exit(3);
        // Read and write are separate steps: without the lock both processes could read 5 and both
        // store 6.
        uint32_t v = g->counter;
        g->counter = v + 1;
        g->mutex.Unlock();
    }
    if (child == 0) ::_exit(0);
    EXPECT_EQ(ExitCode(child), 0);
    EXPECT_EQ(g->counter, uint32_t(2 * kEach));

    // A holder that dies leaves the mutex usable; the next locker hears of it.
    child = ::fork();
    if (child == 0) {
        g->mutex.Lock();
        ::_exit(0);
    }
    EXPECT_EQ(ExitCode(child), 0);
    // OwnerDied still hands over the lock, hence the Unlock; the next Lock is an ordinary one
    // again.
    EXPECT_EQ(g->mutex.Lock(), RobustMutex::LockResult::OwnerDied);
    g->mutex.Unlock();
    EXPECT_EQ(g->mutex.Lock(), RobustMutex::LockResult::Acquired);
    g->mutex.Unlock();
    SharedMemory::Remove(names, "mutex");
}

} // namespace
