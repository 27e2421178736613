#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "BasicDecoderContext.h"
#include "BoundedText.h"
#include "ProtocolOutputLine.h"

namespace {

// A builder writing into a local text at a given level.
struct Builder {
    ls::BasicDecoderContext ctx;
    ProtocolOutputLine b{&ctx};
    char out[32768] = "";
    explicit Builder(uint16_t level, uint16_t tag = 0) {
        b.SetOutput(out, sizeof out);
        b.detailLevel = level;
        b.protocolTag = tag;
    }
    std::string Out() const { return out; }
    std::string Line() const { return b.line; }
};

const uint16_t kLevels[] = {0, 1, 2, 3, 4, 255};

} // namespace

TEST(OutputLine, ConstructionTakesTheContextsOptionsOrItsOwn) {
    ls::BasicDecoderContext ctx;
    ProtocolOutputLine withCtx(&ctx);
    EXPECT_EQ(withCtx.options, &ctx.options);
    EXPECT_EQ(withCtx.out, nullptr);
    EXPECT_EQ(withCtx.detailLevel, 0);
    EXPECT_EQ(withCtx.protocolTag, 0);
    EXPECT_EQ(withCtx.indent, 0);
    EXPECT_TRUE(withCtx.LineEmpty());
    ProtocolOutputLine own(nullptr);
    ASSERT_NE(own.options, nullptr);
    EXPECT_EQ(own.options->GetShowMaintMessages(), 0); // built from no source
    EXPECT_EQ(own.options->GetForumIEDecoding(), 1);
}

TEST(OutputLine, AppendLineSeparatesAndIndents) {
    Builder t(2);
    char empty[4] = "";
    t.b.AppendLine(empty);
    EXPECT_EQ(t.Out(), "");
    char first[8] = "one";
    t.b.AppendLine(first);
    EXPECT_EQ(t.Out(), "one");
    EXPECT_STREQ(first, "");
    t.b.indent = 5;
    char second[8] = "two";
    t.b.AppendLine(second);
    EXPECT_EQ(t.Out(), "one\n     two");
    t.b.AddText(1, "50%d %s"); // a percent sign is a character
    EXPECT_EQ(t.Out(), "one\n     two\n     50%d %s");
}

TEST(OutputLine, AddFieldByLevelAndKind) {
    // AddField(flush 1, "X", pad 4, kind) at each level; per kind 0..4 the
    // text that reaches out and what stays on the pending line.
    struct Want {
        const char* out;
        const char* line;
    };
    const struct Case {
        uint16_t level;
        Want byKind[5];
    } cases[] = {
        {0, {{"", ""}, {"", ""}, {"", ""}, {"", ""}, {"", ""}}},
        {1, {{"", ""}, {"", "X"}, {"", ""}, {"", ""}, {"", ""}}},
        {2, {{"", ""}, {"", ""}, {"X", ""}, {"X", ""}, {"X", ""}}},
        {3, {{"", ""}, {"", ""}, {"    X", ""}, {"    X", ""}, {"    X", ""}}},
        {4, {{"", ""}, {"", ""}, {"", ""}, {"", ""}, {"", "X"}}},
        {255, {{"    X", ""}, {"    X", ""}, {"    X", ""}, {"    X", ""}, {"    X", ""}}},
    };
    for (const Case& c : cases) {
        for (uint16_t kind = 0; kind < 5; ++kind) {
            Builder t(c.level);
            t.b.AddField(1, "X", 4, kind);
            EXPECT_EQ(t.Out(), c.byKind[kind].out) << "level " << c.level << " kind " << kind;
            EXPECT_EQ(t.Line(), c.byKind[kind].line) << "level " << c.level << " kind " << kind;
        }
    }
    // Without flush the line stays pending at every level.
    Builder t(3);
    t.b.AddField(0, "A", 2, 2);
    t.b.AddField(0, "B", 0, 1);
    EXPECT_EQ(t.Line(), "  A");
    EXPECT_EQ(t.Out(), "");
}

