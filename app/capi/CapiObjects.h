#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>

#include "CapiBinding.h"
#include "CapiMessage.h"

// The CAPI object model: one small object per CAPI concept, chained from the
// user-side access down to the registration: CapiAccess owns a CapiNcci
// (logical B3 connection), which owns a CapiPlci (physical connection),
// which owns a CapiController, which owns a CapiApplication. A CapiDataBlock
// is one B3 data block, sent or received. Every object enters itself in the
// CapiRegistry, whose slot number is its identity towards CAPI (the message
// number of its requests, the handle of a data block it sends).
//
// The objects are shared by the application's wait thread, which routes what
// CAPI delivers, and the thread that owns the access. Every member here
// expects the registry's lock to be held (CapiRegistry::Guard); the access
// takes it at each of its entries and the wait thread around its routing.
namespace ls::capi {

class CapiAccess;
class CapiController;

// The maker's manufacturer messages: its id ('L', 'D', 'Q', 0), the monitor
// request and the query with its confirmation.
inline constexpr uint32_t kManuId = 'L' | 'D' << 8 | 'Q' << 16;
inline constexpr uint16_t kMonitorFunction = 0x80F2, kQueryFunction = 0x80F4, kQueryConfFunction = 0x81F4;
// Makes `m` the monitor request (MANUFACTURER_REQ, function 0x80F2) for the
// application (scope 1) or a connection (scope 3, value its PLCI octet).
void SetMonitorRequest(CapiMessage& m, uint16_t scope, uint32_t value);
class CapiPlci;
class CapiNcci;

// The registration of one CAPI application and its receive path.
class CapiApplication {
public:
    static constexpr uint32_t kMessageBufferSize = 4096;
    static constexpr uint32_t kLogicalConnections = 1;
    static constexpr uint32_t kBDataBlocks = 7;
    static constexpr uint32_t kBDataLength = 2048;

    CapiApplication() = default;
    // Releases a registration that Release() has not ended. Not with the
    // lock held while the wait thread may be waiting for it: the owner
    // calls TakeRegistration and ReleaseCapiApplication first.
    virtual ~CapiApplication();
    CapiApplication(const CapiApplication&) = delete;
    CapiApplication& operator=(const CapiApplication&) = delete;

    // Stores the names, enters the registry (-1 when full) and registers
    // with CAPI (4096, 1, 7, 2048, device name); with the monitor flag set,
    // then sends the application monitor request for the controller. 0, the
    // registration's error, or the request's.
    int32_t Register(uint16_t monitor, uint16_t controller, const char* library, const char* device);
    // Ends the model's use of the registration: the ApplID reads 0 and the
    // wait thread routes nothing more. Answers the ApplID to release (0 when
    // none); the caller releases it without the lock.
    uint16_t TakeRegistration();

    // One GET_MESSAGE and its routing (on the wait thread).
    void ReceiveMessage();
    // Answers an indication that no object took (subcommand 0x82 only; 0
    // for anything else): CONNECT_RESP and CONNECT_B3_RESP with Reject
    // `value`, FACILITY_RESP, DATA_B3_RESP with its handle, else the
    // 12-octet response. The put's result.
    uint32_t AutoRespond(CapiMessage& indication, uint16_t value);
    // A request of this application, with the loss of a failed put fanned
    // out from its own level.
    uint32_t Put(CapiMessage& m);
    // A request of an object of this chain: a message that could not be
    // built is not sent (0x2007); a failed put is stored in `senderError`,
    // `lost` fans the loss out from the sender's level and the application
    // is lost. The put's result.
    template <class Lost> uint32_t PutFor(CapiMessage& m, uint32_t& senderError, Lost lost) {
        if (m.Failed()) return senderError = info::kIllegalParameterCoding;
        const uint32_t r = PutCapiMessage(applId_, m.Data());
        if (r) {
            senderError = r;
            lost();
            Lose();
        }
        return r;
    }
    // The application is lost: ApplID 0, every request fails from now on.
    void Lose() { applId_ = 0; }

    uint16_t ApplId() const { return applId_; }
    uint16_t Monitor() const { return monitor_; }
    void SetMonitor(uint16_t monitor) { monitor_ = monitor; }
    const char* DeviceName() const { return device_; }
    const char* LibraryName() const { return library_; }
    uint32_t LastError() const { return lastError_; }
    void SetLastError(uint32_t e) { lastError_ = e; }

private:
    static void OnSignal(uint16_t applId, void* context, uint32_t waitResult);
    uint32_t SendMonitorRequest(uint16_t controller);

