#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <functional>
#include <mutex>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

#include "DialogInput.h"
#include "LongPaths.h"
#include "MainWindowFixture.h"
#include "NamedLock.h"
#include "PipeWatch.h"
#include "PumpUntil.h"
#include "RecorderMessages.h"
#include "SmallDisk.h"
#include "TraceText.h"
#include "UiLanguage.h"
#include "Utilities.h"

using namespace ls::recorder;
using enum TraceSession::ConnectionType;
using namespace ls::test;
using namespace ls::ui;

namespace {

struct MainWindowTest : ::testing::Test, MainWindowFixture {};

// Waits (in real time: the decode thread runs on its own) until a box is shown.
bool WaitForBox(const HeadlessBackend& ui, size_t count) {
    return ls::test::PumpUntil([&] { return ui.Boxes().size() >= count; });
}

} // namespace

TEST_F(MainWindowTest, OpensWithItsControlsToolbarStatusBarAndMenu) {
    Open();
    EXPECT_EQ(GetWindowText(W()), "TavrinTRACE");
    EXPECT_TRUE(IsWindowVisible(W()));
    EXPECT_EQ(IsDlgButtonChecked(W(), 1001), kChecked); // both levels 1
    EXPECT_EQ(IsDlgButtonChecked(W(), 1005), kChecked);
    EXPECT_EQ(IsDlgButtonChecked(W(), 1000) + IsDlgButtonChecked(W(), 1004), 0);
    EXPECT_EQ(FilterButtons(), 1);
    EXPECT_EQ(GetWindowText(GetDlgItem(W(), 1080)), "ISDN filter");
    EXPECT_EQ(GetWindowText(GetDlgItem(W(), 1083)), "Application filter");
    EXPECT_EQ(GetWindowText(GetDlgItem(W(), 1123)), "Full");

    std::vector<uint16_t> buttons;
    for (const ToolbarButton& b : ToolbarButtons(window->Toolbar())) buttons.push_back(b.command);
    EXPECT_EQ(buttons, (std::vector<uint16_t>{cmd::kOpenTextFile, cmd::kPrintTextFile, 0, cmd::kStartRecording,
                                              cmd::kStopRecording}));
    EXPECT_TRUE(Start());
    EXPECT_FALSE(StopButton());
    EXPECT_EQ(ToolbarToolTipText(window->Toolbar(), cmd::kStartRecording), "Starts a recording.");

    EXPECT_EQ(StatusParts(window->StatusBar()), (std::vector<int>{170, 230, -1}));
    EXPECT_EQ(Status(1).substr(0, 1), "\t"); // the date, centred
    EXPECT_TRUE(IsWindowVisible(window->StatusBar()));
    const auto tips = ToolTipTools(window->ToolTips());
    ASSERT_EQ(tips.size(), 3u);
    EXPECT_EQ(tips[1].text, "Date");
    EXPECT_TRUE(ToolTipIsActive(window->ToolTips()));

    EXPECT_EQ(GetMenuItemCount(GetMenu(W())), 5);
    EXPECT_EQ(GetMenuEntryAt(GetMenu(W()), 1).text, "&Recording");
    EXPECT_TRUE(ui.Boxes().empty());
}

TEST_F(MainWindowTest, TitleByConnectionType) {
    std::strcpy(settings.trace.deviceText, "BRI");
    struct Case {
        uint16_t type;
        const char* device;
        const char* title;
    } cases[] = {
        {kNoConnection, "\\\\.\\ISDN1", "TavrinTRACE"},
        {kLocalService, "\\\\.\\ISDN1", "TavrinTRACE [ZOLM_App]"},
        {kRemoteService, "\\\\.\\ISDN1", "TavrinTRACE [ZOLM_App-10.0.0.1]"},
        {kCapiController, "\\\\.\\ISDN1", "TavrinTRACE [ISDN1]"},
        {kCapiController, "\\\\.\\", "TavrinTRACE [Auto]"}, // shorter than 5 characters
        {kCapiController, "", "TavrinTRACE [Auto]"},
        {kCapiWithDeviceLogin, "\\\\.\\ISDN1", "TavrinTRACE [\\\\.\\ISDN1-BRI]"},
        {kCapiOther, "\\\\.\\ISDN1", "TavrinTRACE"},
    };
    Open();
    for (const Case& c : cases) {
        settings.connectionType = c.type;
        std::strcpy(settings.devicePath, c.device);
        EXPECT_EQ(window->BuildTitle(), c.title) << c.type << " " << c.device;
    }
}

TEST_F(MainWindowTest, LinkRecordingStopsAtThe21stTickOfTimer3AndOpensTheReports) {
    settings.openCapiAfterStop = 1;
    settings.openProtAfterStop = 1;
    Open();
    Command(cmd::kStartRecording);
    ASSERT_NE(window->Recording(), nullptr);
    const std::string title = "TavrinTRACE [ZOLM_App-10.0.0.1]";
    EXPECT_EQ(GetWindowText(W()), title);
    EXPECT_EQ(ls::platform::NamedLockHeld(dir.Path(), title), 1); // the title lock, while the recording lasts
    EXPECT_EQ(sources.linkType, 2);
    EXPECT_EQ(sources.address, "10.0.0.1");
    EXPECT_EQ(FilterButtons(), 0);
    EXPECT_FALSE(Start());
    EXPECT_TRUE(StopButton());
    EXPECT_EQ(Status(), "Recording to report set 1");
    EXPECT_EQ(settings.reportNumber, 2);
    const std::string trace = dir.File("report1.cdm");
    EXPECT_EQ(window->State().reports.trace, trace);

    ui.AnswerBox(mb::kIdYes);
    Command(cmd::kStopRecording);
    ASSERT_EQ(ui.Boxes().size(), 1u);
    EXPECT_EQ(ui.Boxes()[0].text, "Stop the recording into " + trace + "?");
    EXPECT_EQ(ui.Boxes()[0].caption, "TavrinTRACE");
    EXPECT_EQ(Status(), "Closing report set 1"); // until the close has ended
    EXPECT_FALSE(Start());
    EXPECT_FALSE(StopButton());
    Ticks(20);
    EXPECT_EQ(Status(), "Closing report set 1");
    EXPECT_NE(window->Recording(), nullptr); // a link never reports its end: the wait runs out
    EXPECT_TRUE(documents.opened.empty());
    Ticks(1);
    EXPECT_EQ(window->Recording(), nullptr);
    EXPECT_EQ(FilterButtons(), 1);
    EXPECT_TRUE(Start());
    EXPECT_FALSE(StopButton());
    EXPECT_EQ(Status(), "Report set 1 closed");
    EXPECT_EQ(GetWindowText(W()), "TavrinTRACE");
    EXPECT_EQ(ls::platform::NamedLockHeld(dir.Path(), title), 0);
    EXPECT_EQ(documents.opened, (std::vector<std::string>{dir.File("report1.txt")}));
    ASSERT_EQ(documents.started.size(), 1u);
    EXPECT_EQ(documents.started[0], std::make_pair(std::string("/usr/bin/editor"), dir.File("report1.pro")));
    // The trace file holds the recording from its begin to its end record.
    const auto commands = RecordsOf(trace);
    ASSERT_GE(commands.size(), 2u);
    EXPECT_EQ(CommandOf(commands.front()), ls::command::kInfoBegin);
    EXPECT_EQ(CommandOf(commands.back()), ls::command::kEndMsg);
    EXPECT_EQ(window->StopTicks(), 0);
}

TEST_F(MainWindowTest, AServiceReplyDuringTheCloseDoesNotStopTheNextRecordingQuietly) {
    // At the close the service's logout reply comes after the link went
    // down, which a running recording takes for a lost link.
    sources.nextLink.lateLogoutReply = true;
    Open();
    Command(cmd::kStartRecording);
    ui.AnswerBox(mb::kIdYes);
    Command(cmd::kStopRecording);
    Ticks(21);
    ASSERT_EQ(window->Recording(), nullptr);
    EXPECT_FALSE(window->Life().Quiet());
    EXPECT_TRUE(Start());

    // The next recording asks before it stops.
    Command(cmd::kStartRecording);
    ASSERT_NE(window->Recording(), nullptr);
    ui.AnswerBox(mb::kIdNo);
    Command(cmd::kStopRecording);
    ASSERT_EQ(ui.Boxes().size(), 2u);
    EXPECT_EQ(ui.Boxes()[1].text, "Stop the recording into " + dir.File("report2.cdm") + "?");
    EXPECT_NE(window->Recording(), nullptr);
    EXPECT_TRUE(StopButton());
}

