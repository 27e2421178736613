// The network-layer control protocols: IPCP with its addresses and header
// compression parameters, CCP with its compression types, IPXCP.
#include "PppMembers.h"
#include "ProtocolTags.h"

using ppp::NameRow;
using ppp::Text;

namespace {

// The keys jump from 4 to 129, so this table is searched by key through NameFrom; it can't be
// indexed by type as the LCP options are.
constexpr NameRow kIpcpOptions[] = {
    {0, " RES", " RESERVED"},
    {1, " IP-Addresses", " IP-Addresses (deprecated)"},
    {2, " IP-CP", " IP-Compression-Protocol"},
    {3, " IP-Address", " IP-Address"},
    {4, " Mob-IPv4", " Mobile-IPv4"},
    {129, " PrimDNSServAddr", " Primary DNS Server Address"},
    {130, " PrimNBNSServAddr", " Primary NBNS Server Address"},
    {131, " SecDNSServAddr", " Secondary DNS Server Address"},
    {132, " SecNBNSServAddr", " Secondary NBNS Server Address"},
};

// CCP's codes beyond the Configure-style ones.
constexpr NameRow kCcpCodes[] = {
    {14, " Reset-Rej", "Reset-Request"},
    {15, " Reset-Ack", "Reset-Ack"},
};

// Types 4 to 15 and 22 have no row, so a lookup has to go by key here as well.
constexpr NameRow kCcpOptions[] = {
    {0, " OUI", " OUI"},
    {1, " Pred. 1", " Predictor type 1"},
    {2, " Pred. 2", " Predictor type 2"},
    {3, " Pudd. Jump.", " Puddle Jumper"},
    {16, " HP PPC", " Hewlett-Packard PPC"},
    {17, " Stac Elec. PPC", " Stac Electronics PPC"},
    {18, " MS PPC", " Microsoft PPC"},
    {19, " Gandalf FZA", " Gandalf FZA"},
    {20, " V.42bis comp.", " V.42bis compression"},
    {21, " BSD LZW Comp.", " BSD LZW Compress"},
    {23, " LZS-DCP", " LZS-DCP"},
    {24, " MVRCA", " MVRCA (Magnalink)"},
    {25, " DCE", " DCE"},
    {26, " Deflate", " Deflate"},
};

// clang-format off
constexpr NameRow kIpxcpOptions[] = {
    {1, " IPX-NetNum", " IPX-Network-Number"},
    {2, " IPX-Node-Num", " IPX-Node-Number"},
    {3, " IPX-CP", " IPX-Compression-Protocol"},
    {4, " IPX-RP", " IPX-Router-Protocol"},
    {5, " IPX-RName", " IPX-Router-Name"},
    {6, " IPX-ConfCompl", " IPX-Configuration-Complete"},
};
// clang-format on

static_assert(ls::SortedByKey(kIpcpOptions, ppp::kKeyOf) && ls::SortedByKey(kCcpCodes, ppp::kKeyOf) &&
              ls::SortedByKey(kCcpOptions, ppp::kKeyOf) && ls::SortedByKey(kIpxcpOptions, ppp::kKeyOf));

constexpr PPPDecoderBase::Formats kIpcpFormats{" Unknown Code: ", false, false};

// The two texts for one 16-bit parameter: label goes before the complete value, high is used when
// the option ends after the first octet.
struct Parameter {
    const char* label;
    const char* high;
};

// The IP header compression parameters (RFC 2509), in their order.
// clang-format off
constexpr Parameter kIphcParameters[] = {
    {"    TCP_SPACE: ", "    TCP_SPACE octet high: "},
    {"    NON_TCP_SPACE: ", "    NON_TCP_SPACE octet high: "},
    {"    F_MAX_PERIOD: ", "    F_MAX_PERIOD octet high: "},
    {"    F_MAX_TIME: ", "    F_MAX_TIME octet high: "},
    {"    MAX_HEADER: ", "    MAX_HEADER octet high: "},
};
// clang-format on

Text DecHex16(uint16_t v) { return Text().s("Dec: ").d(v, 5).s("  HEX: ").x(v, 4).c('H'); }

} // namespace

