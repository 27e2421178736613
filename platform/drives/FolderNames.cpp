// Names in folders found without regard to case; the names of large folders
// kept while inotify tells of every change to them.
#include "FolderNames.h"

#include <cerrno>
#include <clocale>
#include <cstdint>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <map>
#include <mutex>
#include <strings.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>
#include <unordered_map>
#include <utility>
#include <vector>

#include "ConfigFiles.h"
#include "FolderWatch.h"

namespace ls::platform {

namespace {

// What a change to a kept folder is told by: an entry made, deleted or
// renamed, the folder's own attributes (its permissions decide whether it
// can be read at all) and its end.
constexpr uint32_t kWatched =
    IN_CREATE | IN_DELETE | IN_MOVED_FROM | IN_MOVED_TO | IN_ATTRIB | IN_DELETE_SELF | IN_ONLYDIR;

int64_t Nanoseconds(const timespec& t) { return int64_t(t.tv_sec) * 1000000000 + t.tv_nsec; }

using FolderId = std::pair<dev_t, ino_t>;

// The names of one kept folder by their lower-case form: the first the
// folder listed of those that share it, and whether others share it.
struct Listing {
    struct Name {
        std::string spelling;
        bool twins = false;
    };
    int watch = -1;
    int64_t modified = 0, changed = 0; // the folder's times when it was read
    bool followed = false;             // a change was taken in since
    uint64_t used = 0;
    std::unordered_map<std::string, Name> names;
    // Names renamed away since the last lookup. An exchange of two entries
    // and a rename that leaves a whiteout are told as plain renames, though
    // the name is still there: the next lookup looks for each of them.
    std::vector<std::string> movedAway;
};

struct Kept {
    std::mutex lock;
    pid_t owner = 0; // the process the watches are this one's in
    int events = -1; // the inotify descriptor; -1 when none could be had
    bool tried = false;
    std::string locale; // LC_CTYPE, which decides what strcasecmp takes for one letter
    uint64_t clock = 0;
    std::map<FolderId, Listing> listings;
    std::unordered_map<int, FolderId> byWatch;
};

Kept& State() {
    static Kept k;
    return k;
}

void Drop(Kept& k, std::map<FolderId, Listing>::iterator it, bool watched = true) {
    if (watched) ::inotify_rm_watch(k.events, it->second.watch);
    k.byWatch.erase(it->second.watch);
    k.listings.erase(it);
}

void DropAll(Kept& k) {
    while (!k.listings.empty()) Drop(k, k.listings.begin());
}

// False when the change cannot be followed in the names kept: then the
// folder is read again. Which of two names that differ only in case the
// folder lists first is known only from reading it.
bool Added(Listing& l, const std::string& name) {
    const auto [it, fresh] = l.names.try_emplace(FoldCase(name), Listing::Name{name, false});
    return fresh || it->second.spelling == name; // a name read already, or one replaced
}

bool Removed(Listing& l, const std::string& name) {
    const auto it = l.names.find(FoldCase(name));
    if (it == l.names.end()) return true; // gone before the folder was read
    if (it->second.twins || it->second.spelling != name) return false;
    l.names.erase(it);
    return true;
}

void Take(Kept& k, const inotify_event& e) {
    if (e.mask & IN_Q_OVERFLOW) {
        DropAll(k); // changes were lost
        return;
    }
    const auto w = k.byWatch.find(e.wd);
    if (w == k.byWatch.end()) return;
    const auto it = k.listings.find(w->second);
    if (it == k.listings.end()) return;
    if (e.mask & IN_IGNORED) {
        Drop(k, it, false); // the watch is gone with its folder or file system
        return;
    }
    Listing& l = it->second;
    const std::string name = e.len ? std::string(e.name, ::strnlen(e.name, e.len)) : std::string();
    bool followed = true;
    if (name.empty()) followed = false; // the folder's own attributes, or its end
    else if (e.mask & (IN_CREATE | IN_MOVED_TO)) followed = Added(l, name);
    else if (e.mask & (IN_DELETE | IN_MOVED_FROM)) followed = Removed(l, name);
    else return; // an entry's attributes: its name stays
    if (followed && (e.mask & IN_MOVED_FROM)) {
        // Past as many as it has names, reading the folder again costs less
        // than looking for each.
        l.movedAway.push_back(name);
        followed = l.movedAway.size() <= l.names.size() + kKeptFolderEntries;
    }
    if (!followed) Drop(k, it);
    else l.followed = true;
}

// Takes in every change told so far.
void TakeChanges(Kept& k) {
    TakeEvents(k.events, [&k](const inotify_event& e) { Take(k, e); });
}

// Ready to keep folders in this process: false when it cannot.
bool Ready(Kept& k) {
    if (k.owner != ::getpid()) {
        // A child forked from the process that made the watches: it reads no
        // changes of the parent's and starts afresh.
        k.listings.clear();
        k.byWatch.clear();
        if (k.events >= 0) ::close(k.events);
        k.events = -1;
        k.tried = false;
        k.owner = ::getpid();
    }
    if (!k.tried) {
        k.tried = true;
        k.events = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    }
    if (k.events < 0) return false;
    const char* locale = std::setlocale(LC_CTYPE, nullptr);
    if (!locale || k.locale != locale) {
        DropAll(k); // the names were folded under another locale
        k.locale = locale ? locale : "";
    }
    TakeChanges(k);
    return true;
}

// The kept names of the folder when they are as the folder is now.
Listing* Current(Kept& k, const struct stat& st) {
    const auto it = k.listings.find(FolderId(st.st_dev, st.st_ino));
    if (it == k.listings.end()) return nullptr;
    Listing& l = it->second;
    if (l.modified != Nanoseconds(st.st_mtim) || l.changed != Nanoseconds(st.st_ctim)) {
        // Changed without a change told: nothing kept of it can be trusted.
        if (!l.followed) {
            Drop(k, it);
            return nullptr;
        }
        l.modified = Nanoseconds(st.st_mtim);
        l.changed = Nanoseconds(st.st_ctim);
    }
    l.followed = false;
    l.used = ++k.clock;
    return &l;
}

// True when every name renamed away since the last lookup is gone or kept
// as it is spelt; false when one is still there while the kept names lack
// it: then they are stale.
bool RenamesConfirmed(Listing& l, const std::string& folder, const struct stat& seen) {
    if (l.movedAway.empty()) return true;
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    struct stat st;
    bool gone = fd >= 0 && ::fstat(fd, &st) == 0 && st.st_dev == seen.st_dev && st.st_ino == seen.st_ino;
    for (size_t i = 0; gone && i < l.movedAway.size(); ++i) {
        const std::string& name = l.movedAway[i];
        if (::fstatat(fd, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) continue;
        const auto it = l.names.find(FoldCase(name));
        gone = it != l.names.end() && it->second.spelling == name;
    }
    if (fd >= 0) ::close(fd);
    l.movedAway.clear();
    return gone;
}

// Reads the folder `seen` stands for and keeps its names; watched first, so
// that what changes while it is read is told too.
void Keep(Kept& k, const std::string& folder, const struct stat& seen) {
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    struct stat st;
    const int watch = WatchOpened(k.events, fd, kWatched);
    if (watch < 0 || k.byWatch.count(watch) || ::fstat(fd, &st) != 0 || st.st_dev != seen.st_dev ||
        st.st_ino != seen.st_ino) {
        if (watch >= 0 && !k.byWatch.count(watch)) ::inotify_rm_watch(k.events, watch);
        ::close(fd);
        return;
    }
    DIR* dir = ::fdopendir(fd);
    if (!dir) {
        ::inotify_rm_watch(k.events, watch);
        ::close(fd);
        return;
    }
    if (k.listings.size() >= kMaxKeptFolders) {
        auto oldest = k.listings.begin();
        for (auto it = k.listings.begin(); it != k.listings.end(); ++it)
            if (it->second.used < oldest->second.used) oldest = it;
        Drop(k, oldest);
    }
    Listing l;
    l.watch = watch;
    l.modified = Nanoseconds(st.st_mtim);
    l.changed = Nanoseconds(st.st_ctim);
    l.used = ++k.clock;
    while (const dirent* e = ::readdir(dir)) {
        const auto [it, fresh] = l.names.try_emplace(FoldCase(e->d_name), Listing::Name{e->d_name, false});
        if (!fresh) it->second.twins = true;
    }
    ::closedir(dir);
    const FolderId id(st.st_dev, st.st_ino);
    k.byWatch[watch] = id;
    k.listings.insert_or_assign(id, std::move(l));
}

} // namespace

std::string FindFolderEntry(const std::string& folder, const std::string& name) {
    struct stat st;
    if (::lstat((folder + "/" + name).c_str(), &st) == 0) return name;
    Kept& k = State();
    const std::lock_guard<std::mutex> lock(k.lock);
    const bool keeping = Ready(k);
    if (keeping) {
        if (::stat(folder.c_str(), &st) != 0) return name; // no folder to read
        if (Listing* l = Current(k, st)) {
            if (RenamesConfirmed(*l, folder, st)) {
                const auto it = l->names.find(FoldCase(name));
                return it == l->names.end() ? name : it->second.spelling;
            }
            Drop(k, k.listings.find(FolderId(st.st_dev, st.st_ino)));
        }
    }
    DIR* dir = ::opendir(folder.c_str());
    if (!dir) return name;
    std::string found = name;
    bool matched = false;
    size_t entries = 0;
    while (const dirent* e = ::readdir(dir)) {
        ++entries;
        if (!matched && ::strcasecmp(e->d_name, name.c_str()) == 0) {
            found = e->d_name;
            matched = true;
        }
        if (matched && (!keeping || entries >= kKeptFolderEntries)) break;
    }
    ::closedir(dir);
    if (keeping && entries >= kKeptFolderEntries) Keep(k, folder, st);
    return found;
}

} // namespace ls::platform
