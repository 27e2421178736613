// The main window's procedure: one table of messages and one of command
// ids, each row naming the call that does the work.
#include "Controls.h"
#include "Dialogs.h"
#include "MainWindow.h"
#include "RecorderMessages.h"
#include "RecorderTexts.h"
#include "Windows.h"

namespace ls::recorder {

using namespace ls::ui;

namespace {

using W = MainWindow;

// One row covers an inclusive span of ids, so a single command has `first` equal to `last`. The id
// is handed on to the call so that a row with a wider span can tell which of its ids came in.
// `call` is a plain function pointer, which means the lambdas in the table must not capture
// anything; what they need comes in through the window reference.
struct CommandRow {
    uint16_t first;
    uint16_t last;
    void (*call)(W&, uint16_t id);
};

// OnCommand searches the rows from the top and stops at the first match, so a new row whose span
// overlaps an earlier one would not be reached for the shared ids. The program row turns the id
// into a number counted from 1: kProgram1 gives 1, and kProgram1 + 1 would give 2. Exit does no
// work of its own but sends kClose, so it takes the same way out as a close message from
// elsewhere, with OnClose's questions and waits.
constexpr CommandRow kCommands[] = {
    {cmd::kRunWizard, cmd::kRunWizard, [](W& w, uint16_t) { w.RunWizard(); }},
    {cmd::kOpenTextFile, cmd::kOpenTextFile, [](W& w, uint16_t) { w.OpenTextFile(); }},
    {cmd::kConvertTraceFile, cmd::kConvertTraceFile, [](W& w, uint16_t) { w.ConvertTraceFile(); }},
    {cmd::kPrintTextFile, cmd::kPrintTextFile, [](W& w, uint16_t) { w.PrintTextFileCommand(); }},
    {cmd::kProgram1, cmd::kProgram2, [](W& w, uint16_t id) { w.RunProgramN(id - cmd::kProgram1 + 1); }},
    {cmd::kExit, cmd::kExit, [](W& w, uint16_t) { SendMessage(w.Window(), msg::kClose); }},
    {cmd::kStartRecording, cmd::kStartRecording, [](W& w, uint16_t) { w.StartRecording(); }},
    {cmd::kStopRecording, cmd::kStopRecording, [](W& w, uint16_t) { w.StopRecording(); }},
    {cmd::kStatusBar, cmd::kStatusBar, [](W& w, uint16_t) { w.ToggleStatusBar(); }},
    {cmd::kGerman, cmd::kGerman, [](W& w, uint16_t) { w.SwitchLanguage(kLanguageGerman); }},
    {cmd::kEnglish, cmd::kEnglish, [](W& w, uint16_t) { w.SwitchLanguage(kLanguageEnglish); }},
    {cmd::kProgramOptions, cmd::kProgramOptions, [](W& w, uint16_t) { w.ProgramOptions(); }},
    {cmd::kAutoSave, cmd::kAutoSave, [](W& w, uint16_t) { w.ToggleAutoSave(); }},
    {cmd::kSaveSettings, cmd::kSaveSettings, [](W& w, uint16_t) { w.SaveSettings(); }},
    {cmd::kInfo, cmd::kInfo, [](W& w, uint16_t) { w.ShowInfo(); }},
    {cmd::kQuickHelp, cmd::kQuickHelp, [](W& w, uint16_t) { w.ToggleQuickHelp(); }},
    {ids::kFirstIsdnButton, ids::kFirstAppButton + 3, [](W& w, uint16_t id) { w.FilterButtonClicked(id); }},
    {cmd::kNextPriorityClass, cmd::kNextPriorityClass, [](W& w, uint16_t) { w.NextPriorityClass(); }},
    {cmd::kNextSaveMode, cmd::kNextSaveMode, [](W& w, uint16_t) { w.NextSaveMode(); }},
    {cmd::kNextThreadPriority, cmd::kNextThreadPriority, [](W& w, uint16_t) { w.NextThreadPriority(); }},
};

// The external shutdown notice: a kCommand with notification code 0x500
// or 0x501 and 1 in the low word of lParam.
bool IsShutdownNotice(WParam wParam, LParam lParam) {
    // For a kCommand the high word of wParam is the notification code and the low word the id:
    // 0x05000010 has code 0x500 and id 0x10. The id plays no part in recognising the notice.
    const uint16_t code = HighWord(wParam);
    return (code == 0x500 || code == 0x501) && LowWord(WParam(lParam)) == 1;
}

// The notice has to be tested before the table, because its low word could equal a command's id
// and would then run that command instead. The result is 1 when the notice or a row took the
// message and 0 when no row covers the id.
LResult OnCommand(W& w, WParam wParam, LParam lParam) {
    if (IsShutdownNotice(wParam, lParam)) {
        MessageBox(w.Window(), LanguageText(w.Settings().languageLibrary, 3806), w.Settings().className,
                   mb::kOk | mb::kIconError);
        // Sent only after the box has returned, and handled in full before this call returns, so
        // the window may already be destroyed on the next line.
        SendMessage(w.Window(), msg::kClose);
        return 1;
    }
    const uint16_t id = LowWord(wParam);
    for (const CommandRow& row : kCommands) {
        if (id >= row.first && id <= row.last) {
            row.call(w, id);
            return 1;
        }
    }
    return 0;
}

// As in CommandRow, `call` is a plain function pointer: OnCommand fits it directly, the other rows
// use lambdas without captures.
struct MessageRow {
    uint32_t message;
    LResult (*call)(W&, WParam, LParam);
};

// Many rows use `return call, value`: the call runs first, its own result is dropped and the value
// after the comma is returned. So OnClose's bool does not reach the sender, who gets 0 whether or
// not the window went.
constexpr MessageRow kMessages[] = {
    {msg::kInitDialog, [](W& w, WParam, LParam) -> LResult { return w.OnInitDialog(), 1; }},
    {msg::kCommand, OnCommand},
    {msg::kTimer,
     [](W& w, WParam id, LParam) -> LResult {
         // An id that matches none of the three timers is ignored and still answered with 0.
         if (id == timer::kClock) w.OnClockTimer();
         if (id == timer::kStop) w.OnStopTimer();
         if (id == timer::kSignalEnd) w.OnSignalEndTimer();
         return 0;
     }},
    {msg::kInitMenuPopup,
     [](W& w, WParam popup, LParam position) -> LResult {
         return w.OnInitMenuPopup(MenuHandle(popup), int(LowWord(WParam(position)))), 0;
     }},
    {msg::kMenuSelect,
     [](W& w, WParam item, LParam menu) -> LResult {
         return w.OnMenuSelect(LowWord(item), HighWord(item), MenuHandle(menu)), 0;
     }},
    {msg::kNotify,
     [](W& w, WParam, LParam request) -> LResult {
         // lParam carries a pointer to the sender's request. The text is written back into that
         // structure, and requests with another code are left untouched.
         auto* r = reinterpret_cast<ToolTipRequest*>(request);
         if (r && r->code == kNeedText) r->text = w.ToolTipText(r->id);
         return 0;
     }},
    {msg::kSize, [](W& w, WParam, LParam) -> LResult { return w.OnSize(), 0; }},
    {msg::kPaint, [](W& w, WParam, LParam) -> LResult { return w.OnPaint(), 0; }},
    {msg::kClose, [](W& w, WParam, LParam) -> LResult { return w.OnClose(), 0; }},
    {msg::kDestroy, [](W& w, WParam, LParam) -> LResult { return w.OnDestroy(), 0; }},
    {wm::kSourceEvent,
     [](W& w, WParam, LParam event) -> LResult { return w.OnSourceEvent(reinterpret_cast<SourceEvent*>(event)), 0; }},
    {wm::kFilterButtons, [](W& w, WParam, LParam on) -> LResult { return w.EnableFilterButtons(on != 0), 0; }},
    {wm::kLoginRefused, [](W& w, WParam, LParam result) -> LResult { return w.OnLoginRefused(uint32_t(result)), 0; }},
    {wm::kConversionDone, [](W& w, WParam, LParam error) -> LResult { return w.OnConversionDone(int(error)), 0; }},
    {wm::kDiskFull, [](W& w, WParam, LParam) -> LResult { return w.OnDiskFull(), 0; }},
    {wm::kSourceOpened, [](W& w, WParam, LParam) -> LResult { return w.OnSourceOpened(), 0; }},
    {wm::kServiceNotice,
     [](W& w, WParam, LParam) -> LResult {
         MessageBox(w.Window(), LanguageText(w.Settings().languageLibrary, 3829), product::kName,
                    mb::kOk | mb::kIconInformation);
         return 0;
     }},
    {wm::kBringToFront, [](W& w, WParam, LParam) -> LResult { return Backend().BringToFront(w.Window()), 0; }},
    {wm::kEndBySignal,
     [](W& w, WParam cause, LParam) -> LResult {
         // Any cause other than kDisplayLost is taken as a stop signal, so EndBySignal receives
         // one of these two values whatever number was posted.
         return w.EndBySignal(cause == WParam(EndCause::kDisplayLost) ? EndCause::kDisplayLost : EndCause::kStopSignal),
                0;
     }},
    {wm::kRecordingClosed, [](W& w, WParam, LParam) -> LResult { return w.OnRecordingClosed(), 0; }},
};

} // namespace

// Runs the first row whose message matches; a message without a row gives 0. The steps after the
// table run in both cases. Calls nest here: a command that sends kClose, or a box that runs its
// own message loop, can enter this procedure again before the outer call has returned.
LResult MainWindow::Procedure(uint32_t message, WParam wParam, LParam lParam) {
    LResult result = 0;
    for (const MessageRow& row : kMessages) {
        if (row.message != message) continue;
        result = row.call(*this, wParam, lParam);
        break;
    }
    // What the message did may have moved the recording on, under a
    // question too; the toolbar shows where it is now.
    if (IsWindow(window_)) {
        // Reached only while the window still exists, since kClose may have destroyed it in the
        // row above. The question is checked on each message because its box is open below: once
        // the recording or the answer's meaning has changed, EndOutdatedQuestion ends that box.
        EndOutdatedQuestion();
        ShowRecordingControls();
    }
    return result;
}

} // namespace ls::recorder
