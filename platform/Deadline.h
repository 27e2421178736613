#pragma once
#include <cstdint>
#include <ctime>
#include <poll.h>

// Timed waits that keep their deadline. A wait is given the point in time by
// which it ends, not a length: a signal or a spurious wake-up that breaks it
// off lets it go on for the time that is left, so it neither restarts its
// whole time-out nor ends early.
namespace ls::platform {

// A point on the monotonic clock, or none (a wait without time-out).
class Deadline {
public:
    // `timeoutMs` from now; a negative value gives none.
    explicit Deadline(int64_t timeoutMs);
    static Deadline Never() { return Deadline(-1); }

    bool IsNever() const { return atNs_ < 0; }
    bool Passed() const;
    // The time left (zero once passed), for the calls that take a relative
    // time-out; only for a deadline that is one.
    timespec Left() const;
    // The deadline itself on CLOCK_MONOTONIC, for the calls that take an
    // absolute time; only for a deadline that is one.
    timespec At() const;

private:
    int64_t atNs_; // monotonic nanoseconds; -1 for none
};

// Waits for the events of `fds` as poll does, until one is ready or the
// deadline passes: >0 ready, 0 the deadline passed, <0 failed (errno). A
// signal does not end the wait.
int PollUntil(pollfd* fds, nfds_t count, const Deadline& deadline);

// Sleeps until the deadline; returns at once for one that has passed or is
// none.
void SleepUntil(const Deadline& deadline);

} // namespace ls::platform
