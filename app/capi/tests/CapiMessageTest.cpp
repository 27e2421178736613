/*
 * Checks how CAPI messages are read and edited in place: finding a struct by its path, growing or
 * shrinking it, and keeping each enclosing length right. Messages are built octet by octet with
 * the test builder, wrapped in a CapiMessage with a given capacity, and compared with octets
 * worked out by hand. A path counts from 1 at each level, so {5, 2} is the second struct inside
 * the fifth parameter. The later tests cover the limits, where edits must not pass the buffer and
 * reads must not pass the message.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "CapiMessage.h"
#include "CapiMessages.h"

using ls::capi::CapiMessage;
using ls::capi::CapiRequest;
using ls::capi::CapiStruct;
using ls::test::Bytes;
using Built = ls::test::CapiMessage;

namespace {

Bytes Content(const CapiStruct& s) { return Bytes(s.Content(), s.Content() + s.Length()); }
// Goes by the length in the message, so the unused rest of the buffer is left out of comparisons.
Bytes Octets(const CapiMessage& m) { return Bytes(m.Data(), m.Data() + m.Length()); }

// A message in a buffer of `capacity` octets, the rest of it zero.
struct Buffer {
    // Must stay declared before `m`: members are built in this order, and `m` is given the address
    // of these octets.
    Bytes bytes;
    CapiMessage m;
    Buffer(const Bytes& message, size_t capacity) : bytes(Padded(message, capacity)), m(bytes.data(), capacity) {}
    static Bytes Padded(Bytes b, size_t capacity) {
        b.resize(capacity);
        return b;
    }
};

} // namespace

TEST(CapiStructLength, BothLengthForms) {
    // FF announces a length in the next two octets, low one first, so FF 34 12 is 0x1234 with a
    // header of 3. Any smaller first octet is the length itself, with a header of 1.
    const uint8_t escaped[] = {0xFF, 0x34, 0x12}, plain[] = {0x05};
    EXPECT_EQ(ls::capi::CapiStructLength(escaped, 3), 0x1234);
    EXPECT_EQ(ls::capi::CapiStructHeaderSize(escaped, 3), 3);
    EXPECT_EQ(ls::capi::CapiStructLength(plain, 1), 5);
    EXPECT_EQ(ls::capi::CapiStructHeaderSize(plain, 1), 1);
    // A null field has neither content nor header, so both answers are 0.
    EXPECT_EQ(ls::capi::CapiStructLength(nullptr, 3), 0);
    EXPECT_EQ(ls::capi::CapiStructHeaderSize(nullptr, 3), 0);
}

// Each edit worked out octet by octet from the layout rules.
TEST(CapiMessageCodec, EditsByteForByte) {
    // One edit: the message before it, the change, and the whole message expected after it.
    struct Case {
        const char* name;
        Bytes start;
        std::function<void(CapiMessage&)> edit;
        Bytes expected;
    };
    // clang-format off
    const Bytes infoReq = Built(0x8008, 1, 5, 0x101).Build();   // first parameter at 12
    // The first two octets of each expected message are its total length, low octet first. In the
    // second case the message has 26 octets and loses 3, which gives 23 or 0x17. In the third, 14
    // octets, four empty structs and a struct of 1 + 10 octets make 29 or 0x1D.
    const std::vector<Case> cases = {
        {"parameter 3 of a message that has none: two empty structs before it", infoReq,
         [](CapiMessage& m) { m.SetStruct({3}, Bytes{0xAA, 0xBB}.data(), 2); },
         {0x11, 0, 1, 0, 0x08, 0x80, 5, 0, 0x01, 0x01, 0, 0, 0x00, 0x00, 0x02, 0xAA, 0xBB}},
        {"a 5-octet struct replaced by a 2-octet one in the middle: the rest moves down by 3",
         Built(0x8008, 1, 5, 0x101).Struct({1, 2, 3, 4, 5}).Struct({0x11, 0x12, 0x13, 0x14, 0x15}).Struct({0x77}).Build(),
         [](CapiMessage& m) { m.SetStruct({2}, Bytes{0xE1, 0xE2}.data(), 2); },
         {0x17, 0, 1, 0, 0x08, 0x80, 5, 0, 0x01, 0x01, 0, 0, 5, 1, 2, 3, 4, 5, 2, 0xE1, 0xE2, 1, 0x77}},
        {"B2 configuration of a CONNECT_REQ without B protocol: parameters 1-4 empty, B1-B3 zero",
         Built(0x8002, 1, 3, 1).Word(27).Build(),
         [](CapiMessage& m) { m.SetStruct({5, 2}, Bytes{0x11, 0x22}.data(), 2); },
         {0x1D, 0, 1, 0, 0x02, 0x80, 3, 0, 1, 0, 0, 0, 27, 0, 0, 0, 0, 0, 0x0A, 0, 0, 0, 0, 0, 0, 0x00, 0x02, 0x11,
          0x22}},
        {"a null struct counts as empty", infoReq, [](CapiMessage& m) { m.SetStruct({1}, nullptr, 7); },
         {0x0D, 0, 1, 0, 0x08, 0x80, 5, 0, 0x01, 0x01, 0, 0, 0x00}},
        {"reserved content is zeros", infoReq, [](CapiMessage& m) { m.ReserveStruct({2}, 3); },
         {0x11, 0, 1, 0, 0x08, 0x80, 5, 0, 0x01, 0x01, 0, 0, 0x00, 0x03, 0, 0, 0}},
        {"five deep in a FACILITY_IND of selector 3, function 11: fixed parts 2, 6, 0 and 4",
         Built(0x8280, 1, 9, 0x101).Word(3).Struct({0x0B, 0x00, 0x00}).Build(),
         [](CapiMessage& m) { m.SetStruct({1, 1, 1, 1, 1}, Bytes{0xCC}.data(), 1); },
         {0x20, 0, 1, 0, 0x80, 0x82, 9, 0, 0x01, 0x01, 0, 0, 0x03, 0x00, 0x11, 0x0B, 0x00, 0x0E, 0, 0, 0, 0, 0, 0, 0x07,
          0x06, 0, 0, 0, 0, 0x01, 0xCC}},
        {"a struct over 254 octets takes the escape", infoReq,
         [](CapiMessage& m) { m.ReserveStruct({1}, 300); },
         [] {
             // 12 header octets, 3 for the escaped length and 300 of content make 315, which is
             // 0x013B; the struct's own length 300 is 0x012C.
             Bytes b = {0x3B, 0x01, 1, 0, 0x08, 0x80, 5, 0, 0x01, 0x01, 0, 0, 0xFF, 0x2C, 0x01};
             b.resize(b.size() + 300);
             return b;
         }()},
    };
    // clang-format on
    for (const Case& c : cases) {
        // The buffer is much larger than the message, since the edits need room to grow.
        Buffer b(c.start, ls::capi::kRequestSize);
        c.edit(b.m);
        EXPECT_FALSE(b.m.Failed()) << c.name;
        EXPECT_EQ(Octets(b.m), c.expected) << c.name;
    }
}

TEST(CapiMessageCodec, ReadsNestedStructsAfterTheirFixedParts) {
    Buffer b(Built(0x8280, 1, 9, 0x101).Word(3).Struct({0x0B, 0x00, 0x00}).Build(), 1024);
    // Builds the same five-deep message as the edit test, so the lengths below can be compared
    // with its octets.
    b.m.SetStruct({1, 1, 1, 1, 1}, Bytes{0xCC}.data(), 1);
    EXPECT_EQ(Content(b.m.GetStruct({1, 1, 1, 1, 1})), Bytes{0xCC});
    // 6 fixed octets, then a struct of one length octet and 7 of content: 14. Two levels further
    // in, 4 fixed octets and the struct 01 CC make 6.
    EXPECT_EQ(b.m.GetStructLength({1, 1}), 14);
    EXPECT_EQ(b.m.GetStructLength({1, 1, 1, 1}), 6);
    // Past the structs there: the empty struct.
    EXPECT_TRUE(b.m.GetStruct({1, 1, 1, 1, 2}).Empty());
    EXPECT_TRUE(b.m.GetStruct({2}).Empty());

    // A message whose length ends at its first parameter has none.
    Buffer none(Built(0x8008, 1, 5, 0x101).Build(), 64);
    const CapiStruct p1 = none.m.GetStruct({1});
    // Size includes the length octet, so an empty struct still has size 1.
    EXPECT_EQ(p1.Size(), 1);
    EXPECT_EQ(p1.Field()[0], 0);
}

TEST(CapiMessageCodec, FixedPartsByCommandSelectorAndContent) {
    // `fixed` is the number of octets that come before the first nested struct at `path`. It
    // depends on the command and, for some, on values inside the message such as a selector,
    // function or protocol number.
    struct Case {
        const char* name;
        Bytes message;
        std::vector<uint16_t> path;
        uint8_t fixed;
    };
    // Selector 3, then a struct holding the function number 19 as a word and an empty struct.
    // Shortening that content to two octets, as one case does, leaves no inner struct and a fixed
    // part of 0.
    const Bytes facility19 = Built(0x8080, 1, 1, 1).Word(3).Struct({19, 0, 0}).Build();
    // clang-format off
    const std::vector<Case> cases = {
        {"CONNECT_REQ B protocol", Built(0x8002, 1, 1, 1).Word(0).Build(), {5}, 6},
        {"CONNECT_REQ B2 configuration with B2 9", Built(0x8002).Word(0).Empty().Empty().Empty().Empty()
             .Struct({0, 0, 9, 0, 0, 0}).Build(), {5, 2}, 4},
        {"CONNECT_REQ B2 configuration with B2 1", Built(0x8002).Word(0).Empty().Empty().Empty().Empty()
             .Struct({0, 0, 1, 0, 0, 0}).Build(), {5, 2}, 0},
        {"CONNECT_RESP B3 configuration with B3 2", Built(0x8302).Word(0).Struct({0, 0, 0, 0, 2, 0}).Build(), {1, 3}, 16},
        {"NCPI of CONNECT_B3_IND", Built(0x8282).Build(), {1}, 8},
        {"DISCONNECT_REQ additional info's B channel, mode 4",
         Built(0x8004).Struct({3, 4, 0, 0}).Build(), {1, 1}, 2},
        {"DISCONNECT_REQ additional info's B channel, mode 3",
         Built(0x8004).Struct({3, 3, 0, 0}).Build(), {1, 1}, 0},
        {"FACILITY_REQ selector 6", Built(0x8080).Word(6).Build(), {1}, 4},
        {"FACILITY_REQ selector 3, function 19", facility19, {1, 1}, 12},
        {"FACILITY_REQ selector 3, function 19, parameter 1 of 2 octets", Built(0x8080).Word(3).Struct({19, 0}).Build(),
         {1, 1}, 0},
        {"FACILITY_REQ selector 3, function 18, three deep", Built(0x8080).Word(3).Struct({18, 0, 0}).Build(),
         {1, 1, 1}, 6},
        {"FACILITY_CONF reads its selector after the Info", Built(0x8180).Word(0).Word(6).Build(), {1}, 4},
        {"FACILITY_CONF selector 7, function 0", Built(0x8180).Word(0).Word(7).Struct({0, 0, 0}).Build(), {1, 1}, 4},
        {"FACILITY_IND selector 3, function 17, four deep (any index)",
         Built(0x8280).Word(3).Struct({17, 0, 0}).Build(), {1, 1, 1, 9}, 3},
        {"FACILITY_IND selector 3, function 0x800F", Built(0x8280).Word(3).Struct({0x0F, 0x80, 0}).Build(), {1, 1}, 6},
        {"CONNECT_IND extension struct", Built(0x8202).Word(0).Build(), {10, 1}, 8},
        {"a command without fixed parts", Built(0x8208).Word(0).Build(), {1}, 0},
    };
    // clang-format on
    for (const Case& c : cases) {
        Buffer b(c.message, 256);
        uint8_t f = 0;
        // A braced list has its length fixed when compiled, so the path is spelled out for each
        // depth; the longest path in the table has four steps.
        switch (c.path.size()) {
        case 1: f = b.m.FixedPart({c.path[0]}); break;
        case 2: f = b.m.FixedPart({c.path[0], c.path[1]}); break;
        case 3: f = b.m.FixedPart({c.path[0], c.path[1], c.path[2]}); break;
        default: f = b.m.FixedPart({c.path[0], c.path[1], c.path[2], c.path[3]}); break;
        }
        EXPECT_EQ(f, c.fixed) << c.name;
    }

    // Function 19: the struct inside (1, 1) starts 12 octets into its content.
    Buffer b(facility19, 256);
    b.m.SetStruct({1, 1, 1}, Bytes{0x5A}.data(), 1);
    const CapiStruct inner = b.m.GetStruct({1, 1});
    // The inner struct was empty and has grown to its 12 fixed octets plus the new struct 01 5A,
    // 14 in all.
    ASSERT_EQ(inner.Length(), 14);
    EXPECT_EQ(inner.Content()[12], 1);
    EXPECT_EQ(inner.Content()[13], 0x5A);
}

TEST(CapiMessageCodec, EscapedLengthsAreRewrittenOnlyWhenTheyFitOneOctet) {
    // FF 05 00 and five octets reads as 05 and the same octets; the list
    // moves down by two and ends in two zeros, its length unchanged.
    Buffer b(Built(0x8208, 1, 2, 0x101).Word(0x1C).Octets({0xFF, 0x05, 0x00, 1, 2, 3, 4, 5}).Struct({0x99}).Build(),
             64);
    // Noted before the first read, because reading is what rewrites the escape.
    const uint16_t length = b.m.Length();
    // To reach parameter 2 the reader has to step over parameter 1, and the octets checked next
    // show that this has shortened its length field.
    EXPECT_EQ(Content(b.m.GetStruct({2})), Bytes{0x99});
    // The list starts at 14, after the 12 header octets and the word 0x1C.
    EXPECT_EQ(Bytes(b.bytes.begin() + 14, b.bytes.begin() + length),
              (Bytes{0x05, 1, 2, 3, 4, 5, 0x01, 0x99, 0x00, 0x00}));
    EXPECT_EQ(b.m.Length(), length);
    EXPECT_EQ(Content(b.m.GetStruct({1})), (Bytes{1, 2, 3, 4, 5}));

    // 255 and 300 octets keep the escape and both length octets.
    for (size_t n : {size_t(255), size_t(300)}) {
        Bytes content(n, 0x42);
        Buffer big(Built(0x8208, 1, 2, 0x101).Word(0x1C).Struct(content).Struct({0x77}).Build(), 1024);
        // Copied before any read, so that a rewrite by the reads would show up in the comparison.
        const Bytes before = big.bytes;
        EXPECT_EQ(big.m.GetStruct({1}).Length(), n);
        EXPECT_EQ(big.m.GetStruct({1}).HeaderSize(), 3);
        EXPECT_EQ(Content(big.m.GetStruct({2})), Bytes{0x77}) << n;
        EXPECT_EQ(big.bytes, before) << n;
    }
}

TEST(CapiMessageCodec, NoEditWritesPastTheBuffer) {
    // A message of 12 octets in a buffer of 20: a struct of 8 content octets
    // fits (21 > 20 does not), and a refused edit leaves every octet.
    Bytes infoReq = Built(0x8008, 1, 5, 0x101).Build();
    {
        Bytes guarded = infoReq;
        // The vector is longer than the 20 octets the message is told about, so a write past the
        // limit changes an 0xEE and does not leave the vector.
        guarded.resize(32, 0xEE);
        CapiMessage m(guarded.data(), 20);
        const Bytes before = guarded;
        EXPECT_TRUE(m.ReserveStruct({1}, 8).Empty());
        EXPECT_TRUE(m.Failed());
        EXPECT_EQ(guarded, before);
        CapiMessage ok(guarded.data(), 20);
        // 12 octets, a length octet and 7 of content fill the 20 exactly; octet 20 is the first
        // one outside and must keep its guard value.
        EXPECT_EQ(ok.ReserveStruct({1}, 7).Length(), 7);
        EXPECT_EQ(ok.Length(), 20);
        EXPECT_EQ(guarded[20], 0xEE);
    }
    // The missing structs count: parameter 9 needs eight empty ones first.
    {
        Bytes guarded = infoReq;
        guarded.resize(32, 0xEE);
        CapiMessage m(guarded.data(), 20);
        // Eight empty structs and the ninth need one octet each: 12 + 9 is 21, one more than there
        // is.
        EXPECT_TRUE(m.SetStruct({9}, nullptr, 0).Empty());
        EXPECT_TRUE(m.Failed());
        // The eight empty structs must not be left behind either; the message is as it was.
        EXPECT_EQ(Bytes(guarded.begin(), guarded.begin() + 12), infoReq);
    }
    // Nested: the enclosing struct's growth counts too.
    {
        Buffer b(Built(0x8002, 1, 3, 1).Word(27).Build(), 30);
        b.m.SetStruct({5, 2}, Bytes(2, 0x11).data(), 2); // 29 octets
        EXPECT_FALSE(b.m.Failed());
        const Bytes before = b.bytes;
        // The new struct needs two octets, its length and its content, on top of the 29, and the
        // buffer has 30.
        b.m.SetStruct({5, 3}, Bytes{0x01}.data(), 1); // would be 31
        EXPECT_TRUE(b.m.Failed());
        EXPECT_EQ(b.bytes, before);
    }
    // Header writes beyond the buffer are refused as well.
    {
        Bytes small(10, 0);
        CapiMessage m(small.data(), 10);
        // A dword at 8 needs octets 8 to 11, but the buffer ends after 9. Nothing is written, not
        // even the two octets that would fit.
        m.PutDword(8, 0x01020304);
        EXPECT_TRUE(m.Failed());
        EXPECT_EQ(small, Bytes(10, 0));
    }
}

TEST(CapiMessageCodec, ReadsNeverPassTheMessage) {
    // A struct claiming more than the message holds is cut to it; fields past
    // the length read as 0.
    Bytes m = Built(0x8208, 1, 2, 0x101).Word(0x1C).Octets({0x09, 1, 2}).Build();
    // Filled with 0xAB, so that a read past the message's 17 octets gives something other than the
    // expected values.
    m.resize(64, 0xAB); // octets behind the message
    CapiMessage cm(m.data(), m.size());
    // The struct claims 9 octets, but the message ends after two of them.
    EXPECT_EQ(Content(cm.GetStruct({1})), (Bytes{1, 2}));
    EXPECT_EQ(cm.Word(16), 0x0002); // its second octet lies past the 17 of the message
    EXPECT_EQ(cm.Octet(16), 2);
    // Offset 100 lies outside the buffer as well as the message, and still reads as 0.
    EXPECT_EQ(cm.Dword(100), 0u);
    // An escape cut short.
    Bytes cut = Built(0x8208, 1, 2, 0x101).Word(0x1C).Octets({0xFF, 0x10}).Build();
    CapiMessage cc(cut.data(), cut.size());
    // The escape needs two length octets and only one is there, so the struct counts as empty, and
    // so does the parameter after it.
    EXPECT_EQ(cc.GetStruct({1}).Length(), 0);
    EXPECT_TRUE(cc.GetStruct({2}).Empty());
}
