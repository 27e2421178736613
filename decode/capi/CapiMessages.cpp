// CAPI messages: dispatch by command word, the CAPI 2.0 messages with their
// fixed parts, unknown messages and the reports of what a message holds
// beyond what it should.
#include <cstdio>
#include <cstring>

#include "APICONVERT.h"
#include "CapiCommands.h"
#include "SortedTable.h"

namespace {
const char kSeparator78[] = "  ------------------------------------------------------------------------------";

// The elements party numbers and subaddresses are handed on as.
constexpr uint8_t kCallingNumber = 0x6C, kCalledNumber = 0x70, kConnectedNumber = 0x4C;
constexpr uint8_t kCallingSubaddress = 0x6D, kCalledSubaddress = 0x71, kConnectedSubaddress = 0x4D;
} // namespace

// Prints nothing at all when message decoding is switched off. In the detailed form a separator
// line goes before and after the message.
void APICONVERT::DecodeCapiMessage() {
    if (!display_[ls::display::kDecodeMessages]) return;
    if (Detailed()) PrintText(1, kSeparator78);
    // The command word lies at offset 4 within an 8-octet header, so a shorter record cannot be
    // dispatched. DecodeCapi11Message answers false for a message it does not take, and that one
    // then goes to the CAPI 2.0 table.
    if (data_.size() < 8) DecodeUnknownMessage();
    else if (!DecodeCapi11Message(data_.u16le_at(4))) DecodeCapi20Message(data_.u16le_at(4));
    if (Detailed()) PrintText(1, kSeparator78);
}

// Covers parameters 0 to 3, which CONN_REQ and CONN_IND have in common: both numbers, then both
// subaddresses, the called party first each time. The label is passed in because the two messages
// space it differently.
void APICONVERT::PrintCallParties(const char* calledLabel) {
    PrintPartyNumberParameter(0, calledLabel, kCalledNumber);
    PrintPartyNumberParameter(1, "Calling p. Num.", kCallingNumber);
    PrintSubaddressParameter(2, "Called p.S.", kCalledSubaddress);
    PrintSubaddressParameter(3, "Calling p.S.", kCallingSubaddress);
}

// Appends to the current line without opening a label line, which is what the short form needs:
// the value 0x3301 comes out as 3301H after the label.
void APICONVERT::PrintShortWord(const char* label, uint16_t value) {
    Append(label);
    PrintHexValue(2, value, 4);
    Append("H");
}

// The CAPI 2.0 messages: one row per command word (command in the low octet,
// subcommand 0x80 REQ, 0x81 CONF, 0x82 IND, 0x83 RESP in the high octet) with
// its display name and the body printed after the header line.
struct APICONVERT::Capi20 {
    // Declared ahead because Body takes a Row and Row in turn holds a Body.
    struct Row;
    using Body = void (*)(APICONVERT& a, const Row& r);
    struct Row {
        uint16_t word;
        const char* name;
        Body body;
        const char* text; // the Info text for 0 (InfoWord bodies)
    };
    static constexpr auto kWordOf = [](const Row& r) { return r.word; };

    // With this option set, several messages carry one more structure at the end, so the index
    // where unexpected parameters start moves up by one.
    static bool Bcapi(const APICONVERT& a) { return a.Options().BCAPI != 0; }
    // The offset counts from the start of the message, header included.
    static uint16_t Word(const APICONVERT& a, uint16_t offset) { return a.data_.u16le_at(offset); }

    // Bodies shared by several messages.
    static void InfoWord(APICONVERT& a, const Row& r) { a.PrintInfoWord(r.text); }
    static void NcpiOnly(APICONVERT& a, const Row&) { a.PrintNcpiOnly(); }
    // For responses that carry nothing beyond their fixed part; the short form leaves just the
    // header line.
    static void NothingExpected(APICONVERT& a, const Row&) {
        if (a.Detailed()) a.PrintUnexpectedData();
    }
    // Serves the request, indication and response, which have the selector at offset 12. The
    // confirmation has its Info word there and needs FacilityConf. Both calls with 0 work on the
    // same parameter.
    static void Facility(APICONVERT& a, const Row&) {
        if (!a.Detailed()) return;
        a.PrintFacilitySelector(Word(a, 12));
        a.PrintFacilityParameter(0);
        a.DecodeFacilityParams(0);
        a.PrintUnexpectedParameters(a.data_.data(), 1);
    }
    static void Manufacturer(APICONVERT& a, const Row&) { a.DecodeManufacturerId(); }

