#pragma once
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <thread>

#include "Application.h"
#include "QipcCalls.h"

// The trace-service client over the shared-memory link library: the
// recorder's own link "QIPC Daemon Link" talks to the local trace service's
// link (service id 200). Only the first LinkApplication alive in a process
// may connect.
//
// A send into the service's full mailbox waits inside the library without
// time-out, so sends run on a sender thread of their own and the caller waits
// for it at most the send time-out; a service that takes no message for that
// long is given up (the own link is released, which ends every wait on it).
// The link asks the library to be told of released links, so that the end of
// the service's link (its process ended) ends the receiver as a lost link,
// after the last message the service left in the mailbox: the sender thread
// then posts a marker to the own link, which the receiver takes once that
// message is read.
namespace ls::service {

class LinkApplication final : public Application {
public:
    static constexpr uint16_t kTraceServiceId = 200;
    static constexpr const char* kLinkName = "QIPC Daemon Link";

    explicit LinkApplication(const QipcCalls& calls);
    ~LinkApplication() override;

    // Registers the own link, finds the service and starts the threads; 1 on
    // success. Fails without leaving a link registered.
    int Connect(unsigned timeoutMs) override;
    // After a logout, reads on to its answer (ReadToLogoutAnswer); then
    // releases the own link (ending the receiver's wait), then the base.
    int Disconnect(unsigned timeoutMs) override;
    bool IsConnected() override;
    // Takes the next message the service sent; messages of other links are
    // not the service's and are skipped.
    bool Receive(uint8_t* buffer, uint32_t& length) override;
    bool Send(const uint8_t* message) override;

    uint32_t OwnLink() const { return m_ownLink.load(); }
    uint32_t ServiceLink() const { return m_serviceLink.load(); }
    // The process-wide count of LinkApplications alive.
    static uint32_t Instances();

protected:
    // Ends a send that waits for the sender thread: it gives the link up.
    void CancelWaits() override;

private:
    enum class Out { kIdle, kPending, kDone };

    void SenderMain();
    void StopSender();
    void ReleaseOwnLink();

    const QipcCalls m_calls;
    std::atomic<uint32_t> m_ownLink{0};
    std::atomic<uint32_t> m_serviceLink{0};
    const uint32_t m_instance;

    std::thread m_sender;
    std::timed_mutex m_sendTurn; // one send at a time
    std::mutex m_outLock;        // guards the fields below
    std::condition_variable m_outChanged;
    Out m_out = Out::kIdle;
    bool m_senderStop = false;
    bool m_markEnd = false;     // post the end marker to the own link
    bool m_serviceGone = false; // receiver's own: the service's link was released
    uint32_t m_outResult = 0;
    uint32_t m_outLength = 0;
    uint8_t m_outgoing[QIPC_MAILBOX_SIZE];
};

} // namespace ls::service
