// The IPv4 decoder with its options, and the TCP and UDP headers with the
// port names.
#include "PppFixture.h"
#include "PppNames.h"

namespace ppptest {
namespace {

// Feeds IPv4 datagrams to the decoder and checks the header fields, options, fragments and the TCP
// or UDP text behind them. Ip runs one datagram through a fresh Decoder; the side it passes
// decides which port is named, and the protocol can be changed for the Van Jacobson case. Long
// expected texts are compared whole, built from Head and Join, while tests of a single field look
// for one line with Has. The last test calls PortName directly, without a decoder.
std::string Ip(const Bytes& datagram, uint16_t level = 2, uint8_t teSide = 1, uint16_t protocol = 0x0021) {
    Decoder d;
    return d.Field(protocol, datagram, level, teSide);
}

bool Has(const std::string& text, const std::string& line) {
    // Line breaks on both sides make the match cover a whole line, also the first and last one. A
    // search for "   Source Port:      00053" therefore fails when a port name follows, which the
    // side tests below rely on.
    return ("\n" + text + "\n").find("\n" + line + "\n") != std::string::npos;
}

// A TCP header of 20 octets without options: ports 1025 and 80, sequence number 1, data offset 5
// (0x50), acknowledgment and synchronize set (0x12), window 0x2000 = 8192. Other tests shorten or
// extend copies of it.
const Bytes kTcpSynAck = {0x04, 0x01, 0x00, 0x50, 0x00, 0x00, 0x00, 0x01, 0x00, 0x00,
                          0x00, 0x00, 0x50, 0x12, 0x20, 0x00, 0xAB, 0xCD, 0x00, 0x00};

TEST(Ipv4, TcpSegmentAtLevel2) {
    // Total length 0x0028 = 40 is this header plus the 20 TCP octets. Identification 0x1234 is
    // 4660, the flag octet 0x40 is Don't Fragment and 0xB1E6 is 45542. The service octet 0x10
    // gives "minimize delay".
    const Bytes datagram = {0x45, 0x10, 0x00, 0x28, 0x12, 0x34, 0x40, 0x00, 0x40, 0x06,
                            0xB1, 0xE6, 0xC0, 0xA8, 0x00, 0x01, 0x0A, 0x00, 0x00, 0x02};
    // clang-format off
    EXPECT_EQ(Ip(Cat({datagram, kTcpSynAck})),
              Lines({"", "  Version / IHL", "   Version: Internet Protocol (IP)", "   Internet Header Length: 05",
                     "  Type of Service", "   TOS: minimize delay", "   Precedence: Routine",
                     "  Total Length: 00040", "  Identification: 04660", "  Flags / Fragment Offset high",
                     "   Various Control Flags", "    reserved, must be zero", "    Don't Fragment",
                     "    Last Fragment", "  Fragment Offset: 00000", "  Time to Live: 64 second(s)",
                     "  Protocol: Transmission Control (TCP)", "  Header Checksum: 45542",
                     "  Source Address: 192.168.0.1", "  Destination Address: 10.0.0.2",
                     "   Source Port:      01025", "   Destination Port: 00080 World Wide Web HTTP",
                     "   Sequence Number: 1", "   Acknowledgment Number: 0", "   octet 13", "    Data Offset:5",
                     "    Reserved", "   octet 14", "    Reserved", "    Urgent Pointer field not significant",
                     "    Acknowledgment field significant", "    Push Function not active",
                     "    Reset the connection not significant", "    Synchronize sequence numbers significant",
                     "    No more data from sender not significant", "   Window value: 08192",
                     "   Checksum value: Dec: 43981  HEX: ABCDH", "   Urgent Pointer: Dec: 00000  HEX: 0000H"}));
    // clang-format on
}

// The datagram has 29 octets: 20 of IP header, 8 of UDP header and one of data. Its UDP Length
// says 16, and that is printed as it stands while one data octet is listed. In the summary "05297"
// is header length 05, total length 29 and identification 7. Level 3 puts the bits of an octet in
// front of a line and pads lines of wider fields with kPad9.
TEST(Ipv4, UdpDatagramAtLevels1And3) {
    // clang-format off
    const Bytes datagram = {0x45, 0x00, 0x00, 0x1D, 0x00, 0x07, 0x00, 0x00, 0x80, 0x11, 0xAB, 0xCD, 0x0A, 0x00,
                            0x00, 0x01, 0x0A, 0x00, 0x00, 0x02, 0x00, 0x35, 0x04, 0x01, 0x00, 0x10, 0x12, 0x34,
                            0xAA};
    // clang-format on
    // From the network side the source port is named.
    EXPECT_EQ(Ip(datagram, 1, 0), "\nIPIHL: 05297UDP  Source Address: 10.0.0.1  Destination Address: 10.0.0.2"
                                  "\n domainHex: AA Dez: 170 ASCII: \xAA");
    // clang-format off
    EXPECT_EQ(Ip(datagram, 3, 0),
              Lines({"", " 01000101  Version / IHL", " 0100----   Version: Internet Protocol (IP)",
                     " ----0101   Internet Header Length: 05", " 00000000  Type of Service",
                     " ---0000-   TOS: normal service", " 000-----   Precedence: Routine",
                     kPad9 + "  Total Length: 00029", kPad9 + "  Identification: 00007",
                     " 00000000  Flags / Fragment Offset high", " 000-----   Various Control Flags",
                     " 0-------    reserved, must be zero", " -0------    May Fragment", " --0-----    Last Fragment",
                     kPad9 + "  Fragment Offset: 00000", " 10000000  Time to Live: 128 second(s)",
                     " 00010001  Protocol: User Datagram (UDP)", kPad9 + "  Header Checksum: 43981",
                     kPad9 + "  Source Address: 10.0.0.1", kPad9 + "  Destination Address: 10.0.0.2",
                     kPad9 + "   Source Port:      00053 Domain Name Service", kPad9 + "   Destination Port: 01025",
                     kPad9 + "   Length: 00016", kPad9 + "   Checksum: Dec: 04660  HEX: 1234",
                     " 10101010 Hex: AA Dez: 170 ASCII: \xAA"}));
    // clang-format on
}

TEST(Ipv4, ShortAndOtherVersions) {
    // Versions other than 4 get no further field lines: the decoder skips four octets for each
    // unit of the header length. With 0x60 the length is 0, so the listing starts at 0x60 itself;
    // with 0x51 it is 1, so only the fifth octet, 0xDD, is left. Version 4 with header length 3 is
    // below the minimum of 5 and lists from the second octet on.
    EXPECT_EQ(Ip({}), "");
    // clang-format off
    EXPECT_EQ(Ip({0x45, 0x00}), Lines({"", "  Version / IHL", "   Version: Internet Protocol (IP)",
                                        "   Internet Header Length: 05", "  Type of Service",
                                        "   TOS: normal service", "   Precedence: Routine"}));
    // clang-format on
    EXPECT_EQ(Ip({0x60, 0x01}), Lines({"", "  Version / IHL", "   Version: Internet Protocol Version 6 (IPv6)",
                                       "   Internet Header Length: 00", OctetLine2(0x60), OctetLine2(0x01)}));
    // clang-format off
    EXPECT_EQ(Ip({0x43, 0xAA, 0xBB}),
              Lines({"", "  Version / IHL", "   Version: Internet Protocol (IP)",
                     "   Internet Header Length: 03 length of header too short for RFC 791", OctetLine2(0xAA),
                     OctetLine2(0xBB)}));
    // clang-format on
    // Another version: the octets its IHL covers are skipped.
    EXPECT_EQ(Ip({0x51, 0xAA, 0xBB, 0xCC, 0xDD}), Lines({"", "  Version / IHL", "   Version: ST Datagram Mode",
                                                         "   Internet Header Length: 01", OctetLine2(0xDD)}));
    // Cut after 14 octets: the source address octet by octet.
    const Bytes whole = Ipv4(6, {});
    // Octets 12 and 13 are the first two of the source address, so the cut falls inside that
    // field.
    const Bytes cut(whole.begin(), whole.begin() + 14);
    // The total length is still 20, since the field is printed as received and not adjusted to the
    // 14 octets present.
    std::vector<std::string> head = Head(5, 20, "Transmission Control (TCP)");
    // The two address lines are the last ones of Head; the cut datagram reaches neither in full.
    head.resize(head.size() - 2);
    EXPECT_EQ(Ip(cut), Join(head, {"  Source Address 1st octet", "  Source Address 2nd octet"}));
    // Cut inside Total Length and inside the fragment field.
    EXPECT_TRUE(Has(Ip({0x45, 0x00, 0x01}), "  Total Length octet high: 1"));
    // The seventh octet, 0x21, has the More Fragments bit 0x20 set, and its low five bits, here 1,
    // are the high part of the fragment offset.
    const std::string seven = Ip({0x45, 0x00, 0x00, 0x14, 0x00, 0x01, 0x21});
    EXPECT_TRUE(Has(seven, "    More Fragments") && Has(seven, "   Fragment Offset high: 1"));
}

TEST(Ipv4, TypeOfServiceAndFlags) {
    // Service octet 0xB8 is 101 1100 0: precedence 5 is CRITIC/ECP and the four service bits give
    // 12, which has no name. The flag octet 0x80 sets the reserved bit that must be zero.
    const std::string b8 = Ip(Ipv4(6, {}, {}, 0x80, 0x00, 0xB8));
    EXPECT_TRUE(Has(b8, "   TOS: Unknown: 12") && Has(b8, "   Precedence: CRITIC/ECP"));
    EXPECT_TRUE(Has(b8, "   Wrong value must be zero!"));
    // Service octet 0x03 is 000 0001 1: service value 1 is the monetary cost, and the set lowest
    // bit brings the line for future use.
    const std::string low = Ip(Ipv4(6, {}, {}, 0x00, 0x00, 0x03));
    EXPECT_TRUE(Has(low, "   Reserved for Future Use") && Has(low, "   TOS: minimize monetary cost"));
}

TEST(Ipv4, FragmentsAndProtocols) {
    // A first fragment goes to TCP; a later one is listed.
    EXPECT_TRUE(Has(Ip(Ipv4(6, kTcpSynAck, {}, 0x20, 0x00)), "   Source Port:      01025"));
    // Offset 0x00B9 is 185, in units of eight octets, so this payload starts 1480 octets into the
    // original data and holds no TCP header.
    const std::string later = Ip(Ipv4(6, {0x04, 0x01}, {}, 0x00, 0xB9));
    // Twenty-four characters are the label and five digits, which limits the comparison to this
    // one line.
    EXPECT_EQ(later.substr(later.find("  Fragment Offset")).substr(0, 24), "  Fragment Offset: 00185");
    // The payload could pass for the start of a source port; the missing port line shows that TCP
    // was not called.
    EXPECT_TRUE(Has(later, OctetLine2(0x04)) && !Has(later, "   Source Port high: "));
    // Van Jacobson uncompressed: a connection number, then TCP.
    Bytes vj = Ipv4(6, kTcpSynAck);
    // Octet 9 is the protocol field of the IP header. This packet form carries the connection
    // number there, so the decoder must go to TCP without reading a protocol from it.
    vj[9] = 7;
    const std::string v = Ip(vj, 2, 1, 0x002F);
    EXPECT_TRUE(Has(v, "  Connection Number: 7") && Has(v, "   Destination Port: 00080 World Wide Web HTTP"));
    EXPECT_TRUE(Has(Ip(Ipv4(255, {})), "  Protocol: IPv6 Hop-by-Hop Option"));
    EXPECT_TRUE(Has(Ip(Ipv4(200, {0x01})), "  Protocol: Unassigned"));
    // Header length 05, total length 20 and identification 1 run together in front of the short
    // protocol name.
    EXPECT_EQ(Ip(Ipv4(200, {}), 1), "\nIPIHL: 05201Unass  Source Address: 10.0.0.1  Destination Address: 10.0.0.2");
    // A protocol without a decoder: the payload as octet lines.
    EXPECT_EQ(Ip(Ipv4(47, {0x01})), Join(Head(5, 21, "General Routing Encapsulation"), {OctetLine2(0x01)}));
}

// One option area and the lines it must give at level 2. The area has to be a multiple of four
// octets, since the header length counts in units of four.
struct OptionCase {
    const char* name;
    Bytes options;
    std::vector<std::string> lines;
};

class Ipv4Options : public ::testing::TestWithParam<OptionCase> {};

TEST_P(Ipv4Options, Level2) {
    const OptionCase& c = GetParam();
    // Eight option octets give header length 5 + 8 / 4 = 7 and total length 28.
    const std::vector<std::string> head =
        Head(unsigned(5 + c.options.size() / 4), unsigned(20 + c.options.size()), "User Datagram (UDP)");
    std::string expected = Join(head, {});
    for (const std::string& l : c.lines) expected += "\n" + l;
    // The payload is empty, so the text must end with the last option line; an extra UDP line
    // would fail the comparison.
    EXPECT_EQ(Ip(Ipv4(17, {}, c.options)), expected);
}

// No Operation and End of Option List are single octets; the others have a length that counts the
// type and length octets. What follows End of Option List comes out as one hex row. An unknown
// type is split into its bits: 0x99 is 1 00 11001, copied, class 0, number 25, and 0x5E is 0 10
// 11110, not copied, class 2, number 30. The time stamp octet 0x13 holds overflow 1 and flag 3. A
// length beyond the area, such as 12 in an area of 8, lists the octets present.
INSTANTIATE_TEST_SUITE_P(
    Cases, Ipv4Options,
    ::testing::Values(
        OptionCase{"route_and_end",
                   {0x01, 0x01, 0x07, 0x07, 0x04, 0x0A, 0x00, 0x00, 0x01, 0x00, 0x00, 0x00},
                   {"  IP Option: No Operation", "  IP Option: No Operation", "  IP Option: Record Route (RR)",
                    "   Length: 7", "   Pointer: 4", "   Route Data:", OctetLine2(0x0A), OctetLine2(0x00),
                    OctetLine2(0x00), OctetLine2(0x01), "  IP Option: End of Option List", Row("0000", "..")}},
        OptionCase{"time_stamp_beyond_area",
                   {0x44, 0x0C, 0x05, 0x00, 0x11, 0x22, 0x33, 0x44},
                   {"  IP Option: Time Stamp (TS)", "   Length: 12", "   Pointer: 5", "   Octet 4", "    Overflow:0",
                    "    Flag:time stamps only", OctetLine2(0x11), OctetLine2(0x22), OctetLine2(0x33),
                    OctetLine2(0x44)}},
        OptionCase{"time_stamp_complete",
                   {0x44, 0x08, 0x05, 0x13, 0x11, 0x22, 0x33, 0x44},
                   {"  IP Option: Time Stamp (TS)", "   Length: 8", "   Pointer: 5", "   Octet 4", "    Overflow:1",
                    "    Flag:the internet fields are prespecified", OctetLine2(0x11), OctetLine2(0x22),
                    OctetLine2(0x33), OctetLine2(0x44)}},
        OptionCase{"stream_id_router_alert",
                   {0x88, 0x04, 0x12, 0x34, 0x94, 0x04, 0x00, 0x00},
                   {"  IP Option: Stream ID (SID)", "   Length: 4", "   Stream ID: Dec: 4660  HEX: 1234",
                    "  IP Option: Router Alert", "   Length: 4", "   0 - Router shall examine packet"}},
        OptionCase{"router_alert_reserved",
                   {0x94, 0x04, 0x00, 0x05},
                   {"  IP Option: Router Alert", "   Length: 4", "   reserved: 5"}},
        OptionCase{"unknown_type_last",
                   {0x01, 0x01, 0x01, 0x99},
                   {"  IP Option: No Operation", "  IP Option: No Operation", "  IP Option: No Operation",
                    "  Unknown IP Option", "   Copied flag: copied", "   Option class: control",
                    "   Option number: 25"}},
        OptionCase{"unknown_type_data",
                   {0x5E, 0x03, 0x41, 0x00},
                   {"  Unknown IP Option", "   Copied flag: not copied", "   Option class: debugging and measurement",
                    "   Option number: 30", "   Length: 3", OctetLine2(0x41), "  IP Option: End of Option List"}},
        // A length octet of 0 or 1 ends the walk; the octets after it are listed.
        OptionCase{"route_length_zero",
                   {0x07, 0x00, 0xAA, 0xBB},
                   {"  IP Option: Record Route (RR)", "   Length: 0", OctetLine2(0xAA), OctetLine2(0xBB)}},
        OptionCase{"unknown_length_one",
                   {0x55, 0x01, 0xAA, 0xBB},
                   {"  Unknown IP Option", "   Copied flag: not copied", "   Option class: debugging and measurement",
                    "   Option number: 21", "   Length: 1", OctetLine2(0xAA), OctetLine2(0xBB)}},
        OptionCase{"stream_id_beyond_area",
                   {0x01, 0x88, 0x08, 0x12},
                   {"  IP Option: No Operation", "  IP Option: Stream ID (SID)", "   Length: 8", OctetLine2(0x12)}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Udp, ShortDatagramsAndSides) {
    // Three octets: the source port, then the destination's high octet.
    EXPECT_EQ(Ip(Ipv4(17, {0x00, 0x35, 0x12})),
              Join(Head(5, 23, "User Datagram (UDP)"), {"   Source Port:      00053", "   Destination Port high: 18"}));
    // Both ports are 53, so the name can appear at either place, and only the side decides where
    // it does.
    const Bytes udp = {0x00, 0x35, 0x00, 0x35, 0x00, 0x0A, 0x00, 0x00, 0x41, 0x42};
    const std::string nt = Ip(Ipv4(17, udp), 2, 0);
    // Side 0 names the source port. Has compares whole lines, so the destination line must end
    // right after its digits.
    EXPECT_TRUE(Has(nt, "   Source Port:      00053 Domain Name Service") && Has(nt, "   Destination Port: 00053"));
    const std::string te = Ip(Ipv4(17, udp), 2, 1);
    EXPECT_TRUE(Has(te, "   Source Port:      00053") && Has(te, "   Destination Port: 00053 Domain Name Service"));
    // A rejected datagram's side (0xFF) names neither port.
    const std::string other = Ip(Ipv4(17, udp), 2, 0xFF);
    EXPECT_TRUE(Has(other, "   Source Port:      00053") && Has(other, "   Destination Port: 00053"));
    // Length 10 is the 8 header octets plus the two data octets, which follow as octet lines.
    EXPECT_TRUE(Has(te, "   Length: 00010") && Has(te, "   Checksum: Dec: 00000  HEX: 0000") &&
                Has(te, OctetLine2(0x41)));
}

TEST(Tcp, ShortSegmentsAndOptions) {
    // Six octets hold both ports and half of the sequence number, so its two octets get a line
    // each and decoding stops there.
    EXPECT_EQ(Ip(Ipv4(6, {0x04, 0x01, 0x00, 0x17, 0x00, 0x00})),
              Join(Head(5, 26, "Transmission Control (TCP)"),
                   {"   Source Port:      01025", "   Destination Port: 00023 Telnet", "   Sequence Number 1st: 0",
                    "   Sequence Number 2nd: 0"}));
    // Fifteen octets end one octet into the window; 0x20 is shown as 32.
    Bytes cut(kTcpSynAck.begin(), kTcpSynAck.begin() + 15);
    EXPECT_TRUE(Has(Ip(Ipv4(6, cut)), "   Window octet high: 32"));
    // Data offset 8: twelve option octets and the data as octet lines.
    Bytes withOptions = kTcpSynAck;
    // The high four bits become 8, a header of 32 octets.
    withOptions[12] = 0x80;
    // Thirteen octets, a to m: twelve for the options and one of data. They are listed alike, so
    // the text does not show where the options end.
    for (uint8_t i = 0; i < 13; ++i) withOptions.push_back(uint8_t(0x61 + i));
    const std::string t = Ip(Ipv4(6, withOptions));
    // The colon in the search text matters: the line for the urgent bit, "Urgent Pointer field",
    // comes earlier and must not match.
    EXPECT_EQ(t.substr(t.find("   Urgent Pointer: ")),
              Lines({"   Urgent Pointer: Dec: 00000  HEX: 0000H", OctetLine2('a'), OctetLine2('b'), OctetLine2('c'),
                     OctetLine2('d'), OctetLine2('e'), OctetLine2('f'), OctetLine2('g'), OctetLine2('h'),
                     OctetLine2('i'), OctetLine2('j'), OctetLine2('k'), OctetLine2('l'), OctetLine2('m')}));
    EXPECT_TRUE(Has(t, "    Data Offset:8"));
}

TEST(PortNames, ByRangeTransportAndLevel) {
    // One call of PortName and the text expected from it; tcp false means UDP.
    struct Case {
        uint16_t port;
        bool tcp;
        uint16_t level;
        const char* text;
    };
    // Port 520 has different names for TCP and UDP, and levels 2 and 3 both give a long text.
    // Ports without a name of their own, such as 270, 400, 4000 and 60000, get the general text of
    // their range, so null is not expected in this table.
    const Case cases[] = {
        {53, false, 1, "domain"},
        {53, false, 2, "Domain Name Service"},
        {80, true, 2, "World Wide Web HTTP"},
        {520, true, 1, "efs"},
        {520, true, 3, "extended file name server"},
        {520, false, 1, "router (RIP)"},
        {520, false, 2, "local routing process (on site)(RIP)"},
        {100, true, 1, "newacct"},
        {100, true, 2, "unauthorized use (newacct)"},
        {100, false, 1, "Unass. WKP"},
        {164, true, 1, "cmip-agent"},
        {164, false, 1, "smip-agent"},
        {164, false, 2, "CMIP/TCP Agent"},
        {15, true, 2, "Unassigned (was Netstat)"},
        {22, true, 1, "Unass. WKP"},
        {22, true, 2, "SSH Remote Login Protocol"},
        {161, false, 1, "smtp"},
        {204, true, 2, "None"},
        {230, true, 1, "Res. WKP"},
        {256, true, 2, "RAP"},
        {270, false, 2, "Unassigned Well Known Port"},
        {400, true, 1, "WKP"},
        {400, true, 2, "Well Known Port"},
        {1010, true, 1, "surf"},
        {1015, true, 2, "Reserved Well Known Port"},
        {1024, true, 1, "Res."},
        {1090, true, 2, "Unassigned registered Port"},
        {4000, true, 1, "RegPort"},
        {4000, true, 2, "Registered Port"},
        {8080, true, 2, "HTTP Alternate"},
        {9207, false, 1, "wap-vcal-s"},
        {60000, false, 2, "Dynamic or Private Port"},
    };
    // The texts are compared by content, not by pointer, and the port is added to a failure
    // message because the loop hides which case failed.
    for (const Case& c : cases) EXPECT_STREQ(ppp::PortName(c.port, c.tcp, c.level), c.text) << c.port;
    // At level 0 the result is null even for a port that has a name. OutputPorts relies on this to
    // print no name.
    EXPECT_EQ(ppp::PortName(80, true, 0), nullptr);
}

} // namespace
} // namespace ppptest
