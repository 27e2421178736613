// The CAPI decoder's interface and its trace records: dispatch by record type,
// the application filter, call and return records, register dumps, signal
// records and B3 data blocks with their optional capture files.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <iterator>

#include "APICONVERT.h"
#include "BoundedText.h"
#include "StringHelpers.h"

namespace {

// Turns trace records, one per call, into text in the caller's buffer. BeginRecord binds buffer
// and record, DecodeTraceRecord chooses a printer by record type, and EndRecord releases both. The
// detailed form goes through the TraceRecordKind table, the short form through a switch, and B3
// data blocks have a path of their own that also feeds the capture files. State is carried from
// record to record: the AX of the last call decides how a later error code is named, lineOpen_
// joins a message to its call, and a call's time opens or closes the output. Records therefore
// have to arrive in trace order.
const char kDashes80[] = "--------------------------------------------------------------------------------";
const char kSeparator78[] = "  ------------------------------------------------------------------------------";
const char kRegisterNames[] = "    AX   BX   CX   DX   DS   ES   SI   DI   SS   SP   BP";

int OpenCaptureFile(const char* name) {
    // A missing or empty name means no capture; -1 stands for "not open" wherever these
    // descriptors are used.
    if (!name || !name[0]) return -1;
    // Raw B3 data may hold user data: the file is its owner's alone.
    const int fd = open(name, O_RDWR | O_CREAT | O_TRUNC | O_SYNC | O_CLOEXEC, S_IRUSR | S_IWUSR);
    // The mode given to open() counts only when the file is created. A file that already existed
    // keeps its old permissions until they are narrowed here.
    if (fd >= 0) (void)fchmod(fd, S_IRUSR | S_IWUSR);
    return fd;
}

// Resetting to -1 makes a second close harmless and lets SetCapiDecoding see that the file may be
// opened again.
void CloseFile(int& fd) {
    if (fd >= 0) close(fd);
    fd = -1;
}

} // namespace

APICONVERT::APICONVERT(ls::DecoderContext* context)
    : context_(context), options_(context ? context->Options() : nullptr) {
    // Static because options_ keeps the pointer after the constructor returns. With this fallback
    // options_ is not null even without a context.
    static const ZOLMProtokollDekodieren kDefaults;
    if (!options_) options_ = &kDefaults;
    SetCapiDecoding(options_, 1, 0);
}

APICONVERT::~APICONVERT() {
    out_ = nullptr;
    CloseFile(captureFile1_);
    CloseFile(captureFile2_);
}

// A null `options` keeps the previous ones. The display flags are copied, so a change in
// CapiDecoding takes effect at the next call of this method. The time window is opened to its full
// range again, and `reset` also drops a pending line and the output buffer.
void APICONVERT::TakeDisplayOptions(const ZOLMProtokollDekodieren* options, uint16_t capture, uint16_t reset) {
    if (options) options_ = options;
    memcpy(display_, options_->CapiDecoding, sizeof display_);
    windowStart_ = 0;
    windowEnd_ = 0xFFFFFFFF;
    infoPrefix_[0] = 0;
    captureState_ = capture;
    if (reset) {
        line_[0] = 0;
        lineLength_ = 0;
        out_ = nullptr;
        outCapacity_ = 0;
        outLength_ = 0;
    }
}

// Without file names both capture files are closed, whatever `capture` says; Capture then finds no
// descriptor and writes nothing.
void APICONVERT::SetCapiDecoding(const ZOLMProtokollDekodieren* options, uint16_t capture, uint16_t reset) {
    TakeDisplayOptions(options, capture, reset);
    CloseFile(captureFile1_);
    CloseFile(captureFile2_);
}

void APICONVERT::SetCapiDecoding(const ZOLMProtokollDekodieren* options, uint16_t capture, uint16_t reset,
                                 const char* captureFile1, const char* captureFile2) {
    TakeDisplayOptions(options, capture, reset);
    if (capture) {
        // A file that is already open is kept, so calling this again does not truncate what was
        // captured. A new name takes effect only after the old file has been closed.
        if (captureFile1_ < 0) captureFile1_ = OpenCaptureFile(captureFile1);
        if (captureFile2_ < 0) captureFile2_ = OpenCaptureFile(captureFile2);
    } else {
        CloseFile(captureFile1_);
        CloseFile(captureFile2_);
    }
}

