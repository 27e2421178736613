// The 1TR6 message walker's edge cases: call references, messages shorter
// than their header, message types, foreign discriminators, codeset shifts,
// single-octet elements and elements against the message end.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>

#include "Tr6TestSupport.h"

using namespace tr6test;

namespace {

// One message, the level to decode it at and the whole text it must give. The match is exact, so a
// breakdown's leading line feed and the trailing blanks after a short name such as SETUP belong to
// the expected text.
struct WalkCase {
    const char* what;
    Bytes message;
    uint16_t level;
    std::string expected;
};

// Stops right before the two-digit length, which H2 and the prefix test append. It has to stay
// above kWalkCases: namespace-scope objects of one source file are initialized from top to bottom,
// and H2 reads this string while the table is being built.
const std::string kHeader2 = "\n 1TR6 Protocol Discriminator N1 0/005 Length: ";
// Dump row for the octets 01 02: three blanks, four hex digits and 50 blanks bring the text column
// to position 57. Neither octet is printable, so both show as dots.
const std::string kHexRow0102 = "   0102" + std::string(50, ' ') + "..";

// Level 2 text for discriminator 0x41 and call reference 5. The length counts the octets present
// from the discriminator on: the bare four-octet SETUP gives 04, and with 0x6C 0x03 0x81 behind it
// 07, although that element announces three octets of contents and has one.
std::string H2(const char* length, std::initializer_list<const char*> lines) {
    return kHeader2 + length + "\n" + Lines(lines);
}

// clang-format off
const WalkCase kWalkCases[] = {
    {"setup, summary", {0x41, 0x01, 0x05, 0x05}, 1, " 1TR6 PD1 0/005 L:04  SETUP    "},
    {"setup, breakdown", {0x41, 0x01, 0x05, 0x05}, 2, H2("04", {" SETUP "})},
    {"setup with bit pictures", {0x41, 0x01, 0x05, 0x05}, 3,
     Lines({"\n 01000001 1TR6 Protocol Discriminator N1 0/005 Length: 04", " 00000101 SETUP "})},
    {"everything: the short name follows on its own line", {0x41, 0x01, 0x05, 0x05}, 255,
     Lines({"\n 01000001 1TR6 Protocol Discriminator N1 0/005 Length: 04", " 00000101 SETUP ", " SETUP    "})},
    {"nothing at level 0", {0x41, 0x01, 0x05, 0x05, 0x08, 0x00}, 0, ""},
    {"flag of the call reference", {0x40, 0x01, 0xFF, 0x6C}, 1, " 1TR6 PD0 1/127 L:04 SELECT   "},
    {"call reference length 2", {0x41, 0x02, 0x05, 0x05}, 2,
     "\n 1TR6 Protocol Discriminator N1  Error in call reference length. Hex: 02 Dez: 002"},
    {"call reference length 2, summary", {0x41, 0x02, 0x05, 0x05}, 1, " 1TR6 PD1  UnkHex 02"},
    {"high nibble of the length octet ignored", {0x40, 0xF1, 0x05, 0x61}, 2,
     Lines({"\n 1TR6 Protocol Discriminator N0 0/005 Length: 04", " REGister INDication"})},
    {"N0 type without a name", {0x40, 0x01, 0x05, 0x76}, 2,
     Lines({"\n 1TR6 Protocol Discriminator N0 0/005 Length: 04", " Unknown message type Hex: 76 Dez: 118"})},
    {"N0 type without a name, summary", {0x40, 0x01, 0x05, 0x76}, 1, " 1TR6 PD0 0/005 L:04 UnkMsg76"},
    {"N0 acknowledge of close has its own blank", {0x40, 0x01, 0x05, 0x77}, 1, " 1TR6 PD0 0/005 L:04  CLO ACK  "},
    {"N1 type without a name", {0x41, 0x01, 0x05, 0x03}, 2, H2("04", {" Unknown message type Hex: 03 Dez: 003"})},
    {"N1 type without a name, summary", {0x41, 0x01, 0x05, 0x03}, 1, " 1TR6 PD1 0/005 L:04  UnkMsg03"},
    {"N1 escape in code page 850", {0x41, 0x01, 0x05, 0x00}, 2,
     H2("04", {" Escape-Code f\x81r Nachrichten privater Anwendungen"})},
    // A message shorter than its four-octet header.
    {"discriminator only", {0x41}, 2, "\n 1TR6 Protocol Discriminator N1 Trace too short for full message content"},
    {"discriminator only, bit picture and padding", {0x41}, 3,
     "\n 01000001 1TR6 Protocol Discriminator N1          Trace too short for full message content"},
    {"no call reference value", {0x41, 0x01}, 2,
     "\n 1TR6 Protocol Discriminator N1 Trace too short for full message content"},
    {"no message type", {0x41, 0x01, 0x05}, 2, H2("03", {"Trace too short for full message content"})},
    {"no message type, summary", {0x41, 0x01, 0x05}, 1,
     " 1TR6 PD1 0/005 L:03 Trace too short for full message content"},
    {"bad call reference length before the missing value", {0x40, 0x00}, 2,
     "\n 1TR6 Protocol Discriminator N0  Error in call reference length. Hex: 00 Dez: 000"},
    // Discriminators of other protocols.
    {"DSS1 discriminator and a dump of the rest", {0x08, 0x01, 0x02}, 2, " DSS1 (Q.931): 08\n" + kHexRow0102},
    {"DSS2 discriminator", {0x09}, 2, " DSS2 (Q.2931): 09"},
    {"not for use", {0x03}, 2, " Not available for use in the message protocol discriminator: 03"},
    {"national use, summary", {0x45}, 1, " 0x45 "},
    {"national use", {0x42}, 2, " National use: 0x42 "},
    {"ETSI use", {0x4A}, 2, " Reserved for ETSI use: 4A"},
    {"unknown discriminator", {0x20}, 3, " 00100000 Unknown protocol discriminator Q931: 20"},
    // Elements against the end of the message.
    {"contents past the end: the walk goes on behind the length octet",
     {0x41, 0x01, 0x05, 0x05, 0x6C, 0x03, 0x81}, 2,
     H2("07", {" SETUP ", " 02 No full information type content", "   Single octet information element: Reserved"})},
    {"contents past the end, bit picture of the length", {0x41, 0x01, 0x05, 0x05, 0x6C, 0x03, 0x81}, 3,
     Lines({"\n 01000001 1TR6 Protocol Discriminator N1 0/005 Length: 07", " 00000101 SETUP ",
            " 00000011 02 No full information type content", " 10000001   Single octet information element: Reserved"})},
    {"contents past the end, summary", {0x41, 0x01, 0x05, 0x05, 0x6C, 0x03, 0x81}, 1,
     " 1TR6 PD1 0/005 L:07  SETUP     NoFullInfType SOI RES"},
    {"identifier as the last octet", {0x41, 0x01, 0x05, 0x05, 0x6C}, 2,
     H2("05", {" SETUP ", " 01 No full information type content"})},
    {"identifier as the last octet, summary", {0x41, 0x01, 0x05, 0x05, 0x6C}, 1,
     " 1TR6 PD1 0/005 L:05  SETUP     NoFullInfType"},
    {"element ending on the last octet", {0x41, 0x01, 0x05, 0x05, 0x10, 0x01, 0x31}, 2,
     H2("07", {" SETUP ", "   Call identity", "     Length: 01", OctetLine2('1').c_str()})},
    // Single-octet elements.
    {"single-octet elements", {0x41, 0x01, 0x05, 0x6D, 0xA0, 0xA3, 0xB0, 0xBF, 0xB5, 0xC2, 0x80}, 2,
     H2("11", {" INFOrmation", "   Single octet information element:   More data",
               "   Single octet information element:   More data information element identifier, but no more "
               "data information element",
               "   Single octet information element:  Congestion level",
               "   Information element identifier: Congestion level",
               "   Congestion level information element : receiver ready",
               "   Single octet information element:  Congestion level",
               "   Information element identifier: Congestion level",
               "   Congestion level information element : receiver not ready",
               "   Single octet information element:  Congestion level",
               "   Information element identifier: Congestion level",
               "   Congestion level information element :  Value is reserved. Not decoded yet. Hex: 05 Dez: 005",
               "   Single octet information element: Value is reserved. Not decoded yet. Hex: 40 Dez: 064",
               "   Single octet information element: Reserved"})},
    {"single-octet elements, summary", {0x41, 0x01, 0x05, 0x6D, 0xA0, 0xA3, 0xB0, 0xBF, 0xB5, 0xC2, 0x80}, 1,
     " 1TR6 PD1 0/005 L:11  INFO      SOI MDAT SOI MDAT? SOI  CONLVRR SOI  CONLVRNR SOI  CONLV?5 SOI?40 SOI RES"},
    {"shifts to codesets without decoders, summary", {0x41, 0x01, 0x05, 0x6D, 0x9B, 0x94}, 1,
     " 1TR6 PD1 0/005 L:06  INFO      SOI SHI C:O ?3 SOI SHI C:F?4"},
    {"shift to a codeset without decoders", {0x41, 0x01, 0x05, 0x6D, 0x9B}, 3,
     Lines({"\n 01000001 1TR6 Protocol Discriminator N1 0/005 Length: 05", " 01101101 INFOrmation",
            " 10011011   Single octet information element: Shift", " ----1---     Codeumschaltung ohne Feststellung",
            " -----011      Value is reserved. Not decoded yet. Hex: 03 Dez: 003"})},
};
// clang-format on

} // namespace

