// The CAPI decoder's text output: the pending line, the label column, number
// forms, octet lists, time stamps, header lines and info texts.
#include <cstdio>
#include <cstring>

#include "APICONVERT.h"
#include "BoundedText.h"
#include "NameTables.h"
#include "StringHelpers.h"

namespace {
// Longest text the pending line can hold; the last octet of line_ is kept for the NUL.
constexpr uint16_t kLineMax = APICONVERT::kLineSize - 1;
}

// Brings outLength_ up to date after text was put into out_ without going through FlushLine. The
// scan starts at the old end, so it notices text added there but not a shortened buffer.
// outLength_ must not exceed outCapacity_ on entry, or the unsigned room would wrap.
void APICONVERT::SyncOutLength() {
    if (!out_ || outCapacity_ == 0) {
        outLength_ = 0;
        return;
    }
    const size_t n = ls::BoundedLength(out_ + outLength_, outCapacity_ - outLength_);
    outLength_ += uint32_t(n);
    if (outLength_ >= outCapacity_) { // no NUL left: restore one
        outLength_ = outCapacity_ - 1;
        out_[outLength_] = 0;
    }
}

// Moves the pending line to the output buffer. With output disabled or no buffer it returns early
// and line_ keeps its text.
void APICONVERT::FlushLine() {
    if (!outputEnabled_ || !out_ || outCapacity_ == 0) return;
    // The line break goes in front of a line, not behind it, so the output neither starts nor ends
    // with a stray one. An empty pending line still adds a break once there is output.
    if (outLength_ > 0)
        outLength_ += uint32_t(ls::BoundedAppendN(out_ + outLength_, outCapacity_ - outLength_, "\n", 1));
    outLength_ += uint32_t(ls::BoundedAppendN(out_ + outLength_, outCapacity_ - outLength_, line_, lineLength_));
    line_[0] = 0;
    lineLength_ = 0;
}

// Every text printed here passes through this method. Flag bit 1 starts a new line with the text,
// no bit 1 appends to the pending line, and 0x100 flushes afterwards. The 2 that callers pass is
// not tested here. Text past n octets or past the line's room is cut.
void APICONVERT::PrintTextLimited(uint16_t flags, const char* text, uint16_t n) {
    if (!text) text = "";
    if ((flags & 1) && lineLength_) FlushLine();
    const size_t len = strnlen(text, n);
    if (flags & 1) {
        if (len) {
            const size_t k = len < kLineMax ? len : kLineMax;
            // Overwrites from the start of line_, which also discards a pending line that
            // FlushLine kept because output is disabled. Empty text skips this, so a new line with
            // no text only flushes the old one.
            memcpy(line_, text, k);
            line_[k] = 0;
            lineLength_ = uint16_t(k);
        }
    } else if (len) {
        lineLength_ += uint16_t(ls::BoundedAppendN(line_ + lineLength_, kLineSize - lineLength_, text, len));
    }
    if ((flags & 0x100) && lineLength_) FlushLine();
}

void APICONVERT::PrintText(uint16_t flags, const char* text) { PrintTextLimited(flags, text, 0xFFFF); }

void APICONVERT::PrintLabel(const char* text) {
    // Six blanks, the label cut or padded to 14 characters, ": "; built by
    // hand, as every line of the detailed form starts with it.
    char line[6 + 14 + 3];
    // 6 blanks and 14 label columns make 20; the 3 octets copied behind them are the colon, a
    // blank and the NUL. Values therefore start at column 22, counted from 0. A null label leaves
    // its column blank.
    memset(line, ' ', 20);
    if (text) memcpy(line + 6, text, strnlen(text, 14));
    memcpy(line + 20, ": ", 3);
    PrintText(1, line);
}

void APICONVERT::PrintHexValue(uint16_t flags, uint32_t value, uint16_t digits) {
    char buf[12];
    if (digits > 8) digits = 8;
    ls::ToHexDigits(value, buf, uint16_t(digits + 1));
    PrintText(flags, buf);
}

// Alignment 1 puts the padding before the number and 2 puts it after, so 1 in width 3 with
// alignment 2 gives "1  ". A number wider than width is printed whole, not cut.
void APICONVERT::PrintDecimal(uint16_t flags, int32_t value, uint16_t width, uint16_t alignment) {
    char buf[24];
    if (width > 14) width = 14;
    // 12 octets just hold the longest value, -2147483648, with its NUL.
    ls::IntToString(value, buf, 12);
    if (strlen(buf) < width) ls::PadString(buf, width, alignment);
    PrintText(flags, buf);
}

