// The printers and value-table helpers that every signalling decoder shares.
#include "SignallingDecoderBase.h"

#include <cstdio>

// Turns signalling octets into text through the line-building calls of the base, with detailLevel
// choosing between short tokens at level 1 and labelled lines above it. Values are found by a
// range search in a table, and the row found, or null, decides between the table's text and the
// reserved form. A foreign protocol discriminator is named from a second table, with the options
// able to override the name, and the rest of its message is dumped in hex. Text is built up in the
// shared line, so the order of calls is the order of the output.
SignallingDecoderBase::SignallingDecoderBase(ls::DecoderContext* context) : ProtocolOutputLine(context) {}

uint16_t SignallingDecoderBase::OutputLengthOctet(uint8_t length) {
    if (detailLevel > 1) AddBitsNumberLine(length, 8, 1, "     Length: ", length, 2);
    return 2;
}

void SignallingDecoderBase::OutputPrintableRun(const uint8_t* data, uint16_t length, const char* label,
                                               uint16_t padding) {
    // An empty run prints nothing, not even its label.
    if (length == 0 || !data) return;
    // The label's kind is the level itself, so it shows at every level but 0.
    AddField(0, label, padding, detailLevel);
    for (uint16_t i = 0; i < length; ++i) {
        // Octets of 0x7F and above are passed on unchanged here, whereas OutputIA5Run stops at
        // them.
        if (data[i] < 0x20) Detail(".");
        else LineAppendChar(char(data[i]));
    }
    if (detailLevel > 1) AppendLine(line);
}

void SignallingDecoderBase::OutputIA5Run(const uint8_t* data, uint16_t length) {
    if (length == 0 || !data) return;
    // The limit of 255 keeps the run within text: at level 3 the worst case is 9 + 10 + 255 = 274
    // characters, which fills the array exactly. No terminator is needed, since the view carries
    // the length.
    if ((detailLevel == 2 || detailLevel == 3) && length <= 255) {
        // The line composed here and handed over whole: the blanks (at level
        // 3), the label and the characters.
        char text[9 + 10 + 255];
        char* p = text;
        if (detailLevel == 3) {
            __builtin_memset(p, ' ', 9);
            p += 9;
        }
        __builtin_memcpy(p, "     IA5: ", 10);
        p += 10;
        uint16_t i = 0;
        for (; i < length; ++i) {
            const uint8_t o = data[i];
            // i stays on the octet that stopped the run, so for '3', 0xB1 the line ends with 3 and
            // the listing below starts at 0xB1.
            if (o >= 0x7F) break;
            *p++ = o < 0x20 ? '.' : char(o);
        }
        AddWholeLine(std::string_view(text, size_t(p - text)));
        if (i < length) AddOctetLines(data + i, uint16_t(length - i));
        return;
    }
    PadDetail(9);
    Detail("     IA5: ");
    uint16_t i = 0;
    for (; i < length; ++i) {
        const uint8_t o = data[i];
        if (o >= 0x7F) break;
        if (o < 0x20) Detail(".");
        else LineAppendChar(char(o & 0x7F));
    }
    if (detailLevel > 1) AppendLine(line);
    if (i < length) AddOctetLines(data + i, uint16_t(length - i));
}

uint16_t SignallingDecoderBase::OutputTraceTooShort(uint16_t available, uint16_t wanted, uint16_t kind) {
    // With 3 octets available and 5 wanted, the kind's text is shown and 3 is returned; equal
    // counts pass without a text.
    if (wanted <= available) return wanted;
    static const char* const kTexts[] = {
        "Trace too short for full message content",
        "Trace too short for full information element content",
        "Trace too short for full call reference content",
        "Trace too short for full protocol header content",
    };
    // The range check guards the index kind - 1; another kind still shortens the count, but
    // silently.
    if (kind >= 1 && kind <= 4) {
        PadDetail(9);
        DetailClose(kTexts[kind - 1]);
        Summary(kTexts[kind - 1]);
    }
    return available;
}

