#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "Reading.h"

namespace ls::platform {

class FolderHandle;

// A key and its value, for IniFile::WriteValues.
struct IniValue {
    const char* section;
    const char* key;
    std::string value;
};

// One change of an ini file, as IniFile::WriteString makes it: the key set
// to the value; a null value removes the key, a null key the whole section.
struct IniChange {
    const char* section;
    const char* key;
    const char* value;
};

// An ini file with the private-profile rules programs rely on:
// - "[section]" lines open a section, "key=value" lines hold values; section
//   and key names compare without regard to case, blanks around names and
//   values do not count, and a value in matching double or single quotes is
//   given without them; lines starting with ';' are comments;
// - what is missing (file, section or key) gives the caller's default;
// - a write changes only its own line (or adds the key at the end of its
//   section, or the section at the end of the file) and keeps every other
//   line as it stands; the file is made when missing, owner-only (0600, its
//   missing folders 0700), and replaced as a whole, so a reader never sees a
//   half-written file.
// Every call reads the file anew, so changes made by others are seen.
class IniFile {
public:
    IniFile() = default;
    explicit IniFile(std::string path) : path_(std::move(path)) {}

    const std::string& Path() const { return path_; }
    void SetPath(std::string path) { path_ = std::move(path); }

    // Copies the value (or the default; none counts as "") into `out`, cut
    // to `capacity` - 1 characters and NUL-terminated; returns the number of
    // characters copied. A capacity of 0 copies nothing.
    size_t GetString(const char* section, const char* key, const char* fallback, char* out, size_t capacity) const;
    std::string GetString(const char* section, const char* key, const char* fallback = "") const;
    // The value's leading decimal number (an optional sign, then digits;
    // "12abc" is 12, "abc" is 0); the default when the key is missing.
    int GetInt(const char* section, const char* key, int fallback) const;
    // The "key=value" lines of the section in file order, each followed by a
    // NUL and the whole by one more, as the private-profile section call
    // gives them (only that NUL for a section that is missing or empty):
    // absent when the file is missing, a failure when it cannot be read
    // (`content` is that one NUL then too).
    Reading GetSection(const char* section, std::string& content) const;
    // True when the section holds the key.
    bool HasKey(const char* section, const char* key) const;
    // The value itself: absent when the file, the section or the key is
    // missing, a failure when the file cannot be read (for a reader to whom
    // that is no default).
    Reading Value(const char* section, const char* key, std::string& value) const;
    // The values of the keys "1", "2", ... of the section up to the first
    // that is missing or empty, each cut to `maxLength` characters: read (or
    // absent, none there), or a failure when the file cannot be read (no
    // values then), as Value says.
    Reading NumberedValues(const char* section, size_t maxLength, std::vector<std::string>& values) const;

    // Sets the key to `value`; a null value removes the key, a null key the
    // whole section. False when the file cannot be read (a missing one is
    // made) or written (`error`, may be null, gets the Win32 error): nothing
    // is written over a file that could not be read. With `durable` the file
    // is on the disk when the call returns (ReplaceFile). A file on the
    // installer's drives (InsideDrives) is read and replaced relative to its
    // folder held open (FolderHandle::OpenHolding, missing folders made 0755
    // as installed ones are), always durable, and only a regular file there
    // is: a symbolic link, a pipe or a device in its place is neither
    // followed nor waited on (kNoRegularFile).
    bool WriteString(const char* section, const char* key, const char* value, bool durable = false,
                     uint32_t* error = nullptr) const;
    bool WriteInt(const char* section, const char* key, int value, bool durable = false) const;
    // Sets each key to its value as WriteString would, one after the other,
    // and replaces the file once for all of them. False (and nothing
    // written) when a section or key is null or the file cannot be written.
    bool WriteValues(const std::vector<IniValue>& values, bool durable = false) const;

private:
    bool Lookup(const char* section, const char* key, std::string& value) const;
    bool Write(const std::vector<IniChange>& changes, bool durable, uint32_t* error) const;
    std::string path_;
};

// Makes the changes, in order, to the ini file `name` of a folder held open
// (FolderHandle, HeldFolders) and replaces it once, on the disk, as a write
// of IniFile does on the drives: only a regular file there is read and
// replaced (a missing one is made, 0600); a symbolic link, a pipe or a
// device in its place is neither followed nor waited on (kNoRegularFile),
// and a file that cannot be read is not written. True, without a
// replacement, when no change changes anything. False with the Win32 error.
bool WriteIniIn(const FolderHandle& folder, const std::string& name, const std::vector<IniChange>& changes,
                uint32_t* error = nullptr);

} // namespace ls::platform
