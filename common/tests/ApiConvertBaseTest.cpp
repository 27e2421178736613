#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "ApiConvertBase.h"

namespace {

// Records what the walker prints.
struct Recorder : ApiConvertBase {
    std::string log;
    void PrintText(uint16_t flags, const char* text) override { log += "T" + std::to_string(flags) + "[" + text + "]"; }
    void PrintLabel(const char* text) override { log += std::string("L[") + text + "]"; }
    void PrintStructLengthError(const uint8_t*, uint16_t available, uint16_t wanted) override {
        log += "E[" + std::to_string(available) + "," + std::to_string(wanted) + "]";
    }
};

// A message with the given command word, fixed part of zeros and the given
// parameter octets; the total length is set from its size.
std::vector<uint8_t> Message(uint16_t command, std::vector<uint8_t> params) {
    std::vector<uint8_t> m(8 + ApiConvertBase::FixedPartLength(command), 0);
    m[4] = uint8_t(command);
    m[5] = uint8_t(command >> 8);
    m.insert(m.end(), params.begin(), params.end());
    m[0] = uint8_t(m.size());
    m[1] = uint8_t(m.size() >> 8);
    return m;
}

TEST(ApiConvertBase, FixedPartByCommandWord) {
    // clang-format off
    struct { uint16_t word, fixed; } cases[] = {
        {0x8002, 6}, {0x8386, 6}, {0x8202, 6}, {0x80FF, 8}, {0x8186, 8}, {0x83FF, 8},
        {0x8005, 16}, {0x8086, 22}, {0x8286, 22}, {0x8001, 4}, {0x8203, 4}, {0x0002, 4},
    };
    // clang-format on
    for (auto c : cases) EXPECT_EQ(ApiConvertBase::FixedPartLength(c.word), c.fixed) << std::hex << c.word;
}

TEST(ApiConvertBase, StructLengthForms) {
    const uint8_t longForm[] = {0xFF, 0x05, 0x00, 1, 2, 3, 4, 5};
    EXPECT_EQ(ApiConvertBase::StructLengthSize(longForm, sizeof longForm), 3);
    EXPECT_EQ(ApiConvertBase::StructLength(longForm, sizeof longForm), 5);
    EXPECT_EQ(ApiConvertBase::StructSize(longForm, sizeof longForm), 8);
    const uint8_t shortForm[] = {0x02, 0xAA, 0xBB};
    EXPECT_EQ(ApiConvertBase::StructLengthSize(shortForm, 3), 1);
    EXPECT_EQ(ApiConvertBase::StructSize(shortForm, 3), 3);
    // A long form cut after its first octet reads no further.
    EXPECT_EQ(ApiConvertBase::StructLength(longForm, 1), 0);
}

TEST(ApiConvertBase, FindParameterWalksTheParameters) {
    Recorder r;
    // CONNECT_IND of total length 14: no parameters, out at the end.
    auto empty = Message(0x8202, {});
    ASSERT_EQ(empty.size(), 14u);
    const uint8_t* out = nullptr;
    EXPECT_EQ(r.FindParameter(empty.data(), uint16_t(empty.size()), 0, out), ApiConvertBase::kAbsent);
    EXPECT_EQ(out, empty.data() + 14);

    // Three parameters: one-octet form, empty, three-octet form.
    auto m = Message(0x8202, {0x02, 0xAA, 0xBB, 0x00, 0xFF, 0x03, 0x00, 1, 2, 3});
    const uint16_t n = uint16_t(m.size());
    EXPECT_EQ(r.FindParameter(m.data(), n, 0, out), 2);
    EXPECT_EQ(out, m.data() + 15);
    EXPECT_EQ(r.FindParameter(m.data(), n, 1, out), 0);
    EXPECT_EQ(r.FindParameter(m.data(), n, 2, out), 3);
    EXPECT_EQ(out[0], 1);
    EXPECT_EQ(r.FindParameter(m.data(), n, 3, out), ApiConvertBase::kAbsent);
    EXPECT_EQ(out, m.data() + n);
    EXPECT_EQ(r.log, "");
}

TEST(ApiConvertBase, ParameterPastTheMessageIsAbsentAndSilent) {
    Recorder r;
    auto m = Message(0x8001, {0x0A, 1, 2, 3}); // length 10, message ends 4 octets after it
    const uint8_t* out = nullptr;
    EXPECT_EQ(r.FindParameter(m.data(), uint16_t(m.size()), 0, out), ApiConvertBase::kAbsent);
    EXPECT_EQ(out, m.data() + 12); // on its length field
    EXPECT_EQ(r.log, "");
}

TEST(ApiConvertBase, ParameterPastTheRecordIsReported) {
    Recorder r;
    // The total length claims 20 octets, the record holds only 16: the
    // parameter fits the claim but not the record.
    auto m = Message(0x8001, {0x06, 1, 2, 3});
    m[0] = 20;
    const uint8_t* out = nullptr;
    EXPECT_EQ(r.FindParameter(m.data(), uint16_t(m.size()), 0, out), ApiConvertBase::kTooLong);
    EXPECT_EQ(r.log, "L[]E[4,6]");
    // A record too short for the header holds no parameter at all.
    EXPECT_EQ(r.FindParameter(m.data(), 4, 0, out), ApiConvertBase::kAbsent);

    // The walk reaches the claimed end of a message the record cuts short:
    // absent, and no pointer past the octets really held.
    auto cut = Message(0x8001, {17, 1, 2, 3, 4});
    cut[0] = 30;
    r.log.clear();
    out = nullptr;
    EXPECT_EQ(r.FindParameter(cut.data(), uint16_t(cut.size()), 1, out), ApiConvertBase::kAbsent);
    EXPECT_EQ(out, nullptr);
    EXPECT_EQ(r.log, "");
}

TEST(ApiConvertBase, FindSubStructReportsAStructurePastItsArea) {
    const uint8_t area[] = {0x02, 0xAA, 0xBB, 0x05, 0x01, 0x02};
    Recorder r;
    const uint8_t* out = nullptr;
    EXPECT_EQ(r.FindSubStruct(area, 6, 0, out), 2);
    EXPECT_EQ(out, area + 1);
    EXPECT_EQ(r.log, "");
    EXPECT_EQ(r.FindSubStruct(area, 6, 1, out), ApiConvertBase::kTooLong);
    EXPECT_EQ(r.log, "L[]E[3,5]");
    r.log.clear();
    EXPECT_EQ(r.FindSubStruct(area, 6, 2, out), ApiConvertBase::kAbsent);
    EXPECT_EQ(r.log, "");
    EXPECT_EQ(r.GetSubStruct(area, 6, 2, out), ApiConvertBase::kAbsent);
    EXPECT_EQ(r.log, "T2[Not part of message !]");
    r.log.clear();
    EXPECT_EQ(r.GetSubStruct(area, 6, 0, out), 2);
    EXPECT_EQ(r.log, "");
}

TEST(ApiConvertBase, SetParameterReplacesGrowsAndShrinks) {
    Recorder r;
    uint8_t buf[64] = {};
    auto m = Message(0x8001, {0x01, 0xAA, 0x02, 0xBB, 0xCC});
    memcpy(buf, m.data(), m.size());

    const uint8_t bigger[] = {0x03, 1, 2, 3};
    ASSERT_TRUE(r.SetParameter(buf, sizeof buf, 0, bigger));
    const uint8_t grown[] = {19, 0, 0, 0, 0x01, 0x80, 0, 0, 0, 0, 0, 0, 0x03, 1, 2, 3, 0x02, 0xBB, 0xCC};
    EXPECT_EQ(0, memcmp(buf, grown, sizeof grown));

    // Back to an empty structure: the tail follows, the freed octets are 0.
    ASSERT_TRUE(r.SetParameter(buf, sizeof buf, 0, nullptr));
    const uint8_t shrunk[] = {16, 0, 0, 0, 0x01, 0x80, 0, 0, 0, 0, 0, 0, 0x00, 0x02, 0xBB, 0xCC, 0, 0, 0};
    EXPECT_EQ(0, memcmp(buf, shrunk, sizeof shrunk));

    // Parameter 4 of a message with two: two empty ones are added first.
    const uint8_t one[] = {0x01, 0x77};
    ASSERT_TRUE(r.SetParameter(buf, sizeof buf, 4, one));
    const uint8_t added[] = {20, 0, 0, 0, 0x01, 0x80, 0, 0, 0, 0, 0, 0, 0x00, 0x02, 0xBB, 0xCC, 0, 0, 0x01, 0x77};
    EXPECT_EQ(0, memcmp(buf, added, sizeof added));

    // What would not fit the buffer is refused and changes nothing.
    uint8_t before[64];
    memcpy(before, buf, sizeof buf);
    uint8_t huge[60] = {59};
    EXPECT_FALSE(r.SetParameter(buf, sizeof buf, 0, huge));
    EXPECT_FALSE(r.SetParameter(buf, 20, 9, one));
    const uint8_t longForm[] = {0xFF, 1, 0, 5};
    EXPECT_FALSE(r.SetParameter(buf, sizeof buf, 0, longForm));
    EXPECT_EQ(0, memcmp(buf, before, sizeof buf));
    EXPECT_FALSE(r.SetParameter(nullptr, 64, 0, one));
}

TEST(ApiConvertBase, SetSubStructEditsOneLevelDown) {
    Recorder r;
    uint8_t buf[64];
    memset(buf, 0xEE, sizeof buf); // the buffer behind the message is cleared
    auto m = Message(0x8001, {0x03, 0x01, 0xAA, 0x00, 0x01, 0x55});
    memcpy(buf, m.data(), m.size());

    const uint8_t s[] = {0x02, 0x10, 0x20};
    ASSERT_TRUE(r.SetSubStruct(buf, sizeof buf, 0, 1, s));
    const uint8_t want[] = {20, 0, 0, 0, 0x01, 0x80, 0, 0, 0, 0, 0, 0, 0x05, 0x01, 0xAA, 0x02, 0x10, 0x20, 0x01, 0x55};
    EXPECT_EQ(0, memcmp(buf, want, sizeof want));
    for (size_t i = sizeof want; i < sizeof buf; ++i) ASSERT_EQ(buf[i], 0) << i;

    // Structure 3 of parameter 2: parameter 1 is added empty, parameter 2 gets
    // three empty structures and the new one.
    ASSERT_TRUE(r.SetSubStruct(buf, sizeof buf, 2, 3, s));
    const uint8_t want3[] = {27,   0,    0,    0,    0x01, 0x80, 0,    0,    0,    0,    0,    0,    0x05, 0x01,
                             0xAA, 0x02, 0x10, 0x20, 0x01, 0x55, 0x06, 0x00, 0x00, 0x00, 0x02, 0x10, 0x20};
    EXPECT_EQ(0, memcmp(buf, want3, sizeof want3));
}

TEST(ApiConvertBase, AddEmptyStructures) {
    Recorder r;
    uint8_t buf[32] = {};
    auto m = Message(0x8001, {0x01, 0xAA});
    memcpy(buf, m.data(), m.size());
    ASSERT_TRUE(r.AddEmptyParameters(buf, sizeof buf, 2));
    EXPECT_EQ(buf[0], 16);
    EXPECT_EQ(buf[14], 0);
    EXPECT_EQ(buf[15], 0);
    ASSERT_TRUE(r.AddEmptyParameters(buf, sizeof buf, 1)); // nothing missing
    EXPECT_EQ(buf[0], 16);
    EXPECT_FALSE(r.AddEmptyParameters(buf, 17, 5));

    uint8_t area[8] = {0x01, 0x33};
    EXPECT_EQ(r.AddEmptySubStructs(area, 2, sizeof area, 3), 5);
    EXPECT_EQ(r.AddEmptySubStructs(area, 2, 3, 3), 2); // no room: unchanged
}

TEST(ApiConvertBase, FormatPartyAddress) {
    struct {
        std::vector<uint8_t> address;
        const char* text;
    } cases[] = {
        {{0x81, 0x31, 0x32}, "12"},
        {{0x01, 0x80, 0x34, 0x00, 0x35}, "4"}, // header of two octets; a 0 octet ends it
        {{0x82, 0x39, 0x12, 0x34}, "NSAP DCC 0x1234H "},
        {{0x82, 0x47, 0x00, 0x05}, "NSAP ICD 0x0005H "},
        {{0x82, 0x39, 0x12}, "NSAP DCC "},
        {{0x82, 0x45, 0x00, 0x04, 0x91, 0x23, 0x4F}, "491234"}, // leading zeros and the filler left out
        {{0x82, 0x45, 0x00}, ""},
        {{0x82, 0x12}, "Unknown NSAP Address format "},
        {{0x05, 0x31}, "Unknown Address format "},
        {{}, ""},
    };
    for (auto& c : cases) {
        char out[64];
        EXPECT_STREQ(ApiConvertBase::FormatPartyAddress(out, sizeof out, c.address.data(), uint16_t(c.address.size())),
                     c.text);
    }
    char small[5];
    EXPECT_STREQ(ApiConvertBase::FormatPartyAddress(small, sizeof small, cases[2].address.data(), 4), "NSAP");
}

} // namespace
