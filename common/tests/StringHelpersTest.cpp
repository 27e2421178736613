/*
 * Checks the text, number and memory helpers of namespace ls against fixed expected results,
 * mostly by running small tables of cases through one helper. The calls write into local buffers,
 * often prefilled with 'x' so that a missing terminator or a write past the given size shows up.
 * The tests share no state and can run in any order. The dump and BCD helpers append to text
 * already in the buffer, so their buffers must hold a terminated string before the call.
 */
#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <string>
#include <vector>

#include "StringHelpers.h"

// Alignment 1 puts the blanks in front; 0 and 2 put them behind. Text longer than the width keeps
// its first characters whatever the alignment, so "12345" at width 3 gives "123", and width 0
// gives an empty string.
TEST(StringHelpers, PadString) {
    // clang-format off
    const struct { const char* text; uint16_t width, align; const char* want; } cases[] = {
        {"5", 2, 1, " 5"}, {"5", 2, 2, "5 "}, {"5", 2, 0, "5 "}, {"12345", 3, 1, "123"}, {"12345", 3, 2, "123"},
        {"", 3, 1, "   "}, {"", 3, 2, "   "}, {"ab", 2, 1, "ab"}, {"ab", 0, 2, ""},
    };
    // clang-format on
    for (const auto& c : cases) {
        char buf[16];
        // PadString works in the buffer it is given, so the literal is copied to writable memory
        // with room for the padding.
        strcpy(buf, c.text);
        EXPECT_STREQ(ls::PadString(buf, c.width, c.align), c.want) << c.text << " " << c.width << " " << c.align;
    }
}

// The size counts the terminator: INT32_MIN takes 11 characters and so needs 12, and -7 fits
// exactly in 3.
TEST(StringHelpers, IntToString) {
    // clang-format off
    const struct { int32_t v; uint16_t size; const char* want; } cases[] = {
        {0, 10, "0"}, {INT32_MIN, 12, "-2147483648"}, {-7, 3, "-7"}, {123, 4, "123"}, {INT32_MAX, 11, "2147483647"},
    };
    // clang-format on
    for (const auto& c : cases) {
        char buf[16];
        memset(buf, 'x', sizeof buf);
        ls::IntToString(c.v, buf, c.size);
        EXPECT_STREQ(buf, c.want) << c.v;
        // The rest of the buffer up to size must be zeroed, not just the one octet after the
        // digits.
        for (uint16_t i = uint16_t(strlen(c.want)); i < c.size; ++i) EXPECT_EQ(buf[i], 0) << c.v << " at " << i;
        EXPECT_EQ(buf[c.size], 'x') << c.v; // nothing past size
    }
    char small[4];
    memset(small, 'x', sizeof small);
    ls::IntToString(12345, small, 3); // does not fit: stays inside the 3 bytes
    EXPECT_EQ(small[3], 'x');
    EXPECT_EQ(small[2], 0);
}

// At most size - 1 digits are written, and the lowest ones are kept: 0x1234 with size 3 gives
// "34". A larger size stops at eight digits with leading zeros, and size 1 leaves only the
// terminator.
TEST(StringHelpers, ToHexDigits) {
    // clang-format off
    const struct { uint32_t v; uint16_t size; const char* want; } cases[] = {
        {0x1234, 3, "34"}, {0x1234, 20, "00001234"}, {0xFFFFFFFF, 5, "FFFF"}, {10, 3, "0A"}, {0xAB, 2, "B"},
        {0xAB, 1, ""}, {0xDEADBEEF, 9, "DEADBEEF"},
    };
    // clang-format on
    for (const auto& c : cases) {
        char buf[24];
        memset(buf, 'x', sizeof buf);
        EXPECT_STREQ(ls::ToHexDigits(c.v, buf, c.size), c.want) << c.v << " " << c.size;
    }
}

// Both parsers skip to the first digit and stop at the next character that is not one. Only a sign
// directly before the digits counts, so "-+3" is 3. Hex digits are upper case only: "a0" skips the
// a and yields 0, "0x1F" ends at the x, and a ninth digit pushes the top one out.
TEST(StringHelpers, StringToIntAndHexToInt) {
    // clang-format off
    const struct { const char* text; int32_t want; } dec[] = {
        {"", 0}, {"abc", 0}, {"x-12y", -12}, {"12-3", 12}, {"--3", -3}, {"-+3", 3}, {"Level: 42", 42},
        {"4294967297", 1},   // wraps at 32 bits
    };
    // clang-format on
    for (const auto& c : dec) EXPECT_EQ(ls::StringToInt(c.text), c.want) << c.text;
    // clang-format off
    const struct { const char* text; uint32_t want; } hex[] = {
        {"A0", 0xA0}, {"a0", 0}, {"0x1F", 0}, {"ff", 0}, {"x1F", 0x1F}, {"1f", 1}, {"", 0}, {"-FFFFFFFF1", 0xFFFFFFF1},
    };
    // clang-format on
    for (const auto& c : hex) EXPECT_EQ(ls::HexToInt(c.text), c.want) << c.text;
}

