// The B protocol structure of CAPI 2.0: the B1, B2 and B3 protocol words with
// their names, the configurations whose layout is known field by field, and
// the global configuration.
#include "APICONVERT.h"

namespace {

// One row of a protocol table: the word as it stands in the structure, and the text printed for
// it. NameOf scans the rows from the front, so their order does not affect the result, but each
// value may appear only once, because the first match decides.
struct ProtocolName {
    uint16_t value;
    bool broadband; // named only with the broadband extension (BCAPI)
    const char* name;
};

// Rows 10 to 13 get a name only while Options().BCAPI is nonzero. Otherwise value 10 prints as
// "unspecified B1Protocol " and its number, just like a value that has no row.
constexpr ProtocolName kB1[] = {
    {0, false, "64 kBit/s with HDLC framing"},
    {1, false, "64 kBit/s bit transparent"},
    {2, false, "V.110 asynchronous op. with start/stop"},
    {3, false, "V.110 synchronous op. with HDLC"},
    {4, false, "T.30 modem for fax group 3"},
    {5, false, "64 kBit/s inverted with HDLC"},
    {6, false, "56 kBit/s bit transparent"},
    {7, false, "Modem with all negotiations"},
    {8, false, "Modem async. op. with start/stop"},
    {9, false, "Modem sync. op. with HDLC framing"},
    {10, true, "Broadband Extension AAL 1 (also for AAL voice)"},
    {11, true, "Broadband Extension AAL 2"},
    {12, true, "Broadband Extension AAL 3/4"},
    {13, true, "Broadband Extension AAL 5"},
    {0x8001, false, "V.110 RFC 1662"},
};
constexpr ProtocolName kB2[] = {
    {0, false, "ISO 7776 (X.75 SLP)"},
    {1, false, "Transparent"},
    {2, false, "SDLC"},
    {3, false, "LAPD according Q.921 for D channel X.25"},
    {4, false, "T.30 for fax group 3"},
    {5, false, "Point to Point Protocol (PPP)"},
    {6, false, "Transparent (ignore framing errors of B1)"},
    {7, false, "Modem err. corr. and comp. (V.42bis or MNP5)"},
    {8, false, "ISO 7776 (X.75 SLP) supp. V.42bis comp"},
    {9, false, "V.120 asynchronous mode"},
    {10, false, "V.120 async. mode supporting V.42bis"},
    {11, false, "V.120 bit transparent mode"},
    {12, false, "LAPD according Q.921 incl. free SAPI sel."},
    {13, true, "Q.2110"},
};
constexpr ProtocolName kB3[] = {
    {0, false, "Transparent"},
    {1, false, "T.90NL with compatibility to T.70NL"},
    {2, false, "ISO 8208 (X.25 DTE-DTE)"},
    {3, false, "X.25 DCE"},
    {4, false, "T.30 for fax group 3"},
    {5, false, "T.30 for fax group 3 with ext."},
    {6, false, "reserved"},
    {7, false, "Modem"},
    {0x8002, false, "T.90 X.25"},
    {0xC001, false, "Q.X931 signalling"},
};

// The array is taken by reference so that N comes from the table itself, which lets the three
// tables differ in length. A broadband row that matches while the extension is off yields null,
// the same as an unknown value, so the caller needs just one fallback.
template <size_t N> const char* NameOf(const ProtocolName (&table)[N], uint16_t value, bool broadband) {
    for (const ProtocolName& p : table)
        if (p.value == value) return (!p.broadband || broadband) ? p.name : nullptr;
    return nullptr;
}

// Reads a little-endian word at off. The length m counts from c, not from off, so a word at offset
// 4 needs m to be at least 6. The callers below compare m with their layout first.
uint16_t Word(const uint8_t* c, uint16_t m, uint16_t off) { return ls::ByteReader(c, m).u16le_at(off); }

// clang-format off
const char* const kFaxOptionBits[16] = {
    " - Enable high resolution",
    " - Accept incoming fax-polling requests",
    nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
    " - Enable JPEG negotiation (continuous-tone colour mode according to T.4 Annex E)",
    " - Enable JBIG colour and gray-scale negotiation according to T.43",
    " - Do not use JBIG progressive bi-level image compression",
    " - Do not use MR compression",
    " - Do not use MMR compression",
    " - Do not use ECM",
};
// clang-format on

} // namespace

