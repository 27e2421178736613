// The scan that keeps changes of files by their paths out of platform/ and
// setup/: the scanner on small sources first, then on the sources.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "SourceScan.h"

using ls::test::ByPathChanges;
namespace fs = std::filesystem;

namespace {

struct Snippet {
    const char* name;
    const char* code;
    std::vector<std::string> found; // as ByPathChanges names them, in the source "s"
};

std::vector<std::string> Scan(const char* code) { return ByPathChanges({{"s", code}}); }

} // namespace

// Each snippet a source of its own: what it changes by a path is found,
// also where the change is made in or through a descriptor that was opened
// by its path to be read, or after a string that holds "/*" or "//"; what
// only reads is not.
TEST(PathChanges, TheScanFindsChangesByPathAndStaysQuietOnReads) {
    // clang-format off
    const Snippet kSnippets[] = {
        {"a call that changes a path", "void f(const char* p) { ::unlink(p); }", {"s:1: unlink"}},
        {"a folder opened to read by its path, then changed in",
         "void f(const char* d) {\n    const int dir = ::open(d, O_RDONLY | O_DIRECTORY | O_CLOEXEC);\n"
         "    ::mkdirat(dir, \"x\", 0700);\n}", {"s:3: mkdirat on dir"}},
        {"... a file replaced in it",
         "bool f(const std::string& d) {\n    int dir = open(d.c_str(), O_RDONLY | O_DIRECTORY);\n"
         "    FileBeside next(dir, \"x.ini\");\n    return next.Create();\n}", {"s:3: FileBeside on dir"}},
        {"... a file opened to write in it, through dirfd",
         "void f(const char* d) { DIR* dir = ::opendir(d); const int fd = dirfd(dir);\n"
         "    ::openat(fd, \"x\", O_WRONLY | O_CREAT, 0600); }", {"s:2: openat on fd"}},
        {"... returned by a function",
         "int Names::Dir() const { return ::open(\"/run/d\", O_RDONLY | O_DIRECTORY); }\n"
         "bool Remove(const Names& names) { const int dir = names.Dir(); return ::unlinkat(dir, \"x\", 0) == 0; }",
         {"s:2: unlinkat on dir"}},
        {"... kept in a member",
         "bool C::Open(const char* p) { fd_ = ::open(p, O_RDONLY | O_DIRECTORY); return fd_ >= 0; }\n"
         "void C::Clear() { ::renameat(fd_, \"a\", fd_, \"b\"); }", {"s:2: renameat on fd_", "s:2: renameat on fd_"}},
        {"a file opened to read by its path, then its mode changed",
         "void f(const char* p) { int fd = ::open(p, O_RDONLY); ::fchmod(fd, 0777); }", {"s:1: fchmod on fd"}},
        {"an open with flags the scan cannot tell", "int f(const char* p, int flags) { return ::open(p, O_RDONLY | flags); }",
         {"s:1: open"}},
        {"an open that may create", "void f(const char* p, bool c) { ::open(p, O_RDONLY | (c ? O_CREAT : 0), 0600); }",
         {"s:1: open"}},
        {"mkstemp", "void f() { char name[] = \"/tmp/lsXXXXXX\"; const int fd = mkstemp(name); }", {"s:1: mkstemp"}},
        {"the bind of a local socket",
         "void f(int fd, const sockaddr_un& a) { ::bind(fd, reinterpret_cast<const sockaddr*>(&a), sizeof a); }",
         {"s:1: bind"}},
        {"Qt's file classes",
         "void f(const QString& p) {\n    QFile file(p);\n    file.open(QIODevice::WriteOnly);\n"
         "    QDir().mkpath(p);\n    QSaveFile out(p);\n}", {"s:2: QFile", "s:4: QDir", "s:5: QSaveFile"}},
        {"programs started",
         "void f(char** argv) {\n    std::system(\"rm -f /tmp/x\");\n    ::execvp(argv[0], argv);\n"
         "    posix_spawn(&pid, argv[0], nullptr, nullptr, argv, environ);\n}",
         {"s:2: system", "s:3: execvp", "s:4: posix_spawn"}},
        {"code after a string that holds /*", "void f(const char* p) { const char* glob = \"*.ini/*\"; ::unlink(p); }",
         {"s:1: unlink"}},
        {"code after a string that holds //", "void f(const char* p) { puts(\"http://host\"); ::rmdir(p); }",
         {"s:1: rmdir"}},
        {"code after a raw string and a quote character",
         "void f(const char* p) { auto r = R\"x(// \"no end)x\"; char q = '\"'; ::unlink(p); }", {"s:1: unlink"}},
        {"changes by path through AT_FDCWD",
         "void f(const char* p) {\n    ::unlinkat(AT_FDCWD, p, 0);\n    ::openat(AT_FDCWD, p, O_WRONLY | O_CREAT, 0600);\n}",
         {"s:2: unlinkat", "s:3: openat"}},
        {"std::filesystem's changes",
         "void f(const fs::path& p) {\n    std::filesystem::remove_all(p);\n"
         "    fs::last_write_time(p, fs::file_time_type::clock::now());\n    create_directories(p);\n}",
         {"s:2: remove_all", "s:3: last_write_time", "s:4: create_directories"}},
        {"std::remove and std::rename of a file",
         "void f(const std::string& p) { std::remove(p.c_str()); std::rename(\"a\", \"b\"); }",
         {"s:1: remove", "s:1: rename"}},
        {"streams that write", "void f(const char* p) { std::ofstream(p) << \"x\"; std::fstream both(p); }",
         {"s:1: ofstream", "s:1: fstream"}},
        {"fopen to write", "void f(const char* p, const char* m) { fopen(p, \"a\"); std::fopen(p, \"r+\"); fopen(p, m); }",
         {"s:1: fopen", "s:1: fopen", "s:1: fopen"}},

        {"std::remove, the algorithm", "void f(std::vector<std::string>& v) { v.erase(std::remove(v.begin(), v.end(), \"\"), v.end()); }",
         {}},
        {"reads with AT_FDCWD",
         "void f(const char* p) { struct stat st; ::fstatat(AT_FDCWD, p, &st, AT_SYMLINK_NOFOLLOW);\n"
         "    const int fd = ::openat(AT_FDCWD, p, O_RDONLY | O_CLOEXEC); ::close(fd); }", {}},
        {"last_write_time asked for",
         "void f(const fs::path& p) { std::error_code ec; auto t = fs::last_write_time(p, ec); t = fs::last_write_time(p); }",
         {}},
        {"opens that only read",
         "void f(const char* p, bool d) {\n    const int fd = ::open(p, O_RDONLY | O_CLOEXEC | O_NOFOLLOW);\n"
         "    ::read(fd, buf, 1);\n    ::open(p, O_PATH | O_CLOEXEC | (d ? O_DIRECTORY : 0));\n"
         "    std::FILE* in = std::fopen(p, \"rb\");\n    std::ifstream text(p);\n}", {}},
        {"the bind of an internet socket",
         "void f(int fd) { sockaddr_in at{}; ::bind(fd, reinterpret_cast<const sockaddr*>(&at), sizeof at); }", {}},
        {"changes in a folder held open",
         "void f(const FolderHandle& folder, const std::string& name) {\n    ::mkdirat(folder.Descriptor(), \"x\", 0700);\n"
         "    FileBeside next(folder.Descriptor(), name);\n"
         "    const int fd = ::openat(folder.Descriptor(), \".\", O_RDONLY); ::unlinkat(fd, \"x\", 0);\n}", {}},
        {"the same name opened by its path in another function",
         "void a(const char* p) { int fd = ::open(p, O_RDONLY); ::close(fd); }\n"
         "void b(int dir) { int fd = ::openat(dir, \"x\", O_RDONLY); ::fchmod(fd, 0600); }", {}},
        {"declarations, initializers and callables named like calls",
         "void f() { TraceLink link(\"h\", 1); std::unique_ptr<X> remove(x); auto open = [](int) { return 0; }; open(1); }\n"
         "C::C(Calls& calls) : peer(calls), link(calls) {}", {}},
        {"names in comments and strings, and members of that name",
         "// ::unlink(p)\n/* ::mkdir(p, 0700) */ void f() { puts(\"::rmdir(p)\"); names.remove(x); file.rename(y); }", {}},
    };
    // clang-format on
    for (const Snippet& s : kSnippets) {
        SCOPED_TRACE(s.name);
        EXPECT_EQ(Scan(s.code), s.found) << s.code;
    }
    // A function of one source that returns a folder it opened by its path,
    // changed in by another source.
    EXPECT_EQ(ByPathChanges({{"a.cpp", "int OpenDir(const char* p) { return ::open(p, O_RDONLY | O_DIRECTORY); }"},
                             {"b.cpp", "void f() { const int d = OpenDir(\"/x\"); ::mkdirat(d, \"n\", 0700); }"}}),
              std::vector<std::string>{"b.cpp:1: mkdirat on d"});
}

