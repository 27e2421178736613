#pragma once
#include <array>

#include "Resources.h"
#include "StockPictures.h"

// The installer's pictures: the check icons of the component lists (111
// off, 112 on, 113 and 114 fixed on the uninstall and the components page),
// the language flags 115 (German) and 116 (English), and bitmap 701, the
// picture at the left of the wizard's first and last pages. Included by
// SetupTexts.cpp only.
namespace ls::setup::pictures {

using ls::ui::BitmapTemplate;
using ls::ui::PaletteEntry;

inline constexpr PaletteEntry kCheckPalette[] = {
    {'d', 0x808080}, {'w', 0xFFFFFF}, {'k', 0x000000}, {'l', 0xD4D0C8}, {'m', 0x8C8C8C},
};

// clang-format off
inline constexpr const char kOffPixels[] =
    "................"
    ".ddddddddddddd.."
    ".dwwwwwwwwwwwd.."
    ".dwwwwwwwwwwwd.."
    ".dwwwwwwwwwwwd.."
    ".dwwwwwwwwwwwd.."
    ".dwwwwwwwwwwwd.."
    ".dwwwwwwwwwwwd.."
    ".dwwwwwwwwwwwd.."
    ".dwwwwwwwwwwwd.."
    ".dwwwwwwwwwwwd.."
    ".dwwwwwwwwwwwd.."
    ".dwwwwwwwwwwwd.."
    ".ddddddddddddd.."
    "................"
    "................";
// clang-format on
static_assert(sizeof kOffPixels == 16 * 16 + 1);

// clang-format off
inline constexpr const char kOnPixels[] =
    "................"
    ".ddddddddddddd.."
    ".dwwwwwwwwwwwd.."
    ".dwwwwwwwwwwwd.."
    ".dwwwwwwwwwkwd.."
    ".dwwwwwwwwkkwd.."
    ".dwwwwwwwkkkwd.."
    ".dwkwwwwkkkwwd.."
    ".dwkkwwkkkwwwd.."
    ".dwkkkkkkwwwwd.."
    ".dwwkkkkwwwwwd.."
    ".dwwwkkwwwwwwd.."
    ".dwwwwwwwwwwwd.."
    ".ddddddddddddd.."
    "................"
    "................";
// clang-format on
static_assert(sizeof kOnPixels == 16 * 16 + 1);

// Greyed: ticked and not to be changed.
// clang-format off
inline constexpr const char kFixedPixels[] =
    "................"
    ".ddddddddddddd.."
    ".dllllllllllld.."
    ".dllllllllllld.."
    ".dllllllllllmd.."
    ".dlllllllllmmd.."
    ".dllllllllmmmd.."
    ".dlmllllmmmlld.."
    ".dlmmllmmmllld.."
    ".dlmmmmmmlllld.."
    ".dllmmmmllllld.."
    ".dlllmmlllllld.."
    ".dllllllllllld.."
    ".ddddddddddddd.."
    "................"
    "................";
// clang-format on
static_assert(sizeof kFixedPixels == 16 * 16 + 1);

// ---- bitmap 701: a blue ground that lightens downwards, with a pulse
// train running down it and three discs.

inline constexpr int kSideWidth = 95;
inline constexpr int kSideHeight = 178;

inline constexpr PaletteEntry kSidePalette[] = {
    {'0', 0x003F7F}, {'1', 0x004E96}, {'2', 0x005DAD}, {'3', 0x0B6FBF},
    {'4', 0x2A84CC}, {'5', 0x4C9AD8}, {'w', 0xFFFFFF}, {'y', 0xF2C94C},
};

using SidePixels = std::array<char, kSideWidth * kSideHeight + 1>;

constexpr SidePixels DrawSide() {
    SidePixels p{};
    auto put = [&p](int x, int y, char c) {
        if (x >= 0 && x < kSideWidth && y >= 0 && y < kSideHeight) p[size_t(y * kSideWidth + x)] = c;
    };
    for (int y = 0; y < kSideHeight; ++y)
        for (int x = 0; x < kSideWidth; ++x) put(x, y, char('0' + y * 6 / kSideHeight));
    // A pulse train of bits, two pixels wide, down the middle.
    constexpr int kLeft = 40, kRight = 54;
    constexpr bool kBits[] = {true, false, true, true, false, false, true, false, true, true, false, true};
    int column = kLeft;
    for (int y = 8; y < kSideHeight - 8; ++y) {
        const int want = kBits[size_t((y - 8) / 13) % sizeof kBits] ? kRight : kLeft;
        if (want != column)
            for (int x = kLeft; x <= kRight + 1; ++x) put(x, y, 'y');
        column = want;
        put(column, y, 'y');
        put(column + 1, y, 'y');
    }
    // Discs of radius 6 at the left and right.
    constexpr int kDiscs[][2] = {{18, 30}, {76, 88}, {18, 146}};
    for (const auto& d : kDiscs)
        for (int dy = -6; dy <= 6; ++dy)
            for (int dx = -6; dx <= 6; ++dx)
                if (dx * dx + dy * dy <= 36) put(d[0] + dx, d[1] + dy, 'w');
    p[size_t(kSideWidth * kSideHeight)] = 0;
    return p;
}

inline constexpr SidePixels kSidePixels = DrawSide();

inline constexpr BitmapTemplate kBitmaps[] = {{701, kSideWidth, kSideHeight, kSidePixels.data(), kSidePalette}};
inline constexpr BitmapTemplate kIcons[] = {
    {111, 16, 16, kOffPixels, kCheckPalette},
    {112, 16, 16, kOnPixels, kCheckPalette},
    {113, 16, 16, kFixedPixels, kCheckPalette},
    {114, 16, 16, kFixedPixels, kCheckPalette},
    ls::ui::stock::GermanFlag(115),
    ls::ui::stock::EnglishFlag(116),
};

} // namespace ls::setup::pictures
