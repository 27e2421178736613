#pragma once
#include <cstdint>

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
// (Registry.h).
namespace ls::platform {

namespace spinst {
inline constexpr uint32_t kIniFiles = 0x02;
inline constexpr uint32_t kRegistry = 0x04;
inline constexpr uint32_t kIni2Reg = 0x08; // no such sections here: no effect
} // namespace spinst

// Applies the sections the flags ask for; false when the install section is
// missing or a line could not be applied (the other lines are applied all
// the same). Each ini file's folder is checked and held once for all the
// lines (HeldFolders): an ini file that lies on no drive is not written, its
// line fails, and the first such path goes to `refusedPath` (may be null).
bool InstallFromInfSection(const InfFile& inf, const char* section, uint32_t flags, const Registry& registry,
                           std::string* refusedPath = nullptr);

// The registry path of an INF root name ("HKLM" -> "HKEY_LOCAL_MACHINE");
// null for a root that does not exist here.
const char* RegistryRootName(const char* infRoot);

} // namespace ls::platform
