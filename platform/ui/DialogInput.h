#pragma once
#include <vector>

#include "Resources.h"
#include "Windows.h"

// What windows and dialogs do with the keyboard and the pointer beyond
// clicks, as Windows' dialog navigation does it: the close button of a
// window's title, the pointer's picture over a control, Escape in a
// dialog, and radio groups that take one tab stop and move by arrow keys.
// The state lives here; a back end draws it and calls the "user" functions
// for the keys a person presses.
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
// Whether Tab stops at the control: an enabled, visible one; of a radio
// group only the checked button (the first usable one when none is).
bool IsTabStop(WindowHandle control);

// ---- what the user does

// Escape in a dialog: the dialog gets kCommand with id 2 (Cancel), as
// Windows' dialog navigation sends it. False for a window that is no dialog.
bool PressEscape(WindowHandle dialog);
// An arrow key on a radio button: the next (or previous) usable button of
// its group, round the end, is clicked (so it is checked and its parent
// told); the button moved to, or kNoWindow when there is none.
WindowHandle MoveInRadioGroup(WindowHandle button, bool forward);

} // namespace ls::ui
