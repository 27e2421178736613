#pragma once
#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <sys/stat.h>
#include <utility>

#include "Reading.h"

namespace ls::platform {

// The one way a file is opened by its name (relative to the open folder
// `dir`, or a path with AT_FDCWD), to be read or written: only a regular
// file, or a missing one that O_CREAT in `flags` makes with `mode`, is
// opened. What stands there is looked at first and nothing else is opened
// (a pipe would hold the open up for good, a device's open may act); the
// open itself does not wait either, so that a pipe put there meanwhile is
// refused all the same, and what was opened is looked at once more. With
// O_NOFOLLOW in `flags` a symbolic link at the last part is refused, not
// followed. The descriptor kept blocks as usual (unless O_NONBLOCK was
// asked for). -1 otherwise, with errno EISDIR for a folder, ENODEV for
// anything else that is no regular file (NoRegularFile), or the system's
// reason. `status` (may be null) gets the file's status.
int OpenRegularAt(int dir, const char* name, int flags, mode_t mode = 0, struct stat* status = nullptr);
// True for the errors by which the opens here refuse what is no regular file.
inline bool NoRegularFile(int error) { return error == ENODEV || error == EISDIR; }
// Opens a regular file for reading (links followed): OpenRegularAt.
int OpenRegularFile(const char* path, struct stat* status = nullptr);
// Opens a regular file by its path to write it (`flags` as for open: the
// access mode, O_CREAT, O_TRUNC, O_APPEND, O_DSYNC, ...): never through a
// symbolic link at the last part, never waiting, never anything but a
// regular file (OpenRegularAt with O_NOFOLLOW), and never below a root of
// the sandbox (EACCES, see PathChanges.h). Every file the programs write by
// its path is opened here. The CAPI decoder's library (capitext), which links
// none of this, opens the two capture files of B3 data itself
// (CapiRecords.cpp): only a caller of its own names them (SetCapiDecoding with
// file names), which neither program is.
int OpenForWriting(const char* path, int flags, mode_t mode = 0666);
// Reads an open file from where it stands to its end into `content`, at
// most `maxBytes` (a file that grows meanwhile is read that far); the
// descriptor stays open. False with errno: the system's reason, or EFBIG
// when the file's size is more than `maxBytes` already. Every read of a
// file's content here goes through it (the tests' read fault too).
bool ReadToEnd(int fd, std::string& content, size_t maxBytes = SIZE_MAX);

// The two paths name one file: the same text, or one existing file that
// both reach (links and ".." followed as the system follows them, compared
// by device and inode); where neither exists, the same name in one existing
// folder (compared so). A path that exists and one that does not are two.
bool NameTheSameFile(const std::string& a, const std::string& b);

// A new file that replaces an entry of an open folder: written beside it
// under a name of its own (the entry's name, ".tmp-" and sixteen hex digits,
// the last eight a check of the rest that only this writer makes: no
// person's file bears it by chance; created mode 0600, never through a
// link), then renamed over the entry at Commit, which replaces a link there
// itself and never writes through one.
// Without a Commit, or when it fails, the new file is deleted again: nothing
// is left behind. From its creation to the end of its rename the writer
// holds a lock on the new file (an open file description's write lock),
// which the system takes away with the process: a file beside that nobody
// holds is a dead writer's: the next writer of the entry takes it away
// (Create), as do the readers of a folder that tidy it and the removal of
// the folder (TakeAbandonedFilesBeside).
//
//   FileBeside next(folderFd, "conf.ini");
//   bool ok = next.Create() && WriteAll(next.Descriptor(), text.data(), text.size()) && next.Commit(0644);
class FileBeside {
public:
    // `folderTidied`: the folder was rid just now of what dead writers left
    // in it (TakeAbandonedFilesBeside with no entry), so Create need not
    // read it again: a commit of many files into one folder reads it once.
    FileBeside(int folder, std::string name, bool folderTidied = false)
        : folder_(folder), name_(std::move(name)), folderTidied_(folderTidied) {}
    ~FileBeside();
    FileBeside(const FileBeside&) = delete;
    FileBeside& operator=(const FileBeside&) = delete;

