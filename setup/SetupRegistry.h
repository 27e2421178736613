#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "Registry.h"

// The installer's registry access, every call logged with its arguments
// and result ("Ok" / "nicht Ok"), and the install-time registry interface
// (_REGINTERFACE_) through which the installer and the programs it starts
// exchange state. Roots are named as in the registry ("HKEY_LOCAL_MACHINE",
// kLocalMachine); key paths are relative to them. Keys and values the
// installer writes are owner-only (Registry.h).
//
// Every read gives a Reading (Reading.h): read, absent, or a failure, which
// is never taken for "nothing there". The step that needed a read that
// failed fails, naming the key (RegistryNotRead, SetupGuard.h), and writes
// nothing over what it could not read.
namespace ls::setup {

using ls::platform::Reading;

// Opens (with `create`: creates) the key below the root in the run's
// registry: read when it is open, absent when it does not exist (never with
// `create`), a failure when it cannot be opened (or made).
Reading OpenRegKey(const char* root, const char* subKey, bool create, ls::platform::RegKey& key);
// The key's path with its root, as a summary names it.
std::string RegKeyName(const char* root, const char* subKey);

// Empties the buffer and reads the value into it: absent (buffer empty) when
// it is missing, a failure when the key's values cannot be read or the value
// does not fit `capacity` bytes with its terminator (EOVERFLOW): a value cut
// short or taken for none would be another one.
Reading GetRegData(const ls::platform::RegKey& key, const char* name, char* buffer, uint32_t capacity);
// The same, read whole, as a text up to its first NUL.
Reading GetRegData(const ls::platform::RegKey& key, const char* name, std::string& text);
// Reads at most 4 bytes of the value as a little-endian number: absent when
// it is missing, a failure when it is longer (EOVERFLOW) or cannot be read.
Reading GetRegData(const ls::platform::RegKey& key, const char* name, uint32_t* value);
// Writes the text with its terminator as a value of the type.
bool SetRegData(const ls::platform::RegKey& key, const char* name, const char* text,
                ls::platform::RegType type = ls::platform::RegType::kString);
// Writes a REG_DWORD.
bool SetRegData(const ls::platform::RegKey& key, const char* name, uint32_t value);
// Several values written at once (one replacement of the key's values),
// each traced as SetRegData traces it; RegText and RegDword make them. The
// values named in `removed` are deleted in the same replacement.
bool SetRegValues(const ls::platform::RegKey& key, const std::vector<ls::platform::RegKey::NamedValue>& values,
                  const std::vector<std::string>& removed = {});
ls::platform::RegKey::NamedValue RegText(const char* name, const char* text);
ls::platform::RegKey::NamedValue RegDword(const char* name, uint32_t value);
// Writes the text as the first of PREFIX0, PREFIX1, ... that the key does
// not hold, so that a reader going up to the first gap finds it; false when
// the key's values cannot be read or written.
bool SetNextNumberedValue(const ls::platform::RegKey& key, const char* prefix, const char* text);

// Output = default; then the value of the key (not created) when it is
// read; `output` holds `capacity` (260) bytes. A failure (the default in
// `output`) when the key or its values cannot be read, or the value does
// not fit.
Reading GetRegString(const char* root, const char* subKey, const char* name, const char* fallback, char* output,
                     size_t capacity = 260);
// The same, the value read whole.
Reading GetRegString(const char* root, const char* subKey, const char* name, const char* fallback, std::string& output);
// Creates or opens the key and writes the text as REG_SZ.
bool SetRegString(const char* root, const char* subKey, const char* name, const char* text);
// Deletes the key; fails while it has subkeys of its own. `error` (may be
// null) gets the Win32 error of a failure: kFileNotFound when the key's
// parent holds no key of that name (RegKey::DeleteSubkey), kPathNotFound
// when the parent cannot be opened.
bool DeleteReg(const char* root, const char* subKey, uint32_t* error = nullptr);
// Deletes the key as DeleteReg does; true when it is gone, also when there
// was none (a key on its way that cannot be opened may hold it: false).
bool DeleteRegKeyGone(const char* root, const char* subKey, uint32_t* error = nullptr);

// A key's values as they were when it was taken, to be put back: a key that
// did not exist goes again (with what was made in it meanwhile), one that
// did gets back exactly its values (made anew when it was deleted). An
// install that fails puts the product's key back so; a removal that fails,
// its record and its entry in the system's list. A key that could not be
// read when it was taken is never put back (Taken tells).
class RegKeySnapshot {
public:
    RegKeySnapshot(const char* root, std::string subKey);
    // The key's path with its root, as a summary names it.
    std::string Name() const;
    // What taking the key came to: read (also for a key that did not exist)
    // or a failure, with which nothing is put back.
    const Reading& Taken() const { return taken_; }
    // Puts the key back as it was; nothing when it is so. True when it is so afterwards.
    bool Restore() const;

private:
    bool Same(const ls::platform::RegKey& key) const;

    std::string root_, subKey_;
    Reading taken_ = Reading::Done();
    bool existed_ = false;
    std::vector<ls::platform::RegKey::NamedValue> values_;
};

// ---- the install-time registry interface (the run's Variables key)

inline constexpr const char* kRegInterfaceVariable = "_REGINTERFACE_";

// Sets _REGINTERFACE_ to the Variables key's path, so that every program
// started later inherits it.
bool ExportRegInterface();
// The Variables key's path with its root, as a summary names it.
std::string VariablesKeyName();
// A value of the Variables key into `value` (the default when it is missing,
// or on a failure to read it).
Reading GetVariable(const char* name, const char* fallback, std::string& value);
bool SetVariable(const char* name, const char* text);
// The leading decimal number of a value ("2" and "2x" give 2, "x" gives 0);
// the default text's number when the value is missing.
Reading GetVariableNumber(const char* name, const char* fallback, int& number);
// Deletes the Variables key with what the programs left in it.
bool DeleteVariables();

// The leading decimal number of a text (optional sign), 0 when none.
int LeadingNumber(const char* text);

} // namespace ls::setup