void APICONVERT::PrintUnsigned(uint16_t flags, uint32_t value, uint16_t width, uint16_t alignment) {
    char buf[24];
    if (width > 14) width = 14;
    char* end = ls::PutDecimal(buf, value);
    *end = 0;
    if (size_t(end - buf) < width) ls::PadString(buf, width, alignment);
    PrintText(flags, buf);
}

// Prints octets as "80H 90H ", 14 to a row, with chunk holding exactly one row and its NUL. A
// count of 0 prints nothing.
void APICONVERT::PrintHexOctets(const uint8_t* data, uint16_t count) {
    static const char hex[] = "0123456789ABCDEF";
    char chunk[14 * 4 + 1];
    size_t n = 0;
    for (uint16_t i = 0; i < count; ++i) {
        // The full row must be appended before PrintText(1, ...) flushes the pending line, or it
        // would land on the next one. The new row starts with blanks as wide as the label column.
        // With 15 octets the break comes before the last one; with 14 there is none.
        if (i && i % 14 == 0) {
            chunk[n] = 0;
            Append(chunk);
            n = 0;
            PrintText(1, "                      ");
        }
        chunk[n++] = hex[data[i] >> 4];
        chunk[n++] = hex[data[i] & 15];
        chunk[n++] = 'H';
        chunk[n++] = ' ';
    }
    chunk[n] = 0;
    if (n) Append(chunk);
}

// Turns the tick count at offset 4 and the counter word at offset 8 into a time with five
// decimals, followed by both raw values in hex. At most 50 characters are copied, so buffer needs
// 51 octets. The result is the buffer itself.
char* APICONVERT::FormatTraceTime(char* buffer) {
    uint32_t t = record_.u32le_at(4);
    const uint32_t ticks = t;
    // The counter word is inverted, so a smaller word gives a later time within the tick.
    const uint32_t p = uint32_t(0xFFFF - record_.u16le_at(8));
    // 65535 ticks an hour, 1092.25 a minute, 18.204166 (single precision) a second.
    uint32_t h = t / 65535u;
    // Each step takes its whole units out of t. 70000 ticks give 1 hour and leave 4465, then 4
    // minutes (4369) leave 96, then 5 seconds (91) leave 5 ticks for the fraction.
    t -= h * 65535u;
    uint32_t m = uint32_t(double(t) / 1092.25);
    t -= uint32_t(double(m) * 1092.25);
    const float perSecond = 18.204166f;
    uint32_t s = uint32_t(float(t) / perSecond);
    t -= uint32_t(float(s) * perSecond);
    // The leftover ticks become finer units, 119301 to a tenth of a second. 5 ticks with p = 0 are
    // 327675 units and give the digits 2, 7, 4, 6, 6, so the time reads 01:04:05,27466.
    uint32_t c = t * 65535u + p;
    uint32_t d1 = c / 119301u;
    c -= d1 * 119301u;
    uint32_t d2 = c / 11930u;
    c -= d2 * 11930u;
    uint32_t d3 = c / 1193u;
    c -= d3 * 1193u;
    uint32_t d4 = c / 119u;
    c -= d4 * 119u;
    uint32_t d5 = uint32_t(double(c) / 12.0);
    // The divisors are rounded, so a digit can come out as 10. Carries run from the last digit
    // upwards because one can cause the next. With 18 ticks left and p = 65535 there are 1245165
    // units, so d1 is 10 and becomes one more second.
    if (d5 > 9) {
        d4 += 1;
        d5 -= 10;
    }
    if (d4 > 9) {
        d3 += 1;
        d4 -= 10;
    }
    if (d3 > 9) {
        d2 += 1;
        d3 -= 10;
    }
    if (d2 > 9) {
        d1 += 1;
        d2 -= 10;
    }
    if (d1 > 9) {
        s += 1;
        d1 -= 10;
    }
    if (s > 59) {
        m += 1;
        s -= 60;
    }
    if (m > 59) {
        h += 1;
        m -= 60;
    }
    char text[128];
    snprintf(text, sizeof text, "%02u:%02u:%02u,%u%u%u%u%u  Cycles :%08X%04X", h, m, s, d1, d2, d3, d4, d5, ticks, p);
    const size_t n = strnlen(text, 50);
    memcpy(buffer, text, n);
    buffer[n] = 0;
    return buffer;
}