TEST(StringHelpers, BytesAndTexts) {
    uint8_t b[8] = {1, 2, 3, 4, 5, 6, 7, 8};
    // The fill value is cut to its low octet, 0x1FF to 0xFF, and the destination is returned.
    EXPECT_EQ(ls::FillBytes(b, 3, 0x1FF), b);
    EXPECT_EQ(b[0], 0xFF);
    EXPECT_EQ(b[2], 0xFF);
    EXPECT_EQ(b[3], 4);
    uint8_t m[8] = {1, 2, 3, 4, 5, 6, 7, 8};
    ls::CopyBytes(m, m + 2, 5); // source first; an overlapping move
    EXPECT_EQ(std::vector<uint8_t>(m, m + 8), (std::vector<uint8_t>{1, 2, 1, 2, 3, 4, 5, 8}));
    // Now the destination lies below the source. A plain ascending copy would spoil the first move
    // and a descending one this move, so both directions are needed.
    ls::CopyBytes(m + 2, m, 5);
    EXPECT_EQ(std::vector<uint8_t>(m, m + 8), (std::vector<uint8_t>{1, 2, 3, 4, 5, 4, 5, 8}));

    char t[8];
    EXPECT_STREQ(ls::FillString(t, 3, '-'), "---");
    EXPECT_STREQ(ls::FillString(t, 0, '-'), "");
    strcpy(t, "a.b.c");
    EXPECT_STREQ(ls::ReplaceChar(t, '.', ' '), "a b c");
    EXPECT_STREQ(ls::StringCopy(t, "xyz"), "xyz");
    EXPECT_EQ(ls::StringLength(t), 3u);
    EXPECT_LT(ls::StringCompare("abc", "abd"), 0);
    EXPECT_EQ(ls::StringCompare("abc", "abc"), 0);
    EXPECT_EQ(ls::StringCompareN("abc", "abd", 2), 0);
    EXPECT_GT(ls::StringCompareN("b", "a", 1), 0);
}

// A hex row holds 24 octets in groups of four, and its text column starts after 57 characters even
// in a short row: 3 blanks, 2 digits and 52 blanks for the single octet 0x59. Unprintable octets
// appear as a dot there, but as \x07 in text rows.
TEST(StringHelpers, HexDumpText) {
    std::vector<uint8_t> d(25);
    for (size_t i = 0; i < d.size(); ++i) d[i] = uint8_t(0x41 + i);
    d[1] = 0x7F;
    d[2] = 0x0A;
    // clang-format off
    const struct Case {
        const char* name;
        size_t length;
        uint16_t hex, text;
        std::string want;
    } cases[] = {
        {"one full row", 24, 1, 0,
         "   417F0A44 45464748 494A4B4C 4D4E4F50 51525354 55565758 A..DEFGHIJKLMNOPQRSTUVWX\n"},
        {"a second row", 25, 1, 0,
         "   417F0A44 45464748 494A4B4C 4D4E4F50 51525354 55565758 A..DEFGHIJKLMNOPQRSTUVWX\n"
         "   59" + std::string(52, ' ') + "Y\n"},
        {"text rows", 3, 0, 1, "   A\x07\x07\n"},
        {"both", 2, 1, 1, "   417F" + std::string(50, ' ') + "A.\n   A\x07\n"},
        {"nothing", 0, 1, 1, ""},
    };
    // clang-format on
    for (const Case& c : cases) {
        char out[512] = "head:";
        ls::HexDumpText(d.data(), uint16_t(c.length), out, sizeof out, c.hex, c.text);
        EXPECT_EQ(std::string(out), "head:" + c.want) << c.name;
    }
    // 80-character text rows: three blanks and 77 octets.
    std::vector<uint8_t> many(78, 'z');
    std::string out(400, '\0');
    ls::HexDumpText(many.data(), uint16_t(many.size()), out.data(), uint32_t(out.size()), 0, 1);
    EXPECT_EQ(std::string(out.c_str()), "   " + std::string(77, 'z') + "\n   z\n");
    // The capacity bounds the dump.
    char small[12];
    memset(small, 'x', sizeof small);
    // The dump is appended, so the buffer must start as an empty string. Capacity 10 then leaves 9
    // characters: three blanks and six digits.
    small[0] = 0;
    ls::HexDumpText(d.data(), 25, small, 10, 1, 1);
    EXPECT_STREQ(small, "   417F0A");
    EXPECT_EQ(small[10], 'x');
}

// The count is in digits, not octets, with the high half of each octet first. A half above 9 comes
// out as a decimal number, so 0x3F ends in "315".
TEST(StringHelpers, FormatBcdDigits) {
    const uint8_t d[] = {0x12, 0x3F};
    const struct {
        uint8_t count;
        const char* want;
    } cases[] = {{3, "123"}, {4, "12315"}, {0, ""}, {1, "1"}};
    for (const auto& c : cases) {
        char out[16] = ">";
        ls::FormatBcdDigits(d, c.count, out, sizeof out);
        // The cast makes a failure message show a number; a uint8_t would be streamed as a
        // character.
        EXPECT_EQ(std::string(out), std::string(">") + c.want) << int(c.count);
    }
    char small[3] = "";
    ls::FormatBcdDigits(d, 4, small, sizeof small);
    EXPECT_STREQ(small, "12");
}
