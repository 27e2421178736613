#include "ProtocolOutputLine.h"

#include <array>
#include <bit>
#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "BoundedText.h"

ProtocolOutputLine::ProtocolOutputLine(ls::DecoderContext* ctx)
    : out(nullptr), outCapacity(0), detailLevel(0), protocolTag(0), indent(0), options(nullptr), context(ctx),
      ownOptions_(nullptr) {
    line[0] = 0;
    if (ctx) options = ctx->Options();
    if (!options) {
        ownOptions_ = new ZOLMProtokollDekodieren(nullptr);
        options = ownOptions_;
    }
}

ProtocolOutputLine::~ProtocolOutputLine() {
    out = nullptr;
    options = nullptr;
    delete ownOptions_;
}

namespace {

// Copies n octets between buffers that do not overlap. The texts of a line
// are short, so the common sizes are copied inline, each with two
// overlapping words, without a call. Only s[0..n-1] is read; the compiler,
// inlining this for a short literal, cannot see that n stays below its size
// on the word paths, hence the pragmas.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Warray-bounds"
#if !defined(__clang__)
#pragma GCC diagnostic ignored "-Wstringop-overread"
#endif
inline void CopyShort(char* d, const char* s, size_t n) {
    uint64_t a, b, c, e;
    if (n >= 8 && n <= 16) {
        memcpy(&a, s, 8);
        memcpy(&b, s + n - 8, 8);
        memcpy(d, &a, 8);
        memcpy(d + n - 8, &b, 8);
    } else if (n > 16 && n <= 32) {
        memcpy(&a, s, 8);
        memcpy(&b, s + 8, 8);
        memcpy(&c, s + n - 16, 8);
        memcpy(&e, s + n - 8, 8);
        memcpy(d, &a, 8);
        memcpy(d + 8, &b, 8);
        memcpy(d + n - 16, &c, 8);
        memcpy(d + n - 8, &e, 8);
    } else if (n < 8) {
        for (size_t i = 0; i < n; ++i) d[i] = s[i];
    } else {
        memcpy(d, s, n);
    }
}
#pragma GCC diagnostic pop

// For each octet, its eight bits as bytes of 0 or 1, bit 8 in the first byte
// in memory.
constexpr auto kBitBytes = [] {
    std::array<uint64_t, 256> t{};
    for (unsigned v = 0; v < 256; ++v)
        for (unsigned i = 0; i < 8; ++i)
            if (v & (0x80u >> i)) t[v] |= uint64_t(1) << (8 * i);
    return t;
}();
static_assert(std::endian::native == std::endian::little, "the picture is built in a little-endian word");
constexpr uint64_t kZeros = 0x3030303030303030ull;   // "00000000"
constexpr uint64_t kDashes = 0x2D2D2D2D2D2D2D2Dull;  // "--------"

} // namespace

uint32_t ProtocolOutputLine::LineLength() {
    // A line emptied straight in the buffer (its first character made NUL, as
    // AppendLine does) is empty whatever was remembered.
    if (line[0] == 0) return lineLength_ = 0;
    const uint32_t n = lineLength_;
    if (n < kLineSize && line[n] == 0 && (n == 0 || line[n - 1] != 0)) return n;
    return lineLength_ = uint32_t(ls::BoundedLength(line, kLineSize));
}

void ProtocolOutputLine::LineAppendN(const char* text, size_t length) {
    if (!text) return;
    const uint32_t n = LineLength();
    const size_t room = n < kLineSize ? kLineSize - 1 - n : 0;
    const size_t k = length < room ? length : room;
    CopyShort(line + n, text, k);
    line[n + k] = 0;
    lineLength_ = uint32_t(n + k);
}

void ProtocolOutputLine::LineAppendChar(char c, uint32_t count) {
    const uint32_t n = LineLength();
    const uint32_t room = n < kLineSize ? kLineSize - 1 - n : 0;
    if (count > room) count = room;
    memset(line + n, c, count);
    line[n + count] = 0;
    lineLength_ = n + count;
}

