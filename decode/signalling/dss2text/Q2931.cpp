// The Q.2931 message walker: protocol discriminator, call reference, message
// type with its compatibility octet, message length and the element loop; the
// message type tables of both variants and the CAPI entry.
#include "Q2931.h"

#include "BoundedText.h"
#include "Q2931Internal.h"
#include "SortedTable.h"

using dss2::NumberBitsLine;
using dss2::WholeLines;

namespace {

// One known message type. `type` is the search key, `name` the text for the breakdown lines and
// `token` the text for the level 1 summary. Each token in both tables is ten characters wide,
// blanks included, so the columns after it keep their place.
struct MessageRow {
    uint8_t type;
    ls::KnownText name;
    ls::KnownText token;
};

// Rows must stay in ascending order of `type`; the static_assert below stops the build otherwise.
// A type missing here makes UsualHeader decline and sends Q2931MessageNames to its escape,
// extension and unknown cases.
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

// Types 0x03, 0x0D, 0x6E and 0x7B have no row here, so this variant names them as unknown and
// their contents are dumped in hex. ALERTING keeps a row although its text says unsupported: it
// still counts as a named type and its elements are walked.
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
// With 256 slots every value of a type octet has its own entry, so a lookup needs no range check
// beforehand. A type without a row gives a null pointer, which the callers test.
constexpr auto kItuTypes = ls::IndexByKey<256>(kItuMessages, kTypeOf);
constexpr auto kForumTypes = ls::IndexByKey<256>(kForumMessages, kTypeOf);

// The call reference rule of both message tables: the restart messages need
// the global call reference, every other message another one.
bool Applicable(uint8_t type, uint32_t callReference) {
    const bool restart = type == 0x46 || type == 0x4E;
    // Comparing the two conditions covers both directions of the rule: 0x46 with reference 0 gives
    // true == true and passes, 0x05 with reference 0 gives false == true and fails, 0x05 with
    // reference 7 gives false == false and passes.
    return restart == (callReference == 0);
}

// The labels of the header lines.
constexpr std::string_view kProtocolLine = " Q.2931 user-network call/connection control messages ";
constexpr std::string_view kProtocolToken = " Q.2931 ";
constexpr std::string_view kCrOctet = "   octet";
constexpr std::string_view kCrFlag = "     Call reference flag: ";
constexpr std::string_view kCrHigh = "   Call reference high:   ";
constexpr std::string_view kCrMiddle = "   Call reference middle: ";
constexpr std::string_view kCrLow = "   Call reference low:    ";
constexpr std::string_view kCrValue = "   Call reference value:  ";
constexpr std::string_view kTypeOctet2 = "     Message type octet 2";
constexpr std::string_view kTypeExtension = "      Extension";
constexpr std::string_view kTypeFlag = "      Flag: ";
constexpr std::string_view kTypeAction = "      Msg action indicator: ";
constexpr std::string_view kLengthHigh = "     (MessageLength) ";
constexpr std::string_view kLengthLow = "     MessageLength: ";

constexpr std::string_view CrFlagText(uint8_t octet) {
    return octet & 0x80 ? "destination side of the call reference" : "originating side of the call reference";
}
constexpr std::string_view TypeFlagText(uint8_t o2) {
    return o2 & 0x10 ? "follow explicit instructions" : "message instruction field not significant";
}
// The action, and without the flag its mark.
constexpr std::string_view TypeActionText(uint8_t o2) {
    constexpr std::string_view kActions[] = {"clear call not significant",
                                             "discard and ignore not significant",
                                             "discard and report status not significant",
                                             "reserved not significant",
                                             "clear call",
                                             "discard and ignore",
                                             "discard and report status",
                                             "reserved"};
    // The low two bits select the action and the flag bit 0x10 moves the index to the second half.
    // Octet 0x12 gives 2 | 4 = 6, "discard and report status"; 0x02 gives 2, the same action
    // marked not significant. The index cannot pass 7.
    return kActions[(o2 & 3) | (o2 & 0x10 ? 4 : 0)];
}

// The header lines in one block (levels 2 and 3);
// `flag` is the flag and slash of the value, `mark` what follows it.
__attribute__((noinline)) void HeaderLines(Q2931& q, const uint8_t* m, bool protocolLine, std::string_view name,
                                           uint32_t value, const char* flag, std::string_view mark) {
    // Fixed offsets hold only for a three-octet call reference: m[1] is its length, m[2] to m[4]
    // the reference, m[5] the type, m[6] octet 2, m[7] and m[8] the message length. UsualHeader
    // checks for nine octets before calling.
    const uint8_t* cr = m + 2;
    const uint8_t o2 = m[6];
    char text[dss2::LineBlock::kRoom];
    dss2::LineBlock b(q, text);
    // The empty line, on it the protocol line.
    b.Append("\n");
    if (protocolLine) b.Continue(m[0], kProtocolLine);
    b.Octet(cr[0], kCrOctet);
    b.Bits(cr[0], 8, 8, kCrFlag, CrFlagText(cr[0]));
    b.Number(cr[0], 7, 1, kCrHigh, cr[0] & 0x7F);
    b.Number(cr[1], 8, 1, kCrMiddle, cr[1]);
    b.Number(cr[2], 8, 1, kCrLow, cr[2]);
    b.Text(kCrValue, 9);
    // `flag` is two characters without a terminating NUL, so the length has to be given.
    b.Append({flag, 2});
    b.Decimal(value, 7);
    b.Append(" ");
    b.Append(mark);
    b.Octet(m[5], " ", name);
    b.Octet(o2, kTypeOctet2);
    b.Bits(o2, 8, 8, kTypeExtension);
    b.Bits(o2, 5, 5, kTypeFlag, TypeFlagText(o2));
    b.Bits(o2, 2, 1, kTypeAction, TypeActionText(o2));
    b.Octet(m[7], kLengthHigh);
    b.Number(m[8], 8, 1, kLengthLow, uint32_t(m[7] << 8 | m[8]));
    b.Write();
}

// The header of a message of the usual form: a three-octet call reference,
// a named message type and both length octets. At level 1 its summary, and
// at levels 2 and 3 (with a message type the call reference allows) its
// lines, are composed whole and written in one append: the same text as the
// walk's steps. `m` holds `length` octets; `protocolLine` asks for the
// protocol line (and token).
bool UsualHeader(Q2931& q, const uint8_t* m, uint16_t length, bool protocolLine, uint32_t& callReference) {
    const bool whole = WholeLines(q);
    // Each refusal must come before any output, because the caller then starts the whole header
    // again with the step-by-step walk. Nine octets is the smallest message with a three-octet
    // reference, two type octets and two length octets.
    if ((!whole && q.detailLevel != 1) || q.protocolTag != Q2931::kItuTag || length < 9 || (m[1] & 0x0F) != 3)
        return false;
    const uint8_t* cr = m + 2;
    // The top bit of the first octet is the flag, leaving 23 bits of value. Octets 80 00 05 give
    // flag '1' and value 5, shown as "1/0000005".
    const uint32_t value = uint32_t(cr[0] & 0x7F) << 16 | uint32_t(cr[1]) << 8 | cr[2];
    const uint8_t type = m[5];
    const MessageRow* r = ls::FindIndexed(kItuMessages, kItuTypes, type);
    if (!r) return false;
    const bool applicable = Applicable(type, value);
    const char flag[2] = {char('0' + (cr[0] >> 7)), '/'};
    const std::string_view mark = value == 0 ? "global " : value == 0x7FFFFF ? "dummy " : "";
    if (whole) {
        // The lines composed here have no place for the inapplicable remark, so such a message is
        // left to the walk, where CheckCallReference adds it. The level 1 branch can write its own
        // short mark.
        if (!applicable) return false;
        HeaderLines(q, m, protocolLine, r->name, value, flag, mark);
    } else {
        // The protocol token, "f/nnnnnnn " and its mark, the message
        // type's token, "L:" and the length.
        char text[64];
        // Nothing below checks the room in `text`. The longest result is 8 for the protocol token,
        // 10 for flag and value with its blank, 7 for the mark, 10 for the type token, 8 for "
        // inappl " and 8 for "L:65535 ", 51 characters in all. Count again before widening a
        // token.
        char* p = text;
        if (protocolLine) {
            __builtin_memcpy(p, kProtocolToken.data(), kProtocolToken.size());
            p += kProtocolToken.size();
        }
        __builtin_memcpy(p, flag, 2);
        p = ls::PutDecimal(p + 2, value, 7);
        *p++ = ' ';
        __builtin_memcpy(p, mark.data(), mark.size());
        p += mark.size();
        __builtin_memcpy(p, r->token.text, r->token.length);
        p += r->token.length;
        if (!applicable) {
            __builtin_memcpy(p, " inappl ", 8);
            p += 8;
        }
        __builtin_memcpy(p, "L:", 2);
        p = ls::PutDecimal(p + 2, uint32_t(m[7] << 8 | m[8]));
        *p++ = ' ';
        q.LineAppend(std::string_view(text, size_t(p - text)));
    }
    // This path must leave the same state as the walk: the side, the message type and the call
    // reference are used after the header as well.
    if (value == 0) q.CallSide = Q2931::kGlobalCallReference;
    q.CurrentMessageType = type;
    callReference = value;
    return true;
}

} // namespace

