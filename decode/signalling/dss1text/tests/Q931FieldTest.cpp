// The shared printers and field decoders, on a bare Q.931 element decoder.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "BasicDecoderContext.h"
#include "BoundedText.h"
#include "Dss1TestSupport.h"
#include "Q931InfoElem.h"

using dss1test::Lines;

namespace {

// Runs `call` at `level` (and protocol tag `tag`) and returns the text, the
// pending line closed at the end.
struct Bare {
    // The context stands before the decoder because the decoder is built with its address. Members
    // are destroyed in reverse order, so the context also outlives the decoder.
    ls::BasicDecoderContext ctx;
    Q931InfoElem q{&ctx};
    std::vector<char> out = std::vector<char>(4096, 0);
    uint16_t result = 0;

    // The order matters. The buffer is cleared and handed over, a line left pending by an earlier
    // call is dropped, and level and tag are set before `call` sees the decoder. The flush comes
    // last, because a printer may leave its line open and that text would otherwise be missing
    // from the returned string.
    std::string Run(uint16_t level, const std::function<uint16_t(Q931InfoElem&)>& call, uint16_t tag = 1) {
        // The text is read back as a zero-terminated string, so the whole buffer is zeroed first:
        // a call that prints nothing then yields "" and not the text of the call before it.
        out.assign(out.size(), 0);
        q.SetOutput(out.data(), uint32_t(out.size()));
        q.ClearLine();
        q.detailLevel = level;
        q.protocolTag = tag;
        result = call(q);
        q.FlushLine();
        return out.data();
    }
};

// One call with the text and the return value it must give. `what` serves as the failure message,
// since rows have no other name.
struct FieldCase {
    const char* what;
    uint16_t level;
    std::function<uint16_t(Q931InfoElem&)> call;
    std::string expected;
    uint16_t result;
};

// Built on the first call and shared afterwards. The returned value is mostly the field masked but
// not shifted: rate octet 0x90 gives 0x10 and intermediate rate 0x60 stays 0x60. The coding
// standard rows differ: 0x80 gives 1 and 0xE2 gives 0. In the trace rows the result is the smaller
// of the first two arguments, and the third picks the text: 4 for the protocol header, 2 for the
// information element, 7 for none.
const std::vector<FieldCase>& FieldCases() {
    // clang-format off
    static const std::vector<FieldCase> cases = {
        {"CCITT coding", 2, [](Q931InfoElem& q) { return q.OutputCodingStandard(0x80); },
         "      Coding standard: CCITT standardized coding", 1},
        {"network-specific coding", 2, [](Q931InfoElem& q) { return q.OutputCodingStandard(0xE2); },
         "      Coding standard: Standard defined for the network (either public or private) present on the "
         "network side of the interface",
         0},
        {"network-specific coding, summary", 1, [](Q931InfoElem& q) { return q.OutputCodingStandard(0xE2); },
         " NPNSI", 0},
        {"location at level 3", 3, [](Q931InfoElem& q) { return q.OutputLocation(0x82); },
         " ----0010      Location: public network serving the local user", 2},
        {"location reserved, summary", 1, [](Q931InfoElem& q) { return q.OutputLocation(0x8F); }, " UnkHex 0F", 15},
        {"rate of a circuit-mode call", 2, [](Q931InfoElem& q) { return q.OutputTransferRate(0x90, 0x00); },
         "      Information transfer rate: 64 kbit/s", 0x10},
        {"circuit rate in a packet-mode call", 2, [](Q931InfoElem& q) { return q.OutputTransferRate(0x90, 0x40); },
         "      Information transfer rate:  Value is reserved. Not decoded yet. Hex: 10 Dez: 016", 0x10},
        {"transfer mode and rate tokens", 1,
         [](Q931InfoElem& q) { return q.OutputTransferRate(0x90, uint8_t(q.OutputTransferMode(0x90))); },
         " CM 64k", 0x10},
        {"condition", 2, [](Q931InfoElem& q) { return q.OutputCondition(0x02); }, "      Condition: Transient", 2},
        {"condition reserved", 2, [](Q931InfoElem& q) { return q.OutputCondition(0x03); },
         "      Condition:  Value is reserved. Not decoded yet. Hex: 03 Dez: 003", 3},
        {"intermediate rate", 2, [](Q931InfoElem& q) { return q.OutputIntermediateRate(0x60); },
         "      Intermediate rate: 32 kbit/s", 0x60},
        {"intermediate rate, summary", 1, [](Q931InfoElem& q) { return q.OutputIntermediateRate(0x60); },
         " IntermRate:32", 0x60},
        {"layer 2 lead before the picture", 3, [](Q931InfoElem& q) { return q.OutputUserLayer2Protocol(0x82); },
         " ---00010      User information layer 2 protocol: ITU-T Recommendation Q.921", 2},
        {"layer 1 protocol, summary", 1, [](Q931InfoElem& q) { return q.OutputUserLayer1Protocol(0xA3); },
         " UserLay1:G711ALaw", 3},
        {"structure without context", 2, [](Q931InfoElem& q) { return q.OutputStructure(0x80, 0x00); },
         "      Structure: default 8 kHz integry", 0},
        {"structure with a rejected-attribute context", 2,
         [](Q931InfoElem& q) { return q.OutputStructure(0x80, 255); }, "      Structure: default ", 0},
        {"structure with RDTD", 2, [](Q931InfoElem& q) { return q.OutputStructure(0x90, 0x11); },
         "      Structure: 8 kHz integrity with Restricted Differential Time Delay (RDTD)", 0x10},
        {"presentation reserved is a plain text", 2,
         [](Q931InfoElem& q) { return q.OutputPresentationIndicator(0xE0); }, "      Presentation indicator: reserved",
         0x60},
        {"user rate gap", 2, [](Q931InfoElem& q) { return q.OutputUserRate(0x91); },
         "      User rate:  Value is reserved. Not decoded yet. Hex: 11 Dez: 017", 0x11},
        {"modem type range", 1, [](Q931InfoElem& q) { return q.OutputModemType(0x25); }, " Modem:NatUse", 0x25},
        {"PISN type of number", 2, [](Q931InfoElem& q) { return q.OutputPISNTypeOfNumber(0x10); },
         "      Type of number: Level 2 Regional Nunber", 0x10},
        {"trace too short", 2, [](Q931InfoElem& q) { return q.OutputTraceTooShort(5, 9, 4); },
         "Trace too short for full protocol header content", 5},
        {"trace too short at level 3 is padded", 3, [](Q931InfoElem& q) { return q.OutputTraceTooShort(1, 2, 2); },
         "         Trace too short for full information element content", 1},
        {"trace long enough", 2, [](Q931InfoElem& q) { return q.OutputTraceTooShort(9, 5, 4); }, "", 5},
        {"trace too short of an unknown kind", 2, [](Q931InfoElem& q) { return q.OutputTraceTooShort(1, 5, 7); }, "",
         1},
    };
    // clang-format on
    return cases;
}

} // namespace

