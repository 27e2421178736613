#pragma once
#include <cstdint>

#include "ProcessStart.h"
#include "Windows.h"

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

// The wait cursor on or off, through the window back end.
void SetWaitCursor(bool on);
// Waits up to `waitMs` (ChildProcess::kInfinite: as long as it runs) for a
// program the installer started, the windows kept drawn meanwhile and what
// the user clicks or types dropped (ls::ui::KeepDrawn). True when it ended.
bool WaitForProgram(ls::platform::ChildProcess& program, uint32_t waitMs);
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

// ---- fonts of controls (a control keeps its font as its font property)

// The font every control of the wizard's pages starts with: "MS Shell Dlg" 8.
inline const ls::ui::FontDesc kDialogFont{"MS Shell Dlg", -11, ls::ui::kWeightNormal};
// Gives the control the font; writes "SetDlgItemFont(%X,%X)" with the
// control and the font (its weight and height as one number).
void SetDlgItemFont(ls::ui::WindowHandle control, const ls::ui::FontDesc& font);
// The control's font with another weight (700 bold).
void SetDlgItemFontWeight(ls::ui::WindowHandle control, int weight);
// A font of the face, size in points and weight for the control (its height
// -(points x 96 / 72), 96 pixels to the inch on the screen); returns it.
ls::ui::FontDesc SetDlgItemFontFace(ls::ui::WindowHandle control, const char* face, int points, int weight);
// The control goes back to the dialog font; writes "DeleteDlgItemFont(%d)"
// with its id when it kept one of its own.
void DeleteDlgItemFont(ls::ui::WindowHandle control);
// DeleteDlgItemFont for every control below the window.
void DeleteDlgItemFonts(ls::ui::WindowHandle window);

} // namespace ls::setup
