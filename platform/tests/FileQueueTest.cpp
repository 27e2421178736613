#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include "ConfigFiles.h"
#include "DrivesSandbox.h"
#include "FileQueue.h"
#include "FolderFiles.h"
#include "InfSections.h"
#include "IniFile.h"
#include "PendingOperations.h"
#include "ReadBack.h"
#include "Registry.h"
#include "StepChild.h"

using namespace ls::platform;

namespace {

std::string Data(const char* name) { return std::string(LS_SETUP_TEST_DATA) + "/" + name; }

void Write(const std::string& host, const std::string& text) {
    ls::test::WriteFile(host, ls::test::Bytes(text.begin(), text.end()));
}

std::string Read(const std::string& path) {
    std::string content;
    FILE* f = std::fopen(ToHostPath(path).c_str(), "rb");
    if (!f) return "(missing)";
    char buf[256];
    size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) content.append(buf, n);
    std::fclose(f);
    return content;
}

// Records every notification as "NAME file" (the target's file name) and
// answers as the test says.
struct Recorder {
    std::vector<std::string> events;
    uint32_t startAnswer = fileop::kDoIt;
    uint32_t existsAnswer = 0;
    uint32_t errorAnswer = fileop::kSkip;

    static uint32_t Callback(void* context, uint32_t n, uintptr_t p1, uintptr_t p2) {
        auto* self = static_cast<Recorder*>(context);
        std::string e = spfilenotify::Name(n);
        e.erase(0, std::strlen("SPFILENOTIFY_"));
        if (n == spfilenotify::kStartSubqueue) e += " " + std::to_string(p1) + "," + std::to_string(p2);
        if (n == spfilenotify::kEndQueue) e += " " + std::to_string(p1);
        const bool paths = n != spfilenotify::kStartQueue && n != spfilenotify::kEndQueue &&
                           n != spfilenotify::kStartSubqueue && n != spfilenotify::kEndSubqueue;
        if (paths) {
            const auto* fp = reinterpret_cast<const FilePaths*>(p1);
            e += " " + fp->target.substr(fp->target.find_last_of("\\/") + 1);
            if (fp->win32Error) e += " error " + std::to_string(fp->win32Error);
        }
        self->events.push_back(e);
        switch (n) {
        case spfilenotify::kStartCopy:
        case spfilenotify::kStartDelete:
        case spfilenotify::kStartRename: return self->startAnswer;
        case spfilenotify::kTargetExists: return self->existsAnswer;
        case spfilenotify::kCopyError:
        case spfilenotify::kDeleteError:
        case spfilenotify::kRenameError: return self->errorAnswer;
        default: return DefaultQueueCallback(nullptr, n, p1, p2);
        }
    }
};

using V = std::vector<std::string>;

// The product INF with its source files on drive S:.
class FileQueueTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(MapDrive('S', box.Dir().File("cd")));
        ASSERT_TRUE(MakeDirectories("S:\\bin\\x86"));
        Write(ToHostPath("S:\\bin\\x86\\trace.exe"), "program");
        Write(ToHostPath("S:\\trace.dll"), std::string(5000, 'd'));
        Write(ToHostPath("S:\\help.hlp"), "help");
        ASSERT_TRUE(CopyFile(Data("product.inf"), "S:\\product.inf"));
        ASSERT_TRUE(inf.Open("S:\\product.inf"));
        ASSERT_TRUE(inf.SetDirectoryId(32768, "C:\\QDL\\Trace"));
    }

    DrivesSandbox box;
    InfFile inf;
};

} // namespace

