// A dialog of the window layer as the Qt back end takes a person's keys,
// offscreen: where its focus opens, Tab and the arrows in the layer's order,
// Space, Return and Escape.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QWidget>
#include <cstdlib>
#include <vector>

#include "Controls.h"
#include "DialogInput.h"
#include "QtApplication.h"
#include "QtTestBackend.h"
#include "Sheets.h"
#include "Windows.h"

using namespace ls::ui;
using ls::test::QtApplication;

namespace {

// A heading, an edit, a radio group with its second button checked, a check
// box, and the buttons Choose, OK (the default) and Cancel (id 2).
constexpr ControlTemplate kControls[] = {
    {ControlKind::kStatic, 10, "Name", {10, 10, 200, 30}},
    {ControlKind::kEdit, 20, "", {10, 40, 200, 64}},
    {ControlKind::kRadioButton, 30, "One", {10, 70, 100, 90}, ctl::kGroup},
    {ControlKind::kRadioButton, 31, "Two", {110, 70, 200, 90}},
    {ControlKind::kCheckBox, 40, "On", {10, 100, 200, 120}},
    {ControlKind::kButton, 50, "Choose", {10, 130, 70, 156}},
    {ControlKind::kButton, 1, "OK", {80, 130, 140, 156}, ctl::kDefault},
    {ControlKind::kButton, 2, "Cancel", {150, 130, 210, 156}},
};
// A page of a sheet with an edit alone.
constexpr ControlTemplate kPageControls[] = {{ControlKind::kEdit, 20, "", {10, 10, 200, 34}}};
constexpr DialogTemplate kDialogs[] = {{7, "Keys", 220, 170, kControls}, {8, "Page", 220, 60, kPageControls}};
constexpr StringEntry kNoStrings[] = {{1, "x"}};
constexpr ResourceLibrary kLibrary{"QtKeys", ResourceTables{kNoStrings, kDialogs}};

} // namespace

// The dialog opens with the keys in its edit; Tab and Shift+Tab go round the
// tab stops (the radio group once, at its checked button), the arrows round
// the buttons and the check box; Space clicks Choose, which is drawn raised
// again; Return presses the focused button, else the default one, and
// Escape is Cancel.
TEST(QtKeys, ADialogTakesTheKeysInTheLayersOrder) {
    QtApplication app{"ui_tests"};
    qt::QtTestBackend& qt = app.qt;
    std::vector<uint16_t> commands;
    const WindowHandle dialog =
        CreateDialogFromTemplate(&kLibrary, 7, kNoWindow, [&](WindowHandle w, uint32_t m, WParam wp, LParam) {
            if (m == msg::kInitDialog) CheckDlgButton(w, 31, kChecked);
            if (m == msg::kCommand && HighWord(wp) == bn::kClicked) commands.push_back(LowWord(wp));
            return LResult(0);
        });
    ShowWindow(dialog, true);
    // Shown, it takes the keys once Qt has made it the active window.
    for (int i = 0; i < 1000 && !qt.ViewOf(dialog).active; ++i)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    ASSERT_TRUE(qt.ViewOf(dialog).active);
    const auto id = [&](WindowHandle w) { return GetDlgCtrlID(w); };
    EXPECT_EQ(id(qt.FocusIn(dialog)), 20);
    struct Key {
        uint16_t key;
        uint16_t focus; // afterwards
        uint8_t modifiers = 0;
    };
    // clang-format off
    const Key keys[] = {
        {key::kTab, 31},                // the group's checked button
        {key::kTab, 40},
        {key::kTab, 50},
        {key::kTab, 1},
        {key::kTab, 2},
        {key::kTab, 20},                // round
        {key::kTab, 2, accel::kShift},
        {key::kRight, 40},              // among the buttons and the box, round
        {key::kLeft, 2},
        {key::kLeft, 1},
        {key::kLeft, 50},
    };
    // clang-format on
    std::vector<uint16_t> seen, expected;
    for (const Key& k : keys) {
        seen.push_back(id(qt.PressKeyIn(dialog, k.key, k.modifiers)));
        expected.push_back(k.focus);
    }
    EXPECT_EQ(seen, expected);
    EXPECT_TRUE(commands.empty());
    qt.PressKeyIn(dialog, key::kSpace);
    EXPECT_FALSE(qt.ViewOf(GetDlgItem(dialog, 50)).pressed);
    qt.PressKeyIn(dialog, key::kReturn);
    qt.PressKey(GetDlgItem(dialog, 40), key::kReturn);
    qt.PressKeyIn(dialog, key::kEscape);
    PumpPending(); // Escape posts Cancel
    EXPECT_EQ(commands, (std::vector<uint16_t>{50, 50, 1, 2}));
    DestroyWindow(dialog);
}

