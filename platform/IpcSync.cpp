#include "IpcSync.h"

#include <cerrno>
#include <climits>
#include <ctime>
#include <linux/futex.h>
#include <sys/syscall.h>
#include <unistd.h>

#include "Deadline.h"

namespace ls::platform {

namespace {

// Shared (not process-private) futex operations: the word may be mapped by
// several processes.
long FutexWait(std::atomic<uint32_t>* word, uint32_t expected, const timespec* timeout) {
    return ::syscall(SYS_futex, reinterpret_cast<uint32_t*>(word), FUTEX_WAIT, expected, timeout, nullptr, 0);
}

void FutexWakeAll(std::atomic<uint32_t>* word) {
    ::syscall(SYS_futex, reinterpret_cast<uint32_t*>(word), FUTEX_WAKE, INT_MAX, nullptr, nullptr, 0);
}

} // namespace

void SleepMs(unsigned ms) { SleepUntil(Deadline(ms)); }

void SharedEvent::Set() {
    state.store(1, std::memory_order_seq_cst);
    if (waiters.load(std::memory_order_seq_cst) != 0) FutexWakeAll(&state);
}

void SharedEvent::Reset() { state.store(0, std::memory_order_seq_cst); }

bool SharedEvent::IsSet() const { return state.load(std::memory_order_acquire) != 0; }

WaitResult SharedEvent::Wait(int timeoutMs) {
    if (IsSet()) return WaitResult::Signalled;
    const Deadline deadline(timeoutMs);
    waiters.fetch_add(1, std::memory_order_seq_cst);
    WaitResult result = WaitResult::Signalled;
    while (state.load(std::memory_order_seq_cst) == 0) {
        // The futex takes the time left; a wake-up without the event set, or
        // a signal, waits on for what is then left.
        timespec left{};
        if (!deadline.IsNever()) {
            if (deadline.Passed()) {
                result = WaitResult::TimedOut;
                break;
            }
            left = deadline.Left();
        }
        if (FutexWait(&state, 0, deadline.IsNever() ? nullptr : &left) != 0 && errno != EAGAIN && errno != EINTR &&
            errno != ETIMEDOUT) {
            result = WaitResult::Failed;
            break;
        }
    }
    waiters.fetch_sub(1, std::memory_order_seq_cst);
    return result;
}

bool RobustMutex::Init() {
    pthread_mutexattr_t attr;
    if (pthread_mutexattr_init(&attr) != 0) return false;
    bool ok = pthread_mutexattr_setpshared(&attr, PTHREAD_PROCESS_SHARED) == 0 &&
              pthread_mutexattr_setrobust(&attr, PTHREAD_MUTEX_ROBUST) == 0 && pthread_mutex_init(&mutex, &attr) == 0;
    pthread_mutexattr_destroy(&attr);
    return ok;
}

RobustMutex::LockResult RobustMutex::Lock() {
    int r = pthread_mutex_lock(&mutex);
    if (r == 0) return LockResult::Acquired;
    if (r == EOWNERDEAD) {
        // The holder died: what it guarded may be half changed, but the mutex
        // itself is made usable again; the caller decides how to repair.
        pthread_mutex_consistent(&mutex);
        return LockResult::OwnerDied;
    }
    return LockResult::Failed;
}

void RobustMutex::Unlock() { pthread_mutex_unlock(&mutex); }

bool NamedEvent::Create(const IpcNames& names, const char* name) {
    return memory_.OpenOrCreate(names, name, sizeof(SharedEvent));
}

bool NamedEvent::Open(const IpcNames& names, const char* name) {
    return memory_.OpenExisting(names, name, sizeof(SharedEvent));
}

} // namespace ls::platform