    // Takes away what dead writers of the entry left beside it (unless the
    // folder was tidied), then makes the new file. False with errno.
    bool Create();
    int Descriptor() const { return fd_; }
    // Gives the new file `mode` and puts it in the entry's place; with
    // `durable` the file is on the disk before the rename, and the rename
    // before the call returns. False with errno, the entry untouched (or,
    // when only the sync of the folder after the rename failed, holding the
    // new file).
    bool Commit(mode_t mode, bool durable = false);

private:
    int folder_;
    std::string name_;
    bool folderTidied_;
    std::string temp_;
    int fd_ = -1;
    int hold_ = -1; // the same open file, so that its lock outlasts the descriptor written and closed
};

// Calls `visit` with the name and the type (a dirent's d_type, DT_UNKNOWN
// where the file system does not give it) of each entry of the open folder
// `dir`, "." and ".." included, until it returns false. Read when every
// entry was seen (or the visit stopped), absent when the folder is gone, a
// failure when it cannot be opened or read to its end (its entries seen so
// far were visited). Every read of a folder's entries here goes through it.
Reading ForEachEntryIn(int dir, const std::function<bool(const char* name, unsigned char type)>& visit);

// True for a name that FileBeside gives the files it writes: its check
// holds, so it is surely one of them.
bool IsFileBesideName(const std::string& name);
// A new name of that kind for a file beside the entry, its random digits
// drawn anew each time.
std::string FileBesideName(const std::string& entry);
// True for the name that FileBeside of earlier versions gave: ".tmp-" and
// six hex digits, which a person's file may bear too. Only in a folder where
// nothing but one writer works (a key's folder of the registry's store) is
// such a file surely one of its files beside.
bool IsEarlierFileBesideName(const std::string& name);
// Deletes the file beside `name` (IsFileBesideName, or with `earlier` also
// IsEarlierFileBesideName) of the open folder `dir` when its writer no
// longer runs: the regular file of that name is opened without following a
// link and without waiting, locked, checked to be the file of that name
// still, and deleted. A writer that still runs holds its lock, so its file
// is never touched; where the file system gives no locks, nothing is taken.
// True when it was taken.
bool TakeAbandonedFileBeside(int dir, const std::string& name, bool earlier = false);
// The same for every file beside in the folder, or with `entry` for those
// beside that entry only; the number taken. Any other file stays.
size_t TakeAbandonedFilesBeside(int dir, const std::string& entry = std::string(), bool earlier = false);

// A writer's hold on a file it writes: an advisory lock (flock, exclusive,
// taken without waiting) on the open file description of `fd`. It conflicts
// with every other description's hold on that file, of this process too
// (a second open of the file is another description; a dup is the same),
// whatever the file is called meanwhile, and the system takes it away with
// the last descriptor of the description, also when the process dies. It
// needs no right to write the file (a read-only trace file is held as well).
// Readers take none, and nothing but another hold heeds it.
enum class HoldResult {
    kTaken,   // held by this description now (or already)
    kHeld,    // another description holds it
    kNoLocks, // the file system gives no such lock (ENOLCK, EOPNOTSUPP): unheld
    kFailed,  // another refusal (errno)
};
HoldResult HoldFile(int fd);

// An existing file opened for reading while another process may still be
// writing it. Reads may return fewer bytes than asked at the end of what has
// been written so far; a later read sees what has been appended since.
// Reads go through a read-ahead buffer, so reading a file record by record
// costs one system call per buffer, not per record; positions are those of
// the file.
class ReadFile {
public:
    static constexpr size_t kBufferSize = 64 * 1024;

    ReadFile() = default;
    ~ReadFile() { Close(); }
    ReadFile(const ReadFile&) = delete;
    ReadFile& operator=(const ReadFile&) = delete;

