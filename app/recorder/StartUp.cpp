// The start of the recorder program.
#include "StartUp.h"

#include <atomic>
#include <cctype>
#include <cerrno>
#include <csignal>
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
    bool found = false;
    if (ls::platform::NamedLockHeld(folder, product::kName) != 0)
        found = ls::platform::RequestFront(folder, product::kName, kFrontAnswerMs);
    else
        for (const char* title : kCompanionTitles)
            if (!found) found = ls::platform::RequestFront(folder, title, kFrontAnswerMs);
    if (found) {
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

    if (wizard) {
        if (companions->RunSetupWizard(kNoWindow)) WriteSettings(settings, kNoWindow);
        if (sw.exitAfterWizard) return 0;
    }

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
    window.State().flags.quiet = sw.quiet;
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

    // A stop signal ends the program as File / Exit does, without a question
    // (a second one drops what the close still has to store): the handler
    // only wakes the window's thread.
    ls::platform::StopSignalWatcher stopSignals;
    stopSignals.Start([&mainWindow](int) {
        if (const WindowHandle w = mainWindow.load()) PostMessage(w, wm::kEndBySignal, WParam(EndCause::kStopSignal));
    });
    auto end = [&] {
        stopSignals.Stop();
        listener.Stop();
    };
    // So does the display's loss. The window layer then goes on without
    // drawing, and the program ends here, inside the back end, which ends
    // the process with a non-zero exit status afterwards.
    SetDisplayLostHandler([&] {
        PostMessage(window.Window(), wm::kEndBySignal, WParam(EndCause::kDisplayLost));
        RunMessageLoop(window.Window());
        end();
    });
    const int code = RunMessageLoop(window.Window());
    SetDisplayLostHandler(nullptr);
    end();
    return code;
}

} // namespace ls::recorder
