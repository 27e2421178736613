// The configuration wizard and the program options with the keys alone, as
// the Qt back end takes a person's keys, offscreen: where each page opens
// with the focus, and what Tab, Shift+Tab, the arrows, Space, Return and
// Escape do there.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "Controls.h"
#include "QtProgram.h"
#include "RecorderMessages.h"
#include "Sheets.h"

using namespace ls::recorder;
using namespace ls::test;
using namespace ls::ui;
using namespace qttest;

namespace {

// The sheet the main window runs; kNoWindow for none.
WindowHandle SheetOfMain() {
    for (WindowHandle w : ChildWindows(gMain))
        if (GetWindowKind(w) == ControlKind::kSheet) return w;
    return kNoWindow;
}

// Where a person sees the focus in the sheet: "page/control" for a control
// of the page shown, "page/Name" for one of the sheet's own buttons and its
// tab row; "gone" once the sheet has closed.
std::string Where(qt::QtTestBackend& qt, WindowHandle sheet) {
    if (!IsWindow(sheet)) return "gone";
    const WindowHandle focus = qt.FocusIn(sheet);
    const std::string page = std::to_string(GetDlgCtrlID(SheetCurrentPage(sheet))) + "/";
    if (GetParent(focus) == SheetCurrentPage(sheet)) return page + std::to_string(GetDlgCtrlID(focus));
    switch (GetParent(focus) == sheet ? GetDlgCtrlID(focus) : 0) {
    case sheetid::kBack: return page + "Back";
    case sheetid::kNext: return page + "Next";
    case sheetid::kFinish: return page + "Finish";
    case sheetid::kCancel: return page + "Cancel";
    case sheetid::kOk: return page + "OK";
    case sheetid::kTabs: return page + "Tabs";
    default: return page + "?";
    }
}

// A key, and where the focus is afterwards.
struct Key {
    uint16_t key;
    std::string where;
    uint8_t modifiers = 0;
};
constexpr uint8_t kShift = accel::kShift;

// Presses the keys in the sheet one after the other: where the focus was
// after each, and (into `expected`) where it should have been.
std::vector<std::string> Press(qt::QtTestBackend& qt, WindowHandle sheet, const std::vector<Key>& keys,
                               std::vector<std::string>& expected) {
    std::vector<std::string> seen;
    for (const Key& k : keys) {
        qt.PressKeyIn(sheet, k.key, k.modifiers);
        seen.push_back(Where(qt, sheet));
        expected.push_back(k.where);
        if (!IsWindow(sheet)) break;
    }
    return seen;
}

// Runs the program, opens the sheet of the menu's command and hands it,
// once it takes the keys, to `keys`; then `after` once it has gone and its
// run has returned (the command has taken what the sheet ended with). False
// when a step was not taken in time.
bool WithSheet(
    const ProgramFiles& program, qt::QtTestBackend& qt, uint16_t command,
    const std::function<void(WindowHandle sheet)>& keys, const std::function<void()>& after = [] {}) {
    // clang-format off
    return RunSteps(program, qt, {
        [&] { return qt.ViewOf(gMain).shown && qt.ClickMenuEntry(gMain, command); },
        [&] {
            const WindowHandle sheet = SheetOfMain();
            if (!sheet || !qt.ViewOf(sheet).active) return false;
            keys(sheet);
            return true;
        },
        [&] {
            if (SheetOfMain() || BelowTopLevel()) return false;
            after();
            return true;
        },
    });
    // clang-format on
}

// The program in German, offering the local service, TCP and the CAPI
// controller, which it is set to.
struct GermanProgram : ProgramFiles {
    GermanProgram() {
        ls::platform::IniFile ini = Ini();
        ini.WriteString("Options", "Language", "10");
        ini.WriteString("Capi", "MaskOfConnection", "7");
        ini.WriteString("Capi", "TypeOfConnection", "3");
    }
};

} // namespace

// The wizard opens with the focus in the language list, where Down chooses
// English; each page opens with the focus on its list or its first edit
// (the summary's text on the last); Up chooses the connection over TCP, Tab
// and Shift+Tab go round the page and the sheet's buttons, the arrows round
// the buttons, Return goes on only once a device is chosen, and Return on
// the summary is Finish: the settings are kept.
TEST(QtKeys, TheWizardWalksToFinishWithTheKeysAlone) {
    GermanProgram program;
    QtApplication app{"linescope"};
    qt::QtTestBackend& qt = app.qt;
    // clang-format off
    const std::vector<Key> keys = {
        {key::kDown, "8010/1160"},         // English
        {key::kReturn, "8011/1160"},       // the CAPI controller is chosen
        {key::kUp, "8011/1160"},           // the connection over TCP
        {key::kReturn, "8014/1040"},       // the port
        {key::kTab, "8014/1041"},          // the address
        {key::kTab, "8014/Back"},
        {key::kDown, "8014/Next"},         // the arrows go among the buttons,
        {key::kDown, "8014/Cancel"},
        {key::kDown, "8014/Back"},         // ... round them
        {key::kTab, "8014/Next"},
        {key::kTab, "8014/Cancel"},
        {key::kTab, "8014/1040"},          // Tab goes round the page and the buttons
        {key::kTab, "8014/Cancel", kShift},
        {key::kTab, "8014/1040"},
        {key::kReturn, "8012/1160"},       // no device chosen yet:
        {key::kReturn, "8012/1160"},       // ... Next is disabled
        {key::kDown, "8012/1160"},         // CAPI201
        {key::kReturn, "8015/1040"},       // the login
        {key::kReturn, "8013/1040"},       // the summary's text
    };
    // clang-format on
    std::string opened, title;
    std::vector<std::string> seen, expected, end;
    EXPECT_TRUE(WithSheet(program, qt, cmd::kRunWizard, [&](WindowHandle sheet) {
        opened = Where(qt, sheet);
        seen = Press(qt, sheet, keys, expected);
        title = qt.ViewOf(sheet).title;
        end = Press(qt, sheet, {{key::kReturn, "gone"}}, expected);
    }));
    seen.insert(seen.end(), end.begin(), end.end());
    EXPECT_EQ(opened, "8010/1160");
    EXPECT_EQ(seen, expected);
    EXPECT_EQ(title, "Configuration wizard");
    ls::platform::IniFile ini = program.Ini();
    EXPECT_EQ(ini.GetString("Options", "Language"), "11");
    EXPECT_EQ(ini.GetString("Capi", "TypeOfConnection"), "2");
    EXPECT_EQ(ini.GetString("Capi", "CapiDeviceName"), "CAPI201");
}

