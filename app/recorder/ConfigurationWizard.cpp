// The configuration wizard: its pages, the device list, the summary, and
// the unattended variant from the installer's registry interface.
#include "ConfigurationWizard.h"

#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "BoundedText.h"
#include "Controls.h"
#include "Dialogs.h"
#include "ProgramOptions.h"
#include "RecorderPaths.h"
#include "RecorderTexts.h"
#include "RegistryLookups.h"
#include "Sheets.h"
#include "TraceSession.h"
#include "Utilities.h"

namespace ls::recorder {

using namespace ls::ui;

namespace {

// This text is both the row shown in the device list and a marker: FillDevices adds it, Device
// copies it into v.deviceName, and ApplyWizardSettings compares against it. It is not translated,
// so the comparison holds in either language.
constexpr const char* kAuto = "Auto";
constexpr const char* kStandard = "Standard";
// The language, type and device pages use the same control id for their list, which is why
// IsChoice and ListButtons serve all three.
constexpr uint16_t kList = 1160;
constexpr size_t kSummaryChars = 1000;

// The procedures answer Back and Next with these ids, and RunSetupWizard registers the pages under
// them. The numbers do not give the order of the pages: the address page (8014) comes before the
// device page (8012).
enum PageId : uint32_t {
    kLanguagePage = 8010,
    kTypePage = 8011,
    kDevicePage = 8012,
    kSummaryPage = 8013,
    kAddressPage = 8014,
    kLoginPage = 8015,
};

using enum TraceSession::ConnectionType;

// The kinds whose login the user types on the login page: every kind but
// those that take the machine's maintenance login.
bool HasLogin(uint16_t type) {
    return (TraceSession::IsTraceService(type) || TraceSession::IsCapi(type)) &&
           !TraceSession::UsesMaintenanceLogin(type);
}
// The name of a kind of connection, and its bit in the mask of connection.
uint32_t TypeName(uint16_t type) { return 3980 + type - kLocalService; }
// Bit 0 stands for kLocalService and each following kind takes the next bit, so kLocalService + 3
// gives 8. RunSetupWizard tests the same mask with literal values, which must change together with
// this numbering.
uint32_t TypeBit(uint16_t type) { return 1u << (type - kLocalService); }

// A port as typed: decimal digits only, 0 to 65535.
bool IsPortText(const std::string& text) {
    // The length limit also keeps std::stoul from throwing on a number too large for it; empty
    // text would make it throw as well.
    if (text.empty() || text.size() > 5) return false;
    for (char c : text)
        if (c < '0' || c > '9') return false;
    // Five digits can still be too many: "65535" passes, "70000" does not. Leading zeros are
    // accepted, so "00080" is port 80.
    return std::stoul(text) <= 0xFFFF;
}

} // namespace

// The pages' procedures over the wizard's working copy.
struct SetupWizard::Pages {
    SetupWizard& wizard;
    // The wizard's own values_, by reference. The pages pass their state to each other through it:
    // one page stores a choice here, and a later one reads it to fill its list or to pick the page
    // that follows.
    WizardValues& v;

    const ResourceLibrary* Lang() const { return wizard.settings_.languageLibrary; }
    uint16_t Mask() const { return wizard.settings_.maskOfConnection; }
    std::string Text(uint32_t id) const { return TextOrBlank(Lang(), id); }
    // Consecutive text ids go to consecutive controls from 1120 on: firstText 3961 with a count of
    // 2 puts 3961 into 1120 and 3962 into 1121.
    void SetTexts(WindowHandle page, uint32_t firstText, int count) const {
        for (int i = 0; i < count; ++i) SetDlgItemText(page, uint16_t(1120 + i), Text(firstText + uint32_t(i)));
    }
    void SetTitle(WindowHandle page) const { SheetSetTitle(GetParent(page), Text(3960)); }
    // Back, and Next while the page's list has an item selected.
    void ListButtons(WindowHandle page) const {
        SheetSetWizardButtons(GetParent(page),
                              wizb::kBack | (ListSelection(GetDlgItem(page, kList)) >= 0 ? wizb::kNext : 0));
    }

