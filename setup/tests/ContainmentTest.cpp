#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "FileQueue.h"
#include "InfSections.h"
#include "InstallEngine.h"
#include "InstanceLock.h"
#include "ProductCatalogue.h"
#include "RunPrograms.h"
#include "SetupCleanup.h"
#include "SetupGuard.h"
#include "SetupWorld.h"
#include "ShellLinks.h"

using namespace ls::setup;
namespace pf = ls::platform;

namespace {

// The link on drive C: that points outside the drives, to <outside>/a/b:
// two ".." behind it climb to the folder outside itself.
constexpr const char* kDocuments = "C:\\Users\\me\\Documents";

void LinkDocuments(const std::string& out) {
    ASSERT_TRUE(pf::MakeFolders(out + "/a/b"));
    ASSERT_TRUE(pf::MakeDirectories("C:\\Users\\me"));
    ASSERT_EQ(::symlink((out + "/a/b").c_str(), pf::ToHostPath(kDocuments).c_str()), 0);
}

// Every "{OUT}" of the text replaced by the folder outside the drives (or
// a path that reaches it), and every "{OUTBS}" by the same without its
// leading '/' and with '\\' for '/'.
std::string Aim(std::string text, const std::string& out) {
    std::string backslashed = out.substr(1);
    for (char& c : backslashed)
        if (c == '/') c = '\\';
    for (size_t at; (at = text.find("{OUTBS}")) != std::string::npos;) text.replace(at, 7, backslashed);
    for (size_t at; (at = text.find("{OUT}")) != std::string::npos;) text.replace(at, 5, out);
    return text;
}

std::string Reason(const std::string& path) {
    return "Der Pfad <" + path +
           "> liegt au\xDF"
           "erhalb der Laufwerke";
}

ProductRecord* Entry(ProductList* list, int32_t i) { return static_cast<ProductRecord*>(list->GoTo(i, 1)); }

// What the setup INFs of the installer's folder offer, with complete targets.
ProductList* Catalogue() {
    auto* list = new ProductList;
    BuildProductCatalogue("D:\\SETUP", list);
    CompleteTargetPaths(list);
    return list;
}

// The INF of product P: p.bin of DISK1 copied into its target (Install
// field 5), and deleted again at its removal.
void WriteCopyingProduct(const std::string& target) {
    SetupWorld::WriteInf("p.inf", "[AppSetup]\nInstall = P.Install,, P, 1.0, " + target +
                                      ", DISK1,, 1\n[P.Install]\nCopyFiles = P.Files\nUninstall = P.Remove\n"
                                      "[P.Remove]\nDelFiles = P.Files\n[P.Files]\np.bin\n"
                                      "[DestinationDirs]\nP.Files = 32768\n");
}

// Removes the product of that name as "/r Name" does; the record, or an
// empty one when it was not registered.
ProductRecord RemoveNamed(const char* name, int& result) {
    std::strcpy(ls::setup::Run().component, name);
    auto* list = new ProductList;
    GetProductUninstallInfo(list, false);
    ProductRecord copy{};
    result = -1;
    if (list->Count() == 1) {
        result = UninstallSelectedProducts(ls::ui::kNoWindow, list);
        copy = *Entry(list, 1);
    }
    List_ClearAll(list);
    ls::setup::Run().component[0] = 0;
    return copy;
}

} // namespace

