// The component walk: invoke, return result, return error, reject, the
// networking components, operation and error names, global values.
#include <gtest/gtest.h>

#include "Asn1TestSupport.h"

using namespace asn1test;
namespace ber = ls::test::ber;

namespace {

// One row of a table: octets that go into the component walk and the complete text expected from
// it. The octets start at a component's identifier, because Walk puts the facility's octet 3 in
// front itself. `what` is only printed when the row fails.
struct Case {
    const char* what;
    Bytes ber;
    Text expected;
};

// Compares the whole text of a row, so an additional or missing line fails as well as a wrong one.
// Walk also checks that every octet was consumed, which makes each row a test of the length
// handling too. The rows use EXPECT, so one that fails does not stop those after it.
void RunTable(std::initializer_list<Case> cases) {
    // One decoder serves all rows. A row therefore also fails if something kept from the row
    // before it changes its text; the output buffer itself is refilled by Walk for each run.
    Decoder d;
    for (const Case& c : cases) EXPECT_EQ(d.Components(c.ber), Join(c.expected)) << c.what;
}

// Eight lines for the octets 02 01 01: three for the identifier octet, its tag line, three for the
// length and the value line. Only the value line differs from that of a plain integer, since the
// component decoder gives the value its own label.
const Text kInvokeId1 = Int1("      invokeIdentifier: 1");
const Text kInvokeId5 = Int1("      invokeIdentifier: 5");
// The lines of an INTEGER of one octet without its value line. Rows add that line themselves, as
// it depends on the component: an operation name in an invoke, an error name in a return error.
const Text kIntegerHead = Cat({Universal("Integer type"), Len(1)});

} // namespace

// The octets are mostly written out so that lengths can be bent by hand. In the cut row the length
// octet 0x20 announces 32 octets while three are left: the length line still shows 032, but the
// walk ends with the facility. In the row with 0x30 in front, that octet is shown alone and the
// walk finds the invoke right behind it.
TEST(Asn1Components, ComponentsAndLocalValues) {
    // 0x17 is 23, an operation value that has no name; the text shows it in hexadecimal and
    // decimal. The two blanks after the colon belong to the expected text.
    const char* reserved23 = "      Operation value:  Value is reserved. Not decoded yet. Hex: 17 Dez: 023";
    RunTable({
        {"invoke of a local operation without argument",
         {0xA1, 0x06, 0x02, 0x01, 0x01, 0x02, 0x01, 0x21},
         Cat({Component("invoke", 6), kInvokeId1, kIntegerHead, {"      Operation value: AOCD Currency"}})},
        {"operation value without a name",
         {0xA1, 0x06, 0x02, 0x01, 0x01, 0x02, 0x01, 0x17},
         Cat({Component("invoke", 6), kInvokeId1, kIntegerHead, {reserved23}})},
        {"linked ID before the operation value",
         {0xA1, 0x09, 0x02, 0x01, 0x02, 0x80, 0x01, 0x01, 0x02, 0x01, 0x0C},
         Cat({Component("invoke", 9),
              Int1("      invokeIdentifier: 2"),
              ContextTag(0),
              Len(1),
              {OctetLine(0x01)},
              kIntegerHead,
              {"      Operation value: Diversion Information"}})},
        {"return error with a local error value",
         {0xA3, 0x06, 0x02, 0x01, 0x05, 0x02, 0x01, 0x03},
         Cat({Component("return error", 6), kInvokeId5, kIntegerHead, {"      error-value: Not available"}})},
        {"return error with an error value without a name", ber::ReturnError(1, 5),
         Cat({Component("return error", 6),
              kInvokeId1,
              kIntegerHead,
              {"      error-value:  Value is reserved. Not decoded yet. Hex: 05 Dez: 005"}})},
        {"return result without result",
         {0xA2, 0x03, 0x02, 0x01, 0x05},
         Cat({Component("return result", 3), kInvokeId5})},
        {"network facility extension",
         {0xAA, 0x06, 0x80, 0x01, 0x00, 0x82, 0x01, 0x01},
         Cat({Component("Network Facility Extension (NFE)", 6),
              ContextTag(0, false, "Source Entity Tag: "),
              Len(1),
              {"      Source Entity: End PINX"},
              ContextTag(2, false, "Destination Entity Tag: "),
              Len(1),
              {"      Destination Entity: Any type of PINX"}})},
        {"primitive interpretation APDU",
         {0x8B, 0x01, 0x02},
         Cat({Ident("context-specific", false),
              {"      Component type tag: Interpretation APDU"},
              Len(1),
              {"      Interpretation APDU: Reject any unrecognised invoke PDU"}})},
        {"unknown component tag: its contents as elements",
         {0xA7, 0x03, 0x02, 0x01, 0x01},
         Cat({Ident("context-specific", true),
              {"      Component type tag:  Value is reserved. Not decoded yet. Hex: 07 Dez: 007"},
              Len(3),
              Int1("      Integer value: 1")})},
        {"an octet that starts no component",
         {0x30, 0xA1, 0x03, 0x02, 0x01, 0x01},
         Cat({{OctetLine(0x30)}, Component("invoke", 3), kInvokeId1})},
        {"component longer than the facility is cut",
         {0xA1, 0x20, 0x02, 0x01, 0x01},
         Cat({Component("invoke", 32), kInvokeId1})},
        {"component of only its identifier",
         {0xA1},
         Cat({Ident("context-specific", true), {"      Component type tag: invoke"}})},
    });
}

