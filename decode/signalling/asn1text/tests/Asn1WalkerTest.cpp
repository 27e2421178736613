// The plain element walk: identifiers, tags, lengths and primitive values,
// malformed BER, embedded Q.931 elements and the walk's nesting bound.
#include <gtest/gtest.h>

#include "Asn1TestSupport.h"
#include "BoundedText.h"

using namespace asn1test;
namespace ber = ls::test::ber;

TEST(Asn1Walker, IntegerAtEachLevel) {
    Decoder d;
    // Identifier 0x02 is class 00, form 0 and tag number 2, an INTEGER. Then come the short-form
    // length 1 and the value 5, so each field of the bit pictures can be checked by hand.
    const Bytes five = {0x02, 0x01, 0x05};
    EXPECT_EQ(d.Elements(five, 3),
              Join({" 00000010     octet ", " 00------      Class: universal", " --0-----      Form: primitive",
                    " ---00010      Universal Tag: Integer type", " 00000001     octet ",
                    " 0-------      Length format: length of the component length field is one octet",
                    " -0000001      Length of component: 001", " 00000101      Integer value: 5"}));
    // Int1 covers the identifier and length lines of a one-octet INTEGER as well, which is why the
    // value line is its sole argument.
    EXPECT_EQ(d.Elements(five, 2), Join(Int1("      Integer value: 5")));
    // The summary has no field labels: only what is written straight into
    // the line is left.
    EXPECT_EQ(d.Elements(five, 1), Join({"001", "Integer value: 5"}));
    // Empty input has to leave the text empty, without even a line break.
    EXPECT_EQ(d.Elements({}, 3), "");
}

TEST(Asn1Walker, ElementWalkAtLevelTwo) {
    struct Case {
        const char* what;
        Bytes ber;
        Text expected;
    };
    // FF 7F is 65407, less 65536 gives -129, and negative values are expected with two colons.
    // Sub-identifier 81 52 is 1 * 128 + 82 = 210. In 9F the five tag bits are all set, so the
    // number comes from the next octet, 0x21 = 33. A long-form length prints one line per length
    // octet: 00 01 gives 000, then 001.
    const Case cases[] = {
        {"NULL has no value line", {0x05, 0x00}, Cat({Universal("Null type"), Len(0)})},
        {"a SEQUENCE's contents follow at the same indentation",
         {0x30, 0x03, 0x02, 0x01, 0x05},
         Cat({Universal("Sequence or Sequence-of type", true), Len(3), Int1("      Integer value: 5")})},
        {"negative integer, two octets",
         {0x02, 0x02, 0xFF, 0x7F},
         Cat({Universal("Integer type"), Len(2), {"      ", "      Integer value:: -129"}})},
        {"most negative one-octet integer", {0x02, 0x01, 0x80}, Int1("      Integer value:: -128")},
        {"largest one-octet integer", {0x02, 0x01, 0x7F}, Int1("      Integer value: 127")},
        {"boolean", {0x01, 0x01, 0xFF}, Cat({Universal("Boolean type"), Len(1), {"      Boolean: TRUE"}})},
        {"object identifier, first sub-identifier not split",
         {0x06, 0x04, 0x04, 0x00, 0x81, 0x52},
         Cat({Universal("Object identifier type"), Len(4), {"      Object identifier: 4 0 210"}})},
        {"IA5 string with a long-form length",
         {0x16, 0x81, 0x03, 'A', 'B', 'C'},
         Cat({Universal("IA5 string type"),
              {"     octet ", "      Length format: length of the component length field is 1 octet(s) long",
               "      Length of component: 003", "      String: ABC"}})},
        {"a two-octet long-form length shows the length read so far", Bytes{0x04, 0x82, 0x00, 0x01, 0x41},
         Cat({Universal("Octetstring type"),
              {"     octet ", "      Length format: length of the component length field is 2 octet(s) long",
               "      Length of component: 000", "      Length of component: 001", OctetLine(0x41)}})},
        {"high tag number form",
         {0x9F, 0x21, 0x01, 0x05},
         Cat({Ident("context-specific", false), {"      Tag:    33"}, Len(1), {OctetLine(0x05)}})},
        {"reserved universal tag",
         {0x0C, 0x01, 0x41},
         Cat({Universal("Reserved for future versions"), Len(1), {OctetLine(0x41)}})},
        {"character string ends at a zero octet",
         {0x12, 0x03, '1', 0x00, '2'},
         Cat({Universal("Numeric string type"), Len(3), {"      String: 1"}})},
    };
    Decoder d;
    // The decoder is shared by the rows, so state left over from one element would show up as a
    // wrong text in a later row.
    for (const Case& c : cases) EXPECT_EQ(d.Elements(c.ber), Join(c.expected)) << c.what;
}