void APICONVERT::PrintCallTime() {
    if (!display_[ls::display::kTimes]) return;
    char t[64];
    FormatTraceTime(t);
    char padded[64];
    // Padding to 51 columns keeps the EntryLevel column in place whatever the length of the time
    // text.
    snprintf(padded, sizeof padded, "%-51s", t);
    PrintText(1, padded);
    Append("EntryLevel:");
    PrintDecimal(2, record_.u16le_at(10), 3, 1);
    Append(" SigLevel:");
    PrintDecimal(2, record_.u16le_at(12), 3, 1);
    EndLine();
}

void APICONVERT::PrintReturnTime() {
    if (!display_[ls::display::kTimes]) return;
    EndLine();
    char t[64];
    PrintText(1, FormatTraceTime(t));
}

// Prints a warning line for each nesting word of the record that is out of the ordinary; an entry
// level of 1 is the normal case.
void APICONVERT::PrintReentryWarnings() {
    bool any = false;
    if (record_.u16le_at(10) > 1) {
        PrintText(1, "! **** CAPI-Function has reentered CAPI-Function ****");
        any = true;
    }
    if (record_.u16le_at(12) != 0) {
        PrintText(1, "! **** CAPI-Function was done in CAPI-Signal     ****");
        any = true;
    }
    // The word counts double, so 5 is reported as 2 operations and a word of 1 gives no warning.
    if (record_.u16le_at(14) / 2 > 0) {
        PrintText(1, "! **** CAPI-Function was reentered through execution with ");
        PrintDecimal(2, record_.u16le_at(14) / 2, 2, 1);
        Append(" operations");
        any = true;
    }
    // Without a warning the pending line must stay open, so it is ended only when one was printed.
    if (any) EndLine();
}

// Prints the address as its upper word and its two lower octets: 0x00010203 becomes "0001 02 03".
// The 0x100 flag is held back for the last part, since flushing earlier would split the address
// over two lines.
void APICONVERT::PrintCid(uint16_t flags, uint32_t address) {
    PrintHexValue(uint16_t(flags & 3), address >> 16, 4);
    Append(" ");
    PrintHexValue(2, (address >> 8) & 0xFF, 2);
    Append(" ");
    PrintHexValue(uint16_t((flags & 0x100) | 2), address & 0xFF, 2);
}

// The detailed form starts a new line, while the short form continues the pending one. The name is
// cut or padded to 16 characters so that the numbers behind it line up.
void APICONVERT::PrintHeaderName(const char* name) {
    if (Detailed()) PrintText(1, "    ");
    char buf[24];
    snprintf(buf, sizeof buf, Detailed() ? "%-16.16s: " : "%-16.16s ", name);
    Append(buf);
}

// Reads total length, application and message number at offsets 0, 2 and 6. The short form leaves
// its parenthesis open, and the caller must close it.
void APICONVERT::PrintHeaderNumbers() {
    const uint16_t total = data_.u16le_at(0), applId = data_.u16le_at(2), number = data_.u16le_at(6);
    if (!Detailed()) {
        Append("(");
        PrintHexValue(2, applId, 4);
        Append("H,");
        PrintHexValue(2, number, 4);
        Append("H,");
        PrintDecimal(2, total, 4, 1);
        return;
    }
    PrintDecimal(2, total, 4, 2);
    Append("ApplID : ");
    PrintHexValue(2, applId, 4);
    Append("H Number : ");
    PrintHexValue(2, number, 4);
    Append("H");
}

void APICONVERT::PrintMsgHeaderFields() {
    PrintHeaderNumbers();
    if (Detailed()) return;
    // The mask drops bits 8 to 11, so 0x8020 and 0x8120 both match and get no CID, while 0x8304
    // becomes 0x8004 and does.
    if ((data_.u16le_at(4) & 0xF0FF) != 0x8020) {
        Append(")  CID=");
        PrintCid(2, data_.u32le_at(8));
    } else {
        Append(")");
    }
}

