// The packed record list: appending and growing, walking, finding and
// removing, and walks over lists whose lengths lie.
#include <gtest/gtest.h>

#include <cstring>

#include "RecordList.h"
#include "Records.h"

using ls::service::MultiStringLength;
using ls::service::RecordList;
using ls::test::Bytes;
using ls::test::PutU16;
using ls::test::PutU32;

namespace {

Bytes Record(const Bytes& data, uint32_t headLength = 8, int64_t claimedData = -1) {
    Bytes r;
    PutU32(r, claimedData < 0 ? uint32_t(data.size()) : uint32_t(claimedData));
    PutU32(r, headLength);
    r.resize(headLength, 0);
    r.insert(r.end(), data.begin(), data.end());
    return r;
}

int SameFirstDataByte(const uint8_t* record, const void* data) {
    return record[record[4]] == *static_cast<const uint8_t*>(data) ? 0 : 1;
}

} // namespace

TEST(RecordList, AppendsGrowsAndWalks) {
    RecordList list;
    ASSERT_TRUE(list.Init(nullptr, 10, RecordList::kOwnCopy | RecordList::kMayGrow));
    EXPECT_EQ(list.Used(), 0u);
    ASSERT_NE(list.AppendData(Bytes{1, 2, 3}.data(), 3), nullptr); // 11 bytes: grows by 50
    EXPECT_EQ(list.Capacity(), 60u);
    const Bytes second = Record({7, 7}, 10);
    ASSERT_NE(list.Append(second.data()), nullptr);
    EXPECT_EQ(list.Count(), 2u);
    EXPECT_EQ(list.Used(), 11u + 12u);
    EXPECT_EQ(list.CountRecords(), 2u);
    EXPECT_EQ(list.NextOffset(0), 11u);
    ASSERT_NE(list.GetAt(1), nullptr);
    EXPECT_EQ(0, std::memcmp(list.GetAt(1), second.data(), second.size()));
    EXPECT_EQ(list.GetAt(2), nullptr);

    const uint8_t seven = 7, one = 1, none = 9;
    EXPECT_EQ(list.FindOffset(&seven, &SameFirstDataByte), 11u);
    EXPECT_EQ(list.Find(&one, &SameFirstDataByte), list.Data()); // offset 0 is a hit here
    EXPECT_EQ(list.Find(&none, &SameFirstDataByte), nullptr);
    EXPECT_EQ(RecordList::CompareRecord(list.GetAt(1), second.data()), 0);

    EXPECT_FALSE(list.Remove(list.Data() + 3)); // not where a record starts
    EXPECT_TRUE(list.Remove(list.Data()));
    EXPECT_EQ(list.Count(), 1u);
    EXPECT_EQ(0, std::memcmp(list.Data(), second.data(), second.size()));

    // A list that may not grow refuses what does not fit.
    RecordList fixed;
    ASSERT_TRUE(fixed.Init(nullptr, 12, RecordList::kOwnCopy));
    EXPECT_NE(fixed.AppendData(Bytes{1, 2, 3, 4}.data(), 4), nullptr);
    EXPECT_EQ(fixed.AppendData(Bytes{5}.data(), 1), nullptr);
}

// Records received from a peer: a record of length 0, a head shorter than a
// head, or a length past the end ends the walk where it stands.
TEST(RecordList, WalksEndAtRecordsThatLie) {
    struct Case {
        const char* name;
        Bytes bytes;
        uint32_t records;
    };
    const Case cases[] = {
        {"two whole records", ls::test::Concat({Record({1}), Record({2, 2})}), 2},
        {"a zero-length record", ls::test::Concat({Record({1}), Bytes(8, 0), Record({2})}), 1},
        {"a head shorter than 8", ls::test::Concat({Record({1}), Record({}, 4)}), 1},
        {"a data length past the end", ls::test::Concat({Record({1}), Record({2}, 8, 1000)}), 1},
        {"a data length that wraps", ls::test::Concat({Record({1}), Record({2}, 8, 0xFFFFFFF8)}), 1},
        {"half a head at the end", ls::test::Concat({Record({1}), Bytes{4, 0, 0}}), 1},
    };
    for (const Case& c : cases) {
        RecordList list;
        ASSERT_TRUE(
            list.Init(c.bytes.data(), uint32_t(c.bytes.size()), RecordList::kOwnCopy | RecordList::kCountAtInit));
        EXPECT_EQ(list.Count(), c.records) << c.name;
        EXPECT_EQ(list.GetAt(c.records), nullptr) << c.name;
        const uint8_t absent = 0xFF;
        EXPECT_EQ(list.Find(&absent, &SameFirstDataByte), nullptr) << c.name;
    }
}

TEST(RecordList, MultiStringLength) {
    EXPECT_EQ(MultiStringLength("ab\0c\0\0"), 6u);
    EXPECT_EQ(MultiStringLength(""), 1u);
    EXPECT_EQ(MultiStringLength(nullptr), 0u);
}
