/*
 * Exercises the recorder's helpers one area at a time: starting a program, names and the ini path,
 * message texts, language libraries and priorities, dialogs, and window placement. The text
 * helpers are compared with whole strings, so blanks, digit counts and line breaks are part of
 * what is fixed. Where a helper may open a box or dialog or asks for the screen, a ScriptedUi is
 * created first; it takes prepared answers and screen sizes before the call and is asked
 * afterwards what was shown. Paths from the environment are steered through EnvValue objects,
 * whose scope and order matter.
 */
#include <gtest/gtest.h>

#include <cerrno>
#include <string>
#include <sys/stat.h>
#include <vector>

#include "ConfigFiles.h"
#include "RecorderFakes.h"
#include "RecorderTexts.h"
#include "TempFiles.h"
#include "Utilities.h"
#include "Windows.h"

using namespace ls::recorder;
using ls::ui::Rect;

namespace {

// The result of ReadWholeFile is not looked at: a file that was never written shows up as a failed
// comparison in the caller.
std::string Read(const std::string& path) {
    std::string s;
    ls::platform::ReadWholeFile(path, s);
    return s;
}

} // namespace

// Each argument has to arrive as one unchanged word. If a shell took the command line apart, the
// touch commands inside the names would leave files behind, and the checks after the run look for
// those.
TEST(Utilities, RunProgramPassesHostileNamesAsSingleArguments) {
    ls::test::TempDir dir;
    ls::test::ScriptedUi ui;
    // A program whose own name holds quotes, blanks and ';', writing each
    // argument it gets on a line of its own.
    const std::string program = dir.File("my \"prog\"; touch pwned");
    // This path is put between single quotes in the script, so the temporary folder's name must
    // hold no single quote.
    const std::string out = dir.File("args.txt");
    // The quoted "$@" keeps blanks within an argument and keeps empty arguments. The doubled
    // backslash leaves \n for printf to turn into a line end, while the single ones are line ends
    // of the script itself.
    const std::string script = "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > '" + out + "'\n";
    // The script has to be complete before it is started, and it needs the owner's execute bit
    // from mode 0700 to be started by its path.
    ls::test::WriteFile(program, ls::test::Bytes(script.begin(), script.end()));
    ::chmod(program.c_str(), 0700);

    // Quotes, a semicolon, $( ), backquotes and a pipe: each is a different piece of shell syntax
    // that must stay plain text.
    const std::vector<std::string> args = {
        "report \"1\".txt", "x; touch " + dir.File("pwned2"), "$(touch y)", "`id`", "a|b", ""};
    // The output is read straight afterwards, so this call, with true as its last argument, must
    // not return before the script has ended.
    ASSERT_TRUE(RunProgram(program.c_str(), args, true));
    // Six arguments give six lines; the last is blank, hence the two line ends at the close.
    EXPECT_EQ(Read(out), "report \"1\".txt\nx; touch " + dir.File("pwned2") + "\n$(touch y)\n`id`\na|b\n\n");
    EXPECT_FALSE(PathExists(dir.File("pwned").c_str()));
    EXPECT_FALSE(PathExists(dir.File("pwned2").c_str()));
    // The touch in the program's own name gives no folder, so a shell would create the file in the
    // working directory, not in the temporary one.
    EXPECT_FALSE(PathExists("pwned"));
    EXPECT_TRUE(ui.Boxes().empty());

    // A program that is not there: the box names it and its arguments.
    EXPECT_FALSE(RunProgram(dir.File("none").c_str(), {"a b", "c"}, false));
    // Stops the test if there is no box, as the next lines read element 0.
    ASSERT_EQ(ui.Boxes().size(), 1u);
    // The arguments are joined by blanks without quotes: "a b" and "c" read as a b c. The text is
    // for people and cannot be split back into arguments.
    EXPECT_EQ(ui.Boxes()[0].text, "Unable to execute " + dir.File("none") + " a b c!");
    EXPECT_EQ(ui.Boxes()[0].caption, "Error");
}

