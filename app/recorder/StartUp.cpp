// The start of the recorder program.
#include "StartUp.h"

#include <atomic>
#include <cctype>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <memory>

#include "Controls.h"
#include "Dialogs.h"
#include "MainWindow.h"
#include "NamedLock.h"
#include "RecorderMessages.h"
#include "RecorderResources.h"
#include "RecorderTexts.h"
#include "StopSignals.h"
#include "Utilities.h"
#include "Windows.h"

namespace ls::recorder {

using namespace ls::ui;

const char* const kCompanionTitles[4] = {"TavrinMONITOR", "TavrinPLAY", "TavrinWATCH", "TavrinQIPC"};

namespace {

constexpr unsigned kFrontAnswerMs = 2000;
constexpr unsigned kLogoMs = 5000;

// The stop signals from the program's first step on: the watcher's thread
// posts each to a window of the GUI thread made here. Before the main window
// exists, a signal ends what runs (the logo, the wizard, a box) and the start
// goes no further; from its set-up on (a start of the switch S runs there)
// the main window ends the program.
class StopSignalReceiver {
public:
    StopSignalReceiver() {
        window_ = CreateWindow({}, [this](WindowHandle, uint32_t m, WParam wp, LParam lp) -> LResult {
            if (m != wm::kEndBySignal) return 0;
            if (main_ && IsWindow(main_->Window())) return SendMessage(main_->Window(), m, wp, lp);
            ++early_;
            EndModalRuns();
            return 0;
        });
        const WindowHandle w = window_;
        watcher_.Start([w](int) { PostMessage(w, wm::kEndBySignal, WParam(EndCause::kStopSignal)); });
    }
    // A signal after the end changes nothing: the program ends.
    ~StopSignalReceiver() {
        watcher_.Stop(ls::platform::StopSignalWatcher::Afterwards::kNothing);
        DestroyWindow(window_);
    }
    StopSignalReceiver(const StopSignalReceiver&) = delete;
    StopSignalReceiver& operator=(const StopSignalReceiver&) = delete;

