#pragma once
#include <chrono>
#include <functional>
#include <thread>

#include "Waits.h"
#include "Windows.h"

// Waiting in real time for what other threads do, while the calling
// thread's window messages are dispatched.
namespace ls::test {

// Dispatches the calling thread's window messages until `done` holds or the
// time is up; the last value of `done`.
inline bool PumpUntil(const std::function<bool()>& done, int timeoutMs = int(kEventLimit.count())) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    for (;;) {
        ls::ui::PumpPending();
        if (done()) return true;
        if (std::chrono::steady_clock::now() > end) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

} // namespace ls::test
