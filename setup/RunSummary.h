#pragma once
#include <string>

#include "ProductList.h"

// The one line that ends a quiet run on standard output, in the run's
// language: what was installed, updated or removed (with what it could not
// do on the way, its note: SetupGuard.h), what was installed already, what
// failed with its reason, and, when a restart is pending, what waits for it
// (Boot), e.g.
//
//   setup: installed: QDL Trace 1.0.0.0; failed: QDL Tools (Error opening file  D:\SETUP\tools.inf )
//   setup: removed: QDL Trace 1.0.0.0 (Error accessing file C:\WINDOWS\TEMP\CLRSETUP.BAT)
//   setup: removed: QDL Trace 1.0.0.0; restart required: C:\QDL\Trace\trace.dll
//
// With nothing to tell it says that nothing was selected.
namespace ls::setup {

// The line for the catalogue after InstallSelectedProducts (install mode)
// or UninstallSelectedProducts (uninstall mode), without a line break.
std::string BuildRunSummary(ProductList* catalogue, int mode);
// The line when no setup INF in `folder` offered a product: what the run
// could not read (SetupRun's readFault: an INF, the setup ini, the
// records), else the folder, or the first INF that was too large or whose
// Install line was refused (SetupRun's catalogueRefusal).
std::string NothingOfferedSummary(const char* folder);
// The line when another setup is running.
std::string AnotherSetupSummary();
// The line when a file the run needs before its work (its lock file) cannot
// be had: text 940 naming it, and the system's reason when there is one.
std::string FileAccessSummary(const std::string& path, const std::string& reason = std::string());
// The line when the uninstall switch names a product that is not installed.
std::string NotInstalledSummary(const char* product);
// Writes the line as the trace writes its lines: to standard output (the
// terminal's character set), or to the trace sink when one is set.
void PrintRunSummary(const std::string& line);

} // namespace ls::setup
