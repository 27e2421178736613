// The NSAP address printer: DCC, ICD and E.164 end system addresses, short
// addresses and the name tables.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "BasicDecoderContext.h"
#include "Dss1TestSupport.h"
#include "NsapAddress.h"

using dss1test::Lines;

namespace {

// Prints one address per call into a reusable buffer and checks its bounds on the way. The context
// comes first because nsap is built with its address.
struct Printer {
    ls::BasicDecoderContext ctx;
    NSAPAddress nsap{&ctx};
    std::vector<char> out = std::vector<char>(8192, 0);

    // The text of the address in `capacity` bytes (all of the buffer when 0).
    std::string Print(const std::vector<uint8_t>& a, uint16_t level, uint8_t indent = 0, uint32_t capacity = 0) {
        // Zeroing the buffer removes the previous address and lets the checks below spot a write
        // behind the room.
        out.assign(out.size(), 0);
        // The spare octet keeps the array non-empty for an empty address. It is left unset, so no
        // expected text can rest on what follows the address.
        std::unique_ptr<uint8_t[]> exact(new uint8_t[a.size() + 1]);
        std::copy(a.begin(), a.end(), exact.get());
        const uint32_t room = capacity ? capacity : uint32_t(out.size());
        nsap.OutputNSAPAddress(exact.get(), uint16_t(a.size()), out.data(), room, 2931, level, indent);
        // Holds for a short text because of the clearing, and for a cut one if the terminator was
        // put in the last byte.
        EXPECT_EQ(out[room - 1], 0);
        // With capacity 0 the room is the entire buffer and this range is empty, so the check has
        // effect for an explicit capacity.
        EXPECT_TRUE(std::all_of(out.begin() + room, out.end(), [](char c) { return c == 0; })) << "written past";
        return out.data();
    }
};

// The address octets after the initial domain identifier: 1, 2, 3 ...
std::vector<uint8_t> Address(std::initializer_list<uint8_t> front, uint8_t rest) {
    // Counting octets make positions easy to read in the texts: Address({0x39, 0x27, 0x6F}, 17)
    // ends in 0x11, shown as Dec: 17.
    std::vector<uint8_t> a(front);
    for (uint8_t i = 1; i <= rest; ++i) a.push_back(i);
    return a;
}

} // namespace

// A full address has 20 octets: the AFI, two for the country, ten HO-DSP, six ESI and one SEL, so
// the 17 counted octets run exactly to the SEL. The country is found from the first three digits
// of 27 6F, which is 0x276, GERMANY; the F is filler.
TEST(NsapAddress, DccFormat) {
    Printer p;
    EXPECT_EQ(p.Print(Address({0x39, 0x27, 0x6F}, 17), 2),
              "\n\n" + Lines({"     AFI: DCC (Data Country Code) Address Format",
                              "     DCC 1st octet:  Dec: 39  HEX: 27H",
                              "     DCC 2nd octet:  Dec: 111  HEX: 6FH",
                              "     DCC: GERMANY",
                              "     HO-DSP 1st octet:  Dec: 1  HEX: 01H",
                              "     HO-DSP 2nd octet:  Dec: 2  HEX: 02H",
                              "     HO-DSP 3rd octet:  Dec: 3  HEX: 03H",
                              "     HO-DSP 4th octet:  Dec: 4  HEX: 04H",
                              "     HO-DSP 5th octet:  Dec: 5  HEX: 05H",
                              "     HO-DSP 6th octet:  Dec: 6  HEX: 06H",
                              "     HO-DSP 7th octet:  Dec: 7  HEX: 07H",
                              "     HO-DSP 8th octet:  Dec: 8  HEX: 08H",
                              "     HO-DSP 9th octet:  Dec: 9  HEX: 09H",
                              "     HO-DSP 10th octet:  Dec: 10  HEX: 0AH",
                              "     ESI 1st octet:  Dec: 11  HEX: 0BH",
                              "     ESI 2nd octet:  Dec: 12  HEX: 0CH",
                              "     ESI 3rd octet:  Dec: 13  HEX: 0DH",
                              "     ESI 4th octet:  Dec: 14  HEX: 0EH",
                              "     ESI 5th octet:  Dec: 15  HEX: 0FH",
                              "     ESI 6th octet:  Dec: 16  HEX: 10H",
                              "     SEL octet:  Dec: 17  HEX: 11H"}));
    // At level 3 with the bit pictures and the padded country line; octets
    // after the SEL are listed.
    const std::string t = p.Print(Address({0x39, 0x27, 0x6F}, 18), 3);
    // The AFI 0x39 appears as its bits here, whereas the country line, drawn from two octets, is
    // padded with blanks.
    EXPECT_NE(t.find("\n 00111001     AFI: DCC (Data Country Code) Address Format\n"), std::string::npos) << t;
    EXPECT_NE(t.find("\n              DCC: GERMANY\n"), std::string::npos) << t;
    // The eighteenth counted octet, 0x12, lies one past the SEL and is listed raw.
    EXPECT_NE(t.find("\n 00010010 Hex: 12 Dez: 018 ASCII: ."), std::string::npos) << t;
}

