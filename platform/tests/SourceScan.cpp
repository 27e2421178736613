// The source scan for changes of files by their paths: a small lexer (words,
// numbers, strings, punctuation; comments and #include lines left out), the
// functions of a source found by their braces, and the calls judged by name.
#include "SourceScan.h"

#include <cctype>
#include <cstring>
#include <map>
#include <set>
#include <utility>

namespace ls::test {

namespace {

enum class Kind { kWord, kNumber, kString, kChar, kPunct };

struct Token {
    Kind kind;
    std::string text; // a string's or character's text without its quotes
    int line;
};
using Tokens = std::vector<Token>;

bool WordStart(char c) { return std::isalpha(static_cast<unsigned char>(c)) || c == '_'; }
bool WordChar(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; }

int Lines(const std::string& s, size_t from, size_t to) {
    int n = 0;
    for (size_t i = from; i < to && i < s.size(); ++i) n += s[i] == '\n';
    return n;
}

Tokens Lex(const std::string& s) {
    Tokens out;
    int line = 1;
    bool lineStart = true;
    const size_t n = s.size();
    size_t i = 0;
    while (i < n) {
        const char c = s[i];
        if (c == '\n' || std::isspace(static_cast<unsigned char>(c))) {
            if (c == '\n') ++line, lineStart = true;
            ++i;
            continue;
        }
        if (c == '#' && lineStart) {
            size_t j = s.find_first_not_of(" \t", i + 1);
            if (j != std::string::npos && s.compare(j, 7, "include") == 0) {
                i = std::min(s.find('\n', i), n);
                continue;
            }
        }
        lineStart = false;
        if (s.compare(i, 2, "//") == 0) {
            i = std::min(s.find('\n', i), n);
            continue;
        }
        if (s.compare(i, 2, "/*") == 0) {
            const size_t end = s.find("*/", i + 2);
            const size_t stop = end == std::string::npos ? n : end + 2;
            line += Lines(s, i, stop);
            i = stop;
            continue;
        }
        if (WordStart(c)) {
            size_t j = i;
            while (j < n && WordChar(s[j])) ++j;
            const std::string word = s.substr(i, j - i);
            const bool quote = j < n && (s[j] == '"' || s[j] == '\'');
            if (quote && s[j] == '"' && !word.empty() && word.back() == 'R' && word.size() <= 3) {
                // A raw string: R"delimiter( ... )delimiter".
                const size_t open = s.find('(', j);
                const std::string close = ")" + s.substr(j + 1, open == std::string::npos ? 0 : open - j - 1) + "\"";
                const size_t end = open == std::string::npos ? std::string::npos : s.find(close, open);
                const size_t stop = end == std::string::npos ? n : end + close.size();
                out.push_back(
                    {Kind::kString, end == std::string::npos ? "" : s.substr(open + 1, end - open - 1), line});
                line += Lines(s, i, stop);
                i = stop;
                continue;
            }
            if (quote && (word == "u8" || word == "u" || word == "U" || word == "L")) { // a literal's prefix
                i = j;
                continue;
            }
            out.push_back({Kind::kWord, word, line});
            i = j;
            continue;
        }
        if (std::isdigit(static_cast<unsigned char>(c))) {
            size_t j = i + 1;
            while (j < n && (WordChar(s[j]) || s[j] == '.' || s[j] == '\'' ||
                             ((s[j] == '+' || s[j] == '-') && std::strchr("eEpP", s[j - 1]))))
                ++j;
            out.push_back({Kind::kNumber, s.substr(i, j - i), line});
            i = j;
            continue;
        }
        if (c == '"' || c == '\'') {
            size_t j = i + 1;
            std::string text;
            while (j < n && s[j] != c && s[j] != '\n') {
                if (s[j] == '\\' && j + 1 < n) text += s[j++];
                text += s[j++];
            }
            out.push_back({c == '"' ? Kind::kString : Kind::kChar, text, line});
            i = j < n ? j + 1 : n;
            continue;
        }
        static const char* const kTwo[] = {"::", "->", "==", "!=", "<=", ">=", "&&",
                                           "||", "|=", "&=", "+=", "-=", "++", "--"};
        std::string punct(1, c);
        for (const char* two : kTwo)
            if (s.compare(i, 2, two) == 0) punct = two;
        out.push_back({Kind::kPunct, punct, line});
        i += punct.size();
    }
    return out;
}

bool Is(const Tokens& t, size_t i, const char* text) {
    return i < t.size() && t[i].kind != Kind::kString && t[i].text == text;
}
bool IsWord(const Tokens& t, size_t i) { return i < t.size() && t[i].kind == Kind::kWord; }

// A function of a source (or an initializer outside one): its tokens from
// its head to its closing brace, its name and the class it is a member of.
struct Function {
    size_t begin = 0, body = 0, end = 0; // the head from begin, the body from its brace
    std::string name, owner;
};

// The index of the bracket that closes the one at `open`.
size_t Closing(const Tokens& t, size_t open) {
    int depth = 0;
    for (size_t i = open; i < t.size(); ++i) {
        if (Is(t, i, "(") || Is(t, i, "[") || Is(t, i, "{")) ++depth;
        if ((Is(t, i, ")") || Is(t, i, "]") || Is(t, i, "}")) && --depth == 0) return i;
    }
    return t.size();
}

// The functions by their braces. A brace after "namespace", extern "C", or
// a head of "class", "struct", "union" or "enum" without "(" opens a body
// whose members' bodies are functions of their own; any other brace outside
// a function opens one (or an initializer), which ends at its closing brace.
std::vector<Function> Functions(const Tokens& t) {
    std::vector<Function> out;
    std::vector<std::string> classes; // per open body: the type's name, "" for a namespace
    size_t head = 0;
    for (size_t i = 0; i < t.size(); ++i) {
        if (Is(t, i, ";") || Is(t, i, "}")) {
            if (Is(t, i, "}") && !classes.empty()) classes.pop_back();
            head = i + 1;
            continue;
        }
        if (!Is(t, i, "{")) continue;
        size_t from = head;
        head = i + 1;
        if (Is(t, from, "template") && Is(t, from + 1, "<")) { // template <class T> is no class's head
            for (int depth = 0; from < i; ++from) {
                if (Is(t, from, "<")) ++depth;
                if (Is(t, from, ">") && --depth == 0) break;
            }
            ++from;
        }
        bool space = false, type = false, call = false;
        std::string name;
        for (size_t k = from; k < i; ++k) {
            call = call || Is(t, k, "(");
            space =
                space || Is(t, k, "namespace") || (Is(t, k, "extern") && k + 1 < i && t[k + 1].kind == Kind::kString);
            for (const char* word : {"class", "struct", "union", "enum"})
                if (Is(t, k, word)) {
                    type = true;
                    if (IsWord(t, k + 1) && !Is(t, k + 1, "class") && !Is(t, k + 1, "struct")) name = t[k + 1].text;
                }
        }
        if (space || (type && !call)) {
            classes.push_back(space ? "" : name);
            continue;
        }
        Function f;
        f.begin = from;
        f.body = i;
        for (size_t k = from; k < i; ++k)
            if (Is(t, k, "(")) {
                if (k > from && IsWord(t, k - 1)) {
                    f.name = t[k - 1].text;
                    if (k >= from + 3 && Is(t, k - 2, "::") && IsWord(t, k - 3)) f.owner = t[k - 3].text;
                }
                break;
            }
        for (auto c = classes.rbegin(); f.owner.empty() && c != classes.rend(); ++c) f.owner = *c;
        f.end = Closing(t, i);
        out.push_back(f);
        i = f.end;
        head = i + 1;
    }
    return out;
}

// A call: the word at `name` followed by "(", with its arguments.
struct Call {
    size_t name = 0;
    std::vector<std::pair<size_t, size_t>> args; // [first, last) of each
    std::vector<std::string> qualifiers;         // innermost first: std::filesystem::remove gives filesystem, std
    bool global = false, member = false;
    size_t start = 0; // the first token of the callee: its object or qualifiers
};

// Words that stand before a call (or before its "::") without naming a
// type or a namespace: "return ::open(p)", "ok and unlink(p) == 0".
bool Keyword(const std::string& word) {
    static const std::set<std::string> kKeywords = {"return", "case",   "else",  "do",        "throw",
                                                    "new",    "delete", "const", "sizeof",    "typename",
                                                    "and",    "or",     "not",   "co_return", "co_await"};
    return kKeywords.count(word) > 0;
}

Call ParseCall(const Tokens& t, size_t i) {
    Call c;
    c.name = i;
    size_t j = i;
    while (j >= 2 && Is(t, j - 1, "::") && IsWord(t, j - 2) && !Keyword(t[j - 2].text)) {
        c.qualifiers.push_back(t[j - 2].text);
        j -= 2;
    }
    if (j >= 1 && Is(t, j - 1, "::")) c.global = true, --j;
    if (j >= 1 && (Is(t, j - 1, ".") || Is(t, j - 1, "->"))) {
        c.member = true;
        j -= 1;
        if (j >= 1 && (IsWord(t, j - 1) || Is(t, j - 1, ")"))) --j;
    }
    c.start = j;
    const size_t close = Closing(t, i + 1);
    size_t from = i + 2;
    int depth = 0;
    for (size_t k = i + 2; k < close; ++k) {
        if (Is(t, k, "(") || Is(t, k, "[") || Is(t, k, "{")) ++depth;
        if (Is(t, k, ")") || Is(t, k, "]") || Is(t, k, "}")) --depth;
        if (depth == 0 && Is(t, k, ",")) {
            c.args.emplace_back(from, k);
            from = k + 1;
        }
    }
    if (close > i + 2) c.args.emplace_back(from, close);
    return c;
}

// The system's or std's own function: not a member, qualified by nothing,
// "::" or std.
bool Plain(const Call& c) {
    return !c.member && (c.qualifiers.empty() || c.qualifiers == std::vector<std::string>{"std"});
}

std::string OneWord(const Tokens& t, const Call& c, size_t arg) {
    if (arg >= c.args.size()) return "";
    const auto [from, to] = c.args[arg];
    return to == from + 1 && IsWord(t, from) ? t[from].text : "";
}

// Open flags that only read: the flags named here and 0, the conditions of
// "a ? b : c" left out. Anything else (a flag that writes, a variable) may
// write.
bool OnlyReads(const Tokens& t, const Call& c, size_t arg) {
    if (arg >= c.args.size()) return arg == 1; // open(path) reads
    static const std::set<std::string> kReading = {"O_RDONLY",   "O_PATH",      "O_CLOEXEC", "O_NOFOLLOW",
                                                   "O_NONBLOCK", "O_NDELAY",    "O_NOCTTY",  "O_DIRECTORY",
                                                   "O_NOATIME",  "O_LARGEFILE", "0"};
    std::vector<std::string> terms;
    size_t term = 0;
    for (size_t k = c.args[arg].first; k < c.args[arg].second; ++k) {
        if (Is(t, k, "(") || Is(t, k, "|")) term = terms.size();
        else if (Is(t, k, "?")) terms.resize(term);
        else if (t[k].kind == Kind::kWord || t[k].kind == Kind::kNumber) terms.push_back(t[k].text);
    }
    for (const std::string& word : terms)
        if (!kReading.count(word)) return false;
    return true;
}

// The calls of the system that change what a path names; of them, remove
// only with one argument (std::remove with three is the algorithm), bind
// only of an address that is no internet address.
const std::set<std::string> kPathCalls = {
    "mkdir",       "rmdir",       "unlink",    "rename",      "chmod",        "lchmod",     "chown",      "lchown",
    "truncate",    "symlink",     "link",      "mkfifo",      "mknod",        "utime",      "utimes",     "lutimes",
    "creat",       "mkstemp",     "mkstemps",  "mkostemp",    "mkostemps",    "mkdtemp",    "tmpfile",    "tmpnam",
    "tempnam",     "setxattr",    "lsetxattr", "removexattr", "lremovexattr", "shm_unlink", "sem_unlink", "mq_unlink",
    "mount",       "umount",      "umount2",   "remove",      "bind",         "system",     "popen",      "execl",
    "execle",      "execlp",      "execv",     "execve",      "execvp",       "execvpe",    "execveat",   "fexecve",
    "posix_spawn", "posix_spawnp"};
// std::filesystem's changes (last_write_time only where it sets a time); the
// first ones also unqualified, after a using-directive.
const std::set<std::string> kFsOwnNames = {
    "create_directory", "create_directories", "create_hard_link", "create_symlink", "create_directory_symlink",
    "remove_all",       "copy_file",          "copy_symlink",     "resize_file"};
const std::set<std::string> kFsNames = {"remove", "rename", "copy", "permissions", "last_write_time"};
// Types that write files or reach them by path in ways the platform does not hold.
const std::set<std::string> kTypes = {"ofstream",      "fstream",   "wofstream",      "wfstream",      "basic_ofstream",
                                      "basic_fstream", "filebuf",   "wfilebuf",       "basic_filebuf", "QFile",
                                      "QDir",          "QSaveFile", "QTemporaryFile", "QTemporaryDir", "QLockFile"};
// Changes relative to a folder's descriptor: the arguments that are one.
const std::map<std::string, std::vector<size_t>> kAtCalls = {{"mkdirat", {0}},
                                                             {"unlinkat", {0}},
                                                             {"renameat", {0, 2}},
                                                             {"renameat2", {0, 2}},
                                                             {"linkat", {0, 2}},
                                                             {"symlinkat", {1}},
                                                             {"fchmodat", {0}},
                                                             {"fchownat", {0}},
                                                             {"mknodat", {0}},
                                                             {"mkfifoat", {0}},
                                                             {"utimensat", {0}},
                                                             {"futimesat", {0}},
                                                             {"FileBeside", {0}},
                                                             // the same changes made durable (Durable.h)
                                                             {"MakeFolderAt", {0}},
                                                             {"RemoveAt", {0}},
                                                             {"RenameAt", {0, 2}},
                                                             {"LinkAt", {0, 2}}};
// Opens relative to a folder's descriptor (the first argument), with the
// flags third.
const std::set<std::string> kOpenAt = {"openat", "openat64", "OpenRegularAt"};
// Changes through a descriptor (the first argument).
const std::set<std::string> kFdCalls = {"fchmod",      "fchown",    "futimens",        "futimes",   "ftruncate",
                                        "ftruncate64", "fallocate", "posix_fallocate", "fsetxattr", "fremovexattr"};

// One source as the scan sees it.
struct Source {
    const SourceText* text;
    Tokens t;
    std::vector<Function> functions;
    std::vector<int> of;          // the function of each token, -1 outside any
    std::set<std::string> opened; // descriptors opened by their paths: "<function>:<name>", "<class>::<member>"
    std::set<std::string> locals; // callables of a function ("auto open = ..."): "<function>:<name>"
};

std::string Key(const Source& s, size_t at, const std::string& name) {
    const int f = s.of[at];
    if (!name.empty() && name.back() == '_')
        return (f < 0 ? std::string() : s.functions[size_t(f)].owner) + "::" + name;
    return std::to_string(f) + ":" + name;
}

bool Opened(const Source& s, size_t at, const std::string& name) {
    return !name.empty() && s.opened.count(Key(s, at, name));
}

// True when the call is none of the system's: a declaration ("Link
// link(calls)", whose name follows a type), a member's initializer in a
// constructor's head (": link(calls)"), or a callable of the function's own
// ("auto open = [...]").
bool NoSystemCall(const Source& s, const Call& c) {
    const Tokens& t = s.t;
    if (c.start == 0) return false;
    const size_t before = c.start - 1;
    if ((IsWord(t, before) && !Keyword(t[before].text)) || Is(t, before, ">")) return true;
    const int f = s.of[c.name];
    if (f >= 0 && c.name < s.functions[size_t(f)].body && (Is(t, before, ":") || Is(t, before, ","))) return true;
    return s.locals.count(std::to_string(f) + ":" + t[c.name].text) > 0;
}

// Where the value that starts at `from` goes: the name it is stored in
// ("x = value", "x(value)" or "x{value}" in a list or a declaration),
// "return", or "".
std::string StoredIn(const Tokens& t, size_t from) {
    if (from == 0) return "";
    size_t j = from - 1;
    if (Is(t, j, "return")) return "return";
    if (Is(t, j, "?") || Is(t, j, ":")) { // the branch of "x = c ? value : other"
        int depth = 0;
        for (size_t k = j; k > 0; --k) {
            if (Is(t, k, ")")) ++depth;
            if (Is(t, k, "(") && depth-- == 0) return "";
            if (depth == 0 && (Is(t, k, ";") || Is(t, k, "{") || Is(t, k, "}"))) return "";
            if (depth == 0 && Is(t, k, "=")) return IsWord(t, k - 1) ? t[k - 1].text : "";
            if (depth == 0 && Is(t, k, "return")) return "return";
        }
        return "";
    }
    if (Is(t, j, "=")) return j >= 1 && IsWord(t, j - 1) ? t[j - 1].text : "";
    if ((Is(t, j, "(") || Is(t, j, "{")) && j >= 2 && IsWord(t, j - 1) &&
        (Is(t, j - 2, ":") || Is(t, j - 2, ",") || IsWord(t, j - 2) || Is(t, j - 2, "*") || Is(t, j - 2, "&")))
        return t[j - 1].text;
    return "";
}

// True when the word is declared (in the source) with a type for which
// `type` holds: "sockaddr_in at", "std::error_code& ec".
template <typename Type> bool Declared(const Tokens& t, const std::string& word, Type type) {
    for (size_t d = 0; !word.empty() && d + 1 < t.size(); ++d) {
        if (!IsWord(t, d) || !type(t[d].text)) continue;
        size_t e = d + 1;
        while (Is(t, e, "&") || Is(t, e, "*") || Is(t, e, "const")) ++e;
        if (IsWord(t, e) && t[e].text == word) return true;
    }
    return false;
}

// An fopen mode that only reads: "r" without '+'.
bool ReadingMode(const Tokens& t, const Call& c) {
    if (c.args.size() < 2) return false;
    const auto [from, to] = c.args[1];
    return to == from + 1 && t[from].kind == Kind::kString && !t[from].text.empty() && t[from].text[0] == 'r' &&
           t[from].text.find('+') == std::string::npos;
}

// How a call opens something by its path: not at all, only to read it, or
// for a change (or in a way the scan cannot tell).
enum class PathOpen { kNone, kReading, kChanging };
PathOpen ByPathOpen(const Tokens& t, const Call& c) {
    const std::string& name = t[c.name].text;
    auto judged = [](bool reads) { return reads ? PathOpen::kReading : PathOpen::kChanging; };
    if (Plain(c)) {
        if (name == "open" || name == "open64" || name == "shm_open") return judged(OnlyReads(t, c, 1));
        if (name == "fopen" || name == "fopen64" || name == "freopen") return judged(ReadingMode(t, c));
        if (name == "opendir") return PathOpen::kReading;
    }
    if (!c.member && kOpenAt.count(name) && OneWord(t, c, 0) == "AT_FDCWD") return judged(OnlyReads(t, c, 2));
    return PathOpen::kNone;
}

// True when the call gives a descriptor (or a DIR*, a FILE*) of what was
// opened by its path to be read: such an open itself, a function that
// returns one, dirfd of one, or an open to read in a folder so opened.
bool GivesOpened(const Source& s, const Call& c, const std::set<std::string>& openers) {
    const Tokens& t = s.t;
    const std::string& name = t[c.name].text;
    if (ByPathOpen(t, c) == PathOpen::kReading || openers.count(name)) return true;
    if (c.member || !Opened(s, c.name, OneWord(t, c, 0))) return false;
    return (name == "dirfd" && Plain(c)) || (kOpenAt.count(name) && OnlyReads(t, c, 2));
}

// Collects the descriptors opened by their paths and the functions that
// return one; true when it found anything new.
bool Follow(Source& s, std::set<std::string>& openers) {
    const Tokens& t = s.t;
    bool grew = false;
    auto keep = [&](size_t at, const std::string& target) {
        const int f = s.of[at];
        if (target == "return" && f >= 0 && !s.functions[size_t(f)].name.empty())
            grew = openers.insert(s.functions[size_t(f)].name).second || grew;
        else if (!target.empty() && target != "return") grew = s.opened.insert(Key(s, at, target)).second || grew;
    };
    for (size_t i = 0; i + 1 < t.size(); ++i) {
        if (!IsWord(t, i)) continue;
        if (Is(t, i + 1, "(")) {
            const Call c = ParseCall(t, i);
            if (GivesOpened(s, c, openers)) keep(i, StoredIn(t, c.start));
        } else if (Opened(s, i, t[i].text) && (Is(t, i + 1, ";") || Is(t, i + 1, ")"))) {
            keep(i, StoredIn(t, i)); // handed on: "x = fd;", "return fd;"
        }
    }
    return grew;
}

// The changes by path of one source, as ByPathChanges names them.
void Judge(const Source& s, std::vector<std::string>& found) {
    const Tokens& t = s.t;
    auto note = [&](size_t at, const std::string& what) {
        found.push_back(s.text->name + ":" + std::to_string(t[at].line) + ": " + what);
    };
    // A descriptor argument that is the process's folder, or a descriptor
    // opened by its path: the change is made by the path.
    auto byPath = [&](const Call& c, size_t arg) {
        const std::string word = OneWord(t, c, arg);
        if (word == "AT_FDCWD") note(c.name, t[c.name].text);
        else if (Opened(s, c.name, word)) note(c.name, t[c.name].text + " on " + word);
    };
    for (size_t i = 0; i < t.size(); ++i) {
        if (!IsWord(t, i)) continue;
        const std::string& name = t[i].text;
        if (kTypes.count(name)) {
            note(i, name);
            continue;
        }
        const bool declared = name == "FileBeside" && IsWord(t, i + 1) && (Is(t, i + 2, "(") || Is(t, i + 2, "{"));
        if (!Is(t, i + 1, "(") && !declared) continue;
        Call c = ParseCall(t, declared ? i + 1 : i); // FileBeside next(dir, name) as FileBeside(dir, name)
        c.name = i;
        if (!declared && NoSystemCall(s, c)) continue;
        const bool fs =
            !c.member && !c.qualifiers.empty() && (c.qualifiers[0] == "filesystem" || c.qualifiers[0] == "fs");
        if (ByPathOpen(t, c) == PathOpen::kChanging) {
            note(i, name);
        } else if (kPathCalls.count(name) && Plain(c)) {
            if (name == "remove" && c.args.size() != 1) continue;
            if (name == "bind" && c.args.size() > 1) {
                bool internet = false;
                for (size_t k = c.args[1].first; k < c.args[1].second; ++k)
                    internet = internet || (IsWord(t, k) && Declared(t, t[k].text, [](const std::string& type) {
                                                return type.rfind("sockaddr_in", 0) == 0;
                                            }));
                if (internet) continue;
            }
            note(i, name);
        } else if ((fs && (kFsOwnNames.count(name) || kFsNames.count(name))) ||
                   (!c.member && c.qualifiers.empty() && kFsOwnNames.count(name))) {
            // last_write_time(p) and (p, ec) ask; (p, time) and (p, time, ec) set.
            if (name == "last_write_time" &&
                (c.args.size() < 2 || (c.args.size() == 2 && Declared(t, OneWord(t, c, 1), [](const std::string& type) {
                                           return type == "error_code";
                                       }))))
                continue;
            note(i, name);
        } else if (kAtCalls.count(name) && !c.member) {
            for (size_t arg : kAtCalls.at(name)) byPath(c, arg);
        } else if (kOpenAt.count(name) && !c.member && !OnlyReads(t, c, 2)) {
            byPath(c, 0);
        } else if (kFdCalls.count(name) && !c.member && Opened(s, i, OneWord(t, c, 0))) {
            note(i, name + " on " + OneWord(t, c, 0));
        }
    }
}

} // namespace

std::vector<std::string> ByPathChanges(const std::vector<SourceText>& texts) {
    std::vector<Source> sources;
    for (const SourceText& text : texts) {
        Source s;
        s.text = &text;
        s.t = Lex(text.text);
        s.functions = Functions(s.t);
        s.of.assign(s.t.size(), -1);
        for (size_t f = 0; f < s.functions.size(); ++f)
            for (size_t i = s.functions[f].begin; i <= s.functions[f].end && i < s.t.size(); ++i) s.of[i] = int(f);
        for (size_t i = 0; i + 2 < s.t.size(); ++i)
            if (Is(s.t, i, "auto") && IsWord(s.t, i + 1) && Is(s.t, i + 2, "="))
                s.locals.insert(std::to_string(s.of[i]) + ":" + s.t[i + 1].text);
        sources.push_back(std::move(s));
    }
    // A descriptor is followed from its open to its uses, also through the
    // functions that return one, in whichever source they lie.
    std::set<std::string> openers;
    for (bool grew = true; grew;) {
        grew = false;
        for (Source& s : sources) grew = Follow(s, openers) || grew;
    }
    std::vector<std::string> found;
    for (const Source& s : sources) Judge(s, found);
    return found;
}

} // namespace ls::test
