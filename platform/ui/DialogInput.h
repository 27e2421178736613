#pragma once
#include <vector>

#include "Resources.h"
#include "Windows.h"

// What windows and dialogs do with the keyboard and the pointer beyond
// clicks, as Windows' dialog navigation does it: the close button of a
// window's title, the pointer's picture over a control, the controls Tab
// stops at and their order, the focus a dialog opens with, Return and
// Escape in a dialog, and radio groups that take one tab stop and move by
// arrow keys. The state lives here; a back end draws it and calls the
// "user" functions for the keys a person presses.
namespace ls::ui {

// The close button of the window's title (and its close key): a disabled one
// is greyed where the desktop can show that, and does nothing.
bool EnableCloseButton(WindowHandle window, bool enabled);
bool IsCloseButtonEnabled(WindowHandle window);

// The pointer's picture while it is over the control; null for the usual
// arrow. `hotSpot` is the point of the picture that points.
bool SetControlCursor(WindowHandle control, const BitmapTemplate* cursor, Point hotSpot = {});
const BitmapTemplate* GetControlCursor(WindowHandle control, Point* hotSpot = nullptr);

// The radio buttons of the group that holds `button`, in their order: from
// the one marked ctl::kGroup up to the next one so marked. Empty for a
// window that is no radio button.
std::vector<WindowHandle> RadioGroup(WindowHandle button);
// Whether `control` is `window` or one of its children's, at any depth.
bool IsWithin(WindowHandle control, WindowHandle window);
// Whether Tab stops at the control: one that takes input (a push button, a
// check box, an edit, read-only or not, a list or a tab row; of a radio group
// only the checked button, the first usable one when none is), enabled and
// shown. Texts, frames, pictures and lines take none.
bool IsTabStop(WindowHandle control);
// The tab stops of a dialog or sheet in the order Tab visits them: its
// controls in their order, with a sheet's page that is shown before the
// sheet's own buttons and tab row (the page lies over them, as on Windows).
std::vector<WindowHandle> TabStops(WindowHandle window);
// The first of them, which a dialog or a page opens with; kNoWindow for none.
WindowHandle FirstTabStop(WindowHandle window);
// The tab stop after `from` (before it when `forward` is false), round the
// end; from a control that is none (or kNoWindow), the first (the last).
// kNoWindow when the window has none.
WindowHandle NextTabStop(WindowHandle window, WindowHandle from, bool forward);
// The button Return presses in the dialog or sheet when no push button has
// the focus: its button of style ctl::kDefault that is enabled and shown
// (a sheet's Next, Finish or OK); kNoWindow for none.
WindowHandle DefaultButton(WindowHandle window);

// ---- what the user does

// Escape in a dialog: the dialog gets kCommand with id 2 (Cancel), as
// Windows' dialog navigation sends it. False for a window that is no dialog.
bool PressEscape(WindowHandle dialog);
// Return in a dialog or sheet: the push button of it with the focus is
// clicked, else its default button (DefaultButton); false when there is none.
bool PressReturn(WindowHandle window);
// An arrow key on a radio button: the next (or previous) usable button of
// its group, round the end, is clicked (so it is checked and its parent
// told); the button moved to, or kNoWindow when there is none.
WindowHandle MoveInRadioGroup(WindowHandle button, bool forward);
// Where an arrow key on a push button or a check box moves the focus: to
// the next (or previous) one of the push buttons and check boxes beside it
// (of the same parent: a page's, or a sheet's own buttons) that Tab stops
// at, round the end, as Windows' dialogs move within a group, never into a
// list or a tab row, whose arrows would then change its choice; kNoWindow
// when there is none.
WindowHandle NeighbourTabStop(WindowHandle control, bool forward);
// Ctrl+Tab or Ctrl+PageDown in a property sheet (Ctrl+Shift+Tab or
// Ctrl+PageUp back): the next (previous) page's tab is chosen, round the
// end, as a click on it would choose it (the page shown may refuse to be
// left). False for a sheet without tabs (a wizard goes on by its buttons)
// and a window that is no sheet.
bool TurnSheetPage(WindowHandle sheet, bool forward);
// The dialog keys: what a key (key::..., with accel:: modifiers) pressed in
// a window where the focus is does, the one rule both back ends take keys
// by. In a sheet, Ctrl+Tab, Ctrl+PageDown and back turn its pages from any
// control (TurnSheetPage); Tab (with accel::kShift backwards, not with
// Ctrl or Alt) moves the focus to the next tab stop; Up, Down, Space and
// the numeric pad's + and - go to a list with the focus (PressListKey); the
// arrows move a radio group's choice with the focus (MoveInRadioGroup) or
// the focus among a push button's or check box's neighbours
// (NeighbourTabStop), and Space clicks the button, check box or radio
// button with the focus; in a dialog or sheet, Return presses the focused
// or the default button (PressReturn) and Escape is Cancel (a sheet's
// close, a dialog's PressEscape).
//
// TakesDialogKey: whether the window takes the key from the control with the
// focus, which then does not get it, also where the key has nothing to do
// there (an arrow on a button without neighbours, Ctrl+Tab in a wizard).
// PressDialogKey: does what the key does; false when it does nothing there.
bool TakesDialogKey(WindowHandle window, uint16_t key, uint8_t modifiers = 0);
bool PressDialogKey(WindowHandle window, uint16_t key, uint8_t modifiers = 0);

} // namespace ls::ui
