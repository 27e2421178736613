// A CAPI 1.1 call and MANUFACTURER messages converted through the front end,
// from a CAPI trace file and from the CAPI_TRACE_DATA of a binary trace file.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "CapiMessages.h"
#include "MaintRecords.h"
#include "TempFiles.h"
#include "TraceConversion.h"

using namespace ls::test;

namespace {

// Puts a line break between lines and none after the last one. The test for a first line is that
// the result is still empty, so an empty string at the front would vanish without leaving its
// break; the blank rows in the expected text are therefore a single space.
std::string Join(const std::vector<std::string>& lines) {
    std::string s;
    for (const auto& l : lines) s += (s.empty() ? "" : "\n") + l;
    return s;
}

// The call in the short form, data blocks in hex rows.
const std::vector<std::string> kCapi11CallText = {
    "<- CAPI_REGISTER    (  1024,  2,  7, 2048)",
    "-> CAPI_REGISTER    (0001H)",
    "-> LISTEN_REQ       (0001H,0001H,  20)  CID=--------01",
    "<- LISTEN_CONF      (0001H,0001H,  12)  CID=--------01  Info   = 0000H",
    "<- CONN_IND         (0001H,0002H,  19)  CID=----010101",
    "-> CONN_RESP        (0001H,0002H,  11)  CID=----0101--  Reject = 00H",
    "<- CONN_ACT_IND     (0001H,0003H,  15)  CID=----0101--",
    "-> CONN_ACT_RESP    (0001H,0003H,  10)  CID=----0101--",
    "-> SEL_B2_PROTO_REQ (0001H,0004H,  12)  CID=----0101--",
    "<- SEL_B2_PROTO_CON (0001H,0004H,  12)  CID=----0101--  Info   = 0000H",
    "-> SEL_B3_PROTO_REQ (0001H,0005H,  12)  CID=----0101--",
    "<- SEL_B3_PROTO_CON (0001H,0005H,  12)  CID=----0101--  Info   = 0000H",
    "-> LISTEN_B3_REQ    (0001H,0006H,  10)  CID=----0101--",
    "<- LISTEN_B3_CONF   (0001H,0006H,  12)  CID=----0101--  Info   = 0000H",
    "<- CONN_B3_IND      (0001H,0007H,  14)  CID=02010101--",
    "-> CONN_B3_RESP     (0001H,0007H,  12)  CID=0201------  Reject = 00H",
    "<- CONN_B3ACT_IND   (0001H,0008H,  12)  CID=0201------",
    "-> CONN_B3ACT_RESP  (0001H,0008H,  10)  CID=0201------",
    "<- DATA_B3_IND      (0001H,0009H,  20)  CID=0201------  Size   = 3     Hdl=01H",
    "  414243" + std::string(48, ' ') + "ABC",
    " ",
    "-> DATA_B3_RESP     (0001H,0009H,  11)  CID=0201------                 Hdl=01H",
    "-> DATA_B3_REQ      (0001H,000AH,  20)  CID=0201------  Size   = 2     Hdl=02H",
    "  4F4B" + std::string(50, ' ') + "OK",
    " ",
    "<- DATA_B3_CONF     (0001H,000AH,  14)  CID=0201------  Info   = 0000H Hdl=02H",
    "<- INFO_IND         (0001H,000BH,  16)  CID=----0101--",
    "-> INFO_RESP        (0001H,000BH,  10)  CID=----0101--",
    "-> GET_PARAM_REQ    (0001H,000CH,  10)  CID=----0101--",
    "<- GET_PARAM_CONF   (0001H,000CH,  22)  CID=----010101  Info   = 0000H",
    "-> DISC_B3_REQ      (0001H,000DH,  12)  CID=0201------",
    "<- DISC_B3_CONF     (0001H,000DH,  12)  CID=0201------  Info   = 0000H",
    "<- DISC_B3_IND      (0001H,000EH,  14)  CID=0201------  Info   = 0000H",
    "-> DISC_B3_RESP     (0001H,000EH,  10)  CID=0201------",
    "-> DISC_REQ         (0001H,000FH,  11)  CID=----0101--",
    "<- DISC_CONF        (0001H,000FH,  12)  CID=----0101--  Info   = 0000H",
    "<- DISC_IND         (0001H,0010H,  12)  CID=----0101--  Info   = 3490H",
    "                    network cause 90H",
    "-> DISC_RESP        (0001H,0010H,  10)  CID=----0101--",
    "<- CAPI_RELEASE     (0001H)",
    "-> CAPI_RELEASE     (Error = 0000H)",
};

// The display options are shared by both routes of a test: Display changes them, and the next
// conversion, from a .cap through ConvertCapFile or from a binary trace through ConvertCdm, works
// with what they hold at that time. Each test has its own temporary directory, so files of two
// tests cannot meet.
class Capi11Conversion : public ::testing::Test {
protected:
    TempDir dir;
    ZOLMProtokollDekodieren options;

