#pragma once
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "InfFile.h"
#include "Registry.h"

// The registry and ini sections that an install section names, applied as
// the installer's setup services applied them:
//
//   [Product.Install]
//   AddReg=Product.Reg        ; root, subkey, value name, flags, value...
//   DelReg=Old.Reg            ; root, subkey[, value name]
//   UpdateInis=Product.Ini    ; ini file, section, [old key=value], [new key=value]
//
// Roots: HKLM, HKCU, HKCR, HKU (HKR, a device's own key, does not exist here
// and its lines are passed over). AddReg flags: 0 a string, 0x1 binary
// (fields from 5 on are hexadecimal bytes), 0x10001 a DWORD, 0x10000 a
// multi-string (one string per field), 0x20000 an expandable string,
// 0x20001 a value of no type; 0x2 keeps an existing value, 0x4 deletes the
// value, 0x8 appends the strings to a multi-string, 0x10 only makes the key,
// 0x20 writes only over an existing value. An UpdateInis line with a new
// entry writes it (removing an old entry of another key first); with only
// an old one it removes that key. An ini file without a folder lies in the
// Windows folder. Deletions run before additions, ini files before the
// registry. Everything written under the registry root is owner-only
// (Registry.h). What a line deletes (a DelReg value or key, an AddReg value
// with flag 0x4, an UpdateInis entry) that is missing already is nothing to
// delete; one that stays fails its line.
namespace ls::platform {

namespace spinst {
inline constexpr uint32_t kIniFiles = 0x02;
inline constexpr uint32_t kRegistry = 0x04;
inline constexpr uint32_t kIni2Reg = 0x08; // no such sections here: no effect
} // namespace spinst

// Where the first line of a section that could not be applied failed.
struct SectionFault {
    enum Kind { kNone, kIniFile, kRegistryKey };
    Kind kind = kNone;
    std::string place;  // the ini file, or the registry key's path with its root ("HKEY_LOCAL_MACHINE\...")
    uint32_t error = 0; // the Win32 error of the ini file's write, or of the registry's change
};

// What the lines that delete leave as it is (InstallFromInfSection): keys
// (paths with their root, as SectionFault names them), each with the keys
// below it and their values, and single values of other keys (the key's
// path with its root, the value's name).
struct KeptEntries {
    std::vector<std::string> keys;
    std::vector<std::pair<std::string, std::string>> values = {};
};

// What the lines that delete left of the entries kept (InstallFromInfSection):
// the keys above kept ones (or holding a kept value) that a line deleted but
// for them, for the caller to delete once the kept ones are gone (each
// once), and each kept key or value that a line would have deleted (itself,
// a value of it, or a key above it).
struct KeptByLines {
    struct Spared {
        std::string line;  // the key the line names
        std::string key;   // the kept key, or the key of the kept value
        std::string value; // the kept value's name; empty for a key
    };
    std::vector<std::string> emptied;
    std::vector<Spared> spared;
};

// Applies the sections the flags ask for; false when the install section is
// missing or a line could not be applied (the other lines are applied all
// the same), the first such line's place in `fault` (may be null). Each ini
// file's folder is checked and held once for all the lines (HeldFolders): an
// ini file that lies on no drive is not written, its line fails, and the
// first such path goes to `refusedPath` (may be null).
//
// The lines that delete (DelReg, AddReg with flag 0x4) leave the entries
// of `kept` as they are: keys the caller deletes whole itself, later, so
// that a run cut short before then leaves every value of them (a removal's
// record and its entry in the system's list, with SetupPath and
// UninstallString, which its next run needs), or keys and values that are
// no line's to delete (the records of other products, the installer's own
// bookkeeping). A DelReg line of a key above a kept one (or of the key of
// a kept value, or above it) deletes its tree but the kept entries and the
// keys on the way to them, whose other values go; those keys are added to
// the `emptied` of `left` (may be null), and every kept entry a line met
// to its `spared`.
bool InstallFromInfSection(const InfFile& inf, const char* section, uint32_t flags, const Registry& registry,
                           std::string* refusedPath = nullptr, SectionFault* fault = nullptr,
                           const KeptEntries& kept = {}, KeptByLines* left = nullptr);

// Deletes the key at the path with its subkeys, as a DelReg line of it
// does, but the entries of `kept` and the keys on the way to them, which
// stay without their other values; nothing when the key is kept itself.
// True when all else is gone (also when it was missing), else false with
// the Win32 error in `error` (may be null).
bool DeleteRegistryTreeBut(const Registry& registry, const std::string& keyPath, const KeptEntries& kept,
                           uint32_t* error = nullptr);

// Deletes the key at the path (parts separated by '\', its root first;
// with `tree` its subkeys too) or, with a value name, that value of it, as a
// DelReg line does. True when it is gone, also when it was missing already;
// false when it stays (a key on the way that cannot be opened may hold it),
// with the Win32 error in `error` (may be null).
bool DeleteRegistryEntry(const Registry& registry, const std::string& keyPath, const char* value, bool tree,
                         uint32_t* error = nullptr);

// The registry path of an INF root name ("HKLM" -> "HKEY_LOCAL_MACHINE");
// null for a root that does not exist here.
const char* RegistryRootName(const char* infRoot);

} // namespace ls::platform