TEST(Utilities, FileNamesAndTheIniPath) {
    // The name must end in .exe in any mix of case; the extension alone is enough, but "exe"
    // without the dot is not. The first element spells out its type because the list's type is
    // deduced from it.
    for (auto [name, exe] : {std::pair{"a.exe", true},
                             {"A.EXE", true},
                             {"x.Exe", true},
                             {"a.exe.txt", false},
                             {"exe", false},
                             {".exe", true},
                             {"a.ex", false},
                             {"", false}}) {
        EXPECT_EQ(IsExeFile(name), exe) << name;
    }
    // A null name is a valid question with the answer false.
    EXPECT_FALSE(IsExeFile(nullptr));
    EXPECT_FALSE(PathExists(""));
    // A folder counts as existing too, not just a regular file.
    EXPECT_TRUE(PathExists("/"));

    std::string path;
    {
        // LINESCOPE_INI is taken as the complete path, with nothing appended. The block ends this
        // object before the next one for the same variable is made.
        ls::test::EnvValue ini("LINESCOPE_INI", "/some/where.ini");
        ASSERT_TRUE(GetIniPath(path));
        EXPECT_EQ(path, "/some/where.ini");
    }
    ls::test::EnvValue noIni("LINESCOPE_INI", "");
    // With LINESCOPE_INI out of the way the folder comes from here, and linescope/linescope.ini is
    // appended to it.
    ls::test::EnvValue xdg("XDG_CONFIG_HOME", "/cfg");
    ASSERT_TRUE(GetIniPath(path));
    EXPECT_EQ(path, "/cfg/linescope/linescope.ini");
    // A value that is not an absolute path is passed over, and the search goes on to .config below
    // HOME.
    ls::test::EnvValue relative("XDG_CONFIG_HOME", "relative");
    ls::test::EnvValue home("HOME", "/home/u");
    ASSERT_TRUE(GetIniPath(path));
    EXPECT_EQ(path, "/home/u/.config/linescope/linescope.ini");
}

TEST(Utilities, BoxTexts) {
    // The id zero-padded to eight digits (pid 9533 is not "953308").
    EXPECT_EQ(PriorityClassText(9533, 64), "ProcessId: 00009533\nIDLE PRIORITY CLASS");
    // 33 is none of the known classes and gets the fallback text.
    EXPECT_EQ(PriorityClassText(5, 33), "ProcessId: 00000005\nUNKNOWN PRIORITY CLASS");
    // Eight digits are the least, not the most: a nine-digit id is printed in full.
    EXPECT_EQ(PriorityClassText(123456789, 32), "ProcessId: 123456789\nNORMAL PRIORITY CLASS");
    struct Thread {
        int priority;
        const char* text;
    };
    // -2 shares its text with -15, and a value without a name, such as 3, is printed as a number.
    for (const Thread& t : {Thread{0, "THREAD PRIORITY NORMAL"},
                            {1, "THREAD PRIORITY ABOVE NORMAL"},
                            {2, "THREAD PRIORITY HIGHEST"},
                            {15, "THREAD PRIORITY TIME CRITICAL"},
                            {-15, "THREAD PRIORITY IDLE"},
                            {-2, "THREAD PRIORITY IDLE"},
                            {-1, "THREAD PRIORITY BELOW NORMAL"},
                            {3, "UNKNOWN THREAD PRIORITY 3"}}) {
        EXPECT_EQ(ThreadPriorityText(9, t.priority), std::string("ThreadId: 00000009\n") + t.text) << t.priority;
    }
    EXPECT_EQ(SystemErrorText(2), "Code = 2 \nNo such file or directory\nHex value: 000002\nDec value: 00000002");

    ExceptionInfo e;
    e.code = 0xC0000005;
    e.address = 0x401000;
    e.flags = 0;
    // For an access violation the first parameter tells the kind of access, 1 being a write, and
    // the second the address: hence "write data at address dead".
    e.parameters = {1, 0xdead};
    EXPECT_EQ(ExceptionText(e),
              "Code = c0000005, Address = 401000 \nError !!!\nEXCEPTION ACCESS VIOLATION\nEXCEPTION CONTINUABLE\n"
              "EXCEPTION_PARAMETERS = 2\nAttempt to write data at address dead");
    // The address stays from the case above. The leading 8 of the code makes it a warning where C
    // made an error, and without parameters the line about the access disappears.
    e.code = 0x80000003;
    e.flags = 1;
    e.parameters.clear();
    EXPECT_EQ(ExceptionText(e), "Code = 80000003, Address = 401000 \nWarning !!!\nEXCEPTION BREAKPPOINT\n"
                                "EXCEPTION NONCONTINUABLE\nEXCEPTION_PARAMETERS = 0");
    EXPECT_EQ(CommonDialogErrorName(0x3002), "3002 : FNERR_INVALIDFILENAME");
    EXPECT_EQ(CommonDialogErrorName(0xFFFF0000), "FFFF0000 : CDERR_ABORTED");
    // The number is printed in hexadecimal without leading zeros, so 12 becomes C, also when the
    // code has no name.
    EXPECT_EQ(CommonDialogErrorName(12), "C : CDERR_UNKNOWN");

    ls::test::ScriptedUi ui;
    ShowSystemError(13, 5, "TavrinTRACE");
    ASSERT_EQ(ui.Boxes().size(), 1u);
    EXPECT_EQ(ui.Boxes()[0].caption, "TavrinTRACE");
    EXPECT_EQ(ui.Boxes()[0].owner, 5u);
    EXPECT_EQ(ui.Beeps(), 1);
}

