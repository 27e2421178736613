// A whole CAPI call converted through the front end.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "CapiMessages.h"
#include "MaintRecords.h"
#include "Records.h"
#include "Ruzerov.h"
#include "TempFiles.h"
#include "TraceConversion.h"

using namespace ls::test;

namespace {

// Passed as the selection arguments of both output functions, and also the value expected from
// ListeAuslesenCapi when the list has no entry to give.
constexpr uint32_t kAll = 0xFFFFFFFF;

// The call in the short form, with data blocks in hex rows.
const std::vector<std::string> kWholeCallText = {
    "<- CAPI_REGISTER    (  1024,  2,  7, 2048)",
    "-> CAPI_REGISTER    (0001H)",
    "-> LISTEN_REQ       (0001H,0001H,  26)  CID=0000 00 01",
    "<- LISTEN_CONF      (0001H,0001H,  14)  CID=0000 00 01  Info   = 0000H",
    "<- CONN_IND         (0001H,0002H,  32)  CID=0000 01 01",
    "-> CONN_RESP        (0001H,0002H,  19)  CID=0000 01 01  Reject = 0000H",
    "<- CONN_ACT_IND     (0001H,0003H,  15)  CID=0000 01 01",
    "<- CONN_B3_IND      (0001H,0004H,  13)  CID=0001 01 01",
    "<- DATA_B3_IND      (0001H,0005H,  22)  CID=0001 01 01  Size   = 3     Hdl=0001H",
    "  414243" + std::string(48, ' ') + "ABC",
    " ",
    "-> DATA_B3_RESP     (0001H,0005H,  14)  CID=0001 01 01                 Hdl=0001H",
    "<- DISC_B3_IND      (0001H,0006H,  15)  CID=0001 01 01  Reason = 0000H",
    "<- DISC_IND         (0001H,0007H,  14)  CID=0000 01 01  Reason = 3490H",
    "-> DISC_RESP        (0001H,0007H,  12)  CID=0000 01 01",
    "<- CAPI_RELEASE     (0001H)",
    "-> CAPI_RELEASE     (Error = 0000H)",
};

// The options and the three text buffers are members, so the tests and Follow work on the same
// ones. A caller clears the first octet of each buffer before a conversion step, since the buffers
// keep the text of the step before. FullCall builds on this fixture with the detailed display.
class CapiConversion : public ::testing::Test {
protected:
    TempDir dir;
    ZOLMProtokollDekodieren options;
    char text[30000];
    char text2[30000];
    char text3[30000];

