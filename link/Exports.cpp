// The exported functions and the library's load and unload.
#include <atomic>
#include <cstdio>
#include <cstring>
#include <new>

#include "BoundedText.h"
#include "IpcSync.h"
#include "LinkRegistry.h"
#include "ProcessStart.h"
#include "SharedMemory.h"
#include "qipclink.h"

using ls::link::Registry;

namespace {

// The per-process state lives in static storage and is never destroyed as a
// C++ object: threads may still call in while the process ends.
alignas(Registry) unsigned char g_storage[sizeof(Registry)];
Registry* g_registry = nullptr;

// Dereferences without a check, so it relies on LoadLibrary having run before the first exported
// call.
Registry& Lib() { return *g_registry; }

// Builds the registry in place in g_storage, without the heap. If Attach cannot set up the shared
// objects, the registry stays disabled and calls such as RegisterLink answer LERR_DISABLED.
__attribute__((constructor)) void LoadLibrary() {
    g_registry = new (g_storage) Registry;
    g_registry->Attach();
}

__attribute__((destructor)) void UnloadLibrary() {
    if (g_registry) g_registry->Detach();
}

constexpr const char* kRetCodeName = "QDL/QK/INSTALLED/RETCODE";
constexpr const char* kStopEventTemplate = "QDL/QK/INSTALLED/00x";
// Offset of the three characters that NumberedName overwrites with the service number: service 5
// gives "QDL/QK/INSTALLED/005".
constexpr size_t kStopEventIndexPosition = 17;
constexpr uint32_t kStepMs = 125;

// The install result: started, phase, code (u16 each), one writer, one reader.
struct InstallResult {
    explicit InstallResult(void* data) : words(static_cast<uint16_t*>(data)) {}
    uint16_t Load(int i) const { return std::atomic_ref<uint16_t>(words[i]).load(); }
    void Store(int i, uint16_t v) { std::atomic_ref<uint16_t>(words[i]).store(v); }
    // Borrowed from the mapping, so it must not be used once the SharedMemory is closed.
    uint16_t* words;
};

} // namespace

