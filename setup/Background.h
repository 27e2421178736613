#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// The full-screen background of the installer's main window: a colour and
// an optional picture (a device-independent bitmap file) with its palette.
// This part loads and checks them; drawing is the window back end's.
namespace ls::setup {

// The fields of a bitmap's info header that are used.
struct BitmapInfoHeader {
    uint32_t size = 0;   // biSize
    int32_t width = 0;
    int32_t height = 0;  // negative: rows from the top
    uint16_t planes = 0;
    uint16_t bitCount = 0;
    uint32_t compression = 0;
    uint32_t sizeImage = 0;
    uint32_t clrUsed = 0;
};

struct DibBitmap {
    BitmapInfoHeader header;
    std::vector<uint8_t> colourTable;   // colour count x 4 bytes (blue, green, red, reserved)
    std::vector<uint8_t> bits;          // the pixel rows, 4-byte aligned
};

struct PaletteEntry {
    uint8_t red, green, blue, flags;
};

struct Background {
    uint8_t red = 0, green = 0, blue = 0;
    std::optional<DibBitmap> bitmap;
    std::vector<PaletteEntry> palette;   // empty: none
};

// The colour (texts 904 to 906) and the picture (text 907 in the program's
// folder) of the current language; a missing or unreadable picture leaves
// the plain colour.
Background& InitBackground();
Background& CurrentBackground();
void FreeBackground();

// Reads and checks a bitmap file: the 14-byte file header ("BM"), the info
// header behind it (at least 40 bytes, one plane, 1, 4, 8, 16, 24 or 32 bits,
// uncompressed or with bit-field masks, a size that fits), the colour table
// and the pixel rows behind that (the file header's offset is not used) must
// all lie in the file. None when any of it does not hold.
std::optional<DibBitmap> LoadBitmapFile(const std::string& path);
// The colour count (2 to the power of the bit count up to 8 bits, else 0;
// a non-zero clrUsed replaces it) and, for a count above 0, the palette
// from the colour table. Writes "Anzahl Farben : %ld".
std::vector<PaletteEntry> CreateDIBPalette(const DibBitmap& bitmap, uint32_t* colourCount);

} // namespace ls::setup
