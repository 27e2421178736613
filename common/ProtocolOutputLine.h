#pragma once
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "BoundedText.h"
#include "DecoderContext.h"
#include "ZOLMProtokollDekodieren.h"

// The builder's smallest steps are always inlined: a literal's length and a
// text kind are then resolved at the call.
#define LS_BUILDER_INLINE __attribute__((always_inline)) inline

namespace ls {

// For each octet its eight bits as bytes of 0 or 1, bit 8 in the first byte
// in memory: the bit pictures are built in a little-endian word.
static_assert(__BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__, "the bit picture is built in a little-endian word");
struct OctetBitBytes {
    uint64_t of[256];
    constexpr OctetBitBytes() : of() {
        for (unsigned v = 0; v < 256; ++v)
            for (unsigned i = 0; i < 8; ++i)
                if (v & (0x80u >> i)) of[v] |= uint64_t(1) << (8 * i);
    }
};
inline constexpr OctetBitBytes kOctetBitBytes{};

} // namespace ls

// The output-line builder, base of every protocol decoder. A decoder composes
// one pending line at a time; every text goes through the detail-level filter
// (text kinds 0 to 4) and finished lines are appended to the caller's text.
// Both the pending line (8191 characters) and the caller's text (outCapacity
// bytes, NUL included) are hard limits: what does not fit is cut.
//
// The operations a decoder calls for every field are defined here, so that
// the filter and the copy of a text whose length is known when the program
// is compiled are resolved at the call; what is rarely needed lives in the
// source file.
class ProtocolOutputLine {
public:
    static constexpr uint32_t kLineSize = 8192;

    // With no context the builder uses an option set of its own, built from
    // no source.
    explicit ProtocolOutputLine(ls::DecoderContext* context);
    ~ProtocolOutputLine();
    ProtocolOutputLine(const ProtocolOutputLine&) = delete;
    ProtocolOutputLine& operator=(const ProtocolOutputLine&) = delete;

    void AppendLine(char* text) {
        if (text == line) ClosePending(LineLength());
        else AppendOtherLine(text);
    }
    LS_BUILDER_INLINE void AddText(uint16_t flush, const char* text) {
        uint32_t n = LineLength();
        if (text) n = EndLine(PutText(n, text, __builtin_strlen(text)));
        if (flush) ClosePending(n);
    }
    // The text operations measure their text where they are called, so that
    // the length of a literal is known when the program is compiled.
    LS_BUILDER_INLINE void AddField(uint16_t flush, const char* text, uint16_t pad, uint16_t kind) {
        const unsigned bits = LevelBits(detailLevel);
        const bool padded = pad && (bits & PadBit(kind)), shown = (bits & KindBit(kind)) && text,
                   closed = flush && (bits & kCloses);
        if (!padded && !shown && !closed) return;
        uint32_t n = LineLength();
        if (closed && n == 0 && WholeLine(padded ? pad : 0u, 0, text, shown ? __builtin_strlen(text) : 0)) return;
        if (padded) n = PutChars(n, ' ', pad);
        if (shown) n = PutText(n, text, __builtin_strlen(text));
        EndLine(n);
        if (closed) ClosePending(n);
    }
    // A text whose length is known (from a table of string views).
    LS_BUILDER_INLINE void AddField(uint16_t flush, std::string_view text, uint16_t pad, uint16_t kind) {
        const unsigned bits = LevelBits(detailLevel);
        const bool padded = pad && (bits & PadBit(kind)), shown = bits & KindBit(kind),
                   closed = flush && (bits & kCloses);
        if (!padded && !shown && !closed) return;
        uint32_t n = LineLength();
        if (closed && n == 0 && WholeLine(padded ? pad : 0u, 0, text.data(), shown ? text.size() : 0)) return;
        if (padded) n = PutChars(n, ' ', pad);
        if (shown) n = PutText(n, text.data(), text.size());
        EndLine(n);
        if (closed) ClosePending(n);
    }
    // The two text kinds the decoders write by name: a summary token (level
    // 1) and a detail text (the breakdown levels). The numeric AddField above
    // also takes kinds 0, 3, 4 and a level as a kind.
    enum class TextKind : uint16_t { kSummary = 1, kDetail = 2 };
    LS_BUILDER_INLINE void AddField(uint16_t flush, const char* text, uint16_t pad, TextKind kind) {
        AddField(flush, text, pad, uint16_t(kind));
    }
    LS_BUILDER_INLINE void AddField(uint16_t flush, std::string_view text, uint16_t pad, TextKind kind) {
        AddField(flush, text, pad, uint16_t(kind));
    }
    // A summary token onto the pending line (a text of a table of string
    // views as it stands).
    LS_BUILDER_INLINE void Summary(const char* text) { AddField(0, text, 0, 1); }
    LS_BUILDER_INLINE void Summary(std::string_view text) { AddField(0, text, 0, 1); }
    // A detail text onto the pending line.
    LS_BUILDER_INLINE void Detail(const char* text) { AddField(0, text, 0, 2); }
    LS_BUILDER_INLINE void Detail(std::string_view text) { AddField(0, text, 0, 2); }
    // A detail text, then the line closed where lines close (levels 2, 3 and
    // 255): Detail and CloseLine in one pass.
    LS_BUILDER_INLINE void DetailClose(const char* text) { AddField(1, text, 0, 2); }
    LS_BUILDER_INLINE void DetailClose(std::string_view text) { AddField(1, text, 0, 2); }
    // Closes the pending line where lines close.
    LS_BUILDER_INLINE void CloseLine() { AddField(1, "", 0, 2); }
    // `count` blanks onto the pending line where detail texts are padded
    // (levels 3 and 255).
    LS_BUILDER_INLINE void PadDetail(uint16_t count) { AddField(0, "", count, 2); }
    // The octets as rows of hex and characters, or as rows of characters.
    void HexRows(const uint8_t* data, uint16_t length) { HexDump(data, length, 1, 0); }
    void TextRows(const uint8_t* data, uint16_t length) { HexDump(data, length, 0, 1); }

