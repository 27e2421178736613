// The global recording session: the one LinkCallback forwards the messages
// of every link of a recording to, changed under a lock, so that a session
// that leaves the slot is not used once the change has returned.
#include "TraceSession.h"

#include <mutex>

#include "ByteReader.h"
#include "TraceSessionParts.h"

namespace ls::recorder {

namespace {

std::mutex gSlotLock;
TraceSession* gRecordingSession = nullptr;

} // namespace

int LinkCallback(const uint8_t* message, size_t length, uintptr_t) {
    const ls::ByteReader m(message, length);
    if (m.size() < session::kLinkHeaderSize) return 0;
    const uint16_t totalLength = m.u16le_at(0);
    const uint16_t headerLength = m.u16le_at(2);
    if (totalLength <= headerLength || totalLength - headerLength <= 3) return 0;
    std::lock_guard<std::mutex> g(gSlotLock);
    if (!gRecordingSession) return 0;
    gRecordingSession->OnLinkData(message, length);
    return 1;
}

void SetRecordingSession(TraceSession* session) {
    std::lock_guard<std::mutex> g(gSlotLock);
    gRecordingSession = session;
}

namespace session {

void ForgetRecordingSession(const TraceSession* session) {
    std::lock_guard<std::mutex> g(gSlotLock);
    if (gRecordingSession == session) gRecordingSession = nullptr;
}

} // namespace session

} // namespace ls::recorder
