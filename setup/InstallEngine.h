#pragma once
#include <cstdint>

#include "ProductList.h"
#include "UiTypes.h"

// Installing and removing the products of the catalogue.
//
// Installing one product: its INF (and include INF) from the installer's
// folder, the target folder as directory id 32768 and as InstallPath of the
// Variables key, CloseApp and RunPre, the copy sections through a file queue
// with the engine's overwrite rule, the ini and registry sections, UpdateIni,
// the shell links, RunDirect and RunPost, and the product's record under the
// setup Uninstall key (Path, InfFile, InstallSection, Version, IncludeFile,
// Flags). Each step reports to the install's outcome (ProductOutcome.h): the
// first that fails stops the later ones, its reason goes into the record
// (Abort, AbortReason); files already copied stay. A failed install puts the
// product's key back as it was before.
//
// Removing one product: per uninstall section CloseApp, RunPre, the delete
// sections and the registry and ini sections, the links; then the folders
// of the delete sections, what the Remove key lists for the product, the
// target folder when it is empty, and as the last steps the product's entry
// in the system's list of programs and its record (RemovalOutcome.h); after
// them the product's INF and the setup files of its folder unless they are
// still needed. Any step that fails fails the removal and keeps the record
// and the entry whole, so that a later removal finishes the job: a file that
// a delete section cannot delete names the file and the system's reason
// (text 963), and the files left become FILE values of the Remove key; a
// registry line whose value or key stays, and a record or an entry that
// cannot be deleted, name the key (text 913); an ini entry that cannot be
// removed names the ini file and the system's reason (text 940). A removal
// succeeds exactly when its record is gone.
namespace ls::setup {

// Installs every selected entry that is not installed yet (an update first
// removes the older version, keeping the files of section KeepUpFiles of its
// include INF). Sets the run's all-succeeded flag. Returns the number of
// selected entries skipped because they are installed.
int InstallSelectedProducts(ls::ui::WindowHandle owner, ProductList* catalogue);
// Removes every entry that is selected or fixed; all-succeeded means at
// least one was removed and none failed. Returns the number removed.
int UninstallSelectedProducts(ls::ui::WindowHandle owner, ProductList* catalogue);
// 1 installed; 0 failed or aborted (the reason in the record).
int InstallProduct(ls::ui::WindowHandle owner, ProductRecord* product);
// 1 when the product was removed (its record is gone); 0 when a step
// failed (its Abort and AbortReason tell why; the record stays).
int UninstallProduct(ls::ui::WindowHandle owner, ProductRecord* product);

// Deletes the files that the Remove key's FILE values list and that no other
// installed product owns (none lies in another product's target folder),
// removes the DIR folders when empty, and keeps only the values of what is
// left (a value naming a path on no drive is dropped with a trace line);
// then deletes the product's entry in the system's list and its key under
// the setup Uninstall key, as a removal's last steps do (RemovalOutcome.h).
// 1 when the key is gone, 0 when it could not be deleted. (UninstallProduct
// does the same in its steps, the key last.)
int RemoveComponent(const char* product);
// 1 when a product under the setup Uninstall key names the INF (ignoring case).
int IsInfFileShared(const char* infFile);
// 1 when a product whose record stays is removed from the folder (its
// SetupPath), or when the setup program in the folder ("setup" and "remove"
// stand for each other) is named by a Windows uninstall entry: the setup
// files there are still needed.
int KeepSetupExe(const char* directory);
// 1 when the UninstallString of a Windows uninstall entry names the program
// before its "/R".
int FindUninstallProgram(const char* programPath);
// With no product left under the setup Uninstall key, deletes the setup keys
// and then the maker key when it has no sub-keys. 1.
int CleanupSetupRegistry();

} // namespace ls::setup