void ProtocolOutputLine::LineAppendDecimal(uint32_t value, unsigned width, const char* prefix, const char* suffix) {
    // Written straight into the line: prefix, digits, suffix, cut at the limit.
    char digits[32];
    const size_t nd = size_t(ls::PutDecimal(digits, value, width < 24 ? width : 24) - digits);
    uint32_t n = LineLength();
    const uint32_t last = kLineSize - 1;
    for (const char* q = prefix; *q && n < last; ++q) line[n++] = *q;
    for (size_t i = 0; i < nd && n < last; ++i) line[n++] = digits[i];
    for (const char* q = suffix; *q && n < last; ++q) line[n++] = *q;
    line[n] = 0;
    lineLength_ = n;
}

void ProtocolOutputLine::LineAppendF(const char* fmt, ...) {
    char buf[512];
    va_list ap;
    va_start(ap, fmt);
    int n = vsnprintf(buf, sizeof buf, fmt, ap);
    va_end(ap);
    if (n > 0) LineAppend(buf);
}

size_t ProtocolOutputLine::OutLength() {
    const size_t n = outLength_;
    if (out == knownOut_ && n < outCapacity && out[n] == 0 && (n == 0 || (out[0] != 0 && out[n - 1] != 0)))
        return n;
    return ls::BoundedLength(out, outCapacity);
}

void ProtocolOutputLine::AppendLine(char* text) {
    if (!text || !text[0]) return;
    if (out && outCapacity) {
        // The end of the text, then line feed, indent and line written behind
        // it, cut at the capacity.
        size_t len = OutLength();
        if (len >= outCapacity) {
            out[outCapacity - 1] = 0;
            knownOut_ = nullptr;
        } else {
            char* p = out + len;
            size_t room = outCapacity - 1 - len;
            if (len > 0 && room > 0) {
                *p++ = '\n';
                --room;
            }
            const size_t blanks = indent < room ? indent : room;
            for (size_t i = 0; i < blanks; ++i) *p++ = ' ';
            room -= blanks;
            const size_t whole = text == line ? LineLength() : strnlen(text, room);
            const size_t n = whole < room ? whole : room;
            if (text == line)
                CopyShort(p, text, n);
            else
                memmove(p, text, n);
            p[n] = 0;
            knownOut_ = out;
            outLength_ = size_t(p + n - out);
        }
    }
    text[0] = 0;
    if (text == line) lineLength_ = 0;
}

void ProtocolOutputLine::AddText(uint16_t flush, const char* text) {
    LineAppend(text);
    if (flush) AppendLine(line);
}

void ProtocolOutputLine::AddFieldN(uint16_t flush, const char* text, size_t length, uint16_t pad, uint16_t kind) {
    const uint16_t lv = detailLevel;
    if (pad && ((lv == 3 && kind > 1) || lv == 255)) LineAppendChar(' ', pad);
    if ((lv == 1 && kind == 1) || ((lv == 2 || lv == 3) && kind > 1) || (lv == 4 && kind == 4) || lv == 255)
        LineAppendN(text, length);
    if (flush && (lv == 2 || lv == 3 || lv == 255)) AppendLine(line);
}

// Appends a blank and the bit picture of one octet: "-" outside the ranges
// hi1..lo1 and hi2..lo2 (bit 8 the most significant; a second range of 0, 0
// means none).
void ProtocolOutputLine::AddPicture(uint8_t octet, uint16_t hi1, uint16_t lo1, uint16_t hi2, uint16_t lo2) {
    // Bit b - 1 of `shown` marks bit b as inside a range.
    auto range = [](unsigned hi, unsigned lo) {
        if (hi == 0 || hi < lo) return 0u;
        if (hi > 8) hi = 8;
        return ((1u << hi) - 1u) & ~((1u << (lo ? lo - 1 : 0)) - 1u);
    };
    const unsigned shown = range(hi1, lo1) | (hi2 ? range(hi2, lo2) : 0u);
    // The eight characters at once: the bit's digit where shown, else "-".
    const uint64_t inside = kBitBytes[shown & 0xFF] * 0xFF;
    const uint64_t chars = ((kZeros + kBitBytes[octet]) & inside) | (kDashes & ~inside);
    const uint32_t n = LineLength();
    if (n + 9 < kLineSize) {
        // Written straight into the line (no copy through a local buffer).
        line[n] = ' ';
        memcpy(line + n + 1, &chars, 8);
        line[n + 9] = 0;
        lineLength_ = n + 9;
    } else {
        char pic[10];
        pic[0] = ' ';
        memcpy(pic + 1, &chars, 8);
        pic[9] = 0;
        LineAppend(pic);
    }
}

