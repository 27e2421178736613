#pragma once
#include <atomic>
#include <cstdint>
#include <pthread.h>

#include "SharedMemory.h"

namespace ls::platform {

// Sleeps the calling thread for `ms` milliseconds (signals do not cut it short).
void SleepMs(unsigned ms);

enum class WaitResult { Signalled, TimedOut, Failed };

// A manual-reset event kept in shared memory: every process that maps the same
// bytes sees the same event. All-zero bytes are an event that is not set, so a
// fresh shared object is a valid event. Waiters hold nothing while they wait: a
// waiter that dies leaves the event intact.
struct SharedEvent {
    std::atomic<uint32_t> state; // 1 set, 0 not set
    std::atomic<uint32_t> waiters;

    void Set();
    void Reset();
    bool IsSet() const;
    // timeoutMs < 0 waits without time-out.
    WaitResult Wait(int timeoutMs);
};
static_assert(sizeof(SharedEvent) == 8);

// A mutex kept in shared memory that processes share and that survives the
// death of its holder: the next locker is told so and the mutex stays usable.
struct RobustMutex {
    enum class LockResult { Acquired, OwnerDied, Failed };

    bool Init(); // once, on zeroed memory, before any process uses it
    LockResult Lock();
    void Unlock();

    pthread_mutex_t mutex;
};

// A manual-reset event reached by name (see IpcNames), owner-only.
class NamedEvent {
public:
    bool Create(const IpcNames& names, const char* name); // opens it when it exists
    bool Open(const IpcNames& names, const char* name);   // existing only
    void Close() { memory_.Close(); }
    bool IsOpen() const { return memory_.IsOpen(); }
    int Descriptor() const { return memory_.Descriptor(); }

    void Set() { Event()->Set(); }
    void Reset() { Event()->Reset(); }
    bool IsSet() const { return Event()->IsSet(); }
    WaitResult Wait(int timeoutMs) { return Event()->Wait(timeoutMs); }

    static bool Remove(const IpcNames& names, const char* name) { return SharedMemory::Remove(names, name); }

private:
    SharedEvent* Event() const { return static_cast<SharedEvent*>(memory_.Data()); }
    SharedMemory memory_;
};

} // namespace ls::platform
