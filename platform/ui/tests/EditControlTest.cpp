#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Controls.h"
#include "Windows.h"

using namespace ls::ui;

namespace {

// The lines of a multi-line edit control 80 pixels wide (ten characters).
std::vector<std::string> LinesOf(const std::string& text, uint32_t style = ctl::kMultiLine) {
    WindowDesc desc;
    desc.kind = ControlKind::kEdit;
    desc.style = style;
    desc.rect = Rect{0, 0, 80, 20};
    const WindowHandle edit = CreateWindow(desc, nullptr);
    SetWindowText(edit, text);
    std::vector<std::string> lines;
    for (size_t i = 0; i < EditLineCount(edit); ++i) lines.push_back(EditGetLine(edit, i, 255));
    EXPECT_EQ(EditGetLine(edit, lines.size(), 255), "");
    DestroyWindow(edit);
    return lines;
}

} // namespace

TEST(EditControl, BreaksAtLineEndsAndWrapsAtItsWidth) {
    using L = std::vector<std::string>;
    struct Case {
        std::string text;
        L lines;
    };
    const Case cases[] = {
        {"", L{}},
        {"one", L{"one"}},
        {"a\r\nb\nc\rd", L{"a", "b", "c", "d"}},
        {"a\n\nb\r\n", L{"a", "", "b"}}, // a last line end opens no line
        {"\n", L{""}},
        {"0123456789", L{"0123456789"}},         // exactly the width
        {"0123456789ab", L{"0123456789", "ab"}}, // a word wider than the control
        {"one two three", L{"one two ", "three"}},
        {"one          two", L{"one          ", "two"}}, // blanks past the edge stay on their line
        {"\tx\ty", L{"\tx\t", "y"}},                     // tabs reach to the next 64 pixels
    };
    for (const Case& c : cases) EXPECT_EQ(LinesOf(c.text), c.lines) << '"' << c.text << '"';
    EXPECT_TRUE(LinesOf("one line", 0).empty()); // not multi-line
}

TEST(EditControl, GetLineCutsAndMoveRewraps) {
    WindowDesc desc;
    desc.kind = ControlKind::kEdit;
    desc.style = ctl::kMultiLine;
    desc.rect = Rect{0, 0, 80, 20};
    const WindowHandle edit = CreateWindow(desc, nullptr);
    SetWindowText(edit, "abcdefghijkl");
    EXPECT_EQ(EditLineCount(edit), 2u);
    EXPECT_EQ(EditGetLine(edit, 0, 4), "abcd");
    MoveWindow(edit, Rect{0, 0, 160, 20});
    EXPECT_EQ(EditLineCount(edit), 1u);
    SetWindowText(edit, "a\nb");
    EXPECT_EQ(EditLineCount(edit), 2u);
    DestroyWindow(edit);
}