Q2931::Q2931(ls::DecoderContext* context) : Q931InfoElem(context) {
    protocolTag = kItuTag;
    detailLevel = options->Q2931Level;
}

Q2931::~Q2931() = default;

void Q2931::BeginEntry(char* text, uint32_t capacity) {
    detailLevel = options->Q2931Level;
    // A null buffer is given capacity 0, whatever the caller passed.
    SetOutput(text, text ? capacity : 0);
    ClearLine();
}

void Q2931::EndEntry() {
    // The flush has to come first, since clearing would drop the last pending line.
    FlushLine();
    ClearLine();
}

uint16_t Q2931::ProtocolOutputQ2931(const uint8_t* m, uint16_t length, uint32_t direction, char* text,
                                    uint32_t capacity, uint16_t b3) {
    BeginEntry(text, capacity);
    Direction = direction;
    // Set before the header is decoded, because a call reference of 0 replaces this side with
    // kGlobalCallReference.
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
    // Convention of the walk: `pos` is on the last octet taken and `remaining` counts the octets
    // after it. Here only the discriminator has been taken.
    uint16_t pos = 0;
    uint16_t remaining = uint16_t(length - 1);
    uint32_t callReference = 0;
    uint16_t typeResult = kNamedType;
    if (UsualHeader(*this, m, length, b3 == kSignallingB3, callReference)) {
        // Same position as MessageHeader leaves: index 8 is the second length octet, and nine
        // octets are used up.
        pos = 8;
        remaining = uint16_t(length - 9);
    } else {
        if (detailLevel > 1) AddText(0, "\n");
        if (b3 == kSignallingB3) {
            AddOctetBits(pd, 0, kProtocolLine);
            Summary(kProtocolToken);
        }
        // The fixed header: discriminator, call reference of three octets
        // with its length, two message type octets, two length octets.
        OutputTraceTooShort(length, 9, 4);
        // A stopped header is turned into `remaining` 0, so it ends through the same exit as a
        // message that has nothing after its header.
        if (!MessageHeader(m, pos, remaining, callReference, typeResult)) remaining = 0;
    }
    if (remaining == 0) {
        EndEntry();
        return 0;
    }
    // Relies on `pos` being on the second length octet after either header path. Octets 01 2C give
    // 300.
    const uint16_t messageLength = uint16_t(m[pos - 1] << 8 | m[pos]);
    uint16_t contents = OutputTraceTooShort(remaining, messageLength, 1);
    // Without a named type the octets are not split into elements. The hex rows cover all that is
    // left, including octets beyond the stated message length.
    if (typeResult != kNamedType) {
        HexRows(m + pos + 1, remaining);
        EndEntry();
        return 0;
    }
    // Taken off before the loop counts `contents` down to 0, so the result is the same whether or
    // not the elements are walked. `contents` must not exceed `remaining`, or the 16-bit result
    // would wrap.
    remaining = uint16_t(remaining - contents);
    if (b3 == kSignallingB3) {
        uint16_t codeset = 0;
        while (contents != 0) {
            // Steps from the last octet taken to the next element's identifier. The element step
            // has to take at least one octet off `contents` each time, or this loop would not end.
            ++pos;
            codeset = protocolTag == kForumTag ? ProtocolOutputForumInfoElement(m, pos, contents, codeset)
                                               : ProtocolOutputDSS2InfoElement(m, pos, contents, codeset);
        }
    }
    EndEntry();
    return remaining;
}

