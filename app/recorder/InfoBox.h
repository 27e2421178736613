#pragma once
#include <cstdint>

#include "DocumentOpener.h"
#include "Resources.h"
#include "UiTypes.h"

// The info box: a modeless dialog with eight text slots (slot 0 its title,
// slots 1 to 7 the texts of its controls 1 to 7). Control 1 closes it, and
// so does Escape; control 7 is a link whose address is its own text, which
// shows the link cursor while it holds one. It lives on the thread that
// shows it, as every window of the layer does, and being modeless it holds
// that thread only when asked to wait until it is closed.
namespace ls::recorder {

class InfoBox {
public:
    static constexpr int kSlots = 8;
    static constexpr int kSlotSize = 50; // 49 characters and the end
    static constexpr unsigned kWaitUntilClosed = 1;
    static constexpr unsigned kBringToFront = 2;

    // `language` points at the language library in use (its texts say when
    // no program opens the link); it may be null.
    explicit InfoBox(DocumentOpener* documents, const ls::ui::ResourceLibrary* const* language = nullptr)
        : documents_(documents), language_(language) {}
    ~InfoBox() { CloseInfoBox(); }
    InfoBox(const InfoBox&) = delete;
    InfoBox& operator=(const InfoBox&) = delete;

    // Copies at most 49 characters into the slot (other slot numbers are
    // ignored), then RefreshInfoBox.
    void SetInfoLine(const char* text, int slot);
    // When the box exists: its title := slot 0, controls 1 to 7 := slots 1 to
    // 7; the link shows the link cursor only while slot 7 is not empty.
    void RefreshInfoBox();
    // Shows the box of the dialog template, centred on the screen, with the
    // picture `cursorId` of the library as the link cursor: 0 shown; 1 when
    // the template is missing; 3 when a box is up already (with
    // kBringToFront it comes to the front then). With kWaitUntilClosed it
    // returns once the box has been closed, else at once.
    int ShowInfoBox(const ls::ui::ResourceLibrary* library, uint32_t templateId, uint32_t cursorId,
                    ls::ui::WindowHandle parent, unsigned flags);
    // Closes the box when it exists.
    void CloseInfoBox();

    ls::ui::WindowHandle Window() const { return dialog_; }
    const char* Slot(int slot) const { return slot >= 0 && slot < kSlots ? slots_[slot] : ""; }

private:
    ls::ui::LResult Procedure(ls::ui::WindowHandle window, uint32_t message, ls::ui::WParam wParam);

    DocumentOpener* documents_;
    const ls::ui::ResourceLibrary* const* language_;
    char slots_[kSlots][kSlotSize] = {};
    ls::ui::WindowHandle dialog_ = ls::ui::kNoWindow;
    const ls::ui::BitmapTemplate* cursor_ = nullptr;
};

} // namespace ls::recorder