// The reasons a recording meets, in the window's language; another errno,
// or a library without the text, as the system says it.
TEST(Utilities, ReasonsInTheWindowsLanguage) {
    // Made before the libraries are loaded, since a load that fails shows a box.
    ls::test::ScriptedUi ui;
    const ls::ui::ResourceLibrary* german = LoadLanguageLibrary(10, "c", nullptr);
    const ls::ui::ResourceLibrary* english = LoadLanguageLibrary(11, "c", german);
    ASSERT_NE(german, nullptr);
    ASSERT_NE(english, nullptr);
    // clang-format off
    const struct Case {
        // German texts are Latin-1, one byte a letter. A literal is split where a hex digit
        // follows an escape: without the split, the b of "berschritten" would become part of \xfc.
        int error;
        const char* english;
        const char* german;
    } cases[] = {
        {ENOSPC,       "the disk is full",                           "der Datentr\xe4ger ist voll"},
        {EDQUOT,       "the disk quota is used up",                  "das Speicherkontingent ist ersch\xf6pft"},
        {EFBIG,        "the file is too large",                      "die Datei ist zu gro\xdf"},
        {EACCES,       "access is denied",                           "der Zugriff wurde verweigert"},
        {EPERM,        "the operation is not permitted",             "der Vorgang ist nicht erlaubt"},
        {ENOENT,       "there is no such file or folder",            "die Datei oder der Ordner existiert nicht"},
        {ENOTDIR,      "a part of the path is no folder",            "ein Teil des Pfades ist kein Ordner"},
        {EROFS,        "the file system is read-only",               "das Dateisystem ist schreibgesch\xfctzt"},
        {EIO,          "the disk reported an input/output error",    "der Datentr\xe4ger meldet einen Ein-/Ausgabefehler"},
        {ECONNREFUSED, "the connection was refused",                 "die Verbindung wurde abgelehnt"},
        {ETIMEDOUT,    "the connection timed out",                   "die Verbindung hat das Zeitlimit \xfc" "berschritten"},
        {EHOSTUNREACH, "the computer cannot be reached",             "der Rechner ist nicht erreichbar"},
        {ENETUNREACH,  "the network cannot be reached",              "das Netz ist nicht erreichbar"},
        {ECONNRESET,   "the connection was reset by the other side", "die Gegenstelle hat die Verbindung zur\xfc" "ckgesetzt"},
    };
    // clang-format on
    for (const Case& c : cases) {
        EXPECT_EQ(ReasonText(english, c.error), c.english) << c.error;
        EXPECT_EQ(ReasonText(german, c.error), c.german) << c.error;
    }
    // EXDEV is not among the cases above, so even the German library leads to the system's own
    // wording.
    EXPECT_EQ(ReasonText(german, EXDEV), "Invalid cross-device link");
    EXPECT_EQ(ReasonText(nullptr, ENOSPC), "No space left on device");
    // As a line of its own, with a capital.
    EXPECT_EQ(ReasonLine(german, ENOSPC), "Der Datentr\xe4ger ist voll");
    // 13 tells the number formats apart: d in the first line, 00000D with six hexadecimal digits
    // and 00000013 with eight decimal ones.
    EXPECT_EQ(SystemErrorText(13, german),
              "Code = d \nDer Zugriff wurde verweigert\nHex value: 00000D\nDec value: 00000013");
}

TEST(Utilities, LanguageLibraryAndPriorities) {
    ls::test::ScriptedUi ui;
    const ls::ui::ResourceLibrary* german = LoadLanguageLibrary(10, "c", nullptr);
    ASSERT_NE(german, nullptr);
    EXPECT_STREQ(german->Name(), "LS32Ger.DLL");
    EXPECT_STREQ(ls::ui::TextOrBlank(german, 2201), "Fehler");
    const ls::ui::ResourceLibrary* english = LoadLanguageLibrary(11, "c", german);
    EXPECT_STREQ(ls::ui::TextOrBlank(english, 2201), "Error");
    EXPECT_TRUE(ui.Boxes().empty());
    // Another program's library is not there: the current one stays.
    EXPECT_EQ(LoadLanguageLibrary(3, "Caption", english), english);
    ASSERT_EQ(ui.Boxes().size(), 1u);
    EXPECT_EQ(ui.Boxes()[0].text, "Language-DLL not found !");
    EXPECT_EQ(ui.Boxes()[0].caption, "Caption");

    ls::test::FakePriorities p;
    EXPECT_EQ(SetProcessPriority(15, p), 0);
    EXPECT_EQ(SetProcessPriority(0, p), 0);
    EXPECT_EQ(SetProcessPriority(0xFFFF, p), 0);
    EXPECT_EQ(SetProcessPriority(16, p), 1);
    // Four calls leave three classes, in line with 16 being refused by the result 1.
    EXPECT_EQ(p.classes, (std::vector<uint32_t>{32, 64, 128}));
}

