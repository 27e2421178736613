// The installer's wizards: the sheets, the route through the install
// wizard's pages, and the pages but the components page (ComponentPage.cpp).
#include "SetupWizard.h"

#include <cstring>
#include <string>
#include <vector>

#include "BoundedText.h"
#include "CheckLists.h"
#include "Controls.h"
#include "Dialogs.h"
#include "File.h"
#include "FolderFiles.h"
#include "InstallEngine.h"
#include "PathEllipsis.h"
#include "ProductCatalogue.h"
#include "SetupLog.h"
#include "SetupMemory.h"
#include "SetupPaths.h"
#include "SetupRun.h"
#include "SetupStart.h"
#include "SetupTexts.h"
#include "SetupWindows.h"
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

// The controls the pages work on.
enum : uint16_t {
    kLanguageList = 501,
    kLicenceText = 601,
    kAccept = 401,
    kDecline = 402,
    kStandardMode = 403,
    kUserMode = 404,
    kOverviewText = 604,
    kResultText = 605,
    kUninstallHeading = 330,
    kUninstallGroup = 801,
};

// ---- the welcome page (101)

// The language chosen in the list: the page, the sheet's title and buttons
// and the main window's title change at once. Next while a language is
// selected.
void ApplyLanguageChoice(WindowHandle page) {
    WindowHandle sheet = SheetOf(page);
    const int chosen = ui::ListSelection(ui::GetDlgItem(page, kLanguageList));
    // A negative index means no row is selected. Next is taken away and the run keeps the language
    // it has, so the wizard cannot go on from an empty selection.
    if (chosen < 0) {
        ui::SheetSetWizardButtons(sheet, 0);
        return;
    }
    uint16_t& memory = Wizard().LanguageMemory(kWelcomePage);
    SetupRun& run = Run();
    // Two cases need the work: another language was chosen, or the page was last texted in a
    // language that is not the run's. When both match, as on coming Back to this page, only the
    // button is set again.
    if (chosen != run.language || memory != run.language) {
        // Must come first: the strings fetched below are meant to be those of the new language.
        SetLanguage(uint16_t(chosen));
        CopyResourceString(947, run.languageName, sizeof run.languageName);
        LoadProgramTexts(); // window title and message caption in the new language
        ui::SetWindowText(ui::GetDlgItem(page, kLanguageList), GetResourceString(946));
        ui::SheetSetTitle(sheet, run.windowTitle);
        if (run.mainWindow != ui::kNoWindow) ui::SetWindowText(run.mainWindow, run.windowTitle);
        ReloadControlTexts(page); // the sheet's buttons follow SetLanguage
        // Written last and through the reference, so it lands in the wizard state's slot for this
        // page and the next call with the same row does nothing.
        memory = run.language;
    }
    ui::SheetSetWizardButtons(sheet, ui::wizb::kNext);
}

// Coming to the page and a change in the list both end in ApplyLanguageChoice, which is therefore
// written to be called repeatedly.
LResult WelcomePageProc(WindowHandle page, uint32_t message, WParam, LParam lParam) {
    if (message == ui::msg::kInitDialog) {
        InitWizardPage(page, lParam);
        SetDlgItemFontFace(ui::GetDlgItem(page, 301), "Ariel", 12, 700);
        const WindowHandle list = ui::GetDlgItem(page, kLanguageList);
        ui::SetWindowText(list, GetResourceString(946)); // the title of its one column
        ui::ImageList flags;
        flags.images = {SetupStrings().Icon(115), SetupStrings().Icon(116)}; // German, English
        ui::ListSetImageList(list, flags);
        ui::ListClear(list);
        // One item per language the string table has a name for.
        for (uint32_t n = 0; SetupStrings().String(947 + 1000 * n); ++n)
            ui::ListInsertItem(list, -1, ui::ListItemDesc{SetupStrings().String(947 + 1000 * n), false, int(n)});
        // The row number is the language number: language n is named by string 947 + 1000 x n
        // (947, 1947, 2947) and appended as row n. The loop stops at the first name missing, so a
        // gap hides the languages after it. ApplyLanguageChoice takes the selected row as a
        // language in the same way, so the rows must stay unsorted and complete.
        ui::ListSelect(list, Run().language);
        return 0;
    }
    // The code is 0 for messages that are no notification. NotifyFrom reads through lParam, so it
    // stands behind a test of the code and must stay there.
    const uint32_t code = NotifyCode(message, lParam);
    if (code == ui::psn::kSetActive || (code == ui::lvn::kItemChanged && NotifyFrom(lParam) == kLanguageList))
        ApplyLanguageChoice(page);
    else if (code == ui::psn::kWizNext) Answer(lParam, NextPageOf(kWelcomePage, Wizard().catalogue));
    else if (code == ui::psn::kQueryCancel) Answer(lParam, ConfirmCancelPage(page));
    return 0;
}

