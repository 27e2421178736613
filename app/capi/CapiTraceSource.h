#pragma once
#include <cstdint>

#include "CapiAccess.h"
#include "TraceSources.h"
#include "UiTypes.h"

// The recording session's CAPI trace source: a CapiAccess whose events are
// handed to the session's window as SourceEvent records (message
// wm::kSourceEvent, wParam the window, lParam the record, which the window
// deletes), so that all further work runs on the GUI thread in message order.
//
//   type 1 connected; 2 then 0 disconnected; 3 data (value: a CapiDataBlock
//   view of the received block, to be answered with DataResponse once its
//   data is used); 5 / 7 facility confirmations and 6 the manufacturer one
//   (value: the CapiController).
//
// A block handed over stays valid until it is answered or the source is
// destroyed; a record that arrives after the source is gone must not be read.
namespace ls::capi {

class CapiTraceSource : public CapiAccess, public ls::recorder::CapiSource {
public:
    CapiTraceSource() = default;
    // Ends the CAPI side first, so no event reaches a half-destroyed source.
    ~CapiTraceSource() override;

    uint32_t Open(ls::ui::WindowHandle window, uint32_t sessionKind, uint32_t monitor, const char* library,
                  const char* device) override;
    uint32_t Connect(uint16_t controller, uint16_t cip, const char* called, const char* calling) override;
    int Disconnect() override;
    uint32_t SendData(const uint8_t* data, uint16_t length) override;
    // -1 for a view that is not this source's or whose block is gone.
    uint32_t DataResponse(ls::recorder::CapiDataBlock* block) override;
    bool Reasons(ls::recorder::CapiReasons& reasons) override;

    ls::ui::WindowHandle Window() const { return window_; }
    uint32_t SessionKind() const { return sessionKind_; }

protected:
    void OnConnected(CapiNcci* ncci) override;
    void OnDisconnected(CapiNcci* ncci) override;
    void OnDataInd(CapiDataBlock* block) override;
    void OnFacility3Conf(CapiController* controller) override;
    void OnFacility5Conf(CapiController* controller) override;
    void OnManufacturerConf(CapiController* controller) override;

private:
    // False when the record could not be made or posted (nothing is left
    // behind then).
    bool Post(uint16_t type, void* value);

    ls::ui::WindowHandle window_ = ls::ui::kNoWindow;
    uint32_t sessionKind_ = 0;
    // What a data event hands over, one per data-block slot, and the serial
    // of the block it shows.
    static constexpr size_t kSlots = 256;
    ls::recorder::CapiDataBlock views_[kSlots] = {};
    uint64_t serials_[kSlots] = {};
};

} // namespace ls::capi
