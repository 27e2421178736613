// The recorder's language libraries and its texts by number.
#include "RecorderTexts.h"

#include <cstdarg>
#include <cstdio>
#include <utility>

#include "Dialogs.h"
#include "RecorderResources.h"

namespace ls::recorder {

using namespace ls::ui;

const char* LanguageLibraryName(unsigned index) {
    // clang-format off
    static const char* const kNames[12] = {
        "LQ32Ger.DLL", "LQ32Gbr.DLL", "LM32Ger.DLL", "LM32Gbr.DLL", "LP32Ger.DLL", "LP32Gbr.DLL",
        "LW32Ger.DLL", "LW32Gbr.DLL", "LI32Ger.DLL", "LI32Gbr.DLL", ls::resources::kGermanLibrary,
        ls::resources::kEnglishLibrary,
    };
    // clang-format on
    return index < 12 ? kNames[index] : nullptr;
}

const ResourceLibrary* LoadLanguageLibrary(unsigned index, const char* caption, const ResourceLibrary* current) {
    ls::resources::RegisterRecorderLibraries();
    const ResourceLibrary* lib = LoadLibrary(LanguageLibraryName(index));
    if (lib) {
        SetUiLanguage(WindowLanguageOf(lib));
        return lib;
    }
    MessageBox(kNoWindow, "Language-DLL not found !", caption ? caption : "",
               mb::kOk | mb::kIconError | mb::kForeground);
    return current;
}

UiLanguage WindowLanguageOf(const ResourceLibrary* language) {
    UiLanguage l;
    ButtonTexts& b = l.buttons;
    const std::pair<uint32_t, std::string*> texts[] = {
        {3890, &b.ok},   {3891, &b.cancel}, {3892, &b.yes},    {3893, &b.no},
        {3894, &b.back}, {3895, &b.next},   {3896, &b.finish}, {3899, &l.locale},
    };
    for (const auto& [id, text] : texts)
        if (const char* t = language ? language->String(id) : nullptr) *text = t;
    return l;
}

std::string LanguageText(const ResourceLibrary* language, uint32_t id, ...) {
    const char* format = TextOrBlank(language, id);
    char text[1024];
    va_list ap;
    va_start(ap, id);
    std::vsnprintf(text, sizeof text, format, ap);
    va_end(ap);
    return text;
}

} // namespace ls::recorder
