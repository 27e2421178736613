#pragma once
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Painting.h"

// The full-screen background of the installer's main window: a colour and
// an optional picture (a device-independent bitmap file) with its palette,
// painted by the main window on the window layer.
namespace ls::setup {

// The fields of a bitmap's info header that are used.
struct BitmapInfoHeader {
    uint32_t size = 0; // biSize
    int32_t width = 0;
    int32_t height = 0; // negative: rows from the top
    uint16_t planes = 0;
    uint16_t bitCount = 0;
    uint32_t compression = 0;
    uint32_t sizeImage = 0;
    uint32_t clrUsed = 0;
};

struct DibBitmap {
    BitmapInfoHeader header;
    uint32_t masks[3] = {};           // red, green, blue of a bit-field bitmap
    std::vector<uint8_t> colourTable; // colour count x 4 bytes (blue, green, red, reserved)
    std::vector<uint8_t> bits;        // the pixel rows, 4-byte aligned, from the bottom when the height is positive
};

struct PaletteEntry {
    uint8_t red, green, blue, flags;
};

struct Background {
    uint8_t red = 0, green = 0, blue = 0;
    std::optional<DibBitmap> bitmap;
    std::vector<PaletteEntry> palette;              // empty: none
    std::shared_ptr<const ls::ui::Picture> picture; // the bitmap as the screen shows it
};

// The colour (texts 904 to 906) and the picture (text 907 in the program's
// folder) of the current language; a missing or unreadable picture leaves
// the plain colour.
Background& InitBackground();
Background& CurrentBackground();
void FreeBackground();

// Reads and checks a bitmap file: the 14-byte file header ("BM"), the info
// header behind it (at least 40 bytes, one plane, 1, 4, 8, 16, 24 or 32 bits,
// uncompressed or with bit-field masks, a size that fits), the masks and the
// colour table behind it, and the pixel rows must all lie in the file. The
// rows start at the file header's offset when that lies behind the colour
// table and leaves the rows inside the file, else right behind the table.
// None when any of it does not hold.
std::optional<DibBitmap> LoadBitmapFile(const std::string& path);
// The bitmap in true colour, rows from the top.
std::shared_ptr<const ls::ui::Picture> PictureOf(const DibBitmap& bitmap);
// The colour count (2 to the power of the bit count up to 8 bits, else 0;
// a non-zero clrUsed replaces it) and, for a count above 0, the palette
// from the colour table. Writes "Anzahl Farben : %ld".
std::vector<PaletteEntry> CreateDIBPalette(const DibBitmap& bitmap, uint32_t* colourCount);

// The main window's painting: the colour over the whole client area, the
// picture in its own size at the top left.
void PaintBackground(ls::ui::WindowHandle window);
void FillRectColour(ls::ui::PaintDc& dc, const ls::ui::Rect& rect, uint32_t rgb);
// The palette handling of the query-new-palette and palette-changed
// messages: 1 when realising the palette changed an entry of the screen's.
// The screens of the window layer show true colour, so no entry changes: 0.
int RealizeBackgroundPalette(ls::ui::WindowHandle window);

} // namespace ls::setup
