// The pending-operations file: what each operation was made for, older
// versions' lists, and what a run takes back.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <string>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "DrivesSandbox.h"
#include "FileIdentity.h"
#include "FolderFiles.h"
#include "PendingOperations.h"
#include "ReadBack.h"

using namespace ls::platform;

namespace {

void Write(const std::string& drivePath, const std::string& text) {
    ls::test::WriteFile(ToHostPath(drivePath), ls::test::Bytes(text.begin(), text.end()));
}

std::string Read(const std::string& drivePath) {
    std::string text;
    ReadWholeFile(ToHostPath(drivePath), text);
    return text;
}

std::string ListText() {
    std::string text;
    ReadWholeFile(PendingOperationsPath(), text);
    return text;
}

FileIdentity Identity(const std::string& path) {
    FileIdentity id;
    EXPECT_TRUE(IdentityOf(path, id).Read()) << path;
    return id;
}

} // namespace

// An identity's text gives it back; any other text is none. A file written
// to, or replaced, is another; a folder whose entries change is the same.
TEST(FileIdentity, TellsAFileFromWhatLiesAtItsNameLater) {
    DrivesSandbox box;
    ASSERT_TRUE(MakeDirectories("C:\\App"));
    Write("C:\\App\\a.txt", "a");
    const FileIdentity file = Identity("C:\\App\\a.txt"), folder = Identity("C:\\App");
    EXPECT_EQ(file.kind, FileIdentity::kFile);
    EXPECT_EQ(folder.kind, FileIdentity::kFolder);
    for (const FileIdentity& id : {file, folder, FileIdentity()}) {
        FileIdentity back;
        EXPECT_TRUE(FileIdentity::FromText(id.Text(), back)) << id.Text();
        EXPECT_EQ(back, id) << id.Text();
    }
    FileIdentity none;
    for (const char* junk : {"", "X:1:2", "D:1", "F:1:2:3.4:5", "D:1:2:3.4 ", "F:1:2:3.4:5:6.7x"})
        EXPECT_FALSE(FileIdentity::FromText(junk, none)) << junk;
    Write("C:\\App\\b.txt", "b");
    EXPECT_EQ(Identity("C:\\App"), folder);
    EXPECT_EQ(Identity("C:\\App\\a.txt"), file);
    ASSERT_TRUE(CopyFile("C:\\App\\b.txt", "C:\\App\\a.txt"));
    EXPECT_NE(Identity("C:\\App\\a.txt"), file);
    EXPECT_TRUE(IdentityOf("C:\\App\\none.txt", none).Absent());
    EXPECT_EQ(none.kind, FileIdentity::kNothing);
}

// Each operation's line stays as older versions wrote it, and what its
// paths named follows on a line of its own that they pass over; a list of
// an older version (no such lines) is read as it was, and its operations
// are carried out on what their paths name. What stays listed keeps its
// record.
TEST(PendingOperations, ListsStayReadableBothWays) {
    DrivesSandbox box;
    ASSERT_TRUE(MakeDirectories("C:\\App"));
    Write("C:\\App\\busy.dll", "old");
    Write("C:\\App\\busy.dll.new", "new");
    ASSERT_TRUE(ScheduleMove("C:\\App\\busy.dll.new", "C:\\App\\busy.dll"));
    ASSERT_TRUE(ScheduleDelete("C:\\App"));
    ASSERT_TRUE(RecordReboot("DeleteFileInUse"));
    const std::string expected = "MOVE\tC:\\App\\busy.dll.new\tC:\\App\\busy.dll\n"
                                 "IDENTITY\t" +
                                 Identity("C:\\App\\busy.dll.new").Text() + "\t" +
                                 Identity("C:\\App\\busy.dll").Text() +
                                 "\n"
                                 "DELETE\tC:\\App\t\n"
                                 "IDENTITY\t" +
                                 Identity("C:\\App").Text() +
                                 "\t\n"
                                 "REBOOT\tDeleteFileInUse\t\n";
    EXPECT_EQ(ListText(), expected);
    const auto ops = ls::test::PendingList();
    ASSERT_EQ(ops.size(), 3u);
    EXPECT_EQ(ops[0].fromWas, Identity("C:\\App\\busy.dll.new"));
    EXPECT_EQ(ops[0].toWas, Identity("C:\\App\\busy.dll"));
    EXPECT_EQ(ops[1].fromWas, Identity("C:\\App"));
    EXPECT_FALSE(ops[2].fromWas);

    // Kept for the next start with what it was made for.
    {
        const int fd = ::open(ToHostPath("C:\\App\\busy.dll").c_str(), O_RDONLY);
        ASSERT_EQ(::flock(fd, LOCK_EX), 0);
        EXPECT_EQ(ls::test::RunPending(), 0u);
        ::close(fd);
    }
    EXPECT_EQ(ListText(), expected.substr(0, expected.find("REBOOT")));

    // An older version's list: the same lines without the records.
    Write("C:\\App\\old.txt", "old");
    ::unlink(PendingOperationsPath().c_str());
    const std::string older = "\nDELETE\tC:\\App\\old.txt\t\nMOVE\tC:\\App\\busy.dll.new\tC:\\App\\busy.dll\n";
    ls::test::WriteFile(PendingOperationsPath(), ls::test::Bytes(older.begin(), older.end()));
    Write("C:\\App\\old.txt", "another file by now");
    const auto read = ls::test::PendingList();
    ASSERT_EQ(read.size(), 2u);
    EXPECT_FALSE(read[0].fromWas);
    EXPECT_FALSE(read[1].toWas);
    EXPECT_EQ(ls::test::RunPending(), 2u);
    EXPECT_FALSE(PathExists("C:\\App\\old.txt"));
    EXPECT_EQ(Read("C:\\App\\busy.dll"), "new");
}

