#pragma once
#include <cstdint>
#include <string>

// One running copy of a program per world of drives: the first copy takes a
// lock named after the program, later copies find it taken. The lock is a
// file lock on <drives root>/.<name>.lock (owner-only), so it goes with the
// process, however that ends, and programs it starts do not inherit it.
namespace ls::platform {

class InstanceLock {
public:
    InstanceLock() = default;
    ~InstanceLock() { Release(); }
    InstanceLock(const InstanceLock&) = delete;
    InstanceLock& operator=(const InstanceLock&) = delete;

    // True when this process holds the lock afterwards; false when another
    // process holds it (`error` kSharingViolation, only then) or the lock
    // file cannot be made, opened or locked (the Win32 error of the system's
    // reason: kNoRegularFile when anything but a regular file is there, a
    // symbolic link or a pipe, which is never followed or waited on). Characters other than letters, digits, '-'
    // and '.' in the name become '_'.
    bool Acquire(const std::string& name, uint32_t* error = nullptr);
    void Release();
    bool Held() const { return fd_ >= 0; }
    // The lock file's path for the name.
    static std::string PathFor(const std::string& name);

private:
    int fd_ = -1;
};

} // namespace ls::platform
