// Shortcuts, ini entries and the folders of delete sections.
#include "ShellLinks.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <string>
#include <strings.h>
#include <vector>

#include "BoundedText.h"
#include "Dialogs.h"
#include "FileQueue.h"
#include "FolderFiles.h"
#include "HeldFolders.h"
#include "IniFile.h"
#include "InstalledRecords.h"
#include "SetupCleanup.h"
#include "SetupGuard.h"
#include "SetupLog.h"
#include "SetupOs.h"
#include "SetupPaths.h"
#include "SetupRegistry.h"
#include "SetupRun.h"
#include "SetupTexts.h"
#include "SetupWindows.h"
#include "ShellLink.h"

namespace ls::setup {

namespace pf = ls::platform;

namespace {

constexpr const char* kShellFoldersKey = "Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\Shell Folders";

struct ShellFolderName {
    const char* name;
    bool common;
    const char* fallback;
};
constexpr ShellFolderName kShellFolders[] = {
    {"Programs", false, "C:\\Documents and Settings\\User\\Start Menu\\Programs"},
    {"Startup", false, "C:\\Documents and Settings\\User\\Start Menu\\Programs\\Startup"},
    {"Desktop", false, "C:\\Documents and Settings\\User\\Desktop"},
    {"Common Programs", true, "C:\\Documents and Settings\\All Users\\Start Menu\\Programs"},
    {"Common Startup", true, "C:\\Documents and Settings\\All Users\\Start Menu\\Programs\\Startup"},
    {"Common Desktop", true, "C:\\Documents and Settings\\All Users\\Desktop"},
};

const ShellFolderName& ShellFolderNamed(const char* name) {
    for (const ShellFolderName& f : kShellFolders)
        if (::strcasecmp(f.name, name) == 0) return f;
    return kShellFolders[0];
}

// The folder bits of FolderFlags with the shell folder each one names and
// whether the section's Folder is added below it.
struct FolderBit {
    uint32_t bit;
    const char* folder;
    bool subFolder;
};
constexpr FolderBit kNtFolders[] = {
    {0x1, "Programs", true},         {0x2, "Startup", false},         {0x4, "Desktop", true},
    {0x20, "Common Programs", true}, {0x40, "Common Startup", false}, {0x80, "Common Desktop", true},
};
// The 9x family has the user's folders only: each common bit means the user's.
constexpr FolderBit k9xFolders[] = {{0x21, "Programs", true}, {0x42, "Startup", false}, {0x84, "Desktop", true}};

constexpr uint32_t kAskFirst = 0x400;
constexpr uint32_t kRegistryText = 913; // "Fehler beim Übertragen in die Registry"
constexpr int32_t kLinkSaveFailed = int32_t(0x80004005u);

// Field 1 of the section's line of that key, at most capacity - 1 characters.
std::string KeyField(const pf::InfFile& inf, const char* section, const char* key, size_t capacity) {
    pf::InfContext line;
    std::string text;
    if (inf.FindFirstLine(section, key, line)) inf.GetStringField(line, 1, text);
    if (text.size() > capacity - 1) text.resize(capacity - 1);
    return text;
}

void CopyField(const pf::InfFile& inf, const pf::InfContext& line, uint32_t field, char* out, size_t capacity) {
    std::string text;
    inf.GetStringField(line, field, text);
    out[0] = 0;
    ls::BoundedAppend(out, capacity, text.c_str());
}

// The standard folders a DestinationDirs id names (ids below 32768).
constexpr uint32_t kStandardFolders[] = {pf::dirid::kSourceDir, pf::dirid::kWindows,     pf::dirid::kSystem,
                                         pf::dirid::kDrivers,   pf::dirid::kInf,         pf::dirid::kSystemDrive,
                                         pf::dirid::kBootDrive, pf::dirid::kProgramFiles};

// True when the full path is a standard folder of the INF's directory ids.
bool IsIdFolder(const pf::InfFile& inf, const std::string& full) {
    for (uint32_t standard : kStandardFolders)
        if (::strcasecmp(pf::FullPath(inf.DirectoryPath(standard)).c_str(), full.c_str()) == 0) return true;
    return false;
}

// The key the shell folder's value lies in, as a summary names it.
std::string ShellFoldersKeyName(const ShellFolderName& f) {
    return RegKeyName(f.common ? kLocalMachine : kCurrentUser, kShellFoldersKey);
}

// The shell folder the full path lies strictly below into `shell` ("" when
// none): read, or a failure naming the shell folder that cannot be read
// (in `name`), with which nothing is taken.
Reading ShellFolderAbove(const std::string& full, std::string& shell, const ShellFolderName*& name) {
    shell.clear();
    for (const ShellFolderName& f : kShellFolders) {
        char folder[kPathSize];
        if (const Reading read = GetShellFolder(f.name, folder); read.Failed()) {
            name = &f;
            return read;
        }
        shell = pf::FullPathOnDrive(folder);
        if (!shell.empty() && pf::DrivePathBelow(full, shell)) return Reading::Done();
    }
    shell.clear();
    return Reading::Done();
}

// True when the folder holds nothing but files of `waiting` (full drive
// paths): the links whose delete waits for the next start.
bool HoldsOnly(const std::string& folder, const std::vector<std::string>& waiting) {
    std::vector<pf::DirEntry> entries;
    if (!pf::ListDirectory(folder, entries).Read()) return false; // what it holds is unknown
    for (const pf::DirEntry& e : entries) {
        const std::string path = folder + "\\" + e.name;
        const bool listed = std::any_of(waiting.begin(), waiting.end(), [&](const std::string& w) {
            return ::strcasecmp(w.c_str(), path.c_str()) == 0;
        });
        if (e.directory || !listed) return false;
    }
    return true;
}

// The folder of a delete section's DestinationDirs line that its removal may
// take: the target folder or one below it, or one strictly below the
// standard folder its id names (a sub-folder given). Empty, with a trace
// line, for anything else: an id that names no folder, a folder on no drive
// (refused), a drive's root, a standard folder itself, an ancestor of the
// target.
std::string DelFilesFolder(const pf::InfFile& inf, const pf::InfContext& dirs, const std::string& deleteSection,
                           const std::string& target) {
    const char* what = "RemoveDelFilesDirs";
    int32_t id = 0;
    std::string folder;
    if (inf.GetIntField(dirs, 1, id) && uint32_t(id) == pf::dirid::kFirstUser) {
        std::string sub;
        folder = target; // the target, whatever the INF was given as 32768
        if (!target.empty() && inf.GetStringField(dirs, 2, sub) && !sub.empty()) folder += "\\" + sub;
    } else if (inf.GetIntField(dirs, 1, id)) {
        folder = pf::DestinationDirsFolder(inf, dirs);
    }
    if (folder.empty()) {
        DebugLog("%s(%s): its DestinationDirs line names no known folder, skipped", what, deleteSection.c_str());
        return folder;
    }
    const std::string path = CollapsedPath(folder);
    if (!RemovableFolder(path, what)) return std::string();
    const std::string full = pf::FullPath(path);
    const std::string fullTarget = target.empty() ? std::string() : pf::FullPath(target);
    const char* why = IsIdFolder(inf, full) ? "a standard folder" : nullptr;
    if (!why && pf::DrivePathBelow(fullTarget, full)) why = "an ancestor of the target folder";
    if (!why && !pf::DrivePathAtOrBelow(full, fullTarget)) {
        const bool standardId = uint32_t(id) < pf::dirid::kFirstUser && id != -1;
        const std::string base = standardId ? pf::FullPath(inf.DirectoryPath(uint32_t(id))) : std::string();
        if (!pf::DrivePathBelow(full, base)) why = "neither in the target folder nor below a standard folder";
    }
    if (!why) return full;
    DebugLog("%s(%s): %s, skipped", what, full.c_str(), why);
    return std::string();
}

} // namespace

Reading GetShellFolder(const char* name, char* out) {
    for (const ShellFolderName& f : kShellFolders) {
        if (::strcasecmp(f.name, name) != 0) continue;
        const Reading read =
            GetRegString(f.common ? kLocalMachine : kCurrentUser, kShellFoldersKey, f.name, f.fallback, out, kPathSize);
        if (read.Failed())
            DebugLog("GetShellFolder(%s) -> %s", ShellFoldersKeyName(f).c_str(),
                     FormatSystemError(pf::WinErrorOf(read)));
        return read;
    }
    out[0] = 0;
    return Reading::Nothing();
}

bool IsShellFolder(const char* path) {
    if (!path) return false;
    const std::string full = pf::FullPathOnDrive(path);
    for (const ShellFolderName& f : kShellFolders) {
        char folder[kPathSize];
        // One that cannot be read may be any folder: none is taken for less.
        if (GetShellFolder(f.name, folder).Failed()) return true;
        if (folder[0] && ::strcasecmp(pf::FullPathOnDrive(folder).c_str(), full.c_str()) == 0) return true;
    }
    return false;
}

bool IsStandardFolder(const char* path) {
    if (!path) return false;
    const std::string full = pf::FullPathOnDrive(path);
    return pf::IsDriveRoot(path) || IsShellFolder(path) || (!full.empty() && IsIdFolder(pf::InfFile(), full));
}

int CreateProductShellLinks(ls::ui::WindowHandle owner, const pf::InfFile& inf, ProductRecord* product) {
    if (!product) return 0;
    pf::InfContext line;
    if (!inf.FindFirstLine(product->InstallSection, "ShellLink", line)) return 1;
    uint32_t folderIndex = 0, itemIndex = 0;
    for (const std::string& section : inf.GetFields(line)) {
        const std::string folder = KeyField(inf, section.c_str(), "Folder", 260);
        const std::string question = KeyField(inf, section.c_str(), "ConfirmationString", 260);
        uint32_t flags = uint32_t(std::strtoul(KeyField(inf, section.c_str(), "FolderFlags", 7).c_str(), nullptr, 10));
        if ((flags & 0xFFFF) == 0) flags = 1;
        if ((flags & kAskFirst) &&
            MsgBoxQuestion(question.c_str(), ls::ui::mb::kYesNo, owner, ls::ui::mb::kIdYes) != ls::ui::mb::kIdYes)
            continue;
        const FolderBit* bits = nullptr;
        size_t count = 0;
        if (IsWin9x()) {
            bits = k9xFolders;
            count = std::size(k9xFolders);
        } else if (IsWinNT()) {
            bits = kNtFolders;
            count = std::size(kNtFolders);
        }
        for (size_t i = 0; i < count; ++i) {
            if (!(flags & bits[i].bit)) continue;
            char base[kPathSize];
            // Links whose folder cannot be read are not made: the product is
            // installed all the same, its summary naming the key.
            if (const Reading read = GetShellFolder(bits[i].folder, base); read.Failed()) {
                Note(kRegistryText, ShellFoldersKeyName(ShellFolderNamed(bits[i].folder)));
                continue;
            }
            std::string path = base;
            if (bits[i].subFolder) path += "\\" + folder;
            path = CollapsedPath(path);
            // A shell folder value may name any place: links go only onto a drive.
            if (!WritablePath(path, "CreateProductShellLinks")) continue;
            const bool existed = FileExists(path.c_str());
            CreateDirectoryChain(path.c_str());
            const uint32_t recorded = itemIndex;
            CreateLinkList(inf, section.c_str(), path.c_str(), product, &itemIndex, folderIndex);
            // A folder made here that the record names for no link goes again:
            // no removal would take it.
            if (!existed && itemIndex == recorded) RemoveEmptyDirChain(path.c_str());
            ++folderIndex;
        }
    }
    return 1;
}

int CreateLinkList(const pf::InfFile& inf, const char* section, const char* folder, ProductRecord* product,
                   uint32_t* itemIndex, uint32_t folderIndex) {
    if (!product || !section || !folder || !itemIndex) return 0;
    pf::InfContext list;
    if (!inf.FindFirstLine(section, "LinkList", list)) return 1;
    for (const std::string& linkSection : inf.GetFields(list)) {
        pf::InfContext line;
        for (bool ok = inf.FindFirstLine(linkSection.c_str(), nullptr, line); ok; ok = inf.FindNextLine(line)) {
            LinkRecord link{};
            const uint32_t fields = inf.GetFieldCount(line);
            CopyField(inf, line, 1, link.Name, sizeof link.Name);
            CopyField(inf, line, 2, link.Target, sizeof link.Target);
            CopyField(inf, line, 3, link.Arguments, sizeof link.Arguments);
            CopyField(inf, line, 4, link.WorkingDirectory, sizeof link.WorkingDirectory);
            CopyField(inf, line, 5, link.IconFile, sizeof link.IconFile);
            int32_t number = 0;
            if (inf.GetIntField(line, 6, number)) link.IconIndex = number;
            number = 0;
            if (inf.GetIntField(line, 7, number)) link.ShowCmd = number;
            if (fields >= 1) link.LinkFlags |= kLinkName;
            if (fields >= 3) link.LinkFlags |= kLinkArguments;
            if (fields >= 4) link.LinkFlags |= kLinkWorkingDirectory;
            if (fields >= 5) link.LinkFlags |= kLinkIcon;
            if (fields >= 7) link.LinkFlags |= kLinkShowCmd;

            const std::string item = CollapsedPath(std::string(folder) + "\\" + link.Name);
            const std::string file = item + ".lnk";
            if (!WritablePath(file, "CreateShellLink")) continue; // neither made nor recorded
            // The record names the link before it is made, both values at
            // once, so that the removal finds every link there is (also after
            // a kill between the two). One the record cannot name is not made;
            // the product is installed all the same, and its summary names the
            // link, as for a link that cannot be made.
            pf::RegKey key;
            char folderName[32], itemName[32];
            std::snprintf(folderName, sizeof folderName, "Folder%u", folderIndex);
            std::snprintf(itemName, sizeof itemName, "Item%u", *itemIndex);
            if (!OpenRegKey(kLocalMachine, RecordKey(product->Product).c_str(), true, key).Read() ||
                !SetRegValues(key, {RegText(folderName, folder), RegText(itemName, item.c_str())})) {
                NoteFileAccess(file);
                continue;
            }
            ++*itemIndex;
            const int32_t result = CreateShellLink(file.c_str(), link);
            DebugLog("CreateShellLink(%s) -> 0x%08X", file.c_str(), static_cast<unsigned>(result));
            if (result != 0) NoteFileAccess(file);
        }
    }
    return 1;
}

int32_t CreateShellLink(const char* path, const LinkRecord& link) {
    if (!path || !WritablePath(path, "CreateShellLink")) return kLinkSaveFailed;
    pf::ShellLink shortcut;
    shortcut.SetPath(link.Target);
    if (link.LinkFlags & kLinkArguments) shortcut.SetArguments(link.Arguments);
    if (link.LinkFlags & kLinkName) shortcut.SetDescription(link.Name);
    if (link.LinkFlags & kLinkIcon) shortcut.SetIconLocation(link.IconFile, link.IconIndex);
    if (link.LinkFlags & kLinkWorkingDirectory) shortcut.SetWorkingDirectory(link.WorkingDirectory);
    if (link.LinkFlags & kLinkShowCmd) shortcut.SetShowCmd(link.ShowCmd);
    if (link.LinkFlags & kLinkHotkey) shortcut.SetHotkey(link.Hotkey);
    return shortcut.Save(path) ? 0 : kLinkSaveFailed;
}

int UninstallShellLinks(const char* product) {
    if (!product) return 1;
    DebugLog(">UninstallShellLinks(%s)", product);
    // The folders that are never removed, whatever their contents.
    // Shell folders that cannot be read leave the links as they are: the
    // removal fails naming the key, and keeps the record.
    std::vector<std::string> kept;
    for (const char* name : {"Startup", "Desktop"}) {
        for (const std::string& shell : {std::string(name), std::string("Common ") + name}) {
            if (shell != name && !IsWinNT()) continue;
            char folder[kPathSize];
            if (const Reading read = GetShellFolder(shell.c_str(), folder); read.Failed()) {
                RegistryNotRead(ShellFoldersKeyName(ShellFolderNamed(shell.c_str())), read, "UninstallShellLinks");
                return 1;
            }
            kept.push_back(folder);
        }
    }
    const std::string record = RecordKey(product);
    pf::RegKey key;
    if (const Reading found = OpenRegKey(kLocalMachine, record.c_str(), false, key); !found.Read()) {
        if (found.Failed()) RegistryNotRead(RecordKeyName(product), found, "UninstallShellLinks");
        return 1;
    }
    char name[32], path[kPathSize];
    std::vector<std::string> waiting; // links whose delete waits for the next start
    // The record's list of links that cannot be read fails the removal,
    // which keeps the record with what it names.
    const auto listed = [&](const char* prefix, unsigned n) {
        std::snprintf(name, sizeof name, "%s%u", prefix, n);
        const Reading read = GetRegData(key, name, path, sizeof path);
        if (read.Failed()) RegistryNotRead(RecordKeyName(product), read, "UninstallShellLinks");
        return read.Read();
    };
    for (unsigned n = 0;; ++n) {
        if (!listed("Item", n)) break;
        for (const char* extension : {".lnk", ".pif"}) {
            const std::string link = std::string(path) + extension;
            // One the system refuses to delete stays for good, and so does its folder.
            if (TryDeleteFile(link.c_str()) && FileExists(link.c_str())) waiting.push_back(pf::FullPathOnDrive(link));
        }
        key.DeleteValue(name);
    }
    for (unsigned n = 0;; ++n) {
        if (!listed("Folder", n)) break;
        bool keep = false;
        for (const std::string& k : kept) keep = keep || ::strcasecmp(k.c_str(), path) == 0;
        // Only what the links made: their folder and its empty parents up to
        // the shell folder it was made under, never that one or above it. The
        // value goes after the folder, so that a removal cut short between
        // the two still finds the folder named.
        if (!keep && RemovableFolder(path, "UninstallShellLinks")) {
            const std::string full = pf::FullPathOnDrive(path);
            std::string shell;
            const ShellFolderName* unread = nullptr;
            // Shell folders that cannot be read leave the folder as it is:
            // the removal fails naming the key, and keeps the record.
            if (const Reading read = ShellFolderAbove(full, shell, unread); read.Failed()) {
                RegistryNotRead(ShellFoldersKeyName(*unread), read, "UninstallShellLinks");
                return 1;
            }
            if (shell.empty()) DebugLog("UninstallShellLinks(%s): below no shell folder, kept", path);
            else RemoveEmptyDirChain(full.c_str());
            // One that stays only for links that wait for the next start (or
            // empty, but refused) waits with them, and goes after them.
            if (!shell.empty() && FileExists(full.c_str()) && HoldsOnly(full, waiting))
                DeletePathInUse(full.c_str(), shell.c_str());
        }
        key.DeleteValue(name);
    }
    return 1;
}

int DoUpdateIni(const pf::InfFile& inf, const char* section) {
    pf::InfContext line;
    if (!section || !inf.FindFirstLine(section, "UpdateIni", line)) return 1;
    // Each ini file's folder is checked and held once, for every line that names it.
    pf::HeldFolders folders;
    for (const std::string& iniSection : inf.GetFields(line)) {
        pf::InfContext entry;
        for (bool ok = inf.FindFirstLine(iniSection.c_str(), nullptr, entry); ok; ok = inf.FindNextLine(entry)) {
            const std::string file = inf.GetStringField(entry, 1);
            const std::string sect = inf.GetStringField(entry, 2);
            const std::string key = inf.GetStringField(entry, 3);
            const std::string value = inf.GetStringField(entry, 4);
            if (file.empty()) continue;
            const std::string path =
                file.find_first_of("\\/:") == std::string::npos ? pf::WindowsDirectory() + "\\" + file : file;
            std::string name;
            uint32_t error = 0;
            const auto folder = folders.Holding(path, true, name, error);
            if (!folder && error == pf::winerr::kInvalidDrive) {
                RefuseOffDrives(path, "DoUpdateIni");
                continue;
            }
            const bool written =
                folder && pf::WriteIniIn(*folder, name, {{sect.c_str(), key.c_str(), value.c_str()}}, &error);
            DebugLog("WritePrivateProfileString(%s,%s,%s,%s) -> %s", sect.c_str(), key.c_str(), value.c_str(),
                     path.c_str(), OkText(written));
            if (!written) FileNotWritten(path, "DoUpdateIni", error);
        }
    }
    return 1;
}

int RemoveDelFilesDirs(const pf::InfFile& inf, const char* section, const char* target) {
    int result = 1;
    pf::InfContext line;
    if (!section || !inf.FindFirstLine(section, "DelFiles", line)) return 1;
    for (const std::string& deleteSection : inf.GetFields(line)) {
        pf::InfContext dirs;
        if (!inf.FindFirstLine("DestinationDirs", deleteSection.c_str(), dirs)) continue;
        const std::string path = DelFilesFolder(inf, dirs, deleteSection, target ? target : "");
        if (path.empty()) continue;
        const bool existed = FileExists(path.c_str());
        if (existed && pf::RemoveDirectory(path)) {
            // Gone at once: its parents go as they would after RemovePath.
            const size_t cut = path.find_last_of('\\');
            if (cut != std::string::npos && cut > 2) RemoveEmptyDirChain(path.substr(0, cut).c_str());
        } else if (existed) {
            // Tried again by the removal of every later product.
            pf::RegKey remove;
            // One that cannot be recorded fails the removal: its record stays
            // for the next removal to try again.
            if (!OpenRegKey(kLocalMachine, Run().keys.remove, true, remove).Read() ||
                !SetNextNumberedValue(remove, "DIR", path.c_str())) {
                DebugLog("RemoveDelFilesDirs(%s): not recorded in %s", path.c_str(), Run().keys.remove);
                Refuse(kRegistryText, RegKeyName(kLocalMachine, Run().keys.remove));
            }
            result = 0;
        }
        RemovePath(path.c_str());
    }
    return result;
}

} // namespace ls::setup