TEST(OutputLine, BitPictures) {
    const struct Case {
        uint16_t level;
        int op; // 0 octet bits, 1 bit range, 2 two ranges
        uint16_t hi1, lo1, hi2, lo2;
        const char* want; // the closed line (or the pending line where none closes)
    } cases[] = {
        {3, 0, 0, 0, 0, 0, " 10100101T"},
        {255, 0, 0, 0, 0, 0, " 10100101T"},
        {2, 0, 0, 0, 0, 0, "T"},
        {3, 1, 7, 5, 0, 0, " -010----T"},
        {3, 1, 0, 0, 0, 0, " -------1T"},
        {3, 1, 8, 1, 0, 0, " 10100101T"},
        {255, 1, 4, 4, 0, 0, " ----0---T"},
        {2, 1, 7, 5, 0, 0, "T"},
        {3, 2, 8, 7, 3, 1, " 10---101T"},
        {3, 2, 6, 5, 2, 2, " --10--0-T"},
        {255, 2, 8, 7, 3, 1, "T"}, // no picture at 255
    };
    for (const Case& c : cases) {
        Builder t(c.level);
        if (c.op == 0) t.b.AddOctetBits(0xA5, 1, "T");
        if (c.op == 1) t.b.AddBitRange(0xA5, c.hi1, c.lo1, 1, "T");
        if (c.op == 2) t.b.AddTwoBitRanges(0xA5, c.hi1, c.lo1, c.hi2, c.lo2, 1, "T");
        EXPECT_EQ(t.Out(), c.want) << "level " << c.level << " op " << c.op << " " << c.hi1 << "/" << c.lo1;
    }
}

TEST(OutputLine, ValueTextByLevel) {
    using Numbers = ProtocolOutputLine::ValueNumbers;
    const struct Case {
        uint16_t level;
        const char* text;
        uint16_t hex, dec;
        Numbers named; // the same numbers by name
        const char* out;
        const char* line;
    } cases[] = {
        {2, "", 1, 1, Numbers::kHexAndDecimal, " Value is reserved. Not decoded yet. Hex: 07 Dez: 007", ""},
        {3, "", 1, 0, Numbers::kHex, " Value is reserved. Not decoded yet. Hex: 07", ""},
        {255, " 100% sure", 0, 1, Numbers::kDecimal, " 100% sure Dez: 007", ""},
        {2, "%s", 0, 0, Numbers::kNone, "%s", ""},
        {1, "ignored", 1, 1, Numbers::kHexAndDecimal, "", " UnkHex 07"},
        {4, "", 0, 0, Numbers::kNone, "", " Value is reserved. Not decoded yet."}, // no line closes at 4
        {0, "", 1, 1, Numbers::kHexAndDecimal, "", ""},
    };
    for (const Case& c : cases) {
        Builder t(c.level), n(c.level);
        t.b.AddValueText(c.text, 0x47, 0x0F, c.hex, c.dec);
        n.b.AddValueText(c.text, 0x47, 0x0F, c.named);
        for (Builder* b : {&t, &n}) {
            EXPECT_EQ(b->Out(), c.out) << "level " << c.level;
            EXPECT_EQ(b->Line(), c.line) << "level " << c.level;
        }
    }
}

