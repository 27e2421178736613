// Priority classes and thread priorities mapped onto nice values.
#include "Priority.h"

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <dirent.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace ls::platform {

namespace {

struct ThreadStep {
    int priority;
    int nice;
};
// Ordered from lowest to highest priority. ThreadPriorityOfNice relies on this, as its strict
// comparison keeps the first of two equally near steps: -15 lies 5 from both -10 and -20 and gives
// kThreadHighest.
constexpr ThreadStep kThreadSteps[] = {
    {priority::kThreadIdle, 19},          {priority::kThreadLowest, 10},      {priority::kThreadBelowNormal, 5},
    {priority::kThreadNormal, 0},         {priority::kThreadAboveNormal, -5}, {priority::kThreadHighest, -10},
    {priority::kThreadTimeCritical, -20},
};

pid_t CurrentThreadId() { return pid_t(::syscall(SYS_gettid)); }

// getpriority may return -1 as a real nice value, so errno is cleared first and alone tells a
// failure, which counts as 0.
int NiceOf(int which, id_t who) {
    errno = 0;
    const int n = ::getpriority(which, who);
    return errno ? 0 : n;
}

class SchedulerPriorities : public PriorityControl {
public:
    bool SetProcessClass(uint32_t c) override { return SetProcessPriorityClass(c); }
    uint32_t ProcessClass() override { return GetProcessPriorityClass(); }
    bool SetThreadPriority(int p) override { return SetCurrentThreadPriority(p); }
    int ThreadPriority() override { return GetCurrentThreadPriority(); }
};

} // namespace

bool NiceOfClass(uint32_t priorityClass, int& nice) {
    switch (priorityClass) {
    case priority::kIdleClass: nice = 19; return true;
    case priority::kNormalClass: nice = 0; return true;
    case priority::kHighClass: nice = -10; return true;
    case priority::kRealtimeClass: nice = -20; return true;
    default: return false;
    }
}

// Bands rather than exact matches, so a value between the class values has a class too: 5 gives
// normal, -5 gives high.
uint32_t ClassOfNice(int nice) {
    if (nice >= 10) return priority::kIdleClass;
    if (nice >= 0) return priority::kNormalClass;
    if (nice > -20) return priority::kHighClass;
    return priority::kRealtimeClass;
}

bool NiceOfThreadPriority(int p, int& nice) {
    for (const ThreadStep& s : kThreadSteps) {
        if (s.priority == p) {
            nice = s.nice;
            return true;
        }
    }
    return false;
}

int ThreadPriorityOfNice(int nice) {
    // The step whose nice value is nearest, the lower priority on a tie.
    int best = priority::kThreadNormal;
    // Larger than any distance between nice values, so the first step replaces it.
    int bestDistance = 1000;
    for (const ThreadStep& s : kThreadSteps) {
        const int d = s.nice > nice ? s.nice - nice : nice - s.nice;
        if (d < bestDistance) {
            best = s.priority;
            bestDistance = d;
        }
    }
    return best;
}

namespace {

int Clamp(int nice) { return nice < -20 ? -20 : nice > 19 ? 19 : nice; }

// The nice value of the process's class; a thread's priority is its nice
// value's distance from it, as a thread priority is relative to its class.
std::atomic<int> gClassNice{1000}; // 1000: not read yet

// Reads the class at first use. When another thread stores a value meanwhile, the exchange fails
// and loads that value into `expected`, so both measure from the same base.
int ClassNice() {
    int n = gClassNice.load();
    if (n == 1000) {
        // On Linux this id names the main thread alone, so its nice value stands for the class.
        n = NiceOf(PRIO_PROCESS, id_t(::getpid()));
        int expected = 1000;
        if (!gClassNice.compare_exchange_strong(expected, n)) n = expected;
    }
    return n;
}

} // namespace

bool SetProcessPriorityClass(uint32_t priorityClass) {
    int nice;
    if (!NiceOfClass(priorityClass, nice)) return false;
    // Read before any thread moves; a first read afterwards would take the main thread's new
    // value.
    const int old = ClassNice();
    const pid_t self = CurrentThreadId();
    bool ok = false;
    // Every thread moves with the class and keeps its own distance from it.
    if (DIR* dir = ::opendir("/proc/self/task")) {
        while (dirent* e = ::readdir(dir)) {
            const long tid = std::strtol(e->d_name, nullptr, 10);
            if (tid <= 0) continue;
            // When the class goes from 0 to -10, a thread at 5 has offset 5 and goes to -5.
            const int offset = NiceOf(PRIO_PROCESS, id_t(tid)) - old;
            const bool set = ::setpriority(PRIO_PROCESS, id_t(tid), Clamp(nice + offset)) == 0;
            // Only the calling thread's result decides; another may end between the listing and
            // the call.
            if (tid == self) ok = set;
        }
        ::closedir(dir);
    }
    if (ok) gClassNice = nice;
    return ok;
}

uint32_t GetProcessPriorityClass() { return ClassOfNice(ClassNice()); }

bool SetCurrentThreadPriority(int p) {
    int offset;
    if (!NiceOfThreadPriority(p, offset)) return false;
    // ClassNice() is evaluated before setpriority runs, so a first call from the main thread still
    // reads the class unchanged. In the high class, kThreadTimeCritical comes to -10 - 20 = -30,
    // clamped to -20.
    return ::setpriority(PRIO_PROCESS, id_t(CurrentThreadId()), Clamp(ClassNice() + offset)) == 0;
}

int GetCurrentThreadPriority() {
    return ThreadPriorityOfNice(NiceOf(PRIO_PROCESS, id_t(CurrentThreadId())) - ClassNice());
}

PriorityControl& SystemPriorities() {
    static SchedulerPriorities instance;
    return instance;
}

} // namespace ls::platform
