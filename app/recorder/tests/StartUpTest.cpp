#include <gtest/gtest.h>

#include <csignal>
#include <unistd.h>

#include "NamedLock.h"
#include "RecorderMessages.h"
#include "StartUpFixture.h"

using namespace ls::recorder;
using enum TraceSession::ConnectionType;
using namespace ls::test;
using namespace ls::ui;

TEST(StartUpSwitches, LaterSwitchesOverrideEarlierOnes) {
    struct Case {
        std::vector<std::string> args;
        uint16_t type, isdn, app;
        bool isdnGiven, appGiven;
        bool wizard, exit, noLogo, quiet;
    } cases[] = {
        {{}, kCapiController, 1, 1, false, false, false, false, false, false},
        {{"-A2"}, kCapiController, 1, 2, false, true, false, false, false, false},
        {{"/a7"}, kCapiController, 1, 1, false, true, false, false, false, false}, // not a level: kept, and the ini is
                                                                                   // not read
        {{"-L0", "-l3"}, kCapiController, 3, 1, true, false, false, false, false, false},
        {{"-D2"}, kRemoteService, 1, 1, false, false, false, false, false, false},
        {{"-d5", "-D0"}, kNoConnection, 1, 1, false, false, false, false, false, false},
        {{"-D9"}, kNoConnection, 1, 1, false, false, false, false, false, false},
        {{"-D"}, kNoConnection, 1, 1, false, false, false, false, false, false},
        {{"-I"}, kCapiController, 1, 1, false, false, true, false, false, false},
        {{"/p"}, kCapiController, 1, 1, false, false, false, true, false, false},
        {{"-S"}, kCapiController, 1, 1, false, false, false, false, true, true},
        {{"-n"}, kCapiController, 1, 1, false, false, false, false, true, false},
        {{"x", "-", "/home/user/trace.cdm", "A1"}, kCapiController, 1, 1, false, false, false, false, false, false},
    };
    for (const Case& c : cases) {
        RecorderSettings s;
        s.connectionType = kCapiController;
        const Switches sw = ParseCommandLine(c.args, s);
        const std::string name = c.args.empty() ? "(none)" : c.args[0];
        EXPECT_EQ(s.connectionType, c.type) << name;
        EXPECT_EQ(s.isdnFilterLevel, c.isdn) << name;
        EXPECT_EQ(s.appFilterLevel, c.app) << name;
        EXPECT_EQ(s.isdnLevelGiven, c.isdnGiven) << name;
        EXPECT_EQ(s.appLevelGiven, c.appGiven) << name;
        EXPECT_EQ(sw.wizard, c.wizard) << name;
        EXPECT_EQ(sw.exitAfterWizard, c.exit) << name;
        EXPECT_EQ(sw.noLogo, c.noLogo) << name;
        EXPECT_EQ(sw.quiet, c.quiet) << name;
        EXPECT_EQ(s.showLogo, c.noLogo ? 0 : 1) << name; // saved as ShowLogo=0 later
    }
}

using StartUp = StartUpFixture;

TEST(StartUpRun, SwitchSStartsAtOnceAndAsksNothingUntilTheFirstStop) {
    StartUp s;
    bool ran = false;
    s.loop = [&](WindowHandle main) {
        ran = true;
        MainWindow* w = MainWindow::Of(main);
        EXPECT_NE(w->Recording(), nullptr); // started as soon as the window existed
        EXPECT_TRUE(WaitForStart(*w));
        EXPECT_EQ(GetWindowText(main), "TavrinTRACE [TavrinTRACE-127.0.0.1]");
        PostMessage(main, msg::kCommand, CommandParam(cmd::kStopRecording), 0);
        PumpPending();
        EXPECT_TRUE(s.ui.Boxes().empty()); // a quiet stop
        s.Ticks(21);
        EXPECT_TRUE(PumpUntil([&] { return w->Recording() == nullptr; })); // closed on a thread of its own
        // After the first stop the program asks again.
        PostMessage(main, msg::kCommand, CommandParam(cmd::kStartRecording), 0);
        PumpPending();
        EXPECT_TRUE(WaitForStart(*w));
        EXPECT_NE(w->Recording(), nullptr);
        s.ui.AnswerBox(mb::kIdYes);
        return StartUp::Close(main);
    };
    EXPECT_EQ(s.Run({"-S"}), 0);
    EXPECT_TRUE(ran);
    ASSERT_EQ(s.ui.Boxes().size(), 1u);
    EXPECT_NE(s.ui.Boxes()[0].text.find("A recording into"), std::string::npos);
    EXPECT_TRUE(s.companions.logoMs.empty()); // no logo with S
    EXPECT_EQ(ls::platform::IniFile(s.dir.File("linescope.ini")).GetInt("Options", "ShowLogo", 1), 0);
}

