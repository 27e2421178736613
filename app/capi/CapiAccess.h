#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "CapiObjects.h"

// The user side of the CAPI object model: opens the CAPI library, picks a
// controller, builds the object chain and turns the chain's notifications
// into virtual events, which a derived class overrides (the recorder's CAPI
// trace source). Made, opened, connected, disconnected and deleted on one
// thread (the GUI thread); the events run on the application's wait thread,
// with the registry's lock held, so they must not block or call back into
// the model from another thread.
//
//   CapiAccess a;
//   if (a.Open(1, "", "") == 0) a.Connect(1, 27, "monitor", nullptr, nullptr, nullptr);
namespace ls::capi {

// Results that are no CAPI code.
inline constexpr uint32_t kRefused = 0xFFFFFFFFu;       // -1: wrong state, a table full
inline constexpr uint32_t kNoCapiLibrary = 0xFFFFFFFEu; // -2: library missing or incomplete

class CapiAccess {
public:
    enum State : uint16_t { kIdle = 0, kConnecting = 1, kConnected = 2, kDisconnecting = 3 };

    CapiAccess() = default;
    // Ends the registration (waiting for the wait thread), deletes the chain,
    // leaves the registry and frees the library. Not from inside an event.
    virtual ~CapiAccess();
    CapiAccess(const CapiAccess&) = delete;
    CapiAccess& operator=(const CapiAccess&) = delete;

    // Loads the library ("CAPI2032.DLL" for an empty name), checks that CAPI
    // is installed, finds a controller with a B channel and builds the chain,
    // registering an application (with the monitor flag, one that asks for
    // the monitor). 0; -2 without a usable library; the installed check's
    // result raised into 0x11xx; 0x1109 without a controller; -1 when the
    // registry is full or the access is open already; the registration's
    // error.
    uint32_t Open(uint16_t monitor, const char* library, const char* device);
    // Connects: for the called number "monitor" the numbers are plain texts
    // and the controller is checked (falling back to a search); else they
    // are ready CAPI structs and the controller is used as given. The NCPI
    // and extension are ready structs (null for none). -1 unless idle and
    // open; else the result of the PLCI's CONNECT_REQ.
    uint32_t Connect(uint16_t controller, uint16_t cip, const char* called, const char* calling, const uint8_t* ncpi,
                     const uint8_t* extension);
    // Clears the B3 connection, or else the physical one; the end arrives as
    // OnDisconnected (at once when neither can be cleared). -1 when idle.
    uint32_t Disconnect();
    // Sends the data as one B3 block (copied with `copy`); `out` gets the
    // block. 0 or the error (-1 when no block can be had or the connection
    // is not up); a failed block is deleted.
    uint32_t SendData(const uint8_t* data, uint16_t length, uint16_t copy, CapiDataBlock** out);
    // Answers a received block once its data is used; 0 for null, -1 for a
    // block that is gone or not received on this access's connection.
    uint32_t DataResponse(CapiDataBlock* block);

    uint16_t GetState() const;
    CapiNcci* GetNcci() const { return ncci_.get(); }
    uint16_t EntryPointCount() const { return count_; }
    // The last errors kept by the NCCI, PLCI and controller; false before Open.
    bool LastErrors(uint32_t& ncci, uint32_t& plci, uint32_t& controller) const;

    // From the registry's fan-out (wait thread or owner, lock held).
    void NotifyConnected(CapiNcci* ncci);
    void NotifyLost(CapiNcci* ncci);

    // Queries through the binding, the device name last; buffers hold 64
    // octets, null ones give 0x2007 without a call.
    static uint32_t CheckInstalled(const char* device);
    static uint32_t GetProfile(uint16_t controller, uint8_t* profile, const char* device);
    static uint32_t GetSerialNumber(uint16_t controller, uint8_t* buffer, const char* device);
    static uint32_t GetVersion(uint16_t controller, uint16_t* capiMajor, uint16_t* capiMinor,
                               uint16_t* manufacturerMajor, uint16_t* manufacturerMinor, const char* device);
    static uint32_t GetManufacturer(uint16_t controller, uint8_t* buffer, const char* device);
    // The controller to use: `n` when its profile has a B channel, else 0;
    // for n = 0 the first of all controllers that has one.
    static uint16_t FindController(uint16_t n, const char* device);

    // Requests that nothing in the recorder starts.
    uint32_t QuerySupportedServices(uint16_t controller);
    uint32_t QuerySelector5(uint16_t controller);
    uint32_t SendManufacturerQuery(uint16_t controller, uint16_t value);
    void SetBProtocol(uint16_t b1, uint16_t b2, uint16_t b3, const uint8_t* b1Config, const uint8_t* b2Config,
                      const uint8_t* b3Config, const uint8_t* globalConfig);
    void SetX25BProtocol(uint8_t addressA, uint8_t moduloMode, uint8_t windowSize, const uint16_t (&b3)[8]);

protected:
    // What the destructor does: a derived class calls it from its own
    // destructor, so that no event reaches a half-destroyed object. Once it
    // returns no event comes any more. The access may be opened again.
    void Close();

    // Events, on the wait thread with the lock held.
    virtual void OnConnected(CapiNcci* ncci) {}
    virtual void OnDisconnected(CapiNcci* ncci) {}
    // The block is deleted right after.
    virtual void OnDataConf(CapiDataBlock* block) {}
    // The block lives until DataResponse.
    virtual void OnDataInd(CapiDataBlock* block) {}
    virtual void OnFacility3Conf(CapiController* controller) {}
    virtual void OnFacility5Conf(CapiController* controller) {}
    virtual void OnManufacturerConf(CapiController* controller) {}

private:
    friend class CapiRegistry;
    friend class CapiController;
    friend class CapiDataBlock;
    uint32_t SendFacility(uint16_t controller, uint16_t selector);

    uint16_t state_ = kIdle;
    std::unique_ptr<CapiNcci> ncci_;
    uint16_t count_ = 0;
    bool loaded_ = false;
};

// ---- free information functions; each opens a CapiAccess of its own for
// the query and shows warning boxes (no owner) when `showErrors` is set.

// The 64-octet profile; all zero when the access cannot be opened.
void GetCapiProfileInfo(uint16_t controller, uint8_t (&profile)[64], const char* library, const char* device,
                        bool showErrors);
// 1 and the serial number; 0 on failure.
int GetCapiSerialNumberText(uint16_t controller, std::string& serial, const char* library, const char* device,
                            bool showErrors);
// Manufacturer major * 65536 + minor, with the texts "v%u.%u (rev.%02u)" and
// "v%u.%u"; 0 on failure.
uint32_t GetCapiVersionText(uint16_t controller, std::string& manufacturer, std::string& capi, const char* library,
                            const char* device, bool showErrors);
// The entry-point count when the access opens, else 0.
uint16_t CapiEntryPointCount(const char* library, const char* device);
// The result of opening an access (low 16 bits; 0 = usable).
uint16_t CapiOpenTest(const char* library, const char* device);

} // namespace ls::capi