TEST_F(FileQueueTest, CopiesTheSectionsOfAnInstallSectionInOrder) {
    FileQueue q;
    ASSERT_TRUE(q.InstallFilesFromInfSection(inf, "Trace.Install", "S:\\", 0x128));
    Recorder r;
    ASSERT_TRUE(q.Commit(&Recorder::Callback, &r));
    // clang-format off
    EXPECT_EQ(r.events, (V{"STARTQUEUE", "STARTSUBQUEUE 0,3", "STARTCOPY trace.exe", "ENDCOPY trace.exe",
                           "STARTCOPY trace.dll", "ENDCOPY trace.dll", "STARTCOPY TRACE.HLP", "ENDCOPY TRACE.HLP",
                           "ENDSUBQUEUE", "ENDQUEUE 1"}));
    // clang-format on
    EXPECT_EQ(Read("C:\\QDL\\Trace\\trace.exe"), "program");    // found through its source disk and folder
    EXPECT_EQ(Read("C:\\QDL\\Trace\\Help\\TRACE.HLP"), "help"); // renamed on the way
    EXPECT_TRUE(q.Operations().empty());

    // Again: a target that exists is asked for (and kept), a line with flag
    // 0x10 is not queued at all.
    ASSERT_TRUE(q.InstallFilesFromInfSection(inf, "Trace.Install", "S:\\", 0x128));
    Write(ToHostPath("C:\\QDL\\Trace\\trace.exe"), "newer");
    r.events.clear();
    ASSERT_TRUE(q.Commit(&Recorder::Callback, &r));
    EXPECT_EQ(r.events, (V{"STARTQUEUE", "STARTSUBQUEUE 0,2", "STARTCOPY trace.exe", "TARGETEXISTS trace.exe",
                           "STARTCOPY TRACE.HLP", "TARGETEXISTS TRACE.HLP", "ENDSUBQUEUE", "ENDQUEUE 1"}));
    EXPECT_EQ(Read("C:\\QDL\\Trace\\trace.exe"), "newer");

    EXPECT_FALSE(q.InstallFilesFromInfSection(inf, "No.Such.Section", "S:\\", 0));
}

TEST_F(FileQueueTest, DeletesThenRenamesThenCopiesAndLeavesFilesInUseForTheNextStart) {
    ASSERT_TRUE(MakeDirectories("C:\\QDL\\Trace"));
    Write(ToHostPath("C:\\QDL\\Trace\\trace.exe"), "old");
    Write(ToHostPath("C:\\QDL\\Trace\\trace.dll"), "busy");
    Write(ToHostPath("C:\\QDL\\Trace\\a.txt"), "a");
    const int fd = ::open(ToHostPath("C:\\QDL\\Trace\\trace.dll").c_str(), O_RDONLY);
    ASSERT_EQ(::flock(fd, LOCK_EX), 0);

    FileQueue q;
    q.QueueCopy("S:\\missing.txt", "C:\\QDL\\Trace\\m.txt", 0);
    q.QueueRename("C:\\QDL\\Trace\\a.txt", "C:\\QDL\\Trace\\b.txt");
    ASSERT_TRUE(q.QueueDeleteSection(inf, "Trace.Files"));
    Recorder r;
    ASSERT_TRUE(q.Commit(&Recorder::Callback, &r));
    // clang-format off
    EXPECT_EQ(r.events, (V{"STARTQUEUE", "STARTSUBQUEUE 2,2", "STARTDELETE trace.exe", "ENDDELETE trace.exe",
                           "STARTDELETE trace.dll", "FILEOPDELAYED trace.dll", "ENDDELETE trace.dll", "ENDSUBQUEUE",
                           "STARTSUBQUEUE 1,1", "STARTRENAME b.txt", "ENDRENAME b.txt", "ENDSUBQUEUE",
                           "STARTSUBQUEUE 0,1", "STARTCOPY m.txt", "COPYERROR m.txt error 2", "ENDCOPY m.txt error 2",
                           "ENDSUBQUEUE", "ENDQUEUE 1"}));
    // clang-format on
    EXPECT_FALSE(PathExists("C:\\QDL\\Trace\\trace.exe"));
    EXPECT_EQ(Read("C:\\QDL\\Trace\\b.txt"), "a");
    EXPECT_TRUE(PathExists("C:\\QDL\\Trace\\trace.dll"));
    ::close(fd);
    EXPECT_EQ(ls::test::RunPending(), 1u);
    EXPECT_FALSE(PathExists("C:\\QDL\\Trace\\trace.dll"));
}

