#pragma once
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include "InfFile.h"
#include "Registry.h"
#include "UiTypes.h"

// The state of one run of the installer, shared by all its parts: run mode
// and switches, the program's place, its texts, the registry key paths,
// the language and the flags that the end of the run reads. One instance
// per process (Run()); tests start from a fresh one with ResetRun().
namespace ls::setup {

// Size of the installer's path and text buffers.
inline constexpr size_t kPathSize = 260;

inline constexpr const char* kLocalMachine = "HKEY_LOCAL_MACHINE";
inline constexpr const char* kCurrentUser = "HKEY_CURRENT_USER";

// The installer's keys below HKEY_LOCAL_MACHINE, formatted with the maker name.
struct RegistryKeyPaths {
    char variables[kPathSize];      // Software\<maker>\Variables
    char maker[kPathSize];          // Software\<maker>
    char setup[kPathSize];          // Software\<maker>\Setup
    char currentVersion[kPathSize]; // ...\Setup\CurrentVersion
    char runOnce[kPathSize];        // ...\Setup\CurrentVersion\RunOnce
    char uninstall[kPathSize];      // ...\Setup\CurrentVersion\Uninstall
    char remove[kPathSize];         // ...\Setup\CurrentVersion\Remove
};

enum RunMode { kInstall = 0, kUninstall = 1 };

// What the summary of a run that offered nothing names (RunSummary.h): the
// first setup INF that was too large, or the first Install line refused.
struct CatalogueRefusal {
    uint32_t text = 0;   // 0 none, else the summary's text: a refused line, or a file too large
    std::string inf;     // the INF file
    std::string product; // the refused line's product name
    uint32_t field = 0;  // and its field at fault
};

// A text the product at work is given (SetupGuard.h): its text id (0 none)
// and the path, section or key it names (after the text, behind ": ", for a
// text with no place of its own for it), with the system's reason behind
// it (may be empty); the first one given is kept.
struct KeptText {
    uint32_t text = 0;
    std::string argument;
    std::string reason = {};
};

// A product's record under the setup Uninstall key, as the engine's
// lookups need it (InstallEngine.cpp).
struct KnownRecord {
    std::string name;    // the key's name
    std::string infFile; // its InfFile
    std::string folder;  // the full path of its Path
    // The full path of its SetupPath (the installer's folder when it has none).
    std::string setupFolder;
};

struct SetupRun {
    int mode = kInstall;
    bool quiet = false;
    bool noReboot = false;
    bool markAll = false;
    bool cancelled = false;
    bool allSucceeded = false;
    bool rebootNeeded = false;           // set only through Boot() (and taken back with what waits: TakeBackWait)
    bool bootUnnamed = false;            // a restart was asked for that names nothing waiting for it
    bool update = false;                 // the product being installed replaces an older one
    bool userMode = false;               // the wizard's user-defined installation mode
    bool endOfRunDone = false;           // EndOfRun has run
    bool catalogueInUse = false;         // a wizard's sheet still shows the catalogue: EndOfRun leaves it
    uint32_t deferredSequence = 0;       // next number of a deferred Windows run-once entry
    uint32_t runPostIndex = 0;           // next index of the setup RunOnce queue
    char cleanupBatch[kPathSize] = {};   // CLRSETUP.BAT in TEMP; empty in an install run
    char wininitPath[kPathSize] = {};    // WININIT.INI in the Windows folder; empty in an install run
    char cleanupProgram[kPathSize] = {}; // the copied Cleanup.exe, empty when none
    char component[kPathSize] = {};
    char programDir[kPathSize] = {};  // no trailing backslash
    char programFile[kPathSize] = {}; // name and extension
    char windowTitle[kPathSize] = {}; // text 900
    char caption[kPathSize] = {};     // text 901
    char makerName[kPathSize] = {};   // text 902
    RegistryKeyPaths keys = {};
    uint16_t language = 0; // 0 German, 1 English
    uint32_t locale = 1031;
    char languageName[kPathSize] = "Deutsch";
    int osCode = 0;
    char osName[8] = {};
    uint32_t debugChannel = 0;
    ls::ui::WindowHandle mainWindow = ls::ui::kNoWindow;
    int offeredProducts = 0;           // products the setup INFs offered (catalogue entries read from them)
    CatalogueRefusal catalogueRefusal; // the first INF or Install line the catalogue did not take
    // What the run could not read that all its products need (the records'
    // key, the setup ini, an INF of the setup folder or one it includes):
    // every product of the run fails with it (SetupGuard.h).
    KeptText readFault;
    // While the engine works through a selection: the records under the setup
    // Uninstall key, by the key's name in lower case (InstallEngine.cpp).
    std::optional<std::unordered_map<std::string, KnownRecord>> records;
    std::unordered_set<std::string> setupFilesDeleted; // the folders DeleteSetupFiles took (full, lower case)
    // Section Products of the setup ini, once read: name -> alias, both in lower case.
    std::optional<std::unordered_map<std::string, std::string>> aliases;
    KeptText refusal;     // the first refusal of the product at work (SetupGuard.h)
    std::string failedAt; // the file, section or key at fault of the product at work (SetupGuard.h)
    std::vector<std::pair<std::string, std::string>> failurePlaces; // failed products: name, place at fault
    KeptText note;                                          // the first note of the product at work (SetupGuard.h)
    std::vector<std::pair<std::string, std::string>> notes; // products installed or removed: name, note
    std::string summary;                                    // the line that ends a quiet run (RunSummary.h)
    // What the run itself could not do, for the end of its summary (the
    // pending-operations file that could not be read, ...), in order.
    std::vector<KeptText> runNotes;
    // What waits for the restart (Boot): files, folders, products, programs, in order.
    std::vector<std::string> restartWaits;
    ls::platform::Registry registry; // $LINESCOPE_REGISTRY_ROOT when the run state was made
    ls::platform::InfCache infFiles; // every INF the run reads, read and parsed once (SetupGuard.h)
};

SetupRun& Run();
// A fresh run state; the registry root is read anew from the environment.
void ResetRun();

} // namespace ls::setup
