// The LCP decoder: the packet codes and their bodies, the configuration
// options 0 to 30 and the switch of the multilink decoder to short sequence
// numbers.
#include <iterator>

#include "PPProtocol.h"
#include "PppMembers.h"
#include "ProtocolTags.h"

using ppp::NameRow;
using ppp::Text;

namespace {

// LCP's codes beyond the Configure-style ones.
constexpr NameRow kLcpCodes[] = {
    {8, " Prot-Rej", "Protocol-Reject"}, {9, " Echo-Req", "Echo-Request"}, {10, " Echo-Rep", "Echo-Reply"},
    {11, " Dis-Req", "Discard-Request"}, {12, " Ident", "Identification"}, {13, "Time-Remain", "Time-Remaining"},
};

// Options 0 to 30 by index.
constexpr NameRow kOptionNames[] = {
    {0, " Ven. Spec.", " Vendor Specific"},
    {1, " MRU", " Maximum-Receive-Unit"},
    {2, " ACCM", " Async-Control-Character-Map"},
    {3, " AP", " Authentification-Protocol"},
    {4, " QP", " Quality-Protocol"},
    {5, " MN", " Magic-Number"},
    {6, " RES (Qual.)", " Reserved (Link-Quality-Monitoring)"},
    {7, " PFC", " Protocol-Field-Compression"},
    {8, " ACFC", " Address-and-Control-Field-Compression"},
    {9, " FCS-A", " FCS-Alternatives"},
    {10, " SDP", " Self-Describing-Pad"},
    {11, " NM", " Numbered-Mode"},
    {12, " MLP", " Multi-Link-Procedure"},
    {13, " CB", " Callback"},
    {14, " CT", " Connect-Time"},
    {15, " CF", " Compound-Frames"},
    {16, " NDE", " Nominal-Data-Encapsulation"},
    {17, " ML-MRRU", " Multilink-MRRU"},
    {18, " ML-SSNHF", " Multilink-Short-Sequence-Number-Header-Format"},
    {19, " ML-ED", " Multilink-Endpoint-Discriminator"},
    {20, " Prop.", " Proprietary"},
    {21, " DCE-Ident.", " DCE-Identifier"},
    {22, " MLPP", " Multi-Link-Plus-Procedure"},
    {23, " Link Discr.", " Link Discriminator for BACP"},
    {24, " LCP-Auth.Opt.", " LCCP-Authentication-Option"},
    {25, " COBS", " Consistent Overhead Byte Stuffing (COBS)"},
    {26, " Pref.elision", " Prefix elision"},
    {27, " MLHF", " Multilink header format"},
    {28, " Intern.", " Internationalization"},
    {29, " SDL on SONET/SDH", " Simple Data Link on SONET/SDH"},
    {30, " PPP Mux.", " PPP Muxing"},
};
// DecodeOption indexes kOptionNames directly by option type, so row i has to carry key i. The size
// of 31, the ascending order and the last key of 30 are checked together to hold that; a row added
// or dropped in the middle breaks the build instead of shifting the names.
static_assert(ls::SortedByKey(kLcpCodes, ppp::kKeyOf) && std::size(kOptionNames) == 31 &&
              ls::SortedByKey(kOptionNames, ppp::kKeyOf) && kOptionNames[30].key == 30);

constexpr uint16_t kShortSequenceOption = 18;
// Compared with currentCode in DecodeOption: an option merely requested must not change how
// multilink headers are read, an acknowledged one does.
constexpr uint16_t kConfigureAck = 2;

// Texts chosen by a value; null past the end.
template <size_t N> const char* Pick(const char* const (&texts)[N], unsigned v) { return v < N ? texts[v] : nullptr; }

} // namespace

LCProtocol::LCProtocol(ls::DecoderContext* context) : NCPDecoderBase(context, ls::tag::kPpp) {}

