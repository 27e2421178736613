// The trace-service client over TCP.
#include "TcpApplication.h"

#include <cerrno>
#include <chrono>

#include "ByteReader.h"
#include "LinkProtocol.h"

namespace ls::service {

TcpApplication::TcpApplication() { m_socket.SetCancel(&m_cancel); }

TcpApplication::TcpApplication(const char* host, uint16_t port) : m_hasHost(host != nullptr), m_port(port) {
    if (host) m_host = host;
    m_socket.SetCancel(&m_cancel);
}

TcpApplication::~TcpApplication() {
    MarkLeaving();
    m_open = false;
    m_socket.Shutdown();
    EndThreads();
    m_socket.Close();
}

int TcpApplication::Connect(unsigned timeoutMs) { return ConnectTo(Host(), uint16_t(m_port), timeoutMs); }

int TcpApplication::ConnectTo(const char* host, uint16_t port, unsigned timeoutMs) {
    if (m_open.load()) return 0; // connected once already
    int result = 0;
    m_connectError = host ? 0 : EINVAL;
    if (host && m_socket.Connect(host, port, timeoutMs)) {
        m_open = true;
        result = Application::Connect(timeoutMs);
    } else if (host) {
        m_connectError = errno;
    }
    if (!result) Disconnect(1000);
    return result;
}

int TcpApplication::Disconnect(unsigned timeoutMs) {
    MarkLeaving();
    ReadToLogoutAnswer(timeoutMs);
    m_open = false;
    m_socket.Shutdown(); // the receiver's read and any send return
    const int result = Application::Disconnect(timeoutMs);
    // The descriptor goes once no thread can still use it; otherwise the
    // destructor closes it after the threads.
    if (result) {
        std::lock_guard<std::timed_mutex> g(m_sendLock);
        m_socket.Close();
    }
    return result;
}

bool TcpApplication::IsConnected() { return m_open.load() && !ClosedByService() && !LinkLost() && !Cancelled(); }

void TcpApplication::CancelWaits() { m_cancel.Raise(); }

bool TcpApplication::Receive(uint8_t* buffer, uint32_t& length) {
    if (length < kLinkHeaderLength || !m_socket.ReceiveExact(buffer, kLinkHeaderLength)) return false;
    const ByteReader h(buffer, kLinkHeaderLength);
    const uint16_t total = h.u16le_at(0);
    const uint16_t headerLength = h.u16le_at(2);
    // A header that cannot be one means the stream is out of step: nothing
    // after it can be trusted.
    if (total < kLinkHeaderLength || total > length || headerLength < kLinkHeaderLength || headerLength > total)
        return false;
    if (!m_socket.ReceiveExact(buffer + kLinkHeaderLength, total - kLinkHeaderLength)) return false;
    length = total;
    return true;
}

bool TcpApplication::Send(const uint8_t* message) {
    if (!message) return false;
    const uint16_t total = ByteReader(message, kLinkHeaderLength).u16le_at(0);
    if (total < kLinkHeaderLength) return false;
    std::unique_lock<std::timed_mutex> lk(m_sendLock, std::defer_lock);
    if (!lk.try_lock_for(std::chrono::milliseconds(SendTimeout())) || !m_open.load()) return false;
    if (m_socket.SendAll(message, total, SendTimeout()) == ls::platform::TcpSocket::SendResult::kSent) return true;
    // Broken off or refused: the peer cannot follow the stream any more.
    m_socket.Shutdown();
    return false;
}

} // namespace ls::service
