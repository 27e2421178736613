#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include "ConfigFiles.h"
#include "DrivesSandbox.h"
#include "FileVersion.h"
#include "FolderFiles.h"
#include "IniFile.h"
#include "PendingOperations.h"
#include "ReadBack.h"
#include "ShellLink.h"

using namespace ls::platform;

namespace {

void Write(const std::string& host, const std::string& text) {
    ls::test::WriteFile(host, ls::test::Bytes(text.begin(), text.end()));
}

std::string ReadHost(const std::string& host) {
    std::string text;
    return ReadWholeFile(host, text) ? text : "(missing)";
}

} // namespace

TEST(VirtualDrives, DrivePathsFindExistingNamesWhateverTheirCase) {
    DrivesSandbox box;
    ASSERT_TRUE(MakeDirectories("C:\\Programme\\QDL"));
    Write(box.Drives() + "/c/Programme/QDL/Trace.EXE", "x");

    const struct {
        const char* path;
        const char* host; // below the drives root
    } kCases[] = {
        {"c:\\programme\\qdl\\trace.exe", "/c/Programme/QDL/Trace.EXE"},
        {"C:/PROGRAMME/qdl/./x/../TRACE.exe", "/c/Programme/QDL/Trace.EXE"},
        {"C:\\..\\..\\Programme", "/c/Programme"},                     // never above the drive's root
        {"C:\\Programme\\New\\File.txt", "/c/Programme/New/File.txt"}, // missing parts keep their spelling
        {"d:\\", "/d"},
    };
    for (const auto& c : kCases) EXPECT_EQ(ToHostPath(c.path), box.Drives() + c.host) << c.path;
    EXPECT_EQ(ToHostPath("\\\\server\\share\\x"), "");
    EXPECT_EQ(ToHostPath("/already/host"), "/already/host");
    EXPECT_EQ(ToHostPath(box.Drives() + "\\C\\programme\\qdl"), box.Drives() + "/c/Programme/QDL");

    // Relative paths follow the current directory.
    ASSERT_TRUE(SetCurrentDirectory("c:\\programme"));
    EXPECT_EQ(GetCurrentDirectory(), "C:\\programme");
    EXPECT_EQ(ToHostPath("qdl\\trace.exe"), box.Drives() + "/c/Programme/QDL/Trace.EXE");
    EXPECT_EQ(FullPath("\\x\\y\\"), "C:\\x\\y");
    EXPECT_FALSE(SetCurrentDirectory("C:\\Missing"));

    // Back from a folder of this machine, and a drive mapped elsewhere.
    EXPECT_EQ(FromHostPath(box.Drives() + "/c/Programme/QDL"), "C:\\Programme\\QDL");
    EXPECT_EQ(FromHostPath(box.Drives() + "/c"), "C:\\");
    ASSERT_TRUE(MapDrive('s', box.Dir().File("cd")));
    EXPECT_EQ(ToHostPath("S:\\DISK1\\a.inf"), box.Dir().File("cd") + "/DISK1/a.inf");
    EXPECT_EQ(FromHostPath(box.Dir().File("cd") + "/DISK1"), "S:\\DISK1");
    EXPECT_EQ(FromHostPath("/elsewhere"), "");
}