// Prints the header, then offers the body to ConfigureBody, and only a code declined there reaches
// the switch. An Echo-Request (code 9) of 12 octets leaves n = 8: four octets of magic number and
// four of data.
void LCProtocol::ProtocolOutputLCP(const uint8_t* packet, uint16_t len, char* text, uint32_t capacity, uint8_t teSide) {
    Entry entry(*this, text, capacity);
    // Everything below uses packet + 4 and len - 4, so a refused header has to end the decoding
    // here; otherwise n could wrap to a huge count.
    if (!ConfigurePacketHeader(packet, len, kLcpCodes, kLcpFormats)) return;
    const uint8_t* body = packet + 4;
    const uint16_t n = uint16_t(len - 4);
    const uint8_t code = packet[0];
    if (ConfigureBody(code, body, n)) return;
    switch (code) {
    case 8: ProtocolReject(body, n, teSide); break;
    case 9:
    case 10:
    case 11:
        OutputMagicNumber(body, n, 3);
        // The magic number fills the first four octets, so the data starts at body + 4. With n of
        // 4 or less there is none, and the heading is left out too.
        if (n > 4) {
            Heading("   Data:");
            AddOctetLines(body + 4, uint16_t(n - 4));
        }
        break;
    case 12:
        OutputMagicNumber(body, n, 3);
        if (n > 4) {
            Heading("   Message:");
            TextRows(body + 4, uint16_t(n - 4));
        }
        break;
    case 13: TimeRemaining(body, n); break;
    default: AddOctetLines(body, n); break;
    }
}

// Decodes the rejected protocol number, then feeds the octets behind it back into the decoder, so
// that the rejected packet is shown in its own protocol's format and not as plain octets.
void LCProtocol::ProtocolReject(const uint8_t* p, uint16_t n, uint8_t teSide) {
    static constexpr Field kRejected{"   One octet Rejected Protocol field: Rejected Protocol: ",
                                     "   Rejected Protocol field high: ", "   Rejected Protocol: "};
    uint16_t protocol = 0;
    // The return value is the width of the protocol field in octets and decides where the rejected
    // information starts. Zero means there is no usable number in protocol, so nothing more is
    // printed.
    const uint16_t field = ProtocolNumberField(p, n, kRejected, protocol);
    if (field == 0) return;
    NameProtocolPPP(protocol);
    // The rejected information field goes to the member for its protocol;
    // a two-octet field hands it on with the direction flag 0xFF.
    if (n <= field) return;
    // With n = 10 and a two-octet field, the eight octets from p + 2 are handed on with 0xFF; with
    // a one-octet field, nine octets from p + 1 go on with the caller's teSide.
    const uint8_t side = field == 1 ? teSide : 0xFF;
    // The owning PPProtocol is preferred when the context reaches one, and it is given this
    // decoder as the origin. Without an owner this object dispatches the octets itself.
    if (PPProtocol* o = Reached(context)) o->Reenter(*this, protocol, side, p + field, uint16_t(n - field));
    else ReenterDispatch(protocol, side, p + field, uint16_t(n - field));
}

// The body is a four-octet magic number, four octets of seconds and an optional message. Each
// length test ends the output where the data ends: n = 6 shows two numbered octets of an
// incomplete seconds field, and n = 10 shows the full value and two message octets.
void LCProtocol::TimeRemaining(const uint8_t* p, uint16_t n) {
    OutputMagicNumber(p, n, 3);
    if (n <= 4) return;
    if (n < 8) {
        NumberedOctetLines(p + 4, uint16_t(n - 4), "   Seconds-Remaining");
        return;
    }
    PadDetail(9);
    Detail("   Seconds-Remaining:");
    // Most significant octet first. The casts come before the shifts because an octet of 0x80 or
    // more shifted left by 24 would not fit a signed int. Octets 00 00 0E 10 give 3600.
    const uint32_t s = uint32_t(p[4]) << 24 | uint32_t(p[5]) << 16 | uint32_t(p[6]) << 8 | p[7];
    // All ones stands for no limit, so it is put into words and not printed as 4294967295 seconds.
    if (s == 0xFFFFFFFF) {
        DetailClose("no timeout, forever");
    } else {
        LineAppend(Text().c(' ').d(s).s("  ").x(s, 8).c('H'));
        CloseLine();
    }
    if (n > 8) {
        Heading("   Message:");
        AddOctetLines(p + 8, uint16_t(n - 8));
    }
}

// WalkOptions splits the list and calls back twice: the first lambda names the type and returns
// false for one it doesn't know, the second prints the value. The short sequence switch sits in
// the first, since option 18 is a bare flag without a value to decode.
void LCProtocol::DecodeOption(const uint8_t* options, uint16_t n) {
    WalkOptions(
        options, n, kLcpOptions,
        [&](uint8_t type) {
            // Takes effect only while a Configure-Ack is walked and only if the context reaches an
            // owner. It changes how multilink packets decoded later are read, so the order in
            // which packets arrive matters.
            if (type == kShortSequenceOption && currentCode == kConfigureAck)
                if (PPProtocol* o = Reached(context)) o->UseShortSequenceNumbers();
            // Keeps the direct index below within the table: type 30 is the last one named, 31 and
            // above are reported as unknown.
            if (type >= std::size(kOptionNames)) return false;
            NamePair(kOptionNames[type]);
            return true;
        },
        [&](uint8_t type, const uint8_t* p, uint16_t v) { OptionValue(type, p, v); });
}

