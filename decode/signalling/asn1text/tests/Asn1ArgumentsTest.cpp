// Arguments of the supplementary services: call diversion, its interrogation
// result, advice of charge, party numbers.
#include <gtest/gtest.h>

#include "Asn1TestSupport.h"

using namespace asn1test;
namespace ber = ls::test::ber;

namespace {

// The lines of the invoke identifier that the components built here share; they are all built with
// identifier 1.
const Text kInvokeId1 = Int1("      invokeIdentifier: 1");
// Only the tag and length lines of the operation value. The value line is added by each
// expectation, as it carries the operation's name.
const Text kOperationHead = Cat({Universal("Integer type"), Len(1)});
const Text kEnumerated = Universal("Enumerated type");
const Text kSequence = Universal("Sequence or Sequence-of type", true);

// The lines from the start of an invoke component up to its operation name. The length is that of
// the whole component's contents: 3 octets of identifier, 3 of operation value, and the argument
// with its own head.
Text Invoke(int length, const char* operation) {
    return Cat({Component("invoke", length),
                kInvokeId1,
                kOperationHead,
                {std::string("      Operation value: ") + operation}});
}

} // namespace

// Covers a complete diversion argument: procedure, basic service, an address wrapped in a
// sequence, and the served user's number. The two numbers take different paths, a public one with
// a type of number and an unknown one made of bare digits.
TEST(Asn1Arguments, ActivationDiversion) {
    // The first two enumerated values are both 0 and get their names from their place in the
    // sequence: first cfu as the procedure, then "All Services" as the basic service.
    const Bytes arg = ber::Sequence({ber::Enumerated(0), ber::Enumerated(0),
                                     ber::Sequence({ber::ContextSeq(1, {ber::Enumerated(1), ber::Numeric("4930123")})}),
                                     ber::Context(0, {'1', '2', '3'})});
    Decoder d;
    // The lengths add up from the inside. The public number holds 3 + 9 = 12 octets and its
    // sequence 2 + 12 = 14. The argument holds 3 + 3 + 16 + 5 = 27, and the component 3 + 3 + 29 =
    // 35. A change to the digits changes all the lengths around them.
    EXPECT_EQ(d.Components(ber::Invoke(1, 7, arg)), Join(Cat({Invoke(35, "Activation Diversion"),
                                                              kSequence,
                                                              {"      ARGUMENT SEQUENCE"},
                                                              Len(27),
                                                              kEnumerated,
                                                              {"      Procedure"},
                                                              Len(1),
                                                              {"      cfu (Call Forwarding Unconditional)"},
                                                              kEnumerated,
                                                              {"      BasicService"},
                                                              Len(1),
                                                              {"All Services"},
                                                              kSequence,
                                                              {"      forwardedToAddress"},
                                                              Len(14),
                                                              Ident("context-specific", true),
                                                              {"      PartyNumberTag: publicPartyNumber"},
                                                              Len(12),
                                                              kEnumerated,
                                                              {"      publicTypeOfNumber"},
                                                              Len(1),
                                                              {"      internationalNumber"},
                                                              Universal("Numeric string type"),
                                                              Len(7),
                                                              {"      publicNumberDigits: 4930123"},
                                                              Ident("context-specific", false),
                                                              {"      servedUserNr Tag: unknownPartyNumber"},
                                                              Len(3),
                                                              {"      NumberDigits: 123"}})));
}

// Covers a private party number and a type of number that has no name. The number stands directly
// in the argument, without the sequence that wraps the forwarding address, so its tag line reads
// "servedUserNr Tag".
TEST(Asn1Arguments, DeactivationWithPrivateNumberOfUnnamedType) {
    // Value 1 stands for cfb as the procedure and for Speech as the basic service. Context tag 5
    // selects the private number, and its type 9 is shown as a bare number after a colon instead
    // of a name.
    const Bytes arg = ber::Sequence(
        {ber::Enumerated(1), ber::Enumerated(1), ber::ContextSeq(5, {ber::Enumerated(9), ber::Numeric("55")})});
    Decoder d;
    // The private number holds 3 + 4 = 7 octets, the argument 3 + 3 + 9 = 15, and the component 6
    // + 17 = 23.
    EXPECT_EQ(d.Components(ber::Invoke(1, 8, arg)), Join(Cat({Invoke(23, "Deactivation Diversion"),
                                                              kSequence,
                                                              {"      ARGUMENT SEQUENCE"},
                                                              Len(15),
                                                              kEnumerated,
                                                              {"      Procedure"},
                                                              Len(1),
                                                              {"      cfb (Call Forwarding Busy)"},
                                                              kEnumerated,
                                                              {"      BasicService"},
                                                              Len(1),
                                                              {"Speech"},
                                                              Ident("context-specific", true),
                                                              {"      servedUserNr Tag: privatePartyNumber"},
                                                              Len(7),
                                                              kEnumerated,
                                                              {"      privateTypeOfNumber"},
                                                              Len(1),
                                                              {"      :     9"},
                                                              Universal("Numeric string type"),
                                                              Len(2),
                                                              {"      privateNumberDigits: 55"}})));
}

