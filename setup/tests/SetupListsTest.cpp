/*
 * Checks the setup's result texts, its system detection and its list classes against fixed
 * expected values. The text and system tests go through state shared by the whole run: the
 * language picks the resource strings and DetectOS leaves the code that the later queries answer
 * from, so each must be set before it is used. Memory is checked by resetting the allocation count
 * first and expecting zero once a list has given up its contents. The index classes are fed line
 * starts in rising order and then asked in other orders.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "ProductList.h"
#include "SetupListe.h"
#include "SetupOs.h"
#include "SetupSandbox.h"

using namespace ls::setup;

namespace {

// The zeroing gives each text its end and leaves Installed, Abort and PreviousInstall unset until
// a test sets them. The copies are not bounded, so a caller's text has to fit its field.
ProductRecord Product(const char* name, const char* path, uint32_t flags) {
    ProductRecord r;
    std::memset(&r, 0, sizeof r);
    std::strcpy(r.Product, name);
    std::strcpy(r.ManufacturerPath, path);
    r.InstallFlags = flags;
    return r;
}

} // namespace

// Only entries that are selected and not yet installed reach the texts: Off has no flag and Old is
// installed, which leaves Trace and Tools.
TEST(ProductList, OverviewAndResultTexts) {
    SetupSandbox box;
    MemResetCount();
    auto* list = new ProductList;
    list->Append(Product("Trace", "C:\\QDL\\Trace", INSF_SELECTED));
    list->Append(Product("Off", "C:\\QDL\\Off", 0));
    ProductRecord installed = Product("Old", "C:\\QDL\\Old", INSF_SELECTED);
    installed.Installed = 1;
    list->Append(installed);
    ProductRecord failed = Product("Tools", "D:\\Tools", INSF_SELECTED);
    failed.Abort = 1;
    std::strcpy(failed.AbortReason, "Kein Platz");
    ProductRecord* stored = list->Append(failed);
    // Hung on the entry in the list, not on the local record, so clearing the list has to release
    // this block too for the count to return to zero.
    stored->PreviousInstall = static_cast<ProductRecord*>(MemAlloc(sizeof(ProductRecord)));

    EXPECT_EQ(OverviewText(list, GetResourceString(934)), "\r\nKomponente:\tTrace\r\nZielpfad:\t\tC:\\QDL\\Trace\r\n"
                                                          "\r\nKomponente:\tTools\r\nZielpfad:\t\tD:\\Tools\r\n");
    const std::string f934 = GetResourceString(934), f935 = GetResourceString(935), f936 = GetResourceString(936);
    EXPECT_EQ(ResultText(list, f934.c_str(), f935.c_str(), f936.c_str()),
              "\r\nKomponente:\tTrace\r\nZielpfad:\t\tC:\\QDL\\Trace\r\nStatus:\t\tOk\r\n"
              "\r\nKomponente:\tTools\r\nZielpfad:\t\tD:\\Tools\r\nStatus:\t\tabgebrochen\r\nGrund:\t\tKein Platz\r\n");
    // Building the texts skips entries but takes none out.
    EXPECT_EQ(List_Count(list), 4);

    ProductList empty;
    // Has to come before the strings are fetched; an empty list then gives the English words
    // instead of an empty text.
    ls::setup::Run().language = 1;
    EXPECT_EQ(OverviewText(&empty, GetResourceString(934)), "not any");

    // Everything the list held goes back to the counted allocation.
    List_ClearAll(list);
    EXPECT_EQ(MemCount(), 0);
}

TEST(ProductList, ALongResultIsCutToTheCallersBuffer) {
    SetupSandbox box;
    // One entry with every text at its longest needs more than 780 bytes.
    ProductList list;
    ProductRecord r = Product(std::string(259, 'P').c_str(), std::string(259, 'M').c_str(), INSF_SELECTED);
    r.Abort = 1;
    // Sets no terminator of its own; the byte after the 519 comes from the zeroing in Product.
    std::memset(r.AbortReason, 'R', 519);
    list.Append(r);
    const std::string f934 = GetResourceString(934), f935 = GetResourceString(935), f936 = GetResourceString(936);
    const std::string whole = ResultText(&list, f934.c_str(), f935.c_str(), f936.c_str());
    // The cut is only tested if the text is too long: the three fields alone make 259 + 259 + 519
    // = 1037 characters.
    ASSERT_GT(whole.size(), 780u);

    // One entry gives 780 bytes, so 779 characters and the terminator fit; the 16 bytes behind
    // them are a guard that must keep its filling.
    const size_t room = size_t(List_Count(&list)) * 780;
    std::vector<char> buffer(room + 16, '#');
    const size_t n = BuildResultText(&list, f934.c_str(), f935.c_str(), f936.c_str(), buffer.data(), room);
    EXPECT_EQ(n, room - 1);
    EXPECT_EQ(std::string(buffer.data()), whole.substr(0, room - 1));
    for (size_t i = room; i < buffer.size(); ++i) ASSERT_EQ(buffer[i], '#') << i; // nothing written behind it
}

// The last row is of the NT platform but has no code of its own, and so belongs to neither family:
// the family follows from the code, not from the platform number.
TEST(SetupOs, CodesNamesAndFamilies) {
    SetupSandbox box;
    const struct {
        uint32_t platform, major, minor;
        int code;
        const char* name;
        bool nt, nineX;
    } kCases[] = {
        {0, 3, 1, 1, "16", false, false},  {1, 4, 0, 2, "95", false, true},     {1, 4, 10, 3, "98", false, true},
        {1, 4, 90, 4, "ME", false, true},  {2, 3, 51, 5, "NT351", true, false}, {2, 4, 0, 6, "NT40", true, false},
        {2, 5, 0, 7, "NT50", true, false}, {2, 5, 1, 8, "XP", true, false},     {2, 6, 0, 0, "", false, false},
    };
    for (const auto& c : kCases) {
        OsVersionInfo v;
        v.platform = c.platform;
        v.major = c.major;
        v.minor = c.minor;
        DetectOS(&v);
        EXPECT_EQ(ls::setup::Run().osCode, c.code);
        EXPECT_STREQ(GetOSName(), c.name);
        EXPECT_EQ(IsWinNT(), c.nt) << c.code;
        EXPECT_EQ(IsWin9x(), c.nineX) << c.code;
    }
    // The last row left code 0, so these answers can only come from a new detection.
    DetectOS(); // this machine
    EXPECT_TRUE(IsWinXP() && IsWin9xOrNT5() && IsWin32() && !IsOldNT());
}

TEST(SetupListe, TextsWithNumbers) {
    MemResetCount();
    {
        // The inner block ends the list's life before the count is checked for zero.
        STRINTLISTE list;
        EXPECT_EQ(list.Add("beta", 1, 2), 1);
        EXPECT_EQ(list.Add("alpha", 3, 4), 1); // sorted in front
        // A text already present is refused and its numbers are dropped: beta still has 1 and 2
        // below.
        EXPECT_EQ(list.Add("beta", 9, 9), 0);
        EXPECT_EQ(list.Count(), 2);
        list.GoTo(2, 1);
        EXPECT_STREQ(list.CurrentText(), "beta");
        EXPECT_EQ(list.CurrentValue1(), 1u);
        EXPECT_EQ(list.CurrentValue2(), 2u);
        // Positions count from 1; at 0 there is no entry, and the reads give an empty text and
        // zeros.
        list.GoTo(0, 1);
        EXPECT_STREQ(list.CurrentText(), "");
        EXPECT_EQ(list.CurrentValue1(), 0u);
        EXPECT_GT(MemCount(), 0);
    }
    EXPECT_EQ(MemCount(), 0);
}

TEST(SetupListe, SearchAndReplaceEndsAndStaysInItsBuffer) {
    SetupSandbox box;
    SaR_LISTE list;
    // A pair is refused with 0 if it would replace a text by itself, if its search text is empty,
    // or if that search text is already listed; otherwise the new count comes back.
    EXPECT_EQ(list.Add("%A%", "%A%"), 0);
    EXPECT_EQ(list.Add("", "x"), 0);
    EXPECT_EQ(list.Add("%DIR%", "C:\\QDL"), 1);
    EXPECT_EQ(list.Add("%X%", "[%X%]"), 2); // holds its own search text
    EXPECT_EQ(list.Add("%DIR%", "other"), 0);

    // Replaced text is not searched again, or the pair for %X% would never end. With size 8, seven
    // characters of the result and the terminator remain.
    const struct {
        const char* in;
        uint32_t size;
        const char* out;
    } kCases[] = {
        {"%DIR%\\bin", 64, "C:\\QDL\\bin"},
        {"a %X% and %X%", 64, "a [%X%] and [%X%]"},
        {"no token %DIR", 64, "no token %DIR"},
        {"%DI R% %DIR", 64, "%DI R% %DIR"}, // a blank ends the token
        {"%DIR%\\bin", 8, "C:\\QDL\\"},     // size - 1 characters
        {"%X%", 0, "[%X"},                  // size 0: no more than the buffer held
    };
    for (const auto& c : kCases) {
        char buffer[64];
        std::memset(buffer, '#', sizeof buffer);
        std::strcpy(buffer, c.in);
        EXPECT_STREQ(list.Replace(buffer, c.size), c.out) << c.in;
        EXPECT_EQ(buffer[63], '#');
    }
}

TEST(SetupListe, LineOffsetsOver2002LinesOfTenBytes) {
    OFFSETLISTE index;
    for (uint32_t line = 1; line <= 2002; ++line) EXPECT_EQ(index.AddLine((line - 1) * 10), int32_t(line));
    EXPECT_EQ(index.Count(), 2); // the first block holds 2001 lines
    EXPECT_EQ(index.OffsetOfLine(2002), 20010u);
    EXPECT_EQ(index.LineOfOffset(15), 2u);
    const struct {
        uint32_t line, offset;
    } kLines[] = {{0, 0}, {1, 0}, {2, 10}, {1000, 9990}, {2001, 20000}, {2002, 20010}, {5000, 20010}, {3, 20}};
    for (const auto& c : kLines) EXPECT_EQ(index.OffsetOfLine(c.line), c.offset) << c.line;
    const struct {
        uint32_t offset, line;
    } kOffsets[] = {{0, 1}, {9, 1}, {10, 2}, {19999, 2000}, {20000, 2001}, {99999, 2002}, {25, 3}};
    for (const auto& c : kOffsets) EXPECT_EQ(index.LineOfOffset(c.offset), c.line) << c.offset;
    EXPECT_EQ(index.LongestLine(), 10u);
}

TEST(SetupListe, LongLinesReadBackInAnyOrder) {
    // Distances whose three-byte form holds 255 bytes, and one too long for a block.
    const uint32_t kLengths[] = {5, 0xFF00, 0x0110, 255, 0xFFFF, 7, 70000, 3, 0x12FF, 1};
    OFFSETLISTE index;
    std::vector<uint32_t> starts;
    uint32_t offset = 0;
    for (uint32_t len : kLengths) {
        starts.push_back(offset);
        // The index is given starts only, so a length is known once the next line is added; the
        // final length of 1 never reaches it.
        index.AddLine(offset);
        offset += len;
    }
    // Read from the last line to the first, so that no answer can rest on a walk forward from the
    // one before.
    for (size_t i = starts.size(); i-- > 0;) EXPECT_EQ(index.OffsetOfLine(uint32_t(i + 1)), starts[i]) << i + 1;
    for (size_t i = starts.size(); i-- > 1;) EXPECT_EQ(index.LineOfOffset(starts[i] - 1), uint32_t(i)) << i;
    EXPECT_EQ(index.LongestLine(), 70000u);
}

TEST(SetupListe, LinesOfAFileThroughTheIndex) {
    ls::test::TempDir dir;
    const std::string text = "first line\r\nsecond\r\n\r\nthe fourth line\nfifth";
    const std::string path = dir.Write("lines.txt", ls::test::Bytes(text.begin(), text.end()));
    SetupSandbox box;
    DISKSTRLISTE file;
    EXPECT_STREQ(file.SetPath(path.c_str()), path.c_str());
    ASSERT_TRUE(file.File());
    for (uint32_t start : {0u, 12u, 20u, 22u, 38u}) file.AddLine(start);
    EXPECT_EQ(file.FileSize(), long(text.size()));
    EXPECT_STREQ(file.Line(2), "second");
    EXPECT_STREQ(file.Line(3), "");
    EXPECT_STREQ(file.Line(4), "the fourth line");
    EXPECT_STREQ(file.Line(5), "fifth");
    EXPECT_EQ(file.Find("line", 2, 1), 4);
    EXPECT_EQ(file.Find("line", 5, -1), 4);
    EXPECT_EQ(file.Find("nowhere", 1, 1), 6);  // past the last line
    EXPECT_EQ(file.Find("nowhere", 3, -1), 0); // the steps reach 0
    EXPECT_EQ(file.Find("line", 1, 0), 0);
    // One byte more than is read, so the zero left in it ends the text for the comparison.
    char four[5] = {};
    EXPECT_EQ(file.Read(four, 12, 4), 4u);
    EXPECT_STREQ(four, "seco");
    // After closing, a read delivers no bytes and the size becomes -1, which keeps a closed file
    // apart from an empty one.
    file.Close();
    EXPECT_EQ(file.Read(four, 0, 4), 0u);
    EXPECT_EQ(file.FileSize(), -1);
}
