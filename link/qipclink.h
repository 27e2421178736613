#pragma once
// qipclink: processes of one user on one machine register links (mailboxes of
// one message of up to 2008 bytes) in a shared registry, find each other by
// service id and send messages into each other's mailbox.
//
// Every link function returns 0 or one of the LinkError codes below.
#include <stdint.h>

#include "Export.h"

#define QIPC_MAILBOX_SIZE 2008u
#define QIPC_DLL_VERSION 0x01010100u

enum LinkError {
    LERR_NO_FREE_SLOT = 0xE001,    // all slots are in use
    LERR_BAD_LINK = 0xE002,        // a link handle is not valid (or not the caller's)
    LERR_NO_SERVICE = 0xE003,      // service id 0 or no link with that service id
    LERR_SERVICE_TAKEN = 0xE004,   // a link with that service id exists
    LERR_EMPTY_NAME = 0xE005,      // the link name is empty
    LERR_LENGTH = 0xE006,          // receive buffer too small (needed length returned), or message too long
    LERR_RELEASED = 0xE007,        // the caller's own link was released while it waited
    LERR_VIEW = 0xE008,            // the slot buffer could not be created or mapped
    LERR_OBJECT = 0xE009,          // an event or mapping could not be created or opened, or a wait failed
    LERR_SEND_PENDING = 0xE00A,    // a send from this link is already waiting
    LERR_TARGET_RELEASED = 0xE00B, // the target link was released before the message could be placed
    LERR_DISABLED = 0xE00C,        // the library is disabled (version conflict or failed attach)
    LNOTE_RELEASED = 0xE011,       // note to a reader: some link was released
    LNOTE_REGISTERED = 0xE012,     // note to a reader: some link was registered
};

// Bits of SetLinkFlags.
#define QIPC_NOTIFY_REGISTER 1u
#define QIPC_NOTIFY_RELEASE 2u

#ifdef __cplusplus
extern "C" {
#endif

// Link registry.
LS_EXPORT uint32_t RegisterLink(uint32_t* handle, uint16_t serviceId, const char* name, uint32_t value);
LS_EXPORT uint32_t ReleaseLink(uint32_t handle);
// Each out may be null; `name` receives at most 19 characters and a NUL (20 bytes).
LS_EXPORT uint32_t FindLink(uint16_t serviceId, uint32_t* handle, char* name, uint32_t* value);
// `length` gives the room in `buffer` and receives the message length.
LS_EXPORT uint32_t GetLink(uint32_t handle, uint32_t* sender, void* buffer, uint32_t* length);
// Blocks while the target's mailbox still holds an earlier message.
LS_EXPORT uint32_t SendLink(uint32_t ownHandle, uint32_t targetHandle, const void* message, uint32_t length);
LS_EXPORT uint32_t ChkLink(uint32_t handle);
LS_EXPORT uint32_t GetDLLVersion(void);
LS_EXPORT uint16_t FindServiceID(uint32_t n);
LS_EXPORT uint32_t SetLinkFlags(uint32_t handle, uint32_t flags);

// Kernel component.
LS_EXPORT uint16_t SetQKernelService(uint16_t serviceId);
LS_EXPORT uint32_t SetQKernelState(uint16_t phase, uint16_t code);
LS_EXPORT uint32_t QKernelInstalled(void);
LS_EXPORT uint32_t InstallQKernel(const char* command, uint32_t timeoutMs);
LS_EXPORT uint32_t DeinstallQKernel(void);
LS_EXPORT uint32_t RegisterQKLink(uint32_t* handle);
LS_EXPORT uint32_t ReleaseQKLink(uint32_t handle);
// `buffer` has room for 2008 bytes.
LS_EXPORT uint32_t GetQKMsg(uint32_t handle, void* buffer);
// The message starts with its own length (u16, little-endian).
LS_EXPORT uint32_t PutQKMsg(uint32_t ownHandle, const void* message);

#ifdef __cplusplus
}
#endif
