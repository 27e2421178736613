// Contents of single broadband elements (through the CAPI entry, which
// decodes contents without a header), the ATM Forum set and the
// Implementation Agreement names.
#include <gtest/gtest.h>

#include "Dss2TestSupport.h"

using namespace dss2test;

namespace {

// A plain substring search, so the breakdown checks can pin a few lines without spelling out the
// whole text. An empty `part` is found in every text, so an expected string left empty would pass
// unnoticed at level 2 or 3.
bool Has(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

// One table row, run by the parameterised test below as a test of its own. The initializers in the
// table are positional, so the fields must keep this order.
struct ContentCase {
    // Serves twice: as the printed form of the row and, with its punctuation replaced, as the
    // test's name. It must therefore stay unique after that replacement.
    const char* what;
    // Given apart from the octets because the CAPI entry receives contents only; nothing in
    // `content` tells which element it is.
    uint8_t id;
    // Starts with the first octet after the element header: no identifier, no octet 2 and no
    // length.
    Bytes content;
    // Level 1 gives the one-line summary, level 2 the breakdown, and level 3 the breakdown with
    // the bit pictures and their padding.
    uint16_t level;
    // Rows at level 3 are matched by part as well, since only level 1 compares for equality. A
    // summary must thus be given with its leading and trailing blanks.
    std::string expected; // a part of the text (level 2) or the whole text (level 1)
};

// gtest finds this by argument-dependent lookup, so it has to stay in the namespace of
// ContentCase. Without it a failing case would be reported as a dump of the struct's bytes.
void PrintTo(const ContentCase& c, std::ostream* os) { *os << c.what; }

// clang-format off
const ContentCase kContents[] = {
    {"AAL 1 with its multiplier", 0x58, {0x01, 0x85, 0x01, 0x86, 0x40, 0x87, 0x00, 0x02}, 1,
     " AAL 1 voice CBR:nx64 MP:2"},
    {"AAL 1 multiplier line", 0x58, {0x01, 0x85, 0x01, 0x86, 0x40, 0x87, 0x00, 0x02}, 2,
     "\n     Multiplier identifier\n     Multiplier high:  0\n     Multiplier low:   2\n     Multiplier value: 2"},
    {"AAL 1 without the multiplier goes on with the clock method", 0x58,
     {0x01, 0x85, 0x01, 0x86, 0x40, 0x88, 0x02}, 2,
     "\n     Source clock frequency recovery method identifier\n"
     "     Source clock frequency recovery method: adaptive clock method"},
    {"AAL 5 subfield out of order", 0x58, {0x05, 0x8C, 0x05, 0xC0, 0x82, 0x01}, 2,
     "     Forward maximum CPCS-SDU size value: 1472\n     Unknown  Hex: 82 Dez: 130\n Hex: 01 Dez: 001 ASCII: ."},
    {"AAL 3/4 with its MID range", 0x58,
     {0x03, 0x8C, 0x01, 0x00, 0x81, 0x01, 0x00, 0x82, 0x00, 0x01, 0x03, 0xFF, 0x84, 0x02}, 2,
     "\n     Backward maximum CPCS-SDU size value: 256\n     MID range identifier\n"
     "     MID range (lowest MID value) high:  0\n     MID range (lowest MID value) low:   1\n"
     "     MID range (lowest MDI value): 1\n     MID range (highest MID value) high:  3\n"
     "     MID range (highest MID value) low:   255\n     MID range (highest MID value): 1023\n"
     "     SSCS-type identifier\n"},
    {"AAL 5 pictures and padding", 0x58, {0x05, 0x8C, 0x05, 0xC0, 0x81, 0x05, 0xC0, 0x84, 0x01}, 3,
     "\n 10001100     Forward maximum CPCS-SDU size identifier\n"
     " 00000101     Forward maximum CPCS-SDU size high:  5\n 11000000     Forward maximum CPCS-SDU size low:   192\n"
     "              Forward maximum CPCS-SDU size value: 1472\n 10000001     Backward maximum CPCS-SDU size identifier\n"},
    {"AAL 5 ending inside the backward size", 0x58, {0x05, 0x8C, 0x05, 0xC0, 0x81, 0x05}, 2,
     "\n     Backward maximum CPCS-SDU size identifier\n     Backward maximum CPCS-SDU size high:  5"},
    {"peak cell rate pictures and padding", 0x59, {0x82, 0x00, 0x01, 0x70}, 3,
     " 10000010     Forward peak cell rate identifier (CLP=0) \n"
     " 00000000     Forward peak cell rate (for CLP=0) high:   0\n"
     " 00000001     Forward peak cell rate (for CLP=0) middle: 1\n"
     " 01110000     Forward peak cell rate (for CLP=0) low:    112\n"
     "              Forward peak cell rate (for CLP=0) value:  368"},
    {"CBR rate 97728 on the detail line", 0x58, {0x01, 0x85, 0x01, 0x86, 0x08}, 2,
     "\n     CBR rate: 9772897728 kbit/s"},
    {"CBR rate 97728 not in the summary", 0x58, {0x01, 0x85, 0x01, 0x86, 0x08}, 1, " AAL 1 voice CBR:"},
    {"every octet of a user-defined AAL", 0x58, {0x10, 1, 2, 3, 4, 5}, 2,
     "\n     User defined AAL information:  Hex: 04 Dez: 004\n     User defined AAL information:  Hex: 05 Dez: 005"},
    {"VCI 31", 0x5A, {0x88, 0x00, 0x00, 0x00, 0x1F}, 2,
     "\n     VCI value: 31 not used for on-demand user plane connection"},
    {"associated signalling ignores the VPCI", 0x5A, {0x81, 0x00, 0x07, 0x00, 0x40}, 2,
     "\n     VPCI value: 7 VPCI field shall be ignored\n     VCI high:  0\n     VCI low:   64\n"
     "     VCI value: 64 identifier for the virtual call\n     VCI field shall be ignored"},
    {"vendor-specific B-HLI", 0x5D, {0x83, 0x00, 0xA0, 0x3E, 0x00, 0x00, 0x00, 0x01}, 1,
     " VendorSpec OUI:00A03E ApplID:00000001"},
    {"reserved clipping bits", 0x5E, {0x81, 0xC0}, 2,
     "\n      Susceptibility to clipping:  Value is reserved. Not decoded yet. Hex: 40 Dez: 064"},
    {"reserved transfer capability shows bits 7-1", 0x5E, {0x01, 0x43, 0x80}, 2,
     "\n      Broadband Transfer Capability (BTC): reserved  Hex: 43 Dez: 067\n"},
    {"frame relaying at level 1", 0x5E, {0x85, 0x80}, 1, " FrameRelBSframe relaying bearer service"},
    {"traffic management options on the network side", 0x59, {0xBF, 0x03}, 2,
     "     Traffic Management Options Identifier\n     octet\n      Tagging backward: Tagging supported\n"
     "      Tagging forward: Tagging applied"},
    {"minimum traffic descriptor ends at a foreign subfield", 0x81, {0x82, 0, 0, 1, 0x88, 7}, 2,
     "     Forward peak cell rate (for CLP=0) value:  1\n Hex: 88 Dez: 136 ASCII: \x88\n Hex: 07 Dez: 007 ASCII: ."},
    {"ABR setup parameters", 0x84, {0xC2, 0, 1, 0, 0xC8, 3}, 1, " FABRICR(0+1):256 FRIF:3"},
    {"ATM-specific cause", 0x08, {0x80, 0xA3}, 1, "C35"},
    {"ATM-specific cause text", 0x08, {0x80, 0xA3}, 2, "\n      Cause value: requested VPCI/VCI not available"},
    {"cause 97 names the message type", 0x08, {0x80, 0xE1, 0x46}, 2,
     "\n RESTART inapplicable with this call reference"},
    {"cause 82 shows a VPCI and VCI", 0x08, {0x80, 0xD2, 0x00, 0x01, 0x00, 0x21}, 1,
     " C82 VPCI:1 VCI:33 "},
    {"two B-LLI groups", 0x5F, {0xCC, 0xE6}, 1, " UserLay2:LAN LLC UserLay3:X25PL"},
    {"B-LLI packet size reserved", 0x5F, {0x67, 0x20, 0x83}, 2,
     "\n     octet 7b\n      Default packet size: User specified layer 3 protocol information:  Hex: 03 Dez: 003"},
    {"end-to-end transit delay", 0x42, {0x01, 0x00, 0x0A, 0x03, 0x00, 0x14}, 1, " Ctd:10 Metetd:20"},
    {"transit delay without its identifier", 0x42, {0x02, 0x00}, 2,
     " Hex: 02 Dez: 002 ASCII: .\n Hex: 00 Dez: 000 ASCII: ."},
    {"OAM traffic descriptor", 0x5B, {0xA1, 0x90}, 1, "Forw.OAM F5:0,1% Backw.OAM F5:0%"},
    {"repeat indicator", 0x63, {0x82}, 1, "prio"},
    {"non-locking shift", 0x61, {0x84}, 1, "CS4"},
    {"SPC status", 0x65, {0x00, 0x02, 0x00, 0x30, 0x98}, 2,
     "     VPCI high:  0\n     VPCI low:   2\n     VPCI value: 2\n     VCI high:  0\n     VCI low:   48\n"
     "     VCI value: 48 identifier for the virtual call\n     octet 9\n      New 'N': SPC is new\n"
     "      Delete 'D': SPC is configured\n      Active 'A': SPC is inactive"},
    {"transit network selection", 0x78, {0xA1, 'A', 'B'}, 2, "\n     IA5: AB"},
    {"unknown element listed", 0x55, {0x0A}, 2, " Hex: 0A Dez: 010 ASCII: ."},
};
// clang-format on

class Q2931Content : public ::testing::TestWithParam<ContentCase> {};

} // namespace

// After the checked decode, each shorter prefix is decoded at levels 1 to 3 with its text ignored.
// Eight octets of contents give 7 prefixes and 21 further decodes, while contents of one octet
// give none. Content copies each prefix into a heap block of exactly its size, so that a memory
// checker can catch a read past the end, and it still expects a return value of 0.
TEST_P(Q2931Content, Decodes) {
    const ContentCase& c = GetParam();
    // One decoder serves the full contents and all the prefixes, so a cut decode also starts from
    // whatever state the one before it left.
    Decoder d;
    const std::string t = d.Content(c.id, c.content, c.level);
    // gtest builds its macros to stand unbraced before an else, so the else below belongs to this
    // level test.
    if (c.level == 1) EXPECT_EQ(t, c.expected);
    else EXPECT_TRUE(Has(t, c.expected)) << t;
    // Every cut of the contents stays inside them.
    for (size_t n = 1; n < c.content.size(); ++n)
        for (uint16_t level : {1, 2, 3}) d.Content(c.id, Bytes(c.content.begin(), c.content.begin() + long(n)), level);
}

// gtest accepts only letters, digits and underscores in these names and refuses duplicates. For
// example, "AAL 3/4 with its MID range" becomes AAL_3_4_with_its_MID_range.
INSTANTIATE_TEST_SUITE_P(Cases, Q2931Content, ::testing::ValuesIn(kContents), [](const auto& info) {
    std::string n = info.param.what;
    // The cast to unsigned char matters for isalnum, whose behaviour is undefined for a negative
    // char.
    for (char& ch : n)
        if (!isalnum(static_cast<unsigned char>(ch))) ch = '_';
    return n;
});

// Covers what the CAPI entry adds to plain content decoding: the indent, its reset afterwards, and
// the side remembered from an earlier message. The steps share one decoder on purpose, and the
// call state check depends on the message decoded just before it.
TEST(Q2931Entries, CapiElementsAreIndentedAndUseTheLastSide) {
    Decoder d;
    // The indent of 5 is added to the five blanks a breakdown line has anyway, hence ten here. The
    // size is made from two octets: 5 * 256 + 192 = 1472.
    EXPECT_TRUE(
        Has(d.Content(0x58, {0x05, 0x8C, 0x05, 0xC0, 0x81, 0x05, 0xC0, 0x84, 0x01}, 2, 5),
            "\n          Forward maximum CPCS-SDU size high:  5\n          Forward maximum CPCS-SDU size low:   192\n"
            "          Forward maximum CPCS-SDU size value: 1472\n"));
    // The first octet 0x01 has bit 8 clear, which gives the extension line and makes 0x81 octet
    // 5a; bit 8 set in 0x81 ends the extension, so the digits start after it. The whole text is
    // compared, so a stray line break at either end would fail.
    EXPECT_EQ(d.Content(0x6C, {0x01, 0x81, '1', '2'}, 2, 5),
              Lines({"          octet 5", "           With extension", "           Type of number: unknown",
                     "           Addressing/numbering plan identification: ISDN numbering plan (Recommendation "
                     "E.164)",
                     "          octet 5a", "           Presentation indicator: presentation allowed",
                     "           Screening indicator: user-provided, verified and passed", "          IA5: 12"}));
    // The indent belongs to a single call. If it stayed set, the decodes that follow on this
    // object would be shifted as well.
    EXPECT_EQ(d.q.indent, 0);
    // A call state after a message from the user side.
    d.Message(Message(5, 0x0F).Build(), 1, 0x1000);
    // Content passes no direction of its own, so the U can only come from the message decoded
    // before. The number is 0x8A without its top bit, that is 10.
    EXPECT_EQ(d.Content(0x14, {0x8A}, 1), "U10");
    // Level 0 writes nothing, yet the call still has to return 0, which Content checks.
    EXPECT_EQ(d.Content(0x14, {0x8A}, 0), "");
}

// The return value carries the codeset, and 0x80 on top of it marks a shift that does not lock.
TEST(Q2931Entries, ShiftsReturnTheirCodeset) {
    Decoder d;
    // Bit 8 is deliberately the reverse of what the results show: 0x85 must give 5 and 0x04 must
    // give 0x84. The mark therefore has to come from the element identifier, 0x60 or 0x61, and not
    // from the octet.
    const uint8_t locking[] = {0x85}, nonLocking[] = {0x04};
    EXPECT_EQ(d.q.ProtocolOutputDSS2InfoElemContent(locking, 0, 1, 0x60, 0), 5);
    EXPECT_EQ(d.q.ProtocolOutputDSS2InfoElemContent(nonLocking, 0, 1, 0x61, 0), 0x84);
    // The ATM Forum set has to report the shift in the same form as the ITU-T set.
    EXPECT_EQ(d.q.ProtocolOutputForumInfoElemContent(nonLocking, 0, 1, 0x61, 0), 0x84);
    // In another codeset only the shifts are known.
    EXPECT_EQ(d.q.ProtocolOutputDSS2InfoElemName(0x5A, 0, 4, 2), 1);
    // As in NameLine, 0 means that the identifier has a name and 1 that it was written as unknown.
    EXPECT_EQ(d.q.ProtocolOutputDSS2InfoElemName(0x60, 0, 4, 2), 0);
}

// Runs one address of each of three formats through a complete message, so that the element's
// name, the address printer and the change to the next element are tested together.
TEST(Q2931Elements, CalledPartyNumberInNsapForm) {
    struct Form {
        const char* what;
        // Each address has 20 octets: the first one selects the format and the last one is shown
        // as the SEL octet.
        Bytes address;
        // In the E.164 form the first half octet is shown on its own line, so the 16 half octets
        // 00 49 89 12 34 56 78 9F leave the 15 characters 04989123456789F.
        const char* shown;
    };
    // clang-format off
    const Form forms[] = {
        {"DCC", {0x39, 0x27, 0x6F, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17},
         "\n     AFI: DCC (Data Country Code) Address Format\n     DCC 1st octet:  Dec: 39  HEX: 27H"},
        {"ICD", {0x47, 0x00, 0x79, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17},
         "\n     ICD 2nd octet:  Dec: 121  HEX: 79H ATM Forum\n"},
        {"E.164", {0x45, 0x00, 0x49, 0x89, 0x12, 0x34, 0x56, 0x78, 0x9F, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11},
         "\n      leading semi octet 0000\n     E.164: 04989123456789F\n"},
    };
    // clang-format on
    Decoder d;
    // The decoder is reused for all three forms, so anything kept from one address would show in
    // the next.
    for (const Form& f : forms) {
        Message m(5, 0x05);
        Bytes contents = {0x82}; // unknown type, NSAP plan
        contents.insert(contents.end(), f.address.begin(), f.address.end());
        // The header is written by hand because Ie takes only an initializer list, not octets put
        // together at run time. The high length octet is fixed at 0, so the contents must stay
        // below 256 octets; here they are 1 + 20 = 21.
        m.b.insert(m.b.end(), {0x70, 0x80, 0x00, uint8_t(contents.size())});
        m.b.insert(m.b.end(), contents.begin(), contents.end());
        // A second element is needed to show where decoding goes on after the address.
        m.Ie(0x5C, {0x00, 0x00});
        const std::string t = d.Message(m.Build(), 2);
        // The pending line is closed before the printer's empty line.
        EXPECT_TRUE(Has(t, "\n      Addressing/numbering plan identification: NSAP addressing (ISO/IEC 8348)\n\n"
                           "     AFI: "))
            << f.what << "\n"
            << t;
        EXPECT_TRUE(Has(t, f.shown)) << f.what << "\n" << t;
        // The next element's name has to follow the SEL line directly, which shows that the
        // address took exactly its own octets. SEL is 17 for DCC and ICD and 11 for E.164.
        EXPECT_TRUE(Has(t, "     SEL octet:  Dec: 17  HEX: 11H\n Quality of Service parameter") ||
                    Has(t, "     SEL octet:  Dec: 11  HEX: 0BH\n Quality of Service parameter"))
            << f.what << "\n"
            << t;
    }
}

// The same octets are decoded with the option on and off, so a difference in the text can only
// come from the option.
TEST(Q2931Forum, NetworkSpecificElementsUseTheForumSet) {
    Decoder d;
    // Octet 2 is 0xE0, whose bits 7-6 are 11, the network-specific coding; Ie's default 0x80 has
    // 00 there, the ITU-T coding.
    const Bytes m = Message(5, 0x02).Ie(0x5A, {0x88, 0x00, 0x00, 0x00, 20}, 0xE0).Build();
    d.ctx.options.ForumIEDecoding = 1;
    // L:9 counts the element's four header octets and its five octets of contents.
    EXPECT_EQ(d.Message(m, 1), " Q.2931 0/0000005  CALL PRO L:9  CI: exclVPCI;exclVCI VPCI:0 VCI:20 Res.ATM Forum");
    EXPECT_TRUE(Has(d.Message(m, 2), "\n     VCI value: 20 Reserved by ATM Forum"));
    d.ctx.options.ForumIEDecoding = 0;
    EXPECT_FALSE(Has(d.Message(m, 2), "Reserved by ATM Forum"));
}

// Three network-specific elements in one message check that the ATM Forum decoders are chosen for
// each element and that every one of them leaves the cursor at the start of the next.
TEST(Q2931Forum, ForumElementContents) {
    Decoder d;
    d.ctx.options.ForumIEDecoding = 1;
    const Bytes m = Message(5, 0x05)
                        .Ie(0x70, {0x92, 0x39, 0x27}, 0xE0) // international, ATM end system address
                        .Ie(0x5E, {0x83, 0x80}, 0xE0)       // bearer class 3
                        .Ie(0x54, {0x00, 0x80, 0x05}, 0xE0) // endpoint reference 5
                        .Build();
    const std::string t = d.Message(m, 2);
    // In 0x92 bits 7-5 are 001, international, and bits 4-1 are 0010, the ATM end system plan.
    // With this type the two address octets are expected as plain octet lines, not broken down as
    // an address.
    EXPECT_TRUE(Has(t, "\n      Type of number: international number\n"
                       "      Addressing/numbering plan identification: ATM Endsystem Address Wrong Type of Number\n" +
                           OctetLine(0x39) + "\n" + OctetLine(0x27)))
        << t;
    // The number shown is the field after masking, so 0x83 appears as 3 without its extension bit.
    EXPECT_TRUE(Has(t, "\n      Bearer class:  Value is reserved. Not decoded yet. Hex: 03 Dez: 003\n")) << t;
    // Names and contents are looked up separately: the identifier has no name here, yet its
    // contents are decoded below. There 0x80 0x05 splits into the flag in the top bit and the
    // value 5 in the other 15.
    EXPECT_TRUE(Has(t, "\n   Unknown Information element  Hex: 54 Dez: 084\n")) << t;
    // clang-format off
    EXPECT_TRUE(Has(t, Lines({"     Endpoint Reference Type: 0", "     octet 6",
                              "      Endpoint Reference Flag: The message is sent to the side that originates the "
                              "endpoint reference",
                              "      (Endpoint Reference Identifier Value)",
                              "     Endpoint Reference Identifier Value: 5"})))
        << t;
    // clang-format on
}

// Setting the tag on the decoder selects the Implementation Agreement names without the
// ForumIEDecoding option, which stays untouched here.
TEST(Q2931Forum, ImplementationAgreementNames) {
    Decoder d;
    d.q.protocolTag = Q2931::kForumTag;
    EXPECT_EQ(d.Message(Message(5, 0x01).Build(), 1), " Q.2931 0/0000005  ALERT ns L:0 ");
    EXPECT_EQ(d.Message(Message(5, 0x00).Build(), 1), " Q.2931 0/0000005 UNK MSG   L:0 ");
    // An unknown message type is only named as such in the text; the call still returns 0.
    EXPECT_EQ(d.result, 0);
    // Forum names and marks: ITU-T coded elements are right, network-specific
    // ones wrong (but the cause and the traffic descriptor).
    const Bytes setup = Message(5, 0x05).Ie(0x5C, {0x00, 0x00}, 0xE0).Ie(0x08, {0x80, 0x97}, 0xE0).Build();
    const std::string t = d.Message(setup, 2);
    // The mark comes right after the name and does not stop the decoding: the class is still
    // expected in the next check.
    EXPECT_TRUE(Has(t, "\n Quality of Service parameter\n wrong Coding Standard\n")) << t;
    EXPECT_TRUE(Has(t, "     QOS class forward: QoS class 0 - Unspecified QoS")) << t;
    // The cause carries the same 0xE0 as the element before it but gets no coding mark, only the
    // remark that it does not belong in this message type.
    EXPECT_TRUE(Has(t, "\n Cause\n inapplicable in this message type\n")) << t;
    // Nothing of the element header may follow the cause text. This check would also pass if the
    // cause text were absent, so it needs the positive one after it.
    EXPECT_TRUE(Has(t, "\n      Cause value: user rejects all calls with calling line identification restriction "
                       "(CLIR)\n      Information element octet 2") == false)
        << t;
    // The cause value is 0x97 without bit 8, that is 23.
    EXPECT_TRUE(Has(t, "\n      Cause value: user rejects all calls with calling line identification restriction "
                       "(CLIR)"))
        << t;
    // For the cause the rule is reversed: the ITU-T coding of Ie's default octet 2 is the one that
    // gets the mark. Here the mark follows the contents, not the name.
    EXPECT_TRUE(Has(d.Message(Message(5, 0x05).Ie(0x08, {0x80, 0x97}).Build(), 2), "(CLIR)\n wrong Coding Standard"));
}
