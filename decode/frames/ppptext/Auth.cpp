// The authentication and callback decoders: PAP (the password is shown as
// asterisks only), CHAP and CBCP.
#include <cstring>

#include "PppMembers.h"
#include "ProtocolTags.h"

using ppp::NameRow;
using ppp::Text;

namespace {

// Rows stay in ascending key order, because the static_assert below the tables stops the build if
// a new code is put out of place.
constexpr NameRow kPapCodes[] = {
    {1, " Authent-Req", "Authenticate-Request"},
    {2, " Authent-Ack", "Authenticate-Ack"},
    {3, " Authent-Nak", "Authenticate-Nak"},
};

constexpr NameRow kChapCodes[] = {
    {1, " Chall", "Challenge"},
    {2, " Resp", "Response"},
    {3, " Succ", "Success"},
    {4, " Fail", "Failure"},
};

constexpr NameRow kCbcpCodes[] = {
    {1, " Conf-Req", "Configure-Request"},
    {2, " Conf-Ack", "Configure-Ack"},
    {3, " Conf-Nak", "Configure-Nak"},
};

constexpr NameRow kCallbackTypes[] = {
    {1, " No CB", "No Callback"},
    {2, " CB to a user-spec num.", "Callback to a user-specifiable number"},
    {3, " CB to pre-spec or admin spec num", "Callback to a pre-specified or administrator specified number."},
    {4, " CB to any of a list of nums", "Callback to any of a list of numbers."},
};

static_assert(ls::SortedByKey(kPapCodes, ppp::kKeyOf) && ls::SortedByKey(kChapCodes, ppp::kKeyOf) &&
              ls::SortedByKey(kCbcpCodes, ppp::kKeyOf) && ls::SortedByKey(kCallbackTypes, ppp::kKeyOf));

constexpr PPPDecoderBase::Formats kPapFormats{" Unk. Code: ", false, false};

} // namespace

PAProtocol::PAProtocol(ls::DecoderContext* context) : PPPDecoderBase(context, ls::tag::kPpp) {}

// PacketHeader deals with the first four octets and returns false when there is no body to decode.
// Request and Message both read body[0] without a test, so they must not be reached with n == 0.
void PAProtocol::ProtocolOutputPAP(const uint8_t* packet, uint16_t len, char* text, uint32_t capacity) {
    Entry entry(*this, text, capacity);
    if (!PacketHeader(packet, len, kPapCodes, kPapFormats)) return;
    const uint8_t* body = packet + 4;
    const uint16_t n = uint16_t(len - 4);
    switch (currentCode) {
    case 1: Request(body, n); break;
    case 2:
    case 3: Message(body, n); break;
    default: AddOctetLines(body, n); break;
    }
}

// Walks length, peer id, length, password, then leftovers. With n = 10, p[0] = 4 and p[5] = 3, the
// id is p[1..4], the password p[6..8], and p[9] is listed as an octet.
void PAProtocol::Request(const uint8_t* p, uint16_t n) {
    OctetLine(p[0], "   Peer-ID Length: ", Text().d(p[0], 3));
    uint16_t m = p[0];
    // n - 1 octets follow the length octet, so a larger claim is cut to what is present. For n = 5
    // and p[0] = 9, m becomes 4 and the walk ends after the id, since at == n.
    if (m > n - 1) {
        Heading("Length of PeerId too big");
        m = uint16_t(n - 1);
    }
    if (n == 1) return;
    if (m > 0) {
        Heading("   PeerId:");
        TextRows(p + 1, m);
    }
    uint16_t at = uint16_t(1 + m);
    if (at == n) return;
    uint16_t k = p[at];
    OctetLine(p[at], "   Passwd-Length: ", Text().d(p[at], 3));
    ++at;
    // The offset at has already moved past the password length, so n - at counts just the octets
    // that can belong to the password.
    if (k > n - at) {
        Heading("Length of Passwd too big");
        k = uint16_t(n - at);
    }
    if (at == n) return;
    if (k > 0) {
        // The password itself never reaches the text.
        uint8_t hidden[255];
        // k comes from one octet and the cut above can only lower it, so it is at most 255 and
        // fits the buffer. Only the first k entries are set, and only those are printed.
        memset(hidden, '*', k);
        Heading("   Password:");
        TextRows(hidden, k);
    }
    at = uint16_t(at + k);
    OctetLines(p + at, n - at);
}

