#pragma once
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "ProtocolOutputLine.h"

// Base of the layer-3 signalling decoders: the builder plus the printers every
// signalling decoder needs (the element length line, a run of printable
// characters, a run of IA5 digits, the short-trace texts), value tables shown
// as token and text, and the builder's named text calls with padding.
//
// Bits are numbered as in the element diagrams: bit 8 is 0x80, bit 1 is 0x01.
class SignallingDecoderBase : public ProtocolOutputLine {
public:
    explicit SignallingDecoderBase(ls::DecoderContext* context);

    // The element length line (levels above 1). Always returns 2.
    uint16_t OutputLengthOctet(uint8_t length);
    // The label (shown at every level but 0), then each octet as a character
    // (below 0x20 a "." at the breakdown levels only).
    void OutputPrintableRun(const uint8_t* data, uint16_t length, const char* label, uint16_t padding);
    // IA5 digits up to the first octet of 0x7F or above; the octets from there
    // on are listed one per line.
    void OutputIA5Run(const uint8_t* data, uint16_t length);
    // Returns what the caller may decode: `wanted` when it is available, else
    // `available` after the kind's text (kinds 1 to 4).
    uint16_t OutputTraceTooShort(uint16_t available, uint16_t wanted, uint16_t kind);

    // The protocol discriminators of DSS1 and DSS2.
    static constexpr uint8_t kDss1Discriminator = 0x08;
    static constexpr uint8_t kDss2Discriminator = 0x09;
    // Whether `pd` is one of 1TR6's: the first two national values, where
    // the national ISDN is 1TR6.
    static constexpr bool IsTr6Discriminator(uint8_t pd, const ZOLMProtokollDekodieren& o) {
        return (pd == 0x40 || pd == 0x41) && o.NationalISDN == 1;
    }
    // A message whose protocol discriminator is not the decoder's own: the
    // discriminator named (another signalling protocol's, a reserved or
    // national range, else unknown), then the octets after it dumped in hex.
    // `message` holds `length` >= 1 octets.
    void OutputOtherDiscriminator(const uint8_t* message, uint16_t length);
    // A protocol discriminator that is not the decoder's own: the label, the
    // value in `format` (a printf format of one octet), then the octets after
    // it dumped in hex. `message` holds `length` >= 1 octets.
    void OutputForeignDiscriminator(const uint8_t* message, uint16_t length, const char* label, const char* format);
    // The names of foreign discriminators: the values lo..hi share a label
    // and a format.
    struct DiscriminatorRow {
        uint8_t lo, hi;
        const char* label;
        const char* format;
    };
    // The row holding `pd`, or null.
    template <size_t N>
    static const DiscriminatorRow* FindDiscriminator(const DiscriminatorRow (&rows)[N], uint8_t pd) {
        for (const DiscriminatorRow& r : rows)
            if (pd >= r.lo && pd <= r.hi) return &r;
        return nullptr;
    }

    // The builder's named text calls, and the same after `pad` blanks where
    // detail texts are padded (levels 3 and 255), in one pass.
    using ProtocolOutputLine::CloseLine;
    using ProtocolOutputLine::Detail;
    using ProtocolOutputLine::DetailClose;
    using ProtocolOutputLine::Summary;
    LS_BUILDER_INLINE void Detail(const char* text, uint16_t pad) { AddField(0, text, pad, 2); }
    LS_BUILDER_INLINE void DetailClose(const char* text, uint16_t pad) { AddField(1, text, pad, 2); }
    LS_BUILDER_INLINE void Detail(std::string_view text, uint16_t pad) { AddField(0, text, pad, 2); }
    LS_BUILDER_INLINE void DetailClose(std::string_view text, uint16_t pad) { AddField(1, text, pad, 2); }
    // Lists the octets data[from] .. data[end - 1], if any.
    void ListOctets(const uint8_t* data, uint32_t from, uint32_t end) {
        if (from < end) AddOctetLines(data + from, uint16_t(end - from));
    }

    // One row of a value table: the values lo..hi share a detail text and a
    // summary token (null when there is none); both carry their lengths.
    struct ValueText {
        uint8_t lo;
        uint8_t hi;
        ls::KnownText detail;
        ls::KnownText summary;
    };
    enum class Order { TokenFirst, DetailFirst };

    template <size_t N> static const ValueText* Find(const ValueText (&table)[N], unsigned value) {
        return FindIn(table, N, value);
    }
    static const ValueText* FindIn(const ValueText* table, size_t n, unsigned value);
    // A value from a table: its token and its detail text (closing the line) in
    // the given order; without a row the reserved form of (octet AND mask).
    void ShowValue(uint8_t octet, uint8_t mask, const ValueText* table, size_t n, Order order = Order::TokenFirst);
    template <size_t N>
    void ShowValue(uint8_t octet, uint8_t mask, const ValueText (&table)[N], Order order = Order::TokenFirst) {
        ShowValue(octet, mask, table, N, order);
    }
    // The bit picture of bits hi..lo with a label, then ShowValue.
    template <size_t N>
    LS_BUILDER_INLINE uint16_t Field(uint8_t octet, uint16_t hi, uint16_t lo, const char* label, uint8_t mask,
                                     const ValueText (&table)[N], Order order = Order::TokenFirst) {
        ShowField(octet, hi, lo, label, mask, table, N, order);
        return uint16_t(octet & mask);
    }
    // The same in one pass where the line allows: the same text as
    // AddBitRange(octet, hi, lo, 0, label) followed by ShowValue. The line of
    // the breakdown levels is written whole; every other form by ShowFieldOf.
    LS_BUILDER_INLINE void ShowField(uint8_t octet, uint16_t hi, uint16_t lo, std::string_view label, uint8_t mask,
                                     const ValueText* table, size_t n, Order order = Order::TokenFirst) {
        ShowFieldRow(octet, hi, lo, label, mask, FindIn(table, n, octet & mask), order);
    }
    template <size_t N>
    LS_BUILDER_INLINE void ShowField(uint8_t octet, uint16_t hi, uint16_t lo, std::string_view label, uint8_t mask,
                                     const ValueText (&table)[N], Order order = Order::TokenFirst) {
        ShowFieldRow(octet, hi, lo, label, mask, FindIn(table, N, octet & mask), order);
    }
    LS_BUILDER_INLINE void ShowFieldRow(uint8_t octet, uint16_t hi, uint16_t lo, std::string_view label, uint8_t mask,
                                        const ValueText* row, Order order) {
        if (row && (detailLevel == 2 || detailLevel == 3))
            AddBitsLineOf(octet, BitRangeMask(hi, lo), label, row->detail);
        else if (row && detailLevel == 1) {
            // The summary shows only the token.
            if (row->summary) Summary(row->summary.view());
        } else ShowFieldOf(octet, hi, lo, label, mask, row, order);
    }
    void ShowFieldOf(uint8_t octet, uint16_t hi, uint16_t lo, std::string_view label, uint8_t mask,
                     const ValueText* row, Order order);
    // A one-bit field: picture, label, then the text for 1 or for 0 (closing).
    // Inlined, so that the literals' lengths are known at the call.
    LS_BUILDER_INLINE void SingleBit(uint8_t octet, uint16_t bit, const char* label, const char* whenSet,
                                     const char* whenClear) {
        const std::string_view set(whenSet), clear(whenClear);
        AddBitsLineOf(octet, BitRangeMask(bit, bit), label, ((octet >> (bit - 1)) & 1) ? set : clear);
    }
};
