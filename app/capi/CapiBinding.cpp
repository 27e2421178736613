// The CAPI 2.0 binding: loading, entry points, the application table and
// the wait threads.
#include "CapiBinding.h"

#include <atomic>
#include <cstring>
#include <memory>
#include <mutex>
#include <strings.h>
#include <sys/time.h>
#include <system_error>
#include <thread>

#include "SharedLibrary.h"

namespace ls::capi {

namespace {

// Slots of the entry points, in the order they are resolved.
enum Slot : unsigned {
    kRegister,
    kRelease,
    kPut,
    kGet,
    kWait,
    kManufacturer,
    kVersion,
    kSerial,
    kProfile,
    kInstalled,
    // The ten required calls take 0 to 9, so kRequired is 10, both their count and the slot of the
    // first optional call; kSlots is then 17. The name tables and kLinuxAdapters are indexed by
    // these values and must keep the same order.
    kRequired,
    kSetDeviceName = kRequired,
    kRegisterExt,
    kManufacturerExt,
    kVersionExt,
    kSerialExt,
    kProfileExt,
    kInstalledExt,
    kSlots,
};

// clang-format off
constexpr const char* kStandardNames[kSlots] = {
    "CAPI_REGISTER", "CAPI_RELEASE", "CAPI_PUT_MESSAGE", "CAPI_GET_MESSAGE", "CAPI_WAIT_FOR_SIGNAL",
    "CAPI_GET_MANUFACTURER", "CAPI_GET_VERSION", "CAPI_GET_SERIAL_NUMBER", "CAPI_GET_PROFILE", "CAPI_INSTALLED",
    "CAPI_SET_DEVICE_NAME", "CAPI_REGISTER_EXT", "CAPI_GET_MANUFACTURER_EXT", "CAPI_GET_VERSION_EXT",
    "CAPI_GET_SERIAL_NUMBER_EXT", "CAPI_GET_PROFILE_EXT", "CAPI_INSTALLED_EXT",
};
// clang-format on
// The Linux form has the ten required calls only.
// clang-format off
constexpr const char* kLinuxNames[kRequired] = {
    "capi20_register", "capi20_release", "capi20_put_message", "capi20_get_message", "capi20_waitformessage",
    "capi20_get_manufacturer", "capi20_get_version", "capi20_get_serial_number", "capi20_get_profile",
    "capi20_isinstalled",
};
// clang-format on

// The standard forms.
using RegisterFn = uint32_t (*)(uint32_t, uint32_t, uint32_t, uint32_t, uint32_t*);
using ApplFn = uint32_t (*)(uint32_t);
using PutFn = uint32_t (*)(uint32_t, void*);
using GetFn = uint32_t (*)(uint32_t, void**);
using BufferFn = uint32_t (*)(char*);
using VersionFn = uint32_t (*)(uint32_t*, uint32_t*, uint32_t*, uint32_t*);
using ProfileFn = uint32_t (*)(void*, uint32_t);
using InstalledFn = uint32_t (*)();
using NameFn = uint32_t (*)(const char*);
using RegisterExtFn = uint32_t (*)(const char*, uint32_t, uint32_t, uint32_t, uint32_t, uint32_t*);
using BufferExtFn = uint32_t (*)(const char*, char*);
using VersionExtFn = uint32_t (*)(const char*, uint32_t*, uint32_t*, uint32_t*, uint32_t*);
using ProfileExtFn = uint32_t (*)(const char*, void*, uint32_t);

// The Linux forms.
using LxRegisterFn = unsigned (*)(unsigned, unsigned, unsigned, unsigned*);
using LxApplFn = unsigned (*)(unsigned);
using LxPutFn = unsigned (*)(unsigned, unsigned char*);
using LxGetFn = unsigned (*)(unsigned, unsigned char**);
using LxWaitFn = unsigned (*)(unsigned, struct timeval*);
using LxQueryFn = unsigned char* (*)(unsigned, unsigned char*);
using LxProfileFn = unsigned (*)(unsigned, unsigned char*);
using LxInstalledFn = unsigned (*)();

// A wait of the Linux form gives up after this long, so that its thread
// sees a release: closing the application does not end a wait under way.
constexpr long kLinuxWaitSliceUs = 100000;
// CAPI results have 16 bits, so this value cannot be taken for one; WaitLoop compares it before
// Low cuts the result.
constexpr uint32_t kWaitTimedOut = 0xFFFFFFFFu;

// Shared by the application table and the wait thread, so it lives until both have let go of it.
// The two atomics are read by the thread without the binding's lock; callback and context are set
// before the thread starts and stay as they are.
struct AppEntry {
    std::atomic<uint16_t> applId{0};
    std::atomic<bool> running{false};
    CapiWaitCallback callback = nullptr;
    void* context = nullptr;
    std::thread thread;
};

// One library for the whole process, kept while loads is above zero. A non-zero count means that
// the required entry points are all there, and the public calls test it before they use a slot.
// For a library of the Linux form, linuxSlots holds its own functions and slots the adapters that
// call them, so the callers see one set of signatures. The lock guards loading, freeing and the
// application table.
struct Binding {
    std::recursive_mutex lock;
    ls::platform::LibraryHandle module = nullptr;
    uint16_t loads = 0;
    uint16_t count = 0;
    bool linuxForm = false;
    void* slots[kSlots] = {};
    void* linuxSlots[kRequired] = {};
    std::shared_ptr<AppEntry> apps[kMaxApplications];
};

Binding& B() {
    static Binding b;
    return b;
}

template <class F> F Fn(unsigned slot) { return reinterpret_cast<F>(B().slots[slot]); }
template <class F> F Lx(unsigned slot) { return reinterpret_cast<F>(B().linuxSlots[slot]); }
uint32_t Low(uint32_t r) { return r & 0xFFFF; }
bool HasName(const char* s) { return s && s[0]; }

// ---- the Linux forms behind the standard ones

uint32_t LxRegister(uint32_t, uint32_t logical, uint32_t blocks, uint32_t length, uint32_t* applId) {
    unsigned id = 0;
    // The Linux call has no parameter for the message buffer size, so the first argument stays
    // unused.
    const unsigned r = Lx<LxRegisterFn>(kRegister)(logical, blocks, length, &id);
    *applId = id;
    return r;
}
uint32_t LxRelease(uint32_t applId) { return Lx<LxApplFn>(kRelease)(applId); }
uint32_t LxPut(uint32_t applId, void* m) { return Lx<LxPutFn>(kPut)(applId, static_cast<unsigned char*>(m)); }
uint32_t LxGet(uint32_t applId, void** m) {
    unsigned char* p = nullptr;
    const unsigned r = Lx<LxGetFn>(kGet)(applId, &p);
    *m = p;
    return r;
}
// An empty queue after the 100 ms slice becomes kWaitTimedOut, which sends WaitLoop round again to
// look at its running flag. Passed on as it is, it would count as a failed wait and end the
// thread.
uint32_t LxWait(uint32_t applId) {
    struct timeval t = {0, kLinuxWaitSliceUs};
    const unsigned r = Lx<LxWaitFn>(kWait)(applId, &t);
    return r == info::kQueueEmpty ? kWaitTimedOut : r;
}
uint32_t LxQuery(unsigned slot, char* buffer) {
    return Lx<LxQueryFn>(slot)(0, reinterpret_cast<unsigned char*>(buffer)) ? info::kOk : info::kNotInstalledMessage;
}
uint32_t LxManufacturer(char* buffer) { return LxQuery(kManufacturer, buffer); }
uint32_t LxSerial(char* buffer) { return LxQuery(kSerial, buffer); }
uint32_t LxVersion(uint32_t* a, uint32_t* b, uint32_t* c, uint32_t* d) {
    // Four 32-bit values in the machine's order.
    uint32_t v[4] = {};
    const uint32_t r = LxQuery(kVersion, reinterpret_cast<char*>(v));
    *a = v[0], *b = v[1], *c = v[2], *d = v[3];
    return r;
}
uint32_t LxProfile(void* buffer, uint32_t controller) {
    return Lx<LxProfileFn>(kProfile)(controller, static_cast<unsigned char*>(buffer));
}
uint32_t LxInstalled() { return Lx<LxInstalledFn>(kInstalled)(); }

void* const kLinuxAdapters[kRequired] = {
    reinterpret_cast<void*>(&LxRegister), reinterpret_cast<void*>(&LxRelease),
    reinterpret_cast<void*>(&LxPut),      reinterpret_cast<void*>(&LxGet),
    reinterpret_cast<void*>(&LxWait),     reinterpret_cast<void*>(&LxManufacturer),
    reinterpret_cast<void*>(&LxVersion),  reinterpret_cast<void*>(&LxSerial),
    reinterpret_cast<void*>(&LxProfile),  reinterpret_cast<void*>(&LxInstalled),
};

// Resolves the entry points of a freshly loaded library; the count.
uint16_t Resolve(Binding& b) {
    // The standard names win when a library exports both sets. With neither, linuxForm is false
    // and the loop fails at its first name.
    b.linuxForm = !ls::platform::FindSymbol(b.module, kStandardNames[kRegister]) &&
                  ls::platform::FindSymbol(b.module, kLinuxNames[kRegister]);
    for (unsigned i = 0; i < kRequired; ++i) {
        void* p = ls::platform::FindSymbol(b.module, b.linuxForm ? kLinuxNames[i] : kStandardNames[i]);
        if (!p) return 0;
        if (b.linuxForm) {
            b.linuxSlots[i] = p;
            p = kLinuxAdapters[i];
        }
        b.slots[i] = p;
    }
    // The ten required calls count as one, so a Linux library gives 1 and a standard one with all
    // seven optional calls gives 8.
    uint16_t count = 1;
    if (!b.linuxForm) {
        for (unsigned i = kRequired; i < kSlots; ++i) {
            b.slots[i] = ls::platform::FindSymbol(b.module, kStandardNames[i]);
            if (b.slots[i]) ++count;
        }
    }
    return count;
}

// With count at 0 the public calls refuse instead of jumping through an empty slot; module and
// loads are left alone.
void ClearEntryPoints(Binding& b) {
    for (void*& p : b.slots) p = nullptr;
    for (void*& p : b.linuxSlots) p = nullptr;
    b.count = 0;
    b.linuxForm = false;
}

// The wait thread of one application.
void WaitLoop(std::shared_ptr<AppEntry> e) {
    // The pointer taken by value keeps the entry alive after the table has dropped it, which the
    // detached case in EndApplication needs.
    const auto wait = Fn<ApplFn>(kWait);
    while (e->running.load()) {
        const uint32_t r = wait(e->applId.load());
        if (r == kWaitTimedOut) continue;
        const uint16_t id = e->applId.load();
        // A release can also end the wait, so running is tested again before the callback: what
        // comes back then is no message.
        if (!e->running.load()) break;
        if (id && e->callback) e->callback(id, e->context, Low(r));
        // A failed wait fails again at once: the application is lost and the
        // thread ends instead of spinning.
        if (r != 0) break;
    }
}

// Takes the application out of the table; its thread, still to be ended.
std::shared_ptr<AppEntry> TakeEntry(Binding& b, uint16_t applId) {
    // Needs the binding's lock. Moving the pointer out lets just one caller have the entry, so an
    // application is released once even if two callers ask.
    for (auto& e : b.apps) {
        if (e && e->applId.load() == applId) {
            std::shared_ptr<AppEntry> taken = std::move(e);
            e.reset();
            return taken;
        }
    }
    return nullptr;
}

uint32_t EndApplication(std::shared_ptr<AppEntry> e) {
    const uint16_t id = e->applId.load();
    // running goes false before the release, so that a wait which the release ends does not lead
    // to a callback. The join then makes sure that no callback runs once this returns, unless the
    // caller is the wait thread, which cannot join itself.
    e->running.store(false);
    const uint32_t r = Low(Fn<ApplFn>(kRelease)(id));
    if (e->thread.joinable()) {
        if (e->thread.get_id() == std::this_thread::get_id())
            e->thread.detach(); // the thread holds the entry and ends after its callback
        else e->thread.join();
    }
    e->applId.store(0);
    return r;
}

} // namespace

// The Windows default name, in any letter case, and an empty name both mean the Linux library
// here; another name is used as given.
const char* CapiLibraryFileName(const char* name) {
    if (!HasName(name) || ::strcasecmp(name, kDefaultCapiLibrary) == 0) return kLinuxCapiLibrary;
    return name;
}

uint16_t LoadCapi(const char* name) {
    Binding& b = B();
    std::lock_guard<std::recursive_mutex> g(b.lock);
    // The call is counted before anything can fail, so each LoadCapi needs one FreeCapi, whatever
    // it returned. The count stops at 65535 instead of wrapping to 0.
    if (b.loads < 0xFFFF) ++b.loads;
    // A loaded library stays: a different name is ignored until the last FreeCapi. If loading
    // failed, module is still null and the next call tries again.
    if (b.module) return b.count;
    ClearEntryPoints(b);
    for (auto& e : b.apps) e.reset();
    b.module = ls::platform::LoadLibrary(CapiLibraryFileName(name));
    if (!b.module) return 0;
    b.count = Resolve(b);
    if (!b.count) ClearEntryPoints(b);
    return b.count;
}

bool FreeCapi() {
    Binding& b = B();
    std::lock_guard<std::recursive_mutex> g(b.lock);
    if (b.loads == 0) return false;
    if (--b.loads > 0) return true;
    // Applications still registered are ended first, because their threads run code of the library
    // that is about to be unloaded.
    if (b.count) {
        for (auto& e : b.apps)
            if (e) EndApplication(std::move(e));
    }
    for (auto& e : b.apps) e.reset();
    if (b.module) ls::platform::FreeLibrary(b.module);
    b.module = nullptr;
    ClearEntryPoints(b);
    return true;
}

uint16_t CapiEntryPointCount() {
    std::lock_guard<std::recursive_mutex> g(B().lock);
    return B().count;
}

bool CapiUsesLinuxNames() {
    std::lock_guard<std::recursive_mutex> g(B().lock);
    return B().count && B().linuxForm;
}

uint32_t RegisterCapiApplication(const char* device, uint32_t messageBufferSize, uint32_t maxLogicalConnections,
                                 uint32_t maxBDataBlocks, uint32_t maxBDataLength, uint16_t* applId,
                                 CapiWaitCallback callback, void* context) {
    Binding& b = B();
    std::lock_guard<std::recursive_mutex> g(b.lock);
    if (applId) *applId = 0;
    if (!b.count) return info::kNoEntryPoint;
    // A slot is looked for before CAPI is asked, so a full table leaves no registration behind.
    unsigned slot = 0;
    while (slot < kMaxApplications && b.apps[slot]) ++slot;
    if (slot == kMaxApplications) return info::kTooManyApplications;

    uint32_t id = 0;
    uint32_t r;
    // A device name counts only if the library has the _EXT form; otherwise the plain call is used
    // and the name has no effect. The queries below choose the same way.
    if (HasName(device) && b.slots[kRegisterExt])
        r = Fn<RegisterExtFn>(kRegisterExt)(device, messageBufferSize, maxLogicalConnections, maxBDataBlocks,
                                            maxBDataLength, &id);
    else r = Fn<RegisterFn>(kRegister)(messageBufferSize, maxLogicalConnections, maxBDataBlocks, maxBDataLength, &id);
    if (Low(r)) return Low(r);

    // The entry is complete before the thread starts, since the callback may run before this
    // function returns; context must be ready for that.
    auto e = std::make_shared<AppEntry>();
    e->applId.store(uint16_t(id));
    e->running.store(true);
    e->callback = callback;
    e->context = context;
    try {
        e->thread = std::thread(WaitLoop, e);
    } catch (const std::system_error&) {
        // Without a wait thread nobody would fetch the messages, so the fresh registration is
        // given back.
        Fn<ApplFn>(kRelease)(uint16_t(id));
        return info::kOsResourceError;
    }
    b.apps[slot] = std::move(e);
    if (applId) *applId = uint16_t(id);
    return info::kOk;
}

// A second release of the same id finds no entry and gets kIllegalApplication. The callback itself
// may call this; EndApplication then detaches the thread.
uint32_t ReleaseCapiApplication(uint16_t applId) {
    std::shared_ptr<AppEntry> e;
    {
        std::lock_guard<std::recursive_mutex> g(B().lock);
        if (applId) e = TakeEntry(B(), applId);
        if (!e || !B().count) return info::kIllegalApplication;
    }
    // The join happens outside the binding's lock: the callback may still be
    // finishing a call into the binding.
    return EndApplication(std::move(e));
}

uint32_t PutCapiMessage(uint16_t applId, const uint8_t* message) {
    if (!B().count) return info::kNoEntryPoint;
    return Low(Fn<PutFn>(kPut)(applId, const_cast<uint8_t*>(message)));
}

// CAPI owns the message; the caller gets a pointer into its buffer and has to copy what it wants
// to keep past the next call.
uint32_t GetCapiMessage(uint16_t applId, uint8_t** message) {
    void* p = nullptr;
    if (message) *message = nullptr;
    if (!B().count) return info::kNoEntryPoint;
    const uint32_t r = Low(Fn<GetFn>(kGet)(applId, &p));
    if (message) *message = static_cast<uint8_t*>(p);
    return r;
}

// The controller number is unnamed because the CAPI call takes none. The buffer is cleared before
// the test, so a call without a library leaves 64 zeros.
uint32_t GetCapiManufacturer(const char* device, uint16_t, uint8_t (&buffer)[64]) {
    std::memset(buffer, 0, sizeof buffer);
    if (!B().count) return info::kNoEntryPoint;
    char* out = reinterpret_cast<char*>(buffer);
    if (HasName(device) && B().slots[kManufacturerExt]) return Low(Fn<BufferExtFn>(kManufacturerExt)(device, out));
    return Low(Fn<BufferFn>(kManufacturer)(out));
}

uint32_t GetCapiVersion(const char* device, uint16_t, uint16_t* capiMajor, uint16_t* capiMinor,
                        uint16_t* manufacturerMajor, uint16_t* manufacturerMinor) {
    // Zeros go out when no library is loaded, so the outputs are set on each path; null pointers
    // are skipped.
    uint32_t v[4] = {};
    uint32_t r = info::kNoEntryPoint;
    if (B().count) {
        if (HasName(device) && B().slots[kVersionExt])
            r = Low(Fn<VersionExtFn>(kVersionExt)(device, &v[0], &v[1], &v[2], &v[3]));
        else r = Low(Fn<VersionFn>(kVersion)(&v[0], &v[1], &v[2], &v[3]));
    }
    if (capiMajor) *capiMajor = uint16_t(v[0]);
    if (capiMinor) *capiMinor = uint16_t(v[1]);
    if (manufacturerMajor) *manufacturerMajor = uint16_t(v[2]);
    if (manufacturerMinor) *manufacturerMinor = uint16_t(v[3]);
    return r;
}

uint32_t GetCapiSerialNumber(const char* device, uint16_t, uint8_t (&buffer)[64]) {
    std::memset(buffer, 0, sizeof buffer);
    if (!B().count) return info::kNoEntryPoint;
    char* out = reinterpret_cast<char*>(buffer);
    if (HasName(device) && B().slots[kSerialExt]) return Low(Fn<BufferExtFn>(kSerialExt)(device, out));
    return Low(Fn<BufferFn>(kSerial)(out));
}

uint32_t GetCapiProfile(const char* device, uint8_t controller, uint8_t (&buffer)[64]) {
    std::memset(buffer, 0, sizeof buffer);
    if (!B().count) return info::kNoEntryPoint;
    if (HasName(device) && B().slots[kProfileExt])
        return Low(Fn<ProfileExtFn>(kProfileExt)(device, buffer, controller));
    return Low(Fn<ProfileFn>(kProfile)(buffer, controller));
}

uint32_t CapiInstalled(const char* device) {
    if (!B().count) return info::kNoEntryPoint;
    if (HasName(device) && B().slots[kInstalledExt]) return Low(Fn<NameFn>(kInstalledExt)(device));
    return Low(Fn<InstalledFn>(kInstalled)());
}

// An empty name is refused with the same code as a missing call. A library of the Linux form gives
// that code every time, since its optional slots stay null.
uint32_t SetCapiDeviceName(const char* name) {
    if (!HasName(name) || !B().count || !B().slots[kSetDeviceName]) return info::kNoEntryPoint;
    return Low(Fn<NameFn>(kSetDeviceName)(name));
}

} // namespace ls::capi
