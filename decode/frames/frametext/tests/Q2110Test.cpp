// SSCOP PDUs: types, trailer words, wrong lengths, payload to layer 3 and the
// octets layer 3 leaves.
#include <cstdio>

#include "FrameFixture.h"

namespace {

constexpr uint32_t kTe = 0x1000;

// Puts a newline between entries and none after the last, so expected text can continue straight
// after the result. The separator depends on s being empty, so an empty first entry would lose its
// newline.
std::string Lines(std::initializer_list<const char*> lines) {
    std::string s;
    for (const char* l : lines) s += (s.empty() ? "" : "\n") + std::string(l);
    return s;
}

// Puts a recorder where the decoder hands on its payload, so a test can check both the text and
// the exact octets passed to layer 3.
class SscopTest : public FrameTest {
protected:
    // The body runs after l3 is constructed, although l3 is declared further down. l3 is destroyed
    // before the FrameTest base, so teardown in the base must not go through ctx.frame.
    SscopTest() { ctx.frame = &l3; }
    // The whole PDU is the record's tail.
    std::string Pdu(const Bytes& pdu) {
        // 13 and 0xC001 must come back from the recorder as b2 and b3. Both length arguments carry
        // the full size narrowed to 16 bits, so a PDU has to stay below 65536 octets.
        return Run(13, 0xC001, 0, kTe, pdu, uint16_t(pdu.size()), uint16_t(pdu.size()));
    }
    RecordingLayer3 l3;
};

// pdu holds the payload first, then the parameter words, with the type octet opening the last four
// octets. The text is built from that end backwards: Stat, with words 1 2 3 4 5, lists N(R) 5,
// N(MR) 4, N(PS) 3, then LE 2 and LE 1.
struct PduCase {
    const char* name;
    Bytes pdu;
    // Octets at the end of the payload that layer 3 reports as not decoded. SdPad hands on 41 42
    // 43 with leave 1, so 43 is dumped after the layer 3 text.
    uint16_t leave;
    std::string expected;
    Bytes payload; // empty: nothing handed on
};
// GoogleTest finds this overload through the namespace of PduCase, so the two must stay together.
// Without it a failure would print the struct as raw bytes.
void PrintTo(const PduCase& c, std::ostream* os) { *os << c.name; }

class SscopSummary : public SscopTest, public ::testing::WithParamInterface<PduCase> {};

// Runs at the level the fixture starts with. The WrongLength cases expect a heading and then a
// dump of the whole PDU, while EndShortIsDumped and RsShortIsDumped expect the dump without a
// heading.
TEST_P(SscopSummary, Level1) {
    const PduCase& c = GetParam();
    // Has to be set before Pdu runs, because layer 3 is called during the decoding.
    l3.leave = c.leave;
    EXPECT_EQ(Pdu(c.pdu), c.expected);
    if (c.payload.empty()) {
        EXPECT_TRUE(l3.calls.empty());
    } else {
        // A fatal check, since calls[0] below would be out of range if nothing had been recorded.
        ASSERT_EQ(l3.calls.size(), 1u);
        EXPECT_EQ(l3.calls[0].data, c.payload);
        EXPECT_EQ(l3.calls[0].b2, 13);
        EXPECT_EQ(l3.calls[0].b3, 0xC001);
        EXPECT_EQ(l3.calls[0].direction, kTe);
        // Layer 3 must be told the space left behind the text already written: with out 16
        // characters into text, that is kCapacity - 16.
        EXPECT_EQ(l3.calls[0].capacity, kCapacity - uint32_t(l3.calls[0].out - text.data()));
    }
}

// The hex column has a space after each complete group of four octets, also after the last one. A
// short final group gets none, as in the "480000" row of Short.
const std::string kTwelveZeroRow = Row("00000000 00000007 0A000009 ", "............");

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    Pdus, SscopSummary,
    ::testing::Values(
        PduCase{"SdAlone", {0x48, 0x00, 0x00, 0x05}, 0, " SD     N(S): 5 ", {}},
        PduCase{"SdPayload", {0x41, 0x42, 0x43, 0x08, 0x00, 0x00, 0x01}, 0, " SD     N(S): 1 L3", {0x41, 0x42, 0x43}},
        PduCase{"SdPad", {0x41, 0x42, 0x43, 0x48, 0x00, 0x00, 0x01}, 1, " SD     N(S): 1 L3\n" + Row("43", "C"),
                {0x41, 0x42, 0x43}},
        // A layer 3 that claims to leave more than it got leaves it all.
        PduCase{"SdLeavesTooMuch", {0x41, 0x08, 0x00, 0x00, 0x01}, 9, " SD     N(S): 1 L3\n" + Row("41", "A"), {0x41}},
        PduCase{"Poll", {0x00, 0x00, 0x00, 0x07, 0x0A, 0x00, 0x00, 0x09}, 0, " POLL   N(S): 9  N(PS): 7 ", {}},
        PduCase{"PollWrongLength",
                {0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x07, 0x0A, 0x00, 0x00, 0x09},
                0, " POLL wrong length \n" + kTwelveZeroRow, {}},
        PduCase{"Stat",
                {0, 0, 0, 1, 0, 0, 0, 2, 0, 0, 0, 3, 0, 0, 0, 4, 0x0B, 0, 0, 5},
                0, " STAT   N(R): 5  N(MR): 4  N(PS): 3  LE: 2  LE: 1 ", {}},
        PduCase{"StatWrongLength", {0, 0, 0, 4, 0x0B, 0, 0, 5}, 0,
                " STAT wrong length \n" + Row("00000004 0B000005 ", "........"), {}},
        PduCase{"Ustat", {0, 0, 0, 1, 0, 0, 0, 2, 0, 0, 0, 3, 0x0C, 0, 0, 4}, 0,
                " USTAT  N(R): 4  N(MR): 3  LE2: 2  LE1: 1 ", {}},
        PduCase{"UstatWrongLength", {0, 0, 0, 3, 0x0C, 0, 0, 4}, 0,
                " USTAT wrong length \n" + Row("00000003 0C000004 ", "........"), {}},
        PduCase{"Er", {0, 0, 0, 6, 0x09, 0, 0, 8}, 0, " ER     N(MR): 8  N(SQ): 6 ", {}},
        PduCase{"ErWrongLength", {0x09, 0, 0, 8}, 0, " ER wrong length \n" + Row("09000008 ", "...."), {}},
        PduCase{"Rsak", {0, 0, 0, 0, 0x06, 0, 0, 3}, 0, " RSAK   N(MR): 3 ", {}},
        PduCase{"RsakWrongLength", {0, 0, 0x06, 0, 0, 3}, 0, " RSAK wrong length \n" + Row("00000600 0003", "......"),
                {}},
        PduCase{"Erak", {0, 0, 0, 0, 0x0F, 0, 0, 3}, 0, " ERAK   N(MR): 3 ", {}},
        PduCase{"ErakWrongLength", {0x0F, 0, 0, 3}, 0, " ERAK wrong length \n" + Row("0F000003 ", "...."), {}},
        PduCase{"Endak", {0, 0, 0, 0, 0x04, 0, 0, 0}, 0, " ENDAK ", {}},
        PduCase{"EndakWrongLength", {0x04, 0, 0, 0}, 0, " ENDAK wrong length \n" + Row("04000000 ", "...."), {}},
        PduCase{"Bgn", {0x41, 0x42, 0x43, 0, 0, 0, 2, 0x01, 0, 0, 7}, 1,
                " BGN    N(MR): 7  N(SQ): 2 L3\n" + Row("43", "C"), {0x41, 0x42, 0x43}},
        PduCase{"BgnNoPayload", {0, 0, 0, 2, 0x01, 0, 0, 7}, 0, " BGN    N(MR): 7  N(SQ): 2 ", {}},
        PduCase{"BgnWrongLength", {0, 0, 0x01, 0, 0, 7}, 0, " BGN wrong length \n" + Row("00000100 0007", "......"),
                {}},
        PduCase{"Bgak", {0x41, 0, 0, 0, 0, 0x02, 0, 0, 3}, 0, " BGAK   N(MR): 3 L3", {0x41}},
        PduCase{"BgakWrongLength", {0x02, 0, 0, 3}, 0, " BGAK wrong length \n" + Row("02000003 ", "...."), {}},
        PduCase{"Bgrej", {0x41, 0, 0, 0, 0, 0x07, 0, 0, 0}, 0, " BGREJ L3", {0x41}},
        PduCase{"BgrejWrongLength", {0x07, 0, 0, 0}, 0, " BGREJ wrong length \n" + Row("07000000 ", "...."), {}},
        PduCase{"End", {0x41, 0, 0, 0, 0, 0x13, 0, 0, 0}, 0, " END   L3", {0x41}},
        PduCase{"EndShortIsDumped", {0x03, 0, 0, 0}, 0, Row("03000000 ", "...."), {}},
        PduCase{"Rs", {0x41, 0, 0, 0, 9, 0x05, 0, 0, 4}, 0, " RS     N(MR): 4  N(SQ): 9 L3", {0x41}},
        PduCase{"RsShortIsDumped", {0x05, 0, 0, 4}, 0, Row("05000004 ", "...."), {}},
        PduCase{"Ud", {0x41, 0x42, 0x0D, 0, 0, 0}, 0, " UD    L3", {0x41, 0x42}},
        PduCase{"Md", {0x41, 0x0E, 0, 0, 0}, 0, " MD    L3", {0x41}},
        PduCase{"NoType", {0x00, 0, 0, 0}, 0, " Unk PDU 0\n" + Row("00000000 ", "...."), {}},
        PduCase{"Short", {0x48, 0x00, 0x00}, 0, Row("480000", "H.."), {}}),
    [](const auto& info) { return std::string(info.param.name); });
