// Element contents through the single-element entry, one table per group.
#include <gtest/gtest.h>

#include "BoundedText.h"
#include "Dss1TestSupport.h"

using namespace dss1test;

namespace {

// Checks the text the element decoders produce, by feeding single elements and whole messages to a
// Decoder and comparing the result character for character. Table tests go through RunTable, which
// hands a row's identifier, contents and level to Content. The rows pair bit patterns with the
// breakdown at level 2 or the tokens at level 1, including contents that end early or carry
// reserved values. The last test swaps the decoder's ASN.1 object for a recording fake, so that
// the arguments handed on can be checked as well as the text.
struct ElementCase {
    // Printed when a row does not match; the comparisons share one source line, so this text is
    // what tells the rows apart.
    const char* what;
    uint8_t id;
    Bytes contents;
    // Level 1 yields the summary tokens, level 2 the labelled lines; level 3 adds nine leading
    // blanks, as a transit delay row shows.
    uint16_t level;
    // The whole text, leading and trailing blanks included. Octets of 0x80 and above appear in it
    // as raw single characters, so the string is not plain ASCII.
    std::string expected;
};

// Runs the rows in order on one Decoder, so a row would also fail if something left over from an
// earlier row got into its text. EXPECT_EQ lets the remaining rows run after a mismatch.
void RunTable(const std::vector<ElementCase>& cases) {
    Decoder d;
    for (const ElementCase& c : cases) EXPECT_EQ(d.Content(c.id, c.contents, c.level), c.expected) << c.what;
}

// The six leading blanks belong to the text. This line is expected where bits 7 and 6 of the
// coding octet are 00, as in 0x88, 0x91 and 0x80.
const char* const kCcitt = "      Coding standard: CCITT standardized coding";
// Expected for the low five bits 01000 of octet 3: both 0x88 and 0x08 give it, and a clear bit 8
// just adds the extension line.
const char* const kUdi = "      Information transfer capability: Unrestricted digital information";

} // namespace

