// File queues: copy, rename and delete sections, committed with notifications.
#include "FileQueue.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <set>
#include <sys/stat.h>
#include <utility>

#include "File.h"
#include "FolderFiles.h"
#include "HeldFolders.h"
#include "PendingOperations.h"

namespace ls::platform {

namespace spfilenotify {
const char* Name(uint32_t n) {
    switch (n) {
    case kStartQueue: return "SPFILENOTIFY_STARTQUEUE";
    case kEndQueue: return "SPFILENOTIFY_ENDQUEUE";
    case kStartSubqueue: return "SPFILENOTIFY_STARTSUBQUEUE";
    case kEndSubqueue: return "SPFILENOTIFY_ENDSUBQUEUE";
    case kStartDelete: return "SPFILENOTIFY_STARTDELETE";
    case kEndDelete: return "SPFILENOTIFY_ENDDELETE";
    case kDeleteError: return "SPFILENOTIFY_DELETEERROR";
    case kStartRename: return "SPFILENOTIFY_STARTRENAME";
    case kEndRename: return "SPFILENOTIFY_ENDRENAME";
    case kRenameError: return "SPFILENOTIFY_RENAMEERROR";
    case kStartCopy: return "SPFILENOTIFY_STARTCOPY";
    case kEndCopy: return "SPFILENOTIFY_ENDCOPY";
    case kCopyError: return "SPFILENOTIFY_COPYERROR";
    case kFileOpDelayed: return "SPFILENOTIFY_FILEOPDELAYED";
    case kTargetExists: return "SPFILENOTIFY_TARGETEXISTS";
    default: return "SPFILENOTIFY_?";
    }
}
} // namespace spfilenotify

namespace {

// Copy-line flag: copy only when the target does not exist.
constexpr int32_t kCopyFlagNoOverwrite = 0x10;
// A failing operation is retried at most this often when the callback asks.
constexpr int kMaxRetries = 8;

std::string Join(const std::string& folder, const std::string& name) {
    if (folder.empty()) return name;
    if (folder.back() == '\\' || folder.back() == '/') return folder + name;
    return folder + "\\" + name;
}

// One attempt at an operation on the name in its target's folder (null
// when that could not be had: `error` tells why); true when done.
// `delayed` is set when it was left for the next start.
bool CarryOut(const FileQueue::Operation& o, const FolderHandle* folder, const std::string& name, HeldFolders& folders,
              uint32_t& error, bool& delayed) {
    if (o.op == fileop::kDelete) {
        if (!folder) return error == winerr::kPathNotFound; // no folder: nothing to delete
        if (FileInUseIn(*folder, name)) {
            delayed = ScheduleDelete(o.target);
            error = delayed ? 0 : winerr::kSharingViolation;
            return delayed;
        }
        // A link is deleted itself, one to nothing too; nothing there is nothing to delete.
        return DeleteFileIn(*folder, name, &error) || error == winerr::kFileNotFound;
    }
    if (!folder) return false;
    if (o.op == fileop::kRename) {
        std::string fromName;
        const auto from = folders.Holding(o.source, false, fromName, error);
        return from && MoveFileBetween(*from, fromName, *folder, name, &error);
    }
    // The commit rid the target's folder of what dead writers left in it
    // when it first held it: a copy need not read the folder again.
    const bool replaceLater = (o.flags & (copy::kInUseNeedsReboot | copy::kForceInUse)) != 0;
    if (replaceLater && FileInUseIn(*folder, name)) {
        // A copy beside the target, moved over it at the next start.
        delayed =
            CopyFileInto(o.source, *folder, name + ".new", &error, true) && ScheduleMove(o.target + ".new", o.target);
        return delayed;
    }
    return CopyFileInto(o.source, *folder, name, &error, true);
}

uint32_t Notify(FileQueueCallback cb, void* ctx, uint32_t n, const FilePaths* p, uintptr_t p2 = 0) {
    return cb(ctx, n, reinterpret_cast<uintptr_t>(p), p2);
}

} // namespace

uint32_t DefaultQueueCallback(void*, uint32_t notification, uintptr_t, uintptr_t) {
    switch (notification) {
    case spfilenotify::kDeleteError:
    case spfilenotify::kRenameError: return fileop::kSkip;
    // A file that cannot be copied leaves the product incomplete: with nobody
    // to ask, the commit ends and reports the failure.
    case spfilenotify::kCopyError: return fileop::kAbort;
    case spfilenotify::kTargetExists: return 1;
    case spfilenotify::kEndQueue:
    case spfilenotify::kEndSubqueue:
    case spfilenotify::kEndCopy:
    case spfilenotify::kEndDelete:
    case spfilenotify::kEndRename:
    case spfilenotify::kFileOpDelayed:
    case spfilenotify::kTakenBack: return 0;
    default: return fileop::kDoIt;
    }
}

std::string DestinationDirsFolder(const InfFile& inf, const InfContext& line) {
    int32_t id = 0;
    if (!inf.GetIntField(line, 1, id)) return std::string();
    std::string sub;
    inf.GetStringField(line, 2, sub);
    if (id == -1) return sub;
    const std::string folder = inf.DirectoryPath(uint32_t(id));
    if (folder.empty()) return folder;
    return sub.empty() ? folder : Join(folder, sub);
}

std::string SectionTargetFolder(const InfFile& inf, const char* section) {
    InfContext line;
    if (inf.FindFirstLine("DestinationDirs", section, line) ||
        inf.FindFirstLine("DestinationDirs", "DefaultDestDir", line))
        return DestinationDirsFolder(inf, line);
    return inf.DirectoryPath(dirid::kWindows);
}

std::string SourceFilePath(const InfFile& inf, const std::string& sourceRoot, const std::string& name) {
    InfContext line;
    std::string folder = sourceRoot;
    if (inf.FindFirstLine("SourceDisksFiles", name.c_str(), line)) {
        std::string disk, sub;
        inf.GetStringField(line, 1, disk);
        inf.GetStringField(line, 2, sub);
        InfContext diskLine;
        if (!disk.empty() && inf.FindFirstLine("SourceDisksNames", disk.c_str(), diskLine)) {
            std::string diskPath;
            inf.GetStringField(diskLine, 4, diskPath);
            while (!diskPath.empty() && (diskPath[0] == '\\' || diskPath[0] == '/')) diskPath.erase(0, 1);
            if (!diskPath.empty()) folder = Join(folder, diskPath);
        }
        while (!sub.empty() && (sub[0] == '\\' || sub[0] == '/')) sub.erase(0, 1);
        if (!sub.empty()) folder = Join(folder, sub);
    }
    return Join(folder, name);
}

void FileQueue::QueueCopy(const std::string& source, const std::string& target, uint32_t flags) {
    ops_.push_back(Operation{fileop::kCopy, source, target, flags});
}

void FileQueue::QueueDelete(const std::string& path) { ops_.push_back(Operation{fileop::kDelete, "", path, 0}); }

void FileQueue::QueueRename(const std::string& from, const std::string& to) {
    ops_.push_back(Operation{fileop::kRename, from, to, 0});
}

bool FileQueue::Refuse(Problem problem, const std::string& section) {
    if (refusal_.problem == Problem::kNone) refusal_ = Refusal{problem, section};
    return false;
}

bool FileQueue::QueueSection(const InfFile& inf, const std::string& name, uint32_t op, const std::string& sourceRoot,
                             uint32_t copyFlags) {
    if (name.empty()) return true;
    const bool single = name[0] == '@';
    if (!single && !inf.HasSection(name.c_str())) return Refuse(Problem::kMissingSection, name);
    // Without a known folder the names would be taken in the current one.
    const std::string folder = SectionTargetFolder(inf, single ? "DefaultDestDir" : name.c_str());
    if (folder.empty()) return Refuse(Problem::kUnknownFolder, name);
    if (IsNetworkPath(folder)) return Refuse(Problem::kNetworkFolder, name);
    if (single) {
        // One file, to the folder of DefaultDestDir.
        const std::string file = name.substr(1);
        if (op == fileop::kCopy) QueueCopy(SourceFilePath(inf, sourceRoot, file), Join(folder, file), copyFlags);
        else if (op == fileop::kDelete) QueueDelete(Join(folder, file));
        return true;
    }
    InfContext line;
    for (bool ok = inf.FindFirstLine(name.c_str(), nullptr, line); ok; ok = inf.FindNextLine(line)) {
        std::string first, second;
        inf.GetStringField(line, 1, first);
        inf.GetStringField(line, 2, second);
        if (op == fileop::kCopy) {
            if (first.empty()) continue;
            int32_t lineFlags = 0;
            inf.GetIntField(line, 4, lineFlags);
            const std::string target = Join(folder, first);
            // Only a target that is surely there is kept; one that cannot be
            // looked at is copied, whose open then tells.
            if ((lineFlags & kCopyFlagNoOverwrite) && LookAt(target).Read()) {
                keptByFlag_.push_back(target);
                continue;
            }
            QueueCopy(SourceFilePath(inf, sourceRoot, second.empty() ? first : second), target, copyFlags);
        } else if (op == fileop::kRename) {
            if (first.empty() || second.empty()) continue;
            QueueRename(Join(folder, second), Join(folder, first));
        } else {
            if (first.empty()) continue;
            QueueDelete(Join(folder, first));
        }
    }
    return true;
}

bool FileQueue::InstallFilesFromInfSection(const InfFile& inf, const char* section, const std::string& sourceRoot,
                                           uint32_t copyFlags) {
    refusal_ = Refusal();
    if (!inf.HasSection(section)) return Refuse(Problem::kMissingSection, section ? section : "");
    static const struct {
        const char* key;
        uint32_t op;
    } kKeys[] = {{"CopyFiles", fileop::kCopy}, {"RenFiles", fileop::kRename}, {"DelFiles", fileop::kDelete}};
    bool ok = true;
    for (const auto& k : kKeys) {
        InfContext line;
        for (bool more = inf.FindFirstLine(section, k.key, line); more; more = inf.FindNextMatchLine(line, k.key))
            for (const std::string& name : inf.GetFields(line))
                ok = QueueSection(inf, name, k.op, sourceRoot, copyFlags) && ok;
    }
    return ok;
}

bool FileQueue::QueueDeleteSection(const InfFile& inf, const char* section) {
    refusal_ = Refusal();
    return section && QueueSection(inf, section, fileop::kDelete, std::string(), 0);
}

bool FileQueue::Commit(FileQueueCallback callback, void* context) {
    if (!callback) callback = DefaultQueueCallback;
    std::vector<Operation> ops;
    ops.swap(ops_);
    // What an earlier run put off for the paths this commit makes its own
    // again: only the operations listed before it began, not what it puts
    // off itself.
    std::vector<std::string> owned, removed;
    owned.swap(keptByFlag_);
    std::vector<PendingOperation> earlier;
    const size_t earlierCount = ReadPendingOperations(earlier).Read() ? earlier.size() : 0;
    bool aborted = false;
    HeldFolders folders; // each folder checked and opened once for the commit
    // Each folder that files go to is first rid, once per commit, of the
    // files beside that writers which died left there (a copy killed
    // halfway): a live writer's are never touched. Its copies then do not
    // read it again (CarryOut): the commit's cost grows with its files alone.
    std::set<std::pair<dev_t, ino_t>> tidied;
    const auto hold = [&](const Operation& o, bool create, std::string& name, uint32_t& error) {
        auto folder = folders.Holding(o.target, create, name, error);
        struct stat st;
        if (folder && ::fstat(folder->Descriptor(), &st) == 0 && tidied.insert({st.st_dev, st.st_ino}).second)
            TakeAbandonedFilesBeside(folder->Descriptor());
        return folder;
    };
    Notify(callback, context, spfilenotify::kStartQueue, nullptr);

    static const struct {
        uint32_t op, start, end, error;
    } kKinds[] = {
        {fileop::kDelete, spfilenotify::kStartDelete, spfilenotify::kEndDelete, spfilenotify::kDeleteError},
        {fileop::kRename, spfilenotify::kStartRename, spfilenotify::kEndRename, spfilenotify::kRenameError},
        {fileop::kCopy, spfilenotify::kStartCopy, spfilenotify::kEndCopy, spfilenotify::kCopyError},
    };
    for (const auto& kind : kKinds) {
        if (aborted) break;
        size_t count = 0;
        for (const Operation& o : ops) count += o.op == kind.op;
        if (!count) continue;
        if (!callback(context, spfilenotify::kStartSubqueue, kind.op, count)) {
            aborted = true;
            break;
        }
        for (const Operation& o : ops) {
            if (o.op != kind.op) continue;
            FilePaths paths{o.target, o.source, 0, o.flags};
            const uint32_t start = Notify(callback, context, kind.start, &paths);
            if (start == fileop::kAbort) {
                aborted = true;
                break;
            }
            if (start == fileop::kSkip) continue;
            // A copy's folder is made when missing; only a regular file there is asked for.
            const bool copying = kind.op == fileop::kCopy;
            std::string name;
            uint32_t error = 0;
            auto folder = hold(o, copying, name, error);
            if (folder && copying && (o.flags & copy::kNoOverwrite) && EntryKindIn(*folder, name) == EntryKind::kFile &&
                !Notify(callback, context, spfilenotify::kTargetExists, &paths)) {
                owned.push_back(o.target); // the callback keeps the target as it is
                continue;
            }
            bool delayed = false;
            for (int attempt = 0;; ++attempt) {
                if (attempt > 0) {
                    error = 0;
                    if (!folder) folder = hold(o, copying, name, error);
                }
                const bool done = CarryOut(o, folder.get(), name, folders, error, delayed);
                paths.win32Error = done ? 0 : (error ? error : winerr::kGeneric);
                // Without its folder the target was refused; with it, a rename's source.
                paths.refused = paths.win32Error == winerr::kInvalidDrive ? (folder ? o.source : o.target) : "";
                if (done) break;
                const uint32_t answer = Notify(callback, context, kind.error, &paths);
                if (answer == fileop::kAbort) {
                    aborted = true;
                    break;
                }
                // What lies on no drive is never touched, nor tried again.
                if (paths.win32Error == winerr::kInvalidDrive || answer != fileop::kRetry || attempt >= kMaxRetries)
                    break;
            }
            if (aborted) break;
            if (paths.win32Error == 0 && (copying || kind.op == fileop::kDelete))
                (copying ? owned : removed).push_back(o.target);
            if (delayed) Notify(callback, context, spfilenotify::kFileOpDelayed, &paths);
            Notify(callback, context, kind.end, &paths);
        }
        callback(context, spfilenotify::kEndSubqueue, kind.op, 0);
    }
    std::vector<TakenBack> taken;
    bool written = true;
    if (earlierCount) static_cast<void>(TakeBackPendingOperations(owned, removed, earlierCount, taken, &written));
    for (const TakenBack& t : taken) callback(context, spfilenotify::kTakenBack, reinterpret_cast<uintptr_t>(&t), 0);
    if (!written) callback(context, spfilenotify::kTakenBack, 0, uintptr_t(errno ? errno : EIO));
    callback(context, spfilenotify::kEndQueue, aborted ? 0 : 1, 0);
    return !aborted;
}

bool GetSourceFileSize(const InfFile& inf, const char* section, uint32_t rounding, uint64_t& size) {
    size = 0;
    if (!section || !inf.HasSection(section)) return false;
    const std::string root = inf.DirectoryPath(dirid::kSourceDir);
    InfContext line;
    for (bool ok = inf.FindFirstLine(section, nullptr, line); ok; ok = inf.FindNextLine(line)) {
        std::string first, second;
        inf.GetStringField(line, 1, first);
        inf.GetStringField(line, 2, second);
        if (first.empty()) continue;
        const std::string name = second.empty() ? first : second;
        uint64_t bytes = 0;
        if (!FileSize(SourceFilePath(inf, root, name), bytes)) {
            // The size its [SourceDisksFiles] line gives, when the file is not there.
            InfContext disk;
            int32_t given = 0;
            if (!inf.FindFirstLine("SourceDisksFiles", name.c_str(), disk) || !inf.GetIntField(disk, 3, given) ||
                given < 0)
                return false;
            bytes = uint64_t(given);
        }
        if (rounding) bytes = (bytes + rounding - 1) / rounding * rounding;
        size += bytes;
    }
    return true;
}

} // namespace ls::platform
