// Lists and tab rows: their items, the selection, and a user's choice.
#include "Controls.h"
#include "WindowTable.h"

namespace ls::ui {

using detail::ChangeWindow;
using detail::WindowData;
using detail::WithWindow;

namespace {
bool HasItems(ControlKind k) { return k == ControlKind::kList || k == ControlKind::kTabs; }
} // namespace

int ListAddItem(WindowHandle list, const std::string& text) {
    int index = -1;
    ChangeWindow(list, Change::kItems, [&](WindowData& d) {
        if (!HasItems(d.kind)) return false;
        d.items.push_back(text);
        index = int(d.items.size()) - 1;
        return true;
    });
    return index;
}

bool ListClear(WindowHandle list) {
    bool ok = false;
    ChangeWindow(list, Change::kItems, [&](WindowData& d) {
        ok = HasItems(d.kind);
        if (!ok) return false;
        d.items.clear();
        d.selected = -1;
        return true;
    });
    return ok;
}

std::vector<std::string> ListItems(WindowHandle list) {
    std::vector<std::string> items;
    WithWindow(list, [&](WindowData& d) { items = d.items; });
    return items;
}

std::string ListItemText(WindowHandle list, int index) {
    std::string text;
    WithWindow(list, [&](WindowData& d) {
        if (index >= 0 && size_t(index) < d.items.size()) text = d.items[size_t(index)];
    });
    return text;
}

bool ListSelect(WindowHandle list, int index) {
    bool ok = false;
    ChangeWindow(list, Change::kItems, [&](WindowData& d) {
        ok = HasItems(d.kind) && index >= -1 && index < int(d.items.size());
        if (!ok || d.selected == index) return false;
        d.selected = index;
        return true;
    });
    return ok;
}

int ListSelection(WindowHandle list) {
    int selected = -1;
    WithWindow(list, [&](WindowData& d) { selected = d.selected; });
    return selected;
}

bool ChooseListItem(WindowHandle list, int index) {
    ControlKind kind = ControlKind::kWindow;
    bool usable = false;
    WithWindow(list, [&](WindowData& d) {
        kind = d.kind;
        usable = d.enabled && d.visible;
    });
    if (!usable || !HasItems(kind) || (index < 0 && kind == ControlKind::kTabs)) return false;
    if (!ListSelect(list, index)) return false;
    ListNotify n;
    n.header = NotifyHeader{list, GetDlgCtrlID(list), kind == ControlKind::kTabs ? tcn::kSelChange : lvn::kItemChanged};
    n.item = index;
    SendMessage(GetParent(list), msg::kNotify, n.header.id, LParam(&n));
    return true;
}

} // namespace ls::ui
