// Layer-2 decoders: one-line summaries, the full Q.921 breakdown with TEI
// management, fax message records and the V.120 header.
#include "FrameFixture.h"

namespace {

// The tests feed single layer-2 frames to the decoders and compare the text at each level of
// detail: one summary line at level 1, a line for each field at level 2, and the same lines behind
// bit pictures at level 3. Most go through the fixture's Run; the layer-3 side is B3 protocol 0,
// whose level is set to 0 where only layer-2 text matters and raised where the information field
// has to show. The tests for cut text repeat a frame with many room sizes and expect a plain
// prefix of the full text. The V.120 header test calls its decoder directly and therefore sets up
// output and level itself.
struct SummaryCase {
    const char* name;
    uint16_t b2;
    // Flag bit 0 selects modulo 128 numbering for I-frames. The direction is needed to tell
    // commands from responses in Q.921 and X.75, and it also decides in which column the sequence
    // numbers stand.
    uint32_t l2Flags, direction;
    Bytes frame;
    std::string expected;
};
void PrintTo(const SummaryCase& c, std::ostream* os) { *os << c.name; }

class Summary : public FrameTest, public ::testing::WithParamInterface<SummaryCase> {};

// Information fields go to transparent B3, switched off here, so only the
// layer-2 line shows.
TEST_P(Summary, Line) {
    const SummaryCase& c = GetParam();
    options().TransparentB3Level = 0;
    EXPECT_EQ(Run(c.b2, 0, c.l2Flags, c.direction, c.frame), c.expected);
}

// Seen from the TE side N(S) is printed before N(R), from the NT side after it. An S-frame keeps
// its N(R) in the same column as an I-frame of that direction, so RR with number 5 gives "RR
// R 005" from TE but "RR  R 005" from NT.
constexpr uint32_t TE = 0x1000, NT = 0;

// In modulo 8 one octet holds everything: 0x52 is 010 1 001 0, so N(R) 2, poll bit set, N(S) 1. In
// modulo 128 each number has its own octet: 0x04 >> 1 = 2 and 0x07 >> 1 = 3, with the low bit of
// the second as poll bit. Q.921 S-frames take two octets even without the modulo 128 flag, so 0xFE
// there gives 127.
INSTANTIATE_TEST_SUITE_P(
    Frames, Summary,
    ::testing::Values(
        // Q.921: C/R 0 is a command from the TE side, C/R 1 from the NT side.
        SummaryCase{"Q921SabmeFromTe", 8, 1, TE, {0x00, 0x81, 0x7F}, "C 00/064 SABME           P "},
        SummaryCase{"Q921ResponseFromTe", 8, 1, TE, {0x02, 0x81, 0x73}, "R 00/064 UA              F "},
        SummaryCase{"Q921IModulo128FromNt", 8, 1, NT, {0x02, 0x81, 0x04, 0x06, 0x41}, "C 00/064 I   R 003 S 002   "},
        SummaryCase{"Q921IModulo128Poll", 8, 1, TE, {0x00, 0x81, 0x04, 0x07, 0x41}, "C 00/064 I   S 002 R 003 P "},
        SummaryCase{"Q921IModulo8", 8, 0, TE, {0x00, 0x81, 0x52, 0x41}, "C 00/064 I   S 001 R 002 P "},
        SummaryCase{"Q921IModulo8NoInfo", 8, 0, NT, {0x02, 0x81, 0xEE}, "C 00/064 I   R 007 S 007   "},
        SummaryCase{"Q921RrCommandFromNt", 8, 1, NT, {0x02, 0x81, 0x01, 0x0B}, "C 00/064 RR  R 005       P "},
        SummaryCase{"Q921RrResponseFromNt", 8, 1, NT, {0x00, 0x81, 0x01, 0x0B}, "R 00/064 RR  R 005       F "},
        SummaryCase{"Q921RnrFromTe", 8, 1, TE, {0x00, 0x81, 0x05, 0x00}, "C 00/064 RNR       R 000   "},
        SummaryCase{"Q921RejModulo8Flags", 8, 0, TE, {0x02, 0x83, 0x09, 0xFE}, "R 00/065 REJ       R 127   "},
        SummaryCase{"Q921UnnamedS", 8, 1, TE, {0x00, 0x81, 0x0D, 0x02}, "C 00/064       R 001   "},
        SummaryCase{"Q921Dm", 8, 1, NT, {0x00, 0x81, 0x1F}, "R 00/064 DM              F "},
        SummaryCase{"Q921Sabm", 8, 1, TE, {0x00, 0x81, 0x2F}, "C 00/064 SABM              "},
        SummaryCase{"Q921Disc", 8, 1, TE, {0x00, 0x81, 0x53}, "C 00/064 DISC            P "},
        SummaryCase{"Q921Frmr", 8, 1, TE, {0x02, 0x81, 0x87, 0x41}, "R 00/064 FRMR              "},
        SummaryCase{"Q921Xid", 8, 1, TE, {0x00, 0x81, 0xAF}, "C 00/064 XID               "},
        SummaryCase{"Q921Unnamed", 8, 1, NT, {0x02, 0x81, 0x0B}, "C 00/064 Unk Com/Resp      "},
        SummaryCase{"Q921UiSapi63", 8, 1, TE, {0xFC, 0xFF, 0x03, 0x41}, "C 63/127 UI                "},
        // Frames that end early close at the last complete field.
        SummaryCase{"Q921AddressOnly", 8, 1, NT, {0x02, 0x81}, "C 00/064 "},
        SummaryCase{"Q921IModulo128OneOctet", 8, 1, NT, {0x02, 0x81, 0x04}, "C 00/064 "},
        SummaryCase{"Q921SOneOctet", 8, 0, NT, {0x02, 0x81, 0x01}, "C 00/064 RR  "},
        // X.75: the response address is 3 from the TE side, 1 from the NT
        // side; layer-2 flag bit 2 swaps them.
        SummaryCase{"X75CommandFromTe", 0, 0, TE, {0x01, 0x3F}, "C 01 SABM            P "},
        SummaryCase{"X75ResponseFromTe", 0, 0, TE, {0x03, 0x73}, "R 03 UA              F "},
        SummaryCase{"X75ResponseFromNt", 0, 0, NT, {0x01, 0x73}, "R 01 UA              F "},
        SummaryCase{"X75Swapped", 0, 4, TE, {0x03, 0x73}, "C 03 UA              P "},
        SummaryCase{"X75RrOneOctet", 0, 0, NT, {0x01, 0x21}, "R 01 RR  R 001         "},
        SummaryCase{"X75RrPoll", 0, 1, TE, {0x01, 0xB1}, "C 01 RR        R 005 P "},
        SummaryCase{"X75IModulo128", 0, 1, TE, {0x01, 0x02, 0x07, 0x41}, "C 01 I   S 001 R 003 P "},
        SummaryCase{"X75AddressOnly", 0, 0, TE, {0x01}, "C 01 "},
        // V.120: the C/R bit alone decides; S-frames always have two octets.
        SummaryCase{"V120RrFromNt", 9, 0, NT, {0x08, 0x01, 0x01, 0x0B}, "C 0256 RR  R 005       P "},
        SummaryCase{"V120Response", 11, 0, TE, {0x0A, 0x01, 0x01, 0x0B}, "R 0256 RR        R 005 F "},
        SummaryCase{"V120IModulo8", 10, 0, TE, {0xFC, 0xFF, 0x52, 0x41}, "C 8191 I   S 001 R 002 P "},
        SummaryCase{"V120Ui", 9, 0, TE, {0x00, 0x01, 0x03, 0x0F, 0x00, 0x00, 0x01, 0xFF}, "C 0000 UI                "}),
    [](const auto& info) { return std::string(info.param.name); });

struct TeiCase {
    const char* name;
    // The plain seven-bit action indicator; the test shifts it left by one and sets the extension
    // bit, so 64 goes into the frame as 0x81.
    uint8_t type, ai;
    // Only the part behind the reference number. The test adds the start of the line and the two
    // blanks where the poll mark would stand.
    std::string message;
};
void PrintTo(const TeiCase& c, std::ostream* os) { *os << c.name; }

class TeiSummary : public FrameTest, public ::testing::WithParamInterface<TeiCase> {};

TEST_P(TeiSummary, Line) {
    const TeiCase& c = GetParam();
    // SAPI 63, TEI 127, UI, management entity, Ri 12345, type, Ai.
    const Bytes frame = {0xFC, 0xFF, 0x03, 0x0F, 0x39, 0x30, c.type, uint8_t(c.ai << 1 | 1)};
    // The reference number is read low octet first: 0x39 + 0x30 * 256 = 57 + 12288 = 12345.
    // Reading it the other way round would give 14640.
    EXPECT_EQ(Run(8, 0, 1, TE, frame), "C 63/127 UI              ID 12345 " + c.message + "  ");
}

// The remark in parentheses depends on both type and value. In a check request 127 means all and
// 80 is a TEI to be checked, while 5 gets its number only; in a remove message even 3 has a
// remark. An unknown type shows its hex value and no action indicator.
INSTANTIATE_TEST_SUITE_P(
    Frames, TeiSummary,
    ::testing::Values(TeiCase{"RequestAny", 1, 127, "Identity Request 127 (Any TEI value acceptable)"},
                      TeiCase{"Request", 1, 64, "Identity Request 064"},
                      TeiCase{"Assigned", 2, 64, "Identity Assigned 064 (Assigned TEI value)"},
                      TeiCase{"AssignedOutOfRange", 2, 127, "Identity Assigned 127"},
                      TeiCase{"Denied", 3, 126, "Identity Denied 126 (Denied TEI value)"},
                      TeiCase{"DeniedNone", 3, 127, "Identity Denied 127 (No TEI value available)"},
                      TeiCase{"CheckAll", 4, 127, "Identity Check Request 127 (Check all TEI values)"},
                      TeiCase{"CheckOne", 4, 80, "Identity Check Request 080 (TEI value to be checked)"},
                      TeiCase{"CheckLow", 4, 5, "Identity Check Request 005"},
                      TeiCase{"CheckResponse", 5, 70, "Identity Check Response 070 (TEI value in use)"},
                      TeiCase{"CheckResponseAny", 5, 127, "Identity Check Response 127"},
                      TeiCase{"RemoveAll", 6, 127, "Identity Remove 127 (Request for removal of all TEI values)"},
                      TeiCase{"RemoveOne", 6, 3, "Identity Remove 003 (TEI value to be removed)"},
                      TeiCase{"Verify", 7, 90, "Identity Verify 090 (TEI value to be checked)"},
                      TeiCase{"VerifyAny", 7, 127, "Identity Verify 127"},
                      TeiCase{"Unknown", 9, 1, "Unknown message type Hex: 09"}),
    [](const auto& info) { return std::string(info.param.name); });

// The first frame has only five octets from the control field on, one too few for a management
// message, and nothing of it may be half decoded.
TEST_F(FrameTest, TeiSummaryEdges) {
    // Fewer than six octets from the control field: the line ends after UI.
    EXPECT_EQ(Run(8, 0, 1, TE, {0xFC, 0xFF, 0x03, 0x0F, 0x39, 0x30, 0x01}), "C 63/127 UI              ");
    // Only Q.921 knows TEI management: a V.120 UI goes to layer 3 whole.
    options().TransparentB3Level = 2;
    // The dump starts at 0x0F, directly behind the control octet, so nothing was taken for
    // management. The address gives 63 * 128 + 127 = 8191 because V.120 joins the two parts that
    // Q.921 shows separately.
    EXPECT_EQ(Run(9, 0, 0, TE, {0xFC, 0xFF, 0x03, 0x0F}), "C 8191 UI                \n" + Row("0F", "."));
    // What follows the management message is the information field.
    EXPECT_EQ(Run(8, 0, 1, TE, {0xFC, 0xFF, 0x13, 0x0F, 0x39, 0x30, 0x01, 0xFF, 0x41}),
              "C 63/127 UI              ID 12345 Identity Request 127 (Any TEI value acceptable)P \n" + Row("41", "A"));
}

// The summary line behind a text already there and cut at the room the
// caller gives (NUL included), whether it is written in place or through the
// pending line; nothing is written past the room.
TEST_F(FrameTest, SummaryCutAtTheRoom) {
    // The frame carries an information octet, and its text would otherwise follow the line and
    // upset the lengths counted below.
    options().TransparentB3Level = 0;
    const std::string line = "C 00/064 I   R 003 S 002   "; // 27 characters
    struct Case {
        // Has to fit into the room with its terminator, so the smallest room used with "AB" is 3.
        const char* before;
        uint32_t room;
        std::string expected;
    };
    // A room of n leaves n - 1 characters. The line alone needs 27 + 1 = 28. Behind "AB" a line
    // break comes first, so the whole takes 2 + 1 + 27 + 1 = 31: at 30 the last blank is missing,
    // and at 4 only the line break fits.
    const Case cases[] = {
        {"", 1, ""},
        {"", 2, "C"},
        {"", 10, "C 00/064 "},
        {"", 28, line},
        {"", 97, line},
        {"", 98, line},
        {"", 300, line},
        {"AB", 3, "AB"},
        {"AB", 4, "AB\n"},
        {"AB", 10, "AB\nC 00/0"},
        {"AB", 30, "AB\n" + line.substr(0, 26)},
        {"AB", 31, "AB\n" + line},
        {"AB", 99, "AB\n" + line},
        {"AB", 100, "AB\n" + line},
    };
    for (const Case& c : cases) {
        // The 64 bytes behind the room keep a known value, so that a write past the end is noticed
        // instead of hitting other memory.
        std::vector<char> buf(c.room + 64, '\x5A');
        strcpy(buf.data(), c.before);
        const Bytes frame = {0x02, 0x81, 0x04, 0x06, 0x41};
        // The fixture's Run always starts with an empty text, so a case with text already in the
        // buffer has to call the entry directly.
        protos->ProtocolOutputHDLC(buf.data(), 8, 0, 1, NT, frame.data(), uint16_t(frame.size()), 0, 0, c.room);
        EXPECT_EQ(std::string(buf.data()), c.expected) << c.before << " in " << c.room;
        for (size_t i = c.room; i < buf.size(); ++i) ASSERT_EQ(buf[i], '\x5A') << "written past the room";
    }
}

// At level 0 no layer-2 text, but the information field still reaches layer 3.
TEST_F(FrameTest, Level0StillHandsOn) {
    // With no line in front of it, the layer-3 text starts without a line break. The two address
    // and two control octets must still be skipped for the dump to begin at 0x41.
    options().Q921Level = 0;
    EXPECT_EQ(Run(8, 0, 1, NT, {0x02, 0x81, 0x04, 0x06, 0x41, 0x42}),
              " Transparent B3 Length: 2 \n" + Row("4142", "AB"));
}

// Joins with line breaks between the lines and none at the end, as the decoders write them.
// Whether a break is needed is read from the text so far, so the first line must not be empty.
std::string Lines(std::initializer_list<const char*> lines) {
    std::string s;
    for (const char* l : lines) s += (s.empty() ? "" : "\n") + std::string(l);
    return s;
}

TEST_F(FrameTest, Q921BreakdownLevel2) {
    options().Q921Level = 2;
    options().TransparentB3Level = 0;
    // C/R 0 from the TE side is a command. Each control octet gets its own heading because the
    // flag selects modulo 128; the fifth octet counts in the length but has no line, since layer 3
    // is off.
    EXPECT_EQ(Run(8, 0, 1, TE, {0x00, 0x81, 0x04, 0x06, 0x41}),
              Lines({" Q.921 Length: 5", "  Address octet 1", "   SAPI = 0", "   C/R: Command",
                     "   Address field extension bit: with extension", "  Address octet 2", "   TEI =  64 ",
                     "   Address field extension bit: no extension", "  Frame octet 1", "   I-Frame", "   N(S): 2",
                     "  Frame octet 2", "   N(R): 3", "   P/F: 0"}));
    // Modulo 8 and an S-frame from the NT side.
    EXPECT_EQ(Run(8, 0, 0, NT, {0x02, 0x81, 0x52}),
              Lines({" Q.921 Length: 3", "  Address octet 1", "   SAPI = 0", "   C/R: Command",
                     "   Address field extension bit: with extension", "  Address octet 2", "   TEI =  64 ",
                     "   Address field extension bit: no extension", "  Frame octet 1", "   I-Frame", "   N(R): 2",
                     "   N(S): 1", "   P/F: 1"}));
    // C/R 0 from the NT side is a response, so the set bit in 0x0B is shown as F. The S-frame
    // takes its second control octet although the modulo 128 flag is clear.
    EXPECT_EQ(Run(8, 0, 0, NT, {0x00, 0x81, 0x01, 0x0B}),
              Lines({" Q.921 Length: 4", "  Address octet 1", "   SAPI = 0", "   C/R: Response",
                     "   Address field extension bit: with extension", "  Address octet 2", "   TEI =  64 ",
                     "   Address field extension bit: no extension", "  RR", "  Frame octet 2", "   N(R): 5 ",
                     "   P/F: F "}));
}

// At level 3 nine columns stand in front of each line: a blank and eight places for the octet's
// bits, with a dash for bits that belong to another field. SABME with its poll bit, 0x7F, is split
// into 0111-111 for the type and ---1---- for P. Lines without an octet of their own get nine
// blanks.
TEST_F(FrameTest, Q921BreakdownLevel3) {
    options().Q921Level = 3;
    // Level 3 also indents the layer-3 dump by the same nine blanks, which keeps it in line with
    // the breakdown above.
    options().TransparentB3Level = 3;
    // clang-format off
    EXPECT_EQ(Run(8, 0, 1, TE, {0x00, 0x81, 0x04, 0x06, 0x41}),
              Lines({"          Q.921 Length: 5", " 00000000  Address octet 1", " 000000--   SAPI = 0",
                     " ------0-   C/R: Command", " -------0   Address field extension bit: with extension",
                     " 10000001  Address octet 2", " 1000000-   TEI =  64 ",
                     " -------1   Address field extension bit: no extension", " 00000100  Frame octet 1",
                     " -------0   I-Frame", " 0000010-   N(S): 2", " 00000110  Frame octet 2",
                     " 0000011-   N(R): 3", " -------0   P/F: 0"}) +
                  "\n         " + Row("41", "A"));
    // clang-format on
    EXPECT_EQ(Run(8, 0, 1, NT, {0x02, 0x81, 0x7F}),
              Lines({"          Q.921 Length: 3", " 00000010  Address octet 1", " 000000--   SAPI = 0",
                     " ------1-   C/R: Command", " -------0   Address field extension bit: with extension",
                     " 10000001  Address octet 2", " 1000000-   TEI =  64 ",
                     " -------1   Address field extension bit: no extension", " 01111111  Frame octet 1",
                     " 0111-111   SABME", " ---1----   P/F: P "}));
}

// The lines of a management message at level 2, and at level 3 behind the
// picture of their octet.
TEST_F(FrameTest, Q921TeiBreakdown) {
    // One expected line for both levels, so that the texts are written down once and cannot drift
    // apart between level 2 and level 3.
    struct Line {
        const char* picture; // null: none at level 3 either
        const char* text;
    };
    auto lines = [](uint16_t level, std::initializer_list<Line> rows) {
        std::string s;
        for (const Line& l : rows) {
            if (!s.empty()) s += "\n";
            // Picture and filler are equally wide, 1 + 8 and 9 characters. At level 2 the picture
            // is ignored and only the text is taken.
            if (level == 3) s += l.picture ? " " + std::string(l.picture) : std::string(9, ' ');
            s += l.text;
        }
        return s;
    };
    // The lines up to the reference number are the same for both frames except for the total
    // length, which comes in as a parameter. The call reference-like pair 0x39, 0x30 is completed
    // on its second octet, so the value 12345 stands on that line.
    auto head = [&](uint16_t level, const char* length) {
        return lines(level, {{nullptr, length},
                             {"11111100", "  Address octet 1"},
                             {"111111--", "   SAPI = 63"},
                             {"------0-", "   C/R: Command"},
                             {"-------0", "   Address field extension bit: with extension"},
                             {"11111111", "  Address octet 2"},
                             {"1111111-", "   TEI = 127 "},
                             {"-------1", "   Address field extension bit: no extension"},
                             {"00000011", "  Frame octet 1"},
                             {"0000-011", "   UI"},
                             {"---0----", "   P/F: "},
                             {"00001111", "  Management entity identifier"},
                             {"00111001", "  Reference Number"},
                             {"00110000", "  ( Reference Number) : ID 12345  "}});
    };
    // Options and expectations follow the same level. The layer-3 level goes along with it because
    // the indent of the remaining octets depends on it.
    for (uint16_t level : {2, 3}) {
        options().Q921Level = level;
        options().TransparentB3Level = level;
        // The rows of the rest of the frame: at level 3 the first is padded.
        const std::string rows = level == 3 ? "\n         " : "\n";
        // Ai with its extension bit clear: the octet after it is shown, the
        // rest goes to layer 3.
        EXPECT_EQ(Run(8, 0, 1, TE, {0xFC, 0xFF, 0x03, 0x0F, 0x39, 0x30, 0x01, 0xFE, 0x41, 0x42}),
                  head(level, " Q.921 Length: 10") + "\n" +
                      lines(level, {{"00000001", "  Identity request"},
                                    {"11111110", "  octet"},
                                    {"1111111-", "   Action indicator: 127 (Any TEI value acceptable)"},
                                    {"-------0", "   Action indicator field extension bit: with extension"},
                                    {"01000001", "  octet"}}) +
                      rows + Row("42", "B"))
            << level;
        // An unknown type is dumped from the type octet on; nothing goes
        // further.
        EXPECT_EQ(Run(8, 0, 1, TE, {0xFC, 0xFF, 0x03, 0x0F, 0x39, 0x30, 0x09, 0xFF, 0x41}),
                  head(level, " Q.921 Length: 9") + "\n" +
                      lines(level, {{"00001001", "  Unknown message type Hex: 09"}}) + rows +
                      Row("09FF41", ".\xFF"
                                    "A"))
            << level;
    }
}

// The breakdown lines are written in blocks; a text too small for them is cut
// where it would be cut line by line: the whole text, cut at the room.
TEST_F(FrameTest, BreakdownCutAtTheRoom) {
    struct Frame {
        uint16_t b2, b3;
        uint32_t l2Flags;
        Bytes octets;
        // Used as tail length and frame length alike. The SSCOP decoder works on the tail, so the
        // STAT PDU needs its full 20 octets here; the Q.921 frames do without.
        uint16_t tail;
    };
    // One frame for each way a breakdown can run: through to the end of a management message, into
    // the address error with a dump behind it, and through the five words of a STAT PDU, whose
    // last word has type 11.
    const Frame frames[] = {
        {8, 0, 1, {0xFC, 0xFF, 0x03, 0x0F, 0x39, 0x30, 0x04, 0xFF}, 0},                  // TEI check request
        {8, 0, 1, {0x00, 0x80, 0x01, 0x41}, 0},                                          // address length error
        {13, 0, 0, {0, 0, 0, 1, 0, 0, 0, 2, 0, 0, 0, 3, 0, 0, 0, 4, 0x0B, 0, 0, 5}, 20}, // STAT
    };
    for (uint16_t level : {2, 3}) {
        options().Q921Level = level;
        options().Q2110Level = level;
        options().TransparentB3Level = level;
        for (const Frame& f : frames) {
            // The reference is the decoder's own output with plenty of room, so this test checks
            // only the cutting; the wording is checked by the breakdown tests.
            const std::string whole = Run(f.b2, f.b3, f.l2Flags, TE, f.octets, f.tail, f.tail);
            // Guards against a test that passes for lack of text: an empty reference would leave
            // just one or two rooms to try.
            ASSERT_GT(whole.size(), 100u);
            // Covers a cut at every single character, from a room for the terminator alone up to
            // the first one that holds the whole text. RunIn also checks the guard bytes each
            // time.
            for (uint32_t room = 1; room <= whole.size() + 1; ++room)
                ASSERT_EQ(RunIn(room, f.b2, f.b3, f.l2Flags, TE, f.octets, f.tail, f.tail), whole.substr(0, room - 1))
                    << "level " << level << ", room " << room;
        }
    }
}

TEST_F(FrameTest, Q921BreakdownShortAndBadAddress) {
    options().Q921Level = 2;
    options().TransparentB3Level = 2;
    // The single octet announces a second address octet that never comes. The breakdown just ends
    // after the last complete field, without an error line.
    EXPECT_EQ(Run(8, 0, 1, TE, {0x00}), Lines({" Q.921 Length: 1", "  Address octet 1", "   SAPI = 0",
                                               "   C/R: Command", "   Address field extension bit: with extension"}));
    // In 0x80 the extension bit is still clear, so the address would go on past its two octets.
    // The decoder reports that and dumps the rest, 01 41, without reading it as a control field.
    EXPECT_EQ(Run(8, 0, 1, TE, {0x00, 0x80, 0x01, 0x41}),
              Lines({" Q.921 Length: 4", "  Address octet 1", "   SAPI = 0", "   C/R: Command",
                     "   Address field extension bit: with extension", "  Address octet 2", "   TEI =  64 ",
                     "   Address field extension bit: with extension", "Address field length error"}) +
                  "\n" + Row("0141", ".A"));
    // A management message cut after its reference number.
    EXPECT_EQ(Run(8, 0, 1, TE, {0xFC, 0xFF, 0x03, 0x0F, 0x39, 0x30}),
              Lines({" Q.921 Length: 6", "  Address octet 1", "   SAPI = 63", "   C/R: Command",
                     "   Address field extension bit: with extension", "  Address octet 2", "   TEI = 127 ",
                     "   Address field extension bit: no extension", "  Frame octet 1", "   UI", "   P/F: ",
                     "  Management entity identifier", "  Reference Number", "  ( Reference Number) : ID 12345  "}));
}

struct FaxCase {
    const char* name;
    // The first octet selects the kind of record and the text starts behind the fourth, so three
    // octets are too short while four are a complete record with empty text.
    Bytes record;
    std::string expected;
};
void PrintTo(const FaxCase& c, std::ostream* os) { *os << c.name; }

class Fax : public FrameTest, public ::testing::WithParamInterface<FaxCase> {};

TEST_P(Fax, Record) {
    const FaxCase& c = GetParam();
    EXPECT_EQ(Run(4, 0, 0, TE, c.record), c.expected);
}

// The text ends at a zero octet or at the end of the record, whichever comes first: 'x' behind the
// zero is not shown, and "Hello" needs no terminator. The data record is dumped whole, including
// its four leading octets.
INSTANTIATE_TEST_SUITE_P(
    Frames, Fax,
    ::testing::Values(FaxCase{"TooShort", {0x01, 0x02, 0x03}, "Fax Msg too short:  \n" + Row("010203", "...")},
                      FaxCase{"Text", {0x01, 0, 0, 0, 'H', 'e', 'l', 'l', 'o'}, "Fax-Msg:Hello"},
                      FaxCase{"TextEndsAtNul", {0x01, 0, 0, 0, 'H', 'i', 0, 'x'}, "Fax-Msg:Hi"},
                      FaxCase{"EmptyText", {0x01, 0, 0, 0}, "Fax-Msg:"},
                      FaxCase{"MakerText", {0x02, 0, 0, 0, 'O', 'K'}, "Fax-Msg (Tavrin): OK"},
                      FaxCase{
                          "Data", {0x03, 0, 0, 0, 'A', 'B'}, "Fax-Msg (Data):  \n" + Row("03000000 4142", "....AB")}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(FrameTest, FaxAtLevel2ShowsTheProtocolAndTheText) {
    // At level 2 the protocol name on its own line replaces the "Fax-Msg:" prefix, and the text
    // follows without any label.
    options().FaxLevel = 2;
    EXPECT_EQ(Run(4, 0, 0, TE, {0x01, 0, 0, 0, 'H', 'e', 'l', 'l', 'o'}), "T30 Fax G3 layer 2\nHello");
}

// The two address octets form one number: 0x08 >> 2 = 2 and 0x01 >> 1 = 0 give 2 * 128 + 0 = 256,
// the default LLI.
TEST_F(FrameTest, V120Header) {
    text.assign(4096, 0);
    // The usual entry is bypassed, so the output buffer and the detail level have to be set before
    // the decoder is called.
    protos->SetOutput(text.data(), 4096);
    protos->detailLevel = 2;
    // The temporary vector lives until the end of the full expression, so its pointer is valid for
    // the whole call. The third octet lies behind the header and is shown as hex, decimal and
    // character.
    protos->ProtocolOutputV120(Bytes{0x08, 0x01, 0x41}.data(), 3);
    // clang-format off
    EXPECT_STREQ(text.data(), Lines({" V120 protocol", "  octet 1", "   LLI0", "Command", "Extension", " octet 2",
                                     "   LLI1", "No extension", "   LLI:  256 Default LLI",
                                     " Hex: 41 Dez: 065 ASCII: A"})
                                  .c_str());
    // clang-format on
    text.assign(4096, 0);
    // The text was just cleared, and announcing it again makes the second breakdown start at its
    // front.
    protos->SetOutput(text.data(), 4096);
    protos->detailLevel = 3;
    // With no octet behind the header, the LLI line comes last. It combines both octets, so it has
    // no picture of its own and is filled with blanks instead.
    protos->ProtocolOutputV120(Bytes{0xFE, 0xFF}.data(), 2);
    // clang-format off
    EXPECT_STREQ(text.data(), Lines({" V120 protocol", " 11111110  octet 1", " 111111--   LLI0",
                                     " ------1-Response", " -------0Extension", " 11111111 octet 2",
                                     " 1111111-   LLI1", " -------1No extension",
                                     "            LLI: 8191 In-channel layer management"})
                                  .c_str());
    // clang-format on
}

} // namespace
