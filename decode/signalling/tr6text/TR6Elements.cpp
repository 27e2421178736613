// The 1TR6 element tables of codesets 0 and 6, the frame every element shares,
// the listing of elements without a decoder, and the contents of the codeset-0
// elements (cause, addresses, subaddresses, channel identification,
// network-specific facilities).
#include <iterator>

#include "SortedTable.h"
#include "TR6.h"

// Ties an identifier to its output. The codeset functions look up the row by identifier, and
// Element prints the tag and label before calling the decoder with a view of the contents. A new
// element thus needs a row and a decoder with this signature, and no change to the walk.
struct TR6::ElementRow {
    uint8_t id;
    const char* tag;
    const char* label;
    // A pointer to a member function, called on the current decoder object, so that the contents
    // go to the same summary and detail output as the frame around them.
    void (TR6::*content)(const ls::ByteReader&);
    // The contents have a text of their own for a length of 0; every other
    // element shows nothing after its length line then.
    bool showsEmpty = false;
};

namespace {

using Row = TR6::ElementRow;
using VT = SignallingDecoderBase::ValueText;

// An identifier has a meaning only together with its codeset: 0x28 is the display here and the
// status of private network facilities in codeset 6. That is why there are two tables and two
// lookup functions. The rows must stay in ascending order of the identifier.
constexpr Row kCodeset0Elements[] = {
    {0x08, " CAU", "   Cause", &TR6::ProtocolOutputTR6Cause, true},
    {0x0C, " CAD", "   Connected address", &TR6::ProtocolOutputTR6AddressContent},
    {0x10, " CAI", "   Call identity", &TR6::ProtocolOutputTR6Raw},
    {0x18, " CHI", "   Channel identification", &TR6::ProtocolOutputTR6ChannelId},
    {0x20, " NSF", "   Network-specific facilities", &TR6::ProtocolOutputTR6NetworkFacilities},
    {0x28, " DSP", "   Display", &TR6::ProtocolOutputTR6Raw},
    {0x2C, " KEY", "   Keypad", &TR6::ProtocolOutputTR6Raw},
    {0x6C, " <", "   Originating address", &TR6::ProtocolOutputTR6AddressContent},
    {0x6D, " OSAD", "   Origination subaddress", &TR6::ProtocolOutputTR6SubaddressContent},
    {0x70, " >", "   Destination address", &TR6::ProtocolOutputTR6AddressContent},
    {0x71, " DSAD", "   Destination subaddress", &TR6::ProtocolOutputTR6SubaddressContent},
    {0x74, " RAD", "   Redirecting address", &TR6::ProtocolOutputTR6AddressContent},
    {0x7E, " UTU", "   User-user information", &TR6::ProtocolOutputTR6Raw},
    {0x7F, " Res", "   Reserved", &TR6::ProtocolOutputTR6Raw},
};

// Amounts, names and displays are listed whole: every octet, the last one
// included.
constexpr Row kCodeset6Elements[] = {
    {0x01, " SIN", "   Service Indicator", &TR6::ProtocolOutputTR6ServiceIndicatorElement},
    {0x02, " CIF", "   Charging Information", &TR6::ProtocolOutputTR6Raw},
    {0x03, " DTA", "   Date", &TR6::ProtocolOutputTR6Date},
    {0x05, " FSE", "   Facility Select", &TR6::ProtocolOutputTR6FacilitySelect},
    {0x06, " FOS", "   Status of Facilities", &TR6::ProtocolOutputTR6FacilityStatus},
    {0x07, " CLS", "   Status des gerufenen Tln", &TR6::ProtocolOutputTR6CalledPartyStatus},
    {0x08, " ATA", "   Additional transmission attributes", &TR6::ProtocolOutputTR6TransmitAttributesElement},
    {0x21, " CCT", "   Call Category", &TR6::ProtocolOutputTR6CallCategory},
    {0x22, " CCA", "   Charge currency amount", &TR6::ProtocolOutputTR6Raw},
    {0x23, " MAI", "   Manufacturer identifier", &TR6::ProtocolOutputTR6Raw},
    {0x24, " PSF", "   Private network specific facilities", &TR6::ProtocolOutputTR6PrivateFacilities},
    {0x25, " CPN", "   Connected party name", &TR6::ProtocolOutputTR6Raw},
    {0x26, " RPN", "   Redirecting party name", &TR6::ProtocolOutputTR6Raw},
    {0x27, " OPN", "   Origination party name", &TR6::ProtocolOutputTR6Raw},
    {0x28, " SPF", "   Status of private network facilities", &TR6::ProtocolOutputTR6PrivateFacilityStatus},
    {0x29, " PDP", "   Private display", &TR6::ProtocolOutputTR6Raw},
};

// Serves the order checks and both lookups, so table order and search use the same key.
constexpr auto kIdOf = [](const Row& r) { return r.id; };
// Stops the build when a row is out of order, which would make the sorted lookup miss elements
// that are in the table. The counts must follow each added row.
static_assert(std::size(kCodeset0Elements) == 14 && ls::SortedByKey(kCodeset0Elements, kIdOf));
static_assert(std::size(kCodeset6Elements) == 16 && ls::SortedByKey(kCodeset6Elements, kIdOf));

// Codeset-0 identifiers of Q.931 that 1TR6 does not use.
constexpr uint8_t kUnusual0[] = {0x04, 0x14, 0x1C, 0x24, 0x30, 0x34, 0x36, 0x78, 0x7C};

// Decides only between two labels, unusual and unknown. It is asked after the element table has
// been searched, so an identifier listed in both would count as known.
bool IsUnusual0(uint8_t id) {
    for (uint8_t u : kUnusual0)
        if (u == id) return true;
    return false;
}

} // namespace

