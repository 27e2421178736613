// The installer's start-up, its run modes and the end of a run.
#include "SetupStart.h"

#include <cstdio>
#include <cstring>
#include <functional>
#include <string>
#include <strings.h>

#include "Background.h"
#include "BoundedText.h"
#include "Controls.h"
#include "Dialogs.h"
#include "InstallEngine.h"
#include "InstanceLock.h"
#include "ProductCatalogue.h"
#include "RunPrograms.h"
#include "RunSummary.h"
#include "SetupCleanup.h"
#include "SetupGuard.h"
#include "SetupLog.h"
#include "SetupOs.h"
#include "SetupPaths.h"
#include "SetupRegistry.h"
#include "SetupRun.h"
#include "SetupTexts.h"
#include "SetupWindows.h"
#include "Windows.h"

namespace ls::setup {

namespace ui = ls::ui;

namespace {

// Starts the installer, chooses between installing and removing, and brings the run to its end.
// SetupMain takes the instance lock, reads the command line into the shared run state, loads
// texts, key paths and language, creates the background window and fills the catalogue. Quiet runs
// then work straight through QuietInstall or QuietUninstall, while others hand the catalogue to a
// wizard and wait in the message loop. EndOfRun does the closing work once, whichever path reaches
// it first, and posts the exit code. JoinArguments builds the kind of command line that
// ParseCmdLine can take apart again.
WizardEntry gInstallWizard = nullptr;
// Both pointers stay null until SetWizards is called; SetupMain then uses NoWizard in their place.
WizardEntry gUninstallWizard = nullptr;

bool IsRemoveProgram(const char* file) {
    return ::strcasecmp(file, "remove.exe") == 0 || ::strcasecmp(file, "remove") == 0;
}

void NoWizard(ui::WindowHandle owner, ProductList*) {
    std::fprintf(stderr, "setup: no wizard in this build; run it with /q\n");
    // Set before EndOfRun, which then skips the warnings, the queued programs and the restart, and
    // posts exit code 1.
    Run().cancelled = true;
    EndOfRun(owner);
}

} // namespace

bool QuietSwitch(const char* commandLine) {
    // A plain search through the whole line, so "/q" also counts at the start of a longer word, as
    // in "/quiet".
    return commandLine && (std::strstr(commandLine, "/q") || std::strstr(commandLine, "/Q"));
}

void ReleaseRunCatalogue() {
    List_ClearAll(Catalogue());
    // The null pointer tells SetupMain that the list is gone, so it does not release it twice, and
    // lets a later SetupMain make a new one.
    Catalogue() = nullptr;
}

// Returns the pointer by reference, so that SetupMain can set it and ReleaseRunCatalogue can clear
// it.
ProductList*& Catalogue() {
    static ProductList* catalogue = nullptr;
    return catalogue;
}

void SetWizards(WizardEntry install, WizardEntry uninstall) {
    gInstallWizard = install;
    gUninstallWizard = uninstall;
}

void ParseCmdLine(const char* commandLine) {
    const char* cmd = commandLine ? commandLine : "";
    DebugLog(">ParseCmdLine(%s)", cmd);
    SetupRun& run = Run();
    // These two switches are matched in capitals only, while /q and /r work in either case. A
    // switch that is not found leaves its flag as it was.
    if (std::strstr(cmd, "/NOREBOOT")) run.noReboot = true;
    if (std::strstr(cmd, "/MARKALL")) run.markAll = true;
    if (QuietSwitch(cmd)) run.quiet = true;
    const char* r = std::strstr(cmd, "/r");
    if (!r) r = std::strstr(cmd, "/R");
    if (r) {
        run.mode = kUninstall;
        // The name is read from a copy of at most 259 characters.
        char copy[kPathSize] = {};
        ls::BoundedAppend(copy, sizeof copy, cmd);
        // `r` points into the full line, so its distance from the start finds the same place in
        // the copy.
        const size_t offset = size_t(r - cmd);
        std::string name;
        // A switch beyond the copied part still selects removal, but with an empty component name.
        if (offset < std::strlen(copy)) {
            const char* start = copy + offset;
            if (const char* quote = std::strchr(start, '"')) {
                const char* begin = quote + 1;
                const char* end = std::strchr(begin, '"');
                // Without a closing quote the name ends at the next blank, or at the end of the
                // line.
                if (!end) end = std::strchr(begin, ' ');
                name = end ? std::string(begin, end) : std::string(begin);
            } else {
                // An unquoted name must follow the switch directly: "/rScope /q" gives "Scope",
                // but "/r Scope" finds the blank at once and gives an empty name. JoinArguments
                // quotes a separate name for this reason.
                const char* begin = start + 2;
                const char* end = std::strchr(begin, ' ');
                name = end ? std::string(begin, end) : std::string(begin);
            }
        }
        // BoundedAppend adds to what is there, so an earlier name has to go first.
        run.component[0] = 0;
        ls::BoundedAppend(run.component, sizeof run.component, name.c_str());
        DebugLog("Component = >%s<", run.component);
    }
    DebugLog("<ParseCmdLine(%s)", cmd);
}

// `allSucceeded` starts out false, so a run that ended before its work does not count as
// completed.
bool RunCompleted() { return !Run().cancelled && Run().allSucceeded; }

void QuietInstall(ui::WindowHandle window, ProductList* catalogue, bool hide) {
    if (window != ui::kNoWindow && hide) ui::ShowWindow(window, false);
    InstallSelectedProducts(window, catalogue);
    if (Run().offeredProducts == 0) {
        // Nothing beside setup to install: say where it looked, and fail.
        Run().allSucceeded = false;
        Run().summary = NothingOfferedSummary(Run().programDir);
    } else {
        // The summary is built before EndOfRun, which normally releases the catalogue it is made
        // from.
        Run().summary = BuildRunSummary(catalogue, kInstall);
    }
    EndOfRun(window);
}

void QuietUninstall(ui::WindowHandle window, ProductList* catalogue, bool hide) {
    if (window != ui::kNoWindow && hide) ui::ShowWindow(window, false);
    const int removed = UninstallSelectedProducts(window, catalogue);
    // A name was given on the command line, but no product in the catalogue matches it; the
    // summary then says so instead of listing results.
    const bool unknown = Run().component[0] && (!catalogue || catalogue->Count() == 0);
    Run().summary = unknown ? NotInstalledSummary(Run().component) : BuildRunSummary(catalogue, kUninstall);
    // With nothing removed, the closing steps are left out, and SetupMain releases the catalogue
    // itself.
    if (removed != 0) EndOfRun(window);
}

void EndOfRun(ui::WindowHandle owner) {
    SetupRun& run = Run();
    if (run.endOfRunDone) return;
    // Set before the work starts, because closing the window can lead here again: after NoWizard
    // has ended the run, destroying the window sends kDestroy, which calls EndOfRun once more.
    run.endOfRunDone = true;
    DebugLog(">EndOfRun()");
    if (!run.catalogueInUse) ReleaseRunCatalogue();
    if (!run.cancelled) {
        if (run.mode == kInstall) {
            if (!run.allSucceeded) MsgBoxWarning(GetResourceString(920), owner);
            SaveLanguage();
        } else if (!run.allSucceeded) {
            MsgBoxWarning(GetResourceString(922), owner);
        }
        RunQueuedPrograms();
        // The restart comes after the queued programs, which it would otherwise cut off.
        FinalReboot();
    } else {
        // What this run queued for its end is not left for a later run.
        DeleteReg(kLocalMachine, run.keys.runOnce);
    }
    DebugLog("<EndOfRun()");
    // In a run with a wizard this ends the message loop, and the number becomes SetupMain's exit
    // code.
    ui::PostQuitMessage(RunCompleted() ? 0 : 1);
}

ui::LResult SetupWndProc(ui::WindowHandle window, uint32_t message, ui::WParam wParam, ui::LParam lParam) {
    switch (message) {
    case ui::msg::kPaint: PaintBackground(window); return 0;
    case ui::msg::kQueryNewPalette: return RealizeBackgroundPalette(window);
    case ui::msg::kPaletteChanged:
        // The window's own palette change is skipped; answering it would realize the palette again
        // and send the same message round in a circle.
        if (ui::WindowHandle(wParam) != window) RealizeBackgroundPalette(window);
        return 0;
    case ui::msg::kClose:
        // Destroying the window sends kDestroy, and from there the run is ended.
        if (ConfirmCancel(window)) ui::DestroyWindow(window);
        return 0;
    case ui::msg::kDestroy:
        List_RemoveAll(&KeptFiles());
        FreeBackground();
        // A quiet run ends its run itself.
        if (!Run().quiet) EndOfRun(window);
        return 0;
    default:
        if (message == DebugMessageId() && wParam == 1) DebugOpenChannel(kSetupClassName, 1, 1);
        return 0;
    }
}

std::string JoinArguments(int argc, const char* const* argv) {
    auto isSwitch = [](const std::string& a) { return a.size() >= 2 && a[0] == '/' && (a[1] == 'r' || a[1] == 'R'); };
    auto quoted = [](const std::string& a) { return "\"" + a + "\""; };
    std::string line;
    bool nameFollows = false;
    // Starts at 1 to leave out the program's own name. The arguments /r, Line Scope and /q become
    // /r "Line Scope" /q.
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i] ? argv[i] : "";
        const bool hasQuote = arg.find('"') != std::string::npos;
        // A name after a bare /r is quoted even without a blank in it, since ParseCmdLine would
        // read an unquoted one as empty. An argument that starts with '/' is taken as the next
        // switch, not as a name.
        if (nameFollows && !hasQuote && !arg.empty() && arg[0] != '/') {
            arg = quoted(arg);
        } else if (isSwitch(arg) && arg.size() > 2 && !hasQuote) {
            // The quotes go behind the switch, not around it: /rLine Scope becomes /r"Line Scope",
            // so the text between them is the name alone.
            arg = arg.substr(0, 2) + quoted(arg.substr(2));
        } else if (arg.find_first_of(" \t") != std::string::npos && !hasQuote) {
            arg = quoted(arg);
        }
        // Tests the original argument, since `arg` may have been rewritten above. A switch of
        // exactly two characters has its name in the next argument; a longer one already carries
        // it.
        nameFollows = isSwitch(argv[i] ? std::string(argv[i]) : std::string()) && std::string(argv[i]).size() == 2;
        if (!line.empty()) line += ' ';
        line += arg;
    }
    return line;
}