TEST(VirtualDrives, FilesInUseAreNeitherDeletedNorReplaced) {
    DrivesSandbox box;
    ASSERT_TRUE(MakeDirectories("C:\\App"));
    Write(ToHostPath("C:\\App\\busy.dll"), "old");
    Write(ToHostPath("C:\\App\\new.dll"), "new");
    const int fd = ::open(ToHostPath("C:\\App\\busy.dll").c_str(), O_RDONLY);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::flock(fd, LOCK_EX), 0);

    uint32_t error = 0;
    EXPECT_TRUE(FileInUse("C:\\App\\busy.dll"));
    EXPECT_FALSE(DeleteFile("C:\\App\\busy.dll", &error));
    EXPECT_EQ(error, winerr::kSharingViolation);
    EXPECT_FALSE(CopyFile("C:\\App\\new.dll", "C:\\App\\busy.dll", &error));
    EXPECT_EQ(error, winerr::kSharingViolation);
    EXPECT_FALSE(DeleteFile("C:\\App\\missing.dll", &error));
    EXPECT_EQ(error, winerr::kFileNotFound);

    // The next start takes what was left for it, once nothing holds it.
    ASSERT_TRUE(ScheduleMove("C:\\App\\new.dll", "C:\\App\\busy.dll"));
    ASSERT_TRUE(RecordReboot("DeleteFileInUse"));
    const auto ops = ls::test::PendingList();
    ASSERT_EQ(ops.size(), 2u);
    EXPECT_EQ(ops[0].kind, PendingOperation::kMove);
    EXPECT_EQ(ops[0].to, "C:\\App\\busy.dll");
    EXPECT_EQ(ops[1].kind, PendingOperation::kReboot);
    EXPECT_EQ(ops[1].from, "DeleteFileInUse");
    EXPECT_TRUE(RebootRecorded());
    struct stat st;
    ASSERT_EQ(::stat(PendingOperationsPath().c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);

    ::close(fd);
    EXPECT_EQ(ls::test::RunPending(), 1u);
    FILE* f = std::fopen(ToHostPath("C:\\App\\busy.dll").c_str(), "r");
    ASSERT_TRUE(f);
    char text[8] = {};
    EXPECT_EQ(std::fread(text, 1, sizeof text - 1, f), 3u);
    std::fclose(f);
    EXPECT_STREQ(text, "new");
    EXPECT_FALSE(PathExists("C:\\App\\new.dll"));
    EXPECT_TRUE(ls::test::PendingList().empty());
}

// A move never replaces a target that appears after the move looked and
// before it renames, neither in one step nor on the way taken where the file
// system has no rename that refuses a target; on that way a file and a
// folder are moved whole when nothing is in the way.
TEST(VirtualDrives, AMoveNeverReplacesATargetThatAppearsMeanwhile) {
    DrivesSandbox box;
    ASSERT_TRUE(MakeDirectories("C:\\App"));
    static std::string gAppearing; // made by the hook when not empty
    static bool gWithoutOneStep;
    const struct {
        const char* name;
        bool folder;         // the source is a folder with a file in it, else a file
        bool withoutOneStep; // as on a file system without a rename that refuses a target
        bool appears;        // a file is made at the target just before the rename
    } kCases[] = {
        {"a file, a target appearing", false, false, true},
        {"a file without one step, a target appearing", false, true, true},
        {"a folder without one step, a target appearing", true, true, true},
        {"a file without one step", false, true, false},
        {"a folder without one step", true, true, false},
    };
    int row = 0;
    for (const auto& c : kCases) {
        const std::string n = std::to_string(row++), from = "C:\\App\\from" + n, to = "C:\\App\\to" + n;
        const std::string inside = c.folder ? "/inside.txt" : "";
        if (c.folder) {
            ASSERT_TRUE(MakeDirectories(from));
        }
        Write(ToHostPath(from) + inside, "moved");
        gAppearing = c.appears ? ToHostPath(to) : std::string();
        gWithoutOneStep = c.withoutOneStep;
        SetMoveHook([](const std::string&) {
            if (!gAppearing.empty()) Write(gAppearing, "newcomer");
            return gWithoutOneStep;
        });
        uint32_t error = 0;
        const bool moved = MoveFile(from, to, &error);
        SetMoveHook(nullptr);
        EXPECT_EQ(moved, !c.appears) << c.name;
        if (c.appears) {
            EXPECT_EQ(error, winerr::kFileExists) << c.name;
            EXPECT_EQ(ReadHost(ToHostPath(to)), "newcomer") << c.name;
            EXPECT_EQ(ReadHost(ToHostPath(from) + inside), "moved") << c.name;
        } else {
            EXPECT_EQ(ReadHost(ToHostPath(to) + inside), "moved") << c.name;
            EXPECT_FALSE(PathExists(from)) << c.name;
        }
    }
}

