// The end of the wizards' runs on the headless back end: the close during
// and after the installation, the finish page, the catalogue that outlives
// the sheet, the uninstall page and its removal, and the sheet drawn while a
// program of the installation runs, with the real engine in a sandbox.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <sys/stat.h>
#include <vector>

#include "CheckLists.h"
#include "Controls.h"
#include "SetupStart.h"
#include "SetupTexts.h"
#include "Sheets.h"
#include "WizardRun.h"

using namespace wizardtest;
namespace pf = ls::platform;

// Closing the sheet: ignored while the installation runs (a box of the
// installation dispatches the close); once it has run, closing counts as
// Finish: the queued programs run and the run has completed.
TEST(SetupWizard, ClosingDuringAndAfterTheInstallation) {
    struct CloseInTheBox : ui::HeadlessBackend {
        int MessageBox(const ui::BoxRequest& r) override {
            if (sheet) {
                cancelEnabled = ui::IsWindowEnabled(ui::SheetButton(sheet, ui::sheetid::kCancel));
                waiting = WaitCursor();
                ui::SendMessage(sheet, ui::msg::kClose);
                ui::SendMessage(sheet, ui::msg::kCommand, ui::CommandParam(ui::sheetid::kCancel));
            }
            return HeadlessBackend::MessageBox(r);
        }
        ui::WindowHandle sheet = ui::kNoWindow;
        bool cancelEnabled = true, waiting = false;
    } boxes;
    WizardRun run;
    ui::SetBackend(&boxes);
    WizardRun::Licence();
    // The first product makes a program group, which it asks about.
    SetupWorld::WriteInf("group.inf",
                         "[AppSetup]\nInstall = G.Install,, Group, 1.0, Programme\\G,,, 0x1\n"
                         "[G.Install]\nShellLink = G.Group\n"
                         "[G.Group]\nFolder = \"G\"\nConfirmationString = \"Gruppe?\"\nFolderFlags = 1025\n");
    WizardRun::QueueProgram("queued");
    boxes.AnswerModal([&](ui::WindowHandle sheet) {
        for (const char* step : {"next", "click:401", "next", "next"}) run.Do(sheet, step);
        boxes.sheet = sheet;
        run.Do(sheet, "next"); // installs; the group's question comes meanwhile
        boxes.sheet = ui::kNoWindow;
        run.pages.push_back(WizardRun::Shown(sheet));
        run.Do(sheet, "close");
        run.pages.push_back(ui::IsWindow(sheet) ? WizardRun::Shown(sheet) : 0);
    });
    EXPECT_EQ(SetupMain(""), 0);
    ui::SetBackend(&run.ui);
    EXPECT_EQ(run.pages, (Pages{107, 0}));
    ASSERT_EQ(boxes.Boxes().size(), 1u);
    EXPECT_EQ(boxes.Boxes()[0].text, "Gruppe?");
    EXPECT_FALSE(boxes.cancelEnabled);
    EXPECT_TRUE(boxes.waiting);
    EXPECT_FALSE(boxes.WaitCursor());
    EXPECT_EQ(WizardRun::Installed(), (Texts{"QDL Trace", "QDL Tools"}));
    EXPECT_EQ(run.Log(), "Standard\nqueued\n");
}

