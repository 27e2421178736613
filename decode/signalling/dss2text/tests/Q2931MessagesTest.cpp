// Whole Q.2931 messages through the walker, at the summary and breakdown
// levels.
#include <gtest/gtest.h>

#include "Dss2TestSupport.h"

using namespace dss2test;

namespace {

// Third argument of Decoder::Message() for decoding from the user's side. It changes how a call
// state is written: the same octet reads N10 without it and U10 with 0x1000.
constexpr uint32_t kUser = 0x1000;

// The header lines of a message with a three-octet call reference at level 2.
std::string Head(const char* callReferenceLow, const char* value, const char* type, const char* length) {
    // The flag line and the high and middle reference octets are fixed text, so this fits only
    // messages with flag 0 and a reference below 256. The value must bring its trailing blank. The
    // text ends without a newline, so a caller adds one before the first element.
    return Lines({"\n Q.2931 user-network call/connection control messages ", "   octet",
                  "     Call reference flag: originating side of the call reference", "   Call reference high:   0",
                  "   Call reference middle: 0"}) +
           "\n   Call reference low:    " + callReferenceLow + "\n   Call reference value:  " + value + "\n " + type +
           "\n" +
           Lines({"     Message type octet 2", "      Extension",
                  "      Flag: message instruction field not significant",
                  "      Msg action indicator: clear call not significant", "     (MessageLength) "}) +
           "\n     MessageLength: " + length;
}

// The message length comes to 44: five elements with four header octets each give 20, and their
// contents of 9 + 8 + 3 + 2 + 2 octets give 24. A change here moves the expected texts of both
// SETUP tests.
Bytes SetupMessage() {
    // Values go high octet first: 0x05 0xC0 is 5 * 256 + 192 = 1472, and 0x00 0x01 0x70 is 256 +
    // 112 = 368. In element 0x5E, 0x10 has its top bit clear, so octet 5a (0x85) follows; 0x85 has
    // it set, so 0x80 is octet 6.
    return Message(5, 0x05)
        .Ie(0x58, {0x05, 0x8C, 0x05, 0xC0, 0x81, 0x05, 0xC0, 0x84, 0x01}) // AAL 5, 1472 each way, assured
        .Ie(0x59, {0x82, 0x00, 0x01, 0x70, 0x83, 0x00, 0x01, 0x70})       // peak cell rates 368
        .Ie(0x5E, {0x10, 0x85, 0x80})                                     // BCOB-X, CBR, timing required
        .Ie(0x5C, {0x01, 0x01})                                           // QoS class 1 both ways
        .Ie(0x5F, {0xCC, 0xE6})                                           // LAN LLC, X.25 packet layer
        .Build();
}

} // namespace

TEST(Q2931Messages, SetupAtLevelOneIsOneSummaryLine) {
    Decoder d;
    EXPECT_EQ(d.Message(SetupMessage(), 1, kUser),
              " Q.2931 0/0000005  SETUP    L:44 AAL 5 FM CPCS-SDU:1472 BM CPCS-SDU:1472 SSCS:assured FPCR(0):368"
              " BPCR(0):368 BCOB-X CBRBTC: Forw:Class 1 Backw:Class 1 B-LLI UserLay2:LAN LLC UserLay3:X25PL");
    EXPECT_EQ(d.result, 0);
}

// The whole text is compared, so one changed blank fails the test. The numbers given to Header()
// are the content lengths of the elements and must match the octets built in SetupMessage().
TEST(Q2931Messages, SetupAtLevelTwoShowsEveryField) {
    Decoder d;
    // clang-format off
    const std::string expected =
        Head("5", "0/0000005 ", "SETUP", "44") + "\n" + Header(" ATM adaption layer parameters", 9) + "\n" +
        Lines({"     AAL type: AAL type 5", "     Forward maximum CPCS-SDU size identifier",
               "     Forward maximum CPCS-SDU size high:  5", "     Forward maximum CPCS-SDU size low:   192",
               "     Forward maximum CPCS-SDU size value: 1472", "     Backward maximum CPCS-SDU size identifier",
               "     Backward maximum CPCS-SDU size high:  5", "     Backward maximum CPCS-SDU size low:   192",
               "     Backward maximum CPCS-SDU size value: 1472", "     SSCS-type identifier",
               "     SSCS type: data SSCS based on SSCOP (assured operation)"}) +
        "\n" + Header(" ATM traffic descriptor", 8) + "\n" +
        Lines({"     Forward peak cell rate identifier (CLP=0) ", "     Forward peak cell rate (for CLP=0) high:   0",
               "     Forward peak cell rate (for CLP=0) middle: 1", "     Forward peak cell rate (for CLP=0) low:    112",
               "     Forward peak cell rate (for CLP=0) value:  368", "     Backward peak cell rate identifier (CLP=0)",
               "     Backward peak cell rate (for CLP=0) high:   0", "     Backward peak cell rate (for CLP=0) middle: 1",
               "     Backward peak cell rate (for CLP=0) low:    112",
               "     Backward peak cell rate (for CLP=0) value:  368"}) +
        "\n" + Header(" Broadband bearer capability", 3) + "\n" +
        Lines({"     octet 5", "      With extension", "      Bearer class: BCOB-X", "     octet 5a",
               "      Traffic type: constant bit rate (CBR)", "      Timing requirements: end-to-end timing required",
               "      Broadband Transfer Capability (BTC): reserved for backward compatibility", "     octet 6",
               "      Susceptibility to clipping: not susceptible to clipping",
               "      User-plane connection configuration: point-to-point"}) +
        "\n" + Header(" Quality of Service parameter", 2) + "\n" +
        Lines({"     QOS class forward: Class 1 (Stringent class)", "     QOS class backward: Class 1 (Stringent class)"}) +
        "\n" + Header(" Broadband Low Layer Information (B-LLI)", 2) + "\n" +
        Lines({"     octet 6", "      User information layer 2 identifier",
               "      User information layer 2 protocol: LAN logical link control", "     octet 7",
               "      User information layer 3 identifier",
               "      User information layer 3 protocol: ITU-T Recommendation X.25, packet layer"});
    // clang-format on
    EXPECT_EQ(d.Message(SetupMessage(), 2, kUser), expected);
}

