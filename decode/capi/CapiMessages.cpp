// CAPI messages: dispatch by command word, the CAPI 2.0 messages with their
// fixed parts, unknown messages and the reports of what a message holds
// beyond what it should.
#include <cstdio>
#include <cstring>

#include "APICONVERT.h"

namespace {
const char kSeparator78[] = "  ------------------------------------------------------------------------------";

// The elements party numbers and subaddresses are handed on as.
constexpr uint8_t kCallingNumber = 0x6C, kCalledNumber = 0x70, kConnectedNumber = 0x4C;
constexpr uint8_t kCallingSubaddress = 0x6D, kCalledSubaddress = 0x71, kConnectedSubaddress = 0x4D;
}

void APICONVERT::DecodeCapiMessage() {
    if (!display_[0]) return;
    if (Detailed()) PrintText(1, kSeparator78);
    if (data_.size() < 8) DecodeUnknownMessage();
    else if (!DecodeCapi11Message(data_.u16le_at(4))) DecodeCapi20Message(data_.u16le_at(4));
    if (Detailed()) PrintText(1, kSeparator78);
}

void APICONVERT::PrintCallParties(const char* calledLabel) {
    PrintPartyNumberParameter(0, calledLabel, kCalledNumber);
    PrintPartyNumberParameter(1, "Calling p. Num.", kCallingNumber);
    PrintSubaddressParameter(2, "Called p.S.", kCalledSubaddress);
    PrintSubaddressParameter(3, "Calling p.S.", kCallingSubaddress);
}

void APICONVERT::PrintShortWord(const char* label, uint16_t value) {
    Append(label);
    PrintHexValue(2, value, 4);
    Append("H");
}