// clang-format on

TEST_F(SscopTest, SdWithPadOctetLevel2) {
    options().Q2110Level = 2;
    l3.leave = 1;
    // 0x48 is binary 01 00 1000: pad length 1, reserved bits 0, type 8 for SD. The pad octet
    // counts as payload, so layer 3 gets 16 - 4 = 12 octets, and the one it leaves is printed as
    // PAD octet 1.
    Bytes pdu = {0x09, 0x03, 0x80, 0x00, 0x01, 0x05, 0x04, 0x00, 0x00, 0x00, 0x00, 0x00, 0x48, 0x00, 0x00, 0x00};
    EXPECT_EQ(Pdu(pdu), Lines({" Q.2110 protocol", " N(S): 0 ", "  octet", "   PL (Pad Length): 1",
                               "   PDU Type: SD (Sequenced Data)L3", "  PAD octet 1  Hex: 00 Dez: 000"}));
    ASSERT_EQ(l3.calls.size(), 1u);
    EXPECT_EQ(l3.calls[0].data.size(), 12u);
}

TEST_F(SscopTest, TrailerWordsLevel3) {
    options().Q2110Level = 3;
    // Each word is printed whole, then split into its low 24 bits and its type octet, with dashes
    // for the digits not meant. The pad length is 1, but no octets precede the word, so no L3
    // follows.
    EXPECT_EQ(Pdu({0x48, 0x00, 0x00, 0x05}),
              Lines({" Q.2110 protocol", " 48000005         ", " --000005          N(S): 5 ",
                     " 48------          01001000  octet", " 01------   PL (Pad Length): 1", " --00----   reserved",
                     " ----1000   PDU Type: SD (Sequenced Data)"}));
    // The last word comes first in the text, then the one before it, where N(SQ) takes the low
    // octet and the other 24 bits are reserved. The remaining 0x41 goes to layer 3, whose text
    // joins the last line without a newline.
    EXPECT_EQ(Pdu({0x41, 0, 0, 0, 2, 0x01, 0, 0, 7}),
              Lines({" Q.2110 protocol", " 01000007         ", " --000007          N(MR): 7 ",
                     " 01------          00000001  octet", " 00------   PL (Pad Length): 0", " --00----   reserved",
                     " ----0001   PDU Type: BGN (Begin)", " 00000002         ", " ------02          N(SQ): 2 ",
                     " 000000--          reservedL3"}));
    // clang-format off
    EXPECT_EQ(Pdu({0x41, 0, 0, 0, 0, 0x13, 0, 0, 0}),
              Lines({" Q.2110 protocol", " 13000000         ", " --000000          reserved",
                     " 13------          00010011  octet", " 00------   PL (Pad Length): 0", " --0-----   reserved",
                     " ---1----   Source (S) bit", " ----0011   PDU Type: END (End)",
                     " 00000000          reservedL3"}));
    // clang-format on
    EXPECT_EQ(Pdu({0, 0, 0, 7, 0x0A, 0, 0, 9}),
              Lines({" Q.2110 protocol", " 0A000009         ", " --000009          N(S): 9 ",
                     " 0A------          00001010  octet", " 0000----   reserved",
                     " ----1010   PDU Type: POLL (Status Request)", " 00000007         ",
                     " --000007          N(PS): 7 ", " 00------          reserved"}));
    // Three octets cannot hold a trailer word, so 0x06 is not read as a type and the octets are
    // dumped under the protocol heading.
    EXPECT_EQ(Pdu({0x06, 0, 0}), " Q.2110 protocol\n         " + Row("060000", "..."));
}