TEST_F(MainWindowTest, CapiRecordingClosesWhenItsStateSaysSoOrAtOnceOnAStopResult) {
    settings.connectionType = kCapiOther; // CAPI without the maintenance login
    Open();
    Command(cmd::kStartRecording);
    ASSERT_NE(window->Recording(), nullptr);
    EXPECT_EQ(sources.capi->controller, 1); // the start counter after the pre-check
    ui.AnswerBox(mb::kIdYes);
    Command(cmd::kStopRecording);
    Ticks(3);
    ASSERT_NE(window->Recording(), nullptr);
    // The source reports the end of the connection: closed at the next tick.
    PostMessage(W(), wm::kSourceEvent, 0, LParam(new SourceEvent{SourceEvent::kDisconnected, nullptr}));
    PumpPending();
    ASSERT_NE(window->Recording(), nullptr);
    EXPECT_EQ(window->Recording()->State(), -1);
    Ticks(1);
    EXPECT_EQ(window->Recording(), nullptr);
    EXPECT_TRUE(Start());

    // A stop whose result is not 0 closes at once and leaves both buttons off;
    // the start entry still starts the next recording.
    sources.nextCapi.disconnectResult = 1;
    Command(cmd::kStartRecording);
    ASSERT_NE(window->Recording(), nullptr);
    ui.AnswerBox(mb::kIdYes);
    Command(cmd::kStopRecording);
    EXPECT_EQ(window->Recording(), nullptr);
    EXPECT_FALSE(Start());
    EXPECT_FALSE(StopButton());
    EXPECT_TRUE(Entry(1, cmd::kStartRecording).Enabled());
    EXPECT_EQ(window->State().startCounter, 0); // the next start runs the whole pre-check again
    EXPECT_TRUE(ChooseMenuEntry(W(), cmd::kStartRecording));
    PumpPending();
    EXPECT_NE(window->Recording(), nullptr);
    EXPECT_EQ(Status(), "Recording to report set 3");
}

TEST_F(MainWindowTest, AnAutomaticRestartThatFailsItsCheckLeavesTheTitleOfNoRecording) {
    settings.connectionType = kCapiWithDeviceLogin; // CAPI, titled with the device
    Open();
    Command(cmd::kStartRecording);
    ASSERT_NE(window->Recording(), nullptr);
    const std::string title = "TavrinTRACE [\\\\.\\ISDN1-]";
    EXPECT_EQ(GetWindowText(W()), title);
    // The connection ends without a stop: the session restarts, and the
    // restart's CAPI check fails.
    sources.openTest = 0x1009;
    PostMessage(W(), wm::kSourceEvent, 0, LParam(new SourceEvent{SourceEvent::kDisconnected, nullptr}));
    PumpPending();
    EXPECT_EQ(window->Recording(), nullptr);
    ASSERT_EQ(ui.Boxes().size(), 1u);
    EXPECT_EQ(ui.Boxes()[0].text.rfind(T(3825), 0), 0u); // the start error
    EXPECT_TRUE(Start());
    EXPECT_EQ(GetWindowText(W()), "TavrinTRACE");
    EXPECT_EQ(ls::platform::NamedLockHeld(dir.Path(), title), 0);
}

// A restart whose source cannot be opened leaves the files of its set: only
// a user's start removes what it made. It takes no set: the next start names
// the same.
TEST_F(MainWindowTest, AnAutomaticRestartThatCannotOpenRemovesNothing) {
    settings.connectionType = kCapiWithDeviceLogin;
    Open();
    Command(cmd::kStartRecording);
    ASSERT_NE(window->Recording(), nullptr);
    sources.nextCapi.openResult = 0x1009;
    PostMessage(W(), wm::kSourceEvent, 0, LParam(new SourceEvent{SourceEvent::kDisconnected, nullptr}));
    PumpPending();
    EXPECT_EQ(window->Recording(), nullptr);
    ASSERT_EQ(ui.Boxes().size(), 1u);
    EXPECT_EQ(ui.Boxes()[0].text.rfind(T(3816), 0), 0u);
    for (const char* name : {"report1.cdm", "report1.pro", "report2.pro", "report2.txt", "report2.cdm"})
        EXPECT_TRUE(PathExists(dir.File(name).c_str())) << name;
    EXPECT_EQ(settings.reportNumber, 2);
}

// A start that fails says why and leaves no session; it takes no report set,
// and the set's files of an earlier recording stay as they were, byte for
// byte (the files the start made go again).
TEST(MainWindowStart, StartsThatFailShowTheirBoxAndLeaveTheEarlierSet) {
    using End = TraceLinkSource::LoginEnd;
    struct Case {
        uint16_t type;
        uint16_t isdn, app;
        bool linkConnects;
        uint32_t box;
        std::string why; // the box's second line
        uint16_t loginResult = 0;
        const char* device = "\\\\.\\ISDN1";
        End loginEnd = End::kUnknown;
    } cases[] = {
        {kRemoteService, 0, 0, true, 3813, ""}, // both filter levels 0
        {kRemoteService, 1, 1, false, 3820,
         "The trace service at 10.0.0.1, port 18246, cannot be reached: the connection was refused."},
        {kRemoteService, 1, 1, true, 3820, "The trace service refused the login (status 5).", 5},
        // The client's own codes, and a refusal whose status is one of them.
        {kRemoteService, 1, 1, true, 3820, "The trace service did not answer the login within 5 seconds.", 10},
        {kRemoteService, 1, 1, true, 3820, "The trace service closed the connection without answering the login.", 10,
         "\\\\.\\ISDN1", End::kChannelClosed},
        {kRemoteService, 1, 1, true, 3820, "The trace service answered the login with a malformed message.", 6},
        {kRemoteService, 1, 1, true, 3820, "The trace service is busy with another request; try again later.", 8},
        {kRemoteService, 1, 1, true, 3820, "The trace service refused the login (status 10).", 10, "\\\\.\\ISDN1",
         End::kRefused},
        {kRemoteService, 1, 1, true, 3820,
         "The trace service has no trace source named \"ISDN2\". Choose the source in the configuration wizard "
         "(File menu), or name it as CapiDeviceName in the [Capi] section of the settings.",
         0, "\\\\.\\ISDN2"},
        {kRemoteService, 1, 1, true, 3820,
         "No trace source is chosen. Choose it in the configuration wizard (File menu), or name it as "
         "CapiDeviceName in the [Capi] section of the settings.",
         0, ""},
        {kCapiWithDeviceLogin, 1, 1, true, 0, ""}, // CAPI open refused: 3816 (below)
        {kNoConnection, 1, 1, true, 3817, ""},     // connection type 0 (switch D0 or D9): no source to start
    };
    for (const Case& c : cases) {
        MainWindowFixture f;
        f.settings.connectionType = c.type;
        f.settings.isdnFilterLevel = c.isdn;
        f.settings.appFilterLevel = c.app;
        std::snprintf(f.settings.devicePath, sizeof f.settings.devicePath, "%s", c.device);
        f.sources.nextLink.connects = c.linkConnects ? 1 : 0;
        f.sources.nextLink.loginResult = c.loginResult;
        f.sources.nextLink.loginEnd = c.loginEnd;
        f.sources.nextCapi.openResult = c.type == kCapiWithDeviceLogin ? 0x1009 : 0;
        // Two files of set 1 from an earlier recording; the .pro is made by the start.
        const Bytes trace = {0x02, 0x00, 0x0A, 0x00, 0x00, 0x00, 0xFB, 0xFF, 0x00, 0x00};
        const Bytes txt = {'e', 'a', 'r', 'l', 'i', 'e', 'r', '\n'};
        f.dir.Write("report1.cdm", trace);
        f.dir.Write("report1.txt", txt);
        f.settings.overwrite = 1; // no question for them
        f.Open();
        f.Command(cmd::kStartRecording);
        // Nothing the start left running adds a box afterwards.
        ls::test::PumpUntil([] { return false; }, 30);
        const uint32_t box = c.box ? c.box : 3816;
        ASSERT_EQ(f.ui.Boxes().size(), 1u) << c.type << ": " << f.ui.Boxes().back().text;
        // Box 3813 names the level as its column does.
        const std::string first =
            box == 3813 ? "Both filter levels are \"Off\": there is nothing to record." : f.T(box);
        EXPECT_EQ(f.ui.Boxes()[0].text, first + (c.why.empty() ? "" : "\n" + c.why)) << c.type;
        EXPECT_EQ(FileBytes(f.dir.File("report1.cdm")), trace) << c.why;
        EXPECT_EQ(FileBytes(f.dir.File("report1.txt")), txt) << c.why;
        EXPECT_FALSE(PathExists(f.dir.File("report1.pro").c_str())) << c.why;
        EXPECT_EQ(f.ui.Boxes()[0].owner, f.W()) << c.type; // the pre-check's boxes too
        EXPECT_EQ(f.window->Recording(), nullptr);
        EXPECT_EQ(f.FilterButtons(), 1);
        EXPECT_TRUE(f.Start());
        EXPECT_FALSE(f.StopButton());
        EXPECT_EQ(f.Status(), "");
        EXPECT_EQ(GetWindowText(f.W()), "TavrinTRACE");
        EXPECT_EQ(f.settings.reportNumber, 1) << c.why; // the next start takes the same set
    }
}

