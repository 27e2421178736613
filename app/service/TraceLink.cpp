// The recording session's link to a trace service.
#include "TraceLink.h"

#include "LinkProtocol.h"
#include "TraceSession.h"

namespace ls::service {

// Each constructor fills one of the two pointers and leaves the other null, and Client() picks the
// client by that alone. Its null result therefore arises only once the destructor has reset the
// pointers, and the forwarding methods then answer 0, false or kUnknown.
TraceLink::TraceLink(const QipcCalls& calls) : m_local(std::make_unique<LinkApplication>(calls)) {}

TraceLink::TraceLink(const char* host, uint16_t port) : m_remote(std::make_unique<TcpApplication>(host, port)) {}

TraceLink::~TraceLink() {
    // The threads end while the facade still stands: a callback running on
    // the dispatch thread may still ask it whether the link is up.
    if (Application* a = Client()) {
        a->Disconnect(0);
        a->EndThreads();
    }
    // Resetting here, not leaving it to member destruction, destroys the client while this object
    // and m_linkId still exist.
    m_local.reset();
    m_remote.reset();
}

Application* TraceLink::Client() {
    if (m_local) return m_local.get();
    return m_remote.get();
}

void TraceLink::SetCallback(LinkCallbackFn callback, uintptr_t value) {
    if (Application* a = Client()) a->SetCallback(callback, value);
}

int TraceLink::Connect(unsigned timeoutMs) {
    Application* a = Client();
    return a ? a->Connect(timeoutMs) : 0;
}

int TraceLink::ConnectTo(const char* host, uint16_t port, unsigned timeoutMs) {
    if (m_local) return m_local->Connect(timeoutMs);
    return m_remote ? m_remote->ConnectTo(host, port, timeoutMs) : 0;
}

uint16_t TraceLink::Login(const char* applicationName, unsigned timeoutMs) {
    Application* a = Client();
    if (!a) return 0;
    const uint16_t result = a->Login(applicationName, timeoutMs);
    // Only result 0 stores an id, so a failed login leaves the previous one, or the initial 0, in
    // place. Logout and Disconnect do not clear it either: SendRecord goes on stamping the last id
    // granted. The member is atomic because the dispatch thread may read it meanwhile.
    if (result == 0) m_linkId = a->GetLinkId();
    return result;
}

TraceLink::LoginEnd TraceLink::LastLoginEnd() {
    Application* a = Client();
    return a ? a->LastLoginEnd() : LoginEnd::kUnknown;
}

uint32_t TraceLink::QueryList(uint16_t kind, uint8_t* buffer, uint32_t size) {
    Application* a = Client();
    return a ? a->QueryList(kind, buffer, size) : 0;
}

int TraceLink::Logout(unsigned timeoutMs) {
    Application* a = Client();
    return a ? a->Logout(timeoutMs) : 0;
}

int TraceLink::Disconnect(unsigned timeoutMs) {
    Application* a = Client();
    return a ? a->Disconnect(timeoutMs) : 0;
}

int TraceLink::ConnectError() { return m_remote ? m_remote->ConnectError() : 0; }

bool TraceLink::IsConnected() {
    Application* a = Client();
    return a && a->IsConnected();
}

uint64_t TraceLink::LostMessages() {
    Application* a = Client();
    return a ? a->LostMessages() : 0;
}

void TraceLink::EndThreads() {
    if (Application* a = Client()) a->EndThreads();
}

uint64_t TraceLink::QueuedMessages() {
    Application* a = Client();
    return a ? a->QueuedMessages() : 0;
}

void TraceLink::DropQueued() {
    if (Application* a = Client()) a->DropQueued();
}

uint64_t TraceLink::DroppedMessages() {
    Application* a = Client();
    return a ? a->DroppedMessages() : 0;
}

// Meant for a second thread, since the thread inside Connect, Login or QueryList is the one that
// waits.
void TraceLink::Cancel() {
    if (Application* a = Client()) a->Cancel();
}

int TraceLink::Send(const uint8_t* message) {
    Application* a = Client();
    return a && a->Send(message) ? 1 : 0;
}

int TraceLink::SendRecord(uint16_t destination, uint16_t length, const uint8_t* record) {
    Application* a = Client();
    // The length check has to come before the build, because the buffer below is fixed at 12 + 294
    // = 306 bytes. A length of 0 passes and yields a bare header.
    if (!a || !record || length > kMaxRecord) return 0;
    uint8_t message[kLinkHeaderLength + kMaxRecord] = {};
    // The sequence number is drawn only after the checks, so a rejected record uses none up. A
    // 10-byte record for source 5 on link 3 becomes 22 bytes: the 12-byte header with total 22,
    // link id 3, destination 5 and the number, then the record unchanged.
    BuildDataMessage(message, sizeof message, m_linkId, destination, a->NextSequence(), record, length);
    Send(message);
    return 1;
}

uint16_t TraceLink::Echo(unsigned timeoutMs, uint16_t length, uint8_t* buffer) {
    Application* a = Client();
    return a ? a->Echo(timeoutMs, length, buffer) : 0;
}

int TraceLink::PostRequest4(uint16_t value, const uint8_t bytes16[16]) {
    Application* a = Client();
    return a ? a->PostRequest4(value, bytes16) : 0;
}

int TraceLink::Receive(uint8_t* buffer, uint32_t& length) {
    Application* a = Client();
    return a && a->Receive(buffer, length) ? 1 : 0;
}

// `calls` matters only for the local type, `host` and `port` only for the remote one. Callers must
// test for null before using the link.
std::unique_ptr<TraceLink> MakeTraceLink(uint16_t connectionType, const char* host, uint16_t port,
                                         const QipcCalls& calls) {
    if (connectionType == ls::recorder::TraceSession::kLocalService) return std::make_unique<TraceLink>(calls);
    if (connectionType == ls::recorder::TraceSession::kRemoteService) return std::make_unique<TraceLink>(host, port);
    return nullptr;
}

} // namespace ls::service