TEST_F(FileQueueTest, ACopyOverAFileInUseWaitsForTheNextStartAndAnAbortEndsTheCommit) {
    ASSERT_TRUE(MakeDirectories("C:\\QDL\\Trace"));
    Write(ToHostPath("C:\\QDL\\Trace\\trace.dll"), "busy");
    const int fd = ::open(ToHostPath("C:\\QDL\\Trace\\trace.dll").c_str(), O_RDONLY);
    ASSERT_EQ(::flock(fd, LOCK_EX), 0);
    FileQueue q;
    q.QueueCopy("S:\\trace.dll", "C:\\QDL\\Trace\\trace.dll", copy::kInUseNeedsReboot);
    Recorder r;
    ASSERT_TRUE(q.Commit(&Recorder::Callback, &r));
    EXPECT_EQ(r.events, (V{"STARTQUEUE", "STARTSUBQUEUE 0,1", "STARTCOPY trace.dll", "FILEOPDELAYED trace.dll",
                           "ENDCOPY trace.dll", "ENDSUBQUEUE", "ENDQUEUE 1"}));
    EXPECT_EQ(Read("C:\\QDL\\Trace\\trace.dll"), "busy");
    ::close(fd);
    EXPECT_EQ(ls::test::RunPending(), 1u);
    EXPECT_EQ(Read("C:\\QDL\\Trace\\trace.dll"), std::string(5000, 'd'));

    q.QueueCopy("S:\\help.hlp", "C:\\QDL\\a.hlp", 0);
    q.QueueCopy("S:\\help.hlp", "C:\\QDL\\b.hlp", 0);
    r.events.clear();
    r.startAnswer = fileop::kAbort;
    EXPECT_FALSE(q.Commit(&Recorder::Callback, &r));
    EXPECT_EQ(r.events, (V{"STARTQUEUE", "STARTSUBQUEUE 0,2", "STARTCOPY a.hlp", "ENDSUBQUEUE", "ENDQUEUE 0"}));
    EXPECT_FALSE(PathExists("C:\\QDL\\a.hlp"));
}

TEST_F(FileQueueTest, SourceSizesCountInWholeUnits) {
    uint64_t size = 0;
    ASSERT_TRUE(GetSourceFileSize(inf, "Trace.Files", 4096, size));
    EXPECT_EQ(size, 4096u + 8192u); // 7 bytes and 5000 bytes
    ASSERT_TRUE(GetSourceFileSize(inf, "Trace.Files", 0, size));
    EXPECT_EQ(size, 5007u);
    EXPECT_FALSE(GetSourceFileSize(inf, "Missing.Files", 4096, size));
}

