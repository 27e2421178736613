// The TCP and UDP headers: ports with their service names, lengths,
// sequence numbers, control bits, window, checksum and urgent pointer. What
// follows a header is listed octet by octet.
#include "PppMembers.h"
#include "PppNames.h"
#include "ProtocolTags.h"

using ppp::Text;

// Prints TCP and UDP headers from raw octets and stops as soon as the octets run out. Each
// protocol entry opens an Entry on its text buffer, starts a new line and calls OutputPorts, whose
// true result promises at least four octets, so the caller may go on at offset 4. A field cut in
// the middle gets a line for the octets that are there, and decoding ends. Octets behind the fixed
// 8 (UDP) or 20 (TCP) are listed raw. OutputPorts itself must not be called with a length of 0,
// because it would then read two octets.
bool TransportDecoderBase::OutputPorts(const uint8_t* p, uint16_t len, uint8_t teSide, bool tcp) {
    // The side names one port: the network side's source, the TE side's
    // destination; any other side value names neither.
    auto port = [&](uint16_t at, const char* label, bool named) {
        // High octet first: 0x04 0x01 gives 1025. Two octets are read here without a check, so the
        // length tests around the calls must come first.
        const uint16_t v = uint16_t(p[at] << 8 | p[at + 1]);
        PadDetail(9);
        Detail(label);
        if (AboveSummary()) LineAppendDecimal(v, 5);
        // PortName gives null at detail level 0, so the separating space is written only together
        // with a name.
        if (const char* name = named ? ppp::PortName(v, tcp, detailLevel) : nullptr) {
            LineAppendChar(' ');
            LineAppend(name);
        }
        CloseLine();
    };
    if (len == 1) {
        HighOctetLine(p[0], "   Source Port high: ");
        return false;
    }
    port(0, "   Source Port:      ", teSide == 0);
    if (len == 2) return false;
    if (len == 3) {
        HighOctetLine(p[2], "   Destination Port high: ");
        return false;
    }
    port(2, "   Destination Port: ", teSide == 1);
    return true;
}

UDProtocol::UDProtocol(ls::DecoderContext* context) : TransportDecoderBase(context, ls::tag::kIpTransport) {}

void UDProtocol::ProtocolOutputUDP(const uint8_t* d, uint16_t len, uint8_t teSide, char* text, uint32_t capacity) {
    Entry entry(*this, text, capacity);
    AddText(0, "\n");
    // The null and zero tests must stand before OutputPorts. After this line at least five octets
    // are present.
    if (!d || len == 0 || !OutputPorts(d, len, teSide, false) || len == 4) return;
    if (len == 5) {
        HighOctetLine(d[4], "   Length high: ");
        return;
    }
    // The Length field is only shown; the octet listing below is bounded by len, not by this
    // value.
    ValueLine("   Length: ", AboveSummary() ? Text().d(uint32_t(d[4] << 8 | d[5]), 5).str() : "");
    if (len == 6) return;
    if (len == 7) {
        HighOctetLine(d[6], "   Checksum high: ");
        return;
    }
    const uint16_t sum = uint16_t(d[6] << 8 | d[7]);
    ValueLine("   Checksum: ", AboveSummary() ? Text().s("Dec: ").d(sum, 5).s("  HEX: ").x(sum, 4).str() : "");
    if (len > 8) AddOctetLines(d + 8, uint16_t(len - 8));
}

TCProtocol::TCProtocol(ls::DecoderContext* context) : TransportDecoderBase(context, ls::tag::kIpTransport) {}

// Reads a 32-bit field at offset at and returns false when it is incomplete, which stops the
// caller. With len 6 and at 4, two lines "1st" and "2nd" appear; with len at or below at, none.
bool TCProtocol::Number32(const uint8_t* d, uint16_t len, uint16_t at, const char* label) {
    if (len < at + 4) {
        static const char* const kOrdinals[] = {" 1st: ", " 2nd: ", " 3rd: "};
        for (uint16_t i = at; i < len && i < at + 3; ++i) HighOctetLine(d[i], Text().s(label).s(kOrdinals[i - at]));
        return false;
    }
    // The octets are widened before shifting, because a high octet of 0x80 or more would otherwise
    // reach the sign bit of int.
    const uint32_t v = uint32_t(d[at]) << 24 | uint32_t(d[at + 1]) << 16 | uint32_t(d[at + 2]) << 8 | d[at + 3];
    ValueLine(Text().s(label).s(": "), AboveSummary() ? Text().d(v).str() : "");
    return true;
}

void TCProtocol::ProtocolOutputTCP(const uint8_t* d, uint16_t len, uint8_t teSide, char* text, uint32_t capacity) {
    Entry entry(*this, text, capacity);
    AddText(0, "\n");
    if (!d || len == 0 || !OutputPorts(d, len, teSide, true)) return;
    if (!Number32(d, len, 4, "   Sequence Number") || !Number32(d, len, 8, "   Acknowledgment Number")) return;
    if (len < 13) return;
    const uint8_t offset = d[12];
    AddOctetBits(offset, 1, "   octet 13");
    // Bits count from 8 (highest) down to 1, so 0x50 shows 5 here. The value does not steer the
    // decoding further down.
    BitRangeValue(offset, 8, 5, "    Data Offset:", offset >> 4);
    AddBitRange(offset, 4, 1, 1, "    Reserved");
    if (len < 14) return;
    const uint8_t flags = d[13];
    AddOctetBits(flags, 1, "   octet 14");
    AddBitRange(flags, 8, 7, 1, "    Reserved");
    struct Bit {
        uint16_t bit;
        const char* label;
        const char* text;
    };
    // clang-format off
    static constexpr Bit kBits[] = {
        {6, "    Urgent Pointer field ", "significant"},   {5, "    Acknowledgment field ", "significant"},
        {4, "    Push Function ", "active"},               {3, "    Reset the connection ", "significant"},
        {2, "    Synchronize sequence numbers ", "significant"}, {1, "    No more data from sender ", "significant"},
    };
    // clang-format on
    for (const Bit& b : kBits) {
        AddBitRange(flags, b.bit, b.bit, 0, b.label);
        // Bit n has the mask 1 << (n - 1). Flags 0x12 set bits 5 and 2, so acknowledgment and
        // synchronize print without "not ".
        if (!(flags & (1u << (b.bit - 1)))) Detail("not ");
        DetailClose(b.text);
    }
    struct Field {
        const char* high;
        const char* label;
        bool checksumForm;
    };
    static constexpr Field kFields[] = {
        {"   Window octet high: ", "   Window value: ", false},
        {"   Checksum octet high: ", "   Checksum value: ", true},
        {"   Urgent Pointer octet high: ", "   Urgent Pointer: ", true},
    };
    uint16_t at = 14;
    // The offset runs 14, 16, 18. With len 15 only the high octet of the window is printed, and
    // the routine ends.
    for (const Field& f : kFields) {
        if (len <= at) return;
        if (len == at + 1) {
            HighOctetLine(d[at], f.high);
            return;
        }
        const uint16_t v = uint16_t(d[at] << 8 | d[at + 1]);
        if (f.checksumForm) ValueLine(f.label, Text().s("Dec: ").d(v, 5).s("  HEX: ").x(v, 4).c('H'));
        else ValueLine(f.label, Text().d(v, 5));
        at = uint16_t(at + 2);
    }
    // Options and data are listed together, as no boundary is taken from the data offset.
    if (len > 20) AddOctetLines(d + 20, uint16_t(len - 20));
}
