#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "DrivePaths.h"
#include "InfFile.h"
#include "ProductList.h"

// The product catalogue: the products that the setup INFs in the installer's
// folder offer, merged with the installed products of the registry (install
// mode), or the installed products that can be removed (uninstall mode).
//
// A setup INF names its products in section AppSetup (or AppSetup.NT,
// AppSetup.9X, AppSetup.<OS short name>; the first with content wins, the
// plain name first):
//
//   [Includes]
//   Include = common.inf                  ; appended when it exists beside
//   [AppSetup]
//   ; section, -, product, version, manufacturer folder, source sub-folder,
//   ; target sub-folder, flags, include INF, product type
//   Install = Trace.Install,, "QDL Trace", 1.2.0.0, Programme\QDL, DISK1, Trace, 0x1, common.inf, 0
//
// The setup ini beside the program maps product names onto aliases in
// section Products (name = alias): products of one alias stand for each
// other. Versions are "%d.%d.%d.%d" or "v%d.%d(rev.%02d)b%03d" (also with a
// blank before "(rev"); the two forms compare with each other.
namespace ls::setup {

// Every "*.INF" of the folder (in name order) read into the list, then the
// installed products merged; the list is dumped to the trace. Returns the
// number of entries.
int BuildProductCatalogue(const char* directory, ProductList* list);
// The products of one INF: each Install line whose product is not in the list
// yet and whose include INF (if named) exists beside it. 1 when the list grew.
int ReadProductInf(const char* infPath, ProductList* list);
// The products under the setup Uninstall key: mode 0 merges them with the
// catalogue (installed or update entries), mode 1 appends those with a
// SetupPath. A key with neither Path nor Version is no installed product.
// Returns the entries added (negative when merging removed some).
int ReadInstalledProducts(int mode, ProductList* list);
// The removable products: the one named with /r (whatever its SetupPath,
// selected; none when it is not registered), else every installed product
// with a SetupPath, all selected with markAll and none without. Returns the
// number of entries.
int GetProductUninstallInfo(ProductList* list, bool markAll);
// Makes every target folder absolute: a DestPath that is a drive or network
// path becomes it; a ManufacturerPath without ":\" is put below the Windows
// folder's drive, with DestPath below it. DestPath is emptied. Then the
// sub-products follow their main products (SubProductsFollowMain).
void CompleteTargetPaths(ProductList* list);
// The main product of entry `item` (counting from 0): the nearest entry
// before it in its Group that is no sub-product; the item itself for a main
// product, or for a sub-product without one.
int MainProductOf(ProductList* list, int item);
// A sub-product goes where its main product goes: every sub-product that is
// neither installed nor an update takes its main product's ManufacturerPath
// (its DestPath emptied). Called again whenever a main product's target changes.
void SubProductsFollowMain(ProductList* list);

// The first entry whose Product is the name (exact: case-sensitive), or, not
// exact, the first whose Product differs case-sensitively but is alike.
ProductRecord* GetProduct(ProductList* list, const char* name, bool exact);
// 1 when equal ignoring case, or when their aliases are.
int ProductNamesAlike(const char* a, const char* b);
// What names alike share: the name's alias in section Products of the setup
// ini (the name itself when it has none) in lower case. The section is read
// once per run.
std::string ProductAliasKey(const char* name);
// 1 when a product of the record's name (case-sensitive) is in the list or in
// a SubList.
int ProductExists(const ProductRecord* record, ProductList* list);
// True when a product of that name (case-sensitive) is in the list or in a SubList.
bool ProductNameExists(const std::string& product, ProductList* list);

// The four numbers of a version text (outputs may be null); 0 for fields that
// do not parse.
void GetVersionInts(const char* version, int* major, int* minor, int* third, int* fourth);
// -1, 0 or 1 as a is older, the same or newer than b; 0 when either is null
// or they are equal ignoring case.
int CompareVersionInts(const char* a, const char* b);

// The first of base, base + ".NT" (NT family) or ".9X" (other), base + "." +
// OS short name whose section in the file has content; base when none has,
// and when the file cannot be read (the failure is given then: which
// section counts is unknown). Into `output` (`capacity` bytes).
ls::platform::Reading GetOSSectionName(const char* base, char* output, size_t capacity, const char* file);
// Characters of the content of section base + suffix in the file (read as an
// ini file) into `length`, 0 when it is missing or empty: absent when the
// file is missing, a failure when it cannot be read.
ls::platform::Reading ReadIniSection(const char* base, const char* suffix, const char* file, size_t& length);

// Removes every entry with DeleteMark (with its PreviousInstall copy).
void ClearingUpProductList(ProductList* list);
// The bytes the product's copy sections need, each file in whole units of
// 4096 bytes, with its sources below the product's SourcePath; kept in the
// record once computed.
uint32_t GetProductSpaceRequired(ProductRecord* record);
// The bytes of one copy section's source files, in units of 4096; 0 when
// they cannot be told.
uint32_t GetSectionSourceSize(const ls::platform::InfFile& inf, const char* section);
// Entries with Installed or PreviousInstall set, SubLists included.
int CountInstalledOrUpdates(ProductList* list);
// One trace block per entry with every field under its name.
void ShowComponentList(const char* caption, ProductList* list);
void CopyProductRecord(ProductRecord* destination, const ProductRecord* source);

// The space the selected products that are not installed need on each file
// system of this machine that holds their targets (all drives usually lie
// on one), in catalogue order of the file systems' first products. A target
// whose file system cannot be told is left out.
struct VolumeSpace {
    uint64_t fileSystem = 0;
    uint64_t required = 0;
    uint64_t freeBytes = 0;
    const ProductRecord* first = nullptr; // the first product with its target there
};
// Tells the file system of a path and its free space (FileSystemOf of the
// platform, or a test's stand-in); false when it cannot.
using FreeSpaceQuery = bool (*)(const std::string& path, ls::platform::FileSystemSpace& space);
std::vector<VolumeSpace> RequiredSpaceByVolume(ProductList* list, FreeSpaceQuery query = ls::platform::FileSystemOf);
// The first product of the first file system with less room than its
// products need; null when every one has room or cannot be told.
const ProductRecord* FindVolumeShortOfSpace(ProductList* list, FreeSpaceQuery query = ls::platform::FileSystemOf);

} // namespace ls::setup
