// The message walker's edge cases: call references, element lengths against
// the message end, single-octet elements, unnamed identifiers and foreign
// protocol discriminators.
#include <gtest/gtest.h>

#include "Dss1TestSupport.h"

using namespace dss1test;

namespace {

// One row of the table: a message, a level and the exact text. The call reference rows show the
// digits growing with its length: 0x81 0x23 is flag 1 and value 0x0123 = 291, printed as 1/00291,
// and three octets 00 01 02 give 0/0000258. Length 0 prints a bare 0 without a slash. The length
// is the low nibble alone, so 0xF4 is reported as 04, and a length of 4 or 15 ends the text with
// the error.
struct WalkCase {
    // Printed when a row fails, as the rows share one EXPECT and could not be told apart by line.
    const char* what;
    // Raw octets instead of the builder, so that lengths can disagree with the content. An element
    // that claims 3 octets when 2 are left is reported as "Possible: 02 Wanted 03" and its octets
    // are listed undecoded; an element that ends exactly on the last octet is decoded normally,
    // and an identifier without a length octet gives its name alone.
    Bytes message;
    // Rows for one situation at levels 1, 2 and 3 differ in form; 0 yields an empty text and 255
    // mixes the summary and the breakdown.
    uint16_t level;
    // In the single-octet rows the text depends on the bits below the high bit. Shift 0x96 has bit
    // 4 clear and low bits 110, so it is locking to codeset 6; 0x9D has bit 4 set and low bits
    // 101, so it is non-locking to codeset 5. Congestion level takes the low nibble: 0 is receiver
    // ready, 15 not ready, 3 reserved. An unknown one is shown without its high bit, 0xC0 as 40.
    std::string expected;
};

// The dump row of the octets 01 02, with a dot for each unprintable one. It must stay above
// kWalkCases: both are initialised at run time in the order they are defined, and the table reads
// this string while it is being built.
const std::string kHexRow0102 = "   0102" + std::string(50, ' ') + "..";

// clang-format off
const WalkCase kWalkCases[] = {
    {"call reference of length 0", {0x08, 0x00, 0x05}, 2, Lines({"\n DSS1 0 Length: 03", " SETUP "})},
    {"call reference of length 0, summary", {0x08, 0x00, 0x05}, 1, " DSS 1 0 L:03 SETUP    "},
    {"call reference of two octets", {0x08, 0x02, 0x81, 0x23, 0x05}, 1, " DSS 1 1/00291 L:05 SETUP    "},
    {"call reference of three octets", {0x08, 0x03, 0x00, 0x01, 0x02, 0x05}, 1, " DSS 1 0/0000258 L:06 SETUP    "},
    {"call reference length 4", {0x08, 0x04, 0x01, 0x02, 0x03, 0x04, 0x05}, 2,
     "\n DSS1  Error in Call reference length Hex: 04 Dez: 004"},
    {"call reference length 15, summary", {0x08, 0x0F, 0x05}, 1,
     " DSS 1  Error in Call reference length Hex: 0F Dez: 015"},
    {"high nibble of the length octet ignored", {0x08, 0xF4, 0x05}, 2,
     "\n DSS1  Error in Call reference length Hex: 04 Dez: 004"},
    {"message ends after the discriminator", {0x08}, 2, "\n DSS1 Trace too short for full call reference content"},
    {"message ends inside the call reference", {0x08, 0x02, 0x01}, 2,
     Lines({"\n DSS1 Trace too short for full call reference content", " Hex: 01 Dez: 001 ASCII: ."})},
    {"no message type", {0x08, 0x01, 0x01}, 2, "\n DSS1 0/001 Length: 03"},
    {"nothing at level 0", {0x08, 0x01, 0x01, 0x05, 0x6C, 0x02, 0x80, 0x31}, 0, ""},
    {"element ending on the last octet",
     {0x08, 0x01, 0x01, 0x05, 0x6C, 0x02, 0x80, 0x31}, 2,
     Lines({"\n DSS1 0/001 Length: 08", " SETUP ", "   Calling party number", "     Length: 02", "     octet 3",
            "      Type of number: unknown", "      Numbering plan identification: Unknown", "     IA5: 1"})},
    {"element one octet over the end",
     {0x08, 0x01, 0x01, 0x05, 0x6C, 0x03, 0x80, 0x31}, 2,
     Lines({"\n DSS1 0/001 Length: 08", " SETUP ", "   Calling party number", "     Length: 03",
            " Possible Length too short: Possible: 02 Wanted 03", " Hex: 80 Dez: 128 ASCII: \x80",
            " Hex: 31 Dez: 049 ASCII: 1"})},
    {"element over the end at level 3",
     {0x08, 0x01, 0x01, 0x05, 0x6C, 0x05, 0x80}, 3,
     Lines({"\n 00001000 DSS1 0/001 Length: 07", " 00000101 SETUP ", " 01101100   Calling party number",
            " 00000101     Length: 05", "          Possible Length too short: Possible: 01 Wanted 05",
            " 10000000 Hex: 80 Dez: 128 ASCII: \x80"})},
    {"identifier as the last octet", {0x08, 0x01, 0x01, 0x05, 0x6C}, 2,
     Lines({"\n DSS1 0/001 Length: 05", " SETUP ", "   Calling party number"})},
    {"a shift names its codeset, the next element keeps its codeset 0 meaning",
     {0x08, 0x01, 0x01, 0x7B, 0x96, 0x6C, 0x02, 0x80, 0x31}, 2,
     Lines({"\n DSS1 0/001 Length: 09", " INFORMATION", "   Single octet information element: Shift",
            "     Locking Shift information element:",
            "      Codeset 6: information elements specific to a national network (either public or private)",
            "   Calling party number", "     Length: 02", "     octet 3", "      Type of number: unknown",
            "      Numbering plan identification: Unknown", "     IA5: 1"})},
    {"shifts in the summary", {0x08, 0x01, 0x01, 0x7B, 0x96, 0x9D, 0x6C, 0x02, 0x80, 0x31}, 1,
     " DSS 1 0/001 L:10 INFO      SOI Shi Lock CS6 SOI Shi NonLock CS5 <1"},
    {"non-locking shift at level 3", {0x08, 0x01, 0x01, 0x7B, 0x9D}, 3,
     Lines({"\n 00001000 DSS1 0/001 Length: 05", " 01111011 INFORMATION",
            " 10011101   Single octet information element: Shift", " ----1---     Non-locking Shift information element:",
            " -----101      Codeset 5: information elements defined by ETSI"})},
    {"other single-octet elements", {0x08, 0x01, 0x01, 0x7B, 0x80, 0xA0, 0xA5, 0xB0, 0xBF, 0xB3, 0xD2, 0xD1, 0xC0}, 2,
     Lines({"\n DSS1 0/001 Length: 13", " INFORMATION", "   Single octet information element: Reserved",
            "   Single octet information element:   More data",
            "   Single octet information element:   Unknown information element",
            "   Single octet information element:  Congestion level",
            "   Information element identifier: Congestion level",
            "   Congestion level information element : receiver ready",
            "   Single octet information element:  Congestion level",
            "   Information element identifier: Congestion level",
            "   Congestion level information element : receiver not ready",
            "   Single octet information element:  Congestion level",
            "   Information element identifier: Congestion level",
            "   Congestion level information element :  Value is reserved. Not decoded yet. Hex: 03 Dez: 003",
            "   Single octet information element:   Repeat indicator: ",
            "Prioritized list for selecting one possibility",
            "   Single octet information element:   Repeat indicator: ",
            " Value is reserved. Not decoded yet. Hex: 01 Dez: 001",
            "   Single octet information element: Value is reserved. Not decoded yet. Hex: 40 Dez: 064"})},
    {"single-octet elements in the summary",
     {0x08, 0x01, 0x01, 0x7B, 0x80, 0xA0, 0xA1, 0xA5, 0xB0, 0xBF, 0xD2, 0xC0}, 1,
     " DSS 1 0/001 L:12 INFO      SOI Res SOI MD SOI SC SOI UnkInfEle SOI CL RR SOI CL RNR SOI Ri SOI UnkHex 40"},
    {"unnamed identifiers", {0x08, 0x01, 0x01, 0x05, 0x0C, 0x01, 0x41, 0x19, 0x00, 0x41, 0x00, 0x7B, 0x01, 0x42}, 2,
     Lines({"\n DSS1 0/001 Length: 14", " SETUP ",
            "    Undecoded DSS1 Q.93X Information element (reserved to ensure backward compatibility) Hex value: 00C",
            "     Length: 01", " Hex: 41 Dez: 065 ASCII: A",
            "    Undecoded DSS1 Q.93X Information element Hex value: 019 ", "     Length: 00",
            "    Undecoded DSS1 Q.95X Information element Hex value: 041", "     Length: 00",
            "   Unknown DSS1 Q.9XX Information element Hex value: 0x07B ", "     Length: 01",
            " Hex: 42 Dez: 066 ASCII: B"})},
    {"unnamed identifiers at level 3: bit pictures only where the texts have them",
     {0x08, 0x01, 0x01, 0x05, 0x24, 0x00, 0x48, 0x00, 0x76, 0x00, 0x60, 0x00}, 3,
     Lines({"\n 00001000 DSS1 0/001 Length: 12", " 00000101 SETUP ",
            " 00100100    Undecoded DSS1 Q.93X Information element (reserved to ensure backward compatibility) Hex "
            "value: 024",
            " 00000000     Length: 00", "    Undecoded DSS1 Q.93X Information element Hex value: 048 ",
            " 00000000     Length: 00", "    Undecoded DSS1 Q.95X Information element Hex value: 076",
            " 00000000     Length: 00", " 01100000   Unknown DSS1 Q.9XX Information element Hex value: 0x060 ",
            " 00000000     Length: 00"})},
    {"unnamed identifiers in the summary", {0x08, 0x01, 0x01, 0x05, 0x30, 0x00, 0x19, 0x00, 0x41, 0x00, 0x7B, 0x00}, 1,
     " DSS 1 0/001 L:12 SETUP        Undec Q.93X InfElem:030    Undec Q.93X InfElem:019    Undec Q.95X "
     "InfElem:041 UnkDSS1Q9XXInfoElem 0x7B"},
    {"level 255 shows both forms", {0x08, 0x01, 0x01, 0x0F}, 255,
     Lines({"\n 00001000 DSS1  DSS 1 0/001 Length: 04", " 00001111 CONNECT ACKNOWLEDGE "})},
    {"unknown message type", {0x08, 0x01, 0x01, 0x04}, 2, Lines({"\n DSS1 0/001 Length: 04",
                                                              " Unknown message type Hex: 04 Dez: 004"})},
    {"unknown message type, summary", {0x08, 0x01, 0x01, 0x85}, 1, " DSS 1 0/001 L:04 UnkMsg85"},
    {"DSS2 discriminator and a dump of the rest", {0x09, 0x01, 0x02}, 2, Lines({"\n DSS2: 09", kHexRow0102.c_str()})},
    {"DSS2 discriminator at level 3", {0x09}, 3, "\n 00001001 DSS2: 09"},
    {"discriminator not for use", {0x03}, 2, "\n Not available for use in the message protocol discriminator: 03"},
    // The label is a breakdown text: the summary has the value alone.
    {"national discriminator, summary", {0x45}, 1, " 0x45 "},
    {"ETSI discriminator", {0x4A}, 2, "\n Reserved for ETSI use: 4A"},
    {"unknown discriminator", {0x20}, 2, "\n Unknown protocol discriminator Q931: 20"},
};
// clang-format on

} // namespace