// Free space is measured where a target would be made: at its nearest folder
// that exists, which for an unused drive is the folder above the drives.
TEST(VirtualDrives, FreeSpaceIsTheFileSystemsAtTheNearestExistingFolder) {
    DrivesSandbox box;
    ASSERT_TRUE(MakeDirectories("C:\\Programme"));
    FileSystemSpace used, unused, file;
    ASSERT_TRUE(FileSystemOf("C:\\Programme\\QDL\\Trace", used));
    ASSERT_TRUE(FileSystemOf("E:\\Neu", unused)); // no folder of drive E: yet
    EXPECT_EQ(used.id, unused.id);                // both drives lie on the sandbox's file system
    struct stat st;
    ASSERT_EQ(::stat(box.Drives().c_str(), &st), 0);
    EXPECT_EQ(used.id, uint64_t(st.st_dev));
    EXPECT_GT(used.freeBytes, 0u);
    Write(box.Drives() + "/c/Programme/x.txt", "x");
    ASSERT_TRUE(FileSystemOf("C:\\Programme\\x.txt\\y", file)); // a file is no folder: its folder counts
    EXPECT_EQ(file.id, used.id);
    EXPECT_FALSE(FileSystemOf("\\\\server\\share", used));
    EXPECT_FALSE(FileSystemOf("", used));
}

TEST(VirtualDrives, OnlyPathsOnADriveLieInsideTheDrives) {
    DrivesSandbox box;
    ASSERT_TRUE(MapDrive('S', box.Dir().File("cd")));
    const std::string drives = box.Drives();
    const struct {
        std::string path;
        bool inside;
        bool root;
    } kCases[] = {
        {"C:\\Programme\\QDL", true, false},
        {"c:", true, true},
        {"C:\\Windows\\..", true, true},
        {"C:\\..\\..\\etc", true, false},  // ".." stops at the drive's root
        {"qdl\\x.txt", true, false},       // below the current directory, C:\ .
        {"S:\\DISK1\\a.inf", true, false}, // a mapped drive
        {drives + "/c/Programme", true, false},
        {drives + "\\c\\Programme", true, false},
        {"/etc/passwd", false, false},
        {"/\\etc\\passwd", false, false},
        {drives + "/c/../../outside", false, false},
        {drives + "/cx/file", false, false},
        {box.Dir().File("cd") + "/../x", false, false},
        {"\\\\server\\share\\x", false, false},
        {"", false, false},
        {"1:\\x", false, false},
    };
    for (const auto& c : kCases) {
        EXPECT_EQ(InsideDrives(c.path), c.inside) << c.path;
        if (c.inside) {
            EXPECT_EQ(IsDriveRoot(c.path), c.root) << c.path;
        }
    }
}

// Where the system takes a ".." after a symbolic link: in the folder the
// link really is. A link that points elsewhere is a place on the drive
// itself; a climb out of it is judged where it lands.
TEST(VirtualDrives, AClimbOutOfALinkLiesWhereTheSystemLands) {
    DrivesSandbox box;
    const std::string out = box.Outside();
    ASSERT_TRUE(MakeFolders(out + "/a/b/sub"));
    ASSERT_TRUE(MakeDirectories("C:\\Users\\me"));
    ASSERT_TRUE(MakeDirectories("C:\\Data\\Deep"));
    const std::string docs = ToHostPath("C:\\Users\\me") + "/Documents";
    ASSERT_EQ(::symlink((out + "/a/b").c_str(), docs.c_str()), 0);
    ASSERT_EQ(::symlink(ToHostPath("C:\\Data\\Deep").c_str(), ToHostPath("C:\\Inner").c_str()), 0);
    std::string docsBs = docs.substr(1); // the same with '\\' between its parts
    for (char& c : docsBs)
        if (c == '/') c = '\\';
    const std::string drives = box.Drives();
    const struct {
        std::string path;
        bool inside;
    } kCases[] = {
        {"C:\\Users\\me\\Documents\\x.txt", true}, // the link's target is the place
        {docs + "/x.txt", true},
        {docs + "/sub/../x.txt", true},                // a climb inside what the link points to
        {"C:\\Users\\me\\Documents\\..\\..\\x", true}, // a drive path takes ".." itself: C:\Users\x
        {docs + "/../../x.txt", false},                // out of the link: <outside>/x.txt
        {docs + "/../..", false},
        {"/\\" + docsBs + "\\..\\..\\x.txt", false},
        {docs + "/../../../drives/c/x.txt", true}, // out and back onto the drive
        {ToHostPath("C:\\Inner") + "/../x", true}, // a link on the drive to the drive: C:\Data\x
        {drives + "/d/x", true},                   // a path of this machine on another drive
        {drives + "/c/missing/../x", true},
    };
    for (const auto& c : kCases) EXPECT_EQ(InsideDrives(c.path), c.inside) << c.path;
    EXPECT_TRUE(IsDriveRoot(drives + "/c/Users/.."));
    EXPECT_TRUE(IsDriveRoot(drives + "/d"));
    EXPECT_FALSE(IsDriveRoot(drives + "/c/Users"));
    EXPECT_EQ(FullPathOnDrive(ToHostPath("C:\\Inner") + "/../x"), "C:\\Data\\x");
}

