#pragma once
#include <cstddef>
#include <cstdint>

#include "ProductCatalogue.h"
#include "ProductList.h"
#include "UiTypes.h"

// The installer's two wizards, modal sheets over the main window.
//
// The install wizard: 101 welcome and language, 102 licence agreement, 103
// installation mode, 105 components (target folder, required and free
// space), 106 overview (Next installs), 107 finish. Nothing installed yet
// and the standard mode: 101, 102, 103, 106, 107. With products installed
// or updated the licence page leads to 105 in the user-defined mode; when
// every product is installed, or there is none, 101 leads to 105 directly.
// The uninstall wizard has the one page 108 (Finish removes the ticked
// products). Cancel, the close button and Escape ask text 919 first; while
// the installation or the removal runs they do nothing, and once the
// installation has run, closing counts as Finish.
//
// Finish and a confirmed Cancel end the run (EndOfRun, with the sheet as
// owner); the catalogue is released only after the sheet is gone, and a
// sheet that closed any other way ends the run as cancelled.
namespace ls::setup {

enum WizardPageId : uint32_t {
    kWelcomePage = 101,
    kLicencePage = 102,
    kModePage = 103,
    kComponentPage = 105,
    kOverviewPage = 106,
    kFinishPage = 107,
    kUninstallPage = 108,
};

// The wizards as the run starts them (SetWizards).
void RunInstallWizard(ls::ui::WindowHandle owner, ProductList* catalogue);
void RunUninstallWizard(ls::ui::WindowHandle owner, ProductList* catalogue);

// Where Next and Back lead from a page of the install wizard, by the
// catalogue (how many entries are installed or updates) and the run's user
// mode; 0: nowhere.
uint32_t NextPageOf(uint32_t page, ProductList* catalogue);
uint32_t BackPageOf(uint32_t page, ProductList* catalogue);

// The licence text "<program folder>\<text 933>.txt" into edit 601 of the
// page, which gets the focus. A file that cannot be opened (text 940), is
// larger than kLicenceLimit (943) or cannot be read (941), or no memory for
// it (942): a box with the path (a path of this machine when the program
// lies on no drive), and the run ends at once as cancelled. False then.
inline constexpr size_t kLicenceLimit = size_t(16) << 20;
bool LoadLicenceText(ls::ui::WindowHandle page);

// The folder dialog, started at the initial folder (or the nearest folder of
// it that exists, its drive's root at least, whose folder is made when the
// drive has none), with the drives that have a folder as its places ("C:").
// 0: a folder was chosen, its drive path in `output` (260 characters); 1:
// none was chosen; 2: the folder chosen lies on no drive or its path has 260
// characters or more, so it cannot be a target.
int BrowseForFolder(char* output, const char* title, const char* initial, uint32_t flags);

// The checks of the components page (105) at Next, on its target edit 603
// and the catalogue: the target typed is a full drive path (else, with
// `tell`, box 927 and the typing undone; without, nothing changes); every
// file system that the selected products' targets lie on has room for them
// (else box 929 with the first product's drive); a drive's root as the
// first selected product's target is confirmed (text 928).
bool CheckTargetPath(ls::ui::WindowHandle page, bool tell = true);
bool CheckFreeSpace(ls::ui::WindowHandle page, ProductList* catalogue,
                    FreeSpaceQuery query = ls::platform::FileSystemOf);
bool ConfirmRootTarget(ls::ui::WindowHandle page, ProductList* catalogue);

} // namespace ls::setup
