// The parameters of the CAPI broadband (B-ISDN) extension: B-Alert Info,
// B-Connect Info with its BCIP and traffic parameters, B-Activate and
// B-ListenProfile, with the bit names of their masks, and the two broadband
// values the facility decoders show. Every element they hold goes to DSS2.
#include <cstdio>

#include "APICONVERT.h"
#include "CapiBitNames.h"

namespace {

using Row = APICONVERT::ElementStructRow;

// Row order is the order of the structs in the message: DecodeBroadbandParameter pairs the k-th
// struct with row k, so moving or dropping a row mislabels what follows it. The number beside a
// label is the element id handed to PrintDss2InfoElement; 0, as in the BCIP row of kBConnect,
// sends the struct to DecodeBcip instead.
constexpr Row kBAlert[] = {{"  NarrowbBC", 0x04}, {"  NarrowbHLC", 0x7D}};
constexpr Row kBActivate[] = {
    {"  AALParams", 0x58}, {"  B-LLI", 0x5F}, {"  End-t-End-TD", 0x42}, {"  NarrowbBC", 0x04}, {"  NarrowbHLI", 0x7D},
};
// clang-format off
constexpr Row kBConnect[] = {
    {"  BCIP", 0},        {"  AALParams", 0x58},    {"  ATM-TrafDesc", 0x59}, {"  B-BC", 0x5E},
    {"  B-HLI", 0x5D},    {"  B-LLI", 0x5F},        {"  End-t-End-TD", 0x42}, {"  QoS-Param", 0x5C},
    {"  TransNetwSel", 0x78},
};
// clang-format on

template <size_t N> constexpr uint16_t Count(const Row (&)[N]) { return uint16_t(N); }

// clang-format off
const char* const kAalValues[6] = {
    "0 - Service: no predifined profile", "1 - Service: AAL voice", "2 - Service: AAL 1", "3 - Service: AAL 2",
    "4 - Service: AAL 3/4",               "5 - Service: AAL 5",
};
// clang-format on
const char* const kBearerValues[6] = {
    "0 - Service: no predifined profile",
    "1 - Service: Constant Bit Rate (CBR)",
    "2 - Service: Variable Bit Rate (VBR) real time",
    "3 - Service: Variable Bit Rate (VBR) non real time",
    "4 - Service: Unspecified Bit Rate (UBR)",
    "5 - Service: Available Bit Rate (ABR)",
};

// Gives null for a code without a name, such as 3, and DecodeBcip then writes "Reserved: " and the
// octet itself.
const char* SubtypeName(uint8_t v) {
    switch (v) {
    case 0: return "null";
    case 1: return "voice-band signal based on 64 kbit/s (G.711/G.722)";
    case 2: return "circuit transport";
    case 4: return "high-quality audio signal transport";
    case 5: return "video signal transport";
    default: return nullptr;
    }
}

// The codes have gaps (2, 3 and 9 to 15 among them), hence a switch and not an indexed table. Null
// means no name, as in SubtypeName.
const char* CbrRateName(uint8_t v) {
    switch (v) {
    case 1: return "64 kbit/s";
    case 4: return "1544 kbit/s";
    case 5: return "6312 kbit/s";
    case 6: return "32064 kbit/s";
    case 7: return "44736 kbit/s";
    case 8: return "97728 kbit/s";
    case 16: return "2048 kbit/s";
    case 17: return "8448 kbit/s";
    case 18: return "34368 kbit/s";
    case 19: return "139264 kbit/s";
    case 64: return "n x 64 kbit/s";
    case 65: return "n x 8 kbit/s";
    default: return nullptr;
    }
}

} // namespace

// ---- bit names

char* APICONVERT::GetBearerMaskBitName(uint16_t bit, char* buffer) {
    // clang-format off
    static const char* const kNames[] = {
        "any match ", "Constant Bit Rate (CBR)", "Variable Bit Rate (VBR) real time",
        "Variable Bit Rate (VBR) non real time", "Unspecified Bit Rate (UBR)", "Available Bit Rate (ABR)",
    };
    // clang-format on
    return ls::capi::NameBit(kNames, 6, "Unspecified BearerMask ", bit, buffer);
}

