#pragma once
#include <cstdint>
#include <string>
#include <sys/types.h>
#include <vector>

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

// File services on drive paths (or paths of this machine). Those that
// change something change it only on the drives: each holds the folder of
// the path's last part open (FolderHandle::OpenHolding) and works relative
// to it, never following that last part; a path on no drive fails with
// kInvalidDrive.
bool PathExists(const std::string& path);
bool IsDirectory(const std::string& path);
// True when the path itself is a symbolic link (whatever it points to).
bool IsSymbolicLink(const std::string& path);
// Size of a file; false when it is missing or no file.
bool FileSize(const std::string& path, uint64_t& size);
// Makes one directory (its parent must exist) with mode 0755: installed
// folders are for every user of the machine.
bool CreateDirectory(const std::string& path);
// Removes an empty directory; a symbolic link in its place is not followed
// (and not removed).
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
// regard to case; empty when it cannot be read.
std::vector<DirEntry> ListDirectory(const std::string& path);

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
// Gives or takes the owner's write right; false when the file is missing or
// no regular file (a symbolic link is not followed).
bool SetReadOnly(const std::string& path, bool readOnly);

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
inline constexpr uint32_t kDirNotEmpty = 145;
inline constexpr uint32_t kGeneric = 31;
} // namespace winerr
// The Win32 error for an errno value.
uint32_t WinErrorFromErrno(int error);

// A file is in use while some process holds a lock on it (flock): then it
// cannot be deleted or replaced, as an open program's file could not be.
// Only a regular file is looked at: a symbolic link (whatever it points to)
// or a pipe is never in use, and is never opened to find out.
bool FileInUse(const std::string& path);

// Deletes a file (a symbolic link itself); false (with the Win32 error in
// `error`, may be null) when it is missing, a directory or in use.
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
// target exists or the source is in use.
bool MoveFile(const std::string& from, const std::string& to, uint32_t* error = nullptr);

// The folder of this machine that holds a path's last part, and that part
// (ToHostPath); false for a path without one (empty, a root, "..").
bool SplitHostPath(const std::string& path, std::string& folder, std::string& name);

// A folder held open: its files are created, replaced and deleted relative
// to it (the calls below), so that what was checked and opened is what is
// changed, whatever is renamed or linked in its place afterwards.
//
//   FolderHandle folder;
//   std::string name;
//   if (folder.OpenHolding("C:\\WINDOWS\\TEMP\\CLRSETUP.BAT", name, false)) AppendFileIn(folder, name, "\ndel x");
class FolderHandle {
public:
    FolderHandle() = default;
    ~FolderHandle() { Close(); }
    FolderHandle(FolderHandle&& other) noexcept;
    FolderHandle& operator=(FolderHandle&& other) noexcept;
    FolderHandle(const FolderHandle&) = delete;
    FolderHandle& operator=(const FolderHandle&) = delete;

    // Opens an existing folder (a drive path or a path of this machine) for
    // reading it, unchecked: changes go through OpenOnDrives or
    // OpenHolding. False with the Win32 error.
    bool Open(const std::string& folder, uint32_t* error = nullptr);
    // Opens a folder that lies on a drive (InsideDrives), resolved and
    // checked once: kInvalidDrive for one on no drive, kAccessDenied when
    // another folder was put in its place between the check and the open.
    // `create` makes its missing parts first (each 0755, a drive's own
    // folder as CreateDirectory makes it), each inside the one made before,
    // so that a link put in the way is not followed.
    bool OpenOnDrives(const std::string& folder, bool create, uint32_t* error = nullptr);
    // Opens the folder that holds the path's last part (OpenOnDrives) and
    // gives that part's name (ToHostPath's spelling): the one way a file or
    // folder named by a path is changed. kFileNotFound for a path without a
    // last part, kAccessDenied for a drive's root.
    bool OpenHolding(const std::string& path, std::string& name, bool create, uint32_t* error = nullptr);
    // Opens the folder `name` of an open folder, never following a symbolic
    // link there (kPathNotFound, as for no folder).
    bool OpenIn(const FolderHandle& parent, const std::string& name, uint32_t* error = nullptr);
    // Opens the drives root (made first, owner-only, when `create`), checked
    // as OpenOnDrives checks a folder.
    bool OpenDrivesRoot(bool create, uint32_t* error = nullptr);
    void Close();
    bool IsOpen() const { return fd_ >= 0; }
    int Descriptor() const { return fd_; }

private:
    int fd_ = -1;
    std::string path_; // the folder of this machine as opened
};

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
bool CopyFileInto(const std::string& source, const FolderHandle& folder, const std::string& name,
                  uint32_t* error = nullptr);
bool MoveFileBetween(const FolderHandle& from, const std::string& fromName, const FolderHandle& to,
                     const std::string& toName, uint32_t* error = nullptr);
bool CreateDirectoryIn(const FolderHandle& folder, const std::string& name, uint32_t* error = nullptr);
bool RemoveDirectoryIn(const FolderHandle& folder, const std::string& name, uint32_t* error = nullptr);
// The entries of an open folder, as ListDirectory gives them.
std::vector<DirEntry> ListFolder(const FolderHandle& folder);

// Opens the name of an open folder as a regular file with the open flags
// given (O_CREAT makes a missing one with `mode`): never through a symbolic
// link and never waiting. Anything else there (a link, a pipe, a device, a
// folder) is not opened: -1 with kNoRegularFile; else -1 with the Win32
// error (kFileNotFound for a missing one).
int OpenFileIn(const FolderHandle& folder, const std::string& name, int flags, mode_t mode = 0600,
               uint32_t* error = nullptr);
// Reads the whole regular file (OpenFileIn); a missing one fails with
// kFileNotFound.
bool ReadFileIn(const FolderHandle& folder, const std::string& name, std::string& content, uint32_t* error = nullptr);
// Appends the text to the regular file, made when missing (mode 0666 less
// the umask, as a program's file), whole or not at all.
bool AppendFileIn(const FolderHandle& folder, const std::string& name, const std::string& text,
                  uint32_t* error = nullptr);
// Replaces the name with a new file of that content and mode, written beside
// and renamed over it (FileBeside): a link there is replaced itself, a
// pipe, device or folder there (or a link to one) is kNoRegularFile.
bool ReplaceFileIn(const FolderHandle& folder, const std::string& name, const std::string& content, mode_t mode,
                   uint32_t* error = nullptr, bool durable = false);

// Tests: called with the folder of this machine about to be opened, by
// OpenOnDrives and OpenDrivesRoot after their check, and by OpenIn (after
// its caller's listing) (null: none).
using FolderCheckHook = void (*)(const std::string& hostFolder);
void SetFolderCheckHook(FolderCheckHook hook);

} // namespace ls::platform