    void SetUp() override {
        // Seven words, the number the tests set each time; the 0 in second place selects the short
        // form.
        const uint16_t shortForm[7] = {1, 0, 1, 0, 0, 0, 100};
        std::copy(shortForm, shortForm + 7, options.CapiDecoding);
    }
    // Converts the file to its end; the texts of the calls one line each.
    std::string ConvertCap(const std::string& path, std::vector<uint32_t>* results = nullptr) {
        // With a non-null results pointer the result value of each call is collected too, the
        // closing 0 included; the tests that compare text alone leave it null.
        return ConvertCapFile(path, options, results);
    }
    // Converts the bytes as they reach a file `step` octets at a time, the way
    // a reader follows a live recording: after 0 or 256 it waits for the file
    // to grow, and the text of a 256 result is dropped. Every other text is
    // kept, one line each.
    std::string Follow(const Bytes& bytes, size_t step, bool cap) {
        // The flag chooses the file name here and the output function in the loop, and the two
        // must agree, because a .cap and a binary trace are read by different calls.
        GrowingFile g(dir.File(cap ? "live.cap" : "live.cdm"));
        Ruzerov r(&options);
        // Opened before the first octet is appended, so the converter has to accept a file that
        // holds nothing yet.
        EXPECT_EQ(r.SetDateinamen(g.Path().c_str()), 1);
        std::string all;
        size_t written = 0;
        // With a step of one octet the loop needs at least one round per octet, and more for the
        // texts between them, so the bound is far higher than in the other loops.
        for (int guard = 0; guard < 100000; ++guard) {
            text[0] = text2[0] = text3[0] = 0;
            const uint32_t res =
                cap ? r.ProtocolOutputCAPString(text, sizeof text, kAll)
                    : r.ProtocolOutputString(kAll, kAll, text, sizeof text, text2, sizeof text2, text3, sizeof text3);
            // The text of a 256 result belongs to a record that is not complete yet. Keeping it
            // would put a partial text into the result, and the comparison with the finished file
            // would fail.
            if (res != 256)
                for (const char* t : {text, text2, text3})
                    if (t[0]) all += std::string(t) + "\n";
            // After any other result there may be more to read in what is already there, so the
            // converter is called again before the file grows.
            if (res != 0 && res != 256) continue;
            // The end is reached when the converter asks for more and nothing is left to append.
            // Testing this after the call, not before, gives it a chance to read the last piece
            // and to write out a line still pending.
            if (written == bytes.size()) break;
            // The last piece may be shorter: 150 octets in steps of 64 arrive as 64, 64 and 22.
            const size_t n = std::min(step, bytes.size() - written);
            g.Append(Bytes(bytes.begin() + long(written), bytes.begin() + long(written + n)));
            written += n;
        }
        // Fails if the loop ran into its bound before the whole file was handed over, which a
        // comparison of texts alone would not explain.
        EXPECT_EQ(written, bytes.size());
        return all;
    }
};

// Breaks go between the lines, not after the last, so a test that needs the closing break adds it
// itself. An empty first string would be lost without a break, as the check looks at the result
// and not at the position.
std::string Join(const std::vector<std::string>& lines) {
    std::string s;
    for (const auto& l : lines) s += (s.empty() ? "" : "\n") + l;
    return s;
}

TEST_F(CapiConversion, WholeCallFromACapFile) {
    const std::vector<Bytes> blocks = CapiCallBlocks();
    std::vector<uint32_t> results;
    // A .cap has no begin and end messages, so the whole text can be compared and not just its
    // start.
    EXPECT_EQ(ConvertCap(dir.WriteCap(blocks), &results), Join(kWholeCallText));
    // One result per block, one more for the line written out at the end of
    // the file, then the end.
    ASSERT_EQ(results.size(), blocks.size() + 2);
    // Covers each result but the last. With 15 blocks there are 17 results: 15 for the blocks, one
    // for the pending line, and the closing 0, which is checked on its own below.
    for (size_t i = 0; i + 1 < results.size(); ++i) EXPECT_EQ(results[i], 4u) << i;
    EXPECT_EQ(results.back(), 0u);
}

TEST_F(CapiConversion, WholeCallInsideCapiTraceDataOfACdmFile) {
    // The blocks of the call, five to a CAPI_TRACE_DATA record, between a
    // begin and an end message.
    const std::vector<Bytes> blocks = CapiCallBlocks();
    std::vector<Bytes> records = {BeginRecord(BeginInfo{})};
    // Five to a record here and four in the other tests, so the record borders fall at different
    // places in the call; the last record takes whatever is left.
    for (size_t i = 0; i < blocks.size(); i += 5)
        records.push_back(CapiTraceRecord(
            std::vector<Bytes>(blocks.begin() + long(i), blocks.begin() + long(std::min(i + 5, blocks.size())))));
    records.push_back(EndRecord(EndInfo{}));
    Ruzerov r(&options);
    ASSERT_EQ(r.SetDateinamen(dir.WriteCdm(records).c_str()), 1);
    // These two hide the members of the same name in this test, while text is still the member.
    static char text2[30000], text3[30000];
    std::string all;
    std::vector<uint32_t> results;
    for (int guard = 0; guard < 1000; ++guard) {
        text[0] = text2[0] = text3[0] = 0;
        const uint32_t res =
            r.ProtocolOutputString(kAll, kAll, text, sizeof text, text2, sizeof text2, text3, sizeof text3);
        // Collected before the filter, so that the count at the end sees the results of the calls
        // without text too.
        results.push_back(res);
        // Result 4 comes with a CAPI record and 16 with the end message, whose text is needed for
        // the last line of the call.
        if (res == 4 || res == 16) {
            if (text[0]) all += (all.empty() ? "" : "\n") + std::string(text);
        }
        if (res == 0) break;
    }
    // The last line, still pending when the end message comes, is written
    // into the end message's text ahead of it.
    const std::string call = Join(kWholeCallText) + "\n";
    // The line break at the end of the expected text proves that the last line of the call stands
    // alone and the end message starts on a new line.
    EXPECT_EQ(all.substr(0, call.size()), call);
    // Searching from behind the call makes sure that the pending line was written out once and is
    // not repeated in what follows.
    EXPECT_EQ(all.find("CAPI_RELEASE", call.size()), std::string::npos);
    // The division rounds up: 15 blocks make 19 / 5 = 3 records, 16 make 20 / 5 = 4. The pending
    // line adds no result of its own here, unlike in a .cap, because it goes out with the end
    // message.
    EXPECT_EQ(std::count(results.begin(), results.end(), 4u), long((blocks.size() + 4) / 5));
}

TEST_F(CapiConversion, AFileBeingWrittenReadsAsTheFinishedOne) {
    const std::vector<Bytes> blocks = CapiCallBlocks();
    Bytes cap;
    // In a .cap the blocks follow each other directly, with nothing ahead of the first, so joining
    // them gives the octets of the file.
    for (const Bytes& b : blocks) PutBytes(cap, b);
    std::vector<Bytes> records = {BeginRecord(BeginInfo{})};
    for (size_t i = 0; i < blocks.size(); i += 4)
        records.push_back(CapiTraceRecord(
            std::vector<Bytes>(blocks.begin() + long(i), blocks.begin() + long(std::min(i + 4, blocks.size())))));
    records.push_back(EndRecord(EndInfo{}));
    Bytes cdm;
    for (const Bytes& rec : records) PutBytes(cdm, rec);

    // A step as long as the file appends it in one piece, which gives the reference for the small
    // steps below.
    const std::string finishedCap = Follow(cap, cap.size(), true);
    // Follow ends each text with a line break where Join only separates, hence the extra one.
    EXPECT_EQ(finishedCap, Join(kWholeCallText) + "\n");
    const std::string finishedCdm = Follow(cdm, cdm.size(), false);
    // The binary trace also yields the texts of its begin and end messages, so there is no fixed
    // text to compare with. Finding the last line of the call shows that the reference itself is
    // complete, before the small steps are measured against it.
    EXPECT_NE(finishedCdm.find("CAPI_RELEASE     (Error"), std::string::npos);
    // One octet at a time stops the file at every possible position, inside headers as well as
    // between blocks. The steps of 7 and 64 deliver pieces that can end one block and begin the
    // next.
    for (const size_t step : {1, 7, 64}) {
        // Names the step in a failure message, as the same two checks run for each.
        SCOPED_TRACE(step);
        EXPECT_EQ(Follow(cap, step, true), finishedCap);
        EXPECT_EQ(Follow(cdm, step, false), finishedCdm);
    }
}

TEST_F(CapiConversion, DetailedMessageFromACapFile) {
    // The 1 in second place asks for the detailed form, which sets each message between separator
    // lines.
    const uint16_t detailed[7] = {1, 1, 0, 0, 0, 0, 0};
    std::copy(detailed, detailed + 7, options.CapiDecoding);
    options.BCAPI = 0;
    const std::string sep(78, '-');
    // The builder's values come back in the text: application 1, number 7, address 101H as 0000 01
    // 01, and the word 3490H as network cause 90. The length 14 is 8 octets of header, 4 of
    // address and 2 of reason.
    const std::string path =
        dir.WriteCap({TraceBuffer(kGetMessage, CapiMessage(0x8204, 1, 7, 0x101).Word(0x3490).Build())});
    // clang-format off
    EXPECT_EQ(ConvertCap(path), Join({"  " + sep, "    DISC_IND        : 14  ApplID : 0001H Number : 0007H",
                                      "      PLCI          : 0000 01 01", "      Reason        : network cause 90",
                                      "  " + sep}));
    // clang-format on
}

// A line of the DSS1 decoder at indent 5.
std::string D(const std::string& line) { return "     " + line; }

// From the line that starts with `from` up to the next separator line.
std::string Section(const std::string& text, const std::string& from) {
    // The search includes the line break before the line, so a match in the middle of a line does
    // not count, and neither does the very first line of the text.
    const size_t at = text.find("\n" + from);
    if (at == std::string::npos) return "";
    const size_t end = text.find("\n  ---", at + 1);
    // Leaves out the line break in front and the one before the separator. In "x\nA\nB\n  ---" the
    // breaks are found at 1 and 5, so 3 characters from position 2 are taken: "A\nB". Without a
    // further separator the section runs to the end of the text.
    return text.substr(at + 1, end == std::string::npos ? std::string::npos : end - at - 1);
}

// Adds the decoding of the information elements to the detailed form. Each test sets BCAPI itself
// and passes the matching flag to CapiFullCallBlocks, so that the trace and the way it is read
// belong together.
class FullCall : public CapiConversion {
protected:
    // Replaces the SetUp of the base and does not call it, which is why all seven words are set
    // again here.
    void SetUp() override {
        const uint16_t detailed[7] = {1, 1, 1, 0, 0, 0, 100};
        std::copy(detailed, detailed + 7, options.CapiDecoding);
        options.DSS1Level = 2;
        options.CapiDSS1IEDecoding = 1;
        options.CapiDSS2IEDecoding = 1;
    }
    // The same blocks, four to a CAPI_TRACE_DATA record of a .cdm, converted;
    // the texts of the CAPI records and of the end message joined.
    std::string ConvertCdm(const std::vector<Bytes>& blocks) {
        std::vector<Bytes> records = {BeginRecord(BeginInfo{})};
        // Slices the blocks by four; the last slice is shortened to what is left.
        for (size_t i = 0; i < blocks.size(); i += 4)
            records.push_back(CapiTraceRecord(
                std::vector<Bytes>(blocks.begin() + long(i), blocks.begin() + long(std::min(i + 4, blocks.size())))));
        records.push_back(EndRecord(EndInfo{}));
        Ruzerov r(&options);
        EXPECT_EQ(r.SetDateinamen(dir.WriteCdm(records, "full.cdm").c_str()), 1);
        static char text2[30000], text3[30000];
        std::string all;
        for (int guard = 0; guard < 1000; ++guard) {
            text[0] = text2[0] = text3[0] = 0;
            const uint32_t res =
                r.ProtocolOutputString(kAll, kAll, text, sizeof text, text2, sizeof text2, text3, sizeof text3);
            // Joined without a closing break, the way ConvertCap joins its texts, so that a test
            // can compare the two from the first character on.
            if ((res == 4 || res == 16) && text[0]) all += (all.empty() ? "" : "\n") + std::string(text);
            if (res == 0) break;
        }
        return all;
    }
};

// One message is compared line by line, the others by their header. The names there are padded to
// 16 columns; SEL_B_PROTO_CONF has exactly 16 letters and gets no blanks, and a longer name would
// make the count of blanks negative.
TEST_F(FullCall, EveryParameterWithTheQ931ElementsAtIndentFive) {
    options.BCAPI = 0;
    const std::vector<Bytes> blocks = CapiFullCallBlocks(false);
    const std::string cap = ConvertCap(dir.WriteCap(blocks, "full.cap"));
    // The CAPI decoder and the DSS1 decoder word the same numbering plan and subaddress type
    // differently. The lines built with L carry the first wording and those built with D the
    // second, which shows who wrote each line.
    const std::string e164 = "ISDN/Telephony numbering plan (E.164/E.163)";
    const std::string nsap = "NSAP (X.213/ISO 8348 AD2)";
    const std::string nsapQ931 = "      Type of subaddress: NSAP (CCITT Rec. X.213/ISO 8348 AD2)";
    // Taken from the message builder, so the expected header follows when a parameter of the
    // message changes.
    const int length = int(FullConnectInd(false).Build().size());
    // clang-format off
    const std::string want = Join({
        "    CONN_IND        : " + std::to_string(length) + "  ApplID : 0001H Number : 0002H",
        L("PLCI", "0000 01 01"),
        L("CIP", "Telephony"),
        L("Called p. Num."), L("  Type of Number", "unknown"), L("  NumbPlanIdent", "unknown"),
        L("  Number Digits", "'456'"),
        D("     octet 3"), D("      Type of number: unknown"), D("      Numbering plan identification: Unknown"),
        D("     IA5: 456"),
        L("Calling p. Num."), L("  Type of Number", "unknown"), L("  NumbPlanIdent", e164),
        L("  PresIndicator", "presentation allowed"), L("  ScreenIndicator", "user-provided, verified and passed"),
        L("  Number Digits", "'123'"),
        D("     octet 3"), D("      Type of number: unknown"),
        D("      Numbering plan identification: ISDN/telephony numbering plan (Recommendation E.164)"),
        D("     octet 3a"), D("      Presentation indicator: presentation allowed"),
        D("      Screening indicator: user-provided, verified and passed"), D("     IA5: 123"),
        L("Called p.S."), L("  Type of Subaddr", nsap), L("  Subaddress", "50H '7'"),
        D("     octet 3"), D(nsapQ931), D("     octet 4: AFI 080 50H"), D("         IA5: 7"),
        L("Calling p.S."), L("  Type of Subaddr", nsap), L("  Subaddress", "50H '12'"),
        D("     octet 3"), D(nsapQ931), D("     octet 4: AFI 080 50H"), D("         IA5: 12"),
        L("BC", "80H 90H A3H "),
        D("     octet"), D("      Coding standard: CCITT standardized coding"),
        D("      Information transfer capability: Speech"), D("     octet"), D("      Transfer mode: Circuit mode"),
        D("      Information transfer rate: 64 kbit/s"), D("     octet"), D("      Layer 1 identification"),
        D("      User information layer 1 protocol: Recommendation G.711 A-law"),
        L("LLC", "88H 90H "),
        D("     octet"), D("      Coding standard: CCITT standardized coding"),
        D("      Information transfer capability: Unrestricted digital information"), D("     octet"),
        D("      Transfer mode: Circuit mode"), D("      Information transfer rate: 64 kbit/s"),
        L("HLC", "91H 81H "),
        D("     octet"), D("      Coding standard: CCITT standardized coding"),
        D("      Interpretation: First (primary or only) high layer characteristics identification (in octet) to "
          "be used in the call"),
        D("      Presentation method of protocol profile: High layer protocol profile (without specification of "
          "attributes)"),
        D("     octet"), D("      High layer characteristics identification: Telephony"),
        L("Add.Info", "04H 04H 00H 01H 89H 02H 31H 32H 00H 00H 02H 01H 00H "),
        L("  B Channel"), L("    Channel", "use channel identification information element"),
        L("    ChanIdent", "89H "),
        D("     octet 3"), D("      Interface identifier present: Interface implicitly identified"),
        D("      Interface type: Basic interface"),
        D("      Preferred/Exclusive: Exclusive; only the indicated channel is acceptable"),
        D("      D-channel indicator: The channel identified is not the D-channel"),
        D("      Information channel selection: B1 channel"),
        L("  Keypad data", "'12'"), D("     IA5: 12"),
        L("  User User  "), L("  Facility   "), L("  Send.Complete"), L("    Mode", "Send the Sending Complete IE"),
        L("2nd Calling pNum"), L("  Type of Number", "unknown"), L("  NumbPlanIdent", e164),
        L("  Number Digits", "'030'"),
        D("     octet 3"), D("      Type of number: unknown"),
        D("      Numbering plan identification: ISDN/telephony numbering plan (Recommendation E.164)"),
        D("     IA5: 030"),
    });
    // clang-format on
    EXPECT_EQ(Section(cap, "    CONN_IND"), want);
    // Every message of the call is there, none with octets it should not hold.
    for (const char* name :
         {"LISTEN_REQ",      "LISTEN_CONF",      "CONN_IND",    "ALERT_REQ",    "ALERT_CONF",     "CONN_RESP",
          "CONN_ACT_IND",    "CONN_ACT_RESP",    "CONN_B3_IND", "CONN_B3_RESP", "CONN_B3ACT_IND", "CONN_B3ACT_RESP",
          "INFO_IND",        "INFO_RESP",        "DATA_B3_IND", "DATA_B3_RESP", "DATA_B3_REQ",    "DATA_B3_CONF",
          "SEL_B_PROTO_REQ", "SEL_B_PROTO_CONF", "INFO_REQ",    "INFO_CONF",    "DISC_B3_REQ",    "DISC_B3_CONF",
          "DISC_B3_IND",     "DISC_B3_RESP",     "DISC_REQ",    "DISC_CONF",    "DISC_IND",       "DISC_RESP",
          "CONN_REQ",        "CONN_CONF"})
        EXPECT_NE(cap.find("\n    " + std::string(name) + std::string(16 - strlen(name), ' ') + ": "),
                  std::string::npos)
            << name;
    EXPECT_EQ(cap.find("Unexsp"), std::string::npos);
    EXPECT_EQ(cap.find("Not part of message"), std::string::npos);
    // Equality with the whole section shows that the element has just this one line below it
    // before the separator.
    EXPECT_EQ(Section(cap, L("Info Element")), Join({L("Info Element"), L("    Charges", " 500")}));
    // Inside a binary trace file the same messages give the same text.
    const std::string cdm = ConvertCdm(blocks);
    // The end message follows in the binary trace, so the comparison covers the length of the .cap
    // text.
    EXPECT_EQ(cdm.substr(0, cap.size()), cap);
}

TEST_F(FullCall, BroadbandParametersGoToDss2) {
    options.BCAPI = 1;
    const std::vector<Bytes> blocks = CapiFullCallBlocks(true);
    const std::string cap = ConvertCap(dir.WriteCap(blocks, "full.cap"));
    // The two leading numbers appear as AAL value 5 and bearer value 3. The empty structure gives
    // AALAddPara without a value, and the seven numbers after it fill the traffic lines in order,
    // from 1000 for ForwPCR to the 1 of TrafManageOpt.
    const Bytes bcip = Concat({Dwords({5, 3}), StructList({{}, Dwords({1000, 2000, 500, 600, 10, 20, 1})})});
    // After the BCIP come eight elements, in the order of their lines from AALParams to
    // TransNetwSel. The first line of the expected text is the octets of this whole list.
    const Bytes param = StructList({bcip,
                                    {0x80, 0x80},
                                    {0x84, 0x10},
                                    {0x10, 0x80},
                                    {0x81},
                                    {0x81, 0x01},
                                    {0x00, 0x10},
                                    {0x01, 0x01},
                                    {0x21, '1'}});
    // clang-format off
    const std::vector<std::string> want = {
        L("B-Connect Info", OctetList(param)), L("  BCIP", OctetList(bcip)), L("    AAL value", "5 - Service: AAL 5"),
        L("    Bearer val.", "3 - Service: Variable Bit Rate (VBR) non real time"), L("    AALAddPara"),
        L("    TraffPara"), L("    ForwPCR", "1000   "), L("    BackwPCR", "2000   "), L("    ForwSCR", "500    "),
        L("    BackwSCR", "600    "), L("    ForwMBS", "10     "), L("    BackwMBS", "20     "),
        L("    TrafManageOpt", "0000 0001"), L("", "tf (tagging forward)"), L("  AALParams", "80H 80H "),
        L("  ATM-TrafDesc", "84H 10H "), L("  B-BC", "10H 80H "), L("  B-HLI", "81H "), L("  B-LLI", "81H 01H "),
        L("  End-t-End-TD", "00H 10H "), L("  QoS-Param", "01H 01H "), L("  TransNetwSel", "21H 31H "),
    };
    // clang-format on
    const std::string connInd = Section(cap, "    CONN_IND");
    // Section has cut off the separator behind the message, so one is put back for the second cut,
    // which runs from the B-Connect Info line to the end of the message. If CONN_IND was not
    // found, the result is empty and the first search below fails.
    const std::string block = Section(connInd + "\n  ---", L("B-Connect Info"));
    // The CAPI lines in order, and after each element's line the DSS2
    // decoder's text of that element, indented by five blanks.
    std::vector<size_t> at;
    for (const std::string& l : want) {
        // Starting one character behind the last hit forces the lines into order and keeps a line
        // from being matched twice. Text between two lines is allowed, as that is where the DSS2
        // decoder writes.
        const size_t from = at.empty() ? 0 : at.back() + 1;
        at.push_back(block.find(l, from));
        // Has to stop the test, because the positions are used below to cut the text.
        ASSERT_NE(at.back(), std::string::npos) << l;
    }
    const size_t firstElement = 14; // "  AALParams"; the BCIP's lines before it are the CAPI decoder's own
    // Ties the index to its line: when lines are added to or removed from the list ahead of it,
    // this fails instead of the loop checking the wrong lines.
    ASSERT_EQ(want[firstElement], L("  AALParams", "80H 80H "));
    // Ends one short of the last line, which has no successor to measure against; the transit
    // network selection is checked separately below.
    for (size_t i = firstElement; i + 1 < want.size(); ++i) {
        // From the end of one line to the start of the next. The piece stops ahead of the next
        // line's leading blanks, so these cannot satisfy the search for an indented line.
        const std::string between = block.substr(at[i] + want[i].size(), at[i + 1] - at[i] - want[i].size());
        EXPECT_NE(between.find("\n      "), std::string::npos) << want[i] << " has no Q.2931 text: " << between;
    }
    // The transit network selection 21H 31H: octet 5 names a national
    // network identification by carrier code, the digit '1' follows as an
    // octet of the identification.
    const std::string tns = block.substr(at.back());
    EXPECT_NE(tns.find("Type of network identification: national network identification\n"), std::string::npos) << tns;
    EXPECT_NE(tns.find("Network identification plan: Carrier Identification Code\n"), std::string::npos) << tns;
    EXPECT_NE(tns.find("\n      00110001 Hex: 31 Dez: 049 ASCII: 1"), std::string::npos) << tns;
    // Additional Info goes to DSS1 all the same.
    EXPECT_NE(connInd.find(Join({L("    ChanIdent", "89H "), D("     octet 3")})), std::string::npos);
    // The 03H in front is the length of the first element, and the three octets after it are the
    // ones shown again for NarrowbBC.
    EXPECT_NE(cap.find(Join({L("B-Alert Info", "03H 80H 90H A3H 02H 91H 81H "), L("  NarrowbBC", "80H 90H A3H ")})),
              std::string::npos);
    // The masks are sent with the low octet first: 24H 00H 00H 00H is 0000 0024, which has two
    // bits set and gives the two AAL lines. The second mask, 0000 0002, has one bit and one line.
    EXPECT_NE(cap.find(Join({L("B-ListenProfile", "24H 00H 00H 00H 02H 00H 00H 00H "), L("    AALMask", "0000 0024"),
                             L("", "AAL 1 "), L("", "AAL 5 "), L("    BearerMask1", "0000 0002"),
                             L("", "Constant Bit Rate (CBR)")})),
              std::string::npos);
    EXPECT_EQ(cap.find("Unexsp"), std::string::npos);
    const std::string cdm = ConvertCdm(blocks);
    EXPECT_EQ(cdm.substr(0, cap.size()), cap);
}

TEST_F(CapiConversion, TheApplicationsSeenAreThoseOfTheDecoder) {
    Ruzerov r(&options);
    ASSERT_EQ(r.SetDateinamen(dir.WriteCap(CapiCallBlocks()).c_str()), 1);
    while (r.ProtocolOutputCAPString(text, sizeof text, kAll) != 0) text[0] = 0;
    // The trace registers application 0001H, yet after the whole conversion the count is expected
    // to be 0 and entry 1 to give the all-ones value.
    EXPECT_EQ(r.ListeAnzahlCapi(), 0u);
    EXPECT_EQ(r.ListeAuslesenCapi(1), kAll);
}

} // namespace
