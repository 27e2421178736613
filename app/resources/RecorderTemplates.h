#pragma once
#include "Product.h"
#include "RecorderMessages.h"
#include "Resources.h"
#include "SplashPicture.h"

// The recorder's templates by number: the menus of the two language
// libraries (menu 100), and what the resource library holds: the main
// window's dialog 8000, the info box's dialog 2224, the abort dialog 6002
// of printing, accelerator table 9000, the splash logo 1000
// (SplashPicture.h), the toolbar's image strip 1005 and icon 10. Included
// by RecorderResources.cpp only.
namespace ls::resources::templates {

using namespace ls::ui;
namespace cmd = ls::recorder::cmd;

// ---- menu 100; the positions of the popups are what the main window's
// kInitMenuPopup handler goes by: 0 file, 1 recording, 2 view, 3 options, 4 help.

inline constexpr MenuItemTemplate kEnglishMenu[] = {
    {mf::kPopup, 0, "&File"},
    {0, cmd::kOpenTextFile, "&Open text file...\tCtrl+O"},
    {0, cmd::kPrintTextFile, "&Print text file...\tCtrl+P"},
    {0, cmd::kConvertTraceFile, "&Convert trace file...\tCtrl+K"},
    {mf::kSeparator, 0, nullptr},
    {0, cmd::kRunWizard, "Configuration &wizard..."},
    {mf::kSeparator, 0, nullptr},
    {0, cmd::kProgram1, "Program &1"},
    {0, cmd::kProgram2, "Program &2"},
    {mf::kSeparator, 0, nullptr},
    {mf::kEnd, cmd::kExit, "E&xit\tCtrl+Q"},
    {mf::kPopup, 0, "&Recording"},
    {0, cmd::kStartRecording, "&Start\tF5"},
    {mf::kEnd, cmd::kStopRecording, "S&top\tF6"},
    {mf::kPopup, 0, "&View"},
    {mf::kEnd, cmd::kStatusBar, "&Status bar"},
    {mf::kPopup, 0, "&Options"},
    {0, cmd::kGerman, "&Deutsch"},
    {mf::kChecked, cmd::kEnglish, "&English"},
    {mf::kSeparator, 0, nullptr},
    {0, cmd::kProgramOptions, "&Program options..."},
    {0, cmd::kAutoSave, "&Auto save"},
    {mf::kEnd, cmd::kSaveSettings, "Save settings &now"},
    {mf::kPopup | mf::kEnd, 0, "&Help"},
    {0, cmd::kQuickHelp, "&Quick help"},
    {mf::kSeparator, 0, nullptr},
    {mf::kEnd, cmd::kInfo, "&Info...\tF1"},
};

// clang-format off
inline constexpr MenuItemTemplate kGermanMenu[] = {
    {mf::kPopup, 0, "&Datei"},
    {0, cmd::kOpenTextFile, "&Textdatei \xf6" "ffnen...\tStrg+O"},
    {0, cmd::kPrintTextFile, "Textdatei &drucken...\tStrg+P"},
    {0, cmd::kConvertTraceFile, "Tracedatei &umwandeln...\tStrg+K"},
    {mf::kSeparator, 0, nullptr},
    {0, cmd::kRunWizard, "Konfigurations&assistent..."},
    {mf::kSeparator, 0, nullptr},
    {0, cmd::kProgram1, "Programm &1"},
    {0, cmd::kProgram2, "Programm &2"},
    {mf::kSeparator, 0, nullptr},
    {mf::kEnd, cmd::kExit, "&Beenden\tStrg+Q"},
    {mf::kPopup, 0, "&Aufzeichnung"},
    {0, cmd::kStartRecording, "&Starten\tF5"},
    {mf::kEnd, cmd::kStopRecording, "S&toppen\tF6"},
    {mf::kPopup, 0, "A&nsicht"},
    {mf::kEnd, cmd::kStatusBar, "&Statuszeile"},
    {mf::kPopup, 0, "&Optionen"},
    {mf::kChecked, cmd::kGerman, "&Deutsch"},
    {0, cmd::kEnglish, "&English"},
    {mf::kSeparator, 0, nullptr},
    {0, cmd::kProgramOptions, "&Programmoptionen..."},
    {0, cmd::kAutoSave, "&Automatisch speichern"},
    {mf::kEnd, cmd::kSaveSettings, "Einstellungen &jetzt speichern"},
    {mf::kPopup | mf::kEnd, 0, "&Hilfe"},
    {0, cmd::kQuickHelp, "&Schnellhilfe"},
    {mf::kSeparator, 0, nullptr},
    {mf::kEnd, cmd::kInfo, "&Info...\tF1"},
};
// clang-format on

inline constexpr MenuTemplate kEnglishMenus[] = {{100, kEnglishMenu}};
inline constexpr MenuTemplate kGermanMenus[] = {{100, kGermanMenu}};

// ---- dialog 8000: the main window. Two rows of four radio buttons under
// the column heads 1120 to 1123; the row heads 1080 and 1083; a title 1081
// and a hint 1082. The texts come from the language library.

inline constexpr int kColumn[4] = {150, 222, 294, 366}; // left edges of the four level columns, 72 wide
inline constexpr int kRadioOffset = 28;                 // a radio button within its column

// clang-format off
inline constexpr ControlTemplate kMainControls[] = {
    {ControlKind::kStatic, 1081, "", {12, 10, 448, 30}, ctl::kBold},
    {ControlKind::kGroupBox, 0, "", {8, 34, 452, 128}},
    {ControlKind::kStatic, 1120, "", {kColumn[0], 44, kColumn[0] + 72, 62}, ctl::kAlignCenter},
    {ControlKind::kStatic, 1121, "", {kColumn[1], 44, kColumn[1] + 72, 62}, ctl::kAlignCenter},
    {ControlKind::kStatic, 1122, "", {kColumn[2], 44, kColumn[2] + 72, 62}, ctl::kAlignCenter},
    {ControlKind::kStatic, 1123, "", {kColumn[3], 44, kColumn[3] + 72, 62}, ctl::kAlignCenter},
    {ControlKind::kStatic, 1080, "", {20, 68, 146, 88}},
    {ControlKind::kRadioButton, 1000, "", {kColumn[0] + kRadioOffset, 68, kColumn[0] + kRadioOffset + 20, 88}, ctl::kGroup},
    {ControlKind::kRadioButton, 1001, "", {kColumn[1] + kRadioOffset, 68, kColumn[1] + kRadioOffset + 20, 88}},
    {ControlKind::kRadioButton, 1002, "", {kColumn[2] + kRadioOffset, 68, kColumn[2] + kRadioOffset + 20, 88}},
    {ControlKind::kRadioButton, 1003, "", {kColumn[3] + kRadioOffset, 68, kColumn[3] + kRadioOffset + 20, 88}},
    {ControlKind::kStatic, 1083, "", {20, 98, 146, 118}},
    {ControlKind::kRadioButton, 1004, "", {kColumn[0] + kRadioOffset, 98, kColumn[0] + kRadioOffset + 20, 118}, ctl::kGroup},
    {ControlKind::kRadioButton, 1005, "", {kColumn[1] + kRadioOffset, 98, kColumn[1] + kRadioOffset + 20, 118}},
    {ControlKind::kRadioButton, 1006, "", {kColumn[2] + kRadioOffset, 98, kColumn[2] + kRadioOffset + 20, 118}},
    {ControlKind::kRadioButton, 1007, "", {kColumn[3] + kRadioOffset, 98, kColumn[3] + kRadioOffset + 20, 118}},
    {ControlKind::kStatic, 1082, "", {20, 128, 448, 156}},
};
// clang-format on

// ---- dialog 2224: the info box. Control 1 closes it, 2 to 6 are its
// lines, 7 the link to the maker's web site; the texts come from its slots.

inline constexpr ControlTemplate kInfoControls[] = {
    {ControlKind::kStatic, 2, "", {16, 16, 344, 40}, ctl::kAlignCenter | ctl::kBold},
    {ControlKind::kStatic, 3, "", {16, 42, 344, 62}, ctl::kAlignCenter},
    {ControlKind::kStatic, 4, "", {16, 70, 344, 90}, ctl::kAlignCenter},
    {ControlKind::kStatic, 5, "", {16, 92, 344, 112}, ctl::kAlignCenter},
    {ControlKind::kStatic, 6, "", {16, 114, 344, 134}, ctl::kAlignCenter},
    {ControlKind::kLink, 7, "", {16, 142, 344, 162}, ctl::kAlignCenter},
    {ControlKind::kButton, 1, "", {140, 176, 220, 204}, ctl::kDefault},
};

// ---- dialog 6002: printing in progress. Control 1121 is the heading,
// control 1120 shows the file's path, the button cancels the job; the title
// and the heading come from the language library.

inline constexpr ControlTemplate kPrintAbortControls[] = {
    {ControlKind::kStatic, 1121, "", {16, 14, 344, 34}, ctl::kAlignCenter | ctl::kBold},
    {ControlKind::kStatic, 1120, "", {16, 38, 344, 74}, ctl::kAlignCenter},
    {ControlKind::kButton, 2, "Cancel", {140, 86, 220, 114}, ctl::kDefault},
};

inline constexpr DialogTemplate kDialogs[] = {
    {2224, "", 360, 216, kInfoControls},
    {6002, "", 360, 128, kPrintAbortControls},
    {8000, ls::recorder::product::kName, 468, 168, kMainControls},
};

// ---- accelerator table 9000

inline constexpr AccelEntry kAccelerators[] = {
    {accel::kControl, 'O', cmd::kOpenTextFile},
    {accel::kControl, 'P', cmd::kPrintTextFile},
    {accel::kControl, 'K', cmd::kConvertTraceFile},
    {accel::kControl, 'Q', cmd::kExit},
    {0, key::kF1 + 4, cmd::kStartRecording},
    {0, key::kF1 + 5, cmd::kStopRecording},
    {0, key::kF1, cmd::kInfo},
    {accel::kControl | accel::kShift, 'P', cmd::kNextPriorityClass},
    {accel::kControl | accel::kShift, 'S', cmd::kNextSaveMode},
    {accel::kControl | accel::kShift, 'T', cmd::kNextThreadPriority},
};

inline constexpr AcceleratorTemplate kAcceleratorTables[] = {{9000, kAccelerators}};

// ---- bitmap 1005: the toolbar's four 16 x 16 images (open, print, start,
// stop) side by side; icon 10; the link cursor 2223.

inline constexpr PaletteEntry kPalette[] = {
    {'k', 0x202020}, {'w', 0xFFFFFF}, {'y', 0xF2C94C}, {'o', 0xC9A032}, {'g', 0xB8B8B8},
    {'d', 0x5A5A5A}, {'r', 0xD93025}, {'R', 0x8C1C13}, {'b', 0x2A5DB0},
};

// clang-format off
inline constexpr const char kToolbarPixels[] =
    "................................................................"
    "....................kkkkkkkk...................................."
    ".kkkkk..............kwwwwwwk.........RRRRRR....................."
    "kyyyyyk.............kwkkkkwk........RrrrrrrR.......kkkkkkkkkk..."
    "kyyyyyykkkkkkkk.....kwwwwwwk.......RrrrrrrrrR......kddddddddk..."
    "kyyyyyyyyyyyyyk...kkkkkkkkkkkk....RrrwwrrrrrrR.....kddddddddk..."
    "kyyooooooooooyk..kggggggggggggk...RrwwrrrrrrrR.....kddddddddk..."
    "kyyyyyyyyyyyyyk..kggggggggggrgk...RrrrrrrrrrrR.....kddddddddk..."
    "kyyyyyyyyyyyyyk..kggggggggggggk...RrrrrrrrrrrR.....kddddddddk..."
    "kyyyyyyyyyyyyyk..kddddddddddddk...RrrrrrrrrrrR.....kddddddddk..."
    "kyyyyyyyyyyyyyk..kdkkkkkkkkkkdk...RrrrrrrrrrrR.....kddddddddk..."
    "kyyyyyyyyyyyyyk..kkkwwwwwwwwkkk....RrrrrrrrrR......kddddddddk..."
    "kyyyyyyyyyyyyyk....kwkkkkkkwk.......RrrrrrrR.......kkkkkkkkkk..."
    "kkkkkkkkkkkkkkk....kwwwwwwwwk........RRRRRR....................."
    "...................kkkkkkkkkk..................................."
    "................................................................"
    ;
// clang-format on
static_assert(sizeof kToolbarPixels == 64 * 16 + 1);

// clang-format off
inline constexpr const char kIconPixels[] =
    ".bbbbbbbbbbbbbb."
    "bbbbbbbbbbbbbbbb"
    "bbbbbbbbbbbbbbbb"
    "bbbwwwwbbbbbbbbb"
    "bbbwbbwbbbwwwwbb"
    "bbbwbbwbbbwbbwbb"
    "bbbwbbwbbbwbbwbb"
    "bbbwbbwbbbwbbwbb"
    "bbbwbbwbbbwbbwbb"
    "bbbwbbwbbbwbbwbb"
    "bwwwbbwwwwwbbwww"
    "bbbbbbbbbbbbbbbb"
    "bbbbbbbbbbbbbbbb"
    "bbbbbbbbbbbbbbbb"
    "bbbbbbbbbbbbbbbb"
    ".bbbbbbbbbbbbbb."
    ;
// clang-format on
static_assert(sizeof kIconPixels == 16 * 16 + 1);

// ---- picture 2223: the info box's link cursor, a pointing hand (it points
// with the tip of its finger).

// clang-format off
inline constexpr const char kLinkCursorPixels[] =
    "....kk.........."
    "...kwwk........."
    "...kwwk........."
    "...kwwk........."
    "...kwwkkk......."
    "...kwwkwwkkk...."
    "...kwwkwwkwwkk.."
    "kk.kwwkwwkwwkwk."
    "kwkkwwwwwwwwkwk."
    "kwwkwwwwwwwwwwk."
    ".kwwwwwwwwwwwwk."
    "..kwwwwwwwwwwwk."
    "..kwwwwwwwwwwk.."
    "...kwwwwwwwwwk.."
    "....kwwwwwwwk..."
    "....kkkkkkkkk..."
    ;
// clang-format on
static_assert(sizeof kLinkCursorPixels == 16 * 16 + 1);

inline constexpr BitmapTemplate kBitmaps[] = {
    {1000, kSplashWidth, kSplashHeight, kSplashPixels.data(), kSplashPalette},
    {1005, 64, 16, kToolbarPixels, kPalette},
    {2223, 16, 16, kLinkCursorPixels, kPalette},
};
inline constexpr BitmapTemplate kIcons[] = {{10, 16, 16, kIconPixels, kPalette}};

} // namespace ls::resources::templates
