// Where the shared objects of the link live, and which directories are
// refused before anything is created in them.
#include <gtest/gtest.h>

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

#include "EnvValue.h"
#include "OtherUser.h"
#include "SharedMemory.h"
#include "TempFiles.h"

using ls::platform::IpcNames;

namespace {

// Gives the empty string when the directory opens, else the text OpenDirectory left in the buffer.
// The descriptor is closed at once, so the call can be repeated after each change to the
// directory.
std::string Problem(const IpcNames& names) {
    char problem[320];
    const int fd = names.OpenDirectory(problem, sizeof problem);
    if (fd >= 0) ::close(fd);
    return fd >= 0 ? "" : problem;
}

TEST(IpcDirectory, ChosenByTheEnvironmentAndTheUser) {
    // Root expects the fixed /run/linescope, user 1000 expects /tmp/linescope-1000. An empty or
    // relative XDG_RUNTIME_DIR has to fall back to this just as an unset one does.
    const std::string own = ::geteuid() == 0 ? "/run/linescope" : "/tmp/linescope-" + std::to_string(::geteuid());
    struct Case {
        const char* runtime;
        std::string expected;
    } cases[] = {
        {"/run/user/1000", "/run/user/1000/linescope"},
        {nullptr, own},
        {"", own},
        {"relative/dir", own},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.runtime ? c.runtime : "(unset)");
        ls::test::EnvValue env("XDG_RUNTIME_DIR", c.runtime);
        EXPECT_EQ(IpcNames("p").Directory(), c.expected);
    }
}

TEST(IpcDirectory, OnlyAPrivateDirectoryOfTheUserIsUsed) {
    ls::test::TempDir tmp;
    ls::test::EnvValue env("XDG_RUNTIME_DIR", tmp.Path());
    const IpcNames names("p");
    const std::string dir = tmp.Path() + "/linescope";
    ASSERT_EQ(names.Directory(), dir);

    // Made with mode 0700 when missing.
    EXPECT_EQ(Problem(names), "");
    struct stat st;
    ASSERT_EQ(::lstat(dir.c_str(), &st), 0);
    EXPECT_TRUE(S_ISDIR(st.st_mode));
    EXPECT_EQ(st.st_mode & 07777, 0700u);

    // From here each step puts something unfit at the same path and first clears what the step
    // before left, so their order matters.
    ASSERT_EQ(::chmod(dir.c_str(), 0755), 0);
    EXPECT_EQ(Problem(names), "the link directory " + dir + " is open to others (mode 0755); make it 0700");
    // A caller that asks for no text is refused too, and learns the reason from errno, which has
    // to be read before another call changes it.
    EXPECT_FALSE(ls::platform::SharedMemory().OpenOrCreate(names, "obj", 8));
    EXPECT_EQ(errno, EACCES);

    // rmdir takes only an empty directory, so this also shows that the refused OpenOrCreate left
    // nothing in it.
    ASSERT_EQ(::rmdir(dir.c_str()), 0);
    // The link leads to a 0700 directory of the same user, so the link itself is the only ground
    // for refusal.
    ASSERT_EQ(::mkdir(tmp.File("elsewhere").c_str(), 0700), 0);
    ASSERT_EQ(::symlink(tmp.File("elsewhere").c_str(), dir.c_str()), 0);
    EXPECT_EQ(Problem(names), "the link directory " + dir + " is a symbolic link; remove it");

    ASSERT_EQ(::unlink(dir.c_str()), 0);
    ls::test::WriteFile(dir, {1});
    EXPECT_EQ(Problem(names), "the link directory " + dir + " is not a directory; remove it");
    ASSERT_EQ(::unlink(dir.c_str()), 0);

    if (!ls::test::CanActAsOtherUser()) GTEST_SKIP() << "a directory of another user needs root to be made";
    const uid_t other = ls::test::UnusedUserId();
    ASSERT_EQ(::mkdir(dir.c_str(), 0700), 0);
    // The mode stays 0700, so that the owner is the only thing wrong.
    ASSERT_EQ(::chown(dir.c_str(), other, gid_t(other)), 0);
    EXPECT_EQ(Problem(names), "the link directory " + dir + " was made by another user (uid " + std::to_string(other) +
                                  "); remove it, or set XDG_RUNTIME_DIR to a private directory");
}

} // namespace
