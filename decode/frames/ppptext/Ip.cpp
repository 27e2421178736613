// The IPv4 decoder: header fields over the octets present, the options, and
// the payload handed to the transport decoders.
#include <new>

#include "PppMembers.h"
#include "PppNames.h"
#include "ProtocolTags.h"

using ppp::NameRow;
using ppp::Text;

namespace {

constexpr NameRow kVersions[] = {
    {0, "Res", "Reserved"},
    {1, "Unass.", "Unassigned"},
    {2, "Unass.", "Unassigned"},
    {3, "Unass.", "Unassigned"},
    {4, "IP", "Internet Protocol (IP)"},
    {5, "ST", "ST Datagram Mode"},
    {6, "IPv6", "Internet Protocol Version 6 (IPv6)"},
    {7, "TP/IX", "TP/IX: The Next Internet"},
    {8, "PIP", "The P Internet Protocol (PIP)"},
    {9, "TUBA", "TUBA"},
    {10, "Unass.", "Unassigned"},
    {11, "Unass.", "Unassigned"},
    {12, "Unass.", "Unassigned"},
    {13, "Unass.", "Unassigned"},
    {14, "Unass.", "Unassigned"},
    {15, "Res", "Reserved"},
};
// The version is a four-bit value used directly as an index, so all sixteen rows must exist and
// stand in numeric order.
static_assert(sizeof kVersions / sizeof kVersions[0] == 16);

// clang-format off
const char* const kPrecedence[] = {"Routine",    "Priority",       "Immediate",            "Flash",
                                   "Flash Override", "CRITIC/ECP", "Internetwork Control", "Network Control"};
// clang-format on

const char* TosText(unsigned t) {
    // Names the value zero and the four values with a single bit set. Combinations such as 3
    // return null, which the caller must test before printing.
    switch (t) {
    case 0: return "normal service";
    case 1: return "minimize monetary cost";
    case 2: return "maximize reliability";
    case 4: return "maximize throughput";
    case 8: return "minimize delay";
    default: return nullptr;
    }
}

constexpr uint8_t kIcmp = 1, kIgmp = 2, kTcp = 6, kUdp = 17;

} // namespace

// The nothrow form leaves a null pointer when memory runs out instead of throwing. Construction
// still succeeds, and HandOnPayload lists the octets of a protocol whose decoder is absent.
IPProtocol::IPProtocol(ls::DecoderContext* context) : PPPDecoderBase(context, ls::tag::kIp) {
    icmp = new (std::nothrow) ICMProtocol(context);
    udp = new (std::nothrow) UDProtocol(context);
    tcp = new (std::nothrow) TCProtocol(context);
    igmp = new (std::nothrow) IGMProtocol(context);
}

// Of the four decoders ICMP alone is given the owner. The pointer is merely stored: the destructor
// here does not delete it. Without an ICMP decoder the call does nothing.
void IPProtocol::SetOwner(PPProtocol* owner) {
    if (icmp) icmp->owner = owner;
}

// The four decoders belong to this object. Deleting a null pointer is harmless, so a failed
// allocation needs no special case.
IPProtocol::~IPProtocol() {
    delete icmp;
    icmp = nullptr;
    delete udp;
    udp = nullptr;
    delete tcp;
    tcp = nullptr;
    delete igmp;
    igmp = nullptr;
}

// Shows the first octet, lets HeaderFields decode the rest of a version 4 header, then hands on
// what follows. The payload is bounded by len, not by the datagram's own total length field.
void IPProtocol::ProtocolOutputIP(const uint8_t* d, uint16_t len, char* text, uint32_t capacity, uint8_t teSide,
                                  uint8_t vjUncompressed) {
    Entry entry(*this, text, capacity);
    AddText(0, "\n");
    if (!d || len == 0) return;
    const uint8_t o = d[0];
    const uint8_t version = o >> 4;
    const uint8_t ihl = o & 0x0F;
    AddOctetBits(o, 1, "  Version / IHL");
    AddBitRange(o, 8, 5, 0, "   Version: ");
    NamePair(kVersions[version]);
    AddBitRange(o, 4, 1, 0, "   Internet Header Length: ");
    Summary("IHL: ");
    LineAppendDecimal(ihl, 2);
    // The field counts 32-bit words, so 5 means 20 octets and the largest value, 15, means 60.
    headerLength = uint16_t(ihl * 4);
    uint16_t H, consumed;
    if (version == 4 && ihl < 5) {
        LineAppend(" length of header too short for RFC 791");
        // A version 4 header below five words has no usable extent. H = 0 skips the header fields
        // and just the first octet counts as consumed, so the others are listed as plain octets
        // under protocol 0.
        consumed = 1;
        H = 0;
    } else {
        // A datagram cut inside its header has fewer octets than announced. H is then len, and
        // nothing remains for the payload.
        H = headerLength < len ? headerLength : len;
        consumed = H;
    }
    CloseLine();

    uint8_t protocol = 0;
    uint16_t fragment = 0;
    // HeaderFields reads d[1] at once, so at least two header octets must be present.
    if (H > 1 && version == 4) protocol = HeaderFields(d, H, vjUncompressed, fragment);

    const uint8_t* payload = d + consumed;
    const uint16_t R = uint16_t(len - consumed);
    // A later fragment starts in the middle of the transport data, where a transport decoder would
    // take payload for a header. The first fragment has offset 0 and is still decoded.
    if (fragment != 0) {
        AddOctetLines(payload, R);
        return;
    }
    if (R) HandOnPayload(protocol, payload, R, teSide);
}

