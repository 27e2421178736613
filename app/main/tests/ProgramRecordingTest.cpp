// The program recording from the trace-service test peer over TCP: started
// from the command line with switch S on the headless back end, with the
// program's own sources, it records at once and asks nothing, the user's
// stop closes the recording at the 21st tick of timer 3, and the trace file
// and reports hold the whole recording.
#include <gtest/gtest.h>

#include <algorithm>

#include "Controls.h"
#include "ProgramSources.h"
#include "PumpUntil.h"
#include "RecorderMessages.h"
#include "StartUpFixture.h"
#include "TracePeer.h"
#include "TraceText.h"

using namespace ls::recorder;
using namespace ls::test;
using namespace ls::ui;

namespace {

std::vector<uint16_t> CommandsOf(const std::vector<Bytes>& records) {
    std::vector<uint16_t> c;
    for (const Bytes& r : records) c.push_back(CommandOf(r));
    return c;
}

size_t Count(const std::vector<uint16_t>& commands, uint16_t command) {
    return size_t(std::count(commands.begin(), commands.end(), command));
}

} // namespace

TEST(ProgramRecording, SwitchSRecordsFromTheTestPeerOverTcpUntilTheStop) {
    constexpr uint32_t kRecords = 20;
    PeerOptions options;
    options.records = kRecords;
    options.intervalMs = 5;
    const std::unique_ptr<TracePeer> peer = TracePeer::ListenTcp(options);
    ASSERT_NE(peer, nullptr);

    StartUpFixture s;
    ProgramSources sources{ls::service::QipcCalls{}}; // over TCP the link library is not used
    s.start.sources = &sources;
    {
        ls::platform::IniFile ini(s.dir.File("linescope.ini"));
        ini.WriteString("QIPCRemote", "IPAddress", "127.0.0.1");
        ini.WriteInt("QIPCRemote", "IPPort", peer->Port());
    }
    const std::string trace = s.dir.File("report1.cdm");
    ZOLMProtokollDekodieren decoding{};
    bool ran = false;
    s.loop = [&](WindowHandle main) {
        ran = true;
        MainWindow* w = MainWindow::Of(main);
        if (!w->Recording()) {
            ADD_FAILURE() << "no recording after the start";
            return StartUpFixture::Close(main);
        }
        EXPECT_EQ(GetWindowText(main), "TavrinTRACE [TavrinTRACE-127.0.0.1]");
        decoding = OptionSetOf(w->Settings().trace); // the user's settings, as the start took them
        // Every record of the peer arrives while the recording runs.
        EXPECT_TRUE(PumpUntil([&] { return Count(CommandsOf(RecordsOf(trace)), kProTraceDataInd) == kRecords; }));

        // The user's stop (F6): no question with S; trace mask 0 goes out and is confirmed.
        PostMessage(main, msg::kCommand, CommandParam(cmd::kStopRecording), 0);
        PumpPending();
        EXPECT_EQ(ToolbarIsButtonEnabled(w->Toolbar(), cmd::kStartRecording), false);
        EXPECT_EQ(StatusText(w->StatusBar(), 0), "Report set 1 closed");
        EXPECT_TRUE(PumpUntil([&] { return Count(CommandsOf(RecordsOf(trace)), 0x0101) == 2; }));
        s.Ticks(20);
        EXPECT_NE(w->Recording(), nullptr);
        s.Ticks(1);
        EXPECT_EQ(w->Recording(), nullptr);
        // A reply of the service that comes in after the close changes nothing.
        PumpUntil([] { return false; }, 200);
        EXPECT_FALSE(w->State().flags.quiet);
        EXPECT_TRUE(ToolbarIsButtonEnabled(w->Toolbar(), cmd::kStartRecording));
        EXPECT_FALSE(ToolbarIsButtonEnabled(w->Toolbar(), cmd::kStopRecording));
        EXPECT_EQ(GetWindowText(main), "TavrinTRACE");
        return StartUpFixture::Close(main);
    };
    EXPECT_EQ(s.Run({"-S"}), 0);
    ASSERT_TRUE(ran);
    EXPECT_TRUE(s.ui.Boxes().empty());
    EXPECT_EQ(peer->Logins(), 1u);

    // The begin record, the four start requests and their confirmations, the
    // peer's records in their order, trace mask 0 and its confirmation, the end.
    const std::vector<Bytes> r = RecordsOf(trace);
    std::vector<uint16_t> commands = {0xFFFD, 0x0001, 0x0006, 0x0004, 0x000A, 0x0101, 0x0106, 0x0104, 0x010A};
    commands.insert(commands.end(), kRecords, kProTraceDataInd);
    commands.insert(commands.end(), {0x0001, 0x0101, 0xFFFC});
    ASSERT_EQ(CommandsOf(r), commands);
    for (uint32_t i = 0; i < kRecords; ++i)
        EXPECT_EQ(r[9 + i], PeerTraceRecord(i, options.intervalMs)) << "record " << i;

    // The reports are the file's text.
    const Reports expected = ExpectedReports(trace, decoding, false);
    std::string pro, txt;
    ls::platform::ReadWholeFile(s.dir.File("report1.pro"), pro);
    ls::platform::ReadWholeFile(s.dir.File("report1.txt"), txt);
    EXPECT_FALSE(expected.pro.empty());
    EXPECT_EQ(pro, expected.pro);
    EXPECT_EQ(txt, expected.txt);
}

// An address that is no address is said as such, not as the system's
// "Invalid argument" of the connect.
TEST(ProgramRecording, AnAddressThatIsNoAddressIsSaidSo) {
    StartUpFixture s;
    ProgramSources sources{ls::service::QipcCalls{}};
    s.start.sources = &sources;
    ls::platform::IniFile(s.dir.File("linescope.ini")).WriteString("QIPCRemote", "IPAddress", "300.1.2.3");
    s.loop = [&](WindowHandle main) {
        EXPECT_TRUE(PumpUntil([&] { return !s.ui.Boxes().empty(); }, 10000));
        EXPECT_EQ(MainWindow::Of(main)->Recording(), nullptr);
        return StartUpFixture::Close(main);
    };
    EXPECT_EQ(s.Run({"-S"}), 0);
    ASSERT_EQ(s.ui.Boxes().size(), 1u);
    EXPECT_EQ(s.ui.Boxes()[0].text,
              "The connection to the trace service cannot be opened.\n300.1.2.3 is no IP address. Enter the trace "
              "service's address in the configuration wizard (File menu) as four numbers from 0 to 255, such as "
              "127.0.0.1.");
}
