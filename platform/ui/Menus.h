#pragma once
#include <cstdint>
#include <string>

#include "Resources.h"
#include "Windows.h"

// Menus of the window layer: menu bars and their popups made from menu
// templates, entries found by their command id anywhere below a menu, and
// what a user does with them (opening a popup, choosing an entry), which a
// back end or a test calls.
namespace ls::ui {

// A menu; 0 is none. Handles are not reused while the process runs.
using MenuHandle = uint32_t;
inline constexpr MenuHandle kNoMenu = 0;

// kMenuSelect with these flags and no menu: the menu was closed.
inline constexpr uint16_t kMenuClosed = 0xFFFF;

// The menu of the template as a new menu bar; kNoMenu when the library has
// no such menu.
MenuHandle LoadMenu(const ResourceLibrary* library, uint32_t id);
// Destroys the menu and its popups; a window that shows it loses it.
bool DestroyMenu(MenuHandle menu);
// Shows the menu as the window's menu bar (kNoMenu: none); the menu shown
// before is not destroyed.
bool SetMenu(WindowHandle window, MenuHandle menu);
MenuHandle GetMenu(WindowHandle window);

struct MenuEntry {
    bool exists = false;
    uint16_t id = 0;
    uint16_t flags = 0; // mf::kPopup, mf::kSeparator, mf::kGrayed, mf::kChecked
    std::string text;
    MenuHandle submenu = kNoMenu; // of a popup entry
    bool Enabled() const { return exists && !(flags & mf::kGrayed); }
    bool Checked() const { return exists && (flags & mf::kChecked); }
};

int GetMenuItemCount(MenuHandle menu);
// The entry at the position of the menu itself.
MenuEntry GetMenuEntryAt(MenuHandle menu, int position);
// The first entry with the command id in the menu or below it.
MenuEntry GetMenuEntry(MenuHandle menu, uint16_t id);
// The popup at the position; kNoMenu when that entry is none.
MenuHandle GetSubMenu(MenuHandle menu, int position);
// Change the entry with the command id (in the menu or below it); false
// when there is none.
bool EnableMenuItem(MenuHandle menu, uint16_t id, bool enabled);
bool CheckMenuItem(MenuHandle menu, uint16_t id, bool checked);
bool SetMenuItemText(MenuHandle menu, uint16_t id, const std::string& text);

// ---- what the user does

// Opening the popup at `position` of the window's menu bar: the window is
// sent kInitMenuPopup (wParam the popup, lParam the position) so that it
// sets the entries. The popup, kNoMenu when there is none.
MenuHandle OpenMenuPopup(WindowHandle window, int position);
// Pointing at an entry sends kMenuSelect (wParam: id and flags, lParam: the
// menu); CloseMenu sends it with kMenuClosed and no menu.
void SelectMenuEntry(WindowHandle window, MenuHandle menu, uint16_t id);
void CloseMenu(WindowHandle window);
// Choosing an enabled entry of the window's menu posts kCommand (id, 0);
// false for an entry that does not exist or is disabled.
bool ChooseMenuEntry(WindowHandle window, uint16_t id);

} // namespace ls::ui