TEST(TR6Walker, EdgeCases) {
    Decoder d;
    // One decoder runs through all rows, so a row also fails if something an earlier one left
    // behind, such as a codeset shift, shows up in its text.
    for (const WalkCase& c : kWalkCases) EXPECT_EQ(d.Decode(c.message, c.level), c.expected) << c.what;
}

// With length zero, neither a null pointer nor a valid pointer to a 1TR6 discriminator may produce
// output: both calls return 0 and the text stays the empty string it was set to.
TEST(TR6Walker, EmptyMessageWritesNothing) {
    Decoder d;
    d.out[0] = 0;
    EXPECT_EQ(d.tr6.ProtocolOutputTR6(nullptr, 0, 0, d.out.data(), 30000, 0), 0);
    const uint8_t pd = 0x41;
    EXPECT_EQ(d.tr6.ProtocolOutputTR6(&pd, 0, 0, d.out.data(), 30000, 0), 0);
    EXPECT_STREQ(d.out.data(), "");
}

// The third argument of Decode raises Q921Level from its default 1 to 2. The summary, which
// otherwise opens with a blank to continue the layer-2 line, then gets a line feed in front; the
// breakdown already has one and must not get a second.
TEST(TR6Walker, LayerTwoInDetailStartsEveryMessageOnANewLine) {
    Decoder d;
    const Bytes m = {0x41, 0x01, 0x05, 0x05};
    EXPECT_EQ(d.Decode(m, 1, 2), "\n 1TR6 PD1 0/005 L:04  SETUP    ");
    // A detailed message gets one line feed, whoever asks for it.
    EXPECT_EQ(d.Decode(m, 2, 2), H2("04", {" SETUP "}));
}

