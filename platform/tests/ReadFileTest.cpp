#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <string>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "File.h"
#include "PipeWatch.h"
#include "SmallDisk.h"
#include "TempFiles.h"
#include "Waits.h"

using ls::platform::ReadFile;
using ls::test::Bytes;

namespace {

Bytes Counting(size_t n) {
    Bytes b(n);
    for (size_t i = 0; i < n; ++i) b[i] = uint8_t(i * 13 + i / 251);
    return b;
}

} // namespace

TEST(ReadFile, ReadsAcrossBuffersAndSeeksAnywhere) {
    ls::test::TempDir dir;
    const size_t size = ReadFile::kBufferSize * 2 + 100;
    const Bytes data = Counting(size);
    const std::string path = dir.Write("f", data);
    ReadFile f;
    ASSERT_TRUE(f.Open(path.c_str()));
    Bytes got(size);
    size_t at = 0;
    for (size_t step = 1; at < size; step = step * 3 % 9973 + 1) { // odd sizes, across buffer ends
        const long n = f.Read(got.data() + at, std::min(step, size - at));
        ASSERT_GT(n, 0);
        at += size_t(n);
        EXPECT_EQ(f.Position(), int64_t(at));
    }
    EXPECT_EQ(got, data);
    EXPECT_EQ(f.Read(got.data(), 10), 0);

    const int64_t spots[] = {5, int64_t(size) - 3, int64_t(ReadFile::kBufferSize) - 1, 0, int64_t(size) + 50};
    for (int64_t p : spots) {
        ASSERT_TRUE(f.SetPosition(p));
        uint8_t two[2] = {0, 0};
        const long n = f.Read(two, 2);
        const long want = p + 2 <= int64_t(size) ? 2 : std::max<long>(0, long(size) - long(p));
        ASSERT_EQ(n, want) << p;
        if (n > 0) {
            EXPECT_EQ(two[0], data[size_t(p)]) << p;
        }
    }
    EXPECT_FALSE(f.Open(dir.File("missing").c_str()));
    EXPECT_FALSE(f.IsOpen());
    EXPECT_FALSE(f.Open(dir.Path().c_str()));
    EXPECT_EQ(errno, EISDIR);
    EXPECT_EQ(f.Read(got.data(), 1), -1);
}

TEST(ReadFile, SeesWhatIsAppendedAfterTheEnd) {
    ls::test::TempDir dir;
    ls::test::GrowingFile g(dir.File("live"));
    ReadFile f;
    ASSERT_TRUE(f.Open(g.Path().c_str()));
    uint8_t b[8];
    EXPECT_EQ(f.Read(b, 4), 0);
    g.Append({1, 2, 3});
    EXPECT_EQ(f.Read(b, 4), 3);
    ASSERT_TRUE(f.SetPosition(1)); // back into what was read
    g.Append({4, 5});
    EXPECT_EQ(f.Read(b, 8), 4);
    EXPECT_EQ(Bytes(b, b + 4), (Bytes{2, 3, 4, 5}));
    ASSERT_TRUE(f.SetPosition(7)); // beyond the end, until the file grows that far
    EXPECT_EQ(f.Read(b, 1), 0);
    g.Append({6, 7, 8});
    EXPECT_EQ(f.Read(b, 1), 1);
    EXPECT_EQ(b[0], 8);
}

// A writer that cuts off what it wrote last (a record the disk took only in
// part) and writes other bytes there: a reader that read to the end and goes
// back reads them, not what it read before the cut.
TEST(ReadFile, GoingBackReadsWhatAWriterWroteAfterACut) {
    ls::test::TempDir dir;
    const std::string path = dir.Write("live", {1, 2, 3, 4, 5});
    ReadFile f;
    ASSERT_TRUE(f.Open(path.c_str()));
    uint8_t b[8];
    ASSERT_EQ(f.Read(b, 8), 5);
    ASSERT_EQ(::truncate(path.c_str(), 2), 0);
    ls::test::AppendFile(path, {7, 8, 9});
    ASSERT_TRUE(f.SetPosition(2));
    ASSERT_EQ(f.Read(b, 8), 3);
    EXPECT_EQ(Bytes(b, b + 3), (Bytes{7, 8, 9}));
    // Forward within what was read stays in the buffer.
    ASSERT_TRUE(f.SetPosition(0));
    ASSERT_EQ(f.Read(b, 1), 1);
    ASSERT_TRUE(f.SetPosition(3));
    ASSERT_EQ(f.Read(b, 2), 2);
    EXPECT_EQ(Bytes(b, b + 2), (Bytes{8, 9}));
}

// Appending whole or not at all on a descriptor whose file the system lets
// grow only so far: the part written is cut off again.
TEST(AppendFile, AppendsWholeOrNotAtAll) {
    const int status = ls::test::RunOnSmallDisk(64 * 1024, [](ls::test::SmallDisk& disk) {
        const std::string path = disk.File("trace.cdm");
        ls::platform::AppendFile file;
        bool ok = file.Create(path.c_str(), false);
        const Bytes first = Counting(100), second = Counting(5000);
        ok = ok && file.Append(first.data(), first.size()) == first.size();
        disk.Fill(path, 10);
        errno = 0;
        ok = ok && file.Append(second.data(), second.size()) == 0 && errno != 0 && file.Size() == 100;
        disk.Clear();
        ok = ok && file.Append(second.data(), second.size()) == second.size() && file.Size() == 5100;
        file.Close();
        return ok ? 0 : 1;
    });
    EXPECT_EQ(status, 0);
}