// Writes out a line that was still pending after the last record. The buffer is borrowed for this
// one step; with nothing pending it is left untouched.
void APICONVERT::FlushPending(char* text, uint32_t capacity) {
    if (!text || capacity == 0 || lineLength_ == 0) return;
    out_ = text;
    outCapacity_ = capacity;
    outLength_ = 0;
    SyncOutLength();
    FlushLine();
    out_ = nullptr;
    outCapacity_ = 0;
    outLength_ = 0;
}

uint32_t APICONVERT::ApplIdCount() { return ListeAnzahl(); }
uint32_t APICONVERT::ApplIdAt(uint32_t position) {
    const CAPIListeStruct* e = ListeAuslesen(position);
    // 0xFFFFFFFF lies outside the 16-bit range of the ApplIDs in the records, so it cannot be
    // mistaken for one.
    return e ? e->applId : 0xFFFFFFFFu;
}
uint32_t APICONVERT::ListeAnzahl() { return 0; }
CAPIListeStruct* APICONVERT::ListeAuslesen(uint32_t) { return nullptr; }
void APICONVERT::ListeLoeschen() {}

bool APICONVERT::BeginRecord(const uint8_t* record, uint16_t wholeLength, char* text, uint32_t capacity) {
    if (!record || !text || capacity == 0) return false;
    out_ = text;
    outCapacity_ = capacity;
    outLength_ = 0;
    SyncOutLength();
    record_ = ls::ByteReader(record, wholeLength);
    wholeLength_ = wholeLength;
    // This is the length the header states, while wholeLength_ is what was received. The two can
    // differ, and they are compared before or during decoding.
    dataLength_ = record_.u16le_at(2);
    data_ = record_.slice(kHeaderSize, dataLength_);
    return true;
}

// Drops the pointers into the caller's memory. The pending line is kept on purpose, since the next
// record may continue it; FlushPending fetches it at the end.
void APICONVERT::EndRecord() {
    record_ = ls::ByteReader();
    data_ = ls::ByteReader();
    out_ = nullptr;
    outCapacity_ = 0;
    outLength_ = 0;
    wholeLength_ = 0;
}

void APICONVERT::PrintTraceBuffer(const uint8_t* record, uint16_t wholeLength, char* text, uint32_t capacity) {
    if (!BeginRecord(record, wholeLength, text, capacity)) return;
    // Must come first: DecodeTraceRecord subtracts kHeaderSize from the length and reads header
    // fields. A data length that disagrees with the header is left to DecodeTraceRecord here.
    if (wholeLength < kHeaderSize) Append(" ERROR in Length of Header before CAPI-Header");
    else DecodeTraceRecord();
    EndRecord();
}

// The filtered form is stricter than the one above: a record whose length disagrees with its
// header is not decoded at all, since the filter relies on words in the data.
void APICONVERT::PrintTraceBuffer(const uint8_t* record, uint16_t wholeLength, char* text, uint32_t capacity,
                                  uint16_t applId) {
    if (!BeginRecord(record, wholeLength, text, capacity)) return;
    if (wholeLength < kHeaderSize || wholeLength - kHeaderSize != dataLength_) {
        Append(" ERROR in Length of Header before CAPI-Header");
    } else {
        // Runs before the filter, so calls of other applications move the time window state as
        // well.
        CheckTimeWindow();
        // Records without an ApplID count as 0 and therefore pass only when 0 is asked for.
        if (GetRecordApplId() == applId) DecodeTraceRecord();
    }
    EndRecord();
}