namespace {

// The summary line of a quiet run that ends before its work, in the run's
// language: the texts and the language are read without trace lines.
void PrintEarlySummary(const std::function<std::string()>& build) {
    MuteTrace(true);
    ReleaseRunCatalogue();
    // The order matters: the key paths are formatted with the maker name from the texts, and the
    // language is read after the paths are set.
    LoadProgramTexts();
    BuildRegistryKeyPaths();
    ReadLanguage();
    // The summary comes in as a function so that its text is made here, once the language is
    // known.
    const std::string summary = build();
    MuteTrace(false);
    PrintRunSummary(summary);
}

} // namespace

int SetupMain(const char* commandLine) {
    const char* cmd = commandLine ? commandLine : "";
    if (!Catalogue()) Catalogue() = new ProductList;
    // A local object, so the lock lasts as long as SetupMain runs.
    ls::platform::InstanceLock instance;
    uint32_t lockError = 0;
    const bool alone = instance.Acquire(kSetupClassName, &lockError);
    // A sharing violation means another setup holds the lock. Other errors mean the lock file
    // itself could not be had, and they are handled further down.
    const bool another = !alone && lockError == ls::platform::winerr::kSharingViolation;
    if (another && QuietSwitch(cmd)) {
        // A quiet run prints its summary line alone, in the run's language.
        PrintEarlySummary([] { return AnotherSetupSummary(); });
        return 1;
    }
    DebugOpenChannel(kSetupClassName, 1, 1);
    if (another) {
        DebugLog("%s is already running...", kSetupClassName);
        ReleaseRunCatalogue();
        return 0;
    }
    if (!alone) {
        // Without its lock no setup runs: the lock file cannot be had.
        const std::string lock = ls::platform::InstanceLock::PathFor(kSetupClassName);
        FileNotWritten(lock, "InstanceLock", lockError);
        // The command line is searched directly here, because `run.quiet` is not set until
        // ParseCmdLine has run.
        if (!QuietSwitch(cmd)) {
            ReleaseRunCatalogue();
            return 0;
        }
        // Said with the system's reason; a link or a pipe there has none.
        PrintEarlySummary([&lock, lockError] {
            const bool reason = lockError != ls::platform::winerr::kNoRegularFile;
            return FileAccessSummary(lock, reason ? FormatSystemError(lockError) : "");
        });
        return 1;
    }
    if (IsDeviceInstallInProgress()) {
        DebugLog("A device installation is running... so I can't run at this time");
        ReleaseRunCatalogue();
        return QuietSwitch(cmd) ? 1 : 0;
    }

    SetupRun& run = Run();
    // ParseCmdLine changes the mode only when it finds /r, so the default has to be in place
    // before it.
    run.mode = kInstall;
    GetModuleDirAndName(run.programDir, run.programFile);
    DebugLog("Programmaufruf : >%s\\%s %s<", run.programDir, run.programFile, cmd);
    ParseCmdLine(cmd);
    DetectOS();
    // What the restart after an earlier run would have done comes first.
    CarryOutPendingOperations();
    RunStartPrograms();
    // Started under the remove name, the program removes even without /r. With /r as well, the
    // mode is already set, and `markAll` is turned on instead.
    if (IsRemoveProgram(run.programFile)) {
        if (run.mode == kUninstall) run.markAll = true;
        else run.mode = kUninstall;
    }
    LoadProgramTexts();
    BuildRegistryKeyPaths();
    ReadLanguage();
    // Loaded a second time because the first load came before the language was known; the window
    // title used below comes from these texts.
    LoadProgramTexts();

    ui::WindowDesc desc;
    desc.text = run.windowTitle;
    desc.rect = ui::Backend().Screen();
    const ui::WindowHandle window = ui::CreateWindow(desc, &SetupWndProc);
    run.mainWindow = window;
    InitBackground();
    FillDesktop(window);
    ShowForeground(window, true);
    ui::InvalidateWindow(window); // shown, it is painted

    if (run.mode == kInstall) {
        // The catalogue must be filled before CompleteTargetPaths can work on its entries.
        BuildProductCatalogue(run.programDir, Catalogue());
        CompleteTargetPaths(Catalogue());
        if (run.quiet) QuietInstall(window, Catalogue(), true);
        else (gInstallWizard ? gInstallWizard : NoWizard)(window, Catalogue());
    } else {
        // The cleanup files belong to a removal, so an install run leaves their paths empty.
        PrepareCleanupFiles();
        CopyCleanupProgram(run.programDir);
        GetProductUninstallInfo(Catalogue(), run.markAll);
        if (run.quiet) QuietUninstall(window, Catalogue(), true);
        else (gUninstallWizard ? gUninstallWizard : NoWizard)(window, Catalogue());
    }

    int exitCode;
    if (run.quiet) {
        exitCode = RunCompleted() ? 0 : 1;
        if (Catalogue()) ReleaseRunCatalogue(); // a quiet removal of nothing does not reach EndOfRun
        ui::DestroyWindow(window);
        ui::ResetThreadQueue(); // the quit message EndOfRun posted has no loop to end
    } else {
        // The back end's loop: Qt's event loop draws the windows meanwhile.
        exitCode = ui::RunMessageLoop(window);
        // The window may already be gone, since confirming the close destroys it inside the loop.
        if (ui::IsWindow(window)) ui::DestroyWindow(window);
    }
    run.mainWindow = ui::kNoWindow;
    DebugLog("<SetupMain() -> %d", exitCode);
    // Printed after the last trace line, so that the summary ends the output.
    if (run.quiet && !run.summary.empty()) PrintRunSummary(run.summary);
    // A quiet run's caller learns what it did from its output: one that
    // could not be written fails the run (its work done all the same).
    if (run.quiet) FlushTrace();
    // Checked after the flush, because output still held in a buffer shows its write error only
    // then.
    if (run.quiet && TraceOutputError()) {
        std::fprintf(stderr, "setup: the output cannot be written: %s\n", std::strerror(TraceOutputError()));
        exitCode = 1;
    }
    return exitCode;
}

} // namespace ls::setup
