// The broadband extension's parameters: B-Connect Info with its BCIP and
// traffic parameters, B-Alert Info, B-Activate and both forms of
// B-ListenProfile, and the elements they hand to DSS2.
#include <string>

#include "CapiFixture.h"

namespace ls::test {
namespace {

// Puts a line break between lines and none at the end, which is the form Decode's result is
// compared with. The expected lines are collected in vectors at run time, since the tables add
// shared lines around those of each case.
std::string Join(const std::vector<std::string>& lines) {
    std::string s;
    for (const auto& l : lines) s += (s.empty() ? "" : "\n") + l;
    return s;
}

// CONNECT_REQ with B-Connect Info as parameter 9.
CapiMessage ConnReq(const Bytes& bConnect) {
    CapiMessage m(0x8002);
    m.Word(1);
    // Nine empty structures fill parameters 0 to 8, counted after the address and the word, so the
    // next one is number 9.
    for (int i = 0; i < 9; ++i) m.Empty();
    // Struct returns a reference to the local message; moving from it fills the return value
    // without copying the octets.
    return std::move(m.Struct(bConnect));
}

class CapiBroadband : public CapiTest {
protected:
    RecordingSignalling fake;
    void SetUp() override {
        context.options.BCAPI = 1;
        // With 0 the B-ListenProfile is read as plain masks; 1 selects the form with one structure
        // per mask.
        context.options.BCAPIold = 0;
        // Both pointers lead to the same object, so a call has to be told apart by its recorded
        // decoder value, not by the object it reached.
        context.dss1 = &fake;
        context.dss2 = &fake;
    }
    std::string Decode(const CapiMessage& m, const std::string& label) {
        Make(kDetailed);
        Clear();
        // Cleared right before the message is fed, so that calls holds what this one message
        // caused.
        fake.calls.clear();
        Feed(Rec(kPutMessage, m.Build()));
        return Block(Flushed(), label);
    }
};

// The eight elements that come after BCIP, in decoding order. A parameter that ends after its BCIP
// reports each of them as absent.
const std::vector<std::string> kNoElements = {
    L("  AALParams", NP), L("  ATM-TrafDesc", NP), L("  B-BC", NP),      L("  B-HLI", NP),
    L("  B-LLI", NP),     L("  End-t-End-TD", NP), L("  QoS-Param", NP), L("  TransNetwSel", NP),
};

// BCIP holds two double words, the AAL and bearer values, and then two structures whose layout
// depends on them. AAL value 2 gives the first structure a subtype and a rate, while for 5 the
// same octets 01 10 stay raw. The bearer value sets the traffic fields: two for 1 and 4, six and
// an options mask for 2, four for 5. A field with too few octets shows those it has, and the
// fields after it are bare labels.
TEST_F(CapiBroadband, BcipAndTrafficParameters) {
    struct Case {
        Bytes bcip;
        std::vector<std::string> lines; // after the BCIP's octet line
    } cases[] = {
        {Dwords({5, 3}),
         {L("    AAL value", "5 - Service: AAL 5"),
          L("    Bearer val.", "3 - Service: Variable Bit Rate (VBR) non real time"), L("    AALAddPara", NP),
          L("    TraffPara", NP)}},
        // AAL 1 parameters; constant bit rate cut short after the forward PCR.
        {Concat({Dwords({2, 1}), StructList({{1, 16, 9}, Concat({Dwords({1000}), {0x11, 0x22}})})}),
         {L("    AAL value", "2 - Service: AAL 1"), L("    Bearer val.", "1 - Service: Constant Bit Rate (CBR)"),
          L("    AALAddPara"), L("    Subtype", "voice-band signal based on 64 kbit/s (G.711/G.722)"),
          L("    CBR rate", "2048 kbit/s"), L("    unexpected", "09H "), L("    TraffPara"),
          L("    ForwPCR", "1000   "), L("    BackwPCR", "11H 22H ")}},
        {Concat({Dwords({2, 0}), StructList({{3, 2}, {7}})}),
         {L("    AAL value", "2 - Service: AAL 1"), L("    Bearer val.", "0 - Service: no predifined profile"),
          L("    AALAddPara"), L("    Subtype", "Reserved: 03H "), L("    CBR rate", "Reserved: 02H "),
          L("    TraffPara", "07H ")}},
        {Concat({Dwords({2, 9}), StructList({{5}})}),
         {L("    AAL value", "2 - Service: AAL 1"), L("    Bearer val.", "Reserved: 0000 0009"), L("    AALAddPara"),
          L("    Subtype", "video signal transport"), L("    CBR rate"), L("    TraffPara", NP)}},
        // The same parameters for AAL 5: octets.
        {Concat({Dwords({5, 4}), StructList({{1, 16}, Dwords({12345678, 0x80000000, 7})})}),
         {L("    AAL value", "5 - Service: AAL 5"), L("    Bearer val.", "4 - Service: Unspecified Bit Rate (UBR)"),
          L("    AALAddPara", "01H 10H "), L("    TraffPara"), L("    ForwPCR", "12345678"),
          L("    BackwPCR", "2147483648"), L("    unexpected", "07H 00H 00H 00H ")}},
        // Variable bit rate with the options mask.
        {Concat({Dwords({0x10001, 2}), StructList({{}, Dwords({1, 2, 3, 4, 5, 6, 3})}), StructList({{0xEE}})}),
         {L("    AAL value", "Reserved: 0001 0001"),
          L("    Bearer val.", "2 - Service: Variable Bit Rate (VBR) real time"), L("    AALAddPara"),
          L("    TraffPara"), L("    ForwPCR", "1      "), L("    BackwPCR", "2      "), L("    ForwSCR", "3      "),
          L("    BackwSCR", "4      "), L("    ForwMBS", "5      "), L("    BackwMBS", "6      "),
          L("    TrafManageOpt", "0000 0003"), L("", "tf (tagging forward)"), L("", "tb (tagging backward)"),
          L("Unexsp. Struct", "EEH ")}},
        // Available bit rate, one field short: the rest are label lines.
        {Concat({Dwords({0, 5}), StructList({{}, Concat({Dwords({1, 2}), {9}})})}),
         {L("    AAL value", "0 - Service: no predifined profile"),
          L("    Bearer val.", "5 - Service: Available Bit Rate (ABR)"), L("    AALAddPara"), L("    TraffPara"),
          L("    ForwPCR", "1      "), L("    BackwPCR", "2      "), L("    ForwMCR", "09H "), L("    BackwMCR")}},
        // Too short for its two values.
        {{1, 0, 0},
         {L("    AAL value", "01H 00H 00H "), L("    Bearer val."), L("    AALAddPara", NP), L("    TraffPara", NP)}},
    };
    for (const auto& c : cases) {
        // Wrapping adds a length octet, so the B-Connect Info line has one octet more than the
        // BCIP line: eight octets of BCIP appear there as nine, starting with 08H.
        const Bytes param = StructList({c.bcip});
        std::vector<std::string> want = {L("B-Connect Info", OctetList(param)), L("  BCIP", OctetList(c.bcip))};
        want.insert(want.end(), c.lines.begin(), c.lines.end());
        // Nothing follows BCIP in the parameter, so every case ends with the same eight absent
        // elements.
        want.insert(want.end(), kNoElements.begin(), kNoElements.end());
        EXPECT_EQ(Decode(ConnReq(param), "B-Connect Info"), Join(want)) << OctetList(c.bcip);
    }
}

// With element decoding switched on, each element's raw octets are followed by the text of the
// signalling decoder, called with the identifier that belongs to the element's position. BCIP is
// decoded by the CAPI code itself and leads to no such call.
TEST_F(CapiBroadband, ElementsGoToDss2) {
    context.options.CapiDSS2IEDecoding = 1;
    context.options.CapiDSS1IEDecoding = 1;
    // Every element has a different octet, so a mix-up of two positions would show. The tenth
    // structure is one more than the parameter has room for.
    const Bytes param = StructList({{}, {0x01}, {0x02}, {0x03}, {0x04}, {0x05}, {0x06}, {0x07}, {0x08}, {0x09, 0x0A}});
    const std::string t = Decode(ConnReq(param), "B-Connect Info");
    EXPECT_EQ(t, Join({L("B-Connect Info", OctetList(param)), L("  BCIP"), L("  AALParams", "01H "), "DSS2 58",
                       L("  ATM-TrafDesc", "02H "), "DSS2 59", L("  B-BC", "03H "), "DSS2 5E", L("  B-HLI", "04H "),
                       "DSS2 5D", L("  B-LLI", "05H "), "DSS2 5F", L("  End-t-End-TD", "06H "), "DSS2 42",
                       L("  QoS-Param", "07H "), "DSS2 5C", L("  TransNetwSel", "08H "), "DSS2 78",
                       L("Unexsp. Struct", "09H 0AH ")}));
    // Eight calls for ten structures: the empty BCIP and the surplus one at the end are not handed
    // over. ASSERT stops the test here if the count is wrong.
    ASSERT_EQ(fake.calls.size(), 8u);
    for (const auto& c : fake.calls) {
        // Needed because dss1 and dss2 are the same object; the recorded value shows that the DSS2
        // side was asked.
        EXPECT_EQ(c.decoder, RecordingSignalling::kDss2Content);
        EXPECT_EQ(c.indent, 5);
    }

    // B-Alert Info of ALERT_REQ (parameter 1), B-Activate of CONNECT_RESP
    // (parameter 5) and CONNECT_ACTIVE_IND (parameter 3).
    const Bytes alert = StructList({{0x80, 0x90, 0xA3}, {0x91, 0x81}, {}});
    // The narrowband elements go to DSS2 too, as 04 and 7D. The third structure is surplus and
    // empty, which the output words as "Empty Struct".
    EXPECT_EQ(Decode(CapiMessage(0x8001).Empty().Struct(alert), "B-Alert Info"),
              Join({L("B-Alert Info", OctetList(alert)), L("  NarrowbBC", "80H 90H A3H "), "DSS2 04",
                    L("  NarrowbHLC", "91H 81H "), "DSS2 7D", L("Unexsp. Struct", "Empty Struct")}));
    const Bytes activate = StructList({{1}, {2}, {3}, {4}, {5}});
    // Shared by the two checks below, since the block must not depend on which message carries the
    // parameter.
    const std::string activated = Join({L("B-Activate", OctetList(activate)), L("  AALParams", "01H "), "DSS2 58",
                                        L("  B-LLI", "02H "), "DSS2 5F", L("  End-t-End-TD", "03H "), "DSS2 42",
                                        L("  NarrowbBC", "04H "), "DSS2 04", L("  NarrowbHLI", "05H "), "DSS2 7D"});
    EXPECT_EQ(
        Decode(CapiMessage(0x8302).Word(0).Empty().Empty().Empty().Empty().Empty().Struct(activate), "B-Activate"),
        activated);
    EXPECT_EQ(Decode(CapiMessage(0x8203).Empty().Empty().Empty().Struct(activate), "B-Activate"), activated);
    // Absent and truncated structures.
    const Bytes cut = {3, 0x80, 0x90, 0xA3, 5, 0x91};
    // The second length octet claims 5 with a single octet behind it, so "possible : 2" includes
    // the length octet itself. The element before it is still decoded, and the broken one gets no
    // DSS2 line.
    EXPECT_EQ(Decode(CapiMessage(0x8001).Empty().Struct(cut), "B-Alert Info"),
              Join({L("B-Alert Info", OctetList(cut)), L("  NarrowbBC", "80H 90H A3H "), "DSS2 04", L("  NarrowbHLC"),
                    L("", "Too short length for struct"), L("", "needed : 5    possible : 2    Data :05H 91H ")}));
    // The message ends before the parameter, which gives NP; in the next check a zero length octet
    // is there, which gives the bare label.
    EXPECT_EQ(Decode(CapiMessage(0x8001).Empty(), "B-Alert Info"), L("B-Alert Info", NP));
    EXPECT_EQ(Decode(CapiMessage(0x8001).Empty().Empty(), "B-Alert Info"), L("B-Alert Info"));
}

// Each mask is printed in hexadecimal, then one line per set bit, counted from 0. 0x24 sets bits 2
// and 5, hence AAL 1 and AAL 5; in 0x41 bit 0 is "any match" and bit 6 has no name, so its number
// is shown. A mask with fewer than four octets is listed raw. In the plain form a missing second
// mask leaves no line at all, while the structured form reports it as NP.
TEST_F(CapiBroadband, ListenProfile) {
    // LISTEN_REQ (parameter 2) and LISTEN_CONF (parameter 0).
    auto listen = [](const Bytes& profile) {
        // The three double words and two empty structures put the profile at parameter 2.
        return std::move(CapiMessage(0x8005).Dword(0).Dword(0).Dword(0).Empty().Empty().Struct(profile));
    };
    // clang-format off
    struct Case {
        uint16_t old;
        Bytes profile;
        std::vector<std::string> lines;   // after the octet line
    } cases[] = {
        {0, Dwords({0x24, 0x02}),
         {L("    AALMask", "0000 0024"), L("", "AAL 1 "), L("", "AAL 5 "), L("    BearerMask1", "0000 0002"),
          L("", "Constant Bit Rate (CBR)")}},
        {0, {0x24, 0x00}, {L("    AALMask", "24H 00H ")}},
        {0, Dwords({0x41}), {L("    AALMask", "0000 0041"), L("", "any match "), L("", "Unspecified AALMask 6")}},
        {0, Concat({Dwords({0, 0x41}), {0xFF}}),
         {L("    AALMask", "0000 0000"), L("    BearerMask1", "0000 0041"), L("", "any match "),
          L("", "Unspecified BearerMask 6"), L("    unexpected", "FFH ")}},
        {0, Concat({Dwords({0}), {1, 2}}), {L("    AALMask", "0000 0000"), L("    BearerMask1", "01H 02H ")}},
        // The older form: a structure per mask.
        {1, StructList({Dwords({0x80000000}), {1, 2}}),
         {L("  B-InfoMask"), L("    InfoMask1", "8000 0000"), L("", "Unspecified InfoMask 31"), L("  BCIP-AALMask"),
          L("    AALMask1", "01H 02H "), L("  BCIP-BearerMask", NP)}},
        {1, StructList({{}, Dwords({2}), Concat({Dwords({0x3F}), {7}}), {9}}),
         {L("  B-InfoMask"), L("  BCIP-AALMask"), L("    AALMask1", "0000 0002"), L("", "AAL voice "),
          L("  BCIP-BearerMask"), L("    BearerMask1", "0000 003F"), L("", "any match "),
          L("", "Constant Bit Rate (CBR)"), L("", "Variable Bit Rate (VBR) real time"),
          L("", "Variable Bit Rate (VBR) non real time"), L("", "Unspecified Bit Rate (UBR)"),
          L("", "Available Bit Rate (ABR)"), L("    unexpected", "07H "), L("Unexsp. Struct", "09H ")}},
    };
    // clang-format on
    for (const auto& c : cases) {
        // The form cannot be told from the octets, so the option has to match the way the case was
        // built.
        context.options.BCAPIold = c.old;
        std::vector<std::string> want = {L("B-ListenProfile", OctetList(c.profile))};
        want.insert(want.end(), c.lines.begin(), c.lines.end());
        EXPECT_EQ(Decode(listen(c.profile), "B-ListenProfile"), Join(want)) << OctetList(c.profile);
    }
    // The last cases of the table leave this at 1, but the LISTEN_CONF check below sends a plain
    // mask.
    context.options.BCAPIold = 0;
    EXPECT_EQ(Decode(CapiMessage(0x8105).Word(0).Struct(Dwords({4})), "B-ListenProfile"),
              Join({L("B-ListenProfile", "04H 00H 00H 00H "), L("    AALMask", "0000 0004"), L("", "AAL 1 ")}));
    // Without the extension the parameter is not decoded as one.
    context.options.BCAPI = 0;
    // An empty string means that no block with this label was found in the output.
    EXPECT_EQ(Decode(listen(Dwords({4})), "B-ListenProfile"), "");
}

} // namespace
} // namespace ls::test
