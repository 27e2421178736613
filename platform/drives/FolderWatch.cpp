// Changes in watched folders and files, as inotify tells them.
#include "FolderWatch.h"

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <linux/magic.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <sys/vfs.h>
#include <unistd.h>

namespace ls::platform {

namespace {

// Whatever changes what a reader of the folder's files would read: an entry
// made, deleted, renamed or written (also through a mapping, told when it
// is closed), its attributes (permissions decide whether it can be read),
// and the folder's own.
constexpr uint32_t kFolderChanges = IN_CREATE | IN_DELETE | IN_MOVED_FROM | IN_MOVED_TO | IN_MODIFY | IN_CLOSE_WRITE |
                                    IN_ATTRIB | IN_DELETE_SELF | IN_MOVE_SELF | IN_ONLYDIR;
constexpr uint32_t kFileChanges = IN_MODIFY | IN_CLOSE_WRITE | IN_ATTRIB | IN_DELETE_SELF | IN_MOVE_SELF;

// True when the file system of the open file or folder reports every change
// made to it to a watch.
bool ReportsEveryChange(int fd) {
    struct statfs fs;
    if (::fstatfs(fd, &fs) != 0) return false;
    switch (static_cast<uint64_t>(fs.f_type)) {
    case EXT4_SUPER_MAGIC: // also ext2 and ext3
    case XFS_SUPER_MAGIC:
    case BTRFS_SUPER_MAGIC:
    case F2FS_SUPER_MAGIC:
    case TMPFS_MAGIC: return true;
    default: return false;
    }
}

} // namespace

int WatchOpened(int events, int fd, uint32_t mask) {
    if (!ReportsEveryChange(fd)) return -1;
    char self[32];
    std::snprintf(self, sizeof self, "/proc/self/fd/%d", fd);
    return ::inotify_add_watch(events, self, mask);
}

FolderWatch::~FolderWatch() {
    if (events_ >= 0) ::close(events_);
}

bool FolderWatch::Watch(const std::string& folder) { return Add(folder, true); }

bool FolderWatch::WatchFile(const std::string& path) { return Add(path, false); }

bool FolderWatch::Add(const std::string& path, bool folder) {
    if (byPath_.count(path)) return true;
    if (!tried_) {
        tried_ = true;
        events_ = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    }
    if (events_ < 0) return false;
    // Watched as opened, so that what is watched is what was checked.
    const int fd = ::open(path.c_str(), O_PATH | O_CLOEXEC | (folder ? O_DIRECTORY : 0));
    if (fd < 0) return false;
    struct stat st;
    const int watch = ::fstat(fd, &st) == 0 ? WatchOpened(events_, fd, folder ? kFolderChanges : kFileChanges) : -1;
    ::close(fd);
    // One watched under another path already: its changes are told by that path.
    if (watch < 0 || byWatch_.count(watch)) return false;
    byWatch_[watch] = Watched{path, st.st_dev, st.st_ino};
    byPath_[path] = watch;
    return true;
}

void FolderWatch::DropAll() {
    for (const auto& [watch, watched] : byWatch_) ::inotify_rm_watch(events_, watch);
    byWatch_.clear();
    byPath_.clear();
}

bool FolderWatch::Changes(std::vector<std::string>& paths) {
    if (events_ < 0) return true;
    bool complete = true;
    TakeEvents(events_, [&](const inotify_event& e) {
        if (e.mask & IN_Q_OVERFLOW) complete = false;
        const auto it = byWatch_.find(e.wd);
        if (it == byWatch_.end()) return; // dropped before
        if (e.mask & (IN_IGNORED | IN_DELETE_SELF | IN_MOVE_SELF)) complete = false;
        const std::string name = e.len ? std::string(e.name, ::strnlen(e.name, e.len)) : std::string();
        paths.push_back(name.empty() ? it->second.path : it->second.path + "/" + name);
    });
    // A path that names another folder or file now (one above it renamed
    // or exchanged) is told by no watch on it.
    for (const auto& [watch, watched] : byWatch_) {
        struct stat st;
        if (::stat(watched.path.c_str(), &st) != 0 || st.st_dev != watched.device || st.st_ino != watched.inode)
            complete = false;
    }
    if (!complete) DropAll();
    return complete;
}

} // namespace ls::platform
