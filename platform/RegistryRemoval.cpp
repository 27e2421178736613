// The registry store's removal of keys (renamed aside, then removed with
// what they hold) and the tidy of what writers and removals that died left
// in a key's folder.
#include "RegistryDetail.h"

#include <atomic>
#include <cerrno>
#include <cstring>
#include <dirent.h>
#include <map>
#include <mutex>
#include <vector>

#include "DrivesDetail.h"
#include "Durable.h"
#include "File.h"
#include "FolderFiles.h"

namespace ls::platform::registry {

namespace {

// A removal first renames the key's folder to a name of this prefix in its
// parent (".deleted-<pid>-<n>"), which no key has.
constexpr const char* kAsidePrefix = ".deleted-";

bool IsAside(const std::string& name) { return name.rfind(kAsidePrefix, 0) == 0; }

bool RemoveKeyAndContents(const FolderHandle& parent, const std::string& entry, const FolderHandle& folder,
                          bool subkeys, uint32_t* error);

// The key folders this process found with nothing left to tidy, in the
// state they had then (by device and inode): they are looked at again only
// once they change, so that every lookup can tidy on its way.
std::mutex gTidiedLock;
std::map<std::pair<uint64_t, uint64_t>, FolderState> gTidied;

// Removes the key folder `entry` of the open `parent`, held as `folder`,
// and with `subkeys` everything in it: each subkey first, under its lock,
// the same way (a key moved aside by a removal that still runs is left to
// it), a link or file in it itself, then the values, then the folder. A
// key that cannot be removed so keeps its values (written back when its
// folder stays) and the removal stops there; what it removed stays
// removed. Without `subkeys` anything in it but its values fails it with
// kDirNotEmpty, and nothing changes.
bool RemoveKeyAndContents(const FolderHandle& parent, const std::string& entry, const FolderHandle& folder,
                          bool subkeys, uint32_t* error) {
    uint32_t first = winerr::kSuccess;
    const auto fail = [&first](uint32_t code) {
        if (first == winerr::kSuccess) first = code;
    };
    TidyKey(folder, true);
    bool hasValues = false;
    std::vector<DirEntry> entries;
    if (const Reading listed = ListFolder(folder, entries); !listed.Read())
        return detail::Failed(error, WinErrorOf(listed));
    for (const DirEntry& e : entries) {
        if (e.name == kValuesFile) {
            hasValues = true;
        } else if (!subkeys) {
            fail(winerr::kDirNotEmpty);
        } else if ((IsFileBesideName(e.name) || IsEarlierFileBesideName(e.name)) && !e.directory) {
            fail(winerr::kSharingViolation); // its writer still runs
        } else if (e.directory && !e.link) {
            FolderHandle sub;
            if (!sub.OpenIn(folder, e.name)) {
                fail(winerr::kAccessDenied);
            } else {
                const bool aside = IsAside(e.name);
                const KeyLock subLock(sub, !aside);
                uint32_t code = winerr::kAccessDenied;
                if (aside && !subLock.Locked()) fail(winerr::kSharingViolation); // another removal's, still running
                else if (!RemoveKeyAndContents(folder, e.name, sub, true, &code)) fail(code);
            }
        } else if (!RemoveAt(folder.Descriptor(), e.name.c_str(), 0)) {
            fail(WinErrorFromErrno(errno));
        }
        if (first != winerr::kSuccess) return detail::Failed(error, first);
    }
    std::string values;
    if (hasValues) {
        // Values that cannot be read are not to be lost: the key stays whole.
        const Reading read = ReadFileIn(folder, kValuesFile, values);
        if (read.Failed()) return detail::Failed(error, WinErrorOf(read));
        hasValues = read.Read();
        if (hasValues && !RemoveAt(folder.Descriptor(), kValuesFile, 0) && errno != ENOENT)
            return detail::Failed(error, WinErrorFromErrno(errno));
    }
    if (RemoveDirectoryIn(parent, entry, error)) return true;
    // The folder stays: its values go back (what cannot be written back is told).
    uint32_t written = winerr::kSuccess;
    if (hasValues && !ReplaceFileIn(folder, kValuesFile, values, 0600, &written)) detail::Failed(error, written);
    return false;
}

// Renames the entry `from` of the open folder to `to` when nothing has that
// name (where the file system cannot refuse a name taken in the rename
// itself, a plain rename; a folder of that name is taken only when empty).
bool RenameInFolder(const FolderHandle& folder, const std::string& from, const std::string& to) {
    const int fd = folder.Descriptor();
    if (RenameAt(fd, from.c_str(), fd, to.c_str(), RENAME_NOREPLACE)) return true;
    return errno == EINVAL && RenameAt(fd, from.c_str(), fd, to.c_str());
}

} // namespace

// Takes away what writers and removals that died left in the open key
// folder: the files beside its values that nobody writes, and the folders
// of keys moved aside whose removal holds no lock on them any more, which
// are removed as that removal would have (RemoveKeyAndContents). What
// a writer or a removal that still runs holds is never touched. Unless
// `afresh`, a folder found tidy is looked at again only once it changed.
void TidyKey(const FolderHandle& folder, bool afresh) {
    struct stat st;
    if (::fstat(folder.Descriptor(), &st) != 0) return;
    if (!afresh) {
        const std::lock_guard<std::mutex> lock(gTidiedLock);
        const auto it = gTidied.find(FolderId(st));
        if (it != gTidied.end() && Unchanged(it->second, st)) return;
    }
    std::vector<std::string> asides;
    size_t besides = 0;
    // Only the store writes in a key's folder: the files beside of its
    // earlier versions are surely its own too. A folder that cannot be read
    // is not tidied now (and not taken for tidy).
    const Reading read = ForEachEntryIn(folder.Descriptor(), [&](const char* name, unsigned char type) {
        if (name[0] != '.') return true;
        if (type != DT_REG && IsAside(name)) asides.push_back(name);
        besides += IsFileBesideName(name) || IsEarlierFileBesideName(name);
        return true;
    });
    if (!read.Read()) return;
    bool left = besides && TakeAbandonedFilesBeside(folder.Descriptor(), std::string(), true) < besides;
    for (const std::string& name : asides) {
        FolderHandle aside;
        if (!aside.OpenIn(folder, name)) continue;
        const KeyLock free(aside, false);
        left = !(free.Locked() && RemoveKeyAndContents(folder, name, aside, true, nullptr)) || left;
    }
    if (left || ::fstat(folder.Descriptor(), &st) != 0) return;
    const std::lock_guard<std::mutex> lock(gTidiedLock);
    TakeState(gTidied[FolderId(st)], st);
}

// Removes the key folder `entry` of the open `parent`, held as `key` (its
// subkeys too with `tree`), as one change: under the key's lock, which the
// removal holds to its end, the folder is renamed aside in the parent, so
// that the key is gone at once, and then removed there
// (RemoveKeyAndContents). A key that cannot be removed so is put back
// under its name with what it has left; one that cannot even be put back
// fails with that reason, left aside (gone under its name), and the next
// one to tidy the parent completes its removal, as it does the removal of
// one that died on the way (TidyKey).
bool RemoveKeyFolder(const FolderHandle& parent, const std::string& entry, const FolderHandle& key, bool tree,
                     uint32_t* error) {
    static std::atomic<unsigned> taken{0};
    const KeyLock lock(key); // no writer of its values meanwhile
    TidyKey(key, true);
    bool more = false; // than its values: without `tree` that refuses before anything changes
    if (!tree) {
        const Reading read = ForEachEntryIn(key.Descriptor(), [&more](const char* name, unsigned char) {
            more = std::strcmp(name, ".") != 0 && std::strcmp(name, "..") != 0 && std::strcmp(name, kValuesFile) != 0;
            return !more;
        });
        if (!read.Read()) return detail::Failed(error, WinErrorOf(read));
    }
    if (more) return detail::Failed(error, winerr::kDirNotEmpty);
    std::string aside;
    bool renamed = false;
    for (int attempt = 0; attempt < 100 && !renamed; ++attempt) {
        aside = kAsidePrefix + std::to_string(::getpid()) + "-" + std::to_string(taken++);
        renamed = RenameInFolder(parent, entry, aside);
        if (!renamed && errno != EEXIST && errno != ENOTEMPTY && errno != ENOTDIR) break;
    }
    if (!renamed) return detail::Failed(error, WinErrorFromErrno(errno));
    // What was renamed must be the folder held, not a link put in its place meanwhile.
    struct stat held, moved;
    const bool same = ::fstat(key.Descriptor(), &held) == 0 &&
                      ::fstatat(parent.Descriptor(), aside.c_str(), &moved, AT_SYMLINK_NOFOLLOW) == 0 &&
                      held.st_dev == moved.st_dev && held.st_ino == moved.st_ino;
    uint32_t why = winerr::kAccessDenied;
    if (same && RemoveKeyAndContents(parent, aside, key, tree, &why)) return detail::Succeeded(error);
    if (!RenameInFolder(parent, aside, entry)) return detail::Failed(error, WinErrorFromErrno(errno));
    return detail::Failed(error, why);
}

} // namespace ls::platform::registry