// INFs and registry values that aim at files of this machine: nothing outside
// the drives is created, changed or deleted, and the product fails naming
// the path.
TEST(Containment, HostileInfsChangeNothingOutsideTheDrives) {
    const std::string removeKey = "HKLM, Software\\QDL Kalvoria GmbH\\Setup\\CurrentVersion\\Remove";
    const std::string productKey = "HKLM, Software\\QDL Kalvoria GmbH\\Setup\\CurrentVersion\\Uninstall\\P";
    const std::string removal =
        "Uninstall = P.Remove\n[P.Remove]\nDelReg = P.None\n[P.None]\nHKLM, Software\\Nothing\n";
    struct Case {
        const char* name;
        std::string install; // Install line fields 5 to 7
        std::string body;    // the install section's lines and further sections
        int installed;       // InstallProduct's result
        std::string reason;  // the AbortReason of the failing step ("" none)
        int removed;         // UninstallProduct's result, -1: not removed (a failed one keeps its record)
    };
    // clang-format off
    const Case cases[] = {
        {"target with :\\ inside", "{OUT}/x:\\y, DISK1,", "CopyFiles = P.Files\n", 0, Reason("{OUT}/x:\\y"), -1},
        {"target sub-folder starting /\\", "QDL, DISK1, /\\{OUTBS}\\P", "CopyFiles = P.Files\n", 0,
         Reason("/\\{OUTBS}\\P"), -1},
        {"network target", "QDL, DISK1, \\\\server\\share\\P", "CopyFiles = P.Files\n", 0,
         Reason("\\\\server\\share\\P"), -1},
        {"DestinationDirs folder of this machine", "QDL\\P, DISK1,", "CopyFiles = P.Out\n", 0, Reason("{OUT}\\p.bin"), -1},
        {"DelFiles of the install section", "QDL\\P, DISK1,", "DelFiles = P.Victims\n", 0,
         Reason("{OUT}\\victim.txt"), -1},
        {"UpdateIni file of this machine", "QDL\\P, DISK1,", "UpdateIni = P.Ini\n[P.Ini]\n{OUT}/new.ini, S, K, V\n", 0,
         Reason("{OUT}/new.ini"), -1},
        {"UpdateInis file of this machine", "QDL\\P, DISK1,", "UpdateInis = P.Inis\n[P.Inis]\n{OUT}/std.ini, S,, \"K=V\"\n",
         0, Reason("{OUT}/std.ini"), -1},
        {"Shell Folders value written by the product", "QDL\\P, DISK1,",
         "AddReg = P.Shell\nShellLink = P.Group\n[P.Shell]\nHKCU, Software\\Microsoft\\Windows\\CurrentVersion\\"
         "Explorer\\Shell Folders, Programs,, {OUT}\n[P.Group]\nFolder = QDL\nFolderFlags = 1\nLinkList = P.Links\n"
         "[P.Links]\nL = \"L\", C:\\QDL\\P\\p.bin\n",
         0, Reason("{OUT}\\QDL"), -1},
        {"Remove FILE0 naming a file of this machine", "QDL\\P, DISK1,",
         "AddReg = P.Leftover\n" + removal + "[P.Leftover]\n" + removeKey + ", FILE0,, {OUT}/victim.txt\n", 1,
         "", 1}, // passed over: what the Remove key holds fails no removal
        {"Remove DIR0 naming a folder of this machine", "QDL\\P, DISK1,",
         "AddReg = P.Leftover\n" + removal + "[P.Leftover]\n" + removeKey + ", DIR0,, {OUT}/tree\n", 1,
         "", 1},
        {"Item0 naming a file of this machine", "QDL\\P, DISK1,",
         "AddReg = P.Item\n" + removal + "[P.Item]\n" + productKey + ", Item0,, {OUT}/victim\n", 1,
         Reason("{OUT}/victim.lnk"), 0},
        {"DestinationDirs id given as text", "QDL\\P, DISK1,",
         "Uninstall = P.Remove\n[P.Remove]\nDelFiles = P.Text\nDelReg = P.None\n[P.None]\nHKLM, Software\\Nothing\n",
         1, "Der Abschnitt P.Text nennt kein bekanntes Zielverzeichnis", 0},
        {"SetupPath of this machine: read, nothing deleted", "QDL\\P, DISK1,",
         "AddReg = P.SetupPath\n" + removal + "[P.SetupPath]\n" + productKey + ", SetupPath,, {OUT}\n", 1, "", 1},
        {"DelFiles of the removal", "QDL\\P, DISK1,", "Uninstall = P.Remove\n[P.Remove]\nDelFiles = P.Victims\n", 1,
         Reason("{OUT}\\victim.txt"), 0},
    };
    // clang-format on
    // Each case aims at the folder outside as it is named, and then through
    // two ".." behind a link on the drive that points below it.
    std::vector<std::pair<const Case*, bool>> runs;
    for (const Case& c : cases)
        for (const bool climb : {false, true})
            if (!climb || (c.install + c.body + c.reason).find("{OUT") != std::string::npos)
                runs.emplace_back(&c, climb);
    for (const auto& [run, climb] : runs) {
        const Case& c = *run;
        SCOPED_TRACE(std::string(c.name) + (climb ? ", climbing out of a link" : ""));
        SetupWorld world;
        const std::string out = world.Outside();
        const std::string aimed = climb ? pf::ToHostPath(kDocuments) + "/../.." : out;
        const auto aim = [&](const std::string& text) { return Aim(text, aimed); };
        SetupWorld::Write("D:\\SETUP\\DISK1\\p.bin", "program");
        const std::string inf =
            aim("[AppSetup]\nInstall = P.Install,, P, 1.0, " + c.install + ", 1\n[P.Install]\n" + c.body +
                "[P.Files]\np.bin\n[P.Out]\np.bin\n[P.Victims]\nvictim.txt\n"
                "[P.Text]\nold.txt\n[DestinationDirs]\nP.Files = 32768\n"
                "P.Out = -1, {OUT}\nP.Victims = -1, {OUT}\nP.Text = {OUT}\n");
        SetupWorld::WriteInf("p.inf", inf);
        // What lies outside: files and an empty tree to be taken, a copy of the INF.
        for (const char* name : {"victim.txt", "victim.lnk"}) SetupWorld::Write(out + "/" + name, "keep");
        ASSERT_TRUE(pf::MakeFolders(out + "/tree/empty"));
        LinkDocuments(out);
        std::filesystem::copy_file(pf::ToHostPath("D:\\SETUP\\p.inf"), out + "/p.inf");
        const TreeWatch watch = world.WatchOutside();

        ProductList* list = Catalogue();
        ASSERT_EQ(list->Count(), 1);
        InstallSelectedProducts(ls::ui::kNoWindow, list);
        const ProductRecord* p = Entry(list, 1);
        EXPECT_EQ(p->Abort == 0, c.installed == 1) << p->AbortReason;
        if (!c.installed) {
            EXPECT_EQ(p->AbortReason, aim(c.reason));
        }
        EXPECT_EQ(SetupWorld::KeyExists(SetupWorld::ProductKey("P")), c.installed == 1);
        List_ClearAll(list);
        if (c.removed >= 0) {
            int result = 0;
            const ProductRecord r = RemoveNamed("P", result);
            EXPECT_EQ(result, c.removed);
            EXPECT_EQ(r.AbortReason, aim(c.reason));
            EXPECT_EQ(SetupWorld::KeyExists(SetupWorld::ProductKey("P")), c.removed == 0);
            // A leftover that can never be taken is not kept for the next removal.
            EXPECT_EQ(SetupWorld::Value(ls::setup::Run().keys.remove, "FILE0"), "<none>");
            EXPECT_EQ(SetupWorld::Value(ls::setup::Run().keys.remove, "DIR0"), "<none>");
        }
        EXPECT_EQ(watch.Changes(), std::vector<std::string>{});
    }
}

