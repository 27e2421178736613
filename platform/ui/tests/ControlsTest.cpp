/*
 * Checks the toolkit's windows, buttons, bars, menus and accelerators through their public calls,
 * with no real back end drawing anything. Constant templates describe a small dialog and menu; the
 * fixture builds the dialog from them and gathers two records, what the presenter was told and
 * what the dialog's procedure received. The tests act on controls and compare those records, so
 * they clear them just before the step they measure. Some messages reach the procedure at once and
 * others only when PumpPending runs, and the expected orders depend on that difference. The last
 * test stands apart from the fixture and watches the thread queue's waker and timer deadline under
 * a manual clock.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "Controls.h"
#include "Menus.h"
#include "Presenter.h"
#include "Resources.h"
#include "Windows.h"

using namespace ls::ui;

namespace {

// kGroup starts a new radio group that runs on through the controls after it: 20 and 21 form one,
// 22 and 23 the next. The tests find controls by these ids and count six of them, so a control
// added here changes the expected numbers below.
constexpr ControlTemplate kControls[] = {
    {ControlKind::kStatic, 10, "Level", {0, 0, 50, 20}},
    {ControlKind::kRadioButton, 20, "", {60, 0, 80, 20}, ctl::kGroup},
    {ControlKind::kRadioButton, 21, "", {90, 0, 110, 20}},
    {ControlKind::kRadioButton, 22, "", {60, 30, 80, 50}, ctl::kGroup},
    {ControlKind::kRadioButton, 23, "", {90, 30, 110, 50}},
    {ControlKind::kCheckBox, 30, "On", {0, 60, 50, 80}},
};
constexpr DialogTemplate kDialogs[] = {{5, "Test", 200, 100, kControls}};

// The nesting is flat: kPopup opens a level and kEnd marks the last entry of the current one.
// Entry 71 closes Recent, 17 closes File, and Help, itself marked kEnd, is the last popup of the
// bar, with 52 as its single entry.
constexpr MenuItemTemplate kMenu[] = {
    {mf::kPopup, 0, "&File"},
    {0, 12, "&Open"},
    {mf::kSeparator, 0, nullptr},
    {mf::kPopup, 0, "&Recent"},
    {mf::kEnd, 71, "one"},
    {mf::kEnd, 17, "E&xit"},
    {mf::kPopup | mf::kEnd, 0, "&Help"},
    {mf::kEnd | mf::kChecked, 52, "&Quick help"},
};
constexpr MenuTemplate kMenus[] = {{100, kMenu}};
// 12 and 17 are also entries of kMenu while 51 is not, which lets one table exercise both the keys
// tied to a menu entry and those that are not.
constexpr AccelEntry kAccel[] = {{accel::kControl, 'O', 12}, {accel::kControl, 'Q', 17}, {0, key::kF1, 51}};
constexpr AcceleratorTemplate kAccelTables[] = {{9000, kAccel}};
constexpr StringEntry kNoStrings[] = {{1, "x"}};
constexpr ResourceLibrary kLibrary{"Test", ResourceTables{kNoStrings, kDialogs, kMenus, kAccelTables}};

// Collects what the presenter is told.
struct RecordingPresenter : WindowPresenter {
    void Created(WindowHandle w) override { created.push_back(w); }
    void Destroyed(WindowHandle w) override { destroyed.push_back(w); }
    void Changed(WindowHandle w, Change c) override { changes.emplace_back(w, c); }
    std::vector<WindowHandle> created, destroyed;
    std::vector<std::pair<WindowHandle, Change>> changes;
};

// The dialog's procedure captures the fixture, and the presenter is a member of it, so both
// registrations must end before the fixture does.
struct ControlsTest : ::testing::Test {
    void SetUp() override {
        // The presenter goes in before the dialog is made; otherwise the creation of the dialog
        // and its controls would not be recorded.
        SetPresenter(&presenter);
        dialog =
            CreateDialogFromTemplate(&kLibrary, 5, kNoWindow, [this](WindowHandle, uint32_t m, WParam w, LParam l) {
                // The window is stored as 0, so the tests can compare only the message and its two
                // parameters.
                seen.push_back(Message{0, m, w, l});
                return LResult(0);
            });
    }
    // The dialog goes first, while the presenter is still there to be told. The queue is reset
    // last so that posts a test left unpumped do not reach the next one.
    void TearDown() override {
        DestroyWindow(dialog);
        SetPresenter(nullptr);
        ResetThreadQueue();
    }
    RecordingPresenter presenter;
    WindowHandle dialog = kNoWindow;
    std::vector<Message> seen;
};

} // namespace

TEST_F(ControlsTest, DialogFromTemplateAndRadioGroups) {
    ASSERT_NE(dialog, kNoWindow);
    EXPECT_EQ(GetWindowText(dialog), "Test");
    EXPECT_EQ(GetWindowKind(dialog), ControlKind::kDialog);
    ASSERT_EQ(ChildWindows(dialog).size(), 6u);
    EXPECT_EQ(GetWindowText(GetDlgItem(dialog, 10)), "Level");
    ASSERT_FALSE(seen.empty());
    EXPECT_EQ(seen.front().message, msg::kInitDialog); // the procedure starts with the controls there
    EXPECT_EQ(presenter.created.size(), 7u);           // told before kCreate, the dialog first
    EXPECT_EQ(presenter.created.front(), dialog);
    // kDialogs holds only template 5, so asking for 6 makes no window.
    EXPECT_EQ(CreateDialogFromTemplate(&kLibrary, 6, kNoWindow, nullptr), kNoWindow);

    seen.clear();
    ClickButton(GetDlgItem(dialog, 21));
    ClickButton(GetDlgItem(dialog, 22));
    ClickButton(GetDlgItem(dialog, 20));
    EXPECT_EQ(IsDlgButtonChecked(dialog, 20), kChecked);
    EXPECT_EQ(IsDlgButtonChecked(dialog, 21), kUnchecked); // unchecked by its neighbour in the group
    EXPECT_EQ(IsDlgButtonChecked(dialog, 22), kChecked);   // the other group keeps its own
    ClickButton(GetDlgItem(dialog, 30));
    EXPECT_EQ(IsDlgButtonChecked(dialog, 30), kChecked);
    // Four clicks give four messages, with no pumping in between: button commands arrive directly,
    // and unchecking 21 as a side effect sends none.
    ASSERT_EQ(seen.size(), 4u);
    EXPECT_EQ(seen[0].message, msg::kCommand);
    EXPECT_EQ(seen[0].wParam, CommandParam(21, bn::kClicked));
    EXPECT_EQ(seen[0].lParam, LParam(GetDlgItem(dialog, 21)));
    EnableWindow(GetDlgItem(dialog, 23), false);
    EXPECT_FALSE(ClickButton(GetDlgItem(dialog, 23)));
    EXPECT_EQ(IsDlgButtonChecked(dialog, 23), kUnchecked);
    // The arguments are the first and last id of the range and the one to check, so 23 is chosen
    // and 22 loses its mark.
    EXPECT_TRUE(CheckRadioButton(dialog, 22, 23, 23));
    EXPECT_EQ(IsDlgButtonChecked(dialog, 22), kUnchecked);

    // Both handles are taken now because the dialog can no longer be asked for its controls once
    // it is destroyed.
    const WindowHandle child = GetDlgItem(dialog, 10);
    const WindowHandle d = dialog;
    DestroyWindow(dialog);
    // Keeps TearDown from destroying the old handle a second time.
    dialog = kNoWindow;
    ASSERT_EQ(presenter.destroyed.size(), 7u);
    EXPECT_EQ(presenter.destroyed.front(), child); // children first
    EXPECT_EQ(presenter.destroyed.back(), d);
}

TEST_F(ControlsTest, ThePresenterIsToldOnlyOfRealChanges) {
    const WindowHandle text = GetDlgItem(dialog, 10);
    presenter.changes.clear();
    SetWindowText(text, "Level"); // unchanged
    EnableWindow(text, true);     // unchanged
    SetWindowText(text, "Stufe");
    EnableWindow(text, false);
    const std::vector<std::pair<WindowHandle, Change>> want = {{text, Change::kText}, {text, Change::kEnabled}};
    EXPECT_EQ(presenter.changes, want);
}

TEST_F(ControlsTest, ToolbarStatusBarAndToolTips) {
    static constexpr char kPixels[] = "................................";
    // The strip is 16 by 2, which needs the 32 characters above; cut into pictures 8 wide it
    // yields numbers 0 and 1, the ones buttons 12 and 21 use.
    static constexpr BitmapTemplate kStrip{1, 16, 2, kPixels, {}};
    constexpr ToolbarButton kButtons[] = {{12, 0}, {0, -1}, {21, 1}};
    EXPECT_EQ(CreateToolbar(dialog, 7, 0, nullptr, 16, kButtons), kNoWindow);
    const WindowHandle bar = CreateToolbar(dialog, 7, tb::kToolTips, &kStrip, 8, kButtons);
    ASSERT_NE(bar, kNoWindow);
    EXPECT_TRUE(ToolbarEnableButton(bar, 21, false));
    EXPECT_FALSE(ToolbarEnableButton(bar, 99, false));
    EXPECT_FALSE(ToolbarIsButtonEnabled(bar, 21));
    EXPECT_FALSE(ClickToolbarButton(bar, 21));
    EXPECT_TRUE(ClickToolbarButton(bar, 12));
    // Cleared after the clicks and before the pump: a toolbar click is posted, so the one message
    // that follows comes from button 12, and disabled 21 added nothing.
    seen.clear();
    PumpPending();
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].wParam, CommandParam(12, 0));
    // The tool tip asks the parent, which points at a text of its own.
    static const char kTip[] = "Open";
    const WindowHandle parent = CreateWindow({}, [](WindowHandle, uint32_t m, WParam, LParam l) {
        if (m == msg::kNotify) reinterpret_cast<ToolTipRequest*>(l)->text = kTip;
        return LResult(0);
    });
    const WindowHandle bar2 = CreateToolbar(parent, 7, tb::kToolTips, &kStrip, 8, kButtons);
    EXPECT_EQ(ToolbarToolTipText(bar2, 12), "Open");
    // Style 0 drops kToolTips, and the bar then gives no text although its parent would still
    // answer.
    SetWindowStyle(bar2, 0);
    EXPECT_EQ(ToolbarToolTipText(bar2, 12), "");
    DestroyWindow(parent);

    const WindowHandle status = CreateStatusBar(dialog, 3850);
    // Three edges make parts 0 to 2, which is why setting part 3 fails below.
    const int edges[] = {170, 230, -1};
    ASSERT_TRUE(StatusSetParts(status, edges));
    EXPECT_TRUE(StatusSetText(status, 2, "\t12:00"));
    EXPECT_FALSE(StatusSetText(status, 3, "x"));
    EXPECT_EQ(StatusText(status, 2), "\t12:00");
    StatusSetSimpleText(status, "help");
    StatusSetSimple(status, true);
    EXPECT_TRUE(StatusIsSimple(status));
    EXPECT_EQ(StatusText(status, 2), "\t12:00"); // the parts keep their texts meanwhile

    const WindowHandle tip = CreateToolTip(dialog);
    ToolTipAddTool(tip, ToolInfo{status, 1, "Date"});
    ToolTipActivate(tip, false);
    EXPECT_FALSE(ToolTipIsActive(tip));
    ASSERT_EQ(ToolTipTools(tip).size(), 1u);
    EXPECT_EQ(ToolTipTools(tip)[0].text, "Date");
    // A tool's text changes in place; a tool the control does not have is not added.
    EXPECT_TRUE(ToolTipUpdateTipText(tip, ToolInfo{status, 1, "Today"}));
    // A tool is known by its window and id together, so status with id 2 is a different tool from
    // status with id 1.
    EXPECT_FALSE(ToolTipUpdateTipText(tip, ToolInfo{status, 2, "Time"}));
    ASSERT_EQ(ToolTipTools(tip).size(), 1u);
    EXPECT_EQ(ToolTipTools(tip)[0].text, "Today");
}

TEST_F(ControlsTest, MenusFromTemplatesAndAccelerators) {
    const MenuHandle bar = LoadMenu(&kLibrary, 100);
    ASSERT_NE(bar, kNoMenu);
    EXPECT_EQ(LoadMenu(&kLibrary, 101), kNoMenu);
    // Only the bar's own level counts, File and Help, not the eight records of the template.
    EXPECT_EQ(GetMenuItemCount(bar), 2);
    const MenuHandle file = GetSubMenu(bar, 0);
    EXPECT_EQ(GetMenuItemCount(file), 4); // open, separator, recent, exit
    EXPECT_EQ(GetMenuEntryAt(file, 2).text, "&Recent");
    EXPECT_EQ(GetMenuEntry(bar, 71).text, "one"); // found below the popups
    EXPECT_TRUE(GetMenuEntry(bar, 52).Checked());
    EXPECT_FALSE(GetMenuEntry(bar, 0).exists); // popups and separators have no command

    SetMenu(dialog, bar);
    presenter.changes.clear();
    // The entry is changed through the popup's handle, yet the report names the dialog, whose menu
    // bar holds that popup.
    EXPECT_TRUE(EnableMenuItem(file, 17, false));
    EXPECT_FALSE(EnableMenuItem(file, 99, false));
    CheckMenuItem(bar, 52, true); // unchanged
    ASSERT_EQ(presenter.changes.size(), 1u);
    EXPECT_EQ(presenter.changes[0], std::make_pair(dialog, Change::kMenu)); // the window that shows it

    seen.clear();
    EXPECT_EQ(OpenMenuPopup(dialog, 1), GetSubMenu(bar, 1));
    EXPECT_FALSE(ChooseMenuEntry(dialog, 17)); // disabled
    EXPECT_TRUE(ChooseMenuEntry(dialog, 12));
    SetWindowAccelerators(dialog, kLibrary.Accelerators(9000));
    // A key of a menu entry sets up its popup first, as opening it would,
    // and does nothing while the entry is disabled; other keys just post.
    EXPECT_TRUE(TranslateAccelerator(dialog, 'O', accel::kControl));
    EXPECT_FALSE(TranslateAccelerator(dialog, 'O', 0));
    EXPECT_FALSE(TranslateAccelerator(dialog, 'Q', accel::kControl)); // 17 is disabled
    EXPECT_TRUE(TranslateAccelerator(dialog, key::kF1, 0));           // 51 is no entry of the menu
    PumpPending();
    // Popup messages are sent at once while commands wait for the pump. So the three
    // kInitMenuPopup, for Help, Ctrl+O and Ctrl+Q, come first, then the posted 12, 12 and 51,
    // although the first 12 was chosen before either key. O without Ctrl and the refused choice of
    // 17 leave no trace.
    ASSERT_EQ(seen.size(), 6u);
    EXPECT_EQ(seen[0].message, msg::kInitMenuPopup);
    EXPECT_EQ(seen[0].lParam, 1);
    EXPECT_EQ(seen[1].message, msg::kInitMenuPopup); // the file popup for Ctrl+O ...
    EXPECT_EQ(seen[1].wParam, WParam(file));
    EXPECT_EQ(seen[1].lParam, 0);
    EXPECT_EQ(seen[2].message, msg::kInitMenuPopup); // ... and for Ctrl+Q
    EXPECT_EQ(seen[3].wParam, CommandParam(12, 0));
    EXPECT_EQ(seen[4].wParam, CommandParam(12, bn::kAccelerator));
    EXPECT_EQ(seen[5].wParam, CommandParam(51, bn::kAccelerator));

    EXPECT_TRUE(DestroyMenu(bar));
    EXPECT_EQ(GetMenu(dialog), kNoMenu);
    EXPECT_EQ(GetMenuItemCount(file), -1); // its popups went with it
}

TEST(QueueWaker, ABackEndIsToldOfEveryPostAndTheNextTimer) {
    ManualClock clock(100);
    SetProcessClock(&clock);
    ResetThreadQueue();
    // Static so that the waker, a plain function without captures, can reach it, and atomic
    // because the first wake comes from another thread.
    static std::atomic<int> wakes{0};
    wakes = 0;
    SetQueueWaker([](void*) { ++wakes; }, nullptr);
    const WindowHandle w = CreateWindow({}, [](WindowHandle, uint32_t, WParam, LParam) { return LResult(0); });
    EXPECT_EQ(NextTimerDueMs(), kNoDeadline);
    // Joining before the check makes sure the post, and the wake it causes, have happened.
    std::thread([w] { PostMessage(w, msg::kApp); }).join();
    EXPECT_EQ(wakes, 1);
    SetTimer(w, 1, 1000);
    EXPECT_EQ(wakes, 2);
    // The clock stands at 100 and the timer runs 1000 ms, so it is due at 1100.
    EXPECT_EQ(NextTimerDueMs(), 1100u);
    EXPECT_EQ(ThreadClockNowMs(), 100u);
    PostQuitMessage(3);
    EXPECT_EQ(wakes, 3);
    DestroyWindow(w);
    ResetThreadQueue();
    // The clock is a local of this test and must be detached before it goes out of scope.
    SetProcessClock(nullptr);
}