IPCProtocol::IPCProtocol(ls::DecoderContext* context) : NCPDecoderBase(context, ls::tag::kPpp) {}

void IPCProtocol::ProtocolOutputIPCP(const uint8_t* packet, uint16_t len, char* text, uint32_t capacity) {
    Entry entry(*this, text, capacity);
    // The four header octets are skipped below without another length test, so a refused header
    // has to stop here.
    if (!PacketHeader(packet, len, ppp::kConfigureCodes, kIpcpFormats)) return;
    // ConfigureBody returns false for a code it doesn't handle; the body is then shown as plain
    // octets and not dropped.
    if (!ConfigureBody(packet[0], packet + 4, uint16_t(len - 4))) AddOctetLines(packet + 4, uint16_t(len - 4));
}

// The first lambda looks up the option name, the second prints the value by type. The DNS and NBNS
// server options 129 to 132 hold a single address and share the case of option 3.
void IPCProtocol::DecodeOption(const uint8_t* options, uint16_t n) {
    WalkOptions(
        options, n, kPlainOptions, [&](uint8_t type) { return NameFrom(kIpcpOptions, type); },
        [&](uint8_t type, const uint8_t* p, uint16_t v) {
            switch (type) {
            case 1:
                // Two addresses of four octets lie back to back. The source is limited to four, so
                // a value of six octets prints a full source and passes the two remaining ones on
                // as an incomplete destination.
                OutputIPv4Address(p, v < 4 ? v : 4, "    Source IP-Address");
                if (v > 4) OutputIPv4Address(p + 4, uint16_t(v - 4), "    Destination IP-Address");
                break;
            case 2: CompressionProtocol(p, v); break;
            case 3:
            case 129:
            case 130:
            case 131:
            case 132: OutputIPv4Address(p, v, "    IP-Address"); break;
            default: AddOctetLines(p, v); break;
            }
        });
}

// The first two octets name the compression protocol and decide how the rest is read. Each further
// field is tested against v before it is read, so a short option prints as far as it goes. Needs v
// of at least 1.
void IPCProtocol::CompressionProtocol(const uint8_t* p, uint16_t v) {
    if (v == 1) {
        HighOctetLine(p[0], "    IPCP field high: ");
        return;
    }
    const uint16_t protocol = uint16_t(p[0] << 8 | p[1]);
    PadDetail(9);
    Detail("    IPCP: ");
    NameProtocolPPP(protocol);
    if (v == 2) return;
    if (protocol == 0x002D) {
        // Van Jacobson compressed TCP/IP.
        OctetLine(p[2], "    Max-Slot-Id: ", Text().c(' ').d(p[2], 3));
        // The option may end after the slot count; without this return p[3] would lie outside the
        // value.
        if (v == 3) return;
        AddOctetBits(p[3], 0, "    Comp-Slot-Id: ");
        if (p[3] == 0) {
            DetailClose("The slot identifier must not be compressed");
        } else if (p[3] == 1) {
            DetailClose("The slot identifier may be compressed");
        } else {
            LineAppend(Text().s("unknown ").x(p[3], 2).c('H'));
            CloseLine();
        }
        // The regular value is four octets long, which makes the count 0; anything longer is
        // listed here.
        OctetLines(p + 4, v - 4u);
    } else if (protocol == 0x0061) {
        // IP header compression: five 16-bit parameters, then suboptions.
        uint16_t at = 2;
        // at starts behind the protocol number and moves by two for each parameter, so all five
        // end at offset 12. With v = 5, TCP_SPACE comes from p[2] and p[3], and p[4] alone is
        // printed as the high octet of NON_TCP_SPACE. With v = 14, two suboption octets remain
        // after the loop.
        for (const Parameter& k : kIphcParameters) {
            // An option that ends exactly between two parameters is simply finished; no label is
            // printed for the missing ones.
            if (at >= v) return;
            if (v - at == 1) {
                HighOctetLine(p[at], k.high);
                return;
            }
            ValueLine(k.label, DecHex16(uint16_t(p[at] << 8 | p[at + 1])));
            at = uint16_t(at + 2);
        }
        OctetLines(p + at, v - at);
    } else {
        Heading("    Data");
        AddOctetLines(p + 2, uint16_t(v - 2));
    }
}

