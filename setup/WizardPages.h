#pragma once
#include <cstdint>

#include "ProductList.h"
#include "Windows.h"

// Inside the wizards only: what their pages share (SetupWizard.cpp,
// ComponentPage.cpp).
namespace ls::setup {

inline constexpr uint16_t kNoLanguage = 0xFFFF;

// The state of the wizard that runs; made anew for each sheet.
struct WizardState {
    ProductList* catalogue = nullptr;
    // Per page of the install wizard (101 to 107): the language its texts
    // were last loaded in.
    uint16_t languageMemory[7] = {kNoLanguage, kNoLanguage, kNoLanguage, kNoLanguage,
                                  kNoLanguage, kNoLanguage, kNoLanguage};
    bool componentsBusy = false; // a handler of the components page runs (its boxes dispatch messages)
    bool working = false;        // the installation or the removal runs
    bool installed = false;      // the installation has run
    uint16_t& LanguageMemory(uint32_t page);
};
WizardState& Wizard();

// At a page's creation: the sheet in the middle of the screen, shown.
void InitWizardPage(ls::ui::WindowHandle page, ls::ui::LParam param);
// Reloads the page's texts when they are not in the current language; true then.
bool TextsChanged(ls::ui::WindowHandle page, uint32_t pageId);
// Cancel, the close button or Escape on a page: text 919 (not while the
// installation or the removal runs); Yes ends the run as cancelled. The
// answer to the query-cancel notification (0: the sheet closes).
int ConfirmCancelPage(ls::ui::WindowHandle page);
// Finish or a confirmed Cancel: the fonts of the pages' controls go, and
// the run ends, with the sheet as owner.
void EndWizardRun(ls::ui::WindowHandle sheet);
// The installation or the removal starts or has ended: the wait cursor,
// no buttons and Cancel disabled while it runs; at its end the input given
// meanwhile is dropped.
void Working(ls::ui::WindowHandle sheet, bool working);

// Whether an item of the page's check list is on or fixed.
bool AnyChecked(ls::ui::WindowHandle page, uint16_t list);

// The code of a kNotify (0 for other messages), the id it comes from, and
// the page's answer to a sheet notification.
uint32_t NotifyCode(uint32_t message, ls::ui::LParam lParam);
uint16_t NotifyFrom(ls::ui::LParam lParam);
void Answer(ls::ui::LParam lParam, ls::ui::LResult result);
ls::ui::WindowHandle SheetOf(ls::ui::WindowHandle page);

// The components page (ComponentPage.cpp).
ls::ui::LResult ComponentPageProc(ls::ui::WindowHandle page, uint32_t message, ls::ui::WParam wParam,
                                  ls::ui::LParam lParam);

} // namespace ls::setup
