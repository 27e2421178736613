// The wire protocol: every request the client builds, byte for byte, the
// header checks of received messages, the version word and the scrambler.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "LinkProtocol.h"
#include "Records.h"

using namespace ls::service;
using ls::test::Bytes;

namespace {

// Turns spaced hex text into bytes. The leading blank in the format skips spaces, %2x takes at
// most two digits, and %n reports how many characters were consumed so that text can advance; %n
// does not count in sscanf's result, so 1 means a byte was read. For "31 00" the steps are 2 and
// then 3 characters. The loop stops at the end or, without complaint, at the first text that is
// not hex.
Bytes Hex(const char* text) {
    Bytes b;
    unsigned v;
    int used;
    while (std::sscanf(text, " %2x%n", &v, &used) == 1) {
        b.push_back(uint8_t(v));
        text += used;
    }
    return b;
}

// Takes a plain function pointer, so only lambdas without captures fit; the cases that use local
// arrays build their own buffer instead. The room exceeds the largest 16-bit length, and the
// result is cut to the size the builder returns, so a refused build shows up as an empty message.
Bytes Built(size_t (*build)(uint8_t*, size_t)) {
    Bytes out(70000, 0xEE);
    out.resize(build(out.data(), out.size()));
    return out;
}

} // namespace

// Words are little-endian. The 12 header bytes are the total length, the header length, the link
// id, the destination, a zero word and the sequence number: "31 00 0C 00 00 00 01 00 00 00 2A 00"
// is 49 bytes, header 12, link 0, destination 1, number 42. A login's name length counts the NUL,
// 17 for the 16 characters here, and a missing name gives length 0 with no name bytes.
TEST(LinkProtocol, RequestsByteForByte) {
    struct Case {
        const char* name;
        Bytes built;
        const char* expected;
    };
    const uint8_t sixteen[16] = {0xA0, 0xA1, 0xA2, 0xA3, 0xA4, 0xA5, 0xA6, 0xA7,
                                 0xA8, 0xA9, 0xAA, 0xAB, 0xAC, 0xAD, 0xAE, 0xAF};
    // "A" and the empty string that ends the run, in one record of type 1.
    const Bytes list = Hex("03 00 00 00 0A 00 00 00 01 00 41 00 00");
    const uint8_t echo[3] = {1, 2, 3}, back[2] = {9, 8}, record[10] = {2, 0, 10, 0, 10, 0, 4, 0, 7, 0};
    // clang-format off
    const Case cases[] = {
        {"login of ZOLM_Application, 49 bytes",
         Built([](uint8_t* o, size_t c) { return BuildLogin(o, c, 0, 42, "ZOLM_Application", ProgramVersion()); }),
         "31 00 0C 00 00 00 01 00 00 00 2A 00  01 00 00 00  02 00  11 00"
         "  5A 4F 4C 4D 5F 41 70 70 6C 69 63 61 74 69 6F 6E 00"
         "  01 00 00 00  01 06 01 02  00 00 00 00"},
        {"login without a name",
         Built([](uint8_t* o, size_t c) { return BuildLogin(o, c, 0, 42, nullptr, ProgramVersion()); }),
         "20 00 0C 00 00 00 01 00 00 00 2A 00  01 00 00 00  02 00  00 00  01 00 00 00  01 06 01 02  00 00 00 00"},
        {"list of kind 4", Built([](uint8_t* o, size_t c) { return BuildList(o, c, 3, 43, 4); }),
         "12 00 0C 00 03 00 01 00 00 00 2B 00  02 00 00 00  04 00"},
        {"logout", Built([](uint8_t* o, size_t c) { return BuildLogout(o, c, 3, 44); }),
         "10 00 0C 00 03 00 01 00 00 00 2C 00  03 00 00 00"},
        {"close acknowledgement", Built([](uint8_t* o, size_t c) { return BuildCloseAck(o, c, 3, 0x1234); }),
         "10 00 0C 00 03 00 01 00 00 00 34 12  03 00 00 20"},
        {"request 4", [&] {
             // Exactly the room needed, 12 + 4 + 2 + 16 = 34 bytes, so a builder that demanded
             // spare room would fail here.
             Bytes o(34);
             o.resize(BuildRequest4(o.data(), o.size(), 3, 45, 0x0102, sixteen));
             return o;
         }(),
         "22 00 0C 00 03 00 01 00 00 00 2D 00  04 00 00 00  02 01"
         "  A0 A1 A2 A3 A4 A5 A6 A7 A8 A9 AA AB AC AD AE AF"},
        // "Test" under the key "5eed0001": 54+35 = 89; 65+65+89*5 = 77; 73+65+77*7 = 19; 74+64+19*11 = EB.
        {"record query", Built([](uint8_t* o, size_t c) {
             // In the sums above, bytes are hexadecimal, the multipliers 5, 7 and 11 are decimal,
             // and only the low byte is kept: 0x74 + 0x64 + 0x19 * 11 = 0x1EB gives EB. Unlike the
             // login's name, the text is counted without a NUL.
             return BuildRecordQuery(o, c, 3, 46, 1, 0, "Test", "5eed0001");
         }),
         "22 00 0C 00 03 00 01 00 00 00 2E 00  06 00 00 00  00 00 00 00  01 00 00 00  01 00 00 00  04 00"
         "  89 77 19 EB"},
        {"record query without text",
         Built([](uint8_t* o, size_t c) { return BuildRecordQuery(o, c, 3, 46, 1, 0, nullptr, "5eed0001"); }),
         "1E 00 0C 00 03 00 01 00 00 00 2E 00  06 00 00 00  00 00 00 00  01 00 00 00  00 00 00 00  00 00"},
        // "ab": 61+35 = 96; 62+65+96*5 = B5.
        {"record submission", [&] {
             Bytes o(64);
             // The list's length, 0D, stands ahead of the text fields, but its 13 bytes come last,
             // after the scrambled text.
             o.resize(BuildRecordSubmission(o.data(), o.size(), 3, 47, 0, "ab", "5eed0001", list.data(),
                                            uint16_t(list.size())));
             return o;
         }(),
         "2B 00 0C 00 03 00 01 00 00 00 2F 00  07 00 00 00  00 00 00 00  0D 00  01 00 00 00  02 00  96 B5"
         "  03 00 00 00 0A 00 00 00 01 00 41 00 00"},
        {"echo", [&] {
             Bytes o(64);
             o.resize(BuildEcho(o.data(), o.size(), 3, 48, 0, echo, 3));
             return o;
         }(),
         "1B 00 0C 00 03 00 01 00 00 00 30 00  08 00 00 00  00 00 00 00  01 00  03 00  01 02 03"},
        {"echo answer to the service's sequence 0x0777", [&] {
             Bytes o(64);
             // An answer carries the asker's sequence number, not one of the client's own, so that
             // the asker can match it.
             o.resize(BuildEchoAnswer(o.data(), o.size(), 3, 1, 0x0777, back, 2));
             return o;
         }(),
         "14 00 0C 00 03 00 01 00 00 00 77 07  08 00 00 20  02 00  09 08"},
        {"data message to trace source 5", [&] {
             Bytes o(64);
             // Here the destination precedes the sequence number in the arguments. The record
             // follows the header directly, with no message code between them.
             o.resize(BuildDataMessage(o.data(), o.size(), 3, 5, 49, record, 10));
             return o;
         }(),
         "16 00 0C 00 03 00 05 00 00 00 31 00  02 00 0A 00 0A 00 04 00 07 00"},
    };
    // clang-format on
    for (const Case& c : cases) EXPECT_EQ(c.built, Hex(c.expected)) << c.name;
}

