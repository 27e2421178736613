// Whole call-control messages through the walker.
#include <gtest/gtest.h>

#include "Dss1TestSupport.h"

using namespace dss1test;

// At level 1 the message name fills nine columns and most element texts bring their own leading
// blank, but the date does not, so it follows the padding directly. The blank after CONNECT at
// level 2 is part of the compared text.
TEST(DSS1Messages, ConnectWithDateTimeAndConnectedNumber) {
    // The date octets are plain binary, not packed decimal: 0x1B is day 27 and 0x1E minute 30. The
    // total of 17 is four header octets, 2 + 5 for the date and 2 + 4 for the number. Call
    // reference 0x81 reads as flag 1 and value 001.
    const Bytes m = Message({0x81}, 0x07)
                        .Ie(0x29, {0x04, 0x08, 0x1B, 0x0A, 0x1E}) // 04.08.27 10:30, no seconds
                        .Ie(0x4C, {0xC1, '5', '6', '7'})
                        .b;
    Decoder d;
    EXPECT_EQ(d.Message(m, 1), " DSS 1 1/001 L:17 CONN     04.08.27 10:30 Cn:567");
    // clang-format off
    EXPECT_EQ(d.Message(m, 2), Lines({"\n DSS1 1/001 Length: 17",
                                      " CONNECT ",
                                      "   Date/time",
                                      "     Length: 05",
                                      "     octet 3: Date: Year  : 04",
                                      "     octet 4: Date: Month : 08",
                                      "     octet 5: Date: Day   : 27",
                                      "     octet 6: Time: Hour  : 10",
                                      "     octet 7: Time: Minute: 30",
                                      "   Connected number",
                                      "     Length: 04",
                                      "     octet 3",
                                      "      Type of number: subscriber number",
                                      "      Numbering plan identification: ISDN/telephony numbering plan "
                                      "(Recommendation E.164)",
                                      "     IA5: 567"}));
    // clang-format on
}

// In 0x90 the top bit only ends the octet group. The remaining 0x10 is cause 16, whose upper three
// bits (001) give the class "normal event". The third octet, 0x81, is the condition, shown from
// level 2 on.
TEST(DSS1Messages, DisconnectCauseWithCondition) {
    const Bytes m = Message({0x01}, 0x45).Ie(0x08, {0x80, 0x90, 0x81}).b;
    Decoder d;
    // The summary keeps only the cause number; location, class and condition are dropped.
    EXPECT_EQ(d.Message(m, 1), " DSS 1 0/001 L:09 DISC      C16");
    // clang-format off
    EXPECT_EQ(d.Message(m, 2), Lines({"\n DSS1 0/001 Length: 09",
                                      " DISCONNECT",
                                      "   Cause",
                                      "     Length: 03",
                                      "     octet 3",
                                      "      Coding standard: CCITT standardized coding",
                                      "      Location: user",
                                      "     octet 4",
                                      "      Cause class: normal event",
                                      "      Cause number: 16. Cause: Normal call clearing",
                                      "     octet 5",
                                      "      Condition: Permanent"}));
    // clang-format on
}

// At level 3 each line starts with the bits it was decoded from, with dashes for bits that do not
// count. For 0xE6 that is 11100110 for the octet, -110---- for the class and -1100110 for the
// number, which is 0x66 or 102. A line without bits of its own gets blanks in that column.
TEST(DSS1Messages, ReleaseCompleteWithTimerDiagnostic) {
    // Cause 102: octet 5 starts the timer number; the octets after it are listed.
    const Bytes m = Message({0x81}, 0x5A).Ie(0x08, {0x82, 0xE6, '3', '0', '1'}).b;
    // The length of 11 is the four header octets, the cause's identifier and length, and its five
    // content octets.
    Decoder d;
    // Listed octets close the line at every level, the summary line included.
    EXPECT_EQ(d.Message(m, 1),
              Lines({" DSS 1 1/001 L:11 REL COMP  C102Hex: 30 Dez: 048 ASCII: 0", "Hex: 31 Dez: 049 ASCII: 1"}));
    // clang-format off
    EXPECT_EQ(d.Message(m, 3), Lines({"\n 00001000 DSS1 1/001 Length: 11",
                                      " 01011010 RELEASE COMPLETE",
                                      " 00001000   Cause",
                                      " 00000101     Length: 05",
                                      " 10000010     octet 3",
                                      " -00-----      Coding standard: CCITT standardized coding",
                                      " ----0010      Location: public network serving the local user",
                                      " 11100110     octet 4",
                                      " -110----      Cause class: protocol error",
                                      " -1100110      Cause number: 102. Cause: Recovery on timer expiry",
                                      " 00110011     octet 5",
                                      "               Time number: ",
                                      " 00110000 Hex: 30 Dez: 048 ASCII: 0",
                                      " 00110001 Hex: 31 Dez: 049 ASCII: 1"}));
    // clang-format on
}