void APICONVERT::DecodeCapi20Message(uint16_t command) {
    const bool d = Detailed();
    const bool b = Options().BCAPI != 0;
    const uint16_t w12 = data_.u16le_at(12), w14 = data_.u16le_at(14);
    const uint8_t* m = data_.data();
    switch (command) {
    case 0x8001:
        PrintCapiMsgHeader("ALERT_REQ");
        if (d) {
            PrintAdditionalInfoParameter(0);
            if (b) DecodeBAlertInfo(1);
            PrintUnexpectedParameters(m, b ? 2 : 1);
        }
        break;
    case 0x8101:
        PrintCapiMsgHeader("ALERT_CONF");
        PrintInfoWord("Alert initiated");
        break;
    case 0x8002:
        PrintCapiMsgHeader("CONN_REQ");
        NoteBProtocol(m, 4);
        if (d) {
            PrintCipValue(w12, "CIP");
            PrintCallParties("Called p.Num.");
            PrintBProtocolParameter(4);
            PrintBcParameter(5);
            PrintLlcParameter(6);
            PrintHlcParameter(7);
            PrintAdditionalInfoParameter(8);
            if (b) DecodeBConnectInfo(9);
            PrintUnexpectedParameters(m, b ? 10 : 9);
        }
        break;
    case 0x8102:
        PrintCapiMsgHeader("CONN_CONF");
        PrintInfoWord("Connect initiated");
        break;
    case 0x8202:
        PrintCapiMsgHeader("CONN_IND");
        if (d) {
            PrintCipValue(w12, "CIP");
            PrintCallParties("Called p. Num.");
            PrintBcParameter(4);
            PrintLlcParameter(5);
            PrintHlcParameter(6);
            PrintAdditionalInfoParameter(7);
            // Handed on once, by the party number decoder, as a calling number.
            PrintPartyNumberParameter(8, "2nd Calling pNum", kCallingNumber);
            if (b) DecodeBConnectInfo(9);
            PrintUnexpectedParameters(m, b ? 10 : 9);
        }
        break;
    case 0x8302:
        PrintCapiMsgHeader("CONN_RESP");
        NoteBProtocol(m, 0);
        if (d) {
            PrintReject(w12);
            PrintBProtocolParameter(0);
            PrintPartyNumberParameter(1, "Connected p.N.", kConnectedNumber);
            PrintSubaddressParameter(2, "Connected p.S.", kConnectedSubaddress);
            PrintLlcParameter(3);
            PrintAdditionalInfoParameter(4);
            if (b) DecodeBActivate(5);
            PrintUnexpectedParameters(m, b ? 6 : 5);
        } else {
            PrintShortWord("  Reject = ", w12);
        }
        break;
    case 0x8203:
        PrintCapiMsgHeader("CONN_ACT_IND");
        if (d) {
            PrintPartyNumberParameter(0, "Connected p.N.", kConnectedNumber);
            PrintSubaddressParameter(1, "Connected p.S.", kConnectedSubaddress);
            PrintLlcParameter(2);
            if (b) DecodeBActivate(3);
            PrintUnexpectedParameters(m, b ? 4 : 3);
        }
        break;
    case 0x8303:
        PrintCapiMsgHeader("CONN_ACT_RESP");
        if (d) PrintUnexpectedData();
        break;
    case 0x8082:
        PrintCapiMsgHeader("CONN_B3_REQ");
        PrintNcpiOnly();
        break;
    case 0x8182:
        PrintCapiMsgHeader("CONN_B3_CONF");
        PrintInfoWord("Connect initiated");
        break;
    case 0x8282:
        PrintCapiMsgHeader("CONN_B3_IND");
        PrintNcpiOnly();
        break;
    case 0x8382:
        PrintCapiMsgHeader("CONN_B3_RESP");
        if (d) {
            PrintReject(w12);
            PrintNcpiOnly();
        } else {
            PrintShortWord("  Reject = ", w12);
        }
        break;
    case 0x8283:
        PrintCapiMsgHeader("CONN_B3ACT_IND");
        PrintNcpiOnly();
        break;
    case 0x8383:
        PrintCapiMsgHeader("CONN_B3ACT_RESP");
        if (d) PrintUnexpectedData();
        break;
    case 0x8288:
        PrintCapiMsgHeader("CONN_B3T90A_IND");
        PrintNcpiOnly();
        break;
    case 0x8388:
        PrintCapiMsgHeader("CONN_B3T90A_RESP");
        if (d) PrintUnexpectedData();
        break;
    case 0x8086:
        if (captureState_) captureState_ = 2;
        PrintCapiMsgHeader("DATA_B3_REQ");
        DecodeDataB3();
        break;
    case 0x8186:
        PrintCapiMsgHeader("DATA_B3_CONF");
        if (d) {
            PrintDataHandle(w12);
            PrintInfo("Info", w14, "Data transmission initiated");
            PrintUnexpectedData();
        } else {
            PrintShortWord("  Info   = ", w14);
            PrintShortWord(" Hdl=", w12);
            PrintInfo("Info", w14, "");
        }
        break;
    case 0x8286:
        if (captureState_) captureState_ = 1;
        PrintCapiMsgHeader("DATA_B3_IND");
        DecodeDataB3();
        break;
    case 0x8386:
        PrintCapiMsgHeader("DATA_B3_RESP");
        if (d) {
            PrintDataHandle(w12);
            PrintUnexpectedData();
        } else {
            PrintShortWord("                 Hdl=", w12);
        }
        break;
    case 0x8084:
        PrintCapiMsgHeader("DISC_B3_REQ");
        PrintNcpiOnly();
        break;
    case 0x8184:
        PrintCapiMsgHeader("DISC_B3_CONF");
        PrintInfoWord("Disconnect initiated");
        break;
    case 0x8284:
        PrintCapiMsgHeader("DISC_B3_IND");
        if (d) {
            PrintInfo("Reason B3", w12, "Clearing according to protocol");
            PrintNcpiOnly();
        } else {
            PrintShortWord("  Reason = ", w12);
            PrintInfo("Reason B3", w12, "");
        }
        break;
    case 0x8384:
        PrintCapiMsgHeader("DISC_B3_RESP");
        if (d) PrintUnexpectedData();
        break;
    case 0x8004:
        PrintCapiMsgHeader("DISC_REQ");
        if (d) {
            PrintAdditionalInfoParameter(0);
            PrintUnexpectedParameters(m, 1);
        }
        break;
    case 0x8104:
        PrintCapiMsgHeader("DISC_CONF");
        PrintInfoWord("Disconnect initiated");
        break;
    case 0x8204:
        PrintCapiMsgHeader("DISC_IND");
        if (d) {
            PrintInfo("Reason", w12, "No cause available");
            PrintUnexpectedData();
        } else {
            PrintShortWord("  Reason = ", w12);
        }
        break;
    case 0x8304:
        PrintCapiMsgHeader("DISC_RESP");
        if (d) PrintUnexpectedData();
        break;
    case 0x8080: case 0x8280: case 0x8380:
        PrintCapiMsgHeader(command == 0x8080 ? "FACILITY_REQ" : command == 0x8280 ? "FACILITY_IND" : "FACILITY_RESP");
        if (d) {
            PrintFacilitySelector(w12);
            PrintFacilityParameter(0);
            DecodeFacilityParams(0);
            PrintUnexpectedParameters(m, 1);
        }
        break;
    case 0x8180:
        PrintCapiMsgHeader("FACILITY_CONF");
        if (d) {
            PrintInfo("Info", w12, "Request accepted");
            PrintFacilitySelector(w14);
            PrintFacilityParameter(0);
            DecodeFacilityParams(0);
            PrintUnexpectedParameters(m, 1);
        } else {
            PrintShortWord("  Info   = ", w12);
            PrintInfo("Info", w12, "");
        }
        break;
    case 0x8008:
        PrintCapiMsgHeader("INFO_REQ");
        if (d) {
            PrintPartyNumberParameter(0, "Called p.Num.", kCalledNumber);
            PrintAdditionalInfoParameter(1);
            PrintUnexpectedParameters(m, 2);
        }
        break;
    case 0x8108:
        PrintCapiMsgHeader("INFO_CONF");
        PrintInfoWord("Transmission of information initiated");
        break;
    case 0x8208:
        PrintCapiMsgHeader("INFO_IND");
        if (d) {
            PrintInfoNumber(w12);
            DecodeInfoElement(0, w12);
            if ((w12 & 0xC000) == 0) PrintInfoElementParameter(uint8_t(w12), 0);
            PrintUnexpectedParameters(m, 1);
        }
        break;
    case 0x8308:
        PrintCapiMsgHeader("INFO_RESP");
        if (d) PrintUnexpectedData();
        break;
    case 0x8005:
        PrintCapiMsgHeader("LISTEN_REQ");
        if (d) {
            PrintInfoMask(data_.u32le_at(12));
            PrintCipMask(data_.u32le_at(16), "CIPMask");
            PrintCipMask2(data_.u32le_at(20));
            PrintPartyNumberParameter(0, "Calling p. Num.", kCallingNumber);
            PrintSubaddressParameter(1, "Calling p.S.", kCallingSubaddress);
            if (b) DecodeBListenProfile(2);
            PrintUnexpectedParameters(m, b ? 3 : 2);
        }
        break;
    case 0x8105:
        PrintCapiMsgHeader("LISTEN_CONF");
        if (d) {
            PrintInfo("Info", w12, "Listen is active");
            if (b) {
                DecodeBListenProfile(0);
                PrintUnexpectedParameters(m, 1);
            } else {
                PrintUnexpectedData();
            }
        } else {
            PrintShortWord("  Info   = ", w12);
            PrintInfo("Info", w12, "");
        }
        break;
    case 0x8087:
        PrintCapiMsgHeader("RESET_B3_REQ");
        PrintNcpiOnly();
        break;
    case 0x8187:
        PrintCapiMsgHeader("RESET_B3_CONF");
        PrintInfoWord("Reset initiated");
        break;
    case 0x8287:
        PrintCapiMsgHeader("RESET_B3_IND");
        PrintNcpiOnly();
        break;
    case 0x8387:
        PrintCapiMsgHeader("RESET_B3_RESP");
        if (d) PrintUnexpectedData();
        break;
    case 0x8041:
        PrintCapiMsgHeader("SEL_B_PROTO_REQ");
        NoteBProtocol(m, 0);
        if (d) {
            PrintBProtocolParameter(0);
            PrintUnexpectedParameters(m, 1);
        }
        break;
    case 0x8141:
        PrintCapiMsgHeader("SEL_B_PROTO_CONF");
        PrintInfoWord("Protocol change successful");
        break;
    case 0x80FF: case 0x81FF: case 0x82FF: case 0x83FF: {
        static const char* const kNames[4] = {"MANU_REQ", "MANU_CONF", "MANU_IND", "MANU_RESP"};
        PrintCapiMsgHeader(kNames[(command >> 8) - 0x80]);
        DecodeManufacturerId();
        break;
    }
    default:
        DecodeUnknownMessage();
        break;
    }
}

