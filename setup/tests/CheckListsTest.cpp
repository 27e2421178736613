// The component and uninstall check lists on the headless back end, worked
// as a user would: clicks on the icons and keys, the icons and flags that
// follow, and the item-changed notifications the page hears.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "CheckLists.h"
#include "Controls.h"
#include "ProductCatalogue.h"
#include "SetupSandbox.h"
#include "SetupWorld.h"
#include "Sheets.h"

using namespace ls::setup;
namespace ui = ls::ui;

namespace {

// Control 320 takes the count that the components wizard test writes. Both lists are 480 wide, and
// the column widths expected below are worked out from that.
constexpr ui::ControlTemplate kComponentControls[] = {
    {ui::ControlKind::kList, kComponentList, "", {0, 0, 480, 200}},
    {ui::ControlKind::kStatic, 320, "", {0, 210, 200, 230}},
};
constexpr ui::ControlTemplate kUninstallControls[] = {
    {ui::ControlKind::kList, kUninstallList, "", {0, 0, 480, 200}},
};
// The page ids decide which list is filled: 105 holds the component list and 108 the uninstall
// list, and CheckPage picks the control by the same numbers.
constexpr ui::DialogTemplate kPages[] = {{105, "", 480, 240, kComponentControls},
                                         {108, "", 480, 240, kUninstallControls}};
constexpr ui::StringEntry kNoStrings[] = {{1, "x"}};
constexpr ui::ResourceLibrary kTestPages{"CheckListPages", ui::ResourceTables{kNoStrings, kPages}};

// One catalogue entry.
struct Entry {
    const char* name;
    uint32_t flags;    // InstallFlags
    // INSF_SELECTED in here marks a sub-product that is switched on along with its main product.
    // Without it the main product can only switch the sub-product off.
    uint32_t orig = 0; // OrigFlags
    // A main product's sub-products must share its group: with A in group 0 and the sub-product B
    // in group 1, clicking A leaves B alone. Radio main products likewise exclude each other
    // within one group only.
    uint32_t group = 0;
    uint32_t type = 0;
    // An installed main product shows as fixed (2) whether its INSF_SELECTED is set or not.
    bool installed = false;
};

// Builds a list on the heap in the order given, so an entry's position is also its item number in
// the check list. Whoever receives it passes it to List_ClearAll at the end: CheckPage does so in
// its destructor, the wizard tests in their last line.
ProductList* Catalogue(const std::vector<Entry>& entries) {
    auto* list = new ProductList;
    for (const Entry& e : entries) {
        ProductRecord r;
        // Fields that are not set below, such as AbortReason, start out zero and so read as empty
        // strings.
        std::memset(&r, 0, sizeof r);
        std::strcpy(r.Product, e.name);
        std::strcpy(r.Version, "1.0");
        r.InstallFlags = e.flags;
        r.OrigFlags = e.orig;
        r.Group = e.group;
        r.ProductType = e.type;
        r.Installed = e.installed;
        list->Append(r);
    }
    return list;
}

// A page of the test library with its check list, filled as the wizard's
// pages fill theirs; it answers the list's text requests and notes the
// items whose icons change.
struct CheckPage {
    // The window procedure captures this, so a CheckPage must stay where it was constructed and
    // must not be copied or moved. Notifications can arrive as soon as the list is filled; by then
    // all members are initialised, since that happens before the body runs.
    CheckPage(uint32_t id, ProductList* catalogue) : catalogue(catalogue) {
        page = ui::CreateDialogFromTemplate(&kTestPages, id, ui::kNoWindow,
                                            [this](ui::WindowHandle, uint32_t m, ui::WParam, ui::LParam l) {
                                                if (m != ui::msg::kNotify) return ui::LResult(0);
                                                const auto* h = reinterpret_cast<const ui::NotifyHeader*>(l);
                                                if (h->code == ui::lvn::kGetDispInfo) {
                                                    auto* r = reinterpret_cast<ui::ListTextRequest*>(l);
                                                    // The list holds no texts of its own for catalogue
                                                    // entries but asks for them here, for both kinds of
                                                    // page. A later change to an entry therefore shows
                                                    // without filling the list again.
                                                    r->text = ComponentItemText(this->catalogue, r->item, r->subItem);
                                                } else if (h->code == ui::lvn::kItemChanged) {
                                                    const auto* n = reinterpret_cast<const ui::ListNotify*>(l);
                                                    // Item changes also report selection and focus. Only
                                                    // those that touch the overlay bits, which carry the
                                                    // check state, are noted, so the ListSelect before a
                                                    // key leaves no trace here.
                                                    if (n->changed & ui::lvis::kOverlayMask) changed.push_back(n->item);
                                                }
                                                return ui::LResult(0);
                                            });
        list = ui::GetDlgItem(page, id == 105 ? kComponentList : kUninstallList);
        Fill();
    }
    // The window goes first, because its procedure reads the catalogue when the list asks for
    // text.
    ~CheckPage() {
        ui::DestroyWindow(page);
        List_ClearAll(catalogue);
    }
    // Chooses the filler by the control that exists on the page. It may be called again on the
    // same window, as when the wizard returns to a page.
    void Fill() {
        if (ui::GetDlgItem(page, kComponentList)) FillComponentList(page, catalogue);
        else FillUninstallList(page, catalogue);
        // Drops what filling itself may have reported, so that changed holds only the effects of
        // later input.
        changed.clear();
    }
    std::string Icons() const {
        std::string icons;
        // One digit per list item, '0' plus the state: 0 off, 1 on, 2 fixed. The single line shown
        // for an empty catalogue counts as an item too and gives "0".
        for (int i = 0; i < ui::ListItemCount(list); ++i) icons += char('0' + ListView_GetImageState(list, i));
        return icons;
    }
    // Reads the flags from the catalogue rather than the list, since the two can differ: a fixed
    // product that was deselected still shows 2 while its flag here is 0.
    std::string Selected() const {
        std::string flags;
        for (int i = 0; i < int(catalogue->Count()); ++i)
            flags += CatalogueEntry(catalogue, i)->InstallFlags & INSF_SELECTED ? '1' : '0';
        return flags;
    }