// The bearer capability rows follow bit 8 through the octet groups: clear means the group goes on,
// set means it ends. 0x21, 0x0F, 0x3C, 0xB9 therefore runs through octets 5 to 5c, while 0x21,
// 0x8F stops after 5a. In 0xB9 the bits 01, 11 and 001 give 1 stop bit, 8 data bits and a parity
// value without a text, shown as reserved with hex 01. 0xE2 selects layer 3 directly through its
// bits 7 and 6. A national coding standard, as in 0xC0, ends the interpretation, and the octets
// after it are listed raw.
TEST(DSS1Elements, CompoundElements) {
    // clang-format off
    RunTable({
        {"bearer capability with V.110 octet 5a", 0x04, {0x88, 0x90, 0x21, 0x8F}, 2,
         Lines({"     octet", kCcitt, kUdi, "     octet", "      Transfer mode: Circuit mode",
                "      Information transfer rate: 64 kbit/s", "     octet", "      With extension",
                "      Layer 1 identification",
                "      User information layer 1 protocol: CCITT standardized rate adaption V.110 and X.30",
                "     octet", "      Synchronous/Asynchronous: Synchronous",
                "      Negotiation: In-band negotiation not possible",
                "      User rate: 56 kbit/s Recommendation V.6"})},
        {"bearer capability with octets 5b and 5c", 0x04, {0x88, 0x90, 0x21, 0x0F, 0x3C, 0xB9}, 1,
         " UDI CM 64k UserLay1:RA V110/X30 UserRate:56 IntermRate:8 NumStopBits:1 NumDataBits:8 Parity: UnkHex 01"},
        {"bearer capability octet 5b of V.110", 0x04, {0x88, 0x90, 0x21, 0x0F, 0x3C, 0xB9}, 2,
         Lines({"     octet", kCcitt, kUdi, "     octet", "      Transfer mode: Circuit mode",
                "      Information transfer rate: 64 kbit/s", "     octet", "      With extension",
                "      Layer 1 identification",
                "      User information layer 1 protocol: CCITT standardized rate adaption V.110 and X.30",
                "     octet", "      With extension", "      Synchronous/Asynchronous: Synchronous",
                "      Negotiation: In-band negotiation not possible", "      User rate: 56 kbit/s Recommendation V.6",
                "     octet", "      With extension", "      Intermediate rate: 8 kbit/s",
                "      Network independent clock (NIC) on transmission(Tx) : Required to send data with network "
                "independent clock",
                "      Network independent clock (NIC) on reception (Rx): Can accept data with network independent "
                "clock (i.e. sender does support this optional procedure)",
                "      Flow control on transmission (Tx): Required to send data with flow control mechanism",
                "      Flow control on reception (Rx): Cannot accept data with flow control mechanism (i.e. sender "
                "does not support this optional procedure)",
                "     octet", "      Number of stop bits: 1 bit",
                "      Number of data bits excluding parity Bit if present: 8 bits",
                "      Parity information:  Value is reserved. Not decoded yet. Hex: 01 Dez: 001"})},
        {"bearer capability from octet 4 straight to layer 3", 0x04, {0x88, 0x90, 0xE2}, 2,
         Lines({"     octet", kCcitt, kUdi, "     octet", "      Transfer mode: Circuit mode",
                "      Information transfer rate: 64 kbit/s", "     octet", "      Layer 3 identification",
                "      User information layer 3 protocol: Recommendation Q.931 (I.451)"})},
        {"bearer capability, multirate with octet 4a and the rate multiplier", 0x04, {0x88, 0x18, 0x80, 0x82}, 2,
         Lines({"     octet", kCcitt, kUdi, "     octet", "      With extension", "      Transfer mode: Circuit mode",
                "      Information transfer rate: Multirate (64 kbit/s base rate)", "     octet",
                "      Structure: default ", "      Configuration: point-to-point", "      Establishment: demand",
                "     octet", "      Rate multiplier: 002"})},
        {"bearer capability, multirate in the summary", 0x04, {0x88, 0x18, 0x80, 0x82}, 1, " UDI CM Multi 002"},
        {"bearer capability of a national standard lists the rest", 0x04, {0xC0, 0x90, 0xA3}, 2,
         Lines({"     octet", "      Coding standard: National standard", " Hex: 90 Dez: 144 ASCII: \x90",
                " Hex: A3 Dez: 163 ASCII: \xA3"})},
        {"bearer capability ending in an extension run", 0x04, {0x08, 0x01}, 2,
         Lines({"     octet", "      With extension", kCcitt, kUdi, " Hex: 01 Dez: 001 ASCII: ."})},
        {"low layer compatibility with octet 3a", 0x7C, {0x08, 0xC0, 0x90}, 2,
         Lines({"     octet", "      With extension", kCcitt, kUdi, "     octet",
                "      Negotiation indicator: Out-band negotiation possible", "     octet",
                "      Transfer mode: Circuit mode", "      Information transfer rate: 64 kbit/s"})},
        {"low layer compatibility with X.25 layers 2 and 3", 0x7C, {0x88, 0x90, 0x46, 0xA0, 0x66, 0x20, 0x07, 0x82},
         2,
         Lines({"     octet", kCcitt, kUdi, "     octet", "      Transfer mode: Circuit mode",
                "      Information transfer rate: 64 kbit/s", "     octet", "      With extension",
                "      Layer 2 identification",
                "      User information layer 2 protocol: ITU-T Recommendation X.25, link layer",
                "     octet for CCITT codings", "      Mode of operation: Normal mode of operation",
                "      Q.933 use: For use when the coding defined in Recommendation Q.933 is not used", "     octet",
                "      With extension", "      Layer 3 identification",
                "      User information layer 3 protocol: ITU-T Recommendation X.25, packet layer",
                "     octet for CCITT codings", "      With extension",
                "      Mode of operation: Normal packet sequence numbering", "     octet", "      With extension",
                "      Default packet size: Default packet size 128 octets", "     octet: Packet window size: ",
                "002"})},
        {"low layer compatibility in the summary", 0x7C, {0x88, 0x90, 0x46, 0xA0, 0x66, 0x20, 0x07, 0x82}, 1,
         " UDI CM 64k UserLay2:X25 LL UserLay3:X25PL002"},
        {"high layer compatibility: telephony", 0x7D, {0x91, 0x81}, 1, " Tel"},
        {"high layer compatibility with octet 4a", 0x7D, {0x91, 0x60, 0x81}, 2,
         Lines({"     octet", kCcitt,
                "      Interpretation: First (primary or only) high layer characteristics identification (in octet) "
                "to be used in the call",
                "      Presentation method of protocol profile: High layer protocol profile (without specification "
                "of attributes)",
                "     octet", "      With extension",
                "      High layer characteristics identification: Videotelephony (Recommendations F.720 and F.721)",
                "     octet",
                "      Extended high layer characteristics identification: Capability set of initial channel of "
                "H.221"})},
        {"high layer compatibility with octet 4a, summary", 0x7D, {0x91, 0x60, 0x81}, 1,
         " Videotel Ehlc Cap init H221"},
        {"high layer compatibility of a national standard", 0x7D, {0xD1, 0x41}, 2,
         Lines({"     octet", "      Coding standard: National standard", " Hex: 41 Dez: 065 ASCII: A"})},
        {"progress indicator of a national standard", 0x1E, {0xC2, 0x88}, 2,
         Lines({"     octet", "      Coding standard: National standard", " Hex: 88 Dez: 136 ASCII: \x88"})},
        {"progress indicator, summary", 0x1E, {0x82, 0x88}, 1, "InBandAvail"},
        {"notification with bit 8 clear lists every octet", 0x27, {0x01, 0x02}, 2,
         Lines({" Hex: 01 Dez: 001 ASCII: .", " Hex: 02 Dez: 002 ASCII: ."})},
        {"notification", 0x27, {0x80}, 2, Lines({"     octet 3", "      Notification description: User suspended"})},
        // The ASN.1 text starts at the end of the text, so its first line
        // joins the description line.
        {"notification extension through the ASN.1 decoder", 0x27, {0x83, 0x02, 0x01, 0x05}, 2,
         Lines({"     octet 3",
                "      Notification description: Discriminator for BER encoded notification extension "
                "(ASN.1)     octet ",
                "      Class: universal", "      Form: primitive", "      Universal Tag: Integer type",
                "     octet ", "      Length format: length of the component length field is one octet",
                "      Length of component: 001", "      Integer value: 5"})},
    });
    // clang-format on
}

