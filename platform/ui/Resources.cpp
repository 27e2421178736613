// Resource libraries by name and their texts by number.
#include "Resources.h"

#include <mutex>
#include <strings.h>
#include <vector>

#include "BoundedText.h"

namespace ls::ui {

namespace {
std::mutex gLock;
std::vector<const ResourceLibrary*> gLibraries;
} // namespace

const char* ResourceLibrary::String(uint32_t id) const {
    size_t lo = 0, hi = count_;
    while (lo < hi) {
        const size_t mid = lo + (hi - lo) / 2;
        if (strings_[mid].id < id)
            lo = mid + 1;
        else
            hi = mid;
    }
    return lo < count_ && strings_[lo].id == id ? strings_[lo].text : nullptr;
}

void RegisterLibrary(const ResourceLibrary* library) {
    if (!library || !library->Name()) return;
    std::lock_guard<std::mutex> g(gLock);
    for (auto& l : gLibraries) {
        if (::strcasecmp(l->Name(), library->Name()) == 0) {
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
    return text ? text : " ";
}

size_t LoadString(const ResourceLibrary* library, uint32_t id, char* out, size_t capacity) {
    if (!out || capacity == 0) return 0;
    out[0] = 0;
    const char* text = library ? library->String(id) : nullptr;
    return text ? ls::BoundedAppend(out, capacity, text) : 0;
}

} // namespace ls::ui
