// Reading and writing the recorder's settings, and the filter levels.
#include "Settings.h"

#include <cerrno>
#include <cstring>
#include <string>

#include "BoundedText.h"
#include "ConfigFiles.h"
#include "Utilities.h"
#include "Windows.h"

namespace ls::recorder {

namespace {

constexpr const char* kRemote = "QIPCRemote";
constexpr const char* kCapi = "Capi";
constexpr const char* kOptions = "Options";
constexpr const char* kPosition = "Position";
constexpr const char* kPaths = "Paths";
constexpr const char* kViewing = "ViewingModus";
constexpr const char* kFilter = "Filter";
constexpr const char* kSpecial = "SpecialOptions";
constexpr const char* kVersion = "Version";

constexpr const char* kDevicePrefix = "\\\\.\\";   // "\\.\"
constexpr size_t kDeviceNameMax = 7;

// Option words by their byte offset in the option set.
constexpr unsigned kNationalIsdn = 48;
constexpr unsigned kBcapi = 66;
constexpr unsigned kBcapiOld = 76;

template <size_t N>
void ReadText(const RecorderSettings& s, const char* section, const char* key, const char* fallback, char (&out)[N],
              size_t maxChars = N - 1) {
    s.ini.GetString(section, key, fallback, out, maxChars + 1 < N ? maxChars + 1 : N);
}

uint8_t ReadFlag(const RecorderSettings& s, const char* section, const char* key, int fallback) {
    return uint8_t(s.ini.GetInt(section, key, fallback));
}

// What ApplyFilterLevels sets: an option word by its byte offset, or one of
// the switches and trace-mask fields of the block.
enum Target : unsigned {
    kDChannel = 100, kBChannel, kCapiMessageBits, kB3MessageBits, kB3DataBits, kMaxTraceDepth,
};
constexpr int kKeep = -1;

struct LevelRow {
    unsigned target;
    int values[4];   // for levels 0 to 3; kKeep leaves the value as it is
};

constexpr LevelRow kIsdnLevels[] = {
    {kDChannel, {0, 1, 1, 1}}, {kBChannel, {0, 0, 1, 1}},
    {0, {0, 1, 1, 2}},         {2, {0, 1, 1, 1}},          {4, {0, 1, 1, 1}},  {6, {0, 1, 2, 3}},
    {8, {0, 1, 2, 3}},         {10, {0, 1, 2, 3}},         {12, {0, 0, 1, 3}}, {14, {0, 0, 1, 1}},
    {16, {0, 1, 1, 1}},        {18, {0, 0, 1, 1}},         {20, {0, 0, 1, 1}}, {22, {0, 0, 0, 0}},
    {24, {0, 0, 0, 1}},        {26, {0, 0, 0, 1}},         {28, {0, kKeep, 0, 1}},
    {30, {0, 1, 2, 3}},        {32, {0, 1, 2, 3}},         {34, {0, 1, 2, 3}}, {36, {0, 0, 1, 3}},
    {38, {0, 0, 0, 1}},        {40, {1, 1, 1, 1}},         {42, {0, 0, 0, 0}}, {44, {0, 1, 1, 1}},
    {46, {0, 0, 0, 1}},
};

constexpr LevelRow kApplicationLevels[] = {
    {kCapiMessageBits, {0, 4, 4, 4}}, {kB3MessageBits, {0, 0, 8, 8}}, {kB3DataBits, {0, 0, 0, 0x10}},
    {kMaxTraceDepth, {128, 128, 128, 128}},
    {50, {0, 1, 1, 1}},  {52, {0, 0, 1, 1}},  {54, {0, 0, 0, 1}}, {56, {0, 0, 0, 1}},
    {58, {0, 0, 0, 0}},  {60, {0, 0, 0, kKeep}}, {62, {0, 0, 0, 128}}, {64, {0, 0, 0, 1}},
    {68, {0, 0, 0, 0}},  {70, {0, 0, 0, 0}},  {72, {0, 0, 0, 0}}, {74, {0, 0, 0, 0}},
};

void SetTarget(TraceSettings& t, unsigned target, uint16_t v) {
    switch (target) {
    case kDChannel: t.dChannel = v; break;
    case kBChannel: t.bChannel = v; break;
    case kCapiMessageBits: t.capiMessageBits = v; break;
    case kB3MessageBits: t.b3MessageBits = v; break;
    case kB3DataBits: t.b3DataBits = v; break;
    case kMaxTraceDepth: t.maxTraceDepth = v; break;
    default: SetOptionWord(t, target, v); break;
    }
}

template <size_t N>
void ApplyLevel(TraceSettings& t, const LevelRow (&rows)[N], uint16_t level) {
    const unsigned l = (level == 0 || level == 2 || level == 3) ? level : 1;
    for (const LevelRow& r : rows)
        if (r.values[l] != kKeep) SetTarget(t, r.target, uint16_t(r.values[l]));
}

// The default data folder: "data" beside the ini file, in the user's own
// configuration folder (a program's folder is not writable for its users).
std::string DefaultDataPath(const RecorderSettings& s) {
    std::string folder = ls::platform::FolderOf(s.ini.Path());
    if (folder.empty()) folder = ".";
    return folder + "/data";
}

} // namespace

const char* DeviceNameOf(const char* devicePath) {
    if (!devicePath || strlen(devicePath) < 5) return "";
    return devicePath + 4;
}

void InitGlobals(RecorderSettings& s) {
    s.devicePath[0] = 0;
    s.trace.password[0] = 0;
    s.trace.userName[0] = 0;
    s.viewing = ViewingModus();
    std::string path;
    GetIniPath(path);
    s.ini.SetPath(path);
    ReadLanguageSetting(s);
}

void ReadLanguageSetting(RecorderSettings& s) {
    s.language = s.ini.GetInt(kOptions, "Language", kLanguageGerman) == kLanguageGerman ? kLanguageGerman
                                                                                          : kLanguageEnglish;
    s.languageLibrary = LoadLanguageLibrary(s.language, s.className, s.languageLibrary);
}

void ReadCapiSettings(RecorderSettings& s) {
    ReadText(s, kCapi, "ApplName", kDefaultApplicationName, s.applicationName);
    s.maskOfConnection = uint16_t(s.ini.GetInt(kCapi, "MaskOfConnection", 5));
    s.connectionType = uint16_t(s.ini.GetInt(kCapi, "TypeOfConnection", 3));
    s.controller = uint16_t(s.ini.GetInt(kCapi, "Controller", 1));
    ReadText(s, kCapi, "CapiInterface", "", s.capiInterface);
    char device[kDeviceNameMax + 1];
    ReadText(s, kCapi, "CapiDeviceName", "", device);
    SetDeviceName(s, device);
}

void SetDeviceName(RecorderSettings& s, const char* name) {
    s.devicePath[0] = 0;
    if (!name || !name[0]) return;
    ls::BoundedAppend(s.devicePath, sizeof s.devicePath, kDevicePrefix);
    ls::BoundedAppend(s.devicePath, sizeof s.devicePath, name);
}

void ReadShowLogo(RecorderSettings& s) { s.showLogo = ReadFlag(s, kOptions, "ShowLogo", 1); }

void ReadRemoteSettings(RecorderSettings& s) {
    s.port = uint16_t(s.ini.GetInt(kRemote, "IPPort", kDefaultPort));
    ReadText(s, kRemote, "IPAddress", "127.0.0.1", s.ipAddress, 99);
    ReadText(s, kRemote, "Password", kDefaultRemotePassword, s.trace.password, 79);
    ReadText(s, kRemote, "Username", kDefaultRemoteUser, s.trace.userName, 79);
}

void ReadOptions(RecorderSettings& s) {
    s.statusBar = ReadFlag(s, kOptions, "Statusbar", 1);
    const int number = s.ini.GetInt(kOptions, "Number", 1);
    s.reportNumber = uint16_t(number >= 1 && number <= 5 ? number : 1);
    s.autoSave = ReadFlag(s, kOptions, "AutoSave", 1);
    s.writeThrough = ReadFlag(s, kOptions, "TraceFileWriteThrough", 0);
    s.quickHelp = ReadFlag(s, kOptions, "Quickhelp", 1);
    s.overwrite = ReadFlag(s, kOptions, "Overwrite", 0);
    s.openProtAfterStop = ReadFlag(s, kOptions, "ImmediateOpenTraceProt", 0);
    s.openCapiAfterStop = ReadFlag(s, kOptions, "ImmediateOpenTraceCAPI", 0);

    ReadText(s, kPaths, "Program1", "", s.program1);
    ReadText(s, kPaths, "Program2", "", s.program2);
    ReadText(s, kPaths, "DataPath", "", s.dataPath);
    if (!s.dataPath[0]) ls::BoundedAppend(s.dataPath, sizeof s.dataPath, DefaultDataPath(s).c_str());
    ls::platform::MakeFolders(s.dataPath);
    ReadText(s, kPaths, "LastOpenFile", s.dataPath, s.lastOpenFile);
    ReadText(s, kPaths, "LastPrintFile", s.dataPath, s.lastPrintFile);

    s.viewing.SetProtocols(s.ini.GetInt(kViewing, "Protocols", 0));
    s.viewing.SetCapi(s.ini.GetInt(kViewing, "CAPI", 1));
    s.viewing.SetSpecial(s.ini.GetInt(kViewing, "Special", 0));

    s.saveMode = uint16_t(s.ini.GetInt(kFilter, "SaveMode", 2));
    if (!s.isdnLevelGiven) s.isdnFilterLevel = uint16_t(s.ini.GetInt(kFilter, "ISDNfilter", 1));
    if (!s.appLevelGiven) s.appFilterLevel = uint16_t(s.ini.GetInt(kFilter, "Applicationfilter", 1));
    SetOptionWord(s.trace, kBcapi, uint16_t(s.ini.GetInt(kFilter, "BCAPI", 1)));
    SetOptionWord(s.trace, kBcapiOld, 0);
    SetOptionWord(s.trace, kBcapiOld, uint16_t(s.ini.GetInt(kFilter, "BCAPIold", 0)));
    SetOptionWord(s.trace, kNationalIsdn, uint16_t(s.ini.GetInt(kFilter, "NationalISDN", 1)));

    namespace p = ls::platform::priority;
    const int cls = s.ini.GetInt(kSpecial, "PriorityClass", int(p::kNormalClass));
    s.priorityClass = cls == 0 ? p::kIdleClass : cls == 1 ? p::kNormalClass : uint32_t(cls);
    s.threadPriority = s.ini.GetInt(kSpecial, "ThreadPriority", 0);

    ApplyFilterLevels(s);
    if (s.priorities) {
        s.priorities->SetProcessClass(s.priorityClass);
        s.priorities->SetThreadPriority(s.threadPriority);
    }
}

void RestoreWindowPosition(RecorderSettings& s, ls::ui::WindowHandle window) {
    ls::ui::Rect r;
    if (!ls::ui::GetWindowRect(window, r)) return;
    s.centerMouse = ReadFlag(s, kPosition, "CenterMouse", 1);
    const int w = r.Width(), h = r.Height();
    if (s.centerMouse) {
        const ls::ui::Point c = ls::ui::Backend().Cursor();
        r = ls::ui::Rect{c.x - w / 2, c.y - h / 2, c.x - w / 2 + w, c.y - h / 2 + h};
        ClampRectToWorkArea(r);
    } else {
        const int left = s.ini.GetInt(kPosition, "Left", r.left);
        const int top = s.ini.GetInt(kPosition, "Top", r.top);
        r = ls::ui::Rect{left, top, left + w, top + h};
    }
    ls::ui::MoveWindow(window, r);
}

void WriteSettings(RecorderSettings& s, ls::ui::WindowHandle window) {
    const ls::platform::IniFile& ini = s.ini;
    ls::ui::Rect r;
    if (window != ls::ui::kNoWindow && ls::ui::GetWindowRect(window, r)) {
        ini.WriteInt(kPosition, "Left", r.left);
        ini.WriteInt(kPosition, "Top", r.top);
        ini.WriteInt(kPosition, "CenterMouse", s.centerMouse);
    }

    errno = 0;
    if (!ini.WriteInt(kOptions, "Language", s.language)) ShowSystemError(errno ? errno : EIO, window, s.className);
    ini.WriteInt(kOptions, "Statusbar", s.statusBar);
    ini.WriteInt(kOptions, "Number", s.reportNumber);
    ini.WriteInt(kOptions, "ShowLogo", s.showLogo);
    ini.WriteInt(kOptions, "AutoSave", s.autoSave);
    ini.WriteInt(kOptions, "TraceFileWriteThrough", s.writeThrough);
    ini.WriteInt(kOptions, "ImmediateOpenTraceProt", s.openProtAfterStop);
    ini.WriteInt(kOptions, "ImmediateOpenTraceCAPI", s.openCapiAfterStop);
    ini.WriteInt(kOptions, "Overwrite", s.overwrite);
    ini.WriteInt(kOptions, "Quickhelp", s.quickHelp);

    ini.WriteInt(kCapi, "MaskOfConnection", s.maskOfConnection);
    ini.WriteInt(kCapi, "TypeOfConnection", s.connectionType);
    ini.WriteString(kCapi, "CapiDeviceName", DeviceNameOf(s.devicePath));

    if (s.connectionType == 2) {
        ini.WriteInt(kRemote, "IPPort", s.port);
        ini.WriteString(kRemote, "IPAddress", s.ipAddress);
        ini.WriteString(kRemote, "Username", s.trace.userName);
    }

    ini.WriteString(kPaths, "Program1", s.program1);
    ini.WriteString(kPaths, "Program2", s.program2);
    ini.WriteString(kPaths, "LastPrintFile", s.lastPrintFile);
    ini.WriteString(kPaths, "LastOpenFile", s.lastOpenFile);
    ini.WriteString(kPaths, "DataPath", s.dataPath);

    ini.WriteInt(kViewing, "Protocols", s.viewing.Protocols());
    ini.WriteInt(kViewing, "CAPI", s.viewing.Capi());
    ini.WriteInt(kViewing, "Special", s.viewing.Special());

    ini.WriteInt(kSpecial, "PriorityClass", int(s.priorities ? s.priorities->ProcessClass() : s.priorityClass));
    ini.WriteInt(kSpecial, "ThreadPriority", s.threadPriority);

    ini.WriteInt(kFilter, "ISDNfilter", s.isdnFilterLevel);
    ini.WriteInt(kFilter, "Applicationfilter", s.appFilterLevel);
    ini.WriteInt(kFilter, "BCAPI", OptionWord(s.trace, kBcapi));
    ini.WriteInt(kFilter, "BCAPIold", OptionWord(s.trace, kBcapiOld));
    ini.WriteInt(kFilter, "NationalISDN", OptionWord(s.trace, kNationalIsdn));

    ini.WriteInt(kVersion, "Major", 2);
    ini.WriteInt(kVersion, "Minor", 1);
    ini.WriteInt(kVersion, "Rev", 6);
    ini.WriteInt(kVersion, "Beta", 1);
}

void ApplyFilterLevels(RecorderSettings& s) {
    ApplyLevel(s.trace, kIsdnLevels, s.isdnFilterLevel);
    ApplyLevel(s.trace, kApplicationLevels, s.appFilterLevel);
}

} // namespace ls::recorder
