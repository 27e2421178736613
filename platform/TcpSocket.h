#pragma once
#include <atomic>
#include <cstddef>
#include <cstdint>

// TCP over IPv4: a client connection made within a time-out and left in
// blocking mode, a listener for test peers, exact reads and complete sends
// with a deadline. A thread blocked in a read is woken by Shutdown from
// another thread; the descriptor itself is closed only once no thread uses it.
// A connect or a send that waits is ended from another thread by the
// socket's SocketCancel. A signal neither ends a timed wait early nor makes
// it longer: each ends at its deadline.
namespace ls::platform {

// Ends the waits of the sockets given it, from any thread: once raised, their
// Connect and SendAll return at once, failed (errno ECANCELED). It stays
// raised.
class SocketCancel {
public:
    SocketCancel();
    ~SocketCancel();
    SocketCancel(const SocketCancel&) = delete;
    SocketCancel& operator=(const SocketCancel&) = delete;

    void Raise();
    bool Raised() const { return raised_.load(); }
    // Readable once raised (an eventfd; -1 when none could be had, and then
    // only the waits that begin after the raise end at once).
    int Descriptor() const { return fd_; }

private:
    int fd_ = -1;
    std::atomic<bool> raised_{false};
};

class TcpSocket {
public:
    TcpSocket() = default;
    explicit TcpSocket(int fd) : fd_(fd) {}
    ~TcpSocket() { Close(); }
    TcpSocket(TcpSocket&& other) noexcept : fd_(other.Release()) {}
    TcpSocket& operator=(TcpSocket&& other) noexcept;
    TcpSocket(const TcpSocket&) = delete;
    TcpSocket& operator=(const TcpSocket&) = delete;

    bool IsOpen() const { return fd_ >= 0; }
    // The cancel whose raise ends this socket's Connect and SendAll (null:
    // none); it must outlive their calls.
    void SetCancel(const SocketCancel* cancel) { cancel_ = cancel; }
    int Descriptor() const { return fd_; }
    // Gives up the descriptor without closing it.
    int Release();

    // Connects to `host` (dotted IPv4 text) and `port`. The connect itself
    // runs non-blocking and counts as made only when the connection is up
    // within `timeoutMs`; the socket is in blocking mode again before this
    // returns. False (and no socket) on a bad address, a refusal or the
    // time-out; errno then says which (EINVAL, the system's reason,
    // ETIMEDOUT, ECANCELED).
    bool Connect(const char* host, uint16_t port, unsigned timeoutMs);

    // Listens on `host` (dotted IPv4) and `port`; port 0 lets the system pick
    // one, which LocalPort tells.
    bool Listen(const char* host, uint16_t port, int backlog = 4);
    uint16_t LocalPort() const;
    // Waits up to `timeoutMs` for a connection (a negative value waits
    // without time-out); an unopened socket on time-out or failure.
    TcpSocket Accept(int timeoutMs);

    // Reads exactly `n` bytes. False when the peer closed, the connection
    // failed or Shutdown was called before all of them arrived.
    bool ReceiveExact(void* buffer, size_t n);

    enum class SendResult { kSent, kTimedOut, kFailed };
    // Sends all `n` bytes, completing partial sends, within `timeoutMs`.
    // `sent` (may be null) receives the bytes the system accepted, so that a
    // caller can tell a send that broke off inside a message.
    SendResult SendAll(const void* data, size_t n, unsigned timeoutMs, size_t* sent = nullptr);

    // Ends both directions: a read or send blocked in another thread returns.
    void Shutdown();
    void Close();

private:
    int fd_ = -1;
    const SocketCancel* cancel_ = nullptr;
};

} // namespace ls::platform