TEST_F(FileQueueTest, RegistryAndIniSectionsAreAppliedOwnerOnly) {
    Registry reg;
    ASSERT_TRUE(
        InstallFromInfSection(inf, "Trace.Install", spinst::kIniFiles | spinst::kRegistry | spinst::kIni2Reg, reg));
    RegKey key;
    ASSERT_TRUE(key.Open(reg, "HKEY_LOCAL_MACHINE\\Software\\QDL Kalvoria GmbH\\Trace"));
    std::string text;
    ASSERT_TRUE(key.GetString("Path", text));
    EXPECT_EQ(text, "C:\\QDL\\Trace");
    uint32_t level = 0;
    ASSERT_TRUE(key.GetDword("Level", level));
    EXPECT_EQ(level, 3u);
    char multi[32] = {};
    size_t size = sizeof multi;
    RegType type;
    ASSERT_EQ(key.QueryValue("Names", &type, multi, &size), RegStatus::kOk);
    EXPECT_EQ(type, RegType::kMultiString);
    EXPECT_EQ(std::string(multi, size), std::string("one\0two, three\0\0", 16));
    EXPECT_FALSE(key.HasValue("Ignored")); // HKR has no key here

    IniFile ini(ToHostPath("C:\\QDL\\Trace\\trace.ini"));
    EXPECT_EQ(ini.GetString("Options", "Level", ""), "3");

    struct stat st;
    const std::string folder = box.Dir().File("registry") + "/HKEY_LOCAL_MACHINE/Software";
    ASSERT_EQ(::stat(folder.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u);
    EXPECT_FALSE(InstallFromInfSection(inf, "Missing.Install", spinst::kRegistry, reg));
}

TEST_F(FileQueueTest, WhatLiesOnNoDriveIsNeverTouched) {
    const std::string outside = box.Dir().File("outside");
    ASSERT_TRUE(MakeFolders(outside));
    Write(outside + "/victim.txt", "keep");
    Write(outside + "/moved.txt", "keep");
    ASSERT_TRUE(MakeDirectories("C:\\QDL"));
    Write(ToHostPath("C:\\QDL\\a.txt"), "a");
    FileQueue q;
    q.QueueDelete(outside + "/victim.txt");
    q.QueueDelete("/\\" + outside.substr(1) + "\\victim.txt");
    q.QueueRename(outside + "/moved.txt", "C:\\QDL\\moved.txt");
    q.QueueRename("C:\\QDL\\a.txt", outside + "/a.txt");
    q.QueueCopy("S:\\help.hlp", outside + "/new.hlp", copy::kNoOverwrite);
    q.QueueCopy("S:\\help.hlp", outside + "/victim.txt", copy::kNoOverwrite);
    q.QueueCopy("S:\\help.hlp", "C:\\QDL\\help.hlp", 0); // the source may lie anywhere; the target counts
    Recorder r;
    r.errorAnswer = fileop::kRetry; // never retried
    ASSERT_TRUE(q.Commit(&Recorder::Callback, &r));
    // clang-format off
    EXPECT_EQ(r.events, (V{"STARTQUEUE", "STARTSUBQUEUE 2,2", "STARTDELETE victim.txt", "DELETEERROR victim.txt error 15",
                           "ENDDELETE victim.txt error 15", "STARTDELETE victim.txt",
                           "DELETEERROR victim.txt error 15", "ENDDELETE victim.txt error 15", "ENDSUBQUEUE",
                           "STARTSUBQUEUE 1,2", "STARTRENAME moved.txt", "RENAMEERROR moved.txt error 15",
                           "ENDRENAME moved.txt error 15", "STARTRENAME a.txt", "RENAMEERROR a.txt error 15",
                           "ENDRENAME a.txt error 15", "ENDSUBQUEUE", "STARTSUBQUEUE 0,3", "STARTCOPY new.hlp",
                           "COPYERROR new.hlp error 15", "ENDCOPY new.hlp error 15", "STARTCOPY victim.txt",
                           "COPYERROR victim.txt error 15", "ENDCOPY victim.txt error 15", "STARTCOPY help.hlp",
                           "ENDCOPY help.hlp", "ENDSUBQUEUE", "ENDQUEUE 1"}));
    // clang-format on
    EXPECT_EQ(Read(outside + "/victim.txt"), "keep");
    EXPECT_EQ(Read(outside + "/moved.txt"), "keep");
    EXPECT_EQ(Read(outside + "/new.hlp"), "(missing)");
    EXPECT_EQ(Read("C:\\QDL\\a.txt"), "a");
    EXPECT_EQ(Read("C:\\QDL\\help.hlp"), "help");
}

TEST_F(FileQueueTest, ASectionWithoutAKnownLocalFolderIsRefused) {
    const struct {
        const char* destination;
        FileQueue::Problem problem;
    } kCases[] = {
        {"Files = 99", FileQueue::Problem::kUnknownFolder},
        {"Files = Windows", FileQueue::Problem::kUnknownFolder}, // an id given as text
        {"Files = 32769", FileQueue::Problem::kUnknownFolder},
        {"Files = -1", FileQueue::Problem::kUnknownFolder}, // no folder after -1
        {"Files = -1, \\\\server\\share\\qdl", FileQueue::Problem::kNetworkFolder},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.destination);
        Write(ToHostPath("S:\\unknown.inf"), std::string("[Version]\nSignature=$Chicago$\n[P.Install]\n"
                                                         "CopyFiles = Good, Files\nDelFiles = Files\n[Good]\nhelp.hlp\n"
                                                         "[Files]\nhelp.hlp\n[DestinationDirs]\nGood = 32768\n") +
                                                 c.destination + "\n");
        InfFile unknown;
        ASSERT_TRUE(unknown.Open("S:\\unknown.inf"));
        unknown.SetDirectoryId(32768, "C:\\QDL\\Trace");
        FileQueue q;
        EXPECT_FALSE(q.InstallFilesFromInfSection(unknown, "P.Install", "S:\\", 0));
        EXPECT_EQ(q.LastRefusal().problem, c.problem);
        EXPECT_EQ(q.LastRefusal().section, "Files");
        ASSERT_EQ(q.Operations().size(), 1u); // only the good section's file
        EXPECT_EQ(q.Operations()[0].target, "C:\\QDL\\Trace\\help.hlp");
        FileQueue d;
        EXPECT_FALSE(d.QueueDeleteSection(unknown, "Files"));
        EXPECT_TRUE(d.Operations().empty());
    }
    FileQueue q;
    EXPECT_FALSE(q.InstallFilesFromInfSection(inf, "No.Such.Section", "S:\\", 0));
    EXPECT_EQ(q.LastRefusal().problem, FileQueue::Problem::kMissingSection);
    EXPECT_TRUE(q.InstallFilesFromInfSection(inf, "Trace.Install", "S:\\", 0));
    EXPECT_EQ(q.LastRefusal().problem, FileQueue::Problem::kNone);
}

