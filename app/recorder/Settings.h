#pragma once
#include <cstdint>

#include "IniFile.h"
#include "Priority.h"
#include "Product.h"
#include "RecorderPaths.h"
#include "Resources.h"
#include "TraceSettings.h"
#include "UiTypes.h"

// The recorder's configuration: the program-wide values, the settings block
// of the sessions, how they are read from linescope.ini and written back, and
// how the two filter levels expand into the block.
namespace ls::recorder {

inline constexpr uint16_t kLanguageGerman = 10;
inline constexpr uint16_t kLanguageEnglish = 11;
// The remote login used until the ini file names another.
inline constexpr const char* kDefaultRemoteUser = "QDL Kalvoria";
inline constexpr const char* kDefaultRemotePassword = "Mvk Ordinal";
inline constexpr uint16_t kDefaultPort = 18246;

struct RecorderSettings {
    TraceSettings trace{};

    uint16_t connectionType = 0; // 0 to 5
    uint16_t maskOfConnection = 0;
    uint16_t controller = 0;
    uint16_t reportNumber = 1;    // 1 to 5, the next report set
    uint16_t saveMode = 2;        // 0 to 2
    uint16_t isdnFilterLevel = 1; // 0 to 3
    uint16_t appFilterLevel = 1;  // 0 to 3
    uint16_t port = kDefaultPort;
    char ipAddress[100] = "127.0.0.1";
    char applicationName[256] = "";
    char capiInterface[100] = "";
    char devicePath[64] = ""; // "\\.\" and at most 7 characters, or empty

    uint8_t showLogo = 1;
    uint8_t statusBar = 1;
    uint8_t autoSave = 1;
    uint8_t writeThrough = 0;
    uint8_t quickHelp = 1;
    uint8_t overwrite = 0;
    uint8_t openProtAfterStop = 0; // Options/ImmediateOpenTraceProt
    uint8_t openCapiAfterStop = 0; // Options/ImmediateOpenTraceCAPI
    uint16_t language = kLanguageGerman;
    uint8_t centerMouse = 1;

    char program1[kPathSize] = "";
    char program2[kPathSize] = "";
    char dataPath[kPathSize] = "";
    char lastOpenFile[kPathSize] = "";
    char lastPrintFile[kPathSize] = "";

    ViewingModus viewing;
    uint32_t priorityClass = ls::platform::priority::kNormalClass;
    int threadPriority = 0;

    // Set by the switches L and A: the ini values of the levels are not read.
    bool isdnLevelGiven = false;
    bool appLevelGiven = false;

    // Where the values live and how the priorities are applied.
    ls::platform::IniFile ini;
    ls::platform::PriorityControl* priorities = &ls::platform::SystemPriorities();
    // The language library in use; null when none could be loaded.
    const ls::ui::ResourceLibrary* languageLibrary = nullptr;
    // The caption of boxes about a failing write of the language.
    const char* className = product::kName;
};

// At the very start: device path, password and user name empty, viewing
// flags 0, 1, 0, the ini path (GetIniPath), then ReadLanguageSetting.
void InitGlobals(RecorderSettings& s);
// Options/Language (default 10): 10 is German, anything else English (11);
// loads the language library for it (a missing one keeps the one before).
void ReadLanguageSetting(RecorderSettings& s);
void ReadCapiSettings(RecorderSettings& s);
void ReadShowLogo(RecorderSettings& s);
void ReadRemoteSettings(RecorderSettings& s);
// Options, Paths, ViewingModus, Filter and SpecialOptions; ends with
// ApplyFilterLevels and applies the two priorities.
void ReadOptions(RecorderSettings& s);
// Section Position: centred on the mouse pointer and kept in the work area
// (CenterMouse on), else moved to Left and Top.
void RestoreWindowPosition(RecorderSettings& s, ls::ui::WindowHandle window);
// Writes every value that is written back; the window position only with a
// window. The password and the values that are only read are never written.
void WriteSettings(RecorderSettings& s, ls::ui::WindowHandle window);
// Writes Options/Number alone, at once and durably (the file replaced as a
// whole): a recording that has taken its report set does not wait for the
// program's end, so that after a crash the next start takes the next set.
// False when the file cannot be written.
bool WriteReportNumber(const RecorderSettings& s);
// Expands the two filter levels into the settings block.
void ApplyFilterLevels(RecorderSettings& s);

// The device name of a device path ("" when the path is shorter than 5
// characters): the path without its 4-character prefix.
const char* DeviceNameOf(const char* devicePath);
// The device path of a device name: "\\.\" and the name (cut to the
// path's room); empty for an empty name.
void SetDeviceName(RecorderSettings& s, const char* name);

} // namespace ls::recorder