TEST(Q931Fields, Table) {
    // One decoder serves all rows, so a row also fails when state left by an earlier row changes
    // its text.
    Bare b;
    for (const FieldCase& c : FieldCases()) {
        EXPECT_EQ(b.Run(c.level, c.call), c.expected) << c.what;
        // `result` is set by the Run in the line above, so the two checks have to stay in this
        // order.
        EXPECT_EQ(b.result, c.result) << c.what;
    }
}

TEST(Q931Fields, TypeMismatchOnlyInTheBroadbandDecoder) {
    Bare b;
    // 0x12 and 0x11 share bits 7-5 (001, international number) and differ in the low four bits, 2
    // against 1. The mismatch note is expected for 2 under tag 2931, but neither for tag 1 nor for
    // 1 under tag 2931.
    auto ton = [](Q931InfoElem& q) { return q.OutputTypeOfNumber(0x12); };
    EXPECT_EQ(b.Run(2, ton, 2931), "      Type of number: international number Type mismatch");
    EXPECT_EQ(b.Run(2, ton, 1), "      Type of number: international number");
    EXPECT_EQ(b.Run(
                  2, [](Q931InfoElem& q) { return q.OutputTypeOfNumber(0x11); }, 2931),
              "      Type of number: international number");
}

TEST(SignallingBase, IA5RunStopsAtTheFirstOctetAbove0x7E) {
    Bare b;
    const uint8_t digits[] = {'0', '3', '0', '4', '5', '6', '7', 0x85, 0x01};
    auto run = [&](Q931InfoElem& q) {
        q.OutputIA5Run(digits, sizeof digits);
        // Run expects a uint16_t from its call; this printer has none to offer and the value is
        // not checked.
        return uint16_t(0);
    };
    EXPECT_EQ(b.Run(2, run),
              Lines({"     IA5: 0304567", " Hex: 85 Dez: 133 ASCII: \x85", " Hex: 01 Dez: 001 ASCII: ."}));
    EXPECT_EQ(b.Run(3, run), Lines({"              IA5: 0304567", " 10000101 Hex: 85 Dez: 133 ASCII: \x85",
                                    " 00000001 Hex: 01 Dez: 001 ASCII: ."}));
}