    static void AlertReq(APICONVERT& a, const Row&) {
        if (!a.Detailed()) return;
        const bool b = Bcapi(a);
        a.PrintAdditionalInfoParameter(0);
        if (b) a.DecodeBAlertInfo(1);
        // The index equals the number of structures decoded above: the additional info, plus the
        // alert info when b is set.
        a.PrintUnexpectedParameters(a.data_.data(), b ? 2 : 1);
    }
    // CIP value at 12, then nine structures with indexes 0 to 8, or ten when b is set. The indexes
    // must follow the order in the message, because the last call treats everything from that
    // count on as unexpected.
    static void ConnReq(APICONVERT& a, const Row&) {
        const uint8_t* m = a.data_.data();
        a.NoteBProtocol(m, 4);
        if (!a.Detailed()) return;
        const bool b = Bcapi(a);
        a.PrintCipValue(Word(a, 12), "CIP");
        a.PrintCallParties("Called p.Num.");
        a.PrintBProtocolParameter(4);
        a.PrintBcParameter(5);
        a.PrintLlcParameter(6);
        a.PrintHlcParameter(7);
        a.PrintAdditionalInfoParameter(8);
        if (b) a.DecodeBConnectInfo(9);
        a.PrintUnexpectedParameters(m, b ? 10 : 9);
    }
    // An indication has no B protocol structure, so the bearer capability is at 4 here and at 5 in
    // ConnReq. The second calling number at 8 brings the total back to nine.
    static void ConnInd(APICONVERT& a, const Row&) {
        if (!a.Detailed()) return;
        const bool b = Bcapi(a);
        a.PrintCipValue(Word(a, 12), "CIP");
        a.PrintCallParties("Called p. Num.");
        a.PrintBcParameter(4);
        a.PrintLlcParameter(5);
        a.PrintHlcParameter(6);
        a.PrintAdditionalInfoParameter(7);
        // Handed on once, by the party number decoder, as a calling number.
        a.PrintPartyNumberParameter(8, "2nd Calling pNum", kCallingNumber);
        if (b) a.DecodeBConnectInfo(9);
        a.PrintUnexpectedParameters(a.data_.data(), b ? 10 : 9);
    }
    // The B protocol comes first here, at index 0, and moves the connected number and subaddress
    // to 1 and 2. The short form shows just the reject word.
    static void ConnResp(APICONVERT& a, const Row&) {
        const uint8_t* m = a.data_.data();
        a.NoteBProtocol(m, 0);
        if (!a.Detailed()) {
            a.PrintShortWord("  Reject = ", Word(a, 12));
            return;
        }
        const bool b = Bcapi(a);
        a.PrintReject(Word(a, 12));
        a.PrintBProtocolParameter(0);
        a.PrintPartyNumberParameter(1, "Connected p.N.", kConnectedNumber);
        a.PrintSubaddressParameter(2, "Connected p.S.", kConnectedSubaddress);
        a.PrintLlcParameter(3);
        a.PrintAdditionalInfoParameter(4);
        if (b) a.DecodeBActivate(5);
        a.PrintUnexpectedParameters(m, b ? 6 : 5);
    }
    // Carries the connected number, subaddress and LLC as ConnResp does, but each one index lower,
    // as no B protocol goes before them.
    static void ConnActInd(APICONVERT& a, const Row&) {
        if (!a.Detailed()) return;
        const bool b = Bcapi(a);
        a.PrintPartyNumberParameter(0, "Connected p.N.", kConnectedNumber);
        a.PrintSubaddressParameter(1, "Connected p.S.", kConnectedSubaddress);
        a.PrintLlcParameter(2);
        if (b) a.DecodeBActivate(3);
        a.PrintUnexpectedParameters(a.data_.data(), b ? 4 : 3);
    }
    // The reject word is shown in both forms, the NCPI structure in the detailed one alone.
    static void ConnB3Resp(APICONVERT& a, const Row&) {
        if (!a.Detailed()) {
            a.PrintShortWord("  Reject = ", Word(a, 12));
            return;
        }
        a.PrintReject(Word(a, 12));
        a.PrintNcpiOnly();
    }
    // The B3 data of a request goes to the second capture file, that of an
    // indication to the first.
    static void DataB3Req(APICONVERT& a, const Row&) {
        // A state of 0 stays 0, so a message selects between the two files but does not turn
        // capturing on.
        if (a.captureState_) a.captureState_ = 2;
        a.DecodeDataB3();
    }
    static void DataB3Ind(APICONVERT& a, const Row&) {
        if (a.captureState_) a.captureState_ = 1;
        a.DecodeDataB3();
    }
    // The data handle comes first, at 12, and the Info word after it, at 14, unlike the other
    // confirmations here, which have Info at 12.
    static void DataB3Conf(APICONVERT& a, const Row&) {
        const uint16_t handle = Word(a, 12), info = Word(a, 14);
        if (a.Detailed()) {
            a.PrintDataHandle(handle);
            a.PrintInfo("Info", info, "Data transmission initiated");
            a.PrintUnexpectedData();
        } else {
            a.PrintShortWord("  Info   = ", info);
            a.PrintShortWord(" Hdl=", handle);
            a.PrintInfo("Info", info, "");
        }
    }
    // The handle is the one value shown. The blanks in the short label take the place of the Size
    // or Info column of the other data messages.
    static void DataB3Resp(APICONVERT& a, const Row&) {
        if (a.Detailed()) {
            a.PrintDataHandle(Word(a, 12));
            a.PrintUnexpectedData();
        } else {
            a.PrintShortWord("                 Hdl=", Word(a, 12));
        }
    }
    // The reason word at 12 belongs to the fixed part, so the NCPI structure is still parameter 0.
    static void DiscB3Ind(APICONVERT& a, const Row&) {
        const uint16_t reason = Word(a, 12);
        if (a.Detailed()) {
            a.PrintInfo("Reason B3", reason, "Clearing according to protocol");
            a.PrintNcpiOnly();
        } else {
            a.PrintShortWord("  Reason = ", reason);
            a.PrintInfo("Reason B3", reason, "");
        }
    }
    static void DiscReq(APICONVERT& a, const Row&) {
        if (!a.Detailed()) return;
        a.PrintAdditionalInfoParameter(0);
        a.PrintUnexpectedParameters(a.data_.data(), 1);
    }
    // No structures are expected after the reason, so leftovers are reported as one run of octets,
    // not parameter by parameter.
    static void DiscInd(APICONVERT& a, const Row&) {
        const uint16_t reason = Word(a, 12);
        if (a.Detailed()) {
            a.PrintInfo("Reason", reason, "No cause available");
            a.PrintUnexpectedData();
        } else {
            a.PrintShortWord("  Reason = ", reason);
        }
    }
    // The Info word at 12 pushes the selector to 14; from there on the detailed output matches
    // that of Facility.
    static void FacilityConf(APICONVERT& a, const Row&) {
        const uint16_t info = Word(a, 12);
        if (!a.Detailed()) {
            a.PrintShortWord("  Info   = ", info);
            a.PrintInfo("Info", info, "");
            return;
        }
        a.PrintInfo("Info", info, "Request accepted");
        a.PrintFacilitySelector(Word(a, 14));
        a.PrintFacilityParameter(0);
        a.DecodeFacilityParams(0);
        a.PrintUnexpectedParameters(a.data_.data(), 1);
    }
    static void InfoReq(APICONVERT& a, const Row&) {
        if (!a.Detailed()) return;
        a.PrintPartyNumberParameter(0, "Called p.Num.", kCalledNumber);
        a.PrintAdditionalInfoParameter(1);
        a.PrintUnexpectedParameters(a.data_.data(), 2);
    }
    static void InfoInd(APICONVERT& a, const Row&) {
        if (!a.Detailed()) return;
        const uint16_t number = Word(a, 12);
        a.PrintInfoNumber(number);
        a.DecodeInfoElement(0, number);
        // With both top bits clear the low octet is used as an information element identifier:
        // 0x006C is handed on as 0x6C. With either bit set, as in 0x8005, the number is no element
        // and this step is left out.
        if ((number & 0xC000) == 0) a.PrintInfoElementParameter(uint8_t(number), 0);
        a.PrintUnexpectedParameters(a.data_.data(), 1);
    }
    // Three dword masks at 12, 16 and 20 come before the structures, whose indexes start at 0
    // after them.
    static void ListenReq(APICONVERT& a, const Row&) {
        if (!a.Detailed()) return;
        const bool b = Bcapi(a);
        a.PrintInfoMask(a.data_.u32le_at(12));
        a.PrintCipMask(a.data_.u32le_at(16), "CIPMask");
        a.PrintCipMask2(a.data_.u32le_at(20));
        a.PrintPartyNumberParameter(0, "Calling p. Num.", kCallingNumber);
        a.PrintSubaddressParameter(1, "Calling p.S.", kCallingSubaddress);
        if (b) a.DecodeBListenProfile(2);
        a.PrintUnexpectedParameters(a.data_.data(), b ? 3 : 2);
    }
    static void ListenConf(APICONVERT& a, const Row&) {
        const uint16_t info = Word(a, 12);
        if (!a.Detailed()) {
            a.PrintShortWord("  Info   = ", info);
            a.PrintInfo("Info", info, "");
            return;
        }
        a.PrintInfo("Info", info, "Listen is active");
        // With BCAPI a listen profile structure is expected, so the parameters after it are
        // walked. Without it nothing may follow the Info word, and the remainder is reported as
        // plain octets.
        if (Bcapi(a)) {
            a.DecodeBListenProfile(0);
            a.PrintUnexpectedParameters(a.data_.data(), 1);
        } else {
            a.PrintUnexpectedData();
        }
    }
    // The B protocol is the one structure of this request, so the report starts at index 1.
    static void SelectBProtocolReq(APICONVERT& a, const Row&) {
        const uint8_t* m = a.data_.data();
        a.NoteBProtocol(m, 0);
        if (!a.Detailed()) return;
        a.PrintBProtocolParameter(0);
        a.PrintUnexpectedParameters(m, 1);
    }