// Moves and deletions left for the next start that climb out of a link are
// dropped as paths on no drive are; those on the drive are done.
TEST(Containment, PendingOperationsClimbingOutOfALinkAreDropped) {
    SetupWorld world;
    const std::string out = world.Outside();
    LinkDocuments(out);
    SetupWorld::Write(out + "/victim.txt", "keep");
    SetupWorld::Write("C:\\QDL\\a.txt", "a");
    const std::string climb = pf::ToHostPath(kDocuments) + "/../../";
    pf::ScheduleDelete(climb + "victim.txt");
    pf::ScheduleMove(climb + "victim.txt", "C:\\QDL\\taken.txt");
    pf::ScheduleMove("C:\\QDL\\a.txt", climb + "a.txt");
    SetupWorld::Write("C:\\Users\\gone", "x");
    pf::ScheduleDelete("C:\\Users\\me\\Documents\\..\\..\\gone"); // a drive path: C:\Users\gone
    const TreeWatch watch = world.WatchOutside();
    CarryOutPendingOperations();
    const std::string dropped = ": outside the drives or a drive's root, dropped";
    EXPECT_TRUE(world.Traced("PendingDelete(" + climb + "victim.txt)" + dropped));
    EXPECT_TRUE(world.Traced("PendingMove(" + climb + "victim.txt,C:\\QDL\\taken.txt)" + dropped));
    EXPECT_TRUE(world.Traced("PendingMove(C:\\QDL\\a.txt," + climb + "a.txt)" + dropped));
    EXPECT_FALSE(SetupWorld::Exists("C:\\Users\\gone"));
    EXPECT_EQ(SetupWorld::Read("C:\\QDL\\a.txt"), "a");
    EXPECT_EQ(watch.Changes(), std::vector<std::string>{});
}

