// Reading and writing the recorder's settings, and the filter levels.
#include "Settings.h"

#include <array>
#include <cerrno>
#include <cstring>
#include <string>
#include <vector>

#include "BoundedText.h"
#include "ConfigFiles.h"
#include "RecorderTexts.h"
#include "TraceSession.h"
#include "Utilities.h"
#include "Windows.h"

namespace ls::recorder {

namespace {

// Moves the recorder's configuration between the ini file and one RecorderSettings object, and
// turns the two filter levels into trace switches and option words. InitGlobals comes first,
// because it gives the ini object its path; the Read functions then fill the object section by
// section with a fallback for each key. ReadOptions comes last in RunRecorder, since it ends by
// expanding the levels, whether they came from the ini file or from a switch. Two constant tables
// drive that expansion, one row for each target and one column for each level. WriteSettings goes
// the other way, collecting the values in a list and handing it over in a single write.
constexpr const char* kRemote = "QIPCRemote";
constexpr const char* kCapi = "Capi";
constexpr const char* kOptions = "Options";
constexpr const char* kPosition = "Position";
constexpr const char* kPaths = "Paths";
constexpr const char* kViewing = "ViewingModus";
constexpr const char* kFilter = "Filter";
constexpr const char* kSpecial = "SpecialOptions";
constexpr const char* kVersion = "Version";

constexpr const char* kDevicePrefix = "\\\\.\\"; // "\\.\"
constexpr size_t kDeviceNameMax = 7;

using Z = ZOLMProtokollDekodieren;

// The array's size N is deduced from the argument, so the size passed on cannot exceed the array.
// With the default limit it is N itself; a limit of 79 gives 80, one more for the terminator,
// unless the array is smaller than that.
template <size_t N>
void ReadText(const RecorderSettings& s, const char* section, const char* key, const char* fallback, char (&out)[N],
              size_t maxChars = N - 1) {
    s.ini.GetString(section, key, fallback, out, maxChars + 1 < N ? maxChars + 1 : N);
}

// Keeps the low 8 bits and does not reduce the value to 0 or 1: a stored 2 stays 2, and
// WriteSettings writes it back as 2.
uint8_t ReadFlag(const RecorderSettings& s, const char* section, const char* key, int fallback) {
    return uint8_t(s.ini.GetInt(section, key, fallback));
}

// What a filter level sets besides option words: the switches and
// trace-mask fields of the block, and the CapiDecoding words by index.
enum class Field : uint8_t {
    kOptionWord,
    kCapiDecoding,
    kDChannel,
    kBChannel,
    kCapiMessageBits,
    kB3MessageBits,
    kB3DataBits,
    kMaxTraceDepth,
};
// Negative, so it cannot be mistaken for a value to set: ApplyLevel compares the int before
// narrowing it to 16 bits.
constexpr int kKeep = -1;

// One target and its value at each level. Which of word and index counts depends on field; the
// constructors fill the other with null or 0, and SetTarget must not use it.
struct LevelRow {
    Field field;
    OptionMember word; // Field::kOptionWord: the word it sets
    uint8_t index;     // Field::kCapiDecoding: which of the seven words
    int values[4];     // for levels 0 to 3; kKeep leaves the value as it is