// The designator's name goes on the line of its second octet, unlike the country, which has a line
// to itself. The octets are read as digits, so 00 79 is designator 79 although the line shows Dec:
// 121.
TEST(NsapAddress, IcdFormatNamesTheDesignator) {
    Printer p;
    const std::string atmForum = p.Print(Address({0x47, 0x00, 0x79}, 17), 2);
    EXPECT_NE(atmForum.find(Lines(
                  {"     AFI: ICD (Intern. Code Designator) Address Format", "     ICD 1st octet:  Dec: 0  HEX: 00H",
                   "     ICD 2nd octet:  Dec: 121  HEX: 79H ATM Forum", "     HO-DSP 1st octet:  Dec: 1  HEX: 01H"})),
              std::string::npos)
        << atmForum;
    EXPECT_NE(atmForum.find("\n     SEL octet:  Dec: 17  HEX: 11H"), std::string::npos);
    EXPECT_NE(p.Print({0x47, 0x01, 0x54}, 2)
                  .find("     ICD 2nd octet:  Dec: 84  HEX: 54H Identification number of economic subjects: (ICO)"),
              std::string::npos);
    // A designator without a name: the line ends after the value and a blank.
    const std::string unnamed = p.Print({0x47, 0x09, 0x99}, 2);
    const std::string last = "\n     ICD 2nd octet:  Dec: 153  HEX: 99H ";
    // Comparing the tail proves that nothing follows the blank, which a plain find would not.
    EXPECT_EQ(unnamed.substr(unnamed.size() - last.size()), last);
}

// Eight octets hold 16 semi-octets. With a leading 0 that one gets its own line and 15 remain: 00
// 49 89 12 34 56 78 9F gives 04989123456789F. The 11 counted octets then split into four HO-DSP,
// six ESI and one SEL, so the HO-DSP is shorter than in the other two formats.
TEST(NsapAddress, E164Format) {
    Printer p;
    const std::string t = p.Print(Address({0x45, 0x00, 0x49, 0x89, 0x12, 0x34, 0x56, 0x78, 0x9F}, 11), 2);
    EXPECT_NE(t.find(Lines({"     AFI: E.164 Address Format", "      leading semi octet 0000",
                            "     E.164: 04989123456789F", "     HO-DSP 1st octet:  Dec: 1  HEX: 01H"})),
              std::string::npos)
        << t;
    EXPECT_NE(t.find("\n     HO-DSP 4th octet:  Dec: 4  HEX: 04H\n     ESI 1st octet:  Dec: 5  HEX: 05H"),
              std::string::npos);
    EXPECT_NE(t.find("\n     SEL octet:  Dec: 11  HEX: 0BH"), std::string::npos);
    // Sixteen digits when the first semi-octet is not 0; they stop where the
    // address ends; level 4 writes none.
    EXPECT_NE(p.Print({0x45, 0x12, 0x34}, 2).find("\n     E.164: 1234"), std::string::npos);
    EXPECT_EQ(p.Print({0x45, 0x12, 0x34}, 4).find("1234"), std::string::npos);
}

