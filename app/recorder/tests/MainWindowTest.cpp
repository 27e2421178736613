// The main window itself on the headless back end: what it opens with, its
// title, menu, toolbar and filter buttons as what runs changes, its language,
// the info box, the conversion of a chosen trace file, the text file, the
// companion commands and the paths a file dialog chooses.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "DialogInput.h"
#include "LongPaths.h"
#include "MainWindowFixture.h"
#include "PumpUntil.h"
#include "RecorderMessages.h"
#include "TraceText.h"
#include "UiLanguage.h"
#include "Utilities.h"

using namespace ls::recorder;
using enum TraceSession::ConnectionType;
using namespace ls::test;
using namespace ls::ui;

TEST_F(MainWindowTest, OpensWithItsControlsToolbarStatusBarAndMenu) {
    Open();
    EXPECT_EQ(GetWindowText(W()), "TavrinTRACE");
    EXPECT_TRUE(IsWindowVisible(W()));
    EXPECT_EQ(IsDlgButtonChecked(W(), 1001), kChecked); // both levels 1
    EXPECT_EQ(IsDlgButtonChecked(W(), 1005), kChecked);
    EXPECT_EQ(IsDlgButtonChecked(W(), 1000) + IsDlgButtonChecked(W(), 1004), 0);
    EXPECT_EQ(FilterButtons(), 1);
    EXPECT_EQ(GetWindowText(GetDlgItem(W(), 1080)), "ISDN filter");
    EXPECT_EQ(GetWindowText(GetDlgItem(W(), 1083)), "Application filter");
    EXPECT_EQ(GetWindowText(GetDlgItem(W(), 1123)), "Full");

    std::vector<uint16_t> buttons;
    for (const ToolbarButton& b : ToolbarButtons(window->Toolbar())) buttons.push_back(b.command);
    EXPECT_EQ(buttons, (std::vector<uint16_t>{cmd::kOpenTextFile, cmd::kPrintTextFile, 0, cmd::kStartRecording,
                                              cmd::kStopRecording}));
    EXPECT_TRUE(Start());
    EXPECT_FALSE(StopButton());
    EXPECT_EQ(ToolbarToolTipText(window->Toolbar(), cmd::kStartRecording), "Starts a recording.");

    EXPECT_EQ(StatusParts(window->StatusBar()), (std::vector<int>{170, 230, -1}));
    EXPECT_EQ(Status(1).substr(0, 1), "\t"); // the date, centred
    EXPECT_TRUE(IsWindowVisible(window->StatusBar()));
    const auto tips = ToolTipTools(window->ToolTips());
    ASSERT_EQ(tips.size(), 3u);
    EXPECT_EQ(tips[1].text, "Date");
    EXPECT_TRUE(ToolTipIsActive(window->ToolTips()));

    EXPECT_EQ(GetMenuItemCount(GetMenu(W())), 5);
    EXPECT_EQ(GetMenuEntryAt(GetMenu(W()), 1).text, "&Recording");
    EXPECT_TRUE(ui.Boxes().empty());
}

TEST_F(MainWindowTest, TitleByConnectionType) {
    std::strcpy(settings.trace.deviceText, "BRI");
    struct Case {
        uint16_t type;
        const char* device;
        const char* title;
    } cases[] = {
        {kNoConnection, "\\\\.\\ISDN1", "TavrinTRACE"},
        {kLocalService, "\\\\.\\ISDN1", "TavrinTRACE [ZOLM_App]"},
        {kRemoteService, "\\\\.\\ISDN1", "TavrinTRACE [ZOLM_App-10.0.0.1]"},
        {kCapiController, "\\\\.\\ISDN1", "TavrinTRACE [ISDN1]"},
        {kCapiController, "\\\\.\\", "TavrinTRACE [Auto]"}, // shorter than 5 characters
        {kCapiController, "", "TavrinTRACE [Auto]"},
        {kCapiWithDeviceLogin, "\\\\.\\ISDN1", "TavrinTRACE [\\\\.\\ISDN1-BRI]"},
        {kCapiOther, "\\\\.\\ISDN1", "TavrinTRACE"},
    };
    Open();
    for (const Case& c : cases) {
        settings.connectionType = c.type;
        std::strcpy(settings.devicePath, c.device);
        EXPECT_EQ(window->BuildTitle(), c.title) << c.type << " " << c.device;
    }
}