TEST(VirtualDrives, SymbolicLinksAreToldApart) {
    DrivesSandbox box;
    ASSERT_TRUE(MakeDirectories("C:\\Real\\Sub"));
    ASSERT_TRUE(MakeDirectories("C:\\Links"));
    ASSERT_EQ(::symlink(ToHostPath("C:\\Real").c_str(), ToHostPath("C:\\Links\\ToFolder").c_str()), 0);
    ASSERT_EQ(::symlink("nowhere", ToHostPath("C:\\Links\\Dangling").c_str()), 0);
    Write(ToHostPath("C:\\Links\\file.txt"), "x");
    const std::vector<DirEntry> entries = ls::test::Entries("C:\\Links");
    ASSERT_EQ(entries.size(), 3u);
    EXPECT_EQ(entries[0].name, "Dangling");
    EXPECT_TRUE(entries[0].link);
    EXPECT_FALSE(entries[0].directory);
    EXPECT_FALSE(entries[1].link);
    EXPECT_EQ(entries[2].name, "ToFolder");
    EXPECT_TRUE(entries[2].link);
    EXPECT_TRUE(entries[2].directory);
    EXPECT_TRUE(IsSymbolicLink("C:\\Links\\ToFolder"));
    EXPECT_TRUE(IsSymbolicLink("C:\\Links\\ToFolder\\"));
    EXPECT_FALSE(IsSymbolicLink("C:\\Links\\ToFolder\\Sub"));
    EXPECT_FALSE(IsSymbolicLink("C:\\Real"));
}

