// A question about the recording that goes unanswered because the recording
// moved on while it was up: afterwards the main window takes every key and
// command as before it was asked, and a box below the question stays.
#include <gtest/gtest.h>

#include <string>

#include "MainWindowFixture.h"
#include "RecorderMessages.h"

using namespace ls::recorder;
using namespace ls::test;
using namespace ls::ui;

namespace {

constexpr uint16_t kF5 = key::kF1 + 4;
constexpr uint16_t kF6 = key::kF1 + 5;

// The questions that can go: the stop's (3953), the close's (3954), and
// whether to wait for the records of the closing recording or drop them.
enum class Question { kStop, kClose, kWaitOrDrop };
// How it goes: the trace service ends (its close comes), the link is cut
// (the client's own close), or the close: the window's while the stop's
// question is up, the stopped recording's beginning under the close's
// question, its end under the wait-or-drop question. A close's question
// asked while the recording runs goes once the stop the loss made has
// closed the recording, at the end of the stop's wait.
enum class Goes { kPeerGone, kLinkCut, kClose };
// What the person pressed while it was up: nothing, its key again (a second
// question of the same kind above it), the key of the other question (which
// still holds and is answered No), Ctrl+K (a file dialog, cancelled).
enum class Pressed { kNothing, kSameKey, kOtherQuestion, kCtrlK };
// What the person does once the recording has gone.
enum class After { kF5, kCtrlK, kMenuByKey, kCtrlQ };

const char* NameOf(Question q) {
    return q == Question::kStop ? "3953" : q == Question::kClose ? "3954" : "wait-or-drop";
}
const char* NameOf(Goes g) {
    return g == Goes::kPeerGone ? "the peer gone" : g == Goes::kLinkCut ? "the link cut" : "the close";
}
const char* NameOf(Pressed p) {
    return p == Pressed::kNothing   ? "nothing"
           : p == Pressed::kSameKey ? "its key"
           : p == Pressed::kCtrlK   ? "Ctrl+K"
                                    : "the other's key";
}
const char* NameOf(After a) {
    return a == After::kF5 ? "F5" : a == After::kCtrlK ? "Ctrl+K" : a == After::kMenuByKey ? "File menu" : "Ctrl+Q";
}

bool Press(WindowHandle w, uint16_t key, uint8_t modifiers = 0) { return TranslateAccelerator(w, key, modifiers); }

// The key that asks the question, and the one that asks the other (none for
// the wait-or-drop question: the close would end the program there).
void AskKey(WindowHandle w, Question q) {
    if (q == Question::kClose) Press(w, 'Q', accel::kControl);
    else Press(w, kF6);
}
void OtherKey(WindowHandle w, Question q) {
    if (q == Question::kStop) Press(w, 'Q', accel::kControl);
    else Press(w, kF6);
}

// The link goes down as the client tells it: the service's close (source 1)
// when the peer ends, the client's own (source 0) when the channel is cut.
void LoseLink(FakeLink& link, bool peerGone) {
    link.connected = false;
    const uint8_t source = peerGone ? 1 : 0;
    const uint8_t close[16] = {16, 0, 12, 0, source, 0, 3, 0, 0, 0, 0, 0, 3, 0, 0, 0};
    link.callback(close, sizeof close, link.value);
}

// The closing recording's link has written what it held: the close ends.
void EndTheClose(MainWindowFixture& f, FakeLink& link) {
    link.ReleaseDisconnect();
    PumpUntil([&] { return f.window->Recording() == nullptr; });
}

// The recording brought to where the question is asked, with the window's
// keys; its link (null when there is none).
FakeLink* Prepare(MainWindowFixture& f, Question q, Goes g) {
    FakeLink* link = nullptr;
    if (q == Question::kWaitOrDrop) {
        link = f.StartWithFullQueue(1234);
        if (!link || !f.StopToTheClose(*link)) return nullptr;
        // The next recording closes at once.
        f.sources.nextLink.slowDisconnect = false;
        f.sources.nextLink.queued = 0;
    } else {
        f.Open();
        f.Command(cmd::kStartRecording);
        link = f.sources.link;
        // The close's question in the stop's wait, which the close ends.
        if (q == Question::kClose && g == Goes::kClose) {
            f.ui.AnswerBox(mb::kIdYes);
            f.Command(cmd::kStopRecording);
        }
    }
    SetWindowAccelerators(f.W(), f.env.resources->Accelerators(ids::kAccelerators));
    return link;
}

// What makes the question go, while its box (or the one above it) is up.
void Go(MainWindowFixture& f, FakeLink& link, Question q, Goes g) {
    if (g == Goes::kClose) {
        if (q == Question::kStop) {
            // The window's close comes again from the top level, asks the
            // close's question, and is kept (No).
            f.ui.AnswerBox(mb::kIdNo);
            PostMessage(f.W(), msg::kClose);
            PumpPending();
        } else if (q == Question::kClose) {
            f.Ticks(21);
        } else {
            EndTheClose(f, link);
        }
        return;
    }
    LoseLink(link, g == Goes::kPeerGone);
    PumpPending();
    if (q == Question::kClose) f.Ticks(21);
    if (q == Question::kWaitOrDrop) EndTheClose(f, link);
}

// The recording the question was about goes, as the person has it go: a
// recording that still runs is stopped (its question answered Yes), and the
// stop's wait and the close run to their end.
bool LetTheRecordingGo(MainWindowFixture& f) {
    if (f.window->Life().Phase() == RecordingPhase::kRecording) {
        f.ui.AnswerBox(mb::kIdYes);
        Press(f.W(), kF6);
        PumpPending();
    }
    f.Ticks(21);
    return PumpUntil([&] { return f.window->Recording() == nullptr; });
}

// The person's next step acts: F5 starts a recording, Ctrl+K and the File
// menu's Convert (the menu opened as its key opens it) show the file
// dialog, Ctrl+Q ends the program.
bool Acts(MainWindowFixture& f, After a) {
    const WindowHandle w = f.W();
    const size_t dialogs = f.ui.FileDialogs().size();
    switch (a) {
    case After::kF5:
        if (!Press(w, kF5)) return false;
        PumpPending();
        WaitForStart(*f.window);
        return f.window->Life().Phase() == RecordingPhase::kRecording;
    case After::kCtrlK:
        f.ui.AnswerFileDialog({});
        if (!Press(w, 'K', accel::kControl)) return false;
        PumpPending();
        return f.ui.FileDialogs().size() == dialogs + 1;
    case After::kMenuByKey:
        f.ui.AnswerFileDialog({});
        if (OpenMenuPopup(w, 0) == kNoMenu || !ChooseMenuEntry(w, cmd::kConvertTraceFile)) return false;
        PumpPending();
        return f.ui.FileDialogs().size() == dialogs + 1;
    case After::kCtrlQ:
        if (!Press(w, 'Q', accel::kControl)) return false;
        PumpPending();
        return !IsWindow(w);
    }
    return false;
}

} // namespace

