// The 1TR6 elements of codesets 0 and 6, each inside an INFORMATION message
// (after a locking shift for codeset 6); the lines of the message head are cut
// off before comparing.
#include <gtest/gtest.h>

#include "Tr6TestSupport.h"

using namespace tr6test;

namespace {

// Pins the exact text the decoder writes for single 1TR6 elements, from the one-line summary up to
// the hexadecimal forms of level 255. A table row passes through Body, which builds the message,
// decodes it at the row's level and returns the part the element produced; the Contents test
// compares that with the expected text. The remaining tests cover several tags on one summary
// line, fragments of level 255 text, and elements of length 0. Within a test one decoder serves
// one message after another, so a result also depends on the decoder starting afresh with each
// message.
struct ElementCase {
    // Label printed when a comparison fails. It never reaches the decoder, but in a table of this
    // size it is what tells the failing row from its neighbours, so keep it distinct.
    const char* what;
    // Selects the codeset the identifier is read in, since the same octet names different
    // elements: 0x08 is the cause in codeset 0 and the additional transmission attributes in
    // codeset 6. It also decides how many lines Body cuts off, so a wrong value here spoils the
    // text at both ends.
    bool codeset6;
    // The raw octets: identifier, length, then contents. The length is written by hand and must
    // match the contents, unless a row wants more to follow. The row ending with the service does
    // this: length 0x03 covers 0x00 0x0B 0x10, and the 0x08 0x00 behind it is a second element, a
    // cause of length 0, whose lines are expected too.
    Bytes element;
    // Chooses the form of the text. Level 1 gives one summary line, level 2 the plain breakdown,
    // level 3 puts bit pictures in front, and 255 adds tags and hexadecimal values. The service
    // indicator's first line, for instance, grows from "   Service Indicator" to " 00000001
    // Service Indicator" and then " SIN 00000001   Service Indicator".
    uint16_t level;
    // Compared byte for byte, blanks included. Umlauts are single code page 850 bytes, such as
    // \x81 for the u umlaut. A literal is split after such an escape when the next letter is a
    // hexadecimal digit: in "\x81" "ber" an unsplit literal would take the b and e into the
    // escape. The c_str() pointers in the rows stay valid while Lines runs, because the
    // temporaries live until the end of the initializer.
    std::string expected;
};

// The element's lines: the message's text without its head (the line feed,
// the discriminator line, the message type and the shift's three lines); the
// whole summary line at level 1.
std::string Body(Decoder& d, const ElementCase& c) {
    // The head is four octets long, which the summary rows confirm: the destination address has
    // six octets of its own and is reported as L:10. 0x01 is the call reference, shown as 0/001,
    // and 0x6D the message type, shown as INFO.
    Bytes m = N1(0x01, 0x6D).b;
    // The shift has to stand before the element, as it changes how the identifiers after it are
    // read. In 0x96, binary 10010110, bit 3 is clear, which makes the shift locking, and the low
    // three bits, 110, name codeset 6. Being locking, it holds for the rest of the message, so a
    // row could carry several codeset 6 elements.
    if (c.codeset6) m.push_back(0x96);
    m.insert(m.end(), c.element.begin(), c.element.end());
    // The decoder comes in by reference and is the caller's, so calls follow each other on the
    // same object. A row that fails here but passes with a decoder of its own points to state left
    // by an earlier message.
    const std::string text = d.Decode(m, c.level);
    // The summary has no separate head lines to cut: message head, shift tags and element share
    // one line. Rows for level 1 therefore spell out everything from " 1TR6 PD1" on, and codeset 6
    // rows include "SOI SHI C:F6" as well.
    if (c.level == 1) return text;
    size_t from = 0;
    // Counts line feeds, not lines of visible text. The breakdown opens with a line feed, so the
    // first pass passes just that; the second ends the discriminator line and the third the
    // message type. The shift adds three lines, hence 6. If the decoder gains or loses a head
    // line, these two numbers must change, or every breakdown row fails at once.
    for (int skip = c.codeset6 ? 6 : 3; skip > 0; --skip) {
        const size_t feed = text.find('\n', from);
        // Too few lines means the decoder wrote no element text. The empty result then fails the
        // comparison, as no expected text is empty. Without this check npos + 1 would wrap to 0,
        // and the search would start over from the beginning of the text.
        if (feed == std::string::npos) return "";
        // Steps past the feed just found; starting at the feed itself would find the same one
        // again. With the opening line feed at position 0, the next search begins at 1.
        from = feed + 1;
    }
    // The start is at most the length of the text, because it lies one past a feed that was found,
    // so substr cannot throw. A text ending with the last feed skipped gives an empty string.
    return text.substr(from);
}

// clang-format off
const ElementCase kCases[] = {
    // Cause.
    {"cause of length 0, padded at level 3", false, {0x08, 0x00}, 3,
     Lines({" 00001000   Cause", " 00000000     Length: 00", "              Ausl\x94sen ohne 'Cause' Angabe"})},
    {"cause value and octet 4", false, {0x08, 0x02, 0xA9, 0x45}, 2,
     Lines({"   Cause", "     Length: 02", "     octet 3", "      Cause value: ", "Temporary failure", "     octet 4",
            "      Coding standard: national standard", "      Location: private network"})},
    {"unknown coding standard, no location given", false, {0x08, 0x02, 0x8F, 0x0F}, 2,
     Lines({"   Cause", "     Length: 02", "     octet 3", "      Cause value: ", "Normal call clearing",
            "     octet 4", "      Coding standard: Unknown coding standard",
            "      Location: keine Angabe \x81"
            "ber Entstehungsort"})},
    {"cause value without a row, other location, octets after octet 4", false, {0x08, 0x04, 0x82, 0x41, 0x31, 0x32},
     2,
     Lines({"   Cause", "     Length: 04", "     octet 3", "      Cause value:  Value is reserved. Not decoded yet. "
            "Hex: 02 Dez: 002", "     octet 4", "      Coding standard: national standard",
            "      Location:  Value is reserved. Not decoded yet. Hex: 01 Dez: 001", OctetLine2('1').c_str(),
            OctetLine2('2').c_str()})},
    {"cause with bit pictures", false, {0x08, 0x01, 0xBB}, 3,
     Lines({" 00001000   Cause", " 00000001     Length: 01", " 10111011     octet 3", " -0111011      Cause value: ",
            "User busy"})},
    // Addresses and subaddresses.
    {"destination address", false, {0x70, 0x04, 0x81, 0x31, 0x32, 0x33}, 2,
     Lines({"   Destination address", "     Length: 04", "     octet 3", "      Type of address: unknown",
            "      Numbering/addressing plan identification: ISDN numbering plan (CCITT E. 164)", "     IA5: 123"})},
    {"destination address, summary", false, {0x70, 0x04, 0x81, 0x31, 0x32, 0x33}, 1,
     " 1TR6 PD1 0/001 L:10  INFO      >"},
    {"originating address with bit pictures", false, {0x6C, 0x03, 0xA5, 0x31, 0x85}, 3,
     Lines({" 01101100   Originating address", " 00000011     Length: 03", " 10100101     octet 3",
            " -010----      Type of address: national number",
            " ----0101      Numbering/addressing plan identification: \x99"
            "ffentlich beweglicher Seefunk Numerierungsplan (CCITT E.120 und E.211)",
            "              IA5: 1", " 10000101 Hex: 85 Dez: 133 ASCII: \x85"})},
    {"redirecting address with a plan without a row", false, {0x74, 0x01, 0xE9}, 2,
     Lines({"   Redirecting address", "     Length: 01", "     octet 3", "      Type of address: Kurzrufnummer",
            "      Numbering/addressing plan identification:  Value is reserved. Not decoded yet. Hex: 09 Dez: 009"})},
    {"destination subaddress", false, {0x71, 0x03, 0xA0, 0x31, 0x32}, 2,
     Lines({"   Destination subaddress", "     Length: 03", "     octet 3",
            "      Nicht belegt: 1 vorgeschrieben       Type of address: spezifische Subadresse",
            "      Nicht belegt: vorgeschrieben", "     IA5: 12"})},
    {"origination subaddress, reserved type, low nibble set", false, {0x6D, 0x01, 0x91}, 2,
     Lines({"   Origination subaddress", "     Length: 01", "     octet 3",
            "      Nicht belegt: 1 vorgeschrieben       Type of address: reserviert f\x81r sp\x84tere Anwendung",
            "      Nicht belegt:  Value is reserved. Not decoded yet. Hex: 01 Dez: 001"})},
    {"subaddress type with bit 7 set", false, {0x6D, 0x01, 0xD0}, 2,
     Lines({"   Origination subaddress", "     Length: 01", "     octet 3",
            "      Nicht belegt: 1 vorgeschrieben       Type of address:  Value is reserved. Not decoded yet. Hex: 50 "
            "Dez: 080",
            "      Nicht belegt: vorgeschrieben"})},
    // Channel identification.
    {"primary rate channel", false, {0x18, 0x03, 0xA9, 0x83, 0x05}, 2,
     Lines({"   Channel identification", "     Length: 03", "     octet 3: Prim\x84rmultiplexanschlu\xE1",
            "      Kanalauswahl (P/E-bit): vorgeschriebener Kanal", "      Kanalangabe (ICS): siehe Channel Number",
            "     octet 4", "     octet 5: Channel Number: 05"})},
    {"primary rate channel with bit pictures and an octet after the number", false,
     {0x18, 0x04, 0xA2, 0x83, 0x11, 0x41}, 3,
     Lines({" 00011000   Channel identification", " 00000100     Length: 04",
            " 10100010     octet 3: Prim\x84rmultiplexanschlu\xE1", " ----0---      Kanalauswahl (P/E-bit): bevorzugter Kanal",
            " ------10      Kanalangabe (ICS): Value is reserved. Not decoded yet. Hex:0x02 Dez:02",
            " 10000011     octet 4", " 00010001     octet 5: Channel Number: 17", " 01000001 Hex: 41 Dez: 065 ASCII: A"})},
    {"basic access channel", false, {0x18, 0x02, 0x8A, 0x41}, 2,
     Lines({"   Channel identification", "     Length: 02", "     octet 3: Basisanschlu\xE1",
            "      Kanalauswahl (P/E-bit): vorgeschriebener Kanal", "      Kanalangabe (ICS): B2-Kanal",
            OctetLine2('A').c_str()})},
    {"unknown kind of channel", false, {0x18, 0x02, 0xC1, 0x00}, 2,
     Lines({"   Channel identification", "     Length: 02", "     octet 3: unknown kind of channel. Hex: C0 Dez: 192",
            OctetLine2(0).c_str()})},
    // Network-specific facilities.
    {"network-specific facilities with facility code and service", false, {0x20, 0x04, 0x00, 0x0B, 0x01, 0x02}, 2,
     Lines({"   Network-specific facilities", "     Length: 04",
            "     octet 3: Netzkennung: Das angeschaltete Netz wird vorausgesetzt", "     octet 4: ",
            "Facility Code: Geb\x81hren\x81"
            "bernahme",
            "     octet 5: ", "Service: Fernsprechen", "     Additional Information: Fernsprechen analog"})},
    // The service indicator gets the octets after octet 5 only: the next
    // element is no additional information.
    {"network-specific facilities ending with the service", false,
     {0x20, 0x03, 0x00, 0x0B, 0x10, 0x08, 0x00}, 2,
     Lines({"   Network-specific facilities", "     Length: 03",
            "     octet 3: Netzkennung: Das angeschaltete Netz wird vorausgesetzt", "     octet 4: ",
            "Facility Code: Geb\x81hren\x81"
            "bernahme",
            "     octet 5: ", "Service: Bildtelefon", "   Cause", "     Length: 00",
            "     Ausl\x94sen ohne 'Cause' Angabe"})},
    {"network-specific facilities: what the service left listed once", false,
     {0x20, 0x05, 0x00, 0x01, 0x01, 0x03, 0x41}, 2,
     Lines({"   Network-specific facilities", "     Length: 05",
            "     octet 3: Netzkennung: Das angeschaltete Netz wird vorausgesetzt", "     octet 4: ",
            "Facility Code: Sperre", "     octet 5: ", "Service: Fernsprechen",
            "     Additional Information: ISDN-Fernsprechen 7 kHz", OctetLine2('A').c_str()})},
    {"network-specific facilities of another network", false, {0x20, 0x02, 0x01, 0x05}, 2,
     Lines({"   Network-specific facilities", "     Length: 02",
            "     octet 3: Netzkennung:  Hex: 05 Dez: 005 ASCII: ."})},
    // Service indicator.
    {"service indicator", true, {0x01, 0x02, 0x02, 0x03}, 2,
     Lines({"   Service Indicator", "     Length: 02", "     octet 3: Service: ", "a/b - Dienste",
            "     Additional Information: Daten \x81"
            "ber Modem"})},
    {"service indicator without additional information", true, {0x01, 0x01, 0x01}, 2,
     Lines({"   Service Indicator", "     Length: 01", "     octet 3: Service: Fernsprechen"})},
    {"service indicator: additional information only as a picture", true, {0x01, 0x02, 0x07, 0x05}, 3,
     Lines({" 00000001   Service Indicator", " 00000010     Length: 02",
            " 00000111     octet 3: Service: Daten\x81"
            "bertragung (64 kbit/s)",
            " 00000101     Additional Information: "})},
    {"service indicator: the octets after the additional information listed once", true,
     {0x01, 0x04, 0x01, 0x01, 0x41, 0x42}, 2,
     Lines({"   Service Indicator", "     Length: 04", "     octet 3: Service: Fernsprechen",
            "     Additional Information: ISDN-Fernsprechen 3,1 kHz", OctetLine2('A').c_str(),
            OctetLine2('B').c_str()})},
    {"service without a row: everything after it listed", true, {0x01, 0x03, 0x06, 0x01, 0x02}, 2,
     Lines({"   Service Indicator", "     Length: 03",
            "     octet 3: Service:  Value is reserved. Not decoded yet. Hex: 06 Dez: 006", OctetLine2(1).c_str(),
            OctetLine2(2).c_str()})},
    {"additional information without a row", true, {0x01, 0x02, 0x10, 0x09}, 2,
     Lines({"   Service Indicator", "     Length: 02", "     octet 3: Service: Bildtelefon",
            "     Additional Information:  Value is reserved. Not decoded yet. Hex: 09 Dez: 009"})},
    {"X.25 services have no tags", true, {0x01, 0x02, 0x08, 0x06}, 255,
     Lines({" SIN 00000001   Service Indicator", " 00000010     Length: 02",
            " 00001000     octet 3: Service:  Daten64kX.25 - Dienste",
            " 00000110     Additional Information: 19,2 kbit/s"})},
    {"a/b services at level 255: the tag closes the line", true, {0x01, 0x02, 0x02, 0x04}, 255,
     Lines({" SIN 00000001   Service Indicator", " 00000010     Length: 02", " 00000010     octet 3: Service:  a/b",
            "a/b - Dienste", " 00000100     Additional Information:  B\x81MBtx \x81"
            "ber Modem"})},
    // Facility select.
    {"facility select", true, {0x05, 0x01, 0x0B}, 2,
     Lines({"   Facility Select", "     Length: 01", "     octet 3: Facility Code: Geb\x81hren\x81"
            "bernahme"})},
    {"facility code at level 255", true, {0x05, 0x01, 0xFF}, 255,
     Lines({" FSE 00000101   Facility Select", " 00000001     Length: 01",
            " 11111111     octet 3: Facility Code:  FacCode:Resreserviert f\x81r zuk\x81nftige Erweiterungen"})},
    {"facility code 0", true, {0x05, 0x01, 0x00}, 2,
     Lines({"   Facility Select", "     Length: 01",
            "     octet 3: Facility Code:  Value is reserved. Not decoded yet. Hex: 00 Dez: 000"})},
    {"facility select with a service", true, {0x05, 0x03, 0x02, 0x01, 0x00}, 2,
     Lines({"   Facility Select", "     Length: 03", "     octet 3: Facility Code: Anrufumleitung",
            "     Service: Fernsprechen", "     Additional Information: Keine Zusatzinformationen"})},
    {"facility select: a service that leaves octets lists the whole contents", true,
     {0x05, 0x03, 0x02, 0x06, 0x07}, 2,
     Lines({"   Facility Select", "     Length: 03", "     octet 3: Facility Code: Anrufumleitung",
            "     Service:  Value is reserved. Not decoded yet. Hex: 06 Dez: 006", OctetLine2(2).c_str(),
            OctetLine2(6).c_str(), OctetLine2(7).c_str()})},
    // Status elements.
    {"status of facilities", true, {0x06, 0x02, 0x01, 0x05}, 2,
     Lines({"   Status of Facilities", "     Length: 02", "     Aktiviertes DM: Sperre gegen abg. Verbindungen aktiv",
            "     Aktiviertes DM:  Value is reserved. Not decoded yet. Hex: 05 Dez: 005"})},
    {"status of facilities in code page 850", true, {0x06, 0x01, 0x15}, 2,
     Lines({"   Status of Facilities", "     Length: 01",
            "     Aktiviertes DM: Anschlu\xE1 geh\x94rt zu einer geschlossenen Benutzergruppe"})},
    {"called party status", true, {0x07, 0x01, 0x02}, 2,
     Lines({"   Status des gerufenen Tln", "     Length: 01", "     octet 3: Status: Tln wird gerufen",
            OctetLine2(2).c_str()})},
    {"additional transmission attributes", true, {0x08, 0x02, 0x81, 0x05}, 2,
     Lines({"   Additional transmission attributes", "     Length: 02", "     octet", "      Flag: request",
            "      Attributes: eine Satellitenverbindung enthalten", "     octet", "      Flag: indication",
            "      Attributes:  Value is reserved. Not decoded yet. Hex: 05 Dez: 005"})},
    // Call category: what follows the last octet decoded is listed once.
    {"call category with octet 4", true, {0x21, 0x03, 0x10, 0x03, 0x41}, 2,
     Lines({"   Call Category", "     Length: 03", "     octet 3:", "      Richtung: Ursprung zu Ziel",
            "      Ein Feld f\x81r Kategorieparameter", "      fest vorgeschrieben", "     octet 4:",
            "      Kennzeichnung Feld 'Anrufart'", "      Anrufart: Amtsverbindung", OctetLine2('A').c_str()})},
    {"call category ending with octet 3", true, {0x21, 0x02, 0xD5, 0x42}, 2,
     Lines({"   Call Category", "     Length: 02", "     octet 3:", "      Richtung: Ziel zu Ursprung",
            "      Ein Feld f\x81r Kategorieparameter", "      Value is reserved. Not decoded yet.",
            OctetLine2('B').c_str()})},
    {"call category with bit pictures", true, {0x21, 0x02, 0x40, 0x2B}, 3,
     Lines({" 00100001   Call Category", " 00000010     Length: 02", " 01000000     octet 3:",
            " -1------      Richtung: Ziel zu Ursprung", " --00----      Value is reserved. Not decoded yet.",
            " ----0000      fest vorgeschrieben", " 00101011     octet 4:",
            " -01-----      Value is reserved. Not decoded yet."})},
    {"call category without octet 4", true, {0x21, 0x01, 0x10}, 2,
     Lines({"   Call Category", "     Length: 01", "     octet 3:", "      Richtung: Ursprung zu Ziel",
            "      Ein Feld f\x81r Kategorieparameter", "      fest vorgeschrieben"})},
    {"call kind without a row", true, {0x21, 0x02, 0x10, 0x0B}, 2,
     Lines({"   Call Category", "     Length: 02", "     octet 3:", "      Richtung: Ursprung zu Ziel",
            "      Ein Feld f\x81r Kategorieparameter", "      fest vorgeschrieben", "     octet 4:",
            "      Kennzeichnung Feld 'Anrufart'",
            "      Anrufart:  Value is reserved. Not decoded yet. Hex: 0B Dez: 011"})},
    // Private facilities.
    {"private facilities with a service", true, {0x24, 0x03, 0x00, 0x08, 0x01}, 2,
     Lines({"   Private network specific facilities", "     Length: 03", "     octet 3: ",
            "     octet 4: Facility-code\x9A"
            "bergabe",
            "     octet 5: ", "Service: Fernsprechen"})},
    {"private facilities of another network", true, {0x24, 0x02, 0x05, 0x41}, 2,
     Lines({"   Private network specific facilities", "     Length: 02", "     octet 3: ",
            OctetLine2('A').c_str()})},
    {"private facility code without a row", true, {0x24, 0x02, 0x00, 0x16}, 2,
     Lines({"   Private network specific facilities", "     Length: 02", "     octet 3: ",
            "     octet 4: Facility-code Value is reserved. Not decoded yet. Hex: 16 Dez: 022"})},
    {"private facility status: octets after octet 3 listed once", true, {0x28, 0x02, 0x08, 0x41}, 2,
     Lines({"   Status of private network facilities", "     Length: 02",
            "     octet 3: Aktiviertes Leistungsmerkmal: \x9A"
            "bergabe",
            OctetLine2('A').c_str()})},
    {"private facility status of a code the status does not name", true, {0x28, 0x01, 0x03}, 2,
     Lines({"   Status of private network facilities", "     Length: 01",
            "     octet 3: Aktiviertes Leistungsmerkmal:  Value is reserved. Not decoded yet. Hex: 03 Dez: 003"})},
    // Texts and octets shown whole.
    {"date", true, {0x03, 0x05, '1', '2', 0x0D, '3', '4'}, 2, Lines({"   Date", "     Length: 05", "     Date: 12.34"})},
    {"date with padding", true, {0x03, 0x02, '1', '2'}, 3,
     Lines({" 00000011   Date", " 00000010     Length: 02", "              Date: 12"})},
    {"charge amount of one octet", true, {0x22, 0x01, 0x35}, 2,
     Lines({"   Charge currency amount", "     Length: 01", OctetLine2('5').c_str()})},
    {"connected party name with its last octet", true, {0x25, 0x03, 'A', 'B', 'C'}, 2,
     Lines({"   Connected party name", "     Length: 03", OctetLine2('A').c_str(), OctetLine2('B').c_str(),
            OctetLine2('C').c_str()})},
    {"private display", true, {0x29, 0x02, 'h', 'i'}, 2,
     Lines({"   Private display", "     Length: 02", OctetLine2('h').c_str(), OctetLine2('i').c_str()})},
    {"user-user information", false, {0x7E, 0x01, 0x00}, 2,
     Lines({"   User-user information", "     Length: 01", OctetLine2(0).c_str()})},
    // Identifiers without a decoder.
    {"unusual codeset-0 identifier", false, {0x04, 0x01, 0x41}, 2,
     Lines({"   Unusual 1TR Q931 W-Element des Codesatzes 0 Hex value: 004", "    Length: 01 ", OctetLine2('A').c_str()})},
    {"unusual codeset-0 identifier, summary", false, {0x04, 0x01, 0x41}, 1,
     " 1TR6 PD1 0/001 L:07  INFO     Unu1TR-0:004L01 Hex: 41 Dez: 065 ASCII: A"},
    {"unknown codeset-0 identifier with bit pictures", false, {0x50, 0x00}, 3,
     Lines({" 01010000   Unknown 1TR6 Q931 W-Element des Codesatzes 0 Hex value: 050",
            " 00000000    Length: 00 "})},
    {"codeset-6 data element", true, {0x04, 0x01, 0x41}, 2,
     Lines({"   Unusual 1TR6 Q931 W-Element des Codesatzes 6 Data (DTA) Hex value: 004", "    Length: 01 ",
            OctetLine2('A').c_str()})},
    {"unknown codeset-6 identifier", true, {0x30, 0x00}, 2,
     Lines({"   Unknown 1TR6 Q931 W-Element des Codesatzes 6 Hex value: 030", "    Length: 00 "})},
    {"unknown codeset-6 identifier, summary", true, {0x30, 0x00}, 1,
     " 1TR6 PD1 0/001 L:07  INFO      SOI SHI C:F6Unk1TR6-6:030L00 "},
};
// clang-format on

} // namespace

