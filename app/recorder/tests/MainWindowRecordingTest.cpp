// The main window's recordings on the headless back end: the stop at a
// timer's tick and the reports it opens, the CAPI recording's close, the
// automatic restart, the start that waits for its service, a refused login
// and a lost link, and the close or Exit while one runs or its records are
// still being stored.
#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "MainWindowFixture.h"
#include "NamedLock.h"
#include "PumpUntil.h"
#include "RecorderMessages.h"
#include "Utilities.h"

using namespace ls::recorder;
using enum TraceSession::ConnectionType;
using namespace ls::test;
using namespace ls::ui;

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

    // A stop whose result is not 0 closes at once; the toolbar's Start, as
    // the menu's entry, starts the next recording.
    sources.nextCapi.disconnectResult = 1;
    Command(cmd::kStartRecording);
    ASSERT_NE(window->Recording(), nullptr);
    ui.AnswerBox(mb::kIdYes);
    Command(cmd::kStopRecording);
    EXPECT_EQ(window->Recording(), nullptr);
    EXPECT_TRUE(Start());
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
    ToolbarEnableButton(window->Toolbar(), cmd::kStartRecording, true);
    ToolbarEnableButton(window->Toolbar(), cmd::kStopRecording, false);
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