// Each question that can go, each way it goes, whatever was pressed while
// it was up: it goes unanswered (the other question, which still holds, is
// answered), and once the recording has gone the window acts on F5, Ctrl+K,
// the File menu and Ctrl+Q as ever.
TEST(MainWindowQuestionGone, TheWindowActsOnEveryKeyAfterAQuestionWent) {
    for (const Question q : {Question::kStop, Question::kClose, Question::kWaitOrDrop})
        for (const Goes g : {Goes::kPeerGone, Goes::kLinkCut, Goes::kClose})
            for (const Pressed p : {Pressed::kNothing, Pressed::kSameKey, Pressed::kOtherQuestion, Pressed::kCtrlK})
                for (const After a : {After::kF5, After::kCtrlK, After::kMenuByKey, After::kCtrlQ}) {
                    if (q == Question::kWaitOrDrop && p == Pressed::kOtherQuestion) continue;
                    SCOPED_TRACE(std::string(NameOf(q)) + ", " + NameOf(g) + ", " + NameOf(p) + " pressed, then " +
                                 NameOf(a));
                    MainWindowFixture f;
                    FakeLink* link = Prepare(f, q, g);
                    ASSERT_NE(link, nullptr);
                    const WindowHandle w = f.W();
                    bool went = false;
                    const auto go = [&] {
                        Go(f, *link, q, g);
                        went = ModalRunEnding(); // the box that runs this step was ended
                    };
                    // The other question asks only while the recording runs;
                    // the stop's question still holds once the loss has stopped
                    // the recording, and is answered.
                    const bool other =
                        p == Pressed::kOtherQuestion && f.window->Life().Phase() == RecordingPhase::kRecording;
                    const bool holds = other && q == Question::kStop && g != Goes::kClose;
                    switch (p) {
                    case Pressed::kNothing: f.ui.AnswerBoxAfter(go, mb::kIdYes); break;
                    case Pressed::kSameKey:
                    case Pressed::kOtherQuestion:
                        if (p == Pressed::kOtherQuestion && !other) {
                            f.ui.AnswerBoxAfter(
                                [&] {
                                    OtherKey(w, q); // asks nothing in the stop's wait
                                    PumpPending();
                                    go();
                                },
                                mb::kIdYes);
                            break;
                        }
                        f.ui.AnswerBoxAfter([&] { p == Pressed::kSameKey ? AskKey(w, q) : OtherKey(w, q); },
                                            mb::kIdYes);
                        f.ui.AnswerBoxAfter(go, holds ? mb::kIdNo : mb::kIdYes);
                        break;
                    case Pressed::kCtrlK:
                        f.ui.AnswerBoxAfter(
                            [&] {
                                f.ui.AnswerFileDialog({});
                                Press(w, 'K', accel::kControl);
                                PumpPending();
                                go();
                            },
                            mb::kIdYes);
                        break;
                    }
                    const size_t boxes = f.ui.Boxes().size();
                    AskKey(w, q);
                    PumpPending();
                    ASSERT_GT(f.ui.Boxes().size(), boxes);
                    EXPECT_EQ(went, !holds);
                    ASSERT_TRUE(IsWindow(w));
                    ASSERT_TRUE(LetTheRecordingGo(f));
                    EXPECT_TRUE(Acts(f, a));
                }
}