// In octet 3 of a calling number, bit 8 clear announces octet 3a, and clear again there announces
// 3b. For 0x00, 0x00, 0x00, 0x81 the fourth octet is not interpreted but listed raw, and the
// digits start after it. 0x11 splits into type 001, international, and plan 0001, E.164; for 0xB1
// the type is 011, network specific, and no plan line is expected. The subaddress octet 0xC0
// expects hex 40, since the reserved form shows the masked bits in place instead of shifting them
// down. AFI 0x47 is shown in decimal first, as 071.
TEST(DSS1Elements, PartyNumbersAndSubaddresses) {
    // clang-format off
    RunTable({
        {"called number, plan unknown", 0x70, {0x80, '1'}, 2,
         Lines({"     octet 3", "      Type of number: unknown", "      Numbering plan identification: Unknown",
                "     IA5: 1"})},
        {"calling number with presentation restricted", 0x6C, {0x01, 0xA3, '5'}, 2,
         Lines({"     octet 3", "      Type of number: unknown",
                "      Numbering plan identification: ISDN/telephony numbering plan (Recommendation E.164)",
                "     octet 3a", "      Presentation indicator: presentation restricted",
                "      Screening indicator: network provided", "     IA5: 5"})},
        {"redirecting number with a reason", 0x74, {0x11, 0x03, 0x8F, '9'}, 2,
         Lines({"     octet 3", "      Type of number: international number",
                "      Numbering plan identification: ISDN/telephony numbering plan (Recommendation E.164)",
                "     octet 3a", "      Presentation indicator: presentation allowed",
                "      Screening indicator: network provided", "     octet 3b",
                "      Reason for redirection: Call forwarding unconditional or systematic call redirection",
                "     IA5: 9"})},
        {"further extension octets are listed", 0x6C, {0x00, 0x00, 0x00, 0x81, '7'}, 2,
         Lines({"     octet 3", "      Type of number: unknown", "      Numbering plan identification: Unknown",
                "     octet 3a", "      Presentation indicator: presentation allowed",
                "      Screening indicator: user-provided, not screened", "     octet 3b",
                "      Reason for redirection: Unknown", " Hex: 81 Dez: 129 ASCII: \x81", "     IA5: 7"})},
        {"no plan for a network-specific number", 0x6C, {0xB1, '1'}, 2,
         Lines({"     octet 3", "      Type of number: network specific number", "     IA5: 1"})},
        {"digits in the summary", 0x6C, {0x81, '0', '3', '0'}, 1, "030"},
        {"octet 3 alone", 0x70, {0x81}, 1, ""},
        {"user-specified subaddress", 0x71, {0xA8, 0x12}, 2,
         Lines({"     octet 3", "      Type of subaddress: User specified:",
                "      Odd/even indicator: Odd number of address signals", " Hex: 12 Dez: 018 ASCII: ."})},
        {"NSAP subaddress with another AFI", 0x6D, {0x80, 0x47, 0x01}, 2,
         Lines({"     octet 3", "      Type of subaddress: NSAP (CCITT Rec. X.213/ISO 8348 AD2)",
                "     octet 4: AFI 071 47H", " Hex: 01 Dez: 001 ASCII: ."})},
        {"reserved subaddress type", 0x4D, {0xC0}, 2,
         Lines({"     octet 3", "      Type of subaddress:  Value is reserved. Not decoded yet. Hex: 40 Dez: 064"})},
    });
    // clang-format on
}