TEST(StartUpRun, OneCopyRunsForTheWholeLifeOfTheFirst) {
    static const char kOneCopyLine[] =
        "linescope: one copy runs per user, and TavrinTRACE runs already: it was asked to come to the front, "
        "and this copy ends\n";
    StartUp s;
    s.loop = [&](WindowHandle main) {
        // The first title update has been made; the program's lock stays.
        EXPECT_EQ(GetWindowText(main), "TavrinTRACE");
        EXPECT_EQ(ls::platform::NamedLockHeld(s.dir.Path(), "TavrinTRACE"), 1);
        // A second copy: this one comes to the front, and the second says on
        // its standard error why it ends (where no one sees this one come).
        testing::internal::CaptureStderr();
        EXPECT_EQ(s.Run({}), 1);
        EXPECT_EQ(testing::internal::GetCapturedStderr(), kOneCopyLine);
        PumpPending();
        EXPECT_EQ(s.ui.BroughtToFront().back(), main);
        // So it stays while a recording changes the title.
        PostMessage(main, msg::kCommand, CommandParam(cmd::kStartRecording), 0);
        PumpPending();
        EXPECT_TRUE(WaitForStart(*MainWindow::Of(main)));
        EXPECT_EQ(s.Run({}), 1);
        // A second copy asked for the wizard says why it cannot run it.
        EXPECT_EQ(s.Run({"-P"}), 1);
        EXPECT_EQ(s.ui.Boxes().back().text, s.T(3818));
        EXPECT_EQ(s.companions.wizards, 0);
        s.ui.AnswerBox(mb::kIdYes);
        return StartUp::Close(main);
    };
    EXPECT_EQ(s.Run({"-N"}), 0);
    EXPECT_EQ(ls::platform::NamedLockHeld(s.dir.Path(), "TavrinTRACE"), 0);
}

TEST(StartUpRun, WizardSwitchesAndTheLogo) {
    StartUp s;
    s.companions.wizardResult = 1;
    EXPECT_EQ(s.Run({"-P"}), 0); // the wizard, then the end: no window
    EXPECT_EQ(s.companions.wizards, 1);
    EXPECT_TRUE(s.companions.logoMs.empty());
    s.loop = [&](WindowHandle main) { return StartUp::Close(main); };
    EXPECT_EQ(s.Run({"-I"}), 0); // the wizard, then the window
    EXPECT_EQ(s.companions.wizards, 2);
    EXPECT_TRUE(s.companions.logoMs.empty());
    EXPECT_EQ(s.Run({}), 0);
    EXPECT_EQ(s.companions.logoMs, (std::vector<unsigned>{5000}));
}

// SIGTERM (a service manager, kill) ends the program as File / Exit does,
// without questions: none is asked, the recording is stopped, its trace file
// ends with the end record and its reports are written and closed.
TEST(StartUpRun, AStopSignalEndsTheProgramWithoutAQuestion) {
    StartUp s;
    s.loop = [&](WindowHandle main) {
        PostMessage(main, msg::kCommand, CommandParam(cmd::kStartRecording), 0);
        PumpPending();
        EXPECT_TRUE(WaitForStart(*MainWindow::Of(main)));
        EXPECT_NE(MainWindow::Of(main)->Recording(), nullptr);
        ::kill(::getpid(), SIGTERM);
        Message m;
        while (GetMessage(m)) DispatchForLoop(m, main); // the signal's end comes in here
        return int(m.wParam);
    };
    EXPECT_EQ(s.Run({"-N"}), 0);
    EXPECT_TRUE(s.ui.Boxes().empty());
    const auto records = RecordsOf(s.dir.File("report1.cdm"));
    ASSERT_FALSE(records.empty());
    EXPECT_EQ(CommandOf(records.back()), ls::command::kEndMsg);
    std::string pro;
    EXPECT_TRUE(ls::platform::ReadWholeFile(s.dir.File("report1.pro"), pro));
    EXPECT_NE(pro.find("End of trace"), std::string::npos) << pro; // decoded to the end record
    // A signal after the end changes nothing: the program ends as it has
    // chosen to (the default action would kill it), and a program it
    // starts still gets the system's handlers.
    for (int late : {SIGTERM, SIGINT, SIGHUP}) ::raise(late);
    struct sigaction now = {};
    ::sigaction(SIGTERM, nullptr, &now);
    EXPECT_NE(now.sa_handler, SIG_DFL);
    EXPECT_NE(now.sa_handler, SIG_IGN);
}
