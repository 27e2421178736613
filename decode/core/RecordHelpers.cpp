// Shared helpers of the record decoders: the bounded record view, body
// reading and the text output they all use.
#include <cstdio>
#include <cstring>

#include "BoundedText.h"
#include "RecordDecoders.h"
#include "StringHelpers.h"

namespace ls::core {

// The text length is the smallest of four limits: the first NUL, `max`, the octets left behind
// `off`, and `room - 1`. With size 50, off 18 and max 80, only 32 octets are searched and copied.
// An `off` at or past the end gives an empty string without touching `data`.
const char* Record::Text(uint32_t off, uint32_t max, char* buf, uint32_t room) const {
    if (room == 0) return "";
    uint32_t n = 0;
    if (off < size) {
        uint32_t avail = size - off;
        if (max > avail) max = avail;
        const void* nul = memchr(data + off, 0, max);
        n = nul ? uint32_t(static_cast<const uint8_t*>(nul) - (data + off)) : max;
    }
    if (n > room - 1) n = room - 1;
    if (n) memcpy(buf, data + off, n);
    buf[n] = 0;
    return buf;
}

void Line(FrontEnd& z, uint16_t flush, const char* text) { z.AddLineText(flush, text); }

// Text longer than the line buffer is cut by vsnprintf, which still terminates it.
void LineF(FrontEnd& z, uint16_t flush, const char* fmt, ...) {
    char buf[FrontEnd::kLineSize];
    va_list ap;
    va_start(ap, fmt);
    vsnprintf(buf, sizeof buf, fmt, ap);
    va_end(ap);
    z.AddLineText(flush, buf);
}

void Direct(FrontEnd& z, const char* text) { ls::BoundedAppend(z.out, z.outCapacity, text); }

void DirectF(FrontEnd& z, const char* fmt, ...) {
    char buf[FrontEnd::kLineSize];
    va_list ap;
    va_start(ap, fmt);
    vsnprintf(buf, sizeof buf, fmt, ap);
    va_end(ap);
    ls::BoundedAppend(z.out, z.outCapacity, buf);
}

void Dump(FrontEnd& z, const uint8_t* data, uint32_t length) {
    if (!z.out || !data || length == 0) return;
    // The length is capped before the cast, because 65536 would otherwise wrap to 0 as a 16-bit
    // value.
    ls::HexDumpText(data, uint16_t(length > 0xFFFF ? 0xFFFF : length), z.out, z.outCapacity, 1, 0);
}

void Stamp(FrontEnd& z, uint32_t counter) {
    if (!z.opt.TimeStampFormat || !z.out) return;
    // The stamp goes behind the existing text. When the buffer has no room left, 0 is passed so
    // that the subtraction can't wrap.
    const size_t len = ls::BoundedLength(z.out, z.outCapacity);
    z.OutputTimeStamp(counter, z.out + len, len < z.outCapacity ? uint32_t(z.outCapacity - len) : 0);
}

void WriteFromStart(char* dest, uint32_t room, const char* text) {
    if (!dest || room == 0) return;
    // Ending the string at its first octet makes the append below start there and drops the old
    // text.
    dest[0] = 0;
    ls::BoundedAppend(dest, room, text);
}

const char* DirectionName(uint8_t direction) {
    static const char* const kNames[4] = {"REQ", "CONF", "IND", "RESP"};
    return direction < 4 ? kNames[direction] : nullptr;
}

void NameLine(FrontEnd& z, const char* name, const Record& r) {
    const char* dir = DirectionName(r.Direction());
    LineF(z, 1, "%s | %s", name, dir ? dir : "");
    CommonLine(z, r);
}

void CommonLine(FrontEnd& z, const Record& r) {
    LineF(z, 1, " fixedLength: %d totalLength: %d refNumber: %d maintVersion: %d", r.fixedLength, r.totalLength,
          r.refNumber, r.maintVersion);
}

void ShortRecordLine(FrontEnd& z) { Line(z, 1, "Error loading data part (Unknown)"); }

// Unnamed bits include those at `count` and above, so callers can report them. With value 0x5 and
// a null names[2], bit 0 is printed and 4 is returned. The limit of 32 keeps the shift within the
// width of the type.
uint32_t BitLines(FrontEnd& z, uint32_t value, const char* const* names, uint32_t count, const char* prefix) {
    uint32_t unnamed = value;
    for (uint32_t i = 0; i < count && i < 32; ++i) {
        const uint32_t bit = uint32_t(1) << i;
        if (!(value & bit) || !names[i]) continue;
        unnamed &= ~bit;
        Line(z, 0, prefix);
        Line(z, 1, names[i]);
    }
    return unnamed;
}

} // namespace ls::core