// Covers a return result, where the operation value and the result share a sequence of their own
// after the invoke identifier. The set is a list of entries, of which there is one here.
TEST(Asn1Arguments, InterrogationResultList) {
    // An entry has another order than the activation argument: the served user's number comes
    // first, then the basic service, then the procedure. So 0 is read here as "All Services" and 2
    // as cfnr, and a reader that kept the other order would name them wrongly.
    const Bytes entry =
        ber::Sequence({ber::Context(0, {'1', '2', '3'}), ber::Enumerated(0), ber::Enumerated(2),
                       ber::Sequence({ber::ContextSeq(1, {ber::Enumerated(2), ber::Numeric("301234")})})});
    Decoder d;
    // The entry holds 5 + 3 + 3 + 15 = 26 octets, the set 28, the inner sequence 3 + 30 = 33, and
    // the component 3 + 35 = 38. The operation's lines come after the inner sequence's length, not
    // straight after the identifier as in an invoke.
    EXPECT_EQ(d.Components(ber::ReturnResult(1, 11, ber::Set({entry}))),
              Join(Cat({Component("return result", 38),
                        kInvokeId1,
                        kSequence,
                        Len(33),
                        kOperationHead,
                        {"      Operation value: Interrogation Diversion"},
                        Universal("Set or Set-of type", true),
                        Len(28),
                        kSequence,
                        {"      ARGUMENT SEQUENCE"},
                        Len(26),
                        Ident("context-specific", false),
                        {"      servedUserNr Tag: unknownPartyNumber"},
                        Len(3),
                        {"      NumberDigits: 123"},
                        kEnumerated,
                        {"      BasicService"},
                        Len(1),
                        {"All Services"},
                        kEnumerated,
                        {"      Procedure"},
                        Len(1),
                        {"      cfnr (Call Forwarding No reply)"},
                        kSequence,
                        {"      forwardedToAddress"},
                        Len(13),
                        Ident("context-specific", true),
                        {"      PartyNumberTag: publicPartyNumber"},
                        Len(11),
                        kEnumerated,
                        {"      publicTypeOfNumber"},
                        Len(1),
                        {"      nationalNumber"},
                        Universal("Numeric string type"),
                        Len(6),
                        {"      publicNumberDigits: 301234"}})));
}

// Three charging arguments go through one decoder in turn: a full currency record, one that is no
// sequence, and a charging unit argument. Each expectation holds the complete text of its own
// call, so lines left over from the call before would fail it.
TEST(Asn1Arguments, AdviceOfCharge) {
    // Context tags 1 and 2 are used again at each depth, and only the nesting tells them apart.
    // Tag 1 is the recorded currency, then the currency, then the amount's value; tag 2 is the
    // amount, then the multiplier, and on the outer level the type of charging.
    const Bytes currency = ber::Sequence(
        {ber::ContextSeq(1, {ber::Context(1, {'E', 'U', 'R'}),
                             ber::ContextSeq(2, {ber::Context(1, {0x00, 0x96}), ber::Context(2, {0x02})})}),
         ber::Context(2, {0x01})});
    Decoder d;
    // The amount 0x00 0x96 is 150, but it is shown as two octets and not as a number, like the
    // letters of the currency. The multiplier 2 and the charging type 1 are shown by name. The
    // lengths add up as 4 + 3 = 7, 5 + 9 = 14 and 16 + 3 = 19.
    EXPECT_EQ(d.Components(ber::Invoke(1, 33, currency)), Join(Cat({Invoke(27, "AOCD Currency"),
                                                                    kSequence,
                                                                    {"      aOCDCurrencyInfo"},
                                                                    Len(19),
                                                                    ContextTag(1, true, "RecordedCurrency: "),
                                                                    Len(14),
                                                                    ContextTag(1, false, "Currency: "),
                                                                    Len(3),
                                                                    {OctetLine('E'), OctetLine('U'), OctetLine('R')},
                                                                    ContextTag(2, true, "Amount: "),
                                                                    Len(7),
                                                                    ContextTag(1, false, "CurrencyAmount: "),
                                                                    Len(2),
                                                                    {OctetLine(0x00), OctetLine(0x96)},
                                                                    ContextTag(2, false, "Multiplier: "),
                                                                    Len(1),
                                                                    {"      oneTenth"},
                                                                    ContextTag(2, false, "TypeOfChargingInfo: "),
                                                                    Len(1),
                                                                    {"      total"}})))
        << "AOC-D currency";

    // The argument is just 0x81 0x00. Because it does not start with a sequence, only its tag is
    // read as such; the length octet 0x00 then appears as a plain octet line, with no length line
    // before it.
    EXPECT_EQ(d.Components(ber::Invoke(1, 33, ber::Context(1, {}))),
              Join(Cat({Invoke(8, "AOCD Currency"), ContextTag(1), {OctetLine(0x00)}})))
        << "AOC-D free of charge: the rest as octets";

    // Only the outer sequence gets a name here. Its contents take the plain walk, so the integer
    // keeps the general wording "Integer value" and context tag 2 has no label, unlike in the
    // currency argument above.
    EXPECT_EQ(d.Components(ber::Invoke(1, 34, ber::Sequence({ber::Integer(5), ber::Context(2, {0x01})}))),
              Join(Cat({Invoke(14, "AOCD Charging Unit"),
                        kSequence,
                        {"      aOCDChargingUnitInfo"},
                        Len(6),
                        Int1("      Integer value: 5"),
                        ContextTag(2),
                        Len(1),
                        {OctetLine(0x01)}})))
        << "AOC-D charging units, walked element by element";
}

