// Owner-only folders and whole-file replacement for the configuration files.
#include "ConfigFiles.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "File.h"

namespace ls::platform {

std::string UserConfigFolder() {
    const char* xdg = std::getenv("XDG_CONFIG_HOME");
    if (xdg && xdg[0] == '/') return std::string(xdg) + "/linescope";
    const char* home = std::getenv("HOME");
    if (home && home[0] == '/') return std::string(home) + "/.config/linescope";
    return std::string();
}

std::string FolderOf(const std::string& path) {
    const size_t slash = path.find_last_of('/');
    if (slash == std::string::npos) return std::string();
    if (slash == 0) return "/";
    return path.substr(0, slash);
}

bool MakeFolders(const std::string& path) {
    if (path.empty()) return true;
    struct stat st;
    auto isFolder = [&] {
        if (S_ISDIR(st.st_mode)) return true;
        errno = ENOTDIR;
        return false;
    };
    if (::stat(path.c_str(), &st) == 0) return isFolder();
    const std::string parent = FolderOf(path);
    if (!parent.empty() && parent != path && !MakeFolders(parent)) return false;
    if (::mkdir(path.c_str(), 0700) != 0) {
        if (errno != EEXIST) return false;
        return ::stat(path.c_str(), &st) == 0 && isFolder();
    }
    // The umask may have taken owner bits away; the folder is ours, so set them.
    ::chmod(path.c_str(), 0700);
    return true;
}

bool ReplaceFile(const std::string& path, const std::string& content, bool durable) {
    const std::string folder = FolderOf(path);
    if (!folder.empty() && !MakeFolders(folder)) return false;
    std::string temp = path + ".XXXXXX";
    int fd = ::mkstemp(temp.data()); // mode 0600
    if (fd < 0) return false;
    ::fchmod(fd, 0600);
    bool ok = WriteAll(fd, content.data(), content.size());
    if (ok && durable && ::fsync(fd) != 0) ok = false;
    if (::close(fd) != 0) ok = false;
    if (ok && ::rename(temp.c_str(), path.c_str()) != 0) ok = false;
    if (!ok) ::unlink(temp.c_str());
    if (ok && durable) {
        // The rename itself lives in the folder.
        const int dir = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (dir >= 0) {
            ::fsync(dir);
            ::close(dir);
        }
    }
    return ok;
}

bool ReadWholeFile(const std::string& path, std::string& content, size_t maxBytes) {
    content.clear();
    struct stat st;
    const int fd = OpenRegularFile(path.c_str(), &st);
    if (fd < 0) return false;
    if (uint64_t(st.st_size) > maxBytes) {
        ::close(fd);
        errno = EFBIG;
        return false;
    }
    content.reserve(size_t(st.st_size));
    char buf[8192];
    while (content.size() < maxBytes) {
        const ssize_t n = ::read(fd, buf, std::min(sizeof buf, maxBytes - content.size()));
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            const int error = errno;
            ::close(fd);
            errno = error;
            return false;
        }
        if (n == 0) break;
        content.append(buf, size_t(n));
    }
    ::close(fd);
    return true;
}

std::string FoldCase(std::string text) {
    for (char& c : text) c = char(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

std::vector<std::string> SplitLines(const std::string& content) {
    std::vector<std::string> lines;
    size_t start = 0;
    while (start < content.size()) {
        size_t nl = content.find('\n', start);
        if (nl == std::string::npos) nl = content.size();
        lines.push_back(content.substr(start, nl - start));
        start = nl + 1;
    }
    return lines;
}

} // namespace ls::platform
