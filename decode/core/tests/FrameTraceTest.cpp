// Protocol trace data through the front end and the real frame decoder:
// LAPD, X.75, V.120 and SSCOP frames of a .cdm file at detail levels 1 to 3.
#include "RecordFixture.h"

namespace ls::test {
namespace {

// A dump row as the last line of a text (no line feed behind it).
std::string LastRow(const std::string& hex, const std::string& chars) {
    std::string r = Row(hex, chars);
    // Row ends in a line feed, so exactly that one character is dropped.
    r.pop_back();
    return r;
}

// Joins the lines with line feeds between them and none at the end. An empty first line would
// vanish together with its line feed, because the separator depends on the text so far being
// empty.
std::string Lines(std::initializer_list<const char*> lines) {
    std::string s;
    for (const char* l : lines) s += (s.empty() ? "" : "\n") + std::string(l);
    return s;
}

// Set in the flags of a record, it makes the text say TE; without it the text says NT.
constexpr uint32_t kTe = 0x1000;

ProTrace Trace(uint16_t b2, uint16_t b3, uint32_t flags, uint16_t layer2Flags = 0) {
    ProTrace p;
    p.b2 = b2;
    p.b3 = b3;
    p.flags = flags;
    p.layer2Flags = layer2Flags;
    return p;
}

// The whole frame as the record's tail, in the long form.
ProTrace Sscop(uint16_t b3, uint16_t tail, uint16_t frame) {
    // The value 13 for b2 selects the SSCOP decoding. Tail and frame length are equal when the
    // record holds the whole frame, and differ when its middle was left out.
    ProTrace p = Trace(13, b3, kTe);
    p.longForm = true;
    p.tailLength = tail;
    p.frameLength = frame;
    return p;
}

class FrameTrace : public RecordTest {
protected:
    // Sets one detail level for the protocols used here and switches the time stamp off, so that
    // the expected texts can start at the controller number. PPPLevel is not touched.
    void SetLevel(uint16_t level) {
        options.TimeStampFormat = 0;
        options.Q921Level = options.X75Level = options.V120Level = options.Q2110Level = level;
        options.TransparentB3Level = options.DSS1Level = level;
    }
    // Converts the records and returns the text of each.
    std::vector<std::string> Convert(const std::vector<Bytes>& records) {
        // The real decoders are needed here, since the fakes would answer with a fixed text.
        Open(records, With::Real);
        std::vector<std::string> texts;
        for (size_t i = 0; i < records.size(); ++i) {
            const Out o = Next();
            // EXPECT and not ASSERT: the fatal form returns without a value, which does not
            // compile in a method that returns the texts.
            EXPECT_EQ(o.result, 2u);
            texts.push_back(o.text);
        }
        // A result of 0 shows that the reader used up exactly the records written, with no octets
        // left over.
        EXPECT_EQ(Next().result, 0u);
        return texts;
    }
};

// A call control message with call reference 5 and message type 5, which the texts show as "0/005"
// and "SETUP".
const Bytes kSetup = {0x08, 0x01, 0x05, 0x05};

TEST_F(FrameTrace, Level1) {
    SetLevel(1);
    const std::vector<std::string> t = Convert({
        ProTraceRecord(Trace(8, 0xC001, kTe, 1), Concat({{0x00, 0x81, 0x00, 0x00}, kSetup})),
        ProTraceRecord(Trace(8, 0xC001, 0, 1), {0x02, 0x81, 0x01, 0x02}),
        ProTraceRecord(Trace(8, 0, kTe, 1), {0xFC, 0xFF, 0x03, 0x0F, 0x39, 0x30, 0x01, 0xFF}),
        ProTraceRecord(Trace(0, 0, kTe), {0x01, 0x00, 0x41, 0x42}),
        ProTraceRecord(Trace(9, 0, 0), {0x08, 0x01, 0x01, 0x0B}),
        ProTraceRecord(Sscop(0xC001, 8, 8), Concat({kSetup, {0x08, 0x00, 0x00, 0x03}})),
        // A long frame: the record keeps its first 2 octets and its last 6.
        ProTraceRecord(Sscop(0, 2, 8), {0x41, 0x42, 0x77, 0x77, 0x43, 0x44, 0x0D, 0x00, 0x00, 0x00}),
    });
    ASSERT_EQ(t.size(), 7u);
    // The second address octet 0x81 shifted right by one gives TEI 64. From the TE a clear command
    // bit (0x02 of the first octet) means a command.
    EXPECT_EQ(t[0], "01 TE C 00/064 I   S 000 R 000    DSS 1 0/005 L:04 SETUP    ");
    // The command bit is set here, yet it is a command again, because the frame comes from the
    // network side. The last octet 0x02 shifted right by one gives R 001.
    EXPECT_EQ(t[1], "01 NT C 00/064 RR  R 001         ");
    // 0xFC >> 2 is SAPI 63 and 0xFF >> 1 is TEI 127. The reference octets 0x39, 0x30 are read low
    // octet first: 0x3039 is 12345.
    EXPECT_EQ(t[2], "01 TE C 63/127 UI              ID 12345 Identity Request 127 (Any TEI value acceptable)  ");
    EXPECT_EQ(t[3], "01 TE C 01 I   S 000 R 000   \n Transparent B3 Length: 2 \n" + LastRow("4142", "AB"));
    // The V.120 address spans two octets: 0x08 >> 2 is 2, times 128 gives 256, plus 0x01 >> 1,
    // which is 0. In 0x0B the low bit is P and the rest is R 005.
    EXPECT_EQ(t[4], "01 NT C 0256 RR  R 005       P ");
    EXPECT_EQ(t[5], " 0/0 01 TE  SD     N(S): 3  DSS 1 0/005 L:04 SETUP    ");
    // The frame length of 8 less the four trailer octets leaves 4 octets of data. The two 0x77
    // octets between the kept pieces must not show up.
    EXPECT_EQ(t[6], " 0/0 01 TE  UD    \n Transparent B3 Length: 4 \n" + LastRow("41424344 ", "ABCD"));
}

// Level 2 spells out Q.921 and SSCOP field by field, while X.75 and V.120 keep their single line.
// Data goes straight into a dump, without the "Transparent B3" line of level 1.
TEST_F(FrameTrace, Level2) {
    SetLevel(2);
    const std::vector<std::string> t = Convert({
        ProTraceRecord(Trace(8, 0, kTe, 1), {0x00, 0x81, 0x00, 0x00, 0x41}),
        ProTraceRecord(Trace(0, 0, kTe), {0x01, 0x00, 0x41, 0x42}),
        ProTraceRecord(Trace(10, 0, 0), {0x08, 0x01, 0x01, 0x0B}),
        ProTraceRecord(Sscop(0, 6, 6), {0x41, 0x42, 0x08, 0x00, 0x00, 0x03}),
    });
    ASSERT_EQ(t.size(), 4u);
    // clang-format off
    EXPECT_EQ(t[0], "01 TE " + Lines({" Q.921 Length: 5", "  Address octet 1", "   SAPI = 0", "   C/R: Command",
                                       "   Address field extension bit: with extension", "  Address octet 2",
                                       "   TEI =  64 ", "   Address field extension bit: no extension",
                                       "  Frame octet 1", "   I-Frame", "   N(S): 0", "  Frame octet 2",
                                       "   N(R): 0", "   P/F: 0"}) +
                        "\n" + LastRow("41", "A"));
    // clang-format on
    EXPECT_EQ(t[1], "01 TE C 01 I   S 000 R 000   \n" + LastRow("4142", "AB"));
    EXPECT_EQ(t[2], "01 NT C 0256 RR  R 005       P ");
    EXPECT_EQ(t[3], " 0/0 01 TE " +
                        Lines({" Q.2110 protocol", " N(S): 3 ", "  octet", "   PL (Pad Length): 0",
                               "   PDU Type: SD (Sequenced Data)"}) +
                        "\n" + LastRow("4142", "AB"));
}

// Level 3 puts the bits of each field in front of its line, with dashes for the bits of other
// fields: 0x81 shows as 1000000- for TEI 64 and -------1 for the extension bit. The dump is
// indented by the width of that column.
TEST_F(FrameTrace, Level3) {
    SetLevel(3);
    const std::vector<std::string> t = Convert({
        ProTraceRecord(Trace(8, 0, kTe, 1), {0x00, 0x81, 0x00, 0x00, 0x41}),
        ProTraceRecord(Trace(0, 0, 0), {0x01, 0x21}),
        ProTraceRecord(Trace(11, 0, kTe), {0x0A, 0x01, 0x01, 0x0B}),
        ProTraceRecord(Sscop(0, 6, 6), {0x41, 0x42, 0x08, 0x00, 0x00, 0x03}),
    });
    ASSERT_EQ(t.size(), 4u);
    // clang-format off
    EXPECT_EQ(t[0], "01 TE " + Lines({"          Q.921 Length: 5", " 00000000  Address octet 1",
                                       " 000000--   SAPI = 0", " ------0-   C/R: Command",
                                       " -------0   Address field extension bit: with extension",
                                       " 10000001  Address octet 2", " 1000000-   TEI =  64 ",
                                       " -------1   Address field extension bit: no extension",
                                       " 00000000  Frame octet 1", " -------0   I-Frame", " 0000000-   N(S): 0",
                                       " 00000000  Frame octet 2", " 0000000-   N(R): 0", " -------0   P/F: 0"}) +
                        "\n         " + LastRow("41", "A"));
    // clang-format on
    EXPECT_EQ(t[1], "01 NT R 01 RR  R 001         ");
    // Bit 0x02 is set in the address octet 0x0A, so the frame is a response: R replaces C, and the
    // final bit shows as F where a command shows P.
    EXPECT_EQ(t[2], "01 TE R 0256 RR        R 005 F ");
    // clang-format off
    EXPECT_EQ(t[3], " 0/0 01 TE " + Lines({" Q.2110 protocol", " 08000003         ",
                                            " --000003          N(S): 3 ", " 08------          00001000  octet",
                                            " 00------   PL (Pad Length): 0", " --00----   reserved",
                                            " ----1000   PDU Type: SD (Sequenced Data)"}) +
                        "\n         " + LastRow("4142", "AB"));
    // clang-format on
}

// A frame the frame decoder writes nothing for (PPP with its level off)
// leaves no header line behind.
TEST_F(FrameTrace, SilentFrameLeavesNoText) {
    SetLevel(1);
    // SetLevel leaves the PPP level alone, so it has to be switched off here.
    options.PPPLevel = 0;
    const std::vector<std::string> t = Convert({ProTraceRecord(Trace(5, 0, kTe), {0xFF, 0x03, 0xC0, 0x21})});
    ASSERT_EQ(t.size(), 1u);
    // Convert has already checked that the record still returns 2: the frame counts as handled
    // although it has no text.
    EXPECT_EQ(t[0], "");
}

} // namespace
} // namespace ls::test