TEST_F(MainWindowTest, MenuEntriesAndRadioButtonsFollowWhatRuns) {
    const std::string own = dir.File("linescope");
    const std::string tool = dir.File("MyTool.sh");
    for (const std::string& p : {own, tool}) {
        WriteFile(p, Bytes{'#', '!', '/', 'b', 'i', 'n', '/', 's', 'h', '\n'});
        ::chmod(p.c_str(), 0755);
    }
    std::snprintf(settings.program1, sizeof settings.program1, "%s", own.c_str());
    std::snprintf(settings.program2, sizeof settings.program2, "%s", dir.File("other.EXE").c_str());
    settings.autoSave = 0;
    Open();
    struct Want {
        int popup;
        uint16_t id;
        bool enabled, checked;
    };
    auto check = [&](const char* when, std::initializer_list<Want> wants) {
        for (const Want& w : wants) {
            const MenuEntry e = Entry(w.popup, w.id);
            EXPECT_EQ(e.Enabled(), w.enabled) << when << " entry " << w.id;
            EXPECT_EQ(e.Checked(), w.checked) << when << " entry " << w.id;
        }
    };
    check("idle", {{0, cmd::kRunWizard, true, false},
                   {0, cmd::kConvertTraceFile, true, false},
                   {0, cmd::kPrintTextFile, true, false},
                   {0, cmd::kProgram1, true, false},
                   {0, cmd::kProgram2, false, false},
                   {1, cmd::kStartRecording, true, false},
                   {1, cmd::kStopRecording, false, false},
                   {2, cmd::kStatusBar, true, true},
                   {3, cmd::kProgramOptions, true, false},
                   {3, cmd::kAutoSave, true, false},
                   {3, cmd::kEnglish, true, true},
                   {4, cmd::kQuickHelp, true, true}});
    EXPECT_EQ(Entry(0, cmd::kProgram1).text, "&TavrinTRACE"); // the program's own name
    EXPECT_EQ(Entry(0, cmd::kProgram2).text,
              "ot&her"); // missing: shown, but disabled; o opens a text file, t is taken above
    std::snprintf(settings.program1, sizeof settings.program1, "%s", tool.c_str());
    EXPECT_EQ(Entry(0, cmd::kProgram1).text, "&mytool");
    // A mnemonic clashes neither with Exit's nor with the other program's;
    // an "&" of a name is shown as it stands.
    std::snprintf(settings.program1, sizeof settings.program1, "/usr/bin/xed");
    std::snprintf(settings.program2, sizeof settings.program2, "/opt/x&e");
    EXPECT_EQ(Entry(0, cmd::kProgram1).text, "x&ed");
    EXPECT_EQ(Entry(0, cmd::kProgram2).text, "x&&e"); // x and e are taken: no mnemonic
    std::snprintf(settings.program2, sizeof settings.program2, "%s", dir.File("other.EXE").c_str());
    settings.program1[0] = 0;
    EXPECT_EQ(Entry(0, cmd::kProgram1).text, "Program &1"); // none: its own text, not a blank
    EXPECT_FALSE(Entry(0, cmd::kProgram1).Enabled());
    // The keys of the entries follow them: Ctrl+P prints only while printing is enabled.
    SetWindowAccelerators(W(), env.resources->Accelerators(ids::kAccelerators));
    EXPECT_TRUE(TranslateAccelerator(W(), 'P', accel::kControl));
    PumpPending();
    EXPECT_EQ(ui.FileDialogs().size(), 1u);

    Command(cmd::kStartRecording);
    check("recording", {{0, cmd::kRunWizard, false, false},
                        {0, cmd::kConvertTraceFile, true, false},
                        {0, cmd::kPrintTextFile, false, false},
                        {1, cmd::kStartRecording, false, false},
                        {1, cmd::kStopRecording, true, false},
                        {3, cmd::kProgramOptions, false, false}});
    EXPECT_FALSE(TranslateAccelerator(W(), 'P', accel::kControl));
    PumpPending();
    EXPECT_EQ(ui.FileDialogs().size(), 1u);
    // While a recording runs a repaint disables the radio buttons whatever enabled them.
    SendMessage(W(), wm::kFilterButtons, 0, 1);
    EXPECT_EQ(FilterButtons(), 1);
    InvalidateWindow(W());
    InvalidateWindow(W());
    EXPECT_EQ(PumpPending(), 1u); // one repaint waits at a time
    EXPECT_EQ(FilterButtons(), 0);

    Command(cmd::kStatusBar);
    Command(cmd::kQuickHelp);
    check("toggled", {{2, cmd::kStatusBar, true, false}, {4, cmd::kQuickHelp, true, false}});
    EXPECT_FALSE(IsWindowVisible(window->StatusBar()));
    EXPECT_FALSE(ToolTipIsActive(window->ToolTips()));
    EXPECT_EQ(ToolbarToolTipText(window->Toolbar(), cmd::kStartRecording), "");

    // A conversion that has not yet told its end.
    const std::string input = dir.WriteCdm(StoredRecording(), "stored.cdm");
    ui.AnswerFileDialog(FileDialogResult{true, input, 0});
    window->ConvertTraceFile();
    ASSERT_NE(window->Conversion(), nullptr);
    check("converting", {{0, cmd::kConvertTraceFile, false, false}});
}

