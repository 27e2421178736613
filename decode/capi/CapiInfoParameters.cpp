// The INFO_IND parameters (info number, info element with the charging
// information of the network) and the Additional Info structure with its B
// channel information, keypad facility, user-user data, facility data array
// and sending complete.
#include "APICONVERT.h"
#include "NameTables.h"

// Bit 15 is tested before bit 14, so a value with both set counts as a message type. For example,
// 0x8005 is named as message 0x05, 0x4001 as the charges in national currency and 0x0008 as
// information element 0x08. The names depend on the low octet alone; the other bits show only in
// the hexadecimal value.
void APICONVERT::PrintInfoNumber(uint16_t value) {
    PrintLabel("Info number");
    PrintHexValue(2, value, 4);
    const uint8_t low = uint8_t(value);
    if (value & 0x8000) {
        Append(ls::GetQ931MessageName(low, 1));
    } else if (value & 0x4000) {
        Append(" Supplementary information: ");
        if (low == 0) Append("sum of charges in charging units");
        else if (low == 1) Append("sum of charges in national currency");
        else {
            Append("Unknown");
            PrintDecimal(2, low, 2, 1);
        }
    } else {
        Append(ls::GetQ931InfoElementName(low));
    }
}

void APICONVERT::DecodeInfoElement(uint16_t parameter, uint16_t infoNumber) {
    const uint8_t* c = nullptr;
    const uint16_t n = LabelledParameter("Info Element", parameter, c);
    // What remains after this test is the range 0x4000 to 0x7FFF, the supplementary information,
    // whose content is charging data.
    if ((infoNumber & 0x8000) || infoNumber < 0x4000) { // an element, handed on by the message
        if (HasContent(n)) PrintHexOctets(c, n);
        return;
    }
    if (!HasContent(n)) return;
    // DecodeCharging reads a 32-bit value at offset 0 without checking the length itself, so
    // shorter content has to be turned away here.
    if (n < 4) {
        PrintStructLengthError(c, n, 4);
        return;
    }
    DecodeCharging(c, n, infoNumber);
}

// The charging information, chosen by the low octet of the info number as its
// name is.
void APICONVERT::DecodeCharging(const uint8_t* c, uint16_t n, uint16_t infoNumber) {
    const ls::ByteReader r(c, n);
    // Only the low octet counts. For national currency the layout is: charges at offset 0,
    // extended charges at 4, multiplier code at 8, length of the currency sign at 10 and the sign
    // itself from 11.
    switch (infoNumber & 0xFF) {
    case 0:
        PrintLabel("    Charges");
        PrintUnsigned(2, r.u32le_at(0), 4, 1);
        if (n > 4) PrintOctetsFrom("    unexpected", c, n, 4);
        return;
    case 1: {
        Append("National Currency");
        PrintLabel("");
        PrintHexOctets(c, n);
        PrintLabel("    Charges");
        PrintUnsigned(2, r.u32le_at(0), 4, 1);
        PrintLabel("    ExtCharges");
        if (n >= 8) PrintUnsigned(2, r.u32le_at(4), 4, 1);
        else if (n > 4) PrintHexOctets(c, n);
        PrintLabel("    Multiplier");
        if (n >= 10) {
            static const char* const kMultipliers[7] = {"1/1000", "1/100", "1/10", "1", "10", "100", "1000"};
            const uint16_t code = r.u16le_at(8);
            // The code is an index into the seven texts, so 3 gives a multiplier of "1" and 6
            // gives "1000"; the test also keeps the index inside the array.
            if (code < 7) {
                Append(kMultipliers[code]);
            } else {
                Append("Unknown: ");
                PrintDecimal(2, code, 2, 1);
            }
        } else if (n == 9) {
            PrintHexOctets(c, n);
        }
        PrintLabel("    CurrSign");
        // The length octet is at offset 10, so at least 11 octets are needed. Returning here also
        // keeps n - 11 below from wrapping around.
        if (n <= 10) return;
        const uint16_t sign = c[10], left = uint16_t(n - 11);
        // The stated length is compared with what is left before the sign is printed. With n at 15
        // and a length of 3, left is 4: octets 11 to 13 are the sign and octet 14 is reported as
        // unexpected.
        if (sign > left) {
            PrintStructLengthError(c + 11, left, sign);
            return;
        }
        if (sign) PrintHexOctets(c + 11, sign);
        if (left > sign) PrintOctetsFrom("    unexpected", c, n, uint16_t(11 + sign));
        return;
    }
    default: PrintHexOctets(c, n); return;
    }
}

