// Another local user creates every name the link library uses before its
// user starts: in the shared memory folder where such objects usually live,
// in the user's own link directory, and in the fallback directory under /tmp.
// None of it keeps the user from linking, except the fallback directory taken
// over, which is refused with a line that names it.
#include "LinkFixture.h"

#include <filesystem>
#include <sys/stat.h>

#include "EnvValue.h"
#include "OtherUser.h"

using namespace linktest;

namespace {

// Every object name of one set.
std::vector<std::string> ObjectNames() {
    std::vector<std::string> all = {"QDL/IPC_DEMON", "QDL/IPC_DEMON/DLLINFO", "QDL/IPC_DEMON/REGSET",
                                    "QDL/IPC_DEMON/SEM/CRITSEC", "QDL/QK/INSTALLED/RETCODE"};
    for (int i = 0; i < 20; ++i) {
        char n[8];
        std::snprintf(n, sizeof n, "%03d", i);
        for (const char* t : {"QDL/IPC_DEMON/SEM/R/", "QDL/IPC_DEMON/SEM/W/", "QDL/IPC_DEMON/MEM/R/"})
            all.push_back(t + std::string(n));
    }
    return all;
}

class SquattingTest : public LinkTest {
protected:
    SquattingTest() { deferLoad = true; }

    void SetUp() override {
        LinkTest::SetUp();
        if (!ls::test::CanActAsOtherUser())
            GTEST_SKIP() << "needs a second user, which only root can act as: run the tests as root (CI does)";
        squatter = ls::test::UnusedUserId(0);
        victim = ls::test::UnusedUserId(1);
        // A copy of the library that the second users can read wherever the
        // build tree lies.
        char templ[] = "/tmp/lsqlib-XXXXXX";
        ASSERT_NE(::mkdtemp(templ), nullptr);
        libDir = templ;
        ::chmod(libDir.c_str(), 0755);
        libCopy = libDir + "/libqipclink.so";
        std::filesystem::copy_file(LS_QIPCLINK_PATH, libCopy);
        ::chmod(libCopy.c_str(), 0644);
    }

    void TearDown() override {
        std::error_code ec;
        for (const std::string& p : planted) std::filesystem::remove_all(p, ec);
        if (!libDir.empty()) std::filesystem::remove_all(libDir, ec);
        LinkTest::TearDown();
    }

    // As the squatter: creates every name, open to all, in `dir` (made
    // first when missing). Returns how many names it could create.
    int Squat(const std::string& dir, const std::string& filePrefix) {
        pid_t pid = Child([&] {
            if (!ls::test::BecomeUser(squatter)) return 255;
            ::umask(0);
            ::mkdir(dir.c_str(), 0777);
            int made = 0;
            for (const std::string& name : ObjectNames()) {
                std::string file = filePrefix + name;
                for (char& c : file)
                    if (c == '/') c = '.';
                const int fd = ::open((dir + "/" + file).c_str(), O_RDWR | O_CREAT | O_EXCL, 0666);
                if (fd < 0) continue;
                if (::ftruncate(fd, 4096) == 0) ++made;
                ::close(fd);
            }
            return made;
        });
        return WaitChild(pid);
    }

    // Registers two links, sends from one to the other and takes the
    // message: 0 when all of it worked.
    int Exchange() {
        uint32_t a = 0, b = 0, sender = 0;
        if (api.Register(&a, 200, "service", 0) != 0 || api.Register(&b, 0, "client", 0) != 0) return 1;
        if (api.Send(b, a, "hello", 5) != 0) return 2;
        char buf[16];
        uint32_t length = sizeof buf;
        if (api.Get(a, &sender, buf, &length) != 0 || length != 5 || sender != b) return 3;
        if (api.Release(b) != 0 || api.Release(a) != 0) return 4;
        return 0;
    }

    uid_t squatter = 0, victim = 0;
    std::string libDir, libCopy;
    std::vector<std::string> planted;
};

TEST_F(SquattingTest, AnotherUserCannotShutTheLinkDown) {
    ls::test::EnvValue noRuntimeDir("XDG_RUNTIME_DIR", nullptr);
    const std::string shm = "/dev/shm";
    const std::string filePrefix = std::string(names.Prefix()) + ".";
    const int count = int(ObjectNames().size());

    // Where shared memory objects are usually made, every name can be taken
    // where every user may write there (the system's tmpfs); in a folder only
    // root may write to (a chroot's plain /dev/shm) none can.
    struct stat st {};
    ASSERT_EQ(::stat(shm.c_str(), &st), 0);
    EXPECT_EQ(Squat(shm, filePrefix), (st.st_mode & S_IWOTH) ? count : 0);
    for (const std::string& name : ObjectNames()) {
        std::string file = filePrefix + name;
        for (char& c : file)
            if (c == '/') c = '.';
        planted.push_back(shm + "/" + file);
    }
    // The link directory of root cannot even be entered.
    const std::string own = ls::platform::IpcNames(names.Prefix()).Directory();
    ASSERT_EQ(own, "/run/linescope");
    const int dir = names.OpenDirectory();
    ASSERT_GE(dir, 0);
    ::close(dir);
    EXPECT_EQ(Squat(own, filePrefix), 0) << "the squatter wrote into " << own;

    // The fallback directory of another user is taken over: that user is
    // told which directory is to blame.
    const std::string fallback = "/tmp/linescope-" + std::to_string(victim);
    std::filesystem::remove_all(fallback);
    planted.push_back(fallback);
    EXPECT_EQ(Squat(fallback, filePrefix), count);
    int pipeFds[2];
    ASSERT_EQ(::pipe(pipeFds), 0);
    pid_t refused = Child([&] {
        if (!ls::test::BecomeUser(victim)) return 255;
        const std::string out = LoadCatchingStderr(libCopy.c_str());
        uint32_t h = 0;
        const uint32_t result = api.Register(&h, 0, "x", 0);
        ssize_t ignored = ::write(pipeFds[1], out.data(), out.size());
        (void)ignored;
        return result == 0xE00C ? 0 : 1;
    });
    ::close(pipeFds[1]);
    EXPECT_EQ(WaitChild(refused), 0);
    std::string said;
    char buf[512];
    for (ssize_t n; (n = ::read(pipeFds[0], buf, sizeof buf)) > 0;) said.append(buf, size_t(n));
    ::close(pipeFds[0]);
    EXPECT_EQ(said, "qipclink: the link directory " + fallback + " was made by another user (uid " +
                        std::to_string(squatter) +
                        "); remove it, or set XDG_RUNTIME_DIR to a private directory; the link library is "
                        "disabled.\n");

    // With a runtime directory of its own, that user links all the same.
    char templ[] = "/tmp/lsqrun-XXXXXX";
    ASSERT_NE(::mkdtemp(templ), nullptr);
    const std::string runtime = templ;
    planted.push_back(runtime);
    ASSERT_EQ(::chown(runtime.c_str(), victim, gid_t(victim)), 0);
    pid_t linked = Child([&] {
        if (!ls::test::BecomeUser(victim)) return 255;
        ::setenv("XDG_RUNTIME_DIR", runtime.c_str(), 1);
        if (!api.Load(libCopy.c_str())) return 254;
        return Exchange();
    });
    EXPECT_EQ(WaitChild(linked), 0);

    // And root, the user of this test, links while every other name is taken.
    ASSERT_TRUE(api.Load());
    EXPECT_EQ(Exchange(), 0);
}

} // namespace
