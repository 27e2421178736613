#pragma once
#include <atomic>
#include <cstddef>
#include <cstdint>

#include "IpcSync.h"
#include "ProcessStart.h"
#include "SharedMemory.h"

namespace ls::link {

class Locked;

constexpr uint32_t kDllVersion = 0x01010100;
constexpr uint16_t kInterfaceVersion = 5;
constexpr uint16_t kInitialSlotCount = 20;
constexpr uint16_t kMaxSlotCount = 999; // slot numbers in object names have three digits
constexpr uint32_t kMailboxSize = 2008;
constexpr int kWaitSliceMs = 200; // waiters look after dead peers this often

// The shared registry header (12 bytes).
struct DllInfo {
    uint32_t version;
    uint16_t interfaceVersion;
    uint16_t generation;
    uint16_t slotCount;
    uint16_t reserved;
};
static_assert(sizeof(DllInfo) == 12);

// One slot of the shared registry (92 bytes). The descriptor fields hold the
// owner's descriptors and mean nothing to any other process.
struct RegSlot {
    uint32_t handle; // 0: free
    uint16_t serviceId;
    char name[20];
    uint16_t bufferFull; // 1 while the mailbox holds a message (of any length, 0 included)
    uint32_t value;
    uint32_t ownerPid;
    uint32_t writeEvent;
    uint32_t pendingTarget;
    uint32_t notifyFlags;
    uint32_t readerStatus;
    uint32_t writerStatus;
    uint32_t ownerStart[2]; // owner's start time, to tell a reused process id
    uint32_t turn;          // the waiting sender woken for this free mailbox, 0 none
    uint16_t wakeIndex;
    uint16_t reserved70;
    uint32_t readEvent;
    uint32_t sender;
    uint32_t bufferedLength;
    uint32_t mapping;
    uint32_t view;
};
static_assert(sizeof(RegSlot) == 92);
static_assert(offsetof(RegSlot, name) == 6 && offsetof(RegSlot, value) == 28 && offsetof(RegSlot, ownerPid) == 32);
static_assert(offsetof(RegSlot, pendingTarget) == 40 && offsetof(RegSlot, readerStatus) == 48);
static_assert(offsetof(RegSlot, wakeIndex) == 68 && offsetof(RegSlot, readEvent) == 72);
static_assert(offsetof(RegSlot, bufferedLength) == 80 && offsetof(RegSlot, view) == 88);

// The cross-process lock, with the table of processes that have the library
// loaded: the shared objects are removed when the last of them leaves, and a
// process that died is struck off by the next one that looks.
constexpr int kMaxProcesses = 256;
struct ProcessEntry {
    uint32_t pid;
    uint32_t reserved;
    uint64_t startTicks;
};
struct LockBlock {
    uint32_t ready;
    uint32_t untracked; // processes that found the table full
    platform::RobustMutex mutex;
    ProcessEntry processes[kMaxProcesses];
};

// What a process holds of one link: its events and its mailbox.
struct LinkObjects {
    platform::NamedEvent read;
    platform::NamedEvent write;
    platform::SharedMemory buffer;
    uint32_t handle = 0;
    // Given back without the lock by a wait that lost it (WaitAtOwnLink).
    std::atomic<int> refs{0};
};

// Copies `pattern` and puts `number` as three digits over its characters from
// `position` on (the "00x" of the object-name templates).
void NumberedName(const char* pattern, size_t position, unsigned number, char* out, size_t capacity);

// The version text of a version word ("v1.1 (rev.01)").
void VersionText(uint32_t version, char* out, size_t capacity);
// Caption and text of the version-conflict message (text at most 299 characters).
void VersionConflictText(uint32_t otherVersion, char* caption, size_t captionCapacity, char* text, size_t textCapacity);

// The library's per-process state and the registry operations.
class Registry {
public:
    void Attach();
    void Detach();

    uint32_t Register(uint32_t* handle, uint16_t serviceId, const char* name, uint32_t value);
    uint32_t Release(uint32_t handle);
    uint32_t Find(uint16_t serviceId, uint32_t* handle, char* name, uint32_t* value);
    uint32_t Get(uint32_t handle, uint32_t* sender, void* buffer, uint32_t* length);
    uint32_t Send(uint32_t ownHandle, uint32_t targetHandle, const void* message, uint32_t length);
    uint32_t Check(uint32_t handle);
    uint16_t ServiceIdAt(uint32_t n);
    uint32_t SetFlags(uint32_t handle, uint32_t flags);
    bool ServiceLive(uint16_t serviceId);

    bool Disabled() const { return disabled_.load(); }
    const platform::IpcNames& Names() const { return names_; }
    std::atomic<uint16_t> kernelService{1};

private:
    friend class Locked;
    friend class CallGuard;
    enum class Slice { Again, Failed, LockLost };

    Slice WaitSlice(Locked& l, platform::NamedEvent& event);
    template <class Look, class Leave>
    uint32_t WaitAtOwnLink(Locked& l, int index, platform::NamedEvent LinkObjects::*event, Look look, Leave leave);

    void EnsureProcess(bool track);
    void AddProcess();
    void RemoveProcess();
    bool NoProcessesLeft();
    void RemoveSlotObjects(int index);
    void RemoveAllObjects();
    void Sweep();
    void ReleaseSlot(int index);
    void UndoRegistration(int index, LinkObjects* objects);
    void WakeOneSender(int index);
    void PassTurn(int index, uint32_t holder);
    bool TurnFree(int index, uint32_t sender) const;
    void Signal(int index, bool readEvent);
    LinkObjects* Objects(int index);
    void DropCache();
    void Unref(LinkObjects* objects);
    int ValidIndex(uint32_t handle) const;
    int OwnIndex(uint32_t handle) const;
    bool OwnedHere(int index) const;

    platform::IpcNames names_;
    platform::SharedMemory lockMemory_, infoMemory_, regMemory_;
    LockBlock* lock_ = nullptr;
    DllInfo* info_ = nullptr;
    RegSlot* slots_ = nullptr;
    uint16_t slotCount_ = 0;
    std::atomic<bool> disabled_{true};
    std::atomic<int> activeCalls_{0};
    platform::ProcessIdentity self_;
    bool tracked_ = false;
    bool trackedUntracked_ = false; // counted in `untracked`
    // Guarded by the cross-process lock.
    LinkObjects* own_[kMaxSlotCount] = {};
    LinkObjects* cache_ = nullptr;
};

} // namespace ls::link