TEST_F(MainWindowTest, ConvertCommandWritesTheReportsBesideTheTraceFile) {
    Open();
    const std::string cdm = dir.WriteCdm(StoredRecording(), "stored.cdm");
    const std::string cap = dir.WriteCap(CapiCallBlocks(), "calls.cap");
    size_t boxes = 0;
    for (const std::string& input : {cdm, cap}) {
        ui.AnswerFileDialog(FileDialogResult{true, input, 0});
        Command(cmd::kConvertTraceFile);
        ASSERT_TRUE(WaitForBox(ui, ++boxes)) << input;
        // Where the reports went: both, as the viewing flags (0, 1, 0) write to both.
        EXPECT_EQ(ui.Boxes().back().text, "The conversion has ended. The reports are in:\n" +
                                              WithExtension(input, ".pro") + "\n" + WithExtension(input, ".txt"));
        EXPECT_EQ(ui.Boxes().back().caption, "TavrinTRACE");
        EXPECT_EQ(window->Conversion(), nullptr);
        EXPECT_EQ(settings.lastOpenFile, input);
        const Reports want = ExpectedReports(input, OptionSetOf(settings.trace), input == cap);
        std::string pro, txt;
        ls::platform::ReadWholeFile(WithExtension(input, ".pro"), pro);
        ls::platform::ReadWholeFile(WithExtension(input, ".txt"), txt);
        EXPECT_FALSE(want.txt.empty());
        EXPECT_EQ(pro, want.pro) << input;
        EXPECT_EQ(txt, want.txt) << input;
    }
    const auto dialogs = ui.FileDialogs();
    ASSERT_EQ(dialogs.size(), 2u);
    EXPECT_EQ(dialogs[0].title, "Convert trace file");
    EXPECT_EQ(dialogs[0].defaultExtension, "cdm");
    EXPECT_EQ(dialogs[0].initialFolder, dir.Path()); // the data path at first
    EXPECT_EQ(dialogs[1].initialFolder, dir.Path()); // then the folder of the file chosen last
    EXPECT_EQ(dialogs[1].fileName, cdm);

    // A file that cannot be converted: the box says why.
    const std::string missing = dir.File("missing.cdm");
    ui.AnswerFileDialog(FileDialogResult{true, missing, 0});
    Command(cmd::kConvertTraceFile);
    EXPECT_EQ(ui.Boxes().back().text, "The trace file cannot be converted.\nThe trace file " + missing +
                                          " cannot be read: there is no such file or folder.");
    EXPECT_EQ(window->Conversion(), nullptr);
    // ... and a report that cannot be written names it.
    ASSERT_EQ(::unlink(dir.File("stored.pro").c_str()), 0);
    ASSERT_EQ(::mkdir(dir.File("stored.pro").c_str(), 0700), 0);
    ui.AnswerFileDialog(FileDialogResult{true, cdm, 0});
    Command(cmd::kConvertTraceFile);
    EXPECT_EQ(ui.Boxes().back().text,
              "The trace file cannot be converted.\nThe report " + dir.File("stored.pro") +
                  " cannot be written: the name stands for no regular file (but a pipe, a folder, a device or a "
                  "symbolic link, say).");
    EXPECT_EQ(window->Conversion(), nullptr);
}

