/*
 * Composes protocol text in one pending line and moves each finished line behind the caller's
 * text, cutting at both limits. The appends fetch the current length from LineLength, write at
 * that offset and finish with EndLine, which keeps the NUL and the remembered length in step.
 * Closing goes through ClosePending, which writes straight behind the remembered end of the
 * output, or through AppendOtherLine, which measures and cuts. The fields out, knownOut_ and
 * outLength_ are shared by both ways, so the output has to be set with SetOutput before lines are
 * closed.
 */
#include "ProtocolOutputLine.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "BoundedText.h"
#include "ProtocolTags.h"

// The option set comes from the context; a null context or a context without options leads to a
// set allocated here. Only that one is kept in ownOptions_.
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
    // Null when the options came from the context, so the context's set is not freed here.
    delete ownOptions_;
}

// Slow path of LineLength, taken when the remembered length no longer matches the line. It
// measures the line and stores the result for the next call.
uint32_t ProtocolOutputLine::RescanLine() {
    // A line with no NUL inside the buffer (written straight into it) ends at
    // the limit.
    size_t n = ls::BoundedLength(line, kLineSize);
    if (n >= kLineSize) {
        n = kLineSize - 1;
        line[n] = 0;
    }
    return lineLength_ = uint32_t(n);
}

// Takes the texts that the inline path of PutText leaves over. Since n is at most 8191, room
// cannot wrap below zero; with n = 8190 and five characters, one is copied and 8191 returned. The
// NUL is left to the caller's EndLine.
uint32_t ProtocolOutputLine::PutTextLong(uint32_t n, const char* text, size_t length) {
    const size_t room = kLineSize - 1 - n;
    const size_t k = length < room ? length : room;
    memmove(line + n, text, k);
    return uint32_t(n + k);
}

uint32_t ProtocolOutputLine::PutCharsLong(uint32_t n, char c, uint32_t count) {
    const uint32_t room = kLineSize - 1 - n;
    if (count > room) count = room;
    memset(line + n, c, count);
    return n + count;
}

// Reached when fewer than nine characters fit before the limit: blank and picture are joined so
// that PutTextLong can cut them as one text.
uint32_t ProtocolOutputLine::PutPictureLong(uint32_t n, uint64_t chars) {
    char pic[9];
    pic[0] = ' ';
    memcpy(pic + 1, &chars, 8);
    return PutTextLong(n, pic, sizeof pic);
}

uint32_t ProtocolOutputLine::PutCharsAny(uint32_t n, char c, uint32_t count) {
    // FillShort handles at most 16 characters, so longer runs go to PutCharsLong, as do runs that
    // would touch the last octet, kept for the NUL.
    if (count <= 16 && n + count < kLineSize) {
        FillShort(line + n, c, count);
        return n + count;
    }
    return PutCharsLong(n, c, count);
}

void ProtocolOutputLine::LineAppendDecimalN(uint32_t value, unsigned width, const char* prefix, size_t prefixLength,
                                            const char* suffix, size_t suffixLength) {
    uint32_t n = LineLength();
    // Ten is the most digits a 32-bit value needs (4294967295), so the test reserves room for the
    // longest number before its real length is known.
    if (prefixLength <= kShortText && suffixLength <= kShortText && width <= 10 &&
        n + prefixLength + 10 + suffixLength < kLineSize) {
        // Written straight into the line: prefix, digits, suffix.
        CopyShort(line + n, prefix, prefixLength);
        char* p = ls::PutDecimal(line + n + prefixLength, value, width);
        CopyShort(p, suffix, suffixLength);
        EndLine(uint32_t(p + suffixLength - line));
        return;
    }
    // Near the limit: character by character, cut at the limit.
    char digits[32];
    // The width is capped at 24 so that the padded digits stay inside the 32-octet buffer.
    const size_t nd = size_t(ls::PutDecimal(digits, value, width < 24 ? width : 24) - digits);
    LineAppendPieces(prefix, prefixLength, digits, nd, suffix, suffixLength);
}

