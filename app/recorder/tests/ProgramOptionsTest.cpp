// The program options sheet on the headless back end, worked as a user would.
#include <gtest/gtest.h>

#include <cstring>

#include "ConfigFiles.h"
#include "MainWindowFixture.h"
#include "ProgramOptions.h"
#include "Sheets.h"

using namespace ls::recorder;
using namespace ls::ui;

namespace {

// Both bases put their members straight into the tests, so `settings`, `dir` and `ui` belong to
// the one test that runs. The constructor gives the flags of each page differing start values:
// once every box is clicked, 0, 1, 0, 1 on the second page must read 1, 0, 1, 0, and 1, 0 on the
// third must read 0, 1. A box stored in its neighbour's field therefore fails a test.
struct ProgramOptionsTest : ::testing::Test, ls::test::MainWindowFixture {
    ProgramOptionsTest() {
        std::strcpy(settings.program1, "/opt/one");
        std::strcpy(settings.program2, "");
        settings.writeThrough = 0;
        settings.overwrite = 1;
        settings.openProtAfterStop = 0;
        settings.openCapiAfterStop = 1;
        settings.showLogo = 1;
        settings.centerMouse = 0;
    }
    static void Tab(WindowHandle sheet, int index) { ChooseListItem(GetDlgItem(sheet, sheetid::kTabs), index); }
    // Ask for the page again after each Tab: a handle taken before still means the earlier page,
    // and control ids such as 1020 occur on more than one page.
    static WindowHandle Page(WindowHandle sheet) { return SheetCurrentPage(sheet); }
    // Every edit and box of the three pages changed.
    static void ChangeEverything(WindowHandle sheet) {
        SetDlgItemText(Page(sheet), 1040, "/opt/new1");
        SetDlgItemText(Page(sheet), 1041, "/opt/new2");
        SetDlgItemText(Page(sheet), 1042, "/tmp/reports");
        Tab(sheet, 1);
        // A click turns a box over rather than setting it, so the outcome depends on the start
        // values from the constructor.
        for (uint16_t id = 1020; id <= 1023; ++id) ClickButton(GetDlgItem(Page(sheet), id));
        Tab(sheet, 2);
        for (uint16_t id = 1020; id <= 1021; ++id) ClickButton(GetDlgItem(Page(sheet), id));
    }
};

// Each case changes all the options in the sheet and then leaves it by one button. `changed` tells
// whether the settings in memory must differ afterwards, `written` whether the ini file must hold
// them too; the middle case keeps the two apart, as OK without auto-save changes the memory alone.
TEST_F(ProgramOptionsTest, CancelKeepsTheSettingsOkTakesThemAndAutoSaveWritesThem) {
    struct Case {
        uint16_t button;
        uint8_t autoSave;
        int result;
        bool changed, written;
    } cases[] = {
        {sheetid::kCancel, 1, 0, false, false},
        {sheetid::kOk, 0, 1, true, false},
        {sheetid::kOk, 1, 1, true, true},
    };
    const ProgramOptionValues before = ProgramOptionsOf(settings);
    for (const Case& c : cases) {
        // The settings outlive a case, so the values an earlier OK took are put back; otherwise
        // the boxes would be turned back to their first state.
        SetProgramOptions(settings, before);
        // The search at the end of the loop must find only what this case wrote, so no ini file
        // may be left from before.
        std::remove(dir.File("linescope.ini").c_str());
        settings.autoSave = c.autoSave;
        // The answer has to be set before RunProgramOptions, which does not return until the sheet
        // is closed; the function works the sheet while it is open.
        ui.AnswerModal([&](WindowHandle sheet) {
            ChangeEverything(sheet);
            ClickButton(SheetButton(sheet, c.button));
        });
        EXPECT_EQ(RunProgramOptions(settings, kNoWindow), c.result);
        const ProgramOptionValues after = ProgramOptionsOf(settings);
        if (!c.changed) {
            // Compares every byte of the values, and so also fields that the other branch does not
            // name.
            EXPECT_EQ(std::memcmp(&after, &before, sizeof after), 0) << c.button;
        } else {
            EXPECT_STREQ(after.program1, "/opt/new1");
            EXPECT_STREQ(after.program2, "/opt/new2");
            EXPECT_STREQ(after.dataPath, "/tmp/reports");
            EXPECT_EQ(after.writeThrough, 1);
            EXPECT_EQ(after.overwrite, 0);
            EXPECT_EQ(after.openProtAfterStop, 1);
            EXPECT_EQ(after.openCapiAfterStop, 0);
            EXPECT_EQ(after.showLogo, 0);
            EXPECT_EQ(after.centerMouse, 1);
        }
        // Checks both directions: the new path must be in the file when `written` holds and must
        // be missing when it does not.
        EXPECT_EQ(IniText().find("Program1=/opt/new1") != std::string::npos, c.written) << IniText();
    }
}

// A stored 2 is neither off nor on. The box shows it as indeterminate, and OK without a click on
// it must give 2 back; reading the box as merely checked or unchecked would turn it into 0 or 1.
TEST_F(ProgramOptionsTest, AnIndeterminateBoxKeepsItsValue) {
    settings.showLogo = 2;
    settings.writeThrough = 2;
    settings.openProtAfterStop = 2;
    ui.AnswerModal([&](WindowHandle sheet) {
        Tab(sheet, 1);
        EXPECT_EQ(IsDlgButtonChecked(Page(sheet), 1020), kIndeterminate);
        Tab(sheet, 2);
        EXPECT_EQ(IsDlgButtonChecked(Page(sheet), 1020), kIndeterminate);
        ClickButton(SheetButton(sheet, sheetid::kOk));
    });
    EXPECT_EQ(RunProgramOptions(settings, kNoWindow), 1);
    EXPECT_EQ(settings.showLogo, 2);
    EXPECT_EQ(settings.writeThrough, 2);
    EXPECT_EQ(settings.openProtAfterStop, 2); // the two report boxes are read as they stand
}

TEST_F(ProgramOptionsTest, SheetAndPagesShowTheLanguagesTexts) {
    ui.AnswerModal([&](WindowHandle sheet) {
        EXPECT_EQ(GetWindowText(sheet), "Program options");
        EXPECT_EQ(GetWindowStyle(sheet) & pscb::kContextHelp, 0u);
        EXPECT_EQ(ListItems(GetDlgItem(sheet, sheetid::kTabs)),
                  (std::vector<std::string>{"Programs", "Trace file", "Display"}));
        const WindowHandle page = Page(sheet);
        EXPECT_EQ(GetDlgCtrlID(page), 6001);
        EXPECT_EQ(GetWindowText(GetDlgItem(page, 1120)), "Program 1 of the File menu:");
        EXPECT_EQ(GetWindowText(GetDlgItem(page, 1040)), "/opt/one");
        EXPECT_EQ(GetWindowText(GetDlgItem(page, 1042)), dir.Path());
        // 259 characters and the terminator make 260 bytes.
        EXPECT_EQ(EditLimit(GetDlgItem(page, 1042)), 259u);
        for (uint16_t id : {1043, 1044, 1123, 1124, 1143, 1144}) EXPECT_FALSE(IsWindowVisible(GetDlgItem(page, id)));
        // The texts follow the language whenever the page paints.
        settings.languageLibrary = LoadLibrary(ls::resources::kGermanLibrary);
        // Changing the library in the settings does not touch the texts already shown; the paint
        // message makes the page fetch them again.
        SendMessage(page, msg::kPaint);
        EXPECT_EQ(GetWindowText(GetDlgItem(page, 1121)), "Programm 2 des Datei-Men\xfcs:");
        Tab(sheet, 2);
        // This page is opened after the change and shows German without a paint message sent from
        // here.
        EXPECT_EQ(GetWindowText(GetDlgItem(Page(sheet), 1020)), "Beim Start das Logo zeigen");
    });
    // The function clicks neither OK nor Cancel, and the run ends with 0, the same result as a
    // cancel.
    EXPECT_EQ(RunProgramOptions(settings, kNoWindow), 0);
}

// The three file dialog answers are used up in the order they were given, so the clicks on 1140,
// 1141 and 1142 must keep that order too.
TEST_F(ProgramOptionsTest, ChooseButtonsAskTheFileAndFolderDialogs) {
    std::strcpy(settings.program2, "/usr/local/bin/viewer");
    ui.AnswerFileDialog(FileDialogResult{true, "/usr/bin/editor", 0}); // program 1
    ui.AnswerFileDialog(FileDialogResult{false, "", 0x3002});          // program 2: the dialog fails
    ui.AnswerFileDialog(FileDialogResult{true, "/srv/traces", 0});     // the data folder
    ui.AnswerModal([&](WindowHandle sheet) {
        const WindowHandle page = Page(sheet);
        // The setting still holds "/opt/one", so the root as initial folder below shows that the
        // dialog starts from the text of the edit, not from the setting.
        SetDlgItemText(page, 1040, "");
        ClickButton(GetDlgItem(page, 1140));
        EXPECT_EQ(GetWindowText(GetDlgItem(page, 1040)), "/usr/bin/editor");
        ClickButton(GetDlgItem(page, 1141));
        // The failed dialog leaves the edit as it was.
        EXPECT_EQ(GetWindowText(GetDlgItem(page, 1041)), "/usr/local/bin/viewer");
        ClickButton(GetDlgItem(page, 1142));
        ClickButton(SheetButton(sheet, sheetid::kOk));
    });
    settings.autoSave = 0;
    EXPECT_EQ(RunProgramOptions(settings, kNoWindow), 1);
    const auto dialogs = ui.FileDialogs();
    ASSERT_EQ(dialogs.size(), 3u);
    EXPECT_EQ(dialogs[0].initialFolder, "/"); // an empty program starts at the root
    EXPECT_EQ(dialogs[0].fileName, "");
    EXPECT_EQ(dialogs[0].title, "Choose a program");
    EXPECT_EQ(dialogs[0].flags, 0x4u | 0x800 | 0x1000 | 0x80000 | 0x200000);
    // The path is split after its last slash: "/usr/local/bin/viewer" gives the folder with its
    // slash and the name "viewer".
    EXPECT_EQ(dialogs[1].initialFolder, "/usr/local/bin/");
    EXPECT_EQ(dialogs[1].fileName, "viewer");
    EXPECT_EQ(dialogs[2].kind, FileDialogRequest::kFolder);
    EXPECT_EQ(dialogs[2].initialFolder, dir.Path());
    // The one box comes from the failed dialog; the two that succeeded show none.
    ASSERT_EQ(ui.Boxes().size(), 1u);
    EXPECT_EQ(ui.Boxes()[0].caption, "TavrinTRACE");
    EXPECT_STREQ(settings.program1, "/usr/bin/editor");
    EXPECT_STREQ(settings.program2, "/usr/local/bin/viewer");
    EXPECT_STREQ(settings.dataPath, "/srv/traces");
}

// A program or data folder chosen with a path longer than the 259
// characters its setting holds is refused with a box naming it and the
// limit; the value stays as it was rather than becoming the cut path.
TEST_F(ProgramOptionsTest, ChosenPathsLongerThanTheSettingsHoldAreRefused) {
    // 5 + 300 = 305 characters are far beyond the limit, 5 + 255 = 260 just one beyond it, which
    // checks the edge itself.
    const std::string program = "/opt/" + std::string(300, 'p'), folder = "/srv/" + std::string(255, 'f');
    ui.AnswerFileDialog(FileDialogResult{true, program, 0});
    ui.AnswerFileDialog(FileDialogResult{true, folder, 0});
    ui.AnswerModal([&](WindowHandle sheet) {
        const WindowHandle page = Page(sheet);
        ClickButton(GetDlgItem(page, 1140));
        ClickButton(GetDlgItem(page, 1142));
        ClickButton(SheetButton(sheet, sheetid::kOk));
    });
    settings.autoSave = 0;
    // The refusals do not spoil the sheet: OK still ends it with 1 and takes the old paths from
    // the edits.
    EXPECT_EQ(RunProgramOptions(settings, kNoWindow), 1);
    EXPECT_EQ(BoxTexts(), (std::vector<std::string>{
                              "The path " + program +
                                  " is 305 characters long, longer than the limit of 259 "
                                  "characters. Nothing was done with it.",
                              "The path " + folder +
                                  " is 260 characters long, longer than the limit of 259 "
                                  "characters. Nothing was done with it.",
                          }));
    EXPECT_STREQ(settings.program1, "/opt/one");
    EXPECT_EQ(std::string(settings.dataPath), dir.Path());
}

// Calls the procedure directly, with a counter in place of the edit's own procedure. Only
// character messages are filtered: the backspace passes as it is not printable, 0xE4 is swallowed
// though it lies beyond ASCII, and a paint message passes even with 'a' as its key.
TEST(DigitsOnlyEditProc, SwallowsPrintableCharactersButDigitsAndThePoint) {
    int passed = 0;
    const WindowProc previous = [&](WindowHandle, uint32_t, WParam, LParam) { return LResult(++passed); };
    // clang-format off
    struct Case {
        uint32_t message;
        WParam key;
        bool passes;
    } cases[] = {
        {msg::kChar, '0', true}, {msg::kChar, '9', true}, {msg::kChar, '.', true}, {msg::kChar, '\b', true},
        {msg::kChar, 'a', false}, {msg::kChar, ' ', false}, {msg::kChar, '-', false}, {msg::kChar, 0xE4, false},
        {msg::kPaint, 'a', true},
    };
    // clang-format on
    for (const Case& c : cases) {
        const int before = passed;
        DigitsOnlyEditProc(previous, 1, c.message, c.key, 0);
        // The difference must be exactly 1, so a message handed on twice fails as well.
        EXPECT_EQ(passed - before, c.passes ? 1 : 0) << c.key;
    }
}

TEST(CopyText, TakesTheFewestOfTheTextTheLimitAndTheBuffer) {
    // clang-format off
    struct Case {
        const char* text;
        // Counts characters without the terminator: 3 gives "012".
        size_t maxChars;
        const char* expected;
    } cases[] = {
        {"0123456789", 3, "012"},
        {"0123456789", 7, "0123456"},
        {"0123456789", 20, "0123456"},   // a limit beyond the buffer: the buffer holds
        {"0123", 20, "0123"},
        {"", 5, ""},
    };
    // clang-format on
    for (const Case& c : cases) {
        // Room for 7 characters and the terminator. The call passes no size, so `out` must stay an
        // array for CopyText to know it.
        char out[8];
        // Without a zero in the buffer beforehand, the comparison can hold only if CopyText writes
        // the terminator itself, for the empty text too.
        std::memset(out, 'x', sizeof out);
        CopyText(out, c.text, c.maxChars);
        EXPECT_STREQ(out, c.expected) << c.text << " " << c.maxChars;
    }
}

} // namespace
