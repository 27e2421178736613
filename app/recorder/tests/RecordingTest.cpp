#include <gtest/gtest.h>

#include <chrono>
#include <sys/resource.h>
#include <thread>

#include "CapiMessages.h"
#include "MaintRecords.h"
#include "RecorderMessages.h"
#include "SessionFixture.h"
#include "TraceText.h"
#include "Utilities.h"
#include "Waits.h"

using namespace ls::recorder;
using enum TraceSession::ConnectionType;
using namespace ls::test;

namespace {

// MAINT_RESPONDER_INFO CONF with the responder's version at offsets 22, 24, 26.
Bytes ResponderInfoConf(uint16_t major, uint16_t minor, uint16_t revision) {
    return MaintRecord(0x0104, Concat({Bytes(12, 0), Words({major, minor, revision})}));
}

void Deliver(const Bytes& message) { LinkCallback(message.data(), message.size(), 0); }

double CpuSeconds() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return double(u.ru_utime.tv_sec + u.ru_stime.tv_sec) + double(u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}

} // namespace

TEST(Recording, LinkRecordsInTheirOrder) {
    SessionFixture f;
    ASSERT_EQ(f.Open(kLocalService), 0);
    EXPECT_EQ(f.sources.linkType, kLocalService);
    EXPECT_EQ(f.sources.link->loginName, "TavrinTRACE");
    EXPECT_EQ(f.sources.link->listKind, 4);
    EXPECT_EQ(f.session->DestinationId(), 7);
    SetRecordingSession(f.session.get());
    ASSERT_EQ(f.session->StartMonitor(1), 0);

    Deliver(LinkMessage(7, ResponderInfoConf(2, 4, 8))); // above 2.4.7: three more requests
    Deliver(LinkMessage(7, ResponderInfoConf(2, 4, 7))); // not above: none
    Deliver(LinkMessage(7, MaintRecord(0x0114, Concat({Words({0, 3}), Bytes(12, 0), Words({0x0400, 0})}))));
    EXPECT_EQ(f.session->Options().BCAPI, 1);

    EXPECT_EQ(f.session->Stop(), 0);
    SetRecordingSession(nullptr);
    f.session->Close();
    EXPECT_EQ(f.Commands(),
              (std::vector<uint16_t>{0xFFFD, 0x0001, 0x0006, 0x0004, 0x000A, 0x0104, 0x00FF, 0x0014, 0x0015, 0x0104,
                                     0x0114, 0x0014, 0x0015, 0x0014, 0x0015, 0x0001, 0xFFFC}));
    const std::vector<Bytes> r = f.Records();
    // The stop sent the trace mask 0 first, so the end record carries access flags 0.
    EXPECT_EQ(r[15], AuthentRequest(0, 128, "monitor", 0, "", 13));
    EXPECT_EQ(Bytes(r.back().begin() + 14, r.back().begin() + 18), (Bytes{0, 0, 0, 0}));
    // The profiles of controllers 1 and 2; the confirmations keep the
    // source's own refNumbers and take none of the recorder's.
    EXPECT_EQ(r[11], MaintRecord(0x0014, Words({1}), {}, 9));
    EXPECT_EQ(r[13], MaintRecord(0x0014, Words({2}), {}, 11));
}

TEST(Recording, LinkMessagesThatDoNothingOrStop) {
    SessionFixture f;
    ASSERT_EQ(f.Open(kLocalService), 0);
    SetRecordingSession(f.session.get());
    ASSERT_EQ(f.session->StartMonitor(1), 0);
    const size_t before = f.Records().size();

    Deliver(LinkMessage(1, Words({1, 2})));              // the service, still connected
    Deliver(LinkMessage(7, Bytes{1, 2, 3}));             // body of 3 bytes
    Deliver(LinkMessage(0, ResponderInfoConf(3, 0, 0))); // no source
    Deliver(LinkMessage(7, Bytes(9, 2)));                // shorter than a record header
    Bytes claims = ResponderInfoConf(3, 0, 0);
    SetU16(claims, 2, 200); // claims more than the message holds
    Deliver(LinkMessage(7, claims));
    Deliver(LinkMessage(7, ResponderInfoConf(3, 0, 0), 500)); // header claims more than was received
    Deliver(LinkMessage(7, MaintRecord(0x0101, Bytes{})));    // refused login without its result field
    EXPECT_EQ(f.Records().size(), before + 1);                // only the last one is a whole record
    EXPECT_TRUE(f.Posted().empty());

    Deliver(LinkMessage(7, MaintRecord(0x0101, Concat({Bytes{2, 0, 0, 0}}))));
    f.sources.link->connected = false;
    Deliver(LinkMessage(1, Words({3, 0})));
    const std::vector<ls::ui::Message> posted = f.Posted();
    ASSERT_EQ(posted.size(), 2u);
    EXPECT_EQ(posted[0].message, wm::kLoginRefused);
    EXPECT_EQ(posted[0].lParam, 2);
    EXPECT_EQ(posted[1].message, ls::ui::msg::kCommand);
    EXPECT_EQ(posted[1].wParam, ls::ui::CommandParam(cmd::kStopRecording, 1));
    EXPECT_TRUE(f.life.Quiet());
    SetRecordingSession(nullptr);
}

