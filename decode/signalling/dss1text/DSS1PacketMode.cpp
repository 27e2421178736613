// Decoders of the DSS1 packet-mode information elements.
#include "DSS1.h"

using VT = Q931InfoElem::ValueText;

namespace {

constexpr VT kCugIndication[] = {
    {1, 1, "Closed user group selection", "SEL "},
    {2, 2, "Closed user group with outgoing access selection and indication", "OutSelInd "},
};

constexpr VT kReverseCharging[] = {
    {1, 1, "Reverse charging requested", nullptr},
};

constexpr VT kFastSelect[] = {
    {0x00, 0x08, "Fast select not requested", nullptr},
    {0x10, 0x10, "Fast select requested with no restiction of response", nullptr},
    {0x18, 0x18, "Fast select requested with restictions of response", nullptr},
};

} // namespace

void DSS1::OutputInformationRate(const uint8_t* c, uint16_t L) {
    static const char* const kOctets[4] = {"     octet 3", "     octet 4", "     octet 5", "     octet 6"};
    static const char* const kLabels[4] = {
        "      Incoming information rate: ",
        "      Outgoing information rate: ",
        "      Minimum incoming information rate: ",
        "      Minimum outgoing information rate: ",
    };
    uint16_t i = 0;
    for (int k = 0; k < 4 && i < L; ++k, ++i) {
        const uint8_t o = c[i];
        AddOctetBits(o, 1, kOctets[k]);
        AddBitRange(o, 5, 1, 0, kLabels[k]);
        AddThroughputClass(o, 0x1F);
        if (!(o & 0x80)) SkipExtension(c, i, L);
    }
    ListOctets(c, i, L);
}

void DSS1::OutputTransitDelayValue(const uint8_t* c) {
    const uint8_t a = c[0], b = c[1], d = c[2];
    if (!(a & 0x80) && !(b & 0x80) && (d & 0x80)) {
        // Up to 21 bits: printed whole, not cut to 16 bits.
        const uint32_t value = uint32_t(a) * 16384u + uint32_t(b) * 128u + (d & 0x7Fu);
        LineAppendF(" %05u", value);
        AppendLine(line);
    } else {
        DetailClose(" Incorrect octet(s)");
        AddOctetLines(c, 3);
    }
}

void DSS1::OutputEndToEndTransitDelay(const uint8_t* c, uint16_t L) {
    static const char* const kLabels[3] = {
        "     Cumulative transit delay value:",
        "     Requested end-to-end transit delay value:",
        "     Maximum end-to-end transit delay value:",
    };
    uint16_t i = 0;
    for (int k = 0; k < 3 && L - i >= 3 && (c[i + 2] & 0x80); ++k, i = uint16_t(i + 3)) {
        PadDetail(9);
        Detail(kLabels[k]);
        OutputTransitDelayValue(c + i);
    }
    ListOctets(c, i, L);
}

void DSS1::OutputTransitDelaySelection(const uint8_t* c, uint16_t L) {
    if (L == 3 && (c[2] & 0x80)) {
        PadDetail(9);
        Detail("     Transit delay selection and indication value:");
        OutputTransitDelayValue(c);
        return;
    }
    AddOctetLines(c, L);
}

void DSS1::OutputPacketLayerBinaryParameters(const uint8_t* c, uint16_t L) {
    const uint8_t o3 = c[0];
    AddOctetBits(o3, 1, "     octet 3");
    Field(o3, 5, 4, "      Fast selected: ", 0x18, kFastSelect);
    SingleBit(o3, 3, "      Expedited data: ", "Request indicated/request accepted", "No request/request denied");
    SingleBit(o3, 2, "      Delivery confirmation: ", "End-to-end confirmation", "Link-by-link confirmation");
    SingleBit(o3, 1, "      Modulus: ", "Modulus 128 sequencing", "Modulus 8 sequencing");
    ListOctets(c, 1, L);
}

void DSS1::OutputForwardBackwardValues(const uint8_t* c, uint16_t L) {
    uint16_t i = 0;
    AddOctetBits(c[0], 0, "     octet 3: Forward value: ");
    LineAppendF(" %03d", c[0] & 0x7F);
    CloseLine();
    if (!(c[0] & 0x80)) SkipExtension(c, i, L);
    if (i + 1 < L) {
        const uint8_t o4 = c[++i];
        AddOctetBits(o4, 0, "     octet 4: Backward value: ");
        LineAppendF(" %03d", o4 & 0x7F);
        CloseLine();
        if (!(o4 & 0x80)) SkipExtension(c, i, L);
    }
    ListOctets(c, i + 1u, L);
}

void DSS1::OutputClosedUserGroup(const uint8_t* c, uint16_t L) {
    const uint8_t o3 = c[0];
    AddOctetBits(o3, 1, "     octet 3");
    Field(o3, 3, 1, "      CUG indication: ", 0x07, kCugIndication);
    uint16_t i = 0;
    if (!(o3 & 0x80)) SkipExtension(c, i, L);
    OutputPrintableRun(c + i + 1, uint16_t(L - 1 - i), "      CUG index code: ", 9);
}

void DSS1::OutputReverseChargeIndication(const uint8_t* c, uint16_t L) {
    AddOctetBits(c[0], 1, "     octet 3");
    Field(c[0], 3, 1, "      Reverse charging indication: ", 0x07, kReverseCharging);
    ListOctets(c, 1, L);
}