bool Q2931::MessageHeader(const uint8_t* m, uint16_t& pos, uint16_t& remaining, uint32_t& callReference,
                          uint16_t& typeResult) {
    // The test for 0 comes first because CallReference reads the length octet m[1]. For a
    // nine-octet message with a three-octet reference, `remaining` starts at 8, is 5 after
    // CallReference, 4 without the length octet, 2 after the type octets and 0 at the end, with
    // `pos` on 8.
    if (remaining == 0 || !CallReference(m, pos, remaining, callReference)) return false;

    // The call reference's length octet is counted: then the message type.
    if (--remaining == 0) return false;
    ++pos;
    // Stored before the elements are walked, since their applicability checks depend on it.
    CurrentMessageType = m[pos];
    typeResult = ProtocolOutputQ2931MessageType(m, pos, remaining, callReference);

    // The message length.
    if (remaining == 0) return false;
    ++pos;
    const uint8_t l1 = m[pos];
    if (detailLevel > 1) AddOctetBits(l1, 1, kLengthHigh);
    if (--remaining == 0) return false;
    ++pos;
    const uint8_t l2 = m[pos];
    const uint16_t messageLength = uint16_t(l1 << 8 | l2);
    if (detailLevel == 1) {
        LineAppendDecimal(uint32_t(messageLength), 1, "L:", " ");
    } else {
        if (detailLevel > 1) AddOctetBits(l2, 0, kLengthLow);
        Summary("L:");
        LineAppendDecimal(uint32_t(messageLength), 1);
        Summary(" ");
        CloseLine();
    }
    --remaining;
    return true;
}

