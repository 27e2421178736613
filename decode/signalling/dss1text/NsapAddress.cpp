// The NSAP address printer: AFI, initial domain identifier, HO-DSP, ESI and
// SEL of an ATM end system address, one field per line.
#include "NsapAddress.h"

#include "BoundedText.h"
#include "ProtocolTags.h"

namespace {

constexpr std::string_view kHoDsp[] = {
    "     HO-DSP 1st octet: ", "     HO-DSP 2nd octet: ", "     HO-DSP 3rd octet: ", "     HO-DSP 4th octet: ",
    "     HO-DSP 5th octet: ", "     HO-DSP 6th octet: ", "     HO-DSP 7th octet: ", "     HO-DSP 8th octet: ",
    "     HO-DSP 9th octet: ", "     HO-DSP 10th octet: "};
constexpr std::string_view kEsi[] = {"     ESI 1st octet: ", "     ESI 2nd octet: ", "     ESI 3rd octet: ",
                                     "     ESI 4th octet: ", "     ESI 5th octet: ", "     ESI 6th octet: "};

} // namespace

NSAPAddress::NSAPAddress(ls::DecoderContext* context) : ProtocolOutputLine(context) {
    detailLevel = 0;
    protocolTag = ls::tag::kUnset;
    indent = 0;
}

void NSAPAddress::OctetField(const uint8_t* a, uint16_t count, uint16_t index, std::string_view label,
                             const char* after) {
    if (index >= count) return;
    const uint8_t o = a[index];
    AddOctetBits(o, 0, label);
    // " Dec: %d  HEX: %02XH", composed and appended at once.
    ls::ShortText<32> t;
    t.Put(" Dec: ", 6);
    t.Decimal(o);
    t.Put("  HEX: ", 7);
    t.end = ls::PutHex2(t.end, o);
    t.Put("H", 1);
    LineAppendN(t.text, t.size());
    if (after) {
        LineAppendChar(' ');
        LineAppend(after);
    }
    CloseLine();
}

void NSAPAddress::NumberedFields(const uint8_t* a, uint16_t count, uint16_t first, uint16_t n,
                                 const std::string_view* labels) {
    for (uint16_t i = 0; i < n; ++i) OctetField(a, count, uint16_t(first + i), labels[i]);
}

void NSAPAddress::DomainPartAndSystem(const uint8_t* a, uint16_t count, uint16_t first, uint16_t hoDsp) {
    NumberedFields(a, count, first, hoDsp, kHoDsp);
    NumberedFields(a, count, 13, 6, kEsi);
    OctetField(a, count, 19, "     SEL octet: ");
    Rest(a, count, 20);
}

void NSAPAddress::Rest(const uint8_t* a, uint16_t count, uint16_t from) {
    if (from < count) AddOctetLines(a + from, uint16_t(count - from));
}

void NSAPAddress::OutputNSAPAddress(const uint8_t* a, uint16_t count, char* text, uint32_t capacity, uint16_t tag,
                                    uint16_t level, uint8_t indentation) {
    SetOutput(text, capacity);
    protocolTag = tag;
    detailLevel = level;
    indent = indentation;
    ClearLine();
    if (!a || count == 0) return;
    AddText(1, "\n");
    const uint8_t afi = a[0];
    AddOctetBits(afi, 0, "     AFI: ");
    switch (afi) {
    case 0x39: { // DCC
        Summary("DCC ");
        DetailClose("DCC (Data Country Code) Address Format");
        OctetField(a, count, 1, "     DCC 1st octet: ");
        OctetField(a, count, 2, "     DCC 2nd octet: ");
        if (count > 2) {
            PadDetail(9);
            Detail("     DCC:");
            LineAppendChar(' ');
            LineAppend(NameDCCCountry(uint16_t(a[1] << 4 | a[2] >> 4)));
            CloseLine();
        }
        DomainPartAndSystem(a, count, 3, 10);
        break;
    }
    case 0x47: { // ICD
        Summary("ICD ");
        DetailClose("ICD (Intern. Code Designator) Address Format");
        OctetField(a, count, 1, "     ICD 1st octet: ");
        if (count > 2) {
            const uint8_t d[4] = {uint8_t(a[1] >> 4), uint8_t(a[1] & 15), uint8_t(a[2] >> 4), uint8_t(a[2] & 15)};
            const bool bcd = d[0] < 10 && d[1] < 10 && d[2] < 10 && d[3] < 10;
            const uint16_t icd = bcd ? uint16_t(d[0] * 1000 + d[1] * 100 + d[2] * 10 + d[3]) : 0;
            OctetField(a, count, 2, "     ICD 2nd octet: ", NameICDRegistry(icd));
        }
        DomainPartAndSystem(a, count, 3, 10);
        break;
    }
    case 0x45: { // E.164
        Summary("E.164 ");
        DetailClose("E.164 Address Format");
        if (count > 1) {
            // Sixteen semi-octets in octets 1 to 8; a leading 0000 is shown apart.
            unsigned nibble = 0;
            if ((a[1] >> 4) == 0) {
                PadDetail(9);
                DetailClose("      leading semi octet 0000");
                nibble = 1;
            }
            PadDetail(9);
            Detail("     E.164: ");
            for (; nibble < 16; ++nibble) {
                const uint16_t index = uint16_t(1 + nibble / 2);
                if (index >= count) break;
                const unsigned digit = nibble % 2 ? a[index] & 15 : a[index] >> 4;
                if (detailLevel != 4) LineAppendChar("0123456789ABCDEF"[digit]);
            }
            CloseLine();
        }
        DomainPartAndSystem(a, count, 9, 4);
        break;
    }
    default:
        LineAppendDecimal(afi, 3, " ", " ");
        LineAppendHex(afi, 2, "", "H");
        CloseLine();
        Rest(a, count, 1);
        break;
    }
    // A line still pending (levels that close no lines) belongs to this call.
    FlushLine();
}
