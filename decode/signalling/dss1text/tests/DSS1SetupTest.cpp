// A SETUP built from Q.931 elements, at the three detail levels.
#include <gtest/gtest.h>

#include "Dss1TestSupport.h"

using namespace dss1test;

namespace {

// The three tests below decode this one message, so an element added here needs its text in all
// three expectations. It counts 48 octets: four for the discriminator, call reference length, call
// reference and message type, then 5 + 3 + 7 + 6 + 6 + 5 + 4 + 4 + 4 = 44 for the elements, with
// two octets of identifier and length in front of each content. The texts follow the order written
// here and are not sorted by identifier, so 7D is expected before 7C and 1E comes last.
Bytes SetupMessage() {
    // The high bit of the call reference octet is the flag and the other seven are the value, so
    // 0x01 reads 0/001. In the number elements the high bit of octet 3 tells whether octet 3a
    // follows: 0x01 has it clear, so 0x81 is octet 3a and the digits begin after it, while 0x80
    // has it set and the digits follow at once. Changing that bit moves the start of the digits.
    return Message({0x01}, 0x05)
        .Ie(0x04, {0x80, 0x90, 0xA3})          // speech, 64 kbit/s, G.711 A-law
        .Ie(0x18, {0x89})                      // B1, exclusive
        .Ie(0x6C, {0x01, 0x81, '1', '2', '3'}) // E.164, octet 3a
        .Ie(0x6D, {0x80, 0x50, '1', '2'})      // NSAP subaddress, IA5 AFI
        .Ie(0x70, {0x80, '4', '5', '6'})
        .Ie(0x71, {0x80, 0x50, '7'})
        .Ie(0x7D, {0x91, 0x81}) // telephony
        .Ie(0x7C, {0x88, 0x90}) // UDI, 64 kbit/s
        .Ie(0x1E, {0x82, 0x88}) // in-band information
        .b;
}

} // namespace

// At level 1 the text has no line breaks. The message name is padded to nine columns and the first
// element brings its own blank, hence five blanks after SETUP. A subaddress has no such blank: its
// colon sticks to the number before it. The calling number is marked < and the called number >,
// and their type, plan and octet 3a are left out.
TEST(DSS1Setup, LevelOneIsOneSummaryLine) {
    Decoder d;
    // The two adjacent literals form one string, so the break between >456 and its colon adds no
    // character. The nine blanks before IA5 are the same ones that indent that line at level 2.
    EXPECT_EQ(d.Message(SetupMessage(), 1),
              " DSS 1 0/001 L:48 SETUP     Speech CM 64k UserLay1:G711ALaw B1 <123: 080 50H         IA5: 12 >456"
              ": 080 50H         IA5: 7 Hlc Tel Llc UDI CM 64k Pi:InBandAvail");
}

// Indentation shows the nesting: three blanks for an element name, five for its length and octets,
// six for the fields packed in an octet. One octet can give several lines: 0x89 in the channel
// identification gives five, from the clear interface identifier bit down to the low bits 01 for
// B1.
TEST(DSS1Setup, LevelTwoShowsOneLinePerField) {
    Decoder d;
    // Literals without a comma between them are one line, as in the long interpretation text; a
    // comma put there would ask for an extra line break. The length in the first line covers the
    // whole message, while an element's length leaves out its identifier and length octets. The
    // blank after SETUP is part of the text and must stay.
    EXPECT_EQ(d.Message(SetupMessage(), 2),
              Lines({"\n DSS1 0/001 Length: 48",
                     " SETUP ",
                     "   Bearer capability",
                     "     Length: 03",
                     "     octet",
                     "      Coding standard: CCITT standardized coding",
                     "      Information transfer capability: Speech",
                     "     octet",
                     "      Transfer mode: Circuit mode",
                     "      Information transfer rate: 64 kbit/s",
                     "     octet",
                     "      Layer 1 identification",
                     "      User information layer 1 protocol: Recommendation G.711 A-law",
                     "   Channel identification",
                     "     Length: 01",
                     "     octet 3",
                     "      Interface identifier present: Interface implicitly identified",
                     "      Interface type: Basic interface",
                     "      Preferred/Exclusive: Exclusive; only the indicated channel is acceptable",
                     "      D-channel indicator: The channel identified is not the D-channel",
                     "      Information channel selection: B1 channel",
                     "   Calling party number",
                     "     Length: 05",
                     "     octet 3",
                     "      Type of number: unknown",
                     "      Numbering plan identification: ISDN/telephony numbering plan (Recommendation E.164)",
                     "     octet 3a",
                     "      Presentation indicator: presentation allowed",
                     "      Screening indicator: user-provided, verified and passed",
                     "     IA5: 123",
                     "   Calling party subaddress",
                     "     Length: 04",
                     "     octet 3",
                     "      Type of subaddress: NSAP (CCITT Rec. X.213/ISO 8348 AD2)",
                     "     octet 4: AFI 080 50H",
                     "         IA5: 12",
                     "   Called party number",
                     "     Length: 04",
                     "     octet 3",
                     "      Type of number: unknown",
                     "      Numbering plan identification: Unknown",
                     "     IA5: 456",
                     "   Called party subaddress",
                     "     Length: 03",
                     "     octet 3",
                     "      Type of subaddress: NSAP (CCITT Rec. X.213/ISO 8348 AD2)",
                     "     octet 4: AFI 080 50H",
                     "         IA5: 7",
                     "   High layer compatibility",
                     "     Length: 02",
                     "     octet",
                     "      Coding standard: CCITT standardized coding",
                     "      Interpretation: First (primary or only) high layer characteristics identification (in "
                     "octet) to be used in the call",
                     "      Presentation method of protocol profile: High layer protocol profile (without "
                     "specification of attributes)",
                     "     octet",
                     "      High layer characteristics identification: Telephony",
                     "   Low layer compatibility",
                     "     Length: 02",
                     "     octet",
                     "      Coding standard: CCITT standardized coding",
                     "      Information transfer capability: Unrestricted digital information",
                     "     octet",
                     "      Transfer mode: Circuit mode",
                     "      Information transfer rate: 64 kbit/s",
                     "   Progress indicator",
                     "     Length: 02",
                     "     octet",
                     "      Coding standard: CCITT standardized coding",
                     "      Location: public network serving the local user",
                     "     octet",
                     "      Progress description: In-band information or an appropriate pattern now available"}));
}