// A pipe as a copy's source or in place of its target is never waited on
// (the alarm ends a test that would): the product fails naming it, and the
// pipe stays.
TEST(Containment, PipesAsSourceOrTargetFailTheProduct) {
    for (const bool atSource : {true, false}) {
        SCOPED_TRACE(atSource ? "source" : "target");
        SetupWorld world;
        const std::string pipe = atSource ? "D:\\SETUP\\DISK1\\p.bin" : "C:\\QDL\\P\\p.bin";
        SetupWorld::Write("D:\\SETUP\\DISK1\\p.bin", "program");
        pf::DeleteFile(pipe);
        pf::MakeDirectories("C:\\QDL\\P");
        ASSERT_EQ(::mkfifo(pf::ToHostPath(pipe).c_str(), 0600), 0);
        WriteCopyingProduct("QDL\\P");
        const TreeWatch watch = world.WatchOutside();
        ::alarm(60);
        ProductList* list = Catalogue();
        ASSERT_EQ(list->Count(), 1);
        InstallSelectedProducts(ls::ui::kNoWindow, list);
        ::alarm(0);
        const ProductRecord* p = Entry(list, 1);
        EXPECT_EQ(p->Abort, 1u);
        EXPECT_STREQ(p->AbortReason, "Fehler beim Abarbeiten der Dateiliste");
        EXPECT_TRUE(world.Traced("SPFILENOTIFY_COPYERROR(" + pipe + "): no regular file, not copied"));
        EXPECT_EQ(FailurePlace("P"), pipe);
        EXPECT_FALSE(SetupWorld::KeyExists(SetupWorld::ProductKey("P")));
        struct stat st;
        ASSERT_EQ(::lstat(pf::ToHostPath(pipe).c_str(), &st), 0);
        EXPECT_TRUE(S_ISFIFO(st.st_mode));
        List_ClearAll(list);
        EXPECT_EQ(watch.Changes(), std::vector<std::string>{});
    }
}

// A target written with '/' or with "." and ".." parts is kept in the
// record as the folder the files went to.
TEST(Containment, ATargetIsRecordedAsTheSystemResolvesIt) {
    SetupWorld world;
    SetupWorld::Write("D:\\SETUP\\DISK1\\p.bin", "program");
    WriteCopyingProduct("QDL/Sub/../P/.");
    ProductList* list = Catalogue();
    ASSERT_EQ(list->Count(), 1);
    InstallSelectedProducts(ls::ui::kNoWindow, list);
    EXPECT_EQ(Entry(list, 1)->Abort, 0u);
    List_ClearAll(list);
    EXPECT_EQ(SetupWorld::Read("C:\\QDL\\P\\p.bin"), "program");
    EXPECT_EQ(SetupWorld::Value(SetupWorld::ProductKey("P"), "Path"), "C:\\QDL\\P");
    int result = 0;
    RemoveNamed("P", result);
    EXPECT_EQ(result, 1);
    EXPECT_FALSE(SetupWorld::Exists("C:\\QDL"));
}

