// What the registry and ini lines of a section delete.
#include <gtest/gtest.h>

#include <string>

#include "DrivesSandbox.h"
#include "FolderFiles.h"
#include "InfSections.h"
#include "IniFile.h"
#include "Registry.h"

using namespace ls::platform;

namespace {

// The INF of the text, as D:\SETUP\p.inf.
bool OpenInf(InfFile& inf, const std::string& text) {
    if (!MakeDirectories("D:\\SETUP")) return false;
    ls::test::WriteFile(ToHostPath("D:\\SETUP\\p.inf"), ls::test::Bytes(text.begin(), text.end()));
    return inf.Open("D:\\SETUP\\p.inf");
}

} // namespace

// What a line deletes that is missing already is nothing to delete: a
// value, a value of a key that is missing, a key below a key that is
// missing, an ini entry of a file in a folder that is missing (the folder is
// not made for it). The section succeeds and tells no fault.
TEST(InfSections, WhatIsMissingIsNothingToDelete) {
    DrivesSandbox box;
    const std::string text = "[Version]\nSignature=$Chicago$\n"
                             "[P.Remove]\nDelReg = P.Unreg\nAddReg = P.Gone\nUpdateInis = P.Ini\n"
                             "[P.Unreg]\nHKLM, Software\\QDL\\P, Missing\n"
                             "HKLM, Software\\QDL\\Gone, Value\nHKLM, Software\\Gone\\P\n"
                             "[P.Gone]\nHKLM, Software\\QDL\\P, Missing, 0x4\n"
                             "[P.Ini]\nC:\\QDL\\Gone\\p.ini, P, \"Level=3\"\n";
    InfFile inf;
    ASSERT_TRUE(OpenInf(inf, text));
    Registry reg;
    RegKey key;
    ASSERT_TRUE(key.Create(reg, "HKEY_LOCAL_MACHINE\\Software\\QDL\\P"));
    ASSERT_TRUE(key.SetDword("Level", 3));
    SectionFault fault;
    EXPECT_TRUE(InstallFromInfSection(inf, "P.Remove", spinst::kIniFiles | spinst::kRegistry, reg, nullptr, &fault));
    EXPECT_EQ(fault.kind, SectionFault::kNone) << fault.place;
    EXPECT_TRUE(key.HasValue("Level"));
    EXPECT_FALSE(PathExists("C:\\QDL\\Gone"));
    EXPECT_FALSE(PathExists("C:\\QDL"));
}

// The keys the caller deletes whole itself are left as they are by every
// line that deletes: a value of one (DelReg, AddReg with flag 0x4), the key
// itself, named in any case. The same lines delete in every other key.
TEST(InfSections, TheKeysKeptForTheCallerKeepEveryValue) {
    DrivesSandbox box;
    const std::string text = "[Version]\nSignature=$Chicago$\n"
                             "[P.Remove]\nDelReg = P.Unreg\nAddReg = P.Gone\n"
                             "[P.Unreg]\nHKLM, Software\\QDL\\Setup\\Uninstall\\P, SetupPath\n"
                             "HKLM, software\\qdl\\setup\\uninstall\\p\n"
                             "HKLM, Software\\QDL\\P, SetupPath\nHKLM, Software\\QDL\\Q\n"
                             "[P.Gone]\nHKLM, Software\\QDL\\Setup\\Uninstall\\P, Path, 0x4\n"
                             "HKLM, Software\\QDL\\P, Path, 0x4\n";
    InfFile inf;
    ASSERT_TRUE(OpenInf(inf, text));
    Registry reg;
    RegKey record, other, q;
    ASSERT_TRUE(record.Create(reg, "HKEY_LOCAL_MACHINE\\Software\\QDL\\Setup\\Uninstall\\P"));
    ASSERT_TRUE(other.Create(reg, "HKEY_LOCAL_MACHINE\\Software\\QDL\\P"));
    ASSERT_TRUE(q.Create(reg, "HKEY_LOCAL_MACHINE\\Software\\QDL\\Q"));
    for (RegKey* key : {&record, &other}) {
        ASSERT_TRUE(key->SetString("SetupPath", "D:\\SETUP"));
        ASSERT_TRUE(key->SetString("Path", "C:\\QDL\\P"));
    }
    EXPECT_TRUE(InstallFromInfSection(inf, "P.Remove", spinst::kRegistry, reg, nullptr, nullptr,
                                      {{"HKEY_LOCAL_MACHINE\\Software\\QDL\\Setup\\Uninstall\\P"}}));
    ASSERT_TRUE(record.Open(reg, "HKEY_LOCAL_MACHINE\\Software\\QDL\\Setup\\Uninstall\\P"));
    EXPECT_TRUE(record.HasValue("SetupPath"));
    EXPECT_TRUE(record.HasValue("Path"));
    EXPECT_FALSE(other.HasValue("SetupPath"));
    EXPECT_FALSE(other.HasValue("Path"));
    EXPECT_FALSE(q.Open(reg, "HKEY_LOCAL_MACHINE\\Software\\QDL\\Q"));
}