    ProductList* catalogue;
    ui::WindowHandle page = ui::kNoWindow, list = ui::kNoWindow;
    // Item numbers in the order of their notifications, with repeats kept.
    std::vector<int> changed;
};

// What the user does: a click on an item's icon, or a key on an item,
// which is selected first.
struct Input {
    int item;
    uint16_t key = 0; // 0: a click on the icon
};

constexpr uint16_t kPlus = ui::key::kAdd;
constexpr uint16_t kMinus = ui::key::kSubtract;
constexpr uint16_t kSpace = ui::key::kSpace;

// S is used in both flag fields of an Entry: in flags it means ticked now, in orig it means ticked
// together with the main product.
constexpr uint32_t S = INSF_SELECTED, SUB = INSF_SUBPRODUCT, R = INSF_RADIO, F = INSF_FIXED;

} // namespace

// Each case fills a page, replays its inputs and compares three views of the result: the icons,
// the flags in the catalogue and the icon changes reported on the way.
TEST(CheckLists, InputsIconsFlagsAndNotifications) {
    // clang-format off
    const struct Case {
        const char* name;
        uint32_t page;   // 105: component rules, 108: single entries
        std::vector<Entry> catalogue;
        std::vector<Input> inputs;
        std::string icons;      // per item 0 off, 1 on, 2 fixed
        // Not always the icons over again: after numpad minus on the installed M the icons are
        // "20" but the flags "00".
        std::string selected;   // per entry INSF_SELECTED
        // In order, with repeats. In the case that switches all off, clicking M reports 0 and 2,
        // clicking S1 reports 1, and clicking M again reports 0, 1 and 2. A tick that is taken
        // back shows as a pair: {1, 1} for the sub-product whose main product is off.
        std::vector<int> changed;
    } kCases[] = {
        {"clicking an installed product keeps it fixed and switches on its sub-products marked in OrigFlags", 105,
         {{"M", 0, 0, 0, 0, true}, {"S1", SUB, S}, {"S2", SUB}}, {{0}}, "210", "110", {1}},
        {"numpad minus clears a fixed product and its sub-products; space on it does nothing", 105,
         {{"M", S, 0, 0, 0, true}, {"S1", SUB | S, S}}, {{0, kMinus}, {0, kSpace}}, "20", "00", {1}},
        {"numpad plus on a fixed product selects it; plus on an on and minus on an off item do nothing", 105,
         {{"M", 0, 0, 0, 0, true}, {"A", S}, {"B", 0}}, {{1, kPlus}, {2, kMinus}, {0, kPlus}}, "210", "110", {}},
        {"a sub-product of a main product that is off stays off, and shows so", 105,
         {{"M", 0}, {"S1", SUB | R, 0, 0, 1}, {"S2", SUB | R | S, S, 0, 1}}, {{1}}, "000", "000", {1, 1}},
        {"radio main products of one INF exclude each other, not those of another", 105,
         {{"A", R, 0, 0, 1}, {"B", R | S, 0, 0, 1}, {"B1", SUB | S, S}, {"C", R | S, 0, 3, 1}}, {{0}}, "1001", "1001",
         {0, 1, 2}},
        {"radio sub-products exclude each other under their main product only", 105,
         {{"R", R | S, 0, 0, 2}, {"M", S}, {"S1", SUB | R | S, S, 0, 2}, {"S2", SUB | R, 0, 0, 2}}, {{3}}, "1101", "1101",
         {3, 2}},
        {"a main product switches on only its sub-products marked in OrigFlags", 105,
         {{"M", 0}, {"S1", SUB}, {"S2", SUB, S}, {"S3", SUB}}, {{0}}, "1010", "1010", {0, 2}},
        {"... and off all of them", 105,
         {{"M", 0}, {"S1", SUB}, {"S2", SUB, S}, {"S3", SUB}}, {{0}, {1}, {0}}, "0000", "0000", {0, 2, 1, 0, 1, 2}},
        {"a main product's sub-products end where its group does", 105,
         {{"A", 0, 0, 0}, {"B", SUB | S, S, 1}}, {{0}, {0}}, "01", "01", {0, 0}},
        {"a key acts on the selected item, a click on the one it hits", 105,
         {{"A", 0}, {"B", 0}}, {{1}, {0, kSpace}}, "11", "11", {1, 0}},
        {"uninstall list: a fixed product shows fixed and stays so when clicked", 108,
         {{"F", F}, {"A", S}}, {{0}, {1}}, "20", "10", {1}},
    };
    // clang-format on
    for (const Case& c : kCases) {
        // Adds the case's name to a failure message, which would otherwise only give the line
        // shared by all cases.
        SCOPED_TRACE(c.name);
        // A sandbox for each case, declared before the page so that it outlives the page's window
        // and catalogue.
        SetupSandbox box;
        CheckPage page(c.page, Catalogue(c.catalogue));
        for (const Input& in : c.inputs) {
            if (in.key == 0) {
                ui::ClickListIcon(page.list, in.item);
            } else {
                // Keys act on the selected item, so the selection has to come first. A click on an
                // icon needs none.
                ui::ListSelect(page.list, in.item);
                ui::PressListKey(page.list, in.key);
            }
        }
        EXPECT_EQ(page.Icons(), c.icons);
        EXPECT_EQ(page.Selected(), c.selected);
        EXPECT_EQ(page.changed, c.changed);
    }
}