// ---- the licence page (102)

void LicenceButtons(WindowHandle page) {
    // Only the accept button is asked: declined, or neither of the two checked, leaves Back alone.
    const bool accepted = ui::IsDlgButtonChecked(page, kAccept) == ui::kChecked;
    ui::SheetSetWizardButtons(SheetOf(page), ui::wizb::kBack | (accepted ? ui::wizb::kNext : 0));
}

LResult LicencePageProc(WindowHandle page, uint32_t message, WParam wParam, LParam lParam) {
    if (message == ui::msg::kInitDialog) {
        InitWizardPage(page, lParam);
        SetDlgItemFontWeight(ui::GetDlgItem(page, 303), 700);
        // Declined is set only when the dialog is made. Coming back to the page later keeps the
        // user's choice, and LicenceButtons reads it again at each activation.
        ui::CheckDlgButton(page, kAccept, ui::kUnchecked);
        ui::CheckDlgButton(page, kDecline, ui::kChecked);
        return 0;
    }
    if (message == ui::msg::kCommand && ui::HighWord(wParam) == ui::bn::kClicked) {
        if (ui::LowWord(wParam) == kAccept || ui::LowWord(wParam) == kDecline) LicenceButtons(page);
        return 0;
    }
    switch (NotifyCode(message, lParam)) {
    case ui::psn::kSetActive:
        // The file is loaded only when the language differs from the one the page last showed.
        // After a failure LicenceFailure has already asked for the end of the run, so the buttons
        // are left alone. TextsChanged has stored the language by then, so the load is not tried a
        // second time for it.
        if (TextsChanged(page, kLicencePage) && !LoadLicenceText(page)) return 0;
        LicenceButtons(page);
        break;
    case ui::psn::kWizNext:
        // With products installed the user chooses the components.
        if (CountInstalledOrUpdates(Wizard().catalogue) != 0) Run().userMode = true;
        // NextPageOf goes by the same count: with anything installed it skips the mode page, whose
        // buttons would otherwise set userMode. That is why the mode is set here.
        Answer(lParam, NextPageOf(kLicencePage, Wizard().catalogue));
        break;
    case ui::psn::kWizBack: Answer(lParam, BackPageOf(kLicencePage, Wizard().catalogue)); break;
    case ui::psn::kQueryCancel: Answer(lParam, ConfirmCancelPage(page)); break;
    default: break;
    }
    return 0;
}

// ---- the mode page (103)

LResult ModePageProc(WindowHandle page, uint32_t message, WParam wParam, LParam lParam) {
    if (message == ui::msg::kInitDialog) {
        InitWizardPage(page, lParam);
        SetDlgItemFontWeight(ui::GetDlgItem(page, 305), 700);
        ui::CheckDlgButton(page, kStandardMode, ui::kChecked);
        ui::CheckDlgButton(page, kUserMode, ui::kUnchecked);
        // The target is chosen on the components page.
        for (uint16_t id : {uint16_t(310), uint16_t(602), uint16_t(203)})
            ui::ShowWindow(ui::GetDlgItem(page, id), false);
        return 0;
    }
    if (message == ui::msg::kCommand && ui::HighWord(wParam) == ui::bn::kClicked) {
        // The choice goes into the run at the click, not at Next, because NextPageOf and
        // BackPageOf read userMode to decide between the components page and the way straight to
        // the overview.
        if (ui::LowWord(wParam) == kStandardMode) Run().userMode = false;
        if (ui::LowWord(wParam) == kUserMode) Run().userMode = true;
        return 0;
    }
    switch (NotifyCode(message, lParam)) {
    case ui::psn::kSetActive:
        TextsChanged(page, kModePage);
        ui::SheetSetWizardButtons(SheetOf(page), ui::wizb::kBack | ui::wizb::kNext);
        break;
    case ui::psn::kWizNext: Answer(lParam, NextPageOf(kModePage, Wizard().catalogue)); break;
    case ui::psn::kWizBack: Answer(lParam, BackPageOf(kModePage, Wizard().catalogue)); break;
    case ui::psn::kQueryCancel: Answer(lParam, ConfirmCancelPage(page)); break;
    default: break;
    }
    return 0;
}

