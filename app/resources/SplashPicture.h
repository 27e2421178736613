#pragma once
#include <array>
#include <cstdint>

#include "Product.h"
#include "Resources.h"

// Bitmap 1000, the splash logo: the product name and the program's name
// over a pulse train on a blue ground, drawn at compile time from a small
// 5 x 7 pixel font. Included by RecorderTemplates.h only.
namespace ls::resources::templates {

inline constexpr int kSplashWidth = 288;
inline constexpr int kSplashHeight = 104;

inline constexpr ls::ui::PaletteEntry kSplashPalette[] = {
    {'b', 0x1B3A6B}, {'B', 0x2A5DB0}, {'w', 0xFFFFFF}, {'y', 0xF2C94C}, {'g', 0xB8C7E0},
};

namespace splash {

struct Glyph {
    char c;
    uint8_t rows[7]; // five pixels a row, the highest bit at the left
};

inline constexpr Glyph kFont[] = {
    {'T', {0x1F, 0x04, 0x04, 0x04, 0x04, 0x04, 0x04}}, {'a', {0x00, 0x00, 0x0E, 0x01, 0x0F, 0x11, 0x0F}},
    {'v', {0x00, 0x00, 0x11, 0x11, 0x11, 0x0A, 0x04}}, {'r', {0x00, 0x00, 0x16, 0x19, 0x10, 0x10, 0x10}},
    {'i', {0x04, 0x00, 0x0C, 0x04, 0x04, 0x04, 0x0E}}, {'n', {0x00, 0x00, 0x16, 0x19, 0x11, 0x11, 0x11}},
    {'R', {0x1E, 0x11, 0x11, 0x1E, 0x14, 0x12, 0x11}}, {'A', {0x0E, 0x11, 0x11, 0x1F, 0x11, 0x11, 0x11}},
    {'C', {0x0E, 0x11, 0x10, 0x10, 0x10, 0x11, 0x0E}}, {'E', {0x1F, 0x10, 0x10, 0x1E, 0x10, 0x10, 0x1F}},
    {'l', {0x0C, 0x04, 0x04, 0x04, 0x04, 0x04, 0x0E}}, {'e', {0x00, 0x00, 0x0E, 0x11, 0x1F, 0x10, 0x0E}},
    {'s', {0x00, 0x00, 0x0F, 0x10, 0x0E, 0x01, 0x1E}}, {'c', {0x00, 0x00, 0x0E, 0x10, 0x10, 0x11, 0x0E}},
    {'o', {0x00, 0x00, 0x0E, 0x11, 0x11, 0x11, 0x0E}}, {'p', {0x00, 0x00, 0x1E, 0x11, 0x1E, 0x10, 0x10}},
};

using Pixels = std::array<char, kSplashWidth * kSplashHeight + 1>;

constexpr void Put(Pixels& p, int x, int y, char colour) {
    if (x >= 0 && x < kSplashWidth && y >= 0 && y < kSplashHeight) p[size_t(y * kSplashWidth + x)] = colour;
}

// The text in the font scaled by `scale`, a column of space between letters.
constexpr void Text(Pixels& p, const char* text, int x, int y, int scale, char colour) {
    for (; *text; ++text, x += 6 * scale) {
        for (const Glyph& g : kFont) {
            if (g.c != *text) continue;
            for (int row = 0; row < 7; ++row)
                for (int col = 0; col < 5; ++col)
                    if (g.rows[row] & (0x10 >> col))
                        for (int dy = 0; dy < scale; ++dy)
                            for (int dx = 0; dx < scale; ++dx)
                                Put(p, x + col * scale + dx, y + row * scale + dy, colour);
        }
    }
}

constexpr int TextWidth(const char* text, int scale) {
    int n = 0;
    while (text[n]) ++n;
    return (6 * n - 1) * scale;
}

constexpr Pixels Draw() {
    Pixels p{};
    for (int y = 0; y < kSplashHeight; ++y)
        for (int x = 0; x < kSplashWidth; ++x) {
            const bool border = x < 3 || y < 3 || x >= kSplashWidth - 3 || y >= kSplashHeight - 3;
            Put(p, x, y, border ? 'B' : 'b');
        }
    Text(p, ls::recorder::product::kName, (kSplashWidth - TextWidth(ls::recorder::product::kName, 4)) / 2, 12, 4, 'w');
    // A pulse train of bits, 2 pixels thick, between the two names.
    constexpr int kLow = 62, kHigh = 50;
    constexpr uint8_t kBits[] = {1, 0, 1, 1, 0, 0, 1, 0, 1, 1, 1, 0, 1, 0, 0, 1, 1, 0, 1, 0, 1, 1};
    int level = kLow;
    for (int x = 16; x < kSplashWidth - 16; ++x) {
        const int bit = kBits[size_t((x - 16) / 12) % sizeof kBits];
        const int want = bit ? kHigh : kLow;
        if (want != level)
            for (int y = kHigh; y <= kLow + 1; ++y) Put(p, x, y, 'y');
        level = want;
        Put(p, x, level, 'y');
        Put(p, x, level + 1, 'y');
    }
    Text(p, "linescope", (kSplashWidth - TextWidth("linescope", 2)) / 2, 76, 2, 'g');
    p[size_t(kSplashWidth * kSplashHeight)] = 0;
    return p;
}

} // namespace splash

inline constexpr splash::Pixels kSplashPixels = splash::Draw();

} // namespace ls::resources::templates
