#pragma once
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "Controls.h"
#include "DialogInput.h"
#include "SetupStart.h"
#include "SetupWizard.h"
#include "SetupWorld.h"
#include "Sheets.h"

// A run of setup with its wizards on the headless back end, which the tests
// of the wizards walk as a user would, and what they share.
namespace wizardtest {

using namespace ls::setup;
namespace ui = ls::ui;

inline constexpr const char* kMain = "Installation der QDL Software-Suite";
inline constexpr const char* kCancelQuestion = "Wollen Sie die Ausf\xFChrung wirklich abbrechen?";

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

} // namespace wizardtest
