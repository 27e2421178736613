// The bandwidth allocation protocols of multilink PPP: BACP (the favoured
// peer) and BAP (call and callback requests, link drops, call status) with
// the options each BAP packet type may carry.
#include "PppMembers.h"
#include "ProtocolTags.h"

using ppp::NameRow;
using ppp::Text;

namespace {

constexpr NameRow kBacpOptions[] = {{1, " FP", "Favored-Peer"}};

// Odd types open an exchange and even types answer it. ProtocolOutputBAP relies on that parity to
// decide whether a response code precedes the options.
constexpr NameRow kBapTypes[] = {
    {1, " Call-Req", "Call-Request"},
    {2, " Call-Resp", "Call-Response"},
    {3, " Callb-Req", "Callback-Req"},
    {4, " Callb-Resp", "Callback-Response"},
    {5, " LDQ-Req", "Link-Drop-Query-Request"},
    {6, " LDQ-Resp", "Link-Drop-Query-Response"},
    {7, " Call-Stat-Ind", "Call-Status-Indication"},
    {8, " Call-Stat-Resp", "Call-Status-Response"},
};

constexpr NameRow kResponseCodes[] = {
    {0, " Req-Ack", "Request-Ack"},
    {1, " Req-Nak", "Request-Nak"},
    {2, " Req-Rej", "Request-Rej"},
    {3, " Req-Full-Nak", "Request-Full-Nak"},
};

// A BAP option, its names and the packet types that may carry it (bit t for
// type t); 0 for an option every type may carry, whose long name closes
// the line without a remark.
struct BapOption {
    uint16_t key;
    const char* shortText;
    const char* longText;
    // Sixteen bits are needed because packet types run to 8, and bit 8 does not fit in an octet.
    // Phone-Delta, for example, has bits 2, 3 and 7 set, which is 140.
    uint16_t allowed;
};

// DecodeBAPOptions picks a row as type - 1, so the rows must run from 1 to 6 without a gap, and a
// new option also needs its range test widened.
constexpr BapOption kBapOptions[] = {
    {1, " Link-Type", "Link-Type", 1 << 1 | 1 << 2 | 1 << 3 | 1 << 4},
    {2, " Phone-Delta", "Phone-Delta", 1 << 2 | 1 << 3 | 1 << 7},
    {3, " No-Phone-No.-Needed", "No-Phone-Number-Needed", 1 << 1},
    {4, " Reason", "Reason", 0},
    {5, " Link-Disc", "Link-Discriminator", 1 << 5},
    {6, " Call-Stat", "Call-Status", 1 << 7},
};

static_assert(ls::SortedByKey(kBapTypes, ppp::kKeyOf) && ls::SortedByKey(kResponseCodes, ppp::kKeyOf));
// Pins the two ends of the table that is used by index; the order of the rows between them has to
// be kept by hand.
static_assert(kBapOptions[0].key == 1 && kBapOptions[5].key == 6);

} // namespace

BACProtocol::BACProtocol(ls::DecoderContext* context) : NCPDecoderBase(context, ls::tag::kPpp) {}

// ConfigureBody reports whether it handled the code. When it did not, the body is listed as octets
// so that nothing after the header is lost.
void BACProtocol::ProtocolOutputBACP(const uint8_t* packet, uint16_t len, char* text, uint32_t capacity) {
    Entry entry(*this, text, capacity);
    if (!PacketHeader(packet, len, ppp::kConfigureCodes, kLcpFormats)) return;
    if (!ConfigureBody(packet[0], packet + 4, uint16_t(len - 4))) AddOctetLines(packet + 4, uint16_t(len - 4));
}

void BACProtocol::DecodeOption(const uint8_t* options, uint16_t n) {
    WalkOptions(
        options, n, kLcpOptions, [&](uint8_t type) { return NameFrom(kBacpOptions, type); },
        [&](uint8_t type, const uint8_t* p, uint16_t v) {
            if (type != 1) {
                AddOctetLines(p, v);
                return;
            }
            // The favoured peer is identified by a four-octet magic number, so the common magic
            // number output serves here.
            OutputMagicNumber(p, v, 4);
            // The test keeps the unsigned subtraction from wrapping when the value is shorter than
            // four octets; a value of 6 octets leaves 2 to list.
            OctetLines(p + 4, v > 4 ? v - 4u : 0u);
        });
}

BAProtocol::BAProtocol(ls::DecoderContext* context) : NCPDecoderBase(context, ls::tag::kPpp) {}

// Splits on the packet type: unknown types are listed raw, odd ones go straight to the options,
// even ones show a response code first. The type travels on to DecodeBAPOptions, which needs it to
// judge each option.
void BAProtocol::ProtocolOutputBAP(const uint8_t* packet, uint16_t len, char* text, uint32_t capacity) {
    Entry entry(*this, text, capacity);
    if (!PacketHeader(packet, len, kBapTypes, kLcpFormats)) return;
    const uint8_t type = packet[0];
    const uint8_t* body = packet + 4;
    const uint16_t n = uint16_t(len - 4);
    // Has to come before the parity test, or type 9 would be read as a request. It also keeps the
    // later shift by packet type within the width of the mask.
    if (type < 1 || type > 8) {
        AddOctetLines(body, n);
        return;
    }
    if (type % 2 == 1) {
        DecodeBAPOptions(body, n, type);
        return;
    }
    // A response: its code, then the options.
    AddOctetBits(body[0], 0, "  Response Code: ");
    if (!NameFrom(kResponseCodes, body[0])) UnknownValue(body[0], "Unknown Code Type Dec: ", true, "Unk. Code: ");
    // The response code is the first body octet, so options start one octet later; a body of one
    // octet has none.
    if (n > 1) DecodeBAPOptions(body + 1, uint16_t(n - 1), type);
}

