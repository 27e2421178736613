// The DSS1 message walker: protocol discriminator, call reference, message
// type and the element loop; the element table with the identifier printer
// and the dispatch of element contents.
#include "DSS1.h"

#include <cstring>

#include "NameTables.h"
#include "ProtocolTags.h"
#include "Q931Elements.h"
#include "SortedTable.h"

// Turns a DSS1 message, a bare run of information elements or the contents of one element into
// text, through one entry for each. The entries share the detail level, the output buffer, the
// indent and the line being built, which BeginEntry sets up and EndEntry flushes. A message goes
// through header, message type and then WalkElements, which names each identifier and passes the
// contents to the decoder found in kElements. That table serves both the naming and the decoding,
// so a new element needs one row there.
DSS1::DSS1(ls::DecoderContext* context) : Q931InfoElem(context) {
    protocolTag = ls::tag::kDss1;
    detailLevel = options->DSS1Level;
}

DSS1::~DSS1() = default;

// The level is taken from the options again at each entry, so a change between two calls takes
// effect. Clearing the line drops whatever an earlier call left half built.
void DSS1::BeginEntry(char* text, uint32_t capacity) {
    detailLevel = options->DSS1Level;
    SetOutput(text, capacity);
    ClearLine();
}

// Text still waiting in the line is written before the line is cleared. Clearing first would lose
// the end of the output.
void DSS1::EndEntry() {
    FlushLine();
    ClearLine();
}

namespace {

// Any nonzero direction counts as the user side. For whole messages the header code may later
// replace the result with kGlobalCallReference.
inline uint16_t SideOf(uint32_t direction) { return direction ? DSS1::kUserSide : DSS1::kNetworkSide; }

} // namespace

namespace {

// The first line at levels 2 and 3 composed and handed over whole: the blank
// line, the discriminator, the call reference and the length. The call
// reference (crLength octets) is in the message. Returns crLength.
uint16_t HeaderLine(DSS1& d, const uint8_t* message, uint16_t length, uint16_t& side) {
    // The caller has already checked that this is below 4 and that the message holds 2 + crLength
    // octets, so the reads below need no test of their own.
    const uint16_t crLength = message[1] & 0x0F;
    ls::ShortText<96> t;
    t.Put("\n");
    if (d.PicturesShown()) t.end = ProtocolOutputLine::PutBitPicture(t.end, message[0], 8, 1);
    t.Put(" DSS1 ");
    if (crLength == 0) {
        t.Put("0 ");
    } else {
        uint32_t value = message[2] & 0x7F;
        // The top bit of the first octet is the flag and the rest is the value, high octet first.
        // For 81 05 the value is 1 * 256 + 5 = 261 and the flag is 1, shown as 1/ and 261 in five
        // digits.
        for (uint16_t k = 1; k < crLength; ++k) value = value << 8 | message[2 + k];
        const char flagText[2] = {char('0' + (message[2] >> 7)), '/'};
        t.Put(flagText, 2);
        // One, two or three octets leave 7, 15 or 23 value bits. The largest values, 127, 32767
        // and 8388607, need 3, 5 and 7 digits, which is what 1 + 2 * crLength gives.
        t.Decimal(value, 1u + 2u * crLength);
        t.Put(" ");
        // Value 0 in a reference that is present is the global call reference. The element
        // decoders then get this side instead of the one taken from the direction. A reference of
        // length 0 leaves the side alone.
        if (value == 0) side = DSS1::kGlobalCallReference;
    }
    t.Put("Length: ");
    t.Decimal(length, 2);
    d.AddWholeLine(std::string_view(t.text, t.size()));
    return crLength;
}

// The same line composed in parts, at any level; a call reference that is
// cut short or too long ends the message. Returns the position of the last
// octet of the call reference, 0 when the message ends.
uint32_t HeaderInParts(DSS1& d, const uint8_t* message, uint16_t length, uint16_t& side) {
    const uint16_t lv = d.detailLevel;
    d.AddOctetBits(message[0], 0, " DSS1 ");
    d.Summary(" DSS 1 ");

    // Call reference: its length in the low four bits of octet 1.
    if (length < 2) {
        // The first two arguments are the octets there and the octets needed: none of the one that
        // carries the length.
        d.OutputTraceTooShort(0, 1, 3);
        return 0;
    }
    const uint16_t crLength = message[1] & 0x0F;
    // Three octets is the longest reference the digit widths and callers allow for. A larger
    // length is reported in hex and decimal, and the message is not read any further.
    if (crLength >= 4) {
        d.LineAppendHex(crLength, 2, " Error in Call reference length Hex: ");
        d.LineAppendDecimal(crLength, 3, " Dez: ");
        d.AppendLine(d.line);
        return 0;
    }
    if (2u + crLength > length) {
        // Length is at least 2 here, so the subtraction cannot wrap. A message of 3 octets
        // announcing a 2-octet reference reports 1 there and 2 wanted, then lists the one octet.
        d.OutputTraceTooShort(uint16_t(length - 2), crLength, 3);
        d.ListOctets(message, 2, length);
        return 0;
    }
    if (crLength == 0) {
        d.Detail("0 ");
        d.Summary("0 ");
    } else {
        const unsigned flag = message[2] >> 7;
        uint32_t value = message[2] & 0x7F;
        for (uint16_t k = 1; k < crLength; ++k) value = value << 8 | message[2 + k];
        // flag/value with 3, 5 or 7 digits.
        const char flagText[2] = {char('0' + flag), '/'};
        // The count is passed because flagText has no terminator.
        d.LineAppendN(flagText, 2);
        d.LineAppendDecimal(value, 1u + 2u * crLength, "", " ");
        if (value == 0) side = DSS1::kGlobalCallReference;
    }
    // Above level 1 the header is closed as a line of its own. At level 1 it stays open, so that
    // the message type and the element tokens follow on the same line.
    if (lv > 1) {
        d.LineAppendDecimal(length, 2, "Length: ");
        d.AppendLine(d.line);
    } else {
        d.LineAppendDecimal(length, 2, "L:");
    }
    // At least 1 even for an empty reference, which keeps 0 free to mean that the message ended.
    return 1u + crLength;
}

} // namespace

