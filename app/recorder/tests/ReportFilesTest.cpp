#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "ConfigFiles.h"
#include "LongPaths.h"
#include "RecorderFakes.h"
#include "RecorderResources.h"
#include "ReportFiles.h"
#include "SessionFakes.h"
#include "SessionStart.h"
#include "TempFiles.h"
#include "Utilities.h"

using namespace ls::recorder;
using enum TraceSession::ConnectionType;
using namespace ls::test;

TEST(ReportFiles, FreeSpaceLimits) {
    constexpr const char* kBelowOne = "Less than 1 MB of disk space is free. Record anyway?";
    constexpr const char* kBelowFive = "Less than 5 MB of disk space is free. Record anyway?";
    constexpr const char* kUnknown = "The free disk space cannot be determined.";
    struct Case {
        uint64_t free;
        bool ok;
        const char* box; // null: none
        const char* caption;
        int answer;
        int result;
    };
    const Case cases[] = {
        {0, true, kBelowOne, "Free disk space", ls::ui::mb::kIdYes, 1},
        {kOneMiB - 1, true, kBelowOne, "Free disk space", ls::ui::mb::kIdNo, 0},
        {kOneMiB, true, kBelowFive, "Free disk space", ls::ui::mb::kIdNo, 0},
        {kFiveMiB - 1, true, kBelowFive, "Free disk space", ls::ui::mb::kIdYes, 1},
        {kFiveMiB, true, nullptr, nullptr, 0, 1},
        {uint64_t(1) << 40, true, nullptr, nullptr, 0, 1}, // far beyond 32 bits
        {kFiveMiB, false, kUnknown, "Error", 0, 0},
    };
    for (const Case& c : cases) {
        ScriptedUi ui;
        if (c.answer) ui.AnswerBox(c.answer);
        FixedSpace space;
        space.free = c.free;
        space.ok = c.ok;
        EXPECT_EQ(CheckDiskSpace(0, "/data", space, EnglishLibrary()), c.result) << c.free;
        ASSERT_EQ(ui.Boxes().size(), c.box ? 1u : 0u) << c.free;
        if (c.box) {
            EXPECT_EQ(ui.Boxes()[0].text, c.box) << c.free;
            EXPECT_EQ(ui.Boxes()[0].caption, c.caption) << c.free;
        }
    }
}

// The report sets of a new data folder, asked for in English.
class PrepareReportFilesTest : public ::testing::Test {
protected:
    PrepareReportFilesTest() {
        c.dataPath = data.c_str();
        c.language = EnglishLibrary();
    }
    TempDir dir;
    ScriptedUi ui;
    const std::string data = dir.Path();
    ReportSetChoice c;
};

TEST_F(PrepareReportFilesTest, NamesCreatesAndAsksOnlyWhenNeeded) {
    c.reportNumber = 3;
    ReportSet set;
    EXPECT_EQ(PrepareReportFiles(c, set), 1);
    EXPECT_EQ(set.pro, dir.File("report3.pro"));
    EXPECT_EQ(set.txt, dir.File("report3.txt"));
    EXPECT_EQ(set.trace, dir.File("report3.cdm"));
    EXPECT_TRUE(PathExists(set.trace.c_str()));
    EXPECT_TRUE(ui.Boxes().empty());

    // They exist now: one question; No refuses.
    ui.AnswerBox(ls::ui::mb::kIdNo);
    EXPECT_EQ(PrepareReportFiles(c, set), 0);
    ASSERT_EQ(ui.Boxes().size(), 1u);
    // It names the set and its folder.
    EXPECT_EQ(ui.Boxes()[0].text, "Report set 3 in " + data +
                                      " holds the reports of an earlier recording; they will be overwritten. Go on?");
    EXPECT_EQ(ui.Boxes()[0].caption, "TavrinTRACE");
    c.quiet = true;
    EXPECT_EQ(PrepareReportFiles(c, set), 1);
    c.quiet = false;
    c.overwrite = true;
    c.wanted = {.pro = false, .txt = true, .trace = false};
    EXPECT_EQ(PrepareReportFiles(c, set), 1);
    EXPECT_EQ(ui.Boxes().size(), 1u);
    c.wanted = {};

    // A folder that is not there: the name is in the box.
    const std::string missing = dir.File("no/such");
    c.dataPath = missing.c_str();
    EXPECT_EQ(PrepareReportFiles(c, set), 0);
    ASSERT_EQ(ui.Boxes().size(), 2u);
    EXPECT_NE(ui.Boxes()[1].text.find(missing + "/report3.pro"), std::string::npos);

    // A data path that leaves no room for the names: refused with the whole
    // name, and no file of a cut name is made.
    const std::string deep = dir.File(std::string(250 - dir.Path().size(), 'd'));
    ASSERT_TRUE(ls::platform::MakeFolders(deep));
    c.dataPath = deep.c_str();
    EXPECT_EQ(PrepareReportFiles(c, set), 0);
    ASSERT_EQ(ui.Boxes().size(), 3u);
    EXPECT_NE(ui.Boxes()[2].text.find(deep + "/report3.pro"), std::string::npos);
    EXPECT_TRUE(std::filesystem::is_empty(deep));
}

