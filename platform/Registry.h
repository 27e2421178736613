#pragma once
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "Reading.h"

// A registry kept in files: a tree of keys, each holding named values of a
// few types. The recorder reads machine settings from it and the installer
// writes its records into it.
//
//   Registry reg;                                    // LINESCOPE_REGISTRY_ROOT or the default
//   RegKey k;
//   if (k.Open(reg, "HKEY_LOCAL_MACHINE\\SOFTWARE\\CAPI20")) k.GetString("DeviceName", name);
//
// A key is a folder below the root (0700), its values one file in it (0600).
// Key and value names keep their spelling and compare without regard to
// case; subkeys are enumerated sorted by name without case. A write replaces
// the values file as a whole under a lock on the key, so readers never see
// half of it and writers of several processes do not lose each other's values.
//
// An open key holds its folder open (shared by copies of the RegKey), and
// everything below the root is read, made, replaced and removed relative to
// folders held so, never through a symbolic link: a key's folder is entered
// only where it is a folder, and a link put in a key's place is no key (the
// call that meets it fails), whatever it points to.
//
// A change that a process dies in the middle of leaves a key whole or gone:
// values are written beside the values file (FileBeside, whose writer holds
// a lock on it) and renamed over it; a key is removed by renaming its folder
// aside in its parent (".deleted-<pid>-<n>", under the key's lock, held to
// the end of the removal) and removing it there. What a writer or a removal
// that no longer runs left (its lock gone with it) belongs to the store:
// before a key's values are read or written, its subkeys listed or a subkey
// removed, the key's folder is rid of it (a removal left halfway is
// completed). What a writer or removal that still runs holds is never
// touched, and no enumeration shows it.
//
// A read that fails is never taken for "nothing there": only a key or a
// values file the system says is not there is missing (Reading.h). The
// lookups that give a Reading or a RegStatus tell a failure apart; the
// ones that give a bool (Open, GetString, GetDword, HasValue, SubkeyNames
// as a list) are for readers to whom a failure and a missing value are
// alike. A change writes nothing over values that could not be read, and
// every change is on the disk when it returns (Durable.h).
namespace ls::platform {

class FolderHandle;

enum class RegType : uint32_t {
    kNone = 0,
    kString = 1,       // REG_SZ
    kExpandString = 2, // REG_EXPAND_SZ
    kBinary = 3,       // REG_BINARY
    kDword = 4,        // REG_DWORD, 4 bytes little-endian
    kMultiString = 7,  // REG_MULTI_SZ
};

enum class RegStatus { kOk, kNotFound, kMoreData, kFailed };

class Registry {
public:
    Registry(); // DefaultRoot()
    explicit Registry(std::string root);
    // $LINESCOPE_REGISTRY_ROOT when set and not empty, else the folder
    // "registry" in the user's configuration folder.
    static std::string DefaultRoot();
    const std::string& Root() const { return root_; }

private:
    std::string root_;
};

class RegKey {
public:
    // The longest key name, in characters, as in the Windows registry.
    static constexpr size_t kMaxNameLength = 255;
    // True when a key of that name can be made: not empty, no '\\', at most
    // kMaxNameLength characters, and its stored form (awkward bytes take
    // three) fits a file name of this machine.
    static bool NameFits(const std::string& name);

    RegKey() = default;

    // Opens an existing key by its path below the root, parts separated by
    // '\' (empty parts are skipped): read when it is open, absent when a
    // part does not exist (or is a link: no key), a failure when a part is
    // there and cannot be entered or its parent's subkeys cannot be read.
    Reading Find(const Registry& registry, const char* path);
    Reading Find(const RegKey& parent, const char* subPath);
    // The same, true only when the key is open.
    bool Open(const Registry& registry, const char* path);
    bool Open(const RegKey& parent, const char* subPath);
    // The same, making every missing key on the way.
    bool Create(const Registry& registry, const char* path);
    bool Create(const RegKey& parent, const char* subPath);
    void Close() { folder_.reset(); }
    bool IsOpen() const { return folder_ != nullptr; }