TEST(OutputLine, OctetLinesAndExtensionOctets) {
    const struct Case {
        uint16_t level;
        const char* want;
    } cases[] = {
        {3, "P 01000001 Hex: 41 Dez: 065 ASCII: A\n 00000101 Hex: 05 Dez: 005 ASCII: .\n"
            " 11111111 Hex: FF Dez: 255 ASCII: \xFF"},
        {2, "P Hex: 41 Dez: 065 ASCII: A\n Hex: 05 Dez: 005 ASCII: .\n Hex: FF Dez: 255 ASCII: \xFF"},
        {1, "PHex: 41 Dez: 065 ASCII: A\nHex: 05 Dez: 005 ASCII: .\nHex: FF Dez: 255 ASCII: \xFF"},
    };
    const uint8_t octets[] = {0x41, 0x05, 0xFF};
    for (const Case& c : cases) {
        Builder t(c.level);
        t.b.AddText(0, "P"); // a pending line starts the first octet's line
        t.b.AddOctetLines(octets, 3);
        EXPECT_EQ(t.Out(), c.want) << "level " << c.level;
    }

    // The walk prints each octet it steps onto and stops on bit 8 or when
    // nothing remains.
    const uint8_t group[] = {0x01, 0x02, 0x83, 0x04};
    Builder t(2);
    uint16_t pos = 0, remaining = 3;
    t.b.SkipExtensionOctets(group, pos, remaining);
    EXPECT_EQ(pos, 2);
    EXPECT_EQ(remaining, 1);
    EXPECT_EQ(t.Out(), " Hex: 02 Dez: 002 ASCII: .\n Hex: 83 Dez: 131 ASCII: \x83");
    Builder u(2);
    pos = 0;
    remaining = 1;
    u.b.SkipExtensionOctets(group, pos, remaining);
    EXPECT_EQ(pos, 1);
    EXPECT_EQ(remaining, 0);
    EXPECT_EQ(u.Out(), " Hex: 02 Dez: 002 ASCII: .");
}

TEST(OutputLine, HexPictures) {
    const uint8_t v[] = {0x78, 0x56, 0x34, 0x12};
    const uint8_t o[] = {0x11, 0x22, 0x33};
    const std::string nine(9, ' ');
    const struct Case {
        uint16_t level;
        int op;
        uint16_t hi, lo, noPad;
        std::string out, line;
    } cases[] = {
        {3, 0, 0, 0, 0, " 12345678" + nine, ""},
        {4, 0, 0, 0, 0, "", " 12345678" + nine}, // shown above level 2 (here without flush)
        {2, 0, 0, 0, 0, "P", ""},                // closes the pending line without a picture
        {1, 0, 0, 0, 0, "", "P"},
        {3, 1, 3, 1, 1, " --332211", ""},
        {3, 1, 2, 2, 0, " ----22--" + nine, ""},
        {255, 1, 1, 1, 1, " ------11", ""},
        {3, 1, 1, 3, 1, " ----------", ""},      // octets 4 to 2, then 2 and 1 below lo
        {3, 1, 3, 0, 0, " --332211" + nine, ""}, // lo 0: down to octet 1
        {2, 1, 3, 1, 1, "P", ""},
    };
    using LineEnd = ProtocolOutputLine::LineEnd;
    for (const Case& c : cases) {
        // The numeric forms, and where they have one (the padded picture)
        // the named.
        Builder t(c.level), n(c.level);
        if (c.level == 2 || c.level == 1) {
            t.b.AddText(0, "P");
            n.b.AddText(0, "P");
        }
        if (c.op == 0) t.b.AddHex32(v, c.level == 4 ? 0 : 1);
        if (c.op == 1) t.b.AddHexOctets(o, c.hi, c.lo, c.noPad, 1);
        if (c.op == 0) n.b.AddHex32(v, c.level == 4 ? LineEnd::kOpen : LineEnd::kClose);
        if (c.op == 1) n.b.AddHexOctets(o, c.hi, c.lo, LineEnd::kClose);
        for (Builder* b : {&t, &n}) {
            if (b == &n && c.noPad) continue;
            EXPECT_EQ(b->Out(), c.out) << "level " << c.level << " op " << c.op;
            EXPECT_EQ(b->Line(), c.line) << "level " << c.level << " op " << c.op;
        }
    }
}

