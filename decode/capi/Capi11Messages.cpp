// CAPI 1.1 messages: one row per command word with its display name and its
// fields at their offsets, printed after the CAPI 1.1 header line, and the
// CAPI 1.1 info lines and structures.
#include <cstdio>
#include <iterator>

#include "APICONVERT.h"
#include "SortedTable.h"

namespace {

// What a field of a CAPI 1.1 message holds and how it is shown. Fields of the
// kinds marked "both" print in the short form too (each with its own short
// text); kInfoShort prints in the short form only; every other kind prints in
// the detailed form only.
enum class Kind : uint8_t {
    kEnd = 0,    // no more fields
    kOctet,      // hex(2) "H"
    kWord,       // hex(4) "H"
    kDword,      // hex(8) "H"
    kEaz,        // a digit in quotes, else hex(2) "H"
    kB2Protocol, // a name, else hex(2) "H"
    kB3Protocol,
    kDataAddr,   // hex(4) ":" hex(4)
    kDigits,     // a structure, digits in quotes; `at` is its k
    kOctets,     // a structure as an octet list; `at` is its k
    kReject,     // both: "  Reject = " in the short form
    kDataLength, // both: "  Size   = " in the short form
    kDataHandle, // both: " Hdl=" in the short form
    kRespHandle, // both: 16 blanks and " Hdl=" in the short form
    kInfo,       // both: the short Info field, then the Info line
    kInfoShort,  // short form only: the short Info field
    kInfoLine,   // both: the Info line
};

struct Field {
    Kind kind;
    uint8_t at; // message offset; for structures k (length octet at 7 + k)
    const char* label;
};

struct Message11 {
    uint16_t word;
    const char* name;
    Field fields[7];
};

// clang-format off
constexpr Field kDataB3[] = {
    {Kind::kDataLength, 10, nullptr}, {Kind::kDataAddr, 12, "DataAddr"}, {Kind::kDataHandle, 16, nullptr},
    {Kind::kWord, 18, "Flags"}};
// clang-format on

// The 52 CAPI 1.1 messages, by command word (subcommand 0 REQ, 1 CONF, 2 IND,
// 3 RESP in the high octet).
// clang-format off
constexpr Message11 kMessages[] = {
    {0x0001, "RESET_B3_REQ", {}},
    {0x0002, "CONN_REQ",
     {{Kind::kOctet, 9, "BChannel"}, {Kind::kDword, 12, "InfoMask"}, {Kind::kOctet, 16, "Outgoing"},
      {Kind::kOctet, 17, "Outgoing-Add"}, {Kind::kEaz, 18, "EAZ"}, {Kind::kDigits, 12, "Destination Addr"}}},
    {0x0004, "DISC_REQ", {{Kind::kOctet, 10, "Cause"}}},
    {0x0005, "LISTEN_REQ",
     {{Kind::kDword, 12, "InfoMask"}, {Kind::kWord, 16, "EAZMask"}, {Kind::kWord, 18, "SIMask"}}},
    {0x0006, "GET_PARAM_REQ", {}},
    {0x0007, "INFO_REQ", {{Kind::kDword, 12, "InfoMask"}}},
    {0x0008, "DATA_REQ", {{Kind::kOctets, 4, "User data"}}},
    {0x0009, "CONN_INFO_REQ", {{Kind::kDigits, 4, "Destination Addr"}}},
    {0x0040, "SEL_B2_PROTO_REQ", {{Kind::kB2Protocol, 10, "B2-Protocol"}, {Kind::kOctets, 4, "DLPD"}}},
    {0x0080, "SEL_B3_PROTO_REQ", {{Kind::kB3Protocol, 10, "B3-Protocol"}, {Kind::kOctets, 4, "NCPD"}}},
    {0x0081, "LISTEN_B3_REQ", {}},
    {0x0082, "CONN_B3_REQ", {{Kind::kOctets, 4, "NCPI"}}},
    {0x0084, "DISC_B3_REQ", {{Kind::kOctets, 4, "NCPI"}}},
    {0x0085, "GET_B3PARAM_REQ", {}},
    {0x0086, "DATA_B3_REQ", {kDataB3[0], kDataB3[1], kDataB3[2], kDataB3[3]}},
    {0x0101, "RESET_B3_CONF", {{Kind::kInfo, 10, nullptr}}},
    {0x0102, "CONN_CONF", {{Kind::kInfo, 10, nullptr}}},
    {0x0104, "DISC_CONF", {{Kind::kInfo, 10, nullptr}}},
    {0x0105, "LISTEN_CONF", {{Kind::kInfo, 10, nullptr}}},
    {0x0106, "GET_PARAM_CONF",
     {{Kind::kOctet, 11, "BChannel"}, {Kind::kInfo, 12, nullptr}, {Kind::kOctet, 14, "B3LinkCount"},
      {Kind::kOctet, 15, "Service"}, {Kind::kOctet, 16, "Service-Add"}, {Kind::kEaz, 17, "EAZ"},
      {Kind::kDigits, 11, "Connected Addr"}}},
    {0x0107, "INFO_CONF", {{Kind::kInfo, 10, nullptr}}},
    {0x0108, "DATA_CONF", {{Kind::kInfo, 10, nullptr}}},
    {0x0109, "CONN_INFO_CONF", {{Kind::kInfo, 10, nullptr}}},
    {0x0140, "SEL_B2_PROTO_CONF", {{Kind::kInfo, 10, nullptr}}},
    {0x0180, "SEL_B3_PROTO_CONF", {{Kind::kInfo, 10, nullptr}}},
    {0x0181, "LISTEN_B3_CONF", {{Kind::kInfo, 10, nullptr}}},
    {0x0182, "CONN_B3_CONF", {{Kind::kInfo, 12, nullptr}}},
    {0x0184, "DISC_B3_CONF", {{Kind::kInfo, 10, nullptr}}},
    {0x0185, "GET_B3PARAM_CONF", {{Kind::kInfo, 12, nullptr}}},
    {0x0186, "DATA_B3_CONF",
     {{Kind::kInfoShort, 12, nullptr}, {Kind::kDataHandle, 10, nullptr}, {Kind::kInfoLine, 12, nullptr}}},
    {0x0201, "RESET_B3_IND", {}},
    {0x0202, "CONN_IND",
     {{Kind::kOctet, 11, "Requested"}, {Kind::kOctet, 12, "Requested-Add"}, {Kind::kEaz, 13, "EAZ"},
      {Kind::kDigits, 8, "Caller Addr"}}},
    {0x0203, "CONN_ACT_IND", {{Kind::kDigits, 4, "Connected Addr"}}},
    {0x0204, "DISC_IND", {{Kind::kInfo, 10, nullptr}}},
    {0x0207, "INFO_IND", {{Kind::kWord, 10, "Info number"}, {Kind::kOctets, 6, "Info element"}}},
    {0x0208, "DATA_IND", {{Kind::kOctets, 4, "User data"}}},
    {0x0282, "CONN_B3_IND", {{Kind::kOctets, 6, "NCPI"}}},
    {0x0283, "CONN_B3ACT_IND", {{Kind::kOctets, 4, "NCPI"}}},
    {0x0284, "DISC_B3_IND",
     {{Kind::kInfoShort, 10, nullptr}, {Kind::kOctets, 6, "NCPI"}, {Kind::kInfoLine, 10, nullptr}}},
    {0x0286, "DATA_B3_IND", {kDataB3[0], kDataB3[1], kDataB3[2], kDataB3[3]}},
    {0x0287, "HANDSET_IND", {{Kind::kOctet, 11, "Status"}}},
    {0x0301, "RESET_B3_RESP", {}},
    {0x0302, "CONN_RESP", {{Kind::kReject, 10, nullptr}}},
    {0x0303, "CONN_ACT_RESP", {}},
    {0x0304, "DISC_RESP", {}},
    {0x0307, "INFO_RESP", {}},
    {0x0308, "DATA_RESP", {}},
    {0x0382, "CONN_B3_RESP", {{Kind::kReject, 10, nullptr}, {Kind::kOctets, 4, "NCPI"}}},
    {0x0383, "CONN_B3ACT_RESP", {}},
    {0x0384, "DISC_B3_RESP", {}},
    {0x0386, "DATA_B3_RESP", {{Kind::kRespHandle, 10, nullptr}}},
    {0x0387, "HANDSET_RESP", {}},
};
// clang-format on
constexpr auto kWordOf = [](const Message11& m) { return m.word; };
static_assert(ls::SortedByKey(kMessages, kWordOf));
static_assert(std::size(kMessages) == 52);

// Octets a fixed field takes; 0 for the structures, which check themselves.
constexpr uint16_t SizeOf(Kind k) {
    switch (k) {
    case Kind::kWord:
    case Kind::kDataLength:
    case Kind::kInfo:
    case Kind::kInfoShort:
    case Kind::kInfoLine: return 2;
    case Kind::kDword:
    case Kind::kDataAddr: return 4;
    case Kind::kDigits:
    case Kind::kOctets: return 0;
    default: return 1;
    }
}

constexpr bool InShortForm(Kind k) { return k >= Kind::kReject; }
constexpr bool InDetailedForm(Kind k) { return k != Kind::kInfoShort; }

const char* B2ProtocolName(uint8_t v) {
    static const char* const kNames[] = {"X.75 SLP", "Transparent", "Bittransparent", "SNA-SDLC", "X.75 Btx", "T30"};
    return v >= 1 && v <= std::size(kNames) ? kNames[v - 1] : nullptr;
}

const char* B3ProtocolName(uint8_t v) {
    static const char* const kNames[] = {"T70NL", "ISO 8208", "T90NL", "Transparent", "T30"};
    return v >= 1 && v <= std::size(kNames) ? kNames[v - 1] : nullptr;
}

} // namespace