CCProtocol::CCProtocol(ls::DecoderContext* context) : NCPDecoderBase(context, ls::tag::kPpp) {}

// Prints the header, then splits by code: 14 and 15 carry plain data under a heading, other codes
// go to ConfigureBody, and what that declines is shown as octets.
void CCProtocol::ProtocolOutputCCP(const uint8_t* packet, uint16_t len, char* text, uint32_t capacity) {
    Entry entry(*this, text, capacity);
    if (!ConfigurePacketHeader(packet, len, kCcpCodes, kPlainFormats)) return;
    const uint8_t* body = packet + 4;
    const uint16_t n = uint16_t(len - 4);
    if (packet[0] == 14 || packet[0] == 15) {
        Heading("    Data:");
        AddOctetLines(body, n);
    } else if (!ConfigureBody(packet[0], body, n)) {
        AddOctetLines(body, n);
    }
}

void CCProtocol::DecodeOption(const uint8_t* options, uint16_t n) {
    WalkOptions(
        options, n, kPlainOptions, [&](uint8_t type) { return NameFrom(kCcpOptions, type); },
        [&](uint8_t type, const uint8_t* p, uint16_t v) { OptionValue(type, p, v); });
}

// Prints one compression option. Types with a known layout are taken apart, a second group gets
// its octets under a heading, and the rest get octets alone.
void CCProtocol::OptionValue(uint8_t type, const uint8_t* p, uint16_t v) {
    switch (type) {
    case 0:
        // The OUI is limited to three octets, the next one is the subtype, and the remainder are
        // values. With v = 6 that is p[0] to p[2], p[3] and two value octets; with v = 2 only an
        // incomplete OUI is printed.
        OutputValue24(p, v < 3 ? v : 3, "    OUI");
        if (v >= 4) OctetLine(p[3], "    Subtype:", Text().c(' ').d(p[3]));
        if (v > 4) {
            Heading("    Values");
            AddOctetLines(p + 4, uint16_t(v - 4));
        }
        return;
    case 1:
    case 2:
    case 3:
    case 16:
    case 19:
    case 20:
    case 21:
        Heading("    Values:");
        AddOctetLines(p, v);
        return;
    case 17: Stac(p, v); return;
    case 18:
        // The supported bits are a 32-bit field. With another length the octet positions would
        // mean nothing, so the value is printed without interpretation.
        if (v != 4) {
            Heading("    Values");
            AddOctetLines(p, v);
            return;
        }
        {
            static const char* const kLabels[] = {"    Supported Bits 1st octet:", "    Supported Bits 2nd octet:",
                                                  "    Supported Bits 3rd octet:", "    Supported Bits 4th octet:"};
            for (uint16_t i = 0; i < 4; ++i) {
                AddOctetBits(p[i], 0, kLabels[i]);
                LineAppend(Text().s(" 0x").x(p[i], 2).c('H'));
                // The field is sent most significant octet first, so the lowest of the 32 bits is
                // bit 0 of p[3]. Both 01 and 41 in that octet set it and add the text; the same
                // bit in the first three octets doesn't.
                if (i == 3 && (p[i] & 1)) LineAppend(" negotiate MPPC");
                CloseLine();
            }
        }
        return;
    default:
        // The types above 21 (the named ones among them) and the unknown
        // ones: octet lines without a heading.
        AddOctetLines(p, v);
        return;
    }
}

