#pragma once
#include <cstddef>
#include <cstdint>

namespace ls::platform {

// An existing file opened for reading while another process may still be
// writing it. Reads may return fewer bytes than asked at the end of what has
// been written so far.
class ReadFile {
public:
    ReadFile() = default;
    ~ReadFile() { Close(); }
    ReadFile(const ReadFile&) = delete;
    ReadFile& operator=(const ReadFile&) = delete;

    bool Open(const char* path);   // false, with errno set, when it cannot be opened
    void Close();
    bool IsOpen() const { return fd_ >= 0; }
    // Bytes read (0 at the end), or -1 on failure.
    long Read(void* buf, size_t n);
    int64_t Position() const;
    bool SetPosition(int64_t pos);

private:
    int fd_ = -1;
};

} // namespace ls::platform