// Entry for a whole message. The result is 0 on every path and the text comes back through the
// buffer alone.
uint16_t DSS1::ProtocolOutputDSS1(const uint8_t* message, uint16_t length, uint32_t direction, char* text,
                                  uint32_t capacity) {
    BeginEntry(text, capacity);
    if (!message || length == 0) return 0;
    const uint16_t lv = detailLevel;
    uint16_t side = SideOf(direction);
    const uint8_t pd = message[0];
    uint32_t pos;
    // These conditions leave out each case that HeaderInParts reports as an error, so HeaderLine
    // can do without error texts. Levels other than 2 and 3, including 255, take the path in
    // parts.
    if (pd == kDss1Discriminator && (lv == 2 || lv == 3) && length >= 2 && (message[1] & 0x0F) < 4 &&
        2u + (message[1] & 0x0F) <= length) {
        pos = 1u + HeaderLine(*this, message, length, side);
    } else {
        // The breakdown levels start with a blank line.
        if (lv == 2 || lv == 3 || lv == 255) LineAppend("\n");
        // Tested before the exit for level 0, so a foreign discriminator is passed on at that
        // level too.
        if (pd != kDss1Discriminator) {
            OutputOtherDiscriminator(message, length);
            EndEntry();
            return 0;
        }
        if (lv == 0) {
            ClearLine();
            return 0;
        }
        pos = HeaderInParts(*this, message, length, side);
        if (pos == 0) {
            EndEntry();
            return 0;
        }
    }

    // pos stands on the last header octet. In 08 01 05 05 the reference ends at 2, the type is at
    // 3 and elements would start at 4. If the message stops after the reference, pos stays put and
    // the walk below starts at length, doing nothing.
    if (pos + 1 < length) {
        ++pos;
        ProtocolOutputDSS1MessageType(message[pos]);
    }
    WalkElements(message, pos + 1, length, side);
    // At level 1 the summary of the whole message has been gathered in one line, which goes out
    // here.
    if (lv == 1) AppendLine(line);
    EndEntry();
    return 0;
}