// A copy of `bytes` in memory of exactly its length: the sanitizer sees every
// read past its end.
std::unique_ptr<uint8_t[]> Exact(const Bytes& bytes) {
    std::unique_ptr<uint8_t[]> copy(new uint8_t[bytes.size()]);
    std::copy(bytes.begin(), bytes.end(), copy.get());
    return copy;
}

// A link message cut anywhere is taken as short, whether its header still
// claims the whole length or claims just what came (its record then claims
// more than the body holds): nothing of it is written, sent or posted, and
// nothing past its end is read. Whole, the same message is written and
// answered: the refused login posted, the newer responder's three further
// requests (the states were asked for at the start), the profiles of
// controllers 1 and 2.
TEST(Recording, CutLinkMessagesAreTakenAsShort) {
    struct Case {
        const char* name;
        Bytes record;
        size_t recordsWhole, postsWhole; // the record and the requests it makes; posts
    } cases[] = {
        {"refused login", MaintRecord(0x0101, Bytes{2, 0, 0, 0}), 1, 1},
        {"responder 3.0.0", ResponderInfoConf(3, 0, 0), 4, 0},
        {"three controllers", MaintRecord(0x0114, Concat({Words({0, 3}), Bytes(12, 0), Words({0x0400, 0})})), 5, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SessionFixture f;
        ASSERT_EQ(f.Open(kLocalService), 0);
        SetRecordingSession(f.session.get());
        ASSERT_EQ(f.session->StartMonitor(1), 0);
        const size_t before = f.Records().size();
        const Bytes whole = LinkMessage(7, c.record);
        for (size_t n = 0; n < whole.size(); ++n) {
            for (const bool claimsWhatCame : {false, true}) {
                Bytes cut(whole.begin(), whole.begin() + ptrdiff_t(n));
                if (claimsWhatCame && n >= 2) SetU16(cut, 0, uint16_t(n));
                LinkCallback(Exact(cut).get(), n, 0);
            }
        }
        EXPECT_EQ(f.Records().size(), before);
        EXPECT_TRUE(f.Posted().empty());
        LinkCallback(Exact(whole).get(), whole.size(), 0);
        EXPECT_EQ(f.Records().size(), before + c.recordsWhole);
        EXPECT_EQ(f.Posted().size(), c.postsWhole);
        SetRecordingSession(nullptr);
    }
}

// A confirmation shorter than a field it answers by is answered without it:
// the responder's version (offsets 22 to 27) brings the three further
// requests only when the record holds it.
TEST(Recording, CutConfirmationsAreAnsweredByWhatTheyHold) {
    SessionFixture f;
    ASSERT_EQ(f.Open(kLocalService), 0);
    ASSERT_EQ(f.session->StartMonitor(1), 0);
    const Bytes record = ResponderInfoConf(3, 0, 0);
    ASSERT_EQ(record.size(), 28u);
    size_t records = f.Records().size();
    for (size_t n = 0; n <= record.size(); ++n) {
        f.session->OnConfirmation(Exact(Bytes(record.begin(), record.begin() + ptrdiff_t(n))).get(), n);
        const size_t now = f.Records().size();
        EXPECT_EQ(now - records, n < 28 ? 0u : 3u) << n;
        records = now;
    }
}

// A link lost after the open and before the start: the service's message
// came too early to stop anything, so the start itself stops the recording
// quietly, once, also when the message comes again.
TEST(Recording, LinkLostBeforeTheStartStopsOnce) {
    SessionFixture f;
    ASSERT_EQ(f.Open(kLocalService), 0);
    SetRecordingSession(f.session.get());
    f.sources.link->connected = false;
    Deliver(LinkMessage(1, Words({3, 0})));
    EXPECT_TRUE(f.Posted().empty());
    ASSERT_EQ(f.session->StartMonitor(1), 0);
    Deliver(LinkMessage(1, Words({3, 0})));
    const std::vector<ls::ui::Message> posted = f.Posted();
    ASSERT_EQ(posted.size(), 1u);
    EXPECT_EQ(posted[0].message, ls::ui::msg::kCommand);
    EXPECT_EQ(posted[0].wParam, ls::ui::CommandParam(cmd::kStopRecording, 1));
    EXPECT_TRUE(f.life.Quiet());
    SetRecordingSession(nullptr);
}

// The service's answers outside a running recording, delivered while the
// session is the recording session (as the main window has it): the
// refusal of the login during the open and the answer to the close's
// logout leave the link not up, but no link was lost: no quiet stop.
TEST(Recording, ServiceAnswersOutsideTheRecordingStopNothing) {
    for (const bool refused : {true, false}) {
        SessionFixture f;
        f.sources.nextLink.refusalToCallback = true;
        f.sources.nextLink.lateLogoutReply = true;
        f.sources.nextLink.loginResult = refused ? 2 : 0;
        ASSERT_EQ(f.Open(kLocalService, 2, 0x000100, true), refused ? -1 : 0);
        if (!refused) {
            ASSERT_EQ(f.session->StartMonitor(1), 0);
            EXPECT_EQ(f.session->Stop(), 0);
        }
        f.session->Close();
        EXPECT_FALSE(f.life.Quiet()) << refused;
        EXPECT_TRUE(f.Posted().empty()) << refused;
        if (!refused) {
            EXPECT_EQ(f.Commands().back(), 0xFFFC);
        }
    }
}

TEST(Recording, LinkOpenFailures) {
    {
        SessionFixture f;
        f.sources.nextLink.loginResult = 2;
        EXPECT_EQ(f.Open(kLocalService), -1);
    }
    {
        SessionFixture f;
        f.sources.nextLink.list = {{3, "OTHER"}};
        EXPECT_EQ(f.Open(kRemoteService), -1);
        EXPECT_EQ(f.sources.linkType, kRemoteService);
        EXPECT_EQ(f.sources.address, "10.0.0.1");
        FakeLink* link = f.sources.link;
        EXPECT_EQ(link->logouts, 0); // still connected until Close
        f.session->Close();
    }
    {
        SessionFixture f;
        f.sources.nextLink.connects = 0;
        EXPECT_EQ(f.Open(kLocalService), -1);
    }
    // The reports of an earlier recording stay, also where the close removes
    // the session's own (save modes 0 and 1).
    for (const uint16_t saveMode : {0, 1, 2}) {
        SessionFixture f;
        f.sources.nextLink.loginResult = 2;
        const Bytes earlier = {'e', 'a', 'r', 'l', 'i', 'e', 'r', '\n'};
        for (const std::string* name : {&f.pro, &f.txt, &f.trace}) WriteFile(*name, earlier);
        EXPECT_EQ(f.Open(kLocalService, saveMode), -1);
        f.session->Close();
        for (const std::string* name : {&f.pro, &f.txt, &f.trace})
            EXPECT_EQ(FileBytes(*name), earlier) << *name << " save mode " << saveMode;
    }
}

TEST(Recording, CapiRecordsInTheirOrderAndTheRestart) {
    for (bool userStop : {true, false}) {
        SessionFixture f;
        f.sources.nextCapi.reasons = CapiReasons{0x3301, 0, 0x3490};
        ASSERT_EQ(f.Open(kCapiController), 0);
        EXPECT_EQ(f.sources.capi->library, "capi20.so");
        EXPECT_EQ(f.sources.capi->device, "\\\\.\\ISDN1");
        EXPECT_EQ(f.sources.capi->sessionKind, 1u);
        ASSERT_EQ(f.session->StartMonitor(2), 0);
        EXPECT_EQ(f.sources.capi->controller, 2);
        EXPECT_EQ(f.sources.capi->cip, 27);
        EXPECT_EQ(f.sources.capi->called, "monitor");

        f.session->HandleSourceEvent({SourceEvent::kConnected, nullptr});
        Bytes conf = ResponderInfoConf(2, 0, 0);
        CapiDataBlock block{conf.data(), uint16_t(conf.size())};
        // A block still queued from a source the session no longer holds is
        // neither written nor answered.
        const int otherSource = 0;
        SourceEvent stale{SourceEvent::kData, &block, reinterpret_cast<const CapiSource*>(&otherSource)};
        f.session->HandleSourceEvent(stale);
        EXPECT_TRUE(f.sources.capi->answered.empty());
        f.session->HandleSourceEvent({SourceEvent::kData, &block, f.sources.capi});
        EXPECT_EQ(f.sources.capi->answered, std::vector<CapiDataBlock*>{&block});
        if (userStop) {
            EXPECT_EQ(f.life.Take(LifeEvent::kStopTaken), Then::kGoOn); // the window's stop
            EXPECT_EQ(f.session->Stop(), 0);
            EXPECT_EQ(f.sources.capi->disconnects, 1);
        }
        const auto outcome = f.session->HandleSourceEvent({SourceEvent::kDisconnected, nullptr});
        const std::vector<Bytes> r = f.Records();
        // After a stop the end record is the last; without one the restart
        // stops the session after writing it.
        std::vector<uint16_t> expected = {0xFFFD, 0xFFFB, 0x0001, 0x0006, 0x0004, 0x0104, 0x000A, 0x0001, 0xFFFC};
        if (!userStop) std::swap(expected[7], expected[8]);
        EXPECT_EQ(f.Commands(), expected);
        // The end record: access flags 0 after a stop, 0x438F without; the reasons.
        EndInfo e;
        e.base.accessFlags = userStop ? 0 : 0x438F;
        e.ncci = 0x3301;
        e.controller = 0x3490;
        e.hour = 7;
        e.minute = 30;
        e.second = 5;
        e.refNumber = uint16_t(userStop ? 8 : 7);
        EXPECT_EQ(r[userStop ? 8 : 7], EndRecord(e));
        EXPECT_EQ(f.session->State(), 0x3490);
        if (userStop) {
            EXPECT_EQ(outcome, TraceSession::EventOutcome::kHandled);
            EXPECT_TRUE(f.Posted().empty());
        } else {
            // Stopped, closed and the start command posted; the owner deletes it.
            EXPECT_EQ(outcome, TraceSession::EventOutcome::kRestart);
            const auto posted = f.Posted();
            ASSERT_EQ(posted.size(), 1u);
            EXPECT_EQ(posted[0].wParam, ls::ui::CommandParam(cmd::kStartRecording));
            EXPECT_FALSE(f.life.Quiet());
            EXPECT_FALSE(f.session->DecodeThreadRunning());
        }
    }
}

// Which files are left after the close, by save mode.
TEST(Recording, SaveModes) {
    struct Case {
        uint16_t mode;
        bool pro, txt, trace;
    };
    for (const Case& c : {Case{0, false, false, false}, Case{1, false, false, true}, Case{2, true, true, true}}) {
        SessionFixture f;
        ASSERT_EQ(f.Open(kLocalService, c.mode), 0);
        EXPECT_EQ(f.session->HasDecoder(), c.mode != 1);
        f.session->StartMonitor(1);
        EXPECT_EQ(f.session->DecodeThreadRunning(), c.mode != 1);
        f.session->Close();
        EXPECT_EQ(PathExists(f.pro.c_str()), c.pro) << c.mode;
        EXPECT_EQ(PathExists(f.txt.c_str()), c.txt) << c.mode;
        EXPECT_EQ(PathExists(f.trace.c_str()), c.trace) << c.mode;
    }
    // An empty trace file goes in every mode.
    SessionFixture f;
    ASSERT_EQ(f.Open(kLocalService, 2), 0);
    f.session->Close();
    EXPECT_FALSE(PathExists(f.trace.c_str()));
    EXPECT_TRUE(PathExists(f.pro.c_str()));
}

// A source that writes slowly: every record reaches the file and the reports
// once, a record not all there yet is waited for, and the decode thread
// uses no CPU while nothing arrives.
TEST(Recording, SlowSourceIdleDecodeThread) {
    SessionFixture f;
    ASSERT_EQ(f.Open(kLocalService), 0);
    SetRecordingSession(f.session.get());
    ASSERT_EQ(f.session->StartMonitor(1), 0);
    std::thread source([] {
        for (int i = 0; i < 40; ++i) {
            ProTrace p;
            p.handle = 1 + i % 3;
            p.timeStamp = uint32_t(i) * 1000;
            Deliver(LinkMessage(7, ProTraceRecord(p, Dss1Setup(uint8_t(i)))));
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
    });
    source.join();

    // Half a record written behind the session's back: the decode thread
    // waits for the rest without spinning. On a busy machine it may still
    // be decoding the records before it: once it has caught up, a second
    // passes idle.
    const Bytes last = ProTraceRecord(ProTrace{}, Dss1Setup(99));
    AppendFile(f.trace, Bytes(last.begin(), last.begin() + 20));
    double used = 0;
    ls::test::PollUntil(
        [&] {
            const double before = CpuSeconds();
            std::this_thread::sleep_for(std::chrono::seconds(1));
            used = CpuSeconds() - before;
            return used < 0.1;
        },
        ls::test::kEventLimit, std::chrono::milliseconds(0));
    EXPECT_LT(used, 0.1) << "CPU seconds used in a second while idle";

    AppendFile(f.trace, Bytes(last.begin() + 20, last.end()));
    Deliver(LinkMessage(7, ResponderInfoConf(2, 0, 0))); // wakes the decode thread
    SetRecordingSession(nullptr);
    f.session->Close();

    const auto records = f.Records();
    EXPECT_EQ(records.size(), 5u + 40u + 1u + 1u + 1u); // the start, the data, the late one, the conf, the end
    const Reports want = ExpectedReports(f.trace, OptionSetOf(f.settings), false);
    EXPECT_EQ(f.Text(f.pro), want.pro);
    EXPECT_EQ(f.Text(f.txt), want.txt);
}

// A note line queued on a fault path, from any thread and at any time,
// ends the .pro report after its last decoded text; the .txt report and the
// trace file never get it; a session without reports drops it.
TEST(Recording, ReportNoteEndsTheProReport) {
    constexpr const char* kNote = "*** A note of a fault.";
    SessionFixture f;
    ASSERT_EQ(f.Open(kLocalService), 0);
    SetRecordingSession(f.session.get());
    ASSERT_EQ(f.session->StartMonitor(1), 0);
    std::thread other([&] { f.session->AddReportNote(kNote); });
    other.join();
    for (uint8_t i = 0; i < 5; ++i) Deliver(LinkMessage(7, ProTraceRecord(ProTrace{}, Dss1Setup(i))));
    SetRecordingSession(nullptr);
    f.session->Close();
    const Reports want = ExpectedReports(f.trace, OptionSetOf(f.settings), false);
    ASSERT_FALSE(want.pro.empty());
    EXPECT_EQ(f.Text(f.pro), want.pro + kNote + "\n");
    EXPECT_EQ(f.Text(f.txt), want.txt);

    // A conversion that has ended: the note is written by the close.
    SessionFixture c;
    const std::string input = c.dir.WriteCdm(StoredRecording(), "stored.cdm");
    const std::string pro = c.dir.File("stored.pro"), txt = c.dir.File("stored.txt");
    c.session = std::make_unique<TraceSession>(c.env);
    ASSERT_EQ(c.session->Open({.owner = c.window,
                               .sessionKind = TraceSession::kConversion,
                               .reports = {pro, txt, input},
                               .settings = c.settings,
                               .viewingFlags = 0x000100}),
              0);
    ASSERT_TRUE(c.session->StartConversion());
    c.session->WaitForConversion();
    c.session->AddReportNote(kNote);
    c.session->Close();
    const Reports stored = ExpectedReports(input, OptionSetOf(c.settings), false);
    EXPECT_EQ(c.Text(pro), stored.pro + kNote + "\n");
    EXPECT_EQ(c.Text(txt), stored.txt);

    // Only the binary file: no report to take the note.
    SessionFixture b;
    ASSERT_EQ(b.Open(kLocalService, 1), 0);
    ASSERT_EQ(b.session->StartMonitor(1), 0);
    b.session->AddReportNote(kNote);
    b.session->Close();
    EXPECT_FALSE(PathExists(b.pro.c_str()));
}
