/*
 * Checks the installer's texts, path helpers and window helpers against exact results. The sandbox
 * supplies German texts, caught trace lines and a headless back end that answers boxes and
 * measures text, so no screen is needed. Much of the behaviour hangs on the shared run: its
 * language picks the text table and its quiet flag decides whether a box is shown at all, and
 * tests change both midway. The path tests go from plain string work to shortening a path until it
 * fits a control.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "Controls.h"
#include "FolderFiles.h"
#include "PathEllipsis.h"
#include "SetupLog.h"
#include "SetupPaths.h"
#include "SetupSandbox.h"
#include "SetupWindows.h"
#include "Windows.h"

using namespace ls::setup;

TEST(SetupTexts, TextsOfBothLanguagesByteForByte) {
    SetupSandbox box;
    // clang-format off
    const struct {
        // Accented letters are single Windows-1252 bytes, not UTF-8. Some literals are split after
        // such a byte because a hex escape takes every hex digit that follows: without the split,
        // the "ff" of "ffnet" would be read as part of the escape \xF6.
        uint32_t id;
        const char* german;
        const char* english;
    } kCases[] = {
        {900, "Installation der QDL Software-Suite", "QDL Software-Suite Wizard"},
        {902, "QDL Kalvoria GmbH", "QDL Kalvoria GmbH"},
        {904, "0", "116"},
        {909, "Die Datei <%s> konnte nicht ge\xF6" "ffnet werden", "Error opening file  %s "},
        {913, "Fehler beim \xDC" "bertragen in die Registry", "Error transforming to the registry"},
        {920, "Die Installation wurde nicht vollst\xE4ndig durchgef\xFChrt.", "The Installation was not completely successful"},
        {923, "Es ist ein Neustart erforderlich.\n\nWollen Sie Windows jetzt neu starten?\n",
         "A Restart is required.\n\nDo you want to restart Windows now?\n"},
        {928, "Wollen Sie die Komponente\n\n\\%s\n\nwirklich im Hauptverzeichnis des Datentr\xE4gers %c: installieren?",
         "Do you really want to install this component in the root of %c ?"},
        {929, "Nicht gen\xFCgend Speicherplatz auf Laufwerk %c", "not enough space on drive %c"},
        {934, "\r\nKomponente:\t%s\r\nZielpfad:\t\t%s\r\n", "\r\ncomponent:\t%s\r\ntarget directory:\t%s\r\n"},
        {938, "nicht Ok", "not Ok"},
        {939, "abgebrochen", "breaked"},
        {945, "W\xE4hlen Sie aus untenstehender Liste einen Ordner aus und best\xE4tigen Sie dieses mit einem Klick auf \"Ok\".",
         "Take your choice from the list below and confirm with a click on \"Ok\"."},
        {947, "Deutsch", "English"},
        {956, "keine", "not any"},
        {402, "Ich bin nicht einverstanden", "I don\xB4t accept"},
        {921, "", ""},   // no such text
    };
    // clang-format on
    for (const auto& c : kCases) {
        // Only the run's language changes between the two lookups, so the table is chosen at each
        // call and no reload is needed.
        ls::setup::Run().language = 0;
        EXPECT_STREQ(GetResourceString(c.id), c.german) << c.id;
        ls::setup::Run().language = 1;
        EXPECT_STREQ(GetResourceString(c.id), c.english) << c.id;
    }
    EXPECT_TRUE(box.Traced("GetResourceString(947)\t-> English"));
    // A text that is a number gives its value, and one that does not start with a number gives 0.
    // The loop has left the language at English, which also decides the text copied below.
    EXPECT_EQ(GetResourceNumber(905), 177);
    EXPECT_EQ(GetResourceNumber(900), 0);
    // Room for eight bytes holds seven characters and the terminator, so the copy is cut after
    // "QDL Sof" and still ends properly.
    char small[8];
    EXPECT_STREQ(CopyResourceString(900, small, sizeof small), "QDL Sof");
}

TEST(SetupTexts, ProgramTextsAndTheQuietDefault) {
    SetupSandbox box;
    EXPECT_STREQ(ls::setup::Run().windowTitle, "Installation der QDL Software-Suite");
    EXPECT_STREQ(ls::setup::Run().makerName, "QDL Kalvoria GmbH");
    EXPECT_FALSE(ls::setup::Run().quiet); // text 903 is "0" in both languages
    // Set by hand, as a caller asking for a quiet run would; loading texts whose 903 is "0" must
    // leave it set.
    ls::setup::Run().quiet = true;
    ls::setup::Run().language = 1;
    LoadProgramTexts();
    EXPECT_TRUE(ls::setup::Run().quiet); // never cleared
    // The second load also took the caption from the English table, so it follows the language in
    // force when the texts are loaded.
    EXPECT_STREQ(ls::setup::Run().caption, "QDL Software-Suite Wizard");
}

TEST(SetupPaths, CollapseBackslashesAndPathRoots) {
    const struct {
        const char* in;
        const char* out;
    } kCollapse[] = {
        {"C:\\\\a\\\\\\b\\\\\\\\c\\", "C:\\a\\b\\c\\"},
        {"\\\\server\\\\share", "\\\\server\\share"},
        {"\\\\\\x", "\\\\x"},
        {"a\\", "a\\"},
        {"", ""},
    };
    for (const auto& c : kCollapse) {
        // The path is changed where it stands, so the literal is first copied into a writable
        // buffer. A run of backslashes shrinks to one, except at the very start, where two remain
        // for a network path: three become two.
        char buf[64];
        std::strcpy(buf, c.in);
        EXPECT_STREQ(CollapseBackslashes(buf), c.out) << c.in;
    }
    // Null is accepted by both helpers and handed back.
    EXPECT_EQ(CollapseBackslashes(nullptr), nullptr);
    EXPECT_EQ(ReplaceChar(nullptr, 'a', 'b'), nullptr);

    // The root of a drive path is the letter and colon without a backslash. For a network path it
    // is the server alone, without the share, and a relative path has an empty one.
    const struct {
        const char* path;
        const char* root;
    } kRoots[] = {{"C:\\Programme\\QDL", "C:"},
                  {"\\\\server\\share\\x", "\\\\server"},
                  {"\\\\server", "\\\\server"},
                  {"Programme\\QDL", ""},
                  {"", ""}};
    for (const auto& c : kRoots) {
        char out[64];
        EXPECT_STREQ(GetPathRoot(c.path, out, sizeof out), c.root) << c.path;
    }
    EXPECT_STREQ(FormatSystemError(0), "Ok");
    // The code appears as eight hex digits and again in decimal before the message; 0 is just
    // "Ok".
    EXPECT_STREQ(FormatSystemError(5), "0x00000005(5) - Access is denied.");
}

TEST(SetupPaths, FilesBesideAndAppendedLines) {
    SetupSandbox box;
    ASSERT_TRUE(ls::platform::MakeDirectories("C:\\TEMP"));
    EXPECT_TRUE(AppendLineToFile("@ECHO OFF", "C:\\TEMP\\CLRSETUP.BAT"));
    EXPECT_TRUE(AppendLineToFile("del C:\\x", "C:\\TEMP\\CLRSETUP.BAT"));
    // A null line is refused and writes nothing, as the byte count below confirms.
    EXPECT_FALSE(AppendLineToFile(nullptr, "C:\\TEMP\\CLRSETUP.BAT"));
    FILE* f = std::fopen(ls::platform::ToHostPath("C:\\TEMP\\CLRSETUP.BAT").c_str(), "rb");
    ASSERT_TRUE(f);
    char text[64] = {};
    // Nine characters and eight characters, each after its own line break, make 10 + 9 = 19 bytes.
    // One byte of the buffer is held back so that the text stays terminated.
    EXPECT_EQ(std::fread(text, 1, sizeof text - 1, f), 19u);
    std::fclose(f);
    EXPECT_STREQ(text, "\n@ECHO OFF\ndel C:\\x"); // every line after a line break
    // Only the folder of the first path counts: other.txt itself does not exist. The name is found
    // although its case differs from that of the file.
    EXPECT_TRUE(FileExistsBeside("C:\\TEMP\\other.txt", "clrsetup.bat"));
    EXPECT_FALSE(FileExistsBeside("C:\\TEMP\\other.txt", "missing.bat"));
    // The buffer serves both ways: it brings the file name and takes the full path, so its size
    // must allow for the folder too.
    char name[260] = "setup.ini";
    EXPECT_STREQ(PathBeside("S:\\DISK1\\setup.exe", name, sizeof name), "S:\\DISK1\\setup.ini");

    SetModulePath("S:\\DISK1\\remove.exe");
    char dir[260], file[260];
    GetModuleDirAndName(dir, file);
    EXPECT_STREQ(dir, "S:\\DISK1");
    EXPECT_STREQ(file, "remove.exe");
    // The extension gives way to .INI; a module without one, as below, gets .INI appended, and
    // forward slashes work as well.
    EXPECT_STREQ(GetModuleIniPath(name, sizeof name), "S:\\DISK1\\remove.INI");
    SetModulePath("/opt/qdl/setup");
    EXPECT_STREQ(GetModuleIniPath(name, sizeof name), "/opt/qdl/setup.INI");
    // Takes the module path back, as SetupWorld does when it ends, so that later tests do not see
    // it.
    SetModulePath(nullptr);

    Boot("DeleteFileInUse");
    // The call marks the run as needing a restart and traces the reason.
    EXPECT_TRUE(ls::setup::Run().rebootNeeded);
    EXPECT_TRUE(box.Traced("Boot(DeleteFileInUse)"));
}

TEST(PathEllipsis, InsertAndWiden) {
    char out[64];
    ASSERT_TRUE(InsertPathEllipsis("C:\\a\\b\\c\\d\\e.txt", out, sizeof out));
    // The dots replace the second folder, b, and keep the first one and everything after it.
    EXPECT_STREQ(out, "C:\\a\\...\\c\\d\\e.txt");
    EXPECT_FALSE(InsertPathEllipsis("C:\\a.txt", out, sizeof out));     // one backslash
    // The result is longer than the path it came from, 18 characters against 16, so the room has
    // to be measured by the result and its terminator.
    EXPECT_FALSE(InsertPathEllipsis("C:\\a\\b\\c\\d\\e.txt", out, 18)); // needs 18 with the terminator

    // Widening changes the path in place. It swallows the folder before the dots first, b and then
    // a; with only the drive left there, it takes the folder after them, d. The last name is kept,
    // so the next call finds nothing more to take and returns false.
    char path[] = "C:\\a\\b\\...\\d\\e";
    const char* kSteps[] = {"C:\\a\\...\\d\\e", "C:\\...\\d\\e", "C:\\...\\e"};
    for (const char* step : kSteps) {
        ASSERT_TRUE(WidenPathEllipsis(path));
        EXPECT_STREQ(path, step);
    }
    EXPECT_FALSE(WidenPathEllipsis(path));
    char plain[] = "C:\\a\\b\\c";
    EXPECT_FALSE(WidenPathEllipsis(plain)); // no dots
}

TEST(PathEllipsis, ShortenToTheControlsWidth) {
    SetupSandbox box;
    // The headless measure: eight pixels a character; room for twelve.
    const ls::ui::WindowHandle control = ls::ui::CreateWindow(
        ls::ui::WindowDesc{ls::ui::kNoWindow, 331, "", ls::ui::Rect{0, 0, ls::ui::kDefaultCharWidth * 12, 10}, false},
        [](ls::ui::WindowHandle, uint32_t, ls::ui::WParam, ls::ui::LParam) { return ls::ui::LResult(0); });
    char out[260];
    EXPECT_EQ(ShortenPathToFit(control, "C:\\a\\b.txt", out, sizeof out), 1);
    EXPECT_STREQ(out, "C:\\a\\b.txt");
    // The result is exactly twelve characters, 96 pixels: a text as wide as the control still
    // counts as fitting.
    EXPECT_EQ(ShortenPathToFit(control, "C:\\QDL\\Programme\\Trace\\bin\\x.exe", out, sizeof out), 1);
    EXPECT_STREQ(out, "C:\\...\\x.exe");
    EXPECT_EQ(ShortenPathToFit(control, "C:\\Programmverzeichnis\\x", out, sizeof out), 1);
    EXPECT_STREQ(out, "C:\\...\\x");
    // 0 says that even the shortest form is too wide, yet that form is handed back for display. A
    // name without folders, as below, has nothing to drop.
    EXPECT_EQ(ShortenPathToFit(control, "C:\\Programme\\EinLangerName.txt", out, sizeof out), 0);
    EXPECT_STREQ(out, "C:\\...\\EinLangerName.txt"); // the shortest form
    EXPECT_EQ(ShortenPathToFit(control, "EinSehrLangerName.txt", out, sizeof out), 0);
    ls::ui::DestroyWindow(control);
}

TEST(SetupWindows, QuietRunsAskNobody) {
    SetupSandbox box;
    namespace mb = ls::ui::mb;
    box.ui.AnswerBox(mb::kIdNo);
    // No gives 0 and leaves the run going; Yes, as in the quiet case below, gives 1 and marks the
    // run cancelled.
    EXPECT_EQ(ConfirmCancel(ls::ui::kNoWindow), 0);
    EXPECT_FALSE(ls::setup::Run().cancelled);
    ASSERT_EQ(box.ui.Boxes().size(), 1u);
    EXPECT_EQ(box.ui.Boxes()[0].text, "Wollen Sie die Ausf\xFChrung wirklich abbrechen?");
    EXPECT_EQ(box.ui.Boxes()[0].caption, "Installation der QDL Software-Suite");
    EXPECT_EQ(box.ui.Boxes()[0].style, mb::kYesNo | mb::kIconQuestion);

    ls::setup::Run().quiet = true;
    EXPECT_EQ(ConfirmCancel(ls::ui::kNoWindow), 1); // the quiet answer is Yes
    EXPECT_TRUE(ls::setup::Run().cancelled);
    EXPECT_EQ(MsgBoxWarning("x", ls::ui::kNoWindow), mb::kIdOk);
    // In a quiet run the last argument is the answer, so each caller chooses what happens
    // unattended. The count of boxes below stays at one, which proves that nothing reached the
    // back end.
    EXPECT_EQ(MsgBoxQuestion("y", mb::kYesNo, ls::ui::kNoWindow, mb::kIdNo), mb::kIdNo);
    EXPECT_EQ(box.ui.Boxes().size(), 1u);
}

TEST(SetupWindows, ControlsTakeTheTextsOfTheirIds) {
    SetupSandbox box;
    auto proc = [](ls::ui::WindowHandle, uint32_t, ls::ui::WParam, ls::ui::LParam) { return ls::ui::LResult(0); };
    const ls::ui::WindowHandle page = ls::ui::CreateWindow(ls::ui::WindowDesc{}, proc);
    const ls::ui::WindowHandle title = ls::ui::CreateWindow(ls::ui::WindowDesc{page, 303, "template", {}, false}, proc);
    const ls::ui::WindowHandle other = ls::ui::CreateWindow(ls::ui::WindowDesc{page, 599, "template", {}, false}, proc);
    ls::setup::Run().language = 1;
    // The new texts are looked up by control id in the language now set; nothing changes on a page
    // that is already open until this call.
    ReloadControlTexts(page);
    EXPECT_EQ(ls::ui::GetWindowText(title), "License agreement");
    EXPECT_EQ(ls::ui::GetWindowText(other), "template"); // no text of that id: kept
    SetDlgItemString(page, 599, "set");
    EXPECT_EQ(ls::ui::GetWindowText(other), "set");
    ls::ui::DestroyWindow(page);
}

TEST(SetupWindows, FontsAreKeptByTheControlsAndDeletedWithThePage) {
    SetupSandbox box;
    namespace ui = ls::ui;
    auto proc = [](ui::WindowHandle, uint32_t, ui::WParam, ui::LParam) { return ui::LResult(0); };
    auto child = [&](ui::WindowHandle parent, uint16_t id) {
        ui::WindowDesc desc;
        desc.parent = parent;
        desc.id = id;
        return ui::CreateWindow(desc, proc);
    };
    const ui::WindowHandle page = ui::CreateWindow(ui::WindowDesc{}, proc);
    const ui::WindowHandle title = child(page, 301);
    const ui::WindowHandle box801 = child(page, 801);
    const ui::WindowHandle inner = child(box801, 331);
    ui::SetWindowData(title, 7); // the user data stays the page's own

    // Twelve points at 96 dots per inch are 12 * 96 / 72 = 16 pixels; the negative sign is the
    // Windows way of giving the height of the characters instead of the line.
    EXPECT_EQ(SetDlgItemFontFace(title, "Ariel", 12, 700), (ui::FontDesc{"Ariel", -16, 700}));
    SetDlgItemFontWeight(inner, 700);
    EXPECT_EQ(ui::GetWindowFont(inner), (ui::FontDesc{"MS Shell Dlg", -11, 700})); // the dialog font, bold
    EXPECT_EQ(ui::ControlFontRole(title), ui::FontRole::kHeading);
    EXPECT_EQ(ui::ControlFontRole(inner), ui::FontRole::kBold);
    char line[64];
    // The second number packs weight and height: 700 is 2BC in hex, and -16 in sixteen bits is
    // FFF0.
    std::snprintf(line, sizeof line, "SetDlgItemFont(%X,2BCFFF0)", unsigned(title));
    EXPECT_TRUE(box.Traced(line));

    // Drops the lines of the font changes, so that the comparison sees only those of the deletion.
    box.lines.clear();
    DeleteDlgItemFonts(page); // every control below the page, the group box's too
    // Control 801 was given no font and so has no line, but its child 331 is reached through it.
    EXPECT_EQ(box.lines, (std::vector<std::string>{"DeleteDlgItemFont(301)", "DeleteDlgItemFont(331)"}));
    EXPECT_EQ(ui::GetWindowFont(title), ui::FontDesc());
    EXPECT_EQ(ui::GetWindowData(title), 7);
    ui::DestroyWindow(page);
}

TEST(SetupWindows, TraceLinesIntoAListAndTheWaitCursor) {
    SetupSandbox box;
    namespace ui = ls::ui;
    const ui::WindowHandle list =
        ui::CreateWindow(ui::WindowDesc{ui::kNoWindow, 1, "", {}, true, ui::ControlKind::kList}, nullptr);
    // Returns the length of the formatted text, 19 characters here, and sends the same text to
    // both the trace and the list.
    EXPECT_EQ(DebugPrintToList(list, "Copy %s -> %d", "trace.bin", 1), 19);
    EXPECT_TRUE(box.Traced("Copy trace.bin -> 1"));
    EXPECT_EQ(ui::ListItems(list), (std::vector<std::string>{"Copy trace.bin -> 1"}));
    SetWaitCursor(true);
    EXPECT_TRUE(box.ui.WaitCursor());
    SetWaitCursor(false);
    EXPECT_FALSE(box.ui.WaitCursor());
    ui::DestroyWindow(list);
}