    // From the main window's set-up on, it takes the signals.
    void HandTo(MainWindow& main) { main_ = &main; }
    // A signal came before the main window: the program ends now.
    bool Ended() const { return early_ > 0; }

private:
    ls::platform::StopSignalWatcher watcher_;
    WindowHandle window_ = kNoWindow;
    MainWindow* main_ = nullptr;
    int early_ = 0;
};

} // namespace

Switches ParseCommandLine(const std::vector<std::string>& args, RecorderSettings& s) {
    Switches sw;
    for (const std::string& arg : args) {
        if (arg.size() < 2 || (arg[0] != '-' && arg[0] != '/')) continue;
        const char value = arg.size() > 2 ? arg[2] : 0;
        const bool level = value >= '0' && value <= '3';
        switch (std::toupper(static_cast<unsigned char>(arg[1]))) {
        case 'A':
            if (level) s.appFilterLevel = uint16_t(value - '0');
            s.appLevelGiven = true;
            break;
        case 'L':
            if (level) s.isdnFilterLevel = uint16_t(value - '0');
            s.isdnLevelGiven = true;
            break;
        case 'D': {
            const uint16_t type = uint16_t(value - '0');
            s.connectionType = type >= TraceSession::kLocalService && type <= TraceSession::kCapiOther
                                   ? type
                                   : uint16_t(TraceSession::kNoConnection);
            break;
        }
        case 'I': sw.wizard = true; break;
        case 'P': sw.exitAfterWizard = true; break;
        case 'S':
            sw.quiet = true;
            sw.noLogo = true;
            break;
        case 'N': sw.noLogo = true; break;
        default: break;
        }
    }
    if (sw.noLogo) s.showLogo = 0;
    return sw;
}

int RunRecorder(const StartUpEnvironment& environment) {
    // A file-size limit (ulimit -f) refuses a write with EFBIG, which is
    // handled as a full disk's ENOSPC is; its signal would end the program
    // with the reports cut, no end record and the queue gone.
    std::signal(SIGXFSZ, SIG_IGN);
    // A stop signal ends the program as File / Exit does, without a question
    // (a second one drops what the close still has to store), from here on:
    // nothing of the start runs before its handler is in place.
    StopSignalReceiver stopSignals;
    ls::resources::RegisterRecorderLibraries();
    RecorderSettings settings;
    if (environment.priorities) settings.priorities = environment.priorities;
    InitGlobals(settings);
    ReadCapiSettings(settings);
    const Switches sw = ParseCommandLine(environment.args, settings);
    const bool wizard = sw.wizard || sw.exitAfterWizard;

    // Another copy: the one that holds the program's lock comes to the front,
    // else a companion program that runs.
    const std::string folder = environment.lockFolder.empty() ? ls::platform::LockFolder() : environment.lockFolder;
    const char* found = nullptr;
    if (ls::platform::NamedLockHeld(folder, product::kName) != 0) {
        if (ls::platform::RequestFront(folder, product::kName, kFrontAnswerMs)) found = product::kName;
    } else {
        for (const char* title : kCompanionTitles)
            if (!found && ls::platform::RequestFront(folder, title, kFrontAnswerMs)) found = title;
    }
    if (found) {
        // Where no one sees the other come to the front (no display of the
        // user's, a virtual one of its own), this is the only word of it.
        std::fprintf(stderr,
                     "linescope: one copy runs per user, and %s runs already: it was asked to come to the front, "
                     "and this copy ends\n",
                     found);
        if (wizard)
            MessageBox(kNoWindow, LanguageText(settings.languageLibrary, 3818), product::kName,
                       mb::kOk | mb::kIconWarning);
        settings.languageLibrary = nullptr;
        return 1;
    }
    // Held for the program's whole life, so no second copy starts while this
    // one runs (not only until the first title update).
    ls::platform::NamedLock instance;
    instance.Acquire(folder, product::kName);
    ls::platform::FrontRequestListener listener;
    std::atomic<WindowHandle> mainWindow{kNoWindow};
    if (instance.Held())
        listener.Listen(folder, product::kName, [&mainWindow] {
            if (const WindowHandle w = mainWindow.load()) PostMessage(w, wm::kBringToFront);
        });

    if (environment.changeDirectory) ChangeToProgramDirectory();
    const ResourceLibrary* resources = LoadLibrary(ls::resources::kResourceLibrary);
    if (!resources) {
        ShowSystemError(ENOENT, kNoWindow, product::kName, settings.languageLibrary);
        return 0;
    }
    static char className[100];
    LoadString(resources, 10, className, sizeof className);
    settings.className = className;

    std::unique_ptr<CompanionWindows> own;
    CompanionWindows* companions = environment.companions;
    if (!companions) companions = (own = std::make_unique<RecorderCompanions>(&settings)).get();
    SystemDocumentOpener systemDocuments;
    ls::platform::Registry userRegistry;

    if (!sw.noLogo) {
        ReadShowLogo(settings);
        if (settings.showLogo && !wizard) companions->ShowSplashLogo(resources->Bitmap(1000), kLogoMs, 1);
    }
    ReadRemoteSettings(settings);
    ReadOptions(settings);

    if (wizard && !stopSignals.Ended()) {
        if (companions->RunSetupWizard(kNoWindow) && !stopSignals.Ended()) WriteSettings(settings, kNoWindow);
        if (sw.exitAfterWizard) return 0;
    }
    if (stopSignals.Ended()) return 0;

    MainWindowEnvironment env;
    env.settings = &settings;
    env.sources = environment.sources;
    env.freeSpace = environment.freeSpace;
    env.registry = environment.registry ? environment.registry : &userRegistry;
    env.companions = companions;
    env.documents = environment.documents ? environment.documents : &systemDocuments;
    env.resources = resources;
    env.lockFolder = folder;
    MainWindow window(env);
    if (sw.quiet) window.State().life.Take(LifeEvent::kSwitchS);
    stopSignals.HandTo(window);
    // The display's loss ends the program as a stop signal does, from the
    // window's set-up on (a start of the switch S runs there). The window
    // layer then goes on without drawing, and the program ends here, inside
    // the back end, which ends the process with a non-zero exit status
    // afterwards.
    SetDisplayLostHandler([&] {
        if (!IsWindow(window.Window())) return;
        PostMessage(window.Window(), wm::kEndBySignal, WParam(EndCause::kDisplayLost));
        RunMessageLoop(window.Window());
        listener.Stop();
    });
    struct HandlerGone {
        ~HandlerGone() { SetDisplayLostHandler(nullptr); }
    } handlerGone;
    if (!window.Create()) {
        ShowSystemError(ENOENT, kNoWindow, product::kName, settings.languageLibrary);
        return 0;
    }
    mainWindow = window.Window();
    if (!SetTimer(window.Window(), timer::kClock, 1000)) {
        MessageBox(kNoWindow, LanguageText(settings.languageLibrary, 3801),
                   LanguageText(settings.languageLibrary, 2201), mb::kOk | mb::kIconWarning);
        return 0;
    }
    SetWindowIcon(window.Window(), resources->Icon(ids::kIcon));
    const AcceleratorTemplate* accelerators = resources->Accelerators(ids::kAccelerators);
    if (accelerators) SetWindowAccelerators(window.Window(), accelerators);
    else ShowSystemError(ENOENT, window.Window(), product::kName, settings.languageLibrary);
    window.UpdateTitle();

    const int code = RunMessageLoop(window.Window());
    listener.Stop();
    return code;
}

} // namespace ls::recorder
