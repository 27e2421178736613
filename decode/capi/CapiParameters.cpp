// Fixed fields of CAPI 2.0 messages, the parameters located by the walker and
// the hand-off of information elements to the signalling decoders.
#include <cstdio>
#include <cstring>

#include "APICONVERT.h"
#include "NameTables.h"

uint16_t APICONVERT::Parameter(uint16_t index, const uint8_t*& content) {
    return FindParameter(data_.data(), uint16_t(data_.size()), index, content);
}

void APICONVERT::PrintParameterBlock(const char* label, uint16_t parameter) {
    PrintLabel(label);
    const uint8_t* content = nullptr;
    const uint16_t n = Parameter(parameter, content);
    if (n == kAbsent) Append("Not part of message !");
    else if (n != kTooLong && n > 0) PrintHexOctets(content, n);
}

void APICONVERT::PrintPartyNumberParameter(uint16_t parameter, const char* label) {
    PrintParameterBlock(label, parameter);
}

void APICONVERT::PrintSubaddressParameter(uint16_t parameter, const char* label) {
    PrintParameterBlock(label, parameter);
}

void APICONVERT::PrintBProtocolParameter(uint16_t parameter) { PrintParameterBlock("BProtocol", parameter); }

void APICONVERT::PrintAdditionalInfoParameter(uint16_t parameter) { PrintParameterBlock("Add.Info", parameter); }

void APICONVERT::PrintNcpiParameter(uint16_t parameter) { PrintParameterBlock("NCPI", parameter); }

void APICONVERT::PrintElementParameter(const char* label, uint16_t parameter, uint8_t ieId) {
    PrintParameterBlock(label, parameter);
    PrintInfoElementParameter(ieId, parameter);
}

void APICONVERT::PrintInfoElementParameter(uint8_t ieId, uint16_t parameter) {
    const uint8_t* content = nullptr;
    const uint16_t n = FindParameter(data_.data(), uint16_t(data_.size()), parameter, content, false);
    if (n == kAbsent || n == kTooLong || n == 0) return;
    if (Options().BCAPI) PrintDss2InfoElement(ieId, uint16_t(n & 0xFF), content);
    else PrintDss1InfoElement(ieId, n, content);
}

bool APICONVERT::StartSignallingText() {
    if (!out_ || outCapacity_ == 0) return false;
    PrintText(1, "");
    FlushLine();
    return true;
}

void APICONVERT::PrintDss1InfoElement(uint8_t ieId, uint16_t length, const uint8_t* content) {
    if (!Options().DSS1Level || !Options().CapiDSS1IEDecoding || length == 0) return;
    ls::Dss1Entries* dss1 = context_ ? context_->Dss1() : nullptr;
    if (!dss1 || !StartSignallingText()) return;
    dss1->ProtocolOutputDSS1InfoElemContent(content, uint8_t(length), ieId, 0, out_ + outLength_,
                                            outCapacity_ - outLength_, 5);
    SyncOutLength();
}

void APICONVERT::PrintDss2InfoElement(uint8_t ieId, uint16_t length, const uint8_t* content) {
    if (!Options().Q2931Level || !Options().CapiDSS2IEDecoding || length == 0) return;
    ls::Dss2Entries* dss2 = context_ ? context_->Dss2() : nullptr;
    if (!dss2 || !StartSignallingText()) return;
    dss2->ProtocolOutputDSS2InfoElemFromCAPI(content, length, ieId, 0, out_ + outLength_,
                                             outCapacity_ - outLength_, 5);
    SyncOutLength();
}

// ---- fixed fields

char* APICONVERT::GetCipText(uint16_t value, char* buffer) {
    memset(buffer, 0, 60);
    if (value > 28) snprintf(buffer, 60, "Unspecified CIP %u", value);
    else snprintf(buffer, 60, "%s", ls::GetCIPValueName(value));
    return buffer;
}

char* APICONVERT::GetInfoMaskBitName(uint16_t bit, char* buffer) {
    static const char* const kNames[] = {
        "Cause", "Date/Time", "Display", "User-User information", "Call progression", "Facility", "Charging",
        "Called party number", "Channel identification ", "Early B3 connect ",
        "Redirecting/redirection information ", "reserved", "Sending complete",
    };
    if (bit < sizeof kNames / sizeof kNames[0]) snprintf(buffer, 60, "%s", kNames[bit]);
    else snprintf(buffer, 60, "Unspecified InfoMask %u", bit);
    return buffer;
}

