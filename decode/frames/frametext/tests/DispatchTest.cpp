// The frame dispatcher: pending-line flush, empty frames, the raw view, the
// long-frame tail rule, and the B2 and B3 dispatch tables.
#include "FrameFixture.h"

namespace {

// The tests decode hand-made frames and compare the whole text, so that blanks and line breaks
// count as much as the words. Most groups are tables: a case struct carries the frame, its
// lengths, an option edit where needed and the expected text, and one parameterized test runs it
// through the fixture's Run. Each test gets a fresh context and Protos, so edited options and a
// pending token live only as long as one case. Where the hand-on to layer 3 matters, a
// RecordingLayer3 is put into the context before the frame is decoded. The signalling table calls
// the layer-3 entry directly, because it also checks the count of octets left over.
struct FlushCase {
    const char* name;
    uint16_t b2, b3;
    // Applied between the two frames, so the first one is decoded with the default options and
    // only the second sees the change.
    OptionEdit edit;
    Bytes frame;
    // Passed as both tail length and frame length. The SSCOP rows need 4, the whole PDU, because
    // without a tail that decoder is not entered; the other rows leave it at 0.
    uint16_t tail;
    std::string expected; // the text of the second frame
};
// GoogleTest finds this overload through the namespace of the struct and prints the case name when
// a test fails, instead of the raw bytes of the parameter. It has to stay in the same namespace as
// the struct.
void PrintTo(const FlushCase& c, std::ostream* os) { *os << c.name; }

class FlushRule : public FrameTest, public ::testing::WithParamInterface<FlushCase> {};

// A Q.921 frame of one octet leaves its "C " token pending; the next frame
// writes it out first when its own layer-2 text is off, else continues it.
TEST_P(FlushRule, PendingTokenOfAShortFrame) {
    const FlushCase& c = GetParam();
    // Octet 0x02 has the C/R bit set and direction 0 is the NT side, so the token is that of a
    // command. The empty result proves that it was held back and not yet written.
    EXPECT_EQ(Run(8, 0xC001, 0, 0, {0x02}), "");
    // The edit has to wait until the token exists: with the Q.921 level already at 0, the first
    // frame would have no layer-2 text to leave pending.
    c.edit(options());
    // Run starts a new, empty text, so a leading C here can only come from what the Protos object
    // kept from the first frame.
    EXPECT_EQ(Run(c.b2, c.b3, 0, 0x1000, c.frame, c.tail, c.tail), c.expected);
}

// The low four bits of the last word's first octet give type 13. The four octets are all trailer,
// so the SSCOP rows show only which level lets the pending token out.
const Bytes kUd = {0x0D, 0x00, 0x00, 0x00}; // an SSCOP UD PDU, no payload

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    Frames, FlushRule,
    ::testing::Values(
        FlushCase{"Q921Off", 8, 0xC001, [](auto& o) { o.Q921Level = 0; }, {0x00, 0x81, 0x7F}, 0, "C "},
        FlushCase{"Q921On", 8, 0xC001, [](auto&) {}, {0x00, 0x81, 0x7F}, 0, "C C 00/064 SABME           P "},
        FlushCase{"X75Off", 0, 0xC001, [](auto& o) { o.X75Level = 0; }, {0x01, 0x63}, 0, "C "},
        FlushCase{"V120Off", 9, 0xC001, [](auto& o) { o.V120Level = 0; }, {0x08, 0x01, 0x63}, 0, "C "},
        FlushCase{"FaxOffB3Shows", 4, 0, [](auto& o) { o.FaxLevel = 0; }, {0x01}, 0, "C "},
        FlushCase{"FaxOffB3Silent", 4, 0,
                  [](auto& o) {
                      // With fax text off, the token is written by the B3 side if that is on, as
                      // FaxOffB3Shows expects. Switching both off leaves nobody to write it, and
                      // the text stays empty.
                      o.FaxLevel = 0;
                      o.TransparentB3Level = 0;
                  },
                  {0x01}, 0, ""},
        FlushCase{"SscopOffSignalling", 13, 0xC001, [](auto& o) { o.Q2110Level = 0; }, kUd, 4, "C "},
        FlushCase{"SscopOffX25", 0xC001, 2, [](auto& o) { o.Q2110Level = 0; }, kUd, 4, "C "},
        FlushCase{"SscopOffX25Silent", 13, 2,
                  [](auto& o) {
                      // B3 protocol 2 is gated by the X.25 level. SscopOffX25 leaves that level
                      // alone and gets the token; here both levels are 0 and nothing comes out.
                      o.Q2110Level = 0;
                      o.X25Level = 0;
                  },
                  kUd, 4, ""},
        FlushCase{"SscopOffT90", 13, 1, [](auto& o) { o.Q2110Level = 0; }, kUd, 4, "C "},
        FlushCase{"SdlcKeepsIt", 2, 0, [](auto&) {}, {0x41}, 0, "C SDLC\n" + Row("41", "A")}),
    [](const auto& info) { return std::string(info.param.name); });