void APICONVERT::PrintAdditionalInfoParameter(uint16_t parameter) {
    const uint8_t* content = nullptr;
    // The lookup sets `content`: it runs before the content is handed on.
    const uint16_t n = LabelledParameter("Add.Info", parameter, content);
    DecodeAdditionalInfo(content, n, nullptr);
}

// With a null label the label line has been printed by the caller. The
// elements go to DSS1 whatever BCAPI says; only the broadband connection
// identifier goes to DSS2.
void APICONVERT::DecodeAdditionalInfo(const uint8_t* content, uint16_t length, const char* label) {
    if (label) PrintLabel(label);
    if (!HasContent(length)) return;
    PrintHexOctets(content, length);

    const uint8_t* s = nullptr;
    PrintLabel("  B Channel");
    uint16_t n = GetSubStruct(content, length, 0, s);
    // kAbsent and kTooLong come back in the same variable as a real length, so they must be ruled
    // out before n is used as one. The label is already printed by then, and a missing element
    // still shows its line.
    if (n != kAbsent && n != kTooLong && n > 0) DecodeBChannelInfo(s, n);

    PrintLabel("  Keypad data");
    n = GetSubStruct(content, length, 1, s);
    if (n != kAbsent && n != kTooLong && n > 0) {
        PrintDigits(s, n);
        PrintDss1InfoElement(0x2C, n, s);
    }
    PrintLabel("  User User  ");
    n = GetSubStruct(content, length, 2, s);
    if (n != kAbsent && n != kTooLong && n > 0) {
        PrintDigits(s, n);
        PrintDss1InfoElement(0x7E, n, s);
    }
    PrintLabel("  Facility   ");
    n = GetSubStruct(content, length, 3, s);
    if (n != kAbsent && n != kTooLong && n > 0) {
        PrintHexOctets(s, n);
        // No element identifier is passed here, unlike for keypad (0x2C) and user-user data
        // (0x7E), whose structures are each decoded as one known element.
        PrintDss1InfoElements(s, n);
    }
    PrintLabel("  Send.Complete");
    n = GetSubStruct(content, length, 4, s);
    if (n != kAbsent && n != kTooLong && n > 0) {
        const uint16_t mode = ls::ByteReader(s, n).u16le_at(0);
        PrintLabel("    Mode");
        if (mode == 0) {
            Append("Do not send the Sending Complete IE (default)");
        } else if (mode == 1) {
            Append("Send the Sending Complete IE");
        } else {
            Append("unspecified ");
            PrintDecimal(2, mode, 5, 2);
        }
        if (n > 2) PrintOctetsFrom("    unexpected", s, n, 2);
    }
    // Elements 0 to 4 were handled above, so 5 is the first one left over. It has to grow if
    // another element is decoded.
    PrintUnexpectedStructs(content, length, 5);
}