TEST_F(MainWindowTest, FilterButtonsSetTheLevels) {
    Open();
    ClickButton(GetDlgItem(W(), 1003));
    EXPECT_EQ(settings.isdnFilterLevel, 3);
    EXPECT_EQ(IsDlgButtonChecked(W(), 1001), kUnchecked); // one level per row
    EXPECT_EQ(IsDlgButtonChecked(W(), 1005), kChecked);   // the other row stays
    EXPECT_EQ(uint16_t(settings.trace.bChannel), 1);      // expanded at once
    ClickButton(GetDlgItem(W(), 1004));
    EXPECT_EQ(settings.appFilterLevel, 0);
    EXPECT_EQ(uint16_t(settings.trace.capiMessageBits), 0);
}

TEST_F(MainWindowTest, OpenTextFileHandsTheNameOnAsOneArgument) {
    Open();
    const std::string name = dir.File("a b; rm -rf x \"q\".txt");
    ui.AnswerFileDialog(FileDialogResult{true, name, 0});
    Command(cmd::kOpenTextFile);
    EXPECT_EQ(documents.opened, (std::vector<std::string>{name}));
    EXPECT_EQ(settings.lastOpenFile, name);
    // The desktop cannot open it: the program for text files gets it.
    documents.openWorks = false;
    ui.AnswerFileDialog(FileDialogResult{true, name, 0});
    Command(cmd::kOpenTextFile);
    ASSERT_EQ(documents.started.size(), 1u);
    EXPECT_EQ(documents.started[0].second, name);
    // No program for text files at all.
    documents.textProgram.clear();
    ui.AnswerFileDialog(FileDialogResult{true, name, 0});
    Command(cmd::kOpenTextFile);
    EXPECT_EQ(BoxTexts(), (std::vector<std::string>{"No program is registered for text files (.txt)."}));
    EXPECT_EQ(ui.FileDialogs().back().title, "Open text file");
}

TEST_F(MainWindowTest, LanguageSwitchReplacesMenuAndTexts) {
    settings.autoSave = 1;
    Open();
    Command(cmd::kGerman);
    EXPECT_EQ(GetMenuEntryAt(GetMenu(W()), 0).text, "&Datei");
    EXPECT_TRUE(Entry(3, cmd::kGerman).Checked());
    EXPECT_FALSE(Entry(3, cmd::kEnglish).Checked());
    EXPECT_EQ(GetWindowText(GetDlgItem(W(), 1123)), "Vollst\xe4ndig");
    EXPECT_EQ(ToolTipTools(window->ToolTips()).at(2).text, "Uhrzeit");
    EXPECT_EQ(settings.language, kLanguageGerman);
    EXPECT_EQ(ls::platform::IniFile(dir.File("linescope.ini")).GetInt("Options", "Language", 0), 10);
    // The buttons of boxes and sheets, and Qt's own dialogs, follow.
    EXPECT_EQ(GetUiLanguage().locale, "de");
    Command(cmd::kNextSaveMode);
    EXPECT_EQ(ui.Boxes().back().buttons, (std::vector<std::string>{"OK"}));
    EXPECT_EQ(BoxButtonTexts(mb::kYesNo), (std::vector<std::string>{"&Ja", "&Nein"}));
    Command(cmd::kEnglish);
    EXPECT_EQ(GetMenuEntryAt(GetMenu(W()), 0).text, "&File");
    EXPECT_EQ(GetUiLanguage().locale, "en");
    EXPECT_EQ(BoxButtonTexts(mb::kYesNo), (std::vector<std::string>{"&Yes", "&No"}));

    // German chosen in the wizard, then cancelled: the window speaks German
    // at once; the setting follows only a finished wizard.
    companions.wizardSettings = &settings;
    companions.wizardLibrary = ls::ui::LoadLibrary(ls::resources::kGermanLibrary);
    Command(cmd::kRunWizard);
    EXPECT_EQ(GetMenuEntryAt(GetMenu(W()), 0).text, "&Datei");
    EXPECT_TRUE(Entry(3, cmd::kGerman).Checked());
    EXPECT_FALSE(Entry(3, cmd::kEnglish).Checked());
    EXPECT_EQ(GetWindowText(GetDlgItem(W(), 1123)), "Vollst\xe4ndig");
    EXPECT_EQ(settings.language, kLanguageEnglish);
}

