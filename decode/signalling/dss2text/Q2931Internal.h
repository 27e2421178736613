#pragma once
// What the sources of the DSS2 decoder share and nothing else sees: the form
// of its element tables, the cursor with the printers of broadband elements.
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <iterator>
#include <string_view>

#include "BoundedText.h"
#include "Q2931.h"
#include "Q931Elements.h"
#include "Q931Walk.h"
#include "SortedTable.h"

namespace dss2 {

// The element tables' rows and the adaptors of their decoders, in the form
// that DSS1 shares: the side argument is not used here (CallSide holds it).
using ElementRow = q931::ElementRow<Q2931>;
using A = q931::Adaptors<Q2931>;
using q931::kIdOf;

// One row of a value table: the values lo..hi share a detail text and a
// summary token (null when there is none), both of known length.
struct ValueRow {
    uint8_t lo;
    uint8_t hi;
    ls::KnownText detail;
    ls::KnownText summary;
};

// Levels 2 and 3: there every breakdown line closes, every detail text shows
// and no summary token does, so a line is written whole in one pass.
inline bool WholeLines(const Q2931& q) { return q.detailLevel == 2 || q.detailLevel == 3; }

// A breakdown line of bits hi..lo: picture, label and `value` in decimal, the
// line closed; the same text as AddBitRange(octet, hi, lo, 0, label),
// LineAppendDecimal(value, 1) and CloseLine() at every level.
LS_BUILDER_INLINE void NumberBitsLine(Q2931& q, uint8_t octet, uint16_t hi, uint16_t lo, std::string_view label,
                                      uint32_t value) {
    if (WholeLines(q)) {
        ls::ShortText<12> digits;
        digits.Decimal(value);
        q.AddBitsLine(octet, hi, lo, label, {digits.text, digits.size()});
        return;
    }
    q.AddBitRange(octet, hi, lo, 0, label);
    q.LineAppendDecimal(value, 1);
    q.CloseLine();
}

// Breakdown lines composed in a local buffer and written in one append at
// levels 2 and 3 (see WholeLines): the same text as writing each line by
// itself, the pictures drawn at level 3. Its lines are made of compiled-in
// labels and short values, far fewer than kRoom characters. The buffer is the
// caller's own variable, so that the position stays in a register.
class LineBlock {
public:
    static constexpr size_t kRoom = 1024;
    LineBlock(Q2931& q, char (&buffer)[kRoom]) : q_(q), pictures_(q.detailLevel == 3), start_(buffer), p_(buffer) {}
    // A line: the picture of bits hi..lo of `octet`, label and value.
    LS_BUILDER_INLINE void Bits(uint8_t octet, uint16_t hi, uint16_t lo, std::string_view label,
                                std::string_view value = "") {
        NewLine();
        if (pictures_) Picture(octet, hi, lo);
        Put(label);
        Put(value);
    }
    LS_BUILDER_INLINE void Octet(uint8_t octet, std::string_view label, std::string_view value = "") {
        Bits(octet, 8, 1, label, value);
    }
    // A line of bits hi..lo with the value in decimal after its label.
    LS_BUILDER_INLINE void Number(uint8_t octet, uint16_t hi, uint16_t lo, std::string_view label, uint32_t value) {
        Bits(octet, hi, lo, label);
        Decimal(value);
    }
    // A line without a picture: at level 3 `pad` blanks (at most 16) before it.
    LS_BUILDER_INLINE void Text(std::string_view text, uint16_t pad = 0) {
        NewLine();
        if (pictures_) Put({"                ", pad});
        Put(text);
    }
    // The picture of an octet and a label onto the last line.
    LS_BUILDER_INLINE void Continue(uint8_t octet, std::string_view label) {
        if (pictures_) Picture(octet, 8, 1);
        Put(label);
    }
    // More of the last line.
    LS_BUILDER_INLINE void Append(std::string_view text) { Put(text); }
    LS_BUILDER_INLINE void Decimal(uint32_t value, unsigned width = 1) { p_ = ls::PutDecimal(p_, value, width); }
    // The lines written and closed.
    LS_BUILDER_INLINE void Write() {
        if (p_ != start_) q_.DetailClose(std::string_view(start_, size_t(p_ - start_)));
        p_ = start_;
    }

private:
    LS_BUILDER_INLINE void Put(std::string_view text) {
        __builtin_memcpy(p_, text.data(), text.size());
        p_ += text.size();
    }
    LS_BUILDER_INLINE void NewLine() {
        if (p_ != start_) *p_++ = '\n';
    }
    // The builder's picture of bits hi..lo.
    LS_BUILDER_INLINE void Picture(uint8_t octet, uint16_t hi, uint16_t lo) {
        p_ = ProtocolOutputLine::PutBitPicture(p_, octet, hi, lo);
    }
    Q2931& q_;
    const bool pictures_;
    char* const start_;
    char* p_;
};

// The row holding `value`, or null.
const ValueRow* FindRow(const ValueRow* rows, size_t n, unsigned value);
template <size_t N> const ValueRow* FindRow(const ValueRow (&rows)[N], unsigned value) {
    return FindRow(rows, N, value);
}

// How a value is written: in decimal, or in uppercase hex of `hex` digits.
struct Digits {
    unsigned hex = 0;
};
constexpr Digits kDecimal{};
constexpr Digits Hex(unsigned digits) { return Digits{digits}; }

// The cursor of the broadband decoders, with their printing patterns. Where
// lines close (levels 2, 3 and 255) a line is written whole; at level 1 the
// lines that carry no summary token cost a test of the level.
struct Walk : Q931Walk {
    Q2931& q;
    Walk(Q2931& dec, const uint8_t* m, uint16_t& position, uint16_t& remaining)
        : Q931Walk(dec, m, position, remaining), q(dec) {}