// One row per record type, in the order of the types: whether it is a call
// record (its time decides the time window), where the application filter
// finds its ApplID, and its printer in the detailed form (none: nothing
// there; signal records only with their display option).
struct APICONVERT::TraceRecordKind {
    enum class ApplIdAt : uint8_t { kNone, kFirstWord, kSecondWord };
    TraceRecordType type;
    bool call;
    ApplIdAt applId;
    void (APICONVERT::*detailed)();
    bool signal;

    static const TraceRecordKind kRows[];
    static const size_t kCount;
    // Row k holds type k + 1.
    static constexpr bool InTypeOrder();
};

// Signal records carry the ApplID first, the saved AX after it.
constexpr APICONVERT::TraceRecordKind APICONVERT::TraceRecordKind::kRows[] = {
    {kRegisterCall, true, ApplIdAt::kNone, &APICONVERT::PrintRegisterCall, false},
    {kRegisterReturn, false, ApplIdAt::kFirstWord, &APICONVERT::PrintRegisterReturn, false},
    {kReleaseCall, true, ApplIdAt::kSecondWord, &APICONVERT::PrintReleaseCall, false},
    {kReleaseReturn, false, ApplIdAt::kNone, &APICONVERT::PrintReleaseReturn, false},
    {kPutMessageCall, true, ApplIdAt::kSecondWord, &APICONVERT::PrintPutMessageCall, false},
    {kPutMessageReturn, false, ApplIdAt::kNone, &APICONVERT::PrintErrorCodeReturn, false},
    {kGetMessageCall, true, ApplIdAt::kSecondWord, &APICONVERT::PrintGetMessageCall, false},
    {kGetMessageReturn, false, ApplIdAt::kNone, &APICONVERT::PrintGetMessageReturn, false},
    {kSetSignalCall, true, ApplIdAt::kSecondWord, &APICONVERT::PrintSetSignalCall, false},
    {kSetSignalReturn, false, ApplIdAt::kSecondWord, &APICONVERT::PrintErrorCodeReturn, false},
    {kPutMessage, false, ApplIdAt::kSecondWord, &APICONVERT::DecodeCapiMessage, false},
    {kGetMessage, false, ApplIdAt::kSecondWord, &APICONVERT::DecodeCapiMessage, false},
    {kDataB3Req, false, ApplIdAt::kNone, nullptr, false},
    {kDataB3Ind, false, ApplIdAt::kNone, nullptr, false},
    {kOtherCall, true, ApplIdAt::kNone, &APICONVERT::PrintOtherCall, false},
    {kRegisterPost, false, ApplIdAt::kNone, &APICONVERT::PrintRegisterPost, false},
    {kSignalPre, true, ApplIdAt::kFirstWord, &APICONVERT::PrintSignalPre, true},
    {kSignalPost, false, ApplIdAt::kFirstWord, &APICONVERT::PrintSignalPost, true},
};
constexpr size_t APICONVERT::TraceRecordKind::kCount = std::size(kRows);

// Evaluated at compile time by RecordKind. The lookup indexes by type, so a row inserted in the
// wrong place stops the build instead of selecting a wrong printer.
constexpr bool APICONVERT::TraceRecordKind::InTypeOrder() {
    for (size_t k = 0; k < kCount; ++k)
        if (kRows[k].type != k + 1) return false;
    return true;
}

const APICONVERT::TraceRecordKind* APICONVERT::RecordKind() const {
    static_assert(TraceRecordKind::InTypeOrder());
    // Type 0 wraps to the largest unsigned value and fails the bound like any type that is too
    // large. With 18 rows, type 18 finds the last one and type 19 gives null.
    const unsigned index = record_.u16le_at(0) - 1u;
    return index < TraceRecordKind::kCount ? &TraceRecordKind::kRows[index] : nullptr;
}

// Call records alone set outputEnabled_; returns and messages inherit the decision of the last
// call, so that a call and its result are shown or hidden together. Both ends of the window are
// included.
void APICONVERT::CheckTimeWindow() {
    const TraceRecordKind* kind = RecordKind();
    if (!kind || !kind->call) return;
    const uint32_t t = record_.u32le_at(4);
    outputEnabled_ = (windowStart_ <= t && t <= windowEnd_) ? 1 : 0;
}

