// DSS1 messages in LAPD I-frames of a .cdm file, through the front end and the
// frame decoder.
#include <gtest/gtest.h>

#include "Dss1TestSupport.h"
#include "TraceConversion.h"

using dss1test::Lines;
using dss1test::Message;
using ls::test::EndsWith;

namespace {

// Direction value for the frame from the terminal; the other record passes 0. The side decides the
// prefix of the call state, so swapping the two would change N10 in the second text.
constexpr uint32_t kTe = 0x1000;

// GoogleTest builds a new fixture for each test, so the directory and the options set by one level
// do not carry over to the next.
class Dss1TraceFile : public ::testing::Test {
protected:
    ls::test::TempDir dir;
    ZOLMProtokollDekodieren options;

    // Writes two records, decodes them at the given level for both the frame and the message
    // layer, and returns one text per record in record order.
    std::vector<std::string> Convert(uint16_t level) {
        // With format 0 the first text starts directly with the frame line, which lets LevelOne
        // compare it whole.
        options.TimeStampFormat = 0;
        options.Q921Level = options.DSS1Level = level;
        // Four header octets and two elements of five make the expected length of 14.
        const ls::test::Bytes setup = Message({0x01}, 0x05).Ie(0x04, {0x80, 0x90, 0xA3}).Ie(0x70, {0x80, '1', '2'}).b;
        // Reference 0x81 has the flag set and value 1, shown as 1/001; content 0x0A is state 10.
        const ls::test::Bytes status = Message({0x81}, 0x7D).Ie(0x14, {0x0A}).b;
        using ls::test::Concat;
        using ls::test::LapdSignalling;
        using ls::test::ProTraceRecord;
        // The four octets before each message are the LAPD address and control fields. 0x00 0x81
        // gives SAPI 0 and TEI 0x81 >> 1 = 64, printed as 00/064, and the zero control octets give
        // S 000 R 000.
        return ls::test::ConvertTrace(dir, options,
                                      {ProTraceRecord(LapdSignalling(kTe), Concat({{0x00, 0x81, 0x00, 0x00}, setup})),
                                       ProTraceRecord(LapdSignalling(0), Concat({{0x02, 0x81, 0x00, 0x02}, status}))});
    }
};

} // namespace

TEST_F(Dss1TraceFile, LevelOne) {
    const std::vector<std::string> t = Convert(1);
    // ASSERT ends the test here on a wrong count, before t[0] and t[1] are indexed.
    ASSERT_EQ(t.size(), 2u);
    EXPECT_EQ(t[0], "01 TE C 00/064 I   S 000 R 000    DSS 1 0/001 L:14 SETUP     Speech CM 64k UserLay1:G711ALaw >12");
    // Recorded on the network side: the call state carries the network prefix.
    EXPECT_TRUE(EndsWith(t[1], "    DSS 1 1/001 L:07 STA       Cs:N10")) << t[1];
}

TEST_F(Dss1TraceFile, LevelTwo) {
    // The frame layer also runs at level 2 and writes its own text first, so just the end of each
    // text is compared. In the call state element "octet 3" is expected with four blanks, not the
    // five used in the number element.
    const std::vector<std::string> t = Convert(2);
    ASSERT_EQ(t.size(), 2u);
    // clang-format off
    EXPECT_TRUE(EndsWith(t[0], Lines({"\n DSS1 0/001 Length: 14",
                                      " SETUP ",
                                      "   Bearer capability",
                                      "     Length: 03",
                                      "     octet",
                                      "      Coding standard: CCITT standardized coding",
                                      "      Information transfer capability: Speech",
                                      "     octet",
                                      "      Transfer mode: Circuit mode",
                                      "      Information transfer rate: 64 kbit/s",
                                      "     octet",
                                      "      Layer 1 identification",
                                      "      User information layer 1 protocol: Recommendation G.711 A-law",
                                      "   Called party number",
                                      "     Length: 03",
                                      "     octet 3",
                                      "      Type of number: unknown",
                                      "      Numbering plan identification: Unknown",
                                      "     IA5: 12"})))
        << t[0];
    // clang-format on
    // clang-format off
    EXPECT_TRUE(EndsWith(t[1], Lines({"\n DSS1 1/001 Length: 07", " STATUS", "   Call state", "     Length: 01",
                                      "    octet 3", "      Coding standard: CCITT standardized coding",
                                      "      Call state value: N10 - Active"})))
        << t[1];
    // clang-format on
}
