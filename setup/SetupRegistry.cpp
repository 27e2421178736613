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

// Builds full registry paths from a root and a relative key, reads and writes values below them,
// and traces the results to the debug log. The reads turn a registry status into a Reading, so a
// missing value stays apart from one that could not be read. The string helpers open a key through
// OpenRegKey and pass it to GetRegData or SetRegData, and the Variables functions are thin layers
// over those helpers. RegKeySnapshot keeps a key's values in memory and compares before it writes
// them back. The registry handle and the key paths come from Run(), so the run's key paths must be
// filled in before the Variables functions are used.
std::string FullPath(const char* root, const char* subKey) {
    std::string path = root ? root : "";
    if (subKey && *subKey) path += std::string("\\") + subKey;
    return path;
}

} // namespace

Reading OpenRegKey(const char* root, const char* subKey, bool create, RegKey& key) {
    // A null root counts as an absent key, so callers fall back to their defaults instead of
    // reporting a failure.
    if (!root) return Reading::Nothing();
    const std::string path = FullPath(root, subKey);
    if (!create) return key.Find(Run().registry, path.c_str());
    return key.Create(Run().registry, path.c_str()) ? Reading::Done() : Reading::Failure(errno);
}

std::string RegKeyName(const char* root, const char* subKey) { return FullPath(root, subKey); }

namespace {

// What a query came to: absent when the value is missing, a failure when
// the key's values cannot be read or the value does not fit (EOVERFLOW: a
// value cut short or dropped would be another one), else read.
Reading Queried(RegStatus status, bool fits) {
    // Callers set errno to 0 before the query, so a code left by some earlier call is not reported
    // here; EIO stands in when the query set none.
    if (status == RegStatus::kFailed) return Reading::Failure(errno ? errno : EIO);
    if (status == RegStatus::kNotFound) return Reading::Nothing();
    return status == RegStatus::kOk && fits ? Reading::Done() : Reading::Failure(EOVERFLOW);
}

void TraceText(const char* name, const Reading& read, const char* text) {
    DebugLog("GetRegData(%s) -> %s [%s]", name ? name : "", read.Read() ? text : "", OkText(read.Read()));
}

} // namespace

Reading GetRegData(const RegKey& key, const char* name, char* buffer, uint32_t capacity) {
    if (!buffer || capacity == 0) return Reading::Nothing();
    // Zeroing first gives a value stored without a terminator one, as long as it is shorter than
    // the buffer.
    std::memset(buffer, 0, capacity);
    size_t size = capacity;
    RegType type;
    errno = 0;
    const RegStatus status = key.QueryValue(name, &type, buffer, &size);
    // The text must end within the buffer.
    const Reading read = Queried(status, !(size == capacity && buffer[capacity - 1] != 0));
    // A failed query may leave part of a value behind, and callers must not see it as text.
    if (!read.Read()) buffer[0] = 0;
    TraceText(name, read, buffer);
    return read;
}

Reading GetRegData(const RegKey& key, const char* name, std::string& text) {
    RegKey::NamedValue value;
    errno = 0;
    const Reading read = key.Value(name, value);
    // Without a NUL, find gives npos and substr keeps the whole data; "ab", NUL, "cd" gives "ab".
    text = read.Read() ? value.data.substr(0, value.data.find('\0')) : std::string();
    TraceText(name, read, text.c_str());
    return read;
}

Reading GetRegData(const RegKey& key, const char* name, uint32_t* value) {
    // The zeros widen a short value: the two bytes 05 01 read as 0x0105, which is 261.
    uint8_t b[4] = {0, 0, 0, 0};
    size_t size = sizeof b;
    RegType type;
    errno = 0;
    // No separate size test is needed: a status other than kOk, kNotFound or kFailed already
    // becomes EOVERFLOW in Queried. A null `value` reads as absent, and the caller's number
    // changes only after a successful read.
    const Reading read = value ? Queried(key.QueryValue(name, &type, b, &size), true) : Reading::Nothing();
    if (read.Read()) *value = uint32_t(b[0]) | uint32_t(b[1]) << 8 | uint32_t(b[2]) << 16 | uint32_t(b[3]) << 24;
    DebugLog("GetRegData(%s) -> %lu [%s]", name ? name : "", read.Read() ? static_cast<unsigned long>(*value) : 0ul,
             OkText(read.Read()));
    return read;
}

bool SetRegData(const RegKey& key, const char* name, const char* text, RegType type) {
    // A null text fails without touching the key; it is not written as an empty value.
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
    // The NUL is part of the data, so the stored size counts it, as string values in the registry
    // do. `text` must not be null.
    return RegKey::NamedValue{name, RegType::kString, std::string(text) + '\0'};
}

