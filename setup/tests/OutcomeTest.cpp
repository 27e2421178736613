#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <string>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include "QuietRuns.h"
#include "ReadBack.h"
#include "SetupWorld.h"

using namespace ls::setup;
namespace pf = ls::platform;

namespace {

// The product P as the README's example makes one: a file, its SetupPath
// written by its own AddReg, the file deleted again at removal. `remove`
// is the uninstall section's DelFiles line, `more` more lines of the
// install section, `sections` its Uninstall line.
void WriteProduct(const char* remove = "P.Files", const std::string& more = "",
                  const std::string& sections = "P.Remove") {
    SetupWorld::Write("D:\\SETUP\\DISK1\\p.bin", "program");
    SetupWorld::WriteInf("p.inf", "[AppSetup]\nInstall = P.Install,, P, 1.0, QDL\\P, DISK1,, 1\n"
                                  "[P.Install]\nCopyFiles = P.Files\nAddReg = P.Reg\nUninstall = " +
                                      sections + "\n" + more + "[P.Remove]\nDelFiles = " + remove +
                                      "\n[P.Files]\np.bin\n[P.Reg]\n"
                                      "HKLM, Software\\QDL Kalvoria GmbH\\Setup\\CurrentVersion\\Uninstall\\P, "
                                      "SetupPath, , %1%\n[DestinationDirs]\nP.Files = 32768\n");
}

void Exchange(const std::string& a, const std::string& b) {
    ASSERT_EQ(::renameat2(AT_FDCWD, a.c_str(), AT_FDCWD, b.c_str(), RENAME_EXCHANGE), 0) << a << " " << b;
}

// Host paths of the sandbox in the table below: "{RECORD}" the folder of P's
// record, "{UNINSTALL}" the folder of the setup Uninstall key, "{QDL}" the
// folder C:\QDL, "{ASIDE}" a place beside the drives and the registry.
std::string Place(const SetupWorld& world, std::string text) {
    const std::string uninstall = world.Dir().File("registry") +
                                  "/HKEY_LOCAL_MACHINE/Software/QDL%20Kalvoria%20GmbH/Setup/CurrentVersion/Uninstall";
    const std::pair<const char*, std::string> places[] = {{"{RECORD}", uninstall + "/P"},
                                                          {"{UNINSTALL}", uninstall},
                                                          {"{QDL}", pf::ToHostPath("C:\\QDL")},
                                                          {"{ASIDE}", world.Dir().File("aside")}};
    for (const auto& [name, place] : places)
        for (size_t at; (at = text.find(name)) != std::string::npos;) text.replace(at, std::strlen(name), place);
    return text;
}

// The last uninstall section of P, whose program exchanges the folder for
// the link "{ASIDE}" (made by Link: to a folder outside that holds the file)
// while the removal runs, as another process could. Unlink puts the folder
// back and takes the link away, so that the program of the next removal
// finds nothing to exchange.
std::string ExchangedAtTheEnd(const char* folder) {
    return std::string("[P.Late]\nRunPre = \"§LS_TEST_CHILD§ exchange ") + folder + " {ASIDE}\", , INFINITE\n";
}
void Link(const SetupWorld& world, const char* file) {
    const std::string outside = world.Outside() + "/flip";
    SetupWorld::Write(outside + file, "outside");
    ASSERT_EQ(::symlink(outside.c_str(), Place(world, "{ASIDE}").c_str()), 0);
}
void Unlink(const SetupWorld& world, const char* folder) {
    Exchange(Place(world, folder), Place(world, "{ASIDE}"));
    ASSERT_EQ(::unlink(Place(world, "{ASIDE}").c_str()), 0);
}

} // namespace

