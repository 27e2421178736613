// The recording and conversion session, along its life: made, opened
// (TraceSessionOpen.cpp), started here, its records written and the link's
// messages taken (TraceSessionRecords.cpp) while the decode thread turns
// the trace file into the reports (TraceSessionDecode.cpp), stopped and
// closed (TraceSessionClose.cpp), with the notes of the faults at the end
// of the .pro report (TraceSessionNotes.cpp). A recording's session moves
// the recording's life (RecordingLife.h) on as it opens, as its link goes
// down and as its CAPI connection ends; the one LinkCallback forwards to is
// kept in TraceSessionSlot.cpp.
#include "TraceSession.h"

#include <memory>
#include <thread>

#include "TraceSessionParts.h"

namespace ls::recorder {

using namespace maint;

TraceSession::TraceSession(const SessionEnvironment& environment)
    : env_(environment), life_(environment.life ? environment.life : &ownLife_) {
    connectionType_ = kCapiController;
}

TraceSession::~TraceSession() {
    // An owner that did not close ends the open's thread here.
    GiveUpOpen();
    session::ForgetRecordingSession(this);
}

int TraceSession::StartMonitor(uint8_t controller) {
    // No source (connection type 0): nothing starts. A decode thread would
    // take the empty trace file for a finished conversion and say so.
    if (!capi_ && !link_) return state_;
    if (saveMode_ != kBinaryOnly && ruzerov_) {
        {
            // A link is up already: its dispatch thread may be writing a record.
            std::lock_guard<std::recursive_mutex> g(recordLock_);
            wake_ = std::make_unique<ls::platform::Event>(true, true);
        }
        decodeThread_ = std::thread([this] { DecodeLoop(); });
    }
    controller_ = controller;
    accessFlags_ = kRecorderAccess;
    WriteBeginRecord();
    if (capi_) {
        state_ = int(capi_->Connect(controller_, 27, "monitor", nullptr));
    } else if (link_) {
        state_ = 0;
        lossReported_ = false;
        started_ = true;
        SendTraceMask(accessFlags_);
        SendOptionalConfigReq(kOptionExtendedLostTraceInfo);
        SendResponderInfoReq();
        SendRetrieveStatesReq();
        // A link lost since the open told nobody: the service's message came
        // before the start and stopped nothing.
        if (!link_->IsConnected()) ReportLostLink();
    }
    return state_;
}

bool TraceSession::StartConversion() {
    if (!ruzerov_) return false;
    wake_ = std::make_unique<ls::platform::Event>(true, false);
    decodeThread_ = std::thread([this] { DecodeLoop(); });
    return decodeThread_.joinable();
}

void TraceSession::WaitForConversion() {
    if (decodeThread_.joinable() && decodeThread_.get_id() != std::this_thread::get_id()) decodeThread_.join();
}

} // namespace ls::recorder