void ProtocolOutputLine::LineAppendHexN(uint32_t value, unsigned width, const char* prefix, size_t prefixLength,
                                        const char* suffix, size_t suffixLength) {
    char digits[32];
    const size_t nd = size_t(ls::PutHex(digits, value, width < 24 ? width : 24) - digits);
    LineAppendPieces(prefix, prefixLength, digits, nd, suffix, suffixLength);
}

// All three loops share n and stop at 8191, so once the line is full the rest of that part and the
// parts after it are dropped.
void ProtocolOutputLine::LineAppendPieces(const char* prefix, size_t prefixLength, const char* digits,
                                          size_t digitCount, const char* suffix, size_t suffixLength) {
    uint32_t n = LineLength();
    const uint32_t last = kLineSize - 1;
    for (size_t i = 0; i < prefixLength && n < last; ++i) line[n++] = prefix[i];
    for (size_t i = 0; i < digitCount && n < last; ++i) line[n++] = digits[i];
    for (size_t i = 0; i < suffixLength && n < last; ++i) line[n++] = suffix[i];
    EndLine(n);
}

void ProtocolOutputLine::LineAppendF(const char* fmt, ...) {
    char buf[512];
    va_list ap;
    va_start(ap, fmt);
    int n = vsnprintf(buf, sizeof buf, fmt, ap);
    va_end(ap);
    // Formatted text is cut at 511 characters. The result n may then exceed the buffer, so it
    // serves only as a test and LineAppend measures buf itself; an error or an empty result
    // appends nothing.
    if (n > 0) LineAppend(buf);
}

namespace {

// Copies a line of n octets to a text it does not overlap, in blocks that
// overlap inside the n octets (no call, so the caller stays a leaf).
inline void CopyLine(char* d, const char* s, size_t n) {
    if (n > 32) {
        size_t i = 0;
        // Stops before the final block, which is copied so that it ends exactly at n. For n = 70,
        // blocks start at 0 and 32 and the last covers 38 to 69.
        for (; i + 32 < n; i += 32) __builtin_memcpy(d + i, s + i, 32);
        __builtin_memcpy(d + n - 32, s + n - 32, 32);
    } else if (n > 16) {
        __builtin_memcpy(d, s, 16);
        __builtin_memcpy(d + n - 16, s + n - 16, 16);
    } else if (n >= 8) {
        __builtin_memcpy(d, s, 8);
        __builtin_memcpy(d + n - 8, s + n - 8, 8);
    } else {
        for (size_t i = 0; i < n; ++i) d[i] = s[i];
    }
}

} // namespace

// Called by OutLength when the text no longer ends at the remembered length. A result equal to
// outCapacity means no NUL was found; it is returned but not remembered.
size_t ProtocolOutputLine::MeasureOut() {
    const size_t known = outLength_;
    size_t len;
    if (out && out == knownOut_ && known && known < outCapacity && out[0] && out[known - 1])
        // A sibling wrote behind the known end: only what it wrote is measured.
        len = known + ls::BoundedLength(out + known, outCapacity - known);
    else len = ls::BoundedLength(out, outCapacity);
    if (out && len < outCapacity) {
        knownOut_ = out;
        outLength_ = len;
    }
    return len;
}

