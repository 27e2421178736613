/*
 * Checks how a prefix and a slashed name become the name and path of an interprocess object, and
 * how shared memory objects opened under such names behave: who may use them, how large they are,
 * who sets them up and which errno a refusal leaves. The tests that make objects take a prefix
 * from UniquePrefix and remove the objects by name at their end, because an object outlasts the
 * processes that mapped it. Where several processes or a process-wide limit are needed, forked
 * children do the work and report through their exit status, which the parent turns into
 * expectations.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <sys/mman.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "SharedMemory.h"
#include "TestPrefix.h"

using ls::platform::IpcNames;
using ls::platform::SharedMemory;

namespace {

// An unfit prefix is replaced whole by the fallback, not trimmed or cleaned: 64 characters pass,
// 65 give the fallback.
TEST(IpcNames, PrefixAndSystemNames) {
    std::string fallback = "linescope-" + std::to_string(::geteuid());
    std::string longest(64, 'p');
    std::string tooLong = longest + "p";
    struct Case {
        const char* prefix;
        std::string expected;
    };
    // clang-format off
    const Case cases[] = {
        {"run-1.a_b", "run-1.a_b"}, {longest.c_str(), longest}, {nullptr, fallback},
        {"", fallback},             {"a/b", fallback},           {"a b", fallback},
        {"../x", fallback},         {tooLong.c_str(), fallback},
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(c.prefix ? c.prefix : "(none)");
        EXPECT_EQ(IpcNames(c.prefix).Prefix(), c.expected);
    }

    ::setenv("LINESCOPE_IPC_PREFIX", "from-env", 1);
    EXPECT_STREQ(IpcNames().Prefix(), "from-env");
    ::unsetenv("LINESCOPE_IPC_PREFIX");
    EXPECT_EQ(IpcNames().Prefix(), fallback);

    char out[64];
    EXPECT_TRUE(IpcNames("t").SystemName("QDL/IPC_DEMON/SEM/R/003", out, sizeof out));
    EXPECT_STREQ(out, "t.QDL.IPC_DEMON.SEM.R.003");
    // The full name has 25 characters and needs 26 bytes with its NUL. At 10 the call fails and
    // empties the buffer, so neither a cut name nor the earlier result remains in it.
    EXPECT_FALSE(IpcNames("t").SystemName("QDL/IPC_DEMON/SEM/R/003", out, 10));
    EXPECT_STREQ(out, "");
    char path[256];
    const IpcNames t("t");
    EXPECT_TRUE(t.PathName("A/B", path, sizeof path));
    EXPECT_EQ(std::string(path), std::string(t.Directory()) + "/t.A.B");
}

TEST(SharedMemory, OwnerOnlyObjects) {
    IpcNames names(UniquePrefix("lsp").c_str());
    SharedMemory a, b;
    ASSERT_TRUE(a.OpenOrCreate(names, "obj", 100));
    EXPECT_TRUE(a.Created());
    struct stat st;
    ASSERT_EQ(::fstat(a.Descriptor(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    EXPECT_EQ(st.st_uid, ::geteuid());
    // Seven bytes include the NUL, which the string comparisons below depend on.
    std::memcpy(a.Data(), "shared", 7);

    ASSERT_TRUE(b.OpenExisting(names, "obj", 100));
    EXPECT_FALSE(b.Created());
    EXPECT_STREQ(static_cast<char*>(b.Data()), "shared");
    b.Close();
    // Asking for less than the object holds succeeds: 50 of its 100 bytes.
    ASSERT_TRUE(b.OpenOrCreate(names, "obj", 50));
    EXPECT_FALSE(b.Created());
    EXPECT_FALSE(SharedMemory().OpenExisting(names, "obj", 101)); // smaller than asked
    // The temporary is already destroyed here, so its destructor must leave errno as the failed
    // open set it.
    EXPECT_EQ(errno, EINVAL);
    EXPECT_FALSE(SharedMemory().OpenExisting(names, "missing", 10));
    EXPECT_EQ(errno, ENOENT);
    EXPECT_FALSE(SharedMemory::Exists(names, "missing"));

    EXPECT_TRUE(SharedMemory::Exists(names, "obj"));
    EXPECT_FALSE(a.Unlinked());
    EXPECT_TRUE(SharedMemory::Remove(names, "obj"));
    EXPECT_TRUE(a.Unlinked());
    EXPECT_FALSE(SharedMemory::Exists(names, "obj"));
    EXPECT_STREQ(static_cast<char*>(a.Data()), "shared"); // still usable by those who hold it
}

TEST(SharedMemory, ObjectsOthersMayOpenAreRefused) {
    IpcNames names(UniquePrefix("lsp").c_str());
    char path[256];
    ASSERT_TRUE(names.PathName("planted", path, sizeof path));
    const int dir = names.OpenDirectory(); // made if it was missing
    ASSERT_GE(dir, 0);
    ::close(dir);
    int fd = ::open(path, O_RDWR | O_CREAT | O_EXCL, 0600);
    ASSERT_GE(fd, 0);
    // The mode given to open is cut by the umask (0666 under 022 becomes 0644); fchmod sets it
    // exactly.
    ASSERT_EQ(::fchmod(fd, 0666), 0);
    // The size matches the request below, so the mode alone is the reason for the refusal.
    ASSERT_EQ(::ftruncate(fd, 64), 0);
    ::close(fd);
    SharedMemory m;
    EXPECT_FALSE(m.OpenOrCreate(names, "planted", 64));
    EXPECT_EQ(errno, EACCES);
    EXPECT_FALSE(m.OpenExisting(names, "planted", 64));
    EXPECT_EQ(errno, EACCES);
    EXPECT_TRUE(SharedMemory::Remove(names, "planted"));

    // Nor is anything but a plain file, a link to one included.
    ASSERT_TRUE(names.PathName("target", path, sizeof path));
    SharedMemory target;
    ASSERT_TRUE(target.OpenOrCreate(names, "target", 64));
    char link[256];
    ASSERT_TRUE(names.PathName("link", link, sizeof link));
    // The target would open by its own name, so the refusal comes from the link.
    ASSERT_EQ(::symlink(path, link), 0);
    EXPECT_FALSE(m.OpenOrCreate(names, "link", 64));
    EXPECT_EQ(errno, ELOOP);
    EXPECT_TRUE(SharedMemory::Remove(names, "link"));
    EXPECT_TRUE(SharedMemory::Remove(names, "target"));
}

// The count relies on a fresh object starting as zeros: one setup leaves inits at 1.
struct Fresh {
    uint32_t magic;
    uint32_t inits;
};

void SlowInit(void* data, bool created, void*) {
    auto* f = static_cast<Fresh*>(data);
    // An opener that did not create the object must change nothing, or inits would pass 1.
    if (!created) return;
    ++f->inits;
    ::usleep(50000); // others opening meanwhile must wait for us
    // Written last, so a process that gets in before the setup ends finds no magic and exits with
    // 2.
    f->magic = 0xC0FFEE;
}

TEST(SharedMemory, OneProcessSetsUpAFreshObject) {
    IpcNames names(UniquePrefix("lsp").c_str());
    constexpr int kProcesses = 4;
    pid_t pids[kProcesses];
    for (pid_t& pid : pids) {
        pid = ::fork();
        if (pid == 0) {
            SharedMemory m;
            if (!m.OpenOrCreate(names, "fresh", sizeof(Fresh), SlowInit)) ::_exit(1);
            auto* f = static_cast<Fresh*>(m.Data());
            ::_exit(f->magic == 0xC0FFEE ? 0 : 2);
        }
    }
    for (pid_t pid : pids) {
        int status = 0;
        ::waitpid(pid, &status, 0);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }
    SharedMemory m;
    ASSERT_TRUE(m.OpenExisting(names, "fresh", sizeof(Fresh)));
    EXPECT_EQ(static_cast<Fresh*>(m.Data())->inits, 1u);
    SharedMemory::Remove(names, "fresh");
}

// Past a file-size limit (ulimit -f) a fresh object cannot be sized: it is
// refused with EFBIG, and the process, whose SIGXFSZ is as a program starts
// with it, goes on (the link library sizes its objects when it is loaded).
TEST(SharedMemory, AFileSizeLimitRefusesAFreshObjectWithoutEndingTheProcess) {
    IpcNames names(UniquePrefix("lsp").c_str());
    const pid_t pid = ::fork();
    if (pid == 0) {
        // The default action ends the process, so a signal let through would make WIFEXITED false
        // in the parent.
        std::signal(SIGXFSZ, SIG_DFL);
        rlimit limit{};
        ::getrlimit(RLIMIT_FSIZE, &limit);
        // Lowered in the child only, as the limit holds for the whole process; 100 bytes is below
        // the 4096 asked for.
        limit.rlim_cur = 100;
        ::setrlimit(RLIMIT_FSIZE, &limit);
        SharedMemory m;
        const bool opened = m.OpenOrCreate(names, "big", 4096);
        ::_exit(!opened && errno == EFBIG ? 0 : 1);
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    // The result is not checked, since a refused object need not have left a name.
    SharedMemory::Remove(names, "big");
}

} // namespace