// Supplies WalkOptions with two callbacks: one writes the option's name and any remark, the other
// passes the value to OptionValue.
void BAProtocol::DecodeBAPOptions(const uint8_t* options, uint16_t n, uint8_t packetType) {
    WalkOptions(
        options, n, kLcpOptions,
        [&](uint8_t type) {
            // Returning false leaves an unknown type to WalkOptions and guards the table index
            // below.
            if (type < 1 || type > 6) return false;
            const BapOption& o = kBapOptions[type - 1];
            Summary(o.shortText);
            if (!o.allowed) {
                DetailClose(o.longText);
                return true;
            }
            Detail(o.longText);
            // Tests the mask bit of the current packet type. Phone-Delta (140) in type 2 gives 140
            // >> 2 = 35, odd, so no remark; in type 1 it gives 70, even, so the remark is added.
            // Both cases return true, so the remark does not mark the option as unknown.
            DetailClose((o.allowed >> packetType) & 1 ? "" : " not allowed in this datagram");
            return true;
        },
        [&](uint8_t type, const uint8_t* p, uint16_t v) { OptionValue(type, p, v); });
}

// Option 3 has no decoder of its own: it shares the default with unknown types, and any octets it
// carries are listed as they are.
void BAProtocol::OptionValue(uint8_t type, const uint8_t* p, uint16_t v) {
    switch (type) {
    case 1: LinkType(p, v); return;
    case 2: PhoneDelta(p, v); return;
    case 4:
        Heading("    Reason:");
        TextRows(p, v);
        return;
    case 5: OutputLinkDiscriminator(p, v); return;
    case 6: CallStatus(p, v); return;
    default: AddOctetLines(p, v); return;
    }
}

// Expects v >= 1. One octet can only be the high half of the speed, two give the speed, and the
// link type mask needs a third.
void BAProtocol::LinkType(const uint8_t* p, uint16_t v) {
    if (v == 1) {
        HighOctetLine(p[0], "    Link Speed octet high: ");
        return;
    }
    // The high octet comes first: 0x00 0x80 is a speed of 128, shown in decimal and hexadecimal.
    const uint16_t speed = uint16_t(p[0] << 8 | p[1]);
    ValueLine("    Link Speed value: ", Text().c(' ').d(speed, 5).s(" 0x").x(speed, 4).c('H'));
    if (v < 3) return;
    static const char* const kTypes[] = {"     ISDN",
                                         "     X.25",
                                         "     analog",
                                         "     switched digital (non-ISDN)",
                                         "     ISDN data over voice",
                                         "     Reserved Bit 5",
                                         "     Reserved Bit 6",
                                         "     Reserved Bit 7"};
    // Array index 0 belongs to the lowest bit, while AddBitRange counts bits from 1, hence the bit
    // + 1 arguments. A mask of 0x05 prints ISDN and analog.
    const uint8_t types = p[2];
    AddOctetBits(types, 1, "    Link Type");
    // The names of the bits set follow one another on one line.
    for (uint16_t bit = 0; bit < 8; ++bit)
        if (types & (1u << bit)) AddBitRange(types, uint16_t(bit + 1), uint16_t(bit + 1), 0, kTypes[bit]);
    // The names share one line that is closed once after the loop. With no bit set no name was
    // written, so there is no line to close.
    if (types) CloseLine();
    OctetLines(p + 3, v - 3u);
}

void BAProtocol::PhoneDelta(const uint8_t* p, uint16_t v) {
    static const char* const kSubOptions[] = {"Unique-Digits", "Subscriber-Number", "Phone-Number-Sub-Address"};
    AddOctetBits(p[0], 0, "    Sub-Option Type: ");
    // Bounds the index into the three names; types from 3 up are shown as numbers instead.
    if (p[0] < 3) {
        DetailClose(kSubOptions[p[0]]);
    } else {
        // The number is formatted only above summary level, but the line is closed at every level.
        if (AboveSummary()) LineAppend(Text().s("Unknown ").d(p[0]).s(" 0x").x(p[0], 2).c('H'));
        CloseLine();
    }
    if (v < 2) return;
    HighOctetLine(p[1], "    Sub-Option Length: ");
    DetailClose("    Sub-Option:");
    // The sub-option length is displayed but does not limit this list, which runs to the end of
    // the option value.
    OctetLines(p + 2, v - 2u);
}

// Reads a status and then an action, and requires v >= 1. Status 0 and 255 have names and other
// values appear as numbers; for the action the named values are 0 and 1. A one-octet value stops
// after the status.
void BAProtocol::CallStatus(const uint8_t* p, uint16_t v) {
    AddOctetBits(p[0], 0, "    Status: ");
    if (p[0] == 0 || p[0] == 255) {
        DetailClose(p[0] == 0 ? "successful call" : "non specific failure");
    } else {
        if (AboveSummary()) LineAppend(Text().d(p[0]).s(" 0x").x(p[0], 2).c('H'));
        CloseLine();
    }
    if (v < 2) return;
    AddOctetBits(p[1], 0, "    Action: ");
    if (p[1] < 2) {
        DetailClose(p[1] == 0 ? "No retry" : "Retry");
    } else {
        if (AboveSummary()) LineAppend(Text().s("Unknown ").d(p[1]).s(" 0x").x(p[1], 2).c('H'));
        CloseLine();
    }
    OctetLines(p + 2, v - 2u);
}