// Calls a single reader directly, without a walk around it. The test therefore sets output and
// level itself and flushes at the end, which Run does in a walk.
TEST(Asn1Arguments, ReaderLinesAtLevelThree) {
    Decoder d;
    // The readers take pos as the last octet already used, so 0x91 only fills that place and does
    // not show up in the text. The element itself is 0A 01 01, an enumerated value of one octet.
    const uint8_t data[] = {0x91, 0x0A, 0x01, 0x01};
    // The result is read back as a zero-terminated string, so the buffer is cleared first.
    d.out.assign(d.out.size(), 0);
    d.asn1.SetOutput(d.out.data(), kCapacity);
    d.asn1.detailLevel = 3;
    // Both counts cover the three octets after pos. The reader has to lower the enclosing count
    // along with its own.
    uint16_t pos = 0, remaining = 3, enclosing = 3;
    d.asn1.DiversionBasicService(data, pos, remaining, enclosing);
    // Puts out the line still pending; without it the last line could be absent from the buffer.
    d.asn1.FlushLine();
    // The bit patterns split the octet 0x0A into class 00, form 0 and tag 01010, which is 10. The
    // padded BasicService line follows the tag line, and the value's name stands on the line of
    // its own octet.
    EXPECT_EQ(
        std::string(d.out.data()),
        Join({" 00001010     octet ", " 00------      Class: universal", " --0-----      Form: primitive",
              " ---01010      Universal Tag: Enumerated type", "               BasicService", " 00000001     octet ",
              " 0-------      Length format: length of the component length field is one octet",
              " -0000001      Length of component: 001", " 00000001      Speech"}));
    // The reader ends on the last octet of the value, not after it, and both counts come out at 0.
    // A caller that goes on to the next element depends on this.
    EXPECT_EQ(pos, 3);
    EXPECT_EQ(remaining, 0);
    EXPECT_EQ(enclosing, 0);
}