// The cause number is the low seven bits of its octet: 0x90 gives 16, 0xB9 gives 57 and 0xE1 gives
// 97; the upper three of those bits give the class. Octet 3 with bit 8 clear, as in 0x00, puts a
// recommendation octet 3a before it. For an attribute, bit 8 decides whether a rejected value
// follows: after 0xB3 the octet 0x90 is read as a rate of 64 kbit/s, after 0x33 it is listed raw.
TEST(DSS1Elements, CauseDiagnostics) {
    // The opening lines for contents that begin with 0x80. Rows with an octet 3a or a national
    // coding cannot use them, because their lines differ before octet 4.
    const char* const kCauseHead[] = {"     octet 3", kCcitt, "      Location: user", "     octet 4"};
    auto head = [&](std::initializer_list<const char*> rest) {
        std::string s = Lines({kCauseHead[0], kCauseHead[1], kCauseHead[2], kCauseHead[3]});
        // The newline goes before each line, so the result does not end in one, which the exact
        // comparison would reject.
        for (const char* l : rest) s += std::string("\n") + l;
        return s;
    };
    // clang-format off
    RunTable({
        {"no octet 3a", 0x08, {0x80, 0x90}, 2,
         head({"      Cause class: normal event", "      Cause number: 16. Cause: Normal call clearing"})},
        {"short name in the summary", 0x08, {0x80, 0x90}, 1, " C16"},
        {"recommendation X.21", 0x08, {0x00, 0x83, 0x91}, 2,
         Lines({"     octet 3", kCcitt, "      Location: user", "     octet 3a", "      Recommendation: X.21",
                "     octet 4", "      Cause class: normal event", "      Cause number: 17. Cause: User busy"})},
        {"recommendation X.21, summary", 0x08, {0x00, 0x83, 0x91}, 1, "Cause:X.21  C17"},
        {"national coding lists the rest", 0x08, {0xC0, 0x90}, 2,
         Lines({"     octet 3", "      Coding standard: National standard", " Hex: 90 Dez: 144 ASCII: \x90"})},
        {"rejected and available attribute", 0x08, {0x80, 0xB9, 0xB3, 0x90, 0xD0}, 2,
         head({"      Cause class: service or opinion not available",
               "      Cause number: 57. Cause: Bearer capability not authorized", "     octet 5",
               "      Attribute number: 3 Information transfer rate", "     octet 5a: Rejected attribute: ",
               "      Information transfer rate: 64 kbit/s", "     octet 5b: Available attribute: ",
               "      Error"})},
        {"layer identification attribute", 0x08, {0x80, 0xB9, 0xB9, 0xA3}, 2,
         head({"      Cause class: service or opinion not available",
               "      Cause number: 57. Cause: Bearer capability not authorized", "     octet 5",
               "      Attribute number: 9 Layer identification", "     octet 5a: Rejected attribute: ",
               "      Layer Identification: Layer 1      User information layer 1 protocol: Recommendation G.711 "
               "A-law"})},
        {"attribute without bit 8: no rejected attribute", 0x08, {0x80, 0xB9, 0x33, 0x90}, 2,
         head({"      Cause class: service or opinion not available",
               "      Cause number: 57. Cause: Bearer capability not authorized", "     octet 5",
               "      Attribute number: 3 Information transfer rate", " Hex: 90 Dez: 144 ASCII: \x90"})},
        {"message type diagnostic", 0x08, {0x80, 0xE1, 0x05}, 2,
         head({"      Cause class: protocol error",
               "      Cause number: 97. Cause: Message type non-existent or not implemented", "     octet 5",
               "   Message type"})},
    });
    // clang-format on
}

