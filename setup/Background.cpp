// The background's colour and picture.
#include "Background.h"

#include <cstring>

#include "ConfigFiles.h"
#include "DrivePaths.h"
#include "SetupLog.h"
#include "SetupPaths.h"
#include "SetupRun.h"
#include "SetupTexts.h"

namespace ls::setup {

namespace {

// The header sizes add up to 54 bytes, the least a file must hold before any of its fields is
// read.
constexpr size_t kFileHeaderSize = 14;
constexpr uint32_t kInfoHeaderSize = 40;
constexpr uint32_t kRgb = 0;
constexpr uint32_t kBitFields = 3;
// Largest accepted side. At 32 bits a full-size bitmap takes 131072 x 32768 = 2^32 bytes, which is
// why the sizes in LoadBitmapFile are worked out in 64 bits.
constexpr int32_t kMaxSide = 32768;

Background gBackground;

// The bytes are joined one by one, so the address needs no alignment and the host's byte order
// plays no part.
uint16_t U16(const uint8_t* p) { return uint16_t(p[0] | p[1] << 8); }
uint32_t U32(const uint8_t* p) {
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

// The shift is only made up to 8 bits. A 4-bit bitmap counts 16 colours, or 10 when clrUsed is 10;
// a 24-bit one counts 0 unless clrUsed names a table.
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
    // The size is tested first: the signature and the fixed header fields below are read without a
    // further check.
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
    // The header's size comes from the file. Holding it to what lies behind the file header keeps
    // the table position `at` inside the content.
    if (h.size < kInfoHeaderSize || h.size > size - kFileHeaderSize) return std::nullopt;
    if (h.planes != 1 || !(b == 1 || b == 4 || b == 8 || b == 16 || b == 24 || b == 32)) return std::nullopt;
    if (h.compression != kRgb && !(h.compression == kBitFields && (b == 16 || b == 32))) return std::nullopt;
    // The range is tested before the height is negated below; the lowest 32-bit value, which has
    // no positive counterpart, is refused here.
    if (h.width <= 0 || h.width > kMaxSide || h.height == 0 || h.height < -kMaxSide || h.height > kMaxSide)
        return std::nullopt;
    const uint32_t colours = ColourCount(h);
    // A short table passes, an oversized one does not: at 4 bits a clrUsed of 10 is accepted and
    // 17 refused. Above 8 bits the limit is 256.
    if (colours > 256 || (b <= 8 && colours > (1u << b))) return std::nullopt;

    size_t at = kFileHeaderSize + h.size;
    if (h.compression == kBitFields) {
        // The masks end a longer info header, or follow a plain one.
        const size_t masks = h.size >= kInfoHeaderSize + 12 ? kFileHeaderSize + kInfoHeaderSize : at;
        if (masks + 12 > size) return std::nullopt;
        for (int i = 0; i < 3; ++i) bmp.masks[i] = U32(d + masks + 4 * size_t(i));
        // Masks behind the header move the colour table on: with a 40-byte header `at` goes from
        // 54 to 66. With a 52-byte header the masks start at 54, inside it, and `at` is 66
        // already.
        if (masks == at) at += 12;
    }
    const size_t table = size_t(colours) * 4;
    // Rows are padded to whole 4-byte units: 10 pixels of 24 bits are 240 bits, (240 + 31) / 32 =
    // 8 units, so 32 bytes.
    const uint64_t stride = (uint64_t(h.width) * b + 31) / 32 * 4;
    const uint64_t rows = uint64_t(h.height < 0 ? -int64_t(h.height) : h.height);
    const uint64_t pixels = stride * rows;
    // `at` is compared first, since the unsigned difference would wrap if it lay past the end.
    if (at > size || table > size - at) return std::nullopt;
    // A file that leaves a gap before its rows says where they start.
    const size_t offBits = U32(d + 10);
    size_t start = at + table;
    if (offBits >= start && offBits <= size && pixels <= size - offBits) start = offBits;
    if (pixels > size - start) return std::nullopt;

    bmp.colourTable.assign(d + at, d + at + table);
    bmp.bits.assign(d + start, d + start + pixels);
    return bmp;
}

namespace {

// A field of a pixel under its mask, scaled to 0..255.
uint32_t Channel(uint32_t value, uint32_t mask) {
    // Without this return a zero mask would keep the search for its lowest set bit from ending.
    if (!mask) return 0;
    int shift = 0;
    while (!(mask & 1u << shift)) ++shift;
    const uint32_t top = mask >> shift;
    // Adding half of the divisor rounds to the nearest: 16 in a 5-bit field gives (16 * 255 + 15)
    // / 31 = 132. The product is 64-bit because a mask may be wide.
    return uint32_t((uint64_t((value & mask) >> shift) * 255 + top / 2) / top);
}

} // namespace

// Expects a bitmap that met the conditions of LoadBitmapFile: the pixel rows are read without
// bounds checks, only a colour index is compared with its table.
std::shared_ptr<const ls::ui::Picture> PictureOf(const DibBitmap& bmp) {
    const BitmapInfoHeader& h = bmp.header;
    auto picture = std::make_shared<ls::ui::Picture>();
    const int rows = h.height < 0 ? -h.height : h.height;
    picture->width = h.width;
    picture->height = rows;
    picture->pixels.resize(size_t(h.width) * size_t(rows));
    const size_t stride = (size_t(h.width) * h.bitCount + 31) / 32 * 4;
    const size_t colours = bmp.colourTable.size() / 4;
    const bool fields = h.compression == kBitFields;
    // Uncompressed 16-bit pixels hold five bits a colour, with red highest and the top bit unused.
    const uint32_t r16 = fields ? bmp.masks[0] : 0x7C00, g16 = fields ? bmp.masks[1] : 0x03E0,
                   b16 = fields ? bmp.masks[2] : 0x001F;
    for (int y = 0; y < rows; ++y) {
        // With a positive height the last stored row is the top one: of 3 rows, y = 0 reads stored
        // row 2.
        const uint8_t* row = bmp.bits.data() + stride * size_t(h.height < 0 ? y : rows - 1 - y);
        uint32_t* out = picture->pixels.data() + size_t(y) * size_t(h.width);
        for (int x = 0; x < h.width; ++x) {
            uint32_t rgb = 0;
            if (h.bitCount <= 8) {
                const int bits = h.bitCount;
                const size_t bit = size_t(x) * size_t(bits);
                // The leftmost pixel sits in the highest bits of a byte. At 4 bits, x = 3 starts
                // at bit 12: byte 1, shifted by 8 - 4 - 4 = 0, so its low half.
                const uint32_t index = (row[bit / 8] >> (8 - bits - bit % 8)) & ((1u << bits) - 1);
                // An index past a shortened table leaves the pixel black.
                if (index < colours) {
                    const uint8_t* c = &bmp.colourTable[size_t(index) * 4];
                    rgb = uint32_t(c[2]) << 16 | uint32_t(c[1]) << 8 | c[0];
                }
            } else if (h.bitCount == 16) {
                const uint32_t v = U16(row + size_t(x) * 2);
                rgb = Channel(v, r16) << 16 | Channel(v, g16) << 8 | Channel(v, b16);
            } else if (h.bitCount == 24) {
                const uint8_t* p = row + size_t(x) * 3;
                rgb = uint32_t(p[2]) << 16 | uint32_t(p[1]) << 8 | p[0];
            } else {
                const uint32_t v = U32(row + size_t(x) * 4);
                rgb = fields ? Channel(v, bmp.masks[0]) << 16 | Channel(v, bmp.masks[1]) << 8 | Channel(v, bmp.masks[2])
                             : v & 0xFFFFFF;
            }
            out[x] = rgb;
        }
    }
    return picture;
}

std::vector<PaletteEntry> CreateDIBPalette(const DibBitmap& bitmap, uint32_t* colourCount) {
    const uint32_t n = ColourCount(bitmap.header);
    if (colourCount) *colourCount = n;
    DebugLog("Anzahl Farben : %ld", static_cast<long>(n));
    std::vector<PaletteEntry> palette;
    // An entry is taken only when all its four bytes are there, so the palette can be shorter than
    // the count reported.
    for (uint32_t i = 0; i < n && size_t(i) * 4 + 3 < bitmap.colourTable.size(); ++i) {
        const uint8_t* c = &bitmap.colourTable[size_t(i) * 4];
        palette.push_back(PaletteEntry{c[2], c[1], c[0], 0});
    }
    return palette;
}

Background& InitBackground() {
    // The old state goes first; otherwise a language without a picture would keep showing the
    // previous one.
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
        // Collapsing works on the string's buffer, so the length is set again from the terminating
        // zero.
        path.resize(std::strlen(path.c_str()));
        bg.bitmap = LoadBitmapFile(path);
        if (bg.bitmap) {
            bg.palette = CreateDIBPalette(*bg.bitmap, nullptr);
            // Converted once here, so that painting only has to draw it.
            bg.picture = PictureOf(*bg.bitmap);
        }
    }
    return bg;
}

Background& CurrentBackground() { return gBackground; }

// The object is reset in place: references from InitBackground stay valid but show an empty
// background. The picture itself lives on while another holder shares it.
void FreeBackground() { gBackground = Background(); }

void FillRectColour(ls::ui::PaintDc& dc, const ls::ui::Rect& rect, uint32_t rgb) { ls::ui::FillRect(dc, rect, rgb); }

void PaintBackground(ls::ui::WindowHandle window) {
    const Background& bg = gBackground;
    ls::ui::PaintDc dc = ls::ui::BeginPaint(window);
    // The colour is laid down before the picture, which it would otherwise cover.
    FillRectColour(dc, ls::ui::GetClientRect(window), uint32_t(bg.red) << 16 | uint32_t(bg.green) << 8 | bg.blue);
    if (bg.picture) ls::ui::DrawPicture(dc, ls::ui::Point{0, 0}, bg.picture);
    ls::ui::EndPaint(dc);
}

int RealizeBackgroundPalette(ls::ui::WindowHandle) { return 0; }

} // namespace ls::setup
