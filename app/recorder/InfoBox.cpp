// The info box and the stand-ins for the companion windows.
#include "InfoBox.h"

#include <cstring>

#include "BoundedText.h"
#include "CompanionWindows.h"
#include "ConfigurationWizard.h"
#include "Controls.h"
#include "DialogInput.h"
#include "Dialogs.h"
#include "PrintText.h"
#include "ProgramOptions.h"
#include "RecorderResources.h"
#include "RecorderTexts.h"
#include "SplashLogo.h"
#include "Utilities.h"
#include "Windows.h"

namespace ls::recorder {

using namespace ls::ui;

void InfoBox::SetInfoLine(const char* text, int slot) {
    if (slot < 0 || slot >= kSlots) return;
    // Emptied first, since the text is appended: the new text replaces the old one, and a null
    // text just clears the slot. `text` must therefore not be the slot's own buffer, as Slot()
    // returns it.
    slots_[slot][0] = 0;
    if (text) ls::BoundedAppend(slots_[slot], kSlotSize, text);
    RefreshInfoBox();
}

namespace {

// The point of a cursor picture that points: the first drawn pixel of its
// topmost drawn row (the tip of the finger).
Point HotSpotOf(const BitmapTemplate& cursor) {
    // Rows are scanned from the top and each from the left, so the first hit is the hot spot. A
    // pixel counts as drawn when its value is a key of the palette; in a picture 16 wide, the
    // point x 5, y 2 is pixel 37.
    for (int y = 0; y < cursor.height; ++y)
        for (int x = 0; x < cursor.width; ++x)
            for (const PaletteEntry& p : cursor.palette)
                if (cursor.pixels[y * cursor.width + x] == p.key) return Point{x, y};
    return Point{};
}

} // namespace

void InfoBox::RefreshInfoBox() {
    // Texts set before the box is up are only stored; ShowInfoBox calls this again once the dialog
    // exists.
    if (!IsWindow(dialog_)) return;
    SetWindowText(dialog_, slots_[0]);
    // Slot numbers double as control ids, starting at 1 because slot 0 is the title. A template
    // may lack some of the controls.
    for (uint16_t id = 1; id < kSlots; ++id) {
        const WindowHandle control = GetDlgItem(dialog_, id);
        if (control != kNoWindow) SetWindowText(control, slots_[id]);
    }
    // An empty link is nothing to point at.
    const WindowHandle link = GetDlgItem(dialog_, 7);
    const BitmapTemplate* cursor = slots_[7][0] ? cursor_ : nullptr;
    // cursor_ is null too when the library has no such picture, so the hot spot is worked out only
    // for a cursor that exists.
    SetControlCursor(link, cursor, cursor ? HotSpotOf(*cursor) : Point{});
}

int InfoBox::ShowInfoBox(const ResourceLibrary* library, uint32_t templateId, uint32_t cursorId, WindowHandle parent,
                         unsigned flags) {
    // With a box already up, the other arguments are ignored and kWaitUntilClosed does not wait.
    if (IsWindow(dialog_)) {
        if (flags & kBringToFront) Backend().BringToFront(dialog_);
        return 3;
    }
    // The handler captures `this`, so the box must not outlive the object; the destructor closes
    // it.
    dialog_ =
        CreateDialogFromTemplate(library, templateId, parent,
                                 [this](WindowHandle w, uint32_t m, WParam wp, LParam) { return Procedure(w, m, wp); });
    if (dialog_ == kNoWindow) return 1;
    // Set before RefreshInfoBox, which gives it to the link. Only the pointer is kept, so the
    // picture has to stay alive as long as the box uses it.
    cursor_ = library ? library->Bitmap(cursorId) : nullptr;
    CenterWindow(dialog_);
    RefreshInfoBox();
    ShowWindow(dialog_, true);
    // The loop runs on this thread, and the box can be closed from inside it through Procedure.
    if (flags & kWaitUntilClosed) RunModalLoop(dialog_);
    return 0;
}

LResult InfoBox::Procedure(WindowHandle window, uint32_t message, WParam wParam) {
    if (message == msg::kClose) {
        CloseInfoBox();
        return 1;
    }
    if (message != msg::kCommand) return 0;
    // The low word carries the control's id, the high word the notification code; the link is
    // opened only for code 0.
    const uint16_t id = LowWord(wParam);
    if (id == 1 || id == 2) {
        CloseInfoBox();
    } else if (HighWord(wParam) == 0 && slots_[7][0] && documents_ && !documents_->Open(slots_[7])) {
        // No browser, or nothing to start one with: said rather than nothing happening.
        const ResourceLibrary* language = language_ ? *language_ : nullptr;
        // Reached only when Open was called and returned false, as the condition stops earlier at
        // an empty slot 7 or null documents_. The library is read through language_ at this
        // moment, so a language changed since construction is followed.
        MessageBox(window, LanguageText(language, 3834, slots_[7]), LanguageText(language, 2201),
                   mb::kOk | mb::kIconWarning);
    }
    return 1;
}

void InfoBox::CloseInfoBox() {
    if (dialog_ == kNoWindow) return;
    const WindowHandle dialog = dialog_;
    // Cleared before the window is destroyed, so that a call coming back in during DestroyWindow
    // finds no box and returns.
    dialog_ = kNoWindow;
    DestroyWindow(dialog);
}

// ---- the companion windows

int RecorderCompanions::RunSetupWizard(WindowHandle parent) {
    if (!settings_) return 0;
    const ls::platform::Registry registry;
    return SetupWizard(*settings_, registry).RunSetupWizard(parent);
}

int RecorderCompanions::RunProgramOptions(WindowHandle parent) {
    // The qualified name reaches the free function; unqualified, the name would find this method
    // itself. The same holds for the two methods below.
    return settings_ ? ls::recorder::RunProgramOptions(*settings_, parent) : 0;
}

int RecorderCompanions::PrintTextFile(WindowHandle owner, const char* path, const char* bodyFace) {
    // Printing works without settings as well; the language library is then passed as null.
    return ls::recorder::PrintTextFile(LoadLibrary(ls::resources::kResourceLibrary), owner, path, "", bodyFace,
                                       settings_ ? settings_->languageLibrary : nullptr);
}

int RecorderCompanions::ShowSplashLogo(const BitmapTemplate* bitmap, unsigned displayMs, unsigned flags) {
    return ls::recorder::ShowSplashLogo(bitmap, displayMs, flags);
}

} // namespace ls::recorder