// 0xA9 and 0xE1 differ in bit 7, which makes the interface identifier explicit, and in bit 4,
// which chooses between exclusive and preferred. With the explicit form the identifier '3' is read
// as IA5 up to 0xB1, the first octet of 0x7F or above, which is then listed. Channel numbers use
// seven bits, with bit 8 clear while more follow: 0x01, 0x82 are channels 01 and 02. 0x8C sets the
// D-channel bit and leaves the low two bits 00, and no selection line is expected; 0x83 has them
// at 11, which is Any.
TEST(DSS1Elements, ChannelIdentification) {
    // clang-format off
    const char* const kPriHead[] = {"     octet 3",
                                    "      Interface identifier present: Interface implicitly identified",
                                    "      Interface type: Other interface e.g. primary rate",
                                    "      Preferred/Exclusive: Exclusive; only the indicated channel is acceptable",
                                    "      D-channel indicator: The channel identified is not the D-channel",
                                    "      Information channel selection: As indicated in following octets",
                                    "     octet 3.2", kCcitt};
    // clang-format on
    std::string pri;
    // Puts newlines between the lines and none at the end, so the rows add their own before what
    // follows. The head fits both 0x83 and 0x93: they differ in bit 5, the choice between number
    // and slot map, whose line comes after the head.
    for (const char* l : kPriHead) pri += (pri.empty() ? "" : "\n") + std::string(l);
    // clang-format off
    RunTable({
        {"two channel numbers", 0x18, {0xA9, 0x83, 0x01, 0x82}, 2,
         pri + "\n" +
             Lines({"      Number/map: Channel is indicated by the number in the following octet.",
                    "      Channel type/map element type: B-channel units", "     Channel number octet",
                    "      Channel number: 01", "     Channel number octet", "      Channel number: 02"})},
        {"slot map", 0x18, {0xA9, 0x93, 0xFF}, 2,
         pri + "\n" +
             Lines({"      Number/map: Channel is indicated by the slot map (Map) in the following octet(s).",
                    "      Channel type/map element type: B-channel units", "     Slot map (Map): ",
                    " Hex: FF Dez: 255 ASCII: \xFF"})},
        {"explicit interface identifier", 0x18, {0xE1, '3', 0xB1}, 2,
         Lines({"     octet 3", "      Interface identifier present: Interface explicitly identified",
                "      Interface type: Other interface e.g. primary rate",
                "      Preferred/Exclusive: Indicated channel is preferred",
                "      D-channel indicator: The channel identified is not the D-channel",
                "      Information channel selection: As indicated in following octets", "     IA5: 3",
                " Hex: B1 Dez: 177 ASCII: \xB1"})},
        {"D-channel", 0x18, {0x8C}, 2,
         Lines({"     octet 3", "      Interface identifier present: Interface implicitly identified",
                "      Interface type: Basic interface",
                "      Preferred/Exclusive: Exclusive; only the indicated channel is acceptable",
                "      D-channel indicator: The channel identified is the D-channel"})},
        {"any channel, summary", 0x18, {0x83}, 1, " Any"},
    });
    // clang-format on
}

// Puts weight on where interpretation stops. In the network-specific facilities the first octet
// counts the identification: 3 covers 0xA1, '1', '2' and leaves 0x55 to be listed, 0 leaves the
// identification out, and 9 is cut to the octets present, so the digit 1 still shows. A feature
// identifier of 0x85, with bit 8 set, gets its label without a number and is listed along with the
// octets after it. The protocol discriminator 0xFF expects a reserved text without the hex and
// decimal values that 0x06 gets. The escape element stays empty even at level 3.
TEST(DSS1Elements, OtherContents) {
    // clang-format off
    RunTable({
        {"service profile identification", 0x3A, {'1', '2'}, 2, "     SPID: 12"},
        {"segmented message", 0x00, {0x81, 0x05}, 2,
         Lines({"     octet 3", "      First segment indicator: First segment of segmented message",
                "      Number of segments remaining: 001", "     octet 4", "      Segmented message type", " SETUP "})},
        {"segmented message, summary", 0x00, {0x01, 0x05}, 1, Lines({"001", " SETUP    "})},
        {"extended facility", 0x0D, {0x81, 0x12}, 2,
         Lines({"     octet 3", "      Protocol profile: ", "     octet 4: PDU", " Hex: 12 Dez: 018 ASCII: ."})},
        {"signal", 0x34, {0x45}, 2, "     octet 3: Signal value: Alerting on - pattern 5"},
        {"signal, summary", 0x34, {0x01}, 1, "RBTO"},
        {"signal reserved", 0x34, {0x50}, 2,
         "     octet 3: Signal value:  Value is reserved. Not decoded yet. Hex: 50 Dez: 080"},
        {"switchhook", 0x36, {0x81}, 2, Lines({"     octet 3: ", "      Switchhook value: off-hook"})},
        {"feature activation", 0x38, {0x05, 0x33}, 2,
         Lines({"      Feature identifier number: 005", " Hex: 33 Dez: 051 ASCII: 3"})},
        {"feature identifier with bit 8 set is listed", 0x38, {0x85, 0x90, 0x01, 0x02}, 2,
         Lines({"      Feature identifier number: ", " Hex: 85 Dez: 133 ASCII: \x85", " Hex: 90 Dez: 144 ASCII: \x90",
                " Hex: 01 Dez: 001 ASCII: .", " Hex: 02 Dez: 002 ASCII: ."})},
        {"feature indication", 0x39, {0x05, 0x81}, 2,
         Lines({"      Feature identifier number: 005", "   octet 4", "      Status indicator: Activated"})},
        {"information request", 0x32, {0xC2}, 2,
         Lines({"   octet 3", "      Information request indicator: Prompt for additional information",
                "      Type of information: address digits"})},
        {"endpoint identifier", 0x3B, {0x85}, 2, Lines({"     octet 3", "      User service identifier: 005"})},
        {"endpoint identifier with octet 4 is listed", 0x3B, {0x05, 0x81}, 2,
         Lines({" Hex: 05 Dez: 005 ASCII: .", " Hex: 81 Dez: 129 ASCII: \x81"})},
        {"restart indicator, summary", 0x79, {0x86}, 1, "SInterf"},
        {"user-user IA5", 0x7E, {0x04, 'h', 'i'}, 2,
         Lines({"     octet 3: Protocol discriminator: IA5 characters", "     IA5: hi"})},
        {"user-user Q.931", 0x7E, {0x08, 0x05}, 2,
         Lines({"     octet 3: Protocol discriminator: CCITT Recommendation Q.931 (I.451) user-network call control "
                "messages",
                " Hex: 05 Dez: 005 ASCII: ."})},
        {"user-user X.25 range", 0x7E, {0x60}, 1, "ProtInclX25"},
        {"user-user 0xFF", 0x7E, {0xFF}, 2, "     octet 3: Protocol discriminator: Value is reserved. Not decoded yet."},
        {"user-user reserved", 0x7E, {0x06}, 2,
         "     octet 3: Protocol discriminator:  Value is reserved. Not decoded yet. Hex: 06 Dez: 006"},
        {"transit network selection", 0x78, {0xA1, '1', '2', '3'}, 2,
         Lines({"     octet 3", "      Type of network identification: national network identification",
                "      Network identification plan: Carrier Identification Code", "     IA5: 123"})},
        {"network identification by national specification", 0x78, {0x20, 0x81, 'X'}, 2,
         Lines({"     octet 3", "      Type of network identification: national network identification",
                "      Network identification plan: Coding according to national specification: 020",
                " Hex: 81 Dez: 129 ASCII: \x81", "     IA5: X"})},
        {"network-specific facilities", 0x20, {0x03, 0xA1, '1', '2', 0x55}, 2,
         Lines({"     octet 3: Length of network identification: 03", "     octet 3.1",
                "      Type of network identification: national network identification",
                "      Network identification plan: Carrier Identification Code", "     IA5: 12",
                " Hex: 55 Dez: 085 ASCII: U"})},
        {"network-specific facilities without identification", 0x20, {0x00, 0x55}, 2,
         Lines({"     octet 3: Length of network identification: 00", " Hex: 55 Dez: 085 ASCII: U"})},
        {"network identification longer than the element", 0x20, {0x09, 0xA1, '1'}, 2,
         Lines({"     octet 3: Length of network identification: 09", "     octet 3.1",
                "      Type of network identification: national network identification",
                "      Network identification plan: Carrier Identification Code", "     IA5: 1"})},
        {"escape for extension shows nothing", 0x7F, {0x01, 0x02}, 3, ""},
        {"element without a decoder", 0x19, {0x41}, 2, " Hex: 41 Dez: 065 ASCII: A"},
    });
    // clang-format on
}