// Returns the payload's protocol, or 0 when the header ends before that octet. An early end means
// the datagram itself was cut there, so no payload follows in that case.
uint8_t IPProtocol::HeaderFields(const uint8_t* d, uint16_t H, uint8_t vjUncompressed, uint16_t& fragment) {
    TypeOfService(d[1]);
    // Handles a two-octet field in each state: absent prints nothing, half present prints the high
    // octet, and complete prints the value. Only the last returns true, so the caller can stop at
    // the cut. With H = 3, the total length shows d[2] alone.
    auto value16 = [&](uint16_t at, const char* high, const char* label, bool summaryToo) -> bool {
        if (H <= at) return false;
        if (H == at + 1) {
            HighOctetLine(d[at], high);
            return false;
        }
        const uint16_t v = uint16_t(d[at] << 8 | d[at + 1]);
        PadDetail(9);
        Detail(label);
        if (AboveSummary()) LineAppendDecimal(v, 5);
        else if (Summary() && summaryToo) LineAppendDecimal(v, 1);
        CloseLine();
        return true;
    };
    if (!value16(2, "  Total Length octet high: ", "  Total Length: ", true)) return 0;
    // Stored only after the call above has confirmed that both octets exist.
    totalLength = uint16_t(d[2] << 8 | d[3]);
    if (!value16(4, "  Identification octet high: ", "  Identification: ", true)) return 0;
    if (H < 7) return 0;
    FlagsAndOffset(d, H, fragment);
    if (H < 9) return 0;
    AddOctetBits(d[8], 0, "  Time to Live: ");
    if (AboveSummary()) LineAppendDecimal(d[8], 1);
    DetailClose(" second(s)");
    if (H < 10) return 0;
    uint8_t protocol;
    // Van Jacobson compression puts a connection number in the protocol octet of its uncompressed
    // packets. Since these are TCP by definition, the protocol is set here instead of being read.
    if (vjUncompressed) {
        HighOctetLine(d[9], "  Connection Number: ");
        protocol = kTcp;
    } else {
        AddOctetBits(d[9], 0, "  Protocol: ");
        protocol = d[9];
        NamePair(ppp::IpProtocolName(protocol));
    }
    // The checksum is left out of the summary text, unlike the two fields above. The protocol is
    // already known, so a cut here still returns it.
    if (!value16(10, "  Header Checksum high: ", "  Header Checksum: ", false)) return protocol;
    // Each address gets at most four octets and fewer when the header is cut: H = 14 shows two
    // octets of the source and no destination.
    if (H > 12) OutputIPv4Address(d + 12, H - 12 < 4 ? uint16_t(H - 12) : 4, "  Source Address");
    if (H > 16) OutputIPv4Address(d + 16, H - 16 < 4 ? uint16_t(H - 16) : 4, "  Destination Address");
    // Header octets beyond the fixed 20 are options, at most 40 of them, since the header cannot
    // exceed 60.
    if (H > 20) OutputIPOptions(d + 20, uint16_t(H - 20));
    return protocol;
}

void IPProtocol::TypeOfService(uint8_t o) {
    AddOctetBits(o, 1, "  Type of Service");
    if (o & 1) AddBitRange(o, 1, 1, 1, "   Reserved for Future Use");
    // Bits 5 to 2 hold the service and bits 8 to 6 the precedence. For 0x10 this gives 8, minimize
    // delay, with Routine precedence; 0xB8 gives 12, which has no name, with precedence 5.
    const unsigned t = (o >> 1) & 0x0F;
    if (const char* name = TosText(t)) {
        BitLine(o, 5, 2, "   TOS: ", name);
    } else {
        AddBitRange(o, 5, 2, 0, "   TOS: ");
        Detail("Unknown: ");
        if (AboveSummary()) LineAppendDecimal(t, 1);
        CloseLine();
    }
    BitLine(o, 8, 6, "   Precedence: ", kPrecedence[o >> 5]);
}

