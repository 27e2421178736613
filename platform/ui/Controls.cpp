// Buttons, dialogs from templates, toolbars, status bars, tool tips, and
// what a user does with them.
#include "Controls.h"

#include <algorithm>
#include <utility>

#include "DialogInput.h"
#include "Menus.h"
#include "WindowTable.h"

namespace ls::ui {

using detail::ChangeWindow;
using detail::WindowData;
using detail::WithWindow;

namespace {

bool IsCheckable(ControlKind k) { return k == ControlKind::kRadioButton || k == ControlKind::kCheckBox; }

} // namespace

// ---- buttons

bool SetCheck(WindowHandle button, int state) {
    bool checkable = false;
    ChangeWindow(button, Change::kCheck, [&](WindowData& d) {
        checkable = IsCheckable(d.kind);
        return checkable && std::exchange(d.check, state) != state;
    });
    return checkable;
}

int GetCheck(WindowHandle button) {
    int state = 0;
    WithWindow(button, [&](WindowData& d) { state = d.check; });
    return state;
}

bool CheckDlgButton(WindowHandle dialog, uint16_t id, int state) { return SetCheck(GetDlgItem(dialog, id), state); }

int IsDlgButtonChecked(WindowHandle dialog, uint16_t id) { return GetCheck(GetDlgItem(dialog, id)); }

bool CheckRadioButton(WindowHandle dialog, uint16_t first, uint16_t last, uint16_t check) {
    bool found = false;
    for (uint32_t id = first; id <= last; ++id) {
        const WindowHandle b = GetDlgItem(dialog, uint16_t(id));
        if (b == kNoWindow) continue;
        SetCheck(b, id == check ? kChecked : kUnchecked);
        found |= id == check;
    }
    return found;
}

// ---- dialogs

WindowHandle detail::CreateFromTemplate(const DialogTemplate& t, WindowDesc frame, WindowProc proc,
                                        LParam initParam) {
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
        CreateWindow(cs, nullptr);
    }
    WithWindow(dialog, [&](WindowData& d) { d.proc = std::move(proc); });
    SendMessage(dialog, msg::kInitDialog, 0, initParam);
    return dialog;
}

WindowHandle CreateDialogFromTemplate(const ResourceLibrary* library, uint32_t id, WindowHandle parent,
                                      WindowProc proc, LParam initParam) {
    const DialogTemplate* t = library ? library->Dialog(id) : nullptr;
    if (!t) return kNoWindow;
    WindowDesc desc;
    desc.parent = parent;
    desc.text = t->caption ? t->caption : "";
    desc.kind = ControlKind::kDialog;
    return detail::CreateFromTemplate(*t, desc, std::move(proc), initParam);
}

bool SetDlgItemText(WindowHandle dialog, uint16_t id, const std::string& text) {
    return SetWindowText(GetDlgItem(dialog, id), text);
}

bool SetEditLimit(WindowHandle edit, size_t characters) {
    bool ok = false;
    ChangeWindow(edit, Change::kText, [&](WindowData& d) {
        ok = d.kind == ControlKind::kEdit;
        return ok && std::exchange(d.limit, characters) != characters;
    });
    return ok;
}

size_t EditLimit(WindowHandle edit) {
    size_t limit = 0;
    WithWindow(edit, [&](WindowData& d) { limit = d.limit; });
    return limit;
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
    ChangeWindow(bar, Change::kToolbar, [&](WindowData& d) {
        d.buttons.assign(buttons.begin(), buttons.end());
        d.images = images;
        d.imageSize = imageSize;
        return true;
    });
    return bar;
}

bool ToolbarEnableButton(WindowHandle toolbar, uint16_t command, bool enabled) {
    bool found = false;
    ChangeWindow(toolbar, Change::kToolbar, [&](WindowData& d) {
        bool changed = false;
        for (ToolbarButton& b : d.buttons) {
            if (b.command != command || command == 0) continue;
            found = true;
            changed |= std::exchange(b.enabled, enabled) != enabled;
        }
        return changed;
    });
    return found;
}

