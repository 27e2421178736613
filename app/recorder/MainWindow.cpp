// The main window: its set-up, menu, toolbar, status bar and title.
#include "MainWindow.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <ctime>
#include <locale.h>
#include <unistd.h>
#include <utility>
#include <vector>

#include "BoundedText.h"
#include "Controls.h"
#include "Dialogs.h"
#include "RecorderMessages.h"
#include "RecorderTexts.h"
#include "RegistryLookups.h"
#include "Utilities.h"
#include "Windows.h"

namespace ls::recorder {

using namespace ls::ui;

namespace {

// The toolbar: open text file, print, a gap, start, stop.
constexpr ToolbarButton kToolbarButtons[] = {
    {cmd::kOpenTextFile, 0}, {cmd::kPrintTextFile, 1}, {0, -1}, {cmd::kStartRecording, 2}, {cmd::kStopRecording, 3}};
constexpr int kStatusEdges[] = {170, 230, -1};

// The widest date of the 28th of each month of this year in the format of
// the locale (%x); `locale` null for the user's (LC_TIME).
int WidestDate(WindowHandle bar, locale_t locale) {
    const std::time_t now = std::time(nullptr);
    std::tm day{};
    localtime_r(&now, &day);
    day.tm_mday = 28;
    int widest = 0;
    for (day.tm_mon = 0; day.tm_mon < 12; ++day.tm_mon) {
        char date[64];
        const size_t n =
            locale ? strftime_l(date, sizeof date, "%x", &day, locale) : std::strftime(date, sizeof date, "%x", &day);
        widest = std::max(widest, Backend().TextWidth(GetWindowFont(bar), std::string(date, n)));
    }
    return widest;
}

// The parts' edges: the date's part is laid out for the short dates of the
// C locale (12/28/26); a user's format whose dates are wider (28.12.2026,
// 12/28/2026) widens it by what they need more, so that the date shows whole.
std::vector<int> StatusEdges(WindowHandle bar) {
    static const locale_t c = newlocale(LC_ALL_MASK, "C", locale_t(0));
    std::vector<int> edges(std::begin(kStatusEdges), std::end(kStatusEdges));
    if (c) edges[1] += std::max(0, WidestDate(bar, nullptr) - WidestDate(bar, c));
    return edges;
}

// The texts of the controls of dialog 8000: {control, text}.
// clang-format off
constexpr uint16_t kControlTexts[][2] = {
    {1080, 3880}, {1081, 3882}, {1082, 3883}, {1083, 3881},
    {1120, 3884}, {1121, 3885}, {1122, 3886}, {1123, 3887},
};
// clang-format on

// Base names of programs and the names the menu shows for them.
struct DisplayName {
    const char* baseName;
    const char* displayName;
};
constexpr DisplayName kDisplayNames[] = {
    {"linescope", product::kName}, {"lsmonitor", "TavrinMONITOR"}, {"lsplay", "TavrinPLAY"},
    {"lswatch", "TavrinWATCH"},    {"lsinfo", "TavrinINFO"},       {"lsqipc", "TavrinQIPC"},
};

// The lower-cased file name of a path without its folder and extension.
std::string LowerBaseName(const char* path) {
    std::string name = path ? path : "";
    const size_t slash = name.find_last_of('/');
    if (slash != std::string::npos) name.erase(0, slash + 1);
    const size_t dot = name.find_last_of('.');
    if (dot != std::string::npos && dot > 0) name.erase(dot);
    for (char& c : name) c = char(std::tolower(static_cast<unsigned char>(c)));
    return name;
}

// The text the language's menu template gives the entry ("" when none).
const char* TemplateText(const ResourceLibrary* language, uint16_t id) {
    const MenuTemplate* menu = language ? language->Menu(ids::kMainMenu) : nullptr;
    if (menu)
        for (const MenuItemTemplate& item : menu->items)
            if (item.id == id && item.text) return item.text;
    return "";
}

// The mnemonic of a menu text: the character after its single "&",
// lower-cased; 0 for none ("&&" is an "&" shown).
char MnemonicOf(const std::string& text) {
    for (size_t i = 0; i + 1 < text.size(); ++i) {
        if (text[i] != '&') continue;
        if (text[i + 1] != '&') return char(std::tolower(static_cast<unsigned char>(text[i + 1])));
        ++i;
    }
    return 0;
}

// A name as a menu text: an "&" in it shown as one, and the mnemonic before
// its first letter or digit that no other entry uses already (`taken`,
// which gets it); none when every one is taken.
std::string WithFreeMnemonic(const std::string& name, std::string& taken) {
    std::string text;
    bool placed = false;
    for (char c : name) {
        const char lower = char(std::tolower(static_cast<unsigned char>(c)));
        if (!placed && std::isalnum(static_cast<unsigned char>(c)) && taken.find(lower) == std::string::npos) {
            text += '&';
            taken += lower;
            placed = true;
        }
        text += c;
        if (c == '&') text += '&';
    }
    return text;
}

// A program the menu can start: a Windows-style ".exe", or an executable
// file as Linux has them.
bool IsStartableProgram(const char* path) { return PathExists(path) && (IsExeFile(path) || ::access(path, X_OK) == 0); }

} // namespace

std::string GetProgramDisplayName(const std::string& name) {
    for (const DisplayName& d : kDisplayNames)
        if (name == d.baseName) return d.displayName;
    return name;
}

MainWindow::MainWindow(const MainWindowEnvironment& environment)
    : env_(environment), settings_(environment.settings),
      info_(environment.documents, environment.settings ? &environment.settings->languageLibrary : nullptr) {
    state_.settings = settings_;
    state_.sources = env_.sources;
    state_.freeSpace = env_.freeSpace ? env_.freeSpace : &SystemFreeSpace();
    state_.registry = env_.registry;
    state_.statusText = [this](const std::string& text) { SetStatus([text] { return text; }); };
}

MainWindow::~MainWindow() {
    DiscardRecording();
    DiscardConversion();
    info_.CloseInfoBox();
    if (IsWindow(window_)) {
        SetWindowData(window_, 0);
        DestroyWindow(window_);
    }
}

MainWindow* MainWindow::Of(WindowHandle window) {
    return window == kNoWindow ? nullptr : reinterpret_cast<MainWindow*>(GetWindowData(window));
}

std::string MainWindow::Text(uint32_t id) const { return LanguageText(Language(), id); }

SessionEnvironment MainWindow::SessionEnvironmentOf(bool recording) {
    SessionEnvironment e;
    e.sources = env_.sources;
    e.life = recording ? &state_.life : nullptr;
    e.writeThrough = settings_->writeThrough != 0;
    e.language = Language();
    return e;
}

void MainWindow::SaveWhenAutoSave() {
    if (settings_->autoSave) WriteSettings(*settings_, window_);
}

bool MainWindow::Create() {
    const WindowHandle made = CreateDialogFromTemplate(
        env_.resources, ids::kMainDialog, kNoWindow,
        [](WindowHandle w, uint32_t m, WParam wp, LParam lp) -> LResult {
            if (m == msg::kInitDialog) {
                auto* self = reinterpret_cast<MainWindow*>(lp);
                self->window_ = w;
                SetWindowData(w, lp);
            }
            MainWindow* self = MainWindow::Of(w);
            return self ? self->Procedure(m, wp, lp) : 0;
        },
        LParam(this));
    return made != kNoWindow && IsWindow(window_);
}

// ---- set-up

void MainWindow::OnInitDialog() {
    state_.mainWindow = window_; // the owner of the pre-check's boxes
    Rect client;
    GetWindowRect(window_, client);
    PostMessage(window_, msg::kSize, 0, LParam(client.Width()) | LParam(client.Height()) << 16);
    ShowWindow(window_, false);

    osVersion_ = GetOsVersionCode();
    if (osVersion_ == 0) {
        MessageBox(window_, Text(3804), Text(2201), mb::kOk | mb::kIconError);
        DestroyWindow(window_);
        return;
    }
    RestoreWindowPosition(*settings_, window_);
    CheckDlgButton(window_, uint16_t(ids::kFirstIsdnButton + std::min<uint16_t>(settings_->isdnFilterLevel, 3)),
                   kChecked);
    CheckDlgButton(window_, uint16_t(ids::kFirstAppButton + std::min<uint16_t>(settings_->appFilterLevel, 3)),
                   kChecked);

    uint32_t style = tb::kFlat | tb::kTransparent | tb::kBorder | tb::kToolTips;
    if (!settings_->quickHelp) style &= ~tb::kToolTips;
    toolbar_ = ls::ui::CreateToolbar(window_, ids::kToolbar, style,
                                     env_.resources ? env_.resources->Bitmap(ids::kToolbarImages) : nullptr, 16,
                                     kToolbarButtons);
    if (toolbar_ == kNoWindow) MessageBox(window_, Text(3811), Text(2201), mb::kOk | mb::kIconInformation);
    else ToolbarEnableButton(toolbar_, cmd::kStopRecording, false);

    ShowWindow(window_, true);
    LoadMainMenu();
    Backend().BringToFront(window_);

    if (CreateStatusBar()) {
        ShowWindow(statusBar_, settings_->statusBar != 0);
        OnSize();
    }
    SendMessage(window_, wm::kFilterButtons, 0, 1);
    if (state_.life.Quiet()) SendMessage(window_, msg::kCommand, CommandParam(cmd::kStartRecording), 0);
}

void MainWindow::LoadMainMenu() {
    const MenuHandle old = GetMenu(window_);
    SetMenu(window_, LoadMenu(Language(), ids::kMainMenu));
    if (old != kNoMenu) DestroyMenu(old);
    if (statusBar_ != kNoWindow) AddStatusTips();
    for (const auto& [control, text] : kControlTexts) SetDlgItemText(window_, control, TextOrBlank(Language(), text));
}

bool MainWindow::CreateStatusBar() {
    statusBar_ = ls::ui::CreateStatusBar(window_, ids::kStatusBar);
    if (statusBar_ == kNoWindow) return false;
    StatusSetParts(statusBar_, StatusEdges(statusBar_));
    StatusSetText(statusBar_, 0, "", kNoBorders);
    AddStatusTips();
    if (toolTip_ == kNoWindow) {
        MessageBox(window_, Text(3810), Text(2201), mb::kOk | mb::kIconInformation);
        DestroyWindow(statusBar_);
        statusBar_ = kNoWindow;
        return false;
    }
    OnClockTimer(); // the date and time from the start, not only after a second
    return true;
}

void MainWindow::AddStatusTips() {
    // The tools are made again with the texts of the language in use.
    if (toolTip_ != kNoWindow) DestroyWindow(toolTip_);
    toolTip_ = CreateToolTip(window_);
    if (toolTip_ == kNoWindow) return;
    for (uint32_t part = 0; part < 3; ++part) ToolTipAddTool(toolTip_, ToolInfo{statusBar_, part, StatusTip(part)});
    ToolTipActivate(toolTip_, settings_->quickHelp != 0);
}

void MainWindow::OnSize() {
    if (statusBar_ == kNoWindow || !IsWindowVisible(statusBar_)) return;
    Rect client;
    GetWindowRect(window_, client);
    MoveWindow(statusBar_, Rect{0, client.Height() - kStatusHeight, client.Width(), client.Height()});
}

void MainWindow::OnPaint() { EnableFilterButtons(!recording_); }

void MainWindow::EnableFilterButtons(bool on) {
    for (uint16_t id = ids::kFirstIsdnButton; id < ids::kFirstAppButton + 4; ++id)
        EnableWindow(GetDlgItem(window_, id), on);
}

bool MainWindow::StartGoes() const { return state_.life.Look(LifeEvent::kStartCommand) == Then::kGoOn; }

bool MainWindow::StopGoes() const {
    const Then stop = state_.life.Look(LifeEvent::kStopCommand);
    return stop == Then::kGoOn || stop == Then::kAskWaitOrDrop;
}

void MainWindow::ShowRecordingControls() {
    if (toolbar_ == kNoWindow) return;
    // Only a change is made, as this follows every message.
    for (const auto& [id, on] :
         {std::pair{cmd::kStartRecording, StartGoes()}, std::pair{cmd::kStopRecording, StopGoes()}})
        if (ToolbarIsButtonEnabled(toolbar_, id) != on) ToolbarEnableButton(toolbar_, id, on);
}

void MainWindow::SetStatus(StatusWords text, StatusWords tip) {
    statusText_ = std::move(text);
    statusTipText_ = std::move(tip);
    ShowStatus();
}

void MainWindow::ShowStatus() {
    if (statusBar_ == kNoWindow) return;
    StatusSetText(statusBar_, 0, statusText_ ? statusText_() : std::string(), kNoBorders);
    statusTip_ = statusTipText_ ? statusTipText_() : std::string();
    if (toolTip_ != kNoWindow) ToolTipUpdateTipText(toolTip_, ToolInfo{statusBar_, 0, StatusTip(0)});
}

std::string MainWindow::StatusTip(uint32_t part) const {
    return part == 0 && !statusTip_.empty() ? statusTip_ : TextOrBlank(Language(), 3850 + part);
}

void MainWindow::OnClockTimer() {
    if (statusBar_ == kNoWindow) return;
    ShowStoreState();
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char date[64], time[64];
    // The user's formats (LC_TIME).
    if (!std::strftime(date, sizeof date, "%x", &local)) date[0] = 0;
    if (!std::strftime(time, sizeof time, "%X", &local)) time[0] = 0;
    StatusSetText(statusBar_, 1, std::string("\t") + date);
    StatusSetText(statusBar_, 2, std::string("\t") + time);
}

// ---- title

std::string MainWindow::BuildTitle() const {
    const std::string base = TextOrBlank(Language(), 3850);
    char title[600];
    switch (settings_->connectionType) {
    case TraceSession::kLocalService:
        std::snprintf(title, sizeof title, "%s [%s]", base.c_str(), settings_->applicationName);
        break;
    case TraceSession::kRemoteService:
        std::snprintf(title, sizeof title, "%s [%s-%s]", base.c_str(), settings_->applicationName,
                      settings_->ipAddress);
        break;
    case TraceSession::kCapiController:
        if (std::strlen(settings_->devicePath) >= 5)
            std::snprintf(title, sizeof title, "%s [%s]", base.c_str(), DeviceNameOf(settings_->devicePath));
        else std::snprintf(title, sizeof title, "%s [Auto]", base.c_str());
        break;
    case TraceSession::kCapiWithDeviceLogin: {
        char deviceText[sizeof settings_->trace.deviceText + 1] = "";
        std::memcpy(deviceText, settings_->trace.deviceText, sizeof settings_->trace.deviceText);
        std::snprintf(title, sizeof title, "%s [%s-%s]", base.c_str(), settings_->devicePath, deviceText);
        break;
    }
    default: std::snprintf(title, sizeof title, "%s", base.c_str()); break;
    }
    return title;
}

void MainWindow::UpdateTitle() {
    if (recording_) {
        const std::string title = BuildTitle();
        SetWindowText(window_, title);
        // Kept while the recording lasts; a new title takes a lock of its name.
        if ((!titleLock_.Held() || titleLock_.Name() != title) && !env_.lockFolder.empty())
            titleLock_.Acquire(env_.lockFolder, title);
    } else {
        SetWindowText(window_, TextOrBlank(Language(), 3850));
        titleLock_.Release();
    }
}

// ---- menu

void MainWindow::OnInitMenuPopup(MenuHandle popup, int position) {
    switch (position) {
    case 0: {
        const char* programs[2] = {settings_->program1, settings_->program2};
        // The program entries' mnemonics keep clear of the other entries'
        // (Exit's above all) and of each other.
        std::string taken;
        for (int pos = 0; pos < GetMenuItemCount(popup); ++pos) {
            const MenuEntry e = GetMenuEntryAt(popup, pos);
            if (e.id != cmd::kProgram1 && e.id != cmd::kProgram2)
                if (const char m = MnemonicOf(e.text)) taken += m;
        }
        for (int i = 0; i < 2; ++i) {
            const uint16_t id = uint16_t(cmd::kProgram1 + i);
            const std::string name = GetProgramDisplayName(LowerBaseName(programs[i]));
            // No program: the entry keeps its own text rather than showing a blank.
            SetMenuItemText(popup, id,
                            name.empty() ? TemplateText(Language(), id)
                                         : LanguageText(Language(), 3888, WithFreeMnemonic(name, taken).c_str()));
            EnableMenuItem(popup, id, IsStartableProgram(programs[i]));
        }
        EnableMenuItem(popup, cmd::kPrintTextFile, !recording_);
        EnableMenuItem(popup, cmd::kRunWizard, !recording_);
        EnableMenuItem(popup, cmd::kConvertTraceFile, !conversion_);
        break;
    }
    case 1: {
        // As the toolbar's: off where the command does nothing (while the
        // start waits, while a stop is under way).
        EnableMenuItem(popup, cmd::kStartRecording, StartGoes());
        EnableMenuItem(popup, cmd::kStopRecording, StopGoes());
        break;
    }
    case 2: CheckMenuItem(popup, cmd::kStatusBar, settings_->statusBar != 0); break;
    case 3:
        CheckMenuItem(popup, cmd::kAutoSave, settings_->autoSave != 0);
        EnableMenuItem(popup, cmd::kProgramOptions, !recording_);
        break;
    case 4: CheckMenuItem(popup, cmd::kQuickHelp, settings_->quickHelp != 0); break;
    default: break;
    }
}

void MainWindow::OnMenuSelect(uint16_t id, uint16_t flags, MenuHandle menu) {
    if (statusBar_ == kNoWindow) return;
    if (flags == kMenuClosed && menu == kNoMenu) {
        StatusSetSimple(statusBar_, false);
        return;
    }
    const bool command = !(flags & (mf::kPopup | mf::kSeparator));
    StatusSetSimpleText(statusBar_, command ? TextOrBlank(Language(), id) : "");
    StatusSetSimple(statusBar_, true);
}

const char* MainWindow::ToolTipText(uint16_t id) {
    toolTipText_[0] = 0;
    ls::BoundedAppend(toolTipText_, sizeof toolTipText_, TextOrBlank(Language(), id));
    return toolTipText_;
}

} // namespace ls::recorder
