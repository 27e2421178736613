// A PPP session in B-channel frames of a .cdm file, through the front end and
// the frame decoder: LCP negotiation, then IPv4 with TCP and UDP.
#include <gtest/gtest.h>

#include "PppFixture.h"
#include "TraceConversion.h"

namespace ppptest {
namespace {

constexpr uint32_t kTe = 0x1000;

ls::test::Bytes PppRecord(uint32_t flags, const Bytes& frame) {
    ls::test::ProTrace p;
    p.flags = flags;
    p.b2 = 5;
    p.b3 = 0;
    return ls::test::ProTraceRecord(p, Cat({{0xFF, 0x03}, frame}));
}

const Bytes kOptions = {0x01, 0x04, 0x05, 0xDC, 0x05, 0x06, 0x12, 0x34, 0x56, 0x78};

std::vector<std::string> Convert(uint16_t level) {
    ls::test::TempDir dir;
    ZOLMProtokollDekodieren options;
    options.TimeStampFormat = 0;
    options.PPPLevel = level;
    const std::vector<ls::test::Bytes> records = {
        PppRecord(kTe, Cat({{0xC0, 0x21, 0x01, 0x01, 0x00, 0x0E}, kOptions})),
        PppRecord(0, Cat({{0xC0, 0x21, 0x02, 0x01, 0x00, 0x0E}, kOptions})),
        // TCP SYN from 10.0.0.1:1025 to 10.0.0.2:80.
        PppRecord(kTe, {0x00, 0x21, 0x45, 0x00, 0x00, 0x28, 0x00, 0x01, 0x40, 0x00, 0x40, 0x06, 0x00, 0x00,
                        0x0A, 0x00, 0x00, 0x01, 0x0A, 0x00, 0x00, 0x02, 0x04, 0x01, 0x00, 0x50, 0x00, 0x00,
                        0x00, 0x64, 0x00, 0x00, 0x00, 0x00, 0x50, 0x02, 0x20, 0x00, 0x00, 0x00, 0x00, 0x00}),
        // A UDP answer from 10.0.0.2:53.
        PppRecord(0, {0x00, 0x21, 0x45, 0x00, 0x00, 0x1C, 0x00, 0x02, 0x00, 0x00, 0x40, 0x11, 0x00, 0x00,
                      0x0A, 0x00, 0x00, 0x02, 0x0A, 0x00, 0x00, 0x01, 0x00, 0x35, 0x04, 0x01, 0x00, 0x08,
                      0x00, 0x00}),
    };
    return ls::test::ConvertTrace(dir, options, records);
}

TEST(PppTraceFile, SummaryLevel) {
    const std::vector<std::string> t = Convert(1);
    ASSERT_EQ(t.size(), 4u);
    EXPECT_EQ(t[0], "01 TE \n 0xFFH 0x03H LCP\n Conf-Req 001 14 MRU 01500 MN Dec: 305419896  HEX: 12345678H");
    EXPECT_EQ(t[1], "01 NT \n 0xFFH 0x03H LCP\n Conf-Ack 001 14 MRU 01500 MN Dec: 305419896  HEX: 12345678H");
    EXPECT_EQ(t[2], "01 TE \n 0xFFH 0x03H IP\nIPIHL: 05401TCP  Source Address: 10.0.0.1  Destination Address: "
                    "10.0.0.2\n www-http08192Dec: 00000  HEX: 0000HDec: 00000  HEX: 0000H");
    EXPECT_EQ(t[3], "01 NT \n 0xFFH 0x03H IP\nIPIHL: 05282UDP  Source Address: 10.0.0.2  Destination Address: "
                    "10.0.0.1\n domain");
}

TEST(PppTraceFile, Level3) {
    const std::vector<std::string> t = Convert(3);
    ASSERT_EQ(t.size(), 4u);
    const std::string head = Lines({"", " 11111111 PPP Address octet: 0xFFH", " 00000011 PPP Control octet: 0x03H"});
    EXPECT_EQ(t[1], "01 NT " + head + "\n" +
                        Lines({kPad9 + " Protocol: C021H  Link Control Protocol (LCP)",
                               " 00000010  Code: Configure-Ack", " 00000001  Identifier: 001 ",
                               kPad9 + "   Length: 00014", " 00000001   Configuration Option:  Maximum-Receive-Unit",
                               " 00000100   Length: 004", kPad9 + "    MRU value:  01500",
                               " 00000101   Configuration Option:  Magic-Number", " 00000110   Length: 006",
                               kPad9 + "    Magic-Number: Dec: 305419896  HEX: 12345678H"}));
    EXPECT_EQ(t[3], "01 NT " + head + "\n" +
                        Lines({kPad9 + " Protocol: 0021H  Internet Protocol (IP)", " 01000101  Version / IHL",
                               " 0100----   Version: Internet Protocol (IP)", " ----0101   Internet Header Length: 05",
                               " 00000000  Type of Service", " ---0000-   TOS: normal service",
                               " 000-----   Precedence: Routine", kPad9 + "  Total Length: 00028",
                               kPad9 + "  Identification: 00002", " 00000000  Flags / Fragment Offset high",
                               " 000-----   Various Control Flags", " 0-------    reserved, must be zero",
                               " -0------    May Fragment", " --0-----    Last Fragment",
                               kPad9 + "  Fragment Offset: 00000", " 01000000  Time to Live: 64 second(s)",
                               " 00010001  Protocol: User Datagram (UDP)", kPad9 + "  Header Checksum: 00000",
                               kPad9 + "  Source Address: 10.0.0.2", kPad9 + "  Destination Address: 10.0.0.1",
                               kPad9 + "   Source Port:      00053 Domain Name Service",
                               kPad9 + "   Destination Port: 01025", kPad9 + "   Length: 00008",
                               kPad9 + "   Checksum: Dec: 00000  HEX: 0000"}));
    // The TCP segment ends with its control bits, window and checksums.
    EXPECT_NE(t[2].find(" ------1-    Synchronize sequence numbers significant"), std::string::npos);
    EXPECT_NE(t[2].find(kPad9 + "   Destination Port: 00080 World Wide Web HTTP"), std::string::npos);
}

} // namespace
} // namespace ppptest
