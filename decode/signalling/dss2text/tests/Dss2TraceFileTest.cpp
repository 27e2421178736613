// Q.2931 messages through the whole stack: in LAPD I-frames and in SSCOP SD
// PDUs of a .cdm file, and broadband elements of a CAPI message handed to the
// DSS2 decoder by the CAPI decoder.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "CapiMessages.h"
#include "Dss2TestSupport.h"
#include "Records.h"
#include "Ruzerov.h"
#include "TempFiles.h"

using dss2test::Lines;
using dss2test::Message;

namespace {

bool EndsWith(const std::string& s, const std::string& tail) {
    return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

class Dss2TraceFile : public ::testing::Test {
protected:
    ls::test::TempDir dir;
    ZOLMProtokollDekodieren options;
    char text[30000], text2[30000], text3[30000];

    std::vector<std::string> Convert(const std::vector<ls::test::Bytes>& records) {
        Ruzerov z(&options);
        EXPECT_EQ(z.SetDateinamen(dir.WriteCdm(records).c_str()), 1);
        std::vector<std::string> texts;
        for (int guard = 0; guard < 100; ++guard) {
            text[0] = text2[0] = text3[0] = 0;
            const uint32_t result = z.ProtocolOutputString(0xFFFFFFFF, 0xFFFFFFFF, text, sizeof text, text2,
                                                           sizeof text2, text3, sizeof text3);
            if (result == 0) break;
            texts.push_back(text);
        }
        return texts;
    }
};

} // namespace

TEST_F(Dss2TraceFile, LapdAndSscopFrames) {
    options.TimeStampFormat = 0;
    options.Q921Level = options.Q2931Level = options.Q2110Level = 1;
    const ls::test::Bytes connect = Message(5, 0x07, true).Ie(0x58, {0x00}).Build();
    const ls::test::Bytes ack = Message(5, 0x0F).Build();

    ls::test::ProTrace lapd;
    lapd.flags = 0x1000;
    lapd.b2 = 8;
    lapd.b3 = 0xC001;
    lapd.layer2Flags = 1;
    ls::test::ProTrace sscop = lapd;
    sscop.flags = 0;
    sscop.b2 = 13;
    // The SD PDU: the message, two octets its length does not cover, and the
    // trailer with N(S) 1.
    const ls::test::Bytes sd = ls::test::Concat({ack, {0x41, 0x42, 0x08, 0x00, 0x00, 0x01}});
    // SSCOP records carry the PDU's length as their tail and frame lengths.
    sscop.longForm = true;
    sscop.tailLength = sscop.frameLength = uint16_t(sd.size());
    const std::vector<std::string> t =
        Convert({ls::test::ProTraceRecord(lapd, ls::test::Concat({{0x00, 0x81, 0x00, 0x00}, connect})),
                 ls::test::ProTraceRecord(sscop, sd)});
    ASSERT_EQ(t.size(), 2u);
    EXPECT_EQ(t[0], "01 TE C 00/064 I   S 000 R 000    Q.2931 1/0000005  CONN     L:5  AAL 0");
    EXPECT_TRUE(
        EndsWith(t[1], " SD     N(S): 1  Q.2931 0/0000005  CONN ACK L:0 \n   4142" + std::string(50, ' ') + "AB"))
        << t[1];

    // The breakdown of the SSCOP record: each pad octet on a line of its own.
    options.Q2931Level = options.Q2110Level = 2;
    const std::vector<std::string> t2 = Convert({ls::test::ProTraceRecord(sscop, sd)});
    ASSERT_EQ(t2.size(), 1u);
    EXPECT_TRUE(EndsWith(t2[0], "\n     MessageLength: 0\n  PAD octet 1  Hex: 41 Dez: 065\n"
                                "  PAD octet 2  Hex: 42 Dez: 066"))
        << t2[0];
}

TEST_F(Dss2TraceFile, CapiElementsGoToDss2WithTheBroadbandOption) {
    const uint16_t detailed[7] = {1, 1, 0, 0, 0, 0, 0};
    std::copy(detailed, detailed + 7, options.CapiDecoding);
    options.BCAPI = 1;
    options.CapiDSS2IEDecoding = 1;
    options.Q2931Level = 2;
    ls::test::CapiMessage ind(0x8202, 1, 7, 0x101);
    ind.Word(16).Empty().Empty().Empty().Empty().Empty().Empty().Empty().Empty().Struct({0x01, 0x81, '1', '2'});
    const std::string path = dir.WriteCap({ls::test::TraceBuffer(ls::test::kGetMessage, ind.Build())});
    Ruzerov r(&options);
    ASSERT_EQ(r.SetDateinamen(path.c_str()), 1);
    std::string all;
    for (int guard = 0; guard < 100; ++guard) {
        text[0] = 0;
        const uint32_t res = r.ProtocolOutputCAPString(text, sizeof text, 0xFFFFFFFF);
        all += text;
        if (res == 0) break;
    }
    // The calling party number as the broadband decoder shows it, five blanks in.
    EXPECT_NE(
        all.find(Lines({"          octet 5", "           With extension", "           Type of number: unknown",
                        "           Addressing/numbering plan identification: ISDN numbering plan "
                        "(Recommendation E.164)",
                        "          octet 5a", "           Presentation indicator: presentation allowed",
                        "           Screening indicator: user-provided, verified and passed", "          IA5: 12"})),
        std::string::npos)
        << all;
}
