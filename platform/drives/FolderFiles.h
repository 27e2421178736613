#pragma once
#include <cstdint>
#include <string>
#include <sys/types.h>
#include <vector>

#include "FolderHandle.h"
#include "Reading.h"

// File services on drive paths (or paths of this machine) and on the names
// of folders held open. Those that change something change it only on the
// drives: each holds the folder of the path's last part open
// (FolderHandle::OpenHolding) and works relative to it, never following that
// last part; a path on no drive fails with kInvalidDrive. What they change
// is on the disk when they return (Durable.h): a file replaced is synced
// before its rename and its folder after, a folder made or an entry removed
// is synced in its folder. What they read tells "nothing there" (only a
// missing file or folder) from a read that failed (Reading.h).
//
//   uint32_t error;
//   if (!ls::platform::DeleteFile("C:\\WINDOWS\\TEMP\\CLRSETUP.BAT", &error)) ...
namespace ls::platform {

// Makes one directory (its parent must exist) with mode 0755: installed
// folders are for every user of the machine.
bool CreateDirectory(const std::string& path);
// Removes an empty directory; a symbolic link in its place is not followed
// (and not removed). What writers that died left in it beside an entry
// (FileBeside) counts as nothing and goes with it.
bool RemoveDirectory(const std::string& path);
// Makes the directory and every missing one above it (each 0755, each made
// inside the one before: FolderHandle::OpenOnDrives); true when it exists
// afterwards.
bool MakeDirectories(const std::string& path);

// One entry of a directory.
struct DirEntry {
    std::string name;
    bool directory = false; // a folder, or a symbolic link to one
    bool link = false;      // a symbolic link
};
// The entries of a directory ("." and ".." left out), sorted by name without
// regard to case; absent when it does not exist, a failure when it cannot be
// opened or read (`entries` then empty).
Reading ListDirectory(const std::string& path, std::vector<DirEntry>& entries);

// Gives or takes the owner's write right; false when the file is missing or
// no regular file (a symbolic link is not followed).
bool SetReadOnly(const std::string& path, bool readOnly);
// A file is in use while some process holds a lock on it (flock): then it
// cannot be deleted or replaced, as an open program's file could not be.
// Only a regular file is looked at: a symbolic link (whatever it points to)
// or a pipe is never in use, and is never opened to find out.
bool FileInUse(const std::string& path);

// Deletes a file (a symbolic link itself); false (with the Win32 error in
// `error`, may be null) when it is missing (kFileNotFound: only when the
// system says it is not there), a directory or in use, or when it cannot be
// looked at or deleted (the system's reason).
bool DeleteFile(const std::string& path, uint32_t* error = nullptr);
// Copies a file over the target (made with the source's permission bits);
// false when the source cannot be read or is no regular file, or when the
// target is in use, cannot be written or exists as anything but a regular
// file or a symbolic link to one (kNoRegularFile; a pipe is never waited
// for). The target is written beside and renamed over, so a failure leaves
// the old target whole; a link in its place is replaced, never written
// through.
bool CopyFile(const std::string& source, const std::string& target, uint32_t* error = nullptr);
// Renames a file or directory (a symbolic link itself); false when the
// source is in use or the target exists (kFileExists), whenever it was made:
// the rename itself refuses a target, so nothing is ever replaced.
bool MoveFile(const std::string& from, const std::string& to, uint32_t* error = nullptr);

// What a name of an open folder stands for, links followed: nothing (a
// link to nothing too), a regular file, or anything else (a folder, a
// pipe, ...).
enum class EntryKind { kNone, kFile, kOther };
EntryKind EntryKindIn(const FolderHandle& folder, const std::string& name);
// The file services above on a name (no folder part) of an open folder; the
// name is never followed where it is changed (a link there is deleted or
// replaced itself).
bool FileInUseIn(const FolderHandle& folder, const std::string& name);
bool DeleteFileIn(const FolderHandle& folder, const std::string& name, uint32_t* error = nullptr);
// `folderTidied`: the caller rid the folder of what dead writers left in it
// just now (FileBeside).
bool CopyFileInto(const std::string& source, const FolderHandle& folder, const std::string& name,
                  uint32_t* error = nullptr, bool folderTidied = false);
bool MoveFileBetween(const FolderHandle& from, const std::string& fromName, const FolderHandle& to,
                     const std::string& toName, uint32_t* error = nullptr);
bool CreateDirectoryIn(const FolderHandle& folder, const std::string& name, uint32_t* error = nullptr);
bool RemoveDirectoryIn(const FolderHandle& folder, const std::string& name, uint32_t* error = nullptr);
// The entries of an open folder, as ListDirectory gives them.
Reading ListFolder(const FolderHandle& folder, std::vector<DirEntry>& entries);

// Opens the name of an open folder as a regular file with the open flags
// given (O_CREAT makes a missing one with `mode`): never through a symbolic
// link and never waiting. Anything else there (a link, a pipe, a device, a
// folder) is not opened: -1 with kNoRegularFile; else -1 with the Win32
// error (kFileNotFound for a missing one).
int OpenFileIn(const FolderHandle& folder, const std::string& name, int flags, mode_t mode = 0600,
               uint32_t* error = nullptr);
// The Win32 error of a read that failed: kNoRegularFile for anything but a
// regular file in a file's place, else the system's reason as
// WinErrorFromErrno gives it.
uint32_t WinErrorOf(const Reading& failed);
// Reads the whole regular file (OpenFileIn): absent when nothing is there,
// a failure (with errno) when it cannot be opened or read, anything but a
// regular file there too (ENODEV, EISDIR).
Reading ReadFileIn(const FolderHandle& folder, const std::string& name, std::string& content);
// Appends the text to the regular file as every file here is replaced: its
// content and the text are written beside it and renamed over it
// (ReplaceFileIn), so that a failure or a cut leaves the old content or the
// new, never a part. A missing file is made (mode 0644), one there keeps its
// permission bits; one that cannot be read is not written (its reason, or
// kNoRegularFile for a link, pipe, device or folder there).
bool AppendFileIn(const FolderHandle& folder, const std::string& name, const std::string& text,
                  uint32_t* error = nullptr);
// Replaces the name with a new file of that content and mode, written beside
// and renamed over it (FileBeside), on the disk before the rename: a link
// there is replaced itself, a pipe, device or folder there (or a link to
// one) is kNoRegularFile.
bool ReplaceFileIn(const FolderHandle& folder, const std::string& name, const std::string& content, mode_t mode,
                   uint32_t* error = nullptr);

// Tests: called by MoveFileBetween after its in-use check, just before it
// renames, with the target's name; true has the move go on as on a file
// system that cannot rename without replacing (null: none).
using MoveHook = bool (*)(const std::string& toName);
void SetMoveHook(MoveHook hook);

} // namespace ls::platform