// A transit delay is three octets of seven bits each, with bit 8 set on the last: 0x00, 0x01, 0x90
// is 1 * 128 + 16 = 144. The largest, 0x7F, 0x7F, 0xFF, is 2097151, which needs 21 bits and
// outgrows the usual five digits. A group with bit 8 in the wrong place is listed instead of
// computed. For the window size, 0x02 has bit 8 clear, so 0x83 ends the forward group and is
// listed raw, and 0x84 becomes the backward value 4. Texts must match letter for letter, so a
// reworded decoder text needs the same change here.
TEST(DSS1Elements, PacketMode) {
    // clang-format off
    RunTable({
        {"information rate", 0x40, {0x8B, 0x8A}, 2,
         Lines({"     octet 3", "      Incoming information rate: Troughput class (bit/s): 19200", "     octet 4",
                "      Outgoing information rate: Troughput class (bit/s): 9600"})},
        {"information rate, summary", 0x40, {0x8B, 0x8A}, 1, " TC:19200 TC:9600"},
        {"information rate with an extension octet", 0x40, {0x0B, 0x01, 0x8A}, 2,
         Lines({"     octet 3", "      Incoming information rate: Troughput class (bit/s): 19200",
                " Hex: 01 Dez: 001 ASCII: .", " Hex: 8A Dez: 138 ASCII: \x8A"})},
        {"end-to-end transit delay", 0x42, {0x00, 0x01, 0x90}, 2, "     Cumulative transit delay value: 00144"},
        {"end-to-end transit delay at level 3", 0x42, {0x00, 0x01, 0x90}, 3,
         "              Cumulative transit delay value: 00144"},
        {"all three transit delays", 0x42, {0x00, 0x01, 0x90, 0x00, 0x02, 0x90, 0x00, 0x03, 0x90}, 2,
         Lines({"     Cumulative transit delay value: 00144", "     Requested end-to-end transit delay value: 00272",
                "     Maximum end-to-end transit delay value: 00400"})},
        {"second group not complete", 0x42, {0x00, 0x01, 0x90, 0x00, 0x02, 0x10}, 2,
         Lines({"     Cumulative transit delay value: 00144", " Hex: 00 Dez: 000 ASCII: .",
                " Hex: 02 Dez: 002 ASCII: .", " Hex: 10 Dez: 016 ASCII: ."})},
        {"transit delay beyond 16 bits", 0x42, {0x7F, 0x7F, 0xFF}, 2, "     Cumulative transit delay value: 2097151"},
        {"incorrect transit delay group", 0x42, {0x80, 0x01, 0x90}, 2,
         Lines({"     Cumulative transit delay value: Incorrect octet(s)", " Hex: 80 Dez: 128 ASCII: \x80",
                " Hex: 01 Dez: 001 ASCII: .", " Hex: 90 Dez: 144 ASCII: \x90"})},
        {"transit delay selection", 0x43, {0x00, 0x01, 0x90}, 2,
         "     Transit delay selection and indication value: 00144"},
        {"transit delay selection of four octets is listed", 0x43, {0x00, 0x01, 0x90, 0x00}, 2,
         Lines({" Hex: 00 Dez: 000 ASCII: .", " Hex: 01 Dez: 001 ASCII: .", " Hex: 90 Dez: 144 ASCII: \x90",
                " Hex: 00 Dez: 000 ASCII: ."})},
        {"packet layer binary parameters", 0x44, {0x9F}, 2,
         Lines({"     octet 3", "      Fast selected: Fast select requested with restictions of response",
                "      Expedited data: Request indicated/request accepted",
                "      Delivery confirmation: End-to-end confirmation", "      Modulus: Modulus 128 sequencing"})},
        {"packet size", 0x46, {0x87, 0x87}, 2,
         Lines({"     octet 3: Forward value:  007", "     octet 4: Backward value:  007"})},
        {"window size with an extension octet", 0x45, {0x02, 0x83, 0x84}, 2,
         Lines({"     octet 3: Forward value:  002", " Hex: 83 Dez: 131 ASCII: \x83",
                "     octet 4: Backward value:  004"})},
        {"closed user group", 0x47, {0x81, '0', '1', '2'}, 2,
         Lines({"     octet 3", "      CUG indication: Closed user group selection", "      CUG index code: 012"})},
        {"reverse charge indication", 0x4A, {0x81}, 2,
         Lines({"     octet 3", "      Reverse charging indication: Reverse charging requested"})},
    });
    // clang-format on
}

