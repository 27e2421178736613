/*
 * Checks how the recorder's settings are read from an ini file, turned into trace options and
 * written back. Most tests build a fixture that points the program at an ini file in a temporary
 * folder, may seed some keys, run the readers in start-up order and compare the resulting settings
 * block. The filter-level test works on a bare block instead and compares it with two tables. The
 * write-back test changes values in memory first, so that a key which must keep its old text can
 * be told from one that is rewritten.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "ConfigFiles.h"
#include "RecorderFakes.h"
#include "Settings.h"
#include "TempFiles.h"
#include "TraceSession.h"
#include "Utilities.h"
#include "Windows.h"

using namespace ls::recorder;
using enum TraceSession::ConnectionType;
using ls::test::FakePriorities;

namespace {

constexpr int K = -1; // the level leaves the value as it was
// Written into the fields before the levels are applied, so an untouched field can be recognised.
// It must differ from every value in the tables, whose largest is 128.
constexpr uint16_t kSentinel = 0x5555;

// A user's settings on an ini file in a temporary folder, read as start-up reads them.
struct Fixture {
    Fixture() : ini(dir.File("cfg/linescope.ini")), env("LINESCOPE_INI", ini) { s.priorities = &priorities; }
    // The fixture's fields can be set before this call: a level marked as given on the command
    // line survives all five readers.
    void ReadAll() {
        InitGlobals(s);
        ReadCapiSettings(s);
        ReadShowLogo(s);
        ReadRemoteSettings(s);
        ReadOptions(s);
    }
    // The raw text of the ini file, for checks that a string appears under no key at all.
    std::string File() const {
        std::string text;
        ls::platform::ReadWholeFile(ini, text);
        return text;
    }
    // Members are built in the order they are declared: the folder has to exist before the ini
    // path is made from it, and the path before the environment value takes it.
    ls::test::TempDir dir;
    std::string ini;
    ls::test::EnvValue env;
    ls::test::ScriptedUi ui;
    // Declared before the settings, which hold a pointer to it, so it is destroyed after them.
    FakePriorities priorities;
    RecorderSettings s;
};

} // namespace

TEST(Settings, FreshUserGetsTheDefaultsFieldByField) {
    Fixture f;
    f.ReadAll();
    const RecorderSettings& s = f.s;
    const TraceSettings& t = s.trace;
    // The same options are checked in two ways: as plain words by byte offset, and by field name
    // through this set.
    const ZOLMProtokollDekodieren o = OptionSetOf(t);

    // The 25 words from offset 0 at ISDN level 1; the words no level sets start at 0.
    const uint16_t low[25] = {1, 1, 1, 1, 1, 1, 0, 0, 1, 0, 0, 0, 0, 0, 0, 1, 1, 1, 0, 0, 1, 0, 1, 0, 1};
    // The other 14 words, at offsets 50 to 76. With the 25 above they make 39 words, the same
    // range the filter-level test fills.
    const uint16_t high[14] = {1, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0};
    for (int i = 0; i < 25; ++i) EXPECT_EQ(OptionWord(t, unsigned(2 * i)), low[i]) << "option word " << 2 * i;
    for (int i = 0; i < 14; ++i)
        EXPECT_EQ(OptionWord(t, unsigned(50 + 2 * i)), high[i]) << "option word " << 50 + 2 * i;
    // The unary plus hands EXPECT_EQ a promoted copy; without it the macro would bind a reference
    // to the field itself.
    EXPECT_EQ(+o.TimeStampFormat, 1);
    EXPECT_EQ(+o.NationalISDN, 1);
    EXPECT_EQ(+o.CapiDecoding[0], 1);
    EXPECT_EQ(+o.BCAPI, 1);
    EXPECT_EQ(+o.BCAPIold, 0);
    EXPECT_EQ(+t.spare1, 0);
    EXPECT_EQ(+t.dChannel, 1);
    EXPECT_EQ(+t.bChannel, 0);
    // These bits and the depth are the level 1 column of the application table in the next test,
    // since a fresh user starts at application level 1.
    EXPECT_EQ(+t.capiMessageBits, 4);
    EXPECT_EQ(+t.b3MessageBits, 0);
    EXPECT_EQ(+t.b3DataBits, 0);
    EXPECT_EQ(+t.maxTraceDepth, 128);
    EXPECT_STREQ(t.deviceText, "");
    EXPECT_STREQ(t.userName, "QDL Kalvoria");
    EXPECT_STREQ(t.password, "Mvk Ordinal");

    EXPECT_EQ(s.connectionType, kCapiController);
    EXPECT_EQ(s.maskOfConnection, 5);
    EXPECT_EQ(s.controller, 1);
    EXPECT_EQ(s.reportNumber, 1);
    EXPECT_EQ(s.saveMode, 2);
    EXPECT_EQ(s.isdnFilterLevel, 1);
    EXPECT_EQ(s.appFilterLevel, 1);
    EXPECT_EQ(s.port, 18246);
    EXPECT_STREQ(s.ipAddress, "127.0.0.1");
    EXPECT_STREQ(s.applicationName, "TavrinTRACE");
    EXPECT_STREQ(s.capiInterface, "");
    EXPECT_STREQ(s.devicePath, "");
    EXPECT_EQ(s.showLogo, 1);
    EXPECT_EQ(s.statusBar, 1);
    EXPECT_EQ(s.autoSave, 1);
    EXPECT_EQ(s.writeThrough, 0);
    EXPECT_EQ(s.quickHelp, 1);
    EXPECT_EQ(s.overwrite, 0);
    EXPECT_EQ(s.openProtAfterStop, 0);
    EXPECT_EQ(s.openCapiAfterStop, 0);
    EXPECT_EQ(s.language, kLanguageGerman);
    // An assertion that ends the test, because the next line calls through the pointer.
    ASSERT_NE(s.languageLibrary, nullptr);
    EXPECT_STREQ(s.languageLibrary->Name(), "LS32Ger.DLL");
    EXPECT_STREQ(s.program1, "");
    EXPECT_STREQ(s.program2, "");
    // The data folder: "data" beside the ini file, made at once.
    EXPECT_EQ(std::string(s.dataPath), f.dir.File("cfg/data"));
    EXPECT_TRUE(PathExists(s.dataPath));
    EXPECT_STREQ(s.lastOpenFile, s.dataPath);
    EXPECT_STREQ(s.lastPrintFile, s.dataPath);
    EXPECT_EQ(s.viewing.Packed(), 0x000100u);
    // One entry each: reading all settings sets the process class once and the thread priority
    // once.
    EXPECT_EQ(f.priorities.classes, std::vector<uint32_t>{32});
    EXPECT_EQ(f.priorities.threads, std::vector<int>{0});
    EXPECT_TRUE(f.ui.Boxes().empty());
    EXPECT_FALSE(PathExists(f.ini.c_str())); // reading writes nothing
}

// Every cell of both filter-level tables; level 7 counts as 1.
TEST(Settings, FilterLevelsSetEveryCell) {
    // One setting and its value at levels 0 to 3. The field function is tried first, then the
    // option word, and the CapiDecoding index is used when both are null. The values are int so
    // that K, which is -1, can't be mistaken for a 16-bit value.
    struct Row {
        const char* name;
        uint16_t (*field)(const TraceSettings&); // a field of the block, or
        uint16_t ZOLMProtokollDekodieren::*word; // an option word
        int capiIndex;                           // CapiDecoding[i] when >= 0
        int v[4];
    };
    using T = TraceSettings;
    using Z = ZOLMProtokollDekodieren;
    // What the ISDN level sets. A row of four K means no level touches the word: NationalISDN is 1
    // for a fresh user, so that value comes from elsewhere.
    const Row isdn[] = {
        {"D channel", [](const T& t) -> uint16_t { return t.dChannel; }, nullptr, -1, {0, 1, 1, 1}},
        {"B channel", [](const T& t) -> uint16_t { return t.bChannel; }, nullptr, -1, {0, 0, 1, 1}},
        {"TimeStampFormat", nullptr, &Z::TimeStampFormat, -1, {0, 1, 1, 2}},
        {"Q921Level", nullptr, &Z::Q921Level, -1, {0, 1, 1, 1}},
        {"DSS1Decoding", nullptr, &Z::DSS1Decoding, -1, {0, 1, 1, 1}},
        {"TR6Level", nullptr, &Z::TR6Level, -1, {0, 1, 2, 3}},
        {"DSS1Level", nullptr, &Z::DSS1Level, -1, {0, 1, 2, 3}},
        {"X25Level", nullptr, &Z::X25Level, -1, {0, 1, 2, 3}},
        {"X25DataDisplay", nullptr, &Z::X25DataDisplay, -1, {0, 0, 1, 3}},
        {"X75Level", nullptr, &Z::X75Level, -1, {0, 0, 1, 1}},
        {"ShowLineStates", nullptr, &Z::ShowLineStates, -1, {0, 1, 1, 1}},
        {"V120Level", nullptr, &Z::V120Level, -1, {0, 0, 1, 1}},
        {"FaxLevel", nullptr, &Z::FaxLevel, -1, {0, 0, 1, 1}},
        {"ShowMaintMessages", nullptr, &Z::ShowMaintMessages, -1, {0, 0, 0, 0}},
        {"T90Level", nullptr, &Z::T90Level, -1, {0, 0, 0, 1}},
        {"TransparentL2Level", nullptr, &Z::TransparentL2Level, -1, {0, 0, 0, 1}},
        {"TransparentB3Level", nullptr, &Z::TransparentB3Level, -1, {0, K, 0, 1}},
        {"Q2110Level", nullptr, &Z::Q2110Level, -1, {0, 1, 2, 3}},
        {"Q2931Level", nullptr, &Z::Q2931Level, -1, {0, 1, 2, 3}},
        {"ForumIEDecoding", nullptr, &Z::ForumIEDecoding, -1, {0, 1, 2, 3}},
        {"PPPLevel", nullptr, &Z::PPPLevel, -1, {0, 0, 1, 3}},
        {"PPPAutoDetect", nullptr, &Z::PPPAutoDetect, -1, {0, 0, 0, 1}},
        {"Reserved40", nullptr, &Z::Reserved40, -1, {1, 1, 1, 1}},
        {"DisplayFlags", nullptr, &Z::DisplayFlags, -1, {0, 0, 0, 0}},
        {"AbsoluteTimeStamps", nullptr, &Z::AbsoluteTimeStamps, -1, {0, 1, 1, 1}},
        {"X25DataAsPPP", nullptr, &Z::X25DataAsPPP, -1, {0, 0, 0, 1}},
        {"NationalISDN", nullptr, &Z::NationalISDN, -1, {K, K, K, K}},
    };
    // What the application level sets. Single cells can be K too: level 3 leaves CapiDecoding[5]
    // alone, while levels 0 to 2 clear it.
    const Row application[] = {
        {"CAPI message bits", [](const T& t) -> uint16_t { return t.capiMessageBits; }, nullptr, -1, {0, 4, 4, 4}},
        {"B3 message bits", [](const T& t) -> uint16_t { return t.b3MessageBits; }, nullptr, -1, {0, 0, 8, 8}},
        {"B3 data bits", [](const T& t) -> uint16_t { return t.b3DataBits; }, nullptr, -1, {0, 0, 0, 0x10}},
        {"maxTraceDepth", [](const T& t) -> uint16_t { return t.maxTraceDepth; }, nullptr, -1, {128, 128, 128, 128}},
        {"CapiDecoding[0]", nullptr, nullptr, 0, {0, 1, 1, 1}},
        {"CapiDecoding[1]", nullptr, nullptr, 1, {0, 0, 1, 1}},
        {"CapiDecoding[2]", nullptr, nullptr, 2, {0, 0, 0, 1}},
        {"CapiDecoding[3]", nullptr, nullptr, 3, {0, 0, 0, 1}},
        {"CapiDecoding[4]", nullptr, nullptr, 4, {0, 0, 0, 0}},
        {"CapiDecoding[5]", nullptr, nullptr, 5, {0, 0, 0, K}},
        {"CapiDecoding[6]", nullptr, nullptr, 6, {0, 0, 0, 128}},
        {"SkipB3Header", nullptr, &Z::SkipB3Header, -1, {0, 0, 0, 1}},
        {"BCAPI", nullptr, &Z::BCAPI, -1, {K, K, K, K}},
        {"CapiDSS1IEDecoding", nullptr, &Z::CapiDSS1IEDecoding, -1, {0, 0, 0, 0}},
        {"CapiDSS2IEDecoding", nullptr, &Z::CapiDSS2IEDecoding, -1, {0, 0, 0, 0}},
        {"CapiManuDecoding", nullptr, &Z::CapiManuDecoding, -1, {0, 0, 0, 0}},
        {"Reserved74", nullptr, &Z::Reserved74, -1, {0, 0, 0, 0}},
        {"BCAPIold", nullptr, &Z::BCAPIold, -1, {K, K, K, K}},
    };
    for (uint16_t level : {0, 1, 2, 3, 7}) {
        RecorderSettings s;
        s.priorities = nullptr;
        // Every option word is filled, and then the six block fields that lie outside the option
        // words, so no leftover default can pass for a value set by a level.
        for (unsigned off = 0; off <= 76; off += 2) SetOptionWord(s.trace, off, kSentinel);
        s.trace.dChannel = s.trace.bChannel = s.trace.capiMessageBits = kSentinel;
        s.trace.b3MessageBits = s.trace.b3DataBits = s.trace.maxTraceDepth = kSentinel;
        // Both levels take the same value, so one column number serves both tables.
        s.isdnFilterLevel = s.appFilterLevel = level;
        ApplyFilterLevels(s);
        const ZOLMProtokollDekodieren o = OptionSetOf(s.trace);
        // Level 7 lies outside the table and is compared with column 1. For TransparentB3Level
        // that cell is K, so the sentinel must still be there, while level 2 must have put 0.
        const int col = level == 7 ? 1 : level;
        for (const Row* rows : {isdn, application}) {
            // In this loop the tables are plain pointers without a length, so the row count is
            // found by comparing addresses.
            const size_t n = rows == isdn ? std::size(isdn) : std::size(application);
            for (size_t i = 0; i < n; ++i) {
                const Row& r = rows[i];
                const uint16_t got = r.field ? r.field(s.trace) : r.word ? o.*r.word : o.CapiDecoding[r.capiIndex];
                const uint16_t want = r.v[col] == K ? kSentinel : uint16_t(r.v[col]);
                EXPECT_EQ(got, want) << r.name << " at level " << level;
            }
        }
    }
}

TEST(Settings, ValuesFromTheIniFile) {
    Fixture f;
    // A second view of the fixture's ini path; the keys must be in the file before ReadAll runs.
    ls::platform::IniFile ini(f.ini);
    ini.WriteString("Capi", "CapiDeviceName", "ABCDEFGHIJ"); // cut to 7
    // 120 characters are cut to 79, which leaves the last of the field's 80 bytes for the
    // terminating NUL.
    ini.WriteString("QIPCRemote", "Username", std::string(120, 'u').c_str());
    ini.WriteString("Filter", "ISDNfilter", "3");
    ini.WriteString("Filter", "Applicationfilter", "3");
    ini.WriteString("Options", "Number", "9"); // no report set: the first
    f.s.isdnLevelGiven = true;                 // switch L: the ini's level is not read
    f.s.isdnFilterLevel = 0;
    f.ReadAll();
    EXPECT_STREQ(f.s.devicePath, "\\\\.\\ABCDEFG");
    EXPECT_STREQ(DeviceNameOf(f.s.devicePath), "ABCDEFG");
    EXPECT_EQ(std::string(f.s.trace.userName), std::string(79, 'u'));
    EXPECT_EQ(f.s.isdnFilterLevel, 0);
    // Shows that level 0 was applied and not merely kept: the ini's level 3 would have set the D
    // channel to 1.
    EXPECT_EQ(+f.s.trace.dChannel, 0);
    EXPECT_EQ(f.s.appFilterLevel, 3);
    EXPECT_EQ(f.s.reportNumber, 1);

    // Options/Language: 10 is German, anything else English.
    for (auto [value, want] : {std::pair{"10", 10}, {"11", 11}, {"12", 11}, {"0", 11}}) {
        ini.WriteString("Options", "Language", value);
        // Only the language is read again. The library has to change along with the number, or
        // texts would stay in the former language.
        ReadLanguageSetting(f.s);
        EXPECT_EQ(f.s.language, want) << value;
        EXPECT_STREQ(f.s.languageLibrary->Name(), want == 10 ? "LS32Ger.DLL" : "LS32Gbr.DLL");
    }
    // SpecialOptions/PriorityClass: 0 reads as idle, 1 as normal.
    for (auto [value, want] : {std::pair{"0", 64u}, {"1", 32u}, {"128", 128u}}) {
        ini.WriteString("SpecialOptions", "PriorityClass", value);
        ReadOptions(f.s);
        EXPECT_EQ(f.s.priorityClass, want) << value;
        // The class must also have been passed on to the priority interface, so the newest
        // recorded call is compared. 128 goes through unchanged.
        EXPECT_EQ(f.priorities.classes.back(), want);
    }
}

TEST(Settings, WriteBackKeepsWhatIsNeverWritten) {
    Fixture f;
    ls::platform::IniFile ini(f.ini);
    // These three keys are seeded before reading and changed only in memory afterwards, so the
    // file must still hold the seeded texts after the write.
    ini.WriteString("QIPCRemote", "Password", "from-file");
    ini.WriteString("Capi", "ApplName", "Mine");
    ini.WriteString("Filter", "SaveMode", "1");
    f.ReadAll();
    EXPECT_STREQ(f.s.trace.password, "from-file");
    EXPECT_EQ(f.s.saveMode, 1);

    std::strcpy(f.s.trace.password, "changed");
    std::strcpy(f.s.applicationName, "Changed");
    f.s.saveMode = 2;
    f.s.showLogo = 0; // as after the switches N or S
    // With a connection type other than remote, the write must leave the user name and port keys
    // out of the file.
    f.s.connectionType = kLocalService;
    WriteSettings(f.s, ls::ui::kNoWindow);
    EXPECT_EQ(ini.GetString("QIPCRemote", "Password"), "from-file");
    EXPECT_EQ(ini.GetString("Capi", "ApplName"), "Mine");
    // The fallback 9 is a value that is never stored here, so a missing key can't pass for the
    // expected number.
    EXPECT_EQ(ini.GetInt("Filter", "SaveMode", 9), 1);
    EXPECT_EQ(ini.GetInt("Options", "ShowLogo", 9), 0);
    EXPECT_FALSE(ini.HasKey("QIPCRemote", "Username")); // only for connection type 2
    EXPECT_FALSE(ini.HasKey("QIPCRemote", "IPPort"));
    EXPECT_FALSE(ini.HasKey("Position", "Left")); // no window given
    EXPECT_EQ(ini.GetString("Capi", "CapiDeviceName", "x"), "");
    EXPECT_EQ(ini.GetInt("Version", "Rev", 0), 6);
    EXPECT_EQ(ini.GetInt("SpecialOptions", "PriorityClass", 0), 32);
    // The new password must not turn up anywhere in the file, under whatever key. The search is
    // case-sensitive, so the application name is checked through its own key above.
    EXPECT_EQ(f.File().find("changed"), std::string::npos);

    // The second write covers the other branch: a remote connection stores port and user name, and
    // a window handle adds its position.
    f.s.connectionType = kRemoteService;
    f.s.port = 4000;
    ls::ui::WindowDesc desc;
    desc.rect = ls::ui::Rect{15, 25, 415, 325};
    const ls::ui::WindowHandle w = ls::ui::CreateWindow(desc, nullptr);
    WriteSettings(f.s, w);
    // The window may go only after the write, which takes the position from it.
    ls::ui::DestroyWindow(w);
    EXPECT_EQ(ini.GetInt("QIPCRemote", "IPPort", 0), 4000);
    EXPECT_EQ(ini.GetString("QIPCRemote", "Username"), "QDL Kalvoria");
    EXPECT_EQ(ini.GetInt("Position", "Left", 0), 15);
    EXPECT_EQ(ini.GetInt("Position", "Top", 0), 25);
    // A remote connection stores the user name but still not the password.
    EXPECT_EQ(f.File().find("changed"), std::string::npos);
}

TEST(Settings, WindowPositionOnTheMouseOrWhereItWas) {
    Fixture f;
    // ReadAll is not run in this test, so the settings get their ini path by hand. The file
    // doesn't exist yet, and the first restore therefore works with the defaults.
    f.s.ini.SetPath(f.ini);
    // The whole screen and then the work area, which is 40 shorter at the bottom.
    f.ui.SetScreen({0, 0, 1000, 800}, {0, 0, 1000, 760});
    f.ui.SetCursor({950, 700});
    ls::ui::WindowDesc desc;
    desc.rect = ls::ui::Rect{0, 0, 200, 100};
    const ls::ui::WindowHandle w = ls::ui::CreateWindow(desc, nullptr);
    ls::ui::Rect r;

    // Centred on the pointer, then pushed back into the work area.
    RestoreWindowPosition(f.s, w);
    ls::ui::GetWindowRect(w, r);
    // The window is 200 by 100. Centred on (950, 700) it would span 850 to 1050 across and 650 to
    // 750 down; the right edge is 50 too far, so it moves left to 800. The height fits within 760
    // and stays.
    EXPECT_EQ(r, (ls::ui::Rect{800, 650, 1000, 750}));

    // With centring switched off, the stored position counts, each coordinate by itself.
    ls::platform::IniFile(f.ini).WriteString("Position", "CenterMouse", "0");
    ls::platform::IniFile(f.ini).WriteString("Position", "Left", "33");
    RestoreWindowPosition(f.s, w);
    ls::ui::GetWindowRect(w, r);
    // The size is kept: left 33 plus width 200 gives 233, and the old top 650 plus height 100
    // gives 750.
    EXPECT_EQ(r, (ls::ui::Rect{33, 650, 233, 750})); // Top missing: where it was
    EXPECT_EQ(f.s.centerMouse, 0);
    ls::ui::DestroyWindow(w);
}