    // Whether lines close at this level: kind 2 texts then show, and lines
    // are written whole.
    bool LinesClose() const {
        const uint16_t lv = q.detailLevel;
        return lv == 2 || lv == 3 || lv == 255;
    }
    // The octet in hand with its picture and, when bit 8 is clear, the
    // extension mark (a label of known length).
    LS_BUILDER_INLINE void OctetLine(std::string_view label = "     octet") {
        if (LinesClose()) OctetLineShown(label);
    }
    void OctetLineShown(std::string_view label);
    // The octet in hand's line where lines close: picture, label and a
    // detail text.
    LS_BUILDER_INLINE void TextLine(std::string_view label, std::string_view text) {
        if (LinesClose()) TextLineShown(label, text);
    }
    void TextLineShown(std::string_view label, std::string_view text);
    // To the next octet and its line: picture, label, above level 1 its value
    // in `digits`, the line closed. False when there is no next octet.
    LS_BUILDER_INLINE bool NumberLine(std::string_view label, Digits digits = kDecimal) {
        if (!MoveOn()) return false;
        NumberLineHere(label, digits);
        return true;
    }
    // The same line for the octet in hand; `part` (a detail text) follows
    // the label.
    LS_BUILDER_INLINE void NumberLineHere(std::string_view label, Digits digits = kDecimal,
                                          std::string_view part = {}) {
        if (q.detailLevel > 1) NumberLineShown(label, part, digits);
    }
    // NumberLineHere above level 1.
    void NumberLineShown(std::string_view label, std::string_view part, Digits digits);
    // The digits of a value in `digits` at `p` (room for 8); returns the end.
    static char* PutValue(char* p, Digits digits, uint32_t value) {
        return digits.hex ? ls::PutHex(p, value, digits.hex) : ls::PutDecimal(p, value, 1);
    }
    // A value onto the line.
    LS_BUILDER_INLINE void Value(Digits digits, uint32_t value) {
        if (digits.hex) q.LineAppendHex(value, digits.hex);
        else q.LineAppendDecimal(value, 1);
    }
    // Two or three octet lines "<stem> high:  " ... and the value they make.
    LS_BUILDER_INLINE bool Number16(std::string_view high, std::string_view low, uint32_t& value) {
        if (!NumberLine(high)) return false;
        value = cur();
        if (!NumberLine(low)) return false;
        value = value << 8 | cur();
        return true;
    }
    // A value line: label (detail, padded), token (summary), the value.
    LS_BUILDER_INLINE void ValueLine(std::string_view label, std::string_view token, uint32_t value,
                                     Digits digits = kDecimal) {
        if (q.detailLevel == 1) {
            q.LineAppend(token);
            Value(digits, value);
        } else {
            ValueLineShown(label, token, value, digits);
        }
    }
    // ValueLine at the levels other than 1.
    void ValueLineShown(std::string_view label, std::string_view token, uint32_t value, Digits digits);
    // The octets from the one in hand to the end, listed.
    void ListFromHere() {
        q.AddOctetLines(c + pos, uint16_t(end - pos));
        pos = uint16_t(end - 1);
        rem = 0;
    }
    // The extension octets after the one in hand, listed; false when the
    // contents end on the octet in hand or on one of them.
    bool ExtensionOctets() {
        for (;;) {
            if (cur() & 0x80) return HasNext();
            if (!MoveOn()) return false;
            q.AddOctetLines(c + pos, 1);
        }
    }
};

// The timing requirements of octet 5a of the broadband bearer capability,
// the same in both element sets.
extern const ValueRow kTimingRequirements[4];

// A token and its text from a table (closing the line), else the reserved
// form of (octet AND mask) with `reserved` as its text.
void TokenAndText(Q2931& q, uint8_t octet, uint8_t mask, const ValueRow* rows, size_t n, const char* reserved = "");
template <size_t N>
void TokenAndText(Q2931& q, uint8_t octet, uint8_t mask, const ValueRow (&rows)[N], const char* reserved = "") {
    TokenAndText(q, octet, mask, rows, N, reserved);
}

// The picture of bits hi..lo of `octet` and `label`, then TokenAndText: the
// same text, at levels 2 and 3 written as one line where the value has a row.
LS_BUILDER_INLINE void BitsTokenAndText(Q2931& q, uint8_t octet, uint16_t hi, uint16_t lo, std::string_view label,
                                        uint8_t mask, const ValueRow* rows, size_t n, const char* reserved = "") {
    if (WholeLines(q)) {
        // No summary token shows here: the detail text closes the line.
        if (const ValueRow* r = FindRow(rows, n, octet & mask))
            return q.AddBitsLineOf(octet, ProtocolOutputLine::BitRangeMask(hi, lo), label, r->detail);
    }
    q.AddBitRange(octet, hi, lo, 0, label);
    TokenAndText(q, octet, mask, rows, n, reserved);
}
template <size_t N>
LS_BUILDER_INLINE void BitsTokenAndText(Q2931& q, uint8_t octet, uint16_t hi, uint16_t lo, std::string_view label,
                                        uint8_t mask, const ValueRow (&rows)[N], const char* reserved = "") {
    BitsTokenAndText(q, octet, hi, lo, label, mask, rows, N, reserved);
}

// The two VPCI octet lines and the VPCI's value line, left open. The first
// VPCI octet is the next one, or the one in hand when `firstInHand`. False
// when the contents end first.
bool VpciLines(Walk& w, bool firstInHand);
// The two VCI octet lines (the next octets) and the VCI's value line, left
// open after a blank. False when the contents end first.
bool VciLines(Walk& w, uint32_t& vci);

// The VPCI and VCI octet lines and values of the ITU-T set. The first VPCI octet is the next
// one, or the one in hand when `firstInHand`; `octet5` is the connection
// identifier's octet 5.
void VpciVci(Walk& w, uint8_t octet5, bool firstInHand);

// Octet 5 with its picture (and, with `extension`, the extension mark), one
// field of it named from `rows`, then the rest listed.
void OneField(Q2931& q, const uint8_t* m, uint16_t pos, uint16_t length, bool extension, uint16_t hi, uint16_t lo,
              const char* label, uint8_t mask, const ValueRow* rows, size_t n);
template <size_t N>
void OneField(Q2931& q, const uint8_t* m, uint16_t pos, uint16_t length, bool extension, uint16_t hi, uint16_t lo,
              const char* label, uint8_t mask, const ValueRow (&rows)[N]) {
    OneField(q, m, pos, length, extension, hi, lo, label, mask, rows, N);
}

// The QoS classes forward and, when there, backward, named from `rows`.
void QosClasses(Q2931& q, const uint8_t* m, uint16_t pos, uint16_t length, const ValueRow* rows, size_t n);

// The call state of the side: `sideTokens` are the summary tokens of the
// network, user and global sides; `states` names the non-global states.
void CallStateOf(Q2931& q, const uint8_t* m, uint16_t pos, uint16_t length, const char* const (&sideTokens)[3],
                 const ValueRow* states, size_t n);

// The traffic management options subfield of a traffic descriptor, its
// identifier in hand: `forum` selects the ATM Forum texts.
void TrafficManagementOptions(Walk& w, bool forum);

// A subfield loop: identifiers in `known` go to `subfield`, 0xBF (when
// `options`) to the traffic management options, anything else ends the loop
// with the rest listed.
void SubfieldLoop(Q2931& q, const uint8_t* m, uint16_t pos, uint16_t length, const uint8_t* known, size_t n,
                  void (Q2931::*subfield)(const uint8_t*, uint16_t&, uint16_t&), bool options, bool forum);

} // namespace dss2

