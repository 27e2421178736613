// The connection objects of the CAPI model: PLCI, NCCI and data block, with
// their requests, handlers and states.
#include <atomic>
#include <cstring>

#include "CapiBinding.h"
#include "CapiRegistry.h"

namespace ls::capi {

namespace {

CapiRegistry& R() { return CapiRegistry::Instance(); }

// Takes a ready struct into its zero-filled area when its length octet is
// below `limit` (the area holds at least `limit` octets).
void Store(uint8_t* area, size_t size, const uint8_t* s, size_t limit) {
    std::memset(area, 0, size);
    if (s && s[0] < limit) std::memcpy(area, s, size_t(1) + s[0]);
}

template <size_t N> CapiStruct View(const uint8_t (&area)[N]) { return CapiStruct::At(area, N); }

std::atomic<uint64_t> nextSerial{1};

} // namespace

// ---- CapiPlci

CapiPlci::~CapiPlci() {
    R().plcis.Remove(this);
    controller_.reset();
}

int32_t CapiPlci::Create(uint16_t monitor, uint16_t controller, const char* library, const char* device) {
    if (R().plcis.Add(this) < 0) return -1;
    controller_ = std::make_unique<CapiController>();
    return controller_->Create(monitor, controller, library, device);
}

void CapiPlci::SetConnectParameters(uint16_t controller, uint16_t cip, const uint8_t* called, const uint8_t* calling,
                                    const uint8_t* extension) {
    controller_->SetController(controller);
    cip_ = cip;
    Store(called_, sizeof called_, called, sizeof called_);
    Store(calling_, sizeof calling_, calling, sizeof calling_);
    Store(extension_, sizeof extension_, extension, 255);
}

void CapiPlci::SetAllConnectParameters(uint16_t controller, uint16_t cip, const uint8_t* called, const uint8_t* calling,
                                       const uint8_t* calledSub, const uint8_t* callingSub, const uint8_t* bc,
                                       const uint8_t* llc, const uint8_t* hlc, const uint8_t* additional,
                                       const uint8_t* extension) {
    SetConnectParameters(controller, cip, called, calling, extension);
    Store(calledSub_, sizeof calledSub_, calledSub, 255);
    Store(callingSub_, sizeof callingSub_, callingSub, 255);
    Store(bc_, sizeof bc_, bc, 255);
    Store(llc_, sizeof llc_, llc, 255);
    Store(hlc_, sizeof hlc_, hlc, 255);
    Store(additional_, sizeof additional_, additional, 255);
}

void CapiPlci::SetBProtocol(uint16_t b1, uint16_t b2, uint16_t b3, const uint8_t* b1Config, const uint8_t* b2Config,
                            const uint8_t* b3Config, const uint8_t* globalConfig) {
    b1_ = b1, b2_ = b2, b3_ = b3;
    Store(b1Config_, sizeof b1Config_, b1Config, 13);
    Store(b2Config_, sizeof b2Config_, b2Config, 18);
    Store(b3Config_, sizeof b3Config_, b3Config, 17);
    Store(globalConfig_, sizeof globalConfig_, globalConfig, 255);
}

uint32_t CapiPlci::Send(CapiMessage& m) {
    return controller_->Application()->PutFor(m, lastError_, [this] { R().PlciLost(this); });
}

int32_t CapiPlci::Connect() {
    if (state_ != kIdle) return -1;
    state_ = kConnecting;
    requestNumber_ = uint16_t(R().plcis.IndexOf(this));
    plci_ = controller_->Address();
    static constexpr char kMonitor[] = "monitor";
    if (called_[0] == sizeof kMonitor && std::memcmp(called_ + 2, kMonitor, sizeof kMonitor - 1) == 0)
        SetBProtocol(0, 1, 0, nullptr, nullptr, nullptr, nullptr);

    CapiRequest m(controller_->Application()->ApplId(), cmd::kConnectReq, requestNumber_, controller_->Address());
    m.PutWord(12, cip_);
    m.SetStruct({1}, View(called_));
    m.SetStruct({2}, View(calling_));
    m.SetStruct({3}, View(calledSub_));
    m.SetStruct({4}, View(callingSub_));
    const uint8_t protocols[6] = {uint8_t(b1_),      uint8_t(b1_ >> 8), uint8_t(b2_),
                                  uint8_t(b2_ >> 8), uint8_t(b3_),      uint8_t(b3_ >> 8)};
    m.SetStruct({5}, protocols, sizeof protocols);
    m.SetStruct({5, 1}, View(b1Config_));
    m.SetStruct({5, 2}, View(b2Config_));
    m.SetStruct({5, 3}, View(b3Config_));
    m.SetStruct({5, 4}, View(globalConfig_));
    m.SetStruct({6}, View(bc_));
    m.SetStruct({7}, View(llc_));
    m.SetStruct({8}, View(hlc_));
    m.SetStruct({9}, View(additional_));
    if (extension_[0]) m.SetStruct({10}, View(extension_));
    return int32_t(Send(m));
}

int32_t CapiPlci::Disconnect() {
    if (state_ < kConfirmed || state_ > kActive) return -1;
    state_ = kDisconnecting;
    CapiRequest m(controller_->Application()->ApplId(), cmd::kDisconnectReq, 0, plci_);
    return int32_t(Send(m));
}

uint32_t CapiPlci::SendMonitorRequest() {
    CapiRequest m(controller_->Application()->ApplId(), cmd::kManufacturerReq, 0, plci_);
    SetMonitorRequest(m, 3, (plci_ >> 8) & 0xFF);
    return Send(m);
}

int CapiPlci::HandleMessage(CapiMessage& m) {
    CapiApplication* a = controller_->Application();
    switch (m.CommandWord()) {
    case cmd::kConnectConf:
        if (m.Word(12) == 0) {
            state_ = kConfirmed;
            plci_ = m.Dword(8);
            if (a->Monitor()) SendMonitorRequest();
        } else {
            lastError_ = m.Word(12);
            state_ = kIdle;
            R().PlciLost(this);
        }
        return 0;
    case cmd::kConnectActiveInd:
        a->AutoRespond(m, 0);
        state_ = kActive;
        R().PlciActive(this);
        return 0;
    case cmd::kDisconnectInd:
        a->AutoRespond(m, 0);
        lastError_ = m.Word(12);
        state_ = kIdle;
        R().PlciLost(this);
        return 0;
    default: return R().RouteToNcci(this, m);
    }
}

// ---- CapiNcci

CapiNcci::~CapiNcci() {
    R().DeleteDataBlocks(this);
    R().nccis.Remove(this);
    plci_.reset();
}

int32_t CapiNcci::Create(uint16_t monitor, uint16_t controller, const char* library, const char* device) {
    if (R().nccis.Add(this) < 0) return -1;
    plci_ = std::make_unique<CapiPlci>();
    return plci_->Create(monitor, controller, library, device);
}

CapiApplication* CapiNcci::Application() const { return plci_->Controller()->Application(); }

void CapiNcci::SetNcpi(const uint8_t* ncpi) { Store(ncpi_, sizeof ncpi_, ncpi, 255); }

uint32_t CapiNcci::Send(CapiMessage& m) {
    return Application()->PutFor(m, lastError_, [this] { R().NcciLost(this); });
}

int32_t CapiNcci::Connect() {
    if (state_ != kIdle) return -1;
    state_ = kConnecting;
    requestNumber_ = uint16_t(R().nccis.IndexOf(this));
    ncci_ = plci_->Plci();
    CapiRequest m(Application()->ApplId(), cmd::kConnectB3Req, requestNumber_, plci_->Plci());
    m.SetStruct({1}, View(ncpi_));
    return int32_t(Send(m));
}

int32_t CapiNcci::Disconnect() {
    if (state_ < 2 || state_ > kActive) return -1;
    state_ = kDisconnecting;
    CapiRequest m(Application()->ApplId(), cmd::kDisconnectB3Req, 0, ncci_);
    return int32_t(Send(m));
}

int CapiNcci::HandleMessage(CapiMessage& m) {
    switch (m.CommandWord()) {
    case cmd::kConnectB3Conf:
        if (m.Word(12) == 0) {
            state_ = kConfirmed;
            ncci_ = m.Dword(8);
        } else {
            lastError_ = m.Word(12);
            state_ = kIdle;
            if (plci_->Disconnect() == -1) R().NcciLost(this);
        }
        return 0;
    case cmd::kConnectB3ActiveInd:
        Application()->AutoRespond(m, 0);
        state_ = kActive;
        R().NcciActive(this);
        return 0;
    case cmd::kDisconnectB3Ind:
        Application()->AutoRespond(m, 0);
        lastError_ = m.Word(12);
        state_ = kIdle;
        if (plci_->Disconnect() == -1) R().NcciLost(this);
        return 0;
    default: return R().RouteToDataBlock(this, m);
    }
}

// ---- CapiDataBlock

CapiDataBlock::CapiDataBlock() : serial_(nextSerial++) {}

CapiDataBlock::~CapiDataBlock() { R().dataBlocks.Remove(this); }

int32_t CapiDataBlock::Attach(CapiNcci* ncci) {
    if (R().dataBlocks.Add(this) < 0) return -1;
    ncci_ = ncci;
    return 0;
}

int32_t CapiDataBlock::Send(const uint8_t* data, uint16_t length, uint16_t copy, CapiDataBlock** out) {
    if (!ncci_ || ncci_->State() != CapiNcci::kActive) return -1;
    state_ = kSent;
    if (copy == 1) {
        own_ = std::make_unique<uint8_t[]>(length ? length : 1);
        if (length && data) std::memcpy(own_.get(), data, length);
        data_ = own_.get();
    } else {
        data_ = data;
    }
    length_ = length;
    handle_ = uint16_t(R().dataBlocks.IndexOf(this));
    if (out) *out = this;
    // The data pointer both in its 32-bit field (where a pointer fits) and
    // in the 64-bit field behind the flags.
    const uint64_t pointer = uint64_t(reinterpret_cast<uintptr_t>(data_));
    CapiRequest m(ncci_->Application()->ApplId(), cmd::kDataB3Req, 0, ncci_->Ncci());
    m.PutDword(12, sizeof(void*) == 4 ? uint32_t(pointer) : 0);
    m.PutWord(16, length_);
    m.PutWord(18, handle_);
    m.PutWord(20, 0);
    m.PutQword(22, pointer);
    return int32_t(ncci_->Send(m));
}

int32_t CapiDataBlock::Respond() {
    if (!ncci_ || ncci_->State() != CapiNcci::kActive) return -1;
    CapiRequest m(ncci_->Application()->ApplId(), cmd::kDataB3Resp, number_, ncci_->Ncci());
    m.PutWord(12, handle_);
    const uint32_t r = ncci_->Send(m);
    if (r == 0) delete this;
    return int32_t(r);
}

int CapiDataBlock::HandleMessage(CapiMessage& m) {
    if (m.CommandWord() == cmd::kDataB3Conf) {
        R().DataConfirmed(this);
        delete this;
        return 0;
    }
    state_ = kReceived;
    const uint64_t wide = m.Length() >= 30 ? m.Qword(22) : 0;
    data_ = reinterpret_cast<const uint8_t*>(uintptr_t(wide ? wide : m.Dword(12)));
    length_ = m.Word(16);
    handle_ = m.Word(18);
    number_ = m.Number();
    R().DataReceived(this);
    return 0;
}

} // namespace ls::capi
