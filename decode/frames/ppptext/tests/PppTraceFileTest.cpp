// PPP sessions in B-channel frames of .cdm files, through the front end and
// the frame decoder: LCP negotiation with IPv4, TCP and UDP; PAP, IPCP, CCP,
// an ICMP echo and ARP.
#include <gtest/gtest.h>

#include "PppFixture.h"
#include "TraceConversion.h"

namespace ppptest {
namespace {

// Feeds hand-built PPP frames through the trace conversion and compares the text that comes back,
// record by record. Each test wraps its frames with PppRecord, whose flags choose the side shown
// as TE or NT, hands them to ConvertTrace with a chosen PPPLevel, and gets a vector whose index
// matches the order of the records. The same four frames are run at level 1 and level 3, while the
// session test runs six others at level 2. Expected strings are exact down to the spacing, so a
// change in the decoder's wording or line breaks shows up here.
constexpr uint32_t kTe = 0x1000;

// Wraps one frame as a trace record. With kTe in the flags the expected texts begin "01 TE", with
// 0 they begin "01 NT"; b2 and b3 stay the same for each record, so the direction is the only
// thing that varies besides the frame.
ls::test::Bytes PppRecord(uint32_t flags, const Bytes& frame) {
    ls::test::ProTrace p;
    p.flags = flags;
    p.b2 = 5;
    p.b3 = 0;
    return ls::test::ProTraceRecord(p, frame);
}

// The PPP address octet FF and control octet 03, put ahead of the protocol number in frames built
// with Cat. The decoder prints both, so they appear in the expected texts as well.
const Bytes kAc = {0xFF, 0x03};
// Two LCP options in type, length, value form, where the length counts its own two header octets:
// type 1, length 4, MRU 05DC = 1500, then type 5, length 6, magic number 12345678 = 305419896
// decimal. The ten octets plus the four of the LCP header give the length 000E = 14 in both
// frames.
const Bytes kOptions = {0x01, 0x04, 0x05, 0xDC, 0x05, 0x06, 0x12, 0x34, 0x56, 0x78};

// Converts the same four frames at the given level, so the tests differ only in how much detail
// they expect. Results 0 and 1 are the LCP request and its acknowledgement, 2 is the TCP segment
// and 3 the UDP datagram. The IP total lengths fit the octets given: 0028 = 40 is 20 for IP and 20
// for TCP, 001C = 28 is 20 for IP and 8 for UDP.
std::vector<std::string> Convert(uint16_t level) {
    ls::test::TempDir dir;
    ZOLMProtokollDekodieren options;
    options.TimeStampFormat = 0;
    options.PPPLevel = level;
    // clang-format off
    const std::vector<ls::test::Bytes> records = {
        PppRecord(kTe, Cat({kAc, {0xC0, 0x21, 0x01, 0x01, 0x00, 0x0E}, kOptions})),
        PppRecord(0, Cat({kAc, {0xC0, 0x21, 0x02, 0x01, 0x00, 0x0E}, kOptions})),
        // TCP SYN from 10.0.0.1:1025 to 10.0.0.2:80.
        PppRecord(kTe, {0xFF, 0x03, 0x00, 0x21, 0x45, 0x00, 0x00, 0x28, 0x00, 0x01, 0x40, 0x00, 0x40, 0x06,
                        0x00, 0x00, 0x0A, 0x00, 0x00, 0x01, 0x0A, 0x00, 0x00, 0x02, 0x04, 0x01, 0x00, 0x50, 0x00, 0x00,
                        0x00, 0x64, 0x00, 0x00, 0x00, 0x00, 0x50, 0x02, 0x20, 0x00, 0x00, 0x00, 0x00, 0x00}),
        // A UDP answer from 10.0.0.2:53.
        PppRecord(0, {0xFF, 0x03, 0x00, 0x21, 0x45, 0x00, 0x00, 0x1C, 0x00, 0x02, 0x00, 0x00, 0x40, 0x11,
                      0x00, 0x00, 0x0A, 0x00, 0x00, 0x02, 0x0A, 0x00, 0x00, 0x01, 0x00, 0x35, 0x04, 0x01, 0x00, 0x08,
                      0x00, 0x00}),
    };
    // clang-format on
    return ls::test::ConvertTrace(dir, options, records);
}

// At level 1 each frame shrinks to a few short fields, written one after another without bit
// pictures or line-by-line labels.
TEST(PppTraceFile, SummaryLevel) {
    const std::vector<std::string> t = Convert(1);
    // Stops the test if a record was lost or split, since the lines below index t directly.
    ASSERT_EQ(t.size(), 4u);
    // LCP code 1 becomes Conf-Req, followed by identifier 001, length 14 and both options on a
    // single line.
    EXPECT_EQ(t[0], "01 TE \n 0xFFH 0x03H LCP\n Conf-Req 001 14 MRU 01500 MN Dec: 305419896  HEX: 12345678H");
    EXPECT_EQ(t[1], "01 NT \n 0xFFH 0x03H LCP\n Conf-Ack 001 14 MRU 01500 MN Dec: 305419896  HEX: 12345678H");
    // Numbers run together without separators at this level: "05401" is header length 05, total
    // length 40 and identification 1. After the addresses come the name of destination port 80,
    // the window 2000H = 08192, and two zero words for checksum and urgent pointer. Source port
    // 1025 leaves no text.
    EXPECT_EQ(t[2], "01 TE \n 0xFFH 0x03H IP\nIPIHL: 05401TCP  Source Address: 10.0.0.1  Destination Address: "
                    "10.0.0.2\n www-http08192Dec: 00000  HEX: 0000HDec: 00000  HEX: 0000H");
    // Read the same way, "05282" is header length 05, total length 28 and identification 2. Here
    // the source port, 53, is the one with a name.
    EXPECT_EQ(t[3], "01 NT \n 0xFFH 0x03H IP\nIPIHL: 05282UDP  Source Address: 10.0.0.2  Destination Address: "
                    "10.0.0.1\n domain");
}

// At level 3 the fields get lines of their own, and those decoded from bits carry a picture of the
// octet, with dashes for the bits that don't belong to the field.
TEST(PppTraceFile, Level3) {
    const std::vector<std::string> t = Convert(3);
    ASSERT_EQ(t.size(), 4u);
    // All four frames start with FF 03, so one head serves both full comparisons. Its empty first
    // element accounts for the line break right after the direction.
    const std::string head = Lines({"", " 11111111 PPP Address octet: 0xFFH", " 00000011 PPP Control octet: 0x03H"});
    // clang-format off
    EXPECT_EQ(t[1], "01 NT " + head + "\n" +
                        Lines({kPad9 + " Protocol: C021H  Link Control Protocol (LCP)",
                               " 00000010  Code: Configure-Ack", " 00000001  Identifier: 001 ",
                               kPad9 + "   Length: 00014", " 00000001   Configuration Option:  Maximum-Receive-Unit",
                               " 00000100   Length: 004", kPad9 + "    MRU value:  01500",
                               " 00000101   Configuration Option:  Magic-Number", " 00000110   Length: 006",
                               kPad9 + "    Magic-Number: Dec: 305419896  HEX: 12345678H"}));
    // clang-format on
    // clang-format off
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
    // clang-format on
    // The TCP segment ends with its control bits, window and checksums.
    EXPECT_NE(t[2].find(" ------1-    Synchronize sequence numbers significant"), std::string::npos);
    // The TCP text is checked by fragments, not as a whole: the SYN bit of flag octet 02 and port
    // 0050H = 80 with its name.
    EXPECT_NE(t[2].find(kPad9 + "   Destination Port: 00080 World Wide Web HTTP"), std::string::npos);
}

// Builds the expected text of one record: channel number, side, then the lines. Callers pass an
// empty first line because the decoded text starts on a new line after the side.
std::string Frame(const char* side, std::initializer_list<std::string> lines) {
    return std::string("01 ") + side + " " + Lines(lines);
}

// Runs six records at level 2, where field names are spelled out but the bit pictures of level 3
// are absent. The password "abc" of the first frame must come out as asterisks, and the closing
// loop makes sure that it turns up in none of the six texts.
TEST(PppSession, AuthenticationControlProtocolsIcmpAndArp) {
    ls::test::TempDir dir;
    ZOLMProtokollDekodieren options;
    options.TimeStampFormat = 0;
    options.PPPLevel = 2;
    // An ARP reply of 28 octets: hardware type 1, protocol type 0800, address lengths 6 and 4,
    // operation 2, then the sender's hardware and protocol address and the target's.
    const Bytes arpReply = {0x00, 0x01, 0x08, 0x00, 0x06, 0x04, 0x00, 0x02, 0x00, 0x11, 0x22, 0x33, 0x44, 0x55,
                            0x0A, 0x00, 0x00, 0x02, 0x00, 0x66, 0x77, 0x88, 0x99, 0xAA, 0x0A, 0x00, 0x00, 0x01};
    // clang-format off
    const std::vector<std::string> t = ls::test::ConvertTrace(
        dir, options,
        {PppRecord(kTe, Cat({kAc, {0xC0, 0x23}, Control(1, 1, {0x04, 'u', 's', 'e', 'r', 0x03, 'a', 'b', 'c'})})),
         PppRecord(0, Cat({kAc, {0xC0, 0x23}, Control(2, 1, {0x02, 'O', 'K'})})),
         PppRecord(kTe, Cat({kAc, {0x80, 0x21},
                             Control(1, 2, {0x02, 0x06, 0x00, 0x2D, 0x0F, 0x01, 0x03, 0x06, 0x0A, 0x00, 0x00, 0x01})})),
         PppRecord(0, Cat({kAc, {0x80, 0xFD}, Control(1, 3, {0x11, 0x05, 0x00, 0x01, 0x03})})),
         PppRecord(kTe, Cat({kAc, {0x00, 0x21}, Ipv4(1, {0x08, 0x00, 0xF7, 0xFF, 0x00, 0x01, 0x00, 0x01})})),
         PppRecord(0, Cat({{0xAA, 0xAA, 0x03, 0x00, 0x00, 0x00, 0x08, 0x06}, arpReply}))});
    // clang-format on
    ASSERT_EQ(t.size(), 6u);
    // Shared by the first five records. The sixth starts with AA AA 03, is decoded as an LLC and
    // SNAP header instead, and so has no such lines.
    const std::string ac = " PPP Address octet: 0xFFH\n PPP Control octet: 0x03H";
    // Length 13 is the 4-octet header plus 1 + 4 for the counted user name and 1 + 3 for the
    // counted password.
    EXPECT_EQ(t[0], Frame("TE", {"", ac, " Protocol: C023H  Password Authentication Protocol (PAP)",
                                 "  Code: Authenticate-Request", "  Identifier: 001", "   Length: 00013",
                                 "   Peer-ID Length: 004", "   PeerId:", "   user", "   Passwd-Length: 003",
                                 "   Password:", "   ***"}));
    EXPECT_EQ(t[1], Frame("NT", {"", ac, " Protocol: C023H  Password Authentication Protocol (PAP)",
                                 "  Code: Authenticate-Ack", "  Identifier: 001", "   Length: 00007",
                                 "   Msg-Length: 002", "   Message:", "   OK"}));
    // Two 6-octet options and the 4-octet header make 16. In the first, 002D selects Van Jacobson
    // compression, 0F gives the highest slot 15, and 01 allows the slot identifier to be
    // compressed.
    EXPECT_EQ(
        t[2],
        Frame("TE", {"", ac, " Protocol: 8021H  Internet Protocol Control Protocol (IPCP)", "  Code: Configure-Request",
                     "  Identifier: 002", "   Length: 00016", "   Configuration Option:  IP-Compression-Protocol",
                     "   Length: 006", "    IPCP:  Van Jacobson Compressed TCP/IP", "    Max-Slot-Id:  015",
                     "    Comp-Slot-Id: The slot identifier may be compressed", "   Configuration Option:  IP-Address",
                     "   Length: 006", "    IP-Address: 10.0.0.1"}));
    // Option 11H has length 5: history count 0001 and check mode 3. With the 4-octet header that
    // makes 9.
    EXPECT_EQ(t[3],
              Frame("NT", {"", ac, " Protocol: 80FDH  Compression Control Protocol (CCP)", "  Code: Configure-Request",
                           "  Identifier: 003", "   Length: 00009", "   Configuration Option:  Stac Electronics PPC",
                           "   Length: 005", "    History Count:  1 0x000001H", "    Check Mode: 3 0x03H",
                           "     Sequence Number"}));
    // The total length 28 is a 20-octet IP header plus the 8 ICMP octets. The first element from
    // Head is dropped because the expected text below supplies its own protocol line after the
    // address and control octets.
    std::vector<std::string> ip = Head(5, 28, "Internet Control Message (ICMP)");
    ip.erase(ip.begin());
    EXPECT_EQ(t[4], Frame("TE", {"", ac, " Protocol: 0021H  Internet Protocol (IP)"}) + "\n" +
                        Join(ip, {"   Type: Echo", "   Code: 0", "   Header Checksum: Dec: 63487  HEX: F7FFH",
                                  "   Identifier:      Dec: 00001  HEX: 0001H",
                                  "   Sequence Number: Dec: 00001  HEX: 0001H"}));
    // clang-format off
    EXPECT_EQ(t[5], Frame("NT", {"", " LLC Header", "  Destination SAP: 0xAAH", "  Source SAP: 0xAAH",
                                 "  Control field/Frame type: 3 03H", " Sub-Network Access Protocol (SNAP) Header",
                                 "  OUI: 0 000000H", "  Ethertype:  02054 0806H ARP",
                                 "   Hardware type: Dec: 1  HEX: 0001H Ethernet (10Mb)",
                                 "   Protocol type: Dec: 2048  HEX: 0800H Internet IP (IPv4)",
                                 "   byte length of each hardware address: 6",
                                 "   byte length of each protocol address: 4",
                                 "   Operation code: Dec: 2  HEX: 0002H REPLY", "   Hardware address of sender"}) +
                        OctetLines2({0x00, 0x11, 0x22, 0x33, 0x44, 0x55}) + "\n   Protocol address of sender" +
                        OctetLines2({0x0A, 0x00, 0x00, 0x02}) + "\n   Hardware address of target" +
                        OctetLines2({0x00, 0x66, 0x77, 0x88, 0x99, 0xAA}) + "\n   Protocol address of target" +
                        OctetLines2({0x0A, 0x00, 0x00, 0x01}));
    // clang-format on
    for (const std::string& text : t) EXPECT_EQ(text.find("abc"), std::string::npos);
}

} // namespace
} // namespace ppptest