TEST(SignallingBase, PrintableRunShowsItsLabelAtEveryLevel) {
    Bare b;
    const uint8_t text[] = {0x0D, 'A', 0xE4};
    auto run = [&](Q931InfoElem& q) {
        // The 9 is the extra padding at level 3: the label's own five blanks become fourteen,
        // which lines it up behind the column of bit pictures.
        q.OutputPrintableRun(text, sizeof text, "     IA5: ", 9);
        return uint16_t(0);
    };
    // The carriage return 0x0D becomes a dot at levels 2 and 3 and is dropped at levels 0 and 1.
    // 0xE4 passes unchanged at each of the four levels, and level 0 prints the characters without
    // the label.
    EXPECT_EQ(b.Run(2, run), "     IA5: .A\xE4");
    EXPECT_EQ(b.Run(1, run), "     IA5: A\xE4");
    EXPECT_EQ(b.Run(3, run), "              IA5: .A\xE4");
    EXPECT_EQ(b.Run(0, run), "A\xE4");
    // Nothing at all for an empty run.
    EXPECT_EQ(b.Run(2,
                    [&](Q931InfoElem& q) {
                        q.OutputPrintableRun(text, 0, "     IA5: ", 9);
                        return uint16_t(0);
                    }),
              "");
}

TEST(SignallingBase, LengthLineOnlyInTheBreakdown) {
    Bare b;
    auto run = [](Q931InfoElem& q) { return q.OutputLengthOctet(0x0C); };
    EXPECT_EQ(b.Run(3, run), " 00001100     Length: 12");
    // This checks the level 3 run above. The returned 2 is not the length 12 that the line shows.
    EXPECT_EQ(b.result, 2);
    EXPECT_EQ(b.Run(1, run), "");
}

namespace {

struct FakeNsap : ls::NsapPrinter {
    std::vector<uint8_t> address;
    uint32_t capacity = 0;
    uint16_t tag = 0, level = 0;
    uint8_t indent = 0;
    void OutputNSAPAddress(const uint8_t* a, uint16_t count, char* out, uint32_t room, uint16_t protocolTag,
                           uint16_t detailLevel, uint8_t ind) override {
        // The octets are copied, so the test can compare them after the call without relying on
        // the pointer it was given.
        address.assign(a, a + count);
        capacity = room;
        tag = protocolTag;
        level = detailLevel;
        indent = ind;
        // The marker makes the printer's place in the output visible, behind whatever the decoder
        // wrote first.
        ls::BoundedAppend(out, room, "<nsap>");
    }
};

} // namespace

TEST(Q931HandOver, NsapAddressGoesToThePrinterOrIsListed) {
    Bare b;
    const uint8_t address[] = {0x39, 0x27};
    auto run = [&](Q931InfoElem& q) {
        q.LineAppend("digits");
        q.HandToNsap(address, sizeof address);
        return uint16_t(0);
    };
    // Without a printer the octets are listed.
    delete b.q.nsap;
    // The deleted printer must not stay reachable: the decoder owns this pointer and takes null as
    // the sign to list the octets itself.
    b.q.nsap = nullptr;
    // The first octet joins the pending "digits" line; the second starts a new one.
    EXPECT_EQ(b.Run(2, run), "digits Hex: 39 Dez: 057 ASCII: 9\n Hex: 27 Dez: 039 ASCII: '");
    auto* nsap = new FakeNsap; // owned by the decoder
    b.q.nsap = nsap;
    b.q.indent = 3;
    // The pending line is closed before the printer appends.
    EXPECT_EQ(b.Run(3, run, 2931), "   digits<nsap>");
    EXPECT_EQ(nsap->address, std::vector<uint8_t>(address, address + 2));
    // The printer is given the room left in the buffer, not its full size: an indent of 3 plus the
    // six characters of "digits" have used 9 of the 4096.
    EXPECT_EQ(nsap->capacity, 4096u - 9);
    EXPECT_EQ(nsap->tag, 2931);
    EXPECT_EQ(nsap->level, 3);
    EXPECT_EQ(nsap->indent, 3);
}