// clang-format on

TEST_F(FrameTest, EmptyFrame) {
    // The tail length of 3 and the frame length of 5 contradict the empty record on purpose: only
    // the record's own length decides, and the two values show up only in the raw view.
    EXPECT_EQ(Run(8, 0xC001, 0, 0, {}, 3, 5), " No protocol data block found !");
    options().DisplayFlags = 1;
    EXPECT_EQ(Run(8, 0xC001, 0, 0, {}, 3, 5),
              " No protocol data block found !\nLength: 0 tailLength: 3 frameLength: 5");
    // Whatever the levels.
    options().Q921Level = 0;
    // Options persist through a test body, so the raw view has to be switched off again or the
    // length line would follow the message here too.
    options().DisplayFlags = 0;
    EXPECT_EQ(Run(8, 0xC001, 0, 0, {}), " No protocol data block found !");
}

// The order is fixed: lengths, front, tail, whole record, then the decoded text. Of four octets
// with a tail of 1, the front is the first 4 - 1 = 3 and the tail the last one. The frame length
// of 0 causes no rearranging, so the SDLC dump equals the total.
TEST_F(FrameTest, RawViewShowsFrontTailAndTotal) {
    options().DisplayFlags = 1;
    // clang-format off
    EXPECT_EQ(Run(2, 0, 0, 0, {0x41, 0x42, 0x43, 0x44}, 1, 0),
              "Length: 4 tailLength: 1 frameLength: 0\n"
              "Front\n" + Row("414243", "ABC") + "\n"
              "Tail\n" + Row("44", "D") + "\n"
              "Total Data Output\n" + Row("41424344 ", "ABCD") + "\n"
              "SDLC\n" + Row("41424344 ", "ABCD"));
    // clang-format on
    // Without a tail only the whole frame; a tail longer than the record has
    // no front to show.
    for (uint16_t tail : {0, 9}) {
        // clang-format off
        EXPECT_EQ(Run(2, 0, 0, 0, {0x41}, tail, 12),
                  "Length: 1 tailLength: " + std::to_string(tail) + " frameLength: 12\n"
                  "Total Data Output\n" + Row("41", "A") + "\nSDLC\n" + Row("41", "A"));
        // clang-format on
    }
}

// A record may hold more octets than the frame it stands for. The frame is then the first `tail`
// octets followed by the last `frame - tail` octets of the record: with 2 and 6 over ten octets, 0
// and 1 stay and the last four close up behind them. In the other rows the dump equals the record.
struct TailCase {
    const char* name;
    Bytes record;
    uint16_t tail, frame;
    std::string sdlc; // the frame as the B2 2 dump shows it
};
void PrintTo(const TailCase& c, std::ostream* os) { *os << c.name; }

class TailRule : public FrameTest, public ::testing::WithParamInterface<TailCase> {};

