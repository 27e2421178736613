// Maintenance requests, the recorder's own records and their fan-out.
#include "TraceSessionBase.h"

#include <cstring>

#include "Ruzerov.h"

namespace ls::recorder {

using namespace maint;

namespace {

// A text into a zero-filled field; a text as long as the field has no NUL.
void PutField(uint8_t* field, size_t size, const char* text) {
    // The field is cleared before the null check, so a null text leaves it all zero. strnlen stops
    // at the field's size, which cuts a longer text there.
    memset(field, 0, size);
    if (!text) return;
    const size_t n = strnlen(text, size);
    memcpy(field, text, n);
}

std::tm SystemLocalTime() {
    const std::time_t t = std::time(nullptr);
    std::tm now{};
    // localtime_r fills the caller's own struct, so threads that take the time together share no
    // static buffer.
    localtime_r(&t, &now);
    return now;
}

} // namespace

TraceSessionBase::TraceSessionBase() : localTime_(&SystemLocalTime) {}

// Repeats the ending of the sources for an owner that did not call Close, since a base destructor
// can no longer reach a derived Close. After a Close both pointers are null and only the cipher is
// left to free.
TraceSessionBase::~TraceSessionBase() {
    cipher_.reset();
    capi_.reset();
    if (link_) {
        link_->Logout(2000);
        link_->Disconnect(2000);
        link_.reset();
    }
}

// The sources end before the trace file closes, as they are what brings records to it. The logout
// travels over the connection and so has to come before the disconnect.
int TraceSessionBase::Close() {
    capi_.reset();
    if (link_) {
        link_->Logout(2000);
        link_->Disconnect(2000);
        link_.reset();
    }
    traceFile_.Close();
    return 1;
}

// The connect record is written before any request goes out, so it precedes their copies in the
// trace file. A data block is only acknowledged here; its content is not stored.
void TraceSessionBase::OnSourceEvent(const SourceEvent& event) {
    switch (event.type) {
    case SourceEvent::kConnected:
        WriteConnectRecord();
        SendTraceMask(0x40);
        SendResponderInfoReq();
        break;
    case SourceEvent::kDisconnected: WriteEndRecord(); break;
    case SourceEvent::kData:
        if (capi_) capi_->DataResponse(static_cast<CapiDataBlock*>(event.value));
        break;
    default: break;
    }
}

uint16_t TraceSessionBase::OnLinkData(const uint8_t* message, size_t length) {
    // The length field sits in bytes 2 and 3, so a message shorter than 4 bytes yields 0 instead
    // of a read past its end.
    return message && length >= 4 ? Get16(message + 2) : 0;
}

uint16_t TraceSessionBase::SendTraceMask(uint32_t) { return 0; }

// Returns 0 for a null or empty record and for a closed file. FanOut and WriteOwnRecord call this
// with recordLock_ already held, which works because the lock is recursive.
size_t TraceSessionBase::WriteRecord(const uint8_t* record, uint16_t length, bool) {
    if (!record || length == 0 || !traceFile_.IsOpen()) return 0;
    std::lock_guard<std::recursive_mutex> g(recordLock_);
    return traceFile_.Append(record, length);
}

uint16_t TraceSessionBase::NextRefNumber() {
    std::lock_guard<std::recursive_mutex> g(recordLock_);
    // Zero is skipped when the 16-bit counter wraps: 65535 is followed by 1. WriteOwnRecord puts 0
    // into records without a number.
    if (++refNumber_ == 0) ++refNumber_;
    return refNumber_;
}

// Completes the header of a request whose body the caller has filled, stores a copy in the trace
// file, then sends it to whichever sources exist. fixedLength leaves out variable data at the end,
// totalLength includes it. The buffer must have room for the password field (bytes 98 to 177) if
// one is given, and for the padding to a full cipher block. The number is returned whatever the
// sends result in.
uint16_t TraceSessionBase::FanOut(uint8_t* request, uint16_t command, uint16_t fixedLength, uint16_t totalLength,
                                  const char* password, bool skipLinkOnIllegalApp) {
    Put16(request + 0, kVersion);
    Put16(request + 2, totalLength);
    Put16(request + 4, fixedLength);
    Put16(request + 6, command);
    uint16_t refNumber;
    {
        // The refNumber and the file's copy under one lock: the file holds
        // the requests in the order of their numbers.
        std::lock_guard<std::recursive_mutex> g(recordLock_);
        refNumber = NextRefNumber();
        Put16(request + 8, refNumber);
        WriteRecord(request, totalLength, true);
    }
    // The password goes in only after the file's copy was written, so the trace file does not hold
    // it.
    if (password) PutField(request + 98, 80, password);
    size_t sendLength = totalLength;
    if (cipher_) {
        // Rounds up to whole 8-byte blocks: 12 becomes 16, 16 stays 16, 31 becomes 32. The
        // header's length field keeps the unpadded value.
        sendLength = (sendLength - 1) / 8 * 8 + 8;
        EncryptBlocks(request, sendLength);
    }
    uint32_t capiResult = 0;
    if (capi_) capiResult = capi_->SendData(request, uint16_t(sendLength));
    // Without a CAPI source capiResult stays 0, so the link is not skipped.
    if (link_ && !(skipLinkOnIllegalApp && capiResult == kCapiIllegalApplication))
        link_->SendRecord(destinationId_, uint16_t(sendLength), request);
    // The password does not outlive the send.
    if (password) memset(request + 98, 0, 80);
    return refNumber;
}

uint16_t TraceSessionBase::SendResponderInfoReq() {
    uint8_t r[kRequestBuffer] = {};
    Put16(r + 10, 1); // MAINT_INFO_VERSION_SERIAL
    return FanOut(r, kResponderInfoReq, 12, 12);
}

// Returns 0, not the request's number as most of its siblings do.
uint16_t TraceSessionBase::SendOptionalConfigReq(uint32_t optionsRequested) {
    uint8_t r[kRequestBuffer] = {};
    uint32_t highest;
    if (cipher_) {
        highest = cipher_->HighestFormula();
    } else {
        // Without encryption there is no cipher to ask, so a temporary one is set up just to learn
        // the highest formula.
        DesCipher asked;
        asked.Init(0);
        highest = asked.HighestFormula();
        asked.Release();
    }
    Put16(r + 10, 4);
    Put32(r + 12, optionsRequested);
    Put32(r + 16, highest);
    FanOut(r, kOptionalConfigReq, 20, 20);
    return 0;
}

uint16_t TraceSessionBase::SendRetrieveStatesReq() {
    {
        // The start and the responder's confirmation (on the link's dispatch
        // thread) may ask at the same time: one of them sends.
        std::lock_guard<std::recursive_mutex> g(recordLock_);
        if (!retrieveStatesEnabled_) {
            // Clearing the mark while disabled lets the request go out once more after it is
            // enabled again.
            retrieveStatesSent_ = false;
            return 0;
        }
        if (retrieveStatesSent_) return 0;
        // Marked before the send and under the lock, so a second caller returns 0 even while the
        // first is still sending.
        retrieveStatesSent_ = true;
    }
    uint32_t flags = kRetrieveSbusLineState | kRetrieveResponderState | kRetrieveChargingInfo;
    // The generic channel state bit alone requests both the D-channel layer 2 and the B-channel
    // layer 1 states.
    if (accessFlags_ & (kAccessDChannelLayer2State | kAccessGenericChannelState)) flags |= kRetrieveDChannelL2State;
    if (accessFlags_ & (kAccessBChannelLayer1State | kAccessGenericChannelState)) flags |= kRetrieveBChannelL1State;
    if (accessFlags_ & kAccessMonitorPnpAndPower) flags |= kRetrieveMonitorPnpAndPower;
    uint8_t r[kRequestBuffer] = {};
    Put16(r + 10, 4);
    Put32(r + 12, flags);
    return FanOut(r, kRetrieveStatesReq, 16, 16, nullptr, true);
}

uint16_t TraceSessionBase::SendGetAllProfilesReq(uint16_t controller) {
    uint8_t r[kRequestBuffer] = {};
    Put16(r + 10, controller);
    return FanOut(r, kGetAllProfilesReq, 12, 12);
}

uint16_t TraceSessionBase::SendGetHardwareConfigsReq(uint16_t controller) {
    uint8_t r[kRequestBuffer] = {};
    Put16(r + 10, controller);
    return FanOut(r, kGetHardwareConfigsReq, 12, 12);
}

uint16_t TraceSessionBase::SendGetCapabilitiesReq() {
    uint8_t r[kRequestBuffer] = {};
    Put32(r + 10, 1);
    return FanOut(r, kGetCapabilitiesReq, 14, 14);
}

uint16_t TraceSessionBase::SendGuardTransactionResp(uint32_t a, uint32_t b, uint32_t c, uint8_t length,
                                                    const uint8_t* data) {
    uint8_t r[kRequestBuffer] = {};
    Put32(r + 10, a);
    Put32(r + 14, b);
    Put32(r + 18, c);
    // Null data counts as length 0, so the total stays consistent with what follows: 5 bytes of
    // data give a total of 27, none gives 22.
    if (!data) length = 0;
    if (length) memcpy(r + 22, data, length); // 22 + 255 fits the buffer
    return FanOut(r, kGuardTransactionResp, 22, uint16_t(22 + length));
}

uint16_t TraceSessionBase::SendGuardTransactionReq(uint32_t a, uint32_t b, uint8_t length, const uint8_t* data) {
    uint8_t r[kRequestBuffer] = {};
    Put32(r + 10, a);
    Put32(r + 14, b);
    if (!data) length = 0;
    // At most 18 + 255 = 273 bytes, less than the response above needs in a buffer of the same
    // size.
    if (length) memcpy(r + 18, data, length);
    return FanOut(r, kGuardTransactionReq, 18, uint16_t(18 + length));
}

uint16_t TraceSessionBase::SendGuardTransactionStateResp(uint32_t a) {
    uint8_t r[kRequestBuffer] = {};
    Put32(r + 10, a);
    return FanOut(r, kGuardTransactionStateResp, 14, 14);
}

uint16_t TraceSessionBase::SendEepromAccessReq(uint16_t controller, uint32_t operation, uint32_t unit, uint32_t value,
                                               uint32_t length, const uint8_t* data) {
    // Data is attached for operation 1 only; otherwise the request ends after 28 bytes, though the
    // length field still carries the caller's value.
    const bool withData = operation == 1 && length && data;
    // Checked before the copy and before the total is narrowed to 16 bits. The 0 returned means
    // that nothing was stored or sent, as NextRefNumber never yields 0.
    if (withData && length > kRequestSize - 28) return 0;
    uint8_t r[kRequestBuffer] = {};
    Put16(r + 10, controller);
    Put32(r + 12, operation);
    Put32(r + 16, unit);
    Put32(r + 20, value);
    Put32(r + 24, length);
    if (withData) memcpy(r + 28, data, length);
    return FanOut(r, kEepromAccessReq, 28, uint16_t(withData ? 28 + length : 28));
}

uint16_t TraceSessionBase::SendStatesAndProgressReq(uint32_t a, uint32_t b, uint32_t c, uint32_t d, uint32_t e) {
    uint8_t r[kRequestBuffer] = {};
    const uint32_t v[5] = {a, b, c, d, e};
    // The five values fill bytes 10 to 29; byte 30, the last of the 31 sent, stays zero.
    for (int i = 0; i < 5; ++i) Put32(r + 10 + 4 * i, v[i]);
    return FanOut(r, kStatesAndProgressReq, 31, 31);
}

// Goes straight to the link instead of through FanOut, so it takes no number from this session and
// puts no copy in the trace file here.
uint16_t TraceSessionBase::SendLinkEcho(unsigned timeoutMs) {
    if (!link_) return kEchoWithoutLink;
    uint8_t echo[10] = {};
    return link_->Echo(timeoutMs, sizeof echo, echo);
}

// Fills 18 bytes at the given place, the first two holding that length. std::tm counts years from
// 1900 and months from 0, so 124 and 0 become 2024 and 1.
void TraceSessionBase::PutBase(uint8_t* at, const std::tm& now) const {
    Put16(at, 18);
    Put32(at + 2, accessFlags_);
    Put16(at + 6, uint16_t(now.tm_year + 1900));
    Put16(at + 8, uint16_t(now.tm_mon + 1));
    Put16(at + 10, uint16_t(now.tm_mday));
    Put16(at + 12, uint16_t(now.tm_hour));
    Put16(at + 14, uint16_t(now.tm_min));
    Put16(at + 16, uint16_t(now.tm_sec));
}

void TraceSessionBase::WriteOwnRecord(uint16_t command, const uint8_t* payload, uint16_t payloadLength, bool numbered) {
    // Header and payload in one write: the record reaches the file whole or
    // not at all, and no other record comes between its parts.
    uint8_t record[kHeaderSize + kLongestOwnPayload];
    // A payload that is too long drops the record before a number is taken, so the numbering gets
    // no gap.
    if (payloadLength > kLongestOwnPayload) return;
    const uint16_t total = uint16_t(kHeaderSize + payloadLength);
    Put16(record, kVersion);
    Put16(record + 2, total);
    Put16(record + 4, total);
    Put16(record + 6, command);
    if (payloadLength) memcpy(record + kHeaderSize, payload, payloadLength);
    // Held across the numbering and the write, so that numbered records and requests from other
    // threads reach the file in the order of their numbers.
    std::lock_guard<std::recursive_mutex> g(recordLock_);
    Put16(record + 8, numbered ? NextRefNumber() : 0);
    WriteRecord(record, total, true);
}

void TraceSessionBase::WriteEndRecord() { WriteEnd(false); }

void TraceSessionBase::WriteConnectRecord() { WriteConnect(false); }

void TraceSessionBase::WriteEnd(bool numbered) {
    uint8_t p[42] = {};
    // One clock reading serves both the base block and the time fields at 32 to 36, so the two
    // cannot disagree.
    const std::tm now = Now();
    Put16(p, 42);
    PutBase(p + 2, now);
    // Without a CAPI source the reasons keep the defaults of their type.
    CapiReasons reasons;
    if (capi_) capi_->Reasons(reasons);
    Put32(p + 20, reasons.ncci);
    Put32(p + 24, reasons.plci);
    Put32(p + 28, reasons.controller);
    Put16(p + 32, uint16_t(now.tm_hour));
    Put16(p + 34, uint16_t(now.tm_min));
    Put16(p + 36, uint16_t(now.tm_sec));
    WriteOwnRecord(ls::command::kEndMsg, p, sizeof p, numbered);
}

// The record is the header alone; WriteOwnRecord does not touch the null payload when its length
// is 0.
void TraceSessionBase::WriteConnect(bool numbered) { WriteOwnRecord(ls::command::kConnectMsg, nullptr, 0, numbered); }

void TraceSessionBase::EncryptBlocks(uint8_t* buffer, size_t length) const {
    if (!cipher_ || !buffer) return;
    // Works on whole blocks, so the length must be a multiple of 8 or the last block would reach
    // past it; FanOut pads for this.
    for (size_t at = 0; at < length; at += 8) cipher_->EncryptBlock(buffer + at);
}

void TraceSessionBase::DecryptBlocks(uint8_t* record, size_t available) const {
    if (!cipher_ || !record || available < 4) return;
    size_t total = Get16(record + 2);
    if (total > available) total = available;
    // A block that begins before the record's end is decrypted whole if it is all there: a total
    // of 12 takes two blocks when 16 bytes are available, but one when only 12 are.
    for (size_t at = 0; at + 8 <= available && at < total; at += 8) cipher_->DecryptBlock(record + at);
}

int TraceSessionBase::SetEncryption(bool on, uint32_t formula, const uint8_t key[8]) {
    if (!on) {
        if (cipher_) cipher_->Release();
        cipher_.reset();
        return 0;
    }
    // An existing cipher is kept and only given the new key, so Init runs once for each cipher
    // made. Switching off discards it, and FanOut then sends plain, unpadded requests.
    if (!cipher_) {
        cipher_ = std::make_unique<DesCipher>();
        cipher_->Init(0);
    }
    return cipher_->SetKeyByFormula(formula, key);
}

} // namespace ls::recorder