    LS_BUILDER_INLINE void AddOctetBits(uint8_t octet, uint16_t flush, const char* text) {
        AddPictured(octet, 0xFF, flush, text);
    }
    LS_BUILDER_INLINE void AddBitRange(uint8_t octet, uint16_t hi, uint16_t lo, uint16_t flush, const char* text) {
        AddPictured(octet, RangeMask(hi ? hi : 1, lo ? lo : 1), flush, text);
    }
    // The same with a text whose length is known.
    LS_BUILDER_INLINE void AddOctetBits(uint8_t octet, uint16_t flush, std::string_view text) {
        AddPicturedN(octet, 0xFF, flush, text.data() ? text.data() : "", text.size());
    }
    LS_BUILDER_INLINE void AddBitRange(uint8_t octet, uint16_t hi, uint16_t lo, uint16_t flush, std::string_view text) {
        AddPicturedN(octet, RangeMask(hi ? hi : 1, lo ? lo : 1), flush, text.data() ? text.data() : "", text.size());
    }
    // A breakdown line in one pass: the picture of bits hi..lo, `label` and
    // `value`, the line closed; the same text as AddBitRange(octet, hi, lo,
    // 0, label) followed by AddField(1, value, 0, 2).
    LS_BUILDER_INLINE void AddBitsLine(uint8_t octet, uint16_t hi, uint16_t lo, std::string_view label,
                                       std::string_view value) {
        BitsLine(octet, RangeMask(hi ? hi : 1, lo ? lo : 1), label, value);
    }
    // The same with the bits drawn given as a mask (bit 8 is 0x80; as
    // BitRangeMask(hi, lo) gives them), out of line: a call site that is not
    // to carry the whole line's code.
    void AddBitsLineOf(uint8_t octet, unsigned shown, std::string_view label, std::string_view value);
    // The bits AddBitRange(octet, hi, lo, ...) draws, as a mask.
    LS_BUILDER_INLINE static constexpr unsigned BitRangeMask(unsigned hi, unsigned lo) {
        return RangeMask(hi ? hi : 1, lo ? lo : 1);
    }
    // A breakdown line of a number in one pass: the picture of bits hi..lo,
    // `label`, the value zero-padded to `width` digits, the line closed at
    // every level; the same text as AddBitRange(octet, hi, lo, 0, label),
    // LineAppendDecimal(value, width) and AppendLine(line).
    LS_BUILDER_INLINE void AddBitsNumberLine(uint8_t octet, uint16_t hi, uint16_t lo, std::string_view label,
                                             uint32_t value, unsigned width) {
        const unsigned bits = LevelBits(detailLevel);
        const bool labelled = bits & (kKind2 | kCloses);
        if (width <= 10 && LineLength() == 0) {
            char digits[24]; // PutDecimal's room
            const size_t count = size_t(ls::PutDecimal(digits, value, width) - digits);
            const uint64_t picture =
                labelled && (bits & kPictures) ? Picture(octet, RangeMask(hi ? hi : 1, lo ? lo : 1)) : 0;
            if (WholeLine(0, picture, label.data(), labelled ? label.size() : 0, digits, count)) return;
        }
        AddBitRange(octet, hi, lo, 0, label);
        LineAppendDecimal(value, width);
        AppendLine(line);
    }
    // A line of one text in one pass: the same text as LineAppend(text)
    // followed by AppendLine(line). With PutBitPicture a caller composes a
    // line of its own in a local buffer and hands it over whole.
    LS_BUILDER_INLINE void AddWholeLine(std::string_view text) {
        if (LineLength() == 0 && WholeLine(0, 0, text.data(), text.size())) return;
        LineAppend(text);
        AppendLine(line);
    }
    // Whether bit pictures are drawn (levels 3 and 255).
    bool PicturesShown() const { return LevelBits(detailLevel) & kPictures; }
    // The picture of bits hi..lo of `octet` as AddBitRange draws it (a blank
    // and eight characters) written at p; returns its end.
    LS_BUILDER_INLINE static char* PutBitPicture(char* p, uint8_t octet, uint16_t hi, uint16_t lo) {
        return PutBitPictureOf(p, octet, RangeMask(hi ? hi : 1, lo ? lo : 1));
    }
    // The same with the bits drawn given as a mask (as BitRangeMask gives them).
    LS_BUILDER_INLINE static char* PutBitPictureOf(char* p, uint8_t octet, unsigned shown) {
        const uint64_t chars = Picture(octet, shown);
        p[0] = ' ';
        __builtin_memcpy(p + 1, &chars, 8);
        return p + 9;
    }
    // Where closed lines of at most `room` characters in all go straight
    // behind the caller's text, as a one-pass line does: with the pending line
    // empty, no indent and room for all of them. Null where that does not
    // hold. Else the caller writes its lines there, joined by line feeds, and
    // hands their end to EndLinesAt before anything else goes through the
    // builder: the same text as closing each line by itself.
    LS_BUILDER_INLINE char* LinesAt(size_t room) { return LineLength() == 0 ? WholeLineAt(room) : nullptr; }
    // The end of the lines written from `start` (as LinesAt gave it): the
    // caller's text ends there. No line at all leaves it as it was.
    LS_BUILDER_INLINE void EndLinesAt(char* start, char* end) {
        if (end == start && start != out) --end; // the line feed written before the first line
        *end = 0;
        outLength_ = size_t(end - out);
    }
    void AddTwoBitRanges(uint8_t octet, uint16_t hi1, uint16_t lo1, uint16_t hi2, uint16_t lo2, uint16_t flush,
                         const char* text);
    void AddValueText(const char* text, uint8_t value, uint8_t mask, uint16_t showHex, uint16_t showDec);
    // The numbers AddValueText shows behind its text, by name.
    enum class ValueNumbers : uint16_t { kNone = 0, kHex = 1, kDecimal = 2, kHexAndDecimal = 3 };
    void AddValueText(const char* text, uint8_t value, uint8_t mask, ValueNumbers shown) {
        const uint16_t s = uint16_t(shown);
        AddValueText(text, value, mask, uint16_t(s & 1), uint16_t(s >> 1 & 1));
    }
    void AddOctetLines(const uint8_t* data, uint16_t count);
    // Both hex pictures show above level 2 and close the line (with a flush)
    // above level 1: below that nothing is done.
    void AddHex32(const uint8_t* data, uint16_t flush) {
        if (detailLevel > 1) Hex32Shown(data, flush);
    }
    void AddHexOctets(const uint8_t* data, uint16_t hi, uint16_t lo, uint16_t noPad, uint16_t flush) {
        if (detailLevel > 1) HexOctetsShown(data, hi, lo, noPad, flush);
    }
    // Whether a hex picture closes the line behind it, by name (the flush
    // flag of the numeric forms).
    enum class LineEnd : uint16_t { kOpen = 0, kClose = 1 };
    void AddHex32(const uint8_t* data, LineEnd end) { AddHex32(data, uint16_t(end)); }
    // The picture with its nine blanks behind it.
    void AddHexOctets(const uint8_t* data, uint16_t hi, uint16_t lo, LineEnd end) {
        AddHexOctets(data, hi, lo, 0, uint16_t(end));
    }
    // The hex picture of four octets, the fourth (data[3]) first: the two
    // digits of each of the octets lo to hi (only those are read), "--" for
    // the others; eight characters in a little-endian word. For hi <= 4 and
    // lo <= hi + 1 (a lo of 0 counts as 1).
    LS_BUILDER_INLINE static uint64_t HexPicture(const uint8_t* data, unsigned hi, unsigned lo) {
        const unsigned from = lo ? lo : 1;
        if (from > hi) return 0x2D2D2D2D2D2D2D2Dull;
        uint64_t x = 0; // octet p in bytes 2 (4 - p) and 2 (4 - p) + 1
        for (unsigned p = from; p <= hi; ++p) x |= uint64_t(data[p - 1]) << (16 * (4 - p));
        x = (x >> 4 & 0x000F000F000F000Full) | (x << 8 & 0x0F000F000F000F00ull); // one nibble per byte, high first
        const uint64_t letters = ((x + 0x0606060606060606ull) >> 4) & 0x0101010101010101ull;
        const uint64_t digits = x + 0x3030303030303030ull + letters * 7;
        const uint64_t shown = ~0ull >> (64 - 16 * (hi - from + 1)) << (16 * (4 - hi));
        return (digits & shown) | (0x2D2D2D2D2D2D2D2Dull & ~shown);
    }
    // `remaining` counts the octets that really follow `pos` in `data`: the
    // walk reads no octet beyond pos + remaining.
    void SkipExtensionOctets(const uint8_t* data, uint16_t& pos, uint16_t& remaining);
    void HexDump(const uint8_t* data, uint16_t length, uint16_t hexRows, uint16_t textRows);
    void AddThroughputClass(uint8_t octet, uint8_t mask);