void APICONVERT::PrintCapiMsgHeader(const char* name) {
    // Remembers which kind of header came last; PrintCapi11MsgHeader sets it to 0.
    lastHeader20_ = 1;
    PrintHeaderName(name);
    PrintMsgHeaderFields();
    if (Detailed() && (data_.u16le_at(4) & 0xF0FF) != 0x8020) {
        const uint32_t address = data_.u32le_at(8);
        // The highest non-zero part names the address: 0x00010101 is an NCCI, 0x0101 a PLCI and
        // 0x01 a Controller.
        PrintLabel((address & 0xFFFF0000u) ? "NCCI" : (address & 0xFF00u) ? "PLCI" : "Controller");
        PrintCid(2, address);
    }
}

void APICONVERT::PrintParameterOctets(const uint8_t* message, uint16_t parameter) {
    const uint8_t* content = nullptr;
    // Parameter() works on the current message in data_, so any other message pointer is treated
    // as an absent parameter. Empty and too long parameters print nothing here.
    const uint16_t n = message == data_.data() ? Parameter(parameter, content) : kAbsent;
    if (n == kAbsent) Append("Not part of message !");
    else if (n != kTooLong && n > 0) PrintHexOctets(content, n);
}

// Prints a structure whose first octet is its length. room includes that octet: a length of 10 in
// a room of 3 prints 2 octets.
void APICONVERT::PrintDigitString(const uint8_t* structure, uint16_t room) {
    if (!structure || room == 0) return;
    uint16_t n = structure[0];
    if (n > room - 1) n = uint16_t(room - 1); // never past the octets really there
    PrintDigits(structure + 1, n);
}

// Shows runs of ASCII digits in quotes and any other octet in hex, so '1', '2', 0x23 becomes '12'
// 23H with a blank behind it.
void APICONVERT::PrintDigits(const uint8_t* octets, uint16_t count) {
    // Built in a local run and appended in pieces, so a long string costs one
    // append per piece, not per octet.
    char run[64];
    size_t n = 0;
    bool open = false;
    auto put = [&](const char* s, size_t k) {
        // The >= keeps one octet free for the NUL. Emptying run does not touch open, so a quoted
        // run can continue across two pieces.
        if (n + k >= sizeof run) {
            run[n] = 0;
            Append(run);
            n = 0;
        }
        memcpy(run + n, s, k);
        n += k;
    };
    static const char hex[] = "0123456789ABCDEF";
    for (uint16_t i = 0; i < count; ++i) {
        const uint8_t o = octets[i];
        // clang-format off
        if (o >= '0' && o <= '9') {
            if (!open) { put("'", 1); open = true; }
            const char c = char(o);
            put(&c, 1);
        } else {
            if (open) { put("' ", 2); open = false; }
            const char h[4] = {hex[o >> 4], hex[o & 15], 'H', ' '};
            put(h, 4);
        }
        // clang-format on
    }
    // Closes the quote when the string ends in a digit, as no other octet followed to do it.
    if (open) put("'", 1);
    run[n] = 0;
    if (n) Append(run);
}

// Writes the text for an info value into buffer, which needs 60 octets, and returns it. A high
// octet of 0x34 is tested first and shows the low octet as a network cause; an empty name from the
// table counts as unknown.
char* APICONVERT::GetInfoText(uint16_t value, char* buffer) {
    if ((value >> 8) == 0x34) {
        snprintf(buffer, 60, "network cause %02X", value & 0xFF);
    } else if (value != 0) {
        const char* name = ls::GetCapiInfoName(value);
        if (name[0]) snprintf(buffer, 60, "%s", name);
        else snprintf(buffer, 60, "Unknown: %02XH", value & 0xFF);
    } else {
        snprintf(buffer, 60, "0000H");
    }
    return buffer;
}

// The detailed form prints a line for every value, with textForZero, if given, in place of
// "0000H". The short form stays silent on 0.
void APICONVERT::PrintInfo(const char* label, uint16_t value, const char* textForZero) {
    char text[64];
    if (Detailed()) {
        PrintLabel(label);
        if (value == 0 && textForZero && textForZero[0]) Append(textForZero);
        else Append(GetInfoText(value, text));
    } else if (value != 0) {
        PrintShortInfoLine(GetInfoText(value, text));
    }
}

void APICONVERT::PrintShortInfoLine(const char* text) {
    PrintText(1, infoPrefix_);
    Append("                    ");
    Append(text);
    EndLine();
}