void APICONVERT::DecodeUnknownMessage() {
    const uint16_t held = uint16_t(data_.size());
    if (held >= 8) {
        char name[24];
        snprintf(name, sizeof name, "%s%04X)", lastHeader20_ ? "MSG20 (0x" : "MSG11 (0x", data_.u16le_at(4));
        if (lastHeader20_) PrintCapiMsgHeader(name);
        else PrintCapi11MsgHeader(name);
    }
    if (dataLength_ == 0) PrintMsgNameOnly("NULL_MSG");
    if (held != 0 && Detailed()) {
        PrintText(1, kSeparator78);
        PrintDataBlock(data_.data(), held < display_[6] ? held : display_[6]);
    }
}

void APICONVERT::PrintMsgNameOnly(const char* name) {
    PrintHeaderName(name);
    PrintText(1, "");
}

void APICONVERT::PrintUnexpectedData() {
    const uint32_t total = data_.u16le_at(0);
    const uint32_t from = 8u + FixedPartLength(data_.u16le_at(4));
    if (total <= from) return;
    const uint32_t end = total < data_.size() ? total : uint32_t(data_.size());
    PrintLabel("Unexsp Data");
    if (end > from) PrintHexOctets(data_.data() + from, uint16_t(end - from));
}

void APICONVERT::PrintUnexpectedParameters(const uint8_t* message, uint16_t first) {
    ParameterCursor c = StartParameters(message, uint16_t(data_.size()), first);
    for (;;) {
        const uint8_t* content = nullptr;
        const uint16_t n = NextParameter(c, content);
        if (n == kAbsent) break;
        if (n == kTooLong) continue;   // reported by the walk
        PrintLabel("Unexsp. Struct");
        if (n == 0) Append("Empty Struct");
        else PrintHexOctets(content, n);
    }
}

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

void APICONVERT::PrintInfoWord(const char* textForZero) {
    const uint16_t info = data_.u16le_at(12);
    if (!Detailed()) PrintShortWord("  Info   = ", info);
    PrintInfo("Info", info, textForZero);
    if (Detailed()) PrintUnexpectedData();
}

void APICONVERT::PrintNcpiOnly() {
    if (!Detailed()) return;
    PrintNcpiParameter(0);
    PrintUnexpectedParameters(data_.data(), 1);
}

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
    for (uint16_t bit = 0; bit < 16; ++bit) {
        if (!(flags & (1u << bit))) continue;
        PrintLabel("");
        Append(GetDataB3FlagName(bit, name, data_.u16le_at(4)));
    }
    if (data_.u16le_at(0) >= 30) {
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