// Reads e[1] and hands out a view of that many octets without checking them against the message,
// so the caller must have made sure that they are there.
void TR6::Element(const ElementRow& row, const uint8_t* e) {
    const uint8_t length = e[1];
    Summary(row.tag);
    AddOctetBits(e[0], 1, row.label);
    OutputLengthOctet(length);
    // Tag, identifier and length come before this test, so level 1 gets them too. A length of 0
    // ends here as well unless the row handles it, and the content decoders rely on that: all but
    // the cause read octet 3 without testing the size.
    if (detailLevel == 1 || (length == 0 && !row.showsEmpty)) return;
    (this->*row.content)(ls::ByteReader(e + 2, length));
}

// Fallback for identifiers without a row. It needs the same octets as Element, and its summary
// carries identifier and length in hexadecimal after the tag: identifier 0x55 with two octets of
// contents is formatted as 055 and then 02.
void TR6::RawElement(const uint8_t* e, const char* label, const char* tag) {
    AddOctetBits(e[0], 0, label);
    Summary(tag);
    LineAppendF("%03X", e[0]);
    if (detailLevel > 1) AppendLine(line);
    AddOctetBits(e[1], 0, "    Length: ");
    Summary("L");
    LineAppendF("%02X ", e[1]);
    if (detailLevel > 1) AppendLine(line);
    // Takes pointer and count from the length octet, so identifier and length are not repeated
    // among the contents.
    AddOctetLines(e + 2, e[1]);
}

// Every path ends in the same return value, so the walk moves on correctly past elements that are
// not understood. The table is searched first, then the list of unusual identifiers.
uint16_t TR6::ProtocolOutputTR6InfoElemCodeset0(const uint8_t* e) {
    if (const Row* row = ls::FindSorted(kCodeset0Elements, kIdOf, e[0])) Element(*row, e);
    else if (IsUnusual0(e[0])) RawElement(e, "   Unusual 1TR Q931 W-Element des Codesatzes 0 Hex value: ", "Unu1TR-0:");
    else RawElement(e, "   Unknown 1TR6 Q931 W-Element des Codesatzes 0 Hex value: ", "Unk1TR6-0:");
    // The length octet counts itself in, the identifier does not. Contents of 255 octets give 256,
    // which would no longer fit in eight bits.
    return uint16_t(e[1] + 1);
}

// Works as its codeset-0 counterpart, except that 0x04 is the single identifier with a label of
// its own outside the table.
uint16_t TR6::ProtocolOutputTR6InfoElemCodeset6(const uint8_t* e) {
    if (const Row* row = ls::FindSorted(kCodeset6Elements, kIdOf, e[0])) Element(*row, e);
    else if (e[0] == 0x04)
        RawElement(e, "   Unusual 1TR6 Q931 W-Element des Codesatzes 6 Data (DTA) Hex value: ", "DTA");
    else RawElement(e, "   Unknown 1TR6 Q931 W-Element des Codesatzes 6 Hex value: ", "Unk1TR6-6:");
    return uint16_t(e[1] + 1);
}

// The callers here do not ask whether anything is left, so `from` may equal the size, as after a
// cause of exactly two octets. It does not exceed the size, because each caller has tested for the
// octets it skips.
void TR6::ListFrom(const ls::ByteReader& c, size_t from) { ListOctets(c.data(), uint32_t(from), uint32_t(c.size())); }