    // The size is left open here; the definition below supplies it, once the bodies can be named
    // as members of a complete class.
    static const Row kRows[];
    static const Row* Find(uint16_t word);
};

// Sorted by the whole word, which puts the subcommand first: all 0x80 requests, then 0x81
// confirmations, 0x82 indications and 0x83 responses, by command within each group. A new row must
// go in at its place, rows using named constants included.
constexpr APICONVERT::Capi20::Row APICONVERT::Capi20::kRows[] = {
    {0x8001, "ALERT_REQ", &AlertReq, nullptr},
    {0x8002, "CONN_REQ", &ConnReq, nullptr},
    {0x8004, "DISC_REQ", &DiscReq, nullptr},
    {0x8005, "LISTEN_REQ", &ListenReq, nullptr},
    {0x8008, "INFO_REQ", &InfoReq, nullptr},
    {0x8041, "SEL_B_PROTO_REQ", &SelectBProtocolReq, nullptr},
    {capi::cmd::kFacilityReq, "FACILITY_REQ", &Facility, nullptr},
    {0x8082, "CONN_B3_REQ", &NcpiOnly, nullptr},
    {0x8084, "DISC_B3_REQ", &NcpiOnly, nullptr},
    {capi::cmd::kDataB3Req, "DATA_B3_REQ", &DataB3Req, nullptr},
    {0x8087, "RESET_B3_REQ", &NcpiOnly, nullptr},
    {0x80FF, "MANU_REQ", &Manufacturer, nullptr},
    {0x8101, "ALERT_CONF", &InfoWord, "Alert initiated"},
    {0x8102, "CONN_CONF", &InfoWord, "Connect initiated"},
    {0x8104, "DISC_CONF", &InfoWord, "Disconnect initiated"},
    {0x8105, "LISTEN_CONF", &ListenConf, nullptr},
    {0x8108, "INFO_CONF", &InfoWord, "Transmission of information initiated"},
    {0x8141, "SEL_B_PROTO_CONF", &InfoWord, "Protocol change successful"},
    {capi::cmd::kFacilityConf, "FACILITY_CONF", &FacilityConf, nullptr},
    {0x8182, "CONN_B3_CONF", &InfoWord, "Connect initiated"},
    {0x8184, "DISC_B3_CONF", &InfoWord, "Disconnect initiated"},
    {0x8186, "DATA_B3_CONF", &DataB3Conf, nullptr},
    {0x8187, "RESET_B3_CONF", &InfoWord, "Reset initiated"},
    {0x81FF, "MANU_CONF", &Manufacturer, nullptr},
    {0x8202, "CONN_IND", &ConnInd, nullptr},
    {0x8203, "CONN_ACT_IND", &ConnActInd, nullptr},
    {0x8204, "DISC_IND", &DiscInd, nullptr},
    {0x8208, "INFO_IND", &InfoInd, nullptr},
    {capi::cmd::kFacilityInd, "FACILITY_IND", &Facility, nullptr},
    {0x8282, "CONN_B3_IND", &NcpiOnly, nullptr},
    {0x8283, "CONN_B3ACT_IND", &NcpiOnly, nullptr},
    {0x8284, "DISC_B3_IND", &DiscB3Ind, nullptr},
    {capi::cmd::kDataB3Ind, "DATA_B3_IND", &DataB3Ind, nullptr},
    {0x8287, "RESET_B3_IND", &NcpiOnly, nullptr},
    {0x8288, "CONN_B3T90A_IND", &NcpiOnly, nullptr},
    {0x82FF, "MANU_IND", &Manufacturer, nullptr},
    {0x8302, "CONN_RESP", &ConnResp, nullptr},
    {0x8303, "CONN_ACT_RESP", &NothingExpected, nullptr},
    {0x8304, "DISC_RESP", &NothingExpected, nullptr},
    {0x8308, "INFO_RESP", &NothingExpected, nullptr},
    {capi::cmd::kFacilityResp, "FACILITY_RESP", &Facility, nullptr},
    {0x8382, "CONN_B3_RESP", &ConnB3Resp, nullptr},
    {0x8383, "CONN_B3ACT_RESP", &NothingExpected, nullptr},
    {0x8384, "DISC_B3_RESP", &NothingExpected, nullptr},
    {0x8386, "DATA_B3_RESP", &DataB3Resp, nullptr},
    {0x8387, "RESET_B3_RESP", &NothingExpected, nullptr},
    {0x8388, "CONN_B3T90A_RESP", &NothingExpected, nullptr},
    {0x83FF, "MANU_RESP", &Manufacturer, nullptr},
};

