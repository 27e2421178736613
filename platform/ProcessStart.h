#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

namespace ls::platform {

// A process as seen at one moment: its id and its start time (clock ticks
// after boot), so that an id the system has handed to a new process is not
// taken for the old one.
struct ProcessIdentity {
    uint32_t pid = 0;
    uint64_t startTicks = 0; // 0: not known
};

ProcessIdentity CurrentProcess();
// False when the process has ended (also when it is a zombie waiting to be
// reaped, or when its id now names a younger process).
bool ProcessAlive(const ProcessIdentity& process);
// The cheap test: a process with that id exists (zombies included).
bool ProcessExists(uint32_t pid);

// Splits a command line into arguments: blanks and tabs separate them, double
// quotes group blanks into one argument and are removed. At most `maxArgs`
// arguments; the texts live in `storage` (of `capacity` bytes). Returns the
// number of arguments, or -1 when they do not fit.
int SplitCommandLine(const char* commandLine, char* storage, size_t capacity, char** argv, int maxArgs);

// Starts `argv[0]` with the arguments `argv` (null-terminated) as a new
// process in a session of its own, with its input from /dev/null. Each
// element is one argument as it stands: no shell, no splitting, no quoting.
// The program is looked up in PATH when its name has no '/'. With `wait` the
// call returns when the process has ended and gives its exit status in
// `exitStatus` (may be null); without, the process is not left as a zombie
// of the caller. False when the program could not be started.
bool StartProcess(const char* const* argv, bool wait, int* exitStatus = nullptr);

// Starts the command line as a new process in a session of its own, with its
// input from /dev/null, and does not wait for it (it is not left as a zombie
// of the caller). The program is looked up in PATH when its name has no '/'.
// No shell is involved. False when the program could not be started.
bool StartDetachedProcess(const char* commandLine);

// A child process that the caller waits for with a time-out, as the
// installer waits for the programs it runs.
//
//   ChildProcess p;
//   if (p.Start(argv, "/tmp") && !p.Wait(5000)) ...   // still running after 5 s
//   uint32_t code = p.ExitCode();                       // kStillActive while it runs
//
// The program gets the caller's environment, its input from /dev/null, and
// a session of its own; no shell is involved. A process still running when
// its object goes is left to run and is reaped when it ends.
class ChildProcess {
public:
    static constexpr uint32_t kInfinite = 0xFFFFFFFFu;
    static constexpr uint32_t kStillActive = 259;

    ChildProcess() = default;
    ~ChildProcess();
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    // Starts `argv[0]` (looked up in PATH when it has no '/') with the
    // arguments `argv` (null-terminated), each one argument as it stands, in
    // `workingDirectory` when that is not null. False when the program could
    // not be started (a missing program, or a folder that does not exist).
    bool Start(const char* const* argv, const char* workingDirectory = nullptr);
    // Waits until the process has ended or `timeoutMs` have passed
    // (kInfinite: as long as it runs); true when it has ended.
    bool Wait(uint32_t timeoutMs);
    // The exit status once it has ended (128 + the signal's number when a
    // signal ended it); kStillActive while it runs or when none was started.
    uint32_t ExitCode();
    uint32_t Pid() const { return uint32_t(pid_); }

private:
    bool Reap(bool block);
    int pid_ = 0;
    bool ended_ = false;
    uint32_t exitCode_ = kStillActive;
};

// Expands %NAME% references with the process's environment (names compare
// without regard to case, as Windows compares them); a name that is not set,
// and a lone '%', stay as they are.
std::string ExpandEnvironmentStrings(const std::string& text);

} // namespace ls::platform
