#pragma once
#include <functional>
#include <thread>

// The signals that ask a program to end: SIGTERM (kill, a service manager),
// SIGINT (Ctrl+C) and SIGHUP (the end of the session). While a watcher runs,
// each of them is taken by a handler that only writes the signal's number
// into a pipe; the watcher's own thread reads it and calls `onSignal` for
// each signal, so the program ends the way it chooses, on its own threads (a
// second signal may mean: do not wait). One watcher at a time per process.
//
//   StopSignalWatcher signals;
//   signals.Start([&](int) { PostMessage(mainWindow, kEndQuietly); });
namespace ls::platform {

class StopSignalWatcher {
public:
    StopSignalWatcher() = default;
    ~StopSignalWatcher() { Stop(); }
    StopSignalWatcher(const StopSignalWatcher&) = delete;
    StopSignalWatcher& operator=(const StopSignalWatcher&) = delete;

    // Installs the handlers; false when a watcher runs already or the pipe or
    // thread cannot be had (nothing is installed then).
    bool Start(std::function<void(int signal)> onSignal);
    // What the signals do once the watcher has stopped.
    enum class Afterwards : uint8_t {
        kAsBefore, // their handlers are put back as they were
        kNothing,  // a handler that does nothing takes them: the program is ending,
                   // and a signal that comes late changes nothing (a program it
                   // starts still gets the default actions)
    };
    // Ends the thread; the signals are left as `afterwards` says.
    void Stop(Afterwards afterwards = Afterwards::kAsBefore);
    bool Running() const { return thread_.joinable(); }

private:
    void Main();

    std::function<void(int)> onSignal_;
    std::thread thread_;
};

} // namespace ls::platform
