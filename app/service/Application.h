#pragma once
#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <thread>

#include "MsgQueue.h"
#include "RecordList.h"
#include "TraceSources.h"

// The transport-independent client of a trace service. A receiver thread
// reads whole messages from the transport, acts on the control replies
// (login, list, logout, records, echo) and wakes the caller waiting for
// them; a dispatch thread hands every received message, replies included,
// to the callback. The transports (shared-memory link, TCP) supply Receive,
// Send and the opening and closing of their channel.
//
// Every wait ends: replies and the request lock within a time-out, the
// threads when the transport closes its channel; Cancel ends a connect, a
// send and a wait for a reply at once, from another thread. When the
// channel fails on its own while logged in, the callback receives a close
// from the service (code 3, source id 1) and IsConnected turns false, as
// after a close by the service itself.
//
// The messages between the two threads wait in a queue of at most
// kQueueLimit bytes: when it is full, the receiver waits before it queues a
// data message (over TCP the service is slowed down that way); a control
// reply that does not fit is dropped and counted, but for the few and small
// that end the link (a close, the answers to a logout), which are always
// queued. A disconnect hands the messages still queued to the
// callback before the dispatch thread ends. After a logout, what the service
// sent before its answer may still wait behind a full queue: the transports'
// disconnect reads on to that answer first (ReadToLogoutAnswer), so that no
// data message is lost without being counted.
namespace ls::service {

// Called on the dispatch thread with a received message (from its header on,
// `length` = its totalLength) and the value given with the callback.
using ls::recorder::LinkCallbackFn;

class Application {
public:
    static constexpr uint16_t kFirstSequence = 42;
    static constexpr unsigned kReplyTimeoutMs = 5000; // waits the caller gives no time-out for
    static constexpr unsigned kSendTimeoutMs = 2000;  // a send that takes longer gives the link up
    static constexpr uint32_t kReceiveBuffer = 65536;
    static constexpr uint32_t kSubmitBuffer = 20000;
    static constexpr uint32_t kSubmitLimit = 65517;  // record lists from this size are not sent
    static constexpr size_t kQueueLimit = 64u << 20; // what the received messages may hold

    // Results of Login, Echo and SubmitRecords beside the service's own status.
    enum Status : uint16_t {
        kOk = 0,
        kMalformedReply = ls::recorder::linkstatus::kMalformedReply,
        kNotConnected = ls::recorder::linkstatus::kNotConnected,
        kBusy = ls::recorder::linkstatus::kBusy, // already logged in, or the request lock not had in time
        kNoReply = ls::recorder::linkstatus::kNoReply,
    };

    Application();
    virtual ~Application();
    Application(const Application&) = delete;
    Application& operator=(const Application&) = delete;

    // Sets the callback and its value (none: messages are dropped); 1.
    int SetCallback(LinkCallbackFn callback, uintptr_t value);
    // Calls the callback; 0 without one.
    virtual int Dispatch(const uint8_t* message, size_t length);
    // Starts the dispatch thread, then the receiver thread; 1 when both run.
    // The transports open their channel first.
    virtual int Connect(unsigned timeoutMs);
    // Waits up to `timeoutMs` for the receiver to end, then for the dispatch
    // thread to hand the messages still queued to the callback and end (as
    // long as it hands one on within each `timeoutMs`), and clears the
    // callback; 1 when the threads ended in time. The transports close their
    // channel first, which ends the receiver.
    virtual int Disconnect(unsigned timeoutMs);
    // Logged in, not closed by the service or lost, and not cancelled.
    virtual bool IsConnected();
    // One whole message into `buffer`; in: its size, out: the message length.
    // False when the channel failed or was closed.
    virtual bool Receive(uint8_t* buffer, uint32_t& length) = 0;
    // Hands the message's totalLength bytes to the channel; true when sent.
    virtual bool Send(const uint8_t* message) = 0;

    // The next running number (42 first, wrapping at 16 bits).
    uint16_t NextSequence();
    uint16_t GetLinkId() const { return m_linkId.load(); }
    uint32_t SessionValue() const { return m_sessionValue.load(); }

