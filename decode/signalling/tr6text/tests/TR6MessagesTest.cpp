// Whole 1TR6 messages of a call at the summary and both breakdown levels: a
// set-up with addresses and service indicator, a connect with charging, a
// disconnect with cause, a facility request, an N0 status acknowledge and
// elements after a non-locking shift. The texts are compared byte for byte,
// code page 850 letters included.
#include <gtest/gtest.h>

#include "Tr6TestSupport.h"

using namespace tr6test;

namespace {

// Checks complete 1TR6 messages, head lines included, and the independence of one decoding from
// the next. Each row of the table holds one message and its three expected texts, and the first
// test decodes it once per level with a shared decoder. The second test feeds that decoder
// messages that end badly or in another codeset and then repeats a known row, so it depends on the
// position of that row in the table.
struct MessageCase {
    const char* what;
    // Complete message as the builder leaves it, with the length octets filled in. The call
    // reference prints as flag and number: 0x05 becomes 0/005, and 0x85, with its top bit set,
    // 1/005.
    Bytes message;
    // Texts for levels 1, 2 and 3. The two breakdowns begin with a line feed, the summary does
    // not. The length shown counts the whole message; for the set-up it is 4 + 3 + 5 + 5 + 1 + 4 =
    // 22. A change to a row's octets therefore touches all three texts.
    std::string level1, level2, level3;
};

// Level 2 lines of the locking shift 0x96, shared by the rows that use it. The non-locking shift
// 0x9E differs in its second line, "ohne" for "mit", so that row writes its lines out.
const char* const kShift6[] = {"   Single octet information element: Shift", "     Codeumschaltung mit Feststellung",
                               "     Codeset 6"};
// The same lines at level 3. Dashes mask the bits that do not belong to a line's field: bit 3,
// clear, means locking, and the low three bits, 110, are codeset 6.
const char* const kShift6Pictures[] = {" 10010110   Single octet information element: Shift",
                                       " ----0---     Codeumschaltung mit Feststellung", " -----110     Codeset 6"};

// clang-format off
const MessageCase kCases[] = {
    {"set-up",
     N1(0x05, 0x05)
         .Ie(0x18, {0x83})
         .Ie(0x6C, {0x81, '1', '2'})
         .Ie(0x70, {0x81, '3', '4'})
         .Single(0x96)
         .Ie(0x01, {0x01, 0x01})
         .b,
     " 1TR6 PD1 0/005 L:22  SETUP     CHI < > SOI SHI C:F6 SIN",
     Lines({"\n 1TR6 Protocol Discriminator N1 0/005 Length: 22", " SETUP ", "   Channel identification",
            "     Length: 01", "     octet 3: Basisanschlu\xE1", "      Kanalauswahl (P/E-bit): bevorzugter Kanal",
            "      Kanalangabe (ICS): beliebiger Kanal", "   Originating address", "     Length: 03", "     octet 3",
            "      Type of address: unknown",
            "      Numbering/addressing plan identification: ISDN numbering plan (CCITT E. 164)", "     IA5: 12",
            "   Destination address", "     Length: 03", "     octet 3", "      Type of address: unknown",
            "      Numbering/addressing plan identification: ISDN numbering plan (CCITT E. 164)", "     IA5: 34",
            kShift6[0], kShift6[1], kShift6[2], "   Service Indicator", "     Length: 02",
            "     octet 3: Service: Fernsprechen", "     Additional Information: ISDN-Fernsprechen 3,1 kHz"}),
     Lines({"\n 01000001 1TR6 Protocol Discriminator N1 0/005 Length: 22", " 00000101 SETUP ",
            " 00011000   Channel identification", " 00000001     Length: 01",
            " 10000011     octet 3: Basisanschlu\xE1", " ----0---      Kanalauswahl (P/E-bit): bevorzugter Kanal",
            " ------11      Kanalangabe (ICS): beliebiger Kanal", " 01101100   Originating address",
            " 00000011     Length: 03", " 10000001     octet 3", " -000----      Type of address: unknown",
            " ----0001      Numbering/addressing plan identification: ISDN numbering plan (CCITT E. 164)",
            "              IA5: 12", " 01110000   Destination address", " 00000011     Length: 03",
            " 10000001     octet 3", " -000----      Type of address: unknown",
            " ----0001      Numbering/addressing plan identification: ISDN numbering plan (CCITT E. 164)",
            "              IA5: 34", kShift6Pictures[0], kShift6Pictures[1], kShift6Pictures[2],
            " 00000001   Service Indicator", " 00000010     Length: 02",
            " 00000001     octet 3: Service: Fernsprechen",
            " 00000001     Additional Information: ISDN-Fernsprechen 3,1 kHz"})},
    {"connect with charging",
     N1(0x85, 0x07).Single(0x96).Ie(0x02, {'1', '5'}).Ie(0x03, std::string("12.03.96")).b,
     " 1TR6 PD1 1/005 L:19  CONN      SOI SHI C:F6 CIF DTA",
     Lines({"\n 1TR6 Protocol Discriminator N1 1/005 Length: 19", " CONNect ", kShift6[0], kShift6[1], kShift6[2],
            "   Charging Information", "     Length: 02", " Hex: 31 Dez: 049 ASCII: 1", " Hex: 35 Dez: 053 ASCII: 5",
            "   Date", "     Length: 08", "     Date: 12.03.96"}),
     Lines({"\n 01000001 1TR6 Protocol Discriminator N1 1/005 Length: 19", " 00000111 CONNect ", kShift6Pictures[0],
            kShift6Pictures[1], kShift6Pictures[2], " 00000010   Charging Information", " 00000010     Length: 02",
            " 00110001 Hex: 31 Dez: 049 ASCII: 1", " 00110101 Hex: 35 Dez: 053 ASCII: 5", " 00000011   Date",
            " 00001000     Length: 08", "              Date: 12.03.96"})},
    {"disconnect with cause", N1(0x05, 0x45).Ie(0x08, {0xBB}).b, " 1TR6 PD1 0/005 L:07  DISC      CAU",
     Lines({"\n 1TR6 Protocol Discriminator N1 0/005 Length: 07", " DISConnect", "   Cause", "     Length: 01",
            "     octet 3", "      Cause value: ", "User busy"}),
     Lines({"\n 01000001 1TR6 Protocol Discriminator N1 0/005 Length: 07", " 01000101 DISConnect",
            " 00001000   Cause", " 00000001     Length: 01", " 10111011     octet 3", " -0111011      Cause value: ",
            "User busy"})},
    {"facility request with facility code", N1(0x05, 0x64).Ie(0x20, {0x00, 0x02, 0x01, 0x00}).b,
     " 1TR6 PD1 0/005 L:10  FAC REG   NSF",
     Lines({"\n 1TR6 Protocol Discriminator N1 0/005 Length: 10", " FACility REGister",
            "   Network-specific facilities", "     Length: 04",
            "     octet 3: Netzkennung: Das angeschaltete Netz wird vorausgesetzt", "     octet 4: ",
            "Facility Code: Anrufumleitung", "     octet 5: ", "Service: Fernsprechen",
            "     Additional Information: Keine Zusatzinformationen"}),
     Lines({"\n 01000001 1TR6 Protocol Discriminator N1 0/005 Length: 10", " 01100100 FACility REGister",
            " 00100000   Network-specific facilities", " 00000100     Length: 04",
            " 00000000     octet 3: Netzkennung: Das angeschaltete Netz wird vorausgesetzt", " 00000010     octet 4: ",
            "Facility Code: Anrufumleitung", " 00000001     octet 5: ", "Service: Fernsprechen",
            " 00000000     Additional Information: Keine Zusatzinformationen"})},
    {"N0 status acknowledge with the status of facilities", N0(0x01, 0x64).Single(0x96).Ie(0x06, {0x04}).b,
     " 1TR6 PD0 0/001 L:08 STA ACK   SOI SHI C:F6 FOS",
     Lines({"\n 1TR6 Protocol Discriminator N0 0/001 Length: 08", " STAtus ACKnowledge", kShift6[0], kShift6[1],
            kShift6[2], "   Status of Facilities", "     Length: 01",
            "     Aktiviertes DM: Mindestens ein automatischer R\x81"
            "ckruf ist angefordert"}),
     Lines({"\n 01000000 1TR6 Protocol Discriminator N0 0/001 Length: 08", " 01100100 STAtus ACKnowledge",
            kShift6Pictures[0], kShift6Pictures[1], kShift6Pictures[2], " 00000110   Status of Facilities",
            " 00000001     Length: 01",
            " 00000100     Aktiviertes DM: Mindestens ein automatischer R\x81"
            "ckruf ist angefordert"})},
    {"non-locking shift: one element in codeset 6, then codeset 0 again",
     N1(0x05, 0x6D).Single(0x9E).Ie(0x07, {0x02}).Ie(0x10, {'1'}).b,
     " 1TR6 PD1 0/005 L:11  INFO      SOI SHI C:O 6 CLS CAI",
     Lines({"\n 1TR6 Protocol Discriminator N1 0/005 Length: 11", " INFOrmation",
            "   Single octet information element: Shift", "     Codeumschaltung ohne Feststellung", "     Codeset 6",
            "   Status des gerufenen Tln", "     Length: 01", "     octet 3: Status: Tln wird gerufen",
            " Hex: 02 Dez: 002 ASCII: .", "   Call identity", "     Length: 01", " Hex: 31 Dez: 049 ASCII: 1"}),
     Lines({"\n 01000001 1TR6 Protocol Discriminator N1 0/005 Length: 11", " 01101101 INFOrmation",
            " 10011110   Single octet information element: Shift", " ----1---     Codeumschaltung ohne Feststellung",
            " -----110     Codeset 6", " 00000111   Status des gerufenen Tln", " 00000001     Length: 01",
            " 00000010     octet 3: Status: Tln wird gerufen", " 00000010 Hex: 02 Dez: 002 ASCII: .",
            " 00010000   Call identity", " 00000001     Length: 01", " 00110001 Hex: 31 Dez: 049 ASCII: 1"})},
};
// clang-format on

} // namespace

