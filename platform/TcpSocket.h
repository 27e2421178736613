#pragma once
#include <cstddef>
#include <cstdint>

// TCP over IPv4: a client connection made within a time-out and left in
// blocking mode, a listener for test peers, exact reads and complete sends
// with a deadline. A thread blocked in a read is woken by Shutdown from
// another thread; the descriptor itself is closed only once no thread uses it.
namespace ls::platform {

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
    int Descriptor() const { return fd_; }
    // Gives up the descriptor without closing it.
    int Release();

    // Connects to `host` (dotted IPv4 text) and `port`. The connect itself
    // runs non-blocking and counts as made only when the connection is up
    // within `timeoutMs`; the socket is in blocking mode again before this
    // returns. False (and no socket) on a bad address, a refusal or the
    // time-out; errno then says which (EINVAL, the system's reason,
    // ETIMEDOUT).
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
};

} // namespace ls::platform
