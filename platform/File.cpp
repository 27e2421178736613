#include "File.h"

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

namespace ls::platform {

bool ReadFile::Open(const char* path) {
    Close();
    fd_ = ::open(path, O_RDONLY | O_CLOEXEC);
    if (fd_ < 0) return false;
#ifdef POSIX_FADV_SEQUENTIAL
    ::posix_fadvise(fd_, 0, 0, POSIX_FADV_SEQUENTIAL);
#endif
    return true;
}

void ReadFile::Close() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
}

long ReadFile::Read(void* buf, size_t n) {
    if (fd_ < 0) return -1;
    size_t got = 0;
    while (got < n) {
        ssize_t r = ::read(fd_, static_cast<char*>(buf) + got, n - got);
        if (r < 0) {
            if (errno == EINTR) continue;
            return got ? long(got) : -1;
        }
        if (r == 0) break;
        got += size_t(r);
    }
    return long(got);
}

int64_t ReadFile::Position() const { return fd_ >= 0 ? int64_t(::lseek(fd_, 0, SEEK_CUR)) : -1; }

bool ReadFile::SetPosition(int64_t pos) { return fd_ >= 0 && ::lseek(fd_, off_t(pos), SEEK_SET) == off_t(pos); }

} // namespace ls::platform