// Runs the whole table. As an example of how a row's values arise, take the cause 0x08 0x02 0xA9
// 0x45: 0xA9 without its top bit is 0x29, "Temporary failure"; in 0x45 the low four bits, 5, give
// the private network, and the bits above them the national coding standard. A value without a row
// is printed instead in hexadecimal and decimal, as the cause 0x82 is with Hex: 02 Dez: 002.
TEST(TR6Elements, Contents) {
    // Shared by all rows on purpose of speed or not, it means that rows of codeset 0 follow rows
    // of codeset 6 and levels change between calls, so the order of the table is part of what is
    // exercised.
    Decoder d;
    // EXPECT_EQ lets the loop go on after a mismatch, so one run reports every failing row. Many
    // rows check that octets left undecoded are listed once: in the service contents 0x01 0x03
    // 0x41, 0x03 is the additional information and 0x41 alone is listed. In the call category the
    // top bit of octet 3 decides: 0x10 leaves it clear and octet 4 is decoded, while 0xD5 sets it,
    // so the following 0x42 is listed as a plain octet.
    for (const ElementCase& c : kCases) EXPECT_EQ(Body(d, c), c.expected) << c.what;
}

// Puts several known elements into one message to check the order and spacing of their tags, which
// the single-element rows cannot show. Elements without a decoder behave differently: their
// summary also carries identifier, length and octets, as the rows for 0x04 and 0x30 in the table
// show.
TEST(TR6Elements, SummaryShowsTagsOnly) {
    Decoder d;
    // The builder calls chain in message order, and the tags must come out in the same order.
    // Elements before Single(0x96) are read in codeset 0, those after it in codeset 6, so moving
    // the shift changes the tags: 0x01 gives SIN because it stands behind it.
    const Bytes m = N1(0x01, 0x05)
                        .Ie(0x08, {0x90})
                        .Ie(0x0C, {0x81, '1'})
                        .Ie(0x18, {0x8A})
                        .Ie(0x6D, {0xA0})
                        .Single(0x96)
                        .Ie(0x01, {0x01, 0x00})
                        .Ie(0x27, {'N'})
                        .b;
    // L:25 is the whole message: 4 octets of head, then 3 + 4 + 3 + 3 for the first four elements,
    // 1 for the shift, and 4 + 3 for the last two. Each element counts its identifier and length
    // octets besides its contents. Contents such as the digit '1' or the name 'N' leave no trace
    // in the line.
    EXPECT_EQ(d.Decode(m, 1), " 1TR6 PD1 0/001 L:25  SETUP     CAU CAD CHI OSAD SOI SHI C:F6 SIN OPN");
}