void APICONVERT::PrintBProtocolParameter(uint16_t parameter) {
    const uint8_t* content = nullptr;
    // The lookup sets `content`: it runs before the content is handed on.
    const uint16_t n = LabelledParameter("BProtocol", parameter, content);
    // The null label tells DecodeBProtocol not to print a second label line, since
    // LabelledParameter was already given "BProtocol".
    DecodeBProtocol(content, n, nullptr);
}

// Prints the octets from index `from` to the end of the content; with m = 10 and from = 8 these
// are octets 8 and 9. The label is printed even when nothing is left. The m > from test also keeps
// the unsigned difference from wrapping to a huge length.
void APICONVERT::PrintOctetsFrom(const char* label, const uint8_t* c, uint16_t m, uint16_t from) {
    PrintLabel(label);
    if (m > from) PrintHexOctets(c + from, uint16_t(m - from));
}

// With a null label the label line has been printed by the caller.
void APICONVERT::DecodeBProtocol(const uint8_t* p, uint16_t n, const char* label) {
    if (label) PrintLabel(label);
    if (!HasContent(n)) return;
    // The whole content is shown as raw octets before it is broken down, so values that get no
    // name below can still be looked up.
    PrintHexOctets(p, n);
    const bool broadband = Options().BCAPI != 0;
    static const char* const kLabels[3] = {"  B1 protocol", "  B2 protocol", "  B3 protocol"};
    static const char* const kUnspecified[3] = {"unspecified B1Protocol ", "unspecified B2Protocol ",
                                                "unspecified B3Protocol "};
    uint16_t value[3];
    for (uint16_t k = 0; k < 3; ++k) {
        PrintLabel(kLabels[k]);
        // Here n is the number of octets left from p + 2 * k, not the full length. With 5 octets
        // it is 5, 3 and then 1, so the third word is reported as 1 octet held where 2 are needed.
        // Returning here also ensures that the second pass never uses an unset entry of value.
        if (n < 2) {
            PrintStructLengthError(p + 2 * k, n, 2);
            return;
        }
        // The reader starts at p, so its length has to reach the end of word k: 2, 4 and 6 octets
        // for k = 0, 1 and 2.
        value[k] = Word(p, uint16_t(2 * k + 2), uint16_t(2 * k));
        const char* name = k == 0   ? NameOf(kB1, value[k], broadband)
                           : k == 1 ? NameOf(kB2, value[k], broadband)
                                    : NameOf(kB3, value[k], broadband);
        if (name) {
            Append(name);
        } else {
            Append(kUnspecified[k]);
            PrintDecimal(2, value[k], 5, 2);
        }
        // After the loop n has dropped by 6 and is the length of the area that starts at p + 6.
        // Both the step here and that offset depend on the three words being two octets each.
        n = uint16_t(n - 2);
    }
    const uint8_t* area = p + 6;
    static const char* const kConfigs[4] = {"  B1 Config", "  B2 Config", "  B3 Config", "  GlobalConf"};
    for (uint16_t k = 0; k < 4; ++k) {
        PrintLabel(kConfigs[k]);
        const uint8_t* c = nullptr;
        // GetSubStruct reports structure k by its length and points c at the content. The result
        // can also be one of the markers kAbsent and kTooLong, so those are ruled out before m is
        // used as a length. Skipping m == 0 as well means the decoders get at least one octet; the
        // first octet read for B2 protocol 7 relies on that.
        const uint16_t m = GetSubStruct(area, n, k, c);
        if (m == kAbsent || m == kTooLong || m == 0) continue;
        switch (k) {
        case 0: DecodeB1Config(value[0], c, m); break;
        case 1: DecodeB2Config(value[1], c, m); break;
        case 2: DecodeB3Config(value[2], c, m); break;
        default: DecodeGlobalConfig(c, m); break;
        }
    }
    // The four known structures have indexes 0 to 3, so 4 is the first index that counts as
    // unexpected.
    PrintUnexpectedStructs(area, n, 4);
}

