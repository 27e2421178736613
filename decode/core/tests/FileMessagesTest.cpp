// File messages, and a whole recording as the recorder writes it.
#include <string>

#include "RecordFixture.h"

using namespace ls::test;

namespace {

const std::string kBanner = "(c) Tavrin ZOLM. All rights reserved.";
// The mask 0x438F has eight bits set, and each yields one name. The same block is expected for the
// begin message, the authentication request and the end message.
const std::string kAccess0x438F =
    " AccessFlags: \n  MAINT_ACCESS_MAINT\n  MAINT_ACCESS_PROTOCOL_TRACE\n  MAINT_ACCESS_CAPI_TRACE\n"
    "  MAINT_ACCESS_PHYSICAL_LINE_STATE\n  MAINT_ACCESS_ZOLM_RESPONDER_STATE\n  MAINT_ACCESS_CHARGING_INFO_NOTIFY\n"
    "  MAINT_ACCESS_START_APPLICATION\n  MAINT_ACCESS_MONITOR_PNP_AND_POWER_NOTIFY";

// Both lengths count the 10 octets of the message header. One 16-bit field therefore gives 12, and
// the 284 octets of a responder reply give 294.
std::string Head(const std::string& name, int fixedLength, int totalLength, int ref) {
    return name + "\n fixedLength: " + std::to_string(fixedLength) + " totalLength: " + std::to_string(totalLength) +
           " refNumber: " + std::to_string(ref) + " maintVersion: 2";
}

// Builds a message without a variable part, so its fixed and total lengths are equal. The
// authentication request is built separately because it has one: 178 fixed, 182 in total.
Bytes R(uint16_t command, const Bytes& fixed, uint16_t ref) { return MaintRecord(command, fixed, {}, ref); }

// One decoder object reads all fourteen records, and the end message draws on what the earlier
// ones left behind: access flags, version texts, lost-trace counts, handles and application ids.
// Moving or dropping a record can therefore change the last expected text as well as its own.
TEST_F(RecordTest, WholeRecordingConvertsToItsTexts) {
    // The first stamp, 7250123 microseconds, is tied to the begin time 07:30:05 and adds only its
    // fraction, giving 07:30:05.250. Later stamps count from there: 8250123 is one second on and
    // prints 07:30:06.250.
    options.SetAbsoluteTimeStamps(1);
    // These ids come back at the end of the recording as the list of used ApplId values.
    capi.applIds = {1, 2};
    ProTrace trace;
    trace.flags = 0x1000;
    // This is 777 microseconds after the previous stamp, less than the printed milliseconds can
    // show, so both read 07:30:06.250.
    trace.timeStamp = 8250900;
    // These 2 and the 1 of the CAPI record make the total of 3 in the end message.
    trace.lost = 2;
    trace.longForm = true;
    trace.value32 = 1;
    trace.value34 = 2;
    EndInfo end;
    // The base time is the clock time of the end record. The session time is taken from the
    // record's own hour, minute and second further down: it prints 00:45:00, whereas 08:15:00 less
    // 07:30:05 would be 00:44:55.
    end.base.hour = 8;
    end.base.minute = 15;
    end.base.second = 0;
    // A nonzero reason replaces the line about normal clearing; 0x3301 reads as a layer 1 protocol
    // error.
    end.plci = 0x3301;
    end.hour = 0;
    end.minute = 45;
    end.second = 0;
    end.refNumber = 9;
    // clang-format off
    Open({
        BeginRecord(BeginInfo{}),
        AuthentRequest(0x438F, 64, "monitor", 0x70004, "", 2),
        R(0x0101, Fields().u32(0), 2),
        R(0x0006, Fields().u16(4).u32(1).u32(3), 3),
        R(0x0106, Fields().u16(4).u32(1).u32(3), 3),
        R(0x0004, Fields().u16(1), 4),
        R(0x0104, Fields().zeros(10).u16(1).zeros(8).text("Tavrin", 64).text("(c) 2026 Tavrin", 64).text("4.2", 64)
                      .text("0815", 8).text("T-0815-A", 64), 4),
        R(0x000A, Fields().u16(4).u32(57), 5),
        R(0x010A, Fields().u16(4).u32(57), 5),
        R(0x0207, Fields().u16(1).u16(0).u16(3).u16(0).u32(7250123), 6),
        R(0x020D, Fields().u16(1).u16(1).u32(8250123).u16(1).u32(3), 7),
        ProTraceRecord(trace, {0x02, 0x01, 0x01, 0x7F}),
        CapiTraceRecord({TraceBuffer(11, {0x0C, 0x00})}, 1),
        EndRecord(end),
    });
    // clang-format on
    z->ApplikationsVersion("v2.1 (rev.06)b 1");
    // Expected twice, in the responder reply and again in the end message, which repeats the
    // stored reply.
    const std::string version =
        " Manufacturer:          Tavrin\n Copyright:             (c) 2026 Tavrin\n Version:               4.2\n"
        " Serialnumber:          0815\n Extended serialnumber: T-0815-A";
    // One entry for each record, in the order of the recording. The three texts are separate
    // outputs of a single read, and a record may fill only some of them: the CAPI record leaves
    // text empty and reports its loss in text2.
    struct Want {
        // The kind of record read: 8 for begin, 1 for maintenance messages, 2 for stamped trace
        // lines, 512 for charging, 4 for CAPI and 16 for end.
        uint32_t result;
        std::string text, text2, text3;
    } wants[] = {
        {8,
         "ZOLM_INFO_BEGIN\n totalLength: 690 versionOfVersion: 1 v1.0 (rev.04)\n Program: linescope v2.1 (rev.06) b1\n"
         " CIP: 27 Controller: 1\n Called:  monitor\n Calling: \n Base: totalLength: 18 \n" +
             kAccess0x438F + "\n Date: 15.12.2026 Time: 07:30:05 \n User: monitor\n Filename: /tmp/trace.cdm",
         "Tavrin ZOLM v2.1 (rev.06)b 1 CAPI-Specification V 1.1/V 2.0 June 1999\n" + kBanner,
         "Tavrin ZOLM v2.1 (rev.06)b 1 ISDN/ATM/ADSL Protocol Analyzer\n" + kBanner},
        {1,
         Head("MAINT_AUTHENT | REQ", 178, 182, 2) + "\n" + kAccess0x438F +
             "\n numTraceMask: 1 maxTraceDepth: 64\n User: monitor\n TraceFlags: 00070004\n  CATRACE_MESSAGE\n"
             "  PROTRACE_DCHANNEL\n  PROTRACE_BCHANNEL\n  PROTRACE_TAIL",
         "", ""},
        {1, Head("MAINT_AUTHENT | CONF", 14, 14, 2) + "\n Success", "", ""},
        {1,
         Head("MAINT_OPTIONAL_CONFIG | REQ", 20, 20, 3) +
             "\n optionLength: 4\n optionsRequested: 0x00000001\n  MAINT_OPTION_EXTENDED_LOST_TRACE_INFO\n"
             " highestSupportedFormula: 3",
         "", ""},
        {1,
         Head("MAINT_OPTIONAL_CONFIG | CONF", 20, 20, 3) +
             "\n optionLength: 4 \n optionsEnabled: 0x00000001\n  MAINT_OPTION_EXTENDED_LOST_TRACE_INFO\n"
             " used Formula: 3",
         "", ""},
        {1, Head("MAINT_RESPONDER_INFO | REQ", 12, 12, 4) + "\n infoType:\n  MAINT_INFO_VERSION_SERIAL", "", ""},
        {1, Head("MAINT_RESPONDER_INFO | CONF", 294, 294, 4) + "\n" + version, "", ""},
        {1,
         Head("MAINT_RETRIEVE_STATES | REQ", 16, 16, 5) +
             "\n retrievedFlags:\n  MAINT_RETRIEVE_FLAG_SBUS_LINE_STATE\n  MAINT_RETRIEVE_FLAG_ZOLM_RESPONDER_STATE\n"
             "  MAINT_RETRIEVE_FLAG_CHARGING_INFO_LAST_NOTIFY\n  MAINT_RETRIEVE_FLAG_MONITOR_PNP_AND_POWER_NOTIFY",
         "", ""},
        {1,
         Head("MAINT_RETRIEVE_STATES | CONF", 16, 16, 5) +
             "\n retrievedFlags:\n  MAINT_RETRIEVE_FLAG_SBUS_LINE_STATE\n  MAINT_RETRIEVE_FLAG_ZOLM_RESPONDER_STATE\n"
             "  MAINT_RETRIEVE_FLAG_CHARGING_INFO_LAST_NOTIFY\n  MAINT_RETRIEVE_FLAG_MONITOR_PNP_AND_POWER_NOTIFY",
         "", ""},
        // The first stamp keeps only the fraction of a second behind the begin time.
        {2, "07:30:05.250 01 TE INFO 3", "", ""},
        {512, "07:30:06.250 CHARGING_INFO_NOTIFY | IND\n Cont:1 channelNum:1 chargingType:1 dtagUnits1998:3", "", ""},
        {2, "07:30:06.250  1/2 01 TE <frame>", "  2 Lost Trace Information", ""},
        // Counted: the source confirmed extended lost-trace information.
        {4, "", "  1 Lost Trace Information", ""},
        {16,
         kAccess0x438F + "\nProtocol error Layer 1\n Sessiontime: 00:45:00\n Total LostTraceInformation:     3\n" +
             version +
             "\nUsed handle value(s): 1\n Handle value: 01 Layer2: Q921_LAPD          Layer3: QX931_SIG     1/2\n" +
             kBanner + "\nEnd of trace... ",
         "Used ApplId value(s): 2\nApplID value: 0001H\nApplID value: 0002H\n" + kBanner + "\nEnd of trace... ",
         "ZOLM_END_MSG\n totalLength 42\n Base: totalLength: 18\n Date: 15.12.2026 Time: 08:15:00\n"
         " NCCI: 0x0000 PLCI: 0x3301 Cont: 0x0000"},
    };
    int i = 0;
    for (const Want& w : wants) {
        // The index starts at 0, so a failure marked 9 belongs to the first stamped line.
        SCOPED_TRACE(i++);
        const Out got = Next();
        EXPECT_EQ(got.result, w.result);
        EXPECT_EQ(got.text, w.text);
        EXPECT_EQ(got.text2, w.text2);
        EXPECT_EQ(got.text3, w.text3);
    }
    // Result 0 means that the recording is used up.
    EXPECT_EQ(Next().result, 0u);
    // Only the protocol trace record may reach the frame decoder, and only the CAPI record the
    // CAPI decoder, once each.
    ASSERT_EQ(frame.calls.size(), 1u);
    EXPECT_EQ(capi.calls.size(), 1u);
}

// The revision and the version number decide how the two party numbers are read. Revision 01 holds
// plain text and lists calling before called. Version 2 holds a length, a type octet and digits,
// lists called first, and adds the NCPI block at the end.
TEST_F(RecordTest, BeginMessageFormats) {
    BeginInfo oldFormat;
    // This octet is printed as the revision, (rev.01), and selects the old order of the numbers.
    oldFormat.format[2] = 1;
    // A program number without a name is printed as a number.
    oldFormat.program = 11;
    oldFormat.calling = {'0', '4', '0', '1'};
    oldFormat.called = {};
    BeginInfo newFormat;
    newFormat.versionOfVersion = 2;
    newFormat.program = 3;
    // The length 4 covers the type octet and three digits.
    newFormat.called = {4, 0x81, '1', '2', '3'};
    newFormat.calling = {30, 0x81, '9'}; // a length past the field: only its 25 octets are read
    // Length 3 covers flags, group and channel only, so no address lines follow the dump.
    newFormat.ncpi = {3, 0, 0, 1};
    // The tail shared by both formats. Only the new one continues after the file name.
    const std::string common = " Base: totalLength: 18 \n" + kAccess0x438F +
                               "\n Date: 15.12.2026 Time: 07:30:05 \n User: monitor\n Filename: /tmp/trace.cdm";
    struct Case {
        const char* name;
        BeginInfo begin;
        std::string text;
    } cases[] = {
        {"old format", oldFormat,
         "ZOLM_INFO_BEGIN\n totalLength: 690 versionOfVersion: 1 v1.0 (rev.01)\n"
         " Program: Unknown program 11 v2.1 (rev.06) b1\n CIP: 27 Controller: 1\n Calling: 0401\n Called: \n" +
             common},
        {"new format", newFormat,
         "ZOLM_INFO_BEGIN\n totalLength: 690 versionOfVersion: 2 v1.0 (rev.04)\n"
         " Program: ZOLM Remote Trace v2.1 (rev.06) b1\n CIP: 27 Controller: 1\n"
         " Called:  Len: 04H  Type: 01H  Number:123\n Calling: Len: 1EH  Type: 01H  Number:9\n" +
             common + "\n NCPI:" + Row("03000001", "....") + "  Length: 3 Flags: 0 Group: 0 Channel: 1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Open({BeginRecord(c.begin)});
        const Out got = Next();
        EXPECT_EQ(got.result, 8u);
        EXPECT_EQ(got.text, c.text);
        // No application version was set here, so its place stays empty and two spaces remain
        // before the title.
        EXPECT_EQ(got.text2, "Tavrin ZOLM  CAPI-Specification V 1.1/V 2.0 June 1999\n");
        EXPECT_EQ(got.text3, "Tavrin ZOLM  ISDN/ATM/ADSL Protocol Analyzer\n");
    }
}

// Turning maintenance texts off empties the begin text, but the record still has to be evaluated:
// the program number is stored and the begin time is kept for the stamps that follow.
TEST_F(RecordTest, BeginMessageWithMaintenanceTextsOff) {
    options.SetShowMaintMessages(0);
    options.SetAbsoluteTimeStamps(1);
    BeginInfo foreign;
    foreign.program = 4;
    // A line state message is still shown with maintenance texts off.
    Open({BeginRecord(foreign), MaintRecord(0x0207, Fields().u16(1).u16(0).u16(3).u16(0).u32(2000))});
    const Out got = Next(5, kAll); // a handle filter: no CAPI banner
    EXPECT_EQ(got.result, 8u);
    EXPECT_EQ(got.text, "");
    EXPECT_EQ(got.text2, kBanner); // the device's banner line in any case
    EXPECT_EQ(got.text3, "Tavrin ZOLM  ISDN/ATM/ADSL Protocol Analyzer\n");
    EXPECT_EQ(ls::core::Internals(*z).programId, 4u);
    // The stamp of 2000 microseconds adds 2 milliseconds to the begin time, which shows that the
    // suppressed begin message was still taken in.
    EXPECT_EQ(Next().text, "07:30:05.002 01 TE INFO 3");
}

// Each nonzero reason gets its own line, with the one from ncci before the one from controller.
// The normal text appears only if there is no reason at all.
TEST_F(RecordTest, EndMessageClearingReasons) {
    EndInfo normal;
    // 0x80003301 + 0x7FFFCCFF is 0x100000000, which leaves 0 in 32 bits. The fields have to be
    // tested one by one, since a zero sum would pass for normal clearing. The low half of ncci,
    // 0x3301, still gives the layer 1 text.
    EndInfo wrapping; // the reasons add up to 0 in 32 bits
    wrapping.ncci = 0x80003301;
    wrapping.controller = 0x7FFFCCFF;
    EndInfo two;
    two.ncci = 0x3302;
    two.controller = 0x3301;
    struct Case {
        const char* name;
        EndInfo end;
        std::string clearing;
    } cases[] = {
        {"normal", normal, " Normal successful clearing\n Sessiontime: 08:15:00"},
        {"sum wraps", wrapping, "Protocol error Layer 1\n Sessiontime: 08:15:00"},
        {"two reasons", two, "Protocol error Layer 2\nProtocol error Layer 1\n Sessiontime: 08:15:00"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        options.SetShowMaintMessages(0); // the clearing is shown all the same
        // The recording holds nothing but the end record, so the lost total is 0 and no version
        // information has been stored.
        Open({EndRecord(c.end)}, With::None);
        const Out got = Next(kAll, kNone);
        EXPECT_EQ(got.result, 16u);
        EXPECT_EQ(got.text, c.clearing + "\n Total LostTraceInformation:     0\n No version information available");
        EXPECT_EQ(got.text2, kBanner + "\nEnd of trace... ");
        EXPECT_EQ(got.text3, "");
    }
}

TEST_F(RecordTest, X31ParametersAndShortFileMessages) {
    Bytes cut = BeginRecord(BeginInfo{});
    // The begin message states 690 octets, so 300 leave enough to recognise the record but not its
    // data part.
    cut.resize(300);
    // The end record behind the X.31 parameters shows that their length is skipped correctly,
    // since the next read has to find it.
    Open({X31Record(X31Info{}), EndRecord(EndInfo{})});
    const Out x31 = Next();
    EXPECT_EQ(x31.result, 2048u);
    EXPECT_EQ(x31.text, "");
    // The parameters go to text3 alone, and text stays empty.
    EXPECT_EQ(x31.text3,
              "ZOLM_SET_X31_PARAS\n totalLength 39\n Base: totalLength: 18\n Date: 15.12.2026 Time: 07:30:05\n"
              " TEI: 0  L2 Modulo Mode: 8  L2 Window Size: 7\n LIC: 0  HIC: 0  LTC: 1  HTC: 2  LOC: 0  HOC: 0\n"
              " L3 Modulo Mode: 8  L3 Window Size: 2\n");
    EXPECT_EQ(Next().result, 16u);

    Open({cut});
    const Out got = Next();
    // Result 256 reports a failed read, with the reason in text.
    EXPECT_EQ(got.result, 256u);
    EXPECT_EQ(got.text, "Error loading data part (ZOLM Begin Msg)");
    EXPECT_EQ(Next().result, 256u); // read again from the record's start
}

} // namespace