TEST(OutputLine, HexDumpRowsByLevel) {
    const uint8_t five[] = {0x41, 0x42, 0x01, 0x43, 0x44};
    // "   41420143 44", blanks to column 57, then the ASCII column.
    const std::string row = "   41420143 44" + std::string(57 - 14, ' ') + "AB.CD";
    // clang-format off
    const struct Case {
        uint16_t level, tag;
        std::string want;
    } cases[] = {
        {2, 0, row},
        {255, 0, row},
        {3, 0, std::string(9, ' ') + row},
        {1, 0, " \n" + row},   // the blank closes the (empty) summary line first
        {1, 2110, row},
        {4, 0, ""},
        {0, 0, ""},
    };
    // clang-format on
    for (const Case& c : cases) {
        Builder t(c.level, c.tag);
        t.b.HexDump(five, sizeof five, 1, 0);
        EXPECT_EQ(t.Out(), c.want) << "level " << c.level << " tag " << c.tag;
        EXPECT_EQ(t.Line(), "");
    }
}

TEST(OutputLine, HexDumpFullRowsGatheringAndTheCut) {
    std::vector<uint8_t> data(25);
    for (size_t i = 0; i < data.size(); ++i) data[i] = uint8_t(0x30 + i);
    std::string row1 = "  ";
    for (int g = 0; g < 6; ++g) {
        row1 += " ";
        for (int k = 0; k < 4; ++k) {
            char hex[3];
            snprintf(hex, sizeof hex, "%02X", 0x30 + 4 * g + k);
            row1 += hex;
        }
    }
    row1 += " 0123456789:;<=>?@ABCDEFG"; // column 57, then 24 characters
    ASSERT_EQ(row1.size(), 81u);
    const std::string row2 = "   48" + std::string(57 - 5, ' ') + "H";

    Builder two(2);
    two.b.HexDump(data.data(), 25, 1, 0);
    EXPECT_EQ(two.Out(), row1 + "\n" + row2);

    // Level 1: the rows gather in the pending line and leave as one block;
    // only the first row gets the indent.
    Builder one(1, 2110);
    one.b.indent = 2;
    one.b.HexDump(data.data(), 25, 1, 0);
    EXPECT_EQ(one.Out(), "  " + row1 + "\n" + row2);

    std::vector<uint8_t> big(3000, 0x20);
    Builder cut(2);
    cut.b.HexDump(big.data(), uint16_t(big.size()), 1, 0);
    const std::string out = cut.Out();
    EXPECT_EQ(std::count(out.begin(), out.end(), '\n'), 85); // 2048 octets: 85 full rows and one of 8
    EXPECT_EQ(out.substr(out.rfind('\n') + 1), "   20202020 20202020" + std::string(57 - 20, ' ') + "        ");
}

TEST(OutputLine, HexDumpTextRows) {
    std::vector<uint8_t> data(78, 'a');
    data[0] = 0x7F;
    data[1] = 0x0A;
    const std::string row1 = "   \x07\x07" + std::string(75, 'a');
    const std::string row2 = "   a";
    Builder two(2);
    two.b.AddText(0, "P");
    two.b.HexDump(data.data(), uint16_t(data.size()), 0, 1);
    EXPECT_EQ(two.Out(), "P\n" + row1 + "\n" + row2);

    Builder three(3);
    three.b.HexDump(data.data(), uint16_t(data.size()), 0, 1);
    EXPECT_EQ(three.Out(), std::string(9, ' ') + row1 + "\n" + std::string(9, ' ') + row2);

    // Level 1: the rows join the pending line with no separator.
    Builder one(1);
    one.b.HexDump(data.data(), uint16_t(data.size()), 0, 1);
    EXPECT_EQ(one.Out(), row1 + row2);

    // Both kinds: the hex rows first.
    const uint8_t two_octets[] = {0x41, 0x7F};
    Builder both(255);
    both.b.HexDump(two_octets, 2, 1, 1);
    EXPECT_EQ(both.Out(), "   417F" + std::string(50, ' ') + "A.\n   A\x07");
}

