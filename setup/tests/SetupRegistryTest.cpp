#include <gtest/gtest.h>

#include <cstring>
#include <sys/stat.h>

#include "SetupRegistry.h"
#include "SetupSandbox.h"

using namespace ls::setup;
using ls::platform::RegKey;

namespace {

int Mode(const std::string& path) {
    struct stat st;
    return ::stat(path.c_str(), &st) == 0 ? int(st.st_mode & 0777) : -1;
}

} // namespace

TEST(SetupRegistry, KeyPathsFollowTheMakerName) {
    SetupSandbox box;
    const RegistryKeyPaths& k = ls::setup::Run().keys;
    EXPECT_STREQ(k.variables, "Software\\QDL Kalvoria GmbH\\Variables");
    EXPECT_STREQ(k.maker, "Software\\QDL Kalvoria GmbH");
    EXPECT_STREQ(k.setup, "Software\\QDL Kalvoria GmbH\\Setup");
    EXPECT_STREQ(k.currentVersion, "Software\\QDL Kalvoria GmbH\\Setup\\CurrentVersion");
    EXPECT_STREQ(k.runOnce, "Software\\QDL Kalvoria GmbH\\Setup\\CurrentVersion\\RunOnce");
    EXPECT_STREQ(k.uninstall, "Software\\QDL Kalvoria GmbH\\Setup\\CurrentVersion\\Uninstall");
    EXPECT_STREQ(k.remove, "Software\\QDL Kalvoria GmbH\\Setup\\CurrentVersion\\Remove");
}

TEST(SetupRegistry, ProductRecordRoundTripsOwnerOnly) {
    SetupSandbox box;
    const std::string key = std::string(ls::setup::Run().keys.uninstall) + "\\QDL Trace";
    ASSERT_TRUE(SetRegString(kLocalMachine, key.c_str(), "Path", "C:\\QDL\\Trace"));
    ASSERT_TRUE(SetRegString(kLocalMachine, key.c_str(), "Version", "v2.10(rev.03)b007"));
    RegKey k;
    ASSERT_TRUE(OpenRegKey(kLocalMachine, key.c_str(), false, k).Read());
    ASSERT_TRUE(SetRegData(k, "Flags", uint32_t(0x10101)));

    char out[260];
    EXPECT_TRUE(GetRegString(kLocalMachine, key.c_str(), "Path", "none", out).Read());
    EXPECT_STREQ(out, "C:\\QDL\\Trace");
    EXPECT_TRUE(GetRegString(kLocalMachine, key.c_str(), "Missing", "none", out).Absent());
    EXPECT_STREQ(out, "none");
    EXPECT_TRUE(GetRegString(kLocalMachine, "Software\\Nowhere", "Path", "dflt", out).Absent());
    EXPECT_STREQ(out, "dflt");
    uint32_t flags = 0;
    ASSERT_TRUE(GetRegData(k, "Flags", &flags).Read());
    EXPECT_EQ(flags, 0x10101u);
    EXPECT_TRUE(box.Traced("<SetRegString(" + key + ",Path,C:\\QDL\\Trace) -> Ok"));

    // Everything below the root is the owner's only.
    const std::string root = box.Dir().File("registry");
    EXPECT_EQ(Mode(root + "/HKEY_LOCAL_MACHINE/Software/QDL%20Kalvoria%20GmbH"), 0700);
    EXPECT_EQ(
        Mode(root +
             "/HKEY_LOCAL_MACHINE/Software/QDL%20Kalvoria%20GmbH/Setup/CurrentVersion/Uninstall/QDL%20Trace/.values"),
        0600);

    // A key with a subkey is not deleted by DeleteReg.
    EXPECT_FALSE(DeleteReg(kLocalMachine, ls::setup::Run().keys.uninstall));
    EXPECT_TRUE(DeleteReg(kLocalMachine, key.c_str()));
    EXPECT_TRUE(DeleteReg(kLocalMachine, ls::setup::Run().keys.uninstall));
    EXPECT_FALSE(OpenRegKey(kLocalMachine, ls::setup::Run().keys.uninstall, false, k).Read());
}

TEST(SetupRegistry, ATextLongerThanTheBufferIsNotRead) {
    SetupSandbox box;
    RegKey k;
    ASSERT_TRUE(OpenRegKey(kLocalMachine, "Software\\T", true, k).Read());
    ASSERT_TRUE(SetRegData(k, "Five", "12345"));
    char buffer[6];
    EXPECT_TRUE(GetRegData(k, "Five", buffer, sizeof buffer).Read()); // five and the terminator
    EXPECT_STREQ(buffer, "12345");
    char small[5] = "xxxx";
    EXPECT_TRUE(GetRegData(k, "Five", small, sizeof small).Absent());
    EXPECT_STREQ(small, "");
    // A number reads at most four bytes.
    uint32_t v = 0;
    EXPECT_TRUE(GetRegData(k, "Five", &v).Absent());
}

TEST(SetupRegistry, ChildProgramsTalkThroughTheVariablesKey) {
    SetupSandbox box;
    ASSERT_TRUE(ExportRegInterface());
    EXPECT_STREQ(std::getenv("_REGINTERFACE_"), "Software\\QDL Kalvoria GmbH\\Variables");
    // Numbers are the leading decimal integer; a missing value takes the default.
    const struct {
        const char* value;
        int number;
    } kCases[] = {{"1", 1}, {"2", 2}, {"x", 0}, {"3 files", 3}, {"", 0}, {"-1", -1}};
    for (const auto& c : kCases) {
        ASSERT_TRUE(SetVariable("Abort", c.value));
        int number = 99;
        EXPECT_TRUE(GetVariableNumber("Abort", "0", number).Read()) << c.value;
        EXPECT_EQ(number, c.number) << c.value;
    }
    int number = 99;
    EXPECT_TRUE(GetVariableNumber("SysCheck.Result", "1", number).Absent());
    EXPECT_EQ(number, 1);
    std::string reason = "x";
    EXPECT_TRUE(GetVariable("AbortReason", "", reason).Absent());
    EXPECT_EQ(reason, "");
    ASSERT_TRUE(SetVariable("AbortReason", "Kein Treiber"));
    EXPECT_TRUE(GetVariable("AbortReason", "", reason).Read());
    EXPECT_EQ(reason, "Kein Treiber");
    EXPECT_TRUE(DeleteVariables());
    EXPECT_TRUE(GetVariable("AbortReason", "gone", reason).Absent());
    EXPECT_EQ(reason, "gone");
    ::unsetenv("_REGINTERFACE_");
}

TEST(SetupRegistry, LanguageIsKeptInTheRegistry) {
    SetupSandbox box;
    EXPECT_EQ(ReadLanguage(), 0); // no key yet
    EXPECT_EQ(ls::setup::Run().locale, 1031u);
    ASSERT_TRUE(SetLanguage(1));
    ls::setup::Run().language = 0;
    EXPECT_EQ(ReadLanguage(), 1);
    EXPECT_EQ(ls::setup::Run().locale, 1033u);
    EXPECT_STREQ(GetResourceString(900), "QDL Software-Suite Wizard");
    ASSERT_TRUE(SetLanguage(7)); // not a language: German
    EXPECT_EQ(ReadLanguage(), 0);
    RegKey k;
    ASSERT_TRUE(OpenRegKey(kLocalMachine, ls::setup::Run().keys.currentVersion, false, k).Read());
    ASSERT_TRUE(k.SetDword("Language", 5));
    EXPECT_EQ(ReadLanguage(), 0);
}
