#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "Controls.h"
#include "DialogInput.h"
#include "HeadlessBackend.h"
#include "Sheets.h"
#include "UiLanguage.h"
#include "Windows.h"

using namespace ls::ui;

namespace {

constexpr ControlTemplate kPageControls[] = {
    {ControlKind::kStatic, 30, "Heading", {0, 0, 100, 20}},
    {ControlKind::kEdit, 40, "", {0, 0, 100, 20}},
    {ControlKind::kList, 60, "", {0, 30, 100, 90}},
};
constexpr DialogTemplate kPages[] = {
    {1, "One", 200, 100, kPageControls}, {2, "Two", 240, 80, kPageControls}, {3, "Three", 200, 120, kPageControls}};
constexpr StringEntry kNoStrings[] = {{1, "x"}};
constexpr ResourceLibrary kLibrary{"Sheets", ResourceTables{kNoStrings, kPages}};

const char* CodeName(uint32_t code) {
    switch (code) {
    case psn::kSetActive: return "active";
    case psn::kKillActive: return "kill";
    case psn::kApply: return "apply";
    case psn::kReset: return "reset";
    case psn::kWizBack: return "back";
    case psn::kWizNext: return "next";
    case psn::kWizFinish: return "finish";
    case psn::kQueryCancel: return "query";
    default: return "?";
    }
}

// Three pages that log what they hear ("2:next"), answer as told and do
// what they are given for an entry of the log.
struct SheetsTest : ::testing::Test {
    void SetUp() override { SetBackend(&ui); }
    void TearDown() override { SetBackend(nullptr); }

    SheetDesc Sheet(bool wizard) {
        SheetDesc desc;
        desc.library = &kLibrary;
        desc.caption = "Sheet";
        desc.wizard = wizard;
        for (uint32_t id = 1; id <= 3; ++id)
            desc.pages.push_back(
                {id, "Tab " + std::to_string(id), [this, id](WindowHandle page, uint32_t m, WParam, LParam lp) {
                     if (m == msg::kInitDialog) Log(std::to_string(id) + ":made", page);
                     if (m != msg::kNotify) return LResult(0);
                     auto* n = reinterpret_cast<SheetNotify*>(lp);
                     const std::string entry = std::to_string(id) + ":" + CodeName(n->header.code);
                     Log(entry, page);
                     if (answers.count(entry)) n->result = answers[entry];
                     return LResult(0);
                 }});
        return desc;
    }
    void Log(const std::string& entry, WindowHandle page) {
        log.push_back(entry);
        if (doing.count(entry)) doing[entry](page);
    }
    static uint16_t Shown(WindowHandle sheet) { return GetDlgCtrlID(SheetCurrentPage(sheet)); }

