// Removals by a user who is not root, with one place at a time that may not
// be changed: every step of a removal counts, and a removal that fails keeps
// all that its next one needs.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <sys/stat.h>
#include <utility>
#include <vector>

#include "PendingOperations.h"
#include "ProductP.h"
#include "QuietRuns.h"
#include "ReadBack.h"
#include "SetupWorld.h"

using namespace ls::setup;
using namespace product_p;
namespace pf = ls::platform;

namespace {

// Not to be written (by a user who is not root, to whom it belongs), and writable again.
void Block(const std::string& folder) { ASSERT_EQ(::chmod(folder.c_str(), 0555), 0) << folder; }
void Clear(const std::string& folder) { ASSERT_EQ(::chmod(folder.c_str(), 0755), 0) << folder; }

} // namespace

// Each step of a removal made to fail in turn, as a user who is not root
// would meet it: a registry value of the uninstall section, the entry in the
// system's list and the folder that holds it, a file, an ini entry, a link.
// A step whose change stays fails the removal naming the place and why;
// the product's record and its entry stay whole, with the INF and the setup
// files beside them, and a removal once the place is writable again
// finishes. A link that may not be deleted, or a link's folder that may not
// be removed, leaves the product removed: no restart gives setup the right,
// so nothing waits for one, and the summary names the link or the folder
// and the system's reason; it stays, and no later run takes it.
TEST(Removal, EveryStepCountsAndAFailedOneIsFinishedLater) {
    const std::string registry = "Fehler beim \xDC"
                                 "bertragen in die Registry: HKEY_LOCAL_MACHINE\\";
    struct Case {
        const char* name;
        std::string blocked; // a drive folder, or a key below HKEY_LOCAL_MACHINE
        std::string summary; // of the removal by the user
        bool fileStays;      // C:\QDL\P\P.bin
        std::string stays;   // of a removal that succeeds: what the system refused, left for good
    };
    const std::string refused = " konnte nicht gel\xF6scht werden: 0x00000005(5) - Access is denied.)";
    // clang-format off
    const Case cases[] = {
        {"a registry value of the uninstall section", "Software\\QDL Kalvoria GmbH\\P",
         "setup: fehlgeschlagen: P (" + registry + "Software\\QDL Kalvoria GmbH\\P)", false, ""},
        {"the entry in the system's list", kEntry,
         "setup: fehlgeschlagen: P (" + registry + kEntry + ")", false, ""},
        {"the folder of the entries in the system's list", "Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall",
         "setup: fehlgeschlagen: P (" + registry + kEntry + ")", false, ""},
        {"a file", "C:\\QDL\\P",
         "setup: fehlgeschlagen: P (Die Datei <C:\\QDL\\P\\P.bin> konnte nicht gel\xF6scht werden: "
         "0x00000005(5) - Access is denied.)", true, ""},
        {"an ini entry", "C:\\QDL\\Conf",
         "setup: fehlgeschlagen: P (Fehler beim Zugriff auf die Datei C:\\QDL\\Conf\\P.ini: "
         "0x00000005(5) - Access is denied.)", false, ""},
        {"a link", kLinkFolder,
         std::string("setup: deinstalliert: P 1.0 (Die Datei <") + kLink + ">" + refused +
             "; Neustart erforderlich: D:\\SETUP", false, kLink},
        {"the links' folder", "C:\\Documents and Settings\\User\\Start Menu\\Programs",
         std::string("setup: deinstalliert: P 1.0 (Der Ordner <") + kLinkFolder + ">" + refused +
             "; Neustart erforderlich: D:\\SETUP", false, kLinkFolder},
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
            // A run while the place is still refused has nothing waiting (the
            // setup folder is the running setup's own).
            EXPECT_EQ(QuietAsUser(world, "/q /rP"), 1);
            EXPECT_EQ(Summary(world), "setup: keine installierte Komponente P");
        }
        Clear(Folder(world, c.blocked));
        if (removed) {
            EXPECT_FALSE(SetupWorld::KeyExists(Record()));
            EXPECT_FALSE(SetupWorld::KeyExists(kEntry));
            EXPECT_EQ(Quiet("/q /rP"), 1);
            EXPECT_EQ(Summary(world), "setup: keine installierte Komponente P");
            EXPECT_TRUE(SetupWorld::Exists(c.stays)); // said once, and left to the person
            EXPECT_TRUE(ls::test::PendingList().empty());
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

// Two products of one maker, A and Z, where a line of Z's INF deletes what
// holds A's record (the maker's whole key, as many INFs have it, the setup
// Uninstall key, A's record itself, a value of it) or setup's own
// bookkeeping that A's later runs need (the language chosen, the lists of
// what an earlier removal of A left, the programs A's install queued for the
// end of its run), or the line is of Z's install section: that line takes
// what else it names, A's record stays whole, setup's own stays, and the
// trace names each one kept; A's removal then runs in the language chosen
// and finishes what the earlier one left. In the other order Z's removal,
// the last, takes the maker's whole key.
TEST(Removal, TheRecordsOfOtherProductsSurviveEveryLineThatDeletes) {
    const std::string maker = "HKEY_LOCAL_MACHINE\\Software\\QDL Kalvoria GmbH";
    const std::string version = maker + "\\Setup\\CurrentVersion";
    const std::string uninstall = version + "\\Uninstall";
    const std::string record = "another product: " + uninstall + "\\A";
    const std::string language = "the other products: " + version + ", Language";
    const std::string lists = "the other products: " + version + "\\Remove";
    const std::string queue = "the other products: " + version + "\\RunOnce";
    const std::string leftover = "C:\\QDL\\A\\left.txt"; // what an earlier removal of A left
    struct Case {
        const char* name;
        std::string line;              // a line of Z's section that deletes
        bool install;                  // of Z's install section, else of its uninstall section
        bool zFirst;                   // Z is removed before A
        std::string traced;            // the key of the line as the trace names it
        std::vector<std::string> kept; // each entry the line kept, as the trace says: for whom, and what
        const char* how = "DelReg";    // the line's kind
        bool own = false;              // Language 1 (English), and the leftover of A listed, before Z's install
        bool oneRun = false;           // A and Z installed by one run, A's RunPost queued before Z's line
    };
    const std::string makerLine = "HKLM, Software\\QDL Kalvoria GmbH";
    const std::string versionLine = makerLine + "\\Setup\\CurrentVersion";
    // clang-format off
    const Case cases[] = {
        {"the maker's key", makerLine, false, true, maker, {record, language}},
        {"the maker's key, A removed first", makerLine, false, false, "", {}},
        {"the maker's key, another spelling", "HKLM, software\\qdl kalvoria gmbh", false, true,
         "HKEY_LOCAL_MACHINE\\software\\qdl kalvoria gmbh", {record, language}},
        {"the setup Uninstall key", versionLine + "\\Uninstall", false, true, uninstall, {record}},
        {"A's record", versionLine + "\\Uninstall\\A", false, true, uninstall + "\\A", {record}},
        {"a value of A's record", versionLine + "\\Uninstall\\A, SetupPath", false, true, uninstall + "\\A", {record}},
        {"the maker's key at Z's install", makerLine, true, true, maker, {record, language}},
        {"the maker's key over setup's own", makerLine, false, true, maker, {record, language, lists}, "DelReg", true},
        {"the setup key over setup's own", makerLine + "\\Setup", false, true, maker + "\\Setup",
         {record, language, lists}, "DelReg", true},
        {"the key of the language and the lists", versionLine, false, true, version, {record, language, lists},
         "DelReg", true},
        {"the language", versionLine + ", Language", false, true, version, {language}, "DelReg", true},
        {"the language, by AddReg", versionLine + ", Language, 0x4", false, true, version, {language}, "AddReg", true},
        {"the lists", versionLine + "\\Remove", false, true, version + "\\Remove", {lists}, "DelReg", true},
        {"a value of the lists", versionLine + "\\Remove, FILE0", false, true, version + "\\Remove", {lists},
         "DelReg", true},
        {"the maker's key over setup's own, A removed first", makerLine, false, false, "", {}, "DelReg", true},
        {"the maker's key over setup's own at Z's install", makerLine, true, true, maker, {record, language, lists},
         "DelReg", true},
        {"the maker's key at Z's install, A's program queued", makerLine, true, true, maker, {record, queue},
         "DelReg", false, true},
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetupWorld world;
        WriteProduct("A", "", c.oneRun ? "RunPost = \"§LS_TEST_CHILD§ log §LS_TEST_LOG§ post\", , INFINITE\n" : "");
        if (!c.oneRun) {
            ASSERT_EQ(Quiet("/q"), 0) << Summary(world);
        }
        if (c.own) {
            pf::RegKey key;
            ASSERT_TRUE(
                OpenRegKey(kLocalMachine, "Software\\QDL Kalvoria GmbH\\Setup\\CurrentVersion", true, key).Read());
            ASSERT_TRUE(key.SetDword("Language", 1));
            SetupWorld::Write(leftover, "left by an earlier removal");
            ASSERT_TRUE(SetRegString(kLocalMachine, "Software\\QDL Kalvoria GmbH\\Setup\\CurrentVersion\\Remove",
                                     "FILE0", leftover.c_str()));
        }
        const std::string section = "[Z.Wipe]\n" + c.line + "\n";
        const std::string wipe = std::string(c.how) + " = Z.Wipe\n";
        if (c.install) WriteProduct("Z", section, wipe);
        else WriteProduct("Z", wipe + section);
        WriteSetupFiles("1=A.inf\n2=Z.inf\n");
        ASSERT_EQ(Quiet("/q"), 0) << Summary(world);
        EXPECT_EQ(Summary(world), c.oneRun ? "setup: installiert: A 1.0, Z 1.0"
                                  : c.own  ? "setup: installed: Z 1.0; already installed: A 1.0"
                                           : "setup: installiert: Z 1.0; bereits installiert: A 1.0");
        if (c.oneRun) {
            EXPECT_EQ(world.Log(), "post\n");
        }
        ExpectWhole("A");
        const std::string removed = c.own ? "setup: removed: " : "setup: deinstalliert: ";
        const std::string restart =
            c.own ? " 1.0; restart required: D:\\SETUP" : " 1.0; Neustart erforderlich: D:\\SETUP";
        EXPECT_EQ(Quiet(c.zFirst ? "/q /rZ" : "/q /rA"), 0);
        EXPECT_EQ(Summary(world), removed + (c.zFirst ? "Z" : "A") + " 1.0");
        if (c.zFirst) {
            ExpectWhole("A");
            EXPECT_EQ(SetupWorld::Value(Record("A"), "Version"), "1.0");
        }
        if (c.own) { // what the earlier removal of A left waits for A's removal
            EXPECT_EQ(SetupWorld::Exists(leftover), c.zFirst);
        }
        EXPECT_EQ(Quiet(c.zFirst ? "/q /rA" : "/q /rZ"), 0);
        EXPECT_EQ(Summary(world), removed + (c.zFirst ? "A" : "Z") + restart);
        for (const char* product : {"A", "Z"}) {
            EXPECT_FALSE(SetupWorld::KeyExists(Record(product))) << product;
            EXPECT_FALSE(SetupWorld::Exists(std::string("C:\\QDL\\") + product)) << product;
        }
        EXPECT_FALSE(SetupWorld::Exists(kLinkFolder));
        EXPECT_FALSE(SetupWorld::KeyExists("Software\\QDL Kalvoria GmbH"));
        // Each entry kept is named once, and nothing else is named kept.
        size_t named = 0;
        for (const std::string& l : world.lines) named += l.find("): kept for ") != std::string::npos;
        EXPECT_EQ(named, c.kept.size());
        for (const std::string& what : c.kept)
            EXPECT_TRUE(world.Traced("SetupInstallFromInfSection(" + c.traced + "): kept for " + what)) << what;
    }
}
