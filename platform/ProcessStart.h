#pragma once
#include <cstddef>
#include <cstdint>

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

} // namespace ls::platform
