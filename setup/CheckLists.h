#pragma once
#include <cstdint>
#include <string>

#include "ProductList.h"
#include "Windows.h"

// The check lists of the wizard's components page (list 503) and uninstall
// page (list 504): the catalogue as a list view in which every item carries
// a check icon of three states, off, on and fixed, kept as the item's
// overlay state. The list is subclassed: a click on an item's icon, the
// space bar and the plus and minus of the numeric pad change the state, and
// selection rules keep the products' INSF_SELECTED in step with the icons
// (rule mode 1: a sub-product follows its main product and members of a
// radio group exclude each other; rule mode 0: every entry stands alone).
//
// Item n of a list shows catalogue entry n (from 0). A change of an item's
// icon sends the page the list's item-changed notification for that item
// (lvn::kItemChanged with ListNotify::changed = lvis::kOverlayMask); that is
// how a page learns of a tick, since the list takes the click itself. The
// components page keeps the texts of list 503: it answers the list's text
// requests (lvn::kGetDispInfo, ListTextRequest) with ComponentItemText.
namespace ls::setup {

inline constexpr uint16_t kComponentList = 503;
inline constexpr uint16_t kUninstallList = 504;

// Check states.
inline constexpr int kCheckOff = 0;
inline constexpr int kCheckOn = 1;
inline constexpr int kCheckFixed = 2;

// Rule modes of SubclassCheckList.
inline constexpr int kSingleEntries = 0;
inline constexpr int kComponentRules = 1;

// Fills list 503 of the page: columns 925, 926, 954 and one item a product,
// fixed when installed, else on or off by INSF_SELECTED; the first item
// selected; then ApplySubProductSelection. An empty catalogue gives one item
// with text 924 and no icons.
void FillComponentList(ls::ui::WindowHandle page, ProductList* catalogue);
// Fills list 504 of the page anew (each time the page is shown): columns
// 925 and 926, each product's name (a sub-product's indented by two blanks)
// and version, fixed with INSF_FIXED, else on or off by INSF_SELECTED; the
// first item selected.
void FillUninstallList(ls::ui::WindowHandle page, ProductList* catalogue);
// The text of list 503's item in a column: the product's name, its version,
// and the reason kept with it (the one of the installed version it
// updates, when it updates one).
std::string ComponentItemText(ProductList* catalogue, int item, int column);

// Once per list: keeps its record (previous procedure, rule mode, catalogue)
// in the list's user data, puts CheckListProc in the list's place and gives
// it the check images (icons 111, 112 and 114 in rule mode 1, 113 in mode 0).
// Another call changes only the record's rule mode and catalogue.
void SubclassCheckList(ls::ui::WindowHandle list, int mode, ProductList* catalogue);
ls::ui::LResult CheckListProc(ls::ui::WindowHandle list, uint32_t message, ls::ui::WParam wParam,
                              ls::ui::LParam lParam);

// The item's check icon; another state than 0, 1 or 2 changes nothing.
void ListView_SetImageState(ls::ui::WindowHandle list, int item, int state);
// 0, 1 or 2; an item that never got a state reads as off.
int ListView_GetImageState(ls::ui::WindowHandle list, int item);

// The entry's INSF_SELECTED by `on`, shown in the list when one is given:
// fixed when the entry is installed or its flags hold a bit of `fixedMask`.
void SetProductFlag(ls::ui::WindowHandle list, int item, ProductList* catalogue, bool on, uint32_t fixedMask);
// The sub-products that follow a main product in its Group: on switches on
// those whose OrigFlags hold INSF_SELECTED, off switches all off.
void SetSubProducts(ls::ui::WindowHandle list, int item, ProductList* catalogue, bool on);
// The main product of a sub-product in its Group; the item itself for a
// main product or a sub-product without one.
int GetParentProduct(ProductList* catalogue, int item);
// Switches the entry by the component rules: its sub-products follow it, a
// sub-product can only be on while its main product is, and switching on a
// radio entry switches off the others of its ProductType in its Group.
void CheckNextProducts(ls::ui::WindowHandle list, int item, ProductList* catalogue, bool on);
// The sub-products of every main product as its selection and their
// OrigFlags have them (list 503 of the page).
void ApplySubProductSelection(ls::ui::WindowHandle page, ProductList* catalogue);

// Catalogue entry `item` (from 0); null when the catalogue holds none there.
ProductRecord* CatalogueEntry(ProductList* catalogue, int item);
// The entry of the list's selected item; null when none is selected or the
// catalogue holds none there (an empty catalogue's list shows text 924).
ProductRecord* SelectedEntry(ls::ui::WindowHandle list, ProductList* catalogue);

} // namespace ls::setup