void ProtocolOutputLine::ClosePending(uint32_t n) {
    if (n == 0) return;
    char* const o = out;
    const size_t len = outLength_;
    const unsigned blanks = indent;
    // Room for a whole block behind the line: it is then copied as one.
    constexpr size_t kBlock = 64;
    static_assert(kBlock < kLineSize);
    // The 2 stands for line feed and NUL. The extra kBlock lets the copy below write 64 octets
    // whatever n is without passing the capacity.
    if (o && o == knownOut_ && len + 2 + blanks + n + kBlock <= outCapacity && EndsAt(o, len)) {
        // The text still ends where the last line left it, and the line fits
        // whole: line feed (none at the start), indent and line written
        // behind it.
        char* p = o + len;
        *p = '\n';
        // In an empty text p stays put and the line feed is overwritten. With three characters in
        // the text, an indent of 2 and a line of two, the new length is 3 + 1 + 2 + 2 = 8.
        p += len != 0;
        if (blanks) {
            for (unsigned i = 0; i < blanks; ++i) p[i] = ' ';
            p += blanks;
        }
        // A short line is copied as a fixed 64 octets; what follows its n characters is stale and
        // is cut off by the NUL written next.
        if (n <= kBlock) __builtin_memcpy(p, line, kBlock);
        else CopyLine(p, line, n);
        p[n] = 0;
        outLength_ = size_t(p + n - o);
        line[0] = 0;
        lineLength_ = 0;
        return;
    }
    AppendOtherLine(line);
}

// Serves foreign texts and pending lines that ClosePending could not place directly. The text must
// be writable, because it is emptied at the end even when there is no output to append to.
__attribute__((noinline)) void ProtocolOutputLine::AppendOtherLine(char* text) {
    if (!text || !text[0]) return;
    if (out && outCapacity) {
        // The end of the text, then line feed, indent and line written behind
        // it, cut at the capacity.
        const size_t len = OutLength();
        // No NUL lies within the capacity: the text is terminated in its last octet, nothing is
        // appended, and the known end is forgotten so that the next call measures again.
        if (len >= outCapacity) {
            out[outCapacity - 1] = 0;
            knownOut_ = nullptr;
        } else {
            char* p = out + len;
            // One octet is held back for the NUL. With capacity 10 and length 5, room is 4: the
            // line feed leaves 3, an indent of 2 leaves 1, so one character fits and the NUL lands
            // in octet 9.
            size_t room = outCapacity - 1 - len;
            if (len > 0 && room > 0) {
                *p++ = '\n';
                --room;
            }
            const size_t blanks = indent < room ? indent : room;
            memset(p, ' ', blanks);
            p += blanks;
            room -= blanks;
            const size_t whole = text == line ? LineLength() : strnlen(text, room);
            const size_t n = whole < room ? whole : room;
            memmove(p, text, n);
            p[n] = 0;
            knownOut_ = out;
            outLength_ = size_t(p + n - out);
        }
    }
    text[0] = 0;
    if (text == line) lineLength_ = 0;
}

void ProtocolOutputLine::AddBitsLineOf(uint8_t octet, unsigned shown, std::string_view label, std::string_view value) {
    const unsigned bits = LevelBits(detailLevel);
    // The usual case first, with as little as it needs: lines close (and
    // kind 2 shows) and nothing is pending; the line goes whole behind the
    // caller's text where it has room.
    if ((bits & kCloses) && lineLength_ == 0 && line[0] == 0) {
        const bool pictured = bits & kPictures;
        const size_t total = (pictured ? 9 : 0) + label.size() + value.size();
        if (total == 0) return;
        // WholeLineAt has already written the line feed when it returns a place. It returns null
        // for an indent, too little room or a moved end, and the line is then composed in parts.
        if (char* p = WholeLineAt(total)) {
            if (pictured) {
                const uint64_t picture = Picture(octet, shown);
                p[0] = ' ';
                __builtin_memcpy(p + 1, &picture, 8);
                p += 9;
            }
            p = PutPiece(p, label.data(), label.size());
            p = PutPiece(p, value.data(), value.size());
            *p = 0;
            outLength_ = size_t(p - out);
            return;
        }
    }
    BitsLineInParts(octet, shown, label, value);
}

__attribute__((noinline)) void ProtocolOutputLine::BitsLineInParts(uint8_t octet, unsigned shown,
                                                                   std::string_view label, std::string_view value) {
    // Filters by level again, so levels that show no detail text end here without output.
    BitsLine(octet, shown, label, value);
}

