// MANUFACTURER messages: manufacturer names, the raw octets of other
// manufacturers, and the functions of our own ID, each at its minimum length
// and one octet short, with their trailing structures and unexpected octets.
#include <string>
#include <vector>

#include "CapiFixture.h"

namespace ls::test {
namespace {

constexpr uint32_t kOwnId = 0x0051444C;
const std::string kOwnIdLine = L("Manu ID", "0051444C Manufacturer: QDL Kalvoria GmbH");

// The lines after the message's header: the Manu ID line and what follows.
class CapiManufacturer : public CapiTest {
protected:
    void SetUp() override { context.options.CapiManuDecoding = 1; }

    // The text of a MANUFACTURER message after its header lines (detailed:
    // without the separators; short: the lines after the header line).
    std::string After(const Bytes& message, const Options7& o = kDetailed) {
        Make(o);
        Clear();
        Feed(Rec(kPutMessage, message));
        std::string t = Flushed();
        const bool detailed = o[1] != 0;
        // Detailed: separator, header, Controller line; short: the header line.
        for (int skip = detailed ? 3 : 1; skip > 0; --skip) t.erase(0, t.find('\n') + 1);
        if (detailed) t.erase(t.rfind('\n'));
        return t;
    }
    // A MANUFACTURER message of the own ID whose data is the function word,
    // the number 5 and the function data.
    static Bytes Own(uint16_t function, const Bytes& data, uint16_t command = 0x80FF) {
        return CapiMessage(command).Dword(kOwnId).Struct(Concat({Words({function, 5}), data})).Build();
    }
    // The lines of a function block up to its data.
    static std::string Head(size_t length, const std::string& function) {
        return Lines({kOwnIdLine, L("QDL Manu:"), L("  length: ", Pad(std::to_string(length), 3)),
                      L("  function: ", function), L("  number: ", "5    ")});
    }
};

const Bytes kArea = Concat({Words({1}), Dwords({0x000D0000}), Words({0x0010, 2})});
const std::vector<std::string> kAreaLines = {L("   AreaNr: ", "1    "), L("   Address: ", "000D 0000H"),
                                             L("   AddrMod: ", "0010H"), L("   AccSize: ", "2    ")};

std::vector<std::string> Cat(std::initializer_list<std::vector<std::string>> parts) {
    std::vector<std::string> all;
    for (const auto& p : parts) all.insert(all.end(), p.begin(), p.end());
    return all;
}

TEST_F(CapiManufacturer, EveryOwnFunctionAtItsMinimumAndOneOctetShort) {
    // The controller configuration: types, info, card values, two address
    // ranges and two interrupts.
    // clang-format off
    const Bytes config = Concat({Words({0, 0, 1, 2, 3, 4, 5}), Words({1, 2, 3, 4}),
                                 Dwords({0x000A0000, 0x00001000, 0x80000001}), Words({1, 5, 0x0002}), Bytes(20, 0),
                                 Words({7, 9, 0xFFFF})});
    // clang-format on
    // clang-format off
    const std::vector<std::string> range1 = {
        L("    BusType: ", "1    "), L("    BusNr: ", "2    "), L("    SlotNr: ", "3    "), L("    AddrType: ", "4    "),
        L("    AddrBase: ", "000A 0000H"), L("    AddrRange: ", "0000 1000H"), L("    AddrFlags: ", "8000 0001H")};
    // clang-format on
    // clang-format off
    const std::vector<std::string> range2 = {
        L("    BusType: ", "0    "), L("    BusNr: ", "0    "), L("    SlotNr: ", "0    "), L("    AddrType: ", "0    "),
        L("    AddrBase: ", "0000 0000H"), L("    AddrRange: ", "0000 0000H"), L("    AddrFlags: ", "0000 0000H")};
    // clang-format on
    struct Case {
        uint16_t function;
        const char* name;
        Bytes data; // at the minimum length
        std::vector<std::string> lines;
    };
    // clang-format off
    const std::vector<Case> cases = {
        {0x80F0, "MANU_READ_CONFIG_MEM | REQ", Words({1, 16, 32}),
         {L("   Unit: ", "1    "), L("   Offset: ", "16   "), L("   Size: ", "32   ")}},
        {0x80F1, "MANU_WRITE_CONFIG_MEM | REQ", Words({2, 3}), {L("   Unit: ", "2    "), L("   Offset: ", "3    ")}},
        {0x80F2, "MANU_TAG_MAINT_INSTANCE | REQ", Concat({Words({3, 1}), Dwords({0x00010203})}),
         {L("   InstanceType: ", "INSTANCE_TYPE_PLCI"), L("   Action: ", "ACTION_SET"),
          L("   InstanceHandle: ", "0001  0203H")}},
        {0x80F3, "MANU_ACTIVATE_LAYER1 | REQ", Words({7}), {L("   PrioClass: ", "7    ")}},
        {0x80F4, "MANU_READ_CONTROLLER_CONFIG | REQ", Words({0}), {L("   ContConfType: ", "CONTROLLER_CONFIG_TYPE_STD")}},
        {0x80F5, "MANU_LISTEN_X31_USER_DATA | REQ", Words({0}), {L("   RedType: ", "REDIRECT_TYTE_USER_DATA")}},
        {0x80F6, "MANU_READ_HARDWARE | REQ", kArea, kAreaLines},
        {0x80F7, "MANU_WRITE_HARDWARE | REQ", Concat({kArea, Dwords({0x12345678})}),
         Cat({kAreaLines, {L("   Data", "1234 5678H")}})},
        {0x81F0, "MANU_READ_CONFIG_MEM | CONF", Words({2}), {L("   Info: ", "ERROR_INVALID_RANGE")}},
        {0x81F1, "MANU_WRITE_CONFIG_MEM | CONF", Words({0}), {L("   Info: ", "0    ")}},
        {0x81F2, "MANU_TAG_MAINT_INSTANCE | CONF", Words({3}), {L("   Info: ", "ERROR_HANDLE_NOT_VALID")}},
        {0x81F3, "MANU_ACTIVATE_LAYER1 | CONF", Words({9}), {L("   Info: ", "Unknown: 9    ")}},
        {0x81F4, "MANU_READ_CONTROLLER_CONFIG | CONF", config,
         Cat({{L("   ContConfType: ", "CONTROLLER_CONFIG_TYPE_STD"), L("   Info: ", "0    "), L("   CardType: ", "1    "),
               L("   CardUnit: ", "2    "), L("   NumUnits: ", "3    "), L("   CardManuID: ", "4    "),
               L("   CardProdID: ", "5    "), L("   CardAddr1")},
              range1,
              {L("   CardInt1"), L("    IntType: ", "1    "), L("    IntLevel: ", "5    "), L("    IntFlags: ", "0002H"),
               L("   CardAddr2")},
              range2,
              {L("   CardInt2"), L("    IntType: ", "7    "), L("    IntLevel: ", "9    "),
               L("    IntFlags: ", "FFFFH")}})},
        {0x81F5, "MANU_LISTEN_X31_USER_DATA | CONF", Words({4}), {L("   Info: ", "ERROR_REDIRECTION_INFO_COLLISION")}},
        {0x81F6, "MANU_READ_HARDWARE | CONF", Concat({kArea, Words({5}), Dwords({0xCAFEBABE})}),
         Cat({kAreaLines, {L("   Info", "ERROR_ACCESS_SIZE_NOT_SUPPORTED"), L("   Data", "CAFE BABEH")}})},
        {0x81F7, "MANU_WRITE_HARDWARE | CONF", Concat({kArea, Words({0})}), Cat({kAreaLines, {L("   Info", "0    ")}})},
        {0x81F8, "MANU_GET_DIRECT_LAYER2_STATE | CONF", Words({1, 3}),
         {L("   Info: ", "ERROR_LAYER2_STATE_NO_LAYER2_ASSIGNED"), L("   Layer2State", "3    ")}},
    };
    // clang-format on
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const size_t n = c.data.size();
        std::string want = Head(n + 4, c.name) + "\n" + L("  MANU20_INFO");
        for (const auto& l : c.lines) want += "\n" + l;
        EXPECT_EQ(After(Own(c.function, c.data)), want);
        // One octet short: reported with the octets, nothing decoded.
        const Bytes cut(c.data.begin(), c.data.end() - 1);
        EXPECT_EQ(After(Own(c.function, cut)),
                  Lines({Head(n + 3, c.name), L("  MANU20_INFO", "Too short length for struct"),
                         L("", "needed : " + Pad(std::to_string(n), 5) + "possible : " + Pad(std::to_string(n - 1), 5) +
                                   "Data :" + OctetList(cut))}));
    }
    // The layer 2 state request has no data; any octet is unexpected.
    EXPECT_EQ(After(Own(0x80F8, {})), Head(4, "MANU_GET_DIRECT_LAYER2_STATE | REQ"));
    EXPECT_EQ(After(Own(0x80F8, {0xAA})),
              Lines({Head(5, "MANU_GET_DIRECT_LAYER2_STATE | REQ"), L("  MANU20_INFO"), L("   unexpected", "AAH ")}));
}

TEST_F(CapiManufacturer, ValueTextsAndFallbacks) {
    struct Case {
        uint16_t function;
        Bytes data;
        std::string line;
    };
    const Case cases[] = {
        {0x80F2, Concat({Words({5, 0}), Dwords({0})}), L("   InstanceType: ", "Unknown: 5    ")},
        {0x80F2, Concat({Words({0, 3}), Dwords({0})}), L("   Action: ", "Unknown: 3    ")},
        {0x80F4, Words({2}), L("   ContConfType: ", "2    ")},
        {0x80F5, Words({0x8000}), L("   RedType: ", "REDIRECT_TYPE_CLEANUP")},
        {0x80F5, Words({1}), L("   RedType: ", "REDIRECT_TYPE_DEFAULT")},
        {0x80F5, Words({0x1234}), L("   RedType: ", "1234")},
        {0x81F0, Words({1}), L("   Info: ", "ERROR_UNSUPPORTED_UNIT")},
        {0x81F0, Words({0}), L("   Info: ", "0    ")},
        {0x81F1, Words({3}), L("   Info: ", "Unknown: 3    ")},
        {0x81F2, Words({1}), L("   Info: ", "ERROR_INST_TYPE_NOT_SUPP")},
        {0x81F3, Words({1}), L("   Info: ", "ERROR_INVALID_CONTROLLER")},
        {0x81F5, Words({2}), L("   Info: ", "ERROR_USER_DATA_STRING_INVALID_SIZE")},
        {0x81F5, Words({0}), L("   Info: ", "0    ")},
        {0x81F7, Concat({kArea, Words({1})}), L("   Info", "ERROR_HARDWARE_ACCESS_NOT_SUPPORTED")},
        {0x81F7, Concat({kArea, Words({6})}), L("   Info", "Unknown: 6    ")},
        {0x81F8, Words({2, 0}), L("   Info: ", "ERROR_LAYER2_STATE_PROTOCOL_NOT_AVAILABLE")},
    };
    for (const auto& c : cases) {
        const std::string t = After(Own(c.function, c.data)) + "\n";
        EXPECT_NE(t.find("\n" + c.line + "\n"), std::string::npos) << c.line << "\n" << t;
    }
    // The controller configuration's Info prints every value without a text as a number.
    Bytes config(66, 0);
    config[2] = 1;
    EXPECT_NE(After(Own(0x81F4, config)).find(L("   Info: ", "ERROR_INVALID_CONTROLLER_CONFIG_TYPE")),
              std::string::npos);
    config[2] = 7;
    EXPECT_NE(After(Own(0x81F4, config)).find(L("   Info: ", "7    ")), std::string::npos);
}

TEST_F(CapiManufacturer, FunctionWordsDirectionsAndOtherData) {
    // Indications, responses and unknown codes show their data as octets.
    EXPECT_EQ(After(Own(0x82F3, Words({1}))),
              Lines({Head(6, "MANU_ACTIVATE_LAYER1 | IND"), L("  MANU20_INFO", "01H 00H ")}));
    EXPECT_EQ(After(Own(0x83F0, {})), Head(4, "MANU_READ_CONFIG_MEM | RESP"));
    EXPECT_EQ(After(Own(0x80E0, {0x01})),
              Lines({Head(5, "unspecified function: 80E0 | REQ"), L("  MANU20_INFO", "01H ")}));
    EXPECT_EQ(After(Own(0x84F1, {})), Head(4, "MANU_WRITE_CONFIG_MEM | Unknown: 8400"));
    EXPECT_EQ(After(Own(0x90F1, {})), Head(4, "unspecified function: 90F1 | Unknown: 9000"));
    EXPECT_EQ(After(Own(0x00F9, {})), Head(4, "unspecified function: 00F9 | Unknown: 0000"));
    // The long length form: the function words follow the three length octets.
    Bytes many(296);
    for (size_t i = 0; i < many.size(); ++i) many[i] = uint8_t(i);
    EXPECT_EQ(After(Own(0x82F0, many)),
              Lines({Head(300, "MANU_READ_CONFIG_MEM | IND"), L("  MANU20_INFO", OctetList(many))}));
}

TEST_F(CapiManufacturer, TrailingStructuresAndUnexpectedOctets) {
    // Config data after the unit and offset, and a further structure.
    EXPECT_EQ(After(Own(0x80F1, Concat({Words({2, 3}), StructList({{0xDE, 0xAD}, {0x01}})}))),
              Lines({Head(13, "MANU_WRITE_CONFIG_MEM | REQ"), L("  MANU20_INFO"), L("   Unit: ", "2    "),
                     L("   Offset: ", "3    "), L("   config data", "DEH ADH "), L("Unexsp. Struct", "01H ")}));
    // An empty structure leaves its label alone; one that runs past the data is reported.
    EXPECT_EQ(After(Own(0x81F0, Concat({Words({0}), Bytes{0}}))),
              Lines({Head(7, "MANU_READ_CONFIG_MEM | CONF"), L("  MANU20_INFO"), L("   Info: ", "0    "),
                     L("   config data")}));
    EXPECT_EQ(After(Own(0x80F5, Concat({Words({1}), Bytes{5, 0x31}}))),
              Lines({Head(8, "MANU_LISTEN_X31_USER_DATA | REQ"), L("  MANU20_INFO"),
                     L("   RedType: ", "REDIRECT_TYPE_DEFAULT"), L("   user data"),
                     L("", "Too short length for struct"), L("", "needed : 5    possible : 2    Data :05H 31H ")}));
    // Octets beyond a layout without a structure.
    EXPECT_EQ(After(Own(0x80F3, {7, 0, 0xFF, 0xFE})),
              Lines({Head(8, "MANU_ACTIVATE_LAYER1 | REQ"), L("  MANU20_INFO"), L("   PrioClass: ", "7    "),
                     L("   unexpected", "FFH FEH ")}));
    // Parameters after the manufacturer data.
    const Bytes two = CapiMessage(0x81FF).Dword(kOwnId).Struct(Words({0x81F3, 5, 0})).Struct({0x42}).Build();
    EXPECT_EQ(After(two), Lines({Head(6, "MANU_ACTIVATE_LAYER1 | CONF"), L("  MANU20_INFO"), L("   Info: ", "0    "),
                                 L("Unexsp. Struct", "42H ")}));
}

TEST_F(CapiManufacturer, ShortOrMissingManufacturerData) {
    // Fewer than the four octets of function and number: reported, not read.
    EXPECT_EQ(After(CapiMessage(0x80FF).Dword(kOwnId).Struct({0xF0, 0x80, 0x01}).Build()),
              Lines({kOwnIdLine, L("QDL Manu:"), L("  length: ", "3  "), L("", "Too short length for struct"),
                     L("", "needed : 4    possible : 3    Data :F0H 80H 01H ")}));
    EXPECT_EQ(After(CapiMessage(0x80FF).Dword(kOwnId).Struct({0xF0}).Build()),
              Lines({kOwnIdLine, L("QDL Manu:"), L("  length: ", "1  "), L("", "Too short length for struct"),
                     L("", "needed : 4    possible : 1    Data :F0H ")}));
    // Absent and empty.
    EXPECT_EQ(After(CapiMessage(0x80FF).Dword(kOwnId).Build()), kOwnIdLine + NP);
    EXPECT_EQ(After(CapiMessage(0x80FF).Dword(kOwnId).Empty().Build()), kOwnIdLine);
    // A structure past the record, inside the total length: the walker's report.
    const Bytes past = CapiMessage(0x80FF).Dword(kOwnId).Octets({10, 0xF0, 0x80}).ClaimLength(40).Build();
    EXPECT_EQ(After(past), Lines({kOwnIdLine, L("", "Too short length for struct"),
                                  L("", "needed : 10   possible : 3    Data :0AH F0H 80H ")}));
}

TEST_F(CapiManufacturer, OtherManufacturersAndTheOwnIdWithoutDecodingShowOctets) {
    const Bytes avm = CapiMessage(0x80FF).Dword(0x214D5641).Struct({1, 2}).Build();
    EXPECT_EQ(After(avm), Lines({L("Manu ID", "214D5641 Manufacturer: AVM"), L("ManuSpecific", "02H 01H 02H ")}));
    context.options.CapiManuDecoding = 0;
    const Bytes own = Own(0x80F3, Words({7}));
    EXPECT_EQ(After(own), Lines({kOwnIdLine, L("ManuSpecific", "06H F3H 80H 05H 00H 07H 00H ")}));
    // The octets never go past the record, whatever the total length claims.
    const Bytes claims = CapiMessage(0x82FF).Dword(0x44444944).Octets({3, 0xA0}).ClaimLength(200).Build();
    EXPECT_EQ(After(claims),
              Lines({L("Manu ID", "44444944 Manufacturer: Eicon Diehl"), L("ManuSpecific", "03H A0H ")}));
}

TEST_F(CapiManufacturer, TheSameLinesFollowTheShortHeader) {
    const Bytes m = Own(0x80F0, Words({1, 16, 32}), 0x80FF);
    Make(kShort);
    Clear();
    Feed(Rec(kPutMessage, m));
    // clang-format off
    EXPECT_EQ(Flushed(), Lines({"MANU_REQ         (0001H,0002H,  27)  CID=0000 00 01",
                                Head(10, "MANU_READ_CONFIG_MEM | REQ"), L("  MANU20_INFO"), L("   Unit: ", "1    "),
                                L("   Offset: ", "16   "), L("   Size: ", "32   ")}));
    // clang-format on
}

} // namespace
} // namespace ls::test
