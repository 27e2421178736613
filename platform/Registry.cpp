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
#include "Durable.h"
#include "File.h"
#include "FolderFiles.h"
#include "FolderHandle.h"
#include "RegistryDetail.h"

namespace ls::platform {

namespace {

using namespace registry;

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

// The sub-folders of an open folder that can be keys (none when they cannot be read).
Reading KeyFolders(const FolderHandle& folder, std::vector<std::string>& names) {
    names.clear();
    const Reading read = ForEachEntryIn(folder.Descriptor(), [&](const char* name, unsigned char type) {
        if (IsKeyFolder(folder, name, type)) names.push_back(name);
        return true;
    });
    if (!read.Read()) names.clear();
    return read;
}

// The subkeys a key's folder held when it was last read, kept for as long
// as the folder is seen unchanged: the same folder, the same link count
// (which counts its sub-folders, so a subkey made or deleted changes it) and
// the same times. Subkeys this process makes or deletes are noted in it. A
// key of many subkeys is so not read again for every name it lacks.
struct Listing : FolderState {
    std::unordered_map<std::string, std::string> entries; // unescaped name in lower case -> folder entry
};
std::mutex gListingsLock;
std::map<std::pair<uint64_t, uint64_t>, Listing> gListings; // by the key folder's device and inode

// A file system that counts sub-folders in a folder's links (not btrfs, say) has at least 2.
bool CountsFolders(const struct stat& st) { return st.st_nlink >= 2; }

std::string StoredName(const char* entry) {
    return FoldCase(strchr(entry, '%') ? Unescape(entry, entry + strlen(entry)) : std::string(entry));
}

// The folder entry of the sub-folder whose unescaped name in lower case is
// `folded`, from the kept listing when the folder is unchanged, else from
// the folder as read now (kept when its links count its sub-folders):
// read, absent when there is none, a failure when the folder cannot be read.
Reading FindListed(const FolderHandle& folder, const std::string& folded, std::string& entry) {
    struct stat st;
    if (::fstat(folder.Descriptor(), &st) != 0) return Reading::Failure(errno);
    const std::lock_guard<std::mutex> lock(gListingsLock);
    auto it = gListings.find(FolderId(st));
    if (it == gListings.end() || !Unchanged(it->second, st)) {
        Listing listing;
        TakeState(listing, st);
        std::vector<std::string> names;
        if (const Reading read = KeyFolders(folder, names); !read.Read()) return read;
        for (const std::string& name : names) listing.entries.emplace(StoredName(name.c_str()), name);
        if (!CountsFolders(st)) {
            const auto found = listing.entries.find(folded);
            if (found == listing.entries.end()) return Reading::Nothing();
            entry = found->second;
            return Reading::Done();
        }
        it = gListings.insert_or_assign(FolderId(st), std::move(listing)).first;
    }
    const auto found = it->second.entries.find(folded);
    if (found == it->second.entries.end()) return Reading::Nothing();
    entry = found->second;
    return Reading::Done();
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

// Opens the folder entry of the open folder as a key's folder: absent when
// it is none (nothing there, or a link, which is no key), a failure when it
// is there and cannot be entered.
Reading EnterKey(const FolderHandle& folder, const std::string& entry, FolderHandle& key) {
    if (key.OpenIn(folder, entry)) return Reading::Done();
    const int why = errno;
    return why == ENOENT || why == ENOTDIR || why == ELOOP ? Reading::Nothing() : Reading::Failure(why);
}

// Opens the subkey `name` of the open folder, found without regard to case
// (the name as it is spelt first, without reading the folder), and gives
// its folder entry: absent when there is none (a link is no key), a failure
// when the folder or the key's folder cannot be read.
Reading OpenSubkey(const FolderHandle& folder, const std::string& name, FolderHandle& key, std::string& entry) {
    entry = Escape(name, true);
    if (const Reading spelt = EnterKey(folder, entry, key); !spelt.Absent()) return spelt;
    std::string listed;
    const Reading found = FindListed(folder, FoldCase(name), listed);
    if (!found.Read() || listed == entry) return found.Read() ? Reading::Nothing() : found;
    entry = listed;
    return EnterKey(folder, entry, key);
}

// True when the open folder has an entry of the key's name in any spelling,
// whatever it is: a link or a file there too (or may have: the folder
// cannot be read).
bool HasEntryNamed(const FolderHandle& folder, const std::string& name) {
    struct stat st;
    if (::fstatat(folder.Descriptor(), Escape(name, true).c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0) return true;
    const std::string folded = FoldCase(name);
    std::vector<DirEntry> entries;
    if (ListFolder(folder, entries).Failed()) return true;
    for (const DirEntry& e : entries)
        if (e.name[0] != '.' && StoredName(e.name.c_str()) == folded) return true;
    return false;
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

Reading RegKey::Walk(std::shared_ptr<const FolderHandle> folder, const char* path, bool create) {
    folder_.reset();
    if (!folder || !path) return Reading::Failure(EINVAL);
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
        const Reading found = OpenSubkey(*folder, part, *next, entry);
        if (found.Failed() || (found.Absent() && !create)) return found;
        if (found.Absent()) {
            entry = Escape(part, true);
            if (MakeFolderAt(folder->Descriptor(), entry.c_str(), 0700)) NoteSubkey(*folder, entry, true);
            else if (errno != EEXIST) return Reading::Failure(errno);
            // Only a folder will do (one made meanwhile too), never a link or
            // a file of that name.
            if (!next->OpenIn(*folder, entry)) return Reading::Failure(errno == ENOENT ? ENOTDIR : errno);
            ::fchmod(next->Descriptor(), 0700);
        }
        folder = std::move(next);
    }
    folder_ = std::move(folder);
    return Reading::Done();
}

Reading RegKey::WalkFromRoot(const Registry& registry, const char* path, bool create) {
    folder_.reset();
    auto root = std::make_shared<FolderHandle>();
    uint32_t error = 0;
    if (!root->OpenRoot(registry.Root(), create, &error))
        return error == winerr::kPathNotFound && !create ? Reading::Nothing() : Reading::Failure(errno);
    return Walk(std::move(root), path, create);
}

Reading RegKey::Find(const Registry& registry, const char* path) { return WalkFromRoot(registry, path, false); }
Reading RegKey::Find(const RegKey& parent, const char* subPath) { return Walk(parent.folder_, subPath, false); }
bool RegKey::Open(const Registry& registry, const char* path) { return Find(registry, path).Read(); }
bool RegKey::Open(const RegKey& parent, const char* subPath) { return Find(parent, subPath).Read(); }
bool RegKey::Create(const Registry& registry, const char* path) { return WalkFromRoot(registry, path, true).Read(); }
bool RegKey::Create(const RegKey& parent, const char* subPath) { return Walk(parent.folder_, subPath, true).Read(); }

Reading RegKey::LoadValues(std::vector<NamedValue>& values) const {
    values.clear();
    if (!IsOpen()) return Reading::Failure(EBADF);
    TidyKey(*folder_);
    std::string content;
    // No values file: a key without values yet; one that cannot be read is a failure.
    if (const Reading read = ReadFileIn(*folder_, kValuesFile, content); !read.Read())
        return read.Failed() ? read : Reading::Done();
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
        NamedValue v;
        v.name = Unescape(b, t1);
        v.type = RegType(strtoul(std::string(t1 + 1, t2).c_str(), nullptr, 10));
        v.data = Unescape(t2 + 1, e);
        values.push_back(std::move(v));
    }
    return Reading::Done();
}

bool RegKey::Change(const char* name, const NamedValue* replacement) const {
    if (!name) return false;
    return Rewrite([&](std::vector<NamedValue>& values) {
        if (replacement) {
            Put(values, *replacement);
            return true;
        }
        auto it = std::find_if(values.begin(), values.end(),
                               [&](const NamedValue& v) { return ::strcasecmp(v.name.c_str(), name) == 0; });
        if (it == values.end()) return false;
        values.erase(it);
        return true;
    });
}

void RegKey::Put(std::vector<NamedValue>& values, const NamedValue& value) {
    auto it = std::find_if(values.begin(), values.end(),
                           [&](const NamedValue& v) { return ::strcasecmp(v.name.c_str(), value.name.c_str()) == 0; });
    if (it == values.end()) {
        values.push_back(value);
        return;
    }
    it->type = value.type; // the stored name keeps its spelling
    it->data = value.data;
}

bool RegKey::Rewrite(const std::function<bool(std::vector<NamedValue>&)>& edit) const {
    if (!IsOpen()) return false;
    KeyLock lock(*folder_);
    if (!lock.Held()) return false;
    std::vector<NamedValue> values;
    // Nothing is written over values that could not be read.
    if (const Reading read = LoadValues(values); read.Failed()) {
        errno = read.Error();
        return false;
    }
    if (!edit(values)) return false;
    std::string out;
    for (const NamedValue& v : values) {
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
    std::vector<NamedValue> values;
    if (!name) return RegStatus::kFailed;
    if (const Reading read = LoadValues(values); read.Failed()) {
        errno = read.Error(); // the system's reason for the caller
        return RegStatus::kFailed;
    }
    for (const NamedValue& v : values) {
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

Reading RegKey::Value(const char* name, NamedValue& value) const {
    std::vector<NamedValue> values;
    if (!name) return Reading::Failure(EINVAL);
    if (const Reading read = LoadValues(values); read.Failed()) return read;
    for (NamedValue& v : values) {
        if (::strcasecmp(v.name.c_str(), name) != 0) continue;
        value = std::move(v);
        return Reading::Done();
    }
    return Reading::Nothing();
}

bool RegKey::GetString(const char* name, std::string& text) const {
    NamedValue v;
    if (!Value(name, v).Read()) return false;
    if (v.type != RegType::kString && v.type != RegType::kExpandString && v.type != RegType::kMultiString) return false;
    text.assign(v.data.c_str()); // up to the first NUL
    return true;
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
    NamedValue v{name, type, std::string(static_cast<const char*>(data), size)};
    return Change(name, &v);
}

bool RegKey::SetValues(const std::vector<NamedValue>& named, const std::vector<std::string>& removed) const {
    return Rewrite([&](std::vector<NamedValue>& values) {
        for (const std::string& name : removed)
            values.erase(
                std::remove_if(values.begin(), values.end(),
                               [&](const NamedValue& v) { return ::strcasecmp(v.name.c_str(), name.c_str()) == 0; }),
                values.end());
        for (const NamedValue& v : named) Put(values, v);
        return true;
    });
}

Reading RegKey::Values(std::vector<NamedValue>& values) const { return LoadValues(values); }

bool RegKey::ReplaceValues(const std::vector<NamedValue>& named) const {
    return Rewrite([&](std::vector<NamedValue>& values) {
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

Reading RegKey::SubkeyNames(std::vector<std::string>& names) const {
    names.clear();
    if (!IsOpen()) return Reading::Failure(EBADF);
    TidyKey(*folder_);
    std::vector<std::string> entries;
    if (const Reading read = KeyFolders(*folder_, entries); !read.Read()) return read;
    for (const std::string& entry : entries) names.push_back(Unescape(entry.data(), entry.data() + entry.size()));
    std::sort(names.begin(), names.end(), CaseLess);
    return Reading::Done();
}

std::vector<std::string> RegKey::SubkeyNames() const {
    std::vector<std::string> names;
    static_cast<void>(SubkeyNames(names)); // none when they cannot be read
    return names;
}

Reading RegKey::HasSubkeys() const {
    if (!IsOpen()) return Reading::Failure(EBADF);
    TidyKey(*folder_);
    // A folder's link count counts its sub-folders where the file system
    // keeps it so: 2 is none. Else the entries tell, up to the first key.
    struct stat st;
    if (::fstat(folder_->Descriptor(), &st) != 0) return Reading::Failure(errno);
    if (st.st_nlink == 2) return Reading::Nothing();
    bool found = false;
    const Reading read = ForEachEntryIn(folder_->Descriptor(), [&](const char* name, unsigned char type) {
        found = IsKeyFolder(*folder_, name, type);
        return !found;
    });
    if (read.Failed()) return read;
    return found ? Reading::Done() : Reading::Nothing();
}

bool RegKey::EnumKey(size_t index, std::string& name) const {
    const std::vector<std::string> names = SubkeyNames();
    if (index >= names.size()) return false;
    name = names[index];
    return true;
}

Reading RegKey::ValueNames(std::vector<std::string>& names) const {
    names.clear();
    std::vector<NamedValue> values;
    if (const Reading read = LoadValues(values); read.Failed()) return read;
    for (const NamedValue& v : values) names.push_back(v.name);
    std::sort(names.begin(), names.end(), CaseLess);
    return Reading::Done();
}

bool RegKey::DeleteSubkey(const char* name, bool tree, uint32_t* error) const {
    if (!IsOpen() || !name) return detail::Failed(error, winerr::kPathNotFound);
    TidyKey(*folder_);
    auto held = std::make_shared<FolderHandle>();
    std::string entry;
    const Reading found = OpenSubkey(*folder_, name, *held, entry);
    if (found.Failed()) return detail::Failed(error, WinErrorOf(found));
    if (found.Absent())
        return detail::Failed(error, HasEntryNamed(*folder_, name) ? winerr::kAccessDenied : winerr::kFileNotFound);
    const bool removed = RemoveKeyFolder(*folder_, entry, *held, tree, error);
    if (removed) NoteSubkey(*folder_, entry, false);
    return removed;
}

} // namespace ls::platform
