// The ends of the main window's recording and its own: the close of the
// stopped recording (or its discard at once), the roads to the program's end
// (File / Exit, the window's close button, the shutdown notice, the end of a
// close that was to end the program, a stop signal and the display's loss),
// the wait for the stopped recording's close on the way, and the window's
// end. They change the recording's life and the program's end through their
// tables (RecordingLife.cpp).
#include <thread>
#include <utility>
#include <vector>

#include "ConfigFiles.h"
#include "Dialogs.h"
#include "MainWindow.h"
#include "RecorderMessages.h"
#include "RecorderTexts.h"
#include "Utilities.h"
#include "Windows.h"

namespace ls::recorder {

using namespace ls::ui;

void MainWindow::DiscardRecording() {
    if (!recording_) return;
    // The link's slot is cleared after the close: the records the link still
    // holds reach the trace file during it. (A closing session does not take
    // the service's answer to its logout for a lost link.)
    if (closer_.joinable()) closer_.join();
    else recording_->Close();
    SetRecordingSession(nullptr);
    recording_.reset();
    storeFailingShown_ = false;
    state_.life.Take(LifeEvent::kDiscarded);
}

void MainWindow::CloseRecording() {
    if (state_.life.Take(LifeEvent::kCloseBegins) != Then::kGoOn) return;
    stopTicks_ = 0;
    KillTimer(window_, timer::kStop);
    if (end_.Bounded()) BoundTheClose();
    if (!recording_->HasLink()) {
        recording_->CloseWithoutBox();
        OnRecordingClosed();
        return;
    }
    ShowStoreState();
    TraceSession* session = recording_.get();
    const WindowHandle window = window_;
    closer_ = std::thread([session, window] {
        session->CloseWithoutBox();
        PostMessage(window, wm::kRecordingClosed);
    });
}

void MainWindow::OnRecordingClosed() {
    if (state_.life.Take(LifeEvent::kClosed) != Then::kGoOn) return;
    if (closer_.joinable()) closer_.join();
    // No recording from here, also while the boxes below are open.
    const std::unique_ptr<TraceSession> closed = std::move(recording_);
    SetRecordingSession(nullptr);
    storeFailingShown_ = false;
    KillTimer(window_, timer::kSignalEnd);
    if (!end_.Ends()) ShowStopped(closed->LinkLost());
    // No box keeps a program that ends by a signal.
    if (!end_.Bounded()) {
        closed->ShowCloseBox();
        std::vector<std::string> lines;
        if (closed->WriteError()) {
            // The reports lost text (the disk was full at the stop, say); the
            // trace file makes them again when it holds every record.
            lines.push_back(LanguageText(Language(), 3845, closed->FailedReport(),
                                         ReasonText(Language(), closed->WriteError()).c_str()));
            if (closed->TraceFileWhole()) lines.push_back(LanguageText(Language(), 3862, closed->TraceFileName()));
            // It ends with its end record, without the records the close dropped.
            else if (!closed->TraceFileCut())
                lines.push_back(LanguageText(Language(), 3864, closed->TraceFileName(),
                                             static_cast<unsigned long long>(closed->StoredRecords())));
        }
        // A trace file without its end still converts up to where it ends.
        if (closed->TraceFileCut())
            lines.push_back(LanguageText(Language(), 3863, closed->TraceFileName(),
                                         static_cast<unsigned long long>(closed->StoredRecords())));
        std::string text;
        for (const std::string& line : lines) {
            if (!text.empty()) text += '\n';
            text += line;
        }
        if (!text.empty()) MessageBox(window_, text, Text(2201), mb::kOk | mb::kIconError);
    }
    if (end_.Ends()) PostMessage(window_, msg::kClose);
}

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
    switch (state_.life.Take(LifeEvent::kCloseCommand)) {
    case Then::kAskWaitOrDrop:
        // The window ends once the close has (perhaps during the question).
        end_.Take(EndEvent::kCloseTaken);
        AskWaitOrDrop();
        return false;
    case Then::kDiscard:
        // A start that still waits for its service has recorded nothing: no
        // question, and the files it made go again.
        DiscardRecording();
        RemoveMadeFiles(state_.madeFiles);
        break;
    case Then::kGoOn:
        if (!state_.life.Quiet() &&
            AskAboutRecording(LifeEvent::kCloseCommand, LanguageText(Language(), 3954, state_.reports.trace.c_str())) !=
                mb::kIdYes)
            return false;
        // A CAPI recording is stopped first; it ends without waiting for the
        // disconnect. One that began to close, or closed, while the question
        // was open is not stopped again.
        if (state_.life.Take(LifeEvent::kCloseTaken) == Then::kGoOn && TraceSession::IsCapi(settings_->connectionType))
            recording_->Stop();
        end_.Take(EndEvent::kCloseTaken);
        CloseRecording();
        if (state_.life.Closing()) return false;
        break;
    default: break; // no recording
    }
    DestroyWindow(window_);
    return true;
}

