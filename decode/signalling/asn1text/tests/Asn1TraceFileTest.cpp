// Facilities end to end: DSS1 FACILITY messages in LAPD I-frames of a .cdm
// file, through the front end, the frame decoder and the DSS1 decoder to the
// ASN.1 decoder and back; and a facility inside a facility.
#include <gtest/gtest.h>

#include "Asn1TestSupport.h"
#include "DSS1.h"
#include "Records.h"
#include "TempFiles.h"
#include "TraceConversion.h"

using namespace asn1test;
namespace ber = ls::test::ber;

namespace {

// The line for octet 3 of the facility, 0x91, behind which the components start.
const char* const kRop =
    "      Service discriminator: Discriminator for supplementary service applications / Remote Operations Protocol";
// The lines before an operation or error name. They hold for values that fit in one octet, as
// those used here do.
const Text kOperationHead = Cat({Universal("Integer type"), Len(1)});

// A FACILITY message with the given elements after call reference 1.
Bytes FacilityMessage(std::initializer_list<Bytes> elements) {
    // The message header: protocol discriminator, call reference length 1, call reference 1 and
    // message type FACILITY. With these four octets in front, the first element has its identifier
    // at index 4 and its length at index 5.
    Bytes m = {0x08, 0x01, 0x01, 0x62};
    for (const Bytes& e : elements) m.insert(m.end(), e.begin(), e.end());
    return m;
}

// The DSS1 lines of a message whose first element is a facility, up to the
// discriminator; the ASN.1 text follows on the next line.
Text FacilityHead(const Bytes& message) {
    // Needs a message with a first element whose length is at index 5, as FacilityMessage builds
    // it. The first line is empty, so a comparison that begins with this head also fixes the blank
    // line before the DSS1 line.
    char m[64], e[64];
    snprintf(m, sizeof m, " DSS1 0/001 Length: %02zu", message.size());
    snprintf(e, sizeof e, "     Length: %02u", message[5]);
    return {"", m, " FACILITY", "   Facility", e, "     octet 3", kRop};
}

// Finds the lines only if they follow one another without a gap. The two ends of the block are not
// tied to line ends: its first line may match the tail of a longer line, and its last line the
// beginning of one.
bool Contains(const std::string& text, const Text& block) { return text.find(Join(block)) != std::string::npos; }

// An amount of 0x0096 = 150 with multiplier 2, one tenth, which means 15 EUR. The decoder shows
// the parts and does not calculate. The lengths add up from the inside: amount 4 + 3 = 7, recorded
// currency 5 + 9 = 14, argument 16 + 3 = 19, invoke 3 + 3 + 21 = 27.
const Bytes kAocCurrency = ber::Invoke(
    1, 33,
    ber::Sequence({ber::ContextSeq(1, {ber::Context(1, {'E', 'U', 'R'}),
                                       ber::ContextSeq(2, {ber::Context(1, {0x00, 0x96}), ber::Context(2, {0x02})})}),
                   ber::Context(2, {0x01})}));
// Twelve units, nested as integer (3 octets), sequence (5), context tag 1 (7). With the 3 octets
// of context tag 2 the argument has length 10.
const Bytes kAocUnits = ber::Invoke(
    2, 34, ber::Sequence({ber::ContextSeq(1, {ber::Sequence({ber::Integer(12)})}), ber::Context(2, {0x01})}));
// The procedure 2 is cfnr and the basic service 1 is speech. In the address, the enumerated 2 is
// the type of number, national; the served user number 56 comes last.
const Bytes kActivation =
    ber::Invoke(3, 7,
                ber::Sequence({ber::Enumerated(2), ber::Enumerated(1),
                               ber::Sequence({ber::ContextSeq(1, {ber::Enumerated(2), ber::Numeric("301234")})}),
                               ber::Context(0, {'5', '6'})}));
// The same kinds of elements as in the activation, but in the order of a result: the served user
// number comes first and the address last. The type of number is 1 here, international. The set
// adds one more level: its length is 23 for an entry of length 21.
const Bytes kInterrogation = ber::ReturnResult(
    4, 11,
    ber::Set({ber::Sequence({ber::Context(0, {'5', '6'}), ber::Enumerated(0), ber::Enumerated(0),
                             ber::Sequence({ber::ContextSeq(1, {ber::Enumerated(1), ber::Numeric("49")})})})}));
const Bytes kError = ber::ReturnError(5, 6);
// 0x1E is a progress indicator with two octets of contents. It is an element of the DSS1 decoder
// inside an ASN.1 element, so it leads from one decoder back into the other.
const Bytes kEmbedded = ber::Invoke(6, 12, ber::Embedded({0x1E, 0x02, 0x82, 0x88}));
// Stands behind the facility in the same message and shows that the DSS1 decoder goes on at the
// right octet after the ASN.1 walk.
const Bytes kDisplay = {0x28, 0x02, 'o', 'k'};

// Keeps the messages and turns them into texts, one trace record per message. The tests change
// only the level and the display flags, so the same octets are seen through both kinds of walk.
class Asn1TraceFile : public ::testing::Test {
protected:
    ls::test::TempDir dir;
    ZOLMProtokollDekodieren options;
    // The index of a message is also the index of its text in the result of Convert. The tests use
    // fixed indexes, so a new message belongs at the end.
    std::vector<Bytes> messages;

