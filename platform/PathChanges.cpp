// The one place where platform/ changes files by their paths: each change is
// made in a folder held open and checked by what was opened, refused below
// the roots of the sandbox.
#include "PathChanges.h"

#include <array>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <sched.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <thread>
#include <unistd.h>
#include <utility>
#include <vector>

#include "ConfigFiles.h"
#include "Durable.h"
#include "File.h"

namespace ls::platform::bypath {

namespace {

namespace fs = std::filesystem;

// The roots of the sandbox as the drives and the registry name them
// (DrivesRoot, Registry::DefaultRoot), without their code: a library of the
// platform that changes files by path need not carry the drives' and the
// registry's along.
std::array<std::string, 2> Roots() {
    return {SandboxRoot("LINESCOPE_DRIVES_ROOT", "drives"), SandboxRoot("LINESCOPE_REGISTRY_ROOT", "registry")};
}

// ---- the path as it is written

// The path without trailing '/' (but "/" itself).
std::string WithoutSlash(std::string path) {
    while (path.size() > 1 && path.back() == '/') path.pop_back();
    return path;
}

fs::path Absolute(const std::string& path) {
    fs::path p(path);
    if (p.is_relative()) {
        std::error_code ignored;
        p = fs::current_path(ignored) / p;
    }
    return p;
}

std::string Lexical(const fs::path& absolute) { return WithoutSlash(absolute.lexically_normal().string()); }

// As the system resolves the nearest existing part, links followed, the
// rest taken lexically; the lexical form when even that fails.
std::string Resolved(const fs::path& absolute) {
    std::error_code e;
    const fs::path r = fs::weakly_canonical(absolute, e);
    return e ? Lexical(absolute) : WithoutSlash(r.string());
}

bool Below(const std::string& path, const std::string& root) {
    return path.size() > root.size() && path.compare(0, root.size(), root) == 0 &&
           (root == "/" || path[root.size()] == '/');
}

// True when the path as it is written lies below a root: lexically, or as
// the system resolves its nearest existing part (a link outside that leads
// below a root counts, and so does a link at the last part that leads
// nowhere yet, followed to where a file made through it would go).
bool NamedBelowRoots(const std::string& path) {
    if (path.empty()) return false;
    std::vector<std::string> roots;
    for (const std::string& root : Roots()) {
        if (root.empty()) continue;
        const fs::path absolute = Absolute(root);
        roots.push_back(Lexical(absolute));
        roots.push_back(Resolved(absolute));
    }
    auto below = [&](const std::string& form) {
        for (const std::string& root : roots)
            if (Below(form, root)) return true;
        return false;
    };
    fs::path hop = Absolute(path);
    if (below(Lexical(hop))) return true;
    for (int links = 0; links < 40; ++links) {
        if (below(Resolved(hop))) return true;
        std::error_code e;
        if (!fs::is_symlink(fs::symlink_status(hop, e)) || fs::exists(hop, e)) break;
        const fs::path target = fs::read_symlink(hop, e);
        if (e) break;
        hop = target.is_absolute() ? target : hop.parent_path() / target;
    }
    return false;
}

// ---- the folder as it was opened

bool Same(const struct stat& a, const struct stat& b) { return a.st_dev == b.st_dev && a.st_ino == b.st_ino; }

// True when the open folder is a root or lies below one: it and each
// folder above it, reached through "..", compared by identity with the
// roots as they stand now (a root that does not exist has nothing below
// it). A folder whose place cannot be told counts as below.
bool HeldBelowRoots(int folder) {
    std::array<struct stat, 2> roots;
    size_t count = 0;
    for (const std::string& root : Roots())
        if (!root.empty() && ::stat(root.c_str(), &roots[count]) == 0) ++count;
    if (count == 0) return false;
    struct stat st;
    if (::fstat(folder, &st) != 0) return true;
    int at = folder;
    bool below = false;
    for (int depth = 0;; ++depth) {
        for (size_t i = 0; i < count; ++i) below = below || Same(st, roots[i]);
        if (below) break;
        struct stat up;
        const int parent = depth < 4096 ? ::openat(at, "..", O_PATH | O_DIRECTORY | O_CLOEXEC) : -1;
        if (parent < 0 || ::fstat(parent, &up) != 0) {
            if (parent >= 0) ::close(parent);
            below = true;
            break;
        }
        if (at != folder) ::close(at);
        at = parent;
        if (Same(up, st)) break; // the top, whose ".." is itself
        st = up;
    }
    if (at != folder) ::close(at);
    return below;
}

// A refusal: the descriptor (if any) closed, errno EACCES.
int Refused(int fd = -1) {
    if (fd >= 0) ::close(fd);
    errno = EACCES;
    return -1;
}
bool Refuse(int fd = -1) {
    Refused(fd);
    return false;
}

// A name of a folder's entry: one part, so that nothing on the way to it is
// followed. EINVAL for any other, EBADF for a folder not open.
bool Entry(int folder, const std::string& name) {
    errno = folder < 0 ? EBADF : EINVAL;
    return folder >= 0 && !name.empty() && name.find('/') == std::string::npos;
}

void CloseKeepingErrno(int fd) {
    const int why = errno;
    if (fd >= 0) ::close(fd);
    errno = why;
}

// A folder opened to be read and changed in, or, where it may only be
// passed through (no read right), to be changed in.
int OpenFolderAt(int dir, const char* name, int extra = 0) {
    const int fd = ::openat(dir, name, O_RDONLY | O_DIRECTORY | O_CLOEXEC | extra);
    if (fd >= 0 || errno != EACCES) return fd;
    return ::openat(dir, name, O_PATH | O_DIRECTORY | O_CLOEXEC | extra);
}

bool MakeFolderIn(int dir, const std::string& name, mode_t mode) {
    if (::mkdirat(dir, name.c_str(), mode) != 0) return false;
    NoteDiskEvent(DiskEvent::kEntries, dir, name.c_str());
    // The umask may have taken owner bits away; the folder is ours, so set
    // them on what was made (never through a link put in its place).
    const int fd = ::openat(dir, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd >= 0) {
        ::fchmod(fd, mode);
        ::close(fd);
    } else if (errno == EACCES) { // the read right taken too: set where it stands, a link refused
        ::fchmodat(dir, name.c_str(), mode, AT_SYMLINK_NOFOLLOW);
    }
    return SyncFolder(dir); // made on the disk
}

// Reaches the folder at `path`, unchecked itself: in one open where it
// exists, else part by part, each missing part made (0700) in the folder
// before it once that one is checked.
int Reach(const std::string& path, bool make) {
    const std::string folder = path.empty() ? "." : path;
    int at = OpenFolderAt(AT_FDCWD, folder.c_str());
    if (at >= 0 || errno != ENOENT || !make) return at;
    at = OpenFolderAt(AT_FDCWD, folder[0] == '/' ? "/" : ".");
    size_t start = 0;
    while (at >= 0 && start < folder.size()) {
        size_t end = folder.find('/', start);
        if (end == std::string::npos) end = folder.size();
        const std::string part = folder.substr(start, end - start);
        start = end + 1;
        if (part.empty() || part == ".") continue;
        int next = OpenFolderAt(at, part.c_str());
        if (next < 0 && errno == ENOENT) {
            if (HeldBelowRoots(at)) return Refused(at);
            if (MakeFolderIn(at, part, 0700) || errno == EEXIST) next = OpenFolderAt(at, part.c_str());
        }
        CloseKeepingErrno(at);
        at = next;
    }
    return at;
}

} // namespace

Folder::Folder(Folder&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}

Folder& Folder::operator=(Folder&& other) noexcept {
    if (this != &other) {
        Close();
        fd_ = std::exchange(other.fd_, -1);
    }
    return *this;
}

void Folder::Close() {
    CloseKeepingErrno(fd_);
    fd_ = -1;
}

int Folder::Release() { return std::exchange(fd_, -1); }

bool Folder::OpenHolding(const std::string& path, std::string& name, bool make) {
    Close();
    const std::string p = WithoutSlash(path);
    if (p.empty() || p == "/") {
        errno = p.empty() ? ENOENT : EISDIR;
        return false;
    }
    if (NamedBelowRoots(p)) return Refuse();
    const size_t slash = p.rfind('/');
    const std::string folder = slash == std::string::npos ? "" : slash == 0 ? "/" : p.substr(0, slash);
    const int fd = Reach(folder, make);
    if (fd < 0) return false;
    if (HeldBelowRoots(fd)) return Refuse(fd);
    fd_ = fd;
    name = p.substr(slash == std::string::npos ? 0 : slash + 1);
    return true;
}

bool Folder::OpenIn(const Folder& parent, const std::string& name) {
    Close();
    if (!Entry(parent.fd_, name)) return false;
    const int fd = OpenFolderAt(parent.fd_, name.c_str(), O_NOFOLLOW);
    if (fd < 0) return false;
    if (HeldBelowRoots(fd)) return Refuse(fd);
    fd_ = fd;
    return true;
}

int Folder::OpenFile(const std::string& name, int flags, mode_t mode) const {
    if (!Entry(fd_, name)) return -1;
    const int fd = ::openat(fd_, name.c_str(), flags | O_NOFOLLOW, mode);
    struct stat st;
    if (fd >= 0 && ::fstat(fd, &st) == 0 && S_ISDIR(st.st_mode) && HeldBelowRoots(fd)) return Refused(fd);
    return fd;
}

int Folder::OpenRegular(const std::string& name, int flags, mode_t mode) const {
    return Entry(fd_, name) ? OpenRegularAt(fd_, name.c_str(), flags | O_NOFOLLOW, mode) : -1;
}

bool Folder::MakeFolder(const std::string& name, mode_t mode) const {
    return Entry(fd_, name) && MakeFolderIn(fd_, name, mode);
}

bool Folder::Unlink(const std::string& name) const { return Entry(fd_, name) && ::unlinkat(fd_, name.c_str(), 0) == 0; }

bool Folder::BindLocalSocket(int socket, const std::string& name, mode_t mode) const {
    sockaddr_un a{};
    a.sun_family = AF_UNIX;
    char view[32];
    std::snprintf(view, sizeof view, "/proc/self/fd/%d", fd_);
    if (!Entry(fd_, name)) return false;
    if (std::strlen(view) + 1 + name.size() >= sizeof a.sun_path) {
        errno = ENAMETOOLONG;
        return false;
    }
    // The socket's file is made with the socket's own mode, less the umask.
    if (::fchmod(socket, mode) != 0) return false;
    struct stat held, seen;
    if (::fstat(fd_, &held) == 0 && ::stat(view, &seen) == 0 && Same(held, seen)) {
        std::snprintf(a.sun_path, sizeof a.sun_path, "%s/%s", view, name.c_str());
        return ::bind(socket, reinterpret_cast<const sockaddr*>(&a), sizeof a) == 0;
    }
    // No view of the folder (no /proc): bound by the name alone from a
    // thread whose working folder, its own once unshared, is the held one.
    name.copy(a.sun_path, name.size());
    bool bound = false;
    int why = 0;
    std::thread([&] {
        bound = ::unshare(CLONE_FS) == 0 && ::fchdir(fd_) == 0 &&
                ::bind(socket, reinterpret_cast<const sockaddr*>(&a), sizeof a) == 0;
        why = errno;
    }).join();
    errno = why;
    return bound;
}

int Open(const std::string& path, int flags, mode_t mode) {
    Folder folder;
    std::string name;
    return folder.OpenHolding(path, name) ? folder.OpenFile(name, flags, mode) : -1;
}

int OpenRegular(const std::string& path, int flags, mode_t mode) {
    Folder folder;
    std::string name;
    return folder.OpenHolding(path, name) ? folder.OpenRegular(name, flags, mode) : -1;
}

bool Unlink(const std::string& path) {
    Folder folder;
    std::string name;
    return folder.OpenHolding(path, name) && folder.Unlink(name);
}

} // namespace ls::platform::bypath
