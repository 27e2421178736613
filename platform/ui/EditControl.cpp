// The lines of multi-line edit controls: line ends and wrapping at the
// control's width in the default font of controls.
#include <algorithm>

#include "Controls.h"
#include "WindowTable.h"

namespace ls::ui {

using detail::WindowData;
using detail::WithWindow;

namespace {

int AdvanceOf(char c, int x) {
    if (c == '\t') return (x / 64 + 1) * 64 - x;
    return kDefaultCharWidth;
}

// Wraps the text between `begin` and `end` (one line of the text, without
// its line end) at `width` pixels.
void WrapLine(const std::string& text, size_t begin, size_t end, int width,
              std::vector<std::pair<size_t, size_t>>& lines) {
    size_t start = begin;
    while (true) {
        int x = 0;
        size_t i = start;
        size_t lastBreak = 0; // just after the last blank, 0 for none
        while (i < end) {
            const int w = AdvanceOf(text[i], x);
            if (x + w > width && i > start && text[i] != ' ' && text[i] != '\t') break;
            x += w;
            ++i;
            if (text[i - 1] == ' ' || text[i - 1] == '\t') lastBreak = i;
        }
        if (i >= end) {
            lines.emplace_back(start, end - start);
            return;
        }
        const size_t stop = lastBreak > start ? lastBreak : i;
        lines.emplace_back(start, stop - start);
        start = stop;
    }
}

void MakeLines(WindowData& d) {
    d.lines.clear();
    d.linesValid = true;
    if (!(d.kind == ControlKind::kEdit && (d.style & ctl::kMultiLine))) return;
    const std::string& t = d.text;
    const int width = std::max(d.rect.Width(), kDefaultCharWidth);
    size_t begin = 0;
    while (begin < t.size()) {
        size_t end = begin;
        while (end < t.size() && t[end] != '\n' && t[end] != '\r') ++end;
        WrapLine(t, begin, end, width, d.lines);
        if (end < t.size() && t[end] == '\r' && end + 1 < t.size() && t[end + 1] == '\n') ++end;
        begin = end + 1;
    }
}

} // namespace

size_t EditLineCount(WindowHandle edit) {
    size_t n = 0;
    WithWindow(edit, [&](WindowData& d) {
        if (!d.linesValid) MakeLines(d);
        n = d.lines.size();
    });
    return n;
}

std::string EditGetLine(WindowHandle edit, size_t line, size_t maxChars) {
    std::string text;
    WithWindow(edit, [&](WindowData& d) {
        if (!d.linesValid) MakeLines(d);
        if (line >= d.lines.size()) return;
        const auto [start, length] = d.lines[line];
        text = d.text.substr(start, std::min(length, maxChars));
    });
    return text;
}

} // namespace ls::ui
