// Finding a file's fixed version block.
#include "FileVersion.h"

#include <cstring>
#include <unistd.h>
#include <vector>

#include "DrivePaths.h"
#include "File.h"

namespace ls::platform {

namespace {

constexpr uint8_t kSignature[8] = {0xBD, 0x04, 0xEF, 0xFE, 0x00, 0x00, 0x01, 0x00};
constexpr size_t kBlock = 16; // signature, structure version, the two version words

uint32_t Le32(const uint8_t* p) {
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

} // namespace

bool GetFixedFileVersion(const std::string& path, uint32_t& mostSignificant, uint32_t& leastSignificant) {
    const std::string host = ToHostPath(path);
    // A pipe or device is no program file: never waited for, never read.
    const int fd = host.empty() ? -1 : OpenRegularFile(host.c_str());
    if (fd < 0) return false;
    // Read in pieces; the last bytes of a piece are kept so that a block
    // across two pieces is found.
    std::vector<uint8_t> buf(65536 + kBlock);
    size_t kept = 0;
    bool found = false;
    for (;;) {
        const ssize_t n = ::read(fd, buf.data() + kept, buf.size() - kept);
        if (n <= 0) break;
        const size_t have = kept + size_t(n);
        for (size_t i = 0; i + kBlock <= have; ++i) {
            if (buf[i] == kSignature[0] && std::memcmp(&buf[i], kSignature, sizeof kSignature) == 0) {
                mostSignificant = Le32(&buf[i + 8]);
                leastSignificant = Le32(&buf[i + 12]);
                found = true;
                break;
            }
        }
        if (found) break;
        kept = have < kBlock - 1 ? have : kBlock - 1;
        std::memmove(buf.data(), buf.data() + have - kept, kept);
    }
    ::close(fd);
    return found;
}

} // namespace ls::platform
