// The keyboard focus; an edit that loses it tells its parent.
#include <atomic>

#include "Controls.h"
#include "WindowTable.h"

namespace ls::ui {

namespace {

// The one focus for all threads. It may still name a window that has gone since, so its readers
// check it with IsWindow first.
std::atomic<WindowHandle> gFocus{kNoWindow};

bool IsEdit(WindowHandle w) { return GetWindowKind(w) == ControlKind::kEdit; }

} // namespace

bool SetFocus(WindowHandle window) {
    if (window != kNoWindow && !IsWindow(window)) return false;
    // Swapped before anyone is told, so a presenter or parent that calls GetFocus meanwhile
    // already gets the new window.
    const WindowHandle old = gFocus.exchange(window);
    if (old == window) return true;
    if (WindowPresenter* p = Presenter(); p && window != kNoWindow) p->Changed(window, Change::kFocus);
    if (IsWindow(old) && IsEdit(old))
        SendMessage(GetParent(old), msg::kCommand, CommandParam(GetDlgCtrlID(old), en::kKillFocus), LParam(old));
    return true;
}

WindowHandle GetFocus() {
    const WindowHandle w = gFocus.load();
    return IsWindow(w) ? w : kNoWindow;
}

} // namespace ls::ui
