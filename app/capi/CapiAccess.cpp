// The user side of the CAPI model: open, connect, disconnect, data, queries.
#include "CapiAccess.h"

#include <cstring>

#include "CapiBinding.h"
#include "CapiRegistry.h"

namespace ls::capi {

namespace {

// Takes one user connection through its life: Open loads the library and builds the object chain,
// Connect and Disconnect move state_ along, SendData and DataResponse hand over data blocks, and
// Close takes it all down again. NotifyConnected and NotifyLost change the same state_ from the
// other side, as the chain reports what happened. Both sides share state_ and ncci_ under the
// registry's lock, which Close drops while it waits for the wait thread. The static queries go
// straight to the binding without that lock and need a loaded library.
CapiRegistry& R() { return CapiRegistry::Instance(); }

bool HasText(const char* s) { return s && s[0]; }

// A plain number as a CAPI party-number struct: the length, the octets of
// its header, then the digits (cut so that the struct fits 256 octets).
void PartyStruct(uint8_t (&out)[256], const char* text, const uint8_t* header, size_t headerSize) {
    size_t n = std::strlen(text);
    // The length octet stays at 254 or less, since CAPI keeps 255 as the mark of its long struct
    // form. With a one-octet header, "monitor" gives n = 7 and a length octet of 8; a text of 300
    // characters is cut to 253.
    if (n > 254 - headerSize) n = 254 - headerSize;
    out[0] = uint8_t(n + headerSize);
    std::memcpy(out + 1, header, headerSize);
    std::memcpy(out + 1 + headerSize, text, n);
}

} // namespace

CapiAccess::~CapiAccess() { Close(); }

void CapiAccess::Close() {
    uint16_t registered = 0;
    {
        CapiRegistry::Guard g(R().Lock());
        // Once the registration is emptied under the lock, a signal that gets the lock later finds
        // none and returns, and the application's destructor has nothing left to release.
        if (ncci_) registered = ncci_->Application()->TakeRegistration();
    }
    // Without the lock: the wait thread may be waiting for it to finish a
    // callback, and the release waits for the wait thread.
    if (registered) ReleaseCapiApplication(registered);
    {
        CapiRegistry::Guard g(R().Lock());
        ncci_.reset();
        R().accesses.Remove(this);
        state_ = kIdle;
    }
    // Open sets loaded_ even when the library could not be used, because LoadCapi counts that call
    // too; each count needs its own FreeCapi.
    if (loaded_) FreeCapi();
    loaded_ = false;
    count_ = 0;
}

uint32_t CapiAccess::Open(uint16_t monitor, const char* library, const char* device) {
    if (loaded_) return kRefused;
    count_ = LoadCapi(HasText(library) ? library : kDefaultCapiLibrary);
    loaded_ = true;
    if (!count_) return kNoCapiLibrary;
    // A code without bit 0x100 is moved up by that amount, so 0x1009 becomes 0x1109, while 0x1109
    // passes unchanged.
    if (const uint32_t r = CheckInstalled(device)) return (r & 0x100) ? r : r + 0x100;
    const uint16_t controller = FindController(0, device);
    if (!controller) return info::kNotInstalledMessage;

    CapiRegistry::Guard g(R().Lock());
    // The access enters the registry before the chain exists, and Close removes both under one
    // lock, so a set ncci_ means that the access has a slot to number its queries with.
    if (R().accesses.Add(this) < 0) return kRefused;
    ncci_ = std::make_unique<CapiNcci>();
    return uint32_t(ncci_->Create(monitor, controller, library, device));
}

uint16_t CapiAccess::GetState() const {
    CapiRegistry::Guard g(R().Lock());
    return state_;
}

uint32_t CapiAccess::Connect(uint16_t controller, uint16_t cip, const char* called, const char* calling,
                             const uint8_t* ncpi, const uint8_t* extension) {
    CapiRegistry::Guard g(R().Lock());
    if (state_ != kIdle || !ncci_) return kRefused;
    // The state changes before the request goes out, because a send that fails may report the loss
    // through NotifyLost, which ignores an idle access.
    state_ = kConnecting;
    CapiPlci* plci = ncci_->Plci();
    const char* device = ncci_->Application()->DeviceName();

    uint8_t calledStruct[256] = {}, callingStruct[256] = {};
    const uint8_t* calledPart = reinterpret_cast<const uint8_t*>(called);
    const uint8_t* callingPart = reinterpret_cast<const uint8_t*>(calling);
    if (called && std::strcmp(called, "monitor") == 0) {
        static const uint8_t kCalledHeader[] = {0x80}, kCallingHeader[] = {0x00, 0x80};
        PartyStruct(calledStruct, called, kCalledHeader, sizeof kCalledHeader);
        calledPart = calledStruct;
        if (calling) {
            PartyStruct(callingStruct, calling, kCallingHeader, sizeof kCallingHeader);
            callingPart = callingStruct;
        }
        // FindController gives back the wanted number only if it has a B channel; otherwise the
        // first controller with one is taken, and 0 remains when there is none.
        const uint16_t checked = FindController(controller, device);
        controller = checked ? checked : FindController(0, device);
    }
    if (ncpi) ncci_->SetNcpi(ncpi);
    if (calledPart || callingPart) plci->SetConnectParameters(controller, cip, calledPart, callingPart, extension);
    else plci->SetConnectParameters(controller, cip, nullptr, nullptr, nullptr);
    const int32_t r = plci->Connect();
    // A refused connect sent nothing: the access stays usable.
    if (r == -1 && state_ == kConnecting) state_ = kIdle;
    return uint32_t(r);
}

uint32_t CapiAccess::Disconnect() {
    CapiRegistry::Guard g(R().Lock());
    if (state_ == kIdle || !ncci_) return kRefused;
    int32_t r = ncci_->Disconnect();
    if (r == -1) r = ncci_->Plci()->Disconnect();
    // With nothing to clear no confirmation will come, so the loss is reported here, on the
    // caller's thread and with the lock held, and the access is idle when this returns.
    if (r == -1) NotifyLost(ncci_.get());
    else if (state_ != kIdle) // a failed request has reported the loss already
        state_ = kDisconnecting;
    return 0;
}

uint32_t CapiAccess::SendData(const uint8_t* data, uint16_t length, uint16_t copy, CapiDataBlock** out) {
    CapiRegistry::Guard g(R().Lock());
    if (out) *out = nullptr;
    if (!ncci_) return kRefused;
    auto* block = new CapiDataBlock;
    if (block->Attach(ncci_.get()) < 0) {
        delete block;
        return kRefused;
    }
    const int32_t r = block->Send(data, length, copy, out);
    if (r) {
        // The DATA_B3_CONF of a block that went out deletes it; this one did not.
        delete block;
        if (out) *out = nullptr;
    }
    return uint32_t(r);
}

uint32_t CapiAccess::DataResponse(CapiDataBlock* block) {
    if (!block) return 0;
    // The table lookup stands first in the test, so a pointer to a block already deleted is
    // rejected before anything is read through it. The lock keeps the block from going away
    // between the test and the answer.
    CapiRegistry::Guard g(R().Lock());
    // Only a block still registered, received on this connection.
    if (R().dataBlocks.IndexOf(block) < 0 || !ncci_ || block->Ncci() != ncci_.get() ||
        block->State() != CapiDataBlock::kReceived)
        return kRefused;
    return uint32_t(block->Respond());
}

bool CapiAccess::LastErrors(uint32_t& ncci, uint32_t& plci, uint32_t& controller) const {
    CapiRegistry::Guard g(R().Lock());
    ncci = plci = controller = 0;
    if (!ncci_) return false;
    ncci = ncci_->LastError();
    plci = ncci_->Plci()->LastError();
    controller = ncci_->Plci()->Controller()->LastError();
    return true;
}

// A connection that comes up in any state but kConnecting, such as after a Disconnect during its
// setup, is cleared at once and raises no event.
void CapiAccess::NotifyConnected(CapiNcci* ncci) {
    if (state_ == kConnecting) {
        state_ = kConnected;
        OnConnected(ncci);
    } else {
        ncci->Disconnect();
    }
}

// Going idle before the event makes each connection report its end once: a second report finds
// kIdle and returns. The handler also sees the access as idle already.
void CapiAccess::NotifyLost(CapiNcci* ncci) {
    if (state_ == kIdle) return;
    state_ = kIdle;
    OnDisconnected(ncci);
}

// ---- queries

uint32_t CapiAccess::CheckInstalled(const char* device) { return CapiInstalled(device); }

uint32_t CapiAccess::GetProfile(uint16_t controller, uint8_t* profile, const char* device) {
    if (!profile) return info::kIllegalParameterCoding;
    return GetCapiProfile(device, uint8_t(controller), *reinterpret_cast<uint8_t(*)[64]>(profile));
}

uint32_t CapiAccess::GetSerialNumber(uint16_t controller, uint8_t* buffer, const char* device) {
    if (!buffer) return info::kIllegalParameterCoding;
    return GetCapiSerialNumber(device, controller, *reinterpret_cast<uint8_t(*)[64]>(buffer));
}

uint32_t CapiAccess::GetVersion(uint16_t controller, uint16_t* capiMajor, uint16_t* capiMinor,
                                uint16_t* manufacturerMajor, uint16_t* manufacturerMinor, const char* device) {
    return GetCapiVersion(device, controller, capiMajor, capiMinor, manufacturerMajor, manufacturerMinor);
}

uint32_t CapiAccess::GetManufacturer(uint16_t controller, uint8_t* buffer, const char* device) {
    if (!buffer) return info::kIllegalParameterCoding;
    return GetCapiManufacturer(device, controller, *reinterpret_cast<uint8_t(*)[64]>(buffer));
}

uint16_t CapiAccess::FindController(uint16_t n, const char* device) {
    uint8_t profile[64];
    // Octets 2 and 3 of a controller's profile are its count of B channels, low octet first: 0x1E
    // 0x00 is 30.
    auto bChannels = [&] { return uint16_t(profile[2] | profile[3] << 8); };
    if (n) return GetProfile(n, profile, device) == 0 && bChannels() >= 1 ? n : 0;
    // Asked for controller 0, CAPI gives the number of installed controllers in octets 0 and 1
    // instead of one controller's profile.
    if (GetProfile(0, profile, device) != 0) return 0;
    const uint16_t count = uint16_t(profile[0] | profile[1] << 8);
    for (uint16_t c = 1; c <= count && c < 128; ++c)
        if (GetProfile(c, profile, device) == 0 && bChannels() >= 1) return c;
    return 0;
}

// ---- requests nothing in the recorder starts

uint32_t CapiAccess::SendFacility(uint16_t controller, uint16_t selector) {
    CapiRegistry::Guard g(R().Lock());
    if (!ncci_) return kRefused;
    CapiController* c = ncci_->Plci()->Controller();
    c->SetController(controller);
    static const uint8_t kFunctionZero[] = {2, 0, 0}, kEmpty[] = {0};
    // The access's slot travels as the message number; CapiController::HandleMessage compares it
    // with the confirmation's number to find the access that asked.
    return c->SendFacilityReq(uint16_t(R().accesses.IndexOf(this)), selector, kFunctionZero, sizeof kFunctionZero,
                              kEmpty, sizeof kEmpty);
}

uint32_t CapiAccess::QuerySupportedServices(uint16_t controller) { return SendFacility(controller, 3); }

uint32_t CapiAccess::QuerySelector5(uint16_t controller) { return SendFacility(controller, 5); }

uint32_t CapiAccess::SendManufacturerQuery(uint16_t controller, uint16_t value) {
    CapiRegistry::Guard g(R().Lock());
    if (!ncci_) return kRefused;
    CapiController* c = ncci_->Plci()->Controller();
    c->SetController(controller);
    return c->SendManufacturerQuery(uint16_t(R().accesses.IndexOf(this)), value);
}

void CapiAccess::SetBProtocol(uint16_t b1, uint16_t b2, uint16_t b3, const uint8_t* b1Config, const uint8_t* b2Config,
                              const uint8_t* b3Config, const uint8_t* globalConfig) {
    CapiRegistry::Guard g(R().Lock());
    if (ncci_) ncci_->Plci()->SetBProtocol(b1, b2, b3, b1Config, b2Config, b3Config, globalConfig);
}

void CapiAccess::SetX25BProtocol(uint8_t addressA, uint8_t moduloMode, uint8_t windowSize, const uint16_t (&b3)[8]) {
    const uint8_t b2Config[] = {4, addressA, 0, moduloMode, windowSize};
    uint8_t b3Config[17] = {16};
    // Each word goes out low octet first after the length octet 16: b3[0] = 0x0102 puts 0x02 at
    // index 1 and 0x01 at index 2, and b3[7] ends at index 16.
    for (size_t i = 0; i < 8; ++i) {
        b3Config[1 + 2 * i] = uint8_t(b3[i]);
        b3Config[2 + 2 * i] = uint8_t(b3[i] >> 8);
    }
    SetBProtocol(0, 3, 2, nullptr, b2Config, b3Config, nullptr);
}

} // namespace ls::capi