TEST_F(FileQueueTest, AnIniFileOnNoDriveIsNotWritten) {
    const std::string outside = box.Dir().File("outside.ini");
    Write(ToHostPath("S:\\ini.inf"), "[Version]\nSignature=$Chicago$\n[P.Install]\nUpdateInis = P.Inis\n[P.Inis]\n" +
                                         outside + ", Options,, \"Level=3\"\nC:\\QDL\\p.ini, Options,, \"Level=3\"\n");
    InfFile ini;
    ASSERT_TRUE(ini.Open("S:\\ini.inf"));
    Registry reg;
    std::string refused;
    EXPECT_FALSE(InstallFromInfSection(ini, "P.Install", spinst::kIniFiles, reg, &refused));
    EXPECT_EQ(refused, outside);
    EXPECT_EQ(Read(outside), "(missing)");
    EXPECT_EQ(IniFile(ToHostPath("C:\\QDL\\p.ini")).GetString("Options", "Level", ""), "3");
}

namespace {

// The folder a commit copies into, swapped for a link to a folder outside
// the drives: the folder itself moved aside on the drive first.
struct Swap {
    static std::string folder, aside, outside;
    static bool done;
    static void Now() {
        if (done) return;
        done = true;
        ASSERT_EQ(::rename(folder.c_str(), aside.c_str()), 0);
        ASSERT_EQ(::symlink(outside.c_str(), folder.c_str()), 0);
    }
    static void AtCheck(const std::string& hostFolder) {
        if (hostFolder == folder) Now();
    }
    // The recorder's answers, and the swap after the first file copied.
    static uint32_t AfterFirstCopy(void* context, uint32_t n, uintptr_t p1, uintptr_t p2) {
        const uint32_t answer = Recorder::Callback(context, n, p1, p2);
        if (n == spfilenotify::kEndCopy) Now();
        return answer;
    }
};
std::string Swap::folder, Swap::aside, Swap::outside;
bool Swap::done = false;

} // namespace

