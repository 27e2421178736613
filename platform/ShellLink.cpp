// Shortcut files: written and read as a few "Name=value" lines.
#include "ShellLink.h"

#include <cstdlib>

#include "ConfigFiles.h"
#include "FolderFiles.h"

namespace ls::platform {

namespace {

constexpr const char* kHeader = "[ShellLink]";

// A line break inside a value would start a new line that Load takes for another field:
// "a\nHotkey=5" is written as "a Hotkey=5".
std::string OneLine(const std::string& value) {
    std::string out = value;
    for (char& c : out)
        if (c == '\n' || c == '\r') c = ' ';
    return out;
}

} // namespace

// The bit in set_, not the text, decides whether Save writes the line, so an empty value that was
// set is still written as "Arguments=".
void ShellLink::SetArguments(const std::string& arguments) {
    arguments_ = arguments;
    set_ |= kArguments;
}
void ShellLink::SetDescription(const std::string& description) {
    description_ = description;
    set_ |= kDescription;
}
void ShellLink::SetIconLocation(const std::string& file, int index) {
    iconFile_ = file;
    iconIndex_ = index;
    set_ |= kIcon;
}
void ShellLink::SetWorkingDirectory(const std::string& folder) {
    workingDirectory_ = folder;
    set_ |= kWorkingDirectory;
}
void ShellLink::SetShowCmd(int show) {
    showCmd_ = show;
    set_ |= kShowCmd;
}
void ShellLink::SetHotkey(uint16_t hotkey) {
    hotkey_ = hotkey;
    set_ |= kHotkey;
}

bool ShellLink::Save(const std::string& path) const {
    // The target has no bit and is written even when empty.
    std::string text = std::string(kHeader) + "\nTarget=" + OneLine(target_) + "\n";
    if (set_ & kArguments) text += "Arguments=" + OneLine(arguments_) + "\n";
    if (set_ & kDescription) text += "Description=" + OneLine(description_) + "\n";
    if (set_ & kIcon) text += "IconFile=" + OneLine(iconFile_) + "\nIconIndex=" + std::to_string(iconIndex_) + "\n";
    if (set_ & kWorkingDirectory) text += "WorkingDirectory=" + OneLine(workingDirectory_) + "\n";
    if (set_ & kShowCmd) text += "ShowCmd=" + std::to_string(showCmd_) + "\n";
    if (set_ & kHotkey) text += "Hotkey=" + std::to_string(hotkey_) + "\n";

    // Written beside and renamed over in its folder held open, so a reader
    // never sees half a link and nothing is written through a link.
    FolderHandle folder;
    std::string name;
    return folder.OpenHolding(path, name, false) && ReplaceFileIn(folder, name, text, 0644);
}

bool ShellLink::Load(const std::string& path) {
    std::string content;
    // Both checks come before the reset, so a file that cannot be read or lacks the header leaves
    // this object as it was.
    if (!ReadWholeFile(ToHostPath(path), content)) return false;
    if (content.compare(0, std::char_traits<char>::length(kHeader), kHeader) != 0) return false;
    *this = ShellLink();
    for (const std::string& line : SplitLines(content)) {
        // The first '=' splits the line, so a value may hold more of them: "Arguments=/p=1" gives
        // "/p=1". The header line has none and is skipped, as are names not listed below.
        const size_t eq = line.find('=');
        if (eq == std::string::npos) continue;
        const std::string name = line.substr(0, eq), value = line.substr(eq + 1);
        if (name == "Target") target_ = value;
        else if (name == "Arguments") SetArguments(value);
        else if (name == "Description") SetDescription(value);
        else if (name == "IconFile") SetIconLocation(value, iconIndex_);
        else if (name == "IconIndex") iconIndex_ = std::atoi(value.c_str());
        else if (name == "WorkingDirectory") SetWorkingDirectory(value);
        else if (name == "ShowCmd") SetShowCmd(std::atoi(value.c_str()));
        else if (name == "Hotkey") SetHotkey(uint16_t(std::atoi(value.c_str())));
    }
    return true;
}

} // namespace ls::platform