void ProtocolOutputLine::AddOctetBitsN(uint8_t octet, uint16_t flush, const char* text, size_t length) {
    if (detailLevel == 3 || detailLevel == 255) AddPicture(octet, 8, 1, 0, 0);
    AddFieldN(flush, text, length, 0, 2);
}

void ProtocolOutputLine::AddBitRangeN(uint8_t octet, uint16_t hi, uint16_t lo, uint16_t flush, const char* text,
                                      size_t length) {
    if (hi == 0) hi = 1;
    if (lo == 0) lo = 1;
    if (detailLevel == 3 || detailLevel == 255) AddPicture(octet, hi, lo, 0, 0);
    AddFieldN(flush, text, length, 0, 2);
}

void ProtocolOutputLine::AddTwoBitRanges(uint8_t octet, uint16_t hi1, uint16_t lo1, uint16_t hi2, uint16_t lo2,
                                         uint16_t flush, const char* text) {
    if (detailLevel == 3) AddPicture(octet, hi1, lo1, hi2 ? hi2 : 0, hi2 ? lo2 : 0);
    AddField(flush, text, 0, 2);
}

void ProtocolOutputLine::AddValueText(const char* text, uint8_t value, uint8_t mask, uint16_t showHex,
                                      uint16_t showDec) {
    const unsigned v = value & mask;
    if (detailLevel > 1) {
        LineAppend(text && text[0] ? text : " Value is reserved. Not decoded yet.");
        if (showHex) LineAppendF(" Hex: %02X", v);
        if (showDec) LineAppendF(" Dez: %03d", v);
        AddField(1, "", 0, 2);
    } else if (detailLevel == 1) {
        LineAppendF(" UnkHex %02X", v);
    }
}

void ProtocolOutputLine::AddOctetLines(const uint8_t* data, uint16_t count) {
    if (!data) return;
    for (uint16_t i = 0; i < count; ++i) {
        const uint8_t o = data[i];
        AddOctetBits(o, 0, " ");
        // "Hex: %02X Dez: %03d"
        static const char hex[] = "0123456789ABCDEF";
        char t[] = "Hex: xx Dez: ddd";
        t[5] = hex[o >> 4];
        t[6] = hex[o & 15];
        t[13] = char('0' + o / 100);
        t[14] = char('0' + o / 10 % 10);
        t[15] = char('0' + o % 10);
        LineAppend(t);
        if (o >= 32) {
            char s[] = " ASCII: x";
            s[8] = char(o);
            LineAppend(s);
        } else {
            LineAppend(" ASCII: .");
        }
        AppendLine(line);
    }
}

void ProtocolOutputLine::AddHex32(const uint8_t* data, uint16_t flush) {
    if (detailLevel > 2 && data) LineAppendF(" %02X%02X%02X%02X         ", data[3], data[2], data[1], data[0]);
    if (flush && detailLevel > 1) AppendLine(line);
}

void ProtocolOutputLine::AddHexOctets(const uint8_t* data, uint16_t hi, uint16_t lo, uint16_t noPad,
                                      uint16_t flush) {
    if (detailLevel > 2 && data) {
        LineAppendChar(' ');
        for (int p = 4; p > hi; --p) LineAppend("--");
        for (int p = hi; p >= lo && p >= 1; --p) LineAppendF("%02X", data[p - 1]);
        for (int p = lo - 1; p >= 1; --p) LineAppend("--");
        if (!noPad) LineAppendChar(' ', 9);
    }
    if (flush && detailLevel > 1) AppendLine(line);
}