// A pipe is neither read nor replaced, and nothing waits on one (the alarm
// ends a test that would); a link to a file is replaced itself.
TEST(VirtualDrives, CopiesTakeAndReplaceOnlyRegularFiles) {
    DrivesSandbox box;
    const std::string outsideFile = box.Outside() + "/target.txt";
    Write(outsideFile, "keep");
    ASSERT_TRUE(MakeDirectories("C:\\App\\Folder"));
    Write(ToHostPath("C:\\App\\file.txt"), "new");
    ASSERT_EQ(::mkfifo(ToHostPath("C:\\App\\pipe").c_str(), 0600), 0);
    ASSERT_EQ(::symlink(outsideFile.c_str(), ToHostPath("C:\\App\\link.txt").c_str()), 0);
    const TreeWatch outside = box.WatchOutside();
    ::alarm(60);
    const struct {
        const char* source;
        const char* target;
        uint32_t error;
    } kCases[] = {
        {"C:\\App\\pipe", "C:\\App\\copy.txt", winerr::kNoRegularFile},
        {"C:\\App\\Folder", "C:\\App\\copy.txt", winerr::kNoRegularFile},
        {"C:\\App\\file.txt", "C:\\App\\pipe", winerr::kNoRegularFile},
        {"C:\\App\\file.txt", "C:\\App\\Folder", winerr::kNoRegularFile},
        {"C:\\App\\file.txt", "C:\\App\\link.txt", winerr::kSuccess},
    };
    for (const auto& c : kCases) {
        uint32_t error = 99;
        EXPECT_EQ(CopyFile(c.source, c.target, &error), c.error == winerr::kSuccess) << c.source << " " << c.target;
        EXPECT_EQ(error, c.error) << c.source << " " << c.target;
    }
    uint32_t ms = 0, ls = 0;
    EXPECT_FALSE(GetFixedFileVersion("C:\\App\\pipe", ms, ls));
    ::alarm(0);
    EXPECT_FALSE(PathExists("C:\\App\\copy.txt"));
    struct stat st;
    ASSERT_EQ(::lstat(ToHostPath("C:\\App\\pipe").c_str(), &st), 0);
    EXPECT_TRUE(S_ISFIFO(st.st_mode));
    EXPECT_FALSE(IsSymbolicLink("C:\\App\\link.txt"));
    EXPECT_EQ(ReadHost(ToHostPath("C:\\App\\link.txt")), "new");
    EXPECT_EQ(outside.Changes(), std::vector<std::string>{});
    EXPECT_EQ(ls::test::Entries("C:\\App").size(), 4u); // no copy left behind
}

TEST(PendingOperations, WhatIsInUseWaitsAndWhatLiesOnNoDriveIsDropped) {
    DrivesSandbox box;
    ASSERT_TRUE(MakeDirectories("C:\\App\\Empty"));
    Write(ToHostPath("C:\\App\\busy.dll"), "old");
    Write(ToHostPath("C:\\App\\busy.dll.new"), "new");
    Write(ToHostPath("C:\\App\\gone.txt"), "x");
    const std::string outside = box.Dir().File("outside.txt");
    Write(outside, "keep");
    ASSERT_TRUE(ScheduleMove("C:\\App\\busy.dll.new", "C:\\App\\busy.dll"));
    ASSERT_TRUE(ScheduleDelete(outside));
    ASSERT_TRUE(ScheduleMove("C:\\App\\gone.txt", outside));
    ASSERT_TRUE(ScheduleDelete("C:\\App\\gone.txt"));
    ASSERT_TRUE(ScheduleDelete("C:\\App\\Empty"));
    ASSERT_TRUE(ScheduleDelete("C:\\App")); // holds the move that waits: waits with it
    ASSERT_TRUE(ScheduleDelete("D:\\"));
    ASSERT_TRUE(MakeDirectories("D:\\"));
    ASSERT_TRUE(RecordReboot("DeleteFileInUse"));

    using R = PendingOutcome::Result;
    std::vector<PendingOutcome> outcomes;
    {
        const int fd = ::open(ToHostPath("C:\\App\\busy.dll").c_str(), O_RDONLY);
        ASSERT_EQ(::flock(fd, LOCK_EX), 0);
        EXPECT_TRUE(RunPendingOperations(&outcomes).Read()); // two of them done
        ::close(fd);
    }
    const std::vector<R> expected = {R::kKept, R::kOutsideDrives, R::kOutsideDrives, R::kDone,
                                     R::kDone, R::kKept,          R::kOutsideDrives};
    ASSERT_EQ(outcomes.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) EXPECT_EQ(outcomes[i].result, expected[i]) << i;
    EXPECT_EQ(ReadHost(outside), "keep");
    EXPECT_TRUE(PathExists("D:\\"));
    EXPECT_FALSE(PathExists("C:\\App\\Empty"));
    // The move over the file in use stays for the next start, with the
    // folder it lies in, and nothing else.
    const auto left = ls::test::PendingList();
    ASSERT_EQ(left.size(), 2u);
    EXPECT_EQ(left[0].to, "C:\\App\\busy.dll");
    EXPECT_EQ(left[1].from, "C:\\App");
    EXPECT_FALSE(RebootRecorded());
    outcomes.clear();
    EXPECT_TRUE(RunPendingOperations(&outcomes).Read());
    EXPECT_EQ(ReadHost(ToHostPath("C:\\App\\busy.dll")), "new");
    ASSERT_EQ(outcomes.size(), 2u);
    EXPECT_EQ(outcomes[1].result, R::kFailed); // not empty for anything that waits: dropped
    EXPECT_TRUE(ls::test::PendingList().empty());
}