// ---- the overview page (106): Next installs

LResult OverviewPageProc(WindowHandle page, uint32_t message, WParam, LParam lParam) {
    if (message == ui::msg::kInitDialog) {
        InitWizardPage(page, lParam);
        SetDlgItemFontWeight(ui::GetDlgItem(page, 323), 700);
        return 0;
    }
    const WindowHandle sheet = SheetOf(page);
    switch (NotifyCode(message, lParam)) {
    // The text is built anew at each activation, since the user may have gone Back and changed the
    // selection or the target.
    case ui::psn::kSetActive: {
        TextsChanged(page, kOverviewPage);
        const std::string format = GetResourceString(934);
        ui::SetDlgItemText(page, kOverviewText, OverviewText(Wizard().catalogue, format.c_str()));
        ui::SheetSetWizardButtons(sheet, ui::wizb::kBack | ui::wizb::kNext);
        break;
    }
    // The installation runs inside this notification, so the sheet stays on this page until it
    // returns. Between the two Working calls ConfirmCancelPage turns down any attempt to close.
    case ui::psn::kWizNext:
        Working(sheet, true);
        InstallSelectedProducts(sheet, Wizard().catalogue);
        Working(sheet, false);
        // Set whatever became of the single products: from here on, closing the finish page counts
        // as Finish and no longer asks whether to cancel.
        Wizard().installed = true;
        // Back is left out, so the choices cannot be changed once the installation has run.
        ui::SheetSetWizardButtons(sheet, ui::wizb::kNext);
        Answer(lParam, kFinishPage);
        break;
    case ui::psn::kWizBack: Answer(lParam, BackPageOf(kOverviewPage, Wizard().catalogue)); break;
    case ui::psn::kQueryCancel: Answer(lParam, ConfirmCancelPage(page)); break;
    default: break;
    }
    return 0;
}

// ---- the finish page (107)

// Finish, and closing the sheet once the installation has run.
void FinishInstallation(WindowHandle page) { EndWizardRun(SheetOf(page)); }

LResult FinishPageProc(WindowHandle page, uint32_t message, WParam, LParam lParam) {
    if (message == ui::msg::kInitDialog) {
        InitWizardPage(page, lParam);
        SetDlgItemFontFace(ui::GetDlgItem(page, 326), "Ariel", 12, 700);
        // Hiding the button does not rule out closing the sheet by other means, so kQueryCancel is
        // still handled below.
        ui::ShowWindow(ui::SheetButton(SheetOf(page), ui::sheetid::kCancel), false);
        return 0;
    }
    switch (NotifyCode(message, lParam)) {
    case ui::psn::kSetActive: {
        TextsChanged(page, kFinishPage);
        // Copies, so that all three formats are valid together whatever a later GetResourceString
        // call does with its result.
        const std::string entry = GetResourceString(934), state = GetResourceString(935),
                          reason = GetResourceString(936);
        ui::SetDlgItemText(page, kResultText,
                           ResultText(Wizard().catalogue, entry.c_str(), state.c_str(), reason.c_str()));
        ui::SheetSetWizardButtons(SheetOf(page), ui::wizb::kFinish);
        break;
    }
    case ui::psn::kWizFinish: FinishInstallation(page); break;
    case ui::psn::kQueryCancel:
        // The installation has run: what is left is Finish's work.
        if (Wizard().installed) FinishInstallation(page);
        else Answer(lParam, ConfirmCancelPage(page));
        break;
    default: break;
    }
    return 0;
}

// ---- the uninstall page (108): Finish removes

void UninstallButtons(WindowHandle page) {
    // Finish starts the removal on this page, so it stays disabled until at least one entry is
    // ticked.
    ui::SheetSetWizardButtons(SheetOf(page),
                              AnyChecked(page, kUninstallList) ? ui::wizb::kFinish : ui::wizb::kDisabledFinish);
}

