// A whole CAPI call converted through the front end.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "CapiMessages.h"
#include "MaintRecords.h"
#include "Records.h"
#include "Ruzerov.h"
#include "TempFiles.h"

using namespace ls::test;

namespace {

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

class CapiConversion : public ::testing::Test {
protected:
    TempDir dir;
    ZOLMProtokollDekodieren options;
    char text[30000];
    char text2[30000];
    char text3[30000];

    void SetUp() override {
        const uint16_t shortForm[7] = {1, 0, 1, 0, 0, 0, 100};
        std::copy(shortForm, shortForm + 7, options.CapiDecoding);
    }
    // Converts the file to its end; the texts of the calls one line each.
    std::string ConvertCap(const std::string& path, std::vector<uint32_t>* results = nullptr) {
        Ruzerov r(&options);
        EXPECT_EQ(r.SetDateinamen(path.c_str()), 1);
        std::string all;
        for (int guard = 0; guard < 10000; ++guard) {
            text[0] = 0;
            const uint32_t res = r.ProtocolOutputCAPString(text, sizeof text, kAll);
            if (results) results->push_back(res);
            if (text[0]) all += (all.empty() ? "" : "\n") + std::string(text);
            if (res == 0) break;
        }
        return all;
    }
    // Converts the bytes as they reach a file `step` octets at a time, the way
    // a reader follows a live recording: after 0 or 256 it waits for the file
    // to grow, and the text of a 256 result is dropped. Every other text is
    // kept, one line each.
    std::string Follow(const Bytes& bytes, size_t step, bool cap) {
        GrowingFile g(dir.File(cap ? "live.cap" : "live.cdm"));
        Ruzerov r(&options);
        EXPECT_EQ(r.SetDateinamen(g.Path().c_str()), 1);
        std::string all;
        size_t written = 0;
        for (int guard = 0; guard < 100000; ++guard) {
            text[0] = text2[0] = text3[0] = 0;
            const uint32_t res = cap ? r.ProtocolOutputCAPString(text, sizeof text, kAll)
                                     : r.ProtocolOutputString(kAll, kAll, text, sizeof text, text2, sizeof text2,
                                                              text3, sizeof text3);
            if (res != 256)
                for (const char* t : {text, text2, text3})
                    if (t[0]) all += std::string(t) + "\n";
            if (res != 0 && res != 256) continue;
            if (written == bytes.size()) break;
            const size_t n = std::min(step, bytes.size() - written);
            g.Append(Bytes(bytes.begin() + long(written), bytes.begin() + long(written + n)));
            written += n;
        }
        EXPECT_EQ(written, bytes.size());
        return all;
    }
};

std::string Join(const std::vector<std::string>& lines) {
    std::string s;
    for (const auto& l : lines) s += (s.empty() ? "" : "\n") + l;
    return s;
}

TEST_F(CapiConversion, WholeCallFromACapFile) {
    const std::vector<Bytes> blocks = CapiCallBlocks();
    std::vector<uint32_t> results;
    EXPECT_EQ(ConvertCap(dir.WriteCap(blocks), &results), Join(kWholeCallText));
    // One result per block, one more for the line written out at the end of
    // the file, then the end.
    ASSERT_EQ(results.size(), blocks.size() + 2);
    for (size_t i = 0; i + 1 < results.size(); ++i) EXPECT_EQ(results[i], 4u) << i;
    EXPECT_EQ(results.back(), 0u);
}

TEST_F(CapiConversion, WholeCallInsideCapiTraceDataOfACdmFile) {
    // The blocks of the call, five to a CAPI_TRACE_DATA record, between a
    // begin and an end message.
    const std::vector<Bytes> blocks = CapiCallBlocks();
    std::vector<Bytes> records = {BeginRecord(BeginInfo{})};
    for (size_t i = 0; i < blocks.size(); i += 5)
        records.push_back(CapiTraceRecord(std::vector<Bytes>(blocks.begin() + long(i),
                                                             blocks.begin() + long(std::min(i + 5, blocks.size())))));
    records.push_back(EndRecord(EndInfo{}));
    Ruzerov r(&options);
    ASSERT_EQ(r.SetDateinamen(dir.WriteCdm(records).c_str()), 1);
    static char text2[30000], text3[30000];
    std::string all;
    std::vector<uint32_t> results;
    for (int guard = 0; guard < 1000; ++guard) {
        text[0] = text2[0] = text3[0] = 0;
        const uint32_t res = r.ProtocolOutputString(kAll, kAll, text, sizeof text, text2, sizeof text2, text3,
                                                    sizeof text3);
        results.push_back(res);
        if (res == 4 || res == 16) {
            if (text[0]) all += (all.empty() ? "" : "\n") + std::string(text);
        }
        if (res == 0) break;
    }
    // The last line, still pending when the end message comes, is written
    // into the end message's text ahead of it.
    const std::string call = Join(kWholeCallText) + "\n";
    EXPECT_EQ(all.substr(0, call.size()), call);
    EXPECT_EQ(all.find("CAPI_RELEASE", call.size()), std::string::npos);
    EXPECT_EQ(std::count(results.begin(), results.end(), 4u), long((blocks.size() + 4) / 5));
}

TEST_F(CapiConversion, AFileBeingWrittenReadsAsTheFinishedOne) {
    const std::vector<Bytes> blocks = CapiCallBlocks();
    Bytes cap;
    for (const Bytes& b : blocks) PutBytes(cap, b);
    std::vector<Bytes> records = {BeginRecord(BeginInfo{})};
    for (size_t i = 0; i < blocks.size(); i += 4)
        records.push_back(CapiTraceRecord(std::vector<Bytes>(blocks.begin() + long(i),
                                                             blocks.begin() + long(std::min(i + 4, blocks.size())))));
    records.push_back(EndRecord(EndInfo{}));
    Bytes cdm;
    for (const Bytes& rec : records) PutBytes(cdm, rec);

    const std::string finishedCap = Follow(cap, cap.size(), true);
    EXPECT_EQ(finishedCap, Join(kWholeCallText) + "\n");
    const std::string finishedCdm = Follow(cdm, cdm.size(), false);
    EXPECT_NE(finishedCdm.find("CAPI_RELEASE     (Error"), std::string::npos);
    for (const size_t step : {1, 7, 64}) {
        SCOPED_TRACE(step);
        EXPECT_EQ(Follow(cap, step, true), finishedCap);
        EXPECT_EQ(Follow(cdm, step, false), finishedCdm);
    }
}

TEST_F(CapiConversion, DetailedMessageFromACapFile) {
    const uint16_t detailed[7] = {1, 1, 0, 0, 0, 0, 0};
    std::copy(detailed, detailed + 7, options.CapiDecoding);
    options.BCAPI = 0;
    const std::string sep(78, '-');
    const std::string path =
        dir.WriteCap({TraceBuffer(kGetMessage, CapiMessage(0x8204, 1, 7, 0x101).Word(0x3490).Build())});
    EXPECT_EQ(ConvertCap(path), Join({"  " + sep, "    DISC_IND        : 14  ApplID : 0001H Number : 0007H",
                                      "      PLCI          : 0000 01 01", "      Reason        : network cause 90",
                                      "  " + sep}));
}

TEST_F(CapiConversion, TheApplicationsSeenAreThoseOfTheDecoder) {
    Ruzerov r(&options);
    ASSERT_EQ(r.SetDateinamen(dir.WriteCap(CapiCallBlocks()).c_str()), 1);
    while (r.ProtocolOutputCAPString(text, sizeof text, kAll) != 0) text[0] = 0;
    EXPECT_EQ(r.ListeAnzahlCapi(), 0u);
    EXPECT_EQ(r.ListeAuslesenCapi(1), kAll);
}

} // namespace
