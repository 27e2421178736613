// The program recording from the trace-service test peer over TCP: started
// from the command line with switch S on the headless back end, with the
// program's own sources, it records at once and asks nothing, the user's
// stop closes the recording at the 21st tick of timer 3, and the trace file
// and reports hold the whole recording. Starts that the service does not
// let through leave the report set of an earlier recording as it was, and
// the program killed while it records keeps that recording's set.
#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>

#include "Controls.h"
#include "EnvValue.h"
#include "ProgramChild.h"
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
        EXPECT_EQ(StatusText(w->StatusBar(), 0), "Closing report set 1"); // until the close has ended
        EXPECT_TRUE(PumpUntil([&] { return Count(CommandsOf(RecordsOf(trace)), 0x0101) == 2; }));
        s.Ticks(20);
        EXPECT_NE(w->Recording(), nullptr);
        s.Ticks(1);
        EXPECT_TRUE(PumpUntil([&] { return w->Recording() == nullptr; })); // closed on a thread of its own
        EXPECT_EQ(StatusText(w->StatusBar(), 0), "Report set 1 closed");
        // A reply of the service that comes in after the close changes nothing.
        PumpUntil([] { return false; }, 200);
        EXPECT_FALSE(w->Life().Quiet());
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

// A start by the user, the question about the earlier recording answered Yes,
// that the service does not let through: the earlier set stays byte for
// byte, the box says what happened, and the next start takes the same set.
// While the login waits the window goes on: it repaints, and a second start
// is not taken.
TEST(ProgramRecording, AStartTheServiceDoesNotLetThroughLeavesTheEarlierSet) {
    struct Case {
        const char* name;
        bool listening;
        PeerOptions options;
        std::string (*why)(uint16_t port); // the box's second line
    } cases[] = {
        {"nothing listens",
         false,
         {},
         [](uint16_t port) {
             return "The trace service at 127.0.0.1, port " + std::to_string(port) +
                    ", cannot be reached: the connection was refused.";
         }},
        // The service's status 10 is the client's code of a missing answer; still a refusal.
        {"refused",
         true,
         {.loginStatus = 10},
         [](uint16_t) { return std::string("The trace service refused the login (status 10)."); }},
        {"never answers",
         true,
         {.answer = false},
         [](uint16_t) { return std::string("The trace service did not answer the login within 5 seconds."); }},
    };
    for (const Case& c : cases) {
        std::unique_ptr<TracePeer> peer = TracePeer::ListenTcp(c.options);
        ASSERT_NE(peer, nullptr);
        const uint16_t port = peer->Port();
        if (!c.listening) peer.reset(); // the port is free again: nothing answers there
        MainWindowFixture f;
        ProgramSources sources{ls::service::QipcCalls{}};
        f.env.sources = &sources;
        std::strcpy(f.settings.ipAddress, "127.0.0.1");
        f.settings.port = port;
        const std::vector<Bytes> earlier = {PeerTraceRecord(0), {'p', 'r', 'o', '\n'}, {'t', 'x', 't', '\n'}};
        const char* names[] = {"report1.cdm", "report1.pro", "report1.txt"};
        for (int i = 0; i < 3; ++i) f.dir.Write(names[i], earlier[size_t(i)]);
        f.Open();
        f.ui.AnswerBox(mb::kIdYes); // overwrite the earlier recording
        PostMessage(f.W(), msg::kCommand, CommandParam(cmd::kStartRecording), 0);
        PumpPending();
        if (c.listening && !c.options.answer) {
            ASSERT_TRUE(PumpUntil([&] { return !peer->Received().empty(); })) << c.name; // the login is out
            EXPECT_EQ(f.window->Life().Phase(), RecordingPhase::kOpening);
            InvalidateWindow(f.W());
            EXPECT_EQ(PumpPending(), 1u); // the repaint
            PostMessage(f.W(), msg::kCommand, CommandParam(cmd::kStartRecording), 0);
            PumpPending();
            EXPECT_EQ(f.ui.Boxes().size(), 1u); // the question of the first start only
        }
        ASSERT_TRUE(WaitForStart(*f.window)) << c.name;
        ls::test::PumpUntil([] { return false; }, 50); // nothing else comes
        EXPECT_EQ(f.BoxTexts(), (std::vector<std::string>{"Report set 1 in " + f.dir.Path() +
                                                              " holds the reports of an earlier recording; they "
                                                              "will be overwritten. Go on?",
                                                          f.T(3820) + "\n" + c.why(port)}))
            << c.name;
        for (int i = 0; i < 3; ++i) EXPECT_EQ(FileBytes(f.dir.File(names[i])), earlier[size_t(i)]) << c.name;
        EXPECT_EQ(f.window->Recording(), nullptr) << c.name;
        EXPECT_EQ(f.Status(), "") << c.name;
        EXPECT_EQ(f.settings.reportNumber, 1) << c.name;
        EXPECT_EQ(ls::platform::IniFile(f.dir.File("linescope.ini")).GetInt("Options", "Number", 0), 0) << c.name;
        if (peer) {
            EXPECT_EQ(peer->Received().size(), 1u) << c.name; // one login: the second start was dropped
        }
    }
}