// The bit picture takes a blank and eight columns ahead of the line. A whole octet shows its eight
// bits, a field shows its own bits with dashes elsewhere, so the pictures below an octet fit
// together: 0xA3 is 10100011, split into -01----- for the layer 1 identification and ---00011 for
// the protocol. The extension bit remains a dash in the field lines.
TEST(DSS1Setup, LevelThreeLeadsEachFieldWithItsBitPicture) {
    Decoder d;
    // The IA5 lines cover several octets and have blanks in place of a picture. They share one
    // column here, although at level 2 the subaddress digits stand four columns deeper than the
    // number digits, so this text is not simply the level 2 text with a prefix. Spare bits are
    // dashes as well: octet 3a, 0x81, shows -00----- and ------01 and leaves three bits between
    // them uncovered.
    EXPECT_EQ(d.Message(SetupMessage(), 3),
              Lines({"\n 00001000 DSS1 0/001 Length: 48",
                     " 00000101 SETUP ",
                     " 00000100   Bearer capability",
                     " 00000011     Length: 03",
                     " 10000000     octet",
                     " -00-----      Coding standard: CCITT standardized coding",
                     " ---00000      Information transfer capability: Speech",
                     " 10010000     octet",
                     " -00-----      Transfer mode: Circuit mode",
                     " ---10000      Information transfer rate: 64 kbit/s",
                     " 10100011     octet",
                     " -01-----      Layer 1 identification",
                     " ---00011      User information layer 1 protocol: Recommendation G.711 A-law",
                     " 00011000   Channel identification",
                     " 00000001     Length: 01",
                     " 10001001     octet 3",
                     " -0------      Interface identifier present: Interface implicitly identified",
                     " --0-----      Interface type: Basic interface",
                     " ----1---      Preferred/Exclusive: Exclusive; only the indicated channel is acceptable",
                     " -----0--      D-channel indicator: The channel identified is not the D-channel",
                     " ------01      Information channel selection: B1 channel",
                     " 01101100   Calling party number",
                     " 00000101     Length: 05",
                     " 00000001     octet 3",
                     " -000----      Type of number: unknown",
                     " ----0001      Numbering plan identification: ISDN/telephony numbering plan (Recommendation "
                     "E.164)",
                     " 10000001     octet 3a",
                     " -00-----      Presentation indicator: presentation allowed",
                     " ------01      Screening indicator: user-provided, verified and passed",
                     "              IA5: 123",
                     " 01101101   Calling party subaddress",
                     " 00000100     Length: 04",
                     " 10000000     octet 3",
                     " -000----      Type of subaddress: NSAP (CCITT Rec. X.213/ISO 8348 AD2)",
                     " 01010000     octet 4: AFI 080 50H",
                     "              IA5: 12",
                     " 01110000   Called party number",
                     " 00000100     Length: 04",
                     " 10000000     octet 3",
                     " -000----      Type of number: unknown",
                     " ----0000      Numbering plan identification: Unknown",
                     "              IA5: 456",
                     " 01110001   Called party subaddress",
                     " 00000011     Length: 03",
                     " 10000000     octet 3",
                     " -000----      Type of subaddress: NSAP (CCITT Rec. X.213/ISO 8348 AD2)",
                     " 01010000     octet 4: AFI 080 50H",
                     "              IA5: 7",
                     " 01111101   High layer compatibility",
                     " 00000010     Length: 02",
                     " 10010001     octet",
                     " -00-----      Coding standard: CCITT standardized coding",
                     " ---100--      Interpretation: First (primary or only) high layer characteristics "
                     "identification (in octet) to be used in the call",
                     " ------01      Presentation method of protocol profile: High layer protocol profile "
                     "(without specification of attributes)",
                     " 10000001     octet",
                     " -0000001      High layer characteristics identification: Telephony",
                     " 01111100   Low layer compatibility",
                     " 00000010     Length: 02",
                     " 10001000     octet",
                     " -00-----      Coding standard: CCITT standardized coding",
                     " ---01000      Information transfer capability: Unrestricted digital information",
                     " 10010000     octet",
                     " -00-----      Transfer mode: Circuit mode",
                     " ---10000      Information transfer rate: 64 kbit/s",
                     " 00011110   Progress indicator",
                     " 00000010     Length: 02",
                     " 10000010     octet",
                     " -00-----      Coding standard: CCITT standardized coding",
                     " ----0010      Location: public network serving the local user",
                     " 10001000     octet",
                     " -0001000      Progress description: In-band information or an appropriate pattern now "
                     "available"}));
}
