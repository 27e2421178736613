// 1TR6 messages in LAPD I-frames of a .cdm file, through the front end and the
// frame decoder: the national option sends discriminators 0x40 and 0x41 to the
// 1TR6 decoder, or else to DSS1.
#include <gtest/gtest.h>

#include "Records.h"
#include "Ruzerov.h"
#include "TempFiles.h"
#include "Tr6TestSupport.h"

using namespace tr6test;

namespace {

constexpr uint32_t kTe = 0x1000;

ls::test::ProTrace LapdTrace(uint32_t flags) {
    ls::test::ProTrace p;
    p.flags = flags;
    p.b2 = 8;       // LAPD
    p.b3 = 0xC001;  // D-channel signalling
    p.layer2Flags = 1;
    return p;
}

bool EndsWith(const std::string& s, const std::string& tail) {
    return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

class Tr6TraceFile : public ::testing::Test {
protected:
    ls::test::TempDir dir;
    ZOLMProtokollDekodieren options;
    char text[30000], text2[30000], text3[30000];

    std::vector<std::string> Convert(uint16_t level, uint16_t national) {
        options.TimeStampFormat = 0;
        options.Q921Level = options.TR6Level = options.DSS1Level = level;
        options.NationalISDN = national;
        const Bytes setup = N1(0x05, 0x05).Ie(0x70, {0x81, '1', '2'}).Single(0x96).Ie(0x01, {0x01, 0x01}).b;
        const Bytes disconnect = N1(0x85, 0x45).Ie(0x08, {0xBB}).b;
        const std::vector<Bytes> records = {
            ls::test::ProTraceRecord(LapdTrace(kTe), ls::test::Concat({{0x00, 0x81, 0x00, 0x00}, setup})),
            ls::test::ProTraceRecord(LapdTrace(0), ls::test::Concat({{0x02, 0x81, 0x00, 0x02}, disconnect})),
        };
        Ruzerov z(&options);
        EXPECT_EQ(z.SetDateinamen(dir.WriteCdm(records).c_str()), 1);
        std::vector<std::string> texts;
        for (;;) {
            text[0] = text2[0] = text3[0] = 0;
            const uint32_t result = z.ProtocolOutputString(0xFFFFFFFF, 0xFFFFFFFF, text, sizeof text, text2,
                                                           sizeof text2, text3, sizeof text3);
            if (result == 0) break;
            EXPECT_EQ(result, 2u);
            texts.push_back(text);
        }
        return texts;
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
    EXPECT_TRUE(EndsWith(t[1], Lines({"\n 1TR6 Protocol Discriminator N1 1/005 Length: 07", " DISConnect", "   Cause",
                                      "     Length: 01", "     octet 3", "      Cause value: ", "User busy"})))
        << t[1];
}

TEST_F(Tr6TraceFile, WithoutTheNationalOptionDss1ShowsTheDiscriminator) {
    const std::vector<std::string> t = Convert(2, 0);
    ASSERT_EQ(t.size(), 2u);
    EXPECT_EQ(t[1].find("1TR6"), std::string::npos) << t[1];
    const std::string row = "   01854508 01BB" + std::string(41, ' ') + ".\x85" "E..\xBB";
    EXPECT_TRUE(EndsWith(t[1], Lines({"\n National use: 0x41 ", row.c_str()}))) << t[1];
}