    // This constructor and the next let a table row name just its target and four values: a member
    // pointer selects an option word, a Field selects a switch or mask.
    constexpr LevelRow(OptionMember w, std::array<int, 4> v) : LevelRow(Field::kOptionWord, w, 0, v) {}
    constexpr LevelRow(Field f, std::array<int, 4> v) : LevelRow(f, nullptr, 0, v) {}
    constexpr LevelRow(Field f, OptionMember w, uint8_t i, std::array<int, 4> v)
        : field(f), word(w), index(i), values{v[0], v[1], v[2], v[3]} {}
};

// The short constructors set the index to 0, so rows for single CapiDecoding words are built here.
// The index is not checked and must be 0 to 6.
constexpr LevelRow CapiDecoding(uint8_t index, std::array<int, 4> v) {
    return LevelRow(Field::kCapiDecoding, nullptr, index, v);
}

// Columns are levels: X25DataDisplay becomes 0, 0, 1 or 3. TransparentB3Level is kept at level 1,
// so its result depends on what was there: coming from level 3 it stays 1, coming from level 0 it
// stays 0.
constexpr LevelRow kIsdnLevels[] = {
    {Field::kDChannel, {0, 1, 1, 1}},
    {Field::kBChannel, {0, 0, 1, 1}},
    {&Z::TimeStampFormat, {0, 1, 1, 2}},
    {&Z::Q921Level, {0, 1, 1, 1}},
    {&Z::DSS1Decoding, {0, 1, 1, 1}},
    {&Z::TR6Level, {0, 1, 2, 3}},
    {&Z::DSS1Level, {0, 1, 2, 3}},
    {&Z::X25Level, {0, 1, 2, 3}},
    {&Z::X25DataDisplay, {0, 0, 1, 3}},
    {&Z::X75Level, {0, 0, 1, 1}},
    {&Z::ShowLineStates, {0, 1, 1, 1}},
    {&Z::V120Level, {0, 0, 1, 1}},
    {&Z::FaxLevel, {0, 0, 1, 1}},
    {&Z::ShowMaintMessages, {0, 0, 0, 0}},
    {&Z::T90Level, {0, 0, 0, 1}},
    {&Z::TransparentL2Level, {0, 0, 0, 1}},
    {&Z::TransparentB3Level, {0, kKeep, 0, 1}},
    {&Z::Q2110Level, {0, 1, 2, 3}},
    {&Z::Q2931Level, {0, 1, 2, 3}},
    {&Z::ForumIEDecoding, {0, 1, 2, 3}},
    {&Z::PPPLevel, {0, 0, 1, 3}},
    {&Z::PPPAutoDetect, {0, 0, 0, 1}},
    {&Z::Reserved40, {1, 1, 1, 1}},
    {&Z::DisplayFlags, {0, 0, 0, 0}},
    {&Z::AbsoluteTimeStamps, {0, 1, 1, 1}},
    {&Z::X25DataAsPPP, {0, 0, 0, 1}},
};

// clang-format off
constexpr LevelRow kApplicationLevels[] = {
    {Field::kCapiMessageBits, {0, 4, 4, 4}},
    {Field::kB3MessageBits, {0, 0, 8, 8}},
    {Field::kB3DataBits, {0, 0, 0, 0x10}},
    {Field::kMaxTraceDepth, {128, 128, 128, 128}},
    CapiDecoding(0, {0, 1, 1, 1}),
    CapiDecoding(1, {0, 0, 1, 1}),
    CapiDecoding(2, {0, 0, 0, 1}),
    CapiDecoding(3, {0, 0, 0, 1}),
    CapiDecoding(4, {0, 0, 0, 0}),
    CapiDecoding(5, {0, 0, 0, kKeep}),
    CapiDecoding(6, {0, 0, 0, 128}),
    {&Z::SkipB3Header, {0, 0, 0, 1}},
    {&Z::CapiDSS1IEDecoding, {0, 0, 0, 0}},
    {&Z::CapiDSS2IEDecoding, {0, 0, 0, 0}},
    {&Z::CapiManuDecoding, {0, 0, 0, 0}},
    {&Z::Reserved74, {0, 0, 0, 0}},
};
// clang-format on

void SetTarget(TraceSettings& t, Z& set, const LevelRow& r, uint16_t v) {
    // Option words and CapiDecoding go into the caller's working set, the other fields straight
    // into the block. A new Field needs a case here, or its rows have no effect.
    switch (r.field) {
    case Field::kOptionWord: set.*r.word = v; break;
    case Field::kCapiDecoding: set.CapiDecoding[r.index] = v; break;
    case Field::kDChannel: t.dChannel = v; break;
    case Field::kBChannel: t.bChannel = v; break;
    case Field::kCapiMessageBits: t.capiMessageBits = v; break;
    case Field::kB3MessageBits: t.b3MessageBits = v; break;
    case Field::kB3DataBits: t.b3DataBits = v; break;
    case Field::kMaxTraceDepth: t.maxTraceDepth = v; break;
    }
}

// Run for each table in turn. The rows change a local copy of the option words, so words without a
// row, and those marked kKeep, go back with the value they had.
template <size_t N> void ApplyLevel(TraceSettings& t, const LevelRow (&rows)[N], uint16_t level) {
    // A level outside 0 to 3 uses column 1, so l is a valid index into values: level 7 acts like
    // level 1. The stored level itself is not changed.
    const unsigned l = (level == 0 || level == 2 || level == 3) ? level : 1;
    Z set = OptionSetOf(t);
    for (const LevelRow& r : rows)
        if (r.values[l] != kKeep) SetTarget(t, set, r, uint16_t(r.values[l]));
    // Without this step the option words set above would be lost with the local copy; only the
    // fields written directly to the block would remain.
    StoreOptionSet(t, set);
}

// The default data folder: "data" beside the ini file, in the user's own
// configuration folder (a program's folder is not writable for its users).
std::string DefaultDataPath(const RecorderSettings& s) {
    // An ini path without a folder part must be caught first, since appending to an empty string
    // would give "/data" at the root of the file system.
    std::string folder = ls::platform::FolderOf(s.ini.Path());
    if (folder.empty()) return "./data";
    folder += "/data";
    return folder;
}

} // namespace

const char* DeviceNameOf(const char* devicePath) {
    // Five characters are the 4-character prefix and at least one of the name. The result points
    // into devicePath, so it is valid only as long as that buffer is unchanged; the prefix itself
    // is not compared.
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
    // The path has to be set before ReadLanguageSetting, which is the first to read from the ini
    // file.
    s.ini.SetPath(path);
    ReadLanguageSetting(s);
}

void ReadLanguageSetting(RecorderSettings& s) {
    // Any number but 10 is stored as 11, so WriteSettings later writes one of these two values.
    s.language =
        s.ini.GetInt(kOptions, "Language", kLanguageGerman) == kLanguageGerman ? kLanguageGerman : kLanguageEnglish;
    s.languageLibrary = LoadLanguageLibrary(s.language, s.className, s.languageLibrary);
}

// RunRecorder calls this before ParseCommandLine, so that the switch D can replace the connection
// type read here.
void ReadCapiSettings(RecorderSettings& s) {
    ReadText(s, kCapi, "ApplName", product::kName, s.applicationName);
    s.maskOfConnection = uint16_t(s.ini.GetInt(kCapi, "MaskOfConnection", 5));
    s.connectionType = uint16_t(s.ini.GetInt(kCapi, "TypeOfConnection", TraceSession::kCapiController));
    s.controller = uint16_t(s.ini.GetInt(kCapi, "Controller", 1));
    ReadText(s, kCapi, "CapiInterface", "", s.capiInterface);
    // Seven characters and the terminator: this buffer limits the name's length, as SetDeviceName
    // is bounded only by the size of devicePath.
    char device[kDeviceNameMax + 1];
    ReadText(s, kCapi, "CapiDeviceName", "", device);
    SetDeviceName(s, device);
}

void SetDeviceName(RecorderSettings& s, const char* name) {
    // The path is rebuilt in place, so name must not point into s.devicePath, as a result of
    // DeviceNameOf for that path does. Clearing it first also makes a null or empty name leave an
    // empty path.
    s.devicePath[0] = 0;
    if (!name || !name[0]) return;
    ls::BoundedAppend(s.devicePath, sizeof s.devicePath, kDevicePrefix);
    ls::BoundedAppend(s.devicePath, sizeof s.devicePath, name);
}

// RunRecorder leaves this call out when a switch suppresses the logo; reading would replace the 0
// that ParseCommandLine has stored.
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
    // The range is tested on the int, before narrowing: 65538 would become 2 as a 16-bit value,
    // but here it gives 1, as 0 and 6 do.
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
    // Must come before MakeFolders and the two reads below: the folder to create and the fallback
    // for both last files are taken from dataPath.
    if (!s.dataPath[0]) ls::BoundedAppend(s.dataPath, sizeof s.dataPath, DefaultDataPath(s).c_str());
    ls::platform::MakeFolders(s.dataPath);
    ReadText(s, kPaths, "LastOpenFile", s.dataPath, s.lastOpenFile);
    ReadText(s, kPaths, "LastPrintFile", s.dataPath, s.lastPrintFile);

