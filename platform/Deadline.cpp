// Deadlines on the monotonic clock, and the waits that keep them.
#include "Deadline.h"

#include <cerrno>

namespace ls::platform {

namespace {

constexpr int64_t kNsPerMs = 1000000;
constexpr int64_t kNsPerSecond = 1000000000;

int64_t NowNs() {
    timespec ts;
    ::clock_gettime(CLOCK_MONOTONIC, &ts);
    return int64_t(ts.tv_sec) * kNsPerSecond + ts.tv_nsec;
}

timespec Timespec(int64_t ns) { return timespec{time_t(ns / kNsPerSecond), long(ns % kNsPerSecond)}; }

} // namespace

Deadline::Deadline(int64_t timeoutMs) {
    // Far beyond any wait: kept from overflowing.
    constexpr int64_t kLongestMs = INT64_MAX / kNsPerMs / 2;
    atNs_ = timeoutMs < 0 ? -1 : NowNs() + (timeoutMs < kLongestMs ? timeoutMs : kLongestMs) * kNsPerMs;
}

bool Deadline::Passed() const { return !IsNever() && NowNs() >= atNs_; }

timespec Deadline::Left() const {
    const int64_t left = IsNever() ? 0 : atNs_ - NowNs();
    return Timespec(left > 0 ? left : 0);
}

timespec Deadline::At() const { return Timespec(IsNever() ? 0 : atNs_); }

int PollUntil(pollfd* fds, nfds_t count, const Deadline& deadline) {
    for (;;) {
        timespec left{};
        if (!deadline.IsNever()) left = deadline.Left();
        const int r = ::ppoll(fds, count, deadline.IsNever() ? nullptr : &left, nullptr);
        if (r > 0 || (r < 0 && errno != EINTR)) return r;
        // Broken off by a signal, or (should the system end a wait early) a
        // time-out before the deadline: on for the time left. Once it has
        // passed, one more look without waiting says how things stand.
        if (r == 0 && deadline.Passed()) return 0;
    }
}

void SleepUntil(const Deadline& deadline) {
    if (deadline.IsNever()) return;
    const timespec at = deadline.At();
    while (::clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &at, nullptr) == EINTR) {}
}

} // namespace ls::platform