// A removal that fails keeps the product's record with what is left (the
// files its delete sections could not delete as FILE values), its entry in
// the system's list and its INF, names why, and ends with exit code 1; what
// it removed stays removed. Once the cause is gone, a later removal
// finishes. So fails a removal that leaves a file, one whose record cannot
// be deleted (or is exchanged for a link meanwhile), and one whose last
// step, the target's folder, is refused.
TEST(Outcome, AFailedRemovalKeepsTheRecordAndALaterOneFinishes) {
    const std::string registry = "Fehler beim \xDC"
                                 "bertragen in die Registry: HKEY_LOCAL_MACHINE\\Software\\QDL Kalvoria GmbH\\Setup\\"
                                 "CurrentVersion\\Uninstall\\P";
    using Step = void (*)(const SetupWorld& world);
    struct Case {
        const char* name;
        const char* remove;    // the DelFiles line of the uninstall section
        const char* exchanged; // the folder a program of its last uninstall section exchanges for a link, or null
        Step block;            // what stands in the way
        Step clear;            // takes it away again
        std::string reason;    // of the failed removal
        const char* left;      // Remove\FILE0 afterwards
        bool filesStay;        // p.bin is still there
        bool asUser;           // as a user who is not root (where permissions count)
    };
    // clang-format off
    const Case cases[] = {
        {"a folder with a file in it where the file was", "P.Files", nullptr,
         [](const SetupWorld&) { pf::DeleteFile("C:\\QDL\\P\\p.bin"); SetupWorld::Write("C:\\QDL\\P\\p.bin\\mine.txt", "x"); },
         [](const SetupWorld&) { pf::DeleteFile("C:\\QDL\\P\\p.bin\\mine.txt"); pf::RemoveDirectory("C:\\QDL\\P\\p.bin"); },
         "Die Datei <C:\\QDL\\P\\p.bin> konnte nicht gel\xF6scht werden: 0x00000005(5) - Access is denied.",
         "C:\\QDL\\P\\p.bin", true, false},
        {"a folder that may not be written", "P.Files", nullptr,
         [](const SetupWorld&) { ::chmod(pf::ToHostPath("C:\\QDL\\P").c_str(), 0555); },
         [](const SetupWorld&) { ::chmod(pf::ToHostPath("C:\\QDL\\P").c_str(), 0755); },
         "Die Datei <C:\\QDL\\P\\p.bin> konnte nicht gel\xF6scht werden: 0x00000005(5) - Access is denied.",
         "C:\\QDL\\P\\p.bin", true, true},
        {"a delete section that does not exist", "P.Gone", nullptr,
         [](const SetupWorld&) {},
         [](const SetupWorld&) { WriteProduct(); },
         "Fehler beim Erstellen der Dateiliste: P.Gone", "<none>", true, false},
        {"the record's folder in a folder that may not be written", "P.Files", nullptr,
         [](const SetupWorld& w) { ::chmod(Place(w, "{UNINSTALL}").c_str(), 0555); },
         [](const SetupWorld& w) { ::chmod(Place(w, "{UNINSTALL}").c_str(), 0700); },
         registry, "<none>", false, true},
        {"the record's folder holding a file that is no value", "P.Files", nullptr,
         [](const SetupWorld& w) { SetupWorld::Write(Place(w, "{RECORD}/mine.txt"), "x"); },
         [](const SetupWorld& w) { ::unlink(Place(w, "{RECORD}/mine.txt").c_str()); },
         registry, "<none>", false, false},
        {"the record's folder exchanged for a link", "P.Files", "{RECORD}",
         [](const SetupWorld& w) { Link(w, "/.values"); },
         [](const SetupWorld& w) { Unlink(w, "{RECORD}"); },
         registry, "<none>", false, false},
        // The target recorded through a folder beside it and "..", judged at
        // the end with that folder a link to a folder outside.
        {"the target's last check, a folder on its path exchanged for a link", "P.Files", "{QDL}/flip",
         [](const SetupWorld& w) {
             ASSERT_TRUE(SetupWorld::MakeFolder("C:\\QDL\\flip"));
             SetRegString(kLocalMachine, SetupWorld::ProductKey("P").c_str(), "Path", Place(w, "{QDL}/flip/../P").c_str());
             Link(w, "/P/v.txt");
         },
         [](const SetupWorld& w) { Unlink(w, "{QDL}/flip"); },
         "Der Pfad <{QDL}/flip/../P> liegt au\xDF" "erhalb der Laufwerke", "<none>", false, false},
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetupWorld world;
        WriteProduct(c.remove, Place(world, c.exchanged ? ExchangedAtTheEnd(c.exchanged) : ""),
                     c.exchanged ? "P.Remove, P.Late" : "P.Remove");
        ASSERT_EQ(Quiet("/q"), 0) << Summary(world);
        const char* listed = "Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\P";
        SetRegString(kLocalMachine, listed, "UninstallString", "D:\\SETUP\\remove.exe /RP");
        c.block(world);
        const std::string key = SetupWorld::ProductKey("P"), path = SetupWorld::Value(key, "Path");
        const TreeWatch watch(world.Dir().Path(), {"drives", "registry", "log.txt", "setup-output.txt", "aside"});
        EXPECT_EQ(c.asUser ? QuietAsUser(world, "/q /rP") : Quiet("/q /rP"), 1);
        EXPECT_EQ(Summary(world), Place(world, "setup: fehlgeschlagen: P (" + c.reason + ")"));
        EXPECT_TRUE(SetupWorld::KeyExists(listed));
        // Nothing left for a restart to take: the target's files and the setup folder stay.
        for (const auto& op : ls::test::PendingList()) ADD_FAILURE() << "queued: " << op.from;
        EXPECT_FALSE(pf::RebootRecorded());
        EXPECT_EQ(SetupWorld::Exists("C:\\QDL\\P\\p.bin"), c.filesStay);
        EXPECT_TRUE(SetupWorld::Exists("D:\\SETUP\\p.inf")); // what the next removal reads
        EXPECT_EQ(watch.Changes(), std::vector<std::string>{});

        c.clear(world);
        EXPECT_EQ(SetupWorld::Value(key, "Path"), path);
        EXPECT_EQ(SetupWorld::Value(key, "SetupPath"), "D:\\SETUP");
        EXPECT_EQ(SetupWorld::Value(ls::setup::Run().keys.remove, "FILE0"), c.left);
        EXPECT_EQ(Quiet("/q /rP"), 0);
        EXPECT_EQ(Summary(world), "setup: deinstalliert: P 1.0; Neustart erforderlich: D:\\SETUP");
        EXPECT_FALSE(SetupWorld::KeyExists(key));
        EXPECT_FALSE(SetupWorld::KeyExists(listed));
        EXPECT_FALSE(SetupWorld::Exists("C:\\QDL\\P"));
        EXPECT_FALSE(SetupWorld::KeyExists(ls::setup::Run().keys.setup)); // nothing left over
    }
}

