// The check lists of the components and uninstall pages and their
// selection rules.
#include "CheckLists.h"

#include "Controls.h"
#include "Painting.h"
#include "ProductCatalogue.h"
#include "SetupLog.h"
#include "SetupTexts.h"

namespace ls::setup {

namespace ui = ls::ui;

namespace {

// What a subclassed list keeps in its user data; it goes with the list.
struct CheckListRecord {
    // Empty until the list's procedure has been replaced; CheckListProc uses DefListProc while it
    // is.
    ui::WindowProc previous;
    int mode = kComponentRules;
    ProductList* catalogue = nullptr;
};

// Overlay images 1, 2 and 4 stand for off, on and fixed.
constexpr int kOverlayOf[] = {1, 2, 4};

// A null catalogue counts as empty, which lets the loops and CatalogueEntry take one without a
// test of their own.
int Count(ProductList* catalogue) { return catalogue ? int(catalogue->Count()) : 0; }

bool IsSub(const ProductRecord* p) { return p->InstallFlags & INSF_SUBPRODUCT; }

unsigned Handle(ui::WindowHandle list) { return unsigned(list); }

// `check` indexes the table directly and must be 0, 1 or 2.
uint32_t StateBits(int check) { return ui::lvis::Overlay(kOverlayOf[check]); }

// The record of a list made by SubclassCheckList, null for another list.
CheckListRecord* RecordOf(ui::WindowHandle list) { return reinterpret_cast<CheckListRecord*>(ui::GetWindowData(list)); }

// What the rule mode does for "apply on / off".
void Apply(const CheckListRecord& r, ui::WindowHandle list, int item, bool on) {
    // Under the component rules one input can change several items. In the other mode only this
    // entry changes, and INSF_FIXED keeps its icon fixed.
    if (r.mode == kComponentRules) CheckNextProducts(list, item, r.catalogue, on);
    else SetProductFlag(list, item, r.catalogue, on, INSF_FIXED);
}

// The effect of a handled input on an item in `state`: set (a new state,
// or -1 to keep it) and apply. False: the input is the list view's.
struct Effect {
    // `set` and `on` are separate because a fixed item can keep its icon while its selection flag
    // is still switched.
    bool handled;
    int set;
    bool on;
};

Effect EffectOf(uint32_t message, ui::WParam key, int state) {
    constexpr Effect kPass{false, -1, false};
    const bool fixed = state == kCheckFixed;
    if (message == ui::msg::kLButtonDown) {
        // A click on a fixed icon is consumed and applied as on, without changing the icon first.
        if (fixed) return {true, -1, true};
        return {true, state == kCheckOn ? kCheckOff : kCheckOn, state != kCheckOn};
    }
    switch (key) {
    case ui::key::kSpace:
        // Unlike a click, the space bar on a fixed item is left to the list view.
        if (fixed) return kPass;
        return {true, state == kCheckOn ? kCheckOff : kCheckOn, state != kCheckOn};
    case ui::key::kAdd:
        if (state == kCheckOn) return kPass;
        // Plus on an item that is off turns it on; on a fixed one it only applies the selection.
        // An item already on leaves the key to the list view.
        return {true, fixed ? -1 : kCheckOn, true};
    case ui::key::kSubtract:
        if (state == kCheckOff) return kPass;
        // On a fixed item minus clears INSF_SELECTED through the rules while the icon stays.
        return {true, fixed ? -1 : kCheckOff, false};
    default: return kPass;
    }
}

} // namespace

namespace {

// Empties list `id` of the page (its columns, up to four, and its items)
// and gives its client width. An empty catalogue's list shows one line:
// kNoWindow then. Else the list is subclassed in the rule mode.
ui::WindowHandle BeginFill(ui::WindowHandle page, uint16_t id, int mode, ProductList* catalogue, int& width) {
    const ui::WindowHandle list = ui::GetDlgItem(page, id);
    // Column 0 is deleted each time because the columns behind it move up.
    for (int i = 0; i < 4; ++i) ui::ListDeleteColumn(list, 0);
    ui::ListClear(list);
    width = ui::GetClientRect(list).Width();
    if (Count(catalogue) == 0) {
        // The single line stands for no catalogue entry, so the callers stop on kNoWindow instead
        // of adding their own columns and items.
        ui::ListInsertColumn(list, 0, ui::ListColumnDesc{GetResourceString(925), width});
        ui::ListAddItem(list, GetResourceString(924));
        return ui::kNoWindow;
    }
    // Done on every fill, so that a list already subclassed gets the current catalogue into its
    // record.
    SubclassCheckList(list, mode, catalogue);
    return list;
}

} // namespace

ProductRecord* CatalogueEntry(ProductList* catalogue, int item) {
    if (item < 0 || item >= Count(catalogue)) return nullptr;
    // List items count from 0, catalogue positions from 1: item 0 asks for position 1.
    return static_cast<ProductRecord*>(catalogue->GoTo(item + 1, 1));
}

ProductRecord* SelectedEntry(ui::WindowHandle list, ProductList* catalogue) {
    return CatalogueEntry(catalogue, ui::ListSelection(list));
}

void ListView_SetImageState(ui::WindowHandle list, int item, int state) {
    // Also keeps the lookup in kOverlayOf within its three elements.
    if (state < kCheckOff || state > kCheckFixed) return;
    ui::ListSetItemState(list, item, StateBits(state), ui::lvis::kOverlayMask);
}

int ListView_GetImageState(ui::WindowHandle list, int item) {
    // The overlay number lies from bit 8 up, so overlays 1, 2 and 4 read as 256, 512 and 1024.
    // Whole division by 512 turns them into 0, 1 and 2, and an item without an overlay into 0 as
    // well.
    const int state = int(ui::ListItemState(list, item, ui::lvis::kOverlayMask) / 512);
    DebugLog("ListView_GetImageState(%X,%d) -> %d", Handle(list), item, state);
    return state;
}

void SetProductFlag(ui::WindowHandle list, int item, ProductList* catalogue, bool on, uint32_t fixedMask) {
    DebugLog(">SetProductFlag(%X,%d,%d)", Handle(list), item, on ? 1 : 0);
    if (ProductRecord* p = CatalogueEntry(catalogue, item)) {
        // The flag is written before the icon, because changing the icon notifies the page.
        if (on) p->InstallFlags |= INSF_SELECTED;
        else p->InstallFlags &= ~INSF_SELECTED;
        int state = on ? kCheckOn : kCheckOff;
        // Only the icon is overridden here: switching off an installed product clears
        // INSF_SELECTED and still shows it as fixed.
        if (p->Installed || (p->InstallFlags & fixedMask)) state = kCheckFixed;
        // Without a list the flag alone is changed.
        if (list != ui::kNoWindow) ListView_SetImageState(list, item, state);
    }
    DebugLog("<SetProductFlag(%X,%d,%d)", Handle(list), item, on ? 1 : 0);
}

void SetSubProducts(ui::WindowHandle list, int item, ProductList* catalogue, bool on) {
    DebugLog(">SetSubProducts(%X,%d,%d)", Handle(list), item, on ? 1 : 0);
    const ProductRecord* main = CatalogueEntry(catalogue, item);
    // A sub-product has no followers, so callers may pass any item.
    if (main && !IsSub(main)) {
        const uint32_t group = main->Group;
        for (int i = item + 1;; ++i) {
            const ProductRecord* p = CatalogueEntry(catalogue, i);
            // Relies on sub-products standing directly behind their main product. With a main
            // product at 2, its sub-products at 3 and 4 and another main product at 5, the walk
            // ends at 5.
            if (!p || !IsSub(p) || p->Group != group) break;
            // Switching on leaves sub-products without INSF_SELECTED in OrigFlags as they are; it
            // does not switch them off.
            if (!on) SetProductFlag(list, i, catalogue, false, 0);
            else if (p->OrigFlags & INSF_SELECTED) SetProductFlag(list, i, catalogue, true, 0);
        }
    }
    DebugLog("<SetSubProducts(%X,%d,%d)", Handle(list), item, on ? 1 : 0);
}

int GetParentProduct(ProductList* catalogue, int item) {
    DebugLog(">GetParentProduct(%d)", item);
    const int parent = MainProductOf(catalogue, item);
    DebugLog("<GetParentProduct(%d) -> %d", item, parent);
    return parent;
}

void CheckNextProducts(ui::WindowHandle list, int item, ProductList* catalogue, bool on) {
    DebugLog(">CheckNextProducts(%X,%d,%d)", Handle(list), item, on ? 1 : 0);
    const ProductRecord* p = CatalogueEntry(catalogue, item);
    // Switching off looks at no radio partners, so a radio group can end up with nothing selected.
    if (p && !on) {
        SetProductFlag(list, item, catalogue, false, 0);
        SetSubProducts(list, item, catalogue, false);
    } else if (p) {
        const int parent = GetParentProduct(catalogue, item);
        // The input handler may already have shown the sub-product as on. If its main product is
        // off, this call puts flag and icon back to off.
        if (parent != item) {
            // A sub-product can only be on while its main product is; its icon shows which.
            SetProductFlag(list, item, catalogue, CatalogueEntry(catalogue, parent)->InstallFlags & INSF_SELECTED, 0);
        } else {
            SetProductFlag(list, item, catalogue, true, 0);
            SetSubProducts(list, item, catalogue, true);
        }
        if (p->InstallFlags & INSF_RADIO) {
            // The others of its kind in its group go off: around a main
            // product past the sub-products, around a sub-product up to its
            // main product.
            const bool sub = IsSub(p);
            // Each walk begins beside the item, first upwards and then downwards, so the item
            // never switches itself off.
            for (int step : {-1, 1}) {
                for (int i = item + step;; i += step) {
                    const ProductRecord* q = CatalogueEntry(catalogue, i);
                    // The edge of the catalogue or another Group ends the walk in this direction.
                    if (!q || q->Group != p->Group) break;
                    if (sub && !IsSub(q)) break;
                    if (!sub && IsSub(q)) continue;
                    // Entries of another ProductType, or without INSF_RADIO, keep their state.
                    if ((q->InstallFlags & INSF_RADIO) && q->ProductType == p->ProductType) {
                        SetProductFlag(list, i, catalogue, false, 0);
                        // A main product that loses the radio choice takes its sub-products with
                        // it; for a sub-product this does nothing.
                        SetSubProducts(list, i, catalogue, false);
                    }
                }
            }
        }
    }
    DebugLog("<CheckNextProducts(%X,%d,%d)", Handle(list), item, on ? 1 : 0);
}

void ApplySubProductSelection(ui::WindowHandle page, ProductList* catalogue) {
    const ui::WindowHandle list = ui::GetDlgItem(page, kComponentList);
    for (int i = 0; i < Count(catalogue); ++i) {
        const ProductRecord* p = CatalogueEntry(catalogue, i);
        // Only main products start a pass; their sub-products are reached through them.
        if (!IsSub(p)) SetSubProducts(list, i, catalogue, p->InstallFlags & INSF_SELECTED);
    }
}

void SubclassCheckList(ui::WindowHandle list, int mode, ProductList* catalogue) {
    // A list that has its record must not be subclassed again, or CheckListProc would become its
    // own previous procedure. The images stay those of the first call's mode.
    if (CheckListRecord* r = RecordOf(list)) {
        r->mode = mode;
        r->catalogue = catalogue;
        return;
    }
    auto* record = new CheckListRecord{ui::WindowProc(), mode, catalogue};
    // The record is stored before the procedure is replaced, since CheckListProc finds it through
    // the user data and answers 0 to everything without it.
    ui::SetWindowData(list, reinterpret_cast<intptr_t>(record));
    record->previous = ui::SetWindowProc(list, &CheckListProc);
    const ui::ResourceLibrary& lib = SetupStrings();
    ui::ImageList images;
    images.images = {lib.Icon(111), lib.Icon(112), lib.Icon(mode == kComponentRules ? 114 : 113)};
    // Image i belongs to check state i: overlays 1, 2 and 4 show images 0, 1 and 2.
    for (int i = 0; i < 3; ++i) images.overlays[kOverlayOf[i]] = i;
    ui::ListSetImageList(list, images);
}

ui::LResult CheckListProc(ui::WindowHandle list, uint32_t message, ui::WParam wParam, ui::LParam lParam) {
    CheckListRecord* r = RecordOf(list);
    if (!r) return 0;
    // A copy, so that passing a message on does not depend on the record.
    const ui::WindowProc previous = r->previous;
    auto passOn = [&] {
        return previous ? previous(list, message, wParam, lParam) : ui::DefListProc(list, message, wParam, lParam);
    };
    if (message == ui::msg::kDestroy) {
        // The previous procedure runs while the record still exists. The user data is then cleared
        // before the delete, so a later message finds no dangling pointer.
        const ui::LResult result = passOn();
        ui::SetWindowData(list, 0);
        delete r;
        return result;
    }
    // Stays -1 for other messages and for clicks beside an icon; no catalogue entry matches it,
    // and the message is passed on.
    int item = -1;
    if (message == ui::msg::kLButtonDown) {
        const ui::ListHit hit = ui::ListHitTest(list, ui::PointOf(lParam));
        if (hit.onIcon) item = hit.item;
    } else if (message == ui::msg::kKeyDown) {
        item = ui::ListSelection(list);
    }
    // Only an item that shows a catalogue entry has a check.
    if (!CatalogueEntry(r->catalogue, item)) return passOn();
    const Effect e = EffectOf(message, wParam, ListView_GetImageState(list, item));
    if (!e.handled) return passOn();
    // The new icon is shown before the rules run, because they may correct it.
    if (e.set >= 0) ListView_SetImageState(list, item, e.set);
    Apply(*r, list, item, e.on);
    // A handled input does not reach the previous procedure.
    return 0;
}

void FillComponentList(ui::WindowHandle page, ProductList* catalogue) {
    int w = 0;
    const ui::WindowHandle list = BeginFill(page, kComponentList, kComponentRules, catalogue, w);
    if (!list) return;
    ui::ListInsertColumn(list, 0, ui::ListColumnDesc{GetResourceString(925), w / 3});
    ui::ListInsertColumn(list, 1, ui::ListColumnDesc{GetResourceString(926), w / 3});
    // The last column gives up the width of a scroll bar, so that the three still fit beside one.
    ui::ListInsertColumn(list, 2, ui::ListColumnDesc{GetResourceString(954), w / 3 - ui::kScrollBarWidth});
    for (int i = 0; i < Count(catalogue); ++i) {
        const ProductRecord* p = CatalogueEntry(catalogue, i);
        const int check = p->Installed ? kCheckFixed : p->InstallFlags & INSF_SELECTED ? kCheckOn : kCheckOff;
        // The item is inserted without text of its own; the page supplies it on request through
        // ComponentItemText.
        ui::ListInsertItem(list, i, ui::ListItemDesc{"", true, 0, StateBits(check)});
    }
    ui::ListSelect(list, 0);
    // Needs all items in place, since it sets the icons of those behind each main product.
    ApplySubProductSelection(page, catalogue);
}

void FillUninstallList(ui::WindowHandle page, ProductList* catalogue) {
    int w = 0;
    const ui::WindowHandle list = BeginFill(page, kUninstallList, kSingleEntries, catalogue, w);
    if (!list) return;
    ui::ListInsertColumn(list, 0, ui::ListColumnDesc{GetResourceString(925), 2 * (w / 3)});
    ui::ListInsertColumn(list, 1, ui::ListColumnDesc{GetResourceString(926), w / 3 - ui::kScrollBarWidth});
    for (int i = 0; i < Count(catalogue); ++i) {
        const ProductRecord* p = CatalogueEntry(catalogue, i);
        // INSF_FIXED wins over INSF_SELECTED when an entry has both.
        const int check = p->InstallFlags & INSF_FIXED      ? kCheckFixed
                          : p->InstallFlags & INSF_SELECTED ? kCheckOn
                                                            : kCheckOff;
        ui::ListInsertItem(
            list, i, ui::ListItemDesc{std::string(IsSub(p) ? "  " : "") + p->Product, false, 0, StateBits(check)});
        // Here the texts are stored in the list itself, so the page need not answer text requests
        // for them.
        ui::ListSetItemText(list, i, 1, p->Version);
    }
    ui::ListSelect(list, 0);
}

std::string ComponentItemText(ProductList* catalogue, int item, int column) {
    const ProductRecord* p = CatalogueEntry(catalogue, item);
    // A request for an item outside the catalogue gets an empty text.
    if (!p) return std::string();
    switch (column) {
    case 0: return p->Product;
    case 1: return p->Version;
    case 2: return p->PreviousInstall ? p->PreviousInstall->AbortReason : p->AbortReason;
    default: return std::string();
    }
}

} // namespace ls::setup
