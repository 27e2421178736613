#pragma once
#include <cstdint>
#include <string>

#include "PendingOperations.h"
#include "UiTypes.h"

// Files and folders that cannot go at once, the programs the installer
// starts, and the end of a run with its restart.
//
// What is in use is scheduled for the next start three ways at once: a line
// of the clean-up batch CLRSETUP.BAT in TEMP ("del <file>", "rd <folder>"),
// an entry of the pending-operations file (the move delayed until the next
// start), and on the 9x family a line "NUL=<path>" of WININIT.INI in the
// Windows folder. The batch and WININIT.INI are written only in an uninstall
// run (PrepareCleanupFiles sets their paths). Every line is appended with
// AppendLineToFile, so each file begins with an empty line; each append
// writes the file anew beside it and renames it over, so that a failure or a
// cut leaves the old content or the new. One that cannot be written is the
// note of the product at work (SetupGuard.h).
//
// Programs are started from an argument vector, never through a shell:
// environment references are expanded, the command line is split at blanks
// (double quotes group), the program and the working folder are taken as
// drive paths of the installer's world (a program named without a folder is
// looked up in PATH). A restart is recorded in the pending-operations file,
// never performed.
namespace ls::setup {

// The short form of a path (this machine keeps long names: its full path);
// the path's full form when it does not exist.
std::string ShortForm(const std::string& path);

// The batch and WININIT.INI paths of the run; writes "@ECHO OFF" into a new
// (or empty) batch and "[Rename]" into a new (or empty) WININIT.INI, and
// takes away what a run killed while it wrote one left beside it. One that
// cannot be written is said at the end of the summary (the run's note).
void PrepareCleanupFiles();
// Copies Cleanup.exe from the folder to TEMP when it is there and keeps the
// copy's path for FinalReboot.
void CopyCleanupProgram(const char* directory);

// Deletes the file when it exists; when that fails, DeleteFileInUse, but
// for a deletion the system refuses (access denied: a folder of another
// user's, a medium that cannot be written), which no restart changes: that
// one is the note of the product at work, naming the file and the system's
// reason (text 977), and false. What an earlier run put off to replace the
// file (pending-operations file) is taken back with it. What lies on no
// drive is refused (SetupGuard.h) by both.
bool TryDeleteFile(const char* path);
// An operation of the pending-operations file that the run took back (a
// path it made its own again, a file it removed): the trace line, and what
// no operation left names no longer waits for the restart (TakeBackWait).
void TakenBackFromPending(const ls::platform::TakenBack& taken);
// The pending-operations file could not be written with what was taken
// back (errno): the product at work fails naming it and the reason (text
// 940), for what stays in it would act on the product's files.
void PendingOperationsNotWritten(int error);
// Schedules the file for deletion at the next start ("del" line unless it is
// the batch itself, the delayed move on NT, "NUL=" on 9x); a reboot is
// requested when the file still exists.
void DeleteFileInUse(const char* path);
// Nothing while the run's update flag is set, for a folder that is a
// symbolic link, and for one on no drive or a drive's root (SetupGuard.h).
// A folder the system refuses to remove (it or its parent may not be
// written) is the note of the product at work, naming it and the reason
// (text 978), and nothing is scheduled. Else schedules the folder and every ancestor below the drive's root ("rd"
// lines and delayed moves; the ancestors also get "NUL=" lines on 9x); a
// reboot is requested when the folder still exists. With `below` (a
// folder above it), only the ancestors strictly below that one.
void DeletePathInUse(const char* directory, const char* below = nullptr);
// Removes the folder's empty sub-folders, then the folder and its empty
// parents; files are never deleted, a symbolic link counts as a file, and
// the standard folders (IsStandardFolder: the shell's own folders, the
// Windows and program folders, the drives' roots) are never removed; the
// empty parents of a folder gone already go all the same. 1 when the folder
// no longer exists, 0 otherwise (also for null and for a folder on no
// drive).
int RemovePath(const char* directory);
// When the current directory is the folder or lies below it, it moves to the
// folder's parent (so that the folder can be removed). Nothing for null or
// for three characters or fewer.
void LeaveDirectory(const char* directory);
// Removes the folder and then each parent while the removal succeeds, up to
// the drive's root; standard folders and symbolic links stop the chain. A
// folder that is gone already counts as removed, so that a removal cut short
// after a folder went still takes its empty parents on its next run.
void RemoveEmptyDirChain(const char* directory);
// Makes the folder and its missing parents. 1 when it exists afterwards; 0
// for a path shorter than 4 characters or one on no drive (refused).
int CreateDirectoryChain(const char* path);

inline constexpr uint32_t kWaitInfinite = 0xFFFFFFFFu;
// Starts the command line (see above), waits up to `waitMs` (kWaitInfinite:
// until it ends); when the wait runs out and `action` is "BOOTREQUEST"
// (any case), a reboot is requested. `exitCode` (may be null) gets the exit
// code, 259 while the program still runs. 1 when it was started, else 0.
int ExecuteFileName(const char* commandLine, int show, uint32_t waitMs, uint32_t* exitCode, const char* action);

// The setup ini beside the program: its folder, its base name and ".ini".
std::string SetupIniPath();
// Starts each command line of section Start of the setup ini ("1", "2", ...
// until one is empty), shown and without waiting. A setup ini that cannot
// be read (other than missing) starts none: it is the run's read fault
// (SetupGuard.h), with which every product of the run fails.
void RunStartPrograms();
// Deletes the files of section Files of the setup ini in the folder, the ini
// and the setup program there ("setup" and "remove" stand in for each other
// when the ini is missing), then schedules the folder (DeletePathInUse).
// Null: the program's own folder. Nothing for a folder on no drive.
void DeleteSetupFiles(const char* directory);

// 1 while a device installation is pending. No configuration manager exists
// here: without a probe the call logs that and gives 0.
int IsDeviceInstallInProgress();
using DeviceInstallProbe = bool (*)();
void SetDeviceInstallProbe(DeviceInstallProbe probe); // null: none

// What a restart of the machine would do, at the start of every run: the
// moves and deletions of the pending-operations file in their order (one
// still in use stays for the next run and waits for the restart; one on no
// drive, one whose path names another file or folder by now, one of the
// run's own setup folder or clean-up files is dropped; one the system
// refuses is dropped and said at the end of the summary, naming the path
// and the reason, text 977 or 978; each with a trace line), then every value of the Windows RunOnce key, each
// deleted and its command started as RunStartPrograms starts its lines.
// CLRSETUP.BAT (the clean-up program's input) and WININIT.INI are not
// carried out, and the setup RunOnce queue is RunQueuedPrograms's.
void CarryOutPendingOperations();

// Runs the programs of the setup RunOnce queue (index 0, 1, ... while "%u"
// exists; DIR, WAIT and ACTION values as written), then deletes the queue.
void RunQueuedPrograms();
// 0 when no reboot is needed; with /NOREBOOT writes RebootSystem = "1" into
// the maker key (when it exists) and gives 0; else 1.
int CheckRebootNeeded();
// Offers the restart (text 923, Yes and No; quiet: Yes). Yes: the copied
// clean-up program of an uninstall run is started with
// "<copy> /W1000 /E<batch> /D /S" and does the restart; without one,
// RebootNow. No: nothing; the scheduled deletions wait for the next start.
void FinalReboot();
// Records the restart of the machine (pending-operations file).
void RebootNow();

} // namespace ls::setup
