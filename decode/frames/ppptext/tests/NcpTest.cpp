// The network-layer control protocols IPCP, CCP and IPXCP, and the bandwidth
// allocation protocols BACP and BAP.
#include "PppFixture.h"

namespace ppptest {
namespace {

// Compares the exact text of control packets decoded under these five protocol numbers. Two
// table-driven suites build their packets with identifier 1 and derive the expected header from
// the body size: one wraps a single option in a Configure-Request, the other lets each BAP case
// choose its packet type and give the whole body. Both then append the case's own lines. Plain
// tests cover further codes, the one-line summaries of level 1, a BAP breakdown at level 3 and a
// type without a name.
constexpr uint16_t kIpcp = 0x8021, kCcp = 0x80FD, kIpxcp = 0x802B, kBacp = 0xC02B, kBap = 0xC02D;

// Uses a new Decoder for each call, so the expectations of one test do not depend on their order.
// Calls without a level get the line-by-line text of level 2.
std::string Field(uint16_t protocol, const Bytes& packet, uint16_t level = 2) {
    Decoder d;
    return d.Field(protocol, packet, level);
}

// Ends in one blank. IPCP, CCP and IPXCP names add a second, while the known BACP and BAP names
// follow directly; the text for an unknown type adds it under BACP and BAP as well.
const std::string kOpt = "   Configuration Option: ";

// A Configure-Request of one option, and the option's lines at level 2.
struct OptionCase {
    const char* name;
    // Besides choosing the decoder, this decides which form of header the test expects.
    uint16_t protocol;
    // Type, length and value, with the length octet counting all three parts: ipcp_address has 2 +
    // 4 octets and so 0x06. Nothing checks the octet against the list, so a mistyped one changes
    // what is decoded.
    Bytes option;
    // Without line breaks and without the packet header, both of which the test adds.
    std::vector<std::string> lines;
};

class ControlOptions : public ::testing::TestWithParam<OptionCase> {};

TEST_P(ControlOptions, Level2) {
    const OptionCase& c = GetParam();
    // IPXCP and BACP print a blank after the identifier, IPCP and CCP do not. A protocol newly
    // added to the table has to be put on the right side of this test, or its cases fail on that
    // blank.
    const bool padded = c.protocol == kIpxcp || c.protocol == kBacp;
    // The header's 4 octets are added to the option: ipcp_addresses with 10 octets expects a
    // Length of 14.
    std::string expected = Header("Configure-Request", 1, unsigned(c.option.size() + 4), padded);
    for (const std::string& l : c.lines) expected += "\n" + l;
    EXPECT_EQ(Field(c.protocol, Control(1, 1, c.option)), expected);
}

// Several cases differ by length alone. MPPC with length 6 is shown as four octets of supported
// bits, but with length 3 as plain values. Stac without its mode octet names the two count octets
// by position and computes no count. In ipcp_iphc_cut the first value is whole, 0x000F or 15, and
// the second has one octet left, shown as its high octet. The 0x0061 cases expect their two fields
// to be decoded even though the protocol's name is printed as unknown. The OUI 0080C2 is read as
// one number, 128 * 256 + 194 = 32962.
INSTANTIATE_TEST_SUITE_P(
    Cases, ControlOptions,
    ::testing::Values(
        OptionCase{"ipcp_address",
                   kIpcp,
                   {0x03, 0x06, 0x0A, 0x00, 0x00, 0x01},
                   {kOpt + " IP-Address", "   Length: 006", "    IP-Address: 10.0.0.1"}},
        OptionCase{"ipcp_dns",
                   kIpcp,
                   {0x81, 0x06, 0x00, 0x00, 0x00, 0x00},
                   {kOpt + " Primary DNS Server Address", "   Length: 006", "    IP-Address: 0.0.0.0"}},
        OptionCase{"ipcp_addresses",
                   kIpcp,
                   {0x01, 0x0A, 0x0A, 0x00, 0x00, 0x01, 0x0A, 0x00, 0x00, 0x02},
                   {kOpt + " IP-Addresses (deprecated)", "   Length: 010", "    Source IP-Address: 10.0.0.1",
                    "    Destination IP-Address: 10.0.0.2"}},
        OptionCase{"ipcp_address_cut",
                   kIpcp,
                   {0x03, 0x04, 0x0A, 0x00},
                   {kOpt + " IP-Address", "   Length: 004", "    IP-Address 1st octet", "    IP-Address 2nd octet"}},
        OptionCase{"ipcp_vj",
                   kIpcp,
                   {0x02, 0x06, 0x00, 0x2D, 0x0F, 0x01},
                   {kOpt + " IP-Compression-Protocol", "   Length: 006", "    IPCP:  Van Jacobson Compressed TCP/IP",
                    "    Max-Slot-Id:  015", "    Comp-Slot-Id: The slot identifier may be compressed"}},
        OptionCase{"ipcp_vj_unknown_slot",
                   kIpcp,
                   {0x02, 0x06, 0x00, 0x2D, 0x0F, 0x07},
                   {kOpt + " IP-Compression-Protocol", "   Length: 006", "    IPCP:  Van Jacobson Compressed TCP/IP",
                    "    Max-Slot-Id:  015", "    Comp-Slot-Id: unknown 07H"}},
        OptionCase{"ipcp_iphc",
                   kIpcp,
                   {0x02, 0x08, 0x00, 0x61, 0x00, 0x0F, 0x00, 0x3F},
                   {kOpt + " IP-Compression-Protocol", "   Length: 008",
                    "    IPCP:  Unknown network-layer protocol of specific packets Type Hex: 0061",
                    "    TCP_SPACE: Dec: 00015  HEX: 000FH", "    NON_TCP_SPACE: Dec: 00063  HEX: 003FH"}},
        OptionCase{"ipcp_iphc_cut",
                   kIpcp,
                   {0x02, 0x07, 0x00, 0x61, 0x00, 0x0F, 0x01},
                   {kOpt + " IP-Compression-Protocol", "   Length: 007",
                    "    IPCP:  Unknown network-layer protocol of specific packets Type Hex: 0061",
                    "    TCP_SPACE: Dec: 00015  HEX: 000FH", "    NON_TCP_SPACE octet high: 1"}},
        OptionCase{"ipcp_other_compression",
                   kIpcp,
                   {0x02, 0x05, 0x00, 0x2F, 0x41},
                   {kOpt + " IP-Compression-Protocol", "   Length: 005", "    IPCP:  Van Jacobson Uncompressed TCP/IP",
                    "    Data", OctetLine2(0x41)}},
        OptionCase{"ipcp_compression_high",
                   kIpcp,
                   {0x02, 0x03, 0x00},
                   {kOpt + " IP-Compression-Protocol", "   Length: 003", "    IPCP field high: 0"}},
        OptionCase{"ipcp_unknown",
                   kIpcp,
                   {0x20, 0x03, 0x41},
                   {kOpt + " Unknown Optional Code Type Dec: 032", "   Length: 003", OctetLine2(0x41)}},
        OptionCase{"ccp_mppc",
                   kCcp,
                   {0x12, 0x06, 0x00, 0x00, 0x00, 0x01},
                   {kOpt + " Microsoft PPC", "   Length: 006", "    Supported Bits 1st octet: 0x00H",
                    "    Supported Bits 2nd octet: 0x00H", "    Supported Bits 3rd octet: 0x00H",
                    "    Supported Bits 4th octet: 0x01H negotiate MPPC"}},
        OptionCase{"ccp_mppc_other_length",
                   kCcp,
                   {0x12, 0x03, 0x01},
                   {kOpt + " Microsoft PPC", "   Length: 003", "    Values", OctetLine2(0x01)}},
        OptionCase{"ccp_stac",
                   kCcp,
                   {0x11, 0x05, 0x00, 0x01, 0x03},
                   {kOpt + " Stac Electronics PPC", "   Length: 005", "    History Count:  1 0x000001H",
                    "    Check Mode: 3 0x03H", "     Sequence Number"}},
        OptionCase{"ccp_stac_unknown_mode",
                   kCcp,
                   {0x11, 0x05, 0x00, 0x01, 0x0F},
                   {kOpt + " Stac Electronics PPC", "   Length: 005", "    History Count:  1 0x000001H",
                    "    Check Mode: 15 0x0FH", "     Unknown: 15 0x0FH"}},
        OptionCase{"ccp_stac_cut",
                   kCcp,
                   {0x11, 0x04, 0x00, 0x01},
                   {kOpt + " Stac Electronics PPC", "   Length: 004", "    History Count 1st octet",
                    "    History Count 2nd octet"}},
        OptionCase{"ccp_lzs_dcp", kCcp, {0x17, 0x02}, {kOpt + " LZS-DCP", "   Length: 002"}},
        OptionCase{"ccp_deflate", kCcp, {0x1A, 0x03, 0x0F}, {kOpt + " Deflate", "   Length: 003", OctetLine2(0x0F)}},
        OptionCase{"ccp_predictor",
                   kCcp,
                   {0x01, 0x03, 0x41},
                   {kOpt + " Predictor type 1", "   Length: 003", "    Values:", OctetLine2(0x41)}},
        OptionCase{"ccp_oui",
                   kCcp,
                   {0x00, 0x07, 0x00, 0x80, 0xC2, 0x05, 0x41},
                   {kOpt + " OUI", "   Length: 007", "    OUI: 32962 0080C2H", "    Subtype: 5", "    Values",
                    OctetLine2(0x41)}},
        OptionCase{"ccp_unknown_type",
                   kCcp,
                   {0x05, 0x03, 0x41},
                   {kOpt + " Unknown Optional Code Type Dec: 005", "   Length: 003", OctetLine2(0x41)}},
        OptionCase{
            "ipxcp_router",
            kIpxcp,
            {0x04, 0x04, 0x00, 0x02},
            {kOpt + " IPX-Router-Protocol", "   Length: 004", "    IPX-Router-Protocol: Novell RIP/SAP required (2)"}},
        OptionCase{"ipxcp_router_other",
                   kIpxcp,
                   {0x04, 0x05, 0x00, 0x09, 0x41},
                   {kOpt + " IPX-Router-Protocol", "   Length: 005", "    IPX-Router-Protocol value:  00009",
                    "    Data:", OctetLine2(0x41)}},
        OptionCase{"ipxcp_compression",
                   kIpxcp,
                   {0x03, 0x04, 0x02, 0x35},
                   {kOpt + " IPX-Compression-Protocol", "   Length: 004",
                    "    IPX-Compression-Protocol: Shiva Compressed NCP/IPX (0x0235)"}},
        OptionCase{
            "ipxcp_compression_high",
            kIpxcp,
            {0x03, 0x03, 0x00},
            {kOpt + " IPX-Compression-Protocol", "   Length: 003", "    IPX-Compression-Protocol octet high: 0"}},
        OptionCase{"ipxcp_unknown",
                   kIpxcp,
                   {0x07, 0x02},
                   {kOpt + " Unknown Optional Code Type Dec: 007  HEX: 07H", "   Length: 002"}},
        OptionCase{"bacp_favored_peer",
                   kBacp,
                   {0x01, 0x06, 0x11, 0x22, 0x33, 0x44},
                   {kOpt + "Favored-Peer", "   Length: 006", "Magic-Number: Dec: 287454020  HEX: 11223344H"}},
        OptionCase{"bacp_unknown",
                   kBacp,
                   {0x02, 0x03, 0x41},
                   {kOpt + " Unknown Optional Code Type Dec: 002  HEX: 02H", "   Length: 003", OctetLine2(0x41)}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ControlPackets, CodesAndSummaries) {
    // CCP puts its Data heading four blanks in, whereas IPCP's Terminate-Request below uses three;
    // the texts are compared exactly, so the two cannot share one string.
    EXPECT_EQ(Field(kCcp, Control(14, 3, {0x01, 0x02})),
              Header("Reset-Request", 3, 6, false) + "\n    Data:" + OctetLines2({0x01, 0x02}));
    EXPECT_EQ(Field(kCcp, Control(14, 3, {0x01}), 1), "\n Reset-Rej0035Hex: 01 Dez: 001 ASCII: .");
    // The CCP summary sets identifier and length side by side without a blank: 001 and 6 become
    // 0016.
    EXPECT_EQ(Field(kCcp, Control(1, 1, {0x17, 0x02}), 1), "\n Conf-Req0016 LZS-DCP");
    // Here 00110 is identifier 001 followed by length 10, the header's 4 octets plus an option of
    // 6.
    EXPECT_EQ(Field(kIpcp, Control(1, 1, {0x81, 0x06, 0x00, 0x00, 0x00, 0x00}), 1),
              "\n Conf-Req00110 PrimDNSServAddr    IP-Address: 0.0.0.0");
    // Three numbers run together: code 020, identifier 001 and length 4, the smallest a packet can
    // have, since the body is empty.
    EXPECT_EQ(Field(kIpcp, Control(20, 1, {}), 1), "\n Unknown Code: 0200014");
    EXPECT_EQ(Field(kIpcp, Control(5, 1, {0x41})),
              Header("Terminate-Request", 1, 5, false) + "\n   Data:" + OctetLines2({0x41}));
    // IPXCP lists the body of every code but 1 to 4 without a heading.
    EXPECT_EQ(Field(kIpxcp, Control(5, 1, {0x41, 0x42})),
              Header("Terminate-Request", 1, 6, true) + OctetLines2({0x41, 0x42}));
    // BACP, unlike IPCP and CCP, sets blanks around identifier and length in its summary.
    EXPECT_EQ(Field(kBacp, Control(1, 1, {0x01, 0x06, 0x11, 0x22, 0x33, 0x44}), 1),
              "\n Conf-Req 001 10 FP Dec: 287454020  HEX: 11223344H");
    // The rejected packet is listed as octets under its heading and not decoded further.
    EXPECT_EQ(Field(kBacp, Control(7, 1, {0x41})),
              Header("Code-Reject", 1, 5, true) + "\n   Rejected-Packet:" + OctetLines2({0x41}));
}

// A BAP packet and the lines after its header at level 2.
struct BapCase {
    const char* name;
    // Also the index into kBapNames, so a case must stay within 1 to 8. Type 9 is tested
    // separately because it would read past the end of that array.
    uint8_t type;
    // What follows the four header octets. The cases of types 2 and 4 begin with a response code,
    // and options start after it; the other cases begin with an option at once.
    Bytes body;
    std::vector<std::string> lines;
};

class BapPackets : public ::testing::TestWithParam<BapCase> {};

// Indexed by packet type. Types start at 1, so the empty first entry keeps index and type equal;
// the order must not change.
const char* const kBapNames[] = {"",
                                 "Call-Request",
                                 "Call-Response",
                                 "Callback-Req",
                                 "Callback-Response",
                                 "Link-Drop-Query-Request",
                                 "Link-Drop-Query-Response",
                                 "Call-Status-Indication",
                                 "Call-Status-Response"};

// An option that does not belong in the packet type is still decoded: its name gets the "not
// allowed" note, and its length and value lines follow as usual. A case therefore has to list
// those lines too.
TEST_P(BapPackets, Level2) {
    const BapCase& c = GetParam();
    // BAP uses the header form with the blank after the identifier. For call_request, 7 octets of
    // body and 4 of header give 11.
    std::string expected = Header(kBapNames[c.type], 1, unsigned(c.body.size() + 4), true);
    for (const std::string& l : c.lines) expected += "\n" + l;
    EXPECT_EQ(Field(kBap, Control(c.type, 1, c.body)), expected);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    Cases, BapPackets,
    ::testing::Values(
        BapCase{"call_request", 1, {0x01, 0x05, 0x00, 0x40, 0x01, 0x03, 0x02},
                {kOpt + "Link-Type", "   Length: 005", "    Link Speed value:  00064 0x0040H", "    Link Type",
                 "     ISDN", kOpt + "No-Phone-Number-Needed", "   Length: 002"}},
        BapCase{"link_types", 3, {0x01, 0x05, 0x00, 0x40, 0x03},
                {kOpt + "Link-Type", "   Length: 005", "    Link Speed value:  00064 0x0040H", "    Link Type",
                 "     ISDN     X.25"}},
        BapCase{"call_response_not_allowed", 2, {0x00, 0x03, 0x02},
                {"  Response Code: Request-Ack", kOpt + "No-Phone-Number-Needed not allowed in this datagram",
                 "   Length: 002"}},
        BapCase{"unknown_response_code", 4, {0x09},
                {"  Response Code: Unknown Code Type Dec: 009  HEX: 09H"}},
        BapCase{"link_drop_query", 5, {0x05, 0x04, 0x00, 0x07},
                {kOpt + "Link-Discriminator", "   Length: 004", "    Link Discriminator:  00007"}},
        BapCase{"call_status", 7, {0x06, 0x04, 0x00, 0x01},
                {kOpt + "Call-Status", "   Length: 004", "    Status: successful call", "    Action: Retry"}},
        BapCase{"call_status_other", 7, {0x06, 0x05, 0x07, 0x05, 0x41},
                {kOpt + "Call-Status", "   Length: 005", "    Status: 7 0x07H", "    Action: Unknown 5 0x05H",
                 OctetLine2(0x41)}},
        BapCase{"phone_delta", 3, {0x02, 0x06, 0x01, 0x04, 0x35, 0x35},
                {kOpt + "Phone-Delta", "   Length: 006", "    Sub-Option Type: Subscriber-Number",
                 "    Sub-Option Length: 4", "    Sub-Option:", OctetLine2(0x35), OctetLine2(0x35)}},
        BapCase{"reason_in_any_type", 5, {0x04, 0x05, 'a', 'b', 'c'},
                {kOpt + "Reason", "   Length: 005", "    Reason:", "   abc"}},
        BapCase{"link_type_not_allowed", 5, {0x01, 0x03, 0x00},
                {kOpt + "Link-Type not allowed in this datagram", "   Length: 003", "    Link Speed octet high: 0"}},
        BapCase{"unknown_option", 1, {0x09, 0x02},
                {kOpt + " Unknown Optional Code Type Dec: 009  HEX: 09H", "   Length: 002"}}),
    [](const auto& info) { return std::string(info.param.name); });
// clang-format on

TEST(Bap, SummaryAndUnknownType) {
    // The 11 is the header's 4 octets plus options of 5 and 2. The speed 0x0040 appears as 64 in
    // decimal and again in hex, while the link type octet leaves no trace at this level.
    EXPECT_EQ(Field(kBap, Control(1, 1, {0x01, 0x05, 0x00, 0x40, 0x01, 0x03, 0x02}), 1),
              "\n Call-Req 001 11 Link-Type 00064 0x0040H No-Phone-No.-Needed");
    // The link type is a set of bits, not a number: 0x03 has the two lowest set, so ISDN and X.25
    // both appear. They share one line, each behind a picture of its own bit, after the line that
    // shows the whole octet.
    EXPECT_EQ(Field(kBap, Control(1, 1, {0x01, 0x05, 0x00, 0x40, 0x03}), 3).substr(0),
              Lines({"", " 00000001  Code: Call-Request", " 00000001  Identifier: 001 ", kPad9 + "   Length: 00009",
                     " 00000001   Configuration Option: Link-Type", " 00000101   Length: 005",
                     kPad9 + "    Link Speed value:  00064 0x0040H", " 00000011    Link Type",
                     " -------1     ISDN ------1-     X.25"}));
    // For a type without a name the body is not walked as options: 0x41 comes out as an octet line
    // straight after the header, without a heading.
    EXPECT_EQ(Field(kBap, Control(9, 1, {0x41})),
              Header("Unknown Code Type Dec: 009  HEX: 09H", 1, 5, true) + OctetLines2({0x41}));
}

} // namespace
} // namespace ppptest
