#pragma once
#include <cerrno>
#include <cstdint>
#include <string>
#include <sys/inotify.h>
#include <sys/types.h>
#include <unistd.h>
#include <unordered_map>
#include <vector>

// Changes in folders of this machine as the system tells them (inotify),
// for a reader that keeps what it made of their files while nothing there
// changes, and reads them again when something did.
//
//   FolderWatch watch;
//   if (!watch.Watch("/x/SETUP")) ...;   // its changes may go untold: read it again each time
//   std::vector<std::string> told;
//   if (!watch.Changes(told)) ...;       // forget everything read there
//   else for (const std::string& path : told) ...; // forget what was read of these
namespace ls::platform {

// A watch of `mask` in the inotify descriptor `events` on the open file or
// folder `fd`: the watch's descriptor, or -1 also where the file system does
// not report every change made to it (a network file system or FUSE,
// changed by another machine or process unseen, or an overlay, changed in
// a layer beneath it).
int WatchOpened(int events, int fd, uint32_t mask);

// Hands every event told on `events` so far to take(const inotify_event&).
template <typename Take> void TakeEvents(int events, Take&& take) {
    alignas(inotify_event) char buffer[16384];
    for (;;) {
        const ssize_t n = ::read(events, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return;
        for (ssize_t at = 0; at + ssize_t(sizeof(inotify_event)) <= n;) {
            const auto* e = reinterpret_cast<const inotify_event*>(buffer + at); // padded to its alignment
            at += ssize_t(sizeof *e + e->len);
            take(*e);
        }
    }
}

class FolderWatch {
public:
    FolderWatch() = default;
    ~FolderWatch();
    FolderWatch(const FolderWatch&) = delete;
    FolderWatch& operator=(const FolderWatch&) = delete;

    // Watches a folder: its entries made, deleted, renamed, written or given
    // other attributes, and the folder's own attributes, rename and end.
    // False when its changes might go untold (no inotify, no watch left, a
    // file system that does not report every change, a folder watched
    // under another path already). A folder watched already costs nothing.
    bool Watch(const std::string& folder);
    // Watches one file itself, so that it is told also when the file is
    // written through another of its names (a hard link elsewhere). False as
    // Watch.
    bool WatchFile(const std::string& path);
    // Takes in the changes told since the last call: the paths of the
    // entries changed (folder + "/" + name), or of a folder or file watched
    // itself, added to `paths`. False when some may have gone untold (the
    // system dropped changes, or a watched folder's path names another
    // folder now): then every watch is dropped, to be made again.
    bool Changes(std::vector<std::string>& paths);

private:
    struct Watched {
        std::string path;
        dev_t device = 0;
        ino_t inode = 0;
    };
    bool Add(const std::string& path, bool folder);
    void DropAll();

    int events_ = -1; // the inotify descriptor
    bool tried_ = false;
    std::unordered_map<int, Watched> byWatch_;
    std::unordered_map<std::string, int> byPath_;
};

} // namespace ls::platform
