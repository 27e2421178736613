// Maintenance records: the common handling of every record below the file
// messages, the two trace data records, guard-transaction CAPI content and the
// dump of commands without a decoder.
#include <cstdio>
#include <cstring>

#include "BoundedText.h"
#include "HandleListe.h"
#include "RecordDecoders.h"

using namespace ls::core;

namespace {

constexpr uint32_t kTraceBufferHeader = 16;
constexpr uint32_t kGuardBufferData = 3000;

// Password and key octets are never shown, not even in raw dumps: they are
// cleared in the record buffer before anything looks at it (no decoder
// prints them).
void ClearSecrets(uint8_t* record, const Record& r) {
    auto clear = [&](uint32_t from, uint32_t to) {
        if (to > r.size) to = r.size;
        if (from < to) memset(record + from, 0, to - from);
    };
    if (r.command == 0x0001) clear(98, 178);         // authentication request: password
    else if (r.command == 0x0106) clear(20, r.size); // optional configuration: key material
}

void LostTrace(FrontEnd& z, const FrontEnd::CallTexts& t, uint16_t lost) {
    z.lostTotal += lost;
    char buf[32];
    snprintf(buf, sizeof buf, "%3d Lost Trace Information", lost);
    WriteFromStart(t.text2, t.cap2, buf);
}

uint32_t UnknownCommand(FrontEnd& z, const Record& r) {
    if (!z.opt.ShowMaintMessages) return kSuppressed;
    LineF(z, 0, "Unknown message command: 0x%02X | ", r.Code());
    if (const char* dir = DirectionName(r.Direction())) Line(z, 1, dir);
    else LineF(z, 1, "unknown direction: %02X", r.Direction());
    LineF(z, 1, " fixedLength: %d totalLength: %d refNumber: %d\n", r.fixedLength, r.totalLength, r.refNumber);
    Dump(z, r.Body(), r.BodyLength());
    return kMaint;
}

// Room for the time stamp and the head of a trace line (the widest long-form
// head with its lengths note and a negative handle): where the text has it,
// both are written into it in place.
constexpr size_t kHeadRoom = 128;

// Writes the head of a trace line at p: " %d/%d ", the lengths of a long frame,
// the handle as "%02d " and the side; returns the end (no NUL).
__attribute__((always_inline)) inline char* PutTraceHead(char* p, bool longForm, uint16_t pairFirst,
                                                         uint16_t pairSecond, uint16_t frameLength, uint16_t tailLength,
                                                         uint32_t varLength, uint32_t handle, uint32_t direction) {
    if (longForm) {
        *p++ = ' ';
        p = ls::PutDecimal(p, pairFirst);
        *p++ = '/';
        p = ls::PutDecimal(p, pairSecond);
        *p++ = ' ';
        if (frameLength > varLength && tailLength != 0)
            p += snprintf(p, 64, " frameLength: %d  tailLength: %d ", frameLength, tailLength);
    }
    if (int32_t(handle) >= 0) {
        p = ls::PutDecimal(p, handle, 2);
        *p++ = ' ';
    } else {
        p += snprintf(p, 16, "%02d ", int32_t(handle));
    }
    __builtin_memcpy(p, direction == 0x1000 ? "TE " : "NT ", 3);
    return p + 3;
}

// Inlined into the record dispatch, as nearly every record of a trace is one.
__attribute__((always_inline)) inline uint32_t ProTraceData(FrontEnd& z, const Record& r,
                                                            const FrontEnd::CallTexts& t) {
    // Fields belong to the fixed part: one the fixed part does not hold is 0,
    // as is what lies beyond the record (the first 40 octets are read from a
    // copy padded with zeros when the record holds fewer).
    const uint8_t* fixed = r.data;
    uint8_t padded[40];
    if (r.size < sizeof padded) {
        __builtin_memset(padded, 0, sizeof padded);
        if (r.size) __builtin_memcpy(padded, r.data, r.size);
        fixed = padded;
    }
    const uint32_t fixedLength = r.fixedLength;
    auto load16 = [&](uint32_t off) {
        uint16_t v;
        __builtin_memcpy(&v, fixed + off, 2);
        return v;
    };
    auto load32 = [&](uint32_t off) {
        uint32_t v;
        __builtin_memcpy(&v, fixed + off, 4);
        return v;
    };
    auto field16 = [&](uint32_t off) -> uint16_t { return off + 2 <= fixedLength ? load16(off) : 0; };
    auto field32 = [&](uint32_t off) -> uint32_t { return off + 4 <= fixedLength ? load32(off) : 0; };
    const uint32_t direction = field32(10) & 0x1000;
    const uint32_t handle = field32(14);
    const uint16_t b1 = field16(18), b2 = field16(20), b3 = field16(22);
    const uint16_t layer2Flags = field16(24);
    const uint32_t timeStamp = field32(26);
    // The short form (fixed part of 30) has no lost count: its frame starts at 30.
    const uint16_t lost = field16(30);
    const bool longForm = fixedLength >= 40;
    const uint16_t pairFirst = longForm ? load16(32) : 0xFFFF;
    const uint16_t pairSecond = longForm ? load16(34) : 0xFFFF;
    const uint16_t tailLength = longForm ? load16(36) : 0;
    const uint16_t frameLength = longForm ? load16(38) : 0;
    const uint32_t varLength = r.VarLength();

    if (z.opt.DisplayFlags & ls::display::kProtocolLine) z.OutputBProtocols(b1, b2, b3);
    if (lost) LostTrace(z, t, lost);

    if (handle != z.lastHandle || (z.handleList && z.handleList->Count() == 0)) {
        HandleEntry entry;
        entry.size = 16;
        entry.handle = handle;
        entry.b1 = b1;
        entry.b2 = b2;
        entry.b3 = b3;
        entry.firstFrameValue = pairSecond; // offset 34
        entry.secondFrameValue = pairFirst; // offset 32
        if (z.currentEntry) *z.currentEntry = entry;
        if (z.handleList) z.handleList->AddHandle(&entry);
        z.lastHandle = handle;
    }

    if (t.handleFilter == kNoneFilter) return kProtocolTrace;
    if (!z.IsProtocolShown(b2, b3) && !(z.opt.DisplayFlags & ls::display::kTotalTraceData)) return kProtocolTrace;
    if (!z.out || !z.outCapacity) return kProtocolTrace;

    char* const out = z.out;
    const size_t cap = z.outCapacity;
    const bool selected = t.handleFilter == kAllFilter || t.handleFilter == handle;
    // A text that nothing is written behind is emptied.
    if (!selected) {
        out[0] = 0;
        return kProtocolTrace;
    }
    size_t len = out[0] ? ls::BoundedLength(out, cap) : 0;
    const bool stamped = z.opt.TimeStampFormat != 0;
    if (len + kHeadRoom < cap) {
        // Stamp and head written in place.
        char* p = out + len;
        if (stamped) p += z.FormatTimeStamp(timeStamp, p);
        p = PutTraceHead(p, longForm, pairFirst, pairSecond, frameLength, tailLength, varLength, handle, direction);
        *p = 0;
        len = size_t(p - out);
    } else {
        if (stamped) {
            char stamp[FrontEnd::kTimeStampSize];
            const size_t n = z.FormatTimeStamp(timeStamp, stamp);
            if (len < cap) len = ls::AppendAt(out, cap, len, stamp, n);
        }
        char head[kHeadRoom];
        const char* end =
            PutTraceHead(head, longForm, pairFirst, pairSecond, frameLength, tailLength, varLength, handle, direction);
        len = ls::AppendAt(out, cap, len, head, size_t(end - head));
    }
    if (z.protos)
        z.protos->ProtocolOutputHDLC(out + len, b2, b3, layer2Flags, direction, r.Var(), uint16_t(varLength),
                                     tailLength, frameLength, uint32_t(cap - len));
    // Everything before the frame decoder's text is free of NULs: a text the
    // frame decoder left empty is emptied whole.
    if (out[len] == 0) out[0] = 0;
    return kProtocolTrace;
}

uint32_t CapiTraceData(FrontEnd& z, const Record& r, const FrontEnd::CallTexts& t) {
    const uint16_t lost = r.fixedLength >= 16 ? r.U16(14) : 0;
    if (lost && (z.optionsEnabled & 1)) LostTrace(z, t, lost);
    namespace d = ls::display;
    const uint16_t* capi = z.opt.CapiDecoding;
    if (!capi[d::kDecodeMessages] && !capi[d::kDetailedForm] && !capi[d::kHexRows] && !capi[d::kTextRows])
        return kCapiTrace;

    const uint8_t* var = r.Var();
    const uint32_t varLength = r.VarLength();
    if (varLength == 0) {
        Direct(z, " No capi data block found !");
    } else if (z.opt.DisplayFlags & ls::display::kRawCapiPlainBer) {
        Line(z, 1, "Total Trace Data");
        Dump(z, var, varLength);
    }
    // Only whole buffers inside the record are handed on; each step moves on
    // by at least a header, so the walk ends.
    ls::ByteReader walk(var, varLength);
    while (walk.remaining() >= kTraceBufferHeader) {
        const uint32_t whole = kTraceBufferHeader + walk.u16le_at(walk.pos() + 2);
        if (whole > walk.remaining()) break;
        if (z.capi && t.applFilter != kNoneFilter) {
            if (t.applFilter == kAllFilter)
                z.capi->PrintTraceBuffer(walk.here(), uint16_t(whole), z.out, z.outCapacity);
            else z.capi->PrintTraceBuffer(walk.here(), uint16_t(whole), z.out, z.outCapacity, uint16_t(t.applFilter));
        }
        walk.skip(whole);
    }
    if (t.applFilter == kNoneFilter) {
        if (z.out && z.outCapacity) z.out[0] = 0;
    } else {
        Line(z, 1, "");
    }
    return kCapiTrace;
}

} // namespace

