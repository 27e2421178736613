// The background's colour and picture.
#include "Background.h"

#include <cstring>

#include "ConfigFiles.h"
#include "SetupLog.h"
#include "SetupPaths.h"
#include "SetupRun.h"
#include "SetupTexts.h"
#include "VirtualDrives.h"

namespace ls::setup {

namespace {

constexpr size_t kFileHeaderSize = 14;
constexpr uint32_t kInfoHeaderSize = 40;
constexpr uint32_t kRgb = 0;
constexpr uint32_t kBitFields = 3;
constexpr int32_t kMaxSide = 32768;

Background gBackground;

uint16_t U16(const uint8_t* p) { return uint16_t(p[0] | p[1] << 8); }
uint32_t U32(const uint8_t* p) { return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24; }

uint32_t ColourCount(const BitmapInfoHeader& h) {
    uint32_t n = h.bitCount <= 8 ? 1u << h.bitCount : 0;
    if (h.clrUsed) n = h.clrUsed;
    return n;
}

} // namespace

std::optional<DibBitmap> LoadBitmapFile(const std::string& path) {
    std::string content;
    const std::string host = ls::platform::ToHostPath(path);
    if (host.empty() || !ls::platform::ReadWholeFile(host, content) || content.empty()) return std::nullopt;
    const auto* d = reinterpret_cast<const uint8_t*>(content.data());
    const size_t size = content.size();
    if (size < kFileHeaderSize + kInfoHeaderSize || d[0] != 'B' || d[1] != 'M') return std::nullopt;

    DibBitmap bmp;
    BitmapInfoHeader& h = bmp.header;
    const uint8_t* ih = d + kFileHeaderSize;
    h.size = U32(ih);
    h.width = int32_t(U32(ih + 4));
    h.height = int32_t(U32(ih + 8));
    h.planes = U16(ih + 12);
    h.bitCount = U16(ih + 14);
    h.compression = U32(ih + 16);
    h.sizeImage = U32(ih + 20);
    h.clrUsed = U32(ih + 32);

    const uint16_t b = h.bitCount;
    if (h.size < kInfoHeaderSize || h.size > size - kFileHeaderSize) return std::nullopt;
    if (h.planes != 1 || !(b == 1 || b == 4 || b == 8 || b == 16 || b == 24 || b == 32)) return std::nullopt;
    if (h.compression != kRgb && !(h.compression == kBitFields && (b == 16 || b == 32))) return std::nullopt;
    if (h.width <= 0 || h.width > kMaxSide || h.height == 0 || h.height < -kMaxSide || h.height > kMaxSide)
        return std::nullopt;
    const uint32_t colours = ColourCount(h);
    if (colours > 256 || (b <= 8 && colours > (1u << b))) return std::nullopt;

    size_t at = kFileHeaderSize + h.size;
    // Bit-field masks behind a plain info header.
    if (h.compression == kBitFields && h.size == kInfoHeaderSize) at += 12;
    const size_t table = size_t(colours) * 4;
    const uint64_t stride = (uint64_t(h.width) * b + 31) / 32 * 4;
    const uint64_t rows = uint64_t(h.height < 0 ? -int64_t(h.height) : h.height);
    const uint64_t pixels = stride * rows;
    if (at > size || table > size - at || pixels > size - at - table) return std::nullopt;

    bmp.colourTable.assign(d + at, d + at + table);
    bmp.bits.assign(d + at + table, d + at + table + pixels);
    return bmp;
}

std::vector<PaletteEntry> CreateDIBPalette(const DibBitmap& bitmap, uint32_t* colourCount) {
    const uint32_t n = ColourCount(bitmap.header);
    if (colourCount) *colourCount = n;
    DebugLog("Anzahl Farben : %ld", static_cast<long>(n));
    std::vector<PaletteEntry> palette;
    for (uint32_t i = 0; i < n && size_t(i) * 4 + 3 < bitmap.colourTable.size(); ++i) {
        const uint8_t* c = &bitmap.colourTable[size_t(i) * 4];
        palette.push_back(PaletteEntry{c[2], c[1], c[0], 0});
    }
    return palette;
}

Background& InitBackground() {
    FreeBackground();
    Background& bg = gBackground;
    bg.red = uint8_t(GetResourceNumber(904));
    bg.green = uint8_t(GetResourceNumber(905));
    bg.blue = uint8_t(GetResourceNumber(906));
    char name[kPathSize];
    CopyResourceString(907, name, sizeof name);
    DebugLog("File: %s\tred:%d green:%d blue:%d", name, bg.red, bg.green, bg.blue);
    if (name[0]) {
        std::string path = std::string(Run().programDir) + "\\" + name;
        CollapseBackslashes(path.data());
        path.resize(std::strlen(path.c_str()));
        bg.bitmap = LoadBitmapFile(path);
        if (bg.bitmap) bg.palette = CreateDIBPalette(*bg.bitmap, nullptr);
    }
    return bg;
}

Background& CurrentBackground() { return gBackground; }

void FreeBackground() { gBackground = Background(); }

} // namespace ls::setup