// A status list longer than one block of lines: every element in order.
TEST_F(SscopTest, LongStatusListLevel3) {
    options().Q2110Level = 3;
    constexpr uint32_t kElements = 300;
    // Numbers are distinct, so a lost, repeated or swapped element shows up: 0 gives 000001, 1
    // gives 010008, 2 gives 02000F. The low part peaks at 7 * 299 + 1 = 2094 and never carries
    // into the top octet, which i % 3 fills.
    auto number = [](uint32_t i) { return 0x010000 * (i % 3) + 7 * i + 1; };
    Bytes pdu;
    // Stores element 299 first and element 0 last, next to the fixed words, because the list is
    // read backwards from there. Decrementing in the condition lets the unsigned index reach 0 in
    // the body.
    for (uint32_t i = kElements; i-- > 0;)
        pdu.insert(pdu.end(), {0, uint8_t(number(i) >> 16), uint8_t(number(i) >> 8), uint8_t(number(i))});
    // The twelve fixed octets hold N(PS) 3, N(MR) 4 and the type word with N(R) 5. With 300
    // elements the PDU has 1212 octets.
    pdu.insert(pdu.end(), {0, 0, 0, 3, 0, 0, 0, 4, 0x0B, 0, 0, 5});
    std::string expected = Lines({" Q.2110 protocol", " 0B000005         ", " --000005          N(R): 5 ",
                                  " 0B------          00001011  octet", " ----1011   PDU Type: STAT (Solicited status)",
                                  " 00000004         ", " --000004          N(MR): 4 ", " 00------          reserved",
                                  " 00000003         ", " --000003          N(PS): 3 ", " 00------          reserved"});
    for (uint32_t i = 0; i < kElements; ++i) {
        char lines[96];
        // Each element starts with its own newline, since the text so far ends without one. A
        // 24-bit number has at most eight decimal digits, so the result fits in lines.
        snprintf(lines, sizeof lines, "\n 00%06X         \n --%06X          List element (a SD PDU N(S)): %u ",
                 number(i), number(i), number(i));
        expected += lines;
    }
    EXPECT_EQ(Pdu(pdu), expected);
}

