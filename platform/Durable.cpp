// Changes that are on the disk when they return: the change, then a sync.
#include "Durable.h"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace ls::platform {

namespace {

DiskEventHook gDiskEvents = nullptr;

// fsync; what cannot be synced at all (a file system or a file that has no
// sync: EINVAL, EROFS; a folder this user may only pass through, held by an
// O_PATH descriptor) counts as synced, as nothing more can be done for it.
bool Synced(int fd) {
    int r;
    do {
        r = ::fsync(fd);
    } while (r != 0 && errno == EINTR);
    if (r != 0) {
        const int why = errno;
        const int flags = why == EBADF ? ::fcntl(fd, F_GETFL) : -1;
        if (why != EINVAL && why != EROFS && !(flags != -1 && (flags & O_PATH))) {
            errno = why;
            return false;
        }
    }
    NoteDiskEvent(DiskEvent::kSynced, fd);
    return true;
}

} // namespace

void SetDiskEventHook(DiskEventHook hook) { gDiskEvents = hook; }

void NoteDiskEvent(DiskEvent event, int fd, const char* name) {
    if (gDiskEvents) {
        const int why = errno;
        gDiskEvents(event, fd, name);
        errno = why;
    }
}

bool SyncFile(int fd) { return Synced(fd); }
bool SyncFolder(int dir) { return Synced(dir); }

bool MakeFolderAt(int dir, const char* name, mode_t mode) {
    if (::mkdirat(dir, name, mode) != 0) return false;
    NoteDiskEvent(DiskEvent::kEntries, dir, name);
    return SyncFolder(dir);
}

bool RemoveAt(int dir, const char* name, int flags) {
    if (::unlinkat(dir, name, flags) != 0) return false;
    NoteDiskEvent(DiskEvent::kEntries, dir, name);
    return SyncFolder(dir);
}

bool RenameAt(int fromDir, const char* from, int toDir, const char* to, unsigned flags) {
    if (::renameat2(fromDir, from, toDir, to, flags) != 0) return false;
    NoteDiskEvent(DiskEvent::kEntries, fromDir, from);
    NoteDiskEvent(DiskEvent::kEntries, toDir, to);
    return SyncFolder(toDir) && (fromDir == toDir || SyncFolder(fromDir));
}

bool LinkAt(int fromDir, const char* from, int toDir, const char* to) {
    if (::linkat(fromDir, from, toDir, to, 0) != 0) return false;
    NoteDiskEvent(DiskEvent::kEntries, toDir, to);
    return SyncFolder(toDir);
}

} // namespace ls::platform
