#pragma once
#include <filesystem>
#include <string>

#include "SetupWorld.h"
#include "TempFiles.h"

// The product P of the README's example in a folder of its own beside the
// drives, with the setup program in it, for the tests that run setup as a
// program.
namespace product_beside {

// Product P as the README makes one, in a folder beside the drives with
// setup in it: two files, a link, two ini entries, its own key, its
// record's SetupPath and an entry in the system's list; its removal deletes
// the files, its key, the values it wrote into the record and the entry,
// and one ini entry (the other is of setup's own kind, which stays). With
// `makersKey` its removal deletes the maker's whole key in place of its own,
// as many INFs do: the record below it among it.
inline std::string WriteProduct(const SetupWorld& world, bool makersKey = false) {
    const std::string folder = world.Dir().File("product");
    std::filesystem::create_directories(folder + "/DISK1");
    ls::test::WriteFile(folder + "/DISK1/p.bin", ls::test::Bytes{'p'});
    ls::test::WriteFile(folder + "/DISK1/p.cfg", ls::test::Bytes{'c'});
    const std::string inf = "[Version]\nSignature = \"$Chicago$\"\n[AppSetup]\n"
                            "Install = P.Install,, P, 1.0, QDL\\P, DISK1,, 0x1\n"
                            "[P.Install]\nCopyFiles = P.Files\nAddReg = P.Reg\nUpdateInis = P.Ini\nUpdateIni = P.Conf\n"
                            "ShellLink = P.Group\n"
                            "Uninstall = P.Remove\n"
                            "[P.Files]\np.bin\np.cfg\n"
                            "[P.Reg]\nHKLM, Software\\QDL Kalvoria GmbH\\P, Level, 0x10001, 3\n"
                            "HKLM, Software\\QDL Kalvoria GmbH\\Setup\\CurrentVersion\\Uninstall\\P, SetupPath, , %1%\n"
                            "HKLM, Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\P, UninstallString, , "
                            "\"%1%\\setup /R\"\"P\"\"\"\n"
                            "[P.Group]\nFolder = \"QDL P\"\nFolderFlags = 1\nLinkList = P.Links\n"
                            "[P.Links]\nP = \"P\", %32768%\\p.bin\n"
                            "[P.Remove]\nDelFiles = P.Files\nDelReg = P.Unreg\nUpdateInis = P.Unini\n"
                            "[P.Unreg]\nHKLM, Software\\QDL Kalvoria GmbH" +
                            std::string(makersKey ? "" : "\\P") +
                            "\n"
                            "HKLM, Software\\QDL Kalvoria GmbH\\Setup\\CurrentVersion\\Uninstall\\P, SetupPath\n"
                            "HKLM, Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\P, UninstallString\n"
                            "[P.Ini]\nC:\\P.ini, P, , \"Level=3\"\n"
                            "[P.Unini]\nC:\\P.ini, P, \"Level=3\"\n"
                            "[P.Conf]\nC:\\P.ini, S, K, V\n"
                            "[DestinationDirs]\nP.Files = 32768\n";
    ls::test::WriteFile(folder + "/p.inf", ls::test::Bytes(inf.begin(), inf.end()));
    std::filesystem::copy_file(LS_SETUP_PROGRAM, folder + "/setup", std::filesystem::copy_options::overwrite_existing);
    return folder + "/setup";
}

inline constexpr const char* kSystemEntry = "Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\P";
inline constexpr const char* kLinkFolder = "C:\\Documents and Settings\\User\\Start Menu\\Programs\\QDL P";

} // namespace product_beside
