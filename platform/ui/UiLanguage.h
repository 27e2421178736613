#pragma once
#include <cstdint>
#include <string>
#include <vector>

// The language of the window layer's own texts: the buttons of message
// boxes and property sheets, and the language in which a back end shows
// its toolkit's own dialogs (file and print dialogs). A program sets it from
// its string tables whenever its language changes; until then the English
// texts below stand.
//
//   UiLanguage german;
//   german.locale = "de";
//   german.buttons.cancel = "Abbrechen";   // ... and the others
//   SetUiLanguage(german);                 // open sheets change their buttons at once
namespace ls::ui {

// "&" marks a button's mnemonic.
struct ButtonTexts {
    std::string ok = "OK";
    std::string cancel = "Cancel";
    std::string yes = "&Yes";
    std::string no = "&No";
    std::string back = "< &Back";
    std::string next = "&Next >";
    std::string finish = "&Finish";
    bool operator==(const ButtonTexts&) const = default;
};

struct UiLanguage {
    std::string locale = "en"; // ISO 639 code of the language ("de", "en")
    ButtonTexts buttons;
    bool operator==(const UiLanguage&) const = default;
};

// Takes the language for every box and sheet from now on: the buttons of
// sheets that are open get their new texts, and the presenter is told
// (WindowPresenter::LanguageChanged), so that a back end translates its own
// dialogs.
void SetUiLanguage(const UiLanguage& language);
UiLanguage GetUiLanguage();

// The texts of the buttons of a message box of that style (mb::...), in
// the order the box shows them: OK; OK, Cancel; Yes, No.
std::vector<std::string> BoxButtonTexts(uint32_t style);

} // namespace ls::ui
