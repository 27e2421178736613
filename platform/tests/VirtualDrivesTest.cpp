#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include "DrivesSandbox.h"
#include "PendingOperations.h"

using namespace ls::platform;

namespace {

void Write(const std::string& host, const std::string& text) {
    ls::test::WriteFile(host, ls::test::Bytes(text.begin(), text.end()));
}

} // namespace

TEST(VirtualDrives, DrivePathsFindExistingNamesWhateverTheirCase) {
    DrivesSandbox box;
    ASSERT_TRUE(MakeDirectories("C:\\Programme\\QDL"));
    Write(box.Drives() + "/c/Programme/QDL/Trace.EXE", "x");

    const struct {
        const char* path;
        const char* host;   // below the drives root
    } kCases[] = {
        {"c:\\programme\\qdl\\trace.exe", "/c/Programme/QDL/Trace.EXE"},
        {"C:/PROGRAMME/qdl/./x/../TRACE.exe", "/c/Programme/QDL/Trace.EXE"},
        {"C:\\..\\..\\Programme", "/c/Programme"},        // never above the drive's root
        {"C:\\Programme\\New\\File.txt", "/c/Programme/New/File.txt"},   // missing parts keep their spelling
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
    const auto ops = ReadPendingOperations();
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
    EXPECT_EQ(RunPendingOperations(), 1);
    FILE* f = std::fopen(ToHostPath("C:\\App\\busy.dll").c_str(), "r");
    ASSERT_TRUE(f);
    char text[8] = {};
    EXPECT_EQ(std::fread(text, 1, sizeof text - 1, f), 3u);
    std::fclose(f);
    EXPECT_STREQ(text, "new");
    EXPECT_FALSE(PathExists("C:\\App\\new.dll"));
    EXPECT_TRUE(ReadPendingOperations().empty());
}

// Free space is measured where a target would be made: at its nearest folder
// that exists, which for an unused drive is the folder above the drives.
TEST(VirtualDrives, FreeSpaceIsTheFileSystemsAtTheNearestExistingFolder) {
    DrivesSandbox box;
    ASSERT_TRUE(MakeDirectories("C:\\Programme"));
    FileSystemSpace used, unused, file;
    ASSERT_TRUE(FileSystemOf("C:\\Programme\\QDL\\Trace", used));
    ASSERT_TRUE(FileSystemOf("E:\\Neu", unused));   // no folder of drive E: yet
    EXPECT_EQ(used.id, unused.id);                  // both drives lie on the sandbox's file system
    struct stat st;
    ASSERT_EQ(::stat(box.Drives().c_str(), &st), 0);
    EXPECT_EQ(used.id, uint64_t(st.st_dev));
    EXPECT_GT(used.freeBytes, 0u);
    Write(box.Drives() + "/c/Programme/x.txt", "x");
    ASSERT_TRUE(FileSystemOf("C:\\Programme\\x.txt\\y", file));   // a file is no folder: its folder counts
    EXPECT_EQ(file.id, used.id);
    EXPECT_FALSE(FileSystemOf("\\\\server\\share", used));
    EXPECT_FALSE(FileSystemOf("", used));
}