TEST(OutputLine, ThroughputClasses) {
    const struct Case {
        uint8_t octet, mask;
        uint16_t level;
        const char* out;
        const char* line;
    } cases[] = {
        {0x0B, 0x0F, 1, "", " TC:19200"},
        {0x0B, 0x0F, 2, "Troughput class (bit/s): 19200", ""},
        {0xF3, 0x0F, 2, "Troughput class (bit/s): 75", ""},
        {0x0C, 0xFF, 1, "", " TC:48000"},
        {0x0D, 0xFF, 2, "Troughput class (bit/s): 64000", ""},
        {0x2C, 0xFF, 2, "Troughput class (bit/s): 2048000", ""},
        {0x02, 0xFF, 2, "Troughput class (bit/s): Reserved", ""},
        {0x00, 0xFF, 1, "", " TC:Res"},
        {0x2D, 0xFF, 2, " Value is reserved. Not decoded yet. Hex: 2D Dez: 045", ""},
        {0x2D, 0xFF, 1, "", " TC: UnkHex 2D"},
        {0x0B, 0x0F, 3, "Troughput class (bit/s): 19200", ""},
        {0x0B, 0x0F, 255, " TC:19200Troughput class (bit/s): 19200", ""},
    };
    for (const Case& c : cases) {
        Builder t(c.level);
        t.b.AddThroughputClass(c.octet, c.mask);
        EXPECT_EQ(t.Out(), c.out) << int(c.octet) << " level " << c.level;
        EXPECT_EQ(t.Line(), c.line) << int(c.octet) << " level " << c.level;
    }
}

TEST(OutputLine, PendingLineWrittenStraightIntoTheBuffer) {
    // A decoder may write its pending line itself: append to it, or empty it
    // by its first character as AppendLine does. Every append then continues
    // from what the line really holds.
    // clang-format off
    const struct Case {
        const char* name;
        bool emptied;
        int append;   // 0 AddText, 1 LineAppendChar, 2 LineAppendDecimal
        const char* want;
    } cases[] = {
        {"appended, then text", false, 0, "abcdefg"},
        {"appended, then a character", false, 1, "abcdef-"},
        {"appended, then a decimal", false, 2, "abcdef<07>"},
        {"emptied, then text", true, 0, "g"},
        {"emptied, then a character", true, 1, "-"},
        {"emptied, then a decimal", true, 2, "<07>"},
    };
    // clang-format on
    for (const Case& c : cases) {
        Builder t(2);
        t.b.AddText(0, "abc");
        if (c.emptied) t.b.line[0] = 0;
        else ls::BoundedAppend(t.b.line, sizeof t.b.line, "def");
        if (c.append == 0) t.b.AddText(0, "g");
        if (c.append == 1) t.b.LineAppendChar('-');
        if (c.append == 2) t.b.LineAppendDecimal(7, 2, "<", ">");
        EXPECT_EQ(t.Line(), c.want) << c.name;
        t.b.AddText(1, "");
        EXPECT_EQ(t.Out(), c.want) << c.name;
    }
}

TEST(OutputLine, NothingIsWrittenPastEitherLimit) {
    // The caller's capacity: 16 bytes hold 15 characters and the NUL.
    char out[32];
    memset(out, 'x', sizeof out);
    out[0] = 0;
    ls::BasicDecoderContext ctx;
    ProtocolOutputLine b(&ctx);
    b.SetOutput(out, 16);
    b.detailLevel = 2;
    b.indent = 3;
    b.AddText(1, "0123456789");
    b.AddText(1, "abcdefghij");
    EXPECT_STREQ(out, "   0123456789\n ");
    EXPECT_EQ(out[16], 'x');
    const uint8_t data[100] = {};
    b.HexDump(data, sizeof data, 1, 1);
    EXPECT_EQ(strlen(out), 15u);

    // The pending line holds 8191 characters.
    std::string big(9000, 'y');
    b.AddText(0, big.c_str());
    b.LineAppendChar(' ', 100);
    b.AddField(0, "more", 20, 255);
    EXPECT_EQ(strlen(b.line), 8191u);
    for (uint16_t level : kLevels) {
        b.detailLevel = level;
        b.AddOctetBits(1, 0, "z");
        b.AddValueText("", 1, 1, 1, 1);
        EXPECT_EQ(strlen(b.line), level == 2 || level == 3 || level == 255 ? 0u : 8191u) << level;
        b.AddText(0, big.c_str());
    }
}

