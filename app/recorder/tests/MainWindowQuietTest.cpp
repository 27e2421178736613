// The main window started with the switch S: its Exit asks nothing the
// first time, and then offers the wait-or-drop question.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "MainWindowFixture.h"
#include "PumpUntil.h"
#include "RecorderMessages.h"

using namespace ls::recorder;
using enum TraceSession::ConnectionType;
using namespace ls::test;
using namespace ls::ui;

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
