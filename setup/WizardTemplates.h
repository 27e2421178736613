#pragma once
#include "Resources.h"

// The pages of the installer's two wizards: 101 (welcome and language), 102
// (licence), 103 (installation mode), 105 (components), 106 (overview), 107
// (finish) and the uninstall page 108. The texts are placeholders: a page
// loads its controls' texts from the string table by control id when it is
// shown (page 108 keeps its title "Deinstallation" and sets the others
// itself). All pages are one size. Included by SetupTexts.cpp only.
namespace ls::setup::templates {

using namespace ls::ui;

inline constexpr int kPageWidth = 476;
inline constexpr int kPageHeight = 290;

// Pages with the picture (bitmap 701, 95 x 178) at the left edge put their
// texts right of it; the others have an etched line under their heading.
// The headings get their fonts when the pages are made.
inline constexpr int kBeside = 112;
inline constexpr int kRight = kPageWidth - 12;

inline constexpr uint32_t kText = ctl::kMultiLine | ctl::kReadOnly;

inline constexpr ControlTemplate kPicture{ControlKind::kImage, 701, "", {0, 0, 95, 178}};
inline constexpr ControlTemplate kLine{ControlKind::kSeparator, 0, "", {16, 64, kRight, 66}};

inline constexpr ControlTemplate kWelcomeControls[] = {
    kPicture,
    {ControlKind::kStatic, 301, "", {kBeside, 12, kRight, 62}},
    {ControlKind::kStatic, 302, "", {kBeside, 68, kRight, 156}},
    {ControlKind::kList, 501, "", {kBeside, 164, kRight, 278}},
};

inline constexpr ControlTemplate kLicenceControls[] = {
    {ControlKind::kStatic, 303, "", {16, 8, kRight, 26}},
    {ControlKind::kStatic, 304, "", {32, 28, kRight, 60}},
    kLine,
    {ControlKind::kEdit, 601, "", {16, 70, kRight, 226}, kText},
    {ControlKind::kRadioButton, 401, "", {16, 234, kRight, 256}, ctl::kGroup},
    {ControlKind::kRadioButton, 402, "", {16, 260, kRight, 282}},
};

inline constexpr ControlTemplate kModeControls[] = {
    {ControlKind::kStatic, 305, "", {16, 8, kRight, 26}},
    {ControlKind::kStatic, 306, "", {32, 28, kRight, 60}},
    kLine,
    {ControlKind::kStatic, 307, "", {16, 72, kRight, 90}},
    {ControlKind::kRadioButton, 403, "", {32, 96, kRight, 118}, ctl::kGroup},
    {ControlKind::kStatic, 308, "", {56, 120, kRight, 154}},
    {ControlKind::kRadioButton, 404, "", {32, 160, kRight, 182}},
    {ControlKind::kStatic, 309, "", {56, 184, kRight, 218}},
    {ControlKind::kStatic, 310, "", {16, 226, kRight, 244}},
    {ControlKind::kEdit, 602, "", {16, 250, 372, 274}},
    {ControlKind::kButton, 203, "", {380, 249, kRight, 275}},
};

inline constexpr ControlTemplate kComponentControls[] = {
    {ControlKind::kStatic, 314, "", {16, 8, kRight, 26}},
    {ControlKind::kStatic, 315, "", {32, 28, kRight, 60}},
    kLine,
    {ControlKind::kList, 503, "", {16, 68, kRight, 184}},
    {ControlKind::kStatic, 318, "", {16, 196, 124, 216}},
    {ControlKind::kEdit, 603, "", {124, 194, 372, 218}},
    {ControlKind::kButton, 204, "", {380, 193, kRight, 219}},
    {ControlKind::kStatic, 319, "", {16, 232, 260, 250}},
    {ControlKind::kStatic, 320, "", {260, 232, kRight, 250}, ctl::kAlignRight},
    {ControlKind::kStatic, 321, "", {16, 256, 260, 274}},
    {ControlKind::kStatic, 322, "", {260, 256, kRight, 274}, ctl::kAlignRight},
};

inline constexpr ControlTemplate kOverviewControls[] = {
    {ControlKind::kStatic, 323, "", {16, 8, kRight, 26}},
    {ControlKind::kStatic, 324, "", {32, 28, kRight, 60}},
    kLine,
    {ControlKind::kEdit, 604, "", {16, 68, kRight, 214}, kText},
    {ControlKind::kStatic, 325, "", {16, 222, kRight, 282}},
};

inline constexpr ControlTemplate kFinishControls[] = {
    kPicture,
    {ControlKind::kStatic, 326, "", {kBeside, 12, kRight, 62}},
    {ControlKind::kStatic, 327, "", {kBeside, 66, kRight, 98}},
    {ControlKind::kEdit, 605, "", {kBeside, 102, kRight, 230}, kText},
    {ControlKind::kStatic, 328, "", {kBeside, 238, kRight, 278}},
};

inline constexpr ControlTemplate kUninstallControls[] = {
    kPicture,
    {ControlKind::kStatic, 329, "Deinstallation", {kBeside, 12, kRight, 44}},
    {ControlKind::kStatic, 330, "", {kBeside, 50, kRight, 68}},
    {ControlKind::kList, 504, "", {kBeside, 72, kRight, 200}},
    {ControlKind::kGroupBox, 801, "", {kBeside, 210, kRight, 276}},
    {ControlKind::kStatic, 331, "", {kBeside + 10, 232, kRight - 10, 264}},
};

// Sorted by number.
// clang-format off
inline constexpr DialogTemplate kPageDialogs[] = {
    {101, "", kPageWidth, kPageHeight, kWelcomeControls},
    {102, "", kPageWidth, kPageHeight, kLicenceControls},
    {103, "", kPageWidth, kPageHeight, kModeControls},
    {105, "", kPageWidth, kPageHeight, kComponentControls},
    {106, "", kPageWidth, kPageHeight, kOverviewControls},
    {107, "", kPageWidth, kPageHeight, kFinishControls},
    {108, "", kPageWidth, kPageHeight, kUninstallControls},
};
// clang-format on

} // namespace ls::setup::templates
