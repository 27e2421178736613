// Shortening paths for display.
#include "PathEllipsis.h"

#include <cstdint>
#include <cstring>

#include "BoundedText.h"
#include "Dialogs.h"
#include "Windows.h"

namespace ls::setup {

namespace {

constexpr const char* kEllipsis = "\\...\\";

} // namespace

size_t CountChar(const char* text, char c) {
    size_t n = 0;
    // The comparison adds 1 for a match and 0 otherwise; a null text ends the loop at once.
    for (const char* p = text; p && *p; ++p) n += *p == c;
    return n;
}

const char* FindNthChar(const char* text, char c, size_t n) {
    if (!text || n == 0) return nullptr;
    for (const char* p = text; *p; ++p)
        if (*p == c && --n == 0) return p;
    return nullptr;
}

const char* FindPathEllipsis(const char* path) { return path ? std::strstr(path, kEllipsis) : nullptr; }

bool InsertPathEllipsis(const char* path, char* output, size_t capacity) {
    if (!path || !output || capacity == 0) return false;
    const size_t n = CountChar(path, '\\');
    // At least two backslashes are needed, as the folder between two of them is what the dots
    // replace.
    if (n <= 1) return false;
    // "C:\a\b\c\d\e.txt" has 5 backslashes, so `first` is the second one and `second` the third: b
    // gives way and the result is "C:\a\...\c\d\e.txt".
    const char* first = FindNthChar(path, '\\', n / 2);
    const char* second = first ? std::strchr(first + 1, '\\') : nullptr;
    if (!second) return false;
    const size_t head = size_t(first - path) + 1;
    const size_t need = head + 3 + std::strlen(second);
    // Equality fails too, since the terminating null needs a place. The result can be longer than
    // the path when the replaced folder has fewer than 3 characters.
    if (need >= capacity) return false;
    std::memcpy(output, path, head);
    std::memcpy(output + head, "...", 3);
    std::strcpy(output + head + 3, second);
    return true;
}

// From "C:\a\...\c\d\e.txt" the calls give "C:\a\...\d\e.txt", "C:\...\d\e.txt" and
// "C:\...\e.txt"; with 2 backslashes left the next one returns false.
bool WidenPathEllipsis(char* path) {
    const size_t n = CountChar(path, '\\');
    char* dots = const_cast<char*>(FindPathEllipsis(path));
    if (n <= 2 || !dots) return false;
    char* afterDots = dots + 4; // the backslash that ends the dots
    const size_t b = CountChar(afterDots, '\\');
    // `b` counts the backslash that ends the dots, so at 5 in all and 3 from there on, 2 < 3 drops
    // the folder after the dots.
    if (n / 2 < b) {
        // The folder after the dots goes: "\...\d\e" -> "\...\e".
        char* next = std::strchr(afterDots + 1, '\\');
        if (!next) return false;
        std::memmove(afterDots, next, std::strlen(next) + 1);
    } else {
        // The folder before the dots goes: "\a\b\...\" -> "\a\...\".
        char* start = dots;
        while (start > path && start[-1] != '\\') --start;
        if (start == path) return false; // no backslash before the folder
        // The backslash before the folder now opens the dots, so the old one is left out of the
        // move. The ranges overlap, hence memmove.
        std::memmove(start, dots + 1, std::strlen(dots + 1) + 1);
    }
    return true;
}

bool TextFitsControl(ls::ui::WindowHandle control, const char* text) {
    // "MS Sans Serif" at a height of 11 pixels: the layer's dialog font.
    static const ls::ui::FontDesc kMeasureFont{"MS Sans Serif", -11, ls::ui::kWeightNormal};
    ls::ui::Rect r;
    if (!text || !ls::ui::GetWindowRect(control, r)) return false;
    return uint16_t(ls::ui::Backend().TextWidth(kMeasureFont, text)) <= uint16_t(r.Width());
}

int ShortenPathToFit(ls::ui::WindowHandle control, const char* path, char* output, size_t capacity) {
    if (!path || !output || capacity == 0) return 0;
    // BoundedAppend adds to what is there, so the output must start empty; it also stays empty
    // when no dots can be inserted.
    output[0] = 0;
    if (TextFitsControl(control, path)) {
        ls::BoundedAppend(output, capacity, path);
        return 1;
    }
    if (FindPathEllipsis(path)) {
        // This text was measured above and is too wide, so it goes straight to the widening.
        ls::BoundedAppend(output, capacity, path);
    } else {
        if (!InsertPathEllipsis(path, output, capacity)) return 0;
        if (TextFitsControl(control, output)) return 1;
    }
    // Each pass takes out one folder with its backslash, so the loop ends at 2 backslashes at the
    // latest.
    while (WidenPathEllipsis(output))
        if (TextFitsControl(control, output)) return 1;
    return 0;
}

} // namespace ls::setup