TEST(TR6Messages, AtEachLevel) {
    Decoder d;
    for (const MessageCase& c : kCases) {
        // The level changes with every call on the same decoder, so a column or tag setting kept
        // from the previous level would show up in the next text.
        EXPECT_EQ(d.Decode(c.message, 1), c.level1) << c.what;
        EXPECT_EQ(d.Decode(c.message, 2), c.level2) << c.what;
        EXPECT_EQ(d.Decode(c.message, 3), c.level3) << c.what;
    }
}

// One decoder serves message after message: nothing of one is left for the
// next.
TEST(TR6Messages, NothingCarriesOver) {
    Decoder d;
    // A set-up cut short: the originating address 0x6C claims three octets, but two follow. The
    // last, 0x96, has the value of a shift to codeset 6 yet lies within the address contents.
    const Bytes cut = {0x41, 0x01, 0x05, 0x05, 0x6C, 0x03, 0x81, 0x96};
    // The result is dropped on purpose; what matters is the state the decoder is left in.
    d.Decode(cut, 1);
    // The disconnect with cause suits this check because its identifier 0x08 depends on the
    // codeset: were codeset 6 still in force, it would not be read as the cause and CAU would be
    // missing.
    EXPECT_EQ(d.Decode(kCases[2].message, 1), kCases[2].level1);
    // 0x95 is a locking shift to codeset 5 (bit 3 clear, low bits 101), and the message ends
    // without shifting back. The element after it is empty.
    d.Decode(N1(0x05, 0x07).Single(0x95).Ie(0x08, {}).b, 2);
    // Row 2 again, now at level 2, so its full breakdown must appear in codeset 0 with no line
    // left from the connect message. Inserting a row before it in the table would change which
    // message is checked.
    EXPECT_EQ(d.Decode(kCases[2].message, 2), kCases[2].level2);
}
