// The one place where platform/ changes files by their paths, each change
// refused below the roots of the sandbox.
#include "PathChanges.h"

#include <cerrno>
#include <fcntl.h>
#include <filesystem>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>
#include <vector>

#include "ConfigFiles.h"
#include "File.h"

namespace ls::platform {

namespace {

namespace fs = std::filesystem;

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

// Each root of the sandbox as it is written and as the system resolves it.
std::vector<std::string> RootForms() {
    std::vector<std::string> roots;
    auto add = [&](const std::string& root) {
        if (root.empty()) return;
        const fs::path absolute = Absolute(root);
        roots.push_back(Lexical(absolute));
        roots.push_back(Resolved(absolute));
    };
    // Named as the drives and the registry take them (DrivesRoot,
    // Registry::DefaultRoot), without their code: a library of the platform
    // that changes files by path need not carry the drives' and the
    // registry's along.
    add(SandboxRoot("LINESCOPE_DRIVES_ROOT", "drives"));
    add(SandboxRoot("LINESCOPE_REGISTRY_ROOT", "registry"));
    return roots;
}

bool Refused() {
    errno = EACCES;
    return false;
}
int RefusedOpen() {
    errno = EACCES;
    return -1;
}

} // namespace

bool UnderSandboxRoots(const std::string& path) {
    if (path.empty()) return false;
    const std::vector<std::string> roots = RootForms();
    auto below = [&](const std::string& form) {
        for (const std::string& root : roots)
            if (Below(form, root)) return true;
        return false;
    };
    fs::path hop = Absolute(path);
    if (below(Lexical(hop))) return true;
    // Resolved; a link at the last part that leads nowhere yet is followed
    // to where a file made through it would go.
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

namespace bypath {

int Open(const std::string& path, int flags, mode_t mode) {
    if (UnderSandboxRoots(path)) return RefusedOpen();
    return ::open(path.c_str(), flags, mode);
}

int OpenRegular(const std::string& path, int flags, mode_t mode) {
    if (UnderSandboxRoots(path)) return RefusedOpen();
    return OpenRegularAt(AT_FDCWD, path.c_str(), flags, mode);
}

bool MakeFolder(const std::string& path, mode_t mode) {
    return UnderSandboxRoots(path) ? Refused() : ::mkdir(path.c_str(), mode) == 0;
}

bool SetMode(const std::string& path, mode_t mode) {
    return UnderSandboxRoots(path) ? Refused() : ::chmod(path.c_str(), mode) == 0;
}

bool Unlink(const std::string& path) { return UnderSandboxRoots(path) ? Refused() : ::unlink(path.c_str()) == 0; }

bool BindLocalSocket(int fd, const sockaddr_un& address) {
    if (UnderSandboxRoots(address.sun_path)) return Refused();
    return ::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
}

} // namespace bypath

} // namespace ls::platform
