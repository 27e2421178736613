#pragma once
#include <cstdint>
#include <string>

#include "Resources.h"
#include "UiLanguage.h"

// The recorder's texts and its language: the language libraries (German and
// English), loading one, what the window layer takes from it, and a text of
// it by number.
namespace ls::recorder {

// Entry `index` of the language library names (10 German, 11 English; 0 to
// 9 belong to other programs of the suite). Null past the table.
const char* LanguageLibraryName(unsigned index);
// Loads the library; on success it is returned (in place of `current`) and
// the window layer speaks its language from then on (WindowLanguageOf).
// When it is missing the box "Language-DLL not found !" (the caption given,
// error icon, in front) is shown and `current` is returned and kept.
const ls::ui::ResourceLibrary* LoadLanguageLibrary(unsigned index, const char* caption,
                                                   const ls::ui::ResourceLibrary* current);
// The window layer's language as the library gives it: the buttons of
// boxes and sheets (texts 3890 to 3896: OK, Cancel, Yes, No, Back, Next,
// Finish) and the language of the toolkit's dialogs (text 3899). A text the
// library lacks keeps the layer's English one.
ls::ui::UiLanguage WindowLanguageOf(const ls::ui::ResourceLibrary* language);

// A text of the language library by number, formatted with the arguments
// when it is a format; a missing text is a single blank.
std::string LanguageText(const ls::ui::ResourceLibrary* language, uint32_t id, ...);

// Why a file or connection failed, for the boxes that say it after a colon
// ("...: the disk is full."): the reasons a recording meets (a full disk, a
// file too large, access denied, no such file, a read-only file system, a
// refused, timed-out or reset connection, an unreachable host, ...) in the
// language of the library, from its texts; any other errno, or one the
// library lacks, as the system says it.
std::string ReasonText(const ls::ui::ResourceLibrary* language, int error);
// The same reason as a line of its own: its first letter a capital.
std::string ReasonLine(const ls::ui::ResourceLibrary* language, int error);

} // namespace ls::recorder
