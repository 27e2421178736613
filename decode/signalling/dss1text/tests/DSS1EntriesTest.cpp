// The element entries that other decoders call through the decoder context.
#include <gtest/gtest.h>

#include "Dss1TestSupport.h"

using namespace dss1test;

namespace {

// Joins the lines with line feeds and puts the blanks before each one, with no line feed at the
// end: {"a", "b"} with two blanks gives "  a\n  b".
std::string Indented(std::initializer_list<const char*> lines, const char* blanks) {
    std::string s;
    for (const char* l : lines) s += std::string(s.empty() ? "" : "\n") + blanks + l;
    return s;
}

// Two complete elements, ten octets in all: 0x6C with length 4 (0x81 and the digits 030), then
// 0x70 with length 2 (0x80 and the digit 1). Tests that need only the first contents skip two
// octets and take four.
const Bytes kRun = {0x6C, 0x04, 0x81, '0', '3', '0', 0x70, 0x02, 0x80, '1'};

} // namespace

TEST(DSS1Entries, ElementRunWithIndentFive) {
    Decoder d;
    ls::Dss1Entries& entries = d.dss1; // as the CAPI decoder sees it
    d.ctx.options.DSS1Level = 2;
    // Zeroes the buffer but keeps its size, so it reads as an empty string before the entry writes
    // to it.
    d.out.assign(d.out.size(), 0);
    // The first heading is expected as "\n   Calling party number" in one piece, so its five
    // blanks land before the line feed and the heading keeps only its own three. The later
    // heading, "Called party number", gets 5 + 3 = 8.
    entries.ProtocolOutputDSS1InfoElements(kRun.data(), uint8_t(kRun.size()), 0, d.out.data(), 30000, 5);
    // The run opens with an empty line, as a message does; every line gets
    // the indent.
    EXPECT_EQ(
        std::string(d.out.data()),
        "     \n   Calling party number\n" +
            Indented({"     Length: 04", "     octet 3", "      Type of number: unknown",
                      "      Numbering plan identification: ISDN/telephony numbering plan (Recommendation "
                      "E.164)",
                      "     IA5: 030", "   Called party number", "     Length: 02", "     octet 3",
                      "      Type of number: unknown", "      Numbering plan identification: Unknown", "     IA5: 1"},
                     "     "));
    // The indent belongs to one call. If it stayed at 5, it would carry over into whatever the
    // same object decodes next.
    EXPECT_EQ(d.dss1.indent, 0);
    // At level 1 both elements share one line and the indent is applied once: five blanks, then "
    // <030" for the calling number and " >1" for the called one.
    EXPECT_EQ(d.Elements(kRun, 1, 5), "      <030 >1");
    // Level 0 gives no text at all, not even the indent.
    EXPECT_EQ(d.Elements(kRun, 0, 5), "");
}

// The content entry gets the identifier as an argument and only the octets after the length, so
// the text starts at octet 3, with no heading, no length line and no empty line in front.
TEST(DSS1Entries, ElementContentWithIndentFive) {
    Decoder d;
    EXPECT_EQ(d.Content(0x6C, {0x81, '0', '3', '0'}, 2, 0, 5),
              Indented({"     octet 3", "      Type of number: unknown",
                        "      Numbering plan identification: ISDN/telephony numbering plan (Recommendation E.164)",
                        "     IA5: 030"},
                       "     "));
    EXPECT_EQ(d.dss1.indent, 0);
    // The side comes from the direction.
    EXPECT_EQ(d.Content(0x14, {0x0A}, 1, 0x1000, 5), "     U10");
}