// The first component takes 5 octets (two of header, 3 of contents) and the second 8. The return
// error must be recognised at octet 6 of the 13, so the walk has to leave the return result
// exactly where its length ends and not read on inside it.
TEST(Asn1Components, ComponentsFollowOneAnother) {
    Decoder d;
    // Starts as the return result alone; the return error is appended to it below.
    Bytes two = ber::ReturnResult(1);
    const Bytes error = ber::ReturnError(5, 3);
    two.insert(two.end(), error.begin(), error.end());
    EXPECT_EQ(d.Components(two), Join(Cat({Component("return result", 3),
                                           kInvokeId1,
                                           Component("return error", 6),
                                           kInvokeId5,
                                           kIntegerHead,
                                           {"      error-value: Not available"}})));
}

// The tag of the second element selects the problem class and its value is then looked up within
// that class. The value 2 shows this: it is badlyStructuredComponent under tag 0 but
// mistypedResult under tag 2.
TEST(Asn1Components, RejectOfEachProblemClass) {
    // A context tag and value with the two lines they must produce, the class name and the problem
    // name.
    struct Problem {
        uint8_t tag, value;
        const char* kind;
        const char* text;
    };
    const Problem problems[] = {
        {0, 2, "      GeneralProblem", "      badlyStructuredComponent"},
        {1, 1, "      InvokeProblem", "      unrecognizedOperation"},
        {2, 2, "      ReturnResultProblem", "      mistypedResult"},
        {3, 4, "      ReturnErrorProblem", "      mistypedParameter"},
    };
    Decoder d;
    for (const Problem& p : problems) {
        // The class line stands between the tag line and the length lines, because the tag alone
        // decides it. The label has no blank at its end: the tag is printed two wide, so tag 1
        // gives "problem Tag: 1".
        const Text problemLines = Cat({ContextTag(p.tag, false, "problem Tag:"), {p.kind}, Len(1), {p.text}});
        // The length is 6 in each pass: three octets for the invoke identifier and three for the
        // problem, both with values of one octet.
        EXPECT_EQ(d.Components(ber::Reject(1, p.tag, p.value)),
                  Join(Cat({Component("reject", 6), kInvokeId1, problemLines})))
            << p.kind;
    }
    // A NULL invoke identifier shows no value.
    EXPECT_EQ(d.Components({0xA4, 0x05, 0x05, 0x00, 0x81, 0x01, 0x01}), Join(Cat({Component("reject", 5),
                                                                                  Universal("Null type"),
                                                                                  Len(0),
                                                                                  ContextTag(1, false, "problem Tag:"),
                                                                                  {"      InvokeProblem"},
                                                                                  Len(1),
                                                                                  {"      unrecognizedOperation"}})));
    // A problem value outside the list is shown as a value.
    EXPECT_EQ(d.Components(ber::Reject(1, 0, 9)), Join(Cat({Component("reject", 6),
                                                            kInvokeId1,
                                                            ContextTag(0, false, "problem Tag:"),
                                                            {"      GeneralProblem"},
                                                            Len(1),
                                                            {OctetLine(0x09)}})));
}

