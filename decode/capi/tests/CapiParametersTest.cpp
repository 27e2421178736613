// CAPI 2.0 parameters: party numbers and subaddresses, the hand-off of
// elements to DSS1 and DSS2 (which decoder, which identifier, what length),
// Additional Info and the INFO_IND info element.
#include <string>

#include "CapiFixture.h"

namespace ls::test {
namespace {

// A message built by a test goes through Decode as one put-message record, and the test then looks
// at the returned text, at the calls kept in `fake`, or at both. Options placed in `context`
// before Decode apply to that message and stay set for the next, so a loop that varies them sets
// them again in each pass.
class CapiParameters : public CapiTest {
protected:
    // One object serves as both decoders, so a call's `decoder` value is what tells DSS1 from
    // DSS2. It also writes a line such as "DSS1 04" into the trace, which shows where a decoder's
    // output lands.
    RecordingSignalling fake;

    void SetUp() override {
        // Both levels are non-zero because a level of 0 blocks the hand-off whatever the CAPI
        // switches say. The two IE decoding switches are not set here, so a test that counts calls
        // sets them itself.
        context.options.BCAPI = 0;
        context.options.DSS1Level = 3;
        context.options.Q2931Level = 3;
        context.dss1 = &fake;
        context.dss2 = &fake;
    }
    // Text and recorded calls are emptied after Make and before the record goes in, so what a test
    // sees belongs to this message alone. Flushed brings in the last line too, which would
    // otherwise still be pending. The same record type carries indications as well as requests, as
    // the parameters follow from the command in the message.
    std::string Decode(const CapiMessage& m) {
        Make(kDetailed);
        Clear();
        fake.calls.clear();
        Feed(Rec(kPutMessage, m.Build()));
        return Flushed();
    }
    // The element hand-off on, to DSS1 or (with `broadband`) to DSS2.
    void HandOff(bool broadband) {
        // The three are set together so that one route is open and the other shut: HandOff(false)
        // gives 0, 1, 0 and HandOff(true) gives 1, 0, 1.
        context.options.BCAPI = broadband;
        context.options.CapiDSS1IEDecoding = !broadband;
        context.options.CapiDSS2IEDecoding = broadband;
    }
};

// INFO_REQ carries a called party number as its parameter 0.
CapiMessage InfoReq(const Bytes& number) { return std::move(CapiMessage(0x8008).Struct(number)); }
// CONNECT_IND with its called party subaddress (parameter 2).
CapiMessage ConnIndSubaddress(const Bytes& sub) {
    // The leading word is not counted among the parameters, so the two Empty calls fill numbers 0
    // and 1 and the subaddress lands at 2. Without one of them it would be read as a different
    // parameter.
    return std::move(CapiMessage(0x8202).Word(1).Empty().Empty().Struct(sub));
}

// Digits are gathered in quotes and other octets are shown in hex, so 0x41 and 0x23 come out as
// 41H and 23H although they are printable. Under the NSAP plan the whole address is hex, and its
// first octet, 47H or 39H here, decides between the two layouts.
TEST_F(CapiParameters, PartyNumbers) {
    const std::string e164 = "ISDN/Telephony numbering plan (E.164/E.163)";
    struct Case {
        // Octet 3 has the type in bits 4 to 6 and the plan in bits 0 to 3; if bit 7 is clear,
        // octet 3a follows. In {0x11, 0xA3, '7'} type 1 is international and plan 1 is E.164; 0xA3
        // then has 1 in bits 5 and 6 (restricted) and 3 in the low bits (network provided), which
        // leaves '7' as the digits.
        Bytes number;
        std::vector<std::string> lines; // after the label line
    } cases[] = {
        // Octet 3 alone (bit 7 set): no presentation line.
        {{0x81, '1', '2', '3'},
         {L("  Type of Number", "unknown"), L("  NumbPlanIdent", e164), L("  Number Digits", "'123'")}},
        // Octet 3a present.
        {{0x21, 0x80, '0', '6', '9'},
         {L("  Type of Number", "national number"), L("  NumbPlanIdent", e164),
          L("  PresIndicator", "presentation allowed"), L("  ScreenIndicator", "user-provided, not screened"),
          L("  Number Digits", "'069'")}},
        {{0x11, 0xA3, '7'},
         {L("  Type of Number", "international number"), L("  NumbPlanIdent", e164),
          L("  PresIndicator", "presentation restricted"), L("  ScreenIndicator", "network provided"),
          L("  Number Digits", "'7'")}},
        // A one-octet number: no presentation line, no digits.
        {{0x01}, {L("  Type of Number", "unknown"), L("  NumbPlanIdent", e164), L("  Number Digits")}},
        // NSAP addresses in hex: continuous for an ICD address, else an octet list.
        {{0x82, 0x47, 0x00, 0x05},
         {L("  Type of Number", "unknown"), L("  NumbPlanIdent", "NSAP addressing (ISO/IEC 8348)"),
          L("  Number Digits", "470005")}},
        {{0x82, 0x39, 0x00, 0x05},
         {L("  Type of Number", "unknown"), L("  NumbPlanIdent", "NSAP addressing (ISO/IEC 8348)"),
          L("  Number Digits", "39H 00H 05H ")}},
        // X.121 digits are characters, and so are those of every other plan.
        {{0x83, '1', '2'},
         {L("  Type of Number", "unknown"), L("  NumbPlanIdent", "data numbering plan (X.121)"),
          L("  Number Digits", "'12'")}},
        {{0xE7, 0x41, '1', '2'},
         {L("  Type of Number", "abbreviated number"), L("  NumbPlanIdent", "reserved: 7"),
          L("  Number Digits", "41H '12'")}},
        {{0xDF, '1', 0x23},
         {L("  Type of Number", "reserved 0x50"), L("  NumbPlanIdent", "reserved for extension"),
          L("  Number Digits", "'1' 23H ")}},
    };
    // The whole block is compared, so a surplus line fails a row just as a missing one does.
    for (const auto& c : cases) {
        std::string want = L("Called p.Num.");
        for (const auto& l : c.lines) want += "\n" + l;
        EXPECT_EQ(Block(Decode(InfoReq(c.number)), "Called p.Num."), want);
    }
    // Absent and empty.
    EXPECT_EQ(Block(Decode(CapiMessage(0x8008)), "Called p.Num."), L("Called p.Num.", NP));
    // A message that ends before the parameter gets the NP mark, while a parameter that is there
    // with length 0 gets the bare label. A reader of the trace can tell the two apart only by
    // this.
    EXPECT_EQ(Block(Decode(CapiMessage(0x8008).Empty()), "Called p.Num."), L("Called p.Num."));
}

// Bits 4 to 6 of the first octet give the type: 0xA0 has 2 there, user specified. Bit 7 does not
// announce a further header octet as it does in a number: it is clear in {0x10, '9'}, and '9' is
// still content. A subaddress with no content keeps its second line, without a value.
TEST_F(CapiParameters, Subaddresses) {
    struct Case {
        Bytes sub;
        std::string type, digits;
    } cases[] = {
        {{0x80, 'A', '1'}, "NSAP (X.213/ISO 8348 AD2)", "41H '1'"},
        {{0xA0, '1', '2'}, "user specified", "'12'"},
        {{0x10, '9'}, "reserved: 10", "'9'"},
        {{0xA0}, "user specified", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Block(Decode(ConnIndSubaddress(c.sub)), "Called p.S."),
                  Lines({L("Called p.S."), L("  Type of Subaddr", c.type), L("  Subaddress", c.digits)}));
}

TEST_F(CapiParameters, EachPartyNumberIsHandedOnAsItsOwnElement) {
    HandOff(false);
    // Numbers and subaddresses with their own contents, so each call shows
    // which parameter it came from.
    auto number = [](uint8_t tag) { return Bytes{0x81, tag}; };
    // clang-format off
    struct Case {
        const char* name;
        CapiMessage message;
        // Listed in parameter order, which is also the call order. The role picks the identifier:
        // 0x70 and 0x71 for the called number and subaddress, 0x6C and 0x6D for the calling ones,
        // 0x4C and 0x4D for the connected ones. Empty parameters make no call: CONNECT_IND has
        // four of them between '3' and '8' and still wants five calls.
        std::vector<std::pair<uint8_t, uint8_t>> handed;   // element, tag of the content
    } cases[] = {
        {"CONNECT_REQ",
         std::move(CapiMessage(0x8002).Word(1).Struct(number('0')).Struct(number('1')).Struct(number('2')).Struct(
             number('3'))),
         {{0x70, '0'}, {0x6C, '1'}, {0x71, '2'}, {0x6D, '3'}}},
        // Parameter 8 (the second calling number) once.
        {"CONNECT_IND",
         std::move(CapiMessage(0x8202)
                       .Word(1)
                       .Struct(number('0'))
                       .Struct(number('1'))
                       .Struct(number('2'))
                       .Struct(number('3'))
                       .Empty()
                       .Empty()
                       .Empty()
                       .Empty()
                       .Struct(number('8'))),
         {{0x70, '0'}, {0x6C, '1'}, {0x71, '2'}, {0x6D, '3'}, {0x6C, '8'}}},
        {"CONNECT_RESP", std::move(CapiMessage(0x8302).Word(0).Empty().Struct(number('1')).Struct(number('2'))),
         {{0x4C, '1'}, {0x4D, '2'}}},
        {"CONNECT_ACTIVE_IND", std::move(CapiMessage(0x8203).Struct(number('0')).Struct(number('1'))),
         {{0x4C, '0'}, {0x4D, '1'}}},
        {"INFO_REQ", InfoReq(number('0')), {{0x70, '0'}}},
        {"LISTEN_REQ",
         std::move(CapiMessage(0x8005).Dword(0).Dword(0).Dword(0).Struct(number('0')).Struct(number('1'))),
         {{0x6C, '0'}, {0x6D, '1'}}},
    };
    // clang-format on
    for (const auto& c : cases) {
        Decode(c.message);
        // This has to stop the test on a mismatch, because the loop below indexes fake.calls by
        // the size of c.handed and would run past its end if too few calls came.
        ASSERT_EQ(fake.calls.size(), c.handed.size()) << c.name;
        for (size_t i = 0; i < c.handed.size(); ++i) {
            EXPECT_EQ(fake.calls[i].decoder, RecordingSignalling::kDss1Content) << c.name;
            EXPECT_EQ(fake.calls[i].ieId, c.handed[i].first) << c.name << " " << i;
            // The content begins with octet 3. The identifier and the length are not part of it;
            // they are handed over beside it.
            EXPECT_EQ(fake.calls[i].content, number(c.handed[i].second)) << c.name << " " << i;
        }
    }
}

// The first row meets every condition for DSS1 and the sixth every one for DSS2: level, switch,
// decoder and a length above 0, with BCAPI choosing the side. The other rows each break one of
// these conditions, so a failing row points at the check concerned.
TEST_F(CapiParameters, HandOffRouting) {
    // CONNECT_IND with a bearer capability (parameter 4).
    const CapiMessage withBc =
        std::move(CapiMessage(0x8202).Word(1).Empty().Empty().Empty().Empty().Struct({0x80, 0x90, 0xA3}));
    const CapiMessage emptyBc = std::move(CapiMessage(0x8202).Word(1).Empty().Empty().Empty().Empty().Empty());
    // The octets are printed whether or not a decoder takes the element. A hand-off adds its
    // output below this line and replaces nothing.
    const std::string plain = L("BC", "80H 90H A3H ");
    enum Target { kNone, kDss1, kDss2 };
    struct Case {
        uint16_t dss1Level, dss1Decoding, q2931Level, dss2Decoding, bcapi;
        bool haveDss1, haveDss2, empty;
        Target target;
    } cases[] = {
        {3, 1, 3, 1, 0, true, true, false, kDss1},
        {0, 1, 3, 1, 0, true, true, false, kNone}, // level word first
        {3, 0, 3, 1, 0, true, true, false, kNone},
        {3, 1, 3, 1, 0, false, true, false, kNone}, // no DSS1 decoder: never called
        {3, 1, 3, 1, 0, true, true, true, kNone},   // length 0
        {3, 1, 3, 1, 1, true, true, false, kDss2},
        {3, 1, 3, 0, 1, true, true, false, kNone}, // BCAPI never falls back to DSS1
        {3, 1, 0, 1, 1, true, true, false, kNone},
        {3, 1, 3, 1, 1, true, false, false, kNone}, // no DSS2 decoder yet
    };
    for (const auto& c : cases) {
        // Each row writes all five options and both pointers, so its outcome does not depend on
        // SetUp or on the row before.
        context.options.DSS1Level = c.dss1Level;
        context.options.CapiDSS1IEDecoding = c.dss1Decoding;
        context.options.Q2931Level = c.q2931Level;
        context.options.CapiDSS2IEDecoding = c.dss2Decoding;
        context.options.BCAPI = c.bcapi;
        // With a null pointer the element must come out as plain octets, without any attempt at a
        // call.
        context.dss1 = c.haveDss1 ? &fake : nullptr;
        context.dss2 = c.haveDss2 ? &fake : nullptr;
        const std::string t = Decode(c.empty ? emptyBc : withBc);
        const std::string bc = Block(t, "BC");
        // The index comes from the distance to the start of the array, so `c` has to stay a
        // reference. A copy would not lie inside `cases` and the subtraction would be meaningless.
        const size_t row = &c - cases;
        switch (c.target) {
        case kNone:
            EXPECT_TRUE(fake.calls.empty()) << row;
            EXPECT_EQ(bc, c.empty ? L("BC") : plain) << row;
            break;
        case kDss1:
        case kDss2:
            ASSERT_EQ(fake.calls.size(), 1u) << row;
            EXPECT_EQ(fake.calls[0].decoder,
                      c.target == kDss1 ? RecordingSignalling::kDss1Content : RecordingSignalling::kDss2Content)
                << row;
            // 0x04 is the bearer capability in both decoders' sets, so identifier, content,
            // direction and indent are checked alike for the two targets.
            EXPECT_EQ(fake.calls[0].ieId, 0x04) << row;
            EXPECT_EQ(fake.calls[0].content, (Bytes{0x80, 0x90, 0xA3})) << row;
            EXPECT_EQ(fake.calls[0].direction, 0u) << row;
            EXPECT_EQ(fake.calls[0].indent, 5) << row;
            // On a line of its own, the next parameter on the next.
            EXPECT_NE(t.find(plain + (c.target == kDss1 ? "\nDSS1 04\n" : "\nDSS2 04\n") + L("LLC", NP)),
                      std::string::npos)
                << t;
            break;
        }
    }
}

// 300 is 0x12C, so a length squeezed into one octet would arrive as 0x2C, which is 44. The number
// is parameter 1 and the bearer capability parameter 4, hence their order in the recorded calls.
TEST_F(CapiParameters, ElementsAreHandedOnWhole) {
    // 300 octets: the three-octet length form; nothing is cut to a length octet.
    Bytes bc(300, 0xA3);
    Bytes number(300, '5');
    // Bit 7 is set, so no octet 3a is looked for and the remaining 299 octets are digits.
    number[0] = 0x81;
    const CapiMessage m = std::move(CapiMessage(0x8202).Word(1).Empty().Struct(number).Empty().Empty().Struct(bc));
    for (bool broadband : {false, true}) {
        HandOff(broadband);
        Decode(m);
        ASSERT_EQ(fake.calls.size(), 2u) << broadband;
        EXPECT_EQ(fake.calls[0].ieId, 0x6C);
        EXPECT_EQ(fake.calls[0].length, 300u) << broadband;
        EXPECT_EQ(fake.calls[0].content, number);
        EXPECT_EQ(fake.calls[1].ieId, 0x04);
        EXPECT_EQ(fake.calls[1].length, 300u) << broadband;
    }
}

// DISCONNECT_REQ carries Additional Info as its parameter 0.
CapiMessage DiscReq(const Bytes& addInfo) { return std::move(CapiMessage(0x8004).Struct(addInfo)); }

// The first word of the structure picks the layout of the rest. Values 5 and 6 are known only with
// BCAPI on; with it off they are printed as unspecified, followed by the whole structure. After a
// known layout just the surplus is listed, so {2, 0, 7} leaves 07H.
TEST_F(CapiParameters, AdditionalInfoBChannel) {
    Bytes mask(30);
    // The mask octets all differ, so a wrong start or a lost octet shows up in the text.
    for (size_t i = 0; i < mask.size(); ++i) mask[i] = uint8_t(i + 1);
    // Channel value 3 and operation 1, each a word with the low octet first, come before the mask.
    // The mask is complete at 31 octets, which makes 35 in all.
    Bytes leased = {3, 0, 1, 0};
    leased.insert(leased.end(), mask.begin(), mask.end()); // 34 octets: one short
    Bytes exact = leased;
    exact.push_back(0x1F);
    // The list in each row ends after its first structure, so the four others are reported as not
    // present, in their fixed order.
    const std::string rest =
        Lines({L("  Keypad data", NP), L("  User User  ", NP), L("  Facility   ", NP), L("  Send.Complete", NP)});
    // clang-format off
    struct Case {
        // {5, 0, 1, 0, 8, 0, 0x20, 0, 0xEE} reads as channel 5, operation 1, VPI 8, VCI 0x20 = 32,
        // with EEH left over. {5, 0, 7, 0, 8} has a single octet left for the VPI word: it is
        // shown raw as 08H and the VCI keeps a bare label.
        Bytes channel;
        uint16_t bcapi;
        std::vector<std::string> lines;   // after the "  B Channel" line
    } cases[] = {
        {{0, 0}, 0, {L("    Channel", "use B channel")}},
        {{2, 0, 7}, 0, {L("    Channel", "use neither B or D channel"), L("    unexpected", "07H ")}},
        {{9}, 0, {L("    Too short", "09H ")}},
        {{5, 0}, 0, {L("    Channel", "unspecified B Channel Info 5    "), L("    unexpected! ", "05H 00H ")}},
        {{5, 0}, 1,
         {L("    Channel", "use broadband extension VPI/VCI allocation (PVCs only)"), L("    Operation"), L("    VPI"),
          L("    VCI")}},
        {{5, 0, 1, 0, 8, 0, 0x20, 0, 0xEE}, 1,
         {L("    Channel", "use broadband extension VPI/VCI allocation (PVCs only)"),
          L("    Operation", "DCE (answer) mode"), L("    VPI", "8    "), L("    VCI", "32   "),
          L("    unexpected", "EEH ")}},
        {{5, 0, 7, 0, 8}, 1,
         {L("    Channel", "use broadband extension VPI/VCI allocation (PVCs only)"),
          L("    Operation", "unknown mode 7    "), L("    VPI", "08H "), L("    VCI")}},
        {leased, 0,
         {L("    Channel", "use channel allocation (leased lines only)"), L("    Operation", "DCE (answer) mode"),
          L("    Chann.Mask", "More Bytes expected "), L("", OctetList(mask))}},
        {exact, 0,
         {L("    Channel", "use channel allocation (leased lines only)"), L("    Operation", "DCE (answer) mode"),
          L("    Chann.Mask", OctetList(Bytes(exact.begin() + 4, exact.end())))}},
        {{3, 0, 0}, 0, {L("    Channel", "use channel allocation (leased lines only)"), L("    Too short", "00H ")}},
        {{4, 0}, 0, {L("    Channel", "use channel identification information element"), L("    Too short")}},
        // The channel identification, then a structure too many.
        {{4, 0, 1, 0x89, 1, 0xAA}, 0,
         {L("    Channel", "use channel identification information element"), L("    ChanIdent", "89H "),
          L("Unexsp. Struct", "AAH ")}},
        {{6, 0, 2, 1, 2}, 1,
         {L("    Channel", "use broadband extension connection identifier information element"),
          L("    ConnIdent", "01H 02H ")}},
        {{6, 0}, 0, {L("    Channel", "unspecified B Channel Info 6    "), L("    unexpected! ", "06H 00H ")}},
    };
    // clang-format on
    for (const auto& c : cases) {
        context.options.BCAPI = c.bcapi;
        // Two lengths wrap the row, one before the channel structure and one before the whole
        // list, so {0, 0} travels as 03 02 00 00.
        const Bytes info = StructList({c.channel});
        std::string want = L("Add.Info", OctetList(info)) + "\n" + L("  B Channel");
        for (const auto& l : c.lines) want += "\n" + l;
        want += "\n" + rest;
        EXPECT_EQ(Block(Decode(DiscReq(info)), "Add.Info"), want) << OctetList(c.channel);
    }
}

TEST_F(CapiParameters, AdditionalInfoOtherStructures) {
    // Position alone gives each structure its meaning, and the sixth, {0x42}, has no place. The
    // facility structure holds a complete element, identifier 0x1C and length 2 included, while
    // keypad and user-user data are contents only.
    const Bytes info = StructList({{0, 0}, {'1', '2', '#'}, {0x04, 'a'}, {0x1C, 0x02, 0x91, 0xA1}, {1, 0}, {0x42}});
    const std::string infoLine = L("Add.Info", OctetList(info));
    // clang-format off
    EXPECT_EQ(Block(Decode(DiscReq(info)), "Add.Info"),
              Lines({infoLine, L("  B Channel"), L("    Channel", "use B channel"), L("  Keypad data", "'12' 23H "),
                     L("  User User  ", "04H 61H "), L("  Facility   ", "1CH 02H 91H A1H "),
                     L("  Send.Complete"), L("    Mode", "Send the Sending Complete IE"),
                     L("Unexsp. Struct", "42H ")}));
    // clang-format on
    // Send.Complete modes.
    // clang-format off
    struct { Bytes mode; std::vector<std::string> lines; } modes[] = {
        {{0, 0}, {L("    Mode", "Do not send the Sending Complete IE (default)")}},
        {{7, 0, 9}, {L("    Mode", "unspecified 7    "), L("    unexpected", "09H ")}},
    };
    // clang-format on
    for (const auto& m : modes) {
        // Four empty structures hold the places in front, so that the mode is read as the fifth.
        const std::string t = Decode(DiscReq(StructList({{}, {}, {}, {}, m.mode})));
        std::string want = L("  Send.Complete");
        for (const auto& l : m.lines) want += "\n" + l;
        // The separator behind the block shows that nothing follows the mode lines.
        EXPECT_NE(t.find(want + "\n" + kSep78), std::string::npos) << t;
    }

    // The elements go to DSS1 whatever BCAPI says; the connection identifier
    // of a broadband B channel goes to DSS2.
    for (uint16_t bcapi : {0, 1}) {
        context.options.BCAPI = bcapi;
        context.options.CapiDSS1IEDecoding = 1;
        context.options.CapiDSS2IEDecoding = 1;
        const std::string t = Decode(DiscReq(info));
        // Keypad, user-user and facility make the three calls, in list order. Channel value 0 and
        // the Send.Complete mode contain no element to pass on.
        ASSERT_EQ(fake.calls.size(), 3u) << bcapi;
        EXPECT_EQ(fake.calls[0].decoder, RecordingSignalling::kDss1Content);
        EXPECT_EQ(fake.calls[0].ieId, 0x2C);
        EXPECT_EQ(fake.calls[0].content, (Bytes{'1', '2', '#'}));
        EXPECT_EQ(fake.calls[1].ieId, 0x7E);
        // A run consists of elements that bring their own identifiers, so there is no ieId to
        // check and the content still starts with 1CH 02H.
        EXPECT_EQ(fake.calls[2].decoder, RecordingSignalling::kDss1Run);
        EXPECT_EQ(fake.calls[2].content, (Bytes{0x1C, 0x02, 0x91, 0xA1}));
        EXPECT_NE(t.find(L("  Facility   ", "1CH 02H 91H A1H ") + "\nDSS1 run\n" + L("  Send.Complete")),
                  std::string::npos);
    }
    // The options are those of the loop's last pass, BCAPI 1 and both switches on. Channel value 6
    // further down depends on that, as it is unspecified without BCAPI.
    Decode(DiscReq(StructList({{4, 0, 1, 0x89}})));
    ASSERT_EQ(fake.calls.size(), 1u);
    EXPECT_EQ(fake.calls[0].ieId, 0x18);
    Decode(DiscReq(StructList({{6, 0, 2, 1, 2}})));
    ASSERT_EQ(fake.calls.size(), 1u);
    EXPECT_EQ(fake.calls[0].decoder, RecordingSignalling::kDss2Content);
    EXPECT_EQ(fake.calls[0].ieId, 0x5A);
    // The inner length octet 2 has been taken off; the element is the two octets behind it.
    EXPECT_EQ(fake.calls[0].content, (Bytes{1, 2}));

    // Absent and empty Additional Info.
    EXPECT_EQ(Block(Decode(CapiMessage(0x8004)), "Add.Info"), L("Add.Info", NP));
    EXPECT_EQ(Block(Decode(CapiMessage(0x8004).Empty()), "Add.Info"), L("Add.Info"));
}

CapiMessage InfoInd(uint16_t number, const Bytes& element) {
    return std::move(CapiMessage(0x8208).Word(number).Struct(element));
}

TEST_F(CapiParameters, InfoElementCharging) {
    // Two 32-bit amounts, low octet first, and one octet more: 0x01F4 is 500 and 0x0A is 10. The
    // lone 03 is half a multiplier word, so that field cannot be read, and the expected line lists
    // the whole element instead.
    const Bytes nine = {0xF4, 0x01, 0, 0, 0x0A, 0, 0, 0, 0x03};
    // clang-format off
    struct Case {
        // The top bits are looked at before the low octet: 0x4001 and 0x8001 both end in 01, but
        // only the first is decoded as charges.
        uint16_t number;
        // In the twelve-octet row the multiplier word 0003 is printed as "1". The currency sign is
        // a structure with its own length, which says 3 while one octet is left, hence needed 3
        // and possible 1.
        Bytes element;
        std::vector<std::string> lines;   // the block
    } cases[] = {
        // Charging units, chosen by the low octet of the info number.
        {0x4000, {0xF4, 0x01, 0, 0}, {L("Info Element"), L("    Charges", " 500")}},
        {0x4000, {0xF4, 0x01, 0, 0, 0xAA, 0xBB}, {L("Info Element"), L("    Charges", " 500"),
                                                   L("    unexpected", "AAH BBH ")}},
        // Unsigned.
        {0x4000, {0xFF, 0xFF, 0xFF, 0xFF}, {L("Info Element"), L("    Charges", "4294967295")}},
        {0x4000, {0xF4, 0x01},
         {L("Info Element", "Too short length for struct"), L("", "needed : 4    possible : 2    Data :F4H 01H ")}},
        {0x4001, nine,
         {L("Info Element", "National Currency"), L("", OctetList(nine)), L("    Charges", " 500"),
          L("    ExtCharges", "  10"), L("    Multiplier", OctetList(nine)), L("    CurrSign")}},
        {0x4001, {0xF4, 0x01, 0, 0, 0x0A, 0},
         {L("Info Element", "National Currency"), L("", "F4H 01H 00H 00H 0AH 00H "), L("    Charges", " 500"),
          L("    ExtCharges", "F4H 01H 00H 00H 0AH 00H "), L("    Multiplier"), L("    CurrSign")}},
        {0x4001, {0xF4, 0x01, 0, 0, 0x0A, 0, 0, 0, 0x03, 0, 0x03, 'E'},
         {L("Info Element", "National Currency"), L("", "F4H 01H 00H 00H 0AH 00H 00H 00H 03H 00H 03H 45H "),
          L("    Charges", " 500"), L("    ExtCharges", "  10"), L("    Multiplier", "1"),
          L("    CurrSign", "Too short length for struct"), L("", "needed : 3    possible : 1    Data :45H ")}},
        {0x4001, {0, 0, 0, 0, 0, 0, 0, 0, 0x09, 0, 0x01, 'E', 'X'},
         {L("Info Element", "National Currency"), L("", "00H 00H 00H 00H 00H 00H 00H 00H 09H 00H 01H 45H 58H "),
          L("    Charges", "   0"), L("    ExtCharges", "   0"), L("    Multiplier", "Unknown:  9"),
          L("    CurrSign", "45H "), L("    unexpected", "58H ")}},
        // Other supplementary information: the octets.
        {0x4005, {1, 2, 3, 4}, {L("Info Element", "01H 02H 03H 04H ")}},
        // An element or a message type: the octets alone.
        {0x0018, {0x89}, {L("Info Element", "89H ")}},
        {0x8001, {0x01}, {L("Info Element", "01H ")}},
    };
    // clang-format on
    for (const auto& c : cases) {
        std::string want;
        for (const auto& l : c.lines) want += (want.empty() ? "" : "\n") + l;
        EXPECT_EQ(Block(Decode(InfoInd(c.number, c.element)), "Info Element"), want) << std::hex << c.number;
    }
    // Absent and empty are settled before the charges are decoded, so neither leads to a message
    // about a length that is too short.
    EXPECT_EQ(Block(Decode(CapiMessage(0x8208).Word(0x4000)), "Info Element"), L("Info Element", NP));
    EXPECT_EQ(Block(Decode(CapiMessage(0x8208).Word(0x4000).Empty()), "Info Element"), L("Info Element"));
}

TEST_F(CapiParameters, InfoElementHandOff) {
    HandOff(false);
    // An element below 0x4000 goes on with the info number's low octet.
    const std::string t = Decode(InfoInd(0x0018, {0x89}));
    ASSERT_EQ(fake.calls.size(), 1u);
    EXPECT_EQ(fake.calls[0].ieId, 0x18);
    EXPECT_NE(t.find(L("Info Element", "89H ") + "\nDSS1 18\n" + kSep78), std::string::npos) << t;
    // 0xC018 has the same low octet as the element above but its top bits are set, so a test of
    // the low octet alone would wrongly hand it on. Four zero octets are enough for a complete
    // charge value under 0x4000.
    for (uint16_t number : {0x4000, 0x8001, 0xC018}) {
        Decode(InfoInd(number, {0, 0, 0, 0}));
        EXPECT_TRUE(fake.calls.empty()) << number;
    }
    HandOff(true);
    Decode(InfoInd(0x0078, {0x01})); // beyond the DSS1 set: DSS2 all the same
    ASSERT_EQ(fake.calls.size(), 1u);
    EXPECT_EQ(fake.calls[0].decoder, RecordingSignalling::kDss2Content);
    EXPECT_EQ(fake.calls[0].ieId, 0x78);
    // An absent parameter: nothing at all.
    Decode(CapiMessage(0x8208).Word(0x0018));
    // Decode emptied the list before this message, so the call for 0x78 is not what is being
    // looked at.
    EXPECT_TRUE(fake.calls.empty());
}

} // namespace
} // namespace ls::test