// The room counts the terminating zero: with room 7 the text may take six characters, and index 7
// must stay untouched. At level 3 the full text is longer than the largest room here, so each call
// has to cut it.
TEST(DSS1Entries, KeepWithinTheRoomGiven) {
    Decoder d;
    for (uint32_t room : {1u, 7u, 30u}) {
        d.ctx.options.DSS1Level = 3;
        // The '#' fill makes a write past the room visible, and a missing terminator would let
        // strlen run on beyond room - 1. Only the first character is zeroed, so the buffer still
        // starts as an empty string.
        d.out.assign(d.out.size(), '#');
        d.out[0] = 0;
        d.dss1.ProtocolOutputDSS1InfoElements(kRun.data(), uint8_t(kRun.size()), 0, d.out.data(), room, 5);
        EXPECT_EQ(strlen(d.out.data()), room - 1) << room;
        EXPECT_EQ(d.out[room], '#') << room;

        d.out.assign(d.out.size(), '#');
        d.out[0] = 0;
        // Skips the identifier and length of the first element and passes its four content octets,
        // which is why 0x6C has to be given separately.
        d.dss1.ProtocolOutputDSS1InfoElemContent(kRun.data() + 2, 4, 0x6C, 0, d.out.data(), room, 5);
        EXPECT_EQ(strlen(d.out.data()), room - 1) << room;
        EXPECT_EQ(d.out[room], '#') << room;
    }
}

// The length octet claims five octets but only two follow. The expected text reports both numbers
// and then lists the two octets that are there, instead of decoding them as a number.
TEST(DSS1Entries, RunCutShortShowsTheOverrun) {
    Decoder d;
    EXPECT_EQ(
        d.Elements({0x70, 0x05, 0x80, '1'}, 2),
        Lines({"\n   Called party number", "     Length: 05", " Possible Length too short: Possible: 02 Wanted 05",
               " Hex: 80 Dez: 128 ASCII: \x80", " Hex: 31 Dez: 049 ASCII: 1"}));
}

