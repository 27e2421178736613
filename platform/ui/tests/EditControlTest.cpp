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

// What the user types stays apart from what the program set: undo brings the
// program's text back, and a new text from the program is the one to go back to.
TEST(EditControl, TypingIsUndoneToTheProgramsLastText) {
    const WindowHandle dialog = CreateWindow({}, nullptr);
    WindowDesc desc;
    desc.parent = dialog;
    desc.kind = ControlKind::kEdit;
    desc.visible = true;
    const WindowHandle edit = CreateWindow(desc, nullptr);
    SetWindowText(edit, "C:\\Programme");
    EXPECT_TRUE(TypeText(edit, "C:\\Prog"));
    EXPECT_TRUE(TypeText(edit, "C:"));
    EXPECT_TRUE(EditUndo(edit));
    EXPECT_EQ(GetWindowText(edit), "C:\\Programme");
    EXPECT_TRUE(EditUndo(edit)); // and the typing again
    EXPECT_EQ(GetWindowText(edit), "C:");
    SetWindowText(edit, "D:\\x");
    EXPECT_TRUE(EditUndo(edit)); // nothing typed since: the text stays
    EXPECT_EQ(GetWindowText(edit), "D:\\x");

    SetEditLimit(edit, 4);
    EXPECT_TRUE(TypeText(edit, "D:\\xyz")); // the user cannot type past the limit
    EXPECT_EQ(GetWindowText(edit), "D:\\x");
    // Read-only from now on, and again editable.
    EXPECT_TRUE(SetEditReadOnly(edit, true));
    EXPECT_TRUE(GetWindowStyle(edit) & ctl::kReadOnly);
    EXPECT_FALSE(TypeText(edit, "E:"));
    EXPECT_TRUE(SetEditReadOnly(edit, false));
    EXPECT_TRUE(TypeText(edit, "E:"));
    EXPECT_FALSE(SetEditReadOnly(dialog, true)); // no edit
    EXPECT_FALSE(EditUndo(dialog));
    DestroyWindow(dialog);
}

// The parent hears when the focus leaves one of its edits, wherever it goes.
TEST(EditControl, TheParentHearsWhenAnEditLosesTheFocus) {
    std::vector<uint16_t> left;
    const WindowHandle dialog = CreateWindow({}, [&](WindowHandle, uint32_t m, WParam wp, LParam lp) {
        if (m == msg::kCommand && HighWord(wp) == en::kKillFocus) {
            left.push_back(LowWord(wp));
            EXPECT_EQ(GetDlgCtrlID(WindowHandle(lp)), LowWord(wp));
        }
        return LResult(0);
    });
    auto make = [&](uint16_t id, ControlKind kind) {
        WindowDesc desc;
        desc.parent = dialog;
        desc.id = id;
        desc.kind = kind;
        desc.visible = true;
        return CreateWindow(desc, nullptr);
    };
    const WindowHandle first = make(603, ControlKind::kEdit);
    const WindowHandle second = make(604, ControlKind::kEdit);
    const WindowHandle button = make(204, ControlKind::kButton);
    EXPECT_TRUE(SetFocus(first));
    EXPECT_TRUE(SetFocus(first)); // no move, no word
    EXPECT_TRUE(SetFocus(button));
    EXPECT_TRUE(SetFocus(second)); // from a button: nothing to tell
    EXPECT_TRUE(SetFocus(kNoWindow));
    EXPECT_EQ(GetFocus(), kNoWindow);
    EXPECT_EQ(left, (std::vector<uint16_t>{603, 604}));
    SetFocus(first);
    DestroyWindow(dialog);
    EXPECT_EQ(GetFocus(), kNoWindow); // gone with its window
    EXPECT_FALSE(SetFocus(first));
}
