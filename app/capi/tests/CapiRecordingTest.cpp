/*
 * Drives a whole recording with the test CAPI library in place of a driver. CapiSources gives the
 * session a real CapiTraceSource, whose events arrive at a window and are handed to
 * HandleSourceEvent from there. The test opens, starts, feeds records, stops and closes in that
 * order, pumping messages between the steps because the work is asynchronous. It then compares the
 * commands and bytes in the trace file with what went over the connection, and the reports with
 * ones built from the same trace.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

#include "CapiAccess.h"
#include "CapiMessages.h"
#include "CapiTraceSource.h"
#include "RecorderMessages.h"
#include "Records.h"
#include "SessionFixture.h"
#include "TempFiles.h"
#include "TestCapiLibrary.h"
#include "TraceSession.h"
#include "TraceText.h"
#include "Windows.h"

using namespace ls::recorder;
using namespace ls::test;

namespace {

// The CAPI half of the program's source factory.
class CapiSources : public SourceFactory {
public:
    std::unique_ptr<TraceLinkSource> MakeLink(uint16_t, const char*, uint16_t) override { return nullptr; }
    std::unique_ptr<CapiSource> MakeCapi() override { return std::make_unique<ls::capi::CapiTraceSource>(); }
    uint32_t CapiOpenTest(const char* library, const char* device) override {
        return ls::capi::CapiOpenTest(library, device);
    }
    void GetCapiProfileInfo(uint16_t controller, uint8_t (&profile)[64], const char* library,
                            const char* device) override {
        ls::capi::GetCapiProfileInfo(controller, profile, library, device, true);
    }
};

// MAINT_RESPONDER_INFO CONF with the responder's version 2.0.0.
Bytes ResponderInfo() { return MaintRecord(0x0104, Concat({Bytes(12, 0), Words({2, 0, 0})})); }

} // namespace

// A recording from the test library's monitor connection, through the
// session's window as the main window hands the events on, into a .cdm and
// its reports.
TEST(CapiRecording, MonitorTraceIntoTheFileAndTheReports) {
    // Declared first and so destroyed last: the library is reset and closed only after the
    // session, sources and fixture are gone.
    TestCapi lib;
    SessionFixture f; // settings, the life and a folder as the session tests have them
    CapiSources sources;
    f.env.sources = &sources;
    SessionEnvironment& env = f.env;
    RecordingLife& life = f.life;
    TempDir& dir = f.dir;
    const TraceSettings& settings = f.settings;

    auto session = std::make_unique<TraceSession>(env);
    session->SetLocalTime(&FixedTime);
    const ls::ui::WindowHandle window = ls::ui::CreateWindow(
        ls::ui::WindowDesc{}, [&](ls::ui::WindowHandle, uint32_t m, ls::ui::WParam, ls::ui::LParam l) {
            // The event comes as a raw pointer in the message, and this handler owns it. It is
            // deleted whether or not the session takes it, so title events and events without a
            // session do not leak.
            if (m == wm::kSourceEvent) {
                auto* e = reinterpret_cast<SourceEvent*>(l);
                if (e->type != SourceEvent::kTitle && session) session->HandleSourceEvent(*e);
                delete e;
            }
            return ls::ui::LResult(0);
        });
    const std::string pro = dir.File("report1.pro"), txt = dir.File("report1.txt"), trace = dir.File("report1.cdm");
    // The path and the empty device name are the same ones Open gets below, so a library that
    // cannot be used stops the test here.
    ASSERT_EQ(sources.CapiOpenTest(lib.Path(), ""), 0u);
    ASSERT_EQ(session->Open({.owner = window,
                             .sessionKind = TraceSession::kRecording,
                             .capiInterface = lib.Path(),
                             .devicePath = "",
                             .reports = {pro, txt, trace},
                             .settings = settings,
                             .viewingFlags = 0x000100,
                             .saveMode = TraceSession::kNormal,
                             .connectionType = TraceSession::kCapiController,
                             .port = 0,
                             .ipAddress = "",
                             .applicationName = "TavrinTRACE"}),
              0);
    ASSERT_EQ(session->StartMonitor(1), 0);

    // Connected: the requests go out as DATA_B3_REQ.
    ASSERT_TRUE(PumpUntil([&] { return lib.SentData().size() == 3; }));
    std::vector<uint16_t> sent;
    for (const Bytes& r : lib.SentData()) sent.push_back(CommandOf(r));
    EXPECT_EQ(sent, (std::vector<uint16_t>{0x0001, 0x0006, 0x0004}));

    // The trace service's records arrive as DATA_B3_IND blocks.
    std::vector<Bytes> delivered = {ResponderInfo()};
    // Gives time stamps 0, 1000 and 2000, with flag 0x1000 set on the middle record only.
    for (uint8_t i = 0; i < 3; ++i) {
        ProTrace p;
        p.timeStamp = uint32_t(i) * 1000;
        p.flags = (i & 1) ? 0x1000 : 0;
        delivered.push_back(ProTraceRecord(p, Dss1Setup(i)));
    }
    delivered.push_back(CapiTraceRecord(CapiCallBlocks()));
    for (const Bytes& r : delivered) lib.QueueData(r);
    // Pending, outstanding and queued all at zero mean that each block was sent, fetched and
    // answered. The fourth request is waited for as well, since it goes out only after the
    // responder's record was handled.
    ASSERT_TRUE(PumpUntil([&] {
        const auto t = lib.Now();
        return t.pending == 0 && t.outstanding == 0 && t.queued == 0 && lib.SentData().size() == 4;
    }));
    EXPECT_EQ(CommandOf(lib.SentData()[3]), 0x000A); // retrieve states, after the responder's answer

    // The user stops: the monitor connection is cleared and reported.
    life.Take(LifeEvent::kStopTaken);
    EXPECT_EQ(session->Stop(), 0);
    ASSERT_TRUE(PumpUntil([&] { return session->State() != 0; }));
    EXPECT_EQ(session->Close(), 1);
    // Events still posted are delivered while the window exists, so its handler can free them.
    ls::ui::PumpPending();
    ls::ui::DestroyWindow(window);
    // The session must have released its CAPI application by the time it is closed.
    EXPECT_EQ(lib.Registered(), 0u);

    const std::vector<Bytes> records = RecordsOf(trace);
    std::vector<uint16_t> commands;
    for (const Bytes& r : records) commands.push_back(CommandOf(r));
    // The trace mixes both directions: the first three requests stand at 2 to 4, the responder's
    // answer at 5, the request it caused at 6 and the other delivered records at 7 to 10.
    EXPECT_EQ(commands, (std::vector<uint16_t>{0xFFFD, 0xFFFB, 0x0001, 0x0006, 0x0004, 0x0104, 0x000A, 0x0202, 0x0202,
                                               0x0202, 0x0203, 0x0001, 0xFFFC}));
    // Checked before the indexing below, which reaches up to element 10.
    ASSERT_EQ(records.size(), 13u);
    // The first delivered record is at 5; the others skip the request at 6, so delivered[1] is
    // records[7] and delivered[4] is records[10].
    for (size_t i = 0; i < delivered.size(); ++i) EXPECT_EQ(records[i == 0 ? 5 : 6 + i], delivered[i]) << i;

    const Reports want = ExpectedReports(trace, OptionSetOf(settings), false);
    // Without these two checks, empty reports would match an empty expectation.
    ASSERT_FALSE(want.pro.empty());
    ASSERT_FALSE(want.txt.empty());
    std::string text;
    ls::platform::ReadWholeFile(pro, text);
    EXPECT_EQ(text, want.pro);
    ls::platform::ReadWholeFile(txt, text);
    EXPECT_EQ(text, want.txt);
    session.reset();
}
