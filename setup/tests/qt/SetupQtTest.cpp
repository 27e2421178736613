// The installer on the Qt back end, drawn offscreen: its check list and
// background window, and its wizards worked through their widgets as a
// person would (the install wizard from page 101 to Finish, then the
// uninstall wizard).
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "Background.h"
#include "CheckLists.h"
#include "Controls.h"
#include "ProductList.h"
#include "QtApplication.h"
#include "QtTestBackend.h"
#include "SetupStart.h"
#include "SetupTexts.h"
#include "SetupWizard.h"
#include "SetupWorld.h"
#include "Sheets.h"
#include "Windows.h"

using namespace ls::setup;
namespace ui = ls::ui;
using ls::test::QtApplication;

namespace {

constexpr ui::ControlTemplate kControls[] = {
    {ui::ControlKind::kStatic, 314, "", {16, 8, 460, 32}},
    {ui::ControlKind::kSeparator, 0, "", {16, 40, 460, 42}},
    {ui::ControlKind::kList, kComponentList, "", {16, 50, 460, 200}},
};
constexpr ui::DialogTemplate kPages[] = {{105, "", 476, 210, kControls}};
constexpr ui::StringEntry kNoStrings[] = {{1, "x"}};
constexpr ui::ResourceLibrary kTestPages{"SetupQtPages", ui::ResourceTables{kNoStrings, kPages}};

// The widths of a list's columns together.
int ColumnsWidth(const ui::qt::QtTestBackend::View& v) {
    int width = 0;
    for (const std::string& c : v.columns) width += std::stoi(c.substr(c.rfind(':') + 1));
    return width;
}

ProductRecord Product(const char* name, uint32_t flags, bool installed) {
    ProductRecord r;
    std::memset(&r, 0, sizeof r);
    std::strcpy(r.Product, name);
    std::strcpy(r.Version, "1.0.0.0");
    r.InstallFlags = r.OrigFlags = flags;
    r.Installed = installed;
    return r;
}

// The colours in the middle of the check icons: white inside the box
// that is off, the black tick of one that is on, the grey tick of a fixed one.
constexpr uint32_t kOff = 0xFFFFFF, kOn = 0x000000, kFixed = 0x8C8C8C;

// One step of a person: waits until `ready` holds, then acts.
struct Step {
    std::function<bool()> ready;
    std::function<void()> act;
};

// Runs setup with the command line while a timer of the test's own takes
// the steps one after the other; false when they were not all taken in time.
bool RunWithSteps(ui::qt::QtTestBackend& qt, const std::string& commandLine, std::vector<Step> steps, int& exitCode) {
    static ui::qt::QtTestBackend* sQt = nullptr;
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
        ++sNext; // before acting: the act may run a box whose loop ticks again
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

TEST(SetupOnQt, TheComponentListShowsItsThreeChecksAndTakesAClickOnOne) {
    QtApplication app{"setup"};
    ui::qt::QtTestBackend& qt = app.qt;
    SetupSandbox box;
    ui::SetBackend(&qt);
    auto* catalogue = new ProductList;
    catalogue->Append(Product("QDL Trace", INSF_SELECTED, false));
    catalogue->Append(Product("QDL Tools", 0, false));
    catalogue->Append(Product("QDL Driver", INSF_SELECTED, true));
    std::vector<int> changed;
    const ui::WindowHandle page = ui::CreateDialogFromTemplate(
        &kTestPages, 105, ui::kNoWindow, [&](ui::WindowHandle, uint32_t m, ui::WParam, ui::LParam l) {
            if (m != ui::msg::kNotify) return ui::LResult(0);
            const auto* h = reinterpret_cast<const ui::NotifyHeader*>(l);
            if (h->code == ui::lvn::kGetDispInfo) {
                auto* r = reinterpret_cast<ui::ListTextRequest*>(l);
                r->text = ComponentItemText(catalogue, r->item, r->subItem);
            } else if (h->code == ui::lvn::kItemChanged) {
                changed.push_back(reinterpret_cast<const ui::ListNotify*>(l)->item);
            }
            return ui::LResult(0);
        });
    FillComponentList(page, catalogue);
    ui::SetDlgItemText(page, 314, GetResourceString(314));
    ui::SetWindowFont(ui::GetDlgItem(page, 314), ui::FontDesc{"Ariel", ui::ScreenHeight(12), 700});
    ui::ShowWindow(page, true);
    const ui::WindowHandle list = ui::GetDlgItem(page, kComponentList);

    ui::qt::QtTestBackend::View v = qt.ViewOf(list);
    ASSERT_EQ(v.rows.size(), 3u);
    EXPECT_EQ(v.rows[0], "QDL Trace|1.0.0.0|");
    EXPECT_EQ(v.columns.size(), 3u);
    EXPECT_EQ(v.rowIcons, (std::vector<uint32_t>{kOn, kOff, kFixed}));
    EXPECT_LE(ColumnsWidth(v), v.clientWidth - ui::kScrollBarWidth); // room for a vertical scroll bar
    changed.clear();
    EXPECT_TRUE(qt.ClickListRow(list, 1, true)); // a click on the icon ticks it
    EXPECT_EQ(ListView_GetImageState(list, 1), kCheckOn);
    EXPECT_EQ(qt.ViewOf(list).rowIcons[1], kOn);
    EXPECT_EQ(qt.ViewOf(list).selectedRow, 0); // and leaves the selection
    EXPECT_EQ(changed, (std::vector<int>{1}));
    EXPECT_EQ(qt.PressKey(list, ui::key::kSpace), list); // the selected item, on, goes off
    EXPECT_EQ(ListView_GetImageState(list, 0), kCheckOff);
    ui::DestroyWindow(page);
    List_ClearAll(catalogue);
    ui::SetBackend(nullptr);
}

// An empty catalogue's one column fills the list's client area, and no more.
TEST(SetupOnQt, AnEmptyListsColumnFitsItsClientArea) {
    QtApplication app{"setup"};
    SetupSandbox box;
    ui::SetBackend(&app.qt);
    auto* catalogue = new ProductList;
    const ui::WindowHandle page = ui::CreateDialogFromTemplate(&kTestPages, 105, ui::kNoWindow, nullptr);
    FillComponentList(page, catalogue);
    ui::ShowWindow(page, true);
    const ui::qt::QtTestBackend::View v = app.qt.ViewOf(ui::GetDlgItem(page, kComponentList));
    ASSERT_EQ(v.columns.size(), 1u);
    EXPECT_EQ(ColumnsWidth(v), v.clientWidth);
    EXPECT_EQ(v.rows, std::vector<std::string>{"(keine Produktinformationen gefunden)"});
    ui::DestroyWindow(page);
    List_ClearAll(catalogue);
    ui::SetBackend(nullptr);
}

TEST(SetupOnQt, TheMainWindowIsPaintedWithTheColourAndThePicture) {
    QtApplication app{"setup"};
    ui::qt::QtTestBackend& qt = app.qt;
    SetupSandbox box;
    ui::SetBackend(&qt);
    // A 4 x 2 picture of yellow, 24 bits.
    ls::test::Bytes bmp(54 + 24, 0);
    auto put32 = [&](size_t at, uint32_t v) {
        for (size_t i = 0; i < 4; ++i) bmp[at + i] = uint8_t(v >> (8 * i));
    };
    bmp[0] = 'B';
    bmp[1] = 'M';
    put32(2, 78);
    put32(10, 54);
    put32(14, 40);
    put32(18, 4);
    put32(22, 2);
    bmp[26] = 1;
    bmp[28] = 24;
    for (size_t row = 0; row < 2; ++row)
        for (size_t x = 0; x < 4; ++x) {
            uint8_t* p = &bmp[54 + row * 12 + x * 3];
            p[0] = 0x4C; // blue, green, red
            p[1] = 0xC9;
            p[2] = 0xF2;
        }
    box.Dir().Write("setup.bmp", bmp);
    std::strcpy(ls::setup::Run().programDir, box.Dir().Path().c_str());
    InitBackground();
    const ui::WindowHandle w =
        ui::CreateWindow(ui::WindowDesc{ui::kNoWindow, 0, "Setup", ui::Rect{0, 0, 640, 480}}, &SetupWndProc);
    ui::ShowWindow(w, true);
    ui::SendMessage(w, ui::msg::kPaint);
    EXPECT_EQ(qt.PixelAt(w, ui::Point{1, 1}), 0xF2C94Cu);
    EXPECT_EQ(qt.PixelAt(w, ui::Point{5, 1}), 0x0089D3u);
    EXPECT_EQ(qt.PixelAt(w, ui::Point{600, 400}), 0x0089D3u);
    ui::SetWindowProc(w, nullptr);
    ui::DestroyWindow(w);
    FreeBackground();
    ui::SetBackend(nullptr);
}

TEST(SetupOnQt, InstallsThroughTheWizardAndRemovesThroughTheUninstallPage) {
    QtApplication app{"setup"};
    ui::qt::QtTestBackend& qt = app.qt;
    SetupWorld world;
    ui::SetBackend(&qt); // the sandbox's headless boxes give way to Qt's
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
        return [&qt, id] { EXPECT_TRUE(qt.ClickControl(ui::GetDlgItem(ui::SheetCurrentPage(Sheet()), id))) << id; };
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
    ASSERT_TRUE(RunWithSteps(qt, "",
                             {
                                 {drawn(101), click(ui::sheetid::kNext)},
                                 {on(102), clickOnPage(401)},
                                 {on(102), click(ui::sheetid::kNext)},
                                 {on(103), click(ui::sheetid::kNext)},
                                 {on(106), click(ui::sheetid::kNext)}, // installs
                                 {on(107), click(ui::sheetid::kFinish)},
                             },
                             exitCode))
        << exitCode << " " << Trace(world);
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
    ASSERT_TRUE(
        RunWithSteps(qt, "/r\"QDL Trace\"",
                     {
                         {[&] { return PageShown() == 108 && qt.ViewOf(Sheet()).shown; }, click(ui::sheetid::kFinish)},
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

namespace {

// The install wizard on Qt, with one product to install: one file, and a
// program before the copy that runs a while; and the steps a person takes.
struct WizardOnQt {
    WizardOnQt() {
        ui::SetBackend(&app.qt); // the sandbox's headless boxes give way to Qt's
        SetWizards(&RunInstallWizard, &RunUninstallWizard);
        SetupWorld::Write("D:\\SETUP\\DISK1\\trace.bin", "trace\n");
        SetupWorld::Write("D:\\SETUP\\Lizenz.txt", "Lizenztext\n");
        SetupWorld::WriteInf("qdl.inf",
                             "[AppSetup]\n"
                             "Install = Trace.Install,, \"QDL Trace\", 1.0, Programme\\QDL\\Trace, DISK1,, 0x1\n"
                             "[Trace.Install]\nCopyFiles = Trace.Files\n"
                             "RunPre = \"§LS_TEST_CHILD§ sleep 300\", , INFINITE\n"
                             "[Trace.Files]\ntrace.bin\n[DestinationDirs]\nTrace.Files = 32768\n");
    }
    ~WizardOnQt() { SetWizards(nullptr, nullptr); }

    static std::function<bool()> On(uint32_t page) {
        return [page] { return PageShown() == page; };
    }
    // A click on one of the sheet's buttons, or on a control of its page.
    std::function<void()> Click(uint16_t id) {
        return [this, id] { EXPECT_TRUE(qt.ClickControl(ui::SheetButton(Sheet(), id))) << id; };
    }
    std::function<void()> ClickOnPage(uint16_t id) {
        return [this, id] { EXPECT_TRUE(qt.ClickControl(ui::GetDlgItem(ui::SheetCurrentPage(Sheet()), id))) << id; };
    }
    // Runs setup through the steps; false when they were not all taken.
    bool Walk(std::vector<Step> steps) { return RunWithSteps(qt, "", std::move(steps), exitCode); }

    QtApplication app{"setup"};
    ui::qt::QtTestBackend& qt = app.qt;
    SetupWorld world;
    int exitCode = -1;
};

} // namespace

// The window's close button and Escape, given while the installation runs,
// do nothing: the result page is shown, and Finish ends the run.
TEST(SetupOnQt, InputGivenDuringTheInstallationIsDropped) {
    WizardOnQt w;
    bool shown = false;
    ASSERT_TRUE(w.Walk({
        {w.On(101), w.Click(ui::sheetid::kNext)},
        {w.On(102), w.ClickOnPage(401)},
        {w.On(102), w.Click(ui::sheetid::kNext)},
        {w.On(103), w.Click(ui::sheetid::kNext)},
        // The close and Escape wait in Qt's queue while Next installs.
        {w.On(106),
         [&] {
             w.qt.QueueClose(Sheet());
             w.qt.QueueKey(Sheet(), ui::key::kEscape);
             w.Click(ui::sheetid::kNext)();
         }},
        // A moment on the result page: Qt's loop takes what waits for it.
        {w.On(107), [] {}},
        {[&] { return PageShown() == 107 && w.qt.ViewOf(Sheet()).shown; },
         [&] {
             shown = true;
             w.Click(ui::sheetid::kFinish)();
         }},
    })) << w.exitCode
        << " " << Trace(w.world);
    EXPECT_TRUE(shown);
    EXPECT_EQ(w.exitCode, 0);
    EXPECT_EQ(SetupWorld::Read("C:\\Programme\\QDL\\Trace\\trace.bin"), "trace\n");
}

// "abc" typed as the target and Next clicked: the click moves the focus to
// Next first; the page stays with box 927 once and the text undone, and the
// next click goes on.
TEST(SetupOnQt, ATargetRefusedOnTheWayToNextIsToldOnce) {
    WizardOnQt w;
    auto target = [] { return ui::GetDlgItem(ui::SheetCurrentPage(Sheet()), 603); };
    auto mouseOnNext = [&] { EXPECT_TRUE(w.qt.MouseClick(ui::SheetButton(Sheet(), ui::sheetid::kNext))); };
    std::vector<std::string> boxes;
    ASSERT_TRUE(w.Walk({
        {w.On(101), w.Click(ui::sheetid::kNext)},
        {w.On(102), w.ClickOnPage(401)},
        {w.On(102), w.Click(ui::sheetid::kNext)},
        {w.On(103), w.ClickOnPage(404)},
        {w.On(103), w.Click(ui::sheetid::kNext)},
        {w.On(105),
         [&] {
             ui::SetFocus(target());
             ui::TypeText(target(), "abc");
             mouseOnNext();
         }},
        {[&] { return !w.qt.MessageBoxText().empty(); },
         [&] {
             boxes.push_back(w.qt.MessageBoxText());
             EXPECT_TRUE(w.qt.AnswerMessageBox(ui::mb::kIdOk));
         }},
        // The text is undone once the box's loop has ended: waited for, as
        // the page's other steps are (it never comes if it is not undone).
        {[&] {
             return w.qt.MessageBoxText().empty() && PageShown() == 105 &&
                    ui::GetWindowText(target()) == "C:\\Programme\\QDL\\Trace";
         },
         mouseOnNext},
        {w.On(106), w.Click(ui::sheetid::kNext)},
        {w.On(107), w.Click(ui::sheetid::kFinish)},
    })) << w.exitCode
        << " " << Trace(w.world);
    EXPECT_EQ(w.exitCode, 0);
    EXPECT_EQ(boxes, std::vector<std::string>{"Ung\xC3\xBCltige Pfadangabe."});
    EXPECT_EQ(SetupWorld::Read("C:\\Programme\\QDL\\Trace\\trace.bin"), "trace\n");
}

// The install wizard with the keys alone, as Qt hands them to the focused
// widget: page 101 opens with the focus in the language list, where Down
// chooses English; Escape asks, as Cancel does (No stays); Return goes on
// to the licence, whose text the page focuses; Tab goes to the licence's
// choice, Up accepts it; each page after opens with the focus on its
// checked mode or its text, and Return goes on, installs, and is Finish on
// the last. (page/control with the focus after each key)
TEST(SetupOnQt, TheKeysAloneWalkTheInstallWizard) {
    WizardOnQt w;
    SetupWorld::Write("D:\\SETUP\\License.txt", "License text\n");
    auto where = [&w] {
        const ui::WindowHandle page = ui::SheetCurrentPage(Sheet());
        const ui::WindowHandle focus = w.qt.FocusIn(Sheet());
        return std::to_string(PageShown()) + "/" +
               (ui::GetParent(focus) == page ? std::to_string(ui::GetDlgCtrlID(focus)) : "off the page");
    };
    std::vector<std::string> seen;
    std::string title, question;
    auto press = [&](uint16_t key, uint8_t modifiers = 0) {
        return [&, key, modifiers] {
            w.qt.PressKeyIn(Sheet(), key, modifiers);
            if (Sheet()) seen.push_back(where());
        };
    };
    // Once the keys before have been taken and the sheet takes the keys again.
    auto pressed = [&](size_t keys) {
        return [&, keys] { return seen.size() == keys && w.qt.ViewOf(Sheet()).active; };
    };
    ASSERT_TRUE(w.Walk({
        {[&] { return PageShown() == 101 && w.qt.ViewOf(Sheet()).active; },
         [&] {
             seen.push_back(where());
             press(ui::key::kEscape)(); // the box's loop takes the next step
         }},
        {[&] { return !w.qt.MessageBoxText().empty(); },
         [&] {
             question = w.qt.MessageBoxText();
             EXPECT_TRUE(w.qt.AnswerMessageBox(ui::mb::kIdNo));
         }},
        {pressed(2), press(ui::key::kDown)},
        {pressed(3),
         [&] {
             title = w.qt.ViewOf(Sheet()).title;
             press(ui::key::kReturn)();
         }},
        {pressed(4), press(ui::key::kTab)},
        {pressed(5), press(ui::key::kUp)},
        {pressed(6), press(ui::key::kReturn)},
        {pressed(7), press(ui::key::kReturn)},
        {pressed(8), press(ui::key::kReturn)}, // installs
        {pressed(9), press(ui::key::kReturn)},
    })) << w.exitCode
        << " " << ::testing::PrintToString(seen) << " " << question << " box: " << w.qt.MessageBoxText();
    EXPECT_EQ(w.exitCode, 0);
    EXPECT_EQ(question, "Wollen Sie die Ausf\xC3\xBChrung wirklich abbrechen?");
    EXPECT_EQ(title, "QDL Software-Suite Wizard");
    EXPECT_EQ(seen, (std::vector<std::string>{"101/501", "101/501", "101/501", "102/601", "102/402", "102/401",
                                              "103/403", "106/604", "107/605"}));
    EXPECT_EQ(SetupWorld::Read("C:\\Programme\\QDL\\Trace\\trace.bin"), "trace\n");
}