bool APICONVERT::DecodeCapi11Message(uint16_t command) {
    const Message11* m = ls::FindSorted(kMessages, kWordOf, command);
    if (!m) return false;
    PrintCapi11MsgHeader(m->name);
    const bool d = Detailed();
    for (const Field& f : m->fields) {
        if (f.kind == Kind::kEnd) break;
        if (!(d ? InDetailedForm(f.kind) : InShortForm(f.kind))) continue;
        // A field the record does not hold is left out; nothing past the
        // record is read.
        const uint16_t size = SizeOf(f.kind);
        if (size && !data_.holds(f.at, size)) continue;
        const uint8_t octet = data_.at(f.at);
        const uint16_t word = data_.u16le_at(f.at);
        switch (f.kind) {
        case Kind::kOctet:
            PrintLabel(f.label);
            PrintHexWithH(octet, 2);
            break;
        case Kind::kWord:
            PrintLabel(f.label);
            PrintHexWithH(word, 4);
            break;
        case Kind::kDword:
            PrintLabel(f.label);
            PrintHexWithH(data_.u32le_at(f.at), 8);
            break;
        case Kind::kEaz:
            PrintLabel(f.label);
            if (octet >= '0' && octet <= '9') {
                const char digit[4] = {'\'', char(octet), '\'', 0};
                Append(digit);
            } else {
                PrintHexWithH(octet, 2);
            }
            break;
        case Kind::kB2Protocol:
        case Kind::kB3Protocol: {
            PrintLabel(f.label);
            const char* name = f.kind == Kind::kB2Protocol ? B2ProtocolName(octet) : B3ProtocolName(octet);
            if (name) Append(name);
            else PrintHexWithH(octet, 2);
            break;
        }
        case Kind::kDataAddr:
            PrintLabel(f.label);
            PrintHalves(data_.u32le_at(f.at), ":");
            break;
        case Kind::kDigits: PrintStruct11Digits(f.label, f.at); break;
        case Kind::kOctets: PrintStruct11Hex(f.label, f.at); break;
        case Kind::kReject:
            if (d) PrintLabel("Reject");
            else Append("  Reject = ");
            PrintHexWithH(octet, 2);
            break;
        case Kind::kDataLength:
            if (d) PrintLabel("DataLength");
            else Append("  Size   = ");
            PrintDecimal(2, word, 5, 2);
            break;
        case Kind::kRespHandle:
        case Kind::kDataHandle:
            if (d) PrintLabel("DataHandle");
            else Append(f.kind == Kind::kRespHandle ? "                 Hdl=" : " Hdl=");
            PrintHexWithH(octet, 2);
            break;
        case Kind::kInfo:
            PrintCapi11InfoShort(word);
            PrintCapi11Info(word);
            break;
        case Kind::kInfoShort: PrintCapi11InfoShort(word); break;
        case Kind::kInfoLine: PrintCapi11Info(word); break;
        case Kind::kEnd: break;
        }
    }
    return true;
}

