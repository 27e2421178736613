// Resource libraries by name and their texts by number.
#include "Resources.h"

#include <mutex>
#include <strings.h>
#include <vector>

#include "BoundedText.h"

namespace ls::ui {

namespace {
// Finds libraries by name and their contents by number. The registry holds plain pointers under
// gLock and owns nothing, while lookups inside a library read its constant tables without a lock.
// Texts are found by binary search and the few templates by a linear one; a missing item comes
// back as null, which TextOrBlank and LoadString turn into a blank or an empty text.
std::mutex gLock;
std::vector<const ResourceLibrary*> gLibraries;
} // namespace

const char* ResourceLibrary::String(uint32_t id) const {
    const auto& strings = tables_.strings;
    size_t lo = 0, hi = strings.size();
    // Narrows to the first id not below the wanted one. With ids 10, 20, 30, a search for 25 goes
    // to lo = 2, then hi = 2, finds 30 there and returns null. Unsorted tables would make existing
    // texts unfindable.
    while (lo < hi) {
        const size_t mid = lo + (hi - lo) / 2;
        if (strings[mid].id < id) lo = mid + 1;
        else hi = mid;
    }
    return lo < strings.size() && strings[lo].id == id ? strings[lo].text : nullptr;
}

namespace {
// The few templates of a kind are looked up one by one.
template <typename T> const T* ById(std::span<const T> rows, uint32_t id) {
    // With duplicate ids the first row wins.
    for (const T& r : rows)
        if (r.id == id) return &r;
    return nullptr;
}
} // namespace

const DialogTemplate* ResourceLibrary::Dialog(uint32_t id) const { return ById(tables_.dialogs, id); }
const MenuTemplate* ResourceLibrary::Menu(uint32_t id) const { return ById(tables_.menus, id); }
const AcceleratorTemplate* ResourceLibrary::Accelerators(uint32_t id) const { return ById(tables_.accelerators, id); }
const BitmapTemplate* ResourceLibrary::Bitmap(uint32_t id) const { return ById(tables_.bitmaps, id); }
const BitmapTemplate* ResourceLibrary::Icon(uint32_t id) const { return ById(tables_.icons, id); }

void RegisterLibrary(const ResourceLibrary* library) {
    if (!library || !library->Name()) return;
    std::lock_guard<std::mutex> g(gLock);
    for (auto& l : gLibraries) {
        if (::strcasecmp(l->Name(), library->Name()) == 0) {
            // Replaced in place, so a name occurs once in the list; pointers handed out earlier
            // still refer to the former library.
            l = library;
            return;
        }
    }
    gLibraries.push_back(library);
}

const ResourceLibrary* LoadLibrary(const char* name) {
    if (!name) return nullptr;
    std::lock_guard<std::mutex> g(gLock);
    for (const ResourceLibrary* l : gLibraries)
        if (::strcasecmp(l->Name(), name) == 0) return l;
    return nullptr;
}

const char* TextOrBlank(const ResourceLibrary* library, uint32_t id) {
    const char* text = library ? library->String(id) : nullptr;
    // A text that exists but is empty is returned as it is; only a missing one becomes a blank.
    return text ? text : " ";
}

size_t LoadString(const ResourceLibrary* library, uint32_t id, char* out, size_t capacity) {
    if (!out || capacity == 0) return 0;
    // Ends the buffer first: a missing text then leaves an empty string, and BoundedAppend starts
    // from the beginning.
    out[0] = 0;
    const char* text = library ? library->String(id) : nullptr;
    return text ? ls::BoundedAppend(out, capacity, text) : 0;
}

} // namespace ls::ui
