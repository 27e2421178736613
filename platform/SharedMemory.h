#pragma once
#include <cstddef>
#include <cstdint>

namespace ls::platform {

// Names of shared objects. Every object name ("A/B/C") becomes one system
// name "/<prefix>.A.B.C". The prefix comes from LINESCOPE_IPC_PREFIX when that
// holds a usable value (letters, digits, '.', '_', '-'; at most 64 characters),
// else it is "linescope-<uid>", so that each user and each test run has its own
// set of objects.
class IpcNames {
public:
    static constexpr size_t kMaxPrefix = 64;
    static constexpr size_t kMaxSystemName = 200;

    IpcNames();                            // prefix from the environment
    explicit IpcNames(const char* prefix); // an unusable prefix gives the default
    const char* Prefix() const { return prefix_; }
    // False when the result does not fit into `capacity` bytes.
    bool SystemName(const char* name, char* out, size_t capacity) const;

    static bool UsablePrefix(const char* prefix);

private:
    char prefix_[kMaxPrefix + 1];
};

// A named shared memory object, readable and writable by its owner only
// (mode 0600). An object found under the name that belongs to another user or
// that others may open is refused, so nobody else can read or inject data.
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
