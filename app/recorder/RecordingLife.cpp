// The recorder's two tables: a recording's life, what may happen in each
// phase, with the one atomic step that takes an event by it; and beside it
// the program's end, what moves its stages.
#include "RecordingLife.h"

#include <iterator>

namespace ls::recorder {

namespace {

using P = RecordingPhase;
using E = LifeEvent;
using Q = QuietRule;
using T = Then;

using S = EndStage;
using V = EndEvent;
using X = EndStep;

template <typename... Phases> constexpr PhaseSet In(Phases... phases) { return PhaseSet(phases...); }
template <typename... Stages> constexpr StageSet At(Stages... stages) { return StageSet(stages...); }
constexpr PhaseSet kAny = PhaseSet::All();
constexpr StageSet kEnding = StageSet::All();
constexpr std::nullopt_t kStays = std::nullopt;

// In which phase which command or event leads where. A phase and an event
// without a row: nothing changes, and nothing more is done.
// clang-format off
constexpr LifeRow kLife[] = {
    // The switch S: the start and the stop (or the close) ask nothing until the first stop.
    {In(P::kClosed),                  E::kSwitchS,       kStays, Q::kSet},

    // Start. One that waits for its service, or is being closed, does nothing.
    {In(P::kClosed),                  E::kStartCommand,  kStays, Q::kKeep,     T::kGoOn},
    {In(P::kRecording, P::kStopAsked), E::kStartCommand, kStays, Q::kKeep,     T::kShowControls},

    // The session's open.
    {In(P::kClosed),                  E::kOpen,          P::kRecording},
    {In(P::kRecording),               E::kOpenWaits,     P::kOpening},
    {In(P::kOpening),                 E::kOpened,        P::kRecording, Q::kKeep, T::kGoOn},

    // Stop. While the start waits nothing is recorded yet: nothing happens.
    {In(P::kClosed),                  E::kStopCommand,   kStays, Q::kKeep,     T::kShowControls},
    {In(P::kRecording),               E::kStopCommand,   kStays, Q::kKeep,     T::kGoOn},
    // Under way already: no second question and no second stop, and the
    // questions of the switch S, the link's loss or a full disk are back.
    {In(P::kStopAsked),               E::kStopCommand,   kStays, Q::kClear},
    {In(P::kClosing, P::kAsking),     E::kStopCommand,   kStays, Q::kKeep,     T::kAskWaitOrDrop},
    // The stop went through (not when the recording moved on while its question was open).
    {In(P::kRecording),               E::kStopTaken,     P::kStopAsked, Q::kClear, T::kGoOn},

    // The window's close: with a recording, as a stop followed by its close.
    {In(P::kClosed),                  E::kCloseCommand,  kStays},
    {In(P::kOpening),                 E::kCloseCommand,  kStays, Q::kClear,    T::kDiscard},
    {In(P::kRecording, P::kStopAsked), E::kCloseCommand, kStays, Q::kKeep,     T::kGoOn},
    {In(P::kClosing, P::kAsking),     E::kCloseCommand,  kStays, Q::kKeep,     T::kAskWaitOrDrop},
    {In(P::kRecording, P::kStopAsked), E::kCloseTaken,   P::kStopAsked, Q::kClear, T::kGoOn},
    // The recording began to close, or closed, while the close's question was open.
    {In(P::kClosed, P::kClosing, P::kAsking), E::kCloseTaken, kStays, Q::kClear},

    // The stopped recording's close, and the question that may come during it.
    {In(P::kStopAsked),               E::kCloseBegins,   P::kClosing,   Q::kKeep, T::kGoOn},
    {In(P::kClosing),                 E::kQuestionOpens, P::kAsking},
    {In(P::kAsking),                  E::kQuestionAnswered, P::kClosing},
    {In(P::kClosing, P::kAsking),     E::kClosed,        P::kClosed,    Q::kKeep, T::kGoOn},
    {kAny,                            E::kDiscarded,     P::kClosed},

    // What the link, the disk and the CAPI connection do.
    {kAny,                            E::kLinkLost,      kStays, Q::kSet},
    {In(P::kOpening, P::kRecording, P::kStopAsked), E::kDiskFull, kStays, Q::kSet, T::kGoOn},
    {In(P::kOpening, P::kRecording),  E::kSourceEnded,   kStays, Q::kClear,    T::kGoOn},

    // The ends: no question any more. A stop signal says where the close is
    // (the program's end bounds it, or drops at once); the display's loss
    // ends a recording that nobody has stopped (it says so), and takes the
    // question's box.
    {In(P::kClosed, P::kOpening, P::kRecording, P::kStopAsked), E::kStopSignal, kStays, Q::kSetForGood},
    {In(P::kClosing),                 E::kStopSignal,    kStays, Q::kSetForGood, T::kGoOn},
    {In(P::kAsking),                  E::kStopSignal,    kStays, Q::kSetForGood, T::kEndQuestion},
    {In(P::kOpening, P::kRecording),  E::kDisplayLost,   kStays, Q::kSetForGood, T::kGoOn},
    {In(P::kAsking),                  E::kDisplayLost,   P::kClosing,   Q::kSetForGood},
    {In(P::kClosed, P::kStopAsked, P::kClosing), E::kDisplayLost, kStays, Q::kSetForGood},
};

// The program's end, in which stage which event leads where. The user's
// close ends the program once the recording is closed; a stop signal or the
// display's loss ends it without a question, the close storing for a while
// at most. A second signal, or one while the question whether to wait for
// the records is open, drops what the close still holds. The display's loss
// during an end changes nothing, nor does a first signal after it, but the
// next one drops.
constexpr EndRow kEnd[] = {
    {At(S::kRunning),                 V::kCloseTaken,       S::kOnClosed},
    {At(S::kRunning, S::kOnClosed),   V::kStopSignal,       S::kSignalled, X::kBegin},
    {At(S::kBounded),                 V::kStopSignal,       S::kSignalled},
    {At(S::kRunning, S::kOnClosed),   V::kSignalInClose,    S::kSignalled, X::kBegin},
    {At(S::kBounded),                 V::kSignalInClose,    S::kSignalled},
    {At(S::kSignalled, S::kDropping), V::kSignalInClose,    S::kDropping,  X::kDrop},
    {kEnding,                         V::kSignalAtQuestion, S::kDropping,  X::kDropAndEndRuns},
    {At(S::kRunning, S::kOnClosed),   V::kDisplayLost,      S::kBounded,   X::kBegin},
    {kEnding,                         V::kBoundOver,        S::kDropping,  X::kDrop},
};
// clang-format on

// The row of a table for the state and the event (null: none).
template <typename Row, size_t N, typename State, typename Event>
constexpr const Row* RowOf(const Row (&table)[N], State state, Event event) {
    for (const Row& row : table)
        if (row.event == event && row.from.Holds(state)) return &row;
    return nullptr;
}

// Each state has at most one row for an event.
template <typename Row, size_t N> constexpr bool OneRowEach(const Row (&table)[N]) {
    using State = typename decltype(Row::to)::value_type;
    for (const Row& row : table)
        for (size_t s = 0; s < decltype(row.from)::kStates; ++s)
            if (row.from.Holds(State(s)) && RowOf(table, State(s), row.event) != &row) return false;
    return true;
}
static_assert(OneRowEach(kLife));
static_assert(OneRowEach(kEnd));

constexpr Questions After(Questions now, QuietRule rule) {
    if (now == Questions::kSkippedForGood) return now;
    switch (rule) {
    case Q::kKeep: return now;
    case Q::kSet: return Questions::kSkippedUntilTheStop;
    case Q::kSetForGood: return Questions::kSkippedForGood;
    case Q::kClear: return Questions::kAsked;
    }
    return now;
}

} // namespace

Then RecordingLife::Look(LifeEvent event) const {
    const LifeRow* row = RowOf(kLife, Phase(), event);
    return row ? row->then : Then::kNothing;
}

Then RecordingLife::Take(LifeEvent event) {
    uint8_t now = state_.load();
    for (;;) {
        const LifeRow* row = RowOf(kLife, PhaseOf(now), event);
        if (!row) return Then::kNothing;
        const RecordingPhase phase = row->to.value_or(PhaseOf(now));
        const uint8_t next = uint8_t(uint8_t(phase) | uint8_t(After(QuestionsOf(now), row->quiet)) << 3);
        if (state_.compare_exchange_weak(now, next)) return row->then;
    }
}

EndStep ProgramEnd::Take(EndEvent event) {
    const EndRow* row = RowOf(kEnd, stage_, event);
    if (!row) return EndStep::kNothing;
    stage_ = row->to.value_or(stage_);
    if (row->step == EndStep::kBegin)
        cause_ = event == EndEvent::kDisplayLost ? EndCause::kDisplayLost : EndCause::kStopSignal;
    return row->step;
}

} // namespace ls::recorder