// What was checked is what is written: a copy's folder replaced by a link
// once the commit has opened it changes nothing, and one replaced between
// its check and its open is refused.
TEST_F(FileQueueTest, AFolderSwappedForALinkDuringACommitSendsNothingOutside) {
    for (const bool atCheck : {false, true}) {
        SCOPED_TRACE(atCheck ? "between the check and the open" : "after the first file");
        ASSERT_TRUE(MakeDirectories(atCheck ? "C:\\QDL\\Twice\\Many" : "C:\\QDL\\Once\\Many"));
        const std::string base = atCheck ? "C:\\QDL\\Twice" : "C:\\QDL\\Once";
        Swap::folder = ToHostPath(base + "\\Many");
        Swap::aside = ToHostPath(base) + "/Aside";
        Swap::outside = box.Outside();
        Swap::done = false;
        const TreeWatch watch = box.WatchOutside();
        FileQueue q;
        for (int i = 0; i < 20; ++i)
            q.QueueCopy("S:\\help.hlp", base + "\\Many\\f" + std::to_string(i) + ".txt", copy::kNoOverwrite);
        Recorder r;
        r.errorAnswer = fileop::kAbort; // as the installer answers a failed copy
        SetFolderCheckHook(atCheck ? &Swap::AtCheck : nullptr);
        const bool committed = q.Commit(atCheck ? &Recorder::Callback : &Swap::AfterFirstCopy, &r);
        SetFolderCheckHook(nullptr);
        EXPECT_TRUE(Swap::done);
        EXPECT_EQ(watch.Changes(), std::vector<std::string>{});
        EXPECT_EQ(committed, !atCheck);
        if (atCheck) {
            EXPECT_EQ(r.events, (V{"STARTQUEUE", "STARTSUBQUEUE 0,20", "STARTCOPY f0.txt", "COPYERROR f0.txt error 5",
                                   "ENDSUBQUEUE", "ENDQUEUE 0"}));
        } else {
            EXPECT_EQ(ls::test::Entries(base + "\\Aside").size(), 20u); // all in the folder opened
        }
    }
}

