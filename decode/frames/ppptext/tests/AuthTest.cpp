// PAP (the password never shown), CHAP with its short-packet rule, and CBCP.
#include "PppFixture.h"

namespace ppptest {
namespace {

// Runs PAP, CHAP and CBCP packets through the decoder and compares the whole text, so a change of
// spacing or line order fails a test. Field makes a fresh Decoder for each call, so no state
// passes between packets. Control puts code, identifier and a length in front of a body, and the
// expected text is assembled from Header, Lines and the octet line helpers.
std::string Field(uint16_t protocol, const Bytes& packet, uint16_t level = 2) {
    Decoder d;
    return d.Field(protocol, packet, level);
}

constexpr uint16_t kPap = 0xC023, kChap = 0xC223, kCbcp = 0xC029;

// Two counted strings, nine octets in all; with the four octets of the packet header the Length
// shown is 13.
const Bytes kPapRequest = {0x04, 'u', 's', 'e', 'r', 0x03, 'a', 'b', 'c'};

TEST(Pap, RequestHidesThePassword) {
    const Bytes packet = Control(1, 1, kPapRequest);
    // The password length stays visible, and each password octet becomes one asterisk.
    EXPECT_EQ(Field(kPap, packet), Header("Authenticate-Request", 1, 13, false) +
                                       Lines({"", "   Peer-ID Length: 004", "   PeerId:", "   user",
                                              "   Passwd-Length: 003", "   Password:", "   ***"}));
    // clang-format off
    EXPECT_EQ(Field(kPap, packet, 3),
              Lines({"", " 00000001  Code: Authenticate-Request", " 00000001  Identifier: 001",
                     kPad9 + "   Length: 00013", " 00000100   Peer-ID Length: 004", kPad9 + "   PeerId:",
                     kPad9 + "   user", " 00000011   Passwd-Length: 003", kPad9 + "   Password:", kPad9 + "   ***"}));
    // clang-format on
    // At the summary level the text rows flush the summary line.
    EXPECT_EQ(Field(kPap, packet, 1), "\n Authent-Req00113004\n   user\n003\n   ***");
    // The user name does not contain "abc", so a match could only come from the password octets.
    // Level 255 stands for detail levels above those with a text of their own in this test.
    for (uint16_t level : {1, 2, 3, 255}) EXPECT_EQ(Field(kPap, packet, level).find("abc"), std::string::npos);
}

TEST(Pap, LengthsBeyondThePacket) {
    // The length octet claims 9 but five octets follow: the warning comes first, then the five
    // that are there.
    EXPECT_EQ(Field(kPap, Control(1, 1, {0x09, 'a', 'b', 'c', 'd', 'e'})),
              Header("Authenticate-Request", 1, 10, false) +
                  Lines({"", "   Peer-ID Length: 009", "Length of PeerId too big", "   PeerId:", "   abcde"}));
    // The asterisks follow the octets present, not the claimed length: 5 claimed, two present,
    // "**".
    EXPECT_EQ(Field(kPap, Control(1, 1, {0x01, 'u', 0x05, 'x', 'y'})),
              Header("Authenticate-Request", 1, 9, false) +
                  Lines({"", "   Peer-ID Length: 001", "   PeerId:", "   u", "   Passwd-Length: 005",
                         "Length of Passwd too big", "   Password:", "   **"}));
    // A password length octet with nothing behind it.
    EXPECT_EQ(Field(kPap, Control(1, 1, {0x01, 'u', 0x02})),
              Header("Authenticate-Request", 1, 7, false) +
                  Lines({"", "   Peer-ID Length: 001", "   PeerId:", "   u", "   Passwd-Length: 002",
                         "Length of Passwd too big"}));
}

TEST(Pap, AckAndNak) {
    // The message ends after its two counted octets, and the surplus 0x99 gets an octet line.
    EXPECT_EQ(Field(kPap, Control(2, 2, {0x02, 'O', 'K', 0x99})),
              Header("Authenticate-Ack", 2, 8, false) +
                  Lines({"", "   Msg-Length: 002", "   Message:", "   OK", OctetLine2(0x99)}));
    // A zero length drops the "Message:" label too, but the octet behind it is still listed.
    EXPECT_EQ(Field(kPap, Control(3, 2, {0x00, 0x99})),
              Header("Authenticate-Nak", 2, 6, false) + Lines({"", "   Msg-Length: 000", OctetLine2(0x99)}));
    EXPECT_EQ(Field(kPap, Control(3, 2, {0x05, 'n', 'o'})),
              Header("Authenticate-Nak", 2, 7, false) +
                  Lines({"", "   Msg-Length: 005", "Length of Message too big", "   Message:", "   no"}));
    // Summary numbers run together: "0090025" is code 009, identifier 002 and length 5.
    EXPECT_EQ(Field(kPap, Control(9, 2, {0x41}), 1), "\n Unk. Code: 0090025Hex: 41 Dez: 065 ASCII: A");
}

TEST(Chap, Packets) {
    Bytes value;
    for (uint8_t i = 0; i < 16; ++i) value.push_back(i);
    // A challenge of 21 octets: a 16-octet value and no name.
    EXPECT_EQ(Field(kChap, Control(1, 7, Cat({{0x10}, value}))),
              Header("Challenge", 7, 21, false) + "\n  Value-Size: 016\n  Value:" + OctetLines2(value));
    // The value size splits the body: four octets of value, and the remaining two are the name.
    // The total is 4 + 1 + 4 + 2 = 11.
    EXPECT_EQ(Field(kChap, Control(2, 7, {0x04, 0xAA, 0xBB, 0xCC, 0xDD, 'n', 'a'})),
              Header("Response", 7, 11, false) + "\n  Value-Size: 004\n  Value:" +
                  OctetLines2({0xAA, 0xBB, 0xCC, 0xDD}) + "\n  Name:" + OctetLines2({'n', 'a'}));
    // The value size beyond the body: the octets present.
    EXPECT_EQ(Field(kChap, Control(1, 7, {0x08, 0xAA})),
              Header("Challenge", 7, 6, false) + "\n  Value-Size: 008\n  Value:" + OctetLines2({0xAA}));
    // Success and Failure carry no size octet, so the whole body is the message.
    EXPECT_EQ(Field(kChap, Control(4, 7, {'n', 'o'})),
              Header("Failure", 7, 6, false) + "\n  Message:" + OctetLines2({'n', 'o'}));
    // A Length short of the packet: the body it gives, then the rest.
    EXPECT_EQ(Field(kChap, {0x03, 0x07, 0x00, 0x05, 'o', 'k'}),
              Header("Success", 7, 5, false) + "\n  Message:" + OctetLines2({'o', 'k'}));
    // With an unknown code the first body octet is not taken as a value size; the body is listed
    // as it stands.
    EXPECT_EQ(Field(kChap, Control(9, 7, {0x41, 0x42})),
              Header("Unknown Code Type Dec: 009", 7, 6, false) + OctetLines2({0x41, 0x42}));
    EXPECT_EQ(Field(kChap, Control(9, 7, {0x41}), 1), "\nUnk. Code: 0090075Hex: 41 Dez: 065 ASCII: A");
}

TEST(Chap, FourOctetsOrFewerHaveNoLengthLine) {
    // The two length octets appear as plain octet lines here, although they hold a valid 4. One
    // more octet, as in the six-octet Success packet above, brings the Length line back.
    EXPECT_EQ(Field(kChap, {0x03, 0x07, 0x00, 0x04}),
              Lines({"", "  Code: Success", "  Identifier: 007", OctetLine2(0x00), OctetLine2(0x04)}));
    EXPECT_EQ(Field(kChap, {0x01, 0x07, 0x00}),
              Lines({"", "  Code: Challenge", "  Identifier: 007", OctetLine2(0x00)}));
    // With one octet even the identifier line is missing.
    EXPECT_EQ(Field(kChap, {0x01}), Lines({"", "  Code: Challenge"}));
}

TEST(Cbcp, CallbackTypes) {
    // The option length counts its own type and length octets, so 2 means no data.
    EXPECT_EQ(Field(kCbcp, Control(1, 5, {0x01, 0x02})),
              Header("Configure-Request", 5, 6, false) +
                  Lines({"", "   Callback Type: No Callback", "   Length: 002"}));
    // Length 5 covers type, length and three data octets, so the next option starts at 0x07. An
    // unknown type does not end the walk; its length is still read.
    EXPECT_EQ(Field(kCbcp, Control(2, 5, {0x02, 0x05, 0x01, 'A', 'B', 0x07, 0x02})),
              Header("Configure-Ack", 5, 11, false) +
                  Lines({"", "   Callback Type: Callback to a user-specifiable number", "   Length: 005",
                         OctetLine2(0x01), OctetLine2('A'), OctetLine2('B'),
                         "   Callback Type:  Unknown Optional Code Type Dec: 007", "   Length: 002"}));
    // "0058" is identifier 005 and length 8. Both option texts stay on the summary line, each
    // behind a space.
    EXPECT_EQ(Field(kCbcp, Control(1, 5, {0x03, 0x02, 0x04, 0x02}), 1),
              "\n Conf-Req0058 CB to pre-spec or admin spec num CB to any of a list of nums");
    // The body of an unknown code is not walked as options.
    EXPECT_EQ(Field(kCbcp, Control(4, 5, {0x41})),
              Header("Unknown Code Type Dec: 004", 5, 5, false) + OctetLines2({0x41}));
}

} // namespace
} // namespace ppptest
