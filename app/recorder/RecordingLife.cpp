// A recording's life: the table of what may happen in each phase, and the
// one atomic step that takes an event by it.
#include "RecordingLife.h"

#include <iterator>

namespace ls::recorder {

namespace {

using P = RecordingPhase;
using E = LifeEvent;
using Q = QuietRule;
using T = Then;

template <typename... Phases> constexpr PhaseSet In(Phases... phases) { return PhaseSet(phases...); }
constexpr PhaseSet kAny = PhaseSet::All();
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

    // The ends: no question any more. The display's loss ends a recording
    // that nobody has stopped (it says so), and takes the question's box.
    {kAny,                            E::kStopSignal,    kStays, Q::kSetForGood},
    {In(P::kOpening, P::kRecording),  E::kDisplayLost,   kStays, Q::kSetForGood, T::kGoOn},
    {In(P::kAsking),                  E::kDisplayLost,   P::kClosing,   Q::kSetForGood},
    {In(P::kClosed, P::kStopAsked, P::kClosing), E::kDisplayLost, kStays, Q::kSetForGood},
};
// clang-format on

constexpr const LifeRow* RowOf(RecordingPhase phase, LifeEvent event) {
    for (const LifeRow& row : kLife)
        if (row.event == event && row.from.Holds(phase)) return &row;
    return nullptr;
}

// Each phase has at most one row for an event.
constexpr bool OneRowEach() {
    for (const LifeRow& row : kLife)
        for (size_t p = 0; p < kRecordingPhases; ++p)
            if (row.from.Holds(RecordingPhase(p)) && RowOf(RecordingPhase(p), row.event) != &row) return false;
    return true;
}
static_assert(OneRowEach());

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
    const LifeRow* row = RowOf(Phase(), event);
    return row ? row->then : Then::kNothing;
}

Then RecordingLife::Take(LifeEvent event) {
    uint8_t now = state_.load();
    for (;;) {
        const LifeRow* row = RowOf(PhaseOf(now), event);
        if (!row) return Then::kNothing;
        const RecordingPhase phase = row->to.value_or(PhaseOf(now));
        const uint8_t next = uint8_t(uint8_t(phase) | uint8_t(After(QuestionsOf(now), row->quiet)) << 3);
        if (state_.compare_exchange_weak(now, next)) return row->then;
    }
}

} // namespace ls::recorder
