// The pending-operations file: delayed moves, deletions and restarts.
#include "PendingOperations.h"

#include <cstdio>
#include <unistd.h>

#include "ConfigFiles.h"
#include "VirtualDrives.h"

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

bool AppendRecord(const std::string& kind, const std::string& a, const std::string& b) {
    const std::string path = PendingOperationsPath();
    if (path.empty()) return false;
    std::string content;
    ReadWholeFile(path, content);
    content += Record(kind, a, b);
    return ReplaceFile(path, content);
}

PendingOutcome::Result CarryOut(const PendingOperation& op) {
    const bool move = op.kind == PendingOperation::kMove;
    if (!InsideDrives(op.from) || (move && !InsideDrives(op.to)) || (!move && IsDriveRoot(op.from)))
        return PendingOutcome::kOutsideDrives;
    if (FileInUse(op.from) || (move && FileInUse(op.to))) return PendingOutcome::kKept;
    if (!move) {
        if (!PathExists(op.from) && !IsSymbolicLink(op.from)) return PendingOutcome::kDone;
        const bool folder = IsDirectory(op.from) && !IsSymbolicLink(op.from);
        return (folder ? RemoveDirectory(op.from) : DeleteFile(op.from)) ? PendingOutcome::kDone
                                                                         : PendingOutcome::kFailed;
    }
    if (PathExists(op.to) && !IsDirectory(op.to)) DeleteFile(op.to);
    return MoveFile(op.from, op.to) ? PendingOutcome::kDone : PendingOutcome::kFailed;
}

} // namespace

std::string PendingOperationsPath() {
    const std::string root = DrivesRoot();
    return root.empty() ? std::string() : root + "/pending-operations";
}

bool ScheduleMove(const std::string& from, const std::string& to) {
    if (from.empty()) return false;
    return AppendRecord(to.empty() ? "DELETE" : "MOVE", from, to);
}

bool RecordReboot(const std::string& reason) { return AppendRecord("REBOOT", reason, std::string()); }

std::vector<PendingOperation> ReadPendingOperations() {
    std::vector<PendingOperation> ops;
    std::string content;
    if (!ReadWholeFile(PendingOperationsPath(), content)) return ops;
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
    return ops;
}

bool RebootRecorded() {
    for (const PendingOperation& op : ReadPendingOperations())
        if (op.kind == PendingOperation::kReboot) return true;
    return false;
}

int RunPendingOperations(std::vector<PendingOutcome>* outcomes) {
    const std::string path = PendingOperationsPath();
    if (path.empty()) return 0;
    int done = 0;
    std::string kept;
    for (const PendingOperation& op : ReadPendingOperations()) {
        if (op.kind == PendingOperation::kReboot) continue;
        const PendingOutcome::Result result = CarryOut(op);
        if (result == PendingOutcome::kDone) ++done;
        if (result == PendingOutcome::kKept)
            kept += Record(op.kind == PendingOperation::kMove ? "MOVE" : "DELETE", op.from, op.to);
        if (outcomes) outcomes->push_back(PendingOutcome{result, op});
    }
    if (kept.empty()) ::unlink(path.c_str());
    else ReplaceFile(path, kept);
    return done;
}

} // namespace ls::platform