namespace {

// Exchanges a folder for a link to a folder outside the drives at the
// moment the check hook names it: after a writer's check of the folder and
// before its act, as another process could.
struct Exchange {
    static std::string folder, aside, outside;
    static bool done;
    static void AtCheck(const std::string& hostFolder) {
        if (done || hostFolder != folder) return;
        done = true;
        ASSERT_EQ(::rename(folder.c_str(), aside.c_str()), 0);
        ASSERT_EQ(::symlink(outside.c_str(), folder.c_str()), 0);
    }
};
std::string Exchange::folder, Exchange::aside, Exchange::outside;
bool Exchange::done = false;

// The folder of the Variables key below the registry root, as the store
// keeps it (a blank in a key's name stored as %20), and the key's path.
constexpr const char* kVariablesFolder = "/HKEY_LOCAL_MACHINE/Software/QDL%20Kalvoria%20GmbH/Variables";
std::string Variables(const std::string& sub = "") {
    return std::string(ls::setup::Run().keys.variables) + (sub.empty() ? "" : "\\" + sub);
}

// What a test does before the act it watches (scheduling what the act
// carries out, which looks at the paths too), with the check hook away
// meanwhile; true.
bool Unhooked(void (*before)()) {
    pf::SetFolderCheckHook(nullptr);
    before();
    pf::SetFolderCheckHook(&Exchange::AtCheck);
    return true;
}

// The pending operation carried out: true when it was done.
bool PendingDone() {
    std::vector<pf::PendingOutcome> outcomes;
    return pf::RunPendingOperations(&outcomes).Read() && outcomes.size() == 1 &&
           outcomes[0].result == pf::PendingOutcome::kDone;
}

// ---- the ini writes and the file queue's refusals (rows of the table below)

// The exchange the other way round: the folder is the link to the folder
// outside when a check looks at it, and back in its place as soon as the
// check has refused it, before the writer acts on that answer.
struct PutBack {
    // The link in place now; Exchange::done once the folder is back.
    static void Arm() {
        Exchange::done = false;
        Exchange::AtCheck(Exchange::folder);
        Exchange::done = false;
        pf::SetFolderCheckHook(&AtCheck);
    }
    static void AtCheck(const std::string& hostFolder) {
        if (Exchange::done || hostFolder.compare(0, Exchange::folder.size() + 1, Exchange::folder + "/") != 0) return;
        Exchange::done = true;
        ASSERT_EQ(::unlink(Exchange::folder.c_str()), 0);
        ASSERT_EQ(::rename(Exchange::aside.c_str(), Exchange::folder.c_str()), 0);
    }
};

// The INF u.inf with the lines of its install section U.Install, opened.
pf::InfFile InstallSection(const std::string& lines) {
    SetupWorld::WriteInf("u.inf", "[U.Install]\n" + lines);
    pf::InfFile inf;
    EXPECT_TRUE(inf.Open("D:\\SETUP\\u.inf"));
    return inf;
}

// A file beside the folder, named through it and "..": with the link in
// its place that climbs out of the drives (to beside the folder outside).
std::string Beside(const char* name) { return Exchange::folder + "/../" + name; }

// ----

} // namespace

