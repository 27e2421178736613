// Removals by a user who is not root, with one place at a time that may not
// be changed: every step of a removal counts, and a removal that fails keeps
// all that its next one needs.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <sys/stat.h>
#include <utility>

#include "PendingOperations.h"
#include "QuietRuns.h"
#include "ReadBack.h"
#include "SetupWorld.h"

using namespace ls::setup;
namespace pf = ls::platform;

namespace {

constexpr const char* kEntry = "Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\P";
constexpr const char* kLinkFolder = "C:\\Documents and Settings\\User\\Start Menu\\Programs\\QDL";
constexpr const char* kLink = "C:\\Documents and Settings\\User\\Start Menu\\Programs\\QDL\\P.lnk";

// The product P of the README's example with all that a removal changes: a
// file, its own key, an ini entry, a link, its SetupPath and its entry in
// the system's list (UninstallString) written by its own registry lines, and
// an uninstall section that takes all of it again (with more lines of its own).
void WriteProduct(const std::string& name = "P", const std::string& removal = "") {
    const char* n = name.c_str();
    auto with = [&](std::string text) {
        for (size_t at; (at = text.find('@')) != std::string::npos;) text.replace(at, 1, name);
        return text;
    };
    SetupWorld::Write(with("D:\\SETUP\\DISK1\\@.bin"), n);
    // clang-format off
    SetupWorld::WriteInf(with("@.inf"), with(
        "[AppSetup]\nInstall = @.Install,, @, 1.0, QDL\\@, DISK1,, 1\n"
        "[@.Install]\nCopyFiles = @.Files\nAddReg = @.Reg\nUpdateInis = @.Ini\nShellLink = @.Group\n"
        "Uninstall = @.Remove\n"
        "[@.Remove]\nDelFiles = @.Files\nDelReg = @.Unreg\nUpdateInis = @.Unini\n" + removal +
        "[@.Files]\n@.bin\n"
        "[@.Reg]\n"
        "HKLM, Software\\QDL Kalvoria GmbH\\Setup\\CurrentVersion\\Uninstall\\@, SetupPath, , %1%\n"
        "HKLM, Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\@, UninstallString, , \"%1%\\setup /R@\"\n"
        "HKLM, Software\\QDL Kalvoria GmbH\\@, Level, 0x10001, 3\n"
        "[@.Unreg]\n"
        "HKLM, Software\\QDL Kalvoria GmbH\\Setup\\CurrentVersion\\Uninstall\\@, SetupPath\n"
        "HKLM, Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\@, UninstallString\n"
        "HKLM, Software\\QDL Kalvoria GmbH\\@, Level\n"
        "HKLM, Software\\QDL Kalvoria GmbH\\@\n"
        "[@.Ini]\nC:\\QDL\\Conf\\@.ini, @, , \"Level=3\"\n"
        "[@.Unini]\nC:\\QDL\\Conf\\@.ini, @, \"Level=3\"\n"
        "[@.Group]\nFolder = QDL\nFolderFlags = 1\nLinkList = @.Links\n[@.Links]\n@ = \"@\", %32768%\\@.bin\n"
        "[DestinationDirs]\n@.Files = 32768\n"));
    // clang-format on
}

// The setup program beside the INFs, and its ini listing them.
void WriteSetupFiles(const char* files) {
    SetupWorld::Write("D:\\SETUP\\setup", "the setup program");
    SetupWorld::Write("D:\\SETUP\\setup.ini", std::string("[Files]\n") + files);
}

// The folder of this machine that stands for a drive folder or a key (below
// HKEY_LOCAL_MACHINE).
std::string Folder(const SetupWorld& world, const std::string& place) {
    if (place.size() > 1 && place[1] == ':') return pf::ToHostPath(place);
    std::string folder = world.Dir().File("registry") + "/HKEY_LOCAL_MACHINE/";
    for (const char c : place) folder += c == '\\' ? "/" : c == ' ' ? "%20" : std::string(1, c);
    return folder;
}

// Not to be written (by a user who is not root, to whom it belongs), and writable again.
void Block(const std::string& folder) { ASSERT_EQ(::chmod(folder.c_str(), 0555), 0) << folder; }
void Clear(const std::string& folder) { ASSERT_EQ(::chmod(folder.c_str(), 0755), 0) << folder; }

std::string Record(const char* product = "P") { return SetupWorld::ProductKey(product); }

// The record and the entry in the system's list whole, as the install wrote them.
void ExpectWhole(const char* product) {
    const std::string entry = std::string("Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\") + product;
    EXPECT_EQ(SetupWorld::Value(Record(product), "SetupPath"), "D:\\SETUP");
    EXPECT_EQ(SetupWorld::Value(Record(product), "Path"), std::string("C:\\QDL\\") + product);
    EXPECT_EQ(SetupWorld::Value(Record(product), "Folder0"),
              "C:\\Documents and Settings\\User\\Start Menu\\Programs\\QDL");
    EXPECT_EQ(SetupWorld::Value(Record(product), "Item0"),
              std::string("C:\\Documents and Settings\\User\\Start Menu\\Programs\\QDL\\") + product);
    EXPECT_EQ(SetupWorld::Value(entry, "UninstallString"), std::string("D:\\SETUP\\setup /R") + product);
}

} // namespace

// Each step of a removal made to fail in turn, as a user who is not root
// would meet it: a registry value of the uninstall section, the entry in the
// system's list and the folder that holds it, a file, an ini entry, a link.
// A step whose change stays fails the removal naming the place and why;
// the product's record and its entry stay whole, with the INF and the setup
// files beside them, and a removal once the place is writable again
// finishes. A link that may not be deleted waits for the next start, and
// its folder with it; so does a link's folder that may not be removed. The
// summary names what waits; the next run that may change it takes it.
TEST(Removal, EveryStepCountsAndAFailedOneIsFinishedLater) {
    const std::string registry = "Fehler beim \xDC"
                                 "bertragen in die Registry: HKEY_LOCAL_MACHINE\\";
    struct Case {
        const char* name;
        std::string blocked; // a drive folder, or a key below HKEY_LOCAL_MACHINE
        std::string summary; // of the removal by the user
        bool fileStays;      // C:\QDL\P\P.bin
    };
    // clang-format off
    const Case cases[] = {
        {"a registry value of the uninstall section", "Software\\QDL Kalvoria GmbH\\P",
         "setup: fehlgeschlagen: P (" + registry + "Software\\QDL Kalvoria GmbH\\P)", false},
        {"the entry in the system's list", kEntry,
         "setup: fehlgeschlagen: P (" + registry + kEntry + ")", false},
        {"the folder of the entries in the system's list", "Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall",
         "setup: fehlgeschlagen: P (" + registry + kEntry + ")", false},
        {"a file", "C:\\QDL\\P",
         "setup: fehlgeschlagen: P (Die Datei <C:\\QDL\\P\\P.bin> konnte nicht gel\xF6scht werden: "
         "0x00000005(5) - Access is denied.)", true},
        {"an ini entry", "C:\\QDL\\Conf",
         "setup: fehlgeschlagen: P (Fehler beim Zugriff auf die Datei C:\\QDL\\Conf\\P.ini: "
         "0x00000005(5) - Access is denied.)", false},
        {"a link", kLinkFolder,
         std::string("setup: deinstalliert: P 1.0; Neustart erforderlich: ") + kLink + ", " + kLinkFolder +
             ", D:\\SETUP", false},
        {"the links' folder", "C:\\Documents and Settings\\User\\Start Menu\\Programs",
         std::string("setup: deinstalliert: P 1.0; Neustart erforderlich: ") + kLinkFolder + ", D:\\SETUP", false},
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetupWorld world;
        WriteProduct();
        WriteSetupFiles("1=P.inf\n");
        ASSERT_EQ(Quiet("/q"), 0) << Summary(world);
        const bool removed = c.summary.find("deinstalliert") != std::string::npos;
        Block(Folder(world, c.blocked));
        EXPECT_EQ(QuietAsUser(world, "/q /rP"), removed ? 0 : 1);
        EXPECT_EQ(Summary(world), c.summary);
        EXPECT_EQ(SetupWorld::Exists("C:\\QDL\\P\\P.bin"), c.fileStays);
        if (removed) {
            // A run while the place is still refused leaves what waits to the next one.
            EXPECT_EQ(QuietAsUser(world, "/q /rP"), 1);
            EXPECT_EQ(Summary(world), "setup: keine installierte Komponente P");
            EXPECT_TRUE(SetupWorld::Exists(kLinkFolder));
        }
        Clear(Folder(world, c.blocked));
        if (removed) {
            EXPECT_FALSE(SetupWorld::KeyExists(Record()));
            EXPECT_FALSE(SetupWorld::KeyExists(kEntry));
            EXPECT_TRUE(SetupWorld::Exists(kLinkFolder)); // for the next start
            EXPECT_EQ(Quiet("/q /rP"), 1);
            EXPECT_EQ(Summary(world), "setup: keine installierte Komponente P");
            EXPECT_FALSE(SetupWorld::Exists(kLinkFolder));
            continue;
        }
        // What its next removal needs, and nothing waiting for a restart.
        ExpectWhole("P");
        for (const char* file : {"D:\\SETUP\\P.inf", "D:\\SETUP\\setup.ini", "D:\\SETUP\\setup"})
            EXPECT_TRUE(SetupWorld::Exists(file)) << file;
        EXPECT_TRUE(ls::test::PendingList().empty());

        EXPECT_EQ(Quiet("/q /rP"), 0);
        EXPECT_EQ(Summary(world), "setup: deinstalliert: P 1.0; Neustart erforderlich: D:\\SETUP");
        EXPECT_FALSE(SetupWorld::KeyExists(Record()));
        EXPECT_FALSE(SetupWorld::KeyExists(kEntry));
        EXPECT_FALSE(SetupWorld::KeyExists("Software\\QDL Kalvoria GmbH"));
        EXPECT_FALSE(SetupWorld::Exists("C:\\QDL\\P"));
        EXPECT_EQ(SetupWorld::Read("C:\\QDL\\Conf\\P.ini").find("Level"), std::string::npos);
        EXPECT_FALSE(SetupWorld::Exists("D:\\SETUP\\setup"));
    }
}

// Two products of one setup folder removed in one run, the first failing:
// the second's removal leaves the setup program, the setup ini and the
// first one's INF to the first one's record, which a later removal takes
// with them.
TEST(Removal, AProductLeftKeepsTheSetupFilesOfItsFolder) {
    SetupWorld world;
    WriteProduct("A");
    WriteProduct("B");
    WriteSetupFiles("1=A.inf\n2=B.inf\n");
    ASSERT_EQ(Quiet("/q"), 0) << Summary(world);
    Block(pf::ToHostPath("C:\\QDL\\A"));
    EXPECT_EQ(QuietAsUser(world, "/q /r /MARKALL"), 1);
    EXPECT_EQ(Summary(world), "setup: deinstalliert: B 1.0; fehlgeschlagen: A (Die Datei <C:\\QDL\\A\\A.bin> konnte "
                              "nicht gel\xF6scht werden: 0x00000005(5) - Access is denied.)");
    Clear(pf::ToHostPath("C:\\QDL\\A"));
    ExpectWhole("A");
    for (const char* file : {"D:\\SETUP\\A.inf", "D:\\SETUP\\setup.ini", "D:\\SETUP\\setup"})
        EXPECT_TRUE(SetupWorld::Exists(file)) << file;
    EXPECT_FALSE(SetupWorld::Exists("D:\\SETUP\\B.inf"));

    EXPECT_EQ(Quiet("/q /r /MARKALL"), 0);
    EXPECT_EQ(Summary(world), "setup: deinstalliert: A 1.0; Neustart erforderlich: D:\\SETUP");
    for (const char* file : {"D:\\SETUP\\A.inf", "D:\\SETUP\\setup.ini", "D:\\SETUP\\setup"})
        EXPECT_FALSE(SetupWorld::Exists(file)) << file;
    EXPECT_FALSE(SetupWorld::KeyExists("Software\\QDL Kalvoria GmbH"));
}

// A program of the uninstall section that aborts its product fails the
// removal with the reason it left; the record stays whole, and a removal
// once the program no longer aborts finishes: what a program left in the
// Variables key counts for its own product only. (The programs find the key
// through _REGINTERFACE_, which the install run of this process set.)
TEST(Removal, AProgramThatAbortsItsProductFailsTheRemoval) {
    SetupWorld world;
    WriteProduct("P", "RunPre = \"§LS_TEST_CHILD§ set Abort 1 set AbortReason 'in use'\", , INFINITE\n");
    WriteSetupFiles("1=P.inf\n");
    ASSERT_EQ(Quiet("/q"), 0) << Summary(world);
    EXPECT_EQ(Quiet("/q /rP"), 1);
    EXPECT_EQ(Summary(world), "setup: fehlgeschlagen: P (in use)");
    ExpectWhole("P");
    WriteProduct("P");
    EXPECT_EQ(Quiet("/q /rP"), 0);
    EXPECT_EQ(Summary(world), "setup: deinstalliert: P 1.0; Neustart erforderlich: D:\\SETUP");
    EXPECT_FALSE(SetupWorld::KeyExists(Record()));
}
