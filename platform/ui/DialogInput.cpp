// The close button, control cursors, Escape and radio groups.
#include "DialogInput.h"

#include <algorithm>

#include "Controls.h"
#include "WindowTable.h"

namespace ls::ui {

using namespace detail;

namespace {

bool Usable(WindowHandle w) { return IsWindowEnabled(w) && IsWindowVisible(w); }

} // namespace

bool EnableCloseButton(WindowHandle window, bool enabled) {
    return ChangeWindow(window, Change::kCloseButton, [&](WindowData& d) {
        const bool changed = d.closeEnabled != enabled;
        d.closeEnabled = enabled;
        return changed;
    });
}

bool IsCloseButtonEnabled(WindowHandle window) {
    bool enabled = false;
    WithWindow(window, [&](WindowData& d) { enabled = d.closeEnabled; });
    return enabled;
}

bool SetControlCursor(WindowHandle control, const BitmapTemplate* cursor, Point hotSpot) {
    return ChangeWindow(control, Change::kCursor, [&](WindowData& d) {
        const bool changed = d.cursor != cursor || d.cursorHotSpot.x != hotSpot.x || d.cursorHotSpot.y != hotSpot.y;
        d.cursor = cursor;
        d.cursorHotSpot = hotSpot;
        return changed;
    });
}

const BitmapTemplate* GetControlCursor(WindowHandle control, Point* hotSpot) {
    const BitmapTemplate* cursor = nullptr;
    WithWindow(control, [&](WindowData& d) {
        cursor = d.cursor;
        if (hotSpot) *hotSpot = d.cursorHotSpot;
    });
    return cursor;
}

std::vector<WindowHandle> RadioGroup(WindowHandle button) {
    if (GetWindowKind(button) != ControlKind::kRadioButton) return {};
    const std::vector<WindowHandle> siblings = ChildWindows(GetParent(button));
    const auto at = std::find(siblings.begin(), siblings.end(), button);
    auto first = at;
    while (first != siblings.begin() && !(GetWindowStyle(*first) & ctl::kGroup) &&
           GetWindowKind(*(first - 1)) == ControlKind::kRadioButton)
        --first;
    std::vector<WindowHandle> group;
    for (auto it = first; it != siblings.end() && GetWindowKind(*it) == ControlKind::kRadioButton; ++it) {
        if (it != first && (GetWindowStyle(*it) & ctl::kGroup)) break;
        group.push_back(*it);
    }
    return group;
}

bool IsTabStop(WindowHandle control) {
    if (!Usable(control)) return false;
    if (GetWindowKind(control) != ControlKind::kRadioButton) return true;
    WindowHandle stop = kNoWindow;
    for (WindowHandle b : RadioGroup(control)) {
        if (!Usable(b)) continue;
        if (GetCheck(b)) return b == control;
        if (stop == kNoWindow) stop = b;
    }
    return stop == control;
}

bool PressEscape(WindowHandle dialog) {
    if (GetWindowKind(dialog) != ControlKind::kDialog) return false;
    return PostMessage(dialog, msg::kCommand, CommandParam(2, bn::kClicked), 0);
}

WindowHandle MoveInRadioGroup(WindowHandle button, bool forward) {
    const std::vector<WindowHandle> group = RadioGroup(button);
    const auto at = std::find(group.begin(), group.end(), button);
    if (at == group.end()) return kNoWindow;
    const size_t n = group.size();
    size_t i = size_t(at - group.begin());
    for (size_t step = 1; step < n; ++step) {
        i = forward ? (i + 1) % n : (i + n - 1) % n;
        if (Usable(group[i])) {
            ClickButton(group[i]);
            return group[i];
        }
    }
    return kNoWindow;
}

} // namespace ls::ui