TEST(CheckLists, TheListsColumnsTextsAndTheClickThatLeavesTheSelection) {
    SetupSandbox box;
    // Gives the column titles expected below; the tests that leave the language alone see German
    // texts.
    ls::setup::Run().language = 1;
    CheckPage page(105, Catalogue({{"QDL Trace", S}, {"Tools", 0}}));
    // Written after the list was filled, yet expected in the third column, because texts are
    // fetched on request.
    std::strcpy(CatalogueEntry(page.catalogue, 0)->AbortReason, "1.0  has been already installed");
    // Title and width are joined so that one comparison covers both. The client area is 480 - 2 =
    // 478, a third of it is 159, and the last column is 159 - 16 = 143.
    std::vector<std::string> columns;
    for (const ui::ListColumnDesc& c : ui::ListColumns(page.list))
        columns.push_back(c.title + ":" + std::to_string(c.width));
    // Thirds of the client area (480 less the frame), the last without a scroll bar's width.
    EXPECT_EQ(columns, (std::vector<std::string>{"component:159", "version:159", "Comment:143"}));
    EXPECT_EQ(ui::ListItemText(page.list, 0, 0), "QDL Trace");
    EXPECT_EQ(ui::ListItemText(page.list, 0, 1), "1.0");
    EXPECT_EQ(ui::ListItemText(page.list, 0, 2), "1.0  has been already installed");
    EXPECT_EQ(ui::ListSelection(page.list), 0);
    EXPECT_EQ(ui::ListItemState(page.list, 0, ui::lvis::kFocused), ui::lvis::kFocused);
    // Every item shows image 0 with its state's overlay over it.
    const ui::ImageList images = ui::ListImages(page.list);
    // Stops the test here if images are missing, since the next lines index into them.
    ASSERT_EQ(images.images.size(), 3u);
    // The third image depends on the list: icon 114 here, 113 in the uninstall list.
    EXPECT_EQ(images.images[2], SetupStrings().Icon(114));
    EXPECT_EQ(ui::ListItemImage(page.list, 1), 0);
    // Item 0 is on, so the overlay bits in its state must lead to the image for on, icon 112. The
    // mask ~0u asks for all state bits.
    EXPECT_EQ(images.images[size_t(images.OverlayOf(ui::ListItemState(page.list, 0, ~0u)))], SetupStrings().Icon(112));

    ui::ClickListIcon(page.list, 1);
    EXPECT_EQ(ui::ListSelection(page.list), 0); // the click was the check list's
    // The reverse of the icon click: the selection moves and the check state stays, so item 1 is
    // still on afterwards.
    ui::ClickListItem(page.list, 1);            // the text: the list chooses it
    EXPECT_EQ(ui::ListSelection(page.list), 1);
    EXPECT_EQ(page.Icons(), "11");

    // Valid states are 0 to 2. Another value must leave the item as it was, here on.
    ListView_SetImageState(page.list, 1, 3); // no such state
    EXPECT_EQ(ListView_GetImageState(page.list, 1), kCheckOn);
    char line[80];
    // The trace line of the icon click on item 1, with the list's handle in upper-case hex as the
    // trace writes it.
    std::snprintf(line, sizeof line, ">SetProductFlag(%X,1,1)", unsigned(page.list));
    EXPECT_TRUE(box.Traced(line));
    std::snprintf(line, sizeof line, "ListView_GetImageState(%X,1) -> 1", unsigned(page.list));
    EXPECT_TRUE(box.Traced(line));
}