    // Helpers of our own: set the output of an entry point (again after the
    // text was cut short), and empty or test the pending line.
    void SetOutput(char* text, uint32_t capacity) {
        out = text;
        outCapacity = capacity;
        // An empty text (the usual start of an entry) is known at once.
        knownOut_ = text && capacity && !text[0] ? text : nullptr;
        outLength_ = 0;
    }
    void ClearLine() {
        line[0] = 0;
        lineLength_ = 0;
    }
    bool LineEmpty() const { return line[0] == 0; }
    // Appends to the pending line, cut at the line limit.
    LS_BUILDER_INLINE void LineAppend(const char* text) {
        if (text) EndLine(PutText(LineLength(), text, __builtin_strlen(text)));
    }
    // The same for a text of `length` characters (no NUL among them).
    LS_BUILDER_INLINE void LineAppendN(const char* text, size_t length) {
        if (text) EndLine(PutText(LineLength(), text, length));
    }
    // The same for a text whose length is known (a table's string view):
    // it is copied without being measured.
    LS_BUILDER_INLINE void LineAppend(std::string_view text) {
        EndLine(PutText(LineLength(), text.data(), text.size()));
    }
    void LineAppendF(const char* fmt, ...) __attribute__((format(printf, 2, 3)));
    void LineAppendChar(char c, uint32_t count = 1) { EndLine(PutChars(LineLength(), c, count)); }
    // Appends prefix, the value zero-padded to `width` digits, and suffix
    // (the prefix and suffix are short fixed texts).
    LS_BUILDER_INLINE void LineAppendDecimal(uint32_t value, unsigned width, const char* prefix = "",
                                             const char* suffix = "") {
        const size_t pl = __builtin_strlen(prefix), sl = __builtin_strlen(suffix);
        const uint32_t n = LineLength();
        if (pl <= kShortText && sl <= kShortText && width <= 10 && n + pl + 10 + sl < kLineSize) {
            CopyShort(line + n, prefix, pl);
            char* p = ls::PutDecimal(line + n + pl, value, width);
            CopyShort(p, suffix, sl);
            EndLine(uint32_t(p + sl - line));
        } else {
            LineAppendDecimalN(value, width, prefix, pl, suffix, sl);
        }
    }
    // Appends prefix, the value in uppercase hex zero-padded to `width`
    // digits (as "%0*X" would), and suffix (short fixed texts).
    LS_BUILDER_INLINE void LineAppendHex(uint32_t value, unsigned width, const char* prefix = "",
                                         const char* suffix = "") {
        const size_t pl = __builtin_strlen(prefix), sl = __builtin_strlen(suffix);
        const uint32_t n = LineLength();
        if (pl <= kShortText && sl <= kShortText && width <= 8 && n + pl + 8 + sl < kLineSize) {
            CopyShort(line + n, prefix, pl);
            char* p = ls::PutHex(line + n + pl, value, width);
            CopyShort(p, suffix, sl);
            EndLine(uint32_t(p + sl - line));
        } else {
            LineAppendHexN(value, width, prefix, pl, suffix, sl);
        }
    }
    // Closes a non-empty pending line.
    void FlushLine() {
        if (line[0]) AppendLine(line);
    }
    // The end of the caller's text and the room left behind it (NUL
    // included), as a sibling decoder is handed them.
    char* OutEnd() { return out ? out + OutLength() : nullptr; }
    uint32_t OutRoom() {
        if (!out) return 0;
        const size_t len = OutLength();
        return len < outCapacity ? uint32_t(outCapacity - len) : 0;
    }

