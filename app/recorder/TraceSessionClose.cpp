// The stop and the close: the trace mask 0 (and a CAPI monitor connection
// cleared), then the close, which silences the source, has the link hand
// on what it still holds before the end record, lets a recording's decode
// thread decode the file to its end, finishes and closes the reports, and
// removes the files its save mode does not keep. What the link still holds may
// be counted and dropped from any thread meanwhile.
#include "TraceSession.h"

#include <cerrno>
#include <cstdio>
#include <mutex>
#include <thread>
#include <utility>

#include "Product.h"
#include "RecorderTexts.h"
#include "TerminalText.h"
#include "Utilities.h"

namespace ls::recorder {

int TraceSession::Stop() {
    if (capi_) {
        SendTraceMask(0);
        return state_ == 0 ? capi_->Disconnect() : 0;
    }
    if (!link_) return -1;
    if (started_ && accessFlags_) SendTraceMask(0);
    return 0;
}

int TraceSession::Close() {
    CloseWithoutBox();
    ShowCloseBox();
    return 1;
}

void TraceSession::CloseWithoutBox() {
    GiveUpOpen();
    // The source falls silent first and the end record is written; then a
    // recording's decode thread decodes what is left in the file, so the
    // reports hold every record, the end record too. A conversion stops at once.
    capi_.reset();
    const bool started = started_.exchange(false);
    if (link_) {
        // The records still queued reach the file during the disconnect,
        // before the end record; what the link could not hand on (or
        // dropped) is counted once its threads have ended, so that none
        // comes after the end record.
        link_->Logout(2000);
        link_->Disconnect(2000);
        link_->EndThreads();
        linkLost_ += link_->LostMessages();
        linkDropped_ += link_->DroppedMessages();
        if (started) WriteEndRecordOfSession();
        TakeLink();
    }
    // Its last write refused (the end record's, say), the file ends early.
    traceCut_ = connectionType_ != kNoConnection && traceFailing_.load();
    if (connectionType_ == kNoConnection) stop_ = true;
    finish_ = true;
    if (wake_) wake_->Set();
    if (decodeThread_.joinable() && decodeThread_.get_id() != std::this_thread::get_id()) decodeThread_.join();
    stop_ = true;
    wake_.reset();
    ruzerov_.reset();
    // Notes that came after the decode thread ended, or with none.
    FinishReports();
    if (txtWriter_) txtWriter_->Close();
    if (proWriter_) proWriter_->Close();
    unwrittenReport_.reset();
    // A recording's reports that the disk refused (at the stop, say): the
    // owner says so, as the trace file can make them again.
    if (connectionType_ != kNoConnection && saveMode_ >= kNormal) TakeReportError();
    txtWriter_.reset();
    proWriter_.reset();
    // A conversion's reports beside that were not put in place go.
    proBeside_.Drop();
    txtBeside_.Drop();
    // Only reports this session made go: an open that failed leaves those
    // of an earlier recording. (A conversion's go with it unless they were
    // put in place.) What goes is the session's own file, still held: a
    // name that has come to mean another file (the set renamed, and a new
    // set of the old names begun) is left.
    if (reportsMade_ && (saveMode_ == kTemporaryOnly || saveMode_ == kBinaryOnly)) {
        if (!txtName_.empty()) hold_.Remove(txtName_);
        if (!proName_.empty()) hold_.Remove(proName_);
    }
    CloseTraceFile();
    // After the last write the set is let go.
    hold_.Release();
}

void TraceSession::ShowCloseBox() {
    if (removeError_) ShowSystemError(removeError_, owner_, product::kName, env_.language);
    removeError_ = 0;
    // A conversion that the close cut short ends without a box: a line
    // says what became of its reports.
    if (std::exchange(closedShort_, false) && cut_ != Cut::kNone) {
        const std::string line = LanguageText(env_.language, cut_ == Cut::kEarlierKept ? 3866 : 3867, traceFileName_,
                                              proName_.c_str(), txtName_.c_str());
        std::fprintf(stderr, "linescope: %s\n", ls::platform::TerminalText(line).c_str());
    }
}

std::unique_ptr<TraceLinkSource> TraceSession::TakeLink() {
    std::lock_guard<std::mutex> g(linkLock_);
    return std::move(link_);
}

uint64_t TraceSession::QueuedRecords() {
    std::lock_guard<std::mutex> g(linkLock_);
    return link_ ? link_->QueuedMessages() : 0;
}

void TraceSession::DropQueuedRecords(EndCause cause) {
    std::lock_guard<std::mutex> g(linkLock_);
    if (!link_) return;
    int none = -1;
    dropCause_.compare_exchange_strong(none, int(cause));
    link_->DropQueued();
}

void TraceSession::CloseTraceFile() {
    if (!traceFile_.IsOpen()) return;
    const int64_t size = traceFile_.Size();
    traceFile_.Close();
    if ((size == 0 || saveMode_ == kTemporaryOnly) && !hold_.Remove(traceFileName_)) removeError_ = errno;
}

} // namespace ls::recorder
