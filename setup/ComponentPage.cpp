// The components page (105) of the install wizard: the component list, the
// selected product's target folder, the required and the free space, and
// the checks at Next.
#include <algorithm>
#include <cctype>
#include <cstring>
#include <string>
#include <strings.h>

#include "BoundedText.h"
#include "CheckLists.h"
#include "Controls.h"
#include "Dialogs.h"
#include "DrivePaths.h"
#include "ProductCatalogue.h"
#include "SetupLog.h"
#include "SetupPaths.h"
#include "SetupRun.h"
#include "SetupTexts.h"
#include "SetupWindows.h"
#include "SetupWizard.h"
#include "Sheets.h"
#include "WizardPages.h"

namespace ls::setup {

namespace ui = ls::ui;
namespace pf = ls::platform;
using ui::LParam;
using ui::LResult;
using ui::WindowHandle;
using ui::WParam;

namespace {

enum : uint16_t {
    kTarget = 603,
    kChange = 204,
    kRequired = 320,
    kFreeLabel = 321,
    kFree = 322,
};

constexpr uint32_t kMegabyte = 1u << 20;
// The folder dialog shows folders of the file system only.
constexpr uint32_t kFileSystemFolders = 0x0001;

template <size_t N> void CopyPath(char (&out)[N], const std::string& path) {
    out[0] = 0;
    ls::BoundedAppend(out, N, path.c_str());
}

ProductRecord* Selected(WindowHandle page) {
    return SelectedEntry(ui::GetDlgItem(page, kComponentList), Wizard().catalogue);
}
int Count(ProductList* catalogue) { return catalogue ? catalogue->Count() : 0; }

bool IsSubProduct(const ProductRecord* p) { return p->InstallFlags & INSF_SUBPRODUCT; }
// The target of an update or of an installed product stays where it is.
bool TargetFixed(const ProductRecord* p) { return (p->InstallFlags & INSF_UPDATE) || p->Installed; }

void ShowMegabytes(WindowHandle page, uint16_t id, uint64_t bytes) {
    char text[64];
    FormatText(text, sizeof text, "%lu MBytes", static_cast<unsigned long>(bytes / kMegabyte));
    ui::SetDlgItemText(page, id, text);
}

// A sub-product goes into its main product's folder: the target edit and
// the folder dialog are not offered for it.
void UpdateTargetPathControls(WindowHandle page) {
    const WindowHandle edit = ui::GetDlgItem(page, kTarget);
    const WindowHandle change = ui::GetDlgItem(page, kChange);
    const ProductRecord* p = Selected(page);
    if (!p) {
        ui::EnableWindow(change, false);
        ui::EnableWindow(edit, false);
        return;
    }
    const bool fixed = TargetFixed(p);
    ui::EnableWindow(change, !fixed && !IsSubProduct(p));
    ui::EnableWindow(edit, !IsSubProduct(p));
    ui::SetEditReadOnly(edit, fixed);
    ui::SetWindowText(edit, p->ManufacturerPath);
}

// What the products whose icon is on need (fixed ones are installed).
void UpdateWizSpaceNeedField(WindowHandle page) {
    ProductList* catalogue = Wizard().catalogue;
    const WindowHandle list = ui::GetDlgItem(page, kComponentList);
    uint64_t bytes = 0;
    for (int i = 0; i < Count(catalogue); ++i)
        if (ListView_GetImageState(list, i) == kCheckOn) bytes += GetProductSpaceRequired(CatalogueEntry(catalogue, i));
    ShowMegabytes(page, kRequired, bytes);
}

// The free space of the file system that the target typed lies on.
void UpdateWizFreeSpaceField(WindowHandle page) {
    pf::FileSystemSpace space;
    const bool known = Selected(page) && pf::FileSystemOf(ui::GetWindowText(ui::GetDlgItem(page, kTarget)), space);
    ui::ShowWindow(ui::GetDlgItem(page, kFreeLabel), known);
    ui::ShowWindow(ui::GetDlgItem(page, kFree), known);
    if (known) ShowMegabytes(page, kFree, space.freeBytes);
}

// Back, and Next when a product's icon is on or fixed.
void UpdateWizButtons(WindowHandle page) {
    ui::SheetSetWizardButtons(SheetOf(page),
                              ui::wizb::kBack | (AnyChecked(page, kComponentList) ? ui::wizb::kNext : 0));
}

void UpdatePage(WindowHandle page) {
    UpdateTargetPathControls(page);
    UpdateWizSpaceNeedField(page);
    UpdateWizFreeSpaceField(page);
    UpdateWizButtons(page);
}

// The edit's text becomes the selected product's target (not a sub-product's).
void TakeTarget(WindowHandle page, ProductRecord* p) {
    if (IsSubProduct(p) || TargetFixed(p)) return;
    p->DestPath[0] = 0;
    CopyPath(p->ManufacturerPath, ui::GetWindowText(ui::GetDlgItem(page, kTarget)));
    SubProductsFollowMain(Wizard().catalogue);
}

void ChangeFolder(WindowHandle page) {
    ProductRecord* p = Selected(page);
    if (!p) return;
    char chosen[kPathSize] = "";
    const std::string title = GetResourceString(945);
    const int r = BrowseForFolder(chosen, title.c_str(), p->ManufacturerPath, kFileSystemFolders);
    if (r == 2) MsgBoxWarning(GetResourceString(927), SheetOf(page));
    if (r != 0 || ::strcasecmp(chosen, p->ManufacturerPath) == 0) return;
    CopyPath(p->ManufacturerPath, chosen);
    SubProductsFollowMain(Wizard().catalogue);
    UpdateTargetPathControls(page);
    UpdateWizFreeSpaceField(page);
}

// Whether the focus is on a control of the page (not on the sheet's buttons).
bool FocusOnPage(WindowHandle page) {
    for (WindowHandle w = ui::GetFocus(); w != ui::kNoWindow; w = ui::GetParent(w))
        if (w == page) return true;
    return false;
}

// The target edit lost the focus: a valid target is taken. A refused one is
// told (and undone) while the focus stays on the page; when it went to a
// button of the sheet, that button's own step decides (Next checks and
// tells), so that one click shows one box.
void TargetLeft(WindowHandle page) {
    ProductRecord* p = Selected(page);
    if (!p || TargetFixed(p) || IsSubProduct(p) || !CheckTargetPath(page, FocusOnPage(page))) return;
    TakeTarget(page, p);
    UpdateWizFreeSpaceField(page);
}

bool NextAllowed(WindowHandle page) {
    ProductList* catalogue = Wizard().catalogue;
    if (ProductRecord* p = Selected(page); p && !TargetFixed(p) && !IsSubProduct(p)) {
        if (!CheckTargetPath(page)) return false;
        TakeTarget(page, p);
    }
    SubProductsFollowMain(catalogue);
    if (!CheckFreeSpace(page, catalogue) || !ConfirmRootTarget(page, catalogue)) return false;
    // The components were chosen by the user.
    Run().userMode = true;
    return true;
}

// The handlers but the list's text requests and Cancel keep off each other:
// their boxes and the folder dialog dispatch messages meanwhile.
class Busy {
public:
    Busy() : taken_(!Wizard().componentsBusy) { Wizard().componentsBusy = true; }
    ~Busy() {
        if (taken_) Wizard().componentsBusy = false;
    }
    bool Taken() const { return taken_; }

private:
    bool taken_;
};

} // namespace

LResult ComponentPageProc(WindowHandle page, uint32_t message, WParam wParam, LParam lParam) {
    if (message == ui::msg::kInitDialog) {
        InitWizardPage(page, lParam);
        SetDlgItemFontWeight(ui::GetDlgItem(page, 314), 700);
        ui::SetEditLimit(ui::GetDlgItem(page, kTarget), kPathSize - 1);
        FillComponentList(page, Wizard().catalogue);
        return 0;
    }
    const uint32_t code = NotifyCode(message, lParam);
    if (code == ui::psn::kQueryCancel) {
        Answer(lParam, ConfirmCancelPage(page));
        return 0;
    }
    if (code == ui::lvn::kGetDispInfo && NotifyFrom(lParam) == kComponentList) {
        auto* request = reinterpret_cast<ui::ListTextRequest*>(lParam);
        request->text = ComponentItemText(Wizard().catalogue, request->item, request->subItem);
        return 0;
    }
    if (message != ui::msg::kCommand && code != ui::psn::kSetActive && code != ui::lvn::kItemChanged &&
        code != ui::psn::kWizNext && code != ui::psn::kWizBack)
        return 0;
    const Busy busy;
    if (!busy.Taken()) {
        // Another handler runs: Next and Back stay on the page.
        if (code == ui::psn::kWizNext || code == ui::psn::kWizBack) Answer(lParam, -1);
        return 0;
    }
    if (message == ui::msg::kCommand) {
        if (ui::LowWord(wParam) == kChange && ui::HighWord(wParam) == ui::bn::kClicked) ChangeFolder(page);
        if (ui::LowWord(wParam) == kTarget && ui::HighWord(wParam) == ui::en::kKillFocus) TargetLeft(page);
        return 0;
    }
    switch (code) {
    case ui::psn::kSetActive:
        TextsChanged(page, kComponentPage);
        UpdatePage(page);
        break;
    case ui::lvn::kItemChanged:
        if (NotifyFrom(lParam) == kComponentList) UpdatePage(page);
        break;
    case ui::psn::kWizNext: Answer(lParam, NextAllowed(page) ? LResult(kOverviewPage) : -1); break;
    case ui::psn::kWizBack: Answer(lParam, BackPageOf(kComponentPage, Wizard().catalogue)); break;
    default: break;
    }
    return 0;
}

// ---- the checks

bool CheckTargetPath(WindowHandle page, bool tell) {
    const WindowHandle edit = ui::GetDlgItem(page, kTarget);
    const std::string text = ui::GetWindowText(edit);
    std::string path = text; // '/' separates parts as '\' does
    std::replace(path.begin(), path.end(), '/', '\\');
    auto refuse = [&]() {
        DebugLog("<CheckTargetPath(%s) -> 0", text.c_str());
        if (!tell) return false;
        MsgBoxWarning(GetResourceString(927), SheetOf(page));
        ui::EditUndo(edit);
        return false;
    };
    if (path.size() < 3) return refuse();
    if (path[1] != ':' && path[1] != '\\') return refuse();
    // Only a full path on a drive can be a target: not a network path (there
    // are no network drives), not one relative to a drive's current folder,
    // none that climbs with "..", none too long for the installer's buffers.
    const bool drivePath = path[1] == ':' && std::isalpha(static_cast<unsigned char>(path[0])) && path[2] == '\\';
    if (!drivePath || HasPathPart(path, "..") || path.size() >= kPathSize) return refuse();
    return true;
}

bool CheckFreeSpace(WindowHandle page, ProductList* catalogue, FreeSpaceQuery query) {
    const ProductRecord* first = FindVolumeShortOfSpace(catalogue, query);
    if (!first) return true;
    char text[512];
    const std::string format = GetResourceString(929);
    FormatText(text, sizeof text, format.c_str(), first->ManufacturerPath[0]);
    MsgBoxWarning(text, SheetOf(page));
    return false;
}

bool ConfirmRootTarget(WindowHandle page, ProductList* catalogue) {
    const ProductRecord* first = nullptr;
    for (int i = 0; i < Count(catalogue) && !first; ++i)
        if (CatalogueEntry(catalogue, i)->InstallFlags & INSF_SELECTED) first = CatalogueEntry(catalogue, i);
    if (!first || first->ManufacturerPath[1] != ':') return false;
    if (std::strlen(first->ManufacturerPath) > 3) return true;
    // German asks with the product's name, English with the drive alone.
    char text[1024];
    const std::string format = GetResourceString(928);
    if (Run().language == 0) FormatText(text, sizeof text, format.c_str(), first->Product, first->ManufacturerPath[0]);
    else FormatText(text, sizeof text, format.c_str(), first->ManufacturerPath[0]);
    return MsgBoxQuestion(text, ui::mb::kYesNo, SheetOf(page), ui::mb::kIdYes) == ui::mb::kIdYes;
}

} // namespace ls::setup
