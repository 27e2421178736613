/*
 * Runs a test body in a forked child whose disk can be made full and free again. RunOnSmallDisk
 * calls RunOn once for each kind of disk; RunOn makes a folder, forks, sets up the disk in the
 * child and hands the body a SmallDisk, whose Fill and Clear act on the filler file or the
 * file-size limit. The mount, the limit and the ignored signal stay in the child, and only its
 * exit status comes back to the parent, which then removes the folder.
 */
#include "SmallDisk.h"

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <sched.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace ls::test {

namespace {

constexpr const char* kFiller = ".filler";

bool WriteText(const char* path, const std::string& text) {
    const int fd = ::open(path, O_WRONLY | O_CLOEXEC);
    if (fd < 0) return false;
    // The id maps in /proc take a single write, so a short one counts as failure and is not
    // continued.
    const bool ok = ::write(fd, text.data(), text.size()) == ssize_t(text.size());
    ::close(fd);
    return ok;
}

bool MountTmpfs(const std::string& folder, size_t bytes) {
    if (!EnterOwnMountNamespace()) return false;
    const std::string options = "size=" + std::to_string(bytes) + ",mode=0700";
    return ::mount("tmpfs", folder.c_str(), "tmpfs", MS_NOSUID | MS_NODEV, options.c_str()) == 0;
}

// Moves only the soft limit. The hard one stays, so a process without privileges can raise the
// soft limit again; RLIM_INFINITY ends up as the hard limit.
void SetFileSizeLimit(rlim_t soft) {
    rlimit r{};
    ::getrlimit(RLIMIT_FSIZE, &r);
    r.rlim_cur = soft < r.rlim_max ? soft : r.rlim_max;
    ::setrlimit(RLIMIT_FSIZE, &r);
}

// The exit status of a child that could not mount its tmpfs.
constexpr int kNoTmpfs = 125;

// One run of `body` in a child on a disk of `kind`: its status, or kNoTmpfs.
int RunOn(SmallDisk::Kind kind, size_t bytes, const std::function<int(SmallDisk&)>& body) {
    const char* base = std::getenv("TMPDIR");
    std::string templ = std::string(base && *base ? base : "/tmp") + "/linescope-disk-XXXXXX";
    std::vector<char> buf(templ.begin(), templ.end());
    buf.push_back(0);
    if (!::mkdtemp(buf.data())) return -1;
    const std::string folder = buf.data();
    // Output still buffered at the fork would be copied into the child and printed twice.
    std::fflush(nullptr);
    const pid_t child = ::fork();
    if (child < 0) {
        ::rmdir(folder.c_str());
        return -1;
    }
    if (child == 0) {
        const bool tmpfs = kind == SmallDisk::Kind::kTmpfs;
        if (tmpfs && !MountTmpfs(folder, bytes)) ::_exit(kNoTmpfs);
        // A write past the limit fails with EFBIG instead of ending the child.
        std::signal(SIGXFSZ, SIG_IGN);
        SmallDisk disk(kind, folder);
        std::printf("small disk: %s at %s\n", tmpfs ? "tmpfs" : "file-size limit", folder.c_str());
        const int result = body(disk);
        // The limit also holds for a standard output that is a file, so it is lifted before the
        // flush; _exit itself flushes nothing.
        disk.Clear();
        std::fflush(nullptr);
        ::_exit(result);
    }
    int status = 0;
    while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {}
    // The tmpfs went with the child's namespace; the folder under it is left.
    std::error_code ec;
    std::filesystem::remove_all(folder, ec);
    if (WIFEXITED(status)) return WEXITSTATUS(status);
    // A child killed by SIGKILL (9) gives 137.
    return WIFSIGNALED(status) ? 128 + WTERMSIG(status) : -1;
}

} // namespace

void SmallDisk::Fill(const std::string& file, size_t slack) {
    if (kind_ == Kind::kFileSizeLimit) {
        struct stat st;
        const rlim_t size = !file.empty() && ::stat(file.c_str(), &st) == 0 ? rlim_t(st.st_size) : 0;
        // A file of 1000 bytes with a slack of 24 gives a limit of 1024. A named file that does
        // not exist counts as 0 bytes, which leaves just the slack.
        SetFileSizeLimit(file.empty() ? 0 : size + slack);
        return;
    }
    const int fd = ::open(File(kFiller).c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
    if (fd < 0) return;
    std::vector<char> block(64 * 1024, 'f');
    // Smaller and smaller pieces, until not one byte more fits.
    for (size_t n = block.size(); n > 0;) {
        const ssize_t w = ::write(fd, block.data(), n);
        if (w < 0 && errno == EINTR) continue;
        // A short write is progress and keeps the piece size; a failed one halves it, from 65536
        // down to 1, and a failure at 1 gives 0, which ends the loop.
        if (w <= 0) n /= 2;
    }
    ::close(fd);
}

void SmallDisk::Clear() {
    if (kind_ == Kind::kFileSizeLimit) SetFileSizeLimit(RLIM_INFINITY);
    else ::unlink(File(kFiller).c_str());
}

bool EnterOwnMountNamespace() {
    const bool own = (::geteuid() == 0 && ::unshare(CLONE_NEWNS) == 0) || [] {
        // Read before unshare: inside the new user namespace the ids have no mapping yet and would
        // read as the overflow id.
        const uid_t uid = ::geteuid();
        const gid_t gid = ::getegid();
        if (::unshare(CLONE_NEWUSER | CLONE_NEWNS) != 0) return false;
        // Without privileges in the parent namespace, gid_map can be written only once setgroups
        // is denied.
        WriteText("/proc/self/setgroups", "deny");
        // For user 1000 this is "0 1000 1": id 0 inside stands for 1000 outside, a range of one
        // id.
        return WriteText("/proc/self/uid_map", "0 " + std::to_string(uid) + " 1") &&
               WriteText("/proc/self/gid_map", "0 " + std::to_string(gid) + " 1");
    }();
    // Nothing mounted here reaches the parent's namespace.
    return own && ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0;
}

int RunOnSmallDisk(size_t bytes, const std::function<int(SmallDisk&)>& body) {
    const char* only = std::getenv("LS_SMALL_DISK");
    const bool limitOnly = only && std::strcmp(only, "limit") == 0;
    // Both runs finish, tmpfs first, before either result is judged.
    const int results[] = {limitOnly ? kNoTmpfs : RunOn(SmallDisk::Kind::kTmpfs, bytes, body),
                           RunOn(SmallDisk::Kind::kFileSizeLimit, bytes, body)};
    bool shown = false;
    for (const int r : results) {
        // Results 77 and 0 give 0, 125 and 77 give 77, and 1 and 0 give 1.
        if (r != 0 && r != kNotOnThisDisk && r != kNoTmpfs) return r;
        shown = shown || r == 0;
    }
    return shown ? 0 : kNotOnThisDisk;
}

} // namespace ls::test
