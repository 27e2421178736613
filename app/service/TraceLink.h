#pragma once
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>

#include "Application.h"
#include "LinkApplication.h"
#include "TcpApplication.h"
#include "TraceSources.h"

// The link to a trace service as the recording session uses it: it holds
// either the shared-memory client (the local service) or the TCP client (a
// remote service), forwards the session's calls to it, and wraps the
// session's maintenance records into data messages.
namespace ls::service {

class TraceLink final : public ls::recorder::TraceLinkSource {
public:
    static constexpr uint16_t kMaxRecord = 294; // a data message is built in 306 bytes

    // The local service through the shared-memory link library linked into
    // the program (library ls_qipc_binding).
    TraceLink();
    // The local service through the given link-library functions.
    explicit TraceLink(const QipcCalls& calls);
    // A remote service at `host` (dotted IPv4) and `port`.
    TraceLink(const char* host, uint16_t port);
    ~TraceLink() override;
    TraceLink(const TraceLink&) = delete;
    TraceLink& operator=(const TraceLink&) = delete;

    // Every call goes to the client held; 0 (false) when there is none.
    void SetCallback(LinkCallbackFn callback, uintptr_t value) override;
    int Connect(unsigned timeoutMs) override;
    // The TCP client's reason; 0 for the local client.
    int ConnectError() override;
    // On the TCP client with `host` and `port`; the local client ignores both.
    int ConnectTo(const char* host, uint16_t port, unsigned timeoutMs);
    // The login's result; on success the link id is kept for data messages.
    uint16_t Login(const char* applicationName, unsigned timeoutMs) override;
    LoginEnd LastLoginEnd() override;
    uint32_t QueryList(uint16_t kind, uint8_t* buffer, uint32_t size) override;
    int Logout(unsigned timeoutMs) override;
    int Disconnect(unsigned timeoutMs) override;
    bool IsConnected() override;
    uint64_t LostMessages() override;
    void EndThreads() override;
    uint64_t QueuedMessages() override;
    void DropQueued() override;
    uint64_t DroppedMessages() override;
    void Cancel() override;
    int Send(const uint8_t* message);
    // Sends the record (at most 294 bytes) to the trace source `destination`
    // as a data message. 1 when a record was given, whether or not the send
    // went through; 0 for a missing or longer record, which is not sent.
    int SendRecord(uint16_t destination, uint16_t length, const uint8_t* record) override;
    uint16_t Echo(unsigned timeoutMs, uint16_t length, uint8_t* buffer) override;
    int PostRequest4(uint16_t value, const uint8_t bytes16[16]);
    int Receive(uint8_t* buffer, uint32_t& length);

    uint16_t LinkId() const { return m_linkId.load(); }
    // The client held (for time-outs and tests); null for none.
    Application* Client();

private:
    std::unique_ptr<LinkApplication> m_local;
    std::unique_ptr<TcpApplication> m_remote;
    std::atomic<uint16_t> m_linkId{0}; // read by the dispatch thread's sends
};

// The link of a recording's connection type: 1 the local service through
// `calls`, 2 the remote one at `host` and `port`; null for other types.
std::unique_ptr<TraceLink> MakeTraceLink(uint16_t connectionType, const char* host, uint16_t port,
                                         const QipcCalls& calls);
// The same with the link library linked into the program (ls_qipc_binding).
std::unique_ptr<TraceLink> MakeTraceLink(uint16_t connectionType, const char* host, uint16_t port);

} // namespace ls::service