    char* out;
    char line[kLineSize];
    uint32_t outCapacity;
    uint16_t detailLevel;
    uint16_t protocolTag;
    uint8_t indent;
    ZOLMProtokollDekodieren* options;
    ls::DecoderContext* context;

private:
    // The filter of the text kinds, by detail level: which kinds show (kind
    // 1; 2, 3 and above 4; 4; 0), which are padded, whether a flush closes the
    // line and whether bit pictures are drawn. Level 1 shows kind 1; 2 and 3
    // show every kind above 1 and close lines, 3 pads them and draws
    // pictures; 4 shows kind 4; 255 does all; any other level nothing.
    enum : unsigned {
        kKind1 = 1,
        kKind2 = 2,
        kKind4 = 4,
        kKind0 = 8,
        kPadsAbove1 = 16,
        kPadsAll = 32,
        kCloses = 64,
        kPictures = 128
    };
    struct LevelTable {
        uint8_t of[256];
        constexpr LevelTable() : of() {
            of[1] = kKind1;
            of[2] = kKind2 | kKind4 | kCloses;
            of[3] = kKind2 | kKind4 | kPadsAbove1 | kCloses | kPictures;
            of[4] = kKind4;
            of[255] = 0xFF;
        }
    };
    static const LevelTable kLevelBits;
    LS_BUILDER_INLINE static unsigned LevelBits(uint16_t lv) { return lv < 256 ? kLevelBits.of[lv] : 0u; }
    LS_BUILDER_INLINE static unsigned KindBit(uint16_t kind) {
        return kind == 1 ? kKind1 : kind == 4 ? kKind4 : kind == 0 ? kKind0 : kKind2;
    }
    LS_BUILDER_INLINE static unsigned PadBit(uint16_t kind) { return kind > 1 ? kPadsAbove1 | kPadsAll : kPadsAll; }

