#pragma once
#include <cstdint>
#include <string>

// Shortcuts as the installer makes them: a small text file at the link's
// path that names the program or document it starts and how.
//
//   ShellLink link;
//   link.SetPath("C:\\Programme\\QDL\\trace.exe");
//   link.SetArguments("/p");
//   bool ok = link.Save("C:\\...\\Programs\\QDL\\Trace.lnk");
//
// The file is text with "\n" line ends: the line "[ShellLink]", then one
// "Name=value" line per field that was set, in the order Target, Arguments,
// Description, IconFile, IconIndex, WorkingDirectory, ShowCmd, Hotkey. Line
// breaks inside a value are written as blanks. Links are for every user of
// the machine (mode 0644).
namespace ls::platform {

class ShellLink {
public:
    // Show commands, in the values of Windows.
    static constexpr int kShowNormal = 1;

    void SetPath(const std::string& target) { target_ = target; }
    void SetArguments(const std::string& arguments);
    void SetDescription(const std::string& description);
    void SetIconLocation(const std::string& file, int index);
    void SetWorkingDirectory(const std::string& folder);
    void SetShowCmd(int show);
    void SetHotkey(uint16_t hotkey);

    const std::string& Target() const { return target_; }
    const std::string& Arguments() const { return arguments_; }
    const std::string& Description() const { return description_; }
    const std::string& IconFile() const { return iconFile_; }
    int IconIndex() const { return iconIndex_; }
    const std::string& WorkingDirectory() const { return workingDirectory_; }
    int ShowCmd() const { return showCmd_; }
    uint16_t Hotkey() const { return hotkey_; }

    // Writes the link file (a drive path, or a path of this machine on a
    // drive), replacing one that is there (a symbolic link there is replaced
    // itself); false when its folder does not exist, lies on no drive or it
    // cannot be written.
    bool Save(const std::string& path) const;
    // Reads a link file written by Save; false when it is none.
    bool Load(const std::string& path);

private:
    enum : uint32_t { kArguments = 1, kDescription = 2, kIcon = 4, kWorkingDirectory = 8, kShowCmd = 16, kHotkey = 32 };
    uint32_t set_ = 0;
    std::string target_, arguments_, description_, iconFile_, workingDirectory_;
    int iconIndex_ = 0;
    int showCmd_ = kShowNormal;
    uint16_t hotkey_ = 0;
};

} // namespace ls::platform