// A shortcut that cannot be made (a pipe in its place) leaves the product
// installed, and the finish page says which one.
TEST(SetupWizard, TheFinishPageNamesAShortcutThatCouldNotBeMade) {
    WizardRun run(Offer::kNone);
    WizardRun::Licence();
    SetupWorld::Write("D:\\SETUP\\DISK1\\p.bin", "p\n");
    SetupWorld::WriteInf("p.inf", "[AppSetup]\nInstall = P.Install,, P, 1.0, Programme\\QDL\\P, DISK1,, 0x1\n"
                                  "[P.Install]\nCopyFiles = P.Files\nShellLink = P.Group\n"
                                  "[P.Group]\nFolder = QDL\nFolderFlags = 1\nLinkList = P.Links\n"
                                  "[P.Links]\nP = \"P\", %32768%\\p.bin\n[P.Files]\np.bin\n"
                                  "[DestinationDirs]\nP.Files = 32768\n");
    const std::string link = "C:\\Documents and Settings\\User\\Start Menu\\Programs\\QDL\\P.lnk";
    ASSERT_TRUE(pf::MakeDirectories("C:\\Documents and Settings\\User\\Start Menu\\Programs\\QDL"));
    ASSERT_EQ(::mkfifo(pf::ToHostPath(link).c_str(), 0600), 0);
    std::string result;
    run.check = [&](ui::WindowHandle sheet, const std::string&) {
        if (ui::IsWindow(sheet) && WizardRun::Shown(sheet) == kFinishPage)
            result = ui::GetWindowText(ui::GetDlgItem(ui::SheetCurrentPage(sheet), 605));
    };
    EXPECT_EQ(run.Walk("", {"next", "click:401", "next", "next", "next", "finish"}), 0);
    EXPECT_EQ(result, "\r\nKomponente:\tP\r\nZielpfad:\t\tC:\\Programme\\QDL\\P\r\nStatus:\t\tOk\r\n"
                      "Grund:\t\tFehler beim Zugriff auf die Datei " +
                          link + "\r\n");
    EXPECT_TRUE(SetupWorld::KeyExists(SetupWorld::ProductKey("P")));
    EXPECT_TRUE(run.BoxTexts().empty()); // the run succeeded: no box at its end
}

// The sheet holds the catalogue: the end of the run inside it leaves the
// release to the wizard, which makes it once the sheet is gone. A sheet that
// closes without the end of the run (here the program's quit) ends it as
// cancelled.
TEST(SetupWizard, TheCatalogueOutlivesTheSheetAndEveryWayOutEndsTheRun) {
    struct Seen {
        std::vector<bool> aliveAtEnd;
    } seen;
    {
        WizardRun run;
        WizardRun::Licence();
        SetDebugSink(
            [](const char* line, void* self) {
                if (std::strcmp(line, "<EndOfRun()") == 0)
                    static_cast<Seen*>(self)->aliveAtEnd.push_back(Catalogue() && Catalogue()->Count() == 2);
            },
            &seen);
        EXPECT_EQ(run.Walk("", {"next", "click:401", "next", "next", "next", "finish"}), 0);
        EXPECT_EQ(seen.aliveAtEnd, std::vector<bool>{true});
        EXPECT_EQ(Catalogue(), nullptr);
    }
    WizardRun run;
    WizardRun::Licence();
    WizardRun::QueueProgram("queued");
    EXPECT_EQ(run.Walk("", {"next", "quit"}), 1);
    EXPECT_TRUE(ls::setup::Run().cancelled);
    EXPECT_TRUE(run.BoxTexts().empty()); // no question: the program ends
    EXPECT_EQ(run.Log(), "");
    EXPECT_EQ(Catalogue(), nullptr);
}

