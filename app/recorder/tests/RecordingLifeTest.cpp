// The recording's life where the main window does not lead it (what it
// leads, each command in each phase, MainWindowLifeTest checks through the
// window): the question open when the display goes or a stop signal comes,
// the questions skipped for good, what skips them until the stop, steps that
// come out of their order, and the link's loss on its own thread.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "RecordingLife.h"

using namespace ls::recorder;

namespace {

using P = RecordingPhase;
using E = LifeEvent;
using Q = Questions;
using T = Then;

// Brings a new life to the phase by the steps a recording takes there.
void Reach(RecordingLife& life, P phase) {
    const E steps[] = {E::kOpen, E::kStopTaken, E::kCloseBegins, E::kQuestionOpens};
    switch (phase) {
    case P::kClosed: break;
    case P::kOpening:
        life.Take(E::kOpen);
        life.Take(E::kOpenWaits);
        break;
    default:
        for (size_t i = 0; i < size_t(phase) - size_t(P::kRecording) + 1; ++i) life.Take(steps[i]);
        break;
    }
    ASSERT_EQ(life.Phase(), phase);
}

} // namespace

// The wait-or-drop question is open (its box runs) when the display goes,
// which takes the box with it: the close goes on without it, and what the
// box's end would still take finds nothing. A stop signal leaves the box
// for its taker to end. Either way no question comes again. A stop or a
// close taken while it is open asks again without moving the phase, and the
// close may end under it, after which its answer changes nothing.
TEST(RecordingLife, TheQuestionOpenWhenTheDisplayGoesOrASignalComes) {
    {
        RecordingLife life;
        Reach(life, P::kAsking);
        EXPECT_EQ(life.Take(E::kDisplayLost), T::kNothing);
        EXPECT_EQ(life.Phase(), P::kClosing);
        EXPECT_EQ(life.Asks(), Q::kSkippedForGood);
        EXPECT_EQ(life.Take(E::kQuestionAnswered), T::kNothing);
        EXPECT_EQ(life.Phase(), P::kClosing);
        EXPECT_EQ(life.Take(E::kClosed), T::kGoOn);
        EXPECT_EQ(life.Phase(), P::kClosed);
    }
    {
        RecordingLife life;
        Reach(life, P::kAsking);
        EXPECT_EQ(life.Take(E::kStopSignal), T::kEndQuestion);
        EXPECT_EQ(life.Phase(), P::kAsking);
        EXPECT_EQ(life.Asks(), Q::kSkippedForGood);
        life.Take(E::kQuestionAnswered);
        EXPECT_EQ(life.Phase(), P::kClosing);
        EXPECT_EQ(life.Take(E::kStopSignal), T::kGoOn); // in the close: a second signal's to drop
    }
    for (const E command : {E::kStopCommand, E::kCloseCommand}) {
        RecordingLife life;
        Reach(life, P::kAsking);
        EXPECT_EQ(life.Take(command), T::kAskWaitOrDrop);
        life.Take(E::kQuestionOpens); // the second box
        EXPECT_EQ(life.Phase(), P::kAsking);
        EXPECT_EQ(life.Take(E::kClosed), T::kGoOn); // the close ends under both
        EXPECT_EQ(life.Take(E::kQuestionAnswered), T::kNothing);
        EXPECT_EQ(life.Phase(), P::kClosed);
        EXPECT_FALSE(life.Quiet());
    }
}

// A stop signal or the display's loss, wherever the recording is, skips its
// questions for good: nothing after asks them again, neither the stop nor
// the close that go through, the link's loss, the CAPI connection's restart,
// nor the next recording. The display's loss ends a recording that nobody
// has stopped (its taker says so in the report); a signal says where the
// close is.
TEST(RecordingLife, QuestionsSkippedForGoodStaySkippedToTheEnd) {
    const struct Case {
        P phase;
        E end;
        T then;
    } cases[] = {
        {P::kClosed, E::kStopSignal, T::kNothing},     {P::kOpening, E::kStopSignal, T::kNothing},
        {P::kRecording, E::kStopSignal, T::kNothing},  {P::kStopAsked, E::kStopSignal, T::kNothing},
        {P::kClosing, E::kStopSignal, T::kGoOn},       {P::kClosed, E::kDisplayLost, T::kNothing},
        {P::kOpening, E::kDisplayLost, T::kGoOn},      {P::kRecording, E::kDisplayLost, T::kGoOn},
        {P::kStopAsked, E::kDisplayLost, T::kNothing}, {P::kClosing, E::kDisplayLost, T::kNothing},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "phase " << int(c.phase) << (c.end == E::kStopSignal ? ", a signal" : ""));
        RecordingLife life;
        Reach(life, c.phase);
        EXPECT_EQ(life.Take(c.end), c.then);
        EXPECT_EQ(life.Phase(), c.phase);
        // The rest of this recording's life, and the whole of the next one's.
        const E rest[] = {E::kOpened,      E::kSourceEnded,   E::kLinkLost,         E::kCloseTaken, E::kStopCommand,
                          E::kCloseBegins, E::kQuestionOpens, E::kQuestionAnswered, E::kClosed,     E::kOpen,
                          E::kStopTaken,   E::kCloseBegins,   E::kClosed,           E::kSwitchS,    E::kStartCommand};
        for (const E event : rest) {
            life.Take(event);
            EXPECT_EQ(life.Asks(), Q::kSkippedForGood) << "after event " << int(event);
        }
        EXPECT_EQ(life.Phase(), P::kClosed);
    }
}

