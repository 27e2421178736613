// The reports' notes and the session's counts: the fixed English lines a
// fault path adds at the end of the .pro report (a loss, a drop and its
// cause, a report that could not be written, a conversion cut short), the
// first refused write of a report, and the records lost, dropped and
// stored.
#include "TraceSession.h"

#include <cerrno>
#include <cstdio>
#include <iterator>
#include <mutex>

#include "TraceSessionParts.h"
#include "Utilities.h"

namespace ls::recorder {

namespace {

// By EndCause: the note of a recording that ended so (none: no note), and
// why its dropped records were dropped ("they were " or "it was " before it).
struct EndCauseNotes {
    const char* ended;
    const char* dropped;
};
constexpr EndCauseNotes kEndCauseNotes[] = {
    {nullptr, "dropped when a stop signal ended the recording"},
    {"*** Recording ended: the display was lost.", "dropped when the display was lost"},
    {nullptr, "dropped at the stop"},
};
static_assert(std::size(kEndCauseNotes) == size_t(EndCause::kUserStop) + 1);

} // namespace

void TraceSession::AddReportNote(const char* line) {
    if (!line || !line[0]) return;
    std::lock_guard<std::mutex> g(noteLock_);
    notes_.push_back({line, false});
}

void TraceSession::AddCutNote(const std::string& line) {
    std::lock_guard<std::mutex> g(noteLock_);
    notes_.push_back({line, true});
}

void TraceSession::NoteEnd(EndCause cause) {
    if (const char* note = kEndCauseNotes[size_t(cause)].ended) AddReportNote(note);
}

void TraceSession::WriteReportNotes() {
    std::vector<Note> notes;
    {
        std::lock_guard<std::mutex> g(noteLock_);
        notes.swap(notes_);
    }
    session::WriterSink sink(proWriter_.get(), txtWriter_.get());
    for (const Note& note : notes) {
        if (!note.everyReport) {
            sink.ToPro(note.line.c_str());
            sink.EndRecord();
            continue;
        }
        // That a conversion was cut short ends each of its reports, in the
        // room kept for it.
        for (TextFileWriter* w : {proWriter_.get(), txtWriter_.get(), unwrittenReport_.get()})
            if (w) w->WriteNote(note.line.c_str());
    }
}

void TraceSession::FinishReports() {
    for (TextFileWriter* w : {proWriter_.get(), txtWriter_.get()})
        if (w) w->Flush();
    if (connectionType_ == kNoConnection) {
        ConversionWriteFailed(); // the last write may have been refused as well
    } else {
        char line[160];
        if (const uint64_t lost = LostRecords(); lost && !lossNoted_) {
            lossNoted_ = true;
            std::snprintf(line, sizeof line, "*** %llu %s could not be stored: %s.",
                          static_cast<unsigned long long>(lost), lost == 1 ? "record" : "records",
                          StoreRefusalReason().c_str());
            AddReportNote(line);
        }
        if (const uint64_t dropped = linkDropped_.load(); dropped && !dropNoted_) {
            dropNoted_ = true;
            const int cause = dropCause_.load();
            const bool one = dropped == 1;
            std::snprintf(line, sizeof line, "*** %llu %s not stored: %s %s.", static_cast<unsigned long long>(dropped),
                          one ? "record was" : "records were", one ? "it was" : "they were",
                          kEndCauseNotes[cause < 0 ? int(EndCause::kUserStop) : cause].dropped);
            AddReportNote(line);
        }
    }
    WriteReportNotes();
    for (TextFileWriter* w : {proWriter_.get(), txtWriter_.get(), unwrittenReport_.get()}) {
        if (!w) continue;
        w->Flush();
        w->ReleaseRoom();
    }
}

bool TraceSession::ConversionWriteFailed() {
    if (writeError_) return true;
    if (!TakeReportError()) return false;
    // Refused before any text reached a report: nothing was converted.
    nothingStored_ = true;
    for (const TextFileWriter* w : {proWriter_.get(), txtWriter_.get()})
        if (w && w->EndPosition() > 0) nothingStored_ = false;
    char line[256];
    std::snprintf(line, sizeof line, "*** This report is incomplete: writing it failed (%s).",
                  EnglishSystemReason(writeError_).c_str());
    AddCutNote(line);
    return true;
}

bool TraceSession::TakeReportError() {
    if (writeError_) return true;
    for (TextFileWriter* w : {proWriter_.get(), txtWriter_.get()}) {
        if (!w || !w->Error()) continue;
        writeError_ = w->Error();
        session::CopyName(failedReport_, w->Name());
        return true;
    }
    return false;
}

std::string TraceSession::StoreRefusalReason() const {
    // The first refusal of the trace file, else of a report; a full disk,
    // and the link's own losses, keep the words they had.
    int error = traceError_.load();
    for (const TextFileWriter* w : {proWriter_.get(), txtWriter_.get()})
        if (!error && w) error = w->Error();
    if (error == 0 || error == ENOSPC) return "the disk was full";
    return EnglishSystemReason(error);
}

uint64_t TraceSession::LostRecords() const {
    uint64_t n = recordsNotStored_.load() + linkLost_.load();
    for (const TextFileWriter* w : {proWriter_.get(), txtWriter_.get()})
        if (w) n += w->LostRecords();
    return n;
}

bool TraceSession::StoreFailing() const {
    if (traceFailing_.load()) return true;
    for (const TextFileWriter* w : {proWriter_.get(), txtWriter_.get()})
        if (w && w->Failing()) return true;
    return false;
}

bool TraceSession::TraceFileWhole() const {
    return recordsNotStored_.load() == 0 && linkLost_.load() == 0 && linkDropped_.load() == 0;
}

std::vector<std::string> TraceSession::WrittenReports() const {
    std::vector<std::string> names;
    if (proWriter_) names.push_back(proName_);
    if (txtWriter_) names.push_back(txtName_);
    return names;
}

} // namespace ls::recorder