// The end of the caller's text is remembered between lines, but what others
// do to the text in the meantime is seen: a sibling appending behind it, the
// text emptied; a text cut short is handed over again.
TEST(OutputLine, TextChangedBetweenLinesIsSeen) {
    Builder t(2);
    t.b.AddText(1, "one");
    std::strcat(t.out, "+sib");
    t.b.AddText(1, "two");
    EXPECT_EQ(t.Out(), "one+sib\ntwo");
    t.out[0] = 0;
    t.b.AddText(1, "three");
    EXPECT_EQ(t.Out(), "three");
    t.out[2] = 0;
    t.b.SetOutput(t.out, sizeof t.out);
    t.b.AddText(1, "four");
    EXPECT_EQ(t.Out(), "th\nfour");
    // Another output: its own end.
    char other[16] = "x";
    t.b.SetOutput(other, sizeof other);
    t.b.AddText(1, "y");
    EXPECT_STREQ(other, "x\ny");
}

// Every append near the line limit keeps what fits, character by character,
// whichever way the builder writes it (a literal, a text measured at run
// time, a picture, digits with their prefix and suffix, padding).
TEST(OutputLine, AppendsAtTheLineLimitKeepWhatFits) {
    const char* const runtimeText = std::getenv("LS_NEVER_SET") ? "never" : "runtime";
    const struct Case {
        const char* name;
        void (*op)(ProtocolOutputLine&, const char*);
        const char* whole; // what the operation appends when there is room
    } cases[] = {
        {"literal", [](ProtocolOutputLine& b, const char*) { b.AddField(0, "literal text", 0, 2); }, "literal text"},
        {"runtime text", [](ProtocolOutputLine& b, const char* t) { b.AddField(0, t, 0, 2); }, "runtime"},
        {"padded", [](ProtocolOutputLine& b, const char*) { b.AddField(0, "P", 4, 2); }, "    P"},
        {"picture", [](ProtocolOutputLine& b, const char*) { b.AddBitRange(0xA5, 7, 5, 0, " L"); }, " -010---- L"},
        {"decimal", [](ProtocolOutputLine& b, const char*) { b.LineAppendDecimal(42, 4, "N(", ") "); }, "N(0042) "},
        {"hex", [](ProtocolOutputLine& b, const char*) { b.LineAppendHex(0x2A, 4, "H(", ") "); }, "H(002A) "},
        {"known length", [](ProtocolOutputLine& b, const char* t) { b.LineAppend(std::string_view(t, 4)); }, "runt"},
        {"characters", [](ProtocolOutputLine& b, const char*) { b.LineAppendChar('*', 6); }, "******"},
    };
    for (const Case& c : cases) {
        const size_t whole = strlen(c.whole);
        for (const size_t room : {size_t(0), size_t(1), whole - 1, whole, whole + 3}) {
            Builder t(3);
            const std::string filler(ProtocolOutputLine::kLineSize - 1 - room, 'f');
            t.b.AddText(0, filler.c_str());
            c.op(t.b, runtimeText);
            const std::string want = filler + std::string(c.whole).substr(0, room);
            EXPECT_EQ(t.Line(), want) << c.name << " with room " << room;
        }
    }
}

