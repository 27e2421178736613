#pragma once
#include <string>
#include <vector>

#include "CompanionWindows.h"
#include "DocumentOpener.h"
#include "Priority.h"
#include "Registry.h"
#include "ReportFiles.h"
#include "Settings.h"
#include "TraceSources.h"

// The start of the program linescope: settings, the command line, the one
// copy that may run, the resource and language libraries, the splash logo,
// the configuration wizard, the main window and the message loop.
namespace ls::recorder {

// What the switches asked for besides the settings they set.
struct Switches {
    bool wizard = false;          // I: the configuration wizard before the main window
    bool exitAfterWizard = false; // P: the wizard, then the end
    bool noLogo = false;          // N, and S
    bool quiet = false;           // S: start a recording at once, without questions
};

// Evaluates the arguments (without the program's name): each one that
// begins with '-' or '/' is a switch named by its second character in
// either case: Ad and Ld (application and ISDN filter level d = 0 to 3;
// either way the ini value is not read), Dd (connection type d = 1 to 5,
// else 0), I, P, S (implies N), N (no logo; ShowLogo becomes 0). Later
// switches override earlier ones; other arguments are ignored.
Switches ParseCommandLine(const std::vector<std::string>& args, RecorderSettings& settings);

// The titles of the four companion programs: while one of them runs, this
// program does not start either.
extern const char* const kCompanionTitles[4];

struct StartUpEnvironment {
    std::vector<std::string> args; // the command line without the program's name
    SourceFactory* sources = nullptr;
    CompanionWindows* companions = nullptr;              // null: RecorderCompanions
    DocumentOpener* documents = nullptr;                 // null: SystemDocumentOpener
    FreeSpaceSource* freeSpace = nullptr;                // null: the file system's
    const ls::platform::Registry* registry = nullptr;    // null: the user's registry
    ls::platform::PriorityControl* priorities = nullptr; // null: the system's
    std::string lockFolder;                              // empty: LockFolder()
    bool changeDirectory = true;                         // into the program's folder, as the start-up does
};

// The program: the message loop's exit code; 0 when the start-up ends
// early; 1 when another copy runs (it was asked to come to the front).
int RunRecorder(const StartUpEnvironment& environment);

} // namespace ls::recorder
