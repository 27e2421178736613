// The steady clock, the manual clock of tests, and the process's choice.
#include "Clock.h"

#include <algorithm>
#include <chrono>

namespace ls::ui {

// Reads the monotonic clock and drops what is left below a whole millisecond. The count starts at
// the clock's own epoch, so its values serve for differences and deadlines, not as a time of day.
uint64_t SteadyClock::NowMs() const {
    using namespace std::chrono;
    return uint64_t(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

void SteadyClock::WaitUntil(std::unique_lock<std::mutex>& lock, std::condition_variable& cv, uint64_t deadlineMs) {
    // kNoDeadline is the largest uint64_t, so it has to leave here: as a length of time it would
    // not fit the chrono arithmetic below.
    if (deadlineMs == kNoDeadline) {
        cv.wait(lock);
        return;
    }
    const uint64_t now = NowMs();
    // The subtraction below is unsigned: a deadline of 100 at time 150 would wrap to an enormous
    // wait instead of none.
    if (deadlineMs <= now) return;
    cv.wait_for(lock, std::chrono::milliseconds(deadlineMs - now));
}

void ManualClock::WaitUntil(std::unique_lock<std::mutex>& lock, std::condition_variable& cv, uint64_t deadlineMs) {
    if (deadlineMs != kNoDeadline && deadlineMs <= NowMs()) return;
    cv.wait(lock); // Advance wakes it
}

void ManualClock::Attach(std::mutex* m, std::condition_variable* cv) {
    std::lock_guard<std::mutex> g(waitersLock_);
    waiters_.emplace_back(m, cv);
}

void ManualClock::Detach(std::mutex* m, std::condition_variable* cv) {
    std::lock_guard<std::mutex> g(waitersLock_);
    // Removes every equal pair, so one Detach undoes repeated Attach calls of the same waiter.
    waiters_.erase(std::remove(waiters_.begin(), waiters_.end(), std::make_pair(m, cv)), waiters_.end());
}

void ManualClock::Advance(uint64_t ms) {
    // Time moves before any waiter is woken, so a woken waiter reads the new time. The locks are
    // taken in the order waitersLock_, then each waiter's mutex; a thread that holds an attached
    // mutex must therefore not call Advance, Attach or Detach, or the two can deadlock.
    now_ += ms;
    std::lock_guard<std::mutex> g(waitersLock_);
    for (auto& [m, cv] : waiters_) {
        // Taking the waiter's lock orders the wake behind its check of the time.
        std::lock_guard<std::mutex> w(*m);
        cv->notify_all();
    }
}

namespace {
SteadyClock gSteady;
std::atomic<Clock*> gClock{&gSteady};
} // namespace

Clock& ProcessClock() { return *gClock.load(); }
void SetProcessClock(Clock* clock) { gClock = clock ? clock : &gSteady; }

} // namespace ls::ui