// Entry for elements without a message around them. No call reference is seen, so the side depends
// on the direction alone.
uint16_t DSS1::ProtocolOutputDSS1InfoElements(const uint8_t* ies, uint16_t length, uint32_t direction, char* text,
                                              uint32_t capacity, uint8_t indentation) {
    BeginEntry(text, capacity);
    if (detailLevel == 0 || !ies) return 0;
    indent = indentation;
    if (detailLevel == 2 || detailLevel == 3 || detailLevel == 255) LineAppend("\n");
    WalkElements(ies, 0, length, SideOf(direction));
    EndEntry();
    // The entry for whole messages does not set the indent, so a value left here would shift the
    // next message.
    indent = 0;
    return 0;
}

// Entry for the contents of a single element, without its identifier and length octets. The
// identifier picks the decoder and is not printed.
uint16_t DSS1::ProtocolOutputDSS1InfoElemContent(const uint8_t* content, uint16_t length, uint8_t ieId,
                                                 uint32_t direction, char* text, uint32_t capacity,
                                                 uint8_t indentation) {
    BeginEntry(text, capacity);
    if (detailLevel == 0 || !content) return 0;
    indent = indentation;
    ProtocolOutputDSS1InfoElemSwitch(content, length, ieId, SideOf(direction));
    EndEntry();
    indent = 0;
    return 0;
}

// Expects pos on an identifier. Positions are 32 bits wide, so adding an element length near the
// end of a 65535-octet message cannot wrap back to the start.
void DSS1::WalkElements(const uint8_t* data, uint32_t pos, uint32_t length, uint16_t side) {
    while (pos < length) {
        const uint8_t id = data[pos];
        // Named before the length is checked, so an element that is cut short still shows which
        // one it was.
        ProtocolOutputDSS1InfoElemId(id);
        // Identifiers with the top bit set are complete in one octet. Reading a length after them
        // would put the walk out of step.
        if (id >= 0x80) {
            ++pos;
            continue;
        }
        ++pos;
        if (pos >= length) return;
        const uint8_t ieLength = data[pos];
        OutputLengthOctet(ieLength);
        // pos is on the length octet here, so pos + ieLength is the last octet of the contents.
        // For 08 02 81 90 that is 1 + 2 = 3, below the length 4, and the next round starts at 4. A
        // zero length passes as well and simply moves on.
        if (pos + ieLength < length) {
            ProtocolOutputDSS1InfoElemSwitch(data + pos + 1, ieLength, id, side);
            pos += ieLength + 1u;
            continue;
        }
        // The element claims more octets than the message holds.
        PadDetail(9);
        Detail(" Possible Length too short:");
        // With 08 02 81 this gives 3 - 1 - 1 = 1 possible against 2 wanted. The start of the next
        // element can't be known after that, so the rest is listed and the walk ends.
        LineAppendDecimal(length - pos - 1, 2, " Possible: ");
        LineAppendDecimal(ieLength, 2, " Wanted ");
        CloseLine();
        ListOctets(data, pos + 1, length);
        return;
    }
}

void DSS1::ProtocolOutputDSS1MessageType(uint8_t type) {
    // Level 0 has returned before the message type is reached, so the level passed here starts at
    // 0 and does not wrap.
    const char* name = ls::GetQ931MessageName(type, uint16_t(detailLevel - 1));
    // name[0] is tested first, so an empty name is not read past its terminator.
    if (name[0] && name[1] && detailLevel > 1) {
        AddBitsLine(type, 8, 1, "", name);
        return;
    }
    AddOctetBits(type, 0, "");
    if (!name[0] || !name[1]) { // no name (shorter than two characters)
        if (detailLevel > 1) {
            LineAppendHex(type, 2, " Unknown message type Hex: ");
            LineAppendDecimal(type, 3, " Dez: ");
            CloseLine();
        } else {
            LineAppendHex(type, 2, " UnkMsg");
        }
        return;
    }
    if (detailLevel > 1) DetailClose(name);
    else Summary(name);
}

