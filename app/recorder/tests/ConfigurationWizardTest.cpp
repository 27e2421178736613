// The configuration wizard on the headless back end, worked as a user would,
// and its unattended variant.
#include <gtest/gtest.h>

#include <cstring>

#include "ConfigFiles.h"
#include "ConfigurationWizard.h"
#include "DialogInput.h"
#include "MainWindowFixture.h"
#include "RecorderTexts.h"
#include "RegistryLookups.h"
#include "Sheets.h"
#include "Utilities.h"

using namespace ls::recorder;
using enum TraceSession::ConnectionType;
using namespace ls::ui;

namespace {

// Runs the wizard over the fixture's settings and registry. A test hands AnswerModal a function
// that works the sheet while it is open, and then calls Run, which gives 1 after Finish and 0
// after Cancel. The two device keys made here are what the registry offers as installed devices:
// CAPI201 and CAPI203, with a gap on purpose visible in the expected lists.
struct SetupWizardTest : ::testing::Test, ls::test::MainWindowFixture {
    SetupWizardTest() {
        for (const char* device : {"CAPI201", "CAPI203"})
            AddKey(std::string("SOFTWARE\\CAPI20\\") + device, "DeviceName", device);
    }
    // A function of its own because ASSERT macros return from the function they stand in, which a
    // constructor does not allow. A failure ends this helper only; the test itself runs on.
    void AddKey(const std::string& path, const char* name, const char* value) {
        ls::platform::RegKey k;
        ASSERT_TRUE(k.Create(registry, (std::string(kLocalMachine) + "\\" + path).c_str()));
        ASSERT_TRUE(k.SetString(name, value));
    }
    int Run() { return SetupWizard(settings, registry).RunSetupWizard(kNoWindow); }

