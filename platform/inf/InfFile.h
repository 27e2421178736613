#pragma once
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

// Setup description files (INF) as the installer reads them: sections of
// lines, each line an optional key and a list of fields.
//
//   InfFile inf;
//   if (!inf.Open("/x/PRODUCT.INF")) return;
//   inf.Append("/x/COMMON.INF");                   // one more file, read as part of it
//   InfContext line;
//   for (bool ok = inf.FindFirstLine("AppSetup", "Install", line); ok; ok = inf.FindNextMatchLine(line, "Install"))
//       std::string section = inf.GetStringField(line, 1);
//
// Syntax read:
// - "[name]" opens a section; names of sections and keys compare without
//   regard to case; a section named twice (also in an appended file) is one
//   section with the lines of both, in the order read;
// - a line is "key = field1, field2, ..." or a bare "field1, field2, ...";
//   fields are separated by commas and lose the blanks around them; a field
//   in double quotes keeps its blanks and commas, and "" inside quotes is one
//   double quote; a line of only a key and "=" has one empty field;
// - ';' outside quotes starts a comment to the end of the line;
// - a '\' as the last character of a line (outside quotes, before a comment)
//   joins the next line to it;
// - %name% in a field is replaced, when the field is read, by the value of
//   key `name` in section [Strings] (any file), %n% (a number) by the folder
//   of directory id n (see DirectoryPath), and %% by one '%'; an unknown
//   name stays as it is;
// - the file must have a [Version] section whose Signature is "$Chicago$",
//   "$Windows NT$" or "$Windows 95$" (any case), else it is not opened.
// Field 0 of a line is its key (empty for a line without one). Texts are
// 8-bit bytes; CR-LF and LF line ends are both read. A file over 4 MiB is
// not read. Each file is read once: appending a file that is already part
// of this one (by any name) adds nothing and counts as done, so files that
// include each other end. With an InfCache, a file is read and parsed once
// for every InfFile that opens or appends it while it stays unchanged.
namespace ls::platform {

class InfFile;
class InfCache;

// What tells a file from another and from its own earlier contents: device
// and inode, size, and the times of its last change of contents and of
// its inode (nanoseconds).
struct FileStamp {
    uint64_t device = 0, inode = 0, size = 0;
    int64_t modified = 0, changed = 0;
    // The file itself, whatever its contents: device and inode.
    std::pair<uint64_t, uint64_t> Identity() const { return {device, inode}; }
    bool operator==(const FileStamp&) const = default;
};

// Replaces the %...% of a text as the fields of an INF are replaced: %name%
// by what `strings` gives for the name, %n% (a number) by what `folders`
// gives for directory id n, %% by one '%'; a name neither knows (false, or
// an empty folder) stays as it is.
using StringLookup = std::function<bool(const std::string& name, std::string& value)>;
using FolderLookup = std::function<std::string(uint32_t id)>;
std::string SubstituteText(const std::string& text, const StringLookup& strings, const FolderLookup& folders);

// A position in an open INF: a line of a section.
struct InfContext {
    const InfFile* inf = nullptr;
    uint32_t section = 0;
    uint32_t line = 0;
};

// Directory ids of the standard folders.
namespace dirid {
inline constexpr uint32_t kSourceDir = 1; // the folder of the first INF opened
inline constexpr uint32_t kAbsolute = uint32_t(-1);
inline constexpr uint32_t kWindows = 10;
inline constexpr uint32_t kSystem = 11;
inline constexpr uint32_t kDrivers = 12;
inline constexpr uint32_t kInf = 17;
inline constexpr uint32_t kSystemDrive = 24; // C:\ .
inline constexpr uint32_t kBootDrive = 30;
inline constexpr uint32_t kProgramFiles = 16422;
inline constexpr uint32_t kFirstUser = 32768; // the ids a program gives with SetDirectoryId
} // namespace dirid

class InfFile {
public:
    static constexpr uint64_t kMaxFileSize = 4u * 1024 * 1024;
    enum class Error { kNone, kUnreadable, kTooLarge, kNoSignature };

    // Reads the file (a path of this machine, or a drive path); false when it
    // cannot be read or is no INF of the style above. A second Open closes
    // the first file. With a cache the file is taken from it while unchanged.
    bool Open(const std::string& path, InfCache* cache = nullptr);
    // Reads one more file into this one; false (this one unchanged) when it
    // cannot be read or has no signature.
    bool Append(const std::string& path, InfCache* cache = nullptr);
    void Close();
    bool IsOpen() const { return !files_.empty(); }
    // Why the last Open or Append failed (kNone after a success).
    Error LastError() const { return error_; }
    // The system's errno of that failure when it is kUnreadable: ENOENT or
    // ENOTDIR for a file that is not there, else why it could not be read.
    int SystemError() const { return error_ == Error::kUnreadable ? systemError_ : 0; }
    // The files read, the first one first (paths as given).
    const std::vector<std::string>& Files() const { return files_; }
    // File n of Files() as it was read (all zero past the last).
    FileStamp Stamp(size_t n) const;

