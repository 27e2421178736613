#pragma once
#include <cstdint>

// Process priority classes and thread priorities in Windows' values,
// carried out through the scheduler's nice values. Raising a priority above
// normal needs the right to do so; without it the call fails and nothing
// changes.
namespace ls::platform {

namespace priority {
inline constexpr uint32_t kNormalClass = 32;
inline constexpr uint32_t kIdleClass = 64;
inline constexpr uint32_t kHighClass = 128;
inline constexpr uint32_t kRealtimeClass = 256;

inline constexpr int kThreadIdle = -15;
inline constexpr int kThreadLowest = -2;
inline constexpr int kThreadBelowNormal = -1;
inline constexpr int kThreadNormal = 0;
inline constexpr int kThreadAboveNormal = 1;
inline constexpr int kThreadHighest = 2;
inline constexpr int kThreadTimeCritical = 15;
} // namespace priority

// The nice value of a class (19 idle, 0 normal, -10 high, -20 realtime);
// false for a value that is no class.
bool NiceOfClass(uint32_t priorityClass, int& nice);
// The class a nice value belongs to.
uint32_t ClassOfNice(int nice);
// A thread priority (the Windows steps -15 to 15) as a distance in nice
// values from the process's class; false for a value that is no priority.
bool NiceOfThreadPriority(int priority, int& niceOffset);
// The priority step nearest to a distance from the class.
int ThreadPriorityOfNice(int niceOffset);

// Moves every thread of the process, each keeping its distance from the
// class; false when refused for the calling thread.
bool SetProcessPriorityClass(uint32_t priorityClass);
uint32_t GetProcessPriorityClass();
// The calling thread only, relative to the process's class.
bool SetCurrentThreadPriority(int priority);
int GetCurrentThreadPriority();

// Tells how priorities are read and set: the real scheduler, or a fake in tests.
class PriorityControl {
public:
    virtual ~PriorityControl() = default;
    virtual bool SetProcessClass(uint32_t priorityClass) = 0;
    virtual uint32_t ProcessClass() = 0;
    virtual bool SetThreadPriority(int priority) = 0;
    virtual int ThreadPriority() = 0;
};
// The scheduler of this process and its calling thread.
PriorityControl& SystemPriorities();

} // namespace ls::platform
