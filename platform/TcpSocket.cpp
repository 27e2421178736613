// TCP over IPv4 on the POSIX socket calls.
#include "TcpSocket.h"

#include <arpa/inet.h>
#include <cerrno>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

#include "Deadline.h"

namespace ls::platform {

namespace {

bool Address(const char* host, uint16_t port, sockaddr_in& out) {
    out = sockaddr_in{};
    out.sin_family = AF_INET;
    out.sin_port = htons(port);
    return host && ::inet_pton(AF_INET, host, &out.sin_addr) == 1;
}

bool SetBlocking(int fd, bool blocking) {
    // The present flags are read first so that just O_NONBLOCK changes.
    int flags = ::fcntl(fd, F_GETFL);
    if (flags < 0) return false;
    flags = blocking ? flags & ~O_NONBLOCK : flags | O_NONBLOCK;
    return ::fcntl(fd, F_SETFL, flags) == 0;
}

// Waits for `events` on the descriptor until the deadline; >0 ready, 0
// time-out, <0 failure (errno ECANCELED when `cancel` was raised before or
// during the wait).
int PollFor(int fd, short events, const Deadline& deadline, const SocketCancel* cancel = nullptr) {
    // poll skips an entry whose descriptor is -1, so a cancel object without an eventfd does no
    // harm; its flag is still checked before and after the wait.
    pollfd p[2] = {{fd, events, 0}, {cancel ? cancel->Descriptor() : -1, POLLIN, 0}};
    if (cancel && cancel->Raised()) {
        errno = ECANCELED;
        return -1;
    }
    const int r = PollUntil(p, cancel ? 2 : 1, deadline);
    // Looked at before the result, so a raised cancel wins even when the socket is ready or the
    // time is up.
    if (cancel && cancel->Raised()) {
        errno = ECANCELED;
        return -1;
    }
    // An error flag alone is a failure. When the awaited event is set as well, as after a refused
    // connect, the descriptor counts as ready and the caller's next call learns the reason.
    if (r > 0 && (p[0].revents & (POLLERR | POLLNVAL)) && !(p[0].revents & events)) return -1;
    return r;
}

} // namespace

SocketCancel::SocketCancel() : fd_(::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK)) {}

SocketCancel::~SocketCancel() {
    if (fd_ >= 0) ::close(fd_);
}

void SocketCancel::Raise() {
    // Set before the write, so a waiter woken through the descriptor finds the flag raised.
    raised_ = true;
    // Never read: the descriptor stays readable.
    if (fd_ >= 0) {
        const uint64_t one = 1;
        const ssize_t put = ::write(fd_, &one, sizeof one);
        (void)put; // a counter that cannot take more is readable all the same
    }
}

// Closes the connection held so far and leaves `other` without one. The descriptor is all that
// moves.
TcpSocket& TcpSocket::operator=(TcpSocket&& other) noexcept {
    if (this != &other) {
        Close();
        fd_ = other.Release();
    }
    return *this;
}

int TcpSocket::Release() {
    int fd = fd_;
    fd_ = -1;
    return fd;
}

// Connects without blocking, so that the time limit and the cancel object can end the wait, then
// makes the socket blocking again for ReceiveExact. The reason for a failure is carried in
// `error`, since close may change errno before it is returned.
bool TcpSocket::Connect(const char* host, uint16_t port, unsigned timeoutMs) {
    Close();
    if (cancel_ && cancel_->Raised()) {
        errno = ECANCELED;
        return false;
    }
    sockaddr_in to;
    if (!Address(host, port, to)) {
        errno = EINVAL;
        return false;
    }
    int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (fd < 0) return false;
    bool made = ::connect(fd, reinterpret_cast<const sockaddr*>(&to), sizeof to) == 0;
    int error = made ? 0 : errno;
    // EINPROGRESS is the normal answer of a non-blocking connect; other errors are final at once.
    if (!made && error == EINPROGRESS) {
        const int ready = PollFor(fd, POLLOUT, Deadline(timeoutMs), cancel_);
        if (ready > 0) {
            // Writable also means failed: the outcome is in SO_ERROR.
            socklen_t len = sizeof error;
            if (::getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &len) != 0) error = errno;
            made = error == 0;
        } else {
            error = ready == 0 ? ETIMEDOUT : errno;
        }
    }
    if (made && !SetBlocking(fd, true)) {
        made = false;
        error = errno;
    }
    if (!made) {
        ::close(fd);
        errno = error;
        return false;
    }
    // Requests are small and answered one by one: do not hold them back.
    int one = 1;
    ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
    fd_ = fd;
    return true;
}