    // Logs in under `name`: kOk, kBusy, kNoReply, kMalformedReply, or the
    // service's refusal status.
    uint16_t Login(const char* name, unsigned timeoutMs);
    // What ended the last Login that failed, beyond its result: the service's
    // refusal, or the channel that closed before an answer.
    using LoginEnd = ls::recorder::TraceLinkSource::LoginEnd;
    LoginEnd LastLoginEnd() const { return m_loginEnd.load(); }
    // Sends the logout and waits up to `timeoutMs` for the receiver to end;
    // 1 when it did, 0 on time-out or when not connected. What the receiver
    // has not read by then is read by the disconnect.
    int Logout(unsigned timeoutMs);
    // Collects the service's list of `kind` into `buffer` (zeroed first) as
    // entries {u16 id, u16 value, name NUL}; returns the bytes the whole list
    // needs plus 2, 0 when there is none, the link is not up or no reply came.
    uint32_t QueryList(uint16_t kind, uint8_t* buffer, uint32_t size);
    // Sends request 4 when connected; 0.
    int PostRequest4(uint16_t value, const uint8_t bytes16[16]);
    // Asks for records and copies the data of the last one of type 1 that
    // fits into `buffer`; 0.
    int QueryRecords(uint8_t* buffer, uint32_t size);
    // Submits the strings (a run ended by an empty string) with a scrambled
    // `text`: kNotConnected, 0 when nothing was sent, kNoReply, or the reply's
    // status.
    uint16_t SubmitRecords(const char* strings, const char* text);
    // Sends `length` bytes of `buffer` and waits for them back: kNotConnected,
    // 0 when the answer came with the same length (copied into `buffer`) or the
    // request lock was not had, kNoReply, kMalformedReply, or the refusal.
    uint16_t Echo(unsigned timeoutMs, uint16_t length, uint8_t* buffer);

    // The time-out of the waits the caller gives none for (tests shorten it).
    void SetReplyTimeout(unsigned ms) { m_replyTimeoutMs.store(ms); }
    unsigned ReplyTimeout() const { return m_replyTimeoutMs.load(); }
    // The time a send may take before the transport gives the link up.
    void SetSendTimeout(unsigned ms) { m_sendTimeoutMs.store(ms); }
    unsigned SendTimeout() const { return m_sendTimeoutMs.load(); }
    // True after the channel failed on its own (not by Logout or Disconnect).
    bool LinkLost() const { return m_lost.load(); }
    // The bound of the received messages waiting for the dispatch thread
    // (tests make it small).
    void SetQueueLimit(size_t bytes) { m_queue.SetLimit(bytes); }
    size_t QueuedBytes() { return m_queue.Bytes(); }
    // The data messages received that never reached the callback: the
    // callback was gone, or a disconnect could not wait for them.
    uint64_t LostMessages() const { return m_lostData.load(); }
    // The data messages waiting for the callback.
    uint64_t QueuedMessages() { return m_queue.DataCount(); }
    // From now on until the next Connect, the data messages queued and those
    // received are dropped instead of handed to the callback (a disconnect
    // then need not wait for them); they are counted.
    void DropQueued();
    // The records dropped so: data messages other than confirmations.
    uint64_t DroppedMessages() const { return m_droppedData.load(); }
    // The control replies dropped because the queue was full, and the
    // confirmations DropQueued dropped.
    uint64_t DroppedReplies() const { return m_droppedReplies.load(); }

    // Once the channel is closed (after Disconnect, or in a transport's
    // destructor): ends both threads and waits for them without time-out.
    void EndThreads();

    // Gives the client up, from any thread: the connect, the sends and the
    // waits for a reply that run end at once, failed, and those to come fail
    // at once; the client counts as not connected, and Logout sends nothing.
    // Disconnect then ends it as ever. For good: a cancelled client connects
    // no more.
    void Cancel();
    bool Cancelled() const { return m_cancelled.load(); }

protected:
    // True while Logout or Disconnect runs: a failing channel is expected.
    bool Leaving() const { return m_leaving.load(); }
    // For a transport about to close its channel on purpose.
    void MarkLeaving() { m_leaving = true; }
    // Called by a transport's disconnect before it closes the channel, after
    // a logout whose answer the receiver has not read yet: the data messages
    // the service sent before its answer still wait in the channel. They are
    // queued for the callback while it takes them; once it takes none for
    // `timeoutMs`, the rest up to the answer is read and counted as lost.
    // Returns when the receiver has ended, when nothing comes for `timeoutMs`
    // (no answer), or after kQueueLimit bytes (a service that does not stop).
    void ReadToLogoutAnswer(unsigned timeoutMs);
    // The service closed the link (code 3), or the link was lost.
    bool ClosedByService() const { return m_closed.load(); }
    // Called by Cancel once the flag is up: the transport ends its own waits
    // (a connect, a send).
    virtual void CancelWaits() {}

private:
    struct Worker {
        std::thread thread;
        bool running = false; // under m_lock
    };
    // What a message (or the channel's end) means for the receiver.
    enum class After { kGoOn, kLoginRefused, kClosedByService, kLoggedOut, kChannelEnded };
    // How a received message is queued for the dispatch thread: a data
    // message waits for room, a control reply is dropped without, and the
    // messages that end the link are always queued.
    enum class Queueing { kReply, kData, kKept };

