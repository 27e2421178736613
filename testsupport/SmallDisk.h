#pragma once
#include <cstddef>
#include <functional>
#include <string>

// A small file system for tests of what a program does when the disk fills
// and clears again. The test body runs in a child process, in a folder on a
// tmpfs of the size asked for, mounted in the child's own mount namespace
// (as root, or in a user namespace of its own), and then once more in a
// temporary folder on the disk, with the child's file-size limit
// (RLIMIT_FSIZE) standing in for the full disk: writes beyond it fail with
// EFBIG instead of ENOSPC. Where no tmpfs can be mounted (no mount rights, a
// chroot) only the stand-in runs, so it is tried on every machine: a test
// that takes it checks what it truly gives. A test that sets
// LS_SMALL_DISK=limit for its scope (EnvValue) runs only the stand-in; the
// shell's never reaches a test (TestEnvironment.h).
//
//   const int status = RunOnSmallDisk(1 << 20, [](SmallDisk& disk) {
//       ... files below disk.Path() ...
//       disk.Fill();    // from here writes fail, part way where a block still has room
//       disk.Clear();   // and from here they work again
//       return ::testing::Test::HasFailure() ? 1 : 0;
//   });
//   EXPECT_EQ(status, 0);
namespace ls::test {

class SmallDisk {
public:
    enum class Kind { kTmpfs, kFileSizeLimit };

    SmallDisk(Kind kind, std::string path) : kind_(kind), path_(std::move(path)) {}
    Kind GetKind() const { return kind_; }
    const std::string& Path() const { return path_; }
    std::string File(const std::string& name) const { return path_ + "/" + name; }

    // The disk is full: a filler file takes every free block of the tmpfs.
    // With the file-size limit, no file may grow past the size of `file`
    // plus `slack` bytes (no file at all without `file`).
    void Fill(const std::string& file = "", size_t slack = 0);
    // The space is free again.
    void Clear();

private:
    Kind kind_;
    std::string path_;
};

// What a body returns where its disk cannot show what it checks (the
// stand-in, say, where it needs a real full disk).
constexpr int kNotOnThisDisk = 77;

// Runs `body` in a child process on each small disk of `bytes` that can be
// had and returns the first failing result (the child's exit status; 128 +
// the signal when the child was killed, -1 when there was no child); 0 when
// none failed and one gave 0, kNotOnThisDisk when none could show it.
int RunOnSmallDisk(size_t bytes, const std::function<int(SmallDisk&)>& body);

// In a single-threaded child process: a mount namespace of its own, whose
// mounts never reach the parent's; as root directly, elsewhere (or where
// root may not mount) inside a user namespace of its own. False where
// neither can be had (no user namespaces, a chroot).
bool EnterOwnMountNamespace();

} // namespace ls::test