// The selected entry's target, shortened to fit its control.
void ShowSelectedTargetPath(WindowHandle page) {
    constexpr uint16_t kTarget = 331;
    ProductList* catalogue = Wizard().catalogue;
    if (!catalogue || catalogue->Count() == 0) {
        ui::SetDlgItemText(page, kTarget, "");
        return;
    }
    const ProductRecord* p = SelectedEntry(ui::GetDlgItem(page, kUninstallList), catalogue);
    // With entries in the list but none selected, the path shown last stays; only an empty or
    // missing catalogue clears it.
    if (!p) return;
    char shown[kPathSize];
    const WindowHandle control = ui::GetDlgItem(page, kTarget);
    // When the path cannot be shortened, the control gets it in full.
    ui::SetWindowText(
        control, ShortenPathToFit(control, p->ManufacturerPath, shown, sizeof shown) ? shown : p->ManufacturerPath);
}

// True once the removal has run and the run has ended, false when the user did not confirm. The
// caller turns false into the answer 1, which keeps the sheet open.
bool RemoveSelection(WindowHandle page) {
    const WindowHandle sheet = SheetOf(page);
    // In quiet mode no box appears and the answer is OK, so the removal goes ahead unasked.
    if (MsgBoxQuestion(GetResourceString(932), ui::mb::kOkCancel, sheet, ui::mb::kIdOk) != ui::mb::kIdOk) {
        ShowForeground(sheet, true);
        return false;
    }
    DeleteDlgItemFonts(sheet);
    Working(sheet, true);
    UninstallSelectedProducts(sheet, Wizard().catalogue);
    Working(sheet, false);
    ui::SheetSetWizardButtons(sheet, ui::wizb::kFinish);
    // The run is ended while the sheet still exists, as it serves as the owner; the sheet itself
    // closes only after the caller's answer of 0.
    EndWizardRun(sheet);
    return true;
}

LResult UninstallPageProc(WindowHandle page, uint32_t message, WParam, LParam lParam) {
    if (message == ui::msg::kInitDialog) {
        InitWizardPage(page, lParam);
        SetDlgItemFontFace(ui::GetDlgItem(page, 329), "Ariel", 12, 700);
        ui::SheetSetFinishText(SheetOf(page), GetResourceString(205));
        return 0;
    }
    const uint32_t code = NotifyCode(message, lParam);
    if (code == ui::psn::kSetActive) {
        SetDlgItemString(page, kUninstallHeading, GetResourceString(930));
        SetDlgItemString(page, kUninstallGroup, GetResourceString(931));
        // The list comes first: the path and the state of Finish are both read from its rows.
        FillUninstallList(page, Wizard().catalogue);
        ShowSelectedTargetPath(page);
        UninstallButtons(page);
    } else if (code == ui::lvn::kItemChanged && NotifyFrom(lParam) == kUninstallList) {
        UninstallButtons(page);
        ShowSelectedTargetPath(page);
    } else if (code == ui::psn::kWizFinish) {
        Answer(lParam, RemoveSelection(page) ? 0 : 1);
    } else if (code == ui::psn::kQueryCancel) {
        Answer(lParam, ConfirmCancelPage(page));
    }
    return 0;
}

// ---- the sheets

struct PageEntry {
    uint32_t id;
    ui::WindowProc proc;
};

// Runs the sheet of the pages modally over the owner; the run ends here
// when no page ended it, and the catalogue goes once the sheet is gone.
void RunWizardSheet(WindowHandle owner, ProductList* catalogue, std::initializer_list<PageEntry> pages) {
    SetupRun& run = Run();
    // The state is one static object that outlives a sheet. Without the reset, an `installed` or a
    // remembered language from an earlier wizard would still count in this one.
    Wizard() = WizardState{};
    Wizard().catalogue = catalogue;
    ui::SheetDesc desc;
    desc.library = &SetupStrings();
    desc.owner = owner;
    desc.caption = run.windowTitle;
    desc.wizard = true;
    desc.style = 0;
    for (const PageEntry& p : pages) desc.pages.push_back(ui::PageDesc{p.id, "", p.proc, 0});
    // A page can end the run while the sheet is still up and its pages still read the catalogue.
    // The flag covers exactly that time; the release follows below.
    run.catalogueInUse = true;
    const int result = ui::RunPropertySheet(desc);
    run.catalogueInUse = false;
    DebugLog("<RunPropertySheet() -> %d", result);
    // Reached without EndOfRun when no page called EndWizardRun, for example after the licence
    // text failed to load. The flag is set before EndOfRun so that the run ends as cancelled, and
    // the owner stands in for the sheet, which is gone.
    if (!run.endOfRunDone) {
        run.cancelled = true;
        EndOfRun(owner);
    }
    ReleaseRunCatalogue();
    // Drops the pointer to the catalogue just released, so that nothing can reach it through
    // Wizard().
    Wizard() = WizardState{};
}

} // namespace