// There is no "any match" entry here, so a class sits one bit lower than in GetBearerMaskBitName:
// ABR is bit 4 here and bit 5 there. The two tables can't be merged.
char* APICONVERT::GetBearerClassBitName(uint16_t bit, char* buffer) {
    static const char* const kNames[] = {
        "Constant Bit Rate (CBR)",    "Variable Bit Rate (VBR) real time", "Variable Bit Rate (VBR) non real time",
        "Unspecified Bit Rate (UBR)", "Available Bit Rate (ABR)",
    };
    return ls::capi::NameBit(kNames, 5, "Unspecified BearerClass ", bit, buffer);
}

// Bit numbers agree with the AAL values in kAalValues: bit 2 and value 2 both stand for AAL 1.
char* APICONVERT::GetAalMaskBitName(uint16_t bit, char* buffer) {
    static const char* const kNames[] = {"any match ", "AAL voice ", "AAL 1 ", "AAL 2 ", "AAL 3/4 ", "AAL 5 "};
    return ls::capi::NameBit(kNames, 6, "Unspecified AALMask ", bit, buffer);
}

char* APICONVERT::GetTmoMaskBitName(uint16_t bit, char* buffer) {
    static const char* const kNames[] = {"tf (tagging forward)", "tb (tagging backward)"};
    return ls::capi::NameBit(kNames, 2, "Unspecified TMOMask ", bit, buffer);
}

// With a count of 0, NameBit never reads the name table, so the null pointer is fine; bit 3 gives
// "Unspecified InfoMask 3".
char* APICONVERT::GetBroadbandInfoMaskBitName(uint16_t bit, char* buffer) {
    return ls::capi::NameBit(nullptr, 0, "Unspecified InfoMask ", bit, buffer);
}

// ---- the parameters

void APICONVERT::DecodeBroadbandParameter(const char* label, uint16_t parameter, const ElementStructRow* rows,
                                          uint16_t count) {
    const uint8_t* c = nullptr;
    const uint16_t n = LabelledParameter(label, parameter, c);
    if (!HasContent(n)) return;
    PrintHexOctets(c, n);
    // Holds the walk position between the NextSubStruct calls, so it has to live outside the loop;
    // set back to 0 on each pass, every row would read the first struct.
    uint32_t offset = 0;
    for (uint16_t k = 0; k < count; ++k) {
        // The label goes out before the struct is looked for, so a missing element still has its
        // line in the output.
        PrintLabel(rows[k].label);
        const uint8_t* s = nullptr;
        const uint16_t m = NextSubStruct(c, n, offset, s);
        if (m == kAbsent) Append("Not part of message !");
        // Moves on to the next row instead of leaving, so the labels of the later rows still
        // appear when the parameter ends early.
        if (m == kAbsent || m == kTooLong || m == 0) continue;
        PrintHexOctets(s, m);
        if (rows[k].ieId) PrintDss2InfoElement(rows[k].ieId, m, s);
        else DecodeBcip(s, m);
    }
    // The count tells how many structs the rows have accounted for; what follows them is shown as
    // unexpected.
    PrintUnexpectedStructs(c, n, count);
}

void APICONVERT::DecodeBAlertInfo(uint16_t parameter) {
    DecodeBroadbandParameter("B-Alert Info", parameter, kBAlert, Count(kBAlert));
}

void APICONVERT::DecodeBActivate(uint16_t parameter) {
    DecodeBroadbandParameter("B-Activate", parameter, kBActivate, Count(kBActivate));
}

void APICONVERT::DecodeBConnectInfo(uint16_t parameter) {
    DecodeBroadbandParameter("B-Connect Info", parameter, kBConnect, Count(kBConnect));
}

