// Decoders of the DSS1 packet-mode information elements, walked as the
// other elements are.
#include "DSS1.h"
#include "Q931Walk.h"

using VT = Q931InfoElem::ValueText;
using Walk = Q931Walk;

namespace {

// Matched against octet 3 under the mask 0x07, so 0x81 gives 1 and finds the first row; 0 and 3 to
// 7 have no row here.
constexpr VT kCugIndication[] = {
    {1, 1, "Closed user group selection", "SEL "},
    {2, 2, "Closed user group with outgoing access selection and indication", "OutSelInd "},
};

constexpr VT kReverseCharging[] = {
    {1, 1, "Reverse charging requested", nullptr},
};

// The rows hold bits 5 and 4 unshifted, as the mask 0x18 leaves them. The first row spans 0x00 to
// 0x08 because both 00 and 01 in those bits mean not requested: 0x88 masks to 0x08 and lands
// there.
constexpr VT kFastSelect[] = {
    {0x00, 0x08, "Fast select not requested", nullptr},
    {0x10, 0x10, "Fast select requested with no restiction of response", nullptr},
    {0x18, 0x18, "Fast select requested with restictions of response", nullptr},
};

} // namespace

void DSS1::OutputInformationRate(const uint8_t* c, uint16_t& pos, uint16_t& rem) {
    static const char* const kOctets[4] = {"     octet 3", "     octet 4", "     octet 5", "     octet 6"};
    static const char* const kLabels[4] = {
        "      Incoming information rate: ",
        "      Outgoing information rate: ",
        "      Minimum incoming information rate: ",
        "      Minimum outgoing information rate: ",
    };
    Walk w(*this, c, pos, rem);
    // The first rate is read from the octet already in hand, so MoveOn is called only from the
    // second on. An element that ends early simply leaves out the later rates.
    for (int k = 0; k < 4 && (k == 0 || w.MoveOn()); ++k) {
        const uint8_t o = w.cur();
        AddOctetBits(o, 1, kOctets[k]);
        AddBitRange(o, 5, 1, 0, kLabels[k]);
        AddThroughputClass(o, 0x1F);
        // Extension octets of this group have to be consumed here, or the next MoveOn would take
        // one of them for the next rate.
        w.ListWhileExtended();
    }
    w.Tail();
}

// Reads three octets without a length check; callers establish with DelayValueAhead that they are
// there.
void DSS1::OutputTransitDelayValue(const uint8_t* c) {
    const uint8_t a = c[0], b = c[1], d = c[2];
    // DelayValueAhead tests bit 8 of the last octet only, so 81 00 85 gets this far and is listed
    // as incorrect.
    if (!(a & 0x80) && !(b & 0x80) && (d & 0x80)) {
        // Up to 21 bits: printed whole, not cut to 16 bits.
        const uint32_t value = uint32_t(a) * 16384u + uint32_t(b) * 128u + (d & 0x7Fu);
        // Seven bits per octet, the highest first: 01 00 85 gives 16384 + 0 + 5 = 16389, and the
        // largest value, 7F 7F FF, is 2097151.
        LineAppendDecimal(value, 5, " ");
        AppendLine(line);
    } else {
        DetailClose(" Incorrect octet(s)");
        AddOctetLines(c, 3);
    }
}

namespace {

// Whether a transit delay value (three octets, the last with bit 8 set)
// starts at the octet in hand (`inHand`) or after it.
bool DelayValueAhead(const Walk& w, bool inHand) {
    const uint32_t first = uint32_t(w.pos) + (inHand ? 0 : 1);
    // The length is tested before the third octet is read. With pos 10 and end 13, a value in hand
    // fits and c[12] is tested; one starting after it has only two octets and is refused.
    return w.end - first >= 3 && (w.c[first + 2] & 0x80);
}

} // namespace

void DSS1::OutputEndToEndTransitDelay(const uint8_t* c, uint16_t& pos, uint16_t& rem) {
    static const char* const kLabels[3] = {
        "     Cumulative transit delay value:",
        "     Requested end-to-end transit delay value:",
        "     Maximum end-to-end transit delay value:",
    };
    Walk w(*this, c, pos, rem);
    int k = 0;
    for (; k < 3 && DelayValueAhead(w, k == 0); ++k) {
        // Skip(2) left the walk on the last octet of the previous value, so one step reaches the
        // next value, where c + pos must point.
        if (k > 0) w.MoveOn();
        PadDetail(9);
        Detail(kLabels[k]);
        OutputTransitDelayValue(c + pos);
        w.Skip(2);
    }
    // With no value printed the whole element is listed; otherwise only what follows the last
    // complete value is left to Tail.
    if (k == 0) return w.ListAll();
    w.Tail();
}

void DSS1::OutputTransitDelaySelection(const uint8_t* c, uint16_t& pos, uint16_t& rem) {
    Walk w(*this, c, pos, rem);
    // Exactly three octets are accepted, unlike the end-to-end element, which takes up to three
    // values in a row.
    if (rem != 3 || !DelayValueAhead(w, true)) return w.ListAll();
    PadDetail(9);
    Detail("     Transit delay selection and indication value:");
    OutputTransitDelayValue(c + pos);
    w.SkipRest();
}

void DSS1::OutputPacketLayerBinaryParameters(const uint8_t* c, uint16_t& pos, uint16_t& rem) {
    Walk w(*this, c, pos, rem);
    const uint8_t o3 = w.cur();
    AddOctetBits(o3, 1, "     octet 3");
    Field(o3, 5, 4, "      Fast selected: ", 0x18, kFastSelect);
    SingleBit(o3, 3, "      Expedited data: ", "Request indicated/request accepted", "No request/request denied");
    SingleBit(o3, 2, "      Delivery confirmation: ", "End-to-end confirmation", "Link-by-link confirmation");
    SingleBit(o3, 1, "      Modulus: ", "Modulus 128 sequencing", "Modulus 8 sequencing");
    w.Tail();
}

void DSS1::OutputForwardBackwardValues(const uint8_t* c, uint16_t& pos, uint16_t& rem) {
    Walk w(*this, c, pos, rem);
    AddOctetBits(w.cur(), 0, "     octet 3: Forward value: ");
    // Bit 8 is the extension bit and not part of the value: 0x85 prints 5.
    LineAppendDecimal(w.cur() & 0x7F, 3, " ");
    CloseLine();
    w.ListWhileExtended();
    // The backward value is optional; without a further octet only the forward value is shown.
    if (w.MoveOn()) {
        const uint8_t o4 = w.cur();
        AddOctetBits(o4, 0, "     octet 4: Backward value: ");
        LineAppendDecimal(o4 & 0x7F, 3, " ");
        CloseLine();
        w.ListWhileExtended();
    }
    w.Tail();
}

void DSS1::OutputClosedUserGroup(const uint8_t* c, uint16_t& pos, uint16_t& rem) {
    Walk w(*this, c, pos, rem);
    const uint8_t o3 = w.cur();
    AddOctetBits(o3, 1, "     octet 3");
    Field(o3, 3, 1, "      CUG indication: ", 0x07, kCugIndication);
    w.ListWhileExtended();
    // The index code takes all remaining octets, so no Tail follows.
    w.PrintableRest("      CUG index code: ", 9);
}

void DSS1::OutputReverseChargeIndication(const uint8_t* c, uint16_t& pos, uint16_t& rem) {
    Walk w(*this, c, pos, rem);
    AddOctetBits(w.cur(), 1, "     octet 3");
    Field(w.cur(), 3, 1, "      Reverse charging indication: ", 0x07, kReverseCharging);
    w.Tail();
}