// Unlike Content, Elements takes whole elements with identifier and length octets, so the expected
// text also holds the token that introduces the element.
TEST(DSS1Elements, SummaryTokensOfARun) {
    Decoder d;
    // The contents 0x81, '0', '3', '0' alone give 030 at level 1 in the party number table; the
    // blank and the < in front come from going through the element.
    EXPECT_EQ(d.Elements({0x6C, 0x04, 0x81, '0', '3', '0'}, 1), " <030");
    // The label stays in the summary, in the way OutputPrintableRun treats a label, while the
    // digits of a number come without one.
    EXPECT_EQ(d.Elements({0x28, 0x05, 'H', 'e', 'l', 'l', 'o'}, 1), " Di:     IA5: Hello");
    EXPECT_EQ(d.Elements({0x47, 0x04, 0x81, '0', '1', '2'}, 1), " CugSEL       CUG index code: 012");
    EXPECT_EQ(d.Elements({0x14, 0x01, 0x0A}, 1), " Cs:N10");
}

namespace {

// Records what the element decoders hand on and appends a marker.
struct FakeAsn1 : ls::Asn1Entries {
    // One handed-on call, with the arguments as they were on entry. pos and remaining are held by
    // value, because Record changes the caller's variables right after storing them.
    struct Call {
        bool components;
        // The address alone is kept, not the octets, so that a test can compare it with a position
        // in its own message; reading through it needs that message to be still alive.
        const uint8_t* data;
        uint16_t pos, remaining;
        uint32_t capacity;
        uint16_t tag, level;
        uint8_t indent;
    };
    // Grows over the whole test and is not cleared between messages, so its size counts the calls
    // since the fake was put in place.
    std::vector<Call> calls;
    // Both entry points come here and differ just in components, which records which of them the
    // decoder chose.
    void Record(bool components, const uint8_t* data, uint16_t& pos, uint16_t& remaining, char* out, uint32_t capacity,
                uint16_t tag, uint16_t level, uint8_t indent) {
        calls.push_back({components, data, pos, remaining, capacity, tag, level, indent});
        // A different marker for each entry lets the text show which one ran and where its output
        // landed.
        ls::BoundedAppend(out, capacity, components ? "<components>" : "<elements>");
        // Acts as a decoder that has used up its input: through the references, pos moves to the
        // end and remaining drops to 0. pos has to be moved first, while remaining still holds the
        // count; 0 and 5 become 5 and 0.
        pos = uint16_t(pos + remaining);
        remaining = 0;
    }
    // The plain element walk, which the tests expect for a notification extension and, with the
    // display flag set, for a facility.
    void ASN1Ablauf(const uint8_t* data, uint16_t& pos, uint16_t& remaining, char* out, uint32_t capacity, uint16_t tag,
                    uint16_t level, uint8_t indent) override {
        Record(false, data, pos, remaining, out, capacity, tag, level, indent);
    }
    void ASN1Components(const uint8_t* data, uint16_t& pos, uint16_t& remaining, char* out, uint32_t capacity,
                        uint16_t tag, uint16_t level, uint8_t indent) override {
        Record(true, data, pos, remaining, out, capacity, tag, level, indent);
    }
};

} // namespace