    uint32_t lastError_ = 0;
    uint16_t applId_ = 0;
    uint16_t registered_ = 0; // the ApplID CAPI holds, until released
    uint16_t monitor_ = 1;
    char library_[100] = {};
    char device_[64] = {};
    // The message being routed, copied out of CAPI's buffer.
    static constexpr size_t kReceiveSize = 4096;
    uint8_t received_[kReceiveSize] = {};
};

// A controller of the application and what its confirmations told.
class CapiController {
public:
    CapiController() = default;
    virtual ~CapiController();
    CapiController(const CapiController&) = delete;
    CapiController& operator=(const CapiController&) = delete;

    // Enters the registry (-1 when full), makes the application and
    // registers it.
    int32_t Create(uint16_t monitor, uint16_t controller, const char* library, const char* device);
    void SetController(uint16_t number) { address_ = uint8_t(number); }
    // FACILITY_REQ with the selector, parameter 1 = `parameter` (a ready
    // struct, null for empty) and, with selector 3, inner struct (1, 1).
    uint32_t SendFacilityReq(uint16_t number, uint16_t selector, const uint8_t* parameter, size_t parameterRoom,
                             const uint8_t* inner, size_t innerRoom);
    // MANUFACTURER_REQ with function 0x80F4 and the value.
    uint32_t SendManufacturerQuery(uint16_t number, uint16_t value);
    // Stores what a confirmation tells, then hands the message on: to the
    // accesses for FACILITY_CONF and MANUFACTURER_CONF, else to a PLCI.
    // 0 when handled, -1 when nothing took it.
    int HandleMessage(CapiMessage& m);

    uint32_t Address() const { return address_; }
    uint8_t Number() const { return uint8_t(address_); }
    uint32_t SupportedServices() const { return supportedServices_; }
    uint32_t Selector5Value(size_t i) const { return i < 5 ? selector5_[i] : 0; }
    const uint8_t* ManufacturerData() const { return manufacturerData_; }
    uint16_t ManufacturerValue() const { return manufacturerValue_; }
    uint32_t LastError() const { return lastError_; }
    CapiApplication* Application() const { return application_.get(); }

private:
    uint32_t Send(CapiMessage& m);

    uint32_t address_ = 0;
    uint32_t supportedServices_ = 0;
    uint32_t selector5_[5] = {};
    uint32_t lastError_ = 0;
    uint8_t manufacturerData_[64] = {};
    uint16_t manufacturerValue_ = 0;
    std::unique_ptr<CapiApplication> application_;
};

// The physical connection and the parameters of its CONNECT_REQ, each kept
// as a ready CAPI struct (length octet first) in a zero-filled area.
class CapiPlci {
public:
    enum State : uint16_t { kIdle = 0, kConnecting = 1, kConfirmed = 2, kActive = 6, kDisconnecting = 7 };

    CapiPlci() = default;
    virtual ~CapiPlci();
    CapiPlci(const CapiPlci&) = delete;
    CapiPlci& operator=(const CapiPlci&) = delete;

    int32_t Create(uint16_t monitor, uint16_t controller, const char* library, const char* device);
    // The controller and CIP; called, calling and extension as ready structs
    // (null for empty; each taken only when it fits its area).
    void SetConnectParameters(uint16_t controller, uint16_t cip, const uint8_t* called, const uint8_t* calling,
                              const uint8_t* extension);
    void SetAllConnectParameters(uint16_t controller, uint16_t cip, const uint8_t* called, const uint8_t* calling,
                                 const uint8_t* calledSub, const uint8_t* callingSub, const uint8_t* bc,
                                 const uint8_t* llc, const uint8_t* hlc, const uint8_t* additional,
                                 const uint8_t* extension);
    void SetBProtocol(uint16_t b1, uint16_t b2, uint16_t b3, const uint8_t* b1Config, const uint8_t* b2Config,
                      const uint8_t* b3Config, const uint8_t* globalConfig);
    // CONNECT_REQ; -1 unless idle.
    int32_t Connect();
    // DISCONNECT_REQ; -1 unless in states 2 to 6.
    int32_t Disconnect();
    // The connection monitor request for this PLCI.
    uint32_t SendMonitorRequest();
    // 0 when handled, -1 when nothing took it.
    int HandleMessage(CapiMessage& m);