TEST_P(TailRule, FrameAsDecoded) {
    const TailCase& c = GetParam();
    // B2 protocol 2 has no decoder of its own and dumps what it is given, so the row shows exactly
    // which octets are left after the rule and in what order.
    EXPECT_EQ(Run(2, 0, 0, 0, c.record, c.tail, c.frame), "SDLC\n" + c.sdlc);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    Frames, TailRule,
    ::testing::Values(
        // Octets 6..9 move to positions 2..5; the frame is 6 octets.
        TailCase{"FrontAndTail", {0x30, 0x31, 0x32, 0x33, 0x34, 0x35, 0x36, 0x37, 0x38, 0x39}, 2, 6,
                 Row("30313637 3839", "016789")},
        TailCase{"WholeFrame", {0x30, 0x31, 0x32, 0x33, 0x34, 0x35}, 2, 6, Row("30313233 3435", "012345")},
        TailCase{"CutFrame", {0x30, 0x31, 0x32, 0x33}, 2, 6, Row("30313233 ", "0123")},
        TailCase{"TailNotShorter", {0x30, 0x31, 0x32, 0x33}, 4, 4, Row("30313233 ", "0123")},
        TailCase{"NoTail", {0x30, 0x31, 0x32, 0x33}, 0, 2, Row("30313233 ", "0123")},
        TailCase{"TailLongerThanRecord", {0x30, 0x31, 0x32, 0x33}, 9, 12, Row("30313233 ", "0123")}),
    [](const auto& info) { return std::string(info.param.name); });
// clang-format on

struct SscopTailCase {
    const char* name;
    Bytes record;
    // With 2 and 6 the SSCOP decoder gets all six octets, not two. When the record is shorter than
    // the frame length, only the last `tail` octets are passed, and when the tail exceeds the
    // record it is cut to the record's length.
    uint16_t tail, frame;
    Bytes payload; // what the UD PDU hands to layer 3
    std::string expected;
};
void PrintTo(const SscopTailCase& c, std::ostream* os) { *os << c.name; }

class SscopTail : public FrameTest, public ::testing::WithParamInterface<SscopTailCase> {};

// The SSCOP decoder gets the tail part: after the tail rule the whole PDU.
TEST_P(SscopTail, PduHandedToSscop) {
    const SscopTailCase& c = GetParam();
    RecordingLayer3 l3;
    // This replaces the Protos that the fixture put there, and must happen before Run. The
    // recorder appends "L3" to the text, which is why the expected lines end in it exactly where a
    // payload was handed on.
    ctx.frame = &l3;
    EXPECT_EQ(Run(13, 0xC001, 0, 0x1000, c.record, c.tail, c.frame), c.expected);
    // An empty payload means no call at all, not a call with zero octets. LastOctetsOnly is a
    // valid UD PDU without payload and must not reach layer 3 either.
    if (c.payload.empty()) {
        EXPECT_TRUE(l3.calls.empty());
    } else {
        // A failed count has to end the test here, since reading the first element of an empty
        // vector is undefined.
        ASSERT_EQ(l3.calls.size(), 1u);
        EXPECT_EQ(l3.calls[0].data, c.payload);
    }
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    Frames, SscopTail,
    ::testing::Values(
        SscopTailCase{"FrontAndTail", {0x41, 0x42, 0x77, 0x77, 0x77, 0x77, 0x0D, 0x00, 0x00, 0x00}, 2, 6,
                      {0x41, 0x42}, " UD    L3"},
        SscopTailCase{"WholeFrame", {0x41, 0x42, 0x0D, 0x00, 0x00, 0x00}, 2, 6, {0x41, 0x42}, " UD    L3"},
        // Frame length becomes the tail length: a PDU of two octets.
        SscopTailCase{"CutFrame", {0x0D, 0x00, 0x00, 0x00}, 2, 6, {}, Row("0000", "..")},
        SscopTailCase{"LastOctetsOnly", {0x41, 0x42, 0x0D, 0x00, 0x00, 0x00}, 4, 4, {}, " UD    "},
        SscopTailCase{"TailLongerThanRecord", {0x41, 0x42, 0x0D, 0x00, 0x00, 0x00}, 60, 80, {0x41, 0x42},
                      " UD    L3"},
        // No tail: not decoded, dumped.
        SscopTailCase{"NoTail", {0x41, 0x42, 0x0D, 0x00, 0x00, 0x00}, 0, 0, {},
                      Row("41420D00 0000", "AB....")}),
    [](const auto& info) { return std::string(info.param.name); });
// clang-format on

TEST_F(FrameTest, SscopWithoutTailIsDumpedOnBothNumbers) {
    // The octets would make an SD PDU, type 8 with number 5, if a tail length came with them. With
    // 0 they are only dumped, whichever of the two B2 numbers selects SSCOP.
    for (uint16_t b2 : {13, 0xC001}) EXPECT_EQ(Run(b2, 0xC001, 0, 0, {0x48, 0, 0, 5}), Row("48000005 ", "H..."));
}