TEST(OutputLine, AnEmptyTextFilledBeforeTheFirstLineIsSeen) {
    // An entry handed an empty text knows its end at once, but a sibling may
    // still write into it before the first line.
    Builder t(2);
    t.out[0] = 0;
    t.b.SetOutput(t.out, sizeof t.out);
    std::strcat(t.out, "sib");
    t.b.AddText(1, "one");
    EXPECT_EQ(t.Out(), "sib\none");
}

TEST(OutputLine, HexValuesAsPrintfWritesThem) {
    const struct Case {
        uint32_t value;
        unsigned width;
        const char* want;
    } cases[] = {
        {0, 1, "0"},
        {0, 2, "00"},
        {0xAB, 1, "AB"},
        {0xAB, 6, "0000AB"},
        {0x12345678, 2, "12345678"},
        {0xFFFFFFFF, 8, "FFFFFFFF"},
        {0x5, 0, "5"},
    };
    for (const Case& c : cases) {
        Builder t(3);
        t.b.LineAppendHex(c.value, c.width, "<", ">");
        EXPECT_EQ(t.Line(), "<" + std::string(c.want) + ">") << c.value << " width " << c.width;
    }
}

namespace {

// What `write` adds through a builder behind a closed line "head" in a text
// of `capacity` octets (the text as a string); a write past the capacity
// fails the test.
template <typename Write> std::string BehindHead(size_t capacity, Write&& write) {
    std::vector<char> out(capacity + 16, 'x');
    ls::BasicDecoderContext ctx;
    ProtocolOutputLine b(&ctx);
    out[0] = 0;
    b.SetOutput(out.data(), uint32_t(capacity));
    b.detailLevel = 2;
    b.AddText(1, "head");
    write(b);
    EXPECT_EQ(std::string(out.begin() + std::ptrdiff_t(capacity), out.end()), std::string(16, 'x'))
        << "written past the capacity " << capacity;
    return out.data();
}

} // namespace

// A line is closed whole or cut at the caller's capacity, whatever room is
// left behind it, and nothing is written past the capacity.
TEST(OutputLine, ClosedLinesNearTheCapacity) {
    for (const size_t n : {size_t(5), size_t(40), size_t(64), size_t(65), size_t(200)}) {
        const std::string text(n, 'L');
        for (uint8_t indent : {uint8_t(0), uint8_t(3)}) {
            const std::string want = "head\n" + std::string(indent, ' ') + text;
            for (size_t capacity = want.size() - 2; capacity < want.size() + 80; ++capacity) {
                const std::string got = BehindHead(capacity, [&](ProtocolOutputLine& b) {
                    b.indent = indent;
                    b.AddText(1, text.c_str());
                });
                EXPECT_EQ(got, want.substr(0, capacity - 1)) << n << " " << capacity;
            }
        }
    }
}