TEST(Asn1Walker, MalformedElementsEndTheWalk) {
    struct Case {
        const char* what;
        Bytes ber;
        Text expected;
    };
    // Length octet 0x80 has the long-form bit set with a count of zero. The walk does not look for
    // the closing 00 00, so the row below expects these two as plain octets too.
    const Text indefinite = {"     octet ",
                             "      Length format: length of the component length field is in indefinite form"};
    // In 02 05 01 02 the length line still says 5, although two octets are left to list. 81 82
    // both have the top bit set, so the tag number is still open at the end of the input. After 83
    // no length value is shown: the three length octets are listed together with what follows. The
    // row with a SEQUENCE of length 0 checks the opposite, that the walk carries on to the next
    // element.
    const Case cases[] = {
        {"indefinite length lists the rest",
         {0x30, 0x80, 0x02, 0x01, 0x05, 0x00, 0x00},
         Cat({Universal("Sequence or Sequence-of type", true),
              indefinite,
              {OctetLine(0x02), OctetLine(0x01), OctetLine(0x05), OctetLine(0x00), OctetLine(0x00)}})},
        {"length past the element lists what there is",
         {0x02, 0x05, 0x01, 0x02},
         Cat({Universal("Integer type"), Len(5), {OctetLine(0x01), OctetLine(0x02)}})},
        {"high tag number that never ends",
         {0x9F, 0x81, 0x82},
         Cat({Ident("context-specific", false), {"     Tag not fully received"}})},
        {"high tag form as the last octet",
         {0x05, 0x00, 0x9F},
         Cat({Universal("Null type"), Len(0), Ident("context-specific", false)})},
        {"constructed element of length 0, then the next",
         {0x30, 0x00, 0x05, 0x00},
         Cat({Universal("Sequence or Sequence-of type", true), Len(0), Universal("Null type"), Len(0)})},
        {"identifier alone", {0x02}, Universal("Integer type")},
        {"long-form length cut short",
         {0x02, 0x82, 0x01},
         Cat({Universal("Integer type"),
              {"     octet ", "      Length format: length of the component length field is 2 octet(s) long",
               "      Length of component: 001"}})},
        {"a length of more than two octets lists the rest",
         {0x04, 0x83, 0x00, 0x00, 0x01, 0x41},
         Cat({Universal("Octetstring type"),
              {"     octet ", "      Length format: length of the component length field is 3 octet(s) long",
               OctetLine(0x00), OctetLine(0x00), OctetLine(0x01), OctetLine(0x41)}})},
    };
    Decoder d;
    for (const Case& c : cases) EXPECT_EQ(d.Elements(c.ber), Join(c.expected)) << c.what;
}