void APICONVERT::PrintHexWithH(uint32_t value, uint16_t digits) {
    PrintHexValue(2, value, digits);
    Append("H");
}

void APICONVERT::PrintCapi11Info(uint16_t value) {
    char text[64];
    if (Detailed()) {
        PrintLabel("Info");
        Append(GetCapi11ErrorText(value, text));
    } else if (value != 0) {
        PrintShortInfoLine(GetCapi11ErrorText(value, text));
    }
}

void APICONVERT::PrintCapi11InfoShort(uint16_t value) {
    if (!Detailed()) PrintShortWord("  Info   = ", value);
}

void APICONVERT::PrintStruct11Hex(const char* label, uint16_t k) { PrintStruct11(label, k, false); }
void APICONVERT::PrintStruct11Digits(const char* label, uint16_t k) { PrintStruct11(label, k, true); }

void APICONVERT::PrintStruct11(const char* label, uint16_t k, bool digits) {
    const uint32_t at = 7u + k; // the length octet
    if (data_.u16le_at(0) < k + 8u) {
        PrintLabel(label);
        Append("Not part of message !");
        return;
    }
    if (!data_.holds(at, 1)) return; // the record ends before the structure
    PrintLabel(label);
    const uint16_t n = data_.at(at);
    if (n == 0) return;
    // Bounded by the record, whatever the length octet claims.
    const uint32_t held = uint32_t(data_.size()) - at; // from the length octet on
    if (n > held - 1) {
        PrintLabel("");
        PrintStructLengthError(data_.data() + at, uint16_t(held), n);
        return;
    }
    if (digits) PrintDigits(data_.data() + at + 1, n);
    else PrintHexOctets(data_.data() + at + 1, n);
}
