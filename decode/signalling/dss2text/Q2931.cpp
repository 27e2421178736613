// The Q.2931 message walker: protocol discriminator, call reference, message
// type with its compatibility octet, message length and the element loop; the
// message type tables of both variants and the CAPI entry.
#include "Q2931.h"

#include "BoundedText.h"
#include "Q2931Internal.h"
#include "SortedTable.h"

using dss2::NumberBitsLine;
using dss2::WholeLines;

Q2931::Q2931(ls::DecoderContext* context) : Q931InfoElem(context) {
    protocolTag = kItuTag;
    detailLevel = options->Q2931Level;
}

Q2931::~Q2931() = default;

void Q2931::BeginEntry(char* text, uint32_t capacity) {
    detailLevel = options->Q2931Level;
    SetOutput(text, text ? capacity : 0);
    ClearLine();
}

void Q2931::EndEntry() {
    FlushLine();
    ClearLine();
}

uint16_t Q2931::ProtocolOutputQ2931(const uint8_t* m, uint16_t length, uint32_t direction, char* text,
                                    uint32_t capacity, uint16_t b3) {
    BeginEntry(text, capacity);
    Direction = direction;
    CallSide = direction ? kUserSide : kNetworkSide;
    CurrentMessageType = 0xFF;
    embedding_ = 0;
    if (!m || length == 0 || detailLevel == 0) return 0;

    const uint8_t pd = m[0];
    if (pd != kDss2Discriminator) {
        OutputOtherDiscriminator(m, length);
        EndEntry();
        return 0;
    }
    if (detailLevel > 1) AddText(0, "\n");
    if (b3 == kSignallingB3) {
        AddOctetBits(pd, 0, " Q.2931 user-network call/connection control messages ");
        Summary(" Q.2931 ");
    }
    // The fixed header: discriminator, call reference of three octets with its
    // length, two message type octets, two length octets.
    OutputTraceTooShort(length, 9, 4);
    uint16_t pos = 0;
    uint16_t remaining = uint16_t(length - 1);
    uint32_t callReference = 0;
    if (remaining == 0 || !CallReference(m, pos, remaining, callReference)) {
        EndEntry();
        return 0;
    }

    // The call reference's length octet is counted: then the message type.
    if (--remaining == 0) {
        EndEntry();
        return 0;
    }
    ++pos;
    CurrentMessageType = m[pos];
    const uint16_t typeResult = ProtocolOutputQ2931MessageType(m, pos, remaining, callReference);

    // The message length.
    if (remaining == 0) {
        EndEntry();
        return 0;
    }
    ++pos;
    const uint8_t l1 = m[pos];
    if (detailLevel > 1) AddOctetBits(l1, 1, "     (MessageLength) ");
    if (--remaining == 0) {
        EndEntry();
        return 0;
    }
    ++pos;
    const uint8_t l2 = m[pos];
    const uint16_t messageLength = uint16_t(l1 << 8 | l2);
    if (detailLevel == 1) {
        LineAppendDecimal(uint32_t(messageLength), 1, "L:", " ");
    } else if (WholeLines(*this)) {
        NumberBitsLine(*this, l2, 8, 1, "     MessageLength: ", messageLength);
    } else {
        if (detailLevel > 1) AddOctetBits(l2, 0, "     MessageLength: ");
        Summary("L:");
        LineAppendDecimal(uint32_t(messageLength), 1);
        Summary(" ");
        CloseLine();
    }
    if (--remaining == 0) {
        EndEntry();
        return 0;
    }

    uint16_t contents = OutputTraceTooShort(remaining, messageLength, 1);
    if (typeResult != kNamedType) {
        HexRows(m + pos + 1, remaining);
        EndEntry();
        return 0;
    }
    remaining = uint16_t(remaining - contents);
    if (b3 == kSignallingB3) {
        uint16_t codeset = 0;
        while (contents != 0) {
            ++pos;
            codeset = protocolTag == kForumTag ? ProtocolOutputForumInfoElement(m, pos, contents, codeset)
                                               : ProtocolOutputDSS2InfoElement(m, pos, contents, codeset);
        }
    }
    EndEntry();
    return remaining;
}