extern "C" {

uint32_t RegisterLink(uint32_t* handle, uint16_t serviceId, const char* name, uint32_t value) {
    return Lib().Register(handle, serviceId, name, value);
}

uint32_t ReleaseLink(uint32_t handle) { return Lib().Release(handle); }

uint32_t FindLink(uint16_t serviceId, uint32_t* handle, char* name, uint32_t* value) {
    return Lib().Find(serviceId, handle, name, value);
}

// On entry *length is the room in buffer, on success the message length. If the room is too small,
// the call returns LERR_LENGTH with the needed length and the message stays in the mailbox.
uint32_t GetLink(uint32_t handle, uint32_t* sender, void* buffer, uint32_t* length) {
    return Lib().Get(handle, sender, buffer, length);
}

uint32_t SendLink(uint32_t ownHandle, uint32_t targetHandle, const void* message, uint32_t length) {
    return Lib().Send(ownHandle, targetHandle, message, length);
}

uint32_t ChkLink(uint32_t handle) { return Lib().Check(handle); }

uint32_t GetDLLVersion(void) { return ls::link::kDllVersion; }

uint16_t FindServiceID(uint32_t n) { return Lib().ServiceIdAt(n); }

uint32_t SetLinkFlags(uint32_t handle, uint32_t flags) { return Lib().SetFlags(handle, flags); }

uint16_t SetQKernelService(uint16_t serviceId) {
    Lib().kernelService = serviceId;
    return serviceId;
}

// Reports progress to a waiting InstallQKernel. It opens the result block but never creates it,
// and returns 0 when it cannot be opened.
uint32_t SetQKernelState(uint16_t phase, uint16_t code) {
    ls::platform::SharedMemory memory;
    if (!memory.OpenExisting(Lib().Names(), kRetCodeName, 6)) return 0;
    InstallResult result(memory.Data());
    result.Store(1, phase);
    result.Store(2, code);
    return 1;
}

uint32_t QKernelInstalled(void) { return Lib().ServiceLive(Lib().kernelService) ? 1 : 0; }

uint32_t InstallQKernel(const char* command, uint32_t timeoutMs) {
    Registry& lib = Lib();
    if (lib.Disabled()) return 255;
    ls::platform::SharedMemory memory;
    bool mapped = memory.OpenOrCreate(lib.Names(), kRetCodeName, 6);
    InstallResult result(memory.Data());
    if (mapped) {
        // Clears what an earlier install may have left, before the new process can report; an old
        // phase 2 would read as success at once.
        result.Store(0, 1);
        result.Store(1, 0);
        result.Store(2, 0);
    }
    char line[1024 + 16] = "";
    // The command is cut to 1023 characters. The 16 extra bytes of line hold the longest suffix, "
    // /I65535", and its terminator.
    ls::BoundedAppendN(line, 1024, command ? command : "", 1023);
    ls::BoundedAppendF(line, sizeof line, " /I%u", unsigned(lib.kernelService.load()));

    uint32_t code;
    if (!ls::platform::StartDetachedProcess(line)) {
        code = 100;
    } else {
        // 101 means started but no phase seen yet, 102 that phase 1 was seen. Both keep the loop
        // waiting and are what a timeout returns.
        code = 101;
        uint32_t remaining = timeoutMs;
        for (;;) {
            if (mapped) {
                switch (result.Load(1)) {
                case 1: code = 102; break;
                case 2: code = 0; break;
                case 3: code = result.Load(2); break;
                default: break;
                }
            } else if (QKernelInstalled()) {
                // Without the result block, a live kernel service is the only sign of success.
                code = 0;
            }
            if (timeoutMs == 0 || code < 101) break;
            ls::platform::SleepMs(kStepMs);
            // Leaving here keeps the unsigned subtraction from wrapping. A timeout of 300 goes
            // 300, 175, 50: three looks and three sleeps, about 375 ms.
            if (remaining <= kStepMs) break;
            remaining -= kStepMs;
        }
    }
    memory.Close();
    if (mapped) ls::platform::SharedMemory::Remove(lib.Names(), kRetCodeName);
    return code;
}

// Only signals the stop event and does not wait for the kernel to end; 1 means the event could not
// be opened.
uint32_t DeinstallQKernel(void) {
    char name[32];
    ls::link::NumberedName(kStopEventTemplate, kStopEventIndexPosition, Lib().kernelService.load(), name, sizeof name);
    ls::platform::NamedEvent stop;
    if (!stop.Open(Lib().Names(), name)) return 1;
    stop.Set();
    return 0;
}

uint32_t RegisterQKLink(uint32_t* handle) {
    if (!QKernelInstalled()) {
        if (handle) *handle = 0;
        return LERR_NO_SERVICE;
    }
    // Service id 0 skips the duplicate check, so several users can register at once, and Find
    // never returns such a link.
    return Lib().Register(handle, 0, "QKernel-User", 0);
}

uint32_t ReleaseQKLink(uint32_t handle) { return Lib().Release(handle); }

uint32_t GetQKMsg(uint32_t handle, void* buffer) {
    // The caller passes no size, so buffer must hold a full mailbox.
    uint32_t length = QIPC_MAILBOX_SIZE;
    uint32_t result = Lib().Get(handle, nullptr, buffer, &length);
    if (result == 0 && length == 0) return LERR_RELEASED;
    return result;
}

uint32_t PutQKMsg(uint32_t ownHandle, const void* message) {
    uint32_t kernel = 0;
    uint32_t result = Lib().Find(Lib().kernelService, &kernel, nullptr, nullptr);
    if (result != 0) return result;
    if (!message) return LERR_LENGTH;
    // The length the message claims is checked against the mailbox before
    // anything is read behind its first two bytes.
    const auto* bytes = static_cast<const uint8_t*>(message);
    // Low byte first, counted from the start of the message: bytes 0x10 0x01 give 272, these two
    // included.
    uint32_t length = uint32_t(bytes[0]) | uint32_t(bytes[1]) << 8;
    if (length > QIPC_MAILBOX_SIZE) return LERR_LENGTH;
    return Lib().Send(ownHandle, kernel, message, length);
}

} // extern "C"