// Reads two little-endian 32-bit values, then two structs whose meaning depends on them: the AAL
// value decides how the first struct is split, the bearer value which fields the second one has.
// The values must therefore be read first.
void APICONVERT::DecodeBcip(const uint8_t* b, uint16_t k) {
    // The AAL value and the bearer value, each 32 bits.
    uint32_t value[2] = {0, 0};
    static const char* const kLabels[2] = {"    AAL value", "    Bearer val."};
    for (int i = 0; i < 2; ++i) {
        PrintLabel(kLabels[i]);
        // A value cut short shows its octets under its own label and uses up the content. With 6
        // octets the AAL value takes 4, the other 2 appear under "Bearer val.", and the bearer
        // stays 0. Setting k to 0 also keeps the next pass and the struct lookups from reading
        // these octets again.
        if (k < 4) {
            if (k) PrintHexOctets(b, k);
            k = 0;
            continue;
        }
        value[i] = ls::ByteReader(b, k).u32le_at(0);
        const char* const* names = i == 0 ? kAalValues : kBearerValues;
        // Both name tables have six entries, so this one bound serves for either.
        if (value[i] < 6) {
            Append(names[value[i]]);
        } else {
            Append("Reserved: ");
            PrintHalves(value[i]);
        }
        b += 4;
        k = uint16_t(k - 4);
    }
    const uint32_t aal = value[0], bearer = value[1];

    PrintLabel("    AALAddPara");
    const uint8_t* a = nullptr;
    // By now b and k have moved past the two values, so struct 0 is the first one behind them.
    const uint16_t m = GetSubStruct(b, k, 0, a);
    if (m != kAbsent && m != kTooLong && m > 0) {
        // For this AAL value the struct is split into a subtype octet and a rate octet; for the
        // others it stays in hexadecimal. The octets 01 04 05 give the voice-band subtype, "1544
        // kbit/s", and 05 on the "unexpected" line.
        if (aal == 2) { // AAL 1
            PrintLabel("    Subtype");
            if (const char* name = SubtypeName(a[0])) {
                Append(name);
            } else {
                Append("Reserved: ");
                PrintHexOctets(a, 1);
            }
            PrintLabel("    CBR rate");
            // The rate label is already out, so a struct of one octet shows "CBR rate" with
            // nothing after it.
            if (m > 1) {
                if (const char* name = CbrRateName(a[1])) {
                    Append(name);
                } else {
                    Append("Reserved: ");
                    PrintHexOctets(a + 1, 1);
                }
            }
            if (m > 2) PrintOctetsFrom("    unexpected", a, m, 2);
        } else {
            PrintHexOctets(a, m);
        }
    }
    PrintLabel("    TraffPara");
    const uint8_t* t = nullptr;
    const uint16_t r = GetSubStruct(b, k, 1, t);
    if (r != kAbsent && r != kTooLong && r > 0) DecodeTrafficParameters(bearer, t, r);
    PrintUnexpectedStructs(b, k, 2);
}

// Picks a list of 32-bit fields by bearer value and reads them in order until the struct is used
// up. Expects r to be above 0, which DecodeBcip checks.
void APICONVERT::DecodeTrafficParameters(uint32_t bearer, const uint8_t* t, uint16_t r) {
    // These values have no field list, so the struct is shown as plain octets.
    if (bearer == 0 || bearer > 5) {
        PrintHexOctets(t, r);
        return;
    }
    // The fields by bearer value; a null label marks the options mask.
    static const char* const kCbr[] = {"    ForwPCR", "    BackwPCR"};
    static const char* const kVbr[] = {"    ForwPCR", "    BackwPCR", "    ForwSCR", "    BackwSCR",
                                       "    ForwMBS", "    BackwMBS", nullptr};
    static const char* const kAbr[] = {"    ForwPCR", "    BackwPCR", "    ForwMCR", "    BackwMCR"};
    // The default pair of peak rates serves bearers 1 and 4; the two VBR kinds take seven fields
    // (28 octets) and ABR four (16 octets).
    const char* const* fields = kCbr;
    uint16_t count = 2;
    if (bearer == 2 || bearer == 3) {
        fields = kVbr;
        count = 7;
    } else if (bearer == 5) {
        fields = kAbr;
        count = 4;
    }
    for (uint16_t i = 0; i < count; ++i) {
        PrintLabel(fields[i] ? fields[i] : "    TrafManageOpt");
        // Goes on rather than returning, so the remaining labels are still listed. With 10 octets
        // for bearer 5, two fields are read, the last 2 octets show under "ForwMCR", and
        // "BackwMCR" stands alone.
        if (r == 0) continue;
        if (r < 4) {
            PrintHexOctets(t, r);
            r = 0;
            continue;
        }
        const uint32_t v = ls::ByteReader(t, 4).u32le_at(0);
        if (fields[i]) {
            PrintUnsigned(2, v, 7, 2);
        } else {
            PrintHalves(v);
            PrintBitNames(v, 32, GetTmoMaskBitName);
        }
        t += 4;
        r = uint16_t(r - 4);
    }
    // Starts at 0 because t has already been moved past the fields read.
    if (r > 0) PrintOctetsFrom("    unexpected", t, r, 0);
}