    // lParam points to a notification header for kNotify alone. For other messages the result is
    // null, so callers test it before they read the code.
    static const NotifyHeader* Header(uint32_t message, LParam lParam) {
        return message == msg::kNotify ? reinterpret_cast<const NotifyHeader*>(lParam) : nullptr;
    }
    // Writes into the notification that lParam points to, so it may be called only once Header has
    // returned a header for the same message.
    static void Answer(LParam lParam, LResult result) { reinterpret_cast<SheetNotify*>(lParam)->result = result; }
    static bool IsChoice(const NotifyHeader* n) { return n && n->code == lvn::kItemChanged && n->id == kList; }

    LResult Language(WindowHandle page, uint32_t message, LParam lParam);
    LResult Type(WindowHandle page, uint32_t message, LParam lParam);
    LResult Address(WindowHandle page, uint32_t message, LParam lParam);
    LResult Device(WindowHandle page, uint32_t message, LParam lParam);
    LResult Login(WindowHandle page, uint32_t message, LParam lParam);
    // What differs between the two pages of edits: first and second supply the texts for controls
    // 1040 and 1041, and read receives both texts when the page is left.
    struct EditPair {
        std::function<std::string()> first, second;
        std::function<void(const std::string&, const std::string&)> read;
        size_t limit; // characters of each edit
    };
    LResult EditPage(WindowHandle page, uint32_t message, LParam lParam, uint32_t firstText, PageId next, PageId back,
                     const EditPair& edits);
    LResult Summary(WindowHandle page, uint32_t message, LParam lParam);