TEST(CheckLists, AnEmptyCatalogueShowsOneLineAndNoChecks) {
    SetupSandbox box;
    // The list has one line but the catalogue no entry, so an item number must not be taken for a
    // valid entry index.
    CheckPage page(105, new ProductList);
    ASSERT_EQ(ui::ListColumns(page.list).size(), 1u);
    EXPECT_EQ(ui::ListColumns(page.list)[0].title, "Komponente");
    EXPECT_EQ(ui::ListColumns(page.list)[0].width, 478); // the list's client area, inside its frame
    EXPECT_EQ(ui::ListItems(page.list), (std::vector<std::string>{"(keine Produktinformationen gefunden)"}));
    // -1 means no image, so the line has no icon that could be clicked.
    EXPECT_EQ(ui::ListItemImage(page.list, 0), -1);
    EXPECT_EQ(SelectedEntry(page.list, page.catalogue), nullptr);
    // Neither input may look up an entry or report a change.
    ui::ClickListIcon(page.list, 0);
    ui::PressListKey(page.list, kSpace);
    EXPECT_EQ(page.Icons(), "0");
    EXPECT_TRUE(page.changed.empty());
}

TEST(CheckLists, TheUninstallListIsFilledAnewWithoutDoublingAnything) {
    SetupSandbox box;
    CheckPage page(108, Catalogue({{"QDL Trace", 0}, {"Help", SUB}}));
    // Filling twice must replace the columns, items and images, and must not hook the list's input
    // a second time.
    page.Fill(); // the page shown again
    EXPECT_EQ(ui::ListColumns(page.list).size(), 2u);
    // The name column takes two thirds, 2 * 159 = 318, and the version column 159 - 16 = 143.
    EXPECT_EQ(ui::ListColumns(page.list)[0].width, 318);
    EXPECT_EQ(ui::ListColumns(page.list)[1].width, 143);
    // A sub-product is indented by two spaces.
    EXPECT_EQ(ui::ListItems(page.list), (std::vector<std::string>{"QDL Trace", "  Help"}));
    EXPECT_EQ(ui::ListItemText(page.list, 1, 1), "1.0");
    EXPECT_EQ(ui::ListImages(page.list).images[2], SetupStrings().Icon(113));
    ui::ClickListIcon(page.list, 0);
    // With the input handled twice, the click would switch the item on and off again, giving "00"
    // and two notifications.
    EXPECT_EQ(page.Icons(), "10"); // one toggle, not two
    EXPECT_EQ(page.changed, (std::vector<int>{0}));

    // Everything removed: the page shown once more finds an empty catalogue,
    // and the keys of the list that stays subclassed find no entry.
    List_RemoveAll(page.catalogue);
    page.Fill();
    EXPECT_EQ(ui::ListItems(page.list), (std::vector<std::string>{"(keine Produktinformationen gefunden)"}));
    ui::ClickListIcon(page.list, 0); // no icon there: the line is chosen
    // The key press below only tests the missing entry if a line is selected, hence the ASSERT.
    ASSERT_EQ(ui::ListSelection(page.list), 0);
    ui::PressListKey(page.list, kSpace);
    EXPECT_EQ(page.Icons(), "0");
    EXPECT_TRUE(page.changed.empty());
}