// Protocols 2, 3 and 0x8001 use four words (8 octets); 7, 8 and 9 add two more (12 octets).
// Protocol 4 has four words of its own and 10 has one. For the other values no layout is known
// here, and the octets are printed as unexpected.
void APICONVERT::DecodeB1Config(uint16_t b1, const uint8_t* c, uint16_t m) {
    switch (b1) {
    case 2:
    case 3:
    case 7:
    case 8:
    case 9:
    case 0x8001: {
        if (m < 8) {
            PrintOctetsFrom("    Too short", c, m, 0);
            return;
        }
        PrintLabel("    MaxBitRate");
        PrintDecimal(2, Word(c, m, 0), 5, 2);
        PrintLabel("    BitsPerChr");
        PrintDecimal(2, Word(c, m, 2), 5, 2);
        PrintLabel("    parity");
        const uint16_t parity = Word(c, m, 4), stop = Word(c, m, 6);
        if (parity == 0) Append("none (default)");
        else if (parity == 1) Append("odd");
        else if (parity == 2) Append("even");
        else PrintDecimal(2, parity, 2, 1);
        PrintLabel("    stop bits");
        if (stop == 0) Append("1 stop bit (default)");
        else if (stop == 1) Append("2 stop bit");
        else PrintDecimal(2, stop, 2, 1);
        // Protocols 2, 3 and 0x8001 end after the stop bits, so anything from octet 8 on is
        // surplus for them, while for 7 to 9 it holds the options and the speed negotiation.
        if (b1 < 7 || b1 > 9) {
            if (m > 8) PrintOctetsFrom("    unexpected", c, m, 8);
            return;
        }
        if (m < 12) {
            PrintOctetsFrom("    Too short", c, m, 8);
            return;
        }
        // Bits 0 and 1 are single switches, followed by three fields of two bits each. For example
        // 0x55 gives " disable retrain", guard tone 1 (1800 hz), loudspeaker 1 (on during dialing)
        // and volume 1 (normal low). The mask 3 keeps each index inside its table of four; higher
        // bits show up only in the decimal number.
        const uint16_t o = Word(c, m, 8);
        PrintLabel("    Options");
        PrintDecimal(2, o, 5, 1);
        if (o & 1) Append(" disable retrain");
        if (o & 2) Append(" disable ring tone");
        static const char* const kGuard[4] = {"no guard tone (default)", "1800 hz", "550 hz", "undefined value 11"};
        static const char* const kSpeaker[4] = {"off", "on during dialing and negotiation (default)", "always on",
                                                "undefined value 11"};
        static const char* const kVolume[4] = {"silent", "normal low (default) ", "normal high", "maximum"};
        PrintLabel("     Guardtone");
        Append(kGuard[(o >> 2) & 3]);
        PrintLabel("     LoudSpeak");
        Append(kSpeaker[(o >> 4) & 3]);
        PrintLabel("     LoudSpVol");
        Append(kVolume[(o >> 6) & 3]);
        PrintLabel("    Speed Nego");
        PrintDecimal(2, Word(c, m, 10), 5, 2);
        if (m > 12) PrintOctetsFrom("    unexpected", c, m, 12);
        return;
    }
    case 4: {
        if (m < 8) {
            PrintOctetsFrom("    Too short", c, m, 0);
            return;
        }
        static const char* const kLabels[4] = {"    MaxBitRate", "    TransLevDB", "    reserved 1", "    reserved 2"};
        for (uint16_t k = 0; k < 4; ++k) {
            PrintLabel(kLabels[k]);
            PrintDecimal(2, Word(c, m, uint16_t(2 * k)), 2, 1);
        }
        if (m > 8) PrintOctetsFrom("    unexpected", c, m, 8);
        return;
    }
    case 10: {
        PrintLabel("    ConvSublProt");
        // The label is already out, so a single octet is shown raw on that line instead of under a
        // "Too short" label.
        if (m < 2) {
            PrintHexOctets(c, m);
            return;
        }
        const uint16_t v = Word(c, m, 0);
        if (v == 0) Append("Source clock frequency recovery method");
        else if (v == 1) Append("Structured data transfer method");
        else PrintDecimal(2, v, 2, 1);
        if (m > 2) PrintOctetsFrom("    unexpected", c, m, 2);
        return;
    }
    default: PrintOctetsFrom("    unexpected", c, m, 0); return;
    }
}