void FrontEnd::OutputGuardCapiData(const uint8_t* record, uint32_t held) {
    const Record r = MakeRecord(record, held);
    Line(*this, 1, " CAPI-DATA:");
    Dump(*this, r.Var(), r.VarLength());
    // A trace buffer as the CAPI decoder takes it: the header and at most
    // 3000 data octets, as in a CAPI trace file; longer data is cut there.
    uint8_t buffer[kTraceBufferHeader + kGuardBufferData] = {};
    const uint32_t n = r.VarLength() < kGuardBufferData ? r.VarLength() : kGuardBufferData;
    buffer[0] = 11;
    buffer[2] = uint8_t(n);
    buffer[3] = uint8_t(n >> 8);
    if (n) memcpy(buffer + kTraceBufferHeader, r.Var(), n);
    if (capi) capi->PrintTraceBuffer(buffer, uint16_t(kTraceBufferHeader + n), out, outCapacity);
}

uint32_t FrontEnd::ProtocolOutputMaintMessage(uint8_t* record, const CallTexts& t) {
    const long held = ReadRecordBody(*this, record, kRecordBufferSize);
    if (held == 0) return kNothing;
    if (held < 0) {
        ShortRecordLine(*this);
        return kIncomplete;
    }
    const Record r = MakeRecord(record, uint32_t(held));
    ClearSecrets(record, r);
    if (opt.DisplayFlags & ls::display::kTotalTraceData) {
        Line(*this, 1, "Total Trace Data");
        Dump(*this, r.Body(), r.BodyLength());
    }
    if (r.totalLength < r.fixedLength) return kNothing;

    if (r.command == kProTraceData) return ProTraceData(*this, r, t);
    if (r.command == kCapiTraceData) return CapiTraceData(*this, r, t);
    uint32_t result = kNothing;
    if (DecodeStateIndication(*this, r, t, result)) return result;
    if (DecodeRequest(*this, r, t, result)) return result;
    return UnknownCommand(*this, r);
}