RegKey::NamedValue RegDword(const char* name, uint32_t value) {
    // The low byte goes first whatever the machine's byte order, matching the read in GetRegData:
    // 261 is stored as 05 01 00 00.
    const char bytes[4] = {char(value), char(value >> 8), char(value >> 16), char(value >> 24)};
    return RegKey::NamedValue{name, RegType::kDword, std::string(bytes, sizeof bytes)};
}

namespace {

// Each value written, as SetRegData traces it.
void TraceValues(const std::vector<RegKey::NamedValue>& values, bool ok) {
    for (const RegKey::NamedValue& v : values) {
        // Other types are logged as text up to their first NUL.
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

bool SetRegValues(const RegKey& key, const std::vector<RegKey::NamedValue>& values,
                  const std::vector<std::string>& removed) {
    // The values are replaced in one call, so there is one result, and every trace line carries
    // it.
    const bool ok = key.SetValues(values, removed);
    TraceValues(values, ok);
    return ok;
}

bool SetNextNumberedValue(const RegKey& key, const char* prefix, const char* text) {
    char name[32];
    // Counting starts at 0 on each call, so a gap is filled before the row grows: with PREFIX0,
    // PREFIX1 and PREFIX3 present, the text goes into PREFIX2.
    for (unsigned n = 0;; ++n) {
        std::snprintf(name, sizeof name, "%s%u", prefix, n);
        RegKey::NamedValue taken;
        const Reading read = key.Value(name, taken);
        if (read.Failed()) return false; // which is free is unknown
        if (read.Absent()) break;
    }
    return SetRegData(key, name, text);
}

Reading GetRegString(const char* root, const char* subKey, const char* name, const char* fallback,
                     std::string& output) {
    output = fallback ? fallback : "";
    RegKey key;
    Reading read = OpenRegKey(root, subKey, false, key);
    // Read into a text of its own, because GetRegData empties its output on failure and would wipe
    // the default already in `output`.
    std::string text;
    if (read.Read()) read = GetRegData(key, name, text);
    if (read.Read()) output = text;
    DebugLog("<GetRegString(%s,%s,%s) -> %s", subKey ? subKey : "", name ? name : "", fallback ? fallback : "",
             output.c_str());
    return read;
}

Reading GetRegString(const char* root, const char* subKey, const char* name, const char* fallback, char* output,
                     size_t capacity) {
    if (!output || capacity == 0) return Reading::Nothing();
    auto setDefault = [&] {
        output[0] = 0;
        // A default longer than the buffer is cut to capacity - 1 characters, which leaves room
        // for the terminator strncat adds.
        if (fallback) std::strncat(output, fallback, capacity - 1);
    };
    setDefault();
    RegKey key;
    Reading read = OpenRegKey(root, subKey, false, key);
    if (read.Read()) read = GetRegData(key, name, output, uint32_t(capacity));
    // GetRegData cleared the buffer before it looked for the value, so the default has to be put
    // in again.
    if (!read.Read()) setDefault();
    DebugLog("<GetRegString(%s,%s,%s) -> %s", subKey ? subKey : "", name ? name : "", fallback ? fallback : "", output);
    return read;
}

bool SetRegString(const char* root, const char* subKey, const char* name, const char* text) {
    RegKey key;
    // The key is created before the text is looked at, so a null text returns false but can leave
    // a new, empty key.
    const bool ok = OpenRegKey(root, subKey, true, key).Read() && SetRegData(key, name, text);
    DebugLog("<SetRegString(%s,%s,%s) -> %s", subKey ? subKey : "", name ? name : "", text ? text : "", OkText(ok));
    return ok;
}

bool DeleteReg(const char* root, const char* subKey, uint32_t* error) {
    bool ok = false;
    // Set beforehand for the ways out that do not reach DeleteSubkey: a missing argument or a
    // parent that does not open.
    if (error) *error = ls::platform::winerr::kPathNotFound;
    if (root && subKey && *subKey) {
        // A key is deleted through its parent: "Software\Maker\Setup" splits into "Software\Maker"
        // and "Setup". Without a backslash the parent is the root itself. An empty subKey was
        // refused above, so the root cannot be named for deletion.
        const char* cut = std::strrchr(subKey, '\\');
        const std::string parent = cut ? std::string(subKey, cut) : std::string();
        RegKey key;
        ok = OpenRegKey(root, parent.c_str(), false, key).Read() &&
             key.DeleteSubkey(cut ? cut + 1 : subKey, false, error);
    }
    DebugLog("<DeleteReg(%s) -> %s", subKey ? subKey : "", OkText(ok));
    return ok;
}

bool DeleteRegKeyGone(const char* root, const char* subKey, uint32_t* error) {
    // When an argument is missing, `error` keeps what the caller had in it, unlike in DeleteReg,
    // which sets it first.
    const bool ok = root && subKey && *subKey &&
                    ls::platform::DeleteRegistryEntry(Run().registry, FullPath(root, subKey), nullptr, false, error);
    DebugLog("<DeleteReg(%s) -> %s", subKey ? subKey : "", OkText(ok));
    return ok;
}

RegKeySnapshot::RegKeySnapshot(const char* root, std::string subKey) : root_(root), subKey_(std::move(subKey)) {
    RegKey key;
    taken_ = OpenRegKey(root_.c_str(), subKey_.c_str(), false, key);
    existed_ = taken_.Read();
    // That the key was not there is a state Restore can bring back, so it counts as taken;
    // `existed_` remembers the difference.
    if (taken_.Absent()) taken_ = Reading::Done();
    else if (existed_) taken_ = key.Values(values_);
}

std::string RegKeySnapshot::Name() const { return FullPath(root_.c_str(), subKey_.c_str()); }

bool RegKeySnapshot::Same(const RegKey& key) const {
    std::vector<RegKey::NamedValue> now;
    if (!key.Values(now).Read()) return false;
    // Equal counts plus a match for each old value mean the same set, whatever the order, since a
    // key holds a name once. Names compare without regard to case, as registry names do; type and
    // bytes must match exactly.
    return now.size() == values_.size() &&
           std::all_of(values_.begin(), values_.end(), [&](const RegKey::NamedValue& v) {
               return std::any_of(now.begin(), now.end(), [&](const RegKey::NamedValue& n) {
                   return ::strcasecmp(n.name.c_str(), v.name.c_str()) == 0 && n.type == v.type && n.data == v.data;
               });
           });
}

bool RegKeySnapshot::Restore() const {
    if (taken_.Failed()) return false; // what could not be read is not written over
    RegKey key;
    const Reading found = OpenRegKey(root_.c_str(), subKey_.c_str(), false, key);
    if (found.Failed()) return false;
    const bool exists = found.Read();
    // Nothing is written when the key is absent as before, or present with the same values. If
    // Same cannot read the values it returns false, and the key goes on to be rewritten.
    if (exists == existed_ && (!exists || Same(key))) return true;
    DebugLog("RegKeySnapshot(%s): put back as it was", Name().c_str());
    // Here the key must exist now, since absent both times returned above. It was made after the
    // snapshot, so it goes together with its subkeys.
    if (!existed_) {
        const char* cut = std::strrchr(subKey_.c_str(), '\\');
        RegKey parent;
        const std::string above = cut ? std::string(subKey_.c_str(), cut) : std::string();
        return OpenRegKey(root_.c_str(), above.c_str(), false, parent).Read() &&
               parent.DeleteSubkey(cut ? cut + 1 : subKey_.c_str(), true);
    }
    // Opened with create, so a key deleted in the meantime is made again before its values are
    // written.
    if (!OpenRegKey(root_.c_str(), subKey_.c_str(), true, key).Read()) return false;
    const bool ok = key.ReplaceValues(values_);
    TraceValues(values_, ok);
    return ok;
}

// The final 1 lets setenv replace a value inherited from the parent process. The exported path has
// no root in front, unlike VariablesKeyName.
bool ExportRegInterface() { return ::setenv(kRegInterfaceVariable, Run().keys.variables, 1) == 0; }

std::string VariablesKeyName() { return FullPath(kLocalMachine, Run().keys.variables); }

Reading GetVariable(const char* name, const char* fallback, std::string& value) {
    return GetRegString(kLocalMachine, Run().keys.variables, name, fallback, value);
}

bool SetVariable(const char* name, const char* text) {
    return SetRegString(kLocalMachine, Run().keys.variables, name, text);
}

Reading GetVariableNumber(const char* name, const char* fallback, int& number) {
    std::string value;
    const Reading read = GetVariable(name, fallback, value);
    // The default goes through the same conversion: a missing value with the default "3" gives 3,
    // and the Reading still says it was absent.
    number = LeadingNumber(value.c_str());
    return read;
}

bool DeleteVariables() {
    RegKey maker;
    // The last part of the Variables path is deleted below the maker key. A path without a
    // backslash, such as one not filled in yet, gives no leaf, and nothing is deleted.
    const char* leaf = std::strrchr(Run().keys.variables, '\\');
    const bool ok =
        leaf && OpenRegKey(kLocalMachine, Run().keys.maker, false, maker).Read() && maker.DeleteSubkey(leaf + 1, true);
    DebugLog("<DeleteVariables() -> %s", OkText(ok));
    return ok;
}

int LeadingNumber(const char* text) {
    if (!text) return 0;
    const long v = std::strtol(text, nullptr, 10);
    // Clamped to plus or minus 2147483647, so "99999999999" gives 2147483647. The lower limit is
    // one above the smallest int, so a result can be negated without overflow.
    return v > 0x7FFFFFFFL ? 0x7FFFFFFF : v < -0x7FFFFFFFL ? -0x7FFFFFFF : int(v);
}

} // namespace ls::setup
