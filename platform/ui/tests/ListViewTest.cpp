// Lists in report style, pictures and separators in dialogs, fonts,
// painting and the wait cursor, on the headless back end.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "Controls.h"
#include "HeadlessBackend.h"
#include "Painting.h"
#include "Presenter.h"
#include "Windows.h"

using namespace ls::ui;

namespace {

constexpr PaletteEntry kPalette[] = {{'k', 0x000000}};
// One character a pixel, looked up in the palette: four of them fill a picture of 2 by 2.
constexpr char kDot[] = "kkkk";
constexpr BitmapTemplate kBitmaps[] = {{701, 2, 2, kDot, kPalette}};
constexpr BitmapTemplate kIcons[] = {{1, 2, 2, kDot, kPalette}, {2, 2, 2, kDot, kPalette}};
constexpr ControlTemplate kControls[] = {
    {ControlKind::kImage, 701, "", {0, 0, 95, 178}},
    {ControlKind::kSeparator, 0, "", {100, 40, 400, 42}},
    {ControlKind::kStatic, 301, "Title", {100, 0, 400, 30}},
    {ControlKind::kList, 503, "Name", {100, 50, 400, 250}},
};
constexpr DialogTemplate kDialogs[] = {{105, "", 420, 260, kControls}};
// An array cannot have no elements, so one entry stands in where the tests need no texts.
constexpr StringEntry kNoStrings[] = {{1, "x"}};
constexpr ResourceLibrary kLibrary{"Lists", ResourceTables{kNoStrings, kDialogs, {}, {}, kBitmaps, kIcons}};

// Keeps the changes in the order they are reported, so that a test can look at the last one. It
// must outlive its registration with SetPresenter.
struct RecordingPresenter : WindowPresenter {
    void Created(WindowHandle) override {}
    void Destroyed(WindowHandle) override {}
    void Changed(WindowHandle w, Change c) override { changes.emplace_back(w, c); }
    std::vector<std::pair<WindowHandle, Change>> changes;
};

// The dialog with the list; it logs the list's notifications ("changed 2:
// 100->200", "chosen 1") and answers the list's text requests ("r1c2").
struct ListViewTest : ::testing::Test {
    void SetUp() override {
        dialog =
            CreateDialogFromTemplate(&kLibrary, 105, kNoWindow, [this](WindowHandle, uint32_t m, WParam, LParam l) {
                if (m != msg::kNotify) return LResult(0);
                const auto* h = reinterpret_cast<const NotifyHeader*>(l);
                // The list waits for its answer in the same structure: the text is written into
                // the request that the parameter points to, not returned.
                if (h->code == lvn::kGetDispInfo) {
                    auto* r = reinterpret_cast<ListTextRequest*>(l);
                    r->text = "r" + std::to_string(r->item) + "c" + std::to_string(r->subItem);
                } else if (h->code == lvn::kItemChanged) {
                    const auto* n = reinterpret_cast<const ListNotify*>(l);
                    char line[64];
                    // One code reports both overlay changes and choices. The mask in `changed`
                    // tells them apart, and the states are logged in hexadecimal.
                    if (n->changed & lvis::kOverlayMask)
                        std::snprintf(line, sizeof line, "changed %d: %X->%X", n->item, n->oldState, n->newState);
                    else std::snprintf(line, sizeof line, "chosen %d", n->item);
                    log.push_back(line);
                }
                return LResult(0);
            });
        list = GetDlgItem(dialog, 503);
    }
    void TearDown() override {
        // The window goes first, while the fixture its procedure captured is still alive; then the
        // queue is emptied for the next test.
        DestroyWindow(dialog);
        ResetThreadQueue();
    }
    WindowHandle dialog = kNoWindow, list = kNoWindow;
    std::vector<std::string> log;
};

std::vector<std::string> Titles(WindowHandle list) {
    std::vector<std::string> titles;
    for (const ListColumnDesc& c : ListColumns(list)) titles.push_back(c.title + ":" + std::to_string(c.width));
    return titles;
}

} // namespace

