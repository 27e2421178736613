// The trace-service client: its threads, the receiver's handling of the
// control replies, and the dispatch of every message to the callback.
#include "Application.h"

#include <chrono>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <system_error>
#include <vector>

#include "ByteReader.h"
#include "LinkProtocol.h"

namespace ls::service {

namespace {

bool DebugOn() {
    static const bool on = [] {
        const char* v = std::getenv("LINESCOPE_LINK_DEBUG");
        return v && *v;
    }();
    return on;
}

} // namespace

void LinkDebug(const char* format, ...) {
    if (!DebugOn()) return;
    va_list args;
    va_start(args, format);
    std::vprintf(format, args);
    va_end(args);
    std::fflush(stdout);
}

Application::Application() { m_queue.SetLimit(kQueueLimit); }

Application::~Application() {
    // A transport that forgot EndThreads would leave threads calling into a
    // half-destroyed object: stop here at the latest.
    EndThreads();
    LinkDebug("~Application beendet\n");
}

int Application::SetCallback(LinkCallbackFn callback, uintptr_t value) {
    std::lock_guard<std::mutex> g(m_lock);
    m_pcallback = callback;
    m_callbackValue = value;
    return 1;
}

int Application::Dispatch(const uint8_t* message, size_t length) {
    LinkCallbackFn callback;
    uintptr_t value;
    {
        std::lock_guard<std::mutex> g(m_lock);
        callback = m_pcallback;
        value = m_callbackValue;
    }
    return callback ? callback(message, length, value) : 0;
}

bool Application::Start(Worker& w, void (Application::*main)()) {
    {
        std::lock_guard<std::mutex> g(m_lock);
        if (w.running) return true;
    }
    if (w.thread.joinable()) w.thread.join(); // one that ended before
    {
        std::lock_guard<std::mutex> g(m_lock);
        w.running = true;
    }
    try {
        w.thread = std::thread(main, this);
    } catch (const std::system_error&) {
        std::lock_guard<std::mutex> g(m_lock);
        w.running = false;
        return false;
    }
    return true;
}

void Application::Finished(Worker& w) {
    std::lock_guard<std::mutex> g(m_lock);
    w.running = false;
    m_changed.notify_all();
}

bool Application::WaitEnded(Worker& w, unsigned timeoutMs) {
    if (!w.thread.joinable()) return true;
    if (w.thread.get_id() == std::this_thread::get_id()) return false; // called from that thread
    std::unique_lock<std::mutex> lk(m_lock);
    if (!m_changed.wait_for(lk, std::chrono::milliseconds(timeoutMs), [&] { return !w.running; })) return false;
    lk.unlock();
    w.thread.join();
    return true;
}

int Application::Connect(unsigned) {
    if (m_cancelled.load()) {
        Disconnect(1000); // what the transport opened goes again
        return 0;
    }
    m_stop = false;
    m_leaving = false;
    m_logoutSent = false;
    m_discard = false;
    m_drop = false;
    m_queue.Reopen();
    if (!Start(m_dispatchThread, &Application::DispatchMain) || !Start(m_receiveThread, &Application::ReceiverMain)) {
        Disconnect(1000);
        return 0;
    }
    return 1;
}

int Application::Disconnect(unsigned timeoutMs) {
    m_leaving = true;
    // A receiver waiting for room queues its message and ends.
    m_queue.Release();
    bool inTime = WaitEnded(m_receiveThread, timeoutMs);
    if (m_dispatchThread.thread.joinable()) {
        // Behind the messages received: they reach the callback first.
        m_stop = true;
        m_queue.Put(nullptr, 0);
        inTime = WaitDrained(timeoutMs) && inTime;
    }
    SetCallback(nullptr, 0);
    return inTime ? 1 : 0;
}

void Application::ReadToLogoutAnswer(unsigned timeoutMs) {
    if (!m_logoutSent.exchange(false) || timeoutMs == 0) return;
    // Nothing came during the logout's own wait: the service is silent.
    if (m_taken.load() == m_takenAtLogout.load() && !m_waitingForRoom.load()) return;
    if (WaitReceived(timeoutMs, kQueueLimit) || !m_waitingForRoom.load()) return;
    // The callback took nothing for that long: the rest is read and counted.
    m_discard = true;
    m_queue.Release();
    WaitReceived(timeoutMs, kQueueLimit);
}

bool Application::WaitReceived(unsigned timeoutMs, uint64_t byteLimit) {
    const uint64_t start = m_receivedBytes.load();
    uint64_t seen = m_taken.load();
    for (;;) {
        if (WaitEnded(m_receiveThread, timeoutMs)) return true;
        const uint64_t now = m_taken.load();
        if (now == seen || m_receivedBytes.load() - start >= byteLimit) return false;
        seen = now;
    }
}

bool Application::WaitDrained(unsigned timeoutMs) {
    uint64_t seen = m_dispatched.load();
    for (;;) {
        if (WaitEnded(m_dispatchThread, timeoutMs)) return true;
        const uint64_t now = m_dispatched.load();
        if (now == seen) return false; // a callback that does not return
        seen = now;
    }
}

void Application::EndThreads() {
    m_leaving = true;
    m_stop = true;
    m_queue.Release();
    m_queue.Put(nullptr, 0);
    for (Worker* w : {&m_receiveThread, &m_dispatchThread}) {
        if (!w->thread.joinable()) continue;
        if (w->thread.get_id() == std::this_thread::get_id()) w->thread.detach(); // ending itself
        else w->thread.join();
    }
    // What no thread took any more.
    m_lostData += m_queue.Clear();
}

void Application::DropQueued() {
    m_drop = true;
    // A receiver waiting for room puts its message (which is dropped) and
    // drops the data messages it reads from here on.
    m_queue.Release();
}

void Application::CountDropped(const uint8_t* message, size_t length) {
    // The answer to a request (the stop's trace mask, say) is no record.
    if (CarriesConfirmation(message, length)) ++m_droppedReplies;
    else ++m_droppedData;
}

bool Application::IsConnected() { return m_linkId.load() != 0 && !m_closed.load() && !m_cancelled.load(); }

void Application::Cancel() {
    m_cancelled = true;
    {
        // Under the lock: a caller between its look at the flag and its wait
        // is not missed.
        std::lock_guard<std::mutex> g(m_lock);
        m_changed.notify_all();
    }
    CancelWaits();
}

uint16_t Application::NextSequence() { return m_sequence.fetch_add(1); }

void Application::Raise(bool& flag) {
    flag = true;
    m_changed.notify_all();
}

bool Application::WaitReply(bool& flag, unsigned timeoutMs) {
    std::unique_lock<std::mutex> lk(m_lock);
    m_changed.wait_for(lk, std::chrono::milliseconds(timeoutMs), [&] { return flag || m_cancelled.load(); });
    if (!flag) return false;
    flag = false;
    return true;
}

void Application::Deliver(const uint8_t* message, uint32_t length, Queueing how) {
    bool dispatching;
    {
        std::lock_guard<std::mutex> g(m_lock);
        dispatching = m_dispatchThread.running;
    }
    if (!dispatching) {
        Dispatch(message, length);
    } else if (how == Queueing::kData) {
        m_waitingForRoom = true;
        m_queue.PutWhenRoom(message, length);
        m_waitingForRoom = false;
    } else if (how == Queueing::kKept) {
        m_queue.Put(message, length);
    } else if (!m_queue.PutIfRoom(message, length)) {
        ++m_droppedReplies;
    }
}

void Application::ReceiverMain() {
    uint8_t buffer[kReceiveBuffer];
    for (;;) {
        uint32_t length = kReceiveBuffer - 1;
        if (!Receive(buffer, length)) {
            ReceiverEnded(After::kChannelEnded);
            break;
        }
        m_receivedBytes += length;
        bool queue = false;
        Queueing how = Queueing::kReply;
        const After after = Handle(buffer, length, queue, how);
        const bool data = how == Queueing::kData;
        if (queue && data && m_drop.load()) CountDropped(buffer, length);
        else if (queue && data && m_discard.load()) ++m_lostData;
        else if (queue) Deliver(buffer, ByteReader(buffer, length).u16le_at(0), how);
        ++m_taken;
        if (after != After::kGoOn) {
            ReceiverEnded(after);
            break;
        }
    }
    Finished(m_receiveThread);
}

// The receiver ends: the channel failed or was closed, or a message ended
// the link. Waiting callers wake at once (a refused login's caller has its
// answer). Unless the link is being left on purpose, a link that was up
// counts as closed (as lost when the channel failed), and the callback hears
// of it as of a close by the service, whatever ended it: a recording must
// not go on hearing nothing. The service's own close needs no second word.
void Application::ReceiverEnded(After why) {
    bool announce = false;
    uint16_t linkId = 0;
    {
        std::lock_guard<std::mutex> g(m_lock);
        if (why != After::kLoginRefused) {
            m_replyStatus = kNoReply;
            Raise(m_loginEvent);
            Raise(m_listEvent);
            Raise(m_recordsEvent);
            Raise(m_echoEvent);
        }
        if (!m_leaving.load()) {
            if (why == After::kChannelEnded) m_lost = true;
            linkId = m_linkId.load();
            announce = linkId != 0 && !m_closed.load();
            if (announce) {
                m_closed = true;
                m_linkId = 0;
            }
        }
    }
    if (!announce) return;
    uint8_t close[16];
    BuildLogout(close, sizeof close, kServiceId, 0);
    StoreU16(close + 6, linkId);
    Deliver(close, sizeof close, Queueing::kKept);
}

Application::After Application::Handle(const uint8_t* message, uint32_t length, bool& queue, Queueing& how) {
    const uint8_t* body;
    size_t bodyLength;
    // A message whose header does not fit what arrived, or whose body is
    // shorter than a code, is dropped.
    if (!LinkBody(message, length, body, bodyLength) || bodyLength < 4) return After::kGoOn;
    LinkHeader h;
    ReadLinkHeader(message, length, h);
    const ByteReader b(body, bodyLength);
    const uint32_t code = b.u32le_at(0);
    const auto status = [&] { return bodyLength < 6 ? uint16_t(kMalformedReply) : b.u16le_at(4); };
    After after = After::kGoOn;
    queue = true;
    std::unique_lock<std::mutex> lk(m_lock);
    switch (code) {
    case LINK_ACCEPTED | LINK_LOGIN:
        if (bodyLength >= 8) {
            m_linkId = h.destinationId;
            m_sessionValue = b.u32le_at(4);
            m_replyStatus = kOk;
        } else {
            m_replyStatus = kMalformedReply;
        }
        Raise(m_loginEvent);
        break;
    case LINK_REFUSED | LINK_LOGIN:
        m_replyStatus = status();
        m_loginRefused = true;
        Raise(m_loginEvent);
        after = After::kLoginRefused;
        break;
    case LINK_LOGOUT: {
        uint8_t ack[16];
        BuildCloseAck(ack, sizeof ack, m_linkId.load(), h.sequence);
        m_closed = true;
        m_linkId = 0;
        lk.unlock();
        Send(ack);
        how = Queueing::kKept;
        after = After::kClosedByService;
        break;
    }
    case LINK_ACCEPTED | LINK_LOGOUT:
    case LINK_REFUSED | LINK_LOGOUT:
        // Unasked, from whichever sender, this ends the link as a close
        // would (ReceiverEnded).
        how = Queueing::kKept;
        after = After::kLoggedOut;
        break;
    case LINK_PART | LINK_LIST: HandleListEntry(body, bodyLength, h.destinationId); break;
    case LINK_PART | LINK_RECORDS:
        if (bodyLength >= 6) {
            // The parts must lie within the message.
            const uint16_t d = b.u16le_at(4);
            if (d <= bodyLength - 6) m_records.Init(body + 6, d, RecordList::kOwnCopy | RecordList::kCountAtInit);
            else m_records.Free();
            Raise(m_recordsEvent);
        }
        break;
    case LINK_ACCEPTED | LINK_SUBMIT:
        m_replyStatus = kOk;
        Raise(m_recordsEvent);
        break;
    case LINK_REFUSED | LINK_SUBMIT:
        m_replyStatus = status();
        Raise(m_recordsEvent);
        break;
    case LINK_ECHO:
        lk.unlock();
        HandleEchoRequest(message, body, bodyLength);
        break;
    case LINK_ACCEPTED | LINK_ECHO: {
        const uint16_t d = b.u16le_at(4);
        // Copied only for a waiting Echo, and never past the message.
        if (bodyLength >= 6 && d == m_echoLength && d <= bodyLength - 6 && m_echoWaiting) {
            if (d) memcpy(m_echoBuffer, body + 6, d);
            m_replyStatus = kOk;
        } else {
            m_replyStatus = kMalformedReply;
        }
        Raise(m_echoEvent);
        break;
    }
    case LINK_REFUSED | LINK_ECHO:
        m_replyStatus = status();
        Raise(m_echoEvent);
        break;
    default:
        how = Queueing::kData; // data messages
        break;
    }
    return after;
}

// One entry of the list (more != 0) or its end (more == 0); addressed to this
// link and of at least 11 body bytes. The name ends at its NUL or at the end
// of the message.
void Application::HandleListEntry(const uint8_t* body, size_t bodyLength, uint16_t destination) {
    if (bodyLength < 11 || destination != m_linkId.load()) return;
    const ByteReader b(body, bodyLength);
    if (b.u16le_at(8) == 0) {
        Raise(m_listEvent);
        return;
    }
    const char* name = reinterpret_cast<const char*>(body + 10);
    const size_t nameLength = strnlen(name, bodyLength - 10);
    const uint32_t n = uint32_t(nameLength) + 5;
    m_listTotal += n;
    if (m_listCursor && m_listRemaining > n + 2) {
        StoreU16(m_listCursor, b.u16le_at(4));
        StoreU16(m_listCursor + 2, b.u16le_at(6));
        memcpy(m_listCursor + 4, name, nameLength);
        m_listCursor[4 + nameLength] = 0;
        m_listRemaining -= n;
        m_listCursor += n;
    }
}

// The peer's own echo request: its bytes go back to the asker, when they lie
// within the message.
void Application::HandleEchoRequest(const uint8_t* message, const uint8_t* body, size_t bodyLength) {
    if (bodyLength < 12) return;
    const uint16_t d = ByteReader(body, bodyLength).u16le_at(10);
    if (d > bodyLength - 12) return;
    LinkHeader h;
    ReadLinkHeader(message, kLinkHeaderLength, h);
    std::vector<uint8_t> answer(18 + size_t(d));
    if (BuildEchoAnswer(answer.data(), answer.size(), GetLinkId(), h.sourceId, h.sequence, body + 12, d))
        Send(answer.data());
}

void Application::DispatchMain() {
    while (!m_stop.load()) {
        LinkDebug("vor m_queue.WaitForMsg( 1000 );\n");
        m_queue.WaitForMsg(1000);
        LinkDebug("nach m_queue.WaitForMsg( 1000 );\n");
        while (const MsgQueue::Entry* e = m_queue.Front()) {
            if (!e->data) { // the wake-up of a disconnect
                m_queue.DropFront();
                break;
            }
            LinkCallbackFn callback;
            uintptr_t value;
            {
                std::lock_guard<std::mutex> g(m_lock);
                callback = m_pcallback;
                value = m_callbackValue;
            }
            LinkDebug(">m_pcallback %d\n", int(reinterpret_cast<intptr_t>(callback)));
            // Also once a disconnect has begun: what was received before it
            // is handed on; only a callback that is gone drops a message, or
            // DropQueued the data messages.
            if (e->isData && m_drop.load()) {
                CountDropped(e->data.get(), e->length);
            } else if (callback) {
                callback(e->data.get(), e->length, value);
            } else if (e->isData) {
                ++m_lostData;
            }
            LinkDebug("<m_pcallback\n");
            m_queue.DropFront();
            ++m_dispatched;
        }
    }
    Finished(m_dispatchThread);
}

} // namespace ls::service
