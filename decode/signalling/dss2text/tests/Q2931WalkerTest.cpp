// The walker's paths that end early, call references, the applicability and
// length marks, and the elements embedded in a cause.
#include <gtest/gtest.h>

#include "Dss2TestSupport.h"

using namespace dss2test;

namespace {

bool Has(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

// One message that the walker cannot follow to a regular end. The parts in shown must all occur in
// the level 2 text and those in notShown must not; their order is not checked.
struct EarlyEnd {
    const char* what;
    Bytes message;
    // Expected Decoder::result after the level 2 call. It is 0 except in the case with two octets
    // behind the message length, which expects 2.
    uint16_t result;
    std::vector<std::string> shown; // at level 2
    std::vector<std::string> notShown;
};

// GoogleTest finds this by argument-dependent lookup and prints the case's name in its messages
// instead of a dump of the struct's bytes.
void PrintTo(const EarlyEnd& c, std::ostream* os) { *os << c.what; }

// Overwrites the message length, high octet first, without touching the contents. Octets 7 and 8
// hold it only with a three-octet call reference, and the message must have its nine header
// octets. A length of 10 over four element octets gives a message cut short.
Bytes WithLength(Bytes m, uint16_t length) {
    m[7] = uint8_t(length >> 8);
    m[8] = uint8_t(length);
    return m;
}

// Works on a copy and leaves the message length as it was, so the added octets lie behind the end
// that the header declares.
Bytes Plus(Bytes m, std::initializer_list<uint8_t> more) {
    m.insert(m.end(), more);
    return m;
}

// clang-format off
const EarlyEnd kEarlyEnds[] = {
    {"header shorter than nine octets", {0x09, 0x01, 0x05, 0x0F, 0x80},
     0,
     {"Trace too short for full protocol header content", "0/005 ", " CONNECT ACKNOWLEDGE"},
     {}},
    {"call reference octets cut short", {0x09, 0x03, 0x00, 0x00},
     0,
     {"Trace too short for full protocol header content", "\nTrace too short for full call reference content"},
     {"Call reference value"}},
    {"call reference length above three", {0x09, 0x04, 1, 2, 3, 4, 5, 6, 7},
     0,
     {" Error in Call reference length Hex: 04 Dez: 04", "   01020304 050607"},
     {"MessageLength"}},
    {"message length beyond the octets present", WithLength(Message(5, 0x07).Raw({0x5A, 0x80, 0x00, 0x05}).Build(), 10),
     0,
     {"\nTrace too short for full message content", "\nTrace too short for full information element content"},
     {}},
    {"element length cut after its first octet", Message(5, 0x05).Raw({0x5A, 0x80, 0x00}).Build(),
     0,
     {"     Information element octet 2\n     (Information element length)"},
     {"Information element length:"}},
    {"octets behind the message length", Plus(Message(5, 0x0F).Build(), {0xAA, 0xBB}),
     2,
     {"     MessageLength: 0"},
     {"Hex: AA"}},
    {"message type outside the table", Message(5, 0x80).Ie(0x5A, {0x88}).Build(),
     0,
     {" Unknown Message type", "   5A800001 88"},
     {"Connection identifier"}},
    {"reserved for extension", Message(5, 0xFF).Build(), 0, {" reserved for extension mechanism"}, {}},
};
// clang-format on

class Q2931EarlyEnd : public ::testing::TestWithParam<EarlyEnd> {};

} // namespace

TEST_P(Q2931EarlyEnd, ShowsWhatIsThereAndStops) {
    const EarlyEnd& c = GetParam();
    Decoder d;
    const std::string t = d.Message(c.message, 2);
    // Checked straight after the level 2 call, before the loop below decodes the same message
    // again at other levels.
    EXPECT_EQ(d.result, c.result);
    for (const std::string& s : c.shown) EXPECT_TRUE(Has(t, s)) << s << "\n in\n" << t;
    for (const std::string& s : c.notShown) EXPECT_FALSE(Has(t, s)) << s << "\n in\n" << t;
    // Every other level stays inside the message as well.
    for (uint16_t level : {1, 3, 4, 255}) d.Message(c.message, level);
}

// GoogleTest accepts only letters, digits and underscores in a parameter name, and the names must
// differ. So each case needs a description that stays unique after the replacement: "reserved for
// extension" becomes reserved_for_extension.
INSTANTIATE_TEST_SUITE_P(Cases, Q2931EarlyEnd, ::testing::ValuesIn(kEarlyEnds), [](const auto& info) {
    std::string n = info.param.what;
    for (char& ch : n)
        if (!isalnum(static_cast<unsigned char>(ch))) ch = '_';
    return n;
});

TEST(Q2931Walker, OtherProtocolDiscriminatorsAreNamedAndDumped) {
    Decoder d;
    const Bytes m = {0x40, 0x01, 0x02};
    // The same octets are decoded twice with only this option changed: 0x40 is named 1TR6 when it
    // is 1 and national use when it is 0.
    d.ctx.options.NationalISDN = 1;
    // The discriminator stands in the label line, so the dump starts with the octet after it. 0x01
    // and 0x02 are not printable and appear as dots in the text column.
    EXPECT_EQ(d.Message(m, 2), " 1TR6: 40\n   0102" + std::string(50, ' ') + "..");
    d.ctx.options.NationalISDN = 0;
    EXPECT_TRUE(Has(d.Message(m, 2), " National use: 0x40 \n")) << d.Message(m, 2);
    EXPECT_TRUE(Has(d.Message({0x08, 0x01}, 2), " DSS1: 08\n"));
    EXPECT_EQ(d.result, 0);
    // Level 0 is off.
    EXPECT_EQ(d.Message(Message(5, 0x0F).Build(), 0), "");
}

TEST(Q2931Walker, RestartNeedsTheGlobalCallReference) {
    Decoder d;
    const Bytes global = Message(0, 0x46).Ie(0x79, {0x82}).Build();
    EXPECT_EQ(d.Message(global, 1), " Q.2931 0/0000000 global  RES      L:5  RestIndAll VCs by Lay3");
    const std::string t = d.Message(global, 2);
    EXPECT_TRUE(Has(t, "\n   Call reference value:  0/0000000 global \n RESTART\n     Message type octet 2")) << t;
    EXPECT_TRUE(Has(t, " Restart indicator\n     Information element octet 2")) << t;
    EXPECT_TRUE(Has(t, "\n      Class: all virtual channels controlled by the layer 3 entity which sends the RESTART "
                       "message"))
        << t;

    // Reference 5 is not the global one, so RESTART gets the mark, but its restart indicator is
    // still decoded.
    const Bytes local = Message(5, 0x46).Ie(0x79, {0x82}).Build();
    EXPECT_EQ(d.Message(local, 1), " Q.2931 0/0000005  RES       inappl L:5  RestIndAll VCs by Lay3");
    EXPECT_TRUE(Has(d.Message(local, 2), "\n RESTART inapplicable with this call reference\n"));
    // Every other message type needs a call reference other than the global one.
    EXPECT_TRUE(Has(d.Message(Message(0, 0x7D).Build(), 2), "\n STATUS inapplicable with this call reference\n"));
    // 0x7FFFFF has all 23 value bits set, 8388607, with the flag bit clear. It is named dummy and,
    // unlike the global reference, does not make STATUS inapplicable.
    EXPECT_EQ(d.Message(Message(0x7FFFFF, 0x7D).Build(), 1), " Q.2931 0/8388607 dummy  STA      L:0 ");
}

TEST(Q2931Walker, ShortCallReferences) {
    Decoder d;
    const char* kShort = "Trace too short for full protocol header content";
    // The references take one and two octets here, so the messages have seven and eight octets.
    // Both are below nine and get the short-header mark, yet decoding goes on. 0x85 is flag 1 and
    // value 5; 0x01 0x02 is 256 + 2 = 258.
    EXPECT_EQ(d.Message({0x09, 0x01, 0x85, 0x0F, 0x80, 0x00, 0x00}, 1),
              std::string(" Q.2931 ") + kShort + "1/005  CONN ACK L:0 ");
    EXPECT_EQ(d.Message({0x09, 0x02, 0x01, 0x02, 0x0F, 0x80, 0x00, 0x00}, 1),
              std::string(" Q.2931 ") + kShort + "0/00258  CONN ACK L:0 ");
    // No call reference: the value 0 is not the global call reference's.
    EXPECT_TRUE(Has(d.Message({0x09, 0x00, 0x0F, 0x80, 0x00, 0x00}, 2),
                    std::string("\n Q.2931 user-network call/connection control messages ") + kShort +
                        "\n0  CONNECT ACKNOWLEDGE inapplicable with this call reference\n"));
}

TEST(Q2931Walker, StatusShowsTheCallStateOfTheSide) {
    Decoder d;
    // 0x8A without its top bit is 10. The letter before it comes from the side, N by default and U
    // with 0x1000.
    const Bytes status = Message(5, 0x7D).Ie(0x14, {0x8A}).Build();
    EXPECT_TRUE(Has(d.Message(status, 2), "\n     octet 5\n      Call state value: N10 - Active"));
    EXPECT_TRUE(Has(d.Message(status, 1), " Cs:N10"));
    EXPECT_TRUE(Has(d.Message(status, 1, 0x1000), " Cs:U10"));
    // With the global call reference the same element is read as a global interface state, so 10
    // is no longer Active but a reserved value. 0xBD without its top bit is 61, Restart Request.
    const std::string global = d.Message(Message(0, 0x7D).Ie(0x14, {0x8A}).Build(), 2);
    EXPECT_TRUE(Has(global, "\n      Global interface state value: REST10 Value is reserved. Not decoded yet. Hex: 0A "
                            "Dez: 010"))
        << global;
    EXPECT_TRUE(Has(d.Message(Message(0, 0x7D).Ie(0x14, {0xBD}).Build(), 2),
                    "      Global interface state value: REST61 - Restart Request"));
}

TEST(Q2931Walker, LengthAndCodingMarks) {
    // Nine octets with the header leave five for the contents. The six used here are one too many:
    // the mark appears, the first five decode as usual and the last one follows as an octet line.
    Decoder d;
    // A connection identifier may have 9 octets with its header.
    const Bytes tooLong = Message(5, 0x02).Ie(0x5A, {0x88, 0, 0, 0, 0x20, 0}).Build();
    EXPECT_TRUE(
        Has(d.Message(tooLong, 2), "\n     Information element length: 6 information element length too big\n"));
    EXPECT_TRUE(Has(d.Message(tooLong, 1), " CI: infelem len too big"));
    // Decoded in full all the same.
    EXPECT_TRUE(Has(d.Message(tooLong, 2), "     VCI value: 32 identifier for the virtual call\n" + OctetLine(0)));

    // A network-specific coded element without the ATM Forum set: octet lines.
    const Bytes forum = Message(5, 0x02).Ie(0x5A, {0x88, 0, 0, 0, 0x20}, 0xE0).Build();
    // The third argument of Ie() replaces the element's second octet. In 0xE0, bits 7 and 6 are
    // both set, the network-specific coding standard, so the contents stay undecoded and no VPCI
    // line may appear.
    const std::string t = d.Message(forum, 2);
    // clang-format off
    EXPECT_TRUE(Has(t, Lines({"     Information element octet 2",
                              "      Coding standard: standard defined for the network (either public or private)",
                              "      Flag: IE instruction field not significant",
                              "      Reserved: no pass along request",
                              "      IE action indicator: clear call not significant"})))
        << t;
    // clang-format on
    EXPECT_TRUE(Has(t, "     Information element length: 5\n" + OctetLine(0x88) + "\n" + OctetLine(0)));
    EXPECT_FALSE(Has(t, "VPCI"));
}

TEST(Q2931Walker, CauseTwentyTwoWalksTheNewDestination) {
    Decoder d;
    const Bytes m =
        Message(5, 0x4D).Ie(0x08, {0x80, 0x96, 0x70, 0x80, 0x00, 0x03, 0x81, '4', '5'}).Ie(0x70, {0x81, '6'}).Build();
    // 0x96 is cause 22, and its diagnostic is a complete called number element with its own
    // four-octet header. That embedded number carries no inapplicable mark, while the one sent
    // directly in RELEASE does. The length is (4 + 9) + (4 + 2) = 19.
    const std::string t = d.Message(m, 2);
    EXPECT_TRUE(Has(t, Lines({"      Cause value: 22. Cause: Number changed", " Called party number",
                              "     Information element octet 2", "     (Information element length)",
                              "     Information element length: 3", "     octet 5", "      Type of number: unknown",
                              "      Addressing/numbering plan identification: ISDN numbering plan (Recommendation "
                              "E.164)",
                              "     IA5: 45", " Called party number", " inapplicable in this message type"})))
        << t;
    EXPECT_TRUE(Has(t, "\n     IA5: 6"));
    EXPECT_EQ(d.Message(m, 1), " Q.2931 0/0000005  REL      L:19  C22 >45 > inappl 6");
}

TEST(Q2931Walker, NestedCausesEndInOctetLines) {
    // A cause 22 inside a cause 22, deeper than the walk follows.
    Bytes inner = {0x80, 0x96};
    // Each round wraps the contents so far in a cause header and puts location and cause 22 in
    // front, which adds six octets: 2 grows to 2 + 8 * 6 = 50.
    for (int depth = 0; depth < 8; ++depth) {
        Bytes outer = {0x08, 0x80, uint8_t(inner.size() >> 8), uint8_t(inner.size())};
        outer.insert(outer.end(), inner.begin(), inner.end());
        inner = {0x80, 0x96};
        inner.insert(inner.end(), outer.begin(), outer.end());
    }
    // The outermost cause gets its header by hand: identifier, coding octet, then the length with
    // the high octet first.
    Message m(5, 0x4D);
    m.b.push_back(0x08);
    m.b.push_back(0x80);
    m.b.push_back(uint8_t(inner.size() >> 8));
    m.b.push_back(uint8_t(inner.size()));
    m.b.insert(m.b.end(), inner.begin(), inner.end());
    Decoder d;
    const std::string t = d.Message(m.Build(), 2);
    // 0x08 and 0x80 are the first two octets of an embedded cause. Seeing them as octet lines
    // shows that the walk stopped descending; the depth at which it stops is not fixed here.
    EXPECT_TRUE(Has(t, OctetLine(0x08) + "\n" + OctetLine(0x80))) << t;
}