char* APICONVERT::GetDataB3FlagName(uint16_t bit, char* buffer, uint16_t command) {
    memset(buffer, 0, 60);
    static const char* const kNames[] = {" - Qualifier bit", " - More-data bit", " - Delivery confirmation bit",
                                         " - Expedited data"};
    if (bit < 4) snprintf(buffer, 60, "%s", kNames[bit]);
    else if (bit == 4) snprintf(buffer, 60, "%s", command == 0x8086 ? " - UI frame" : command == 0x8286 ? " - Break" : "");
    else snprintf(buffer, 60, " - Unspecified Flag: %u", bit);
    return buffer;
}

void APICONVERT::PrintCipValue(uint16_t value, const char* label) {
    char text[64];
    PrintLabel(label);
    Append(GetCipText(value, text));
}

void APICONVERT::PrintMaskHalves(uint32_t mask) {
    PrintHexValue(2, mask >> 16, 4);
    Append(" ");
    PrintHexValue(2, mask & 0xFFFF, 4);
    Append("H");
}

void APICONVERT::PrintCipMask(uint32_t mask, const char* label) {
    PrintLabel(label);
    if (mask == 0) {
        Append("no signalling of incoming calls");
        return;
    }
    PrintMaskHalves(mask);
    char text[64];
    for (uint16_t bit = 0; bit < 32; ++bit) {
        if (!(mask & (1u << bit))) continue;
        PrintLabel("");
        Append(GetCipText(bit, text));
    }
}

void APICONVERT::PrintCipMask2(uint32_t mask) {
    PrintLabel("CIPMask2");
    if (mask == 0) {
        Append("0");
        return;
    }
    Append("unspecified CIPMask2 ");
    PrintMaskHalves(mask);
}

void APICONVERT::PrintInfoMask(uint32_t mask) {
    PrintLabel("InfoMask");
    PrintMaskHalves(mask);
    if (mask == 0) {
        Append(" No Info's");
        return;
    }
    char text[64];
    for (uint16_t bit = 0; bit < 32; ++bit) {
        if (!(mask & (1u << bit))) continue;
        PrintLabel("");
        Append(GetInfoMaskBitName(bit, text));
    }
}

void APICONVERT::PrintReject(uint16_t value) {
    static const char* const kTexts[] = {
        "Accept the call",
        "Ignore the call",
        "Reject call, normal call clearing",
        "Reject call, user busy",
        "Reject call, requested circuit/channel not available",
        "Reject call, facility rejected",
        "Reject call, channel unacceptable",
        "Reject call, incompatible destination",
        "Reject call, destination out of order",
    };
    PrintLabel("Reject");
    if (value < sizeof kTexts / sizeof kTexts[0]) {
        Append(kTexts[value]);
    } else {
        Append("Unspecified Reject ");
        PrintDecimal(2, value, 5, 2);
    }
}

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

void APICONVERT::DecodeInfoElement(uint16_t parameter, uint16_t) {
    PrintParameterBlock("Info Element", parameter);
}

void APICONVERT::PrintFacilitySelector(uint16_t selector) {
    static const char* const kNames[] = {
        "Handset (external ISDN equipment) support",
        "DTMF (Dual Tone Multi Frequency)",
        "V.42 bis Compression",
        "Supplementary Services",
        "Power Management wakeup",
        "Line Interconnect",
        "Broadband Extensions",
        "Controller Events",
        "Echo Canceller",
    };
    PrintLabel("Fac.Selector");
    if (selector == 5 && Options().BCAPIold) {
        Append("Broadband Extensions (old)");
    } else if (selector < sizeof kNames / sizeof kNames[0]) {
        Append(kNames[selector]);
    } else {
        Append("unspecified Selector: ");
        PrintDecimal(2, selector, 5, 2);
    }
}

void APICONVERT::PrintFacilityParameter(uint16_t parameter) {
    PrintLabel("Fac.Para");
    const uint8_t* content = nullptr;
    const uint16_t n = Parameter(parameter, content);
    if (n != kAbsent && n != kTooLong && n > 0) PrintHexOctets(content, n);
}

void APICONVERT::DecodeFacilityParams(uint16_t parameter) {
    const uint8_t* content = nullptr;
    const uint16_t n = FindParameter(data_.data(), uint16_t(data_.size()), parameter, content, false);
    if (n == kAbsent) Append("Not part of message !");
}
