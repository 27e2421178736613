// Menus made from templates, their entries, and what a user does with them.
#include "Menus.h"

#include <mutex>
#include <unordered_map>
#include <utility>
#include <vector>

#include "WindowTable.h"

namespace ls::ui {

namespace {

// Keeps the menus in one table keyed by handle, where each popup is a menu of its own, tied to its
// parent by handles in both directions. LoadMenu fills the table from a template; a window holds
// just the handle of its menu bar, and the menu remembers that window as owner. Functions called
// from outside take gLock, while the helpers above them expect it to be held. Lookups hand out
// copies, so that messages and presenter calls go out after the lock is released and their
// receivers can call back into the menu functions.
struct Item {
    uint16_t flags = 0;
    uint16_t id = 0;
    std::string text;
    MenuHandle submenu = kNoMenu;
};

struct MenuData {
    std::vector<Item> items;
    MenuHandle parent = kNoMenu;
    WindowHandle owner = kNoWindow; // of a menu bar shown by a window
};

std::mutex gLock;
std::unordered_map<MenuHandle, MenuData> gMenus;
// Raised before use, so the first handle is 1 and 0 stays free for kNoMenu.
MenuHandle gLast = 0;

// Builds the menu of the template entries from `at` to the entry marked
// kEnd; `at` ends behind it. Under gLock.
MenuHandle Build(std::span<const MenuItemTemplate> items, size_t& at, MenuHandle parent) {
    const MenuHandle h = ++gLast;
    gMenus[h].parent = parent;
    while (at < items.size()) {
        const MenuItemTemplate& t = items[at++];
        Item item;
        // kEnd only shapes the template; it is dropped here and does not show up in MenuEntry
        // flags.
        item.flags = uint16_t(t.flags & (mf::kGrayed | mf::kChecked | mf::kPopup | mf::kSeparator));
        item.id = t.id;
        item.text = t.text ? t.text : "";
        // The nested call moves the shared `at` past the popup's entries. With File (popup), Open,
        // Exit (kEnd), Help (kEnd), menu 1 reads entry 0, menu 2 takes entries 1 and 2 and leaves
        // `at` at 3, and menu 1 goes on with Help.
        if (t.flags & mf::kPopup) item.submenu = Build(items, at, h);
        gMenus[h].items.push_back(std::move(item));
        // Tested after the submenu is built, so a popup entry marked kEnd still gets its own
        // entries before it closes this level.
        if (t.flags & mf::kEnd) break;
    }
    return h;
}

// The menu bar above a menu. Under gLock.
MenuHandle Root(MenuHandle m) {
    // Climbs the parent links until a menu has none; a handle that is not in the table comes back
    // unchanged.
    for (auto it = gMenus.find(m); it != gMenus.end() && it->second.parent != kNoMenu; it = gMenus.find(m))
        m = it->second.parent;
    return m;
}

// The first entry with the id in the menu or below. Under gLock.
Item* FindItem(MenuHandle menu, uint16_t id, MenuHandle* holder = nullptr) {
    auto it = gMenus.find(menu);
    if (it == gMenus.end()) return nullptr;
    for (Item& item : it->second.items) {
        // Popups and separators do not match by id, as their template id is 0 and they are no
        // commands. The search goes depth first, so an entry inside a popup wins over one with the
        // same id that follows the popup.
        if (!(item.flags & (mf::kPopup | mf::kSeparator)) && item.id == id) {
            if (holder) *holder = menu;
            return &item;
        }
        if (item.submenu != kNoMenu)
            if (Item* found = FindItem(item.submenu, id, holder)) return found;
    }
    return nullptr;
}

MenuEntry EntryOf(const Item& item) {
    MenuEntry e;
    e.exists = true;
    e.id = item.id;
    e.flags = item.flags;
    e.text = item.text;
    e.submenu = item.submenu;
    return e;
}

void Erase(MenuHandle m) {
    auto it = gMenus.find(m);
    if (it == gMenus.end()) return;
    // The popups go first. Erasing other elements of an unordered_map leaves `it` valid, so the
    // loop can go on after each recursive call.
    for (const Item& item : it->second.items)
        if (item.submenu != kNoMenu) Erase(item.submenu);
    gMenus.erase(m);
}

// Changes the entry under the lock, then tells the presenter of the window
// that shows the menu.
template <typename F> bool ChangeItem(MenuHandle menu, uint16_t id, F f) {
    // `f` edits the entry and returns whether anything changed. The result of ChangeItem only says
    // whether the entry was found: checking an entry that is already checked returns true without
    // telling the presenter.
    WindowHandle owner = kNoWindow;
    bool changed = false;
    {
        std::lock_guard<std::mutex> g(gLock);
        Item* item = FindItem(menu, id);
        if (!item) return false;
        changed = f(*item);
        // The owner is read from the menu bar, because SetMenu records it there and Build leaves
        // it unset on popups.
        auto root = gMenus.find(Root(menu));
        if (root != gMenus.end()) owner = root->second.owner;
    }
    // This must stay outside the lock: the presenter reads the entry back through functions that
    // take gLock, and a std::mutex cannot be taken twice by one thread.
    if (changed && owner != kNoWindow)
        if (WindowPresenter* p = Presenter()) p->Changed(owner, Change::kMenu);
    return true;
}

bool SetFlag(Item& item, uint16_t flag, bool on) {
    // Flags 0x0008 with kGrayed switched on become 0x0009 and give true; a second call leaves
    // 0x0009 and gives false.
    const uint16_t before = item.flags;
    item.flags = on ? uint16_t(item.flags | flag) : uint16_t(item.flags & ~flag);
    return before != item.flags;
}

} // namespace

MenuHandle LoadMenu(const ResourceLibrary* library, uint32_t id) {
    const MenuTemplate* t = library ? library->Menu(id) : nullptr;
    // An empty template counts as a missing one, so Build starts with at least one entry.
    if (!t || t->items.empty()) return kNoMenu;
    std::lock_guard<std::mutex> g(gLock);
    size_t at = 0;
    return Build(t->items, at, kNoMenu);
}

bool DestroyMenu(MenuHandle menu) {
    WindowHandle owner = kNoWindow;
    {
        std::lock_guard<std::mutex> g(gLock);
        auto it = gMenus.find(menu);
        if (it == gMenus.end()) return false;
        owner = it->second.owner;
        Erase(menu);
    }
    if (owner != kNoWindow && GetMenu(owner) == menu) SetMenu(owner, kNoMenu);
    return true;
}

bool SetMenu(WindowHandle window, MenuHandle menu) {
    {
        std::lock_guard<std::mutex> g(gLock);
        // kNoMenu skips the lookup and takes the menu bar away; an unknown handle fails before the
        // window is touched.
        if (menu != kNoMenu) {
            auto it = gMenus.find(menu);
            if (it == gMenus.end()) return false;
            it->second.owner = window;
        }
    }
    return detail::ChangeWindow(window, Change::kMenu, [&](detail::WindowData& d) {
        d.menu = menu;
        return true;
    });
}

MenuHandle GetMenu(WindowHandle window) {
    MenuHandle m = kNoMenu;
    detail::WithWindow(window, [&](detail::WindowData& d) { m = d.menu; });
    std::lock_guard<std::mutex> g(gLock);
    // A window may still hold the handle of a menu that has since been destroyed; callers get
    // kNoMenu for it.
    return gMenus.count(m) ? m : kNoMenu;
}

int GetMenuItemCount(MenuHandle menu) {
    std::lock_guard<std::mutex> g(gLock);
    auto it = gMenus.find(menu);
    // -1 tells an unknown menu from an empty one, which gives 0.
    return it == gMenus.end() ? -1 : int(it->second.items.size());
}

MenuEntry GetMenuEntryAt(MenuHandle menu, int position) {
    std::lock_guard<std::mutex> g(gLock);
    auto it = gMenus.find(menu);
    // The default entry has `exists` false and `submenu` kNoMenu, which is what GetSubMenu passes
    // on for a bad position.
    if (it == gMenus.end() || position < 0 || size_t(position) >= it->second.items.size()) return MenuEntry{};
    return EntryOf(it->second.items[size_t(position)]);
}

MenuEntry GetMenuEntry(MenuHandle menu, uint16_t id) {
    std::lock_guard<std::mutex> g(gLock);
    const Item* item = FindItem(menu, id);
    return item ? EntryOf(*item) : MenuEntry{};
}

MenuHandle GetSubMenu(MenuHandle menu, int position) { return GetMenuEntryAt(menu, position).submenu; }

bool EnableMenuItem(MenuHandle menu, uint16_t id, bool enabled) {
    return ChangeItem(menu, id, [&](Item& item) { return SetFlag(item, mf::kGrayed, !enabled); });
}

bool CheckMenuItem(MenuHandle menu, uint16_t id, bool checked) {
    return ChangeItem(menu, id, [&](Item& item) { return SetFlag(item, mf::kChecked, checked); });
}

bool SetMenuItemText(MenuHandle menu, uint16_t id, const std::string& text) {
    // std::exchange stores the new text and returns the old one, so the comparison tells whether
    // the text differed.
    return ChangeItem(menu, id, [&](Item& item) { return std::exchange(item.text, text) != text; });
}

MenuHandle OpenMenuPopup(WindowHandle window, int position) {
    const MenuHandle popup = GetSubMenu(GetMenu(window), position);
    if (popup == kNoMenu) return kNoMenu;
    // No lock is held here, so the window's procedure can enable, check or rename entries while it
    // handles the message.
    SendMessage(window, msg::kInitMenuPopup, WParam(popup), LParam(position));
    return popup;
}

void SelectMenuEntry(WindowHandle window, MenuHandle menu, uint16_t id) {
    // An id that is not found gives flags 0, and the message is sent all the same.
    const MenuEntry e = GetMenuEntry(menu, id);
    SendMessage(window, msg::kMenuSelect, CommandParam(id, e.flags), LParam(menu));
}

void CloseMenu(WindowHandle window) { SendMessage(window, msg::kMenuSelect, CommandParam(0, kMenuClosed), 0); }

bool ChooseMenuEntry(WindowHandle window, uint16_t id) {
    const MenuEntry e = GetMenuEntry(GetMenu(window), id);
    // Enabled() is also false for an entry that does not exist, so one test covers both cases.
    if (!e.Enabled()) return false;
    return PostMessage(window, msg::kCommand, CommandParam(id, 0), 0);
}

} // namespace ls::ui