// At level 3 the detail lines carry their padding (nine blanks before the
// text), which level 2 does not show.
TEST(Asn1Arguments, PaddedLinesAtLevelThree) {
    struct Case {
        // Printed when the case fails, to tell which one it was.
        const char* what;
        // Chooses the component decoders; when false, the octets go through the plain walk over
        // elements.
        bool components;
        // The octets to walk. In 9F 81 82 the last octet still has bit 8 set, so the tag breaks
        // off. In the object identifier 0x81 0x52 form one number, 1 * 128 + 82 = 210.
        Bytes ber;
        Text lines; // consecutive lines of the text
    };
    // Kept apart from the blanks that belong to the text itself, so that each expected line shows
    // where the padding ends. In the case of the unknown party number the padding stands in the
    // middle of a line, after the tag label.
    const std::string pad9(9, ' ');
    // clang-format off
    const Case cases[] = {
        {"incomplete high tag number", false, {0x9F, 0x81, 0x82},
         {" 10000010", pad9 + "     Tag not fully received"}},
        {"object identifier value", false, {0x06, 0x04, 0x04, 0x00, 0x81, 0x52},
         {pad9 + "      Object identifier: 4 0 210"}},
        {"names of a global operation", true, ber::InvokeGlobal(1, {0, 4, 0, 359, 1, 2}),
         {pad9 + "      Object identifier:  4 0 359 1 2", pad9 + "       remote-operations (4) notation (0)",
          pad9 + "       CCBS (359) EN 300 359", pad9 + "       operations-and-errors (1)",
          pad9 + "       CCBSRequest (2)"}},
        {"reject problem kind", true, {0xA4, 0x05, 0x05, 0x00, 0x81, 0x01, 0x01},
         {" ---00001      problem Tag: 1", pad9 + "      InvokeProblem"}},
        {"diversion argument", true,
         ber::Invoke(1, 7,
                     ber::Sequence({ber::Enumerated(0), ber::Enumerated(0),
                                    ber::Sequence({ber::ContextSeq(1, {ber::Enumerated(1), ber::Numeric("49")})}),
                                    ber::Context(2, {'1'})})),
         {" ---10000      Universal Tag: Sequence or Sequence-of type", pad9 + "      ARGUMENT SEQUENCE"}},
        {"procedure", true, ber::Invoke(1, 8, ber::Sequence({ber::Enumerated(0)})),
         {" ---01010      Universal Tag: Enumerated type", pad9 + "      Procedure"}},
        {"address and type of number", true,
         ber::Invoke(1, 7,
                     ber::Sequence({ber::Enumerated(0), ber::Enumerated(0),
                                    ber::Sequence({ber::ContextSeq(1, {ber::Enumerated(1), ber::Numeric("49")})})})),
         {pad9 + "      forwardedToAddress", " 00001001     octet "}},
        {"type of number", true,
         ber::Invoke(1, 8,
                     ber::Sequence({ber::Enumerated(0), ber::Enumerated(0),
                                    ber::ContextSeq(1, {ber::Enumerated(1), ber::Numeric("49")})})),
         {pad9 + "      publicTypeOfNumber", " 00000001     octet ",
          " 0-------      Length format: length of the component length field is one octet",
          " -0000001      Length of component: 001", " 00000001      internationalNumber"}},
        {"party number of an unknown kind", true,
         ber::Invoke(1, 8, ber::Sequence({ber::Enumerated(0), ber::Enumerated(0), ber::Context(2, {'1'})})),
         {" ---00010      servedUserNr Tag: " + pad9 + "      unknown"}},
        {"advice of charge argument", true, ber::Invoke(1, 33, ber::Sequence({ber::Context(2, {0x01})})),
         {pad9 + "      aOCDCurrencyInfo"}},
    };
    // clang-format on
    Decoder d;
    for (const Case& c : cases) {
        // The text is enclosed in line breaks so that its first and last lines can be matched like
        // the others.
        const std::string text = "\n" + d.Walk(c.ber, 3, c.components) + "\n";
        // The line breaks around the expected lines make the search match whole, adjacent lines.
        // Without them a line such as " 10000010" would also be found as the start of a longer
        // one. On failure the full text is printed.
        EXPECT_NE(text.find("\n" + Join(c.lines) + "\n"), std::string::npos) << c.what << "\n" << text;
    }
}

// Covers lengths that claim more than is there, once inside the argument and once for the argument
// itself. The first is cut and still decoded with its names; the second loses the names and is
// only walked.
TEST(Asn1Arguments, ShortArgumentsEndTheirReaders) {
    Decoder d;
    // The served user's number claims more than the sequence holds: it is
    // cut to the sequence.
    const Bytes arg = {0x30, 0x09, 0x0A, 0x01, 0x00, 0x0A, 0x01, 0x00, 0x80, 0x05, '1'};
    // The sequence's 9 octets are two enumerated values of 3 each, the number's tag and length,
    // and a single digit. The length line shows the 5 that was received, while the digits line
    // shows only the 1 that is there. The component holds 6 + 11 = 17 octets.
    EXPECT_EQ(d.Components(ber::Invoke(1, 8, arg)), Join(Cat({Invoke(17, "Deactivation Diversion"),
                                                              kSequence,
                                                              {"      ARGUMENT SEQUENCE"},
                                                              Len(9),
                                                              kEnumerated,
                                                              {"      Procedure"},
                                                              Len(1),
                                                              {"      cfu (Call Forwarding Unconditional)"},
                                                              kEnumerated,
                                                              {"      BasicService"},
                                                              Len(1),
                                                              {"All Services"},
                                                              Ident("context-specific", false),
                                                              {"      servedUserNr Tag: unknownPartyNumber"},
                                                              Len(5),
                                                              {"      NumberDigits: 1"}})));
    // A sequence longer than the component: its elements walked plainly.
    EXPECT_EQ(d.Components(ber::Invoke(1, 7, {0x30, 0x10, 0x0A, 0x01, 0x02})),
              Join(Cat({Invoke(11, "Activation Diversion"),
                        kSequence,
                        {"      ARGUMENT SEQUENCE"},
                        Len(16),
                        kEnumerated,
                        Len(1),
                        {OctetLine(0x02)}})));
}