TEST_F(PrepareReportFilesTest, OnlyTheNamesAskedForAreNamedAndMade) {
    c.reportNumber = 2;
    // A .pro report of an earlier recording is there; it is not asked for.
    WriteFile(dir.File("report2.pro"), {});
    ReportSet set{"kept.pro", "", "kept.cdm"};
    c.wanted = {.pro = false, .txt = true, .trace = false};
    EXPECT_EQ(PrepareReportFiles(c, set), 1);
    EXPECT_TRUE(ui.Boxes().empty()); // no question: none of the files asked for existed
    EXPECT_EQ(set.pro, "kept.pro");
    EXPECT_EQ(set.txt, dir.File("report2.txt"));
    EXPECT_EQ(set.trace, "kept.cdm");
    EXPECT_TRUE(PathExists(set.txt.c_str()));
    EXPECT_FALSE(PathExists(dir.File("report2.cdm").c_str()));
}

TEST(ReportFiles, ANameOverTwoHundredFiftyFiveCharactersIsRefusedBeforeAnyFileIsMade) {
    TempDir dir;
    ScriptedUi ui;
    ReportSetChoice c;
    c.reportNumber = 3;
    c.language = EnglishLibrary();
    ReportSet set;
    // "/report3.pro" is 12 characters: a folder of 243 gives a name of 255,
    // one of 244 to 247 a name the buffers would still hold.
    for (size_t length : {244u, 247u, 243u}) {
        const std::string deep = FolderOfLength(dir, length);
        ASSERT_EQ(deep.size(), length);
        c.dataPath = deep.c_str();
        const size_t boxes = ui.Boxes().size();
        if (length > 243) {
            EXPECT_EQ(PrepareReportFiles(c, set), 0) << length;
            ASSERT_EQ(ui.Boxes().size(), boxes + 1) << length;
            EXPECT_EQ(ui.Boxes().back().text, "The path " + deep + "/report3.pro is " + std::to_string(length + 12) +
                                                  " characters long, longer than the limit of 255 characters. "
                                                  "Nothing was done with it.");
            EXPECT_EQ(ui.Boxes().back().caption, "Error");
            EXPECT_TRUE(std::filesystem::is_empty(deep)) << length;
        } else {
            EXPECT_EQ(PrepareReportFiles(c, set), 1) << length;
            EXPECT_EQ(ui.Boxes().size(), boxes);
            EXPECT_EQ(set.pro.size(), 255u);
            EXPECT_TRUE(PathExists(set.pro.c_str()));
            EXPECT_TRUE(PathExists(set.trace.c_str()));
        }
    }
}

TEST(ReportFiles, EveryStartTakesTheNextSet) {
    TempDir dir;
    ScriptedUi ui;
    FixedSpace space;
    space.free = kFiveMiB;
    RecorderSettings s;
    s.languageLibrary = EnglishLibrary();
    s.ini.SetPath(dir.File("linescope.ini"));
    std::strcpy(s.dataPath, dir.Path().c_str());
    s.connectionType = kRemoteService;
    s.overwrite = 1;
    RecorderState state;
    state.settings = &s;
    state.freeSpace = &space;
    std::vector<std::string> status;
    state.statusText = [&](const std::string& t) { status.push_back(t); };
    std::vector<std::string> sets;
    for (int start = 0; start < 6; ++start) {
        state.startCounter = 0; // every stop resets it
        ASSERT_EQ(CheckStartRecording(state), 0u);
        sets.push_back(state.reports.trace);
        ReportSetTaken(state); // the recording started
    }
    EXPECT_EQ(sets[0], dir.File("report1.cdm"));
    EXPECT_EQ(sets[4], dir.File("report5.cdm"));
    EXPECT_EQ(sets[5], dir.File("report1.cdm")); // the sixth reuses set 1
    EXPECT_EQ(s.reportNumber, 2);
    EXPECT_EQ(state.startCounter, 1);
    ASSERT_EQ(status.size(), 6u);
    EXPECT_EQ(status[5], "Recording to report set 1");
    // Each taken set is in the settings file at once.
    EXPECT_EQ(s.ini.GetInt("Options", "Number", 0), 2);

    // An automatic restart takes the next set as well and asks nothing about
    // disk space; one that does not get to record takes none.
    space.free = 0;
    for (int start = 0; start < 2; ++start) {
        ASSERT_EQ(CheckStartRecording(state), 0u);
        EXPECT_EQ(state.reports.trace, dir.File("report2.cdm"));
    }
    EXPECT_EQ(s.reportNumber, 2);
    EXPECT_TRUE(ui.Boxes().empty());

    // Both filter levels 0: nothing starts.
    state.startCounter = 0;
    s.isdnFilterLevel = s.appFilterLevel = 0;
    EXPECT_EQ(CheckStartRecording(state), 3813u);
    ASSERT_EQ(ui.Boxes().size(), 1u);
}

