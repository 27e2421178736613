// ICMP and IGMP messages. The IP datagram an ICMP error quotes goes back to
// the PPP dispatch, as protocol 0x0021, through the decoder context.
#include <iterator>

#include "PPProtocol.h"
#include "PppMembers.h"
#include "ProtocolTags.h"

using ppp::NameRow;
using ppp::Text;

namespace {

// ICMP types 0 to 36 by index.
constexpr NameRow kTypes[] = {
    {0, "Echo Rep.", "Echo Reply"},
    {1, "Unass.", "Unassigned"},
    {2, "Unass.", "Unassigned"},
    {3, "Dest. Unreach.", "Destination Unreachable"},
    {4, "Source Quench", "Source Quench"},
    {5, "Redir.", "Redirect"},
    {6, "Alt. Host Addr.", "Alternate Host Address"},
    {7, "Unass.", "Unassigned"},
    {8, "Echo", "Echo"},
    {9, "Router Advert.", "Router Advertisement"},
    {10, "Router Sel.", "Router Selection"},
    {11, "Time Exceeded", "Time Exceeded"},
    {12, "Par. Prob.", "Parameter Problem"},
    {13, "Timestamp", "Timestamp"},
    {14, "Timestamp Rep.", "Timestamp Reply"},
    {15, "Info. Req.", "Information Request"},
    {16, "Info. Rep.", "Information Reply"},
    {17, "Addr. Mask Req.", "Address Mask Request"},
    {18, "Addr. Mask Rep.", "Address Mask Reply"},
    {19, "Res. (Sec.)", "Reserved (for Security)"},
    {20, "Res. (Rob. Exp.)", "Reserved (for Robustness Experiment)"},
    {21, "Res. (Rob. Exp.)", "Reserved (for Robustness Experiment)"},
    {22, "Res. (Rob. Exp.)", "Reserved (for Robustness Experiment)"},
    {23, "Res. (Rob. Exp.)", "Reserved (for Robustness Experiment)"},
    {24, "Res. (Rob. Exp.)", "Reserved (for Robustness Experiment)"},
    {25, "Res. (Rob. Exp.)", "Reserved (for Robustness Experiment)"},
    {26, "Res. (Rob. Exp.)", "Reserved (for Robustness Experiment)"},
    {27, "Res. (Rob. Exp.)", "Reserved (for Robustness Experiment)"},
    {28, "Res. (Rob. Exp.)", "Reserved (for Robustness Experiment)"},
    {29, "Res. (Rob. Exp.)", "Reserved (for Robustness Experiment)"},
    {30, "Tracer.", "Traceroute"},
    {31, "Data. Conv. Err.", "Datagram Conversion Error"},
    {32, "Mob. Host Red.", "Mobile Host Redirect"},
    {33, "IPv6 W-A-Y", "IPv6 Where Are You"},
    {34, "IPv6 I-A-H", "IPv6 I-Am-Here"},
    {35, "Mob. Reg. Req.", "Mobile Registration Request"},
    {36, "Mob. Reg. Rep.", "Mobile Registration Reply"},
};
// ProtocolOutputICMP uses the type as an index, so row i must hold key i. Fixing the row count,
// the order and the last key makes a dropped or added row fail to compile.
static_assert(std::size(kTypes) == 37 && ls::SortedByKey(kTypes, ppp::kKeyOf) && kTypes[36].key == 36);

// Codes by type * 256 + code.
constexpr NameRow kCodes[] = {
    {0x0300, "Net Unreach.", "Net Unreachable"},
    {0x0301, "Host Unreach.", "Host Unreachable"},
    {0x0302, "Prot. Unreach.", "Protocol Unreachable"},
    {0x0303, "Port Unreach.", "Port Unreachable"},
    {0x0304, "Frag. Needed and DF set", "Fragmentation Needed and Don't Fragment was Set"},
    {0x0305, "Source Route Failed", "Source Route Failed"},
    {0x0306, "Dest. Netw. Unk.", "Destination Network Unknown"},
    {0x0307, "Dest. Host Unk.", "Destination Host Unknown"},
    {0x0308, "Source Host Iso.", "Source Host Isolated"},
    {0x0309, "Comm. with Dest. Netw. is Admin. Prob.",
     "Communiction with Destination Network is Administratively Prohibited"},
    {0x030A, "Comm. with Dest. Host is Admin. Prob.",
     "Communiction with Destination Host is Administratively Prohibited"},
    {0x030B, "Dest. Netw. Unreach. for Type of Serv.", "Destination Network Unreachable for Type of Service"},
    {0x030C, "Dest. Host Unreach. for Type of Serv.", "Destination Host Unreachable for Type of Service"},
    {0x0500, "Red. datagr. for the Netw.", "Redirect datagrams for the Network"},
    {0x0501, "Red. datagr. for the Host", "Redirect datagrams for the Host"},
    {0x0502, "Red. datagr. for the Type of Serv. and Netw.", "Redirect datagrams for the Type of Service and Network"},
    {0x0503, "Red. datagr. for the Type of Serv. and Host", "Redirect datagrams for the Type of Service Host"},
    {0x0600, "0", "0 Alternate Address for Host"},
    {0x0B00, "Time to Live exc. in Transit", "Time to Live exceeded in Transit"},
    {0x0B01, "Frag. Reass. Time Exc.", "Fragment Reassembly Time Exceeded"},
    {0x0C00, "Pointer ind. the err.", "Pointer indicates the error"},
    {0x0C01, "Miss. a Req. Opt.", "Missing a Required Option"},
    {0x0C02, "Bad Len.", "Bad Length"},
};
// The key puts the type in the high octet, so rows are grouped by type and ascend by code within
// it. A new code goes in at its numeric place.
static_assert(ls::SortedByKey(kCodes, ppp::kKeyOf));

// The types have gaps, so this table is searched by key, not indexed; values without a row are
// reported as reserved.
constexpr NameRow kIgmpTypes[] = {
    {0x11, "MembQuery", "Membership Query"},
    {0x12, "V1 MembRep", "Version 1 Membership Report"},
    {0x16, "V2 MembRep", "Version 2 Membership Report"},
    {0x17, "LeaveGr", "Leave Group"},
};
static_assert(ls::SortedByKey(kIgmpTypes, ppp::kKeyOf));

constexpr uint16_t kIpv4 = 0x0021;

// Gives the 16-bit fields of ICMP and IGMP one common form, decimal followed by hexadecimal. A
// value of 1500 has 05DC as its hexadecimal part.
Text DecHex16(uint16_t v) { return Text().s("Dec: ").d(v, 5).s("  HEX: ").x(v, 4).c('H'); }

} // namespace

