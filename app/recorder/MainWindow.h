#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <type_traits>

#include "CompanionWindows.h"
#include "DocumentOpener.h"
#include "InfoBox.h"
#include "Menus.h"
#include "NamedLock.h"
#include "Product.h"
#include "RecorderPaths.h"
#include "RecorderTexts.h"
#include "RecordingLife.h"
#include "Registry.h"
#include "SessionStart.h"
#include "Settings.h"
#include "TraceSession.h"

// The recorder's main window: a modeless dialog (template 8000) with the
// eight filter radio buttons, toolbar 1112, status bar 3850 and menu 100.
// It holds the recording session and the conversion session; its procedure
// turns menu commands, toolbar buttons, timers and the private messages of
// the sessions and sources into calls of this class (MainWindowDispatch.cpp
// holds that table), and the calls do the work, so tests call them too.
namespace ls::recorder {

// What the main window works with besides its own state.
struct MainWindowEnvironment {
    RecorderSettings* settings = nullptr;
    SourceFactory* sources = nullptr;
    FreeSpaceSource* freeSpace = &SystemFreeSpace();
    const ls::platform::Registry* registry = nullptr;
    CompanionWindows* companions = nullptr;
    DocumentOpener* documents = nullptr;
    // The resource library (dialogs, bitmaps, icon, accelerators).
    const ls::ui::ResourceLibrary* resources = nullptr;
    // Where the title lock lives (see NamedLock); empty: no title lock.
    std::string lockFolder;
};

namespace timer {
inline constexpr ls::ui::WParam kClock = 1;     // date and time, every second
inline constexpr ls::ui::WParam kStop = 3;      // the wait for the end of a stopped recording
inline constexpr ls::ui::WParam kSignalEnd = 4; // how long a close stores on after a stop signal
} // namespace timer

// After a stop signal, the close of a recording stores the records its link
// still holds for this long at most; then it drops the rest.
inline constexpr unsigned kStoreAfterSignalMs = 5000;

namespace ids {
inline constexpr uint16_t kToolbar = 1112;
inline constexpr uint16_t kStatusBar = 3850;
inline constexpr uint16_t kFirstIsdnButton = 1000; // 1000 to 1003: ISDN filter level 0 to 3
inline constexpr uint16_t kFirstAppButton = 1004;  // 1004 to 1007: application filter level 0 to 3
inline constexpr uint32_t kMainDialog = 8000;
inline constexpr uint32_t kMainMenu = 100;
inline constexpr uint32_t kAccelerators = 9000;
inline constexpr uint32_t kToolbarImages = 1005;
inline constexpr uint32_t kIcon = 10;
inline constexpr uint32_t kInfoDialog = 2224;
inline constexpr uint32_t kInfoCursor = 2223;
} // namespace ids

class MainWindow {
public:
    explicit MainWindow(const MainWindowEnvironment& environment);
    // Closes what is still open (sessions, the window).
    ~MainWindow();
    MainWindow(const MainWindow&) = delete;
    MainWindow& operator=(const MainWindow&) = delete;

    // Makes the window from dialog 8000 (its set-up runs at once); false
    // when there is no template or the set-up destroyed the window.
    bool Create();
    ls::ui::WindowHandle Window() const { return window_; }
    // The main window of a window handle (null for others).
    static MainWindow* Of(ls::ui::WindowHandle window);

    // The window procedure: the dispatch table (MainWindowDispatch.cpp).
    ls::ui::LResult Procedure(uint32_t message, ls::ui::WParam wParam, ls::ui::LParam lParam);

    // ---- set-up and what the window shows
    void OnInitDialog();
    // Replaces the menu by menu 100 of the language library, makes the
    // status tips again and sets the control texts.
    void LoadMainMenu();
    // The status bar with its three parts and tool tips; false when it
    // could not be made (box 3810, and no status bar is used).
    bool CreateStatusBar();
    void AddStatusTips();
    // The title by connection type (with a recording) or the base text.
    std::string BuildTitle() const;
    // Sets the title; with a recording holds the lock named like the title,
    // without one releases it.
    void UpdateTitle();
    void EnableFilterButtons(bool on);
    // Start and Stop as the recording's table says the commands go now:
    // Start where it starts one, Stop where it stops or asks whether to
    // wait for the records of the closing one. The menu's entries and the
    // toolbar's buttons show them alike; the toolbar's follow each message.
    bool StartGoes() const;
    bool StopGoes() const;
    void ShowRecordingControls();
    // What status part 0 says, and its tool tip while the text shows (none
    // or "": the quick help's own, text 3850), each made in the window's
    // language of the moment: a switch of the language says them anew.
    using StatusWords = std::function<std::string()>;
    void SetStatus(StatusWords text, StatusWords tip = {});
    // The language text `id` formatted with `args`, as status words.
    template <typename... Args> StatusWords Said(uint32_t id, Args... args) const {
        static_assert((!std::is_pointer_v<Args> && ...), "status words keep their arguments: pass values");
        return [this, id, args...] { return LanguageText(Language(), id, args...); };
    }
    void ShowStatus();
    void OnSize();
    void OnPaint();
    void OnInitMenuPopup(ls::ui::MenuHandle popup, int position);
    void OnMenuSelect(uint16_t id, uint16_t flags, ls::ui::MenuHandle menu);
    // The text of a tool tip (the language text of the tool's id), kept
    // until the next request.
    const char* ToolTipText(uint16_t id);

