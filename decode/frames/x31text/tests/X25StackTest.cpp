// X.25 packets through the whole stack: a .cdm file with packets in X.75
// B-channel frames, LAPD D-channel frames (SAPI 16) and T.90NL frames, read by
// the front end; and the user data of a data packet handed on to PPP through
// the frame decoder's context.
#include <gtest/gtest.h>

#include "Protos.h"
#include "Records.h"
#include "Ruzerov.h"
#include "TempFiles.h"
#include "X25Fixture.h"

using namespace x25test;

namespace {

ls::test::ProTrace Trace(uint16_t b2, uint16_t b3, uint32_t flags, uint16_t layer2Flags = 0) {
    ls::test::ProTrace p;
    p.flags = flags;
    p.b2 = b2;
    p.b3 = b3;
    p.layer2Flags = layer2Flags;
    return p;
}

class X25TraceFile : public ::testing::Test {
protected:
    ls::test::TempDir dir;
    ZOLMProtokollDekodieren options;
    char text[30000], text2[30000], text3[30000];

    std::vector<std::string> Convert() {
        options.TimeStampFormat = 0;
        using ls::test::Concat;
        const std::vector<ls::test::Bytes> records = {
            // X.75 I-frame from the TE: call request with both addresses.
            ls::test::ProTraceRecord(
                Trace(0, 2, kDte),
                Concat({{0x01, 0x00}, {0x10, 0x05, 0x0B, 0x45, 0x12, 0x34, 0x56, 0x78, 0x90, 0x00}})),
            // X.75 I-frame from the NT: a data packet with user data.
            ls::test::ProTraceRecord(Trace(0, 2, 0), Concat({{0x03, 0x22}, {0x10, 0x05, 0x22, 0x41, 0x42}})),
            // LAPD, SAPI 16, modulo 128: an RR packet from the DTE.
            ls::test::ProTraceRecord(Trace(8, 2, kDte, 1), Concat({{0x40, 0x81, 0x00, 0x00}, {0x10, 0x01, 0x41}})),
            // T.90NL: call accepted.
            ls::test::ProTraceRecord(Trace(0, 1, kDte), Concat({{0x01, 0x00}, {0x10, 0x05, 0x0F, 0x00, 0x00}})),
        };
        Ruzerov z(&options);
        EXPECT_EQ(z.SetDateinamen(dir.WriteCdm(records).c_str()), 1);
        std::vector<std::string> texts;
        for (;;) {
            text[0] = text2[0] = text3[0] = 0;
            const uint32_t result = z.ProtocolOutputString(0xFFFFFFFF, 0xFFFFFFFF, text, sizeof text, text2,
                                                           sizeof text2, text3, sizeof text3);
            if (result == 0) break;
            EXPECT_EQ(result, 2u);
            texts.push_back(text);
        }
        return texts;
    }
};

TEST_F(X25TraceFile, LevelOne) {
    options.X25Level = 1;
    const std::vector<std::string> t = Convert();
    ASSERT_EQ(t.size(), 4u);
    EXPECT_EQ(t[0], "01 TE C 01 I   S 000 R 000    LG 00 LC 005 L:010 Call Req >12345 <6789");
    EXPECT_EQ(t[1], "01 NT C 03 I   R 001 S 001    LG 00 LC 005 L:005 DCE Data  R 1 S 1 ");
    EXPECT_EQ(t[2], "01 TE C 16/064 I   S 000 R 000    LG 00 LC 001 L:003 DTE RR    R 2 ");
    EXPECT_EQ(t[3], "01 TE C 01 I   S 000 R 000    LG 00 LC 005 L:005 Call Accepted > <");
}

TEST_F(X25TraceFile, LevelTwo) {
    options.X25Level = 2;
    const std::vector<std::string> t = Convert();
    ASSERT_EQ(t.size(), 4u);
    EXPECT_EQ(t[2], Lines({"01 TE C 16/064 I   S 000 R 000   ", " ISO 8208 / X25PLP / X31 Length: 003", "  octet 1",
                           "   General format identifier: Modulo 8", "   Logical channel group number: 00",
                           "  Logical channel number: 001", "  Packet type identifier: DTE RR ",
                           "   Packet receive sequence number: 002"}));
    EXPECT_EQ(t[3].substr(0, t[3].find('\n', 30)),
              Lines({"01 TE C 01 I   S 000 R 000   ", " ISO 8208 / X25PLP / X31 Length: 005"}));
}

// The frame decoder hands the packet on, the packet layer the user data.
TEST(X25ToPpp, UserDataOfAnX75FrameReachesThePppEntry) {
    ls::BasicDecoderContext ctx;
    RecordingPpp ppp;
    FakeFrameDecoder frame;
    frame.ppp = &ppp;
    ctx.frame = &frame;
    ctx.options.X25DataAsPPP = 1;
    ctx.options.X25Level = 1;
    Protos protos(&ctx);
    char out[256] = "";
    const uint8_t data[] = {0x01, 0x00, 0x10, 0x05, 0x00, 0xFF, 0x03, 0xC0, 0x21};
    protos.ProtocolOutputHDLC(out, 0, 2, 0, kDte, data, sizeof data, 0, 0, sizeof out);
    ASSERT_EQ(ppp.calls.size(), 1u);
    EXPECT_EQ(ppp.calls[0].frame, (Bytes{0xFF, 0x03, 0xC0, 0x21}));
    EXPECT_EQ(ppp.calls[0].teSide, 1);
    EXPECT_STREQ(out, "C 01 I   S 000 R 000    LG 00 LC 005 L:007 DTE Data  S 0 R 0 PPP");
}

} // namespace