// Cause 96 is followed by element identifiers as diagnostics. These are bare identifiers with no
// length or contents, so the walker must not read them as elements of the message.
TEST(DSS1Messages, ReleaseCauseNamesTheMissingElements) {
    // 0xE0 without its top bit is 0x60, cause 96, and its class bits 110 give "protocol error".
    const Bytes m = Message({0x01}, 0x4D).Ie(0x08, {0x80, 0xE0, 0x18, 0x6C}).b;
    Decoder d;
    // The "<" stands for 0x6C, the same mark that precedes a calling party number in the summary.
    // It has no digits after it because only the identifier was sent. At level 2 the heading text
    // appears instead.
    EXPECT_EQ(d.Message(m, 1), " DSS 1 0/001 L:10 REL       C96 <");
    // clang-format off
    EXPECT_EQ(d.Message(m, 2), Lines({"\n DSS1 0/001 Length: 10",
                                      " RELEASE",
                                      "   Cause",
                                      "     Length: 04",
                                      "     octet 3",
                                      "      Coding standard: CCITT standardized coding",
                                      "      Location: user",
                                      "     octet 4",
                                      "      Cause class: protocol error",
                                      "      Cause number: 96. Cause: Mandatory information element is missing",
                                      "     octet 5",
                                      "      Information element identifier(s)",
                                      "   Calling party number"}));
    // clang-format on
}

// Covers both element forms in one message: identifier, length and contents for keypad and
// display, and the single octet 0xA1, whose set top bit means that no length follows. Reading a
// length after it would run past the end of the message.
TEST(DSS1Messages, InformationWithKeypadDisplayAndSendingComplete) {
    // The length adds up as 4 header octets, 2 + 2 for the keypad digits, 2 + 5 for the display
    // text and 1 for the single octet, 16 in all.
    const Bytes m = Message({0x01}, 0x7B).Ie(0x2C, "12").Ie(0x28, "Hello").Single(0xA1).b;
    Decoder d;
    // The text elements keep the five blanks of their detailed "IA5:" line even in the summary,
    // hence the gaps after "Kf:" and "Di:". At level 3 an IA5 line covers several octets, so its
    // bit column stays blank.
    EXPECT_EQ(d.Message(m, 1), " DSS 1 0/001 L:16 INFO      Kf:     IA5: 12 Di:     IA5: Hello SOI SC");
    // clang-format off
    EXPECT_EQ(d.Message(m, 2), Lines({"\n DSS1 0/001 Length: 16",
                                      " INFORMATION",
                                      "   Keypad facilitiy",
                                      "     Length: 02",
                                      "     IA5: 12",
                                      "   Display",
                                      "     Length: 05",
                                      "     IA5: Hello",
                                      "   Single octet information element:   Sending complete"}));
    // clang-format on
    // clang-format off
    EXPECT_EQ(d.Message(m, 3), Lines({"\n 00001000 DSS1 0/001 Length: 16",
                                      " 01111011 INFORMATION",
                                      " 00101100   Keypad facilitiy",
                                      " 00000010     Length: 02",
                                      "              IA5: 12",
                                      " 00101000   Display",
                                      " 00000101     Length: 05",
                                      "              IA5: Hello",
                                      " 10100001   Single octet information element:   Sending complete"}));
    // clang-format on
}