// Escape is the wizard's Cancel: it closes at once, and nothing of it is kept.
TEST(QtKeys, EscapeCancelsTheWizard) {
    GermanProgram program;
    QtApplication app{"linescope"};
    qt::QtTestBackend& qt = app.qt;
    std::vector<std::string> seen, expected;
    EXPECT_TRUE(WithSheet(program, qt, cmd::kRunWizard, [&](WindowHandle sheet) {
        seen =
            Press(qt, sheet, {{key::kReturn, "8011/1160"}, {key::kUp, "8011/1160"}, {key::kEscape, "gone"}}, expected);
    }));
    EXPECT_EQ(seen, expected);
    EXPECT_EQ(program.Ini().GetString("Capi", "TypeOfConnection"), "3");
}

// The program options open with the focus on the first edit; Tab goes
// through the page's edits and choose buttons, OK, Cancel and the tab row,
// round to the first edit, and Shift+Tab back; Right on the tab row shows the
// next page, Space ticks a box there, the arrows go round the page's boxes,
// and Return is OK, Escape Cancel.
TEST(QtKeys, TheProgramOptionsTakeTheKeysInOrder) {
    for (const bool ok : {true, false}) {
        SCOPED_TRACE(ok ? "Return" : "Escape");
        ProgramFiles program;
        QtApplication app{"linescope"};
        qt::QtTestBackend& qt = app.qt;
        // clang-format off
        const std::vector<Key> keys = {
            {key::kTab, "6001/1140"},      // the first program's choose button
            {key::kTab, "6001/1041"},
            {key::kTab, "6001/1141"},
            {key::kTab, "6001/1042"},      // the data folder
            {key::kTab, "6001/1142"},
            {key::kTab, "6001/OK"},
            {key::kTab, "6001/Cancel"},
            {key::kTab, "6001/Tabs"},
            {key::kTab, "6001/1040"},      // round
            {key::kTab, "6001/Tabs", kShift},
            {key::kRight, "8002/Tabs"},    // the trace file's page
            {key::kTab, "8002/1020"},      // write-through
            {key::kSpace, "8002/1020"},    // ... ticked
            {key::kDown, "8002/1021"},     // the arrows go among the page's boxes,
            {key::kUp, "8002/1020"},
            {key::kUp, "8002/1023"},       // ... round them
            {ok ? key::kReturn : key::kEscape, "gone"},
        };
        // clang-format on
        std::string opened;
        std::vector<std::string> seen, expected;
        int writeThrough = -1;
        EXPECT_TRUE(WithSheet(
            program, qt, cmd::kProgramOptions,
            [&](WindowHandle sheet) {
                opened = Where(qt, sheet);
                seen = Press(qt, sheet, keys, expected);
            },
            [&] { writeThrough = MainWindow::Of(gMain)->Settings().writeThrough; }));
        EXPECT_EQ(opened, "6001/1040");
        EXPECT_EQ(seen, expected);
        EXPECT_EQ(writeThrough, ok ? 1 : 0);
    }
}

// Ctrl+Tab and Ctrl+PageDown turn the program options' pages from the edit
// that has the focus, Ctrl+Shift+Tab and Ctrl+PageUp back, round the ends;
// the focus goes to the new page's first control and the edit gets no key:
// Space then ticks the box there, and OK keeps no blank as a program.
TEST(QtKeys, CtrlTabTurnsTheProgramOptionsPages) {
    ProgramFiles program;
    QtApplication app{"linescope"};
    qt::QtTestBackend& qt = app.qt;
    constexpr uint8_t kCtrl = accel::kControl;
    // clang-format off
    const std::vector<Key> keys = {
        {key::kTab, "8002/1020", kCtrl},            // the trace file's page
        {key::kPageDown, "8001/1020", kCtrl},       // the logo's
        {key::kTab, "6001/1040", kCtrl},            // round
        {key::kTab, "8001/1020", kCtrl | kShift},   // back, round
        {key::kPageUp, "8002/1020", kCtrl},
        {key::kSpace, "8002/1020"},                 // write-through ticked
        {key::kReturn, "gone"},
    };
    // clang-format on
    std::vector<std::string> seen, expected;
    int writeThrough = -1;
    std::string program1 = "?";
    EXPECT_TRUE(WithSheet(
        program, qt, cmd::kProgramOptions, [&](WindowHandle sheet) { seen = Press(qt, sheet, keys, expected); },
        [&] {
            writeThrough = MainWindow::Of(gMain)->Settings().writeThrough;
            program1 = MainWindow::Of(gMain)->Settings().program1;
        }));
    EXPECT_EQ(seen, expected);
    EXPECT_EQ(writeThrough, 1);
    EXPECT_EQ(program1, "");
}