void ProtocolOutputLine::SkipExtensionOctets(const uint8_t* data, uint16_t& pos, uint16_t& remaining) {
    if (!data) return;
    while (remaining != 0 && (data[pos] & 0x80) == 0) {
        --remaining;
        ++pos;
        AddOctetLines(data + pos, 1);
    }
}

void ProtocolOutputLine::HexDump(const uint8_t* data, uint16_t length, uint16_t hexRows, uint16_t textRows) {
    if (length == 0 || !data) return;
    if (length > 2048) length = 2048;
    const uint16_t lv = detailLevel;
    char row[128];
    char ascii[32];

    auto startRow = [&] {
        strcpy(row, "   ");
        if (lv != 255) AddField(0, "", 9, 2);
    };

    if (hexRows && lv != 0) {
        if (lv == 1 && protocolTag != 2110) LineAppendChar(' ');
        FlushLine();
        startRow();
        size_t asciiLen = 0, rowLen = 3;
        for (uint16_t i = 0; i < length; ++i) {
            if (asciiLen == 24) {
                memcpy(row + rowLen, ascii, asciiLen);
                rowLen += asciiLen;
                row[rowLen] = 0;
                AddField(1, row, 0, 2);
                if (lv == 1) { row[rowLen++] = '\n'; row[rowLen] = 0; }
                if (lv != 255) AddField(0, row, 0, 1);
                startRow();
                rowLen = 3;
                asciiLen = 0;
            }
            const uint8_t o = data[i];
            ascii[asciiLen++] = (o < 32 || o == 127) ? '.' : char(o);
            static const char hex[] = "0123456789ABCDEF";
            row[rowLen++] = hex[o >> 4];
            row[rowLen++] = hex[o & 15];
            if (asciiLen % 4 == 0) row[rowLen++] = ' ';
            row[rowLen] = 0;
        }
        while (rowLen < 57) row[rowLen++] = ' ';
        memcpy(row + rowLen, ascii, asciiLen);
        rowLen += asciiLen;
        row[rowLen] = 0;
        AddField(1, row, 0, 2);
        if (lv != 255) AddField(0, row, 0, 1);
        FlushLine();
        ClearLine();
    }

    if (textRows && lv != 0) {
        FlushLine();
        ClearLine();
        startRow();
        size_t rowLen = 3;
        auto finishRow = [&] {
            AddField(1, row, 0, 2);
            if (lv != 255) AddField(0, row, 0, 1);
        };
        for (uint16_t i = 0; i < length; ++i) {
            if (rowLen == 80) {
                finishRow();
                startRow();
                rowLen = 3;
            }
            const uint8_t o = data[i];
            row[rowLen++] = (o >= 32 && o <= 126) ? char(o) : char(7);
            row[rowLen] = 0;
        }
        finishRow();
        FlushLine();
    }
}

void ProtocolOutputLine::AddThroughputClass(uint8_t octet, uint8_t mask) {
    AddField(0, " TC:", 0, 1);
    const unsigned c = octet & mask;
    if (c > 44) {
        AddValueText("", octet, mask, 1, 1);
        return;
    }
    if (c <= 2) {
        AddField(0, "Res", 0, 1);
        AddField(1, "Troughput class (bit/s): Reserved", 0, 2);
        return;
    }
    static const char* const kRates[] = {"75", "150", "300", "600", "1200", "2400", "4800", "9600", "19200", "48000"};
    char rate[16];
    if (c <= 12)
        snprintf(rate, sizeof rate, "%s", kRates[c - 3]);
    else
        snprintf(rate, sizeof rate, "%u", (c - 12) * 64000u);
    char text[64];
    snprintf(text, sizeof text, "Troughput class (bit/s): %s", rate);
    AddField(0, rate, 0, 1);
    AddField(1, text, 0, 2);
}