    void SetUp() override {
        // Four rejects of 8 octets each, joined before the element is built. With octet 3 in
        // front, the facility has a length of 33.
        Bytes rejects;
        // The second argument is the problem class and the third the value within it. The order is
        // that of the table of expected names in the test at level two.
        for (const Bytes& r : {ber::Reject(7, 0, 0), ber::Reject(7, 1, 2), ber::Reject(7, 2, 1), ber::Reject(7, 3, 3)})
            rejects.insert(rejects.end(), r.begin(), r.end());
        // The order is currency, units, activation, interrogation, return error, rejects, embedded
        // element. Only the first message has a second DSS1 element.
        messages = {
            FacilityMessage({ber::Facility({kAocCurrency}), kDisplay}),
            FacilityMessage({ber::Facility({kAocUnits})}),
            FacilityMessage({ber::Facility({kActivation})}),
            FacilityMessage({ber::Facility({kInterrogation})}),
            FacilityMessage({ber::Facility({kError})}),
            FacilityMessage({ber::Tlv(0x1C, ls::test::Concat({{0x91}, rejects}))}),
            FacilityMessage({ber::Facility({kEmbedded})}),
        };
    }

    // Writes the messages as records into a trace file, converts it and returns the texts. Both
    // protocol levels are set to the same value, so the frame lines and the DSS1 lines have the
    // same detail.
    std::vector<std::string> Convert(uint16_t level, uint16_t displayFlags = 0) {
        options.TimeStampFormat = 0;
        options.Q921Level = options.DSS1Level = level;
        options.DisplayFlags = displayFlags;
        std::vector<Bytes> records;
        for (const Bytes& m : messages) {
            // The LAPD header of an I-frame: 0x00 is SAPI 0, 0x81 is TEI 64 with the bit that ends
            // the address, and the two zero octets are the send and receive numbers. Every record
            // carries sequence number 0.
            const Bytes frame = ls::test::Concat({{0x00, 0x81, 0x00, 0x00}, m});
            records.push_back(ls::test::ProTraceRecord(ls::test::LapdSignalling(0x1000), frame));
        }
        return ls::test::ConvertTrace(dir, options, records);
    }

    // The test bodies are members of classes derived from this one, so a plain Cat in them finds
    // this function before the one of the namespace, and it passes the parts on.
    static Text Cat(std::initializer_list<Text> parts) { return asn1test::Cat(parts); }
};

} // namespace