TEST_F(SscopTest, StatusListsLevel2) {
    // In the first PDU 17 - 12 octets leave one element of four and a single octet, which is
    // printed raw and not handed to layer 3. The USTAT needs exactly 16 octets, and the element
    // nearest the fixed words, number 2, comes first.
    options().Q2110Level = 2;
    // One list element and one octet left over in front of it.
    // clang-format off
    EXPECT_EQ(Pdu({0x41, 0, 0, 0, 2, 0, 0, 0, 3, 0, 0, 0, 4, 0x0B, 0, 0, 5}),
              Lines({" Q.2110 protocol", " N(R): 5 ", "  octet", "   PDU Type: STAT (Solicited status)",
                     " N(MR): 4 ", " N(PS): 3 ", " List element (a SD PDU N(S)): 2 ",
                     " Hex: 41 Dez: 065 ASCII: A"}));
    // clang-format on
    EXPECT_EQ(Pdu({0, 0, 0, 1, 0, 0, 0, 2, 0, 0, 0, 3, 0x0C, 0, 0, 4}),
              Lines({" Q.2110 protocol", " N(R): 4 ", "  octet", "   PDU Type: USTAT (Unsolicited Status)",
                     " N(MR): 3 ", " List element 2: 2 ", " List element 1 ( a SD PDU N(S)): 1 "}));
    EXPECT_EQ(Pdu({0, 0, 0, 0, 0x06, 0, 0, 3}), Lines({" Q.2110 protocol", " N(MR): 3 ", "  octet",
                                                       "   PDU Type: RSAK (Resynchronisation acknowledge)"}));
    // The type is recognised but a POLL has eight octets, so no field is printed and the four
    // octets are dumped.
    EXPECT_EQ(Pdu({0x0A, 0, 0, 9}),
              Lines({" Q.2110 protocol", " POLL wrong length "}) + "\n" + Row("0A000009 ", "...."));
}