// Protocols 0, 2, 3 and 8 to 12 share the first four octets. After them 8 and 10 carry three
// compression words, the others an optional XID structure. Protocol 7 is a set of option bits, and
// 13 is decoded only with the broadband extension.
void APICONVERT::DecodeB2Config(uint16_t b2, const uint8_t* c, uint16_t m) {
    switch (b2) {
    case 0:
    case 2:
    case 3:
    case 8:
    case 9:
    case 10:
    case 11:
    case 12: {
        if (m < 4) {
            PrintOctetsFrom("    Too short", c, m, 0);
            return;
        }
        PrintLabel("    Address A");
        // For the LAPD protocols the TEI sits in the upper seven bits, so bit 0 is masked off and
        // the rest shifted down: 0x82 prints as fixed TEI 65.
        if (b2 == 3 || b2 == 12) { // LAPD: the TEI
            if (c[0] == 0) {
                Append("automatic TEI assignment procedure");
            } else {
                Append("fixed TEI: ");
                PrintDecimal(2, (c[0] & 0xFE) >> 1, 3, 1);
            }
        } else {
            PrintHexOctets(c, 1);
        }
        PrintLabel("    Address B");
        PrintHexOctets(c + 1, 1);
        PrintLabel("    Mod. Mode");
        if (c[2] == 8) Append("8 - normal operation");
        else if (c[2] == 128) Append("128 - extended operation");
        else PrintHexOctets(c + 2, 1);
        PrintLabel("    WindowSize");
        PrintHexOctets(c + 3, 1);
        // The three words at offsets 4, 6 and 8 bring the required length to 10. A shorter
        // configuration keeps the fields already printed and shows what follows octet 3 raw.
        if (b2 == 8 || b2 == 10) {
            if (m < 10) {
                PrintOctetsFrom("    Too short", c, m, 4);
                return;
            }
            const uint16_t direction = Word(c, m, 4);
            PrintLabel("    direction");
            if (direction == 0) Append("all directions (default)");
            else if (direction == 1) Append("incoming data only");
            else if (direction == 2) Append("outgoing data only");
            else PrintDecimal(2, direction, 2, 1);
            PrintLabel("    NuCodeWord");
            PrintDecimal(2, Word(c, m, 6), 5, 1);
            PrintLabel("    MaxStrLen");
            PrintDecimal(2, Word(c, m, 8), 5, 1);
            if (m > 10) PrintOctetsFrom("    unexpected", c, m, 10);
            return;
        }
        // The XID is a structure of its own starting at octet 4. It needs a length octet and at
        // least one octet of content, so no XID line appears below six octets.
        if (m > 5) {
            PrintLabel("    XID");
            const uint8_t* xid = nullptr;
            const uint16_t x = GetSubStruct(c + 4, uint16_t(m - 4), 0, xid);
            if (x != kAbsent && x != kTooLong && x > 0) PrintHexOctets(xid, x);
            PrintUnexpectedStructs(c + 4, uint16_t(m - 4), 1);
        }
        return;
    }
    case 7: {
        const uint8_t o = c[0];
        static const char* const kBits[5] = {" disable V.42/V.42bis ", " disable MNP4/MNP5 ",
                                             " disable transparent mode ", " disable V.42 negotiation ",
                                             " disable compression "};
        for (int bit = 0; bit < 5; ++bit)
            if (o & (1 << bit)) Append(kBits[bit]);
        // The five known bits add up to 0x1F. If a higher bit is set, the octet is added in hex:
        // 0x21 prints " disable V.42/V.42bis " and then the raw octet.
        if (o > 0x1F) PrintHexOctets(c, 1);
        return;
    }
    case 13:
        if (Options().BCAPI) {
            // The layout takes 17 octets: 3 reserved, three words at 3, 5 and 7, and two double
            // words at 9 and 13.
            if (m < 17) {
                PrintHexOctets(c, m);
                return;
            }
            PrintLabel("    reserved");
            PrintHexOctets(c, 3);
            static const char* const kWords[3] = {"    WindowSize", "    Max CC", "    Max PD"};
            for (uint16_t k = 0; k < 3; ++k) {
                PrintLabel(kWords[k]);
                PrintDecimal(2, Word(c, m, uint16_t(3 + 2 * k)), 4, 1);
            }
            const ls::ByteReader r(c, m);
            PrintLabel("    Max SDU size");
            PrintUnsigned(2, r.u32le_at(9), 7, 1);
            PrintLabel("    Max UU size");
            PrintUnsigned(2, r.u32le_at(13), 7, 1);
            if (m > 17) PrintOctetsFrom("    unexpected", c, m, 17);
            return;
        }
        // Without the extension the octets are treated like those of a protocol with no known
        // layout, in line with NameOf, which then gives no name for 13 either.
        [[fallthrough]];
    default: PrintOctetsFrom("    unexpected", c, m, 0); return;
    }
}