// The one-pass lines write what composing them in parts writes, at every
// level, behind a pending text, with an indent and cut at the capacity.
TEST(OutputLine, OnePassLinesAsTheirParts) {
    const std::string longLabel(300, 'L');
    const struct Op {
        const char* name;
        void (*whole)(ProtocolOutputLine&, std::string_view);
        void (*parts)(ProtocolOutputLine&, std::string_view);
    } ops[] = {
        {"number", [](ProtocolOutputLine& b, std::string_view label) { b.AddBitsNumberLine(0xA5, 7, 5, label, 7, 2); },
         [](ProtocolOutputLine& b, std::string_view label) {
             b.AddBitRange(0xA5, 7, 5, 0, label);
             b.LineAppendDecimal(7, 2);
             b.AppendLine(b.line);
         }},
        {"wide number",
         [](ProtocolOutputLine& b, std::string_view label) { b.AddBitsNumberLine(0x3C, 8, 1, label, 123456, 12); },
         [](ProtocolOutputLine& b, std::string_view label) {
             b.AddBitRange(0x3C, 8, 1, 0, label);
             b.LineAppendDecimal(123456, 12);
             b.AppendLine(b.line);
         }},
        {"text", [](ProtocolOutputLine& b, std::string_view text) { b.AddWholeLine(text); },
         [](ProtocolOutputLine& b, std::string_view text) {
             b.LineAppend(text);
             b.AppendLine(b.line);
         }},
    };
    for (const Op& op : ops)
        for (const std::string_view label :
             {std::string_view("  Label: "), std::string_view(), std::string_view(longLabel)})
            for (const uint16_t level : kLevels)
                for (const bool pending : {false, true})
                    for (const uint8_t indent : {uint8_t(0), uint8_t(2)})
                        for (size_t capacity = 1; capacity < 340; capacity += 7) {
                            std::string texts[2];
                            for (int way = 0; way < 2; ++way)
                                texts[way] = BehindHead(capacity, [&](ProtocolOutputLine& b) {
                                    b.detailLevel = level;
                                    b.indent = indent;
                                    if (pending) b.LineAppend("P");
                                    (way ? op.parts : op.whole)(b, label);
                                    b.FlushLine();
                                });
                            ASSERT_EQ(texts[0], texts[1])
                                << op.name << " label " << label.size() << " level " << level << " pending " << pending
                                << " indent " << int(indent) << " capacity " << capacity;
                        }
}

TEST(OutputLine, OnePassLineTexts) {
    Builder t(3);
    t.b.AddBitsNumberLine(0x05, 8, 1, "     Length: ", 5, 2);
    t.b.AddBitsNumberLine(0x83, 7, 1, "      Channel number: ", 3, 2);
    char picture[9];
    ProtocolOutputLine::PutBitPicture(picture, 0xA5, 7, 5);
    t.b.AddWholeLine(std::string(picture, 9) + " IA5: 123");
    EXPECT_EQ(t.Out(), " 00000101     Length: 05\n -0000011      Channel number: 03\n -010---- IA5: 123");
    Builder two(2);
    EXPECT_FALSE(two.b.PicturesShown());
    EXPECT_TRUE(t.b.PicturesShown());
    two.b.AddBitsNumberLine(0x05, 8, 1, "     Length: ", 5, 2);
    EXPECT_EQ(two.Out(), "     Length: 05");
}

// Lines written where LinesAt points and ended with EndLinesAt make the text
// that closing the same lines as one text makes; no lines leave the text as
// it was; where the lines may not go straight behind the text (a pending
// line, an indent, too little room) there is no such place.
TEST(OutputLine, LinesWrittenInPlace) {
    for (const char* head : {"", "head"})
        for (const std::string_view lines :
             {std::string_view(), std::string_view("one\n two"), std::string_view("\nx")}) {
            Builder whole(3), inPlace(3);
            for (Builder* t : {&whole, &inPlace})
                if (head[0]) t->b.AddText(1, head);
            if (!lines.empty()) whole.b.DetailClose(lines);
            char* const start = inPlace.b.LinesAt(64);
            ASSERT_NE(start, nullptr);
            if (!lines.empty()) std::memcpy(start, lines.data(), lines.size());
            inPlace.b.EndLinesAt(start, start + lines.size());
            EXPECT_EQ(inPlace.Out(), whole.Out()) << head << " / " << lines;
            inPlace.b.AddText(1, "next");
            whole.b.AddText(1, "next");
            EXPECT_EQ(inPlace.Out(), whole.Out()) << head << " / " << lines;
        }
    Builder pending(3), indented(3);
    pending.b.LineAppend("P");
    indented.b.indent = 2;
    EXPECT_EQ(pending.b.LinesAt(8), nullptr);
    EXPECT_EQ(indented.b.LinesAt(8), nullptr);
    EXPECT_EQ(Builder(3).b.LinesAt(sizeof Builder::out - 1), nullptr);
}
