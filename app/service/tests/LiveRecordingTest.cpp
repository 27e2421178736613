// Recordings through the real link, from the test peer, over TCP and over
// the shared-memory link: the trace file holds the records of a link
// recording in their order, the peer's records as it sent them, and the
// reports are the file's text; a link lost in the middle stops the
// recording quietly with every record that had arrived.
#include <malloc.h>
#if defined(__SANITIZE_ADDRESS__)
// The address sanitizer's count of the bytes allocated and not freed.
extern "C" size_t __sanitizer_get_current_allocated_bytes();
#endif

#include "ByteReader.h"
#include "LinkProtocol.h"
#include "MaintRecords.h"
#include "RecorderMessages.h"
#include "ServiceFixtures.h"
#include "SessionFixture.h"
#include "TraceText.h"

using namespace ls::service;
using namespace svctest;

namespace {

// A recording's write path that stops: the link holds its messages in a
// small queue and, after `blockAfter` trace records, hands on none until
// Unblock.
struct WritePath {
    size_t queueLimit = 0;                        // 0: the link as it is
    Application* client = nullptr;                // the link's client, once made
    std::atomic<uint32_t> blockAfter{UINT32_MAX}; // trace records handed on before it blocks
    std::atomic<uint32_t> records{0};
    std::atomic<bool> disconnected{false}; // the session's disconnect has returned
    std::mutex lock;
    std::condition_variable unblocked;
    bool open = false;
    void Unblock() {
        std::lock_guard<std::mutex> g(lock);
        open = true;
        unblocked.notify_all();
    }
};

class SlowLink final : public ls::recorder::TraceLinkSource {
public:
    SlowLink(std::unique_ptr<TraceLink> link, WritePath& path) : link_(std::move(link)), path_(path) {
        link_->Client()->SetQueueLimit(path.queueLimit);
        path.client = link_->Client();
    }
    void SetCallback(ls::recorder::LinkCallbackFn callback, uintptr_t value) override {
        callback_ = callback;
        value_ = value;
        link_->SetCallback(callback ? &SlowLink::Forward : nullptr, reinterpret_cast<uintptr_t>(this));
    }
    int Connect(unsigned ms) override { return link_->Connect(ms); }
    int ConnectError() override { return link_->ConnectError(); }
    uint16_t Login(const char* name, unsigned ms) override { return link_->Login(name, ms); }
    uint32_t QueryList(uint16_t kind, uint8_t* buffer, uint32_t size) override {
        return link_->QueryList(kind, buffer, size);
    }
    int Logout(unsigned ms) override { return link_->Logout(ms); }
    int Disconnect(unsigned ms) override {
        const int result = link_->Disconnect(ms);
        path_.disconnected = true;
        return result;
    }
    bool IsConnected() override { return link_->IsConnected(); }
    int SendRecord(uint16_t destination, uint16_t length, const uint8_t* record) override {
        return link_->SendRecord(destination, length, record);
    }
    uint16_t Echo(unsigned ms, uint16_t length, uint8_t* buffer) override { return link_->Echo(ms, length, buffer); }
    uint64_t LostMessages() override { return link_->LostMessages(); }
    void EndThreads() override { link_->EndThreads(); }
    uint64_t QueuedMessages() override { return link_->QueuedMessages(); }
    void DropQueued() override { link_->DropQueued(); }
    uint64_t DroppedMessages() override { return link_->DroppedMessages(); }
    void Cancel() override { link_->Cancel(); }

private:
    static int Forward(const uint8_t* m, size_t n, uintptr_t value) {
        auto* self = reinterpret_cast<SlowLink*>(value);
        WritePath& path = self->path_;
        if (n >= 12 + 10 && (m[18] | m[19] << 8) == ls::test::kProTraceDataInd) {
            if (path.records++ >= path.blockAfter.load()) {
                std::unique_lock<std::mutex> lk(path.lock);
                path.unblocked.wait(lk, [&] { return path.open; });
            }
        }
        return self->callback_(m, n, self->value_);
    }
    std::unique_ptr<TraceLink> link_;
    WritePath& path_;
    ls::recorder::LinkCallbackFn callback_ = nullptr;
    uintptr_t value_ = 0;
};

// Makes the real links of a recording, towards the peer.
class PeerSources final : public ls::recorder::SourceFactory {
public:
    PeerSources(uint16_t tcpPort, const QipcCalls& calls, WritePath& path)
        : tcpPort_(tcpPort), calls_(calls), path_(path) {}
    std::unique_ptr<ls::recorder::TraceLinkSource> MakeLink(uint16_t type, const char*, uint16_t) override {
        auto link = MakeTraceLink(type, "127.0.0.1", tcpPort_, calls_);
        if (!link || !path_.queueLimit) return link;
        return std::make_unique<SlowLink>(std::move(link), path_);
    }
    std::unique_ptr<ls::recorder::CapiSource> MakeCapi() override { return nullptr; }
    uint32_t CapiOpenTest(const char*, const char*) override { return 1; }
    void GetCapiProfileInfo(uint16_t, uint8_t (&profile)[64], const char*, const char*) override {
        std::memset(profile, 0, sizeof profile);
    }

private:
    uint16_t tcpPort_;
    QipcCalls calls_;
    WritePath& path_;
};

class LiveRecording : public LinkLibraryTest, public ::testing::WithParamInterface<Road> {
protected:
    void Open(const PeerOptions& options) {
        peer = StartPeer(GetParam(), Calls(), options);
        ASSERT_NE(peer, nullptr);
        sources = std::make_unique<PeerSources>(GetParam() == Road::kTcp ? peer->Port() : 0, Calls(), path);
        f.env.sources = sources.get();
        ASSERT_EQ(f.Open(GetParam() == Road::kTcp ? 2 : 1), 0);
        EXPECT_EQ(f.session->DestinationId(), 5);
        ls::recorder::SetRecordingSession(f.session.get());
        ASSERT_EQ(f.session->StartMonitor(1), 0);
    }
    void TearDown() override {
        path.Unblock();
        ls::recorder::SetRecordingSession(nullptr);
        if (f.session) f.session->Close();
        f.session.reset();
        peer.reset();
        LinkLibraryTest::TearDown();
    }