// Gives elements without inner structure the signature the table needs, so they share the normal
// frame instead of going through RawElement as unknown.
void TR6::ProtocolOutputTR6Raw(const ls::ByteReader& c) { ListFrom(c, 0); }

namespace {

// The cause values of 1TR6, with their hexadecimal form as the token.
constexpr VT kCauses[] = {
    {0x01, 0x01, "Von der Vst gesendet: Invalid call reference value", "0x01"},
    {0x03, 0x03, "Von der Vst gesendet: Bearer service not implemented", "0x03"},
    {0x07, 0x07, "Von der Vst gesendet: Call identity does not exist", "0x07"},
    {0x08, 0x08, "Von der Vst gesendet: Call identity in use", "0x08"},
    {0x0A, 0x0A, "Von der Vst gesendet: No channel available", "0x0A"},
    {0x0F, 0x0F, "Normal call clearing", "0x0F"},
    {0x10, 0x10, "Von der Vst gesendet: Requested facility not implemented", "0x10"},
    {0x11, 0x11, "Von der Vst gesendet: Requested facility not subscribed", "0x11"},
    {0x20, 0x20, "Von der Vst gesendet: Outgoing calls barred", "0x20"},
    {0x21, 0x21, "Von der Vst gesendet: User access busy", "0x21"},
    {0x22, 0x22, "Von der Vst gesendet: Negativer CUG/GBG-Vergleich", "0x22"},
    {0x23, 0x23, "Von der Vst gesendet: Non existent CUG", "0x23"},
    {0x25, 0x25, "Von der Vst gesendet: Kommunikationsbeziehung als SPV nicht erlaubt", "0x25"},
    {0x29, 0x29, "Temporary failure", "0x29"},
    {0x30, 0x30, "Von der Vst gesendet: Reverse charging not allowed at originating end", "0x30"},
    {0x31, 0x31, "Von der Vst gesendet: Reverse charging not allowed at destination end", "0x31"},
    {0x32, 0x32, "Reverse charging rejected", "0x32"},
    {0x35, 0x35, "Von der Vst gesendet: Destination not obtainable", "0x35"},
    {0x38, 0x38, "Von der Vst gesendet: Number changed", "0x38"},
    {0x39, 0x39, "Out of order", "0x39"},
    {0x3A, 0x3A, "Von der Vst gesendet: No user responding", "0x3A"},
    {0x3B, 0x3B, "User busy", "0x3B"},
    {0x3D, 0x3D, "Von der Vst gesendet: Incoming calls barred", "0x3D"},
    {0x3E, 0x3E, "Call rejected", "0x3E"},
    {0x58, 0x58, "Incompatible destination", "0x58"},
    {0x59, 0x59, "Von der Vst gesendet: Network congestion", "0x59"},
    {0x5A, 0x5A, "Von der Vst gesendet: Remote user initiated", "0x5A"},
    {0x60, 0x60, "Mandatory information element is missing", "0x60"},
    {0x64, 0x64, "Invalid information element contents", "0x64"},
    {0x70, 0x70, "Von der Vst gesendet: Local procedure error", "0x70"},
    {0x71, 0x71, "Von der Vst gesendet: Remote procedure error", "0x71"},
    {0x72, 0x72, "Von der Vst gesendet: Remote user suspended", "0x72"},
    {0x73, 0x73, "Von der Vst gesendet: Remote user resumed", "0x73"},
    {0x7F, 0x7F, "Von der Vst gesendet: User info discarded locally", "0x7F"},
};
// Only the number of rows is checked here, not their order; this table is searched with Find.
static_assert(std::size(kCauses) == 34);

// clang-format off
constexpr VT kLocation[] = {
    {0x4, 0x4, "public network", " PubNet"},
    {0x5, 0x5, "private network", " PriNet"},
    {0xF, 0xF, "keine Angabe \x81"
               "ber Entstehungsort",
     " kA"},
};
// clang-format on

constexpr VT kTypeOfAddress[] = {
    {0x00, 0x00, "unknown", "unk"},
    {0x10, 0x10, "international number", " IntNum"},
    {0x20, 0x20, "national number", " NatNum"},
    {0x30, 0x30, "Netzspezifische Rufnummer", " NetNum"},
    {0x40, 0x40, "Teilnehmerrufnummer", " TeilNum"},
    {0x50, 0x50, "reserviert", " Res"},
    {0x60, 0x60, "Kurzrufnummer", " KurzNum"},
    {0x70, 0x70, "Adressenfortsetzung", " Adr"},
};

// Keyed by the low four bits of octet 3, while the types of address above are keyed by bits 7 to 5
// left in place, which is why those rows step by 0x10.
constexpr VT kNumberingPlan[] = {
    {0, 0, "unknown", " Unk"},
    {1, 1, "ISDN numbering plan (CCITT E. 164)", " E164"},
    {2, 2, "Fernsprechnumerierungsplan (CCITT E. 163)", " E163"},
    {3, 3, "Datennumerierungsplan (CCITT X.121)", " X121"},
    {4, 4, "Telexnumerierungsplan (CCITT F.69)", " F69"},
    {5, 5,
     "\x99"
     "ffentlich beweglicher Seefunk Numerierungsplan (CCITT E.120 und E.211)",
     " E120/211"},
    {6, 6,
     "\x99"
     "ffentlich beweglicher Landfunk Numerierungsplan (CCITT E.212 und E.213)",
     " E212/213"},
};

// Types of subaddress; the values with bit 7 set have no row.
constexpr VT kSubaddressType[] = {
    {0x00, 0x00, "User spezifisch, d.h. 4 oder 20 Oktetts beliebig codiert", nullptr},
    {0x10, 0x10, "reserviert f\x81r sp\x84tere Anwendung", nullptr},
    {0x20, 0x20, "spezifische Subadresse", nullptr},
    {0x30, 0x30, "reserviert f\x81r sp\x84tere Anwendung", nullptr},
};

// A single row: any value but 0 in these bits has no text.
constexpr VT kMandatoryZero[] = {
    {0, 0, "vorgeschrieben", nullptr},
};

// The channel selection of a basic access, where two bits suffice to name the B channel.
constexpr VT kBasicChannel[] = {
    {0, 0, "kein Kanal", " keinKan"},
    {1, 1, "B1-Kanal", " B1"},
    {2, 2, "B2-Kanal", " B2"},
    {3, 3, "beliebiger Kanal", " belKan"},
};

// The same two bits on a primary rate access. They cannot name one of its many channels, so value
// 1 refers to the channel number in octet 5.
constexpr VT kPrimaryChannel[] = {
    {0, 0, "kein Kanal", nullptr},
    {1, 1, "siehe Channel Number", nullptr},
    {2, 2, "Value is reserved. Not decoded yet. Hex:0x02 Dez:02", nullptr},
    {3, 3, "beliebiger Kanal", nullptr},
};

} // namespace

