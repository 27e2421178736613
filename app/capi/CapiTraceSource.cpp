// The CAPI trace source: the access's events as SourceEvent records posted to
// the session's window.
#include "CapiTraceSource.h"

#include <functional>
#include <new>

#include "CapiRegistry.h"
#include "RecorderMessages.h"
#include "Windows.h"

namespace ls::capi {

namespace {
CapiRegistry& R() { return CapiRegistry::Instance(); }
} // namespace

// The slot index from the registry is used directly in views_ and serials_, whose size is a
// separate constant in the header. If the table grew alone, a high slot would run past both
// arrays.
static_assert(decltype(R().dataBlocks)::Size() == 256, "one view per data-block slot");

CapiTraceSource::~CapiTraceSource() {
    // window_ keeps its value until Close returns, so an event raised while closing still has a
    // window to go to.
    Close();
    window_ = ls::ui::kNoWindow;
    sessionKind_ = 0;
}

uint32_t CapiTraceSource::Open(ls::ui::WindowHandle window, uint32_t sessionKind, uint32_t monitor, const char* library,
                               const char* device) {
    // The window is stored before CAPI is opened, because events need it from the moment the
    // access is open.
    window_ = window;
    sessionKind_ = sessionKind;
    return CapiAccess::Open(uint16_t(monitor), library, device);
}

uint32_t CapiTraceSource::Connect(uint16_t controller, uint16_t cip, const char* called, const char* calling) {
    return CapiAccess::Connect(controller, cip, called, calling, nullptr, nullptr);
}

int CapiTraceSource::Disconnect() { return int(CapiAccess::Disconnect()); }

uint32_t CapiTraceSource::SendData(const uint8_t* data, uint16_t length) {
    return CapiAccess::SendData(data, length, 1, nullptr);
}

uint32_t CapiTraceSource::DataResponse(ls::recorder::CapiDataBlock* view) {
    if (!view) return 0;
    // std::less_equal orders unrelated pointers too, which the built-in operator does not promise.
    // Only a view inside the array may go into the subtraction below.
    const std::less_equal<const ls::recorder::CapiDataBlock*> atMost;
    if (!atMost(views_, view) || !atMost(view, &views_[kSlots - 1])) return kRefused;
    const size_t slot = size_t(view - views_);
    // Held from the lookup to the answer, so that a wait thread cannot change the slot in between.
    CapiRegistry::Guard g(R().Lock());
    CapiDataBlock* block = R().dataBlocks.At(slot);
    // Serial 0 means that no view of this slot is waiting. A differing serial means that the slot
    // has been taken by another block: a view made for serial 12 must not answer serial 13.
    if (!block || !serials_[slot] || block->Serial() != serials_[slot]) return kRefused;
    const uint32_t r = CapiAccess::DataResponse(block);
    // After a failed response the view and its serial stay, so the caller can try again.
    if (r == 0) {
        serials_[slot] = 0;
        views_[slot] = {};
    }
    return r;
}

bool CapiTraceSource::Reasons(ls::recorder::CapiReasons& reasons) {
    return LastErrors(reasons.ncci, reasons.plci, reasons.controller);
}

bool CapiTraceSource::Post(uint16_t type, void* value) {
    auto* e = new (std::nothrow) ls::recorder::SourceEvent;
    if (!e) return false;
    e->type = type;
    e->value = value;
    e->source = this;
    // Once posted, the record belongs to the window, which may have deleted it already; `e` must
    // not be touched after success.
    if (ls::ui::PostMessage(window_, ls::recorder::wm::kSourceEvent, ls::ui::WParam(window_),
                            reinterpret_cast<ls::ui::LParam>(e)))
        return true;
    // The window is gone: nobody would free the record.
    delete e;
    return false;
}

void CapiTraceSource::OnConnected(CapiNcci*) { Post(ls::recorder::SourceEvent::kConnected, nullptr); }

void CapiTraceSource::OnDisconnected(CapiNcci*) {
    Post(ls::recorder::SourceEvent::kDisconnected, nullptr);
    Post(ls::recorder::SourceEvent::kTitle, nullptr);
}

void CapiTraceSource::OnDataInd(CapiDataBlock* block) {
    // IndexOf compares addresses alone, so the block itself is not read before it is known to be
    // in the table.
    const int slot = R().dataBlocks.IndexOf(block);
    if (slot < 0) return;
    views_[slot].data = block->Data();
    views_[slot].length = block->Length();
    // View and serial are complete before the post, as the window's thread may take up the record
    // at once.
    serials_[slot] = block->Serial();
    if (Post(ls::recorder::SourceEvent::kData, &views_[slot])) return;
    // Nobody will answer it: answer it now, so that CAPI goes on sending.
    serials_[slot] = 0;
    views_[slot] = {};
    // This comes last because answering deletes the block.
    block->Respond();
}

void CapiTraceSource::OnFacility3Conf(CapiController* c) { Post(ls::recorder::SourceEvent::kFacility3, c); }

void CapiTraceSource::OnFacility5Conf(CapiController* c) { Post(ls::recorder::SourceEvent::kFacility5, c); }

void CapiTraceSource::OnManufacturerConf(CapiController* c) { Post(ls::recorder::SourceEvent::kManufacturer, c); }

} // namespace ls::capi
