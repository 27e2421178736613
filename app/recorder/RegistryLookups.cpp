// CAPI device names, the maintenance login and the version code.
#include "RegistryLookups.h"

#include <cstdio>
#include <cstring>

#include "BoundedText.h"
#include "Dialogs.h"

namespace ls::recorder {

using ls::platform::Registry;
using ls::platform::RegKey;
using ls::platform::RegStatus;
using ls::platform::RegType;

namespace {

constexpr const char* kCapi20 = "SOFTWARE\\CAPI20";

std::string Hklm(const char* path) { return std::string(kLocalMachine) + "\\" + path; }

bool IsStringType(RegType t) {
    return t == RegType::kString || t == RegType::kExpandString || t == RegType::kMultiString;
}

void MissingValueBox() {
    ls::ui::MessageBox(ls::ui::kNoWindow, "No needed registry entry found !", "Error",
                       ls::ui::mb::kOk | ls::ui::mb::kIconWarning | ls::ui::mb::kForeground);
}

// Reads a string value into a buffer of `capacity` bytes; 1 when there.
int ReadBounded(const RegKey& key, const char* name, char* out, size_t capacity) {
    char value[256];
    const int found = ReadRegString(key, name, value);
    out[0] = 0;
    if (found) ls::BoundedAppend(out, capacity, value);
    return found;
}

} // namespace

bool OpenHklmKey(const Registry& registry, const char* path, RegKey& key) {
    return path && key.Open(registry, Hklm(path).c_str());
}

int ReadRegString(const RegKey& key, const char* name, char (&buffer)[256]) {
    buffer[0] = 0;
    RegType type;
    size_t size = sizeof buffer;
    if (key.QueryValue(name, &type, buffer, &size) != RegStatus::kOk || !IsStringType(type)) {
        buffer[0] = 0;
        return 0;
    }
    // A value that fills the buffer must end with its NUL within it.
    if (size == sizeof buffer && buffer[size - 1] != 0) {
        buffer[0] = 0;
        return 0;
    }
    buffer[size < sizeof buffer ? size : sizeof buffer - 1] = 0;
    return 1;
}

uint32_t ReadRegDword(const RegKey& key, const char* name) {
    uint32_t v = 0;
    return key.GetDword(name, v) ? v : 0;
}

int WriteRegDword(const RegKey& key, const char* name, uint32_t value) { return key.SetDword(name, value) ? 1 : 0; }

bool FindCapiDevice(const Registry& registry, const char* name, RegKey& device) {
    device.Close();
    RegKey capi;
    if (!name || !OpenHklmKey(registry, kCapi20, capi)) return false;
    for (const std::string& sub : capi.SubkeyNames()) {
        RegKey k;
        if (!k.Open(capi, sub.c_str())) continue;
        char value[256];
        if (ReadRegString(k, "DeviceName", value) && strcmp(value, name) == 0) {
            device = k;
            return true;
        }
    }
    return false;
}

uint16_t ListCapiDevices(const Registry& registry, std::vector<std::string>& names) {
    names.clear();
    RegKey capi;
    if (!OpenHklmKey(registry, kCapi20, capi)) return 0;
    for (const std::string& sub : capi.SubkeyNames()) {
        RegKey k;
        char value[256];
        if (k.Open(capi, sub.c_str()) && ReadRegString(k, "DeviceName", value)) names.push_back(value);
    }
    return uint16_t(names.size());
}

int ReadMaintenanceValues(const RegKey& key, char (&password)[80], char (&userName)[80]) {
    password[0] = userName[0] = 0;
    int found = 0;
    // The Windows registry lookup tells a value of another type from a
    // missing one: only a missing value shows the box.
    if (ReadBounded(key, "password", password, sizeof password)) ++found;
    else if (!key.HasValue("password")) MissingValueBox();
    if (ReadBounded(key, "username", userName, sizeof userName)) ++found;
    else if (!key.HasValue("username")) MissingValueBox();
    return found == 2 ? 1 : 0;
}

int GetMaintenanceLogin(const Registry& registry, const char* device, char (&password)[80], char (&userName)[80]) {
    password[0] = userName[0] = 0;
    int result = -1;
    char service[256] = "";

    RegKey deviceKey;
    if (FindCapiDevice(registry, device && device[0] ? device : "CAPI201", deviceKey))
        ReadRegString(deviceKey, "Service", service);
    if (!service[0]) {
        RegKey oem;
        if (!OpenHklmKey(registry, "SOFTWARE\\TV-OEM", oem) || !ReadRegString(oem, "Service", service))
            std::snprintf(service, sizeof service, "Tavrin");
    }

    char path[400];
    std::snprintf(path, sizeof path, "SYSTEM\\CurrentControlSet\\Services\\%s\\Parameters\\Maintenance", service);
    RegKey maintenance;
    if (OpenHklmKey(registry, path, maintenance) ||
        OpenHklmKey(registry, "SYSTEM\\CurrentControlSet\\Services\\TavrinPCI\\Parameters\\Maintenance", maintenance)) {
        if (ReadMaintenanceValues(maintenance, password, userName)) result = 0;
    }
    return result;
}

uint16_t GetOsVersionCode() { return kNtFamilyVersion; }

} // namespace ls::recorder