// An install that fails after its AddReg wrote into the product's key leaves
// no half record: the retry installs where the INF says. A half key that an
// earlier run left (no Path, no Version) stands for nothing installed.
TEST(Outcome, AFailedInstallLeavesNoHalfRecord) {
    SetupWorld world;
    const std::string abort = "RunDirect = \"§LS_TEST_CHILD§ set Abort 1 set AbortReason 'no licence'\", , INFINITE\n";
    WriteProduct("P.Files", abort);
    EXPECT_EQ(Quiet("/q"), 1);
    EXPECT_EQ(Summary(world), "setup: fehlgeschlagen: P (no licence)");
    EXPECT_FALSE(SetupWorld::KeyExists(SetupWorld::ProductKey("P")));
    WriteProduct();
    EXPECT_EQ(Quiet("/q"), 0);
    EXPECT_EQ(Summary(world), "setup: installiert: P 1.0");
    EXPECT_TRUE(SetupWorld::Exists("C:\\QDL\\P\\p.bin"));
    EXPECT_EQ(SetupWorld::Value(SetupWorld::ProductKey("P"), "Path"), "C:\\QDL\\P");

    // The key as a run before this one left it.
    SetupWorld::Write("D:\\SETUP\\DISK1\\q.bin", "q");
    SetupWorld::WriteInf("q.inf",
                         "[AppSetup]\nInstall = Q.Install,, Q, 1.0, QDL\\Q, DISK1,, 1\n"
                         "[Q.Install]\nCopyFiles = Q.Files\n[Q.Files]\nq.bin\n[DestinationDirs]\nQ.Files = 32768\n");
    SetRegString(kLocalMachine, SetupWorld::ProductKey("Q").c_str(), "SetupPath", "D:\\SETUP\\");
    EXPECT_EQ(Quiet("/q /rQ"), 1);
    EXPECT_EQ(Summary(world), "setup: keine installierte Komponente Q");
    EXPECT_EQ(Quiet("/q"), 0);
    EXPECT_EQ(Summary(world), "setup: installiert: Q 1.0; bereits installiert: P 1.0");
    EXPECT_TRUE(SetupWorld::Exists("C:\\QDL\\Q\\q.bin"));
}