// Returns 0 both for an unknown type and for a type whose row names no ApplID position.
uint16_t APICONVERT::GetRecordApplId() const {
    const TraceRecordKind* kind = RecordKind();
    if (!kind) return 0;
    switch (kind->applId) {
    case TraceRecordKind::ApplIdAt::kFirstWord: return data_.u16le_at(0);
    case TraceRecordKind::ApplIdAt::kSecondWord: return data_.u16le_at(2);
    case TraceRecordKind::ApplIdAt::kNone: break;
    }
    return 0;
}

void APICONVERT::DecodeTraceRecord() {
    const uint16_t type = record_.u16le_at(0);
    // Each record closes the line by default. The old state is kept for the get-message return,
    // which may have to leave the line of its call open.
    const bool wasOpen = lineOpen_;
    lineOpen_ = false;
    // On a mismatch the detailed form dumps what was received and stops; the short form reports it
    // and still goes on with the data at hand.
    if (wholeLength_ - kHeaderSize != dataLength_) {
        PrintText(1, " ERROR received data length too short for full CAPI-Message");
        if (Detailed()) {
            // Cut from the whole record, because data_ was cut by the stated length, which is the
            // very value in doubt.
            const ls::ByteReader held = record_.slice(kHeaderSize, wholeLength_ - kHeaderSize);
            PrintLabel("");
            PrintStructLengthError(held.data(), uint16_t(held.size()), dataLength_);
            return;
        }
    }
    if (Detailed()) {
        PrintText(1, "");
        const TraceRecordKind* kind = RecordKind();
        // Rows without a printer print nothing here; signal records also need their own display
        // option.
        if (kind && kind->detailed && (!kind->signal || display_[ls::display::kSignalRecords]))
            (this->*kind->detailed)();
        PrintText(1, "");
    } else if (display_[ls::display::kDecodeMessages]) {
        const uint16_t code = data_.u16le_at(0);
        switch (type) {
        case kRegisterCall:
        case kRegisterReturn: PrintShortRegister(type == kRegisterCall); break;
        case kReleaseCall:
        case kReleaseReturn: PrintShortRelease(type == kReleaseCall); break;
        case kPutMessageCall:
            StartShortLine();
            Append("-> ");
            // The arrow stays without a line end, so that the message record that follows can
            // continue it.
            lineOpen_ = true;
            break;
        case kPutMessageReturn:
            // A zero code prints nothing: success shows in the message itself, and only a failure
            // needs a line.
            if (code) {
                StartShortLine();
                Append("   CAPI-PUT-MSG    \xC0");
                PrintTextLimited(2, kDashes80, 33);
                Append(">  Back   = ");
                PrintHexValue(2, code, 4);
                Append("H");
                PrintInfo("Back", code, "");
            }
            break;
        case kGetMessageCall:
            StartShortLine();
            Append("<- ");
            lineOpen_ = true;
            break;
        case kGetMessageReturn:
            // Success keeps the "<- " line open if the call had opened it; an error ends it with
            // the text below.
            lineOpen_ = wasOpen && code == 0; // a message still follows the return
            if (code) {
                Append("CAPI-GET-MSG ");
                PrintTextLimited(2, kDashes80, 37);
                Append(">  Back   = ");
                PrintHexValue(2, code, 4);
                Append("H");
                PrintInfo("Back", code, "");
            }
            break;
        case kPutMessage:
        case kGetMessage:
            DecodeCapiMessage();
            PrintText(1, "");
            break;
        default: break;
        }
    }
    // B3 data has no printer in the table, so it is handled here for the detailed form, the short
    // form and when both are off.
    if (type == kDataB3Req || type == kDataB3Ind) PrintB3DataRecord();
}

// ---- call and return records

