#pragma once
#include "Resources.h"

// Pictures that both programs show: the flags of the two languages they
// speak, 16 x 16, for the language lists of their wizards.
namespace ls::ui::stock {

inline constexpr PaletteEntry kFlagPalette[] = {
    {'k', 0x000000}, {'r', 0xDD0000}, {'y', 0xFFCE00}, {'w', 0xFFFFFF}, {'R', 0xCE1124}, {'g', 0x8C8C8C},
};

// Black, red and gold.
// clang-format off
inline constexpr const char kGermanFlagPixels[] =
    "................"
    "................"
    "kkkkkkkkkkkkkkkk"
    "kkkkkkkkkkkkkkkk"
    "kkkkkkkkkkkkkkkk"
    "kkkkkkkkkkkkkkkk"
    "rrrrrrrrrrrrrrrr"
    "rrrrrrrrrrrrrrrr"
    "rrrrrrrrrrrrrrrr"
    "rrrrrrrrrrrrrrrr"
    "yyyyyyyyyyyyyyyy"
    "yyyyyyyyyyyyyyyy"
    "yyyyyyyyyyyyyyyy"
    "yyyyyyyyyyyyyyyy"
    "................"
    "................";
// clang-format on
static_assert(sizeof kGermanFlagPixels == 16 * 16 + 1);

// A red cross on white, framed so that it shows on a white ground.
// clang-format off
inline constexpr const char kEnglishFlagPixels[] =
    "................"
    "................"
    "gggggggggggggggg"
    "gwwwwwwRRwwwwwwg"
    "gwwwwwwRRwwwwwwg"
    "gwwwwwwRRwwwwwwg"
    "gwwwwwwRRwwwwwwg"
    "gRRRRRRRRRRRRRRg"
    "gRRRRRRRRRRRRRRg"
    "gwwwwwwRRwwwwwwg"
    "gwwwwwwRRwwwwwwg"
    "gwwwwwwRRwwwwwwg"
    "gwwwwwwRRwwwwwwg"
    "gggggggggggggggg"
    "................"
    "................";
// clang-format on
static_assert(sizeof kEnglishFlagPixels == 16 * 16 + 1);

// The flag of language `id`'s icon (German, English).
inline constexpr BitmapTemplate GermanFlag(uint32_t id) { return {id, 16, 16, kGermanFlagPixels, kFlagPalette}; }
inline constexpr BitmapTemplate EnglishFlag(uint32_t id) { return {id, 16, 16, kEnglishFlagPixels, kFlagPalette}; }

} // namespace ls::ui::stock