// Searches for fragments where the table compares whole texts, so other lines may change without
// failing here. Body is not used, and the head lines stay in the text.
TEST(TR6Elements, LevelTwoFiftyFiveShowsTheHexadecimalForms) {
    Decoder d;
    // 0xA9 is 10101001; the top bit is no part of the value, so the picture shows a dash there and
    // 0101001 is 0x29. The low four bits of 0x0F give a location and the bits above them are zero,
    // which is the unknown coding standard.
    const std::string cause = d.Decode(N1(0x01, 0x45).Ie(0x08, {0xA9, 0x0F}).b, 255);
    // The value follows the colon here, where level 2 leaves the rest of the line blank. The line
    // feeds at both ends of the fragment prove that the picture starts its line and that the text
    // fills one of its own.
    EXPECT_NE(cause.find("\n -0101001      Cause value: 0x29\nTemporary failure\n"), std::string::npos) << cause;
    EXPECT_NE(cause.find("Unknown coding standard\nUnkCodStan"), std::string::npos) << cause;
    // A second message is needed because one octet 4 carries one coding standard and one location:
    // 0x45 has the national standard and location 5, so it cannot also show the unknown standard.
    const std::string location = d.Decode(N1(0x01, 0x45).Ie(0x08, {0xA9, 0x45}).b, 255);
    // The location's tag stands directly before its text with no blank between, unlike the coding
    // standard's tag, which begins a new line after its text.
    EXPECT_NE(location.find(" PriNetprivate network"), std::string::npos) << location;
}