void APICONVERT::PrintDataHandle(uint16_t value) {
    PrintLabel("DataHandle");
    PrintDecimal(2, value, 5, 2);
}

// Reports a structure whose length does not fit, then dumps the octets that are there. Each empty
// label starts a new line under the value column. For wanted 10 and available 3 that line reads
// "needed : 10   possible : 3    Data :" and three octets.
void APICONVERT::PrintStructLengthError(const uint8_t* data, uint16_t available, uint16_t wanted) {
    if (available < wanted) {
        Append("Too short length for struct");
        PrintLabel("");
        Append("needed : ");
        PrintDecimal(2, wanted, 5, 2);
        Append("possible : ");
        PrintDecimal(2, available, 5, 2);
    } else {
        Append("Wrong struct length");
        PrintLabel("");
        Append("possible : ");
        PrintDecimal(2, available, 5, 2);
        Append("wanted : ");
        PrintDecimal(2, wanted, 5, 2);
        PrintLabel("");
    }
    // With nothing available, data is not read at all.
    if (available != 0) {
        Append("Data :");
        PrintHexOctets(data, available);
    }
}

// ---- CAPI 1.1 header and error texts

namespace {

struct Capi11Fields {
    // Offsets count from the start of the message, where the common header takes the first 8
    // octets. PLCI and NCCI are words, the controller a single octet.
    int8_t plci = -1, ncci = -1, controller = -1; // offsets, -1 when absent
};

// Maps a command word to the places of its address fields. An unknown word leaves all three
// absent, so its header shows dashes or no address lines.
Capi11Fields FieldsOf(uint16_t word) {
    Capi11Fields f;
    // clang-format off
    switch (word) {
    case 0x0004: case 0x0006: case 0x0007: case 0x0008: case 0x0009: case 0x0040: case 0x0080: case 0x0081:
    case 0x0082: case 0x0102: case 0x0104: case 0x0107: case 0x0108: case 0x0109: case 0x0140: case 0x0180:
    case 0x0181: case 0x0203: case 0x0204: case 0x0207: case 0x0208: case 0x0302: case 0x0303: case 0x0304:
    case 0x0307: case 0x0308: case 0x0387:
        f.plci = 8; break;
    case 0x0001: case 0x0084: case 0x0085: case 0x0086: case 0x0101: case 0x0184: case 0x0186: case 0x0201:
    case 0x0283: case 0x0284: case 0x0286: case 0x0301: case 0x0382: case 0x0383: case 0x0384: case 0x0386:
        f.ncci = 8; break;
    case 0x0002: case 0x0005: case 0x0105:
        f.controller = 8; break;
    case 0x0106: case 0x0202: case 0x0287:
        // The controller follows the two octets of the PLCI, hence 10.
        f.plci = 8; f.controller = 10; break;
    case 0x0185: case 0x0282:
        // Here the NCCI comes first, while 0x0182 below has the PLCI first, so the two cases
        // cannot be merged.
        f.ncci = 8; f.plci = 10; break;
    case 0x0182:
        f.plci = 8; f.ncci = 10; break;
    default: break;
    }
    // clang-format on
    return f;
}

struct ErrorRow {
    uint16_t value;
    const char* text;
};
// Must stay in ascending order of value, since GetCapi11ErrorText searches it by halving.
constexpr ErrorRow kCapi11Errors[] = {
    {0x0000, "OK"},
    {0x1001, "registration error"},
    {0x1002, "illegal application number"},
    {0x1003, "illegal message (length)"},
    {0x1004, "illegal message (command)"},
    {0x1005, "CAPI-queue full"},
    {0x1006, "CAPI-queue is empty"},
    {0x1007, "CAPI-queue overflow"},
    {0x1008, "deinstallation error"},
    {0x2001, "illegal controller"},
    {0x2002, "illegal PLCI"},
    {0x2003, "illegal NCCI"},
    {0x2004, "illegal type"},
    {0x3101, "illegal B-Channel coding"},
    {0x3102, "illegal Info-Mask coding"},
    {0x3103, "illegal Serviced EAZ-Mask coding"},
    {0x3104, "illegal Serviced SI-Mask coding"},
    {0x3105, "illegal B2-Protocol coding"},
    {0x3106, "illegal DLPD coding"},
    {0x3107, "illegal B3-Protocol coding"},
    {0x3108, "illegal NCPD coding"},
    {0x3109, "illegal NCPI coding"},
    {0x310A, "illegal Flags coding"},
    {0x3201, "general controller error"},
    {0x3202, "listen conflict"},
    {0x3203, "message not supported"},
    {0x3204, "PLCI is not active"},
    {0x3205, "NCCI is not active"},
    {0x3206, "B2-Protocol not supported"},
    {0x3207, "B2-Protocol not supported in current state"},
    {0x3208, "B3-Protocol not supported"},
    {0x3209, "B3-Protocol not supported in current state"},
    {0x320A, "DLPD not supported"},
    {0x320B, "NCPD not supported"},
    {0x320C, "NCPI not supported"},
    {0x320D, "DataLength not supported"},
    {0x3301, "Error D-Channel-Layer 1"},
    {0x3302, "Error D-Channel-Layer 2"},
    {0x3303, "Error B-Channel-Layer 1"},
    {0x3304, "Error B-Channel-Layer 2"},
    {0x3305, "Abort D-Channel-Layer 1"},
    {0x3306, "Abort D-Channel-Layer 2"},
    {0x3307, "Abort D-Channel-Layer 3"},
    {0x3308, "Abort B-Channel-Layer 1"},
    {0x3309, "Abort B-Channel-Layer 2"},
    {0x330A, "Abort B-Channel-Layer 3"},
    {0x330B, "Reestablish B-Channel-Layer 2"},
    {0x330C, "Reestablish B-Channel-Layer 3"},
};

} // namespace

