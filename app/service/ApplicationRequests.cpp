// The trace-service client's requests: login, list, logout, request 4,
// record query and submission, echo.
#include <cstring>
#include <vector>

#include "Application.h"
#include "ByteReader.h"
#include "LinkProtocol.h"

namespace ls::service {

// Sends the client's requests to the trace service and, for those that expect a reply, blocks
// until it comes or the time-out runs out. Login, list, record and echo calls hold m_hRequestMutex
// from before the send to their return, because they share m_replyStatus and the event flags. Each
// clears its flag under m_lock before it sends, so that even an immediate reply is seen, then
// waits in WaitReply and reads the result under m_lock again. Logout and request 4 go out without
// that mutex.
bool Application::TakeRequestLock(std::unique_lock<std::timed_mutex>& lock, unsigned timeoutMs) {
    lock = std::unique_lock<std::timed_mutex>(m_hRequestMutex, std::defer_lock);
    return lock.try_lock_for(std::chrono::milliseconds(timeoutMs));
}

// The length only tells whether a builder succeeded: the builders return 0 for a message that does
// not fit. Send takes the real length from the message header.
bool Application::SendRequest(const uint8_t* message, size_t length) { return length != 0 && Send(message); }

// Starts only while no link id is set, and returns kBusy otherwise or when another request holds
// the mutex for the whole time-out. m_loginEnd tells the caller more than the status does: it
// stays kUnknown when the wait simply times out, which also returns kNoReply.
uint16_t Application::Login(const char* name, unsigned timeoutMs) {
    m_loginEnd = LoginEnd::kUnknown;
    if (m_linkId.load() != 0) return kBusy;
    std::unique_lock<std::timed_mutex> request;
    if (!TakeRequestLock(request, timeoutMs)) return kBusy;
    {
        std::lock_guard<std::mutex> g(m_lock);
        m_loginEvent = false;
        m_loginRefused = false;
    }
    uint8_t message[32 + 256];
    // The buffer fits the longest login: 32 fixed bytes plus a name of 255 characters and its NUL
    // make 288. The source id sent here is normally still 0, as the check above demands.
    const size_t n = BuildLogin(message, sizeof message, m_linkId.load(), NextSequence(), name, ProgramVersion());
    // A request that did not go out gets no reply.
    if (!SendRequest(message, n)) {
        m_loginEnd = LoginEnd::kChannelClosed;
        return kNoReply;
    }
    if (!WaitReply(m_loginEvent, timeoutMs)) return kNoReply;
    std::lock_guard<std::mutex> g(m_lock);
    // A refusal is tested first, so it is reported as kRefused whatever status came with it.
    if (m_loginRefused) m_loginEnd = LoginEnd::kRefused;
    else if (m_replyStatus == kNoReply) m_loginEnd = LoginEnd::kChannelClosed; // woken by the channel's end
    return m_replyStatus;
}

int Application::Logout(unsigned timeoutMs) {
    if (!IsConnected()) {
        m_closed = false;
        return 0;
    }
    m_closed = false;
    m_leaving = true; // the service closes the channel behind its reply
    uint8_t message[16];
    const size_t n = BuildLogout(message, sizeof message, m_linkId.load(), NextSequence());
    // Both values are set before the send, since the answer may be handled on the receiver thread
    // before SendRequest returns. If the send fails, m_logoutSent is taken back, so that nobody
    // reads on for an answer that cannot come.
    m_takenAtLogout = m_taken.load();
    m_logoutSent = true;
    const bool sent = SendRequest(message, n);
    if (!sent) m_logoutSent = false;
    // Success means that the receive thread ended in time, not just that a reply arrived.
    const bool ended = sent && WaitEnded(m_receiveThread, timeoutMs);
    // The id is dropped even when the wait failed, because Login refuses to start while one is
    // set.
    m_linkId = 0;
    return ended ? 1 : 0;
}

uint32_t Application::QueryList(uint16_t kind, uint8_t* buffer, uint32_t size) {
    if (!IsConnected() || !buffer) return 0;
    std::unique_lock<std::timed_mutex> request;
    if (!TakeRequestLock(request, ReplyTimeout())) return 0;
    {
        // The receiver writes list entries straight into the caller's buffer through m_listCursor,
        // so cursor, remaining size and total are set together under m_lock before the request
        // goes out. The cursor must not outlive this call, as the buffer belongs to the caller.
        std::lock_guard<std::mutex> g(m_lock);
        memset(buffer, 0, size);
        m_listCursor = buffer;
        m_listRemaining = size;
        m_listTotal = 0;
        m_listEvent = false;
        m_replyStatus = kOk;
    }
    uint8_t message[18];
    const size_t n = BuildList(message, sizeof message, m_linkId.load(), NextSequence(), kind);
    const bool answered = SendRequest(message, n) && WaitReply(m_listEvent, ReplyTimeout());
    std::lock_guard<std::mutex> g(m_lock);
    // From here the receiver counts later entries but writes nothing.
    m_listCursor = nullptr;
    m_listRemaining = 0;
    // A list cut short by a lost link is no list.
    if (!answered || m_replyStatus == kNoReply || m_listTotal == 0) return 0;
    return m_listTotal + 2;
}

int Application::PostRequest4(uint16_t value, const uint8_t bytes16[16]) {
    if (!IsConnected()) return 0;
    uint8_t message[34];
    // Nothing waits for an answer and the send result is dropped, so neither the request mutex nor
    // an event flag is needed.
    SendRequest(message, BuildRequest4(message, sizeof message, m_linkId.load(), NextSequence(), value, bytes16));
    return 0;
}

int Application::QueryRecords(uint8_t* buffer, uint32_t size) {
    if (!IsConnected()) return 0;
    std::unique_lock<std::timed_mutex> request;
    if (!TakeRequestLock(request, ReplyTimeout())) return 0;
    {
        std::lock_guard<std::mutex> g(m_lock);
        m_recordsEvent = false;
        // Drops the records of an earlier query, so that the loop below sees just what this one
        // brought.
        m_records.Free();
    }
    char key[9];
    ScrambleKey(m_sessionValue.load(), key);
    uint8_t message[34];
    // The text "Test" makes the message 30 + 4 = 34 bytes, exactly the size of the buffer; a
    // longer text needs a larger one.
    const size_t n = BuildRecordQuery(message, sizeof message, m_linkId.load(), NextSequence(), 1, 0, "Test", key);
    if (!SendRequest(message, n) || !WaitReply(m_recordsEvent, ReplyTimeout())) return 0;
    std::lock_guard<std::mutex> g(m_lock);
    // The last record of type 1 whose data fits wins.
    for (uint32_t off = 0; m_records.RecordSize(off) != 0; off = m_records.NextOffset(off)) {
        // A record starts with its data length at 0, its head length at 4 and its type at 8, so a
        // head shorter than 10 bytes cannot hold the type. The data starts at the head length,
        // which may be more than 10.
        const ByteReader r(m_records.Data() + off, m_records.RecordSize(off));
        const uint32_t dataLength = r.u32le_at(0);
        const uint32_t headLength = r.u32le_at(4);
        if (headLength < 10 || r.u16le_at(8) != 1 || dataLength > size || !buffer) continue;
        if (dataLength) memcpy(buffer, r.data() + headLength, dataLength);
    }
    return 0;
}

uint16_t Application::SubmitRecords(const char* strings, const char* text) {
    if (!IsConnected()) return kNotConnected;
    std::unique_lock<std::timed_mutex> request;
    if (!TakeRequestLock(request, ReplyTimeout())) return 0;
    RecordList list;
    if (!list.Init(nullptr, kSubmitBuffer, RecordList::kOwnCopy | RecordList::kMayGrow)) return 0;
    const uint32_t stringsLength = MultiStringLength(strings);
    // One record of type 1 with a 10-byte head: 6 bytes of strings give a 16-byte record with 6 at
    // offset 0, 10 at 4, 1 at 8 and the strings from 10 on.
    std::vector<uint8_t> record(10 + size_t(stringsLength));
    StoreU32(record.data(), stringsLength);
    StoreU32(record.data() + 4, 10);
    StoreU16(record.data() + 8, 1);
    if (stringsLength) memcpy(record.data() + 10, strings, stringsLength);
    // The limit is checked before the message is built, where the list length is narrowed to 16
    // bits.
    if (!list.Append(record.data()) || list.Used() >= kSubmitLimit) return 0;
    {
        std::lock_guard<std::mutex> g(m_lock);
        m_recordsEvent = false;
    }
    char key[9];
    ScrambleKey(m_sessionValue.load(), key);
    std::vector<uint8_t> message(kMaxMessage);
    const size_t n = BuildRecordSubmission(message.data(), message.size(), m_linkId.load(), NextSequence(), 0, text,
                                           key, list.Data(), uint16_t(list.Used()));
    if (!SendRequest(message.data(), n)) return 0;
    if (!WaitReply(m_recordsEvent, ReplyTimeout())) return kNoReply;
    std::lock_guard<std::mutex> g(m_lock);
    return m_replyStatus;
}

uint16_t Application::Echo(unsigned timeoutMs, uint16_t length, uint8_t* buffer) {
    if (!IsConnected()) return kNotConnected;
    // An echo without data may come with a null buffer; one with data needs it twice, as the
    // source of the bytes sent and as the place for the answer.
    if (length && !buffer) return kMalformedReply;
    std::unique_lock<std::timed_mutex> request;
    if (!TakeRequestLock(request, timeoutMs)) return 0;
    // Sized to fit exactly, so BuildEcho fails only when the total exceeds kMaxMessage. It then
    // returns 0, nothing is sent and the result is kNoReply.
    std::vector<uint8_t> message(24 + size_t(length));
    const size_t n = BuildEcho(message.data(), message.size(), m_linkId.load(), NextSequence(), 0, buffer, length);
    {
        std::lock_guard<std::mutex> g(m_lock);
        m_echoLength = length;
        m_echoBuffer = buffer;
        m_echoWaiting = true;
        m_echoEvent = false;
    }
    const bool answered = SendRequest(message.data(), n) && WaitReply(m_echoEvent, timeoutMs);
    // The waiting flag and the buffer pointer are withdrawn under m_lock on success and failure
    // alike, before the caller gets its buffer back.
    std::lock_guard<std::mutex> g(m_lock);
    m_echoWaiting = false; // a late answer writes nothing
    m_echoBuffer = nullptr;
    return answered ? m_replyStatus : uint16_t(kNoReply);
}

} // namespace ls::service
