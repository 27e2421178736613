#pragma once
#include <cstddef>
#include <functional>
#include <string>

// A small file system for tests of what a program does when the disk fills
// and clears again. The test body runs in a child process, in a folder on a
// tmpfs of the size asked for, mounted in the child's own mount namespace
// (as root, or in a user namespace of its own); where no tmpfs can be
// mounted, in a temporary folder on the disk, with the child's file-size
// limit (RLIMIT_FSIZE) standing in for the full disk: writes beyond it fail
// with EFBIG instead of ENOSPC. LS_SMALL_DISK=limit in the environment
// takes the stand-in also where a tmpfs could be mounted.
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

// Runs `body` in a child process on a small disk of `bytes` and returns its
// result as the child's exit status; 128 + the signal when the child was
// killed, -1 when there was no child.
int RunOnSmallDisk(size_t bytes, const std::function<int(SmallDisk&)>& body);

} // namespace ls::test