TEST(LinkProtocol, LongNamesAndRoomAreBounded) {
    const std::string name(300, 'n');
    Bytes out(400);
    // The fixed part is 32 bytes, and the 300-character name is cut to 255 characters plus its
    // NUL.
    ASSERT_EQ(BuildLogin(out.data(), out.size(), 0, 42, name.c_str(), 0), 32u + 256u);
    EXPECT_EQ(out[18], 0x00); // n = 256: 255 characters and the NUL
    EXPECT_EQ(out[19], 0x01);
    EXPECT_EQ(out[20 + 254], 'n');
    EXPECT_EQ(out[20 + 255], 0);
    // Nothing is written where the message does not fit.
    Bytes small(48, 0xEE);
    // This login needs 49 bytes, one more than the room. The unchanged filler shows that the size
    // is checked before the first write.
    EXPECT_EQ(BuildLogin(small.data(), small.size(), 0, 42, "ZOLM_Application", 0), 0u);
    EXPECT_EQ(small, Bytes(48, 0xEE));
    Bytes record(65530, 1), big(70000);
    // The room is ample, but 65530 + 12 = 65542 does not fit the 16-bit total, which would wrap to
    // 6.
    EXPECT_EQ(BuildDataMessage(big.data(), big.size(), 3, 5, 1, record.data(), uint16_t(record.size())), 0u);
}

