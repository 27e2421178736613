#pragma once
// Signals that break into a thread's waits: a storm sends one thread a
// signal every 1 to 5 ms, with a handler installed without SA_RESTART, so
// that every blocking call of that thread returns early with EINTR, as it
// would in a program that takes signals (timers, job control, a debugger).
#include <atomic>
#include <chrono>
#include <csignal>
#include <functional>
#include <future>
#include <optional>
#include <pthread.h>
#include <thread>

#include "Waits.h"

namespace ls::test {

class SignalStorm {
public:
    static constexpr int kSignal = SIGUSR2;

    explicit SignalStorm(pthread_t target) : target_(target) {
        InstallHandler();
        thread_ = std::thread([this] {
            for (int step = 1; !stop_.load(); step = step % 5 + 1) {
                ::pthread_kill(target_, kSignal);
                std::this_thread::sleep_for(std::chrono::milliseconds(step));
            }
        });
    }
    ~SignalStorm() {
        stop_ = true;
        thread_.join();
    }
    SignalStorm(const SignalStorm&) = delete;
    SignalStorm& operator=(const SignalStorm&) = delete;

    // The signals handled so far in this process.
    static uint64_t Handled() { return Count().load(); }

private:
    static std::atomic<uint64_t>& Count() {
        static std::atomic<uint64_t> count{0};
        return count;
    }
    // Once, and left in place: a signal still on its way after a storm
    // finds the handler, not the default action that would end the process.
    static void InstallHandler() {
        static const bool installed = [] {
            Count(); // made here, not first in the handler
            struct sigaction sa = {};
            sa.sa_handler = [](int) { Count().fetch_add(1, std::memory_order_relaxed); };
            sigemptyset(&sa.sa_mask);
            sa.sa_flags = 0; // no SA_RESTART: the call returns EINTR
            return ::sigaction(kSignal, &sa, nullptr) == 0;
        }();
        (void)installed;
    }

    pthread_t target_;
    std::atomic<bool> stop_{false};
    std::thread thread_;
};

// How a wait went under a storm.
struct StormedWait {
    bool ended = false;                // within the limit the test gave it
    std::chrono::milliseconds took{0}; // from its start to its end
    uint64_t signals = 0;              // handled while it ran
};

// Runs `wait` on a thread of its own while a storm hits that thread, and
// waits up to `limit` for it to end. A wait that has not ended by then is
// left to end without the storm; `release` (when given) is called first, to
// end a wait that would not end by itself.
inline StormedWait UnderSignals(const std::function<void()>& wait, std::chrono::milliseconds limit,
                                const std::function<void()>& release = nullptr, bool storm = true) {
    using Clock = std::chrono::steady_clock;
    StormedWait out;
    std::promise<pthread_t> self;
    std::atomic<bool> done{false};
    Clock::duration took{};
    const uint64_t before = SignalStorm::Handled();
    std::thread waiter([&] {
        self.set_value(::pthread_self());
        const auto start = Clock::now();
        wait();
        took = Clock::now() - start;
        done = true;
    });
    const pthread_t target = self.get_future().get();
    {
        std::optional<SignalStorm> signals;
        if (storm) signals.emplace(target);
        out.ended = PollUntil([&] { return done.load(); }, limit);
    }
    if (!out.ended && release) release();
    waiter.join();
    out.took = std::chrono::duration_cast<std::chrono::milliseconds>(took);
    out.signals = SignalStorm::Handled() - before;
    return out;
}

} // namespace ls::test