// An address may stop after any field, and the text then stops with it, without an error line. An
// AFI outside the known formats, here 0x50 = 80, is shown as a number and the rest is listed octet
// by octet.
TEST(NsapAddress, ShortAndUnknownAddresses) {
    Printer p;
    EXPECT_EQ(p.Print({0x39, 0x27, 0x6F}, 2),
              "\n\n" +
                  Lines({"     AFI: DCC (Data Country Code) Address Format", "     DCC 1st octet:  Dec: 39  HEX: 27H",
                         "     DCC 2nd octet:  Dec: 111  HEX: 6FH", "     DCC: GERMANY"}));
    EXPECT_EQ(p.Print({0x39}, 2), "\n\n     AFI: DCC (Data Country Code) Address Format");
    EXPECT_EQ(p.Print({0x50, 1, 2, 3, 4}, 2),
              "\n\n" + Lines({"     AFI:  080 50H", " Hex: 01 Dez: 001 ASCII: .", " Hex: 02 Dez: 002 ASCII: .",
                              " Hex: 03 Dez: 003 ASCII: .", " Hex: 04 Dez: 004 ASCII: ."}));
    // Nothing of the printer's own line is left for the next address.
    EXPECT_EQ(p.Print({0x39}, 1), "\n\nDCC ");
    EXPECT_EQ(p.Print({0x50}, 1), "\n\n 080 50H");
}

TEST(NsapAddress, SummaryRunsTheFieldValuesOnOneLine) {
    // Level 1 shows the format token and the fields' values one after the
    // other; octets after the SEL are listed, the first on the same line.
    struct Case {
        std::vector<uint8_t> address;
        std::string text;
    };
    // 0xFF and 0x80 have to print as 255 and 128, which fails if octets are treated as signed. The
    // E.164 row drops the leading semi-octet that level 2 puts on a line of its own.
    const Case cases[] = {
        {Address({0x39, 0x27, 0x6F}, 18),
         "\n\nDCC  Dec: 39  HEX: 27H Dec: 111  HEX: 6FH GERMANY Dec: 1  HEX: 01H Dec: 2  HEX: 02H Dec: 3  HEX: 03H"
         " Dec: 4  HEX: 04H Dec: 5  HEX: 05H Dec: 6  HEX: 06H Dec: 7  HEX: 07H Dec: 8  HEX: 08H Dec: 9  HEX: 09H"
         " Dec: 10  HEX: 0AH Dec: 11  HEX: 0BH Dec: 12  HEX: 0CH Dec: 13  HEX: 0DH Dec: 14  HEX: 0EH"
         " Dec: 15  HEX: 0FH Dec: 16  HEX: 10H Dec: 17  HEX: 11HHex: 12 Dez: 018 ASCII: ."},
        {{0x39, 0x27}, "\n\nDCC  Dec: 39  HEX: 27H"},
        {{0x47, 0x00, 0x79, 0xFF, 0x80},
         "\n\nICD  Dec: 0  HEX: 00H Dec: 121  HEX: 79H ATM Forum Dec: 255  HEX: FFH"
         " Dec: 128  HEX: 80H"},
        {{0x45, 0x00, 0x49, 0x89, 0x12, 0x34, 0x56, 0x78, 0x9F, 0x64, 0x0A},
         "\n\nE.164 04989123456789F Dec: 100  HEX: 64H Dec: 10  HEX: 0AH"},
    };
    Printer p;
    for (const Case& c : cases) EXPECT_EQ(p.Print(c.address, 1), c.text);
}

