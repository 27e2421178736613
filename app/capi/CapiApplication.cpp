// The CAPI application (registration, receiving, automatic responses) and
// the controller of the object model.
#include <algorithm>
#include <cstring>

#include "CapiAccess.h"
#include "CapiBinding.h"
#include "CapiRegistry.h"

namespace ls::capi {

namespace {

// Registers an application with CAPI, takes in its messages and passes them to their owners. A
// signal on the wait thread enters through OnSignal, ReceiveMessage copies one message, and the
// registry routes it to a controller, whose HandleMessage keeps the answers to queries and sends
// other messages on towards a PLCI. A message that nobody takes comes back with a non-zero result
// and goes to AutoRespond. registered_ is the id that must still be released, while a zero applId_
// marks an application that drops what it receives.
CapiRegistry& R() { return CapiRegistry::Instance(); }

void CopyName(char* to, size_t size, const char* from) {
    std::memset(to, 0, size);
    if (from) std::strncpy(to, from, size - 1);
}

} // namespace

void SetMonitorRequest(CapiMessage& m, uint16_t scope, uint32_t value) {
    m.PutDword(12, kManuId);
    const uint8_t request[12] = {uint8_t(kMonitorFunction),
                                 uint8_t(kMonitorFunction >> 8),
                                 0,
                                 0,
                                 uint8_t(scope),
                                 0,
                                 1,
                                 0,
                                 uint8_t(value),
                                 uint8_t(value >> 8),
                                 uint8_t(value >> 16),
                                 uint8_t(value >> 24)};
    m.SetStruct({1}, request, sizeof request);
}

// ---- CapiApplication

CapiApplication::~CapiApplication() {
    // CapiAccess::Close takes the registration before it deletes the chain, so that this release,
    // which waits for the wait thread, does not run under the registry's lock.
    if (const uint16_t id = TakeRegistration()) ReleaseCapiApplication(id);
    R().applications.Remove(this);
}

uint16_t CapiApplication::TakeRegistration() {
    const uint16_t id = registered_;
    registered_ = 0;
    applId_ = 0;
    return id;
}

int32_t CapiApplication::Register(uint16_t monitor, uint16_t controller, const char* library, const char* device) {
    CopyName(library_, sizeof library_, library);
    CopyName(device_, sizeof device_, device);
    if (R().applications.Add(this) < 0) return -1;
    uint16_t id = 0;
    // The wait thread may signal before this call returns. Open holds the registry's lock
    // meanwhile, so OnSignal waits until both ids below are set.
    const uint32_t r = RegisterCapiApplication(device_, kMessageBufferSize, kLogicalConnections, kBDataBlocks,
                                               kBDataLength, &id, &CapiApplication::OnSignal, this);
    applId_ = registered_ = id;
    monitor_ = monitor;
    if (r) return int32_t(r);
    return monitor_ ? int32_t(SendMonitorRequest(controller)) : 0;
}

uint32_t CapiApplication::SendMonitorRequest(uint16_t controller) {
    CapiRequest m(applId_, cmd::kManufacturerReq, 0, controller);
    SetMonitorRequest(m, 1, 0);
    return Put(m);
}

uint32_t CapiApplication::Put(CapiMessage& m) {
    return PutFor(m, lastError_, [this] { R().ApplicationLost(this); });
}

void CapiApplication::OnSignal(uint16_t, void* context, uint32_t waitResult) {
    CapiRegistry::Guard g(R().Lock());
    auto* a = static_cast<CapiApplication*>(context);
    if (!a->registered_) return; // being released
    // A failed wait is the end: WaitLoop leaves its loop after this callback, so the loss has to
    // be reported now, and only if applId_ shows that it was not reported before.
    if (waitResult) {
        a->lastError_ = waitResult;
        if (a->applId_) R().ApplicationLost(a);
        a->Lose();
        return;
    }
    a->ReceiveMessage();
}

void CapiApplication::ReceiveMessage() {
    // A lost application still takes its messages (and drops them), so that
    // CAPI does not signal the same message again and again.
    if (!registered_) return;
    uint8_t* p = nullptr;
    const uint32_t r = GetCapiMessage(registered_, &p);
    if (r == info::kQueueEmpty) return;
    if (r) {
        lastError_ = r;
        if (r == info::kIllegalApplication && applId_) {
            R().ApplicationLost(this);
            Lose();
        }
        return;
    }
    if (!applId_ || !p) return;
    // A CAPI message begins with its total length, low octet first, as part of an 8-octet header;
    // anything shorter is dropped. A message longer than the buffer is cut to kReceiveSize, and
    // CapiMessage works with the cut length.
    const uint16_t length = uint16_t(p[0] | p[1] << 8);
    if (length < 8) return;
    const size_t n = std::min<size_t>(length, kReceiveSize);
    // CAPI's own buffer is valid only until the next CAPI_GET_MESSAGE, hence the copy.
    std::memcpy(received_, p, n);
    CapiMessage m(received_, n);
    // The 1 becomes the Reject word of a CONNECT or CONNECT_B3 response; 0 there would accept the
    // connection.
    if (R().RouteToController(this, m) != 0) AutoRespond(m, 1);
}

uint32_t CapiApplication::AutoRespond(CapiMessage& ind, uint16_t value) {
    if (ind.Subcommand() != kInd) return 0;
    // The low octet of the command word is the command, the high one the subcommand: CONNECT 0x02
    // with RESP 0x83 gives 0x8302. Number and address are taken over so that CAPI can match the
    // response.
    CapiRequest r(ind.ApplId(), uint16_t(ind.Command() | kResp << 8), ind.Number(), ind.Address());
    switch (ind.CommandWord()) {
    case cmd::kConnectInd:
        // The fields of the two messages do not line up: the indication's called number (1),
        // called subaddress (3) and low layer compatibility (6) become the response's connected
        // number (2), connected subaddress (3) and low layer compatibility (4).
        r.PutWord(12, value);
        r.SetStruct({1}, nullptr, 0);
        r.SetStruct({2}, ind.GetStruct({1}));
        r.SetStruct({3}, ind.GetStruct({3}));
        r.SetStruct({4}, ind.GetStruct({6}));
        r.SetStruct({5}, nullptr, 0);
        break;
    case cmd::kFacilityInd:
        r.PutWord(12, ind.Word(12));
        r.SetStruct({1}, nullptr, 0);
        break;
    case cmd::kConnectB3Ind:
        r.PutWord(12, value);
        r.SetStruct({1}, ind.GetStruct({1}));
        break;
    // The data handle follows a 4-octet pointer and a 2-octet length, so it is at 12 + 4 + 2 = 18
    // in the indication but at 12 in the response; it tells CAPI which buffer is free again.
    case cmd::kDataB3Ind: r.PutWord(12, ind.Word(18)); break;
    default: break;
    }
    return Put(r);
}

// ---- CapiController

CapiController::~CapiController() {
    R().controllers.Remove(this);
    application_.reset();
}

int32_t CapiController::Create(uint16_t monitor, uint16_t controller, const char* library, const char* device) {
    if (R().controllers.Add(this) < 0) return -1;
    SetController(controller);
    application_ = std::make_unique<CapiApplication>();
    return application_->Register(monitor, controller, library, device);
}

uint32_t CapiController::Send(CapiMessage& m) {
    return application_->PutFor(m, lastError_, [this] { R().ControllerLost(this); });
}

uint32_t CapiController::SendFacilityReq(uint16_t number, uint16_t selector, const uint8_t* parameter,
                                         size_t parameterRoom, const uint8_t* inner, size_t innerRoom) {
    CapiRequest m(application_->ApplId(), cmd::kFacilityReq, number, address_);
    m.PutWord(12, selector);
    m.SetStruct({1}, CapiStruct::At(parameter, parameterRoom));
    if (selector == 3) m.SetStruct({1, 1}, CapiStruct::At(inner, innerRoom));
    return Send(m);
}

uint32_t CapiController::SendManufacturerQuery(uint16_t number, uint16_t value) {
    CapiRequest m(application_->ApplId(), cmd::kManufacturerReq, number, address_);
    m.PutDword(12, kManuId);
    // The function goes out as a word, then two zero octets, then the value low octet first:
    // 0x0102 becomes 02 01.
    const uint8_t query[6] = {uint8_t(kQueryFunction), uint8_t(kQueryFunction >> 8), 0, 0,
                              uint8_t(value),          uint8_t(value >> 8)};
    m.SetStruct({1}, query, sizeof query);
    return Send(m);
}

int CapiController::HandleMessage(CapiMessage& m) {
    const uint16_t command = m.CommandWord();
    if (command == cmd::kFacilityConf && m.Word(12) == 0) {
        const uint16_t selector = m.Word(14);
        const CapiStruct p1 = m.GetStruct({1});
        if ((selector == 3 || selector == 5) && p1.Length() >= 2 && p1.Word(0) == 0) {
            const CapiStruct inner = m.GetStruct({1, 1});
            // A word and one dword need 6 octets; for selector 5 a word and five dwords need 2 + 5
            // * 4 = 22, the last dword starting at 2 + 4 * 4 = 18.
            if (selector == 3 && inner.Length() >= 6 && inner.Word(0) == 0) supportedServices_ = inner.Dword(2);
            if (selector == 5 && inner.Length() >= 22 && inner.Word(0) == 0)
                for (size_t i = 0; i < 5; ++i) selector5_[i] = inner.Dword(2 + 4 * i);
        }
    }
    if (command == cmd::kManufacturerConf) {
        const CapiStruct p1 = m.GetStruct({1});
        if (p1.Length() >= 4 && p1.Word(0) == kQueryConfFunction) {
            const ls::ByteReader r = p1.Reader();
            for (size_t i = 0; i < sizeof manufacturerData_; ++i) manufacturerData_[i] = r.at(4 + i);
            manufacturerValue_ = r.u16le_at(68);
        }
    }
    if (command != cmd::kFacilityConf && command != cmd::kManufacturerConf) return R().RouteToPlci(this, m);

    // Confirmations of the access's queries: addressed to the controller and
    // numbered with the access's slot.
    if (m.Octet(9) != 0) return 0;
    for (size_t i = 0; i < R().accesses.Size(); ++i) {
        CapiAccess* a = R().accesses.At(i);
        // A slot number says nothing about the controller, so the access found must also have its
        // chain ending in this one.
        if (!a || i != m.Number() || !a->GetNcci() || !a->GetNcci()->Plci() ||
            a->GetNcci()->Plci()->Controller() != this)
            continue;
        if (command == cmd::kFacilityConf) {
            // The values were stored above, so the event can read them. It comes whenever the Info
            // word is 0, even if the inner result was an error and the old values stand.
            if (m.Word(12) != 0) continue;
            if (m.Word(14) == 3) a->OnFacility3Conf(this);
            if (m.Word(14) == 5) a->OnFacility5Conf(this);
        } else if (m.GetStruct({1}).Word(0) == kQueryConfFunction) {
            // The function word is tested because the monitor request is a MANUFACTURER_REQ too,
            // and its confirmation also arrives here.
            a->OnManufacturerConf(this);
        }
    }
    return 0;
}

} // namespace ls::capi
