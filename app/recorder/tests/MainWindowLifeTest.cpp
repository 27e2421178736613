// The recording's life as the main window leads it: each command in each
// phase, read from the window's state, and a question answered once the
// recording has moved on while it was open.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "MainWindowFixture.h"
#include "PumpUntil.h"
#include "RecorderMessages.h"
#include "TraceText.h"

using namespace ls::recorder;
using enum TraceSession::ConnectionType;
using namespace ls::test;
using namespace ls::ui;

namespace {

// The questions a command may ask, as the English window words them.
enum class Box { kStop, kClose, kWaitOrDrop };

std::string TextOf(Box box, const std::string& trace) {
    switch (box) {
    case Box::kStop: return "Stop the recording into " + trace + "?";
    case Box::kClose: return "A recording into " + trace + " is running. Stop it and end the program?";
    case Box::kWaitOrDrop:
        return "The recording is still storing at least 1234 records in the trace file\n" + trace +
               "\nWait until they are stored? No drops them; the report counts them.";
    }
    return {};
}

// A link recording brought to the phase as a user brings it there: the
// start that waits waits at `login`, and the one being closed is a
// write-through recording whose close stores 1234 records.
FakeLink* Reach(MainWindowFixture& f, RecordingPhase phase, Gate& login) {
    if (phase == RecordingPhase::kClosing) {
        f.settings.writeThrough = 1;
        f.sources.nextLink.slowDisconnect = true;
        f.sources.nextLink.queued = 1234;
    }
    if (phase == RecordingPhase::kOpening) f.sources.nextLink.loginGate = &login;
    f.Open();
    if (phase == RecordingPhase::kClosed) return nullptr;
    if (phase == RecordingPhase::kOpening) {
        PostMessage(f.W(), msg::kCommand, CommandParam(cmd::kStartRecording), 0);
        PumpPending();
        return login.WaitForCaller() ? f.sources.link : nullptr;
    }
    f.Command(cmd::kStartRecording);
    FakeLink* link = f.sources.link;
    if (!link || phase == RecordingPhase::kRecording) return link;
    if (phase == RecordingPhase::kStopAsked) {
        f.ui.AnswerBox(mb::kIdYes);
        f.Command(cmd::kStopRecording);
        return link;
    }
    return f.StopToTheClose(*link) ? link : nullptr;
}

} // namespace