    s.viewing.SetProtocols(s.ini.GetInt(kViewing, "Protocols", 0));
    s.viewing.SetCapi(s.ini.GetInt(kViewing, "CAPI", 1));
    s.viewing.SetSpecial(s.ini.GetInt(kViewing, "Special", 0));

    s.saveMode = uint16_t(s.ini.GetInt(kFilter, "SaveMode", 2));
    // The switches A and L set their flag even without a valid digit. The ini value is then still
    // skipped, and the level keeps the value it had, 1 from the structure's default.
    if (!s.isdnLevelGiven) s.isdnFilterLevel = uint16_t(s.ini.GetInt(kFilter, "ISDNfilter", 1));
    if (!s.appLevelGiven) s.appFilterLevel = uint16_t(s.ini.GetInt(kFilter, "Applicationfilter", 1));
    // BCAPI, BCAPIold and NationalISDN have no row in either level table, so ApplyFilterLevels
    // below leaves them as read here.
    SetOptionWord(s.trace, &Z::BCAPI, uint16_t(s.ini.GetInt(kFilter, "BCAPI", 1)));
    SetOptionWord(s.trace, &Z::BCAPIold, 0);
    SetOptionWord(s.trace, &Z::BCAPIold, uint16_t(s.ini.GetInt(kFilter, "BCAPIold", 0)));
    SetOptionWord(s.trace, &Z::NationalISDN, uint16_t(s.ini.GetInt(kFilter, "NationalISDN", 1)));