const char* APICONVERT::ErrorText(uint16_t code, char* buffer) {
    // Return records carry no AX, so the one stored by the last call decides: high byte 0x14
    // selects the CAPI 2.0 texts, anything else those of 1.1. A return without its call would be
    // named by an older one.
    return (callAx_ >> 8) == 0x14 ? GetInfoText(code, buffer) : GetCapi11ErrorText(code, buffer);
}

// Common head of the detailed call records. `storeAx` is false for the other calls, which leave
// the AX for ErrorText as it was.
void APICONVERT::BeginCall(bool storeAx) {
    PrintText(1, kDashes80);
    PrintCallTime();
    PrintReentryWarnings();
    if (storeAx) callAx_ = data_.u16le_at(0);
}

void APICONVERT::PrintCallTitle(const char* capi20, const char* capi11) {
    PrintText(1, (data_.u16le_at(0) >> 8) == 0x14 ? capi20 : capi11);
}

void APICONVERT::PrintApplIdLine() {
    PrintText(1, "->  ApplID          : ");
    PrintHexValue(2, data_.u16le_at(2), 4);
    Append("H");
}

// `offset` is that of the code within the data: 0 in most returns, 2 in the register return, where
// the ApplID comes first.
void APICONVERT::PrintErrorCodeLine(uint16_t offset) {
    char text[64];
    PrintText(1, "<-  ErrorCode       : ");
    Append(ErrorText(data_.u16le_at(offset), text));
}

void APICONVERT::AppendAddress(uint16_t first, uint16_t second) {
    PrintHexValue(2, data_.u16le_at(first), 4);
    Append(":");
    PrintHexValue(2, data_.u16le_at(second), 4);
}

// Prints eleven consecutive words starting at `from`, in the order of kRegisterNames: word i lies
// at from + 2 * i, so with `from` 0 BX is at 2 and ES at 10.
void APICONVERT::AppendRegisters(uint16_t from) {
    for (uint16_t i = 0; i < 11; ++i) {
        if (i) Append(" ");
        PrintHexValue(2, data_.u16le_at(size_t(from + 2 * i)), 4);
    }
}

namespace {
bool IsCapi20(uint16_t ax) { return (ax >> 8) == 0x14; }
} // namespace

void APICONVERT::PrintRegisterCall() {
    BeginCall(true);
    const bool v20 = IsCapi20(data_.u16le_at(0));
    PrintCallTitle("CAPI-REGISTER V2.0", "CAPI-REGISTER V1.1");
    PrintText(1, "->  CAPI-Memory-Addr: ");
    AppendAddress(2, 4);
    // The same word in both versions; just its label differs.
    PrintText(1, v20 ? "    MessageBuffer   : " : "    Size of MsgBuff : ");
    PrintDecimal(2, data_.u16le_at(6), 6, 2);
    PrintText(1, "    Num. connection : ");
    PrintDecimal(2, data_.u16le_at(8), 6, 2);
    PrintText(1, "    Num. of B3Blocks: ");
    PrintDecimal(2, data_.u16le_at(10), 6, 2);
    PrintText(1, "    Size of B3Block : ");
    PrintDecimal(2, data_.u16le_at(12), 6, 2);
}

void APICONVERT::PrintRegisterReturn() {
    const uint16_t applId = data_.u16le_at(0);
    // A nonzero first word is the new ApplID and means success. Zero means failure, and the reason
    // is in the second word.
    if (applId) {
        PrintText(1, "<-  ApplID          : ");
        PrintHexValue(2, applId, 4);
        Append("H");
    } else {
        PrintErrorCodeLine(2);
    }
    PrintReturnTime();
}

void APICONVERT::PrintReleaseCall() {
    BeginCall(true);
    PrintCallTitle("CAPI-RELEASE V2.0", "CAPI-RELEASE V1.1");
    PrintApplIdLine();
}

void APICONVERT::PrintReleaseReturn() { PrintErrorCodeReturn(); }

void APICONVERT::PrintErrorCodeReturn() {
    PrintErrorCodeLine(0);
    PrintReturnTime();
}

