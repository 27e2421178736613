#pragma once
#include <gtest/gtest.h>

#include <string>

#include "SetupWorld.h"

// The product P of the README's example as the tests of installs and
// removals in a world (SetupWorld) use it, with all that a removal changes.
namespace product_p {

inline constexpr const char* kEntry = "Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\P";
inline constexpr const char* kLinkFolder = "C:\\Documents and Settings\\User\\Start Menu\\Programs\\QDL";
inline constexpr const char* kLink = "C:\\Documents and Settings\\User\\Start Menu\\Programs\\QDL\\P.lnk";

// The product P of the README's example with all that a removal changes: a
// file, its own key, an ini entry, a link, its SetupPath and its entry in
// the system's list (UninstallString) written by its own registry lines, and
// an uninstall section that takes all of it again (with more lines of its
// own, and the install section with those of `install`).
inline void WriteProduct(const std::string& name = "P", const std::string& removal = "",
                         const std::string& install = "") {
    const char* n = name.c_str();
    auto with = [&](std::string text) {
        for (size_t at; (at = text.find('@')) != std::string::npos;) text.replace(at, 1, name);
        return text;
    };
    SetupWorld::Write(with("D:\\SETUP\\DISK1\\@.bin"), n);
    // clang-format off
    SetupWorld::WriteInf(with("@.inf"), with(
        "[AppSetup]\nInstall = @.Install,, @, 1.0, QDL\\@, DISK1,, 1\n"
        "[@.Install]\nCopyFiles = @.Files\nAddReg = @.Reg\nUpdateInis = @.Ini\nShellLink = @.Group\n"
        "Uninstall = @.Remove\n" + install +
        "[@.Remove]\nDelFiles = @.Files\nDelReg = @.Unreg\nUpdateInis = @.Unini\n" + removal +
        "[@.Files]\n@.bin\n"
        "[@.Reg]\n"
        "HKLM, Software\\QDL Kalvoria GmbH\\Setup\\CurrentVersion\\Uninstall\\@, SetupPath, , %1%\n"
        "HKLM, Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\@, UninstallString, , \"%1%\\setup /R@\"\n"
        "HKLM, Software\\QDL Kalvoria GmbH\\@, Level, 0x10001, 3\n"
        "[@.Unreg]\n"
        "HKLM, Software\\QDL Kalvoria GmbH\\Setup\\CurrentVersion\\Uninstall\\@, SetupPath\n"
        "HKLM, Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\@, UninstallString\n"
        "HKLM, Software\\QDL Kalvoria GmbH\\@, Level\n"
        "HKLM, Software\\QDL Kalvoria GmbH\\@\n"
        "[@.Ini]\nC:\\QDL\\Conf\\@.ini, @, , \"Level=3\"\n"
        "[@.Unini]\nC:\\QDL\\Conf\\@.ini, @, \"Level=3\"\n"
        "[@.Group]\nFolder = QDL\nFolderFlags = 1\nLinkList = @.Links\n[@.Links]\n@ = \"@\", %32768%\\@.bin\n"
        "[DestinationDirs]\n@.Files = 32768\n"));
    // clang-format on
}

// P's INF of D:\SETUP in another version, and its file's content in the
// source folder.
inline void SetVersion(const std::string& version, const std::string& content) {
    std::string inf = SetupWorld::Read("D:\\SETUP\\P.inf");
    inf.replace(inf.find(", P, 1.0,"), 9, ", P, " + version + ",");
    SetupWorld::Write("D:\\SETUP\\P.inf", inf);
    SetupWorld::Write("D:\\SETUP\\DISK1\\P.bin", content);
}

// Q, a second product of the maker with one file, Q.bin, in C:\<folder>.
inline void WriteProductQ(const std::string& folder) {
    SetupWorld::Write("D:\\SETUP\\DISK1\\Q.bin", "Q");
    SetupWorld::WriteInf("Q.inf", "[AppSetup]\nInstall = Q.Install,, Q, 1.0, " + folder +
                                      ", DISK1,, 1\n"
                                      "[Q.Install]\nCopyFiles = Q.Files\nUninstall = Q.Remove\n"
                                      "[Q.Remove]\nDelFiles = Q.Files\n[Q.Files]\nQ.bin\n"
                                      "[DestinationDirs]\nQ.Files = 32768\n");
}

// The setup program beside the INFs, and its ini listing them.
inline void WriteSetupFiles(const char* files) {
    SetupWorld::Write("D:\\SETUP\\setup", "the setup program");
    SetupWorld::Write("D:\\SETUP\\setup.ini", std::string("[Files]\n") + files);
}

inline std::string Record(const char* product = "P") { return SetupWorld::ProductKey(product); }

// The record and the entry in the system's list whole, as the install wrote them.
inline void ExpectWhole(const char* product) {
    const std::string entry = std::string("Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\") + product;
    EXPECT_EQ(SetupWorld::Value(Record(product), "SetupPath"), "D:\\SETUP");
    EXPECT_EQ(SetupWorld::Value(Record(product), "Path"), std::string("C:\\QDL\\") + product);
    EXPECT_EQ(SetupWorld::Value(Record(product), "Folder0"),
              "C:\\Documents and Settings\\User\\Start Menu\\Programs\\QDL");
    EXPECT_EQ(SetupWorld::Value(Record(product), "Item0"),
              std::string("C:\\Documents and Settings\\User\\Start Menu\\Programs\\QDL\\") + product);
    EXPECT_EQ(SetupWorld::Value(entry, "UninstallString"), std::string("D:\\SETUP\\setup /R") + product);
}

// The folder of this machine that stands for a drive folder or a key (below
// HKEY_LOCAL_MACHINE).
inline std::string Folder(const SetupWorld& world, const std::string& place) {
    if (place.size() > 1 && place[1] == ':') return ls::platform::ToHostPath(place);
    std::string folder = world.Dir().File("registry") + "/HKEY_LOCAL_MACHINE/";
    for (const char c : place) folder += c == '\\' ? "/" : c == ' ' ? "%20" : std::string(1, c);
    return folder;
}

} // namespace product_p
