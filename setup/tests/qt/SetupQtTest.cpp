// The installer's wizards on the Qt back end, drawn offscreen, worked
// through their widgets as a person would: the install wizard from page 101
// to Finish, then the uninstall wizard.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "QtBackend.h"
#include "SetupStart.h"
#include "SetupWizard.h"
#include "SetupWorld.h"
#include "Sheets.h"

using namespace ls::setup;
namespace ui = ls::ui;

namespace {

struct QtApplication {
    QtApplication() {
        if (!std::getenv("QT_QPA_PLATFORM")) ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
    }
    int argc = 1;
    char name[6] = "setup";
    char* argv[2] = {name, nullptr};
    ui::qt::QtBackend qt{argc, argv};
};

// One step of a person: waits until `ready` holds, then acts.
struct Step {
    std::function<bool()> ready;
    std::function<void()> act;
};

// Runs setup with the command line while a timer of the test's own takes
// the steps one after the other; false when they were not all taken in time.
bool RunWithSteps(ui::qt::QtBackend& qt, const std::string& commandLine, std::vector<Step> steps, int& exitCode) {
    static ui::qt::QtBackend* sQt = nullptr;
    sQt = &qt;
    static std::vector<Step>* sSteps = nullptr;
    static size_t sNext = 0;
    static std::chrono::steady_clock::time_point sDeadline;
    sSteps = &steps;
    sNext = 0;
    sDeadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    const ui::WindowHandle driver = ui::CreateWindow({}, [](ui::WindowHandle w, uint32_t m, ui::WParam, ui::LParam) {
        if (m != ui::msg::kTimer || sNext >= sSteps->size()) return ui::LResult(0);
        if (std::chrono::steady_clock::now() > sDeadline) {
            ui::KillTimer(w, 1);
            sQt->AnswerMessageBox(ui::mb::kIdOk);
            ui::PostQuitMessage(99);
            return ui::LResult(0);
        }
        Step& s = (*sSteps)[sNext];
        if (!s.ready()) return ui::LResult(0);
        ++sNext;   // before acting: the act may run a box whose loop ticks again
        s.act();
        return ui::LResult(0);
    });
    ui::SetTimer(driver, 1, 20);
    exitCode = SetupMain(commandLine.c_str());
    ui::DestroyWindow(driver);
    return sNext == steps.size();
}

ui::WindowHandle Sheet() {
    for (ui::WindowHandle w : ui::ChildWindows(ls::setup::Run().mainWindow))
        if (ui::GetWindowKind(w) == ui::ControlKind::kSheet) return w;
    return ui::kNoWindow;
}

std::string Trace(const SetupWorld& world) {
    std::string text;
    for (const std::string& line : world.lines) text += line + "\n";
    return text;
}

uint32_t PageShown() {
    const ui::WindowHandle sheet = Sheet();
    return sheet ? ui::GetDlgCtrlID(ui::SheetCurrentPage(sheet)) : 0;
}

} // namespace

TEST(SetupQt, InstallsThroughTheWizardAndRemovesThroughTheUninstallPage) {
    QtApplication app;
    ui::qt::QtBackend& qt = app.qt;
    SetupWorld world;
    ui::SetBackend(&qt);   // the sandbox's headless boxes give way to Qt's
    SetWizards(&RunInstallWizard, &RunUninstallWizard);
    SetupWorld::Write("D:\\SETUP\\DISK1\\trace.bin", "trace\n");
    SetupWorld::Write("D:\\SETUP\\Lizenz.txt", "Lizenztext\n");
    SetupWorld::WriteInf("qdl.inf", "[AppSetup]\n"
                                    "Install = Trace.Install,, \"QDL Trace\", 1.0, Programme\\QDL\\Trace, DISK1,, 0x1\n"
                                    "[Trace.Install]\nCopyFiles = Trace.Files\nAddReg = Trace.Reg\n"
                                    "Uninstall = Trace.Remove\n"
                                    "[Trace.Remove]\nDelFiles = Trace.Files\n"
                                    "[Trace.Reg]\n"
                                    "HKLM, Software\\QDL Kalvoria GmbH\\Setup\\CurrentVersion\\Uninstall\\QDL Trace, "
                                    "SetupPath, , %1%\n"
                                    "[Trace.Files]\ntrace.bin\n[DestinationDirs]\nTrace.Files = 32768\n");

    auto on = [](uint32_t page) { return [page] { return PageShown() == page; }; };
    auto click = [&qt](uint16_t id) {
        return [&qt, id] { EXPECT_TRUE(qt.ClickControl(ui::SheetButton(Sheet(), id))) << id; };
    };
    auto clickOnPage = [&qt](uint16_t id) {
        return [&qt, id] {
            EXPECT_TRUE(qt.ClickControl(ui::GetDlgItem(ui::SheetCurrentPage(Sheet()), id))) << id;
        };
    };
    std::vector<std::string> titles;
    auto drawn = [&](uint32_t page) {
        return [&, page] {
            if (PageShown() != page || !qt.ViewOf(Sheet()).shown) return false;
            titles.push_back(qt.ViewOf(Sheet()).title);
            return true;
        };
    };
    int exitCode = -1;
    ASSERT_TRUE(RunWithSteps(qt, "", {
                                     {drawn(101), click(ui::sheetid::kNext)},
                                     {on(102), clickOnPage(401)},
                                     {on(102), click(ui::sheetid::kNext)},
                                     {on(103), click(ui::sheetid::kNext)},
                                     {on(106), click(ui::sheetid::kNext)},   // installs
                                     {on(107), click(ui::sheetid::kFinish)},
                                 },
                             exitCode)) << exitCode << " " << Trace(world);
    EXPECT_EQ(exitCode, 0);
    EXPECT_EQ(titles, std::vector<std::string>{"Installation der QDL Software-Suite"});
    EXPECT_EQ(SetupWorld::Read("C:\\Programme\\QDL\\Trace\\trace.bin"), "trace\n");
    EXPECT_TRUE(SetupWorld::KeyExists(SetupWorld::ProductKey("QDL Trace")));

    // The uninstall wizard for the product named: Finish asks, OK removes.
    ResetRun();
    LoadProgramTexts();
    BuildRegistryKeyPaths();
    GetModuleDirAndName(ls::setup::Run().programDir, ls::setup::Run().programFile);
    std::string question;
    ASSERT_TRUE(RunWithSteps(qt, "/r\"QDL Trace\"",
                             {
                                 {[&] { return PageShown() == 108 && qt.ViewOf(Sheet()).shown; },
                                  click(ui::sheetid::kFinish)},
                                 {[&] { return !qt.MessageBoxText().empty(); },
                                  [&] {
                                      question = qt.MessageBoxText();
                                      EXPECT_TRUE(qt.AnswerMessageBox(ui::mb::kIdOk));
                                  }},
                                 // The setup program itself goes with the last product: at the restart.
                                 {[&] { return qt.MessageBoxText().rfind("Es ist ein Neustart", 0) == 0; },
                                  [&] { EXPECT_TRUE(qt.AnswerMessageBox(ui::mb::kIdNo)); }},
                             },
                             exitCode))
        << exitCode << " " << Trace(world);
    EXPECT_EQ(exitCode, 0);
    EXPECT_EQ(question, "Wollen Sie die ausgew\xC3\xA4hlten Komponenten wirklich deinstallieren?");
    EXPECT_FALSE(SetupWorld::Exists("C:\\Programme\\QDL\\Trace"));
    EXPECT_FALSE(SetupWorld::KeyExists(SetupWorld::ProductKey("QDL Trace")));
    SetWizards(nullptr, nullptr);
}
