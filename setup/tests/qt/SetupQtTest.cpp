// The installer's check list and background window as the Qt back end
// draws them, offscreen.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "Background.h"
#include "CheckLists.h"
#include "Controls.h"
#include "ProductList.h"
#include "QtBackend.h"
#include "SetupStart.h"
#include "SetupTexts.h"
#include "Windows.h"
#include "SetupSandbox.h"

using namespace ls::setup;
namespace ui = ls::ui;

namespace {

constexpr ui::ControlTemplate kControls[] = {
    {ui::ControlKind::kStatic, 314, "", {16, 8, 460, 32}},
    {ui::ControlKind::kSeparator, 0, "", {16, 40, 460, 42}},
    {ui::ControlKind::kList, kComponentList, "", {16, 50, 460, 200}},
};
constexpr ui::DialogTemplate kPages[] = {{105, "", 476, 210, kControls}};
constexpr ui::StringEntry kNoStrings[] = {{1, "x"}};
constexpr ui::ResourceLibrary kTestPages{"SetupQtPages", ui::ResourceTables{kNoStrings, kPages}};

// The Qt back end of a test, offscreen, with the program's name as its command line.
struct QtApplication {
    // Before the back end is made: offscreen unless the caller names a platform.
    bool offscreen = ::setenv("QT_QPA_PLATFORM", "offscreen", 0) == 0;
    int argc = 1;
    char name[6] = "setup";
    char* argv[2] = {name, nullptr};
    ui::qt::QtBackend qt{argc, argv};
};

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

} // namespace

TEST(SetupOnQt, TheComponentListShowsItsThreeChecksAndTakesAClickOnOne) {
    QtApplication app;
    ui::qt::QtBackend& qt = app.qt;
    SetupSandbox box;
    ui::SetBackend(&qt);
    auto* catalogue = new ProductList;
    catalogue->Append(Product("QDL Trace", INSF_SELECTED, false));
    catalogue->Append(Product("QDL Tools", 0, false));
    catalogue->Append(Product("QDL Driver", INSF_SELECTED, true));
    std::vector<int> changed;
    const ui::WindowHandle page = ui::CreateDialogFromTemplate(&kTestPages, 105, ui::kNoWindow, [&](ui::WindowHandle, uint32_t m, ui::WParam, ui::LParam l) {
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

    ui::qt::QtBackend::View v = qt.ViewOf(list);
    ASSERT_EQ(v.rows.size(), 3u);
    EXPECT_EQ(v.rows[0], "QDL Trace|1.0.0.0|");
    EXPECT_EQ(v.columns.size(), 3u);
    EXPECT_EQ(v.rowIcons, (std::vector<uint32_t>{kOn, kOff, kFixed}));
    changed.clear();
    EXPECT_TRUE(qt.ClickListRow(list, 1, true));   // a click on the icon ticks it
    EXPECT_EQ(ListView_GetImageState(list, 1), kCheckOn);
    EXPECT_EQ(qt.ViewOf(list).rowIcons[1], kOn);
    EXPECT_EQ(qt.ViewOf(list).selectedRow, 0);   // and leaves the selection
    EXPECT_EQ(changed, (std::vector<int>{1}));
    EXPECT_EQ(qt.PressKey(list, ui::key::kSpace), list);   // the selected item, on, goes off
    EXPECT_EQ(ListView_GetImageState(list, 0), kCheckOff);
    ui::DestroyWindow(page);
    List_ClearAll(catalogue);
    ui::SetBackend(nullptr);
}

TEST(SetupOnQt, TheMainWindowIsPaintedWithTheColourAndThePicture) {
    QtApplication app;
    ui::qt::QtBackend& qt = app.qt;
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
            p[0] = 0x4C;   // blue, green, red
            p[1] = 0xC9;
            p[2] = 0xF2;
        }
    box.Dir().Write("setup.bmp", bmp);
    std::strcpy(ls::setup::Run().programDir, box.Dir().Path().c_str());
    InitBackground();
    const ui::WindowHandle w = ui::CreateWindow(ui::WindowDesc{ui::kNoWindow, 0, "Setup", ui::Rect{0, 0, 640, 480}}, &SetupWndProc);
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
