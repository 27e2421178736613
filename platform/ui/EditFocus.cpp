// The keyboard focus, and what edits keep beyond their text: read-only at
// run time, the user's typing and its undo.
#include <atomic>
#include <utility>

#include "Controls.h"
#include "WindowTable.h"

namespace ls::ui {

using detail::ChangeWindow;
using detail::WindowData;
using detail::WithWindow;

namespace {

std::atomic<WindowHandle> gFocus{kNoWindow};

bool IsEdit(WindowHandle w) { return GetWindowKind(w) == ControlKind::kEdit; }

} // namespace

bool SetFocus(WindowHandle window) {
    if (window != kNoWindow && !IsWindow(window)) return false;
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

bool SetEditReadOnly(WindowHandle edit, bool readOnly) {
    bool ok = false;
    ChangeWindow(edit, Change::kStyle, [&](WindowData& d) {
        ok = d.kind == ControlKind::kEdit;
        if (!ok) return false;
        const uint32_t style = readOnly ? d.style | ctl::kReadOnly : d.style & ~ctl::kReadOnly;
        return std::exchange(d.style, style) != style;
    });
    return ok;
}

bool EditUndo(WindowHandle edit) {
    bool ok = false;
    ChangeWindow(edit, Change::kText, [&](WindowData& d) {
        ok = d.kind == ControlKind::kEdit;
        if (!ok || d.text == d.undoText) return false;
        std::swap(d.text, d.undoText);
        d.linesValid = false;
        return true;
    });
    return ok;
}

bool TypeText(WindowHandle edit, const std::string& text) {
    bool ok = false;
    ChangeWindow(edit, Change::kText, [&](WindowData& d) {
        ok = d.kind == ControlKind::kEdit && d.enabled && d.visible && !(d.style & ctl::kReadOnly);
        if (!ok) return false;
        const std::string typed = d.limit && text.size() > d.limit ? text.substr(0, d.limit) : text;
        d.linesValid = false;
        return std::exchange(d.text, typed) != typed;
    });
    return ok;
}

} // namespace ls::ui