// The first and the fifth to seventh texts are compared up to their very end, so nothing may
// follow the last expected line. The others are only searched for blocks of lines, which leaves
// the lines between the blocks unchecked.
TEST_F(Asn1TraceFile, FacilitiesAtLevelTwo) {
    const std::vector<std::string> t = Convert(2);
    // Has to stop the test on a mismatch, because the texts are then used by index.
    ASSERT_EQ(t.size(), messages.size());

    // Advice of charge, currency, and the DSS1 element after the facility.
    EXPECT_TRUE(ls::test::EndsWith(t[0], Join(Cat({FacilityHead(messages[0]),
                                                   Component("invoke", 27),
                                                   Int1("      invokeIdentifier: 1"),
                                                   kOperationHead,
                                                   {"      Operation value: AOCD Currency"},
                                                   Universal("Sequence or Sequence-of type", true),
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
                                                   {"      total"},
                                                   {"   Display", "     Length: 02", "     IA5: ok"}}))))
        << t[0];

    // Advice of charge, units.
    EXPECT_TRUE(Contains(t[1], Cat({{"      Operation value: AOCD Charging Unit"},
                                    Universal("Sequence or Sequence-of type", true),
                                    {"      aOCDChargingUnitInfo"},
                                    Len(10),
                                    ContextTag(1, true),
                                    Len(5),
                                    Universal("Sequence or Sequence-of type", true),
                                    Len(3),
                                    Int1("      Integer value: 12"),
                                    ContextTag(2),
                                    Len(1),
                                    {OctetLine(0x01)}})))
        << t[1];

    // Activation of call forwarding no reply for telephony to a national number.
    EXPECT_TRUE(Contains(t[2], Cat({{"      Operation value: Activation Diversion"},
                                    Universal("Sequence or Sequence-of type", true),
                                    {"      ARGUMENT SEQUENCE"},
                                    Len(25),
                                    Universal("Enumerated type"),
                                    {"      Procedure"},
                                    Len(1),
                                    {"      cfnr (Call Forwarding No reply)"},
                                    Universal("Enumerated type"),
                                    {"      BasicService"},
                                    Len(1),
                                    {"Speech"}})))
        << t[2];
    // A separate block, since the lines of the address between the basic service and the type of
    // number are not compared. The served user number is 2 octets under context tag 0, which the
    // decoder names unknownPartyNumber.
    EXPECT_TRUE(Contains(t[2], Cat({{"      nationalNumber"},
                                    Universal("Numeric string type"),
                                    Len(6),
                                    {"      publicNumberDigits: 301234"},
                                    Ident("context-specific", false),
                                    {"      servedUserNr Tag: unknownPartyNumber"},
                                    Len(2),
                                    {"      NumberDigits: 56"}})))
        << t[2];

    // Interrogation result with one entry.
    EXPECT_TRUE(Contains(t[3], Cat({{"      Operation value: Interrogation Diversion"},
                                    Universal("Set or Set-of type", true),
                                    Len(23),
                                    Universal("Sequence or Sequence-of type", true),
                                    {"      ARGUMENT SEQUENCE"},
                                    Len(21),
                                    Ident("context-specific", false),
                                    {"      servedUserNr Tag: unknownPartyNumber"},
                                    Len(2),
                                    {"      NumberDigits: 56"}})))
        << t[3];
    // Comes from the enumerated 1 in the address. The activation has a 2 in the same place and
    // shows nationalNumber.
    EXPECT_TRUE(Contains(t[3], {"      internationalNumber"}));

    // Return error.
    EXPECT_TRUE(ls::test::EndsWith(t[4], Join(Cat({FacilityHead(messages[4]),
                                                   Component("return error", 6),
                                                   Int1("      invokeIdentifier: 5"),
                                                   kOperationHead,
                                                   {"      error-value: Invalid served user Nr"}}))))
        << t[4];

    // Four rejects, one of each problem class, one after the other.
    Text rejects = FacilityHead(messages[5]);
    // Indexed by the context tag of the problem. The second names belong to the values 0, 2, 1 and
    // 3 that SetUp gives to the four rejects.
    const char* kinds[][2] = {{"      GeneralProblem", "      unrecognizedComponent"},
                              {"      InvokeProblem", "      mistypedArgument"},
                              {"      ReturnResultProblem", "      resultResponseUnexpected"},
                              {"      ReturnErrorProblem", "      unexpectedError"}};
    // `k` is both the tag of the problem and the row of the table. The text grows by one whole
    // reject in each pass, so a walk that lost its place after one of them would fail at the next.
    for (int k = 0; k < 4; ++k)
        rejects = Cat({rejects,
                       Component("reject", 6),
                       Int1("      invokeIdentifier: 7"),
                       ContextTag(k, false, "problem Tag:"),
                       {kinds[k][0]},
                       Len(1),
                       {kinds[k][1]}});
    // The expected text begins with the DSS1 head, so the comparison also shows that nothing
    // stands between octet 3 and the first reject, or between the rejects.
    EXPECT_TRUE(ls::test::EndsWith(t[5], Join(rejects))) << t[5];

    // An embedded Q.931 element goes back to the DSS1 decoder.
    EXPECT_TRUE(ls::test::EndsWith(
        t[6], Join(Cat({{"      Operation value: Diversion Information"},
                        Ident("application-wide", false),
                        {"      Tag:  0"},
                        Len(4),
                        {"Start of embedded Q.931InformationElement", "   Progress indicator", "     Length: 02",
                         "     octet", "      Coding standard: CCITT standardized coding",
                         "      Location: public network serving the local user", "     octet",
                         "      Progress description: In-band information or an appropriate "
                         "pattern now available",
                         "End of embedded Q.931InformationElement"}}))))
        << t[6];
}