// What copies that died halfway left in the folders a commit copies to or
// deletes from (a file beside a target: made and not yet locked, half
// written, or written and not renamed over it) is taken away before the
// commit's first file there. A copy that still runs keeps its file and ends
// as it would have; names of any other kind stay: a person's file named like
// a temporary ("notes.txt.tmp-abc123"), and one with the name of an earlier
// version's file beside, which a person's file may bear as well.
TEST_F(FileQueueTest, WhatCopiesThatDiedLeftBesideTheFilesIsTakenAwayByTheNextCommit) {
    ASSERT_TRUE(MakeDirectories("C:\\QDL\\Trace\\data.tmp-abcdef"));
    ASSERT_TRUE(MakeDirectories("C:\\QDL\\Old"));
    const std::string trace = ToHostPath("C:\\QDL\\Trace"), old = ToHostPath("C:\\QDL\\Old");
    Write(trace + "/" + FileBesideName("trace.dll"), "");
    Write(trace + "/trace.dll.tmp-00c0de", "a person's, or an earlier version's");
    Write(trace + "/notes.txt.tmp-abc123", "a person's");
    Write(trace + "/notes.txt.tmp-abc123abc1234567", "a person's too");
    Write(trace + "/trace.exe.37531e", "not one of them");
    Write(trace + "/notes.tmp-abcdeg", "nor this");
    Write(box.Outside() + "/x", "outside");
    ASSERT_EQ(::symlink((box.Outside() + "/x").c_str(), (trace + "/link.tmp-abcdef").c_str()), 0);
    Write(old + "/gone.txt", "old");
    const std::unique_ptr<StepChild> dead[] = {BesideWriter(trace, "trace.exe", "program", 1, true),
                                               BesideWriter(trace, "help.hlp", "help", 2, true),
                                               BesideWriter(old, "gone.txt", "new", 2, true)};
    const std::unique_ptr<StepChild> live = BesideWriter(trace, "trace.cfg", "cfg", 2, false);
    for (const auto& child : dead) ASSERT_TRUE(child->Ready());
    ASSERT_TRUE(live->Ready());
    const auto besides = [](const std::string& folder) { // files named as a file beside its entry
        size_t n = 0;
        for (const DirEntry& e : ls::test::Entries(folder)) n += !e.directory && !e.link && IsFileBesideName(e.name);
        return n;
    };
    ASSERT_EQ(besides(trace), 4u);
    ASSERT_EQ(besides(old), 1u);

    FileQueue q;
    q.QueueCopy("S:\\trace.dll", "C:\\QDL\\Trace\\trace.dll", 0);
    q.QueueDelete("C:\\QDL\\Old\\gone.txt");
    ASSERT_TRUE(q.Commit(nullptr, nullptr));
    EXPECT_EQ(besides(trace), 1u); // the live copy's
    EXPECT_EQ(besides(old), 0u);
    EXPECT_EQ(live->Finish(), 0);
    std::vector<std::string> names;
    for (const DirEntry& e : ls::test::Entries("C:\\QDL\\Trace")) names.push_back(e.name);
    EXPECT_EQ(names, (V{"data.tmp-abcdef", "link.tmp-abcdef", "notes.tmp-abcdeg", "notes.txt.tmp-abc123",
                        "notes.txt.tmp-abc123abc1234567", "trace.cfg", "trace.dll", "trace.dll.tmp-00c0de",
                        "trace.exe.37531e"}));
    EXPECT_EQ(Read("C:\\QDL\\Trace\\trace.cfg"), "cfg");
    EXPECT_EQ(ls::test::Entries("C:\\QDL\\Old").size(), 0u);
}

