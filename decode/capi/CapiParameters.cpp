// Parameters located by the walker, the element parameters (BC, LLC, HLC),
// the hand-off of information elements to the signalling decoders, and the
// fixed fields of CAPI 2.0 messages.
#include <cstdio>
#include <cstring>
#include <iterator>

#include "APICONVERT.h"
#include "CapiBitNames.h"
#include "CapiCommands.h"
#include "NameTables.h"

// Prints single parameters and fixed fields of a CAPI message as labelled text. Lookups run
// through FindParameter over data_ and yield a length or one of the markers kAbsent and kTooLong,
// which have to be sorted out before the content pointer is used. Bearer capability and
// compatibility elements appear as hex first and are then handed to the DSS1 or DSS2 decoder,
// which writes directly into out_ behind the text already there. The CIP, mask and reject printers
// take values that are already extracted and need no lookup.
uint16_t APICONVERT::Parameter(uint16_t index, const uint8_t*& content) {
    return FindParameter(data_.data(), uint16_t(data_.size()), index, content);
}

// The label goes out before the lookup, so that a complaint from the walker stands behind the name
// it belongs to. `content` is nulled first and stays defined when nothing is found.
uint16_t APICONVERT::LabelledParameter(const char* label, uint16_t parameter, const uint8_t*& content) {
    PrintLabel(label);
    content = nullptr;
    return Parameter(parameter, content);
}

// True means the content may be read. An absent parameter gets its note here, an empty one leaves
// the bare label, and kTooLong adds no text because the lookup has already reported the overrun.
bool APICONVERT::HasContent(uint16_t length) {
    if (length == kAbsent) Append("Not part of message !");
    return length != kAbsent && length != kTooLong && length != 0;
}

void APICONVERT::PrintParameterBlock(const char* label, uint16_t parameter) {
    const uint8_t* content = nullptr;
    const uint16_t n = LabelledParameter(label, parameter, content);
    if (HasContent(n)) PrintHexOctets(content, n);
}

void APICONVERT::PrintNcpiParameter(uint16_t parameter) { PrintParameterBlock("NCPI", parameter); }

// ---- bearer capability, low and high layer compatibility

void APICONVERT::DecodeElementStruct(const uint8_t* content, uint16_t length, const char* label, uint8_t ieId) {
    PrintLabel(label);
    if (!HasContent(length)) return;
    PrintHexOctets(content, length);
    PrintInfoElement(ieId, length, content);
}

// The Q.931 identifiers of bearer capability, low layer and high layer compatibility. The content
// comes without its identifier octet, so the signalling decoder has to be told which element it is
// looking at.
void APICONVERT::DecodeBc(const uint8_t* c, uint16_t n, const char* label) { DecodeElementStruct(c, n, label, 0x04); }
void APICONVERT::DecodeLlc(const uint8_t* c, uint16_t n, const char* label) { DecodeElementStruct(c, n, label, 0x7C); }
void APICONVERT::DecodeHlc(const uint8_t* c, uint16_t n, const char* label) { DecodeElementStruct(c, n, label, 0x7D); }

// Looks the parameter up twice: once with label, hex octets and error text, then silently for the
// signalling decoder. The order matters, since the decoded element is meant to follow its hex
// form.
void APICONVERT::PrintBcParameter(uint16_t parameter) {
    PrintParameterBlock("BC", parameter);
    PrintInfoElementParameter(0x04, parameter);
}

void APICONVERT::PrintLlcParameter(uint16_t parameter) {
    PrintParameterBlock("LLC", parameter);
    PrintInfoElementParameter(0x7C, parameter);
}

void APICONVERT::PrintHlcParameter(uint16_t parameter) {
    PrintParameterBlock("HLC", parameter);
    PrintInfoElementParameter(0x7D, parameter);
}

// ---- the hand-off to the signalling decoders

void APICONVERT::PrintInfoElementParameter(uint8_t ieId, uint16_t parameter) {
    const uint8_t* content = nullptr;
    // Printed (and any overrun reported) by the parameter's own decoder.
    const uint16_t n = FindParameter(data_.data(), uint16_t(data_.size()), parameter, content, false);
    // The same three cases as in HasContent, but without text, because the label line has already
    // shown them.
    if (n == kAbsent || n == kTooLong || n == 0) return;
    PrintInfoElement(ieId, n, content);
}

void APICONVERT::PrintInfoElement(uint8_t ieId, uint16_t length, const uint8_t* content) {
    // BCAPI switches the whole hand-off to the DSS2 decoder; without it the same content is read
    // as DSS1.
    if (Options().BCAPI) PrintDss2InfoElement(ieId, length, content);
    else PrintDss1InfoElement(ieId, length, content);
}

// Brings the pending line into the output before a foreign decoder writes there directly;
// otherwise that line would come out behind the decoded element. False means there is no output
// buffer, as between two records.
bool APICONVERT::StartSignallingText() {
    if (!out_ || outCapacity_ == 0) return false;
    PrintText(1, "");
    FlushLine();
    return true;
}

void APICONVERT::PrintDss1InfoElement(uint8_t ieId, uint16_t length, const uint8_t* content) {
    // Both the protocol level and the CAPI element option must be on. This is tested before
    // StartSignallingText, so a disabled decoder leaves no blank line behind.
    if (!Options().DSS1Level || !Options().CapiDSS1IEDecoding || length == 0) return;
    ls::Dss1Entries* dss1 = context_ ? context_->Dss1() : nullptr;
    if (!dss1 || !StartSignallingText()) return;
    dss1->ProtocolOutputDSS1InfoElemContent(content, length, ieId, 0, out_ + outLength_, outCapacity_ - outLength_, 5);
    // The decoder wrote past outLength_ without updating it. Without this step the next text would
    // overwrite the decoded element.
    SyncOutLength();
}