TEST(CheckLists, AnInstalledMainProductOfTheSecondInfKeepsItsSubProducts) {
    SetupWorld world;
    // Registered before the catalogue is built, so that M comes out as installed and its icon as
    // fixed.
    SetupWorld::Register("M", "1.0.0.0", "E:\\M", 0x1, "b.inf", "M.Install");
    const std::string folder = std::string(LS_TEST_DATA) + "/catalogue/groups";
    std::strcpy(ls::setup::Run().programDir, folder.c_str());
    auto* catalogue = new ProductList;
    BuildProductCatalogue(folder.c_str(), catalogue); // A; M (installed), S1 and S2 of the second INF
    CheckPage page(105, catalogue);
    // A is off, M fixed, S1 on and S2 off.
    EXPECT_EQ(page.Icons(), "0210");
    ui::ListSelect(page.list, 1);
    // Only M's flag changes, its icon stays 2. The effect shows in S1, which goes from 1 to 0.
    ui::PressListKey(page.list, kMinus); // M deselected: its sub-products go off
    EXPECT_EQ(page.Icons(), "0200");
    ui::ClickListIcon(page.list, 2); // S1 cannot be on while M is off
    EXPECT_EQ(page.Icons(), "0200");
    // M's flag is off at this point although it shows as fixed, so the click selects it again. S2
    // is not marked and stays off.
    ui::ClickListIcon(page.list, 1); // M on again: S1, marked in OrigFlags, follows
    EXPECT_EQ(page.Icons(), "0210");
    EXPECT_EQ(page.Selected(), "0110");
}

TEST(CheckLists, TickingTheOnlyComponentEnablesNextOnItsPage) {
    SetupSandbox box;
    ProductList* catalogue = Catalogue({{"QDL Trace", 0}});
    // A wizard page as the components page works: Next while any item is on
    // or fixed, told by the list's notifications; the count in text 320.
    auto buttons = [catalogue](ui::WindowHandle page) {
        const ui::WindowHandle list = ui::GetDlgItem(page, kComponentList);
        int on = 0;
        // A fixed item counts as well, since its state 2 is not kCheckOff.
        for (int i = 0; i < ui::ListItemCount(list); ++i) on += ListView_GetImageState(list, i) != kCheckOff;
        ui::SetDlgItemText(page, 320, std::to_string(on));
        // Each call states the full set of buttons, so Back has to be named every time.
        ui::SheetSetWizardButtons(ui::GetParent(page), ui::wizb::kBack | (on ? ui::wizb::kNext : 0));
    };
    ui::SheetDesc desc;
    desc.library = &kTestPages;
    desc.wizard = true;
    int notified = 0;
    desc.pages.push_back({105, "", [&](ui::WindowHandle page, uint32_t m, ui::WParam, ui::LParam l) {
                              // Filled when the dialog is created, before the page becomes active,
                              // so that buttons() already finds the items then.
                              if (m == ui::msg::kInitDialog) FillComponentList(page, catalogue);
                              if (m != ui::msg::kNotify) return ui::LResult(0);
                              const auto* h = reinterpret_cast<const ui::NotifyHeader*>(l);
                              if (h->code == ui::psn::kSetActive) buttons(page);
                              // The sheet's own notifications arrive through the same message, so
                              // both the code and the sender's id are checked.
                              if (h->code == ui::lvn::kItemChanged && h->id == kComponentList) {
                                  ++notified;
                                  buttons(page);
                              }
                              return ui::LResult(0);
                          }});
    // Both start as the opposite of what is expected, so the test fails if the answer below never
    // runs.
    bool nextBefore = true, nextAfter = false;
    std::string count;
    // Set up before RunPropertySheet, which is modal: the answer runs while the sheet is open, and
    // its findings are kept in locals for the checks afterwards.
    box.ui.AnswerModal([&](ui::WindowHandle sheet) {
        const ui::WindowHandle next = ui::SheetButton(sheet, ui::sheetid::kNext);
        const ui::WindowHandle page = ui::SheetCurrentPage(sheet);
        nextBefore = ui::IsWindowEnabled(next);
        ui::ClickListIcon(ui::GetDlgItem(page, kComponentList), 0);
        nextAfter = ui::IsWindowEnabled(next);
        count = ui::GetWindowText(ui::GetDlgItem(page, 320));
    });
    ui::RunPropertySheet(desc);
    EXPECT_FALSE(nextBefore);
    EXPECT_TRUE(nextAfter);
    // One tick gives one notification, and filling the list adds none to the count.
    EXPECT_EQ(notified, 1);
    EXPECT_EQ(count, "1");
    EXPECT_TRUE(CatalogueEntry(catalogue, 0)->InstallFlags & INSF_SELECTED);
    // No CheckPage owns this catalogue, so the test releases it, after the sheet has closed and
    // the last check has read it.
    List_ClearAll(catalogue);
}

