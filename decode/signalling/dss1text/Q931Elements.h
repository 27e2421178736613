#pragma once
// The form of the element tables that the DSS1 and DSS2 decoders share: one
// row per element with its decoder, and the adaptors that let one row type
// hold every decoder whatever its own signature.
#include <cstdint>

#include "BoundedText.h"
#include "Q931InfoElem.h"

namespace q931 {

// Decodes the `length` content octets of one element from `pos` in `m`;
// `side` is the side of the message the element came in. Returns the codeset
// a shift selects, else 0.
template <class D>
using ElementDecoder = uint16_t (*)(D& d, const uint8_t* m, uint16_t pos, uint16_t length, uint16_t side);

// One element of a decoder's table: its identifier, its summary token (null
// when none), its name, the decoder of its contents (null: the contents are
// listed) and its maximum length with the header octets (0xFFFF for none:
// only DSS2 checks it).
template <class D> struct ElementRow {
    uint8_t id;
    ls::KnownText token;
    ls::KnownText name;
    ElementDecoder<D> decode;
    uint16_t maximum = 0xFFFF;
};

// The row's key for the sortedness checks and the searches of SortedTable.h.
inline constexpr auto kIdOf = [](const auto& row) { return row.id; };

// Adaptors from the decoders' own signatures to ElementDecoder<D>.
template <class D> struct Adaptors {
    // A walk over the contents (position and count move as it goes).
    template <void (D::*F)(const uint8_t*, uint16_t&, uint16_t&)>
    static uint16_t Walked(D& d, const uint8_t* m, uint16_t pos, uint16_t length, uint16_t) {
        (d.*F)(m, pos, length);
        return 0;
    }
    // The same for a decoder of the code that both decoders share.
    template <void (Q931InfoElem::*F)(const uint8_t*, uint16_t&, uint16_t&)>
    static uint16_t Shared(D& d, const uint8_t* m, uint16_t pos, uint16_t length, uint16_t) {
        (d.*F)(m, pos, length);
        return 0;
    }
    // A walk that needs the side of the message.
    template <void (D::*F)(const uint8_t*, uint16_t&, uint16_t&, uint16_t)>
    static uint16_t Sided(D& d, const uint8_t* m, uint16_t pos, uint16_t length, uint16_t side) {
        (d.*F)(m, pos, length, side);
        return 0;
    }
    // Contents given by their first octet and their length.
    template <void (D::*F)(const uint8_t*, uint16_t, uint16_t)>
    static uint16_t Contents(D& d, const uint8_t* m, uint16_t pos, uint16_t length, uint16_t) {
        (d.*F)(m, pos, length);
        return 0;
    }
    // A shift, whose result is the codeset it selects.
    template <uint16_t (D::*F)(const uint8_t*, uint16_t, uint16_t)>
    static uint16_t Shift(D& d, const uint8_t* m, uint16_t pos, uint16_t length, uint16_t) {
        return (d.*F)(m, pos, length);
    }
    // Contents that are not shown.
    static uint16_t Ignored(D&, const uint8_t*, uint16_t, uint16_t, uint16_t) { return 0; }
};

} // namespace q931
