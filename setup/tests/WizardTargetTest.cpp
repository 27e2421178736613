// The install wizard's components page on the headless back end: the
// targets it takes and the boxes of those it refuses, the space the products
// need, the folder dialog and the sub-products, with the real engine in a
// sandbox.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Controls.h"
#include "ProductCatalogue.h"
#include "ReadBack.h"
#include "SetupTexts.h"
#include "Sheets.h"
#include "WizardRun.h"

using namespace wizardtest;
namespace pf = ls::platform;

// The checks of the target typed on the components page.
TEST(SetupWizard, TargetPathsMustBeFullDrivePaths) {
    struct Case {
        std::string typed;
        bool passes;
        bool box;
    };
    const Case cases[] = {
        {"C:\\Programme\\QDL", true, false},
        {"D:\\", true, false},
        {"C:", false, true},                // too short
        {"abc", false, true},               // no drive path at all
        {"C:x", false, true},               // relative to the drive's current folder
        {"\\\\server\\share", false, true}, // there are no network drives
        {"C:\\a\\..\\..\\b", false, true},  // climbs
        {"C:\\a\\..", false, true},
        {"1:\\x", false, true},                        // no drive letter
        {"C:\\" + std::string(257, 'a'), false, true}, // 260 characters
        {"C:\\" + std::string(256, 'a'), true, false}, // 259
        {"C:\\a..b\\c", true, false},
        {"C:\\a/../../x", false, true}, // '/' separates parts as '\' does
        {"C:/..", false, true},
        {"C:/Programme/QDL", true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        SetupSandbox box;
        const ui::WindowHandle page =
            ui::CreateDialogFromTemplate(&SetupStrings(), kComponentPage, ui::kNoWindow, nullptr);
        const ui::WindowHandle edit = ui::GetDlgItem(page, 603);
        ui::SetWindowText(edit, "C:\\Programme");
        ui::TypeText(edit, c.typed);
        // Untold, a refusal changes nothing; told, it shows 927 and undoes the typing.
        EXPECT_EQ(CheckTargetPath(page, false), c.passes);
        EXPECT_EQ(ui::GetWindowText(edit), c.typed);
        EXPECT_TRUE(box.ui.Boxes().empty());
        EXPECT_EQ(CheckTargetPath(page), c.passes);
        EXPECT_EQ(ui::GetWindowText(edit), c.passes ? c.typed : "C:\\Programme");
        ASSERT_EQ(box.ui.Boxes().size(), c.box ? 1u : 0u);
        if (c.box) {
            EXPECT_EQ(box.ui.Boxes()[0].text, "Ung\xFCltige Pfadangabe.");
        }
        ui::DestroyWindow(page);
    }
}

// Box 928 takes the product and the drive in German, the drive alone in
// English; a target deeper than the root, or no drive path, asks nothing.
TEST(SetupWizard, ARootTargetIsConfirmedInEitherLanguage) {
    SetupSandbox box;
    auto* catalogue = new ProductList;
    ProductRecord r{};
    std::strcpy(r.Product, "Unselected");
    std::strcpy(r.ManufacturerPath, "E:\\");
    catalogue->Append(r);
    std::strcpy(r.Product, "QDL Trace");
    std::strcpy(r.ManufacturerPath, "D:\\");
    r.InstallFlags = INSF_SELECTED;
    catalogue->Append(r);
    const ui::WindowHandle page = ui::CreateDialogFromTemplate(&SetupStrings(), kComponentPage, ui::kNoWindow, nullptr);
    box.ui.AnswerBox(ui::mb::kIdYes);
    box.ui.AnswerBox(ui::mb::kIdNo);
    EXPECT_TRUE(ConfirmRootTarget(page, catalogue));
    SetLanguage(1);
    EXPECT_FALSE(ConfirmRootTarget(page, catalogue));
    EXPECT_EQ(box.ui.Boxes().size(), 2u);
    EXPECT_EQ(box.ui.Boxes()[0].text,
              "Wollen Sie die Komponente\n\n\\QDL Trace\n\nwirklich im Hauptverzeichnis des Datentr\xE4gers D: "
              "installieren?");
    EXPECT_EQ(box.ui.Boxes()[1].text, "Do you really want to install this component in the root of D ?");
    auto* first = static_cast<ProductRecord*>(catalogue->GoTo(2, 1));
    std::strcpy(first->ManufacturerPath, "D:\\QDL");
    EXPECT_TRUE(ConfirmRootTarget(page, catalogue));
    std::strcpy(first->ManufacturerPath, "\\\\server\\x");
    EXPECT_FALSE(ConfirmRootTarget(page, catalogue));
    first->InstallFlags = 0;
    EXPECT_FALSE(ConfirmRootTarget(page, catalogue)); // nothing selected
    EXPECT_EQ(box.ui.Boxes().size(), 2u);
    ui::DestroyWindow(page);
    List_ClearAll(catalogue);
}

// What the products need is compared per file system: C: and D: here lie on
// one, with room for either product but not for both; the box names the
// first product's drive.
TEST(SetupWizard, FreeSpaceIsCheckedPerFileSystem) {
    SetupWorld world;
    SetupWorld::Write("D:\\SETUP\\DISK1\\big.bin", std::string(3 << 20, 'x'));
    SetupWorld::WriteInf("s.inf", "[AppSetup]\n"
                                  "Install = P.Install,, OnD, 1.0, D:\\One, DISK1,, 1\n"
                                  "Install = P.Install,, OnC, 1.0, C:\\Two, DISK1,, 1\n"
                                  "[P.Install]\nCopyFiles = Files\n[Files]\nbig.bin\n");
    auto* catalogue = new ProductList;
    ReadProductInf("D:\\SETUP\\s.inf", catalogue);
    const ui::WindowHandle page = ui::CreateDialogFromTemplate(&SetupStrings(), kComponentPage, ui::kNoWindow, nullptr);
    auto fiveMegabytes = [](const std::string&, pf::FileSystemSpace& space) {
        space = pf::FileSystemSpace{7, 5u << 20};
        return true;
    };
    auto unknown = [](const std::string&, pf::FileSystemSpace&) { return false; };
    EXPECT_FALSE(CheckFreeSpace(page, catalogue, fiveMegabytes));
    SetLanguage(1);
    EXPECT_FALSE(CheckFreeSpace(page, catalogue, fiveMegabytes));
    EXPECT_TRUE(CheckFreeSpace(page, catalogue, unknown)); // a file system that cannot be told passes
    static_cast<ProductRecord*>(catalogue->GoTo(2, 1))->InstallFlags = 0;
    EXPECT_TRUE(CheckFreeSpace(page, catalogue, fiveMegabytes));
    EXPECT_EQ(world.ui.Boxes().size(), 2u);
    EXPECT_EQ(world.ui.Boxes()[0].text, "Nicht gen\xFCgend Speicherplatz auf Laufwerk D");
    EXPECT_EQ(world.ui.Boxes()[1].text, "not enough space on drive D");
    ui::DestroyWindow(page);
    List_ClearAll(catalogue);
}

// The folder dialog works on folders of this machine; the installer on drive
// paths. A folder on no drive, or with a path too long, cannot be a target.
TEST(SetupWizard, TheFolderDialogMapsFoldersToDrivePaths) {
    SetupSandbox box;
    const std::string drives = box.Dir().File("drives");
    auto places = [](const ui::FileDialogRequest& r) {
        Texts named;
        for (const ui::FileDialogPlace& p : r.places) named.push_back(p.name + " " + p.folder);
        return named;
    };
    char chosen[kPathSize] = "unchanged";
    // Before the first installation no drive has a folder: the dialog opens
    // on the target's drive, whose folder is made and offered as "C:".
    box.ui.AnswerFileDialog({true, drives + "/c", 0});
    EXPECT_EQ(BrowseForFolder(chosen, "Title", "C:\\Programme\\QDL\\Trace", 1), 0);
    EXPECT_STREQ(chosen, "C:\\");
    ASSERT_EQ(box.ui.FileDialogs().size(), 1u);
    EXPECT_EQ(box.ui.FileDialogs()[0].initialFolder, drives + "/c");
    EXPECT_EQ(places(box.ui.FileDialogs()[0]), Texts{"C: " + drives + "/c"});

    pf::MakeDirectories("C:\\Programme\\QDL");
    box.ui.AnswerFileDialog({true, pf::ToHostPath("C:\\Programme\\QDL"), 0});
    EXPECT_EQ(BrowseForFolder(chosen, "Title", "c:\\programme\\qdl\\Trace\\", 1), 0);
    EXPECT_STREQ(chosen, "C:\\Programme\\QDL");
    ASSERT_EQ(box.ui.FileDialogs().size(), 2u);
    // It opens at the nearest folder that exists.
    EXPECT_EQ(box.ui.FileDialogs()[1].initialFolder, drives + "/c/Programme/QDL");
    EXPECT_EQ(box.ui.FileDialogs()[1].kind, ui::FileDialogRequest::kFolder);
    EXPECT_EQ(box.ui.FileDialogs()[1].title, "Title");

    box.ui.AnswerFileDialog({true, box.Dir().Path(), 0}); // above the drives
    EXPECT_EQ(BrowseForFolder(chosen, "", "C:\\", 1), 2);
    const std::string deep = "C:\\" + std::string(250, 'd') + "\\" + std::string(20, 'e');
    box.ui.AnswerFileDialog({true, pf::ToHostPath(deep), 0});
    EXPECT_EQ(BrowseForFolder(chosen, "", "C:\\", 1), 2);
    box.ui.AnswerFileDialog({false, "", 0});
    EXPECT_EQ(BrowseForFolder(chosen, "", "Q:\\nowhere", 1), 1);
    EXPECT_EQ(box.ui.FileDialogs().back().initialFolder, drives + "/q");
    EXPECT_EQ(places(box.ui.FileDialogs().back()), (Texts{"C: " + drives + "/c", "Q: " + drives + "/q"}));
    EXPECT_STREQ(chosen, "C:\\Programme\\QDL");
    // A target on no drive: the dialog opens on the Windows folder's drive.
    box.ui.AnswerFileDialog({false, "", 0});
    EXPECT_EQ(BrowseForFolder(chosen, "", "\\\\server\\share", 1), 1);
    EXPECT_EQ(box.ui.FileDialogs().back().initialFolder, drives + "/c");
}

// The components page: the selected product's target (not to be changed for
// an update, not offered for a sub-product, which goes where its main
// product goes), the space the ticked products need, Next only while one is
// on or fixed, and the checks at Next, after which the page goes on working.
TEST(SetupWizard, TheComponentsPageTakesTargetsThatPassItsChecks) {
    WizardRun run(Offer::kNone);
    WizardRun::Licence();
    SetupWorld::Write("D:\\SETUP\\DISK1\\trace.bin", std::string(3u << 20, 't'));
    SetupWorld::Write("D:\\SETUP\\DISK1\\filter.bin", std::string(3u << 19, 'f'));
    SetupWorld::Write("D:\\SETUP\\DISK1\\tools.bin", std::string(1u << 20, 'o'));
    SetupWorld::WriteInf("qdl.inf",
                         "[AppSetup]\n"
                         "Install = Trace.Install,, \"QDL Trace\", 1.0, Programme\\QDL\\Trace, DISK1,, 0x1\n"
                         "Install = Filter.Install,, \"QDL Filter\", 1.0, Programme\\QDL\\Filter, DISK1,, 0x3\n"
                         "Install = Tools.Install,, \"QDL Tools\", 2.0, Programme\\QDL\\Tools, DISK1,, 0x1\n"
                         "[Trace.Install]\nCopyFiles = Trace.Files\n"
                         "[Filter.Install]\nCopyFiles = Filter.Files\n"
                         "[Tools.Install]\nCopyFiles = Tools.Files\n"
                         "[Trace.Files]\ntrace.bin\n[Filter.Files]\nfilter.bin\n[Tools.Files]\ntools.bin\n"
                         "[DestinationDirs]\nTrace.Files = 32768\nFilter.Files = 32768\nTools.Files = 32768\n");
    // Version 1.0 of the tools is installed elsewhere: 2.0 updates it there.
    SetupWorld::Register("QDL Tools", "1.0", "C:\\Alt\\Tools", 0x1, "qdl.inf", "Tools.Install", "D:\\SETUP");
    std::vector<std::string> seen;
    run.check = [&](ui::WindowHandle sheet, const std::string& step) {
        if (!ui::IsWindow(sheet) || WizardRun::Shown(sheet) != kComponentPage) return;
        const ui::WindowHandle page = ui::SheetCurrentPage(sheet);
        const ui::WindowHandle edit = ui::GetDlgItem(page, 603);
        auto state = [](ui::WindowHandle w) {
            return std::string(ui::IsWindowEnabled(w) ? "" : " off") +
                   (ui::GetWindowStyle(w) & ui::ctl::kReadOnly ? " read-only" : "");
        };
        seen.push_back(step + ": " + std::to_string(ui::ListSelection(ui::GetDlgItem(page, 503))) + " [" +
                       ui::GetWindowText(edit) + "]" + state(edit) + " change" + state(ui::GetDlgItem(page, 204)) +
                       " | " + ui::GetWindowText(ui::GetDlgItem(page, 320)) +
                       (ui::IsWindowVisible(ui::GetDlgItem(page, 322)) ? " | free" : " | -") +
                       (ui::IsWindowEnabled(ui::SheetButton(sheet, ui::sheetid::kNext)) ? " | Next" : ""));
    };
    run.ui.AnswerBox(ui::mb::kIdOk);  // 927 for "C:"
    run.ui.AnswerBox(ui::mb::kIdOk);  // and for "abc"
    run.ui.AnswerBox(ui::mb::kIdNo);  // 928 for "D:\"
    run.ui.AnswerBox(ui::mb::kIdYes); // and then Yes
    EXPECT_EQ(run.Walk("", {"next",   "click:401", "next",      "look", "item:1",   "item:2", "tick:1",       "tick:0",
                            "tick:0", "item:0",    "type:C:",   "next", "type:abc", "next",   "type:E:\\Neu", "leave",
                            "item:1", "item:0",    "type:D:\\", "next", "next",     "next",   "finish"}),
              0);
    const std::string fixed = " read-only change off";
    EXPECT_EQ(seen, (Texts{
                        "next: 0 [C:\\Programme\\QDL\\Trace] change | 5 MBytes | free | Next",
                        "look: 0 [C:\\Programme\\QDL\\Trace] change | 5 MBytes | free | Next",
                        // the sub-product: its main product's target, not to be changed
                        "item:1: 1 [C:\\Programme\\QDL\\Trace] off change off | 5 MBytes | free | Next",
                        "item:2: 2 [C:\\Alt\\Tools]" + fixed + " | 5 MBytes | free | Next",
                        "tick:1: 2 [C:\\Alt\\Tools]" + fixed + " | 4 MBytes | free | Next",
                        // the main product off takes its sub-product along
                        "tick:0: 2 [C:\\Alt\\Tools]" + fixed + " | 1 MBytes | free | Next",
                        "tick:0: 2 [C:\\Alt\\Tools]" + fixed + " | 5 MBytes | free | Next",
                        "item:0: 0 [C:\\Programme\\QDL\\Trace] change | 5 MBytes | free | Next",
                        "type:C:: 0 [C:] change | 5 MBytes | free | Next",
                        "next: 0 [C:\\Programme\\QDL\\Trace] change | 5 MBytes | free | Next",
                        "type:abc: 0 [abc] change | 5 MBytes | free | Next",
                        "next: 0 [C:\\Programme\\QDL\\Trace] change | 5 MBytes | free | Next",
                        "type:E:\\Neu: 0 [E:\\Neu] change | 5 MBytes | free | Next",
                        "leave: 0 [E:\\Neu] change | 5 MBytes | free | Next",
                        "item:1: 1 [E:\\Neu] off change off | 5 MBytes | free | Next",
                        "item:0: 0 [E:\\Neu] change | 5 MBytes | free | Next",
                        "type:D:\\: 0 [D:\\] change | 5 MBytes | free | Next",
                        "next: 0 [D:\\] change | 5 MBytes | free | Next",
                    }));
    EXPECT_EQ(run.pages, (Pages{101, 102, 102, 105, 105, 105, 105, 105, 105, 105, 105, 105,
                                105, 105, 105, 105, 105, 105, 105, 105, 105, 106, 107, 0}));
    EXPECT_EQ(run.BoxTexts(),
              (Texts{"Ung\xFCltige Pfadangabe.", "Ung\xFCltige Pfadangabe.",
                     "Wollen Sie die Komponente\n\n\\QDL Trace\n\nwirklich im Hauptverzeichnis des Datentr\xE4gers D: "
                     "installieren?",
                     "Wollen Sie die Komponente\n\n\\QDL Trace\n\nwirklich im Hauptverzeichnis des Datentr\xE4gers D: "
                     "installieren?"}));
    // The sub-product went with its main product; the update stayed where it was.
    EXPECT_EQ(SetupWorld::Read("D:\\trace.bin").size(), 3u << 20);
    EXPECT_EQ(SetupWorld::Read("D:\\filter.bin").size(), 3u << 19);
    EXPECT_EQ(SetupWorld::Read("C:\\Alt\\Tools\\tools.bin").size(), 1u << 20);
    EXPECT_EQ(run.ui.Unscripted(), 0);
}

// A sub-product goes into its main product's folder whether the components
// page was shown or not; removing both in one run takes the folder they
// share without asking for a restart.
TEST(SetupWizard, ASubProductGoesWithItsMainProductInEitherMode) {
    struct Case {
        const char* name;
        Steps steps;
    };
    const Case cases[] = {
        {"standard", {"next", "click:401", "next", "next", "next", "finish"}},
        {"user defined", {"next", "click:401", "next", "click:404", "next", "item:1", "next", "next", "finish"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WizardRun run(Offer::kNone);
        WizardRun::Licence();
        SetupWorld::Write("D:\\SETUP\\DISK1\\trace.bin", "trace\n");
        SetupWorld::Write("D:\\SETUP\\DISK1\\filter.bin", "filter\n");
        const std::string record = "HKLM, Software\\QDL Kalvoria GmbH\\Setup\\CurrentVersion\\Uninstall\\";
        SetupWorld::WriteInf("qdl.inf",
                             "[AppSetup]\n"
                             "Install = Trace.Install,, \"QDL Trace\", 1.0, Programme\\QDL\\Trace, DISK1,, 0x1\n"
                             "Install = Filter.Install,, \"QDL Filter\", 1.0, Programme\\QDL\\Filter, DISK1,, 0x3\n"
                             "[Trace.Install]\nCopyFiles = Trace.Files\nAddReg = Trace.Reg\nUninstall = Trace.Remove\n"
                             "[Filter.Install]\nCopyFiles = Filter.Files\nAddReg = Filter.Reg\n"
                             "Uninstall = Filter.Remove\n"
                             "[Trace.Remove]\nDelFiles = Trace.Files\n[Filter.Remove]\nDelFiles = Filter.Files\n"
                             "[Trace.Reg]\n" +
                                 record +
                                 "QDL Trace, SetupPath, , %1%\n"
                                 "[Filter.Reg]\n" +
                                 record +
                                 "QDL Filter, SetupPath, , %1%\n"
                                 "[Trace.Files]\ntrace.bin\n[Filter.Files]\nfilter.bin\n"
                                 "[DestinationDirs]\nTrace.Files = 32768\nFilter.Files = 32768\n");
        // The setup program stays where it is (a Windows uninstall entry names it).
        SetupWorld::Write("D:\\SETUP\\setup", "the program");
        SetRegString(kLocalMachine, "Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\QDL", "UninstallString",
                     "D:\\SETUP\\setup /R");
        EXPECT_EQ(run.Walk("", c.steps), 0);
        EXPECT_EQ(SetupWorld::Read("C:\\Programme\\QDL\\Trace\\filter.bin"), "filter\n");
        EXPECT_FALSE(SetupWorld::Exists("C:\\Programme\\QDL\\Filter"));
        EXPECT_EQ(SetupWorld::Value(SetupWorld::ProductKey("QDL Filter"), "Path"), "C:\\Programme\\QDL\\Trace");

        // The removal of both, in a run of its own.
        ResetRun();
        LoadProgramTexts();
        BuildRegistryKeyPaths();
        run.ui.Clear();
        run.ui.AnswerBox(ui::mb::kIdOk);
        EXPECT_EQ(run.Walk("/r", {"tick:0", "tick:1", "finish"}), 0);
        EXPECT_EQ(run.BoxTexts(), Texts{"Wollen Sie die ausgew\xE4hlten Komponenten wirklich deinstallieren?"});
        EXPECT_FALSE(SetupWorld::KeyExists(SetupWorld::ProductKey("QDL Trace")));
        EXPECT_FALSE(SetupWorld::KeyExists(SetupWorld::ProductKey("QDL Filter")));
        EXPECT_FALSE(SetupWorld::Exists("C:\\Programme\\QDL"));
        EXPECT_TRUE(ls::test::PendingList().empty());
        EXPECT_EQ(run.ui.Unscripted(), 0);
    }
}

// A target refused as the focus leaves the edit: on the way to the sheet's
// Next (a click gives the button the focus first) Next itself tells it and
// the page stays; on the way to another control of the page the focus loss
// tells it and undoes the typing. Either way box 927 comes once.
TEST(SetupWizard, ATargetRefusedAsTheFocusLeavesIsToldOnce) {
    struct Case {
        const char* name;
        Steps steps; // from the components page on
        Pages pages;
        Texts boxes;
        const char* target; // where the first product went
    };
    const std::string invalid = "Ung\xFCltige Pfadangabe.";
    // clang-format off
    const Case cases[] = {
        {"no drive path, then Next", {"type:abc", "press:next", "press:next", "next", "finish"},
         {105, 105, 106, 107, 0}, {invalid}, "C:\\Programme\\QDL\\Trace"},
        {"too short, then Next", {"type:C:", "press:next", "press:next", "next", "finish"},
         {105, 105, 106, 107, 0}, {invalid}, "C:\\Programme\\QDL\\Trace"},
        {"a drive path, then Next", {"type:E:\\Neu", "press:next", "next", "finish"},
         {105, 106, 107, 0}, {}, "E:\\Neu"},
        {"no drive path, then the list", {"type:abc", "leave", "press:next", "next", "finish"},
         {105, 105, 106, 107, 0}, {invalid}, "C:\\Programme\\QDL\\Trace"},
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WizardRun run;
        WizardRun::Licence();
        std::vector<std::string> typed; // the edit after each step on the components page
        run.check = [&](ui::WindowHandle sheet, const std::string&) {
            if (ui::IsWindow(sheet) && WizardRun::Shown(sheet) == kComponentPage)
                typed.push_back(ui::GetWindowText(ui::GetDlgItem(ui::SheetCurrentPage(sheet), 603)));
        };
        for (size_t i = 0; i < c.boxes.size(); ++i) run.ui.AnswerBox(ui::mb::kIdOk);
        Steps steps = {"next", "click:401", "next", "click:404", "next"};
        steps.insert(steps.end(), c.steps.begin(), c.steps.end());
        EXPECT_EQ(run.Walk("", steps), 0);
        EXPECT_EQ(Pages(run.pages.end() - long(c.pages.size()), run.pages.end()), c.pages);
        EXPECT_EQ(run.BoxTexts(), c.boxes);
        // A refused text is undone once it was told.
        if (!c.boxes.empty()) {
            EXPECT_EQ(typed.back(), "C:\\Programme\\QDL\\Trace");
        }
        EXPECT_EQ(SetupWorld::Read(std::string(c.target) + "\\trace.bin"), "trace\n");
        EXPECT_EQ(run.ui.Unscripted(), 0);
    }
}
