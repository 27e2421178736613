#pragma once
#include <cstdint>
#include <string>

#include "ProductList.h"
#include "UiTypes.h"

// The installer's run from start to end: the guards, the command line, the
// texts and registry paths, the full-screen background window, the catalogue,
// then the wizard or the quiet run, and the end of the run.
//
// Command line: each switch is found anywhere in the text, also inside a
// longer word: "/NOREBOOT", "/MARKALL", "/q" or "/Q" (quiet), "/r" or "/R"
// (uninstall) with the name of one product behind it, in double quotes when
// it holds blanks (a blank behind the switch: every removable product). The
// program named "remove" ("remove.exe") uninstalls as well.
//
// Exit code: 0 when the run completed (every selected product installed or
// at least one removed and none failed, not cancelled), 1 otherwise, and 1
// for a quiet run whose output (its summary line) cannot be written. Another
// running copy or a pending device installation ends the run at once: 0, or
// 1 when the command line asks for a quiet run (which then prints, for
// another running copy, only its summary line saying so).
namespace ls::setup {

// The name of the main window's class; the single-instance lock and the
// debug channel use it.
inline constexpr const char* kSetupClassName = "QDL Applikations-Setup 1.0";

// The whole run (WinMain); `commandLine` is the text after the program name.
int SetupMain(const char* commandLine);

// The command line asks for a quiet run ("/q" or "/Q" anywhere in it).
bool QuietSwitch(const char* commandLine);
// Sets the run's switches, mode and component name from the command line.
void ParseCmdLine(const char* commandLine);

// The command line that program arguments stand for, as the user would have
// typed it: arguments joined with blanks, one holding a blank put in double
// quotes, and the component name of the uninstall switch always quoted,
// whether it came in the switch's own argument (the shell took the quotes of
// /r"QDL Trace") or in the one after a bare /r.
std::string JoinArguments(int argc, const char* const* argv);

// The catalogue of the run: made empty at the start, released by EndOfRun
// (by the wizard once its sheet is gone, when the run ends inside it).
ProductList*& Catalogue();
void ReleaseRunCatalogue();
// The command line asks for a quiet run ("/q" or "/Q" anywhere in it).
bool QuietSwitch(const char* commandLine);

// Hides the window (with hide), installs the selection, EndOfRun.
void QuietInstall(ls::ui::WindowHandle window, ProductList* catalogue, bool hide);
// Hides the window (with hide), removes the selection; EndOfRun when at
// least one product was removed.
void QuietUninstall(ls::ui::WindowHandle window, ProductList* catalogue, bool hide);
// Once per run: releases the catalogue (unless a wizard's sheet still shows
// it: the wizard releases it when the sheet is gone); unless cancelled, reports a run that
// did not complete (texts 920 / 922), saves the language (install), runs the
// queued programs and offers the restart; a cancelled run drops the queued
// programs. Posts the quit message with the run's exit code.
void EndOfRun(ls::ui::WindowHandle owner);
// True when the run completed (see the exit code above).
bool RunCompleted();

// The main window's procedure.
ls::ui::LResult SetupWndProc(ls::ui::WindowHandle window, uint32_t message, ls::ui::WParam wParam,
                             ls::ui::LParam lParam);

// The wizards, given by the part that builds them; without one an
// interactive run says so and ends as cancelled.
using WizardEntry = void (*)(ls::ui::WindowHandle owner, ProductList* catalogue);
void SetWizards(WizardEntry install, WizardEntry uninstall);

} // namespace ls::setup
