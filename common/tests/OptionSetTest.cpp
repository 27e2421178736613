/*
 * Checks an option set both as an object and as a block of 78 bytes, since its raw bytes may be
 * copied into another set and read there. WordAt looks at the storage directly, which ties
 * constructors, getters and setters to fixed word offsets. Changing the order or width of the
 * words therefore breaks these tests even if the accessors still agree with each other.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <new>

#include "ZOLMProtokollDekodieren.h"

namespace {

// Reads one of 39 words, low byte first, so word must be at most 38. With 0x1234 in word 31, bytes
// 62 and 63 hold 0x34 and 0x12.
uint16_t WordAt(const ZOLMProtokollDekodieren& o, unsigned word) {
    uint8_t raw[78];
    memcpy(raw, &o, sizeof raw);
    return uint16_t(raw[2 * word] | raw[2 * word + 1] << 8);
}

} // namespace

TEST(OptionSet, ConstructorsWriteTheirColumns) {
    // word, default, value when built from no source
    // clang-format off
    const struct { unsigned word; uint16_t def, nosrc; } words[] = {
        {0, 1, 1},  {1, 1, 1},  {2, 1, 1},  {3, 1, 1},  {4, 3, 3},  {5, 3, 3},  {6, 0, 0},  {7, 1, 1},
        {8, 1, 1},  {9, 1, 1},  {10, 1, 1}, {11, 1, 0}, {12, 1, 1}, {13, 1, 1}, {14, 1, 1}, {15, 1, 1},
        {16, 3, 3}, {17, 0, 1}, {18, 1, 1}, {19, 0, 0}, {20, 1, 1}, {21, 0, 0}, {22, 0, 1}, {23, 0, 0},
        {24, 1, 1}, {25, 1, 1}, {26, 1, 1}, {27, 0, 0}, {28, 0, 0}, {29, 0, 0}, {30, 0, 0}, {31, 0, 0},
        {32, 0, 0}, {33, 1, 1}, {34, 0, 0}, {35, 0, 0}, {36, 0, 0}, {37, 0, 0}, {38, 0, 0},
    };
    // clang-format on
    static_assert(sizeof words / sizeof words[0] == 39);
    // Built over memory full of junk, so that no word is left unwritten.
    alignas(ZOLMProtokollDekodieren) uint8_t a[78], b[78];
    // A word left unwritten would read 0xABAB, which no row expects.
    memset(a, 0xAB, sizeof a);
    memset(b, 0xAB, sizeof b);
    auto* def = new (a) ZOLMProtokollDekodieren();
    // Without a source, words 11, 17 and 22 differ from the default set: 1, 0, 0 become 0, 1, 1.
    auto* nosrc = new (b) ZOLMProtokollDekodieren(nullptr);
    for (const auto& w : words) {
        EXPECT_EQ(WordAt(*def, w.word), w.def) << "word " << w.word;
        EXPECT_EQ(WordAt(*nosrc, w.word), w.nosrc) << "word " << w.word;
    }
    EXPECT_EQ(nosrc->GetShowMaintMessages(), 0);
    EXPECT_EQ(nosrc->GetForumIEDecoding(), 1);
    EXPECT_EQ(nosrc->GetAbsoluteTimeStamps(), 1);
    EXPECT_EQ(def->GetAbsoluteTimeStamps(), 0);
    EXPECT_EQ(def->GetDisplayFlags(), 0);
}

TEST(OptionSet, CopyTakesEveryWordWhateverTheMemoryHeld) {
    ZOLMProtokollDekodieren src;
    src.ToggleDisplayFlags(5);
    src.SetQ2931Level(255);
    src.CapiDecoding[6] = 0x1234;
    alignas(ZOLMProtokollDekodieren) uint8_t mem[78];
    memset(mem, 0x5A, sizeof mem);
    auto* copy = new (mem) ZOLMProtokollDekodieren(&src);
    EXPECT_EQ(copy->GetDisplayFlags(), 5);
    EXPECT_EQ(memcmp(copy, &src, 78), 0);

    // A set moved as 78 raw bytes reads the same on the other side.
    uint8_t wire[78];
    memcpy(wire, &src, sizeof wire);
    ZOLMProtokollDekodieren other;
    memcpy(static_cast<void*>(&other), wire, sizeof wire);
    EXPECT_EQ(other.GetQ2931Level(), 255);
    EXPECT_EQ(other.CapiDecoding[6], 0x1234);
    EXPECT_EQ(WordAt(other, 31), 0x1234);
}

TEST(OptionSet, EverySetterStoresItsWordUnchangedAtItsOffset) {
    ZOLMProtokollDekodieren o;
    uint16_t value = 0xF000;
// The value depends on the word number, 0xF00B for word 11, so a setter that hits the wrong offset
// is caught; values this high also show that nothing is clamped.
#define LS_CHECK_WORD(w, name, def, nosrc)                                                                             \
    o.Set##name(uint16_t(value + (w)));                                                                                \
    EXPECT_EQ(o.Get##name(), uint16_t(value + (w))) << #name;                                                          \
    EXPECT_EQ(WordAt(o, (w)), uint16_t(value + (w))) << #name;
    LS_OPTION_WORDS(LS_CHECK_WORD)
#undef LS_CHECK_WORD
    EXPECT_EQ(WordAt(o, 21), 0); // DisplayFlags has no setter and was not touched
}

// If flags and mask share a bit, the whole mask is subtracted, otherwise it is added, both modulo
// 0x10000. So 1 toggled by 3 gives 0xFFFE, where an exclusive or would give 2.
TEST(OptionSet, ToggleDisplayFlagsSubtractsOrAdds) {
    // clang-format off
    const struct { uint16_t flags, mask, want; } cases[] = {
        {5, 4, 1}, {1, 4, 5}, {1, 3, 0xFFFE}, {0, 0, 0}, {0xFFFF, 1, 0xFFFE}, {0x8000, 0x8000, 0}, {3, 0xFFFF, 4},
    };
    // clang-format on
    for (const auto& c : cases) {
        ZOLMProtokollDekodieren o;
        if (c.flags) o.ToggleDisplayFlags(c.flags); // 0 + flags
        ASSERT_EQ(o.GetDisplayFlags(), c.flags);
        o.ToggleDisplayFlags(c.mask);
        EXPECT_EQ(o.GetDisplayFlags(), c.want) << c.flags << " toggled by " << c.mask;
    }
}