    // ---- timers
    void OnClockTimer();
    void OnStopTimer();
    // kStoreAfterSignalMs after a stop signal: the close drops what is left.
    void OnSignalEndTimer();

    // ---- recording (cmd::kStartRecording, cmd::kStopRecording) and the messages of the sessions
    void StartRecording();
    // wm::kSourceOpened: the start's link has connected and logged in, or failed to.
    void OnSourceOpened();
    // Every road to a stop comes here (F6, the menu, the toolbar, a command
    // posted, the link's loss); what it does in each phase of the
    // recording's life is the table's (RecordingLife.cpp): it asks before it
    // stops a recording, does nothing more while a stop is under way, and
    // asks whether to wait for the records of one being closed or to drop them.
    void StopRecording();
    // The close of the stopped recording has ended (wm::kRecordingClosed):
    // the controls, the status, the boxes of what the close could not do,
    // and the reports opened; the program ends when it was to end.
    void OnRecordingClosed();
    // Where the recording is in its life (kClosed: no recording).
    const RecordingLife& Life() const { return state_.life; }
    // How far the program's end is.
    const ProgramEnd& End() const { return end_; }
    void OnSourceEvent(SourceEvent* event);
    void OnLoginRefused(uint32_t result);
    // The conversion's end (error 0) or the errno of the report write that
    // stopped it: box 3889, or the error box with the report and the reason.
    void OnConversionDone(int error);
    // The recording's trace file stores nothing and the disk does not
    // clear: the recording is stopped without question, and a box says why.
    void OnDiskFull();

    // ---- the other commands (cmd:: in RecorderMessages.h)
    void OpenTextFile();
    void ConvertTraceFile();
    void PrintTextFileCommand();
    void RunProgramN(int n); // n: 1 or 2
    void ToggleStatusBar();
    void SwitchLanguage(uint16_t language); // kLanguageGerman or kLanguageEnglish
    // The menu and the control texts of the language library in use.
    void ShowLanguage(bool german);
    void ProgramOptions();
    void ToggleAutoSave();
    void SaveSettings();
    void ShowInfo();
    void ToggleQuickHelp();
    void FilterButtonClicked(uint16_t id); // ids::kFirstIsdnButton to ids::kFirstAppButton + 3
    void NextPriorityClass();
    void NextSaveMode();
    void NextThreadPriority();
    void RunWizard();
    // WM_CLOSE: false when the program keeps running: the user kept it, or
    // it ends once the recording has been closed. Below a box, a dialog or
    // a sheet (a stop signal, or the close, came while it ran) the window
    // does not go there: the runs are ended, and the close comes again from
    // the top level of the program's loop.
    bool OnClose();
    // A stop signal, or the display's loss (`cause`): the end as File / Exit
    // with no question for good, so that a recording is stopped and its files
    // are closed without one. The close stores for kStoreAfterSignalMs
    // at most; a second signal, or one while the wait-or-drop question is
    // open (which it closes), drops the rest at once. The display's loss
    // during that end changes nothing, nor does a first signal after it; a
    // recording that the loss ends says so in its .pro report. A box,
    // dialog or sheet that runs meanwhile is ended first (see OnClose).
    void EndBySignal(EndCause cause);
    void OnDestroy();

