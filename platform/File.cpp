#include "File.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <initializer_list>
#include <new>
#include <sys/file.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>
#include <vector>

#include "Durable.h"
#include "PathChanges.h"

namespace ls::platform {

namespace {

ReadFaultHook gReadFault = nullptr;

} // namespace

void SetReadFaultHook(ReadFaultHook hook) { gReadFault = hook; }

int ReadFault(int fd) { return gReadFault ? gReadFault(fd) : 0; }

int OpenRegularAt(int dir, const char* name, int flags, mode_t mode, struct stat* status) {
    if (!name || !name[0]) {
        errno = ENOENT;
        return -1;
    }
    const bool follow = !(flags & O_NOFOLLOW);
    auto refuse = [](int why) {
        errno = why;
        return -1;
    };
    struct stat st;
    if (::fstatat(dir, name, &st, follow ? 0 : AT_SYMLINK_NOFOLLOW) == 0) {
        if (!S_ISREG(st.st_mode)) return refuse(S_ISDIR(st.st_mode) ? EISDIR : ENODEV);
    } else if (errno != ENOENT || !(flags & O_CREAT)) {
        return -1;
    }
    // Non-blocking, so that a pipe put there since cannot hold the open up;
    // a regular file opens the same either way.
    const int fd = ::openat(dir, name, flags | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, mode);
    if (fd < 0) {
        // A link where none is followed (ELOOP), a pipe without a reader or a
        // socket (ENXIO): no regular file.
        const int why = errno;
        return refuse((why == ELOOP && !follow) || why == ENXIO ? ENODEV : why);
    }
    const bool known = ::fstat(fd, &st) == 0;
    if (!known || !S_ISREG(st.st_mode)) {
        const int why = !known ? errno : S_ISDIR(st.st_mode) ? EISDIR : ENODEV;
        ::close(fd);
        return refuse(why);
    }
    if (!(flags & O_NONBLOCK)) {
        const int fl = ::fcntl(fd, F_GETFL);
        if (fl != -1) ::fcntl(fd, F_SETFL, fl & ~O_NONBLOCK);
    }
    if (status) *status = st;
    return fd;
}

int OpenRegularFile(const char* path, struct stat* status) {
    return OpenRegularAt(AT_FDCWD, path, O_RDONLY, 0, status);
}

int OpenForWriting(const char* path, int flags, mode_t mode) {
    return bypath::OpenRegular(path ? path : "", flags | O_NOFOLLOW, mode);
}

bool ReadToEnd(int fd, std::string& content, size_t maxBytes) {
    content.clear();
    if (const int fault = ReadFault(fd)) {
        errno = fault;
        return false;
    }
    struct stat st;
    if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode)) {
        if (uint64_t(st.st_size) > maxBytes) {
            errno = EFBIG;
            return false;
        }
        content.reserve(size_t(st.st_size));
    }
    char buf[8192];
    while (content.size() < maxBytes) {
        const ssize_t n = ::read(fd, buf, std::min(sizeof buf, maxBytes - content.size()));
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return false;
        if (n == 0) break;
        content.append(buf, size_t(n));
    }
    return true;
}

