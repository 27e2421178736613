// The X.25 packet bodies of call set-up, clearing, reset, restart and
// registration packets and their fields: address block, facilities,
// registration elements, diagnostic code and the four cause tables.
#include <cstdio>

#include "SortedTable.h"
#include "X25PL.h"

namespace {

// Prints X.25 packet bodies by walking a ByteReader from front to back: cause and diagnostic where
// the packet has them, then the address block, then a length-counted facility or registration
// field, then what is left. The packet methods share one reader by reference with their helpers,
// so the order of calls is the order of the octets. Codes are looked up in sorted constant tables,
// and a code without a row is generally shown as a number. Elements cut short are dumped as plain
// octets. Text goes out as it is decoded, so a label has to be written before its value.
struct CodeText {
    uint8_t code;
    const char* text;
};
// Gives the sort key of a row. The lookup and the compile-time order checks use the same function,
// so they can't disagree about what the tables are sorted by.
constexpr auto kCodeOf = [](const CodeText& r) { return r.code; };

// Returns the text for a code, or null when the table has no such row; callers use the null to
// fall back to another table or to a number. The row count comes from the array type, so a table
// can grow without a size to maintain.
template <size_t N> const char* Find(const CodeText (&rows)[N], uint8_t code) {
    const CodeText* row = ls::FindSorted(rows, kCodeOf, code);
    return row ? row->text : nullptr;
}

// The top two bits of a code are its class and fix how many parameter octets follow, so a new row
// needs a matching case in FacilityParameters. Codes without a row still get stepped over
// correctly, because the length comes from the class and not from this table.
constexpr CodeText kFacilities[] = {
    {0x00, "Marker"},
    {0x01, "Reverse charging / Fast select / ICRD status selection"},
    {0x02, "Basic throughput class negotiation"},
    {0x03, "Closed user group selection: basic format"},
    {0x04, "Charging information: requesting service"},
    {0x08, "Called line address modified notification"},
    {0x09, "Closed user group with outgoing access selection: basic format"},
    {0x41, "Bilateral closed user group selection"},
    {0x42, "Flow control parameter negotiation: packet size"},
    {0x43, "Flow control parameter negotiation: window size"},
    {0x44, "ROA selection: basic format"},
    {0x47, "Closed user group selection: extended format"},
    {0x48, "Closed user group with outgoing access selection: extended format"},
    {0x49, "Transit delay selection and indication"},
    {0x4C, "Extended throughput class negotiation"},
    {0xC1, "Charging information: receiving information: call duration"},
    {0xC2, "Charging information: receiving information: segment count"},
    {0xC3, "Call redirection or deflection notification"},
    {0xC4, "ROA selection: extended format"},
    {0xC5, "Charging information: receiving information: monetary unit"},
    {0xC6, "NUI selection"},
    {0xD1, "Call deflection selection"},
    {0xFF, "Reserved for extension"},
};
// Lookup depends on ascending codes; a row inserted in the wrong place fails the build here
// instead of being missed at run time.
static_assert(ls::SortedByKey(kFacilities, kCodeOf));

// Besides naming the elements, this table decides whether the walk in RegistrationField goes on: a
// code that has no row here ends it.
constexpr CodeText kRegistrations[] = {
    {0x02, "Default throughput classes assignment basic format"},
    {0x05, "Facilities that may be negotiated only when all logical channels used for virtual calls are in "
           "state p1"},
    {0x06, "Non-negotiable facilities values"},
    {0x42, "Non-standard default packet sizes"},
    {0x43, "Non-standard default window sizes"},
    {0x45, "Facilities that may be negotiated at any time"},
    {0x46, "Availability of facilities"},
    {0x4C, "Default throughput classes assignment extended format"},
    {0xC8, "Logical channel type ranges"},
};
static_assert(ls::SortedByKey(kRegistrations, kCodeOf));

// clang-format off
constexpr const char* kClassTexts[] = {
    "A: For single octet parameter field", "B: For double octet parameter field",
    "C: For triple octet parameter field", "D: For variable length parameter field"};
// clang-format on

// Diagnostic codes: the group by the high nibble, the detail by the low one
// (null: no text of its own).
constexpr const char* kDiagnosticGroups[16] = {
    "No additional information",
    "Packet type invalid: ",
    "Packet not allowed: ",
    "Time expired: ",
    "Call set-up, call clearing or registration problem: ",
    "Miscellaneous: ",
    "Not assigned ",
    "International problem: ",
    "Reserved for network specific diagnostic information ",
    "Reserved for network specific diagnostic information ",
    "Reserved for network specific diagnostic information ",
    "Reserved for network specific diagnostic information ",
    "Reserved for network specific diagnostic information ",
    "Reserved for network specific diagnostic information ",
    "Reserved for network specific diagnostic information ",
    "Reserved for network specific diagnostic information ",
};
// clang-format off
constexpr const char* kDiagnosticDetails[8][16] = {
    {nullptr, ": Invalid P(S)", ": Invalid P(R)"},
    {nullptr, "For state r1", "For state r2", "For state r3", "For state p1", "For state p2", "For state p3",
     "For state p4", "For state p5", "For state p6", nullptr, "For state d1", "For state d2", "For state d3"},
    {nullptr, "Unidentifiable packet", "Call on one-way logical channel",
     "Invalid packet type on a permanent virtual circuit", "Packet on unassigned logical channel",
     "Reject not subscribed to", "Packet too short", "Packet too long", "Invalid general format identifier",
     "Restart or registration  packet with nonzero in bits 1 to 4 of octet 1, or bits 1 to 8 of octet 2",
     "Packet type not compatible with facility", "Unauthorized interrupt confirmation", "Unauthorized interrupt",
     "Unauthorized reject"},
    {nullptr, "For incoming call", "For clear indication", "For reset indication", "For restart indication",
     "For call deflection"},
    {nullptr, "Facility/registration code not allowed", "Faclity parameter not allowed",
     "Invalid called DTE address", "Invalid calling DTE address", "Invalid facility/registration length",
     "Incoming call barred", "No logical channel available", "Call collision", "Duplicate facility requested",
     "Non zero address length", "Non zero facility length", "Facility not provided when expected",
     "Invalid ITU-T specified DTE facility",
     "Maximum number of call redirections or call deflections exceeded"},
    {nullptr, "Improper cause code from DTE", "Not aligned octet", "Inconsistent Q-bit setting", "NUI problem",
     "ICRD problem"},
    {},
    {nullptr, "Remote network problem", "International protocol problem", "International link out of order",
     "International link busy", "Transit network facility problem", "Remote network facility problem",
     "International routing problem", "Temporary routing problem", "Unknown called DNIC", "Maintance action"},
};
// clang-format on

constexpr CodeText kClearingCauses[] = {
    {1, "Number busy"},
    {3, "Invalid facility request"},
    {5, "Network congestion"},
    {9, "Out of order"},
    {11, "Access barred"},
    {13, "Not obtainable"},
    {17, "Remote procedure error"},
    {19, "Local procedure error"},
    {21, "ROA out of order"},
    {25, "Reverse charging acceptance not subscribed"},
    {33, "Incompatible destination"},
    {41, "Fast select acceptance not subscribed"},
    {57, "Ship absent"},
};
// Matched against the whole octet, high bit included, whereas the ordinary clearing and resetting
// tables are searched with the low seven bits.
constexpr CodeText kGatewayClearingCauses[] = {
    {0xC1, "Gateway detected procedure error"},
    {0xC3, "Gateway congestion"},
};
// clang-format off
constexpr CodeText kResettingCauses[] = {
    {0, "DTE originated"},
    {1, "Out of order"},
    {3, "Remote procedure error"},
    {5, "Local procedure error"},
    {7, "Network congestion"},
    {9, "Remote DTE operational"},
    {15, "Network operational"},
    {17, "Incompatible destination"},
    {29, "Network is out of order"},
};
// clang-format on
constexpr CodeText kGatewayResettingCauses[] = {
    {0xC1, "Gateway detected procedure error"},
    {0xC3, "Gateway congestion"},
    {0xC7, "Gateway operational"},
};
// Searched with the whole octet, so a cause with its high bit set finds no row here.
constexpr CodeText kRestartingCauses[] = {
    {1, "Local procedure error"},
    {3, "Network congestion"},
    {7, "Network operational"},
    {127, "Registration/cancellation confirmed"},
};
constexpr CodeText kRegistrationCauses[] = {
    {3, "Invalid facility request"},
    {5, "Network congestion"},
    {19, "Local procedure error"},
    {127, "Registration/cancellation confirmed"},
};
// Each cause table goes through Find, so each has to be in ascending order of its codes.
static_assert(ls::SortedByKey(kClearingCauses, kCodeOf) && ls::SortedByKey(kGatewayClearingCauses, kCodeOf) &&
              ls::SortedByKey(kResettingCauses, kCodeOf) && ls::SortedByKey(kGatewayResettingCauses, kCodeOf) &&
              ls::SortedByKey(kRestartingCauses, kCodeOf) && ls::SortedByKey(kRegistrationCauses, kCodeOf));

// Labels of the registration bits, the most significant first.
// clang-format off
constexpr const char* kNegotiableAnyTime[] = {
    "   Charging information facility (per interface basis): ", "   Basic throughput class negotiation facility: ",
    "   Flow control parameter negotiation facility: ",         "   Reverse charging acceptance facility: ",
    "   Fast select acceptance facility: ",                     "   Outgoing calls bared facility: ",
    "   Incoming calls barred facility: "};
// clang-format on
constexpr const char* kAvailability1[] = {"   Reverse charging facility): ",
                                          "   Reverse charging acceptance facility): ",
                                          "   Charging information facility (per call basis): ",
                                          "   Charging information facility (per interface basis): ",
                                          "   Called line address modified notification facility: ",
                                          "   D bit modification facility: ",
                                          "   Packet retransmission facility: ",
                                          "   Extended packet sequence numbering facility: "};
// Six labels for bits 6 down to 1 of the second availability octet; the caller passes the same
// count, and bits 8 and 7 have no label.
constexpr const char* kAvailability2[] = {"   Extended throughput class negotiation facility: ",
                                          "   ROA selection facility: ",
                                          "   Logical channel type ranges registration facility: ",
                                          "   Non-standard default packet size registration facility: ",
                                          "   Non-standard default window size registration facility: ",
                                          "   Default throughput classes assignment registration facility: "};

// The logical channel type ranges: the parameter each octet pair bounds.
constexpr const char* kChannelRangeNames[] = {"LIC", "HIC", "LTC", "HTC", "LOC", "HOC"};

} // namespace