void ProtocolOutputLine::AddTwoBitRanges(uint8_t octet, uint16_t hi1, uint16_t lo1, uint16_t hi2, uint16_t lo2,
                                         uint16_t flush, const char* text) {
    // The two ranges become one mask, and hi2 = 0 means there is no second range. Bits 8 to 7 and
    // 2 to 1 give 0xC3, so octet 0x81 is drawn as "10----01". The picture is tied to level 3
    // alone.
    if (detailLevel == 3) AddPictured(octet, RangeMask(hi1, lo1) | (hi2 ? RangeMask(hi2, lo2) : 0u), flush, text);
    else AddField(flush, text, 0, 2);
}

void ProtocolOutputLine::AddValueText(const char* text, uint8_t value, uint8_t mask, uint16_t showHex,
                                      uint16_t showDec) {
    // The value is masked but not shifted: 0x3A with mask 0xF0 shows as hex 30 and decimal 048.
    const unsigned v = value & mask;
    if (detailLevel > 1) {
        LineAppend(text && text[0] ? text : " Value is reserved. Not decoded yet.");
        if (showHex) {
            char hex[] = " Hex: xx";
            ls::PutHex2(hex + 6, uint8_t(v));
            LineAppendN(hex, 8);
        }
        if (showDec) LineAppendDecimal(v, 3, " Dez: ");
        // Adds no text; it closes the line at the levels where lines close. The level 1 token
        // below stays on the pending line.
        AddField(1, "", 0, 2);
    } else if (detailLevel == 1) {
        char hex[] = " UnkHex xx";
        ls::PutHex2(hex + 8, uint8_t(v));
        LineAppendN(hex, 10);
    }
}

void ProtocolOutputLine::AddOctetLines(const uint8_t* data, uint16_t count) {
    if (!data) return;
    for (uint16_t i = 0; i < count; ++i) {
        const uint8_t o = data[i];
        // Filtered by level, unlike the append and the AppendLine below, which write a line for
        // the octet at every level.
        AddOctetBits(o, 0, " ");
        // "Hex: %02X Dez: %03d", then " ASCII: %c" (below 32 a ".").
        char t[] = "Hex: xx Dez: ddd ASCII: x";
        ls::PutHex2(t + 5, o);
        // Three fixed digits suffice for an octet: 0x41 gives "Hex: 41 Dez: 065 ASCII: A".
        t[13] = char('0' + o / 100);
        t[14] = char('0' + o / 10 % 10);
        t[15] = char('0' + o % 10);
        t[24] = o >= 32 ? char(o) : '.';
        LineAppendN(t, 25);
        AppendLine(line);
    }
}

void ProtocolOutputLine::Hex32Shown(const uint8_t* data, uint16_t flush) {
    if (detailLevel > 2 && data) {
        // " %02X%02X%02X%02X" of the fourth to the first octet, nine blanks.
        char t[] = " xxxxxxxx         ";
        // Reads four octets: 12 34 56 78 in memory is shown as 78563412.
        const uint64_t digits = HexPicture(data, 4, 1);
        __builtin_memcpy(t + 1, &digits, 8);
        if (flush && LineLength() == 0 && WholeLine(0, 0, t, 18)) return;
        LineAppendN(t, 18);
    }
    // Also reached at level 2, where no picture is drawn but the pending line still has to be
    // closed.
    if (flush) AppendLine(line);
}

