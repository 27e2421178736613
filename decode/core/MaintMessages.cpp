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

uint32_t ProTraceData(FrontEnd& z, const Record& r, const FrontEnd::CallTexts& t) {
    // Fields belong to the fixed part: one the fixed part does not hold is 0.
    auto field16 = [&](uint32_t off) -> uint16_t { return off + 2 <= r.fixedLength ? r.U16(off) : 0; };
    auto field32 = [&](uint32_t off) -> uint32_t { return off + 4 <= r.fixedLength ? r.U32(off) : 0; };
    const uint32_t direction = field32(10) & 0x1000;
    const uint32_t handle = field32(14);
    const uint16_t b1 = field16(18), b2 = field16(20), b3 = field16(22);
    const uint16_t layer2Flags = field16(24);
    const uint32_t timeStamp = field32(26);
    // The short form (fixed part of 30) has no lost count: its frame starts at 30.
    const uint16_t lost = field16(30);
    const bool longForm = r.fixedLength >= 40;
    const uint16_t pairFirst = longForm ? r.U16(32) : 0xFFFF;
    const uint16_t pairSecond = longForm ? r.U16(34) : 0xFFFF;
    const uint16_t tailLength = longForm ? r.U16(36) : 0;
    const uint16_t frameLength = longForm ? r.U16(38) : 0;
    const uint32_t varLength = r.VarLength();

    if (z.opt.DisplayFlags & 2) z.OutputBProtocols(b1, b2, b3);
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
    if (!z.IsProtocolShown(b2, b3) && !(z.opt.DisplayFlags & 1)) return kProtocolTrace;
    if (!z.out || !z.outCapacity) return kProtocolTrace;

    const bool selected = t.handleFilter == kAllFilter || t.handleFilter == handle;
    // The text's length is followed through the stamp and the head of the
    // line, so that it is measured once before the frame decoder and once after.
    size_t len = ls::BoundedLength(z.out, z.outCapacity);
    if (z.opt.TimeStampFormat && selected) {
        char stamp[FrontEnd::kTimeStampSize];
        const size_t n = z.FormatTimeStamp(timeStamp, stamp);
        if (len < z.outCapacity) len = ls::AppendAt(z.out, z.outCapacity, len, stamp, n);
    }
    const size_t l0 = len;
    size_t after = l0;
    if (selected) {
        // " %d/%d ", the lengths of a long frame, the handle as "%02d " and the side.
        ls::ShortText<FrontEnd::kLineSize> head;
        if (longForm) {
            head.Put(" ", 1);
            head.Decimal(pairFirst);
            head.Put("/", 1);
            head.Decimal(pairSecond);
            head.Put(" ", 1);
            if (frameLength > varLength && tailLength != 0)
                head.end += snprintf(head.end, 64, " frameLength: %d  tailLength: %d ", frameLength, tailLength);
        }
        if (int32_t(handle) >= 0) {
            head.Decimal(handle, 2);
            head.Put(" ", 1);
        } else {
            head.end += snprintf(head.end, 16, "%02d ", int32_t(handle));
        }
        head.Put(direction == 0x1000 ? "TE " : "NT ", 3);
        len = ls::AppendAt(z.out, z.outCapacity, len, head.text, head.size());
        const size_t l1 = len;
        if (z.protos)
            z.protos->ProtocolOutputHDLC(z.out + l1, b2, b3, layer2Flags, direction, r.Var(), uint16_t(varLength),
                                         tailLength, frameLength, uint32_t(z.outCapacity - l1));
        after = ls::BoundedLength(z.out, z.outCapacity);
        if (after <= l1) {
            z.out[0] = 0;
            after = 0;
        }
    }
    if (after == l0) z.out[0] = 0;
    return kProtocolTrace;
}

uint32_t CapiTraceData(FrontEnd& z, const Record& r, const FrontEnd::CallTexts& t) {
    const uint16_t lost = r.fixedLength >= 16 ? r.U16(14) : 0;
    if (lost && (z.optionsEnabled & 1)) LostTrace(z, t, lost);
    if (!z.opt.CapiDecoding[0] && !z.opt.CapiDecoding[1] && !z.opt.CapiDecoding[2] && !z.opt.CapiDecoding[3])
        return kCapiTrace;

    const uint8_t* var = r.Var();
    const uint32_t varLength = r.VarLength();
    if (varLength == 0) {
        Direct(z, " No capi data block found !");
    } else if (z.opt.DisplayFlags & 4) {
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
    // The buffer holds what the system's did: at most 3000 data octets.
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
    if (opt.DisplayFlags & 1) {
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
