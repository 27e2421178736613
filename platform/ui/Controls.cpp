// Buttons, dialogs from templates, toolbars, status bars, tool tips, and
// what a user does with them.
#include "Controls.h"

#include <algorithm>
#include <cstdlib>
#include <utility>

#include "DialogInput.h"
#include "Menus.h"
#include "WindowTable.h"

namespace ls::ui {

using detail::ChangeState;
using detail::ChangeWindow;
using detail::WindowData;
using detail::WithState;
using detail::WithWindow;

namespace {

bool IsCheckable(ControlKind k) { return k == ControlKind::kRadioButton || k == ControlKind::kCheckBox; }

// What each kind of control keeps.
struct ButtonState : detail::KindState {
    int check = kUnchecked;
};

struct ToolbarState : detail::KindState {
    std::vector<ToolbarButton> buttons;
    // Borrowed: only the pointer is kept, so the bitmap has to outlive its use by the toolbar.
    const BitmapTemplate* images = nullptr;
    int imageSize = 16;
};

struct StatusPart {
    int right = -1;
    std::string text;
    uint32_t flags = 0;
};

struct StatusBarState : detail::KindState {
    // The 1 is a count, not an element: a new bar has one default part whose right edge is -1,
    // which means the whole width.
    std::vector<StatusPart> parts{1};
    bool simple = false;
    std::string simpleText;
};

struct ToolTipState : detail::KindState {
    std::vector<ToolInfo> tools;
    bool active = true;
};

// Turns a kind into a plain test function, the form in which ChangeControl hands it to
// ChangeState.
template <ControlKind K> bool Is(ControlKind k) { return k == K; }

// Changes the state S of a control of kind K (made when it has none yet):
// `f(state)` returns true when something changed.
template <typename S, ControlKind K, typename F> bool ChangeControl(WindowHandle window, Change what, F f) {
    return ChangeState<S>(window, what, Is<K>, [&](WindowData&, S& s) { return f(s); });
}

template <typename F> bool ChangeStatus(WindowHandle bar, F f) {
    return ChangeControl<StatusBarState, ControlKind::kStatusBar>(bar, Change::kStatus, f);
}

template <typename F> bool ChangeToolTip(WindowHandle tip, F f) {
    return ChangeControl<ToolTipState, ControlKind::kToolTip>(tip, Change::kToolTips, f);
}

// A value read from the kind's state, `fallback` when the window has none.
template <typename S, typename R, typename F> R Read(WindowHandle window, R fallback, F f) {
    R value = fallback;
    WithState<S>(window, [&](S& s) { value = f(s); });
    return value;
}

} // namespace

// ---- buttons

bool SetCheck(WindowHandle button, int state) {
    return ChangeState<ButtonState>(button, Change::kCheck, IsCheckable, [&](WindowData&, ButtonState& b) {
        // exchange stores the new value and gives back the old one, so one expression both sets
        // and compares: 0 to 1 yields true, 1 to 1 yields false. The setters below use the same
        // form to report whether something changed.
        return std::exchange(b.check, state) != state;
    });
}

int GetCheck(WindowHandle button) {
    return Read<ButtonState>(button, kUnchecked, [](ButtonState& b) { return b.check; });
}

bool CheckDlgButton(WindowHandle dialog, uint16_t id, int state) { return SetCheck(GetDlgItem(dialog, id), state); }

int IsDlgButtonChecked(WindowHandle dialog, uint16_t id) { return GetCheck(GetDlgItem(dialog, id)); }

// Returns whether a control with id `check` was found within the range. With first 10, last 12 and
// check 11, the buttons 10 and 12 are unchecked and 11 is checked; with check 20 all three are
// unchecked and the result is false.
bool CheckRadioButton(WindowHandle dialog, uint16_t first, uint16_t last, uint16_t check) {
    bool found = false;
    // The counter is wider than the ids on purpose: with `last` at 65535 a 16-bit counter would
    // wrap to 0 and the loop would not end.
    for (uint32_t id = first; id <= last; ++id) {
        const WindowHandle b = GetDlgItem(dialog, uint16_t(id));
        // Ids in the range need not be contiguous; gaps are passed over.
        if (b == kNoWindow) continue;
        SetCheck(b, id == check ? kChecked : kUnchecked);
        found |= id == check;
    }
    return found;
}

// ---- dialogs

WindowHandle detail::CreateFromTemplate(const DialogTemplate& t, const ResourceLibrary* library, WindowDesc frame,
                                        WindowProc proc, LParam initParam) {
    // The caller's frame supplies the position and the template the size: a left edge of 40 and a
    // width of 200 give a right edge of 240. Whatever right and bottom the caller set is
    // overwritten.
    frame.rect.right = frame.rect.left + t.width;
    frame.rect.bottom = frame.rect.top + t.height;
    // The procedure sees the controls only from kInitDialog on.
    const WindowHandle dialog = CreateWindow(frame, nullptr);
    for (const ControlTemplate& c : t.controls) {
        WindowDesc cs;
        cs.parent = dialog;
        cs.id = c.id;
        cs.text = c.text ? c.text : "";
        cs.rect = c.rect;
        cs.visible = true;
        cs.kind = c.kind;
        cs.style = c.style;
        const WindowHandle control =
            CreateWindow(cs, c.kind == ControlKind::kList ? WindowProc(&DefListProc) : nullptr);
        // An image control has no separate field for its picture: its control id is also the id of
        // the bitmap in the library. Without a library the control stays without an icon.
        if (c.kind == ControlKind::kImage && library) SetWindowIcon(control, library->Bitmap(c.id));
    }
    // Installed after the last control is made and before kInitDialog is sent, so the procedure
    // can reach every control in its first message. Moving this line up would let it see messages
    // from a half-built dialog.
    WithWindow(dialog, [&](WindowData& d) { d.proc = std::move(proc); });
    SendMessage(dialog, msg::kInitDialog, 0, initParam);
    return dialog;
}

WindowHandle CreateDialogFromTemplate(const ResourceLibrary* library, uint32_t id, WindowHandle parent, WindowProc proc,
                                      LParam initParam) {
    const DialogTemplate* t = library ? library->Dialog(id) : nullptr;
    if (!t) return kNoWindow;
    WindowDesc desc;
    desc.parent = parent;
    desc.text = t->caption ? t->caption : "";
    desc.kind = ControlKind::kDialog;
    // Remembered before anything is created, since comparing it with the focus afterwards is how a
    // move by the procedure is noticed. A procedure that sets the focus to the window that already
    // had it counts as not having moved it.
    const WindowHandle focus = GetFocus();
    const WindowHandle dialog = detail::CreateFromTemplate(*t, library, desc, std::move(proc), initParam);
    // The dialog opens with the focus on its first control that takes input,
    // unless its procedure put the focus somewhere on purpose.
    if (IsWindow(dialog) && GetFocus() == focus)
        if (const WindowHandle first = FirstTabStop(dialog)) SetFocus(first);
    return dialog;
}

bool SetDlgItemText(WindowHandle dialog, uint16_t id, const std::string& text) {
    return SetWindowText(GetDlgItem(dialog, id), text);
}

// ---- toolbars

WindowHandle CreateToolbar(WindowHandle parent, uint16_t id, uint32_t style, const BitmapTemplate* images,
                           int imageSize, std::span<const ToolbarButton> buttons) {
    if (!images) return kNoWindow;
    WindowDesc desc;
    desc.parent = parent;
    desc.id = id;
    desc.kind = ControlKind::kToolbar;
    desc.style = style;
    desc.visible = true;
    const WindowHandle bar = CreateWindow(desc, nullptr);
    ChangeControl<ToolbarState, ControlKind::kToolbar>(bar, Change::kToolbar, [&](ToolbarState& t) {
        // The buttons are copied, so the caller's array may go away after this call; the image
        // strip is kept by pointer only.
        t.buttons.assign(buttons.begin(), buttons.end());
        t.images = images;
        t.imageSize = imageSize;
        return true;
    });
    return bar;
}

// The result says whether the toolbar has the command, not whether anything changed: enabling a
// button that is already enabled returns true, but reports no change to ChangeControl.
bool ToolbarEnableButton(WindowHandle toolbar, uint16_t command, bool enabled) {
    bool found = false;
    ChangeControl<ToolbarState, ControlKind::kToolbar>(toolbar, Change::kToolbar, [&](ToolbarState& t) {
        bool changed = false;
        for (ToolbarButton& b : t.buttons) {
            // Command 0 marks separators, so it never matches, even when asked for. The loop goes
            // on after a match, so every button that shares the command is set.
            if (b.command != command || command == 0) continue;
            found = true;
            changed |= std::exchange(b.enabled, enabled) != enabled;
        }
        return changed;
    });
    return found;
}

bool ToolbarIsButtonEnabled(WindowHandle toolbar, uint16_t command) {
    return Read<ToolbarState>(toolbar, false, [&](ToolbarState& t) {
        bool enabled = false;
        for (const ToolbarButton& b : t.buttons)
            if (b.command == command && command != 0) enabled = b.enabled;
        return enabled;
    });
}

std::vector<ToolbarButton> ToolbarButtons(WindowHandle toolbar) {
    return Read<ToolbarState>(toolbar, std::vector<ToolbarButton>(), [](ToolbarState& t) { return t.buttons; });
}

const BitmapTemplate* ToolbarImages(WindowHandle toolbar, int* imageSize) {
    const BitmapTemplate* images = nullptr;
    WithState<ToolbarState>(toolbar, [&](ToolbarState& t) {
        images = t.images;
        // Written only when the window has toolbar state; otherwise the caller's variable keeps
        // its old value and null is returned.
        if (imageSize) *imageSize = t.imageSize;
    });
    return images;
}

uint32_t GetWindowStyle(WindowHandle window) {
    uint32_t style = 0;
    WithWindow(window, [&](WindowData& d) { style = d.style; });
    return style;
}

bool SetWindowStyle(WindowHandle window, uint32_t style) {
    return ChangeWindow(window, Change::kToolTips,
                        [&](WindowData& d) { return std::exchange(d.style, style) != style; });
}

std::string ToolbarToolTipText(WindowHandle toolbar, uint16_t command) {
    // Without the style the parent is not asked at all, so its handler need not check for it.
    if (!(GetWindowStyle(toolbar) & tb::kToolTips)) return std::string();
    ToolTipRequest request;
    request.from = toolbar;
    request.id = command;
    // The request lives in this stack frame, so the parent must fill it in while handling the
    // message and must not keep its address. The text it points to is copied into the returned
    // string.
    SendMessage(GetParent(toolbar), msg::kNotify, command, LParam(&request));
    return request.text ? request.text : "";
}

// ---- status bars

WindowHandle CreateStatusBar(WindowHandle parent, uint16_t id) {
    WindowDesc desc;
    desc.parent = parent;
    desc.id = id;
    desc.kind = ControlKind::kStatusBar;
    Rect r;
    GetWindowRect(parent, r);
    // Placed along the bottom edge in the parent's coordinates: a parent of 640 by 480 gives a bar
    // from (0, 458) to (640, 480).
    desc.rect = Rect{0, r.Height() - kStatusHeight, r.Width(), r.Height()};
    const WindowHandle bar = CreateWindow(desc, nullptr);
    // The empty change exists to make the state. Without it StatusParts would return an empty
    // list, and not the one default part, until some other setter ran.
    ChangeStatus(bar, [](StatusBarState&) { return true; });
    return bar;
}

bool StatusSetParts(WindowHandle bar, std::span<const int> rightEdges) {
    // An empty list is refused, so a bar keeps at least one part.
    if (rightEdges.empty()) return false;
    return ChangeStatus(bar, [&](StatusBarState& s) {
        // Parts that remain keep their text and flags, parts cut off lose theirs, and added ones
        // start empty. Going from three parts to two and back to three leaves the third part
        // blank.
        s.parts.resize(rightEdges.size());
        for (size_t i = 0; i < rightEdges.size(); ++i) s.parts[i].right = rightEdges[i];
        return true;
    });
}

std::vector<int> StatusParts(WindowHandle bar) {
    return Read<StatusBarState>(bar, std::vector<int>(), [](StatusBarState& s) {
        std::vector<int> edges;
        for (const auto& p : s.parts) edges.push_back(p.right);
        return edges;
    });
}

bool StatusSetText(WindowHandle bar, int part, const std::string& text, uint32_t flags) {
    bool ok = false;
    // Two results are kept apart: `ok` tells the caller that the part exists, while the lambda's
    // result tells whether text or flags differ. Setting the same text again therefore returns
    // true without reporting a change.
    ChangeStatus(bar, [&](StatusBarState& s) {
        if (part < 0 || size_t(part) >= s.parts.size()) return false;
        ok = true;
        auto& p = s.parts[size_t(part)];
        // Has to be worked out before the assignments, which would make both comparisons come out
        // equal.
        const bool changed = p.text != text || p.flags != flags;
        p.text = text;
        p.flags = flags;
        return changed;
    });
    return ok;
}

std::string StatusText(WindowHandle bar, int part) {
    return Read<StatusBarState>(bar, std::string(), [&](StatusBarState& s) {
        return part >= 0 && size_t(part) < s.parts.size() ? s.parts[size_t(part)].text : std::string();
    });
}

uint32_t StatusTextFlags(WindowHandle bar, int part) {
    return Read<StatusBarState>(bar, uint32_t(0), [&](StatusBarState& s) {
        return part >= 0 && size_t(part) < s.parts.size() ? s.parts[size_t(part)].flags : 0u;
    });
}

bool StatusSetSimple(WindowHandle bar, bool simple) {
    // Only the flag changes. The parts and the simple text are stored separately, so leaving the
    // simple mode brings the parts back with their texts, including any set in the meantime.
    return ChangeStatus(bar, [&](StatusBarState& s) { return std::exchange(s.simple, simple) != simple; });
}

bool StatusIsSimple(WindowHandle bar) {
    return Read<StatusBarState>(bar, false, [](StatusBarState& s) { return s.simple; });
}

bool StatusSetSimpleText(WindowHandle bar, const std::string& text) {
    return ChangeStatus(bar, [&](StatusBarState& s) { return std::exchange(s.simpleText, text) != text; });
}

std::string StatusSimpleText(WindowHandle bar) {
    return Read<StatusBarState>(bar, std::string(), [](StatusBarState& s) { return s.simpleText; });
}

// ---- tool tips

WindowHandle CreateToolTip(WindowHandle owner) {
    WindowDesc desc;
    desc.parent = owner;
    desc.kind = ControlKind::kToolTip;
    return CreateWindow(desc, nullptr);
}

bool ToolTipAddTool(WindowHandle tip, const ToolInfo& tool) {
    return ChangeToolTip(tip, [&](ToolTipState& t) {
        // Duplicates are not looked for: a second tool with the same window and id becomes a
        // further entry, and ToolTipUpdateTipText reaches only the first.
        t.tools.push_back(tool);
        return true;
    });
}

bool ToolTipUpdateTipText(WindowHandle tip, const ToolInfo& tool) {
    bool found = false;
    ChangeToolTip(tip, [&](ToolTipState& t) {
        for (ToolInfo& have : t.tools) {
            if (have.window != tool.window || have.id != tool.id) continue;
            found = true;
            // Ends the search at the first match. `found` is already set, so the caller gets true
            // even when the text was the same.
            return std::exchange(have.text, tool.text) != tool.text;
        }
        return false;
    });
    return found;
}

bool ToolTipActivate(WindowHandle tip, bool active) {
    return ChangeToolTip(tip, [&](ToolTipState& t) { return std::exchange(t.active, active) != active; });
}

bool ToolTipIsActive(WindowHandle tip) {
    // CreateToolTip makes no state, so a control without tools has none yet. The fallback then
    // answers true for a tool-tip control, matching the initial value of `active`, and false for
    // any other window.
    return Read<ToolTipState>(tip, GetWindowKind(tip) == ControlKind::kToolTip,
                              [](ToolTipState& t) { return t.active; });
}

std::vector<ToolInfo> ToolTipTools(WindowHandle tip) {
    return Read<ToolTipState>(tip, std::vector<ToolInfo>(), [](ToolTipState& t) { return t.tools; });
}

// ---- icons, accelerators, repainting

bool SetWindowIcon(WindowHandle window, const BitmapTemplate* icon) {
    // Icons are compared and kept by address: the bitmap must stay alive while it is set, and
    // altering its contents in place does not count as a change here.
    return ChangeWindow(window, Change::kIcon, [&](WindowData& d) { return std::exchange(d.icon, icon) != icon; });
}

const BitmapTemplate* GetWindowIcon(WindowHandle window) {
    const BitmapTemplate* icon = nullptr;
    WithWindow(window, [&](WindowData& d) { icon = d.icon; });
    return icon;
}

bool SetWindowAccelerators(WindowHandle window, const AcceleratorTemplate* table) {
    return ChangeWindow(window, Change::kAccelerators,
                        [&](WindowData& d) { return std::exchange(d.accelerators, table) != table; });
}

const AcceleratorTemplate* GetWindowAccelerators(WindowHandle window) {
    const AcceleratorTemplate* table = nullptr;
    WithWindow(window, [&](WindowData& d) { table = d.accelerators; });
    return table;
}

bool InvalidateWindow(WindowHandle window) { return PostMessage(window, msg::kPaint); }

// ---- fonts

int DefaultTextWidth(const std::string& text) {
    int width = 0;
    // The width so far is passed as the position, because a tab's advance depends on where it
    // starts. For "ab\tc" the sums are 8, 16, then 64 (the tab adds 48), then 72. Counting goes by
    // char, so a character of several bytes counts once for each byte.
    for (char c : text) width += DefaultCharAdvance(c, width);
    return width;
}

FontRole FontRoleOf(const FontDesc& font) {
    // The height may be negative (characters) or positive (cell), hence abs. ScreenHeight(12) is
    // -16, so heights of 16 and -16 are headings and -15 is not. Size is tested before weight, so
    // a large bold font is a heading.
    if (std::abs(font.height) >= -ScreenHeight(12)) return FontRole::kHeading;
    return font.weight >= kWeightBold ? FontRole::kBold : FontRole::kDialog;
}

FontRole ControlFontRole(WindowHandle control) {
    const FontDesc font = GetWindowFont(control);
    // A font equal to the default FontDesc counts as none given, and the style decides. There a
    // heading wins over bold when both bits are set.
    if (font != FontDesc()) return FontRoleOf(font);
    const uint32_t style = GetWindowStyle(control);
    return style & ctl::kHeading ? FontRole::kHeading : style & ctl::kBold ? FontRole::kBold : FontRole::kDialog;
}

// ---- what the user does

bool ClickButton(WindowHandle button) {
    WindowHandle parent = kNoWindow;
    uint16_t id = 0;
    ControlKind kind = ControlKind::kWindow;
    bool usable = false;
    // Everything needed is copied out first, so the check changes and the message to the parent
    // come after this access has ended. For a window that does not exist `usable` stays false.
    WithWindow(button, [&](WindowData& d) {
        parent = d.parent;
        id = d.id;
        kind = d.kind;
        usable = d.enabled && d.visible;
    });
    if (!usable) return false;
    // Any state but unchecked turns to unchecked, so an indeterminate box (2) is cleared by a
    // click rather than checked.
    if (kind == ControlKind::kCheckBox) SetCheck(button, GetCheck(button) ? kUnchecked : kChecked);
    if (kind == ControlKind::kRadioButton)
        for (WindowHandle b : RadioGroup(button)) SetCheck(b, b == button ? kChecked : kUnchecked);
    // Sent after the check states are settled, so the parent reads the new state with GetCheck in
    // its handler.
    SendMessage(parent, msg::kCommand, CommandParam(id, bn::kClicked), LParam(button));
    return true;
}

bool ClickToolbarButton(WindowHandle toolbar, uint16_t command) {
    if (!ToolbarIsButtonEnabled(toolbar, command) || !IsWindowEnabled(toolbar)) return false;
    // Posted, unlike the command of ClickButton: true means that the message was queued, not that
    // the parent has handled it.
    return PostMessage(GetParent(toolbar), msg::kCommand, CommandParam(command, 0), LParam(toolbar));
}

// The first entry with exactly this key and these modifiers decides, since both outcomes return
// from inside the loop; a later entry with the same combination is not reached.
bool TranslateAccelerator(WindowHandle window, uint16_t key, uint8_t modifiers) {
    const AcceleratorTemplate* table = GetWindowAccelerators(window);
    if (!table) return false;
    for (const AccelEntry& e : table->entries) {
        if (e.key != key || e.modifiers != modifiers) continue;
        // A key of a menu entry acts as the entry would: the window sets up
        // the popup that holds it, and a disabled entry gives no command.
        const MenuHandle bar = GetMenu(window);
        // Looks for the first popup of the menu bar that holds the command. If it lies in the
        // second popup, position 0 is skipped and kInitMenuPopup goes out with position 1. If no
        // popup holds it, the loop runs out and the command is posted without any check.
        for (int position = 0; position < GetMenuItemCount(bar); ++position) {
            const MenuHandle popup = GetSubMenu(bar, position);
            if (popup == kNoMenu || !GetMenuEntry(popup, e.command).exists) continue;
            SendMessage(window, msg::kInitMenuPopup, WParam(popup), LParam(position));
            // The entry is read afresh because the handler of kInitMenuPopup may just have enabled
            // or disabled it; a value taken before the message could be stale.
            if (!GetMenuEntry(popup, e.command).Enabled()) return false;
            break;
        }
        return PostMessage(window, msg::kCommand, CommandParam(e.command, bn::kAccelerator), 0);
    }
    return false;
}

} // namespace ls::ui