// The shift state: a non-locking shift covers the one element after it, a
// locking shift every element after it.
TEST(TR6Walker, CodesetShifts) {
    Decoder d;
    const char* const kCodeset6Locked[] = {"   Single octet information element: Shift",
                                           "     Codeumschaltung mit Feststellung", "     Codeset 6"};
    // 0x9E is 1001 1110: bit 0x08 makes the shift non-locking and the low three bits name codeset
    // 6. Identifier 0x02 tells the codesets apart, being Charging Information in codeset 6 and
    // unknown in codeset 0, so the first copy is decoded and the second is reported as unknown.
    // The length is 4 + 1 + 2 + 2 = 9.
    const Bytes nonLocking = N1(0x05, 0x07).Single(0x9E).Ie(0x02, {}).Ie(0x02, {}).b;
    // clang-format off
    EXPECT_EQ(d.Decode(nonLocking, 2),
              H2("09", {" CONNect ", "   Single octet information element: Shift",
                        "     Codeumschaltung ohne Feststellung", "     Codeset 6", "   Charging Information",
                        "     Length: 00", "   Unknown 1TR6 Q931 W-Element des Codesatzes 0 Hex value: 002",
                        "    Length: 00 "}));
    // clang-format on
    EXPECT_EQ(d.Decode(nonLocking, 1), " 1TR6 PD1 0/005 L:09  CONN      SOI SHI C:O 6 CIFUnk1TR6-0:002L00 ");

    // 0x96 differs from 0x9E only in the clear bit 0x08, so codeset 6 stays in force and both
    // copies come out as Charging Information.
    const Bytes locking = N1(0x05, 0x07).Single(0x96).Ie(0x02, {}).Ie(0x02, {}).b;
    EXPECT_EQ(d.Decode(locking, 2),
              H2("09", {" CONNect ", kCodeset6Locked[0], kCodeset6Locked[1], kCodeset6Locked[2],
                        "   Charging Information", "     Length: 00", "   Charging Information", "     Length: 00"}));
    EXPECT_EQ(d.Decode(locking, 1), " 1TR6 PD1 0/005 L:09  CONN      SOI SHI C:F6 CIF CIF");

    // A single-octet element uses up the non-locking shift as well.
    const Bytes spent = N1(0x05, 0x07).Single(0x9E).Single(0xA0).Ie(0x02, {}).b;
    // 0xA0 (More data) stands where the shifted element would be, so the 0x02 after it is looked
    // up in codeset 0 again.
    EXPECT_EQ(d.Decode(spent, 1), " 1TR6 PD1 0/005 L:08  CONN      SOI SHI C:O 6 SOI MDATUnk1TR6-0:002L00 ");
    // A locking shift back to codeset 0 ends the one before.
    const Bytes back = N1(0x05, 0x07).Single(0x96).Ie(0x02, {}).Single(0x90).Ie(0x02, {}).b;
    // 0x90 names codeset 0, so the same identifier reads as CIF before it and as unknown after it.
    EXPECT_EQ(d.Decode(back, 1), " 1TR6 PD1 0/005 L:10  CONN      SOI SHI C:F6 CIF SOI SHI C:F0Unk1TR6-0:002L00 ");
}