void APICONVERT::DecodeB3Config(uint16_t b3, const uint8_t* c, uint16_t m) {
    switch (b3) {
    case 1:
    case 2:
    case 3: {
        // Eight words are read: six channel limits at 0 to 10, the modulo mode at 12 and the
        // window size at 14.
        if (m < 16) {
            PrintOctetsFrom("    Too short", c, m, 0);
            return;
        }
        static const char* const kLabels[6] = {"    LIC", "    HIC", "    LTC", "    HTC", "    LOC", "    HOC"};
        for (uint16_t k = 0; k < 6; ++k) {
            PrintLabel(kLabels[k]);
            PrintDecimal(2, Word(c, m, uint16_t(2 * k)), 2, 1);
        }
        const uint16_t mode = Word(c, m, 12);
        PrintLabel("    ModMode");
        PrintDecimal(2, mode, 2, 1);
        if (mode == 8) Append(" - normal operation");
        else if (mode == 128) Append(" - extended operation");
        PrintLabel("    WindowSize");
        PrintDecimal(2, Word(c, m, 14), 2, 1);
        if (m > 16) PrintOctetsFrom("    unexpected", c, m, 16);
        return;
    }
    case 4:
    case 5: {
        if (m < 4) {
            PrintOctetsFrom("    Too short", c, m, 0);
            return;
        }
        const uint16_t first = Word(c, m, 0);
        // Both fax protocols start with two words and differ only in the first: for 4 it is a
        // resolution value, for 5 a set of option bits. The format word and the two text
        // structures behind it are common to both.
        if (b3 == 4) {
            PrintFaxResolution(first);
        } else {
            PrintLabel("    options");
            PrintDecimal(2, first, 5, 1);
            for (int bit = 0; bit < 16; ++bit) {
                // Bits without a text are skipped, so they are visible only in the decimal number
                // above. For example 0x8001 prints 32769 and then one line each for high
                // resolution and for ECM.
                if (!(first & (1u << bit)) || !kFaxOptionBits[bit]) continue;
                PrintLabel("");
                Append(kFaxOptionBits[bit]);
            }
        }
        PrintFaxFormat(Word(c, m, 2));
        const uint8_t* area = c + 4;
        const uint16_t areaLength = uint16_t(m - 4);
        static const char* const kTexts[2] = {"    station id", "    head line"};
        for (uint16_t k = 0; k < 2; ++k) {
            PrintLabel(kTexts[k]);
            const uint8_t* t = nullptr;
            const uint16_t n = GetSubStruct(area, areaLength, k, t);
            if (n != kAbsent && n != kTooLong && n > 0) PrintTextLimited(2, reinterpret_cast<const char*>(t), n);
        }
        PrintUnexpectedStructs(area, areaLength, 2);
        return;
    }
    default: PrintOctetsFrom("    unexpected", c, m, 0); return;
    }
}

void APICONVERT::DecodeGlobalConfig(const uint8_t* c, uint16_t m) {
    // DecodeBProtocol does not pass empty content, so one octet is the only length too short for
    // the mode word.
    if (m == 1) {
        PrintOctetsFrom("    Too short", c, m, 0);
        return;
    }
    const uint16_t mode = Word(c, m, 0);
    PrintLabel("    GlobalConf");
    if (mode == 0) Append("default");
    else if (mode == 1) Append("DTE mode (originate)");
    else if (mode == 2) Append("DCE mode (answer)");
    else PrintDecimal(2, mode, 5, 1);
    if (m > 2) PrintOctetsFrom("    unexpected", c, m, 2);
}

void APICONVERT::PrintFaxFormat(uint16_t format) {
    // clang-format off
    static const char* const kFormats[8] = {
        "SFF (default)", "Plain FAX Format (modified Huffmann coding)", "PCX", "DCX", "TIFF", "ASCII",
        "Extended ANSI", "Binary-File transfer",
    };
    // clang-format on
    PrintLabel("    format");
    // The bound must match the number of entries in kFormats; a value from 8 on is printed as a
    // number.
    if (format < 8) Append(kFormats[format]);
    else PrintDecimal(2, format, 2, 1);
}

void APICONVERT::PrintFaxResolution(uint16_t resolution) {
    PrintLabel("    resolution");
    if (resolution == 0) Append("standard");
    else if (resolution == 1) Append("high");
    else PrintDecimal(2, resolution, 4, 1);
}