// Requires H >= 7. The octet d[6] holds three flags above the five high bits of the offset, and
// the low eight bits follow in d[7].
void IPProtocol::FlagsAndOffset(const uint8_t* d, uint16_t H, uint16_t& fragment) {
    const uint8_t o = d[6];
    AddOctetBits(o, 1, "  Flags / Fragment Offset high");
    AddBitRange(o, 8, 6, 1, "   Various Control Flags");
    AddBitRange(o, 8, 8, 1, "    reserved, must be zero");
    if (o & 0x80) Heading("   Wrong value must be zero!");
    BitLine(o, 7, 7, "    ", o & 0x40 ? "Don't Fragment" : "May Fragment");
    BitLine(o, 6, 6, "    ", o & 0x20 ? "More Fragments" : "Last Fragment");
    // With the low octet missing, the offset is shown in part and fragment keeps the caller's 0.
    if (H == 7) {
        BitRangeValue(o, 5, 1, "   Fragment Offset high: ", o & 0x1F);
        return;
    }
    // Masks off the flags to leave 13 bits, in units of eight octets. 0x20 0xB9 gives 185, which
    // is 1480 octets, with More Fragments set.
    fragment = uint16_t((o & 0x1F) << 8 | d[7]);
    ValueLine("  Fragment Offset: ", AboveSummary() ? Text().d(fragment, 5).str() : "");
}

// A case returns after handing the payload on and breaks when its decoder is absent, so missing
// decoders and unknown protocols share the octet listing at the end.
void IPProtocol::HandOnPayload(uint8_t protocol, const uint8_t* payload, uint16_t n, uint8_t teSide) {
    switch (protocol) {
    case kIcmp:
        if (!icmp) break;
        HandOn(icmp,
               [&](ICMProtocol& m, char* end, uint32_t room) { m.ProtocolOutputICMP(payload, n, end, room, teSide); });
        return;
    case kIgmp:
        if (!igmp) break;
        HandOn(igmp, [&](IGMProtocol& m, char* end, uint32_t room) { m.ProtocolOutputIGMP(payload, n, end, room); });
        return;
    case kTcp:
        if (!tcp) break;
        HandOn(tcp,
               [&](TCProtocol& m, char* end, uint32_t room) { m.ProtocolOutputTCP(payload, n, teSide, end, room); });
        return;
    case kUdp:
        if (!udp) break;
        HandOn(udp,
               [&](UDProtocol& m, char* end, uint32_t room) { m.ProtocolOutputUDP(payload, n, teSide, end, room); });
        return;
    default: break;
    }
    AddOctetLines(payload, n);
}

// Each option reports its size in used and whether the walk may go on. Going on requires 1 <= used
// <= n: zero would loop forever, and more than n would wrap the remaining count.
void IPProtocol::OutputIPOptions(const uint8_t* p, uint16_t n) {
    while (n > 0) {
        const uint8_t t = p[0];
        uint16_t used = 0;
        bool more = true;
        switch (t) {
        // End of list has no length octet. Whatever follows is treated as padding, shown in
        // hexadecimal, and the walk ends.
        case 0:
            AddOctetBits(t, 1, "  IP Option: End of Option List");
            if (n > 1) {
                PadDetail(9);
                CloseLine();
                HexRows(p + 1, uint16_t(n - 1));
            }
            return;
        case 1:
            AddOctetBits(t, 1, "  IP Option: No Operation");
            used = 1;
            break;
        case 7:
        case 131:
        case 137:
            AddOctetBits(t, 1,
                         t == 7     ? "  IP Option: Record Route (RR)"
                         : t == 131 ? "  IP Option: Loose Source Route (LSR)"
                                    : "  IP Option: Strict Source Route (SSR)");
            if (n == 1) return;
            // A length below 2 would not even cover the type and length octets. OptionLength
            // prints it with the remaining octets, and the walk stops.
            if (p[1] < 2) {
                OptionLength(p, n, false);
                return;
            }
            // The route decoder starts at the length octet, so its count is one less than n.
            OutputRouteOption(p + 1, uint16_t(n - 1));
            used = p[1];
            more = used <= n;
            break;
        case 68: more = TimeStampOption(p, n, used); break;
        case 136: more = ShortValueOption(p, n, used, true); break;
        case 148: more = ShortValueOption(p, n, used, false); break;
        default: more = UnknownOption(p, n, used); break;
        }
        if (!more) return;
        p += used;
        n = uint16_t(n - used);
    }
}

