/*
 * Pins how ls::ByteReader and the bounded text helpers behave at the edge of their data: a read
 * stops at the end of the view, a sub-view is cut to what its parent holds, and appended text is
 * cut to its buffer. The tests work on small local arrays and share no state.
 */
#include <gtest/gtest.h>

#include "BoundedText.h"
#include "ByteReader.h"

using ls::ByteReader;

TEST(ByteReader, ReadsLittleAndBigEndianAndStopsAtTheEnd) {
    const uint8_t d[] = {0x01, 0x02, 0x03, 0x04, 0x05};
    ByteReader r(d, sizeof d);
    EXPECT_EQ(r.u16le(), 0x0201);
    EXPECT_EQ(r.u16be(), 0x0304);
    EXPECT_FALSE(r.overrun());
    // The two 16-bit reads took four of the five octets. The 32-bit read then answers 0, sets the
    // overrun mark and uses up the rest, so remaining() is 0 afterwards.
    EXPECT_EQ(r.u32le(), 0u); // only one octet left
    EXPECT_TRUE(r.overrun());
    EXPECT_EQ(r.remaining(), 0u);
    EXPECT_EQ(r.at(99), 0);
    EXPECT_EQ(r.u32le_at(1), 0x05040302u);
    EXPECT_EQ(r.u32le_at(2), 0x00050403u); // cut at the view's end
}

TEST(ByteReader, SubViewsAreCutToTheParent) {
    const uint8_t d[] = {1, 2, 3, 4};
    ByteReader r(d, sizeof d);
    r.skip(1);
    ByteReader s = r.sub(10);
    EXPECT_EQ(s.size(), 3u);
    EXPECT_TRUE(r.overrun());
    // Offset 3 of 4 leaves one octet of the five asked for.
    EXPECT_EQ(ByteReader(d, 4).slice(3, 5).size(), 1u);
    EXPECT_EQ(ByteReader(d, 4).slice(4, 1).size(), 0u);
    EXPECT_TRUE(ByteReader(d, 4).holds(2, 2));
    EXPECT_FALSE(ByteReader(d, 4).holds(3, 2));
}

TEST(BoundedText, AppendsCutAtTheCapacityAndStayTerminated) {
    char buf[8] = "abc";
    // Eight octets hold seven characters and the NUL; three are taken, so four of the seven fit
    // and 4 is answered.
    EXPECT_EQ(ls::BoundedAppend(buf, sizeof buf, "defghij"), 4u);
    EXPECT_STREQ(buf, "abcdefg");
    EXPECT_EQ(ls::BoundedAppend(buf, sizeof buf, "x"), 0u);
    EXPECT_EQ(ls::RoomLeft(buf, sizeof buf), 1u);
    char full[4] = {'a', 'b', 'c', 'd'}; // no NUL inside: one is restored
    ls::BoundedAppend(full, sizeof full, "x");
    EXPECT_EQ(full[3], 0);
    char pct[16] = "";
    ls::BoundedAppend(pct, sizeof pct, "100%d");
    EXPECT_STREQ(pct, "100%d");
}

TEST(BoundedText, DecimalsAsZeroPaddedUnsigned) {
    // clang-format off
    const struct {
        uint32_t value;
        unsigned width;
        const char* want;
    } cases[] = {
        {0, 1, "0"},          {0, 3, "000"},        {7, 2, "07"},           {99, 2, "99"},
        {100, 2, "100"},      {1234, 3, "1234"},    {65535, 5, "65535"},    {5, 12, "000000000005"},
        {4294967295u, 1, "4294967295"}, {10, 0, "10"},
    };
    // clang-format on
    for (const auto& c : cases) {
        char buf[32];
        *ls::PutDecimal(buf, c.value, c.width) = 0;
        EXPECT_STREQ(buf, c.want) << c.value << " width " << c.width;
    }
    char hex[3] = "";
    ls::PutHex2(hex, 0xA7);
    EXPECT_STREQ(hex, "A7");
}