TEST(TR6Walker, CodesetSevenListsTheRestOfTheMessage) {
    Decoder d;
    // 0x97 locks codeset 7, where the rest is not split into elements. Element 0x50 shows its
    // length 02, yet the octet list runs on to the message end: 0x08 0x01 0x90, a Cause element in
    // codeset 0, appear as plain octets. The summary has one short remark for all of it.
    const Bytes m = N1(0x05, 0x07).Single(0x97).Ie(0x50, {0x31, 0x32}).Ie(0x08, {0x90}).b;
    // clang-format off
    EXPECT_EQ(d.Decode(m, 2),
              H2("12", {" CONNect ", "   Single octet information element: Shift",
                        "     Codeumschaltung mit Feststellung", "     Umschaltung auf Codeset 7",
                        "   TK-Anlagen spezifisches Infoelement nicht dekodiert:", "     Length: 02",
                        OctetLine2(0x31).c_str(), OctetLine2(0x32).c_str(), OctetLine2(0x08).c_str(),
                        OctetLine2(0x01).c_str(), " Hex: 90 Dez: 144 ASCII: \x90"}));
    // clang-format on
    EXPECT_EQ(d.Decode(m, 1), " 1TR6 PD1 0/005 L:12  CONN      SOI SHI C:F7 TK-A spez.");
}

TEST(TR6Walker, LockedToACodesetWithoutDecoders) {
    Decoder d;
    // 0x95 locks codeset 5, which has no decoder. The two empty elements take two octets each and
    // are reported one by one, so the walk goes on after an error. In the breakdown the second
    // report starts on the line holding the first ?00; the summary shows only ?00?00.
    const Bytes m = N1(0x05, 0x07).Single(0x95).Ie(0x08, {}).Ie(0x10, {}).b;
    // The masked length octet is left on the pending line after each report.
    // clang-format off
    EXPECT_EQ(d.Decode(m, 2),
              H2("09", {" CONNect ", "   Single octet information element: Shift",
                        "     Codeumschaltung mit Feststellung",
                        "      Value is reserved. Not decoded yet. Hex: 05 Dez: 005", "Error in Codesatz Number",
                        "?00Error in Codesatz Number", "?00"}));
    // clang-format on
    EXPECT_EQ(d.Decode(m, 1), " 1TR6 PD1 0/005 L:09  CONN      SOI SHI C:F?5?00?00");
}

