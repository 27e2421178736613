// Registry access with logging, and the install-time registry interface.
#include "SetupRegistry.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <strings.h>

#include "DrivePaths.h"
#include "InfSections.h"
#include "SetupLog.h"
#include "SetupRun.h"
#include "SetupTexts.h"

namespace ls::setup {

using ls::platform::RegKey;
using ls::platform::RegStatus;
using ls::platform::RegType;

namespace {

std::string FullPath(const char* root, const char* subKey) {
    std::string path = root ? root : "";
    if (subKey && *subKey) path += std::string("\\") + subKey;
    return path;
}

} // namespace

bool OpenRegKey(const char* root, const char* subKey, bool create, RegKey& key) {
    if (!root) return false;
    const std::string path = FullPath(root, subKey);
    return create ? key.Create(Run().registry, path.c_str()) : key.Open(Run().registry, path.c_str());
}

bool GetRegData(const RegKey& key, const char* name, char* buffer, uint32_t capacity) {
    if (!buffer || capacity == 0) return false;
    std::memset(buffer, 0, capacity);
    size_t size = capacity;
    RegType type;
    bool ok = key.QueryValue(name, &type, buffer, &size) == RegStatus::kOk;
    // The text must end within the buffer.
    if (ok && size == capacity && buffer[capacity - 1] != 0) ok = false;
    if (!ok) buffer[0] = 0;
    DebugLog("GetRegData(%s) -> %s [%s]", name ? name : "", ok ? buffer : "", OkText(ok));
    return ok;
}

bool GetRegData(const RegKey& key, const char* name, uint32_t* value) {
    uint8_t b[4] = {0, 0, 0, 0};
    size_t size = sizeof b;
    RegType type;
    const bool ok = value && key.QueryValue(name, &type, b, &size) == RegStatus::kOk;
    if (ok) *value = uint32_t(b[0]) | uint32_t(b[1]) << 8 | uint32_t(b[2]) << 16 | uint32_t(b[3]) << 24;
    DebugLog("GetRegData(%s) -> %lu [%s]", name ? name : "", ok ? static_cast<unsigned long>(*value) : 0ul, OkText(ok));
    return ok;
}

bool SetRegData(const RegKey& key, const char* name, const char* text, RegType type) {
    const bool ok = text && key.SetString(name, text, type);
    DebugLog("SetRegData(%s,%s) [%s]", name ? name : "", text ? text : "", OkText(ok));
    return ok;
}

bool SetRegData(const RegKey& key, const char* name, uint32_t value) {
    const bool ok = key.SetDword(name, value);
    DebugLog("SetRegData(%s,%lu) [%s]", name ? name : "", static_cast<unsigned long>(value), OkText(ok));
    return ok;
}

RegKey::NamedValue RegText(const char* name, const char* text) {
    return RegKey::NamedValue{name, RegType::kString, std::string(text) + '\0'};
}

RegKey::NamedValue RegDword(const char* name, uint32_t value) {
    const char bytes[4] = {char(value), char(value >> 8), char(value >> 16), char(value >> 24)};
    return RegKey::NamedValue{name, RegType::kDword, std::string(bytes, sizeof bytes)};
}

namespace {

// Each value written, as SetRegData traces it.
void TraceValues(const std::vector<RegKey::NamedValue>& values, bool ok) {
    for (const RegKey::NamedValue& v : values) {
        if (v.type != RegType::kDword) {
            DebugLog("SetRegData(%s,%s) [%s]", v.name.c_str(), v.data.c_str(), OkText(ok));
            continue;
        }
        const auto* b = reinterpret_cast<const uint8_t*>(v.data.data());
        const uint32_t number = uint32_t(b[0]) | uint32_t(b[1]) << 8 | uint32_t(b[2]) << 16 | uint32_t(b[3]) << 24;
        DebugLog("SetRegData(%s,%lu) [%s]", v.name.c_str(), static_cast<unsigned long>(number), OkText(ok));
    }
}

} // namespace

bool SetRegValues(const RegKey& key, const std::vector<RegKey::NamedValue>& values) {
    const bool ok = key.SetValues(values);
    TraceValues(values, ok);
    return ok;
}

bool SetNextNumberedValue(const RegKey& key, const char* prefix, const char* text) {
    char name[32];
    for (unsigned n = 0;; ++n) {
        std::snprintf(name, sizeof name, "%s%u", prefix, n);
        if (!key.HasValue(name)) break;
    }
    return SetRegData(key, name, text);
}

void GetRegString(const char* root, const char* subKey, const char* name, const char* fallback, char* output,
                  size_t capacity) {
    if (!output || capacity == 0) return;
    auto setDefault = [&] {
        output[0] = 0;
        if (fallback) std::strncat(output, fallback, capacity - 1);
    };
    setDefault();
    RegKey key;
    if (!OpenRegKey(root, subKey, false, key) || !GetRegData(key, name, output, uint32_t(capacity))) setDefault();
    DebugLog("<GetRegString(%s,%s,%s) -> %s", subKey ? subKey : "", name ? name : "", fallback ? fallback : "", output);
}

bool SetRegString(const char* root, const char* subKey, const char* name, const char* text) {
    RegKey key;
    const bool ok = OpenRegKey(root, subKey, true, key) && SetRegData(key, name, text);
    DebugLog("<SetRegString(%s,%s,%s) -> %s", subKey ? subKey : "", name ? name : "", text ? text : "", OkText(ok));
    return ok;
}

bool DeleteReg(const char* root, const char* subKey, uint32_t* error) {
    bool ok = false;
    if (error) *error = ls::platform::winerr::kPathNotFound;
    if (root && subKey && *subKey) {
        const char* cut = std::strrchr(subKey, '\\');
        const std::string parent = cut ? std::string(subKey, cut) : std::string();
        RegKey key;
        ok = OpenRegKey(root, parent.c_str(), false, key) && key.DeleteSubkey(cut ? cut + 1 : subKey, false, error);
    }
    DebugLog("<DeleteReg(%s) -> %s", subKey ? subKey : "", OkText(ok));
    return ok;
}

bool DeleteRegKeyGone(const char* root, const char* subKey, uint32_t* error) {
    const bool ok = root && subKey && *subKey &&
                    ls::platform::DeleteRegistryEntry(Run().registry, FullPath(root, subKey), nullptr, false, error);
    DebugLog("<DeleteReg(%s) -> %s", subKey ? subKey : "", OkText(ok));
    return ok;
}

RegKeySnapshot::RegKeySnapshot(const char* root, std::string subKey) : root_(root), subKey_(std::move(subKey)) {
    RegKey key;
    existed_ = OpenRegKey(root_.c_str(), subKey_.c_str(), false, key);
    if (existed_) values_ = key.Values();
}

std::string RegKeySnapshot::Name() const { return FullPath(root_.c_str(), subKey_.c_str()); }

bool RegKeySnapshot::Same(const RegKey& key) const {
    const std::vector<RegKey::NamedValue> now = key.Values();
    return now.size() == values_.size() &&
           std::all_of(values_.begin(), values_.end(), [&](const RegKey::NamedValue& v) {
               return std::any_of(now.begin(), now.end(), [&](const RegKey::NamedValue& n) {
                   return ::strcasecmp(n.name.c_str(), v.name.c_str()) == 0 && n.type == v.type && n.data == v.data;
               });
           });
}

bool RegKeySnapshot::Restore() const {
    RegKey key;
    const bool exists = OpenRegKey(root_.c_str(), subKey_.c_str(), false, key);
    if (exists == existed_ && (!exists || Same(key))) return true;
    DebugLog("RegKeySnapshot(%s): put back as it was", Name().c_str());
    if (!existed_) {
        const char* cut = std::strrchr(subKey_.c_str(), '\\');
        RegKey parent;
        const std::string above = cut ? std::string(subKey_.c_str(), cut) : std::string();
        return OpenRegKey(root_.c_str(), above.c_str(), false, parent) &&
               parent.DeleteSubkey(cut ? cut + 1 : subKey_.c_str(), true);
    }
    if (!OpenRegKey(root_.c_str(), subKey_.c_str(), true, key)) return false;
    const bool ok = key.ReplaceValues(values_);
    TraceValues(values_, ok);
    return ok;
}

bool ExportRegInterface() { return ::setenv(kRegInterfaceVariable, Run().keys.variables, 1) == 0; }

std::string GetVariable(const char* name, const char* fallback) {
    char value[kPathSize];
    GetRegString(kLocalMachine, Run().keys.variables, name, fallback, value, sizeof value);
    return value;
}

bool SetVariable(const char* name, const char* text) {
    return SetRegString(kLocalMachine, Run().keys.variables, name, text);
}

int GetVariableNumber(const char* name, const char* fallback) {
    return LeadingNumber(GetVariable(name, fallback).c_str());
}

bool DeleteVariables() {
    RegKey maker;
    const char* leaf = std::strrchr(Run().keys.variables, '\\');
    const bool ok =
        leaf && OpenRegKey(kLocalMachine, Run().keys.maker, false, maker) && maker.DeleteSubkey(leaf + 1, true);
    DebugLog("<DeleteVariables() -> %s", OkText(ok));
    return ok;
}

int LeadingNumber(const char* text) {
    if (!text) return 0;
    const long v = std::strtol(text, nullptr, 10);
    return v > 0x7FFFFFFFL ? 0x7FFFFFFF : v < -0x7FFFFFFFL ? -0x7FFFFFFF : int(v);
}

} // namespace ls::setup
