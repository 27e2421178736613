// The main window's roads to the program's end: the close (File / Exit, the
// window's close button, the shutdown notice, the end of a close that was to
// end the program), a stop signal and the display's loss, the wait for the
// stopped recording's close on the way, and the window's end. Each changes
// the one ProgramEnd state.
#include <utility>

#include "ConfigFiles.h"
#include "Dialogs.h"
#include "MainWindow.h"
#include "RecorderMessages.h"
#include "RecorderTexts.h"
#include "Utilities.h"
#include "Windows.h"

namespace ls::recorder {

using namespace ls::ui;

bool MainWindow::OnClose() {
    // A box, dialog or sheet runs below this call: the window must not go
    // while it is on the stack (it would take the box with it). The runs
    // end first, and the close comes again from the top level, once.
    if (BelowTopLevel()) {
        EndModalRuns();
        if (!std::exchange(end_.closeWaits, true)) PostToTopLevel(window_, msg::kClose);
        return false;
    }
    end_.closeWaits = false;
    WriteSettings(*settings_, window_);
    if (end_.closing) {
        // The window ends once the close has (perhaps during the question).
        end_.AskToEnd();
        AskWaitOrDrop();
        return false;
    }
    if (recording_) {
        // A start that still waits for its service has recorded nothing: no
        // question, and the files it made go again.
        const bool starting = Starting();
        if (!state_.flags.quiet && !starting &&
            MessageBox(window_, LanguageText(Language(), 3954, state_.reports.trace.c_str()), product::kName,
                       mb::kYesNo | mb::kIconQuestion) != mb::kIdYes)
            return false;
        // As after a stop, the switch S has spared its question: the close
        // may be given up again (the wait-or-drop question). An end by a
        // stop signal or the display's loss keeps its own way, without question.
        if (!end_.Bounded()) state_.flags.quiet = false;
        state_.flags.userStop = true;
        // A CAPI recording is stopped first; it ends without waiting for the disconnect.
        if (TraceSession::IsCapi(settings_->connectionType)) recording_->Stop();
        if (starting) {
            DiscardRecording();
            RemoveMadeFiles(state_.madeFiles);
        } else {
            end_.AskToEnd();
            CloseRecording();
            if (end_.closing) return false;
        }
    }
    DestroyWindow(window_);
    return true;
}

void MainWindow::EndBySignal(EndCause cause) {
    state_.flags.quiet = true;
    if (cause == EndCause::kDisplayLost) {
        // The question's box went with the display; nobody can answer it.
        end_.asking = false;
        // A recording the user has not stopped ends by the loss.
        if (recording_ && !state_.flags.userStop) recording_->NoteEnd(cause);
    } else if (const bool again = std::exchange(end_.signalled, true); end_.closing && (again || end_.asking)) {
        // A second signal, or one while the question is open, does not wait.
        DropOnSignal(cause);
        if (end_.asking) EndModalRuns();
        return;
    }
    // The end runs already (Ctrl+C on xvfb-run ends the display too): its bound holds.
    if (end_.Bounded()) return;
    end_.stage = ProgramEnd::Stage::kBounded;
    end_.cause = cause;
    // The close stores on for a while only: a service manager that waits
    // for the end kills the program soon. A close that begins from here
    // (now, or once a box that runs has ended) sets its bound itself.
    if (end_.closing) BoundTheClose();
    SendMessage(window_, msg::kClose);
}

void MainWindow::BoundTheClose() {
    if (!SetTimer(window_, timer::kSignalEnd, kStoreAfterSignalMs)) DropOnSignal(end_.cause);
}

void MainWindow::OnSignalEndTimer() { DropOnSignal(end_.cause); }

void MainWindow::DropOnSignal(EndCause cause) {
    KillTimer(window_, timer::kSignalEnd);
    end_.stage = ProgramEnd::Stage::kDropping;
    if (end_.closing && recording_) recording_->DropQueuedRecords(cause);
}

void MainWindow::AskWaitOrDrop() {
    if (state_.flags.quiet || !recording_) return;
    const auto left = static_cast<unsigned long long>(recording_->QueuedRecords());
    const std::string& trace = state_.reports.trace;
    // A full disk is said: what is waited for is lost as well while it lasts.
    const std::string text =
        StoreRefused() ? LanguageText(Language(), 3857, ls::platform::FolderOf(trace).c_str(),
                                      static_cast<unsigned long long>(recording_->LostRecords()), trace.c_str(), left)
                       : LanguageText(Language(), 3861, left, trace.c_str());
    const bool outer = std::exchange(end_.asking, true);
    const int answer = MessageBox(window_, text, product::kName, mb::kYesNo | mb::kIconQuestion);
    end_.asking = outer;
    // The close may have ended while the box was open; a box that an end
    // closed was not answered, and drops nothing.
    if (answer == mb::kIdNo && !EndingModalRuns() && end_.closing && recording_) recording_->DropQueuedRecords();
}

void MainWindow::OnDestroy() {
    // The files of a start that had not taken its report set yet (its box
    // was up when the program ended) go as a failed start's do.
    RemoveMadeFiles(state_.madeFiles);
    DiscardConversion();
    KillTimer(window_, timer::kClock);
    KillTimer(window_, timer::kStop);
    KillTimer(window_, timer::kSignalEnd);
    info_.CloseInfoBox();
    const MenuHandle menu = GetMenu(window_);
    SetMenu(window_, kNoMenu);
    DestroyMenu(menu);
    // The status bar, toolbar and tool tips go with the window (its children).
    statusBar_ = toolbar_ = toolTip_ = kNoWindow;
    titleLock_.Release();
    SetWindowData(window_, 0);
    PostQuitMessage(0);
}

} // namespace ls::recorder
