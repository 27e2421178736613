// CAPI 2.0 messages: names and fixed parts in both forms, unknown messages,
// the reports of unexpected octets, parameters and structures, messages
// that run past their record, the hand-off of elements and the capture files.
#include <sys/stat.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>

#include "CapiFixture.h"
#include "TempFiles.h"

namespace ls::test {
namespace {

// The detailed header of a message of ApplID 1, number 2 and Controller 1.
std::string Header(const std::string& name, int length) {
    // Works only for messages built with the default address: the second line is fixed to
    // Controller 1, so tests that pass another address search for their own label instead.
    return "    " + Pad(name, 16) + ": " + Pad(std::to_string(length), 4) + "ApplID : 0001H Number : 0002H\n" +
           L("Controller", "0000 00 01");
}
// The short header of the same message.
std::string ShortHeader(const std::string& name, int length) {
    // The length is right-aligned in four columns, so 14 gives "(0001H,0002H,  14)". It must have
    // at most four digits, because 4 - n.size() is unsigned and would wrap to a huge count of
    // spaces.
    std::string n = std::to_string(length);
    return Pad(name, 16) + " (0001H,0002H," + std::string(4 - n.size(), ' ') + n + ")  CID=0000 00 01";
}

// One row of the message table. A row is built once and its octets are decoded twice, so the
// detailed and the short expectation describe the same message. The name is both the expected text
// and the label of a failure.
struct MessageCase {
    const char* name;
    // Kept as a builder, so that the expected length comes from the octets really built and is not
    // repeated by hand in each row.
    CapiMessage message;
    std::vector<std::string> detailed;   // the lines after the header
    // Starts with its own blanks, since it is joined to the header without a separator. It stays
    // empty for messages whose short form is the header alone.
    std::string brief;                   // appended to the short header line
    std::vector<std::string> briefLines; // lines after it
};

// Starts each test with the broadband extension off, because it changes what the decoder makes of
// octets after the plain CAPI 2.0 fields. Tests that need it set BCAPI to 1 in their body.
class CapiMessages : public CapiTest {
protected:
    void SetUp() override { context.options.BCAPI = 0; }
};

// The rows carry little more than the fixed fields, so structure parameters that were not added
// must show the NP text. Flag texts depend on the direction: bit 4 is "UI frame" in DATA_B3_REQ
// (0014H is bits 2 and 4) but "Break" in DATA_B3_IND (0090H is bits 4 and 7, and bit 7 has no text
// there). The 64-bit address is sent low half first, so 9ABCDEF0 and then 11223344 print as
// "1122:3344 9ABC:DEF0". The size check after the table catches a row lost in editing.
TEST_F(CapiMessages, EveryCapi20MessageWithItsFixedPart) {
    // clang-format off
    const std::vector<MessageCase> cases = {
        {"ALERT_REQ", CapiMessage(0x8001), {L("Add.Info", NP)}, "", {}},
        {"ALERT_CONF", CapiMessage(0x8101).Word(0), {L("Info", "Alert initiated")}, "  Info   = 0000H", {}},
        {"CONN_REQ", CapiMessage(0x8002).Word(31),
         {L("CIP", "Unspecified CIP 31"), L("Called p.Num.", NP), L("Calling p. Num.", NP), L("Called p.S.", NP),
          L("Calling p.S.", NP), L("BProtocol", NP), L("BC", NP), L("LLC", NP), L("HLC", NP), L("Add.Info", NP)},
         "", {}},
        {"CONN_CONF", CapiMessage(0x8102).Word(0), {L("Info", "Connect initiated")}, "  Info   = 0000H", {}},
        {"CONN_IND", CapiMessage(0x8202).Word(31),
         {L("CIP", "Unspecified CIP 31"), L("Called p. Num.", NP), L("Calling p. Num.", NP), L("Called p.S.", NP),
          L("Calling p.S.", NP), L("BC", NP), L("LLC", NP), L("HLC", NP), L("Add.Info", NP),
          L("2nd Calling pNum", NP)},
         "", {}},
        {"CONN_RESP", CapiMessage(0x8302).Word(0),
         {L("Reject", "Accept the call"), L("BProtocol", NP), L("Connected p.N.", NP), L("Connected p.S.", NP),
          L("LLC", NP), L("Add.Info", NP)},
         "  Reject = 0000H", {}},
        {"CONN_ACT_IND", CapiMessage(0x8203), {L("Connected p.N.", NP), L("Connected p.S.", NP), L("LLC", NP)}, "", {}},
        {"CONN_ACT_RESP", CapiMessage(0x8303), {}, "", {}},
        {"CONN_B3_REQ", CapiMessage(0x8082), {L("NCPI", NP)}, "", {}},
        {"CONN_B3_CONF", CapiMessage(0x8182).Word(0), {L("Info", "Connect initiated")}, "  Info   = 0000H", {}},
        {"CONN_B3_IND", CapiMessage(0x8282), {L("NCPI", NP)}, "", {}},
        {"CONN_B3_RESP", CapiMessage(0x8382).Word(2), {L("Reject", "Reject call, normal call clearing"), L("NCPI", NP)},
         "  Reject = 0002H", {}},
        {"CONN_B3ACT_IND", CapiMessage(0x8283), {L("NCPI", NP)}, "", {}},
        {"CONN_B3ACT_RESP", CapiMessage(0x8383), {}, "", {}},
        {"CONN_B3T90A_IND", CapiMessage(0x8288), {L("NCPI", NP)}, "", {}},
        {"CONN_B3T90A_RESP", CapiMessage(0x8388), {}, "", {}},
        {"DATA_B3_REQ", CapiMessage(0x8086).Dword(0x12345678).Word(100).Word(7).Word(0x0014).Dword(0x9ABCDEF0).Dword(0x11223344),
         {L("DataAddr", "1234:5678"), L("DataLength", "100  "), L("DataHandle", "7    "), L("Flags", "0014H"),
          L("", " - Delivery confirmation bit"), L("", " - UI frame"), L("Data64Addr", "1122:3344 9ABC:DEF0")},
         "  Size   = 100   Hdl=0007H", {}},
        {"DATA_B3_CONF", CapiMessage(0x8186).Word(7).Word(0),
         {L("DataHandle", "7    "), L("Info", "Data transmission initiated")}, "  Info   = 0000H Hdl=0007H", {}},
        {"DATA_B3_IND", CapiMessage(0x8286).Dword(0x00010002).Word(3).Word(0x8000).Word(0x0090),
         {L("DataAddr", "0001:0002"), L("DataLength", "3    "), L("DataHandle", "32768"), L("Flags", "0090H"),
          L("", " - Break"), L("", " - Unspecified Flag: 7")},
         "  Size   = 3     Hdl=8000H", {}},
        {"DATA_B3_RESP", CapiMessage(0x8386).Word(7), {L("DataHandle", "7    ")}, "                 Hdl=0007H", {}},
        {"DISC_B3_REQ", CapiMessage(0x8084), {L("NCPI", NP)}, "", {}},
        {"DISC_B3_CONF", CapiMessage(0x8184).Word(0), {L("Info", "Disconnect initiated")}, "  Info   = 0000H", {}},
        {"DISC_B3_IND", CapiMessage(0x8284).Word(0), {L("Reason B3", "Clearing according to protocol"), L("NCPI", NP)},
         "  Reason = 0000H", {}},
        {"DISC_B3_RESP", CapiMessage(0x8384), {}, "", {}},
        {"DISC_REQ", CapiMessage(0x8004), {L("Add.Info", NP)}, "", {}},
        {"DISC_CONF", CapiMessage(0x8104).Word(0), {L("Info", "Disconnect initiated")}, "  Info   = 0000H", {}},
        {"DISC_IND", CapiMessage(0x8204).Word(0), {L("Reason", "No cause available")}, "  Reason = 0000H", {}},
        {"DISC_RESP", CapiMessage(0x8304), {}, "", {}},
        {"FACILITY_REQ", CapiMessage(0x8080).Word(1),
         {L("Fac.Selector", "DTMF (Dual Tone Multi Frequency)"), L("Fac.Para", NP)}, "", {}},
        {"FACILITY_CONF", CapiMessage(0x8180).Word(0).Word(3),
         {L("Info", "Request accepted"), L("Fac.Selector", "Supplementary Services"), L("Fac.Para", NP)},
         "  Info   = 0000H", {}},
        {"FACILITY_IND", CapiMessage(0x8280).Word(9), {L("Fac.Selector", "unspecified Selector: 9    "), L("Fac.Para", NP)},
         "", {}},
        {"FACILITY_RESP", CapiMessage(0x8380).Word(0),
         {L("Fac.Selector", "Handset (external ISDN equipment) support"), L("Fac.Para", NP)}, "", {}},
        {"INFO_REQ", CapiMessage(0x8008), {L("Called p.Num.", NP), L("Add.Info", NP)}, "", {}},
        {"INFO_CONF", CapiMessage(0x8108).Word(0), {L("Info", "Transmission of information initiated")},
         "  Info   = 0000H", {}},
        {"INFO_IND", CapiMessage(0x8208).Word(0x4000),
         {L("Info number", "4000 Supplementary information: sum of charges in charging units"), L("Info Element", NP)},
         "", {}},
        {"INFO_RESP", CapiMessage(0x8308), {}, "", {}},
        {"LISTEN_REQ", CapiMessage(0x8005).Dword(0).Dword(0).Dword(0),
         {L("InfoMask", "0000 0000H No Info's"), L("CIPMask", "no signalling of incoming calls"), L("CIPMask2", "0"),
          L("Calling p. Num.", NP), L("Calling p.S.", NP)},
         "", {}},
        {"LISTEN_CONF", CapiMessage(0x8105).Word(0), {L("Info", "Listen is active")}, "  Info   = 0000H", {}},
        {"RESET_B3_REQ", CapiMessage(0x8087), {L("NCPI", NP)}, "", {}},
        {"RESET_B3_CONF", CapiMessage(0x8187).Word(0), {L("Info", "Reset initiated")}, "  Info   = 0000H", {}},
        {"RESET_B3_IND", CapiMessage(0x8287), {L("NCPI", NP)}, "", {}},
        {"RESET_B3_RESP", CapiMessage(0x8387), {}, "", {}},
        {"SEL_B_PROTO_REQ", CapiMessage(0x8041), {L("BProtocol", NP)}, "", {}},
        {"SEL_B_PROTO_CONF", CapiMessage(0x8141).Word(0), {L("Info", "Protocol change successful")}, "  Info   = 0000H",
         {}},
        {"MANU_REQ", CapiMessage(0x80FF).Dword(0x214D5641).Struct({1, 2}),
         {L("Manu ID", "214D5641 Manufacturer: AVM"), L("ManuSpecific", "02H 01H 02H ")}, "",
         {L("Manu ID", "214D5641 Manufacturer: AVM"), L("ManuSpecific", "02H 01H 02H ")}},
        {"MANU_CONF", CapiMessage(0x81FF).Dword(0x0051444C),
         {L("Manu ID", "0051444C Manufacturer: QDL Kalvoria GmbH"), L("ManuSpecific")}, "",
         {L("Manu ID", "0051444C Manufacturer: QDL Kalvoria GmbH"), L("ManuSpecific")}},
        {"MANU_IND", CapiMessage(0x82FF).Dword(0x44444944),
         {L("Manu ID", "44444944 Manufacturer: Eicon Diehl"), L("ManuSpecific")}, "",
         {L("Manu ID", "44444944 Manufacturer: Eicon Diehl"), L("ManuSpecific")}},
        {"MANU_RESP", CapiMessage(0x83FF).Dword(0x12345678), {L("Manu ID", "12345678"), L("ManuSpecific")}, "",
         {L("Manu ID", "12345678"), L("ManuSpecific")}},
    };
    // clang-format on
    ASSERT_EQ(cases.size(), 48u);
    // The MANU rows are the ones with lines after the short header: both forms print the ID and
    // the manufacturer data. That data is shown as raw octets with the length octet included, so
    // Struct({1, 2}) reads "02H 01H 02H".
    for (const auto& c : cases) {
        const Bytes m = c.message.Build();
        // The header takes 12 octets, so ALERT_REQ gives 12, ALERT_CONF with its Info word 14, and
        // MANU_REQ 12 + 4 + 3 = 19.
        const int length = int(m.size());
        std::string detailed = kSep78 + "\n" + Header(c.name, length);
        // The newline goes before each line, so a message without parameters, such as
        // CONN_ACT_RESP, has its closing separator directly under the header and no blank line
        // between.
        for (const auto& l : c.detailed) detailed += "\n" + l;
        detailed += "\n" + kSep78;
        EXPECT_EQ(Decode(m, kDetailed), detailed) << c.name;
        // The short form has no separator lines and no trailing newline.
        std::string brief = ShortHeader(c.name, length) + c.brief;
        for (const auto& l : c.briefLines) brief += "\n" + l;
        EXPECT_EQ(Decode(m, kShort), brief) << c.name;
    }
}

// The text under a short header is indented by 20 blanks. The cases cover a value with a text of
// its own, a network cause and a value with no known text.
TEST_F(CapiMessages, ShortInfoLinesAndTexts) {
    // A reason or info value other than 0 adds a line of its text.
    EXPECT_EQ(Decode(CapiMessage(0x8284).Word(0x3301).Build(), kShort),
              ShortHeader("DISC_B3_IND", 14) + "  Reason = 3301H\n" + std::string(20, ' ') + "Protocol error Layer 1");
    // A network cause is not 0 and still adds no text line in the short form; the hex value in the
    // header line is all that is shown.
    EXPECT_EQ(Decode(CapiMessage(0x8204).Word(0x3490).Build(), kShort),
              ShortHeader("DISC_IND", 14) + "  Reason = 3490H");
    // The detailed form does explain it: the low octet of 3490H is the cause, printed in hex as
    // 90.
    EXPECT_EQ(Decode(CapiMessage(0x8204).Word(0x3490).Build(), kDetailed),
              Lines({kSep78, Header("DISC_IND", 14), L("Reason", "network cause 90"), kSep78}));
    EXPECT_EQ(Decode(CapiMessage(0x8102).Word(0x2002).Build(), kDetailed),
              Lines({kSep78, Header("CONN_CONF", 14), L("Info", "Illegal or incorrect Controller/PLCI/NCCI"), kSep78}));
    // The handle comes first in the message, but the short line prints Info before Hdl. A value
    // without a text is reported by its low octet alone, so 1234H gives "Unknown: 34H".
    EXPECT_EQ(Decode(CapiMessage(0x8186).Word(1).Word(0x1234).Build(), kShort),
              ShortHeader("DATA_B3_CONF", 16) + "  Info   = 1234H Hdl=0001H\n" + std::string(20, ' ') + "Unknown: 34H");
}

// The label names the most specific part of the address that is set: a high word other than 0
// makes it an NCCI, otherwise a PLCI octet other than 0 makes it a PLCI, otherwise it is a
// Controller. The last check uses a message of 8 octets, which ends before an address could start,
// so its short header has no CID.
TEST_F(CapiMessages, AddressLabelsAndMessagesWithoutAddress) {
    // clang-format off
    struct { uint32_t cid; const char* label; const char* shown; } cases[] = {
        {0x00010101, "NCCI", "0001 01 01"}, {0x00000101, "PLCI", "0000 01 01"}, {0x00000001, "Controller", "0000 00 01"},
    };
    // clang-format on
    for (auto c : cases) {
        // DISC_RESP has no parameters of its own, so the address line is the part of the text that
        // differs between the cases.
        const std::string t = Decode(CapiMessage(0x8304, 1, 2, c.cid).Build(), kDetailed);
        EXPECT_NE(t.find(L(c.label, c.shown)), std::string::npos) << t;
    }
    // Command 0x20 with a subcommand 0x8x carries no address.
    EXPECT_EQ(Decode(CapiMessage::Capi11(0x8220).Build(), kShort), "MSG20 (0x8220)   (0001H,0002H,   8)");
}

// In the CIP mask the bit number is the CIP value: 80010002H has bits 1, 16 and 31 set, which
// gives Speech, Telephony and the unspecified 31. CIPMask2 is not split into bits; a value other
// than 0 is shown whole.
TEST_F(CapiMessages, FixedFieldTexts) {
    // CIP value and masks, reject values, the info number forms.
    // clang-format off
    EXPECT_EQ(Decode(CapiMessage(0x8005).Dword(0x00000100).Dword(0x80010002).Dword(0x00020001).Build(), kDetailed),
              Lines({kSep78, Header("LISTEN_REQ", 24), L("InfoMask", "0000 0100H"), L("", "Channel identification "),
                     L("CIPMask", "8001 0002H"), L("", "Speech"), L("", "Telephony"), L("", "Unspecified CIP 31"),
                     L("CIPMask2", "unspecified CIPMask2 0002 0001H"), L("Calling p. Num.", NP),
                     L("Calling p.S.", NP), kSep78}));
    // clang-format on
    EXPECT_EQ(Decode(CapiMessage(0x8302).Word(9).Build(), kDetailed).find(L("Reject", "Unspecified Reject 9    ")) !=
                  std::string::npos,
              true);
    // clang-format off
    struct { uint16_t number; std::string shown; } infos[] = {
        {0x8001, "8001 ALERTING "},
        {0x4005, "4005 Supplementary information: Unknown 5"},
        {0x4001, "4001 Supplementary information: sum of charges in national currency"},
        {0x0028, "0028 Display"},
    };
    // clang-format on
    for (const auto& i : infos) {
        // The top bits of the info number choose how the rest is read. With 8000H set, the low
        // octet is a message type (01 is ALERTING); with 4000H set, it is a number of
        // supplementary information (5 is unknown); with neither, it is an information element
        // (28H is Display).
        const std::string t = Decode(CapiMessage(0x8208).Word(i.number).Build(), kDetailed);
        EXPECT_NE(t.find(L("Info number", i.shown)), std::string::npos) << t;
    }
}

// A command word without a name is printed as a number inside the name, and the header and address
// are still decoded. In the CAPI 1.1 case the two words after the 8-octet header fall where the
// address would be, so 0101H and 0 read as CID 0000 01 01.
TEST_F(CapiMessages, UnknownAndShortMessages) {
    // An unknown command word after a CAPI 2.0 header, dumped in the detailed form.
    const Bytes m = CapiMessage(0x8006).Build();
    // The dump shows the header in the byte order of the record, low octet first: 0C00 is length
    // 12, 0100 ApplID 1, 06 80 the command word 8006H, 0200 number 2, and then the address. The
    // blanks keep the text column in place: 26 characters of hex plus 28 here, 6 plus 48 for the
    // three-octet message below. Octet 80H appears there unchanged, the others as dots.
    EXPECT_EQ(Decode(m, {1, 1, 1, 0, 0, 0, 100}),
              Lines({kSep78, Header("MSG20 (0x8006)", 12), kSep78,
                     "  0C000100 06800200 01000000" + std::string(28, ' ') + ".....\x80......", " ", kSep78}));
    EXPECT_EQ(Decode(m, kShort), ShortHeader("MSG20 (0x8006)", 12));
    // A CAPI 1.1 subcommand alone does not select the CAPI 1.1 name.
    EXPECT_EQ(Decode(CapiMessage::Capi11(0x0003).Word(0x0101).Word(0).Build(), kShort),
              "MSG20 (0x0003)   (0001H,0002H,  12)  CID=0000 01 01");

    // Data length 0.
    EXPECT_EQ(Decode({}, kDetailed), Lines({kSep78, "    NULL_MSG        : ", kSep78}));
    // Decode takes a single message, so this case feeds its two records by hand. The expected text
    // is what both leave behind together.
    Make(kShort);
    Clear();
    Feed(Rec(kPutMessageCall, Words({0x1403, 1, 0, 0})));
    Feed(Rec(kPutMessage, {}));
    EXPECT_EQ(Flushed(), "-> NULL_MSG         ");
    // Shorter than the header: dumped in the detailed form, nothing in the short one.
    EXPECT_EQ(Decode({1, 2, 3}, {1, 1, 1, 0, 0, 0, 100}),
              Lines({kSep78, kSep78, "  010203" + std::string(48, ' ') + "...", " ", kSep78}));
    EXPECT_EQ(Decode({1, 2, 3}, kShort), "");
    // With option [0] at 0 a message prints nothing at all.
    EXPECT_EQ(Decode(m, {0, 1, 1, 0, 0, 0, 100}), "");
}

// What happens to surplus octets depends on the message. ALERT_CONF has no structure parameters,
// so the rest is listed as plain data; CONNECT_IND takes structures, so each surplus one is
// reported separately.
TEST_F(CapiMessages, UnexpectedOctetsParametersAndStructures) {
    EXPECT_EQ(
        Decode(CapiMessage(0x8101).Word(0).Octets({0xAB, 0xCD}).Build(), kDetailed),
        Lines({kSep78, Header("ALERT_CONF", 16), L("Info", "Alert initiated"), L("Unexsp Data", "ABH CDH "), kSep78}));
    // The short form does not mention the surplus octets, but its length of 16 still counts them.
    EXPECT_EQ(Decode(CapiMessage(0x8101).Word(0).Octets({0xAB, 0xCD}).Build(), kShort),
              ShortHeader("ALERT_CONF", 16) + "  Info   = 0000H");
    // CONNECT_IND with eleven parameters: 9 and 10 are unexpected.
    CapiMessage ind(0x8202);
    ind.Word(31);
    // Nine empty structures fill parameters 0 to 8, the last being the second calling number. The
    // structure added next is therefore number 9 and the empty one after it number 10.
    for (int i = 0; i < 9; ++i) ind.Empty();
    ind.Struct({0x11, 0x22}).Empty();
    const std::string t = Decode(ind.Build(), kDetailed);
    // Three kinds of nothing have to stay apart: a known parameter of length 0 prints its label
    // alone, one missing from the message prints the NP text, and an unknown one of length 0
    // prints "Empty Struct".
    EXPECT_NE(t.find(Lines({L("2nd Calling pNum"), L("Unexsp. Struct", "11H 22H "), L("Unexsp. Struct", "Empty Struct"),
                            kSep78})),
              std::string::npos)
        << t;
    // With the broadband extension parameter 9 is its own; 10 stays unexpected.
    context.options.BCAPI = 1;
    // The same octets are decoded again, now with 11H 22H as the broadband parameter. Its first
    // octet is taken as the length of the BCIP, 17. The "possible" count includes that length
    // octet, hence 2, while "needed" does not. After the failed structure the remaining ones are
    // shown as not present.
    const std::string b = Decode(ind.Build(), kDetailed);
    // Its first structure (the BCIP) claims 0x11 octets of the 1 left.
    EXPECT_NE(b.find(Lines({L("2nd Calling pNum"), L("B-Connect Info", "11H 22H "), L("  BCIP"),
                            L("", "Too short length for struct"), L("", "needed : 17   possible : 2    Data :11H 22H "),
                            L("  AALParams", NP), L("  ATM-TrafDesc", NP), L("  B-BC", NP), L("  B-HLI", NP),
                            L("  B-LLI", NP), L("  End-t-End-TD", NP), L("  QoS-Param", NP), L("  TransNetwSel", NP),
                            L("Unexsp. Struct", "Empty Struct"), kSep78})),
              std::string::npos)
        << b;
    // LISTEN_CONF: without the extension the rest is unexpected data, with it parameter 0.
    const Bytes conf = CapiMessage(0x8105).Word(0).Struct({0x05}).Build();
    // BCAPI is still 1 here. The structure 01H 05H is read as a parameter, so its length octet is
    // left out of the value and 05H also fills the mask.
    EXPECT_EQ(Decode(conf, kDetailed), Lines({kSep78, Header("LISTEN_CONF", 16), L("Info", "Listen is active"),
                                              L("B-ListenProfile", "05H "), L("    AALMask", "05H "), kSep78}));
    context.options.BCAPI = 0;
    // Without the extension nothing treats 01H as a length, so both octets appear in the list.
    EXPECT_EQ(Decode(conf, kDetailed), Lines({kSep78, Header("LISTEN_CONF", 16), L("Info", "Listen is active"),
                                              L("Unexsp Data", "01H 05H "), kSep78}));
}

// The message length of 28 is 12 for the header, 1 for the length octet and 15 for the values. The
// second line is indented by 22 blanks, which puts 0FH under 01H.
TEST_F(CapiMessages, OctetListsAndDigitStrings) {
    // Fourteen octets to a line, the rest under the first value.
    Bytes ncpi;
    for (uint8_t i = 1; i <= 15; ++i) ncpi.push_back(i);
    // clang-format off
    EXPECT_EQ(Decode(CapiMessage(0x8282).Struct(ncpi).Build(), kDetailed),
              Lines({kSep78, Header("CONN_B3_IND", 28),
                     L("NCPI", "01H 02H 03H 04H 05H 06H 07H 08H 09H 0AH 0BH 0CH 0DH 0EH "),
                     std::string(22, ' ') + "0FH ", kSep78}));
    // clang-format on
    // Digits in quotes, other octets in hex.
    Make(kDetailed);
    // The first octet is the length, 4, followed by the characters 1, 2, # and 4. The # is no
    // digit, so it closes the quotes, is printed as 23H, and a new quoted run starts after it.
    const uint8_t digits[] = {4, 0x31, 0x32, 0x23, 0x34};
    capi->PrintDigitString(digits, sizeof digits);
    EXPECT_EQ(Pending(), "'12' 23H '4'");
    // A length octet that claims more than is there stops at the end.
    char sink[64] = "";
    // Empties the pending text, so that the next check sees the output of the second call alone.
    capi->FlushPending(sink, sizeof sink);
    // The length octet still says 4, but the size passed covers just itself and two digits, so
    // printing must stop after '12' without touching the third.
    capi->PrintDigitString(digits, 3);
    EXPECT_EQ(Pending(), "'12'");
}

// Two limits apply to a parameter: the length stated in the message header and the octets the
// record really holds. Breaking the second is reported, breaking the first makes the parameter
// count as absent.
TEST_F(CapiMessages, ParametersThatRunPastTheRecord) {
    // The message claims 30 octets, the record holds 17: NCPI of 10 octets
    // starts inside and runs past the record.
    const Bytes m = CapiMessage(0x8282).Octets({0x0A, 1, 2, 3, 4}).ClaimLength(30).Build();
    // NCPI would end at 12 + 1 + 10 = 23, which is within the claimed 30 but beyond the 17 octets
    // present, so it is reported with the octets that are there.
    EXPECT_EQ(Decode(m, kDetailed),
              Lines({kSep78, Header("CONN_B3_IND", 30), L("NCPI"), L("", "Too short length for struct"),
                     L("", "needed : 10   possible : 5    Data :0AH 01H 02H 03H 04H "), kSep78}));
    // A parameter past the total length is absent and silent.
    const Bytes m2 = CapiMessage(0x8282).Octets({0x0A, 1, 2, 3, 4}).Build();
    // Now the header says 17, and the same end at 23 lies beyond it, so there is no error text.
    EXPECT_EQ(Decode(m2, kDetailed), Lines({kSep78, Header("CONN_B3_IND", 17), L("NCPI", NP), kSep78}));
    // Fixed fields the record does not hold read as 0; nothing past it is read.
    const Bytes shortData = CapiMessage(0x8086).Word(0x1111).Build();
    // The one word present is the low half of the address field. The missing high half reads as 0,
    // giving 0000:1111, and so does the length after it.
    const std::string t = Decode(shortData, kDetailed);
    EXPECT_NE(t.find(L("DataAddr", "0000:1111")), std::string::npos) << t;
    EXPECT_NE(t.find(L("DataLength", "0    ")), std::string::npos) << t;
}

// The fake records each call and writes a line that begins with its decoder's name. The test can
// so check both what is handed over and where the returned text lands among the decoder's own
// lines.
TEST_F(CapiMessages, ElementsGoToTheSignallingDecodersThroughTheContext) {
    RecordingSignalling fake;
    CapiMessage ind(0x8202);
    // The four empty structures are the two numbers and the two subaddresses; the fifth parameter
    // is the bearer capability.
    ind.Word(31).Empty().Empty().Empty().Empty().Struct({0x80, 0x90, 0xA3});
    const Bytes m = ind.Build();

    // No decoder in the context, or the options off: nothing handed on.
    context.options.CapiDSS1IEDecoding = 1;
    // This text is the baseline: decoding with the option off, or with the level at 0, must give
    // exactly the same.
    std::string plain = Decode(m, kDetailed);
    EXPECT_EQ(plain.find("DSS1"), std::string::npos);
    // The one fake later serves as the DSS2 decoder too; the decoder field of a recorded call
    // tells the two apart.
    context.dss1 = &fake;
    context.options.CapiDSS1IEDecoding = 0;
    EXPECT_EQ(Decode(m, kDetailed), plain);
    context.options.CapiDSS1IEDecoding = 1;
    context.options.DSS1Level = 0;
    EXPECT_EQ(Decode(m, kDetailed), plain);
    EXPECT_TRUE(fake.calls.empty());

    // The bearer capability reaches DSS1 on a line of its own, with the room
    // really left in the text.
    context.options.DSS1Level = 3;
    const std::string t = Decode(m, kDetailed);
    EXPECT_NE(t.find(L("BC", "80H 90H A3H ") + "\nDSS1 04\n" + L("LLC", NP)), std::string::npos) << t;
    ASSERT_EQ(fake.calls.size(), 1u);
    EXPECT_EQ(fake.calls[0].decoder, 1);
    EXPECT_EQ(fake.calls[0].content, (Bytes{0x80, 0x90, 0xA3}));
    EXPECT_EQ(fake.calls[0].ieId, 0x04);
    EXPECT_EQ(fake.calls[0].direction, 0u);
    EXPECT_EQ(fake.calls[0].indent, 5);
    // The room is measured from where the decoder's text starts to the end of the output buffer,
    // so a decoder that keeps to it cannot write past the buffer.
    const size_t before = t.find("DSS1 04");
    EXPECT_EQ(fake.calls[0].room, text.size() - before);

    // With the broadband extension the element goes to DSS2 instead.
    fake.calls.clear();
    // The DSS1 option stays on, so the single recorded call also shows that the element is not
    // handed to both decoders.
    context.options.BCAPI = 1;
    context.options.CapiDSS2IEDecoding = 1;
    context.dss2 = &fake;
    const std::string b = Decode(m, kDetailed);
    ASSERT_EQ(fake.calls.size(), 1u);
    EXPECT_EQ(fake.calls[0].decoder, 2);
    EXPECT_NE(b.find("\nDSS2 04\n"), std::string::npos);

    // A nearly full text: the room handed on is what is left, never more.
    fake.calls.clear();
    Make(kDetailed);
    std::vector<char> small(120, 0);
    // The 16 added to the size is the record header that Rec puts before the message.
    capi->PrintTraceBuffer(Rec(kPutMessage, m).data(), uint16_t(m.size() + 16), small.data(), 120);
    for (const auto& c : fake.calls) EXPECT_LE(c.room, 120u);
    // A length below 120 means that the terminating zero is still inside the buffer.
    EXPECT_LT(strlen(small.data()), 120u);
}

// Captured blocks are each followed by ten octets of FFH. The files are opened by the
// five-argument call and closed by a later one with null names, so they are read back only after
// that.
TEST_F(CapiMessages, CaptureFilesOnlyWhenAskedAndForTheOwnerOnly) {
    TempDir dir;
    const std::string f1 = dir.File("ind.b3"), f2 = dir.File("req.b3");
    Bytes block(100);
    // Each octet holds its own position, so a block cut or started at the wrong place shows up in
    // the comparison.
    for (size_t i = 0; i < block.size(); ++i) block[i] = uint8_t(i);
    const Bytes ind = Rec(kPutMessage, CapiMessage(0x8286).Dword(0).Word(100).Word(1).Word(0).Build());
    const Bytes req = Rec(kPutMessage, CapiMessage(0x8086).Dword(0).Word(100).Word(1).Word(0).Build());

    // Without the five-argument call nothing is created.
    Make({1, 1, 1, 0, 0, 0, 16});
    Feed(ind);
    Feed(Rec(kDataB3Ind, block));
    struct stat st;
    EXPECT_NE(stat(f1.c_str(), &st), 0);

    // The files exist as soon as this call returns, before a block arrives. That is why the mode
    // can be checked here.
    capi->SetCapiDecoding(nullptr, 1, 0, f1.c_str(), f2.c_str());
    ASSERT_EQ(stat(f1.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    ASSERT_EQ(stat(f2.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    Feed(ind);
    Feed(Rec(kDataB3Ind, block)); // to file 1, cut at option [6]
    Feed(req);
    Feed(Rec(kDataB3Req, {0xAA}));                          // to file 2
    Feed(Rec(kDataB3Req, {}));                              // the separator alone
    capi->SetCapiDecoding(nullptr, 0, 0, nullptr, nullptr); // closes both

    auto read = [](const std::string& p) {
        // Opened as binary and read through stream buffer iterators, so that no octet is converted
        // or skipped as white space.
        std::ifstream in(p, std::ios::binary);
        return Bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    };
    // One block of 16 and one separator. The block fed before the files were opened must not
    // appear.
    Bytes want1(block.begin(), block.begin() + 16);
    want1.insert(want1.end(), 10, 0xFF);
    EXPECT_EQ(read(f1), want1);
    Bytes want2 = {0xAA};
    // Twenty octets are two separators: one after AAH and one for the empty block.
    want2.insert(want2.end(), 20, 0xFF);
    EXPECT_EQ(read(f2), want2);
}

} // namespace
} // namespace ls::test