    HeadlessBackend ui;
    std::vector<std::string> log;
    std::map<std::string, LResult> answers;
    std::map<std::string, std::function<void(WindowHandle page)>> doing;
};

TEST_F(SheetsTest, WizardMovesAsThePagesAnswerAndFinishes) {
    answers["1:next"] = 3; // straight to the third page
    answers["3:kill"] = 1; // ... which keeps the user once
    std::vector<uint16_t> shown;
    ui.AnswerModal([&](WindowHandle sheet) {
        EXPECT_TRUE(IsWindowVisible(sheet));
        shown.push_back(Shown(sheet));
        ClickButton(SheetButton(sheet, sheetid::kNext));
        shown.push_back(Shown(sheet));
        ClickButton(SheetButton(sheet, sheetid::kBack)); // refused by kill
        answers.erase("3:kill");
        ClickButton(SheetButton(sheet, sheetid::kBack)); // 0: the page before, made now
        shown.push_back(Shown(sheet));
        ClickButton(SheetButton(sheet, sheetid::kNext));
        SheetSetWizardButtons(sheet, wizb::kDisabledFinish); // Finish shown, but not to be pressed
        EXPECT_FALSE(IsWindowVisible(SheetButton(sheet, sheetid::kNext)));
        EXPECT_FALSE(ClickButton(SheetButton(sheet, sheetid::kFinish)));
        SheetSetWizardButtons(sheet, wizb::kBack | wizb::kFinish);
        EXPECT_FALSE(IsWindowVisible(SheetButton(sheet, sheetid::kNext)));
        EXPECT_TRUE(IsWindowVisible(SheetButton(sheet, sheetid::kFinish)));
        ClickButton(SheetButton(sheet, sheetid::kFinish));
    });
    EXPECT_EQ(RunPropertySheet(Sheet(true)), 1);
    EXPECT_EQ(shown, (std::vector<uint16_t>{1, 3, 2}));
    EXPECT_EQ(log, (std::vector<std::string>{"1:made", "1:active", "1:kill", "1:next", "3:made", "3:active", "3:kill",
                                             "3:kill", "3:back", "2:made", "2:active", "2:kill", "2:next", "3:active",
                                             "3:kill", "3:finish"}));
}

TEST_F(SheetsTest, WizardSkipsAPageThatRefusesAndStaysOnMinusOne) {
    answers["2:active"] = -1;
    ui.AnswerModal([&](WindowHandle sheet) {
        ClickButton(SheetButton(sheet, sheetid::kNext));
        EXPECT_EQ(Shown(sheet), 3);
        answers["3:back"] = -1;
        ClickButton(SheetButton(sheet, sheetid::kBack));
        EXPECT_EQ(Shown(sheet), 3);
        answers["3:finish"] = 1; // Finish refused: the sheet stays
        ClickButton(SheetButton(sheet, sheetid::kFinish));
        EXPECT_TRUE(IsWindow(sheet));
        ClickButton(SheetButton(sheet, sheetid::kCancel));
    });
    EXPECT_EQ(RunPropertySheet(Sheet(true)), 0);
    EXPECT_EQ(log.back(), "3:reset");
    EXPECT_EQ(std::count(log.begin(), log.end(), "1:reset"), 1);
}

// Cancel, the close button and Escape (which sends the close) ask the page
// shown; while the sheet runs its owner takes no input.
TEST_F(SheetsTest, CancelAsksThePageShownAndTheOwnerWaits) {
    const WindowHandle owner = CreateWindow({}, nullptr);
    SheetDesc desc = Sheet(true);
    desc.owner = owner;
    answers["2:query"] = 1; // the page keeps the sheet open
    ui.AnswerModal([&](WindowHandle sheet) {
        EXPECT_FALSE(IsWindowEnabled(owner));
        ClickButton(SheetButton(sheet, sheetid::kNext));
        ClickButton(SheetButton(sheet, sheetid::kCancel));
        SendMessage(sheet, msg::kClose);
        EXPECT_TRUE(IsWindow(sheet));
        answers.erase("2:query");
        SendMessage(sheet, msg::kClose);
        EXPECT_FALSE(IsWindow(sheet));
        EXPECT_TRUE(IsWindowEnabled(owner)); // as soon as the sheet is gone, before its run returns
    });
    EXPECT_EQ(RunPropertySheet(desc), 0);
    EXPECT_TRUE(IsWindowEnabled(owner));
    EXPECT_EQ(std::count(log.begin(), log.end(), "2:query"), 3);
    EXPECT_EQ(std::count(log.begin(), log.end(), "1:query"), 0);
    EXPECT_EQ(log.back(), "2:reset");
    DestroyWindow(owner);
}

// A key pressed on a page moves the page on: the focus follows to the new
// page's first control; a click on a sheet's button keeps it there.
TEST_F(SheetsTest, TheFocusFollowsFromAPageThatGoes) {
    ui.AnswerModal([&](WindowHandle sheet) {
        SetFocus(GetDlgItem(SheetCurrentPage(sheet), 60));
        ClickButton(SheetButton(sheet, sheetid::kNext));
        EXPECT_EQ(GetFocus(), GetDlgItem(SheetCurrentPage(sheet), 40));
        EXPECT_EQ(Shown(sheet), 2);
        SetFocus(SheetButton(sheet, sheetid::kNext));
        ClickButton(SheetButton(sheet, sheetid::kNext));
        EXPECT_EQ(GetFocus(), SheetButton(sheet, sheetid::kNext));
    });
    RunPropertySheet(Sheet(true));
}

// Where the focus is as the keys find it: the sheet opens on the first page's
// first control that takes input (past its heading), a page that puts it
// somewhere itself keeps it, a focus on a page that goes moves to the new
// page's first control, one on the sheet's buttons stays, and a button that
// goes hidden or disabled with it passes it to the default button. Return
// presses the focused push button, else Next.
TEST_F(SheetsTest, TheFocusStaysWhereTheKeysCanUseIt) {
    using Doing = std::map<std::string, std::function<void(WindowHandle)>>;
    const auto focusOn = [](uint16_t id) { return [id](WindowHandle page) { SetFocus(GetDlgItem(page, id)); }; };
    const auto buttons = [](uint32_t b) {
        return [b](WindowHandle page) { SheetSetWizardButtons(GetParent(page), b); };
    };
    // Return with the focus on the sheet's button, or (0) on the page's first control.
    const auto returnOn = [](uint16_t id) {
        return [id](WindowHandle sheet) {
            SetFocus(id ? SheetButton(sheet, id) : FirstTabStop(sheet));
            EXPECT_TRUE(PressReturn(sheet));
        };
    };
    struct Case {
        const char* what;
        Doing doing;
        std::vector<std::function<void(WindowHandle sheet)>> keys;
        uint16_t shown;   // the page shown at the end
        uint16_t control; // with the focus: a control of that page, or
        bool ofSheet;     // ... the sheet's button
    };
    const Case cases[] = {
        {"opens on the first page's edit", {}, {}, 1, 40, false},
        {"the page's own focus in kInitDialog", {{"1:made", focusOn(60)}}, {}, 1, 60, false},
        {"the page's own focus in kSetActive", {{"1:active", focusOn(60)}}, {}, 1, 60, false},
        {"Return on the page: the next page's edit", {}, {returnOn(0)}, 2, 40, false},
        {"Return on Next: Next keeps it", {}, {returnOn(sheetid::kNext)}, 2, sheetid::kNext, true},
        {"Next gives way to Finish",
         {{"2:active", buttons(wizb::kBack | wizb::kFinish)}},
         {returnOn(sheetid::kNext)},
         2,
         sheetid::kFinish,
         true},
        {"Back disabled on the first page",
         {{"1:active", buttons(wizb::kNext)}, {"2:active", buttons(wizb::kBack | wizb::kNext)}},
         {returnOn(sheetid::kNext), returnOn(sheetid::kBack)},
         1,
         sheetid::kNext,
         true},
    };
    for (const Case& c : cases) {
        doing = c.doing;
        WindowHandle expected = kNoWindow, focus = kNoWindow;
        uint16_t shown = 0;
        ui.AnswerModal([&](WindowHandle sheet) {
            for (const auto& key : c.keys) key(sheet);
            shown = Shown(sheet);
            expected = c.ofSheet ? SheetButton(sheet, c.control) : GetDlgItem(SheetCurrentPage(sheet), c.control);
            focus = GetFocus();
        });
        RunPropertySheet(Sheet(true));
        EXPECT_EQ(shown, c.shown) << c.what;
        EXPECT_NE(expected, kNoWindow) << c.what;
        EXPECT_EQ(focus, expected) << c.what;
    }
}

// A sheet's page comes before the sheet's own controls in the tab order,
// which goes round, and the arrows on the sheet's buttons stay among them;
// Return in a normal sheet is OK, on a focused Cancel Cancel.
TEST_F(SheetsTest, ThePageComesFirstInTheTabOrderAndReturnIsTheDefaultButton) {
    for (const bool wizard : {true, false}) {
        std::vector<WindowHandle> stops, expected;
        WindowHandle round = kNoWindow, back = kNoWindow;
        ui.AnswerModal([&](WindowHandle sheet) {
            const WindowHandle page = SheetCurrentPage(sheet);
            stops = TabStops(sheet);
            expected = {GetDlgItem(page, 40), GetDlgItem(page, 60)};
            const std::vector<uint16_t> own =
                wizard ? std::vector<uint16_t>{sheetid::kBack, sheetid::kNext, sheetid::kCancel}
                       : std::vector<uint16_t>{sheetid::kOk, sheetid::kCancel, sheetid::kTabs};
            for (uint16_t id : own) expected.push_back(SheetButton(sheet, id));
            round = NextTabStop(sheet, expected.back(), true);
            // The arrows on the sheet's buttons stay among them.
            EXPECT_EQ(NeighbourTabStop(SheetButton(sheet, sheetid::kCancel), true),
                      SheetButton(sheet, wizard ? sheetid::kBack : sheetid::kOk));
            back = NextTabStop(sheet, expected.front(), false);
            EXPECT_EQ(DefaultButton(sheet), SheetButton(sheet, wizard ? sheetid::kNext : sheetid::kOk));
            SetFocus(wizard ? SheetButton(sheet, sheetid::kCancel) : GetDlgItem(page, 60));
            EXPECT_TRUE(PressReturn(sheet));
        });
        EXPECT_EQ(RunPropertySheet(Sheet(wizard)), wizard ? 0 : 1) << wizard;
        EXPECT_EQ(stops, expected) << wizard;
        EXPECT_EQ(round, expected.front()) << wizard;
        EXPECT_EQ(back, expected.back()) << wizard;
    }
}

TEST_F(SheetsTest, FinishShowsDisabledOrWithAPagesText) {
    ui.AnswerModal([&](WindowHandle sheet) {
        const WindowHandle back = SheetButton(sheet, sheetid::kBack);
        const WindowHandle next = SheetButton(sheet, sheetid::kNext);
        const WindowHandle finish = SheetButton(sheet, sheetid::kFinish);
        SheetSetWizardButtons(sheet, wizb::kBack | wizb::kDisabledFinish);
        EXPECT_TRUE(IsWindowVisible(finish));
        EXPECT_FALSE(IsWindowEnabled(finish));
        EXPECT_FALSE(IsWindowVisible(next));
        EXPECT_FALSE(ClickButton(finish));
        SheetSetFinishText(sheet, "&Remove");
        EXPECT_EQ(GetWindowText(finish), "&Remove");
        EXPECT_TRUE(IsWindowVisible(finish) && IsWindowEnabled(finish));
        EXPECT_FALSE(IsWindowVisible(next) || IsWindowVisible(back));
        SheetSetWizardButtons(sheet, wizb::kDisabledFinish);
        EXPECT_FALSE(IsWindowEnabled(finish));
        SheetSetWizardButtons(sheet, wizb::kFinish);
        EXPECT_EQ(GetWindowText(finish), "&Remove");
        ClickButton(finish);
    });
    EXPECT_EQ(RunPropertySheet(Sheet(true)), 1);
    EXPECT_EQ(log.back(), "1:finish");
}

TEST_F(SheetsTest, NormalSheetSwitchesByTabsAndConfirmsOrCancelsTheMadePages) {
    for (const bool ok : {true, false}) {
        log.clear();
        ui.AnswerModal([&](WindowHandle sheet) {
            const WindowHandle tabs = GetDlgItem(sheet, sheetid::kTabs);
            EXPECT_EQ(ListItems(tabs), (std::vector<std::string>{"Tab 1", "Tab 2", "Tab 3"}));
            EXPECT_EQ(SheetButton(sheet, sheetid::kNext), kNoWindow);
            EXPECT_TRUE(ChooseListItem(tabs, 1));
            EXPECT_EQ(Shown(sheet), 2);
            EXPECT_EQ(ListSelection(tabs), 1);
            ClickButton(SheetButton(sheet, ok ? sheetid::kOk : sheetid::kCancel));
        });
        EXPECT_EQ(RunPropertySheet(Sheet(false)), ok ? 1 : 0);
        const std::vector<std::string> end = ok ? std::vector<std::string>{"2:kill", "1:apply", "2:apply"}
                                                : std::vector<std::string>{"1:reset", "2:reset"};
        ASSERT_GE(log.size(), end.size());
        EXPECT_EQ(std::vector<std::string>(log.end() - long(end.size()), log.end()), end) << ok;
    }
}

TEST_F(SheetsTest, ATabIsRefusedWhileThePageKeepsTheUser) {
    answers["1:kill"] = 1;
    ui.AnswerModal([&](WindowHandle sheet) {
        const WindowHandle tabs = GetDlgItem(sheet, sheetid::kTabs);
        ChooseListItem(tabs, 2);
        EXPECT_EQ(Shown(sheet), 1);
        EXPECT_EQ(ListSelection(tabs), 0);
    });
    // Left open by the step: closed as by its close button, a cancel.
    EXPECT_EQ(RunPropertySheet(Sheet(false)), 0);
    EXPECT_EQ(ui.Unscripted(), 0);
}

// Ctrl+Tab and Ctrl+PageDown turn a sheet's pages from any of its controls
// (an edit of the page, a button of the sheet), Ctrl+Shift+Tab and
// Ctrl+PageUp back, round the ends; a page that keeps the user keeps the
// key as it keeps a click on a tab. A wizard's pages go by its buttons only.
TEST_F(SheetsTest, CtrlTabAndCtrlPageDownTurnTheSheetsPages) {
    const struct Turn {
        uint16_t key;
        uint8_t modifiers;
        uint16_t shown; // the page shown afterwards
    } turns[] = {
        {key::kTab, accel::kControl, 2},
        {key::kPageDown, accel::kControl, 3},
        {key::kTab, accel::kControl, 1}, // round
        {key::kTab, accel::kControl | accel::kShift, 3},
        {key::kPageUp, accel::kControl, 2},
        {key::kPageUp, accel::kControl, 1},
    };
    ui.AnswerModal([&](WindowHandle sheet) {
        const WindowHandle edit = GetDlgItem(SheetCurrentPage(sheet), 40);
        ASSERT_EQ(GetFocus(), edit);
        for (const Turn& t : turns) {
            EXPECT_TRUE(PressDialogKey(sheet, t.key, t.modifiers));
            EXPECT_EQ(Shown(sheet), t.shown);
            // The focus goes with the page it was on, to the new one's first control.
            EXPECT_EQ(GetFocus(), GetDlgItem(SheetCurrentPage(sheet), 40));
        }
        SetFocus(SheetButton(sheet, sheetid::kOk));
        EXPECT_TRUE(PressDialogKey(sheet, key::kPageDown, accel::kControl));
        EXPECT_EQ(Shown(sheet), 2);
        EXPECT_EQ(GetFocus(), SheetButton(sheet, sheetid::kOk));
        answers["2:kill"] = 1;
        PressDialogKey(sheet, key::kTab, accel::kControl);
        EXPECT_EQ(Shown(sheet), 2);
        EXPECT_EQ(ListSelection(GetDlgItem(sheet, sheetid::kTabs)), 1);
    });
    RunPropertySheet(Sheet(false));
    answers.clear();
    ui.AnswerModal([&](WindowHandle sheet) {
        EXPECT_FALSE(PressDialogKey(sheet, key::kTab, accel::kControl));
        EXPECT_FALSE(PressDialogKey(sheet, key::kPageDown, accel::kControl));
        EXPECT_EQ(Shown(sheet), 1);
        EXPECT_EQ(GetFocus(), GetDlgItem(SheetCurrentPage(sheet), 40));
    });
    RunPropertySheet(Sheet(true));
}

// The program's end (a quit) arriving while the sheet runs ends the modal
// run: the sheet goes as cancelled rather than outliving its pages' owner,
// and the quit stays for the program's loop.
TEST_F(SheetsTest, AQuitDuringTheModalRunCancelsTheSheetAndKeepsTheQuit) {
    struct QuitInTheRun : HeadlessBackend {
        void RunModal(WindowHandle window) override {
            PostQuitMessage(3);
            DialogBackend::RunModal(window);
        }
    } quitting;
    SetBackend(&quitting);
    answers["1:query"] = 1; // not asked: the program ends
    SheetDesc desc = Sheet(true);
    WindowHandle sheet = kNoWindow;
    desc.callback = [&](WindowHandle w, uint32_t event, LParam) {
        if (event == pscb::kInitialized) sheet = w;
    };
    EXPECT_EQ(RunPropertySheet(desc), 0);
    EXPECT_FALSE(IsWindow(sheet));
    EXPECT_EQ(log.back(), "1:reset");
    EXPECT_EQ(std::count(log.begin(), log.end(), "1:query"), 0);
    Message m;
    ASSERT_TRUE(PeekMessage(m));
    EXPECT_EQ(m.message, msg::kQuit);
    EXPECT_EQ(m.wParam, 3u);
}

TEST_F(SheetsTest, CallbackSetsTheStyleAndAMissingTemplateFails) {
    SheetDesc desc = Sheet(false);
    uint32_t style = 0;
    desc.callback = [&](WindowHandle sheet, uint32_t event, LParam p) {
        if (event == pscb::kPreCreate) *reinterpret_cast<uint32_t*>(p) = 0x40;
        if (event == pscb::kInitialized) style = GetWindowStyle(sheet);
    };
    EXPECT_EQ(RunPropertySheet(desc), 0); // no step: cancelled
    EXPECT_EQ(style, 0x40u);
    EXPECT_EQ(ui.Unscripted(), 1);
    desc.pages.push_back({7, "", nullptr});
    const size_t windows = TopLevelWindows().size();
    EXPECT_EQ(RunPropertySheet(desc), -1);
    EXPECT_EQ(TopLevelWindows().size(), windows);
}

TEST_F(SheetsTest, OnlyAUsersChoiceInAListNotifiesItsParent) {
    std::vector<int> notified;
    const WindowHandle dialog =
        CreateDialogFromTemplate(&kLibrary, 1, kNoWindow, [&](WindowHandle, uint32_t m, WParam, LParam lp) {
            if (m == msg::kNotify) {
                auto* n = reinterpret_cast<ListNotify*>(lp);
                EXPECT_EQ(n->header.code, lvn::kItemChanged);
                EXPECT_EQ(n->header.id, 60);
                notified.push_back(n->item);
            }
            return LResult(0);
        });
    const WindowHandle list = GetDlgItem(dialog, 60);
    EXPECT_EQ(ListAddItem(list, "a"), 0);
    EXPECT_EQ(ListAddItem(list, "b"), 1);
    EXPECT_EQ(ListAddItem(GetDlgItem(dialog, 40), "not a list"), -1);
    EXPECT_TRUE(ListSelect(list, 1));
    EXPECT_FALSE(ListSelect(list, 2));
    EXPECT_TRUE(ChooseListItem(list, 0));
    EXPECT_TRUE(ChooseListItem(list, -1));
    EXPECT_FALSE(ChooseListItem(list, 5));
    EXPECT_EQ(notified, (std::vector<int>{0, -1}));
    ListClear(list);
    EXPECT_TRUE(ListItems(list).empty());
    EXPECT_EQ(ListSelection(list), -1);
    DestroyWindow(dialog);
}

} // namespace

