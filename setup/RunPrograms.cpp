// Run lines, closing applications and the file-queue callback.
#include "RunPrograms.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <strings.h>

#include "FileCheck.h"
#include "FileQueue.h"
#include "FolderFiles.h"
#include "ProductCatalogue.h"
#include "SetupCleanup.h"
#include "SetupGuard.h"
#include "SetupLog.h"
#include "SetupPaths.h"
#include "SetupRegistry.h"
#include "SetupRun.h"
#include "SetupWindows.h"
#include "Windows.h"

namespace ls::setup {

namespace pf = ls::platform;

namespace {

constexpr char kSectionSign = char(0xA7);

struct RunLine {
    std::string command;
    std::string directory;
    std::string waitText; // field 3 as written
    bool hasWait = false;
    uint32_t waitMs = kWaitInfinite;
    std::string action;
};

// The program part (up to the first blank) in its short form when it exists.
std::string ShortPathCommand(const std::string& command) {
    const size_t blank = command.find(' ');
    const std::string program = command.substr(0, blank);
    if (program.empty() || !FileExists(program.c_str())) return command;
    return ShortForm(program) + (blank == std::string::npos ? std::string() : command.substr(blank));
}

RunLine ReadRunLine(const pf::InfFile& inf, const pf::InfContext& line) {
    RunLine r;
    const uint32_t fields = inf.GetFieldCount(line);
    inf.GetStringField(line, 1, r.command);
    inf.GetStringField(line, 2, r.directory);
    if (fields >= 3) {
        r.hasWait = true;
        inf.GetStringField(line, 3, r.waitText);
        inf.GetStringField(line, 4, r.action);
        if (fields >= 2 && ::strncasecmp(r.waitText.c_str(), "INFINITE", 8) != 0)
            r.waitMs = uint32_t(LeadingNumber(r.waitText.c_str()));
    }
    for (char& c : r.command) {
        if (c == '\'') c = '"';
        else if (c == kSectionSign) c = '%';
    }
    r.command = ShortPathCommand(r.command);
    if (!r.directory.empty()) r.directory = ShortForm(r.directory);
    return r;
}

constexpr uint32_t kRegistryText = 913; // "Fehler beim Übertragen in die Registry"

// A queue's entry that could not be written: the product fails naming the
// key, and the trace says why; the program is not queued.
bool NotQueued(const char* subKey, const char* what, int error) {
    DebugLog("%s(%s) -> %s", what, RegKeyName(kLocalMachine, subKey).c_str(),
             FormatSystemError(pf::WinErrorFromErrno(error ? error : EIO)));
    Refuse(kRegistryText, RegKeyName(kLocalMachine, subKey));
    return false;
}

bool DeferToWindowsRunOnce(const char* product, const RunLine& r) {
    char name[kPathSize + 8];
    std::snprintf(name, sizeof name, "%02u%s", Run().deferredSequence, product);
    if (!SetRegString(kLocalMachine, kWindowsRunOnceKey, name, r.command.c_str()))
        return NotQueued(kWindowsRunOnceKey, "DeferToWindowsRunOnce", errno);
    ++Run().deferredSequence;
    return true;
}

// The line's four values in one change of the key: a reader finds all of
// them or none.
bool QueueRunPost(const RunLine& r) {
    pf::RegKey key;
    if (!OpenRegKey(kLocalMachine, Run().keys.runOnce, true, key).Read())
        return NotQueued(Run().keys.runOnce, "QueueRunPost", errno);
    const unsigned n = Run().runPostIndex;
    char command[32], dir[32], wait[32], action[32];
    std::snprintf(command, sizeof command, "%u", n);
    std::snprintf(dir, sizeof dir, "DIR%u", n);
    std::snprintf(wait, sizeof wait, "WAIT%u", n);
    std::snprintf(action, sizeof action, "ACTION%u", n);
    if (!SetRegValues(key, {RegText(command, r.command.c_str()), RegText(dir, r.directory.c_str()),
                            RegText(wait, r.hasWait ? r.waitText.c_str() : ""), RegText(action, r.action.c_str())}))
        return NotQueued(Run().keys.runOnce, "QueueRunPost", errno);
    ++Run().runPostIndex;
    return true;
}

// The overwrite rule: true copies the source over the existing target.
bool ReplaceTarget(const pf::FilePaths& paths) {
    char source[24], target[24];
    GetFileVersionString(paths.source.c_str(), source, sizeof source);
    GetFileVersionString(paths.target.c_str(), target, sizeof target);
    if (source[0] && target[0]) return CompareVersionInts(source, target) == 1;
    if (FileCRC(paths.target.c_str()) == FileCRC(paths.source.c_str())) return false;
    return !Filelist_Exist(&KeptFiles(), paths.target.c_str());
}

bool CarriesPaths(uint32_t n) {
    namespace sn = pf::spfilenotify;
    return n != sn::kStartQueue && n != sn::kEndQueue && n != sn::kStartSubqueue && n != sn::kEndSubqueue &&
           n != sn::kTakenBack;
}

} // namespace

SetupListe& KeptFiles() {
    static SetupListe list;
    return list;
}

uint32_t DoRunPrograms(ls::ui::WindowHandle owner, ProductOutcome& outcome, const pf::InfFile& inf, const char* section,
                       const char* key, bool defer) {
    if (!section || !key) return 0;
    const char* product = outcome.Product();
    DebugLog(">DoRunPrograms(%s,%s,%s,%d)", product, section, key, defer ? 1 : 0);
    const std::string saved = pf::GetCurrentDirectory();
    uint32_t last = 0;
    pf::InfContext line;
    for (bool ok = inf.FindFirstLine(section, key, line); ok && !outcome.Aborted();
         ok = inf.FindNextMatchLine(line, key)) {
        const RunLine r = ReadRunLine(inf, line);
        // A line that cannot be queued fails the product: none after it is queued.
        if (defer) {
            if (!DeferToWindowsRunOnce(product, r)) break;
            continue;
        }
        if (std::strcmp(key, "RunPost") == 0) {
            if (!QueueRunPost(r)) break;
            continue;
        }
        if (!r.directory.empty()) pf::SetCurrentDirectory(r.directory);
        uint32_t code = 0;
        const bool started = ExecuteFileName(r.command.c_str(), 1, r.waitMs, &code, r.action.c_str()) != 0;
        if (started) last = code;
        // What the program left cannot be read: whether it asked for the
        // product's abort is unknown, so the product fails naming the key,
        // and none of its programs runs any more.
        int abort = 0, check = 1;
        std::string reason, comment;
        Reading read = GetVariableNumber("Abort", "0", abort);
        if (!read.Failed() && (abort != 0 || (started && code == kProductAbort)))
            read = GetVariable("AbortReason", "", reason);
        if (!read.Failed()) read = GetVariableNumber("SysCheck.Result", "1", check);
        if (!read.Failed() && check == 0) read = GetVariable("SysCheck.Comment", "", comment);
        if (read.Failed()) {
            RegistryNotRead(VariablesKeyName(), read, "DoRunPrograms");
            break;
        }
        if (abort != 0 || (started && code == kProductAbort)) {
            outcome.Abort(reason);
            DebugLog("PRODUCT_ABORT(%s)", product);
        }
        if (check == 0) {
            // The failed check's comment tells why, also after an abort.
            outcome.Abort(comment, true);
            last = kProductAbort;
        }
    }
    pf::SetCurrentDirectory(saved);
    if (owner != ls::ui::kNoWindow) ShowForeground(owner, true);
    DebugLog("<DoRunPrograms(%s,%s,%s) -> %lu", product, section, key, static_cast<unsigned long>(last));
    return last;
}

int DoCloseOtherApplications(const pf::InfFile& inf, const char* section) {
    int count = 0;
    pf::InfContext line;
    for (bool ok = section && inf.FindFirstLine(section, "CloseApp", line); ok;
         ok = inf.FindNextMatchLine(line, "CloseApp")) {
        for (std::string title : inf.GetFields(line)) {
            if (title.size() > 259) title.resize(259);
            CloseOtherApplication(title.c_str());
            ++count;
        }
    }
    return count;
}

void CloseOtherApplication(const char* title) {
    if (!title) return;
    for (ls::ui::WindowHandle w : ls::ui::TopLevelWindows()) {
        std::string text = ls::ui::GetWindowText(w);
        if (text.size() > 259) text.resize(259);
        if (text == title) {
            DebugLog("CloseOtherApplication(%s): WM_CLOSE to %lu", title, static_cast<unsigned long>(w));
            ls::ui::PostMessage(w, ls::ui::msg::kClose);
        }
    }
}

uint32_t FileQueueCallback(void* context, uint32_t notification, uintptr_t param1, uintptr_t param2) {
    namespace sn = pf::spfilenotify;
    // What an earlier run put off for a path the commit made its own again.
    if (notification == sn::kTakenBack) {
        if (param1) TakenBackFromPending(*reinterpret_cast<const pf::TakenBack*>(param1));
        else PendingOperationsNotWritten(int(param2));
        return 0;
    }
    const auto* paths = CarriesPaths(notification) ? reinterpret_cast<const pf::FilePaths*>(param1) : nullptr;
    // What the queue found on no drive was not touched: the product fails
    // with it, whatever the path is by now (it is not looked at again). A
    // file not deleted so stays for the product's next removal.
    const bool error =
        notification == sn::kCopyError || notification == sn::kDeleteError || notification == sn::kRenameError;
    const bool offDrives = error && paths && paths->win32Error == pf::winerr::kInvalidDrive;
    if (offDrives) RefuseOffDrives(paths->refused, sn::Name(notification));
    if (notification == sn::kDeleteError && paths && context)
        static_cast<FailedDeletions*>(context)->push_back(*paths); // the removal fails with it
    if (offDrives) return pf::fileop::kSkip;
    if (notification == sn::kCopyError && paths) {
        // A copy that fails ends the commit: the summary names the file, the
        // source when that is missing or no regular file.
        uint64_t size = 0;
        const std::string& place = pf::FileSize(paths->source, size) ? paths->target : paths->source;
        if (paths->win32Error == pf::winerr::kNoRegularFile)
            DebugLog("%s(%s): no regular file, not copied", sn::Name(notification), place.c_str());
        // A full disk is said with the system's reason.
        if (paths->win32Error == pf::winerr::kDiskFull)
            NoteFailurePlace(place + ": " + FormatSystemError(paths->win32Error));
        else NoteFailurePlace(place);
    }
    switch (notification) {
    case sn::kTargetExists: {
        const bool copy = paths && ReplaceTarget(*paths);
        DebugLog("%s: %s -> %s", sn::Name(notification), paths ? paths->target.c_str() : "", copy ? "copy" : "skip");
        return copy ? 1 : 0;
    }
    case sn::kStartDelete:
        if (paths && Filelist_Exist(&KeptFiles(), paths->target.c_str())) {
            DebugLog("Skip delete operation: %s", paths->target.c_str());
            return pf::fileop::kSkip;
        }
        break;
    case sn::kRenameError:
        DebugLog("%s: %s -> %s", sn::Name(notification), paths ? paths->source.c_str() : "",
                 paths ? paths->target.c_str() : "");
        return pf::fileop::kSkip;
    case sn::kEndCopy:
        if (paths && paths->win32Error == 0 && pf::IsReadOnly(paths->target)) pf::SetReadOnly(paths->target, false);
        break;
    case sn::kFileOpDelayed: Boot("SPFILENOTIFY_FILEOPDELAYED", paths ? paths->target : std::string()); break;
    default:
        if (paths) DebugLog("%s: %s %s", sn::Name(notification), paths->source.c_str(), paths->target.c_str());
        else DebugLog("%s", sn::Name(notification));
        break;
    }
    return pf::DefaultQueueCallback(context, notification, param1, param2);
}

} // namespace ls::setup
