// The trace-service peer: its channels (TCP, the shared-memory link), the
// protocol it answers and the records it sends.
#include "TracePeer.h"

#include <cstring>

#include "ByteReader.h"
#include "LinkApplication.h"
#include "LinkProtocol.h"

namespace ls::test {

using namespace ls::service;

namespace {

Bytes ResponderInfoConf(uint16_t refNumber) {
    Bytes fixed(10, 0);
    PutU16(fixed, 1); // MAINT_INFO_VERSION_SERIAL
    for (uint16_t v : {2, 4, 7, 0}) PutU16(fixed, v);
    PutText(fixed, "linescope test peer", 64);
    PutText(fixed, "", 64);
    PutText(fixed, "2.4.7", 64);
    PutText(fixed, "00000001", 8);
    PutText(fixed, "", 64);
    return MaintRecord(0x0104, fixed, {}, refNumber);
}

// The words come first, so the first of them is the code that Handle reads at offset 0 of a body.
// One word and a two-byte `rest` make 6 bytes.
Bytes Body(std::initializer_list<uint32_t> words32, const Bytes& rest = {}) {
    Bytes b;
    for (uint32_t w : words32) PutU32(b, w);
    PutBytes(b, rest);
    return b;
}

} // namespace

// Index 0 gives 1000, and index 2 at 20 ms gives 60000. The product wraps at 32 bits, at 1 ms
// apart from index 4294967 on.
uint32_t PeerTimeStamp(uint32_t index, unsigned intervalMs) {
    // The trace counter of a source that saw the frames as they are sent:
    // one interval (at least 1 ms) apart.
    return (index + 1) * (intervalMs ? intervalMs : 1) * 1000u;
}

Bytes PeerTraceRecord(uint32_t index, unsigned intervalMs) {
    ProTrace p;
    p.timeStamp = PeerTimeStamp(index, intervalMs);
    p.refNumber = uint16_t(index + 1);
    // The SETUP's I-frame has a two-octet control field: modulo 128.
    p.layer2Flags = 1;
    // The argument runs from 1 to 127 and starts again: index 126 gives 127, index 127 gives 1.
    // The record depends on the index and interval alone, so a test can rebuild the one it
    // expects.
    return ProTraceRecord(p, Dss1Setup(uint8_t(index % 127 + 1)));
}

// Reads the command at offset 6 and the reference number at offset 8 of the request. The reference
// goes back unchanged, and the confirmation's code is the command plus 0x0100, so 0x0006 is
// answered by 0x0106. HandleRecord takes an empty result as nothing to send.
Bytes PeerConfirmation(const Bytes& request, uint32_t authentResult) {
    const ByteReader r(request.data(), request.size());
    const uint16_t ref = r.u16le_at(8);
    Bytes fixed;
    switch (r.u16le_at(6)) {
    case 0x0001: // MAINT_AUTHENT: success, or the refusal asked for
        PutU32(fixed, authentResult);
        return MaintRecord(0x0101, fixed, {}, ref);
    case 0x0006: // MAINT_OPTIONAL_CONFIG: the options asked for, no cipher
        PutU16(fixed, 4);
        PutU32(fixed, r.u32le_at(12));
        PutU32(fixed, 0);
        return MaintRecord(0x0106, fixed, {}, ref);
    case 0x0004: return ResponderInfoConf(ref);
    case 0x000A: // MAINT_RETRIEVE_STATES: the flags asked for
        PutU16(fixed, 4);
        PutU32(fixed, r.u32le_at(12));
        return MaintRecord(0x010A, fixed, {}, ref);
    default: return {};
    }
}

// The length is passed on in 16 bits, so the record must be shorter than 64 KiB by at least the
// link header.
Bytes PeerDataMessage(uint16_t source, uint16_t clientLinkId, uint16_t sequence, const Bytes& record) {
    Bytes m(kLinkHeaderLength + record.size());
    BuildDataMessage(m.data(), m.size(), source, clientLinkId, sequence, record.data(), uint16_t(record.size()));
    return m;
}

// One client connection of the peer.
class TracePeer::Channel {
public:
    virtual ~Channel() = default;
    // One whole message; false when the connection ended.
    virtual bool Read(Bytes& message) = 0;
    // Bytes as they stand, towards the client.
    virtual bool Write(const uint8_t* data, size_t n) = 0;
    // Ends the connection; a waiting Read returns.
    virtual void Close() = 0;
    // Decides what follows a logout: a stream is closed, while the shared-memory link stays
    // registered for the next client.
    virtual bool IsStream() const = 0;
};

namespace {

// Serve's thread reads and answers while the stream thread writes records, so writes are
// serialised by `write_`. Close takes no lock, because it has to interrupt a Write that is still
// waiting.
class TcpChannel final : public TracePeer::Channel {
public:
    explicit TcpChannel(ls::platform::TcpSocket s) : s_(std::move(s)) {}
    bool Read(Bytes& m) override {
        m.assign(kLinkHeaderLength, 0);
        if (!s_.ReceiveExact(m.data(), kLinkHeaderLength)) return false;
        const uint16_t total = ByteReader(m.data(), m.size()).u16le_at(0);
        // The length counts the header itself, so a total of 20 leaves 8 bytes to read. A smaller
        // total than the header would make the subtraction below wrap to a huge size.
        if (total < kLinkHeaderLength) return false;
        m.resize(total);
        return s_.ReceiveExact(m.data() + kLinkHeaderLength, total - kLinkHeaderLength);
    }
    // A client whose full queue slows the stream down is waited for, as TCP
    // makes a real service wait; the end of the connection or the peer's
    // stop (Close) ends the wait.
    bool Write(const uint8_t* data, size_t n) override {
        using Result = ls::platform::TcpSocket::SendResult;
        // Held until the whole message is out, across all retries; otherwise a reply could land in
        // the middle of a half-sent trace record.
        std::lock_guard<std::mutex> g(write_);
        for (size_t done = 0;;) {
            size_t sent = 0;
            const Result r = s_.SendAll(data + done, n - done, 1000, &sent);
            // A retry resumes behind what already went out: after 60 of 100 bytes the next attempt
            // sends the remaining 40.
            done += sent;
            if (r == Result::kSent) return true;
            if (r != Result::kTimedOut || closed_.load()) return false;
        }
    }
    void Close() override {
        // Set before the shutdown, so that a Write whose attempt times out afterwards gives up
        // instead of trying again.
        closed_ = true;
        s_.Shutdown();
    }
    bool IsStream() const override { return true; }

private:
    ls::platform::TcpSocket s_;
    std::mutex write_;
    std::atomic<bool> closed_{false};
};

// Get delivers whole messages, so no length has to be read first. An `own_` of 0 means closed, and
// a `client_` of 0 means that nobody has spoken yet, in which case Write fails.
class LinkChannel final : public TracePeer::Channel {
public:
    LinkChannel(const QipcCalls& calls, uint32_t own) : calls_(calls), own_(own) {}
    ~LinkChannel() override { Close(); }
    bool Read(Bytes& m) override {
        for (;;) {
            const uint32_t own = own_.load();
            if (!own) return false;
            uint8_t buffer[QIPC_MAILBOX_SIZE];
            // `length` goes in as the room in the buffer and comes back as the size of the
            // message.
            uint32_t length = sizeof buffer, sender = 0;
            const uint32_t r = calls_.Get(own, &sender, buffer, &length);
            // These are notices about links coming and going, not messages. A client that leaves
            // must not end the service, so the loop reads on.
            if (r == LNOTE_RELEASED || r == LNOTE_REGISTERED) continue;
            if (r != 0) return false;
            client_ = sender; // the one who spoke last is the client
            m.assign(buffer, buffer + length);
            return true;
        }
    }
    bool Write(const uint8_t* data, size_t n) override {
        std::lock_guard<std::mutex> g(write_);
        const uint32_t own = own_.load(), client = client_.load();
        return own && client && calls_.Send(own, client, data, uint32_t(n)) == 0;
    }
    // Releases the service's link: the client sees the service go.
    void Close() override {
        // The exchange lets one caller alone see the id, so the link is released once although
        // Stop, an injected fault and the destructor may each call Close.
        if (const uint32_t own = own_.exchange(0)) calls_.Release(own);
    }
    bool IsStream() const override { return false; }

private:
    QipcCalls calls_;
    std::atomic<uint32_t> own_;
    std::atomic<uint32_t> client_{0};
    std::mutex write_;
};

} // namespace

std::unique_ptr<TracePeer> TracePeer::ListenTcp(const PeerOptions& options, uint16_t port) {
    std::unique_ptr<TracePeer> peer(new TracePeer(options));
    if (!peer->listener_.Listen("127.0.0.1", port)) return nullptr;
    peer->port_ = peer->listener_.LocalPort();
    // Started last, since the thread uses the listener at once. It keeps a plain pointer, which
    // stays valid when the unique_ptr is handed to the caller.
    peer->main_ = std::thread(&TracePeer::AcceptLoop, peer.get());
    return peer;
}

std::unique_ptr<TracePeer> TracePeer::RegisterLink(const QipcCalls& calls, const PeerOptions& options) {
    if (!calls.Complete()) return nullptr;
    uint32_t own = 0;
    if (calls.Register(&own, LinkApplication::kTraceServiceId, "trace service", 0) != 0) return nullptr;
    std::unique_ptr<TracePeer> peer(new TracePeer(options));
    peer->link_ = std::make_unique<LinkChannel>(calls, own);
    // One Serve call lasts for the life of the link and takes the clients in turn, whereas
    // AcceptLoop makes one call per TCP connection.
    peer->main_ = std::thread([p = peer.get()] { p->Serve(*p->link_); });
    return peer;
}

TracePeer::TracePeer(const PeerOptions& options) : options_(options) {}

TracePeer::~TracePeer() { Stop(); }

// The flags are set before the wake-up, so that a Serve held by `silent_` sees `stop_` and leaves.
// The main thread is joined before the last StopStream because until then it could still start a
// new stream. Calling Stop again, as the destructor does, is harmless.
void TracePeer::Stop() {
    stop_ = true;
    stopStream_ = true;
    {
        std::lock_guard<std::mutex> g(lock_);
        // Done under the lock: Serve clears `client_` under it before a TCP channel is destroyed,
        // so the pointer cannot go stale here.
        if (client_) client_->Close();
        changed_.notify_all();
    }
    if (link_) link_->Close();
    if (main_.joinable()) main_.join();
    StopStream();
    listener_.Close();
}

void TracePeer::AcceptLoop() {
    while (!stop_.load()) {
        // The wait is limited so that the loop comes back to look at `stop_` even when no client
        // connects.
        ls::platform::TcpSocket s = listener_.Accept(100);
        if (!s.IsOpen()) continue;
        // Lives for one connection only. Serve joins the stream thread and clears `client_` before
        // it returns, so nothing refers to the channel afterwards.
        TcpChannel channel(std::move(s));
        Serve(channel);
    }
}

void TracePeer::Serve(Channel& channel) {
    {
        std::lock_guard<std::mutex> g(lock_);
        client_ = &channel;
    }
    Bytes m;
    while (!stop_.load() && channel.Read(m)) {
        std::unique_lock<std::mutex> lk(lock_);
        received_.push_back(m);
        changed_.notify_all();
        // A peer that stopped answering reads nothing more either.
        changed_.wait(lk, [this] { return !silent_ || stop_.load(); });
        // Handle takes the same non-recursive mutex for requests and logout, so it must be free by
        // then.
        lk.unlock();
        if (options_.answer) Handle(channel, m);
    }
    // Joined before the lock is taken, because StreamMain needs the lock for its last step and the
    // two would wait for each other.
    StopStream();
    std::lock_guard<std::mutex> g(lock_);
    client_ = nullptr;
    ClientGone();
}

// The caller holds `lock_`. The next client's start requests are gathered afresh, while the
// received messages and the counters carry on across clients.
void TracePeer::ClientGone() {
    started_ = false;
    heldConfirmations_.clear();
}

// Writes the header as six 16-bit fields: total length, header length, source, destination, zero
// and sequence number. An 8-byte body gives a total of 20.
Bytes TracePeer::Message(uint16_t destination, const Bytes& body) {
    Bytes m;
    PutU16(m, uint16_t(kLinkHeaderLength + body.size()));
    PutU16(m, kLinkHeaderLength);
    PutU16(m, kServiceId);
    PutU16(m, destination);
    PutU16(m, 0);
    PutU16(m, NextSequence());
    PutBytes(m, body);
    return m;
}

// A failed write is dropped here; Serve's loop goes on until Read fails or `stop_` is set.
void TracePeer::Reply(Channel& channel, const Bytes& message) { channel.Write(message.data(), message.size()); }

void TracePeer::Handle(Channel& channel, const Bytes& m) {
    const uint8_t* body;
    size_t bodyLength;
    if (!LinkBody(m.data(), m.size(), body, bodyLength) || bodyLength < 4) return;
    LinkHeader h;
    ReadLinkHeader(m.data(), m.size(), h);
    const ByteReader b(body, bodyLength);
    const uint16_t client = options_.clientLinkId;
    if (h.destinationId != kServiceId) { // a data message: a maintenance request
        HandleRecord(channel, Bytes(body, body + bodyLength));
        return;
    }
    switch (b.u32le_at(0)) {
    case LINK_LOGIN:
        // Counts refused logins as well.
        ++logins_;
        if (options_.loginStatus) {
            Bytes rest;
            PutU16(rest, options_.loginStatus);
            // Goes to link id 0, since a refused client has been given none.
            Reply(channel, Message(0, Body({LINK_REFUSED | LINK_LOGIN}, rest)));
        } else {
            Reply(channel, Message(client, Body({LINK_ACCEPTED | LINK_LOGIN, options_.sessionValue})));
        }
        break;
    case LINK_LIST: {
        bool first = true;
        for (const PeerSource& s : options_.sources) {
            Bytes rest;
            PutU16(rest, s.id);
            PutU16(rest, s.value);
            PutU16(rest, 1);
            rest.insert(rest.end(), s.name.begin(), s.name.end());
            if (!(first && options_.fault == PeerFault::kNameWithoutNul)) PutU8(rest, 0);
            Reply(channel, Message(client, Body({LINK_PART | LINK_LIST}, rest)));
            first = false;
        }
        // Seven zero bytes have the layout of an entry with id, value and third field 0 and an
        // empty name (2 + 2 + 2 + 1); this goes out last, after the real entries.
        Reply(channel, Message(client, Body({LINK_PART | LINK_LIST}, Bytes(7, 0))));
        break;
    }
    case LINK_LOGOUT:
        // Stops the stream first, so that no trace record follows the acceptance. It must run
        // outside the lock, which the stream thread takes as it ends.
        StopStream();
        Reply(channel, Message(client, Body({LINK_ACCEPTED | LINK_LOGOUT})));
        {
            std::lock_guard<std::mutex> g(lock_);
            // Needed here for the shared-memory link, where Serve does not return after a logout
            // and the next client would otherwise count as started.
            ClientGone();
        }
        if (channel.IsStream()) channel.Close();
        break;
    case LINK_ACCEPTED | LINK_LOGOUT: // our close acknowledged
        if (channel.IsStream()) channel.Close();
        break;
    case LINK_ECHO: {
        const uint16_t d = b.u16le_at(10);
        // The echoed bytes begin at offset 12, so a body of 20 bytes allows at most 8. The first
        // test keeps the subtraction from wrapping.
        if (bodyLength < 12 || d > bodyLength - 12) break;
        Bytes answer(18 + size_t(d));
        // Carries the asker's own link id and sequence number, not the peer's next one.
        BuildEchoAnswer(answer.data(), answer.size(), kServiceId, h.sourceId, h.sequence, body + 12, d);
        Reply(channel, answer);
        break;
    }
    case LINK_RECORDS: {
        // One record of type 1 holding "peer".
        Bytes list;
        PutU32(list, 4);
        PutU32(list, 10);
        PutU16(list, 1);
        PutBytes(list, Bytes{'p', 'e', 'e', 'r'});
        Bytes rest;
        PutU16(rest, uint16_t(list.size()));
        PutBytes(rest, list);
        Reply(channel, Message(client, Body({LINK_PART | LINK_RECORDS}, rest)));
        break;
    }
    case LINK_SUBMIT: Reply(channel, Message(client, Body({LINK_ACCEPTED | LINK_SUBMIT}))); break;
    default: break;
    }
}

// The start requests are answered together once the last of them (the
// retrieve-states request) is in, so that the recording's order is fixed;
// later requests are answered at once, the trace mask 0 after the stream
// stopped.
void TracePeer::HandleRecord(Channel& channel, const Bytes& record) {
    const ByteReader r(record.data(), record.size());
    const uint16_t command = r.u16le_at(6);
    const Bytes conf = PeerConfirmation(record, options_.authentResult);
    const uint16_t source = options_.sources.empty() ? 5 : options_.sources[0].id;
    // Filled under the lock and sent after it is released: a write may wait long for a slow
    // client, and Stop and Received need the lock meanwhile.
    std::vector<Bytes> out;
    bool startStream = false;
    {
        std::lock_guard<std::mutex> g(lock_);
        if (!started_) {
            if (!conf.empty()) heldConfirmations_.push_back(conf);
            if (command == 0x000A) {
                started_ = true;
                startStream = true;
                // The last request's own confirmation is already in the list, so commands 1, 6, 4
                // and 0x0A are answered in that order. The swap also leaves the held list empty.
                out.swap(heldConfirmations_);
            }
        } else if (!conf.empty()) {
            out.push_back(conf);
        }
    }
    // Comes before the sending loop, so that the confirmation of mask 0 is not followed by further
    // trace records.
    if (command == 0x0001 && r.u32le_at(10) == 0) StopStream();
    for (const Bytes& c : out) Reply(channel, PeerDataMessage(source, options_.clientLinkId, NextSequence(), c));
    // Comes after the confirmations, because the new thread starts to write records at once.
    if (startStream) StartStream(channel);
}

// The old thread must be joined first, as assigning to a joinable std::thread ends the program.
// StopStream leaves its flag set, so it is cleared before the new thread starts.
void TracePeer::StartStream(Channel& channel) {
    StopStream();
    stopStream_ = false;
    {
        std::lock_guard<std::mutex> g(lock_);
        streamDone_ = false;
    }
    stream_ = std::thread(&TracePeer::StreamMain, this, &channel);
}

void TracePeer::StopStream() {
    stopStream_ = true;
    // A thread cannot join itself, hence the comparison of ids.
    if (stream_.joinable() && stream_.get_id() != std::this_thread::get_id()) stream_.join();
}

void TracePeer::StreamMain(Channel* channel) {
    const uint16_t source = options_.sources.empty() ? 5 : options_.sources[0].id;
    const uint16_t client = options_.clientLinkId;
    auto send = [&](const Bytes& m) { return channel->Write(m.data(), m.size()); };
    // The missing NUL is produced by Handle in the source list, so for the stream that fault
    // counts as done from the start.
    bool faultDone = options_.fault == PeerFault::kNone || options_.fault == PeerFault::kNameWithoutNul;
    for (uint32_t i = 0; i < options_.records && !stopStream_.load(); ++i) {
        // With `faultAfter` 2, records 0 and 1 go out and the fault takes the place of, or comes
        // before, record 2. A value not below `records` means that no fault occurs.
        if (!faultDone && i == options_.faultAfter) {
            faultDone = true;
            Bytes m = PeerDataMessage(source, client, NextSequence(), PeerTraceRecord(i, options_.intervalMs));
            bool goOn = false, sendRecord = false;
            switch (options_.fault) {
            case PeerFault::kLengthPastData: // record i goes out broken
                SetU16(m, 0, uint16_t(m.size() + 50));
                send(m);
                // On a stream the client would take later bytes for the 50 missing ones, so the
                // connection ends. The link keeps message bounds, and the stream goes on with
                // record i + 1.
                if (channel->IsStream()) channel->Close();
                goOn = !channel->IsStream();
                break;
            case PeerFault::kZeroLengthRecord:
                send(PeerDataMessage(source, client, NextSequence(), MaintHeader(0, 0, kProTraceDataInd)));
                // Record i itself still follows the broken one.
                goOn = sendRecord = true;
                break;
            case PeerFault::kCloseMidRecord:
                if (channel->IsStream()) channel->Write(m.data(), m.size() / 2);
                channel->Close();
                break;
            default: { // kStopAnswering
                std::lock_guard<std::mutex> g(lock_);
                silent_ = true;
                break;
            }
            }
            if (!goOn) break;
            if (!sendRecord) continue;
        }
        if (!send(PeerDataMessage(source, client, NextSequence(), PeerTraceRecord(i, options_.intervalMs)))) break;
        // Counts only whole records that were written; messages sent as a fault are left out.
        ++recordsSent_;
        if (options_.intervalMs) std::this_thread::sleep_for(std::chrono::milliseconds(options_.intervalMs));
    }
    std::lock_guard<std::mutex> g(lock_);
    // Also set when the stream was stopped or a write failed, so WaitRecordsSent tells that the
    // stream ended, not that every record went out.
    streamDone_ = true;
    changed_.notify_all();
}

std::vector<Bytes> TracePeer::Received() {
    std::lock_guard<std::mutex> g(lock_);
    return received_;
}

std::vector<Bytes> TracePeer::Requests() {
    std::vector<Bytes> records;
    for (const Bytes& m : Received()) {
        const uint8_t* body;
        size_t n;
        // A destination other than the service marks a data message, the same test that Handle
        // makes.
        if (LinkBody(m.data(), m.size(), body, n) && ByteReader(m.data(), m.size()).u16le_at(6) != kServiceId)
            records.emplace_back(body, body + n);
    }
    return records;
}

bool TracePeer::WaitReceived(size_t count, std::chrono::milliseconds limit) {
    std::unique_lock<std::mutex> lk(lock_);
    // Counts all messages since the peer was made, not since this call.
    return changed_.wait_for(lk, limit, [&] { return received_.size() >= count; });
}

bool TracePeer::WaitRecordsSent(std::chrono::milliseconds limit) {
    std::unique_lock<std::mutex> lk(lock_);
    return changed_.wait_for(lk, limit, [&] { return streamDone_; });
}

bool TracePeer::SendRaw(const Bytes& bytes) {
    // Keeps Serve from dropping the channel during the write. On the shared-memory link a channel
    // exists before a client does, and Write then returns false.
    std::lock_guard<std::mutex> g(lock_);
    return client_ && client_->Write(bytes.data(), bytes.size());
}

bool TracePeer::SendClose() { return SendRaw(Message(options_.clientLinkId, Body({LINK_LOGOUT}))); }

} // namespace ls::test