struct B2Case {
    const char* name;
    uint16_t b2;
    // There is no B3 field because the test passes B3 protocol 0; information behind a decoded
    // layer-2 header therefore shows up as transparent B3 text, as in the X75 row.
    OptionEdit edit;
    Bytes frame;
    std::string expected;
};
void PrintTo(const B2Case& c, std::ostream* os) { *os << c.name; }

class B2Dispatch : public FrameTest, public ::testing::WithParamInterface<B2Case> {};

TEST_P(B2Dispatch, Text) {
    const B2Case& c = GetParam();
    c.edit(options());
    EXPECT_EQ(Run(c.b2, 0, 0, 0x1000, c.frame), c.expected);
}

// The tests call the edit of every case without asking whether there is one, and calling an empty
// std::function throws. Cases with default options therefore need this edit that does nothing.
const auto kNone = [](ZOLMProtokollDekodieren&) {};
const std::string kAB = Row("4142", "AB");

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    Frames, B2Dispatch,
    ::testing::Values(
        B2Case{"X75", 0, kNone, {0x01, 0x00, 0x41, 0x42},
               "C 01 I   S 000 R 000   \n Transparent B3 Length: 2 \n" + kAB},
        B2Case{"TransparentL2", 1, [](auto& o) { o.TransparentL2Level = 2; }, {0x41, 0x42}, "TRANSPARENT_L2\n" + kAB},
        B2Case{"TransparentL2Summary", 1, kNone, {0x41, 0x42}, " \n" + kAB},
        B2Case{"TransparentL2Off", 1,
               [](auto& o) {
                   // Level 0 wins over PPP detection: with the detection on, the frame still gives
                   // no text at all.
                   o.TransparentL2Level = 0;
                   o.PPPAutoDetect = 1;
               },
               {0x41, 0x42}, ""},
        B2Case{"Sdlc", 2, kNone, {0x41, 0x42}, "SDLC\n" + kAB},
        B2Case{"X25Lapd", 3, kNone, {0x41, 0x42}, "X25_LAPD\n" + kAB},
        B2Case{"Fax", 4, kNone, {0x01, 0, 0, 0, 'H', 'e', 'l', 'l', 'o'}, "Fax-Msg:Hello"},
        B2Case{"FaxOff", 4, [](auto& o) { o.FaxLevel = 0; }, {0x01, 0, 0, 0, 'H'}, ""},
        B2Case{"Ppp", 5, kNone, {0xFF, 0x03, 0xC0, 0x21}, "\n 0xFFH 0x03H LCP"},
        B2Case{"PppOff", 5, [](auto& o) { o.PPPLevel = 0; }, {0xFF, 0x03, 0xC0, 0x21}, ""},
        B2Case{"TransparentL2Ppp", 1,
               [](auto& o) {
                   // FF 03 C0 21 is recognized as PPP carrying LCP, so the PPP line takes the
                   // place of the hex dump while the protocol heading stays.
                   o.TransparentL2Level = 2;
                   o.PPPAutoDetect = 1;
               },
               {0xFF, 0x03, 0xC0, 0x21}, "TRANSPARENT_L2\n 0xFFH 0x03H LCP"},
        B2Case{"TransparentL2PppNotDetected", 1,
               [](auto& o) {
                   // Same options as the row before, but 41 42 does not look like PPP, so the
                   // frame falls back to the plain dump.
                   o.TransparentL2Level = 2;
                   o.PPPAutoDetect = 1;
               },
               {0x41, 0x42}, "TRANSPARENT_L2\n" + kAB},
        B2Case{"TransFrameError", 6, kNone, {0x41, 0x42}, "TRANS_FRAME_ERROR \n" + kAB},
        B2Case{"Modem", 7, kNone, {0x41, 0x42}, "MODEM_FULL_NEGOTIATION_L2\n" + kAB},
        B2Case{"Q921", 8, kNone, {0x00, 0x81, 0x7F}, "C 00/064 SABME           P "},
        B2Case{"V120Async", 9, kNone, {0x08, 0x01, 0x01, 0x0B}, "C 0256 RR        R 005 P "},
        B2Case{"V120AsyncV42bis", 10, kNone, {0x08, 0x01, 0x01, 0x0B}, "C 0256 RR        R 005 P "},
        B2Case{"V120Sync", 11, kNone, {0x08, 0x01, 0x01, 0x0B}, "C 0256 RR        R 005 P "},
        B2Case{"X75V42bis", 12, kNone, {0x41, 0x42}, "X75_SLP_V42bis\n" + kAB},
        B2Case{"Unknown", 200, kNone, {0x41, 0x42}, "Unknown B2 protocol: 200\n" + kAB},
        // Named rows run at the entry's level: shown whatever the options say.
        B2Case{"NamedRowAtAnyLevel", 2, [](auto& o) { o.Q921Level = 0; }, {0x41}, "SDLC\n" + Row("41", "A")}),
    [](const auto& info) { return std::string(info.param.name); });