// Checks which ASN.1 entry a facility and a notification extension reach, and with what arguments.
// The steps build on each other: they share one decoder, its options and one growing list of
// calls, so the expected sizes 1, 2, 2 and 3 hold just in this order. The facility is run at level
// 2, then with the display flag at level 3, then at level 1, where no call may be added; the
// notification follows through Content.
TEST(DSS1Elements, FacilityAndNotificationGoToTheAsn1Decoder) {
    Decoder d;
    auto* asn1 = new FakeAsn1; // owned by the decoder, in place of its own
    // The decoder's own object has to be deleted before the pointer is overwritten, or nothing
    // here would refer to it any more. The fake comes from new because the decoder owns it in
    // turn; a local object could not take this place.
    delete d.dss1.asn1;
    d.dss1.asn1 = asn1;
    // One facility element with 6 content octets in a message of 12, so the contents start at
    // offset 6. The first of them, 0x91, is the service discriminator, and the other five are the
    // ASN.1 part.
    const Bytes m = Message({0x01}, 0x62).Ie(0x1C, {0x91, 0xA1, 0x03, 0x02, 0x01, 0x01}).b;

    const std::string text = d.Message(m, 2);
    // ASSERT instead of EXPECT, since calls[0] below would be out of bounds with an empty list.
    ASSERT_EQ(asn1->calls.size(), 1u);
    // A copy, not a reference: a later message may append to calls, and the vector can move its
    // elements then.
    const FakeAsn1::Call c = asn1->calls[0];
    EXPECT_TRUE(c.components);
    EXPECT_EQ(c.data, m.data() + 6); // the facility contents
    EXPECT_EQ(c.pos, 0);
    // The 6 content octets less octet 3. data itself points at octet 3 and pos is 0, so remaining
    // does not count the octet that data points at.
    EXPECT_EQ(c.remaining, 5);
    EXPECT_EQ(c.tag, 1);
    EXPECT_EQ(c.level, 2);
    EXPECT_EQ(c.indent, 0);
    const std::string before =
        Lines({"\n DSS1 0/001 Length: 12", " FACILITY", "   Facility", "     Length: 06", "     octet 3",
               "      Service discriminator: Discriminator for supplementary service applications / Remote "
               "Operations Protocol\n"});
    // The decoder appends at the end of the text, with the room left there.
    EXPECT_EQ(text, before + "<components>");
    // The room handed on is what the text already written leaves of the 30000, not the whole of
    // it, so a longer breakdown lowers the expected value by its own length.
    EXPECT_EQ(c.capacity, 30000u - before.size());

    // Bit 2 of the display flags asks for the plain element walk.
    d.ctx.options.DisplayFlags = 4;
    // The value 4 is 1 << 2, so the bits of the display flags count from 0, while the element
    // diagrams call 0x01 bit 1.
    d.Message(m, 3);
    // Two in total: the first call is still in the list, so the new one is at index 1.
    ASSERT_EQ(asn1->calls.size(), 2u);
    EXPECT_FALSE(asn1->calls[1].components);
    EXPECT_EQ(asn1->calls[1].level, 3);

    // Nothing is handed on in the summary.
    d.ctx.options.DisplayFlags = 0;
    EXPECT_EQ(d.Message(m, 1), " DSS 1 0/001 L:12 FAC       Fac ROP");
    // The size is unchanged, so neither entry was called at level 1.
    EXPECT_EQ(asn1->calls.size(), 2u);

    // The notification extension takes the plain walk from octet 3 on, with
    // the caller's indent.
    const Bytes ni = {0x83, 0x02, 0x01, 0x05};
    // The last argument, 5, is the indent checked below. The display flag is clear here, yet the
    // plain walk is expected, where a facility would go to the component walk.
    d.Content(0x27, ni, 2, 0, 5);
    ASSERT_EQ(asn1->calls.size(), 3u);
    EXPECT_FALSE(asn1->calls[2].components);
    EXPECT_EQ(asn1->calls[2].pos, 0);
    // Four content octets less octet 3, which holds the description 0x83; as with the facility,
    // pos starts at 0.
    EXPECT_EQ(asn1->calls[2].remaining, 3);
    EXPECT_EQ(asn1->calls[2].indent, 5);
}
