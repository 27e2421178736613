/*
 * Runs installs, updates and removals from small INF texts and checks what they leave behind. Each
 * test first makes a SetupWorld, then writes source files and INFs below D:\SETUP and registers
 * older products where it needs them. Catalogue turns that state into a ProductList for the
 * install calls; removals start from a filled list, a single record or a product name. Programs
 * named by the INFs are a test child that writes to a log, so the order of the log's lines proves
 * the order of the steps. State shared through ls::setup::Run(), KeptFiles() and the registry
 * carries results from one call to the next.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "FileCheck.h"
#include "FileQueue.h"
#include "InstallEngine.h"
#include "ProductCatalogue.h"
#include "ReadBack.h"
#include "RunPrograms.h"
#include "SetupCleanup.h"
#include "SetupGuard.h"
#include "SetupTexts.h"
#include "SetupWorld.h"

using namespace ls::setup;
namespace pf = ls::platform;

namespace {

// A run line of the test child: "§LS_TEST_CHILD§ <steps>" with its log file
// written as §LS_TEST_LOG§; ' stands for ".
std::string Child(const std::string& steps) {
    // The quotes opened here and closed at the end keep the whole command, blanks included, as the
    // first field of the INF line. The commas that follow it then separate the other fields.
    std::string line = "\"§LS_TEST_CHILD§ ";
    for (size_t at = 0; at < steps.size(); ++at) {
        // The match is on capitals and works at any position, also inside a longer word: "log LOG
        // pre" keeps its first word and has the second replaced. Steps must therefore not contain
        // LOG for another purpose.
        if (steps.compare(at, 3, "LOG") == 0) {
            line += "§LS_TEST_LOG§";
            // Two letters are passed here and the third by the loop's own ++at.
            at += 2;
        } else {
            line += steps[at];
        }
    }
    // The second field stays empty and the third is INFINITE; for a queued program that third
    // field turns up again as the value WAIT0.
    return line + "\", , INFINITE";
}

std::string HostOf(const std::string& drivePath) { return pf::ToHostPath(drivePath); }

// INFs and registered products have to be in place before this call, since the list is built from
// them. The target paths are completed on the finished list. The list is allocated here, and the
// caller hands it to List_ClearAll at the end.
ProductList* Catalogue(const char* folder = "D:\\SETUP") {
    auto* list = new ProductList;
    BuildProductCatalogue(folder, list);
    CompleteTargetPaths(list);
    return list;
}

// Positions count from 1, so Entry(list, 1) is the first product. The cast is unchecked, and the
// pointer must not be used after List_ClearAll.
ProductRecord* Entry(ProductList* list, int32_t i) { return static_cast<ProductRecord*>(list->GoTo(i, 1)); }

// A file with a fixed version block after a few other bytes.
std::string Versioned(uint16_t a, uint16_t b, uint16_t c, uint16_t d, const std::string& tail = "") {
    // These 11 bytes put the version block at an odd offset, so a reader that looks for it at
    // aligned positions would miss it. In the block the low byte comes first and the second number
    // of a pair stands before the first: 2, 10, 3, 7 ends in 0A 00 02 00 07 00 03 00. The append
    // gives an explicit size because the block contains zero bytes.
    std::string s = "MZ header\x01\x02";
    // clang-format off
    const uint8_t block[] = {0xBD, 0x04, 0xEF, 0xFE, 0x00, 0x00, 0x01, 0x00,
                             uint8_t(b), uint8_t(b >> 8), uint8_t(a), uint8_t(a >> 8),
                             uint8_t(d), uint8_t(d >> 8), uint8_t(c), uint8_t(c >> 8)};
    // clang-format on
    s.append(reinterpret_cast<const char*>(block), sizeof block);
    // The tail makes two files differ in contents while their versions stay equal.
    return s + tail;
}

} // namespace

// One product goes through install, queue and removal. The child is asked at several points
// whether e.bin exists, which ties each program to a moment before or after the copying.
TEST(InstallEngine, InstallAndRemovalRunTheirStepsInOrder) {
    SetupWorld world;
    const std::string bin = HostOf("C:\\QDL\\E") + "/e.bin";
    SetupWorld::Write("D:\\SETUP\\DISK1\\e.bin", "program");
    // clang-format off
    SetupWorld::WriteInf("e.inf", "[AppSetup]\nInstall = E.Install,, E, 1.0.0.0, QDL\\E, DISK1,, 1\n"
                                  "[E.Install]\nCopyFiles = E.Files\nAddReg = E.Reg\nUninstall = E.Remove\n"
                                  "RunPre = " + Child("get LOG InstallPath get LOG InstallMode get LOG InstallLanguage exists LOG " + bin + " log LOG pre") + "\n"
                                  "RunDirect = " + Child("exists LOG " + bin + " log LOG direct") + "\n"
                                  "RunPost = " + Child("log LOG post") + "\n"
                                  "[E.Remove]\nRunPre = " + Child("exists LOG " + bin + " log LOG remove") + "\n"
                                  "DelFiles = E.Files\nDelReg = E.Reg\n"
                                  "[E.Files]\ne.bin\n[E.Reg]\nHKLM, Software\\QDL\\E, Level, 0x10001, 3\n"
                                  "[DestinationDirs]\nE.Files = 32768\n");
    // clang-format on
    ProductList* list = Catalogue();
    // An install that went well gives 0 here, while UninstallSelectedProducts further down gives 1
    // for one removed product; the two results must not be read the same way.
    EXPECT_EQ(InstallSelectedProducts(ls::ui::kNoWindow, list), 0);
    EXPECT_TRUE(ls::setup::Run().allSucceeded);
    // The first three lines are the values RunPre read with get. Then e.bin is still missing for
    // RunPre and present for RunDirect, so the copying lies between them. The line "post" must not
    // be there yet.
    EXPECT_EQ(world.Log(), "C:\\QDL\\E\nStandard\nDeutsch\n" + bin + " missing\npre\n" + bin + " present\ndirect\n");
    // The trace shows what was written.
    EXPECT_TRUE(world.Traced("<SetRegString(Software\\QDL Kalvoria GmbH\\Variables,InstallLanguage,Deutsch) -> Ok"));
    EXPECT_FALSE(SetupWorld::KeyExists(ls::setup::Run().keys.variables)); // gone with the run
    // The record of the installed product.
    const std::string key = SetupWorld::ProductKey("E");
    EXPECT_EQ(SetupWorld::Value(key, "Path"), "C:\\QDL\\E");
    EXPECT_EQ(SetupWorld::Value(key, "InfFile"), "e.inf");
    EXPECT_EQ(SetupWorld::Value(key, "InstallSection"), "E.Install");
    EXPECT_EQ(SetupWorld::Value(key, "Version"), "1.0.0.0");
    // A missing key and a missing value both give -1, so the same check serves after the install,
    // where it gives 3, and after the removal. The key is opened with false for create, so that
    // looking does not make it.
    auto level = [] {
        pf::RegKey k;
        uint32_t v = 0;
        return OpenRegKey(kLocalMachine, "Software\\QDL\\E", false, k).Read() && k.GetDword("Level", v) ? int(v) : -1;
    };
    EXPECT_EQ(level(), 3);
    // RunPost waits in the queue for the end of the run.
    EXPECT_EQ(SetupWorld::Value(ls::setup::Run().keys.runOnce, "WAIT0"), "INFINITE");
    // The queue outlives the install call and is run separately. Afterwards its key is gone, so a
    // second call would not find the same programs again.
    RunQueuedPrograms();
    EXPECT_TRUE(world.Log().ends_with("direct\npost\n"));
    EXPECT_FALSE(SetupWorld::KeyExists(ls::setup::Run().keys.runOnce));
    List_ClearAll(list);

    // The removal runs its RunPre while the files are still there.
    std::strcpy(ls::setup::Run().component, "E");
    list = new ProductList;
    // The product is chosen by Run().component, which has to be set first; with E there the list
    // gets one entry.
    GetProductUninstallInfo(list, false);
    ASSERT_EQ(list->Count(), 1);
    EXPECT_EQ(UninstallSelectedProducts(ls::ui::kNoWindow, list), 1);
    EXPECT_TRUE(world.Log().ends_with("post\n" + bin + " present\nremove\n"));
    EXPECT_FALSE(SetupWorld::Exists("C:\\QDL\\E"));
    EXPECT_FALSE(SetupWorld::KeyExists(key));
    // E.Reg is named by AddReg in the install section and by DelReg in the removal section, so one
    // list both writes and takes back the value.
    EXPECT_EQ(level(), -1);
    EXPECT_FALSE(SetupWorld::Exists("D:\\SETUP\\e.inf"));             // no other product names it
    EXPECT_FALSE(SetupWorld::KeyExists(ls::setup::Run().keys.setup)); // the last product went
    List_ClearAll(list);
}

// RunDirect runs after the copying but before the record is written and RunPost is queued. An
// abort at that point therefore leaves a.bin in place and skips both later steps.
TEST(InstallEngine, AnAbortFromRunDirectKeepsTheFilesAndWritesNoRecord) {
    SetupWorld world;
    SetupWorld::Write("D:\\SETUP\\DISK1\\a.bin", "program");
    // clang-format off
    SetupWorld::WriteInf("a.inf", "[AppSetup]\nInstall = A.Install,, A, 1.0, QDL\\A, DISK1,, 1\n"
                                  "[A.Install]\nCopyFiles = A.Files\n"
                                  "RunDirect = " + Child("set Abort 2 set AbortReason 'no licence'") + "\n"
                                  "RunPost = " + Child("log LOG post") + "\n"
                                  "[A.Files]\na.bin\n[DestinationDirs]\nA.Files = 32768\n");
    // clang-format on
    ProductList* list = Catalogue();
    InstallSelectedProducts(ls::ui::kNoWindow, list);
    const ProductRecord* a = Entry(list, 1);
    // The child sets Abort to 2 and the record holds 1, so the field tells that the product was
    // aborted and not which value the program gave. The reason is taken over word for word.
    EXPECT_EQ(a->Abort, 1u);
    EXPECT_STREQ(a->AbortReason, "no licence");
    EXPECT_TRUE(SetupWorld::Exists("C:\\QDL\\A\\a.bin"));
    EXPECT_FALSE(SetupWorld::KeyExists(SetupWorld::ProductKey("A")));
    EXPECT_FALSE(SetupWorld::KeyExists(ls::setup::Run().keys.runOnce)); // RunPost not queued
    EXPECT_FALSE(ls::setup::Run().allSucceeded);
    List_ClearAll(list);
}

// Both products copy from the same [Files] section, so a difference in the outcome can only come
// from their RunPre programs.
TEST(InstallEngine, AFailedSystemCheckAbortsOnlyItsOwnProduct) {
    SetupWorld world;
    SetupWorld::Write("D:\\SETUP\\DISK1\\p.bin", "program");
    // clang-format off
    SetupWorld::WriteInf("p.inf", "[AppSetup]\nInstall = P1.Install,, P1, 1.0, QDL\\P1, DISK1,, 1\n"
                                  "Install = P2.Install,, P2, 1.0, QDL\\P2, DISK1,, 1\n"
                                  "[P1.Install]\nCopyFiles = Files\n"
                                  "RunPre = " + Child("set SysCheck.Result 0 set SysCheck.Comment 'too old'") + "\n"
                                  "[P2.Install]\nCopyFiles = Files\nRunPre = " + Child("log LOG second") + "\n"
                                  "[Files]\np.bin\n[DestinationDirs]\nFiles = 32768\n");
    // clang-format on
    ProductList* list = Catalogue();
    InstallSelectedProducts(ls::ui::kNoWindow, list);
    const ProductRecord* p1 = Entry(list, 1);
    EXPECT_EQ(p1->Abort, 1u);
    // The reason is the general text with the component's name, not the child's comment "too old".
    EXPECT_STREQ(p1->AbortReason, "Die Installation wurde durch die Komponente P1 abgebrochen");
    // RunPre comes before the copying, so unlike an abort from RunDirect this one leaves no file
    // behind.
    EXPECT_FALSE(SetupWorld::Exists("C:\\QDL\\P1\\p.bin"));
    EXPECT_FALSE(SetupWorld::KeyExists(SetupWorld::ProductKey("P1")));
    const ProductRecord* p2 = Entry(list, 2);
    // The reason is streamed in so that a failing check shows why P2 was aborted.
    EXPECT_EQ(p2->Abort, 0u) << p2->AbortReason;
    EXPECT_EQ(world.Log(), "second\n");
    EXPECT_TRUE(SetupWorld::Exists("C:\\QDL\\P2\\p.bin"));
    EXPECT_EQ(SetupWorld::Value(SetupWorld::ProductKey("P2"), "Version"), "1.0");
    List_ClearAll(list);
}

// Follows an update from removal of the old version to the deferred programs, next to a plain
// install of B in the same run. B shows that the deferral applies to the updated product and not
// to the run as a whole.
TEST(InstallEngine, AnUpdateKeepsTheInstallersFilesAndTheKeptFilesAndDefersItsPrograms) {
    SetupWorld world;
    // The older version, installed from this folder (no SetupPath), needs a reboot when removed.
    SetupWorld::Register("A", "1.0.0.0", "C:\\QDL\\A", 0x10001, "a.inf", "A.Install");
    SetupWorld::Write("C:\\QDL\\A\\a.bin", "old program");
    SetupWorld::Write("C:\\QDL\\A\\user.cfg", "mine");
    SetupWorld::Write("D:\\SETUP\\DISK1\\a.bin", "new program");
    SetupWorld::Write("D:\\SETUP\\DISK1\\user.cfg", "default");
    SetupWorld::Write("D:\\SETUP\\DISK1\\b.bin", "b");
    // The list of kept files reaches the install through the last field of A's Install line, which
    // names inc.inf; a.inf itself has no such section.
    SetupWorld::WriteInf("inc.inf", "[KeepUpFiles]\n1 = user.cfg\n");
    // clang-format off
    SetupWorld::WriteInf("a.inf", "[AppSetup]\nInstall = A.Install,, A, 1.1.0.0, QDL\\New, DISK1,, 1, inc.inf\n"
                                  "Install = B.Install,, B, 1.0.0.0, QDL\\B, DISK1,, 1\n"
                                  "[A.Install]\nCopyFiles = A.Files\nUninstall = A.Remove\n"
                                  "RunDirect = " + Child("log LOG direct") + "\n"
                                  "RunPost = " + Child("log LOG post") + "\n"
                                  "[A.Remove]\nDelFiles = A.Files\n"
                                  "[A.Files]\na.bin\nuser.cfg\n"
                                  "[B.Install]\nCopyFiles = B.Files\nRunPost = " + Child("log LOG b") + "\n"
                                  "[B.Files]\nb.bin\n"
                                  "[DestinationDirs]\nA.Files = 32768\nB.Files = 32768\n");
    // clang-format on
    SetupWorld::Write("D:\\SETUP\\setup", "the installer");
    ProductList* list = Catalogue();
    ASSERT_EQ(list->Count(), 2);
    // The registration made above is what links the entry to its older version. Without that link
    // A would be a first install, and the checks below would say nothing about updates.
    ASSERT_NE(Entry(list, 1)->PreviousInstall, nullptr);
    // A's Install line names QDL\New, yet the files are expected in C:\QDL\A: the folder of the
    // installed version wins over the INF.
    InstallSelectedProducts(ls::ui::kNoWindow, list);
    EXPECT_TRUE(ls::setup::Run().allSucceeded);

    // The installer's own INF and program are the new version's: they stay.
    EXPECT_TRUE(SetupWorld::Exists("D:\\SETUP\\a.inf"));
    // Compare the first test, where removing the last product that names e.inf deletes that INF.
    // Here the old version's removal meets the same a.inf the new version is being installed from.
    EXPECT_TRUE(SetupWorld::Exists("D:\\SETUP\\setup"));
    // Into the installed folder; the kept file is neither deleted nor replaced.
    EXPECT_EQ(SetupWorld::Read("C:\\QDL\\A\\a.bin"), "new program");
    EXPECT_EQ(SetupWorld::Read("C:\\QDL\\A\\user.cfg"), "mine");
    EXPECT_EQ(SetupWorld::Value(SetupWorld::ProductKey("A"), "Version"), "1.1.0.0");
    // The reboot of the removal defers A's programs to the Windows run-once key.
    const std::string windowsRunOnce = "Software\\Microsoft\\Windows\\CurrentVersion\\RunOnce";
    EXPECT_NE(SetupWorld::Value(windowsRunOnce, "00A").find("log"), std::string::npos);
    // The number in front of the product's name keeps the order: 00A is RunDirect and 01A is
    // RunPost. Even RunDirect waits, although it would run during the call in a plain install.
    EXPECT_NE(SetupWorld::Value(windowsRunOnce, "01A").find("post"), std::string::npos);
    // B is not an update: its RunPost is the first of the setup queue.
    EXPECT_TRUE(SetupWorld::Value(ls::setup::Run().keys.runOnce, "0").ends_with(" b"));
    EXPECT_EQ(SetupWorld::Value(ls::setup::Run().keys.runOnce, "1"), "<none>");
    RunQueuedPrograms();
    // Neither "direct" nor "post" appears, because RunQueuedPrograms works on the setup queue and
    // leaves the Windows key to the next start.
    EXPECT_EQ(world.Log(), "b\n");
    List_ClearAll(list);
}

// Calls the queue callback directly with the notices a copy or delete would send, so the answers
// are checked without running a queue.
TEST(InstallEngine, TheOverwriteRuleComparesVersionsElseContents) {
    SetupWorld world;
    struct Case {
        const char* name;
        std::string source, target;
        bool kept;
        uint32_t expected; // 1 copies, 0 keeps the target
    };
    const Case cases[] = {
        {"older source version", Versioned(1, 0, 0, 1), Versioned(1, 0, 0, 2), false, 0},
        {"same version, other bytes", Versioned(1, 0, 0, 2, "x"), Versioned(1, 0, 0, 2, "y"), false, 0},
        {"newer source version", Versioned(1, 0, 1, 0), Versioned(1, 0, 0, 9), true, 1},
        {"no versions, other contents", "new", "old", false, 1},
        {"no versions, other contents, kept", "new", "old", true, 0},
        {"no versions, same contents", "same", "same", false, 0},
        {"only the target has a version", "plain", Versioned(9, 0, 0, 0), false, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetupWorld::Write("C:\\src\\keep.dll", c.source);
        SetupWorld::Write("C:\\dst\\keep.dll", c.target);
        // The list is shared state, so a name left from an earlier case would turn a later
        // expected 1 into 0.
        List_RemoveAll(&KeptFiles());
        if (c.kept) {
            // Written as Keep.dll while the paths say keep.dll, so the kept names have to match
            // without regard to case.
            SetupWorld::Write("C:\\k.ini", "[KeepUpFiles]\n1=Keep.dll\n");
            ASSERT_TRUE(FileList_Fill(&KeptFiles(), "C:\\k.ini", "KeepUpFiles").Read());
        }
        // The target comes first and the source second. The callback gets the address as an
        // integer, so the structure must live until the call returns.
        pf::FilePaths paths{"C:\\dst\\keep.dll", "C:\\src\\keep.dll", 0, 0};
        EXPECT_EQ(FileQueueCallback(nullptr, pf::spfilenotify::kTargetExists, reinterpret_cast<uintptr_t>(&paths), 0),
                  c.expected);
    }
    // A kept file is not deleted either; other deletions go ahead.
    ASSERT_TRUE(FileList_Fill(&KeptFiles(), "C:\\k.ini", "KeepUpFiles").Read());
    // The list was filled again from C:\k.ini, which is still there from the last kept case. A
    // deletion names its file as the target and has no source.
    pf::FilePaths kept{"C:\\dst\\KEEP.DLL", "", 0, 0}, other{"C:\\dst\\other.dll", "", 0, 0};
    EXPECT_EQ(FileQueueCallback(nullptr, pf::spfilenotify::kStartDelete, reinterpret_cast<uintptr_t>(&kept), 0),
              pf::fileop::kSkip);
    EXPECT_EQ(FileQueueCallback(nullptr, pf::spfilenotify::kStartDelete, reinterpret_cast<uintptr_t>(&other), 0),
              pf::fileop::kDoIt);
    List_RemoveAll(&KeptFiles());
    // A read-only copy is made writable; a delayed operation asks for a reboot.
    pf::SetReadOnly("C:\\dst\\keep.dll", true);
    pf::FilePaths copied{"C:\\dst\\keep.dll", "C:\\src\\keep.dll", 0, 0};
    FileQueueCallback(nullptr, pf::spfilenotify::kEndCopy, reinterpret_cast<uintptr_t>(&copied), 0);
    EXPECT_FALSE(pf::IsReadOnly("C:\\dst\\keep.dll"));
    // The end of a copy must not ask for a reboot by itself; the flag has to be false here for the
    // check after the delayed operation to mean anything.
    EXPECT_FALSE(ls::setup::Run().rebootNeeded);
    FileQueueCallback(nullptr, pf::spfilenotify::kFileOpDelayed, reinterpret_cast<uintptr_t>(&copied), 0);
    EXPECT_TRUE(ls::setup::Run().rebootNeeded);
}

TEST(InstallEngine, FileCrcAndVersionText) {
    SetupWorld world;
    SetupWorld::Write("C:\\check.txt", "123456789");
    EXPECT_EQ(FileCRC("C:\\check.txt"), 0x2DFD2D88u);
    // A file that cannot be found gives 0 and no other sign of failure.
    EXPECT_EQ(FileCRC("C:\\missing.txt"), 0u);
    // Over the 64000-byte pieces the value runs on as over one buffer.
    std::string big(150000, '\0');
    // 150000 bytes are read as 64000, 64000 and 22000, while the loop below feeds three pieces of
    // 50000. The inner borders differ, so the values agree only if the running value is carried
    // across them correctly.
    for (size_t i = 0; i < big.size(); ++i) big[i] = char(i * 7 + 3);
    SetupWorld::Write("C:\\big.bin", big);
    uint32_t crc = 0;
    for (size_t at = 0; at < big.size(); at += 50000) crc = CrcUpdate(big.data() + at, 50000, crc);
    EXPECT_EQ(FileCRC("C:\\big.bin"), crc);

    // Room for the longest text: four numbers of five digits and three dots make 23 characters,
    // plus the closing zero.
    char version[24];
    SetupWorld::Write("C:\\v.dll", Versioned(2, 10, 3, 7));
    EXPECT_STREQ(GetFileVersionString("C:\\v.dll", version, sizeof version), "2.10.3.7");
    // A file without a version block gives an empty text, not a null pointer.
    EXPECT_STREQ(GetFileVersionString("C:\\check.txt", version, sizeof version), "");
}

// The Remove key lists leftover files as FILE0, FILE1 and so on, without naming their product.
// Ownership is worked out from the folders of the registered products.
TEST(InstallEngine, RemovingAProductKeepsTheLeftoversOfAnotherProduct) {
    SetupWorld world;
    SetupWorld::Register("A", "1.0", "C:\\QDL\\A");
    SetupWorld::Register("B", "1.0", "C:\\QDL\\B");
    SetupWorld::Write("C:\\QDL\\A\\a.log", "a");
    SetupWorld::Write("C:\\QDL\\B\\b.log", "b");
    SetupWorld::Write("C:\\QDL\\Bx.log", "not below B");
    const char* remove = ls::setup::Run().keys.remove;
    SetRegString(kLocalMachine, remove, "FILE0", "C:\\QDL\\B\\b.log");
    SetRegString(kLocalMachine, remove, "FILE1", "C:\\QDL\\A\\a.log");
    SetRegString(kLocalMachine, remove, "FILE2", "C:\\QDL\\Bx.log");
    // FILE1 lies in A's own folder and goes. FILE0 lies in B's folder and stays. FILE2 goes too:
    // C:\QDL\Bx.log begins with the letters of C:\QDL\B but is not below that folder, so no other
    // product holds it.
    EXPECT_EQ(RemoveComponent("A"), 1);
    EXPECT_FALSE(SetupWorld::Exists("C:\\QDL\\A\\a.log"));
    EXPECT_FALSE(SetupWorld::Exists("C:\\QDL\\Bx.log"));
    EXPECT_TRUE(SetupWorld::Exists("C:\\QDL\\B\\b.log"));
    // Only what is left is listed, from 0 on.
    EXPECT_EQ(SetupWorld::Value(remove, "FILE0"), "C:\\QDL\\B\\b.log");
    EXPECT_EQ(SetupWorld::Value(remove, "FILE1"), "<none>");
    EXPECT_FALSE(SetupWorld::KeyExists(SetupWorld::ProductKey("A")));
    // B's own removal takes its file.
    EXPECT_EQ(RemoveComponent("B"), 1);
    EXPECT_FALSE(SetupWorld::Exists("C:\\QDL\\B\\b.log"));

    // A product in a drive's root holds every other folder of the drive, but
    // what lies in the removed product's own folder is the removed product's.
    SetupWorld::Register("Root", "1.0", "C:\\");
    SetupWorld::Register("N", "1.0", "C:\\QDL\\N");
    SetupWorld::Write("C:\\QDL\\N\\n.log", "n");
    SetupWorld::Write("C:\\r.log", "r");
    SetRegString(kLocalMachine, remove, "FILE0", "C:\\QDL\\N\\n.log");
    SetRegString(kLocalMachine, remove, "FILE1", "C:\\r.log");
    EXPECT_EQ(RemoveComponent("N"), 1);
    EXPECT_FALSE(SetupWorld::Exists("C:\\QDL\\N\\n.log"));
    EXPECT_TRUE(SetupWorld::Exists("C:\\r.log"));
    EXPECT_EQ(SetupWorld::Value(remove, "FILE0"), "C:\\r.log");
    EXPECT_EQ(SetupWorld::Value(remove, "FILE1"), "<none>");
}

// A removal whose INF is gone removes nothing of the product: it fails, and
// its record, its entry in the system's list, its links and what lies in its
// folder stay (what the Remove key lists there is still its own). With the
// INF back, a later removal finishes the job.
TEST(InstallEngine, ARemovalWhoseInfIsGoneFailsAndKeepsItsRecord) {
    SetupWorld world;
    SetupWorld::Register("P", "1.0", "C:\\QDL\\P", 0x1, "gone.inf", "P.Install", "D:\\P");
    const std::string listed = "Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\P";
    SetRegString(kLocalMachine, listed.c_str(), "UninstallString", "D:\\P\\remove /R");
    // The record names the link without its extension; the file made next is P.lnk.
    SetRegString(kLocalMachine, SetupWorld::ProductKey("P").c_str(), "Item0", "C:\\Links\\P");
    SetupWorld::Write("C:\\Links\\P.lnk", "[ShellLink]\n");
    SetupWorld::Write("C:\\QDL\\P\\left.txt", "x");
    // Empty folders below the product's folder would stop it from being deleted, so the later
    // removal has to clear them from the inside out.
    pf::MakeDirectories("C:\\QDL\\P\\Empty\\Deeper");
    SetRegString(kLocalMachine, ls::setup::Run().keys.remove, "FILE0", "C:\\QDL\\P\\left.txt");

    // The record is filled by hand because UninstallProduct is called directly, with no list in
    // between. Its fields have to agree with what was registered above.
    ProductRecord p{};
    std::strcpy(p.Product, "P");
    std::strcpy(p.InfFile, "gone.inf");
    std::strcpy(p.InstallSection, "P.Install");
    std::strcpy(p.ManufacturerPath, "C:\\QDL\\P");
    std::strcpy(p.SetupPath, "D:\\P");
    EXPECT_EQ(UninstallProduct(ls::ui::kNoWindow, &p), 0);
    EXPECT_EQ(p.Abort, 1u);
    // The text is split after \xF6 because a hex escape takes in the hex digits that follow, and
    // the next letters are f.
    EXPECT_STREQ(p.AbortReason, "Die Datei <D:\\P\\gone.inf> konnte nicht ge\xF6"
                                "ffnet werden");
    EXPECT_TRUE(SetupWorld::KeyExists(listed));
    EXPECT_TRUE(SetupWorld::Exists("C:\\Links\\P.lnk"));
    EXPECT_EQ(SetupWorld::Value(SetupWorld::ProductKey("P"), "Path"), "C:\\QDL\\P");
    EXPECT_TRUE(SetupWorld::Exists("C:\\QDL\\P\\left.txt"));
    EXPECT_EQ(SetupWorld::Value(ls::setup::Run().keys.remove, "FILE0"), "C:\\QDL\\P\\left.txt");

    // This INF belongs in the product's setup folder D:\P, so it is written with Write and brings
    // its own [Version] section.
    SetupWorld::Write("D:\\P\\gone.inf", "[Version]\nSignature=\"$Chicago$\"\n[P.Install]\nUninstall = P.Remove\n"
                                         "[P.Remove]\nDelFiles = P.Files\n[P.Files]\nleft.txt\n"
                                         "[DestinationDirs]\nP.Files = 32768\n");
    // The same record is used again with Abort still 1 from the failed try, so the call itself has
    // to reset it.
    EXPECT_EQ(UninstallProduct(ls::ui::kNoWindow, &p), 1);
    EXPECT_EQ(p.Abort, 0u);
    EXPECT_FALSE(SetupWorld::KeyExists(SetupWorld::ProductKey("P")));
    EXPECT_FALSE(SetupWorld::KeyExists(listed));
    EXPECT_FALSE(SetupWorld::Exists("C:\\Links\\P.lnk"));
    EXPECT_FALSE(SetupWorld::Exists("C:\\QDL\\P")); // its leftover deleted, then the empty folders
    // Clearing empty folders upwards must end before the drive's root.
    EXPECT_TRUE(SetupWorld::Exists("C:\\"));
}

TEST(InstallEngine, CloseAppPostsTheCloseToWindowsOfExactlyThatTitle) {
    SetupWorld world;
    // The window procedures below hold a reference to this list, so it has to outlive the windows.
    std::vector<uint32_t> closed;
    auto make = [&](const char* title) {
        ls::ui::WindowDesc desc;
        desc.text = title;
        return ls::ui::CreateWindow(desc, [&](ls::ui::WindowHandle w, uint32_t m, ls::ui::WParam, ls::ui::LParam) {
            // The close is noted but not acted on, so the three windows exist until they are
            // destroyed at the end.
            if (m == ls::ui::msg::kClose) closed.push_back(w);
            return ls::ui::LResult(0);
        });
    };
    const ls::ui::WindowHandle trace = make("QDL Trace");
    const ls::ui::WindowHandle other = make("QDL Trace 2");
    const ls::ui::WindowHandle lower = make("qdl trace");
    SetupWorld::WriteInf("c.inf", "[C.Install]\nCloseApp = \"QDL Trace\", Nobody\n");
    pf::InfFile inf;
    ASSERT_TRUE(inf.Open("D:\\SETUP\\c.inf"));
    // The 2 counts the titles on the CloseApp line, not the windows closed: Nobody has no window,
    // and one window matches QDL Trace.
    EXPECT_EQ(DoCloseOtherApplications(inf, "C.Install"), 2);
    // The close is posted and not sent, so the window sees it once the pending messages are
    // pumped.
    ls::ui::PumpPending();
    EXPECT_EQ(closed, std::vector<uint32_t>{trace});
    for (ls::ui::WindowHandle w : {trace, other, lower}) ls::ui::DestroyWindow(w);
}

// The last field of the Install line names i.inf again. Appending it a second time would repeat
// its sections, which both the space figure and the log would show.
TEST(InstallEngine, AnIncludeFileThatIsTheInfItselfIsReadOnce) {
    SetupWorld world;
    SetupWorld::Write("D:\\SETUP\\DISK1\\i.bin", std::string(5000, 'i'));
    // clang-format off
    SetupWorld::WriteInf("i.inf", "[AppSetup]\nInstall = I.Install,, I, 1.0, QDL\\I, DISK1,, 1, i.inf\n"
                                  "[I.Install]\nCopyFiles = I.Files\nRunPre = " + Child("log LOG pre") + "\n"
                                  "[I.Files]\ni.bin\n[DestinationDirs]\nI.Files = 32768\n");
    // clang-format on
    ProductList* list = Catalogue();
    ASSERT_EQ(list->Count(), 1);
    // The 5000 bytes of i.bin are rounded up to 8192. Counting the file twice would give more.
    EXPECT_EQ(GetProductSpaceRequired(Entry(list, 1)), 8192u);
    InstallSelectedProducts(ls::ui::kNoWindow, list);
    EXPECT_EQ(Entry(list, 1)->Abort, 0u) << Entry(list, 1)->AbortReason;
    EXPECT_EQ(world.Log(), "pre\n");
    List_ClearAll(list);
}

// Both obstacles let the product into the catalogue and stop it later, so the failure has to be
// reported by the install. The large INF has 4 MiB of x plus three more bytes, just over the
// limit.
TEST(InstallEngine, AProductThatCannotBeCompletedFailsWithoutARecord) {
    struct Case {
        const char* name;
        const char* include;                // field 9 of the Install line
        void (*prepare)(const SetupWorld&); // what stands in the way
        const char* reason;
        const char* traced;
        const char* place; // what the summary names beside a reason naming none
    };
    // clang-format off
    const Case cases[] = {
        {"an include INF over 4 MiB", "big.inf",
         [](const SetupWorld&) { SetupWorld::WriteInf("big.inf", "; " + std::string(4u * 1024 * 1024, 'x') + "\n"); },
         "Die Datei D:\\SETUP\\big.inf ist zu gro\xDF (mehr als 4 MBytes)",
         "SetupOpenAppendInfFile(D:\\SETUP\\big.inf): larger than 4 MiB, not read", ""},
        {"an uninstall record that cannot be written", "",
         [](const SetupWorld& world) {
             // A file stands where the product's key would be made.
             pf::RegKey uninstall;
             // Opening with true creates the parent key, so that the file can be put below it. A
             // failing ASSERT leaves this lambda only, and the test goes on.
             ASSERT_TRUE(OpenRegKey(kLocalMachine, ls::setup::Run().keys.uninstall, true, uninstall).Read());
             ls::test::WriteFile(world.Dir().File("registry") + "/HKEY_LOCAL_MACHINE/Software/QDL%20Kalvoria%20GmbH/"
                                                                "Setup/CurrentVersion/Uninstall/P",
                                 ls::test::Bytes{'x'});
         },
         "Fehler beim \xDC" "bertragen in die Registry", "InstallProduct(P): the uninstall record cannot be written",
         "HKEY_LOCAL_MACHINE\\Software\\QDL Kalvoria GmbH\\Setup\\CurrentVersion\\Uninstall\\P"},
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new world for each case, so that the obstacle of one does not reach the next.
        SetupWorld world;
        SetupWorld::Write("D:\\SETUP\\DISK1\\p.bin", "program");
        // clang-format off
        SetupWorld::WriteInf("p.inf", std::string("[AppSetup]\nInstall = P.Install,, P, 1.0, QDL\\P, DISK1,, 1, ") +
                                          c.include + "\n[P.Install]\nCopyFiles = P.Files\n[P.Files]\np.bin\n"
                                                      "[DestinationDirs]\nP.Files = 32768\n");
        // clang-format on
        c.prepare(world);
        ProductList* list = Catalogue();
        ASSERT_EQ(list->Count(), 1);
        InstallSelectedProducts(ls::ui::kNoWindow, list);
        EXPECT_EQ(Entry(list, 1)->Abort, 1u);
        EXPECT_STREQ(Entry(list, 1)->AbortReason, c.reason);
        EXPECT_TRUE(world.Traced(c.traced));
        // The place is empty where the reason already names the file, and gives the full key where
        // the registry text names nothing.
        EXPECT_EQ(FailurePlace("P"), c.place);
        EXPECT_FALSE(ls::setup::Run().allSucceeded);
        // Holds in the second case too, where a file stands at that spot: it is not a key.
        EXPECT_FALSE(SetupWorld::KeyExists(SetupWorld::ProductKey("P")));
        List_ClearAll(list);
    }
}

TEST(InstallEngine, AProductInADrivesRootIsRemovedWithoutEmptyingTheDrive) {
    SetupWorld world;
    SetupWorld::Write("D:\\SETUP\\DISK1\\r.bin", "program");
    SetupWorld::WriteInf("r.inf",
                         "[AppSetup]\nInstall = R.Install,, R, 1.0, C:\\, DISK1,, 1\n"
                         "[R.Install]\nCopyFiles = R.Files\nUninstall = R.Remove\n"
                         "[R.Remove]\nDelFiles = R.Files\n[R.Files]\nr.bin\n[DestinationDirs]\nR.Files = 32768\n");
    pf::MakeDirectories("C:\\Empty\\Deeper");
    pf::MakeDirectories("C:\\WINDOWS\\Empty");
    ProductList* list = Catalogue();
    InstallSelectedProducts(ls::ui::kNoWindow, list);
    EXPECT_EQ(Entry(list, 1)->Abort, 0u) << Entry(list, 1)->AbortReason;
    EXPECT_TRUE(SetupWorld::Exists("C:\\r.bin"));
    List_ClearAll(list);
    std::strcpy(ls::setup::Run().component, "R");
    list = new ProductList;
    GetProductUninstallInfo(list, false);
    EXPECT_EQ(UninstallSelectedProducts(ls::ui::kNoWindow, list), 1);
    EXPECT_FALSE(SetupWorld::Exists("C:\\r.bin"));
    EXPECT_TRUE(SetupWorld::Exists("C:\\Empty\\Deeper"));
    EXPECT_TRUE(SetupWorld::Exists("C:\\WINDOWS\\Empty"));
    EXPECT_TRUE(world.Traced("UninstallProduct(C:\\): a drive's root, skipped"));
    // The root must not be put off for later deletion either, so the pending operations are
    // searched as well.
    for (const pf::PendingOperation& op : ls::test::PendingList()) EXPECT_NE(op.from, "C:\\");
    List_ClearAll(list);
}