    void SwitchLanguage(WindowHandle page, uint8_t index);
    void TakeType(WindowHandle page);
    // Fills the device list; true when it offers "Auto".
    bool FillDevices(WindowHandle list) const;
    std::string SummaryText() const;
};

LResult SetupWizard::Pages::Language(WindowHandle page, uint32_t message, LParam lParam) {
    const WindowHandle list = GetDlgItem(page, kList);
    if (message == msg::kInitDialog) {
        CenterWindow(GetParent(page));
        SetTexts(page, 3961, 2);
        SetWindowText(list, Text(3972));
        ImageList flags;
        // The order of the images matches the image numbers of the two rows below, and the rows
        // match languageIndex: 0 German, 1 English. A missing library gives null icons, and the
        // list is still filled.
        flags.images = {Lang() ? Lang()->Icon(4051) : nullptr, Lang() ? Lang()->Icon(4052) : nullptr};
        ListSetImageList(list, flags);
        ListInsertItem(list, -1, ListItemDesc{"Deutsch", false, 0});
        ListInsertItem(list, -1, ListItemDesc{"English", false, 1});
        ListSelect(list, v.languageIndex);
    }
    const NotifyHeader* n = Header(message, lParam);
    if (n && n->code == psn::kSetActive) {
        SheetSetWizardButtons(GetParent(page), wizb::kNext);
    } else if (n && n->code == psn::kWizNext) {
        // With an empty mask RunSetupWizard leaves the type page out of the sheet, so Next must go
        // straight to the devices.
        Answer(lParam, Mask() ? kTypePage : kDevicePage);
    } else if (IsChoice(n)) {
        // No choice offers no button; the language in use offers Next; the
        // other one is loaded at once and offers Next.
        const int chosen = ListSelection(list);
        if (chosen < 0) {
            SheetSetWizardButtons(GetParent(page), 0);
        } else {
            if (chosen != v.languageIndex) SwitchLanguage(page, uint8_t(chosen));
            SheetSetWizardButtons(GetParent(page), wizb::kNext);
        }
    }
    return 0;
}

void SetupWizard::Pages::SwitchLanguage(WindowHandle page, uint8_t index) {
    RecorderSettings& s = wizard.settings_;
    // The new library goes into the settings at once because Lang() reads it there. The other
    // pages fetch their texts when they are activated and so appear in the new language. The
    // language number itself waits in v.languageIndex until ApplyWizardSettings.
    s.languageLibrary = LoadLanguageLibrary(unsigned(kLanguageGerman + index), s.className, s.languageLibrary);
    v.languageIndex = index;
    SetTexts(page, 3961, 2);
    SetWindowText(GetDlgItem(page, kList), Text(3972));
    SetTitle(page);
}

LResult SetupWizard::Pages::Type(WindowHandle page, uint32_t message, LParam lParam) {
    const WindowHandle list = GetDlgItem(page, kList);
    const NotifyHeader* n = Header(message, lParam);
    if (n && n->code == psn::kSetActive) {
        SetTexts(page, 3975, 3);
        SetTitle(page);
        SetWindowText(list, Text(3974));
        // The list is rebuilt at each activation, since the language may have changed since the
        // last one and the rows are translated names.
        ListClear(list);
        for (uint16_t type = kLocalService; type <= kCapiOther; ++type) {
            if (!(Mask() & TypeBit(type))) continue;
            const int item = ListAddItem(list, Text(TypeName(type)));
            if (type == v.connectionType) ListSelect(list, item);
        }
        // A single kind on offer needs no click. When there are several and v.connectionType is
        // not among them, nothing is selected and TakeType leaves Next off.
        if (ListItems(list).size() == 1) ListSelect(list, 0);
        TakeType(page);
    } else if (IsChoice(n)) {
        TakeType(page);
    } else if (n && n->code == psn::kWizNext) {
        // Only the remote service needs an address and a port; the other kinds skip that page.
        // Device's Back answer has to mirror this choice.
        Answer(lParam, v.connectionType == kRemoteService ? kAddressPage : kDevicePage);
    }
    return 0;
}

// The selected item's name is looked up among the type names.
void SetupWizard::Pages::TakeType(WindowHandle page) {
    const WindowHandle list = GetDlgItem(page, kList);
    const int chosen = ListSelection(list);
    if (chosen >= 0) {
        const std::string name = ListItemText(list, chosen);
        // A row number does not give the kind, because kinds outside the mask have no row: with
        // mask 0x12, rows 0 and 1 are kLocalService + 1 and + 4. The names must differ within a
        // language, as the last match wins.
        for (uint16_t type = kLocalService; type <= kCapiOther; ++type)
            if (name == Text(TypeName(type))) v.connectionType = type;
    }
    ListButtons(page);
}

// A page of two edits, filled when it is made and read back when it is left.
LResult SetupWizard::Pages::EditPage(WindowHandle page, uint32_t message, LParam lParam, uint32_t firstText,
                                     PageId next, PageId back, const EditPair& edits) {
    // The edits are filled once, when the page is made, and not at each activation, so coming back
    // to the page shows what was typed before.
    if (message == msg::kInitDialog) {
        SetDlgItemText(page, 1040, edits.first());
        SetDlgItemText(page, 1041, edits.second());
        // One limit serves both edits, so it has to suit the smaller target buffer that is copied
        // into without a check of its own.
        SetEditLimit(GetDlgItem(page, 1040), edits.limit);
        SetEditLimit(GetDlgItem(page, 1041), edits.limit);
    }
    const NotifyHeader* n = Header(message, lParam);
    if (!n) return 0;
    if (n->code == psn::kSetActive) {
        SetTexts(page, firstText, 4);
        SheetSetWizardButtons(GetParent(page), wizb::kBack | wizb::kNext);
    } else if (n->code == psn::kKillActive) {
        // Reading on deactivation rather than on Next means that leaving by Back keeps the typed
        // values too.
        edits.read(GetWindowText(GetDlgItem(page, 1040)), GetWindowText(GetDlgItem(page, 1041)));
    } else if (n->code == psn::kWizNext) {
        Answer(lParam, next);
    } else if (n->code == psn::kWizBack) {
        Answer(lParam, back);
    }
    return 0;
}

LResult SetupWizard::Pages::Address(WindowHandle page, uint32_t message, LParam lParam) {
    // Next takes only a port that can be one; Back leaves without asking,
    // and a port that is none is not taken.
    const NotifyHeader* n = Header(message, lParam);
    // This check comes before EditPage, which would otherwise answer with the device page. The
    // answer -1 keeps the sheet on this page.
    if (n && n->code == psn::kWizNext && !IsPortText(GetWindowText(GetDlgItem(page, 1040)))) {
        MessageBox(GetParent(page), Text(3996), Text(2201), mb::kOk | mb::kIconWarning);
        Answer(lParam, -1);
        return 0;
    }
    return EditPage(page, message, lParam, 3988, kDevicePage, kTypePage,
                    {[&] { return std::to_string(v.port); }, [&] { return std::string(v.ipAddress); },
                     [&](const std::string& port, const std::string& address) {
                         // The check is repeated here because Back does not pass the one above. A
                         // bad port then leaves v.port as it was, while the address is still
                         // taken.
                         if (IsPortText(port)) v.port = uint16_t(std::stoul(port));
                         CopyText(v.ipAddress, address);
                     },
                     sizeof v.ipAddress - 1});
}

LResult SetupWizard::Pages::Login(WindowHandle page, uint32_t message, LParam lParam) {
    return EditPage(page, message, lParam, 3992, kSummaryPage, kDevicePage,
                    {[&] { return std::string(v.userName); }, [&] { return std::string(v.password); },
                     [&](const std::string& user, const std::string& password) {
                         CopyText(v.userName, user);
                         CopyText(v.password, password);
                     },
                     sizeof v.userName - 1});
}

// The list depends on v.connectionType, and the row equal to v.deviceName is selected if there is
// one. The caller must have cleared the list, since the tests on the number of rows count whatever
// it holds.
bool SetupWizard::Pages::FillDevices(WindowHandle list) const {
    const uint16_t type = v.connectionType;
    bool matched = false, automatic = false;
    auto add = [&](const std::string& name) {
        const int item = ListAddItem(list, name);
        if (name == v.deviceName) {
            ListSelect(list, item);
            matched = true;
        }
    };
    // These kinds list the CAPI devices found in the registry. The others get fixed names, CAPI201
    // to CAPI208 and then CAPI20.
    if (type == kLocalService || type == kCapiController || type == kCapiWithDeviceLogin) {
        std::vector<std::string> names;
        ListCapiDevices(wizard.registry_, names);
        for (const std::string& name : names) add(name);
        if (type == kCapiController) {
            const int item = ListAddItem(list, kAuto);
            // "Auto" is the choice when the stored device is not listed: with "ISDN1" stored and
            // no such device found, "Auto" is selected. A matching device keeps its selection.
            if (!matched) ListSelect(list, item);
            automatic = true;
        }
        if (ListItems(list).size() == 1) ListSelect(list, 0);
    } else {
        for (int i = 1; i <= 8; ++i) add("CAPI20" + std::to_string(i));
        add("CAPI20");
    }
    // Reached when the registry names no device and "Auto" was not added. Two usual names are
    // offered and the first is selected, so that Next is available.
    if (ListItems(list).empty()) {
        ListSelect(list, ListAddItem(list, "CAPI20"));
        ListAddItem(list, "CAPI201");
    }
    return automatic;
}

LResult SetupWizard::Pages::Device(WindowHandle page, uint32_t message, LParam lParam) {
    const WindowHandle list = GetDlgItem(page, kList);
    const NotifyHeader* n = Header(message, lParam);
    const bool activated = n && n->code == psn::kSetActive;
    if (activated) {
        SetTexts(page, 3964, 2);
        SetTitle(page);
        SetWindowText(list, Text(3963));
        ListClear(list);
        // The page speaks of "Auto" only where its list offers it.
        SetDlgItemText(page, 1122, Text(FillDevices(list) ? 3966 : 3979));
    }
    // Activation takes the same path as a click, so the row that FillDevices selected is stored in
    // v.deviceName even if the user touches nothing. Without a selection the old name stays and
    // Next is off.
    if (activated || IsChoice(n)) {
        const int chosen = ListSelection(list);
        // 63 characters and the terminator fill deviceName.
        if (chosen >= 0) CopyText(v.deviceName, ListItemText(list, chosen), 63);
        ListButtons(page);
    } else if (n && n->code == psn::kWizNext) {
        // Kinds that use the maintenance login have nothing to type, so the login page is skipped.
        // Summary's Back makes the same test.
        Answer(lParam, TraceSession::UsesMaintenanceLogin(v.connectionType) ? kSummaryPage : kLoginPage);
    } else if (n && n->code == psn::kWizBack) {
        // Retraces the way the user came: no mask means there was no type page, and the remote
        // service came through the address page.
        Answer(lParam, !Mask() ? kLanguagePage : v.connectionType == kRemoteService ? kAddressPage : kTypePage);
    }
    return 0;
}

// Builds the text from the working copy, so it shows what Finish would write. For the remote
// service that is language, kind, port, address, device and user name; lines that do not apply are
// left out, and the password is not shown.
std::string SetupWizard::Pages::SummaryText() const {
    char text[kSummaryChars + 1] = "";
    auto add = [&](const std::string& part) { ls::BoundedAppend(text, sizeof text, part.c_str()); };
    add(LanguageText(Lang(), 3970, Text(3971).c_str()));
    if (Mask()) {
        const uint16_t type = v.connectionType;
        // A number outside the known kinds is shown under the name of the local service, so that
        // no text id outside the type names is looked up.
        const bool named = type >= kRemoteService && type <= kCapiOther;
        add(LanguageText(Lang(), 3978, Text(named ? TypeName(type) : TypeName(kLocalService)).c_str()));
        if (type == kRemoteService) {
            add(LanguageText(Lang(), 3985, int(v.port)));
            add(LanguageText(Lang(), 3986, v.ipAddress));
        }
    }
    if (v.deviceName[0]) add(LanguageText(Lang(), 3973, v.deviceName));
    if (HasLogin(v.connectionType)) add(LanguageText(Lang(), 3987, v.userName));
    return text;
}

LResult SetupWizard::Pages::Summary(WindowHandle page, uint32_t message, LParam lParam) {
    const NotifyHeader* n = Header(message, lParam);
    if (!n) return 0;
    if (n->code == psn::kSetActive) {
        SetDlgItemText(page, 1120, Text(3967));
        SetDlgItemText(page, 1121, Text(3969));
        SetDlgItemText(page, 1122, Text(3968));
        SetTitle(page);
        SetDlgItemText(page, 1040, SummaryText());
        SheetSetWizardButtons(GetParent(page), wizb::kBack | wizb::kFinish);
    } else if (n->code == psn::kWizFinish) {
        // The one place where the shown wizard writes the working copy to the settings. It runs
        // before the sheet returns, so the caller of RunSetupWizard finds them up to date.
        wizard.ApplyWizardSettings();
        Answer(lParam, 0);
    } else if (n->code == psn::kWizBack) {
        Answer(lParam, TraceSession::UsesMaintenanceLogin(v.connectionType) ? kDevicePage : kLoginPage);
    }
    return 0;
}

SetupWizard::SetupWizard(RecorderSettings& settings, const ls::platform::Registry& registry)
    : settings_(settings), registry_(registry) {
    // These defaults remain when the configured kind has no typed login. A user who then switches
    // to a kind that has one finds them on the login page.
    CopyText(values_.userName, kDefaultRemoteUser);
    CopyText(values_.password, kDefaultRemotePassword);
}

int SetupWizard::RunSetupWizard(WindowHandle parent) {
    const RecorderSettings& s = settings_;
    // Any language other than German counts as English here; ApplyWizardSettings turns the index
    // back into a language number.
    values_.languageIndex = s.language == kLanguageGerman ? 0 : 1;
    values_.port = s.port;
    CopyText(values_.ipAddress, s.ipAddress);
    values_.connectionType = s.connectionType;
    if (HasLogin(s.connectionType)) {
        CopyText(values_.userName, s.trace.userName);
        CopyText(values_.password, s.trace.password);
    }
    // This must follow the copying above: when the installer's key opens, the whole working copy
    // is applied to the settings, including port, address and kind, which the key does not supply.
    ReadInstallInterface();

    // The page callbacks hold a reference to this local object, so it must outlive the sheet. It
    // does, because RunPropertySheet is modal.
    Pages pages{*this, values_};
    auto page = [&pages](uint32_t id, LResult (Pages::*proc)(WindowHandle, uint32_t, LParam)) {
        return PageDesc{
            id, "", [&pages, proc](WindowHandle w, uint32_t m, WParam, LParam lp) { return (pages.*proc)(w, m, lp); }};
    };
    const uint16_t mask = s.maskOfConnection;
    SheetDesc desc;
    desc.library = s.languageLibrary;
    desc.owner = parent;
    desc.caption = TextOrBlank(s.languageLibrary, 3960);
    desc.wizard = true;
    desc.callback = PropertySheetCallback;
    desc.pages.push_back(page(kLanguagePage, &Pages::Language));
    // The conditions from here on must agree with the ids the procedures answer: a page left out
    // of the sheet must not be named as the next one.
    if (mask) desc.pages.push_back(page(kTypePage, &Pages::Type));
    if (mask & 2) desc.pages.push_back(page(kAddressPage, &Pages::Address));
    desc.pages.push_back(page(kDevicePage, &Pages::Device));
    // 0x1A has bits 1, 3 and 4 set, which are the kinds kLocalService + 1, + 3 and + 4. The page
    // is included if the mask allows any of them; whether it is visited depends on the kind
    // chosen.
    if (mask & 0x1A) desc.pages.push_back(page(kLoginPage, &Pages::Login));
    desc.pages.push_back(page(kSummaryPage, &Pages::Summary));

    // The marker is set only after the installer's key was opened and its values applied, so there
    // is nothing left to ask and the caller is told to write the settings.
    if (std::strstr(values_.unattended, kStandard)) return 1;
    const int result = RunPropertySheet(desc);
    // A negative result, like a cancelled sheet, becomes 0, so the caller does not write the
    // settings.
    return result > 0 ? result : 0;
}

void SetupWizard::ReadInstallInterface() {
    // Done before the early returns because the shown wizard needs the current device as well; it
    // is what FillDevices looks for.
    CopyText(values_.deviceName, DeviceNameOf(settings_.devicePath));
    const char* variable = std::getenv("_REGINTERFACE_");
    if (!variable || !variable[0]) return;
    const std::string path = std::string(variable).substr(0, kPathSize);
    ls::platform::RegKey key;
    // If the key does not open, the unattended marker stays unset and the sheet is shown as usual.
    if (!OpenHklmKey(registry_, path.c_str(), key)) return;
    std::string text;
    if (key.GetString("CapiDeviceName", text)) CopyText(values_.deviceName, text);
    if (key.GetString("InstallLanguage", text)) {
        // The comparison is exact. Any other text, or a missing value, keeps the language taken
        // from the settings.
        if (text == "Deutsch") values_.languageIndex = 0;
        if (text == "English") values_.languageIndex = 1;
    }
    CopyText(values_.unattended, kStandard);
    ApplyWizardSettings();
    key.Close();
}

void SetupWizard::ApplyWizardSettings() {
    RecorderSettings& s = settings_;
    // The reverse of the index made in RunSetupWizard: 0 gives kLanguageGerman, 1 the number after
    // it.
    s.language = uint16_t(kLanguageGerman + values_.languageIndex);
    s.connectionType = values_.connectionType;
    s.port = values_.port;
    CopyText(s.ipAddress, values_.ipAddress);
    // "Auto" fixes no device.
    SetDeviceName(s, std::strcmp(values_.deviceName, kAuto) != 0 ? values_.deviceName : "");
    // For a kind without a typed login, the user name and password already in the settings are
    // left as they are.
    if (HasLogin(values_.connectionType)) {
        CopyText(s.trace.userName, values_.userName);
        CopyText(s.trace.password, values_.password);
    }
}

} // namespace ls::recorder