bool Q2931::CallReference(const uint8_t* m, uint16_t& pos, uint16_t& remaining, uint32_t& value) {
    // `pos` is on the discriminator; `remaining` counts the length octet and
    // what follows. Only the call reference octets are checked against what
    // is there.
    const uint8_t crLength = m[1] & 0x0F;
    OutputTraceTooShort(uint16_t(remaining - 1), crLength, 3);
    if (crLength >= 4) {
        LineAppendHex(crLength, 2, " Error in Call reference length Hex: ");
        LineAppendDecimal(crLength, 2, " Dez: ");
        CloseLine();
        HexRows(m + 2, uint16_t(remaining - 1));
        return false;
    }
    if (remaining - 1 < crLength) return false;
    const uint8_t* cr = m + 2;
    // flag/value with 3, 5 or 7 digits.
    const char flag[3] = {char('0' + (crLength ? cr[0] >> 7 : 0)), '/', 0};
    switch (crLength) {
    case 0: Detail("0 "); break;
    case 1:
        value = cr[0] & 0x7F;
        LineAppendDecimal(value, 3, flag, " ");
        if (value == 0) CallSide = kGlobalCallReference;
        CloseLine();
        break;
    case 2:
        value = uint32_t(cr[0] & 0x7F) << 8 | cr[1];
        LineAppendDecimal(value, 5, flag, " ");
        if (value == 0) CallSide = kGlobalCallReference;
        CloseLine();
        break;
    default: {
        value = uint32_t(cr[0] & 0x7F) << 16 | uint32_t(cr[1]) << 8 | cr[2];
        const bool whole = WholeLines(*this);
        // The octet lines show at the breakdown levels only (their numbers
        // above level 1).
        if (detailLevel > 1) {
            CloseLine();
            AddOctetBits(cr[0], 1, "   octet");
            AddBitsLine(cr[0], 8, 8, "     Call reference flag: ",
                        cr[0] & 0x80 ? "destination side of the call reference"
                                     : "originating side of the call reference");
            NumberBitsLine(*this, cr[0], 7, 1, "   Call reference high:   ", cr[0] & 0x7F);
            NumberBitsLine(*this, cr[1], 8, 1, "   Call reference middle: ", cr[1]);
            NumberBitsLine(*this, cr[2], 8, 1, "   Call reference low:    ", cr[2]);
            if (!whole) Detail("   Call reference value:  ", 9);
        }
        if (value == 0) CallSide = kGlobalCallReference;
        if (whole) {
            // The value line written whole: padded at level 3.
            ls::ShortText<64> t;
            if (detailLevel == 3) t.Put("         ", 9);
            t.Put("   Call reference value:  ");
            t.Put(flag, 2);
            t.Decimal(value, 7);
            t.Put(" ");
            if (value == 0) t.Put("global ");
            else if (value == 0x7FFFFF) t.Put("dummy ");
            DetailClose(std::string_view(t.text, t.size()));
            break;
        }
        LineAppendDecimal(value, 7, flag, " ");
        if (value == 0) {
            Detail("global ");
            Summary("global ");
        } else if (value == 0x7FFFFF) {
            Detail("dummy ");
            Summary("dummy ");
        }
        CloseLine();
        break;
    }
    }
    pos = uint16_t(pos + 1 + crLength);
    remaining = uint16_t(remaining - crLength);
    return true;
}

uint16_t Q2931::ProtocolOutputQ2931MessageType(const uint8_t* m, uint16_t& pos, uint16_t& remaining,
                                               uint32_t callReference) {
    const uint16_t result = NameMessageType(m[pos], callReference, 0);
    if (--remaining == 0) return result;
    ++pos;
    const uint8_t o2 = m[pos];
    // Breakdown lines only: none of them shows at levels 0 and 1.
    if (detailLevel > 1) {
        AddOctetBits(o2, 1, "     Message type octet 2");
        AddBitRange(o2, 8, 8, 1, "      Extension");
        AddBitsLine(o2, 5, 5, "      Flag: ",
                    o2 & 0x10 ? "follow explicit instructions" : "message instruction field not significant");
        // The action, and without the flag its mark.
        static constexpr std::string_view kActions[] = {"clear call not significant",
                                                        "discard and ignore not significant",
                                                        "discard and report status not significant",
                                                        "reserved not significant",
                                                        "clear call",
                                                        "discard and ignore",
                                                        "discard and report status",
                                                        "reserved"};
        AddBitsLine(o2, 2, 1, "      Msg action indicator: ", kActions[(o2 & 3) | (o2 & 0x10 ? 4 : 0)]);
    }
    --remaining;
    return result;
}

uint16_t Q2931::NameMessageType(uint8_t type, uint32_t callReference, uint16_t pad) {
    if (protocolTag == kItuTag) return Q2931MessageNames(type, callReference, pad);
    if (protocolTag == kForumTag) return ForumMessageNames(type, callReference, pad);
    return kNamedType;
}

