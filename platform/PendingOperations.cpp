// The pending-operations file: delayed moves, deletions and restarts.
#include "PendingOperations.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <optional>
#include <sys/stat.h>

#include "ConfigFiles.h"
#include "DrivePaths.h"
#include "File.h"
#include "FolderFiles.h"

namespace ls::platform {

namespace {

// Tabs, line breaks and '%' in a path are kept as %XX.
std::string Escape(const std::string& text) {
    std::string out;
    for (unsigned char c : text) {
        if (c == '\t' || c == '\n' || c == '\r' || c == '%') {
            char hex[4];
            std::snprintf(hex, sizeof hex, "%%%02X", c);
            out += hex;
        } else {
            out += char(c);
        }
    }
    return out;
}

std::string Unescape(const std::string& text) {
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        unsigned v;
        if (text[i] == '%' && i + 2 < text.size() + 0 && std::sscanf(text.c_str() + i + 1, "%2X", &v) == 1) {
            out += char(v);
            i += 2;
        } else {
            out += text[i];
        }
    }
    return out;
}

std::string Record(const std::string& kind, const std::string& a, const std::string& b) {
    return kind + "\t" + Escape(a) + "\t" + Escape(b) + "\n";
}

constexpr const char* kIdentity = "IDENTITY";

// An operation's lines: the operation, then what its paths named when it
// was made (a line older versions pass over).
std::string Record(const PendingOperation& op) {
    static const char* const kKinds[] = {"MOVE", "DELETE", "REBOOT"};
    std::string lines = Record(kKinds[op.kind], op.from, op.kind == PendingOperation::kMove ? op.to : std::string());
    if (op.fromWas) lines += Record(kIdentity, op.fromWas->Text(), op.toWas ? op.toWas->Text() : std::string());
    return lines;
}

// What the path names now; none when it cannot be looked at (or lies on no drive).
std::optional<FileIdentity> IdentityNow(const std::string& path) {
    FileIdentity identity;
    if (IdentityOf(path, identity).Failed()) return std::nullopt;
    return identity;
}

constexpr const char* kFileName = "pending-operations";

// The file replaced with `content` (deleted when that is empty), relative to
// the drives root held open. What a writer of it that died left beside it
// goes either way: with the replacement (FileBeside), or here before the
// deletion.
bool WriteRecords(const FolderHandle& root, const std::string& content) {
    if (!content.empty()) return ReplaceFileIn(root, kFileName, content, 0600);
    TakeAbandonedFilesBeside(root.Descriptor(), kFileName);
    uint32_t error = 0;
    return DeleteFileIn(root, kFileName, &error) || error == winerr::kFileNotFound;
}

// Nothing is written over a list that could not be read.
bool AppendRecord(const PendingOperation& op) {
    FolderHandle root;
    if (!root.OpenDrivesRoot(true)) return false;
    std::string content;
    if (const Reading read = ReadFileIn(root, kFileName, content); read.Failed()) {
        errno = read.Error();
        return false;
    }
    content += Record(op);
    return WriteRecords(root, content);
}

// What lies at a name of an open folder, the name not followed.
enum class Found { kNothing, kFolder, kOther };
Found FoundIn(const FolderHandle& folder, const std::string& name) {
    struct stat st;
    if (::fstatat(folder.Descriptor(), name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) return Found::kNothing;
    return S_ISDIR(st.st_mode) ? Found::kFolder : Found::kOther;
}

// Whether the name still stands for what it was made for: nothing known
// counts as that (an older version's operation); nothing there now is left
// to the operation itself (nothing to delete, a source gone).
bool StillWhatItWas(const FolderHandle& folder, const std::string& name, const std::optional<FileIdentity>& was,
                    uint32_t& error) {
    if (!was) return true;
    FileIdentity now;
    const Reading looked = IdentityIn(folder, name, now);
    if (looked.Failed()) {
        error = WinErrorFromErrno(looked.Error());
        return false;
    }
    return now.kind == FileIdentity::kNothing || now == *was;
}

bool Refusal(uint32_t error) { return error == winerr::kAccessDenied; }

// Each path's folder is held open while it is worked in (a move holds both),
// so that a folder exchanged for a link meanwhile changes nothing outside:
// one that cannot be held as it was checked fails the operation. A path
// that names another file or folder by now than the operation was made for
// is left alone.
PendingOutcome::Result CarryOut(const PendingOperation& op, uint32_t& error) {
    const bool move = op.kind == PendingOperation::kMove;
    if (!InsideDrives(op.from) || (move && !InsideDrives(op.to)) || (!move && IsDriveRoot(op.from)))
        return PendingOutcome::kOutsideDrives;
    FolderHandle from, to;
    std::string fromName, toName;
    // A change the system refuses (a folder of another user's, a medium
    // that cannot be written) is said so: no later start has more rights.
    const auto failed = [&error] { return Refusal(error) ? PendingOutcome::kRefused : PendingOutcome::kFailed; };
    if (!from.OpenHolding(op.from, fromName, false, &error))
        return !move && error == winerr::kPathNotFound ? PendingOutcome::kDone : failed();
    if (move && !to.OpenHolding(op.to, toName, false, &error)) return failed();
    error = 0;
    if (!StillWhatItWas(from, fromName, op.fromWas, error) || (move && !StillWhatItWas(to, toName, op.toWas, error)))
        return error ? failed() : PendingOutcome::kChanged;
    if (FileInUseIn(from, fromName) || (move && FileInUseIn(to, toName))) return PendingOutcome::kKept;
    if (!move) {
        const Found found = FoundIn(from, fromName);
        if (found == Found::kNothing) return PendingOutcome::kDone;
        return (found == Found::kFolder ? RemoveDirectoryIn(from, fromName, &error)
                                        : DeleteFileIn(from, fromName, &error))
                   ? PendingOutcome::kDone
                   : failed();
    }
    if (FoundIn(to, toName) == Found::kOther) DeleteFileIn(to, toName);
    return MoveFileBetween(from, fromName, to, toName, &error) ? PendingOutcome::kDone : failed();
}

// The full drive path of an operation's path, folded for comparing; empty
// for one on no drive.
std::string Compared(const std::string& path) { return FoldCase(FullPathOnDrive(path)); }

bool Among(const std::vector<std::string>& paths, const std::string& path) {
    return !path.empty() && std::find(paths.begin(), paths.end(), path) != paths.end();
}

} // namespace

std::string PendingOperationsPath() {
    const std::string root = DrivesRoot();
    return root.empty() ? std::string() : root + "/" + kFileName;
}

bool ScheduleMove(const std::string& from, const std::string& to) {
    if (from.empty()) return false;
    PendingOperation op{to.empty() ? PendingOperation::kDelete : PendingOperation::kMove, from, to};
    // A path that cannot be looked at (or lies on no drive) is recorded as
    // naming nothing: whatever is found there later is not what it was made for.
    op.fromWas = IdentityNow(from).value_or(FileIdentity());
    if (!to.empty()) op.toWas = IdentityNow(to).value_or(FileIdentity());
    return AppendRecord(op);
}

bool RecordReboot(const std::string& reason) {
    return AppendRecord(PendingOperation{PendingOperation::kReboot, reason, std::string()});
}

Reading ReadPendingOperations(std::vector<PendingOperation>& ops) {
    ops.clear();
    std::string content;
    FolderHandle root;
    uint32_t error = 0;
    if (!root.OpenDrivesRoot(false, &error))
        return error == winerr::kPathNotFound ? Reading::Nothing() : Reading::Failure(errno);
    const Reading read = ReadFileIn(root, kFileName, content);
    if (!read.Read()) return read;
    bool lastWasOperation = false; // the line before was an operation read
    for (const std::string& line : SplitLines(content)) {
        const size_t t1 = line.find('\t');
        const size_t t2 = t1 == std::string::npos ? t1 : line.find('\t', t1 + 1);
        if (t2 == std::string::npos) {
            lastWasOperation = false;
            continue;
        }
        PendingOperation op;
        const std::string kind = line.substr(0, t1);
        // What the paths of the operation before named: the first such line after it counts.
        if (kind == kIdentity) {
            PendingOperation* before = ops.empty() ? nullptr : &ops.back();
            if (!before || before->kind == PendingOperation::kReboot || before->fromWas || !lastWasOperation) continue;
            FileIdentity was;
            before->fromWas =
                FileIdentity::FromText(Unescape(line.substr(t1 + 1, t2 - t1 - 1)), was) ? was : FileIdentity();
            const std::string to = Unescape(line.substr(t2 + 1));
            if (!to.empty() && FileIdentity::FromText(to, was)) before->toWas = was;
            else if (!to.empty()) before->toWas = FileIdentity();
            continue;
        }
        lastWasOperation = false;
        if (kind == "MOVE") op.kind = PendingOperation::kMove;
        else if (kind == "DELETE") op.kind = PendingOperation::kDelete;
        else if (kind == "REBOOT") op.kind = PendingOperation::kReboot;
        else continue;
        op.from = Unescape(line.substr(t1 + 1, t2 - t1 - 1));
        op.to = Unescape(line.substr(t2 + 1));
        ops.push_back(std::move(op));
        lastWasOperation = true;
    }
    return read;
}

bool RebootRecorded() {
    std::vector<PendingOperation> ops;
    static_cast<void>(ReadPendingOperations(ops)); // a list that cannot be read records none
    return std::any_of(ops.begin(), ops.end(),
                       [](const PendingOperation& op) { return op.kind == PendingOperation::kReboot; });
}

Reading RunPendingOperations(std::vector<PendingOutcome>* outcomes, const std::vector<std::string>& spared) {
    std::vector<PendingOperation> ops;
    // A list that cannot be read stays as it is, for a run that can read it.
    const Reading read = ReadPendingOperations(ops);
    if (read.Failed()) return read;
    std::vector<std::string> sparedFolders;
    for (const std::string& s : spared)
        if (const std::string full = FullPathOnDrive(s); !full.empty()) sparedFolders.push_back(full);
    const auto isSpared = [&](const std::string& path) {
        const std::string full = FullPathOnDrive(path);
        return !full.empty() && std::any_of(sparedFolders.begin(), sparedFolders.end(),
                                            [&](const std::string& s) { return DrivePathAtOrBelow(full, s); });
    };
    std::string kept;
    std::vector<std::string> waiting; // the paths kept for the next start
    for (const PendingOperation& op : ops) {
        if (op.kind == PendingOperation::kReboot) continue;
        uint32_t error = 0;
        PendingOutcome::Result result = isSpared(op.from) || (op.kind == PendingOperation::kMove && isSpared(op.to))
                                            ? PendingOutcome::kSpared
                                            : CarryOut(op, error);
        // A folder that holds what waits (a file in use in it, say) waits
        // with it, so that it goes once that has gone.
        if (result == PendingOutcome::kFailed && op.kind == PendingOperation::kDelete) {
            const std::string folder = FullPathOnDrive(op.from);
            if (std::any_of(waiting.begin(), waiting.end(),
                            [&](const std::string& w) { return DrivePathBelow(w, folder); }))
                result = PendingOutcome::kKept;
        }
        if (result == PendingOutcome::kKept) {
            kept += Record(op);
            waiting.push_back(FullPathOnDrive(op.from));
        }
        if (outcomes) outcomes->push_back(PendingOutcome{result, op, result == PendingOutcome::kRefused ? error : 0});
    }
    // What was done and stays listed (the list could not be replaced) is
    // found done by the next run.
    FolderHandle root;
    if (root.OpenDrivesRoot(false)) static_cast<void>(WriteRecords(root, kept));
    return read;
}

Reading TakeBackPendingOperations(const std::vector<std::string>& owned, const std::vector<std::string>& removed,
                                  size_t count, std::vector<TakenBack>& taken, bool* written) {
    taken.clear();
    if (written) *written = true;
    if (count == 0 || (owned.empty() && removed.empty())) return Reading::Done();
    std::vector<PendingOperation> ops;
    const Reading read = ReadPendingOperations(ops);
    if (!read.Read()) return read;
    std::vector<std::string> ownedFull, ownedPaths, removedPaths;
    for (const std::string& p : owned) ownedFull.push_back(FullPathOnDrive(p));
    for (const std::string& p : ownedFull) ownedPaths.push_back(FoldCase(p));
    for (const std::string& p : removed) removedPaths.push_back(Compared(p));
    // A folder is above an owned path when that lies below it.
    const auto aboveOwned = [&](const std::string& folder) {
        const std::string full = FullPathOnDrive(folder);
        return !full.empty() && std::any_of(ownedFull.begin(), ownedFull.end(),
                                            [&](const std::string& p) { return DrivePathBelow(p, full); });
    };
    std::string content;
    std::vector<PendingOperation> copies; // sources of replacements taken back
    for (size_t i = 0; i < ops.size(); ++i) {
        const PendingOperation& op = ops[i];
        std::optional<TakenBack::Why> why;
        if (i < count && op.kind == PendingOperation::kDelete &&
            (Among(ownedPaths, Compared(op.from)) || aboveOwned(op.from)))
            why = TakenBack::kOwnedAgain;
        else if (i < count && op.kind == PendingOperation::kMove && Among(ownedPaths, Compared(op.to)))
            why = TakenBack::kOwnedAgain;
        else if (i < count && op.kind == PendingOperation::kMove && Among(removedPaths, Compared(op.to)))
            why = TakenBack::kRemoved;
        if (!why) {
            content += Record(op);
            continue;
        }
        taken.push_back(TakenBack{*why, op});
        if (op.kind == PendingOperation::kMove) copies.push_back(op);
    }
    if (taken.empty()) return read;
    FolderHandle root;
    const bool replaced = root.OpenDrivesRoot(false) && WriteRecords(root, content);
    if (written) *written = replaced;
    if (!replaced) return read;
    // The copy that waited for a replacement taken back goes with it, while
    // it is what the replacement was made for and nothing holds it.
    for (const PendingOperation& op : copies) {
        FolderHandle folder;
        std::string name;
        uint32_t error = 0;
        if (!op.fromWas || op.fromWas->kind != FileIdentity::kFile || !folder.OpenHolding(op.from, name, false))
            continue;
        FileIdentity now;
        if (IdentityIn(folder, name, now).Read() && now == *op.fromWas && !FileInUseIn(folder, name))
            DeleteFileIn(folder, name, &error);
    }
    return read;
}

} // namespace ls::platform