const SignallingDecoderBase::ValueText* SignallingDecoderBase::FindIn(const ValueText* table, size_t n,
                                                                      unsigned value) {
    // The first matching row wins, so where ranges overlap the order of the rows decides. A value
    // above 255 finds no row, because hi has 8 bits.
    for (size_t i = 0; i < n; ++i)
        if (value >= table[i].lo && value <= table[i].hi) return &table[i];
    return nullptr;
}

namespace {

// ShowValue of the row found (null for none).
void ShowRow(SignallingDecoderBase& d, uint8_t octet, uint8_t mask, const SignallingDecoderBase::ValueText* row,
             SignallingDecoderBase::Order order) {
    using Order = SignallingDecoderBase::Order;
    if (!row) {
        d.AddValueText("", octet, mask, SignallingDecoderBase::ValueNumbers::kHexAndDecimal);
        return;
    }
    if (order == Order::TokenFirst && row->summary) d.Summary(row->summary.view());
    d.DetailClose(row->detail.view());
    if (order == Order::DetailFirst && row->summary) d.Summary(row->summary.view());
}

} // namespace

void SignallingDecoderBase::ShowValue(uint8_t octet, uint8_t mask, const ValueText* table, size_t n, Order order) {
    // Rows are matched against the bits in place, not shifted down: octet 0xC0 with mask 0x60
    // looks up 0x40.
    ShowRow(*this, octet, mask, FindIn(table, n, octet & mask), order);
}

void SignallingDecoderBase::ShowFieldOf(uint8_t octet, uint16_t hi, uint16_t lo, std::string_view label, uint8_t mask,
                                        const ValueText* row, Order order) {
    // A token shows only at level 1, where the breakdown line does not, and
    // at level 255, inside the line: that line and the reserved form are
    // composed in parts.
    if (!row || detailLevel == 255) {
        AddBitRange(octet, hi, lo, 0, label);
        ShowRow(*this, octet, mask, row, order);
    } else if (detailLevel == 1) {
        if (row->summary) Summary(row->summary.view());
    } else {
        AddBitsLine(octet, hi, lo, label, row->detail.view());
    }
}

namespace {

// Protocol discriminators other than a decoder's own: DSS1 and DSS2 name each
// other's.
constexpr SignallingDecoderBase::DiscriminatorRow kOtherDiscriminators[] = {
    {0x00, 0x07, " Not available for use in the message protocol discriminator: ", "%02X"},
    {SignallingDecoderBase::kDss1Discriminator, SignallingDecoderBase::kDss1Discriminator, " DSS1: ", "%02X"},
    {SignallingDecoderBase::kDss2Discriminator, SignallingDecoderBase::kDss2Discriminator, " DSS2: ", "%02X"},
    {0x40, 0x47, " National use:", " 0x%02X "},
    {0x48, 0x4F, " Reserved for ETSI use: ", "%02X"},
};

} // namespace

void SignallingDecoderBase::OutputOtherDiscriminator(const uint8_t* message, uint16_t length) {
    const uint8_t pd = message[0];
    const DiscriminatorRow* row = FindDiscriminator(kOtherDiscriminators, pd);
    const char* label = row ? row->label : " Unknown protocol discriminator Q931: ";
    const char* format = row ? row->format : "%02X";
    // Where the national ISDN is 1TR6, the first two national values are its own.
    if (IsTr6Discriminator(pd, *options)) {
        // So 0x41 shows as 1TR6 with the value 41, in place of the National use label and its 0x41
        // form.
        label = " 1TR6: ";
        format = "%02X";
    }
    OutputForeignDiscriminator(message, length, label, format);
}

void SignallingDecoderBase::OutputForeignDiscriminator(const uint8_t* message, uint16_t length, const char* label,
                                                       const char* format) {
    AddOctetBits(message[0], 0, label);
    char value[16];
    // format must take exactly one integer; the widest one in the table, for national use, yields
    // six characters.
    snprintf(value, sizeof value, format, message[0]);
    LineAppend(value);
    AddText(1, "");
    // length must be at least 1: a 0 would turn into 65535 in the narrowing to 16 bits.
    HexRows(message + 1, uint16_t(length - 1));
}
