// The installer's wizards on the headless back end: a user's steps through
// the pages, the boxes they meet, and the run they end, with the real engine
// in a sandbox.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <map>
#include <string>
#include <sys/stat.h>
#include <vector>

#include "CheckLists.h"
#include "Controls.h"
#include "DialogInput.h"
#include "ProductCatalogue.h"
#include "ReadBack.h"
#include "SetupStart.h"
#include "SetupTexts.h"
#include "SetupWizard.h"
#include "SetupWorld.h"
#include "Sheets.h"

using namespace ls::setup;
namespace pf = ls::platform;
namespace ui = ls::ui;

namespace {

constexpr const char* kMain = "Installation der QDL Software-Suite";
constexpr const char* kCancelQuestion = "Wollen Sie die Ausf\xFChrung wirklich abbrechen?";

// The products on offer: two of one INF, each copying one file; the first
// one's RunPre records the installation mode it is told.
enum class Offer { kNone, kNew, kOneInstalled, kAllInstalled };

// A run of setup with its wizards on the headless back end.
class WizardRun : public SetupWorld {
public:
    explicit WizardRun(Offer offer = Offer::kNew, const char* program = "setup") : SetupWorld(program) {
        SetWizards(&RunInstallWizard, &RunUninstallWizard);
        if (offer == Offer::kNone) return;
        Write("D:\\SETUP\\DISK1\\trace.bin", "trace\n");
        Write("D:\\SETUP\\DISK1\\tools.bin", "tools\n");
        WriteInf("qdl.inf", "[AppSetup]\n"
                            "Install = Trace.Install,, \"QDL Trace\", 1.0, Programme\\QDL\\Trace, DISK1,, 0x1\n"
                            "Install = Tools.Install,, \"QDL Tools\", 1.0, Programme\\QDL\\Tools, DISK1,, 0x1\n"
                            "[Trace.Install]\nCopyFiles = Trace.Files\n"
                            "RunPre = \"§LS_TEST_CHILD§ get §LS_TEST_LOG§ InstallMode\", , INFINITE\n"
                            "[Tools.Install]\nCopyFiles = Tools.Files\n"
                            "[Trace.Files]\ntrace.bin\n[Tools.Files]\ntools.bin\n"
                            "[DestinationDirs]\nTrace.Files = 32768\nTools.Files = 32768\n");
        if (offer != Offer::kNew)
            Register("QDL Tools", "1.0", "C:\\Programme\\QDL\\Tools", 0x1, "qdl.inf", "Tools.Install", "D:\\SETUP");
        if (offer == Offer::kAllInstalled)
            Register("QDL Trace", "1.0", "C:\\Programme\\QDL\\Trace", 0x1, "qdl.inf", "Trace.Install", "D:\\SETUP");
    }
    ~WizardRun() { SetWizards(nullptr, nullptr); }

    static void Licence(const char* name = "Lizenz.txt", const std::string& text = "Lizenztext\r\n") {
        Write(std::string("D:\\SETUP\\") + name, text);
    }

    // Runs setup; the steps work the sheet as a user would, and `pages` gets
    // the page shown at the start and after each step (0: the sheet is gone).
    int Walk(const std::string& commandLine, const std::vector<std::string>& steps) {
        ui.AnswerModal([this, steps](ui::WindowHandle sheet) {
            pages.push_back(Shown(sheet));
            for (const std::string& step : steps) {
                Do(sheet, step);
                pages.push_back(ui::IsWindow(sheet) ? Shown(sheet) : 0);
            }
        });
        return SetupMain(commandLine.c_str());
    }