namespace {

// The suffix of a file beside: ".tmp-" and sixteen hex digits, eight of
// them random and eight a check of the name before them; an earlier
// version's: ".tmp-" and six hex digits.
constexpr size_t kBesideSuffix = 21;
constexpr size_t kEarlierBesideSuffix = 11;
constexpr size_t kRandomDigits = 8;
// The longest file name of the folders here.
constexpr size_t kMaxFileName = 255;

// An open file description's lock on the whole file, taken without waiting:
// it conflicts with every other description's, in this process too, and
// goes when the last descriptor of the description is closed.
bool LockWhole(int fd, short type) {
    struct flock lock = {};
    lock.l_type = type;
    lock.l_whence = SEEK_SET;
    return ::fcntl(fd, F_OFD_SETLK, &lock) == 0;
}

bool SameFile(const struct stat& a, const struct stat& b) { return a.st_dev == b.st_dev && a.st_ino == b.st_ino; }

// The part of an entry's name that the names of its files beside begin
// with: a name too long for the suffix gives up its end.
std::string BesideStem(const std::string& entry) {
    return entry.substr(0, std::min(entry.size(), kMaxFileName - kBesideSuffix));
}

// Locks the file `fd` just made as `name` of the folder `dir`, and tells
// whether it is still the file of that name: one who takes files beside
// away may have taken it for a dead writer's in the moment before the lock.
bool HoldMade(int dir, const std::string& name, int fd) {
    // Where the file system gives no locks (EINVAL, ENOLCK) nobody can take
    // it for abandoned either; a lock held by another is one who does.
    if (!LockWhole(fd, F_WRLCK) && (errno == EAGAIN || errno == EACCES)) return false;
    struct stat mine, named;
    return ::fstat(fd, &mine) == 0 && ::fstatat(dir, name.c_str(), &named, AT_SYMLINK_NOFOLLOW) == 0 &&
           SameFile(mine, named);
}

// The check of a file beside's name: of the name before its suffix and the
// random digits, with a word of its own, so that a name a person gave a
// file ("notes.txt.tmp-" and sixteen hex digits) bears it by chance once in
// four thousand million.
std::string BesideCheck(const char* stem, size_t stemSize, const char* random) {
    uint32_t h = 2166136261u; // FNV-1a
    const auto mix = [&h](const char* p, size_t n) {
        for (size_t i = 0; i < n; ++i) h = (h ^ uint8_t(p[i])) * 16777619u;
    };
    static const char kWord[] = "linescope: written beside";
    mix(kWord, sizeof kWord);
    mix(stem, stemSize);
    mix(random, kRandomDigits);
    char check[16];
    std::snprintf(check, sizeof check, "%08x", unsigned(h));
    return check;
}

bool HexDigits(std::string::const_iterator b, std::string::const_iterator e) {
    return std::all_of(b, e, [](char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'); });
}

} // namespace

bool NameTheSameFile(const std::string& a, const std::string& b) {
    if (a.empty() || b.empty()) return false;
    if (a == b) return true;
    struct stat sa, sb;
    const bool hasA = ::stat(a.c_str(), &sa) == 0, hasB = ::stat(b.c_str(), &sb) == 0;
    if (hasA || hasB) return hasA && hasB && SameFile(sa, sb);
    // Neither is there (yet): the same last part in the same folder.
    const auto split = [](const std::string& path) {
        const size_t slash = path.find_last_of('/');
        if (slash == std::string::npos) return std::pair<std::string, std::string>(".", path);
        return std::pair<std::string, std::string>(slash == 0 ? "/" : path.substr(0, slash), path.substr(slash + 1));
    };
    const auto [folderA, nameA] = split(a);
    const auto [folderB, nameB] = split(b);
    return !nameA.empty() && nameA == nameB && ::stat(folderA.c_str(), &sa) == 0 && ::stat(folderB.c_str(), &sb) == 0 &&
           SameFile(sa, sb);
}

bool IsFileBesideName(const std::string& name) {
    if (name.size() <= kBesideSuffix || name.compare(name.size() - kBesideSuffix, 5, ".tmp-") != 0) return false;
    const size_t stem = name.size() - kBesideSuffix;
    if (!HexDigits(name.begin() + long(stem) + 5, name.end())) return false;
    return BesideCheck(name.data(), stem, name.data() + stem + 5) == name.substr(stem + 5 + kRandomDigits);
}

bool IsEarlierFileBesideName(const std::string& name) {
    return name.size() > kEarlierBesideSuffix && name.compare(name.size() - kEarlierBesideSuffix, 5, ".tmp-") == 0 &&
           HexDigits(name.end() - 6, name.end());
}

bool TakeAbandonedFileBeside(int dir, const std::string& name, bool earlier) {
    if (!IsFileBesideName(name) && !(earlier && IsEarlierFileBesideName(name))) return false;
    struct stat opened, named;
    const int file = OpenRegularAt(dir, name.c_str(), O_RDONLY | O_NOFOLLOW, 0, &opened);
    if (file < 0) return false;
    // The lock is free only when its writer is gone (or never took it, and
    // then cannot take it now); the name must still be that file.
    const bool taken = LockWhole(file, F_RDLCK) && ::fstatat(dir, name.c_str(), &named, AT_SYMLINK_NOFOLLOW) == 0 &&
                       SameFile(opened, named) && ::unlinkat(dir, name.c_str(), 0) == 0;
    if (taken)
        NoteDiskEvent(DiskEvent::kEntries, dir,
                      name.c_str()); // a dead writer's file: back after a cut, it is taken again
    ::close(file);
    return taken;
}

Reading ForEachEntryIn(int dir, const std::function<bool(const char* name, unsigned char type)>& visit) {
    if (const int fault = ReadFault(dir)) return Reading::Failure(fault);
    const int fd = ::openat(dir, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    DIR* listing = fd < 0 ? nullptr : ::fdopendir(fd);
    if (!listing) {
        const int why = errno;
        if (fd >= 0) ::close(fd);
        return Reading::FromErrno(why);
    }
    // readdir gives null at the end and on a failure, which only errno tells apart.
    int why = 0;
    for (;;) {
        errno = 0;
        const dirent* e = ::readdir(listing);
        if (!e) {
            why = errno;
            break;
        }
        if (!visit(e->d_name, e->d_type)) break;
    }
    ::closedir(listing);
    return why ? Reading::Failure(why) : Reading::Done();
}

size_t TakeAbandonedFilesBeside(int dir, const std::string& entry, bool earlier) {
    // The names a writer of the entry gives its files beside (Create).
    std::vector<std::string> names;
    const auto beside = [&](const char* name) {
        const size_t n = std::strlen(name);
        const bool mine = IsFileBesideName(name), theirs = earlier && IsEarlierFileBesideName(name);
        if (!mine && !theirs) return false;
        const size_t suffix = mine ? kBesideSuffix : kEarlierBesideSuffix;
        return entry.empty() || (n == std::min(entry.size(), kMaxFileName - suffix) + suffix &&
                                 entry.compare(0, n - suffix, name, n - suffix) == 0);
    };
    // What cannot be read is not tidied: nothing is taken on a guess.
    static_cast<void>(ForEachEntryIn(dir, [&](const char* name, unsigned char type) {
        if ((type == DT_REG || type == DT_UNKNOWN) && beside(name)) names.push_back(name);
        return true;
    }));
    size_t taken = 0;
    for (const std::string& name : names) taken += TakeAbandonedFileBeside(dir, name, earlier);
    return taken;
}

FileBeside::~FileBeside() {
    const int why = errno;
    if (fd_ >= 0) ::close(fd_);
    if (!temp_.empty() && ::unlinkat(folder_, temp_.c_str(), 0) == 0)
        NoteDiskEvent(DiskEvent::kEntries, folder_, temp_.c_str());
    if (hold_ >= 0) ::close(hold_); // the lock goes after the file
    errno = why;
}

std::string FileBesideName(const std::string& entry) {
    static std::atomic<unsigned> counter{0};
    struct timespec now;
    ::clock_gettime(CLOCK_REALTIME, &now);
    const unsigned mix = unsigned(now.tv_nsec) ^ (unsigned(::getpid()) << 12) ^ (++counter * 2654435761u);
    char random[16];
    std::snprintf(random, sizeof random, "%08x", mix);
    const std::string stem = BesideStem(entry);
    return stem + ".tmp-" + random + BesideCheck(stem.data(), stem.size(), random);
}

bool FileBeside::Create() {
    // A writer of the entry killed before its rename left its file here.
    if (!folderTidied_) TakeAbandonedFilesBeside(folder_, name_);
    for (int attempt = 0; attempt < 100; ++attempt) {
        const std::string temp = FileBesideName(name_);
        const int fd = ::openat(folder_, temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (fd < 0) {
            if (errno != EEXIST) return false;
            continue;
        }
        NoteDiskEvent(DiskEvent::kEntries, folder_, temp.c_str());
        if (!HoldMade(folder_, temp, fd)) { // no longer ours: the one who took it deletes it
            ::close(fd);
            continue;
        }
        const int hold = ::fcntl(fd, F_DUPFD_CLOEXEC, 0);
        if (hold < 0) {
            const int why = errno;
            ::unlinkat(folder_, temp.c_str(), 0);
            ::close(fd);
            errno = why;
            return false;
        }
        fd_ = fd;
        hold_ = hold;
        temp_ = temp;
        return true;
    }
    errno = EEXIST;
    return false;
}

bool FileBeside::Commit(mode_t mode, bool durable) {
    if (fd_ < 0) {
        errno = EBADF;
        return false;
    }
    bool ok = ::fchmod(fd_, mode) == 0;
    if (ok && durable) ok = SyncFile(fd_);
    const int why = errno;
    const int closed = ::close(fd_);
    fd_ = -1;
    if (!ok || closed != 0) {
        if (!ok) errno = why;
        return false;
    }
    // The rename itself lives in the folder: with `durable` the folder is
    // synced after it.
    bool renamed = ::renameat(folder_, temp_.c_str(), folder_, name_.c_str()) == 0;
    if (!renamed) return false;
    NoteDiskEvent(DiskEvent::kEntries, folder_, temp_.c_str());
    NoteDiskEvent(DiskEvent::kEntries, folder_, name_.c_str());
    temp_.clear();
    if (durable) renamed = SyncFolder(folder_);
    const int synced = errno;
    ::close(hold_);
    hold_ = -1;
    errno = synced;
    return renamed;
}

HoldResult HoldFile(int fd) {
    int r;
    do {
        r = ::flock(fd, LOCK_EX | LOCK_NB);
    } while (r != 0 && errno == EINTR);
    if (r == 0) return HoldResult::kTaken;
    if (errno == EWOULDBLOCK) return HoldResult::kHeld;
    // Some network and user-space file systems have none.
    if (errno == ENOLCK || errno == EOPNOTSUPP || errno == ENOSYS) return HoldResult::kNoLocks;
    return HoldResult::kFailed;
}

bool ReadFile::Open(const char* path) {
    Close();
    if (!buf_) buf_ = new (std::nothrow) uint8_t[kBufferSize];
    if (!buf_) {
        errno = ENOMEM;
        return false;
    }
    const int fd = OpenRegularFile(path);
    if (fd < 0) return false;
    fd_ = fd;
#ifdef POSIX_FADV_SEQUENTIAL
    ::posix_fadvise(fd_, 0, 0, POSIX_FADV_SEQUENTIAL);
#endif
    bufStart_ = 0;
    bufLen_ = bufPos_ = 0;
    return true;
}

void ReadFile::Close() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
    error_ = 0;
    delete[] buf_;
    buf_ = nullptr;
    bufStart_ = 0;
    bufLen_ = bufPos_ = 0;
}

long ReadFile::ReadOn(void* dest, size_t n) {
    if (fd_ < 0 || error_) return -1;
    auto* out = static_cast<uint8_t*>(dest);
    size_t got = 0;
    while (got < n) {
        if (bufPos_ < bufLen_) {
            size_t k = bufLen_ - bufPos_;
            if (k > n - got) k = n - got;
            memcpy(out + got, buf_ + bufPos_, k);
            bufPos_ += k;
            got += k;
            continue;
        }
        // The buffer is used up: refill it from where the system stands.
        bufStart_ += int64_t(bufLen_);
        bufLen_ = bufPos_ = 0;
        ssize_t r;
        do {
            r = ::read(fd_, buf_, kBufferSize);
        } while (r < 0 && errno == EINTR);
        if (r < 0) {
            error_ = errno;
            return got ? long(got) : -1;
        }
        if (r == 0) break;
        bufLen_ = size_t(r);
    }
    return long(got);
}

bool ReadFile::SetPosition(int64_t pos) {
    if (fd_ < 0 || pos < 0) return false;
    if (pos >= bufStart_ && pos <= bufStart_ + int64_t(bufLen_)) {
        bufPos_ = size_t(pos - bufStart_);
        return true;
    }
    if (::lseek(fd_, off_t(pos), SEEK_SET) != off_t(pos)) return false;
    bufStart_ = pos;
    bufLen_ = bufPos_ = 0;
    return true;
}

bool AppendFile::Create(const char* path, bool writeThrough, const std::function<bool(int fd)>& claim) {
    Close();
    if (!path || !path[0]) {
        errno = ENOENT;
        return false;
    }
    int flags = O_WRONLY | O_CREAT | O_APPEND;
    if (writeThrough) flags |= O_DSYNC;
    fd_ = OpenForWriting(path, flags);
    size_ = reserved_ = 0;
    reserving_ = true;
    if (fd_ < 0) return false;
    // Emptied only once it is claimed: a file the claim refuses keeps its bytes.
    if ((claim && !claim(fd_)) || ::ftruncate(fd_, 0) != 0) {
        const int why = errno;
        ::close(fd_);
        fd_ = -1;
        errno = why;
        return false;
    }
    return true;
}

void AppendFile::Close() {
    if (fd_ >= 0) {
        // Room taken ahead and not used goes back to the file system.
        if (const int64_t end = Size(); end >= 0 && reserved_ > end) GiveBackRoomBehindEnd(fd_);
        ::close(fd_);
    }
    fd_ = -1;
}

bool AppendFile::Reserve(size_t n) {
    if (!reserving_ || size_ + int64_t(n) <= reserved_) return true;
    // The end as it stands, in case another writer appended as well.
    if (const int64_t now = Size(); now > size_) size_ = now;
    const int64_t end = size_ + int64_t(n);
    if (end <= reserved_) return true;
    // A step ahead, so that most appends need no call of their own; on a
    // disk with less room than that, just what this append needs.
    const int64_t step = end - size_ < kReserveStep ? size_ + kReserveStep : end;
    for (const int64_t want : {step, end}) {
        int r;
        do {
            r = ::fallocate(fd_, FALLOC_FL_KEEP_SIZE, size_, want - size_);
        } while (r != 0 && errno == EINTR);
        if (r == 0) {
            reserved_ = want;
            return true;
        }
        // A file system that cannot reserve: the write alone decides.
        if (errno == EOPNOTSUPP || errno == ENOSYS) {
            reserving_ = false;
            return true;
        }
        if (want == end) break;
    }
    return false;
}

bool WriteAll(int fd, const void* data, size_t n) {
    const char* p = static_cast<const char*>(data);
    if (n > 0) NoteDiskEvent(DiskEvent::kContent, fd);
    while (n > 0) {
        const ssize_t w = ::write(fd, p, n);
        if (w < 0 && errno == EINTR) continue;
        if (w <= 0) return false;
        p += w;
        n -= size_t(w);
    }
    return true;
}

std::string DescriptorView(int fd) {
    if (fd < 0) return std::string();
    char view[32];
    std::snprintf(view, sizeof view, "/proc/self/fd/%d", fd);
    struct stat held, seen;
    if (::fstat(fd, &held) != 0 || ::stat(view, &seen) != 0 || held.st_dev != seen.st_dev || held.st_ino != seen.st_ino)
        return std::string();
    return view;
}

void GiveBackRoomBehindEnd(int fd) {
    struct stat st;
    if (::fstat(fd, &st) != 0) return;
    while (::ftruncate(fd, st.st_size) != 0 && errno == EINTR) {}
}

bool AppendWhole(int fd, const void* data, size_t n) {
    const char* p = static_cast<const char*>(data);
    size_t done = 0;
    if (n > 0) NoteDiskEvent(DiskEvent::kContent, fd);
    while (done < n) {
        const ssize_t w = ::write(fd, p + done, n - done);
        if (w > 0) {
            done += size_t(w);
            continue;
        }
        if (w < 0 && errno == EINTR) continue;
        const int why = w < 0 ? errno : ENOSPC;
        // Appended at the end, so what this call wrote is the file's tail.
        struct stat st;
        if (done && ::fstat(fd, &st) == 0 && st.st_size >= off_t(done)) {
            while (::ftruncate(fd, st.st_size - off_t(done)) != 0 && errno == EINTR) {}
        }
        errno = why;
        return false;
    }
    return true;
}

size_t AppendFile::Append(const void* data, size_t n) {
    if (fd_ < 0 || !data || n == 0) return 0;
    // The room is taken before the bytes go out, so that a full disk refuses
    // the append before any of it is written: a file cut back under a reader
    // can be read as zeros by a read that raced with the cut.
    if (!Reserve(n)) return 0;
    if (!AppendWhole(fd_, data, n)) {
        const int why = errno;
        size_ = Size();
        errno = why;
        return 0;
    }
    size_ += int64_t(n);
    return n;
}

int64_t AppendFile::Size() const {
    if (fd_ < 0) return -1;
    struct stat st;
    return ::fstat(fd_, &st) == 0 ? int64_t(st.st_size) : -1;
}

} // namespace ls::platform