// With this flag the facility's contents go through the general element walk, which knows no
// components: the tag is shown as a number instead of a component name, and no operation or error
// is looked up.
TEST_F(Asn1TraceFile, PlainElementWalkWhenTheDisplayFlagsAskForIt) {
    // Level 3 puts the bits of the octet in front of each line. For 0xA3 they are split over the
    // lines as 10 for the class, 1 for the form and 00011 for tag 3.
    const std::vector<std::string> t = Convert(3, 4);
    ASSERT_EQ(t.size(), messages.size());
    // The invoke is walked as a plain constructed element, at level 3.
    EXPECT_TRUE(Contains(t[4], {" 10100011     octet ", " 10------      Class: context-specific",
                                " --1-----      Form: constructor", " ---00011      Tag:  3", " 00000110     octet ",
                                " 0-------      Length format: length of the component length field is one octet",
                                " -0000110      Length of component: 006", " 00000010     octet "}))
        << t[4];
    // The embedded element is shown as octets.
    EXPECT_EQ(t[6].find("Start of embedded"), std::string::npos);
    // The lines are written out because OctetLine gives the form of level 2, without the bits. An
    // octet below 32 appears as a dot, while 0x82 and 0x88 stand in the text as they are.
    EXPECT_TRUE(Contains(t[6], {" 00011110 Hex: 1E Dez: 030 ASCII: .", " 00000010 Hex: 02 Dez: 002 ASCII: .",
                                " 10000010 Hex: 82 Dez: 130 ASCII: \x82", " 10001000 Hex: 88 Dez: 136 ASCII: \x88"}))
        << t[6];
}

// A facility inside an embedded element of a facility, in a run with indent
// 5 as the CAPI decoder hands it on: the inner walk has its own indent, and
// the outer walks go on with theirs.
TEST(Asn1Nesting, FacilityInsideAFacility) {
    ls::BasicDecoderContext ctx;
    DSS1 dss1(&ctx);
    // Embedded elements reach the DSS1 decoder through the context. The decoder is built on the
    // context, so this link can only be set once both exist. The object that decodes the outer
    // facility is therefore entered again for the inner one.
    ctx.dss1 = &dss1;
    ctx.options.DSS1Level = 2;
    // 11 octets: two of header, octet 3 and an invoke of 8. The outer lengths follow: 11 in the
    // embedded element, 6 + 13 = 19 in the invoke and 1 + 21 = 22 in the facility.
    const Bytes inner = ber::Facility({ber::Invoke(2, 33)});
    // Information elements only, without a message header, since the call below starts at the
    // elements.
    const Bytes run = ls::test::Concat({ber::Facility({ber::Invoke(1, 12, ber::Embedded(inner))}), kDisplay});
    std::vector<char> out(30000, 0);
    // Starts at octet 0 with room for 30000 characters; the last argument is the indent of 5.
    dss1.ProtocolOutputDSS1InfoElements(run.data(), uint16_t(run.size()), 0, out.data(), 30000, 5);
    // Puts the five blanks of the outer indent in front of every line. Groups left outside this
    // function are expected without them.
    auto indented = [](const Text& lines) {
        Text t;
        for (const std::string& l : lines) t.push_back("     " + l);
        return t;
    };
    // The indent changes twice. The outer lines have five blanks up to the start of the embedded
    // element, the inner facility has none, and from its end line on the five blanks are back,
    // also for the display element. At the very start the blanks form a line of their own, and the
    // name of the outer facility follows without them.
    EXPECT_EQ(std::string(out.data()), Join(Cat({{"     ", "   Facility"},
                                                 indented(Cat({{"     Length: 22", "     octet 3", kRop},
                                                               Component("invoke", 19),
                                                               Int1("      invokeIdentifier: 1"),
                                                               kOperationHead,
                                                               {"      Operation value: Diversion Information"},
                                                               Ident("application-wide", false),
                                                               {"      Tag:  0"},
                                                               Len(11),
                                                               {"Start of embedded Q.931InformationElement"}})),
                                                 {"   Facility", "     Length: 09", "     octet 3", kRop},
                                                 Component("invoke", 6),
                                                 Int1("      invokeIdentifier: 2"),
                                                 kOperationHead,
                                                 {"      Operation value: AOCD Currency"},
                                                 indented({"End of embedded Q.931InformationElement", "   Display",
                                                           "     Length: 02", "     IA5: ok"})})));
    // The indent belongs to the one call. If it stayed at 5, it would shift the text of the next
    // run of the same decoder.
    EXPECT_EQ(dss1.indent, 0);
}