// The uninstall page: the installed products to tick, the selected one's
// folder, Finish (its own text) only while one is ticked; Finish asks text
// 932 first, and Cancel keeps the page. The title keeps its template text
// in either language. A removal that fails (its record cannot be deleted:
// a file in the record's folder that is no value) ends with text 922 and
// exit code 1, as the quiet run does, and keeps the record.
TEST(SetupWizard, TheUninstallPageRemovesWhatIsTicked) {
    struct Case {
        const char* name;
        uint16_t language;
        const char* commandLine;
        Steps steps;
        std::vector<int> answers;
        Texts seen; // the page after each step
        Texts boxes;
        Texts installed;
        int exitCode;
        bool recordStays = false; // QDL Trace's record cannot be deleted
    };
    const std::string deTrace = "C:\\Programme\\QDL\\Trace", deTools = "C:\\Programme\\QDL\\Tools";
    // clang-format off
    const Case cases[] = {
        // Nothing ticked at first: Finish stays disabled until a product is.
        {"ticked by the user", 0, "/r",
         {"look", "item:1", "tick:1", "finish", "finish"},
         {ui::mb::kIdCancel, ui::mb::kIdOk, ui::mb::kIdNo},
         {"look: Deinstallation | Folgende Komponenten k\xF6nnen deinstalliert werden: | Installationsverzeichnis:  | "
          "QDL Tools 1.0 off, QDL Trace 1.0 off | " + deTools + " | &Deinstallieren (disabled)",
          "item:1: Deinstallation | Folgende Komponenten k\xF6nnen deinstalliert werden: | Installationsverzeichnis:  | "
          "QDL Tools 1.0 off, QDL Trace 1.0 off | " + deTrace + " | &Deinstallieren (disabled)",
          "tick:1: Deinstallation | Folgende Komponenten k\xF6nnen deinstalliert werden: | Installationsverzeichnis:  | "
          "QDL Tools 1.0 off, QDL Trace 1.0 on | " + deTrace + " | &Deinstallieren",
          "finish: Deinstallation | Folgende Komponenten k\xF6nnen deinstalliert werden: | Installationsverzeichnis:  | "
          "QDL Tools 1.0 off, QDL Trace 1.0 on | " + deTrace + " | &Deinstallieren",
          "finish: gone"},
         // QDL Tools is still removed from D:\SETUP: its files there stay, and no restart is asked for.
         {"Wollen Sie die ausgew\xE4hlten Komponenten wirklich deinstallieren?",
          "Wollen Sie die ausgew\xE4hlten Komponenten wirklich deinstallieren?"},
         {"QDL Tools"},
         0},
        // The product named is offered alone, ticked; unticked, Finish goes.
        {"named, in English", 1, "/r\"QDL Trace\"",
         {"look", "tick:0", "tick:0", "close"},
         {ui::mb::kIdYes},
         {"look: Deinstallation | Following uninstallable components: | installation directory:  | QDL Trace 1.0 on | " +
              deTrace + " | &UnInstall",
          "tick:0: Deinstallation | Following uninstallable components: | installation directory:  | QDL Trace 1.0 off | " +
              deTrace + " | &UnInstall (disabled)",
          "tick:0: Deinstallation | Following uninstallable components: | installation directory:  | QDL Trace 1.0 on | " +
              deTrace + " | &UnInstall",
          "close: gone"},
         {"Do you really want to cancel the execution?"},
         {"QDL Trace", "QDL Tools"},
         1},
        {"its record kept", 0, "/r\"QDL Trace\"",
         {"finish"},
         {ui::mb::kIdOk, ui::mb::kIdOk},
         {"finish: gone"},
         {"Wollen Sie die ausgew\xE4hlten Komponenten wirklich deinstallieren?",
          "Die Deinstallation wurde nicht vollst\xE4ndig durchgef\xFChrt."},
         {"QDL Trace", "QDL Tools"},
         1, true},
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WizardRun run(Offer::kNone);
        for (const char* product : {"Trace", "Tools"}) {
            const std::string name = std::string("QDL ") + product;
            SetupWorld::Write("C:\\Programme\\QDL\\" + std::string(product) + "\\" + product + ".bin", "x");
            SetupWorld::Register(name, "1.0", "C:\\Programme\\QDL\\" + std::string(product), 0x1, "u.inf",
                                 std::string(product) + ".Install", "D:\\SETUP");
        }
        SetupWorld::WriteInf("u.inf", "[AppSetup]\n"
                                      "[Trace.Install]\nUninstall = Trace.Remove\n"
                                      "[Tools.Install]\nUninstall = Tools.Remove\n"
                                      "[Trace.Remove]\nDelFiles = Trace.Files\n"
                                      "[Tools.Remove]\nDelFiles = Tools.Files\n"
                                      "[Trace.Files]\nTrace.bin\n[Tools.Files]\nTools.bin\n"
                                      "[DestinationDirs]\nTrace.Files = 32768\nTools.Files = 32768\n");
        SetLanguage(c.language);
        if (c.recordStays) {
            const std::string folder = run.Dir().File("registry") +
                                       "/HKEY_LOCAL_MACHINE/Software/QDL%20Kalvoria%20GmbH/Setup/CurrentVersion/"
                                       "Uninstall/QDL%20Trace";
            SetupWorld::Write(folder + "/mine.txt", "x");
        }
        for (int a : c.answers) run.ui.AnswerBox(a);
        std::vector<std::string> seen;
        run.check = [&](ui::WindowHandle sheet, const std::string& step) {
            if (!ui::IsWindow(sheet)) {
                seen.push_back(step + ": gone");
                return;
            }
            const ui::WindowHandle page = ui::SheetCurrentPage(sheet);
            const ui::WindowHandle list = ui::GetDlgItem(page, 504);
            std::string items;
            for (int i = 0; i < ui::ListItemCount(list); ++i) {
                static const char* kState[] = {"off", "on", "fixed"};
                items += std::string(i ? ", " : "") + ui::ListItemText(list, i, 0) + " " +
                         ui::ListItemText(list, i, 1) + " " + kState[ListView_GetImageState(list, i)];
            }
            const ui::WindowHandle finish = ui::SheetButton(sheet, ui::sheetid::kFinish);
            seen.push_back(step + ": " + ui::GetWindowText(ui::GetDlgItem(page, 329)) + " | " +
                           ui::GetWindowText(ui::GetDlgItem(page, 330)) + " | " +
                           ui::GetWindowText(ui::GetDlgItem(page, 801)) + " | " + items + " | " +
                           ui::GetWindowText(ui::GetDlgItem(page, 331)) + " | " + ui::GetWindowText(finish) +
                           (ui::IsWindowEnabled(finish) ? "" : " (disabled)"));
        };
        EXPECT_EQ(run.Walk(c.commandLine, c.steps), c.exitCode);
        EXPECT_EQ(seen, c.seen);
        EXPECT_EQ(run.BoxTexts(), c.boxes);
        EXPECT_EQ(WizardRun::Installed(), c.installed);
        EXPECT_EQ(SetupWorld::Exists(deTrace + "\\Trace.bin"), c.installed.size() == 2 && !c.recordStays);
        if (c.recordStays) {
            EXPECT_EQ(SetupWorld::Value(SetupWorld::ProductKey("QDL Trace"), "Path"), deTrace);
        }
        EXPECT_EQ(run.ui.Unscripted(), 0);
    }
}