// Takes a run of elements that carry their own identifiers, hence no `ieId`; the conditions and
// the order of steps match the single-element form.
void APICONVERT::PrintDss1InfoElements(const uint8_t* data, uint16_t length) {
    if (!Options().DSS1Level || !Options().CapiDSS1IEDecoding || length == 0) return;
    ls::Dss1Entries* dss1 = context_ ? context_->Dss1() : nullptr;
    if (!dss1 || !StartSignallingText()) return;
    dss1->ProtocolOutputDSS1InfoElements(data, length, 0, out_ + outLength_, outCapacity_ - outLength_, 5);
    SyncOutLength();
}

void APICONVERT::PrintDss2InfoElement(uint8_t ieId, uint16_t length, const uint8_t* content) {
    if (!Options().Q2931Level || !Options().CapiDSS2IEDecoding || length == 0) return;
    ls::Dss2Entries* dss2 = context_ ? context_->Dss2() : nullptr;
    if (!dss2 || !StartSignallingText()) return;
    dss2->ProtocolOutputDSS2InfoElemFromCAPI(content, length, ieId, 0, out_ + outLength_, outCapacity_ - outLength_, 5);
    SyncOutLength();
}

// ---- fixed fields

char* APICONVERT::GetCipText(uint16_t value, char* buffer) {
    // `buffer` must hold at least 60 bytes; the callers here pass 64.
    memset(buffer, 0, 60);
    // Values 0 to 28 have names; 29 becomes "Unspecified CIP 29".
    if (value > 28) snprintf(buffer, 60, "Unspecified CIP %u", value);
    else snprintf(buffer, 60, "%s", ls::GetCIPValueName(value));
    return buffer;
}

char* APICONVERT::GetInfoMaskBitName(uint16_t bit, char* buffer) {
    // The index is the bit number: a mask of 0x11 has bits 0 and 4 set and names "Cause" and "Call
    // progression".
    static const char* const kNames[] = {
        "Cause",
        "Date/Time",
        "Display",
        "User-User information",
        "Call progression",
        "Facility",
        "Charging",
        "Called party number",
        "Channel identification ",
        "Early B3 connect ",
        "Redirecting/redirection information ",
        "reserved",
        "Sending complete",
    };
    return ls::capi::NameBit(kNames, std::size(kNames), "Unspecified InfoMask ", bit, buffer);
}

// `command` matters for bit 4 alone, whose meaning depends on the direction: UI frame in a
// request, break in an indication, and empty text for other commands.
char* APICONVERT::GetDataB3FlagName(uint16_t bit, char* buffer, uint16_t command) {
    memset(buffer, 0, 60);
    static const char* const kNames[] = {" - Qualifier bit", " - More-data bit", " - Delivery confirmation bit",
                                         " - Expedited data"};
    if (bit < 4) snprintf(buffer, 60, "%s", kNames[bit]);
    else if (bit == 4)
        snprintf(buffer, 60, "%s",
                 command == capi::cmd::kDataB3Req   ? " - UI frame"
                 : command == capi::cmd::kDataB3Ind ? " - Break"
                                                    : "");
    else snprintf(buffer, 60, " - Unspecified Flag: %u", bit);
    return buffer;
}

void APICONVERT::PrintCipValue(uint16_t value, const char* label) {
    char text[64];
    PrintLabel(label);
    Append(GetCipText(value, text));
}

void APICONVERT::PrintHalves(uint32_t mask, const char* separator) {
    PrintHexValue(2, mask >> 16, 4);
    Append(separator);
    PrintHexValue(2, mask & 0xFFFF, 4);
}

void APICONVERT::PrintMaskHalves(uint32_t mask) {
    PrintHalves(mask);
    Append("H");
}

// `bits` may be at most 32, as a wider shift of 1u is undefined. Each set bit gets a line of its
// own under an empty label: 0x5 names bits 0 and 2.
void APICONVERT::PrintBitNames(uint32_t mask, uint16_t bits, BitNamer name) {
    char text[64];
    for (uint16_t bit = 0; bit < bits; ++bit) {
        if (!(mask & (1u << bit))) continue;
        PrintLabel("");
        Append(name(bit, text));
    }
}

void APICONVERT::PrintCipMask(uint32_t mask, const char* label) {
    PrintLabel(label);
    if (mask == 0) {
        Append("no signalling of incoming calls");
        return;
    }
    PrintMaskHalves(mask);
    // Bit n of the mask stands for CIP value n, so the value namer serves for bits too; bits 29 to
    // 31 come out as unspecified.
    PrintBitNames(mask, 32, GetCipText);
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
    // Unlike the CIP masks, a zero mask is still shown in hex before its text.
    if (mask == 0) {
        Append(" No Info's");
        return;
    }
    PrintBitNames(mask, 32, GetInfoMaskBitName);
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
    // The bound keeps the index inside the table: 3 gives "user busy", while 9 and above are
    // printed as a number.
    if (value < sizeof kTexts / sizeof kTexts[0]) {
        Append(kTexts[value]);
    } else {
        Append("Unspecified Reject ");
        PrintDecimal(2, value, 5, 2);
    }
}