// What another product left in the Remove key that cannot be taken is
// dropped with a trace line; the product removed is not blamed for it.
TEST(Outcome, LeftoversThatCannotBeTakenDoNotFailARemoval) {
    struct Case {
        const char* value; // FILE0 or DIR0
        std::string path;  // "{OUT}" stands for the folder outside the drives
        std::string traced;
    };
    const Case cases[] = {
        {"DIR0", "{OUT}/dir", "RemoveComponent({OUT}/dir): outside the drives, skipped"},
        {"FILE0", "{OUT}/dir/file.txt", "RemoveComponent({OUT}/dir/file.txt): outside the drives, skipped"},
        {"DIR0", "\\\\server\\share\\dir",
         "RemoveComponent(\\\\server\\share\\dir): a network path, there are no network drives here, skipped"},
    };
    auto aim = [](std::string text, const std::string& out) {
        for (size_t at; (at = text.find("{OUT}")) != std::string::npos;) text.replace(at, 5, out);
        return text;
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        SetupWorld world;
        WriteProduct();
        ASSERT_EQ(Quiet("/q"), 0);
        SetupWorld::Register("Other", "1.0", "C:\\QDL\\Other");
        const std::string out = world.Outside();
        pf::MakeFolders(out + "/dir");
        ls::test::WriteFile(out + "/dir/file.txt", ls::test::Bytes{'x'});
        SetRegString(kLocalMachine, ls::setup::Run().keys.remove, c.value, aim(c.path, out).c_str());
        const TreeWatch watch = world.WatchOutside();
        EXPECT_EQ(Quiet("/q /rP"), 0);
        EXPECT_EQ(Summary(world), "setup: deinstalliert: P 1.0");
        EXPECT_TRUE(world.Traced(aim(c.traced, out)));
        EXPECT_EQ(SetupWorld::Value(ls::setup::Run().keys.remove, c.value), "<none>");
        EXPECT_EQ(watch.Changes(), std::vector<std::string>{});
    }
}

// A file setup appends to or creates that is a symbolic link or a pipe is
// neither written through nor waited on (the alarm ends a test that
// would): the step fails with a trace line naming it, the run says so in
// its summary, and what stands there stays as it is.
TEST(Outcome, ALinkOrAPipeWhereSetupWritesAFileFailsTheRun) {
    struct Writer {
        const char* name;
        std::string (*place)(); // the file's drive path, or its path of this machine
        bool removal;           // a removal after a successful install
        const char* traced;     // "<what>(" before the place
        const char* summary;    // the summary line before the place, and after it
        const char* after;
    };
    const Writer writers[] = {
        {"an ini file of UpdateIni", [] { return std::string("C:\\QDL\\conf.ini"); }, false, "DoUpdateIni(",
         "setup: fehlgeschlagen: P (Fehler beim Zugriff auf die Datei ", ")"},
        {"the instance lock", [] { return pf::DrivesRoot() + "/.QDL_Applikations-Setup_1.0.lock"; }, false,
         "InstanceLock(", "setup: Fehler beim Zugriff auf die Datei ", ""},
    };
    enum Kind { kLinkToAFile, kLinkToNothing, kPipe };
    for (const Writer& w : writers) {
        for (const Kind kind : {kLinkToAFile, kLinkToNothing, kPipe}) {
            SCOPED_TRACE(std::string(w.name) + (kind == kPipe          ? ", a pipe"
                                                : kind == kLinkToAFile ? ", a link to a file"
                                                                       : ", a link to nothing"));
            SetupWorld world;
            WriteProduct("P.Files", "UpdateIni = P.Ini\n[P.Ini]\nC:\\QDL\\conf.ini, S, K, V\n");
            if (w.removal) {
                ASSERT_EQ(Quiet("/q"), 0) << Summary(world);
            }
            const std::string out = world.Outside();
            SetupWorld::Write(out + "/victim.txt", "keep");
            const std::string place = w.place();
            const std::string host = pf::ToHostPath(place);
            ASSERT_EQ(host.compare(0, world.Dir().Path().size(), world.Dir().Path()), 0) << host;
            ASSERT_TRUE(SetupWorld::MakeFolder(pf::FolderOf(host)));
            ::unlink(host.c_str());
            if (kind == kPipe) {
                ASSERT_EQ(::mkfifo(host.c_str(), 0600), 0);
            } else {
                const std::string target = out + (kind == kLinkToAFile ? "/victim.txt" : "/missing.txt");
                ASSERT_EQ(::symlink(target.c_str(), host.c_str()), 0);
            }
            const TreeWatch watch = world.WatchOutside();
            ::alarm(60);
            EXPECT_EQ(Quiet(w.removal ? "/q /rP" : "/q"), 1);
            ::alarm(0);
            EXPECT_TRUE(world.Traced(w.traced + place + "): no regular file, not written"));
            EXPECT_EQ(Summary(world), w.summary + place + w.after);
            struct stat st;
            ASSERT_EQ(::lstat(host.c_str(), &st), 0);
            EXPECT_TRUE(kind == kPipe ? S_ISFIFO(st.st_mode) : S_ISLNK(st.st_mode));
            EXPECT_EQ(watch.Changes(), std::vector<std::string>{});
        }
    }
}

