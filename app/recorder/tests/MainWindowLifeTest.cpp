// The recording's life as the main window leads it: each command in each
// phase, read from the window's state, and a question whose recording has
// moved on while it was open.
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
// Where the questions are skipped until the stop (by the link's loss, the
// switch S or a full disk) none is asked; a stop or a close that goes
// through, and a stop under way, ask them again.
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
        bool skipped = false;      // the questions are skipped until the stop
        bool skippedAfter = false; // ... and are still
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
        // The questions skipped until the stop.
        {"a stop while the start waits, skipped", P::kOpening, Command::kStop, P::kOpening, {}, false, true, true},
        {"the close while the start waits, skipped", P::kOpening, Command::kClose, P::kClosed, {}, true, true, false},
        {"a start while recording, skipped", P::kRecording, Command::kStart, P::kRecording, {}, false, true, true},
        {"a stop while recording, skipped", P::kRecording, Command::kStop, P::kStopAsked, {}, false, true, false},
        {"a second stop, skipped", P::kStopAsked, Command::kStop, P::kStopAsked, {}, false, true, false},
        {"the close during the stop's wait, skipped",
         P::kStopAsked,
         Command::kClose,
         P::kClosed,
         {},
         true,
         true,
         false},
        {"a stop while it closes, skipped", P::kClosing, Command::kStop, P::kClosing, {}, false, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Gate login; // outlives the window, whose close opens it
        MainWindowFixture f;
        FakeLink* link = Reach(f, c.phase, login);
        ASSERT_EQ(link != nullptr, c.phase != P::kClosed);
        ASSERT_EQ(f.window->Life().Phase(), c.phase);
        // As the link's dispatch thread takes the link's loss.
        if (c.skipped) f.window->State().life.Take(LifeEvent::kLinkLost);
        ASSERT_EQ(f.window->Life().Quiet(), c.skipped);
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
        if (c.windowGoes) PumpUntil([&] { return !IsWindow(w); }); // once the recording is closed
        EXPECT_EQ(f.window->Life().Phase(), c.after);
        EXPECT_EQ(f.window->Life().Quiet(), c.skippedAfter);
        std::vector<std::string> asked, expected;
        for (size_t i = before; i < f.ui.Boxes().size(); ++i) asked.push_back(f.ui.Boxes()[i].text);
        for (const Box b : c.boxes) expected.push_back(TextOf(b, f.dir.File("report1.cdm")));
        EXPECT_EQ(asked, expected);
        EXPECT_EQ(!IsWindow(w), c.windowGoes);
        EXPECT_EQ(f.window->Recording() != nullptr, c.after != P::kClosed);
    }
}