// On a file system that can reserve room, a full disk refuses an append
// before any of it is written: the file is never written in part and cut
// back, which a reader racing with the cut could read as zeros.
TEST(AppendFile, AFullDiskRefusesBeforeAnythingIsWritten) {
    const int status = ls::test::RunOnSmallDisk(64 * 1024, [](ls::test::SmallDisk& disk) {
        if (disk.GetKind() != ls::test::SmallDisk::Kind::kTmpfs) return ls::test::kNotOnThisDisk;
        const std::string path = disk.File("trace.cdm");
        ls::platform::AppendFile file;
        const Bytes first = Counting(100), second = Counting(5000);
        bool ok = file.Create(path.c_str(), false) && file.Append(first.data(), first.size()) == first.size();
        disk.Fill(path, 10);
        const int watch = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
        ok = ok && watch >= 0 && ::inotify_add_watch(watch, path.c_str(), IN_MODIFY) >= 0;
        ok = ok && file.Append(second.data(), second.size()) == 0 && file.Size() == 100;
        alignas(inotify_event) char events[4096];
        const bool written = ::read(watch, events, sizeof events) > 0;
        ::close(watch);
        // The room left in the file's last page is still used, whole.
        ok = ok && !written && file.Append(first.data(), 50) == 50 && file.Size() == 150;
        file.Close();
        return ok ? 0 : 1;
    });
    if (status == ls::test::kNotOnThisDisk)
        GTEST_SKIP() << "no tmpfs of our own here (no mount rights, or a chroot): the stand-in cannot show it";
    EXPECT_EQ(status, 0);
}

// The trace file is made only as a regular file: a pipe, a folder or a
// device in its place is refused at once (never waited on), and a link there
// is refused too, so that the file it points to is neither emptied nor
// written.
TEST(AppendFile, CreatesOnlyARegularFileNeverThroughALinkAndWithoutWaiting) {
    enum class Kind { kPipe, kFolder, kLinkToFile, kLinkToPipe, kLinkToDevice };
    const struct Case {
        const char* name;
        Kind kind;
    } cases[] = {
        {"a pipe", Kind::kPipe},
        {"a folder", Kind::kFolder},
        {"a link to a file", Kind::kLinkToFile},
        {"a link to a pipe", Kind::kLinkToPipe},
        {"a link to a device", Kind::kLinkToDevice},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ls::test::TempDir dir;
        const std::string target = dir.Write("target", Bytes{1, 2, 3}), pipe = dir.File("pipe");
        const std::string name = dir.File("trace.cdm");
        ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
        switch (c.kind) {
        case Kind::kPipe: ASSERT_EQ(::mkfifo(name.c_str(), 0600), 0); break;
        case Kind::kFolder: ASSERT_EQ(::mkdir(name.c_str(), 0700), 0); break;
        case Kind::kLinkToFile: ASSERT_EQ(::symlink(target.c_str(), name.c_str()), 0); break;
        case Kind::kLinkToPipe: ASSERT_EQ(::symlink(pipe.c_str(), name.c_str()), 0); break;
        case Kind::kLinkToDevice: ASSERT_EQ(::symlink("/dev/null", name.c_str()), 0); break;
        }
        const ls::test::PipeWatch watch(c.kind == Kind::kPipe ? name : pipe);
        ls::platform::AppendFile file;
        const auto start = std::chrono::steady_clock::now();
        errno = 0;
        const bool made = file.Create(name.c_str(), true);
        const int why = errno;
        EXPECT_LT(std::chrono::steady_clock::now() - start, ls::test::kLateWake) << "it waited";
        EXPECT_FALSE(made);
        EXPECT_EQ(why, c.kind == Kind::kFolder ? EISDIR : ENODEV);
        const Bytes record{9, 9};
        EXPECT_EQ(file.Append(record.data(), record.size()), 0u);
        file.Close();
        EXPECT_EQ(ls::test::FileBytes(target), (Bytes{1, 2, 3}));
    }
}

// Two paths name one file when they reach it, however they are spelt; a
// file not there yet is one by its folder and its name.
TEST(NameTheSameFile, ComparesWhatThePathsReachNotTheirText) {
    ls::test::TempDir dir;
    const std::string file = dir.Write("report1.pro", Bytes{'x'});
    dir.Write("other.pro", Bytes{'x'});
    ASSERT_EQ(::mkdir(dir.File("sub").c_str(), 0700), 0);
    ASSERT_EQ(::symlink(dir.Path().c_str(), dir.File("linked").c_str()), 0);
    ASSERT_EQ(::link(file.c_str(), dir.File("hard.pro").c_str()), 0);
    const struct Case {
        const char* a;
        const char* b;
        bool same;
    } cases[] = {
        {"report1.pro", "report1.pro", true},
        {"report1.pro", "sub/../report1.pro", true},
        {"report1.pro", "linked/report1.pro", true},
        {"report1.pro", "hard.pro", true},
        {"report1.pro", "other.pro", false},
        {"report1.txt", "linked/report1.txt", true}, // neither there: the same name in one folder
        {"report1.txt", "sub/report1.txt", false},
        {"report1.txt", "linked/report2.txt", false},
        {"report1.pro", "sub/report1.pro", false}, // one there, the other not
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.a) + " and " + c.b);
        EXPECT_EQ(ls::platform::NameTheSameFile(dir.File(c.a), dir.File(c.b)), c.same);
        EXPECT_EQ(ls::platform::NameTheSameFile(dir.File(c.b), dir.File(c.a)), c.same);
    }
    EXPECT_FALSE(ls::platform::NameTheSameFile("", ""));
}
