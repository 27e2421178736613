// The PPP frame decoder: recognition, address and control, LLC with SNAP and
// NLPID, the protocol field and its names, the multilink header, the summary
// line of a frame and the bounds on handing data back.
#include "PppFixture.h"
#include "ProtocolTags.h"

namespace ppptest {
namespace {

// Feeds hand-made PPP frames to the decoder and compares the text it writes, octet for octet, with
// expected lines. Most cases go through Decoder, whose Frame and Field set the level, prepare a
// guarded buffer, run the decoder and check the guard zone, the terminator and the pending line
// before returning the text. The context leads back to the same decoder, so an information field
// nested in another is decoded by a second entry into it. A decoder carries state from frame to
// frame, such as the multilink header format, so cases that depend on earlier frames share one
// Decoder and keep a fixed order.
const Bytes kAddressControl = {0xFF, 0x03};
// LCP Configure-Request, identifier 1: MRU 1500 and magic number 12345678.
// clang-format off
const Bytes kLcpConfReq = {0xC0, 0x21, 0x01, 0x01, 0x00, 0x0E, 0x01, 0x04, 0x05, 0xDC,
                           0x05, 0x06, 0x12, 0x34, 0x56, 0x78};
// clang-format on
const Bytes kLcpTermReq = {0xC0, 0x21, 0x05, 0x07, 0x00, 0x04};

// One recognition case: the octets, the B2 value and the PPP level go in, `expected` is the result
// code. In the cases below 0 stands for a recognised header and 1 for an empty frame; a frame that
// is not recognised gives 2 with the level at 1 and 3 with the level at 0.
struct Recognition {
    const char* name;
    Bytes data;
    uint16_t b2, level;
    uint32_t expected;
};

// Holds no state of its own; it ties the Recognition parameter to the test body, which builds a
// new Decoder for each case.
class PppRecognition : public ::testing::TestWithParam<Recognition> {};

// Asks IsProtocolPPP directly, so no text buffer is prepared. The level has to be put into the
// context options by hand here, which Frame and Field otherwise do.
TEST_P(PppRecognition, Result) {
    const Recognition& c = GetParam();
    Decoder d;
    d.ctx.options.PPPLevel = c.level;
    EXPECT_EQ(d.ppp->IsProtocolPPP(c.data.data(), uint16_t(c.data.size()), c.b2), c.expected);
}

// The cases come in contrasts. FF 03 C0 21 gives 0 on B2 1 but 2 or 3 on B2 5, depending on the
// level. AA AA 03 needs a fourth octet to be recognised, while FE FE 03 is enough with three. The
// names end up in the test names, so they must be unique and hold letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Cases, PppRecognition,
                         ::testing::Values(Recognition{"address_control", {0xFF, 0x03, 0xC0, 0x21}, 1, 1, 0},
                                           Recognition{"b2_ppp_level_on", {0xFF, 0x03, 0xC0, 0x21}, 5, 1, 2},
                                           Recognition{"b2_ppp_level_off", {0xFF, 0x03, 0xC0, 0x21}, 5, 0, 3},
                                           Recognition{"snap", {0xAA, 0xAA, 0x03, 0x00}, 1, 1, 0},
                                           Recognition{"snap_needs_four", {0xAA, 0xAA, 0x03}, 1, 1, 2},
                                           Recognition{"nlpid", {0xFE, 0xFE, 0x03}, 1, 1, 0},
                                           Recognition{"one_octet", {0xFF}, 1, 1, 2},
                                           Recognition{"other", {0x12, 0x34}, 1, 0, 3},
                                           Recognition{"empty", {}, 1, 1, 1}),
                         [](const auto& info) { return std::string(info.param.name); });

// One decoder takes the same frame at levels 1, 2 and 3, so nothing of one level may leak into the
// next. The packet length 14 is 4 octets of header, 4 of MRU option and 6 of magic number option;
// 05 DC is 1500 and 12345678 hex is 305419896.
TEST(PppFrame, LcpConfigureRequestAtThreeLevels) {
    Decoder d;
    const Bytes f = Cat({kAddressControl, kLcpConfReq});
    EXPECT_EQ(d.Frame(f, 1), "\n 0xFFH 0x03H LCP\n Conf-Req 001 14 MRU 01500 MN Dec: 305419896  HEX: 12345678H");
    // The Magic-Number value line starts at the margin at level 2, but at level 3 it has four
    // blanks behind the pad. The comparison is exact, so both forms have to stay as they are.
    EXPECT_EQ(d.Frame(f, 2),
              Lines({"", " PPP Address octet: 0xFFH", " PPP Control octet: 0x03H",
                     " Protocol: C021H  Link Control Protocol (LCP)", "  Code: Configure-Request", "  Identifier: 001 ",
                     "   Length: 00014", "   Configuration Option:  Maximum-Receive-Unit", "   Length: 004",
                     "    MRU value:  01500", "   Configuration Option:  Magic-Number", "   Length: 006",
                     "Magic-Number: Dec: 305419896  HEX: 12345678H"}));
    // A line that shows one octet starts with a blank and its eight binary digits, such as
    // 11111111 for FF. Lines built from several octets, such as Length, start with kPad9 instead,
    // which has the same nine columns and so keeps the text aligned.
    EXPECT_EQ(d.Frame(f, 3),
              Lines({"", " 11111111 PPP Address octet: 0xFFH", " 00000011 PPP Control octet: 0x03H",
                     kPad9 + " Protocol: C021H  Link Control Protocol (LCP)", " 00000001  Code: Configure-Request",
                     " 00000001  Identifier: 001 ", kPad9 + "   Length: 00014",
                     " 00000001   Configuration Option:  Maximum-Receive-Unit", " 00000100   Length: 004",
                     kPad9 + "    MRU value:  01500", " 00000101   Configuration Option:  Magic-Number",
                     " 00000110   Length: 006", kPad9 + "    Magic-Number: Dec: 305419896  HEX: 12345678H"}));
}

// Prepare has already put a terminator at the start of the buffer, so an empty result means the
// decoder appended nothing.
TEST(PppFrame, LevelZeroWritesNothing) {
    Decoder d;
    EXPECT_EQ(d.Frame(Cat({kAddressControl, kLcpConfReq}), 0), "");
}

TEST(PppFrame, OtherB2) {
    Decoder d;
    // One octet: its octet line, no header decoding.
    EXPECT_EQ(d.Frame({0x7E}, 2, 1), " Hex: 7E Dez: 126 ASCII: ~");
    // No PPP header: a blank line, then the hex rows.
    EXPECT_EQ(d.Frame({0x12, 0x34}, 2, 1), Lines({" ", Row("1234", ".4")}));
    // With the header the frame is decoded as on B2 5.
    EXPECT_EQ(d.Frame(Cat({kAddressControl, kLcpTermReq}), 2, 1), d.Frame(Cat({kAddressControl, kLcpTermReq}), 2, 5));
}

// On B2 5 the address and control octets may be left out. C0 is even, so the field goes on into
// the next octet and reads C021.
TEST(PppFrame, WithoutAddressAndControlTheProtocolFieldLeads) {
    Decoder d;
    EXPECT_EQ(d.Frame(kLcpTermReq, 2), Lines({"", " Protocol: C021H  Link Control Protocol (LCP)",
                                              "  Code: Terminate-Request", "  Identifier: 007 ", "   Length: 00004"}));
}

TEST(PppFrame, LlcWithNlpid) {
    Decoder d;
    // Behind FE FE 03 the NLPID CF stands for PPP, and the protocol field follows it at once, with
    // no address and control octets in between.
    EXPECT_EQ(d.Frame(Cat({{0xFE, 0xFE, 0x03, 0xCF}, kLcpTermReq}), 2),
              Lines({"", " LLC Header", "  Destination SAP: 0xFEH", "  Source SAP: 0xFEH",
                     "  Control field/Frame type: 3 03H", "  NLPID: 0xCFH PPP",
                     " Protocol: C021H  Link Control Protocol (LCP)", "  Code: Terminate-Request", "  Identifier: 007 ",
                     "   Length: 00004"}));
    // Another NLPID: its name, the rest as octet lines.
    EXPECT_EQ(d.Frame({0xFE, 0xFE, 0x03, 0xCC, 0x45}, 2),
              Lines({"", " LLC Header", "  Destination SAP: 0xFEH", "  Source SAP: 0xFEH",
                     "  Control field/Frame type: 3 03H", "  NLPID: 0xCCH Internet IP", OctetLine2(0x45)}));
}

TEST(PppFrame, LlcWithSnap) {
    Decoder d;
    const std::vector<std::string> head = {"",
                                           " LLC Header",
                                           "  Destination SAP: 0xAAH",
                                           "  Source SAP: 0xAAH",
                                           "  Control field/Frame type: 3 03H",
                                           " Sub-Network Access Protocol (SNAP) Header"};
    // Joins the common head and the lines of one case. The empty first entry adds nothing while
    // the string is still empty, and each later entry brings its own line feed, so the result
    // starts with exactly one line feed, as the decoder's text does.
    auto with = [&](std::initializer_list<std::string> rest) {
        std::string s;
        for (const std::string& l : head) s += (s.empty() && l.empty() ? "" : "\n") + l;
        for (const std::string& l : rest) s += "\n" + l;
        return s;
    };
    // Ethertype 0x0800: the IPv4 decoder takes the octets from 45 on.
    EXPECT_EQ(d.Frame({0xAA, 0xAA, 0x03, 0x00, 0x00, 0x00, 0x08, 0x00, 0x45, 0x00}, 2),
              with({"  OUI: 0 000000H", "  Ethertype:  02048 0800H Internet IP (IPv4)", "  Version / IHL",
                    "   Version: Internet Protocol (IP)", "   Internet Header Length: 05", "  Type of Service",
                    "   TOS: normal service", "   Precedence: Routine"}));
    // A bridged frame: the PID named, the frame as octet lines.
    EXPECT_EQ(d.Frame({0xAA, 0xAA, 0x03, 0x00, 0x80, 0xC2, 0x00, 0x07, 0x41, 0x42}, 2),
              with({"  OUI: 32962 0080C2H", "  Protocol Identifier (PID):  00007 0007H 802.3/Ethernet",
                    OctetLine2(0x41), OctetLine2(0x42)}));
    // Cut inside the Ethertype, inside the OUI; another OUI.
    EXPECT_EQ(d.Frame({0xAA, 0xAA, 0x03, 0x00, 0x00, 0x00, 0x08}, 2),
              with({"  OUI: 0 000000H", "  Ethertype 1st octet"}));
    // The OUI takes three octets. With two present no value can be formed, so each octet is named
    // by its position.
    EXPECT_EQ(d.Frame({0xAA, 0xAA, 0x03, 0x00, 0x00}, 2), with({"  OUI 1st octet", "  OUI 2nd octet"}));
    // 00000C is neither 0 nor 0080C2, so what follows is taken neither as an Ethertype nor as a
    // PID, and 0x20 is listed as a plain octet.
    EXPECT_EQ(d.Frame({0xAA, 0xAA, 0x03, 0x00, 0x00, 0x0C, 0x20}, 2), with({"  OUI: 12 00000CH", OctetLine2(0x20)}));
}

// The lowest bit of the first octet decides the size of the protocol field: 0x21 is odd and
// complete by itself, 0xC0 is even and needs a second octet. The one octet behind 0x21, 0x60,
// gives version 6 and header length 0 and is then listed as an octet too.
TEST(PppFrame, OneOctetProtocolField) {
    Decoder d;
    EXPECT_EQ(
        d.Frame({0xFF, 0x03, 0x21, 0x60}, 2),
        Lines({"", " PPP Address octet: 0xFFH", " PPP Control octet: 0x03H",
               " One octet Protocol field: Protocol:  Internet Protocol (IP)", "  Version / IHL",
               "   Version: Internet Protocol Version 6 (IPv6)", "   Internet Header Length: 00", OctetLine2(0x60)}));
    // A two-octet field cut after its first octet.
    EXPECT_EQ(d.Frame({0xFF, 0x03, 0xC0}, 2),
              Lines({"", " PPP Address octet: 0xFFH", " PPP Control octet: 0x03H", " Protocol field high: 192"}));
}

// A protocol number with the text expected for it at level 2 (`detail`) and at level 1
// (`summary`).
struct ProtocolName {
    uint16_t protocol;
    const char* detail;
    const char* summary;
};

// Stateless as well; it passes one ProtocolName to the test body.
class PppProtocolNames : public ::testing::TestWithParam<ProtocolName> {};

// Drives PPPDecoderBase alone, without a frame. The buffer is emptied and handed over again for
// each level, so the level 2 name does not land behind the level 1 name, and FlushLine brings a
// pending line into the buffer before it is compared.
TEST_P(PppProtocolNames, BothLevels) {
    const ProtocolName& c = GetParam();
    ls::BasicDecoderContext ctx;
    PPPDecoderBase names(&ctx, ls::tag::kPpp);
    char text[400];
    for (uint16_t level : {1, 2}) {
        text[0] = 0;
        names.SetOutput(text, sizeof text);
        names.detailLevel = level;
        names.NameProtocolPPP(c.protocol);
        names.FlushLine();
        EXPECT_STREQ(text, level == 1 ? c.summary : c.detail);
    }
}

// The four unknown numbers 002E, 4107, 8500 and C301 lie in different ranges, told apart by their
// first hex digit, and each range has its own wording. 8001 and 801F share one name although they
// are different numbers.
INSTANTIATE_TEST_SUITE_P(
    Cases, PppProtocolNames,
    ::testing::Values(
        ProtocolName{0x0003, "reserved (transparency inefficient)", " res. (tran. ineff.)"},
        ProtocolName{0x0010, "reserved (transparency inefficient)", " res. (tran. ineff.)"},
        ProtocolName{0x002E, " Unknown network-layer protocol of specific packets Type Hex: 002E",
                     " Unk. netw.-layer prot. of spec. pack.: 002E"},
        ProtocolName{0x4107, " Unknown protocol with low volume traffic which has no associated NCP Type Hex: 4107",
                     " Unk. prot. with low volume traffic which has no associated NCP: 4107"},
        ProtocolName{0x8500, " Unknown Network Control Protocol (NCP) Type Hex: 8500", " Unk. NCP: 8500"},
        ProtocolName{0xC301, " Unknown link-layer Control Protocol Type Hex: C301", " Unk. link-layer CP: C301"},
        ProtocolName{0x0021, " Internet Protocol (IP)", " IP"},
        ProtocolName{0x002F, " Van Jacobson Uncompressed TCP/IP", " V.J. Uncomp. TCP/IP"},
        ProtocolName{0x8001, " Not Used - reserved [RFC1661]", " Not Used - res."},
        ProtocolName{0x801F, " Not Used - reserved [RFC1661]", " Not Used - res."},
        ProtocolName{0x8037, " reserved till 1993", " res."},
        ProtocolName{0x8209, " Netcs Twin Routing", " Netcs Twin Rout."},
        ProtocolName{0x80FD, " Compression Control Protocol (CCP)", " CCP"},
        ProtocolName{0xC02D, " Bandwidth Allocation Protocol (BAP)", " BAP"},
        ProtocolName{0xC481, " Proprietary Node ID Authentication Protocol", " Prop. Node ID AP"}),
    [](const auto& info) {
        // A name such as p0021 needs five characters and the terminator, which fits in 8, since a
        // 16-bit number has at most four hex digits. The numbers in the list must differ, as gtest
        // refuses duplicate test names.
        char b[8];
        snprintf(b, sizeof b, "p%04X", info.param.protocol);
        return std::string(b);
    });

TEST(PppNames, Ethertypes) {
    // 05DC (1500) is the last value named as a length and 05DD is already unknown. 0150 lies
    // between 0100 and 05DC but has a name of its own, so the length range must not swallow it.
    const std::pair<uint16_t, const char*> cases[] = {
        {0x0100, "IEEE802.3 Length Field"},
        {0x0150, "Experimental"},
        {0x05DC, "IEEE802.3 Length Field"},
        {0x05DD, "Unknown"},
        {0x8300, "Walker Richter & Quinn"},
        {0x0800, "Internet IP (IPv4)"},
        {0x0806, "ARP"},
        {0x0807, "XNS Compatability"},
        {0x8035, "Reverse ARP"},
        {0x86DD, "IPv6"},
        {0x880B, "PPP"},
        {0x9000, "Loopback"},
        {0xFFFF, "Reserved"},
        {0xFFFE, "Unknown"},
    };
    for (const auto& [value, text] : cases) EXPECT_STREQ(PPPDecoderBase::NameEthertype(value), text) << value;
}

// An MP frame: address, control, protocol 0x003D and the multilink octets.
Bytes Mp(const Bytes& mp) { return Cat({kAddressControl, {0x00, 0x3D}, mp}); }

// Every frame built by Mp starts with these lines at level 2.
const std::vector<std::string> kMpHead = {"", " PPP Address octet: 0xFFH", " PPP Control octet: 0x03H",
                                          " Protocol: 003DH  Multi-Link (ML)", "  MP Header"};

// Starts with the line feed that the empty entry 0 of kMpHead stands for, then adds entries 1 to 4
// and the lines of the case.
std::string MpText(std::initializer_list<std::string> rest) {
    std::string s = "\n" + kMpHead[1];
    for (size_t i = 2; i < kMpHead.size(); ++i) s += "\n" + kMpHead[i];
    for (const std::string& l : rest) s += "\n" + l;
    return s;
}

TEST(PppMultilink, LongSequenceNumbers) {
    Decoder d;
    // In the first octet 80 marks the beginning and 40 the ending fragment; the rest is reserved
    // in this format, so 4F shows 0F. The sequence number is the next three octets, here 00 00 05.
    // A beginning fragment carries a protocol field, so the LCP packet behind it is decoded.
    EXPECT_EQ(d.Frame(Mp(Cat({{0x80, 0x00, 0x00, 0x05}, kLcpTermReq})), 2),
              MpText({"   Beginning Fragment", "   Not the Ending Fragment", "   Sequence Number: 5",
                      " Protocol: C021H  Link Control Protocol (LCP)", "  Code: Terminate-Request",
                      "  Identifier: 007 ", "   Length: 00004"}));
    // Only three octets: the two after the first as octet lines.
    EXPECT_EQ(d.Frame(Mp({0x80, 0x00, 0x05}), 2), MpText({"   Beginning Fragment", "   Not the Ending Fragment",
                                                          "  Sequence Number", "  Sequence Number"}));
    // A later fragment carries no protocol field; reserved bits are shown.
    EXPECT_EQ(d.Frame(Mp({0x4F, 0x00, 0x00, 0x06, 0xC0, 0x21}), 2),
              MpText({"   Not the Beginning Fragment", "   Ending Fragment", "   reserved 0F Hex",
                      "   Sequence Number: 6", OctetLine2(0xC0), OctetLine2(0x21)}));
}

// The order of the frames matters: the sequence number format is state of the decoder, and only
// the acknowledged option changes it in these steps. All frames must therefore pass through the
// same `d`.
TEST(PppMultilink, ShortSequenceNumbersAfterConfigureAck) {
    Decoder d;
    const Bytes mp = Mp(Cat({{0xB0, 0x05}, kLcpTermReq}));
    const Bytes ssnhf = {0x12, 0x02};
    // An LCP packet of length 6: the 4-octet header and the option 12 02, which has no value
    // octets.
    auto lcp = [&](uint8_t code) { return Cat({kAddressControl, {0xC0, 0x21, code, 0x01, 0x00, 0x06}, ssnhf}); };
    // In a Configure-Request the option changes nothing.
    d.Frame(lcp(1), 2);
    // Still read in the long format, B0 is followed by the number 05 C0 21, which is 376865 and
    // takes in the LCP protocol field.
    EXPECT_NE(d.Frame(mp, 2).find("   Sequence Number: 376865"), std::string::npos);
    // After the acknowledgement the header is two octets: B0 05 gives the beginning flag, reserved
    // bits 30 and sequence number 005, and C0 21 is a protocol field again.
    d.Frame(lcp(2), 2);
    EXPECT_EQ(d.Frame(mp, 2), MpText({"   Beginning Fragment", "   Not the Ending Fragment", "   reserved 30 Hex",
                                      "   Sequence Number: 005", " Protocol: C021H  Link Control Protocol (LCP)",
                                      "  Code: Terminate-Request", "  Identifier: 007 ", "   Length: 00004"}));
    // The switch stays on.
    d.Frame(lcp(1), 2);
    EXPECT_NE(d.Frame(mp, 2).find("   Sequence Number: 005"), std::string::npos);
}

// Text left over in the decoder would show up in a later frame. Each frame is first decoded by a
// fresh decoder, and those texts are the yardstick for the shared one.
TEST(PppSummary, EachFrameWritesItsOwnLine) {
    Decoder d;
    const Bytes ipTcp = {0xFF, 0x03, 0x00, 0x21, 0x45, 0x00, 0x00, 0x28, 0x00, 0x01, 0x00, 0x00, 0x40, 0x06, 0x00,
                         0x00, 0x0A, 0x00, 0x00, 0x01, 0x0A, 0x00, 0x00, 0x02, 0x04, 0x01, 0x00, 0x17, 0x00, 0x00,
                         0x00, 0x01, 0x00, 0x00, 0x00, 0x00, 0x50, 0x10, 0x01, 0x00, 0x12, 0x34, 0x00, 0x00};
    const std::vector<Bytes> frames = {
        Cat({kAddressControl, kLcpConfReq}), ipTcp, Mp({0x80, 0x00, 0x00, 0x05}), {0xFF, 0x03, 0xC0}, {0xFF}};
    std::vector<std::string> alone;
    for (const Bytes& f : frames) {
        Decoder fresh;
        alone.push_back(fresh.Frame(f, 1));
    }
    EXPECT_EQ(alone[0], "\n 0xFFH 0x03H LCP\n Conf-Req 001 14 MRU 01500 MN Dec: 305419896  HEX: 12345678H");
    // The TCP line ends with port 0017 (23) as telnet, window 0100 as 00256, the checksum 1234 hex
    // as 04660 and the urgent pointer 0.
    EXPECT_EQ(alone[1], "\n 0xFFH 0x03H IP\nIPIHL: 05401TCP  Source Address: 10.0.0.1  Destination Address: "
                        "10.0.0.2\n telnet00256Dec: 04660  HEX: 1234HDec: 00000  HEX: 0000H");
    EXPECT_EQ(alone[3], "\n 0xFFH 0x03H");
    // One octet 0xFF on B2 5 is a one-octet protocol field.
    EXPECT_EQ(alone[4], "\n res. (comp. ineff.)");
    // A long run through one decoder: every frame's text is what it is alone.
    for (int i = 0; i < 3000; ++i) {
        // The five frames take turns, so 3000 rounds pass each one 600 times. ASSERT stops at the
        // first difference, as the following frames would probably repeat it.
        const size_t k = size_t(i) % frames.size();
        ASSERT_EQ(d.Frame(frames[k], 1), alone[k]) << "frame " << i;
    }
}

TEST(PppFrame, AppendsBehindTheCallersTextWithinTheRoom) {
    Decoder d;
    const Bytes f = Cat({kAddressControl, kLcpConfReq});
    const std::string full = d.Frame(f, 3);
    EXPECT_EQ(d.Frame(f, 3, 5, 1, "12:00:00 TE"), full);
    // Room counts the terminator, so room 1 leaves an empty string, 17 leaves 16 characters and
    // 200 leaves 199. The text is cut wherever the room ends, even inside a line, and Frame checks
    // the guard zone behind it.
    for (uint32_t room : {1u, 17u, 200u}) {
        const std::string cut = d.Frame(f, 3, 5, 1, "", room);
        EXPECT_EQ(cut, full.substr(0, room - 1));
    }
}

TEST(PppReentry, RejectedFieldGoesBackThroughTheContext) {
    Decoder d;
    RecordingPpp recording;
    // Replaces the way back to the real decoder, so a field handed back is recorded and not
    // decoded. The <back> in the expected text shows that the output pointer passed on lies at the
    // end of the text written so far.
    d.frame.ppp = &recording;
    // Two-octet rejected protocol: handed on with the direction flag 0xFF.
    EXPECT_EQ(d.Field(0xC021, {0x08, 0x03, 0x00, 0x0A, 0x80, 0x21, 0x01, 0x01, 0x00, 0x04}, 2, 1),
              Lines({"", "  Code: Protocol-Reject", "  Identifier: 003 ", "   Length: 00010",
                     "   Rejected Protocol:  Internet Protocol Control Protocol (IPCP)<back>"}));
    // One-octet rejected protocol: handed on with the frame's side.
    d.Field(0xC021, {0x08, 0x04, 0x00, 0x07, 0x21, 0x45, 0x00}, 2, 0);
    // The checks below index into `calls`, so a wrong count has to end the test here.
    ASSERT_EQ(recording.calls.size(), 2u);
    EXPECT_EQ(recording.calls[0].protocol, 0x8021);
    EXPECT_EQ(recording.calls[0].teSide, 0xFF);
    EXPECT_EQ(recording.calls[0].data, (Bytes{0x01, 0x01, 0x00, 0x04}));
    EXPECT_EQ(recording.calls[1].protocol, 0x0021);
    EXPECT_EQ(recording.calls[1].teSide, 0);
    EXPECT_EQ(recording.calls[1].data, (Bytes{0x45, 0x00}));
}

// The same packet as above, now with the way back intact: the second entry decodes the field as
// IPCP. Its Identifier line has no trailing blank, unlike that of LCP.
TEST(PppReentry, RejectedFieldIsDecodedByItsMember) {
    Decoder d;
    EXPECT_EQ(d.Frame({0xFF, 0x03, 0xC0, 0x21, 0x08, 0x03, 0x00, 0x0A, 0x80, 0x21, 0x01, 0x01, 0x00, 0x04}, 2),
              Lines({"", " PPP Address octet: 0xFFH", " PPP Control octet: 0x03H",
                     " Protocol: C021H  Link Control Protocol (LCP)", "  Code: Protocol-Reject", "  Identifier: 003 ",
                     "   Length: 00010", "   Rejected Protocol:  Internet Protocol Control Protocol (IPCP)",
                     "  Code: Configure-Request", "  Identifier: 001", "   Length: 00004"}));
}

TEST(PppReentry, NestingIsBounded) {
    // Protocol-Rejects of LCP, each holding the next, 200 deep.
    Bytes packet = {0x05, 0x01, 0x00, 0x04};
    // Each round puts 6 octets in front, 4 of Protocol-Reject header and 2 of protocol number, and
    // its length covers them. From the 4 octets of the Terminate-Request the packet grows to 1204,
    // well within the 16-bit length.
    for (int i = 0; i < 200; ++i) {
        const uint16_t len = uint16_t(packet.size() + 6);
        packet = Cat({{0x08, 0x01, uint8_t(len >> 8), uint8_t(len), 0xC0, 0x21}, packet});
    }
    Decoder d;
    const std::string t = d.Frame(Cat({kAddressControl, {0xC0, 0x21}, packet}), 2);
    size_t rejects = 0;
    for (size_t at = t.find("Protocol-Reject"); at != std::string::npos; at = t.find("Protocol-Reject", at + 1))
        ++rejects;
    // The frame's own packet and kMaxNesting handed back; then octet lines.
    EXPECT_EQ(rejects, 1 + PPProtocol::kMaxNesting);
    // The first packet beyond the bound is not dropped: its code octet 08 appears as an octet
    // line.
    EXPECT_NE(t.find(OctetLine2(0x08)), std::string::npos);

    // Multilink fragments inside multilink fragments likewise.
    Bytes mp = {0xC0, 0x21, 0x05, 0x01, 0x00, 0x04};
    // Each layer sets the beginning flag 80, because a later fragment would be listed as octets
    // and the nesting would end there.
    for (int i = 0; i < 200; ++i) mp = Cat({{0x00, 0x3D, 0x80, 0x00, 0x00, 0x01}, mp});
    const std::string m = d.Frame(Cat({kAddressControl, mp}), 2);
    size_t headers = 0;
    for (size_t at = m.find("MP Header"); at != std::string::npos; at = m.find("MP Header", at + 1)) ++headers;
    EXPECT_EQ(headers, 1 + PPProtocol::kMaxNesting);
}

} // namespace
} // namespace ppptest
