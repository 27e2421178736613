// AddReg, DelReg and UpdateInis sections of an INF.
#include "InfSections.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <strings.h>

#include "DrivePaths.h"
#include "FolderFiles.h"
#include "HeldFolders.h"
#include "IniFile.h"

namespace ls::platform {

namespace {

constexpr uint32_t kBinary = 0x1;
constexpr uint32_t kNoClobber = 0x2;
constexpr uint32_t kDelValue = 0x4;
constexpr uint32_t kAppend = 0x8;
constexpr uint32_t kKeyOnly = 0x10;
constexpr uint32_t kOverwriteOnly = 0x20;
constexpr uint32_t kMultiString = 0x10000;
constexpr uint32_t kExpandString = 0x20000;
constexpr uint32_t kTypeMask = 0xFFFF0001;
constexpr uint32_t kDword = 0x10001;
constexpr uint32_t kNoType = 0x20001;

std::string KeyPath(const std::string& root, const std::string& sub) {
    return std::string(RegistryRootName(root.c_str())) + (sub.empty() ? "" : "\\" + sub);
}

bool OpenKey(const Registry& registry, const std::string& root, const std::string& sub, bool create, RegKey& key) {
    if (!RegistryRootName(root.c_str())) return false;
    const std::string path = KeyPath(root, sub);
    return create ? key.Create(registry, path.c_str()) : key.Open(registry, path.c_str());
}

// The first line that failed, with its place; false.
bool Fails(SectionFault* fault, SectionFault::Kind kind, const std::string& place, uint32_t error = 0) {
    if (fault && fault->kind == SectionFault::kNone) *fault = SectionFault{kind, place, error};
    return false;
}

bool SetError(uint32_t* error, uint32_t code) {
    if (error) *error = code;
    return code == winerr::kSuccess;
}

// The path before its last '\' (empty for a root) and the part after it.
std::pair<std::string, std::string> SplitLast(const std::string& path) {
    const size_t cut = path.find_last_of('\\');
    if (cut == std::string::npos) return {std::string(), path};
    return {path.substr(0, cut), path.substr(cut + 1)};
}

// True when the key exists, or may: a key on its way exists that cannot be
// entered (a folder this user may not enter), or a folder on the way cannot
// be read, so what it holds is unknown.
bool KeyMayExist(const Registry& registry, const std::string& path) {
    RegKey key;
    return !key.Find(registry, path.c_str()).Absent();
}

std::string MultiString(const std::vector<std::string>& strings) {
    std::string data;
    for (const std::string& s : strings) {
        data += s;
        data += '\0';
    }
    data += '\0';
    return data;
}

// True when the key (a path with its root, in any case) is `top` or lies below it.
bool AtOrBelow(const std::string& key, const std::string& top) {
    return ::strncasecmp(key.c_str(), top.c_str(), top.size()) == 0 &&
           (key.size() == top.size() || (key.size() > top.size() && key[top.size()] == '\\'));
}

// True when the key (a path with its root) is one of the keys kept or lies
// below one.
bool Kept(const std::vector<std::string>& keptKeys, const std::string& path) {
    return std::any_of(keptKeys.begin(), keptKeys.end(), [&](const std::string& k) { return AtOrBelow(path, k); });
}

// True when the value of the key is one of the values kept.
bool KeptValue(const KeptEntries& kept, const std::string& path, const std::string& name) {
    return std::any_of(kept.values.begin(), kept.values.end(), [&](const auto& v) {
        return ::strcasecmp(v.first.c_str(), path.c_str()) == 0 && ::strcasecmp(v.second.c_str(), name.c_str()) == 0;
    });
}

// A kept key or value that the line naming `line` would have deleted: told to the caller.
bool Spared(KeptByLines* left, const std::string& line, const std::string& key, const std::string& value = {}) {
    if (left) left->spared.push_back({line, key, value});
    return true;
}

// True when the key (a path with its root) lies above one of the keys kept,
// or holds a value kept or lies above its key: it stays, emptied of the rest.
bool Holds(const KeptEntries& kept, const std::string& path) {
    return std::any_of(kept.keys.begin(), kept.keys.end(),
                       [&](const std::string& k) { return k.size() > path.size() && AtOrBelow(k, path); }) ||
           std::any_of(kept.values.begin(), kept.values.end(), [&](const auto& v) { return AtOrBelow(v.first, path); });
}

// Deletes the tree of the key at `path` but the entries kept: every subkey
// that is neither kept nor holds a kept entry goes whole, one that holds
// one the same way, and the key's own values but those kept; the keys on
// the way to a kept entry stay for the caller to delete once the kept ones
// are gone. The kept entries met go into `left` with `line`, the key the
// line names. True when all else is gone (a key missing already is nothing
// to delete).
bool DeleteTreeBut(const Registry& registry, const std::string& path, const KeptEntries& kept, uint32_t* error,
                   const std::string& line = std::string(), KeptByLines* left = nullptr) {
    RegKey key;
    const Reading found = key.Find(registry, path.c_str());
    if (found.Absent()) return SetError(error, winerr::kSuccess);
    if (found.Failed()) return SetError(error, WinErrorOf(found));
    std::vector<std::string> names;
    if (const Reading listed = key.SubkeyNames(names); listed.Failed()) return SetError(error, WinErrorOf(listed));
    for (const std::string& name : names) {
        const std::string sub = path + "\\" + name;
        if (Kept(kept.keys, sub) && Spared(left, line, sub)) continue;
        const bool gone = Holds(kept, sub) ? DeleteTreeBut(registry, sub, kept, error, line, left)
                                           : DeleteRegistryEntry(registry, sub, nullptr, true, error);
        if (!gone) return false;
    }
    std::vector<RegKey::NamedValue> values;
    if (const Reading read = key.Values(values); read.Failed()) return SetError(error, WinErrorOf(read));
    std::vector<RegKey::NamedValue> stay;
    for (const RegKey::NamedValue& v : values)
        if (KeptValue(kept, path, v.name) && Spared(left, line, path, v.name)) stay.push_back(v);
    return SetError(error, values.size() == stay.size() || key.ReplaceValues(stay) ? winerr::kSuccess
                                                                                   : WinErrorFromErrno(errno));
}

bool ApplyAddRegLine(const InfFile& inf, const InfContext& line, const Registry& registry, const KeptEntries& kept,
                     KeptByLines* left) {
    const std::vector<std::string> f = inf.GetFields(line);
    if (f.empty()) return false;
    if (!RegistryRootName(f[0].c_str())) return true; // HKR and the like: nothing here
    const std::string sub = f.size() > 1 ? f[1] : std::string();
    const std::string name = f.size() > 2 ? f[2] : std::string();
    int32_t flagsField = 0;
    inf.GetIntField(line, 4, flagsField);
    const uint32_t flags = uint32_t(flagsField);
    const std::vector<std::string> values(f.size() > 4 ? f.begin() + 4 : f.end(), f.end());

    if (flags & kDelValue) {
        const std::string path = KeyPath(f[0], sub);
        return (Kept(kept.keys, path) && Spared(left, path, path)) ||
               (KeptValue(kept, path, name) && Spared(left, path, path, name)) ||
               DeleteRegistryEntry(registry, path, name.c_str(), false);
    }
    RegKey key;
    if (!OpenKey(registry, f[0], sub, true, key)) return false;
    if ((flags & kKeyOnly) || (f.size() <= 2)) return true;
    // Whether the value is there decides what the line writes: values that
    // cannot be read fail it.
    RegKey::NamedValue old;
    const Reading there = key.Value(name.c_str(), old);
    if (there.Failed()) return false;
    const bool exists = there.Read();
    if ((flags & kNoClobber) && exists) return true;
    if ((flags & kOverwriteOnly) && !exists) return true;

    const uint32_t type = flags & kTypeMask;
    if (type == kDword) {
        uint8_t b[4] = {0, 0, 0, 0};
        if (values.size() >= 4) {
            for (int i = 0; i < 4; ++i) b[i] = uint8_t(std::strtoul(values[size_t(i)].c_str(), nullptr, 16));
            return key.SetValue(name.c_str(), RegType::kDword, b, 4);
        }
        int32_t v = 0;
        inf.GetIntField(line, 5, v);
        return key.SetDword(name.c_str(), uint32_t(v));
    }
    if (type == kNoType || (type & kBinary)) {
        std::string data;
        for (const std::string& v : values) data += char(std::strtoul(v.c_str(), nullptr, 16));
        return key.SetValue(name.c_str(), type == kNoType ? RegType::kNone : RegType::kBinary, data.data(),
                            data.size());
    }
    if (type == kMultiString) {
        std::vector<std::string> strings;
        if ((flags & kAppend) && exists) {
            size_t size = 0;
            RegType t;
            if (key.QueryValue(name.c_str(), &t, nullptr, &size) == RegStatus::kOk && t == RegType::kMultiString) {
                std::string old(size, '\0');
                key.QueryValue(name.c_str(), &t, old.data(), &size);
                for (size_t i = 0; i < old.size();) {
                    const size_t z = old.find('\0', i);
                    const std::string s = old.substr(i, (z == std::string::npos ? old.size() : z) - i);
                    if (s.empty()) break;
                    strings.push_back(s);
                    i = z == std::string::npos ? old.size() : z + 1;
                }
            }
        }
        for (const std::string& v : values) {
            bool present = false;
            for (const std::string& s : strings) present = present || ::strcasecmp(s.c_str(), v.c_str()) == 0;
            if (!present) strings.push_back(v);
        }
        const std::string data = MultiString(strings);
        return key.SetValue(name.c_str(), RegType::kMultiString, data.data(), data.size());
    }
    const std::string text = values.empty() ? std::string() : values[0];
    return key.SetString(name.c_str(), text.c_str(), type == kExpandString ? RegType::kExpandString : RegType::kString);
}

// The key a DelReg or AddReg line names, with its root ("" when it names none).
std::string LineKey(const InfFile& inf, const InfContext& line) {
    const std::vector<std::string> f = inf.GetFields(line);
    if (f.empty() || !RegistryRootName(f[0].c_str())) return std::string();
    return KeyPath(f[0], f.size() > 1 ? f[1] : std::string());
}

bool AddRegLine(const InfFile& inf, const InfContext& line, const Registry& registry, SectionFault* fault,
                const KeptEntries& kept, KeptByLines* left) {
    errno = 0;
    if (ApplyAddRegLine(inf, line, registry, kept, left)) return true;
    const uint32_t why = errno ? WinErrorFromErrno(errno) : winerr::kGeneric;
    return Fails(fault, SectionFault::kRegistryKey, LineKey(inf, line), why);
}

// A value, or the whole key with its subkeys (never a root); a key that
// holds a kept entry goes but for the kept ones and the keys on the way to
// them, which are kept for the caller (`left`).
bool DelRegLine(const InfFile& inf, const InfContext& line, const Registry& registry, SectionFault* fault,
                const KeptEntries& kept, KeptByLines* left) {
    const std::vector<std::string> f = inf.GetFields(line);
    if (f.size() < 2 || !RegistryRootName(f[0].c_str())) return true;
    const char* value = f.size() > 2 && !f[2].empty() ? f[2].c_str() : nullptr;
    const std::string path = KeyPath(f[0], f[1]);
    if (!value && f[1].empty()) return true;
    if (Kept(kept.keys, path)) return Spared(left, path, path);
    if (value && KeptValue(kept, path, value)) return Spared(left, path, path, value);
    uint32_t error = 0;
    if (!value && Holds(kept, path)) {
        if (left && !Kept(left->emptied, path)) left->emptied.push_back(path);
        return DeleteTreeBut(registry, path, kept, &error, path, left) ||
               Fails(fault, SectionFault::kRegistryKey, path, error);
    }
    return DeleteRegistryEntry(registry, path, value, true, &error) ||
           Fails(fault, SectionFault::kRegistryKey, path, error);
}

// "key=value" split; false when there is no '='.
bool SplitEntry(const std::string& entry, std::string& key, std::string& value) {
    const size_t eq = entry.find('=');
    if (eq == std::string::npos) return false;
    key = entry.substr(0, eq);
    value = entry.substr(eq + 1);
    while (!key.empty() && key.back() == ' ') key.pop_back();
    while (!value.empty() && value[0] == ' ') value.erase(0, 1);
    return !key.empty();
}

// An ini file that lies on no drive: its line fails, and the first such
// path is kept for the caller.
bool Refused(const std::string& file, std::string* refusedPath, SectionFault* fault) {
    if (refusedPath && refusedPath->empty()) *refusedPath = file;
    return Fails(fault, SectionFault::kIniFile, file, winerr::kInvalidDrive);
}

// One line of an UpdateInis section, made in the ini file's folder held
// once for all lines: both of its changes or neither. A line that only
// removes an entry finds none in a folder that is missing (and makes none).
bool UpdateIniLine(const InfFile& inf, const InfContext& line, HeldFolders& folders, std::string* refusedPath,
                   SectionFault* fault) {
    const std::vector<std::string> f = inf.GetFields(line);
    if (f.size() < 2 || f[0].empty() || f[1].empty())
        return Fails(fault, SectionFault::kIniFile, f.empty() ? std::string() : f[0]);
    std::string file = f[0];
    if (file.find('\\') == std::string::npos && file.find('/') == std::string::npos &&
        file.find(':') == std::string::npos)
        file = WindowsDirectory() + "\\" + file;
    std::string oldKey, oldValue, newKey, newValue;
    const bool hasOld = f.size() > 2 && SplitEntry(f[2], oldKey, oldValue);
    const bool hasNew = f.size() > 3 && SplitEntry(f[3], newKey, newValue);
    std::vector<IniChange> changes;
    if (hasOld && oldKey != "*" && (!hasNew || ::strcasecmp(oldKey.c_str(), newKey.c_str()) != 0))
        changes.push_back(IniChange{f[1].c_str(), oldKey.c_str(), nullptr});
    if (hasNew) changes.push_back(IniChange{f[1].c_str(), newKey.c_str(), newValue.c_str()});
    if (changes.empty()) return InsideDrives(file) || Refused(file, refusedPath, fault); // only its place is judged
    std::string name;
    uint32_t error = 0;
    const auto folder = folders.Holding(file, hasNew, name, error);
    if (folder) return WriteIniIn(*folder, name, changes, &error) || Fails(fault, SectionFault::kIniFile, file, error);
    if (!hasNew && error == winerr::kPathNotFound) return true;
    if (error == winerr::kInvalidDrive) return Refused(file, refusedPath, fault);
    return Fails(fault, SectionFault::kIniFile, file, error);
}

template <typename F> bool EachLineOf(const InfFile& inf, const char* section, const char* key, F apply) {
    bool ok = true;
    InfContext named;
    for (bool more = inf.FindFirstLine(section, key, named); more; more = inf.FindNextMatchLine(named, key)) {
        for (const std::string& sub : inf.GetFields(named)) {
            InfContext line;
            if (!inf.HasSection(sub.c_str())) {
                ok = false;
                continue;
            }
            for (bool l = inf.FindFirstLine(sub.c_str(), nullptr, line); l; l = inf.FindNextLine(line))
                ok = apply(line) && ok;
        }
    }
    return ok;
}

} // namespace

const char* RegistryRootName(const char* infRoot) {
    if (!infRoot) return nullptr;
    static const struct {
        const char* shortName;
        const char* longName;
    } kRoots[] = {{"HKLM", "HKEY_LOCAL_MACHINE"},
                  {"HKCU", "HKEY_CURRENT_USER"},
                  {"HKCR", "HKEY_CLASSES_ROOT"},
                  {"HKU", "HKEY_USERS"}};
    for (const auto& r : kRoots)
        if (::strcasecmp(infRoot, r.shortName) == 0 || ::strcasecmp(infRoot, r.longName) == 0) return r.longName;
    return nullptr;
}

bool InstallFromInfSection(const InfFile& inf, const char* section, uint32_t flags, const Registry& registry,
                           std::string* refusedPath, SectionFault* fault, const KeptEntries& kept, KeptByLines* left) {
    if (fault) *fault = SectionFault();
    if (!section || !inf.HasSection(section)) return false;
    bool ok = true;
    if (flags & spinst::kIniFiles) {
        HeldFolders folders;
        ok = EachLineOf(inf, section, "UpdateInis",
                        [&](const InfContext& l) { return UpdateIniLine(inf, l, folders, refusedPath, fault); }) &&
             ok;
    }
    if (flags & spinst::kRegistry) {
        ok = EachLineOf(inf, section, "DelReg",
                        [&](const InfContext& l) { return DelRegLine(inf, l, registry, fault, kept, left); }) &&
             ok;
        ok = EachLineOf(inf, section, "AddReg",
                        [&](const InfContext& l) { return AddRegLine(inf, l, registry, fault, kept, left); }) &&
             ok;
    }
    return ok;
}

bool DeleteRegistryTreeBut(const Registry& registry, const std::string& keyPath, const KeptEntries& kept,
                           uint32_t* error) {
    if (Kept(kept.keys, keyPath)) return SetError(error, winerr::kSuccess);
    if (Holds(kept, keyPath)) return DeleteTreeBut(registry, keyPath, kept, error);
    return DeleteRegistryEntry(registry, keyPath, nullptr, true, error);
}

bool DeleteRegistryEntry(const Registry& registry, const std::string& keyPath, const char* value, bool tree,
                         uint32_t* error) {
    RegKey key;
    if (value) {
        if (!key.Open(registry, keyPath.c_str()))
            return SetError(error, KeyMayExist(registry, keyPath) ? winerr::kAccessDenied : winerr::kSuccess);
        // Only a value the key's values say is missing is gone: read again
        // after a delete that failed (one taken meanwhile is gone as well).
        const auto missing = [&] {
            RegKey::NamedValue v;
            return key.Value(value, v).Absent();
        };
        const bool gone = missing() || key.DeleteValue(value) || missing();
        return SetError(error, gone ? winerr::kSuccess : winerr::kAccessDenied);
    }
    const auto [parent, leaf] = SplitLast(keyPath);
    if (!key.Open(registry, parent.c_str()))
        return SetError(error, KeyMayExist(registry, parent) ? winerr::kAccessDenied : winerr::kSuccess);
    uint32_t why = 0;
    const bool gone = key.DeleteSubkey(leaf.c_str(), tree, &why) || why == winerr::kFileNotFound;
    return SetError(error, gone ? winerr::kSuccess : why);
}

} // namespace ls::platform
