/*
 * Checks how setup's background bitmap is read, coloured and painted, using small bitmap files
 * assembled byte by byte. Bitmap() builds a well-formed file, and the tests then patch header
 * fields or pixel bytes at fixed offsets to get the variant they need. Each test has a sandbox of
 * its own in which the file is written; the loader reads it back, and palette, pixels or recorded
 * paint steps are compared. The background tests also depend on shared run state: the program
 * folder and language have to be set before InitBackground, and FreeBackground drops the picture
 * at the end.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "Background.h"
#include "SetupPaths.h"
#include "SetupSandbox.h"
#include "SetupStart.h"

using namespace ls::setup;
using ls::test::Bytes;

namespace {

void Put16(Bytes& b, size_t at, uint32_t v) {
    b[at] = uint8_t(v);
    b[at + 1] = uint8_t(v >> 8);
}
// Put16 keeps only the low 16 bits of what it is given, so v can be passed on unmasked. Bitmap
// headers are little-endian: 0x12345678 is stored as 78 56 34 12.
void Put32(Bytes& b, size_t at, uint32_t v) {
    Put16(b, at, v);
    Put16(b, at + 2, v >> 16);
}

// A bitmap file of width x height at `bits` per pixel with `colours`
// table entries (blue, green, red = index, index, 255).
Bytes Bitmap(int32_t width, int32_t height, uint16_t bits, uint32_t colours, uint32_t clrUsed) {
    // Rows are padded to whole 4-byte units: 3 pixels at 8 bits give (24 + 31) / 32 * 4 = 4 bytes.
    const uint32_t stride = (uint32_t(width) * bits + 31) / 32 * 4;
    // A negative height marks rows stored from the top; only its magnitude counts for the size.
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
    // Kept apart from `colours` so that the header can disagree with the table really present.
    // Zero stands for the full table of the bit depth.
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
    EXPECT_EQ(eight->bits.size(), 8u); // two rows of four bytes
    uint32_t count = 0;
    const auto palette = CreateDIBPalette(*eight, &count);
    EXPECT_EQ(count, 256u);
    ASSERT_EQ(palette.size(), 256u);
    EXPECT_EQ(palette[7].red, 255);
    EXPECT_EQ(palette[7].blue, 7);
    EXPECT_TRUE(box.Traced("Anzahl Farben : 256"));

    auto used = load(Bitmap(1, 1, 4, 3, 3)); // clrUsed replaces 16
    ASSERT_TRUE(used);
    EXPECT_EQ(CreateDIBPalette(*used, &count).size(), 3u);
    auto rgb = load(Bitmap(2, -2, 24, 0, 0)); // rows from the top
    ASSERT_TRUE(rgb);
    EXPECT_TRUE(CreateDIBPalette(*rgb, &count).empty());
    EXPECT_EQ(count, 0u);

    // The full file has 54 + 4 * 12 = 102 bytes; losing one leaves the last row incomplete.
    Bytes shortPixels = Bitmap(4, 4, 24, 0, 0);
    shortPixels.resize(shortPixels.size() - 1);
    Bytes hugeHeader = Bitmap(1, 1, 24, 0, 0);
    // A header size far beyond the 58 bytes of the file.
    Put32(hugeHeader, 14, 0xFFFFFFF0);
    Bytes hugeImage = Bitmap(1, 1, 24, 0, 0);
    // This width times 24 bits no longer fits 32 bits, so a row size computed in 32 bits would
    // come out too small.
    Put32(hugeImage, 18, 0x7FFFFFFF);
    Bytes manyColours = Bitmap(1, 1, 8, 0, 0);
    // 0x40000000 entries of 4 bytes are exactly 2^32, which wraps to 0 in 32-bit arithmetic and
    // would seem to fit.
    Put32(manyColours, 46, 0x40000000);
    Bytes noMagic = Bitmap(1, 1, 24, 0, 0);
    noMagic[0] = 'X';
    Bytes oddBits = Bitmap(1, 1, 24, 0, 0);
    Put16(oddBits, 28, 7);
    Bytes rle = Bitmap(1, 1, 8, 256, 0);
    // Offset 30 is the compression field, and 1 means run-length coded 8-bit rows, which the
    // loader refuses.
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
    // The second InitBackground has to replace both parts of the first result: the language gives
    // another colour, and the folder without a picture must not leave the old one in place.
    ls::setup::Run().language = 1;
    std::strcpy(ls::setup::Run().programDir, "C:\\Nowhere");
    InitBackground();
    EXPECT_EQ(CurrentBackground().red, 116);
    EXPECT_FALSE(CurrentBackground().bitmap); // no picture: the plain colour
    FreeBackground();
}

namespace {

// A 24-bit bitmap file of 2 x 2 pixels whose pixel rows lie `gap` bytes
// behind the headers, `offBits` naming where they start.
Bytes GappedBitmap(uint32_t gap, uint32_t offBits) {
    Bytes b = Bitmap(2, 2, 24, 0, 0);
    // Without a colour table the headers end at 54. Were the filler read as pixels, the rows would
    // shift: with a gap of 8 the top left pixel would come out blue instead of red.
    b.insert(b.begin() + 54, gap, 0xEE);
    Put32(b, 2, uint32_t(b.size()));
    Put32(b, 10, offBits);
    // Bottom row blue then green, top row red then white.
    const uint8_t rows[] = {0xFF, 0, 0, 0, 0xFF, 0, 0, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF, 0, 0};
    // Each row is two pixels of three bytes, blue first, plus two bytes of padding, so 16 bytes in
    // all.
    std::copy(rows, rows + 16, b.begin() + 54 + gap);
    return b;
}

} // namespace

TEST(Background, PixelRowsStartWhereTheFileHeaderSaysWhenThatHolds) {
    SetupSandbox box;
    auto load = [&](const Bytes& b) { return LoadBitmapFile(box.Dir().Write("p.bmp", b)); };
    // The offset counts only if it lies behind the headers and the 16 row bytes still fit: 62 + 16
    // = 78 is just the file size, while 60 + 16 = 76 exceeds 70. In the refused cases the rows are
    // read from 54, directly behind the headers.
    const struct {
        const char* name;
        Bytes file;
        uint32_t topLeft;
    } kCases[] = {
        {"a gap before the rows, named by the offset", GappedBitmap(8, 62), 0xFF0000},
        {"no gap", GappedBitmap(0, 54), 0xFF0000},
        {"an offset into the headers is not used", GappedBitmap(0, 20), 0xFF0000},
        {"an offset that leaves the rows outside the file is not used", GappedBitmap(0, 60), 0xFF0000},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.name);
        auto bmp = load(c.file);
        ASSERT_TRUE(bmp);
        const auto picture = PictureOf(*bmp);
        ASSERT_EQ(picture->width, 2);
        ASSERT_EQ(picture->height, 2);
        EXPECT_EQ(picture->At(0, 0), c.topLeft); // the last row of the file is the top one
        EXPECT_EQ(picture->At(1, 0), 0xFFFFFFu);
        EXPECT_EQ(picture->At(0, 1), 0x0000FFu);
        EXPECT_EQ(picture->At(1, 1), 0x00FF00u);
    }
}

TEST(Background, EveryKindOfPixelRowIsDrawnInItsColours) {
    SetupSandbox box;
    // Table colour i is red 255, green and blue i.
    auto indexed = [](uint32_t i) { return 0xFF0000u | i << 8 | i; };
    // Overwrites the tail of the file, where the pixels lie, so `rows` has to include the padding
    // bytes.
    auto withRows = [](Bytes b, std::vector<uint8_t> rows) {
        std::copy(rows.begin(), rows.end(), b.end() - long(rows.size()));
        return b;
    };
    Bytes fields = Bitmap(1, 1, 32, 0, 0);
    Put32(fields, 30, 3); // bit fields: red in the low byte, blue in the third
    const uint8_t masks[] = {0xFF, 0, 0, 0, 0, 0xFF, 0, 0, 0, 0, 0xFF, 0};
    fields.insert(fields.begin() + 54, masks, masks + 12);
    // The twelve mask bytes pushed the pixels from 54 to 66.
    Put32(fields, 10, 66);
    // clang-format off
    const struct {
        const char* name;
        Bytes file;
        std::vector<uint32_t> pixels;   // rows from the top
    } kCases[] = {
        {"1 bit, rows from the top", withRows(Bitmap(3, -1, 1, 2, 0), {0xA0, 0, 0, 0}),
         {indexed(1), indexed(0), indexed(1)}},
        {"4 bits", withRows(Bitmap(3, 1, 4, 16, 0), {0x2F, 0x70, 0, 0}), {indexed(2), indexed(15), indexed(7)}},
        {"8 bits, rows from the bottom", withRows(Bitmap(1, 2, 8, 256, 0), {5, 0, 0, 0, 200, 0, 0, 0}),
         {indexed(200), indexed(5)}},
        {"16 bits of 5-5-5", withRows(Bitmap(2, 1, 16, 0, 0), {0x00, 0x7C, 0x1F, 0x00}), {0xFF0000, 0x0000FF}},
        {"32 bits in bit fields", withRows(fields, {0x11, 0x22, 0x33, 0x00}), {0x112233}},
    };
    // clang-format on
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.name);
        auto bmp = LoadBitmapFile(box.Dir().Write("p.bmp", c.file));
        ASSERT_TRUE(bmp);
        EXPECT_EQ(PictureOf(*bmp)->pixels, c.pixels);
    }
}

TEST(Background, TheMainWindowPaintsTheColourAndThePictureAndRealisesNoPalette) {
    SetupSandbox box;
    box.Dir().Write("setup.bmp", Bitmap(2, 2, 24, 0, 0));
    std::strcpy(ls::setup::Run().programDir, box.Dir().Path().c_str());
    InitBackground();
    const ls::ui::WindowHandle w = ls::ui::CreateWindow(
        ls::ui::WindowDesc{ls::ui::kNoWindow, 0, "", ls::ui::Rect{0, 0, 1280, 1024}}, &SetupWndProc);
    EXPECT_EQ(ls::ui::SendMessage(w, ls::ui::msg::kPaint), 0);
    const std::vector<ls::ui::PaintStep> steps = ls::ui::PaintSteps(w);
    ASSERT_EQ(steps.size(), 2u);
    EXPECT_EQ(steps[0].kind, ls::ui::PaintStep::kFill);
    EXPECT_EQ(steps[0].rect, (ls::ui::Rect{0, 0, 1280, 1024}));
    EXPECT_EQ(steps[0].rgb, 0x0089D3u); // red 0, green 137, blue 211
    EXPECT_EQ(steps[1].kind, ls::ui::PaintStep::kPicture);
    EXPECT_EQ(steps[1].rect, (ls::ui::Rect{0, 0, 2, 2})); // at the top left in its own size
    EXPECT_EQ(ls::ui::SendMessage(w, ls::ui::msg::kQueryNewPalette), 0);
    EXPECT_EQ(ls::ui::SendMessage(w, ls::ui::msg::kPaletteChanged, ls::ui::WParam(w + 1)), 0);
    // Painting again after this shows that the steps hold the last paint only: one fill, not three
    // steps.
    FreeBackground();
    ls::ui::SendMessage(w, ls::ui::msg::kPaint);
    EXPECT_EQ(ls::ui::PaintSteps(w).size(), 1u); // the plain colour
    ls::ui::SetWindowProc(w, nullptr);           // no end of the run
    ls::ui::DestroyWindow(w);
    ls::ui::ResetThreadQueue();
}
