// Decoders of the contents of the DSS1 information elements. Each walks the
// contents with the element cursor from the octet in hand to the end, reads
// nothing past them and lists, in one place at its end, whatever it does not
// decode.

#include "DSS1.h"
#include "NameTables.h"
#include "Q931Walk.h"
#include "SortedTable.h"

using VT = Q931InfoElem::ValueText;
using Order = Q931InfoElem::Order;

namespace {

using Walk = Q931Walk;

// Rows of these tables give the lowest and highest value covered, the detail text and a short
// text, or nullptr where there is none. Here both bounds are equal; kUserUserPd has rows that
// cover a span, such as 0x10 to 0x3F.
constexpr VT kNumberingPlan[] = {
    {0, 0, "Unknown", nullptr},
    {1, 1, "ISDN/telephony numbering plan (Recommendation E.164)", nullptr},
    {3, 3, "Data numbering plan (Recommendation X.121)", nullptr},
    {4, 4, "Telex numbering plan (Recommendation F.69)", nullptr},
    {8, 8, "National standard numbering plan", nullptr},
    {9, 9, "Private numbering plan (ECMA-155)", nullptr},
    {15, 15, "Reserved for extension", nullptr},
};

// Looked up with the low four bits of octet 3b, so the keys stay within 0 to 15. Values without a
// row, such as 3, have no text here.
constexpr VT kRedirectionReason[] = {
    {0, 0, "Unknown", nullptr},
    {1, 1, "Call forwarding busy or called DTE busy", nullptr},
    {2, 2, "Call forwarding no reply", nullptr},
    {4, 4, "Call deflection", nullptr},
    {9, 9, "Called DTE out of border", nullptr},
    {10, 10, "Call forwarding by the called DTE", nullptr},
    {15, 15, "Call forwarding unconditional or systematic call redirection", nullptr},
};

// Octet 3a of a cause is masked with 0x7F before the lookup, so the extension bit plays no part:
// 0x83 and 0x03 both find X.21.
constexpr VT kRecommendation[] = {
    {0, 0, "Q.931", nullptr},
    {3, 3, "X.21", "Cause:X.21 "},
    {4, 4, "X.25", "Cause:X.25 "},
};

// The keys are the IA5 digits, not the numbers 1 to 9. An octet 5 of 0xB1 masked with 0x7F gives
// 0x31, which is '1'.
constexpr VT kAttribute[] = {
    {'1', '1', "1 Information transfer capability", nullptr},
    {'2', '2', "2 Information transfer mode", nullptr},
    {'3', '3', "3 Information transfer rate", nullptr},
    {'4', '4', "4 Structure", nullptr},
    {'5', '5', "5 Configuration", nullptr},
    {'6', '6', "6 Establishment", nullptr},
    {'7', '7', "7 Symmetry", nullptr},
    {'8', '8', "8 Information transfer rate (dest. -> orig.)", nullptr},
    {'9', '9', "9 Layer identification", nullptr},
};

// Used when the message carries the global call reference. 0x1F is the one row with a short text;
// OutputCallState leaves out its "R" for that value so that the short text stands alone.
constexpr VT kGlobalState[] = {
    {0x00, 0x00, " - Null", nullptr},
    {0x1F, 0x1F, "Bearer independent transport / Call independent service", " BIT/CIS"},
    {0x3D, 0x3D, " - Restart request", nullptr},
    {0x3E, 0x3E, " - Restart", nullptr},
};

// Value 22 has no row because its text depends on the side, which OutputCallState settles before
// it searches here. Other gaps, such as 5 or 13, end up as reserved there.
constexpr VT kCallState[] = {
    {0, 0, " - Null", nullptr},
    {1, 1, " - Call initiated", nullptr},
    {2, 2, " - Overlap sending", nullptr},
    {3, 3, " - Outgoing call proceeding", nullptr},
    {4, 4, " - Call delivered", nullptr},
    {6, 6, " - Call present", nullptr},
    {7, 7, " - Call received", nullptr},
    {8, 8, " - Connect request", nullptr},
    {9, 9, " - Incoming call proceeding", nullptr},
    {10, 10, " - Active", nullptr},
    {11, 11, " - Disconnect request", nullptr},
    {12, 12, " - Disconnect indication", nullptr},
    {15, 15, " - Suspend request", nullptr},
    {17, 17, " - Resume request", nullptr},
    {19, 19, " - Release request", nullptr},
    {25, 25, " - Overlap receiving", nullptr},
};

// clang-format off
constexpr VT kChannelSelection[] = {
    {0x00, 0x00, "No channel", nullptr},
    {0x01, 0x01, "B1 channel", " B1"},
    {0x02, 0x02, "B2 channel", " B2"},
    {0x03, 0x03, "Any channel", " Any"},
    {0x20, 0x20, "No channel", nullptr},
    {0x21, 0x21, "As indicated in following octets", nullptr},
    {0x22, 0x22, "Reserved", nullptr},
    {0x23, 0x23, "Any channel", " Any"},
};
// clang-format on

constexpr VT kChannelType[] = {
    {3, 3, "B-channel units", " B"},
    {6, 6, "H0-channel units", " H0"},
    {8, 8, "H11-channel units", " H11"},
    {9, 9, "H12-channel units", " H12"},
};

// Compared with the whole octet (mask 0xFF), so bit 8 counts as part of the value and not as an
// extension bit.
constexpr VT kSignal[] = {
    {0x00, 0x00, "Dial tone on", "DTO"},
    {0x01, 0x01, "Ring back tone on", "RBTO"},
    {0x02, 0x02, "Intercept tone on", "ITO"},
    {0x03, 0x03, "Network congestion tone on", "NCTO"},
    {0x04, 0x04, "Busy tone on", "BTO"},
    {0x05, 0x05, "Confirm tone on", "CTO"},
    {0x06, 0x06, "Answer tone on", "ATO"},
    {0x07, 0x07, "Call waiting tone", "CWT"},
    {0x08, 0x08, "Off-hook warning tone", "OWT"},
    {0x09, 0x09, "Preemption tone on", "PTO"},
    {0x3F, 0x3F, "Tones off", "TOff"},
    {0x40, 0x40, "Alerting on - pattern 0", "Alert0"},
    {0x41, 0x41, "Alerting on - pattern 1", "Alert1"},
    {0x42, 0x42, "Alerting on - pattern 2", "Alert2"},
    {0x43, 0x43, "Alerting on - pattern 3", "Alert3"},
    {0x44, 0x44, "Alerting on - pattern 4", "Alert4"},
    {0x45, 0x45, "Alerting on - pattern 5", "Alert5"},
    {0x46, 0x46, "Alerting on - pattern 6", "Alert6"},
    {0x47, 0x47, "Alerting on - pattern 7", "Alert7"},
    {0x4F, 0x4F, "Alerting off", "AlertOff"},
};

// Matched against the low four bits of the octet after the feature identifier; 4 to 15 have no
// row.
constexpr VT kFeatureStatus[] = {
    {0, 0, "Deactivated", nullptr},
    {1, 1, "Activated", nullptr},
    {2, 2, "Prompt", nullptr},
    {3, 3, "Pending", nullptr},
};

// Matched against the low six bits of octet 3, below the prompt/completed indicator in bit 7.
constexpr VT kInformationType[] = {
    {0, 0, "undefined", nullptr},
    {1, 1, "authorization code", nullptr},
    {2, 2, "address digits", nullptr},
    {3, 3, "terminal identification", nullptr},
};

// Matched against the low three bits of octet 3: 0x87 gives 7, all interfaces.
constexpr VT kRestartClass[] = {
    {0, 0, "Indicated channels", "IndC"},
    {6, 6, "Single interface", "SInterf"},
    {7, 7, "All interfaces", "AInterf"},
};

// OutputUserUser deals with 0x04, 0x50 to 0xFE and 0xFF before it turns to this table, so a row
// added for one of those values would not be reached.
constexpr VT kUserUserPd[] = {
    {0x00, 0x00, "User-specific protocol", "USProt"},
    {0x01, 0x01, "OSI high layer protocols", "OSI-HLP"},
    {0x02, 0x02, "CCITT Recommendation X.244", "X244"},
    {0x03, 0x03, "Reserved for system management convergence function", "ResSMCF"},
    {0x05, 0x05, "X.208 and X.209 coded user information", "X208/209UI"},
    {0x07, 0x07, "CCITT Recommendation V.120 rate adaption", "V120RA"},
    {0x08, 0x08, "CCITT Recommendation Q.931 (I.451) user-network call control messages", "Q931/I451UNCCN"},
    {0x10, 0x3F, "Reserved for other network layer or layer 3 protocols, including Recommendation X.25",
     "ResNetLay/Lay3Prot"},
    {0x40, 0x4F, "National use", "NatUse"},
};

// The heading of a cause's diagnostic.
struct CauseHeading {
    // The seven-bit cause value, without the extension bit of octet 4. It is the search key.
    uint8_t cause;
    // The complete line, leading blanks included; it is written as it stands.
    const char* text;
};
// Rows must stay in ascending order of cause, since the lookup is a search over sorted rows.
// Causes that OutputCause handles in their own switch cases, such as 1, 16 or 57, do not get as
// far as this table.
constexpr CauseHeading kCauseHeadings[] = {
    {2, "       Transit network identity"},
    {22, "       New destination"},
    {29, "       Facility information"},
    {43, "   Discarded information element identifier(s)"},
    {50, "       Facility information"},
    {66, "   Channel type"},
    {88, "      Incompatible parameters"},
    {96, "      Information element identifier(s)"},
    {97, "   Message type"},
    {98, "   Message type"},
    {99, "   Information element identifier(s)"},
    {100, "      Information element identifier(s)"},
    {101, "   Message type"},
    {102, "      Time number: "},
};
// One key function serves both the order check below and the lookup in OutputCause, so the two
// cannot disagree about what the rows are sorted by.
constexpr auto kCauseOf = [](const CauseHeading& h) { return h.cause; };
// A row put in the wrong place stops the build here instead of making the search miss causes at
// run time.
static_assert(ls::SortedByKey(kCauseHeadings, kCauseOf));

// The element's feature identifier, from the octet in hand to its last octet,
// which is left in hand.
void FeatureIdentifier(Walk& w) {
    Q931InfoElem& d = w.d;
    d.PadDetail(9);
    d.Detail("      Feature identifier number: ");
    if (!(w.cur() & 0x80)) {
        d.LineAppendDecimal(w.cur() & 0x7F, 3);
        d.CloseLine();
        return;
    }
    d.CloseLine();
    d.AddOctetLines(w.c + w.pos, 1);
    while (w.cur() > 0x80 && w.MoveOn()) d.AddOctetLines(w.c + w.pos, 1);
}

} // namespace

