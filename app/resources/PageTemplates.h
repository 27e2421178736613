#pragma once
#include "Resources.h"
#include "StockPictures.h"

// The pages of the two property sheets, held by both language libraries
// (their texts come from the libraries' strings when the pages are shown):
// the program options 6001 (programs and data folder), 8002 (trace file)
// and 8001 (logo and mouse), and the configuration wizard's 8010
// (language), 8011 (connection type), 8014 (remote address), 8012 (CAPI
// device), 8015 (login) and 8013 (summary), with the icons of its language
// list. Included by RecorderResources.cpp only.
namespace ls::resources::templates {

using namespace ls::ui;

// ---- 6001: three programs-and-folder rows of a label, an edit and a
// choose button; the rows 1043/1044 are there but hidden by the page.

inline constexpr ControlTemplate kProgramsControls[] = {
    {ControlKind::kStatic, 1120, "", {12, 12, 468, 30}},
    {ControlKind::kEdit, 1040, "", {12, 32, 428, 56}},
    {ControlKind::kButton, 1140, "...", {434, 32, 468, 56}},
    {ControlKind::kStatic, 1121, "", {12, 68, 468, 86}},
    {ControlKind::kEdit, 1041, "", {12, 88, 428, 112}},
    {ControlKind::kButton, 1141, "...", {434, 88, 468, 112}},
    {ControlKind::kStatic, 1122, "", {12, 124, 468, 142}},
    {ControlKind::kEdit, 1042, "", {12, 144, 428, 168}},
    {ControlKind::kButton, 1142, "...", {434, 144, 468, 168}},
    {ControlKind::kStatic, 1123, "", {12, 180, 468, 198}},
    {ControlKind::kEdit, 1043, "", {12, 200, 428, 224}},
    {ControlKind::kButton, 1143, "...", {434, 200, 468, 224}},
    {ControlKind::kStatic, 1124, "", {12, 180, 468, 198}},
    {ControlKind::kEdit, 1044, "", {12, 200, 428, 224}},
    {ControlKind::kButton, 1144, "...", {434, 200, 468, 224}},
};

inline constexpr ControlTemplate kTraceFileControls[] = {
    {ControlKind::kCheckBox, 1020, "", {16, 16, 468, 40}},
    {ControlKind::kCheckBox, 1021, "", {16, 48, 468, 72}},
    {ControlKind::kCheckBox, 1022, "", {16, 80, 468, 104}},
    {ControlKind::kCheckBox, 1023, "", {16, 112, 468, 136}},
};

inline constexpr ControlTemplate kDisplayControls[] = {
    {ControlKind::kCheckBox, 1020, "", {16, 16, 468, 40}},
    {ControlKind::kCheckBox, 1021, "", {16, 48, 468, 72}},
};

// ---- the wizard's pages: a heading 1120, an explanation 1121 and what the
// page asks for. The first and the last page have a large heading, the
// others a bold one.

inline constexpr uint32_t kHeading = ctl::kHeading;
inline constexpr uint32_t kBoldHeading = ctl::kBold;

inline constexpr ControlTemplate kLanguageControls[] = {
    {ControlKind::kStatic, 1120, "", {16, 12, 424, 40}, kHeading},
    {ControlKind::kStatic, 1121, "", {16, 44, 424, 92}},
    {ControlKind::kList, 1160, "", {16, 100, 424, 240}},
};

inline constexpr ControlTemplate kListPageControls[] = {
    {ControlKind::kStatic, 1120, "", {16, 12, 424, 40}, kBoldHeading},
    {ControlKind::kStatic, 1121, "", {16, 44, 424, 80}},
    {ControlKind::kList, 1160, "", {16, 86, 424, 200}},
    {ControlKind::kStatic, 1122, "", {16, 206, 424, 244}},
};

inline constexpr ControlTemplate kAddressControls[] = {
    {ControlKind::kStatic, 1120, "", {16, 12, 424, 40}, kBoldHeading},
    {ControlKind::kStatic, 1121, "", {16, 44, 424, 92}},
    {ControlKind::kStatic, 1122, "", {16, 104, 150, 126}},
    {ControlKind::kEdit, 1040, "", {156, 102, 424, 128}},
    {ControlKind::kStatic, 1123, "", {16, 140, 150, 162}},
    {ControlKind::kEdit, 1041, "", {156, 138, 424, 164}},
};

inline constexpr ControlTemplate kLoginControls[] = {
    {ControlKind::kStatic, 1120, "", {16, 12, 424, 40}, kBoldHeading},
    {ControlKind::kStatic, 1121, "", {16, 44, 424, 92}},
    {ControlKind::kStatic, 1122, "", {16, 104, 150, 126}},
    {ControlKind::kEdit, 1040, "", {156, 102, 424, 128}},
    {ControlKind::kStatic, 1123, "", {16, 140, 150, 162}},
    {ControlKind::kEdit, 1041, "", {156, 138, 424, 164}, ctl::kPassword},
};

inline constexpr ControlTemplate kSummaryControls[] = {
    {ControlKind::kStatic, 1120, "", {16, 12, 424, 40}, kHeading},
    {ControlKind::kStatic, 1121, "", {16, 44, 424, 66}},
    {ControlKind::kEdit, 1040, "", {16, 70, 424, 200}, ctl::kMultiLine | ctl::kReadOnly},
    {ControlKind::kStatic, 1122, "", {16, 206, 424, 244}},
};

// The icons of the language list: 4051 German, 4052 English.
inline constexpr BitmapTemplate kLanguageIcons[] = {ls::ui::stock::GermanFlag(4051), ls::ui::stock::EnglishFlag(4052)};

// Sorted by number.
// clang-format off
inline constexpr DialogTemplate kPageDialogs[] = {
    {6001, "", 480, 180, kProgramsControls},
    {8001, "", 480, 180, kDisplayControls},
    {8002, "", 480, 180, kTraceFileControls},
    {8010, "", 440, 250, kLanguageControls},
    {8011, "", 440, 250, kListPageControls},
    {8012, "", 440, 250, kListPageControls},
    {8013, "", 440, 250, kSummaryControls},
    {8014, "", 440, 250, kAddressControls},
    {8015, "", 440, 250, kLoginControls},
};
// clang-format on

} // namespace ls::resources::templates