// With no ASN.1 decoder attached, the five octets after the discriminator 0x91 are listed one by
// one at level 2, while the summary shows only the protocol. In the list, control octets such as
// 0x03 appear as a dot, but 0xA1 is put out as it is.
TEST(DSS1Messages, FacilityWithoutAnAsn1DecoderListsTheComponents) {
    const Bytes m = Message({0x01}, 0x62).Ie(0x1C, {0x91, 0xA1, 0x03, 0x02, 0x01, 0x01}).b;
    Decoder d;
    // The old object has to be freed before the pointer is lost, and the pointer cleared so that
    // decoding takes the path without a decoder rather than using freed memory.
    delete d.dss1.asn1;
    d.dss1.asn1 = nullptr;
    EXPECT_EQ(d.Message(m, 1), " DSS 1 0/001 L:12 FAC       Fac ROP");
    // clang-format off
    EXPECT_EQ(d.Message(m, 2),
              Lines({"\n DSS1 0/001 Length: 12",
                     " FACILITY",
                     "   Facility",
                     "     Length: 06",
                     "     octet 3",
                     // The discriminator text carries a line feed of its own.
                     "      Service discriminator: Discriminator for supplementary service applications / Remote "
                     "Operations Protocol\n",
                     " Hex: A1 Dez: 161 ASCII: \xA1",
                     " Hex: 03 Dez: 003 ASCII: .",
                     " Hex: 02 Dez: 002 ASCII: .",
                     " Hex: 01 Dez: 001 ASCII: .",
                     " Hex: 01 Dez: 001 ASCII: ."}));
    // clang-format on
}

// One decoder handles four messages in a row, so nothing from one message may show up in the next.
// The call identity is printed as text, with the five blanks of the IA5 line kept in the summary.
TEST(DSS1Messages, SuspendAndResumeWithCallIdentity) {
    Decoder d;
    EXPECT_EQ(d.Message(Message({0x01}, 0x25).Ie(0x10, "ab").b, 1), " DSS 1 0/001 L:08 SUSP      Ci     IA5: ab");
    // "RES" is also the summary name of RESTART, so the two can only be told apart by the elements
    // or from level 2 on.
    EXPECT_EQ(d.Message(Message({0x81}, 0x26).Ie(0x10, "ab").b, 1), " DSS 1 1/001 L:08 RES       Ci     IA5: ab");
    // SUSPEND and RESUME differ here only in message type and call reference flag, so the element
    // lines must be identical.
    EXPECT_EQ(d.Message(Message({0x01}, 0x25).Ie(0x10, "ab").b, 2),
              Lines({"\n DSS1 0/001 Length: 08", " SUSPEND", "   Call identity", "     Length: 02", "     IA5: ab"}));
    EXPECT_EQ(d.Message(Message({0x81}, 0x26).Ie(0x10, "ab").b, 2),
              Lines({"\n DSS1 1/001 Length: 08", " RESUME ", "   Call identity", "     Length: 02", "     IA5: ab"}));
}

// The same call state octet 0x0A is read as U10 or N10 depending on the direction passed in:
// 0x1000 selects the user side, 0 the network side. The call reference flag has no part in it, as
// the flag is shown separately as 1/ or 0/.
TEST(DSS1Messages, StatusFromTheUserSide) {
    // 0x9E without its top bit is 0x1E, cause 30. The total is 4 + 4 + 3 = 11 octets.
    const Bytes m = Message({0x81}, 0x7D).Ie(0x08, {0x80, 0x9E}).Ie(0x14, {0x0A}).b;
    Decoder d;
    // The state gets the label "Cs:" in a whole message; the content entry gives the bare value.
    EXPECT_EQ(d.Message(m, 1, 0x1000), " DSS 1 1/001 L:11 STA       C30 Cs:U10");
    // clang-format off
    EXPECT_EQ(d.Message(m, 2, 0x1000), Lines({"\n DSS1 1/001 Length: 11",
                                              " STATUS",
                                              "   Cause",
                                              "     Length: 02",
                                              "     octet 3",
                                              "      Coding standard: CCITT standardized coding",
                                              "      Location: user",
                                              "     octet 4",
                                              "      Cause class: normal event",
                                              "      Cause number: 30. Cause: Response to STATUS ENQUIRY",
                                              "   Call state",
                                              "     Length: 01",
                                              "    octet 3",
                                              "      Coding standard: CCITT standardized coding",
                                              "      Call state value: U10 - Active"}));
    // clang-format on
    // clang-format off
    EXPECT_EQ(d.Message(Message({0x01}, 0x7D).Ie(0x14, {0x0A}).b, 3, 0),
              Lines({"\n 00001000 DSS1 0/001 Length: 07",
                     " 01111101 STATUS",
                     " 00010100   Call state",
                     " 00000001     Length: 01",
                     " 00001010    octet 3",
                     " -00-----      Coding standard: CCITT standardized coding",
                     " --001010      Call state value: N10 - Active"}));
    // clang-format on
}

