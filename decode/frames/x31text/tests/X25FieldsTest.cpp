// The packet bodies and their fields: address block, facilities, causes,
// diagnostic codes and registration, and the walks that end at the packet's
// end.
#include "X25Fixture.h"

using namespace x25test;

namespace {

// The two leading blanks are the level 2 form. From level 3 on, a nine-character column stands in
// front of them, so this marker finds its line at level 2 but not at level 3. After() matches at
// line starts and drops the whole matched line, so the name of the packet type is not part of what
// is compared. When no line matches, After() returns an empty string, which fails against a
// non-empty expectation.
const std::string kAfterType = "  Packet type identifier: ";

// The octet 0x45 holds both address lengths: 4 calling digits in the high half, 5 called digits in
// the low half. The digits follow without a gap, called address first, so 12 34 56 78 90 gives
// 12345 and then 6789. The octet 0x56 thus belongs to both addresses, and the last half octet is
// filler. The facility length 6 covers two entries of three octets each, 42 07 08 and 43 02 07.
// The two octets left after them are user data.
TEST_F(X25Test, CallRequestWithAddressFacilitiesAndUserData) {
    // Value 1 shows user data as hex rows with a character column; the Row at the end of the
    // expected text depends on it.
    options().X25DataDisplay = 1;
    // Packet sizes are coded as exponents: 7 gives 2^7 = 128 and 8 gives 2^8 = 256, while the
    // window sizes 2 and 7 are printed as they stand. Length 018 counts the whole packet: 3 header
    // octets, 1 + 5 for the addresses, 1 + 6 for the facilities and 2 of user data. The complete
    // text is compared, so the newline that opens it and the blanks at line ends count too.
    EXPECT_EQ(
        Run(2, kDte,
            {0x10, 0x05, 0x0B, 0x45, 0x12, 0x34, 0x56, 0x78, 0x90, 0x06, 0x42, 0x07, 0x08, 0x43, 0x02, 0x07, 'H', 'i'}),
        Lines({"\n ISO 8208 / X25PLP / X31 Length: 018",
               "  octet 1",
               "   General format identifier: Modulo 8",
               "   Logical channel group number: 00",
               "   Address block format: non-TOA/NPI",
               "  Logical channel number: 005",
               "  Packet type identifier: Call request ",
               "  Address octet ",
               "   Calling DTE address length: 04 ",
               "   Called  DTE address length: 05 ",
               "  Called  DTE address: 12345",
               "  Calling DTE address: 6789",
               "  Facility length: 006",
               "  Facilities",
               "   Facility code field: ",
               "    Class B: For double octet parameter field",
               "    Facility code: Flow control parameter negotiation: packet size",
               "     Facility parameter octet 1: Dez: 007",
               "      From the called DTE: 00128",
               "     Facility parameter octet 2: Dez: 008",
               "      From the calling DTE: 00256",
               "   Facility code field: ",
               "    Class B: For double octet parameter field",
               "    Facility code: Flow control parameter negotiation: window size",
               "     Facility parameter octet 1: Dez: 002",
               "      From the called DTE: 002",
               "     Facility parameter octet 2: Dez: 007",
               "      From the calling DTE: 007",
               "  Call user data:",
               Row("4869", "Hi")}));
}

// Zero lengths still print their lines. Both address lines appear without digits, and a facility
// length of 0 gives its own line but no Facilities heading. The walk then goes straight on to the
// user data.
TEST_F(X25Test, CallConnectedWithTextRows) {
    // Value 2 shows the user data as plain text behind three blanks, with no hex digits.
    options().X25DataDisplay = 2;
    // The heading of the user data depends on the packet type: Called user data for 0x0F here,
    // Call user data for 0x0B and Clear user data for 0x13.
    EXPECT_EQ(After(Run(2, kDce, {0x10, 0x05, 0x0F, 0x00, 0x00, 'O', 'K'}), kAfterType),
              Lines({"  Address octet ", "   Calling DTE address length: 00 ", "   Called  DTE address length: 00 ",
                     "  Called  DTE address: ", "  Calling DTE address: ", "  Facility length: 000",
                     "  Called user data:", "   OK"}));
}

// In a clear request the cause (0x80) and the diagnostic code (0x00) come before the address
// block. The octet 0x10 then means 1 calling digit and no called digit, so the calling digit is
// the high half of 0x01, which is 0. The low half, 1, is filler and must not show up in the text.
TEST_F(X25Test, ClearRequestWithAddressAndUserData) {
    options().X25DataDisplay = 1;
    // The facility length 0 still has to be read here, or the octet after it would not be reached
    // as user data. The 0x58 in the row is the character X.
    EXPECT_EQ(After(Run(2, kDte, {0x10, 0x05, 0x13, 0x80, 0x00, 0x10, 0x01, 0x00, 'X'}), kAfterType),
              Lines({"  Clearing cause: DTE originated: ", "  Diagnostic field: No additional information",
                     "  Address octet ", "   Calling DTE address length: 01 ", "   Called  DTE address length: 00 ",
                     "  Called  DTE address: ", "  Calling DTE address: 0", "  Facility length: 000",
                     "  Clear user data:", Row("58", "X")}));
}

// With the TOA/NPI format the rest of the body is listed octet by octet.
TEST_F(X25Test, TopNpiAddressBlockIsListed) {
    // The top bit of 0x90 selects this address format. The octet 0x12 is therefore not split into
    // two address lengths as it would be after 0x10, and no address, facility or user data lines
    // follow. The marker is the group number line, one step earlier than kAfterType, so that the
    // address format line stays in the compared text.
    EXPECT_EQ(
        After(Run(2, kDte, {0x90, 0x05, 0x0B, 0x12, 0x34}), "   Logical channel group number: "),
        Lines({"   Address block format: TOA/NPI", "  Logical channel number: 005",
               "  Packet type identifier: Call request ", " Hex: 12 Dez: 018 ASCII: .", " Hex: 34 Dez: 052 ASCII: 4"}));
}

// One packet and the text its body must give. The same structure serves facility and registration
// packets, because the shared test looks at nothing but the lines after the packet type.
struct BodyCase {
    // Becomes the last part of the test's name through the lambda that ends the suite, so it has
    // to be unique in the suite and made of characters that GoogleTest accepts there: letters,
    // digits and underscores.
    const char* name;
    // Passed to the decoder unchanged. It has to fit the packet type: the registration request
    // 0xF3 is known from kDte, its confirmation 0xF7 is used here with kDce.
    uint32_t direction;
    Bytes packet;
    std::string expected; // after the packet type line
};
// GoogleTest finds this overload by argument-dependent lookup, so it must stay in the namespace of
// BodyCase. Without it a failing case would be printed as a dump of the structure's bytes.
void PrintTo(const BodyCase& c, std::ostream* os) { *os << c.name; }

// X25Test is a plain fixture without a parameter, so the parameter interface is added here.
// GoogleTest builds a new fixture for each case, which gives every case its own decoder and
// default options.
class Body : public X25Test, public ::testing::WithParamInterface<BodyCase> {};

// Several cases pin down where a walk stops. With the facility field 02 42 07 41, the length 2
// covers 42 07, but code 0x42 needs two parameter octets. The entry does not fit its field, so 42
// and 07 are listed as plain octets, and 41 behind the field opens the user data. An unknown
// facility code does not end the walk: the top two bits of 0x3F make it class A with one parameter
// octet, so the walk goes on after 3F 01.
TEST_P(Body, Level2) {
    // A registration code carries no such class, so there an unknown code cannot be skipped. With
    // the length 4 and the octets 0A 01 05 00, the code 0x0A is reported as reserved and 01 05 00
    // are listed one by one, although 05 is a known code in other cases. Octets behind the
    // registration length are listed in the same way, like the 41 that ends RegistrationRequest.
    const BodyCase& c = GetParam();
    // X25DataDisplay is left at its default, under which user data gives its heading and no rows.
    // That is why FacilityPastItsField ends at the heading although one octet follows. Single
    // codes can be checked by hand: the transit delay 01 02 is 1 * 256 + 2 = 258, and the
    // throughput octet 0x3A splits into 3 for the called side (75) and 10 for the calling side
    // (9600).
    EXPECT_EQ(After(Run(2, c.direction, c.packet), kAfterType), c.expected);
}

// A call request whose body is the given facility field.
Bytes Facilities(Bytes field) {
    // The fourth octet, 0x00, gives both addresses a length of zero, so the given field follows
    // directly. The field must bring its own length octet: {0x02, 0x03, 0x25} becomes 10 05 0B 00
    // 02 03 25. That length may differ from the number of octets behind it, which is how the cases
    // with a field that is too long or too short are built.
    Bytes p = {0x10, 0x05, 0x0B, 0x00};
    p.insert(p.end(), field.begin(), field.end());
    return p;
}
// The five lines that an address octet of 0x00 gives. Registration packets have the same block, so
// their cases use this text as well. There is no newline at its end; whoever appends to it adds
// one, or passes it to Lines() as an element.
const std::string kNoAddress =
    Lines({"  Address octet ", "   Calling DTE address length: 00 ", "   Called  DTE address length: 00 ",
           "  Called  DTE address: ", "  Calling DTE address: "});
// Builds the expected text for a packet from Facilities(). The length is given as the three digits
// the decoder prints and is not worked out from the lines. A length of zero does not fit this
// helper, since the Facilities heading is missing from the text then.
std::string FacilityLines(const std::string& length, std::initializer_list<std::string> lines) {
    // Lines() puts newlines between its elements but none before the first, so the newline after
    // the heading is written out.
    return kNoAddress + "\n  Facility length: " + length + "\n  Facilities\n" + Lines(lines);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    Fields, Body,
    ::testing::Values(
        // The calling address shares the octet that ends an odd called one;
        // the digits stop where the packet does.
        BodyCase{"AddressCutShort", kDte, {0x10, 0x05, 0x0B, 0x45, 0x12, 0x34},
                 Lines({"  Address octet ", "   Calling DTE address length: 04 ", "   Called  DTE address length: 05 ",
                        "  Called  DTE address: 1234", "  Calling DTE address: "})},
        BodyCase{"FacilityLongerThanPacket", kDte, Facilities({0x06, 0x42, 0x07, 0x08, 0x43}),
                 kNoAddress + "\n" +
                     Lines({"  Facility length: 006", "  Facilities", " Hex: 42 Dez: 066 ASCII: B",
                            " Hex: 07 Dez: 007 ASCII: .", " Hex: 08 Dez: 008 ASCII: .", " Hex: 43 Dez: 067 ASCII: C"})},
        BodyCase{"FacilityPastItsField", kDte, Facilities({0x02, 0x42, 0x07, 0x41}),
                 FacilityLines("002", {" Hex: 42 Dez: 066 ASCII: B", " Hex: 07 Dez: 007 ASCII: .", "  Call user data:"})},
        BodyCase{"ClassD", kDte, Facilities({0x04, 0xC6, 0x02, 0x41, 0x42}),
                 FacilityLines("004", {"   Facility code field: ", "    Class D: For variable length parameter field",
                                       "    Facility code: NUI selection", "     Length:     2",
                                       " Hex: 41 Dez: 065 ASCII: A", " Hex: 42 Dez: 066 ASCII: B"})},
        BodyCase{"ClassDWithoutLength", kDte, Facilities({0x01, 0xC6}),
                 FacilityLines("001", {" Hex: C6 Dez: 198 ASCII: \xC6"})},
        BodyCase{"UnknownSkippedByClass", kDte, Facilities({0x04, 0x3F, 0x01, 0x00, 0x00}),
                 FacilityLines("004", {"   Facility code field: ", "    Class A: For single octet parameter field",
                                       "    Facility code:  Value is reserved. Not decoded yet. Hex: 3F Dez: 063",
                                       "   Facility code field: ", "    Class A: For single octet parameter field",
                                       "    Facility code: Marker"})},
        BodyCase{"ReverseChargingFastSelect", kDte, Facilities({0x02, 0x01, 0x81}),
                 FacilityLines("002",
                               {"   Facility code field: ", "    Class A: For single octet parameter field",
                                "    Facility code: Reverse charging / Fast select / ICRD status selection",
                                "     Reverse charging / Fast select / ICRD status selection octet : ",
                                "      for fast select requested with no restriction on response",
                                "      for ICRD status not selected (i.e. ICRD is allowed unless ICRD prevention "
                                "subscription facility is subscribed)",
                                "      for reverse charging requested"})},
        BodyCase{"ThroughputClasses", kDte, Facilities({0x02, 0x02, 0x3A}),
                 FacilityLines("002", {"   Facility code field: ", "    Class A: For single octet parameter field",
                                       "    Facility code: Basic throughput class negotiation",
                                       "     Basic throughput class negotiation octet Dez: 058",
                                       "      From the called DTE: Troughput class (bit/s): 75",
                                       "      From the calling DTE: Troughput class (bit/s): 9600"})},
        BodyCase{"ClosedUserGroup", kDte, Facilities({0x02, 0x03, 0x25}),
                 FacilityLines("002", {"   Facility code field: ", "    Class A: For single octet parameter field",
                                       "    Facility code: Closed user group selection: basic format",
                                       "     Basic format closed user group octet:  2 5"})},
        BodyCase{"AddressModified", kDte, Facilities({0x04, 0x08, 0x07, 0x08, 0x40}),
                 FacilityLines("004", {"   Facility code field: ", "    Class A: For single octet parameter field",
                                       "    Facility code: Called line address modified notification",
                                       "     Call distribution within a hunt group", "   Facility code field: ",
                                       "    Class A: For single octet parameter field",
                                       "    Facility code: Called line address modified notification",
                                       "      Value is reserved. Not decoded yet. Hex: 40 Dez: 064"})},
        BodyCase{"TransitDelay", kDte, Facilities({0x03, 0x49, 0x01, 0x02}),
                 FacilityLines("003", {"   Facility code field: ", "    Class B: For double octet parameter field",
                                       "    Facility code: Transit delay selection and indication",
                                       "     Transit delay selection and indication octet 1",
                                       "     Transit delay selection and indication octet 2", "     258"})},
        BodyCase{"ExtendedThroughput", kDte, Facilities({0x03, 0x4C, 0x07, 0x0D}),
                 FacilityLines("003", {"   Facility code field: ", "    Class B: For double octet parameter field",
                                       "    Facility code: Extended throughput class negotiation",
                                       "     Extended throughput class negotiation octet 1 Dez: 007",
                                       "      From the calling DTE: Troughput class (bit/s): 1200",
                                       "     Extended throughput class negotiation octet 2 Dez: 013",
                                       "      From the called DTE: Troughput class (bit/s): 64000"})},
        BodyCase{"RegistrationRequest", kDte,
                 {0x10, 0x00, 0xF3, 0x00, 0x05, 0x05, 0x04, 0x42, 0x07, 0x08, 0x41},
                 kNoAddress + "\n" +
                     Lines({"  Registration length: 005",
                            "  Registration: Facilities that may be negotiated only when all logical channels used "
                            "for virtual calls are in state p1",
                            "  octet", "   D bit modification facility: invoke",
                            "   Packet retransmission facility: revoke",
                            "   Extended packet sequence numbering facility ",
                            "  Registration: Non-standard default packet sizes", "  octet 1: Dez: 007",
                            "   Direction of data transmission from the DCE: 00128", "  octet 2: Dez: 008",
                            "   Direction of data transmission from the DTE: 00256", " Hex: 41 Dez: 065 ASCII: A"})},
        BodyCase{"RegistrationConfirmation", kDce, {0x10, 0x00, 0xF7, 0x7F, 0x00, 0x00, 0x02, 0x05, 0x04},
                 Lines({"  Cause: Registration/cancellation confirmed", "  Diagnostic field: No additional information",
                        kNoAddress, "  Registration length: 002",
                        "  Registration: Facilities that may be negotiated only when all logical channels used for "
                        "virtual calls are in state p1",
                        "  octet", "   D bit modification facility: invoked", "   Packet retransmission facility: revoked",
                        "   Extended packet sequence numbering facility "})},
        BodyCase{"RegistrationAvailability", kDce, {0x10, 0x00, 0xF7, 0x7F, 0x00, 0x00, 0x03, 0x46, 0x81, 0x20},
                 Lines({"  Cause: Registration/cancellation confirmed", "  Diagnostic field: No additional information",
                        kNoAddress, "  Registration length: 003", "  Registration: Availability of facilities",
                        "  octet 1:  Dez: 129", "   Reverse charging facility): available/negotiable",
                        "   Reverse charging acceptance facility): not available/not negotiable",
                        "   Charging information facility (per call basis): not available/not negotiable",
                        "   Charging information facility (per interface basis): not available/not negotiable",
                        "   Called line address modified notification facility: not available/not negotiable",
                        "   D bit modification facility: not available/not negotiable",
                        "   Packet retransmission facility: not available/not negotiable",
                        "   Extended packet sequence numbering facility: available/negotiable",
                        "  octet 2:  Dez: 032",
                        "   Extended throughput class negotiation facility: available/negotiable",
                        "   ROA selection facility: not available/not negotiable",
                        "   Logical channel type ranges registration facility: not available/not negotiable",
                        "   Non-standard default packet size registration facility: not available/not negotiable",
                        "   Non-standard default window size registration facility: not available/not negotiable",
                        "   Default throughput classes assignment registration facility: not available/not "
                        "negotiable"})},
        BodyCase{"RegistrationExtendedThroughput", kDce,
                 {0x10, 0x00, 0xF7, 0x7F, 0x00, 0x00, 0x03, 0x4C, 0x07, 0x0D},
                 Lines({"  Cause: Registration/cancellation confirmed", "  Diagnostic field: No additional information",
                        kNoAddress, "  Registration length: 003",
                        "  Registration: Default throughput classes assignment extended format",
                        "  octet 1:   Direction of data transmission from the DCE: Troughput class (bit/s): 1200",
                        "  octet 2:   Direction of data transmission from the DTE: Troughput class (bit/s): 64000"})},
        BodyCase{"UnknownRegistrationEndsTheWalk", kDte, {0x10, 0x00, 0xF3, 0x00, 0x04, 0x0A, 0x01, 0x05, 0x00},
                 kNoAddress + "\n" +
                     Lines({"  Registration length: 004",
                            "  Registration:  Value is reserved. Not decoded yet. Hex: 0A Dez: 010",
                            " Hex: 01 Dez: 001 ASCII: .", " Hex: 05 Dez: 005 ASCII: .", " Hex: 00 Dez: 000 ASCII: ."})},
        BodyCase{"RegistrationLongerThanPacket", kDte, {0x10, 0x00, 0xF3, 0x00, 0x05, 0x05, 0x04},
                 kNoAddress + "\n" +
                     Lines({"  Registration length: 005", " Hex: 05 Dez: 005 ASCII: .", " Hex: 04 Dez: 004 ASCII: ."})}),
    [](const auto& info) { return std::string(info.param.name); });
// clang-format on

// The address tags " >" and " <" are summary texts of the levels below 4:
// level 255 shows the digits without them.
TEST_F(X25Test, AddressTagsAtLevel255) {
    // Lines that do not stand for one octet or a part of it have blanks in place of the bit
    // picture. The picture takes nine columns, one blank and eight bit positions.
    const std::string pad(9, ' ');
    // The octet 0x21 means 2 calling digits and 1 called digit. From 12 30 the called address
    // takes the 1 and the calling address takes 2 and 3; the final 0 is filler. The marker has to
    // stand at the start of a line, so a match also shows that the type's summary text opens a
    // line at this level.
    EXPECT_EQ(After(Run(255, kDce, {0x10, 0x05, 0x0B, 0x21, 0x12, 0x30}), "Incoming Call"),
              Lines({" 00100001  Address octet ", " 0010----   Calling DTE address length: 02 ",
                     " ----0001   Called  DTE address length: 01 ", pad + "  Called  DTE address: 1",
                     pad + "  Calling DTE address: 23"}));
}

// The logical channel type ranges, fourteen octets broken down in pairs.
TEST_F(X25Test, LogicalChannelTypeRanges) {
    // The registration length 0x10 is 16: the code 0xC8, its own length octet 0x0E and the 14
    // octets appended below. Changing the number of octets means changing both lengths.
    Bytes p = {0x10, 0x00, 0xF3, 0x00, 0x10, 0xC8, 0x0E};
    // Each octet holds its own position, so an octet that is skipped, repeated or read out of
    // order shows up as a wrong number in the text.
    for (uint8_t i = 1; i <= 14; ++i) p.push_back(i);
    const std::string text = After(Run(2, kDte, p), "  Registration length: ");
    // In each pair the odd octet gives a group number, printed with two digits, and the even one a
    // channel number, printed with three. Octets 1 to 12 cover six parameters, LIC to HOC. The
    // last pair has no parameter and gives the totals, 13 and 014.
    EXPECT_EQ(text, Lines({"  Registration: Logical channel type ranges",
                           "  Length:014",
                           "  Octet  1:",
                           "   Logical channel group number for parameter LIC: 01",
                           "  Octet  2: Logical channel number for parameter LIC: 002",
                           "  Octet  3:",
                           "   Logical channel group number for parameter HIC: 03",
                           "  Octet  4: Logical channel number for parameter HIC: 004",
                           "  Octet  5:",
                           "   Logical channel group number for parameter LTC: 05",
                           "  Octet  6: Logical channel number for parameter LTC: 006",
                           "  Octet  7:",
                           "   Logical channel group number for parameter HTC: 07",
                           "  Octet  8: Logical channel number for parameter HTC: 008",
                           "  Octet  9:",
                           "   Logical channel group number for parameter LOC: 09",
                           "  Octet 10: Logical channel number for parameter LOC: 010",
                           "  Octet 11:",
                           "   Logical channel group number for parameter HOC: 11",
                           "  Octet 12: Logical channel number for parameter HOC: 012",
                           "  Octet 13:",
                           "   Total logical channel group numbers: 13",
                           "  Octet 14: Total logical channel numbers: 014"}));
}

// One cause octet in one packet type. The cases have no names, so GoogleTest numbers them, and a
// case inserted in the middle renumbers those after it.
struct CauseCase {
    uint32_t direction;
    // Selects the heading and also the table of texts. The cause 0x07 is Network congestion in a
    // reset packet (0x1B) but Network operational in a restart packet (0xFB), so a cause has no
    // meaning without its type.
    uint8_t type;
    uint8_t cause;
    // Reserved values show two blanks after the colon, one from the heading and one that opens the
    // reserved text.
    std::string expected;
};

// Draws on the same fixture as Body, with a parameter type of its own.
class Cause : public X25Test, public ::testing::WithParamInterface<CauseCase> {};

TEST_P(Cause, Line) {
    const CauseCase& c = GetParam();
    // The packet ends right after the cause, so the expected text is one line: without a further
    // octet no diagnostic line may appear.
    EXPECT_EQ(After(Run(2, c.direction, {0x10, 0x05, c.type, c.cause}), kAfterType), c.expected);
}

// Each of the four types has a reserved value among its cases. For clearing, resetting and
// restarting it is 0x02; for the registration confirmation (0xF7) it is 0x80, a value that the
// clearing and resetting cases do have a text for.
INSTANTIATE_TEST_SUITE_P(
    Tables, Cause,
    ::testing::Values(
        CauseCase{kDte, 0x13, 0x80, "  Clearing cause: DTE originated: "},
        CauseCase{kDte, 0x13, 0x00, "  Clearing cause: DTE originated: "},
        CauseCase{kDce, 0x13, 0x01, "  Clearing cause: Number busy"},
        CauseCase{kDce, 0x13, 0x89, "  Clearing cause: Out of order"},
        CauseCase{kDce, 0x13, 0x39, "  Clearing cause: Ship absent"},
        CauseCase{kDce, 0x13, 0xC3, "  Clearing cause: Gateway congestion"},
        CauseCase{kDce, 0x13, 0x02, "  Clearing cause:  Value is reserved. Not decoded yet. Hex: 02 Dez: 002"},
        CauseCase{kDte, 0x1B, 0x80, "  Resetting cause: DTE originated: DTE originated"},
        CauseCase{kDce, 0x1B, 0x07, "  Resetting cause: Network congestion"},
        CauseCase{kDce, 0x1B, 0x1D, "  Resetting cause: Network is out of order"},
        CauseCase{kDce, 0x1B, 0xC7, "  Resetting cause: DTE originated: Gateway operational"},
        CauseCase{kDce, 0x1B, 0x02, "  Resetting cause:  Value is reserved. Not decoded yet. Hex: 02 Dez: 002"},
        CauseCase{kDce, 0xFB, 0x07, "  Restarting cause: Network operational"},
        CauseCase{kDce, 0xFB, 0x7F, "  Restarting cause: DTE originated: Registration/cancellation confirmed"},
        CauseCase{kDce, 0xFB, 0x02, "  Restarting cause:  Value is reserved. Not decoded yet. Hex: 02 Dez: 002"},
        CauseCase{kDce, 0xF7, 0x13, "  Cause: Local procedure error"},
        CauseCase{kDce, 0xF7, 0x80, "  Cause:  Value is reserved. Not decoded yet. Hex: 80 Dez: 128"}));

// A pair is enough here, since direction and packet type are the same for every code.
class Diagnostic : public X25Test, public ::testing::WithParamInterface<std::pair<uint8_t, std::string>> {};

// A code is read as two halves. The high half picks the group and the low half the detail within
// it: 0x15 is group 1, Packet type invalid, with detail 5, For state p2. A low half of 0 gives the
// group's text alone, as 0x00 and 0x60 show.
TEST_P(Diagnostic, Line) {
    const auto& [code, expected] = GetParam();
    // A reset packet with the cause 0x00 carries the code as its fifth octet. The marker drops the
    // cause line, so a change in the cause texts does not touch these cases.
    EXPECT_EQ(After(Run(2, kDce, {0x10, 0x05, 0x1B, 0x00, code}), "  Resetting cause: "),
              "  Diagnostic field: " + expected);
}

// The pair type is spelled out because Values() deduces its argument types and a bare braced list
// has none. When a low half is unknown, the reserved text shows that half and not the whole code:
// 0x1A is reported as Hex: 0A and 0xF3 as Hex: 03. Groups 6, 9 and 15 have no colon after their
// text.
INSTANTIATE_TEST_SUITE_P(
    Codes, Diagnostic,
    ::testing::Values(
        std::pair<uint8_t, std::string>{0x00, "No additional information"},
        std::pair<uint8_t, std::string>{0x02, "No additional information: Invalid P(R)"},
        std::pair<uint8_t, std::string>{
            0x05, "No additional information:  Value is reserved. Not decoded yet. Hex: 05 Dez: 005"},
        std::pair<uint8_t, std::string>{0x15, "Packet type invalid: For state p2"},
        std::pair<uint8_t, std::string>{0x1A,
                                        "Packet type invalid:  Value is reserved. Not decoded yet. Hex: 0A Dez: 010"},
        std::pair<uint8_t, std::string>{0x29,
                                        "Packet not allowed: Restart or registration  packet with nonzero in bits 1 "
                                        "to 4 of octet 1, or bits 1 to 8 of octet 2"},
        std::pair<uint8_t, std::string>{0x35, "Time expired: For call deflection"},
        std::pair<uint8_t, std::string>{0x42,
                                        "Call set-up, call clearing or registration problem: Faclity parameter not "
                                        "allowed"},
        std::pair<uint8_t, std::string>{0x55, "Miscellaneous: ICRD problem"},
        std::pair<uint8_t, std::string>{0x60, "Not assigned "},
        std::pair<uint8_t, std::string>{0x61, "Not assigned  Value is reserved. Not decoded yet. Hex: 01 Dez: 001"},
        std::pair<uint8_t, std::string>{0x7A, "International problem: Maintance action"},
        std::pair<uint8_t, std::string>{0x90, "Reserved for network specific diagnostic information "},
        std::pair<uint8_t, std::string>{0xF3,
                                        "Reserved for network specific diagnostic information  Value is reserved. "
                                        "Not decoded yet. Hex: 03 Dez: 003"}));

TEST_F(X25Test, AddressSubfield) {
    // No entry point reaches it: the level is set as an entry would.
    decoder.detailLevel = 2;
    // The text has to start as an empty string, because the decoder appends to what is already
    // there.
    char out[256] = "";
    // Run() is not used here, so the output must be set by hand before the first call, with the
    // size of the array as its room.
    decoder.SetOutput(out, sizeof out);
    decoder.ProtocolOutputX25AddressSubfield(0x21);
    decoder.ProtocolOutputX25AddressSubfield(0x03);
    // The second call puts a newline in front of its line because text is already there; the first
    // call writes none into the empty buffer. The value 0x21 has a text, while 0x03 falls back to
    // the reserved one.
    EXPECT_STREQ(out, "   Address subfield: International number\n"
                      "   Address subfield:  Value is reserved. Not decoded yet. Hex: 03 Dez: 003");
}

} // namespace