// Which elements decode contents of length 0: only the cause, which has a
// text of its own for it; every other element shows its identifier and length
// lines alone.
TEST(TR6Elements, LengthZero) {
    struct Empty {
        bool codeset6;
        // Read in the codeset chosen by the flag before it, so 0x01 stands for the service
        // indicator and 0x18 for the channel identification.
        uint8_t id;
        // The complete identifier line at level 2, with its three leading blanks, since it is
        // compared as it stands and not just printed.
        const char* label;
    };
    // clang-format off
    const Empty kEmpty[] = {
        {false, 0x0C, "   Connected address"},  {false, 0x18, "   Channel identification"},
        {false, 0x20, "   Network-specific facilities"},
        {false, 0x6C, "   Originating address"}, {false, 0x71, "   Destination subaddress"},
        {true, 0x01, "   Service Indicator"},    {true, 0x03, "   Date"},
        {true, 0x05, "   Facility Select"},      {true, 0x06, "   Status of Facilities"},
        {true, 0x07, "   Status des gerufenen Tln"}, {true, 0x08, "   Additional transmission attributes"},
        {true, 0x21, "   Call Category"},        {true, 0x24, "   Private network specific facilities"},
        {true, 0x28, "   Status of private network facilities"}, {true, 0x29, "   Private display"},
    };
    // clang-format on
    Decoder d;
    // The element is the last thing in each message, so a decoder that went for octet 3 in spite
    // of the length would reach past the end of the message.
    for (const Empty& e : kEmpty) {
        // Reuses the table's type so that Body can build the message. The empty expected text is
        // never looked at, because Body does not read that field; the real expectation is put
        // together in the comparison that follows.
        const ElementCase c{e.label, e.codeset6, {e.id, 0x00}, 2, ""};
        // Two lines and nothing more: extra text, such as a heading for octet 3 or a padded text
        // line, makes this fail. An element that is given a text for empty contents has to leave
        // the list and get a check of its own.
        EXPECT_EQ(Body(d, c), Lines({e.label, "     Length: 00"})) << e.label;
    }
    // Kept out of the loop because of its third line. The same contents at level 3 are the first
    // row of the table, where that line is indented by 14 blanks and not 5, the nine more being
    // the width of the bit picture column.
    EXPECT_EQ(Body(d, {"cause", false, {0x08, 0x00}, 2, ""}),
              Lines({"   Cause", "     Length: 00", "     Ausl\x94sen ohne 'Cause' Angabe"}));
}
