// Address resolution packets: hardware and protocol type, then the ARP body
// (RFC 826 with RARP and InARP) for Ethernet hardware or the ATMARP body
// (RFC 2225) for ATM hardware. Only the octets present are read.
#include <iterator>

#include "PppMembers.h"
#include "ProtocolTags.h"

using ppp::Text;

namespace {

// Hardware types 1 to 29 by index (0 has no name).
constexpr const char* kHardware[] = {
    nullptr,
    "Ethernet (10Mb)",
    "Experimental Ethernet (3Mb)",
    "Amateur Radio AX.25",
    "Proteon ProNET Token Ring",
    "Chaos",
    "IEEE 802 Networks",
    "ARCNET",
    "Hyperchannel",
    "Lanstar",
    "Autonet Short Address",
    "LocalTalk",
    "LocalNet (IBM PCNet or SYTEK LocalNET)",
    "Ultra link",
    "SMDS",
    "Frame Relay",
    "Asynchronous Transmission Mode (ATM)",
    "HDLC",
    "Fibre Channel",
    "Asynchronous Transmission Mode (ATM)",
    "Serial Line",
    "Asynchronous Transmission Mode (ATM)",
    "MIL-STD-188-2202",
    "Metricom",
    "IEEE 1394.1995",
    "MAPOS",
    "Twinaxial",
    "EUI-64",
    "HIPARP",
    "IP and ARP over ISO 7816-3",
};
// The index is the hardware type, so a dropped entry would shift the names after it. A missing
// comma would do the same by joining two strings, and the count catches both.
static_assert(std::size(kHardware) == 30);

// Operation codes 1 to 23 by index.
// clang-format off
constexpr const char* kOperations[] = {
    nullptr,         "REQUEST",     "REPLY",      "request Reverse", "reply Reverse",
    "DRARP-Request", "DRARP-Reply", "DRARP-Error", "InARP-Request",  "InARP-Reply",
    "ARP-NAK",       "MARS-Request", "MARS-Multi", "MARS-MServ",     "MARS-Join",
    "MARS-Leave",    "MARS-NAK",    "MARS-Unserv", "MARS-SJoin",     "MARS-SLeave",
    "MARS-Grouplist-Request", "MARS-Grouplist-Reply", "MARS-Redirect-Map", "MAPOS-UNARP",
};
// clang-format on
static_assert(std::size(kOperations) == 24);

// The range test must come before the lookup, as v is taken straight from the packet. Index 0
// holds a null pointer and also gives "Unknown", as does hardware type 30.
template <size_t N> const char* Named(const char* const (&names)[N], uint16_t v) {
    return v < N && names[v] ? names[v] : "Unknown";
}

// The name table also lists ATM under 16 and 21, but 19 alone selects the ATMARP body. Those two
// are printed as plain octets.
constexpr uint16_t kEthernet = 1, kAtm = 19;

// " Dec: %d  HEX: %04XH %s"
Text TypeValue(uint16_t v, const char* name) { return Text().s(" Dec: ").d(v).s("  HEX: ").x(v, 4).s("H ").s(name); }

} // namespace

ARProtocol::ARProtocol(ls::DecoderContext* context) : PPPDecoderBase(context, ls::tag::kArp) {}

// Walks the header in order and returns where the packet ends. A field cut in half is shown as the
// bits of its first octet, since its value is not known.
void ARProtocol::ProtocolOutputARP(const uint8_t* d, uint16_t len, char* text, uint32_t capacity) {
    Entry entry(*this, text, capacity);
    // Written before the check, so a null or empty packet still produces the newline.
    AddText(0, "\n");
    if (!d || len == 0) return;
    if (len == 1) {
        AddOctetBits(d[0], 1, "   Hardware type 1st octet");
        return;
    }
    // High octet first: 00 13 gives 19, the ATM type.
    const uint16_t hardware = uint16_t(d[0] << 8 | d[1]);
    ValueLine("   Hardware type:", TypeValue(hardware, Named(kHardware, hardware)));
    if (len == 2) return;
    if (len == 3) {
        AddOctetBits(d[2], 1, "   Protocol Type 1st octet");
        return;
    }
    const uint16_t protocol = uint16_t(d[2] << 8 | d[3]);
    ValueLine("   Protocol type:", TypeValue(protocol, NameEthertype(protocol)));
    if (len == 4) return;
    const uint8_t* body = d + 4;
    const uint16_t n = uint16_t(len - 4);
    // The return at length 4 guarantees n >= 1 here. Both bodies rely on it, reading p[0] without
    // a check of their own.
    if (hardware == kEthernet) ArpBody(body, n);
    else if (hardware == kAtm) AtmArpBody(body, n);
    else AddOctetLines(body, n);
}