// Prints a 16-bit value, most significant octet first: 05 DC gives 1500. If only one octet arrived
// it is labelled as the high half, because no value can be formed. Needs v of at least 1, as p[0]
// is read without a test.
void LCProtocol::Unit16(const uint8_t* p, uint16_t v, const char* high, const char* value) {
    if (v == 1) {
        HighOctetLine(p[0], high);
        return;
    }
    ValueLine(value, Text().c(' ').d(uint32_t(p[0] << 8 | p[1]), 5));
    // Octets beyond the two expected are still shown; for a value of the right length the count is
    // 0.
    OctetLines(p + 2, v - 2u);
}

// Finishes a line that the caller has already begun with the bits of the octet. A null name, such
// as Pick returns past the end of its table, selects the numeric form in decimal and hex.
void LCProtocol::NameOrUnknown(const char* name, uint8_t value, const char* unknownPrefix) {
    if (name) {
        DetailClose(name);
    } else {
        LineAppend(Text().s(unknownPrefix).s("Dec: ").d(value, 3).s("  HEX: ").x(value, 2).c('H'));
        CloseLine();
    }
}

// Prints one option value by type. Several cases read p[0] at once, so v has to be at least 1.
// Octets beyond the expected layout are printed too, so that an overlong option loses nothing.
void LCProtocol::OptionValue(uint8_t type, const uint8_t* p, uint16_t v) {
    switch (type) {
    case 1: Unit16(p, v, "    MRU octet high: ", "    MRU value: "); return;
    case 17: Unit16(p, v, "    MRRU octet high: ", "    MRRU value: "); return;
    case 2: {
        static const char* const kLabels[] = {
            "    ACCM 1st octet:", "    ACCM 2nd octet:", "    ACCM 3rd octet:", "    ACCM 4th octet:"};
        // Bounded by v as well as by the four labels: a value of two octets gets two labelled
        // lines, and one of six gets four, with the last two as plain octet lines.
        for (uint16_t i = 0; i < v && i < 4; ++i)
            OctetLine(p[i], kLabels[i], Text().s(" Dec: ").d(p[i], 3).s("  HEX: ").x(p[i], 2).c('H'));
        if (v > 4) AddOctetLines(p + 4, uint16_t(v - 4));
        return;
    }
    case 3: AuthenticationProtocol(p, v); return;
    case 4: QualityProtocol(p, v); return;
    case 5:
        OutputMagicNumber(p, v, 4);
        if (v > 4) AddOctetLines(p + 4, uint16_t(v - 4));
        return;
    case 9: {
        static const char* const kFcs[] = {nullptr, "Null FCS", "CCITT 16-bit FCS", "CCITT 32-bit FCS"};
        AddOctetBits(p[0], 0, "    FCS: ");
        NameOrUnknown(Pick(kFcs, p[0]), p[0], " unknown ");
        OctetLines(p + 1, v - 1u);
        return;
    }
    case 10:
        OctetLine(p[0], "    Maximum: ", Text().c(' ').d(p[0], 3));
        OctetLines(p + 1, v - 1u);
        return;
    case 11:
        OctetLine(p[0], "    Window: ", Text().c(' ').d(p[0], 3));
        if (v > 1) {
            Heading("    Address");
            AddOctetLines(p + 1, uint16_t(v - 1));
        }
        return;
    case 13: {
        static const char* const kOperations[] = {"Location determined by user authentication",
                                                  "Dialing string",
                                                  "Location identifier",
                                                  "E.164 number",
                                                  "X.500 distinguished name",
                                                  "unassigned",
                                                  "Location is determined during CBCP negotiation"};
        AddOctetBits(p[0], 0, "    Operation: ");
        // Operations 0 to 6 have a text; 7 and above make Pick return null and are printed as
        // unknown with their number.
        NameOrUnknown(Pick(kOperations, p[0]), p[0], "unknown ");
        if (v > 1) {
            Heading("    Message:");
            AddOctetLines(p + 1, uint16_t(v - 1));
        }
        return;
    }
    case 19: EndpointDiscriminator(p, v); return;
    case 23: OutputLinkDiscriminator(p, v); return;
    default: AddOctetLines(p, v); return;
    }
}

