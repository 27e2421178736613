// Reading setup description files: sections, lines, fields, strings.
#include "InfFile.h"

#include <cctype>
#include <cerrno>
#include <cstring>
#include <strings.h>
#include <sys/stat.h>

#include "ConfigFiles.h"
#include "DrivePaths.h"

namespace ls::platform {

namespace {

// Parses setup description text into sections of lines and fields, and answers lookups by section,
// key and position. Read does the parsing: logical lines are joined and trimmed, then cut at '='
// and at commas, and the result is shared with an InfCache when one is given. Open starts with one
// parsed file; Append joins the sections of further ones to it in merged_. The Find and line calls
// fill an InfContext with positions, which the field getters turn back into a line through LineAt.
// Fields are stored raw and their %...% parts replaced at each get, so strings appended and
// directory ids set later still count.
bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r'; }

bool SameName(const std::string& a, const char* b) { return b && ::strcasecmp(a.c_str(), b) == 0; }

std::string Trim(const std::string& s) {
    size_t b = 0, e = s.size();
    while (b < e && IsBlank(s[b])) ++b;
    while (e > b && IsBlank(s[e - 1])) --e;
    return s.substr(b, e - b);
}

// The logical lines of a file: a line ending in a backslash joined with the
// next, comments cut.
std::vector<std::string> LogicalLines(const std::string& content) {
    std::vector<std::string> out;
    std::string current;
    bool pending = false;
    size_t i = 0;
    while (i < content.size()) {
        size_t nl = content.find('\n', i);
        // A last line without a newline runs to the end of the content; i then lies past it and
        // the loop ends.
        if (nl == std::string::npos) nl = content.size();
        std::string line = content.substr(i, nl - i);
        i = nl + 1;
        // Cut the comment: a ';' outside quotes.
        bool quoted = false;
        for (size_t k = 0; k < line.size(); ++k) {
            if (line[k] == '"') {
                quoted = !quoted;
            } else if (line[k] == ';' && !quoted) {
                line.resize(k);
                break;
            }
        }
        size_t end = line.size();
        while (end > 0 && IsBlank(line[end - 1])) --end;
        // Blanks after the backslash are dropped with it, those before it stay: "a, \" followed by
        // "b" gives "a, b". With a quote still open the backslash is plain text, as in a quoted
        // folder name.
        if (!quoted && end > 0 && line[end - 1] == '\\') {
            current += line.substr(0, end - 1);
            pending = true;
            continue;
        }
        current += line;
        out.push_back(current);
        current.clear();
        pending = false;
    }
    // The content ended on a line that wanted a next one: what was gathered is still a line.
    if (pending) out.push_back(current);
    return out;
}

// Splits a line's text at commas outside quotes; each field trimmed, its
// quotes removed ("" inside quotes is one quote).
std::vector<std::string> SplitFields(const std::string& text) {
    // The text a , "b,c" , gives three fields: a, then b,c and an empty one after the last comma.
    // Empty text gives one empty field, since finish() also runs at the end.
    std::vector<std::string> fields;
    std::string field;
    bool quoted = false;
    bool any = false;
    std::string pendingBlanks; // blanks outside quotes, kept only between text
    auto finish = [&] {
        fields.push_back(field);
        field.clear();
        pendingBlanks.clear();
        any = false;
    };
    for (size_t k = 0; k < text.size(); ++k) {
        const char c = text[k];
        if (quoted) {
            if (c == '"') {
                if (k + 1 < text.size() && text[k + 1] == '"') {
                    field += '"';
                    ++k;
                } else {
                    quoted = false;
                }
            } else {
                field += c;
            }
            continue;
        }
        if (c == ',') {
            finish();
            continue;
        }
        if (IsBlank(c)) {
            // Leading blanks are dropped at once. Later ones wait in pendingBlanks and are added
            // only when more text follows, so "a b " becomes "a b".
            if (any) pendingBlanks += c;
            continue;
        }
        field += pendingBlanks;
        pendingBlanks.clear();
        // An opening quote counts as text too, so blanks after a quoted part are held back like
        // those after a plain one.
        any = true;
        if (c == '"') quoted = true;
        else field += c;
    }
    finish();
    return fields;
}

// The position of '=' outside quotes, or npos.
size_t KeyEnd(const std::string& text) {
    bool quoted = false;
    for (size_t k = 0; k < text.size(); ++k) {
        if (text[k] == '"') quoted = !quoted;
        else if (text[k] == '=' && !quoted) return k;
    }
    return std::string::npos;
}

// Reads a decimal or 0x number with an optional minus and stops at the first other character, so
// "12 KB" gives 12. Without a digit it fails and leaves `value` alone.
bool ParseNumber(const std::string& text, int32_t& value) {
    const char* p = text.c_str();
    while (IsBlank(*p)) ++p;
    bool negative = false;
    if (*p == '-') {
        negative = true;
        ++p;
    }
    uint32_t v = 0;
    bool digits = false;
    if (p[0] == '0' && (p[1] == 'x' || p[1] == 'X')) {
        p += 2;
        while (std::isxdigit(static_cast<unsigned char>(*p))) {
            // Setting bit 0x20 makes a letter lower case: for "1F", v is 1, then 1 * 16 + ('f' -
            // 'a' + 10) = 31.
            v = v * 16 + uint32_t(std::isdigit(static_cast<unsigned char>(*p)) ? *p - '0' : (*p | 0x20) - 'a' + 10);
            digits = true;
            ++p;
        }
    } else {
        while (std::isdigit(static_cast<unsigned char>(*p))) {
            v = v * 10 + uint32_t(*p - '0');
            digits = true;
            ++p;
        }
    }
    if (!digits) return false;
    // The sum and the negation are unsigned, where wrapping is defined: "-1" is 0u - 1 =
    // 0xFFFFFFFF, which becomes -1, the same as "0xFFFFFFFF".
    value = int32_t(negative ? 0u - v : v);
    return true;
}

} // namespace

// Names are folded on both sides, here and in Add, so lookups ignore case. A null name finds
// nothing.
const InfFile::Section* InfFile::Sections::Find(const char* name) const {
    if (!name) return nullptr;
    const auto it = index.find(FoldCase(name));
    return it == index.end() ? nullptr : &list[it->second];
}

// Returns the section of that name, made at the end when new; the spelling met first is kept. The
// index holds positions, not pointers, because a push_back may move the list's elements. For the
// same reason the reference returned is good only until the next Add.
InfFile::Section& InfFile::Sections::Add(const std::string& name) {
    const auto [it, added] = index.emplace(FoldCase(name), uint32_t(list.size()));
    if (added) list.push_back(Section{name, {}});
    return list[it->second];
}

// Compares device and inode, so the same file under another path or link is recognized. One that
// cannot be looked at counts as not read, which leaves it to Read to report the error.
bool InfFile::AlreadyRead(const std::string& path) const {
    struct stat st;
    const std::string host = ToHostPath(path);
    if (host.empty() || ::stat(host.c_str(), &st) != 0) return false;
    for (const auto& part : parts_)
        if (part->stamp.device == uint64_t(st.st_dev) && part->stamp.inode == uint64_t(st.st_ino)) return true;
    return false;
}

std::shared_ptr<const InfFile::Parsed> InfFile::Read(const std::string& path, InfCache* cache) {
    const std::string host = ToHostPath(path);
    std::string content;
    struct stat st;
    // The errors are set ahead of each step that can fail, so a plain return reports the right
    // one. A path without a host path counts as not found.
    error_ = Error::kUnreadable;
    systemError_ = ENOENT;
    if (host.empty()) return nullptr;
    if (::stat(host.c_str(), &st) != 0) {
        systemError_ = errno;
        return nullptr;
    }
    // Only a regular file's st_size tells its length; the limit is passed to ReadWholeFile as
    // well.
    if (S_ISREG(st.st_mode) && uint64_t(st.st_size) > kMaxFileSize) {
        error_ = Error::kTooLarge;
        return nullptr;
    }
    // Identity, size and both times in nanoseconds (5 s and 250 ns give 5000000250). A change that
    // shows in any of them makes a cached parse stale.
    const FileStamp stamp{uint64_t(st.st_dev), uint64_t(st.st_ino), uint64_t(st.st_size),
                          int64_t(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec,
                          int64_t(st.st_ctim.tv_sec) * 1000000000 + st.st_ctim.tv_nsec};
    if (cache) {
        // Every request counts as a lookup, but only a missing or stale entry counts as a read.
        ++cache->lookups_;
        const auto it = cache->files_.find(host);
        if (it != cache->files_.end() && it->second.stamp == stamp) {
            error_ = Error::kNone;
            return it->second.parsed;
        }
        ++cache->reads_;
    }
    if (!ReadWholeFile(host, content, kMaxFileSize)) {
        systemError_ = errno;
        return nullptr;
    }
    // The content is there, so a missing signature is the one failure left; it stands until the
    // check at the end clears it.
    error_ = Error::kNoSignature;
    auto parsed = std::make_shared<Parsed>();
    Section* current = nullptr;
    for (const std::string& raw : LogicalLines(content)) {
        const std::string text = Trim(raw);
        if (text.empty()) continue;
        if (text[0] == '[') {
            const size_t close = text.find(']');
            // A header without ']' is skipped, and the lines after it still go to the section
            // before.
            if (close == std::string::npos) continue;
            // For "[Strings]" `close` is 8 and the 7 characters between are taken; text after the
            // ']' is ignored. `current` is set anew with each Add, which may have moved the
            // sections.
            current = &parsed->sections.Add(Trim(text.substr(1, close - 1)));
            continue;
        }
        if (!current) continue; // lines before the first section
        Line line;
        // `Files = a, b` gets the key Files and the fields a and b. A line without '=' has fields
        // alone, and its first text is field 1.
        const size_t eq = KeyEnd(text);
        if (eq != std::string::npos) {
            line.hasKey = true;
            std::vector<std::string> key = SplitFields(text.substr(0, eq));
            line.key = key.empty() ? std::string() : key[0];
            line.fields = SplitFields(text.substr(eq + 1));
        } else {
            line.fields = SplitFields(text);
        }
        parsed->lines.push_back(std::move(line));
        // Sections point into parsed->lines, so that container must keep its elements in place
        // while it grows.
        current->lines.push_back(&parsed->lines.back());
    }
    // The signature of the style read here.
    const Section* version = parsed->sections.Find("Version");
    // Without a Version section this loops over nothing and the read fails. Only a parse with an
    // accepted signature is stamped and cached; a refused file is read again each time.
    for (const Line* l : version ? version->lines : std::vector<const Line*>()) {
        if (!l->hasKey || !SameName(l->key, "Signature") || l->fields.empty()) continue;
        const std::string& sig = l->fields[0];
        if (SameName(sig, "$Chicago$") || SameName(sig, "$Windows NT$") || SameName(sig, "$Windows 95$")) {
            error_ = Error::kNone;
            parsed->stamp = stamp;
            if (cache) cache->files_[host] = InfCache::Entry{stamp, parsed};
            return parsed;
        }
    }
    return nullptr;
}

bool InfFile::Open(const std::string& path, InfCache* cache) {
    // Closing first means a failed open leaves nothing open. It also drops the directory ids, so
    // they have to be set after Open.
    Close();
    std::shared_ptr<const Parsed> parsed = Read(path, cache);
    if (!parsed) return false;
    parts_.push_back(std::move(parsed));
    files_.push_back(path);
    return true;
}

bool InfFile::Append(const std::string& path, InfCache* cache) {
    if (!IsOpen()) return Open(path, cache);
    // A file included twice succeeds without adding its lines a second time.
    if (AlreadyRead(path)) {
        error_ = Error::kNone;
        return true;
    }
    std::shared_ptr<const Parsed> parsed = Read(path, cache);
    if (!parsed) return false;
    // The lines of a section named again join it; a new section goes at the end.
    if (!merged_) merged_ = parts_.front()->sections;
    // merged_ is a copy of section names and line pointers, so a parse shared with the cache is
    // never changed; parts_ keeps the lines alive. New lines go behind the old ones: with 3 there
    // and 2 added, the new are 3 and 4. Contexts filled before an Append therefore still point to
    // the same lines.
    for (const Section& add : parsed->sections.list) {
        std::vector<const Line*>& into = merged_->Add(add.name).lines;
        into.insert(into.end(), add.lines.begin(), add.lines.end());
    }
    parts_.push_back(std::move(parsed));
    files_.push_back(path);
    return true;
}

void InfFile::Close() {
    files_.clear();
    parts_.clear();
    merged_.reset();
    dirIds_.clear();
}

bool InfFile::HasSection(const char* section) const { return IsOpen() && View().Find(section) != nullptr; }

// The check behind every use of a context: null when it belongs to another InfFile or its section
// or line is out of range.
const InfFile::Line* InfFile::LineAt(const InfContext& context) const {
    if (context.inf != this || !IsOpen() || context.section >= View().list.size()) return nullptr;
    const Section& s = View().list[context.section];
    return context.line < s.lines.size() ? s.lines[context.line] : nullptr;
}

bool InfFile::FindFirstLine(const char* section, const char* key, InfContext& context) const {
    const Section* s = IsOpen() ? View().Find(section) : nullptr;
    if (!s) return false;
    for (uint32_t i = 0; i < s->lines.size(); ++i) {
        // A null key takes any line; a given one passes over lines that have no key.
        if (key && !(s->lines[i]->hasKey && SameName(s->lines[i]->key, key))) continue;
        // The section's place in the list comes from pointer subtraction, so `s` must be from the
        // same View(). The context is written on success only.
        context = InfContext{this, uint32_t(s - View().list.data()), i};
        return true;
    }
    return false;
}

bool InfFile::FindNextLine(InfContext& context) const {
    if (!LineAt(context)) return false;
    if (context.line + 1 >= View().list[context.section].lines.size()) return false;
    ++context.line;
    return true;
}

bool InfFile::FindNextMatchLine(InfContext& context, const char* key) const {
    if (!LineAt(context)) return false;
    const Section& s = View().list[context.section];
    // Starts behind the current line and moves the context only on a match, so after a false it
    // still names the last line found.
    for (uint32_t i = context.line + 1; i < s.lines.size(); ++i) {
        if (key && !(s.lines[i]->hasKey && SameName(s.lines[i]->key, key))) continue;
        context.line = i;
        return true;
    }
    return false;
}

long InfFile::GetLineCount(const char* section) const {
    const Section* s = IsOpen() ? View().Find(section) : nullptr;
    // -1 tells a missing section from an empty one, which gives 0.
    return s ? long(s->lines.size()) : -1;
}

bool InfFile::GetLineByIndex(const char* section, uint32_t index, InfContext& context) const {
    const Section* s = IsOpen() ? View().Find(section) : nullptr;
    if (!s || index >= s->lines.size()) return false;
    context = InfContext{this, uint32_t(s - View().list.data()), index};
    return true;
}

uint32_t InfFile::GetFieldCount(const InfContext& context) const {
    const Line* l = LineAt(context);
    return l ? uint32_t(l->fields.size()) : 0;
}

bool InfFile::GetStringField(const InfContext& context, uint32_t field, std::string& text) const {
    const Line* l = LineAt(context);
    if (!l) return false;
    // Field 0 is the key and the values count from 1, so field n is fields[n - 1].
    if (field == 0) {
        text = Substitute(l->key);
        return true;
    }
    if (field > l->fields.size()) return false;
    text = Substitute(l->fields[field - 1]);
    return true;
}

bool InfFile::GetRawField(const InfContext& context, uint32_t field, std::string& text) const {
    const Line* l = LineAt(context);
    // Field 0 passes this test even on a line without values, as the key is always there to give.
    if (!l || field > l->fields.size()) return false;
    text = field == 0 ? l->key : l->fields[field - 1];
    return true;
}

// 0 is the file opened, then come the appended ones in order; beyond them the stamp is a default
// one.
FileStamp InfFile::Stamp(size_t n) const { return n < parts_.size() ? parts_[n]->stamp : FileStamp(); }

std::string InfFile::GetStringField(const InfContext& context, uint32_t field) const {
    std::string text;
    GetStringField(context, field, text);
    // Empty when there is no such field, which looks the same as an empty field.
    return text;
}

bool InfFile::GetStringField(const InfContext& context, uint32_t field, char* out, size_t capacity) const {
    if (!out || capacity == 0) return false;
    // Ended first, so a failure leaves an empty string. Text is never cut short: "abc" needs a
    // capacity of 4, and 3 fails.
    out[0] = 0;
    std::string text;
    if (!GetStringField(context, field, text) || text.size() >= capacity) return false;
    std::memcpy(out, text.c_str(), text.size() + 1);
    return true;
}

bool InfFile::GetIntField(const InfContext& context, uint32_t field, int32_t& value) const {
    std::string text;
    // The field is substituted before it is parsed, so a number may come from [Strings].
    return GetStringField(context, field, text) && ParseNumber(text, value);
}

std::vector<std::string> InfFile::GetFields(const InfContext& context) const {
    std::vector<std::string> out;
    const Line* l = LineAt(context);
    if (!l) return out;
    for (const std::string& f : l->fields) out.push_back(Substitute(f));
    return out;
}

bool InfFile::SetDirectoryId(uint32_t id, const std::string& path) {
    if (id == 0) return false;
    dirIds_[id] = path;
    return true;
}

std::string InfFile::DirectoryPath(uint32_t id) const {
    // Ids set by the caller go before the built-in ones and may replace them.
    auto it = dirIds_.find(id);
    if (it != dirIds_.end()) return it->second;
    switch (id) {
    case dirid::kSourceDir: {
        if (files_.empty()) return std::string();
        // The folder of the first file opened, whatever was appended since; it stays a host path
        // when it lies on no drive.
        const std::string host = ToHostPath(files_[0]);
        const std::string folder = FolderOf(host);
        const std::string drive = FromHostPath(folder);
        return drive.empty() ? folder : drive;
    }
    case dirid::kWindows: return WindowsDirectory();
    case dirid::kSystem: return SystemDirectory();
    case dirid::kDrivers: return SystemDirectory() + "\\DRIVERS";
    case dirid::kInf: return WindowsDirectory() + "\\INF";
    case dirid::kSystemDrive:
    // The first three characters are the drive's root: "C:\WINDOWS" gives "C:\", to which a name
    // is added without another backslash.
    case dirid::kBootDrive: return WindowsDirectory().substr(0, 3);
    case dirid::kProgramFiles: return WindowsDirectory().substr(0, 3) + "Program Files";
    default: return std::string();
    }
}

bool InfFile::GetString(const char* name, std::string& value) const {
    const Section* s = IsOpen() ? View().Find("Strings") : nullptr;
    if (!s || !name) return false;
    // The first match wins, so a string of the opened file goes before one of the same name
    // appended later. The value is returned raw, with its own %...% left as they are.
    for (const Line* l : s->lines) {
        if (l->hasKey && SameName(l->key, name)) {
            value = l->fields.empty() ? std::string() : l->fields[0];
            return true;
        }
    }
    return false;
}

std::string InfFile::Substitute(const std::string& text) const {
    // Bound to this object's strings and directory ids; SubstituteText itself knows nothing of an
    // INF.
    return SubstituteText(
        text, [this](const std::string& name, std::string& value) { return GetString(name.c_str(), value); },
        [this](uint32_t id) { return DirectoryPath(id); });
}

std::string SubstituteText(const std::string& text, const StringLookup& strings, const FolderLookup& folders) {
    if (text.find('%') == std::string::npos) return text;
    std::string out;
    size_t i = 0;
    while (i < text.size()) {
        if (text[i] != '%') {
            out += text[i++];
            continue;
        }
        const size_t close = text.find('%', i + 1);
        // A '%' without a partner is plain text, and so is all that follows it.
        if (close == std::string::npos) {
            out += text.substr(i);
            break;
        }
        const std::string name = text.substr(i + 1, close - i - 1);
        std::string value;
        int32_t id = 0;
        bool numeric = !name.empty();
        // A name of digits alone is a directory id and is never looked up among the strings.
        for (char c : name) numeric = numeric && std::isdigit(static_cast<unsigned char>(c));
        if (name.empty()) {
            // "%%" stands for one percent sign: "100%%" gives "100%".
            out += '%';
        } else if (numeric && ParseNumber(name, id) && !(value = folders(uint32_t(id))).empty()) {
            out += value;
        } else if (!numeric && strings(name, value)) {
            out += value;
        } else {
            out += text.substr(i, close - i + 1); // unknown: stays
        }
        // Goes on behind the closing '%', so an inserted value is not scanned again and strings
        // that name each other cannot loop. An unknown name uses up both its signs: in "%x%y%" the
        // last '%' is left without a partner.
        i = close + 1;
    }
    return out;
}

} // namespace ls::platform
