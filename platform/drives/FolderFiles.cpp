// File services in folders held open: every change is made relative to a
// folder descriptor (FolderHandle), never following the name it changes.
#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <strings.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include "ConfigFiles.h"
#include "DrivesDetail.h"
#include "Durable.h"
#include "File.h"
#include "FolderFiles.h"

namespace ls::platform {

using detail::Failed;
using detail::Succeeded;

namespace {

// Path-taking services open the folder that holds the last part through FolderHandle::OpenHolding,
// then hand that handle and the bare name to the service on an open folder, which does the work by
// descriptor. New file content goes through FileBeside: written in full next to the target, then
// committed over its name, so a failure midway spoils nothing. Failures become Win32 codes, or a
// Reading where absence must differ from failure; errno is therefore read before any call that
// could change it. The one state shared between calls is this hook, a plain global without a lock,
// to be set while no move runs.
MoveHook gMoveHook = nullptr;

// Opens the regular file `name` of the folder `dir` (see OpenFileIn), never
// through a link there (OpenRegularAt).
int OpenRegularIn(int dir, const std::string& name, int flags, mode_t mode, uint32_t& error) {
    const int fd = OpenRegularAt(dir, name.c_str(), flags | O_NOFOLLOW, mode);
    if (fd < 0) {
        // Copied first, since the calls that sort out the reason must all judge the same value.
        const int why = errno;
        // The "no regular file" reasons are tested before the general mapping, so a link or folder
        // in a file's place gets its own code and not that of its errno.
        error = NoRegularFile(why) ? winerr::kNoRegularFile
                : why == ENOENT    ? winerr::kFileNotFound
                                   : WinErrorFromErrno(why);
        return -1;
    }
    error = winerr::kSuccess;
    return fd;
}

// True when another process holds a lock on the regular file (flock): the
// probe's own lock, if it got one, goes with its descriptor.
bool LockedAt(int dir, const std::string& name) {
    uint32_t ignored;
    // Without O_CREAT the probe can't make the file it asks about. A name that can't be opened
    // counts as not locked; the caller's own operation then meets the reason and reports it.
    const int fd = OpenRegularIn(dir, name, O_RDONLY, 0, ignored);
    if (fd < 0) return false;
    // An exclusive request conflicts with shared locks too, so a mere reader's lock counts as in
    // use, and LOCK_NB answers at once. Only EWOULDBLOCK means "held"; any other flock failure
    // counts as free. The answer holds for this moment only: a lock taken afterwards goes unseen.
    const bool busy = ::flock(fd, LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK;
    ::close(fd);
    return busy;
}

// A move where the file system cannot rename without replacing (EINVAL),
// replacing nothing all the same: anything but a folder gets the new name as
// a second link (which refuses an existing target) and then loses the old
// one; a folder is renamed over an empty folder made for it in the target's
// place, which refuses an existing target too. `st` is the source's status.
bool MoveWithoutReplacing(int from, const std::string& fromName, int to, const std::string& toName,
                          const struct stat& st, uint32_t* error) {
    // Folders can't have a second hard link, so they need the route over an empty placeholder.
    if (S_ISDIR(st.st_mode)) {
        // The 0700 is short-lived: the rename puts the moved folder, with its own mode, in the
        // placeholder's place.
        if (!MakeFolderAt(to, toName.c_str(), 0700)) return Failed(error, WinErrorFromErrno(errno));
        // A rename replaces a folder only while that is empty, so if something was put into the
        // placeholder meanwhile this fails and nothing is lost.
        if (RenameAt(from, fromName.c_str(), to, toName.c_str())) return Succeeded(error);
        // Taken before the clean-up, which may set errno itself.
        const uint32_t e = WinErrorFromErrno(errno);
        RemoveAt(to, toName.c_str(), AT_REMOVEDIR); // only while it is empty
        return Failed(error, e);
    }
    // From here until the old name is removed the file has both names; a cut in between leaves two
    // names for one file, never none.
    if (!LinkAt(from, fromName.c_str(), to, toName.c_str())) return Failed(error, WinErrorFromErrno(errno));
    if (RemoveAt(from, fromName.c_str(), 0)) return Succeeded(error);
    const uint32_t e = WinErrorFromErrno(errno);
    struct stat made;
    // The new name is taken back only if it still stands for the source's device and inode; a file
    // that someone else put there meanwhile stays.
    if (::fstatat(to, toName.c_str(), &made, AT_SYMLINK_NOFOLLOW) == 0 && made.st_dev == st.st_dev &&
        made.st_ino == st.st_ino)
        RemoveAt(to, toName.c_str(), 0); // the new name goes again: nothing moved
    return Failed(error, e);
}

// The entry kind a name of an open folder has when links are followed.
bool StatIn(const FolderHandle& folder, const std::string& name, struct stat& st) {
    return folder.IsOpen() && ::fstatat(folder.Descriptor(), name.c_str(), &st, 0) == 0;
}

} // namespace

bool FileInUse(const std::string& path) {
    FolderHandle folder;
    std::string name;
    // Also false when the holding folder can't be opened, so false doesn't prove that the file
    // exists.
    return folder.OpenHolding(path, name, false) && FileInUseIn(folder, name);
}

bool CreateDirectory(const std::string& path) {
    // A drive's own folder is made on its first use.
    const std::string full = FullPath(path);
    // A drive root is three characters ("C:\"), so only a longer path has a folder to make below
    // it: for "C:\TEMP" the first three give the root, whose folder is made first. The result
    // isn't checked, because a drive folder still missing makes OpenHolding fail below.
    if (!full.empty() && full.size() > 3) {
        const std::string driveFolder = ToHostPath(full.substr(0, 3));
        if (!driveFolder.empty()) detail::MakeDriveFolder(driveFolder);
    }
    FolderHandle folder;
    std::string name;
    return folder.OpenHolding(path, name, false) && CreateDirectoryIn(folder, name);
}

bool RemoveDirectory(const std::string& path) {
    FolderHandle folder;
    std::string name;
    return folder.OpenHolding(path, name, false) && RemoveDirectoryIn(folder, name);
}

bool MakeDirectories(const std::string& path) {
    FolderHandle folder;
    return folder.OpenOnDrives(path, true);
}

Reading ListDirectory(const std::string& path, std::vector<DirEntry>& entries) {
    entries.clear();
    FolderHandle folder;
    uint32_t error = 0;
    if (folder.Open(path, &error)) return ListFolder(folder, entries);
    // Relies on errno as Open left it, so no other call may come between the two.
    return error == winerr::kPathNotFound ? Reading::Nothing() : Reading::Failure(errno);
}

bool SetReadOnly(const std::string& path, bool readOnly) {
    FolderHandle folder;
    std::string name;
    if (!folder.OpenHolding(path, name, false)) return false;
    // Read access is enough for fchmod, so a file that is already read-only can be made writable
    // again. Working on the descriptor keeps the status and the change on the same file even if
    // the name is replaced meanwhile.
    const int fd = OpenFileIn(folder, name, O_RDONLY);
    if (fd < 0) return false;
    struct stat st;
    bool ok = ::fstat(fd, &st) == 0;
    if (ok) {
        // Not symmetric: setting clears the write bit for owner, group and others, clearing gives
        // it back to the owner only. A file of mode 0664 becomes 0444 and then 0644.
        const mode_t mode = readOnly ? (st.st_mode & ~mode_t(S_IWUSR | S_IWGRP | S_IWOTH)) : (st.st_mode | S_IWUSR);
        // The mask drops the file type bits that st_mode carries and keeps the set-id and sticky
        // bits.
        ok = ::fchmod(fd, mode & 07777) == 0;
    }
    ::close(fd);
    return ok;
}

EntryKind EntryKindIn(const FolderHandle& folder, const std::string& name) {
    struct stat st;
    // Any failed look gives kNone, a closed folder or a refused access included, not just a
    // missing name.
    if (!StatIn(folder, name, st)) return EntryKind::kNone;
    return S_ISREG(st.st_mode) ? EntryKind::kFile : EntryKind::kOther;
}

bool FileInUseIn(const FolderHandle& folder, const std::string& name) {
    return folder.IsOpen() && LockedAt(folder.Descriptor(), name);
}

int OpenFileIn(const FolderHandle& folder, const std::string& name, int flags, mode_t mode, uint32_t* error) {
    // The code for a folder that isn't open; OpenRegularIn overwrites it otherwise. The caller
    // owns the descriptor returned and must close it.
    uint32_t e = winerr::kPathNotFound;
    const int fd = folder.IsOpen() ? OpenRegularIn(folder.Descriptor(), name, flags, mode, e) : -1;
    if (error) *error = e;
    return fd;
}

uint32_t WinErrorOf(const Reading& failed) {
    return NoRegularFile(failed.Error()) ? winerr::kNoRegularFile : WinErrorFromErrno(failed.Error());
}

Reading ReadFileIn(const FolderHandle& folder, const std::string& name, std::string& content) {
    content.clear();
    // A closed handle is a failure and not "absent", so a caller can't take it for a missing file
    // and start a new one.
    if (!folder.IsOpen()) return Reading::Failure(EBADF);
    const int fd = OpenRegularAt(folder.Descriptor(), name.c_str(), O_RDONLY | O_NOFOLLOW);
    if (fd < 0) return Reading::FromErrno(errno);
    const bool ok = ReadToEnd(fd, content);
    // Kept before close, which may change errno.
    const int why = errno;
    ::close(fd);
    if (ok) return Reading::Done();
    // Drops what was read before the failure, so a caller never sees part of a file.
    content.clear();
    return Reading::Failure(why);
}

bool AppendFileIn(const FolderHandle& folder, const std::string& name, const std::string& text, uint32_t* error) {
    // Stays empty for a missing file, which is absent and not failed: the text then becomes the
    // whole content.
    std::string content;
    // Nothing is written over a file that could not be read.
    if (const Reading read = ReadFileIn(folder, name, content); read.Failed()) return Failed(error, WinErrorOf(read));
    struct stat st;
    const bool there =
        ::fstatat(folder.Descriptor(), name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(st.st_mode);
    return ReplaceFileIn(folder, name, content + text, there ? st.st_mode & 07777 : 0644, error);
}

bool ReplaceFileIn(const FolderHandle& folder, const std::string& name, const std::string& content, mode_t mode,
                   uint32_t* error) {
    if (!folder.IsOpen()) return Failed(error, winerr::kPathNotFound);
    // The kind is judged with links followed: a link to a file or to nothing passes and is
    // replaced itself, while a link to a folder is refused.
    if (EntryKindIn(folder, name) == EntryKind::kOther) return Failed(error, winerr::kNoRegularFile);
    FileBeside next(folder.Descriptor(), name);
    // The chain stops at the first step that fails, so errno is that step's. Since a missing
    // target is no error here, ENOENT can only concern the folder, hence kPathNotFound.
    if (!next.Create() || !WriteAll(next.Descriptor(), content.data(), content.size()) || !next.Commit(mode, true))
        return Failed(error, errno == ENOENT ? winerr::kPathNotFound : WinErrorFromErrno(errno));
    return Succeeded(error);
}

bool DeleteFileIn(const FolderHandle& folder, const std::string& name, uint32_t* error) {
    struct stat st;
    const int dir = folder.Descriptor();
    if (!folder.IsOpen()) return Failed(error, winerr::kFileNotFound);
    // Only the system's "not there" is nothing to delete.
    if (::fstatat(dir, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0)
        return Failed(error, Reading::FromErrno(errno).Absent() ? winerr::kFileNotFound : WinErrorFromErrno(errno));
    // The status was taken without following links, so a link to a folder passes this test and is
    // deleted as a link.
    if (S_ISDIR(st.st_mode)) return Failed(error, winerr::kAccessDenied);
    if (LockedAt(dir, name)) return Failed(error, winerr::kSharingViolation);
    if (!RemoveAt(dir, name.c_str(), 0)) return Failed(error, WinErrorFromErrno(errno));
    return Succeeded(error);
}

bool CopyFileInto(const std::string& source, const FolderHandle& folder, const std::string& name, uint32_t* error,
                  bool folderTidied) {
    const std::string from = ToHostPath(source);
    if (from.empty() || !folder.IsOpen()) return Failed(error, winerr::kPathNotFound);
    struct stat st;
    const int in = OpenRegularFile(from.c_str(), &st);
    if (in < 0) return Failed(error, NoRegularFile(errno) ? winerr::kNoRegularFile : WinErrorFromErrno(errno));
    const int dir = folder.Descriptor();
    // Both refusals are settled before Create, so a refused copy writes nothing. The kind comes
    // first: a folder or pipe is reported as such and not probed for a lock.
    uint32_t refused = 0;
    if (EntryKindIn(folder, name) == EntryKind::kOther) refused = winerr::kNoRegularFile;
    else if (LockedAt(dir, name)) refused = winerr::kSharingViolation;
    FileBeside out(dir, name, folderTidied);
    if (refused || !out.Create()) {
        const uint32_t e = refused ? refused : WinErrorFromErrno(errno);
        ::close(in);
        // The source is open by now and the target needn't exist, so "not found" can only mean the
        // target's folder.
        return Failed(error, e == winerr::kFileNotFound ? winerr::kPathNotFound : e);
    }
    bool ok = true;
    char buf[65536];
    for (;;) {
        const ssize_t n = ::read(in, buf, sizeof buf);
        // A signal interrupted the read before any data came; the same read is simply tried again.
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            ok = false;
            break;
        }
        if (n == 0) break;
        if (!WriteAll(out.Descriptor(), buf, size_t(n))) {
            ok = false;
            break;
        }
    }
    // Commit is reached only after the whole source was copied. The mask passes on the plain
    // permission bits and drops set-id and sticky ones: 04755 arrives as 0755.
    ok = ok && out.Commit(st.st_mode & 0777, true);
    const uint32_t e = WinErrorFromErrno(errno);
    ::close(in);
    // A failure must not carry the success code, so a zero from the mapping becomes kGeneric.
    if (!ok) return Failed(error, e ? e : winerr::kGeneric);
    return Succeeded(error);
}

bool MoveFileBetween(const FolderHandle& from, const std::string& fromName, const FolderHandle& to,
                     const std::string& toName, uint32_t* error) {
    struct stat st;
    // The status is of the entry itself, links not followed; the fallback uses it to choose its
    // route and to recognise the moved file.
    if (!from.IsOpen() || !to.IsOpen() || ::fstatat(from.Descriptor(), fromName.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0)
        return Failed(error, winerr::kFileNotFound);
    if (LockedAt(from.Descriptor(), fromName)) return Failed(error, winerr::kSharingViolation);
    // One step that refuses whatever stands at the target, there before or
    // put there meanwhile (EEXIST: kFileExists).
    const bool oneStep = !(gMoveHook && gMoveHook(toName));
    if (oneStep && RenameAt(from.Descriptor(), fromName.c_str(), to.Descriptor(), toName.c_str(), RENAME_NOREPLACE))
        return Succeeded(error);
    // Only EINVAL leads to the fallback; an existing target or any other reason is final. When the
    // hook asked for the fallback, no rename was tried and errno means nothing, hence the test of
    // oneStep.
    if (oneStep && errno != EINVAL) return Failed(error, WinErrorFromErrno(errno));
    return MoveWithoutReplacing(from.Descriptor(), fromName, to.Descriptor(), toName, st, error);
}

bool CreateDirectoryIn(const FolderHandle& folder, const std::string& name, uint32_t* error) {
    if (!folder.IsOpen()) return Failed(error, winerr::kPathNotFound);
    if (!MakeFolderAt(folder.Descriptor(), name.c_str(), 0755)) return Failed(error, WinErrorFromErrno(errno));
    return Succeeded(error);
}

bool RemoveDirectoryIn(const FolderHandle& folder, const std::string& name, uint32_t* error) {
    // The system never follows the last part here: a link there is ENOTDIR.
    if (!folder.IsOpen()) return Failed(error, winerr::kPathNotFound);
    // The plain removal comes first, so an empty folder is never searched for leftovers.
    if (RemoveAt(folder.Descriptor(), name.c_str(), AT_REMOVEDIR)) return Succeeded(error);
    const int why = errno;
    // Systems may report a folder with content by either value.
    if (why != ENOTEMPTY && why != EEXIST) return Failed(error, WinErrorFromErrno(why));
    // What writers that died left in it is no content of its own (FileBeside);
    // every other file stays, and so does the folder with it.
    FolderHandle inside;
    // With nothing taken away a second try would fail the same way, so the first reason is
    // reported.
    if (!inside.OpenIn(folder, name) || TakeAbandonedFilesBeside(inside.Descriptor()) == 0)
        return Failed(error, WinErrorFromErrno(why));
    inside.Close();
    // Still fails when real content remains: of one abandoned file and one ordinary file only the
    // first is gone, and the folder stays.
    if (!RemoveAt(folder.Descriptor(), name.c_str(), AT_REMOVEDIR)) return Failed(error, WinErrorFromErrno(errno));
    return Succeeded(error);
}

Reading ListFolder(const FolderHandle& folder, std::vector<DirEntry>& entries) {
    entries.clear();
    if (!folder.IsOpen()) return Reading::Failure(EBADF);
    const Reading listed = ForEachEntryIn(folder.Descriptor(), [&](const char* name, unsigned char) {
        if (std::strcmp(name, ".") == 0 || std::strcmp(name, "..") == 0) return true;
        struct stat st;
        // The two looks share `st`, so the link test must finish before the second look, which
        // follows links, overwrites it. A link to a folder gets both flags, a link to nothing only
        // `link`; an entry that can't be looked at is listed with neither.
        const bool isLink = ::fstatat(folder.Descriptor(), name, &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISLNK(st.st_mode);
        const bool isDir = StatIn(folder, name, st) && S_ISDIR(st.st_mode);
        entries.push_back(DirEntry{name, isDir, isLink});
        return true;
    });
    if (!listed.Read()) {
        entries.clear();
        return listed;
    }
    std::sort(entries.begin(), entries.end(), [](const DirEntry& a, const DirEntry& b) {
        const int c = ::strcasecmp(a.name.c_str(), b.name.c_str());
        // Names equal but for case are ordered by their bytes, so the order is the same on each
        // call: "README" comes before "readme".
        return c != 0 ? c < 0 : a.name < b.name;
    });
    return listed;
}

bool DeleteFile(const std::string& path, uint32_t* error) {
    FolderHandle folder;
    std::string name;
    // Whichever step fails first fills `error`; the second runs only once the folder is open.
    return folder.OpenHolding(path, name, false, error) && DeleteFileIn(folder, name, error);
}

bool CopyFile(const std::string& source, const std::string& target, uint32_t* error) {
    FolderHandle folder;
    std::string name;
    return folder.OpenHolding(target, name, false, error) && CopyFileInto(source, folder, name, error);
}

bool MoveFile(const std::string& from, const std::string& to, uint32_t* error) {
    FolderHandle a, b;
    std::string fromName, toName;
    // The source's folder is opened first, so when both paths are bad the error is the source's.
    // Both stay open until the move is done.
    return a.OpenHolding(from, fromName, false, error) && b.OpenHolding(to, toName, false, error) &&
           MoveFileBetween(a, fromName, b, toName, error);
}

void SetMoveHook(MoveHook hook) { gMoveHook = hook; }

} // namespace ls::platform