// Number of octets that follow a facility or registration code, without the code itself, which
// callers add. The class in the top two bits decides: 02 has 1, 42 has 2, and C6 with a length
// octet of 3 has 4, the length octet and the three it counts. The length octet matters for the
// last class only.
uint16_t X25PL::ParameterOctets(uint8_t code, uint8_t lengthOctet) {
    // Must come before the switch: FF has both class bits set and would otherwise take its size
    // from the octet after it.
    if (code == 0xFF) return 2;
    switch (code >> 6) {
    case 0: return 1;
    case 1: return 2;
    case 2: return 3;
    default: return uint16_t(1 + lengthOctet);
    }
}

// ---- packet bodies -------------------------------------------------------

void X25PL::CallBody(uint16_t addressFormat, ls::ByteReader& body, const char* heading) {
    // A call or clear packet may end before the address block, and then nothing is printed. The
    // same test lets a clear packet consist of cause and diagnostic alone.
    if (body.empty()) return;
    // The address decoder works on a view of the rest and reports how many octets it used; only
    // the skip here moves the body on to the facility length.
    body.skip(ProtocolOutputX25Address(body.slice(body.pos(), body.remaining()), addressFormat));
    // Format 1 has already dumped everything as octets. A false result from FacilityField means
    // that there was no field, or that it was cut short and the rest has been dumped, so no user
    // data can follow. The last test avoids a heading with nothing under it.
    if (addressFormat == 1 || !FacilityField(body) || body.empty()) return;
    Heading(heading);
    DumpUserData(body.sub(body.remaining()));
}