// What a run makes its own again is taken back, but only of the operations
// listed before its work began: of a path placed, kept or put off its
// deletion, its replacement (with the copy beside that waited for it, when
// that is still the one) and the deletions of the folders above it; of a
// path removed, its replacement.
TEST(PendingOperations, ARunTakesBackWhatItMadeItsOwnAgain) {
    DrivesSandbox box;
    ASSERT_TRUE(MakeDirectories("C:\\App\\Sub"));
    ASSERT_TRUE(MakeDirectories("C:\\Other"));
    for (const char* f :
         {"C:\\App\\Sub\\a.txt", "C:\\App\\Sub\\a.txt.new", "C:\\App\\b.txt", "C:\\App\\b.txt.new", "C:\\Other\\c.txt"})
        Write(f, f);
    ASSERT_TRUE(ScheduleDelete("C:\\App\\Sub\\a.txt"));
    ASSERT_TRUE(ScheduleMove("C:\\App\\Sub\\a.txt.new", "C:\\App\\Sub\\a.txt"));
    ASSERT_TRUE(ScheduleDelete("C:\\App\\Sub"));
    ASSERT_TRUE(ScheduleDelete("C:\\App"));
    ASSERT_TRUE(ScheduleDelete("C:\\Other\\c.txt"));
    ASSERT_TRUE(ScheduleMove("C:\\App\\b.txt.new", "C:\\App\\b.txt"));
    ASSERT_TRUE(ScheduleDelete("C:\\App\\Sub\\a.txt")); // the run's own, after its work began

    std::vector<TakenBack> taken;
    bool written = false;
    EXPECT_TRUE(TakeBackPendingOperations({"c:\\app\\sub\\A.TXT"}, {"C:\\App\\b.txt"}, 6, taken, &written).Read());
    EXPECT_TRUE(written);
    std::vector<std::string> said;
    for (const TakenBack& t : taken)
        said.push_back((t.why == TakenBack::kOwnedAgain ? "own " : "removed ") + t.op.from);
    EXPECT_EQ(said, (std::vector<std::string>{"own C:\\App\\Sub\\a.txt", "own C:\\App\\Sub\\a.txt.new",
                                              "own C:\\App\\Sub", "own C:\\App", "removed C:\\App\\b.txt.new"}));
    const auto left = ls::test::PendingList();
    ASSERT_EQ(left.size(), 2u);
    EXPECT_EQ(left[0].from, "C:\\Other\\c.txt");
    EXPECT_EQ(left[1].from, "C:\\App\\Sub\\a.txt");
    EXPECT_TRUE(left[1].fromWas);
    // The copies that waited went with their replacements.
    EXPECT_FALSE(PathExists("C:\\App\\Sub\\a.txt.new"));
    EXPECT_FALSE(PathExists("C:\\App\\b.txt.new"));
    EXPECT_TRUE(PathExists("C:\\App\\Sub\\a.txt"));

    // A copy that is another file by now stays; so does one of an older
    // version's operation, which tells nothing of it.
    Write("C:\\App\\b.txt.new", "one");
    ASSERT_TRUE(ScheduleMove("C:\\App\\b.txt.new", "C:\\App\\b.txt"));
    ASSERT_EQ(::unlink(ToHostPath("C:\\App\\b.txt.new").c_str()), 0);
    Write("C:\\App\\b.txt.new", "another");
    EXPECT_TRUE(TakeBackPendingOperations({"C:\\App\\b.txt"}, {}, 3, taken).Read());
    ASSERT_EQ(taken.size(), 1u);
    EXPECT_EQ(Read("C:\\App\\b.txt.new"), "another");
}

// A run spares what it starts from; a change the system refuses is dropped
// with its reason, for no later start has more rights.
TEST(PendingOperations, WhatARunSparesOrTheSystemRefusesIsDropped) {
    DrivesSandbox box;
    ASSERT_TRUE(MakeDirectories("D:\\SETUP\\DISK1"));
    Write("D:\\SETUP\\p.inf", "inf");
    ASSERT_TRUE(ScheduleDelete("D:\\SETUP\\p.inf"));
    ASSERT_TRUE(ScheduleDelete("D:\\SETUP\\DISK1"));
    ASSERT_TRUE(ScheduleDelete("D:\\SETUP"));
    ASSERT_TRUE(ScheduleDelete("D:\\SETUPX"));
    std::vector<PendingOutcome> outcomes;
    EXPECT_TRUE(RunPendingOperations(&outcomes, {"d:\\setup"}).Read());
    ASSERT_EQ(outcomes.size(), 4u);
    for (size_t i = 0; i < 3; ++i) EXPECT_EQ(outcomes[i].result, PendingOutcome::kSpared) << i;
    EXPECT_EQ(outcomes[3].result, PendingOutcome::kDone);
    EXPECT_TRUE(PathExists("D:\\SETUP\\p.inf"));
    EXPECT_TRUE(ls::test::PendingList().empty());
}
