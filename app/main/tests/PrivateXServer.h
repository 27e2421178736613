#pragma once
// An X server of a test's own (Xvfb), for what a test must see drawn on a
// display rather than offscreen, or must take away under the program.
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <poll.h>
#include <sstream>
#include <string>
#include <unistd.h>

#include "ProcessStart.h"

namespace ls::test {

// The X server of the tests, from PATH; "" when it is not installed.
inline std::string FindXvfb() {
    const char* path = std::getenv("PATH");
    std::stringstream dirs(path ? path : "");
    for (std::string dir; std::getline(dirs, dir, ':');) {
        const std::string file = (dir.empty() ? "." : dir) + "/Xvfb";
        if (::access(file.c_str(), X_OK) == 0) return file;
    }
    return {};
}

// A private X server: Xvfb on a display it finds free, whose number it
// writes into a pipe once it takes connections (-displayfd). It listens on
// the abstract socket alone, which goes with the process, so that it leaves
// nothing in /tmp however it ends (a socket file in /tmp/.X11-unix stays
// behind a server ended by SIGKILL); the X clients find it there first.
class PrivateXServer {
public:
    ~PrivateXServer() { End(SIGKILL); }

    bool Start(const std::string& xvfb) {
        int fds[2];
        if (::pipe(fds) != 0) return false;
        ::fcntl(fds[0], F_SETFD, FD_CLOEXEC); // the write end is the server's
        const std::string fd = std::to_string(fds[1]);
        const char* const argv[] = {xvfb.c_str(), "-displayfd", fd.c_str(), "-nolisten",  "tcp",  "-nolisten",
                                    "unix",       "-screen",    "0",        "800x600x24", nullptr};
        const bool started = process_.Start(argv);
        ::close(fds[1]);
        std::string number;
        pollfd p{fds[0], POLLIN, 0};
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (started && std::chrono::steady_clock::now() < deadline && number.find('\n') == std::string::npos) {
            if (::poll(&p, 1, 100) <= 0) continue;
            char c[16];
            const ssize_t n = ::read(fds[0], c, sizeof c);
            if (n <= 0) break; // the server ended
            number.append(c, size_t(n));
        }
        ::close(fds[0]);
        if (number.empty() || number.find('\n') == std::string::npos) return false;
        display_ = ":" + number.substr(0, number.find('\n'));
        return true;
    }
    const std::string& Display() const { return display_; }
    // Ends the server with the signal and waits until it has ended.
    void End(int signal) {
        if (!process_.Pid() || process_.Wait(0)) return;
        ::kill(pid_t(process_.Pid()), signal);
        process_.Wait(30000);
    }

private:
    ls::platform::ChildProcess process_;
    std::string display_;
};

} // namespace ls::test