    // Texts up to this length are copied inline.
    static constexpr size_t kShortText = 64;

    // Copies n <= 64 octets with words that overlap inside the n octets
    // (nothing outside s[0..n-1] is read; every word is read before the first
    // is written).
    // Inlined for a literal, the compiler cannot see that n stays below its
    // size on the word paths, hence the pragmas.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Warray-bounds"
#if !defined(__clang__)
#pragma GCC diagnostic ignored "-Wstringop-overread"
#endif
    LS_BUILDER_INLINE static void CopyShort(char* d, const char* s, size_t n) {
        struct Words2 {
            uint64_t w[2];
        };
        struct Words4 {
            uint64_t w[4];
        };
        if (n > 32) CopyEnds<Words4>(d, s, n);
        else if (n > 16) CopyEnds<Words2>(d, s, n);
        else if (n >= 8) CopyEnds<uint64_t>(d, s, n);
        else if (n >= 4) CopyEnds<uint32_t>(d, s, n);
        else if (n >= 2) CopyEnds<uint16_t>(d, s, n);
        else if (n == 1) d[0] = s[0];
    }
    // The first and the last word of n octets, sizeof(Word) <= n <= 2 sizeof(Word).
    template <typename Word> LS_BUILDER_INLINE static void CopyEnds(char* d, const char* s, size_t n) {
        Word a, b;
        __builtin_memcpy(&a, s, sizeof a);
        __builtin_memcpy(&b, s + n - sizeof b, sizeof b);
        __builtin_memcpy(d, &a, sizeof a);
        __builtin_memcpy(d + n - sizeof b, &b, sizeof b);
    }
#pragma GCC diagnostic pop
    // Writes n <= 16 copies of c.
    LS_BUILDER_INLINE static void FillShort(char* d, char c, uint32_t n) {
        const uint64_t w = 0x0101010101010101ull * uint8_t(c);
        if (n >= 8) {
            __builtin_memcpy(d, &w, 8);
            __builtin_memcpy(d + n - 8, &w, 8);
        } else if (n >= 4) {
            __builtin_memcpy(d, &w, 4);
            __builtin_memcpy(d + n - 4, &w, 4);
        } else {
            for (uint32_t i = 0; i < n; ++i) d[i] = c;
        }
    }

