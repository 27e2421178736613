// Private-profile ini files: lookups by case-insensitive section and key,
// writes that keep every other line.
#include "IniFile.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <strings.h>
#include <utility>
#include <vector>

#include "ConfigFiles.h"
#include "FolderFiles.h"

namespace ls::platform {

namespace {

// Works on the whole file as a list of lines: each lookup or write reads the file anew and lets
// Parse classify its lines, so nothing is cached between calls. Single values are found by Value,
// which the typed getters reach through Lookup, while GetSection makes its own pass. Writes gather
// in Write, which takes the route by held folder or by path; on both, Changed runs the batch
// through Edit in memory, and the file is replaced at most once, and not at all when no edit
// applied.
bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r'; }

// The text between `b` and `e` without the blanks around it.
std::string Trim(const char* b, const char* e) {
    while (b < e && IsBlank(*b)) ++b;
    while (e > b && IsBlank(e[-1])) --e;
    return std::string(b, e);
}

bool SameName(const std::string& a, const char* b) { return ::strcasecmp(a.c_str(), b) == 0; }

// The success result for a write, also for one that found nothing to change; `error` may be null.
bool Written(uint32_t* error) {
    if (error) *error = winerr::kSuccess;
    return true;
}

// One line of the file as the lookups see it.
struct Line {
    enum Kind { kOther, kSection, kKey } kind = kOther;
    std::string name;  // section or key name
    std::string value; // key lines only
};

// Classifies by the first character that is no blank, then by the first '='. So ` Name = "a b" `
// becomes a key line with the name Name and the value a b, without its quotes.
Line Parse(const std::string& text) {
    Line l;
    const char* b = text.c_str();
    const char* e = b + text.size();
    while (b < e && IsBlank(*b)) ++b;
    if (b == e || *b == ';') return l;
    if (*b == '[') {
        const char* close = static_cast<const char*>(memchr(b, ']', size_t(e - b)));
        // A '[' that is never closed makes the line kOther, even when a '=' follows.
        if (!close) return l;
        l.kind = Line::kSection;
        l.name = Trim(b + 1, close);
        return l;
    }
    // Only the first '=' divides, so "a=b=c" has the name a and the value b=c.
    const char* eq = static_cast<const char*>(memchr(b, '=', size_t(e - b)));
    if (!eq) return l;
    l.kind = Line::kKey;
    l.name = Trim(b, eq);
    l.value = Trim(eq + 1, e);
    const size_t n = l.value.size();
    // Takes off one matching pair of quotes, after the trimming, so blanks inside the quotes
    // survive. The length check keeps a lone quote as it is and n - 2 from wrapping round.
    if (n >= 2 && (l.value[0] == '"' || l.value[0] == '\'') && l.value[n - 1] == l.value[0])
        l.value = l.value.substr(1, n - 2);
    return l;
}

} // namespace

// Folds an absent key and a file that could not be read into one false; callers that must tell
// them apart use Value.
bool IniFile::Lookup(const char* section, const char* key, std::string& value) const {
    return Value(section, key, value).Read();
}

// The first matching key in file order wins, and a later section of the same name is searched as
// well. `value` is assigned only on a match.
Reading IniFile::Value(const char* section, const char* key, std::string& value) const {
    if (!section || !key) return Reading::Nothing();
    std::string content;
    if (const Reading read = ReadWhole(path_, content); !read.Read()) return read;
    bool inSection = false;
    for (const std::string& text : SplitLines(content)) {
        const Line l = Parse(text);
        if (l.kind == Line::kSection) {
            inSection = SameName(l.name, section);
        } else if (inSection && l.kind == Line::kKey && SameName(l.name, key)) {
            value = l.value;
            return Reading::Done();
        }
    }
    return Reading::Nothing();
}

// Asks for the keys "1", "2", "3" and so on until one is missing or empty: with 1, 2 and 4
// present, two values come back. Each step is a lookup of its own that reads the file again, and a
// failure on the way discards what was gathered.
Reading IniFile::NumberedValues(const char* section, size_t maxLength, std::vector<std::string>& values) const {
    values.clear();
    for (unsigned n = 1;; ++n) {
        std::string value;
        const Reading read = Value(section, std::to_string(n).c_str(), value);
        if (read.Failed()) {
            values.clear();
            return read;
        }
        if (!read.Read() || value.empty()) return values.empty() ? Reading::Nothing() : Reading::Done();
        if (value.size() > maxLength) value.resize(maxLength);
        values.push_back(std::move(value));
    }
}

Reading IniFile::GetSection(const char* section, std::string& content) const {
    // Callers get a valid empty list, a single null, even when the section name is null or the
    // file cannot be read.
    content.assign(1, '\0');
    if (!section) return Reading::Nothing();
    std::string file;
    if (const Reading read = ReadWhole(path_, file); !read.Read()) return read;
    content.clear();
    bool inSection = false;
    for (const std::string& text : SplitLines(file)) {
        const Line l = Parse(text);
        if (l.kind == Line::kSection) {
            inSection = SameName(l.name, section);
        } else if (inSection && l.kind == Line::kKey) {
            content += l.name + "=" + l.value;
            content.push_back(0);
        }
    }
    // Ends the list with an extra null: a=1 and b=2 give 9 bytes, two entries of 4 and this one. A
    // section that is missing from a readable file leaves just this null and still counts as read.
    content.push_back(0);
    return Reading::Done();
}

size_t IniFile::GetString(const char* section, const char* key, const char* fallback, char* out,
                          size_t capacity) const {
    if (!out || capacity == 0) return 0;
    std::string value;
    if (!Lookup(section, key, value)) value = fallback ? fallback : "";
    // Leaves room for the terminator: a value of 10 bytes with a capacity of 4 is cut to 3, and 3
    // is returned.
    const size_t n = value.size() < capacity - 1 ? value.size() : capacity - 1;
    memcpy(out, value.data(), n);
    out[n] = 0;
    return n;
}

std::string IniFile::GetString(const char* section, const char* key, const char* fallback) const {
    std::string value;
    if (!Lookup(section, key, value)) value = fallback ? fallback : "";
    return value;
}

// The fallback stands in only for a failed lookup. A value that is found but has no leading digits
// gives 0, and "12ab" gives 12.
int IniFile::GetInt(const char* section, const char* key, int fallback) const {
    std::string value;
    if (!Lookup(section, key, value)) return fallback;
    const char* p = value.c_str();
    bool negative = false;
    if (*p == '-' || *p == '+') negative = *p++ == '-';
    long long n = 0;
    while (*p >= '0' && *p <= '9') {
        // Stops adding digits once the int limit is reached, so n stays below 2.2e10 and cannot
        // overflow however long the number is; the remaining digits are only skipped.
        if (n < 0x7FFFFFFFLL) n = n * 10 + (*p - '0');
        ++p;
    }
    // Limited before the sign is applied, so the lowest result is -2147483647.
    if (n > 0x7FFFFFFFLL) n = 0x7FFFFFFFLL;
    return int(negative ? -n : n);
}

bool IniFile::HasKey(const char* section, const char* key) const {
    std::string value;
    return Lookup(section, key, value);
}

namespace {

// Applies one write to the file's lines; false when it changes nothing (a
// key or section to remove that is not there).
bool Edit(std::vector<std::string>& lines, const char* section, const char* key, const char* value) {
    // Where the section starts and ends (the line behind its last non-empty line).
    long sectionLine = -1;
    size_t sectionEnd = 0;
    long keyLine = -1;
    for (size_t i = 0; i < lines.size(); ++i) {
        const Line l = Parse(lines[i]);
        if (l.kind == Line::kSection) {
            // Editing ends at the next header, so only the first section of that name is changed.
            // A key added there is found before one of the same name in a later section, as Value
            // searches from the top.
            if (sectionLine >= 0) break;
            if (SameName(l.name, section)) {
                sectionLine = long(i);
                sectionEnd = i + 1;
            }
            continue;
        }
        if (sectionLine < 0) continue;
        if (l.kind == Line::kKey && key && keyLine < 0 && SameName(l.name, key)) keyLine = long(i);
        // Blank lines do not move the end, so a new key lands before the gap: for "[A]", "x=1",
        // "", "[B]" the end is 2, and the blank line still separates the sections.
        if (Trim(lines[i].c_str(), lines[i].c_str() + lines[i].size()).size() > 0) sectionEnd = i + 1;
    }

    // A null key is tested before a null value, so it removes the whole section whatever the value
    // is.
    if (!key) {
        // Remove the section with its lines, up to the next section.
        if (sectionLine < 0) return false;
        size_t end = size_t(sectionLine) + 1;
        while (end < lines.size() && Parse(lines[end]).kind != Line::kSection) ++end;
        lines.erase(lines.begin() + sectionLine, lines.begin() + long(end));
    } else if (!value) {
        if (keyLine < 0) return false;
        lines.erase(lines.begin() + keyLine);
    } else {
        if (keyLine >= 0) {
            // Keep the key's own spelling and what stands before it.
            const std::string& old = lines[size_t(keyLine)];
            // Everything behind the '=' is replaced, blanks and quotes included: "Port = 80" set
            // to 81 becomes "Port =81".
            lines[size_t(keyLine)] = old.substr(0, old.find('=')) + "=" + value;
        } else if (sectionLine >= 0) {
            lines.insert(lines.begin() + long(sectionEnd), std::string(key) + "=" + value);
        } else {
            if (!lines.empty() && !lines.back().empty()) lines.push_back(std::string());
            std::string header = "[";
            header.append(section).push_back(']');
            lines.push_back(std::move(header));
            lines.push_back(std::string(key) + "=" + value);
        }
    }
    return true;
}

std::string Joined(const std::vector<std::string>& lines) {
    std::string out;
    for (const std::string& l : lines) {
        out += l;
        out += '\n';
    }
    return out;
}

// The content with the changes made, in `out`; false when none changes it.
bool Changed(const std::string& content, const std::vector<IniChange>& changes, std::string& out) {
    std::vector<std::string> lines = SplitLines(content);
    bool changed = false;
    // Edit must stand before `|| changed`: the other way round, the first successful edit would
    // short-circuit the rest of the batch. Each edit sees the lines as the earlier ones left them.
    for (const IniChange& c : changes) changed = Edit(lines, c.section, c.key, c.value) || changed;
    if (changed) out = Joined(lines);
    return changed;
}

} // namespace

bool WriteIniIn(const FolderHandle& folder, const std::string& name, const std::vector<IniChange>& changes,
                uint32_t* error) {
    std::string content, out;
    // Nothing is written over a file that could not be read.
    if (const Reading read = ReadFileIn(folder, name, content); read.Failed()) {
        if (error) *error = WinErrorOf(read);
        return false;
    }
    // An absent file is no failure and goes on as empty content: setting a key creates the file,
    // while removing one changes nothing and succeeds without creating it.
    if (!Changed(content, changes, out)) return Written(error);
    return ReplaceFileIn(folder, name, out, 0600, error);
}

// A file on the installer's drives is read and replaced in its folder held
// open, never through a link or a pipe in its place; any other by its path.
// Either way nothing is written over a file that could not be read.
bool IniFile::Write(const std::vector<IniChange>& changes, bool durable, uint32_t* error) const {
    if (InsideDrives(path_)) {
        FolderHandle folder;
        std::string name;
        return folder.OpenHolding(path_, name, true, error) && WriteIniIn(folder, name, changes, error);
    }
    std::string content, out;
    if (const Reading read = ReadWhole(path_, content); read.Failed()) {
        if (error) *error = WinErrorOf(read);
        return false;
    }
    if (!Changed(content, changes, out)) return Written(error);
    return ReplaceFile(path_, out, durable) && Written(error);
}

bool IniFile::WriteString(const char* section, const char* key, const char* value, bool durable,
                          uint32_t* error) const {
    // Set ahead for the refusals below and for a failed ReplaceFile in Write, which is given no
    // `error` to fill; success overwrites it.
    if (error) *error = winerr::kGeneric;
    if (!section || path_.empty()) return false;
    return Write({IniChange{section, key, value}}, durable, error);
}

bool IniFile::WriteValues(const std::vector<IniValue>& values, bool durable) const {
    if (path_.empty()) return false;
    std::vector<IniChange> changes;
    for (const IniValue& v : values) {
        // One null name refuses the whole batch before anything is read or written.
        if (!v.section || !v.key) return false;
        // The pointer borrows from `values`, which outlives the Write call. An empty string is not
        // null, so it writes "key=" rather than removing the key.
        changes.push_back(IniChange{v.section, v.key, v.value.c_str()});
    }
    return Write(changes, durable, nullptr);
}

bool IniFile::WriteInt(const char* section, const char* key, int value, bool durable) const {
    char text[16];
    std::snprintf(text, sizeof text, "%d", value);
    return WriteString(section, key, text, durable);
}

} // namespace ls::platform
