#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>

#include "UiTypes.h"

// The trace sources as the recording session uses them: the link to a trace
// service (local through the shared-memory link, remote over TCP) and the
// monitor connection of a CAPI 2.0 controller. The real sources implement
// these interfaces; tests give fakes.
namespace ls::recorder {

// Called on the link's dispatch thread for every message received: the
// message from its 12-byte link header on, the bytes received, and the value
// given with the callback. The result is ignored.
using LinkCallbackFn = int (*)(const uint8_t* message, size_t length, uintptr_t value);

// The client's own results of a link's requests, beside the statuses a
// service gives.
namespace linkstatus {
inline constexpr uint16_t kMalformedReply = 6;
inline constexpr uint16_t kNotConnected = 7;
inline constexpr uint16_t kBusy = 8; // already logged in, or another request holds the client
inline constexpr uint16_t kNoReply = 10;
} // namespace linkstatus

class TraceLinkSource {
public:
    virtual ~TraceLinkSource() = default;
    virtual void SetCallback(LinkCallbackFn callback, uintptr_t value) = 0;
    // 1 when connected.
    virtual int Connect(unsigned timeoutMs) = 0;
    // Why the last Connect failed: the system's error code, or 0 when there
    // is none to give (the local service is not there).
    virtual int ConnectError() = 0;
    // 0 accepted, else the refusal or failure code: one of the client's own
    // (linkstatus), or the service's status.
    virtual uint16_t Login(const char* applicationName, unsigned timeoutMs) = 0;
    // What ended the last Login that failed, where its code cannot say it: the
    // service's refusal (whose status may have any value, the client's own
    // codes too), or the channel that closed before an answer came.
    enum class LoginEnd : uint8_t { kUnknown, kRefused, kChannelClosed };
    virtual LoginEnd LastLoginEnd() { return LoginEnd::kUnknown; }
    // Fills the zeroed buffer with entries {u16 id, u16 value, name NUL};
    // the bytes of the list, 0 when there is none.
    virtual uint32_t QueryList(uint16_t kind, uint8_t* buffer, uint32_t size) = 0;
    virtual int Logout(unsigned timeoutMs) = 0;
    virtual int Disconnect(unsigned timeoutMs) = 0;
    virtual bool IsConnected() = 0;
    // Sends the maintenance record to the trace source `destination`; 1 when
    // a record was given.
    virtual int SendRecord(uint16_t destination, uint16_t length, const uint8_t* record) = 0;
    // Sends `length` bytes of `buffer` to the service and waits up to
    // `timeoutMs` for them to come back (into `buffer`): 0 when they did,
    // else the client's failure or the service's refusal.
    virtual uint16_t Echo(unsigned timeoutMs, uint16_t length, uint8_t* buffer) = 0;
    // The data messages received that never reached the callback (a
    // disconnect that could not wait for them).
    virtual uint64_t LostMessages() { return 0; }
    // After Disconnect: waits, without time-out, for the threads it could
    // not wait for, so that LostMessages is final and nothing more arrives.
    virtual void EndThreads() {}
    // The data messages received and not yet handed to the callback. Any
    // thread, also while another one disconnects.
    virtual uint64_t QueuedMessages() { return 0; }
    // The data messages not yet handed to the callback are dropped, those
    // still to come as well, so that a disconnect need not wait for them;
    // DroppedMessages counts them. Any thread, also during a disconnect.
    virtual void DropQueued() {}
    virtual uint64_t DroppedMessages() { return 0; }
    // Gives the link up from any thread, for good: the connect, the login,
    // the list and the sends that wait end at once, failed, and those to
    // come fail at once; the link counts as not connected and its logout
    // sends nothing. Disconnect still ends it.
    virtual void Cancel() {}
};

// A received data block of the CAPI monitor connection, as far as the
// session reads it; the CAPI object model's block carries more.
struct CapiDataBlock {
    const uint8_t* data = nullptr;
    uint16_t length = 0;
};

// The last reasons the CAPI objects keep.
struct CapiReasons {
    uint32_t ncci = 0;
    uint32_t plci = 0;
    uint32_t controller = 0;
};

class CapiSource {
public:
    virtual ~CapiSource() = default;
    // 0 when the CAPI library, a controller and the application are there.
    virtual uint32_t Open(ls::ui::WindowHandle window, uint32_t sessionKind, uint32_t monitor, const char* library,
                          const char* device) = 0;
    // Connects the monitor; its result (0 = the request went out).
    virtual uint32_t Connect(uint16_t controller, uint16_t cip, const char* called, const char* calling) = 0;
    virtual int Disconnect() = 0;
    // Sends the bytes (copied) as one data block; 0 or the error.
    virtual uint32_t SendData(const uint8_t* data, uint16_t length) = 0;
    // Answers a received block once its data has been used.
    virtual uint32_t DataResponse(CapiDataBlock* block) = 0;
    // False when the source holds no NCCI object (the reasons stay 0).
    virtual bool Reasons(CapiReasons& reasons) = 0;
};

// What the CAPI source posts with wm::kSourceEvent.
struct SourceEvent {
    enum Type : uint16_t {
        kTitle = 0,
        kConnected = 1,
        kDisconnected = 2,
        kData = 3,
        kFacility3 = 5,
        kManufacturer = 6,
        kFacility5 = 7,
    };
    uint16_t type = 0;
    void* value = nullptr; // kData: the CapiDataBlock
    // The source that posted it; an event still queued when its source is
    // gone is not used (its block went with the source).
    const CapiSource* source = nullptr;
};

// Makes the sources of a session.
class SourceFactory {
public:
    virtual ~SourceFactory() = default;
    // Connection type 1: the local service; 2: the remote one at the address.
    virtual std::unique_ptr<TraceLinkSource> MakeLink(uint16_t connectionType, const char* ipAddress,
                                                      uint16_t port) = 0;
    virtual std::unique_ptr<CapiSource> MakeCapi() = 0;
    // The open test of the CAPI library and device: 0 when usable, else the
    // CAPI error.
    virtual uint32_t CapiOpenTest(const char* library, const char* device) = 0;
    // The 64-octet profile of the controller (all zero when it cannot be had;
    // the source shows its own boxes).
    virtual void GetCapiProfileInfo(uint16_t controller, uint8_t (&profile)[64], const char* library,
                                    const char* device) = 0;
};

} // namespace ls::recorder
