#include <gtest/gtest.h>

#include <cstring>

#include "Background.h"
#include "SetupPaths.h"
#include "SetupSandbox.h"

using namespace ls::setup;
using ls::test::Bytes;

namespace {

void Put16(Bytes& b, size_t at, uint32_t v) {
    b[at] = uint8_t(v);
    b[at + 1] = uint8_t(v >> 8);
}
void Put32(Bytes& b, size_t at, uint32_t v) {
    Put16(b, at, v);
    Put16(b, at + 2, v >> 16);
}

// A bitmap file of width x height at `bits` per pixel with `colours`
// table entries (blue, green, red = index, index, 255).
Bytes Bitmap(int32_t width, int32_t height, uint16_t bits, uint32_t colours, uint32_t clrUsed) {
    const uint32_t stride = (uint32_t(width) * bits + 31) / 32 * 4;
    const uint32_t rows = uint32_t(height < 0 ? -height : height);
    Bytes b(14 + 40 + colours * 4 + stride * rows, 0);
    b[0] = 'B';
    b[1] = 'M';
    Put32(b, 2, uint32_t(b.size()));
    Put32(b, 10, 14 + 40 + colours * 4);
    Put32(b, 14, 40);
    Put32(b, 18, uint32_t(width));
    Put32(b, 22, uint32_t(height));
    Put16(b, 26, 1);
    Put16(b, 28, bits);
    Put32(b, 46, clrUsed);
    for (uint32_t i = 0; i < colours; ++i) {
        b[54 + i * 4] = uint8_t(i);
        b[54 + i * 4 + 1] = uint8_t(i);
        b[54 + i * 4 + 2] = 255;
    }
    return b;
}

} // namespace

TEST(Background, PicturesAreCheckedBeforeTheirSizesAreUsed) {
    SetupSandbox box;
    auto load = [&](const Bytes& b) { return LoadBitmapFile(box.Dir().Write("p.bmp", b)); };

    auto eight = load(Bitmap(3, 2, 8, 256, 0));
    ASSERT_TRUE(eight);
    EXPECT_EQ(eight->bits.size(), 8u);   // two rows of four bytes
    uint32_t count = 0;
    const auto palette = CreateDIBPalette(*eight, &count);
    EXPECT_EQ(count, 256u);
    ASSERT_EQ(palette.size(), 256u);
    EXPECT_EQ(palette[7].red, 255);
    EXPECT_EQ(palette[7].blue, 7);
    EXPECT_TRUE(box.Traced("Anzahl Farben : 256"));

    auto used = load(Bitmap(1, 1, 4, 3, 3));   // clrUsed replaces 16
    ASSERT_TRUE(used);
    EXPECT_EQ(CreateDIBPalette(*used, &count).size(), 3u);
    auto rgb = load(Bitmap(2, -2, 24, 0, 0));   // rows from the top
    ASSERT_TRUE(rgb);
    EXPECT_TRUE(CreateDIBPalette(*rgb, &count).empty());
    EXPECT_EQ(count, 0u);

    Bytes shortPixels = Bitmap(4, 4, 24, 0, 0);
    shortPixels.resize(shortPixels.size() - 1);
    Bytes hugeHeader = Bitmap(1, 1, 24, 0, 0);
    Put32(hugeHeader, 14, 0xFFFFFFF0);
    Bytes hugeImage = Bitmap(1, 1, 24, 0, 0);
    Put32(hugeImage, 18, 0x7FFFFFFF);
    Bytes manyColours = Bitmap(1, 1, 8, 0, 0);
    Put32(manyColours, 46, 0x40000000);
    Bytes noMagic = Bitmap(1, 1, 24, 0, 0);
    noMagic[0] = 'X';
    Bytes oddBits = Bitmap(1, 1, 24, 0, 0);
    Put16(oddBits, 28, 7);
    Bytes rle = Bitmap(1, 1, 8, 256, 0);
    Put32(rle, 30, 1);
    const Bytes kBad[] = {shortPixels, hugeHeader, hugeImage, manyColours, noMagic, oddBits, rle, Bytes(20, 'B')};
    for (const Bytes& b : kBad) EXPECT_FALSE(load(b));
    EXPECT_FALSE(LoadBitmapFile(box.Dir().File("missing.bmp")));
}

TEST(Background, ColourAndPictureOfTheLanguage) {
    SetupSandbox box;
    box.Dir().Write("setup.bmp", Bitmap(2, 2, 24, 0, 0));
    std::strcpy(ls::setup::Run().programDir, box.Dir().Path().c_str());
    Background& bg = InitBackground();
    EXPECT_EQ(bg.red, 0);
    EXPECT_EQ(bg.green, 137);
    EXPECT_EQ(bg.blue, 211);
    EXPECT_TRUE(bg.bitmap);
    EXPECT_TRUE(box.Traced("File: setup.bmp\tred:0 green:137 blue:211"));
    ls::setup::Run().language = 1;
    std::strcpy(ls::setup::Run().programDir, "C:\\Nowhere");
    InitBackground();
    EXPECT_EQ(CurrentBackground().red, 116);
    EXPECT_FALSE(CurrentBackground().bitmap);   // no picture: the plain colour
    FreeBackground();
}