// The buttons of boxes and sheets speak the layer's language, and an open
// sheet changes its buttons with it (a language chosen on a wizard's page).
TEST_F(SheetsTest, ButtonsOfSheetsAndBoxesFollowTheLayersLanguage) {
    UiLanguage german;
    german.locale = "de";
    german.buttons = {"OK",
                      "Abbrechen",
                      "&Ja",
                      "&Nein",
                      "< &Zur\xfc"
                      "ck",
                      "&Weiter >",
                      "&Fertig stellen"};
    const UiLanguage english;
    SetUiLanguage(german);
    std::vector<std::string> texts;
    auto read = [&](WindowHandle sheet) {
        for (uint16_t id : {sheetid::kBack, sheetid::kNext, sheetid::kFinish, sheetid::kCancel})
            texts.push_back(GetWindowText(SheetButton(sheet, id)));
    };
    ui.AnswerModal([&](WindowHandle sheet) {
        read(sheet);
        SetUiLanguage(english);
        read(sheet);
    });
    RunPropertySheet(Sheet(true));
    EXPECT_EQ(texts, (std::vector<std::string>{"< &Zur\xfc"
                                               "ck",
                                               "&Weiter >", "&Fertig stellen", "Abbrechen", "< &Back", "&Next >",
                                               "&Finish", "Cancel"}));

    SetUiLanguage(german);
    MessageBox(kNoWindow, "Weiter?", "Frage", mb::kYesNo);
    MessageBox(kNoWindow, "Gespeichert.", "Info", mb::kOk);
    SetUiLanguage(english);
    MessageBox(kNoWindow, "Go on?", "Question", mb::kOkCancel);
    ASSERT_EQ(ui.Boxes().size(), 3u);
    EXPECT_EQ(ui.Boxes()[0].buttons, (std::vector<std::string>{"&Ja", "&Nein"}));
    EXPECT_EQ(ui.Boxes()[1].buttons, (std::vector<std::string>{"OK"}));
    EXPECT_EQ(ui.Boxes()[2].buttons, (std::vector<std::string>{"OK", "Cancel"}));
}
