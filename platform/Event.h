#pragma once
#include <condition_variable>
#include <mutex>

// An event within one process: Set wakes a waiter; auto-reset events let one
// waiter through per Set and are not set any more after that, manual-reset
// ones stay set until Reset.
namespace ls::platform {

class Event {
public:
    explicit Event(bool autoReset = true, bool initiallySet = false) : autoReset_(autoReset), set_(initiallySet) {}

    void Set() {
        std::lock_guard<std::mutex> g(lock_);
        set_ = true;
        if (autoReset_) cv_.notify_one();
        else cv_.notify_all();
    }
    void Reset() {
        std::lock_guard<std::mutex> g(lock_);
        set_ = false;
    }
    // Waits until set; timeoutMs < 0 without time-out. True when it was set.
    bool Wait(int timeoutMs = -1) {
        std::unique_lock<std::mutex> lk(lock_);
        if (timeoutMs < 0) cv_.wait(lk, [this] { return set_; });
        else if (!cv_.wait_for(lk, std::chrono::milliseconds(timeoutMs), [this] { return set_; })) return false;
        if (autoReset_) set_ = false;
        return true;
    }

private:
    std::mutex lock_;
    std::condition_variable cv_;
    const bool autoReset_;
    bool set_;
};

} // namespace ls::platform
