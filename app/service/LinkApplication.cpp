// The trace-service client over the shared-memory link library.
#include "LinkApplication.h"

#include <chrono>
#include <cstring>
#include <system_error>

#include "ByteReader.h"
#include "LinkProtocol.h"

namespace ls::service {

namespace {

// Connects the client to the local trace service through a registered link and moves messages both
// ways. Send hands one message at a time to the sender thread through m_outgoing and the state
// m_out, which goes from idle to pending to done and back, while Receive reads the own link's
// mailbox. Releasing the own link is the common way to end blocked calls, so shutdown releases it
// before it joins threads. This counter numbers the instances alive, and only one constructed at
// count 0 may connect.
std::atomic<uint32_t> g_instances{0};

} // namespace

uint32_t LinkApplication::Instances() { return g_instances.load(); }

// The number is fixed at construction: with one instance alive the next gets 1 and keeps it, even
// after the first is destroyed.
LinkApplication::LinkApplication(const QipcCalls& calls) : m_calls(calls), m_instance(g_instances.fetch_add(1)) {}

// The threads must end here, while the members that Receive and SenderMain use still exist. The
// link is released first, as a thread blocked in the library could not be joined otherwise.
LinkApplication::~LinkApplication() {
    MarkLeaving();
    ReleaseOwnLink();
    StopSender();
    EndThreads();
    g_instances.fetch_sub(1);
}

void LinkApplication::ReleaseOwnLink() {
    // The exchange lets exactly one caller get the non-zero id, so threads that give the link up
    // at the same time release it once.
    const uint32_t own = m_ownLink.exchange(0);
    if (own) m_calls.Release(own);
}

int LinkApplication::Connect(unsigned timeoutMs) {
    if (m_instance != 0 || !m_calls.Complete() || m_ownLink.load() != 0 || Cancelled()) return 0;
    uint32_t own = 0;
    // The new link stays in the local variable until the service is found, so a failure up to
    // there has just this one link to release.
    if (m_calls.Register(&own, 0, kLinkName, 1) != 0) return 0;
    // Told of every release, the receiver notices when the service's link goes.
    m_calls.SetFlags(own, QIPC_NOTIFY_RELEASE);
    uint32_t service = 0;
    uint32_t value = 0;
    char name[20];
    if (m_calls.Find(kTraceServiceId, &service, name, &value) != 0) {
        m_calls.Release(own);
        return 0;
    }
    m_serviceLink = service;
    m_ownLink = own;
    {
        // An earlier StopSender leaves m_senderStop set, and a new sender thread would return at
        // once if it were not cleared before the start.
        std::lock_guard<std::mutex> g(m_outLock);
        m_senderStop = false;
        m_markEnd = false;
        m_out = Out::kIdle;
    }
    m_serviceGone = false;
    try {
        m_sender = std::thread(&LinkApplication::SenderMain, this);
    } catch (const std::system_error&) {
        Disconnect(1000);
        return 0;
    }
    return Application::Connect(timeoutMs);
}

int LinkApplication::Disconnect(unsigned timeoutMs) {
    MarkLeaving();
    // The answer to a logout arrives in the own mailbox, so it has to be read before the link is
    // released.
    ReadToLogoutAnswer(timeoutMs);
    ReleaseOwnLink();
    StopSender();
    return Application::Disconnect(timeoutMs);
}

bool LinkApplication::IsConnected() {
    return Application::IsConnected() && m_ownLink.load() != 0 && m_serviceLink.load() != 0 && !LinkLost();
}

bool LinkApplication::Receive(uint8_t* buffer, uint32_t& length) {
    for (;;) {
        const uint32_t own = m_ownLink.load();
        if (!own) return false;
        uint32_t sender = 0;
        // Get receives the buffer's capacity and overwrites it with the message length, so each
        // pass starts again from the caller's value.
        uint32_t got = length;
        const uint32_t result = m_calls.Get(own, &sender, buffer, &got);
        if (result == 0) {
            if (sender == m_serviceLink.load()) {
                length = got;
                return true;
            }
            // Behind the service's last message: the service is gone.
            if (sender == own && m_serviceGone) return false;
            continue; // not the service's
        }
        if (result == LNOTE_REGISTERED) continue;
        if (result == LNOTE_RELEASED) {
            // Some link was released. When it was the service's, a message it
            // left may still wait in the mailbox: read on up to the marker.
            if (m_serviceGone || m_calls.Check(m_serviceLink.load()) == 0) continue;
            m_serviceGone = true;
            std::lock_guard<std::mutex> g(m_outLock);
            m_markEnd = true;
            m_outChanged.notify_all();
            continue;
        }
        return false;
    }
}

bool LinkApplication::Send(const uint8_t* message) {
    if (!message) return false;
    const uint32_t length = ByteReader(message, kLinkHeaderLength).u16le_at(0);
    if (length < kLinkHeaderLength || length > QIPC_MAILBOX_SIZE) return false;
    // One deadline covers both the wait for the turn and the wait for the sender thread, so
    // together they take no more than SendTimeout.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(SendTimeout());
    std::unique_lock<std::timed_mutex> turn(m_sendTurn, std::defer_lock);
    if (!turn.try_lock_until(deadline)) return false;
    std::unique_lock<std::mutex> lk(m_outLock);
    if (m_ownLink.load() == 0 || m_senderStop || m_out != Out::kIdle || Cancelled()) return false;
    // The sender thread works on this copy, so the caller's message may go away even if the
    // library still holds the send after a time-out.
    memcpy(m_outgoing, message, length);
    m_outLength = length;
    m_out = Out::kPending;
    m_outChanged.notify_all();
    m_outChanged.wait_until(lk, deadline, [this] { return m_out == Out::kDone || Cancelled(); });
    if (m_out != Out::kDone) {
        // The service takes no message, or the client is given up: give the
        // link up, which ends the waiting send and the receiver.
        lk.unlock();
        ReleaseOwnLink();
        lk.lock();
        m_outChanged.wait_for(lk, std::chrono::seconds(1), [this] { return m_out == Out::kDone; });
        // If the sender is still inside the library, m_out stays kPending. Later sends are then
        // refused and m_outgoing is not overwritten under it.
        if (m_out == Out::kDone) m_out = Out::kIdle;
        return false;
    }
    m_out = Out::kIdle;
    return m_outResult == 0;
}

void LinkApplication::CancelWaits() {
    // With the lock held, a Send that has just tested its condition is already waiting when the
    // notification comes, so it cannot miss it.
    std::lock_guard<std::mutex> g(m_outLock);
    m_outChanged.notify_all();
}

void LinkApplication::SenderMain() {
    std::unique_lock<std::mutex> lk(m_outLock);
    for (;;) {
        m_outChanged.wait(lk, [this] { return m_senderStop || m_out == Out::kPending || m_markEnd; });
        if (m_markEnd && !m_senderStop) {
            // Waits while the service's last message fills the mailbox.
            m_markEnd = false;
            // The lock is open during the library call, which may block without limit; Send and
            // StopSender need it meanwhile.
            lk.unlock();
            const uint8_t marker[kLinkHeaderLength] = {};
            if (const uint32_t own = m_ownLink.load()) m_calls.Send(own, own, marker, sizeof marker);
            lk.lock();
            continue;
        }
        // Reached for a pending message or a stop. A message still pending at a stop is handled
        // first, so that its waiting caller gets kDone; with the link already released it ends as
        // LERR_BAD_LINK.
        if (m_out != Out::kPending) return;
        lk.unlock();
        const uint32_t own = m_ownLink.load();
        const uint32_t result =
            own ? m_calls.Send(own, m_serviceLink.load(), m_outgoing, m_outLength) : uint32_t(LERR_BAD_LINK);
        lk.lock();
        m_outResult = result;
        m_out = Out::kDone;
        m_outChanged.notify_all();
    }
}

void LinkApplication::StopSender() {
    {
        std::lock_guard<std::mutex> g(m_outLock);
        m_senderStop = true;
        m_outChanged.notify_all();
    }
    // A thread cannot join itself, and m_sender is not joinable when it was never started or has
    // been joined.
    if (m_sender.joinable() && m_sender.get_id() != std::this_thread::get_id()) m_sender.join();
}

} // namespace ls::service
