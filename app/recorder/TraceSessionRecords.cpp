// The records of a recording and the messages of its sources: each record
// appended to the trace file whole (a refusal counted, a full disk that
// does not clear told), the recorder's own records and the trace mask, the
// CAPI source's events (its end restarts a recording nobody stopped), the
// link's messages read within what was received (a lost link stops the
// recording without question), and the confirmations that call for more
// requests.
#include "TraceSession.h"

#include <cerrno>
#include <chrono>
#include <cstring>
#include <mutex>

#include "ByteReader.h"
#include "RecorderMessages.h"
#include "TraceSessionParts.h"
#include "Windows.h"

namespace ls::recorder {

using namespace maint;
using session::kLinkHeaderSize;

namespace {

constexpr const char* kLinkLostNote = "*** Recording ended: the connection to the trace service was lost.";
constexpr uint16_t kMaxControllers = 127; // CAPI controller numbers have 7 bits
constexpr uint32_t kLinkClose = 3;        // the link code of a close

} // namespace

size_t TraceSession::WriteRecord(const uint8_t* record, uint16_t length, bool wake) {
    if (!record || length == 0) return 0;
    std::lock_guard<std::recursive_mutex> g(recordLock_);
    if (!traceFile_.IsOpen()) return 0;
    // Whole or not at all: a reader never loses step with the records.
    const size_t written = traceFile_.Append(record, length);
    if (written != length) {
        RecordNotStored(errno);
        return written;
    }
    ++recordsStored_;
    traceFailing_ = false;
    if (wake && wake_) wake_->Set();
    return written;
}

void TraceSession::RecordNotStored(int error) {
    ++recordsNotStored_;
    int none = 0;
    traceError_.compare_exchange_strong(none, error);
    const auto now = std::chrono::steady_clock::now();
    if (!traceFailing_.exchange(true)) {
        failingSince_ = now;
        return;
    }
    // Records keep coming and none is stored: the disk does not clear.
    if (!diskFullTold_ && connectionType_ != kNoConnection &&
        now - failingSince_ >= std::chrono::milliseconds(env_.diskFullLimitMs)) {
        diskFullTold_ = true;
        ls::ui::PostMessage(owner_, wm::kDiskFull, 0, 0);
    }
}

void TraceSession::WriteBeginRecord() {
    uint8_t p[690] = {};
    const std::tm now = Now();
    Put16(p + 0, 690);
    Put16(p + 2, 1);
    const uint16_t format[4] = {1, 0, 4, 0};
    const uint16_t program[4] = {2, 1, 6, 1};
    for (int i = 0; i < 4; ++i) Put16(p + 4 + 2 * i, format[i]);
    Put16(p + 12, 2);
    for (int i = 0; i < 4; ++i) Put16(p + 14 + 2 * i, program[i]);
    Put16(p + 22, 27);
    Put16(p + 24, controller_);
    memcpy(p + 51, "monitor", 7);
    PutBase(p + 76, now);
    memcpy(p + 94, settings_.userName, strnlen(settings_.userName, 80));
    memcpy(p + 174, traceFileName_, strnlen(traceFileName_, kPathSize));
    WriteOwnRecord(ls::command::kInfoBegin, p, sizeof p, true);
}

void TraceSession::WriteEndRecordOfSession() { WriteEnd(true); }

void TraceSession::WriteConnectRecordOfSession() { WriteConnect(true); }

uint16_t TraceSession::SendTraceMask(uint32_t accessFlags) {
    accessFlags_ = accessFlags;
    uint8_t r[kRequestBuffer] = {};
    Put32(r + 10, accessFlags);
    Put16(r + 14, settings_.maxTraceDepth);
    Put16(r + 16, 1);
    memcpy(r + 18, settings_.userName, strnlen(settings_.userName, 80));
    uint32_t traceFlags = 0;
    if (accessFlags) {
        traceFlags = tracemask::kTail | settings_.capiMessageBits | settings_.b3MessageBits | settings_.b3DataBits;
        if (settings_.dChannel) traceFlags |= tracemask::kDChannel;
        if (settings_.bChannel) traceFlags |= tracemask::kBChannel;
    }
    Put32(r + 178, traceFlags);
    // The file gets the request with the password field empty; only the
    // sources get the password.
    char password[sizeof settings_.password];
    memcpy(password, settings_.password, sizeof password);
    password[sizeof password - 1] = 0;
    const uint16_t refNumber = FanOut(r, kAuthentReq, 178, 182, password);
    memset(password, 0, sizeof password);
    return refNumber;
}

TraceSession::EventOutcome TraceSession::HandleSourceEvent(const SourceEvent& event) {
    // A late event of a source this session no longer holds refers to
    // objects that are gone.
    if (event.source && event.source != capi_.get()) return EventOutcome::kHandled;
    switch (event.type) {
    case SourceEvent::kConnected:
        state_ = 0;
        WriteConnectRecordOfSession();
        SendTraceMask(accessFlags_);
        SendOptionalConfigReq(kOptionExtendedLostTraceInfo);
        SendResponderInfoReq();
        return EventOutcome::kHandled;
    case SourceEvent::kDisconnected: {
        int state = -1;
        CapiReasons reasons;
        if (capi_ && capi_->Reasons(reasons)) {
            for (uint32_t r : {reasons.ncci, reasons.plci, reasons.controller})
                if (r) state = int(r);
        }
        state_ = state;
        WriteEndRecordOfSession();
        // Not after a stop: the recording restarts only when nobody stopped it.
        if (!env_.life || life_->Take(LifeEvent::kSourceEnded) != Then::kGoOn) return EventOutcome::kHandled;
        Stop();
        ls::ui::PostMessage(owner_, ls::ui::msg::kCommand, ls::ui::CommandParam(cmd::kStartRecording), 0);
        Close();
        return EventOutcome::kRestart;
    }
    case SourceEvent::kData: {
        auto* block = static_cast<CapiDataBlock*>(event.value);
        const ls::ByteReader data = block ? ls::ByteReader(block->data, block->length) : ls::ByteReader();
        if (data.size() >= kHeaderSize) {
            // The record as long as it says, when the block holds all of it.
            const uint16_t total = data.u16le_at(2);
            if (total >= kHeaderSize && total <= data.size()) {
                WriteRecord(block->data, total, true);
                OnConfirmation(block->data, total);
            }
        }
        if (capi_ && block) capi_->DataResponse(block);
        return EventOutcome::kHandled;
    }
    default: return EventOutcome::kHandled;
    }
}

uint16_t TraceSession::OnLinkData(const uint8_t* message, size_t length) {
    // Everything is read within the message as received, and its header's
    // lengths are claims that it bounds: a message shorter than its header
    // or than it claims is taken as short.
    const ls::ByteReader m(message, length);
    if (m.size() < kLinkHeaderSize) return 0;
    const uint16_t totalLength = m.u16le_at(0);
    const uint16_t headerLength = m.u16le_at(2);
    const uint16_t sourceId = m.u16le_at(4);
    if (totalLength > m.size() || headerLength < kLinkHeaderSize || headerLength > totalLength) return headerLength;
    const ls::ByteReader body = m.slice(headerLength, size_t(totalLength - headerLength));
    if (body.size() < 4) return headerLength;
    // A close ends the link whoever sends it.
    const bool close = body.u32le_at(0) == kLinkClose;
    if (sourceId == 0 && !close) return headerLength;
    if (sourceId == 1 || close) {
        // Only a running recording can lose its link: before the start (the
        // refusal of the login in Open) and once the close has begun (the
        // answer to its logout) the service's messages stop nothing.
        if (started_ && link_ && !link_->IsConnected()) ReportLostLink();
        return headerLength;
    }
    if (body.size() < kHeaderSize) return headerLength;
    const uint16_t recordLength = body.u16le_at(2);
    // A record that claims more than the message holds is not written: the
    // file would lose step with its records.
    if (recordLength < kHeaderSize || recordLength > body.size()) return headerLength;
    WriteRecord(body.data(), recordLength, true);
    OnConfirmation(body.data(), recordLength);
    return headerLength;
}

void TraceSession::ReportLostLink() {
    if (lossReported_.exchange(true)) return;
    AddReportNote(kLinkLostNote);
    // The questions go first: the window reads them when it takes the stop.
    life_->Take(LifeEvent::kLinkLost);
    ls::ui::PostMessage(owner_, ls::ui::msg::kCommand, ls::ui::CommandParam(cmd::kStopRecording, 1), 0);
}

void TraceSession::OnConfirmation(const uint8_t* record, size_t length) {
    const ls::ByteReader r(record, length);
    if (r.size() < kHeaderSize || r.u16le_at(0) != kVersion) return;
    switch (r.u16le_at(6)) {
    case kAuthentConf:
        if (r.holds(10, 4)) {
            const uint32_t result = r.u32le_at(10);
            if (result) ls::ui::PostMessage(owner_, wm::kLoginRefused, 0, ls::ui::LParam(result));
        }
        break;
    case kResponderInfoConf:
        SendRetrieveStatesReq();
        if (r.holds(22, 6)) {
            const uint16_t major = r.u16le_at(22), minor = r.u16le_at(24), revision = r.u16le_at(26);
            if (major > 2 || (major == 2 && (minor > 4 || (minor == 4 && revision > 7)))) {
                SendGetCapabilitiesReq();
                SendGetAllProfilesReq(0);
                SendGetHardwareConfigsReq(0);
            }
        }
        break;
    case kGetAllProfilesConf:
        if (r.holds(26, 4)) options_.BCAPI = (r.u32le_at(26) & 0x3C00) ? 1 : 0;
        if (r.holds(10, 4) && r.u16le_at(10) == 0) {
            uint16_t count = r.u16le_at(12);
            if (count > kMaxControllers + 1) count = kMaxControllers + 1;
            for (uint16_t i = 1; i < count; ++i) {
                SendGetAllProfilesReq(i);
                SendGetHardwareConfigsReq(i);
            }
        }
        break;
    default: break;
    }
}

} // namespace ls::recorder