TEST(Q2931Messages, ConnectAcknowledgeWithoutElementsStillSummarises) {
    Decoder d;
    const Bytes m = Message(5, 0x0F).Build();
    // The bare header: discriminator, reference length, three reference octets, two message type
    // octets and two length octets. The message length does not count these nine, hence the 0
    // below.
    ASSERT_EQ(m.size(), 9u);
    EXPECT_EQ(d.Message(m, 1), " Q.2931 0/0000005  CONN ACK L:0 ");
    EXPECT_EQ(d.Message(m, 2), Head("5", "0/0000005 ", "CONNECT ACKNOWLEDGE", "0"));
}

TEST(Q2931Messages, ConnectCarriesConnectionIdentifierAndAal) {
    Decoder d;
    // The third argument sets the call reference flag, shown as 1/ in the summary and as the
    // destination side at level 2. Head() has the originating side built in, so the level 2 text
    // is searched for pieces instead. The length is (4 + 5) + (4 + 1) = 14.
    const Bytes m = Message(5, 0x07, true)
                        .Ie(0x5A, {0x88, 0x00, 0x00, 0x00, 0x20}) // explicit VPCI 0, VCI 32
                        .Ie(0x58, {0x00})                         // AAL for voice
                        .Build();
    EXPECT_EQ(d.Message(m, 1), " Q.2931 1/0000005  CONN     L:14  CI:exclVPCI;exclVCI VPCI:0 VCI:32  AAL 0");
    const std::string t = d.Message(m, 2);
    EXPECT_NE(t.find("\n     Call reference flag: destination side of the call reference\n"), std::string::npos) << t;
    EXPECT_NE(t.find(Header(" Connection identifier", 5) + "\n" +
                     Lines({"     octet 5", "      explicit indication of VPCI",
                            "      Preferred/exclusive: exclusive VPCI; exclusive VCI", "     VPCI high:  0",
                            "     VPCI low:   0", "     VPCI value: 0", "     VCI high:  0", "     VCI low:   32",
                            "     VCI value: 32 identifier for the virtual call"})),
              std::string::npos)
        << t;
    EXPECT_NE(t.find("\n     AAL type: AAL for voice"), std::string::npos) << t;
}

TEST(Q2931Messages, ReleaseWithCausesAndAStrayCalledNumber) {
    Decoder d;
    // 0xE4 is cause 100 with the top bit set. The 0x5A behind it is an element identifier, so the
    // diagnostic is shown as that element's name, or as CI: in the summary.
    const Bytes m = Message(5, 0x4D)
                        .Ie(0x08, {0x80, 0xE4, 0x5A}) // user, cause 100, diagnostic: connection identifier
                        .Ie(0x70, {0x81, '1', '2'})   // not carried by RELEASE
                        .Build();
    const std::string t = d.Message(m, 2);
    EXPECT_NE(t.find(Header(" Cause", 3) + "\n" +
                     Lines({"     octet 5", "      Location: user", "     octet 6",
                            "      Cause value: 100. Cause: Invalid information element contents",
                            " Connection identifier"})),
              std::string::npos)
        << t;
    // An element that does not belong to the message type is marked and still decoded: the mark
    // stands between its name and octet 2, and the digits follow as usual.
    EXPECT_NE(t.find(" Called party number\n inapplicable in this message type\n     Information element octet 2"),
              std::string::npos)
        << t;
    EXPECT_NE(t.find("\n      Addressing/numbering plan identification: ISDN numbering plan (Recommendation E.164)\n"
                     "     IA5: 12"),
              std::string::npos)
        << t;
    EXPECT_EQ(d.Message(m, 1), " Q.2931 0/0000005  REL      L:14  C100 CI: > inappl 12");
}

TEST(Q2931Messages, TextCutAtAnyRoomIsTheWholeTextCut) {
    // A text cut at the caller's room is the start of the whole text, however
    // its lines are written (the message header and element headers whole,
    // the contents line by line).
    Decoder d;
    const Bytes m = SetupMessage();
    for (uint16_t level : {1, 2, 3}) {
        const std::string whole = d.Message(m, level, kUser);
        // Guards the loop below: with an empty text it would compare one empty string with another
        // and pass.
        ASSERT_GT(whole.size(), 40u);
        // A room of n holds n - 1 characters and the terminator, so room 1 gives an empty text and
        // whole.size() + 1 the complete one. ASSERT stops at the first wrong room instead of
        // reporting the later ones too.
        for (uint32_t room = 1; room <= whole.size() + 1; ++room)
            ASSERT_EQ(d.Message(m, level, kUser, Q2931::kSignallingB3, room), whole.substr(0, room - 1))
                << "level " << level << ", room " << room;
    }
}