    namespace p = ls::platform::priority;
    const int cls = s.ini.GetInt(kSpecial, "PriorityClass", int(p::kNormalClass));
    // 0 and 1 are short forms for idle and normal; any other number is taken as the class value
    // itself. That is also the form WriteSettings stores, so both forms can be read.
    s.priorityClass = cls == 0 ? p::kIdleClass : cls == 1 ? p::kNormalClass : uint32_t(cls);
    s.threadPriority = s.ini.GetInt(kSpecial, "ThreadPriority", 0);

    // Needs both levels in place, so it follows the reads of the Filter section.
    ApplyFilterLevels(s);
    // Without a priority control the two values are only remembered in the settings.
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
        // The right edge is left plus w, not the cursor plus w / 2, so an odd width survives:
        // cursor 500 and width 301 give 350 to 651, where 500 + 150 would lose one.
        r = ls::ui::Rect{c.x - w / 2, c.y - h / 2, c.x - w / 2 + w, c.y - h / 2 + h};
        ClampRectToWorkArea(r);
    } else {
        // A missing key leaves that coordinate where the window is now. The size is kept in both
        // branches.
        const int left = s.ini.GetInt(kPosition, "Left", r.left);
        const int top = s.ini.GetInt(kPosition, "Top", r.top);
        r = ls::ui::Rect{left, top, left + w, top + h};
    }
    ls::ui::MoveWindow(window, r);
}