// What a writer that died left beside an entry (an ini file, a link, the
// list of operations for the next start: every file replaced through a file
// beside it) is taken away by the next writer of that entry (the list's at
// the start of every run), and with its folder when the folder is removed; beside another entry it stays until
// that one is written, and a writer that still runs keeps its file. A
// person's file named like a temporary is no writer's: its folder stays
// with it.
TEST_F(FileQueueTest, WhatAWriterThatDiedLeftBesideAnEntryGoesWithItsNextWriteOrItsFolder) {
    for (const char* folder : {"C:\\QDL\\Conf", "C:\\QDL\\Group", "C:\\QDL\\Busy", "C:\\QDL\\Notes"})
        ASSERT_TRUE(MakeDirectories(folder));
    const std::string conf = ToHostPath("C:\\QDL\\Conf"), group = ToHostPath("C:\\QDL\\Group"),
                      busy = ToHostPath("C:\\QDL\\Busy"), notes = ToHostPath("C:\\QDL\\Notes");
    Write(notes + "/notes.txt.tmp-abc123", "a person's");
    // Each writer takes what one of the entry before it left: the live one first.
    const std::unique_ptr<StepChild> live[] = {BesideWriter(conf, "p.ini", "[P]\nLevel=4\n", 2, false),
                                               BesideWriter(busy, "P.lnk", "link", 1, false)};
    const std::string root = PendingOperationsPath().substr(0, PendingOperationsPath().find_last_of('/'));
    const std::unique_ptr<StepChild> dead[] = {
        BesideWriter(conf, "p.ini", "[P]\nLevel=1\n", 1, true), BesideWriter(conf, "q.ini", "[Q]\n", 2, true),
        BesideWriter(group, "P.lnk", "link", 1, true), BesideWriter(notes, "P.lnk", "link", 1, true),
        BesideWriter(root, "pending-operations", "REBOOT\tx\t\n", 2, true)};
    for (const auto& child : live) ASSERT_TRUE(child->Ready());
    for (const auto& child : dead) ASSERT_TRUE(child->Ready());
    const auto besides = [](const std::string& folder, const std::string& entry) {
        size_t n = 0;
        for (const DirEntry& e : ls::test::Entries(folder))
            n += IsFileBesideName(e.name) && e.name.rfind(entry, 0) == 0;
        return n;
    };
    ASSERT_EQ(besides(conf, "p.ini.tmp-"), 2u);
    ASSERT_EQ(besides(group, "P.lnk.tmp-"), 1u);

    FolderHandle folder;
    std::string name;
    ASSERT_TRUE(folder.OpenHolding("C:\\QDL\\Conf\\p.ini", name, false));
    ASSERT_TRUE(ReplaceFileIn(folder, name, "[P]\nLevel=3\n", 0644));
    EXPECT_EQ(Read("C:\\QDL\\Conf\\p.ini"), "[P]\nLevel=3\n");
    EXPECT_EQ(besides(conf, "p.ini.tmp-"), 1u); // the live writer's
    EXPECT_EQ(besides(conf, "q.ini.tmp-"), 1u);
    EXPECT_TRUE(RemoveDirectory("C:\\QDL\\Group"));
    EXPECT_FALSE(RemoveDirectory("C:\\QDL\\Busy"));
    EXPECT_FALSE(RemoveDirectory("C:\\QDL\\Notes"));
    EXPECT_EQ(Read("C:\\QDL\\Notes\\notes.txt.tmp-abc123"), "a person's");
    EXPECT_EQ(besides(notes, "P.lnk.tmp-"), 0u); // the dead writer's goes all the same
    EXPECT_EQ(besides(busy, "P.lnk.tmp-"), 1u);
    ASSERT_EQ(besides(root, "pending-operations.tmp-"), 1u);
    ls::test::RunPending(); // as every run of setup does first
    EXPECT_EQ(besides(root, "pending-operations.tmp-"), 0u);
    for (const auto& child : live) EXPECT_EQ(child->Finish(), 0);
    EXPECT_EQ(Read("C:\\QDL\\Conf\\p.ini"), "[P]\nLevel=4\n");
    EXPECT_EQ(Read("C:\\QDL\\Busy\\P.lnk"), "link");
}

namespace {
int gReads = 0;
int CountedRead(int) {
    ++gReads;
    return 0;
}
} // namespace

// A commit reads each folder it copies to once for what dead writers left
// there, however many files it copies into it: the reads of the folders stay
// the same from 4 files to 40 (the cost of a commit grows with its files
// alone).
TEST_F(FileQueueTest, ACommitReadsItsFoldersOnceHoweverManyFilesGoInto) {
    ASSERT_TRUE(MakeDirectories("S:\\many"));
    std::vector<int> reads;
    for (const int files : {4, 40}) {
        SCOPED_TRACE(files);
        const std::string folder = "C:\\QDL\\Many" + std::to_string(files);
        FileQueue q;
        for (int i = 0; i < files; ++i) {
            const std::string name = "f" + std::to_string(i) + ".bin";
            Write(ToHostPath("S:\\many\\" + name), "x");
            q.QueueCopy("S:\\many\\" + name, folder + "\\" + name, 0);
        }
        gReads = 0;
        SetReadFaultHook(&CountedRead);
        const bool committed = q.Commit(nullptr, nullptr);
        SetReadFaultHook(nullptr);
        ASSERT_TRUE(committed);
        EXPECT_EQ(ls::test::Entries(folder).size(), size_t(files));
        reads.push_back(gReads);
    }
    EXPECT_EQ(reads[0], reads[1]) << "folder and file reads of a commit of 4 and of 40 files";
}