// The German window says why in German, the system's reason too.
TEST(MainWindowStart, TheGermanWindowSaysTheReasonInGerman) {
    MainWindowFixture f;
    f.settings.languageLibrary = LoadLibrary(ls::resources::kGermanLibrary);
    SetUiLanguage(WindowLanguageOf(f.settings.languageLibrary));
    f.settings.language = kLanguageGerman;
    f.sources.nextLink.connects = 0; // refused
    f.Open();
    f.Command(cmd::kStartRecording);
    ASSERT_EQ(f.ui.Boxes().size(), 1u);
    EXPECT_EQ(f.ui.Boxes()[0].text, "Die Verbindung zum Tracedienst kann nicht ge\xf6"
                                    "ffnet werden.\nDer Tracedienst an 10.0.0.1, Port 18246, ist nicht erreichbar: "
                                    "die Verbindung wurde abgelehnt.");
    EXPECT_EQ(f.ui.Boxes()[0].caption, "Fehler");
    EXPECT_EQ(f.window->Recording(), nullptr);
}

// A file of the set that is there as anything but a regular file (a pipe, a
// link, a folder) refuses the start with a box that names it, at once: it is
// looked at, not opened, so nothing waits for a writer of the pipe. The
// files the start made are gone again, and the set stays the next one.
TEST(MainWindowStart, AReportFileThatIsNoRegularFileRefusesTheStartAtOnce) {
    enum class Kind { kPipe, kLinkToPipe, kFolder, kLinkToFile };
    const struct Case {
        const char* name;
        Kind kind;
        const char* file; // of set 1
    } cases[] = {
        {"a pipe", Kind::kPipe, "report1.pro"},
        {"a link to a pipe", Kind::kLinkToPipe, "report1.txt"},
        {"a folder", Kind::kFolder, "report1.cdm"},
        {"a link to a regular file", Kind::kLinkToFile, "report1.cdm"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MainWindowFixture f;
        const std::string name = f.dir.File(c.file), pipe = f.dir.File("pipe");
        ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
        switch (c.kind) {
        case Kind::kPipe: ASSERT_EQ(::mkfifo(name.c_str(), 0600), 0); break;
        case Kind::kLinkToPipe: ASSERT_EQ(::symlink(pipe.c_str(), name.c_str()), 0); break;
        case Kind::kFolder: ASSERT_EQ(::mkdir(name.c_str(), 0700), 0); break;
        case Kind::kLinkToFile:
            ASSERT_EQ(::symlink(f.dir.Write("elsewhere", Bytes{'x'}).c_str(), name.c_str()), 0);
            break;
        }
        f.Open();
        const PipeWatch watch(c.kind == Kind::kPipe ? name : pipe);
        const auto start = std::chrono::steady_clock::now();
        f.Command(cmd::kStartRecording);
        EXPECT_LT(std::chrono::steady_clock::now() - start, kLateWake) << "the start waited";
        ASSERT_EQ(f.ui.Boxes().size(), 1u);
        EXPECT_EQ(f.ui.Boxes()[0].text,
                  "The report file " + name +
                      " is no regular file (but a pipe, a folder, a device or a symbolic link, say); a recording does "
                      "not write into it. Remove it, or choose another folder of the report sets in Options / "
                      "Program options.");
        EXPECT_EQ(f.ui.Boxes()[0].caption, "Error");
        EXPECT_EQ(f.window->Recording(), nullptr);
        EXPECT_TRUE(f.Start());
        EXPECT_EQ(f.settings.reportNumber, 1);
        for (const char* made : {"report1.pro", "report1.txt", "report1.cdm"}) {
            EXPECT_TRUE(f.dir.File(made) == name || !PathExists(f.dir.File(made).c_str())) << made;
        }
        if (c.kind == Kind::kLinkToFile) {
            EXPECT_EQ(FileBytes(f.dir.File("elsewhere")), Bytes{'x'});
        }
    }
}

// The connect and login run beside the window: it repaints and says that it
// connects, a second start is not taken, the menu offers neither start nor
// stop; the answer that never came is said as such. A close meanwhile asks
// nothing and gives the service's step up: the link is cancelled.
TEST_F(MainWindowTest, TheWindowAnswersWhileTheStartWaitsForItsService) {
    Gate gate;
    sources.nextLink.loginGate = &gate;
    sources.nextLink.loginResult = 10; // no reply within the time
    Open();
    PostMessage(W(), msg::kCommand, CommandParam(cmd::kStartRecording), 0);
    PumpPending();
    ASSERT_TRUE(gate.WaitForCaller());
    EXPECT_EQ(window->Life().Phase(), RecordingPhase::kOpening);
    EXPECT_EQ(Status(), "Connecting...");
    EXPECT_FALSE(Start());
    EXPECT_FALSE(StopButton());
    EXPECT_EQ(FilterButtons(), 0);
    InvalidateWindow(W());
    EXPECT_EQ(PumpPending(), 1u); // the repaint
    TraceSession* waiting = window->Recording();
    PostMessage(W(), msg::kCommand, CommandParam(cmd::kStartRecording), 0);
    PostMessage(W(), msg::kCommand, CommandParam(cmd::kStopRecording), 0);
    PumpPending();
    EXPECT_EQ(window->Recording(), waiting);
    EXPECT_EQ(sources.linksMade, 1);
    EXPECT_TRUE(ui.Boxes().empty());
    EXPECT_FALSE(Entry(1, cmd::kStartRecording).Enabled());
    EXPECT_FALSE(Entry(1, cmd::kStopRecording).Enabled());
    gate.Open();
    ASSERT_TRUE(WaitForStart(*window));
    EXPECT_EQ(BoxTexts(),
              (std::vector<std::string>{T(3820) + "\nThe trace service did not answer the login within 5 seconds."}));
    EXPECT_EQ(window->Recording(), nullptr);
    EXPECT_EQ(Status(), "");
    EXPECT_TRUE(Start());
    EXPECT_EQ(FilterButtons(), 1);
    EXPECT_EQ(settings.reportNumber, 1);

    Gate closing;
    sources.nextLink.loginGate = &closing;
    sources.nextLink.loginResult = 0;
    PostMessage(W(), msg::kCommand, CommandParam(cmd::kStartRecording), 0);
    PumpPending();
    ASSERT_TRUE(closing.WaitForCaller());
    // Only a close that does not cancel leaves the login to this thread.
    std::atomic<bool> openedByTest{false};
    std::thread answer([&] {
        if (closing.WaitOpen(kEventLimit)) return;
        openedByTest = true;
        closing.Open();
    });
    const WindowHandle w = W();
    SendMessage(w, msg::kClose);
    answer.join();
    EXPECT_FALSE(openedByTest);
    EXPECT_FALSE(IsWindow(w));
    EXPECT_EQ(window->Recording(), nullptr);
    EXPECT_EQ(ui.Boxes().size(), 1u); // no question
    EXPECT_FALSE(PathExists(dir.File("report1.cdm").c_str()));
}

TEST_F(MainWindowTest, ASecondStartWhileRecordingOnlySwitchesTheControls) {
    Open();
    Command(cmd::kStartRecording);
    TraceSession* first = window->Recording();
    ASSERT_NE(first, nullptr);
    const std::string trace = window->State().reports.trace;
    window->EnableFilterButtons(true);
    window->SetToolbarButtons(true, false);
    Command(cmd::kStartRecording);
    EXPECT_EQ(window->Recording(), first);
    EXPECT_EQ(FilterButtons(), 0);
    EXPECT_FALSE(Start());
    EXPECT_TRUE(StopButton());
    // The running recording keeps its report set: no new names, no question.
    EXPECT_EQ(window->State().reports.trace, trace);
    EXPECT_EQ(settings.reportNumber, 2);
    EXPECT_EQ(Status(), "Recording to report set 1");
    EXPECT_TRUE(ui.Boxes().empty());
}

// While a stop is under way (the status says that the set is being closed),
// F6, the menu's Stop and a posted stop do nothing more: no second question,
// no second stop; the toolbar's stop and the menu's are off. The recording
// closes as the first stop has it.
TEST(MainWindowStop, ASecondStopDuringTheStopDoesNothing) {
    const struct Road {
        const char* name;
        std::function<bool(WindowHandle)> stop; // false: the road did not take it
    } roads[] = {
        {"F6", [](WindowHandle w) { return TranslateAccelerator(w, key::kF1 + 5, 0); }},
        {"the menu", [](WindowHandle w) { return ChooseMenuEntry(w, cmd::kStopRecording); }},
        {"a posted command",
         [](WindowHandle w) { return PostMessage(w, msg::kCommand, CommandParam(cmd::kStopRecording)); }},
    };
    for (const Road& road : roads) {
        SCOPED_TRACE(road.name);
        MainWindowFixture f;
        f.Open();
        SetWindowAccelerators(f.W(), f.env.resources->Accelerators(ids::kAccelerators));
        f.Command(cmd::kStartRecording);
        ASSERT_NE(f.window->Recording(), nullptr);
        f.ui.AnswerBox(mb::kIdYes);
        ASSERT_TRUE(TranslateAccelerator(f.W(), key::kF1 + 5, 0));
        PumpPending();
        ASSERT_EQ(f.ui.Boxes().size(), 1u);
        f.Ticks(10);
        EXPECT_EQ(f.Status(), "Closing report set 1");
        EXPECT_FALSE(ClickToolbarButton(f.window->Toolbar(), cmd::kStopRecording));
        const MenuHandle menu = GetSubMenu(GetMenu(f.W()), 1);
        SendMessage(f.W(), msg::kInitMenuPopup, WParam(menu), 1);
        EXPECT_FALSE(GetMenuEntry(menu, cmd::kStopRecording).Enabled());
        road.stop(f.W()); // a posted command reaches the window all the same
        PumpPending();
        EXPECT_EQ(f.ui.Boxes().size(), 1u);
        EXPECT_EQ(f.ui.Unscripted(), 0);
        EXPECT_EQ(f.Status(), "Closing report set 1");
        EXPECT_FALSE(f.StopButton());
        f.Ticks(11); // the 21st tick of the first stop's wait
        EXPECT_EQ(f.window->Recording(), nullptr);
        EXPECT_EQ(f.Status(), "Report set 1 closed");
    }
}

TEST_F(MainWindowTest, MenuEntriesAndRadioButtonsFollowWhatRuns) {
    const std::string own = dir.File("linescope");
    const std::string tool = dir.File("MyTool.sh");
    for (const std::string& p : {own, tool}) {
        WriteFile(p, Bytes{'#', '!', '/', 'b', 'i', 'n', '/', 's', 'h', '\n'});
        ::chmod(p.c_str(), 0755);
    }
    std::snprintf(settings.program1, sizeof settings.program1, "%s", own.c_str());
    std::snprintf(settings.program2, sizeof settings.program2, "%s", dir.File("other.EXE").c_str());
    settings.autoSave = 0;
    Open();
    struct Want {
        int popup;
        uint16_t id;
        bool enabled, checked;
    };
    auto check = [&](const char* when, std::initializer_list<Want> wants) {
        for (const Want& w : wants) {
            const MenuEntry e = Entry(w.popup, w.id);
            EXPECT_EQ(e.Enabled(), w.enabled) << when << " entry " << w.id;
            EXPECT_EQ(e.Checked(), w.checked) << when << " entry " << w.id;
        }
    };
    check("idle", {{0, cmd::kRunWizard, true, false},
                   {0, cmd::kConvertTraceFile, true, false},
                   {0, cmd::kPrintTextFile, true, false},
                   {0, cmd::kProgram1, true, false},
                   {0, cmd::kProgram2, false, false},
                   {1, cmd::kStartRecording, true, false},
                   {1, cmd::kStopRecording, false, false},
                   {2, cmd::kStatusBar, true, true},
                   {3, cmd::kProgramOptions, true, false},
                   {3, cmd::kAutoSave, true, false},
                   {3, cmd::kEnglish, true, true},
                   {4, cmd::kQuickHelp, true, true}});
    EXPECT_EQ(Entry(0, cmd::kProgram1).text, "&TavrinTRACE"); // the program's own name
    EXPECT_EQ(Entry(0, cmd::kProgram2).text,
              "ot&her"); // missing: shown, but disabled; o opens a text file, t is taken above
    std::snprintf(settings.program1, sizeof settings.program1, "%s", tool.c_str());
    EXPECT_EQ(Entry(0, cmd::kProgram1).text, "&mytool");
    // A mnemonic clashes neither with Exit's nor with the other program's;
    // an "&" of a name is shown as it stands.
    std::snprintf(settings.program1, sizeof settings.program1, "/usr/bin/xed");
    std::snprintf(settings.program2, sizeof settings.program2, "/opt/x&e");
    EXPECT_EQ(Entry(0, cmd::kProgram1).text, "x&ed");
    EXPECT_EQ(Entry(0, cmd::kProgram2).text, "x&&e"); // x and e are taken: no mnemonic
    std::snprintf(settings.program2, sizeof settings.program2, "%s", dir.File("other.EXE").c_str());
    settings.program1[0] = 0;
    EXPECT_EQ(Entry(0, cmd::kProgram1).text, "Program &1"); // none: its own text, not a blank
    EXPECT_FALSE(Entry(0, cmd::kProgram1).Enabled());
    // The keys of the entries follow them: Ctrl+P prints only while printing is enabled.
    SetWindowAccelerators(W(), env.resources->Accelerators(ids::kAccelerators));
    EXPECT_TRUE(TranslateAccelerator(W(), 'P', accel::kControl));
    PumpPending();
    EXPECT_EQ(ui.FileDialogs().size(), 1u);

    Command(cmd::kStartRecording);
    check("recording", {{0, cmd::kRunWizard, false, false},
                        {0, cmd::kConvertTraceFile, true, false},
                        {0, cmd::kPrintTextFile, false, false},
                        {1, cmd::kStartRecording, false, false},
                        {1, cmd::kStopRecording, true, false},
                        {3, cmd::kProgramOptions, false, false}});
    EXPECT_FALSE(TranslateAccelerator(W(), 'P', accel::kControl));
    PumpPending();
    EXPECT_EQ(ui.FileDialogs().size(), 1u);
    // While a recording runs a repaint disables the radio buttons whatever enabled them.
    SendMessage(W(), wm::kFilterButtons, 0, 1);
    EXPECT_EQ(FilterButtons(), 1);
    InvalidateWindow(W());
    InvalidateWindow(W());
    EXPECT_EQ(PumpPending(), 1u); // one repaint waits at a time
    EXPECT_EQ(FilterButtons(), 0);

    Command(cmd::kStatusBar);
    Command(cmd::kQuickHelp);
    check("toggled", {{2, cmd::kStatusBar, true, false}, {4, cmd::kQuickHelp, true, false}});
    EXPECT_FALSE(IsWindowVisible(window->StatusBar()));
    EXPECT_FALSE(ToolTipIsActive(window->ToolTips()));
    EXPECT_EQ(ToolbarToolTipText(window->Toolbar(), cmd::kStartRecording), "");

    // A conversion that has not yet told its end.
    const std::string input = dir.WriteCdm(StoredRecording(), "stored.cdm");
    ui.AnswerFileDialog(FileDialogResult{true, input, 0});
    window->ConvertTraceFile();
    ASSERT_NE(window->Conversion(), nullptr);
    check("converting", {{0, cmd::kConvertTraceFile, false, false}});
}

TEST_F(MainWindowTest, ConvertCommandWritesTheReportsBesideTheTraceFile) {
    Open();
    const std::string cdm = dir.WriteCdm(StoredRecording(), "stored.cdm");
    const std::string cap = dir.WriteCap(CapiCallBlocks(), "calls.cap");
    size_t boxes = 0;
    for (const std::string& input : {cdm, cap}) {
        ui.AnswerFileDialog(FileDialogResult{true, input, 0});
        Command(cmd::kConvertTraceFile);
        ASSERT_TRUE(WaitForBox(ui, ++boxes)) << input;
        // Where the reports went: both, as the viewing flags (0, 1, 0) write to both.
        EXPECT_EQ(ui.Boxes().back().text, "The conversion has ended. The reports are in:\n" +
                                              WithExtension(input, ".pro") + "\n" + WithExtension(input, ".txt"));
        EXPECT_EQ(ui.Boxes().back().caption, "TavrinTRACE");
        EXPECT_EQ(window->Conversion(), nullptr);
        EXPECT_EQ(settings.lastOpenFile, input);
        const Reports want = ExpectedReports(input, OptionSetOf(settings.trace), input == cap);
        std::string pro, txt;
        ls::platform::ReadWholeFile(WithExtension(input, ".pro"), pro);
        ls::platform::ReadWholeFile(WithExtension(input, ".txt"), txt);
        EXPECT_FALSE(want.txt.empty());
        EXPECT_EQ(pro, want.pro) << input;
        EXPECT_EQ(txt, want.txt) << input;
    }
    const auto dialogs = ui.FileDialogs();
    ASSERT_EQ(dialogs.size(), 2u);
    EXPECT_EQ(dialogs[0].title, "Convert trace file");
    EXPECT_EQ(dialogs[0].defaultExtension, "cdm");
    EXPECT_EQ(dialogs[0].initialFolder, dir.Path()); // the data path at first
    EXPECT_EQ(dialogs[1].initialFolder, dir.Path()); // then the folder of the file chosen last
    EXPECT_EQ(dialogs[1].fileName, cdm);

    // A file that cannot be converted: the box says why.
    const std::string missing = dir.File("missing.cdm");
    ui.AnswerFileDialog(FileDialogResult{true, missing, 0});
    Command(cmd::kConvertTraceFile);
    EXPECT_EQ(ui.Boxes().back().text, "The trace file cannot be converted.\nThe trace file " + missing +
                                          " cannot be read: there is no such file or folder.");
    EXPECT_EQ(window->Conversion(), nullptr);
    // ... and a report that cannot be written names it.
    ASSERT_EQ(::unlink(dir.File("stored.pro").c_str()), 0);
    ASSERT_EQ(::mkdir(dir.File("stored.pro").c_str(), 0700), 0);
    ui.AnswerFileDialog(FileDialogResult{true, cdm, 0});
    Command(cmd::kConvertTraceFile);
    EXPECT_EQ(ui.Boxes().back().text,
              "The trace file cannot be converted.\nThe report " + dir.File("stored.pro") +
                  " cannot be written: the name stands for no regular file (but a pipe, a folder, a device or a "
                  "symbolic link, say).");
    EXPECT_EQ(window->Conversion(), nullptr);
}

TEST_F(MainWindowTest, CloseWhileRecordingAsksFirst) {
    Open();
    Command(cmd::kStartRecording);
    ASSERT_NE(window->Recording(), nullptr);
    ui.AnswerBox(mb::kIdNo);
    SendMessage(W(), msg::kClose);
    ASSERT_EQ(ui.Boxes().size(), 1u);
    EXPECT_EQ(ui.Boxes()[0].text,
              "A recording into " + dir.File("report1.cdm") + " is running. Stop it and end the program?");
    EXPECT_TRUE(IsWindow(W()));
    EXPECT_NE(window->Recording(), nullptr);

    const WindowHandle w = W();
    ui.AnswerBox(mb::kIdYes);
    SendMessage(w, msg::kClose);
    // The recording closes on a thread of its own; then the window ends.
    EXPECT_TRUE(PumpUntil([&] { return !IsWindow(w); }));
    EXPECT_EQ(window->Recording(), nullptr);
    const auto records = RecordsOf(dir.File("report1.cdm"));
    ASSERT_FALSE(records.empty());
    EXPECT_EQ(CommandOf(records.back()), ls::command::kEndMsg);
    Message m;
    ASSERT_TRUE(PeekMessage(m));
    EXPECT_EQ(m.message, msg::kQuit);
    EXPECT_EQ(m.wParam, 0u);
    // The settings were written on the way.
    EXPECT_EQ(ls::platform::IniFile(dir.File("linescope.ini")).GetInt("Options", "Number", 0), 2);
}

TEST_F(MainWindowTest, RefusedLoginShowsTheReasonAndEndsTheRecording) {
    struct Case {
        uint32_t result;
        const char* text;
    } cases[] = {
        {1, "The trace service refused the login: invalid user name."},
        {2, "The trace service refused the login: invalid password."},
        {7, "The trace service refused the login (result 7)."},
    };
    Open();
    for (const Case& c : cases) {
        ui.Clear();
        Command(cmd::kStartRecording);
        ASSERT_NE(window->Recording(), nullptr);
        PostMessage(W(), wm::kLoginRefused, 0, LParam(c.result));
        PumpPending();
        ASSERT_EQ(ui.Boxes().size(), 1u);
        EXPECT_EQ(ui.Boxes()[0].text, c.text);
        EXPECT_EQ(ui.Boxes()[0].caption, "Error");
        EXPECT_EQ(window->Recording(), nullptr);
        EXPECT_EQ(Status(), ""); // the idle window's, not the ended recording's
        EXPECT_TRUE(Start());
        EXPECT_FALSE(StopButton());
        EXPECT_EQ(FilterButtons(), 1);
    }
    // Only a trace service's refusal counts.
    settings.connectionType = kCapiOther;
    ui.Clear();
    Command(cmd::kStartRecording);
    PostMessage(W(), wm::kLoginRefused, 0, 1);
    PumpPending();
    EXPECT_TRUE(ui.Boxes().empty());
    EXPECT_NE(window->Recording(), nullptr);
}

TEST_F(MainWindowTest, FilterButtonsSetTheLevels) {
    Open();
    ClickButton(GetDlgItem(W(), 1003));
    EXPECT_EQ(settings.isdnFilterLevel, 3);
    EXPECT_EQ(IsDlgButtonChecked(W(), 1001), kUnchecked); // one level per row
    EXPECT_EQ(IsDlgButtonChecked(W(), 1005), kChecked);   // the other row stays
    EXPECT_EQ(uint16_t(settings.trace.bChannel), 1);      // expanded at once
    ClickButton(GetDlgItem(W(), 1004));
    EXPECT_EQ(settings.appFilterLevel, 0);
    EXPECT_EQ(uint16_t(settings.trace.capiMessageBits), 0);
}

TEST_F(MainWindowTest, OpenTextFileHandsTheNameOnAsOneArgument) {
    Open();
    const std::string name = dir.File("a b; rm -rf x \"q\".txt");
    ui.AnswerFileDialog(FileDialogResult{true, name, 0});
    Command(cmd::kOpenTextFile);
    EXPECT_EQ(documents.opened, (std::vector<std::string>{name}));
    EXPECT_EQ(settings.lastOpenFile, name);
    // The desktop cannot open it: the program for text files gets it.
    documents.openWorks = false;
    ui.AnswerFileDialog(FileDialogResult{true, name, 0});
    Command(cmd::kOpenTextFile);
    ASSERT_EQ(documents.started.size(), 1u);
    EXPECT_EQ(documents.started[0].second, name);
    // No program for text files at all.
    documents.textProgram.clear();
    ui.AnswerFileDialog(FileDialogResult{true, name, 0});
    Command(cmd::kOpenTextFile);
    EXPECT_EQ(BoxTexts(), (std::vector<std::string>{"No program is registered for text files (.txt)."}));
    EXPECT_EQ(ui.FileDialogs().back().title, "Open text file");
}

TEST_F(MainWindowTest, LanguageSwitchReplacesMenuAndTexts) {
    settings.autoSave = 1;
    Open();
    Command(cmd::kGerman);
    EXPECT_EQ(GetMenuEntryAt(GetMenu(W()), 0).text, "&Datei");
    EXPECT_TRUE(Entry(3, cmd::kGerman).Checked());
    EXPECT_FALSE(Entry(3, cmd::kEnglish).Checked());
    EXPECT_EQ(GetWindowText(GetDlgItem(W(), 1123)), "Vollst\xe4ndig");
    EXPECT_EQ(ToolTipTools(window->ToolTips()).at(2).text, "Uhrzeit");
    EXPECT_EQ(settings.language, kLanguageGerman);
    EXPECT_EQ(ls::platform::IniFile(dir.File("linescope.ini")).GetInt("Options", "Language", 0), 10);
    // The buttons of boxes and sheets, and Qt's own dialogs, follow.
    EXPECT_EQ(GetUiLanguage().locale, "de");
    Command(cmd::kNextSaveMode);
    EXPECT_EQ(ui.Boxes().back().buttons, (std::vector<std::string>{"OK"}));
    EXPECT_EQ(BoxButtonTexts(mb::kYesNo), (std::vector<std::string>{"&Ja", "&Nein"}));
    Command(cmd::kEnglish);
    EXPECT_EQ(GetMenuEntryAt(GetMenu(W()), 0).text, "&File");
    EXPECT_EQ(GetUiLanguage().locale, "en");
    EXPECT_EQ(BoxButtonTexts(mb::kYesNo), (std::vector<std::string>{"&Yes", "&No"}));

    // German chosen in the wizard, then cancelled: the window speaks German
    // at once; the setting follows only a finished wizard.
    companions.wizardSettings = &settings;
    companions.wizardLibrary = ls::ui::LoadLibrary(ls::resources::kGermanLibrary);
    Command(cmd::kRunWizard);
    EXPECT_EQ(GetMenuEntryAt(GetMenu(W()), 0).text, "&Datei");
    EXPECT_TRUE(Entry(3, cmd::kGerman).Checked());
    EXPECT_FALSE(Entry(3, cmd::kEnglish).Checked());
    EXPECT_EQ(GetWindowText(GetDlgItem(W(), 1123)), "Vollst\xe4ndig");
    EXPECT_EQ(settings.language, kLanguageEnglish);
}

TEST_F(MainWindowTest, SpecialCommandsCycleSaveModeAndPriorities) {
    Open();
    settings.saveMode = 2;
    for (const char* name : {"Only temporary files", "Only binary file", "Normal mode"}) {
        Command(cmd::kNextSaveMode);
        EXPECT_EQ(ui.Boxes().back().text, name);
    }
    priorities.current = 32;
    Command(cmd::kNextPriorityClass); // normal to high
    Command(cmd::kNextPriorityClass); // any other to idle
    Command(cmd::kNextPriorityClass); // idle to normal
    EXPECT_EQ(priorities.classes, (std::vector<uint32_t>{128, 64, 32}));
    for (int i = 0; i < 5; ++i) Command(cmd::kNextThreadPriority);
    EXPECT_EQ(priorities.threads, (std::vector<int>{1, 2, -2, -1, 0}));
    EXPECT_EQ(settings.threadPriority, 0);
}

TEST_F(MainWindowTest, InfoBoxShowsItsSlotsOnceAndClosesWithItsButton) {
    Open();
    Command(cmd::kInfo);
    const WindowHandle box = window->Info().Window();
    ASSERT_TRUE(IsWindow(box));
    EXPECT_EQ(GetWindowText(box), "Info");
    EXPECT_EQ(GetWindowText(GetDlgItem(box, 2)), "Tavrin\xaeTRACE");
    EXPECT_EQ(GetWindowText(GetDlgItem(box, 5)), "Protocol trace and decoder for ISDN lines");
    EXPECT_EQ(GetWindowText(GetDlgItem(box, 1)), "OK");
    Command(cmd::kInfo); // a second info command brings the same box to the front
    EXPECT_EQ(window->Info().Window(), box);
    EXPECT_EQ(ui.BroughtToFront().back(), box);
    // The link shows the link cursor of the resources while it holds an address.
    const WindowHandle link = GetDlgItem(box, 7);
    Point hotSpot;
    EXPECT_EQ(GetControlCursor(link, &hotSpot), env.resources->Bitmap(ids::kInfoCursor));
    EXPECT_EQ(hotSpot.x, 4); // the tip of the finger
    EXPECT_EQ(hotSpot.y, 0);
    ClickButton(link);
    EXPECT_EQ(documents.opened, (std::vector<std::string>{"https://www.tavrin.example"}));
    EXPECT_TRUE(ui.Boxes().empty());
    // A link that nothing opens says so.
    documents.openWorks = false;
    ClickButton(link);
    ASSERT_EQ(ui.Boxes().size(), 1u);
    EXPECT_EQ(ui.Boxes()[0].text, "No program can open https://www.tavrin.example.");
    ClickButton(GetDlgItem(box, 1));
    EXPECT_FALSE(IsWindow(box));
    // Long texts are cut to 49 characters.
    window->Info().SetInfoLine(std::string(80, 'x').c_str(), 3);
    EXPECT_EQ(std::strlen(window->Info().Slot(3)), 49u);

    // Escape closes it; an empty link points with the arrow.
    Command(cmd::kInfo);
    const WindowHandle again = window->Info().Window();
    window->Info().SetInfoLine("", 7);
    EXPECT_EQ(GetControlCursor(GetDlgItem(again, 7)), nullptr);
    EXPECT_TRUE(PressEscape(again));
    PumpPending();
    EXPECT_FALSE(IsWindow(again));

    // Asked to wait, the call returns once the box is closed.
    const WindowHandle closer = CreateWindow(WindowDesc{}, [this](WindowHandle, uint32_t m, WParam, LParam) {
        if (m == msg::kUser) window->Info().CloseInfoBox();
        return LResult(0);
    });
    PostMessage(closer, msg::kUser);
    EXPECT_EQ(
        window->Info().ShowInfoBox(env.resources, ids::kInfoDialog, ids::kInfoCursor, W(), InfoBox::kWaitUntilClosed),
        0);
    EXPECT_FALSE(IsWindow(window->Info().Window()));
    DestroyWindow(closer);
}

// Every language's line 2200 fits the info box's slot of 49 characters.
TEST_F(MainWindowTest, TheInfoLinesFitTheirSlotsInBothLanguages) {
    Open();
    for (uint16_t language : {cmd::kGerman, cmd::kEnglish}) {
        Command(language);
        Command(cmd::kInfo);
        const std::string line = TextOrBlank(settings.languageLibrary, 2200);
        EXPECT_LE(line.size(), 49u) << line;
        EXPECT_EQ(GetWindowText(GetDlgItem(window->Info().Window(), 5)), line);
        window->Info().CloseInfoBox();
    }
}

// A recording whose trace service went away stops without a question, and
// the status bar says why until the next start.
TEST_F(MainWindowTest, ALostLinkEndsTheRecordingQuietlyAndSaysSo) {
    Open();
    Command(cmd::kStartRecording);
    ASSERT_NE(window->Recording(), nullptr);
    FakeLink* link = sources.link;
    link->connected = false;
    // The close from the service (source 1, code 3), as the client hands it on.
    const uint8_t close[16] = {16, 0, 12, 0, 1, 0, 3, 0, 0, 0, 0, 0, 3, 0, 0, 0};
    link->callback(close, sizeof close, link->value);
    PumpPending();
    EXPECT_TRUE(ui.Boxes().empty());
    Ticks(21);
    EXPECT_EQ(window->Recording(), nullptr);
    EXPECT_TRUE(ui.Boxes().empty());
    // A short text that fits part 0, the whole sentence in its tool tip.
    const std::string lost = "The connection to the trace service was lost; report set 1 closed.";
    auto tip = [&] {
        for (const ToolInfo& t : ToolTipTools(window->ToolTips()))
            if (t.id == 0) return t.text;
        return std::string("(none)");
    };
    EXPECT_EQ(Status(), "Connection lost");
    EXPECT_EQ(tip(), lost);
    std::string pro;
    ls::platform::ReadWholeFile(dir.File("report1.pro"), pro);
    const std::string note = "*** Recording ended: the connection to the trace service was lost.\n";
    ASSERT_GE(pro.size(), note.size());
    EXPECT_EQ(pro.substr(pro.size() - note.size()), note);
    Ticks(50); // the clock's seconds leave it
    EXPECT_EQ(Status(), "Connection lost");
    Command(cmd::kEnglish); // the tools are made again with the language
    EXPECT_EQ(tip(), lost);
    Command(cmd::kStartRecording);
    EXPECT_EQ(Status(), "Recording to report set 2");
    EXPECT_EQ(tip(), "TavrinTRACE"); // the quick help's own again
    // A stop by the user says nothing of the kind.
    ui.AnswerBox(mb::kIdYes);
    Command(cmd::kStopRecording);
    Ticks(21);
    EXPECT_EQ(Status(), "Report set 2 closed");
    ls::platform::ReadWholeFile(dir.File("report2.pro"), pro);
    EXPECT_EQ(pro.find("***"), std::string::npos);
}

TEST_F(MainWindowTest, AFileThatIsNoTraceFileIsSaidAndLeavesNoReports) {
    Open();
    const std::string text = "linescope\n\nThis is a text file, not a trace file.\n";
    const std::string input = dir.Write("notes.cdm", Bytes(text.begin(), text.end()));
    ui.AnswerFileDialog(FileDialogResult{true, input, 0});
    Command(cmd::kConvertTraceFile);
    ASSERT_TRUE(WaitForBox(ui, 1));
    EXPECT_EQ(ui.Boxes()[0].text, input + " is no trace file: its first record cannot be read. Nothing was converted.");
    EXPECT_EQ(ui.Boxes()[0].caption, "Error");
    EXPECT_EQ(window->Conversion(), nullptr);
    EXPECT_FALSE(PathExists(dir.File("notes.pro").c_str()));
    EXPECT_FALSE(PathExists(dir.File("notes.txt").c_str()));
    EXPECT_TRUE(PathExists(input.c_str()));
}

TEST_F(MainWindowTest, ADataFolderThatCannotBeMadeIsSaidAndAMissingOneIsMade) {
    const std::string file = dir.Write("plain", Bytes{'x'});
    std::snprintf(settings.dataPath, sizeof settings.dataPath, "%s/reports", file.c_str());
    Open();
    Command(cmd::kStartRecording);
    ASSERT_EQ(ui.Boxes().size(), 1u);
    EXPECT_EQ(ui.Boxes()[0].text,
              "The folder of the report sets " + file + "/reports cannot be created: a part of the path is no folder.");
    EXPECT_EQ(window->Recording(), nullptr);
    EXPECT_EQ(settings.reportNumber, 1);

    const std::string made = dir.File("new/reports");
    std::snprintf(settings.dataPath, sizeof settings.dataPath, "%s", made.c_str());
    Command(cmd::kStartRecording);
    EXPECT_NE(window->Recording(), nullptr);
    EXPECT_TRUE(PathExists((made + "/report1.cdm").c_str()));
}

TEST_F(MainWindowTest, CompanionCommandsAndMenuHelp) {
    Open();
    companions.wizardResult = 1;
    Command(cmd::kRunWizard);
    EXPECT_EQ(companions.wizards, 1);
    Command(cmd::kProgramOptions);
    EXPECT_EQ(companions.options, 1);
    const std::string file = dir.File("report1.txt");
    ui.AnswerFileDialog(FileDialogResult{true, file, 0});
    Command(cmd::kPrintTextFile);
    ASSERT_EQ(companions.printed.size(), 1u);
    EXPECT_EQ(companions.printed[0], std::make_pair(file, std::string("Courier New")));
    EXPECT_EQ(settings.lastPrintFile, file);

    SelectMenuEntry(W(), GetMenu(W()), cmd::kConvertTraceFile);
    EXPECT_TRUE(StatusIsSimple(window->StatusBar()));
    EXPECT_EQ(StatusSimpleText(window->StatusBar()),
              "Converts a stored trace file (.cdm or .cap) into reports beside it.");
    CloseMenu(W());
    EXPECT_FALSE(StatusIsSimple(window->StatusBar()));
}

// A report that cannot be written stops the conversion: the error box names
// the report and the system's reason instead of saying the conversion ended.
// (A file-size limit stands for the full disk: no file may grow.)
TEST(MainWindowFullDisk, ConversionStoppedByAReportThatCannotBeWrittenSaysWhy) {
    EnvValue stand("LS_SMALL_DISK", "limit");
    const int status = RunOnSmallDisk(1 << 20, [](SmallDisk& disk) {
        setenv("TMPDIR", disk.Path().c_str(), 1);
        MainWindowFixture f;
        f.Open();
        const std::string input = f.dir.WriteCdm(StoredRecording(), "stored.cdm");
        const std::string pro = WithExtension(input, ".pro"), txt = WithExtension(input, ".txt");
        disk.Fill();
        f.ui.AnswerFileDialog(FileDialogResult{true, input, 0});
        f.Command(cmd::kConvertTraceFile);
        EXPECT_TRUE(WaitForBox(f.ui, 1));
        disk.Clear();
        const std::string reason = " cannot be written: the file is too large.";
        const auto boxes = f.ui.Boxes();
        EXPECT_TRUE(boxes.size() == 1 &&
                    (boxes[0].text == "The report " + pro + reason || boxes[0].text == "The report " + txt + reason))
            << (boxes.empty() ? "" : boxes[0].text);
        EXPECT_TRUE(!boxes.empty() && boxes[0].caption == f.T(2201));
        EXPECT_EQ(f.window->Conversion(), nullptr);
        return ::testing::Test::HasFailure() ? 1 : 0;
    });
    EXPECT_EQ(status, 0);
}

// While the trace file takes no record the status bar says so and counts
// them; a disk that does not clear stops the recording without question,
// and a box says why. (A file-size limit stands for the full disk.)
TEST(MainWindowFullDisk, FullDiskShowsInTheStatusBarAndEndsTheRecording) {
    EnvValue stand("LS_SMALL_DISK", "limit");
    const int status = RunOnSmallDisk(1 << 20, [](SmallDisk& disk) {
        setenv("TMPDIR", disk.Path().c_str(), 1);
        MainWindowFixture f;
        const std::string trace = f.dir.File("report1.cdm");
        f.Open();
        f.Command(cmd::kStartRecording);
        if (!f.window->Recording()) {
            ADD_FAILURE() << "no recording";
            return 1;
        }
        disk.Fill(trace, 0);
        for (uint16_t i = 1; i <= 5; ++i) f.sources.link->Deliver(7, MaintHeader(10, 10, 0x0202, i));
        const size_t boxes = f.ui.Boxes().size();
        f.window->OnClockTimer();                   // timer 1, which the start-up sets
        EXPECT_EQ(f.Status(), "Disk full: 5 lost"); // it fits status part 0
        PostMessage(f.W(), wm::kDiskFull, 0, 0);
        PumpPending();
        EXPECT_EQ(f.ui.Boxes().size(), boxes + 1); // no question before the stop
        EXPECT_EQ(f.ui.Boxes().back().text, "The disk of the data folder " + f.dir.Path() +
                                                " is full and does not clear: the recording into " + trace +
                                                " has been ended. 6 records could not be stored.");
        EXPECT_EQ(f.Status(), "Closing report set 1");
        f.Ticks(21);
        EXPECT_EQ(f.window->Recording(), nullptr);
        EXPECT_EQ(f.Status(), "Report set 1 closed");
        EXPECT_TRUE(f.Start());
        return ::testing::Test::HasFailure() ? 1 : 0;
    });
    EXPECT_EQ(status, 0);
}

// A chosen file becomes the Paths value of its command, which holds 259
// characters: a longer path is refused with a box that names it and the
// limit, and no command acts on the cut name, which is another file ("x"
// for "x.cdm"). A path of 259 characters is taken whole.
TEST_F(MainWindowTest, AChosenPathLongerThanTheSettingsHoldIsRefusedNotCut) {
    const std::string folder = FolderOfLength(dir, 257);
    const std::string chosen = folder + "/x.cdm", cut = folder + "/x";
    ASSERT_EQ(cut, chosen.substr(0, kPathChars));
    const std::string name = folder.substr(dir.Path().size() + 1);
    dir.WriteCdm(StoredRecording(), name + "/x.cdm");
    dir.WriteCdm(StoredRecording(), name + "/x");
    Open();
    for (uint16_t command : {cmd::kPrintTextFile, cmd::kOpenTextFile, cmd::kConvertTraceFile}) {
        ui.AnswerFileDialog(FileDialogResult{true, chosen, 0});
        Command(command);
    }
    PumpUntil([] { return false; }, 30); // a conversion would have told its end by now
    EXPECT_EQ(BoxTexts(), std::vector<std::string>(3, "The path " + chosen +
                                                          " is 263 characters long, longer than the limit of 259 "
                                                          "characters. Nothing was done with it."));
    EXPECT_TRUE(companions.printed.empty());
    EXPECT_TRUE(documents.opened.empty());
    EXPECT_EQ(window->Conversion(), nullptr);
    std::vector<std::string> files;
    for (const auto& e : std::filesystem::directory_iterator(folder)) files.push_back(e.path().filename());
    std::sort(files.begin(), files.end());
    EXPECT_EQ(files, (std::vector<std::string>{"x", "x.cdm"}));
    EXPECT_EQ(settings.lastOpenFile, dir.Path());
    EXPECT_EQ(settings.lastPrintFile, dir.Path());

    ui.AnswerFileDialog(FileDialogResult{true, cut, 0});
    Command(cmd::kPrintTextFile);
    ASSERT_EQ(companions.printed.size(), 1u);
    EXPECT_EQ(companions.printed[0].first, cut);
    EXPECT_EQ(settings.lastPrintFile, cut);
}

// A stopped recording whose link still holds many records (a write-through
// trace file takes them slowly) is closed off the window's thread: the window
// goes on and says how many are left, a second stop asks whether to wait or
// to drop them, and the records dropped are counted in the report, before
// which the end record comes last in the trace file.
TEST_F(MainWindowTest, AStopWithAFullQueueLeavesTheWindowAnsweringAndMayDropTheRest) {
    FakeLink* link = StartWithFullQueue(1234);
    ASSERT_NE(link, nullptr);
    const std::string trace = dir.File("report1.cdm");
    ASSERT_TRUE(StopToTheClose(*link));
    EXPECT_NE(window->Recording(), nullptr);
    EXPECT_EQ(Status(), "Storing: at least 1234");
    EXPECT_FALSE(Start());
    EXPECT_FALSE(Entry(1, cmd::kStartRecording).Enabled());

    // The window's messages run while the close is pending: a second stop
    // asks, and Yes waits on.
    ui.AnswerBox(mb::kIdYes);
    Command(cmd::kStopRecording);
    ASSERT_EQ(ui.Boxes().size(), 2u);
    EXPECT_EQ(ui.Boxes()[1].text, "The recording is still storing at least 1234 records in the trace file\n" + trace +
                                      "\nWait until they are stored? No drops them; the report counts them.");
    EXPECT_EQ(ui.Boxes()[1].caption, "TavrinTRACE");
    EXPECT_TRUE(link->InDisconnect());
    EXPECT_NE(window->Recording(), nullptr);

    // No drops them, and the close ends.
    ui.AnswerBox(mb::kIdNo);
    Command(cmd::kStopRecording);
    ASSERT_TRUE(PumpUntil([&] { return window->Recording() == nullptr; }));
    EXPECT_TRUE(Start());
    EXPECT_EQ(FilterButtons(), 1);
    EXPECT_EQ(Status(), "Report set 1 closed");
    EXPECT_EQ(ui.Boxes().size(), 3u);
    const auto records = RecordsOf(trace);
    ASSERT_FALSE(records.empty());
    EXPECT_EQ(CommandOf(records.back()), ls::command::kEndMsg);
    std::string pro;
    ls::platform::ReadWholeFile(dir.File("report1.pro"), pro);
    const std::string note = "*** 1234 records were not stored: they were dropped at the stop.\n";
    ASSERT_GE(pro.size(), note.size());
    EXPECT_EQ(pro.substr(pro.size() - note.size()), note);
    EXPECT_NE(pro.find("End of trace"), std::string::npos); // the end record's text before it
}

// Exit while a stopped recording's records are still being stored asks
// too; waiting ends the program once they are.
TEST_F(MainWindowTest, ExitWhileTheQueueIsStoredWaitsForItAndThenEnds) {
    sources.nextLink.slowDisconnect = true;
    sources.nextLink.queued = 7;
    Open();
    Command(cmd::kStartRecording);
    FakeLink* link = sources.link;
    const WindowHandle w = W();
    ui.AnswerBox(mb::kIdYes);
    SendMessage(w, msg::kClose); // a recording runs: asked, and closed
    ASSERT_TRUE(PumpUntil([&] { return link->InDisconnect(); }));
    EXPECT_TRUE(IsWindow(w));
    ui.AnswerBox(mb::kIdYes);
    SendMessage(w, msg::kClose); // wait
    ASSERT_EQ(ui.Boxes().size(), 2u);
    EXPECT_EQ(ui.Boxes()[1].text.rfind("The recording is still storing at least 7 records in ", 0), 0u);
    PumpPending();
    EXPECT_TRUE(IsWindow(w));
    link->ReleaseDisconnect(); // the queue is on disk
    ASSERT_TRUE(PumpUntil([&] { return !IsWindow(w); }));
    EXPECT_EQ(window->Recording(), nullptr);
    const auto records = RecordsOf(dir.File("report1.cdm"));
    ASSERT_FALSE(records.empty());
    EXPECT_EQ(CommandOf(records.back()), ls::command::kEndMsg);
    std::string pro;
    ls::platform::ReadWholeFile(dir.File("report1.pro"), pro);
    EXPECT_EQ(pro.find("***"), std::string::npos);
    Message m;
    ASSERT_TRUE(PeekMessage(m));
    EXPECT_EQ(m.message, msg::kQuit);
}

// Started with the switch S, the recording starts and its first Exit asks
// nothing: the close begins and stores what the link holds. From there the
// way out is offered as after a stop: a second Exit, the window's close and
// F6 each ask whether to wait or to drop, and No drops the rest; the program
// ends with the trace file whole to its end record and the drop counted.
TEST(MainWindowQuiet, ExitUnderTheSwitchSOffersTheWaitOrDropQuestion) {
    const struct Case {
        const char* name;
        uint32_t message;
        uint16_t command; // of WM_COMMAND; 0: the message alone
    } cases[] = {
        {"File / Exit again", msg::kCommand, cmd::kExit},
        {"the window's close", msg::kClose, 0},
        {"F6", msg::kCommand, cmd::kStopRecording},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MainWindowFixture f;
        f.settings.writeThrough = 1;
        f.sources.nextLink.slowDisconnect = true;
        f.sources.nextLink.queued = 1234;
        f.window = std::make_unique<MainWindow>(f.env);
        f.window->State().life.Take(LifeEvent::kSwitchS); // as the start-up takes the switch S
        ASSERT_TRUE(f.window->Create());
        PumpPending();
        ASSERT_TRUE(WaitForStart(*f.window));
        ASSERT_NE(f.window->Recording(), nullptr); // started by itself
        FakeLink* link = f.sources.link;
        ASSERT_NE(link, nullptr);
        // A failed case does not keep the close waiting for the link (which
        // goes with the recording).
        const struct Release {
            MainWindowFixture& f;
            FakeLink* link;
            ~Release() {
                if (f.window && f.window->Recording()) link->ReleaseDisconnect();
            }
        } release{f, link};
        const WindowHandle w = f.W();
        PostMessage(w, msg::kCommand, CommandParam(cmd::kExit), 0);
        PumpPending();
        ASSERT_TRUE(PumpUntil([&] { return link->InDisconnect(); }));
        EXPECT_TRUE(f.ui.Boxes().empty()); // the first Exit asks nothing
        EXPECT_TRUE(IsWindow(w));

        f.ui.AnswerBox(mb::kIdNo);
        PostMessage(w, c.message, c.command ? CommandParam(c.command) : 0, 0);
        PumpPending();
        ASSERT_EQ(f.ui.Boxes().size(), 1u);
        const std::string trace = f.dir.File("report1.cdm");
        EXPECT_EQ(f.ui.Boxes()[0].text, "The recording is still storing at least 1234 records in the trace file\n" +
                                            trace +
                                            "\nWait until they are stored? No drops them; the report counts them.");
        EXPECT_EQ(f.ui.Boxes()[0].caption, "TavrinTRACE");
        ASSERT_TRUE(PumpUntil([&] { return !IsWindow(w); }));
        EXPECT_EQ(f.ui.Boxes().size(), 1u);
        const std::vector<Bytes> records = RecordsOf(trace);
        ASSERT_FALSE(records.empty());
        size_t bytes = 0;
        for (const Bytes& r : records) bytes += r.size();
        EXPECT_EQ(bytes, FileBytes(trace).size()); // whole records to the last byte
        EXPECT_EQ(CommandOf(records.back()), ls::command::kEndMsg);
        std::string pro;
        ls::platform::ReadWholeFile(f.dir.File("report1.pro"), pro);
        EXPECT_NE(pro.find("*** 1234 records were not stored"), std::string::npos) << pro;
        Message m;
        ASSERT_TRUE(PeekMessage(m));
        EXPECT_EQ(m.message, msg::kQuit);
    }
}
