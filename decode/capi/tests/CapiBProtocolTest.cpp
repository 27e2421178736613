// The B protocol structure: protocol names, each configuration layout with
// its short and long forms, the global configuration, and a structure cut
// short.
#include <string>

#include "CapiFixture.h"

namespace ls::test {
namespace {

// A B protocol: the three protocol words and the configuration structures.
Bytes BProtocol(uint16_t b1, uint16_t b2, uint16_t b3, std::initializer_list<Bytes> configs = {}) {
    // The words come first, low octet first, and each configuration follows behind its own length
    // octet, so BProtocol(1, 1, 0, {{}}) is 01 00 01 00 00 00 00. With no configurations the
    // result is just the six protocol octets, which the decoder reports as four absent structures,
    // not four empty ones.
    return Concat({Words({b1, b2, b3}), StructList(configs)});
}

// Fixture that wraps a B protocol in a message, runs it through the decoder and hands back the
// matching text block. Tests describe the content of the structure; its outer length octet is
// added by CapiMessage::Struct and does not show up in the expected octet line.
class CapiBProtocol : public CapiTest {
protected:
    // BCAPI decides which protocol names and configuration layouts apply, so each test starts with
    // the extension off and the tables switch it on per case.
    void SetUp() override { context.options.BCAPI = 0; }
    // The BProtocol block of a SELECT_B_PROTOCOL_REQ carrying `content`.
    std::string Decode(const Bytes& content) {
        // Make runs on every call, after the caller has set context.options, so a table can change
        // BCAPI between two Decode calls.
        Make(kDetailed);
        Clear();
        // 0x8041 has the B protocol as its first parameter, so the structure directly follows the
        // address that the CapiMessage constructor writes.
        Feed(Rec(kPutMessage, CapiMessage(0x8041).Struct(content).Build()));
        return Block(Flushed(), "BProtocol");
    }
};

// Separates the ways a configuration can be missing: NP marks one the data ends before, a bare
// label marks one of length zero. In the third input B1 takes two of three octets, so B2 needs 2
// and has 1, and nothing after it is reported. In the last, the B2 configuration claims 5 octets
// but one follows; "possible : 2" counts the length octet as well, and the remaining
// configurations then read as absent.
TEST_F(CapiBProtocol, ProtocolsAndStructures) {
    // Six zero octets: the three names, and four absent configurations.
    // clang-format off
    EXPECT_EQ(Decode(BProtocol(0, 0, 0)),
              Lines({L("BProtocol", "00H 00H 00H 00H 00H 00H "), L("  B1 protocol", "64 kBit/s with HDLC framing"),
                     L("  B2 protocol", "ISO 7776 (X.75 SLP)"), L("  B3 protocol", "Transparent"),
                     L("  B1 Config", NP), L("  B2 Config", NP), L("  B3 Config", NP), L("  GlobalConf", NP)}));
    // clang-format on
    // The usual form with four empty structures, and a fifth one too many.
    EXPECT_EQ(Decode(BProtocol(1, 1, 0, {{}, {}, {}, {}, {0x77}})),
              Lines({L("BProtocol", "01H 00H 01H 00H 00H 00H 00H 00H 00H 00H 01H 77H "),
                     L("  B1 protocol", "64 kBit/s bit transparent"), L("  B2 protocol", "Transparent"),
                     L("  B3 protocol", "Transparent"), L("  B1 Config"), L("  B2 Config"), L("  B3 Config"),
                     L("  GlobalConf"), L("Unexsp. Struct", "77H ")}));
    // Cut short before a protocol word.
    EXPECT_EQ(Decode({1, 0, 1}), Lines({L("BProtocol", "01H 00H 01H "), L("  B1 protocol", "64 kBit/s bit transparent"),
                                        L("  B2 protocol", "Too short length for struct"),
                                        L("", "needed : 2    possible : 1    Data :01H ")}));
    // A configuration that runs past the structure.
    EXPECT_EQ(Decode(Concat({BProtocol(0, 0, 0, {{}}), {5, 1}})),
              Lines({L("BProtocol", "00H 00H 00H 00H 00H 00H 00H 05H 01H "),
                     L("  B1 protocol", "64 kBit/s with HDLC framing"), L("  B2 protocol", "ISO 7776 (X.75 SLP)"),
                     L("  B3 protocol", "Transparent"), L("  B1 Config"), L("  B2 Config"),
                     L("", "Too short length for struct"), L("", "needed : 5    possible : 2    Data :05H 01H "),
                     L("  B3 Config", NP), L("  GlobalConf", NP)}));
}

// The same number can have a different name depending on BCAPI: B1 protocol 10 is unspecified with
// 0 and AAL 1 with 1. Unknown numbers are printed in decimal, left-aligned to five places, so 10
// gets three trailing blanks and 0x8001 appears as 32769 with none.
TEST_F(CapiBProtocol, ProtocolNames) {
    struct Case {
        uint16_t b1, b2, b3, bcapi;
        const char *n1, *n2, *n3;
    } cases[] = {
        {8, 12, 7, 0, "Modem async. op. with start/stop", "LAPD according Q.921 incl. free SAPI sel.", "Modem"},
        {0x8001, 6, 0x8002, 0, "V.110 RFC 1662", "Transparent (ignore framing errors of B1)", "T.90 X.25"},
        {5, 9, 0xC001, 0, "64 kBit/s inverted with HDLC", "V.120 asynchronous mode", "Q.X931 signalling"},
        {10, 13, 8, 0, "unspecified B1Protocol 10   ", "unspecified B2Protocol 13   ", "unspecified B3Protocol 8    "},
        {10, 13, 6, 1, "Broadband Extension AAL 1 (also for AAL voice)", "Q.2110", "reserved"},
        {13, 14, 0x8001, 1, "Broadband Extension AAL 5", "unspecified B2Protocol 14   ",
         "unspecified B3Protocol 32769"},
    };
    for (const auto& c : cases) {
        context.options.BCAPI = c.bcapi;
        // No configurations are passed, because the names depend on the three words and the option
        // alone in these cases.
        const std::string t = Decode(BProtocol(c.b1, c.b2, c.b3));
        // Searching for the three lines as one joined string checks their order and that nothing
        // stands between them, while the octet line above and the NP lines below stay out of the
        // table.
        EXPECT_NE(t.find(Lines({L("  B1 protocol", c.n1), L("  B2 protocol", c.n2), L("  B3 protocol", c.n3)})),
                  std::string::npos)
            << t;
    }
}

// The B1 protocol number picks the layout: 2, 3 and 0x8001 read four words, 7, 8 and 9 add an
// options word and speed negotiation, 4 has the fax words, 10 a single word, and 0 has no layout,
// so its octets are all unexpected. Fewer octets than a group of fields needs give one "Too short"
// line with what is left. With protocol 8, ten octets fill the first four words and the last two
// are reported that way.
TEST_F(CapiBProtocol, B1Configurations) {
    // clang-format off
    struct Case {
        uint16_t b1, bcapi;
        // Content without its length octet. In the modem cases the fifth word is a bit field:
        // 0x0056 is 86, with bit 1 set for the ring tone and 01 in each of the three two-bit
        // fields above it, while 0x00FF sets both flags and puts 11 in all three fields.
        Bytes config;
        std::vector<std::string> lines;   // after the "  B1 Config" line
    } cases[] = {
        {2, 0, Words({9600, 8, 2, 1}),
         {L("    MaxBitRate", "9600 "), L("    BitsPerChr", "8    "), L("    parity", "even"),
          L("    stop bits", "2 stop bit")}},
        {3, 0, Words({0, 7, 1, 0, 0x1234}),
         {L("    MaxBitRate", "0    "), L("    BitsPerChr", "7    "), L("    parity", "odd"),
          L("    stop bits", "1 stop bit (default)"), L("    unexpected", "34H 12H ")}},
        {0x8001, 0, Words({1200, 8, 0, 5}),
         {L("    MaxBitRate", "1200 "), L("    BitsPerChr", "8    "), L("    parity", "none (default)"),
          L("    stop bits", " 5")}},
        {2, 0, {1, 2, 3}, {L("    Too short", "01H 02H 03H ")}},
        // Modem: the options word and speed negotiation.
        {7, 0, Words({33600, 8, 9, 0, 0x0056, 1}),
         {L("    MaxBitRate", "33600"), L("    BitsPerChr", "8    "), L("    parity", " 9"),
          L("    stop bits", "1 stop bit (default)"), L("    Options", "   86 disable ring tone"),
          L("     Guardtone", "1800 hz"), L("     LoudSpeak", "on during dialing and negotiation (default)"),
          L("     LoudSpVol", "normal low (default) "), L("    Speed Nego", "1    ")}},
        {9, 0, Words({0, 0, 0, 0, 0x00FF, 2, 0xBBAA}),
         {L("    MaxBitRate", "0    "), L("    BitsPerChr", "0    "), L("    parity", "none (default)"),
          L("    stop bits", "1 stop bit (default)"), L("    Options", "  255 disable retrain disable ring tone"),
          L("     Guardtone", "undefined value 11"), L("     LoudSpeak", "undefined value 11"),
          L("     LoudSpVol", "maximum"), L("    Speed Nego", "2    "), L("    unexpected", "AAH BBH ")}},
        {8, 0, Words({0, 0, 0, 0, 0x20}),
         {L("    MaxBitRate", "0    "), L("    BitsPerChr", "0    "), L("    parity", "none (default)"),
          L("    stop bits", "1 stop bit (default)"), L("    Too short", "20H 00H ")}},
        // Fax.
        {4, 0, Words({9600, 3, 0, 0}),
         {L("    MaxBitRate", "9600"), L("    TransLevDB", " 3"), L("    reserved 1", " 0"),
          L("    reserved 2", " 0")}},
        {4, 0, {1}, {L("    Too short", "01H ")}},
        // AAL 1, whatever BCAPI says.
        {10, 0, Words({1}), {L("    ConvSublProt", "Structured data transfer method")}},
        {10, 1, {0, 0, 9}, {L("    ConvSublProt", "Source clock frequency recovery method"),
                           L("    unexpected", "09H ")}},
        {10, 1, {3}, {L("    ConvSublProt", "03H ")}},
        {0, 0, {1, 2}, {L("    unexpected", "01H 02H ")}},
    };
    // clang-format on
    for (const auto& c : cases) {
        context.options.BCAPI = c.bcapi;
        // The three other configurations are present but empty, so the line after the B1 block is
        // a bare "  B2 Config" label that the search below can rely on.
        const std::string t = Decode(BProtocol(c.b1, 0, 0, {c.config, {}, {}, {}}));
        std::string want = L("  B1 Config");
        for (const auto& l : c.lines) want += "\n" + l;
        // Ending the searched text with the next label pins down the end of the block: an
        // additional line after the listed ones would break the match.
        EXPECT_NE(t.find(want + "\n" + L("  B2 Config")), std::string::npos) << want << "\n---\n" << t;
    }
}

// The first four octets are the two addresses, the modulo mode and the window size, and what may
// follow depends on the B2 protocol. For protocol 12, address A 0x41 is a fixed TEI held in the
// upper seven bits, hence 32. Protocol 8 continues with three words, so 00 08 reads as 2048 and 00
// 01 as 256. Protocol 10 gets two octets where six are needed, and the first four are still
// decoded before the "Too short" line.
TEST_F(CapiBProtocol, B2Configurations) {
    // Seventeen octets in the Q.2110 layout: three reserved octets, three words and two double
    // words.
    Bytes q2110 = {1, 2, 3};
    for (uint16_t w : {10, 20, 30}) PutU16(q2110, w);
    // The largest value must come out as 4294967295; a signed conversion would print -1.
    PutU32(q2110, 0xFFFFFFFF); // unsigned
    PutU32(q2110, 1000);
    // clang-format off
    struct Case {
        // Protocol 13 appears with both settings of bcapi: with 1 it has the Q.2110 layout, with 0
        // it has none and the same two octets are unexpected.
        uint16_t b2, bcapi;
        Bytes config;
        // The label line belongs to the case here, unlike in the B1 table, because modem options
        // are written on that line itself. 0x21 gives the text for bit 0 followed by the raw
        // octet.
        std::vector<std::string> lines;   // the "  B2 Config" line and those after it
    } cases[] = {
        {3, 0, {0x00, 0x03, 8, 7},
         {L("  B2 Config"), L("    Address A", "automatic TEI assignment procedure"), L("    Address B", "03H "),
          L("    Mod. Mode", "8 - normal operation"), L("    WindowSize", "07H ")}},
        {12, 0, {0x41, 0x03, 128, 7, 0},
         {L("  B2 Config"), L("    Address A", "fixed TEI:  32"), L("    Address B", "03H "),
          L("    Mod. Mode", "128 - extended operation"), L("    WindowSize", "07H ")}},
        // The XID and a structure after it.
        {0, 0, {3, 1, 5, 2, 2, 0xAB, 0xCD, 0},
         {L("  B2 Config"), L("    Address A", "03H "), L("    Address B", "01H "), L("    Mod. Mode", "05H "),
          L("    WindowSize", "02H "), L("    XID", "ABH CDH "), L("Unexsp. Struct", "Empty Struct")}},
        {2, 0, {1, 2, 3}, {L("  B2 Config"), L("    Too short", "01H 02H 03H ")}},
        // V.42bis parameters.
        {8, 0, {1, 3, 8, 7, 1, 0, 0x00, 0x08, 0x00, 0x01, 0xEE},
         {L("  B2 Config"), L("    Address A", "01H "), L("    Address B", "03H "),
          L("    Mod. Mode", "8 - normal operation"), L("    WindowSize", "07H "),
          L("    direction", "incoming data only"), L("    NuCodeWord", " 2048"), L("    MaxStrLen", "  256"),
          L("    unexpected", "EEH ")}},
        {10, 0, {1, 3, 8, 7, 9, 0},
         {L("  B2 Config"), L("    Address A", "01H "), L("    Address B", "03H "),
          L("    Mod. Mode", "8 - normal operation"), L("    WindowSize", "07H "), L("    Too short", "09H 00H ")}},
        // Modem options on the configuration's own line.
        {7, 0, {0x03}, {L("  B2 Config", " disable V.42/V.42bis  disable MNP4/MNP5 ")}},
        {7, 0, {0x21, 0}, {L("  B2 Config", " disable V.42/V.42bis 21H ")}},
        // Q.2110 with the broadband extension.
        {13, 1, q2110,
         {L("  B2 Config"), L("    reserved", "01H 02H 03H "), L("    WindowSize", "  10"), L("    Max CC", "  20"),
          L("    Max PD", "  30"), L("    Max SDU size", "4294967295"), L("    Max UU size", "   1000")}},
        {13, 1, {1, 2}, {L("  B2 Config", "01H 02H ")}},
        {13, 0, {1, 2}, {L("  B2 Config"), L("    unexpected", "01H 02H ")}},
        {4, 0, {9}, {L("  B2 Config"), L("    unexpected", "09H ")}},
    };
    // clang-format on
    for (const auto& c : cases) {
        context.options.BCAPI = c.bcapi;
        const std::string t = Decode(BProtocol(0, c.b2, 0, {{}, c.config, {}, {}}));
        std::string want;
        // The first entry is the label line, so no line break goes before it.
        for (const auto& l : c.lines) want += (want.empty() ? "" : "\n") + l;
        EXPECT_NE(t.find(want + "\n" + L("  B3 Config")), std::string::npos) << want << "\n---\n" << t;
    }
}

// B3 protocols 1, 2 and 3 read eight words. Fax protocols 4 and 5 read two words and then two
// structures, station id and head line, which can each be absent or empty. The global
// configuration is a single word.
TEST_F(CapiBProtocol, B3AndGlobalConfigurations) {
    auto text = [](const std::string& s) {
        // One length octet is enough for the short strings used here; from 255 characters on, 0xFF
        // and a 16-bit length would be needed, as in CapiMessage::Struct.
        Bytes b = {uint8_t(s.size())};
        b.insert(b.end(), s.begin(), s.end());
        return b;
    };
    // 0x8001 sets bits 0 and 15, so the options line shows 32769 and is followed by one line for
    // each of the two bits. The later case with 0x0C02, which is 3074, sets bits 1, 10 and 11 and
    // gives three.
    Bytes fax5 = Words({0x8001, 4});
    // The trailing length 1 and 0x55 form a structure behind the head line, one more than the
    // layout has, so it is reported as unexpected.
    fax5 = Concat({fax5, text("+49 69 1234"), text("Hello"), {1, 0x55}});
    // clang-format off
    struct Case {
        uint16_t b3;
        Bytes config;
        std::vector<std::string> lines;   // after the "  B3 Config" line
    } cases[] = {
        {2, Words({1, 2, 3, 4, 5, 6, 128, 2}),
         {L("    LIC", " 1"), L("    HIC", " 2"), L("    LTC", " 3"), L("    HTC", " 4"), L("    LOC", " 5"),
          L("    HOC", " 6"), L("    ModMode", "128 - extended operation"), L("    WindowSize", " 2")}},
        {1, Words({0, 0, 0, 0, 0, 0, 8, 7, 9}),
         {L("    LIC", " 0"), L("    HIC", " 0"), L("    LTC", " 0"), L("    HTC", " 0"), L("    LOC", " 0"),
          L("    HOC", " 0"), L("    ModMode", " 8 - normal operation"), L("    WindowSize", " 7"),
          L("    unexpected", "09H 00H ")}},
        {3, {1}, {L("    Too short", "01H ")}},
        {5, fax5,
         {L("    options", "32769"), L("", " - Enable high resolution"), L("", " - Do not use ECM"),
          L("    format", "TIFF"), L("    station id", "+49 69 1234"), L("    head line", "Hello"),
          L("Unexsp. Struct", "55H ")}},
        {4, Words({1, 9}),
         {L("    resolution", "high"), L("    format", " 9"), L("    station id", NP), L("    head line", NP)}},
        {4, Concat({Words({7, 0}), {0, 0}}),
         {L("    resolution", "   7"), L("    format", "SFF (default)"), L("    station id"), L("    head line")}},
        {5, Words({0x0C02, 1}),
         {L("    options", " 3074"), L("", " - Accept incoming fax-polling requests"),
          L("", " - Enable JPEG negotiation (continuous-tone colour mode according to T.4 Annex E)"),
          L("", " - Enable JBIG colour and gray-scale negotiation according to T.43"),
          L("    format", "Plain FAX Format (modified Huffmann coding)"), L("    station id", NP),
          L("    head line", NP)}},
        {4, {1, 2}, {L("    Too short", "01H 02H ")}},
        {0, {3}, {L("    unexpected", "03H ")}},
        {0x8002, {5}, {L("    unexpected", "05H ")}},
    };
    // clang-format on
    for (const auto& c : cases) {
        // BCAPI stays at the 0 from SetUp throughout this test. The empty global configuration
        // supplies the bare label that closes the searched text.
        const std::string t = Decode(BProtocol(0, 0, c.b3, {{}, {}, c.config, {}}));
        std::string want = L("  B3 Config");
        for (const auto& l : c.lines) want += "\n" + l;
        EXPECT_NE(t.find(want + "\n" + L("  GlobalConf")), std::string::npos) << want << "\n---\n" << t;
    }

    // One octet is too short for the word, a third octet is unexpected, and a value without a
    // name, such as 7, is printed as a number right-aligned to five places.
    struct Global {
        Bytes config;
        std::vector<std::string> lines; // after the "  GlobalConf" line
    } globals[] = {
        {{7}, {L("    Too short", "07H ")}},
        {{7, 0}, {L("    GlobalConf", "    7")}},
        {{1, 0, 5}, {L("    GlobalConf", "DTE mode (originate)"), L("    unexpected", "05H ")}},
        {{2, 0}, {L("    GlobalConf", "DCE mode (answer)")}},
        {{0, 0}, {L("    GlobalConf", "default")}},
    };
    for (const auto& g : globals) {
        std::string want = L("  GlobalConf");
        for (const auto& l : g.lines) want += "\n" + l;
        // GlobalConf is the last of the four configurations, so there is no following label to add
        // to the searched text.
        EXPECT_NE(Decode(BProtocol(0, 0, 0, {{}, {}, {}, g.config})).find(want), std::string::npos) << want;
    }
}

// The position of the structure differs per message, but the decoded block must be the same.
// CONNECT_REQ has a word and four structures in front of it, CONNECT_RESP a word, and
// SELECT_B_PROTOCOL_REQ nothing beyond the address.
TEST_F(CapiBProtocol, InEveryMessageThatCarriesIt) {
    // CONNECT_REQ (parameter 4), CONNECT_RESP (0) and SELECT_B_PROTOCOL_REQ (0).
    const Bytes bp = BProtocol(0, 0, 0, {{}, {}, {}, {}});
    const std::string want = Lines({L("BProtocol", OctetList(bp)), L("  B1 protocol", "64 kBit/s with HDLC framing"),
                                    L("  B2 protocol", "ISO 7776 (X.75 SLP)"), L("  B3 protocol", "Transparent"),
                                    L("  B1 Config"), L("  B2 Config"), L("  B3 Config"), L("  GlobalConf")});
    // The builder calls return a reference to the temporary, so std::move lets the array take over
    // its buffer instead of copying it.
    const CapiMessage messages[] = {
        std::move(CapiMessage(0x8002).Word(1).Empty().Empty().Empty().Empty().Struct(bp)),
        std::move(CapiMessage(0x8302).Word(0).Struct(bp)),
        std::move(CapiMessage(0x8041).Struct(bp)),
    };
    for (const auto& m : messages) {
        Make(kDetailed);
        Clear();
        Feed(Rec(kPutMessage, m.Build()));
        // The whole block is compared, not searched, so a line too many fails as well.
        EXPECT_EQ(Block(Flushed(), "BProtocol"), want);
    }
}

} // namespace
} // namespace ls::test