TEST(ReportFiles, MaintenanceLoginAndCapiChecksOfTheStart) {
    TempDir dir;
    ScriptedUi ui;
    FixedSpace space;
    space.free = kFiveMiB;
    FakeSources sources;
    ls::platform::Registry reg(dir.File("registry"));
    RecorderSettings s;
    s.languageLibrary = EnglishLibrary();
    std::strcpy(s.dataPath, dir.Path().c_str());
    std::strcpy(s.devicePath, "\\\\.\\ISDN1");
    s.connectionType = kLocalService;
    s.overwrite = 1;
    RecorderState state;
    state.settings = &s;
    state.freeSpace = &space;
    state.registry = &reg;
    state.sources = &sources;

    EXPECT_EQ(CheckStartRecording(state), 5u); // no login anywhere
    EXPECT_EQ(state.startCounter, 0);
    ASSERT_EQ(ui.Boxes().size(), 1u);
    EXPECT_EQ(ui.Boxes()[0].text, "No maintenance login was found for the trace source.");

    ls::platform::RegKey k;
    ASSERT_TRUE(
        k.Create(reg, "HKEY_LOCAL_MACHINE\\SYSTEM\\CurrentControlSet\\Services\\Tavrin\\Parameters\\Maintenance"));
    k.SetString("username", "maint");
    k.SetString("password", "secret");
    EXPECT_EQ(CheckStartRecording(state), 0u);
    EXPECT_STREQ(s.trace.userName, "maint");
    EXPECT_STREQ(s.trace.password, "secret");

    // An automatic restart of a CAPI recording checks CAPI first.
    s.connectionType = kCapiController;
    state.startCounter = 2;
    sources.openTest = 0x1009;
    EXPECT_EQ(CheckStartRecording(state), 0x80001009u);
    EXPECT_EQ(ui.Boxes().back().text, "CAPI is not installed.\nDevice: \\\\.\\ISDN1");
    sources.openTest = 0;
    std::memset(sources.profile, 0, sizeof sources.profile);
    EXPECT_EQ(CheckStartRecording(state), 3809u);
}

TEST(ReportFiles, WriterNamesAndLines) {
    TempDir dir;
    const std::string base = dir.Path() + "/";
    const std::string longest = base + std::string(TextFileWriter::kMaxName - base.size(), 'n');
    TextFileWriter w;
    ASSERT_TRUE(w.Open(longest.c_str()));
    w.WriteLine("first\nsecond");
    w.WriteLine("");
    w.WriteLine(nullptr);
    w.Close();
    std::string text;
    ls::platform::ReadWholeFile(longest, text);
    EXPECT_EQ(text, "first\nsecond\n\n");
    EXPECT_EQ(w.EndPosition(), 14);
    TextFileWriter again;
    ASSERT_TRUE(again.Open(longest.c_str()));
    EXPECT_EQ(again.EndPosition(), 14); // appends

    // One character more is refused, not cut to another file's name.
    const std::string tooLong = longest + "x";
    TextFileWriter refused;
    EXPECT_FALSE(refused.Open(tooLong.c_str()));
    EXPECT_FALSE(refused.Open(nullptr));
    refused.WriteLine("dropped");
    EXPECT_FALSE(PathExists(tooLong.c_str()));
}

// Lines collect in the writer and reach the file in large writes: every line
// arrives whole and in order, across the buffer's end and longer than it, by
// Flush while the file stays open and by Close.
TEST(ReportFiles, WriterKeepsEveryLineAcrossItsBuffer) {
    TempDir dir;
    const std::string name = dir.File("report.pro");
    TextFileWriter w;
    ASSERT_TRUE(w.Open(name.c_str()));
    std::string expected;
    for (size_t i = 0; i < 3000; ++i) {
        const std::string line(i * 37 % 400 + (i == 1500 ? 300000 : 0), char('a' + i % 26));
        w.WriteLine(line.c_str());
        expected += line + "\n";
    }
    w.Flush();
    std::string text;
    ls::platform::ReadWholeFile(name, text);
    EXPECT_EQ(text, expected);
    EXPECT_EQ(w.EndPosition(), int64_t(expected.size()));
    w.WriteLine("last");
    w.Close();
    ls::platform::ReadWholeFile(name, text);
    EXPECT_EQ(text, expected + "last\n");
}