// Every table of names is sorted by identifier (each says so beside it).
template <typename Row, size_t N>
uint16_t Q2931::NameFrom(const Row (&rows)[N], uint8_t id, uint16_t close, uint16_t pad) {
    return NameLine(ls::FindSorted(rows, q931::kIdOf, id), id, close, pad);
}

template <typename Row> uint16_t Q2931::NameLine(const Row* r, uint8_t id, uint16_t close, uint16_t pad) {
    MaxInfoElemLength = 0xFFFF;
    if (r && pad < 8 && dss2::WholeLines(*this)) {
        // Picture, a blank and (at level 3) the padding, the name: one line.
        constexpr std::string_view kBlanks = "         ";
        AddBitsLine(id, 8, 1, kBlanks.substr(0, detailLevel == 3 ? 1u + pad : 1u), r->name);
        MaxInfoElemLength = r->maximum;
        return 0;
    }
    if (detailLevel > 1) AddOctetBits(id, 0, " ");
    if (!r) {
        AddValueText("  Unknown Information element ", id, 0xFF, ValueNumbers::kHexAndDecimal);
        return 1;
    }
    if (r->token) Summary(r->token);
    if (detailLevel > 1) {
        DetailClose(r->name, pad);
        AddField(close, "", 0, TextKind::kDetail);
    }
    MaxInfoElemLength = r->maximum;
    return 0;
}