TEST(LinkProtocol, ReceivedHeadersMustFitWhatArrived) {
    struct Case {
        uint16_t total, headerLength;
        size_t arrived;
        bool ok;
        size_t bodyAt, bodyLength;
    };
    // clang-format off
    const Case cases[] = {
        {12, 12, 12, true, 12, 0},  {20, 12, 20, true, 12, 8},   {16, 14, 16, true, 14, 2},
        {20, 12, 16, false, 0, 0},  // claims more than arrived
        {20, 11, 20, false, 0, 0},  // a header shorter than a header
        {20, 21, 20, false, 0, 0},  // the body would start past the end
        {12, 12, 11, false, 0, 0},  // not even a header arrived
    };
    // clang-format on
    for (const Case& c : cases) {
        // The buffer is larger than any `arrived` in the table, so the length passed to LinkBody
        // is what marks the end of the data.
        Bytes m(64, 0);
        ls::test::SetU16(m, 0, c.total);
        ls::test::SetU16(m, 2, c.headerLength);
        const uint8_t* body = nullptr;
        size_t n = 0;
        ASSERT_EQ(LinkBody(m.data(), c.arrived, body, n), c.ok) << c.total << "/" << c.headerLength;
        if (c.ok) {
            // The body starts where the header's own length says, not at a fixed 12: total 16 with
            // header 14 gives offset 14 and 2 bytes. With total and header both 12, the message is
            // accepted with an empty body.
            EXPECT_EQ(body, m.data() + c.bodyAt);
            EXPECT_EQ(n, c.bodyLength);
        }
    }
}

TEST(LinkProtocol, VersionWordAndScrambler) {
    EXPECT_EQ(MakeVersionWord("2", "1", "06", "1"), 0x02010601u);
    // The login cases above spell this version out as "01 06 01 02", so a new program version has
    // to be entered there as well.
    EXPECT_EQ(ProgramVersion(), 0x02010601u);
    // Each part is read as decimal into one byte, so "10" becomes 0A; a null, non-numeric or empty
    // part counts as 0.
    EXPECT_EQ(MakeVersionWord(nullptr, "x", "10", ""), 0x00000A00u);

    // Eight lowercase hex digits and the NUL.
    char key[9];
    ScrambleKey(0x5EED0001, key);
    EXPECT_STREQ(key, "5eed0001");
    // Every position feeds the next, the key cycles, and unscrambling gives
    // the text back.
    std::string text = "a longer text than the key, so that the key and the multipliers wrap";
    Bytes b(text.begin(), text.end());
    ScrambleText(b.data(), b.size(), key, 8);
    // Without this check, two functions that do nothing would pass the round trip.
    EXPECT_NE(b, Bytes(text.begin(), text.end()));
    // Copied before b is unscrambled in place, since the second half needs the scrambled bytes.
    Bytes changed = b;
    changed[0] ^= 1;
    UnscrambleText(b.data(), b.size(), key, 8);
    EXPECT_EQ(b, Bytes(text.begin(), text.end()));
    UnscrambleText(changed.data(), changed.size(), key, 8);
    // Unscrambling takes five times the previous scrambled byte off the second one, so a change of
    // 1 in the first moves this byte by 5.
    EXPECT_NE(changed[1], uint8_t(text[1])); // one scrambled byte changes the next plain one
}
