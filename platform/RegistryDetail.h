#pragma once
#include <cstdint>
#include <fcntl.h>
#include <string>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

#include "FolderHandle.h"

// What the sources of the registry's store share (Registry.cpp: keys and
// values; RegistryRemoval.cpp: the removal of keys and the tidy of what
// writers and removals that died left): the name of a key's values file,
// the state a key's folder was seen in, the lock of a key's folder.
namespace ls::platform::registry {

inline constexpr const char* kValuesFile = ".values";

// A key folder's state as last seen, by which a folder is known unchanged:
// the same link count (which counts its sub-folders, so a subkey made or
// deleted changes it) and the same times.
struct FolderState {
    uint64_t links = 0;
    int64_t modified = 0, changed = 0;
};

inline std::pair<uint64_t, uint64_t> FolderId(const struct stat& st) {
    return {uint64_t(st.st_dev), uint64_t(st.st_ino)};
}

inline int64_t Nanoseconds(const timespec& t) { return int64_t(t.tv_sec) * 1000000000 + t.tv_nsec; }

inline bool Unchanged(const FolderState& l, const struct stat& st) {
    return l.links == uint64_t(st.st_nlink) && l.modified == Nanoseconds(st.st_mtim) &&
           l.changed == Nanoseconds(st.st_ctim);
}

inline void TakeState(FolderState& l, const struct stat& st) {
    l.links = uint64_t(st.st_nlink);
    l.modified = Nanoseconds(st.st_mtim);
    l.changed = Nanoseconds(st.st_ctim);
}

// Holds an exclusive lock on a key's folder while its values are changed
// and while it is removed: on a description of its own, so that two writers
// of one process wait for each other as writers of two processes do. The
// system takes it away with the process that holds it.
class KeyLock {
public:
    // Without `wait` the lock is taken only when it is free at once.
    explicit KeyLock(const FolderHandle& folder, bool wait = true)
        : fd_(::openat(folder.Descriptor(), ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC)) {
        locked_ = fd_ >= 0 && ::flock(fd_, wait ? LOCK_EX : LOCK_EX | LOCK_NB) == 0;
    }
    ~KeyLock() {
        if (fd_ >= 0) ::close(fd_);
    }
    KeyLock(const KeyLock&) = delete;
    KeyLock& operator=(const KeyLock&) = delete;
    bool Held() const { return fd_ >= 0; }
    bool Locked() const { return locked_; }

private:
    int fd_;
    bool locked_ = false;
};

// Takes away what writers and removals that died left in the open key
// folder: the files beside its values that nobody writes, and the folders
// of keys moved aside whose removal holds no lock on them any more. What a
// writer or a removal that still runs holds is never touched. Unless
// `afresh`, a folder found tidy is looked at again only once it changed.
void TidyKey(const FolderHandle& folder, bool afresh = false);

// Removes the key folder `entry` of the open `parent`, held as `key` (its
// subkeys too with `tree`), as one change (RegistryRemoval.cpp). False with
// the Win32 error in `error` (may be null).
bool RemoveKeyFolder(const FolderHandle& parent, const std::string& entry, const FolderHandle& key, bool tree,
                     uint32_t* error);

} // namespace ls::platform::registry
