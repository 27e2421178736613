// State indications, requests, confirmations and responses: one table, each
// record with its main path and its short-record path.
#include <cstdio>
#include <ostream>
#include <string>

#include "RecordFixture.h"

using namespace ls::test;

namespace {

// The name line and the common line of a record.
std::string Head(const std::string& name, int fixedLength, int totalLength) {
    // The fixed length includes the 10-octet header, and the total length adds the variable part:
    // the guard request has 10 + 8 = 18 fixed octets and, with the four letters of CAPI behind
    // them, 22 in total. Rows whose text has another first line, such as the EEPROM and generic
    // channel ones, spell it out instead of calling this.
    return name + "\n fixedLength: " + std::to_string(fixedLength) + " totalLength: " + std::to_string(totalLength) +
           " refNumber: 0 maintVersion: 2";
}
// The text for a record that ends before its required fields do. Such records have no variable
// part, so one length serves for both numbers. The line state row without its time stamp has 10 +
// 8 = 18 octets. None of the fields that are present may appear, just the two head lines and the
// error.
std::string Short(const std::string& name, int length) {
    return Head(name, length, length) + "\nError loading data part (Unknown)";
}

// The flag word has eight bits set (one in 4, two in 3, one in 8 and four in F), and each gives
// one line. A bit added to the word needs its line here too.
const std::string kAccess0x438F =
    " AccessFlags: \n  MAINT_ACCESS_MAINT\n  MAINT_ACCESS_PROTOCOL_TRACE\n  MAINT_ACCESS_CAPI_TRACE\n"
    "  MAINT_ACCESS_PHYSICAL_LINE_STATE\n  MAINT_ACCESS_ZOLM_RESPONDER_STATE\n  MAINT_ACCESS_CHARGING_INFO_NOTIFY\n"
    "  MAINT_ACCESS_START_APPLICATION\n  MAINT_ACCESS_MONITOR_PNP_AND_POWER_NOTIFY";

// One row of the tables below: a record, the options it is read under and what must come out. The
// rows are filled by position, so new fields belong at the end with a default, or the existing
// rows would have to change.
struct Case {
    // Becomes part of the test's name through CaseName, so within a table it must stay unique even
    // after punctuation and blanks are replaced.
    const char* name;
    // The complete record as it stands in the file, header included.
    Bytes record;
    // The value the read returns. It tells kinds of records apart: in the tables line states give
    // 2, charging 512 and the other shown records 1. A record hidden by the maintenance setting
    // gives 32, but a hidden line state still gives 2.
    uint32_t result;
    // The entire text, compared exactly, including trailing blanks and line feeds.
    std::string text;
    // With 0 the maintenance texts are off and most rows expect an empty text. Two kinds are shown
    // regardless: charging in full, and a refused authentication without its name line.
    uint16_t showMaint = 1;
    // Affects the line state records. A row that sets it has to give showMaint as well, since that
    // comes first.
    uint16_t showLines = 1;
};

// How a case shows in test listings: its name, command word and expected
// result, not the struct's raw bytes.
void PrintTo(const Case& c, std::ostream* os) {
    // The question mark stays for a record too short to hold a command word. Eight characters are
    // enough for 0x, four digits and the NUL.
    char command[8] = "?";
    // The command word lies at octets 6 and 7, low octet first: 0x07, 0x02 prints as 0x0207. The
    // size check comes first, since a row may hold a record of any length.
    if (c.record.size() >= 8) snprintf(command, sizeof command, "0x%04X", unsigned(c.record[6] | c.record[7] << 8));
    *os << c.name << " (command " << command << ", result " << c.result << ")";
}

// Keeps the table rows short. The header is made by MaintRecord; fixed holds the fields behind it,
// and var the part that counts only towards the total length.
Bytes R(uint16_t command, const Bytes& fixed, const Bytes& var = {}) { return MaintRecord(command, fixed, var); }

// For each kind of record there are rows with all fields and one that stops early, usually right
// before the last required field. Time stamps are in microseconds: 1500000 shows as 00:00:01.500.
// Values without a name are part of the table too: priority class 1 reads Signalling, while class
// 7 appears as the bare number. Fields are written in the order the record stores them, which is
// not always the order of the text.
std::vector<Case> Indications() {
    // These names are needed for the short rows alone, because the complete records are shown on
    // one line without a name. In the interface records the third field selects the layout: 0 is
    // BRI, 1 PRI and 3 STM1. For the value 7 there is no layout, so what follows it is shown as a
    // dump.
    const std::string sbus = "SBUS_LINE_STATE | IND", ial = "INTERFACE_AND_LINE_STATE | IND";
    // The TEI octet 0x85 is shifted right by one, which gives 66; with link state 0 neither SAPI
    // nor TEI is shown. A telephone number takes 22 octets: a length, then up to 21 more, the
    // first of which is not printed. Length 5 with 0x81 and four digits therefore shows as 1234.
    const std::string dch = "DCHANNEL_LAYER2_STATE | IND", bch = "BCHANNEL_LAYER1_STATE | IND";
    // In the responder record the time comes last but is shown first, so leaving off these 4
    // octets, 71 instead of 75, makes the whole record short although the numbers are all there. A
    // lost element carries two time stamps, for the first and the last loss, and both are
    // required.
    const std::string zrs = "ZOLM_RESPONDER_STATE | IND", tel = "TRACE_ELEMENT_LOST | IND";
    // The error record's reference number is optional: 94 octets are complete without it, and 2
    // more add a line. An unknown error code is shown twice, in hex and in decimal, as 1A and 26.
    // The plug and power name has no suffix here, because the rows use it for both the indication
    // and the response.
    const std::string gte = "GENERAL_TRACE_ERROR | IND", pnp = "MAINT_MONITOR_PNP_AND_POWER_NOTIFY";
    // The debug record holds two blocks, each led by its own length octet, and then a typed
    // variable part. Values are 4 octets each, so length 40 gives ten of them, with line breaks
    // after the fifth and the ninth. In the text part the two zero octets between "one" and "two"
    // make a single line break. The generic channel name is used by the short row; the complete
    // rows write out their own first line.
    const std::string dbg = "MAINT_DEBUG_INFO_NOTIFY | IND", gcs = "MAINT_GENERIC_CHANNEL_STATE | IND";
    // clang-format off
    return {
        {"line state", R(0x0207, Fields().u16(1).u16(0).u16(3).u16(1).u32(1500000)), 2,
         "00:00:01.500 01 TE INFO 3 Priority Class: Signalling"},
        {"line state NT, class 7", R(0x0207, Fields().u16(2).u16(1).u16(2).u16(7).u32(0)), 2,
         "00:00:00.000 02 NT INFO 2 Priority Class: 7"},
        {"line state hidden", R(0x0207, Fields().u16(1).u16(0).u16(3).u16(1).u32(0)), 2, "", 1, 0},
        {"line state short", R(0x0207, Fields().u16(1).u16(0).u16(3).u16(1)), 2, Short(sbus, 18)},

        {"PRI state", R(0x0212, Fields().u16(2).u32(2000).u32(1).u32(0).u32(5)), 2,
         "00:00:00.002 PRI  02 localState: lost frame alignment  remoteState: Unknown 5 "},
        {"BRI state", R(0x0212, Fields().u16(1).u32(0).u32(0).u32(3).u32(4).u32(2)), 2,
         "00:00:00.000 BRI  01 rInfo: 3 xInfo: 4 xPriorityClass: X.31"},
        {"STM1 state", R(0x0212, Fields().u16(3).u32(0).u32(3).u32(2)), 2,
         "00:00:00.000 STM1 03 receiveSignalAndClockState: RX out of Lock"},
        {"unknown interface", R(0x0212, Fields().u16(1).u32(0).u32(7).bytes({'A', 'B', 'C', 'D'})), 2,
         "00:00:00.000 Unk Interface: 07  Cont: 01" + Row("41424344", "ABCD")},
        {"BRI state short", R(0x0212, Fields().u16(1).u32(0).u32(0).u32(3).u32(4)), 2, Short(ial, 28)},

        {"D-channel layer 2", R(0x0208, Fields().u16(1).u16(2).u16(7).u8(0).u8(0x85).u32(3000000)), 1,
         "00:00:03.000 \n" + Head(dch, 22, 22) + "\n Cont:1 llci:2 linkState:7 sapi:0 tei:fixed 66"},
        {"D-channel layer 2 down", R(0x0208, Fields().u16(1).u16(2).u16(0).u8(4).u8(0x84).u32(0)), 1,
         "00:00:00.000 \n" + Head(dch, 22, 22) + "\n Cont:1 llci:2 linkState:0"},
        {"D-channel layer 2 hidden", R(0x0208, Fields().u16(1).u16(2).u16(7).u8(0).u8(0x85).u32(0)), 32, "", 0},
        {"D-channel layer 2 short", R(0x0208, Fields().u16(1).u16(2).u16(7).u8(0).u8(0x85)), 1, Short(dch, 18)},

        {"B-channel layer 1",
         R(0x0209, Fields().u16(1).u16(2).u16(1).u16(0).u32(0).u8(5).bytes({0x81, '1', '2', '3', '4'}).zeros(16).u8(0)
                       .zeros(21)),
         1, "00:00:00.000 \n" + Head(bch, 66, 66) + "\n Cont:1 channelNum:2 switchState:1 Initiator:0\n Called:1234 Calling:"},
        // The called number claims 5 octets; only the 2 the record holds are read.
        {"B-channel layer 1 cut in the number",
         R(0x0209, Fields().u16(1).u16(2).u16(1).u16(0).u32(0).u8(5).bytes({0x81, '1'})), 1,
         "00:00:00.000 \n" + Head(bch, 25, 25) + "\n Cont:1 channelNum:2 switchState:1 Initiator:0\n Called:1 Calling:"},
        {"B-channel layer 1 short", R(0x0209, Fields().u16(1).u16(2).u16(1).u16(0)), 1, Short(bch, 18)},

        {"data transfer", R(0x020B, Fields().u16(1).u16(2).u16(3).u16(4).u16(1).u32(1000).u32(0)), 1,
         "00:00:00.000 Data transfer  Cont:1 channelNum:2 llci:3 notifySrc:4 direction:1 dataSize:1000"},
        {"data transfer short", R(0x020B, Fields().u16(1).u16(2).u16(3).u16(4).u16(1).u32(1000)), 1,
         Short("DATA_TRANSFER_NOTIFY | IND", 24)},

        {"responder state",
         R(0x020C, Fields().u16(1).u32(5).u16(1).u16(0).u16(1).u16(16).u8(0).zeros(21).u8(3).bytes({0x80, '5', '6'})
                       .zeros(21).u32(0)),
         1, "00:00:00.000 \n" + Head(zrs, 75, 75) + "\n Cont:1 Handle:5 operat:1 dir:0 channelNum:1 CIP:16\n Called: Calling:56"},
        {"responder state short",
         R(0x020C, Fields().u16(1).u32(5).u16(1).u16(0).u16(1).u16(16).u8(0).zeros(21).u8(3).bytes({0x80, '5', '6'})
                       .zeros(21)),
         1, Short(zrs, 71)},

        {"charging, shown without maintenance texts", R(0x020D, Fields().u16(1).u16(1).u32(0).u16(1).u32(12)), 512,
         "00:00:00.000 CHARGING_INFO_NOTIFY | IND\n Cont:1 channelNum:1 chargingType:1 dtagUnits1998:12", 0},
        {"charging of another type", R(0x020D, Fields().u16(1).u16(2).u32(0).u16(2)), 512,
         "00:00:00.000 CHARGING_INFO_NOTIFY | IND\n Cont:1 channelNum:2 chargingType:2"},
        {"charging short", R(0x020D, Fields().u16(1).u16(1).u32(0).u16(1)), 512,
         Short("CHARGING_INFO_NOTIFY | IND", 20)},

        {"elements lost", R(0x020E, Fields().u16(9).u16(3).u32(1000000).u32(2500000)), 1,
         Head(tel, 22, 22) +
             "\n elementType: Unknown 9\n Number: 3\n timeStampFirst: 00:00:01.000 \n timeStampLast:  00:00:02.500 "},
        {"protocol elements lost", R(0x020E, Fields().u16(3).u16(1).u32(0).u32(0)), 1,
         Head(tel, 22, 22) +
             "\n elementType:  ELEMENT_TYPE_LOST_PROTOCOL\n Number: 1\n timeStampFirst: 00:00:00.000 \n"
             " timeStampLast:  00:00:00.000 "},
        {"elements lost short", R(0x020E, Fields().u16(9).u16(3).u32(1000000)), 1, Short(tel, 18)},

        {"trace error", R(0x0205, Fields().u32(2).text("bad cmd", 80)), 1,
         Head(gte, 94, 94) + "\n errorCode: 2 Error unsupported command\nbad cmd"},
        {"trace error with reference", R(0x0205, Fields().u32(0x1A).text("", 80).u16(7)), 1,
         Head(gte, 96, 96) + "\n errorCode: 1A Unknown 26\n relatedRefNumber: 7"},
        {"trace error short", R(0x0205, Fields().u16(2)), 1, Short(gte, 12)},

        {"plug and power", R(0x0218, Fields().u16(1).u16(2).u32(2)), 1,
         Head(pnp + " | IND", 18, 18) +
             "\n internal Controller(ZOLM): 1  external Controller(CAPI): 2\n plugAndPowerState: Power Down"},
        {"plug and power unknown state", R(0x0218, Fields().u16(1).u16(2).u32(9)), 1,
         Head(pnp + " | IND", 18, 18) +
             "\n internal Controller(ZOLM): 1  external Controller(CAPI): 2\n plugAndPowerState: 9"},
        {"plug and power response", R(0x0318, Fields().u16(1)), 1, Head(pnp + " | RESP", 12, 12)},
        {"plug and power short", R(0x0218, Fields().u16(1).u16(2)), 1, Short(pnp + " | IND", 14)},

        {"debug info with texts",
         R(0x0216, Fields().u32(0x12).text("ABCDEFGH", 8).u8(4).u32(1).u8(8).u32(0xA).u32(0xB).u32(1)
                       .bytes({'o', 'n', 'e', 0, 0, 't', 'w', 'o'})),
         1,
         Head(dbg, 48, 48) +
             "\n SourceID: 0x00000012   SourceText: ABCDEFGH\n Location length: 4\n"
             "  locationID:MAINT_DEBUG_INFO_LOCATION_ID_PDINFO\n Values length: 8\n Value(1): 0xAH Value(2): 0xBH\n"
             " Variable Part: MULTIPLE_TEXT Length: 8\none\ntwo"},
        {"debug info with ten values",
         R(0x0216, Fields().u32(0).text("S", 8).u8(0).u8(40).u32(1).u32(2).u32(3).u32(4).u32(5).u32(6).u32(7).u32(8)
                       .u32(9).u32(10).u32(0)),
         1,
         Head(dbg, 68, 68) +
             "\n SourceID: 0x00000000   SourceText: S\n Location length: 0\n Values length: 40\n"
             " Value(1): 0x1H Value(2): 0x2H Value(3): 0x3H Value(4): 0x4H Value(5): 0x5H\n"
             " Value(6): 0x6H Value(7): 0x7H Value(8): 0x8H Value(9): 0x9H\n Value(10): 0xAH\n"
             " Variable Part: UNDEFINED"},
        // The location block claims 200 octets: the walk stops at the record's end.
        {"debug info location past the end", R(0x0216, Fields().u32(0).text("", 8).u8(200).u32(5)), 1,
         Head(dbg, 27, 27) +
             "\n SourceID: 0x00000000   SourceText: \n Location length: 200\n  locationID: Unknown 0x00000005"},
        {"debug info short", R(0x0216, Fields().u32(0x12)), 1, Short(dbg, 14)},

        {"generic channel, layer 2",
         R(0x0213, Fields().u16(1).u16(0).u16(2).u16(0).u32(0).u8(9).u16(1).u16(2).u8(5).u16(13).u16(10).u8(3).u8(0)),
         1,
         "MAINT_GENERIC_CHANNEL_STATE | IND  fixedLength: 34 totalLength: 34 refNumber: 0\n" +
             Row("00000901 00020005 0D000A00 0300", "..............") +
             "00:00:00.000  Cont:1 Unit:0 Channel:2\n layerInfo: length:9 infoVersion:1 layerNumber:2\n"
             "  Layer 2: length:5 layer2Protocol:13 (Q.2110) layer2State: SSCOP_DATA_TRANSFER_READY (10)\n"
             " partyInfo: length:3 Called: Calling:"},
        // One ATM block; the next would start behind the record's end.
        {"generic channel, layer 1 ATM",
         R(0x0213, Fields().u16(1).u16(0).u16(2).u16(0).u32(0).u8(20).u16(1).u16(1).u8(11).u16(1).u16(1).u16(2)
                       .bytes({8, 1, 0, 1, 0, 5, 0, 0x20, 0})),
         1,
         "MAINT_GENERIC_CHANNEL_STATE | IND  fixedLength: 43 totalLength: 43 refNumber: 0\n" +
             Row("00001401 0001000B 01000100 02000801 00010005 002000", "..................... .") +
             "00:00:00.000  Cont:1 Unit:0 Channel:2\n layerInfo: length:20 infoVersion:1 layerNumber:1\n"
             "  Layer 1: length:11 state: switched   initiator: TE  \n  configurationType: ATM\n"
             "  BCHANNEL_INFO_USE_BB_EXT_VPI_VCI\n   length: 8 channel: 1 operation: 1 (DCE)  VPI: 5 VCI: 32\n"},
        {"generic channel short", R(0x0213, Fields().u16(1).u16(0).u16(2).u16(0).u32(0).u8(9)), 1,
         Short(gcs, 23)},
    };
    // clang-format on
}

// The high octet of the command word gives the direction and the low octet the function: 0x0010 is
// the guard request, 0x0110 its confirmation, 0x0210 the indication and 0x0310 the response. A new
// function therefore needs rows for each direction it supports, with a short one wherever fields
// are required. Some rows claim more entries than the record holds: the entries present must be
// shown, then the error line, and nothing may be read from behind the record.
std::vector<Case> Requests() {
    // Flag words are taken apart bit by bit, and what has no name is reported as a remainder.
    // Options 9 give the named option 1 and "Unknown config requested: 8"; retrieve flags 0x41
    // give the named flag 1 and 64 left over. The request for 57 needs four lines, as 57 is 1 + 8
    // + 16 + 32.
    const std::string ri = "MAINT_RESPONDER_INFO", oc = "MAINT_OPTIONAL_CONFIG", rs = "MAINT_RETRIEVE_STATES";
    // A start application record has ten octets of common fields, and the run type decides what
    // follows. Type 7 is unknown, so its two extra octets are dumped. For X.31 the octet 0x0B
    // shifted right by one gives TEI 5. The short X.31 record has its common part complete, so
    // those lines are shown before the error, unlike in the rows that use Short.
    const std::string sa = "MAINT_START_APPLICATION", gt = "MAINT_GUARD_TRANSACTION";
    // The transaction state has a command of its own, 0x11, next to 0x10 for the transaction
    // itself, hence the separate name. The confirmed profiles record is 106 octets long: 10 of
    // header, 28 up to the B3 protocols, 44 that are not shown and 24 for the last six values.
    const std::string gts = "MAINT_GUARD_TRANSACTION_STATE", ap = "MAINT_CAPI_GET_ALL_PROFILES";
    // In the states and progress confirmation the module tag is read only when the info value
    // reports success and the length announces it. With length 5 and nothing behind it, the lines
    // up to the length stay and the error follows; with info 4 and length 0 the text ends
    // normally.
    const std::string hw = "MAINT_GET_CONTROLLER_HARDWARE_CONFIGS", sp = "MAINT_MONITOR_STATES_AND_PROGRESS";
    // The count says how many 4-octet masks follow. Mask 5 is 1 + 4 and gives two names; names are
    // looked up for mask 0 only, so 0xFF in mask 1 is shown as a number. A count of 3 with two
    // masks present prints both and then the error line.
    const std::string cap = "MAINT_GET_CAPABILITYS";
    // The start of a hardware record, shared by two rows. Length octets do not count themselves:
    // 16 covers the card fields, and 6 the three bus values. The 61 covers everything up to the
    // interrupt block: 7 for the bus, 4 for the count, 35 for one address block and 15 for the
    // interrupt, so it has to change if one of these grows.
    const Bytes hardware =
        Fields().u16(1).u8(16).u16(2).u16(3).u32(4).u16(0).u16(1).u16(0x1AB).u16(7).u8(61).u8(6).u16(5).u16(1).u16(3);
    // One address block: 34 is 2 octets of type plus eight values of 4 octets. With its length
    // octet it takes 35, which is the step from one block to the next.
    const Bytes addressConfig = Fields().u8(34).u16(1).u32(0xF000).u32(0).u32(0x100).u32(0).u32(0).u32(0).u32(0).u32(0);
    // The text for the shared start of the record. Numbers are not all shown alike: the
    // manufacturer ident 0x1AB appears in hex, the length 61 in decimal.
    const std::string hardwareHead =
        " Controller: 1\n Controller Type Config Length: 16\n  cardType: 2  cardSubType: 3  cardOemType: 4\n"
        "  cardUnit: 0   cardNumberUnits: 1\n  cardManuIdent: 1AB   cardProductIdent: 7\n"
        " Controller Resource Config Length: 61\n Bus Config: length: 6  busType: 5  busNumber: 1  slotNumber: 3\n";
    // The index 0 is part of the text, so this fits the first address block only. The row that
    // claims 1000 blocks expects these lines once and then the error, since its record ends after
    // 76 octets.
    const std::string addressLines =
        " Controller Address Config (0): Length: 34  \n  addrType: 1   addrBaseLow: 0xF000   addrBaseHigh: 0x0\n"
        "  addrRange: 0x100   addrFlags: 0\n  halBaseLow: 0   halBaseHigh: 0x0   halRange: 0x0   halFlags: 0\n";
    // clang-format off
    return {
        {"authentication request", AuthentRequest(0x438F, 100, "monitor", 0x40084, "secret"), 1,
         Head("MAINT_AUTHENT | REQ", 178, 182) + "\n" + kAccess0x438F +
             "\n numTraceMask: 1 maxTraceDepth: 100\n User: monitor\n TraceFlags: 00040084\n  CATRACE_MESSAGE\n"
             "  PROTRACE_TAIL\n Unknown traceFlags:00000080"},
        {"authentication request to stop", AuthentRequest(0, 100, "monitor", 0), 1,
         Head("MAINT_AUTHENT | REQ", 178, 182) +
             "\n AccessFlags: \n  No accessFlags used\n numTraceMask: 1 maxTraceDepth: 100\n User: monitor\n"
             " TraceFlags: 00000000\n  No traceFlags used"},
        {"authentication request short", R(0x0001, Fields().u32(0x438F).u16(100)), 1,
         Short("MAINT_AUTHENT | REQ", 16)},
        {"authentication confirmed", R(0x0101, Fields().u32(0)), 1, Head("MAINT_AUTHENT | CONF", 14, 14) + "\n Success"},
        {"authentication refused, maintenance texts off", R(0x0101, Fields().u32(2)), 1,
         " fixedLength: 14 totalLength: 14 refNumber: 0 maintVersion: 2\n Invalid Password", 0},
        {"authentication unknown result", R(0x0101, Fields().u32(7)), 1,
         Head("MAINT_AUTHENT | CONF", 14, 14) + "\n Unknown authent confirmation return code: 7"},
        {"authentication confirmation short", R(0x0101, Fields().u16(0)), 1, Short("MAINT_AUTHENT | CONF", 12)},

        {"responder info request", R(0x0004, Fields().u16(1)), 1,
         Head(ri + " | REQ", 12, 12) + "\n infoType:\n  MAINT_INFO_VERSION_SERIAL"},
        {"responder info request of another type", R(0x0004, Fields().u16(3)), 1,
         Head(ri + " | REQ", 12, 12) + "\n infoType:\n  Unknown : 3"},
        {"responder info request short", R(0x0004, Fields().u8(1)), 1, Short(ri + " | REQ", 11)},
        {"responder info confirmed",
         R(0x0104, Fields().zeros(10).u16(1).zeros(8).text("Tavrin", 64).text("(c) 2026", 64).text("3.1", 64)
                       .text("1234567", 8).text("X-1", 64)),
         1,
         Head(ri + " | CONF", 294, 294) +
             "\n Manufacturer:          Tavrin\n Copyright:             (c) 2026\n Version:               3.1\n"
             " Serialnumber:          1234567\n Extended serialnumber: X-1"},
        {"responder info confirmation short", R(0x0104, Fields().zeros(10)), 1, Short(ri + " | CONF", 20)},

        {"optional configuration request", R(0x0006, Fields().u16(4).u32(9).u32(3)), 1,
         Head(oc + " | REQ", 20, 20) +
             "\n optionLength: 4\n optionsRequested: 0x00000009\n  MAINT_OPTION_EXTENDED_LOST_TRACE_INFO\n"
             "  Unknown config requested: 8\n highestSupportedFormula: 3"},
        {"optional configuration confirmed with a key",
         R(0x0106, Fields().u16(4).u32(5).u32(2).u32(0x11111111).u32(0x22222222)), 1,
         Head(oc + " | CONF", 28, 28) +
             "\n optionLength: 4 \n optionsEnabled: 0x00000005\n  MAINT_OPTION_EXTENDED_LOST_TRACE_INFO\n"
             "  MAINT_OPTION_DES_CRYPT_ENABLE\n used Formula: 2\n calculated DES-Key:"},
        {"optional configuration confirmation short", R(0x0106, Fields().u16(4)), 1, Short(oc + " | CONF", 12)},
        {"optional configuration request short", R(0x0006, Fields().u16(4).u16(1)), 1, Short(oc + " | REQ", 14)},

        {"retrieve states request", R(0x000A, Fields().u16(4).u32(57)), 1,
         Head(rs + " | REQ", 16, 16) +
             "\n retrievedFlags:\n  MAINT_RETRIEVE_FLAG_SBUS_LINE_STATE\n  MAINT_RETRIEVE_FLAG_ZOLM_RESPONDER_STATE\n"
             "  MAINT_RETRIEVE_FLAG_CHARGING_INFO_LAST_NOTIFY\n  MAINT_RETRIEVE_FLAG_MONITOR_PNP_AND_POWER_NOTIFY"},
        {"retrieve states confirmed", R(0x010A, Fields().u16(4).u32(0x41)), 1,
         Head(rs + " | CONF", 16, 16) +
             "\n retrievedFlags:\n  MAINT_RETRIEVE_FLAG_SBUS_LINE_STATE\n Unknown RetrievedFlags:64"},
        {"retrieve states short", R(0x010A, Fields().u16(4)), 1, Short(rs + " | CONF", 12)},
        {"retrieve states request short", R(0x000A, Fields().u16(4).u16(1)), 1, Short(rs + " | REQ", 14)},

        {"start application of an unknown type", R(0x000F, Fields().u16(7).u16(0).u32(0).u16(1), {'A', 'B'}), 1,
         Head(sa + " | REQ", 20, 22) +
             "\n runType: Unknown 7  0x7H\n runSubtype: 0  runOptions: 0  numberOfRuns: 1\nUnknown content\n"
             "Unknown content: Length: 2 \n" +
             Row("4142", "AB")},
        {"start application X.31",
         R(0x020F, Fields().u16(1).u16(0).u32(0).u16(1).u8(0x0B).u8(8).u8(7).u16(0).u16(0).u16(1).u16(2).u16(0)
                       .u16(0).u16(8).u16(2).bytes({3, 0, 0, 1})),
         1,
         Head(sa + " | IND", 43, 43) +
             "\n runType: APPLICATION_RUN_TYPE_X31_LAPD\n runSubtype: 0  runOptions: 0  numberOfRuns: 1\n"
             " fixed TEI: 5\n l2moduloMode: 8 l2windowSize: 7\n LIC: 0 HIC: 0 LTC: 1 HTC: 2 LOC: 0 HOC: 0\n"
             " l3moduloMode: 8 l3windowSize 2\n NCPI:" +
             Row("03000001", "....") + "  Length: 3 Flags: 0 Group: 0 Channel: 1"},
        {"start application X.31 short", R(0x020F, Fields().u16(1).u16(0).u32(0).u16(1).u8(0x0B)), 1,
         Head(sa + " | IND", 21, 21) +
             "\n runType: APPLICATION_RUN_TYPE_X31_LAPD\n runSubtype: 0  runOptions: 0  numberOfRuns: 1\n"
             "Error loading data part (Unknown)"},
        {"start application short", R(0x000F, Fields().u16(7)), 1, Short(sa + " | REQ", 12)},
        {"start application confirmed", R(0x010F, Fields().u32(0xFFFFFFFF)), 1,
         Head(sa + " | CONF", 14, 14) + "\n Return code: -1"},
        {"start application confirmation short", R(0x010F, Fields().u16(0)), 1, Short(sa + " | CONF", 12)},
        {"start application response", R(0x030F, Fields().u16(0)), 1, Head(sa + " | RESP", 12, 12)},

        {"guard request", R(0x0010, Fields().u32(0x1234).u32(1), {'C', 'A', 'P', 'I'}), 1,
         Head(gt + " | REQ", 18, 22) +
             "\n TransactionHandle 00001234H\n actionCode: \n  GUARD_TRANSACTION_ACTION_PERFORM_CONTENT\n CAPI-DATA:" +
             Row("43415049", "CAPI")},
        {"guard confirmation", R(0x0110, Fields().u32(0x1234).u32(0).u32(9)), 1,
         Head(gt + " | CONF", 22, 22) +
             "\n TransactionHandle 00001234H\n retCode: \n  Unknown 0\n Additional Info Code: \n  9"},
        {"guard indication", R(0x0210, Fields().u32(0x1234).u32(2).u32(0)), 1,
         Head(gt + " | IND", 22, 22) +
             "\n TransactionHandle: 00001234H\n Operation: \n  GUARD_TRANSACTION_OPERATION_BROADBAND_TRANSLATION\n"
             " Additional Info Code: \n  0\n CAPI-DATA:"},
        {"guard response", R(0x0310, Fields().u32(0x1234).u32(1).u32(0), {'Z'}), 1,
         Head(gt + " | RESP", 22, 23) +
             "\n TransactionHandle 00001234H\n retCode: \n  GUARD_TRANSACTION_ERROR_PROTECTION_FAILED\n"
             " Additional Info Code: \n  0\n CAPI-DATA:" +
             Row("5A", "Z")},
        {"guard request short", R(0x0010, Fields().u32(0x1234)), 1, Short(gt + " | REQ", 14)},
        {"guard confirmation short", R(0x0110, Fields().u32(0x1234).u32(0)), 1, Short(gt + " | CONF", 18)},
        {"guard indication short", R(0x0210, Fields().u32(0x1234).u32(0)), 1, Short(gt + " | IND", 18)},
        {"guard response short", R(0x0310, Fields().u32(0x1234)), 1, Short(gt + " | RESP", 14)},
        {"guard state", R(0x0211, Fields().u32(0x1234).u32(4).u32(1)), 1,
         Head(gts + " | IND", 22, 22) +
             "\n TransactionHandle: 00001234H\n State Return Code: \n  GUARD_TRANSACTION_ERROR_INVALID_HANDLE\n"
             "State Additional Info Code: \n  1"},
        {"guard state response", R(0x0311, Fields().u32(0x1234)), 1,
         Head(gts + " | RESP", 14, 14) + "\n TransactionHandle 00001234H"},
        {"guard state short", R(0x0211, Fields().u32(0x1234).u32(4)), 1, Short(gts + " | IND", 18)},
        {"guard state response short", R(0x0311, Fields().u16(1)), 1, Short(gts + " | RESP", 12)},

        {"profiles request", R(0x0014, Fields().u16(1)), 1, Head(ap + " | REQ", 12, 12) + "\n Controller: 1"},
        {"profiles request short", R(0x0014, Fields().u8(1)), 1, Short(ap + " | REQ", 11)},
        {"profiles confirmed",
         R(0x0114, Fields().u16(1).u16(2).u32(30).u32(60).u32(0x11).u32(3).u32(5).u32(7).zeros(44).u32(0x1F).u32(1)
                       .u32(1).u32(2).u32(3).u32(4)),
         1,
         Head(ap + " | CONF", 106, 106) +
             "\n Controller: 1   Channels: 30\n Count of Controllers: 2   Count of Channels: 60\n"
             " Global Options: 0x00000011H\n B1 Protocols:   0x00000003H\n B2 Protocols:   0x00000005H\n"
             " B3 Protocols:   0x00000007H\n Supported Supplementary Services:     0x0000001FH\n"
             " Supported Line Interconnect Services: 0x00000001H\n Supported Controller Interconnects: 1\n"
             " Supported Controller Participants:  2\n Supported Global Interconnects:     3\n"
             " Supported Global Participants:      4"},
        {"profiles confirmation short", R(0x0114, Fields().u16(1).u16(2)), 1, Short(ap + " | CONF", 14)},

        {"hardware request", R(0x0015, Fields().u16(1)), 1, Head(hw + " | REQ", 12, 12) + "\n Controller: 1"},
        {"hardware request short", R(0x0015, Fields().u8(1)), 1, Short(hw + " | REQ", 11)},
        {"hardware confirmed",
         R(0x0115, Fields().bytes(hardware).u32(1).bytes(addressConfig).u8(14).u16(1).u32(11).u32(0).u32(11).u8(6)
                       .text("SN-9", 5)),
         1,
         Head(hw + " | CONF", 97, 97) + "\n" + hardwareHead + " Number of Address Configs: 1  22\n" + addressLines +
             " Interrupt Config: length: 14  intType: 1  intLevel: 11  intFlags: 0  halLevel: 11\n"
             " controller EEPROM Config len: 6\n  extended Serial Number: SN-9"},
        // A count of 1000 address configurations in a record that holds one.
        {"hardware configurations past the end", R(0x0115, Fields().bytes(hardware).u32(1000).bytes(addressConfig)),
         1,
         Head(hw + " | CONF", 76, 76) + "\n" + hardwareHead + " Number of Address Configs: 1000  22\n" +
             addressLines + "Error loading data part (Unknown)"},
        {"hardware confirmation short", R(0x0115, Fields().u16(1).u8(16).u16(2)), 1, Short(hw + " | CONF", 15)},

        {"EEPROM request", R(0x0017, Fields().u16(1).u32(1).u32(0).u32(16).u32(2), {'A', 'B'}), 1,
         "MAINT_EEPROM_ACCESS | REQ\n fixedLength: 28 totalLength: 30 refNumber: 0\n"
         " Controller: 1  Operation: 1  Unit: 0\n Offset: 16  Size: 2" +
             Row("4142", "AB")},
        {"EEPROM confirmation", R(0x0117, Fields().u16(1).u16(0).u16(0), {'X', 'Y'}), 1,
         "MAINT_EEPROM_ACCESS | CONF\n fixedLength: 16 totalLength: 18 refNumber: 0\n Controller: 1  Info: 0 \n"
         " EEPROM-Data:" +
             Row("5859", "XY")},
        {"EEPROM request short", R(0x0017, Fields().u16(1).u32(1)), 1,
         "MAINT_EEPROM_ACCESS | REQ\n fixedLength: 16 totalLength: 16 refNumber: 0\nError loading data part (Unknown)"},
        {"EEPROM confirmation short", R(0x0117, Fields().u16(1)), 1,
         "MAINT_EEPROM_ACCESS | CONF\n fixedLength: 12 totalLength: 12 refNumber: 0\nError loading data part (Unknown)"},

        {"states and progress request", R(0x0019, Fields().u32(1).u32(2).u32(3).u32(4).u32(5).u8(0)), 1,
         Head(sp + " | REQ", 31, 31) +
             "\n type: 1\n instance: 2 subInstance: 3 partInstance: 4\n operation: 5 length: 0"},
        {"states and progress confirmed", R(0x0119, Fields().u32(1).u32(2).u32(3).u32(4).u32(0).u8(5).u32(3)), 1,
         Head(sp + " | CONF", 35, 35) +
             "\n type: 1\n instance: 2 subInstance: 3 partInstance: 4\n"
             " info: MAINT_STATES_AND_PROGRESS_SUCCESS length: 5\n"
             "  moduleTag: MAINT_STATES_AND_PROGRESS_MODULE_TAG_FALC_54"},
        {"states and progress refused", R(0x0119, Fields().u32(1).u32(2).u32(3).u32(4).u32(4).u8(0)), 1,
         Head(sp + " | CONF", 31, 31) +
             "\n type: 1\n instance: 2 subInstance: 3 partInstance: 4\n"
             " info: MAINT_STATES_AND_PROGRESS_ERROR_INVALID_SUB_INSTANCE"},
        {"states and progress tag missing", R(0x0119, Fields().u32(1).u32(2).u32(3).u32(4).u32(0).u8(5)), 1,
         Head(sp + " | CONF", 31, 31) +
             "\n type: 1\n instance: 2 subInstance: 3 partInstance: 4\n"
             " info: MAINT_STATES_AND_PROGRESS_SUCCESS length: 5\nError loading data part (Unknown)"},
        {"states and progress indication", R(0x0219, Fields().u32(1)), 1, Head(sp + " | IND", 14, 14)},
        {"states and progress short", R(0x0019, Fields().u32(1)), 1, Short(sp + " | REQ", 14)},
        {"states and progress confirmation short", R(0x0119, Fields().u32(1).u32(2)), 1, Short(sp + " | CONF", 18)},
        {"states and progress response", R(0x0319, Fields().u32(1)), 1, Head(sp + " | RESP", 14, 14)},

        {"capabilities request", R(0x00FF, Fields().u32(1)), 1, Head(cap + " | REQ", 14, 14) + "\n Capability Type: 1"},
        {"capabilities confirmed", R(0x01FF, Fields().u32(1).u32(2).u32(5).u32(0xFF)), 1,
         Head(cap + " | CONF", 26, 26) +
             "\n Capability Type: 1\n Capability Mask Count: 2\n Capability Mask (0): 0x00000005H\n"
             "  MAINT_CAPABILITY_AUTHENT\n  MAINT_CAPABILITY_CAPI_TRACE_DATA\n Capability Mask (1): 0x000000FFH"},
        {"capabilities count past the end", R(0x01FF, Fields().u32(1).u32(3).u32(0).u32(0x800000)), 1,
         Head(cap + " | CONF", 26, 26) +
             "\n Capability Type: 1\n Capability Mask Count: 3\n Capability Mask (0): 0x00000000H\n"
             " Capability Mask (1): 0x00800000H\nError loading data part (Unknown)"},
        {"capabilities confirmation short", R(0x01FF, Fields().u32(1)), 1, Short(cap + " | CONF", 14)},
        {"capabilities request short", R(0x00FF, Fields().u16(1)), 1, Short(cap + " | REQ", 12)},
        {"requests hidden", R(0x00FF, Fields().u32(1)), 32, "", 0},
    };
    // clang-format on
}

// Short names keep ctest's lines within a terminal: Request/Maint.Text/<case>.
class Maint : public RecordTest, public ::testing::WithParamInterface<Case> {};

// Runs once for each row of both tables, with a fixture, a directory and a reader of its own, so
// no row can influence another.
TEST_P(Maint, Text) {
    const Case& c = GetParam();
    // Both settings must be in place before Open, which constructs the reader from the options; a
    // later change would not reach it.
    options.SetShowMaintMessages(c.showMaint);
    options.SetShowLineStates(c.showLines);
    // The record is the only one in the file, which is what makes the last check below meaningful.
    Open({c.record});
    const Out got = Next();
    EXPECT_EQ(got.result, c.result);
    EXPECT_EQ(got.text, c.text);
    // Next empties all three buffers, so text found here must come from this record. Maintenance
    // records write to the first buffer only.
    EXPECT_EQ(got.text2, "");
    EXPECT_EQ(got.text3, "");
    // This matters most for rows whose inner lengths or counts are too large: the reader has to
    // move on by the record's total length, not by what a field inside claims, such as 200 octets
    // in a record of 27.
    EXPECT_EQ(Next().result, 0u); // read whole, in step with the file
}

// Turns a row's name into one that gtest accepts, which means letters, digits and underscores. For
// example, "line state NT, class 7" becomes line_state_NT_class_7.
std::string CaseName(const ::testing::TestParamInfo<Case>& info) {
    std::string n;
    for (const char* p = info.param.name; *p; ++p) {
        // The cast is needed because isalnum is defined just for values of an unsigned char, and a
        // plain char may be negative.
        if (std::isalnum(uint8_t(*p))) n += *p;
        else if (!n.empty() && n.back() != '_') n += '_';
    }
    // A run of other characters gives one underscore, and none at the start. Names that differ in
    // punctuation alone would come out equal, and gtest refuses duplicates within a suite
    // instance.
    return n;
}

// ValuesIn copies the rows, so the vector returned by the function need not live on.
INSTANTIATE_TEST_SUITE_P(Indication, Maint, ::testing::ValuesIn(Indications()), CaseName);
// The separate prefix keeps the two tables apart, so a name may occur in both.
INSTANTIATE_TEST_SUITE_P(Request, Maint, ::testing::ValuesIn(Requests()), CaseName);

// The copies the reader keeps are taken also when nothing is shown.
TEST_F(RecordTest, ResponderInfoAndEnabledOptionsAreKeptWhenHidden) {
    // Hides the texts of the first two records, which return 32. The third holds CAPI data and is
    // not affected by this setting.
    options.SetShowMaintMessages(0);
    // clang-format off
    Open({R(0x0104, Fields().zeros(10).u16(1).zeros(8).text("Tavrin", 64)),
          R(0x0106, Fields().u16(4).u32(1).u32(0)),
          CapiTraceRecord({}, 5)});
    // clang-format on
    EXPECT_EQ(Next().result, 32u);
    // As large as the body of a complete responder info record: 294 octets less the header of 10.
    uint8_t info[284];
    // The text pointer may be null when just the block is wanted. The record ends after the first
    // name, 94 octets in all, and is kept nevertheless.
    z->GetModulVersionInformation(nullptr, info);
    // The block has the layout of the record's body: ten octets, then the 16-bit value 1, whose
    // low octet lands at index 10.
    EXPECT_EQ(info[10], 1);
    // The manufacturer's name starts at 10 + 2 + 8 = 20.
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(info + 20)), "Tavrin");
    // Reads the optional configuration record; what it enables is kept in the reader and stays in
    // force for the records that follow.
    EXPECT_EQ(Next().result, 32u);
    EXPECT_EQ(ls::core::Internals(*z).optionsEnabled, 1u);
    // Comes after the record that enables option 1, the extended lost trace information, so the
    // order of the records in the file matters.
    const Out capiData = Next();
    EXPECT_EQ(capiData.result, 4u);
    // The count of 5 given to CapiTraceRecord is reported in the second buffer, not in the main
    // text.
    EXPECT_EQ(capiData.text2, "  5 Lost Trace Information");
}

} // namespace
