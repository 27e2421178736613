#pragma once
#include <cstddef>
#include <cstdint>

namespace ls::platform {

// Names of shared objects. They are files in a private directory of the
// user, mapped into memory, so that no other user can create, replace or open
// them: $XDG_RUNTIME_DIR/linescope when XDG_RUNTIME_DIR names an absolute
// directory, else /run/linescope for root, else /tmp/linescope-<uid>. The
// directory is made with mode 0700 when missing and used only while it is a
// real directory (no symbolic link) of the user that nobody else may enter.
//
// Every object name ("A/B/C") becomes the file "<prefix>.A.B.C" in it. The
// prefix comes from LINESCOPE_IPC_PREFIX when that holds a usable value
// (letters, digits, '.', '_', '-'; at most 64 characters), else it is
// "linescope-<uid>", so that each test run can have its own set of objects.
class IpcNames {
public:
    static constexpr size_t kMaxPrefix = 64;
    static constexpr size_t kMaxDirectory = 160;
    static constexpr size_t kMaxSystemName = 200;

    IpcNames();                            // prefix and directory from the environment
    explicit IpcNames(const char* prefix); // an unusable prefix gives the default
    const char* Prefix() const { return prefix_; }
    const char* Directory() const { return directory_; }
    // The object's file name inside the directory; false when the result
    // does not fit into `capacity` bytes.
    bool SystemName(const char* name, char* out, size_t capacity) const;
    // The same with the directory in front.
    bool PathName(const char* name, char* out, size_t capacity) const;

    // Makes the directory when it is missing, checks it and opens it: the
    // descriptor, or -1 with errno set and, when `problem` is given, a line
    // that names the directory and says what is wrong with it.
    int OpenDirectory(char* problem = nullptr, size_t capacity = 0) const;

    static bool UsablePrefix(const char* prefix);

private:
    char prefix_[kMaxPrefix + 1];
    char directory_[kMaxDirectory];
};

// A named shared memory object: a file of the private directory (see
// IpcNames), readable and writable by its owner only (mode 0600). An object
// found under the name that belongs to another user, that others may open or
// that is not a plain file is refused.
class SharedMemory {
public:
    // Called while the opener holds the object exclusively: `created` tells
    // whether this call just made it (its bytes are then zero).
    using InitFn = void (*)(void* data, bool created, void* context);

    SharedMemory() = default;
    ~SharedMemory() { Close(); }
    SharedMemory(const SharedMemory&) = delete;
    SharedMemory& operator=(const SharedMemory&) = delete;

    // Opens the object, or creates it with `size` zero bytes, and maps `size`
    // bytes. An existing object smaller than `size` is refused. `init` runs
    // under an exclusive lock on the object, so two processes never set up
    // the same fresh object. False, with errno set, on failure.
    bool OpenOrCreate(const IpcNames& names, const char* name, size_t size, InitFn init = nullptr,
                      void* context = nullptr);
    // Opens an existing object only.
    bool OpenExisting(const IpcNames& names, const char* name, size_t size);
    void Close();

    bool IsOpen() const { return data_ != nullptr; }
    void* Data() const { return data_; }
    size_t Size() const { return size_; }
    bool Created() const { return created_; }
    int Descriptor() const { return fd_; }
    // True when the name no longer leads to this object (it was removed).
    bool Unlinked() const;

    static bool Exists(const IpcNames& names, const char* name);
    // Removes the name; objects already open stay usable until closed.
    static bool Remove(const IpcNames& names, const char* name);

private:
    bool Open(const IpcNames& names, const char* name, size_t size, bool create, InitFn init, void* context);

    int fd_ = -1;
    void* data_ = nullptr;
    size_t size_ = 0;
    bool created_ = false;
};

} // namespace ls::platform
