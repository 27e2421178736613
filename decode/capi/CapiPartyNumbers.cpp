// Party numbers and subaddresses of CAPI 2.0 messages and facility
// parameters: type of number, numbering plan, presentation and screening,
// the digits, and the hand-off of the whole content as its own element.
#include "APICONVERT.h"

void APICONVERT::PrintPartyNumberParameter(uint16_t parameter, const char* label, uint8_t ieId) {
    // The lookup sets `content`: it runs before the content is handed on.
    const uint8_t* content = nullptr;
    const uint16_t n = LabelledParameter(label, parameter, content);
    DecodePartyNumber(content, n, nullptr, ieId);
}

// With a null label the label line has been printed by the caller; with
// `ieId` 0 nothing is handed on.
void APICONVERT::DecodePartyNumber(const uint8_t* c, uint16_t n, const char* label, uint8_t ieId) {
    if (label) PrintLabel(label);
    if (!HasContent(n)) return;
    PrintNumberType(c[0]);
    uint16_t from = 1;
    if (n >= 2 && !(c[0] & 0x80)) { // octet 3a: presentation and screening
        PrintPresentationAndScreening(c[1]);
        from = 2;
    }
    PrintLabel("  Number Digits");
    PrintNumberDigits(c[0], c + from, uint16_t(n - from));
    if (ieId) PrintInfoElement(ieId, n, c);
}

void APICONVERT::PrintSubaddressParameter(uint16_t parameter, const char* label, uint8_t ieId) {
    const uint8_t* content = nullptr;
    const uint16_t n = LabelledParameter(label, parameter, content);
    DecodePartySubaddress(content, n, nullptr, ieId);
}

void APICONVERT::DecodePartySubaddress(const uint8_t* c, uint16_t n, const char* label, uint8_t ieId) {
    if (label) PrintLabel(label);
    if (!HasContent(n)) return;
    PrintLabel("  Type of Subaddr");
    switch (c[0] & 0x70) {
    case 0x00: Append("NSAP (X.213/ISO 8348 AD2)"); break;
    case 0x20: Append("user specified"); break;
    default:
        Append("reserved: ");
        PrintHexValue(2, c[0], 2);
        break;
    }
    PrintLabel("  Subaddress");
    PrintNumberDigits(0, c + 1, uint16_t(n - 1));
    PrintInfoElement(ieId, n, c);
}

void APICONVERT::PrintNumberDigits(uint8_t plan, const uint8_t* digits, uint16_t count) {
    if (count == kAbsent) {
        Append("Not part of message !");
        return;
    }
    if (count == 0) return;
    // Only NSAP addresses are octets; every other plan carries its digits as
    // characters (X.121 included), and a digit string shows any other octet
    // in hex all the same.
    if ((plan & 0x0F) != 2) {
        PrintDigits(digits, count);
        return;
    }
    if (digits[0] != 0x47) {
        PrintHexOctets(digits, count);
        return;
    }
    char run[65];
    static const char hex[] = "0123456789ABCDEF";
    size_t k = 0;
    for (uint16_t i = 0; i < count; ++i) {
        run[k++] = hex[digits[i] >> 4];
        run[k++] = hex[digits[i] & 15];
        if (k == sizeof run - 1 || i + 1 == count) {
            run[k] = 0;
            Append(run);
            k = 0;
        }
    }
}

void APICONVERT::PrintNumberType(uint8_t octet) {
    // clang-format off
    static const char* const kTypes[8] = {
        "unknown", "international number", "national number", "network specific number", "subscriber number",
        "reserved 0x50", "abbreviated number", "reserved for extension",
    };
    // clang-format on
    PrintLabel("  Type of Number");
    Append(kTypes[(octet >> 4) & 7]);
    PrintLabel("  NumbPlanIdent");
    switch (octet & 0x0F) {
    case 0: Append("unknown"); break;
    case 1: Append("ISDN/Telephony numbering plan (E.164/E.163)"); break;
    case 2: Append("NSAP addressing (ISO/IEC 8348)"); break;
    case 3: Append("data numbering plan (X.121)"); break;
    case 4: Append("telex numbering plan (F.69)"); break;
    case 8: Append("national standard numbering plan"); break;
    case 9: Append("private numbering plan"); break;
    case 15: Append("reserved for extension"); break;
    default:
        Append("reserved: ");
        PrintHexValue(2, octet & 0x0F, 1);
        break;
    }
}

void APICONVERT::PrintPresentationIndicator(uint8_t octet) {
    // clang-format off
    static const char* const kTexts[4] = {
        "presentation allowed", "presentation restricted", "number not available due to interworking", "reserved",
    };
    // clang-format on
    PrintLabel("  PresIndicator");
    Append(kTexts[(octet >> 5) & 3]);
}

void APICONVERT::PrintPresentationAndScreening(uint8_t octet) {
    // clang-format off
    static const char* const kTexts[4] = {
        "user-provided, not screened", "user-provided, verified and passed", "user-provided, verified and failed",
        "network provided",
    };
    // clang-format on
    PrintPresentationIndicator(octet);
    PrintLabel("  ScreenIndicator");
    Append(kTexts[octet & 3]);
}
