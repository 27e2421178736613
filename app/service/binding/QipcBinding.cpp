// The shared-memory link library bound at load time, and the local trace
// link made on it: what the program links.
#include "QipcCalls.h"
#include "TraceLink.h"

namespace ls::service {

const QipcCalls& LinkedQipcCalls() {
    static const QipcCalls calls = [] {
        QipcCalls c;
        c.Register = &::RegisterLink;
        c.Release = &::ReleaseLink;
        c.Find = &::FindLink;
        c.Get = &::GetLink;
        c.Send = &::SendLink;
        c.Check = &::ChkLink;
        c.SetFlags = &::SetLinkFlags;
        return c;
    }();
    return calls;
}

TraceLink::TraceLink() : TraceLink(LinkedQipcCalls()) {}

std::unique_ptr<TraceLink> MakeTraceLink(uint16_t connectionType, const char* host, uint16_t port) {
    return MakeTraceLink(connectionType, host, port, LinkedQipcCalls());
}

} // namespace ls::service
