#pragma once
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "FileIdentity.h"
#include "Reading.h"

// What the installer leaves for the next start of the machine: files and
// folders to move or delete once nothing holds them any more, and the
// request to restart. They are kept, one per line, in the pending-operations
// file <drives root>/pending-operations (owner-only, replaced as a whole on
// every change). A restart is recorded there and never performed.
//
// Each move or deletion records what its paths named when it was made
// (FileIdentity.h, on a line "IDENTITY" of its own after it, which older
// versions pass over) and is carried out only while they still name that:
// what lies at a path by then is another file's, and the operation is
// dropped. An operation of an older version's list, without that line, is
// carried out as it stands. A run that makes a path its own again takes
// back what was put off for it (TakeBackPendingOperations).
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
    // What `from` and (kMove) `to` named when the operation was made; none
    // for an operation of an older version's list (one whose record cannot
    // be read names nothing).
    std::optional<FileIdentity> fromWas = {}, toWas = {};
};

// The file's path ("" when there is no drives root).
std::string PendingOperationsPath();

// A move at the next start (the target is replaced when it exists); with an
// empty target the path (a file, or an empty folder) is deleted then. What
// the paths name now is recorded with it (nothing for a path on no drive).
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
        kRefused, // the system refused the change (access denied; `error`): no later start has more rights, dropped
        kChanged, // a path names another file or folder than it was made for by now: dropped
        kSpared,  // a path is one the run spares (its own setup folder): dropped
    } result = kDone;
    PendingOperation op;
    uint32_t error = 0; // kRefused: the Win32 error
};

// Carries out the moves and deletions in order, as the next start would
// (the recorded restarts count as that start and go). What is still in use
// stays in the file (and a folder that holds it, with it); everything else
// leaves it. An operation whose path is or lies below one of `spared`
// (drive paths) is not carried out but dropped. `outcomes` (may be null)
// gets one entry per move or deletion. A list that cannot be read is left
// as it is, and nothing is carried out: the failure (with errno) is
// returned, else what reading it came to (absent: none).
Reading RunPendingOperations(std::vector<PendingOutcome>* outcomes = nullptr,
                             const std::vector<std::string>& spared = {});

// Why a run took an operation back.
struct TakenBack {
    enum Why {
        kOwnedAgain, // its path (or a path below the folder it deletes) is a product's again
        kRemoved,    // it replaces a file that is removed
    } why = kOwnedAgain;
    PendingOperation op;
};
// Takes back, of the first `count` operations of the list (those made
// before the caller's own work began), what a run made its own again: of
// each path in `owned` (a file placed, kept, or its replacement put off)
// the deletions and replacements of it and the deletions of the folders
// above it; of each path in `removed` (a file deleted, or its deletion put
// off) the replacements of it, and with each the copy beside that waited
// for it when that is still the file it was (a copy made for the one taken
// back). `taken` gets what went, in the list's order. A list that cannot be
// read is left as it is (its failure returned); one that cannot be written
// keeps what it held (false in `written`, errno set).
Reading TakeBackPendingOperations(const std::vector<std::string>& owned, const std::vector<std::string>& removed,
                                  size_t count, std::vector<TakenBack>& taken, bool* written = nullptr);

} // namespace ls::platform
