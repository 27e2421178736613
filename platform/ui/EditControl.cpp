// Edit controls: the limit of typed characters, and the lines of multi-line
// edits: line ends and wrapping at the control's width in the default font
// of controls.
#include <algorithm>
#include <string>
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
    // A run of the user's typing since the program set the text or the last
    // undo, and the text that EditUndo swaps with the one shown (the text
    // before that run, or after an undo the typing it undid).
    bool typed = false;
    bool canUndo = false;
    std::string undoText;
    void TextChanged() override { linesValid = false; }
    void ProgramSetText() override { typed = canUndo = false; }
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

bool SetEditReadOnly(WindowHandle edit, bool readOnly) {
    return detail::ChangeState<EditState>(edit, Change::kStyle, IsEdit, [&](WindowData& d, EditState&) {
        const uint32_t style = readOnly ? d.style | ctl::kReadOnly : d.style & ~ctl::kReadOnly;
        return std::exchange(d.style, style) != style;
    });
}

bool EditUndo(WindowHandle edit) {
    return detail::ChangeState<EditState>(edit, Change::kText, IsEdit, [&](WindowData& d, EditState& e) {
        if (!e.canUndo || d.text == e.undoText) return false;
        std::swap(d.text, e.undoText);
        e.typed = false; // typing from here on is a run of its own
        e.linesValid = false;
        return true;
    });
}

bool TypeText(WindowHandle edit, const std::string& text) {
    bool ok = false;
    detail::ChangeState<EditState>(edit, Change::kText, IsEdit, [&](WindowData& d, EditState& e) {
        ok = d.enabled && d.visible && !(d.style & ctl::kReadOnly);
        if (!ok) return false;
        const std::string typed = e.limit && text.size() > e.limit ? text.substr(0, e.limit) : text;
        if (!e.typed) e.undoText = d.text; // the text before this run of typing, for EditUndo
        e.typed = e.canUndo = true;
        e.linesValid = false;
        return std::exchange(d.text, typed) != typed;
    });
    return ok;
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
