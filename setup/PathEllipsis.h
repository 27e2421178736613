#pragma once
#include <cstddef>

#include "UiTypes.h"

// Long paths shortened for display by putting "..." in place of the middle
// folders ("C:\a\...\c\d\e.txt"), widened one folder at a time until the
// text fits its control.
namespace ls::setup {

// Number of `c` in the text (0 for null).
size_t CountChar(const char* text, char c);
// The n-th `c` (counting from 1) of the text, or null.
const char* FindNthChar(const char* text, char c, size_t n);
// The "\...\" of a path, or null.
const char* FindPathEllipsis(const char* path);
// With n backslashes (n > 1): the path up to and including backslash n/2,
// "...", and the rest from the backslash after it. False when the path has
// too few backslashes or the result needs `capacity` characters or more.
bool InsertPathEllipsis(const char* path, char* output, size_t capacity);
// Removes one folder beside the "\...\" in place, from the side that holds
// more of them. False when the path has at most 2 backslashes or no "\...\".
bool WidenPathEllipsis(char* path);

// The text's width in the dialog font, as the window back end measures it,
// is at most the control's client width (both taken as 16-bit values).
bool TextFitsControl(ls::ui::WindowHandle control, const char* text);
// The path, shortened as above until it fits the control, in `output`; 1
// when it fits, 0 when it cannot be shortened enough (the output then holds
// the shortest form) or not at all.
int ShortenPathToFit(ls::ui::WindowHandle control, const char* path, char* output, size_t capacity);

} // namespace ls::setup
