// In-use deletion, clean-up files, started programs and the restart.
#include "SetupCleanup.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "BoundedText.h"
#include "ConfigFiles.h"
#include "Dialogs.h"
#include "File.h"
#include "FolderFiles.h"
#include "IniFile.h"
#include "PendingOperations.h"
#include "ProcessStart.h"
#include "RunPrograms.h"
#include "SetupGuard.h"
#include "SetupLog.h"
#include "SetupOs.h"
#include "SetupPaths.h"
#include "SetupRegistry.h"
#include "SetupRun.h"
#include "SetupTexts.h"
#include "SetupWindows.h"
#include "ShellLinks.h"

namespace ls::setup {

namespace pf = ls::platform;

namespace {

DeviceInstallProbe gDeviceProbe = nullptr;

constexpr uint32_t kFileReadText = 941;         // "Fehler beim Lesen der Datei %s"
constexpr uint32_t kFileAccessText = 940;       // "Fehler beim Zugriff auf die Datei %s"
constexpr uint32_t kFileNotDeletedText = 977;   // "Die Datei <%s> konnte nicht gelöscht werden"
constexpr uint32_t kFolderNotDeletedText = 978; // "Der Ordner <%s> konnte nicht gelöscht werden"

void CopyTo(char (&out)[kPathSize], const std::string& text) {
    out[0] = 0;
    ls::BoundedAppend(out, sizeof out, text.c_str());
}

// The text before the last backslash: the parent of a folder.
std::string Parent(const std::string& path) {
    const size_t cut = path.find_last_of('\\');
    return cut == std::string::npos ? std::string() : path.substr(0, cut);
}

constexpr const char* kBatchFirstLine = "@ECHO OFF";
constexpr const char* kWininitFirstLine = "[Rename]";

// A line of a clean-up file of the run; one that is missing (its first
// line could not be written) gets its first line with it.
void AppendCleanupLine(const char* file, const char* firstLine, const std::string& line) {
    if (file[0]) AppendLineToFile((FileExists(file) ? line : firstLine + ("\n" + line)).c_str(), file);
}

void AppendToBatch(const std::string& line) { AppendCleanupLine(Run().cleanupBatch, kBatchFirstLine, line); }

void AppendToWininit(const std::string& path) {
    AppendCleanupLine(Run().wininitPath, kWininitFirstLine, "NUL=" + path);
}

// Takes the path of a clean-up file and gives a missing or empty one (as a
// write cut short by earlier versions left it) its first line; else takes
// away what a run killed while it wrote the file left beside it.
void PrepareCleanupFile(char (&path)[kPathSize], const std::string& file, const char* firstLine) {
    CopyTo(path, ShortForm(CollapsedPath(file)));
    pf::FolderHandle folder;
    std::string name;
    const bool held = folder.OpenHolding(path, name, false);
    struct stat st;
    const bool empty = held && ::fstatat(folder.Descriptor(), name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0 &&
                       S_ISREG(st.st_mode) && st.st_size == 0;
    if (!FileExists(path) || empty) AppendLineToFile(firstLine, path);
    else if (held) pf::TakeAbandonedFilesBeside(folder.Descriptor(), name);
}

std::string BaseName(const std::string& file) {
    const size_t dot = file.find_last_of('.');
    return dot == std::string::npos ? file : file.substr(0, dot);
}

std::string Extension(const std::string& file) {
    const size_t dot = file.find_last_of('.');
    return dot == std::string::npos ? std::string() : file.substr(dot);
}

// Removes the empty folders below the open folder (its drive path `path`),
// each after its own: every folder is entered relative to its parent and
// removed relative to it, never through a symbolic link, so that a folder
// exchanged for a link meanwhile is neither walked through nor removed. A
// link counts as a file; names starting with '.' and standard folders stay,
// and so does a folder that cannot be read.
void RemoveEmptySubFolders(const pf::FolderHandle& folder, const std::string& path) {
    std::vector<pf::DirEntry> entries;
    if (const pf::Reading listed = pf::ListFolder(folder, entries); listed.Failed())
        DebugLog("RemovePath(%s) -> %s", path.c_str(), FormatSystemError(pf::WinErrorOf(listed)));
    for (const pf::DirEntry& e : entries) {
        if (!e.directory || e.link || e.name[0] == '.') continue;
        const std::string sub = path + "\\" + e.name;
        pf::FolderHandle inner;
        if (!inner.OpenIn(folder, e.name)) continue;
        RemoveEmptySubFolders(inner, sub);
        inner.Close();
        if (IsStandardFolder(sub.c_str())) continue;
        LeaveDirectory(sub.c_str());
        if (pf::RemoveDirectoryIn(folder, e.name)) DebugLog("Path %s removed", sub.c_str());
    }
}

// Whether the system refuses to remove the folder, with the reason: its
// parent may not be written, or the folder itself, so that what it holds
// can never go (another user's, a medium that cannot be written). Nothing
// is changed to find out.
bool RemovalRefused(const std::string& folder, uint32_t& error) {
    pf::FolderHandle parent, itself;
    std::string name;
    if (!parent.OpenHolding(folder, name, false, &error) || !itself.OpenIn(parent, name)) return false;
    for (const pf::FolderHandle* f : {&parent, &itself}) {
        if (::faccessat(f->Descriptor(), ".", W_OK | X_OK, AT_EACCESS) == 0) continue;
        error = pf::WinErrorFromErrno(errno);
        return error == pf::winerr::kAccessDenied;
    }
    return false;
}

// What the run drops of the pending-operations file as put off for a path
// it made its own again: traced, and what no operation left names waits no
// more for the restart.
void NoLongerWaiting(const pf::PendingOperation& taken) {
    std::vector<pf::PendingOperation> left;
    if (pf::ReadPendingOperations(left).Failed()) return;
    for (const std::string& path : {taken.from, taken.to}) {
        if (path.empty()) continue;
        const bool named = std::any_of(left.begin(), left.end(), [&](const pf::PendingOperation& op) {
            return op.kind != pf::PendingOperation::kReboot &&
                   (pf::SameDrivePath(path, op.from) || (!op.to.empty() && pf::SameDrivePath(path, op.to)));
        });
        if (!named) TakeBackWait(path);
    }
}

// "setup" for "remove" and back (any case); other names stay.
std::string OtherSetupName(const std::string& base) {
    if (::strcasecmp(base.c_str(), "setup") == 0) return "remove";
    if (::strcasecmp(base.c_str(), "remove") == 0) return "setup";
    return base;
}

} // namespace

std::string ShortForm(const std::string& path) {
    const std::string s = pf::ShortPath(path);
    if (!s.empty() || path.empty() || path[0] == '/') return s.empty() ? path : s;
    const std::string full = pf::FullPath(path);
    return full.empty() ? path : full;
}

void PrepareCleanupFiles() {
    DebugLog(">PrepareCleanupFiles()");
    const std::string temp = pf::TempDirectory();
    pf::MakeDirectories(temp);
    PrepareCleanupFile(Run().cleanupBatch, temp + "\\CLRSETUP.BAT", kBatchFirstLine);
    const std::string windows = pf::WindowsDirectory();
    pf::MakeDirectories(windows);
    PrepareCleanupFile(Run().wininitPath, windows + "\\WININIT.INI", kWininitFirstLine);
    // Written before any product: what could not be written is the run's.
    NoteAsRunNote();
    DebugLog("<PrepareCleanupFiles() -> %s, %s", Run().cleanupBatch, Run().wininitPath);
}

void CopyCleanupProgram(const char* directory) {
    if (!directory) return;
    const std::string source = ShortForm(CollapsedPath(std::string(directory) + "\\Cleanup.exe"));
    if (!FileExists(source.c_str())) return;
    const std::string copy = ShortForm(CollapsedPath(pf::TempDirectory() + "\\Cleanup.exe"));
    pf::MakeDirectories(pf::TempDirectory());
    const bool ok = pf::CopyFile(source, copy);
    if (ok) CopyTo(Run().cleanupProgram, ShortForm(copy));
    DebugLog("<CopyCleanupProgram(%s) -> %s", directory, OkText(ok));
}

bool TryDeleteFile(const char* path) {
    if (!path || !*path || !WritablePath(path, "TryDeleteFile")) return true;
    uint32_t error = 0;
    const bool ok = pf::DeleteFile(path, &error);
    if (!ok && (error == pf::winerr::kFileNotFound || error == pf::winerr::kPathNotFound)) return true; // nothing there
    DebugLog("<TryDeleteFile(%s) -> %s", path, ok ? "Ok" : FormatSystemError(error));
    // No restart gives setup more rights: what the system refuses is said at once.
    if (!ok && error == pf::winerr::kAccessDenied && !pf::IsDirectory(path)) {
        Note(kFileNotDeletedText, path, FormatSystemError(error));
        return false;
    }
    if (!ok) DeleteFileInUse(path);
    // What an earlier run put off to replace the file goes with it.
    std::vector<pf::TakenBack> taken;
    bool written = true;
    static_cast<void>(pf::TakeBackPendingOperations({}, {path}, SIZE_MAX, taken, &written));
    for (const pf::TakenBack& t : taken) TakenBackFromPending(t);
    if (!written) PendingOperationsNotWritten(errno);
    return true;
}

void TakenBackFromPending(const pf::TakenBack& taken) {
    const char* why =
        taken.why == pf::TakenBack::kOwnedAgain ? "installed again, taken back" : "its target removed, taken back";
    if (taken.op.kind == pf::PendingOperation::kMove)
        DebugLog("PendingMove(%s,%s): %s", taken.op.from.c_str(), taken.op.to.c_str(), why);
    else DebugLog("PendingDelete(%s): %s", taken.op.from.c_str(), why);
    NoLongerWaiting(taken.op);
}

void PendingOperationsNotWritten(int error) {
    const std::string path = pf::PendingOperationsPath();
    const std::string reason = FormatSystemError(pf::WinErrorFromErrno(error ? error : EIO));
    DebugLog("TakeBackPendingOperations(%s) -> %s", path.c_str(), reason.c_str());
    Refuse(kFileAccessText, path, reason);
}

void DeleteFileInUse(const char* path) {
    if (!path || !*path || !WritablePath(path, "DeleteFileInUse")) return;
    DebugLog(">DeleteFileInUse(%s)", path);
    const std::string shortPath = ShortForm(path);
    if (::strcasecmp(shortPath.c_str(), Run().cleanupBatch) != 0) AppendToBatch("del " + shortPath);
    if (IsWinNT()) pf::ScheduleDelete(path);
    if (IsWin9x()) AppendToWininit(shortPath);
    if (FileExists(path)) Boot("DeleteFileInUse", path);
}

void DeletePathInUse(const char* directory, const char* below) {
    if (!directory || !*directory || Run().update || !RemovableFolder(directory, "DeletePathInUse")) return;
    DebugLog(">DeletePathInUse(%s)", directory);
    if (pf::IsSymbolicLink(directory)) {
        DebugLog("DeletePathInUse(%s): a symbolic link, kept", directory); // made so on purpose: it stays
        return;
    }
    std::string dir = directory;
    if (dir.size() > 1 && dir.back() == '\\') dir.pop_back();
    const std::string waiting = dir; // as the summary names it
    // No restart gives setup more rights: what the system refuses is said at once.
    if (uint32_t error = 0; RemovalRefused(dir, error)) {
        DebugLog("DeletePathInUse(%s) -> %s", waiting.c_str(), FormatSystemError(error));
        Note(kFolderNotDeletedText, waiting, FormatSystemError(error));
        return;
    }
    dir = ShortForm(dir);
    AppendToBatch("rd " + dir);
    if (IsWinNT()) pf::ScheduleDelete(dir);
    const std::string top = below ? ShortForm(below) : std::string();
    for (std::string parent = dir;;) {
        parent = Parent(parent);
        if (parent.size() < 4) break;
        if (!top.empty() && !pf::DrivePathBelow(parent, top)) break;
        AppendToBatch("rd " + parent);
        if (IsWinNT()) pf::ScheduleDelete(parent);
        if (IsWin9x()) AppendToWininit(parent);
    }
    if (FileExists(directory)) Boot("DeletePathInUse", waiting);
}

int RemovePath(const char* directory) {
    if (!directory) return 0;
    if (!*directory) return 1; // no folder: nothing to remove
    if (!RemovableFolder(directory, "RemovePath")) return 0;
    const std::string dir = CollapsedPath(directory);
    if (!FileExists(dir.c_str())) { // gone already (a removal cut short after it): its parents still go
        RemoveEmptyDirChain(dir.c_str());
        return 1;
    }
    // A folder given that is a link itself is walked through and stays.
    pf::FolderHandle folder;
    uint32_t error = 0;
    if (folder.OpenOnDrives(dir, false, &error)) RemoveEmptySubFolders(folder, dir);
    else DebugLog("RemovePath(%s) -> %s", dir.c_str(), FormatSystemError(error));
    folder.Close();
    RemoveEmptyDirChain(dir.c_str());
    const int gone = !FileExists(dir.c_str());
    DebugLog("RemovePath(%s) %s", dir.c_str(), gone ? "removed" : "not removed");
    return gone;
}

void LeaveDirectory(const char* directory) {
    if (!directory || std::strlen(directory) <= 3) return;
    const std::string dir = ShortForm(CollapsedPath(directory)); // '/' and ".." as the system takes them
    const std::string current = pf::GetCurrentDirectory();
    if (pf::DrivePathAtOrBelow(current, dir))
        pf::SetCurrentDirectory(Parent(dir).size() <= 2 ? dir.substr(0, 3) : Parent(dir));
}

void RemoveEmptyDirChain(const char* directory) {
    if (!directory || std::strlen(directory) <= 3) return;
    for (std::string dir = ShortForm(CollapsedPath(directory)); dir.size() > 3; dir = Parent(dir)) {
        if (IsStandardFolder(dir.c_str()) || pf::IsSymbolicLink(dir)) break;
        LeaveDirectory(dir.c_str());
        if (pf::RemoveDirectory(dir)) DebugLog("Path %s removed", dir.c_str());
        else if (FileExists(dir.c_str())) break; // one gone already counts as removed
    }
}

int CreateDirectoryChain(const char* path) {
    if (!path || std::strlen(path) < 4 || !WritablePath(path, "CreateDirectoryChain")) return 0;
    const std::string p = path;
    if (!pf::CreateDirectory(p)) {
        for (size_t i = 3; i < p.size(); ++i)
            if (p[i] == '\\') pf::CreateDirectory(p.substr(0, i));
        pf::CreateDirectory(p);
    }
    return pf::IsDirectory(p) ? 1 : 0;
}

int ExecuteFileName(const char* commandLine, int show, uint32_t waitMs, uint32_t* exitCode, const char* action) {
    if (!commandLine || !*commandLine) return 0;
    std::string expanded = pf::ExpandEnvironmentStrings(commandLine);
    if (expanded.size() > 1023) expanded.resize(1023);

    constexpr int kMaxArgs = 64;
    char storage[2048];
    char* argv[kMaxArgs + 1];
    const int argc = pf::SplitCommandLine(expanded.c_str(), storage, sizeof storage, argv, kMaxArgs);
    if (argc <= 0) {
        DebugLog("<ExecuteFileName(%s) -> nicht Ok", expanded.c_str());
        return 0;
    }
    argv[argc] = nullptr;
    // The program as a path of the installer's world, unless it is a bare
    // name that only PATH knows.
    std::string program = argv[0];
    const bool hasFolder = std::strpbrk(argv[0], "\\/:") != nullptr;
    if (hasFolder || pf::PathExists(program)) program = pf::ToHostPath(program);
    argv[0] = program.data();
    const std::string current = pf::GetCurrentDirectory();
    const std::string folder = pf::IsDirectory(current) ? pf::ToHostPath(current) : std::string();

    pf::ChildProcess child;
    const bool started = !program.empty() && child.Start(argv, folder.empty() ? nullptr : folder.c_str());
    DebugLog("<ExecuteFileName(%s,%d,%lu) -> %s", expanded.c_str(), show, static_cast<unsigned long>(waitMs),
             OkText(started));
    if (!started) return 0;
    const bool ended = WaitForProgram(child, waitMs);
    if (!ended && action && ::strcasecmp(action, "BOOTREQUEST") == 0) Boot("ExecuteFileName: BOOTREQUEST", expanded);
    if (exitCode) *exitCode = child.ExitCode();
    return 1;
}

namespace {

constexpr size_t kStartCommandSize = 520; // a command line of section Start, with its NUL

} // namespace

std::string SetupIniPath() {
    return CollapsedPath(std::string(Run().programDir) + "\\" + BaseName(Run().programFile) + ".ini");
}

void RunStartPrograms() {
    const pf::IniFile ini(pf::ToHostPath(SetupIniPath()));
    // The list read whole first: a setup ini that cannot be read starts none
    // and fails every product of the run.
    std::vector<std::string> commands;
    const pf::Reading read = ini.NumberedValues("Start", kStartCommandSize - 1, commands);
    if (read.Failed()) return RunFileNotRead(SetupIniPath(), read, "RunStartPrograms");
    for (const std::string& command : commands) ExecuteFileName(command.c_str(), 1, 0, nullptr, nullptr);
}

void DeleteSetupFiles(const char* directory) {
    DebugLog(">DeleteSetupFiles(%s)", directory ? directory : "");
    std::string base = BaseName(Run().programFile);
    const std::string ext = Extension(Run().programFile);
    const std::string dir = CollapsedPath(std::string(directory ? directory : Run().programDir) + "\\");
    if (!WritablePath(dir, "DeleteSetupFiles")) return;
    std::string ini = dir + base + ".ini";
    if (!FileExists(ini.c_str())) {
        base = OtherSetupName(base);
        ini = dir + base + ".ini";
    }
    // The list of the setup files that cannot be read keeps them all, the
    // list among them, for a removal that can read it.
    const pf::IniFile files(pf::ToHostPath(ini));
    std::vector<std::string> names;
    if (const pf::Reading read = files.NumberedValues("Files", 255, names); read.Failed())
        return FileNotRead(ini, read, "DeleteSetupFiles");
    for (const std::string& name : names) TryDeleteFile((dir + name).c_str());
    TryDeleteFile(ini.c_str());
    TryDeleteFile((dir + base + ext).c_str());
    DeletePathInUse(dir.c_str());
}

int IsDeviceInstallInProgress() {
    if (!gDeviceProbe) {
        DebugLog("IsDeviceInstallInProgress: CMP_WaitNoPendingInstallEvents not found");
        return 0;
    }
    return gDeviceProbe() ? 1 : 0;
}

void SetDeviceInstallProbe(DeviceInstallProbe probe) { gDeviceProbe = probe; }

void CarryOutPendingOperations() {
    DebugLog(">CarryOutPendingOperations()");
    std::vector<pf::PendingOutcome> outcomes;
    // What the run starts from is its own: its setup folder, and the
    // clean-up files its removals write.
    std::vector<std::string> spared = {CollapsedPath(pf::TempDirectory() + "\\CLRSETUP.BAT"),
                                       CollapsedPath(pf::WindowsDirectory() + "\\WININIT.INI")};
    if (pf::InsideDrives(Run().programDir)) spared.push_back(Run().programDir);
    // A list that cannot be read stays as it is, and the summary says so.
    if (const pf::Reading read = pf::RunPendingOperations(&outcomes, spared); read.Failed()) {
        const std::string path = pf::PendingOperationsPath();
        const std::string reason = FormatSystemError(pf::WinErrorOf(read));
        DebugLog("RunPendingOperations(%s) -> %s, kept for the next run", path.c_str(), reason.c_str());
        NoteForRun(kFileReadText, path, reason);
    }
    for (const pf::PendingOutcome& o : outcomes) {
        static const char* const kResults[] = {"done",
                                               "still in use, kept for the next run",
                                               "failed, dropped",
                                               "outside the drives or a drive's root, dropped",
                                               "refused, dropped",
                                               "no longer what it was put off for, dropped",
                                               "setup's own, dropped"};
        const std::string said = o.result == pf::PendingOutcome::kRefused
                                     ? std::string("refused: ") + FormatSystemError(o.error) + ", dropped"
                                     : kResults[o.result];
        if (o.op.kind == pf::PendingOperation::kMove)
            DebugLog("PendingMove(%s,%s): %s", o.op.from.c_str(), o.op.to.c_str(), said.c_str());
        else DebugLog("PendingDelete(%s): %s", o.op.from.c_str(), said.c_str());
        // What still waits for the restart is said as the run that put it off said it.
        if (o.result == pf::PendingOutcome::kKept) Boot("PendingOperations", o.op.from);
        // What the system refuses no restart changes: it is said, naming the path and why.
        if (o.result == pf::PendingOutcome::kRefused)
            NoteForRun(pf::IsDirectory(o.op.from) && o.op.kind == pf::PendingOperation::kDelete ? kFolderNotDeletedText
                                                                                                : kFileNotDeletedText,
                       o.op.from, FormatSystemError(o.error));
    }
    // The programs the system's RunOnce key holds, each deleted before it
    // runs; a key whose values cannot be read stays as it is.
    pf::RegKey runOnce;
    std::vector<std::string> names;
    if (OpenRegKey(kLocalMachine, kWindowsRunOnceKey, false, runOnce).Read() && runOnce.ValueNames(names).Read()) {
        for (const std::string& name : names) {
            char command[520];
            const pf::Reading read = GetRegData(runOnce, name.c_str(), command, sizeof command);
            if (read.Failed()) break;
            runOnce.DeleteValue(name.c_str());
            if (read.Read() && command[0]) ExecuteFileName(command, 1, 0, nullptr, nullptr);
        }
    }
    DebugLog("<CarryOutPendingOperations()");
}

void RunQueuedPrograms() {
    DebugLog(">RunQueuedPrograms()");
    pf::RegKey key;
    // A queue whose values cannot be read stays, as far as it was not run.
    bool whole = true;
    const auto read = [&](const char* name, char* value, uint32_t capacity) {
        const pf::Reading r = whole ? GetRegData(key, name, value, capacity) : pf::Reading::Nothing();
        if (r.Failed()) {
            DebugLog("RunQueuedPrograms(%s) -> %s, kept", RegKeyName(kLocalMachine, Run().keys.runOnce).c_str(),
                     FormatSystemError(pf::WinErrorOf(r)));
            whole = false;
        }
        return r.Read();
    };
    if (OpenRegKey(kLocalMachine, Run().keys.runOnce, false, key).Read()) {
        for (unsigned n = 0;; ++n) {
            char name[16], command[kPathSize], dir[kPathSize], wait[10], action[kPathSize];
            std::snprintf(name, sizeof name, "%u", n);
            if (!read(name, command, sizeof command)) break;
            std::snprintf(name, sizeof name, "DIR%u", n);
            const bool hasDir = read(name, dir, sizeof dir);
            uint32_t waitMs = 0;
            std::snprintf(name, sizeof name, "WAIT%u", n);
            if (read(name, wait, sizeof wait))
                waitMs = ::strncasecmp(wait, "INFINITE", 8) == 0 ? kWaitInfinite : uint32_t(LeadingNumber(wait));
            std::snprintf(name, sizeof name, "ACTION%u", n);
            read(name, action, sizeof action);
            if (!whole) break;
            if (hasDir) pf::SetCurrentDirectory(ShortForm(dir));
            std::string run = command;
            if (FileExists(command)) run = ShortForm(command);
            ExecuteFileName(run.c_str(), 1, waitMs, nullptr, action);
        }
        key.Close();
        if (whole) DeleteReg(kLocalMachine, Run().keys.runOnce);
    }
    DebugLog("<RunQueuedPrograms()");
}

int CheckRebootNeeded() {
    if (!Run().rebootNeeded) return 0;
    if (Run().noReboot) {
        pf::RegKey maker;
        if (OpenRegKey(kLocalMachine, Run().keys.maker, false, maker).Read()) SetRegData(maker, "RebootSystem", "1");
        return 0;
    }
    return 1;
}

void FinalReboot() {
    DebugLog(">FinalReboot()");
    std::string command;
    if (Run().mode == kUninstall && Run().cleanupProgram[0]) {
        char text[1024];
        std::snprintf(text, sizeof text, "%s /W1000 /E%s /D", ShortForm(Run().cleanupProgram).c_str(),
                      Run().cleanupBatch);
        command = text;
    }
    if (CheckRebootNeeded() && MsgBoxQuestion(GetResourceString(923), ls::ui::mb::kYesNo, Run().mainWindow,
                                              ls::ui::mb::kIdYes) == ls::ui::mb::kIdYes) {
        if (!command.empty()) ExecuteFileName((command + " /S").c_str(), 0, 0, nullptr, nullptr);
        else RebootNow();
    }
    DebugLog("<FinalReboot()");
}

void RebootNow() {
    DebugLog("RebootNow()");
    pf::RecordReboot("RebootNow");
}

} // namespace ls::setup