TEST_F(MainWindowTest, SpecialCommandsCycleSaveModeAndPriorities) {
    Open();
    settings.saveMode = 2;
    for (const char* name : {"Only temporary files", "Only binary file", "Normal mode"}) {
        Command(cmd::kNextSaveMode);
        EXPECT_EQ(ui.Boxes().back().text, name);
    }
    priorities.current = 32;
    Command(cmd::kNextPriorityClass); // normal to high
    Command(cmd::kNextPriorityClass); // any other to idle
    Command(cmd::kNextPriorityClass); // idle to normal
    EXPECT_EQ(priorities.classes, (std::vector<uint32_t>{128, 64, 32}));
    for (int i = 0; i < 5; ++i) Command(cmd::kNextThreadPriority);
    EXPECT_EQ(priorities.threads, (std::vector<int>{1, 2, -2, -1, 0}));
    EXPECT_EQ(settings.threadPriority, 0);
}

TEST_F(MainWindowTest, InfoBoxShowsItsSlotsOnceAndClosesWithItsButton) {
    Open();
    Command(cmd::kInfo);
    const WindowHandle box = window->Info().Window();
    ASSERT_TRUE(IsWindow(box));
    EXPECT_EQ(GetWindowText(box), "Info");
    EXPECT_EQ(GetWindowText(GetDlgItem(box, 2)), "Tavrin\xaeTRACE");
    EXPECT_EQ(GetWindowText(GetDlgItem(box, 5)), "Protocol trace and decoder for ISDN lines");
    EXPECT_EQ(GetWindowText(GetDlgItem(box, 1)), "OK");
    Command(cmd::kInfo); // a second info command brings the same box to the front
    EXPECT_EQ(window->Info().Window(), box);
    EXPECT_EQ(ui.BroughtToFront().back(), box);
    // The link shows the link cursor of the resources while it holds an address.
    const WindowHandle link = GetDlgItem(box, 7);
    Point hotSpot;
    EXPECT_EQ(GetControlCursor(link, &hotSpot), env.resources->Bitmap(ids::kInfoCursor));
    EXPECT_EQ(hotSpot.x, 4); // the tip of the finger
    EXPECT_EQ(hotSpot.y, 0);
    ClickButton(link);
    EXPECT_EQ(documents.opened, (std::vector<std::string>{"https://www.tavrin.example"}));
    EXPECT_TRUE(ui.Boxes().empty());
    // A link that nothing opens says so.
    documents.openWorks = false;
    ClickButton(link);
    ASSERT_EQ(ui.Boxes().size(), 1u);
    EXPECT_EQ(ui.Boxes()[0].text, "No program can open https://www.tavrin.example.");
    ClickButton(GetDlgItem(box, 1));
    EXPECT_FALSE(IsWindow(box));
    // Long texts are cut to 49 characters.
    window->Info().SetInfoLine(std::string(80, 'x').c_str(), 3);
    EXPECT_EQ(std::strlen(window->Info().Slot(3)), 49u);

    // Escape closes it; an empty link points with the arrow.
    Command(cmd::kInfo);
    const WindowHandle again = window->Info().Window();
    window->Info().SetInfoLine("", 7);
    EXPECT_EQ(GetControlCursor(GetDlgItem(again, 7)), nullptr);
    EXPECT_TRUE(PressEscape(again));
    PumpPending();
    EXPECT_FALSE(IsWindow(again));

    // Asked to wait, the call returns once the box is closed.
    const WindowHandle closer = CreateWindow(WindowDesc{}, [this](WindowHandle, uint32_t m, WParam, LParam) {
        if (m == msg::kUser) window->Info().CloseInfoBox();
        return LResult(0);
    });
    PostMessage(closer, msg::kUser);
    EXPECT_EQ(
        window->Info().ShowInfoBox(env.resources, ids::kInfoDialog, ids::kInfoCursor, W(), InfoBox::kWaitUntilClosed),
        0);
    EXPECT_FALSE(IsWindow(window->Info().Window()));
    DestroyWindow(closer);
}

