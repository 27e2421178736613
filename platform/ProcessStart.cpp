/*
 * Runs programs by fork and exec, follows them to their end, tells whether a known process still
 * lives, and expands environment references in text. Both ways of starting a program resolve its
 * path in the parent and then go through ForkExec, which learns from a pipe whether the exec
 * worked. StartProcess reaps the forked child before it returns, while ChildProcess keeps the id
 * and lets Reap record the end once for Wait and ExitCode. A process is recognised by its id
 * together with its start time from /proc, since ids are reused.
 */
#include "ProcessStart.h"

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <strings.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace ls::platform {

namespace {

// Reads state and start time from /proc/<pid>/stat. False when unreadable.
bool ReadProcStat(uint32_t pid, char* state, uint64_t* startTicks) {
    char path[64];
    std::snprintf(path, sizeof path, "/proc/%u/stat", unsigned(pid));
    int fd = ::open(path, O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    char buf[1024];
    // One byte is kept back for the terminator that strrchr and strchr need.
    ssize_t n = ::read(fd, buf, sizeof buf - 1);
    ::close(fd);
    if (n <= 0) return false;
    buf[n] = 0;
    // The command name may hold blanks and parentheses: fields follow the last ')'.
    char* p = std::strrchr(buf, ')');
    if (!p || p[1] != ' ') return false;
    p += 2;
    *state = *p;
    // The start time is field 22; the state is field 3.
    for (int field = 3; field < 22; ++field) {
        // Each round moves to the start of the next field, 19 rounds from field 3 to field 22.
        p = std::strchr(p, ' ');
        if (!p) return false;
        ++p;
    }
    *startTicks = std::strtoull(p, nullptr, 10);
    return true;
}

bool IsExecutable(const char* path) {
    struct stat st;
    // The regular-file test is needed because X_OK also succeeds for a folder that may be
    // searched.
    return ::stat(path, &st) == 0 && S_ISREG(st.st_mode) && ::access(path, X_OK) == 0;
}

// Finds the program the way a shell would, without a shell.
bool ResolveProgram(const char* name, char* out, size_t capacity) {
    if (std::strchr(name, '/')) {
        int n = std::snprintf(out, capacity, "%s", name);
        // snprintf returns the length it needed, so a value of `capacity` or more means the path
        // was cut short, and it is refused.
        return n > 0 && size_t(n) < capacity && IsExecutable(out);
    }
    const char* path = std::getenv("PATH");
    if (!path || !*path) path = "/usr/local/bin:/usr/bin:/bin";
    while (*path) {
        const char* end = std::strchr(path, ':');
        size_t len = end ? size_t(end - path) : std::strlen(path);
        // An empty entry, as in "/bin::/usr/bin", is skipped and does not stand for the current
        // folder.
        if (len > 0) {
            int n = std::snprintf(out, capacity, "%.*s/%s", int(len), path, name);
            if (n > 0 && size_t(n) < capacity && IsExecutable(out)) return true;
        }
        path += len;
        if (*path == ':') ++path;
    }
    return false;
}

} // namespace

ProcessIdentity CurrentProcess() {
    ProcessIdentity self;
    self.pid = uint32_t(::getpid());
    char state;
    uint64_t start;
    // When the read fails, startTicks stays 0 and ProcessAlive compares by id alone.
    if (ReadProcStat(self.pid, &state, &start)) self.startTicks = start;
    return self;
}

bool ProcessExists(uint32_t pid) {
    // kill takes 0 as the caller's own process group, so the test below would succeed.
    if (pid == 0) return false;
    // Signal 0 delivers nothing and only checks; EPERM means the process is there but may not be
    // signalled.
    return ::kill(pid_t(pid), 0) == 0 || errno == EPERM;
}

bool ProcessAlive(const ProcessIdentity& process) {
    if (!ProcessExists(process.pid)) return false;
    char state;
    uint64_t start;
    if (!ReadProcStat(process.pid, &state, &start)) return true; // exists; nothing more to tell
    if (state == 'Z' || state == 'X') return false;
    return process.startTicks == 0 || start == process.startTicks;
}

// Copies the arguments one after another into `storage`, each ended by a NUL, and points argv at
// them. The text `a "b c"d` gives "a" and "b cd", as a quote only switches the mode and does not
// end an argument. An unclosed quote runs to the end of the text, and `""` gives an empty
// argument.
int SplitCommandLine(const char* commandLine, char* storage, size_t capacity, char** argv, int maxArgs) {
    if (!commandLine || !storage || capacity == 0) return -1;
    size_t used = 0;
    int argc = 0;
    const char* p = commandLine;
    for (;;) {
        while (*p == ' ' || *p == '\t') ++p;
        if (!*p) break;
        if (argc >= maxArgs) return -1;
        argv[argc++] = storage + used;
        bool quoted = false;
        while (*p && (quoted || (*p != ' ' && *p != '\t'))) {
            if (*p == '"') {
                quoted = !quoted;
            } else {
                if (used + 1 >= capacity) return -1;
                storage[used++] = *p;
            }
            ++p;
        }
        // An argument made of quotes alone gets here without the capacity check above.
        if (used >= capacity) return -1;
        storage[used++] = 0;
    }
    // With exactly maxArgs arguments there is no room for the null pointer, and the caller has to
    // add it.
    if (argc < maxArgs) argv[argc] = nullptr;
    return argc;
}

namespace {

// Forks and runs the program in a session of its own with its input from
// /dev/null, in `folder` when that is given. With `detach` a grandchild runs
// it and the child only exists to leave it without a parent that would have
// to reap it. A pipe that closes on exec tells whether the exec succeeded.
// `child` is the process forked (-1 when the fork failed); false when the
// program did not start.
bool ForkExec(const char* program, const char* const* argv, const char* folder, bool detach, pid_t& child) {
    child = -1;
    int pipeFds[2];
    // Close-on-exec makes a successful exec close the write end, which the parent reads as end of
    // file.
    if (::pipe2(pipeFds, O_CLOEXEC) != 0) return false;
    child = ::fork();
    if (child < 0) {
        ::close(pipeFds[0]);
        ::close(pipeFds[1]);
        return false;
    }
    if (child == 0) {
        ::close(pipeFds[0]);
        if (detach) {
            pid_t grandchild = ::fork();
            // When the second fork fails, nothing is written to the pipe, so only the exit status
            // 1 tells the caller.
            if (grandchild != 0) ::_exit(grandchild < 0 ? 1 : 0);
        }
        ::setsid();
        int null = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
        if (null >= 0) ::dup2(null, 0);
        // execv returns only on failure, so a failed chdir and a failed exec both go on to report
        // errno through the pipe.
        if (!folder || ::chdir(folder) == 0) ::execv(program, const_cast<char* const*>(argv));
        int err = errno;
        ssize_t ignored = ::write(pipeFds[1], &err, sizeof err);
        (void)ignored;
        ::_exit(127);
    }
    ::close(pipeFds[1]);
    int err = 0;
    ssize_t n;
    do {
        // Blocks until the exec or the exit of the child. The parent's own write end must be
        // closed by now, or the end of file would never come.
        n = ::read(pipeFds[0], &err, sizeof err);
    } while (n < 0 && errno == EINTR);
    ::close(pipeFds[0]);
    return n == 0;
}

void WaitFor(pid_t child, int& status) {
    while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {}
}

} // namespace

bool StartProcess(const char* const* argv, bool wait, int* exitStatus) {
    if (!argv || !argv[0] || !argv[0][0]) return false;
    char program[4096];
    if (!ResolveProgram(argv[0], program, sizeof program)) return false;
    pid_t child;
    const bool started = ForkExec(program, argv, nullptr, !wait, child);
    if (child < 0) return false;
    int status = 0;
    // Reaps in either case: the program itself with `wait`, else the child that exits right after
    // forking the grandchild. After a failed exec it collects what is left of the child.
    WaitFor(child, status);
    if (!started) return false;
    if (wait) {
        if (exitStatus) *exitStatus = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        return true;
    }
    // The pipe also reads as success when the grandchild could not be forked; the status tells the
    // two apart.
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

bool StartDetachedProcess(const char* commandLine) {
    constexpr int kMaxArgs = 64;
    char storage[2048];
    char* argv[kMaxArgs + 1];
    int argc = SplitCommandLine(commandLine, storage, sizeof storage, argv, kMaxArgs);
    // 0 is a blank command line, -1 one that does not fit.
    if (argc <= 0) return false;
    argv[argc] = nullptr;
    return StartProcess(argv, false);
}

ChildProcess::~ChildProcess() {
    // Once reaped, the id may belong to another process and must not be waited for again.
    if (pid_ > 0 && !ended_) {
        // Left to run; a thread of its own reaps it when it ends.
        const int pid = pid_;
        // clang-format off
        std::thread([pid] {
            int status;
            while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
            }
        }).detach();
        // clang-format on
    }
}

bool ChildProcess::Start(const char* const* argv, const char* workingDirectory) {
    // An object starts one process in its life: pid_ stays set after the end. A failed start
    // leaves it unset, so another attempt is possible.
    if (pid_ > 0 || !argv || !argv[0] || !argv[0][0]) return false;
    char program[4096];
    if (!ResolveProgram(argv[0], program, sizeof program)) return false;
    if (workingDirectory) {
        struct stat st;
        if (::stat(workingDirectory, &st) != 0 || !S_ISDIR(st.st_mode)) return false;
    }
    pid_t child;
    if (!ForkExec(program, argv, workingDirectory, false, child)) {
        int status;
        if (child > 0) WaitFor(child, status); // the exec failed: the child has ended
        return false;
    }
    pid_ = child;
    ended_ = false;
    exitCode_ = kStillActive;
    return true;
}

// Every wait for a started child goes through here while the object lives. ended_ is set with the
// first successful waitpid, which frees the id, and later calls return without asking the system.
bool ChildProcess::Reap(bool block) {
    if (ended_) return true;
    if (pid_ <= 0) return false;
    int status = 0;
    pid_t r;
    do {
        r = ::waitpid(pid_, &status, block ? 0 : WNOHANG);
    } while (r < 0 && errno == EINTR);
    // 0 means still running under WNOHANG, and -1 an error; neither records an end.
    if (r != pid_) return false;
    ended_ = true;
    // exit(3) gives 3, and SIGKILL, signal 9, gives 137.
    exitCode_ = WIFEXITED(status)     ? uint32_t(WEXITSTATUS(status))
                : WIFSIGNALED(status) ? 128u + uint32_t(WTERMSIG(status))
                                      : 1u;
    return true;
}

bool ChildProcess::Wait(uint32_t timeoutMs) {
    if (pid_ <= 0) return false;
    if (timeoutMs == kInfinite) return Reap(true);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    // Doubles from 0.2 ms until it has passed 10 ms, ending at 12.8 ms: a short program is noticed
    // quickly, a long one is polled seldom.
    auto pause = std::chrono::microseconds(200);
    for (;;) {
        // Asked before the deadline is looked at, so a time-out of 0 still checks once.
        if (Reap(false)) return true;
        const auto now = std::chrono::steady_clock::now();
        if (now >= deadline) return false;
        std::this_thread::sleep_for(std::min<std::chrono::steady_clock::duration>(pause, deadline - now));
        if (pause < std::chrono::milliseconds(10)) pause *= 2;
    }
}

uint32_t ChildProcess::ExitCode() {
    Reap(false);
    return ended_ ? exitCode_ : kStillActive;
}

std::string ExpandEnvironmentStrings(const std::string& text) {
    std::string out;
    size_t i = 0;
    while (i < text.size()) {
        const size_t open = text.find('%', i);
        if (open == std::string::npos) {
            out += text.substr(i);
            break;
        }
        out += text.substr(i, open - i);
        const size_t close = text.find('%', open + 1);
        if (close == std::string::npos) {
            out += text.substr(open);
            break;
        }
        const std::string name = text.substr(open + 1, close - open - 1);
        // The exact spelling wins; the scan below ignores case and takes the first match. An empty
        // name, from "%%", is never looked up.
        const char* value = name.empty() ? nullptr : std::getenv(name.c_str());
        for (char** e = ::environ; !value && !name.empty() && e && *e; ++e) {
            // The '=' must follow at once, so that PATH does not match PATHEXT.
            if (::strncasecmp(*e, name.c_str(), name.size()) == 0 && (*e)[name.size()] == '=')
                value = *e + name.size() + 1;
        }
        if (value) {
            // The value goes in as it is; references inside it are not expanded.
            out += value;
            i = close + 1;
        } else {
            // Not a reference: the '%' stays and the search goes on from the second one.
            out += '%';
            // In "50% of %HOME%" the name " of " is not set: "% of " is copied and the search
            // resumes at the second '%', which then opens %HOME%.
            i = open + 1;
            out += text.substr(i, close - i);
            i = close;
        }
    }
    return out;
}

} // namespace ls::platform