bool ToolbarIsButtonEnabled(WindowHandle toolbar, uint16_t command) {
    bool enabled = false;
    WithWindow(toolbar, [&](WindowData& d) {
        for (const ToolbarButton& b : d.buttons)
            if (b.command == command && command != 0) enabled = b.enabled;
    });
    return enabled;
}

std::vector<ToolbarButton> ToolbarButtons(WindowHandle toolbar) {
    std::vector<ToolbarButton> buttons;
    WithWindow(toolbar, [&](WindowData& d) { buttons = d.buttons; });
    return buttons;
}

const BitmapTemplate* ToolbarImages(WindowHandle toolbar, int* imageSize) {
    const BitmapTemplate* images = nullptr;
    WithWindow(toolbar, [&](WindowData& d) {
        images = d.images;
        if (imageSize) *imageSize = d.imageSize;
    });
    return images;
}

uint32_t GetWindowStyle(WindowHandle window) {
    uint32_t style = 0;
    WithWindow(window, [&](WindowData& d) { style = d.style; });
    return style;
}

bool SetWindowStyle(WindowHandle window, uint32_t style) {
    return ChangeWindow(window, Change::kToolTips, [&](WindowData& d) { return std::exchange(d.style, style) != style; });
}

std::string ToolbarToolTipText(WindowHandle toolbar, uint16_t command) {
    if (!(GetWindowStyle(toolbar) & tb::kToolTips)) return std::string();
    ToolTipRequest request;
    request.from = toolbar;
    request.id = command;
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
    desc.rect = Rect{0, r.Height() - kStatusHeight, r.Width(), r.Height()};
    const WindowHandle bar = CreateWindow(desc, nullptr);
    ChangeWindow(bar, Change::kStatus, [](WindowData& d) {
        d.parts.assign(1, detail::StatusPartState{});
        return true;
    });
    return bar;
}

bool StatusSetParts(WindowHandle bar, std::span<const int> rightEdges) {
    if (rightEdges.empty()) return false;
    return ChangeWindow(bar, Change::kStatus, [&](WindowData& d) {
        if (d.kind != ControlKind::kStatusBar) return false;
        d.parts.resize(rightEdges.size());
        for (size_t i = 0; i < rightEdges.size(); ++i) d.parts[i].right = rightEdges[i];
        return true;
    });
}

std::vector<int> StatusParts(WindowHandle bar) {
    std::vector<int> edges;
    WithWindow(bar, [&](WindowData& d) {
        for (const auto& p : d.parts) edges.push_back(p.right);
    });
    return edges;
}

bool StatusSetText(WindowHandle bar, int part, const std::string& text, uint32_t flags) {
    bool ok = false;
    ChangeWindow(bar, Change::kStatus, [&](WindowData& d) {
        if (part < 0 || size_t(part) >= d.parts.size()) return false;
        ok = true;
        auto& p = d.parts[size_t(part)];
        const bool changed = p.text != text || p.flags != flags;
        p.text = text;
        p.flags = flags;
        return changed;
    });
    return ok;
}

std::string StatusText(WindowHandle bar, int part) {
    std::string text;
    WithWindow(bar, [&](WindowData& d) {
        if (part >= 0 && size_t(part) < d.parts.size()) text = d.parts[size_t(part)].text;
    });
    return text;
}

uint32_t StatusTextFlags(WindowHandle bar, int part) {
    uint32_t flags = 0;
    WithWindow(bar, [&](WindowData& d) {
        if (part >= 0 && size_t(part) < d.parts.size()) flags = d.parts[size_t(part)].flags;
    });
    return flags;
}

bool StatusSetSimple(WindowHandle bar, bool simple) {
    return ChangeWindow(bar, Change::kStatus, [&](WindowData& d) { return std::exchange(d.simple, simple) != simple; });
}

