#pragma once
#include <cstddef>
#include <cstdint>

// Resource libraries: named sets of texts (and later dialogs, menus and
// bitmaps) that a program refers to by number, as it once loaded them from
// resource files. A library is a constexpr table compiled into the program
// and registered under its name; "loading" one finds it by name.
//
//   constexpr StringEntry kTexts[] = {{2201, "Error"}, {3813, "No filter level set."}};
//   static_assert(ls::SortedByKey(kTexts, [](const StringEntry& e) { return e.id; }));
//   constexpr ResourceLibrary kEnglish{"LS32Gbr.DLL", kTexts};
//   RegisterLibrary(&kEnglish);
namespace ls::ui {

struct StringEntry {
    uint32_t id;
    const char* text;
};

class ResourceLibrary {
public:
    // `strings` must be sorted by id, strictly ascending.
    template <size_t N>
    constexpr ResourceLibrary(const char* name, const StringEntry (&strings)[N])
        : name_(name), strings_(strings), count_(N) {}

    const char* Name() const { return name_; }
    // The text of the id, or null when the library has none.
    const char* String(uint32_t id) const;

private:
    const char* name_;
    const StringEntry* strings_;
    size_t count_;
};

// Makes the library findable by its name (without regard to case); a second
// library of the same name replaces the first. The library must outlive its
// use.
void RegisterLibrary(const ResourceLibrary* library);
// The library of that name, or null when none is registered.
const ResourceLibrary* LoadLibrary(const char* name);

// The program's rule for texts by number: the text, or a single blank when
// the library or the text is missing.
const char* TextOrBlank(const ResourceLibrary* library, uint32_t id);

// Copies the text into `out` (cut to `capacity` - 1 characters); returns its
// length, 0 with an empty text when the library or the text is missing.
size_t LoadString(const ResourceLibrary* library, uint32_t id, char* out, size_t capacity);

} // namespace ls::ui