    // The bits hi..lo of an octet as a mask (bit 8 the most significant);
    // none when hi is 0 or below lo.
    LS_BUILDER_INLINE static constexpr unsigned RangeMask(unsigned hi, unsigned lo) {
        if (hi == 0 || hi < lo || lo > 8) return 0;
        if (hi > 8) hi = 8;
        return ((1u << hi) - 1u) & ~((1u << (lo ? lo - 1 : 0)) - 1u);
    }
    // The bit picture of one octet: its digit for each bit in `shown`, "-"
    // for the others, bit 8 first; eight characters in a little-endian word.
    LS_BUILDER_INLINE static uint64_t Picture(uint8_t octet, unsigned shown) {
        const uint64_t inside = ls::kOctetBitBytes.of[shown & 0xFF] * 0xFF;
        return ((0x3030303030303030ull + ls::kOctetBitBytes.of[octet]) & inside) | (0x2D2D2D2D2D2D2D2Dull & ~inside);
    }
    // A text of kind 2 with the picture of its octet before it (at levels 3
    // and 255): picture, text and the closing of the line in one pass.
    // Inlined at every call, so that the length of a literal is known there.
    LS_BUILDER_INLINE void AddPictured(uint8_t octet, unsigned shown, uint16_t flush, const char* text) {
        const unsigned bits = LevelBits(detailLevel);
        if (!(bits & (kKind2 | kCloses))) return; // kind 2 shows wherever lines close
        PicturedLine(bits, octet, shown, flush, text, text ? __builtin_strlen(text) : 0);
    }
    // The same for a text of known length.
    LS_BUILDER_INLINE void AddPicturedN(uint8_t octet, unsigned shown, uint16_t flush, const char* text,
                                        size_t length) {
        const unsigned bits = LevelBits(detailLevel);
        if (!(bits & (kKind2 | kCloses))) return;
        PicturedLine(bits, octet, shown, flush, text, length);
    }
    // AddBitsLine with the bits drawn as a mask.
    LS_BUILDER_INLINE void BitsLine(uint8_t octet, unsigned shown, std::string_view label, std::string_view value) {
        const unsigned bits = LevelBits(detailLevel);
        if (!(bits & (kKind2 | kCloses))) return;
        uint32_t n = LineLength();
        const uint64_t picture = (bits & kPictures) ? Picture(octet, shown) : 0;
        if ((bits & kCloses) && n == 0 &&
            WholeLine(0, picture, label.data(), label.size(), value.data(), (bits & kKind2) ? value.size() : 0))
            return;
        if (picture) n = PutPicture(n, picture);
        n = PutText(n, label.data(), label.size());
        if (bits & kKind2) n = PutText(n, value.data(), value.size());
        EndLine(n);
        if (bits & kCloses) ClosePending(n);
    }
    LS_BUILDER_INLINE void PicturedLine(unsigned bits, uint8_t octet, unsigned shown, uint16_t flush, const char* text,
                                        size_t length) {
        uint32_t n = LineLength();
        const uint64_t picture = (bits & kPictures) ? Picture(octet, shown) : 0;
        if (flush && n == 0 && WholeLine(0, picture, text, text ? length : 0)) return;
        if (picture) n = PutPicture(n, picture);
        if (text) n = PutText(n, text, length);
        EndLine(n);
        if (flush) ClosePending(n);
    }
    // The primitives of the appends: each writes at `n`, the length of the
    // pending line, cut at the line limit, and returns the new length; the
    // line is terminated by EndLine once the last part is in.
    // A short text's length is not known to stay below its size on the
    // path of a long one, hence the pragmas.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Warray-bounds"
#if !defined(__clang__)
#pragma GCC diagnostic ignored "-Wstringop-overread"
#endif
    LS_BUILDER_INLINE uint32_t PutText(uint32_t n, const char* text, size_t length) {
        // A length known when the program is compiled (a literal) folds the
        // copy to a few moves; any other short text (a table's) is copied
        // with a few moves chosen by its length, a long one by one library
        // call.
        if (!__builtin_constant_p(length) && length > kShortText) {
            if (n + length < kLineSize) {
                __builtin_memmove(line + n, text, length);
                return uint32_t(n + length);
            }
            return PutTextLong(n, text, length);
        }
        if (length <= kShortText && n + length < kLineSize) {
            CopyShort(line + n, text, length);
            return uint32_t(n + length);
        }
        return PutTextLong(n, text, length);
    }
#pragma GCC diagnostic pop
    LS_BUILDER_INLINE uint32_t PutChars(uint32_t n, char c, uint32_t count) {
        if (!__builtin_constant_p(count)) return PutCharsAny(n, c, count);
        if (count <= 16 && n + count < kLineSize) {
            FillShort(line + n, c, count);
            return n + count;
        }
        return PutCharsLong(n, c, count);
    }
    LS_BUILDER_INLINE uint32_t PutPicture(uint32_t n, uint64_t chars) {
        if (n + 9 < kLineSize) {
            line[n] = ' ';
            __builtin_memcpy(line + n + 1, &chars, 8);
            return n + 9;
        }
        return PutPictureLong(n, chars);
    }
    LS_BUILDER_INLINE uint32_t EndLine(uint32_t n) {
        line[n] = 0;
        lineLength_ = n;
        return n;
    }
    // PutChars for a count known only at run time.
    uint32_t PutCharsAny(uint32_t n, char c, uint32_t count);
    uint32_t PutTextLong(uint32_t n, const char* text, size_t length);
    uint32_t PutCharsLong(uint32_t n, char c, uint32_t count);
    uint32_t PutPictureLong(uint32_t n, uint64_t chars);
    void LineAppendDecimalN(uint32_t value, unsigned width, const char* prefix, size_t prefixLength, const char* suffix,
                            size_t suffixLength);
    void LineAppendHexN(uint32_t value, unsigned width, const char* prefix, size_t prefixLength, const char* suffix,
                        size_t suffixLength);
    // Prefix, digits and suffix appended character by character, cut at the
    // line limit.
    void LineAppendPieces(const char* prefix, size_t prefixLength, const char* digits, size_t digitCount,
                          const char* suffix, size_t suffixLength);
    // AddHex32 and AddHexOctets above level 1.
    void Hex32Shown(const uint8_t* data, uint16_t flush);
    void HexOctetsShown(const uint8_t* data, uint16_t hi, uint16_t lo, uint16_t noPad, uint16_t flush);
    // Appends the pending line of length n (none when 0) to the caller's text.
    void ClosePending(uint32_t n);
    // A whole line, while the pending line is empty, written straight behind
    // the caller's text where it still ends where the last line left it and
    // has room for all of it: the same bytes as composing the line and closing
    // it, without the copy. The parts: `pad` blanks, the bit picture (none
    // when 0) and two texts. False (nothing written) where that does not hold;
    // a line of no characters is not closed.
    // Inlined at every call, so that the length of a literal is known there.
    LS_BUILDER_INLINE bool WholeLine(uint32_t pad, uint64_t picture, const char* text1, size_t length1,
                                     const char* text2 = nullptr, size_t length2 = 0) {
        const size_t total = pad + (picture ? 9 : 0) + length1 + length2;
        if (total == 0) return true;
        char* p = WholeLineAt(total);
        if (!p) return false;
        if (pad) p = PutPad(p, pad);
        if (picture) {
            p[0] = ' ';
            __builtin_memcpy(p + 1, &picture, 8);
            p += 9;
        }
        p = PutPiece(p, text1, length1);
        p = PutPiece(p, text2, length2);
        *p = 0;
        outLength_ = size_t(p - out);
        return true;
    }
    // Where such a line of `length` characters goes (behind its line feed,
    // which is written), or null. Lines with an indent take the usual way.
    LS_BUILDER_INLINE char* WholeLineAt(size_t length) {
        char* const o = out;
        const size_t len = outLength_;
        if (!o || o != knownOut_ || indent || length >= kLineSize || len + 2 + length > outCapacity || !EndsAt(o, len))
            return nullptr;
        char* p = o + len;
        *p = '\n';
        return p + (len != 0);
    }
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Warray-bounds"
#if !defined(__clang__)
#pragma GCC diagnostic ignored "-Wstringop-overread"
#endif
    LS_BUILDER_INLINE static char* PutPiece(char* p, const char* text, size_t length) {
        if (length <= kShortText) CopyShort(p, text, length);
        else __builtin_memmove(p, text, length);
        return p + length;
    }
#pragma GCC diagnostic pop
    LS_BUILDER_INLINE static char* PutPad(char* p, uint32_t count) {
        if (count <= 16) FillShort(p, ' ', count);
        else __builtin_memset(p, ' ', count);
        return p + count;
    }
    // AppendLine of a text other than the pending line.
    void AppendOtherLine(char* text);
    // AddBitsLineOf wherever the line is not written whole.
    void BitsLineInParts(uint8_t octet, unsigned shown, std::string_view label, std::string_view value);

