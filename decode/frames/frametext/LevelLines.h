#pragma once
// The breakdown lines of levels 2 and 3 composed as one block of closed lines,
// through the builder's own operations: a breakdown written once as a
// template runs on the block or on the builder. For a decoder whose lines are
// many and short, the builder's work per line (the level filter, the pending
// line, the close) then falls to a few moves. The block is written straight
// behind the caller's text where that has room for all the block can hold,
// else composed in a local buffer and handed to the builder, which closes and
// cuts it as it would the lines one by one.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "BoundedText.h"
#include "ProtocolOutputLine.h"

#define LS_LINES_INLINE __attribute__((always_inline)) inline

namespace ls {

// A short text in a table that holds N characters from the text's start (its
// own and those behind it), so that a block copies it in one move; to the
// builder it is a string view.
template <size_t N> struct PaddedText {
    const char* text;
    size_t size;
    constexpr operator std::string_view() const { return {text, size}; }
};

// Hands a block of lines from `start` to `p` on: the closed lines as one
// closed text without the last line feed, an open line onto the builder's
// pending line. `direct`: the block stands behind the caller's text (at
// LinesAt). Out of line, and with the block's state as values, so that a
// LevelLines' address does not escape and its members stay in registers
// while the lines are composed.
__attribute__((noinline)) inline void HandOnLines(ProtocolOutputLine& b, char* start, char* p, bool direct) {
    char* open = p;
    while (open != start && open[-1] != '\n') --open;
    char* const closed = open == start ? open : open - 1;
    if (direct) {
        // The open line is taken before the end of the text is written,
        // which can be its first character.
        if (open != p) b.LineAppendN(open, size_t(p - open));
        b.EndLinesAt(start, closed);
    } else {
        if (closed != start)
            b.AddField(1, std::string_view(start, size_t(closed - start)), 0, ProtocolOutputLine::TextKind::kDetail);
        if (open != p) b.LineAppendN(open, size_t(p - open));
    }
}
// HandOnLines, then where the next block goes: at LinesAt(room), else `local`.
__attribute__((noinline)) inline char* HandOnAndBeginLines(ProtocolOutputLine& b, char* start, char* p, char* local,
                                                           size_t room) {
    HandOnLines(b, start, p, start != local);
    char* const at = b.LinesAt(room);
    return at ? at : local;
}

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
template <bool kFull> class LevelLines {
public:
    using TextKind = ProtocolOutputLine::TextKind;
    using LineEnd = ProtocolOutputLine::LineEnd;

    explicit LevelLines(ProtocolOutputLine& b) : detailLevel(kFull ? 3 : 2), b_(b) {
        char* const at = b.LinesAt(sizeof text_);
        start_ = p_ = at ? at : text_;
    }
    ~LevelLines() {
        if (start_ != text_ || p_ != start_) Emit();
    }
    LevelLines(const LevelLines&) = delete;
    LevelLines& operator=(const LevelLines&) = delete;

    // Hands the block on (HandOnLines). What is composed after it is handed
    // on from the local buffer: the builder and the caller's text are whole
    // again, others may write through them.
    LS_LINES_INLINE void Emit() {
        HandOnLines(b_, start_, p_, start_ != text_);
        start_ = p_ = text_;
    }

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
    LS_LINES_INLINE void AddHex32(const uint8_t* data, LineEnd end) { AddHex32(data, uint16_t(end)); }
    LS_LINES_INLINE void AddHexOctets(const uint8_t* data, uint16_t hi, uint16_t lo, LineEnd end) {
        AddHexOctets(data, hi, lo, 0, uint16_t(end));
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
            if (p >= start_ + kEmitAt) start_ = p_ = HandOnAndBeginLines(b_, start_, p_, text_, sizeof text_);
            return;
        }
        p_ = p;
    }
    // The picture of the bits `shown` of the octet at p (at level 3).
    LS_LINES_INLINE static char* Picture(char* p, uint8_t octet, unsigned shown) {
        return kFull ? ProtocolOutputLine::PutBitPictureOf(p, octet, shown) : p;
    }
    // The bits hi..lo as a mask, none for a hi of 0, as the builder takes
    // them in AddTwoBitRanges.
    LS_LINES_INLINE static unsigned Mask(unsigned hi, unsigned lo) {
        return hi ? ProtocolOutputLine::BitRangeMask(hi, lo) : 0u;
    }

    LS_LINES_INLINE static char* Put(char* p, const char* text) {
        return text ? Copy(p, text, __builtin_strlen(text)) : p;
    }
    LS_LINES_INLINE static char* Put(char* p, std::string_view text) { return Copy(p, text.data(), text.size()); }
    template <size_t N> LS_LINES_INLINE static char* Put(char* p, PaddedText<N> text) {
        __builtin_memcpy(p, text.text, N);
        return p + text.size;
    }
    // Copies n characters, a short text of a table with words that overlap
    // inside it (nothing outside it is read). Inlined for a short local text, the
    // compiler cannot see that n stays below its size on the long path,
    // hence the pragmas.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Warray-bounds"
#if !defined(__clang__)
#pragma GCC diagnostic ignored "-Wstringop-overread"
#endif
    LS_LINES_INLINE static char* Copy(char* d, const char* s, size_t n) {
        if (__builtin_constant_p(n) || n > 64) {
            // A literal the compiler writes with a few moves, or a long text.
            __builtin_memcpy(d, s, n);
        } else if (n > 16) {
            Words<16>(d, s, n);
        } else if (n >= 8) {
            Words<8>(d, s, n);
        } else if (n >= 4) {
            Words<4>(d, s, n);
        } else if (n) {
            d[0] = s[0];
            d[n / 2] = s[n / 2];
            d[n - 1] = s[n - 1];
        }
        return d + n;
    }
    // N <= n <= 4 N characters in words of N, the last one ending at n.
    template <size_t N> LS_LINES_INLINE static void Words(char* d, const char* s, size_t n) {
        struct Word {
            char c[N];
        } w[4];
        const size_t k = (n - 1) / N; // whole words before the last
        for (size_t i = 0; i < k; ++i) __builtin_memcpy(&w[i], s + i * N, N);
        __builtin_memcpy(&w[3], s + n - N, N);
        for (size_t i = 0; i < k; ++i) __builtin_memcpy(d + i * N, &w[i], N);
        __builtin_memcpy(d + n - N, &w[3], N);
    }
#pragma GCC diagnostic pop
    LS_LINES_INLINE static char* Fill(char* d, unsigned count) {
        __builtin_memset(d, ' ', count);
        return d + count;
    }

    ProtocolOutputLine& b_;
    char* start_; // behind the caller's text, or text_
    char* p_;     // the end of the block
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
