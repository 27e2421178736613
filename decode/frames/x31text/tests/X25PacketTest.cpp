// The packet layer: header block, data and flow-control packets, the one-line
// summaries, the packet-type tables by direction, the diagnostic packet with
// its nested header, and the hand-off of user data to PPP.
#include "X25Fixture.h"

using namespace x25test;

namespace {

// The octet 0xD0 is 1101 0000: qualifier bit 1, delivery confirmation bit 1, 01 for modulo 8 and
// group 0. The type octet 0x32 is 001 1 001 0: receive number 1, More Data bit 1, send number 1,
// and a last bit of 0 that marks a data packet. Everything after these three octets is user data.
TEST_F(X25Test, DataPacketModulo8WithDAndQBits) {
    options().X25DataDisplay = 1;
    // clang-format off
    EXPECT_EQ(Run(2, kDte, {0xD0, 0x05, 0x32, 0x41, 0x42}),
              Lines({"\n ISO 8208 / X25PLP / X31 Length: 005",
                     "  octet 1",
                     "   General format identifier: Modulo 8",
                     "   Logical channel group number: 00",
                     "   Delivery confirmation bit: 1",
                     "   Qualifier bit: 1",
                     "  Logical channel number: 005",
                     "  Packet type identifier: DTE data ",
                     "   Packet receive sequence number: 001",
                     "   More Data bit: 1",
                     "   Packet send sequence number: 001",
                     "  User data:",
                     Row("4142", "AB")}));
    // clang-format on
}

// The same packet as in the level 2 test, so the two expected texts differ in nothing but the
// column in front. A picture shows the bits a line stands for and has dashes for the others: 0x32
// appears whole, then as 001-----, ---1---- and ----001-.
TEST_F(X25Test, DataPacketAtLevel3HasPicturesAndPadding) {
    options().X25DataDisplay = 1;
    // As wide as a picture, one blank and eight positions, so lines without a picture stay
    // aligned. The hex row is shifted by the same amount.
    const std::string pad(9, ' ');
    // clang-format off
    EXPECT_EQ(Run(3, kDte, {0xD0, 0x05, 0x32, 0x41, 0x42}),
              Lines({"\n" + pad + " ISO 8208 / X25PLP / X31 Length: 005",
                     " 11010000  octet 1",
                     " 1101----   General format identifier: Modulo 8",
                     " ----0000   Logical channel group number: 00",
                     " -1------   Delivery confirmation bit: 1",
                     " 1-------   Qualifier bit: 1",
                     " 00000101  Logical channel number: 005",
                     " 00110010  Packet type identifier: DTE data ",
                     " 001-----   Packet receive sequence number: 001",
                     " ---1----   More Data bit: 1",
                     " ----001-   Packet send sequence number: 001",
                     pad + "  User data:",
                     pad + Row("4142", "AB")}));
    // clang-format on
}

// Modulo 128 (0x20) spreads the numbers over two octets, each with seven bits and a low bit. From
// 0x04 comes send number 2, from 0x07 receive number 3 and the More Data bit 1. The send number
// therefore comes first, the other way round than in modulo 8. The packet ends there, so no user
// data heading follows.
TEST_F(X25Test, DataPacketModulo128) {
    // clang-format off
    EXPECT_EQ(Run(2, kDce, {0x20, 0x05, 0x04, 0x07}),
              Lines({"\n ISO 8208 / X25PLP / X31 Length: 004",
                     "  octet 1",
                     "   General format identifier: Modulo 128",
                     "   Logical channel group number: 00",
                     "   Delivery confirmation bit: 0",
                     "   Qualifier bit: 0",
                     "  Logical channel number: 005",
                     "  Packet type identifier: DCE data ",
                     "   Packet send sequence number: 002",
                     "   Packet receive sequence number: 003",
                     "   More Data bit: 1"}));
    // clang-format on
}

TEST_F(X25Test, UserDataAsTextRowsOrNotAtAll) {
    options().X25DataDisplay = 2;
    // A text row passes the octet 0x07 through unchanged, whereas the octet lists print a dot for
    // it.
    EXPECT_EQ(After(Run(2, kDte, {0x10, 0x05, 0x00, 'O', 'K', 0x07}), "  User data:"), "   OK\x07");
    options().X25DataDisplay = 0;
    // With display 0 the heading stays and the rows are left out. The marker is the last header
    // line of a modulo 8 data packet, so the heading is all that remains.
    EXPECT_EQ(After(Run(2, kDte, {0x10, 0x05, 0x00, 'O', 'K'}), "   Packet send sequence number: "), "  User data:");
}

// A call request that ends at its type octet is decoded without an address block: not even the
// heading for the address octet appears. The blank at the end of the last line belongs to the
// text.
TEST_F(X25Test, HeaderAndTypeOnly) {
    EXPECT_EQ(Run(2, kDte, {0x10, 0x05, 0x0B}),
              Lines({"\n ISO 8208 / X25PLP / X31 Length: 003", "  octet 1", "   General format identifier: Modulo 8",
                     "   Logical channel group number: 00", "   Address block format: non-TOA/NPI",
                     "  Logical channel number: 005", "  Packet type identifier: Call request "}));
}

// What is printed for the first octet depends on the third. A data packet adds the delivery
// confirmation and qualifier bits, a call request adds the address block format, and a restart
// adds neither. The type has to be known before the first octet is finished.
TEST_F(X25Test, RestartAtLevel3) {
    const std::string pad(9, ' ');
    // clang-format off
    EXPECT_EQ(Run(3, kDce, {0x10, 0x00, 0xFB, 0x07, 0x00}),
              Lines({"\n" + pad + " ISO 8208 / X25PLP / X31 Length: 005",
                     " 00010000  octet 1",
                     " 0001----   General format identifier: Modulo 8",
                     " ----0000   Logical channel group number: 00",
                     " 00000000  Logical channel number: 000",
                     " 11111011  Packet type identifier: Restart indication",
                     " 00000111  Restarting cause: Network operational",
                     " 00000000  Diagnostic field: No additional information"}));
    // clang-format on
}

// In 0x30 both modulus bits are set, so the layout of the rest is unknown. The group and channel
// numbers are not decoded either, and the octets after the first are listed one by one.
TEST_F(X25Test, UnknownModulusListsTheOctets) {
    EXPECT_EQ(Run(2, kDte, {0x30, 0x05, 0x22}),
              Lines({"\n ISO 8208 / X25PLP / X31 Length: 003", "  octet 1",
                     "   General format identifier: General format identifier extension", " Hex: 05 Dez: 005 ASCII: .",
                     " Hex: 22 Dez: 034 ASCII: \""}));
}

// A packet and its complete level 1 line. Data and flow-control lines end in a blank, which is
// part of the expected text.
struct SummaryCase {
    const char* name;
    // Besides kDce and kDte one case family uses 1. Data with that value counts as DTE data, but
    // the register request 0xF3 needs kDte itself and is reported as UnkPTI F3 for 1.
    uint32_t direction;
    Bytes packet;
    std::string expected;
};
// Keeps failure messages readable: GoogleTest prints the case's name and not the bytes of the
// structure.
void PrintTo(const SummaryCase& c, std::ostream* os) { *os << c.name; }

class Summary : public X25Test, public ::testing::WithParamInterface<SummaryCase> {};

// The lines can be worked out by hand. The octet 0xA4 is 101 0 010 0, so receive number 5 and send
// number 2; the DCE line gives R first, the DTE line S first. Modulo 8 numbers have one digit,
// modulo 128 numbers three: the fourth octet 0x0A gives 5, printed as 005. A group is printed in
// decimal, so the low half of 0x2A becomes LG 10.
TEST_P(Summary, Level1) {
    const SummaryCase& c = GetParam();
    // The whole text is compared, without After(): a level 1 line has no newline in front, and a
    // stray one would fail the test.
    EXPECT_EQ(Run(1, c.direction, c.packet), c.expected);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    Packets, Summary,
    ::testing::Values(
        SummaryCase{"DteData8", kDte, {0x10, 0x05, 0x22}, " LG 00 LC 005 L:003 DTE Data  S 1 R 1 "},
        SummaryCase{"DceData8", kDce, {0x10, 0x05, 0xA4}, " LG 00 LC 005 L:003 DCE Data  R 5 S 2 "},
        SummaryCase{"DceData128", kDce, {0x20, 0x05, 0x04, 0x07}, " LG 00 LC 005 L:004 DCE Data  R 003 S 002 "},
        SummaryCase{"DteData128", kDte, {0x2A, 0x05, 0x04, 0x07}, " LG 10 LC 005 L:004 DTE Data  S 002 R 003 "},
        // Any side but the DCE counts as the DTE for data and flow control.
        SummaryCase{"OtherSideData", 1, {0x10, 0x05, 0x22}, " LG 00 LC 005 L:003 DTE Data  S 1 R 1 "},
        SummaryCase{"DceRr", kDce, {0x10, 0x05, 0x41}, " LG 00 LC 005 L:003 DCE RR    R 2 "},
        SummaryCase{"DceRnr", kDce, {0x10, 0x05, 0x65}, " LG 00 LC 005 L:003 DCE RNR    R 3 "},
        SummaryCase{"DteRr128", kDte, {0x20, 0x05, 0x01, 0x0A}, " LG 00 LC 005 L:004 DTE RR    R 005 "},
        SummaryCase{"DteRnr8", kDte, {0x10, 0x05, 0xA5}, " LG 00 LC 005 L:003  DTE RNR    R 5 "},
        SummaryCase{"DteRnr128", kDte, {0x20, 0x05, 0x05, 0x0A}, " LG 00 LC 005 L:004 DTE RNR    R 005 "},
        SummaryCase{"DteRej8", kDte, {0x10, 0x05, 0x29}, " LG 00 LC 005 L:003 DTE REJ    R 1 "},
        SummaryCase{"DceRejIsUnknown", kDce, {0x10, 0x05, 0x09}, " LG 00 LC 005 L:003 UnkPTI 09"},
        SummaryCase{"CallRequest", kDte, {0x10, 0x05, 0x0B, 0x45, 0x12, 0x34, 0x56, 0x78, 0x90, 0x00},
                    " LG 00 LC 005 L:010 Call Req >12345 <6789"},
        SummaryCase{"IncomingCall", kDce, {0x10, 0x05, 0x0B, 0x21, 0x12, 0x30}, " LG 00 LC 005 L:006 Incoming Call >1 <23"},
        SummaryCase{"ClearConfirmation", kDce, {0x10, 0x05, 0x17}, " LG 00 LC 005 L:003 DCE Clear Conf"},
        SummaryCase{"ResetConfirmation", kDce, {0x10, 0x05, 0x1F}, " LG 00 LC 005 L:003 DEC Reset Conf"},
        SummaryCase{"InterruptConfirmation", kDce, {0x10, 0x05, 0x27}, " LG 00 LC 005 L:003 DEC Interrupt Conf"},
        SummaryCase{"DteInterrupt", kDte, {0x10, 0x05, 0x23}, " LG 00 LC 005 L:003 DTE Interrupt"},
        SummaryCase{"RestartConfirmation", kDte, {0x10, 0x00, 0xFF}, " LG 00 LC 000 L:003 DTE Restart Conf"},
        SummaryCase{"RegisterReq", kDte, {0x10, 0x00, 0xF3}, " LG 00 LC 000 L:003 Register Req"},
        SummaryCase{"RegisterReqFromDce", kDce, {0x10, 0x00, 0xF3}, " LG 00 LC 000 L:003 UnkPTI F3"},
        SummaryCase{"RegisterReqOtherSide", 1, {0x10, 0x00, 0xF3}, " LG 00 LC 000 L:003 UnkPTI F3"},
        SummaryCase{"DiagnosticFromDte", kDte, {0x10, 0x00, 0xF1}, " LG 00 LC 000 L:003 UnkPTI F1"},
        SummaryCase{"RestartReservedCause", kDce, {0x10, 0x00, 0xFB, 0x02}, " LG 00 LC 000 L:004 Restart Ind RC: 02H"},
        SummaryCase{"HeaderOnly", kDte, {0x10, 0x05}, " LG 00 LC 005 L:002 "}),
    [](const auto& info) { return std::string(info.param.name); });
// clang-format on

struct TypeCase {
    // Also the name of the test, so it must be unique within this suite.
    const char* name;
    uint32_t direction;
    Bytes packet;
    std::string expected; // after the logical channel number line
};
// Without this overload a failing case would appear as a byte dump.
void PrintTo(const TypeCase& c, std::ostream* os) { *os << c.name; }

class PacketType : public X25Test, public ::testing::WithParamInterface<TypeCase> {};

// The diagnostic cases differ in what follows the code 0x26. The two octets 10 05 are decoded as
// group and channel, the three octets 10 05 22 as a nested packet with its own header lines, and a
// single 41 is listed as a plain octet.
TEST_P(PacketType, Level2) {
    const TypeCase& c = GetParam();
    // Unlike the marker of the field tests, this one keeps the packet type line. A nested header
    // brings a second channel number line, but After() stops at the first match, so the nested
    // lines remain in the comparison.
    EXPECT_EQ(After(Run(2, c.direction, c.packet), "  Logical channel number: "), c.expected);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    Packets, PacketType,
    ::testing::Values(
        TypeCase{"DteRejSharesItsLine", kDte, {0x10, 0x05, 0xA9},
                 "  Packet type identifier: DTE REJ    Packet receive sequence number: 005"},
        TypeCase{"DceRrWithTrailingOctet", kDce, {0x10, 0x05, 0x41, 0x77},
                 Lines({"  Packet type identifier: DCE RR ", "   Packet receive sequence number: 002",
                        " Hex: 77 Dez: 119 ASCII: w"})},
        TypeCase{"DteRnr128", kDte, {0x20, 0x05, 0x05, 0x0A},
                 Lines({"  Packet type identifier: DTE RNR ", "   Packet receive sequence number: 005"})},
        TypeCase{"DceUnknownFlowControl", kDce, {0x10, 0x05, 0x0D, 0x41},
                 Lines({"  Packet type identifier: From DCE to DTE :Unknown Hex: 0D", " Hex: 41 Dez: 065 ASCII: A"})},
        TypeCase{"OtherSideType", 1, {0x10, 0x00, 0xF3, 0x41},
                 Lines({"  Packet type identifier: From DTE to DCE: Unknown F3", " Hex: 41 Dez: 065 ASCII: A"})},
        TypeCase{"Interrupt", kDte, {0x10, 0x05, 0x23, 0x41},
                 Lines({"  Packet type identifier: DTE interrupt ", "  Interrupt user data:",
                        " Hex: 41 Dez: 065 ASCII: A"})},
        TypeCase{"ClearConfirmationTrailer", kDte, {0x10, 0x05, 0x17, 0x00},
                 Lines({"  Packet type identifier: DTE clear confirmation ", " Hex: 00 Dez: 000 ASCII: ."})},
        TypeCase{"ResetWithRest", kDte, {0x10, 0x05, 0x1B, 0x07, 0x00, 0x41},
                 Lines({"  Packet type identifier: Reset request", "  Resetting cause: Network congestion",
                        "  Diagnostic field: No additional information", " Hex: 41 Dez: 065 ASCII: A"})},
        TypeCase{"DiagnosticWithChannel", kDce, {0x10, 0x00, 0xF1, 0x26, 0x10, 0x05},
                 Lines({"  Packet type identifier: Diagnostic",
                        "  Diagnostic field: Packet not allowed: Packet too short", "  octet ",
                        "   General format identifier: Modulo 8", "   Logical channel group number: 00",
                        "  Logical channel number: 005"})},
        TypeCase{"DiagnosticWithNestedHeader", kDce, {0x10, 0x00, 0xF1, 0x26, 0x10, 0x05, 0x22},
                 Lines({"  Packet type identifier: Diagnostic",
                        "  Diagnostic field: Packet not allowed: Packet too short",
                        "  Header information from the erroneous DTE packet",
                        " ISO 8208 / X25PLP / X31 Length: 003", "  octet 1", "   General format identifier: Modulo 8",
                        "   Logical channel group number: 00", "   Delivery confirmation bit: 0",
                        "   Qualifier bit: 0", "  Logical channel number: 005",
                        "  Packet type identifier: DCE data "})},
        TypeCase{"DiagnosticWithOtherRest", kDce, {0x10, 0x00, 0xF1, 0x26, 0x41},
                 Lines({"  Packet type identifier: Diagnostic",
                        "  Diagnostic field: Packet not allowed: Packet too short", " Hex: 41 Dez: 065 ASCII: A"})}),
    [](const auto& info) { return std::string(info.param.name); });
// clang-format on

// The nested header of a diagnostic packet at level 1 joins the one line.
TEST_F(X25Test, DiagnosticNestedHeaderAtLevel1) {
    // The outer length 7 counts the nested packet, whose own length is 3: the three header octets
    // and the code 0x26 come off. Both parts stand on one line with no newline between them.
    EXPECT_EQ(Run(1, kDce, {0x10, 0x00, 0xF1, 0x26, 0x10, 0x05, 0x22}),
              " LG 00 LC 000 L:007 Diagnostic LG 00 LC 005 L:003 DCE Data  R 1 S 1 ");
}

TEST_F(X25Test, UserDataToPppAtLevel1) {
    options().X25DataAsPPP = 1;
    // Length 007 is the 3 header octets plus the 4 octets handed on.
    const std::string line = " LG 00 LC 005 L:007 DTE Data  S 1 R 1 ";
    EXPECT_EQ(Run(1, kDte, {0x10, 0x05, 0x22, 0xFF, 0x03, 0xC0, 0x21}), line + "PPP");
    // An assertion that ends the test, because calls[0] is read next and must exist.
    ASSERT_EQ(ppp.calls.size(), 1u);
    // Refers into the vector, and the next recorded call may move its elements. It must not be
    // used after the second Run().
    const RecordingPpp::Call& c = ppp.calls[0];
    // The PPP decoder gets the user data alone, without the three octets of the packet header.
    EXPECT_EQ(c.frame, (Bytes{0xFF, 0x03, 0xC0, 0x21}));
    // The direction arrives as a flag: 1 for kDte, and 0 for kDce in the second call below.
    EXPECT_EQ(c.teSide, 1);
    EXPECT_EQ(c.b2, 0);
    EXPECT_EQ(c.b3, 0);
    // The summary line went out first; PPP writes behind it.
    EXPECT_EQ(c.out, text.data() + line.size());
    // The summary line takes 38 characters, so 30000 - 38 = 29962 are left. The room must shrink
    // by what has been written, or the PPP decoder could write past the end of the buffer.
    EXPECT_EQ(c.capacity, kCapacity - line.size());

    // The returned text is not needed, just the recorded call. Run() does not clear the recorder,
    // so the count goes on to 2.
    Run(2, kDce, {0x10, 0x05, 0x22, 0x41});
    ASSERT_EQ(ppp.calls.size(), 2u);
    EXPECT_EQ(ppp.calls[1].teSide, 0);
    EXPECT_EQ(ppp.calls[1].frame, Bytes{0x41});
}

// When user data is meant for PPP but cannot go there, the heading stands alone. The hex rows do
// not step in, even though X25DataDisplay asks for them.
TEST_F(X25Test, UserDataNotShownWithoutPppLevelOrDecoder) {
    options().X25DataAsPPP = 1;
    options().X25DataDisplay = 1;
    options().PPPLevel = 0;
    EXPECT_EQ(After(Run(2, kDte, {0x10, 0x05, 0x22, 0x41}), "   Packet send sequence number: "), "  User data:");
    EXPECT_TRUE(ppp.calls.empty());
    // The level is restored first, so that the second half depends on the absent PPP decoder
    // alone.
    options().PPPLevel = 1;
    // Ppp() now returns null, and the decoder has to test for that before it calls.
    frame.ppp = nullptr;
    EXPECT_EQ(After(Run(2, kDte, {0x10, 0x05, 0x22, 0x41}), "   Packet send sequence number: "), "  User data:");
    EXPECT_TRUE(ppp.calls.empty());
}

// The pending line never carries text from one packet to the next.
TEST_F(X25Test, EveryPacketEndsItsLine) {
    // Run() starts a new text but keeps the same decoder, so characters left in its pending line
    // would turn up in the next packet's output.
    Run(1, kDte, {0x10, 0x05, 0x22});
    EXPECT_TRUE(decoder.LineEmpty());
    EXPECT_EQ(Run(1, kDte, {0x10, 0x05, 0x22}), " LG 00 LC 005 L:003 DTE Data  S 1 R 1 ");
}

// Not even the heading with the length is written. The pointer passed for an empty vector may be
// null, so nothing may be read through it.
TEST_F(X25Test, EmptyPacketWritesNothing) { EXPECT_EQ(Run(2, kDte, {}), ""); }

// The data begins with the type octet 0x0B, without the header octets. The line therefore lacks
// the LG, LC and L parts and the blank in front; the address octets are read as usual. The same
// type octet gives Call Req from kDte and Incoming Call from kDce.
TEST_F(X25Test, FromCapiStartsAtThePacketType) {
    ctx.options.X25Level = 1;
    // Starts as an empty string because the decoder appends; Run(), which would prepare both text
    // and level, is not used here.
    char out[128] = "";
    const uint8_t packet[] = {0x0B, 0x21, 0x12, 0x30};
    decoder.ProtocolOutputX31FromCAPI(kDte, 0, packet, sizeof packet, out, sizeof out);
    EXPECT_STREQ(out, "Call Req >1 <23");
}

} // namespace