namespace {

using A = q931::Adaptors<DSS1>;

// One row per element: its summary token (null when none), its name and the
// decoder of its contents.
using IeRow = q931::ElementRow<DSS1>;

// Rows must be in ascending order of identifier and stay below 0x80. The adaptors give decoders
// with different parameters one common signature, so the table can mix members of DSS1 and of
// Q931InfoElem. Several identifiers may share a decoder, as the party numbers do.
constexpr IeRow kElements[] = {
    {0x00, " Sm ", "   Segmented message", A::Walked<&DSS1::OutputSegmentedMessage>},
    {0x04, nullptr, "   Bearer capability", A::Shared<&Q931InfoElem::OutputBearerCapability>},
    {0x08, nullptr, "   Cause", A::Walked<&DSS1::OutputCause>},
    {0x0D, " Ef", "   Extended facility", A::Walked<&DSS1::OutputExtendedFacility>},
    {0x10, " Ci", "   Call identity", A::Walked<&DSS1::OutputPrintable>},
    {0x14, " Cs:", "   Call state", A::Sided<&DSS1::OutputCallState>},
    {0x18, nullptr, "   Channel identification", A::Walked<&DSS1::OutputChannelIdentification>},
    {0x1C, " Fac", "   Facility", A::Walked<&DSS1::OutputFacility>},
    {0x1E, " Pi:", "   Progress indicator", A::Shared<&Q931InfoElem::OutputProgressIndicator>},
    {0x20, " Nsf", "   Network-specific facilities", A::Walked<&DSS1::OutputNetworkSpecificFacilities>},
    {0x27, " Ni", "   Notification indicator", A::Shared<&Q931InfoElem::OutputNotificationIndicator>},
    {0x28, " Di:", "   Display", A::Walked<&DSS1::OutputPrintable>},
    {0x29, nullptr, "   Date/time", A::Walked<&DSS1::OutputDateTime>},
    {0x2C, " Kf:", "   Keypad facilitiy", A::Walked<&DSS1::OutputPrintable>},
    {0x32, " Ir", "   Information request", A::Walked<&DSS1::OutputInformationRequest>},
    {0x34, " SigV ", "   Signal", A::Walked<&DSS1::OutputSignal>},
    {0x36, " Sh", "   Switchhook", A::Walked<&DSS1::OutputSwitchhook>},
    {0x38, " FA", "   Feature activation", A::Walked<&DSS1::OutputFeatureActivation>},
    {0x39, " FI", "   Feature indication", A::Walked<&DSS1::OutputFeatureIndication>},
    {0x3A, " Spi", "   Service profile identification", A::Walked<&DSS1::OutputServiceProfileIdentification>},
    {0x3B, " Ei", "   Endpoint identifier", A::Walked<&DSS1::OutputEndpointIdentifier>},
    {0x40, " InfR", "   Information rate", A::Walked<&DSS1::OutputInformationRate>},
    {0x42, " Etd", "   End-to-end transit delay", A::Walked<&DSS1::OutputEndToEndTransitDelay>},
    {0x43, " Tdsi", "   Transit delay selection and indication", A::Walked<&DSS1::OutputTransitDelaySelection>},
    {0x44, " Plbp", "   Packet layer binary parameters", A::Walked<&DSS1::OutputPacketLayerBinaryParameters>},
    {0x45, " Plws", "   Packet layer window size", A::Walked<&DSS1::OutputForwardBackwardValues>},
    {0x46, " Ps", "   Packet size", A::Walked<&DSS1::OutputForwardBackwardValues>},
    {0x47, " Cug", "   Closed user group", A::Walked<&DSS1::OutputClosedUserGroup>},
    {0x4A, " Rci", "   Reverse charge indication", A::Walked<&DSS1::OutputReverseChargeIndication>},
    {0x4C, " Cn:", "   Connected number", A::Walked<&DSS1::OutputPartyNumber>},
    {0x4D, " Cs", "   Connected subaddress", A::Walked<&DSS1::OutputPartySubaddress>},
    {0x6C, " <", "   Calling party number", A::Walked<&DSS1::OutputPartyNumber>},
    {0x6D, nullptr, "   Calling party subaddress", A::Walked<&DSS1::OutputPartySubaddress>},
    {0x70, " >", "   Called party number", A::Walked<&DSS1::OutputPartyNumber>},
    {0x71, nullptr, "   Called party subaddress", A::Walked<&DSS1::OutputPartySubaddress>},
    {0x74, " RN", "  Redirecting number", A::Walked<&DSS1::OutputPartyNumber>},
    {0x78, " Tns", "   Transit network selection", A::Walked<&DSS1::OutputTransitNetworkSelection>},
    {0x79, " Ri:", "   Restart indicator", A::Walked<&DSS1::OutputRestartIndicator>},
    {0x7C, " Llc", "   Low layer compatibility", A::Shared<&Q931InfoElem::OutputLowLayerCompatibility>},
    {0x7D, " Hlc", "   High layer compatibility", A::Shared<&Q931InfoElem::OutputHighLayerCompatibility>},
    {0x7E, " UU ", "   User-user", A::Walked<&DSS1::OutputUserUser>},
    // The contents of an escape for extension are not shown.
    {0x7F, " Efe", "   Escape for extension", A::Ignored},
};
// A row added out of order stops the build instead of making a lookup fail at run time.
static_assert(ls::SortedByKey(kElements, q931::kIdOf));

// One slot for each identifier with the top bit clear, 0x00 to 0x7F, so a lookup takes no search.
constexpr auto kElementIndex = ls::IndexByKey<128>(kElements, q931::kIdOf);

// Null means there is no row. Both callers test for it and fall back to a generic output.
const IeRow* FindIe(uint8_t id) { return ls::FindIndexed(kElements, kElementIndex, id); }

// A text with the identifier in hex: prefix, the digits (at least `width`),
// suffix.
struct IdText {
    const char* prefix;
    unsigned width;
    const char* suffix;
};

// Identifiers that are named but not decoded: their detail and summary texts
// and whether the octet's picture comes first.
struct UndecodedRow {
    uint8_t id;
    IdText detail;
    IdText summary;
    // Matters above level 1 alone; the summary text has no picture.
    bool picture;
};

constexpr IdText kQ93xBackward = {
    "    Undecoded DSS1 Q.93X Information element (reserved to ensure backward compatibility) Hex value: ", 3, ""};
constexpr IdText kQ93x = {"    Undecoded DSS1 Q.93X Information element Hex value: ", 3, " "};
constexpr IdText kQ93xToken = {"    Undec Q.93X InfElem:", 3, ""};
constexpr IdText kQ95x = {"    Undecoded DSS1 Q.95X Information element Hex value: ", 3, ""};
constexpr IdText kQ95xToken = {"    Undec Q.95X InfElem:", 3, ""};

// Reached after FindIe has found nothing, so a row here has no effect once the same identifier is
// in kElements. Contents of these elements are listed as octets.
constexpr UndecodedRow kUndecoded[] = {
    {0x0C, kQ93xBackward, kQ93xToken, true}, {0x19, kQ93x, kQ93xToken, false}, {0x24, kQ93xBackward, kQ93xToken, true},
    {0x30, kQ93xBackward, kQ93xToken, true}, {0x41, kQ95x, kQ95xToken, false}, {0x48, kQ93x, kQ93xToken, false},
    {0x49, kQ93x, kQ93xToken, false},        {0x50, kQ93x, kQ93xToken, false}, {0x51, kQ93x, kQ93xToken, false},
    {0x53, kQ93x, kQ93xToken, false},        {0x57, kQ93x, kQ93xToken, false}, {0x76, kQ95x, kQ95xToken, false},
};
static_assert(ls::SortedByKey(kUndecoded, q931::kIdOf));

// Any other identifier.
constexpr UndecodedRow kUnknownIe = {
    0, {"   Unknown DSS1 Q.9XX Information element Hex value: 0x", 3, " "}, {" UnkDSS1Q9XXInfoElem 0x", 2, ""}, true};

using VT = Q931InfoElem::ValueText;

// Each row is a first and last value, the long text and the summary token. Together the rows cover
// 0 to 7, all that the three codeset bits can hold.
constexpr VT kCodeset[] = {
    {0, 0, "Not applicable", " NotAppl"},
    {1, 3, "Reserved", " Res"},
    {4, 4, "Codeset 4: information elements for ISO/IEC use", " CS4"},
    {5, 5, "Codeset 5: information elements defined by ETSI", " CS5"},
    {6, 6, "Codeset 6: information elements specific to a national network (either public or private)", " CS6"},
    {7, 7, "Codeset 7: user-specific information elements", " CS7"},
};

// Of the sixteen values the field can hold, 1 to 14 have no row.
constexpr VT kCongestion[] = {
    {0, 0, "receiver ready", " RR"},
    {15, 15, "receiver not ready", " RNR"},
};

} // namespace