bool Q2931::CallReference(const uint8_t* m, uint16_t& pos, uint16_t& remaining, uint32_t& value) {
    // `pos` is on the discriminator; `remaining` counts the length octet and
    // what follows. Only the call reference octets are checked against what
    // is there.
    const uint8_t crLength = m[1] & 0x0F;
    // This call only reports the shortage; its result is dropped, and the comparison further down
    // stops the walk. The caller guarantees `remaining` is at least 1, so the subtraction cannot
    // wrap.
    OutputTraceTooShort(uint16_t(remaining - 1), crLength, 3);
    // The length field can hold up to 15, but only 0 to 3 octets have a layout here. A longer one
    // is reported, everything after the length octet goes out in hex, and the walk stops.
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
    // `value` keeps the 0 set by the caller, which the message type check treats like the global
    // reference, while CallSide stays as the direction set it.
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
        // Value, flag and the global and dummy marks must match UsualHeader and HeaderLines, which
        // produce the same text for the usual header.
        value = uint32_t(cr[0] & 0x7F) << 16 | uint32_t(cr[1]) << 8 | cr[2];
        // The octet lines show at the breakdown levels only (their numbers
        // above level 1).
        if (detailLevel > 1) {
            CloseLine();
            AddOctetBits(cr[0], 1, kCrOctet);
            AddBitsLine(cr[0], 8, 8, kCrFlag, CrFlagText(cr[0]));
            NumberBitsLine(*this, cr[0], 7, 1, kCrHigh, cr[0] & 0x7F);
            NumberBitsLine(*this, cr[1], 8, 1, kCrMiddle, cr[1]);
            NumberBitsLine(*this, cr[2], 8, 1, kCrLow, cr[2]);
            Detail(kCrValue, 9);
        }
        LineAppendDecimal(value, 7, flag, " ");
        if (value == 0) {
            CallSide = kGlobalCallReference;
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
    // Leaves `pos` on the last call reference octet: 0 + 1 + 3 = 4 for the long form. The length
    // octet is still in `remaining`; MessageHeader takes it off.
    pos = uint16_t(pos + 1 + crLength);
    remaining = uint16_t(remaining - crLength);
    return true;
}

uint16_t Q2931::ProtocolOutputQ2931MessageType(const uint8_t* m, uint16_t& pos, uint16_t& remaining,
                                               uint32_t callReference) {
    // The type is named before the count is tested, so a message cut off after this octet still
    // shows its name. `pos` then stays on the type and the caller stops on `remaining` 0.
    const uint16_t result = NameMessageType(m[pos], callReference, 0);
    if (--remaining == 0) return result;
    ++pos;
    const uint8_t o2 = m[pos];
    // Breakdown lines only: none of them shows at levels 0 and 1.
    if (detailLevel > 1) {
        AddOctetBits(o2, 1, kTypeOctet2);
        AddBitRange(o2, 8, 8, 1, kTypeExtension);
        AddBitsLine(o2, 5, 5, kTypeFlag, TypeFlagText(o2));
        AddBitsLine(o2, 2, 1, kTypeAction, TypeActionText(o2));
    }
    --remaining;
    return result;
}

uint16_t Q2931::NameMessageType(uint8_t type, uint32_t callReference, uint16_t pad) {
    if (protocolTag == kItuTag) return Q2931MessageNames(type, callReference, pad);
    if (protocolTag == kForumTag) return ForumMessageNames(type, callReference, pad);
    // Any other tag prints no name but counts as named, so the walk goes on to the elements.
    return kNamedType;
}

void Q2931::CheckCallReference(uint8_t type, uint32_t callReference) {
    // Both branches finish the line that the name was added to, so callers must not close it
    // themselves.
    if (!Applicable(type, callReference)) {
        DetailClose(" inapplicable with this call reference");
        Summary(" inappl ");
    } else {
        CloseLine();
    }
}

uint16_t Q2931::Q2931MessageNames(uint8_t type, uint32_t callReference, uint16_t pad) {
    const MessageRow* r = ls::FindIndexed(kItuMessages, kItuTypes, type);
    // The single-call form is used only when the line needs neither padding nor the inapplicable
    // remark; other cases build it piece by piece below.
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
    // Types outside the table skip the call reference check, and their results other than
    // kNamedType make ProtocolOutputQ2931 dump the rest in hex.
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
    // Type 0x00 has no case of its own in this variant and ends as unknown, so kNationalEscape is
    // not returned here.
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
    // Set only after the early return, so a call without output leaves no indentation behind for
    // the next entry.
    indent = indentation;
    embedding_ = 0;
    // `content` starts directly with the element's contents, hence position 0, and codeset 0 is
    // assumed. CallSide and CurrentMessageType still hold what the last message left.
    ProtocolOutputDSS2InfoElemContent(content, 0, length, ieId, 0);
    EndEntry();
    // Reset after EndEntry, so that the last pending line is flushed with the indentation still in
    // force.
    indent = 0;
    return 0;
}
