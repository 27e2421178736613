// The single-instance lock: an flock on a file below the drives root.
#include "InstanceLock.h"

#include <cctype>
#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include "FolderFiles.h"

namespace ls::platform {

std::string InstanceLock::PathFor(const std::string& name) {
    std::string file;
    for (char c : name) file += std::isalnum(static_cast<unsigned char>(c)) || c == '-' || c == '.' ? c : '_';
    return DrivesRoot() + "/." + file + ".lock";
}

bool InstanceLock::Acquire(const std::string& name, uint32_t* error) {
    if (fd_ >= 0) {
        if (error) *error = winerr::kSuccess;
        return true;
    }
    // Made relative to the root held open, never through a link or a pipe
    // in its place.
    FolderHandle root;
    if (!root.OpenDrivesRoot(true, error)) return false;
    const std::string path = PathFor(name);
    const int fd = OpenFileIn(root, path.substr(path.rfind('/') + 1), O_RDWR | O_CREAT, 0600, error);
    if (fd < 0) return false;
    int locked;
    while ((locked = ::flock(fd, LOCK_EX | LOCK_NB)) != 0 && errno == EINTR) {}
    if (locked != 0) {
        // Only a lock held elsewhere is another copy; any other failure is the system's.
        const uint32_t why = errno == EWOULDBLOCK ? winerr::kSharingViolation : WinErrorFromErrno(errno);
        ::close(fd);
        if (error) *error = why;
        return false;
    }
    fd_ = fd;
    return true;
}

void InstanceLock::Release() {
    if (fd_ < 0) return;
    ::close(fd_);
    fd_ = -1;
}

} // namespace ls::platform