    // Looked up afresh at each use, because Next and Back change the current page; a page handle
    // kept from before would name the wrong page. Shown gives the page's control id, which the
    // tests use as its number.
    static WindowHandle Page(WindowHandle sheet) { return SheetCurrentPage(sheet); }
    static uint16_t Shown(WindowHandle sheet) { return GetDlgCtrlID(Page(sheet)); }
    static WindowHandle List(WindowHandle sheet) { return GetDlgItem(Page(sheet), 1160); }
    // Both tests are needed: on the device page Next can be visible but disabled until a device is
    // chosen, and the walks below press it only when it would work.
    static bool NextOn(WindowHandle sheet) {
        const WindowHandle next = SheetButton(sheet, sheetid::kNext);
        return IsWindowVisible(next) && IsWindowEnabled(next);
    }
    static bool FinishShown(WindowHandle sheet) { return IsWindowVisible(SheetButton(sheet, sheetid::kFinish)); }
    static void Next(WindowHandle sheet) { ClickButton(SheetButton(sheet, sheetid::kNext)); }
    // Chooses by text, so a test does not depend on an item's position. The assertion comes before
    // the index is formed, since a missing item would otherwise give the index one past the last.
    static void Choose(WindowHandle sheet, const std::string& item) {
        const auto items = ListItems(List(sheet));
        const auto it = std::find(items.begin(), items.end(), item);
        ASSERT_NE(it, items.end()) << item;
        ChooseListItem(List(sheet), int(it - items.begin()));
    }
};

TEST_F(SetupWizardTest, PagesFollowTheMaskOfConnection) {
    constexpr const char* kNamed = "The recording takes the trace source or the device of the name chosen here.";
    // clang-format off
    struct Case {
        // Bit n-1 of the mask offers connection type n: 4 offers only type 3, the CAPI controller,
        // and 2 only type 2, the remote service. With 0 the type page 8011 is left out and the
        // type set beforehand stays.
        uint16_t mask;
        std::vector<uint16_t> pages;
        uint16_t type;                        // after Finish
        std::vector<std::string> devices;     // offered on the device page
        const char* note;                     // its text 1122: "Auto" only where the list has it
    } cases[] = {
        {0, {8010, 8012, 8013}, kRemoteService, {"CAPI201", "CAPI202", "CAPI203", "CAPI204", "CAPI205", "CAPI206",
                                                  "CAPI207", "CAPI208", "CAPI20"}, kNamed},
        {4, {8010, 8011, 8012, 8013}, kCapiController, {"CAPI201", "CAPI203", "Auto"}, "With \"Auto\" no device is fixed."},
        {2, {8010, 8011, 8014, 8012, 8015, 8013}, kRemoteService, {"CAPI201", "CAPI202", "CAPI203", "CAPI204",
                                                                   "CAPI205", "CAPI206", "CAPI207", "CAPI208",
                                                                   "CAPI20"}, kNamed},
    };
    // clang-format on
    for (const Case& c : cases) {
        // Set anew for each case, because Finish in the case before wrote its own type and device
        // into the same settings.
        settings.maskOfConnection = c.mask;
        settings.connectionType = kRemoteService;
        // A device that none of the three lists offers, so the walk shows what the page does with
        // an unknown name.
        std::strcpy(settings.devicePath, "\\\\.\\ISDN1");
        std::vector<uint16_t> pages;
        std::vector<std::string> devices, types;
        std::string note;
        ui.AnswerModal([&](WindowHandle sheet) {
            EXPECT_EQ(GetWindowStyle(sheet) & pscb::kContextHelp, 0u);
            // The longest walk has six pages; the limit of eight turns keeps a sheet that never
            // reaches Finish from looping for ever.
            for (int guard = 0; guard < 8 && IsWindow(sheet); ++guard) {
                pages.push_back(Shown(sheet));
                if (Shown(sheet) == 8011) types = ListItems(List(sheet));
                if (Shown(sheet) == 8012) {
                    devices = ListItems(List(sheet));
                    note = GetWindowText(GetDlgItem(Page(sheet), 1122));
                    // With the fixed list nothing matches ISDN1 and Next stays off until a device
                    // is chosen. With mask 4 Next is on already, so "Auto" stays selected, which
                    // the empty devicePath below confirms.
                    if (!NextOn(sheet)) Choose(sheet, "CAPI203");
                }
                if (FinishShown(sheet)) {
                    ClickButton(SheetButton(sheet, sheetid::kFinish));
                    break;
                }
                // Inside the lambda a failed assertion leaves only the lambda; the checks after
                // Run still take place and show how far the walk came.
                ASSERT_TRUE(NextOn(sheet)) << Shown(sheet);
                Next(sheet);
            }
        });
        EXPECT_EQ(Run(), 1) << c.mask;
        EXPECT_EQ(pages, c.pages) << c.mask;
        EXPECT_EQ(devices, c.devices) << c.mask;
        EXPECT_EQ(note, c.note) << c.mask;
        EXPECT_EQ(settings.connectionType, c.type) << c.mask;
        if (c.mask == 4) {
            // The one type offered is selected already; with "Auto" chosen no device is fixed.
            EXPECT_EQ(types, (std::vector<std::string>{"CAPI controller"}));
            EXPECT_STREQ(settings.devicePath, "");
            WriteSettings(settings, kNoWindow);
            // The line feed belongs to the search: without it a line with a device name after the
            // equals sign would match too.
            EXPECT_NE(IniText().find("CapiDeviceName=\n"), std::string::npos) << IniText();
        } else {
            EXPECT_STREQ(settings.devicePath, "\\\\.\\CAPI203");
        }
    }
}

// What each kind of connection is, and whose login it takes: the user's
// (typed on the login page) for the remote service and the CAPI kinds 4 and
// 5, the machine's maintenance login for the local service and CAPI kind 3.
TEST(ConnectionKinds, WhatEachKindIsAndWhoseLoginItTakes) {
    // The rows for no connection and for 6 lie just outside the kinds 1 to 5, so a range check
    // open at either end, such as "3 or more is CAPI", fails here.
    struct Case {
        uint16_t type;
        bool service, capi, capiWithoutLogin, maintenanceLogin;
    } cases[] = {
        {kNoConnection, false, false, false, false},
        {kLocalService, true, false, false, true},
        {kRemoteService, true, false, false, false},
        {kCapiController, false, true, true, true},
        {kCapiWithDeviceLogin, false, true, false, false},
        {kCapiOther, false, true, false, false},
        {6, false, false, false, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(TraceSession::IsTraceService(c.type), c.service) << c.type;
        EXPECT_EQ(TraceSession::IsCapi(c.type), c.capi) << c.type;
        EXPECT_EQ(TraceSession::IsCapiWithoutLogin(c.type), c.capiWithoutLogin) << c.type;
        EXPECT_EQ(TraceSession::UsesMaintenanceLogin(c.type), c.maintenanceLogin) << c.type;
    }
}

// With every kind offered, the wizard asks for a login only for the kinds
// whose login the user types, and Back from the summary goes the same way.
TEST_F(SetupWizardTest, TheLoginPageFollowsTheKindOfConnection) {
    // The summary 8013 ends each walk. The login page 8015 comes just before it where the user
    // types a login, and the address page 8014 belongs to the remote service alone.
    const std::vector<uint16_t> withLogin = {8010, 8011, 8012, 8015, 8013};
    const std::vector<uint16_t> withoutLogin = {8010, 8011, 8012, 8013};
    const std::vector<uint16_t> remote = {8010, 8011, 8014, 8012, 8015, 8013};
    const struct Case {
        uint16_t type;
        // A reference to one of the three vectors above, so they have to outlive the table.
        const std::vector<uint16_t>& pages;
    } cases[] = {
        {kLocalService, withoutLogin},     {kRemoteService, remote}, {kCapiController, withoutLogin},
        {kCapiWithDeviceLogin, withLogin}, {kCapiOther, withLogin},
    };
    for (const Case& c : cases) {
        // 0x1F sets bits 0 to 4, which offers all five kinds; the selected one then comes from
        // connectionType alone.
        settings.maskOfConnection = 0x1F;
        settings.connectionType = c.type;
        std::vector<uint16_t> pages;
        uint16_t back = 0;
        ui.AnswerModal([&](WindowHandle sheet) {
            for (int guard = 0; guard < 8 && IsWindow(sheet); ++guard) {
                pages.push_back(Shown(sheet));
                if (Shown(sheet) == 8012 && !NextOn(sheet)) Choose(sheet, "CAPI203");
                if (FinishShown(sheet)) {
                    // Back is pressed once, on the summary, and the page it leads to is noted
                    // before the sheet is cancelled.
                    ClickButton(SheetButton(sheet, sheetid::kBack));
                    back = Shown(sheet);
                    break;
                }
                ASSERT_TRUE(NextOn(sheet)) << Shown(sheet);
                Next(sheet);
            }
            ClickButton(SheetButton(sheet, sheetid::kCancel));
        });
        Run();
        EXPECT_EQ(pages, c.pages) << c.type;
        // The last entry of pages is the summary, so the one before it is where Back must lead:
        // 8015 for the walks with a login, 8012 for those without.
        EXPECT_EQ(back, c.pages[c.pages.size() - 2]) << c.type;
        EXPECT_EQ(settings.connectionType, c.type) << "cancelled: kept";
    }
}

TEST_F(SetupWizardTest, TheLanguageListShowsAFlagForEachLanguage) {
    std::vector<const BitmapTemplate*> icons;
    std::vector<int> images;
    ui.AnswerModal([&](WindowHandle sheet) {
        ASSERT_EQ(Shown(sheet), 8010);
        // Copied out while the sheet is open, since the list goes with it. The pointers are
        // compared with the library's own icons further down.
        icons = ListImages(List(sheet)).images;
        for (int i = 0; i < ListItemCount(List(sheet)); ++i) images.push_back(ListItemImage(List(sheet), i));
    });
    Run();
    const ResourceLibrary* lang = settings.languageLibrary;
    ASSERT_NE(lang, nullptr);
    EXPECT_EQ(icons, (std::vector<const BitmapTemplate*>{lang->Icon(4051), lang->Icon(4052)}));
    // Without these two checks the comparison above would also pass if the library had neither
    // icon and both sides held null pointers.
    EXPECT_NE(lang->Icon(4051), nullptr);
    EXPECT_NE(lang->Icon(4052), nullptr);
    EXPECT_EQ(images, (std::vector<int>{0, 1})); // Deutsch, English
}

TEST_F(SetupWizardTest, RemoteTypeAsksAddressAndLoginAndTheSummaryListsThem) {
    // Starts from the local service, so the address and login pages can only come from the choice
    // made on page 8011.
    settings.maskOfConnection = 0x1F;
    settings.connectionType = kLocalService;
    std::vector<uint16_t> pages;
    std::string summary;
    ui.AnswerModal([&](WindowHandle sheet) {
        Next(sheet);
        ASSERT_EQ(Shown(sheet), 8011);
        EXPECT_EQ(ListItems(List(sheet)).size(), 5u);
        Choose(sheet, "Remote trace service over TCP");
        Next(sheet);
        ASSERT_EQ(Shown(sheet), 8014);
        EXPECT_EQ(GetWindowText(GetDlgItem(Page(sheet), 1040)), "18246");
        // A port that is none keeps the page on Next, with a warning; Back
        // leaves without one and takes nothing.
        for (const char* port : {"99999x", "70000", ""}) {
            SetDlgItemText(Page(sheet), 1040, port);
            Next(sheet);
            EXPECT_EQ(Shown(sheet), 8014) << port;
        }
        ClickButton(SheetButton(sheet, sheetid::kBack));
        EXPECT_EQ(Shown(sheet), 8011);
        Next(sheet);
        ASSERT_EQ(Shown(sheet), 8014);
        SetDlgItemText(Page(sheet), 1040, "2000");
        SetDlgItemText(Page(sheet), 1041, "192.168.1.5");
        Next(sheet);
        ASSERT_EQ(Shown(sheet), 8012);
        // The device is still the one the settings started with, which the fixed list does not
        // have, so the page waits for a choice.
        EXPECT_FALSE(NextOn(sheet)); // "ISDN1" is none of the names offered
        Choose(sheet, "CAPI202");
        Next(sheet);
        ASSERT_EQ(Shown(sheet), 8015);
        EXPECT_EQ(GetWindowText(GetDlgItem(Page(sheet), 1040)), "QDL Kalvoria"); // the settings' default login
        EXPECT_TRUE(GetWindowStyle(GetDlgItem(Page(sheet), 1041)) & ctl::kPassword);
        EXPECT_EQ(EditLimit(GetDlgItem(Page(sheet), 1041)), 79u);
        SetDlgItemText(Page(sheet), 1040, "alice");
        SetDlgItemText(Page(sheet), 1041, "s3cret-pw");
        Next(sheet);
        ASSERT_EQ(Shown(sheet), 8013);
        // Read before going back and on again, so the text checked below is that of the first
        // visit to the summary.
        summary = GetWindowText(GetDlgItem(Page(sheet), 1040));
        // Back from the summary goes to the login, and on again.
        ClickButton(SheetButton(sheet, sheetid::kBack));
        EXPECT_EQ(Shown(sheet), 8015);
        Next(sheet);
        ClickButton(SheetButton(sheet, sheetid::kFinish));
    });
    EXPECT_EQ(Run(), 1);
    // One box for each of the three refused ports. A fourth would mean that Back had checked the
    // port as well, or that the valid 2000 was refused.
    ASSERT_EQ(ui.Boxes().size(), 3u);
    for (const BoxRequest& b : ui.Boxes()) {
        EXPECT_EQ(b.text, "The port must be a number from 0 to 65535, written with digits only.");
        EXPECT_EQ(b.caption, "Error");
        // The mask takes the icon out of the style, so the box's buttons and other flags do not
        // matter to this check.
        EXPECT_EQ(b.style & mb::kIconMask, mb::kIconWarning);
    }
    // The comparison is with the whole text, so it also shows that the summary names the user but
    // gives no line for the password.
    EXPECT_EQ(summary, "Language: English\nConnection: Remote trace service over TCP\nPort: 2000\n"
                       "Address: 192.168.1.5\nDevice: CAPI202\nUser name: alice\n");
    EXPECT_EQ(settings.connectionType, kRemoteService);
    EXPECT_EQ(settings.port, 2000);
    EXPECT_STREQ(settings.ipAddress, "192.168.1.5");
    EXPECT_STREQ(settings.devicePath, "\\\\.\\CAPI202");
    EXPECT_STREQ(settings.trace.userName, "alice");
    EXPECT_STREQ(settings.trace.password, "s3cret-pw");
    // The caller writes the settings: the login's name, never its password.
    WriteSettings(settings, kNoWindow);
    // Finding the user name first proves that the login was written; only then does the missing
    // password in the next check mean anything.
    EXPECT_NE(IniText().find("Username=alice"), std::string::npos);
    EXPECT_EQ(IniText().find("s3cret-pw"), std::string::npos);
}

TEST_F(SetupWizardTest, CancelKeepsTheSettingsButNotTheLanguageLibraryChosen) {
    // Mask 5 has bits 0 and 2 set and offers the local service and the CAPI controller.
    settings.maskOfConnection = 5;
    // A full copy taken before the run, against which the cancelled settings are compared.
    const RecorderSettings before = settings;
    std::string title;
    ui.AnswerModal([&](WindowHandle sheet) {
        EXPECT_EQ(GetWindowText(sheet), "Configuration wizard");
        EXPECT_EQ(ListSelection(List(sheet)), 1);
        EXPECT_EQ(GetWindowText(SheetButton(sheet, sheetid::kCancel)), "Cancel");
        // Choosing the item is enough: title, page texts and buttons are read back in German
        // before Next is pressed.
        Choose(sheet, "Deutsch");
        title = GetWindowText(sheet);
        EXPECT_EQ(GetWindowText(GetDlgItem(Page(sheet), 1120)), "Sprache");
        // The buttons change with the language, at once.
        EXPECT_EQ(GetWindowText(SheetButton(sheet, sheetid::kCancel)), "Abbrechen");
        EXPECT_EQ(GetWindowText(SheetButton(sheet, sheetid::kNext)), "&Weiter >");
        EXPECT_TRUE(NextOn(sheet));
        Next(sheet);
        Choose(sheet, "Lokaler Tracedienst");
        Next(sheet);
        // Cancel comes two pages on, after a language and a type have been chosen, so there are
        // changes for it to discard.
        ClickButton(SheetButton(sheet, sheetid::kCancel));
    });
    EXPECT_EQ(Run(), 0);
    EXPECT_EQ(title, "Konfigurationsassistent");
    // The library stays the German one after Cancel, while the language number, type and device
    // below go back to what they were.
    EXPECT_EQ(settings.languageLibrary, LoadLibrary(ls::resources::kGermanLibrary));
    EXPECT_EQ(settings.language, before.language);
    EXPECT_EQ(settings.connectionType, before.connectionType);
    EXPECT_STREQ(settings.devicePath, before.devicePath);
}

// In German the sheet's buttons are German from the first page on, and the
// summary names them as they stand.
TEST_F(SetupWizardTest, TheGermanWizardHasGermanButtons) {
    const ResourceLibrary* german = LoadLanguageLibrary(10, "", english);
    // Library and language number are set together: the library supplies the texts shown, the
    // number decides the selection in the language list.
    settings.languageLibrary = german;
    settings.language = kLanguageGerman;
    settings.maskOfConnection = 5;
    settings.connectionType = kLocalService;
    std::vector<std::string> buttons;
    std::string hint;
    ui.AnswerModal([&](WindowHandle sheet) {
        // All four texts are read on the first page; Finish has its text already although it is
        // not shown until the last page.
        for (uint16_t id : {sheetid::kBack, sheetid::kNext, sheetid::kFinish, sheetid::kCancel})
            buttons.push_back(GetWindowText(SheetButton(sheet, id)));
        for (int guard = 0; guard < 6 && !FinishShown(sheet); ++guard) {
            // Next is off where the settings' device is not in the list; the first item will do,
            // since this test does not look at the device.
            if (!NextOn(sheet)) ChooseListItem(List(sheet), 0);
            Next(sheet);
        }
        ASSERT_EQ(Shown(sheet), 8013);
        hint = GetWindowText(GetDlgItem(Page(sheet), 1122));
        ClickButton(SheetButton(sheet, sheetid::kFinish));
    });
    EXPECT_EQ(Run(), 1);
    // The literal is split after \xfc because the c that follows is a hex digit and would be read
    // as part of the escape. The same holds for the b in the hint below.
    EXPECT_EQ(buttons, (std::vector<std::string>{"< &Zur\xfc"
                                                 "ck",
                                                 "&Weiter >", "&Fertig stellen", "Abbrechen"}));
    EXPECT_EQ(hint, "Mit \"Fertig stellen\" werden diese Einstellungen \xfc"
                    "bernommen, mit \"Zur\xfc"
                    "ck\" ge\xe4ndert.");
}

// The wizard with the keys alone, from German: each page opens with the
// focus on its list or its first edit (the summary's text on the last),
// Down chooses English in the language list and a device in the device list,
// and Return goes on, to Finish; the settings are taken.
TEST_F(SetupWizardTest, TheKeysAloneWalkTheWizardToFinish) {
    settings.languageLibrary = LoadLanguageLibrary(10, "", english);
    settings.language = kLanguageGerman;
    settings.maskOfConnection = 2;
    settings.connectionType = kRemoteService;
    // With no device set nothing in the device list is selected, so the one Down on that page
    // lands on the first entry, CAPI201.
    settings.devicePath[0] = 0;
    struct Step {
        // 0 presses nothing: the first step checks the sheet as it opens.
        uint16_t key;
        uint16_t page, focus; // shown afterwards, and the control of it with the focus
    };
    const Step steps[] = {
        {0, 8010, 1160},
        {key::kDown, 8010, 1160},
        {key::kReturn, 8011, 1160},
        {key::kReturn, 8014, 1040},
        {key::kReturn, 8012, 1160},
        {key::kDown, 8012, 1160},
        {key::kReturn, 8015, 1040},
        {key::kReturn, 8013, 1040},
    };
    std::vector<std::string> seen, expected;
    std::string heading;
    ui.AnswerModal([&](WindowHandle sheet) {
        for (const Step& step : steps) {
            if (step.key) PressDialogKey(sheet, step.key);
            const WindowHandle focus = GetFocus();
            // Each step becomes a text such as "8010:1160", page and focused control. A dash
            // stands for a focus outside the page, for instance on one of the sheet's buttons, and
            // so cannot match a step.
            seen.push_back(std::to_string(Shown(sheet)) + ":" +
                           (GetParent(focus) == Page(sheet) ? std::to_string(GetDlgCtrlID(focus)) : "-"));
            expected.push_back(std::to_string(step.page) + ":" + std::to_string(step.focus));
            if (Shown(sheet) == 8011) heading = GetWindowText(GetDlgItem(Page(sheet), 1120));
        }
        // The last step left the sheet on the summary; this Return presses Finish there, which the
        // result 1 of Run confirms.
        PressDialogKey(sheet, key::kReturn);
    });
    EXPECT_EQ(Run(), 1);
    EXPECT_EQ(seen, expected);
    EXPECT_EQ(heading, T(3975)); // in English from the language page on
    EXPECT_EQ(settings.language, kLanguageEnglish);
    EXPECT_STREQ(settings.devicePath, "\\\\.\\CAPI201");
}

TEST_F(SetupWizardTest, InstallersInterfaceRunsItUnattended) {
    // The values an installer would leave. AddKey puts the local machine root in front of the
    // path, while the environment variable below names the key without it.
    AddKey("SOFTWARE\\Setup\\Run", "CapiDeviceName", "CAPI202");
    AddKey("SOFTWARE\\Setup\\Run", "InstallLanguage", "English");
    // Language and type start out different from what the key asks for or leaves open, so English
    // afterwards can only come from InstallLanguage.
    settings.language = kLanguageGerman;
    settings.connectionType = kCapiController;
    {
        ls::test::EnvValue reg("_REGINTERFACE_", "SOFTWARE\\Setup\\Run");
        // Counted before the run and compared after it: together with the zero modal runs this
        // shows that no window was opened and left behind.
        const size_t windows = TopLevelWindows().size();
        EXPECT_EQ(Run(), 1);
        EXPECT_EQ(ui.ModalRuns(), 0);
        EXPECT_EQ(TopLevelWindows().size(), windows);
        EXPECT_STREQ(settings.devicePath, "\\\\.\\CAPI202");
        EXPECT_EQ(settings.language, kLanguageEnglish);
    }
    // A key that does not open leaves the wizard to the user.
    ls::test::EnvValue reg("_REGINTERFACE_", "SOFTWARE\\Setup\\Gone");
    // Set back to a device other than the key's, so that a CAPI202 still taken from somewhere
    // would show in the last check.
    std::strcpy(settings.devicePath, "\\\\.\\CAPI201");
    EXPECT_EQ(Run(), 0); // shown, and closed without a choice
    EXPECT_EQ(ui.ModalRuns(), 1);
    EXPECT_STREQ(settings.devicePath, "\\\\.\\CAPI201");
}

} // namespace