// Takes the cause printer as a member pointer, so clear, reset, restart and registration
// confirmation share one walk while each uses its own cause table. Both octets are optional: a
// body of one octet yields a cause and no diagnostic. The reader is passed by reference and ends
// up behind what was printed.
void X25PL::CauseAndDiagnostic(ls::ByteReader& body, void (X25PL::*cause)(uint8_t)) {
    if (body.empty()) return;
    (this->*cause)(body.u8());
    if (!body.empty()) ProtocolOutputX25Diagnostic(body.u8());
}

void X25PL::ProtocolOutputX25CallRequest(uint16_t addressFormat, ls::ByteReader body) {
    CallBody(addressFormat, body, "  Call user data:");
}

void X25PL::ProtocolOutputX25CallAccepted(uint16_t addressFormat, ls::ByteReader body) {
    CallBody(addressFormat, body, "  Called user data:");
}

void X25PL::ProtocolOutputX25Clear(uint16_t addressFormat, ls::ByteReader body) {
    // Cause and diagnostic lie ahead of the address block, so they have to be consumed first;
    // CallBody then carries on from where the reader stands.
    CauseAndDiagnostic(body, &X25PL::ClearingCause);
    CallBody(addressFormat, body, "  Clear user data:");
}

// A reset body has no address or facilities. Octets beyond the diagnostic are shown undecoded.
void X25PL::ProtocolOutputX25Reset(ls::ByteReader body) {
    CauseAndDiagnostic(body, &X25PL::ResettingCause);
    OctetLines(body);
}

// Laid out like a reset body, but the cause is read from the restart table.
void X25PL::ProtocolOutputX25Restart(ls::ByteReader body) {
    CauseAndDiagnostic(body, &X25PL::RestartingCause);
    OctetLines(body);
}

// A request has no cause and goes straight to the address block. The false flag makes the facility
// lines say "invoke" and "revoke", as something asked for.
void X25PL::ProtocolOutputX25RegistrationRequest(uint16_t addressFormat, ls::ByteReader body) {
    if (body.empty()) return;
    body.skip(ProtocolOutputX25Address(body.slice(body.pos(), body.remaining()), addressFormat));
    RegistrationField(body, false);
}

// The confirmation puts cause and diagnostic ahead of the address block, and its true flag turns
// the wording into "invoked" and "revoked".
void X25PL::ProtocolOutputX25RegistrationConfirmation(uint16_t addressFormat, ls::ByteReader body) {
    CauseAndDiagnostic(body, &X25PL::RegistrationCause);
    // A confirmation may stop after the diagnostic, and then there is neither an address block nor
    // a registration field to print.
    if (body.empty()) return;
    body.skip(ProtocolOutputX25Address(body.slice(body.pos(), body.remaining()), addressFormat));
    RegistrationField(body, true);
}

// ---- address block -------------------------------------------------------

