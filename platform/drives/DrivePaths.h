#pragma once
#include <cstdint>
#include <string>

#include "Reading.h"

// Drive paths of the installer's world ("C:\Programme\QDL\x.exe") on folders
// of this machine. Each drive letter is a folder below one root: drive C: is
// <root>/c, drive D: <root>/d, unless a drive was mapped to a folder of its
// own. The root is $LINESCOPE_DRIVES_ROOT when set and not empty, else the
// folder "drives" in the user's configuration folder.
//
//   std::string host = ls::platform::ToHostPath("c:\\windows\\SYSTEM.INI");
//   // <root>/c/WINDOWS/system.ini when that file exists under another case
//
// Names compare without regard to case, as on Windows file systems: a
// path part is matched against what exists in its folder whatever its case,
// and a part that does not exist keeps its own spelling (so that a file made
// under that path gets it). '\' and '/' both separate parts; "." is dropped
// and ".." goes up, never above the drive's root. A path that starts with '/'
// is a path of this machine already and is taken as it stands, except that
// '\' separates parts there too (a folder of this machine joined with
// drive-path pieces), matched as drive paths are.
//
// A relative path is resolved against the current directory of the
// installer's world (initially C:\), which SetCurrentDirectory changes.
// The mapping is process-wide; changes are made before threads use it.
namespace ls::platform {

// The root folder of the drives; ResetDrives reads the environment anew and
// forgets mapped drives and the current directory.
std::string DrivesRoot();
void ResetDrives();
// Maps the drive letter to a folder of this machine (an empty folder removes
// the mapping). False for a character that is no letter.
bool MapDrive(char letter, const std::string& hostFolder);

// The folder of this machine for a path; empty for a network path
// ("\\server\share"), an empty path or a drive that is no letter.
std::string ToHostPath(const std::string& path);
// The drive path for a path of this machine that lies on a drive (the
// longest mapping wins); empty when it lies on none.
std::string FromHostPath(const std::string& hostPath);

// The full drive path ("C:\a\b") of a path: drive letter upper-cased, "."
// and ".." resolved, '/' turned into '\', no trailing backslash except after
// the root ("C:\"). Empty as ToHostPath.
std::string FullPath(const std::string& path);

// True when the path lies on a drive: the folder of this machine it stands
// for (ToHostPath) is a drive's folder or lies below it (a drive path's own
// drive; for a path of this machine, any drive), judged on the path the
// system resolves. A ".." is taken where the system takes it, in the folder
// the part before it really is: a climb out of a symbolic link lies where it
// lands (outside, unless that is on a drive too). A link below a drive's
// folder that points elsewhere counts as on the drive itself, and so does
// what lies below it. A path of this machine outside the drives and a
// network path do not.
bool InsideDrives(const std::string& path);
// The full drive path (FullPath) of a drive path, or of a path of this
// machine that lies on a drive (where the system resolves it, as the drives
// root names it); empty for any other.
std::string FullPathOnDrive(const std::string& path);
// True for the root of a drive ("C:\", "c:", "C:\Windows\..", the drive's
// folder of this machine).
bool IsDriveRoot(const std::string& path);
// True when the full drive path `inner` is `outer` or lies below it (case
// ignored); false for an empty `outer`.
bool DrivePathAtOrBelow(const std::string& inner, const std::string& outer);
// The same, `inner` strictly below `outer`.
bool DrivePathBelow(const std::string& inner, const std::string& outer);
// True when the drive paths `a` and `b` name one full drive path (case
// ignored); false when either lies on no drive.
bool SameDrivePath(const std::string& a, const std::string& b);
// True for a network path ("\\server\share", also written with '/').
bool IsNetworkPath(const std::string& path);

// The current directory of the installer's world; setting it fails for a
// directory that does not exist.
std::string GetCurrentDirectory();
bool SetCurrentDirectory(const std::string& path);

// The Windows, system and temporary directories of the installer's world:
// C:\WINDOWS, C:\WINDOWS\SYSTEM32 and $TEMP when that is a drive path, else
// C:\WINDOWS\TEMP.
std::string WindowsDirectory();
std::string SystemDirectory();
std::string TempDirectory();

// The short form of a path: this machine keeps long names only, so it is the
// full path itself. Empty when the path does not exist.
std::string ShortPath(const std::string& path);

// What lies at a path (a drive path or a path of this machine), looked at
// where the system resolves it. Everything that changes a file or folder goes
// through the folder that holds it (FolderFiles.h). LookAt: read when
// something is there, absent when the system says nothing is (ENOENT,
// ENOTDIR), a failure when it cannot be looked at; PathExists is true
// unless it is absent: what cannot be looked at may be there.
Reading LookAt(const std::string& path);
bool PathExists(const std::string& path);
bool IsDirectory(const std::string& path);
// True when the path itself is a symbolic link (whatever it points to).
bool IsSymbolicLink(const std::string& path);
// Size of a file; false when it is missing or no file.
bool FileSize(const std::string& path, uint64_t& size);

// The file system of this machine that holds a path, measured at the
// nearest existing folder of it (a drive's folder exists only after its
// first use, and a target folder only once something is installed there):
// which file system it is, and the bytes free there for this user. The
// drives usually all lie on one file system. False for a path on no drive
// or when the system cannot tell.
struct FileSystemSpace {
    uint64_t id = 0; // the same for every path on that file system
    uint64_t freeBytes = 0;
};
bool FileSystemOf(const std::string& path, FileSystemSpace& space);

// A file is read-only when its owner may not write it.
bool IsReadOnly(const std::string& path);

// Win32 error numbers of the failures the callers tell apart.
namespace winerr {
inline constexpr uint32_t kSuccess = 0;
inline constexpr uint32_t kNoRegularFile = 1; // (invalid function) a link, pipe, device or folder for a file
inline constexpr uint32_t kFileNotFound = 2;
inline constexpr uint32_t kPathNotFound = 3;
inline constexpr uint32_t kAccessDenied = 5;
inline constexpr uint32_t kInvalidDrive = 15; // a path that lies on no drive
inline constexpr uint32_t kSharingViolation = 32;
inline constexpr uint32_t kFileExists = 80;
inline constexpr uint32_t kDiskFull = 112; // no space left (or the quota used up)
inline constexpr uint32_t kDirNotEmpty = 145;
inline constexpr uint32_t kMoreData = 234; // a value longer than the room for it
inline constexpr uint32_t kGeneric = 31;
} // namespace winerr
// The Win32 error for an errno value.
uint32_t WinErrorFromErrno(int error);

// The folder of this machine that holds a path's last part, and that part
// (ToHostPath); false for a path without one (empty, a root, "..").
bool SplitHostPath(const std::string& path, std::string& folder, std::string& name);

} // namespace ls::platform
