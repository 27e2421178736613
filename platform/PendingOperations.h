#pragma once
#include <string>
#include <vector>

// What the installer leaves for the next start of the machine: files and
// folders to move or delete once nothing holds them any more, and the
// request to restart. They are kept, one per line, in the pending-operations
// file <drives root>/pending-operations (owner-only, replaced as a whole on
// every change). A restart is recorded there and never performed.
//
//   ScheduleDelete("C:\\Programme\\QDL\\busy.dll");   // in place of a move delayed until reboot
//   RecordReboot("DeleteFileInUse");                  // in place of restarting the machine
//   ...
//   RunPendingOperations();                          // what the next start does
namespace ls::platform {

struct PendingOperation {
    enum Kind { kMove, kDelete, kReboot } kind = kMove;
    std::string from;   // kMove, kDelete: the path; kReboot: the reason
    std::string to;     // kMove: the new path
};

// The file's path ("" when there is no drives root).
std::string PendingOperationsPath();

// A move at the next start (the target is replaced when it exists); with an
// empty target the path (a file, or an empty folder) is deleted then.
bool ScheduleMove(const std::string& from, const std::string& to);
inline bool ScheduleDelete(const std::string& path) { return ScheduleMove(path, std::string()); }
// Records that the machine is to restart, with the reason given.
bool RecordReboot(const std::string& reason);

// The operations recorded, in order.
std::vector<PendingOperation> ReadPendingOperations();
bool RebootRecorded();

// Carries out the moves and deletions in order, as the next start would,
// and empties the file; operations that fail are dropped. Returns the
// number carried out.
int RunPendingOperations();

} // namespace ls::platform
