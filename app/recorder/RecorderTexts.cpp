// The recorder's language libraries and its texts by number.
#include "RecorderTexts.h"

#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <utility>

#include "Dialogs.h"
#include "RecorderResources.h"
#include "SortedTable.h"

namespace ls::recorder {

using namespace ls::ui;

namespace {

// The errno values whose reasons the language libraries say, and the texts
// that say them.
struct Reason {
    int error;
    uint32_t text;
};
// clang-format off
constexpr Reason kReasons[] = {
    {EPERM, 3930},      {ENOENT, 3931}, {EIO, 3932},    {EACCES, 3933},       {ENODEV, 3944},
    {ENOTDIR, 3934},    {EISDIR, 3944}, {EFBIG, 3935},  {ENOSPC, 3936},       {EROFS, 3937},
    {ENETUNREACH, 3938},                {ECONNRESET, 3939},                   {ETIMEDOUT, 3940},
    {ECONNREFUSED, 3941},               {EHOSTUNREACH, 3942},                 {EDQUOT, 3943},
};
// clang-format on
constexpr auto kErrorOf = [](const Reason& r) { return r.error; };
// FindSorted relies on ascending errno numbers, not names: on Linux ENOTDIR (20) stands before
// EISDIR (21). A row added out of place stops the build here.
static_assert(ls::SortedByKey(kReasons, kErrorOf));

} // namespace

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
    // Must precede LoadLibrary, which finds the recorder's own libraries by their registered
    // names.
    ls::resources::RegisterRecorderLibraries();
    const ResourceLibrary* lib = LoadLibrary(LanguageLibraryName(index));
    if (lib) {
        // Reached only on success, so after a miss the window layer keeps the language it had.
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
    // The pointers lead into l, so a text found lands directly in the result. With a null library
    // none is found and l keeps its defaults.
    for (const auto& [id, text] : texts)
        if (const char* t = language ? language->String(id) : nullptr) *text = t;
    return l;
}

std::string LanguageText(const ResourceLibrary* language, uint32_t id, ...) {
    // The library's text is itself the format, so the arguments of a call must match its
    // conversions in each language.
    const char* format = TextOrBlank(language, id);
    char text[1024];
    va_list ap;
    va_start(ap, id);
    // Cuts the result at 1023 characters and always ends it with a NUL.
    std::vsnprintf(text, sizeof text, format, ap);
    va_end(ap);
    return text;
}

std::string ReasonText(const ResourceLibrary* language, int error) {
    if (const Reason* r = ls::FindSorted(kReasons, kErrorOf, error))
        if (const char* text = language ? language->String(r->text) : nullptr) return text;
    // Reached when the errno has no row, as EINVAL, or when the library is null or lacks the row's
    // text.
    return std::strerror(error);
}

std::string ReasonLine(const ResourceLibrary* language, int error) {
    std::string line = ReasonText(language, error);
    // Changes ASCII letters alone: 't' (116) becomes 116 - 97 + 65 = 84, 'T'. An empty line or
    // another first character stays as it is.
    if (!line.empty() && line[0] >= 'a' && line[0] <= 'z') line[0] = char(line[0] - 'a' + 'A');
    return line;
}

} // namespace ls::recorder
