// The main window's commands: start and stop of a recording, the wait for
// its end, the messages of the sessions, files and settings.
#include <cstring>
#include <sys/stat.h>
#include <utility>
#include <vector>

#include "ConfigFiles.h"
#include "Controls.h"
#include "Dialogs.h"
#include "MainWindow.h"
#include "RecorderMessages.h"
#include "RecorderTexts.h"
#include "Utilities.h"
#include "Windows.h"

namespace ls::recorder {

using namespace ls::ui;
namespace prio = ls::platform::priority;

namespace {

constexpr unsigned kStopTickMs = 100;
constexpr uint16_t kMaxStopTicks = 20; // a recording is closed at the 21st tick at the latest
// Open dialogs: hide read-only, path and file must exist.
constexpr uint32_t kOpenFlags = 0x0004 | 0x0800 | 0x1000;

bool IsFolder(const char* path) {
    struct stat st;
    return path && path[0] && ::stat(path, &st) == 0 && S_ISDIR(st.st_mode);
}

} // namespace

void MainWindow::ShowStopped(bool lost) {
    EnableFilterButtons(true);
    ShowRecordingControls();
    // A recording that the service's loss ended says so until the next
    // start: shortly in the part, whole in its tool tip. Else the part says
    // that the set is closed now.
    if (lost) SetStatus(Said(3901), Said(3855, ReportSetInUse()));
    else SetStatus(Said(3854, ReportSetInUse()));
    OpenReportsAfterStop();
    UpdateTitle();
}

void MainWindow::DiscardConversion() {
    if (!conversion_) return;
    conversion_->Close();
    conversion_.reset();
}

// ---- recording

void MainWindow::StartRecording() {
    restartPending_ = false;
    // A recording that runs already only sets the controls. (Asked after the
    // pre-check, as it once was, the pre-check would take the next report
    // set and the names of the running recording would be lost.) A start
    // that waits for its trace service is not started twice, and one being
    // closed keeps its controls: its stop is over.
    switch (state_.life.Take(LifeEvent::kStartCommand)) {
    case Then::kGoOn: break;
    case Then::kShowControls:
        EnableFilterButtons(false);
        ShowRecordingControls();
        return;
    default: return;
    }
    if (CheckStartRecording(state_) != 0) {
        EnableFilterButtons(true);
        ShowRecordingControls();
        SetStatus({});
        // An automatic restart that fails here follows a recording whose
        // title (and title lock) would otherwise stay.
        UpdateTitle();
        return;
    }
    RecorderSettings& s = *settings_;
    recording_ = std::make_unique<TraceSession>(SessionEnvironmentOf(true));
    SetRecordingSession(recording_.get());
    UpdateTitle();
    const int open = recording_->BeginOpen({.owner = window_,
                                            .sessionKind = TraceSession::kRecording,
                                            .capiInterface = s.capiInterface,
                                            .devicePath = s.devicePath,
                                            .reports = state_.reports,
                                            .settings = s.trace,
                                            .viewingFlags = s.viewing.Packed(),
                                            .saveMode = s.saveMode,
                                            .connectionType = s.connectionType,
                                            .port = s.port,
                                            .ipAddress = s.ipAddress,
                                            .applicationName = s.applicationName});
    if (open != TraceSession::kOpening) {
        ContinueStart(open);
        return;
    }
    // The window stays responsive while the service is asked (OnSourceOpened).
    EnableFilterButtons(false);
    ShowRecordingControls();
    SetStatus(Said(3914));
}

void MainWindow::OnSourceOpened() {
    if (state_.life.Phase() == RecordingPhase::kOpening) ContinueStart(recording_->FinishOpen());
}

void MainWindow::ContinueStart(int open) {
    RecorderSettings& s = *settings_;
    std::string text;
    if (open != 0) {
        const bool link = TraceSession::IsTraceService(s.connectionType);
        text = Text(link ? 3820 : 3816);
        const std::string reason =
            OpenFailureReason(Language(), recording_->LastOpenFailure(), s.connectionType, s.ipAddress, s.port);
        if (!reason.empty()) text += "\n" + reason;
    } else {
        // Once the open has replaced the set's files, the set is taken: its
        // number is in the settings file before the first record is written.
        if (recording_->FilesMade()) {
            ReportSetTaken(state_);
            SetStatus(Said(3853, ReportSetInUse())); // its text, in words that follow the language
        }
        const uint16_t controller = state_.startCounter ? state_.startCounter++ : s.controller;
        if (recording_->StartMonitor(uint8_t(controller)) == 0) {
            EnableFilterButtons(false);
            ShowRecordingControls();
            return;
        }
        text = Text(3817);
    }
    state_.startCounter = 0;
    DiscardRecording();
    // The empty files this start made go again; the report number stays.
    RemoveMadeFiles(state_.madeFiles);
    EnableFilterButtons(true);
    ShowRecordingControls();
    SetStatus({});
    UpdateTitle();
    // The window behind the box is idle again.
    MessageBox(window_, text, Text(2201), mb::kOk | mb::kIconInformation);
}

void MainWindow::StopRecording() {
    switch (state_.life.Take(LifeEvent::kStopCommand)) {
    case Then::kGoOn: break;
    case Then::kShowControls:
        EnableFilterButtons(true);
        ShowRecordingControls();
        UpdateTitle();
        return;
    case Then::kAskWaitOrDrop: AskWaitOrDrop(); return;
    default: return; // nothing is recorded yet, or the stop is under way
    }
    if (!state_.life.Quiet() &&
        AskAboutRecording(LifeEvent::kStopCommand, LanguageText(Language(), 3953, state_.reports.trace.c_str())) !=
            mb::kIdYes) {
        UpdateTitle();
        return;
    }
    // While the question was open, another road may have stopped or
    // discarded the recording: then nothing is left to stop.
    if (state_.life.Take(LifeEvent::kStopTaken) != Then::kGoOn) {
        UpdateTitle();
        return;
    }
    // The set is being closed until the close has ended (ShowStopped).
    SetStatus(Said(3856, ReportSetInUse()));
    bool closed = true;
    if (recording_->Stop() != 0) {
        DiscardRecording();
    } else if (!SetTimer(window_, timer::kStop, kStopTickMs)) {
        MessageBox(window_, Text(3801), Text(2201), mb::kOk | mb::kIconWarning);
        DiscardRecording();
    } else {
        closed = false;
    }
    if (closed) SetStatus(Said(3854, ReportSetInUse()));
    ShowRecordingControls();
    state_.startCounter = 0;
    UpdateTitle();
}

void MainWindow::OnStopTimer() {
    ++stopTicks_;
    if (recording_ && recording_->State() == 0 && stopTicks_ <= kMaxStopTicks) return;
    if (recording_) {
        CloseRecording();
        return;
    }
    stopTicks_ = 0;
    KillTimer(window_, timer::kStop);
    ShowStopped(false);
}

int MainWindow::ReportSetInUse() const { return settings_->reportNumber <= 1 ? 5 : settings_->reportNumber - 1; }

void MainWindow::OpenReportsAfterStop() {
    if (!env_.documents) return;
    if (settings_->openCapiAfterStop) env_.documents->Open(state_.reports.txt);
    if (settings_->openProtAfterStop) {
        const std::string program = env_.documents->TextProgram();
        if (!program.empty()) env_.documents->StartWith(program, state_.reports.pro);
    }
}

void MainWindow::OnSourceEvent(SourceEvent* event) {
    std::unique_ptr<SourceEvent> owned(event); // freed here in every case
    if (!event) return;
    if (event->type == SourceEvent::kTitle) {
        UpdateTitle();
        return;
    }
    if (!recording_ || state_.life.Closing()) return; // a closing session is another thread's
    if (recording_->HandleSourceEvent(*event) == TraceSession::EventOutcome::kRestart) {
        // The session has closed itself and posted the start of the next.
        SetRecordingSession(nullptr);
        recording_.reset();
        state_.life.Take(LifeEvent::kDiscarded);
        restartPending_ = true;
    }
}

void MainWindow::OnLoginRefused(uint32_t result) {
    if (!TraceSession::IsTraceService(settings_->connectionType)) return;
    if (state_.life.Closing()) return; // the end of a recording that is being closed
    const std::string text = result == 1   ? Text(3822)
                             : result == 2 ? Text(3821)
                                           : LanguageText(Language(), 3827, int(result));
    DiscardRecording();
    EnableFilterButtons(true);
    ShowRecordingControls();
    SetStatus({});
    UpdateTitle();
    // The window behind the box is idle again.
    MessageBox(window_, text, Text(2201), mb::kOk | mb::kIconWarning);
}

void MainWindow::OnConversionDone(int error) {
    // Its reports are written and in place: a start may take their set.
    if (conversion_) conversion_->LetSetGo();
    if (conversion_ && conversion_->NotATraceFile()) {
        const std::string input = conversion_->TraceFileName();
        DiscardConversion(); // the reports of that name stay as they were
        MessageBox(window_, LanguageText(Language(), 3832, input.c_str()), Text(2201), mb::kOk | mb::kIconError);
        return;
    }
    if (error && conversion_) {
        // A report that could not be written stopped the conversion; what
        // became of the reports is said too.
        std::string text =
            LanguageText(Language(), 3845, conversion_->FailedReport(), ReasonText(Language(), error).c_str());
        if (const std::string cut = ConversionCutText(Language(), *conversion_); !cut.empty()) text += "\n" + cut;
        MessageBox(window_, text, Text(2201), mb::kOk | mb::kIconError);
    } else {
        std::string reports;
        if (conversion_)
            for (const std::string& name : conversion_->WrittenReports())
                reports += (reports.empty() ? "" : "\n") + name;
        std::string text = LanguageText(Language(), 3889, reports.c_str());
        // A trace file damaged or cut short was converted up to the damage.
        const bool inError = conversion_ && conversion_->EndedInError();
        if (inError)
            text += LanguageText(Language(), 3868, conversion_->TraceFileName(), conversion_->ErrorReport().c_str());
        MessageBox(window_, text, product::kName, mb::kOk | (inError ? mb::kIconWarning : mb::kIconInformation));
    }
    DiscardConversion();
}

bool MainWindow::StoreRefused() const {
    return recording_ && (recording_->StoreFailing() || recording_->LostRecords() > lostShown_);
}

void MainWindow::ShowStoreState() {
    const bool refused = StoreRefused();
    const uint64_t lost = recording_ ? recording_->LostRecords() : 0;
    lostShown_ = lost;
    // The part may be too narrow for its text: the tool tip holds it whole.
    const StatusWords full = Said(3858, static_cast<unsigned long long>(lost));
    // While a stopped recording is closed: the records its link has still to
    // write; while the disk refuses them, the part says so as during the
    // recording, and the tip says both.
    if (state_.life.Closing()) {
        const StatusWords left = Said(3860, static_cast<unsigned long long>(recording_->QueuedRecords()));
        if (refused) SetStatus(full, [full, left] { return full() + "\n" + left(); });
        else SetStatus(left, left);
        return;
    }
    // While the recording runs; its stop shows its own text.
    const bool stopped = state_.life.Phase() == RecordingPhase::kStopAsked;
    const bool failing = refused && !stopped;
    if (failing) {
        SetStatus(full, full);
    } else if (storeFailingShown_ && recording_ && !stopped) {
        SetStatus(Said(3853, ReportSetInUse()));
    }
    storeFailingShown_ = failing;
}

void MainWindow::OnDiskFull() {
    // A stop without question, not of one being closed.
    if (state_.life.Take(LifeEvent::kDiskFull) != Then::kGoOn) return;
    StopRecording();
    const unsigned long long lost = recording_ ? recording_->LostRecords() : 0;
    const std::string& trace = state_.reports.trace;
    MessageBox(window_, LanguageText(Language(), 3859, ls::platform::FolderOf(trace).c_str(), trace.c_str(), lost),
               Text(2201), mb::kOk | mb::kIconError);
}

// ---- files

int MainWindow::ChooseFile(char (&value)[kPathSize], uint32_t title, uint32_t filter, const char* extension) {
    // The value is a folder (the data path at first) or the file chosen last.
    std::string file;
    std::string folder = value;
    if (!IsFolder(value)) {
        folder = ls::platform::FolderOf(value);
        file = value;
    }
    uint32_t error = 0;
    if (OpenFileDialog(folder.c_str(), TextOrBlank(Language(), filter), extension, kOpenFlags, file, window_,
                       TextOrBlank(Language(), title), &error)) {
        // The choice becomes the value, and the command works on the value.
        if (!PathFits(file, kPathChars, window_, Language())) return 0;
        std::snprintf(value, sizeof value, "%s", file.c_str());
        return 1;
    }
    if (error) ShowSystemError(int(error), window_, product::kName);
    return 0;
}

void MainWindow::OpenTextFile() {
    if (!ChooseFile(settings_->lastOpenFile, 3870, 3871, "txt")) return;
    const std::string path = settings_->lastOpenFile;
    if (env_.documents && env_.documents->Open(path)) return;
    const std::string program = env_.documents ? env_.documents->TextProgram() : std::string();
    if (program.empty() || !env_.documents->StartWith(program, path))
        MessageBox(window_, Text(3808), Text(2201), mb::kOk | mb::kIconInformation);
}

void MainWindow::ConvertTraceFile() {
    if (conversion_) return;
    if (!ChooseFile(settings_->lastOpenFile, 3872, 3873, "cdm")) return;
    int openResult = -1;
    TraceSession::OpenFailure failure;
    conversion_ = StartFileConversion(window_, settings_->lastOpenFile, *settings_, SessionEnvironmentOf(false),
                                      &openResult, &failure);
    // A report that would replace its input, or the recording's, has had its own box.
    if (!conversion_ && openResult != TraceSession::kReportIsInput && openResult != TraceSession::kReportIsRecordings) {
        std::string text = Text(3828);
        const std::string reason = OpenFailureReason(Language(), failure, 0, nullptr, 0);
        if (!reason.empty()) text += "\n" + reason;
        MessageBox(window_, text, Text(2201), mb::kOk | mb::kIconError);
    }
}

void MainWindow::PrintTextFileCommand() {
    if (!ChooseFile(settings_->lastPrintFile, 3875, 3871, "txt")) return;
    if (env_.companions) env_.companions->PrintTextFile(window_, settings_->lastPrintFile, "Courier New");
}

void MainWindow::RunProgramN(int n) { RunProgram(n == 1 ? settings_->program1 : settings_->program2, {}, false); }

void MainWindow::RunWizard() {
    const ResourceLibrary* before = settings_->languageLibrary;
    const int finished = env_.companions ? env_.companions->RunSetupWizard(window_) : 0;
    // A language chosen in the wizard holds for the whole program at once,
    // also when the wizard was cancelled afterwards.
    if (settings_->languageLibrary != before)
        ShowLanguage(settings_->languageLibrary == LoadLibrary(LanguageLibraryName(10)));
    if (finished) WriteSettings(*settings_, kNoWindow);
}

// ---- settings

void MainWindow::ToggleStatusBar() {
    settings_->statusBar = settings_->statusBar ? 0 : 1;
    if (statusBar_ != kNoWindow) {
        ShowWindow(statusBar_, settings_->statusBar != 0);
        OnSize();
    }
    SaveWhenAutoSave();
}

void MainWindow::SwitchLanguage(uint16_t language) {
    info_.CloseInfoBox();
    const unsigned index = language == kLanguageGerman ? 10 : 11;
    settings_->languageLibrary = LoadLanguageLibrary(index, settings_->className, settings_->languageLibrary);
    ShowLanguage(language == kLanguageGerman);
    settings_->language = language == kLanguageGerman ? kLanguageGerman : kLanguageEnglish;
    SaveWhenAutoSave();
}

void MainWindow::ShowLanguage(bool german) {
    LoadMainMenu();
    const MenuHandle menu = GetMenu(window_);
    CheckMenuItem(menu, cmd::kGerman, german);
    CheckMenuItem(menu, cmd::kEnglish, !german);
    ShowStatus(); // its words in the new language
    InvalidateWindow(window_);
}

void MainWindow::ProgramOptions() {
    if (env_.companions) env_.companions->RunProgramOptions(window_);
}

void MainWindow::ToggleAutoSave() {
    settings_->autoSave = settings_->autoSave ? 0 : 1;
    if (settings_->autoSave) WriteSettings(*settings_, window_);
}

void MainWindow::SaveSettings() { WriteSettings(*settings_, window_); }

void MainWindow::ShowInfo() {
    static const char* const kLines[8] = {
        "Info",
        "OK",
        "Tavrin\xaeTRACE",
        "powered by ZOLM\xae",
        "(c) 2026 Tavrin ZOLM. All rights reserved.",
        nullptr,
        product::kVersionText,
        "https://www.tavrin.example",
    };
    for (int slot : {0, 2, 3, 4, 5, 6, 7, 1})
        info_.SetInfoLine(slot == 5 ? TextOrBlank(Language(), 2200) : kLines[slot], slot);
    info_.ShowInfoBox(env_.resources, ids::kInfoDialog, ids::kInfoCursor, window_, InfoBox::kBringToFront);
    // The Windows 9x family brought a running box to the front this way.
    if (osVersion_ >= 95)
        info_.ShowInfoBox(env_.resources, ids::kInfoDialog, ids::kInfoCursor, kNoWindow, InfoBox::kBringToFront);
}

void MainWindow::ToggleQuickHelp() {
    settings_->quickHelp = settings_->quickHelp ? 0 : 1;
    const bool on = settings_->quickHelp != 0;
    if (toolTip_ != kNoWindow) ToolTipActivate(toolTip_, on);
    if (toolbar_ != kNoWindow) {
        const uint32_t style = GetWindowStyle(toolbar_);
        SetWindowStyle(toolbar_, on ? style | tb::kToolTips : style & ~tb::kToolTips);
    }
    SaveWhenAutoSave();
}

void MainWindow::FilterButtonClicked(uint16_t id) {
    if (IsDlgButtonChecked(window_, id)) {
        if (id < ids::kFirstAppButton) settings_->isdnFilterLevel = uint16_t(id - ids::kFirstIsdnButton);
        else settings_->appFilterLevel = uint16_t(id - ids::kFirstAppButton);
    }
    ApplyFilterLevels(*settings_);
}

void MainWindow::NextPriorityClass() {
    auto& p = *settings_->priorities;
    const uint32_t now = p.ProcessClass();
    const uint32_t next = now == prio::kNormalClass ? prio::kHighClass
                          : now == prio::kIdleClass ? prio::kNormalClass
                                                    : prio::kIdleClass;
    p.SetProcessClass(next);
    settings_->priorityClass = next;
    ShowPriorityClass(window_, p);
}

void MainWindow::NextSaveMode() {
    static const char* const kNames[3] = {"Only temporary files", "Only binary file", "Normal mode"};
    settings_->saveMode = uint16_t(settings_->saveMode >= 2 ? 0 : settings_->saveMode + 1);
    MessageBox(window_, kNames[settings_->saveMode], product::kName, mb::kOk | mb::kIconInformation);
}

void MainWindow::NextThreadPriority() {
    auto& p = *settings_->priorities;
    int next;
    switch (p.ThreadPriority()) {
    case prio::kThreadNormal: next = prio::kThreadAboveNormal; break;
    case prio::kThreadAboveNormal: next = prio::kThreadHighest; break;
    case prio::kThreadHighest: next = prio::kThreadLowest; break;
    case prio::kThreadLowest: next = prio::kThreadBelowNormal; break;
    case prio::kThreadBelowNormal: next = prio::kThreadNormal; break;
    default: next = prio::kThreadLowest; break;
    }
    p.SetThreadPriority(next);
    settings_->threadPriority = next;
    ShowThreadPriority(window_, p);
}

} // namespace ls::recorder