// Serves the calling, called, connected and redirecting numbers alike. Octets 3a and 3b are looked
// for only while bit 8 of the octet before is clear: with 21 83 35 36, 0x21 has it clear, so 0x83
// is octet 3a; 0x83 has it set, so there is no 3b and the digits "56" follow. With A1 35 36 the
// digits start right after octet 3.
void DSS1::OutputPartyNumber(const uint8_t* c, uint16_t& pos, uint16_t& rem) {
    Walk w(*this, c, pos, rem);
    const uint8_t o3 = w.cur();
    AddOctetBits(o3, 1, "     octet 3");
    OutputTypeOfNumber(o3);
    // Bits 7 to 5, left in place rather than shifted, so the values go up in steps of 0x10. The
    // numbering plan is shown just for types 0, 1, 2 and 4: 0xA1 gives type 0x20 and plan 1,
    // E.164, while 0xB1 gives 0x30 and shows no plan.
    const unsigned type = o3 & 0x70;
    if (type == 0x00 || type == 0x10 || type == 0x20 || type == 0x40)
        Field(o3, 4, 1, "      Numbering plan identification: ", 0x0F, kNumberingPlan);
    if (!(o3 & 0x80) && w.MoveOn()) {
        const uint8_t o3a = w.cur();
        AddOctetBits(o3a, 1, "     octet 3a");
        OutputPresentationIndicator(o3a);
        OutputScreeningIndicator(o3a);
        // Octet 3b needs bit 8 clear in octet 3 and in octet 3a. The presentation and screening
        // indicators have been shown by then, so contents that end after 3a lose nothing.
        if (!(o3a & 0x80) && w.MoveOn()) {
            const uint8_t o3b = w.cur();
            AddOctetBits(o3b, 1, "     octet 3b");
            Field(o3b, 4, 1, "      Reason for redirection: ", 0x0F, kRedirectionReason);
        }
    }
    // Must run before the digits are shown, because further extension octets would otherwise be
    // taken for characters of the number.
    w.ListWhileExtended();
    w.IA5Rest();
}