// The services that change files change them on the drives only, and never
// through the last part of a path: aimed at what lies outside, by its path
// or through a link on the drive, they fail and change nothing there. A
// link is deleted itself.
TEST(VirtualDrives, ChangesAreMadeOnlyOnTheDrivesAndNeverThroughALink) {
    DrivesSandbox box;
    const std::string out = box.Outside();
    Write(out + "/file.txt", "keep");
    ASSERT_TRUE(MakeFolders(out + "/dir"));
    ASSERT_TRUE(MakeDirectories("C:\\App"));
    Write(ToHostPath("C:\\App\\file.txt"), "new");
    ASSERT_EQ(::symlink((out + "/file.txt").c_str(), ToHostPath("C:\\App\\ToFile").c_str()), 0);
    ASSERT_EQ(::symlink((out + "/dir").c_str(), ToHostPath("C:\\App\\ToDir").c_str()), 0);
    const TreeWatch watch = box.WatchOutside();
    const struct {
        const char* name;
        bool (*act)(const std::string& out, uint32_t& error);
        uint32_t error; // 0: not told
    } kCases[] = {
        {"DeleteFile", [](const std::string& o, uint32_t& e) { return DeleteFile(o + "/file.txt", &e); },
         winerr::kInvalidDrive},
        {"CopyFile", [](const std::string& o, uint32_t& e) { return CopyFile("C:\\App\\file.txt", o + "/copy", &e); },
         winerr::kInvalidDrive},
        {"MoveFile out", [](const std::string& o, uint32_t& e) { return MoveFile("C:\\App\\file.txt", o + "/m", &e); },
         winerr::kInvalidDrive},
        {"MoveFile in", [](const std::string& o, uint32_t& e) { return MoveFile(o + "/file.txt", "C:\\App\\t", &e); },
         winerr::kInvalidDrive},
        {"CreateDirectory", [](const std::string& o, uint32_t&) { return CreateDirectory(o + "/new"); }, 0},
        {"MakeDirectories", [](const std::string& o, uint32_t&) { return MakeDirectories(o + "/new/deeper"); }, 0},
        {"RemoveDirectory", [](const std::string& o, uint32_t&) { return RemoveDirectory(o + "/dir"); }, 0},
        {"RemoveDirectory of a link", [](const std::string&, uint32_t&) { return RemoveDirectory("C:\\App\\ToDir"); },
         0},
        {"SetReadOnly", [](const std::string& o, uint32_t&) { return SetReadOnly(o + "/file.txt", true); }, 0},
        {"SetReadOnly of a link", [](const std::string&, uint32_t&) { return SetReadOnly("C:\\App\\ToFile", true); },
         0},
        {"a shell link saved", [](const std::string& o, uint32_t&) { return ShellLink().Save(o + "/x.lnk"); }, 0},
        {"an ini file written through a link",
         [](const std::string&, uint32_t&) {
             return IniFile(ToHostPath("C:\\App\\ToFile")).WriteString("S", "K", "V");
         },
         0},
    };
    for (const auto& c : kCases) {
        uint32_t error = 0;
        EXPECT_FALSE(c.act(out, error)) << c.name;
        if (c.error) {
            EXPECT_EQ(error, c.error) << c.name;
        }
    }
    EXPECT_TRUE(IsSymbolicLink("C:\\App\\ToDir"));
    EXPECT_TRUE(DeleteFile("C:\\App\\ToFile"));
    EXPECT_FALSE(IsSymbolicLink("C:\\App\\ToFile"));
    EXPECT_EQ(watch.Changes(), std::vector<std::string>{});
}
