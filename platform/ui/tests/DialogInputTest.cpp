// The keyboard's way through a dialog made from a template: the controls Tab
// stops at and their order, the focus the dialog opens with, and what Return
// presses.
#include <gtest/gtest.h>

#include <vector>

#include "Controls.h"
#include "DialogInput.h"
#include "Resources.h"
#include "Windows.h"

using namespace ls::ui;

namespace {

// Texts, pictures, frames and lines among controls that take input; the
// procedure checks 21, disables 30 and hides 41.
constexpr ControlTemplate kControls[] = {
    {ControlKind::kStatic, 10, "Name", {0, 0, 50, 20}},
    {ControlKind::kImage, 11, "", {0, 0, 20, 20}},
    {ControlKind::kGroupBox, 12, "Level", {0, 20, 200, 60}},
    {ControlKind::kRadioButton, 20, "", {10, 30, 30, 50}, ctl::kGroup},
    {ControlKind::kRadioButton, 21, "", {40, 30, 60, 50}},
    {ControlKind::kRadioButton, 22, "", {70, 30, 90, 50}},
    {ControlKind::kButton, 30, "Disabled", {100, 30, 150, 50}},
    {ControlKind::kEdit, 40, "", {0, 70, 200, 120}, ctl::kMultiLine | ctl::kReadOnly},
    {ControlKind::kEdit, 41, "", {0, 130, 200, 150}},
    {ControlKind::kLink, 50, "link", {0, 160, 200, 180}},
    {ControlKind::kSeparator, 0, "", {0, 185, 200, 187}},
    {ControlKind::kCheckBox, 60, "On", {0, 190, 200, 210}},
    {ControlKind::kList, 70, "", {0, 220, 200, 300}},
    {ControlKind::kButton, 80, "OK", {0, 310, 60, 330}, ctl::kDefault},
    {ControlKind::kButton, 81, "Choose", {70, 310, 130, 330}},
};
constexpr DialogTemplate kDialogs[] = {{5, "Keys", 200, 340, kControls}};
constexpr StringEntry kNoStrings[] = {{1, "x"}};
constexpr ResourceLibrary kLibrary{"Keys", ResourceTables{kNoStrings, kDialogs}};

struct DialogInputTest : ::testing::Test {
    // The dialog; `focusOn` (not 0): the control its kInitDialog gives the focus.
    void Make(uint16_t focusOn = 0) {
        dialog = CreateDialogFromTemplate(&kLibrary, 5, kNoWindow,
                                          [this, focusOn](WindowHandle w, uint32_t m, WParam wp, LParam) {
                                              if (m == msg::kInitDialog) {
                                                  CheckDlgButton(w, 21, kChecked);
                                                  EnableWindow(GetDlgItem(w, 30), false);
                                                  ShowWindow(GetDlgItem(w, 41), false);
                                                  if (focusOn) SetFocus(GetDlgItem(w, focusOn));
                                              }
                                              if (m == msg::kCommand) commands.push_back(LowWord(wp));
                                              return LResult(0);
                                          });
        ASSERT_NE(dialog, kNoWindow);
    }
    void TearDown() override {
        DestroyWindow(dialog);
        SetFocus(kNoWindow);
        ResetThreadQueue();
    }
    WindowHandle Item(uint16_t id) const { return GetDlgItem(dialog, id); }
    std::vector<WindowHandle> Items(std::vector<uint16_t> ids) const {
        std::vector<WindowHandle> items;
        for (uint16_t id : ids) items.push_back(Item(id));
        return items;
    }

    WindowHandle dialog = kNoWindow;
    std::vector<uint16_t> commands;
};

} // namespace