void APICONVERT::PrintPutMessageCall() {
    BeginCall(true);
    PrintCallTitle("CAPI-PUT-MESSAGE V2.0", "CAPI-PUT-MESSAGE V1.1");
    PrintApplIdLine();
    PrintText(1, "    MessagePointer  : ");
    AppendAddress(4, 6);
}

void APICONVERT::PrintGetMessageCall() {
    BeginCall(true);
    PrintCallTitle("CAPI-GET-MESSAGE V2.0", "CAPI-GET-MESSAGE V1.1");
    PrintApplIdLine();
}

void APICONVERT::PrintGetMessageReturn() {
    PrintErrorCodeLine(0);
    // Printed after an error as well, so the pointer shown then need not belong to a message.
    PrintText(1, "    MessagePointer  : ");
    AppendAddress(2, 4);
    PrintReturnTime();
}

void APICONVERT::PrintSetSignalCall() {
    BeginCall(true);
    const bool v20 = IsCapi20(data_.u16le_at(0));
    PrintCallTitle("CAPI-SET-SIGNAL V2.0", "CAPI-SET-SIGNAL V1.1");
    PrintApplIdLine();
    PrintText(1, "    Call-back fct.  : ");
    AppendAddress(4, 6);
    // The two further words are read for a 2.0 call only, as the 1.1 form has no such parameter.
    if (v20) {
        PrintText(1, "    Parameter fct.  : ");
        AppendAddress(8, 10);
    }
}

void APICONVERT::PrintRegisterBlock() {
    PrintText(1, "                          ");
    AppendRegisters(0);
    EndLine();
    // ES and BX are taken from the register words at 10 and 2 that were printed just above.
    PrintText(1, "64 Byte Memory from ES:BX = ");
    PrintHexValue(2, data_.u16le_at(10), 4);
    Append(":");
    PrintHexValue(2, data_.u16le_at(2), 4);
    EndLine();
}

void APICONVERT::PrintOtherCall() {
    BeginCall(false);
    const uint16_t ax = data_.u16le_at(0);
    const char* name;
    // CAPI 2.0 keeps 0x14 in the high byte and selects the function in the low one, while 1.1
    // selects it in the high byte: 0x14F1 and 0xF100 both ask for the version.
    if (IsCapi20(ax)) {
        switch (ax & 0xFF) {
        case 0xF0: name = "CAPI-GET-MANUFACT V2.0"; break;
        case 0xF1: name = "CAPI-GET-VERSION V2.0 "; break;
        case 0xF2: name = "CAPI-GET-SERIALNO V2.0"; break;
        case 0xF3: name = "CAPI-GET-PROFILE V2.0 "; break;
        case 0xFF: name = "CAPI-MANUFACTURER V2.0"; break;
        default: name = "CAPI-UNKNOWN-CMD V2.0 "; break;
        }
    } else {
        switch (ax >> 8) {
        case 0xF0: name = "CAPI-GET-MANUFACT V1.1"; break;
        case 0xF1: name = "CAPI-GET-VERSION V1.1 "; break;
        case 0xF2: name = "CAPI-GET-SERIALNO V1.1"; break;
        case 0xFF: name = "CAPI-MANUFACTURER V1.1"; break;
        default: name = "CAPI-UNKNOWN-CMD V1.1 "; break;
        }
    }
    PrintText(1, name);
    // The names above are padded to one width because the register heading is appended directly;
    // otherwise it would not stand over the values.
    Append(kRegisterNames);
    PrintRegisterBlock();
}

void APICONVERT::PrintRegisterPost() {
    PrintCallTime();
    PrintText(1, "Register Post:            ");
    // Skips the four leading blanks of the heading, since the title here is already padded to the
    // full column.
    Append(kRegisterNames + 4);
    PrintRegisterBlock();
}

