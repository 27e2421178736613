// Every member decoder of the second group at level 3: bit pictures and the
// nine-blank padding of the breakdown.
#include "PppFixture.h"

namespace ppptest {
namespace {

// Checks the level 3 text, where a line for a single octet starts with that octet's bits and a
// heading or a line for a wider value starts with blanks of the same width. Each table case is
// decoded by protocol number; when it names a marker line, everything up to that line is dropped
// before an exact comparison, which lets the ICMP and IGMP cases leave out the IP header's lines.
// ATM ARP has a test of its own that enters through a whole frame.
struct Level3Case {
    const char* name;
    uint16_t protocol;
    Bytes data;
    std::string after; // the text compared is what follows this line ("" for all)
    std::vector<std::string> lines;
};

class MembersAtLevel3 : public ::testing::TestWithParam<Level3Case> {};

TEST_P(MembersAtLevel3, Text) {
    const Level3Case& c = GetParam();
    Decoder d;
    std::string t = d.Field(c.protocol, c.data, 3);
    if (!c.after.empty()) {
        const size_t at = t.find(c.after + "\n");
        // Must end the test: npos plus the marker's size would wrap round to a small valid offset
        // and compare the wrong text.
        ASSERT_NE(at, std::string::npos);
        // Keeps the line break after the marker, since the expected text puts one before each
        // line.
        t = t.substr(at + c.after.size());
    }
    std::string expected;
    for (const std::string& l : c.lines) expected += "\n" + l;
    EXPECT_EQ(t, expected);
}

// The BACP magic number line has 13 blanks here, the nine of the bit column and four more; at
// level 2 it has none.
const std::string kPad13(13, ' ');
// Last line of the IP header's text, after which the ICMP or IGMP lines begin.
const std::string kIpEnd3 = kPad9 + "  Destination Address: 10.0.0.2";

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    Cases, MembersAtLevel3,
    ::testing::Values(
        Level3Case{"chap", 0xC223, Control(3, 7, {'o', 'k'}), "",
                   {" 00000011  Code: Success", " 00000111  Identifier: 007", kPad9 + "   Length: 00006",
                    kPad9 + "  Message:", " 01101111 Hex: 6F Dez: 111 ASCII: o", " 01101011 Hex: 6B Dez: 107 ASCII: k"}},
        Level3Case{"cbcp", 0xC029, Control(1, 5, {0x01, 0x02}), "",
                   {" 00000001  Code: Configure-Request", " 00000101  Identifier: 005", kPad9 + "   Length: 00006",
                    " 00000001   Callback Type: No Callback", " 00000010   Length: 002"}},
        Level3Case{"ipcp", 0x8021, Control(1, 1, {0x03, 0x06, 0x0A, 0x00, 0x00, 0x01}), "",
                   {" 00000001  Code: Configure-Request", " 00000001  Identifier: 001", kPad9 + "   Length: 00010",
                    " 00000011   Configuration Option:  IP-Address", " 00000110   Length: 006",
                    kPad9 + "    IP-Address: 10.0.0.1"}},
        Level3Case{"ccp_stac", 0x80FD, Control(1, 1, {0x11, 0x05, 0x00, 0x01, 0x03}), "",
                   {" 00000001  Code: Configure-Request", " 00000001  Identifier: 001", kPad9 + "   Length: 00009",
                    " 00010001   Configuration Option:  Stac Electronics PPC", " 00000101   Length: 005",
                    kPad9 + "    History Count:  1 0x000001H", " 00000011    Check Mode: 3 0x03H",
                    " -----011     Sequence Number"}},
        Level3Case{"ipxcp", 0x802B, Control(1, 1, {0x04, 0x04, 0x00, 0x02}), "",
                   {" 00000001  Code: Configure-Request", " 00000001  Identifier: 001 ", kPad9 + "   Length: 00008",
                    " 00000100   Configuration Option:  IPX-Router-Protocol", " 00000100   Length: 004",
                    kPad9 + "    IPX-Router-Protocol: Novell RIP/SAP required (2)"}},
        Level3Case{"bacp", 0xC02B, Control(1, 1, {0x01, 0x06, 0x11, 0x22, 0x33, 0x44}), "",
                   {" 00000001  Code: Configure-Request", " 00000001  Identifier: 001 ", kPad9 + "   Length: 00010",
                    " 00000001   Configuration Option: Favored-Peer", " 00000110   Length: 006",
                    kPad13 + "Magic-Number: Dec: 287454020  HEX: 11223344H"}},
        Level3Case{"icmp", 0x0021, Ipv4(1, {0x08, 0x00, 0xF7, 0xFF, 0x00, 0x01, 0x00, 0x01}), kIpEnd3,
                   {" 00001000   Type: Echo", " 00000000   Code: 0", kPad9 + "   Header Checksum: Dec: 63487  HEX: F7FFH",
                    kPad9 + "   Identifier:      Dec: 00001  HEX: 0001H",
                    kPad9 + "   Sequence Number: Dec: 00001  HEX: 0001H"}},
        Level3Case{"igmp", 0x0021, Ipv4(2, {0x16, 0x00, 0xFA, 0x04, 0xE0, 0x00, 0x00, 0xFB}), kIpEnd3,
                   {" 00010110   IGMP Type: Version 2 Membership Report", " 00000000   Max Resp Time: 0",
                    kPad9 + "   Checksum value: Dec: 64004  HEX: FA04H", kPad9 + " Group Address: 224.0.0.251"}}),
    [](const auto& info) { return std::string(info.param.name); });
// clang-format on

TEST(MembersAtLevel3, AtmArpTypeAndLength) {
    Decoder d;
    // The first eight octets are an LLC/SNAP header with EtherType 0x0806, ARP. Hardware type
    // 0x0013 is 19, ATM. The last octet, 0x4C, is 01001100: its second-highest bit selects E.164
    // and its low six bits give the length 12.
    const std::string t = d.Frame({0xAA, 0xAA, 0x03, 0x00, 0x00, 0x00, 0x08, 0x06, 0x00, 0x13, 0x08, 0x00, 0x4C}, 3);
    // Drops the lines of the outer layers. If the hardware line is absent, find returns npos and
    // substr throws, which fails the test.
    EXPECT_EQ(t.substr(t.find("\n" + kPad9 + "   Hardware type:")),
              "\n" + Lines({kPad9 + "   Hardware type: Dec: 19  HEX: 0013H Asynchronous Transmission Mode (ATM)",
                            kPad9 + "   Protocol type: Dec: 2048  HEX: 0800H Internet IP (IPv4)",
                            " 01001100   Type & length of source ATM number", " -1------    Type: E.164 format",
                            " --001100    Length:  12"}));
}

} // namespace
} // namespace ppptest