// The lengths follow from base 128 coding. 359 is 2 * 128 + 103 and takes two octets, so
// 0.4.0.359.1.2 has 6 octets; a last number of 200 or 256 needs two as well and makes it 7. The
// first two numbers share one octet as 40 * first + second, and the text shows that octet
// undivided: 0.4 becomes 4 and 1.2 becomes 42.
TEST(Asn1Components, GlobalValues) {
    // The line for the leading 4 0. It is absent for 1.2.3, where only the numbers are shown.
    const Text remoteOps = {"       remote-operations (4) notation (0)"};
    const Text ccbs = {"       CCBS (359) EN 300 359", "       operations-and-errors (1)"};
    // Takes the length of the identifier's contents, which is 2, 6 or 7 in the rows below.
    auto oidHead = [](int length) { return Cat({Universal("Object identifier type"), Len(length)}); };
    // Leaves must be compared as whole numbers. "4 0 359 1 256" begins with the text of
    // CCBSRequest (2), and "4 0 359 1 200" with that of InvalidCallLinkageID (20); a comparison of
    // prefixes would name both wrongly. Such identifiers keep the lines of the levels that did
    // match.
    RunTable({
        {"global operation with its first argument element",
         ber::InvokeGlobal(1, {0, 4, 0, 359, 1, 2}, ber::Integer(7)),
         Cat({Component("invoke", 14),
              kInvokeId1,
              oidHead(6),
              {"      Object identifier:  4 0 359 1 2"},
              remoteOps,
              ccbs,
              {"       CCBSRequest (2)"},
              Int1("      CallLinkageID: 7")})},
        {"a leaf that does not end the identifier matches nothing", ber::InvokeGlobal(1, {0, 4, 0, 359, 1, 256}),
         Cat({Component("invoke", 12),
              kInvokeId1,
              oidHead(7),
              {"      Object identifier:  4 0 359 1 256"},
              remoteOps,
              ccbs})},
        {"global error value", ber::ContextSeq(3, {ber::Integer(1), ber::Oid({0, 4, 0, 359, 1, 20})}),
         Cat({Component("return error", 11),
              kInvokeId1,
              oidHead(6),
              {"      error-value: 4 0 359 1 20"},
              remoteOps,
              ccbs,
              {"       InvalidCallLinkageID (20)"}})},
        {"global error value 200 is no leaf 20",
         ber::ContextSeq(3, {ber::Integer(1), ber::Oid({0, 4, 0, 359, 1, 200})}),
         Cat({Component("return error", 12),
              kInvokeId1,
              oidHead(7),
              {"      error-value: 4 0 359 1 200"},
              remoteOps,
              ccbs})},
        {"global operation in a return result",
         ber::ContextSeq(2, {ber::Integer(1), ber::Sequence({ber::Oid({0, 4, 0, 369, 1, 4}), ber::Null()})}),
         Cat({Component("return result", 15),
              kInvokeId1,
              Universal("Sequence or Sequence-of type", true),
              Len(10),
              oidHead(6),
              {"      Object identifier:  4 0 369 1 4"},
              remoteOps,
              {"       ECT (369) EN 300 369", "       operations-and-errors (1)", "       EctLinkIdRequest (4)"},
              Universal("Null type"),
              Len(0)})},
        {"identifier outside the ETSI arc", ber::InvokeGlobal(1, {1, 2, 3}),
         Cat({Component("invoke", 7), kInvokeId1, oidHead(2), {"      Object identifier:  42 3"}})},
    });
}