ICMProtocol::ICMProtocol(ls::DecoderContext* context) : PPPDecoderBase(context, ls::tag::kIcmp) {}

// Shows type, code and checksum as far as the octets go, then gives the rest to Body. teSide is
// not used here; it is carried along for a quoted datagram, which is decoded as a packet of its
// own.
void ICMProtocol::ProtocolOutputICMP(const uint8_t* d, uint16_t len, char* text, uint32_t capacity, uint8_t teSide) {
    Entry entry(*this, text, capacity);
    AddText(0, "\n");
    if (!d || len == 0) return;
    const uint8_t type = d[0];
    AddOctetBits(type, 0, "   Type: ");
    // The table covers 0 to 36, so this test is also the bounds check for the index; higher types
    // are printed as numbers.
    if (type < std::size(kTypes)) {
        NamePair(kTypes[type]);
    } else {
        Summary("Unk Reserv.: ");
        Detail("Unknown Reserved Dec: ");
        LineAppendDecimal(type, 2);
        CloseLine();
    }
    if (len < 2) return;
    Code(type, d[1]);
    // A message cut inside the checksum shows the one octet it has, labelled as the high half. At
    // len == 2 neither branch runs.
    if (len == 3) {
        HighOctetLine(d[2], "   Header Checksum high: ");
    } else if (len >= 4) {
        ValueLine("   Header Checksum: ", AboveSummary() ? DecHex16(uint16_t(d[2] << 8 | d[3])).str() : "");
    }
    // Body is entered with at least one octet, and its helpers depend on that when they read p[0]
    // untested.
    if (len > 4) Body(type, d[1], d + 4, uint16_t(len - 4), teSide);
}

