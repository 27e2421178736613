// The close button, control cursors, tab stops, Return and Escape, and radio
// groups.
#include "DialogInput.h"

#include <algorithm>

#include "Controls.h"
#include "Sheets.h"
#include "WindowTable.h"

namespace ls::ui {

using namespace detail;

namespace {

bool Usable(WindowHandle w) { return IsWindowEnabled(w) && IsWindowVisible(w); }

// Going round `windows` from index `at`, `steps` steps at most, forward or
// back: the first window that `fits`; kNoWindow when none.
template <typename Fits>
WindowHandle Around(const std::vector<WindowHandle>& windows, size_t at, bool forward, size_t steps, Fits fits) {
    // The `&& n` in the loop keeps an empty list from reaching `% n`. The start itself is tested
    // only when `steps` reaches n, and then last: with 4 windows, going forward from 1, the order
    // is 2, 3, 0, 1.
    const size_t n = windows.size();
    for (size_t step = 0; step < steps && n; ++step) {
        // Adding n before taking 1 keeps the unsigned index from wrapping below zero: from 0 of 4
        // windows, back gives (0 + 4 - 1) % 4 = 3.
        at = forward ? (at + 1) % n : (at + n - 1) % n;
        if (fits(windows[at])) return windows[at];
    }
    return kNoWindow;
}

// The next window of `windows` after `from` (before it when not `forward`),
// going round, that `fits`; kNoWindow when none, or `from` is not there.
template <typename Fits>
WindowHandle NextAround(const std::vector<WindowHandle>& windows, WindowHandle from, bool forward, Fits fits) {
    const auto at = std::find(windows.begin(), windows.end(), from);
    if (at == windows.end()) return kNoWindow;
    // One step short of a full round leaves `from` out, so a window without fitting neighbours
    // gets kNoWindow and never itself. The list holds `from` here, so size() - 1 cannot wrap.
    return Around(windows, size_t(at - windows.begin()), forward, windows.size() - 1, fits);
}

bool TakesInput(ControlKind kind) {
    switch (kind) {
    case ControlKind::kButton:
    case ControlKind::kRadioButton:
    case ControlKind::kCheckBox:
    case ControlKind::kEdit:
    case ControlKind::kList:
    case ControlKind::kTabs: return true;
    default: return false;
    }
}

// The controls of the window in tab order, stops or not: a shown page's
// before the window's own.
void AddControls(WindowHandle window, std::vector<WindowHandle>& controls) {
    // Two passes over the same children put the controls of shown pages first, wherever the pages
    // stand among their siblings. Only pages are descended into, so a control nested in a child of
    // another kind is not found.
    const std::vector<WindowHandle> children = ChildWindows(window);
    for (WindowHandle c : children)
        if (GetWindowKind(c) == ControlKind::kPage && IsWindowVisible(c)) AddControls(c, controls);
    for (WindowHandle c : children)
        if (TakesInput(GetWindowKind(c))) controls.push_back(c);
}

std::vector<WindowHandle> ControlsInTabOrder(WindowHandle window) {
    std::vector<WindowHandle> controls;
    AddControls(window, controls);
    return controls;
}

} // namespace

bool IsWithin(WindowHandle control, WindowHandle window) {
    // Climbs from the control to the root. With kNoWindow as `control` the loop never runs and the
    // answer is false, which callers use when nothing has the focus.
    for (WindowHandle w = control; w != kNoWindow; w = GetParent(w))
        if (w == window) return true;
    return false;
}

bool EnableCloseButton(WindowHandle window, bool enabled) {
    return ChangeWindow(window, Change::kCloseButton, [&](WindowData& d) {
        // Compared before the write, so that the lambda can tell ChangeWindow whether anything
        // differs.
        const bool changed = d.closeEnabled != enabled;
        d.closeEnabled = enabled;
        return changed;
    });
}

bool IsCloseButtonEnabled(WindowHandle window) {
    // Stays false when the lambda does not run.
    bool enabled = false;
    WithWindow(window, [&](WindowData& d) { enabled = d.closeEnabled; });
    return enabled;
}

bool SetControlCursor(WindowHandle control, const BitmapTemplate* cursor, Point hotSpot) {
    return ChangeWindow(control, Change::kCursor, [&](WindowData& d) {
        // Pictures are compared by address, so another template with the same pixels counts as a
        // change, and the same template with altered pixels does not.
        const bool changed = d.cursor != cursor || d.cursorHotSpot.x != hotSpot.x || d.cursorHotSpot.y != hotSpot.y;
        // Only the pointer is kept, so the template must outlive its use by the control.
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
    // Walks back to the start of the group, stopping at a button marked kGroup or where the
    // sibling before is no radio button. With A (marked), B, C (marked), D, starting from B gives
    // A and B, and from D gives C and D.
    auto first = at;
    while (first != siblings.begin() && !(GetWindowStyle(*first) & ctl::kGroup) &&
           GetWindowKind(*(first - 1)) == ControlKind::kRadioButton)
        --first;
    std::vector<WindowHandle> group;
    for (auto it = first; it != siblings.end() && GetWindowKind(*it) == ControlKind::kRadioButton; ++it) {
        // The first button usually carries the mark itself, so only a mark on a later one ends the
        // group.
        if (it != first && (GetWindowStyle(*it) & ctl::kGroup)) break;
        group.push_back(*it);
    }
    return group;
}

bool IsTabStop(WindowHandle control) {
    if (!Usable(control) || !TakesInput(GetWindowKind(control))) return false;
    if (GetWindowKind(control) != ControlKind::kRadioButton) return true;
    // Holds the first usable button while the search for a checked one goes on. With A disabled
    // and B and C unchecked, B is the stop; once C is checked, C is. A checked button that is
    // disabled or hidden is passed over.
    WindowHandle stop = kNoWindow;
    for (WindowHandle b : RadioGroup(control)) {
        if (!Usable(b)) continue;
        if (GetCheck(b)) return b == control;
        if (stop == kNoWindow) stop = b;
    }
    return stop == control;
}

std::vector<WindowHandle> TabStops(WindowHandle window) {
    std::vector<WindowHandle> stops = ControlsInTabOrder(window);
    std::erase_if(stops, [](WindowHandle c) { return !IsTabStop(c); });
    return stops;
}

WindowHandle FirstTabStop(WindowHandle window) {
    const std::vector<WindowHandle> stops = TabStops(window);
    return stops.empty() ? kNoWindow : stops.front();
}

WindowHandle NextTabStop(WindowHandle window, WindowHandle from, bool forward) {
    // All controls are searched, not only the stops, so that a `from` that is no stop, such as an
    // unchecked radio button or a disabled control, still keeps its place in the order.
    const std::vector<WindowHandle> controls = ControlsInTabOrder(window);
    const size_t n = controls.size();
    const auto at = std::find(controls.begin(), controls.end(), from);
    // Not among them: as from a place just before the first (after the last).
    const size_t i = at != controls.end() ? size_t(at - controls.begin()) : forward && n ? n - 1 : 0;
    // A full n steps, unlike NextAround, so a window's only tab stop leads back to itself. For an
    // unknown `from` among 5 controls, forward starts at 4 and tests 0 first; backward starts at 0
    // and tests 4 first.
    return Around(controls, i, forward, n, IsTabStop);
}

WindowHandle DefaultButton(WindowHandle window) {
    // The first match in tab order wins, so a default button on a shown page comes before one of
    // the window itself.
    for (WindowHandle c : ControlsInTabOrder(window))
        if (GetWindowKind(c) == ControlKind::kButton && (GetWindowStyle(c) & ctl::kDefault) && Usable(c)) return c;
    return kNoWindow;
}

bool PressReturn(WindowHandle window) {
    const WindowHandle focus = GetFocus();
    // The IsWithin test keeps Return in this window from clicking a focused button of another one.
    if (GetWindowKind(focus) == ControlKind::kButton && Usable(focus) && IsWithin(focus, window))
        return ClickButton(focus);
    const WindowHandle button = DefaultButton(window);
    return button != kNoWindow && ClickButton(button);
}

bool PressEscape(WindowHandle dialog) {
    if (GetWindowKind(dialog) != ControlKind::kDialog) return false;
    // The result tells whether the command was posted, not whether the dialog has ended.
    return PostMessage(dialog, msg::kCommand, CommandParam(2, bn::kClicked), 0);
}

WindowHandle MoveInRadioGroup(WindowHandle button, bool forward) {
    // For a window that is no radio button the group is empty, so nothing is clicked.
    const WindowHandle next = NextAround(RadioGroup(button), button, forward, Usable);
    if (next != kNoWindow) ClickButton(next);
    return next;
}

WindowHandle NeighbourTabStop(WindowHandle control, bool forward) {
    return NextAround(ChildWindows(GetParent(control)), control, forward, [](WindowHandle w) {
        const ControlKind kind = GetWindowKind(w);
        return (kind == ControlKind::kButton || kind == ControlKind::kCheckBox) && IsTabStop(w);
    });
}

bool TurnSheetPage(WindowHandle sheet, bool forward) {
    if (GetWindowKind(sheet) != ControlKind::kSheet) return false;
    const WindowHandle tabs = GetDlgItem(sheet, sheetid::kTabs);
    const int n = ListItemCount(tabs);
    // Also guards the `% n` below against a count of zero.
    if (!Usable(tabs) || n <= 0) return false;
    // A negative selection counts as the first tab, so forward then chooses tab 1. With 3 tabs,
    // forward from 2 gives 0 and back from 0 gives 2.
    const int at = std::max(ListSelection(tabs), 0);
    return ChooseListItem(tabs, forward ? (at + 1) % n : (at + n - 1) % n);
}

namespace {

// The sheet's keys that come before its controls': Ctrl+Tab is no Tab there.
bool TurnsPages(WindowHandle window, uint16_t key, uint8_t modifiers) {
    return (modifiers & accel::kControl) && GetWindowKind(window) == ControlKind::kSheet &&
           (key == key::kTab || key == key::kPageDown || key == key::kPageUp);
}

bool IsButtonKind(ControlKind kind) {
    return kind == ControlKind::kButton || kind == ControlKind::kCheckBox || kind == ControlKind::kRadioButton;
}

bool IsArrow(uint16_t key) { return key == key::kUp || key == key::kDown || key == key::kLeft || key == key::kRight; }

} // namespace

bool TakesDialogKey(WindowHandle window, uint16_t key, uint8_t modifiers) {
    // Must come before the switch, whose Tab case refuses Ctrl.
    if (TurnsPages(window, key, modifiers)) return true;
    const ControlKind kind = GetWindowKind(IsWithin(GetFocus(), window) ? GetFocus() : kNoWindow);
    const bool dialog = GetWindowKind(window) == ControlKind::kDialog || GetWindowKind(window) == ControlKind::kSheet;
    switch (key) {
    case key::kTab: return !(modifiers & (accel::kControl | accel::kAlt));
    case key::kUp:
    case key::kDown: return kind == ControlKind::kList || IsButtonKind(kind);
    case key::kLeft:
    case key::kRight: return IsButtonKind(kind);
    case key::kSpace: return kind == ControlKind::kList || IsButtonKind(kind);
    case key::kAdd:
    case key::kSubtract: return kind == ControlKind::kList;
    case key::kReturn:
    case key::kEscape: return dialog;
    default: return false;
    }
}

bool PressDialogKey(WindowHandle window, uint16_t key, uint8_t modifiers) {
    // The branches below rely on this test: past it, an arrow or Space has a list or a button kind
    // in focus, and Return and Escape have a dialog or sheet.
    if (!TakesDialogKey(window, key, modifiers)) return false;
    if (TurnsPages(window, key, modifiers))
        return TurnSheetPage(window, key == key::kTab ? !(modifiers & accel::kShift) : key == key::kPageDown);
    const WindowHandle focus = IsWithin(GetFocus(), window) ? GetFocus() : kNoWindow;
    const ControlKind kind = GetWindowKind(focus);
    if (kind == ControlKind::kList && key != key::kTab && key != key::kReturn && key != key::kEscape)
        return PressListKey(focus, key);
    if (IsArrow(key)) {
        const bool forward = key == key::kDown || key == key::kRight;
        const WindowHandle to =
            kind == ControlKind::kRadioButton ? MoveInRadioGroup(focus, forward) : NeighbourTabStop(focus, forward);
        // For a radio button the click has already happened, so the choice stays moved even if
        // SetFocus fails.
        return to != kNoWindow && SetFocus(to);
    }
    switch (key) {
    case key::kTab: {
        // With the focus outside the window, `focus` is kNoWindow and Tab enters at the first
        // stop, Shift+Tab at the last.
        const WindowHandle to = NextTabStop(window, focus, !(modifiers & accel::kShift));
        return to != kNoWindow && SetFocus(to);
    }
    case key::kSpace: return ClickButton(focus);
    case key::kReturn: return PressReturn(window);
    case key::kEscape:
        // A sheet is handled apart because PressEscape refuses every kind but kDialog. Its close
        // message is sent and the answer ignored, so true does not mean that the sheet closed.
        if (GetWindowKind(window) != ControlKind::kSheet) return PressEscape(window);
        SendMessage(window, msg::kClose);
        return true;
    default: return false;
    }
}

} // namespace ls::ui
