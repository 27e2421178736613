// The window layer's lists, pictures, separators, fonts and painted
// windows as the Qt back end draws them, offscreen.
#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "Controls.h"
#include "Painting.h"
#include "QtApplication.h"
#include "QtTestBackend.h"
#include "Windows.h"

using namespace ls::ui;
using ls::test::QtApplication;

namespace {

// Solid pictures, one colour each, so that what a row shows can be told.
constexpr PaletteEntry kPalette[] = {{'r', 0xFF0000}, {'g', 0x00FF00}, {'b', 0x0000FF}, {'k', 0x000000}};
// A 16 x 16 picture all of one colour.
constexpr std::array<char, 16 * 16 + 1> Solid(char colour) {
    std::array<char, 16 * 16 + 1> p{};
    for (size_t i = 0; i < 16 * 16; ++i) p[i] = colour;
    return p;
}
constexpr auto kRed = Solid('r');
constexpr auto kGreen = Solid('g');
constexpr auto kBlue = Solid('b');
constexpr char kDots[] = "kkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkk"; // 6 x 6
constexpr BitmapTemplate kIcons[] = {
    {1, 16, 16, kRed.data(), kPalette}, {2, 16, 16, kGreen.data(), kPalette}, {3, 16, 16, kBlue.data(), kPalette}};
constexpr BitmapTemplate kBitmaps[] = {{701, 6, 6, kDots, kPalette}};
constexpr ControlTemplate kControls[] = {
    {ControlKind::kImage, 701, "", {0, 0, 95, 178}},
    {ControlKind::kStatic, 301, "Components", {100, 4, 420, 34}},
    {ControlKind::kSeparator, 0, "", {100, 40, 420, 42}},
    {ControlKind::kList, 503, "", {100, 50, 420, 250}},
};
// A short list and a text area, each showing some of what it holds.
constexpr ControlTemplate kScrolling[] = {
    {ControlKind::kList, 503, "Device", {10, 10, 400, 115}},
    {ControlKind::kEdit, 504, "", {10, 120, 400, 200}, ctl::kMultiLine | ctl::kReadOnly},
};
constexpr DialogTemplate kDialogs[] = {{105, "Page", 430, 260, kControls}, {106, "Scrolling", 410, 210, kScrolling}};
constexpr StringEntry kNoStrings[] = {{1, "x"}};
constexpr ResourceLibrary kLibrary{"QtLists", ResourceTables{kNoStrings, kDialogs, {}, {}, kBitmaps, kIcons}};

} // namespace

