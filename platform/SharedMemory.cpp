#include "SharedMemory.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

namespace ls::platform {

bool IpcNames::UsablePrefix(const char* prefix) {
    if (!prefix || !*prefix) return false;
    size_t n = 0;
    for (const char* p = prefix; *p; ++p, ++n) {
        char c = *p;
        bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' ||
                  c == '_' || c == '-';
        if (!ok || n >= kMaxPrefix) return false;
    }
    return true;
}

IpcNames::IpcNames() : IpcNames(std::getenv("LINESCOPE_IPC_PREFIX")) {}

IpcNames::IpcNames(const char* prefix) {
    if (UsablePrefix(prefix)) {
        std::snprintf(prefix_, sizeof prefix_, "%s", prefix);
    } else {
        std::snprintf(prefix_, sizeof prefix_, "linescope-%u", unsigned(::geteuid()));
    }
}

bool IpcNames::SystemName(const char* name, char* out, size_t capacity) const {
    if (!name || !out || capacity == 0) return false;
    int n = std::snprintf(out, capacity, "/%s.%s", prefix_, name);
    if (n < 0 || size_t(n) >= capacity) {
        out[0] = 0;
        return false;
    }
    for (char* p = out + 1; *p; ++p)
        if (*p == '/') *p = '.';
    return true;
}

namespace {

// Only objects of our own user that nobody else may open are used.
bool OwnedPrivately(int fd, struct stat* st) {
    if (::fstat(fd, st) != 0) return false;
    if (st->st_uid != ::geteuid() || (st->st_mode & 077) != 0) {
        errno = EACCES;
        return false;
    }
    return true;
}

int LockRetrying(int fd, int op) {
    int r;
    do {
        r = ::flock(fd, op);
    } while (r != 0 && errno == EINTR);
    return r;
}

} // namespace

bool SharedMemory::Open(const IpcNames& names, const char* name, size_t size, bool create, InitFn init,
                        void* context) {
    Close();
    char sys[IpcNames::kMaxSystemName];
    if (size == 0 || !names.SystemName(name, sys, sizeof sys)) {
        errno = EINVAL;
        return false;
    }
    int fd = ::shm_open(sys, O_RDWR | O_CLOEXEC | O_NOFOLLOW | (create ? O_CREAT : 0), 0600);
    if (fd < 0) return false;
    struct stat st;
    bool ok = OwnedPrivately(fd, &st) && LockRetrying(fd, create || init ? LOCK_EX : LOCK_SH) == 0;
    bool created = false;
    void* data = nullptr;
    if (ok && ::fstat(fd, &st) != 0) ok = false;
    if (ok && st.st_size == 0) {
        // A fresh object (or one whose maker has not sized it yet).
        if (create && ::ftruncate(fd, off_t(size)) == 0) {
            created = true;
        } else {
            if (!create) errno = ENOENT;
            ok = false;
        }
    } else if (ok && size_t(st.st_size) < size) {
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
    if (ok && init) init(data, created, context);
    int saved = errno;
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

bool SharedMemory::OpenOrCreate(const IpcNames& names, const char* name, size_t size, InitFn init,
                                void* context) {
    return Open(names, name, size, true, init, context);
}

bool SharedMemory::OpenExisting(const IpcNames& names, const char* name, size_t size) {
    return Open(names, name, size, false, nullptr, nullptr);
}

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
    if (fd_ < 0 || ::fstat(fd_, &st) != 0) return true;
    return st.st_nlink == 0;
}

bool SharedMemory::Exists(const IpcNames& names, const char* name) {
    char sys[IpcNames::kMaxSystemName];
    if (!names.SystemName(name, sys, sizeof sys)) return false;
    int fd = ::shm_open(sys, O_RDONLY | O_CLOEXEC | O_NOFOLLOW, 0);
    if (fd < 0) return errno == EACCES; // there, but not ours to open
    ::close(fd);
    return true;
}

bool SharedMemory::Remove(const IpcNames& names, const char* name) {
    char sys[IpcNames::kMaxSystemName];
    if (!names.SystemName(name, sys, sizeof sys)) return false;
    return ::shm_unlink(sys) == 0;
}

} // namespace ls::platform
