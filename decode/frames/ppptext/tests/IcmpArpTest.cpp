// ICMP messages with the quoted datagram decoded again, IGMP, and the ARP
// family (Ethernet ARP, RARP, InARP, ATMARP).
#include "PppFixture.h"

namespace ppptest {
namespace {

// Checks the text of ICMP, IGMP and ARP messages. ICMP and IGMP messages are wrapped by Ipv4 and
// go in as PPP protocol 0x0021 through Ip; ARP packets go in as whole frames through Arp. Both
// paths then use After to cut away the outer headers, so a test states only the lines of the
// message itself. An ICMP error quotes a datagram that is decoded again, which is why some
// expected texts hold a second IP header.
std::string Ip(const Bytes& datagram, uint16_t level = 2, uint8_t teSide = 1) {
    Decoder d;
    return d.Field(0x0021, datagram, level, teSide);
}

// The text an IP datagram of protocol 1 or 2 carrying `message` gives,
// after its header lines.
std::string After(const std::string& text, const std::string& headLast) {
    // The first match counts. A quoted datagram repeats the same destination line, and its header
    // has to stay in the text that is returned.
    const size_t at = text.find(headLast);
    // The marker text makes a comparison fail visibly when the header line is absent. Without the
    // test, npos plus the size would wrap round to a small offset and return text from the wrong
    // place.
    return at == std::string::npos ? "<no header>" : text.substr(at + headLast.size());
}

// The last header line of a datagram without options. It depends on the destination address that
// Ipv4 puts in, 10.0.0.2.
const std::string kIpEnd = "  Destination Address: 10.0.0.2";

TEST(Icmp, EchoRequest) {
    Bytes data;
    // Thirty-two octets: a to z, then a to f again.
    for (uint8_t i = 0; i < 32; ++i) data.push_back(uint8_t('a' + i % 26));
    // Type 8, code 0, checksum, identifier 1 and sequence number 1. The checksum octets 0xF7 0xFF
    // read as 247 * 256 + 255 = 63487.
    const Bytes echo = Cat({{0x08, 0x00, 0xF7, 0xFF, 0x00, 0x01, 0x00, 0x01}, data});
    EXPECT_EQ(After(Ip(Ipv4(1, echo)), kIpEnd),
              "\n" +
                  Lines({"   Type: Echo", "   Code: 0", "   Header Checksum: Dec: 63487  HEX: F7FFH",
                         "   Identifier:      Dec: 00001  HEX: 0001H", "   Sequence Number: Dec: 00001  HEX: 0001H"}) +
                  OctetLines2(data));
}

// A UDP datagram from 10.0.0.1:53 to 10.0.0.2:1025 as an ICMP error quotes it.
const Bytes kQuotedUdp = Ipv4(17, {0x00, 0x35, 0x04, 0x01, 0x00, 0x08, 0x00, 0x00});

// Type 3 with code 3. The four unused octets are all zero and come out as one hex row, then the
// quoted datagram starts with its own IP header lines.
TEST(Icmp, DestinationUnreachableQuotesTheDatagram) {
    const std::string t = Ip(Ipv4(1, Cat({{0x03, 0x03, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00}, kQuotedUdp})));
    // The quoted datagram has 20 header octets and 8 UDP octets, hence the total length of 28.
    std::vector<std::string> quoted = Head(5, 28, "User Datagram (UDP)");
    // Head begins with an empty entry that yields the leading line break. The break is written out
    // below, so keeping the entry would demand one line break too many.
    quoted.erase(quoted.begin());
    // The side given to the outer datagram also holds for the quoted one: with side 1 the
    // destination port 1025 gets a name and the source port 53 does not.
    EXPECT_EQ(After(t, kIpEnd),
              "\n" +
                  Lines({"   Type: Destination Unreachable", "   Code: Port Unreachable",
                         "   Header Checksum: Dec: 00000  HEX: 0000H", "   Unused: ", Row("00000000", "....")}) +
                  "\n" +
                  Join(quoted, {"   Source Port:      00053", "   Destination Port: 01025 network blackjack",
                                "   Length: 00008", "   Checksum: Dec: 00000  HEX: 0000"}));
}

TEST(Icmp, FragmentationNeededWithMtu) {
    // For code 4 the four octets behind the checksum split in two: two unused octets, then the
    // MTU, 0x05D4 = 5 * 256 + 212 = 1492.
    const Bytes message = Cat({{0x03, 0x04, 0x00, 0x00, 0x00, 0x00, 0x05, 0xD4}, kQuotedUdp});
    const std::string two = After(Ip(Ipv4(1, message)), kIpEnd);
    // Only the part ahead of the quoted header is compared. The empty last entry in the expected
    // lines stands for the line break before that header.
    EXPECT_EQ(two.substr(0, two.find("  Version / IHL")),
              "\n" +
                  Lines({"   Type: Destination Unreachable", "   Code: Fragmentation Needed and Don't Fragment was Set",
                         "   Header Checksum: Dec: 00000  HEX: 0000H", "   Unused: ", Row("0000", ".."),
                         "   Next Hop-MTU: 1492", ""}));
    // The MTU at every level: at the summary level behind the hex row.
    EXPECT_NE(Ip(Ipv4(1, message), 1).find(Row("0000", "..") + "\n1492"), std::string::npos);
}

TEST(Icmp, SummaryLineInOrderAroundTheQuotedDatagram) {
    Decoder d;
    // A complete PPP frame: address 0xFF, control 0x03, protocol 0x0021, then the datagram. Going
    // in through Frame makes the frame's own summary part of the line under test.
    const Bytes frame =
        Cat({{0xFF, 0x03, 0x00, 0x21}, Ipv4(1, Cat({{0x03, 0x03, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00}, kQuotedUdp}))});
    // "05561" is header length 05, total length 56 and identification 1 without separators; 56 is
    // 20 + 8 + 28. The quoted header gives "05281" for its 28 octets. The text has to keep this
    // order: outer header, ICMP texts, hex row, quoted header, port name.
    EXPECT_EQ(d.Frame(frame, 1),
              "\n 0xFFH 0x03H IP\nIPIHL: 05561ICMP  Source Address: 10.0.0.1  Destination Address: 10.0.0.2"
              "\nDest. Unreach.Port Unreach. \n" +
                  Row("00000000", "....") +
                  "\n\nIPIHL: 05281UDP  Source Address: 10.0.0.1  Destination Address: 10.0.0.2\n blackjack");
}

// One ICMP message and its level 2 lines. The message starts at the type octet, as the IP header
// is added by the test, and the name becomes the suffix of the test's name.
struct MessageCase {
    const char* name;
    Bytes message;
    std::vector<std::string> lines;
};

class IcmpMessages : public ::testing::TestWithParam<MessageCase> {};

TEST_P(IcmpMessages, Level2) {
    std::string expected;
    // Each line gets its break in front, so the expected text matches what follows the last IP
    // header line, which has no break of its own.
    for (const std::string& l : GetParam().lines) expected += "\n" + l;
    EXPECT_EQ(After(Ip(Ipv4(1, GetParam().message)), kIpEnd), expected);
}

// The cut cases end inside a field and expect a line for each octet present. A router
// advertisement pairs a four-octet address with a four-octet preference; the cut one stops two
// octets into the first preference. Lifetime 0x0708 is 1800 and pointer 0x14 is 20. In
// time_exceeded_unused_set one unused octet is 1, so the four are listed singly instead of as the
// one hex row that zeros give. Codes without a name are printed as numbers, and the redirect body
// is listed raw.
INSTANTIATE_TEST_SUITE_P(
    Cases, IcmpMessages,
    ::testing::Values(
        MessageCase{
            "three_octets", {0x08, 0x00, 0xF7}, {"   Type: Echo", "   Code: 0", "   Header Checksum high: 247"}},
        MessageCase{"unknown_code", {0x03, 0x0D}, {"   Type: Destination Unreachable", "   Code: unknown: 13"}},
        MessageCase{"reserved_type", {0x2A, 0x01}, {"   Type: Unknown Reserved Dec: 42", "   Code: 01"}},
        MessageCase{"unassigned_type", {0x07, 0x00}, {"   Type: Unassigned", "   Code: 00"}},
        MessageCase{"echo_code_not_zero", {0x00, 0x05}, {"   Type: Echo Reply", "   Code: unknown: 05"}},
        MessageCase{"alternate_host",
                    {0x06, 0x00},
                    {"   Type: Alternate Host Address", "   Code: 0 Alternate Address for Host"}},
        MessageCase{"router_advertisement",
                    {0x09, 0x00, 0x00, 0x00, 0x02, 0x02, 0x07, 0x08, 0xC0, 0xA8, 0x00, 0x01,
                     0x00, 0x00, 0x00, 0x0A, 0xC0, 0xA8, 0x00, 0x02, 0x00, 0x00, 0x00, 0x05},
                    {"   Type: Router Advertisement", "   Code: 0", "   Header Checksum: Dec: 00000  HEX: 0000H",
                     "   Num Addrs: 2", "   Addr Entry Size: 2", "   Lifetime value: Dec: 01800  HEX: 0708H",
                     "   Router Address 1: 192.168.0.1", "   Preference Level 1: 0.0.0.10",
                     "   Router Address 2: 192.168.0.2", "   Preference Level 2: 0.0.0.5"}},
        MessageCase{"router_advertisement_cut",
                    {0x09, 0x00, 0x00, 0x00, 0x02, 0x02, 0x07, 0x08, 0xC0, 0xA8, 0x00, 0x01, 0x00, 0x00},
                    {"   Type: Router Advertisement", "   Code: 0", "   Header Checksum: Dec: 00000  HEX: 0000H",
                     "   Num Addrs: 2", "   Addr Entry Size: 2", "   Lifetime value: Dec: 01800  HEX: 0708H",
                     "   Router Address 1: 192.168.0.1", "   Preference Level 1 1st octet",
                     "   Preference Level 1 2nd octet"}},
        MessageCase{"router_solicitation",
                    {0x0A, 0x00, 0x00, 0x00, 0x00, 0x00, 0x01},
                    {"   Type: Router Selection", "   Code: 0", "   Header Checksum: Dec: 00000  HEX: 0000H",
                     "   Reserved 1st octet: Dec: 000  HEX: 00H", "   Reserved 2nd octet: Dec: 000  HEX: 00H",
                     "   Reserved 3rd octet: Dec: 001  HEX: 01H"}},
        MessageCase{"parameter_problem",
                    {0x0C, 0x00, 0x00, 0x00, 0x14, 0x00, 0x00, 0x00, 0x45},
                    {"   Type: Parameter Problem", "   Code: Pointer indicates the error",
                     "   Header Checksum: Dec: 00000  HEX: 0000H", "   Pointer: Dec: 020  HEX: 14H",
                     "   Unused 1st octet: Dec: 000  HEX: 00H", "   Unused 2nd octet: Dec: 000  HEX: 00H",
                     "   Unused 3rd octet: Dec: 000  HEX: 00H", OctetLine2(0x45)}},
        MessageCase{"time_exceeded_unused_set",
                    {0x0B, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x01},
                    {"   Type: Time Exceeded", "   Code: Time to Live exceeded in Transit",
                     "   Header Checksum: Dec: 00000  HEX: 0000H", "   Unused 1st octet: Dec: 000  HEX: 00H",
                     "   Unused 2nd octet: Dec: 000  HEX: 00H", "   Unused 3rd octet: Dec: 000  HEX: 00H",
                     "   Unused 4th octet: Dec: 001  HEX: 01H"}},
        MessageCase{"echo_cut_identifier",
                    {0x08, 0x00, 0x00, 0x00, 0x00, 0x07, 0x01},
                    {"   Type: Echo", "   Code: 0", "   Header Checksum: Dec: 00000  HEX: 0000H",
                     "   Identifier:      Dec: 00007  HEX: 0007H",
                     "   Sequence Number high octet: Dec: 001  HEX: 01H"}},
        MessageCase{"redirect_body",
                    {0x05, 0x01, 0x00, 0x00, 0x41},
                    {"   Type: Redirect", "   Code: Redirect datagrams for the Host",
                     "   Header Checksum: Dec: 00000  HEX: 0000H", OctetLine2(0x41)}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Icmp, SummaryTexts) {
    // "4201" is type 42 followed by code 01.
    EXPECT_EQ(After(Ip(Ipv4(1, {0x2A, 0x01}), 1), "Destination Address: 10.0.0.2"), "\nUnk Reserv.: 4201");
    // An unassigned type shows no type number, so the "00" is the code alone.
    EXPECT_EQ(After(Ip(Ipv4(1, {0x07, 0x00}), 1), "Destination Address: 10.0.0.2"), "\nUnass.00");
}

TEST(Icmp, QuotedErrorsNestOnlySoDeep) {
    // The innermost datagram is UDP, so port lines would show that the decoder had gone all the
    // way down.
    Bytes datagram = Ipv4(17, {0x00, 0x35, 0x04, 0x01, 0x00, 0x08, 0x00, 0x00});
    // Each round wraps the datagram in 8 ICMP and 20 IP octets, so thirty rounds give 28 + 30 * 28
    // = 868 octets.
    for (int i = 0; i < 30; ++i) datagram = Ipv4(1, Cat({{0x03, 0x03, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00}, datagram}));
    Decoder d;
    const std::string t = d.Field(0x0021, datagram, 2, 1);
    size_t errors = 0;
    // Each error message prints its type name once, so counting the name counts the levels
    // decoded. The search resumes one character further on, or it would find the same place again.
    for (size_t at = t.find("Destination Unreachable"); at != std::string::npos;
         at = t.find("Destination Unreachable", at + 1))
        ++errors;
    // The outermost error is not a nested one, hence the 1 in addition to the bound.
    EXPECT_EQ(errors, 1 + PPProtocol::kMaxNesting);
    // Past the bound the quoted octets are listed; the datagram holding them
    // is not cut short.
    EXPECT_NE(t.find(OctetLine2(0x45)), std::string::npos);
    // The UDP header lies thirty levels down, beyond the bound, so no port line may appear.
    EXPECT_EQ(t.find("   Source Port:"), std::string::npos);
}

TEST(Igmp, Messages) {
    const std::string head = "  Protocol: Internet Group Management (IGMP)";
    // The checksum 0xFA04 is 250 * 256 + 4 = 64004. The group address line is indented by one
    // space, not three like the lines above it.
    EXPECT_EQ(After(Ip(Ipv4(2, {0x16, 0x00, 0xFA, 0x04, 0xE0, 0x00, 0x00, 0xFB})), kIpEnd),
              "\n" + Lines({"   IGMP Type: Version 2 Membership Report", "   Max Resp Time: 0",
                            "   Checksum value: Dec: 64004  HEX: FA04H", " Group Address: 224.0.0.251"}));
    // Three octets: 0x64 is the response time 100, and the lone checksum octet 0xFA is shown as
    // 250.
    EXPECT_EQ(After(Ip(Ipv4(2, {0x22, 0x64, 0xFA})), kIpEnd),
              "\n" + Lines({"   IGMP Type: Reserved", "   Max Resp Time: 100", "   Checksum octet high: 250"}));
    // A group address cut after two octets gives two labels without values.
    EXPECT_EQ(After(Ip(Ipv4(2, {0x11, 0x00, 0x00, 0x00, 0xE0, 0x00})), kIpEnd),
              "\n" + Lines({"   IGMP Type: Membership Query", "   Max Resp Time: 0",
                            "   Checksum value: Dec: 00000  HEX: 0000H", " Group Address 1st octet",
                            " Group Address 2nd octet"}));
    // The summary leaves out the maximum response time and runs the type text straight into the
    // checksum.
    EXPECT_EQ(After(Ip(Ipv4(2, {0x16, 0x00, 0xFA, 0x04, 0xE0, 0x00, 0x00, 0xFB}), 1), "10.0.0.2"),
              "\nV2 MembRepDec: 64004  HEX: FA04H Group Address: 224.0.0.251");
    // A message of one octet must still leave the IP header's protocol line intact.
    EXPECT_NE(Ip(Ipv4(2, {0x11})).find(head), std::string::npos);
}

// An ARP packet in an LLC/SNAP frame with Ethertype 0x0806.
std::string Arp(const Bytes& packet, uint16_t level = 2) {
    Decoder d;
    // The prefix is LLC 0xAA 0xAA 0x03, an OUI of three zero octets and the Ethertype 0x0806,
    // which is 2054 in decimal.
    const std::string t = d.Frame(Cat({{0xAA, 0xAA, 0x03, 0x00, 0x00, 0x00, 0x08, 0x06}, packet}), level);
    // The marker has the layout of level 2, so text of another detail level may not contain it.
    // The summary check below calls Frame itself for that reason.
    return After(t, "  Ethertype:  02054 0806H ARP");
}

const Bytes kMacA = {0x00, 0x11, 0x22, 0x33, 0x44, 0x55}, kIpA = {0x0A, 0x00, 0x00, 0x01};
// The target hardware address is all zero, since a request is sent to find it out. The decoder
// lists the zeros like other octets.
const Bytes kMacB = {0x00, 0x00, 0x00, 0x00, 0x00, 0x00}, kIpB = {0x0A, 0x00, 0x00, 0x02};

TEST(Arp, EthernetRequest) {
    // Eight fixed octets, then sender and target pairs of 6 and 4 octets as the two length octets
    // say: 8 + 2 * (6 + 4) = 28.
    const Bytes packet = Cat({{0x00, 0x01, 0x08, 0x00, 0x06, 0x04, 0x00, 0x01}, kMacA, kIpA, kMacB, kIpB});
    // clang-format off
    EXPECT_EQ(Arp(packet), "\n" + Lines({"   Hardware type: Dec: 1  HEX: 0001H Ethernet (10Mb)",
                                          "   Protocol type: Dec: 2048  HEX: 0800H Internet IP (IPv4)",
                                          "   byte length of each hardware address: 6",
                                          "   byte length of each protocol address: 4",
                                          "   Operation code: Dec: 1  HEX: 0001H REQUEST",
                                          "   Hardware address of sender"}) +
                               OctetLines2(kMacA) + "\n   Protocol address of sender" + OctetLines2(kIpA) +
                               "\n   Hardware address of target" + OctetLines2(kMacB) +
                               "\n   Protocol address of target" + OctetLines2(kIpB));
    // clang-format on
    // The summary texts of the frame and the packet form one line, which the
    // first octet line closes.
    Decoder d;
    const std::string one = d.Frame(Cat({{0xAA, 0xAA, 0x03, 0x00, 0x00, 0x00, 0x08, 0x06}, packet}), 1);
    // The comparison ends before the second octet of the sender address, 0x11. The first character
    // of the level 2 octet line is dropped from the search text because at level 1 the line begins
    // directly with "Hex:".
    EXPECT_EQ(one.substr(0, one.find(OctetLine2(0x11).substr(1))),
              "\n 0xAAH 0xAAH 3 03H  OUI: 0 000000H 02054 0806H \n Dec: 1  HEX: 0001H Ethernet (10Mb) Dec: 2048  HEX: "
              "0800H Internet IP (IPv4) 6 4 Dec: 1  HEX: 0001H REQUESTHex: 00 Dez: 000 ASCII: .\n");
}

TEST(Arp, OperationsAndShortPackets) {
    // The packet ends with the operation code, so its line is the last one of the text, and the
    // part behind the last line break is enough.
    auto operation = [](uint8_t op) {
        const std::string t = Arp({0x00, 0x01, 0x08, 0x00, 0x06, 0x04, 0x00, op});
        return t.substr(t.rfind('\n') + 1);
    };
    // Operations 8 and 3 belong to InARP and RARP; they share the code path of plain ARP.
    EXPECT_EQ(operation(8), "   Operation code: Dec: 8  HEX: 0008H InARP-Request");
    EXPECT_EQ(operation(3), "   Operation code: Dec: 3  HEX: 0003H request Reverse");
    // An operation without a name still shows its number, 99 = 0x63, followed by "Unknown".
    EXPECT_EQ(operation(99), "   Operation code: Dec: 99  HEX: 0063H Unknown");
    // With hardware type 15 the fifth octet is listed raw, whereas with type 1 it is read as the
    // hardware address length.
    EXPECT_EQ(Arp({0x00, 0x0F, 0x08, 0x00, 0x41}),
              "\n" + Lines({"   Hardware type: Dec: 15  HEX: 000FH Frame Relay",
                            "   Protocol type: Dec: 2048  HEX: 0800H Internet IP (IPv4)", OctetLine2(0x41)}));
    // One octet of the protocol type gives a label without its value.
    EXPECT_EQ(Arp({0x00, 0x01, 0x08}),
              "\n" + Lines({"   Hardware type: Dec: 1  HEX: 0001H Ethernet (10Mb)", "   Protocol Type 1st octet"}));
    EXPECT_EQ(Arp({0x00}), "\n   Hardware type 1st octet");
    // An address longer than the octets left: those octets, then nothing.
    EXPECT_EQ(Arp({0x00, 0x01, 0x08, 0x00, 0x06, 0x04, 0x00, 0x02, 0x00, 0x11, 0x22}),
              "\n" +
                  Lines({"   Hardware type: Dec: 1  HEX: 0001H Ethernet (10Mb)",
                         "   Protocol type: Dec: 2048  HEX: 0800H Internet IP (IPv4)",
                         "   byte length of each hardware address: 6", "   byte length of each protocol address: 4",
                         "   Operation code: Dec: 2  HEX: 0002H REPLY", "   Hardware address of sender"}) +
                  OctetLines2({0x00, 0x11, 0x22}));
    // The operation code is cut after its first octet: both address lengths are already printed,
    // and no address label follows.
    EXPECT_EQ(Arp({0x00, 0x01, 0x08, 0x00, 0x06, 0x04, 0x00}),
              "\n" + Lines({"   Hardware type: Dec: 1  HEX: 0001H Ethernet (10Mb)",
                            "   Protocol type: Dec: 2048  HEX: 0800H Internet IP (IPv4)",
                            "   byte length of each hardware address: 6", "   byte length of each protocol address: 4",
                            "   Operation code 1st octet"}));
}

TEST(Arp, AtmArp) {
    Bytes number;
    // Twelve distinct octets, 0x30 to 0x3B, so a shifted or shortened number shows up in the octet
    // lines.
    for (uint8_t i = 0; i < 12; ++i) number.push_back(uint8_t(0x30 + i));
    // In ATMARP the type and length share one octet: 0x4C has the bit 0x40 set for E.164 and the
    // length 12 in its low bits, while 0x14 has it clear, giving NSAPA with length 20. The fixed
    // part is 12 octets, and the addresses follow in the order source number, source protocol
    // address, target number, target protocol address. The subaddresses have length 0 and take no
    // room.
    const Bytes packet = Cat(
        {{0x00, 0x13, 0x08, 0x00, 0x4C, 0x00, 0x00, 0x01, 0x04, 0x14, 0x00, 0x04}, number, kIpA, {0x41, 0x42}, kIpB});
    // The target number claims 20 octets and finds two before the target's
    // protocol address would follow.
    EXPECT_EQ(
        Arp(packet),
        "\n" +
            Lines({"   Hardware type: Dec: 19  HEX: 0013H Asynchronous Transmission Mode (ATM)",
                   "   Protocol type: Dec: 2048  HEX: 0800H Internet IP (IPv4)",
                   "   Type & length of source ATM number", "    Type: E.164 format", "    Length:  12",
                   "   Type & length of source ATM subaddress", "    Type: ATM Forum NSAPA format", "    Length:  0",
                   "   Operation code: Dec: 1  HEX: 0001H REQUEST", "   Length of source protocol address: 4",
                   "   Type & length of target ATM number:", "    Type: ATM Forum NSAPA format", "    Length:  20",
                   "   Type & length of target ATM subaddress:", "    Type: ATM Forum NSAPA format", "    Length:  0",
                   "   Length of target protocol address: 4", "   Source ATM number"}) +
            OctetLines2(number) + "\n   Source protocol address" + OctetLines2(kIpA) + "\n   target ATM number" +
            OctetLines2(Cat({{0x41, 0x42}, kIpB})));
    // The packet stops right after the first type and length octet. Both lines still appear, as
    // one octet holds both values, and no address is listed.
    EXPECT_EQ(Arp({0x00, 0x13, 0x08, 0x00, 0x4C}),
              "\n" + Lines({"   Hardware type: Dec: 19  HEX: 0013H Asynchronous Transmission Mode (ATM)",
                            "   Protocol type: Dec: 2048  HEX: 0800H Internet IP (IPv4)",
                            "   Type & length of source ATM number", "    Type: E.164 format", "    Length:  12"}));
}

} // namespace
} // namespace ppptest