// ---- what the pages share (WizardPages.h)

WizardState& Wizard() {
    // The one state all pages share. It is handed out by reference, so RunWizardSheet can replace
    // its contents in place.
    static WizardState state;
    return state;
}

uint16_t& WizardState::LanguageMemory(uint32_t page) {
    static uint16_t none = kNoLanguage;
    // Slots count from the welcome page: 103 gives 2, 108 gives 7. A number below 101 wraps round
    // to a huge unsigned value (100 gives 4294967295), so the one comparison below catches ids on
    // both sides of the array and sends them to `none`.
    const uint32_t index = page - kWelcomePage;
    return index < std::size(languageMemory) ? languageMemory[index] : none;
}

void InitWizardPage(WindowHandle page, LParam) { CentreWindow(SheetOf(page)); }

// Each page remembers the language it was last texted in, so a change made while it was hidden is
// caught up when it is next shown. If the welcome page switches from 0 to 1, the licence page
// finds 0 against 1, reloads its texts and returns true; the next visit returns false.
bool TextsChanged(WindowHandle page, uint32_t id) {
    uint16_t& memory = Wizard().LanguageMemory(id);
    if (memory == Run().language) return false;
    ReloadControlTexts(page);
    memory = Run().language;
    return true;
}

// The result is meant for Answer to kQueryCancel: 1 keeps the sheet open, 0 lets it close. On a
// confirmed cancel, ConfirmCancel has already set the run's cancelled flag before the run is ended
// here.
int ConfirmCancelPage(WindowHandle page) {
    // The installation or the removal runs: closing waits for it.
    if (Wizard().working) return 1;
    const WindowHandle sheet = SheetOf(page);
    if (!ConfirmCancel(sheet)) return 1;
    EndWizardRun(sheet);
    return 0;
}

void EndWizardRun(WindowHandle sheet) {
    DebugLog(">EndWizardRun()");
    // Done while the controls still exist, since the fonts are kept by the controls.
    DeleteDlgItemFonts(sheet);
    EndOfRun(sheet);
}

// Called in pairs around the installation or the removal. On the way out, the waiting input is
// dropped first, while the flag is still set and Cancel still disabled, so that a click made
// during the work cannot close the sheet.
void Working(WindowHandle sheet, bool working) {
    // What was clicked or typed while the work ran does nothing afterwards either.
    if (!working) ui::KeepDrawn();
    Wizard().working = working;
    SetWaitCursor(working);
    // Only the start touches the wizard buttons. Afterwards they are still off, and the caller
    // must set those that suit its page.
    if (working) ui::SheetSetWizardButtons(sheet, 0);
    ui::EnableWindow(ui::SheetButton(sheet, ui::sheetid::kCancel), !working);
}

bool AnyChecked(WindowHandle page, uint16_t id) {
    const WindowHandle list = ui::GetDlgItem(page, id);
    const int count = Wizard().catalogue ? Wizard().catalogue->Count() : 0;
    // Row i of the list is taken for entry i of the catalogue, so the list must hold the entries
    // complete and in that order. Anything but kCheckOff counts as ticked; without a catalogue
    // nothing does.
    for (int i = 0; i < count; ++i)
        if (ListView_GetImageState(list, i) != kCheckOff) return true;
    return false;
}

// Only for kNotify is lParam a pointer to a header, so it is not touched for other messages. They
// give 0, which the page procedures treat as nothing to do.
uint32_t NotifyCode(uint32_t message, LParam lParam) {
    return message == ui::msg::kNotify ? reinterpret_cast<const ui::NotifyHeader*>(lParam)->code : 0;
}

uint16_t NotifyFrom(LParam lParam) { return reinterpret_cast<const ui::NotifyHeader*>(lParam)->id; }