TEST(CheckLists, TickingAnEntryEnablesFinishOnTheUninstallPage) {
    SetupSandbox box;
    ProductList* catalogue = Catalogue({{"QDL Trace", 0}, {"Tools", 0}});
    auto buttons = [](ui::WindowHandle page) {
        const ui::WindowHandle list = ui::GetDlgItem(page, kUninstallList);
        bool any = false;
        for (int i = 0; i < ui::ListItemCount(list); ++i) any |= ListView_GetImageState(list, i) != kCheckOff;
        // Finish stays in place while nothing is ticked, but disabled.
        ui::SheetSetWizardButtons(ui::GetParent(page), any ? ui::wizb::kFinish : ui::wizb::kDisabledFinish);
    };
    ui::SheetDesc desc;
    desc.library = &kTestPages;
    desc.wizard = true;
    desc.pages.push_back({108, "", [&](ui::WindowHandle page, uint32_t m, ui::WParam, ui::LParam l) {
                              if (m != ui::msg::kNotify) return ui::LResult(0);
                              const auto* h = reinterpret_cast<const ui::NotifyHeader*>(l);
                              // This page is filled each time it becomes active. That has to come
                              // before buttons() in the same message, or the buttons would be set
                              // from the old items.
                              if (h->code == ui::psn::kSetActive) FillUninstallList(page, catalogue);
                              if (h->code == ui::psn::kSetActive ||
                                  (h->code == ui::lvn::kItemChanged && h->id == kUninstallList))
                                  buttons(page);
                              return ui::LResult(0);
                          }});
    bool before = true, after = false;
    box.ui.AnswerModal([&](ui::WindowHandle sheet) {
        const ui::WindowHandle finish = ui::SheetButton(sheet, ui::sheetid::kFinish);
        // Visible and enabled both count, since a disabled Finish button must not pass as usable.
        before = ui::IsWindowVisible(finish) && ui::IsWindowEnabled(finish);
        // The second item is used, so the key has to follow the selection and not simply act on
        // the first line.
        ui::ListSelect(ui::GetDlgItem(ui::SheetCurrentPage(sheet), kUninstallList), 1);
        ui::PressListKey(ui::GetDlgItem(ui::SheetCurrentPage(sheet), kUninstallList), kSpace);
        after = ui::IsWindowVisible(finish) && ui::IsWindowEnabled(finish);
    });
    ui::RunPropertySheet(desc);
    EXPECT_FALSE(before);
    EXPECT_TRUE(after);
    EXPECT_EQ(CatalogueEntry(catalogue, 1)->InstallFlags & INSF_SELECTED, INSF_SELECTED);
    List_ClearAll(catalogue);
}