uint16_t X25PL::ProtocolOutputX25Address(ls::ByteReader block, uint16_t addressFormat) {
    // The result is the number of octets used, which the caller skips; an empty block uses none.
    if (block.empty()) return 0;
    // Addresses in format 1 are not split into digits. The whole block is dumped and reported as
    // used, so nothing is left for the steps that follow.
    if (addressFormat == 1) {
        OctetLines(block);
        return uint16_t(block.size());
    }
    const uint8_t lengths = block.at(0);
    // The calling length sits in the high semi-octet and the called length in the low one, yet the
    // called digits come first in the octets that follow. With 43H the calling address has 4
    // digits and the called one 3.
    const unsigned calling = lengths >> 4;
    const unsigned called = lengths & 0x0F;
    AddOctetBits(lengths, 1, "  Address octet ");
    AddBitRange(lengths, 8, 5, 0, "   Calling DTE address length: ");
    DetailNumber(calling, 2, " ");
    AddBitRange(lengths, 4, 1, 0, "   Called  DTE address length: ");
    DetailNumber(called, 2, " ");

    // Digit i lies in octet 1 + i / 2, the high semi-octet first: the calling
    // address starts where the called one ends, in the middle of an octet
    // when the called length is odd.
    auto digits = [&](unsigned first, unsigned count) {
        static const char kHex[] = "0123456789ABCDEF";
        // The lengths come from the packet and may promise more digits than there are octets. The
        // check ends the loop at the last octet present, so a short block prints the digits it
        // has.
        for (unsigned i = first; i < first + count && block.holds(1 + i / 2, 1); ++i) {
            // Even digit numbers take the high semi-octet, odd ones the low. With a called length
            // of 3, the calling address starts at digit 3, the low half of octet 2. Values above 9
            // come out as A to F.
            const uint8_t o = block.at(1 + i / 2);
            const char digit[2] = {kHex[(i & 1) ? o & 0x0F : o >> 4], 0};
            Value(digit);
        }
    };
    // The address tags are written below level 4 only.
    PadDetail(9);
    Detail("  Called  DTE address: ");
    if (detailLevel < 4) Summary(" >");
    digits(0, called);
    CloseLine();
    PadDetail(9);
    Detail("  Calling DTE address: ");
    if (detailLevel < 4) Summary(" <");
    // Starting at the called length continues in mid-octet when that length is odd, as no filler
    // lies between the two addresses.
    digits(called, calling);
    CloseLine();
    // One length octet plus the digits packed two to an octet, rounded up: 3 called and 4 calling
    // digits take 1 + 8 / 2 = 5 octets, and the last semi-octet is filler.
    const size_t used = 1 + (called + calling + 1) / 2;
    // Limits the result to the block, so that the caller's skip stays within the body when the
    // lengths claim too much.
    return uint16_t(used < block.size() ? used : block.size());
}

// Only the low semi-octet is evaluated. Values without a name are printed as numbers.
void X25PL::ProtocolOutputX25AddressSubfield(uint8_t octet) {
    AddBitRange(octet, 4, 1, 0, "   Address subfield: ");
    switch (octet & 0x0F) {
    case 0: DetailClose("Network-dependent number"); break;
    case 1: DetailClose("International number"); break;
    case 2: DetailClose("National number"); break;
    case 5: DetailClose("Alternative address"); break;
    default: AddValueText("", octet, 0x0F, ValueNumbers::kHexAndDecimal); break;
    }
}

// ---- facilities ----------------------------------------------------------

bool X25PL::FacilityField(ls::ByteReader& body) {
    // True means that the field was taken as a whole and the reader stands at the user data. False
    // means that no length octet was left or that the field ran past the end of the body.
    if (body.empty()) return false;
    const uint8_t length = body.u8();
    AddOctetBits(length, 0, "  Facility length: ");
    DetailNumber(length, 3);
    // A length of 0 is a valid empty field: the heading is left out, but the result is still true,
    // so user data is shown.
    if (length) Heading("  Facilities");
    // A length beyond the end of the body makes the border to the user data unknown, so everything
    // left is dumped and the caller is told to stop.
    if (!body.has(length)) {
        OctetLines(body.sub(body.remaining()));
        return false;
    }
    // Cutting the field out first bounds the walk, so a facility with a wrong length can't reach
    // into the user data, and the body already stands behind the field when the loop starts.
    ls::ByteReader field = body.sub(length);
    while (!field.empty()) {
        // Code octet plus parameters: 42 07 07 gives 1 + 2 = 3. The next octet is passed along as
        // a possible length and is ignored by the classes of fixed size.
        const size_t n = 1 + ParameterOctets(field.at(field.pos()), field.at(field.pos() + 1));
        // A last facility that is cut short is dumped and ends the walk. The result stays true,
        // since the field length itself was good and user data can still follow.
        if (!field.has(n)) {
            OctetLines(field.sub(field.remaining()));
            break;
        }
        // The step is n octets whatever the facility decoder prints, which is how the walk gets
        // past codes it has no name for.
        ProtocolOutputX25Facilities(field.sub(n));
    }
    return true;
}

// The octet with hi and lo is for the bit picture, value and mask for the class itself. They are
// separate because a class in the high semi-octet has to be shifted down first: for A7H the basic
// format passes 0AH for bits 8 to 5, and the octet itself with mask 0FH for bits 4 to 1.
void X25PL::ThroughputLine(const char* label, uint8_t octet, uint16_t hi, uint16_t lo, uint8_t value, uint8_t mask) {
    AddBitRange(octet, hi, lo, 0, label);
    AddThroughputClass(value, mask);
}