    // Length of the pending line. The remembered length is checked against
    // the line before use, so an append made straight into `line` and a line
    // emptied by its first character are seen; a decoder that writes `line`
    // itself does no more than these two.
    LS_BUILDER_INLINE uint32_t LineLength() {
        uint32_t n = lineLength_;
        if (n >= kLineSize) __builtin_unreachable();
        bool known;
        if (n == 0) {
            known = line[0] == 0;
        } else {
            uint16_t w; // line[n - 1] and line[n]: not NUL, then NUL
            __builtin_memcpy(&w, line + n - 1, 2);
            known = line[0] != 0 && uint16_t(w - 1) < 0xFF;
        }
        if (!known) n = RescanLine();
        // One path on from here: the compiler is not to copy what follows
        // for an empty line and for a rescanned one.
        __asm__("" : "+r"(n));
        if (n >= kLineSize) __builtin_unreachable();
        return n;
    }
    uint32_t RescanLine();
    uint32_t lineLength_ = 0; // below kLineSize
    // Length of the caller's text. The length left by the last line appended
    // is used while the text still ends there (a sibling decoder that appended
    // behind it, or a text emptied, makes it scan again); SetOutput forgets it
    // (but for an empty text), so a caller that cuts the text short between
    // lines hands it over again.
    size_t OutLength() {
        const size_t n = outLength_;
        if (out && out == knownOut_ && n < outCapacity && EndsAt(out, n)) return n;
        return MeasureOut();
    }
    size_t MeasureOut();
    // The caller's text still ends at len: its NUL is there and the character
    // before it is not one, nor is the first (an emptied text is seen); the
    // pending line is checked the same way in LineLength.
    static bool EndsAt(const char* text, size_t len) {
        if (len == 0) return text[0] == 0;
        uint16_t w;
        __builtin_memcpy(&w, text + len - 1, 2);
        return text[0] != 0 && uint16_t(w - 1) < 0xFF; // text[len - 1] != 0, text[len] == 0
    }
    const char* knownOut_ = nullptr;
    size_t outLength_ = 0;
    ZOLMProtokollDekodieren* ownOptions_;
};

inline constexpr ProtocolOutputLine::LevelTable ProtocolOutputLine::kLevelBits{};