void APICONVERT::DecodeBChannelInfo(const uint8_t* c, uint16_t b) {
    if (b < 2) {
        PrintOctetsFrom("    Too short", c, b, 0);
        return;
    }
    const ls::ByteReader r(c, b);
    const uint16_t channel = r.u16le_at(0);
    const bool broadband = Options().BCAPI != 0;
    static const char* const kChannels[7] = {
        "use B channel",
        "use D channel",
        "use neither B or D channel",
        "use channel allocation (leased lines only)",
        "use channel identification information element",
        "use broadband extension VPI/VCI allocation (PVCs only)",
        "use broadband extension connection identifier information element",
    };
    PrintLabel("    Channel");
    // Codes 5 and 6 count as known only with the BCAPI option set. This also bounds the index into
    // kChannels and means that the switch below sees only 0 to 6, which leaves 5 for its default
    // branch.
    const bool known = channel < 5 || (broadband && channel < 7);
    if (known) {
        Append(kChannels[channel]);
    } else {
        Append("unspecified B Channel Info ");
        PrintDecimal(2, channel, 5, 2);
        PrintOctetsFrom("    unexpected! ", c, b, 0);
        return;
    }
    switch (channel) {
    case 0:
    case 1:
    case 2:
        if (b > 2) PrintOctetsFrom("    unexpected", c, b, 2);
        return;
    case 3:
        if (b < 4) {
            PrintOctetsFrom("    Too short", c, b, 2);
            return;
        }
        PrintBChannelOperation(r.u16le_at(2));
        PrintLabel("    Chann.Mask");
        // The expected 35 octets are the channel word, the operation word and a mask of 31 octets
        // that starts at offset 4. A different length is remarked on, but the mask octets present
        // are still printed.
        if (b < 35) Append("More Bytes expected ");
        else if (b > 35) Append("Less Bytes expected ");
        if (b != 35) PrintLabel("");
        if (b > 4) PrintHexOctets(c + 4, uint16_t(b - 4));
        return;
    case 4:
    case 6: {
        if (channel == 4 && b < 3) {
            PrintLabel("    Too short");
            return;
        }
        PrintLabel(channel == 4 ? "    ChanIdent" : "    ConnIdent");
        const uint8_t* e = nullptr;
        // The element is a structure of its own behind the channel word, hence the offset of 2.
        // Code 4 is then decoded as a DSS1 element and code 6 as a DSS2 one.
        const uint16_t n = GetSubStruct(c + 2, uint16_t(b - 2), 0, e);
        if (n == kAbsent || n == kTooLong || n == 0) return;
        PrintHexOctets(e, n);
        if (channel == 4) PrintDss1InfoElement(0x18, n, e);
        else PrintDss2InfoElement(0x5A, n, e);
        PrintUnexpectedStructs(c + 2, uint16_t(b - 2), 1);
        return;
    }
    default: { // 5: a VPI/VCI allocation
        // Operation, VPI and VCI are words at offsets 2, 4 and 6, each checked separately so that
        // truncated content shows as much as it holds. With b at 7, operation and VPI are complete
        // and the single octet of the VCI is printed in hexadecimal.
        if (b >= 4) PrintBChannelOperation(r.u16le_at(2));
        else PrintOctetsFrom("    Operation", c, b, 2);
        PrintLabel("    VPI");
        if (b >= 6) PrintDecimal(2, r.u16le_at(4), 5, 2);
        else if (b == 5) PrintHexOctets(c + 4, 1);
        PrintLabel("    VCI");
        if (b >= 8) PrintDecimal(2, r.u16le_at(6), 5, 2);
        else if (b == 7) PrintHexOctets(c + 6, 1);
        if (b > 8) PrintOctetsFrom("    unexpected", c, b, 8);
        return;
    }
    }
}

// Shared by channel codes 3 and 5. Both callers make sure that the word at offset 2 is complete
// before they read it.
void APICONVERT::PrintBChannelOperation(uint16_t operation) {
    PrintLabel("    Operation");
    if (operation == 0) {
        Append("DTE (originate) mode (default value)");
    } else if (operation == 1) {
        Append("DCE (answer) mode");
    } else {
        Append("unknown mode ");
        PrintDecimal(2, operation, 5, 2);
    }
}
