#pragma once
#include <cstdint>
#include <vector>

#include "FileQueue.h"
#include "InfFile.h"
#include "ProductOutcome.h"
#include "SetupMemory.h"
#include "UiTypes.h"

// What an install or uninstall section runs besides its files: the programs
// of its RunPre, RunDirect and RunPost lines, the windows its CloseApp lines
// close, and the file queue's callback with the engine's overwrite rule.
//
//   RunPre = "§WINDIR§\config.exe /check", C:\QDL, 5000, BOOTREQUEST
//            ; command line, working folder, wait (ms or INFINITE), action
//
// In the command line ' stands for " and § for %. RunPre and RunDirect run
// at once and talk back through the Variables key (Abort, AbortReason,
// SysCheck.Result, SysCheck.Comment); RunPost is queued for the end of the
// run; with `defer` every line goes to the Windows run-once key instead.
namespace ls::setup {

// The Windows run-once key (below HKEY_LOCAL_MACHINE) that deferred run
// lines go to; the next run starts them (CarryOutPendingOperations).
inline constexpr const char* kWindowsRunOnceKey = "Software\\Microsoft\\Windows\\CurrentVersion\\RunOnce";

// Exit code of a program that aborts its product.
inline constexpr uint32_t kProductAbort = 11111;

// The kept-files list: upper-cased file names that an update keeps.
SetupListe& KeptFiles();

// Runs, queues or defers the section's lines of `key` until a program
// aborts the product (ProductOutcome::Aborted). A program that aborts it (Abort in the
// Variables key, exit code 11111, SysCheck.Result 0) fails it with the reason
// it left (AbortReason, SysCheck.Comment). Returns the exit code of the last
// program run (11111 after a failed system check), 0 when none ran.
uint32_t DoRunPrograms(ls::ui::WindowHandle owner, ProductOutcome& outcome, const ls::platform::InfFile& inf,
                       const char* section, const char* key, bool defer);
// Closes the windows named by the section's CloseApp lines; returns the
// number of titles processed.
int DoCloseOtherApplications(const ls::platform::InfFile& inf, const char* section);
// Posts the close message to every top-level window of exactly that title.
void CloseOtherApplication(const char* title);

// The files a commit could not delete, each with its Win32 error: what the
// file queue's callback gathers when it is given one as its context.
using FailedDeletions = std::vector<ls::platform::FilePaths>;

// The file queue's callback: the overwrite rule for an existing target
// (versions, else CRC with the kept-files list), kept files not deleted,
// rename errors skipped, read-only copies made writable, delayed operations
// requesting a reboot, a path the queue found on no drive (kInvalidDrive)
// refused (SetupGuard.h) as the queue answered, never looked at again, and
// skipped, a deletion that failed (that one too) added to the context (a
// FailedDeletions, may be null); everything else as the default callback.
uint32_t FileQueueCallback(void* context, uint32_t notification, uintptr_t param1, uintptr_t param2);

} // namespace ls::setup