// Start, Stop and the window's close in each phase of a recording: where
// each leads, which question it asks (the stop's answered Yes, the close's
// No, the wait-or-drop question Yes: wait), and whether the window goes.
TEST(MainWindowLife, EachCommandInEachPhaseLeadsWhereTheRecordersRulesSay) {
    using P = RecordingPhase;
    enum class Command { kStart, kStop, kClose };
    const struct Case {
        const char* name;
        P phase;
        Command command;
        P after;
        std::vector<Box> boxes;
        bool windowGoes;
    } cases[] = {
        {"a start", P::kClosed, Command::kStart, P::kRecording, {}, false},
        {"a stop of none", P::kClosed, Command::kStop, P::kClosed, {}, false},
        {"the close of none", P::kClosed, Command::kClose, P::kClosed, {}, true},
        {"a start while the first waits", P::kOpening, Command::kStart, P::kOpening, {}, false},
        {"a stop while the start waits", P::kOpening, Command::kStop, P::kOpening, {}, false},
        {"the close while the start waits", P::kOpening, Command::kClose, P::kClosed, {}, true},
        {"a start while recording", P::kRecording, Command::kStart, P::kRecording, {}, false},
        {"a stop while recording", P::kRecording, Command::kStop, P::kStopAsked, {Box::kStop}, false},
        {"the close while recording, kept", P::kRecording, Command::kClose, P::kRecording, {Box::kClose}, false},
        {"a start during the stop's wait", P::kStopAsked, Command::kStart, P::kStopAsked, {}, false},
        {"a second stop", P::kStopAsked, Command::kStop, P::kStopAsked, {}, false},
        {"the close during the stop's wait, kept", P::kStopAsked, Command::kClose, P::kStopAsked, {Box::kClose}, false},
        {"a start while it closes", P::kClosing, Command::kStart, P::kClosing, {}, false},
        {"a stop while it closes", P::kClosing, Command::kStop, P::kClosing, {Box::kWaitOrDrop}, false},
        {"the close while it closes", P::kClosing, Command::kClose, P::kClosing, {Box::kWaitOrDrop}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Gate login; // outlives the window, whose close opens it
        MainWindowFixture f;
        FakeLink* link = Reach(f, c.phase, login);
        ASSERT_EQ(link != nullptr, c.phase != P::kClosed);
        ASSERT_EQ(f.window->Life().Phase(), c.phase);
        // Nothing keeps the window's end waiting for the link (which goes with the recording).
        const struct Release {
            MainWindowFixture& f;
            ~Release() {
                if (f.window && f.window->Recording()) f.sources.link->ReleaseDisconnect();
            }
        } release{f};
        const size_t before = f.ui.Boxes().size();
        const WindowHandle w = f.W();
        switch (c.command) {
        case Command::kStart: PostMessage(w, msg::kCommand, CommandParam(cmd::kStartRecording), 0); break;
        case Command::kStop:
            f.ui.AnswerBox(mb::kIdYes);
            PostMessage(w, msg::kCommand, CommandParam(cmd::kStopRecording), 0);
            break;
        case Command::kClose:
            f.ui.AnswerBox(c.phase == P::kClosing ? mb::kIdYes : mb::kIdNo);
            PostMessage(w, msg::kClose, 0, 0);
            break;
        }
        PumpPending();
        if (c.after != P::kOpening) WaitForStart(*f.window);
        EXPECT_EQ(f.window->Life().Phase(), c.after);
        EXPECT_FALSE(f.window->Life().Quiet());
        std::vector<std::string> asked, expected;
        for (size_t i = before; i < f.ui.Boxes().size(); ++i) asked.push_back(f.ui.Boxes()[i].text);
        for (const Box b : c.boxes) expected.push_back(TextOf(b, f.dir.File("report1.cdm")));
        EXPECT_EQ(asked, expected);
        EXPECT_EQ(!IsWindow(w), c.windowGoes);
        EXPECT_EQ(f.window->Recording() != nullptr, c.after != P::kClosed);
    }
}

// The stop's question answered Yes once the recording has moved on while it
// was open: the refused login discarded it, or a full disk stopped it
// without question. The answer then stops nothing more (a second stop would
// send the trace mask 0 and the disconnect again).
TEST(MainWindowLife, AStopAnsweredOnceTheRecordingMovedOnStopsNothingMore) {
    const struct Case {
        const char* name;
        uint16_t connection;
        uint32_t message; // posted while the question is open
        LParam lParam;
        RecordingPhase after;
        const char* secondBox; // the start of the box the message shows
    } cases[] = {
        {"the login refused", kRemoteService, wm::kLoginRefused, 2, RecordingPhase::kClosed,
         "The trace service refused the login: invalid password."},
        {"a full disk", kCapiOther, wm::kDiskFull, 0, RecordingPhase::kStopAsked, "The disk of the data folder "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MainWindowFixture f;
        f.settings.connectionType = c.connection;
        f.Open();
        f.Command(cmd::kStartRecording);
        ASSERT_NE(f.window->Recording(), nullptr);
        const WindowHandle w = f.W();
        f.ui.AnswerBoxAfter([&] { PostMessage(w, c.message, 0, c.lParam); }, mb::kIdYes);
        f.Command(cmd::kStopRecording);
        EXPECT_EQ(f.window->Life().Phase(), c.after);
        ASSERT_EQ(f.ui.Boxes().size(), 2u);
        EXPECT_EQ(f.ui.Boxes()[0].text, "Stop the recording into " + f.dir.File("report1.cdm") + "?");
        EXPECT_EQ(f.ui.Boxes()[1].text.rfind(c.secondBox, 0), 0u) << f.ui.Boxes()[1].text;
        if (c.connection == kCapiOther) {
            EXPECT_EQ(f.sources.capi->disconnects, 1);
            // The begin record and one trace mask 0, the stop's.
            std::vector<uint16_t> commands;
            for (const Bytes& r : RecordsOf(f.dir.File("report1.cdm"))) commands.push_back(CommandOf(r));
            EXPECT_EQ(commands, (std::vector<uint16_t>{ls::command::kInfoBegin, 0x0001}));
            f.Ticks(21);
        }
        EXPECT_EQ(f.window->Recording(), nullptr);
        EXPECT_TRUE(f.Start());
        EXPECT_TRUE(IsWindow(w));
    }
}

// The close's question answered Yes once the stopped recording has closed
// (a CAPI recording, whose end came), or has begun to close (a link
// recording, whose stop's wait ran out), while it was open: the program ends
// once the close has, the trace file whole to its end record.
TEST(MainWindowLife, ACloseAnsweredOnceTheRecordingClosedEndsTheProgram) {
    for (const uint16_t connection : {uint16_t(kCapiOther), uint16_t(kRemoteService)}) {
        SCOPED_TRACE(connection);
        MainWindowFixture f;
        f.settings.connectionType = connection;
        f.Open();
        f.Command(cmd::kStartRecording);
        ASSERT_NE(f.window->Recording(), nullptr);
        f.ui.AnswerBox(mb::kIdYes);
        f.Command(cmd::kStopRecording);
        ASSERT_EQ(f.window->Life().Phase(), RecordingPhase::kStopAsked);
        const WindowHandle w = f.W();
        f.ui.AnswerBoxAfter(
            [&] {
                // The CAPI source reports the connection's end; the stop's wait runs out.
                if (connection == kCapiOther)
                    PostMessage(w, wm::kSourceEvent, 0, LParam(new SourceEvent{SourceEvent::kDisconnected, nullptr}));
                for (int tick = 0; tick < 21; ++tick) {
                    f.clock.Advance(100);
                    PumpPending();
                }
            },
            mb::kIdYes);
        PostMessage(w, msg::kClose, 0, 0);
        PumpPending();
        ASSERT_TRUE(PumpUntil([&] { return !IsWindow(w); }));
        ASSERT_EQ(f.ui.Boxes().size(), 2u);
        EXPECT_EQ(f.ui.Boxes()[1].text,
                  "A recording into " + f.dir.File("report1.cdm") + " is running. Stop it and end the program?");
        EXPECT_EQ(f.window->Life().Phase(), RecordingPhase::kClosed);
        const std::vector<Bytes> records = RecordsOf(f.dir.File("report1.cdm"));
        ASSERT_FALSE(records.empty());
        EXPECT_EQ(CommandOf(records.back()), ls::command::kEndMsg);
        Message m;
        ASSERT_TRUE(PeekMessage(m));
        EXPECT_EQ(m.message, msg::kQuit);
    }
}
