// Trace records by type in both forms, the filter, length checks, time stamps,
// nested-call warnings and the text output's line rules.
#include <cstring>
#include <string>

#include "CapiFixture.h"

namespace ls::test {
namespace {

// AX is 0x14F3, the CAPI 2.0 get-profile call. The words after it run from 2 to 11 without a
// repeat, so a swapped column shows. BX is 2 and ES is 6, which gives the address 0006:0002 in the
// expected text.
const Bytes kRegisters = Words({0x14F3, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11});
// The blanks in front put each value under its register name, as the names follow a title padded
// to the same width.
const std::string kRegisterLine = "                          14F3 0002 0003 0004 0005 0006 0007 0008 0009 000A 000B";
const std::string kRegisterNames = "AX   BX   CX   DX   DS   ES   SI   DI   SS   SP   BP";

// The first word is AX and carries the version. CAPI 2.0 has 0x14 in the high octet and the
// function in the low one (0x1401); CAPI 1.1 has the function in the high octet (0x0100). The
// memory address and the four sizes follow in the order in which the detailed form prints them.
Bytes RegisterCall(uint16_t ax) { return Rec(kRegisterCall, Words({ax, 0x1234, 0x5678, 1024, 2, 7, 2048})); }

// The records of one case go in one after the other with no reset between them, so a return can
// depend on the call before it. Both texts cover the whole sequence.
struct TypeCase {
    const char* name;
    std::vector<Bytes> records;
    std::string detailed;
    std::string brief;
};

TEST_F(CapiTest, EveryRecordTypeInBothForms) {
    // Eight header octets and the four of 0x101 make the length 12. 0x101 is printed as 0000 01
    // 01: the high word, the PLCI octet and the controller octet.
    const Bytes discResp = CapiMessage(0x8304, 1, 2, 0x101).Build();
    // clang-format off
    const std::vector<TypeCase> cases = {
        {"register call 2.0", {RegisterCall(0x1401)},
         Lines({kDashes80, "CAPI-REGISTER V2.0", "->  CAPI-Memory-Addr: 1234:5678", "    MessageBuffer   : 1024  ",
                "    Num. connection : 2     ", "    Num. of B3Blocks: 7     ", "    Size of B3Block : 2048  "}),
         "<- CAPI_REGISTER    (  1024,  2,  7, 2048)"},
        {"register call 1.1", {RegisterCall(0x0100)},
         Lines({kDashes80, "CAPI-REGISTER V1.1", "->  CAPI-Memory-Addr: 1234:5678", "    Size of MsgBuff : 1024  ",
                "    Num. connection : 2     ", "    Num. of B3Blocks: 7     ", "    Size of B3Block : 2048  "}),
         "<- CAPI_REGISTER    (  1024,  2,  7, 2048)"},
        {"register return", {Rec(kRegisterReturn, Words({0x0005, 0}))},
         "<-  ApplID          : 0005H", "-> CAPI_REGISTER    (0005H)"},
        {"register return after a 1.1 call", {RegisterCall(0x0100), Rec(kRegisterReturn, Words({0, 0x1004}))},
         Lines({kDashes80, "CAPI-REGISTER V1.1", "->  CAPI-Memory-Addr: 1234:5678", "    Size of MsgBuff : 1024  ",
                "    Num. connection : 2     ", "    Num. of B3Blocks: 7     ", "    Size of B3Block : 2048  ",
                "<-  ErrorCode       : illegal message (command)"}),
         Lines({"<- CAPI_REGISTER    (  1024,  2,  7, 2048)", "-> CAPI_REGISTER    (Error =1004H)"})},
        {"release", {Rec(kReleaseCall, Words({0x1402, 1})), Rec(kReleaseReturn, Words({0x3490}))},
         Lines({kDashes80, "CAPI-RELEASE V2.0", "->  ApplID          : 0001H", "<-  ErrorCode       : network cause 90"}),
         Lines({"<- CAPI_RELEASE     (0001H)", "-> CAPI_RELEASE     (Error = 3490H)"})},
        {"put message", {Rec(kPutMessageCall, Words({0x1403, 1, 0x0010, 0x2000})),
                         Rec(kPutMessageReturn, Words({0}))},
         Lines({kDashes80, "CAPI-PUT-MESSAGE V2.0", "->  ApplID          : 0001H", "    MessagePointer  : 0010:2000",
                "<-  ErrorCode       : 0000H"}),
         "-> "},
        {"get message", {Rec(kGetMessageCall, Words({0x1404, 1})),
                         Rec(kGetMessageReturn, Words({0, 0x0011, 0x2222}))},
         Lines({kDashes80, "CAPI-GET-MESSAGE V2.0", "->  ApplID          : 0001H", "<-  ErrorCode       : 0000H",
                "    MessagePointer  : 0011:2222"}),
         "<- "},
        {"set signal 2.0", {Rec(kSetSignalCall, Words({0x1405, 1, 0x1000, 0x0020, 0xAAAA, 0xBBBB})),
                            Rec(kSetSignalReturn, Words({0}))},
         Lines({kDashes80, "CAPI-SET-SIGNAL V2.0", "->  ApplID          : 0001H", "    Call-back fct.  : 1000:0020",
                "    Parameter fct.  : AAAA:BBBB", "<-  ErrorCode       : 0000H"}),
         ""},
        {"set signal 1.1", {Rec(kSetSignalCall, Words({0x0500, 1, 0x1000, 0x0020, 0xAAAA, 0xBBBB})),
                            Rec(kSetSignalReturn, Words({0x3202}))},
         Lines({kDashes80, "CAPI-SET-SIGNAL V1.1", "->  ApplID          : 0001H", "    Call-back fct.  : 1000:0020",
                "<-  ErrorCode       : listen conflict"}),
         ""},
        {"other call", {Rec(kOtherCall, kRegisters)},
         Lines({kDashes80, "CAPI-GET-PROFILE V2.0     " + kRegisterNames, kRegisterLine,
                "64 Byte Memory from ES:BX = 0006:0002"}),
         ""},
        {"register post", {Rec(kRegisterPost, kRegisters)},
         Lines({"Register Post:            " + kRegisterNames, kRegisterLine, "64 Byte Memory from ES:BX = 0006:0002"}),
         ""},
        {"signal records without their option", {Rec(kSignalPre, Bytes(28, 1)), Rec(kSignalPost, Bytes(24, 1))},
         "", ""},
        {"types 0 and 19", {Rec(0, Words({1, 2})), Rec(19, Words({1, 2}))}, "", ""},
        {"message records", {Rec(kPutMessage, discResp), Rec(kGetMessage, discResp)},
         Lines({kSep78, "    DISC_RESP       : 12  ApplID : 0001H Number : 0002H", L("PLCI", "0000 01 01"), kSep78,
                kSep78, "    DISC_RESP       : 12  ApplID : 0001H Number : 0002H", L("PLCI", "0000 01 01"), kSep78}),
         Lines({"DISC_RESP        (0001H,0002H,  12)  CID=0000 01 01",
                "DISC_RESP        (0001H,0002H,  12)  CID=0000 01 01"})},
        {"data records", {Rec(kDataB3Req, {0x41, 0x42, 0x01}), Rec(kDataB3Ind, {0x43})},
         Lines({"  414201" + std::string(48, ' ') + "AB.", " ", "  43" + std::string(52, ' ') + "C", " "}),
         Lines({"  414201" + std::string(48, ' ') + "AB.", " ", "  43" + std::string(52, ' ') + "C", " "})},
    };
    // clang-format on
    for (const auto& c : cases) {
        for (int brief = 0; brief < 2; ++brief) {
            // The two sets differ in [1], where 1 selects the detailed form and 0 the short one.
            // [2] turns on hex rows for data blocks and [6] caps the octets shown. [5] stays 0,
            // which is why the signal records leave no text.
            Make(brief ? Options7{1, 0, 1, 0, 0, 0, 100} : Options7{1, 1, 1, 0, 0, 0, 100});
            Clear();
            for (const auto& r : c.records) Feed(r);
            EXPECT_EQ(Flushed(), brief ? c.brief : c.detailed) << c.name << (brief ? " (short)" : " (detailed)");
        }
    }
}

// In the short form a put-message call prints just an arrow and leaves its line open, so that the
// message record that follows can complete it. The test looks at the text and at the pending line
// separately to see that nothing is written too early.
TEST_F(CapiTest, ShortFormJoinsACallAndItsMessage) {
    Make({1, 0, 0, 0, 1, 0, 0});
    TraceBufferHeader t = Stamp();
    // The PC timer runs at about 18.2 ticks a second, so 2184 ticks fall just short of two minutes
    // and the seconds are cut, not rounded.
    t.tickCount = 2184; // 00:01:59
    Feed(Rec(kPutMessageCall, Words({0x1403, 1, 0, 0}), t));
    EXPECT_EQ(Text(), "");
    EXPECT_EQ(Pending(), "00:01:59 -> ");
    Feed(MessageRecord(CapiMessage(0x8002, 1, 2, 1).Word(31)));
    // The length 14 is made of eight header octets, four for the controller and two for the word
    // 31. Once the message has been added the line is finished, so nothing remains pending.
    EXPECT_EQ(Text(), "00:01:59 -> CONN_REQ         (0001H,0002H,  14)  CID=0000 00 01");
    EXPECT_EQ(Pending(), "");
}

TEST_F(CapiTest, PutAndGetMessageReturnsWithAnError) {
    Make(kShort);
    Feed(Rec(kPutMessageCall, Words({0x1403, 1, 0, 0})));
    Feed(Rec(kPutMessageReturn, Words({0})));
    EXPECT_EQ(Flushed(), "-> "); // a return of 0 adds nothing

    Clear();
    Feed(Rec(kPutMessageCall, Words({0x1403, 1, 0, 0})));
    Feed(Rec(kPutMessageReturn, Words({0x1104})));
    // The put error starts a new line below the arrow, while the get error further down continues
    // the arrow's own line. \xC0 is a single octet of the DOS character set; it ends its literal
    // because a hex digit behind it would be read as part of the escape.
    EXPECT_EQ(Flushed(), Lines({"-> ", "   CAPI-PUT-MSG    \xC0" + std::string(33, '-') + ">  Back   = 1104H",
                                std::string(20, ' ') + "CAPI-queue is empty"}));

    Clear();
    Feed(Rec(kGetMessageCall, Words({0x1404, 1})));
    // A get-message return has two more words than a put-message return, for the message pointer.
    // With an error in the first word they are not printed.
    Feed(Rec(kGetMessageReturn, Words({0x1104, 0, 0})));
    EXPECT_EQ(Flushed(), Lines({"<- CAPI-GET-MSG " + std::string(37, '-') + ">  Back   = 1104H",
                                std::string(20, ' ') + "CAPI-queue is empty"}));

    // The detailed form names the error after the CAPI 2.0 call.
    Make(kDetailed);
    Clear();
    Feed(Rec(kPutMessageCall, Words({0x1403, 1, 0, 0})));
    Clear();
    // The call's own lines have just been cleared from the text, but the decoder still remembers
    // the call and takes the error name from the CAPI 2.0 texts.
    Feed(Rec(kPutMessageReturn, Words({0x1104})));
    EXPECT_EQ(Flushed(), "<-  ErrorCode       : CAPI-queue is empty");
}

TEST_F(CapiTest, SignalRecordsNeedTheirOption) {
    TraceBufferHeader s = Stamp();
    // An entry level above 0 and a signal level above 1 each bring one re-entry line in the PRE
    // record. The POST record prints both levels as numbers instead.
    s.entryLevel = 1;
    s.signalLevel = 2;
    // A PRE record is the ApplID, eleven registers and the call-back address, 14 words or 28
    // octets. The address has its offset first, so 0x0100, 0x2000 is printed as 2000:0100. A POST
    // record lacks the address and has 24 octets.
    Bytes pre = Words({7});
    const Bytes regs = kRegisters;
    pre.insert(pre.end(), regs.begin(), regs.end());
    const Bytes tail = Words({0x0100, 0x2000});
    pre.insert(pre.end(), tail.begin(), tail.end());
    Bytes post = Words({7});
    post.insert(post.end(), regs.begin(), regs.end());

    // [5] is the switch for signal records. It works together with the detailed form; the end of
    // the test shows that the short form ignores these records even with the switch on.
    Make({1, 1, 0, 0, 0, 1, 0});
    Feed(Rec(kSignalPre, pre, s));
    Feed(Rec(kSignalPost, post, s));
    const std::string regLine = "14F3 0002 0003 0004 0005 0006 0007 0008 0009 000A 000B";
    // clang-format off
    EXPECT_EQ(Flushed(), Lines({kDashes80, "! SIGNAL-MESSAGE-PRE  : ApplID=0007H CallBck-Fct=2000:0100",
                                "!                       AX   BX   CX   DX   DS   ES   SI   DI   SS   SP   BP",
                                "!                       " + regLine,
                                "!                       **** CAPI-Signal has reentered CAPI-Function ****",
                                "!                       **** CAPI-Signal has reentered CAPI-Signal   ****",
                                kDashes80, "! SIGNAL-MESSAGE-POST : ApplID=0007H",
                                "!    EntryLevel (  1)   AX   BX   CX   DX   DS   ES   SI   DI   SS   SP   BP",
                                "!    SignalLevel(  2)   " + regLine}));
    // clang-format on

    // Entry level 0 and signal level 1: no re-entry lines.
    s.entryLevel = 0;
    // These are the highest levels that bring no warning, so they pin the limits from the other
    // side.
    s.signalLevel = 1;
    Make({1, 1, 0, 0, 0, 1, 0});
    Clear();
    Feed(Rec(kSignalPre, pre, s));
    EXPECT_EQ(Flushed(), Lines({kDashes80, "! SIGNAL-MESSAGE-PRE  : ApplID=0007H CallBck-Fct=2000:0100",
                                "!                       AX   BX   CX   DX   DS   ES   SI   DI   SS   SP   BP",
                                "!                       " + regLine}));
    // The short form never shows them.
    Make({1, 0, 0, 0, 0, 1, 0});
    Clear();
    Feed(Rec(kSignalPre, pre, s));
    Feed(Rec(kSignalPost, post, s));
    EXPECT_EQ(Flushed(), "");
}

TEST_F(CapiTest, OtherCallNames) {
    // clang-format off
    struct { uint16_t ax; const char* name; } cases[] = {
        {0x14F0, "CAPI-GET-MANUFACT V2.0"}, {0x14F1, "CAPI-GET-VERSION V2.0 "}, {0x14F2, "CAPI-GET-SERIALNO V2.0"},
        {0x14F3, "CAPI-GET-PROFILE V2.0 "}, {0x14FF, "CAPI-MANUFACTURER V2.0"}, {0x14F5, "CAPI-UNKNOWN-CMD V2.0 "},
        {0xF000, "CAPI-GET-MANUFACT V1.1"}, {0xF100, "CAPI-GET-VERSION V1.1 "}, {0xF200, "CAPI-GET-SERIALNO V1.1"},
        {0xFF00, "CAPI-MANUFACTURER V1.1"}, {0xF300, "CAPI-UNKNOWN-CMD V1.1 "},
    };
    // clang-format on
    for (auto c : cases) {
        Make(kDetailed);
        Clear();
        // The record holds AX and no other register, as the name depends on AX alone. That is also
        // why just the name is compared below.
        Feed(Rec(kOtherCall, Words({c.ax})));
        const std::string t = Flushed();
        // Offset 81 skips the 80 dashes and the line break. The name field is 22 characters wide,
        // so the shorter names in the table carry a trailing blank.
        EXPECT_EQ(t.substr(81, 22), c.name) << std::hex << c.ax;
    }
    // The other call leaves the call register alone: the return after it
    // still takes the CAPI 1.1 texts of the REGISTER call before.
    Make(kDetailed);
    Feed(RegisterCall(0x0100));
    // This call is CAPI 2.0 and stands between the CAPI 1.1 REGISTER call and its return. If it
    // replaced the remembered call, the return would be named from the CAPI 2.0 texts.
    Feed(Rec(kOtherCall, Words({0x14F0})));
    Clear();
    Feed(Rec(kRegisterReturn, Words({0, 0x1004})));
    EXPECT_EQ(Flushed(), "<-  ErrorCode       : illegal message (command)");
}

TEST_F(CapiTest, ApplicationFilter) {
    Make(kShort);
    // The ApplIDs are 5 or 0, or there is none, as in the REGISTER call and the RELEASE return.
    // Each record therefore passes exactly one of the two filters used below.
    const std::vector<Bytes> records = {
        Rec(kRegisterCall, Words({0x1401, 0, 0, 1024, 2, 7, 2048})),
        Rec(kRegisterReturn, Words({5, 0})),
        Rec(kReleaseCall, Words({0x1402, 5})),
        Rec(kReleaseReturn, Words({0})),
        MessageRecord(CapiMessage(0x8304, 5, 1)),
        MessageRecord(CapiMessage(0x8304, 0, 2)),
    };
    // Filter 0 does not mean "show everything": it lets through records whose ApplID is 0 or that
    // have none. The message for application 5 is missing from the expected text for that reason.
    for (const auto& r : records) FeedFiltered(r, 0);
    // A short message header continues the pending line (no PUT_MESSAGE
    // call before it here).
    EXPECT_EQ(Flushed(),
              Lines({"<- CAPI_REGISTER    (  1024,  2,  7, 2048)",
                     "-> CAPI_RELEASE     (Error = 0000H)DISC_RESP        (0000H,0002H,  12)  CID=0000 00 01"}));
    Make(kShort);
    Clear();
    for (const auto& r : records) FeedFiltered(r, 5);
    EXPECT_EQ(Flushed(), Lines({"-> CAPI_REGISTER    (0005H)",
                                "<- CAPI_RELEASE     (0005H)DISC_RESP        (0005H,0001H,  12)  CID=0000 00 01"}));

    // Signal records go by the ApplID they carry first.
    Make({1, 1, 0, 0, 0, 1, 0});
    Clear();
    // 0x1403 is the second word here. A filter that looked there, as it does for calls and
    // messages, would let the record through.
    FeedFiltered(Rec(kSignalPost, Words({5, 0x1403})), 0x1403);
    EXPECT_EQ(Flushed(), "");
    FeedFiltered(Rec(kSignalPost, Words({5, 0x1403})), 5);
    EXPECT_NE(Flushed().find("ApplID=0005H"), std::string::npos);

    // Every type against the three filters, with the first data word 7 and
    // the second 9: the REGISTER return and the signal records carry the
    // ApplID first; the RELEASE, PUT_MESSAGE, GET_MESSAGE and SET_SIGNAL
    // calls, the SET_SIGNAL return and the messages second; the others none,
    // so that only the filter 0 lets them through.
    const uint16_t kFirst = 7, kSecond = 9, kNone = 0;
    // Indexed by type minus 1, so the first entry belongs to type 1 and the last to type 18. A new
    // record type needs its entry at the matching place, and the loop limit has to move with it.
    const uint16_t kApplIdOf[18] = {kNone,   kFirst,  kSecond, kNone, kSecond, kNone, kSecond, kNone,  kSecond,
                                    kSecond, kSecond, kSecond, kNone, kNone,   kNone, kNone,   kFirst, kFirst};
    Bytes data = Words({kFirst, kSecond, 0x1401});
    // 28 octets are enough for the longest fixed layout, the signal PRE record, so no type is
    // turned away for its length.
    data.resize(28, 0x31);
    for (uint16_t type = 1; type <= 18; ++type) {
        for (const uint16_t filter : {kNone, kFirst, kSecond}) {
            // Signal records and data rows are switched on, so each type prints something once it
            // is let through. Without that, no text could mean either a filtered record or a
            // disabled one.
            Make({1, 1, 1, 0, 0, 1, 100});
            Clear();
            FeedFiltered(Rec(type, data), filter);
            EXPECT_EQ(!Flushed().empty(), filter == kApplIdOf[type - 1]) << "type " << type << ", filter " << filter;
        }
    }

    // The filtered form wants the whole length to match the data length.
    Make(kShort);
    Clear();
    // The header announces four octets and two are there. The filtered form stops at the error,
    // which stays pending, and does not decode what it has.
    Bytes r = Rec(kReleaseReturn, Words({0}), Stamp(), 4);
    FeedFiltered(r, 0);
    EXPECT_EQ(Text(), "");
    EXPECT_EQ(Pending(), " ERROR in Length of Header before CAPI-Header");
}

TEST_F(CapiTest, WholeLengthChecks) {
    Make(kShort);
    const Bytes r = Rec(kRegisterCall, {});
    // 15 is one octet short of the 16-octet header, so the record is refused before its type is
    // looked at.
    capi->PrintTraceBuffer(r.data(), 15, text.data(), uint32_t(text.size()));
    EXPECT_EQ(Text(), "");
    EXPECT_EQ(Pending(), " ERROR in Length of Header before CAPI-Header");
    Make(kShort);
    capi->PrintTraceBuffer(r.data(), 16, text.data(), uint32_t(text.size()));
    // A bare header is accepted. The fields of the call have no data behind them and are printed
    // as zeros.
    EXPECT_EQ(Pending(), "<- CAPI_REGISTER    (     0,  0,  0,    0)");

    // A data length beyond the whole length: reported, and in the detailed
    // form not decoded; the octets really there are shown.
    const Bytes cut = Rec(kReleaseReturn, {0x90, 0x34}, Stamp(), 30);
    Make(kDetailed);
    Clear();
    Feed(cut);
    // The announced 30 octets appear as needed and the two real ones as possible, and the octets
    // are listed so that they are not lost from the trace.
    EXPECT_EQ(Flushed(),
              Lines({" ERROR received data length too short for full CAPI-Message",
                     L("", "Too short length for struct"), L("", "needed : 30   possible : 2    Data :90H 34H ")}));
    // The short form decodes what is there.
    Make(kShort);
    Clear();
    // The two octets 90H 34H are the complete error word 0x3490, so the short form can still print
    // it below the length error.
    Feed(cut);
    EXPECT_EQ(Flushed(), Lines({" ERROR received data length too short for full CAPI-Message",
                                "-> CAPI_RELEASE     (Error = 3490H)"}));
    // A whole length beyond the data length: "Wrong struct length".
    Bytes longer = Rec(kReleaseReturn, {0x90, 0x34, 0x00}, Stamp(), 2);
    Make(kDetailed);
    Clear();
    // One octet too many brings the same first line as too few. The lines after it tell the two
    // apart: here 3 are possible and 2 were wanted.
    Feed(longer);
    // clang-format off
    EXPECT_EQ(Flushed(), Lines({" ERROR received data length too short for full CAPI-Message",
                                L("", "Wrong struct length"), L("", "possible : 3    wanted : 2    "),
                                L("", "Data :90H 34H 00H ")}));
    // clang-format on
}

TEST_F(CapiTest, TraceTimeAtItsCarries) {
    struct {
        // The cycles value is the tick count in eight hex digits followed by 0xFFFF minus the
        // timer, as the timer counts down. In the last row 65535 + 65534 is 0x1FFFD and 0xFFFF -
        // 0xCBBF is 0x3440 (13376), which gives 0001FFFD3440. An hour is taken as 65535 ticks, so
        // 2 * 65535 + 1092 falls in the last second of the first minute after 02:00.
        uint32_t ticks;
        uint16_t timer;
        const char* stamp;
    } cases[] = {
        {0, 0xFFFF, "00:00:00,00000  Cycles :000000000000"},
        {65535u * 2 + 1092, 0xFFFF, "02:00:59,98878  Cycles :000204420000"},
        {2184, 0xFFFF, "00:01:59,98878  Cycles :000008880000"},
        // 1 h 59 min 59 s and 18 ticks plus 13376 counts: every digit carries.
        {65535u + 65534, 0xCBBF, "02:00:00,00000  Cycles :0001FFFD3440"},
    };
    for (auto c : cases) {
        Make({1, 1, 0, 0, 1, 0, 0});
        Clear();
        TraceBufferHeader t = Stamp();
        t.tickCount = c.ticks;
        t.timerCount = c.timer;
        Feed(Rec(kReleaseCall, Words({0x1402, 1}), t));
        std::string stamp = c.stamp;
        // The levels begin at column 51 whatever the stamp's own length, so the expected stamp is
        // filled up with blanks.
        stamp.resize(51, ' ');
        EXPECT_EQ(Flushed(), Lines({kDashes80, stamp + "EntryLevel:  1 SigLevel:  0", "CAPI-RELEASE V2.0",
                                    "->  ApplID          : 0001H"}))
            << c.stamp;
    }
    // A return record's time stays pending until the next line begins.
    Make({1, 1, 0, 0, 1, 0, 0});
    Clear();
    TraceBufferHeader t = Stamp();
    t.tickCount = 2184;
    Feed(Rec(kReleaseReturn, Words({0}), t));
    // The stamp comes out below the line it belongs to, because the error line is finished first
    // and the flush then writes what was pending.
    EXPECT_EQ(Flushed(), Lines({"<-  ErrorCode       : OK", "00:01:59,98878  Cycles :000008880000"}));
}

TEST_F(CapiTest, NestedCallWarnings) {
    TraceBufferHeader t = Stamp();
    // Entry level 2, signal level 1 and re-entry count 5 each bring one warning. The number
    // printed in the last warning is 2, so it is worked out from the count and is not the count
    // itself.
    t.entryLevel = 2;
    t.signalLevel = 1;
    t.reentryCount = 5;
    Feed(Rec(kReleaseCall, Words({0x1402, 1}), t));
    EXPECT_EQ(Flushed(), Lines({kDashes80, "! **** CAPI-Function has reentered CAPI-Function ****",
                                "! **** CAPI-Function was done in CAPI-Signal     ****",
                                "! **** CAPI-Function was reentered through execution with  2 operations",
                                "CAPI-RELEASE V2.0", "->  ApplID          : 0001H"}));
    Clear();
    // Levels 1 and 0 with a count of 1 describe a plain outermost call, which must print no
    // warning at all.
    t.entryLevel = 1;
    t.signalLevel = 0;
    t.reentryCount = 1;
    Feed(Rec(kReleaseCall, Words({0x1402, 1}), t));
    EXPECT_EQ(Flushed(), Lines({kDashes80, "CAPI-RELEASE V2.0", "->  ApplID          : 0001H"}));
}

TEST_F(CapiTest, DataRows) {
    // 25 octets in hex rows: a full row and one of a single octet.
    Bytes block;
    // The octets run from '0' to 'H', so each column can be checked by eye. A hex row holds 24
    // octets in groups of four, which leaves one for the second row. The two replaced octets test
    // the character column: 0x7F becomes a dot and 0xE4 is kept.
    for (int i = 0; i < 25; ++i) block.push_back(uint8_t(0x30 + i));
    block[5] = 0x7F;
    block[6] = 0xE4;
    Make({1, 1, 1, 0, 0, 0, 200});
    Feed(Rec(kDataB3Ind, block));
    // The literal is split after \xE4 because the next character, 7, is a hex digit and would be
    // taken into the escape. In the second row 52 blanks keep the character column in place.
    EXPECT_EQ(Flushed(), Lines({"  30313233 347FE437 38393A3B 3C3D3E3F 40414243 44454647 01234.\xE4"
                                "789:;<=>?@ABCDEFG",
                                "  48" + std::string(52, ' ') + "H", " "}));

    // 157 octets in text rows: 78, 78 and 1 characters.
    Bytes text157;
    // 157 is 2 * 78 + 1, so the last row holds a single character.
    for (int i = 0; i < 157; ++i) text157.push_back(uint8_t('a' + i % 26));
    text157[1] = 0x7F;
    text157[2] = 0xE4;
    std::string all(text157.begin(), text157.end());
    // Text rows treat unprintable octets differently from hex rows: 0x7F and also 0xE4 are
    // replaced, and by the control character 7 instead of a dot.
    all[1] = 7;
    all[2] = 7;
    Make({1, 1, 0, 1, 0, 0, 200});
    Clear();
    Feed(Rec(kDataB3Req, text157));
    EXPECT_EQ(Flushed(), Lines({"  " + all.substr(0, 78), "  " + all.substr(78, 78), "  " + all.substr(156), " "}));

    // Neither form: the size line and the separator before the rows; option
    // [6] cuts the block.
    Make({0, 0, 1, 0, 0, 0, 4});
    Clear();
    Feed(Rec(kDataB3Req, block));
    // The size line gives the true length of 25 although the limit of 4 lets a single short row
    // through. The two numbers have to stay independent.
    EXPECT_EQ(Flushed(),
              Lines({"  DATA_B3_REQ  Size=25    ", kSep78, "  30313233 " + std::string(45, ' ') + "0123", " "}));

    // Data length 0 prints no rows.
    Make({0, 0, 1, 0, 0, 0, 100});
    Clear();
    Feed(Rec(kDataB3Ind, {}));
    EXPECT_EQ(Flushed(), Lines({"  DATA_B3_IND  Size=0     ", kSep78}));
    // In the short form the data record ends the message line before it.
    Make({1, 0, 1, 0, 0, 0, 100});
    Clear();
    Feed(Rec(kGetMessageCall, Words({0x1404, 1})));
    Feed(Rec(kDataB3Ind, {0x41}));
    // The arrow line is written out before the rows start. Otherwise the hex dump would be
    // appended to it as a message would be.
    EXPECT_EQ(Flushed(), Lines({"<- ", "  41" + std::string(52, ' ') + "A", " "}));
}

TEST_F(CapiTest, PendingLineRules) {
    char out[64] = "";
    // A new line A, an append of B and a new line C: AB written, C pending.
    APICONVERT& c = *capi;
    // Code 1 starts a new line and 2 appends to the pending one. These calls come from outside
    // PrintTraceBuffer, so there is no text to write to and the line stays in the object until it
    // is flushed.
    c.PrintText(1, "A");
    c.PrintText(2, "B");
    EXPECT_EQ(Pending(), "AB");
    c.PrintText(0x101, "");
    EXPECT_EQ(Pending(), "AB"); // no text to write into outside a call: kept
    // FlushPending appends to what the buffer already holds, so `out` has to begin as a terminated
    // string. The second flush adds a line break and C behind AB.
    c.FlushPending(out, sizeof out);
    EXPECT_STREQ(out, "AB");
    c.PrintText(1, "C");
    c.FlushPending(out, sizeof out);
    EXPECT_STREQ(out, "AB\nC");
    // The line holds at most 259 characters.
    c.PrintText(1, std::string(300, 'x').c_str());
    // 259 characters and the closing NUL fill 260. What goes beyond that is dropped; it does not
    // move to a new line.
    EXPECT_EQ(Pending().size(), 259u);
    c.PrintText(1, std::string(255, 'y').c_str());
    c.PrintText(2, "0123456789");
    // 255 characters leave room for four more, so the append is cut after "0123".
    EXPECT_EQ(Pending(), std::string(255, 'y') + "0123");
    // A reset drops the pending line unwritten.
    c.SetCapiDecoding(nullptr, 1, 1);
    EXPECT_EQ(Pending(), "");
}

TEST_F(CapiTest, TextIsCutAtItsCapacity) {
    char small[48];
    memset(small, 'z', sizeof small);
    // The text passed in is continued, not overwritten, so it needs a NUL at its start. The filler
    // behind it makes sure that a NUL found later was written by the call.
    small[0] = 0;
    const Bytes r = RegisterCall(0x1401);
    small[40] = 0x55; // a guard beyond the capacity handed in
    // A capacity of 40 includes the NUL, so 39 characters fit. The first line of the output is a
    // row of 80 dashes, which makes the cut fall inside it.
    capi->PrintTraceBuffer(r.data(), uint16_t(r.size()), small, 40);
    EXPECT_EQ(strlen(small), 39u);
    EXPECT_EQ(std::string(small), kDashes80.substr(0, 39));
    EXPECT_EQ(small[40], 0x55);
    // A text without a NUL inside its capacity is mended, never overrun.
    memset(small, 'q', 40);
    capi->PrintTraceBuffer(r.data(), uint16_t(r.size()), small, 40);
    EXPECT_EQ(small[39], 0);
    // The second call had no room to add anything. The terminator goes into the last octet of the
    // capacity and the guard behind it is still untouched.
    EXPECT_EQ(small[40], 0x55);
}

} // namespace
} // namespace ls::test