TEST(Asn1Components, ObjectIdentifierTextIsBounded) {
    // Forty sub-identifiers of five digits do not fit in 99 characters: the
    // text ends with the last one that fits whole.
    Bytes oid;
    // Three octets for one number: 6 * 16384 + 13 * 128 + 32 = 100000. The set top bit in 0x86 and
    // 0x8D says that more octets follow.
    for (int i = 0; i < 40; ++i) oid.insert(oid.end(), {0x86, 0x8D, 0x20}); // 100000
    Decoder d;
    // Room for 99 characters and the terminating zero.
    char text[100];
    d.asn1.ASN1ObjectIdentifier(oid.data(), uint16_t(oid.size()), text, sizeof text);
    // Built by the rule under test: a blank and 100000 take 7 characters, 14 of them make 98, and
    // a fifteenth would need 105.
    std::string expected;
    while (expected.size() + 7 <= 99) expected += " 100000";
    EXPECT_EQ(std::string(text), expected);
    // A sub-identifier whose last octet is missing is not shown.
    const uint8_t cut[] = {0x04, 0x00, 0x82};
    // 0x82 announces a further octet, but the count of 3 ends there, so the number has no complete
    // value. The text of the call before must be replaced, not extended.
    d.asn1.ASN1ObjectIdentifier(cut, 3, text, sizeof text);
    EXPECT_EQ(std::string(text), " 4 0");
}

// The reader of a length field and an invoke identifier, called on its own
// as a component decoder would call it behind the identifier octet.
TEST(Asn1Components, LengthThenInvokeIdentifier) {
    // One call of the reader. `count` and not the size of `data` is the limit: in the second row
    // the value octet 05 is present but lies behind the count, so the text stops after the
    // integer's length.
    struct Read {
        const char* what;
        Bytes data; // from the component's identifier octet on
        // Octets left behind the identifier octet, so 4 for a component of 5 octets.
        uint16_t count;
        Text expected;
    };
    // clang-format off
    const Read reads[] = {
        {"short length, then the identifier", {0xA1, 0x03, 0x02, 0x01, 0x05}, 4, Cat({Len(3), kInvokeId5})},
        {"the identifier's value as far as the count goes", {0xA1, 0x03, 0x02, 0x01, 0x05}, 3,
         Cat({Len(3), Universal("Integer type"), Len(1)})},
        {"nothing left after the length", {0xA1, 0x03}, 1, Len(3)},
    };
    // clang-format on
    for (const Read& r : reads) {
        // A new decoder for each row, so that the text holds the lines of this call alone.
        Decoder d;
        d.out[0] = 0;
        // The walks are given the buffer, its room and the level as arguments. A direct call of
        // the reader passes none of these, so they are set on the decoder first. The level must be
        // 2, because the line groups of the expected text are those of level 2.
        d.asn1.SetOutput(d.out.data(), kCapacity);
        d.asn1.detailLevel = 2;
        d.asn1.protocolTag = 1;
        uint16_t pos = 0, count = r.count;
        d.asn1.ROSEInvokeIdentifier(r.data.data(), pos, count);
        d.asn1.FlushLine();
        EXPECT_EQ(std::string(d.out.data()), Join(r.expected)) << r.what;
        EXPECT_EQ(count, 0) << r.what;
        // `pos` stands on the last octet read, not behind it: it starts at 0 on the identifier
        // octet and moves by one for each octet taken from the count. With a count of 4 it ends at
        // 4, the index of the value octet.
        EXPECT_EQ(pos, r.count) << r.what;
    }
}
