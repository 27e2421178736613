// Drive paths on folders below a root, found without regard to case.
#include "DrivePaths.h"

#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <strings.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <vector>

#include "ConfigFiles.h"
#include "DrivesDetail.h"
#include "File.h"
#include "FolderNames.h"

namespace ls::platform {

using detail::OnItsDrive;

namespace {

// Translates between drive paths and folders of this machine, and answers questions about the
// files behind them. A drive path is cut into parts by Split, given its folder by DriveFolder and
// then matched part by part against what exists on disk; FromHostPath goes the other way by
// comparing folder prefixes. Whether a path really lies on a drive is decided by OnItsDrive, which
// first lets ResolveClimbs follow each ".." as the system would. All of this reads one
// process-wide state, loaded at first use and held without a lock, so mappings and the current
// directory must be settled before threads use it.
struct DriveState {
    bool loaded = false;
    std::string root;
    std::map<char, std::string> mapped; // upper-case letter -> folder
    // Kept as a full drive path: Split takes its first two characters as drive and colon.
    std::string current = "C:\\";
};

DriveState& State() {
    static DriveState s;
    // The flag is set once and cleared by ResetDrives, so a change of the environment has no
    // effect until then.
    if (!s.loaded) {
        s.loaded = true;
        s.root = SandboxRoot("LINESCOPE_DRIVES_ROOT", "drives");
    }
    return s;
}

bool IsSeparator(char c) { return c == '\\' || c == '/'; }

// Splits a path into drive letter and parts, "." and ".." resolved. False
// for a network path, a path without drive that cannot be made full, or an
// empty path.
bool Split(const std::string& path, char& drive, std::vector<std::string>& parts) {
    parts.clear();
    if (path.empty()) return false;
    std::string full;
    if (path.size() >= 2 && path[1] == ':') {
        if (!std::isalpha(static_cast<unsigned char>(path[0]))) return false;
        full = path;
        // A bare "D:" means the root of the drive, even when the current directory is a deeper
        // folder of it.
        if (full.size() == 2) full += '\\';
        else if (!IsSeparator(full[2])) {
            // "C:x" is relative to the current directory when it is on C:.
            const std::string& cur = State().current;
            // There is one current directory, not one for each drive. With C:\WINDOWS current,
            // "C:x" becomes C:\WINDOWS\x, while "D:x" becomes D:\x.
            if (std::toupper(static_cast<unsigned char>(cur[0])) != std::toupper(static_cast<unsigned char>(path[0])))
                full = path.substr(0, 2) + "\\" + path.substr(2);
            else full = cur + "\\" + path.substr(2);
        }
    } else if (IsSeparator(path[0])) {
        if (IsNetworkPath(path)) return false;
        // A path with a leading separator but no drive letter starts at the root of the current
        // drive: "\a" becomes "C:\a" while C: is current.
        full = State().current.substr(0, 2) + path;
    } else {
        full = State().current + "\\" + path;
    }
    drive = char(std::toupper(static_cast<unsigned char>(full[0])));
    // Starts behind the letter and the colon. Runs of separators and a trailing one yield no
    // parts, so "C:\a\\b\" gives just a and b.
    size_t i = 2;
    while (i < full.size()) {
        while (i < full.size() && IsSeparator(full[i])) ++i;
        size_t e = i;
        while (e < full.size() && !IsSeparator(full[e])) ++e;
        if (e > i) {
            std::string part = full.substr(i, e - i);
            if (part == "..") {
                // At the root there is nothing left to drop, so "C:\..\x" stays C:\x and cannot
                // climb out of the drive's folder.
                if (!parts.empty()) parts.pop_back();
            } else if (part != ".") {
                parts.push_back(part);
            }
        }
        i = e;
    }
    return true;
}

std::string DriveFolder(char drive) {
    DriveState& s = State();
    auto it = s.mapped.find(drive);
    // A mapping takes precedence over the letter's folder below the root. Without either the
    // result is empty, which callers take as no drive.
    if (it != s.mapped.end()) return it->second;
    if (s.root.empty()) return std::string();
    return s.root + "/" + char(std::tolower(static_cast<unsigned char>(drive)));
}

// The path made absolute (against the process's folder) and lexically
// normal, without a trailing '/'.
std::string Normal(const std::string& path) {
    std::filesystem::path p(path);
    if (p.is_relative()) {
        std::error_code ignored;
        p = std::filesystem::current_path(ignored) / p;
    }
    // Purely textual: links are not looked at, so "/a/link/.." becomes /a wherever the link leads.
    // ResolveClimbs is there for paths where that matters.
    std::string n = p.lexically_normal().string();
    while (n.size() > 1 && n.back() == '/') n.pop_back();
    return n;
}

// A path of this machine as the system resolves it: absolute, no "." and no
// "..". Each ".." is taken in the folder the part before it really is:
// where that is the folder the path names (the part is no link, or a link
// whose target lies in that same folder) the path keeps its written form;
// otherwise it goes on from the real path of where the system lands, and
// `real` is set. Links without a ".." behind them stay as written.
struct Resolved {
    std::string path;
    bool real = false;
};

Resolved ResolveClimbs(const std::string& host) {
    Resolved r;
    std::string path; // without its trailing '/': "" is the root
    // A relative path is put below the process's own folder, not below the current directory of
    // the installer's world.
    const std::string whole = !host.empty() && host[0] == '/' ? host : Normal(".") + "/" + host;
    for (size_t i = 0; i < whole.size();) {
        while (i < whole.size() && whole[i] == '/') ++i;
        size_t e = whole.find('/', i);
        if (e == std::string::npos) e = whole.size();
        const std::string part = whole.substr(i, e - i);
        i = e;
        if (part.empty() || part == ".") continue;
        if (part != "..") {
            path += "/" + part;
            continue;
        }
        // For a ".." the folder it names in writing is compared with the one the system reaches.
        // At the root `path` is empty, both are "/" and the path stays there.
        const size_t cut = path.rfind('/');
        const std::string named = cut == std::string::npos ? std::string() : path.substr(0, cut);
        const std::string climb = path + "/..";
        struct stat reached, seems;
        // Device and inode together identify a folder, whatever its spelling. Say /d/link points
        // to /srv/t/u: "/d/link/.." reaches /srv/t, not /d, so the path goes on from /srv/t and
        // "/d/link/../x" ends as /srv/t/x. If the climb cannot be examined, as behind a missing
        // part, the written form is used.
        if (::stat(climb.c_str(), &reached) == 0 &&
            (::stat(named.empty() ? "/" : named.c_str(), &seems) != 0 || reached.st_dev != seems.st_dev ||
             reached.st_ino != seems.st_ino)) {
            if (char* real = ::realpath(climb.c_str(), nullptr)) {
                // The root is kept as an empty string, since the next part adds its own '/'.
                path = std::strcmp(real, "/") == 0 ? std::string() : std::string(real);
                std::free(real);
                r.real = true;
                continue;
            }
        }
        path = named;
    }
    r.path = path.empty() ? "/" : path;
    return r;
}

// The folder in the form of a resolved path: lexically normal, or, for a
// real form, with its nearest existing part replaced by its real path.
std::string FolderForm(const std::string& folder, bool real) {
    // A path that went through realpath can only be compared with a folder in the same form; with
    // a link above the drives root the plain texts would differ although the place is the same.
    const std::string normal = Normal(folder);
    if (!real) return normal;
    std::string head = normal, rest;
    for (;;) {
        // The drive's folder may not exist yet, and realpath fails on a missing path. So parts
        // move from `head` to `rest` until the head resolves: with /home linked to /data and no
        // /home/u, "/home/u/drives" becomes /data/u/drives.
        if (char* resolved = ::realpath(head.c_str(), nullptr)) {
            std::string out = std::strcmp(resolved, "/") == 0 ? std::string() : std::string(resolved);
            std::free(resolved);
            out += rest;
            return out.empty() ? "/" : out;
        }
        const size_t cut = head.rfind('/');
        if (head == "/" || cut == std::string::npos) return normal;
        rest = head.substr(cut) + rest;
        head = cut == 0 ? "/" : head.substr(0, cut);
    }
}

bool AtOrBelow(const std::string& path, const std::string& folder) {
    // The character after the prefix must be a '/', or /r/cc would count as lying below /r/c. The
    // root is the exception, because it already ends in its separator.
    return path == folder || (path.size() > folder.size() && path.compare(0, folder.size(), folder) == 0 &&
                              (folder == "/" || path[folder.size()] == '/'));
}

// The folder of the drive that holds a resolved path of this machine (a
// mapped drive's folder, or a letter's folder below the root); empty for
// none.
std::string DriveFolderHolding(const Resolved& r) {
    const DriveState& s = State();
    // Mapped folders are tried first, in the order of their letters, and the first that holds the
    // path is returned as it was mapped, not in its resolved form.
    for (const auto& [letter, folder] : s.mapped)
        if (AtOrBelow(r.path, FolderForm(folder, r.real))) return folder;
    if (s.root.empty()) return std::string();
    const std::string root = FolderForm(s.root, r.real);
    if (!AtOrBelow(r.path, root) || r.path.size() < root.size() + 2) return std::string();
    const size_t at = root == "/" ? 1 : root.size() + 1;
    const char letter = r.path[at];
    // A drive's folder has a name of exactly one lower-case letter, as DriveFolder writes it. With
    // root /r, "/r/c/x" lies on C:, while "/r/cd" and "/r/C" lie on none.
    const bool single = r.path.size() == at + 1 || r.path[at + 1] == '/';
    if (!single || !std::islower(static_cast<unsigned char>(letter))) return std::string();
    const char drive = char(std::toupper(static_cast<unsigned char>(letter)));
    // A letter mapped elsewhere no longer owns its folder below the root, so what lies in that
    // folder is on no drive.
    return s.mapped.count(drive) ? std::string() : DriveFolder(drive);
}

} // namespace

namespace detail {

// InsideDrives, with the path the system resolves and the folder of the
// drive it lies on. A drive path lies on its own drive; a path of this
// machine on whichever drive holds it.
bool OnItsDrive(const std::string& path, std::string* resolved, std::string* driveFolder) {
    const std::string host = ToHostPath(path);
    if (host.empty()) return false;
    const Resolved r = ResolveClimbs(host);
    std::string folder;
    // The written path decides, not the host path: one that starts with '/' may lie on whichever
    // drive holds it, but a drive path must still be on its own drive after resolving.
    if (path[0] == '/') {
        folder = DriveFolderHolding(r);
    } else {
        const std::string full = FullPath(path);
        folder = full.size() < 3 ? std::string() : DriveFolder(full[0]);
        if (!folder.empty() && !AtOrBelow(r.path, FolderForm(folder, r.real))) folder.clear();
    }
    if (folder.empty()) return false;
    // The outputs are set just on success, and either may be null.
    if (resolved) *resolved = r.path;
    if (driveFolder) *driveFolder = folder;
    return true;
}

} // namespace detail

std::string DrivesRoot() { return State().root; }

void ResetDrives() {
    DriveState& s = State();
    s = DriveState();
    // The fresh state is marked as not loaded; this call reads the root at once, not at the next
    // use.
    State();
}

bool MapDrive(char letter, const std::string& hostFolder) {
    if (!std::isalpha(static_cast<unsigned char>(letter))) return false;
    const char d = char(std::toupper(static_cast<unsigned char>(letter)));
    // The folder is stored as given and need not exist; an empty one brings back the letter's
    // folder below the root.
    if (hostFolder.empty()) State().mapped.erase(d);
    else State().mapped[d] = hostFolder;
    return true;
}

std::string ToHostPath(const std::string& path) {
    // Without a backslash the path is returned byte for byte, with no search for another case. One
    // backslash is enough to have every part looked up, also those before it.
    if (!path.empty() && path[0] == '/') {
        // A path of this machine, perhaps joined with drive-path pieces.
        if (path.find('\\') == std::string::npos) return path;
        std::string host;
        size_t i = 0;
        while (i < path.size()) {
            while (i < path.size() && IsSeparator(path[i])) ++i;
            size_t e = i;
            while (e < path.size() && !IsSeparator(path[e])) ++e;
            if (e > i) {
                const std::string entry = FindFolderEntry(host.empty() ? "/" : host, path.substr(i, e - i));
                host += '/';
                host += entry;
            }
            i = e;
        }
        return host.empty() ? "/" : host;
    }
    char drive;
    std::vector<std::string> parts;
    if (!Split(path, drive, parts)) return std::string();
    std::string host = DriveFolder(drive);
    if (host.empty()) return host;
    for (const std::string& part : parts) {
        // The order matters: each part is searched in the folder already found, with that folder's
        // real spelling. "c:\windows\SYSTEM.INI" first finds WINDOWS and then looks for the file
        // in there.
        const std::string entry = FindFolderEntry(host, part);
        host += '/';
        host += entry;
    }
    return host;
}

std::string FromHostPath(const std::string& hostPath) {
    if (hostPath.empty() || hostPath[0] != '/') return std::string();
    // Candidates: every mapped drive and every letter below the root.
    std::string best;
    char bestDrive = 0;
    auto consider = [&](char drive, const std::string& folder) {
        // The longest folder wins, and at equal length the first one considered. With D: on /srv/a
        // and E: on /srv/a/b, "/srv/a/b/x" becomes E:\x and not D:\b\x.
        if (folder.empty() || folder.size() <= best.size()) return;
        if (hostPath.compare(0, folder.size(), folder) != 0) return;
        if (hostPath.size() > folder.size() && hostPath[folder.size()] != '/') return;
        best = folder;
        bestDrive = drive;
    };
    for (auto& [d, f] : State().mapped) consider(d, f);
    if (!State().root.empty()) {
        const std::string& root = State().root;
        if (hostPath.size() > root.size() + 1 && hostPath.compare(0, root.size(), root) == 0 &&
            hostPath[root.size()] == '/' && std::isalpha(static_cast<unsigned char>(hostPath[root.size() + 1])) &&
            (hostPath.size() == root.size() + 2 || hostPath[root.size() + 2] == '/')) {
            const char d = char(std::toupper(static_cast<unsigned char>(hostPath[root.size() + 1])));
            // A mapped letter was already considered with its own folder; its folder below the
            // root does not stand for it.
            if (!State().mapped.count(d)) consider(d, root + "/" + hostPath[root.size() + 1]);
        }
    }
    if (!bestDrive) return std::string();
    // With root /r, "/r/c/WINDOWS/a.ini" leaves "/WINDOWS/a.ini" behind /r/c and becomes
    // C:\WINDOWS\a.ini. The drive's folder itself leaves nothing and becomes "C:\".
    std::string rest = hostPath.substr(best.size());
    for (char& c : rest)
        if (c == '/') c = '\\';
    while (!rest.empty() && rest.back() == '\\') rest.pop_back();
    return std::string(1, bestDrive) + ":" + (rest.empty() ? "\\" : rest);
}

std::string FullPath(const std::string& path) {
    char drive;
    std::vector<std::string> parts;
    // Works on text alone, without looking at the disk: "c:/windows/../Temp/" gives C:\Temp,
    // whether or not that exists, and names keep the case they came in.
    if (!Split(path, drive, parts)) return std::string();
    std::string full(1, drive);
    full += ':';
    for (const std::string& part : parts) full += "\\" + part;
    if (parts.empty()) full += '\\';
    return full;
}

bool InsideDrives(const std::string& path) { return OnItsDrive(path, nullptr, nullptr); }

std::string FullPathOnDrive(const std::string& path) {
    if (path.empty() || path[0] != '/') return FullPath(path);
    const std::string host = ToHostPath(path);
    // The climbs are resolved before the prefixes are compared, so a ".." behind a link is judged
    // by where it lands.
    return FromHostPath(ResolveClimbs(host).path);
}

bool DrivePathAtOrBelow(const std::string& inner, const std::string& outer) {
    // Compares text, so both paths should be in the form FullPath gives. C:\WINDOWSX is not below
    // C:\WINDOWS, because the next character must be a backslash, unless `outer` is a root and
    // ends in one itself.
    if (outer.empty() || inner.size() < outer.size() || ::strncasecmp(inner.c_str(), outer.c_str(), outer.size()) != 0)
        return false;
    return inner.size() == outer.size() || outer.back() == '\\' || inner[outer.size()] == '\\';
}

bool DrivePathBelow(const std::string& inner, const std::string& outer) {
    return inner.size() > outer.size() && DrivePathAtOrBelow(inner, outer);
}

bool SameDrivePath(const std::string& a, const std::string& b) {
    const std::string full = FullPathOnDrive(a);
    // The check for empty keeps two paths that both lie on no drive from counting as the same.
    return !full.empty() && ::strcasecmp(full.c_str(), FullPathOnDrive(b).c_str()) == 0;
}

bool IsNetworkPath(const std::string& path) { return path.size() >= 2 && IsSeparator(path[0]) && IsSeparator(path[1]); }

bool IsDriveRoot(const std::string& path) {
    const std::string full = FullPathOnDrive(path);
    // A drive's root is the one full path of three characters; the shortest other, such as "C:\a",
    // has four.
    return full.size() == 3 && full[1] == ':';
}

std::string GetCurrentDirectory() { return State().current; }

bool SetCurrentDirectory(const std::string& path) {
    const std::string full = FullPath(path);
    // Everything is checked before the state changes, so a failed call leaves the old directory
    // current. It is not checked again later, should the folder go away.
    if (full.empty() || !IsDirectory(full)) return false;
    State().current = full;
    return true;
}

std::string WindowsDirectory() { return "C:\\WINDOWS"; }
std::string SystemDirectory() { return "C:\\WINDOWS\\SYSTEM32"; }

std::string TempDirectory() {
    const char* temp = std::getenv("TEMP");
    // The tests run left to right and stop at the terminator, so a short value is not read past
    // its end. "C:temp" is refused, as it would depend on the current directory.
    if (temp && std::isalpha(static_cast<unsigned char>(temp[0])) && temp[1] == ':' && IsSeparator(temp[2]))
        return FullPath(temp);
    return "C:\\WINDOWS\\TEMP";
}

std::string ShortPath(const std::string& path) {
    if (!PathExists(path)) return std::string();
    if (!path.empty() && path[0] == '/') return path;
    return FullPath(path);
}

Reading LookAt(const std::string& path) {
    const std::string host = ToHostPath(path);
    struct stat st;
    if (host.empty()) return Reading::Nothing();
    // Follows links, so a link to nothing is reported with the errno of its missing target.
    return ::stat(host.c_str(), &st) == 0 ? Reading::Done() : Reading::FromErrno(errno);
}

// A failed look does not by itself mean that the path is missing: whatever Reading does not count
// as absent is reported as existing.
bool PathExists(const std::string& path) { return !LookAt(path).Absent(); }

bool IsDirectory(const std::string& path) {
    const std::string host = ToHostPath(path);
    struct stat st;
    return !host.empty() && ::stat(host.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool FileSystemOf(const std::string& path, FileSystemSpace& space) {
    std::string host = ToHostPath(path);
    if (host.empty()) return false;
    struct stat st;
    // A file is no folder either, so its path climbs to the folder that holds it. When the loop
    // ends, `st` describes the very folder that statvfs then measures, so the id and the free
    // bytes belong together.
    while (::stat(host.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) {
        if (host == "/") return false;
        host = FolderOf(host);
        if (host.empty()) return false;
    }
    struct statvfs fs;
    if (::statvfs(host.c_str(), &fs) != 0) return false;
    space.id = uint64_t(st.st_dev);
    // Blocks open to ordinary users, counted in fragments; both factors are widened first so that
    // the product is formed in 64 bits.
    space.freeBytes = uint64_t(fs.f_bavail) * uint64_t(fs.f_frsize);
    return true;
}

bool IsSymbolicLink(const std::string& path) {
    std::string host = ToHostPath(path);
    while (host.size() > 1 && host.back() == '/') host.pop_back();
    struct stat st;
    return !host.empty() && ::lstat(host.c_str(), &st) == 0 && S_ISLNK(st.st_mode);
}

bool FileSize(const std::string& path, uint64_t& size) {
    const std::string host = ToHostPath(path);
    struct stat st;
    // `size` stays untouched on failure. A link to a regular file gives the size of that file.
    if (host.empty() || ::stat(host.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return false;
    size = uint64_t(st.st_size);
    return true;
}

bool IsReadOnly(const std::string& path) {
    const std::string host = ToHostPath(path);
    struct stat st;
    // Looks at the owner's write bit alone, not at whether this process could write. A missing
    // path is not read-only.
    return !host.empty() && ::stat(host.c_str(), &st) == 0 && !(st.st_mode & S_IWUSR);
}

uint32_t WinErrorFromErrno(int error) {
    switch (error) {
    case 0: return winerr::kSuccess;
    case ENOENT: return winerr::kFileNotFound;
    case ENOTDIR: return winerr::kPathNotFound;
    case EACCES:
    case EPERM:
    case EISDIR:
    case EROFS: return winerr::kAccessDenied;
    case EBUSY:
    case ETXTBSY: return winerr::kSharingViolation;
    case EEXIST: return winerr::kFileExists;
    case ENOTEMPTY: return winerr::kDirNotEmpty;
    case EOVERFLOW: return winerr::kMoreData;
    case ENOSPC:
    case EDQUOT: return winerr::kDiskFull;
    // A value without an entry still comes out as a failure, never as kSuccess.
    default: return winerr::kGeneric;
    }
}

bool SplitHostPath(const std::string& path, std::string& folder, std::string& name) {
    std::string host = ToHostPath(path);
    while (host.size() > 1 && host.back() == '/') host.pop_back();
    const size_t cut = host.rfind('/');
    name = cut == std::string::npos ? host : host.substr(cut + 1);
    // "/a" splits into "/" and "a". Both outputs are written even when the result is false, so
    // they mean something only after true.
    folder = cut == std::string::npos ? std::string(".") : cut == 0 ? std::string("/") : host.substr(0, cut);
    return !name.empty() && name != "/" && name != "." && name != "..";
}

} // namespace ls::platform
