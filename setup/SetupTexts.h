#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

#include "Resources.h"

// The installer's texts and its language. Every text has a German id below
// 1000 and its English text at the id + 1000; the text for id n in the
// current language is string n + 1000 x language. Control texts of the
// wizard's pages use the control's id.
namespace ls::setup {

// The installer's resources: its one string table (both languages), the
// pages of its wizards, its icons and its bitmaps.
const ls::ui::ResourceLibrary& SetupStrings();

// String id + 1000 x language, empty when there is none, in one shared
// buffer of 2048 characters that the next call overwrites.
const char* GetResourceString(uint32_t id);
// The same copied into the buffer (cut to capacity - 1 characters); returns it.
char* CopyResourceString(uint32_t id, char* buffer, size_t capacity);
// The decimal number at the start of the string (0 when there is none).
int GetResourceNumber(uint32_t id);
// Text 937 ("Ok") for true, 938 ("nicht Ok" / "not Ok") for false.
const char* OkText(bool flag);
// Formats into the buffer (at most 1024 characters and capacity - 1); returns it.
char* FormatText(char* buffer, size_t capacity, const char* format, ...) __attribute__((format(printf, 3, 4)));
// Text `id` formatted with the arguments as FormatText formats; without
// arguments the text as it stands, never read as a format.
template <typename... Arguments> std::string FormatResourceString(uint32_t id, Arguments... arguments) {
    char text[1100];
    if constexpr (sizeof...(Arguments) == 0) FormatText(text, sizeof text, "%s", GetResourceString(id));
    else FormatText(text, sizeof text, GetResourceString(id), arguments...);
    return text;
}

// Language index: 0 when the key Setup\CurrentVersion is missing, else the
// low 16 bits of its value Language (a value other than 0 and 1 counts as
// 0); sets the locale (1031 German, 1033 English), and with it the language
// of the window layer (the buttons of boxes and sheets: texts 980 to 987).
// Returns the index.
uint16_t ReadLanguage();
// Writes Language (the key is made when missing) and keeps the index; an
// index other than 0 and 1 becomes 0; the window layer follows as above.
// False when the registry write failed.
bool SetLanguage(uint16_t index);
// Creates Setup\CurrentVersion and writes Language.
bool SaveLanguage();

// Window title, message caption and maker name from texts 900, 901, 902 in
// the current language; text 903 as a non-zero number makes the run quiet
// (it never clears it). Returns 1.
int LoadProgramTexts();
// The seven key paths of the run from the maker name.
void BuildRegistryKeyPaths();

} // namespace ls::setup
