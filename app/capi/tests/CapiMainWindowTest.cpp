#include <gtest/gtest.h>

#include "MainWindowFixture.h"
#include "ProgramSources.h"
#include "RecorderMessages.h"
#include "TestCapiLibrary.h"

using namespace ls::recorder;
using enum TraceSession::ConnectionType;
using namespace ls::test;
using namespace ls::ui;

// The main window with the program's sources against the test CAPI library:
// a line that drops restarts the recording into the next report set; the
// user's stop ends it.
TEST(CapiMainWindow, ADroppedLineRestartsTheRecordingUntilTheUserStops) {
    TestCapi lib;
    lib.SetControllers({2}); // one controller, as most machines have
    MainWindowFixture f;
    ProgramSources sources{ls::service::QipcCalls{}}; // no local link: not used here
    f.env.sources = &sources;
    f.settings.connectionType = kCapiOther;
    f.settings.controller = 1;
    std::snprintf(f.settings.capiInterface, sizeof f.settings.capiInterface, "%s", lib.Path());
    f.settings.devicePath[0] = 0;
    f.Open();

    f.Command(cmd::kStartRecording);
    ASSERT_NE(f.window->Recording(), nullptr);
    ASSERT_TRUE(PumpUntil([&] { return lib.SentData().size() == 3; })); // monitor up, requests sent

    lib.DropLine(1);
    ASSERT_TRUE(PumpUntil([&] { return lib.SentData().size() == 6; })); // the next recording is up
    ASSERT_NE(f.window->Recording(), nullptr);
    EXPECT_TRUE(f.ui.Boxes().empty());
    EXPECT_EQ(f.Status(), "Recording to report set 2");
    EXPECT_EQ(f.window->State().reports.trace, f.dir.File("report2.cdm"));
    // The first recording was ended (its trace mask 0 follows the end record) and kept.
    std::vector<uint16_t> first;
    for (const Bytes& r : RecordsOf(f.dir.File("report1.cdm"))) first.push_back(CommandOf(r));
    ASSERT_GE(first.size(), 2u);
    EXPECT_EQ(first[first.size() - 2], 0xFFFC);
    // The restart asks for the next controller (the start counter); there is
    // only one, which the CAPI access falls back to.
    std::vector<unsigned> controllers;
    for (const auto& m : lib.Puts())
        if (m.size() >= 12 && m[4] == 0x02 && m[5] == 0x80) controllers.push_back(m[8]);
    EXPECT_EQ(controllers, (std::vector<unsigned>{1, 1}));

    f.ui.AnswerBox(mb::kIdYes);
    f.Command(cmd::kStopRecording);
    ASSERT_TRUE(PumpUntil([&] { return f.window->Recording()->State() != 0; }));
    f.Ticks(1);
    EXPECT_EQ(f.window->Recording(), nullptr); // the user's stop does not restart
    EXPECT_TRUE(f.Start());
    EXPECT_EQ(lib.Registered(), 0u);
    const auto second = RecordsOf(f.dir.File("report2.cdm"));
    ASSERT_FALSE(second.empty());
    EXPECT_EQ(CommandOf(second.front()), 0xFFFD);
    EXPECT_EQ(CommandOf(second.back()), 0xFFFC);
}