TEST(DSS1Walker, EdgeCases) {
    // One decoder serves the whole table, so state left behind by a row, such as a shift or a
    // broken call reference, would show up in the rows after it.
    Decoder d;
    for (const WalkCase& c : kWalkCases) EXPECT_EQ(d.Message(c.message, c.level), c.expected) << c.what;
}

// Octet 0x41 has two readings, and the option is changed between two calls on the same decoder. It
// must therefore be looked up per message and not kept from construction.
TEST(DSS1Walker, OneTR6DiscriminatorDependsOnTheNationalOption) {
    Decoder d;
    d.ctx.options.NationalISDN = 1;
    EXPECT_EQ(d.Message({0x41}, 2), "\n 1TR6: 41");
    d.ctx.options.NationalISDN = 0;
    EXPECT_EQ(d.Message({0x41}, 2), "\n National use: 0x41 ");
}

// The same state octet is printed with U, N or R, depending on the direction and on the call
// reference. The calls share one decoder and their order matters, since the last one checks what
// the third leaves behind.
TEST(DSS1Walker, SideOfTheMessageSelectsTheCallStatePrefix) {
    Decoder d;
    // A STATUS with call state 0x0A, that is 10, under the ordinary reference 1.
    const Bytes m = Message({0x01}, 0x7D).Ie(0x14, {0x0A}).b;
    // Direction 0x1000 selects the user prefix U, direction 0 below the network prefix N.
    EXPECT_EQ(d.Message(m, 1, 0x1000), " DSS 1 0/001 L:07 STA       Cs:U10");
    EXPECT_EQ(d.Message(m, 1, 0), " DSS 1 0/001 L:07 STA       Cs:N10");
    // The global call reference lasts for one message only.
    EXPECT_EQ(d.Message(Message({0x80}, 0x7D).Ie(0x14, {0x00}).b, 1, 0x1000), " DSS 1 1/000 L:07 STA       Cs:R0");
    // Reference 0x80 above has value 0, the global reference, and turns the prefix into R even
    // with direction 0x1000. Repeating the first call must bring U10 back.
    EXPECT_EQ(d.Message(m, 1, 0x1000), " DSS 1 0/001 L:07 STA       Cs:U10");
}

// Calls the decoder directly, because Decoder::Message passes the full buffer size and clears the
// buffer to zeros, which would hide a stray zero written beyond the room.
TEST(DSS1Walker, NeverWritesPastTheRoomGiven) {
    Decoder d;
    // The 200 characters make the full text longer than the largest room tried, so the output is
    // cut in each round.
    const Bytes m = Message({0x01}, 0x7B).Ie(0x28, std::string(200, 'x')).b;
    // Room 1 leaves space for the terminator alone; 2, 17 and 100 cut the text at different
    // points.
    for (uint32_t room : {1u, 2u, 17u, 100u}) {
        d.ctx.options.DSS1Level = 3;
        // The # filler makes writes visible: a byte touched after the room no longer reads as #.
        d.out.assign(d.out.size(), '#');
        // The buffer has to start as an empty text in spite of the filler.
        d.out[0] = 0;
        d.dss1.ProtocolOutputDSS1(m.data(), uint16_t(m.size()), 0, d.out.data(), room);
        // A cut text must use the room fully: room - 1 characters and the terminating zero.
        EXPECT_EQ(strlen(d.out.data()), room - 1) << room;
        // Index room is the first byte that does not belong to the decoder.
        EXPECT_EQ(d.out[room], '#') << room;
    }
}