// Every language's line 2200 fits the info box's slot of 49 characters.
TEST_F(MainWindowTest, TheInfoLinesFitTheirSlotsInBothLanguages) {
    Open();
    for (uint16_t language : {cmd::kGerman, cmd::kEnglish}) {
        Command(language);
        Command(cmd::kInfo);
        const std::string line = TextOrBlank(settings.languageLibrary, 2200);
        EXPECT_LE(line.size(), 49u) << line;
        EXPECT_EQ(GetWindowText(GetDlgItem(window->Info().Window(), 5)), line);
        window->Info().CloseInfoBox();
    }
}

// A file whose first record cannot be read converts nothing: the box says
// so, and the reports of that name are as they were, none or an earlier
// conversion's byte for byte.
TEST_F(MainWindowTest, AFileThatIsNoTraceFileIsSaidAndLeavesTheReportsAsTheyWere) {
    Open();
    const std::string text = "linescope\n\nThis is a text file, not a trace file.\n";
    const std::string input = dir.Write("notes.cdm", Bytes(text.begin(), text.end()));
    const std::string pro = dir.File("notes.pro"), txt = dir.File("notes.txt");
    for (const bool earlier : {false, true}) {
        SCOPED_TRACE(earlier ? "earlier reports" : "no reports");
        if (earlier) {
            dir.Write("notes.pro", Bytes{'e', 'a', 'r', 'l', 'i', 'e', 'r', '\n'});
            dir.Write("notes.txt", Bytes{'t', 'e', 'x', 't'});
        }
        const size_t boxes = ui.Boxes().size();
        ui.AnswerFileDialog(FileDialogResult{true, input, 0});
        Command(cmd::kConvertTraceFile);
        ASSERT_TRUE(WaitForBox(ui, boxes + 1));
        EXPECT_EQ(ui.Boxes().back().text,
                  input + " is no trace file: its first record cannot be read. Nothing was converted.");
        EXPECT_EQ(ui.Boxes().back().caption, "Error");
        EXPECT_EQ(window->Conversion(), nullptr);
        EXPECT_EQ(PathExists(pro.c_str()), earlier);
        EXPECT_EQ(PathExists(txt.c_str()), earlier);
        if (earlier) {
            EXPECT_EQ(FileBytes(pro), (Bytes{'e', 'a', 'r', 'l', 'i', 'e', 'r', '\n'}));
            EXPECT_EQ(FileBytes(txt), (Bytes{'t', 'e', 'x', 't'}));
        }
        EXPECT_EQ(FileBytes(input), Bytes(text.begin(), text.end()));
        // Nothing of the conversion is left beside them.
        std::vector<std::string> names;
        for (const auto& e : std::filesystem::directory_iterator(dir.Path()))
            if (e.path().filename().string().rfind("notes", 0) == 0) names.push_back(e.path().filename());
        std::sort(names.begin(), names.end());
        const std::vector<std::string> left = {"notes.cdm", "notes.pro", "notes.txt"};
        EXPECT_EQ(names, earlier ? left : std::vector<std::string>{"notes.cdm"});
    }
}