void WriteSettings(RecorderSettings& s, ls::ui::WindowHandle window) {
    // All of them in one replacement of the file: the window's close waits
    // for it, and every replacement may wait for a busy disk.
    std::vector<ls::platform::IniValue> values;
    auto putText = [&values](const char* section, const char* key, const char* value) {
        values.push_back({section, key, value ? value : ""});
    };
    auto putInt = [&values](const char* section, const char* key, int value) {
        values.push_back({section, key, std::to_string(value)});
    };
    ls::ui::Rect r;
    // The handle is tested first, so the wizard's call with kNoWindow leaves the position keys out
    // of the list.
    if (window != ls::ui::kNoWindow && ls::ui::GetWindowRect(window, r)) {
        putInt(kPosition, "Left", r.left);
        putInt(kPosition, "Top", r.top);
        putInt(kPosition, "CenterMouse", s.centerMouse);
    }

    putInt(kOptions, "Language", s.language);
    putInt(kOptions, "Statusbar", s.statusBar);
    putInt(kOptions, "Number", s.reportNumber);
    putInt(kOptions, "ShowLogo", s.showLogo);
    putInt(kOptions, "AutoSave", s.autoSave);
    putInt(kOptions, "TraceFileWriteThrough", s.writeThrough);
    putInt(kOptions, "ImmediateOpenTraceProt", s.openProtAfterStop);
    putInt(kOptions, "ImmediateOpenTraceCAPI", s.openCapiAfterStop);
    putInt(kOptions, "Overwrite", s.overwrite);
    putInt(kOptions, "Quickhelp", s.quickHelp);

    putInt(kCapi, "MaskOfConnection", s.maskOfConnection);
    putInt(kCapi, "TypeOfConnection", s.connectionType);
    // Stored without the prefix, which ReadCapiSettings puts back through SetDeviceName.
    putText(kCapi, "CapiDeviceName", DeviceNameOf(s.devicePath));

    if (s.connectionType == TraceSession::kRemoteService) {
        putInt(kRemote, "IPPort", s.port);
        putText(kRemote, "IPAddress", s.ipAddress);
        putText(kRemote, "Username", s.trace.userName);
    }

    putText(kPaths, "Program1", s.program1);
    putText(kPaths, "Program2", s.program2);
    putText(kPaths, "LastPrintFile", s.lastPrintFile);
    putText(kPaths, "LastOpenFile", s.lastOpenFile);
    putText(kPaths, "DataPath", s.dataPath);

    putInt(kViewing, "Protocols", s.viewing.Protocols());
    putInt(kViewing, "CAPI", s.viewing.Capi());
    putInt(kViewing, "Special", s.viewing.Special());

    // With a priority control, the class it reports now is written, which may differ from the one
    // read at the start.
    putInt(kSpecial, "PriorityClass", int(s.priorities ? s.priorities->ProcessClass() : s.priorityClass));
    putInt(kSpecial, "ThreadPriority", s.threadPriority);

    // Levels given by the switches A and L are written like any others, so the next start reads
    // them from the ini file.
    putInt(kFilter, "ISDNfilter", s.isdnFilterLevel);
    putInt(kFilter, "Applicationfilter", s.appFilterLevel);
    putInt(kFilter, "BCAPI", OptionWord(s.trace, &Z::BCAPI));
    putInt(kFilter, "BCAPIold", OptionWord(s.trace, &Z::BCAPIold));
    putInt(kFilter, "NationalISDN", OptionWord(s.trace, &Z::NationalISDN));

    putInt(kVersion, "Major", product::kMajor);
    putInt(kVersion, "Minor", product::kMinor);
    putInt(kVersion, "Rev", product::kRevision);
    putInt(kVersion, "Beta", product::kBeta);

    // Cleared first so that an error left by an earlier call is not reported as this one's. If the
    // write fails without setting errno, EIO stands in.
    errno = 0;
    if (!s.ini.WriteValues(values)) ShowSystemError(errno ? errno : EIO, window, s.className, s.languageLibrary);
}

bool WriteReportNumber(const RecorderSettings& s) { return s.ini.WriteInt(kOptions, "Number", s.reportNumber, true); }

// Can be called again after a level changes. The tables share no target, so neither pass undoes
// the other, and the second starts from the option words the first has stored.
void ApplyFilterLevels(RecorderSettings& s) {
    ApplyLevel(s.trace, kIsdnLevels, s.isdnFilterLevel);
    ApplyLevel(s.trace, kApplicationLevels, s.appFilterLevel);
}

} // namespace ls::recorder
