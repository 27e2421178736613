#pragma once
#include <functional>
#include <string>
#include <thread>

#include "PathChanges.h"

// Named locks between the processes of one user, in place of named mutexes:
// a lock file per name in an owner-only folder, held with an exclusive
// flock for as long as the holder keeps it (the system drops it when the
// holder ends, however it ends). Beside them a local socket through which a
// second copy of a program asks the running one to bring its window to the
// front.
namespace ls::platform {

// The user's private folder of the shared-memory link (IpcNames: for
// example $XDG_RUNTIME_DIR/linescope), made 0700 when missing. Empty when it
// cannot be made, or is not a folder of the user's own that only the user
// can enter.
std::string LockFolder();

// The file name a lock or socket of that name gets: letters, digits, '.',
// '-' and '_' as they stand, every other byte as %XX ("a b" -> "a%20b").
std::string LockFileName(const std::string& name);

class NamedLock {
public:
    NamedLock() = default;
    ~NamedLock() { Release(); }
    NamedLock(const NamedLock&) = delete;
    NamedLock& operator=(const NamedLock&) = delete;

    // Takes the lock `name` in `folder` without waiting: its file is made
    // (0600) when missing and locked. False when another holder (another
    // process, or another NamedLock of this one) has it, or the file cannot
    // be made. A lock held already is released first.
    bool Acquire(const std::string& folder, const std::string& name);
    void Release();
    bool Held() const { return fd_ >= 0; }
    const std::string& Name() const { return name_; }

private:
    int fd_ = -1;
    std::string name_;
};

// Whether somebody holds the lock: 0 no, 1 yes (also when its file cannot
// be made or opened), 2 when the test itself fails.
int NamedLockHeld(const std::string& folder, const std::string& name);

// Listens on the socket `name` in `folder` for requests to come to the
// front, and calls `onRequest` on its own thread for each. Only the holder
// of the lock of the same name should listen: a socket file left by a copy
// that ended is replaced. The socket's file (owner-only, 0600) is made and
// removed in the folder held open while it listens (bypath::Folder).
class FrontRequestListener {
public:
    FrontRequestListener() = default;
    ~FrontRequestListener() { Stop(); }
    FrontRequestListener(const FrontRequestListener&) = delete;
    FrontRequestListener& operator=(const FrontRequestListener&) = delete;

    bool Listen(const std::string& folder, const std::string& name, std::function<void()> onRequest);
    // Ends the thread and removes the socket file.
    void Stop();
    bool Listening() const { return thread_.joinable(); }

private:
    void Run();

    bypath::Folder folder_; // held while listening
    std::string socketName_;
    int listenFd_ = -1;
    int stopFd_ = -1; // an eventfd that ends the thread
    std::function<void()> onRequest_;
    std::thread thread_;
};

// Asks the copy listening on `name` in `folder` to come to the front; true
// when it confirmed within `timeoutMs`.
bool RequestFront(const std::string& folder, const std::string& name, unsigned timeoutMs);

} // namespace ls::platform
