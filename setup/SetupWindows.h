#pragma once
#include <cstdint>

#include "UiTypes.h"

// Message boxes that honour the quiet mode, and the window services of the
// installer, on the window layer (platform/ui).
namespace ls::setup {

// Quiet: IDOK without a box; else a box with the run's caption and the
// information or warning icon.
int MsgBoxInfo(const char* text, ls::ui::WindowHandle owner);
int MsgBoxWarning(const char* text, ls::ui::WindowHandle owner);
// Quiet: the quiet answer; else a box with the caption, the buttons and the
// question icon.
int MsgBoxQuestion(const char* text, uint32_t buttons, ls::ui::WindowHandle owner, int quietAnswer);
// Asks text 919 with Yes and No (quiet: Yes); Yes sets the run's cancelled
// flag and gives 1.
int ConfirmCancel(ls::ui::WindowHandle owner);

// The wait cursor on or off (kept in the run state; a back end that draws
// shows it).
void SetWaitCursor(bool on);
// Keeps the window's size and moves it to the middle of the screen, shown.
void CentreWindow(ls::ui::WindowHandle window);
// With `show`: shows the window and brings it to the front.
void ShowForeground(ls::ui::WindowHandle window, bool show);
// Sizes the window to the screen and shows it.
void FillDesktop(ls::ui::WindowHandle window);

// The control's text from the string of its id, when that is not empty.
void LoadDlgItemText(ls::ui::WindowHandle window, uint16_t controlId);
// LoadDlgItemText for every child of the window (how pages re-text
// themselves after a change of language).
void ReloadControlTexts(ls::ui::WindowHandle window);
void SetDlgItemString(ls::ui::WindowHandle window, uint16_t controlId, const char* text);

} // namespace ls::setup