// Names the identifier at the current level and leaves the contents alone. Single-octet elements
// are shown completely here, as they have no contents to decode later.
void DSS1::ProtocolOutputDSS1InfoElemId(uint8_t id) {
    if (id >= 0x80) {
        AddOctetBits(id, 0, "   Single octet information element:");
        Summary(" SOI");
        // The top bit is known to be set, so the next three bits choose the type. 0x95 gives 0x10,
        // a shift; bit 4 is clear, so it is locking, and the low three bits give codeset 5. 0x9D
        // is the non-locking shift to the same codeset.
        switch (id & 0x70) {
        case 0x00:
            Summary(" Res");
            DetailClose(" Reserved");
            break;
        case 0x10:
            Summary(" Shi");
            DetailClose(" Shift");
            AddBitRange(id, 4, 4, 0, "");
            if (id & 0x08) {
                DetailClose("     Non-locking Shift information element:");
                Summary(" NonLock");
            } else {
                DetailClose("     Locking Shift information element:");
                Summary(" Lock");
            }
            AddBitRange(id, 3, 1, 0, "      ");
            ShowValue(id, 0x07, kCodeset);
            break;
        case 0x20:
            // For this type the low four bits belong to the identifier too, so the whole octet is
            // compared.
            if (id == 0xA0) {
                DetailClose("   More data");
                Summary(" MD");
            } else if (id == 0xA1) {
                DetailClose("   Sending complete");
                Summary(" SC");
            } else {
                DetailClose("   Unknown information element");
                Summary(" UnkInfEle");
            }
            break;
        case 0x30:
            DetailClose("  Congestion level");
            Summary(" CL");
            AddBitRange(id, 7, 5, 1, "   Information element identifier: Congestion level");
            AddBitRange(id, 4, 1, 0, "   Congestion level information element : ");
            ShowValue(id, 0x0F, kCongestion);
            break;
        case 0x50:
            DetailClose("   Repeat indicator: ");
            Summary(" Ri");
            if ((id & 0x0F) == 2) DetailClose("Prioritized list for selecting one possibility");
            else AddValueText("", id, 0x0F, ValueNumbers::kHexAndDecimal);
            break;
        // Types 0x40, 0x60 and 0x70 have no case of their own and are shown as numbers.
        default: AddValueText("", id, 0x70, ValueNumbers::kHexAndDecimal); break;
        }
        return;
    }

    if (const IeRow* row = FindIe(id)) {
        // Some rows, such as Cause, have a null token and add nothing to the summary at this
        // point.
        if (row->token) Summary(row->token);
        AddOctetBits(id, 1, row->name);
        return;
    }

    const UndecodedRow* r = ls::FindSorted(kUndecoded, q931::kIdOf, id);
    // Any identifier in neither table gets the generic row, so r is not null from here on.
    if (!r) r = &kUnknownIe;
    if (detailLevel > 1) {
        if (r->picture) AddOctetBits(id, 0, "");
        LineAppendHex(id, r->detail.width, r->detail.prefix, r->detail.suffix);
        AppendLine(line);
    } else if (detailLevel == 1) {
        // Left in the open line, like the other level 1 tokens, to be written with the rest of the
        // summary.
        LineAppendHex(id, r->summary.width, r->summary.prefix, r->summary.suffix);
    }
}

// Returning on empty contents means that a decoder in the table can count on at least one octet.
// The position 0 passed to it is relative to c, the first octet after the length.
void DSS1::ProtocolOutputDSS1InfoElemSwitch(const uint8_t* c, uint16_t L, uint8_t id, uint16_t side) {
    if (L == 0 || !c) return;
    if (const IeRow* row = FindIe(id)) row->decode(*this, c, 0, L, side);
    else AddOctetLines(c, L);
}