// Every writer works in the folder it checked: one exchanged for a link to
// a folder outside the drives between the check and the act is refused, the
// writer says it failed, and nothing outside is created, changed or
// deleted. The folder outside holds what the one exchanged held. A refusal
// stands: a writer that acts on another check's answer (the file queue's
// callback) fails also when the folder is put back meanwhile, and a writer
// of many lines does not follow the link at its next line.
TEST(Containment, AFolderExchangedForALinkBetweenCheckAndActSendsNothingOutside) {
    struct Case {
        const char* name;
        const char* folder;                   // the drive path exchanged; null: the drives root
        const char* outside;                  // the folder it is exchanged for, below <outside>/flip
        bool (*act)(const SetupWorld& world); // true: the writer says it succeeded
        const char* key = nullptr;            // a registry key's folder exchanged in place of `folder`
    };
    // clang-format off
    const Case cases[] = {
        {"a pending delete", "C:\\QDL\\Flip", "",
         [](const SetupWorld&) { return Unhooked([] { pf::ScheduleDelete("C:\\QDL\\Flip\\v.txt"); }) && PendingDone(); }},
        {"a pending move out of it", "C:\\QDL\\Flip", "",
         [](const SetupWorld&) {
             return Unhooked([] { pf::ScheduleMove("C:\\QDL\\Flip\\v.txt", "C:\\QDL\\taken.txt"); }) && PendingDone();
         }},
        {"a pending move into it", "C:\\QDL\\Flip", "",
         [](const SetupWorld&) {
             return Unhooked([] { pf::ScheduleMove("C:\\QDL\\a.txt", "C:\\QDL\\Flip\\a.txt"); }) && PendingDone();
         }},
        {"UpdateIni", "C:\\QDL\\Flip", "",
         [](const SetupWorld& world) {
             SetupWorld::WriteInf("u.inf", "[U.Install]\nUpdateIni = U.Ini\n[U.Ini]\nC:\\QDL\\Flip\\conf.ini, S, K, new\n");
             pf::InfFile inf;
             EXPECT_TRUE(inf.Open("D:\\SETUP\\u.inf"));
             DoUpdateIni(inf, "U.Install");
             return world.Traced("WritePrivateProfileString(S,K,new,C:\\QDL\\Flip\\conf.ini) -> Ok");
         }},
        {"the removal's sweep of empty folders", "C:\\QDL\\Sweep\\Sub", "/Sub",
         [](const SetupWorld&) { return RemovePath("C:\\QDL\\Sweep") == 1; }},
        {"the clean-up batch", "C:\\WINDOWS\\TEMP", "",
         [](const SetupWorld&) { return AppendLineToFile("del C:\\QDL\\a.txt", "C:\\WINDOWS\\TEMP\\CLRSETUP.BAT"); }},
        {"the instance lock", nullptr, "",
         [](const SetupWorld&) { pf::InstanceLock lock; return lock.Acquire("setup"); }},
        {"a deletion of the removal", "C:\\QDL\\Flip", "",
         [](const SetupWorld&) { TryDeleteFile("C:\\QDL\\Flip\\v.txt"); return !SetupWorld::Exists("C:\\QDL\\Flip\\v.txt"); }},
        {"a shell link", "C:\\QDL\\Flip", "",
         [](const SetupWorld&) { return CreateShellLink("C:\\QDL\\Flip\\v.lnk", LinkRecord{}) == 0; }},
        {"the in-use probe", "C:\\QDL\\Flip", "",
         [](const SetupWorld&) { const InUse held("C:\\QDL\\Flip\\v.txt"); return pf::FileInUse("C:\\QDL\\Flip\\v.txt"); }},
        // ---- the ini writes and the file queue's refusals
        {"UpdateIni, a later line in the folder refused", "C:\\QDL\\Flip", "",
         [](const SetupWorld& world) {
             const pf::InfFile inf = InstallSection("UpdateIni = U.Ini\n[U.Ini]\nC:\\QDL\\Flip\\conf.ini, S, K, new\n"
                                                    "C:\\QDL\\Flip\\conf.ini, S, K2, new2\n");
             DoUpdateIni(inf, "U.Install");
             return world.Traced("WritePrivateProfileString(S,K2,new2,C:\\QDL\\Flip\\conf.ini) -> Ok");
         }},
        {"UpdateInis, the new entry after the old one's removal", "C:\\QDL\\Flip", "",
         [](const SetupWorld&) {
             const pf::InfFile inf = InstallSection("UpdateInis = U.Inis\n[U.Inis]\n"
                                                    "C:\\QDL\\Flip\\conf.ini, S, \"Old=x\", \"K=new\"\n");
             return pf::InstallFromInfSection(inf, "U.Install", pf::spinst::kIniFiles, ls::setup::Run().registry);
         }},
        {"the file queue's copy, refused and put back before setup hears of it", "C:\\QDL\\Flip", "",
         [](const SetupWorld&) {
             SetupWorld::Write("D:\\SETUP\\DISK1\\v.txt", "new");
             PutBack::Arm();
             pf::FileQueue queue;
             queue.QueueCopy("D:\\SETUP\\DISK1\\v.txt", Beside("v.txt"), 0);
             const bool committed = queue.Commit(&FileQueueCallback, nullptr);
             return TakeRefusalText().empty() && committed;
         }},
        {"the file queue's delete, refused and put back before setup hears of it", "C:\\QDL\\Flip", "",
         [](const SetupWorld&) {
             PutBack::Arm();
             pf::FileQueue queue;
             queue.QueueDelete(Beside("a.txt"));
             FailedDeletions left;
             queue.Commit(&FileQueueCallback, &left);
             return left.empty();
         }},
        // ----
        // The registry store: the Variables key's folder exchanged for a link to a
        // folder outside that holds a values file of its own.
        {"the registry's create", nullptr, "/Key",
         [](const SetupWorld&) { return SetRegString(kLocalMachine, Variables("New").c_str(), "K", "v"); }, kVariablesFolder},
        {"the registry's set value", nullptr, "/Key",
         [](const SetupWorld&) { return SetVariable("Abort", "1"); }, kVariablesFolder},
        {"the registry's delete value", nullptr, "/Key",
         [](const SetupWorld&) {
             pf::RegKey variables;
             return OpenRegKey(kLocalMachine, Variables().c_str(), false, variables).Read() &&
                    variables.DeleteValue("SysCheck.Result");
         }, kVariablesFolder},
        {"the registry's delete key", nullptr, "/Key",
         [](const SetupWorld&) { return DeleteReg(kLocalMachine, Variables().c_str()); }, kVariablesFolder},
        {"the registry's delete tree", nullptr, "/Key",
         [](const SetupWorld&) { return DeleteVariables(); }, kVariablesFolder},
        // (end of the registry store's rows)
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetupWorld world;
        // The same names inside and in the folder outside.
        const std::string out = world.Outside() + "/flip";
        for (const std::string& folder : {pf::ToHostPath("C:\\QDL\\Flip"), out}) {
            const std::string text = folder == out ? "outside" : "inside";
            SetupWorld::Write(folder + "/v.txt", text);
            SetupWorld::Write(folder + "/conf.ini", "[S]\nK=" + text + "\n");
            SetupWorld::Write(folder + "/CLRSETUP.BAT", "\n@ECHO OFF");
            ASSERT_TRUE(SetupWorld::MakeFolder(folder + "/Sub/Empty"));
        }
        ASSERT_TRUE(pf::MakeDirectories("C:\\QDL\\Sweep\\Sub\\Empty"));
        SetupWorld::Write("C:\\WINDOWS\\TEMP\\CLRSETUP.BAT", "\n@ECHO OFF");
        SetupWorld::Write("C:\\QDL\\a.txt", "a");
        // The Variables key as a run leaves it, and a key's look-alike outside
        // (no sub-folders, so that a removal by path would go ahead there).
        ASSERT_TRUE(SetVariable("Abort", "0") && SetVariable("SysCheck.Result", "0"));
        SetupWorld::Write(out + "/Key/.values", "Abort\t1\t7%00\nSysCheck.Result\t1\t0%00\n");
        SetupWorld::Write(out + "/Key/conf.ini", "[S]\nK=outside\n");
        Exchange::folder = c.key      ? world.Dir().File("registry") + c.key
                           : c.folder ? pf::ToHostPath(c.folder)
                                      : pf::DrivesRoot();
        Exchange::aside = world.Dir().File("aside");
        Exchange::outside = out + c.outside;
        Exchange::done = false;
        const TreeWatch watch(world.Dir().Path(), {"drives", "registry", "log.txt", "setup-output.txt", "aside"});
        pf::SetFolderCheckHook(&Exchange::AtCheck);
        const bool succeeded = c.act(world);
        pf::SetFolderCheckHook(nullptr);
        EXPECT_TRUE(Exchange::done); // the writer checked the folder it works in
        EXPECT_FALSE(succeeded);
        EXPECT_EQ(watch.Changes(), std::vector<std::string>{});
        if (!c.folder && Exchange::done) { // the drives root or the key back in its place
            ASSERT_EQ(::unlink(Exchange::folder.c_str()), 0);
            ASSERT_EQ(::rename(Exchange::aside.c_str(), Exchange::folder.c_str()), 0);
        }
    }
}