void DSS1::OutputPartySubaddress(const uint8_t* c, uint16_t& pos, uint16_t& rem) {
    Walk w(*this, c, pos, rem);
    Summary(":");
    const uint8_t o3 = w.cur();
    AddOctetBits(o3, 1, "     octet 3");
    // Calls in these decoders pass 0 as the flag when more text is to be added to the same line,
    // as here, and 1 when the line is complete.
    AddBitRange(o3, 7, 5, 0, "      Type of subaddress: ");
    // Kept for the test after the switch, since the AFI octet is expected for the NSAP type and no
    // other.
    const bool nsap = (o3 & 0x70) == 0x00;
    switch (o3 & 0x70) {
    case 0x00: DetailClose("NSAP (CCITT Rec. X.213/ISO 8348 AD2)"); break;
    // The odd/even indicator is shown for the user-specified type alone: 0xA8 has type bits 0x20
    // and bit 4 set, which reads as an odd number of address signals.
    case 0x20:
        DetailClose("User specified:");
        SingleBit(o3, 4, "      Odd/even indicator: ", "Odd number of address signals",
                  "Even number of address signals");
        break;
    default: AddValueText("", o3, 0x70, ValueNumbers::kHexAndDecimal); break;
    }
    w.ListWhileExtended();
    if (nsap && w.MoveOn()) {
        // The AFI is shown in decimal and hex. Only the value 0x50 has the octets after it shown
        // as IA5 text; with any other AFI they are left to the listing at the end.
        const uint8_t afi = w.cur();
        AddOctetBits(afi, 0, "     octet 4: AFI");
        LineAppendDecimal(afi, 3, " ");
        LineAppendHex(afi, 2, " ", "H");
        CloseLine();
        if (afi == 0x50) w.PrintableRest("         IA5: ", 5);
    }
    w.Tail();
}

