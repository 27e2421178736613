#pragma once
// What the sources of the DSS2 decoder share and nothing else sees: the row
// of an element table with its decoder, the adaptors that let one row type
// hold every decoder, and the cursor with the printers of broadband elements.
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <iterator>

#include "Q2931.h"
#include "Q931Walk.h"

namespace dss2 {

// Decodes `length` content octets from `pos`; returns the codeset result.
using ElementDecoder = uint16_t (*)(Q2931& q, const uint8_t* m, uint16_t pos, uint16_t length);

// One element of a name table: its summary token (null when none), its name,
// its maximum length with the four header octets (0xFFFF for none) and its
// decoder (null: the contents are listed).
struct ElementRow {
    uint8_t id;
    const char* token;
    const char* name;
    uint16_t maximum;
    ElementDecoder decode;
};

constexpr auto kIdOf = [](const ElementRow& r) { return r.id; };

// Adaptors from the decoders' own signatures to ElementDecoder.
template <void (Q2931::*F)(const uint8_t*, uint16_t, uint16_t)>
uint16_t Contents(Q2931& q, const uint8_t* m, uint16_t pos, uint16_t length) {
    (q.*F)(m, pos, length);
    return 0;
}
template <uint16_t (Q2931::*F)(const uint8_t*, uint16_t, uint16_t)>
uint16_t Shift(Q2931& q, const uint8_t* m, uint16_t pos, uint16_t length) {
    return (q.*F)(m, pos, length);
}
template <void (Q2931::*F)(const uint8_t*, uint16_t&, uint16_t&)>
uint16_t Walked(Q2931& q, const uint8_t* m, uint16_t pos, uint16_t length) {
    (q.*F)(m, pos, length);
    return 0;
}
template <void (Q931InfoElem::*F)(const uint8_t*, uint16_t&, uint16_t&)>
uint16_t Shared(Q2931& q, const uint8_t* m, uint16_t pos, uint16_t length) {
    (q.*F)(m, pos, length);
    return 0;
}

// The cursor of the broadband decoders, with their printing patterns.
struct Walk : Q931Walk {
    Q2931& q;
    Walk(Q2931& dec, const uint8_t* m, uint16_t& position, uint16_t& remaining)
        : Q931Walk(dec, m, position, remaining), q(dec) {}

    // To the next octet and its line: picture, label, above level 1 its value
    // in `format`, the line closed. False when there is no next octet.
    bool NumberLine(const char* label, const char* format = "%d") {
        if (!MoveOn()) return false;
        q.AddOctetBits(cur(), 0, label);
        if (q.detailLevel > 1) Value(format, cur());
        q.CloseLine();
        return true;
    }
    // The same line for the octet in hand.
    void NumberLineHere(const char* label, const char* format = "%d") {
        q.AddOctetBits(cur(), 0, label);
        if (q.detailLevel > 1) Value(format, cur());
        q.CloseLine();
    }
    // A value onto the line in `format` ("%d" written without printf).
    void Value(const char* format, uint32_t value) {
        if (format[0] == '%' && format[1] == 'd' && format[2] == 0)
            q.LineAppendDecimal(value, 1);
        else
            q.LineAppendF(format, value);
    }
    // Two or three octet lines "<stem> high:  " ... and the value they make.
    bool Number16(const char* high, const char* low, uint32_t& value) {
        if (!NumberLine(high)) return false;
        value = cur();
        if (!NumberLine(low)) return false;
        value = value << 8 | cur();
        return true;
    }
    // A value line: label (detail, padded), token (summary), the value.
    void ValueLine(const char* label, const char* token, uint32_t value, const char* format = "%d") {
        q.Detail(label, 9);
        q.Summary(token);
        Value(format, value);
        q.CloseLine();
    }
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
extern const Q931InfoElem::ValueText kTimingRequirements[4];

// A token and its text from a table (closing the line), else the reserved
// form of (octet AND mask) with `reserved` as its text.
void TokenAndText(Q2931& q, uint8_t octet, uint8_t mask, const Q931InfoElem::ValueText* rows, size_t n,
                  const char* reserved = "");
template <size_t N>
void TokenAndText(Q2931& q, uint8_t octet, uint8_t mask, const Q931InfoElem::ValueText (&rows)[N],
                  const char* reserved = "") {
    TokenAndText(q, octet, mask, rows, N, reserved);
}

// The VPCI and VCI octet lines and values. The first VPCI octet is the next
// one, or the one in hand when `firstInHand`; `octet5` is the connection
// identifier's octet 5.
void VpciVci(Walk& w, uint8_t octet5, bool firstInHand);

// Octet 5 with its picture (and, with `extension`, the extension mark), one
// field of it named from `rows`, then the rest listed.
void OneField(Q2931& q, const uint8_t* m, uint16_t pos, uint16_t length, bool extension, uint16_t hi, uint16_t lo,
              const char* label, uint8_t mask, const Q931InfoElem::ValueText* rows, size_t n);
template <size_t N>
void OneField(Q2931& q, const uint8_t* m, uint16_t pos, uint16_t length, bool extension, uint16_t hi, uint16_t lo,
              const char* label, uint8_t mask, const Q931InfoElem::ValueText (&rows)[N]) {
    OneField(q, m, pos, length, extension, hi, lo, label, mask, rows, N);
}

// The QoS classes forward and, when there, backward, named from `rows`.
void QosClasses(Q2931& q, const uint8_t* m, uint16_t pos, uint16_t length, const Q931InfoElem::ValueText* rows,
                size_t n);

// The call state of the side: `sideTokens` are the summary tokens of the
// network, user and global sides; `states` names the non-global states.
void CallStateOf(Q2931& q, const uint8_t* m, uint16_t pos, uint16_t length, const char* const (&sideTokens)[3],
                 const Q931InfoElem::ValueText* states, size_t n);

// The traffic management options subfield of a traffic descriptor, its
// identifier in hand: `forum` selects the ATM Forum texts.
void TrafficManagementOptions(Walk& w, bool forum);

// A subfield loop: identifiers in `known` go to `subfield`, 0xBF (when
// `options`) to the traffic management options, anything else ends the loop
// with the rest listed.
void SubfieldLoop(Q2931& q, const uint8_t* m, uint16_t pos, uint16_t length, const uint8_t* known, size_t n,
                  void (Q2931::*subfield)(const uint8_t*, uint16_t&, uint16_t&), bool options, bool forum);

} // namespace dss2

template <typename Row, size_t N>
uint16_t Q2931::NameFrom(const Row (&rows)[N], uint8_t id, uint16_t close, uint16_t pad) {
    MaxInfoElemLength = 0xFFFF;
    AddOctetBits(id, 0, " ");
    const Row* r = nullptr;
    for (const Row& row : rows)
        if (row.id == id) r = &row;
    if (!r) {
        AddValueText("  Unknown Information element ", id, 0xFF, 1, 1);
        return 1;
    }
    if (r->token) Summary(r->token);
    DetailClose(r->name, pad);
    MaxInfoElemLength = r->maximum;
    AddField(close, "", 0, 2);
    return 0;
}