// Shows a window size or a packet size. A window is the plain number in the low seven bits; a
// packet size is a power of two whose exponent is in the low four bits, so 07 means 128 and 0A
// means 1024. The largest exponent, 15, gives 32768, which fits the five places.
void X25PL::SizeLine(const char* label, uint8_t octet, bool window) {
    AddBitRange(octet, window ? 7 : 4, 1, 0, label);
    if (window) DetailNumber(octet & 0x7F, 3);
    else DetailNumber(1u << (octet & 0x0F), 5);
}

// Prints the two semi-octets as separate decimal numbers of width two: 12H gives " 1 2". A
// semi-octet above 9 isn't rejected but fills its two places, so ABH gives "1011".
void X25PL::Digits(const char* label, uint8_t octet, bool picture) {
    Label(label, octet, picture);
    char digits[8];
    snprintf(digits, sizeof digits, "%2d%2d", octet >> 4, octet & 0x0F);
    DetailClose(digits);
}

// Expects exactly one facility, code and parameters, as cut out by FacilityField. The result is
// the count of parameter octets; the walk there doesn't use it, having worked out its step
// beforehand.
uint16_t X25PL::ProtocolOutputX25Facilities(ls::ByteReader facility) {
    const uint8_t code = facility.u8();
    AddOctetBits(code, 1, "   Facility code field: ");
    AddBitRange(code, 8, 7, 0, "    Class ");
    // Two bits remain after the shift, so the index stays within the four class texts.
    DetailClose(kClassTexts[code >> 6]);
    AddBitRange(code, 6, 1, 0, "    Facility code: ");
    const char* name = Find(kFacilities, code);
    if (name) {
        DetailClose(name);
        // The slice leaves out the code, so offset 0 in FacilityParameters is the first parameter
        // octet, or the length octet for the variable class.
        FacilityParameters(code, facility.slice(1, facility.size()));
    } else {
        // An unknown facility is skipped by its class.
        AddValueText("", code, 0xFF, ValueNumbers::kHexAndDecimal);
    }
    return uint16_t(facility.size() - 1);
}

void X25PL::FacilityParameters(uint8_t code, ls::ByteReader params) {
    const uint8_t p1 = params.at(0);
    // Read before the code is known. Only cases whose facilities have at least two parameter
    // octets may use it; for codes 00 to 3F just p1 belongs to the facility.
    const uint8_t p2 = params.at(1);
    switch (code) {
    // Three settings share one octet. 81H has 2 in bits 8 and 7, fast select with no restriction
    // on response, 0 in bits 6 and 5, ICRD not selected, and bit 1 set, reverse charging
    // requested.
    case 0x01: {
        // Two bits index four entries; 0 and 1 both mean that fast select isn't requested, so the
        // text stands twice.
        static constexpr const char* kFastSelect[] = {"not requested", "not requested",
                                                      "requested with no restriction on response",
                                                      "requested with restriction on response"};
        static constexpr const char* kIcrd[] = {
            ("for ICRD status not selected (i.e. ICRD is allowed unless ICRD prevention subscription facility is "
             "subscribed)"),
            "for ICRD allowance requested", "for ICRD prevention requested", "not allowed"};
        AddOctetBits(p1, 1, "     Reverse charging / Fast select / ICRD status selection octet : ");
        AddBitRange(p1, 8, 7, 0, "      for fast select ");
        DetailClose(kFastSelect[p1 >> 6]);
        AddBitRange(p1, 6, 5, 0, "      ");
        DetailClose(kIcrd[(p1 >> 4) & 3]);
        AddBitRange(p1, 1, 1, 0, "      ");
        DetailClose((p1 & 1) ? "for reverse charging requested" : "for reverse charging not requested");
        break;
    }
    // One octet holds both directions: the called DTE in the high semi-octet, the calling DTE in
    // the low one.
    case 0x02:
        ValueLine("     Basic throughput class negotiation octet", p1, true);
        ThroughputLine("      From the called DTE: ", p1, 8, 5, p1 >> 4, 0x0F);
        ThroughputLine("      From the calling DTE: ", p1, 4, 1, p1, 0x0F);
        break;
    case 0x03:
    case 0x09: Digits("     Basic format closed user group octet: ", p1, true); break;
    case 0x04:
        AddOctetBits(p1, 1, "     Parameter field for requesting service : ");
        AddBitRange(p1, 1, 1, 0, "      ");
        DetailClose((p1 & 1) ? "for charging information request" : "for charging information not requested");
        break;
    case 0x08: {
        AddOctetBits(p1, 0, "     ");
        // Exact values are tested before ranges, and C0 and up before 80 and up. Swapping the last
        // two tests would let the wider range swallow the deflection codes: C5H is a deflection,
        // 85H is originated by the called DTE, and 02H has no text and is shown as a number.
        const char* reason = p1 == 0x01   ? "Call redirection due to originallyy called DTE busy"
                             : p1 == 0x07 ? "Call distribution within a hunt group"
                             : p1 == 0x09 ? "Call redirection due to originally called DTE out of order"
                             : p1 == 0x0F ? "Call redirection due to prior request from originally called DTE for "
                                            "systematic call"
                             : p1 >= 0xC0 ? "Call deflection by the originally called DTE"
                             : p1 >= 0x80 ? "Called DTE originated"
                                          : nullptr;
        if (reason) DetailClose(reason);
        else AddValueText("", p1, 0xFF, ValueNumbers::kHexAndDecimal);
        break;
    }
    case 0x41:
        Digits("     Bilateral closed user group selection octet 1: ", p1, false);
        Digits("     Bilateral closed user group selection octet 1: ", p2, false);
        break;
    case 0x42:
    case 0x43: {
        // Packet and window size share the layout, the first octet for the called DTE and the
        // second for the calling one; only the reading of the value differs.
        const bool window = code == 0x43;
        ValueLine("     Facility parameter octet 1:", p1, true);
        SizeLine("      From the called DTE: ", p1, window);
        ValueLine("     Facility parameter octet 2:", p2, true);
        SizeLine("      From the calling DTE: ", p2, window);
        break;
    }
    case 0x44:
        Digits("     ROA selection basic format octet 1: ", p1, false);
        Digits("     ROA selection basic format octet 2: ", p2, false);
        break;
    case 0x47:
    case 0x48:
        Digits("     Extended format closed user group octet 1: ", p1, false);
        Digits("     Extended format closed user group octet 1: ", p2, false);
        break;
    case 0x49: {
        AddOctetBits(p1, 1, "     Transit delay selection and indication octet 1");
        AddOctetBits(p2, 1, "     Transit delay selection and indication octet 2");
        PadDetail(9);
        Detail("   ");
        char delay[8];
        // The delay is a 16-bit number with its high octet first: 01 2C gives 1 * 256 + 44 = 300.
        // The largest, 65535, just fills the five places.
        snprintf(delay, sizeof delay, "%5d", p1 * 256 + p2);
        DetailClose(delay);
        break;
    }
    // The order is the reverse of the basic format: here the calling DTE comes first. Each
    // direction has its own octet and a class of six bits, hence mask 3FH.
    case 0x4C:
        ValueLine("     Extended throughput class negotiation octet 1", p1, true);
        ThroughputLine("      From the calling DTE: ", p1, 6, 1, p1, 0x3F);
        ValueLine("     Extended throughput class negotiation octet 2", p2, true);
        ThroughputLine("      From the called DTE: ", p2, 6, 1, p2, 0x3F);
        break;
    case 0x00:
    case 0xFF: break; // not shown
    // Only codes named in kFacilities get here, so C1 to C6 and D1 are what remains. A new row of
    // a fixed-size class needs its own case above, or its first parameter would be taken for a
    // length.
    default: {
        // Class D: the length octet, then the parameter octets it counts.
        AddOctetBits(p1, 0, "     Length: ");
        char length[8];
        snprintf(length, sizeof length, "%5d", p1);
        DetailClose(length);
        OctetLines(params.slice(1, params.size()));
        break;
    }
    }
}