    // A recording of 3000 records whose write path stops after 50 of them,
    // with a small queue, and the channel behind the queue full too.
    void StickWritePath() {
        path.queueLimit = 8 * 1024;
        path.blockAfter = 50;
        PeerOptions options;
        options.records = 3000;
        ASSERT_NO_FATAL_FAILURE(Open(options));
        ASSERT_TRUE(WaitUntil([&] { return path.records.load() > 50; }));
        std::this_thread::sleep_for(300ms);
    }

    // The records in the trace file that came from the service.
    size_t ServiceRecords() {
        size_t n = 0;
        for (const uint16_t c : f.Commands()) n += c == ls::test::kProTraceDataInd || (c & 0xFF00) == 0x0100;
        return n;
    }

    WritePath path; // outlives the session and its link
    ls::test::SessionFixture f;
    std::unique_ptr<TracePeer> peer;
    std::unique_ptr<PeerSources> sources;
};

// The bytes the program holds allocated, whatever the allocator.
size_t HeapInUse() {
#if defined(__SANITIZE_ADDRESS__)
    return __sanitizer_get_current_allocated_bytes();
#else
    const struct mallinfo2 m = ::mallinfo2();
    return m.uordblks + m.hblkhd;
#endif
}

// The most HeapInUse gave while it lived, sampled every millisecond.
class PeakHeap {
public:
    PeakHeap()
        : thread_([this] {
              while (!stop_.load()) {
                  const size_t now = HeapInUse();
                  if (now > peak_.load()) peak_ = now;
                  std::this_thread::sleep_for(1ms);
              }
          }) {}
    ~PeakHeap() { Stop(); }
    size_t Stop() {
        stop_ = true;
        if (thread_.joinable()) thread_.join();
        return peak_.load();
    }

private:
    std::atomic<bool> stop_{false};
    std::atomic<size_t> peak_{0};
    std::thread thread_;
};

bool EndsWith(const std::string& text, const std::string& end) {
    return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

size_t Count(const std::string& text, const std::string& what) {
    size_t n = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
    return n;
}

} // namespace

TEST_P(LiveRecording, FileAndReports) {
    constexpr uint32_t kRecords = 20;
    PeerOptions options;
    options.records = kRecords;
    Open(options);
    ASSERT_TRUE(peer->WaitRecordsSent());
    // The begin record, four start requests, their confirmations, the records.
    ASSERT_TRUE(WaitUntil([&] { return f.Records().size() == 9 + kRecords; }));
    EXPECT_EQ(f.session->Stop(), 0);
    ASSERT_TRUE(WaitUntil([&] { return f.Records().size() == 9 + kRecords + 2; }));
    // Closed while still the recording session, as the main window does: the
    // service's answer to the logout is no loss of the link.
    f.session->Close();
    ls::recorder::SetRecordingSession(nullptr);
    EXPECT_FALSE(f.life.Quiet());
    for (const ls::ui::Message& m : f.Posted()) EXPECT_NE(m.message, ls::ui::msg::kCommand);

    std::vector<uint16_t> commands = {0xFFFD, 0x0001, 0x0006, 0x0004, 0x000A, 0x0101, 0x0106, 0x0104, 0x010A};
    commands.insert(commands.end(), kRecords, ls::test::kProTraceDataInd);
    commands.insert(commands.end(), {0x0001, 0x0101, 0xFFFC});
    EXPECT_EQ(f.Commands(), commands);

    const std::vector<Bytes> r = f.Records();
    ASSERT_EQ(r.size(), commands.size());
    ls::test::BeginInfo begin;
    begin.fileName = f.trace;
    begin.refNumber = 1;
    EXPECT_EQ(r[0], ls::test::BeginRecord(begin));
    // What the peer received is what the file holds, but for the password,
    // which only the peer saw.
    std::vector<Bytes> requests = peer->Requests();
    ASSERT_EQ(requests.size(), 5u);
    EXPECT_EQ(std::string(requests[0].begin() + 98, requests[0].begin() + 107), "pw-secret");
    std::fill(requests[0].begin() + 98, requests[0].begin() + 178, 0);
    for (size_t i = 0; i < 4; ++i) EXPECT_EQ(r[1 + i], requests[i]) << "request " << i;
    for (size_t i = 0; i < 4; ++i) EXPECT_EQ(r[5 + i], ls::test::PeerConfirmation(requests[i])) << "confirmation " << i;
    for (uint32_t i = 0; i < kRecords; ++i) EXPECT_EQ(r[9 + i], ls::test::PeerTraceRecord(i)) << "record " << i;
    EXPECT_EQ(r[9 + kRecords], ls::test::AuthentRequest(0, 128, "monitor", 0, "", 6));
    EXPECT_EQ(r[10 + kRecords], ls::test::PeerConfirmation(requests[4]));
    ls::test::EndInfo end;
    end.base.accessFlags = 0;
    end.hour = 7;
    end.minute = 30;
    end.second = 5;
    end.refNumber = 7;
    EXPECT_EQ(r[11 + kRecords], ls::test::EndRecord(end));

    const ls::test::Reports expected = ls::test::ExpectedReports(f.trace, ls::recorder::OptionSetOf(f.settings), false);
    const std::string pro = f.Text(f.pro), txt = f.Text(f.txt);
    EXPECT_EQ(pro, expected.pro);
    EXPECT_EQ(txt, expected.txt);
    EXPECT_EQ(Count(pro, "MAINT_AUTHENT | CONF"), 2u);
    EXPECT_EQ(Count(pro, "\n Success\n"), 2u); // both trace masks were confirmed
    // The peer's frames are whole DSS1 SETUP messages in LAPD I-frames.
    EXPECT_EQ(Count(pro, "SETUP"), kRecords) << pro;
    EXPECT_EQ(Count(pro, "Not available for use in the message protocol discriminator"), 0u);
}

TEST_P(LiveRecording, LostLinkStopsQuietly) {
    PeerOptions options;
    options.records = 10;
    options.fault = PeerFault::kCloseMidRecord;
    options.faultAfter = 5;
    Open(options);
    // The flag is set just before the stop is posted, on the link's thread:
    // wait for both.
    ASSERT_TRUE(WaitUntil([&] { return f.life.Quiet() && !f.Posted().empty(); }));
    const std::vector<ls::ui::Message> posted = f.Posted();
    EXPECT_EQ(posted.back().message, ls::ui::msg::kCommand);
    EXPECT_EQ(posted.back().wParam, ls::ui::CommandParam(ls::recorder::cmd::kStopRecording, 1));
    // The main window's stop: the trace mask 0 goes nowhere, the close ends it.
    f.session->Stop();
    ls::recorder::SetRecordingSession(nullptr);
    f.session->Close();
    std::vector<uint16_t> commands = {0xFFFD, 0x0001, 0x0006, 0x0004, 0x000A, 0x0101, 0x0106, 0x0104, 0x010A};
    commands.insert(commands.end(), 5, ls::test::kProTraceDataInd);
    commands.insert(commands.end(), {0x0001, 0xFFFC});
    EXPECT_EQ(f.Commands(), commands);
    // The report ends with the records that came, the end record's text, and
    // the line that tells why.
    const std::string pro = f.Text(f.pro);
    const std::string note = "*** Recording ended: the connection to the trace service was lost.\n";
    ASSERT_GE(pro.size(), note.size());
    EXPECT_EQ(pro.substr(pro.size() - note.size()), note);
    EXPECT_EQ(Count(pro, "SETUP"), 5u);
    EXPECT_NE(pro.find("End of trace"), std::string::npos);
    EXPECT_EQ(Count(f.Text(f.txt), "*** "), 0u); // the .pro only
}

// Whatever ends the client's receiver ends the recording as a lost link
// does: the service's close (code 3) or an answer to a logout nobody asked
// for, from any sender. The recording stops without question, the .pro
// report says why, and the end record comes last.
TEST_P(LiveRecording, WhateverEndsTheLinkStopsTheRecordingQuietly) {
    struct Case {
        uint32_t code;
        uint16_t source;
    } const cases[] = {
        {LINK_LOGOUT, 5},
        {LINK_ACCEPTED | LINK_LOGOUT, 0},
        {LINK_ACCEPTED | LINK_LOGOUT, 5},
        {LINK_REFUSED | LINK_LOGOUT, 0},
        {LINK_REFUSED | LINK_LOGOUT, 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << std::hex << c.code << " from " << c.source);
        PeerOptions options;
        options.records = 5;
        Open(options);
        ASSERT_TRUE(peer->WaitRecordsSent());
        ASSERT_TRUE(WaitUntil([&] { return f.Records().size() == 9 + 5; }));
        ASSERT_TRUE(peer->SendRaw(FromService(3, Words({c.code}), 99, c.source)));
        ASSERT_TRUE(WaitUntil([&] { return f.life.Quiet() && !f.Posted().empty(); }));
        const std::vector<ls::ui::Message> posted = f.Posted();
        EXPECT_EQ(posted.back().message, ls::ui::msg::kCommand);
        EXPECT_EQ(posted.back().wParam, ls::ui::CommandParam(ls::recorder::cmd::kStopRecording, 1));
        EXPECT_TRUE(f.session->LinkLost());
        // The main window's quiet stop, and the session's end.
        f.life.Take(ls::recorder::LifeEvent::kStopTaken);
        f.session->Stop();
        ls::recorder::SetRecordingSession(nullptr);
        f.session->Close();
        f.life.Take(ls::recorder::LifeEvent::kDiscarded);
        EXPECT_EQ(f.Commands().back(), ls::command::kEndMsg);
        EXPECT_TRUE(EndsWith(f.Text(f.pro), "*** Recording ended: the connection to the trace service was lost.\n"));
        f.session.reset();
        f.posted.clear();
        EXPECT_FALSE(f.life.Quiet()); // the stop took the link's quiet
        peer.reset();
    }
}

// A write-through trace file behind a service at its full rate: the records
// still queued when the recording closes reach the file before its end
// record, and nothing is lost, so the reports carry no note.
TEST_P(LiveRecording, WriteThroughKeepsEveryRecordUpToTheEndRecord) {
    constexpr uint32_t kRecords = 500;
    f.env.writeThrough = true;
    PeerOptions options;
    options.records = kRecords;
    Open(options);
    ASSERT_TRUE(peer->WaitRecordsSent());
    EXPECT_EQ(f.session->Stop(), 0);
    f.session->Close(); // as the main window does, while the link may still deliver
    ls::recorder::SetRecordingSession(nullptr);
    // The stop's request comes where the stop came, among the records.
    const std::vector<Bytes> r = f.Records();
    std::vector<Bytes> traced;
    for (const Bytes& record : r)
        if (ls::test::CommandOf(record) == ls::test::kProTraceDataInd) traced.push_back(record);
    ASSERT_EQ(traced.size(), kRecords) << "the peer sent " << peer->RecordsSent() << ", the session lost "
                                       << f.session->LostRecords() << ", the file holds " << r.size() << " records";
    for (uint32_t i = 0; i < kRecords; ++i) ASSERT_EQ(traced[i], ls::test::PeerTraceRecord(i)) << "record " << i;
    EXPECT_EQ(ls::test::CommandOf(r.back()), ls::command::kEndMsg);
    EXPECT_EQ(f.session->LostRecords(), 0u);
    const ls::test::Reports expected = ls::test::ExpectedReports(f.trace, ls::recorder::OptionSetOf(f.settings), false);
    EXPECT_EQ(f.Text(f.pro), expected.pro);
}

// The write path stops taking records once the queue is full, and takes them
// again only after the close gave up waiting for it: the records it did not
// take are counted, so those in the file and those counted are all the
// service sent, the report says how many were lost, and the end record stays
// the last.
TEST_P(LiveRecording, StuckWritePathCountsEveryRecordNotStored) {
    ASSERT_NO_FATAL_FAILURE(StickWritePath());
    std::thread unblock([&] {
        WaitUntil([&] { return path.disconnected.load(); }, 60s);
        path.Unblock();
    });
    EXPECT_EQ(f.session->Stop(), 0);
    f.session->Close();
    unblock.join();
    ls::recorder::SetRecordingSession(nullptr);
    const uint64_t lost = f.session->LostRecords();
    EXPECT_GT(lost, 0u);
    EXPECT_EQ(ServiceRecords() + lost, peer->RecordsSent() + 5);
    EXPECT_EQ(f.Commands().back(), ls::command::kEndMsg);
    const std::string pro = f.Text(f.pro);
    const std::string note = "*** " + std::to_string(lost) + " records could not be stored: the disk was full.\n";
    ASSERT_GE(pro.size(), note.size());
    EXPECT_EQ(pro.substr(pro.size() - note.size()), note);
}

// A stop with the write path stuck behind a full queue: the close (on a
// thread of its own, as the window runs it) drops the rest when asked and
// ends; the .pro report counts the records dropped, and the trace records
// in the file, those dropped and those lost are all the service sent: the
// confirmation of the stop's trace mask, dropped with them, is no record.
TEST_P(LiveRecording, DroppingTheQueueAtTheStopEndsTheCloseAndCountsIt) {
    ASSERT_NO_FATAL_FAILURE(StickWritePath());
    EXPECT_GT(f.session->QueuedRecords(), 0u);
    EXPECT_EQ(f.session->Stop(), 0);
    std::thread close([&] { f.session->CloseWithoutBox(); });
    f.session->DropQueuedRecords();
    path.Unblock(); // the record in the write path goes on
    close.join();
    ls::recorder::SetRecordingSession(nullptr);
    const uint64_t dropped = f.session->DroppedRecords();
    EXPECT_GT(dropped, 0u);
    size_t traceRecords = 0;
    for (const uint16_t c : f.Commands()) traceRecords += c == ls::test::kProTraceDataInd;
    EXPECT_EQ(traceRecords + dropped + f.session->LostRecords(), peer->RecordsSent());
    EXPECT_EQ(f.Commands().back(), ls::command::kEndMsg);
    EXPECT_TRUE(EndsWith(f.Text(f.pro), "*** " + std::to_string(dropped) +
                                            " records were not stored: they were dropped at the stop.\n"));
}

// A service that floods a write-through recording with list entries while
// its write path is slow: the queue holds them up to its bound, the rest is
// dropped and counted, and the memory stays flat; every trace record still
// reaches the file, and the end of the link still ends the recording.
TEST_P(LiveRecording, AListEntryFloodStaysWithinTheQueuesBound) {
    constexpr uint32_t kRecords = 6;
    f.env.writeThrough = true;
    path.queueLimit = Application::kQueueLimit;
    path.blockAfter = kRecords - 1;
    PeerOptions options;
    options.records = kRecords;
    Open(options);
    // The write path stops at the last record: all of them have come.
    ASSERT_TRUE(WaitUntil([&] { return path.records.load() == kRecords; }));
    // 160 MiB of list entries, each as long as a message on the link may be,
    // from a sender whose list entries the session passes by (so that only
    // the end of the link below can end the recording).
    Bytes entry = Words({LINK_PART | LINK_LIST});
    for (uint16_t v : {uint16_t(9), uint16_t(1), uint16_t(1)}) ls::test::PutU16(entry, v);
    entry.resize(entry.size() + 1900, 'x');
    entry.push_back(0);
    const Bytes message = FromService(3, entry, 7, 2);
    PeakHeap peak;
    const size_t count = (size_t(160) << 20) / message.size();
    for (size_t i = 0; i < count; ++i) ASSERT_TRUE(peer->SendRaw(message)) << i;
    // Everything sent has been read once the replies dropped stop growing.
    for (uint64_t last = UINT64_MAX; last != path.client->DroppedReplies();) {
        last = path.client->DroppedReplies();
        std::this_thread::sleep_for(300ms);
    }
    const size_t most = peak.Stop();
    std::printf("list-entry flood of %.0f MiB: peak heap %.1f MiB, %llu replies dropped\n",
                double(count * message.size()) / (1 << 20), double(most) / (1 << 20),
                static_cast<unsigned long long>(path.client->DroppedReplies()));
    EXPECT_LT(most, size_t(100) << 20);
    EXPECT_GT(path.client->DroppedReplies(), 0u);
    // What ends the link is kept however full the queue is: an unasked
    // logout answer behind the flood still ends the recording.
    ASSERT_TRUE(peer->SendRaw(FromService(3, Words({LINK_ACCEPTED | LINK_LOGOUT}), 99, 5)));
    path.Unblock();
    EXPECT_TRUE(WaitUntil([&] { return f.session->LinkLost(); }));
    EXPECT_EQ(f.session->Stop(), 0);
    f.session->Close();
    ls::recorder::SetRecordingSession(nullptr);
    size_t traced = 0;
    for (const uint16_t c : f.Commands()) traced += c == ls::test::kProTraceDataInd;
    EXPECT_EQ(traced, kRecords);
    EXPECT_EQ(f.Commands().back(), ls::command::kEndMsg);
    EXPECT_EQ(f.session->LostRecords(), 0u);
}

// The session's link echo reaches the service, which sends it back.
TEST_P(LiveRecording, LinkEchoComesBack) {
    PeerOptions options;
    options.records = 0;
    Open(options);
    EXPECT_EQ(f.session->SendLinkEcho(2000), 0);
    size_t echoes = 0;
    for (const Bytes& m : peer->Received()) {
        const uint8_t* body;
        size_t n;
        if (!LinkBody(m.data(), m.size(), body, n) || n < 12 || ls::ByteReader(body, n).u32le_at(0) != LINK_ECHO)
            continue;
        ++echoes;
        EXPECT_EQ(ls::ByteReader(body, n).u16le_at(10), 10);
        EXPECT_EQ(Bytes(body + 12, body + n), Bytes(10, 0));
    }
    EXPECT_EQ(echoes, 1u);
}

// A refused login fails the open (the main window shows its box); the
// service's refusal is no loss of a link that was never up: no quiet stop.
TEST_P(LiveRecording, RefusedLoginStopsNothing) {
    PeerOptions options;
    options.loginStatus = 2;
    peer = StartPeer(GetParam(), Calls(), options);
    ASSERT_NE(peer, nullptr);
    sources = std::make_unique<PeerSources>(GetParam() == Road::kTcp ? peer->Port() : 0, Calls(), path);
    f.env.sources = sources.get();
    f.session = std::make_unique<ls::recorder::TraceSession>(f.env);
    ls::recorder::SetRecordingSession(f.session.get());
    EXPECT_EQ(f.session->Open({.owner = f.window,
                               .sessionKind = ls::recorder::TraceSession::kRecording,
                               .devicePath = "\\\\.\\ISDN1",
                               .reports = {f.pro, f.txt, f.trace},
                               .settings = f.settings,
                               .viewingFlags = 0x100,
                               .connectionType = GetParam() == Road::kTcp ? ls::recorder::TraceSession::kRemoteService
                                                                          : ls::recorder::TraceSession::kLocalService,
                               .port = peer->Port(),
                               .ipAddress = "127.0.0.1",
                               .applicationName = "TavrinTRACE"}),
              -1);
    f.session->Close();
    ls::recorder::SetRecordingSession(nullptr);
    EXPECT_FALSE(f.life.Quiet());
    for (const ls::ui::Message& m : f.Posted()) EXPECT_NE(m.message, ls::ui::msg::kCommand);
}
INSTANTIATE_TEST_SUITE_P(Roads, LiveRecording, ::testing::Values(Road::kTcp, Road::kLink), RoadName);