// While a program of the installation runs, the window is drawn again now
// and then, with the wizard's buttons disabled and the wait cursor shown;
// here the program ends only once that has happened.
TEST(SetupWizard, TheSheetIsKeptDrawnWhileAProgramOfTheInstallationRuns) {
    struct Drawn : ui::HeadlessBackend {
        void KeepDrawn() override {
            if (sheet == ui::kNoWindow) return;
            std::string enabled;
            for (uint16_t id : {ui::sheetid::kBack, ui::sheetid::kNext, ui::sheetid::kCancel})
                if (ui::IsWindowEnabled(ui::SheetButton(sheet, id))) enabled += " " + std::to_string(id);
            seen.push_back(std::to_string(WizardRun::Shown(sheet)) + (WaitCursor() ? " waiting" : "") + enabled);
            ls::test::WriteFile(go, {});
        }
        ui::WindowHandle sheet = ui::kNoWindow;
        std::string go;
        Texts seen;
    } drawn;
    WizardRun run(Offer::kNone);
    ui::SetBackend(&drawn);
    WizardRun::Licence();
    drawn.go = run.Dir().File("go");
    SetupWorld::WriteInf("slow.inf", "[AppSetup]\nInstall = S.Install,, Slow, 1.0, Programme\\Slow,,, 0x1\n"
                                     "[S.Install]\nRunPre = \"§LS_TEST_CHILD§ await " +
                                         drawn.go + " log §LS_TEST_LOG§ ended\", , INFINITE\n");
    drawn.AnswerModal([&](ui::WindowHandle sheet) {
        for (const char* step : {"next", "click:401", "next", "next"}) run.Do(sheet, step);
        drawn.sheet = sheet;
        run.Do(sheet, "next"); // installs
        drawn.sheet = ui::kNoWindow;
        run.Do(sheet, "finish");
    });
    EXPECT_EQ(SetupMain(""), 0);
    ui::SetBackend(&run.ui);
    EXPECT_EQ(run.Log(), "ended\n");
    // While the program ran, and once at the end of the installation.
    EXPECT_GE(drawn.seen.size(), 2u);
    for (const std::string& s : drawn.seen) EXPECT_EQ(s, "106 waiting");
}
