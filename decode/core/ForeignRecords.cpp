// Records of the foreign trace device, carried in files whose begin message
// names program 4.
//
// The device record P behind the header: type, its own length n (an
// unsigned octet, at most what the record holds), a number, date and time,
// two direction characters, then the content. Its 16-bit fields at 14, 16 and
// 18 are signed. A layer-2 record holds the real message length at 14 and 15
// and its kept frame octets from 16 on, n - 17 of them (the device record's
// last octet is not part of the frame).
#include <cstring>

#include "BoundedText.h"
#include "RecordDecoders.h"

using namespace ls::core;

namespace {

constexpr uint32_t kFrameAt = 16;
constexpr uint32_t kKeptOverhead = 17;

struct Device {
    const uint8_t* p;
    uint32_t held; // octets of P in the record
    uint32_t n;    // the record's own length, cut to what is held

    uint8_t U8(uint32_t off) const { return off < held ? p[off] : 0; }
    int8_t S8(uint32_t off) const { return int8_t(U8(off)); }
    int16_t S16(uint32_t off) const { return int16_t(ls::ByteReader(p, held).u16le_at(off)); }
    // `count` characters from `off` (not past n), NUL-terminated in `buf`.
    const char* Chars(uint32_t off, int32_t count, char* buf, uint32_t room) const {
        uint32_t k = 0;
        if (count > 0 && off < n) {
            k = uint32_t(count) < n - off ? uint32_t(count) : n - off;
            if (k > room - 1) k = room - 1;
            memcpy(buf, p + off, k);
        }
        buf[k] = 0;
        return buf;
    }
};

const char* const kTypeNames[10] = {"EMPTY         ", "ERROR_MSG     ", "TEXT_MSG      ", "TEXT_STRING   ",
                                    "D_KANAL_L2    ", "X25_L2        ", "ASYN_R        ", "CIRCUIT_STATUS",
                                    "LOST_ENTRIES  ", "LAST_IN_BUFFER"};

} // namespace

uint32_t FrontEnd::ProtocolOutputForeignRecord(uint8_t* record, const CallTexts&) {
    const long held = ReadRecordBody(*this, record, kRecordBufferSize);
    if (held == 0) return kNothing;
    if (held < 0) {
        Line(*this, 1, "Error loading data part (Virlan)");
        return kIncomplete;
    }
    const Record r = MakeRecord(record, uint32_t(held));
    Device d{r.Body(), r.BodyLength(), 0};
    d.n = d.U8(1) < d.held ? d.U8(1) : d.held;

    if (opt.DisplayFlags & ls::display::kTotalTraceData) {
        Line(*this, 1, "Total Trace Data");
        Dump(*this, d.p, d.held);
    }
    if (d.held < 14) {
        LineF(*this, 1, "Too short for Virlan Msg! Length: %d", int32_t(d.held));
        return kForeign;
    }
    const int type = d.S8(0);
    const bool known = type >= 0 && type <= 9;
    if (opt.DisplayFlags & ls::display::kProtocolLine) {
        if (type == 0) Line(*this, 0, kTypeNames[0]);
        else if (known) Line(*this, 1, kTypeNames[type]);
        else LineF(*this, 1, "%d Unknown VIRLAN Type", type);
    }
    if (!known) {
        LineF(*this, 1, "%d Unknown VIRLAN Type", type);
        Dump(*this, d.p, d.held);
        return kForeign;
    }
    if (opt.TimeStampFormat)
        LineF(*this, 0, " %3d %5d %02d%02d%02d-%02d:%02d:%02d,%d", d.S8(1), d.S16(2), d.S8(4), d.S8(5), d.S8(6),
              d.S8(7), d.S8(8), d.S8(9), d.S8(10));
    LineF(*this, 0, " %c %c ", char(d.U8(11)), char(d.U8(12)));

    const uint16_t total = r.totalLength;
    char text[FrontEnd::kLineSize];
    switch (type) {
    case 0: Line(*this, 1, "EMPTY"); break;
    case 1:
        if (total != 36) {
            char proc[FrontEnd::kLineSize];
            const void* nul = d.n > 20 ? memchr(d.p + 20, 0, d.n - 20) : nullptr;
            const int32_t procLength =
                d.n > 20 ? int32_t(nul ? static_cast<const uint8_t*>(nul) - (d.p + 20) : d.n - 20) : 0;
            LineF(*this, 0, "Error: %d State: %d Value: %d/%XH Proc: %s", d.S16(16), d.S16(18), d.S16(14), d.S16(14),
                  d.Chars(20, procLength, proc, 256));
        }
        Line(*this, 1, "");
        break;
    case 2:
        if (total != 27) {
            Line(*this, 0, d.Chars(16, int32_t(d.n) - 17, text, sizeof text));
            LineF(*this, 0, " %d %XH", d.S16(14), d.S16(14));
        }
        Line(*this, 1, "");
        break;
    case 3:
        if (total != 23) Line(*this, 0, d.Chars(13, int32_t(d.n) - 13, text, sizeof text));
        Line(*this, 1, "");
        break;
    case 4:
    case 5: {
        Line(*this, 1, "");
        if (total == 27) break;
        const int32_t kept = int32_t(d.n) - int32_t(kKeptOverhead);
        const uint32_t frameLength = kept > 0 ? uint32_t(kept) : 0;
        if (const int16_t real = d.S16(14))
            LineF(*this, 1, "Data block too short! Real message length %d transmitted data only %d !", real, kept);
        if (protos && out) {
            const size_t len = ls::BoundedLength(out, outCapacity);
            protos->ProtocolOutputHDLC(out + len, 8, type == 4 ? 0xC001 : 2, 1, d.U8(11) == '>' ? 0x1000 : 0,
                                       d.p + kFrameAt, uint16_t(frameLength), 0, 0, ls::RoomLeft(out, outCapacity));
        }
        break;
    }
    case 6: Line(*this, 1, "ASYN_R"); break;
    case 7:
        if (total != 28) LineF(*this, 0, "circuit: %5i  circuit status: %5i ", d.S16(14), d.S16(16));
        Line(*this, 1, "");
        break;
    case 8:
        ++lostTotal;
        Line(*this, 1, "LOST_ENTRIES");
        break;
    default: Line(*this, 1, "LAST_IN_BUFFER"); break;
    }
    return kForeign;
}