// clang-format on

// The X.25 packet layer at its one-line level.
const auto kX25Summary = [](ZOLMProtokollDekodieren& o) { o.X25Level = 1; };

struct B3Case {
    const char* name;
    uint16_t b2, b3;
    OptionEdit edit;
    // Only the information field: the test puts the layer-2 header in front of it, so a row stays
    // the same whichever of the two layer-2 protocols carries it.
    Bytes info;
    std::string expected; // after the layer-2 summary
};
void PrintTo(const B3Case& c, std::ostream* os) { *os << c.name; }

class B3Dispatch : public FrameTest, public ::testing::WithParamInterface<B3Case> {};

// X.75 at level 2 puts its summary first and shows the name rows; Q.921 at
// level 1 shows them as a summary would.
TEST_P(B3Dispatch, Text) {
    const B3Case& c = GetParam();
    // Set before the edit so that a row can still override it.
    options().X75Level = 2;
    c.edit(options());
    // Both headers are I-frames, since only those and UI-like frames have an information field to
    // dispatch. The X.75 one has a single control octet with both numbers 0; the Q.921 one has
    // two, 0x04 >> 1 = 2 for N(S) and 0x06 >> 1 = 3 for N(R).
    Bytes frame = c.b2 == 0 ? Bytes{0x01, 0x00} : Bytes{0x02, 0x81, 0x04, 0x06};
    frame.insert(frame.end(), c.info.begin(), c.info.end());
    const std::string summary = c.b2 == 0 ? "C 01 I   S 000 R 000   " : "C 00/064 I   R 003 S 002   ";
    // Flag 1 selects the two-octet control field for Q.921. The directions differ so that both
    // frames count as commands: address 1 from the TE side in X.75, C/R 1 from the NT side in
    // Q.921.
    EXPECT_EQ(Run(c.b2, c.b3, c.b2 == 8 ? 1 : 0, c.b2 == 0 ? 0x1000 : 0, frame), summary + c.expected);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    Frames, B3Dispatch,
    ::testing::Values(
        B3Case{"Transparent", 0, 0, kNone, {0x41, 0x42}, "\n Transparent B3 Length: 2 \n" + kAB},
        B3Case{"TransparentLevel2", 0, 0, [](auto& o) { o.TransparentB3Level = 2; }, {0x41, 0x42}, "\n" + kAB},
        B3Case{"TransparentOff", 0, 0, [](auto& o) { o.TransparentB3Level = 0; }, {0x41, 0x42}, ""},
        B3Case{"T90", 0, 1, kNone, {0x05, 0x41}, "\n T90NL Length:2 \n" + Row("0541", ".A")},
        B3Case{"T90Off", 0, 1, [](auto& o) { o.T90Level = 0; }, {0x05, 0x41}, ""},
        B3Case{"T90X25", 0, 1, kX25Summary, {0x10, 0x41}, " LG 00 LC 065 L:002 "},
        B3Case{"T90X25Off", 0, 1, [](auto& o) { o.X25Level = 0; }, {0x10, 0x41}, ""},
        B3Case{"Iso8208", 0, 2, kX25Summary, {0x10, 0x01, 0x0B}, " LG 00 LC 001 L:003 Call Req"},
        B3Case{"X25Dce", 0, 3, kX25Summary, {0x10, 0x01, 0x0B}, " LG 00 LC 001 L:003 Call Req"},
        B3Case{"T90X25B3", 0, 0x8002, kX25Summary, {0x10, 0x01, 0x0B}, " LG 00 LC 001 L:003 Call Req"},
        B3Case{"X25Off", 0, 2, [](auto& o) { o.X25Level = 0; }, {0x10, 0x01, 0x0B}, ""},
        B3Case{"FaxL3", 0, 4, kNone, {0x41, 0x42}, "\nT30_FAX_G3_L3\n" + kAB},
        B3Case{"FaxL3Off", 0, 4, [](auto& o) { o.FaxLevel = 0; }, {0x41, 0x42}, ""},
        B3Case{"FaxL3Extended", 0, 5, kNone, {0x41, 0x42}, "\nT30_FAX_G3_L3_EXTENDED\n" + kAB},
        B3Case{"FaxL3ExtendedOff", 0, 5, [](auto& o) { o.FaxLevel = 0; }, {0x41, 0x42}, ""},
        B3Case{"Reserved", 0, 6, kNone, {0x41, 0x42}, "\nXXX_RESERVED_XXX\n" + kAB},
        B3Case{"Modem", 0, 7, kNone, {0x41, 0x42}, "\nMODEM_L3\n" + kAB},
        B3Case{"Unknown", 0, 9, kNone, {0x41, 0x42}, "\nUnknown B3 protocol: 9 \n" + kAB},
        B3Case{"UnknownUnderQ921", 8, 9, kNone, {0x41, 0x42}, "\nUnknown B3 protocol: 9  \n" + kAB},
        B3Case{"ReservedUnderQ921", 8, 6, kNone, {0x41, 0x42}, "\n \n" + kAB},
        B3Case{"SignallingDss2", 0, 0xC001, [](auto& o) { o.Q2931Level = 1; }, {0x09, 0x03, 0x00, 0x00, 0x01, 0x05},
               " Q.2931 Trace too short for full protocol header content0/0000001  SETUP    "}),
    [](const auto& info) { return std::string(info.param.name); });
