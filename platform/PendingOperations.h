#pragma once
#include <string>
#include <vector>

#include "Reading.h"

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
    std::string from; // kMove, kDelete: the path; kReboot: the reason
    std::string to;   // kMove: the new path
};

// The file's path ("" when there is no drives root).
std::string PendingOperationsPath();

// A move at the next start (the target is replaced when it exists); with an
// empty target the path (a file, or an empty folder) is deleted then.
bool ScheduleMove(const std::string& from, const std::string& to);
inline bool ScheduleDelete(const std::string& path) { return ScheduleMove(path, std::string()); }
// Records that the machine is to restart, with the reason given.
bool RecordReboot(const std::string& reason);

// The operations recorded, in order: absent when there is no list, a
// failure (errno) when it cannot be read.
Reading ReadPendingOperations(std::vector<PendingOperation>& ops);
// True when the list records a restart (one that cannot be read records none).
bool RebootRecorded();

// What became of one operation when the file was carried out.
struct PendingOutcome {
    enum Result {
        kDone,          // moved or deleted (or nothing was left to delete)
        kKept,          // a path is still in use: left in the file for the next start
        kFailed,        // could not be done (a folder not empty, a source gone): dropped
        kOutsideDrives, // a path lies on no drive, or a drive's root is to go: dropped
        kRefused,       // the system refused the change (access denied): left in the file for the next start
    } result = kDone;
    PendingOperation op;
};

// Carries out the moves and deletions in order, as the next start would
// (the recorded restarts count as that start and go). What is still in use,
// or refused for now, stays in the file; everything else leaves it.
// `outcomes` (may be null) gets one entry per move or deletion. A list that
// cannot be read is left as it is, and nothing is carried out: the failure
// (with errno) is returned, else what reading it came to (absent: none).
Reading RunPendingOperations(std::vector<PendingOutcome>* outcomes = nullptr);

} // namespace ls::platform