// Tab stops at what takes input, a radio group once at its checked button,
// and goes round; the dialog opens on the first of them. The arrows on a
// button move among its neighbouring buttons and check boxes.
TEST_F(DialogInputTest, TabStopsAtWhatTakesInputAndTheDialogOpensOnTheFirst) {
    Make();
    EXPECT_EQ(TabStops(dialog), Items({21, 40, 60, 70, 80, 81}));
    EXPECT_EQ(GetFocus(), Item(21));
    EXPECT_EQ(NextTabStop(dialog, Item(21), true), Item(40));
    EXPECT_EQ(NextTabStop(dialog, Item(81), true), Item(21));
    EXPECT_EQ(NextTabStop(dialog, Item(21), false), Item(81));
    EXPECT_EQ(NextTabStop(dialog, kNoWindow, true), Item(21));
    EXPECT_EQ(NextTabStop(dialog, kNoWindow, false), Item(81));
    // The arrows on a button go among the buttons and check boxes beside it.
    EXPECT_EQ(NeighbourTabStop(Item(80), true), Item(81));
    EXPECT_EQ(NeighbourTabStop(Item(81), true), Item(60));
    EXPECT_EQ(NeighbourTabStop(Item(60), false), Item(81));
    // The group's stop goes with its choice; with none checked it is the first usable.
    ClickButton(Item(22));
    EXPECT_EQ(FirstTabStop(dialog), Item(22));
    SetCheck(Item(22), kUnchecked);
    EnableWindow(Item(20), false);
    EXPECT_EQ(FirstTabStop(dialog), Item(21));
}

TEST_F(DialogInputTest, AProcedureThatPutsTheFocusKeepsIt) {
    Make(70);
    EXPECT_EQ(GetFocus(), Item(70));
}

// Return clicks the push button with the focus, else the default button.
TEST_F(DialogInputTest, ReturnPressesTheFocusedPushButtonElseTheDefaultOne) {
    Make();
    struct Case {
        uint16_t focus;
        bool defaultEnabled;
        bool pressed;
        uint16_t command;
    } cases[] = {
        {81, true, true, 81},  {70, true, true, 80},
        {21, true, true, 80},  {30, true, true, 80}, // a disabled button presses nothing itself
        {70, false, false, 0}, {81, false, true, 81},
    };
    for (const Case& c : cases) {
        commands.clear();
        EnableWindow(Item(80), c.defaultEnabled);
        SetFocus(Item(c.focus));
        EXPECT_EQ(PressReturn(dialog), c.pressed) << c.focus;
        EXPECT_EQ(commands, c.command ? std::vector<uint16_t>{c.command} : std::vector<uint16_t>{}) << c.focus;
    }
}

// The dialog takes its keys from the control with the focus, which then does
// not get them, also where a key has nothing to do (an arrow on the one
// usable button of a radio group); the rest are the control's. Where the
// focus is afterwards.
TEST_F(DialogInputTest, TheDialogTakesItsKeysFromTheControlEvenWhereTheyDoNothing) {
    Make();
    const struct Case {
        const char* name;
        uint16_t focus;
        uint16_t key;
        uint8_t modifiers;
        bool taken;
        bool done;
        uint16_t focusAfter;
    } cases[] = {
        {"an arrow on a push button", 80, key::kRight, 0, true, true, 81},
        {"an arrow in a text", 40, key::kDown, 0, false, false, 40},
        {"the numeric pad's plus in a list", 70, key::kAdd, 0, true, true, 70},
        {"Left in a list", 70, key::kLeft, 0, false, false, 70},
        {"Tab in a list", 70, key::kTab, 0, true, true, 80},
        {"Shift+Tab", 80, key::kTab, accel::kShift, true, true, 70},
        {"Ctrl+Tab, in no sheet", 70, key::kTab, accel::kControl, false, false, 70},
        {"a letter on a check box", 60, 'A', 0, false, false, 60},
        {"Space on a check box", 60, key::kSpace, 0, true, true, 60},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetFocus(Item(c.focus));
        EXPECT_EQ(TakesDialogKey(dialog, c.key, c.modifiers), c.taken);
        EXPECT_EQ(PressDialogKey(dialog, c.key, c.modifiers), c.done);
        EXPECT_EQ(GetFocus(), Item(c.focusAfter));
    }
    EXPECT_EQ(GetCheck(Item(60)), kChecked); // by the Space
    // The group's other buttons are not usable: its arrow is taken all the same.
    EnableWindow(Item(20), false);
    EnableWindow(Item(22), false);
    SetFocus(Item(21));
    EXPECT_TRUE(TakesDialogKey(dialog, key::kDown));
    EXPECT_FALSE(PressDialogKey(dialog, key::kDown));
    // Return and Escape are a dialog's and a sheet's, not a plain window's.
    const WindowHandle plain = CreateWindow({}, [](WindowHandle, uint32_t, WParam, LParam) { return LResult(0); });
    EXPECT_TRUE(TakesDialogKey(dialog, key::kReturn));
    EXPECT_FALSE(TakesDialogKey(plain, key::kReturn));
    EXPECT_FALSE(TakesDialogKey(plain, key::kEscape));
    DestroyWindow(plain);
}
