#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "FolderWatch.h"
#include "TempFiles.h"

using ls::platform::FolderWatch;

namespace {

void Write(const std::string& path, const std::string& text) {
    ls::test::WriteFile(path, ls::test::Bytes(text.begin(), text.end()));
}

// The changes told since the last call, and whether they are all.
std::vector<std::string> Told(FolderWatch& watch, bool& complete) {
    std::vector<std::string> paths;
    complete = watch.Changes(paths);
    return paths;
}

} // namespace

// Each change in a watched folder is told by the entry's path; a file
// written through a name in another folder is told where it is watched
// itself; a folder's path that names another folder now is told as changes
// that may have gone untold.
TEST(FolderWatch, TellsEveryChangeOfWhatItsPathsName) {
    ls::test::TempDir dir;
    const std::string folder = dir.File("setup"), elsewhere = dir.File("elsewhere");
    ::mkdir(folder.c_str(), 0755);
    ::mkdir(elsewhere.c_str(), 0755);
    Write(folder + "/a.inf", "a");
    Write(elsewhere + "/shared.inf", "s");
    ASSERT_EQ(::link((elsewhere + "/shared.inf").c_str(), (folder + "/b.inf").c_str()), 0);
    FolderWatch watch;
    if (!watch.Watch(folder)) GTEST_SKIP() << "no inotify, or a file system that does not report every change";
    ASSERT_TRUE(watch.Watch(folder)); // again: the same watch
    ASSERT_TRUE(watch.WatchFile(folder + "/b.inf"));
    bool complete = false;
    EXPECT_EQ(Told(watch, complete), std::vector<std::string>());
    EXPECT_TRUE(complete);

    Write(folder + "/a.inf", "b"); // the same size
    std::vector<std::string> told = Told(watch, complete);
    EXPECT_TRUE(complete);
    ASSERT_FALSE(told.empty());
    EXPECT_EQ(told.front(), folder + "/a.inf");
    EXPECT_EQ(::rename((folder + "/a.inf").c_str(), (folder + "/c.inf").c_str()), 0);
    told = Told(watch, complete);
    EXPECT_EQ(told, (std::vector<std::string>{folder + "/a.inf", folder + "/c.inf"}));

    Write(elsewhere + "/shared.inf", "t");
    told = Told(watch, complete);
    EXPECT_TRUE(complete);
    ASSERT_FALSE(told.empty());
    EXPECT_EQ(told.front(), folder + "/b.inf");

    // The folder exchanged for another under its path.
    ASSERT_EQ(::rename(folder.c_str(), dir.File("old").c_str()), 0);
    ASSERT_EQ(::rename(elsewhere.c_str(), folder.c_str()), 0);
    Told(watch, complete);
    EXPECT_FALSE(complete);
    // Every watch dropped: what changes in the folder now is watched anew.
    EXPECT_TRUE(watch.Watch(folder));
    Write(folder + "/d.inf", "d");
    told = Told(watch, complete);
    EXPECT_TRUE(complete);
    EXPECT_FALSE(told.empty());
}