// The value is a two-octet protocol number followed by data whose meaning depends on that
// protocol. Only 0xC223, CHAP, has its data taken apart here.
void LCProtocol::AuthenticationProtocol(const uint8_t* p, uint16_t v) {
    if (v == 1) {
        HighOctetLine(p[0], "    Authent. Protocol field high: ");
        return;
    }
    const uint16_t protocol = uint16_t(p[0] << 8 | p[1]);
    PadDetail(9);
    Detail("    Authent. Protocol: ");
    NameProtocolPPP(protocol);
    if (v == 2) return;
    if (protocol != 0xC223) {
        Heading("    Data:");
        AddOctetLines(p + 2, uint16_t(v - 2));
        return;
    }
    // Present for certain, since lengths 1 and 2 have returned above. For C2 23 05 this is the 5,
    // and the trailing count v - 3 is 0.
    const uint8_t a = p[2];
    AddOctetBits(a, 0, "    Algorithm: ");
    NameOrUnknown(a <= 5     ? "CHAP with MD5"
                  : a == 128 ? "MS-CHAP v1 (MD4)"
                  : a == 129 ? "MS-CHAP v2 (MD4)"
                             : nullptr,
                  a, "unknown ");
    OctetLines(p + 3, v - 3u);
}

void LCProtocol::QualityProtocol(const uint8_t* p, uint16_t v) {
    if (v == 1) {
        HighOctetLine(p[0], "    Quality Protocol field high: ");
        return;
    }
    const uint16_t protocol = uint16_t(p[0] << 8 | p[1]);
    AddText(0, "    Quality Protocol: ");
    NameProtocolPPP(protocol);
    if (v == 2) return;
    Heading("    Data");
    // 0xC025 is the Link Quality Report; its data is shown as hex rows, that of other protocols as
    // octet lines.
    if (protocol == 0xC025) HexRows(p + 2, uint16_t(v - 2));
    else AddOctetLines(p + 2, uint16_t(v - 2));
}

// The first octet is the class and decides how the remaining n = v - 1 octets are read as an
// address. Needs v of at least 1, or n would wrap.
void LCProtocol::EndpointDiscriminator(const uint8_t* p, uint16_t v) {
    static const char* const kClasses[] = {"Null Class",
                                           "Locally assigned Address",
                                           "Internet Protocol (IP) Address",
                                           "IEEE 802.1 Globally Assigned MAC Address",
                                           "PPP Magic-Number Block",
                                           "Public Switched Network Directory Number"};
    const uint8_t cls = p[0];
    AddOctetBits(cls, 0, "    Class: ");
    NameOrUnknown(Pick(kClasses, cls), cls, "unknown ");
    const uint8_t* a = p + 1;
    const uint16_t n = uint16_t(v - 1);
    switch (cls) {
    case 2: OutputIPv4Address(a, n, "    Host IP-Address"); return;
    case 3:
        // A MAC address is joined into one line only when all six octets are there; a shorter one
        // is listed octet by octet.
        if (n < 6) {
            NumberedOctetLines(a, n, "    MAC-Address");
            return;
        }
        ValueLine("    MAC-Address: ",
                  Text().x(a[0], 2).c('-').x(a[1], 2).c('-').x(a[2], 2).c('-').x(a[3], 2).c('-').x(a[4], 2).c('-').x(
                      a[5], 2));
        OctetLines(a + 6, n - 6u);
        return;
    case 4: {
        uint16_t at = 0;
        // Prints up to five magic numbers of four octets. With n = 10 the third pass gets the two
        // octets left and returns. With n = 24 the loop stops at at = 20 and the last four octets
        // follow as plain lines.
        for (int block = 0; block < 5 && at < n; ++block) {
            OutputMagicNumber(a + at, uint16_t(n - at), 5);
            if (n - at < 4) return;
            at = uint16_t(at + 4);
        }
        OctetLines(a + at, n - at);
        return;
    }
    default:
        // The null class normally has no address, so an empty one gets no heading either.
        if (n) {
            Heading("    Address:");
            AddOctetLines(a, n);
        }
        return;
    }
}