// Works octet by octet, because the place of the cause value depends on the extension bit of octet
// 3. In 80 90, 0x80 has bit 8 set, so 0x90 is octet 4 and the cause is 16. In 00 80 90, bit 8 of
// the first octet is clear, so 0x80 is octet 3a, naming Q.931, and 0x90 is octet 4. Both examples
// assume that the coding standard check lets the walk continue.
void DSS1::OutputCause(const uint8_t* c, uint16_t& pos, uint16_t& rem) {
    Walk w(*this, c, pos, rem);
    const uint8_t o3 = w.cur();
    AddOctetBits(o3, 1, "     octet 3");
    // When the coding standard comes back as 0, neither location nor cause is interpreted and what
    // follows octet 3 goes to the closing listing.
    if (OutputCodingStandard(o3) == 0) return w.Tail();
    OutputLocation(o3);
    if (!(o3 & 0x80) && w.MoveOn()) {
        const uint8_t o3a = w.cur();
        AddOctetBits(o3a, 1, "     octet 3a");
        Field(o3a, 7, 1, "      Recommendation: ", 0x7F, kRecommendation);
        // Takes up extension octets after 3a, so that the next step forward arrives at octet 4 and
        // the cause is not read from the wrong octet.
        w.ListWhileExtended();
    }
    // The contents ended before the cause value, so nothing is left to list and Tail is not
    // needed.
    if (!w.MoveOn()) return;
    const uint8_t o4 = w.cur();
    const uint8_t cause = o4 & 0x7F;
    AddOctetBits(o4, 1, "     octet 4");
    OutputCauseClass(o4);
    // Level 255 shows both the short token (second argument 0) and the full name (second argument
    // 1). Every other level shows one of them.
    if (detailLevel == 255) {
        AddBitRange(o4, 7, 1, 0, "      Cause number: ");
        Summary(ls::GetCauseName(cause, 0));
        DetailClose(ls::GetCauseName(cause, 1));
    } else {
        // The token shows at level 1 only, where the line does not.
        if (detailLevel == 1) Summary(ls::GetCauseName(cause, 0));
        else AddBitsLine(o4, 7, 1, "      Cause number: ", ls::GetCauseName(cause, 1));
    }
    w.ListWhileExtended();
    // The diagnostic is optional. Without it the element is finished here, and the code below can
    // rely on octet 5 being in hand.
    if (!w.MoveOn()) return;

    const uint8_t o5 = w.cur();
    AddOctetBits(o5, 1, "     octet 5");
    // The cause decides how octet 5 and those after it are read, so the cause must be known first.
    // Whatever a case leaves unread is listed by the Tail call after the switch.
    switch (cause) {
    case 1:
    case 3:
    case 16:
    case 21:
    case 49: OutputCondition(o5); break;
    case 57:
    case 58:
    case 65: {
        // Attribute identity: the attribute number, then the rejected and
        // the available attribute.
        AddBitRange(o5, 7, 1, 0, "      Attribute number: ");
        // The mask drops bit 8, so 0xB3 is looked up as 0x33, the digit '3'.
        ShowValue(o5, 0x7F, kAttribute);
        const uint8_t attribute = o5 & 0x7F;
        // Leaves the switch, not just the test: without a known attribute number the following
        // octets cannot be interpreted and are listed instead.
        if (attribute < '1' || attribute > '9') break;
        // The rejected and the available attribute are coded alike, so both pass through this one
        // function. The second argument matters only for attribute '4', where it is handed on to
        // OutputStructure: 255 for the rejected attribute, 0 for the available one.
        auto showAttribute = [&](uint8_t octet, uint8_t structureContext) {
            switch (attribute) {
            case '1': OutputTransferCapability(octet); break;
            case '2': OutputTransferMode(octet); break;
            case '3':
            case '8':
                // Bits 7 and 6 must both be clear for a transfer rate. 0x90 masked with 0x60 gives
                // 0 and is shown as a rate; 0xB0 gives 0x20 and is shown as an error.
                if ((octet & 0x60) == 0) OutputTransferRate(octet, 0x00);
                else AddBitRange(octet, 7, 6, 1, "      Error");
                break;
            case '4': OutputStructure(octet, structureContext); break;
            case '5': OutputConfiguration(octet); break;
            case '6': OutputEstablishment(octet); break;
            case '7': OutputSymmetry(octet); break;
            // Reached for '9' alone, as the range check above has let through only '1' to '9'.
            default: OutputLayerIdentification(octet); break;
            }
        };
        // From octet 5 to 5a, and from 5a to 5b, the walk goes on when bit 8 is set. This is the
        // opposite of the test on octets 3 and 3a, so the conditions cannot be merged into a
        // common helper as they stand.
        if ((o5 & 0x80) && w.MoveOn()) {
            const uint8_t o5a = w.cur();
            AddOctetBits(o5a, 1, "     octet 5a: Rejected attribute: ");
            showAttribute(o5a, 255);
            if ((o5a & 0x80) && w.MoveOn()) {
                const uint8_t o5b = w.cur();
                AddOctetBits(o5b, 1, "     octet 5b: Available attribute: ");
                showAttribute(o5b, 0);
            }
        }
        break;
    }
    default:
        // The diagnostic's heading, padded at level 3; the identifiers of
        // causes 96 and 100 are named.
        if (const CauseHeading* h = ls::FindSorted(kCauseHeadings, kCauseOf, cause)) {
            PadDetail(9);
            DetailClose(h->text);
            if (cause == 96 || cause == 100)
                while (w.MoveOn()) ProtocolOutputDSS1InfoElemId(w.cur());
        }
        break;
    }
    w.Tail();
}

// Bits 7 and 6 choose the layer, and the same octet then goes unchanged to the decoder for that
// layer: 0xA3 masked with 0x60 gives 0x20, so it is handed to the layer 1 decoder.
void DSS1::OutputLayerIdentification(uint8_t octet) {
    AddBitRange(octet, 7, 6, 0, "      Layer Identification: ");
    switch (octet & 0x60) {
    case 0x20:
        Detail("Layer 1");
        OutputUserLayer1Protocol(octet);
        break;
    case 0x40:
        Detail(" Layer 2");
        OutputUserLayer2ProtocolId(octet);
        break;
    case 0x60:
        Detail("Layer 3");
        OutputUserLayer3ProtocolId(octet);
        break;
    // The only value left for this branch is 0 in bits 7 and 6, which is why the zeros in the text
    // can be fixed.
    default: DetailClose("Value is reserved. Not decoded yet. Hex: 00 Dez: 00"); break;
    }
}

// The same six-bit value is read differently for each side. Value 10 shows as "N10 - Active" or
// "U10 - Active"; with the global call reference, 0x3D shows as "REST61 - Restart request". The
// value is interpreted only if the coding standard comes back as 1.
void DSS1::OutputCallState(const uint8_t* c, uint16_t& pos, uint16_t& rem, uint16_t side) {
    Walk w(*this, c, pos, rem);
    const uint8_t o3 = w.cur();
    AddOctetBits(o3, 1, "    octet 3");
    if (OutputCodingStandard(o3) == 1) {
        const uint8_t value = o3 & 0x3F;
        AddBitRange(o3, 6, 1, 0, "      ");
        if (side == kGlobalCallReference) {
            Detail("Global interface state value: ");
            Detail("REST");
            // Value 0x1F brings its own short text from kGlobalState, so the "R" prefix is held
            // back for it.
            if (value != 0x1F) Summary("R");
        } else {
            const char* prefix = side == kNetworkSide ? "N" : "U";
            Detail("Call state value: ");
            Detail(prefix);
            Summary(prefix);
        }
        LineAppendDecimal(value, 1);
        // Order matters in this chain: the global call reference has its own table and must be
        // ruled out first, then value 22 with its two texts, and only then the common call state
        // table.
        if (side == kGlobalCallReference) ShowValue(o3, 0x3F, kGlobalState);
        else if (value == 22) DetailClose(side == kNetworkSide ? " - Call abort" : " - Reserved, not decoded yet");
        else if (const VT* row = Find(kCallState, value)) DetailClose(row->detail);
        else DetailClose(" - Reserved, not decoded yet");
    }
    w.Tail();
}