// Types fall into three groups: those whose codes have names in kCodes, those for which just code
// 0 is known, and the rest, where the code is printed as a bare number.
void ICMProtocol::Code(uint8_t type, uint8_t code) {
    AddOctetBits(code, 0, "   Code: ");
    auto unknown = [&] {
        LineAppend(Text().s("unknown: ").d(code, 2));
        CloseLine();
    };
    switch (type) {
    case 3:
    case 5:
    case 6:
    case 11:
    case 12:
        // Builds the table key from both octets: type 11 with code 1 gives 0x0B01, the fragment
        // reassembly timeout. A type added to this group needs its rows in kCodes, or its codes
        // all come out as unknown.
        if (!NameFrom(kCodes, uint16_t(type << 8 | code))) unknown();
        return;
    case 0:
    case 4:
    case 8:
    case 9:
    case 10:
    case 13:
    case 14:
    case 15:
    case 16:
    case 17:
    case 18:
        if (code == 0) DetailClose("0");
        else unknown();
        return;
    default:
        LineAppendDecimal(code, 2);
        CloseLine();
        return;
    }
}

void ICMProtocol::OctetValue(uint8_t octet, const char* label) {
    OctetLine(octet, label, Text().s(" Dec: ").d(octet, 3).s("  HEX: ").x(octet, 2).c('H'));
}

// N is taken from the label array, and the loop stops at the smaller of n and N. Callers can
// therefore pass the whole remaining length, and a short message shows just the octets it has. The
// template body is here, so this file is where it can be instantiated.
template <size_t N> void ICMProtocol::OctetValues(const uint8_t* p, uint16_t n, const char* const (&labels)[N]) {
    for (uint16_t i = 0; i < n && i < N; ++i) OctetValue(p[i], labels[i]);
}

// Chooses a layout for the octets after the checksum. Types without a case, such as redirect (5)
// and the address mask pair (17 and 18), are listed as plain octets.
void ICMProtocol::Body(uint8_t type, uint8_t code, const uint8_t* p, uint16_t n, uint8_t teSide) {
    static const char* const kReserved[] = {
        "   Reserved 1st octet:", "   Reserved 2nd octet:", "   Reserved 3rd octet:", "   Reserved 4th octet:"};
    static const char* const kPointer[] = {
        "   Pointer:", "   Unused 1st octet:", "   Unused 2nd octet:", "   Unused 3rd octet:"};
    switch (type) {
    case 0:
    case 8:
    case 13:
    case 14:
    case 15:
    case 16:
        IdentifierSequence(p, n);
        // Whatever follows the identifier and sequence number is listed raw, including the times
        // in timestamp messages. The test avoids an unsigned wrap when fewer than four octets are
        // present.
        OctetLines(p + 4, n > 4 ? n - 4u : 0u);
        return;
    case 3:
        // Code 4 is kept apart because its third and fourth octets carry the next-hop MTU, where
        // the other codes have unused octets.
        if (code == 4) FragmentationNeeded(p, n, teSide);
        else ErrorBody(p, n, teSide);
        return;
    case 4:
    case 11: ErrorBody(p, n, teSide); return;
    case 9: RouterAdvertisement(p, n); return;
    case 10:
        OctetValues(p, n, kReserved);
        OctetLines(p + 4, n > 4 ? n - 4u : 0u);
        return;
    case 12:
        // The datagram a parameter problem quotes is not decoded.
        OctetValues(p, n, kPointer);
        OctetLines(p + 4, n > 4 ? n - 4u : 0u);
        return;
    default: AddOctetLines(p, n); return;
    }
}

// Requires n >= 1. One octet is half an identifier and must return before p[1] is read; two give
// the identifier alone, three add half a sequence number, four or more give both.
void ICMProtocol::IdentifierSequence(const uint8_t* p, uint16_t n) {
    if (n == 1) {
        OctetValue(p[0], "   Identifier high octet:");
        return;
    }
    ValueLine("   Identifier:      ", AboveSummary() ? DecHex16(uint16_t(p[0] << 8 | p[1])).str() : "");
    if (n == 3) OctetValue(p[2], "   Sequence Number high octet:");
    if (n >= 4) ValueLine("   Sequence Number: ", AboveSummary() ? DecHex16(uint16_t(p[2] << 8 | p[3])).str() : "");
}

void ICMProtocol::ErrorBody(const uint8_t* p, uint16_t n, uint8_t teSide) {
    static const char* const kUnused[] = {
        "   Unused 1st octet:", "   Unused 2nd octet:", "   Unused 3rd octet:", "   Unused 4th octet:"};
    // Four zero octets are shortened to a single row; a nonzero or missing one makes each octet
    // worth its own line. The length test stands first so that p[3] is not read from a shorter
    // body.
    if (n >= 4 && (p[0] | p[1] | p[2] | p[3]) == 0) {
        Heading("   Unused: ");
        HexRows(p, 4);
    } else {
        OctetValues(p, n, kUnused);
    }
    // The quoted datagram starts after the four octets shown above; with none left, the dispatch
    // is not entered.
    if (n > 4) QuotedDatagram(p + 4, uint16_t(n - 4), teSide);
}

