// The decode thread: the loop that has the decoding core read the trace
// file record by record (a recording's while it grows, woken by each record
// written; a conversion's to its end), the routing of each call's texts
// to the .pro and the .txt report by the viewing flags, and a conversion's
// reports put in place at its end.
#include "TraceSession.h"

#include <cerrno>
#include <utility>

#include "Priority.h"
#include "RecorderMessages.h"
#include "TraceSessionParts.h"
#include "Windows.h"

namespace ls::recorder {

namespace {

constexpr const char* kConversionStoppedNote = "*** Conversion stopped before the end of the trace file.";

} // namespace

void RouteTexts(uint32_t result, const ViewingModus& flags, char* text1, char* text2, char* text3, ReportSink& sink) {
    auto route = [&](char* text, uint8_t flag) {
        if (!text[0]) return;
        if (flag) sink.ToTxt(text);
        else sink.ToPro(text);
        text[0] = 0;
    };
    if (result != ls::result::kBegin && result != ls::result::kEnd && text2[0]) {
        sink.ToPro(text2);
        if (flags.protocols != flags.capi) sink.ToTxt(text2);
        text2[0] = 0;
    }
    switch (result) {
    case ls::result::kEndOfFile:
    case ls::result::kSuppressed: break;
    case ls::result::kMaint: route(text1, flags.special); break;
    case ls::result::kCapiTrace: route(text1, flags.capi); break;
    case ls::result::kBegin:
    case ls::result::kX31:
        route(text2, flags.capi);
        route(text3, flags.protocols);
        route(text1, flags.special);
        break;
    case ls::result::kEnd:
        route(text3, flags.special);
        route(text1, flags.protocols);
        route(text2, flags.capi);
        break;
    default: route(text1, flags.protocols); break;
    }
}

void TraceSession::PlaceReports(bool cutShort) {
    // A file that is no trace file, or reports refused at their first
    // write, converted nothing: the reports there stay as they were, and
    // the files beside them go now.
    const auto leave = [this] {
        proBeside_.Drop();
        txtBeside_.Drop();
    };
    const bool earlier = proBeside_.ReportStands() || txtBeside_.ReportStands();
    // Its box says so where earlier reports stay.
    if (nothingStored_ && !notTraceFile_ && earlier) cut_ = Cut::kEarlierKept;
    if (notTraceFile_ || nothingStored_) return leave();
    // Cut reports never take the place of whole ones: where an earlier
    // report stands, nothing of a conversion cut short is put in place.
    if (cutShort) {
        cut_ = earlier ? Cut::kEarlierKept : Cut::kCutInPlace;
        if (earlier) return leave();
    }
    for (auto [beside, name] : {std::pair{&proBeside_, &proName_}, std::pair{&txtBeside_, &txtName_}}) {
        if (!beside->IsOpen() || beside->PutInPlace() || writeError_) continue;
        writeError_ = errno ? errno : EIO;
        session::CopyName(failedReport_, name->c_str());
    }
}

void TraceSession::DecodeLoop() {
    ls::platform::SetCurrentThreadPriority(ls::platform::priority::kThreadLowest);
    const bool conversion = connectionType_ == kNoConnection;
    session::WriterSink sink(proWriter_.get(), txtWriter_.get());
    char* t1 = text1_.get();
    char* t2 = text2_.get();
    char* t3 = text3_.get();
    bool first = true;
    while (ruzerov_ && !stop_) {
        // Taken before the read: once the close has asked to finish, every
        // record is in the file, so a read that then finds no more has seen
        // them all. Taken after it, the close could write the rest and ask
        // in between, and the rest would never be decoded.
        const bool finishing = finish_.load();
        t1[0] = t2[0] = t3[0] = 0;
        uint32_t result;
        if (saveMode_ > kNormal) result = ruzerov_->ProtocolOutputCAPString(t1, kTextSize, ls::filter::kAll);
        else
            result = ruzerov_->ProtocolOutputString(ls::filter::kAll, ls::filter::kAll, t1, kTextSize, t2, kTextSize,
                                                    t3, kTextSize);
        // A stored file whose very first record cannot be read is no trace
        // file: nothing of it is written, the window says so.
        if (conversion && first && (result == ls::result::kNothing || result == ls::result::kIncomplete)) {
            notTraceFile_ = true;
            ruzerov_.reset();
            break;
        }
        first = false;
        // No record, or not all of it there yet; or no file to read at all.
        const bool waitForMore = result == ls::result::kEndOfFile || result == ls::result::kIncomplete ||
                                 (result == ls::result::kNothing && !decoderHasFile_);
        if (!waitForMore) {
            RouteTexts(result, viewing_, t1, t2, t3, sink);
            sink.EndRecord();
            if (!conversion || !ConversionWriteFailed()) continue;
            // A report that cannot be written ends the conversion.
            ruzerov_.reset();
            break;
        }
        if (conversion) {
            // A stored file cut short ends with its last whole record and the
            // line that tells so.
            if (result == ls::result::kIncomplete) {
                endedInError_ = true;
                RouteTexts(ls::result::kNothing, viewing_, t1, t2, t3, sink);
                sink.EndRecord();
            }
            ruzerov_.reset();
            break;
        }
        // A recording: the rest comes with the next write, which wakes us;
        // at the close, everything written has been decoded now.
        if (finishing) break;
        wake_->Wait();
    }
    // A conversion that the close cut short (the program's end) says so
    // behind the last record it decoded, in each report.
    closedShort_ = conversion && stop_ && ruzerov_;
    if (closedShort_) AddCutNote(kConversionStoppedNote);
    // The reports are whole on disk, and in their place, when the window
    // says the conversion has ended, not only when it closes the session
    // after the box. The set stays held until the window has taken that end
    // (LetSetGo): a start onto it waits for the conversion's end as told.
    FinishReports();
    if (conversion) PlaceReports(closedShort_ || writeError_ != 0);
    if (conversion && !stop_ && owner_ != ls::ui::kNoWindow)
        ls::ui::PostMessage(owner_, wm::kConversionDone, notTraceFile_ ? 1 : 0, ls::ui::LParam(writeError_));
}

} // namespace ls::recorder