// The link's loss and a full disk skip the questions until the stop, also
// while the stop's wait runs (a second stop then asks them again); a full
// disk stops a recording that runs or waits for its end without question,
// not one being closed, nor none. The CAPI connection's end, which restarts
// the recording that runs, asks them again.
TEST(RecordingLife, TheLinksLossAndAFullDiskSkipTheQuestionsUntilTheStop) {
    for (const E skip : {E::kLinkLost, E::kDiskFull}) {
        SCOPED_TRACE(skip == E::kLinkLost ? "the link's loss" : "a full disk");
        for (const P phase : {P::kRecording, P::kStopAsked}) {
            RecordingLife life;
            Reach(life, phase);
            EXPECT_EQ(life.Take(skip), skip == E::kDiskFull ? T::kGoOn : T::kNothing);
            EXPECT_EQ(life.Asks(), Q::kSkippedUntilTheStop);
            if (phase == P::kRecording) EXPECT_EQ(life.Take(E::kStopTaken), T::kGoOn);
            else life.Take(E::kStopCommand);
            EXPECT_EQ(life.Phase(), P::kStopAsked);
            EXPECT_EQ(life.Asks(), Q::kAsked);
        }
    }
    for (const P phase : {P::kClosed, P::kClosing, P::kAsking}) {
        RecordingLife life;
        Reach(life, phase);
        EXPECT_EQ(life.Take(E::kDiskFull), T::kNothing);
        EXPECT_EQ(life.Phase(), phase);
        EXPECT_FALSE(life.Quiet());
    }
    RecordingLife life;
    Reach(life, P::kRecording);
    life.Take(E::kLinkLost);
    EXPECT_EQ(life.Take(E::kSourceEnded), T::kGoOn);
    EXPECT_EQ(life.Phase(), P::kRecording);
    EXPECT_EQ(life.Asks(), Q::kAsked);
}

// A step that comes where its time has passed, or before it (a late end of
// the open's wait, a stop or a close answered once the recording has moved
// on, a close begun twice or of one not stopped, a close's end without a
// close, the switch S after the start), changes nothing; only the session's
// discard goes in every phase.
TEST(RecordingLife, StepsOutOfTheirOrderChangeNothing) {
    const struct Case {
        const char* what;
        P phase;
        E event;
    } cases[] = {
        {"a late end of the open's wait", P::kClosed, E::kOpened},
        {"a stop answered once another went through", P::kStopAsked, E::kStopTaken},
        {"a stop answered once the recording went", P::kClosed, E::kStopTaken},
        {"a stop answered once the close began", P::kClosing, E::kStopTaken},
        {"a close begun of one not stopped", P::kRecording, E::kCloseBegins},
        {"a close begun twice", P::kClosing, E::kCloseBegins},
        {"a close's end without a close", P::kStopAsked, E::kClosed},
        {"the switch S after the start", P::kRecording, E::kSwitchS},
        {"a question opened with none of its own", P::kStopAsked, E::kQuestionOpens},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        RecordingLife life;
        Reach(life, c.phase);
        EXPECT_EQ(life.Look(c.event), T::kNothing);
        EXPECT_EQ(life.Take(c.event), T::kNothing);
        EXPECT_EQ(life.Phase(), c.phase);
        EXPECT_FALSE(life.Quiet());
    }
    for (size_t p = 0; p < kRecordingPhases; ++p) {
        RecordingLife life;
        Reach(life, P(p));
        life.Take(E::kDiscarded);
        EXPECT_EQ(life.Phase(), P::kClosed) << "from phase " << p;
    }
}

// The link's dispatch thread takes the link's loss while the window's
// thread takes its own steps: no step of either is lost or undone.
TEST(RecordingLife, TheLinksLossOnItsOwnThreadIsNotLostBesideTheWindowsSteps) {
    RecordingLife life;
    Reach(life, P::kClosing);
    std::atomic<bool> started{false}, done{false};
    std::thread link([&] {
        started = true;
        do life.Take(E::kLinkLost);
        while (!done);
    });
    // The window's steps begin once the link's thread runs, so the two meet.
    while (!started) std::this_thread::yield();
    int undone = 0;
    for (int i = 0; i < 20000; ++i) {
        life.Take(E::kQuestionOpens);
        undone += life.Phase() != P::kAsking;
        life.Take(E::kQuestionAnswered);
        undone += life.Phase() != P::kClosing;
    }
    done = true;
    link.join();
    EXPECT_EQ(undone, 0);
    EXPECT_EQ(life.Phase(), P::kClosing);
    EXPECT_EQ(life.Asks(), Q::kSkippedUntilTheStop);
}
