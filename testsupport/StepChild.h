#pragma once
#include <cerrno>
#include <fcntl.h>
#include <functional>
#include <memory>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

#include "File.h"

// A process of its own caught at a step of a change: it runs `first`, and
// then dies there, as a kill would end it (nothing of its own clean-up
// runs), or stays there, alive, until Finish lets it run `rest`. What the
// two share lives in variables both capture by reference (the process has
// its own copy of them). The process is waited for however the test ends.
//
//   std::unique_ptr<FileBeside> next;
//   StepChild writer([&] { next = ...; return next->Create(); }, [&] { return next->Commit(0600); }, false);
class StepChild {
public:
    StepChild(const std::function<bool()>& first, const std::function<bool()>& rest, bool dies) {
        int ready[2], go[2];
        if (::pipe2(ready, O_CLOEXEC) != 0) return;
        if (::pipe2(go, O_CLOEXEC) != 0) {
            ::close(ready[0]);
            ::close(ready[1]);
            return;
        }
        pid_ = ::fork();
        if (pid_ == 0) {
            ::close(ready[0]);
            ::close(go[1]);
            if (!first()) ::_exit(2);
            if (dies) ::_exit(0);
            char c = 0;
            if (::write(ready[1], &c, 1) != 1 || ::read(go[0], &c, 1) < 0) ::_exit(2);
            ::_exit(rest() ? 0 : 1);
        }
        ::close(ready[1]);
        ::close(go[0]);
        go_ = go[1];
        char c;
        if (pid_ > 0) {
            waits_ = !dies && ::read(ready[0], &c, 1) == 1;
            ready_ = dies ? Finish() == 0 : waits_;
        }
        ::close(ready[0]);
    }
    ~StepChild() { Finish(); }
    StepChild(const StepChild&) = delete;
    StepChild& operator=(const StepChild&) = delete;

    // True when the process reached its step (and, when it dies, died there).
    bool Ready() const { return ready_; }
    // Lets a live process run `rest` and waits for it: its exit code (0 when
    // `rest` succeeded), -1 when there is no process.
    int Finish() {
        if (go_ >= 0) {
            // A byte, not only the end: a process forked later holds this end
            // as well. Only to a process that waits for it: one that died, or
            // ended before its step, reads nothing, and the write would end
            // this one by SIGPIPE.
            const char c = 1;
            if (waits_ && ::write(go_, &c, 1) != 1) {}
            ::close(go_);
        }
        go_ = -1;
        if (pid_ <= 0) return -1;
        int status = 0;
        while (::waitpid(pid_, &status, 0) < 0 && errno == EINTR) {}
        pid_ = -1;
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

private:
    pid_t pid_ = -1;
    int go_ = -1;
    bool waits_ = false; // at its step, reading go_
    bool ready_ = false;
};

// A writer of `content` as the entry `name` of a folder of this machine, in
// a process of its own, caught with its file beside the entry (FileBeside)
// made (`step` 0), half written (1) or written (2), before the rename that
// ends its change.
inline std::unique_ptr<StepChild> BesideWriter(const std::string& folder, const std::string& name,
                                               const std::string& content, int step, bool dies) {
    const size_t part = content.size() * size_t(step) / 2;
    int dir = -1;
    std::unique_ptr<ls::platform::FileBeside> next;
    return std::make_unique<StepChild>(
        [&] {
            dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
            next = std::make_unique<ls::platform::FileBeside>(dir, name);
            return dir >= 0 && next->Create() && ls::platform::WriteAll(next->Descriptor(), content.data(), part);
        },
        [&] {
            return ls::platform::WriteAll(next->Descriptor(), content.data() + part, content.size() - part) &&
                   next->Commit(0600);
        },
        dies);
}