TEST(QtControls, AListOfColumnsWithThreeCheckStates) {
    QtApplication app{"ui_tests"};
    qt::QtTestBackend& qt = app.qt;
    std::vector<int> changed;
    const WindowHandle dialog =
        CreateDialogFromTemplate(&kLibrary, 105, kNoWindow, [&](WindowHandle, uint32_t m, WParam, LParam l) {
            if (m == msg::kNotify && reinterpret_cast<const NotifyHeader*>(l)->code == lvn::kGetDispInfo) {
                auto* r = reinterpret_cast<ListTextRequest*>(l);
                r->text = r->subItem == 1 ? "1.0" : "";
            } else if (m == msg::kNotify && reinterpret_cast<const NotifyHeader*>(l)->code == lvn::kItemChanged) {
                changed.push_back(reinterpret_cast<const ListNotify*>(l)->item);
            }
            return LResult(0);
        });
    const WindowHandle list = GetDlgItem(dialog, 503);
    ImageList images;
    images.images = {kLibrary.Icon(1), kLibrary.Icon(2), kLibrary.Icon(3)};
    images.overlays[1] = 0;
    images.overlays[2] = 1;
    images.overlays[4] = 2;
    ListSetImageList(list, images);
    ListInsertColumn(list, 0, ListColumnDesc{"component", 150});
    ListInsertColumn(list, 1, ListColumnDesc{"version", 100});
    const char* names[] = {"Off", "On", "Fixed"};
    const uint32_t states[] = {lvis::Overlay(1), lvis::Overlay(2), lvis::Overlay(4)};
    for (int i = 0; i < 3; ++i) {
        ListInsertItem(list, i, ListItemDesc{names[i], false, 0, states[i]});
        ListSetItemText(list, i, 1, "1." + std::to_string(i));
    }
    ListInsertItem(list, 3, ListItemDesc{"", true}); // texts asked of the dialog, no picture
    ListSelect(list, 0);
    ShowWindow(dialog, true);

    qt::QtTestBackend::View v = qt.ViewOf(list);
    EXPECT_EQ(v.columns, (std::vector<std::string>{"component:150", "version:100"}));
    EXPECT_EQ(v.rows, (std::vector<std::string>{"Off|1.0", "On|1.1", "Fixed|1.2", "|1.0"}));
    EXPECT_EQ(v.rowIcons, (std::vector<uint32_t>{0xFF0000, 0x00FF00, 0x0000FF, 0})); // each overlay over image 0
    EXPECT_EQ(v.selectedRow, 0);

    // A click on a row's picture reaches the list's procedure, which a
    // subclass takes over; a click on its text chooses it.
    std::vector<std::string> seen;
    WindowProc previous;
    previous = SetWindowProc(list, [&](WindowHandle w, uint32_t m, WParam wp, LParam lp) -> LResult {
        if (m == msg::kLButtonDown && ListHitTest(w, PointOf(lp)).onIcon) {
            const int item = ListHitTest(w, PointOf(lp)).item;
            seen.push_back("icon " + std::to_string(item));
            ListSetItemState(w, item, lvis::Overlay(2), lvis::kOverlayMask);
            return 0;
        }
        if (m == msg::kKeyDown) seen.push_back("key " + std::to_string(wp));
        return previous(w, m, wp, lp);
    });
    EXPECT_TRUE(qt.ClickListRow(list, 0, true));
    EXPECT_EQ(qt.ViewOf(list).rowIcons[0], 0x00FF00u);
    EXPECT_EQ(qt.ViewOf(list).selectedRow, 0);
    EXPECT_TRUE(qt.ClickListRow(list, 2, false));
    EXPECT_EQ(ListSelection(list), 2);
    EXPECT_EQ(qt.ViewOf(list).selectedRow, 2);
    EXPECT_EQ(qt.PressKey(list, key::kAdd), list);
    EXPECT_EQ(qt.PressKey(list, key::kSpace), list);
    EXPECT_EQ(seen, (std::vector<std::string>{"icon 0", "key 107", "key 32"}));
    EXPECT_EQ(changed, (std::vector<int>{0, 2})); // the tick, then the choice
    SetWindowProc(list, previous);
    DestroyWindow(dialog);
}

TEST(QtControls, APageWithAPictureASeparatorAndAHeading) {
    QtApplication app{"ui_tests"};
    qt::QtTestBackend& qt = app.qt;
    const WindowHandle dialog = CreateDialogFromTemplate(&kLibrary, 105, kNoWindow, nullptr);
    const WindowHandle title = GetDlgItem(dialog, 301);
    SetWindowFont(title, FontDesc{"Ariel", ScreenHeight(12), 700});
    ShowWindow(dialog, true);
    EXPECT_TRUE(qt.ViewOf(GetDlgItem(dialog, 701)).picture);
    EXPECT_EQ(qt.PixelAt(dialog, Point{2, 2}), 0x000000u); // bitmap 701 at the top left
    EXPECT_TRUE(qt.ViewOf(ChildWindows(dialog)[2]).separator);
    EXPECT_TRUE(qt.ViewOf(title).bold);
    EXPECT_EQ(qt.ViewOf(title).pointSize, 12);
    SetWindowFont(title, FontDesc{});
    EXPECT_FALSE(qt.ViewOf(title).bold);
    // The dialog font's measure of a text is Qt's.
    EXPECT_GT(qt.TextWidth(FontDesc{"MS Sans Serif", -11, 400}, "C:\\Programme"), 0);
    DestroyWindow(dialog);
}