TEST_F(ListViewTest, ColumnsItemsAndTextsAskedOfTheParent) {
    // Until a column is inserted: one, titled with the list's text.
    EXPECT_EQ(Titles(list), (std::vector<std::string>{"Name:284"}));
    ListInsertColumn(list, 0, ListColumnDesc{"component", 100});
    ListInsertColumn(list, 1, ListColumnDesc{"version", 80});
    // Inserting at 1 moves "version" on to index 2 and overwrites nothing.
    ListInsertColumn(list, 1, ListColumnDesc{"comment", 60});
    EXPECT_EQ(Titles(list), (std::vector<std::string>{"component:100", "comment:60", "version:80"}));
    EXPECT_TRUE(ListDeleteColumn(list, 1));
    // Two columns are left, 0 and 1, so index 2 is refused.
    EXPECT_FALSE(ListDeleteColumn(list, 2));

    // An index of -1 appends; the result is the index the item got.
    EXPECT_EQ(ListInsertItem(list, -1, ListItemDesc{"Trace"}), 0);
    ListSetItemText(list, 0, 1, "1.2");
    // The `true` makes the list ask its parent for this item's texts. "Trace" moves to index 1 and
    // takes its "1.2" along.
    EXPECT_EQ(ListInsertItem(list, 0, ListItemDesc{"", true}), 0); // before the first
    EXPECT_EQ(ListItemCount(list), 2);
    EXPECT_EQ(ListItemText(list, 1, 0), "Trace");
    EXPECT_EQ(ListItemText(list, 1, 1), "1.2");
    // A column that does not exist gives an empty text, and so does an item past the last one
    // below.
    EXPECT_EQ(ListItemText(list, 1, 5), "");
    EXPECT_EQ(ListItemText(list, 0, 1), "r0c1"); // the parent keeps the texts of this one
    EXPECT_EQ(ListItems(list), (std::vector<std::string>{"r0c0", "Trace"}));
    EXPECT_EQ(ListItemText(list, 2, 0), "");

    // No column may be inserted into a tab row, which has items only.
    const WindowHandle tabs = CreateWindow(WindowDesc{dialog, 9, "", {}, true, ControlKind::kTabs}, nullptr);
    EXPECT_FALSE(ListInsertColumn(tabs, 0, ListColumnDesc{"x", 1}));
    EXPECT_EQ(ListAddItem(tabs, "one"), 0);
    EXPECT_TRUE(log.empty()); // nothing the program did told the dialog
}

TEST_F(ListViewTest, OverlayChangesNotifyTheParentAndTheProgramsSelectionDoesNot) {
    ImageList images;
    images.images = {kLibrary.Icon(1), kLibrary.Icon(2)};
    // Overlays are numbered from 1 and map to an index in `images`, which counts from 0: overlay 1
    // draws image 0, overlay 2 image 1.
    images.overlays[1] = 0;
    images.overlays[2] = 1;
    ListSetImageList(list, images);
    for (int i = 0; i < 3; ++i) ListInsertItem(list, -1, ListItemDesc{"item", false, 0, lvis::Overlay(1)});
    EXPECT_EQ(ListImages(list).OverlayOf(ListItemState(list, 2, lvis::kOverlayMask)), 0);

    ListSelect(list, 1);
    // A mask of all ones reads the whole state: selecting added its two bits and left the overlay
    // as it was.
    EXPECT_EQ(ListItemState(list, 1, ~0u), lvis::kSelected | lvis::kFocused | lvis::Overlay(1));
    EXPECT_TRUE(ListSetItemState(list, 2, lvis::Overlay(2), lvis::kOverlayMask));
    EXPECT_TRUE(ListSetItemState(list, 2, lvis::Overlay(2), lvis::kOverlayMask)); // unchanged: no word
    // Selecting through the item state takes the selection from item 1, and like ListSelect it
    // leaves no line in the log.
    EXPECT_TRUE(ListSetItemState(list, 0, lvis::kSelected, lvis::kSelected));
    EXPECT_EQ(ListSelection(list), 0);
    EXPECT_EQ(ListItemState(list, 1, lvis::kSelected), 0u); // one item at a time
    // The items are 0 to 2, so 3 is refused, and nothing is logged for it.
    EXPECT_FALSE(ListSetItemState(list, 3, lvis::Overlay(2), lvis::kOverlayMask));
    // Overlay n shows as n times hexadecimal 100, so going from 1 to 2 reads "100->200". Setting
    // the same overlay again added no second line.
    EXPECT_EQ(log, (std::vector<std::string>{"changed 2: 100->200"}));

    // An item inserted before them keeps the selection on its item.
    ListInsertItem(list, 0, ListItemDesc{"new"});
    // Item 0 was selected and is now 1; the item with overlay 2 went from 2 to 3.
    EXPECT_EQ(ListSelection(list), 1);
    EXPECT_EQ(ListItemState(list, 3, lvis::kOverlayMask), lvis::Overlay(2));
}

