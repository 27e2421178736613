// The recording's life on its own: which command or event, in which phase
// and with which questions, leads where, and what its taker does then.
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

const char* Name(P p) {
    static const char* const kNames[] = {"closed", "opening", "recording", "stop asked", "closing", "asking"};
    return kNames[size_t(p)];
}

// Brings a new life to the phase and the questions by the steps a
// recording takes there.
void Reach(RecordingLife& life, P phase, Q questions) {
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
    if (questions == Q::kSkippedUntilTheStop) life.Take(E::kLinkLost);
    if (questions == Q::kSkippedForGood) life.Take(E::kStopSignal);
}

} // namespace

TEST(RecordingLife, EachEventInEachPhaseLeadsWhereTheRecordersRulesSay) {
    const struct Case {
        const char* what;
        P phase;
        Q questions;
        E event;
        P after;
        Q questionsAfter;
        T then;
    } cases[] = {
        // The start: the pre-check without a recording; one that runs shows its controls.
        {"a start", P::kClosed, Q::kAsked, E::kStartCommand, P::kClosed, Q::kAsked, T::kGoOn},
        {"a start while the first waits for its service", P::kOpening, Q::kAsked, E::kStartCommand, P::kOpening,
         Q::kAsked, T::kNothing},
        {"a start while recording", P::kRecording, Q::kSkippedUntilTheStop, E::kStartCommand, P::kRecording,
         Q::kSkippedUntilTheStop, T::kShowControls},
        {"a start during the stop's wait", P::kStopAsked, Q::kAsked, E::kStartCommand, P::kStopAsked, Q::kAsked,
         T::kShowControls},
        {"a start while the stopped one closes", P::kClosing, Q::kAsked, E::kStartCommand, P::kClosing, Q::kAsked,
         T::kNothing},
        // The open: the switch S's questions stay skipped for the recording it starts.
        {"the open at once", P::kClosed, Q::kSkippedUntilTheStop, E::kOpen, P::kRecording, Q::kSkippedUntilTheStop,
         T::kNothing},
        {"the open that waits", P::kRecording, Q::kAsked, E::kOpenWaits, P::kOpening, Q::kAsked, T::kNothing},
        {"its wait over", P::kOpening, Q::kAsked, E::kOpened, P::kRecording, Q::kAsked, T::kGoOn},
        {"a late end of the wait", P::kClosed, Q::kAsked, E::kOpened, P::kClosed, Q::kAsked, T::kNothing},
        // The stop: asked while recording; nothing more while it is under way.
        {"a stop of none", P::kClosed, Q::kAsked, E::kStopCommand, P::kClosed, Q::kAsked, T::kShowControls},
        {"a stop while the start waits", P::kOpening, Q::kSkippedUntilTheStop, E::kStopCommand, P::kOpening,
         Q::kSkippedUntilTheStop, T::kNothing},
        {"a stop while recording", P::kRecording, Q::kAsked, E::kStopCommand, P::kRecording, Q::kAsked, T::kGoOn},
        {"the stop goes through", P::kRecording, Q::kSkippedUntilTheStop, E::kStopTaken, P::kStopAsked, Q::kAsked,
         T::kGoOn},
        {"a second stop", P::kStopAsked, Q::kSkippedUntilTheStop, E::kStopCommand, P::kStopAsked, Q::kAsked,
         T::kNothing},
        {"a second stop after a signal", P::kStopAsked, Q::kSkippedForGood, E::kStopCommand, P::kStopAsked,
         Q::kSkippedForGood, T::kNothing},
        {"a stop while it closes", P::kClosing, Q::kAsked, E::kStopCommand, P::kClosing, Q::kAsked, T::kAskWaitOrDrop},
        {"a stop while the question is open", P::kAsking, Q::kAsked, E::kStopCommand, P::kAsking, Q::kAsked,
         T::kAskWaitOrDrop},
        {"a stop answered once another went through", P::kStopAsked, Q::kAsked, E::kStopTaken, P::kStopAsked, Q::kAsked,
         T::kNothing},
        {"a stop answered once the recording went", P::kClosed, Q::kAsked, E::kStopTaken, P::kClosed, Q::kAsked,
         T::kNothing},
        // The window's close: as a stop and its close; a start that waits goes without question.
        {"the close of none", P::kClosed, Q::kAsked, E::kCloseCommand, P::kClosed, Q::kAsked, T::kNothing},
        {"the close while the start waits", P::kOpening, Q::kSkippedUntilTheStop, E::kCloseCommand, P::kOpening,
         Q::kAsked, T::kDiscard},
        {"the close while recording", P::kRecording, Q::kAsked, E::kCloseCommand, P::kRecording, Q::kAsked, T::kGoOn},
        {"the close during the stop's wait", P::kStopAsked, Q::kSkippedUntilTheStop, E::kCloseCommand, P::kStopAsked,
         Q::kSkippedUntilTheStop, T::kGoOn},
        {"the close while the question is open", P::kAsking, Q::kAsked, E::kCloseCommand, P::kAsking, Q::kAsked,
         T::kAskWaitOrDrop},
        {"the close goes through", P::kRecording, Q::kSkippedUntilTheStop, E::kCloseTaken, P::kStopAsked, Q::kAsked,
         T::kGoOn},
        {"the close of a signal goes through", P::kStopAsked, Q::kSkippedForGood, E::kCloseTaken, P::kStopAsked,
         Q::kSkippedForGood, T::kGoOn},
        {"the close answered once the recording began to close", P::kClosing, Q::kSkippedUntilTheStop, E::kCloseTaken,
         P::kClosing, Q::kAsked, T::kNothing},
        // The stopped recording's close and its question.
        {"the close begins", P::kStopAsked, Q::kAsked, E::kCloseBegins, P::kClosing, Q::kAsked, T::kGoOn},
        {"no close of one not stopped", P::kRecording, Q::kAsked, E::kCloseBegins, P::kRecording, Q::kAsked,
         T::kNothing},
        {"the close begins once", P::kClosing, Q::kAsked, E::kCloseBegins, P::kClosing, Q::kAsked, T::kNothing},
        {"the question opens", P::kClosing, Q::kAsked, E::kQuestionOpens, P::kAsking, Q::kAsked, T::kNothing},
        {"the question is answered", P::kAsking, Q::kAsked, E::kQuestionAnswered, P::kClosing, Q::kAsked, T::kNothing},
        {"the close ends", P::kClosing, Q::kAsked, E::kClosed, P::kClosed, Q::kAsked, T::kGoOn},
        {"the close ends while the question is open", P::kAsking, Q::kSkippedForGood, E::kClosed, P::kClosed,
         Q::kSkippedForGood, T::kGoOn},
        {"a close's end without a close", P::kStopAsked, Q::kAsked, E::kClosed, P::kStopAsked, Q::kAsked, T::kNothing},
        {"the start that waits goes", P::kOpening, Q::kSkippedUntilTheStop, E::kDiscarded, P::kClosed,
         Q::kSkippedUntilTheStop, T::kNothing},
        {"one being closed goes at once", P::kClosing, Q::kAsked, E::kDiscarded, P::kClosed, Q::kAsked, T::kNothing},
        // The link, the disk, the CAPI connection.
        {"the link lost while recording", P::kRecording, Q::kAsked, E::kLinkLost, P::kRecording,
         Q::kSkippedUntilTheStop, T::kNothing},
        {"the link lost during the stop's wait", P::kStopAsked, Q::kAsked, E::kLinkLost, P::kStopAsked,
         Q::kSkippedUntilTheStop, T::kNothing},
        {"the link lost after a signal", P::kRecording, Q::kSkippedForGood, E::kLinkLost, P::kRecording,
         Q::kSkippedForGood, T::kNothing},
        {"a full disk while recording", P::kRecording, Q::kAsked, E::kDiskFull, P::kRecording, Q::kSkippedUntilTheStop,
         T::kGoOn},
        {"a full disk during the stop's wait", P::kStopAsked, Q::kAsked, E::kDiskFull, P::kStopAsked,
         Q::kSkippedUntilTheStop, T::kGoOn},
        {"a full disk while it closes", P::kClosing, Q::kAsked, E::kDiskFull, P::kClosing, Q::kAsked, T::kNothing},
        {"a full disk without a recording", P::kClosed, Q::kAsked, E::kDiskFull, P::kClosed, Q::kAsked, T::kNothing},
        {"the CAPI connection ends", P::kRecording, Q::kSkippedUntilTheStop, E::kSourceEnded, P::kRecording, Q::kAsked,
         T::kGoOn},
        {"the CAPI connection ends after the stop", P::kStopAsked, Q::kAsked, E::kSourceEnded, P::kStopAsked, Q::kAsked,
         T::kNothing},
        // The ends: no question any more.
        {"a signal without a recording", P::kClosed, Q::kAsked, E::kStopSignal, P::kClosed, Q::kSkippedForGood,
         T::kNothing},
        {"a signal while the question is open", P::kAsking, Q::kAsked, E::kStopSignal, P::kAsking, Q::kSkippedForGood,
         T::kEndQuestion},
        {"the display lost while recording", P::kRecording, Q::kAsked, E::kDisplayLost, P::kRecording,
         Q::kSkippedForGood, T::kGoOn},
        {"the display lost while the start waits", P::kOpening, Q::kAsked, E::kDisplayLost, P::kOpening,
         Q::kSkippedForGood, T::kGoOn},
        {"the display lost during the stop's wait", P::kStopAsked, Q::kAsked, E::kDisplayLost, P::kStopAsked,
         Q::kSkippedForGood, T::kNothing},
        {"the display lost while the question is open", P::kAsking, Q::kAsked, E::kDisplayLost, P::kClosing,
         Q::kSkippedForGood, T::kNothing},
        // The switch S is taken at the program's start only.
        {"the switch S", P::kClosed, Q::kAsked, E::kSwitchS, P::kClosed, Q::kSkippedUntilTheStop, T::kNothing},
        {"the switch S later", P::kRecording, Q::kAsked, E::kSwitchS, P::kRecording, Q::kAsked, T::kNothing},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        RecordingLife life;
        Reach(life, c.phase, c.questions);
        ASSERT_EQ(life.Phase(), c.phase) << Name(c.phase);
        ASSERT_EQ(life.Asks(), c.questions);
        EXPECT_EQ(life.Look(c.event), c.then); // as Take does, changing nothing
        EXPECT_EQ(life.Phase(), c.phase);
        EXPECT_EQ(life.Take(c.event), c.then);
        EXPECT_EQ(life.Phase(), c.after) << Name(life.Phase());
        EXPECT_EQ(life.Asks(), c.questionsAfter);
        EXPECT_EQ(life.Quiet(), c.questionsAfter != Q::kAsked);
        EXPECT_EQ(life.Closing(), c.after == P::kClosing || c.after == P::kAsking);
    }
}

// The link's dispatch thread takes the link's loss while the window's
// thread takes its own steps: no step of either is lost or undone.
TEST(RecordingLife, TheLinksLossOnItsOwnThreadIsNotLostBesideTheWindowsSteps) {
    RecordingLife life;
    Reach(life, P::kClosing, Q::kAsked);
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