TEST(QtControls, APaintedWindowShowsItsColourAndPicture) {
    QtApplication app{"ui_tests"};
    qt::QtTestBackend& qt = app.qt;
    const WindowHandle w = CreateWindow(WindowDesc{kNoWindow, 0, "Background", Rect{0, 0, 320, 200}}, nullptr);
    auto picture = std::make_shared<Picture>();
    picture->width = 40;
    picture->height = 20;
    picture->pixels.assign(40 * 20, 0xF2C94C);
    PaintDc dc = BeginPaint(w);
    FillRect(dc, GetClientRect(w), 0x0089D3);
    DrawPicture(dc, Point{0, 0}, picture);
    EndPaint(dc);
    ShowWindow(w, true);
    EXPECT_TRUE(qt.ViewOf(w).shown);
    EXPECT_EQ(qt.PixelAt(w, Point{10, 10}), 0xF2C94Cu);
    EXPECT_EQ(qt.PixelAt(w, Point{39, 19}), 0xF2C94Cu);
    EXPECT_EQ(qt.PixelAt(w, Point{40, 10}), 0x0089D3u);
    EXPECT_EQ(qt.PixelAt(w, Point{300, 190}), 0x0089D3u);
    MoveWindow(w, Rect{0, 0, 640, 400}); // a plain window takes its new size
    dc = BeginPaint(w);
    FillRect(dc, GetClientRect(w), 0x0089D3);
    EndPaint(dc);
    EXPECT_EQ(qt.PixelAt(w, Point{600, 380}), 0x0089D3u);
    DestroyWindow(w);
}

namespace {

// A colour's brightness, 0 to 255.
int Grey(uint32_t rgb) { return int(((rgb >> 16 & 0xFF) * 30 + (rgb >> 8 & 0xFF) * 59 + (rgb & 0xFF) * 11) / 100); }

Point Middle(const Rect& r) { return Point{(r.left + r.right) / 2, (r.top + r.bottom) / 2}; }

} // namespace

// A person finds what a list shows of its rows by the scroll bar's thumb:
// the part of the groove that stands out from the rest, at the groove's top
// while the first row shows and at its bottom while the last one does; so
// too a text area's thumb.
TEST(QtControls, TheScrollBarsThumbStandsWhereTheViewIs) {
    QtApplication app{"ui_tests"};
    qt::QtTestBackend& qt = app.qt;
    const WindowHandle dialog = CreateDialogFromTemplate(&kLibrary, 106, kNoWindow, nullptr);
    const WindowHandle list = GetDlgItem(dialog, 503);
    for (int i = 1; i <= 8; ++i) ListAddItem(list, "CAPI20" + std::to_string(i));
    ListAddItem(list, "CAPI20");
    ShowWindow(dialog, true);
    std::string lines;
    for (int i = 0; i < 30; ++i) lines += "line " + std::to_string(i) + "\n";
    lines += "line 30";
    SetWindowText(GetDlgItem(dialog, 504), lines);
    qt.KeepDrawn(); // laid out and drawn as the screen shows them

    struct Case {
        const char* what;
        uint16_t control;
        uint16_t key; // pressed in it first; 0 for none
        bool atEnd;   // the view shows the last row, else the first
        int edgeRow;  // the row at that edge
    };
    const Case cases[] = {
        {"the list as it comes up", 503, 0, false, 0},
        {"the list after End", 503, key::kEnd, true, 8},
        {"the list after Home", 503, key::kHome, false, 0},
        {"a text to read", 504, 0, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const WindowHandle control = GetDlgItem(dialog, c.control);
        if (c.key) {
            qt.PressKey(control, c.key);
            qt.KeepDrawn();
        }
        const qt::QtTestBackend::View v = qt.ViewOf(control);
        ASSERT_GT(v.scrollMaximum, v.scrollMinimum); // there is something to scroll
        const Rect& groove = v.scrollGroove;
        const Rect& thumb = v.scrollThumb;
        ASSERT_GT(thumb.Height(), 0);
        ASSERT_LT(thumb.Height(), groove.Height());
        if (c.atEnd) {
            EXPECT_EQ(v.bottomRow, c.edgeRow);
            EXPECT_EQ(v.scrollValue, v.scrollMaximum);
            EXPECT_EQ(thumb.bottom, groove.bottom);
        } else {
            EXPECT_EQ(v.topRow, c.edgeRow);
            EXPECT_EQ(v.scrollValue, v.scrollMinimum);
            EXPECT_EQ(thumb.top, groove.top);
        }
        // Drawn so: the thumb stands out darker than the groove it leaves free.
        const Rect free = c.atEnd ? Rect{groove.left, groove.top, groove.right, thumb.top}
                                  : Rect{groove.left, thumb.bottom, groove.right, groove.bottom};
        const int thumbGrey = Grey(qt.PixelAt(control, Middle(thumb)));
        const int grooveGrey = Grey(qt.PixelAt(control, Middle(free)));
        EXPECT_LE(thumbGrey + 32, grooveGrey) << "thumb " << thumbGrey << ", groove " << grooveGrey;
    }
    DestroyWindow(dialog);
}
