/*
 * Checks the decoder's text formatters against exact strings, padding included: protocol names and
 * the rules for showing them, party numbers, NCPI blocks, version information and the lost-trace
 * total. Internal state is reached through ls::core::Internals wrapped round a Ruzerov. The
 * FrontEnd functions need no object and return a name or fill the caller's buffer. The methods
 * called through Internals gather text in the object's line or its output buffer, or, for
 * OutputNCPI, in a buffer passed in, so tests of the output buffer must attach one before the
 * first call.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "FrontEnd.h"
#include "Ruzerov.h"

using Bytes = std::vector<uint8_t>;

namespace {

// A Ruzerov whose texts go to a local buffer.
struct Front {
    // Members are initialised in declaration order, so o has to stand before r, which takes its
    // address.
    ZOLMProtokollDekodieren o;
    Ruzerov r{&o};
    // The initialiser zeroes the whole array, so the text is terminated before anything is
    // written.
    char text[4096] = "";
    Front() {
        // The output pointer refers to this object's own array, so a Front has to stay where it
        // was built for as long as r writes.
        ls::core::Internals(r).out = text;
        ls::core::Internals(r).outCapacity = sizeof text;
    }
};

// Option words by offset, to describe a case as the words it sets.
using Words = std::vector<std::pair<uint16_t ZOLMProtokollDekodieren::*, uint16_t>>;

} // namespace

// The layer 2 value picks the rule. Values such as 2, 3 and 12 are shown with no word set, 8 looks
// at Q921Level and ignores V120Level, and 14 hands the choice to the layer 3 value, where 2, 3 and
// 0x8002 depend on X25Level but 6 and 7 need nothing.
TEST(IsProtocolShown, RulesByB2ThenB3) {
    // Clears the words that the rules read, so that only those listed in a row can make its
    // protocol shown. It accepts a Ruzerov because that derives from the class holding the words.
    auto zero = [](ZOLMProtokollDekodieren& o) {
        for (auto w : {&ZOLMProtokollDekodieren::X75Level, &ZOLMProtokollDekodieren::TransparentL2Level,
                       &ZOLMProtokollDekodieren::PPPAutoDetect, &ZOLMProtokollDekodieren::PPPLevel,
                       &ZOLMProtokollDekodieren::FaxLevel, &ZOLMProtokollDekodieren::Q921Level,
                       &ZOLMProtokollDekodieren::V120Level, &ZOLMProtokollDekodieren::Q2110Level,
                       &ZOLMProtokollDekodieren::TransparentB3Level, &ZOLMProtokollDekodieren::T90Level,
                       &ZOLMProtokollDekodieren::X25Level, &ZOLMProtokollDekodieren::DSS1Decoding,
                       &ZOLMProtokollDekodieren::Q2931Level})
            o.*w = 0;
    };
    using Z = ZOLMProtokollDekodieren;
    // clang-format off
    const struct Case {
        // Rows with b3 99 leave the decision to b2 and the words. For b2 1 the layer 3 value does
        // matter: with PPPAutoDetect set, b3 0 also needs TransparentB3Level, while b3 99 passes
        // with PPPLevel.
        uint16_t b2, b3;
        Words set;
        // The answer is 0 or 1, not the level itself: Q2931Level 3 still gives 1.
        uint16_t want;
    } cases[] = {
        {0, 99, {}, 0},
        {0, 99, {{&Z::X75Level, 1}}, 1},
        {1, 0, {{&Z::PPPAutoDetect, 1}}, 0},                      // PPP needs both words
        {1, 0, {{&Z::PPPAutoDetect, 1}, {&Z::TransparentB3Level, 1}}, 1},
        {1, 99, {{&Z::PPPAutoDetect, 1}, {&Z::PPPLevel, 1}}, 1},
        {1, 99, {{&Z::TransparentL2Level, 1}}, 1},
        {2, 99, {}, 1}, {3, 99, {}, 1}, {5, 99, {}, 1}, {6, 99, {}, 1}, {7, 99, {}, 1}, {12, 99, {}, 1},
        {4, 99, {{&Z::FaxLevel, 1}}, 1},
        {8, 99, {{&Z::Q921Level, 1}}, 1},
        {8, 99, {{&Z::V120Level, 1}}, 0},
        {9, 99, {{&Z::V120Level, 1}}, 1}, {10, 99, {{&Z::V120Level, 1}}, 1}, {11, 99, {{&Z::V120Level, 1}}, 1},
        {13, 99, {{&Z::Q2110Level, 1}}, 1},
        {0xC001, 0xC001, {}, 0},
        {0xC001, 0xC001, {{&Z::DSS1Decoding, 1}}, 1},
        {0xC001, 0xC001, {{&Z::Q2931Level, 3}}, 1},
        {14, 1, {{&Z::T90Level, 1}}, 1},
        {14, 2, {{&Z::X25Level, 1}}, 1}, {14, 3, {{&Z::X25Level, 1}}, 1}, {14, 0x8002, {{&Z::X25Level, 1}}, 1},
        {14, 4, {{&Z::FaxLevel, 1}}, 1}, {14, 5, {{&Z::FaxLevel, 1}}, 1},
        {14, 6, {}, 1}, {14, 7, {}, 1}, {14, 8, {{&Z::X25Level, 1}}, 0},
    };
    // clang-format on
    for (const Case& c : cases) {
        // A new object for each row keeps the words of one row from reaching the next. It is built
        // without options, and the words are zeroed after construction so that its defaults do not
        // count.
        Ruzerov r(nullptr);
        zero(r);
        for (const auto& [word, v] : c.set) r.*word = v;
        // The label is printed in decimal, so 0xC001 appears as 49153/49153, and rows that differ
        // only in their words share a label.
        EXPECT_EQ(ls::core::Internals(r).IsProtocolShown(c.b2, c.b3), c.want) << c.b2 << "/" << c.b3;
    }
}

// Each name function pads to one width, 19, 18 or 14 characters, for known and unknown values
// alike. Output that joins names without separators relies on this to keep its columns aligned.
TEST(ProtocolNames, FixedWidthsAndUnknownValues) {
    for (uint32_t v : {0u, 1u, 5u, 9u, 10u, 13u, 14u, 0x8001u, 0x8002u, 0xC001u, 0xFFFFu}) {
        EXPECT_EQ(strlen(ls::core::FrontEnd::NameB1Protocol(uint16_t(v))), 19u) << v;
        EXPECT_EQ(strlen(ls::core::FrontEnd::NameB2Protocol(uint16_t(v))), 18u) << v;
        EXPECT_EQ(strlen(ls::core::FrontEnd::NameB3Protocol(uint16_t(v))), 14u) << v;
    }
    // Named values are not one continuous range: 9 has a name, 10 has none, and 0x8001 has one
    // again.
    EXPECT_STREQ(ls::core::FrontEnd::NameB1Protocol(9), "MODEM_HDLC         ");
    EXPECT_STREQ(ls::core::FrontEnd::NameB1Protocol(10), "UNKNOWN B1         ");
    EXPECT_STREQ(ls::core::FrontEnd::NameB1Protocol(0x8001), "V110_RFC_1662      ");
    EXPECT_STREQ(ls::core::FrontEnd::NameB2Protocol(8), "Q921_LAPD         ");
    EXPECT_STREQ(ls::core::FrontEnd::NameB2Protocol(12), "X75_SLP_V42bis    ");
    EXPECT_STREQ(ls::core::FrontEnd::NameB2Protocol(14), "UNKNOWN B2        ");
    EXPECT_STREQ(ls::core::FrontEnd::NameB2Protocol(0xC001), "Q2110_SSCOP_OLD   ");
    EXPECT_STREQ(ls::core::FrontEnd::NameB3Protocol(7), "MODEM_L3      ");
    EXPECT_STREQ(ls::core::FrontEnd::NameB3Protocol(8), "UNKNOWN B3    ");
    EXPECT_STREQ(ls::core::FrontEnd::NameB3Protocol(0x8002), "T90_X25       ");
    EXPECT_STREQ(ls::core::FrontEnd::NameB3Protocol(0xC001), "QX931_SIG     ");

    Front f;
    // The three names follow each other directly, 19 + 18 + 14 = 51 characters, and the padding of
    // each is the only gap before the next.
    ls::core::Internals(f.r).OutputBProtocols(1, 8, 0xC001);
    EXPECT_STREQ(f.text, "BIT_TRANS_64kBit   Q921_LAPD         QX931_SIG     ");
}

// The low bits of the first octet give the plan, and the number starts after the first octet with
// bit 8 set. In 21 05 83 '7' '8' the plan is 1, from 21, and the digits follow 83. Under plan 2
// the next octet is an AFI that picks the form: 45 gives packed digits without leading zeros, 39 a
// country code that needs two octets, and 47 a hex dump that includes the AFI itself.
TEST(FormatPartyNumber, PlansAndAddressFormats) {
    const struct Case {
        const char* name;
        Bytes data;
        const char* want;
    } cases[] = {
        {"plan 1", {0x81, '0', '4', '0', '1'}, "0401"},
        {"plan 0 stops at a zero octet", {0x80, '1', '2', 0, '3'}, "12"},
        {"seven bits of each octet", {0x81, 0xB1, 0xB2}, "12"},
        {"type octets before the plan's last one", {0x21, 0x05, 0x83, '7', '8'}, "78"},
        {"no octet with bit 8: no number", {0x01, 0x31, 0x32}, ""},
        {"E.164 in an NSAP", {0x82, 0x45, 0x00, 0x00, 0x00, 0x00, 0x04, 0x91, 0x23, 0x4F}, "491234"},
        {"E.164 keeps inner zeros", {0x82, 0x45, 0x12, 0x00, 0x30}, "120030"},
        {"E.164 reads at most eight octets", {0x82, 0x45, 1, 2, 3, 4, 5, 6, 7, 8, 9}, "102030405060708"},
        {"DCC", {0x82, 0x39, 0x02, 0x76, 0x11}, "NSAP DCC 0x0276H "},
        {"DCC cut short", {0x82, 0x39, 0x02}, "NSAP DCC "},
        {"local AFI", {0x82, 0x47, 0x00, 0xAB}, "4700AB"},
        {"other AFI", {0x82, 0x49, 0x11}, ""},
        {"no AFI", {0x82}, ""},
        {"other plan", {0x83, '1'}, ""},
        {"empty", {}, ""},
    };
    for (const Case& c : cases) {
        char out[64];
        // Old text in the buffer shows that each call replaces it. Input without a number must
        // leave an empty string, not the previous number.
        strcpy(out, "old");
        // For the empty row data() may be null, so the length of 0 has to be tested before the
        // first octet is read.
        ls::core::FrontEnd::FormatPartyNumber(out, sizeof out, c.data.data(), uint16_t(c.data.size()));
        EXPECT_STREQ(out, c.want) << c.name;
    }
    // The length bounds the read, and the room the text.
    const Bytes digits = {0x81, '1', '2', '3', '4'};
    // Room for three digits and the terminator. Length 3 covers the type octet and two digits,
    // giving 12, while length 5 offers four digits, of which 123 fits.
    char out[4];
    ls::core::FrontEnd::FormatPartyNumber(out, sizeof out, digits.data(), 3);
    EXPECT_STREQ(out, "12");
    ls::core::FrontEnd::FormatPartyNumber(out, sizeof out, digits.data(), 5);
    EXPECT_STREQ(out, "123");
}

TEST(OutputPartyField, LabelsAndNumber) {
    Front f;
    // The length 5 counts the type octet and four digits but not itself, so the final zero lies
    // outside the number. The type is printed without bit 8: 81 becomes 01H.
    const Bytes field = {5, 0x81, '0', '4', '0', '1', 0};
    ls::core::Internals(f.r).OutputPartyField(field.data(), field[0], uint32_t(field.size()));
    // The field's text waits in line. Adding an empty text with 1 ends that line and passes it to
    // the output buffer.
    ls::core::Internals(f.r).AddLineText(1, "");
    EXPECT_STREQ(f.text, "Len: 05H  Type: 01H  Number:0401");

    // A length octet that claims more than the field holds reads only the field.
    Front g;
    // The label still prints the claimed FFH, but the number ends with the third octet after the
    // length.
    const Bytes lying = {0xFF, 0x81, '9', '8'};
    ls::core::Internals(g.r).OutputPartyField(lying.data(), lying[0], uint32_t(lying.size()));
    ls::core::Internals(g.r).AddLineText(1, "");
    EXPECT_STREQ(g.text, "Len: FFH  Type: 01H  Number:98");

    // Length 0 adds nothing, not even the labels, although digits follow in the field. The check
    // reads line directly because no line has been ended.
    Front h;
    ls::core::Internals(h.r).OutputPartyField(field.data(), 0, uint32_t(field.size()));
    EXPECT_STREQ(ls::core::Internals(h.r).line, "");
}

// After length, flags, group and channel comes an octet with two address lengths, calling in the
// high half and called in the low half. The digits are packed two to an octet without a break
// between the numbers: 23 12 34 50 gives called 123 and calling 45. Next come a facility length
// with its data, and the rest is user data. A block that ends after the addresses gets no facility
// lines.
TEST(OutputNCPI, AddressesFacilitiesAndUserData) {
    // The hex column is 54 characters wide. Thirteen octets in groups of four take 29, leaving 25,
    // and two octets take 4, leaving 50. The paddings written as 57 - n reach the same column: 57
    // - 11 = 46 after 8 digits.
    const std::string pad(25, ' ');
    const std::string pad50(50, ' ');
    // clang-format off
    const struct Case {
        const char* name;
        Bytes ncpi;
        std::string want;
    } cases[] = {
        {"length 0", {0, 1, 2, 3}, ""},
        {"length 3: dump and four values", {3, 1, 2, 3},
         "\n NCPI:   03010203" + std::string(57 - 11, ' ') + "....\n  Length: 3 Flags: 1 Group: 2 Channel: 3"},
        {"everything",
         // called 1 2 3, calling 4 5 (the 4 in the low digit of the called
         // number's last octet), facilities 42 07, user data "Hi"
         {12, 0, 1, 5, 0x23, 0x12, 0x34, 0x50, 2, 0x42, 0x07, 'H', 'i'},
         "\n NCPI:   0C000105 23123450 02420748 69" + pad + "....#.4P.B.Hi\n"
         "  Length: 12 Flags: 0 Group: 1 Channel: 5"
         "\n  Calling party number length: 2  Called party number length: 3"
         "\n  Called party number:  123"
         "\n  Calling party number: 45"
         "\n  Facility data length: 2"
         "\n  Facility data:   4207" + pad50 + "B.\n"
         "\n  User data length: 2"
         "\n  User data:   4869" + pad50 + "Hi"},
        {"facility length too long",
         {8, 0, 0, 0, 0x02, 0x12, 9, 0xAA, 0xBB},
         "\n NCPI:   08000000 021209AA BB" + std::string(57 - 23, ' ') + ".......\xAA\xBB\n"
         "  Length: 8 Flags: 0 Group: 0 Channel: 0"
         "\n  Calling party number length: 0  Called party number length: 2"
         "\n  Called party number:  12"
         "\n  Calling party number: "
         "\n  Facility data length: 9"
         "\n  Facility data length too long"
         "\n  Facility data:   AABB" + pad50 + "\xAA\xBB\n"},
        {"address reaching the end",
         {5, 0, 0, 0, 0x11, 0x12},
         "\n NCPI:   05000000 1112" + std::string(57 - 16, ' ') + "......\n"
         "  Length: 5 Flags: 0 Group: 0 Channel: 0"
         "\n  Calling party number length: 1  Called party number length: 1"
         "\n  Called party number:  1"
         "\n  Calling party number: 2"},
    };
    // clang-format on
    for (const Case& c : cases) {
        Front f;
        // With a length octet of 0 the method must leave dest as it was, so old has to survive
        // that row.
        char dest[2048] = "old";
        ls::core::Internals(f.r).OutputNCPI(c.ncpi.data(), uint32_t(c.ncpi.size()), dest, sizeof dest);
        EXPECT_EQ(std::string(dest), c.ncpi[0] ? c.want : std::string("old")) << c.name;
    }
}

TEST(OutputNCPI, ReadsOnlyWhatIsThereAndWritesOnlyTheRoom) {
    Front f;
    // A length octet of 200 in a field of 6 octets: the dump and the digits stop at 6.
    const Bytes ncpi = {200, 0, 0, 0, 0xFF, 0x12};
    char dest[4096];
    ls::core::Internals(f.r).OutputNCPI(ncpi.data(), uint32_t(ncpi.size()), dest, sizeof dest);
    EXPECT_NE(std::string(dest).find("\n  Called party number:  12\n  Calling party number: "), std::string::npos);
    char small[16];
    memset(small, 'x', sizeof small);
    // Room 10 takes nine characters and the terminator. The array is larger and filled with x, so
    // a write past the stated room would show at index 10.
    ls::core::Internals(f.r).OutputNCPI(ncpi.data(), uint32_t(ncpi.size()), small, 10);
    EXPECT_STREQ(small, "\n NCPI:  ");
    EXPECT_EQ(small[10], 'x');
}

TEST(VersionInformation, ByInformationType) {
    {
        Front f;
        ls::core::Internals(f.r).OutputVersionInformation();
        EXPECT_STREQ(f.text, " No version information available");
    }
    {
        Front f;
        // Octets 10 and 11 hold the information type, low octet first. Type 1 has text fields at
        // 20, 84, 148, 212 and 220, and the 8 octets at 212 are the serial number.
        ls::core::Internals(f.r).responderInfo[10] = 1;
        strcpy(reinterpret_cast<char*>(ls::core::Internals(f.r).responderInfo + 20), "Maker");
        strcpy(reinterpret_cast<char*>(ls::core::Internals(f.r).responderInfo + 84), "(c) 1999");
        strcpy(reinterpret_cast<char*>(ls::core::Internals(f.r).responderInfo + 148), "3.02");
        memcpy(ls::core::Internals(f.r).responderInfo + 212, "SN", 3);
        memset(ls::core::Internals(f.r).responderInfo + 220, 'E', 64); // no NUL: stops at the end of the copy
        ls::core::Internals(f.r).OutputVersionInformation();
        EXPECT_EQ(std::string(f.text), " Manufacturer:          Maker\n"
                                       " Copyright:             (c) 1999\n"
                                       " Version:               3.02\n"
                                       " Serialnumber:          SN\n"
                                       " Extended serialnumber: " +
                                           std::string(64, 'E'));
    }
    {
        Front f;
        // 02 followed by 01 reads as 0x0102, which is 258.
        ls::core::Internals(f.r).responderInfo[10] = 0x02;
        ls::core::Internals(f.r).responderInfo[11] = 0x01;
        ls::core::Internals(f.r).OutputVersionInformation();
        EXPECT_STREQ(f.text, " Unknown version information: 258");
    }
    {
        Front f;
        ls::core::Internals(f.r).lostTotal = 12;
        // The 0 keeps the line open, so the total lands behind the x, right-aligned in six
        // characters after the colon.
        ls::core::Internals(f.r).AddLineText(0, "x");
        ls::core::Internals(f.r).OutputLostTotal();
        EXPECT_STREQ(f.text, "x Total LostTraceInformation:    12");
    }
}