// Every prefix of every input, in the plain and the component walk, at
// every level and a few rooms: Walk checks the counts, the terminator and
// the guard zone behind the room; the sanitizers check every read.
TEST(Asn1Walker, EveryPrefixStaysInBounds) {
    // Besides the malformed runs there are complete components with nested sequences. Cutting
    // these leaves every enclosing length larger than what remains, for example A1 20, which
    // claims 32 octets with three behind it even when uncut.
    const Bytes inputs[] = {
        {0x30, 0x80, 0x02, 0x01, 0x05, 0x00, 0x00},
        {0x9F, 0x81, 0x82, 0x83, 0x01, 0x00},
        {0x04, 0x83, 0xFF, 0xFF, 0xFF, 0x41},
        {0xA1, 0x20, 0x02, 0x01, 0x01},
        ber::Invoke(1, 33,
                    ber::Sequence({ber::ContextSeq(1, {ber::Context(1, {'E', 'U', 'R'}),
                                                       ber::ContextSeq(2, {ber::Context(1, {0x00, 0x96}),
                                                                           ber::Context(2, {0x02})})}),
                                   ber::Context(2, {0x01})})),
        ber::Invoke(1, 7,
                    ber::Sequence({ber::Enumerated(0), ber::Enumerated(0),
                                   ber::Sequence({ber::ContextSeq(1, {ber::Enumerated(1), ber::Numeric("49")})}),
                                   ber::Context(0, {'1'})})),
        ber::ReturnResult(1, 11,
                          ber::Set({ber::Sequence({ber::Context(0, {'1'}), ber::Enumerated(0), ber::Enumerated(2)})})),
        ber::InvokeGlobal(1, {0, 4, 0, 359, 1, 2}, ber::Integer(7)),
        {0xA3, 0x06, 0x02, 0x01, 0x05, 0x02, 0x01, 0x03},
        {0xA4, 0x05, 0x05, 0x00, 0x81, 0x01, 0x01},
        {0xAA, 0x06, 0x80, 0x01, 0x00, 0x82, 0x01, 0x01},
        {0x8B, 0x01, 0x02, 0x40, 0x02, 0x1E, 0x00},
    };
    Decoder d;
    for (const Bytes& in : inputs)
        for (size_t n = 0; n <= in.size(); ++n) {
            // The prefix is copied into a vector of its own instead of passing a smaller count
            // over the full input. A read past the cut then leaves the vector, where the
            // sanitizers can see it. n = 0 also covers an empty vector, whose data pointer may be
            // null.
            const Bytes prefix(in.begin(), in.begin() + long(n));
            for (uint16_t level : {1, 2, 3, 255})
                for (uint32_t room : {1u, 17u, kCapacity})
                    for (bool components : {false, true}) d.Walk(prefix, level, components, room);
        }
}

namespace {

// Records the element runs handed back to DSS1 and marks them in the text.
struct FakeDss1 : ls::Dss1Entries {
    struct Call {
        uint8_t first; // the run's first octet
        uint16_t length;
        uint32_t direction;
        // Points into the test's own output buffer, so it can still be compared after the walk.
        // The run itself may be a temporary, hence the copy of its first octet instead of a
        // pointer.
        char* out;
        uint32_t capacity;
        uint8_t indent;
    };
    std::vector<Call> calls;
    // Records nothing, so a walk that came through this entry would fail the checks on the number
    // of calls.
    uint16_t ProtocolOutputDSS1InfoElemContent(const uint8_t*, uint16_t, uint8_t, uint32_t, char*, uint32_t,
                                               uint8_t) override {
        return 0;
    }
    uint16_t ProtocolOutputDSS1InfoElements(const uint8_t* ies, uint16_t length, uint32_t direction, char* out,
                                            uint32_t capacity, uint8_t indent) override {
        // Reads the first octet without looking at the length, so a run must hold at least one
        // octet.
        calls.push_back({ies[0], length, direction, out, capacity, indent});
        // The line break is needed because out stands directly behind the start line. The 0
        // returned does not count this text, so the walk has to find the new end by itself before
        // it writes its closing line.
        ls::BoundedAppend(out, capacity, "\n<dss1>");
        return 0;
    }
};

} // namespace

