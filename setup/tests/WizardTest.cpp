// The install wizard's pages on the headless back end, as a user's steps
// walk them: the route by what is installed, the licence, the language list,
// the keys alone and the flow table's Next and Back, with the real engine in
// a sandbox.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "SetupTexts.h"
#include "Sheets.h"
#include "WizardRun.h"

using namespace wizardtest;
namespace pf = ls::platform;

// The route through the install wizard by what is installed, and the run's
// end: (offer, steps, box answers, pages, boxes, installed, mode told, exit).
TEST(SetupWizard, TheRouteFollowsWhatIsInstalled) {
    struct Case {
        const char* name;
        Offer offer;
        Steps steps;
        std::vector<int> answers;
        Pages pages;
        Texts boxes;
        Texts installed;
        const char* modeTold; // what the first product's RunPre heard
        int exitCode;
    };
    // clang-format off
    const Case cases[] = {
        // Nothing installed, the standard mode: 101, 102, 103, 106, 107. The
        // licence is not accepted at first: only Back.
        {"standard", Offer::kNew,
         {"next", "next", "click:401", "next", "next", "back", "next", "next", "finish"}, {},
         {101, 102, 102, 102, 103, 106, 103, 106, 107, 0}, {}, {"QDL Trace", "QDL Tools"}, "Standard\n", 0},
        // The user-defined mode passes the components page.
        {"user defined", Offer::kNew,
         {"next", "click:401", "next", "click:404", "next", "next", "back", "next", "next", "finish"}, {},
         {101, 102, 102, 103, 103, 105, 106, 105, 106, 107, 0}, {}, {"QDL Trace", "QDL Tools"}, "User\n", 0},
        // Next of the components page chose the user-defined mode; the
        // standard mode clicked later on 103 clears it.
        {"standard again", Offer::kNew,
         {"next", "click:401", "next", "click:404", "next", "next", "back", "back", "click:403", "next", "next",
          "finish"},
         {},
         {101, 102, 102, 103, 103, 105, 106, 105, 103, 103, 106, 107, 0},
         {},
         {"QDL Trace", "QDL Tools"},
         "Standard\n",
         0},
        // One product installed: the licence page leads to the components in
        // the user-defined mode, skipping 103; Back from 106 returns to 105.
        {"one installed", Offer::kOneInstalled,
         {"next", "click:401", "next", "next", "back", "next", "next", "finish"}, {},
         {101, 102, 102, 105, 106, 105, 106, 107, 0}, {}, {"QDL Trace", "QDL Tools"}, "User\n", 0},
        // Everything installed: 101 leads to 105, Back from there to 102 and 101.
        {"all installed", Offer::kAllInstalled, {"next", "back", "back", "cancel"}, {ui::mb::kIdYes},
         {101, 105, 102, 101, 0}, {kCancelQuestion}, {"QDL Trace", "QDL Tools"}, "", 1},
        // No catalogue: 101 leads to 105 and back; Next waits for a component.
        {"empty", Offer::kNone, {"next", "back", "next", "next", "close"}, {ui::mb::kIdYes},
         {101, 105, 101, 105, 105, 0}, {kCancelQuestion}, {}, "", 1},
        // Cancel asks; No keeps the sheet, Yes ends the run as cancelled.
        {"cancel", Offer::kNew, {"next", "click:401", "next", "cancel", "cancel"}, {ui::mb::kIdNo, ui::mb::kIdYes},
         {101, 102, 102, 103, 103, 0}, {kCancelQuestion, kCancelQuestion}, {}, "", 1},
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WizardRun run(c.offer);
        WizardRun::Licence();
        WizardRun::QueueProgram("queued");
        for (int a : c.answers) run.ui.AnswerBox(a);
        EXPECT_EQ(run.Walk("", c.steps), c.exitCode);
        EXPECT_EQ(run.pages, c.pages);
        EXPECT_EQ(run.BoxTexts(), c.boxes);
        EXPECT_EQ(WizardRun::Installed(), c.installed);
        EXPECT_EQ(run.Log(), std::string(c.modeTold) + (c.exitCode == 0 ? "queued\n" : ""));
        EXPECT_EQ(Catalogue(), nullptr);
        EXPECT_EQ(run.ui.Unscripted(), 0);
    }
}