// The one decoder entered with an empty view, as its row sets showsEmpty. Octet 3 holds the cause
// value and octet 4, when present, the coding standard and the location; further octets are
// listed.
void TR6::ProtocolOutputTR6Cause(const ls::ByteReader& c) {
    // A cause of length 0 is a valid way of clearing without a reason and gets its own text. The
    // return also keeps at(0) from reading an empty view.
    if (c.size() == 0) {
        PadDetail(9);
        DetailClose("     Ausl\x94sen ohne 'Cause' Angabe");
        return;
    }
    const uint8_t o3 = c.at(0);
    AddOctetBits(o3, 1, "     octet 3");
    AddBitRange(o3, 7, 1, 0, "      Cause value: ");
    // Bit 8 is not part of the cause and is masked off: 0xBB gives 0x3B, "User busy". A value
    // without a row is shown as a number.
    if (const VT* cause = Find(kCauses, o3 & 0x7F)) {
        // The hexadecimal form is a summary text that closes the line.
        Summary(cause->summary);
        CloseLine();
        DetailClose(cause->detail);
    } else {
        AddValueText("", o3, 0x7F, ValueNumbers::kHexAndDecimal);
    }
    // Whether octet 4 exists is taken from the size, not from bit 8 of octet 3.
    if (c.size() == 1) return;
    const uint8_t o4 = c.at(1);
    AddOctetBits(o4, 1, "     octet 4");
    AddBitRange(o4, 7, 6, 0, "      Coding standard: ");
    if (o4 & 0x40) {
        DetailClose("national standard");
    } else {
        DetailClose("Unknown coding standard");
        Summary("UnkCodStan");
    }
    Field(o4, 4, 1, "      Location: ", 0x0F, kLocation);
    ListFrom(c, 2);
}