bool StatusIsSimple(WindowHandle bar) {
    bool simple = false;
    WithWindow(bar, [&](WindowData& d) { simple = d.simple; });
    return simple;
}

bool StatusSetSimpleText(WindowHandle bar, const std::string& text) {
    return ChangeWindow(bar, Change::kStatus, [&](WindowData& d) { return std::exchange(d.simpleText, text) != text; });
}

std::string StatusSimpleText(WindowHandle bar) {
    std::string text;
    WithWindow(bar, [&](WindowData& d) { text = d.simpleText; });
    return text;
}

// ---- tool tips

WindowHandle CreateToolTip(WindowHandle owner) {
    WindowDesc desc;
    desc.parent = owner;
    desc.kind = ControlKind::kToolTip;
    return CreateWindow(desc, nullptr);
}

bool ToolTipAddTool(WindowHandle tip, const ToolInfo& tool) {
    return ChangeWindow(tip, Change::kToolTips, [&](WindowData& d) {
        d.tools.push_back(tool);
        return true;
    });
}

bool ToolTipActivate(WindowHandle tip, bool active) {
    return ChangeWindow(tip, Change::kToolTips, [&](WindowData& d) { return std::exchange(d.active, active) != active; });
}

bool ToolTipIsActive(WindowHandle tip) {
    bool active = false;
    WithWindow(tip, [&](WindowData& d) { active = d.active; });
    return active;
}

std::vector<ToolInfo> ToolTipTools(WindowHandle tip) {
    std::vector<ToolInfo> tools;
    WithWindow(tip, [&](WindowData& d) { tools = d.tools; });
    return tools;
}

// ---- icons, accelerators, repainting

bool SetWindowIcon(WindowHandle window, const BitmapTemplate* icon) {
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

// ---- what the user does

bool ClickButton(WindowHandle button) {
    WindowHandle parent = kNoWindow;
    uint16_t id = 0;
    ControlKind kind = ControlKind::kWindow;
    bool usable = false;
    WithWindow(button, [&](WindowData& d) {
        parent = d.parent;
        id = d.id;
        kind = d.kind;
        usable = d.enabled && d.visible;
    });
    if (!usable) return false;
    if (kind == ControlKind::kCheckBox) SetCheck(button, GetCheck(button) ? kUnchecked : kChecked);
    if (kind == ControlKind::kRadioButton)
        for (WindowHandle b : RadioGroup(button)) SetCheck(b, b == button ? kChecked : kUnchecked);
    SendMessage(parent, msg::kCommand, CommandParam(id, bn::kClicked), LParam(button));
    return true;
}

bool ClickToolbarButton(WindowHandle toolbar, uint16_t command) {
    if (!ToolbarIsButtonEnabled(toolbar, command) || !IsWindowEnabled(toolbar)) return false;
    return PostMessage(GetParent(toolbar), msg::kCommand, CommandParam(command, 0), LParam(toolbar));
}

bool TranslateAccelerator(WindowHandle window, uint16_t key, uint8_t modifiers) {
    const AcceleratorTemplate* table = GetWindowAccelerators(window);
    if (!table) return false;
    for (const AccelEntry& e : table->entries) {
        if (e.key != key || e.modifiers != modifiers) continue;
        // A key of a menu entry acts as the entry would: the window sets up
        // the popup that holds it, and a disabled entry gives no command.
        const MenuHandle bar = GetMenu(window);
        for (int position = 0; position < GetMenuItemCount(bar); ++position) {
            const MenuHandle popup = GetSubMenu(bar, position);
            if (popup == kNoMenu || !GetMenuEntry(popup, e.command).exists) continue;
            SendMessage(window, msg::kInitMenuPopup, WParam(popup), LParam(position));
            if (!GetMenuEntry(popup, e.command).Enabled()) return false;
            break;
        }
        return PostMessage(window, msg::kCommand, CommandParam(e.command, bn::kAccelerator), 0);
    }
    return false;
}

} // namespace ls::ui