void MainWindow::EndBySignal(EndCause cause) {
    EndEvent event = EndEvent::kDisplayLost;
    if (cause == EndCause::kDisplayLost) {
        // The question's box went with the display; nobody can answer it. A
        // recording the user has not stopped ends by the loss.
        if (state_.life.Take(LifeEvent::kDisplayLost) == Then::kGoOn) recording_->NoteEnd(cause);
    } else {
        // The recording's step says where its close is: the signal's event.
        switch (state_.life.Take(LifeEvent::kStopSignal)) {
        case Then::kGoOn: event = EndEvent::kSignalInClose; break;
        case Then::kEndQuestion: event = EndEvent::kSignalAtQuestion; break;
        default: event = EndEvent::kStopSignal; break;
        }
    }
    switch (end_.Take(event)) {
    case EndStep::kBegin: break;
    case EndStep::kDrop: DropOnSignal(cause); return;
    case EndStep::kDropAndEndRuns:
        DropOnSignal(cause);
        EndModalRuns();
        return;
    default: return; // the end runs already (Ctrl+C on xvfb-run ends the display too): its bound holds
    }
    // The close stores on for a while only: a service manager that waits
    // for the end kills the program soon. A close that begins from here
    // (now, or once a box that runs has ended) sets its bound itself.
    if (state_.life.Closing()) BoundTheClose();
    SendMessage(window_, msg::kClose);
}

void MainWindow::BoundTheClose() {
    if (!SetTimer(window_, timer::kSignalEnd, kStoreAfterSignalMs)) OnSignalEndTimer();
}

void MainWindow::OnSignalEndTimer() {
    if (end_.Take(EndEvent::kBoundOver) == EndStep::kDrop) DropOnSignal(end_.Cause());
}

void MainWindow::DropOnSignal(EndCause cause) {
    KillTimer(window_, timer::kSignalEnd);
    if (state_.life.Closing()) recording_->DropQueuedRecords(cause);
}

void MainWindow::AskWaitOrDrop() {
    if (state_.life.Quiet()) return;
    const auto left = static_cast<unsigned long long>(recording_->QueuedRecords());
    const std::string& trace = state_.reports.trace;
    // A full disk is said: what is waited for is lost as well while it lasts.
    const std::string text =
        StoreRefused() ? LanguageText(Language(), 3857, ls::platform::FolderOf(trace).c_str(),
                                      static_cast<unsigned long long>(recording_->LostRecords()), trace.c_str(), left)
                       : LanguageText(Language(), 3861, left, trace.c_str());
    // A question asked while one is open leaves the phase to that one's answer.
    const bool nested = state_.life.Phase() == RecordingPhase::kAsking;
    state_.life.Take(LifeEvent::kQuestionOpens);
    const int answer = AskAboutRecording(LifeEvent::kStopCommand, text);
    if (!nested) state_.life.Take(LifeEvent::kQuestionAnswered);
    // The close may have ended while the box was open; a box that went
    // unanswered, or that an end closed, drops nothing.
    if (answer == mb::kIdNo && !EndingModalRuns() && state_.life.Closing()) recording_->DropQueuedRecords();
}

int MainWindow::AskAboutRecording(LifeEvent command, const std::string& text) {
    const OpenQuestion outer =
        std::exchange(question_, {command, state_.life.Look(command), recording_.get(), ModalRunsOpen()});
    const int answer = MessageBox(window_, text, product::kName, mb::kYesNo | mb::kIconQuestion);
    const bool went = question_.about == nullptr;
    question_ = outer;
    return went ? kWentUnanswered : answer;
}

void MainWindow::EndOutdatedQuestion() {
    const OpenQuestion& q = question_;
    if (!q.about || restartPending_ || EndingModalRuns() || ModalRunsOpen() != q.runsBelow + 1) return;
    if (recording_.get() == q.about && state_.life.Look(q.command) == q.then) return;
    question_.about = nullptr;
    // Its box alone: what runs below it goes on, and nothing of the end
    // stays once the box has returned (the window takes every command).
    EndModalRunsFrom(q.runsBelow);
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