// L counts the type octet, which lies before p, while m does not; that is why L - 1 is compared
// with m. L = 11 leaves 8 octets of route data, two addresses. If the option is cut, the m - 2
// octets present are listed.
void IPProtocol::OutputRouteOption(const uint8_t* p, uint16_t m) {
    const uint8_t L = p[0];
    HighOctetLine(L, "   Length: ");
    if (m >= 2) HighOctetLine(p[1], "   Pointer: ");
    if (m < 3) return;
    Heading("   Route Data:");
    if (L - 1 <= m) {
        if (L > 3) AddOctetLines(p + 2, uint16_t(L - 3));
    } else {
        AddOctetLines(p + 2, uint16_t(m - 2));
    }
}

// Prints the length and returns true if the caller may decode on. On false with two or more
// octets, the rest has already been listed, so the caller must just stop. beyondEnds decides
// whether a length past the data counts as a failure.
bool IPProtocol::OptionLength(const uint8_t* p, uint16_t n, bool beyondEnds) {
    if (n < 2) return false;
    HighOctetLine(p[1], "   Length: ");
    if (p[1] >= 2 && !(beyondEnds && p[1] > n)) return true;
    AddOctetLines(p + 2, uint16_t(n - 2));
    return false;
}

// Accepts a length beyond the data, so that a cut option still shows its pointer and flag octets.
// The comparison of L with n is therefore made at the end, and an option that runs past the data
// ends the walk.
bool IPProtocol::TimeStampOption(const uint8_t* p, uint16_t n, uint16_t& used) {
    AddOctetBits(p[0], 1, "  IP Option: Time Stamp (TS)");
    if (!OptionLength(p, n, false)) return false;
    const uint8_t L = p[1];
    if (n < 3) return false;
    HighOctetLine(p[2], "   Pointer: ");
    if (n < 4) return false;
    const uint8_t o = p[3];
    AddOctetBits(o, 1, "   Octet 4");
    BitRangeValue(o, 8, 5, "    Overflow:", o >> 4);
    switch (o & 0x0F) {
    case 0: BitLine(o, 4, 1, "    Flag:", "time stamps only"); break;
    case 1:
        BitLine(o, 4, 1, "    Flag:", "each timestamp is preceded with internet address of the registering entity");
        break;
    case 3: BitLine(o, 4, 1, "    Flag:", "the internet fields are prespecified"); break;
    default: BitRangeValue(o, 4, 1, "    Flag:", o & 0x0F); break;
    }
    if (L <= n) {
        if (L > 4) AddOctetLines(p + 4, uint16_t(L - 4));
        used = L;
        return true;
    }
    AddOctetLines(p + 4, uint16_t(n - 4));
    return false;
}

// Serves two options that differ in their labels and in how the value is worded. OptionLength has
// ensured L <= n, so p[3] may be read once L is at least 4. A length of 2 carries no value and
// prints none.
bool IPProtocol::ShortValueOption(const uint8_t* p, uint16_t n, uint16_t& used, bool streamId) {
    AddOctetBits(p[0], 1, streamId ? "  IP Option: Stream ID (SID)" : "  IP Option: Router Alert");
    if (!OptionLength(p, n, true)) return false;
    const uint8_t L = p[1];
    if (L == 3) {
        HighOctetLine(p[2], streamId ? "   Stream ID high value: " : "   Value: ");
    } else if (L >= 4) {
        const uint16_t v = uint16_t(p[2] << 8 | p[3]);
        if (streamId) {
            ValueLine("   Stream ID: ", AboveSummary() ? Text().s("Dec: ").d(v).s("  HEX: ").x(v, 1).str() : "");
        } else if (v == 0) {
            Heading("   0 - Router shall examine packet");
        } else {
            if (AboveSummary()) LineAppend(Text().s("   reserved: ").d(v));
            CloseLine();
        }
        if (L > 4) AddOctetLines(p + 4, uint16_t(L - 4));
    }
    used = L;
    return true;
}

// Splits the type octet into copied flag, class and number: 130 is copied, class 0, number 2. Its
// length must fit the data, since the length is the one way to find the next option.
bool IPProtocol::UnknownOption(const uint8_t* p, uint16_t n, uint16_t& used) {
    static const char* const kClasses[] = {"control", "reserved for future use", "debugging and measurement",
                                           "reserved for future use"};
    const uint8_t t = p[0];
    AddOctetBits(t, 1, "  Unknown IP Option");
    BitLine(t, 8, 8, "   Copied flag: ", t & 0x80 ? "copied" : "not copied");
    BitLine(t, 7, 6, "   Option class: ", kClasses[(t >> 5) & 3]);
    BitRangeValue(t, 5, 1, "   Option number: ", t & 0x1F);
    if (!OptionLength(p, n, true)) return false;
    const uint8_t L = p[1];
    AddOctetLines(p + 2, uint16_t(L - 2));
    used = L;
    return true;
}