TEST(TR6Walker, NeverWritesPastTheRoomGiven) {
    Decoder d;
    // These 4 + 202 + 1 + 42 = 249 octets give a level 3 text long enough to fill even the
    // 2000-byte room. With a shorter message strlen could stay below room - 1, and the test would
    // fail without any overrun.
    const Bytes m = N1(0x05, 0x05).Ie(0x7E, std::string(200, 'x')).Single(0x96).Ie(0x25, std::string(40, 'y')).b;
    // The room includes the terminator: 1 leaves space for nothing else, and 17 ends the text
    // after 16 characters, inside the header line.
    for (uint32_t room : {1u, 2u, 17u, 100u, 2000u}) {
        d.ctx.options.TR6Level = 3;
        d.out.assign(d.out.size(), '#');
        d.out[0] = 0;
        d.tr6.ProtocolOutputTR6(m.data(), uint16_t(m.size()), 0, d.out.data(), room, 0);
        // The text must use the room up to its terminator, and out[room], the first byte behind
        // the room, must still hold the filler.
        EXPECT_EQ(strlen(d.out.data()), room - 1) << room;
        EXPECT_EQ(d.out[room], '#') << room;
    }
}

// Every prefix of a message with elements of many kinds decodes without
// reading past it (the sanitizers watch), and from the whole header on its
// text opens with the header naming the prefix's length and the type.
TEST(TR6Walker, EveryPrefixOfAMessage) {
    Decoder d;
    // 40 octets across three codesets: 0x18, 0x20 and 0x6C in codeset 0, then 0x01, 0x21 and 0x24
    // under the locking shift 0x96 to codeset 6, and a last 0x01 under the non-locking shift 0x9F
    // to codeset 7. The prefixes end behind each identifier, behind each length octet and within
    // contents.
    const Bytes m = N1(0x05, 0x05)
                        .Ie(0x18, {0xA9, 0x83, 0x05})
                        .Ie(0x20, {0x00, 0x0B, 0x01, 0x02})
                        .Ie(0x6C, {0x81, '1', '2'})
                        .Single(0x96)
                        .Ie(0x01, {0x02, 0x03})
                        .Ie(0x21, {0x10, 0x03, 0x41})
                        .Ie(0x24, {0x00, 0x08, 0x01, 0x00})
                        .Single(0x9F)
                        .Ie(0x01, {0x02})
                        .b;
    for (uint16_t level : {1, 2, 3, 4, 255})
        for (size_t n = 1; n <= m.size(); ++n) {
            // A copy of exactly n octets rather than a shorter length over m: a read past the
            // prefix then leaves the vector's own storage, where the sanitizers can report it,
            // instead of landing unnoticed in the rest of m.
            const Bytes prefix(m.begin(), m.begin() + long(n));
            const std::string text = d.Decode(prefix, level);
            if (n < 4) continue; // not yet the whole header
            char length[24];     // room for any size_t
            // At least two digits, as in the header: 4 becomes 04 and 40 stays 40.
            std::snprintf(length, sizeof length, "%02zu", n);
            // Level 4 shows none of the header's fields, only the call
            // reference and the length written straight into the line.
            const std::string l = length;
            // Levels 3 and 255 share the last form because they open alike; the short name that
            // 255 adds on its own line comes after it.
            const std::string head =
                level == 1   ? " 1TR6 PD1 0/005 L:" + l + "  SETUP    "
                : level == 2 ? kHeader2 + l + "\n SETUP "
                : level == 4 ? "\n0/005 Length: " + l
                             : "\n 01000001 1TR6 Protocol Discriminator N1 0/005 Length: " + l + "\n 00000101 SETUP ";
            // Only the opening is compared, since the rest depends on where the elements are cut.
            // If the text is shorter than the head, substr returns all of it and the comparison
            // fails without throwing.
            EXPECT_EQ(text.substr(0, head.size()), head) << "level " << level << ", " << n << " octets";
        }
}