// Only for the sheet's own notifications (ui::psn): a list's notification is not a SheetNotify,
// and the write would go to the wrong place.
void Answer(LParam lParam, LResult result) { reinterpret_cast<ui::SheetNotify*>(lParam)->result = result; }

WindowHandle SheetOf(WindowHandle page) { return ui::GetParent(page); }

// ---- the route

uint32_t NextPageOf(uint32_t page, ProductList* catalogue) {
    // Example with 3 entries: none installed leads 101, 102, 103; one installed leads 101, 102,
    // 105; all 3 installed lead 101, 105. A missing catalogue counts as one with no entries.
    const int entries = catalogue ? catalogue->Count() : 0;
    const int installed = CountInstalledOrUpdates(catalogue);
    switch (page) {
    case kWelcomePage: return entries == 0 || installed == entries ? kComponentPage : kLicencePage;
    case kLicencePage: return installed != 0 ? kComponentPage : kModePage;
    case kModePage: return Run().userMode ? kComponentPage : kOverviewPage;
    case kComponentPage: return kOverviewPage;
    case kOverviewPage: return kFinishPage;
    default: return 0;
    }
}

uint32_t BackPageOf(uint32_t page, ProductList* catalogue) {
    const int entries = catalogue ? catalogue->Count() : 0;
    const int installed = CountInstalledOrUpdates(catalogue);
    switch (page) {
    case kLicencePage: return kWelcomePage;
    case kModePage: return kLicencePage;
    case kComponentPage: return entries == 0 ? kWelcomePage : installed != 0 ? kLicencePage : kModePage;
    // The installed count is asked besides userMode because, with every product installed, the
    // welcome page leads straight to the components and neither the licence page nor the mode page
    // has set userMode.
    case kOverviewPage: return installed != 0 || Run().userMode ? kComponentPage : kModePage;
    default: return 0;
    }
}

// ---- the licence text

namespace {

// Gives false in every case, so that LoadLicenceText can report and return in one statement.
bool LicenceFailure(WindowHandle page, uint32_t text, const std::string& path) {
    char message[1024];
    // Each text gets the same two arguments, the path and the limit in units of 2^20 bytes:
    // 16777216 >> 20 is 16.
    const std::string format = GetResourceString(text);
    // Text 943 names the limit as well.
    FormatText(message, sizeof message, format.c_str(), path.c_str(), static_cast<unsigned long>(kLicenceLimit >> 20));
    ui::MessageBox(page, message, Run().caption, ui::mb::kOk);
    DebugLog("<LoadLicenceText() -> %s", message);
    // The run ends at once, as cancelled.
    Run().cancelled = true;
    // EndOfRun is not called here: the quit message is there to end the sheet, after which
    // RunWizardSheet finds the run not yet ended and ends it.
    ui::PostQuitMessage(1);
    return false;
}

} // namespace

bool LoadLicenceText(WindowHandle page) {
    // The file name is itself a string of the table, so each language can name its own licence
    // file.
    const std::string path = CollapsedPath(std::string(Run().programDir) + "\\" + GetResourceString(933) + ".txt");
    const std::string host = pf::ToHostPath(path);
    // The boxes show the path in one form: a drive path, or the path of this
    // machine for a program that lies on no drive.
    const std::string shown = path[0] == '/' ? host : path;
    pf::ReadFile file;
    if (host.empty() || !file.Open(host.c_str())) return LicenceFailure(page, 940, shown);
    uint64_t size = 0;
    if (!pf::FileSize(host, size)) return LicenceFailure(page, 941, shown);
    // Tested before the allocation, which keeps the cast to 32 bits below from cutting the size:
    // at most 16777216 + 1 bytes are asked for. A file of exactly the limit is still taken.
    if (size > kLicenceLimit) return LicenceFailure(page, 943, shown);
    char* text = static_cast<char*>(MemAlloc(uint32_t(size) + 1));
    if (!text) return LicenceFailure(page, 942, shown);
    uint64_t got = 0;
    // A read may bring less than asked for, so it goes on until the size is reached. A file that
    // ends early or fails leaves got below size and is reported as unreadable. An empty file skips
    // the loop and gives an empty text.
    while (got < size) {
        const long n = file.Read(text + got, size_t(size - got));
        if (n <= 0) break;
        got += uint64_t(n);
    }
    if (got < size) {
        MemFree(text);
        return LicenceFailure(page, 941, shown);
    }
    text[size] = 0;
    const WindowHandle edit = ui::GetDlgItem(page, kLicenceText);
    ui::SetWindowText(edit, text);
    MemFree(text);
    ui::SetFocus(edit);
    return true;
}