// A shortcut or the clean-up batch that cannot be written (a pipe, a device
// or a link in its place, which is neither written through nor waited on)
// leaves the product's outcome as it is, and the summary line names it, in
// either language. What stands there stays as it is.
TEST(Outcome, AShortcutOrTheCleanupBatchNotWrittenIsNamedByTheSummary) {
    const std::string link = "C:\\Documents and Settings\\User\\Start Menu\\Programs\\QDL\\P.lnk";
    const std::string batch = "C:\\WINDOWS\\TEMP\\CLRSETUP.BAT";
    enum Kind { kPipe, kDevice, kLinkToAFile };
    struct Case {
        const char* name;
        const std::string& place;
        Kind kind;
        uint32_t language;
        std::string summary;
    };
    // clang-format off
    const Case cases[] = {
        {"a shortcut that is a pipe", link, kPipe, 0,
         "setup: installiert: P 1.0 (Fehler beim Zugriff auf die Datei " + link + ")"},
        {"a shortcut that is a pipe", link, kPipe, 1, "setup: installed: P 1.0 (Error accessing file " + link + ")"},
        {"a shortcut that is a device", link, kDevice, 0,
         "setup: installiert: P 1.0 (Fehler beim Zugriff auf die Datei " + link + ")"},
        {"a shortcut that is a device", link, kDevice, 1, "setup: installed: P 1.0 (Error accessing file " + link + ")"},
        {"the clean-up batch that is a link", batch, kLinkToAFile, 0,
         "setup: deinstalliert: P 1.0 (Fehler beim Zugriff auf die Datei " + batch + "); Neustart erforderlich: D:\\SETUP"},
        {"the clean-up batch that is a link", batch, kLinkToAFile, 1,
         "setup: removed: P 1.0 (Error accessing file " + batch + "); restart required: D:\\SETUP"},
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.name) + (c.language ? ", English" : ", German"));
        SetupWorld world;
        pf::RegKey key;
        ASSERT_TRUE(OpenRegKey(kLocalMachine, ls::setup::Run().keys.currentVersion, true, key).Read());
        key.SetDword("Language", c.language);
        WriteProduct("P.Files", "ShellLink = P.Group\n[P.Group]\nFolder = QDL\nFolderFlags = 1\nLinkList = P.Links\n"
                                "[P.Links]\nP = \"P\", %32768%\\p.bin\n");
        const bool removal = c.kind == kLinkToAFile; // the batch is written by a removal
        if (removal) {
            ASSERT_EQ(Quiet("/q"), 0) << Summary(world);
        }
        const std::string out = world.Outside();
        SetupWorld::Write(out + "/victim.txt", "keep");
        const std::string host = pf::ToHostPath(c.place);
        ASSERT_TRUE(SetupWorld::MakeFolder(pf::FolderOf(host)));
        ::unlink(host.c_str());
        // A character device is made where the system lets this user make one,
        // else a link to one, which setup takes the same way (it looks at what
        // a name stands for, links followed).
        bool device = c.kind == kDevice && ::mknod(host.c_str(), S_IFCHR | 0600, ::makedev(1, 3)) == 0;
        if (c.kind == kPipe) {
            ASSERT_EQ(::mkfifo(host.c_str(), 0600), 0);
        } else if (!device) {
            ASSERT_EQ(::symlink(c.kind == kDevice ? "/dev/null" : (out + "/victim.txt").c_str(), host.c_str()), 0);
        }
        const TreeWatch watch = world.WatchOutside();
        ::alarm(60);
        EXPECT_EQ(Quiet(removal ? "/q /rP" : "/q"), 0);
        ::alarm(0);
        EXPECT_EQ(Summary(world), c.summary);
        EXPECT_EQ(SetupWorld::KeyExists(SetupWorld::ProductKey("P")), !removal);
        if (!removal) {
            // Recorded all the same, so that its removal takes what is there.
            EXPECT_EQ(SetupWorld::Value(SetupWorld::ProductKey("P"), "Item0"), link.substr(0, link.size() - 4));
        }
        struct stat st;
        ASSERT_EQ(::lstat(host.c_str(), &st), 0);
        EXPECT_TRUE(c.kind == kPipe ? S_ISFIFO(st.st_mode) : device ? S_ISCHR(st.st_mode) : S_ISLNK(st.st_mode));
        EXPECT_EQ(watch.Changes(), std::vector<std::string>{});
    }
}