    // ---- state, for the start-up and tests
    TraceSession* Recording() const { return recording_.get(); }
    TraceSession* Conversion() const { return conversion_.get(); }
    RecorderState& State() { return state_; }
    RecorderSettings& Settings() { return *settings_; }
    InfoBox& Info() { return info_; }
    ls::ui::WindowHandle Toolbar() const { return toolbar_; }
    ls::ui::WindowHandle StatusBar() const { return statusBar_; }
    ls::ui::WindowHandle ToolTips() const { return toolTip_; }
    const ls::platform::NamedLock& TitleLock() const { return titleLock_; }
    uint16_t StopTicks() const { return stopTicks_; }

private:
    const ls::ui::ResourceLibrary* Language() const { return settings_->languageLibrary; }
    std::string Text(uint32_t id) const;
    // What a session is given: a recording's shares the recording's life.
    SessionEnvironment SessionEnvironmentOf(bool recording);
    void SaveWhenAutoSave();
    // Clears the link's slot, then closes and deletes the recording session
    // (waiting for a close that runs).
    void DiscardRecording();
    // Closes the stopped recording: a link recording on a thread of its own,
    // as the records its link still holds may take long to be written, while
    // the window goes on; OnRecordingClosed follows.
    void CloseRecording();
    // Asks whether to wait for the records the closing recording still has
    // to write, or to drop them (not while its questions are skipped: it waits).
    void AskWaitOrDrop();
    // Asks the question about the recording that `command` asks in its
    // phase now (the stop's, the close's, whether to wait or drop): a Yes/No
    // box under the product's name; its answer, or kWentUnanswered once it
    // no longer held (EndOutdatedQuestion).
    static constexpr int kWentUnanswered = 0;
    int AskAboutRecording(LifeEvent command, const std::string& text);
    // After each message: an open question whose recording has moved on (it
    // ended, another road stopped it or began its close, a restart took its
    // place), so that the command would not ask it now, goes as an end
    // closes a box, but alone (EndModalRunsFrom): what runs below it goes
    // on, and the window takes every key and command as before. A box that
    // runs above it goes first (the user's, or its own, end).
    void EndOutdatedQuestion();
    // The closing recording drops the records it still has to write, for
    // `cause`; the program ends once it is closed.
    void DropOnSignal(EndCause cause);
    // The close of a bounded end stores for kStoreAfterSignalMs from now at most.
    void BoundTheClose();
    void DiscardConversion();
    // The start once its session is open (0) or not (the open's result):
    // the recording starts and takes its report set, or the box says why.
    void ContinueStart(int open);
    // The Paths value as the open dialogs take it: its folder and its file name.
    int ChooseFile(char (&value)[kPathSize], uint32_t title, uint32_t filter, const char* extension);
    void OpenReportsAfterStop();
    // The window once a stopped recording is gone: the controls, the status
    // (the loss of the link, or none), the reports opened, the title.
    void ShowStopped(bool lost);
    // The number of the report set the recording writes (the one before the next).
    int ReportSetInUse() const;
    // Status part 0 while a recording's writes are refused, and back.
    void ShowStoreState();
    // The recording's writes are refused: the last one was, or one since the
    // status was shown last (on a full disk a refused report write frees a
    // block now and then, and a record fits again for a moment).
    bool StoreRefused() const;
    // The tool tip of a status part.
    std::string StatusTip(uint32_t part) const;

    MainWindowEnvironment env_;
    RecorderSettings* settings_;
    RecorderState state_;
    ls::ui::WindowHandle window_ = ls::ui::kNoWindow;
    ls::ui::WindowHandle toolbar_ = ls::ui::kNoWindow;
    ls::ui::WindowHandle statusBar_ = ls::ui::kNoWindow;
    ls::ui::WindowHandle toolTip_ = ls::ui::kNoWindow;
    // There in every phase of the recording's life but kClosed: a step the
    // table lets go on in such a phase has it.
    std::unique_ptr<TraceSession> recording_;
    std::unique_ptr<TraceSession> conversion_;
    // The question that AskAboutRecording shows: the command that asks it,
    // the table's answer to the command then, the recording it is about, and
    // the modal runs below its box (about null: none is open).
    struct OpenQuestion {
        LifeEvent command = LifeEvent::kStopCommand;
        Then then = Then::kNothing;
        const TraceSession* about = nullptr;
        size_t runsBelow = 0;
    } question_;
    // An automatic restart has posted its start: a question about the
    // recording before it waits for that start's own boxes.
    bool restartPending_ = false;
    uint16_t osVersion_ = 0;
    uint16_t stopTicks_ = 0;
    bool storeFailingShown_ = false;
    uint64_t lostShown_ = 0; // the recording's lost records when the status was shown last
    StatusWords statusText_, statusTipText_;
    std::string statusTip_; // the tool tip of status part 0 as shown ("": text 3850)
    std::thread closer_;    // the close of a stopped link recording
    ProgramEnd end_;
    ls::platform::NamedLock titleLock_;
    InfoBox info_;
    char toolTipText_[256] = "";
};

// The display name of a program for menu entries 15 and 16: the program's
// own base name gives the product name, those of the companion programs
// theirs; other names stay as they are. `name` is the lower-cased base name.
std::string GetProgramDisplayName(const std::string& name);

} // namespace ls::recorder