TEST(NsapAddress, CutAtTheCapacityAndIndented) {
    // However little room the caller gives, the text is the start of the
    // whole one; nothing is written past it.
    Printer p;
    // The three formats are each cut at four levels, so a cut falls inside names, digits and bit
    // pictures alike.
    for (const auto& address : {Address({0x39, 0x27, 0x6F}, 18), Address({0x47, 0x00, 0x79}, 17),
                                Address({0x45, 0x00, 0x49, 0x89, 0x12, 0x34, 0x56, 0x78, 0x9F}, 11)})
        for (const uint16_t level : {1, 2, 3, 255}) {
            // Kept as a copy, because the calls below overwrite the printer's buffer.
            const std::string whole = p.Print(address, level);
            // Starts at 1 because Print takes 0 for the whole buffer. A capacity of n leaves n - 1
            // characters, so 1 gives an empty text and 8 the first seven characters.
            for (uint32_t capacity = 1; capacity <= whole.size() + 1; capacity += 7)
                ASSERT_EQ(p.Print(address, level, 0, capacity), whole.substr(0, capacity - 1))
                    << "level " << level << ", capacity " << capacity;
        }
    // With an indent every line carries it (the first is the empty line).
    EXPECT_EQ(p.Print({0x39, 0x27, 0x6F, 0x01}, 2, 2),
              "  \n\n" + Lines({"       AFI: DCC (Data Country Code) Address Format",
                                "       DCC 1st octet:  Dec: 39  HEX: 27H", "       DCC 2nd octet:  Dec: 111  HEX: 6FH",
                                "       DCC: GERMANY", "       HO-DSP 1st octet:  Dec: 1  HEX: 01H"}));
}

TEST(NsapAddress, NameTables) {
    struct Country {
        // The decimal digits of the code sit one per nibble, as in the address: 276 is written
        // 0x276, not as the number 276. 0x27A has a nibble that is no digit and must come back as
        // unknown.
        uint16_t code;
        const char* name;
    };
    for (const Country& c :
         {Country{0x276, "GERMANY"}, Country{0x249, "FRANCE, METROPOLITAN"}, Country{0x626, "EAST TIMOR"},
          Country{0x891, "YUGOSLAVIA"}, Country{0x275, "PALESTINIAN TERRITORY, OCCUPIED"},
          Country{0x191, "CROATIA (local name: Hrvatska)"}, Country{0x004, "AFGHANISTAN"}, Country{0x894, "ZAMBIA"},
          Country{0x999, "unknown"}, Country{0x27A, "unknown"}})
        EXPECT_STREQ(NSAPAddress::NameDCCCountry(c.code), c.name) << std::hex << c.code;
    // Designators are passed as plain decimal numbers, unlike the country codes above.
    EXPECT_STREQ(NSAPAddress::NameICDRegistry(1), "not assigned");
    EXPECT_STREQ(NSAPAddress::NameICDRegistry(12), "European Computer Manufacturers Association : ECMA");
    EXPECT_STREQ(NSAPAddress::NameICDRegistry(92), "Not to be assigned");
    EXPECT_STREQ(NSAPAddress::NameICDRegistry(103), "(Reserved for later allocation)");
    // Codes outside the table give an empty string and not a null pointer, which EXPECT_STREQ
    // would tell apart.
    EXPECT_STREQ(NSAPAddress::NameICDRegistry(0), "");
    EXPECT_STREQ(NSAPAddress::NameICDRegistry(155), "");
}

TEST(NsapAddress, EveryQ931ElementDecoderOwnsOne) {
    ls::BasicDecoderContext ctx;
    DSS1 dss1(&ctx);
    // The cast yields null both for a missing printer and for an object of another type, so this
    // one check covers the two.
    EXPECT_NE(dynamic_cast<NSAPAddress*>(dss1.nsap), nullptr);
}