// For octet 3 = 0x21 the upper mask gives 0x20, "national number", and the lower one 1, the ISDN
// numbering plan. Called, calling, connected and redirecting addresses all come here; the tag
// printed by Element tells them apart in the summary.
void TR6::ProtocolOutputTR6AddressContent(const ls::ByteReader& c) {
    const uint8_t o3 = c.at(0);
    AddOctetBits(o3, 1, "     octet 3");
    AddBitRange(o3, 7, 5, 0, "      Type of address: ");
    Summary(" Adr:");
    ShowValue(o3, 0x70, kTypeOfAddress);
    Field(o3, 4, 1, "      Numbering/addressing plan identification: ", 0x0F, kNumberingPlan);
    // The digits fill the rest of the element. An address may consist of octet 3 alone, and then
    // no digit run is printed.
    if (c.size() > 1) OutputIA5Run(c.data() + 1, uint16_t(c.size() - 1));
}

// Octet 3 is split without remainder into bit 8, the type in bits 7 to 5 and four bits prescribed
// as 0. The subaddress after it is printed as characters whatever its type.
void TR6::ProtocolOutputTR6SubaddressContent(const ls::ByteReader& c) {
    const uint8_t o3 = c.at(0);
    AddOctetBits(o3, 1, "     octet 3");
    AddBitRange(o3, 8, 8, 0, "      Nicht belegt: 1 vorgeschrieben ");
    Field(o3, 7, 5, "      Type of address: ", 0x70, kSubaddressType);
    Field(o3, 4, 1, "      Nicht belegt: ", 0x0F, kMandatoryZero);
    if (c.size() > 1) OutputIA5Run(c.data() + 1, uint16_t(c.size() - 1));
}

// Contents of 89 give access 0x80, the basic access, and channel selection 1, "B1-Kanal". For A9
// the access is 0xA0, and the same 1 means that the channel number in octet 5 applies.
void TR6::ProtocolOutputTR6ChannelId(const ls::ByteReader& c) {
    const uint8_t o3 = c.at(0);
    AddOctetBits(o3, 0, "     octet 3: ");
    const uint8_t access = o3 & 0xF0;
    // The channel bits depend on the kind of access, so for any other value they are left
    // uninterpreted and the following octets are listed.
    if (access != 0x80 && access != 0xA0) {
        AddValueText("unknown kind of channel.", o3, 0xF0, ValueNumbers::kHexAndDecimal);
        ListFrom(c, 1);
        return;
    }
    DetailClose(access == 0x80 ? "Basisanschlu\xE1" : "Prim\x84rmultiplexanschlu\xE1");
    SingleBit(o3, 4, "      Kanalauswahl (P/E-bit): ", "vorgeschriebener Kanal", "bevorzugter Kanal");
    // A basic access is complete with octet 3, so whatever follows is listed without being read as
    // a channel number.
    if (access == 0x80) {
        Field(o3, 2, 1, "      Kanalangabe (ICS): ", 0x03, kBasicChannel);
        ListFrom(c, 1);
        return;
    }
    Field(o3, 2, 1, "      Kanalangabe (ICS): ", 0x03, kPrimaryChannel);
    // From here on each octet is optional and tested before it is read, so a shortened element
    // keeps the output of the octets it does have.
    if (c.size() < 2) return;
    AddOctetBits(c.at(1), 1, "     octet 4");
    if (c.size() < 3) return;
    AddOctetBits(c.at(2), 0, "     octet 5: Channel Number:");
    LineAppendDecimal(c.at(2), 2, " ");
    CloseLine();
    ListFrom(c, 3);
}

// Octet 3 = 0 stands for the connected network; then follow a facility code and an optional
// service indicator, printed by the shared functions. Contents 00 02 01 show "Anrufumleitung" for
// the service "Fernsprechen", without additional information.
void TR6::ProtocolOutputTR6NetworkFacilities(const ls::ByteReader& c) {
    const uint8_t o3 = c.at(0);
    AddOctetBits(o3, 0, "     octet 3: Netzkennung: ");
    // For another network identification the codes are not interpreted, and the octets after it
    // are listed as they are.
    if (o3 != 0) {
        ListFrom(c, 1);
        return;
    }
    DetailClose("Das angeschaltete Netz wird vorausgesetzt");
    if (c.size() < 2) return;
    AddOctetBits(c.at(1), 1, "     octet 4: ");
    ProtocolOutputTR6FacilityCode(c.at(1));
    if (c.size() < 3) return;
    AddOctetBits(c.at(2), 1, "     octet 5: ");
    // Index 2 is the service octet. The function also lists what it cannot decode, so nothing
    // remains to be done here.
    ServiceIndicatorAt(c, 2);
}