// Returns true once both octets are there, even for a code without a name. False tells the caller
// that the body has ended.
bool ARProtocol::Operation(const uint8_t* p, uint16_t n) {
    if (n == 0) return false;
    if (n == 1) {
        AddOctetBits(p[0], 1, "   Operation code 1st octet");
        return false;
    }
    const uint16_t op = uint16_t(p[0] << 8 | p[1]);
    ValueLine("   Operation code:", TypeValue(op, Named(kOperations, op)));
    return true;
}

// at is the offset of the first address in p, and n is the length of the whole body. Callers make
// sure that at <= n, and the loop keeps it so; otherwise the remainder at the end would be
// negative.
template <size_t N> void ARProtocol::Addresses(const uint8_t* p, uint16_t n, uint16_t at, const Address (&list)[N]) {
    for (const Address& a : list) {
        // An address of length 0 gets no heading, such as an unused ATM subaddress.
        if (a.length == 0) continue;
        if (at >= n) return;
        Heading(a.label);
        if (n - at < a.length) {
            // Cut short: the octets present, and the body ends.
            AddOctetLines(p + at, uint16_t(n - at));
            return;
        }
        AddOctetLines(p + at, a.length);
        at = uint16_t(at + a.length);
    }
    // Octets behind the last address, such as frame padding. With n = 42 and lengths 6 and 4, at
    // moves 4, 10, 14, 20, 24, and 18 octets remain.
    OctetLines(p + at, n - at);
}

void ARProtocol::ArpBody(const uint8_t* p, uint16_t n) {
    OctetLine(p[0], "   byte length of each hardware address:", Text().c(' ').d(p[0]));
    if (n < 2) return;
    OctetLine(p[1], "   byte length of each protocol address:", Text().c(' ').d(p[1]));
    if (!Operation(p + 2, uint16_t(n - 2))) return;
    // The lengths come from the packet, not from the hardware type, so values other than 6 and 4
    // move the later addresses accordingly.
    const Address list[] = {{"   Hardware address of sender", p[0]},
                            {"   Protocol address of sender", p[1]},
                            {"   Hardware address of target", p[0]},
                            {"   Protocol address of target", p[1]}};
    Addresses(p, n, 4, list);
}

// Bits count from 1, so bit 7 is 0x40 and bits 6 to 1 are the length. 0x14 means NSAPA format with
// 20 octets, 0x54 means E.164 with 20. The top bit is not shown.
void ARProtocol::AtmTypeLength(uint8_t o) {
    BitLine(o, 7, 7, "    Type: ", o & 0x40 ? "E.164 format" : "ATM Forum NSAPA format");
    AddBitRange(o, 6, 1, 0, "    Length: ");
    LineAppend(Text().c(' ').d(o & 0x3F));
    CloseLine();
}

void ARProtocol::AtmArpBody(const uint8_t* p, uint16_t n) {
    AddOctetBits(p[0], 1, "   Type & length of source ATM number");
    AtmTypeLength(p[0]);
    if (n < 2) return;
    AddOctetBits(p[1], 1, "   Type & length of source ATM subaddress");
    AtmTypeLength(p[1]);
    // Operation is called first so that it prints its field even when the body ends there: with n
    // = 4 the code appears and then the method returns.
    if (!Operation(p + 2, uint16_t(n - 2)) || n < 5) return;
    OctetLine(p[4], "   Length of source protocol address:", Text().c(' ').d(p[4]));
    if (n < 6) return;
    AddOctetBits(p[5], 1, "   Type & length of target ATM number:");
    AtmTypeLength(p[5]);
    if (n < 7) return;
    AddOctetBits(p[6], 1, "   Type & length of target ATM subaddress:");
    AtmTypeLength(p[6]);
    if (n < 8) return;
    OctetLine(p[7], "   Length of target protocol address:", Text().c(' ').d(p[7]));
    // The mask removes the format bit, without which 0x54 would count as 84 octets instead of 20.
    // Protocol address lengths use the full octet.
    const Address list[] = {{"   Source ATM number", uint16_t(p[0] & 0x3F)},
                            {"   Source ATM subaddress", uint16_t(p[1] & 0x3F)},
                            {"   Source protocol address", p[4]},
                            {"   target ATM number", uint16_t(p[5] & 0x3F)},
                            {"   target ATM subaddress", uint16_t(p[6] & 0x3F)},
                            {"   target protocol address", p[7]}};
    // The addresses start after eight fixed octets, all present because of the n < 8 check above.
    Addresses(p, n, 8, list);
}