// clang-format on

struct SignallingCase {
    const char* name;
    uint8_t discriminator;
    OptionEdit edit;
    uint16_t result; // octets not consumed of the four handed in
    std::string expected;
};
void PrintTo(const SignallingCase& c, std::ostream* os) { *os << c.name; }

class SignallingDispatch : public FrameTest, public ::testing::WithParamInterface<SignallingCase> {};

// The protocol discriminator picks the decoder. One that is not in the build
// leaves the message unconsumed; with its option off the message counts as
// consumed and nothing is written.
TEST_P(SignallingDispatch, Result) {
    const SignallingCase& c = GetParam();
    options().DSS1Level = 1;
    c.edit(options());
    // The fixture's Run is not used here, so the text has to be made an empty string by hand
    // before the decoder appends to it.
    text.assign(256, 0);
    // After the discriminator come a call reference length of 1, the value 5 and message type 5,
    // which the decoders show as 0/005 and SETUP.
    const uint8_t msg[] = {c.discriminator, 0x01, 0x05, 0x05};
    EXPECT_EQ(protos->ProtocolOutputLayer3(msg, 4, 8, 0xC001, 0, text.data(), 256), c.result);
    EXPECT_EQ(std::string(text.data()), c.expected);
}

// This switch covers 0x08 and the national values 0x40 and 0x41, but not 0x09, which depends on
// the Q.2931 level alone.
const auto kDss1Off = [](ZOLMProtokollDekodieren& o) { o.DSS1Decoding = 0; };
const std::string kDss2Short = " Q.2931 Trace too short for full protocol header content0/005  SETUP    ";