// A symbolic link in the product's folder is deleted as a link at its
// removal: what it points to is never looked at, so a lock another process
// holds on that leaves nothing for a restart, and a link to nothing goes too.
TEST(Outcome, ALinkInTheProductsFolderIsDeletedAsALink) {
    for (const bool toNothing : {false, true}) {
        SCOPED_TRACE(toNothing ? "a link to nothing" : "a link to a file in use outside");
        SetupWorld world;
        WriteProduct();
        ASSERT_EQ(Quiet("/q"), 0) << Summary(world);
        const std::string target = world.Outside() + "/held.dll";
        SetupWorld::Write(target, "keep");
        const std::string file = pf::ToHostPath("C:\\QDL\\P\\p.bin");
        ASSERT_EQ(::unlink(file.c_str()), 0);
        ASSERT_EQ(::symlink(toNothing ? (target + ".gone").c_str() : target.c_str(), file.c_str()), 0);
        const TreeWatch watch = world.WatchOutside();
        {
            const InUse held(target);
            EXPECT_EQ(Quiet("/q /rP"), 0);
        }
        EXPECT_EQ(Summary(world), "setup: deinstalliert: P 1.0; Neustart erforderlich: D:\\SETUP");
        EXPECT_FALSE(SetupWorld::Exists("C:\\QDL\\P"));
        // Only the setup folder waits for the next start.
        for (const auto& op : ls::test::PendingList())
            if (op.kind != pf::PendingOperation::kReboot && op.from.find("SETUP") == std::string::npos)
                ADD_FAILURE() << "queued: " << op.from;
        EXPECT_FALSE(world.Traced("Boot(SPFILENOTIFY_FILEOPDELAYED)"));
        EXPECT_EQ(watch.Changes(), std::vector<std::string>{});
    }
}

namespace {

// The INF lines of a product's twenty programs p00.bin to p19.bin (made in
// DISK1): enough for setup to keep the names of the folder they go to.
std::string Programs() {
    std::string lines;
    for (int i = 0; i < 20; ++i) {
        const std::string name = (i < 10 ? "p0" : "p") + std::to_string(i) + ".bin";
        SetupWorld::Write("D:\\SETUP\\DISK1\\" + name, "program " + name);
        lines += name + "\n";
    }
    return lines;
}

} // namespace

