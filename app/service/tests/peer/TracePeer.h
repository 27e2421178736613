#pragma once
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "QipcCalls.h"
#include "Records.h"
#include "TcpSocket.h"

// A trace service for tests and for trying the recorder without the real
// one. It listens on TCP (127.0.0.1, a port of its choosing) or registers as
// the local service (service id 200) in the shared-memory link library, and
// speaks the trace-service protocol: it accepts or refuses the login, lists
// its trace sources, answers logout and echo, answers the recorder's start
// requests with their confirmations once all of them are in (the trace
// mask, the optional configuration, the responder information and, last,
// the retrieve-states request), and then sends protocol trace records.
// Faults can be injected into what it sends.
namespace ls::test {

struct PeerSource {
    uint16_t id;
    uint16_t value;
    std::string name;
};

enum class PeerFault {
    kNone,
    kLengthPastData,   // a message whose header claims 50 bytes more than follow; TCP then closes
    kZeroLengthRecord, // a data message whose record claims totalLength 0
    kNameWithoutNul,   // the first list entry's name runs to the end of its message
    kCloseMidRecord,   // half a message, then the connection ends (the link: the service goes)
    kStopAnswering,    // the peer reads and sends nothing more
};

struct PeerOptions {
    uint16_t clientLinkId = 3; // the link id the login gives
    uint32_t sessionValue = 0x5EED0001;
    uint16_t loginStatus = 0; // not 0: the login is refused with it
    std::vector<PeerSource> sources{{5, 1, "ISDN1"}};
    uint32_t records = 3;    // protocol trace records after the start requests
    unsigned intervalMs = 0; // pause between two records
    PeerFault fault = PeerFault::kNone;
    uint32_t faultAfter = 0;    // records sent before the fault
    bool answer = true;         // false: reads everything, answers nothing
    uint32_t authentResult = 0; // the result of every MAINT_AUTHENT confirmation (not 0: refused)
};

// The records the peer sends, for tests to expect: DSS1 SETUP frames in
// LAPD I-frames, time-stamped `intervalMs` apart (1 ms for 0).
Bytes PeerTraceRecord(uint32_t index, unsigned intervalMs = 0);
// The time stamp (microseconds) of record `index`.
uint32_t PeerTimeStamp(uint32_t index, unsigned intervalMs = 0);
// The confirmation the peer gives a maintenance request; empty for none.
// MAINT_AUTHENT is confirmed with `authentResult`.
Bytes PeerConfirmation(const Bytes& request, uint32_t authentResult = 0);
// The link message around a record from the trace source `source`.
Bytes PeerDataMessage(uint16_t source, uint16_t clientLinkId, uint16_t sequence, const Bytes& record);

class TracePeer {
public:
    ~TracePeer();

    // Listens on 127.0.0.1 and `port` (0: the system picks one); null when it
    // cannot. Clients are served one after the other.
    static std::unique_ptr<TracePeer> ListenTcp(const PeerOptions& options, uint16_t port = 0);
    // Registers as service 200 through `calls`; null when it cannot.
    static std::unique_ptr<TracePeer> RegisterLink(const ls::service::QipcCalls& calls, const PeerOptions& options);

    uint16_t Port() const { return port_; }
    // Ends the service: its threads, the client's connection, its link.
    void Stop();

    // Every message that arrived, from its header on.
    std::vector<Bytes> Received();
    // The data messages' records that arrived (the recorder's requests).
    std::vector<Bytes> Requests();
    uint32_t RecordsSent() const { return recordsSent_.load(); }
    uint32_t Logins() const { return logins_.load(); }
    // Waits until `count` messages arrived; false on time-out.
    bool WaitReceived(size_t count, std::chrono::milliseconds limit = std::chrono::seconds(10));
    // Waits until all records (and the fault) went out; false on time-out.
    bool WaitRecordsSent(std::chrono::milliseconds limit = std::chrono::seconds(60));
    // Sends bytes to the client as they stand; false when there is none.
    bool SendRaw(const Bytes& bytes);
    // Sends the service's close (code 3) to the client.
    bool SendClose();

    class Channel;

private:
    explicit TracePeer(const PeerOptions& options);
    void AcceptLoop();
    void Serve(Channel& channel);
    void Handle(Channel& channel, const Bytes& message);
    void HandleRecord(Channel& channel, const Bytes& record);
    void Reply(Channel& channel, const Bytes& message);
    void StartStream(Channel& channel);
    void StopStream();
    void StreamMain(Channel* channel);
    void ClientGone();
    uint16_t NextSequence() { return sequence_.fetch_add(1); }
    Bytes Message(uint16_t destination, const Bytes& body);

    PeerOptions options_;
    ls::platform::TcpSocket listener_;
    uint16_t port_ = 0;
    std::thread main_;
    std::atomic<bool> stop_{false};
    std::atomic<uint32_t> recordsSent_{0};
    std::atomic<uint32_t> logins_{0};
    std::atomic<uint16_t> sequence_{1000};

    std::mutex lock_; // guards what follows
    std::condition_variable changed_;
    std::vector<Bytes> received_;
    std::vector<Bytes> heldConfirmations_;
    bool started_ = false; // the start requests were answered
    bool streamDone_ = false;
    bool silent_ = false;
    Channel* client_ = nullptr;
    std::unique_ptr<Channel> link_; // the shared-memory channel, when registered there

    std::thread stream_;
    std::atomic<bool> stopStream_{false};
};

} // namespace ls::test