// ---- the folder dialog

namespace {

// The drives that have a folder, as places of the folder dialog, by letter.
std::vector<ui::FileDialogPlace> DrivePlaces() {
    std::vector<ui::FileDialogPlace> places;
    for (char letter = 'A'; letter <= 'Z'; ++letter) {
        const std::string root = std::string(1, letter) + ":\\";
        if (pf::IsDirectory(root)) places.push_back(ui::FileDialogPlace{root.substr(0, 2), pf::ToHostPath(root)});
    }
    return places;
}

} // namespace

int BrowseForFolder(char* output, const char* title, const char* initial, uint32_t flags) {
    // The dialog opens at the nearest folder of the initial one that exists,
    // at its drive's root at least: a drive without a folder yet (before the
    // first installation) gets it, so that the dialog shows the drive. A
    // path on no drive starts on the Windows folder's drive.
    std::string start = pf::FullPath(initial ? std::string(initial).substr(0, kPathSize - 1) : std::string());
    // "C:\" is the shortest start accepted, so three characters with a colon in second place are
    // required; the Windows folder's first three characters give such a root.
    if (start.size() < 3 || start[1] != ':') start = pf::WindowsDirectory().substr(0, 3);
    // Takes one folder off the end at a time: "C:\Programs\Tool" becomes "C:\Programs", then
    // "C:\". There the last backslash is at 2, and cutting at 3 instead keeps it, since "C:" alone
    // would not name the root.
    while (start.size() > 3 && !pf::IsDirectory(start)) {
        const size_t cut = start.find_last_of('\\');
        start = start.substr(0, cut < 3 ? 3 : cut);
    }
    // The loop leaves a missing folder only when it has come down to the root, so no folder below
    // a root is ever made here.
    if (!pf::IsDirectory(start)) pf::MakeDirectories(start);
    ui::FileDialogRequest request;
    request.kind = ui::FileDialogRequest::kFolder;
    request.title = title ? title : "";
    // Where the root could not be made either, the dialog opens at the folder that holds the
    // drives.
    request.initialFolder = pf::IsDirectory(start) ? pf::ToHostPath(start) : pf::DrivesRoot();
    request.flags = flags;
    request.places = DrivePlaces();
    const ui::FileDialogResult result = ui::FileDialog(request);
    // `output` is written only on success; with 1 or 2 the caller's text stays as it was.
    if (!result.chosen || result.path.empty()) return 1;
    // The folder of this machine as the drive path it lies on.
    const std::string drive = result.path[0] == '/' ? pf::FromHostPath(result.path) : pf::FullPath(result.path);
    DebugLog("<BrowseForFolder(%s) -> %s", result.path.c_str(), drive.c_str());
    // The terminator needs a place too: with 260 characters of room the longest path taken has
    // 259.
    if (drive.empty() || drive.size() >= kPathSize) return 2;
    // BoundedAppend adds to what is there, so the buffer must start out as an empty string.
    output[0] = 0;
    ls::BoundedAppend(output, kPathSize, drive.c_str());
    return 0;
}

// ---- the wizards

void RunInstallWizard(WindowHandle owner, ProductList* catalogue) {
    DebugLog(">RunInstallWizard()");
    // Next and Back answer with page ids taken from NextPageOf and BackPageOf, so the order of
    // this list does not decide the route. A page missing here could not be reached though the
    // route names it.
    RunWizardSheet(owner, catalogue,
                   {{kWelcomePage, WelcomePageProc},
                    {kLicencePage, LicencePageProc},
                    {kModePage, ModePageProc},
                    {kComponentPage, ComponentPageProc},
                    {kOverviewPage, OverviewPageProc},
                    {kFinishPage, FinishPageProc}});
}

void RunUninstallWizard(WindowHandle owner, ProductList* catalogue) {
    DebugLog(">RunUninstallWizard()");
    // A single page needs no route: NextPageOf and BackPageOf have no case for it, and its
    // procedure answers only Finish and Cancel.
    RunWizardSheet(owner, catalogue, {{kUninstallPage, UninstallPageProc}});
}

} // namespace ls::setup
