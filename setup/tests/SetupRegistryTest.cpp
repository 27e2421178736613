/*
 * Checks how the installer keeps its state in the registry: the key paths built from the maker
 * name, product records, the variables shared with child programs, and the language. Each test
 * starts with a SetupSandbox, which points the registry at a temporary folder and builds the key
 * paths in the current run, so the sandbox must exist before Run().keys is read. Values are
 * written through one call and read back through another, by key path or through an open RegKey.
 * The answers separate three outcomes, read, absent and failed, and the tests check both the
 * outcome and what the caller's buffer holds afterwards.
 */
#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <string>
#include <sys/stat.h>

#include "FolderFiles.h"
#include "SetupPaths.h"
#include "SetupRegistry.h"
#include "SetupSandbox.h"

using namespace ls::setup;
using ls::platform::RegKey;

namespace {

// Gives the permission bits, or -1 when the path cannot be examined, so a missing file cannot pass
// for one with the expected mode.
int Mode(const std::string& path) {
    struct stat st;
    return ::stat(path.c_str(), &st) == 0 ? int(st.st_mode & 0777) : -1;
}

} // namespace

TEST(SetupRegistry, KeyPathsFollowTheMakerName) {
    SetupSandbox box;
    // The sandbox loads the program texts before it builds these paths, because the maker name in
    // them is one of those texts.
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
    // With false the key must already exist, which the two writes above saw to. The open key then
    // serves the number written next and its reading further down.
    ASSERT_TRUE(OpenRegKey(kLocalMachine, key.c_str(), false, k).Read());
    ASSERT_TRUE(SetRegData(k, "Flags", uint32_t(0x10101)));

    char out[260];
    EXPECT_TRUE(GetRegString(kLocalMachine, key.c_str(), "Path", "none", out).Read());
    EXPECT_STREQ(out, "C:\\QDL\\Trace");
    // A missing value in an existing key and a missing key give the same answer: absent, with the
    // default copied into the buffer.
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
    // Key names become folder names with each space written as %20. The values of a key lie in a
    // file named .values inside its folder, which is why folder and file modes are checked
    // separately.
    EXPECT_EQ(Mode(root + "/HKEY_LOCAL_MACHINE/Software/QDL%20Kalvoria%20GmbH"), 0700);
    EXPECT_EQ(
        Mode(root +
             "/HKEY_LOCAL_MACHINE/Software/QDL%20Kalvoria%20GmbH/Setup/CurrentVersion/Uninstall/QDL%20Trace/.values"),
        0600);

    // A key with a subkey is not deleted by DeleteReg.
    EXPECT_FALSE(DeleteReg(kLocalMachine, ls::setup::Run().keys.uninstall));
    // The order matters: the Uninstall key was refused above while the product's key was below it,
    // and goes once that is deleted.
    EXPECT_TRUE(DeleteReg(kLocalMachine, key.c_str()));
    EXPECT_TRUE(DeleteReg(kLocalMachine, ls::setup::Run().keys.uninstall));
    EXPECT_FALSE(OpenRegKey(kLocalMachine, ls::setup::Run().keys.uninstall, false, k).Read());
}