// The licence text comes from the program's folder in the language of the
// page; a file that cannot be had ends the run at once, as cancelled.
TEST(SetupWizard, ALicenceThatCannotBeReadEndsTheRun) {
    struct Case {
        const char* name;
        uint16_t language;
        std::function<void()> licence;
        std::string box;
    };
    // A program on no drive: its licence is a file of this machine.
    const ls::test::TempDir outside;
    const std::string elsewhere = outside.Path();
    const Case cases[] = {
        {"missing", 0, [] {}, "Fehler beim Zugriff auf die Datei D:\\SETUP\\Lizenz.txt"},
        {"a folder", 0, [] { pf::MakeDirectories("D:\\SETUP\\Lizenz.txt"); },
         "Fehler beim Zugriff auf die Datei D:\\SETUP\\Lizenz.txt"},
        {"too large", 0, [] { WizardRun::Licence("Lizenz.txt", std::string(kLicenceLimit + 1, 'x')); },
         "Die Datei D:\\SETUP\\Lizenz.txt ist zu gro\xDF (mehr als 16 MBytes)"},
        {"too large, in English", 1, [] { WizardRun::Licence("License.txt", std::string(kLicenceLimit + 1, 'x')); },
         "The file D:\\SETUP\\License.txt is too large (more than 16 MBytes)"},
        {"a program on no drive", 0,
         [&] {
             SetModulePath((elsewhere + "/setup").c_str());
             const std::string inf = "[Version]\nSignature=\"$Chicago$\"\n[AppSetup]\n"
                                     "Install = A.Install,, A, 1.0, Programme\\A,,, 0x1\n[A.Install]\n";
             ls::test::WriteFile(elsewhere + "/a.inf", ls::test::Bytes(inf.begin(), inf.end()));
         },
         "Fehler beim Zugriff auf die Datei " + elsewhere + "/Lizenz.txt"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WizardRun run;
        SetLanguage(c.language);
        c.licence();
        WizardRun::QueueProgram("queued");
        EXPECT_EQ(run.Walk("", {"next"}), 1);
        EXPECT_EQ(run.BoxTexts(), Texts{c.box});
        ASSERT_EQ(run.ui.Boxes().size(), 1u);
        EXPECT_EQ(run.ui.Boxes()[0].style, ui::mb::kOk); // a plain box
        EXPECT_EQ(run.ui.Boxes()[0].caption, c.language == 0 ? kMain : "QDL Software-Suite Wizard");
        // Cancelled: nothing installed, the queued programs dropped, no question asked.
        EXPECT_TRUE(ls::setup::Run().cancelled);
        EXPECT_EQ(WizardRun::Installed(), Texts{});
        EXPECT_EQ(run.Log(), "");
        EXPECT_FALSE(SetupWorld::KeyExists(ls::setup::Run().keys.runOnce));
    }

    // A file of exactly the limit is read whole; the caret waits at its start.
    WizardRun run;
    WizardRun::Licence("Lizenz.txt", std::string(kLicenceLimit, 'y'));
    run.check = [](ui::WindowHandle sheet, const std::string& step) {
        if (step != "next") return;
        const ui::WindowHandle text = ui::GetDlgItem(ui::SheetCurrentPage(sheet), 601);
        EXPECT_EQ(ui::GetWindowText(text).size(), kLicenceLimit);
        EXPECT_EQ(ui::GetFocus(), text);
    };
    run.ui.AnswerBox(ui::mb::kIdYes);
    EXPECT_EQ(run.Walk("", {"next", "cancel"}), 1);
    EXPECT_EQ(run.pages, (Pages{101, 102, 0}));
}

// The language list: Next only while a language is selected; another one
// re-texts the page, the sheet (title and buttons) and the main window at
// once, and the other pages when they are next shown.
TEST(SetupWizard, ChoosingALanguageRetextsAtOnce) {
    WizardRun run;
    WizardRun::Licence("Lizenz.txt", "Deutsch");
    WizardRun::Licence("License.txt", "English");
    auto text = [](ui::WindowHandle sheet, uint16_t id) {
        return ui::GetWindowText(ui::GetDlgItem(ui::SheetCurrentPage(sheet), id));
    };
    auto button = [](ui::WindowHandle sheet, uint16_t id) { return ui::GetWindowText(ui::SheetButton(sheet, id)); };
    std::vector<std::string> seen;
    run.check = [&](ui::WindowHandle sheet, const std::string& step) {
        if (!ui::IsWindow(sheet)) return;
        const bool next = ui::IsWindowEnabled(ui::SheetButton(sheet, ui::sheetid::kNext));
        const uint32_t page = WizardRun::Shown(sheet);
        const uint16_t title = page == 101 ? 301 : 303;
        seen.push_back(step + ": " + text(sheet, title) + " | " + ui::GetWindowText(sheet) + " | " +
                       ui::GetWindowText(ls::setup::Run().mainWindow) + " | " + button(sheet, ui::sheetid::kBack) +
                       " " + button(sheet, ui::sheetid::kNext) + " " + button(sheet, ui::sheetid::kCancel) +
                       (next ? "" : " (no Next)") + (page == 102 ? " | " + text(sheet, 601) : ""));
    };
    run.ui.AnswerBox(ui::mb::kIdYes);
    EXPECT_EQ(run.Walk("", {"lang:-1", "lang:1", "next", "back", "lang:0", "next", "cancel"}), 1);
    const std::string de = "Installation der QDL Software-Suite", en = "QDL Software-Suite Wizard";
    const std::string deButtons = "< &Zur\xFC"
                                  "ck &Weiter > Abbrechen",
                      enButtons = "< &Back &Next > Cancel";
    EXPECT_EQ(seen,
              (Texts{
                  "lang:-1: Willkommen zur Installation der QDL Software-Suite | " + de + " | " + de + " | " +
                      deButtons + " (no Next)",
                  "lang:1: Welcome to the QDL Software-Suite Wizard | " + en + " | " + en + " | " + enButtons,
                  "next: License agreement | " + en + " | " + en + " | " + enButtons + " (no Next) | English",
                  "back: Welcome to the QDL Software-Suite Wizard | " + en + " | " + en + " | " + enButtons,
                  "lang:0: Willkommen zur Installation der QDL Software-Suite | " + de + " | " + de + " | " + deButtons,
                  "next: Lizenzvereinbarung | " + de + " | " + de + " | " + deButtons + " (no Next) | Deutsch",
              }));
    // The run's boxes speak the language chosen last.
    EXPECT_EQ(run.BoxTexts(), Texts{kCancelQuestion});
}

// The install wizard with the keys alone: each page opens with the focus on
// its first control that takes input (the language list, the licence text
// the page focuses itself, the checked mode, the overview and result texts),
// Escape asks as Cancel does, Down in the list chooses English, Tab and Up
// accept the licence, and Return goes on, to Finish at the end. (step:
// page, focus | heading)
TEST(SetupWizard, TheKeysAloneWalkTheInstallWizard) {
    WizardRun run;
    WizardRun::Licence("License.txt", "English");
    const std::map<uint32_t, uint16_t> headings = {{101, 301}, {102, 303}, {103, 305}, {106, 323}, {107, 326}};
    std::vector<std::string> seen;
    run.check = [&](ui::WindowHandle sheet, const std::string& step) {
        if (!ui::IsWindow(sheet)) return;
        const ui::WindowHandle page = ui::SheetCurrentPage(sheet);
        const ui::WindowHandle focus = ui::GetFocus();
        const uint32_t shown = WizardRun::Shown(sheet);
        seen.push_back(step + ": " + std::to_string(shown) + ", " +
                       (ui::GetParent(focus) == page ? std::to_string(ui::GetDlgCtrlID(focus)) : "off the page") +
                       " | " + ui::GetWindowText(ui::GetDlgItem(page, headings.at(shown))));
    };
    run.ui.AnswerBox(ui::mb::kIdNo);
    EXPECT_EQ(run.Walk("", {"look", "key:escape", "key:down", "key:return", "key:tab", "key:up", "key:return",
                            "key:return", "key:return", "key:return"}),
              0);
    EXPECT_EQ(run.BoxTexts(), Texts{kCancelQuestion}); // Escape asks as Cancel does; No stays
    EXPECT_EQ(seen, (Texts{
                        "look: 101, 501 | Willkommen zur Installation der QDL Software-Suite",
                        "key:escape: 101, 501 | Willkommen zur Installation der QDL Software-Suite",
                        "key:down: 101, 501 | Welcome to the QDL Software-Suite Wizard",
                        "key:return: 102, 601 | License agreement",
                        "key:tab: 102, 402 | License agreement",
                        "key:up: 102, 401 | License agreement",
                        "key:return: 103, 403 | installation mode",
                        "key:return: 106, 604 | Overview",
                        "key:return: 107, 605 | Finish the QDL Software-Suite Wizard",
                    }));
    EXPECT_EQ(run.pages, (Pages{101, 101, 101, 101, 102, 102, 102, 103, 106, 107, 0}));
    EXPECT_EQ(WizardRun::Installed(), (Texts{"QDL Trace", "QDL Tools"}));
}

// The route by itself, from the flow table.
TEST(SetupWizard, NextAndBackLeadWhereTheFlowTableSays) {
    SetupSandbox box;
    auto* catalogue = new ProductList;
    ProductRecord r{};
    std::strcpy(r.Product, "A");
    catalogue->Append(r);
    std::strcpy(r.Product, "B");
    catalogue->Append(r);
    auto* second = static_cast<ProductRecord*>(catalogue->GoTo(2, 1));
    EXPECT_EQ(NextPageOf(kWelcomePage, catalogue), 102u);
    EXPECT_EQ(NextPageOf(kLicencePage, catalogue), 103u);
    EXPECT_EQ(NextPageOf(kModePage, catalogue), 106u);
    EXPECT_EQ(BackPageOf(kComponentPage, catalogue), 103u);
    EXPECT_EQ(BackPageOf(kOverviewPage, catalogue), 103u);
    ls::setup::Run().userMode = true;
    EXPECT_EQ(NextPageOf(kModePage, catalogue), 105u);
    EXPECT_EQ(BackPageOf(kOverviewPage, catalogue), 105u);
    ls::setup::Run().userMode = false;
    second->Installed = 1;
    EXPECT_EQ(NextPageOf(kWelcomePage, catalogue), 102u);
    EXPECT_EQ(NextPageOf(kLicencePage, catalogue), 105u);
    EXPECT_EQ(BackPageOf(kComponentPage, catalogue), 102u);
    EXPECT_EQ(BackPageOf(kOverviewPage, catalogue), 105u);
    static_cast<ProductRecord*>(catalogue->GoTo(1, 1))->Installed = 1;
    EXPECT_EQ(NextPageOf(kWelcomePage, catalogue), 105u);
    auto* empty = new ProductList;
    EXPECT_EQ(NextPageOf(kWelcomePage, empty), 105u);
    EXPECT_EQ(BackPageOf(kComponentPage, empty), 101u);
    EXPECT_EQ(BackPageOf(kLicencePage, empty), 101u);
    EXPECT_EQ(NextPageOf(kFinishPage, empty), 0u);
    List_ClearAll(catalogue);
    List_ClearAll(empty);
}
