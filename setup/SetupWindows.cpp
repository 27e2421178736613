// Message boxes and window services of the installer.
#include "SetupWindows.h"

#include <algorithm>
#include <chrono>

#include "Controls.h"
#include "Dialogs.h"
#include "SetupLog.h"
#include "SetupRun.h"
#include "SetupTexts.h"
#include "Windows.h"

namespace ls::setup {

namespace mb = ls::ui::mb;

namespace {

// The functions below show their boxes through here, so each box shown and its answer reach the
// debug log. The title is run.caption, which LoadProgramTexts fills.
int Box(const char* text, uint32_t style, ls::ui::WindowHandle owner) {
    const int r = ls::ui::MessageBox(owner, text ? text : "", Run().caption, style);
    DebugLog("MessageBox(%s) -> %d", text ? text : "", r);
    return r;
}

} // namespace

// A quiet run returns OK at once, with neither a box nor a log line.
int MsgBoxInfo(const char* text, ls::ui::WindowHandle owner) {
    return Run().quiet ? mb::kIdOk : Box(text, mb::kOk | mb::kIconInformation, owner);
}

int MsgBoxWarning(const char* text, ls::ui::WindowHandle owner) {
    return Run().quiet ? mb::kIdOk : Box(text, mb::kOk | mb::kIconWarning, owner);
}

// The caller chooses quietAnswer, so it decides for each question what a run without a user does.
int MsgBoxQuestion(const char* text, uint32_t buttons, ls::ui::WindowHandle owner, int quietAnswer) {
    return Run().quiet ? quietAnswer : Box(text, buttons | mb::kIconQuestion, owner);
}

// In a quiet run the question counts as answered with yes, so calling this there cancels the run.
int ConfirmCancel(ls::ui::WindowHandle owner) {
    if (MsgBoxQuestion(GetResourceString(919), mb::kYesNo, owner, mb::kIdYes) != mb::kIdYes) return 0;
    Run().cancelled = true;
    return 1;
}

void SetWaitCursor(bool on) { ls::ui::Backend().SetWaitCursor(on); }

// Waits in short slices so that the windows are redrawn meanwhile. With waitMs 120 and no delays
// the slices are 50, 50 and 20 ms, then a last look without waiting. A waitMs of 0 only asks once.
bool WaitForProgram(ls::platform::ChildProcess& program, uint32_t waitMs) {
    // Often enough that the windows are drawn again without a visible lag.
    constexpr uint32_t kDrawnEveryMs = 50;
    const auto start = std::chrono::steady_clock::now();
    for (;;) {
        uint32_t slice = kDrawnEveryMs;
        if (waitMs != ls::platform::ChildProcess::kInfinite) {
            const auto waited =
                std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start).count();
            // Asks once more at the limit, so a program that ended just then still counts as
            // finished.
            if (uint64_t(waited) >= waitMs) return program.Wait(0);
            slice = uint32_t(std::min<uint64_t>(slice, waitMs - uint64_t(waited)));
        }
        if (program.Wait(slice)) return true;
        ls::ui::KeepDrawn();
    }
}

void CentreWindow(ls::ui::WindowHandle window) {
    ls::ui::Rect r;
    if (!ls::ui::GetWindowRect(window, r)) return;
    const ls::ui::Rect screen = ls::ui::Backend().Screen();
    const int w = r.Width(), h = r.Height();
    // Right and bottom serve as the screen's width and height, which takes its corner to be at
    // 0,0. On a width of 1024, a window 500 wide gets x = 512 - 250 = 262.
    const int x = screen.right / 2 - w / 2, y = screen.bottom / 2 - h / 2;
    ls::ui::MoveWindow(window, ls::ui::Rect{x, y, x + w, y + h});
    ls::ui::ShowWindow(window, true);
    ls::ui::Backend().BringToFront(window);
}

// With show false the window stays as it is; it is not hidden.
void ShowForeground(ls::ui::WindowHandle window, bool show) {
    if (!show) return;
    ls::ui::ShowWindow(window, true);
    ls::ui::Backend().BringToFront(window);
}

void FillDesktop(ls::ui::WindowHandle window) {
    ls::ui::MoveWindow(window, ls::ui::Backend().Screen());
    ls::ui::ShowWindow(window, true);
}

void LoadDlgItemText(ls::ui::WindowHandle window, uint16_t controlId) {
    const char* text = GetResourceString(controlId);
    // A control whose id has no string keeps the text it has.
    if (!*text) return;
    const ls::ui::WindowHandle control = ls::ui::GetDlgItem(window, controlId);
    if (control) ls::ui::SetWindowText(control, text);
}

void ReloadControlTexts(ls::ui::WindowHandle window) {
    for (ls::ui::WindowHandle child : ls::ui::ChildWindows(window)) {
        const uint16_t id = ls::ui::GetDlgCtrlID(child);
        if (id) LoadDlgItemText(window, id);
    }
}

void SetDlgItemString(ls::ui::WindowHandle window, uint16_t controlId, const char* text) {
    const ls::ui::WindowHandle control = ls::ui::GetDlgItem(window, controlId);
    if (control) ls::ui::SetWindowText(control, text ? text : "");
}

void SetDlgItemFont(ls::ui::WindowHandle control, const ls::ui::FontDesc& font) {
    ls::ui::SetWindowFont(control, font);
    // Weight fills the upper 16 bits and height the lower: 700 and -13 are logged as 2BCFFF3. The
    // cast keeps a negative height from overwriting the weight.
    DebugLog("SetDlgItemFont(%X,%X)", unsigned(control), unsigned(font.weight) << 16 | uint16_t(font.height));
}

void SetDlgItemFontWeight(ls::ui::WindowHandle control, int weight) {
    ls::ui::FontDesc font = ls::ui::GetWindowFont(control);
    // An empty description means no font was set, so the dialog font supplies face and height.
    if (font == ls::ui::FontDesc()) font = kDialogFont;
    font.weight = weight;
    SetDlgItemFont(control, font);
}

ls::ui::FontDesc SetDlgItemFontFace(ls::ui::WindowHandle control, const char* face, int points, int weight) {
    const ls::ui::FontDesc font{face ? face : "", ls::ui::ScreenHeight(points), weight};
    SetDlgItemFont(control, font);
    return font;
}

void DeleteDlgItemFont(ls::ui::WindowHandle control) {
    if (ls::ui::GetWindowFont(control) == ls::ui::FontDesc()) return;
    ls::ui::SetWindowFont(control, ls::ui::FontDesc());
    DebugLog("DeleteDlgItemFont(%d)", int(ls::ui::GetDlgCtrlID(control)));
}

// Goes down through all levels of children; the window's own font stays.
void DeleteDlgItemFonts(ls::ui::WindowHandle window) {
    for (ls::ui::WindowHandle child : ls::ui::ChildWindows(window)) {
        DeleteDlgItemFonts(child);
        DeleteDlgItemFont(child);
    }
}

} // namespace ls::setup