// File / Exit and the window's close while the start waits for a service
// that never answers: the window takes the command at once and goes, the
// program ends well before the start's time-out, the file the start made goes again, and the
// earlier set stays as it was.
TEST(ProgramRecording, ExitOrCloseWhileTheStartWaitsEndsTheProgramAtOnce) {
    using Clock = std::chrono::steady_clock;
    struct Case {
        const char* name;
        uint32_t message;
        WParam wParam;
    } cases[] = {
        {"File / Exit", msg::kCommand, CommandParam(cmd::kExit)},
        {"the window's close", msg::kClose, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PeerOptions options;
        options.answer = false;
        const std::unique_ptr<TracePeer> peer = TracePeer::ListenTcp(options);
        ASSERT_NE(peer, nullptr);
        StartUpFixture s;
        ProgramSources sources{ls::service::QipcCalls{}};
        s.start.sources = &sources;
        {
            ls::platform::IniFile ini(s.dir.File("linescope.ini"));
            ini.WriteString("QIPCRemote", "IPAddress", "127.0.0.1");
            ini.WriteInt("QIPCRemote", "IPPort", peer->Port());
        }
        // The earlier set lacks its .txt: the start makes it, empty.
        const Bytes earlierTrace = PeerTraceRecord(0), earlierPro = {'p', 'r', 'o', '\n'};
        s.dir.Write("report1.cdm", earlierTrace);
        s.dir.Write("report1.pro", earlierPro);
        const std::string madeTxt = s.dir.File("report1.txt");
        Clock::duration longestDispatch{};
        Clock::time_point asked{};
        s.loop = [&](WindowHandle main) {
            EXPECT_TRUE(PumpUntil([&] { return !peer->Received().empty(); })); // the login is out
            EXPECT_EQ(MainWindow::Of(main)->Life().Phase(), RecordingPhase::kOpening);
            EXPECT_TRUE(PathExists(madeTxt.c_str()));
            PostMessage(main, c.message, c.wParam, 0);
            asked = Clock::now();
            Message m;
            while (GetMessage(m)) {
                const auto begin = Clock::now();
                DispatchForLoop(m, main);
                longestDispatch = std::max(longestDispatch, Clock::now() - begin);
            }
            EXPECT_FALSE(IsWindow(main));
            return int(m.wParam);
        };
        EXPECT_EQ(s.Run({"-S"}), 0);
        const Clock::duration ended = Clock::now() - asked;
        // A dispatch or an end that waited for the start's own time-out
        // (the login's) would take at least that long; nothing else bounds
        // them, so a busy machine has all the time up to it.
        const std::chrono::milliseconds startTimeOut{TraceSession::kLinkTimeoutMs};
        EXPECT_LT(longestDispatch, startTimeOut);
        EXPECT_LT(ended, startTimeOut);
        EXPECT_TRUE(s.ui.Boxes().empty());
        EXPECT_EQ(FileBytes(s.dir.File("report1.cdm")), earlierTrace);
        EXPECT_EQ(FileBytes(s.dir.File("report1.pro")), earlierPro);
        EXPECT_FALSE(PathExists(madeTxt.c_str()));
        // The set is not taken: the next start takes it again.
        EXPECT_EQ(ls::platform::IniFile(s.dir.File("linescope.ini")).GetInt("Options", "Number", 0), 1);
    }
}

// The program killed (kill -9) while it records: the report set's number is
// in the settings file already, so the next start with S, which asks
// nothing, takes the next set and leaves the killed recording's as it was.
TEST(ProgramRecording, AStartAfterAKillTakesTheNextSet) {
    PeerOptions options;
    options.records = 100000;
    options.intervalMs = 10;
    const std::unique_ptr<TracePeer> peer = TracePeer::ListenTcp(options);
    ASSERT_NE(peer, nullptr);
    ProgramFolder folder(peer->Port(), "kill-test");
    const std::string data = folder.Data();
    EnvValue platform("QT_QPA_PLATFORM", "offscreen");
    const char* const argv[] = {LS_LINESCOPE, "-S", nullptr};
    auto records = [&](int set) {
        size_t n = 0;
        for (const Bytes& r : RecordsOf(data + "/report" + std::to_string(set) + ".cdm"))
            n += CommandOf(r) == kProTraceDataInd;
        return n;
    };
    auto number = [&] { return folder.Ini().GetInt("Options", "Number", 0); };

    Program first;
    ASSERT_TRUE(first.process.Start(argv, folder.dir.Path().c_str()));
    ASSERT_TRUE(PumpUntil([&] { return records(1) >= 3; }, 120000)) << "the first program records";
    EXPECT_EQ(number(), 2); // written by the start, not at the end
    ::kill(pid_t(first.process.Pid()), SIGKILL);
    ASSERT_TRUE(first.process.Wait(30000));
    std::vector<Bytes> killed;
    for (const char* ext : {".cdm", ".pro", ".txt"}) killed.push_back(FileBytes(data + "/report1" + ext));
    ASSERT_FALSE(killed[0].empty());

    Program second;
    ASSERT_TRUE(second.process.Start(argv, folder.dir.Path().c_str()));
    ASSERT_TRUE(PumpUntil([&] { return records(2) >= 3; }, 120000)) << "the second program records";
    EXPECT_EQ(number(), 3);
    ::kill(pid_t(second.process.Pid()), SIGTERM); // ends as File / Exit does
    ASSERT_TRUE(second.process.Wait(60000));
    EXPECT_EQ(second.process.ExitCode(), 0u);
    int i = 0;
    for (const char* ext : {".cdm", ".pro", ".txt"})
        EXPECT_EQ(FileBytes(data + "/report1" + ext), killed[size_t(i++)]) << ext;
    const std::vector<Bytes> r = RecordsOf(data + "/report2.cdm");
    ASSERT_FALSE(r.empty());
    EXPECT_EQ(CommandOf(r.front()), ls::command::kInfoBegin);
    EXPECT_EQ(CommandOf(r.back()), ls::command::kEndMsg);
    EXPECT_EQ(number(), 3);
}
