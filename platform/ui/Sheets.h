#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "Controls.h"
#include "Resources.h"
#include "Windows.h"

// Property sheets: a window of pages, each page made from a dialog template
// of a library by its number. A normal sheet shows a tab per page with OK
// and Cancel; a wizard shows one page after the other with Back, Next (or
// Finish) and Cancel. Pages are made when first shown, and hear of what
// happens through kNotify with a SheetNotify; the sheet is modal and its
// run returns how it ended.
//
//   SheetDesc desc;
//   desc.library = lang;  desc.caption = "Options";
//   desc.pages = {{6001, "Programs", PageProc}, {8002, "Trace file", PageProc}};
//   if (RunPropertySheet(desc) > 0) Keep();
//
// A page's control id is the number of its template (cut to 16 bits); its
// parent is the sheet.
namespace ls::ui {

// Notification codes a page gets, in Windows' values. The page answers
// in SheetNotify::result:
//   kSetActive   the page is about to be shown: 0, or -1 to skip it;
//   kKillActive  the page is about to be left: 0, or non-zero to stay;
//   kApply       OK was pressed (every page made so far): 0, or non-zero to keep the sheet open;
//   kReset       Cancel was pressed (every page made so far); the sheet closes;
//   kWizBack, kWizNext  the wizard moves: 0 to the page before / after, -1 to
//                stay, or the template number of the page to go to;
//   kWizFinish   Finish was pressed: 0 closes the sheet, non-zero keeps it open;
//   kQueryCancel Cancel, the sheet's close button or Escape (to the page shown
//                only): 0 lets the sheet close as cancelled, non-zero keeps it
//                open. A sheet that the program's quit closes is not asked.
namespace psn {
inline constexpr uint32_t kSetActive = 0xFFFFFF38u;
inline constexpr uint32_t kKillActive = 0xFFFFFF37u;
inline constexpr uint32_t kApply = 0xFFFFFF36u;
inline constexpr uint32_t kReset = 0xFFFFFF35u;
inline constexpr uint32_t kWizBack = 0xFFFFFF32u;
inline constexpr uint32_t kWizNext = 0xFFFFFF31u;
inline constexpr uint32_t kWizFinish = 0xFFFFFF30u;
inline constexpr uint32_t kQueryCancel = 0xFFFFFF2Fu;
} // namespace psn

struct SheetNotify {
    NotifyHeader header; // from: the sheet
    LResult result = 0;
};

// The wizard's buttons (SheetSetWizardButtons); Finish, enabled or not,
// takes Next's place.
namespace wizb {
inline constexpr uint32_t kBack = 1;
inline constexpr uint32_t kNext = 2;
inline constexpr uint32_t kFinish = 4;
inline constexpr uint32_t kDisabledFinish = 8;
} // namespace wizb

// The sheet's own controls, by id.
namespace sheetid {
inline constexpr uint16_t kOk = 1;
inline constexpr uint16_t kCancel = 2;
inline constexpr uint16_t kTabs = 0x3020;
inline constexpr uint16_t kBack = 0x3023;
inline constexpr uint16_t kNext = 0x3024;
inline constexpr uint16_t kFinish = 0x3025;
} // namespace sheetid

// The sheet callback's events; before the sheet is made it may change the
// sheet's style (lParam: uint32_t*), afterwards it is told the sheet's handle.
namespace pscb {
inline constexpr uint32_t kInitialized = 1;
inline constexpr uint32_t kPreCreate = 2;
inline constexpr uint32_t kContextHelp = 0x2000; // the sheet's style: a help button in its title
} // namespace pscb

struct PageDesc {
    uint32_t templateId = 0;
    std::string title; // the tab's text; the template's caption when empty
    WindowProc proc;   // gets kInitDialog (with `param`) when made, then the notifications
    LParam param = 0;
};

struct SheetDesc {
    const ResourceLibrary* library = nullptr; // holds the pages' templates
    WindowHandle owner = kNoWindow;
    std::string caption;
    bool wizard = false;
    std::vector<PageDesc> pages;
    size_t startPage = 0;
    uint32_t style = pscb::kContextHelp;
    std::function<void(WindowHandle sheet, uint32_t event, LParam param)> callback;
};

// Makes the sheet, shows it at its start page and runs it modally (through
// the back end's RunModal). The focus goes as Windows' sheets move it: the
// sheet opens with it on the page's first tab stop (FirstTabStop in
// DialogInput.h), and a page shown in place of the one that had it gets it
// on its own first, unless the page put it somewhere in its kInitDialog or
// kSetActive; a button of the sheet that had it and is hidden or disabled
// passes it to the default button. Return presses the focused push button
// or the default one (Next, Finish or OK), Escape is Cancel (PressReturn,
// kClose). 1 when it ended with OK or Finish, 0 when it was
// cancelled or closed, -1 when it could not be made (no pages, or a
// template missing from the library). While it runs its owner is disabled
// (its close button does nothing). A run that the program's quit ended
// closes the sheet as cancelled (0), without asking the page; the quit stays
// queued. So does a run that EndModalRuns ended (Windows.h).
int RunPropertySheet(const SheetDesc& desc);

// What pages ask of their sheet (the sheet is the page's parent).
bool SheetSetWizardButtons(WindowHandle sheet, uint32_t buttons);
bool SheetSetTitle(WindowHandle sheet, const std::string& title);
// The wizard's Finish button gets the text and is shown, enabled, in place
// of Next; Back is hidden.
bool SheetSetFinishText(WindowHandle sheet, const std::string& text);
// The page shown now; kNoWindow when none.
WindowHandle SheetCurrentPage(WindowHandle sheet);
// One of the sheet's own buttons (sheetid::...), for a user or a test to click.
inline WindowHandle SheetButton(WindowHandle sheet, uint16_t id) { return GetDlgItem(sheet, id); }

} // namespace ls::ui