// Port 0 lets the system pick a free port, which LocalPort() then tells.
bool TcpSocket::Listen(const char* host, uint16_t port, int backlog) {
    Close();
    sockaddr_in at;
    if (!Address(host, port, at)) return false;
    int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return false;
    // Set before bind, where it counts: a restarted program can take its port again while old
    // connections are still in TIME_WAIT.
    int one = 1;
    ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
    if (::bind(fd, reinterpret_cast<const sockaddr*>(&at), sizeof at) != 0 || ::listen(fd, backlog) != 0) {
        ::close(fd);
        return false;
    }
    fd_ = fd;
    return true;
}

uint16_t TcpSocket::LocalPort() const {
    sockaddr_in at{};
    socklen_t len = sizeof at;
    if (fd_ < 0 || ::getsockname(fd_, reinterpret_cast<sockaddr*>(&at), &len) != 0) return 0;
    return ntohs(at.sin_port);
}

// A closed socket, a time-out and a failure give the same result, a socket without a descriptor.
// The cancel object is not watched here.
TcpSocket TcpSocket::Accept(int timeoutMs) {
    if (fd_ < 0 || PollFor(fd_, POLLIN, Deadline(timeoutMs)) <= 0) return TcpSocket();
    int fd = ::accept4(fd_, nullptr, nullptr, SOCK_CLOEXEC);
    if (fd >= 0) {
        int one = 1;
        ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
    }
    return TcpSocket(fd);
}

// recv may deliver less than asked: for n = 8 it may return 5, then the loop asks for the other 3.
// There is no time limit. False also when the peer closes early, and the buffer may then be partly
// filled.
bool TcpSocket::ReceiveExact(void* buffer, size_t n) {
    auto* at = static_cast<uint8_t*>(buffer);
    while (n > 0) {
        if (fd_ < 0) return false;
        ssize_t got = ::recv(fd_, at, n, 0);
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0 || size_t(got) > n) return false;
        at += got;
        n -= size_t(got);
    }
    return true;
}

// One deadline covers the whole call, not each piece. It is consulted when the system takes no
// more bytes, so data that fits at once is sent even with a time-out of 0.
TcpSocket::SendResult TcpSocket::SendAll(const void* data, size_t n, unsigned timeoutMs, size_t* sent) {
    const Deadline deadline(timeoutMs);
    const auto* at = static_cast<const uint8_t*>(data);
    size_t done = 0;
    SendResult result = SendResult::kSent;
    while (done < n) {
        if (fd_ < 0 || (cancel_ && cancel_->Raised())) {
            result = SendResult::kFailed;
            break;
        }
        // MSG_DONTWAIT keeps this one call from blocking on a blocking socket, which leaves the
        // waiting to PollFor. MSG_NOSIGNAL turns a broken connection into an error instead of
        // SIGPIPE, which would end the program.
        ssize_t put = ::send(fd_, at + done, n - done, MSG_NOSIGNAL | MSG_DONTWAIT);
        if (put > 0) {
            done += size_t(put);
            continue;
        }
        if (put < 0 && errno == EINTR) continue;
        if (put < 0 && errno != EAGAIN && errno != EWOULDBLOCK) {
            result = SendResult::kFailed;
            break;
        }
        // Reached when the send buffer is full. If 65536 of 100000 bytes went out, `done` stays
        // 65536 and the next round offers the remaining 34464.
        const int ready = PollFor(fd_, POLLOUT, deadline, cancel_);
        if (ready == 0) {
            result = SendResult::kTimedOut;
            break;
        }
        if (ready < 0) {
            result = SendResult::kFailed;
            break;
        }
    }
    // Filled in on failure too. It counts bytes the system accepted, which does not mean that the
    // peer has received them.
    if (sent) *sent = done;
    return result;
}

// Ends the connection but keeps the descriptor, so a thread waiting in ReceiveExact returns while
// the number cannot yet be given to another file. Close() is still needed.
void TcpSocket::Shutdown() {
    if (fd_ >= 0) ::shutdown(fd_, SHUT_RDWR);
}

void TcpSocket::Close() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
}

} // namespace ls::platform
