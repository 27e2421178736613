#include <gtest/gtest.h>

#include <functional>

#include "MainWindowFixture.h"
#include "NamedLock.h"
#include "StartUp.h"

using namespace ls::recorder;
using namespace ls::test;
using namespace ls::ui;

TEST(StartUpSwitches, LaterSwitchesOverrideEarlierOnes) {
    struct Case {
        std::vector<std::string> args;
        uint16_t type, isdn, app;
        bool isdnGiven, appGiven;
        bool wizard, exit, noLogo, quiet;
    } cases[] = {
        {{}, 3, 1, 1, false, false, false, false, false, false},
        {{"-A2"}, 3, 1, 2, false, true, false, false, false, false},
        {{"/a7"}, 3, 1, 1, false, true, false, false, false, false},   // not a level: kept, and the ini is not read
        {{"-L0", "-l3"}, 3, 3, 1, true, false, false, false, false, false},
        {{"-D2"}, 2, 1, 1, false, false, false, false, false, false},
        {{"-d5", "-D0"}, 0, 1, 1, false, false, false, false, false, false},
        {{"-D9"}, 0, 1, 1, false, false, false, false, false, false},
        {{"-D"}, 0, 1, 1, false, false, false, false, false, false},
        {{"-I"}, 3, 1, 1, false, false, true, false, false, false},
        {{"/p"}, 3, 1, 1, false, false, false, true, false, false},
        {{"-S"}, 3, 1, 1, false, false, false, false, true, true},
        {{"-n"}, 3, 1, 1, false, false, false, false, true, false},
        {{"x", "-", "/home/user/trace.cdm", "A1"}, 3, 1, 1, false, false, false, false, false, false},
    };
    for (const Case& c : cases) {
        RecorderSettings s;
        s.connectionType = 3;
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
        EXPECT_EQ(s.showLogo, c.noLogo ? 0 : 1) << name;   // saved as ShowLogo=0 later
    }
}

namespace {

// The message loop of the program under test: what the test does while the
// program runs.
std::function<int(WindowHandle)> gLoop;
int TestLoop(WindowHandle main) { return gLoop(main); }

// The program started from the command line on the headless back end, with
// its ini file, registry, data and locks in a temporary folder.
struct StartUp : MainWindowFixture {
    StartUp() {
        ls::platform::IniFile ini(dir.File("linescope.ini"));
        ini.WriteString("Capi", "TypeOfConnection", "2");
        ini.WriteString("Capi", "CapiDeviceName", "ISDN1");
        ini.WriteString("Paths", "DataPath", dir.Path().c_str());
        ini.WriteString("Options", "Language", "11");
        start.sources = &sources;
        start.companions = &companions;
        start.documents = &documents;
        start.freeSpace = &space;
        start.registry = &registry;
        start.priorities = &priorities;
        start.lockFolder = dir.Path();
        start.changeDirectory = false;
        SetMessageLoopRunner(&TestLoop);
    }
    ~StartUp() {
        SetMessageLoopRunner(nullptr);
        gLoop = nullptr;
    }
    int Run(std::vector<std::string> args) {
        StartUpEnvironment e = start;
        e.args = std::move(args);
        return RunRecorder(e);
    }
    // Ends the program as a user would, answering its question.
    static int Close(WindowHandle main) {
        SendMessage(main, msg::kClose);
        Message m;
        while (GetMessage(m)) DispatchForLoop(m, main);
        return int(m.wParam);
    }
    StartUpEnvironment start;
};

} // namespace

TEST(StartUpRun, SwitchSStartsAtOnceAndAsksNothingUntilTheFirstStop) {
    StartUp s;
    bool ran = false;
    gLoop = [&](WindowHandle main) {
        ran = true;
        MainWindow* w = MainWindow::Of(main);
        EXPECT_NE(w->Recording(), nullptr);   // started as soon as the window existed
        EXPECT_EQ(GetWindowText(main), "TavrinTRACE [TavrinTRACE-127.0.0.1]");
        PostMessage(main, msg::kCommand, CommandParam(22), 0);
        PumpPending();
        EXPECT_TRUE(s.ui.Boxes().empty());   // a quiet stop
        s.Ticks(21);
        EXPECT_EQ(w->Recording(), nullptr);
        // After the first stop the program asks again.
        PostMessage(main, msg::kCommand, CommandParam(21), 0);
        PumpPending();
        EXPECT_NE(w->Recording(), nullptr);
        s.ui.AnswerBox(mb::kIdYes);
        return StartUp::Close(main);
    };
    EXPECT_EQ(s.Run({"-S"}), 0);
    EXPECT_TRUE(ran);
    ASSERT_EQ(s.ui.Boxes().size(), 1u);
    EXPECT_NE(s.ui.Boxes()[0].text.find("A recording into"), std::string::npos);
    EXPECT_TRUE(s.companions.logoMs.empty());   // no logo with S
    EXPECT_EQ(ls::platform::IniFile(s.dir.File("linescope.ini")).GetInt("Options", "ShowLogo", 1), 0);
}

TEST(StartUpRun, OneCopyRunsForTheWholeLifeOfTheFirst) {
    StartUp s;
    gLoop = [&](WindowHandle main) {
        // The first title update has been made; the program's lock stays.
        EXPECT_EQ(GetWindowText(main), "TavrinTRACE");
        EXPECT_EQ(ls::platform::NamedLockHeld(s.dir.Path(), "TavrinTRACE"), 1);
        EXPECT_EQ(s.Run({}), 1);   // a second copy: this one comes to the front
        PumpPending();
        EXPECT_EQ(s.ui.BroughtToFront().back(), main);
        // So it stays while a recording changes the title.
        PostMessage(main, msg::kCommand, CommandParam(21), 0);
        PumpPending();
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
    EXPECT_EQ(s.Run({"-P"}), 0);   // the wizard, then the end: no window
    EXPECT_EQ(s.companions.wizards, 1);
    EXPECT_TRUE(s.companions.logoMs.empty());
    gLoop = [&](WindowHandle main) { return StartUp::Close(main); };
    EXPECT_EQ(s.Run({"-I"}), 0);   // the wizard, then the window
    EXPECT_EQ(s.companions.wizards, 2);
    EXPECT_TRUE(s.companions.logoMs.empty());
    EXPECT_EQ(s.Run({}), 0);
    EXPECT_EQ(s.companions.logoMs, (std::vector<unsigned>{5000}));
}
