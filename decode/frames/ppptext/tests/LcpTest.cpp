// The LCP decoder: packet header edge cases, the bodies of every code and the
// configuration options with their value decoders.
#include <cstdlib>

#include "PppFixture.h"

namespace ppptest {
namespace {

// Feeds hand-built LCP packets to the decoder and compares the complete text it returns, so a
// changed blank or line break fails a case. Two table-driven suites carry most of the checks: one
// holds whole packets with their whole text, the other holds single options that the test wraps in
// a Configure-Request, deriving the header's length from the option's size. Packets with a missing
// or wrong Length are spelled out octet by octet, because the packet builder used elsewhere fills
// in a matching one. Plain tests add the header edge cases and the one-line summaries of level 1.
Bytes Lcp(uint8_t code, uint8_t id, const Bytes& body) { return Control(code, id, body); }

// Decodes under 0xC021, the PPP protocol number of LCP, with a new Decoder per call so that no
// decoder state passes from one expectation to the next. Despite the 2 in the name, the level can
// be overridden; the summary checks pass 1.
std::string Lcp2(const Bytes& packet, uint16_t level = 2) {
    Decoder d;
    return d.Field(0xC021, packet, level);
}

// Takes the identifier and length as the zero-padded digits seen in the output; atoi drops the
// padding again, so "00016" is passed on as 16. The call must stay qualified, since the plain name
// would find this function, which has no four-argument form. The final true goes with the blank
// that LCP prints after the identifier.
std::string Header(const char* code, const char* id, const char* length) {
    return ppptest::Header(code, unsigned(atoi(id)), unsigned(atoi(length)), true);
}

TEST(LcpHeader, ShortPacketsAndLengths) {
    // The empty first string yields the line break that opens the decoded text.
    EXPECT_EQ(Lcp2({0x01}), Lines({"", "  Code: Configure-Request"}));
    // Length needs two octets. With one of them present, the text shows that octet's value under
    // its own label and no length.
    EXPECT_EQ(Lcp2({0x01, 0x02, 0x00}),
              Lines({"", "  Code: Configure-Request", "  Identifier: 002 ", "   Length octet high: 0"}));
    // A Length beyond the packet is reported; the body is decoded as present.
    const Bytes body = {0x11, 0x22, 0x33, 0x44, 0x55, 0x66, 0x77, 0x88};
    // These lines bring their own leading line break, so they are appended directly to a heading;
    // a single OctetLine2 needs one put before it.
    const std::string lines = OctetLines2(body);
    // Length 0x0010 claims 16 octets, but 4 of header and 8 of body make 12, so the report line
    // appears between header and body.
    EXPECT_EQ(Lcp2(Cat({{0x05, 0x01, 0x00, 0x10}, body})),
              Header("Terminate-Request", "001", "00016") +
                  "\nLength of packet too big for saved data\n   Data:" + lines);
    // 0x000C is 12, exactly the 4 + 8 octets present, so the same body comes without the report
    // line.
    EXPECT_EQ(Lcp2(Cat({{0x05, 0x01, 0x00, 0x0C}, body})),
              Header("Terminate-Request", "001", "00012") + "\n   Data:" + lines);
    // An unknown code at both levels; its body as octet lines.
    EXPECT_EQ(Lcp2(Lcp(0x20, 1, {0xAB})),
              Header("Unknown Code Type Dec: 032  HEX: 20H", "001", "00005") + "\n" + OctetLine2(0xAB));
    // At the summary level an octet line starts with the pending summary.
    EXPECT_EQ(Lcp2(Lcp(0x20, 1, {0xAB}), 1), "\nUnk. Code: 032 001 5Hex: AB Dez: 171 ASCII: \xAB");
}

struct Body {
    // Becomes the last part of the test's name, so it must be unique within the suite and use just
    // letters, digits and underscores, or GoogleTest refuses it.
    const char* name;
    // The whole packet, four header octets included, although the struct is called Body.
    Bytes packet;
    std::string expected;
};

class LcpBodies : public ::testing::TestWithParam<Body> {};

TEST_P(LcpBodies, Level2) { EXPECT_EQ(Lcp2(GetParam().packet), GetParam().expected); }

// Values that are cut off are not computed. In time_remaining_cut the body has 6 octets: 4
// complete the magic number, and the 2 left of the seconds are named by position instead of being
// shown as a number. Complete seconds are shown in decimal and hex, so 0x00000E10 gives 3600,
// while four FF octets mean no timeout. Each header length here is written by hand and must equal
// the body size plus 4, as in echo_request with 5 + 4 = 9.
INSTANTIATE_TEST_SUITE_P(
    Cases, LcpBodies,
    ::testing::Values(
        Body{"terminate_data", Lcp(5, 1, {0xAA, 0xBB}),
             Header("Terminate-Request", "001", "00006") + Lines({"", "   Data:", OctetLine2(0xAA), OctetLine2(0xBB)})},
        Body{"code_reject", Lcp(7, 2, {0x01, 0x02}),
             Header("Code-Reject", "002", "00006") +
                 Lines({"", "   Rejected-Packet:", OctetLine2(0x01), OctetLine2(0x02)})},
        Body{"echo_request", Lcp(9, 3, {0x12, 0x34, 0x56, 0x78, 0xAA}),
             Header("Echo-Request", "003", "00009") +
                 Lines({"", "Magic-Number: Dec: 305419896  HEX: 12345678H", "   Data:", OctetLine2(0xAA)})},
        Body{"echo_reply_short_magic", Lcp(10, 3, {0x12, 0x34, 0x56}),
             Header("Echo-Reply", "003", "00007") +
                 Lines({"", "    Magic-Number 1st octet", "    Magic-Number 2nd octet", "    Magic-Number 3rd octet"})},
        Body{"identification", Lcp(12, 4, {0x00, 0x00, 0x00, 0x02, 'a', 'b', 'c'}),
             Header("Identification", "004", "00011") +
                 Lines({"", "Magic-Number: Dec: 2  HEX: 00000002H", "   Message:", "   abc"})},
        Body{"time_remaining_forever", Lcp(13, 5, {0x00, 0x00, 0x00, 0x01, 0xFF, 0xFF, 0xFF, 0xFF}),
             Header("Time-Remaining", "005", "00012") +
                 Lines({"", "Magic-Number: Dec: 1  HEX: 00000001H", "   Seconds-Remaining:no timeout, forever"})},
        Body{"time_remaining_message", Lcp(13, 5, {0x00, 0x00, 0x00, 0x01, 0x00, 0x00, 0x0E, 0x10, 0x41}),
             Header("Time-Remaining", "005", "00013") +
                 Lines({"", "Magic-Number: Dec: 1  HEX: 00000001H", "   Seconds-Remaining: 3600  00000E10H",
                        "   Message:", OctetLine2(0x41)})},
        Body{"time_remaining_cut", Lcp(13, 5, {0x00, 0x00, 0x00, 0x01, 0x00, 0x0E}),
             Header("Time-Remaining", "005", "00010") +
                 Lines({"", "Magic-Number: Dec: 1  HEX: 00000001H", "   Seconds-Remaining 1st octet",
                        "   Seconds-Remaining 2nd octet"})},
        Body{"protocol_reject_high_octet", Lcp(8, 6, {0x80}),
             Header("Protocol-Reject", "006", "00005") + "\n   Rejected Protocol field high: 128"},
        // No member for the rejected protocol: its field as octet lines.
        Body{"protocol_reject_unknown", Lcp(8, 6, {0x00, 0x2D, 0x99}),
             Header("Protocol-Reject", "006", "00007") +
                 Lines({"", "   Rejected Protocol:  Van Jacobson Compressed TCP/IP", OctetLine2(0x99)})}),
    [](const auto& info) { return std::string(info.param.name); });

// A Configure-Request holding one option, and the option's lines.
struct Option {
    const char* name;
    // Type, length and value as sent. The length octet counts the type and itself, so 0x05 in
    // auth_chap_md5 covers three octets of value. It is written by hand, which lets a case give a
    // length that does not fit.
    Bytes option;
    std::vector<std::string> lines;
};

class LcpOptions : public ::testing::TestWithParam<Option> {};

TEST_P(LcpOptions, Level2) {
    const Option& c = GetParam();
    char length[8];
    // The 4 stands for code, identifier and the two length octets: an option of 5 octets gives
    // "00009".
    snprintf(length, sizeof length, "%05zu", c.option.size() + 4);
    std::string expected = Header("Configure-Request", "001", length);
    for (const std::string& l : c.lines) expected += "\n" + l;
    // Code 1 and identifier 1 must agree with the "Configure-Request" and "001" used for the
    // expected header.
    EXPECT_EQ(Lcp2(Lcp(1, 1, c.option)), expected);
}

// Ends in a blank, and the LCP option names add one of their own, so two blanks separate them in
// the text.
const std::string kOpt = "   Configuration Option: ";

// The length octet decides how much value belongs to an option. In endpoint_magic_blocks, 11
// octets less type, length and class leave 8, which is two magic numbers; in endpoint_ip_long the
// address takes 4 of the 6 left and the other two become octet lines. In endpoint_mac_cut 3 of 6
// address octets are present, so they are named by position. The line in quality_lqr is built by
// hand because its hex and character columns lie 52 blanks apart, unlike an ordinary octet line.
INSTANTIATE_TEST_SUITE_P(
    Cases, LcpOptions,
    ::testing::Values(
        Option{"auth_chap_md5",
               {0x03, 0x05, 0xC2, 0x23, 0x05},
               {kOpt + " Authentification-Protocol", "   Length: 005",
                "    Authent. Protocol:  Challenge Handshake Authentication Protocol (CHAP)",
                "    Algorithm: CHAP with MD5"}},
        Option{"auth_ms_chap_v2",
               {0x03, 0x05, 0xC2, 0x23, 0x81},
               {kOpt + " Authentification-Protocol", "   Length: 005",
                "    Authent. Protocol:  Challenge Handshake Authentication Protocol (CHAP)",
                "    Algorithm: MS-CHAP v2 (MD4)"}},
        Option{"auth_chap_unknown",
               {0x03, 0x06, 0xC2, 0x23, 0x07, 0x99},
               {kOpt + " Authentification-Protocol", "   Length: 006",
                "    Authent. Protocol:  Challenge Handshake Authentication Protocol (CHAP)",
                "    Algorithm: unknown Dec: 007  HEX: 07H", OctetLine2(0x99)}},
        Option{"auth_pap",
               {0x03, 0x04, 0xC0, 0x23},
               {kOpt + " Authentification-Protocol", "   Length: 004",
                "    Authent. Protocol:  Password Authentication Protocol (PAP)"}},
        Option{"auth_pap_data",
               {0x03, 0x05, 0xC0, 0x23, 0xAA},
               {kOpt + " Authentification-Protocol", "   Length: 005",
                "    Authent. Protocol:  Password Authentication Protocol (PAP)", "    Data:", OctetLine2(0xAA)}},
        Option{"auth_high_octet",
               {0x03, 0x03, 0xC0},
               {kOpt + " Authentification-Protocol", "   Length: 003", "    Authent. Protocol field high: 192"}},
        Option{"quality_lqr",
               {0x04, 0x05, 0xC0, 0x25, 0x41},
               {kOpt + " Quality-Protocol", "   Length: 005", "    Quality Protocol:  Link Quality Report", "    Data",
                "   41" + std::string(52, ' ') + "A"}},
        Option{"accm",
               {0x02, 0x06, 0x00, 0x0A, 0x00, 0x00},
               {kOpt + " Async-Control-Character-Map", "   Length: 006", "    ACCM 1st octet: Dec: 000  HEX: 00H",
                "    ACCM 2nd octet: Dec: 010  HEX: 0AH", "    ACCM 3rd octet: Dec: 000  HEX: 00H",
                "    ACCM 4th octet: Dec: 000  HEX: 00H"}},
        Option{"magic_short",
               {0x05, 0x05, 0x12, 0x34, 0x56},
               {kOpt + " Magic-Number", "   Length: 005", "    Magic-Number 1st octet", "    Magic-Number 2nd octet",
                "    Magic-Number 3rd octet"}},
        Option{
            "fcs_16", {0x09, 0x03, 0x02}, {kOpt + " FCS-Alternatives", "   Length: 003", "    FCS: CCITT 16-bit FCS"}},
        Option{"fcs_unknown",
               {0x09, 0x03, 0x04},
               {kOpt + " FCS-Alternatives", "   Length: 003", "    FCS:  unknown Dec: 004  HEX: 04H"}},
        Option{"self_describing_pad",
               {0x0A, 0x04, 0x05, 0x01},
               {kOpt + " Self-Describing-Pad", "   Length: 004", "    Maximum:  005", OctetLine2(0x01)}},
        Option{"numbered_mode",
               {0x0B, 0x04, 0x07, 0x01},
               {kOpt + " Numbered-Mode", "   Length: 004", "    Window:  007", "    Address", OctetLine2(0x01)}},
        Option{"callback",
               {0x0D, 0x03, 0x06},
               {kOpt + " Callback", "   Length: 003", "    Operation: Location is determined during CBCP negotiation"}},
        Option{
            "mrru", {0x11, 0x04, 0x05, 0xDC}, {kOpt + " Multilink-MRRU", "   Length: 004", "    MRRU value:  01500"}},
        Option{"mrru_high", {0x11, 0x03, 0x05}, {kOpt + " Multilink-MRRU", "   Length: 003", "    MRRU octet high: 5"}},
        Option{"endpoint_mac",
               {0x13, 0x09, 0x03, 0x00, 0x11, 0x22, 0x33, 0x44, 0x55},
               {kOpt + " Multilink-Endpoint-Discriminator", "   Length: 009",
                "    Class: IEEE 802.1 Globally Assigned MAC Address", "    MAC-Address: 00-11-22-33-44-55"}},
        Option{"endpoint_mac_cut",
               {0x13, 0x06, 0x03, 0x00, 0x11, 0x22},
               {kOpt + " Multilink-Endpoint-Discriminator", "   Length: 006",
                "    Class: IEEE 802.1 Globally Assigned MAC Address", "    MAC-Address 1st octet",
                "    MAC-Address 2nd octet", "    MAC-Address 3rd octet"}},
        Option{"endpoint_magic_blocks",
               {0x13, 0x0B, 0x04, 0x11, 0x22, 0x33, 0x44, 0x55, 0x66, 0x77, 0x88},
               {kOpt + " Multilink-Endpoint-Discriminator", "   Length: 011", "    Class: PPP Magic-Number Block",
                "Magic-Number: Dec: 287454020  HEX: 11223344H", "Magic-Number: Dec: 1432778632  HEX: 55667788H"}},
        Option{"endpoint_ip",
               {0x13, 0x07, 0x02, 0xC0, 0xA8, 0x00, 0x01},
               {kOpt + " Multilink-Endpoint-Discriminator", "   Length: 007",
                "    Class: Internet Protocol (IP) Address", "    Host IP-Address: 192.168.0.1"}},
        Option{"endpoint_ip_long",
               {0x13, 0x09, 0x02, 0xC0, 0xA8, 0x00, 0x01, 0xFF, 0xFF},
               {kOpt + " Multilink-Endpoint-Discriminator", "   Length: 009",
                "    Class: Internet Protocol (IP) Address", "    Host IP-Address: 192.168.0.1", OctetLine2(0xFF),
                OctetLine2(0xFF)}},
        Option{"endpoint_unknown_class",
               {0x13, 0x04, 0x09, 0x41},
               {kOpt + " Multilink-Endpoint-Discriminator", "   Length: 004", "    Class: unknown Dec: 009  HEX: 09H",
                "    Address:", OctetLine2(0x41)}},
        Option{"link_discriminator",
               {0x17, 0x04, 0x00, 0x07},
               {kOpt + " Link Discriminator for BACP", "   Length: 004", "    Link Discriminator:  00007"}},
        Option{"unknown_type",
               {0x40, 0x03, 0x41},
               {kOpt + " Unknown Optional Code Type Dec: 064  HEX: 40H", "   Length: 003", OctetLine2(0x41)}},
        // A length octet below 2: the next option follows the length octet.
        Option{"length_zero",
               {0x07, 0x00, 0x08, 0x02},
               {kOpt + " Protocol-Field-Compression", "   Length: 000", kOpt + " Address-and-Control-Field-Compression",
                "   Length: 002"}},
        // A value beyond the packet: the octets left, and the walk ends.
        Option{"length_overrun",
               {0x01, 0x08, 0x05, 0xDC},
               {kOpt + " Maximum-Receive-Unit", "   Length: 008", OctetLine2(0x05), OctetLine2(0xDC)}},
        Option{"type_only", {0x01}, {kOpt + " Maximum-Receive-Unit"}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(LcpOptions, SummaryLevel) {
    // Three options of 4, 4 and 2 octets plus the header give the 14 after the identifier. 0x05DC
    // is printed as 01500, 0xC023 is shortened to PAP, and the unknown type 0x40 appears as 064
    // although it has no value.
    EXPECT_EQ(Lcp2(Lcp(1, 1, {0x01, 0x04, 0x05, 0xDC, 0x03, 0x04, 0xC0, 0x23, 0x40, 0x02}), 1),
              "\n Conf-Req 001 14 MRU 01500 AP PAP Unk. Opt. Code: 064");
}

} // namespace
} // namespace ppptest