    uint16_t State() const { return state_; }
    uint32_t Plci() const { return plci_; }
    uint32_t LastError() const { return lastError_; }
    CapiController* Controller() const { return controller_.get(); }
    uint16_t B1() const { return b1_; }
    uint16_t B2() const { return b2_; }
    uint16_t B3() const { return b3_; }

private:
    uint32_t Send(CapiMessage& m);

    uint16_t state_ = kIdle;
    uint32_t plci_ = 0;
    uint16_t requestNumber_ = 0;
    uint16_t cip_ = 0;
    uint8_t called_[22] = {};
    uint8_t calling_[23] = {};
    uint8_t calledSub_[256] = {}, callingSub_[256] = {};
    uint16_t b1_ = 0, b2_ = 0, b3_ = 0;
    uint8_t b1Config_[13] = {}, b2Config_[18] = {}, b3Config_[17] = {};
    uint8_t globalConfig_[256] = {};
    uint8_t bc_[256] = {}, llc_[256] = {}, hlc_[256] = {}, additional_[256] = {};
    uint8_t extension_[256] = {};
    uint32_t lastError_ = 0;
    std::unique_ptr<CapiController> controller_;
};

// The logical B3 connection.
class CapiNcci {
public:
    enum State : uint16_t { kIdle = 0, kConnecting = 1, kConfirmed = 3, kActive = 5, kDisconnecting = 6 };

    CapiNcci() = default;
    // Deletes its data blocks, then the chain below it.
    virtual ~CapiNcci();
    CapiNcci(const CapiNcci&) = delete;
    CapiNcci& operator=(const CapiNcci&) = delete;

    int32_t Create(uint16_t monitor, uint16_t controller, const char* library, const char* device);
    // The NCPI for CONNECT_B3_REQ (a ready struct; null for empty).
    void SetNcpi(const uint8_t* ncpi);
    // CONNECT_B3_REQ; -1 unless idle.
    int32_t Connect();
    // DISCONNECT_B3_REQ; -1 unless in states 2 to 5.
    int32_t Disconnect();
    int HandleMessage(CapiMessage& m);
    // Only the fan-out of a lost PLCI sets the state from outside.
    void SetState(uint16_t state) { state_ = state; }

    uint32_t Ncci() const { return ncci_; }
    uint16_t State() const { return state_; }
    uint32_t LastError() const { return lastError_; }
    CapiPlci* Plci() const { return plci_.get(); }
    CapiApplication* Application() const;

private:
    friend class CapiDataBlock;
    uint32_t Send(CapiMessage& m);

    uint16_t state_ = kIdle;
    uint32_t ncci_ = 0;
    uint16_t requestNumber_ = 0;
    uint32_t lastError_ = 0;
    uint8_t ncpi_[256] = {};
    std::unique_ptr<CapiPlci> plci_;
};

// One B3 data block: sent (from Send to its DATA_B3_CONF) or received (from
// its DATA_B3_IND to the Respond that answers it).
class CapiDataBlock {
public:
    enum State : uint16_t { kNew = 0, kSent = 1, kReceived = 2 };

    CapiDataBlock();
    virtual ~CapiDataBlock();
    CapiDataBlock(const CapiDataBlock&) = delete;
    CapiDataBlock& operator=(const CapiDataBlock&) = delete;

    // Enters the registry (-1 when full) and remembers the NCCI.
    int32_t Attach(CapiNcci* ncci);
    // DATA_B3_REQ of the data (copied into a block of its own with `copy`
    // set, else pointed at); -1 unless the NCCI is in state 5.
    int32_t Send(const uint8_t* data, uint16_t length, uint16_t copy, CapiDataBlock** out);
    // DATA_B3_RESP; -1 unless the NCCI is in state 5. On success the block
    // is deleted.
    int32_t Respond();
    // DATA_B3_CONF: the accesses are told, then the block is deleted.
    // DATA_B3_IND: the block takes the data and the accesses get it.
    int HandleMessage(CapiMessage& m);

    uint16_t State() const { return state_; }
    const uint8_t* Data() const { return data_; }
    uint16_t Length() const { return length_; }
    uint16_t Handle() const { return handle_; }
    CapiNcci* Ncci() const { return ncci_; }
    // Distinguishes blocks that follow one another at one address or slot.
    uint64_t Serial() const { return serial_; }

private:
    uint16_t state_ = kNew;
    const uint8_t* data_ = nullptr;
    uint16_t length_ = 0;
    uint16_t handle_ = 0;
    uint16_t number_ = 0;
    std::unique_ptr<uint8_t[]> own_;
    CapiNcci* ncci_ = nullptr;
    uint64_t serial_;
};

} // namespace ls::capi