TEST(Asn1Walker, EmbeddedElementGoesBackToDss1) {
    Decoder d;
    FakeDss1 dss1;
    d.ctx.dss1 = &dss1;
    // 0x40 is class application, primitive, number 0. Its four octets are one Q.931 element:
    // identifier 1E, length 2, contents 81 88.
    const Bytes app0 = {0x40, 0x04, 0x1E, 0x02, 0x81, 0x88};
    const Text head = Cat({Ident("application-wide", false), {"      Tag:  0"}, Len(4)});
    const std::string text = d.Elements(app0);
    EXPECT_EQ(text, Join(Cat({head,
                              {"Start of embedded Q.931InformationElement", "<dss1>",
                               "End of embedded Q.931InformationElement"}})));
    // Fatal on purpose, since the next line indexes the first call.
    ASSERT_EQ(dss1.calls.size(), 1u);
    const FakeDss1::Call& c = dss1.calls[0];
    EXPECT_EQ(c.length, 4);
    EXPECT_EQ(c.first, 0x1E);
    EXPECT_EQ(c.direction, 0u);
    EXPECT_EQ(c.indent, 0);
    // The text up to and including the start line gives the offset at which DSS1 must begin. The
    // capacity handed over has to shrink by the same amount, or DSS1 could write past the end of
    // the buffer.
    const size_t before = Join(Cat({head, {"Start of embedded Q.931InformationElement"}})).size();
    EXPECT_EQ(c.out, d.out.data() + before);
    EXPECT_EQ(c.capacity, kCapacity - before);

    // Bit 2 of the display flags shows the value as octets.
    d.ctx.options.DisplayFlags = 4;
    // The flag is changed after the decoder was made and still has to take effect. The start and
    // end lines disappear along with the handover.
    EXPECT_EQ(d.Elements(app0),
              Join(Cat({head, {OctetLine(0x1E), OctetLine(0x02), OctetLine(0x81), OctetLine(0x88)}})));
    // So does a context without a DSS1 decoder.
    d.ctx.options.DisplayFlags = 0;
    d.ctx.dss1 = nullptr;
    EXPECT_EQ(d.Elements(app0),
              Join(Cat({head, {OctetLine(0x1E), OctetLine(0x02), OctetLine(0x81), OctetLine(0x88)}})));
    // Still the one call from the first walk: neither of the two octet listings reached the
    // recorder.
    EXPECT_EQ(dss1.calls.size(), 1u);
}

TEST(Asn1Walker, EmbeddedElementKeepsItsFullLength) {
    Decoder d;
    FakeDss1 dss1;
    d.ctx.dss1 = &dss1;
    // 300 does not fit in one octet. A length narrowed to eight bits on the way would arrive as
    // 300 - 256 = 44.
    const Bytes run(300, 0xA1); // a run of 300 single-octet elements
    d.Elements(ber::Embedded(run));
    ASSERT_EQ(dss1.calls.size(), 1u);
    EXPECT_EQ(dss1.calls[0].length, 300);
}

namespace {

// A DSS1 stand-in that hands every run straight back to the same ASN.1
// decoder as an element walk, with an indent of its own, the way a facility
// inside an embedded element does.
struct Reentry : ls::Dss1Entries {
    // Not owned. It has to be set before the first walk, because the entry below uses it
    // unchecked.
    ASN1* asn1 = nullptr;
    int calls = 0;
    uint16_t ProtocolOutputDSS1InfoElemContent(const uint8_t*, uint16_t, uint8_t, uint32_t, char*, uint32_t,
                                               uint8_t) override {
        return 0;
    }
    uint16_t ProtocolOutputDSS1InfoElements(const uint8_t* ies, uint16_t length, uint32_t, char* out, uint32_t capacity,
                                            uint8_t) override {
        ++calls;
        // DSS1 starts its run on a line of its own.
        const size_t n = ls::BoundedAppend(out, capacity, "\n");
        // The position names the octet before the next one to read, so 0xFFFF plus one wraps to 0
        // in 16 bits.
        uint16_t pos = 0xFFFF, remaining = length; // from the first octet on
        // The nested walk writes behind the line break just added, with the room reduced to match.
        // Its indent of 2 differs from the outer walk's 4, so a mix-up shows in the text.
        asn1->ASN1Ablauf(ies, pos, remaining, out + n, uint32_t(capacity - n), 7, 2, 2);
        return 0;
    }
};

} // namespace

