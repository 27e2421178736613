/*
 * Turns object names into files of a per-user directory and maps those files as shared memory. The
 * environment and the effective user id settle a prefix and a directory when an IpcNames is built;
 * SystemName() joins prefix and object name into one file name. Open, Exists and Remove first get
 * a checked descriptor from OpenDirectory() and then work relative to it, so the directory that
 * was checked is the one that is used. Processes that open the same object agree on its size and
 * first contents through a flock on the file, held from the size check until `init` has returned.
 */
#include "SharedMemory.h"

#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/mman.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include "PathChanges.h"

namespace ls::platform {

// Null and empty are refused, so an unset variable leads to the default prefix.
bool IpcNames::UsablePrefix(const char* prefix) {
    if (!prefix || !*prefix) return false;
    size_t n = 0;
    for (const char* p = prefix; *p; ++p, ++n) {
        char c = *p;
        bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' || c == '_' ||
                  c == '-';
        // `n` counts the characters before this one: the 64th is seen with n = 63 and passes, the
        // 65th with n = 64 fails. An accepted prefix therefore fits prefix_ with its closing zero.
        if (!ok || n >= kMaxPrefix) return false;
    }
    return true;
}

namespace {

// The private directory for the effective user, as the environment gives it.
void ChooseDirectory(char* out, size_t capacity) {
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    // sizeof counts the closing zero, so room is 160 - 11 = 149. The longest accepted value has
    // 148 characters and gives a path of 158. A longer or relative value is passed over for the
    // fixed choices below, not cut short.
    const size_t room = IpcNames::kMaxDirectory - sizeof "/linescope";
    if (runtime && runtime[0] == '/' && std::strlen(runtime) < room) {
        std::snprintf(out, capacity, "%s/linescope", runtime);
    } else if (::geteuid() == 0) {
        std::snprintf(out, capacity, "/run/linescope");
    } else {
        std::snprintf(out, capacity, "/tmp/linescope-%u", unsigned(::geteuid()));
    }
}

void Problem(char* problem, size_t capacity, const char* fmt, ...) __attribute__((format(printf, 3, 4)));
void Problem(char* problem, size_t capacity, const char* fmt, ...) {
    if (!problem || capacity == 0) return;
    va_list ap;
    va_start(ap, fmt);
    std::vsnprintf(problem, capacity, fmt, ap);
    va_end(ap);
}

} // namespace

// getenv gives null when the variable is unset; the other constructor then takes the default
// prefix.
IpcNames::IpcNames() : IpcNames(std::getenv("LINESCOPE_IPC_PREFIX")) {}

IpcNames::IpcNames(const char* prefix) {
    if (UsablePrefix(prefix)) {
        std::snprintf(prefix_, sizeof prefix_, "%s", prefix);
    } else {
        std::snprintf(prefix_, sizeof prefix_, "linescope-%u", unsigned(::geteuid()));
    }
    ChooseDirectory(directory_, sizeof directory_);
}

// Example: prefix "t1" and name "A/B" give "t1.A.B". On failure after the argument check `out` is
// left empty, so a cut name cannot lead to a different object.
bool IpcNames::SystemName(const char* name, char* out, size_t capacity) const {
    if (!name || !out || capacity == 0) return false;
    int n = std::snprintf(out, capacity, "%s.%s", prefix_, name);
    // snprintf returns the length it wanted to write, without the closing zero; a length equal to
    // the capacity is already cut by one character.
    if (n < 0 || size_t(n) >= capacity) {
        out[0] = 0;
        return false;
    }
    // The result must be a single file name inside the directory, so slashes cannot stay. "A/B"
    // and "A.B" thus mean the same file.
    for (char* p = out; *p; ++p)
        if (*p == '/') *p = '.';
    return true;
}

bool IpcNames::PathName(const char* name, char* out, size_t capacity) const {
    char file[kMaxSystemName];
    if (!out || capacity == 0 || !SystemName(name, file, sizeof file)) return false;
    int n = std::snprintf(out, capacity, "%s/%s", directory_, file);
    if (n < 0 || size_t(n) >= capacity) {
        out[0] = 0;
        return false;
    }
    return true;
}

// Works in three steps: open or make the directory, check on the descriptor who owns it and who
// may enter, then hand the descriptor over. Each failure saves errno first, because writing the
// message may change it.
int IpcNames::OpenDirectory(char* problem, size_t capacity) const {
    if (problem && capacity) problem[0] = 0;
    const char* dir = directory_;
    // Opened in its folder held open and checked, never through a link, and
    // made there (0700) when missing.
    bypath::Folder parent, folder;
    std::string name;
    bool cannotMake = false;
    if (!parent.OpenHolding(dir, name)) {
        // ENOENT here means the folder above is missing, and that one is not made. Other errors
        // leave `folder` closed and are reported further down.
        cannotMake = errno == ENOENT;
    } else if (!folder.OpenIn(parent, name) && errno == ENOENT) {
        // EEXIST means another process made the directory between the two calls. That is no
        // failure: it is opened and checked like one that was there before.
        cannotMake = !parent.MakeFolder(name, 0700) && errno != EEXIST;
        if (!cannotMake) folder.OpenIn(parent, name);
    }
    if (cannotMake) {
        const int why = errno;
        Problem(problem, capacity, "the link directory %s cannot be made: %s", dir, std::strerror(why));
        errno = why;
        return -1;
    }
    if (!folder.IsOpen()) {
        const int why = errno;
        struct stat st;
        // The open has already failed; this look at the path just picks the clearer message, and
        // `why` stays the error that is returned.
        if (::lstat(dir, &st) == 0 && S_ISLNK(st.st_mode))
            Problem(problem, capacity, "the link directory %s is a symbolic link; remove it", dir);
        else if (why == ENOTDIR) Problem(problem, capacity, "the link directory %s is not a directory; remove it", dir);
        else Problem(problem, capacity, "the link directory %s cannot be opened: %s", dir, std::strerror(why));
        errno = why;
        return -1;
    }
    const int fd = folder.Descriptor();
    struct stat st;
    if (::fstat(fd, &st) != 0) {
        const int why = errno;
        Problem(problem, capacity, "the link directory %s cannot be checked: %s", dir, std::strerror(why));
        errno = why;
        return -1;
    }
    if (st.st_uid != ::geteuid()) {
        Problem(problem, capacity,
                "the link directory %s was made by another user (uid %u); remove it, or set XDG_RUNTIME_DIR to "
                "a private directory",
                dir, unsigned(st.st_uid));
        errno = EACCES;
        return -1;
    }
    // The mask keeps the group and other bits: 0700 gives 0 and passes, 0750 gives 050 and is
    // refused.
    if ((st.st_mode & 077) != 0) {
        Problem(problem, capacity, "the link directory %s is open to others (mode %04o); make it 0700", dir,
                unsigned(st.st_mode & 07777));
        errno = EACCES;
        return -1;
    }
    // The caller now owns the descriptor and must close it, as Open, Exists and Remove do.
    return folder.Release();
}

namespace {

// Only objects of our own user that nobody else may open are used.
bool OwnedPrivately(int fd, struct stat* st) {
    // Asks the open descriptor and not the name, so the answer holds for the very file that gets
    // mapped. `st` is filled for the caller.
    if (::fstat(fd, st) != 0) return false;
    if (!S_ISREG(st->st_mode) || st->st_uid != ::geteuid() || (st->st_mode & 077) != 0) {
        errno = EACCES;
        return false;
    }
    return true;
}

// A signal can interrupt the wait for a lock; the wait is then simply taken up again.
int LockRetrying(int fd, int op) {
    int r;
    do {
        r = ::flock(fd, op);
    } while (r != 0 && errno == EINTR);
    return r;
}

} // namespace

// Common path of OpenOrCreate and OpenExisting. What the object held before is closed first, and
// the members are set at the very end, so a failed call leaves it closed.
bool SharedMemory::Open(const IpcNames& names, const char* name, size_t size, bool create, InitFn init, void* context) {
    Close();
    char file[IpcNames::kMaxSystemName];
    if (size == 0 || !names.SystemName(name, file, sizeof file)) {
        errno = EINVAL;
        return false;
    }
    const int dir = names.OpenDirectory();
    if (dir < 0) return false;
    // O_NOFOLLOW makes a symbolic link under this name fail, and O_NONBLOCK keeps the open from
    // waiting on a special file; OwnedPrivately then refuses whatever is not a plain file.
    int fd = ::openat(dir, file, O_RDWR | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK | (create ? O_CREAT : 0), 0600);
    // Kept because closing the directory may change errno.
    const int opened = errno;
    ::close(dir);
    if (fd < 0) {
        errno = opened;
        return false;
    }
    struct stat st;
    // A caller that may size or set up the object locks out all others. A plain opener takes the
    // shared lock, which still waits until a maker holding the exclusive one is done.
    bool ok = OwnedPrivately(fd, &st) && LockRetrying(fd, create || init ? LOCK_EX : LOCK_SH) == 0;
    bool created = false;
    void* data = nullptr;
    // The size is read again under the lock: while this call waited, another process may have
    // sized the file.
    if (ok && ::fstat(fd, &st) != 0) ok = false;
    if (ok && st.st_size == 0) {
        // A fresh object (or one whose maker has not sized it yet). Past a
        // file-size limit (ulimit -f) the size is refused as the system
        // refuses it, but without its signal, which would end the program
        // that merely loaded the link library.
        rlimit limit{};
        const bool fits =
            ::getrlimit(RLIMIT_FSIZE, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY || rlim_t(size) <= limit.rlim_cur;
        if (create && fits && ::ftruncate(fd, off_t(size)) == 0) {
            created = true;
        } else {
            // For OpenExisting an object without a size counts as absent. A failed ftruncate keeps
            // its own errno.
            if (!create) errno = ENOENT;
            else if (!fits) errno = EFBIG;
            ok = false;
        }
    } else if (ok && size_t(st.st_size) < size) {
        // Touching mapped pages beyond the end of the file would raise SIGBUS. With a file of 4096
        // bytes, a size of 1024 is accepted and maps 1024, while 8192 is refused.
        errno = EINVAL;
        ok = false;
    }
    if (ok) {
        data = ::mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
        if (data == MAP_FAILED) {
            data = nullptr;
            ok = false;
        }
    }
    // Runs for an existing object too; `created` tells the two cases apart.
    if (ok && init) init(data, created, context);
    int saved = errno;
    // The descriptor stays open as long as the object does, so the lock has to be given back here;
    // otherwise other openers would wait until Close().
    LockRetrying(fd, LOCK_UN);
    if (!ok) {
        ::close(fd);
        errno = saved;
        return false;
    }
    fd_ = fd;
    data_ = data;
    size_ = size;
    created_ = created;
    return true;
}

bool SharedMemory::OpenOrCreate(const IpcNames& names, const char* name, size_t size, InitFn init, void* context) {
    return Open(names, name, size, true, init, context);
}

bool SharedMemory::OpenExisting(const IpcNames& names, const char* name, size_t size) {
    return Open(names, name, size, false, nullptr, nullptr);
}

// Can be called repeatedly: the reset members make a second call do nothing. munmap needs the
// mapped length, so size_ is cleared after it.
void SharedMemory::Close() {
    if (data_) ::munmap(data_, size_);
    if (fd_ >= 0) ::close(fd_);
    data_ = nullptr;
    fd_ = -1;
    size_ = 0;
    created_ = false;
}

bool SharedMemory::Unlinked() const {
    struct stat st;
    // An object that is not open, or cannot be asked, counts as unlinked.
    if (fd_ < 0 || ::fstat(fd_, &st) != 0) return true;
    return st.st_nlink == 0;
}

// Goes through OpenDirectory(), so asking can make the directory. A symbolic link under the name
// counts as there, although Open would refuse it.
bool SharedMemory::Exists(const IpcNames& names, const char* name) {
    char file[IpcNames::kMaxSystemName];
    if (!names.SystemName(name, file, sizeof file)) return false;
    const int dir = names.OpenDirectory();
    if (dir < 0) return false;
    struct stat st;
    const bool there = ::fstatat(dir, file, &st, AT_SYMLINK_NOFOLLOW) == 0;
    ::close(dir);
    return there;
}

// A later OpenOrCreate makes a new, separate object under the name; holders of the old one can
// notice through Unlinked().
bool SharedMemory::Remove(const IpcNames& names, const char* name) {
    char file[IpcNames::kMaxSystemName];
    if (!names.SystemName(name, file, sizeof file)) return false;
    const int dir = names.OpenDirectory();
    if (dir < 0) return false;
    const bool removed = ::unlinkat(dir, file, 0) == 0;
    ::close(dir);
    return removed;
}

} // namespace ls::platform
