#include "LinkRegistry.h"

#include <cstdio>
#include <cstring>
#include <optional>
#include <unistd.h>

#include "BoundedText.h"
#include "Deadline.h"
#include "qipclink.h"

namespace ls::link {

namespace {

constexpr const char* kOldGenerationName = "QDL/IPC_DEMON";
constexpr const char* kInfoName = "QDL/IPC_DEMON/DLLINFO";
constexpr const char* kRegSetName = "QDL/IPC_DEMON/REGSET";
constexpr const char* kLockName = "QDL/IPC_DEMON/SEM/CRITSEC";
constexpr const char* kReadEventTemplate = "QDL/IPC_DEMON/SEM/R/00x";
constexpr const char* kWriteEventTemplate = "QDL/IPC_DEMON/SEM/W/00x";
constexpr const char* kBufferTemplate = "QDL/IPC_DEMON/MEM/R/00x";
constexpr size_t kIndexPosition = 20;
constexpr int kDetachWaitMs = 2000;

struct SlotNames {
    char read[40], write[40], buffer[40];
    explicit SlotNames(int index) {
        NumberedName(kReadEventTemplate, kIndexPosition, unsigned(index), read, sizeof read);
        NumberedName(kWriteEventTemplate, kIndexPosition, unsigned(index), write, sizeof write);
        NumberedName(kBufferTemplate, kIndexPosition, unsigned(index), buffer, sizeof buffer);
    }
};

void InitLock(void* data, bool, void*) {
    auto* block = static_cast<LockBlock*>(data);
    // Not ready means nobody finished setting it up, so nobody uses it yet.
    if (!block->ready && block->mutex.Init()) block->ready = 1;
}

void InitInfo(void* data, bool created, void*) {
    if (!created) return;
    auto* info = static_cast<DllInfo*>(data);
    info->version = kDllVersion;
    info->interfaceVersion = kInterfaceVersion;
    info->generation = 1;
    info->slotCount = kInitialSlotCount;
    info->reserved = 0;
}

void ShowVersionConflict(uint32_t otherVersion) {
    char caption[64], text[300];
    VersionConflictText(otherVersion, caption, sizeof caption, text, sizeof text);
    // Stands in for a message box with an OK button.
    std::fprintf(stderr, "%s\n%s\n", caption, text);
    std::fflush(stderr);
}

} // namespace

void NumberedName(const char* pattern, size_t position, unsigned number, char* out, size_t capacity) {
    std::snprintf(out, capacity, "%s", pattern);
    char digits[8];
    std::snprintf(digits, sizeof digits, "%03u", number % 1000);
    if (position + 3 <= std::strlen(out)) std::memcpy(out + position, digits, 3);
}

void VersionText(uint32_t version, char* out, size_t capacity) {
    if (!out || capacity == 0) return;
    out[0] = 0;
    BoundedAppendF(out, capacity, "v%u.%u (rev.%02u)", unsigned(version >> 24), unsigned((version >> 16) & 0xFF),
                   unsigned((version >> 8) & 0xFF));
    if (version & 0xFF) BoundedAppendF(out, capacity, "b%u", unsigned(version & 0xFF));
}

void VersionConflictText(uint32_t otherVersion, char* caption, size_t captionCapacity, char* text,
                         size_t textCapacity) {
    char own[32], other[32];
    VersionText(kDllVersion, own, sizeof own);
    VersionText(otherVersion, other, sizeof other);
    if (caption && captionCapacity) {
        caption[0] = 0;
        BoundedAppendF(caption, captionCapacity, "ERROR: QK32ACC.DLL %s    ", own);
    }
    if (!text || textCapacity == 0) return;
    text[0] = 0;
    size_t cap = textCapacity < 300 ? textCapacity : 300;
    BoundedAppend(text, cap, "Fehler\t: DLL kann nicht geladen werden !\nGrund\t: Es ist bereits die Version ");
    BoundedAppend(text, cap, other);
    BoundedAppend(text, cap, " dieser DLL aktiv.\n\n\t- Benutzen Sie nur die neuere Version der DLL !\n\n\n");
    BoundedAppend(text, cap, "error\t: DLL not loaded !\ncause\t: the DLL Version ");
    BoundedAppend(text, cap, other);
    BoundedAppend(text, cap, " is already installed.\n\n\t- Please use only the latest Version of the DLL !");
}

// Counts a call into the library, so that unloading does not pull the shared
// objects away from under a thread that is still inside.
class CallGuard {
public:
    explicit CallGuard(Registry& r) : r_(r) {
        r_.activeCalls_.fetch_add(1);
        enabled_ = !r_.disabled_.load();
    }
    ~CallGuard() { r_.activeCalls_.fetch_sub(1); }
    bool Enabled() const { return enabled_; }

private:
    Registry& r_;
    bool enabled_;
};

// Holds the cross-process lock. A holder that died may have left a slot of its
// own behind: dead owners are swept at once.
class Locked {
public:
    explicit Locked(Registry& r, bool track = true) : r_(r), track_(track) { Relock(); }
    ~Locked() {
        if (held_) Unlock();
    }
    bool Held() const { return held_; }
    void Unlock() {
        r_.lock_->mutex.Unlock();
        held_ = false;
    }
    bool Relock() {
        auto result = r_.lock_->mutex.Lock();
        held_ = result != platform::RobustMutex::LockResult::Failed;
        if (!held_) return false;
        r_.EnsureProcess(track_);
        if (result == platform::RobustMutex::LockResult::OwnerDied && !r_.disabled_.load()) r_.Sweep();
        return true;
    }

private:
    Registry& r_;
    bool track_;
    bool held_ = false;
};

void Registry::Attach() {
    names_ = platform::IpcNames();
    self_ = platform::CurrentProcess();
    disabled_ = true;
    // The shared objects live in a private directory of this user; when it is
    // not safe to use, the library stays disabled and says why.
    char problem[320];
    const int dir = names_.OpenDirectory(problem, sizeof problem);
    if (dir < 0) {
        std::fprintf(stderr, "qipclink: %s; the link library is disabled.\n", problem);
        std::fflush(stderr);
        return;
    }
    ::close(dir);
    bool ownerDied = false;
    for (int attempt = 0; attempt < 100 && !lock_; ++attempt) {
        if (!lockMemory_.OpenOrCreate(names_, kLockName, sizeof(LockBlock), InitLock)) return;
        auto* block = static_cast<LockBlock*>(lockMemory_.Data());
        auto result = block->ready ? block->mutex.Lock() : platform::RobustMutex::LockResult::Failed;
        if (result == platform::RobustMutex::LockResult::Failed) {
            lockMemory_.Close();
            return;
        }
        // The last process to leave may have removed the lock just before we
        // took it: then start again with the one now under the name.
        if (lockMemory_.Unlinked()) {
            block->mutex.Unlock();
            lockMemory_.Close();
            continue;
        }
        lock_ = block;
        ownerDied = result == platform::RobustMutex::LockResult::OwnerDied;
    }
    if (!lock_) return;
    AddProcess();
    tracked_ = true;

    uint32_t conflict = 0;
    if (platform::SharedMemory::Exists(names_, kOldGenerationName)) {
        conflict = 0x01000100;
    } else if (infoMemory_.OpenOrCreate(names_, kInfoName, sizeof(DllInfo), InitInfo)) {
        info_ = static_cast<DllInfo*>(infoMemory_.Data());
        if (info_->interfaceVersion != kInterfaceVersion) {
            conflict = info_->version;
        } else if (info_->slotCount > 0 && info_->slotCount <= kMaxSlotCount &&
                   regMemory_.OpenOrCreate(names_, kRegSetName, size_t(info_->slotCount) * sizeof(RegSlot))) {
            slotCount_ = info_->slotCount;
            slots_ = static_cast<RegSlot*>(regMemory_.Data());
            disabled_ = false;
            if (ownerDied) Sweep();
        }
    }
    lock_->mutex.Unlock();
    if (conflict) ShowVersionConflict(conflict);
}

void Registry::Detach() {
    if (!lock_) return;
    bool wasEnabled = !disabled_.exchange(true);
    {
        Locked l(*this, false);
        if (l.Held()) {
            if (wasEnabled)
                for (int i = 0; i < slotCount_; ++i)
                    if (slots_[i].handle && OwnedHere(i)) ReleaseSlot(i);
            DropCache();
        }
    }
    // Threads of this process still waiting inside have been woken by the
    // releases; let them leave before the objects go.
    for (const platform::Deadline gone(kDetachWaitMs); activeCalls_.load() != 0 && !gone.Passed();)
        platform::SleepMs(1);
    bool quiet = activeCalls_.load() == 0;
    {
        Locked l(*this, false);
        if (l.Held()) {
            RemoveProcess();
            if (NoProcessesLeft()) {
                if (wasEnabled) RemoveAllObjects();
                platform::SharedMemory::Remove(names_, kLockName);
            }
        }
    }
    if (!quiet) return; // leave the mappings to the threads still inside
    for (int i = 0; i < slotCount_; ++i)
        if (own_[i]) {
            Unref(own_[i]);
            own_[i] = nullptr;
        }
    regMemory_.Close();
    infoMemory_.Close();
    lockMemory_.Close();
    slots_ = nullptr;
    info_ = nullptr;
    lock_ = nullptr;
}

void Registry::EnsureProcess(bool track) {
    if (self_.pid != uint32_t(::getpid())) {
        // A forked child: the links and objects it inherited are its parent's.
        for (auto*& objects : own_)
            if (objects) {
                delete objects;
                objects = nullptr;
            }
        delete cache_;
        cache_ = nullptr;
        self_ = platform::CurrentProcess();
        tracked_ = false;
        trackedUntracked_ = false;
    }
    if (track && !tracked_) {
        AddProcess();
        tracked_ = true;
    }
}

void Registry::AddProcess() {
    ProcessEntry* freeEntry = nullptr;
    for (auto& e : lock_->processes) {
        if (e.pid && !platform::ProcessAlive({e.pid, e.startTicks})) e = ProcessEntry{};
        if (!e.pid && !freeEntry) freeEntry = &e;
    }
    if (freeEntry) {
        *freeEntry = ProcessEntry{self_.pid, 0, self_.startTicks};
    } else {
        ++lock_->untracked;
        trackedUntracked_ = true;
    }
}

void Registry::RemoveProcess() {
    if (!tracked_) return;
    tracked_ = false;
    if (trackedUntracked_) {
        if (lock_->untracked) --lock_->untracked;
        trackedUntracked_ = false;
        return;
    }
    for (auto& e : lock_->processes)
        if (e.pid == self_.pid && e.startTicks == self_.startTicks) {
            e = ProcessEntry{};
            break;
        }
}

bool Registry::NoProcessesLeft() {
    bool none = lock_->untracked == 0;
    for (auto& e : lock_->processes) {
        if (e.pid && !platform::ProcessAlive({e.pid, e.startTicks})) e = ProcessEntry{};
        if (e.pid) none = false;
    }
    return none;
}

void Registry::RemoveSlotObjects(int index) {
    SlotNames n(index);
    platform::SharedMemory::Remove(names_, n.read);
    platform::SharedMemory::Remove(names_, n.write);
    platform::SharedMemory::Remove(names_, n.buffer);
}

void Registry::RemoveAllObjects() {
    for (int i = 0; i < slotCount_; ++i) RemoveSlotObjects(i);
    platform::SharedMemory::Remove(names_, kRegSetName);
    platform::SharedMemory::Remove(names_, kInfoName);
}

int Registry::ValidIndex(uint32_t handle) const {
    if (!slots_ || handle == 0) return -1;
    uint32_t index = (handle & 0xFFFF) - 1;
    if (index >= slotCount_ || slots_[index].handle != handle) return -1;
    return int(index);
}

bool Registry::OwnedHere(int index) const {
    return own_[index] && own_[index]->handle == slots_[index].handle && slots_[index].ownerPid == self_.pid;
}

int Registry::OwnIndex(uint32_t handle) const {
    int index = ValidIndex(handle);
    return index >= 0 && OwnedHere(index) ? index : -1;
}

void Registry::Unref(LinkObjects* objects) {
    if (objects && --objects->refs <= 0) delete objects;
}

void Registry::DropCache() {
    Unref(cache_);
    cache_ = nullptr;
}

// The events and mailbox of a live slot: our own, or another process's opened
// by name and kept in the one-entry cache.
LinkObjects* Registry::Objects(int index) {
    if (OwnedHere(index)) return own_[index];
    uint32_t handle = slots_[index].handle;
    // The same handle may come back once the generation has wrapped: the
    // cached objects count only while their names still lead to them.
    if (cache_ && cache_->handle == handle && !cache_->buffer.Unlinked()) return cache_;
    DropCache();
    SlotNames n(index);
    auto* objects = new LinkObjects;
    if (!objects->read.Open(names_, n.read) || !objects->write.Open(names_, n.write) ||
        !objects->buffer.OpenExisting(names_, n.buffer, kMailboxSize)) {
        delete objects;
        return nullptr;
    }
    objects->handle = handle;
    objects->refs = 1;
    cache_ = objects;
    return objects;
}

void Registry::Signal(int index, bool readEvent) {
    if (LinkObjects* objects = Objects(index)) (readEvent ? objects->read : objects->write).Set();
}

void Registry::Sweep() {
    for (int i = 0; i < slotCount_; ++i) {
        RegSlot& s = slots_[i];
        if (!s.handle || s.ownerPid == self_.pid) continue;
        uint64_t start = uint64_t(s.ownerStart[0]) | uint64_t(s.ownerStart[1]) << 32;
        if (!platform::ProcessAlive({s.ownerPid, start})) ReleaseSlot(i);
    }
}

void Registry::ReleaseSlot(int index) {
    RegSlot& s = slots_[index];
    uint32_t handle = s.handle;
    uint32_t pending = s.pendingTarget;
    s.writerStatus = LERR_RELEASED;
    s.readerStatus = LERR_RELEASED;
    if (OwnedHere(index)) {
        // Wakes this process's own waiting reader and sender of the link.
        own_[index]->read.Set();
        own_[index]->write.Set();
        Unref(own_[index]);
        own_[index] = nullptr;
    }
    if (cache_ && cache_->handle == handle) DropCache();
    RemoveSlotObjects(index);
    s.handle = 0;
    s.pendingTarget = 0;
    s.bufferFull = 0;
    s.bufferedLength = 0;
    for (int j = 0; j < slotCount_; ++j) {
        RegSlot& other = slots_[j];
        if (!other.handle) continue;
        if (other.notifyFlags & QIPC_NOTIFY_RELEASE) {
            other.readerStatus = LNOTE_RELEASED;
            Signal(j, true);
        }
        if (other.pendingTarget == handle) {
            other.writerStatus = LERR_TARGET_RELEASED;
            Signal(j, false);
        }
    }
    // A link that goes while its send waits (its process may have died just
    // after being woken) leaves the mailbox to the next waiting sender.
    if (int target = ValidIndex(pending); target >= 0) PassTurn(target, handle);
}

void Registry::UndoRegistration(int index, LinkObjects* objects) {
    delete objects;
    RemoveSlotObjects(index);
    slots_[index] = RegSlot{};
}

// The woken sender holds the turn at the mailbox until it places its message
// or leaves: other waiting senders do not take the mailbox meanwhile.
void Registry::WakeOneSender(int index) {
    uint32_t handle = slots_[index].handle;
    slots_[index].turn = 0;
    unsigned start = slots_[index].wakeIndex % slotCount_;
    for (unsigned k = 0; k < slotCount_; ++k) {
        unsigned j = (start + k) % slotCount_;
        RegSlot& s = slots_[j];
        if (!s.handle || s.pendingTarget != handle) continue;
        LinkObjects* objects = Objects(int(j));
        if (!objects) continue; // that sender finds out at its next look
        objects->write.Set();
        slots_[index].turn = s.handle;
        slots_[index].wakeIndex = uint16_t((j + 1) % slotCount_);
        return;
    }
}

// A sender that held the turn at a free mailbox and leaves hands it on.
void Registry::PassTurn(int index, uint32_t holder) {
    const RegSlot& t = slots_[index];
    if (!t.bufferFull && t.turn == holder) WakeOneSender(index);
}

// Whether `sender`, waiting, may take the free mailbox: the turn is its own
// or nobody's (no turn given, or its holder no longer waits there).
bool Registry::TurnFree(int index, uint32_t sender) const {
    uint32_t turn = slots_[index].turn;
    if (turn == 0 || turn == sender) return true;
    int holder = ValidIndex(turn);
    return holder < 0 || slots_[holder].pendingTarget != slots_[index].handle;
}

// One slice of a wait on an event of our own, with the lock let go. The event
// is reset under the lock and every set happens under it too, so no wake-up
// is lost; a slice that runs out looks after dead peers.
Registry::Slice Registry::WaitSlice(Locked& l, platform::NamedEvent& event) {
    event.Reset();
    l.Unlock();
    platform::WaitResult w = event.Wait(kWaitSliceMs);
    if (!l.Relock()) return Slice::LockLost;
    if (w == platform::WaitResult::Failed) return Slice::Failed;
    if (w == platform::WaitResult::TimedOut) Sweep();
    return Slice::Again;
}

uint32_t Registry::Register(uint32_t* handle, uint16_t serviceId, const char* name, uint32_t value) {
    CallGuard g(*this);
    if (handle) *handle = 0;
    if (!g.Enabled()) return LERR_DISABLED;
    if (!handle) return LERR_BAD_LINK;
    Locked l(*this);
    if (!l.Held()) return LERR_OBJECT;
    Sweep();
    if (!name || !*name) return LERR_EMPTY_NAME;
    if (serviceId)
        for (int i = 0; i < slotCount_; ++i)
            if (slots_[i].handle && slots_[i].serviceId == serviceId) return LERR_SERVICE_TAKEN;
    int index = -1;
    for (int i = 0; i < slotCount_ && index < 0; ++i)
        if (!slots_[i].handle) index = i;
    if (index < 0) return LERR_NO_FREE_SLOT;

    RegSlot& s = slots_[index];
    s = RegSlot{};
    for (size_t k = 0; k < 19 && name[k]; ++k) s.name[k] = name[k];
    s.handle = (uint32_t(info_->generation) << 16) + uint32_t(index) + 1;
    s.ownerPid = self_.pid;
    s.ownerStart[0] = uint32_t(self_.startTicks);
    s.ownerStart[1] = uint32_t(self_.startTicks >> 32);
    s.serviceId = serviceId;
    s.value = value;

    SlotNames n(index);
    auto* objects = new LinkObjects;
    if (!objects->read.Create(names_, n.read) || !objects->write.Create(names_, n.write)) {
        UndoRegistration(index, objects);
        return LERR_OBJECT;
    }
    objects->read.Reset();
    objects->write.Reset();
    if (!objects->buffer.OpenOrCreate(names_, n.buffer, kMailboxSize)) {
        UndoRegistration(index, objects);
        return LERR_VIEW;
    }
    objects->handle = s.handle;
    objects->refs = 1;
    own_[index] = objects;
    s.readEvent = uint32_t(objects->read.Descriptor());
    s.writeEvent = uint32_t(objects->write.Descriptor());
    s.mapping = uint32_t(objects->buffer.Descriptor());

    info_->generation = uint16_t(info_->generation + 1);
    *handle = s.handle;
    for (int j = 0; j < slotCount_; ++j)
        if (slots_[j].handle && (slots_[j].notifyFlags & QIPC_NOTIFY_REGISTER)) {
            slots_[j].readerStatus = LNOTE_REGISTERED;
            Signal(j, true);
        }
    return 0;
}

uint32_t Registry::Release(uint32_t handle) {
    CallGuard g(*this);
    if (!g.Enabled()) return LERR_DISABLED;
    Locked l(*this);
    if (!l.Held()) return LERR_OBJECT;
    int index = OwnIndex(handle);
    if (index < 0) return LERR_BAD_LINK;
    ReleaseSlot(index);
    return 0;
}

uint32_t Registry::Find(uint16_t serviceId, uint32_t* handle, char* name, uint32_t* value) {
    CallGuard g(*this);
    if (!g.Enabled()) return LERR_DISABLED;
    if (serviceId == 0) return LERR_NO_SERVICE;
    Locked l(*this);
    if (!l.Held()) return LERR_OBJECT;
    Sweep();
    for (int i = 0; i < slotCount_; ++i) {
        const RegSlot& s = slots_[i];
        if (!s.handle || s.serviceId != serviceId) continue;
        if (handle) *handle = s.handle;
        if (name) {
            size_t k = 0;
            for (; k < 19 && s.name[k]; ++k) name[k] = s.name[k];
            name[k] = 0;
        }
        if (value) *value = s.value;
        return 0;
    }
    return LERR_NO_SERVICE;
}

// A call that waits at its own link: a Get for a message, a Send for room in
// its target's mailbox. `look` runs under the lock, at once and after every
// wake-up or slice, with whether the call has waited yet; it gives the call's
// result once there is one. The link's objects stay mapped meanwhile, even if
// the link goes (the wait then ends with LERR_RELEASED); `leave` runs under
// the lock at the end, with the result and whether the link is still the one
// the call began at.
template <class Look, class Leave>
uint32_t Registry::WaitAtOwnLink(Locked& l, int index, platform::NamedEvent LinkObjects::*event, Look look,
                                 Leave leave) {
    const uint32_t handle = slots_[index].handle;
    LinkObjects* objects = own_[index];
    ++objects->refs;
    const auto mine = [&] { return slots_[index].handle == handle && own_[index] == objects; };
    uint32_t result = LERR_RELEASED;
    for (bool waited = false; mine(); waited = true) {
        if (const std::optional<uint32_t> done = look(*objects, waited)) {
            result = *done;
            break;
        }
        const Slice slice = WaitSlice(l, objects->*event);
        if (slice == Slice::LockLost) {
            // The lock cannot be taken back (a holder died and the next one
            // left it unrecoverable, or its memory is broken): the shared
            // slots may be half changed, and without the lock nothing of
            // them is read or written, `leave` neither. The reference is
            // this process's own (its mappings, counted atomically; whoever
            // else uses them holds a reference of their own), so it goes
            // back all the same, and the mapping does not outlive the link.
            Unref(objects);
            return LERR_OBJECT;
        }
        if (slice == Slice::Failed) {
            result = LERR_OBJECT;
            break;
        }
    }
    leave(result, mine());
    Unref(objects);
    return result;
}

uint32_t Registry::Get(uint32_t handle, uint32_t* sender, void* buffer, uint32_t* length) {
    CallGuard g(*this);
    if (!g.Enabled()) return LERR_DISABLED;
    Locked l(*this);
    if (!l.Held()) return LERR_OBJECT;
    int index = OwnIndex(handle);
    if (index < 0) return LERR_BAD_LINK;
    const auto look = [&](LinkObjects& objects, bool) -> std::optional<uint32_t> {
        RegSlot& s = slots_[index];
        if (s.readerStatus) {
            const uint32_t status = s.readerStatus;
            s.readerStatus = 0;
            return status;
        }
        if (!s.bufferFull) return std::nullopt;
        uint32_t n = s.bufferedLength < kMailboxSize ? s.bufferedLength : kMailboxSize;
        uint32_t room = length ? *length : 0;
        if (room < n || (n && !buffer)) {
            if (length) *length = n;
            return LERR_LENGTH;
        }
        objects.read.Reset();
        if (n) std::memcpy(buffer, objects.buffer.Data(), n);
        if (length) *length = n;
        if (sender) *sender = s.sender;
        s.bufferFull = 0;
        s.bufferedLength = 0;
        WakeOneSender(index);
        return 0;
    };
    return WaitAtOwnLink(l, index, &LinkObjects::read, look, [](uint32_t, bool) {});
}

uint32_t Registry::Send(uint32_t ownHandle, uint32_t targetHandle, const void* message, uint32_t length) {
    CallGuard g(*this);
    if (!g.Enabled()) return LERR_DISABLED;
    Locked l(*this);
    if (!l.Held()) return LERR_OBJECT;
    // The own handle must be a link of this process: nobody sends in another's name.
    int index = OwnIndex(ownHandle);
    int target = ValidIndex(targetHandle);
    if (index < 0 || target < 0) return LERR_BAD_LINK;
    if (length > kMailboxSize || (length && !message)) return LERR_LENGTH;
    RegSlot& me = slots_[index];
    if (me.pendingTarget) return LERR_SEND_PENDING;
    if (me.writerStatus) {
        uint32_t status = me.writerStatus;
        me.writerStatus = 0;
        return status;
    }
    // A target whose process is gone would swallow the message.
    if (!OwnedHere(target) && !platform::ProcessExists(slots_[target].ownerPid)) {
        ReleaseSlot(target);
        return LERR_TARGET_RELEASED;
    }
    me.pendingTarget = targetHandle;
    const auto look = [&](LinkObjects&, bool waited) -> std::optional<uint32_t> {
        if (me.writerStatus) {
            const uint32_t status = me.writerStatus;
            me.writerStatus = 0;
            return status;
        }
        RegSlot& t = slots_[target];
        if (t.handle != targetHandle) return LERR_TARGET_RELEASED;
        if (t.bufferFull || (waited && !TurnFree(target, ownHandle))) return std::nullopt;
        LinkObjects* to = Objects(target);
        if (!to) return LERR_OBJECT;
        me.pendingTarget = 0;
        t.bufferedLength = length;
        t.bufferFull = 1;
        t.sender = ownHandle;
        t.turn = 0;
        if (length) std::memcpy(to->buffer.Data(), message, length);
        to->read.Set();
        return 0;
    };
    const auto leave = [&](uint32_t result, bool mine) {
        if (mine) me.pendingTarget = 0;
        // A sender woken for a free mailbox that leaves without using it
        // hands the turn on.
        if (result != 0 && slots_[target].handle == targetHandle) PassTurn(target, ownHandle);
    };
    return WaitAtOwnLink(l, index, &LinkObjects::write, look, leave);
}

uint32_t Registry::Check(uint32_t handle) {
    CallGuard g(*this);
    if (!g.Enabled()) return LERR_DISABLED;
    Locked l(*this);
    if (!l.Held()) return LERR_OBJECT;
    return ValidIndex(handle) >= 0 ? 0 : LERR_BAD_LINK;
}

uint16_t Registry::ServiceIdAt(uint32_t n) {
    CallGuard g(*this);
    if (!g.Enabled() || n == 0) return 0;
    Locked l(*this);
    if (!l.Held()) return 0;
    Sweep();
    uint32_t seen = 0;
    for (int i = 0; i < slotCount_; ++i)
        if (slots_[i].handle && slots_[i].serviceId && ++seen == n) return slots_[i].serviceId;
    return 0;
}

uint32_t Registry::SetFlags(uint32_t handle, uint32_t flags) {
    CallGuard g(*this);
    if (!g.Enabled()) return LERR_DISABLED;
    Locked l(*this);
    if (!l.Held()) return LERR_OBJECT;
    int index = ValidIndex(handle);
    if (index < 0) return LERR_BAD_LINK;
    slots_[index].notifyFlags = flags;
    return 0;
}

bool Registry::ServiceLive(uint16_t serviceId) {
    CallGuard g(*this);
    if (!g.Enabled() || serviceId == 0) return false;
    Locked l(*this);
    if (!l.Held()) return false;
    Sweep();
    for (int i = 0; i < slotCount_; ++i)
        if (slots_[i].handle && slots_[i].serviceId == serviceId) return true;
    return false;
}

} // namespace ls::link
