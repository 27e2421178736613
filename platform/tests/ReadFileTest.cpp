#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <string>
#include <vector>

#include "File.h"
#include "TempFiles.h"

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
    for (size_t step = 1; at < size; step = step * 3 % 9973 + 1) {   // odd sizes, across buffer ends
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
    ASSERT_TRUE(f.SetPosition(1));   // back into what was read
    g.Append({4, 5});
    EXPECT_EQ(f.Read(b, 8), 4);
    EXPECT_EQ(Bytes(b, b + 4), (Bytes{2, 3, 4, 5}));
    ASSERT_TRUE(f.SetPosition(7));   // beyond the end, until the file grows that far
    EXPECT_EQ(f.Read(b, 1), 0);
    g.Append({6, 7, 8});
    EXPECT_EQ(f.Read(b, 1), 1);
    EXPECT_EQ(b[0], 8);
}