void APICONVERT::PrintSignalPre() {
    PrintText(1, kDashes80);
    PrintCallTime();
    PrintText(1, "! SIGNAL-MESSAGE-PRE  : ApplID=");
    PrintHexValue(2, data_.u16le_at(0), 4);
    Append("H CallBck-Fct=");
    // The address lies behind the ApplID at 0 and the eleven registers at 2 to 23, with its second
    // half stored first.
    PrintHexValue(2, data_.u16le_at(26), 4);
    Append(":");
    PrintHexValue(2, data_.u16le_at(24), 4);
    PrintText(1, "!                       AX   BX   CX   DX   DS   ES   SI   DI   SS   SP   BP");
    PrintText(1, "!                       ");
    AppendRegisters(2);
    // Words 10 and 12 of the record header are the entry and signal levels that the post record
    // prints. An entry level of 1 already draws a warning, a signal level only from 2 on.
    if (record_.u16le_at(10) != 0)
        PrintText(1, "!                       **** CAPI-Signal has reentered CAPI-Function ****");
    if (record_.u16le_at(12) > 1)
        PrintText(1, "!                       **** CAPI-Signal has reentered CAPI-Signal   ****");
}

void APICONVERT::PrintSignalPost() {
    PrintText(1, kDashes80);
    PrintText(1, "! SIGNAL-MESSAGE-POST : ApplID=");
    PrintHexValue(2, data_.u16le_at(0), 4);
    Append("H");
    PrintText(1, "!    EntryLevel (");
    PrintDecimal(2, record_.u16le_at(10), 3, 1);
    Append(")   AX   BX   CX   DX   DS   ES   SI   DI   SS   SP   BP");
    PrintText(1, "!    SignalLevel(");
    PrintDecimal(2, record_.u16le_at(12), 3, 1);
    Append(")   ");
    AppendRegisters(2);
    PrintReturnTime();
}

void APICONVERT::PrintShortRegister(bool call) {
    if (call) {
        PrintText(1, "<- CAPI_REGISTER    ");
        Append("(");
        PrintDecimal(2, data_.u16le_at(6), 6, 1);
        Append(",");
        PrintDecimal(2, data_.u16le_at(8), 3, 1);
        Append(", ");
        PrintDecimal(2, data_.u16le_at(10), 2, 1);
        Append(",");
        PrintDecimal(2, data_.u16le_at(12), 5, 1);
        Append(")");
        return;
    }
    PrintText(1, "-> CAPI_REGISTER    ");
    Append("(");
    // The same rule as in PrintRegisterReturn: zero in the first word means the second holds the
    // error.
    if (data_.u16le_at(0)) {
        PrintHexValue(2, data_.u16le_at(0), 4);
    } else {
        Append("Error =");
        PrintHexValue(2, data_.u16le_at(2), 4);
    }
    Append("H)");
}

void APICONVERT::PrintShortRelease(bool call) {
    if (call) {
        PrintText(1, "<- CAPI_RELEASE     ");
        Append("(");
        PrintHexValue(2, data_.u16le_at(2), 4);
        Append("H)");
        return;
    }
    PrintText(1, "-> CAPI_RELEASE     ");
    Append("(Error = ");
    PrintHexValue(2, data_.u16le_at(0), 4);
    Append("H)");
}

void APICONVERT::StartShortLine() {
    if (display_[ls::display::kTimes]) {
        char t[64];
        FormatTraceTime(t);
        // Keeps the first eight characters of the time and sets a blank behind them; the buffer is
        // far larger, so both writes stay inside it.
        t[8] = ' ';
        t[9] = 0;
        PrintText(1, t);
    } else {
        PrintText(1, "");
    }
}

// ---- B3 data

void APICONVERT::PrintB3DataRecord() {
    const bool request = record_.u16le_at(0) == kDataB3Req;
    // With neither form active, this line is the record's only heading. It shows the stated
    // length, while the dump below is bound by the octets really held.
    if (!display_[ls::display::kDecodeMessages] && !display_[ls::display::kDetailedForm]) {
        PrintText(1, request ? "  DATA_B3_REQ  Size=" : "  DATA_B3_IND  Size=");
        PrintDecimal(2, dataLength_, 6, 2);
    }
    if (display_[ls::display::kDecodeMessages] && !display_[ls::display::kDetailedForm]) EndLine();
    if (!display_[ls::display::kDecodeMessages]) PrintText(1, kSeparator78);
    const uint16_t held = uint16_t(data_.size());
    // The display limit bounds the capture too, because PrintDataBlock passes on the count it is
    // given: of 2048 octets with a limit of 128, 128 are printed and written to the file.
    PrintDataBlock(data_.data(), held < display_[ls::display::kBlockLimit] ? held : display_[ls::display::kBlockLimit]);
}