namespace {

std::string Read(const fs::path& file) {
    std::ifstream in(file);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// What the scan finds in the sources and why it may stand: the places that
// open folders by their paths to change in them, each deciding on what it
// opened, and the one place that starts programs.
struct Allowed {
    const char* source;
    const char* change;
    const char* why;
};
// clang-format off
const Allowed kAllowed[] = {
    {"FolderHandle.cpp", "MakeFolderAt on fd", "the drives' own check: the folder opened by its path is the one checked "
                                          "(OpenAsChecked compares device and inode)"},
    {"ProcessStart.cpp", "execv", "programs are started here only, from an argument vector; what a program does is its own"},
};
// clang-format on

} // namespace

// Every change of platform/ by a path goes through PathChanges.cpp, whose
// calls refuse the roots of the sandbox, or through the drives' folders
// held open (FolderHandle): no other source makes one (but the tests, and
// the window layer, which writes only what a person prints to a file). The
// installer's and the recorder's own sources are scanned too: they change
// files only through the platform's services.
TEST(PathChanges, NoOtherSourceOfThePlatformTheInstallerOrTheRecorderChangesFilesByTheirPaths) {
    std::vector<ls::test::SourceText> sources;
    for (const char* root : {LS_PLATFORM_SOURCES, LS_SETUP_SOURCES, LS_APP_SOURCES}) {
        for (const fs::directory_entry& e : fs::recursive_directory_iterator(root)) {
            const fs::path& p = e.path();
            const std::string where = fs::relative(p, root).string();
            const bool test = where.rfind("tests/", 0) == 0 || where.find("/tests/") != std::string::npos;
            if (!e.is_regular_file() || test || where.rfind("ui/", 0) == 0) continue;
            if ((p.extension() != ".cpp" && p.extension() != ".h") || p.filename() == "PathChanges.cpp") continue;
            sources.push_back({p.filename().string(), Read(p)});
        }
    }
    std::vector<std::string> found;
    std::vector<bool> used(std::size(kAllowed), false);
    for (const std::string& change : ByPathChanges(sources)) {
        bool allowed = false;
        for (size_t i = 0; i < std::size(kAllowed); ++i) {
            const std::string source = std::string(kAllowed[i].source) + ":",
                              what = std::string(": ") + kAllowed[i].change;
            if (change.rfind(source, 0) == 0 && change.size() > what.size() &&
                change.compare(change.size() - what.size(), what.size(), what) == 0)
                allowed = used[i] = true;
        }
        if (!allowed) found.push_back(change);
    }
    EXPECT_EQ(found, std::vector<std::string>{}) << "change these through PathChanges.h (bypath::), or relative to a "
                                                    "folder held open (FolderHandle)";
    for (size_t i = 0; i < std::size(kAllowed); ++i)
        EXPECT_TRUE(used[i]) << kAllowed[i].source << ": " << kAllowed[i].change << " is no longer made: drop it here";
    // The scan sees what PathChanges.cpp itself makes by a path.
    const std::string own = fs::path(LS_PLATFORM_SOURCES) / "PathChanges.cpp";
    EXPECT_NE(ByPathChanges({{"PathChanges.cpp", Read(own)}}), std::vector<std::string>{});
}
