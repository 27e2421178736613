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

// The value text of a field, " Dec: %d  HEX: %02XH", of every octet: built
// when the program is compiled, each in a row of its own.
struct FieldTexts {
    static constexpr size_t kRow = 24; // the longest text, " Dec: 255  HEX: FFH", is 19
    char text[256][kRow];
    uint8_t length[256];
    constexpr FieldTexts() : text(), length() {
        constexpr char kHex[] = "0123456789ABCDEF";
        for (unsigned v = 0; v < 256; ++v) {
            char* t = text[v];
            unsigned n = 0;
            for (const char c : std::string_view(" Dec: ")) t[n++] = c;
            if (v >= 100) t[n++] = char('0' + v / 100);
            if (v >= 10) t[n++] = char('0' + v / 10 % 10);
            t[n++] = char('0' + v % 10);
            for (const char c : std::string_view("  HEX: ")) t[n++] = c;
            t[n++] = kHex[v >> 4];
            t[n++] = kHex[v & 15];
            t[n++] = 'H';
            length[v] = uint8_t(n);
        }
    }
    std::string_view of(uint8_t v) const { return {text[v], length[v]}; }
};
constexpr FieldTexts kFieldTexts{};

constexpr std::string_view kDcc[] = {"     DCC 1st octet: ", "     DCC 2nd octet: "};
constexpr std::string_view kIcd[] = {"     ICD 1st octet: ", "     ICD 2nd octet: "};
constexpr std::string_view kSel = "     SEL octet: ";

// The octets after the SEL (octet 19) are listed.
constexpr uint16_t kAfterSel = 20;

} // namespace

NSAPAddress::NSAPAddress(ls::DecoderContext* context) : ProtocolOutputLine(context) {
    detailLevel = 0;
    protocolTag = ls::tag::kUnset;
    indent = 0;
}

bool NSAPAddress::LinesClose() const { return detailLevel == 2 || detailLevel == 3 || detailLevel == 255; }

// Field lines where lines close and no indent applies, composed as one text:
// appended at once they are the same bytes as line by line (the line feed
// before each line is the one that closes the line before it).
struct NSAPAddress::FieldBlock {
    // `pictures`: bit pictures and the padding of detail lines (levels 3 and
    // 255).
    explicit FieldBlock(bool pictures) : pictures(pictures) {}

    // The field line of the octet at `index`, when the address holds it;
    // `after` (a name, with a blank before it) ends the line.
    void Field(const uint8_t* a, uint16_t count, uint16_t index, std::string_view label, std::string_view after = {}) {
        if (index >= count) return;
        const uint8_t o = a[index];
        NewLine();
        if (pictures) p = PutBitPicture(p, o, 8, 1);
        Put(label);
        __builtin_memcpy(p, kFieldTexts.text[o], FieldTexts::kRow);
        p += kFieldTexts.length[o];
        if (after.data()) {
            *p++ = ' ';
            Put(after);
        }
    }
    void Fields(const uint8_t* a, uint16_t count, uint16_t first, uint16_t n, const std::string_view* labels) {
        for (uint16_t i = 0; i < n; ++i) Field(a, count, uint16_t(first + i), labels[i]);
    }
    // A detail line of a label and a name, padded where pictures are drawn.
    void NameLine(std::string_view label, std::string_view name) {
        NewLine();
        if (pictures) {
            __builtin_memset(p, ' ', 9);
            p += 9;
        }
        Put(label);
        Put(name);
    }
    std::string_view Text() const { return {text, size_t(p - text)}; }

    // Twenty lines of at most 53 characters, and a name of at most kName (the
    // names of the tables are shorter: a longer text is not composed here).
    static constexpr size_t kName = 128;

private:
    void NewLine() {
        if (p != text) *p++ = '\n';
    }
    void Put(std::string_view s) {
        const size_t n = s.size();
        if (n >= 16 && n <= 32) {
            // The labels: two moves that overlap inside the text.
            __builtin_memcpy(p, s.data(), 16);
            __builtin_memcpy(p + n - 16, s.data() + n - 16, 16);
        } else {
            __builtin_memcpy(p, s.data(), n);
        }
        p += n;
    }