// ---- registration --------------------------------------------------------

void X25PL::RegistrationField(ls::ByteReader& body, bool confirmation) {
    // Nothing is printed when the body ends before the length octet.
    if (body.empty()) return;
    const uint8_t length = body.u8();
    AddOctetBits(length, 0, "  Registration length: ");
    DetailNumber(length, 3);
    // When the length runs past the body, the walk is left out and the reader stays behind the
    // length octet, so the dump at the end shows all the remaining octets.
    if (body.has(length)) {
        ls::ByteReader field = body.sub(length);
        while (!field.empty()) {
            const uint8_t code = field.at(field.pos());
            // Stricter than the facility walk, which steps over unknown codes by their class.
            if (!Find(kRegistrations, code)) {
                // An unknown element ends the walk: it and the rest of the
                // field are shown as they stand.
                ProtocolOutputX25Registration(field.sub(field.remaining()), confirmation);
                break;
            }
            // Sized by the same class rule as facilities: C8 with a length octet of 14 takes 1 +
            // 15 = 16 octets.
            const size_t n = 1 + ParameterOctets(code, field.at(field.pos() + 1));
            if (!field.has(n)) {
                OctetLines(field.sub(field.remaining()));
                break;
            }
            ProtocolOutputX25Registration(field.sub(n), confirmation);
        }
    }
    // Nothing else is decoded after the registration field, so what follows it, or a field too
    // short for its length, ends up here as plain octets.
    OctetLines(body.sub(body.remaining()));
}

// Picks one of four words: the bit decides between invoke and revoke, the packet type between the
// request form and the past form of the confirmation.
void X25PL::ProtocolOutputX25RegistrationAction(bool set, bool confirmation) {
    DetailClose(set ? (confirmation ? "invoked" : "invoke") : (confirmation ? "revoked" : "revoke"));
}

void X25PL::ProtocolOutputX25Availability(bool set) {
    DetailClose(set ? "available/negotiable" : "not available/not negotiable");
}

// Takes one element, code first. An unknown one arrives with the rest of the field attached, and
// its octets are dumped behind the code.
uint16_t X25PL::ProtocolOutputX25Registration(ls::ByteReader element, bool confirmation) {
    const uint8_t code = element.u8();
    AddOctetBits(code, 0, "  Registration: ");
    const ls::ByteReader params = element.slice(1, element.size());
    if (const char* name = Find(kRegistrations, code)) {
        DetailClose(name);
        RegistrationParameters(code, params, confirmation);
    } else {
        AddValueText("", code, 0x0F, ValueNumbers::kHexAndDecimal);
        OctetLines(params);
    }
    return uint16_t(params.size());
}