// Same scheme as ErrorBody, but with two unused octets before the MTU. The label array has two
// entries, which stops OctetValues before it reaches the MTU octets.
void ICMProtocol::FragmentationNeeded(const uint8_t* p, uint16_t n, uint8_t teSide) {
    static const char* const kUnused[] = {"   Unused 1st octet:", "   Unused 2nd octet:"};
    if (n >= 2 && (p[0] | p[1]) == 0) {
        Heading("   Unused: ");
        HexRows(p, 2);
    } else {
        OctetValues(p, n, kUnused);
    }
    // The next-hop MTU (RFC 1191).
    if (n == 3) OctetValue(p[2], "   Next Hop-MTU 1st octet:");
    // The high octet comes first: 0x05 0xDC is an MTU of 1500.
    if (n >= 4) ValueLine("   Next Hop-MTU: ", Text().d(uint32_t(p[2] << 8 | p[3])));
    if (n > 4) QuotedDatagram(p + 4, uint16_t(n - 4), teSide);
}

// Uses the PPProtocol found through the context when there is one, and the base class route
// otherwise. The quoted datagram may itself hold an ICMP error, so this can nest; each level
// passes on eight octets fewer than its own message had.
void ICMProtocol::QuotedDatagram(const uint8_t* p, uint16_t n, uint8_t teSide) {
    if (PPProtocol* o = Reached(context)) o->Reenter(*this, kIpv4, teSide, p, n);
    else ReenterDispatch(kIpv4, teSide, p, n);
}

// Needs n >= 1 for the address count. The entry size is shown for information, while the loop
// below steps by fixed four-octet fields.
void ICMProtocol::RouterAdvertisement(const uint8_t* p, uint16_t n) {
    const uint8_t count = p[0];
    OctetLine(count, "   Num Addrs: ", Text().d(count));
    if (n < 2) return;
    OctetLine(p[1], "   Addr Entry Size: ", Text().d(p[1]));
    if (n == 3) {
        HighOctetLine(p[2], "   Lifetime octet high: ");
        return;
    }
    if (n < 4) return;
    ValueLine("   Lifetime value: ", DecHex16(uint16_t(p[2] << 8 | p[3])));
    // Entries of eight octets, whatever the entry size says.
    uint16_t at = 4;
    // Stops at the announced count or at the end of the data, whichever comes first. With n = 10
    // the first address takes octets 4 to 7 and its preference gets the two that remain.
    for (unsigned i = 1; i <= count && at < n; ++i) {
        for (const char* label : {"   Router Address ", "   Preference Level "}) {
            if (at >= n) break;
            // Cuts the last field to the octets present, so the offset can reach n but not pass
            // it.
            const uint16_t k = n - at < 4 ? uint16_t(n - at) : 4;
            OutputIPv4Address(p + at, k, Text().s(label).d(i));
            at = uint16_t(at + k);
        }
    }
    // Octets beyond the announced entries are still listed; the count is zero when the entries end
    // exactly at n.
    OctetLines(p + at, n - at);
}

IGMProtocol::IGMProtocol(ls::DecoderContext* context) : PPPDecoderBase(context, ls::tag::kIgmp) {}

// The type, response time and checksum are each shown once their octets are present, so a short
// message ends at the last field it reaches.
void IGMProtocol::ProtocolOutputIGMP(const uint8_t* d, uint16_t len, char* text, uint32_t capacity) {
    Entry entry(*this, text, capacity);
    AddText(0, "\n");
    if (!d || len == 0) return;
    AddOctetBits(d[0], 0, "   IGMP Type: ");
    if (!NameFrom(kIgmpTypes, d[0])) NamePair("Res", "Reserved");
    if (len < 2) return;
    HighOctetLine(d[1], "   Max Resp Time: ");
    if (len == 3) {
        HighOctetLine(d[2], "   Checksum octet high: ");
        return;
    }
    // Length 3 has returned above, so this catches a message that ends after the response time.
    if (len < 4) return;
    ValueLine("   Checksum value: ", DecHex16(uint16_t(d[2] << 8 | d[3])));
    // Passes on all the octets after the checksum, which can be fewer or more than the four of an
    // address.
    if (len > 4) OutputIPv4Address(d + 4, uint16_t(len - 4), " Group Address");
}