// The stop's question when the recording moves on while it is open: the
// refused login discards it, or a full disk stops it without question. The
// question goes once the box of that road has been answered, and the stop
// stops nothing more (a second stop would send the trace mask 0 and the
// disconnect again).
TEST(MainWindowLife, AStopWhoseRecordingMovedOnUnderItsQuestionStopsNothingMore) {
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

// A question about a recording whose recording moves on while it is open
// goes, as an end closes a box, and its answer (Yes here) counts for
// nothing: the close's question when the link is lost and the stop's wait
// runs out (the recording has begun to close), when the CAPI connection
// ends and a restart takes the next set, or when the stopped recording
// begins to close; the stop's question when the link is lost (the loss
// stops it); the wait-or-drop question when the close ends. The program
// runs on. A question whose recording has not moved on is answered.
TEST(MainWindowLife, AQuestionWhoseRecordingMovedOnGoesUnanswered) {
    enum class Ask { kStop, kClose, kWaitOrDrop };
    enum class Then { kLinkLost, kCapiEnds, kStopsWaitEnds, kCloseEnds, kClockTick };
    const struct Case {
        const char* name;
        uint16_t connection;
        bool stopFirst; // the user's stop went through before the question
        Ask ask;
        Then then;
        bool goes;
    } cases[] = {
        {"the close's question, the link lost", kRemoteService, false, Ask::kClose, Then::kLinkLost, true},
        {"the close's question, a restart", kCapiOther, false, Ask::kClose, Then::kCapiEnds, true},
        {"the close's question in the stop's wait, its end", kRemoteService, true, Ask::kClose, Then::kStopsWaitEnds,
         true},
        {"the close's question in the stop's wait, the CAPI close", kCapiOther, true, Ask::kClose, Then::kStopsWaitEnds,
         true},
        {"the stop's question, the link lost", kRemoteService, false, Ask::kStop, Then::kLinkLost, true},
        {"the wait-or-drop question, the close's end", kRemoteService, true, Ask::kWaitOrDrop, Then::kCloseEnds, true},
        {"the close's question, a tick of the clock", kRemoteService, false, Ask::kClose, Then::kClockTick, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MainWindowFixture f;
        f.settings.connectionType = c.connection;
        FakeLink* link = nullptr;
        if (c.ask == Ask::kWaitOrDrop) {
            link = f.StartWithFullQueue(1234);
            ASSERT_TRUE(link && f.StopToTheClose(*link));
        } else {
            f.Open();
            f.Command(cmd::kStartRecording);
            link = f.sources.link;
        }
        ASSERT_NE(f.window->Recording(), nullptr);
        if (c.stopFirst && c.ask != Ask::kWaitOrDrop) {
            f.ui.AnswerBox(mb::kIdYes);
            f.Command(cmd::kStopRecording);
            ASSERT_EQ(f.window->Life().Phase(), RecordingPhase::kStopAsked);
        }
        const WindowHandle w = f.W();
        const std::string trace = f.dir.File("report1.cdm");
        const size_t before = f.ui.Boxes().size();
        bool ended = false;
        f.ui.AnswerBoxAfter(
            [&] {
                switch (c.then) {
                case Then::kLinkLost: {
                    link->connected = false;
                    // The close from the service (source 1, code 3), as the client hands it on.
                    const uint8_t close[16] = {16, 0, 12, 0, 1, 0, 3, 0, 0, 0, 0, 0, 3, 0, 0, 0};
                    link->callback(close, sizeof close, link->value);
                    PumpPending();
                    if (c.ask == Ask::kClose) f.Ticks(21); // the stop's wait, at whose end the close begins
                    break;
                }
                case Then::kCapiEnds:
                    PostMessage(w, wm::kSourceEvent, 0, LParam(new SourceEvent{SourceEvent::kDisconnected, nullptr}));
                    PumpPending();
                    break;
                case Then::kStopsWaitEnds:
                    if (c.connection == kCapiOther)
                        PostMessage(w, wm::kSourceEvent, 0,
                                    LParam(new SourceEvent{SourceEvent::kDisconnected, nullptr}));
                    f.Ticks(21);
                    break;
                case Then::kCloseEnds:
                    link->ReleaseDisconnect();
                    PumpUntil([&] { return f.window->Recording() == nullptr; });
                    break;
                case Then::kClockTick:
                    f.clock.Advance(1000);
                    PumpPending();
                    break;
                }
                ended = ModalRunEnding(); // the question's box, which runs this step
            },
            mb::kIdYes);
        PostMessage(w, c.ask == Ask::kClose ? msg::kClose : msg::kCommand,
                    c.ask == Ask::kClose ? 0 : CommandParam(cmd::kStopRecording), 0);
        PumpPending();
        const std::vector<std::string> all = f.BoxTexts();
        const std::vector<std::string> asked(all.begin() + long(before), all.end());
        ASSERT_EQ(asked.size(), 1u);
        EXPECT_EQ(asked[0].rfind(c.ask == Ask::kStop    ? "Stop the recording into " + trace + "?"
                                 : c.ask == Ask::kClose ? "A recording into " + trace + " is running."
                                                        : "The recording is still storing at least 1234 records",
                                 0),
                  0u)
            << asked[0];
        EXPECT_EQ(ended, c.goes);
        if (!c.goes) {
            // Answered Yes, the close's question ends the program once the recording is closed.
            EXPECT_TRUE(PumpUntil([&] { return !IsWindow(w); }));
            continue;
        }
        EXPECT_TRUE(IsWindow(w));
        // The stop that the loss made went through; the Yes stops nothing more.
        if (c.ask == Ask::kStop) {
            EXPECT_EQ(f.window->Life().Phase(), RecordingPhase::kStopAsked);
        }
        if (c.then == Then::kCapiEnds) {
            EXPECT_EQ(f.window->Life().Phase(), RecordingPhase::kRecording);
            EXPECT_EQ(f.window->State().reports.trace, f.dir.File("report2.cdm"));
            continue;
        }
        f.Ticks(21);
        ASSERT_TRUE(PumpUntil([&] { return f.window->Recording() == nullptr; }));
        EXPECT_TRUE(f.Start());
        EXPECT_EQ(f.Status(), c.then == Then::kLinkLost ? "Connection lost" : "Report set 1 closed");
        const std::vector<Bytes> records = RecordsOf(trace);
        ASSERT_FALSE(records.empty());
        EXPECT_EQ(CommandOf(records.back()), ls::command::kEndMsg); // the trace file whole to its end record
        std::string pro;
        ls::platform::ReadWholeFile(f.dir.File("report1.pro"), pro);
        EXPECT_EQ(pro.find("not stored"), std::string::npos) << "the wait-or-drop question dropped";
    }
}

// The toolbar's Start and Stop ask the recording's table as the menu's
// entries do: in each phase both show the same (Stop while the recording
// closes with records left: its second Stop asks whether to wait for them).
TEST(MainWindowLife, TheToolbarsStartAndStopShowWhatTheMenusDoInEachPhase) {
    using P = RecordingPhase;
    const struct Case {
        const char* name;
        P phase;
        bool start, stop;
    } cases[] = {
        {"none", P::kClosed, true, false},
        {"the start waits", P::kOpening, false, false},
        {"recording", P::kRecording, false, true},
        {"the stop's wait", P::kStopAsked, false, false},
        {"closing with records left", P::kClosing, false, true},
        {"the wait-or-drop question up", P::kAsking, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Gate login; // outlives the window, whose close opens it
        MainWindowFixture f;
        FakeLink* link = Reach(f, c.phase == P::kAsking ? P::kClosing : c.phase, login);
        ASSERT_EQ(link != nullptr, c.phase != P::kClosed);
        const struct Release {
            MainWindowFixture& f;
            ~Release() {
                if (f.window && f.window->Recording()) f.sources.link->ReleaseDisconnect();
            }
        } release{f};
        std::vector<bool> toolbar, menu;
        const auto look = [&] {
            EXPECT_EQ(f.window->Life().Phase(), c.phase);
            toolbar = {f.Start(), f.StopButton()};
            menu = {f.Entry(1, cmd::kStartRecording).Enabled(), f.Entry(1, cmd::kStopRecording).Enabled()};
        };
        if (c.phase == P::kAsking) {
            f.ui.AnswerBoxAfter(look, mb::kIdYes);
            PostMessage(f.W(), msg::kCommand, CommandParam(cmd::kStopRecording), 0);
            PumpPending();
        } else {
            look();
        }
        EXPECT_EQ(menu, (std::vector<bool>{c.start, c.stop}));
        EXPECT_EQ(toolbar, menu);
    }
}

// Status part 0 and its tool tip in each phase and after the recording has
// ended: a switch of the language says them in the new one at once.
TEST(MainWindowLife, TheStatusBarSaysItsTextInTheLanguageJustChosen) {
    using P = RecordingPhase;
    enum class After { kNothing, kTheStop, kTheLinksLoss };
    const struct Case {
        const char* name;
        P phase;
        After after;
        const char* english;
        const char* englishTip;
        const char* german;
        const char* germanTip;
    } cases[] = {
        {"the start waits", P::kOpening, After::kNothing, "Connecting...", "TavrinTRACE", "Wird verbunden...",
         "TavrinTRACE"},
        {"recording", P::kRecording, After::kNothing, "Recording to report set 1", "TavrinTRACE",
         "Aufzeichnung in Satz 1", "TavrinTRACE"},
        {"the stop's wait", P::kStopAsked, After::kNothing, "Closing report set 1", "TavrinTRACE",
         "Satz 1 wird geschlossen", "TavrinTRACE"},
        {"closing with records left", P::kClosing, After::kNothing, "Storing: at least 1234", "Storing: at least 1234",
         "Speichern: mind. 1234", "Speichern: mind. 1234"},
        {"stopped", P::kStopAsked, After::kTheStop, "Report set 1 closed", "TavrinTRACE", "Satz 1 geschlossen",
         "TavrinTRACE"},
        {"ended by the link's loss", P::kRecording, After::kTheLinksLoss, "Connection lost",
         "The connection to the trace service was lost; report set 1 closed.", "Verbindung verloren",
         "Die Verbindung zum Tracedienst ist abgebrochen; Satz 1 geschlossen."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Gate login;
        MainWindowFixture f;
        FakeLink* link = Reach(f, c.phase, login);
        ASSERT_NE(link, nullptr);
        const struct Release {
            MainWindowFixture& f;
            ~Release() {
                if (f.window && f.window->Recording()) f.sources.link->ReleaseDisconnect();
            }
        } release{f};
        if (c.after == After::kTheLinksLoss) {
            link->connected = false;
            const uint8_t close[16] = {16, 0, 12, 0, 1, 0, 3, 0, 0, 0, 0, 0, 3, 0, 0, 0};
            link->callback(close, sizeof close, link->value);
            PumpPending();
        }
        if (c.after != After::kNothing) {
            f.Ticks(21);
            ASSERT_EQ(f.window->Recording(), nullptr);
        }
        const auto tip = [&] {
            for (const ToolInfo& t : ToolTipTools(f.window->ToolTips()))
                if (t.id == 0) return t.text;
            return std::string("(none)");
        };
        // Chosen from the menu (without the fixture's wait for a start that waits).
        const auto choose = [&](uint16_t language) {
            PostMessage(f.W(), msg::kCommand, CommandParam(language), 0);
            PumpPending();
        };
        EXPECT_EQ(f.Status(), c.english);
        EXPECT_EQ(tip(), c.englishTip);
        choose(cmd::kGerman);
        EXPECT_EQ(f.Status(), c.german);
        EXPECT_EQ(tip(), c.germanTip);
        choose(cmd::kEnglish);
        EXPECT_EQ(f.Status(), c.english);
        EXPECT_EQ(tip(), c.englishTip);
    }
}
