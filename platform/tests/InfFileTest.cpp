#include <gtest/gtest.h>

#include <cerrno>
#include <unistd.h>

#include "InfFile.h"
#include "Reading.h"
#include "TempFiles.h"

using ls::platform::InfContext;
using ls::platform::InfFile;

namespace {

std::string Data(const char* name) { return std::string(LS_SETUP_TEST_DATA) + "/" + name; }

std::vector<std::string> Fields(const InfFile& inf, const InfContext& line) { return inf.GetFields(line); }

using V = std::vector<std::string>;

void WriteText(const std::string& path, const std::string& text) {
    ls::test::WriteFile(path, ls::test::Bytes(text.begin(), text.end()));
}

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
    EXPECT_EQ(Fields(inf, line),
              (V{"Trace.Install", "", "QDL Trace", "2.10.3.7", "QDL\\Trace", "DISK1", "", "0x101", "TRACE2.INF", "2"}));
    int32_t flags = 0;
    ASSERT_TRUE(inf.GetIntField(line, 8, flags));
    EXPECT_EQ(flags, 0x101);
    EXPECT_FALSE(inf.GetIntField(line, 2, flags)); // an empty field is no number

    // A line continued on the next one; a quoted field keeps its comma.
    ASSERT_TRUE(inf.FindNextMatchLine(line, "Install"));
    EXPECT_EQ(Fields(inf, line),
              (V{"Tools.Install", "", "Tools, extended", "1.0.0.0", "QDL\\Tools", "DISK1", "C:\\Tools", "3", "", "0"}));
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
    EXPECT_EQ(inf.GetStringField(line, 2), "%32768%"); // not known yet: stays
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
    EXPECT_EQ(s, "QDL Trace"); // the first file's line comes first
    EXPECT_EQ(inf.Files().size(), 2u);
}

TEST(InfFile, EachFileIsReadOnceAndAHugeOneNotAtAll) {
    ls::test::TempDir dir;
    const std::string a = dir.File("a.inf"), b = dir.File("b.inf");
    WriteText(a, "[Version]\nSignature=$Chicago$\n[Includes]\nInclude=b.inf\n[P]\nRunPre=a\n");
    WriteText(b, "[Version]\nSignature=$Chicago$\n[Includes]\nInclude=a.inf\n[P]\nRunPre=b\n");
    InfFile inf;
    ASSERT_TRUE(inf.Open(a));
    // Following the includes as they are appended ends: a file read already adds nothing.
    InfContext line;
    int appended = 0;
    for (bool ok = inf.FindFirstLine("Includes", "Include", line); ok && appended < 10;
         ok = inf.FindNextMatchLine(line, "Include"), ++appended)
        ASSERT_TRUE(inf.Append(dir.File(inf.GetStringField(line, 1).c_str())));
    EXPECT_EQ(appended, 2);
    EXPECT_EQ(inf.Files().size(), 2u);
    EXPECT_EQ(inf.GetLineCount("P"), 2);
    ASSERT_EQ(::symlink(a.c_str(), dir.File("other-name.inf").c_str()), 0);
    EXPECT_TRUE(inf.Append(dir.File("other-name.inf")));
    EXPECT_EQ(inf.GetLineCount("P"), 2);
    EXPECT_EQ(inf.LastError(), InfFile::Error::kNone);

    // Over 4 MiB: not read at all, as a file that cannot be opened.
    const std::string huge = dir.File("huge.inf");
    WriteText(huge, "[Version]\nSignature=$Chicago$\n; " + std::string(InfFile::kMaxFileSize, 'x') + "\n");
    EXPECT_FALSE(inf.Append(huge));
    EXPECT_EQ(inf.LastError(), InfFile::Error::kTooLarge);
    EXPECT_FALSE(inf.Open(huge));
    EXPECT_EQ(inf.LastError(), InfFile::Error::kTooLarge);
    EXPECT_FALSE(inf.Open(dir.File("missing.inf")));
    EXPECT_EQ(inf.LastError(), InfFile::Error::kUnreadable);
    EXPECT_FALSE(inf.Open(Data("nosig.inf")));
    EXPECT_EQ(inf.LastError(), InfFile::Error::kNoSignature);
}

TEST(InfFile, ACacheReadsAFileOnceWhileItStaysAsItWas) {
    ls::test::TempDir dir;
    const std::string a = dir.File("a.inf"), b = dir.File("b.inf");
    WriteText(a, "[Version]\nSignature=$Chicago$\n[P]\nRunPre=a\n");
    WriteText(b, "[Version]\nSignature=$Chicago$\n[P]\nRunPre=b\n[Q]\nRunPre=q\n");
    ls::platform::InfCache cache;
    for (int i = 0; i < 3; ++i) {
        InfFile inf;
        ASSERT_TRUE(inf.Open(a, &cache));
        ASSERT_TRUE(inf.Append(b, &cache));
        EXPECT_EQ(inf.GetLineCount("P"), 2);
        EXPECT_EQ(inf.GetLineCount("Q"), 1);
    }
    EXPECT_EQ(cache.FilesRead(), 2u);
    // Files opened alone see only their own lines, whatever was appended to another.
    InfFile alone;
    ASSERT_TRUE(alone.Open(a, &cache));
    EXPECT_EQ(alone.GetLineCount("P"), 1);
    EXPECT_FALSE(alone.HasSection("Q"));

    // A file that changed is read anew.
    WriteText(a, "[Version]\nSignature=$Chicago$\n[P]\nRunPre=a\nRunPre=a2\n");
    InfFile changed;
    ASSERT_TRUE(changed.Open(a, &cache));
    EXPECT_EQ(changed.GetLineCount("P"), 2);
    EXPECT_EQ(cache.FilesRead(), 3u);
    EXPECT_EQ(alone.GetLineCount("P"), 1); // what was opened before stays as it was read
    EXPECT_EQ(cache.Lookups(), 8u);        // every open and append, read or not

    // A file forgotten is read again, changed or not.
    cache.Forget(a);
    InfFile again;
    ASSERT_TRUE(again.Open(a, &cache));
    EXPECT_EQ(cache.FilesRead(), 4u);
}

namespace {

int FailingRead(int) { return EIO; }

} // namespace

// An INF that cannot be read is told from one that is missing by the
// system's reason of the failure (ENOENT for the missing one); the answer
// of Open and Append is false for both.
TEST(InfFile, AFileThatCannotBeReadTellsTheSystemsReason) {
    InfFile inf;
    EXPECT_FALSE(inf.Open(Data("missing.inf")));
    EXPECT_EQ(inf.LastError(), InfFile::Error::kUnreadable);
    EXPECT_EQ(inf.SystemError(), ENOENT);
    ls::platform::SetReadFaultHook(&FailingRead);
    const bool opened = inf.Open(Data("product.inf"));
    ls::platform::SetReadFaultHook(nullptr);
    EXPECT_FALSE(opened);
    EXPECT_EQ(inf.LastError(), InfFile::Error::kUnreadable);
    EXPECT_EQ(inf.SystemError(), EIO);
    ASSERT_TRUE(inf.Open(Data("product.inf")));
    EXPECT_EQ(inf.SystemError(), 0);
    ls::platform::SetReadFaultHook(&FailingRead);
    EXPECT_FALSE(inf.Append(Data("trace2.inf")));
    ls::platform::SetReadFaultHook(nullptr);
    EXPECT_EQ(inf.SystemError(), EIO);
    EXPECT_EQ(inf.Files().size(), 1u);
}