// Defined after kRows because both the order check and the lookup need the complete array with its
// known size.
const APICONVERT::Capi20::Row* APICONVERT::Capi20::Find(uint16_t word) {
    static_assert(ls::SortedByKey(kRows, kWordOf));
    return ls::FindSorted(kRows, kWordOf, word);
}

void APICONVERT::DecodeCapi20Message(uint16_t command) {
    const Capi20::Row* r = Capi20::Find(command);
    // A word without a row is still shown, by its number and as a data block.
    if (!r) {
        DecodeUnknownMessage();
        return;
    }
    PrintCapiMsgHeader(r->name);
    // The row is handed to the body so that InfoWord can serve many confirmations, each with its
    // own text for an Info of 0.
    r->body(*this, *r);
}

// Reached with records shorter than 8 octets as well as with unlisted command words, so each part
// tests for itself what it needs.
void APICONVERT::DecodeUnknownMessage() {
    const uint16_t held = uint16_t(data_.size());
    if (held >= 8) {
        // The longest result has 14 characters, for example "MSG20 (0x8103)", and fits with its
        // terminator.
        char name[24];
        snprintf(name, sizeof name, "%s%04X)", lastHeader20_ ? "MSG20 (0x" : "MSG11 (0x", data_.u16le_at(4));
        if (lastHeader20_) PrintCapiMsgHeader(name);
        else PrintCapi11MsgHeader(name);
    }
    if (dataLength_ == 0) PrintMsgNameOnly("NULL_MSG");
    // A record of 1 to 7 octets gets no command word line, but its octets still appear here, up to
    // the block limit from the display settings.
    if (held != 0 && Detailed()) {
        PrintText(1, kSeparator78);
        PrintDataBlock(data_.data(),
                       held < display_[ls::display::kBlockLimit] ? held : display_[ls::display::kBlockLimit]);
    }
}

