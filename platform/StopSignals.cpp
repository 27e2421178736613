// The stop signals through a self-pipe.
#include "StopSignals.h"

#include <atomic>
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <unistd.h>

namespace ls::platform {

namespace {

constexpr int kSignals[] = {SIGTERM, SIGINT, SIGHUP};
constexpr unsigned char kWakeToStop = 0; // no signal has number 0

// Read inside the signal handler, which may run on any thread, hence atomic; -1 means there is no
// pipe to write to.
std::atomic<int> gWriteEnd{-1};
std::atomic<bool> gRunning{false};
int gReadEnd = -1;
// Same order and length as kSignals: entry i belongs to signal i.
struct sigaction gPrevious[3];

// Async-signal-safe: a write of one byte, errno kept.
void OnSignal(int signal) {
    const int saved = errno;
    const int fd = gWriteEnd.load();
    if (fd >= 0) {
        const unsigned char b = static_cast<unsigned char>(signal);
        [[maybe_unused]] const ssize_t n = ::write(fd, &b, 1);
    }
    errno = saved;
}

} // namespace

bool StopSignalWatcher::Start(std::function<void(int)> onSignal) {
    // Tests and claims the single place in one step, so of two simultaneous calls one gets false.
    if (gRunning.exchange(true)) return false;
    int fds[2];
    if (::pipe2(fds, O_CLOEXEC) != 0) {
        gRunning = false;
        return false;
    }
    // A full pipe drops a signal rather than holding the handler.
    ::fcntl(fds[1], F_SETFL, ::fcntl(fds[1], F_GETFL) | O_NONBLOCK);
    gReadEnd = fds[0];
    gWriteEnd = fds[1];
    onSignal_ = std::move(onSignal);
    try {
        // The pipe and its reader exist before the handlers are installed, so the first signal
        // already finds both.
        thread_ = std::thread(&StopSignalWatcher::Main, this);
    } catch (const std::system_error&) {
        ::close(fds[0]);
        ::close(fds[1]);
        gReadEnd = gWriteEnd = -1;
        gRunning = false;
        return false;
    }
    struct sigaction sa = {};
    sa.sa_handler = &OnSignal;
    sigemptyset(&sa.sa_mask);
    sa.sa_flags = SA_RESTART;
    for (size_t i = 0; i < std::size(kSignals); ++i) ::sigaction(kSignals[i], &sa, &gPrevious[i]);
    return true;
}

// Does nothing when no thread runs, so the destructor may follow an explicit call. Must not be
// called from `onSignal`, since the watcher's thread would then have to join itself.
void StopSignalWatcher::Stop(Afterwards afterwards) {
    if (!thread_.joinable()) return;
    // Kept, the handler does nothing once the pipe is gone.
    if (afterwards == Afterwards::kAsBefore)
        for (size_t i = 0; i < std::size(kSignals); ++i) ::sigaction(kSignals[i], &gPrevious[i], nullptr);
    const int writeEnd = gWriteEnd.exchange(-1);
    const unsigned char stop = kWakeToStop;
    while (::write(writeEnd, &stop, 1) < 0 && errno == EINTR) {}
    // Main reads gReadEnd until it returns, so the pipe is closed and the callback dropped after
    // the join.
    thread_.join();
    ::close(writeEnd);
    ::close(gReadEnd);
    gReadEnd = -1;
    onSignal_ = nullptr;
    gRunning = false;
}

void StopSignalWatcher::Main() {
    for (;;) {
        unsigned char b = 0;
        const ssize_t n = ::read(gReadEnd, &b, 1);
        if (n < 0 && errno == EINTR) continue;
        // Bytes leave the pipe in the order written, so signals that came before the stop byte are
        // still passed on. SIGTERM, for one, arrives as byte 15 and becomes onSignal(15).
        if (n <= 0 || b == kWakeToStop) return;
        if (onSignal_) onSignal_(int(b));
    }
}

} // namespace ls::platform
