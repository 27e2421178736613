// Lists and tab rows: their columns, items, images and states, the
// selection, hit testing, and what a user does with them.
#include <algorithm>
#include <utility>

#include "Controls.h"
#include "WindowTable.h"

namespace ls::ui {

using detail::ChangeState;
using detail::WindowData;
using detail::WithState;
using detail::WithWindow;

namespace {

// The texts may be fewer than the columns: a missing one reads as empty. With askText set, the
// stored texts are passed over and the parent is asked for each, sub-items included.
struct Item {
    std::vector<std::string> texts; // the item's, then its sub-items'
    bool askText = false;
    int image = -1;
    uint32_t overlay = 0; // lvis::kOverlayMask bits
};

// One item at most is selected and one focused, both kept as indexes into items with -1 for none,
// so whatever inserts or removes items must adjust them.
struct ListState : detail::KindState {
    std::vector<ListColumnDesc> columns;
    std::vector<Item> items;
    int selected = -1;
    int focused = -1;
    ImageList images;
};

bool HasItems(ControlKind k) { return k == ControlKind::kList || k == ControlKind::kTabs; }
bool IsList(ControlKind k) { return k == ControlKind::kList; }

// The function f returns true when it altered the state. Callers that must also report a valid but
// unchanged request keep their own flag beside it.
template <typename F> bool ChangeList(WindowHandle list, F f, bool (*accepts)(ControlKind) = HasItems) {
    return ChangeState<ListState>(list, Change::kItems, accepts, [&](WindowData&, ListState& s) { return f(s); });
}

bool InRange(const ListState& s, int index) { return index >= 0 && size_t(index) < s.items.size(); }

// Moves the selection and the focus to `index` (-1: no selection, the
// focus stays); true when it changed.
bool Select(ListState& s, int index) {
    // Moving only the focus counts too: with item 2 selected and 4 focused, Select(s, 2) returns
    // true.
    const bool changed = s.selected != index || (index >= 0 && s.focused != index);
    s.selected = index;
    if (index >= 0) s.focused = index;
    return changed;
}

// Keeps selection and focus on their items when an item comes or goes at `at`.
void Shift(int& index, int at, int by) {
    // Inserting at 2 moves index 2 to 3 and leaves 1 alone. An index of -1 stays, since `at` is
    // never negative.
    if (index >= at) index += by;
}

} // namespace

// Returns the place the item got, or -1 when the window takes no items and the function below is
// not run.
int ListInsertItem(WindowHandle list, int index, const ListItemDesc& desc) {
    int at = -1;
    ChangeList(list, [&](ListState& s) {
        // A negative index or one past the end appends: with 3 items, both -1 and 7 give 3.
        at = index < 0 || size_t(index) > s.items.size() ? int(s.items.size()) : index;
        s.items.insert(s.items.begin() + at,
                       Item{{desc.text}, desc.askText, desc.image, desc.state & lvis::kOverlayMask});
        Shift(s.selected, at, 1);
        Shift(s.focused, at, 1);
        // Must follow the shifts, or the new selection would itself be pushed on to at + 1.
        // Selecting also moves the focus, so kFocused matters only without kSelected.
        if (desc.state & lvis::kSelected) Select(s, at);
        else if (desc.state & lvis::kFocused) s.focused = at;
        return true;
    });
    return at;
}

int ListAddItem(WindowHandle list, const std::string& text) { return ListInsertItem(list, -1, ListItemDesc{text}); }

// Columns and images stay; only the items go, and with them the selection and the focus.
bool ListClear(WindowHandle list) {
    return ChangeList(list, [](ListState& s) {
        s.items.clear();
        s.selected = s.focused = -1;
        return true;
    });
}

int ListItemCount(WindowHandle list) {
    int n = 0;
    WithState<ListState>(list, [&](ListState& s) { n = int(s.items.size()); });
    return n;
}

std::vector<std::string> ListItems(WindowHandle list) {
    std::vector<std::string> items;
    const int n = ListItemCount(list);
    // Read one by one through ListItemText, so that texts held by the parent are asked for as
    // well, with one message for each.
    for (int i = 0; i < n; ++i) items.push_back(ListItemText(list, i));
    return items;
}

std::string ListItemText(WindowHandle list, int index, int subItem) {
    std::string text;
    bool ask = false;
    WithState<ListState>(list, [&](ListState& s) {
        if (!InRange(s, index) || subItem < 0) return;
        const Item& item = s.items[size_t(index)];
        ask = item.askText;
        if (!ask && size_t(subItem) < item.texts.size()) text = item.texts[size_t(subItem)];
    });
    // The parent is asked only after the state callback has returned. An index out of range leaves
    // `ask` false and gives an empty text.
    if (!ask) return text;
    ListTextRequest request;
    request.header = NotifyHeader{list, GetDlgCtrlID(list), lvn::kGetDispInfo};
    request.item = index;
    request.subItem = subItem;
    // The parent writes its answer into `request`, which lives on this stack frame, so the pointer
    // is good only during the call.
    SendMessage(GetParent(list), msg::kNotify, request.header.id, LParam(&request));
    return request.text;
}

// True when the item exists, even if it had this text already. The askText flag is left alone, so
// an item that has it still gets its shown text from the parent.
bool ListSetItemText(WindowHandle list, int index, int subItem, const std::string& text) {
    bool ok = false;
    ChangeList(list, [&](ListState& s) {
        if (!InRange(s, index) || subItem < 0) return false;
        ok = true;
        Item& item = s.items[size_t(index)];
        // Setting sub-item 3 of an item with one text makes four texts, with 1 and 2 empty.
        if (item.texts.size() <= size_t(subItem)) item.texts.resize(size_t(subItem) + 1);
        return std::exchange(item.texts[size_t(subItem)], text) != text;
    });
    return ok;
}

int ListItemImage(WindowHandle list, int index) {
    int image = -1;
    WithState<ListState>(list, [&](ListState& s) {
        if (InRange(s, index)) image = s.items[size_t(index)].image;
    });
    return image;
}

uint32_t ListItemState(WindowHandle list, int index, uint32_t mask) {
    uint32_t state = 0;
    WithState<ListState>(list, [&](ListState& s) {
        if (!InRange(s, index)) return;
        // Only the overlay is stored with the item; the selected and focused bits are worked out
        // from the list's two indexes.
        state = s.items[size_t(index)].overlay;
        if (s.selected == index) state |= lvis::kSelected;
        if (s.focused == index) state |= lvis::kFocused;
    });
    return state & mask;
}

// Only the bits in `mask` are looked at. The result tells whether the item exists, not whether
// anything changed.
bool ListSetItemState(WindowHandle list, int index, uint32_t state, uint32_t mask) {
    bool ok = false;
    ListNotify n;
    ChangeList(
        list,
        [&](ListState& s) {
            if (!InRange(s, index)) return false;
            ok = true;
            bool changed = false;
            if (mask & lvis::kSelected) {
                if (state & lvis::kSelected) changed |= Select(s, index);
                else if (s.selected == index) changed |= Select(s, -1);
            }
            // The focus can be moved to this item but not taken from it: a cleared kFocused bit is
            // ignored.
            if ((mask & lvis::kFocused) && (state & lvis::kFocused) && s.focused != index) {
                s.focused = index;
                changed = true;
            }
            if (mask & lvis::kOverlayMask) {
                uint32_t& overlay = s.items[size_t(index)].overlay;
                // Overlay bits outside the mask keep their value, and bits of `state` that are no
                // overlay bits are dropped.
                const uint32_t now = (overlay & ~mask) | (state & mask & lvis::kOverlayMask);
                if (now != overlay) {
                    n.item = index;
                    n.oldState = overlay;
                    n.newState = now;
                    // Also the sign, read after the change, that the parent must be told; it stays
                    // unset when only the selection or the focus moved.
                    n.changed = lvis::kOverlayMask;
                    overlay = now;
                    changed = true;
                }
            }
            return changed;
        },
        IsList);
    // As the Windows list view does for any change of an item's state but
    // the program's own selection: the parent hears of it.
    if (n.changed) {
        n.header = NotifyHeader{list, GetDlgCtrlID(list), lvn::kItemChanged};
        SendMessage(GetParent(list), msg::kNotify, n.header.id, LParam(&n));
    }
    return ok;
}

bool ListSelect(WindowHandle list, int index) {
    bool ok = false;
    ChangeList(list, [&](ListState& s) {
        // -1 is valid and clears the selection. `ok` is kept apart from the change, so selecting
        // the selected item again still succeeds.
        ok = index >= -1 && index < int(s.items.size());
        return ok && Select(s, index);
    });
    return ok;
}

int ListSelection(WindowHandle list) {
    int selected = -1;
    WithState<ListState>(list, [&](ListState& s) { selected = s.selected; });
    return selected;
}

int ListFocus(WindowHandle list) {
    int focused = -1;
    WithState<ListState>(list, [&](ListState& s) { focused = s.focused; });
    return focused;
}

bool ListInsertColumn(WindowHandle list, int index, const ListColumnDesc& column) {
    return ChangeList(
        list,
        [&](ListState& s) {
            const size_t at = index < 0 || size_t(index) > s.columns.size() ? s.columns.size() : size_t(index);
            s.columns.insert(s.columns.begin() + long(at), column);
            // Keeps the texts under their columns: inserting at 1 turns {a, b} into {a, "", b}. An
            // item with no text at or after the new column needs no gap.
            for (Item& item : s.items)
                if (item.texts.size() > at) item.texts.insert(item.texts.begin() + long(at), std::string());
            return true;
        },
        IsList);
}

bool ListDeleteColumn(WindowHandle list, int index) {
    bool ok = false;
    ChangeList(
        list,
        [&](ListState& s) {
            if (index < 0 || size_t(index) >= s.columns.size()) return false;
            ok = true;
            s.columns.erase(s.columns.begin() + index);
            // Deleting column 0 removes the item's own text, and the text of sub-item 1 takes its
            // place.
            for (Item& item : s.items)
                if (item.texts.size() > size_t(index)) item.texts.erase(item.texts.begin() + index);
            return true;
        },
        IsList);
    return ok;
}

// A list without columns reports a single one, made from the window's text and its width less the
// scroll bar. It is not stored, so it follows later changes of either.
std::vector<ListColumnDesc> ListColumns(WindowHandle list) {
    std::vector<ListColumnDesc> columns;
    WithWindow(list, [&](WindowData& d) {
        if (!IsList(d.kind)) return;
        const ListState* s = detail::StateOf<ListState>(d);
        if (s && !s->columns.empty()) columns = s->columns;
        else columns.push_back(ListColumnDesc{d.text, d.rect.Width() - kScrollBarWidth});
    });
    return columns;
}

bool ListSetImageList(WindowHandle list, const ImageList& images) {
    return ChangeList(
        list,
        [&](ListState& s) {
            s.images = images;
            return true;
        },
        IsList);
}

ImageList ListImages(WindowHandle list) {
    ImageList images;
    WithState<ListState>(list, [&](ListState& s) { images = s.images; });
    return images;
}

ListHit ListHitTest(WindowHandle list, Point p) {
    ListHit hit;
    Rect r;
    // The header must be ruled out before the division below, which rounds toward zero and would
    // make a point just above the first row a hit on row 0.
    if (!GetWindowRect(list, r) || p.x < 0 || p.x >= r.Width() || p.y < kListHeaderHeight) return hit;
    // With a header of 20 and rows of 16, say, y = 53 gives 33 / 16 = row 2.
    const int row = (p.y - kListHeaderHeight) / kListRowHeight;
    if (row >= ListItemCount(list)) return hit;
    hit.item = row;
    // The icon's strip counts as the icon only for an item that has an image.
    hit.onIcon = p.x < kListIconWidth && ListItemImage(list, row) >= 0;
    return hit;
}

// Clicks and arrow keys both end in ChooseListItem, so the parent hears of them as of any choice
// by the user.
LResult DefListProc(WindowHandle list, uint32_t message, WParam wParam, LParam lParam) {
    if (message == msg::kLButtonDown) {
        const ListHit hit = ListHitTest(list, PointOf(lParam));
        if (hit.item >= 0) ChooseListItem(list, hit.item);
    } else if (message == msg::kKeyDown && (wParam == key::kUp || wParam == key::kDown)) {
        const int focused = ListFocus(list);
        // Without a focus either key goes to item 0. Up from item 0 gives -1, which the check
        // below must stop, since ChooseListItem takes -1 as a wish to clear the selection.
        const int next = focused < 0 ? 0 : wParam == key::kUp ? focused - 1 : focused + 1;
        if (next >= 0 && next < ListItemCount(list)) ChooseListItem(list, next);
    }
    return 0;
}

namespace {

bool Usable(WindowHandle list) { return IsWindowEnabled(list) && IsWindowVisible(list); }

// Sends a real button message, so the list's own procedure decides what the click does. True means
// that it was sent, not that the selection moved.
bool ClickAt(WindowHandle list, int item, int x) {
    if (!Usable(list) || item < 0 || item >= ListItemCount(list)) return false;
    // The middle of the row, the reverse of ListHitTest: taking off the header and dividing by the
    // row height gives `item` again.
    const Point p{x, kListHeaderHeight + item * kListRowHeight + kListRowHeight / 2};
    SendMessage(list, msg::kLButtonDown, 0, PointParam(p));
    return true;
}

} // namespace

bool ClickListIcon(WindowHandle list, int item) { return ClickAt(list, item, kListIconWidth / 2); }

// Just right of the icon's strip, so the hit is on the item but not on its icon.
bool ClickListItem(WindowHandle list, int item) { return ClickAt(list, item, kListIconWidth + 8); }

bool PressListKey(WindowHandle list, uint16_t key) {
    if (!Usable(list) || GetWindowKind(list) != ControlKind::kList) return false;
    SendMessage(list, msg::kKeyDown, key, 0);
    return true;
}

// What a user's choice does, unlike ListSelect: it needs an enabled, visible control and tells the
// parent.
bool ChooseListItem(WindowHandle list, int index) {
    ControlKind kind = ControlKind::kWindow;
    bool usable = false;
    WithWindow(list, [&](WindowData& d) {
        kind = d.kind;
        usable = d.enabled && d.visible;
    });
    // A list may lose its selection, but a row of tabs refuses -1.
    if (!usable || !HasItems(kind) || (index < 0 && kind == ControlKind::kTabs)) return false;
    // Fails only for an index out of range. Choosing the item already selected passes, so the
    // parent is notified again.
    if (!ListSelect(list, index)) return false;
    ListNotify n;
    n.header = NotifyHeader{list, GetDlgCtrlID(list), kind == ControlKind::kTabs ? tcn::kSelChange : lvn::kItemChanged};
    n.item = index;
    // For a cleared selection the parent gets item -1 and no state bits.
    n.newState = index >= 0 ? lvis::kSelected | lvis::kFocused : 0;
    n.changed = lvis::kSelected | lvis::kFocused;
    SendMessage(GetParent(list), msg::kNotify, n.header.id, LParam(&n));
    return true;
}

} // namespace ls::ui