void APICONVERT::PrintMsgNameOnly(const char* name) {
    PrintHeaderName(name);
    PrintText(1, "");
}

// Reports what follows the fixed part of a message that should have no structures. If
// FixedPartLength gives 8, the start is 16, and a complete message of 20 octets shows offsets 16
// to 19.
void APICONVERT::PrintUnexpectedData() {
    const uint32_t total = data_.u16le_at(0);
    const uint32_t from = 8u + FixedPartLength(data_.u16le_at(4));
    // Compares with the length the message states, so the label appears even when the record
    // itself ends earlier.
    if (total <= from) return;
    const uint32_t end = total < data_.size() ? total : uint32_t(data_.size());
    PrintLabel("Unexsp Data");
    // A cut-off record can end before the start offset; the unsigned difference would then wrap.
    if (end > from) PrintHexOctets(data_.data() + from, uint16_t(end - from));
}

// The argument first is the index of the first parameter that the caller has not decoded, which
// equals the number it knows.
void APICONVERT::PrintUnexpectedParameters(const uint8_t* message, uint16_t first) {
    ParameterCursor c = StartParameters(message, uint16_t(data_.size()), first);
    for (;;) {
        const uint8_t* content = nullptr;
        const uint16_t n = NextParameter(c, content);
        // The sole way out of the loop, so NextParameter must come to kAbsent after a kTooLong as
        // well.
        if (n == kAbsent) break;
        if (n == kTooLong) continue; // reported by the walk
        PrintLabel("Unexsp. Struct");
        if (n == 0) Append("Empty Struct");
        else PrintHexOctets(content, n);
    }
}

