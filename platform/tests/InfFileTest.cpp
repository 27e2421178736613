#include <gtest/gtest.h>

#include "InfFile.h"

using ls::platform::InfContext;
using ls::platform::InfFile;

namespace {

std::string Data(const char* name) { return std::string(LS_SETUP_TEST_DATA) + "/" + name; }

std::vector<std::string> Fields(const InfFile& inf, const InfContext& line) { return inf.GetFields(line); }

using V = std::vector<std::string>;

} // namespace

TEST(InfFile, OpensOnlyFilesWithTheSignature) {
    InfFile inf;
    EXPECT_FALSE(inf.Open(Data("nosig.inf")));
    EXPECT_FALSE(inf.Open(Data("missing.inf")));
    ASSERT_TRUE(inf.Open(Data("product.inf")));
    EXPECT_FALSE(inf.Append(Data("nosig.inf")));
    EXPECT_EQ(inf.Files().size(), 1u);
}

TEST(InfFile, ReadsSectionsLinesAndFieldsOfEverySyntax) {
    InfFile inf;
    ASSERT_TRUE(inf.Open(Data("product.inf")));

    // [appsetup] and [APPSETUP] are one section; lines in the order read.
    InfContext line;
    ASSERT_TRUE(inf.FindFirstLine("AppSetup", "install", line));
    EXPECT_EQ(inf.GetFieldCount(line), 10u);
    EXPECT_EQ(inf.GetStringField(line, 0), "Install");
    EXPECT_EQ(Fields(inf, line), (V{"Trace.Install", "", "QDL Trace", "2.10.3.7", "QDL\\Trace", "DISK1", "", "0x101",
                                    "TRACE2.INF", "2"}));
    int32_t flags = 0;
    ASSERT_TRUE(inf.GetIntField(line, 8, flags));
    EXPECT_EQ(flags, 0x101);
    EXPECT_FALSE(inf.GetIntField(line, 2, flags));   // an empty field is no number

    // A line continued on the next one; a quoted field keeps its comma.
    ASSERT_TRUE(inf.FindNextMatchLine(line, "Install"));
    EXPECT_EQ(Fields(inf, line), (V{"Tools.Install", "", "Tools, extended", "1.0.0.0", "QDL\\Tools", "DISK1",
                                    "C:\\Tools", "3", "", "0"}));
    ASSERT_TRUE(inf.FindNextMatchLine(line, "Install"));
    EXPECT_EQ(inf.GetStringField(line, 1), "Late.Install");
    EXPECT_FALSE(inf.FindNextMatchLine(line, "Install"));

    // "Key =" has one empty field; a bare line has no key.
    ASSERT_TRUE(inf.FindFirstLine("AppSetup", "EMPTY", line));
    EXPECT_EQ(Fields(inf, line), V{""});
    ASSERT_TRUE(inf.FindNextLine(line));
    EXPECT_EQ(inf.GetStringField(line, 0), "");
    EXPECT_EQ(Fields(inf, line), (V{"just", "bare", "fields"}));
    EXPECT_FALSE(inf.FindNextLine(line));
    EXPECT_EQ(inf.GetLineCount("appsetup"), 5);
    EXPECT_EQ(inf.GetLineCount("Nowhere"), -1);

    // A comment ends the line; strings with quotes and percent signs.
    ASSERT_TRUE(inf.FindFirstLine("Trace.Install", "CopyFiles", line));
    EXPECT_EQ(Fields(inf, line), (V{"Trace.Files", "Trace.Help"}));
    std::string s;
    ASSERT_TRUE(inf.GetString("quote", s));
    EXPECT_EQ(s, "say \"hello\", then go");
    ASSERT_TRUE(inf.GetString("Percent", s));
    EXPECT_EQ(inf.Substitute(s), "100% sure");

    // Directory ids are replaced when the field is read.
    ASSERT_TRUE(inf.FindFirstLine("Trace.Install", "RunPre", line));
    EXPECT_EQ(inf.GetStringField(line, 2), "%32768%");   // not known yet: stays
    ASSERT_TRUE(inf.SetDirectoryId(32768, "C:\\QDL\\Trace"));
    EXPECT_EQ(Fields(inf, line), (V{"'C:\\QDL\\Trace\\check.exe' /q", "C:\\QDL\\Trace", "INFINITE", "BOOTREQUEST"}));
    ASSERT_TRUE(inf.FindFirstLine("Trace.Ini", nullptr, line));
    EXPECT_EQ(inf.GetStringField(line, 1), "C:\\QDL\\Trace\\trace.ini");
    EXPECT_EQ(inf.Substitute("%10%\\%11%|%24%|%unknown%"), "C:\\WINDOWS\\C:\\WINDOWS\\SYSTEM32|C:\\|%unknown%");

    // A field that does not fit the caller's buffer is not given.
    char small[5];
    ASSERT_TRUE(inf.FindFirstLine("Strings", "Maker", line));
    EXPECT_FALSE(inf.GetStringField(line, 1, small, sizeof small));
    EXPECT_STREQ(small, "");
    char room[32];
    EXPECT_TRUE(inf.GetStringField(line, 1, room, sizeof room));
    EXPECT_STREQ(room, "QDL Kalvoria GmbH");
}

TEST(InfFile, AppendedFilesAddSectionsAndLinesBehindTheFirst) {
    InfFile inf;
    ASSERT_TRUE(inf.Open(Data("product.inf")));
    ASSERT_TRUE(inf.Append(Data("trace2.inf")));
    InfContext line;
    ASSERT_TRUE(inf.FindFirstLine("KeepUpFiles", "2", line));
    EXPECT_EQ(inf.GetStringField(line, 1), "USER.DAT");
    ASSERT_TRUE(inf.FindFirstLine("Trace.Install", "ShellLink", line));
    EXPECT_EQ(inf.GetStringField(line, 1), "Trace.Links");
    std::string s;
    ASSERT_TRUE(inf.GetString("Product", s));
    EXPECT_EQ(s, "QDL Trace");   // the first file's line comes first
    EXPECT_EQ(inf.Files().size(), 2u);
}
