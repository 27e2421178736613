// The single-instance lock: an flock on a file below the drives root.
#include "InstanceLock.h"

#include <cctype>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include "ConfigFiles.h"
#include "VirtualDrives.h"

namespace ls::platform {

bool InstanceLock::Acquire(const std::string& name) {
    if (fd_ >= 0) return true;
    const std::string root = DrivesRoot();
    if (root.empty() || !MakeFolders(root)) return false;
    std::string file;
    for (char c : name) file += std::isalnum(static_cast<unsigned char>(c)) || c == '-' || c == '.' ? c : '_';
    const std::string path = root + "/." + file + ".lock";
    const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0) return false;
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        ::close(fd);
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