// Does for the structures nested in a block what PrintUnexpectedParameters does for those of the
// message. The offset is carried from call to call, and NextSubStruct has to advance it or the
// loop would not end.
void APICONVERT::PrintUnexpectedStructs(const uint8_t* area, uint16_t length, uint16_t first) {
    uint32_t offset = SkipSubStructs(area, length, first);
    for (;;) {
        const uint8_t* content = nullptr;
        const uint16_t n = NextSubStruct(area, length, offset, content);
        if (n == kAbsent) break;
        if (n == kTooLong) continue;
        PrintLabel("Unexsp. Struct");
        if (n == 0) Append("Empty Struct");
        else PrintHexOctets(content, n);
    }
}

void APICONVERT::NoteBProtocol(const uint8_t*, uint16_t) {}

// The short form puts the raw word on the header line before PrintInfo adds to it. The text passed
// in is for the value 0, where each confirmation has its own wording.
void APICONVERT::PrintInfoWord(const char* textForZero) {
    const uint16_t info = data_.u16le_at(12);
    if (!Detailed()) PrintShortWord("  Info   = ", info);
    PrintInfo("Info", info, textForZero);
    if (Detailed()) PrintUnexpectedData();
}

// Shared by messages whose single structure is the NCPI; the short form adds nothing to the header
// line.
void APICONVERT::PrintNcpiOnly() {
    if (!Detailed()) return;
    PrintNcpiParameter(0);
    PrintUnexpectedParameters(data_.data(), 1);
}

// Fixed words are at 12 (address, a dword), 16 (length), 18 (handle) and 20 (flags). The short
// form shows length and handle alone. The data itself is not printed here, just its description.
void APICONVERT::DecodeDataB3() {
    const uint16_t length = data_.u16le_at(16), handle = data_.u16le_at(18), flags = data_.u16le_at(20);
    if (!Detailed()) {
        Append("  Size   = ");
        PrintDecimal(2, length, 5, 2);
        PrintShortWord(" Hdl=", handle);
        return;
    }
    const uint32_t pointer = data_.u32le_at(12);
    PrintLabel("DataAddr");
    // The dword is shown as two halves, upper first: 0x12345678 becomes 1234:5678.
    PrintHexValue(2, pointer >> 16, 4);
    Append(":");
    PrintHexValue(2, pointer & 0xFFFF, 4);
    PrintLabel("DataLength");
    PrintDecimal(2, length, 5, 2);
    PrintDataHandle(handle);
    PrintLabel("Flags");
    PrintHexValue(2, flags, 4);
    Append("H");
    char name[64];
    // Gives each set bit its own line, lowest first: flags of 0x0005 list bit 0 and bit 2. The
    // command word goes along because the name of a flag may depend on the message.
    for (uint16_t bit = 0; bit < 16; ++bit) {
        if (!(flags & (1u << bit))) continue;
        PrintLabel("");
        Append(GetDataB3FlagName(bit, name, data_.u16le_at(4)));
    }
    // The 64-bit address takes offsets 22 to 29, so a message must state at least 30 octets to
    // contain it.
    if (data_.u16le_at(0) >= 30) {
        // The low dword comes first in the message but is printed last: 0x89ABCDEF at 22 and
        // 0x01234567 at 26 show as 0123:4567 89AB:CDEF.
        const uint32_t upper = data_.u32le_at(26), lower = data_.u32le_at(22);
        PrintLabel("Data64Addr");
        PrintHexValue(2, upper >> 16, 4);
        Append(":");
        PrintHexValue(2, upper & 0xFFFF, 4);
        Append(" ");
        PrintHexValue(2, lower >> 16, 4);
        Append(":");
        PrintHexValue(2, lower & 0xFFFF, 4);
    }
    PrintUnexpectedData();
}