    char text[20 * 64 + kName + FieldTexts::kRow];
    char* p = text;
    bool pictures;
};

bool NSAPAddress::BlockFits(std::string_view name) const {
    return LinesClose() && indent == 0 && LineEmpty() && name.size() <= FieldBlock::kName;
}

void NSAPAddress::OctetField(const uint8_t* a, uint16_t count, uint16_t index, std::string_view label,
                             const char* after) {
    if (index >= count) return;
    const uint8_t o = a[index];
    AddOctetBits(o, 0, label);
    LineAppend(kFieldTexts.of(o));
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

void NSAPAddress::ValueRun(const uint8_t* a, uint16_t count, uint16_t first, uint16_t end) {
    if (end > count) end = count;
    if (first >= end) return;
    // Each row is copied whole; the next text starts where this one ends.
    constexpr size_t kMost = kAfterSel - 1;
    char text[kMost * FieldTexts::kRow];
    char* p = text;
    for (uint16_t i = first; i < end; ++i) {
        const uint8_t o = a[i];
        __builtin_memcpy(p, kFieldTexts.text[o], FieldTexts::kRow);
        p += kFieldTexts.length[o];
    }
    LineAppendN(text, size_t(p - text));
}

void NSAPAddress::DomainPartAndSystem(const uint8_t* a, uint16_t count, uint16_t first, uint16_t hoDsp,
                                      FieldBlock* block) {
    if (block) {
        block->Fields(a, count, first, hoDsp, kHoDsp);
        block->Fields(a, count, 13, 6, kEsi);
        block->Field(a, count, 19, kSel);
        DetailClose(block->Text());
    } else if (LinesClose()) {
        NumberedFields(a, count, first, hoDsp, kHoDsp);
        NumberedFields(a, count, 13, 6, kEsi);
        OctetField(a, count, 19, kSel);
    } else {
        // The HO-DSP runs into the ESI: the fields are the octets up to the SEL.
        ValueRun(a, count, first, kAfterSel);
    }
    Rest(a, count, kAfterSel);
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
        const std::string_view country = count > 2 ? NameDCCCountry(uint16_t(a[1] << 4 | a[2] >> 4)) : "";
        if (BlockFits(country)) {
            FieldBlock b(PicturesShown());
            b.Field(a, count, 1, kDcc[0]);
            b.Field(a, count, 2, kDcc[1]);
            if (count > 2) b.NameLine("     DCC: ", country);
            DomainPartAndSystem(a, count, 3, 10, &b);
            break;
        }
        if (LinesClose()) NumberedFields(a, count, 1, 2, kDcc);
        else ValueRun(a, count, 1, 3);
        if (count > 2) {
            PadDetail(9);
            Detail("     DCC:");
            LineAppendChar(' ');
            LineAppend(country);
            CloseLine();
        }
        DomainPartAndSystem(a, count, 3, 10);
        break;
    }
    case 0x47: { // ICD
        Summary("ICD ");
        DetailClose("ICD (Intern. Code Designator) Address Format");
        const char* registry = nullptr;
        if (count > 2) {
            const uint8_t d[4] = {uint8_t(a[1] >> 4), uint8_t(a[1] & 15), uint8_t(a[2] >> 4), uint8_t(a[2] & 15)};
            const bool bcd = d[0] < 10 && d[1] < 10 && d[2] < 10 && d[3] < 10;
            registry = NameICDRegistry(bcd ? uint16_t(d[0] * 1000 + d[1] * 100 + d[2] * 10 + d[3]) : 0);
        }
        if (BlockFits(registry ? registry : "")) {
            FieldBlock b(PicturesShown());
            b.Field(a, count, 1, kIcd[0]);
            if (registry) b.Field(a, count, 2, kIcd[1], registry);
            DomainPartAndSystem(a, count, 3, 10, &b);
            break;
        }
        OctetField(a, count, 1, kIcd[0]);
        if (registry) OctetField(a, count, 2, kIcd[1], registry);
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
        if (BlockFits("")) {
            FieldBlock b(PicturesShown());
            DomainPartAndSystem(a, count, 9, 4, &b);
            break;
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
