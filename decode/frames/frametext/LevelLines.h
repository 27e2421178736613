#pragma once
// The breakdown lines of levels 2 and 3 composed as one block of closed lines
// (ClosedLines), through the builder's own operations: a breakdown written
// once as a template runs on the block or on the builder.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "BoundedText.h"
#include "ClosedLines.h"
#include "ProtocolOutputLine.h"

namespace ls {

// Stands in for a builder at level 2 or 3 (3 draws the pictures and pads):
// it has the builder's operations that the breakdowns call, by the same names
// and with the same text, and composes their lines as a block of closed
// lines. It may stand in only where the builder's pending line is empty and
// its lines have no indent (WithLevelLines chooses); a decoder writes its
// breakdown as a template of the builder's calls, run on the builder itself
// elsewhere. `kFull`: the lines of level 3.
//
// The block is emitted before anything else writes through the builder (Emit
// and the end of the object); a line left open then stays the builder's
// pending line. A line must stay below kLongestLine characters and holds no
// line feed.
template <bool kFull> class LevelLines : public ClosedLines {
public:
    using TextKind = ProtocolOutputLine::TextKind;

    explicit LevelLines(ProtocolOutputLine& b) : ClosedLines(b, text_, sizeof text_), detailLevel(kFull ? 3 : 2) {}

    // The builder's operations, as the builder does them at levels 2 and 3.
    // Each composes at a local end (a character written could be the end's
    // own, for all the compiler knows) and closes the line where the builder
    // would.
    LS_LINES_INLINE void AddField(uint16_t flush, std::string_view text, uint16_t pad, TextKind kind) {
        char* p = p_;
        if (kind == TextKind::kDetail) {
            if (pad && kFull) p = Fill(p, pad);
            p = Copy(p, text.data(), text.size());
        }
        End(p, flush);
    }
    LS_LINES_INLINE void Summary(std::string_view) {}
    template <typename Text> LS_LINES_INLINE void Detail(Text text) { End(Put(p_, text), 0); }
    template <typename Text> LS_LINES_INLINE void DetailClose(Text text) { End(Put(p_, text), 1); }
    LS_LINES_INLINE void CloseLine() { End(p_, 1); }
    template <typename Text> LS_LINES_INLINE void LineAppend(Text text) { End(Put(p_, text), 0); }
    LS_LINES_INLINE void LineAppendDecimal(uint32_t value, unsigned width, const char* prefix = "",
                                           const char* suffix = "") {
        End(Put(ls::PutDecimal(Put(p_, prefix), value, width), suffix), 0);
    }
    template <typename Text> LS_LINES_INLINE void AddOctetBits(uint8_t octet, uint16_t flush, Text text) {
        End(Put(Picture(p_, octet, 0xFF), text), flush, kFull);
    }
    template <typename Text>
    LS_LINES_INLINE void AddBitRange(uint8_t octet, uint16_t hi, uint16_t lo, uint16_t flush, Text text) {
        End(Put(Picture(p_, octet, ProtocolOutputLine::BitRangeMask(hi, lo)), text), flush, kFull);
    }
    template <typename Value>
    LS_LINES_INLINE void AddBitsLine(uint8_t octet, uint16_t hi, uint16_t lo, std::string_view label, Value value) {
        End(Put(Put(Picture(p_, octet, ProtocolOutputLine::BitRangeMask(hi, lo)), label), value), 1, kFull);
    }
    template <typename Text>
    LS_LINES_INLINE void AddTwoBitRanges(uint8_t octet, uint16_t hi1, uint16_t lo1, uint16_t hi2, uint16_t lo2,
                                         uint16_t flush, Text text) {
        End(Put(Picture(p_, octet, Mask(hi1, lo1) | Mask(hi2, lo2)), text), flush, kFull);
    }
    LS_LINES_INLINE void AddHex32(const uint8_t* data, uint16_t flush) { AddHexOctets(data, 4, 1, 0, flush); }
    // For 1 <= lo <= hi <= 4, as the breakdowns call it.
    LS_LINES_INLINE void AddHexOctets(const uint8_t* data, uint16_t hi, uint16_t lo, uint16_t noPad, uint16_t flush) {
        char* p = p_;
        if (kFull) {
            const uint64_t digits = ProtocolOutputLine::HexPicture(data, hi, lo);
            p[0] = ' ';
            __builtin_memcpy(p + 1, &digits, 8);
            p += 9;
            if (!noPad) p = Fill(p, 9);
        }
        End(p, flush, kFull);
    }

    const uint16_t detailLevel;

private:
    static constexpr size_t kLongestLine = 1024;
    // Lines are handed on once the block holds this much.
    static constexpr size_t kEmitAt = 4096;

    // The block now ends at p; with `close`, the line is closed (the open
    // line starts behind the last line feed). `written`: the line is known to
    // hold characters.
    LS_LINES_INLINE void End(char* p, uint16_t close, bool written = false) {
        if (close && (written || (p != start_ && p[-1] != '\n'))) { // a line of no characters is not closed
            *p++ = '\n';
            p_ = p;
            if (p >= start_ + kEmitAt) Restart();
            return;
        }
        p_ = p;
    }
    // The picture of the bits `shown` of the octet at p (at level 3).
    LS_LINES_INLINE static char* Picture(char* p, uint8_t octet, unsigned shown) {
        return kFull ? Pictured(p, octet, shown) : p;
    }
    // The bits hi..lo as a mask, none for a hi of 0, as the builder takes
    // them in AddTwoBitRanges.
    LS_LINES_INLINE static unsigned Mask(unsigned hi, unsigned lo) {
        return hi ? ProtocolOutputLine::BitRangeMask(hi, lo) : 0u;
    }

    // The local block: lines below kEmitAt and the longest line behind them,
    // with room for the widest padded text.
    char text_[kEmitAt + kLongestLine + 16];
};

// Before a breakdown written as a template writes through the builder
// itself: the block of a LevelLines goes first; the builder has nothing to
// hand on.
inline void EmitLines(ProtocolOutputLine&) {}
template <bool kFull> void EmitLines(LevelLines<kFull>& lines) { lines.Emit(); }

// Runs `breakdown` with the output its builder's level and state allow: a
// LevelLines where one may stand in (levels 2 and 3, the pending line empty,
// no indent), the builder itself elsewhere.
template <typename Breakdown> LS_LINES_INLINE void WithLevelLines(ProtocolOutputLine& b, Breakdown&& breakdown) {
    if (b.indent == 0 && b.LineEmpty() && b.detailLevel == 3) {
        LevelLines<true> lines(b);
        breakdown(lines);
    } else if (b.indent == 0 && b.LineEmpty() && b.detailLevel == 2) {
        LevelLines<false> lines(b);
        breakdown(lines);
    } else {
        breakdown(b);
    }
}

} // namespace ls
