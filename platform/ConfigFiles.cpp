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
#include "PathChanges.h"

namespace ls::platform {

// Settles where configuration lives and does the folder and file work there. The sandbox roots
// fall back on the user's folder, and an empty string carries "no such place" through to the
// caller. Folder making and file replacement both go through a bypath::Folder held open on the
// parent, so the last step works on a descriptor and a bare name. Failures are told through errno.
std::string UserConfigFolder() {
    const char* xdg = std::getenv("XDG_CONFIG_HOME");
    if (xdg && xdg[0] == '/') return std::string(xdg) + "/linescope";
    const char* home = std::getenv("HOME");
    if (home && home[0] == '/') return std::string(home) + "/.config/linescope";
    return std::string();
}

std::string SandboxRoot(const char* variable, const char* name) {
    const char* env = std::getenv(variable);
    if (env && env[0]) return env;
    const std::string config = UserConfigFolder();
    return config.empty() ? std::string() : config + "/" + name;
}

std::string FolderOf(const std::string& path) {
    const size_t slash = path.find_last_of('/');
    if (slash == std::string::npos) return std::string();
    // For "/a" the slash is at 0, and substr(0, 0) would give "", the answer for a bare name.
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
    // Each missing folder made inside the one before, once that one is
    // checked (bypath::Folder).
    bypath::Folder folder;
    std::string name;
    if (!folder.OpenHolding(path, name, true)) return false;
    if (folder.MakeFolder(name, 0700)) return true;
    // EEXIST may mean that another process made the folder after the stat above; flags 0 follows a
    // link, so a link to a folder counts too.
    return errno == EEXIST && ::fstatat(folder.Descriptor(), name.c_str(), &st, 0) == 0 && isFolder();
}

bool ReplaceFile(const std::string& path, const std::string& content, bool durable) {
    bypath::Folder folder;
    std::string name;
    if (!folder.OpenHolding(path, name, true)) return false;
    FileBeside next(folder.Descriptor(), name);
    // Commit runs only once every byte is written; on an earlier failure the destructor of `next`
    // unlinks the temporary file and keeps errno.
    return next.Create() && WriteAll(next.Descriptor(), content.data(), content.size()) && next.Commit(0600, durable);
}

Reading ReadWhole(const std::string& path, std::string& content, size_t maxBytes) {
    content.clear();
    const int fd = OpenRegularFile(path.c_str());
    if (fd < 0) return Reading::FromErrno(errno);
    const bool ok = ReadToEnd(fd, content, maxBytes);
    // Saved before close, which may change errno.
    const int why = errno;
    ::close(fd);
    if (ok) return Reading::Done();
    // Drops the bytes read before a failure.
    content.clear();
    return Reading::Failure(why);
}

bool ReadWholeFile(const std::string& path, std::string& content, size_t maxBytes) {
    const Reading read = ReadWhole(path, content, maxBytes);
    if (read.Absent()) errno = ENOENT;
    else if (read.Failed()) errno = read.Error();
    return read.Read();
}

std::string FoldCase(std::string text) {
    // tolower is undefined for negative values, which a plain char may hold.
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
        // For "a\n" start becomes 2, the size, so no empty line follows; "a\n\nb" gives "a", "",
        // "b".
        start = nl + 1;
    }
    return lines;
}

} // namespace ls::platform