TEST_F(ListViewTest, ClicksAndKeysGoToTheListsProcedure) {
    ImageList images;
    images.images = {kLibrary.Icon(1)};
    ListSetImageList(list, images);
    ListInsertItem(list, -1, ListItemDesc{"with icon", false, 0});
    ListInsertItem(list, -1, ListItemDesc{"without"});
    ListInsertItem(list, -1, ListItemDesc{"with icon", false, 0});
    EXPECT_EQ(ListHitTest(list, Point{5, kListHeaderHeight + 5}).onIcon, true);
    // Row n begins at the header's height plus n row heights. This point is at the same x as the
    // one before, but the item in row 1 was given no image, so there is no icon to hit.
    EXPECT_EQ(ListHitTest(list, Point{5, kListHeaderHeight + kListRowHeight + 5}).onIcon, false); // no image
    EXPECT_EQ(ListHitTest(list, Point{40, kListHeaderHeight + 2 * kListRowHeight}).item, 2);
    // Three rows end just above this point: it is the first pixel below row 2.
    EXPECT_EQ(ListHitTest(list, Point{40, kListHeaderHeight + 3 * kListRowHeight}).item, -1);
    EXPECT_EQ(ListHitTest(list, Point{40, 3}).item, -1); // the header

    // The list's own procedure: a click chooses, the arrows move.
    EXPECT_TRUE(ClickListItem(list, 2));
    EXPECT_TRUE(PressListKey(list, key::kUp));
    // True means that the list got the key, not that the key did something; the log below has no
    // line for it.
    EXPECT_TRUE(PressListKey(list, key::kSpace)); // nothing
    EXPECT_FALSE(ClickListIcon(list, 3));
    EXPECT_EQ(log, (std::vector<std::string>{"chosen 2", "chosen 1"}));

    // A subclass sees them first and passes on what it leaves.
    std::vector<std::string> seen;
    WindowProc previous;
    // The procedure holds `previous` by reference, which is why the variable is declared before
    // the call that fills it. Whatever is not taken must be passed on through it, or the list no
    // longer chooses or moves.
    previous = SetWindowProc(list, [&](WindowHandle w, uint32_t m, WParam wp, LParam lp) -> LResult {
        if (m == msg::kLButtonDown) {
            const ListHit hit = ListHitTest(w, PointOf(lp));
            seen.push_back("click " + std::to_string(hit.item) + (hit.onIcon ? " icon" : ""));
            if (hit.onIcon) return 0; // taken: the selection stays
        }
        if (m == msg::kKeyDown) seen.push_back("key " + std::to_string(wp));
        return previous(w, m, wp, lp);
    });
    ASSERT_TRUE(previous);
    log.clear();
    ClickListIcon(list, 0);
    ClickListItem(list, 0);
    PressListKey(list, key::kAdd);
    EXPECT_EQ(seen, (std::vector<std::string>{"click 0 icon", "click 0", "key 107"}));
    // The click on the icon was taken by the subclass, so just the second click reached the list's
    // own procedure and chose the item.
    EXPECT_EQ(log, (std::vector<std::string>{"chosen 0"}));
    EnableWindow(list, false);
    EXPECT_FALSE(ClickListIcon(list, 0));
    EXPECT_FALSE(PressListKey(list, key::kSpace));
    // TearDown destroys the list after this body has ended, when `seen` and `previous` are gone.
    // The procedure that refers to them must be out by then, since a window still gets messages
    // while it is destroyed.
    SetWindowProc(list, previous); // the subclass's state ends with the test
}

