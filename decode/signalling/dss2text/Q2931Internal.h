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
    MaxInfoElemLength = 0xFFFF;
    if (detailLevel > 1) AddOctetBits(id, 0, " ");
    const Row* r = ls::FindSorted(rows, q931::kIdOf, id);
    if (!r) {
        AddValueText("  Unknown Information element ", id, 0xFF, 1, 1);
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