INSTANTIATE_TEST_SUITE_P(
    Frames, SignallingDispatch,
    ::testing::Values(SignallingCase{"Dss1", 0x08, kNone, 0, " DSS 1 0/005 L:04 SETUP    "},
                      SignallingCase{"Dss1Off", 0x08, kDss1Off, 0, ""},
                      SignallingCase{"Dss2", 0x09, [](auto& o) { o.Q2931Level = 1; }, 0, kDss2Short},
                      SignallingCase{"Dss2Off", 0x09, [](auto& o) { o.Q2931Level = 0; }, 0, ""},
                      SignallingCase{"Dss2NotGatedByDss1", 0x09,
                                     [](auto& o) {
                                         o.DSS1Decoding = 0;
                                         o.Q2931Level = 1;
                                     },
                                     0, kDss2Short},
                      SignallingCase{"Tr6National", 0x41, kNone, 0, " 1TR6 PD1 0/005 L:04  SETUP    "},
                      SignallingCase{"Tr6NationalLevelOff", 0x41, [](auto& o) { o.TR6Level = 0; }, 0, ""},
                      SignallingCase{"Tr6NationalOff", 0x40, kDss1Off, 0, ""},
                      SignallingCase{"Tr6AsDss1", 0x41,
                                     [](auto& o) {
                                         // Without national decoding, 0x41 goes to the DSS1
                                         // decoder, which only names the value and dumps the three
                                         // octets behind it. Level 2 is needed to see that; 0x42
                                         // takes this path even with national decoding left on.
                                         o.NationalISDN = 0;
                                         o.DSS1Level = 2;
                                     },
                                     0, "\n National use: 0x41 \n" + Row("010505", "...")},
                      SignallingCase{"Tr6AsDss1Off", 0x41,
                                     [](auto& o) {
                                         o.NationalISDN = 0;
                                         o.DSS1Decoding = 0;
                                     },
                                     0, ""},
                      SignallingCase{"OtherNationalValueIsDss1", 0x42, [](auto& o) { o.DSS1Level = 2; }, 0,
                                     "\n National use: 0x42 \n" + Row("010505", "...")}),
    [](const auto& info) { return std::string(info.param.name); });

// A Q.921 I-frame hands its information field to DSS1, whose summary
// continues the layer-2 line.
TEST_F(FrameTest, Q921FrameCarriesDss1Message) {
    options().DSS1Level = 1;
    EXPECT_EQ(Run(8, 0xC001, 1, 0, {0x02, 0x81, 0x04, 0x06, 0x08, 0x01, 0x05, 0x05}),
              "C 00/064 I   R 003 S 002    DSS 1 0/005 L:04 SETUP    ");
    // The layer-2 line must not depend on the layer-3 switch: the same frame keeps its summary and
    // only the DSS1 part is gone.
    options().DSS1Decoding = 0;
    EXPECT_EQ(Run(8, 0xC001, 1, 0, {0x02, 0x81, 0x04, 0x06, 0x08, 0x01, 0x05, 0x05}), "C 00/064 I   R 003 S 002   ");
}

// Every hand-on gets the room really left, and nothing is written past the
// room the caller gave, however small.
TEST_F(FrameTest, RoomIsNeverExceeded) {
    RecordingLayer3 l3;
    ctx.frame = &l3;
    // Three octets of payload and the trailer of an SD PDU with number 5, so each run both writes
    // trailer text and hands a payload on.
    const Bytes sd = {0x41, 0x42, 0x43, 0x48, 0x00, 0x00, 0x05};
    for (uint32_t room : {1u, 2u, 7u, 20u, 41u}) {
        std::vector<char> buf(room + 16, '\x5A');
        // Decoders append to the text they find, so the buffer needs its terminator before the
        // call; the guard bytes alone would read as text.
        buf[0] = 0;
        options().Q2110Level = 3;
        protos->ProtocolOutputHDLC(buf.data(), 13, 0xC001, 0, 0x1000, sd.data(), uint16_t(sd.size()),
                                   uint16_t(sd.size()), uint16_t(sd.size()), room);
        for (size_t i = room; i < buf.size(); ++i) ASSERT_EQ(buf[i], '\x5A') << room;
        EXPECT_LT(strlen(buf.data()), room);
        // Even a room of 1, which holds only the terminator, must not stop the payload from being
        // handed on.
        ASSERT_FALSE(l3.calls.empty());
        // The recorded pointer lies in the same buffer, so its offset is what has been used up.
        // The capacity handed on has to be the rest: with an offset of 5 in a room of 20, it would
        // be 15.
        EXPECT_EQ(l3.calls.back().capacity, room - uint32_t(l3.calls.back().out - buf.data())) << room;
        // Otherwise the next round could pass on the call recorded in this one.
        l3.calls.clear();
    }
}

} // namespace