void X25PL::RegistrationParameters(uint8_t code, ls::ByteReader params, bool confirmation) {
    const uint8_t p1 = params.at(0);
    const uint8_t p2 = params.at(1);
    // Writes one line per bit, going down from the highest. Bits are counted from 1, so label i
    // belongs to bit highest - i and is tested with a shift one smaller: with highest 7, label 2
    // is bit 5, shifted by 4. The count must not exceed the number of labels or the value of
    // highest. The availability flag chooses between the two pairs of wordings.
    auto bits = [&](uint8_t octet, const char* const* labels, int highest, int count, bool availability) {
        for (int i = 0; i < count; ++i) {
            const int bit = highest - i;
            AddBitRange(octet, uint16_t(bit), uint16_t(bit), 0, labels[i]);
            const bool set = (octet >> (bit - 1)) & 1;
            if (availability) ProtocolOutputX25Availability(set);
            else ProtocolOutputX25RegistrationAction(set, confirmation);
        }
    };
    switch (code) {
    case 0x02:
        AddOctetBits(p1, 1, "  octet");
        // The DTE's sending direction is in the high semi-octet, the DCE's in the low one.
        ThroughputLine("   Direction of data transmission from the DTE: ", p1, 8, 5, p1 >> 4, 0x0F);
        ThroughputLine("   Direction of data transmission from the DCE: ", p1, 4, 1, p1, 0x0F);
        break;
    case 0x05: {
        static constexpr const char* kLabels[] = {"   D bit modification facility: ",
                                                  "   Packet retransmission facility: "};
        AddOctetBits(p1, 1, "  octet");
        // Bits 3 and 2 get an invoke or revoke text; bit 1 is written separately, with a label
        // only.
        bits(p1, kLabels, 3, 2, false);
        AddBitRange(p1, 1, 1, 1, "   Extended packet sequence numbering facility ");
        break;
    }
    case 0x06: {
        static constexpr const char* kLabels[] = {"   Local charging prevention facility: "};
        AddOctetBits(p1, 1, "  octet");
        bits(p1, kLabels, 1, 1, false);
        break;
    }
    case 0x42:
    case 0x43: {
        // Same value coding as the facilities 42 and 43, but the octets are told apart by sending
        // side, the DCE first.
        const bool window = code == 0x43;
        ValueLine("  octet 1:", p1, false);
        SizeLine("   Direction of data transmission from the DCE: ", p1, window);
        ValueLine("  octet 2:", p2, false);
        SizeLine("   Direction of data transmission from the DTE: ", p2, window);
        break;
    }
    case 0x45: {
        static constexpr const char* kLabel2[] = {"   Extended throughput class negotiation facility: "};
        ValueLine("  octet 1: ", p1, false);
        // Seven labels from bit 7 down; bit 8 of this octet has none. In the second octet only bit
        // 8 is shown.
        bits(p1, kNegotiableAnyTime, 7, 7, false);
        ValueLine("  octet 2: ", p2, false);
        bits(p2, kLabel2, 8, 1, false);
        break;
    }
    case 0x46:
        ValueLine("  octet 1: ", p1, false);
        // All eight bits are labelled here, whereas the second octet starts at bit 6. These lines
        // report what is available, so the confirmation flag plays no part.
        bits(p1, kAvailability1, 8, 8, true);
        ValueLine("  octet 2: ", p2, false);
        bits(p2, kAvailability2, 6, 6, true);
        break;
    case 0x4C:
        // Each octet and its throughput class share one line.
        AddOctetBits(p1, 0, "  octet 1:");
        ThroughputLine("   Direction of data transmission from the DCE: ", p1, 6, 1, p1, 0x3F);
        AddOctetBits(p2, 0, "  octet 2:");
        ThroughputLine("   Direction of data transmission from the DTE: ", p2, 6, 1, p2, 0x3F);
        break;
    case 0xC8: ChannelRanges(params); break;
    // Each code in kRegistrations has a case above. A row added there without one here would show
    // its name and no parameters.
    default: break;
    }
}