    // A 0 in the second word gives the short form, one line per message; the detailed test puts 1
    // there.
    void SetUp() override { Display({1, 0, 1, 0, 0, 0, 100}); }
    // Copies as many words as it is given and leaves later entries of CapiDecoding as they were,
    // so callers pass the full seven to get a defined state.
    void Display(std::initializer_list<uint16_t> words) { std::copy(words.begin(), words.end(), options.CapiDecoding); }
    // The blocks four to a CAPI_TRACE_DATA record between a begin and an
    // end message, converted: the texts of the CAPI records and of the end
    // message, which writes out the last pending line ahead of its own text.
    std::string ConvertCdm(const std::vector<Bytes>& blocks) {
        std::vector<Bytes> records = {BeginRecord(BeginInfo{})};
        // std::min cuts the last slice at the end of the blocks: ten blocks give the slices 0 to
        // 4, 4 to 8 and 8 to 10.
        for (size_t i = 0; i < blocks.size(); i += 4)
            records.push_back(CapiTraceRecord(
                std::vector<Bytes>(blocks.begin() + long(i), blocks.begin() + long(std::min(i + 4, blocks.size())))));
        records.push_back(EndRecord(EndInfo{}));
        return Join(ConvertTexts(dir.WriteCdm(records)));
    }
    std::vector<std::string> ConvertTexts(const std::string& path) {
        // Static because three buffers of 30000 octets would otherwise take some 90 KB of stack.
        static char text[30000], text2[30000], text3[30000];
        Ruzerov r(&options);
        // An ASSERT macro returns from its function without a value and so cannot stand in one
        // that returns the texts; a failure here is reported and the loop still runs.
        EXPECT_EQ(r.SetDateinamen(path.c_str()), 1);
        std::vector<std::string> texts;
        // The bound ends the test with a wrong text instead of a hang if the converter never
        // returns 0.
        for (int guard = 0; guard < 1000; ++guard) {
            // The buffers outlive the call, so without this a result that writes nothing would
            // have the previous text collected a second time.
            text[0] = text2[0] = text3[0] = 0;
            const uint32_t res = r.ProtocolOutputString(0xFFFFFFFF, 0xFFFFFFFF, text, sizeof text, text2, sizeof text2,
                                                        text3, sizeof text3);
            // Result 4 is a CAPI record and 16 the end message. Texts with other results, such as
            // that of the begin message, are left out, as are text2 and text3.
            if ((res == 4 || res == 16) && text[0]) texts.push_back(text);
            if (res == 0) break;
        }
        return texts;
    }
};

TEST_F(Capi11Conversion, ACallInTheShortForm) {
    const std::vector<Bytes> blocks = Capi11CallBlocks();
    // In the CID column dashes fill the parts of the address a message does not carry. LISTEN_REQ
    // has just the controller, --------01; CONN_IND adds the PLCI in front of it, ----010101,
    // which the detailed test shows as PLCI 0101H and controller 1.
    const std::string cap = ConvertCapFile(dir.WriteCap(blocks), options);
    EXPECT_EQ(cap, Join(kCapi11CallText));
    // Inside a binary trace file: the same lines.
    const std::string call = Join(kCapi11CallText);
    // The end message's own text follows the call, so the comparison stops at the length of the
    // expected text. A shorter result still fails, because substr then returns less than was asked
    // for.
    EXPECT_EQ(ConvertCdm(blocks).substr(0, call.size()), call);
}

TEST_F(Capi11Conversion, ACallInTheDetailedForm) {
    Display({1, 1, 0, 0, 0, 0, 0});
    const std::string sep(78, '-');
    const std::string t = ConvertCapFile(dir.WriteCap(Capi11CallBlocks()), options);
    // The CAPI 1.1 interface's call texts, the message fields, and the CAPI
    // 1.1 error text of a return.
    EXPECT_NE(t.find(Join({"CAPI-REGISTER V1.1", "->  CAPI-Memory-Addr: 0000:0000", "    Size of MsgBuff : 1024  "})),
              std::string::npos);
    // Each fragment is searched as one joined string, so its lines must follow each other directly
    // and in this order, while the text around it is free. The separators on both sides also prove
    // that no further field is shown for this message.
    EXPECT_NE(t.find(Join({"  " + sep, "    CONN_IND        : 19  ApplID : 0001H Number : 0002H",
                           L("Controller", "1  "), L("PLCI", "0101H"), L("Requested", "01H"), L("Requested-Add", "00H"),
                           L("EAZ", "'3'"), L("Caller Addr", "'123'"), "  " + sep})),
              std::string::npos);
    EXPECT_NE(
        t.find(Join({"    GET_PARAM_CONF  : 22  ApplID : 0001H Number : 000CH", L("Controller", "1  "),
                     L("PLCI", "0101H"), L("BChannel", "01H"), L("Info", "OK"), L("B3LinkCount", "01H"),
                     L("Service", "01H"), L("Service-Add", "00H"), L("EAZ", "'3'"), L("Connected Addr", "'123'")})),
        std::string::npos);
    // The same message as in the short form, where Info is printed as 3490H with the cause on a
    // line of its own; here the cause text takes the place of the number.
    EXPECT_NE(t.find(Join({"    DISC_IND        : 12  ApplID : 0001H Number : 0010H", L("PLCI", "0101H"),
                           L("Info", "network cause 90H")})),
              std::string::npos);
    EXPECT_TRUE(EndsWith(t, Join({"CAPI-RELEASE V1.1", "->  ApplID          : 0001H", "<-  ErrorCode       : OK"})))
        << t;
    EXPECT_EQ(t.find("MSG"), std::string::npos);
}

TEST_F(Capi11Conversion, ManufacturerMessages) {
    options.CapiManuDecoding = 1;
    const std::vector<Bytes> blocks = CapiManufacturerBlocks();
    const std::string own = L("Manu ID", "0051444C Manufacturer: QDL Kalvoria GmbH");
    // The first message is 27 octets long: 8 of header, 4 of controller, 4 of manufacturer ID and
    // 11 of data. The data start with the length 0AH, then come words with the low octet first:
    // function, number 1, unit 1, offset 10H = 16 and size 20H = 32, five words making up the 10
    // octets. The last message has another manufacturer's ID, so its three octets stay undecoded
    // even with the option on.
    const std::vector<std::string> want = {
        "-> MANU_REQ         (0001H,0001H,  27)  CID=0000 00 01",
        own,
        L("QDL Manu:"),
        L("  length: ", "10 "),
        L("  function: ", "MANU_READ_CONFIG_MEM | REQ"),
        L("  number: ", "1    "),
        L("  MANU20_INFO"),
        L("   Unit: ", "1    "),
        L("   Offset: ", "16   "),
        L("   Size: ", "32   "),
        "<- MANU_CONF        (0001H,0001H,  27)  CID=0000 00 01",
        own,
        L("QDL Manu:"),
        L("  length: ", "10 "),
        L("  function: ", "MANU_READ_CONFIG_MEM | CONF"),
        L("  number: ", "1    "),
        L("  MANU20_INFO"),
        L("   Info: ", "0    "),
        L("   config data", "11H 22H 33H "),
        "<- MANU_IND         (0001H,0002H,  23)  CID=0000 00 01",
        own,
        L("QDL Manu:"),
        L("  length: ", "6  "),
        L("  function: ", "MANU_ACTIVATE_LAYER1 | IND"),
        L("  number: ", "2    "),
        L("  MANU20_INFO", "00H 00H "),
        "-> MANU_RESP        (0001H,0002H,  21)  CID=0000 00 01",
        own,
        L("QDL Manu:"),
        L("  length: ", "4  "),
        L("  function: ", "MANU_ACTIVATE_LAYER1 | RESP"),
        L("  number: ", "2    "),
        "-> MANU_REQ         (0001H,0003H,  19)  CID=0000 00 01",
        L("Manu ID", "214D5641 Manufacturer: AVM"),
        L("ManuSpecific", "02H 01H 02H "),
    };
    EXPECT_EQ(ConvertCapFile(dir.WriteCap(blocks), options), Join(want));
    const std::string all = Join(want);
    EXPECT_EQ(ConvertCdm(blocks).substr(0, all.size()), all);

    // Without the option the data of our own manufacturer ID is shown as octets too.
    options.CapiManuDecoding = 0;
    const std::string raw = ConvertCapFile(dir.WriteCap(blocks), options);
    EXPECT_NE(raw.find(Join({"-> MANU_REQ         (0001H,0001H,  27)  CID=0000 00 01", own,
                             L("ManuSpecific", "0AH F0H 80H 01H 00H 01H 00H 10H 00H 20H 00H ")})),
              std::string::npos);
    // The heading of the decoded block must be gone as well, otherwise the data could be shown
    // twice, as octets and as fields.
    EXPECT_EQ(raw.find("QDL Manu:"), std::string::npos);
}

} // namespace
