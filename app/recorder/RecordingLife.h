#pragma once
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <type_traits>

// The two states of the recorder's roads, each with its one table of what
// may happen next (RecordingLife.cpp): a recording's life, from its start to
// its close, and the program's end. The main window and the session that
// records read and change the recording's life through its table only; the
// session changes it from the link's dispatch thread too, so it is one
// atomic value, safe to read on any thread. The program's end is the main
// window's alone, read and changed through its table on the window's thread.
namespace ls::recorder {

// What ends a recording, or drops the records its close still had to store,
// as the .pro report's notes say it. The values are those of wm::kEndBySignal.
enum class EndCause : uint8_t {
    kStopSignal = 0,  // SIGTERM, SIGINT or SIGHUP
    kDisplayLost = 1, // the X server's connection broke
    kUserStop = 2,    // Stop, File / Exit, or the answer to the wait-or-drop question
};

// Where the recording is. The main window holds one at a time: none is
// there in kClosed, its session is there in every other phase.
enum class RecordingPhase : uint8_t {
    kClosed,    // no recording: none made yet, or the last one closed or discarded
    kOpening,   // its start waits for the trace service (the open runs on a thread of the session's)
    kRecording, // opened (or opening at once), started, and not stopped
    kStopAsked, // the stop went through: the recording waits for its end (timer 3)
    kClosing,   // the stopped recording is being closed (a link recording on a thread of its own)
    kAsking,    // ... and the question whether to wait for its records or to drop them is open
};
inline constexpr size_t kRecordingPhases = 6;

// Whether the recording's questions are asked: the stop's and the close's,
// the wait-or-drop question, and the start's whether to overwrite a set.
enum class Questions : uint8_t {
    kAsked,
    kSkippedUntilTheStop, // the switch S, the link's loss, a full disk: the stop asks again
    kSkippedForGood,      // a stop signal or the display's loss ends the program
};

// What may happen to a recording. The three commands ask the table what
// they do in the phase; the other events are the steps of its life.
enum class LifeEvent : uint8_t {
    kStartCommand,     // Start (F5, the menu, the toolbar, the command an automatic restart posts)
    kStopCommand,      // Stop (F6, the menu, the toolbar, the stop the link's loss posts)
    kCloseCommand,     // the window's close at the top level (File / Exit, its close button, an end)
    kSwitchS,          // the program starts with the switch S
    kOpen,             // the session opens (at once, or before its wait)
    kOpenWaits,        // ... and waits for its trace service on a thread of its own
    kOpened,           // that wait is over (wm::kSourceOpened): the open goes on
    kStopTaken,        // the stop goes through: its question answered Yes, or none asked
    kCloseTaken,       // the window's close goes through: the same
    kCloseBegins,      // the stopped recording's close begins (timer 3's end, or the window's close)
    kQuestionOpens,    // the wait-or-drop question opens
    kQuestionAnswered, // ... and is answered or ended
    kClosed,           // the close has ended (wm::kRecordingClosed)
    kDiscarded,        // the session goes at once (a start that fails or waits, a refused login, ...)
    kLinkLost,         // the link of a started recording went down (the session's dispatch thread)
    kDiskFull,         // the trace file stores nothing, and the disk does not clear
    kSourceEnded,      // the CAPI connection ended without a stop: the session restarts the recording
    kStopSignal,       // SIGTERM, SIGINT or SIGHUP
    kDisplayLost,      // the X server's connection broke
};

// What the one who takes the event does then.
enum class Then : uint8_t {
    kNothing,       // nothing more (also: the table has no row, and nothing changed)
    kGoOn,          // the event's own work: the start's pre-check, the stop's question, ...
    kShowControls,  // only the controls of the phase (a start while recording, a stop of none)
    kAskWaitOrDrop, // the close runs: wait for its records, or drop them?
    kDiscard,       // the start that waits goes (the close of one that has recorded nothing)
    kEndQuestion,   // the question open in the phase goes unanswered (a stop signal during it)
};

// What a row does to the questions: keeps them as they are, skips them
// until the stop, skips them for good, or asks them again (unless they are
// skipped for good).
enum class QuietRule : uint8_t { kKeep, kSet, kSetForGood, kClear };

// The states a row of a table applies to: a set of the N values of `State`.
template <typename State, size_t N> class StateSet {
public:
    static constexpr size_t kStates = N;
    constexpr StateSet() = default;
    template <typename... S>
    requires(std::is_same_v<S, State>&&...) constexpr explicit StateSet(S... states)
        : bits_(uint8_t((0u | ... | Bit(states)))) {}
    static constexpr StateSet All() {
        StateSet all;
        all.bits_ = uint8_t((1u << N) - 1);
        return all;
    }
    constexpr bool Holds(State s) const { return (bits_ & Bit(s)) != 0; }

private:
    static_assert(N <= 8);
    static constexpr unsigned Bit(State s) { return 1u << unsigned(s); }
    uint8_t bits_ = 0;
};

// The phases a row of the recording's table applies to.
using PhaseSet = StateSet<RecordingPhase, kRecordingPhases>;

// One row of the table: in these phases, this event leads to `to` (none:
// the phase stays), does `quiet` to the questions, and the one who took it
// does `then`.
struct LifeRow {
    PhaseSet from;
    LifeEvent event;
    std::optional<RecordingPhase> to;
    QuietRule quiet = QuietRule::kKeep;
    Then then = Then::kNothing;
};

class RecordingLife {
public:
    RecordingPhase Phase() const { return PhaseOf(state_.load()); }
    Questions Asks() const { return QuestionsOf(state_.load()); }
    // The questions are skipped.
    bool Quiet() const { return Asks() != Questions::kAsked; }
    // The stopped recording is being closed.
    bool Closing() const {
        const RecordingPhase p = Phase();
        return p == RecordingPhase::kClosing || p == RecordingPhase::kAsking;
    }
    // Takes the event by the table: the row for the phase, if any, changes
    // the state, and its `then` comes back; without a row nothing changes
    // (Then::kNothing). Any thread.
    Then Take(LifeEvent event);
    // What the event would do now, changing nothing.
    Then Look(LifeEvent event) const;

private:
    static constexpr RecordingPhase PhaseOf(uint8_t state) { return RecordingPhase(state & 0x7); }
    static constexpr Questions QuestionsOf(uint8_t state) { return Questions(state >> 3); }
    std::atomic<uint8_t> state_{0}; // the phase in bits 0-2, the questions above them
};

// The main window's way to the program's end: every road to it takes its
// event here. File / Exit, the window's close button, the shutdown notice
// and the end of a close that was to end the program come as kClose
// (OnClose); a stop signal and the display's loss as wm::kEndBySignal
// (EndBySignal); both are in MainWindowEnd.cpp.
enum class EndStage : uint8_t {
    kRunning,   // no end is asked
    kOnClosed,  // the user's close: the program ends once the stopped recording is closed
    kBounded,   // the display's loss: it ends without a question, and the close stores
                // for kStoreAfterSignalMs at most
    kSignalled, // ... or a stop signal, after which a second one drops at once
    kDropping,  // ... and the close drops what it still holds
};
inline constexpr size_t kEndStages = 5;

// What moves the program's end. A stop signal comes as one of three, by
// where the recording is (the recording's table says it: LifeEvent::kStopSignal).
enum class EndEvent : uint8_t {
    kCloseTaken,       // the user's close goes through (its question answered Yes, or none asked)
    kStopSignal,       // SIGTERM, SIGINT or SIGHUP, while no stopped recording is being closed
    kSignalInClose,    // ... while the stopped recording is being closed
    kSignalAtQuestion, // ... while the question whether to wait for its records is open
    kDisplayLost,      // the X server's connection broke
    kBoundOver,        // the close's time to store ran out, or could not be set
};

// What the one who takes an event of the program's end does then.
enum class EndStep : uint8_t {
    kNothing,        // nothing more: no end is asked, or the end that runs holds
    kBegin,          // the end without a question begins: the close is bounded, the window closes
    kDrop,           // the closing recording drops what it still holds
    kDropAndEndRuns, // ... and the question's box goes (the modal runs end)
};

using StageSet = StateSet<EndStage, kEndStages>;

// One row of the program's end: in these stages, this event leads to `to`
// (none: the stage stays), and its taker does `step`.
struct EndRow {
    StageSet from;
    EndEvent event;
    std::optional<EndStage> to;
    EndStep step = EndStep::kNothing;
};

class ProgramEnd {
public:
    EndStage Stage() const { return stage_; }
    bool Ends() const { return stage_ != EndStage::kRunning; }
    // The program ends without a question, and no box keeps it.
    bool Bounded() const { return stage_ >= EndStage::kBounded; }
    // What a bounded end began with: the stop signal or the display's loss.
    EndCause Cause() const { return cause_; }
    // Takes the event by the table (as RecordingLife::Take does); its step
    // comes back, Nothing where the table has no row.
    EndStep Take(EndEvent event);

    // A close came below a box, a dialog or a sheet and waits for the top
    // level of the loop (whatever the stage).
    bool closeWaits = false;

private:
    EndStage stage_ = EndStage::kRunning;
    EndCause cause_ = EndCause::kStopSignal;
};

} // namespace ls::recorder