void DSS1::OutputChannelIdentification(const uint8_t* c, uint16_t& pos, uint16_t& rem) {
    Walk w(*this, c, pos, rem);
    const uint8_t o3 = w.cur();
    AddOctetBits(o3, 1, "     octet 3");
    // SingleBit takes the text for a set bit first and the text for a clear bit second; swapping
    // them would reverse the meaning shown.
    SingleBit(o3, 7, "      Interface identifier present: ", "Interface explicitly identified",
              "Interface implicitly identified");
    SingleBit(o3, 6, "      Interface type: ", "Other interface e.g. primary rate", "Basic interface");
    SingleBit(o3, 4, "      Preferred/Exclusive: ", "Exclusive; only the indicated channel is acceptable",
              "Indicated channel is preferred");
    SingleBit(o3, 3, "      D-channel indicator: ", "The channel identified is the D-channel",
              "The channel identified is not the D-channel");
    // Skipped when bit 3 names the D-channel. The mask 0x23 joins the interface type in bit 6 with
    // the selection in bits 2 and 1, because the same selection means different things on each
    // interface: 0x81 gives 0x01, the B1 channel, while 0xA1 gives 0x21, as indicated in the
    // following octets.
    if (!(o3 & 0x04)) ShowField(o3, 2, 1, "      Information channel selection: ", 0x23, kChannelSelection);
    if (o3 & 0x40) {
        // The interface identifier, up to the octet with bit 8 set.
        const uint16_t n = w.RunToBit8();
        // The identifier starts one past the octet in hand, hence pos + 1. It must be shown before
        // Skip, which moves pos over it.
        OutputIA5Run(c + pos + 1, n);
        w.Skip(n);
    }
    // Octet 3.2 is looked for only with bit 6 set. By now any interface identifier has been
    // skipped, so the next octet is the right one.
    if ((o3 & 0x20) && w.MoveOn()) {
        const uint8_t o32 = w.cur();
        AddOctetBits(o32, 1, "     octet 3.2");
        if (OutputCodingStandard(o32) == 1) {
            SingleBit(o32, 5,
                      "      Number/map: ", "Channel is indicated by the slot map (Map) in the following octet(s).",
                      "Channel is indicated by the number in the following octet.");
            Field(o32, 4, 1, "      Channel type/map element type: ", 0x0F, kChannelType);
            // For a slot map only the heading is written here; the map's octets stay unread and
            // come out in the closing listing.
            if (o32 & 0x10) {
                PadDetail(9);
                DetailClose("     Slot map (Map): ");
            } else {
                // Channel numbers run on until one has bit 8 set: 01 02 83 shows channels 1, 2 and
                // 3 and stops there. Contents that end earlier end the loop as well.
                while (w.MoveOn()) {
                    const uint8_t o = w.cur();
                    AddOctetBits(o, 1, "     Channel number octet");
                    AddBitsNumberLine(o, 7, 1, "      Channel number: ", o & 0x7F, 2);
                    if (o & 0x80) break;
                }
            }
        }
    }
    w.Tail();
}

void DSS1::OutputFacility(const uint8_t* c, uint16_t& pos, uint16_t& rem) {
    Walk w(*this, c, pos, rem);
    const uint8_t o3 = w.cur();
    // Tested before anything is written, so that octet 3 itself appears in the raw listing of the
    // whole element.
    if (!(o3 & 0x80)) return w.ListAll();
    AddOctetBits(o3, 1, "     octet 3");
    AddBitRange(o3, 5, 1, 0, "      Service discriminator: ");
    switch (o3 & 0x1F) {
    case 0x11:
        Summary(" ROP");
        DetailClose("Discriminator for supplementary service applications / Remote Operations Protocol\n");
        // The octets after the discriminator go to the ASN.1 decoder, with pos still on the
        // discriminator. SkipRest then replaces Tail; otherwise the same octets would appear again
        // as undecoded.
        FacilityToASN1(c, w.Rest(), pos);
        return w.SkipRest();
    case 0x1F:
        DetailClose("Networking Extensions (see ECMA-165)");
        Summary(" NetExt");
        FacilityToASN1(c, w.Rest(), pos);
        return w.SkipRest();
    // CMIP and ACSE are only named. They leave the switch by break, so their contents reach Tail
    // and are listed as plain octets.
    case 0x12:
        DetailClose("CMIP Protocol (see Recommendation Q.941)");
        Summary(" CMIP");
        break;
    case 0x13:
        DetailClose("ACSE Protocol (see Recommendation X.217 and X.227)");
        Summary(" ACSE");
        break;
    default: AddValueText("", o3, 0x1F, ValueNumbers::kHexAndDecimal); break;
    }
    w.Tail();
}

void DSS1::FacilityToASN1(const uint8_t* c, uint16_t remaining, uint16_t position) {
    // The caller skips these octets whether or not they are decoded here, so at level 1 and below
    // the operations do not appear in the output.
    if (detailLevel <= 1) return;
    // Bit 2 of the display flags asks for the plain element walk.
    HandToAsn1(c, position, remaining, !(options->DisplayFlags & ls::display::kRawCapiPlainBer));
}