namespace {

struct MessageRow {
    uint8_t type;
    ls::KnownText name;
    ls::KnownText token;
};

constexpr MessageRow kItuMessages[] = {
    {0x01, "ALERTING", " ALERT    "},
    {0x02, "CALL PROCEEDING", " CALL PRO "},
    {0x03, "PROGRESS", " PROG     "},
    {0x05, "SETUP", " SETUP    "},
    {0x07, "CONNECT", " CONN     "},
    {0x0D, "SETUP ACKNOWLEDGE", " SETUP ACK"},
    {0x0F, "CONNECT ACKNOWLEDGE", " CONN ACK "},
    {0x46, "RESTART", " RES      "},
    {0x4D, "RELEASE", " REL      "},
    {0x4E, "RESTART ACKNOWLEDGE", " RES ACK  "},
    {0x5A, "RELEASE COMPLETE", " REL COMP "},
    {0x6E, "NOTIFY", " NOTIFY   "},
    {0x75, "STATUS ENQUIRY", " STA ENQ  "},
    {0x7B, "INFORMATION", " INFO     "},
    {0x7D, "STATUS", " STA      "},
};

constexpr MessageRow kForumMessages[] = {
    {0x01, "ALERTING not supported in this Implementation Agreement", " ALERT ns "},
    {0x02, "CALL PROCEEDING", " CALL PRO "},
    {0x05, "SETUP", " SETUP    "},
    {0x07, "CONNECT", " CONN     "},
    {0x0F, "CONNECT ACKNOWLEDGE", " CONN ACK "},
    {0x46, "RESTART", " RES      "},
    {0x4D, "RELEASE", " REL      "},
    {0x4E, "RESTART ACKNOWLEDGE", " RES ACK  "},
    {0x5A, "RELEASE COMPLETE", " REL COMP "},
    {0x75, "STATUS ENQUIRY", " STA ENQ  "},
    {0x7D, "STATUS", " STA      "},
};

constexpr auto kTypeOf = [](const MessageRow& r) { return r.type; };
static_assert(ls::SortedByKey(kItuMessages, kTypeOf) && ls::SortedByKey(kForumMessages, kTypeOf));
constexpr auto kItuTypes = ls::IndexByKey<256>(kItuMessages, kTypeOf);
constexpr auto kForumTypes = ls::IndexByKey<256>(kForumMessages, kTypeOf);

// The call reference rule of both message tables: the restart messages need
// the global call reference, every other message another one.
bool Applicable(uint8_t type, uint32_t callReference) {
    const bool restart = type == 0x46 || type == 0x4E;
    return restart == (callReference == 0);
}

} // namespace

void Q2931::CheckCallReference(uint8_t type, uint32_t callReference) {
    if (!Applicable(type, callReference)) {
        DetailClose(" inapplicable with this call reference");
        Summary(" inappl ");
    } else {
        CloseLine();
    }
}

uint16_t Q2931::Q2931MessageNames(uint8_t type, uint32_t callReference, uint16_t pad) {
    const MessageRow* r = ls::FindIndexed(kItuMessages, kItuTypes, type);
    if (r && pad == 0 && WholeLines(*this) && Applicable(type, callReference)) {
        AddBitsLine(type, 8, 1, " ", r->name);
        return kNamedType;
    }
    if (detailLevel > 1) AddOctetBits(type, 0, " ");
    if (r) {
        Detail(r->name, pad);
        Summary(r->token);
        CheckCallReference(type, callReference);
        return kNamedType;
    }
    if (type == 0x00) {
        DetailClose("escape to nationally specific message type", pad);
        Summary(" ESC NAT  ");
        return kNationalEscape;
    }
    if (type == 0xFF) {
        DetailClose("reserved for extension mechanism", pad);
        Summary(" RES EXT  ");
        return kExtensionType;
    }
    DetailClose("Unknown Message type", pad);
    Summary(" UNK MSG  ");
    return kUnknownType;
}

uint16_t Q2931::ForumMessageNames(uint8_t type, uint32_t callReference, uint16_t pad) {
    AddOctetBits(type, 0, " ");
    if (const MessageRow* r = ls::FindIndexed(kForumMessages, kForumTypes, type)) {
        Detail(r->name, pad);
        Summary(r->token);
        CheckCallReference(type, callReference);
        return kNamedType;
    }
    if (type == 0xFF) {
        DetailClose("reserved for extension mechanism", pad);
        Summary(" RES EXT  ");
        return kExtensionType;
    }
    DetailClose("Unknown Message type", pad);
    Summary("UNK MSG   ");
    return kUnknownType;
}

uint16_t Q2931::ProtocolOutputDSS2InfoElemFromCAPI(const uint8_t* content, uint16_t length, uint8_t ieId, uint32_t,
                                                   char* text, uint32_t capacity, uint8_t indentation) {
    BeginEntry(text, capacity);
    if (!content || length == 0 || detailLevel == 0) return 0;
    indent = indentation;
    embedding_ = 0;
    ProtocolOutputDSS2InfoElemContent(content, 0, length, ieId, 0);
    EndEntry();
    indent = 0;
    return 0;
}