// Both walks run on one ASN1 object, whose indent and detail level are members. The inner walk
// sets its own values, and the outer one needs its own back for the lines that follow.
TEST(Asn1Walker, NestedWalkKeepsTheOuterState) {
    Decoder d;
    Reentry dss1;
    dss1.asn1 = &d.asn1;
    d.ctx.dss1 = &dss1;
    // An embedded NULL, then an INTEGER of the outer walk.
    const Bytes in = ber::Tlv(0x30, {ber::Embedded(ber::Null()), ber::Integer(5)});
    // One octet stands in front of the element. With pos = 0 naming it, reading starts at index 1.
    Bytes data{0x91};
    data.insert(data.end(), in.begin(), in.end());
    d.out.assign(d.out.size(), 0);
    uint16_t pos = 0, remaining = uint16_t(in.size());
    d.asn1.ASN1Ablauf(data.data(), pos, remaining, d.out.data(), kCapacity, 1, 2, 4);
    // pos ends on the last octet read. The SEQUENCE takes 2 + 7 = 9 octets behind the leading one,
    // so that is index 9, equal to in.size().
    EXPECT_EQ(pos, in.size());
    auto indented = [](const Text& lines, const char* blanks) {
        Text t;
        for (const std::string& l : lines) t.push_back(blanks + l);
        return t;
    };
    // The lines that matter most come after the nested NULL: the end line and the INTEGER must be
    // back at four blanks.
    EXPECT_EQ(std::string(d.out.data()),
              Join(Cat({indented(Cat({Universal("Sequence or Sequence-of type", true),
                                      Len(7),
                                      Ident("application-wide", false),
                                      {"      Tag:  0"},
                                      Len(2),
                                      {"Start of embedded Q.931InformationElement"}}),
                                 "    "),
                        indented(Cat({Universal("Null type"), Len(0)}), "  "),
                        indented(Cat({{"End of embedded Q.931InformationElement"}, Int1("      Integer value: 5")}),
                                 "    ")})));
    EXPECT_EQ(d.asn1.indent, 4);
    EXPECT_EQ(d.asn1.detailLevel, 2);
}

TEST(Asn1Walker, NestingIsBoundedAndThenListed) {
    Decoder d;
    Reentry dss1;
    dss1.asn1 = &d.asn1;
    d.ctx.dss1 = &dss1;
    // Ten embedded elements, one inside the other, around a NULL.
    Bytes in = ber::Null();
    // Each round puts two more octets around the run, so ten rounds make 22 octets and the lengths
    // stay in short form.
    for (int i = 0; i < 10; ++i) in = ber::Embedded(in);
    const std::string text = d.Elements(in);
    size_t starts = 0;
    for (size_t at = text.find("Start of embedded"); at != std::string::npos;
         at = text.find("Start of embedded", at + 1))
        ++starts;
    // The outer walk and seven nested ones decode; the ninth lists its octets.
    EXPECT_EQ(starts, ASN1::kMaxDepth);
    // Each decoding walk opens one wrapper and hands the rest on. Eight wrappers are opened, and
    // the ninth walk receives 40 04 40 02 05 00.
    EXPECT_EQ(dss1.calls, int(ASN1::kMaxDepth));
    // The innermost 05 00 may appear as octets but not as a decoded NULL.
    EXPECT_EQ(text.find("Null type"), std::string::npos);
    EXPECT_NE(text.find(OctetLine(0x40)), std::string::npos);
}