    // The first line of the section (with `key`: the first line of that key);
    // false when there is none.
    bool FindFirstLine(const char* section, const char* key, InfContext& context) const;
    // The next line of the context's section; false at its end.
    bool FindNextLine(InfContext& context) const;
    // The next line of that key (no key: the next line); false at the end.
    bool FindNextMatchLine(InfContext& context, const char* key) const;
    // Number of lines of a section; -1 when there is no such section.
    long GetLineCount(const char* section) const;
    bool GetLineByIndex(const char* section, uint32_t index, InfContext& context) const;
    bool HasSection(const char* section) const;

    // Number of fields of the line, not counting the key.
    uint32_t GetFieldCount(const InfContext& context) const;
    // Field n of the line (0: the key) with its %...% replaced; false when
    // the line has no such field.
    bool GetStringField(const InfContext& context, uint32_t field, std::string& text) const;
    std::string GetStringField(const InfContext& context, uint32_t field) const;
    // Field n as written, its %...% not replaced; false when there is no such field.
    bool GetRawField(const InfContext& context, uint32_t field, std::string& text) const;
    // Copies field n into `out` (at most `capacity` - 1 characters); false
    // when it is missing or does not fit (then `out` is empty).
    bool GetStringField(const InfContext& context, uint32_t field, char* out, size_t capacity) const;
    // The field as a number: "0x" starts a hexadecimal one, else decimal,
    // with an optional '-'; false when the field is missing or holds no number.
    bool GetIntField(const InfContext& context, uint32_t field, int32_t& value) const;
    // Every field from 1 on, replaced, as a list.
    std::vector<std::string> GetFields(const InfContext& context) const;

    // Sets the folder of a directory id (ids from 32768, and the standard
    // ones to move them elsewhere); false for id 0.
    bool SetDirectoryId(uint32_t id, const std::string& path);
    // The drive path of a directory id; empty when it is unknown.
    std::string DirectoryPath(uint32_t id) const;
    // The value of a key of [Strings]; false when there is none.
    bool GetString(const char* name, std::string& value) const;
    // Replaces the %...% of a text as fields are replaced.
    std::string Substitute(const std::string& text) const;

private:
    friend class InfCache;
    struct Line {
        std::string key;
        bool hasKey = false;
        std::vector<std::string> fields;
    };
    struct Section {
        std::string name;
        std::vector<const Line*> lines; // of the files read, which outlive it
    };
    // Sections in the order first named, found by name without regard to case.
    struct Sections {
        std::vector<Section> list;
        std::unordered_map<std::string, uint32_t> index; // lower-case name -> position in list
        const Section* Find(const char* name) const;
        Section& Add(const std::string& name); // the section of that name, made at the end when missing
    };
    // One file as read; never changed afterwards, so that InfFiles share it.
    struct Parsed {
        std::deque<Line> lines;
        Sections sections;
        FileStamp stamp;
    };
    std::shared_ptr<const Parsed> Read(const std::string& path, InfCache* cache);
    bool AlreadyRead(const std::string& path) const;
    const Sections& View() const { return merged_ ? *merged_ : parts_.front()->sections; }
    const Line* LineAt(const InfContext& context) const;

    std::vector<std::string> files_;                   // as given
    std::vector<std::shared_ptr<const Parsed>> parts_; // the same files as read
    std::optional<Sections> merged_;                   // the sections of every file, once a second one is appended
    Error error_ = Error::kNone;
    int systemError_ = 0;
    std::map<uint32_t, std::string> dirIds_;
};

// INF files as read, for InfFiles to share: a file is read and parsed again
// only when it changed since (its FileStamp).
class InfCache {
public:
    // The files read and parsed through the cache, and the files looked up
    // through it (those read included).
    size_t FilesRead() const { return reads_; }
    size_t Lookups() const { return lookups_; }
    // Reads the file (a path of this machine) again when it is next opened,
    // whatever its stamp: for a change told to the caller that may leave
    // the stamp as it was (the same size, within the tick of the clock).
    void Forget(const std::string& hostPath) { files_.erase(hostPath); }

private:
    friend class InfFile;
    struct Entry {
        FileStamp stamp;
        std::shared_ptr<const InfFile::Parsed> parsed;
    };
    std::unordered_map<std::string, Entry> files_; // by the path of this machine
    size_t reads_ = 0, lookups_ = 0;
};

} // namespace ls::platform
