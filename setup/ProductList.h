#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "SetupMemory.h"

// The product record of the catalogue, its flags, and the operations on
// lists of products: release, count, and the overview and result texts of
// the wizard.
namespace ls::setup {

class ProductList;

// One product; a fixed-size record that the lists copy whole.
struct ProductRecord {
    char InfFile[260]; // INF file name and extension, no folder
    char Product[260]; // product name; its key under the setup Uninstall key
    char Version[260];
    char InstallSection[260];
    char ManufacturerPath[260]; // target folder
    char SetupPath[260];        // folder of the INF and setup program for removal
    char SourcePath[260];       // source root of the copies
    char DestPath[260];         // target sub-folder
    uint32_t InstallFlags;      // INSF_*, the current selection
    uint32_t SpaceRequired;     // bytes; 0: not yet computed
    char IncludeFile[260];
    uint32_t OrigFlags; // the flags as read
    uint32_t Group;     // entries before this product's INF was read
    uint32_t Abort;     // installing or removing failed or was aborted
    char AbortReason[520];
    uint32_t Installed; // stands for an installed version
    uint32_t ProductType;
    uint32_t DeleteMark;
    ProductList* SubList;           // sub-products (never filled by the installer)
    ProductRecord* PreviousInstall; // MemAlloc copy of the installed older version
};

inline constexpr uint32_t INSF_SELECTED = 0x1;
inline constexpr uint32_t INSF_SUBPRODUCT = 0x2;
inline constexpr uint32_t INSF_RADIO = 0x4;
inline constexpr uint32_t INSF_UPDATE = 0x8;
inline constexpr uint32_t INSF_FIXED = 0x100;
inline constexpr uint32_t INSF_REBOOT = 0x10000;

// A list of ProductRecord copies (append with the record's size), with an
// index of their names for the catalogue's lookups (ProductCatalogue.h).
class ProductList : public SetupListe {
public:
    ProductRecord* Append(const ProductRecord& record);

    // The entries by Product, each key's entries in list order: the exact
    // name, the name in lower case (FoldCase), the alias key
    // (ProductAliasKey); and the entries that have a SubList.
    struct NameIndex {
        std::unordered_map<std::string, std::vector<ProductRecord*>> exact, folded, alias;
        std::vector<ProductRecord*> withSubList;
    };
    // The index of the entries the list holds now: kept up with by Append,
    // made anew after any other change of the entries (the cursor stays).
    const NameIndex& Names();
    // To be called when an entry's Product was changed in place.
    void NamesChanged() { indexed_ = false; }

private:
    void Index(ProductRecord* record);
    NameIndex names_;
    bool indexed_ = false;
    uint32_t indexedAt_ = 0; // the list's Changes() when the index was right
};

// Removes every entry (each removal under the list's lock); the list stays.
void List_RemoveAll(LISTE* list);
// Releases every entry with its PreviousInstall copy and SubList, then the
// list object itself (made with new).
void List_ClearAll(ProductList* list);
// Entries plus, recursively, those of every SubList.
int32_t List_Count(ProductList* list);

// The overview: for each entry with INSF_SELECTED that is not Installed,
// the format with Product and ManufacturerPath, followed by its SubList's
// text; text 956 when nothing was written.
std::string OverviewText(ProductList* list, const char* format);
// The result: per such entry the entry format (Product, ManufacturerPath),
// the state format with text 939 when Abort is set else 937, the reason
// format with AbortReason when Abort is set (with the product's note,
// SetupGuard.h, when it has one and is not), then its SubList's text; text
// 956 when nothing was written.
std::string ResultText(ProductList* list, const char* entryFormat, const char* stateFormat, const char* reasonFormat);
// The same into a caller's buffer of `capacity` bytes: the text is cut
// where it does not fit. Return the length written.
size_t BuildOverviewText(ProductList* list, const char* format, char* output, size_t capacity);
size_t BuildResultText(ProductList* list, const char* entryFormat, const char* stateFormat, const char* reasonFormat,
                       char* output, size_t capacity);

} // namespace ls::setup
