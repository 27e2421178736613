#pragma once
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "Resources.h"
#include "Windows.h"

// The controls of the window layer beyond plain windows: buttons with a
// check state, dialogs made from templates, toolbars, status bars and
// tool-tip controls. Their state lives here, so that tests read it without a
// display and a back end draws it. What a user does (a click, a key) comes
// in through the "user" functions, which a back end or a test calls.
namespace ls::ui {

// Notification codes of kCommand from controls.
namespace bn {
inline constexpr uint16_t kClicked = 0;
inline constexpr uint16_t kAccelerator = 1; // the command came from an accelerator
} // namespace bn

// ---- buttons

inline constexpr int kUnchecked = 0;
inline constexpr int kChecked = 1;
inline constexpr int kIndeterminate = 2; // a check box that is neither on nor off

// The check state of a radio button or check box (0 for other windows).
bool SetCheck(WindowHandle button, int state);
int GetCheck(WindowHandle button);
bool CheckDlgButton(WindowHandle dialog, uint16_t id, int state);
int IsDlgButtonChecked(WindowHandle dialog, uint16_t id);
// Checks `check` and unchecks the other buttons with ids from `first` to `last`.
bool CheckRadioButton(WindowHandle dialog, uint16_t first, uint16_t last, uint16_t check);

// ---- dialogs

// Makes the dialog of the template, owned by the calling thread: the dialog
// window (kind kDialog, the caption as its text, hidden), then each control
// as a child, then sends the dialog kInitDialog with `initParam`; then the
// focus goes to its first tab stop (FirstTabStop in DialogInput.h) unless
// the procedure moved the focus itself. kNoWindow when the library has no
// such template.
WindowHandle CreateDialogFromTemplate(const ResourceLibrary* library, uint32_t id, WindowHandle parent, WindowProc proc,
                                      LParam initParam = 0);
// Sets the text of the dialog's control `id`.
bool SetDlgItemText(WindowHandle dialog, uint16_t id, const std::string& text);
// The most characters a user may type into an edit (0: no limit); the
// program's own texts are not cut.
bool SetEditLimit(WindowHandle edit, size_t characters);
size_t EditLimit(WindowHandle edit);
// An edit the user may read but not change (ctl::kReadOnly), at any time; a
// read-only edit shows the start of its text, an editable one its end.
bool SetEditReadOnly(WindowHandle edit, bool readOnly);
// Undoes the user's typing since the program last set the edit's text: that
// text comes back, and a second undo brings the typing back. False for no edit.
bool EditUndo(WindowHandle edit);

// Notification codes of kCommand from edits (lParam: the edit).
namespace en {
inline constexpr uint16_t kKillFocus = 0x0200; // the edit lost the keyboard focus
} // namespace en

// ---- notifications

// What every kNotify from a control begins with: the control, its id and
// the notification's code.
struct NotifyHeader {
    WindowHandle from = kNoWindow;
    uint16_t id = 0;
    uint32_t code = 0;
};

// ---- lists and tab rows

// Codes of their kNotify, in Windows' values.
namespace lvn {
inline constexpr uint32_t kItemChanged = 0xFFFFFF9Bu; // an item's state changed (LVN_ITEMCHANGED)
inline constexpr uint32_t kGetDispInfo = 0xFFFFFF6Au; // the list asks for an item's text (LVN_GETDISPINFOA)
} // namespace lvn
namespace tcn {
inline constexpr uint32_t kSelChange = 0xFFFFFDD9u; // another tab was chosen (TCN_SELCHANGE)
} // namespace tcn

// The states of a list's items, in Windows' values: the focus, the
// selection, and an overlay image (1 to 15) drawn over the item's image.
namespace lvis {
inline constexpr uint32_t kFocused = 0x0001;
inline constexpr uint32_t kSelected = 0x0002;
inline constexpr uint32_t kOverlayMask = 0x0F00;
inline constexpr uint32_t Overlay(int overlay) { return uint32_t(overlay) << 8; }
} // namespace lvis

// kNotify's lParam from a list or tab row. For a user's choice: the item
// now selected (-1 none); for a change of an item's overlay: that item, its
// state before and after, and the state bits that changed.
struct ListNotify {
    NotifyHeader header;
    int item = -1;
    uint32_t newState = 0;
    uint32_t oldState = 0;
    uint32_t changed = 0;
};

// kNotify's lParam when a list asks its parent for the text of an item
// whose texts the parent keeps (ListItemDesc::askText): the parent puts the
// text of the item's column `subItem` into `text`.
struct ListTextRequest {
    NotifyHeader header; // code lvn::kGetDispInfo
    int item = 0;
    int subItem = 0;
    std::string text;
};

// Small pictures of a list's items: icons of the program, one size, and the
// overlay images (1 to 15) that item states name, each one of the images.
struct ImageList {
    int size = 16;
    std::vector<const BitmapTemplate*> images;
    int overlays[16] = {-1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1};
    // The image drawn over an item in state `state` (its overlay); -1 for none.
    int OverlayOf(uint32_t state) const {
        const uint32_t overlay = (state & lvis::kOverlayMask) >> 8;
        return overlay ? overlays[overlay] : -1;
    }
};

struct ListColumnDesc {
    std::string title;
    int width = 0; // pixels
};

struct ListItemDesc {
    std::string text;
    bool askText = false; // the texts of every column are asked of the parent
    int image = -1;       // in the list's image list; -1 for none
    uint32_t state = 0;   // lvis:: bits; a selected item becomes the one selected
};

// A list (kList) shows its columns side by side, each item a row with the
// item's text in the first column and its sub-items' texts in the others,
// its image at the left of the first. Until a column is inserted the list
// has one, titled with the list's text. A tab row (kTabs) has items only.
// The program's own changes tell nobody, but for a change of an item's
// overlay, which sends the parent lvn::kItemChanged; a user's choice
// (ChooseListItem) notifies the parent as well. There is no sorting.
int ListAddItem(WindowHandle list, const std::string& text); // the new item's index; -1 for no list
// Inserts the item before `index` (-1 or past the items: at the end).
int ListInsertItem(WindowHandle list, int index, const ListItemDesc& item);
bool ListClear(WindowHandle list);
int ListItemCount(WindowHandle list);
// The items' texts (first column) as the list shows them.
std::vector<std::string> ListItems(WindowHandle list);
// The text of the item's column `subItem`, asked of the parent for an item
// whose texts it keeps; "" past the items.
std::string ListItemText(WindowHandle list, int index, int subItem = 0);
bool ListSetItemText(WindowHandle list, int index, int subItem, const std::string& text);
int ListItemImage(WindowHandle list, int index); // -1 for none
// The item's lvis:: state bits within `mask`; 0 past the items.
uint32_t ListItemState(WindowHandle list, int index, uint32_t mask);
// Sets the bits of `mask` to those of `state`; selecting an item selects
// and focuses it alone. False past the items.
bool ListSetItemState(WindowHandle list, int index, uint32_t state, uint32_t mask);
// Selects and focuses the item (-1: none selected); false for an index past the items.
bool ListSelect(WindowHandle list, int index);
int ListSelection(WindowHandle list); // -1 for none
int ListFocus(WindowHandle list);     // -1 for none

bool ListInsertColumn(WindowHandle list, int index, const ListColumnDesc& column);
bool ListDeleteColumn(WindowHandle list, int index);
// The columns as the list shows them (the one titled with the list's text
// while none was inserted).
std::vector<ListColumnDesc> ListColumns(WindowHandle list);
bool ListSetImageList(WindowHandle list, const ImageList& images);
ImageList ListImages(WindowHandle list);

// The width of a vertical scroll bar, which a list's columns leave room for.
inline constexpr int kScrollBarWidth = 16;
// A list's frame, inside its rect on every side: its client area
// (GetClientRect) is what lies within.
inline constexpr int kListBorderWidth = 1;

// Where a list draws its rows (in its own coordinates): below a header of
// kListHeaderHeight, each row kListRowHeight high, the image of an item in
// the first kListIconWidth pixels of its row.
inline constexpr int kListHeaderHeight = 24;
inline constexpr int kListRowHeight = 20;
inline constexpr int kListIconWidth = 20;

struct ListHit {
    int item = -1; // -1: no item
    bool onIcon = false;
};
ListHit ListHitTest(WindowHandle list, Point p);

// What a list does with the messages its procedure does not take (the
// procedure of every list made from a template; a subclass passes the rest
// to it): a left button pressed on an item chooses it (ChooseListItem), the
// keys up and down choose the item above or below the focused one.
LResult DefListProc(WindowHandle list, uint32_t message, WParam wParam, LParam lParam);

// The point of kLButtonDown's lParam: x in the low word, y in the high word.
inline LParam PointParam(Point p) { return LParam(uint32_t(uint16_t(p.x)) | uint32_t(uint16_t(p.y)) << 16); }
inline Point PointOf(LParam lParam) {
    return Point{int16_t(uint32_t(lParam) & 0xFFFF), int16_t((uint32_t(lParam) >> 16) & 0xFFFF)};
}

// ---- multi-line edit controls

// The width of a character in the default font of controls, in pixels:
// 8 for every character, a tab reaching to the next multiple of 64.
inline constexpr int kDefaultCharWidth = 8;
inline int DefaultCharAdvance(char c, int x) { return c == '\t' ? (x / 64 + 1) * 64 - x : kDefaultCharWidth; }
// The width of a text in that measure, as the headless back end tells it.
int DefaultTextWidth(const std::string& text);

// The lines of a multi-line edit control (kEdit with ctl::kMultiLine): its
// text broken at each line end ("\r\n", "\n" or "\r") and wrapped at the
// control's width, after the last blank or tab that fits (blanks and tabs
// past the edge stay on their line) or, in a word wider than the control,
// before the character that does not fit. A line end at the end of the text
// opens no further line; an empty text has none. 0 for other windows.
size_t EditLineCount(WindowHandle edit);
// Line `line` (from 0) without its line end, at most `maxChars` characters;
// "" when there is no such line.
std::string EditGetLine(WindowHandle edit, size_t line, size_t maxChars);

// ---- toolbars

namespace tb {
inline constexpr uint32_t kFlat = 0x0800;
inline constexpr uint32_t kTransparent = 0x8000;
inline constexpr uint32_t kToolTips = 0x0100; // the buttons show tool tips
inline constexpr uint32_t kBorder = 0x00800000;
} // namespace tb

struct ToolbarButton {
    uint16_t command = 0; // 0 for a separator
    int image = -1;       // index in the image strip; -1 for a separator
    bool enabled = true;
};

// A toolbar at the top of `parent` with the buttons; the images are a strip
// of `imageSize` x `imageSize` pictures. kNoWindow when `images` is null.
WindowHandle CreateToolbar(WindowHandle parent, uint16_t id, uint32_t style, const BitmapTemplate* images,
                           int imageSize, std::span<const ToolbarButton> buttons);
bool ToolbarEnableButton(WindowHandle toolbar, uint16_t command, bool enabled);
bool ToolbarIsButtonEnabled(WindowHandle toolbar, uint16_t command);
std::vector<ToolbarButton> ToolbarButtons(WindowHandle toolbar);
const BitmapTemplate* ToolbarImages(WindowHandle toolbar, int* imageSize = nullptr);
// The window's style bits (for a toolbar: tb::...).
uint32_t GetWindowStyle(WindowHandle window);
bool SetWindowStyle(WindowHandle window, uint32_t style);

// ---- status bars

inline constexpr int kStatusHeight = 22;
inline constexpr uint32_t kNoBorders = 0x0100; // a part drawn without its frame

// A status bar at the bottom of `parent`, one part over the whole width.
WindowHandle CreateStatusBar(WindowHandle parent, uint16_t id);
// The parts end at the given right edges (-1: at the right edge of the bar).
bool StatusSetParts(WindowHandle bar, std::span<const int> rightEdges);
std::vector<int> StatusParts(WindowHandle bar);
// A text starting with "\t" is centred, with "\t\t" aligned right.
bool StatusSetText(WindowHandle bar, int part, const std::string& text, uint32_t flags = 0);
std::string StatusText(WindowHandle bar, int part);
uint32_t StatusTextFlags(WindowHandle bar, int part);
// The simple mode shows one text over the whole bar (menu help).
bool StatusSetSimple(WindowHandle bar, bool simple);
bool StatusIsSimple(WindowHandle bar);
bool StatusSetSimpleText(WindowHandle bar, const std::string& text);
std::string StatusSimpleText(WindowHandle bar);

// ---- tool tips

struct ToolInfo {
    WindowHandle window = kNoWindow; // the window the tool lies in
    uint32_t id = 0;                 // for a status bar: the part
    std::string text;
};

// A tool-tip control owned by `owner`; its tools show their texts while it
// is active (it starts active).
WindowHandle CreateToolTip(WindowHandle owner);
bool ToolTipAddTool(WindowHandle tip, const ToolInfo& tool);
// Gives the tool of the same window and id the text of `tool`; false when
// the control has no such tool.
bool ToolTipUpdateTipText(WindowHandle tip, const ToolInfo& tool);
bool ToolTipActivate(WindowHandle tip, bool active);
bool ToolTipIsActive(WindowHandle tip);
std::vector<ToolInfo> ToolTipTools(WindowHandle tip);

// A tool asks its owner for its text: kNotify with wParam the tool's id and
// lParam a ToolTipRequest*; the owner points `text` at a text that stays
// valid after it returns.
inline constexpr uint32_t kNeedText = 0xFFFFFDF9u; // TTN_GETDISPINFO
struct ToolTipRequest {
    WindowHandle from = kNoWindow;
    uint16_t id = 0;
    uint32_t code = kNeedText;
    const char* text = nullptr;
};
// Asks the parent of `toolbar` for the text of the button `command`: the
// text, or "" when there is none or the toolbar has no tool-tip style.
std::string ToolbarToolTipText(WindowHandle toolbar, uint16_t command);

// ---- icons, accelerators, repainting

bool SetWindowIcon(WindowHandle window, const BitmapTemplate* icon);
const BitmapTemplate* GetWindowIcon(WindowHandle window);
// The accelerators that the back end turns into commands for the window.
bool SetWindowAccelerators(WindowHandle window, const AcceleratorTemplate* table);
const AcceleratorTemplate* GetWindowAccelerators(WindowHandle window);
// Posts kPaint to the window unless one is waiting already.
bool InvalidateWindow(WindowHandle window);

// ---- fonts

// The fonts a back end draws controls in: the dialog font, its bold face
// and the larger bold face of headings.
enum class FontRole : uint8_t { kDialog, kBold, kHeading };
// The height on the screen of a font of `points` points, as Windows
// takes it (the characters without the leading): -(points x 96 / 72).
inline constexpr int ScreenHeight(int points) { return -((points * 96 + 36) / 72); }
// The role of a font: 12 points or more high (ScreenHeight(12) = -16 or a
// cell of 16 pixels) is a heading, a weight of 700 or more bold, any other
// the dialog font.
FontRole FontRoleOf(const FontDesc& font);
// The role a control is drawn in: its font's when it was given one, else
// by its style (ctl::kHeading, ctl::kBold).
FontRole ControlFontRole(WindowHandle control);

// ---- what the user does

// A click: a radio button checks itself and unchecks the others of its
// group, a check box toggles; then the parent gets kCommand (id,
// bn::kClicked) with the button as lParam. Nothing for a disabled or hidden
// control.
bool ClickButton(WindowHandle button);
// The user chooses an item of a list or tab row (-1: clears a list's
// selection): it is selected, and the parent gets kNotify with a ListNotify
// (lvn::kItemChanged for a list, tcn::kSelChange for tabs). Nothing for a
// disabled or hidden control or an index past the items.
bool ChooseListItem(WindowHandle list, int index);
// The user types into an edit: its whole text now reads `text` (cut to the
// edit's limit); the program's last text stays for EditUndo. Nothing for a
// disabled, hidden or read-only edit.
bool TypeText(WindowHandle edit, const std::string& text);
// The left button pressed on the icon or on the text of a list's item:
// kLButtonDown at that point to the list's procedure. Nothing for a disabled
// or hidden list or an index past the items.
bool ClickListIcon(WindowHandle list, int item);
bool ClickListItem(WindowHandle list, int item);
// A key pressed in a list (key::...): kKeyDown to the list's procedure.
bool PressListKey(WindowHandle list, uint16_t key);
// A click on an enabled toolbar button posts kCommand (command, 0) to the
// toolbar's parent.
bool ClickToolbarButton(WindowHandle toolbar, uint16_t command);
// A key with modifiers (accel::...): when the window's accelerator table
// holds it, kCommand (command, bn::kAccelerator) is posted; true then. When
// the command is an entry of the window's menu, the window is first sent
// kInitMenuPopup for the popup that holds it, and nothing is posted (false)
// when the entry is disabled then.
bool TranslateAccelerator(WindowHandle window, uint16_t key, uint8_t modifiers);

} // namespace ls::ui
