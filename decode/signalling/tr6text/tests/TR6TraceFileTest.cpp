// 1TR6 messages in LAPD I-frames of a .cdm file, through the front end and the
// frame decoder: the national option sends discriminators 0x40 and 0x41 to the
// 1TR6 decoder, or else to DSS1.
#include <gtest/gtest.h>

#include "Tr6TestSupport.h"
#include "TraceConversion.h"

using namespace tr6test;
using ls::test::EndsWith;

namespace {

// Side flag of a record sent by the terminal: with it the first line opens "01 TE"; the second
// record passes 0 for the other side.
constexpr uint32_t kTe = 0x1000;

class Tr6TraceFile : public ::testing::Test {
protected:
    ls::test::TempDir dir;
    ZOLMProtokollDekodieren options;

    // Returns one text per record: a SETUP from the terminal, then a DISC from the other side. The
    // four octets before each message are the LAPD header. 0x00 0x81 is SAPI 0 and TEI 0x81 >> 1 =
    // 64, shown as 00/064; the final 0x02 of the second header is N(R) = 1, which acknowledges the
    // SETUP.
    std::vector<std::string> Convert(uint16_t level, uint16_t national) {
        options.TimeStampFormat = 0;
        // One level for all three, so the detail is the same whether 1TR6 or DSS1 gets the
        // message.
        options.Q921Level = options.TR6Level = options.DSS1Level = level;
        options.NationalISDN = national;
        // Header 4 octets, element 0x70 5, shift 1 and element 0x01 4 make the expected length 14.
        // 0x96 locks codeset 6, where 0x01 is the service indicator.
        const Bytes setup = N1(0x05, 0x05).Ie(0x70, {0x81, '1', '2'}).Single(0x96).Ie(0x01, {0x01, 0x01}).b;
        // 0x85 is call reference 5 with the flag bit 0x80 set, hence 1/005.
        const Bytes disconnect = N1(0x85, 0x45).Ie(0x08, {0xBB}).b;
        using ls::test::Concat;
        using ls::test::LapdSignalling;
        using ls::test::ProTraceRecord;
        return ls::test::ConvertTrace(
            dir, options,
            {ProTraceRecord(LapdSignalling(kTe), Concat({{0x00, 0x81, 0x00, 0x00}, setup})),
             ProTraceRecord(LapdSignalling(0), Concat({{0x02, 0x81, 0x00, 0x02}, disconnect}))});
    }
};

} // namespace

TEST_F(Tr6TraceFile, SummaryContinuesTheLayerTwoLine) {
    const std::vector<std::string> t = Convert(1, 1);
    ASSERT_EQ(t.size(), 2u);
    EXPECT_EQ(t[0], "01 TE C 00/064 I   S 000 R 000    1TR6 PD1 0/005 L:14  SETUP     > SOI SHI C:F6 SIN");
    EXPECT_TRUE(EndsWith(t[1], "    1TR6 PD1 1/005 L:07  DISC      CAU")) << t[1];
}

TEST_F(Tr6TraceFile, Breakdown) {
    const std::vector<std::string> t = Convert(2, 1);
    ASSERT_EQ(t.size(), 2u);
    // clang-format off
    EXPECT_TRUE(EndsWith(t[0], Lines({"\n 1TR6 Protocol Discriminator N1 0/005 Length: 14", " SETUP ",
                                      "   Destination address", "     Length: 03", "     octet 3",
                                      "      Type of address: unknown",
                                      "      Numbering/addressing plan identification: ISDN numbering plan (CCITT E. "
                                      "164)",
                                      "     IA5: 12", "   Single octet information element: Shift",
                                      "     Codeumschaltung mit Feststellung", "     Codeset 6", "   Service Indicator",
                                      "     Length: 02", "     octet 3: Service: Fernsprechen",
                                      "     Additional Information: ISDN-Fernsprechen 3,1 kHz"})))
        << t[0];
    // clang-format on
    EXPECT_TRUE(EndsWith(t[1], Lines({"\n 1TR6 Protocol Discriminator N1 1/005 Length: 07", " DISConnect", "   Cause",
                                      "     Length: 01", "     octet 3", "      Cause value: ", "User busy"})))
        << t[1];
}

TEST_F(Tr6TraceFile, WithoutTheNationalOptionDss1ShowsTheDiscriminator) {
    const std::vector<std::string> t = Convert(2, 0);
    ASSERT_EQ(t.size(), 2u);
    EXPECT_EQ(t[1].find("1TR6"), std::string::npos) << t[1];
    // The six octets after the discriminator, with the text column at 3 + 13 + 41 = 57. The
    // literal is split after \x85 because the E that follows is a hex digit and would be read as
    // part of the escape.
    const std::string row = "   01854508 01BB" + std::string(41, ' ') +
                            ".\x85"
                            "E..\xBB";
    EXPECT_TRUE(EndsWith(t[1], Lines({"\n National use: 0x41 ", row.c_str()}))) << t[1];
}