    void ReceiverMain();
    void DispatchMain();
    After Handle(const uint8_t* message, uint32_t length, bool& queue, Queueing& how);
    void HandleListEntry(const uint8_t* body, size_t bodyLength, uint16_t destination);
    void HandleEchoRequest(const uint8_t* message, const uint8_t* body, size_t bodyLength);
    void ReceiverEnded(After why);
    // Counts a data message that DropQueued dropped.
    void CountDropped(const uint8_t* message, size_t length);
    void Deliver(const uint8_t* message, uint32_t length, Queueing how);
    bool Start(Worker& w, void (Application::*main)());
    bool WaitEnded(Worker& w, unsigned timeoutMs);
    // Waits for the dispatch thread to end as long as it takes a message off
    // the queue (hands it on or drops it) within every `timeoutMs`.
    bool WaitDrained(unsigned timeoutMs);
    // Waits for the receiver to end as long as it takes a message in within
    // every `timeoutMs` and has read less than `byteLimit` since the call.
    bool WaitReceived(unsigned timeoutMs, uint64_t byteLimit);
    void Finished(Worker& w);
    // Waits for a reply flag set by the receiver, then lowers it.
    bool WaitReply(bool& flag, unsigned timeoutMs);
    void Raise(bool& flag); // under m_lock
    bool TakeRequestLock(std::unique_lock<std::timed_mutex>& lock, unsigned timeoutMs);
    // Sends a message built by a request; false when it did not go out.
    bool SendRequest(const uint8_t* message, size_t length);

    LinkCallbackFn m_pcallback = nullptr; // under m_lock
    uintptr_t m_callbackValue = 0;        // under m_lock
    Worker m_dispatchThread;
    Worker m_receiveThread;
    std::atomic<bool> m_stop{false};
    std::atomic<uint16_t> m_sequence{kFirstSequence};

    // Reply state, under m_lock; the flags work as auto-reset events.
    std::mutex m_lock;
    std::condition_variable m_changed;
    bool m_loginEvent = false, m_listEvent = false, m_recordsEvent = false, m_echoEvent = false;
    bool m_loginRefused = false; // the login's reply was the service's refusal
    uint16_t m_replyStatus = 0;
    uint8_t* m_listCursor = nullptr; // null: no QueryList waits
    uint32_t m_listRemaining = 0;
    uint32_t m_listTotal = 0;
    RecordList m_records;
    uint16_t m_echoLength = 0;
    uint8_t* m_echoBuffer = nullptr;
    bool m_echoWaiting = false;

    std::atomic<uint64_t> m_dispatched{0}; // entries the dispatch thread took off the queue
    std::atomic<uint64_t> m_lostData{0};
    std::atomic<uint64_t> m_droppedData{0};
    std::atomic<uint64_t> m_droppedReplies{0};
    std::atomic<uint64_t> m_taken{0};         // messages the receiver read and dealt with
    std::atomic<uint64_t> m_receivedBytes{0}; // what the receiver read
    std::atomic<uint64_t> m_takenAtLogout{0};
    std::atomic<bool> m_logoutSent{false};     // its answer may still be unread
    std::atomic<bool> m_waitingForRoom{false}; // the receiver waits for the queue
    std::atomic<bool> m_discard{false};        // the receiver counts data messages as lost
    std::atomic<bool> m_drop{false};           // data messages are dropped (DropQueued)
    std::atomic<LoginEnd> m_loginEnd{LoginEnd::kUnknown};
    std::atomic<bool> m_closed{false};
    std::atomic<bool> m_lost{false};
    std::atomic<bool> m_leaving{false};
    std::atomic<bool> m_cancelled{false};
    MsgQueue m_queue;
    std::timed_mutex m_hRequestMutex;
    std::atomic<uint16_t> m_linkId{0};
    std::atomic<uint32_t> m_sessionValue{0};
    std::atomic<unsigned> m_replyTimeoutMs{kReplyTimeoutMs};
    std::atomic<unsigned> m_sendTimeoutMs{kSendTimeoutMs};
};

// Writes a debug line of the client to standard output when the environment
// variable LINESCOPE_LINK_DEBUG is set (not empty).
void LinkDebug(const char* format, ...) __attribute__((format(printf, 1, 2)));

} // namespace ls::service