void ProtocolOutputLine::HexOctetsShown(const uint8_t* data, uint16_t hi, uint16_t lo, uint16_t noPad, uint16_t flush) {
    if (detailLevel > 2 && data) {
        // HexPicture computes its shifts from 4 - hi and is valid only in this range; other ranges
        // are written pair by pair below. With hi 2 and lo 1, octets AB CD give "----CDAB".
        if (hi <= 4 && lo <= hi + 1) {
            // Four pairs, octet 4 first: the octets lo to hi in hex, "--" for
            // the others; then nine blanks.
            char t[] = " xxxxxxxx         ";
            const uint64_t digits = HexPicture(data, hi, lo);
            __builtin_memcpy(t + 1, &digits, 8);
            const uint32_t length = noPad ? 9 : 18;
            if (flush && LineLength() == 0 && WholeLine(0, 0, t, length)) return;
            LineAppendN(t, length);
        } else {
            LineAppendChar(' ');
            for (int p = 4; p > hi; --p) LineAppend("--");
            for (int p = hi; p >= lo && p >= 1; --p) {
                char t[2];
                ls::PutHex2(t, data[p - 1]);
                LineAppendN(t, 2);
            }
            for (int p = lo - 1; p >= 1; --p) LineAppend("--");
            if (!noPad) LineAppendChar(' ', 9);
        }
    }
    if (flush) AppendLine(line);
}

void ProtocolOutputLine::SkipExtensionOctets(const uint8_t* data, uint16_t& pos, uint16_t& remaining) {
    if (!data) return;
    // A clear top bit means another octet follows. For 01 02 83 with pos 0 and remaining 2, the
    // lines show 02 and 83, and pos ends at 2. The octet at the starting pos is not printed here.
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

    // Level 255 shows both text kinds, so the kind 1 copy of a row is left out there, or each row
    // would appear twice.
    auto startRow = [&] {
        strcpy(row, "   ");
        if (lv != 255) AddField(0, "", 9, 2);
    };

    if (hexRows && lv != 0) {
        if (lv == 1 && protocolTag != ls::tag::kSscop) LineAppendChar(' ');
        FlushLine();
        startRow();
        size_t asciiLen = 0, rowLen = 3;
        for (uint16_t i = 0; i < length; ++i) {
            // A full row is written only when another octet arrives, so 24 octets give one row and
            // no empty second one.
            if (asciiLen == 24) {
                memcpy(row + rowLen, ascii, asciiLen);
                rowLen += asciiLen;
                row[rowLen] = 0;
                AddField(1, row, 0, 2);
                // Level 1 does not close lines on a flush, so rows carry their own line feed and
                // gather in the pending line. The cut to 2048 octets keeps them below its limit.
                if (lv == 1) {
                    row[rowLen++] = '\n';
                    row[rowLen] = 0;
                }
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
        // A full row's hex part ends at 3 + 48 + 6 = 57; the last row is padded to that column so
        // its characters line up.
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
            // The 80 columns include the three leading blanks, which leaves 77 octets a row.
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

// Classes 3 to 12 index the table from 0, and 13 to 44 are multiples of 64000: 13 gives 64000, 44
// gives 2048000. Level 1 gets the short token, the detail levels the full text.
void ProtocolOutputLine::AddThroughputClass(uint8_t octet, uint8_t mask) {
    AddField(0, " TC:", 0, 1);
    const unsigned c = octet & mask;
    // Above the last class the raw number is shown instead; at level 1, class 45 reads " TC:
    // UnkHex 2D".
    if (c > 44) {
        AddValueText("", octet, mask, ValueNumbers::kHexAndDecimal);
        return;
    }
    if (c <= 2) {
        AddField(0, "Res", 0, 1);
        AddField(1, "Troughput class (bit/s): Reserved", 0, 2);
        return;
    }
    static const char* const kRates[] = {"75", "150", "300", "600", "1200", "2400", "4800", "9600", "19200", "48000"};
    char rate[16];
    if (c <= 12) snprintf(rate, sizeof rate, "%s", kRates[c - 3]);
    else snprintf(rate, sizeof rate, "%u", (c - 12) * 64000u);
    char text[64];
    snprintf(text, sizeof text, "Troughput class (bit/s): %s", rate);
    AddField(0, rate, 0, 1);
    AddField(1, text, 0, 2);
}