TEST(Utilities, Dialogs) {
    ls::test::ScriptedUi ui;
    // Goes in as the name the dialog offers and comes back as the chosen one; a cancelled dialog
    // leaves it alone.
    std::string file = "/data/old.cdm";
    // An answer has to be waiting before the dialog opens and serves one dialog; the next one,
    // without an answer, counts as cancelled.
    ui.AnswerFileDialog({true, "/data/new.cdm", 0});
    EXPECT_EQ(OpenFileDialog("/data", nullptr, "cdm", 0, file, 3, "Convert"), 1);
    EXPECT_EQ(file, "/data/new.cdm");
    ASSERT_EQ(ui.FileDialogs().size(), 1u);
    EXPECT_EQ(ui.FileDialogs()[0].filter, "all|*.*|"); // a missing filter offers everything
    EXPECT_EQ(ui.FileDialogs()[0].fileName, "/data/old.cdm");
    // Starts at 1 so that the 0 expected below proves the call wrote it.
    uint32_t error = 1;
    EXPECT_EQ(OpenFileDialog("/data", "f", "cdm", 0, file, 3, "Convert", &error), 0); // cancelled
    EXPECT_EQ(error, 0u);
    EXPECT_EQ(file, "/data/new.cdm");

    EXPECT_EQ(ChooseFolder(0, nullptr, "/tmp", &error, 1), "");
    // Cancelling has a code of its own here, whereas OpenFileDialog reports 0 for it.
    EXPECT_EQ(error, kFolderCancelled);
    EXPECT_EQ(ui.FileDialogs().back().title, "Choose Directory");
    ui.AnswerFileDialog({true, "/home/u/reports", 0});
    EXPECT_EQ(ChooseFolder(0, "Pick", "/tmp", &error, 0), "/home/u/reports");
    EXPECT_EQ(error, 0u);
}

TEST(Utilities, Placement) {
    ls::test::ScriptedUi ui;
    // The work area is 40 lower than the screen, so the two clamps give different results for the
    // same rectangle.
    ui.SetScreen({0, 0, 1000, 800}, {0, 0, 1000, 760});
    struct Case {
        Rect in;
        Rect workArea;
        Rect screen;
    };
    // Second case: 200 wide and ending at 1100, it moves left by 100. Its bottom 800 still fits
    // the screen, but the work area ends at 760, so there it also moves up by 40.
    const Case cases[] = {
        {{10, 10, 210, 110}, {10, 10, 210, 110}, {10, 10, 210, 110}},          // fits: unchanged
        {{900, 700, 1100, 800}, {800, 660, 1000, 760}, {800, 700, 1000, 800}}, // past right and bottom
        {{-50, -20, 150, 80}, {0, 0, 200, 100}, {0, 0, 200, 100}},             // left and top negative
        {{-10, 0, 1200, 900}, {0, 0, 1210, 900}, {0, 0, 1000, 800}},           // larger than both
    };
    for (const Case& c : cases) {
        Rect r = c.in;
        ClampRectToWorkArea(r);
        // A rectangle that is too large keeps its size of 1210 by 900 here and only moves to the
        // origin; the screen clamp below cuts it to 1000 by 800.
        EXPECT_EQ(r, c.workArea) << c.in.left << "," << c.in.top;
        r = c.in;
        ClampRectToScreen(r);
        EXPECT_EQ(r, c.screen) << c.in.left << "," << c.in.top;
    }
    Rect r{0, 0, 200, 100};
    CenterRect(r);
    // Centred on the whole screen: (1000 - 200) / 2 = 400 and (800 - 100) / 2 = 350. The work area
    // would give 330.
    EXPECT_EQ(r, (Rect{400, 350, 600, 450}));
    EXPECT_EQ(CenteredOrigin(200, 900).x, 400);
    // (800 - 900) / 2 would be -50; the origin is held at 0 so that the top edge stays visible.
    EXPECT_EQ(CenteredOrigin(200, 900).y, 0);

    ls::ui::WindowDesc desc;
    desc.rect = Rect{0, 0, 100, 50};
    const ls::ui::WindowHandle w = ls::ui::CreateWindow(desc, nullptr);
    ui.SetCursor({300, 200});
    MoveWindowToCursor(w);
    ls::ui::GetWindowRect(w, r);
    // The top left corner goes to the cursor and the size of 100 by 50 is kept.
    EXPECT_EQ(r, (Rect{300, 200, 400, 250}));
    CenterWindow(w);
    ls::ui::GetWindowRect(w, r);
    EXPECT_EQ(r, (Rect{450, 375, 550, 425}));
    ls::ui::DestroyWindow(w);
}