// Only a value of exactly three octets is decoded: a 16-bit history count and the check mode. A
// shorter one is listed as numbered count octets, a longer one as plain values.
void CCProtocol::Stac(const uint8_t* p, uint16_t v) {
    if (v < 3) {
        NumberedOctetLines(p, v, "    History Count");
        return;
    }
    if (v > 3) {
        Heading("    Values");
        AddOctetLines(p, v);
        return;
    }
    const uint16_t count = uint16_t(p[0] << 8 | p[1]);
    ValueLine("    History Count: ", Text().c(' ').d(count).s(" 0x").x(count, 6).c('H'));
    const uint8_t mode = p[2];
    OctetLine(mode, "    Check Mode:", Text().c(' ').d(mode).s(" 0x").x(mode, 2).c('H'));
    AddBitRange(mode, 3, 1, 0, "     ");
    static const char* const kModes[] = {"None", "LCB", "CRC", "Sequence Number", "Extended Mode"};
    // Only the low three bits select the mode, and they can reach 7 while kModes has five entries,
    // so this test guards the index. Mode 0x0C masks to 4, Extended Mode; 0x0D masks to 5 and is
    // printed as unknown with the whole octet, 13.
    if ((mode & 7) < 5) {
        DetailClose(kModes[mode & 7]);
    } else {
        LineAppend(Text().s("Unknown: ").d(mode).s(" 0x").x(mode, 2).c('H'));
        CloseLine();
    }
}

IPXCProtocol::IPXCProtocol(ls::DecoderContext* context) : PPPDecoderBase(context, ls::tag::kIpxcp) {}

void IPXCProtocol::ProtocolOutputIPXCP(const uint8_t* packet, uint16_t len, char* text, uint32_t capacity) {
    Entry entry(*this, text, capacity);
    if (!PacketHeader(packet, len, ppp::kConfigureCodes, kLcpFormats)) return;
    // Codes 1 to 4 are Configure-Request, Ack, Nak and Reject, whose bodies are option lists. This
    // class tests the code itself, since its base is PPPDecoderBase and not the NCPDecoderBase
    // that gives the others ConfigureBody.
    if (currentCode >= 1 && currentCode <= 4) DecodeOptions(packet + 4, uint16_t(len - 4));
    else AddOctetLines(packet + 4, uint16_t(len - 4));
}

void IPXCProtocol::DecodeOptions(const uint8_t* p, uint16_t n) {
    WalkOptions(
        p, n, kLcpOptions, [&](uint8_t type) { return NameFrom(kIpxcpOptions, type); },
        [&](uint8_t type, const uint8_t* q, uint16_t v) {
            // Options 3 and 4 share one layout, a 16-bit protocol value with optional data, so one
            // method serves both and the flag selects the wording.
            if (type == 3 || type == 4) ProtocolValue(q, v, type == 4);
            else AddOctetLines(q, v);
        });
}

// Looks the 16-bit value up in the table for its option and prints the complete line found there,
// or the bare number. Needs v of at least 1; a single octet is shown as the high half.
void IPXCProtocol::ProtocolValue(const uint8_t* p, uint16_t v, bool router) {
    if (v == 1) {
        HighOctetLine(p[0],
                      router ? "    IPX-Router-Protocol octet high: " : "    IPX-Compression-Protocol octet high: ");
        return;
    }
    struct Known {
        uint16_t value;
        const char* line;
    };
    static constexpr Known kCompression[] = {
        {0x0002, "    IPX-Compression-Protocol: Telebit Compressed IPX (0x0002)"},
        {0x0235, "    IPX-Compression-Protocol: Shiva Compressed NCP/IPX (0x0235)"},
    };
    static constexpr Known kRouter[] = {
        {0, "    IPX-Router-Protocol: No routing protocol required (0)"},
        {1, "    IPX-Router-Protocol: RESERVED (1)"},
        {2, "    IPX-Router-Protocol: Novell RIP/SAP required (2)"},
        {4, "    IPX-Router-Protocol: Novell NLSP required (4)"},
    };
    const uint16_t value = uint16_t(p[0] << 8 | p[1]);
    // The pointer marks a hit, not the value, because 0 is a listed router protocol. Octets 00 04
    // find the NLSP line; 00 03 leaves line null and prints the number 3.
    const char* line = nullptr;
    if (router) {
        for (const Known& k : kRouter)
            if (k.value == value) line = k.line;
    } else {
        for (const Known& k : kCompression)
            if (k.value == value) line = k.line;
    }
    if (line) Heading(line);
    else
        ValueLine(router ? "    IPX-Router-Protocol value: " : "    IPX-Compression-Protocol value: ",
                  Text().c(' ').d(value, 5));
    if (v > 2) {
        Heading("    Data:");
        AddOctetLines(p + 2, uint16_t(v - 2));
    }
}
