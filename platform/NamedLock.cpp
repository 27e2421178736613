// Lock files in an owner-only folder, and the local socket of the requests
// to come to the front.
#include "NamedLock.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include "Deadline.h"
#include "PathChanges.h"
#include "SharedMemory.h"

namespace ls::platform {

namespace {

bool SocketAddress(const std::string& path, sockaddr_un& a) {
    std::memset(&a, 0, sizeof a);
    a.sun_family = AF_UNIX;
    if (path.size() >= sizeof a.sun_path) return false;
    std::memcpy(a.sun_path, path.c_str(), path.size() + 1);
    return true;
}

// Waits for the descriptor to be ready for `events`; false once the
// deadline has passed.
bool WaitFor(int fd, short events, const Deadline& deadline) {
    pollfd p{fd, events, 0};
    return PollUntil(&p, 1, deadline) > 0;
}

// Connects within the deadline. A listener whose queue is full keeps a
// connect waiting: it waits the time left at most, and a signal that breaks
// it off lets it go on for the time then left.
bool ConnectUntil(int fd, const sockaddr_un& a, const Deadline& deadline) {
    for (;;) {
        const timespec left = deadline.Left();
        // A limit of 0 would be none.
        timeval limit{left.tv_sec, left.tv_nsec / 1000};
        if (limit.tv_sec == 0 && limit.tv_usec == 0) limit.tv_usec = 1;
        if (::setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &limit, sizeof limit) != 0) return false;
        if (::connect(fd, reinterpret_cast<const sockaddr*>(&a), sizeof a) == 0) return true;
        if (errno != EINTR || deadline.Passed()) return false;
    }
}

constexpr char kRequest = 'F';
constexpr char kAnswer = 'K';

} // namespace

std::string LockFolder() {
    // The private folder the shared-memory link uses.
    const IpcNames names;
    const int fd = names.OpenDirectory();
    if (fd < 0) return std::string();
    ::close(fd);
    return names.Directory();
}

std::string LockFileName(const std::string& name) {
    std::string out;
    for (unsigned char c : name) {
        if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '.' || c == '-' ||
            c == '_') {
            out += char(c);
        } else {
            char esc[4];
            std::snprintf(esc, sizeof esc, "%%%02X", c);
            out += esc;
        }
    }
    // A name of dots alone would be a folder.
    if (out.find_first_not_of('.') == std::string::npos) out = "%2E" + out;
    return out;
}

bool NamedLock::Acquire(const std::string& folder, const std::string& name) {
    Release();
    if (folder.empty()) return false;
    const std::string path = folder + "/" + LockFileName(name) + ".lock";
    const int fd = bypath::Open(path, O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0) return false;
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        ::close(fd);
        return false;
    }
    fd_ = fd;
    name_ = name;
    return true;
}

void NamedLock::Release() {
    if (fd_ < 0) return;
    // The file stays: removing it would let a second holder lock a new file
    // while a third still waits on the old one.
    ::close(fd_);
    fd_ = -1;
    name_.clear();
}

int NamedLockHeld(const std::string& folder, const std::string& name) {
    if (folder.empty()) return 1;
    const std::string path = folder + "/" + LockFileName(name) + ".lock";
    const int fd = bypath::Open(path, O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0) return 1;
    int held = 0;
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) held = errno == EWOULDBLOCK ? 1 : 2;
    ::close(fd); // drops our lock, when we got it
    return held;
}

bool FrontRequestListener::Listen(const std::string& folder, const std::string& name, std::function<void()> onRequest) {
    Stop();
    if (folder.empty()) return false;
    // Bound, and removed at the stop, in the folder held open: requests
    // reach it by its path (RequestFront), which must fit an address.
    const std::string path = folder + "/" + LockFileName(name) + ".sock";
    sockaddr_un a;
    if (!SocketAddress(path, a) || !folder_.OpenHolding(path, socketName_)) return false;
    listenFd_ = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    stopFd_ = ::eventfd(0, EFD_CLOEXEC);
    if (listenFd_ < 0 || stopFd_ < 0) {
        Stop();
        return false;
    }
    folder_.Unlink(socketName_);
    if (!folder_.BindLocalSocket(listenFd_, socketName_, 0600) || ::listen(listenFd_, 4) != 0) {
        Stop();
        return false;
    }
    onRequest_ = std::move(onRequest);
    thread_ = std::thread([this] { Run(); });
    return true;
}

void FrontRequestListener::Run() {
    for (;;) {
        pollfd p[2] = {{listenFd_, POLLIN, 0}, {stopFd_, POLLIN, 0}};
        if (PollUntil(p, 2, Deadline::Never()) < 0) return;
        if (p[1].revents) return;
        if (!(p[0].revents & POLLIN)) continue;
        const int c = ::accept4(listenFd_, nullptr, nullptr, SOCK_CLOEXEC);
        if (c < 0) continue;
        char request = 0;
        // A peer that connects and says nothing is dropped after a second.
        if (WaitFor(c, POLLIN, Deadline(1000)) && ::recv(c, &request, 1, 0) == 1 && request == kRequest) {
            if (onRequest_) onRequest_();
            (void)::send(c, &kAnswer, 1, MSG_NOSIGNAL);
        }
        ::close(c);
    }
}

void FrontRequestListener::Stop() {
    if (thread_.joinable()) {
        const uint64_t one = 1;
        (void)::write(stopFd_, &one, sizeof one);
        thread_.join();
    }
    if (listenFd_ >= 0) {
        ::close(listenFd_);
        listenFd_ = -1;
        folder_.Unlink(socketName_);
    }
    if (stopFd_ >= 0) ::close(stopFd_);
    stopFd_ = -1;
    folder_.Close();
}

bool RequestFront(const std::string& folder, const std::string& name, unsigned timeoutMs) {
    if (folder.empty()) return false;
    sockaddr_un a;
    if (!SocketAddress(folder + "/" + LockFileName(name) + ".sock", a)) return false;
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return false;
    const Deadline deadline(timeoutMs);
    bool answered = false;
    if (ConnectUntil(fd, a, deadline) && ::send(fd, &kRequest, 1, MSG_NOSIGNAL) == 1 && WaitFor(fd, POLLIN, deadline)) {
        char answer = 0;
        answered = ::recv(fd, &answer, 1, 0) == 1 && answer == kAnswer;
    }
    ::close(fd);
    return answered;
}

} // namespace ls::platform
