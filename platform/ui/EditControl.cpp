// Edit controls: the limit of typed characters, and the lines of multi-line
// edits: line ends and wrapping at the control's width in the default font
// of controls.
#include <algorithm>
#include <utility>
#include <vector>

#include "Controls.h"
#include "WindowTable.h"

namespace ls::ui {

using detail::WindowData;
using detail::WithWindow;

namespace {

struct EditState : detail::KindState {
    // a multi-line edit: its lines (start and length in the text), made when first asked for
    std::vector<std::pair<size_t, size_t>> lines;
    bool linesValid = false;
    size_t limit = 0;
    void TextChanged() override { linesValid = false; }
    void WidthChanged() override { linesValid = false; }
};

bool IsEdit(ControlKind k) { return k == ControlKind::kEdit; }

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
            const int w = DefaultCharAdvance(text[i], x);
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

// The edit's lines, made anew when the text or the width changed since.
const std::vector<std::pair<size_t, size_t>>& LinesOf(WindowData& d) {
    static const std::vector<std::pair<size_t, size_t>> kNone;
    if (!IsEdit(d.kind) || !(d.style & ctl::kMultiLine)) return kNone;
    EditState& e = *detail::MakeState<EditState>(d);
    if (e.linesValid) return e.lines;
    e.lines.clear();
    e.linesValid = true;
    const std::string& t = d.text;
    const int width = std::max(d.rect.Width(), kDefaultCharWidth);
    size_t begin = 0;
    while (begin < t.size()) {
        size_t end = begin;
        while (end < t.size() && t[end] != '\n' && t[end] != '\r') ++end;
        WrapLine(t, begin, end, width, e.lines);
        if (end < t.size() && t[end] == '\r' && end + 1 < t.size() && t[end + 1] == '\n') ++end;
        begin = end + 1;
    }
    return e.lines;
}

} // namespace

bool SetEditLimit(WindowHandle edit, size_t characters) {
    return detail::ChangeState<EditState>(edit, Change::kText, IsEdit, [&](WindowData&, EditState& e) {
        return std::exchange(e.limit, characters) != characters;
    });
}

size_t EditLimit(WindowHandle edit) {
    size_t limit = 0;
    detail::WithState<EditState>(edit, [&](EditState& e) { limit = e.limit; });
    return limit;
}

size_t EditLineCount(WindowHandle edit) {
    size_t n = 0;
    WithWindow(edit, [&](WindowData& d) { n = LinesOf(d).size(); });
    return n;
}

std::string EditGetLine(WindowHandle edit, size_t line, size_t maxChars) {
    std::string text;
    WithWindow(edit, [&](WindowData& d) {
        const auto& lines = LinesOf(d);
        if (line >= lines.size()) return;
        const auto [start, length] = lines[line];
        text = d.text.substr(start, std::min(length, maxChars));
    });
    return text;
}

} // namespace ls::ui