// The caller prints the label first. Fewer than four octets can't form the mask and are shown as
// they are; octets after the fourth go to the "unexpected" line.
void APICONVERT::PrintListenMask(const uint8_t* c, uint16_t l, BitNamer name) {
    if (l < 4) {
        if (l) PrintHexOctets(c, l);
        return;
    }
    const uint32_t mask = ls::ByteReader(c, l).u32le_at(0);
    PrintHalves(mask);
    PrintBitNames(mask, 32, name);
    if (l > 4) PrintOctetsFrom("    unexpected", c, l, 4);
}

void APICONVERT::DecodeBListenProfile(uint16_t parameter) {
    const uint8_t* c = nullptr;
    const uint16_t n = LabelledParameter("B-ListenProfile", parameter, c);
    if (!HasContent(n)) return;
    PrintHexOctets(c, n);
    // The option selects between two incompatible layouts: three structs that each wrap a mask, or
    // two bare 32-bit masks in a row. Reading one as the other would take length octets for mask
    // bits.
    if (Options().BCAPIold) {
        struct MaskStruct {
            const char* label;
            const char* maskLabel;
            BitNamer name;
        };
        static const MaskStruct kMasks[3] = {
            {"  B-InfoMask", "    InfoMask1", GetBroadbandInfoMaskBitName},
            {"  BCIP-AALMask", "    AALMask1", GetAalMaskBitName},
            {"  BCIP-BearerMask", "    BearerMask1", GetBearerMaskBitName},
        };
        uint32_t offset = 0;
        for (const MaskStruct& m : kMasks) {
            PrintLabel(m.label);
            const uint8_t* s = nullptr;
            const uint16_t l = NextSubStruct(c, n, offset, s);
            if (l == kAbsent) Append("Not part of message !");
            if (l == kAbsent || l == kTooLong || l == 0) continue;
            PrintLabel(m.maskLabel);
            PrintListenMask(s, l, m.name);
        }
        PrintUnexpectedStructs(c, n, 3);
        return;
    }
    // Two plain masks: AAL, then bearer.
    PrintLabel("    AALMask");
    if (n < 4) {
        PrintHexOctets(c, n);
        return;
    }
    // The length is given as 4, not n, so that the bearer mask behind it isn't reported as
    // unexpected octets of the AAL mask.
    PrintListenMask(c, 4, GetAalMaskBitName);
    if (n == 4) return;
    PrintLabel("    BearerMask1");
    // A total of 6 octets leaves 2, shown raw under this label; a total of 10 gives the full mask
    // and 2 unexpected octets.
    PrintListenMask(c + 4, uint16_t(n - 4), GetBearerMaskBitName);
}

// ---- values shown by the facility decoders

void APICONVERT::PrintBearerClassesSupported(uint32_t mask) {
    // Prints its own label, which is why ReadFacilityFixed leaves the label out for
    // Form::kBearerClasses.
    PrintLabel("  BCs supp.");
    PrintHalves(mask);
    PrintBitNames(mask, 32, GetBearerClassBitName);
}

// Writes the value alone, after a label printed by the caller; a type of 3 gives "Reserved: " and
// the number.
void APICONVERT::PrintBConfType(uint32_t type) {
    static const char* const kTypes[3] = {"Controller capatibilities", "Network and line configuration",
                                          "Segmentation Speed calibration"};
    if (type < 3) {
        Append(kTypes[type]);
    } else {
        Append("Reserved: ");
        PrintUnsigned(2, type, 7, 1);
    }
}
