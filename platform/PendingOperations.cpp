// The pending-operations file: delayed moves, deletions and restarts.
#include "PendingOperations.h"

#include <algorithm>
#include <cstdio>
#include <fcntl.h>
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
bool AppendRecord(const std::string& kind, const std::string& a, const std::string& b) {
    FolderHandle root;
    if (!root.OpenDrivesRoot(true)) return false;
    std::string content;
    if (const Reading read = ReadFileIn(root, kFileName, content); read.Failed()) {
        errno = read.Error();
        return false;
    }
    content += Record(kind, a, b);
    return WriteRecords(root, content);
}

// What lies at a name of an open folder, the name not followed.
enum class Found { kNothing, kFolder, kOther };
Found FoundIn(const FolderHandle& folder, const std::string& name) {
    struct stat st;
    if (::fstatat(folder.Descriptor(), name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) return Found::kNothing;
    return S_ISDIR(st.st_mode) ? Found::kFolder : Found::kOther;
}

// Each path's folder is held open while it is worked in (a move holds both),
// so that a folder exchanged for a link meanwhile changes nothing outside:
// one that cannot be held as it was checked fails the operation.
PendingOutcome::Result CarryOut(const PendingOperation& op) {
    const bool move = op.kind == PendingOperation::kMove;
    if (!InsideDrives(op.from) || (move && !InsideDrives(op.to)) || (!move && IsDriveRoot(op.from)))
        return PendingOutcome::kOutsideDrives;
    FolderHandle from, to;
    std::string fromName, toName;
    uint32_t error = 0;
    // A change the system refuses for now (a folder of another user's, say)
    // waits for a later run, as a file in use does: dropped, it would leave
    // its file for good once its record is gone.
    const auto failed = [&error] {
        return error == winerr::kAccessDenied ? PendingOutcome::kRefused : PendingOutcome::kFailed;
    };
    if (!from.OpenHolding(op.from, fromName, false, &error))
        return !move && error == winerr::kPathNotFound ? PendingOutcome::kDone : failed();
    if (move && !to.OpenHolding(op.to, toName, false, &error)) return failed();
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

} // namespace

std::string PendingOperationsPath() {
    const std::string root = DrivesRoot();
    return root.empty() ? std::string() : root + "/" + kFileName;
}

bool ScheduleMove(const std::string& from, const std::string& to) {
    if (from.empty()) return false;
    return AppendRecord(to.empty() ? "DELETE" : "MOVE", from, to);
}

bool RecordReboot(const std::string& reason) { return AppendRecord("REBOOT", reason, std::string()); }

Reading ReadPendingOperations(std::vector<PendingOperation>& ops) {
    ops.clear();
    std::string content;
    FolderHandle root;
    uint32_t error = 0;
    if (!root.OpenDrivesRoot(false, &error))
        return error == winerr::kPathNotFound ? Reading::Nothing() : Reading::Failure(errno);
    const Reading read = ReadFileIn(root, kFileName, content);
    if (!read.Read()) return read;
    for (const std::string& line : SplitLines(content)) {
        const size_t t1 = line.find('\t');
        const size_t t2 = t1 == std::string::npos ? t1 : line.find('\t', t1 + 1);
        if (t2 == std::string::npos) continue;
        PendingOperation op;
        const std::string kind = line.substr(0, t1);
        if (kind == "MOVE") op.kind = PendingOperation::kMove;
        else if (kind == "DELETE") op.kind = PendingOperation::kDelete;
        else if (kind == "REBOOT") op.kind = PendingOperation::kReboot;
        else continue;
        op.from = Unescape(line.substr(t1 + 1, t2 - t1 - 1));
        op.to = Unescape(line.substr(t2 + 1));
        ops.push_back(std::move(op));
    }
    return read;
}

bool RebootRecorded() {
    std::vector<PendingOperation> ops;
    static_cast<void>(ReadPendingOperations(ops)); // a list that cannot be read records none
    return std::any_of(ops.begin(), ops.end(),
                       [](const PendingOperation& op) { return op.kind == PendingOperation::kReboot; });
}

Reading RunPendingOperations(std::vector<PendingOutcome>* outcomes) {
    std::vector<PendingOperation> ops;
    // A list that cannot be read stays as it is, for a run that can read it.
    const Reading read = ReadPendingOperations(ops);
    if (read.Failed()) return read;
    std::string kept;
    std::vector<std::string> waiting; // the paths kept for the next start
    for (const PendingOperation& op : ops) {
        if (op.kind == PendingOperation::kReboot) continue;
        PendingOutcome::Result result = CarryOut(op);
        // A folder that holds what waits (a file in use in it, say) waits
        // with it, so that it goes once that has gone.
        if (result == PendingOutcome::kFailed && op.kind == PendingOperation::kDelete) {
            const std::string folder = FullPathOnDrive(op.from);
            if (std::any_of(waiting.begin(), waiting.end(),
                            [&](const std::string& w) { return DrivePathBelow(w, folder); }))
                result = PendingOutcome::kKept;
        }
        if (result == PendingOutcome::kKept || result == PendingOutcome::kRefused) {
            kept += Record(op.kind == PendingOperation::kMove ? "MOVE" : "DELETE", op.from, op.to);
            waiting.push_back(FullPathOnDrive(op.from));
        }
        if (outcomes) outcomes->push_back(PendingOutcome{result, op});
    }
    // What was done and stays listed (the list could not be replaced) is
    // found done by the next run.
    FolderHandle root;
    if (root.OpenDrivesRoot(false)) static_cast<void>(WriteRecords(root, kept));
    return read;
}

} // namespace ls::platform