// Shared by call identity, display and keypad facility. The text begins with the octet in hand, so
// the run is rem octets long and not one less.
void DSS1::OutputPrintable(const uint8_t* c, uint16_t& pos, uint16_t& rem) {
    OutputPrintableRun(c + pos, rem, "     IA5: ", 9);
    // A walk works directly on the caller's pos and rem. This short-lived one marks the contents
    // as used up, so that the caller does not find them undecoded.
    Walk(*this, c, pos, rem).SkipRest();
}

void DSS1::OutputServiceProfileIdentification(const uint8_t* c, uint16_t& pos, uint16_t& rem) {
    OutputPrintableRun(c + pos, rem, "     SPID: ", 9);
    Walk(*this, c, pos, rem).SkipRest();
}

// Bit 8 of octet 3 is an indicator here and not an extension bit: 0x82 is the first segment with 2
// more to come, 0x01 a later segment with 1 to come. Octet 4 is named by the same method that
// names message types.
void DSS1::OutputSegmentedMessage(const uint8_t* c, uint16_t& pos, uint16_t& rem) {
    Walk w(*this, c, pos, rem);
    const uint8_t o3 = w.cur();
    AddOctetBits(o3, 1, "     octet 3");
    SingleBit(o3, 8, "      First segment indicator: ", "First segment of segmented message",
              "Subsequent segment to first message");
    AddBitRange(o3, 7, 1, 0, "      Number of segments remaining: ");
    LineAppendDecimal(o3 & 0x7F, 3);
    AppendLine(line);
    if (w.MoveOn()) {
        const uint8_t o4 = w.cur();
        AddOctetBits(o4, 1, "     octet 4");
        AddBitRange(o4, 7, 1, 1, "      Segmented message type");
        ProtocolOutputDSS1MessageType(o4);
    }
    w.Tail();
}

void DSS1::OutputExtendedFacility(const uint8_t* c, uint16_t& pos, uint16_t& rem) {
    Walk w(*this, c, pos, rem);
    AddOctetBits(w.cur(), 1, "     octet 3");
    AddBitRange(w.cur(), 4, 1, 1, "      Protocol profile: ");
    // The PDU's first octet is named, then listed with the rest.
    if (w.HasNext()) AddOctetBits(w.next(), 1, "     octet 4: PDU");
    w.Tail();
}

void DSS1::OutputDateTime(const uint8_t* c, uint16_t& pos, uint16_t& rem) {
    static constexpr std::string_view kLabels[6] = {
        "     octet 3: Date: Year  : ", "     octet 4: Date: Month : ", "     octet 5: Date: Day   : ",
        "     octet 6: Time: Hour  : ", "     octet 7: Time: Minute: ", "     octet 8: Time: Second: ",
    };
    // The summary reads YY.MM.DD HH:MM:SS.
    static const char* const kSeparators[6] = {nullptr, ".", ".", " ", ":", ":"};
    Walk w(*this, c, pos, rem);
    // The first octet is already in hand; each later field needs a step forward, so shorter
    // contents simply end the loop. Five octets give date, hour and minute but no seconds. Since k
    // < 6 is tested before MoveOn, a seventh octet is not consumed and remains for Tail.
    for (int k = 0; k < 6 && (k == 0 || w.MoveOn()); ++k) {
        // Written only once the next octet is known to exist, so a short element does not end in a
        // stray separator.
        if (kSeparators[k]) Summary(kSeparators[k]);
        if (detailLevel > 1) {
            // The octet is shown as a plain binary number, not as two BCD digits: 0x18 reads as
            // 24.
            AddBitsNumberLine(w.cur(), 8, 1, kLabels[k], w.cur(), 2);
        } else {
            AddOctetBits(w.cur(), 0, kLabels[k]);
            LineAppendDecimal(w.cur(), 2);
        }
    }
    w.Tail();
}

void DSS1::OutputSignal(const uint8_t* c, uint16_t& pos, uint16_t& rem) {
    Walk w(*this, c, pos, rem);
    ShowField(w.cur(), 8, 1, "     octet 3: Signal value: ", 0xFF, kSignal);
    w.Tail();
}

void DSS1::OutputSwitchhook(const uint8_t* c, uint16_t& pos, uint16_t& rem) {
    Walk w(*this, c, pos, rem);
    AddOctetBits(w.cur(), 1, "     octet 3: ");
    SingleBit(w.cur(), 1, "      Switchhook value: ", "off-hook", "on-hook");
    w.Tail();
}

// FeatureIdentifier leaves the last octet of the identifier in hand, so the index after it is pos
// + 1: 1 for a one-octet identifier. L must be at least 1, as there is no check for empty contents
// here.
uint16_t DSS1::OutputFeatureIdentifier(const uint8_t* c, uint16_t L) {
    uint16_t pos = 0, rem = L;
    Walk w(*this, c, pos, rem);
    FeatureIdentifier(w);
    return uint16_t(pos + 1);
}

void DSS1::OutputFeatureActivation(const uint8_t* c, uint16_t& pos, uint16_t& rem) {
    Walk w(*this, c, pos, rem);
    FeatureIdentifier(w);
    w.Tail();
}

// The step to the status octet works because FeatureIdentifier stops on the identifier's last
// octet and not behind it. Without a further octet no status is shown.
void DSS1::OutputFeatureIndication(const uint8_t* c, uint16_t& pos, uint16_t& rem) {
    Walk w(*this, c, pos, rem);
    FeatureIdentifier(w);
    if (w.MoveOn()) {
        const uint8_t o = w.cur();
        AddOctetBits(o, 1, "   octet 4");
        Field(o, 4, 1, "      Status indicator: ", 0x0F, kFeatureStatus);
    }
    w.Tail();
}