// Call reference value 0 is the global one, which concerns the interface rather than a single
// call. It changes how a call state element is read: the states are then named as interface
// states, with neither the user nor the network prefix.
TEST(DSS1Messages, RestartWithTheGlobalCallReference) {
    // 0xA9 is 10101001: no explicit interface identifier, other than basic interface, exclusive,
    // not the D-channel, and channel given in the following octets. 0x83 then says that a number
    // of B-channel units follows, and 0x81 is channel 1.
    const Bytes m = Message({0x00}, 0x46).Ie(0x18, {0xA9, 0x83, 0x81}).Ie(0x79, {0x80}).b;
    Decoder d;
    // The channel number line is closed at every level.
    EXPECT_EQ(d.Message(m, 1), Lines({" DSS 1 0/000 L:12 RES       B01", " Ri:IndC"}));
    // With the interface identified implicitly, no identifier octets follow octet 3, so the walker
    // must go straight on to octet 3.2.
    EXPECT_EQ(d.Message(m, 2), Lines({"\n DSS1 0/000 Length: 12",
                                      " RESTART",
                                      "   Channel identification",
                                      "     Length: 03",
                                      "     octet 3",
                                      "      Interface identifier present: Interface implicitly identified",
                                      "      Interface type: Other interface e.g. primary rate",
                                      "      Preferred/Exclusive: Exclusive; only the indicated channel is acceptable",
                                      "      D-channel indicator: The channel identified is not the D-channel",
                                      "      Information channel selection: As indicated in following octets",
                                      "     octet 3.2",
                                      "      Coding standard: CCITT standardized coding",
                                      "      Number/map: Channel is indicated by the number in the following octet.",
                                      "      Channel type/map element type: B-channel units",
                                      "     Channel number octet",
                                      "      Channel number: 01",
                                      "   Restart indicator",
                                      "     Length: 01",
                                      "     octet 3",
                                      "      Class: Indicated channels"}));
    // A call state in a message with the global call reference shows the
    // interface states; bits 7-6 are the coding standard, so only values
    // below 0x20 are decoded.
    EXPECT_EQ(d.Message(Message({0x00}, 0x7D).Ie(0x14, {0x00}).b, 2, 0x1000),
              Lines({"\n DSS1 0/000 Length: 07", " STATUS", "   Call state", "     Length: 01", "    octet 3",
                     "      Coding standard: CCITT standardized coding",
                     "      Global interface state value: REST0 - Null"}));
    // The flag bit does not count towards the value, so 0x80 is the global call reference just
    // like 0x00. State 0x1F is 31, and its coding bits are still 00, so it is decoded.
    EXPECT_EQ(d.Message(Message({0x80}, 0x7D).Ie(0x14, {0x1F}).b, 1), " DSS 1 1/000 L:07 STA       Cs:31 BIT/CIS");
    // A two-octet call reference of value 0 is global as well. It is printed with five digits
    // instead of three, and the message is one octet longer.
    EXPECT_EQ(d.Message(Message({0x80, 0x00}, 0x7D).Ie(0x14, {0x00}).b, 1), " DSS 1 1/00000 L:08 STA       Cs:R0");
    // 0x3D is 00111101, so bits 7-6 are 01 and select the ISO/IEC standard. The value is then not
    // interpreted, and the text ends after the coding standard line.
    EXPECT_EQ(d.Message(Message({0x00}, 0x7D).Ie(0x14, {0x3D}).b, 2),
              Lines({"\n DSS1 0/000 Length: 07", " STATUS", "   Call state", "     Length: 01", "    octet 3",
                     "      Coding standard: ISO/IEC standard"}));
}
