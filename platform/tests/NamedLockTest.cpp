/*
 * Checks that a name in a folder has one holder at a time, and that another caller can ask whoever
 * listens under that name to come to the front. Both go through files in the folder, the name with
 * .lock or .sock added, after characters unfit for a file name are turned into percent codes.
 * LockFolder gives an empty path when it refuses the folder; with that path a lock counts as held
 * and a request fails.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <sys/stat.h>

#include "EnvValue.h"
#include "NamedLock.h"
#include "TempFiles.h"

using namespace ls::platform;

namespace {

mode_t ModeOf(const std::string& path) {
    struct stat st;
    return ::lstat(path.c_str(), &st) == 0 ? st.st_mode & 0777 : 0;
}

} // namespace

TEST(NamedLock, IsHeldByOneHolderAtATimeAndIsOwnerOnly) {
    ls::test::TempDir dir;
    NamedLock first, second;
    EXPECT_EQ(NamedLockHeld(dir.Path(), "TavrinTRACE"), 0);
    ASSERT_TRUE(first.Acquire(dir.Path(), "TavrinTRACE"));
    EXPECT_EQ(ModeOf(dir.File("TavrinTRACE.lock")), 0600u);
    EXPECT_EQ(NamedLockHeld(dir.Path(), "TavrinTRACE"), 1);
    EXPECT_EQ(NamedLockHeld(dir.Path(), "TavrinTRACE"), 1); // the test itself takes nothing away
    // Both holders are in this one process, so the lock has to exclude a second object as well as
    // a second process.
    EXPECT_FALSE(second.Acquire(dir.Path(), "TavrinTRACE"));
    EXPECT_TRUE(second.Acquire(dir.Path(), "TavrinTRACE [ISDN1]")); // another name is another lock
    first.Release();
    EXPECT_EQ(NamedLockHeld(dir.Path(), "TavrinTRACE"), 0);
    EXPECT_TRUE(first.Acquire(dir.Path(), "TavrinTRACE"));
}

TEST(NamedLock, NamesBecomePlainFileNames) {
    // A space becomes %20 and the brackets %5B and %5D, by their hexadecimal character codes;
    // letters, digits, dots and hyphens stay.
    EXPECT_EQ(LockFileName("TavrinTRACE [TavrinTRACE-10.0.0.1]"), "TavrinTRACE%20%5BTavrinTRACE-10.0.0.1%5D");
    EXPECT_EQ(LockFileName("../x/y"), "..%2Fx%2Fy");
    // With no slash to encode, the first dot is encoded instead, as the bare name would mean the
    // parent folder.
    EXPECT_EQ(LockFileName(".."), "%2E..");
}

TEST(NamedLock, TheFolderMustBeTheUsersOwn) {
    ls::test::TempDir dir;
    const std::string runtime = dir.File("run");
    ASSERT_EQ(::mkdir(runtime.c_str(), 0700), 0);
    {
        ls::test::EnvValue value("XDG_RUNTIME_DIR", runtime);
        // Only the runtime folder exists so far: LockFolder makes linescope below it.
        EXPECT_EQ(LockFolder(), runtime + "/linescope");
        EXPECT_EQ(ModeOf(runtime + "/linescope"), 0700u);
        ::chmod((runtime + "/linescope").c_str(), 0777); // open to others: refused
        EXPECT_EQ(LockFolder(), "");
    }
    // Nobody can be told to come to the front through no folder.
    EXPECT_EQ(NamedLockHeld("", "x"), 1);
    EXPECT_FALSE(RequestFront("", "x", 100));
}

TEST(FrontRequest, TheListenerIsToldAndAnswersUntilItStops) {
    ls::test::TempDir dir;
    EXPECT_FALSE(RequestFront(dir.Path(), "TavrinTRACE", 200)); // nobody listens
    // Atomic, so that the callback may run on another thread while the test waits in RequestFront.
    std::atomic<int> requests{0};
    {
        FrontRequestListener listener;
        ASSERT_TRUE(listener.Listen(dir.Path(), "TavrinTRACE", [&] { ++requests; }));
        EXPECT_EQ(ModeOf(dir.File("TavrinTRACE.sock")) & 0077, 0u);
        EXPECT_TRUE(RequestFront(dir.Path(), "TavrinTRACE", 2000));
        EXPECT_TRUE(RequestFront(dir.Path(), "TavrinTRACE", 2000));
        EXPECT_FALSE(RequestFront(dir.Path(), "Other", 200));
    }
    // Two requests were answered; the one for another name never reached this callback.
    EXPECT_EQ(requests, 2);
    EXPECT_FALSE(RequestFront(dir.Path(), "TavrinTRACE", 200));
    // A socket file left by a copy that ended is replaced by the next.
    FrontRequestListener next;
    ASSERT_TRUE(next.Listen(dir.Path(), "TavrinTRACE", [&] { ++requests; }));
    // Listening again on the same object must work too, and the single request after it counts
    // once, from 2 to 3.
    ASSERT_TRUE(next.Listen(dir.Path(), "TavrinTRACE", [&] { ++requests; }));
    EXPECT_TRUE(RequestFront(dir.Path(), "TavrinTRACE", 2000));
    EXPECT_EQ(requests, 3);
}