// Same length-prefixed layout as one half of Request, with n >= 1 required. After the cut m <= n -
// 1, so the final count cannot wrap: n = 8 and p[0] = 5 leave two octets from p + 6.
void PAProtocol::Message(const uint8_t* p, uint16_t n) {
    OctetLine(p[0], "   Msg-Length: ", Text().d(p[0], 3));
    uint16_t m = p[0];
    if (m > n - 1) {
        Heading("Length of Message too big");
        m = uint16_t(n - 1);
    }
    if (n == 1) return;
    if (m > 0) {
        Heading("   Message:");
        TextRows(p + 1, m);
    }
    OctetLines(p + 1 + m, n - 1u - m);
}

CHAProtocol::CHAProtocol(ls::DecoderContext* context) : PPPDecoderBase(context, ls::tag::kChap) {}

// Takes the header apart itself instead of calling PacketHeader, so a packet that stops early
// still shows the fields it has.
void CHAProtocol::ProtocolOutputCHAP(const uint8_t* packet, uint16_t len, char* text, uint32_t capacity) {
    Entry entry(*this, text, capacity);
    AddText(0, "\n");
    if (!packet || len == 0) return;
    const uint8_t code = packet[0];
    AddOctetBits(code, 0, "  Code: ");
    if (!NameFrom(kChapCodes, code)) UnknownValue(code, "Unknown Code Type Dec: ", false, "Unk. Code: ");
    if (len == 1) return;
    OctetLine(packet[1], "  Identifier: ", Text().d(packet[1], 3));
    if (len <= 4) {
        // Too short for a Length field: the octets after the identifier.
        AddOctetLines(packet + 2, uint16_t(len - 2));
        return;
    }
    OutputPacketLength(packet + 2, uint16_t(len - 2), len);
    // The length field counts the four header octets. The test for less than 4 keeps the unsigned
    // result from wrapping, and the next line limits v to the octets present. With len = 20 and a
    // length of 12, v is 8 and the last 8 octets are listed after the body.
    uint16_t v = lastLength < 4 ? 0 : uint16_t(lastLength - 4);
    if (v > len - 4) v = uint16_t(len - 4);
    if (v == 0) return;
    const uint8_t* body = packet + 4;
    switch (code) {
    case 1:
    case 2: ValueAndName(body, v); break;
    case 3:
    case 4:
        Heading("  Message:");
        AddOctetLines(body, v);
        break;
    // An unknown code lists everything after the header, so it returns here; going on to the
    // common tail would print the octets beyond v twice.
    default: AddOctetLines(body, uint16_t(len - 4)); return;
    }
    OctetLines(body + v, len - 4u - v);
}

// Needs v >= 1. The name has no length of its own and takes what the value leaves: v = 21 and size
// = 16 give a name of 4 octets at p + 17.
void CHAProtocol::ValueAndName(const uint8_t* p, uint16_t v) {
    const uint8_t size = p[0];
    OctetLine(size, "  Value-Size: ", Text().d(size, 3));
    if (size != 0) Heading("  Value:");
    if (v == 1) return;
    // A value size larger than the octets left means no name can be located, so the remainder is
    // listed under the value heading.
    if (size > v - 1) {
        AddOctetLines(p + 1, uint16_t(v - 1));
        return;
    }
    OctetLines(p + 1, size);
    if (1u + size < v) {
        Heading("  Name:");
        AddOctetLines(p + 1 + size, uint16_t(v - 1 - size));
    }
}

CBCProtocol::CBCProtocol(ls::DecoderContext* context) : NCPDecoderBase(context, ls::tag::kPpp) {}

void CBCProtocol::ProtocolOutputCBCP(const uint8_t* packet, uint16_t len, char* text, uint32_t capacity) {
    Entry entry(*this, text, capacity);
    if (!PacketHeader(packet, len, kCbcpCodes, kPlainFormats)) return;
    if (currentCode >= 1 && currentCode <= 3) DecodeOption(packet + 4, uint16_t(len - 4));
    else AddOctetLines(packet + 4, uint16_t(len - 4));
}

// The first callback names an option and reports whether the type was known; the second prints its
// value, here as plain octets for each callback type.
void CBCProtocol::DecodeOption(const uint8_t* options, uint16_t n) {
    static constexpr OptionNames kCallback{"   Callback Type: ", false};
    WalkOptions(
        options, n, kCallback, [&](uint8_t type) { return NameFrom(kCallbackTypes, type); },
        [&](uint8_t, const uint8_t* p, uint16_t v) { AddOctetLines(p, v); });
}
