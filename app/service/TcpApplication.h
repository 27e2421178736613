#pragma once
#include <atomic>
#include <cstdint>
#include <mutex>
#include <string>

#include "Application.h"
#include "TcpSocket.h"

// The trace-service client over TCP: messages are cut out of the byte
// stream by their 12-byte header. The socket is blocking once connected,
// before the threads start; sends from the caller's and the receiver's
// threads are serialised, and a send is completed or, when it fails or
// times out, the stream (then out of step) is given up as a lost link.
//
// The login crosses the connection in the clear: the TCP transport is for a
// trusted network.
namespace ls::service {

class TcpApplication : public Application {
public:
    // No host: Connect fails.
    TcpApplication();
    // `host` is a dotted IPv4 address.
    TcpApplication(const char* host, uint16_t port);
    ~TcpApplication() override;

    // ConnectTo with the host and port given at construction.
    int Connect(unsigned timeoutMs) override;
    // Connects within `timeoutMs`, then starts the threads; 1 on success. On
    // failure everything is closed again.
    int ConnectTo(const char* host, uint16_t port, unsigned timeoutMs);
    // After a logout, reads on to its answer (ReadToLogoutAnswer); then ends
    // the connection (which ends the receiver), then the base.
    int Disconnect(unsigned timeoutMs) override;
    // The connection is there and was neither closed by the service, lost
    // nor cancelled.
    bool IsConnected() override;
    bool Receive(uint8_t* buffer, uint32_t& length) override;
    bool Send(const uint8_t* message) override;

    const char* Host() const { return m_hasHost ? m_host.c_str() : nullptr; }
    uint16_t Port() const { return uint16_t(m_port); }
    // Why the last ConnectTo could not connect (the system's error code);
    // 0 when it connected, or failed after the connection was made.
    int ConnectError() const { return m_connectError.load(); }

protected:
    // Ends a connect and a send that wait.
    void CancelWaits() override;

private:
    std::string m_host;
    bool m_hasHost = false;
    uint32_t m_port = 0;
    ls::platform::SocketCancel m_cancel;
    ls::platform::TcpSocket m_socket;
    std::atomic<bool> m_open{false}; // a connection counts as there
    std::atomic<int> m_connectError{0};
    std::timed_mutex m_sendLock;
};

// A TCP client fixed to the local host, port 3333.
class LocalTcpApplication final : public TcpApplication {
public:
    static constexpr uint16_t kLocalPort = 3333;
    LocalTcpApplication() = default;
    explicit LocalTcpApplication(uint16_t port) : TcpApplication("127.0.0.1", port) {}
    int Connect(unsigned timeoutMs) override { return ConnectTo("127.0.0.1", kLocalPort, timeoutMs); }
};

} // namespace ls::service
