// The language of the window layer's own texts.
#include "UiLanguage.h"

#include <mutex>

#include "Dialogs.h"
#include "Presenter.h"
#include "WindowTable.h"

namespace ls::ui {

namespace {

std::mutex gLock;

UiLanguage& Current() {
    static UiLanguage language;
    return language;
}

} // namespace

void SetUiLanguage(const UiLanguage& language) {
    {
        std::lock_guard<std::mutex> g(gLock);
        // Setting an equal language ends here: no button is retexted and the presenter is not
        // told.
        if (Current() == language) return;
        Current() = language;
    }
    // Runs with gLock released, since RetextSheetButtons calls GetUiLanguage, which locks this
    // non-recursive mutex again.
    detail::RetextSheetButtons();
    if (WindowPresenter* p = Presenter()) p->LanguageChanged();
}

UiLanguage GetUiLanguage() {
    std::lock_guard<std::mutex> g(gLock);
    // Copied while the lock is held, so a later SetUiLanguage cannot change the caller's strings.
    return Current();
}

std::vector<std::string> BoxButtonTexts(uint32_t style) {
    const ButtonTexts b = GetUiLanguage().buttons;
    switch (style & mb::kButtonsMask) {
    case mb::kYesNo: return {b.yes, b.no};
    case mb::kOkCancel: return {b.ok, b.cancel};
    default: return {b.ok};
    }
}

} // namespace ls::ui