    // A step: "next", "back", "finish", "cancel" (the sheet's buttons),
    // "press:next" (Next as the mouse clicks it: the button takes the focus
    // first), "close" (its close button or Escape), "click:ID" (a control of
    // the page), "lang:N" (a language in the list), "quit" (the program
    // ends), "look" (nothing), the keys "key:down", "key:up", "key:tab",
    // "key:return" and "key:escape", and the steps on lists and the target
    // below.
    void Do(ui::WindowHandle sheet, const std::string& step) {
        const ui::WindowHandle page = ui::SheetCurrentPage(sheet);
        if (step == "next") ui::ClickButton(ui::SheetButton(sheet, ui::sheetid::kNext));
        if (step == "press:next") {
            ui::SetFocus(ui::SheetButton(sheet, ui::sheetid::kNext));
            ui::ClickButton(ui::SheetButton(sheet, ui::sheetid::kNext));
        }
        if (step == "back") ui::ClickButton(ui::SheetButton(sheet, ui::sheetid::kBack));
        if (step == "finish") ui::ClickButton(ui::SheetButton(sheet, ui::sheetid::kFinish));
        if (step == "cancel") ui::ClickButton(ui::SheetButton(sheet, ui::sheetid::kCancel));
        if (step == "close") ui::SendMessage(sheet, ui::msg::kClose);
        if (step == "quit") ui::PostQuitMessage(0);
        if (step.rfind("click:", 0) == 0) ui::ClickButton(ui::GetDlgItem(page, uint16_t(std::stoi(step.substr(6)))));
        if (step.rfind("lang:", 0) == 0) ui::ChooseListItem(ui::GetDlgItem(page, 501), std::stoi(step.substr(5)));
        // The check list of the page: "item:N" selects, "tick:N" clicks the icon.
        const ui::WindowHandle list = ui::GetDlgItem(page, ui::GetDlgItem(page, 503) ? 503 : 504);
        if (step.rfind("item:", 0) == 0) ui::ChooseListItem(list, std::stoi(step.substr(5)));
        if (step.rfind("tick:", 0) == 0) ui::ClickListIcon(list, std::stoi(step.substr(5)));
        // The target edit: "type:TEXT" types there, "leave" moves the focus on.
        const ui::WindowHandle target = ui::GetDlgItem(page, 603);
        if (step.rfind("type:", 0) == 0) {
            ui::SetFocus(target);
            ui::TypeText(target, step.substr(5));
        }
        if (step == "leave") ui::SetFocus(list);
        // The keys where the focus is, as the window layer takes them.
        const std::map<std::string, uint16_t> keys = {{"key:down", ui::key::kDown},
                                                      {"key:up", ui::key::kUp},
                                                      {"key:tab", ui::key::kTab},
                                                      {"key:return", ui::key::kReturn},
                                                      {"key:escape", ui::key::kEscape}};
        if (keys.count(step)) ui::PressDialogKey(sheet, keys.at(step));
        if (check) check(sheet, step);
    }

    static uint32_t Shown(ui::WindowHandle sheet) { return ui::GetDlgCtrlID(ui::SheetCurrentPage(sheet)); }

    std::vector<std::string> BoxTexts() const {
        std::vector<std::string> texts;
        for (const ui::BoxRequest& b : ui.Boxes()) texts.push_back(b.text);
        return texts;
    }
    // The products with a record under the setup Uninstall key.
    static std::vector<std::string> Installed() {
        std::vector<std::string> names;
        for (const char* p : {"QDL Trace", "QDL Tools"})
            if (KeyExists(ProductKey(p))) names.push_back(p);
        return names;
    }
    // A program of the setup queue that logs the text when the run ends.
    static void QueueProgram(const char* text) {
        const char* queue = ls::setup::Run().keys.runOnce;
        SetRegString(kLocalMachine, queue, "0", (std::string("%LS_TEST_CHILD% log %LS_TEST_LOG% ") + text).c_str());
        SetRegString(kLocalMachine, queue, "WAIT0", "INFINITE");
    }

    std::vector<uint32_t> pages;
    std::function<void(ui::WindowHandle sheet, const std::string& step)> check; // after each step
};

using Steps = std::vector<std::string>;
using Pages = std::vector<uint32_t>;
using Texts = std::vector<std::string>;

} // namespace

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
