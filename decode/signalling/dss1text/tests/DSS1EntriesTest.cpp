// The element entries that other decoders call through the decoder context.
#include <gtest/gtest.h>

#include "Dss1TestSupport.h"

using namespace dss1test;

namespace {

std::string Indented(std::initializer_list<const char*> lines, const char* blanks) {
    std::string s;
    for (const char* l : lines) s += std::string(s.empty() ? "" : "\n") + blanks + l;
    return s;
}

const Bytes kRun = {0x6C, 0x04, 0x81, '0', '3', '0', 0x70, 0x02, 0x80, '1'};

} // namespace

TEST(DSS1Entries, ElementRunWithIndentFive) {
    Decoder d;
    ls::Dss1Entries& entries = d.dss1; // as the CAPI decoder sees it
    d.ctx.options.DSS1Level = 2;
    d.out.assign(d.out.size(), 0);
    entries.ProtocolOutputDSS1InfoElements(kRun.data(), uint8_t(kRun.size()), 0, d.out.data(), 30000, 5);
    // The run opens with an empty line, as a message does; every line gets
    // the indent.
    EXPECT_EQ(
        std::string(d.out.data()),
        "     \n   Calling party number\n" +
            Indented({"     Length: 04", "     octet 3", "      Type of number: unknown",
                      "      Numbering plan identification: ISDN/telephony numbering plan (Recommendation "
                      "E.164)",
                      "     IA5: 030", "   Called party number", "     Length: 02", "     octet 3",
                      "      Type of number: unknown", "      Numbering plan identification: Unknown", "     IA5: 1"},
                     "     "));
    EXPECT_EQ(d.dss1.indent, 0);
    EXPECT_EQ(d.Elements(kRun, 1, 5), "      <030 >1");
    EXPECT_EQ(d.Elements(kRun, 0, 5), "");
}

TEST(DSS1Entries, ElementContentWithIndentFive) {
    Decoder d;
    EXPECT_EQ(d.Content(0x6C, {0x81, '0', '3', '0'}, 2, 0, 5),
              Indented({"     octet 3", "      Type of number: unknown",
                        "      Numbering plan identification: ISDN/telephony numbering plan (Recommendation E.164)",
                        "     IA5: 030"},
                       "     "));
    EXPECT_EQ(d.dss1.indent, 0);
    // The side comes from the direction.
    EXPECT_EQ(d.Content(0x14, {0x0A}, 1, 0x1000, 5), "     U10");
}

TEST(DSS1Entries, KeepWithinTheRoomGiven) {
    Decoder d;
    for (uint32_t room : {1u, 7u, 30u}) {
        d.ctx.options.DSS1Level = 3;
        d.out.assign(d.out.size(), '#');
        d.out[0] = 0;
        d.dss1.ProtocolOutputDSS1InfoElements(kRun.data(), uint8_t(kRun.size()), 0, d.out.data(), room, 5);
        EXPECT_EQ(strlen(d.out.data()), room - 1) << room;
        EXPECT_EQ(d.out[room], '#') << room;

        d.out.assign(d.out.size(), '#');
        d.out[0] = 0;
        d.dss1.ProtocolOutputDSS1InfoElemContent(kRun.data() + 2, 4, 0x6C, 0, d.out.data(), room, 5);
        EXPECT_EQ(strlen(d.out.data()), room - 1) << room;
        EXPECT_EQ(d.out[room], '#') << room;
    }
}

TEST(DSS1Entries, RunCutShortShowsTheOverrun) {
    Decoder d;
    EXPECT_EQ(
        d.Elements({0x70, 0x05, 0x80, '1'}, 2),
        Lines({"\n   Called party number", "     Length: 05", " Possible Length too short: Possible: 02 Wanted 05",
               " Hex: 80 Dez: 128 ASCII: \x80", " Hex: 31 Dez: 049 ASCII: 1"}));
}