TEST_F(MainWindowTest, ADataFolderThatCannotBeMadeIsSaidAndAMissingOneIsMade) {
    const std::string file = dir.Write("plain", Bytes{'x'});
    std::snprintf(settings.dataPath, sizeof settings.dataPath, "%s/reports", file.c_str());
    Open();
    Command(cmd::kStartRecording);
    ASSERT_EQ(ui.Boxes().size(), 1u);
    EXPECT_EQ(ui.Boxes()[0].text,
              "The folder of the report sets " + file + "/reports cannot be created: a part of the path is no folder.");
    EXPECT_EQ(window->Recording(), nullptr);
    EXPECT_EQ(settings.reportNumber, 1);

    const std::string made = dir.File("new/reports");
    std::snprintf(settings.dataPath, sizeof settings.dataPath, "%s", made.c_str());
    Command(cmd::kStartRecording);
    EXPECT_NE(window->Recording(), nullptr);
    EXPECT_TRUE(PathExists((made + "/report1.cdm").c_str()));
}

TEST_F(MainWindowTest, CompanionCommandsAndMenuHelp) {
    Open();
    companions.wizardResult = 1;
    Command(cmd::kRunWizard);
    EXPECT_EQ(companions.wizards, 1);
    Command(cmd::kProgramOptions);
    EXPECT_EQ(companions.options, 1);
    const std::string file = dir.File("report1.txt");
    ui.AnswerFileDialog(FileDialogResult{true, file, 0});
    Command(cmd::kPrintTextFile);
    ASSERT_EQ(companions.printed.size(), 1u);
    EXPECT_EQ(companions.printed[0], std::make_pair(file, std::string("Courier New")));
    EXPECT_EQ(settings.lastPrintFile, file);

    SelectMenuEntry(W(), GetMenu(W()), cmd::kConvertTraceFile);
    EXPECT_TRUE(StatusIsSimple(window->StatusBar()));
    EXPECT_EQ(StatusSimpleText(window->StatusBar()),
              "Converts a stored trace file (.cdm or .cap) into reports beside it.");
    CloseMenu(W());
    EXPECT_FALSE(StatusIsSimple(window->StatusBar()));
}

// A chosen file becomes the Paths value of its command, which holds 259
// characters: a longer path is refused with a box that names it and the
// limit, and no command acts on the cut name, which is another file ("x"
// for "x.cdm"). A path of 259 characters is taken whole.
TEST_F(MainWindowTest, AChosenPathLongerThanTheSettingsHoldIsRefusedNotCut) {
    const std::string folder = FolderOfLength(dir, 257);
    const std::string chosen = folder + "/x.cdm", cut = folder + "/x";
    ASSERT_EQ(cut, chosen.substr(0, kPathChars));
    const std::string name = folder.substr(dir.Path().size() + 1);
    dir.WriteCdm(StoredRecording(), name + "/x.cdm");
    dir.WriteCdm(StoredRecording(), name + "/x");
    Open();
    for (uint16_t command : {cmd::kPrintTextFile, cmd::kOpenTextFile, cmd::kConvertTraceFile}) {
        ui.AnswerFileDialog(FileDialogResult{true, chosen, 0});
        Command(command);
    }
    PumpUntil([] { return false; }, 30); // a conversion would have told its end by now
    EXPECT_EQ(BoxTexts(), std::vector<std::string>(3, "The path " + chosen +
                                                          " is 263 characters long, longer than the limit of 259 "
                                                          "characters. Nothing was done with it."));
    EXPECT_TRUE(companions.printed.empty());
    EXPECT_TRUE(documents.opened.empty());
    EXPECT_EQ(window->Conversion(), nullptr);
    std::vector<std::string> files;
    for (const auto& e : std::filesystem::directory_iterator(folder)) files.push_back(e.path().filename());
    std::sort(files.begin(), files.end());
    EXPECT_EQ(files, (std::vector<std::string>{"x", "x.cdm"}));
    EXPECT_EQ(settings.lastOpenFile, dir.Path());
    EXPECT_EQ(settings.lastPrintFile, dir.Path());

    ui.AnswerFileDialog(FileDialogResult{true, cut, 0});
    Command(cmd::kPrintTextFile);
    ASSERT_EQ(companions.printed.size(), 1u);
    EXPECT_EQ(companions.printed[0].first, cut);
    EXPECT_EQ(settings.lastPrintFile, cut);
}