    // Opens only a regular file (OpenRegularFile): a directory, a device, a
    // pipe or a socket is refused (false, errno EISDIR or ENODEV); so is a
    // name that cannot be opened (false, errno from the system). Opening
    // never blocks.
    bool Open(const char* path);
    void Close();
    bool IsOpen() const { return fd_ >= 0; }
    // Bytes read (0 at the end), or -1 on failure. After a failure of the
    // system's read every further call fails as well, and Error() tells why.
    // What the read-ahead buffer holds is copied here; the rest is read on.
    long Read(void* buf, size_t n) {
        if (fd_ >= 0 && !error_ && n <= bufLen_ - bufPos_) {
            __builtin_memcpy(buf, buf_ + bufPos_, n);
            bufPos_ += n;
            return long(n);
        }
        return ReadOn(buf, n);
    }
    // The errno of the read that failed, 0 while reading works.
    int Error() const { return error_; }
    int64_t Position() const { return fd_ >= 0 ? bufStart_ + int64_t(bufPos_) : -1; }
    // Any position, also beyond the end (reads there return 0 until the file
    // has grown that far).
    bool SetPosition(int64_t pos);

private:
    // Read beyond what the buffer holds.
    long ReadOn(void* buf, size_t n);

    int fd_ = -1;
    int error_ = 0;
    uint8_t* buf_ = nullptr;
    int64_t bufStart_ = 0; // file position of buf_[0]; the system's position is bufStart_ + bufLen_
    size_t bufLen_ = 0;
    size_t bufPos_ = 0;
};

// A file written by appending, while others may read it: created anew
// (replacing an old file, readable by others as every file here is), each
// Append one system write, optionally written through to the disk.
class AppendFile {
public:
    AppendFile() = default;
    ~AppendFile() { Close(); }
    AppendFile(const AppendFile&) = delete;
    AppendFile& operator=(const AppendFile&) = delete;

    // Creates the file empty (truncating an existing one), as OpenForWriting
    // opens it: anything but a regular file there is refused (ENODEV,
    // EISDIR). `claim`, when given, is asked first with the file open and
    // not yet emptied (to hold it, say): false leaves the file as it was
    // and fails the create, errno as `claim` left it. False, with errno set,
    // on failure.
    bool Create(const char* path, bool writeThrough, const std::function<bool(int fd)>& claim = {});
    void Close();
    bool IsOpen() const { return fd_ >= 0; }
    int Descriptor() const { return fd_; }
    // Appends the bytes whole or not at all, in one write unless the system
    // takes fewer: the room is reserved first, so that a full disk refuses
    // before anything is written (and AppendWhole cuts back where the file
    // system cannot reserve); n, or 0 on failure (errno tells why).
    size_t Append(const void* data, size_t n);
    // The file's size, or -1 when it is not open.
    int64_t Size() const;

private:
    static constexpr int64_t kReserveStep = 1 << 20;
    // Makes sure the file system holds room for n more bytes behind the end.
    bool Reserve(size_t n);

    int fd_ = -1;
    int64_t size_ = 0;      // the end as this file last knew it
    int64_t reserved_ = 0;  // the end of the room taken ahead
    bool reserving_ = true; // false where the file system cannot reserve
};

// Writes all n bytes to the descriptor, going on after short writes and
// interruptions; false when the system refuses (errno tells why).
bool WriteAll(int fd, const void* data, size_t n);
// Appends all n bytes to a descriptor opened for appending, or nothing:
// when the system refuses part way (a full disk), the part this call wrote
// is cut off again, so that the file ends where it did and a reader never
// finds a piece of this write followed by the next one. False then, with
// errno from the refusal.
bool AppendWhole(int fd, const void* data, size_t n);
// The process's own view of the open file `fd` ("/proc/self/fd/<fd>"): a
// name that keeps naming that file whatever its own names come to mean (a
// renamed folder, a file put in its place). Empty where the system gives
// no such view, or it names another file.
std::string DescriptorView(int fd);
// Gives the room taken ahead behind the file's end (fallocate with
// FALLOC_FL_KEEP_SIZE) back to the file system: a cut to the file's own
// size frees the blocks past its end on ext4, xfs and tmpfs alike (ext4
// keeps them all at a hole punched there, xfs and tmpfs the block the hole
// ends in). The end is asked for, as another writer may have appended.
void GiveBackRoomBehindEnd(int fd);

} // namespace ls::platform
