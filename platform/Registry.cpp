// The file-backed registry: keys as owner-only folders, values in one file
// per key, names without regard to case.
#include "Registry.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <functional>
#include <map>
#include <mutex>
#include <strings.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <unordered_map>
#include <utility>

#include "ConfigFiles.h"
#include "DrivesDetail.h"
#include "File.h"
#include "FolderFiles.h"
#include "FolderHandle.h"

namespace ls::platform {

namespace {

constexpr const char* kValuesFile = ".values";

bool CaseLess(const std::string& a, const std::string& b) {
    const int c = ::strcasecmp(a.c_str(), b.c_str());
    return c != 0 ? c < 0 : a < b;
}

// A byte stored as it is, or as %XX.
bool PlainByte(unsigned char c) { return c > 0x20 && c < 0x7F && c != '%' && c != '/'; }

std::string Escape(const std::string& text, bool keyName) {
    static const char kHex[] = "0123456789ABCDEF";
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        // A key name starting with '.' would be taken for "." or ".." or for
        // the values file: escaped like any other awkward byte.
        if (PlainByte(c) && !(keyName && i == 0 && c == '.')) {
            out += char(c);
        } else {
            out += '%';
            out += kHex[c >> 4];
            out += kHex[c & 15];
        }
    }
    return out;
}

int HexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

std::string Unescape(const char* b, const char* e) {
    std::string out;
    while (b < e) {
        if (*b == '%' && e - b >= 3 && HexValue(b[1]) >= 0 && HexValue(b[2]) >= 0) {
            out += char(HexValue(b[1]) * 16 + HexValue(b[2]));
            b += 3;
        } else {
            out += *b++;
        }
    }
    return out;
}

// True when the name of the open folder is a folder itself, not a link.
bool IsFolderIn(const FolderHandle& folder, const std::string& name) {
    struct stat st;
    return ::fstatat(folder.Descriptor(), name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISDIR(st.st_mode);
}

// True for an entry of the open folder that can be a key: a folder, not a
// link, and no name starting with '.' (".", "..", the values file, the
// files beside it, keys moved aside to be removed). The entry's own type
// tells, where the file system gives it: a key of many subkeys is read
// without a call per subkey.
bool IsKeyFolder(const FolderHandle& folder, const char* name, unsigned char type) {
    return name[0] != '.' && (type == DT_DIR || (type == DT_UNKNOWN && IsFolderIn(folder, name)));
}

// The sub-folders of an open folder that can be keys.
std::vector<std::string> KeyFolders(const FolderHandle& folder) {
    std::vector<std::string> names;
    ForEachEntryIn(folder.Descriptor(), [&](const char* name, unsigned char type) {
        if (IsKeyFolder(folder, name, type)) names.push_back(name);
        return true;
    });
    return names;
}

// The subkeys a key's folder held when it was last read, kept for as long
// as the folder is seen unchanged: the same folder, the same link count
// (which counts its sub-folders, so a subkey made or deleted changes it) and
// the same times. Subkeys this process makes or deletes are noted in it. A
// key of many subkeys is so not read again for every name it lacks.
struct FolderState {
    uint64_t links = 0;
    int64_t modified = 0, changed = 0;
};
struct Listing : FolderState {
    std::unordered_map<std::string, std::string> entries; // unescaped name in lower case -> folder entry
};
std::mutex gListingsLock;
std::map<std::pair<uint64_t, uint64_t>, Listing> gListings; // by the key folder's device and inode

std::pair<uint64_t, uint64_t> FolderId(const struct stat& st) { return {uint64_t(st.st_dev), uint64_t(st.st_ino)}; }

int64_t Nanoseconds(const timespec& t) { return int64_t(t.tv_sec) * 1000000000 + t.tv_nsec; }

// A file system that counts sub-folders in a folder's links (not btrfs, say) has at least 2.
bool CountsFolders(const struct stat& st) { return st.st_nlink >= 2; }

bool Unchanged(const FolderState& l, const struct stat& st) {
    return l.links == uint64_t(st.st_nlink) && l.modified == Nanoseconds(st.st_mtim) &&
           l.changed == Nanoseconds(st.st_ctim);
}

void TakeState(FolderState& l, const struct stat& st) {
    l.links = uint64_t(st.st_nlink);
    l.modified = Nanoseconds(st.st_mtim);
    l.changed = Nanoseconds(st.st_ctim);
}

std::string StoredName(const char* entry) {
    return FoldCase(strchr(entry, '%') ? Unescape(entry, entry + strlen(entry)) : std::string(entry));
}

// The folder entry of the sub-folder whose unescaped name in lower case is
// `folded`, from the kept listing when the folder is unchanged, else from
// the folder as read now (kept when its links count its sub-folders).
bool FindListed(const FolderHandle& folder, const std::string& folded, std::string& entry) {
    struct stat st;
    if (::fstat(folder.Descriptor(), &st) != 0) return false;
    const std::lock_guard<std::mutex> lock(gListingsLock);
    auto it = gListings.find(FolderId(st));
    if (it == gListings.end() || !Unchanged(it->second, st)) {
        Listing read;
        TakeState(read, st);
        for (const std::string& name : KeyFolders(folder)) read.entries.emplace(StoredName(name.c_str()), name);
        const auto found = read.entries.find(folded);
        if (!CountsFolders(st)) {
            if (found == read.entries.end()) return false;
            entry = found->second;
            return true;
        }
        it = gListings.insert_or_assign(FolderId(st), std::move(read)).first;
    }
    const auto found = it->second.entries.find(folded);
    if (found == it->second.entries.end()) return false;
    entry = found->second;
    return true;
}

// This process made (or deleted) the sub-folder `entry`: the kept listing
// follows when nothing else changed the folder's sub-folders meanwhile.
void NoteSubkey(const FolderHandle& folder, const std::string& entry, bool made) {
    struct stat st;
    if (::fstat(folder.Descriptor(), &st) != 0) return;
    const std::lock_guard<std::mutex> lock(gListingsLock);
    const auto it = gListings.find(FolderId(st));
    if (it == gListings.end()) return;
    Listing& l = it->second;
    if (uint64_t(st.st_nlink) != (made ? l.links + 1 : l.links - 1)) {
        gListings.erase(it);
        return;
    }
    if (made) l.entries.emplace(StoredName(entry.c_str()), entry);
    else l.entries.erase(StoredName(entry.c_str()));
    TakeState(l, st);
}

// Opens the subkey `name` of the open folder, found without regard to case
// (the name as it is spelt first, without reading the folder), and gives
// its folder entry. False when there is none: a link is no key.
bool OpenSubkey(const FolderHandle& folder, const std::string& name, FolderHandle& key, std::string& entry) {
    entry = Escape(name, true);
    if (key.OpenIn(folder, entry)) return true;
    std::string listed;
    if (!FindListed(folder, FoldCase(name), listed) || listed == entry) return false;
    entry = listed;
    return key.OpenIn(folder, entry);
}

// True when the open folder has an entry of the key's name in any spelling,
// whatever it is: a link or a file there too.
bool HasEntryNamed(const FolderHandle& folder, const std::string& name) {
    struct stat st;
    if (::fstatat(folder.Descriptor(), Escape(name, true).c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0) return true;
    const std::string folded = FoldCase(name);
    for (const DirEntry& e : ListFolder(folder))
        if (e.name[0] != '.' && StoredName(e.name.c_str()) == folded) return true;
    return false;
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

// Takes away what writers and removals that died left in the open key
// folder: the files beside its values that nobody writes, and the folders
// of keys moved aside whose removal holds no lock on them any more, which
// are removed as that removal would have (RemoveKeyAndContents). What
// a writer or a removal that still runs holds is never touched. Unless
// `afresh`, a folder found tidy is looked at again only once it changed.
void TidyKey(const FolderHandle& folder, bool afresh = false) {
    struct stat st;
    if (::fstat(folder.Descriptor(), &st) != 0) return;
    if (!afresh) {
        const std::lock_guard<std::mutex> lock(gTidiedLock);
        const auto it = gTidied.find(FolderId(st));
        if (it != gTidied.end() && Unchanged(it->second, st)) return;
    }
    std::vector<std::string> asides;
    size_t besides = 0;
    ForEachEntryIn(folder.Descriptor(), [&](const char* name, unsigned char type) {
        if (name[0] != '.') return true;
        if (type != DT_REG && IsAside(name)) asides.push_back(name);
        besides += IsFileBesideName(name);
        return true;
    });
    bool left = besides && TakeAbandonedFilesBeside(folder.Descriptor()) < besides;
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
    for (const DirEntry& e : ListFolder(folder)) {
        if (e.name == kValuesFile) {
            hasValues = true;
        } else if (!subkeys) {
            fail(winerr::kDirNotEmpty);
        } else if (IsFileBesideName(e.name) && !e.directory) {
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
        } else if (::unlinkat(folder.Descriptor(), e.name.c_str(), 0) != 0) {
            fail(WinErrorFromErrno(errno));
        }
        if (first != winerr::kSuccess) return detail::Failed(error, first);
    }
    std::string values;
    if (hasValues) {
        if (!ReadFileIn(folder, kValuesFile, values, error)) return false; // not to be lost
        if (::unlinkat(folder.Descriptor(), kValuesFile, 0) != 0 && errno != ENOENT)
            return detail::Failed(error, WinErrorFromErrno(errno));
    }
    if (RemoveDirectoryIn(parent, entry, error)) return true;
    if (hasValues) ReplaceFileIn(folder, kValuesFile, values, 0600);
    return false;
}

// Renames the entry `from` of the open folder to `to` when nothing has that
// name (where the file system cannot refuse a name taken in the rename
// itself, a plain rename; a folder of that name is taken only when empty).
bool RenameInFolder(const FolderHandle& folder, const std::string& from, const std::string& to) {
    const int fd = folder.Descriptor();
    if (::renameat2(fd, from.c_str(), fd, to.c_str(), RENAME_NOREPLACE) == 0) return true;
    return errno == EINVAL && ::renameat(fd, from.c_str(), fd, to.c_str()) == 0;
}

// Removes the key folder `entry` of the open `parent`, held as `key` (its
// subkeys too with `tree`), as one change: under the key's lock, which the
// removal holds to its end, the folder is renamed aside in the parent, so
// that the key is gone at once, and then removed there
// (RemoveKeyAndContents). A key that cannot be removed so is put back
// under its name with what it has left. A removal that dies on the way
// leaves the folder aside without a lock, and the next one to tidy the
// parent completes it (TidyKey).
bool RemoveKeyFolder(const FolderHandle& parent, const std::string& entry, const FolderHandle& key, bool tree,
                     uint32_t* error) {
    static std::atomic<unsigned> taken{0};
    const KeyLock lock(key); // no writer of its values meanwhile
    TidyKey(key, true);
    bool more = false; // than its values: without `tree` that refuses before anything changes
    if (!tree)
        ForEachEntryIn(key.Descriptor(), [&more](const char* name, unsigned char) {
            more = std::strcmp(name, ".") != 0 && std::strcmp(name, "..") != 0 && std::strcmp(name, kValuesFile) != 0;
            return !more;
        });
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
    RenameInFolder(parent, aside, entry);
    return detail::Failed(error, why);
}

} // namespace

bool RegKey::NameFits(const std::string& name) {
    constexpr size_t kMaxFileName = 255;
    return !name.empty() && name.size() <= kMaxNameLength && name.find('\\') == std::string::npos &&
           Escape(name, true).size() <= kMaxFileName;
}

Registry::Registry() : root_(DefaultRoot()) {}
Registry::Registry(std::string root) : root_(std::move(root)) {}

std::string Registry::DefaultRoot() { return SandboxRoot("LINESCOPE_REGISTRY_ROOT", "registry"); }

bool RegKey::Walk(std::shared_ptr<const FolderHandle> folder, const char* path, bool create) {
    folder_.reset();
    if (!folder || !path) return false;
    const char* p = path;
    while (*p) {
        const char* end = strchr(p, '\\');
        if (!end) end = p + strlen(p);
        const std::string part(p, end);
        p = *end ? end + 1 : end;
        if (part.empty()) continue;
        auto next = std::make_shared<FolderHandle>();
        std::string entry;
        TidyKey(*folder); // a removal that died there is completed before its subkeys are looked for
        if (!OpenSubkey(*folder, part, *next, entry)) {
            if (!create) return false;
            entry = Escape(part, true);
            if (::mkdirat(folder->Descriptor(), entry.c_str(), 0700) == 0) NoteSubkey(*folder, entry, true);
            else if (errno != EEXIST) return false;
            // Only a folder will do (one made meanwhile too), never a link or
            // a file of that name.
            if (!next->OpenIn(*folder, entry)) return false;
            ::fchmod(next->Descriptor(), 0700);
        }
        folder = std::move(next);
    }
    folder_ = std::move(folder);
    return true;
}

bool RegKey::WalkFromRoot(const Registry& registry, const char* path, bool create) {
    folder_.reset();
    auto root = std::make_shared<FolderHandle>();
    return root->OpenRoot(registry.Root(), create) && Walk(std::move(root), path, create);
}

bool RegKey::Open(const Registry& registry, const char* path) { return WalkFromRoot(registry, path, false); }
bool RegKey::Open(const RegKey& parent, const char* subPath) { return Walk(parent.folder_, subPath, false); }
bool RegKey::Create(const Registry& registry, const char* path) { return WalkFromRoot(registry, path, true); }
bool RegKey::Create(const RegKey& parent, const char* subPath) { return Walk(parent.folder_, subPath, true); }

bool RegKey::LoadValues(std::vector<Value>& values) const {
    values.clear();
    if (!IsOpen()) return false;
    TidyKey(*folder_);
    std::string content;
    if (!ReadFileIn(*folder_, kValuesFile, content)) return true; // no values yet
    // One value per line: name, tab, type number, tab, data.
    size_t start = 0;
    while (start < content.size()) {
        size_t nl = content.find('\n', start);
        if (nl == std::string::npos) nl = content.size();
        const char* b = content.data() + start;
        const char* e = content.data() + nl;
        start = nl + 1;
        const char* t1 = static_cast<const char*>(memchr(b, '\t', size_t(e - b)));
        if (!t1) continue;
        const char* t2 = static_cast<const char*>(memchr(t1 + 1, '\t', size_t(e - t1 - 1)));
        if (!t2) continue;
        Value v;
        v.name = Unescape(b, t1);
        v.type = RegType(strtoul(std::string(t1 + 1, t2).c_str(), nullptr, 10));
        v.data = Unescape(t2 + 1, e);
        values.push_back(std::move(v));
    }
    return true;
}

bool RegKey::Change(const char* name, const Value* replacement) const {
    if (!name) return false;
    return Rewrite([&](std::vector<Value>& values) {
        if (replacement) {
            Put(values, *replacement);
            return true;
        }
        auto it = std::find_if(values.begin(), values.end(),
                               [&](const Value& v) { return ::strcasecmp(v.name.c_str(), name) == 0; });
        if (it == values.end()) return false;
        values.erase(it);
        return true;
    });
}

void RegKey::Put(std::vector<Value>& values, const Value& value) {
    auto it = std::find_if(values.begin(), values.end(),
                           [&](const Value& v) { return ::strcasecmp(v.name.c_str(), value.name.c_str()) == 0; });
    if (it == values.end()) {
        values.push_back(value);
        return;
    }
    it->type = value.type; // the stored name keeps its spelling
    it->data = value.data;
}

bool RegKey::Rewrite(const std::function<bool(std::vector<Value>&)>& edit) const {
    if (!IsOpen()) return false;
    KeyLock lock(*folder_);
    if (!lock.Held()) return false;
    std::vector<Value> values;
    LoadValues(values);
    if (!edit(values)) return false;
    std::string out;
    for (const Value& v : values) {
        out += Escape(v.name, false);
        out += '\t';
        out += std::to_string(uint32_t(v.type));
        out += '\t';
        out += Escape(v.data, false);
        out += '\n';
    }
    return ReplaceFileIn(*folder_, kValuesFile, out, 0600);
}

RegStatus RegKey::QueryValue(const char* name, RegType* type, void* data, size_t* size) const {
    std::vector<Value> values;
    if (!name || !LoadValues(values)) return RegStatus::kFailed;
    for (const Value& v : values) {
        if (::strcasecmp(v.name.c_str(), name) != 0) continue;
        if (type) *type = v.type;
        if (data) {
            if (!size || *size < v.data.size()) {
                if (size) *size = v.data.size();
                return RegStatus::kMoreData;
            }
            memcpy(data, v.data.data(), v.data.size());
        }
        if (size) *size = v.data.size();
        return RegStatus::kOk;
    }
    return RegStatus::kNotFound;
}

bool RegKey::GetString(const char* name, std::string& text) const {
    std::vector<Value> values;
    if (!name || !LoadValues(values)) return false;
    for (const Value& v : values) {
        if (::strcasecmp(v.name.c_str(), name) != 0) continue;
        if (v.type != RegType::kString && v.type != RegType::kExpandString && v.type != RegType::kMultiString)
            return false;
        text.assign(v.data.c_str()); // up to the first NUL
        return true;
    }
    return false;
}

bool RegKey::GetDword(const char* name, uint32_t& value) const {
    RegType type;
    uint8_t b[4];
    size_t size = sizeof b;
    if (QueryValue(name, &type, b, &size) != RegStatus::kOk || type != RegType::kDword || size != 4) return false;
    value = uint32_t(b[0]) | uint32_t(b[1]) << 8 | uint32_t(b[2]) << 16 | uint32_t(b[3]) << 24;
    return true;
}

bool RegKey::HasValue(const char* name) const { return QueryValue(name, nullptr, nullptr, nullptr) == RegStatus::kOk; }

bool RegKey::SetValue(const char* name, RegType type, const void* data, size_t size) const {
    if (!name || (size && !data)) return false;
    Value v{name, type, std::string(static_cast<const char*>(data), size)};
    return Change(name, &v);
}

bool RegKey::SetValues(const std::vector<NamedValue>& named) const {
    return Rewrite([&](std::vector<Value>& values) {
        for (const NamedValue& v : named) Put(values, v);
        return true;
    });
}

std::vector<RegKey::NamedValue> RegKey::Values() const {
    std::vector<Value> values;
    LoadValues(values);
    return values;
}

bool RegKey::ReplaceValues(const std::vector<NamedValue>& named) const {
    return Rewrite([&](std::vector<Value>& values) {
        values = named;
        return true;
    });
}

bool RegKey::SetString(const char* name, const char* text, RegType type) const {
    if (!text) return false;
    return SetValue(name, type, text, strlen(text) + 1);
}

bool RegKey::SetDword(const char* name, uint32_t value) const {
    const uint8_t b[4] = {uint8_t(value), uint8_t(value >> 8), uint8_t(value >> 16), uint8_t(value >> 24)};
    return SetValue(name, RegType::kDword, b, sizeof b);
}

bool RegKey::DeleteValue(const char* name) const { return Change(name, nullptr); }

std::vector<std::string> RegKey::SubkeyNames() const {
    std::vector<std::string> names;
    if (!IsOpen()) return names;
    TidyKey(*folder_);
    for (const std::string& entry : KeyFolders(*folder_))
        names.push_back(Unescape(entry.data(), entry.data() + entry.size()));
    std::sort(names.begin(), names.end(), CaseLess);
    return names;
}

bool RegKey::HasSubkeys() const {
    if (!IsOpen()) return false;
    TidyKey(*folder_);
    // A folder's link count counts its sub-folders where the file system
    // keeps it so: 2 is none. Else the entries tell, up to the first key.
    struct stat st;
    if (::fstat(folder_->Descriptor(), &st) == 0 && st.st_nlink == 2) return false;
    bool found = false;
    ForEachEntryIn(folder_->Descriptor(), [&](const char* name, unsigned char type) {
        found = IsKeyFolder(*folder_, name, type);
        return !found;
    });
    return found;
}

bool RegKey::EnumKey(size_t index, std::string& name) const {
    const std::vector<std::string> names = SubkeyNames();
    if (index >= names.size()) return false;
    name = names[index];
    return true;
}

std::vector<std::string> RegKey::ValueNames() const {
    std::vector<Value> values;
    LoadValues(values);
    std::vector<std::string> names;
    for (const Value& v : values) names.push_back(v.name);
    std::sort(names.begin(), names.end(), CaseLess);
    return names;
}

bool RegKey::DeleteSubkey(const char* name, bool tree, uint32_t* error) const {
    if (!IsOpen() || !name) return detail::Failed(error, winerr::kPathNotFound);
    TidyKey(*folder_);
    auto held = std::make_shared<FolderHandle>();
    std::string entry;
    if (!OpenSubkey(*folder_, name, *held, entry))
        return detail::Failed(error, HasEntryNamed(*folder_, name) ? winerr::kAccessDenied : winerr::kFileNotFound);
    const bool removed = RemoveKeyFolder(*folder_, entry, *held, tree, error);
    if (removed) NoteSubkey(*folder_, entry, false);
    return removed;
}

} // namespace ls::platform
