#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "DesCipher.h"

namespace {

struct Block {
    uint8_t b[8];
};

Block Hex(const char* hex) {
    Block out{};
    for (int i = 0; i < 8; ++i) out.b[i] = uint8_t(std::stoul(std::string(hex + 2 * i, 2), nullptr, 16));
    return out;
}

std::string ToHex(const uint8_t* b) {
    char s[17];
    for (int i = 0; i < 8; ++i) std::snprintf(s + 2 * i, 3, "%02X", b[i]);
    return s;
}

std::string Encrypt(const DesCipher& c, const char* plain) {
    Block p = Hex(plain);
    c.EncryptBlock(p.b);
    return ToHex(p.b);
}

} // namespace

struct DesVector {
    const char* key;
    const char* plain;
    const char* cipher;
};

class DesStandard : public ::testing::TestWithParam<DesVector> {};

// Published vectors of the standard.
INSTANTIATE_TEST_SUITE_P(Vectors, DesStandard,
                         ::testing::Values(DesVector{"133457799BBCDFF1", "0123456789ABCDEF", "85E813540F0AB405"},
                                           DesVector{"0123456789ABCDEF", "4E6F772069732074", "3FA40E8A984D4815"},
                                           DesVector{"0E329232EA6D0D73", "8787878787878787", "0000000000000000"}));

TEST_P(DesStandard, ModeZeroIsStandardDesBothWays) {
    DesCipher c;
    ASSERT_TRUE(c.Init(0));
    Block k = Hex(GetParam().key);
    c.SetKey(k.b);
    EXPECT_EQ(Encrypt(c, GetParam().plain), GetParam().cipher);
    Block x = Hex(GetParam().cipher);
    c.DecryptBlock(x.b);
    EXPECT_EQ(ToHex(x.b), GetParam().plain);
}

TEST(DesCipher, ModeOneLeavesOutBothPermutations) {
    // The worked example of the standard's first vector: the block after the
    // initial permutation, and the swapped halves before the final one.
    DesCipher c;
    ASSERT_TRUE(c.Init(1));
    Block k = Hex("133457799BBCDFF1");
    c.SetKey(k.b);
    EXPECT_EQ(Encrypt(c, "CC00CCFFF0AAF0AA"), "0A4CD99543423234");
    Block x = Hex("0A4CD99543423234");
    c.DecryptBlock(x.b);
    EXPECT_EQ(ToHex(x.b), "CC00CCFFF0AAF0AA");
}

TEST(DesCipher, KeyFormulas) {
    const Block key = Hex("133457799BBCDFF1");
    DesCipher c;
    ASSERT_TRUE(c.Init(0));
    EXPECT_EQ(c.HighestFormula(), 3u); // before any key

    // 1: every byte becomes the first byte + 1.
    ASSERT_EQ(c.SetKeyByFormula(1, key.b), 0);
    DesCipher expected;
    expected.Init(0);
    Block k1 = Hex("1414141414141414");
    expected.SetKey(k1.b);
    EXPECT_EQ(Encrypt(c, "0123456789ABCDEF"), Encrypt(expected, "0123456789ABCDEF"));

    // 2 and 3: the key under itself once and twice; with the standard's key
    // the first step is the vector 133457799BBCDFF1 -> DES(133457799BBCDFF1).
    DesCipher plain;
    plain.Init(0);
    plain.SetKey(key.b);
    Block once = key, twice = key;
    plain.EncryptBlock(once.b);
    plain.EncryptBlock(twice.b);
    plain.EncryptBlock(twice.b);
    for (auto [formula, derived] : {std::pair{2u, once}, std::pair{3u, twice}}) {
        ASSERT_EQ(c.SetKeyByFormula(formula, key.b), 0);
        expected.SetKey(derived.b);
        EXPECT_EQ(Encrypt(c, "0123456789ABCDEF"), Encrypt(expected, "0123456789ABCDEF")) << formula;
    }

    // An unknown formula changes nothing.
    const std::string before = Encrypt(c, "0123456789ABCDEF");
    EXPECT_EQ(c.SetKeyByFormula(4, k1.b), 1);
    EXPECT_EQ(c.SetKeyByFormula(0, k1.b), 1);
    EXPECT_EQ(Encrypt(c, "0123456789ABCDEF"), before);

    EXPECT_FALSE(DesCipher().Init(2)); // a raw key schedule is not offered
}