// One octet holds both fields: 0xC1 has bit 7 set, a prompt for additional information, and its
// low six bits give 1, authorization code.
void DSS1::OutputInformationRequest(const uint8_t* c, uint16_t& pos, uint16_t& rem) {
    Walk w(*this, c, pos, rem);
    const uint8_t o3 = w.cur();
    AddOctetBits(o3, 1, "   octet 3");
    SingleBit(o3, 7, "      Information request indicator: ", "Prompt for additional information",
              "Information request completed");
    Field(o3, 6, 1, "      Type of information: ", 0x3F, kInformationType);
    w.Tail();
}

void DSS1::OutputEndpointIdentifier(const uint8_t* c, uint16_t& pos, uint16_t& rem) {
    Walk w(*this, c, pos, rem);
    const uint8_t o3 = w.cur();
    // Only an octet 3 with bit 8 set is decoded. The test comes before any output, so that in the
    // other case the element is listed whole, octet 3 included.
    if (!(o3 & 0x80)) return w.ListAll();
    AddOctetBits(o3, 1, "     octet 3");
    AddBitRange(o3, 7, 1, 0, "");
    Detail("      User service identifier: ");
    LineAppendDecimal(o3 & 0x7F, 3);
    CloseLine();
    w.Tail();
}

void DSS1::OutputRestartIndicator(const uint8_t* c, uint16_t& pos, uint16_t& rem) {
    Walk w(*this, c, pos, rem);
    AddOctetBits(w.cur(), 1, "     octet 3");
    Field(w.cur(), 3, 1, "      Class: ", 0x07, kRestartClass);
    w.Tail();
}

// The protocol discriminator decides what becomes of the rest. With 0x04 it is shown as IA5 text;
// with every other value only the protocol is named and the user information is listed as octets.
void DSS1::OutputUserUser(const uint8_t* c, uint16_t& pos, uint16_t& rem) {
    Walk w(*this, c, pos, rem);
    const uint8_t pd = w.cur();
    AddOctetBits(pd, 0, "     octet 3: Protocol discriminator: ");
    if (pd == 0x04) {
        DetailClose("IA5 characters");
        return w.PrintableRest("     IA5: ", 9);
    }
    // The range ends at 0xFE because 0xFF has a text of its own below. Smaller values go to the
    // table, where 0x45, for example, falls in the row for national use.
    if (pd >= 0x50 && pd <= 0xFE) {
        DetailClose("Protocols, including Recommendation X.25");
        Summary("ProtInclX25");
    } else if (pd == 0xFF) {
        DetailClose("Value is reserved. Not decoded yet.");
    } else {
        ShowValue(pd, 0xFF, kUserUserPd);
    }
    w.Tail();
}

void DSS1::OutputTransitNetworkSelection(const uint8_t* c, uint16_t& pos, uint16_t& rem) {
    Walk w(*this, c, pos, rem);
    AddOctetBits(w.cur(), 1, "     octet 3");
    // The walk uses the same pos and rem that are passed on here, so the text output after it
    // continues from wherever this call leaves them.
    OutputNetworkIdentification(c, pos, rem);
    w.PrintableRest("     IA5: ", 9);
}

// In 03 A1 31 32 F0 the length is 3, so A1 31 32 is the network identification, with "12" as its
// characters, and F0 belongs to the facility that Tail lists.
void DSS1::OutputNetworkSpecificFacilities(const uint8_t* c, uint16_t& pos, uint16_t& rem) {
    Walk w(*this, c, pos, rem);
    const uint8_t idLength = w.cur();
    AddOctetBits(idLength, 0, "     octet 3: Length of network identification:");
    LineAppendDecimal(idLength, 2, " ");
    AppendLine(line);
    // Octets 3.1 and the identification characters take idLength octets;
    // the network-specific facility itself follows them.
    if (idLength > 0 && w.HasNext()) {
        // Limits a stated length that is larger than the contents: with a length of 5 and 3 octets
        // left, 3 are used, and no read goes past the end.
        const uint16_t idOctets = idLength < w.Rest() ? idLength : w.Rest();
        AddOctetBits(w.next(), 1, "     octet 3.1");
        uint16_t idPos = uint16_t(pos + 1), idRem = idOctets;
        // A second walk over its own position and count sees just the identification, so its text
        // output cannot run on into the facility octets. The outer walk has not moved meanwhile
        // and needs the Skip below to catch up.
        Walk id(*this, c, idPos, idRem);
        OutputNetworkIdentification(c, idPos, idRem);
        id.PrintableRest("     IA5: ", 9);
        w.Skip(idOctets);
    }
    w.Tail();
}

// The whole-contents forms of the class's interface (the element table calls
// the walked forms above): each walks the contents from their first octet.
// Empty contents show nothing, as in the element entry.
namespace {

// Turns a walked decoder into one over whole contents. The type of F picks the overload with pos
// and rem, although both forms share a name. The check for null or empty contents secures what the
// walked forms rely on, at least one octet in hand.
template <void (DSS1::*F)(const uint8_t*, uint16_t&, uint16_t&)> void Whole(DSS1& d, const uint8_t* c, uint16_t L) {
    if (!c || L == 0) return;
    // Local copies, since the decoder changes both; the caller of the whole form learns nothing of
    // the final position.
    uint16_t pos = 0, rem = L;
    (d.*F)(c, pos, rem);
}

} // namespace