// Two files swapped at once are still found in another case afterwards: by
// the uninstall program that puts the saved settings back (the removal takes
// both), and before an update, by a program that kept the library it
// replaced (the update replaces the library).
TEST(Outcome, FilesSwappedAtOnceAreFoundInAnyCase) {
    SetupWorld world;
    const std::string p = pf::ToHostPath("C:\\QDL\\P");
    // clang-format off
    SetupWorld::WriteInf("p.inf", "[AppSetup]\nInstall = P.Install,, P, 1.0, QDL\\P, DISK1,, 1\n"
                                  "[P.Install]\nCopyFiles = P.Files\nAddReg = P.Reg\nUninstall = P.Remove\n"
                                  "[P.Remove]\nRunPre = \"§LS_TEST_CHILD§ exchange " + p + "/Settings.bak " + p +
                                  "/Settings.ini\", , INFINITE\nDelFiles = P.Files, P.Settings\n"
                                  "[P.Files]\n" + Programs() + "[P.Settings]\nSETTINGS.INI\nSETTINGS.BAK\n"
                                  "[P.Reg]\nHKLM, Software\\QDL Kalvoria GmbH\\Setup\\CurrentVersion\\Uninstall\\P, "
                                  "SetupPath, , %1%\n[DestinationDirs]\nP.Files = 32768\nP.Settings = 32768\n");
    // clang-format on
    ASSERT_EQ(Quiet("/q"), 0) << Summary(world);
    SetupWorld::Write("C:\\QDL\\P\\Settings.ini", "as the user left them");
    SetupWorld::Write("C:\\QDL\\P\\Settings.bak", "as saved");
    EXPECT_EQ(Quiet("/q /rP"), 0);
    EXPECT_EQ(Summary(world), "setup: deinstalliert: P 1.0; Neustart erforderlich: D:\\SETUP");
    EXPECT_FALSE(SetupWorld::Exists("C:\\QDL\\P\\Settings.ini"));
    EXPECT_FALSE(SetupWorld::Exists("C:\\QDL\\P"));

    auto writeA = [](const char* version, const char* library) {
        SetupWorld::Write("D:\\SETUP\\DISK1\\Common.dll", std::string("library ") + version);
        // clang-format off
        SetupWorld::WriteInf("a.inf", std::string("[AppSetup]\nInstall = A.Install,, A, ") + version +
                                      ", QDL\\A, DISK1,, 1\n[A.Install]\nCopyFiles = A.Files, A.Shared\n"
                                      "Uninstall = A.Remove\n[A.Remove]\nDelFiles = A.Files\n[A.Files]\n" + Programs() +
                                      "[A.Shared]\n" + library + "\n[DestinationDirs]\nA.Files = 32768\n"
                                      "A.Shared = 32768\n");
        // clang-format on
    };
    writeA("1.0", "Common.dll");
    ASSERT_EQ(Quiet("/q"), 0) << Summary(world);
    const std::string a = pf::ToHostPath("C:\\QDL\\A");
    SetupWorld::Write("C:\\QDL\\A\\Common.new", "library patched");
    Exchange(a + "/Common.new", a + "/Common.dll");
    writeA("1.1", "COMMON.DLL");
    EXPECT_EQ(Quiet("/q"), 0);
    EXPECT_EQ(Summary(world), "setup: aktualisiert: A 1.1");
    EXPECT_EQ(SetupWorld::Read("C:\\QDL\\A\\Common.dll"), "library 1.1");
    struct stat st;
    EXPECT_NE(::lstat((a + "/COMMON.DLL").c_str(), &st), 0) << "written beside Common.dll";
}

// A product whose include INF is over 4 MiB fails; the summary says why, in
// either language.
TEST(Outcome, AnIncludeInfTooLargeIsNamedWithTheLimit) {
    const struct {
        uint32_t language;
        const char* summary;
    } kCases[] = {
        {0, "setup: fehlgeschlagen: P (Die Datei D:\\SETUP\\big.inf ist zu gro\xDF (mehr als 4 MBytes))"},
        {1, "setup: failed: P (The file D:\\SETUP\\big.inf is too large (more than 4 MBytes))"},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.language);
        SetupWorld world;
        SetupWorld::Write("D:\\SETUP\\DISK1\\p.bin", "program");
        SetupWorld::WriteInf("p.inf", "[AppSetup]\nInstall = P.Install,, P, 1.0, QDL\\P, DISK1,, 1, big.inf\n"
                                      "[P.Install]\nCopyFiles = P.Files\n[P.Files]\np.bin\n"
                                      "[DestinationDirs]\nP.Files = 32768\n");
        SetupWorld::WriteInf("big.inf", "; " + std::string(4u * 1024 * 1024, 'x') + "\n");
        pf::RegKey key;
        ASSERT_TRUE(OpenRegKey(kLocalMachine, ls::setup::Run().keys.currentVersion, true, key).Read());
        key.SetDword("Language", c.language);
        EXPECT_EQ(Quiet("/q"), 1);
        EXPECT_EQ(Summary(world), c.summary);
        EXPECT_FALSE(SetupWorld::Exists("C:\\QDL\\P\\p.bin"));
    }
}