// A value that does not fit the room a reader has for it is no missing
// value: read as a text (five characters and the terminator), a text cut
// short, a number (at most four bytes), or read whole. Only a missing value
// is absent; a value too long is a failure (EOVERFLOW, said as "More data
// is available."), the buffer empty, and the default stays the answer.
TEST(SetupRegistry, AValueLongerThanItsRoomIsAFailureNotAbsent) {
    SetupSandbox box;
    RegKey k;
    ASSERT_TRUE(OpenRegKey(kLocalMachine, "Software\\T", true, k).Read());
    // Five characters and the terminator make six bytes: they fit the six-byte buffer exactly,
    // miss the five-byte one by one, and exceed the four bytes of a number.
    ASSERT_TRUE(SetRegData(k, "Five", "12345"));
    enum Kind { kText6, kText5, kNumber, kWhole };
    struct Case {
        const char* name;
        const char* value;
        Kind kind;
        const char* state; // "read", "absent" or "failed"
        const char* read;  // what the reader holds afterwards
    };
    const Case cases[] = {
        {"five and the terminator", "Five", kText6, "read", "12345"},
        {"one byte short", "Five", kText5, "failed", ""},
        {"six bytes as a number", "Five", kNumber, "failed", ""},
        {"read whole", "Five", kWhole, "read", "12345"},
        {"missing, as a text", "None", kText5, "absent", ""},
        {"missing, as a number", "None", kNumber, "absent", ""},
        {"missing, read whole", "None", kWhole, "absent", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The buffers start filled with x, so an empty text afterwards shows that the reader
        // cleared it and did not just leave it alone.
        char six[6] = "xxxxx", five[5] = "xxxx";
        uint32_t number = 0;
        std::string whole = "x";
        const ls::platform::Reading read = c.kind == kText6    ? GetRegData(k, c.value, six, sizeof six)
                                           : c.kind == kText5  ? GetRegData(k, c.value, five, sizeof five)
                                           : c.kind == kNumber ? GetRegData(k, c.value, &number)
                                                               : GetRegData(k, c.value, whole);
        EXPECT_STREQ(read.Read() ? "read" : read.Absent() ? "absent" : "failed", c.state);
        // A number has no text to compare, so its cases give an empty text here and have an empty
        // one in the table.
        const std::string held = c.kind == kText6 ? six : c.kind == kText5 ? five : c.kind == kWhole ? whole : "";
        EXPECT_EQ(held, c.read);
        if (read.Failed()) {
            EXPECT_EQ(read.Error(), EOVERFLOW);
            // The error number is turned into its Windows counterpart before it is formatted:
            // EOVERFLOW becomes 234, which is 0xEA.
            EXPECT_STREQ(FormatSystemError(ls::platform::WinErrorOf(read)),
                         "0x000000EA(234) - More data is available.");
        }
    }
    // By the key's path: the default stays the answer of a value too long.
    char text[5];
    // The default is four characters and a terminator, so it just fits the five bytes that are too
    // few for the value. Unlike the read through the open key, which leaves the buffer empty, this
    // one fills in the default and still reports the failure.
    EXPECT_TRUE(GetRegString(kLocalMachine, "Software\\T", "Five", "dflt", text, sizeof text).Failed());
    EXPECT_STREQ(text, "dflt");
    std::string all;
    // A std::string has no fixed room, so the value that failed above is read in full.
    EXPECT_TRUE(GetRegString(kLocalMachine, "Software\\T", "Five", "dflt", all).Read());
    EXPECT_EQ(all, "12345");
}

TEST(SetupRegistry, ChildProgramsTalkThroughTheVariablesKey) {
    SetupSandbox box;
    // The path of the variables key goes into the environment, which child programs inherit; that
    // tells them where to leave their answers.
    ASSERT_TRUE(ExportRegInterface());
    EXPECT_STREQ(std::getenv("_REGINTERFACE_"), "Software\\QDL Kalvoria GmbH\\Variables");
    // Numbers are the leading decimal integer; a missing value takes the default.
    const struct {
        const char* value;
        int number;
    } kCases[] = {{"1", 1}, {"2", 2}, {"x", 0}, {"3 files", 3}, {"", 0}, {"-1", -1}};
    for (const auto& c : kCases) {
        ASSERT_TRUE(SetVariable("Abort", c.value));
        // Starts at a number no case expects, so a call that left it untouched would show.
        int number = 99;
        // Text without leading digits, even an empty one, still counts as read and gives 0; only a
        // value that is not there is absent.
        EXPECT_TRUE(GetVariableNumber("Abort", "0", number).Read()) << c.value;
        EXPECT_EQ(number, c.number) << c.value;
    }
    int number = 99;
    EXPECT_TRUE(GetVariableNumber("SysCheck.Result", "1", number).Absent());
    // The default is passed as text and converted like a stored value, so "1" becomes 1.
    EXPECT_EQ(number, 1);
    std::string reason = "x";
    EXPECT_TRUE(GetVariable("AbortReason", "", reason).Absent());
    EXPECT_EQ(reason, "");
    ASSERT_TRUE(SetVariable("AbortReason", "Kein Treiber"));
    EXPECT_TRUE(GetVariable("AbortReason", "", reason).Read());
    EXPECT_EQ(reason, "Kein Treiber");
    EXPECT_TRUE(DeleteVariables());
    // The earlier text must not survive in the caller's string: once the variables are deleted,
    // the new default replaces it.
    EXPECT_TRUE(GetVariable("AbortReason", "gone", reason).Absent());
    EXPECT_EQ(reason, "gone");
    ::unsetenv("_REGINTERFACE_");
}

TEST(SetupRegistry, LanguageIsKeptInTheRegistry) {
    SetupSandbox box;
    EXPECT_EQ(ReadLanguage(), 0); // no key yet
    EXPECT_EQ(ls::setup::Run().locale, 1031u);
    ASSERT_TRUE(SetLanguage(1));
    // Puts the run back to German, so that the 1 below can only come from the registry.
    ls::setup::Run().language = 0;
    EXPECT_EQ(ReadLanguage(), 1);
    // Reading the language also sets the locale that goes with it: 1031 is German (Germany), 1033
    // is English (United States).
    EXPECT_EQ(ls::setup::Run().locale, 1033u);
    EXPECT_STREQ(GetResourceString(900), "QDL Software-Suite Wizard");
    ASSERT_TRUE(SetLanguage(7)); // not a language: German
    EXPECT_EQ(ReadLanguage(), 0);
    RegKey k;
    ASSERT_TRUE(OpenRegKey(kLocalMachine, ls::setup::Run().keys.currentVersion, false, k).Read());
    // Written straight to the key, past SetLanguage, to show that reading checks the range as
    // well.
    ASSERT_TRUE(k.SetDword("Language", 5));
    EXPECT_EQ(ReadLanguage(), 0);
}