    // As the Windows registry's query: `type` (may be null) gets the value's
    // type; with `data` null only the size is told; a buffer smaller than the
    // value gives kMoreData and the size needed, and copies nothing; the
    // key's values that cannot be read give kFailed.
    RegStatus QueryValue(const char* name, RegType* type, void* data, size_t* size) const;
    // A value for SetValues and Value: its name, type and bytes (a text with its NUL).
    struct NamedValue {
        std::string name;
        RegType type;
        std::string data;
    };
    // The value of that name: read, absent, or a failure when the key's
    // values cannot be read.
    Reading Value(const char* name, NamedValue& value) const;
    // A string value (kString, kExpandString or kMultiString) as it is
    // stored, up to its first NUL; false for a missing value or another type
    // (and for values that cannot be read).
    bool GetString(const char* name, std::string& text) const;
    bool GetDword(const char* name, uint32_t& value) const;
    bool HasValue(const char* name) const;

    // The changes: false (errno) when the key's values cannot be read or
    // written; nothing is written then.
    bool SetValue(const char* name, RegType type, const void* data, size_t size) const;
    // Deletes the values named in `removed` (those it holds) and writes every
    // value given, in one replacement of the key's values: a reader sees all
    // of the change or none of it.
    bool SetValues(const std::vector<NamedValue>& values, const std::vector<std::string>& removed = {}) const;
    // Every value of the key as stored, from one read of its values (none
    // is no failure); a failure when they cannot be read.
    Reading Values(std::vector<NamedValue>& values) const;
    // Makes the values given the key's only values, in one replacement of
    // its values: a reader sees the old ones or these.
    bool ReplaceValues(const std::vector<NamedValue>& values) const;
    // Stores the text with its terminating NUL.
    bool SetString(const char* name, const char* text, RegType type = RegType::kString) const;
    bool SetDword(const char* name, uint32_t value) const;
    bool DeleteValue(const char* name) const;

    // Names of the subkeys, sorted without regard to case; a failure when
    // they cannot be read.
    Reading SubkeyNames(std::vector<std::string>& names) const;
    // The same as a list, empty also when they cannot be read.
    std::vector<std::string> SubkeyNames() const;
    // Read when the key has a subkey, absent when it has none (without
    // reading the names of all), a failure when that cannot be read.
    Reading HasSubkeys() const;
    // The subkey at `index` of that order; false past the end.
    bool EnumKey(size_t index, std::string& name) const;
    // Names of the values, sorted without regard to case.
    Reading ValueNames(std::vector<std::string>& names) const;
    // Removes a subkey; with `tree` also one that has subkeys of its own.
    // False with the Win32 error in `error` (may be null): kFileNotFound
    // when the key has no entry of that name at all, kAccessDenied for a
    // link or a file in a key's place, kDirNotEmpty for subkeys (or
    // anything but its values) without `tree`, else what the system said.
    // A key that cannot be removed (a folder without write rights, say)
    // stays under its name and keeps its values; of a tree, what was
    // removed before the key that stopped it stays removed.
    bool DeleteSubkey(const char* name, bool tree, uint32_t* error = nullptr) const;

private:
    // Opens the key `path` below the folder held, each part entered
    // relative to the one before.
    Reading Walk(std::shared_ptr<const FolderHandle> folder, const char* path, bool create);
    Reading WalkFromRoot(const Registry& registry, const char* path, bool create);
    Reading LoadValues(std::vector<NamedValue>& values) const;
    // Sets (replacement) or deletes the value.
    bool Change(const char* name, const NamedValue* replacement) const;
    // Under the key's lock: the values as stored, edited, written back as a
    // whole unless the edit gives false.
    bool Rewrite(const std::function<bool(std::vector<NamedValue>&)>& edit) const;
    static void Put(std::vector<NamedValue>& values, const NamedValue& value);

    std::shared_ptr<const FolderHandle> folder_; // the key's folder, held open
};

} // namespace ls::platform