// The payload goes back through the context to the frame decoder's layer-3
// dispatch and from there to the decoder of its B3 protocol.
TEST_F(FrameTest, SscopPayloadThroughTheLayer3Dispatch) {
    // Built on FrameTest, so no recorder replaces ctx.frame. 0x0D is a UD with pad length 0, and
    // the two octets before it reach the transparent decoder chosen by the B3 value 0.
    EXPECT_EQ(Run(13, 0, 0, 0x1000, {0x41, 0x42, 0x0D, 0, 0, 0}, 6, 6),
              " UD    \n Transparent B3 Length: 2 \n" + Row("4142", "AB"));
    options().DSS1Level = 1;
    // The last four octets are an SD with N(S) 0. The four before them form the DSS1 message,
    // hence L:04, with call reference 5 and message type 05, SETUP.
    EXPECT_EQ(Run(0xC001, 0xC001, 0, 0x1000, {0x08, 0x01, 0x05, 0x05, 0x08, 0, 0, 0}, 8, 8),
              " SD     N(S): 0  DSS 1 0/005 L:04 SETUP    ");
    // A DSS2 message: what its message length does not cover shows as pad.
    options().Q2110Level = 2;
    options().Q2931Level = 1;
    // The message takes nine octets: 09, the call reference length 3 and its value 5, type 0F, 80
    // and a message length of 0. Of the 15 - 4 = 11 payload octets AA and BB remain, shown as pad
    // although the pad length in 0x0D is 0.
    const Bytes ud = {0x09, 0x03, 0x00, 0x00, 0x05, 0x0F, 0x80, 0x00, 0x00, 0xAA, 0xBB, 0x0D, 0, 0, 0};
    EXPECT_EQ(Run(13, 0xC001, 0, 0x1000, ud, 15, 15),
              Lines({" Q.2110 protocol", "  octet", "   PL (Pad Length): 0",
                     "   PDU Type: UD (Unnumbered Data) Q.2931 0/0000005  CONN ACK L:0 ",
                     "  PAD octet 1  Hex: AA Dez: 170", "  PAD octet 2  Hex: BB Dez: 187"}));
}

} // namespace
