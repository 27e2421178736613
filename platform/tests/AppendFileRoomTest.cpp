// The room a trace file takes ahead while it is written goes back to the file
// system when it is closed: the closed file holds no more blocks than its
// size needs, on each file system a test can mount here (tmpfs, ext4 and xfs
// on a loop device).
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <string>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include "File.h"
#include "ProgramRun.h"
#include "SmallDisk.h"
#include "TempFiles.h"

namespace {

enum class Fs { kTmpfs, kExt4, kXfs };

// What the child saw of one file: its size, the bytes its blocks hold while
// it is open and once it is closed, and the file system's block size.
struct Seen {
    int64_t size = 0;
    int64_t openBytes = 0;
    int64_t closedBytes = 0;
    int64_t blockSize = 0;
};

// The exit status of a child where the file system cannot be had, its reason
// written to the result file.
constexpr int kCannot = ls::test::kNotOnThisDisk;

bool Run(const std::vector<std::string>& argv, const std::string& log) {
    return ls::test::RunProgramStatus(argv, log) == 0;
}

// Mounts the file system at `at` (an ext4 or xfs one in an image file in
// `dir`); "" when mounted, else why not.
std::string Mount(Fs fs, const std::string& dir, const std::string& at) {
    std::filesystem::create_directories(at);
    if (fs == Fs::kTmpfs)
        return ::mount("tmpfs", at.c_str(), "tmpfs", MS_NOSUID | MS_NODEV, "size=16m") == 0 ? "" : "no tmpfs mount";
    const char* mkfs = fs == Fs::kExt4 ? "/sbin/mkfs.ext4" : "/sbin/mkfs.xfs";
    if (::access(mkfs, X_OK) != 0) return std::string(mkfs) + " is not installed";
    if (::geteuid() != 0) return "only root may mount a loop device";
    const std::string image = dir + "/fs.img", log = dir + "/mount.txt";
    const int fd = ::open(image.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0600);
    const bool sized = fd >= 0 && ::ftruncate(fd, off_t(320) << 20) == 0; // xfs wants 300 MiB at least
    if (fd >= 0) ::close(fd);
    if (!sized) return "no room for the image";
    if (!Run({mkfs, "-q", fs == Fs::kExt4 ? "-F" : "-f", image}, log)) return std::string(mkfs) + " failed";
    if (!Run({"/bin/mount", "-o", "loop", image, at}, log)) return "no loop device can be mounted here";
    return "";
}

// Writes a file of `size` bytes as the recorder writes its trace file (many
// appends) at `at`, closes it, and tells what its blocks held.
Seen WriteAndClose(const std::string& path, int64_t size) {
    Seen seen;
    seen.size = size;
    ls::platform::AppendFile file;
    if (!file.Create(path.c_str(), false)) return seen;
    const std::vector<char> chunk(371, 'r');
    for (int64_t left = size; left > 0;) {
        const size_t n = size_t(std::min<int64_t>(left, int64_t(chunk.size())));
        if (file.Append(chunk.data(), n) != n) return seen;
        left -= int64_t(n);
    }
    struct stat st {};
    if (::stat(path.c_str(), &st) == 0) seen.openBytes = int64_t(st.st_blocks) * 512;
    file.Close();
    if (::stat(path.c_str(), &st) == 0) {
        seen.closedBytes = int64_t(st.st_blocks) * 512;
        seen.blockSize = int64_t(st.st_blksize);
    }
    return seen;
}

// The child's run on the file system: the files written, or why it cannot
// be had (in the result file `out`).
int OnOwnFileSystem(Fs fs, const std::string& dir, const std::vector<int64_t>& sizes) {
    std::FILE* out = std::fopen((dir + "/seen.txt").c_str(), "w");
    if (!out) return 1;
    if (!ls::test::EnterOwnMountNamespace()) {
        std::fprintf(out, "no mount namespace of our own (no rights, or a chroot)\n");
        std::fclose(out);
        return kCannot;
    }
    const std::string at = dir + "/fs";
    const std::string why = Mount(fs, dir, at);
    if (!why.empty()) {
        std::fprintf(out, "%s\n", why.c_str());
        std::fclose(out);
        return kCannot;
    }
    for (size_t i = 0; i < sizes.size(); ++i) {
        const Seen s = WriteAndClose(at + "/report" + std::to_string(i) + ".cdm", sizes[i]);
        std::fprintf(out, "%lld %lld %lld %lld\n", (long long)s.size, (long long)s.openBytes, (long long)s.closedBytes,
                     (long long)s.blockSize);
    }
    std::fclose(out);
    if (fs != Fs::kTmpfs) Run({"/bin/umount", at}, dir + "/mount.txt");
    return 0;
}

} // namespace

// A trace file of 2,226 bytes (a short recording) and one a little past the
// first step of room taken ahead: while open it holds room ahead, once closed
// only the blocks its bytes need.
TEST(AppendFile, AClosedFileHoldsOnlyTheBlocksItsSizeNeeds) {
    const std::vector<int64_t> sizes = {2226, (int64_t(1) << 20) + 5000};
    const struct {
        Fs fs;
        const char* name;
    } systems[] = {{Fs::kTmpfs, "tmpfs"}, {Fs::kExt4, "ext4"}, {Fs::kXfs, "xfs"}};
    int tried = 0;
    std::string skipped;
    for (const auto& system : systems) {
        SCOPED_TRACE(system.name);
        ls::test::TempDir dir;
        std::fflush(nullptr);
        const pid_t child = ::fork();
        if (child == 0) ::_exit(OnOwnFileSystem(system.fs, dir.Path(), sizes));
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFEXITED(status));
        std::ifstream seen(dir.File("seen.txt"));
        if (WEXITSTATUS(status) == kCannot) {
            std::string why;
            std::getline(seen, why);
            skipped += std::string(skipped.empty() ? " " : "; ") + system.name + ": " + why;
            continue;
        }
        ASSERT_EQ(WEXITSTATUS(status), 0);
        ++tried;
        for (const int64_t size : sizes) {
            Seen s;
            ASSERT_TRUE(seen >> s.size >> s.openBytes >> s.closedBytes >> s.blockSize);
            EXPECT_EQ(s.size, size);
            ASSERT_GT(s.blockSize, 0);
            const int64_t needed = (size + s.blockSize - 1) / s.blockSize * s.blockSize;
            // Room was taken ahead (else the test would show nothing) ...
            EXPECT_GT(s.openBytes, needed) << "size " << size;
            // ... and given back.
            EXPECT_LE(s.closedBytes, needed) << "size " << size << ": " << s.closedBytes << " bytes in blocks";
        }
    }
    if (!skipped.empty()) std::printf("[ SKIPPED  ] not tried on%s\n", skipped.c_str());
    if (tried == 0) GTEST_SKIP() << "no file system of our own can be mounted here:" << skipped;
}