// Writes the error text into buffer, which needs 60 octets, and returns it.
char* APICONVERT::GetCapi11ErrorText(uint16_t value, char* buffer) {
    // Finds the first row whose value is not below the one sought; lo equals the row count when
    // all rows are below it.
    size_t lo = 0, hi = sizeof kCapi11Errors / sizeof kCapi11Errors[0];
    while (lo < hi) {
        const size_t mid = (lo + hi) / 2;
        if (kCapi11Errors[mid].value < value) lo = mid + 1;
        else hi = mid;
    }
    // The bound is checked before the row is read. 0x1009 stops at the 0x2001 row, does not match
    // and becomes "unspecified code 1009H"; 0x3490 lies past the last row and becomes "network
    // cause 90H".
    if (lo < sizeof kCapi11Errors / sizeof kCapi11Errors[0] && kCapi11Errors[lo].value == value)
        snprintf(buffer, 60, "%s", kCapi11Errors[lo].text);
    else if ((value >> 8) == 0x34) snprintf(buffer, 60, "network cause %02XH", value & 0xFF);
    else snprintf(buffer, 60, "unspecified code %04XH", value);
    return buffer;
}

void APICONVERT::PrintCapi11MsgHeader(const char* name) {
    lastHeader20_ = 0;
    const Capi11Fields f = FieldsOf(data_.u16le_at(4));
    PrintHeaderName(name);
    PrintHeaderNumbers();
    if (!Detailed()) {
        // Closes the parenthesis PrintHeaderNumbers left open. The CID is always NCCI, PLCI,
        // controller, with dashes as wide as an absent field, so a lone PLCI of 0x0101 gives
        // "----0101--".
        Append(")  CID=");
        if (f.ncci >= 0) PrintHexValue(2, data_.u16le_at(size_t(f.ncci)), 4);
        else Append("----");
        if (f.plci >= 0) PrintHexValue(2, data_.u16le_at(size_t(f.plci)), 4);
        else Append("----");
        if (f.controller >= 0) PrintHexValue(2, data_.at(size_t(f.controller)), 2);
        else Append("--");
        return;
    }
    // The detailed lines keep the order Controller, PLCI, NCCI whatever the order in the message,
    // and absent fields get no line.
    if (f.controller >= 0) {
        PrintLabel("Controller");
        PrintDecimal(2, data_.at(size_t(f.controller)), 3, 2);
    }
    if (f.plci >= 0) {
        PrintLabel("PLCI");
        PrintHexValue(2, data_.u16le_at(size_t(f.plci)), 4);
        Append("H");
    }
    if (f.ncci >= 0) {
        PrintLabel("NCCI");
        PrintHexValue(2, data_.u16le_at(size_t(f.ncci)), 4);
        Append("H");
    }
}