uint16_t APICONVERT::B3HeaderLength(const uint8_t*, uint16_t) { return 0; }

void APICONVERT::Capture(const uint8_t* data, uint16_t count) {
    // State 1 selects the first file and 2 the second; any other value switches capturing off.
    const int fd = captureState_ == 1 ? captureFile1_ : captureState_ == 2 ? captureFile2_ : -1;
    if (fd < 0) return;
    static const uint8_t kSeparator[10] = {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};
    // The results of the writes are dropped on purpose, so a full disk does not disturb the
    // decoding. An empty block still leaves its separator.
    if (count) (void)!write(fd, data, count);
    (void)!write(fd, kSeparator, sizeof kSeparator);
}

void APICONVERT::PrintDataBlock(const uint8_t* data, uint16_t count) {
    // Comes before a header is skipped, so the file receives the block as it was passed in.
    Capture(data, count);
    if (Options().SkipB3Header && count) {
        const uint16_t k = B3HeaderLength(data, count);
        // The bound keeps the subtraction from wrapping. A header as long as the block leaves a
        // count of 0, which ends below.
        if (k && k <= count) {
            data += k;
            count = uint16_t(count - k);
        }
    }
    if (count == 0) {
        EndLine();
        return;
    }
    if (display_[ls::display::kHexRows]) {
        static const char hex[] = "0123456789ABCDEF";
        char row[96], column[32];
        size_t rowLength = 2, columnLength = 0;
        row[0] = row[1] = ' ';
        for (uint16_t i = 0; i < count; ++i) {
            // A full row is written when the next octet arrives, not when it fills up. The last
            // row, full or partial, is thus left to the code behind the loop, and no empty row can
            // appear.
            if (columnLength == 24) {
                memcpy(row + rowLength, column, columnLength);
                row[rowLength + columnLength] = 0;
                PrintText(1, row);
                rowLength = 2;
                columnLength = 0;
            }
            const uint8_t o = data[i];
            // Control characters would break the layout and become dots; octets from 0x80 up pass
            // unchanged.
            column[columnLength++] = (o < 0x20 || o == 0x7F) ? '.' : char(o);
            row[rowLength++] = hex[o >> 4];
            row[rowLength++] = hex[o & 15];
            if (columnLength % 4 == 0) row[rowLength++] = ' ';
        }
        while (rowLength < 56) row[rowLength++] = ' ';
        // A full row has 2 blanks, 48 hex digits and 6 gaps, so the text column starts at 56. A
        // last row of 5 octets reaches 13 and was padded to the same column. With 24 characters of
        // text the row ends at 80, well within 96.
        memcpy(row + rowLength, column, columnLength);
        row[rowLength + columnLength] = 0;
        PrintText(1, row);
        EndLine();
    }
    if (display_[ls::display::kTextRows]) {
        char row[96];
        size_t rowLength = 2;
        row[0] = row[1] = ' ';
        for (uint16_t i = 0; i < count; ++i) {
            // Two blanks and 78 characters make a row of 80. As in the hex form, the row is
            // written when one more octet needs room.
            if (rowLength == 80) {
                row[rowLength] = 0;
                PrintText(1, row);
                rowLength = 2;
            }
            const uint8_t o = data[i];
            // Stricter than the hex column: everything outside 0x20 to 0x7E, including the octets
            // from 0x80 up, is replaced by character 7.
            row[rowLength++] = (o >= 0x20 && o <= 0x7E) ? char(o) : char(7);
        }
        row[rowLength] = 0;
        PrintText(1, row);
        EndLine();
    }
    PrintText(1, " ");
}