// The whole-contents forms of the interface give, at every level, the text
// the element entry gives for the same contents (network side); empty
// contents give none.
TEST(DSS1Entries, WholeContentsFormsDecodeAsTheElementEntry) {
    using Whole = void (DSS1::*)(const uint8_t*, uint16_t);
    // One row pairs a whole-contents form with the identifier under which the element entry
    // decodes the same octets. Contents exclude identifier and length. Two forms may share an
    // identifier, as with 0x6D and 0x46; both must then match the same entry.
    struct Case {
        const char* what;
        Whole form;
        uint8_t id;
        Bytes contents;
    };
    // clang-format off
    const Case cases[] = {
        {"calling party number", &DSS1::OutputCallingPartyNumber, 0x6C, {0x01, 0x83, '8', '9'}},
        {"called party number", &DSS1::OutputCalledPartyNumber, 0x70, {0x80, '1', '2'}},
        {"connected number", &DSS1::OutputConnectedNumber, 0x4C, {0x21, 0x80, '5'}},
        {"redirecting number", &DSS1::OutputRedirectingNumber, 0x74, {0x11, 0x03, 0x82, '7'}},
        {"party subaddress", &DSS1::OutputPartySubaddress, 0x6D, {0xA8, '1', '2'}},
        {"calling party subaddress", &DSS1::OutputCallingPartySubaddress, 0x6D, {0x80, 0x50, '3', '4'}},
        {"called party subaddress", &DSS1::OutputCalledPartySubaddress, 0x71, {0xA0, '9'}},
        {"connected subaddress", &DSS1::OutputConnectedSubaddress, 0x4D, {0x80, 0x50, '6'}},
        {"cause", &DSS1::OutputCause, 0x08, {0x80, 0xE0, 0x70}},
        {"channel identification", &DSS1::OutputChannelIdentification, 0x18, {0xA9, 0x83, 0x81}},
        {"facility", &DSS1::OutputFacility, 0x1C, {0x91, 0xA1, 0x03, 0x02, 0x01, 0x01}},
        {"call identity", &DSS1::OutputCallIdentity, 0x10, {'a', 'b'}},
        {"display", &DSS1::OutputDisplay, 0x28, {'H', 'i'}},
        {"keypad facility", &DSS1::OutputKeypadFacility, 0x2C, {'*', '2'}},
        {"service profile identification", &DSS1::OutputServiceProfileIdentification, 0x3A, {'4', '2'}},
        {"segmented message", &DSS1::OutputSegmentedMessage, 0x00, {0x82, 0x05}},
        {"extended facility", &DSS1::OutputExtendedFacility, 0x0D, {0x91, 0xA1}},
        {"date/time", &DSS1::OutputDateTime, 0x29, {0x18, 0x05, 0x14, 0x0A, 0x1E, 0x07}},
        {"signal", &DSS1::OutputSignal, 0x34, {0x04}},
        {"switchhook", &DSS1::OutputSwitchhook, 0x36, {0x81}},
        {"feature activation", &DSS1::OutputFeatureActivation, 0x38, {0x85}},
        {"feature indication", &DSS1::OutputFeatureIndication, 0x39, {0x85, 0x81}},
        {"information request", &DSS1::OutputInformationRequest, 0x32, {0xC2}},
        {"endpoint identifier", &DSS1::OutputEndpointIdentifier, 0x3B, {0x83}},
        {"restart indicator", &DSS1::OutputRestartIndicator, 0x79, {0x87}},
        {"user-user", &DSS1::OutputUserUser, 0x7E, {0x04, 'u', 'u'}},
        {"transit network selection", &DSS1::OutputTransitNetworkSelection, 0x78, {0xA1, '2', '3'}},
        {"network-specific facilities", &DSS1::OutputNetworkSpecificFacilities, 0x20, {0x02, 0xA1, '7', 0x05}},
        {"escape for extension", &DSS1::OutputEscapeForExtension, 0x7F, {0x01, 0x02}},
        {"information rate", &DSS1::OutputInformationRate, 0x40, {0x8A, 0x8B, 0x8C, 0x8D}},
        {"end-to-end transit delay", &DSS1::OutputEndToEndTransitDelay, 0x42, {0x81, 0x02, 0x83, 0x84, 0x05, 0x86}},
        {"transit delay selection", &DSS1::OutputTransitDelaySelection, 0x43, {0x81, 0x02, 0x83}},
        {"packet layer binary parameters", &DSS1::OutputPacketLayerBinaryParameters, 0x44, {0x9B}},
        {"packet layer window size", &DSS1::OutputPacketLayerWindowSize, 0x45, {0x82, 0x83}},
        {"packet size", &DSS1::OutputPacketSize, 0x46, {0x87, 0x88}},
        {"forward and backward values", &DSS1::OutputForwardBackwardValues, 0x46, {0x07, 0x88}},
        {"closed user group", &DSS1::OutputClosedUserGroup, 0x47, {0x81, '1', '2'}},
        {"reverse charge indication", &DSS1::OutputReverseChargeIndication, 0x4A, {0x81}},
    };
    // clang-format on
    Decoder entry, whole;
    // Runs one form by hand. The forms are called directly on the object, so the level, the output
    // buffer and the line state have to be set here first. The text is read only after the flush,
    // since a form may leave its last line pending.
    auto wholeText = [&](uint16_t level, auto call) {
        whole.ctx.options.DSS1Level = level;
        whole.dss1.detailLevel = level;
        whole.out.assign(whole.out.size(), 0);
        whole.dss1.SetOutput(whole.out.data(), 30000);
        whole.dss1.ClearLine();
        call();
        whole.dss1.FlushLine();
        // Leaves no pending line behind, because the same object serves all rows and levels.
        whole.dss1.ClearLine();
        return std::string(whole.out.data());
    };
    for (const uint16_t level : {1, 2, 3}) {
        for (const Case& c : cases) {
            // The reference text comes from a second decoder, so state left by the direct calls
            // cannot influence it.
            const std::string want = entry.Content(c.id, c.contents, level);
            EXPECT_EQ(wholeText(level, [&] { (whole.dss1.*c.form)(c.contents.data(), uint16_t(c.contents.size())); }),
                      want)
                << c.what << " at level " << level;
            // Only the length is zero; the pointer still refers to the row's octets, so the form
            // has to go by the length.
            EXPECT_EQ(wholeText(level, [&] { (whole.dss1.*c.form)(c.contents.data(), 0); }), "") << c.what;
        }
        // The call state takes the side itself.
        const Bytes state = {0x8A};
        // This form has an extra side parameter and so does not fit the table's pointer type. The
        // network side must match direction 0, and the user side below direction 0x1000.
        EXPECT_EQ(wholeText(level, [&] { whole.dss1.OutputCallState(state.data(), 1, DSS1::kNetworkSide); }),
                  entry.Content(0x14, state, level, 0));
        EXPECT_EQ(wholeText(level, [&] { whole.dss1.OutputCallState(state.data(), 1, DSS1::kUserSide); }),
                  entry.Content(0x14, state, level, 0x1000));
    }
}