// A dialog that goes before its own activation has come (shown and ended at
// once, as a box that is answered quickly) leaves the keys with its owner,
// not with itself once its activation comes.
TEST(QtKeys, ADialogThatGoesAtOnceLeavesTheKeysWithItsOwner) {
    QtApplication app{"ui_tests"};
    qt::QtTestBackend& qt = app.qt;
    const auto nothing = [](WindowHandle, uint32_t, WParam, LParam) { return LResult(0); };
    const WindowHandle owner = CreateDialogFromTemplate(&kLibrary, 7, kNoWindow, nothing);
    ShowWindow(owner, true);
    for (int i = 0; i < 1000 && !qt.ViewOf(owner).active; ++i)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    ASSERT_TRUE(qt.ViewOf(owner).active);
    const WindowHandle dialog = CreateDialogFromTemplate(&kLibrary, 7, owner, nothing);
    ShowWindow(dialog, true); // its activation waits in Qt's queue
    ShowWindow(dialog, false);
    // What waits is all taken: nothing else comes.
    for (int i = 0; i < 20; ++i) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    EXPECT_TRUE(qt.ViewOf(owner).active);
    EXPECT_FALSE(qt.ViewOf(dialog).active);
    DestroyWindow(dialog);
    DestroyWindow(owner);
}

// The numeric pad's Enter is Return: from the edit that has the focus it
// presses the default button, a dialog's (OK) and a sheet's (its OK).
TEST(QtKeys, TheNumericPadsEnterIsReturn) {
    QtApplication app{"ui_tests"};
    qt::QtTestBackend& qt = app.qt;
    // The key where the keys go, as the window system gives it.
    const auto enter = [] {
        QWidget* to = QApplication::focusWidget();
        ASSERT_NE(to, nullptr);
        QKeyEvent press(QEvent::KeyPress, Qt::Key_Enter, Qt::KeypadModifier);
        QApplication::sendEvent(to, &press);
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_Enter, Qt::KeypadModifier);
        if (QWidget* now = QApplication::focusWidget()) QApplication::sendEvent(now, &release);
    };
    std::vector<uint16_t> commands;
    const WindowHandle dialog =
        CreateDialogFromTemplate(&kLibrary, 7, kNoWindow, [&](WindowHandle, uint32_t m, WParam wp, LParam) {
            if (m == msg::kCommand && HighWord(wp) == bn::kClicked) commands.push_back(LowWord(wp));
            return LResult(0);
        });
    ShowWindow(dialog, true);
    for (int i = 0; i < 1000 && !qt.ViewOf(dialog).active; ++i)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    ASSERT_EQ(GetDlgCtrlID(qt.FocusIn(dialog)), 20);
    enter();
    PumpPending();
    EXPECT_EQ(commands, (std::vector<uint16_t>{1}));
    DestroyWindow(dialog);

    // The sheet opens with the focus in its page's edit; a sheet the key
    // does not end is cancelled after a while.
    constexpr WParam kPress = 1, kGiveUp = 2;
    SheetDesc desc;
    desc.library = &kLibrary;
    desc.caption = "Sheet";
    desc.pages = {{8, "Page", [&](WindowHandle page, uint32_t m, WParam wp, LParam) {
                       if (m == msg::kInitDialog) {
                           SetTimer(page, kPress, 10);
                           SetTimer(page, kGiveUp, 10000);
                       } else if (m == msg::kTimer && wp == kPress && qt.ViewOf(GetParent(page)).active &&
                                  GetDlgCtrlID(qt.FocusIn(page)) == 20) {
                           KillTimer(page, kPress);
                           enter();
                       } else if (m == msg::kTimer && wp == kGiveUp) {
                           KillTimer(page, kGiveUp);
                           PostMessage(GetParent(page), msg::kCommand, CommandParam(sheetid::kCancel, bn::kClicked));
                       }
                       return LResult(0);
                   }}};
    EXPECT_EQ(RunPropertySheet(desc), 1);
}
