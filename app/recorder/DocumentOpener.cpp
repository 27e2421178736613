// Opening files with the desktop's programs, from argument vectors.
#include "DocumentOpener.h"

#include <cstdlib>
#include <cstring>

#include "IniFile.h"
#include "ProcessStart.h"
#include "Utilities.h"

namespace ls::recorder {

namespace {

// $variable when it is an absolute path, else $HOME followed by `homeSuffix`.
std::vector<std::string> UserFolder(const char* variable, const char* homeSuffix) {
    const char* value = std::getenv(variable);
    // A relative or empty value counts as unset: with XDG_CONFIG_HOME=conf and HOME=/home/u the
    // result is /home/u/.config.
    if (value && value[0] == '/') return {value};
    const char* home = std::getenv("HOME");
    if (home && home[0] == '/') return {std::string(home) + homeSuffix};
    // Without an absolute folder in either variable the list stays empty, and the callers go on
    // with the system folders alone.
    return {};
}

// The parts of a list between its separators, empty ones left out.
std::vector<std::string> PartsOf(const std::string& list, char separator) {
    std::vector<std::string> parts;
    size_t at = 0;
    while (at < list.size()) {
        size_t end = list.find(separator, at);
        if (end == std::string::npos) end = list.size();
        if (end > at) parts.push_back(list.substr(at, end - at));
        // Steps over the separator. For "a;;b;" the parts are "a" and "b": at position 2 the next
        // separator is found at once, so nothing is added, and after the last one `at` equals the
        // size and the loop ends.
        at = end + 1;
    }
    return parts;
}

// The absolute folders of the colon-separated $variable, else of `fallback`.
std::vector<std::string> FolderList(const char* variable, const char* fallback) {
    const char* value = std::getenv(variable);
    std::vector<std::string> folders;
    // An empty variable takes the fallback like an unset one, but a variable that holds only
    // relative folders gives an empty list, not the fallback. PartsOf leaves out empty parts, so
    // folder[0] is a real character.
    for (const std::string& folder : PartsOf(value && value[0] ? value : fallback, ':'))
        if (folder[0] == '/') folders.push_back(folder);
    return folders;
}

// The program of a desktop entry's Exec line, when it runs without a terminal.
std::string ProgramOfEntry(const std::string& path) {
    // An empty result means "not usable here" and lets DefaultProgramFor go on to its next
    // candidate.
    if (!PathExists(path.c_str())) return std::string();
    const ls::platform::IniFile entry(path);
    if (entry.GetString("Desktop Entry", "Terminal", "false") == "true") return std::string();
    const std::string exec = entry.GetString("Desktop Entry", "Exec", "");
    char storage[1024];
    char* argv[32];
    if (ls::platform::SplitCommandLine(exec.c_str(), storage, sizeof storage, argv, 32) < 1) return std::string();
    // Only the first word of Exec is kept, so its further arguments and field codes such as %f are
    // dropped; StartWith adds the file itself. The return makes a std::string, a copy that
    // outlives the local arrays.
    return argv[0];
}

} // namespace

std::vector<std::string> XdgConfigFolders() {
    std::vector<std::string> folders = UserFolder("XDG_CONFIG_HOME", "/.config");
    // Appended after the user's folder, because DefaultProgramFor takes the first match and the
    // user's choice has to win over the system's.
    for (const std::string& f : FolderList("XDG_CONFIG_DIRS", "/etc/xdg")) folders.push_back(f);
    return folders;
}

std::vector<std::string> XdgDataFolders() {
    std::vector<std::string> folders = UserFolder("XDG_DATA_HOME", "/.local/share");
    for (const std::string& f : FolderList("XDG_DATA_DIRS", "/usr/local/share:/usr/share")) folders.push_back(f);
    return folders;
}

std::string DefaultProgramFor(const char* mimeType, const std::vector<std::string>& configFolders,
                              const std::vector<std::string>& dataFolders) {
    // The order of this vector is the order of precedence: every mimeapps.list, those of the
    // configuration folders first, comes before any defaults.list.
    std::vector<std::string> lists;
    for (const std::string& f : configFolders) lists.push_back(f + "/mimeapps.list");
    for (const std::string& f : dataFolders) lists.push_back(f + "/applications/mimeapps.list");
    for (const std::string& f : dataFolders) lists.push_back(f + "/applications/defaults.list");
    for (const std::string& list : lists) {
        const std::string entries = ls::platform::IniFile(list).GetString("Default Applications", mimeType, "");
        // "a.desktop;b.desktop;": the first that can be used.
        for (const std::string& id : PartsOf(entries, ';')) {
            // The id is used as a plain file name inside applications/; one with a slash would
            // lead to another folder.
            if (id.find('/') != std::string::npos) continue;
            // One id is tried in all data folders before the next id. For "a.desktop;b.desktop;",
            // an a.desktop that needs a terminal in the first folder is passed over, and one in
            // the second folder still wins over b.desktop.
            for (const std::string& f : dataFolders) {
                const std::string program = ProgramOfEntry(f + "/applications/" + id);
                if (!program.empty()) return program;
            }
        }
    }
    return std::string();
}

bool SystemDocumentOpener::Open(const std::string& path) {
    // The vector ends with a null pointer and borrows the text of `path`, which stays valid for
    // the length of the call.
    const char* argv[] = {"xdg-open", path.c_str(), nullptr};
    return ls::platform::StartProcess(argv, false);
}

std::string SystemDocumentOpener::TextProgram() {
    return DefaultProgramFor("text/plain", XdgConfigFolders(), XdgDataFolders());
}

bool SystemDocumentOpener::StartWith(const std::string& program, const std::string& path) {
    // TextProgram gives "" when nothing is registered, so its result can be passed here unchecked
    // and comes back as false.
    if (program.empty()) return false;
    const char* argv[] = {program.c_str(), path.c_str(), nullptr};
    return ls::platform::StartProcess(argv, false);
}

} // namespace ls::recorder