// A question that goes takes no other box with it: the close's question,
// the stop's asked above it, the peer gone. The stop's goes (the loss
// stopped the recording); the close's still holds, stays up, and its Yes
// ends the program once the recording is closed.
TEST(MainWindowQuestionGone, AQuestionThatGoesLeavesTheBoxBelowIt) {
    MainWindowFixture f;
    FakeLink* link = Prepare(f, Question::kClose, Goes::kPeerGone);
    ASSERT_NE(link, nullptr);
    const WindowHandle w = f.W();
    bool stopWent = false, closeWent = true;
    f.ui.AnswerBoxAfter(
        [&] {
            Press(w, kF6);
            PumpPending();
            closeWent = ModalRunEnding();
        },
        mb::kIdYes);
    f.ui.AnswerBoxAfter(
        [&] {
            LoseLink(*link, true);
            PumpPending();
            stopWent = ModalRunEnding();
        },
        mb::kIdYes);
    Press(w, 'Q', accel::kControl);
    PumpPending();
    ASSERT_EQ(f.BoxTexts().size(), 2u);
    EXPECT_EQ(f.BoxTexts()[0].rfind("A recording into ", 0), 0u);
    EXPECT_EQ(f.BoxTexts()[1].rfind("Stop the recording into ", 0), 0u);
    EXPECT_TRUE(stopWent);
    EXPECT_FALSE(closeWent);
    f.Ticks(21);
    EXPECT_TRUE(PumpUntil([&] { return !IsWindow(w); })) << "the close's Yes ends the program";
}

// A command given as the question goes (a key pressed as its box vanishes,
// taken before the window is back at its loop's top level) acts: the file
// dialog of Ctrl+K and of the File menu's Convert shows.
TEST(MainWindowQuestionGone, ACommandGivenAsTheQuestionGoesActs) {
    for (const After a : {After::kCtrlK, After::kMenuByKey}) {
        SCOPED_TRACE(NameOf(a));
        MainWindowFixture f;
        FakeLink* link = Prepare(f, Question::kStop, Goes::kPeerGone);
        ASSERT_NE(link, nullptr);
        const WindowHandle w = f.W();
        f.ui.AnswerBoxAfter(
            [&] {
                LoseLink(*link, true);
                f.ui.AnswerFileDialog({});
                if (a == After::kCtrlK) Press(w, 'K', accel::kControl);
                else ChooseMenuEntry(w, cmd::kConvertTraceFile);
            },
            mb::kIdYes);
        AskKey(w, Question::kStop);
        PumpPending();
        EXPECT_EQ(f.ui.FileDialogs().size(), 1u);
        EXPECT_EQ(f.window->Life().Phase(), RecordingPhase::kStopAsked);
    }
}
