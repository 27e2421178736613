#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "Registry.h"

// Machine settings that other software leaves in the registry: the names of
// the CAPI 2.0 devices and the maintenance login of the ISDN driver's trace
// interface, all below HKEY_LOCAL_MACHINE; and the code of the Windows
// version. The lookups follow the NT family's keys, the only family here.
namespace ls::recorder {

inline constexpr const char* kLocalMachine = "HKEY_LOCAL_MACHINE";

// The key below HKEY_LOCAL_MACHINE; false when it does not exist.
bool OpenHklmKey(const ls::platform::Registry& registry, const char* path, ls::platform::RegKey& key);
// 1 when the value exists, is a string (REG_SZ, REG_EXPAND_SZ, REG_MULTI_SZ)
// and fits the 256-byte buffer with its NUL; else 0 and an empty buffer.
int ReadRegString(const ls::platform::RegKey& key, const char* name, char (&buffer)[256]);
// The value when it is a REG_DWORD, else 0.
uint32_t ReadRegDword(const ls::platform::RegKey& key, const char* name);
int WriteRegDword(const ls::platform::RegKey& key, const char* name, uint32_t value);

// The subkey of SOFTWARE\CAPI20 whose "DeviceName" equals the name (with
// regard to case); false when none.
bool FindCapiDevice(const ls::platform::Registry& registry, const char* name, ls::platform::RegKey& device);
// Clears the list and appends the "DeviceName" of every subkey of
// SOFTWARE\CAPI20 that has one, in the registry's order; their number.
uint16_t ListCapiDevices(const ls::platform::Registry& registry, std::vector<std::string>& names);

// Reads "password" and "username" of a maintenance key into the 80-byte
// buffers (at most 79 characters each). A missing value shows the box "No
// needed registry entry found !" and leaves its buffer empty. 1 when both
// values were there, else 0.
int ReadMaintenanceValues(const ls::platform::RegKey& key, char (&password)[80], char (&userName)[80]);

// The maintenance login of the device (an empty or no name means
// "CAPI201"): the device key's "Service", else SOFTWARE\TV-OEM's "Service",
// else "Tavrin", names the key Parameters\Maintenance of that service below
// SYSTEM\CurrentControlSet\Services, with the service TavrinPCI as the
// last resort.
// 0 when a maintenance key held both values; -1 when none was found or a
// value is missing (the buffers keep what was found).
int GetMaintenanceLogin(const ls::platform::Registry& registry, const char* device, char (&password)[80],
                        char (&userName)[80]);

// The Windows version as the recorder tells versions apart: 95 or 98 for an
// old family, the major version for the NT family, 0 for a system not
// supported. Here always a supported NT-family code.
uint16_t GetOsVersionCode();
inline constexpr uint16_t kNtFamilyVersion = 10;

} // namespace ls::recorder