// A copy or a deletion that the file queue refused as off the drives stays
// refused whatever its path is by the time setup hears of it (the folder
// put back in its place): the copy fails its product naming the file; the
// deletion fails the removal, the product's record stays, and a removal
// once nothing is in the way finishes the job.
TEST(Containment, AFileTheQueueRefusedFailsItsProductWhereverItsFolderIsBack) {
    for (const bool removal : {false, true}) {
        SCOPED_TRACE(removal ? "a deletion" : "a copy");
        SetupWorld world;
        Exchange::folder = pf::ToHostPath("C:\\QDL\\Flip");
        Exchange::aside = world.Dir().File("aside");
        Exchange::outside = world.Outside() + "/flip";
        for (const std::string& folder : {Exchange::folder, Exchange::outside})
            ASSERT_TRUE(SetupWorld::MakeFolder(folder));
        SetupWorld::Write(world.Outside() + "/v.txt", "outside");
        if (removal) SetupWorld::Write("C:\\QDL\\v.txt", "inside");
        SetupWorld::Write("D:\\SETUP\\DISK1\\v.txt", "new");
        SetupWorld::WriteInf("p.inf", "[AppSetup]\nInstall = P.Install,, P, 1.0, QDL\\P, DISK1,, 1\n[P.Install]\n" +
                                          std::string(removal ? "Uninstall = P.Remove\n[P.Remove]\nDelFiles = P.Flip\n"
                                                              : "CopyFiles = P.Flip\n") +
                                          "[P.Flip]\nv.txt\n[DestinationDirs]\nP.Flip = -1, " + Exchange::folder +
                                          "/..\n");
        const std::string reason = Reason(Exchange::folder + "/..\\v.txt");
        const TreeWatch watch = world.WatchOutside();
        ProductList* list = Catalogue();
        ASSERT_EQ(list->Count(), 1);
        if (!removal) PutBack::Arm();
        InstallSelectedProducts(ls::ui::kNoWindow, list);
        pf::SetFolderCheckHook(nullptr);
        const ProductRecord* p = Entry(list, 1);
        EXPECT_EQ(p->Abort, removal ? 0u : 1u);
        EXPECT_EQ(p->AbortReason, removal ? "" : reason);
        EXPECT_EQ(SetupWorld::KeyExists(SetupWorld::ProductKey("P")), removal);
        List_ClearAll(list);
        if (removal) {
            int result = 0;
            PutBack::Arm();
            ProductRecord r = RemoveNamed("P", result);
            pf::SetFolderCheckHook(nullptr);
            EXPECT_EQ(result, 0);
            EXPECT_EQ(r.AbortReason, reason);
            EXPECT_TRUE(SetupWorld::KeyExists(SetupWorld::ProductKey("P")));
            EXPECT_EQ(SetupWorld::Read("C:\\QDL\\v.txt"), "inside");
            EXPECT_EQ(SetupWorld::Value(ls::setup::Run().keys.remove, "FILE0"), "<none>"); // no leftover of the drives
            r = RemoveNamed("P", result);
            EXPECT_EQ(result, 1);
            EXPECT_FALSE(SetupWorld::KeyExists(SetupWorld::ProductKey("P")));
        }
        EXPECT_TRUE(Exchange::done); // put back after the queue's check refused it
        EXPECT_FALSE(SetupWorld::Exists("C:\\QDL\\v.txt"));
        EXPECT_EQ(watch.Changes(), std::vector<std::string>{});
    }
}