TEST_F(ListViewTest, PicturesSeparatorsAndFonts) {
    const WindowHandle picture = GetDlgItem(dialog, 701);
    EXPECT_EQ(GetWindowKind(picture), ControlKind::kImage);
    // The image control carries the number of its bitmap as its id, and so finds the picture
    // without any call here.
    EXPECT_EQ(GetWindowIcon(picture), kLibrary.Bitmap(701));
    // The separator's id is 0, so it is fetched by its place among the children, which is that of
    // the template: second.
    EXPECT_EQ(GetWindowKind(ChildWindows(dialog)[1]), ControlKind::kSeparator);

    const WindowHandle title = GetDlgItem(dialog, 301);
    EXPECT_EQ(ControlFontRole(title), FontRole::kDialog);
    const struct {
        FontDesc font;
        FontRole role;
    } kFonts[] = {
        {{"Ariel", ScreenHeight(12), 700}, FontRole::kHeading},
        {{"MS Shell Dlg", -11, 700}, FontRole::kBold},
        {{"MS Sans Serif", -11, 400}, FontRole::kDialog},
        {{}, FontRole::kDialog},
    };
    // The first two fonts share weight 700 yet get different roles, so weight alone does not make
    // a heading. The font itself must come back unchanged, and an empty one returns the control to
    // the dialog's role.
    for (const auto& f : kFonts) {
        SetWindowFont(title, f.font);
        EXPECT_EQ(GetWindowFont(title), f.font);
        EXPECT_EQ(ControlFontRole(title), f.role) << f.font.face << f.font.weight;
    }
    // Without a font of its own a control is drawn as its style says.
    const WindowHandle heading =
        CreateWindow(WindowDesc{dialog, 9, "", {}, true, ControlKind::kStatic, ctl::kHeading}, nullptr);
    EXPECT_EQ(ControlFontRole(heading), FontRole::kHeading);
    // The user data stays the program's.
    SetWindowData(title, 42);
    // The font is kept apart from the user data, so setting it must leave the 42 alone.
    SetWindowFont(title, FontDesc{"Ariel", ScreenHeight(12), 700});
    EXPECT_EQ(GetWindowData(title), 42);
}

TEST(Painting, StepsAreKeptUntilThePictureIsMadeAnew) {
    RecordingPresenter presenter;
    SetPresenter(&presenter);
    const WindowHandle w = CreateWindow(WindowDesc{kNoWindow, 0, "", Rect{10, 10, 650, 490}}, nullptr);
    // The client area starts at 0, 0 wherever the window stands: 650 - 10 by 490 - 10 gives 640 by
    // 480.
    EXPECT_EQ(GetClientRect(w), (Rect{0, 0, 640, 480}));
    // A list's client area lies inside its frame.
    const WindowHandle list =
        CreateWindow(WindowDesc{w, 7, "", Rect{0, 0, 300, 100}, true, ControlKind::kList}, nullptr);
    EXPECT_EQ(GetClientRect(list), (Rect{0, 0, 300 - 2 * kListBorderWidth, 100 - 2 * kListBorderWidth}));
    auto picture = std::make_shared<Picture>(Picture{2, 1, {0x112233, 0x445566}});
    PaintDc dc = BeginPaint(w);
    FillRect(dc, GetClientRect(w), 0x0089D3);
    DrawPicture(dc, Point{0, 0}, picture);
    DrawPicture(dc, Point{5, 5}, nullptr); // nothing to draw
    EXPECT_TRUE(PaintSteps(w).empty());    // not before EndPaint
    EXPECT_TRUE(EndPaint(dc));
    const std::vector<PaintStep> steps = PaintSteps(w);
    // Three drawing calls leave two steps, as the null picture adds none.
    ASSERT_EQ(steps.size(), 2u);
    EXPECT_EQ(steps[0].kind, PaintStep::kFill);
    EXPECT_EQ(steps[0].rgb, 0x0089D3u);
    // The step's rectangle is the point given plus the picture's size, 2 by 1.
    EXPECT_EQ(steps[1].rect, (Rect{0, 0, 2, 1}));
    EXPECT_EQ(steps[1].picture->At(1, 0), 0x445566u);
    EXPECT_EQ(presenter.changes.back(), std::make_pair(w, Change::kPaint));
    // A paint without any drawing replaces the steps of the one before, so the window ends up with
    // none.
    PaintDc again = BeginPaint(w);
    EndPaint(again);
    EXPECT_TRUE(PaintSteps(w).empty());
    // Destroying the window, and the list in it, while the presenter is still set means it may yet
    // be called; it is taken out before the local object ends.
    DestroyWindow(w);
    SetPresenter(nullptr);
    ResetThreadQueue();
}

TEST(HeadlessBackend, WaitCursorAndTextWidths) {
    HeadlessBackend ui;
    SetBackend(&ui);
    Backend().SetWaitCursor(true);
    EXPECT_TRUE(ui.WaitCursor());
    Backend().SetWaitCursor(false);
    EXPECT_FALSE(ui.WaitCursor());
    // Eight pixels a character, tabs stopping every 64.
    EXPECT_EQ(Backend().TextWidth(FontDesc{"MS Sans Serif", -11, 400}, "C:\\a"), 32);
    // "ab" ends at 16, the tab goes on to 64, and "c" adds 8: 72.
    EXPECT_EQ(Backend().TextWidth(FontDesc{}, "ab\tc"), 72);
    SetBackend(nullptr);
}