// The inline wrappers in the class pass L - 1, and the 1 is added back here. For L 0 they pass
// 65535, which wraps to 0 again in uint16_t, so empty contents still show nothing.
void DSS1::OutputPartyNumber(const uint8_t* c, uint16_t afterOctet3) {
    Whole<&DSS1::OutputPartyNumber>(*this, c, uint16_t(afterOctet3 + 1));
}
void DSS1::OutputPartySubaddress(const uint8_t* c, uint16_t L) { Whole<&DSS1::OutputPartySubaddress>(*this, c, L); }
void DSS1::OutputCause(const uint8_t* c, uint16_t L) { Whole<&DSS1::OutputCause>(*this, c, L); }
// Written out because the extra side argument does not fit the function type that Whole accepts.
// The guard has to stay in step with the one there.
void DSS1::OutputCallState(const uint8_t* c, uint16_t L, uint16_t side) {
    if (!c || L == 0) return;
    uint16_t pos = 0, rem = L;
    OutputCallState(c, pos, rem, side);
}
void DSS1::OutputChannelIdentification(const uint8_t* c, uint16_t L) {
    Whole<&DSS1::OutputChannelIdentification>(*this, c, L);
}
void DSS1::OutputFacility(const uint8_t* c, uint16_t L) { Whole<&DSS1::OutputFacility>(*this, c, L); }
// Call identity, display and keypad facility differ in name only; all three go to the walked
// OutputPrintable.
void DSS1::OutputCallIdentity(const uint8_t* c, uint16_t L) { Whole<&DSS1::OutputPrintable>(*this, c, L); }
void DSS1::OutputDisplay(const uint8_t* c, uint16_t L) { Whole<&DSS1::OutputPrintable>(*this, c, L); }
void DSS1::OutputKeypadFacility(const uint8_t* c, uint16_t L) { Whole<&DSS1::OutputPrintable>(*this, c, L); }
void DSS1::OutputServiceProfileIdentification(const uint8_t* c, uint16_t L) {
    Whole<&DSS1::OutputServiceProfileIdentification>(*this, c, L);
}
void DSS1::OutputSegmentedMessage(const uint8_t* c, uint16_t L) { Whole<&DSS1::OutputSegmentedMessage>(*this, c, L); }
void DSS1::OutputExtendedFacility(const uint8_t* c, uint16_t L) { Whole<&DSS1::OutputExtendedFacility>(*this, c, L); }
void DSS1::OutputDateTime(const uint8_t* c, uint16_t L) { Whole<&DSS1::OutputDateTime>(*this, c, L); }
void DSS1::OutputSignal(const uint8_t* c, uint16_t L) { Whole<&DSS1::OutputSignal>(*this, c, L); }
void DSS1::OutputSwitchhook(const uint8_t* c, uint16_t L) { Whole<&DSS1::OutputSwitchhook>(*this, c, L); }
void DSS1::OutputFeatureActivation(const uint8_t* c, uint16_t L) { Whole<&DSS1::OutputFeatureActivation>(*this, c, L); }
void DSS1::OutputFeatureIndication(const uint8_t* c, uint16_t L) { Whole<&DSS1::OutputFeatureIndication>(*this, c, L); }
void DSS1::OutputInformationRequest(const uint8_t* c, uint16_t L) {
    Whole<&DSS1::OutputInformationRequest>(*this, c, L);
}
void DSS1::OutputEndpointIdentifier(const uint8_t* c, uint16_t L) {
    Whole<&DSS1::OutputEndpointIdentifier>(*this, c, L);
}
void DSS1::OutputRestartIndicator(const uint8_t* c, uint16_t L) { Whole<&DSS1::OutputRestartIndicator>(*this, c, L); }
void DSS1::OutputUserUser(const uint8_t* c, uint16_t L) { Whole<&DSS1::OutputUserUser>(*this, c, L); }
void DSS1::OutputTransitNetworkSelection(const uint8_t* c, uint16_t L) {
    Whole<&DSS1::OutputTransitNetworkSelection>(*this, c, L);
}
void DSS1::OutputNetworkSpecificFacilities(const uint8_t* c, uint16_t L) {
    Whole<&DSS1::OutputNetworkSpecificFacilities>(*this, c, L);
}
void DSS1::OutputInformationRate(const uint8_t* c, uint16_t L) { Whole<&DSS1::OutputInformationRate>(*this, c, L); }
void DSS1::OutputEndToEndTransitDelay(const uint8_t* c, uint16_t L) {
    Whole<&DSS1::OutputEndToEndTransitDelay>(*this, c, L);
}
void DSS1::OutputTransitDelaySelection(const uint8_t* c, uint16_t L) {
    Whole<&DSS1::OutputTransitDelaySelection>(*this, c, L);
}
void DSS1::OutputPacketLayerBinaryParameters(const uint8_t* c, uint16_t L) {
    Whole<&DSS1::OutputPacketLayerBinaryParameters>(*this, c, L);
}
// Also reached through the wrappers for packet size and packet layer window size, so a change here
// affects both.
void DSS1::OutputForwardBackwardValues(const uint8_t* c, uint16_t L) {
    Whole<&DSS1::OutputForwardBackwardValues>(*this, c, L);
}
void DSS1::OutputClosedUserGroup(const uint8_t* c, uint16_t L) { Whole<&DSS1::OutputClosedUserGroup>(*this, c, L); }
void DSS1::OutputReverseChargeIndication(const uint8_t* c, uint16_t L) {
    Whole<&DSS1::OutputReverseChargeIndication>(*this, c, L);
}
