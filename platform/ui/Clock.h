#pragma once
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <vector>

// The clock that timers run on. Programs use the steady clock of the system;
// tests put a manual clock in its place and move time on by hand, so that a
// timer fires exactly when the test says and no test waits for real time.
namespace ls::ui {

inline constexpr uint64_t kNoDeadline = UINT64_MAX;

class Clock {
public:
    virtual ~Clock() = default;
    virtual uint64_t NowMs() const = 0;
    // Waits on `cv` (with `lock` held on entry and exit) until it is
    // notified or the clock reaches `deadlineMs`; may return early.
    virtual void WaitUntil(std::unique_lock<std::mutex>& lock, std::condition_variable& cv, uint64_t deadlineMs) = 0;
    // Waiters that must be woken when time moves by other means than its
    // own passing (a manual clock); the steady clock needs none.
    virtual void Attach(std::mutex*, std::condition_variable*) {}
    virtual void Detach(std::mutex*, std::condition_variable*) {}
};

// Milliseconds of the system's monotonic clock.
class SteadyClock : public Clock {
public:
    uint64_t NowMs() const override;
    void WaitUntil(std::unique_lock<std::mutex>& lock, std::condition_variable& cv, uint64_t deadlineMs) override;
};

// Time stands still until Advance moves it; every attached waiter is woken
// then and finds the timers that are due.
class ManualClock : public Clock {
public:
    explicit ManualClock(uint64_t startMs = 0) : now_(startMs) {}
    uint64_t NowMs() const override { return now_.load(); }
    void WaitUntil(std::unique_lock<std::mutex>& lock, std::condition_variable& cv, uint64_t deadlineMs) override;
    void Attach(std::mutex* m, std::condition_variable* cv) override;
    void Detach(std::mutex* m, std::condition_variable* cv) override;
    void Advance(uint64_t ms);

private:
    std::atomic<uint64_t> now_;
    std::mutex waitersLock_;
    std::vector<std::pair<std::mutex*, std::condition_variable*>> waiters_;
};

// The clock message queues take when they are made: the steady clock unless
// a test set another one (which must outlive the queues made with it).
Clock& ProcessClock();
void SetProcessClock(Clock* clock); // null: the steady clock again

} // namespace ls::ui