// Prints seven octet pairs: a group number and a channel number for each of the six range limits,
// then a pair with the totals.
void X25PL::ChannelRanges(ls::ByteReader params) {
    const uint8_t length = params.at(0);
    AddOctetBits(length, 0, "  Length:");
    DetailNumber(length, 3);
    const ls::ByteReader octets = params.slice(1, params.size());
    // Both the announced length and the octets present must be 14, because the loop reads offsets
    // 0 to 13 without further checks. Otherwise the octets are dumped as they are.
    if (length != 14 || octets.size() != 14) {
        OctetLines(octets);
        return;
    }
    char label[96];
    for (unsigned pair = 0; pair < 7; ++pair) {
        const uint8_t group = octets.at(2 * pair);
        const uint8_t channel = octets.at(2 * pair + 1);
        // Labels count octets from 1, offsets from 0: pair 0 is octets 1 and 2, pair 6 is octets
        // 13 and 14.
        snprintf(label, sizeof label, "  Octet %2u:", 2 * pair + 1);
        AddOctetBits(group, 1, label);
        // There are only six range names. Pair 6 holds the totals and must not index the name
        // table, here and for the channel octet below.
        if (pair < 6)
            snprintf(label, sizeof label,
                     "   Logical channel group number for parameter %s: ", kChannelRangeNames[pair]);
        else snprintf(label, sizeof label, "   Total logical channel group numbers: ");
        AddBitRange(group, 4, 1, 0, label);
        // The group number takes only the low four bits, while the channel number below uses its
        // whole octet.
        DetailNumber(group & 0x0F, 2);
        if (pair < 6)
            snprintf(label, sizeof label, "  Octet %2u: Logical channel number for parameter %s: ", 2 * pair + 2,
                     kChannelRangeNames[pair]);
        else snprintf(label, sizeof label, "  Octet 14: Total logical channel numbers: ");
        AddOctetBits(channel, 0, label);
        DetailNumber(channel, 3);
    }
}

// ---- diagnostic code and causes ------------------------------------------

void X25PL::ProtocolOutputX25Diagnostic(uint8_t code) {
    AddOctetBits(code, 0, "  Diagnostic field: ");
    // The high semi-octet selects the group text, the low one the detail: 21H gives "Packet not
    // allowed: " and "Unidentifiable packet".
    const unsigned group = code >> 4;
    const unsigned detail = code & 0x0F;
    Detail(kDiagnosticGroups[group]);
    // A detail of 0 means the group as a whole, so its text stands alone and no number is added.
    if (detail == 0) {
        CloseLine();
        return;
    }
    // The detail table has eight rows but there are sixteen groups, so the range test must come
    // before the index. Groups 8 and up, and details without a text, end as a number.
    const char* text = group < 8 ? kDiagnosticDetails[group][detail] : nullptr;
    if (text) {
        DetailClose(text);
        return;
    }
    // The text of group 0 ends without a separator, unlike the other groups whose details may lack
    // a text, so code 05H needs the colon before its number.
    if (group == 0) Detail(": ");
    AddValueText("", code, 0x0F, ValueNumbers::kHexAndDecimal);
}

void X25PL::ClearingCause(uint8_t cause) {
    AddOctetBits(cause, 0, "  Clearing cause: ");
    // Of the possible causes only 00 and 80 get this text. Both are 0 in the low seven bits, so
    // the next branch just closes the line.
    if (cause == 0x00 || cause == 0x80) Detail("DTE originated: ");
    // The ordinary table is searched without the high bit, so 89H reads as 9, "Out of order".
    const uint8_t value = cause & 0x7F;
    if (value == 0) {
        CloseLine();
    } else if (const char* text = Find(kClearingCauses, value)) {
        // Tried second and with the full octet: C1H is 41H without its high bit, which has no row
        // in the ordinary table, so the gateway row is reached.
        DetailClose(text);
    } else if (const char* gateway = Find(kGatewayClearingCauses, cause)) {
        AddText(0, gateway);
        CloseLine();
    } else {
        // The number shown is the octet as received, with the high bit that the first lookup left
        // out.
        AddValueText("", cause, 0xFF, ValueNumbers::kHexAndDecimal);
    }
}

void X25PL::ResettingCause(uint8_t cause) {
    AddOctetBits(cause, 0, "  Resetting cause: ");
    if (cause > 0x4F) Detail("DTE originated: ");
    // The high bit is ignored for the ordinary causes, so 89H finds row 9. The gateway rows need
    // the full octet and are tried only if this lookup fails; C7H becomes 47H, which has no
    // ordinary row.
    const char* text = Find(kResettingCauses, cause & 0x7F);
    if (!text) text = Find(kGatewayResettingCauses, cause);
    if (text) DetailClose(text);
    else AddValueText("", cause, 0xFF, ValueNumbers::kHexAndDecimal);
}

void X25PL::RestartingCause(uint8_t cause) {
    AddOctetBits(cause, 0, "  Restarting cause: ");
    if (cause > 0x4F) Detail("DTE originated: ");
    // Unlike the clearing and resetting causes, the full octet is looked up and there is no
    // gateway table to fall back on.
    if (const char* text = Find(kRestartingCauses, cause)) {
        // At level 1 an unknown cause goes to the summary as a short hex mark, such as " RC: 05H";
        // at other levels it is written as a value in hex and decimal.
        DetailClose(text);
    } else if (detailLevel == 1) {
        char rc[16];
        snprintf(rc, sizeof rc, " RC: %02XH", cause);
        Summary(rc);
    } else {
        AddValueText("", cause, 0xFF, ValueNumbers::kHexAndDecimal);
    }
}

// Looks up the whole octet, with no origin text and no second table; other causes appear as
// numbers.
void X25PL::RegistrationCause(uint8_t cause) {
    AddOctetBits(cause, 0, "  Cause: ");
    if (const char* text = Find(kRegistrationCauses, cause)) DetailClose(text);
    else AddValueText("", cause, 0xFF, ValueNumbers::kHexAndDecimal);
}
