// Building the product catalogue from the setup INFs and the registry.
#include "ProductCatalogue.h"

#include <algorithm>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <strings.h>

#include "BoundedText.h"
#include "ConfigFiles.h"
#include "FileQueue.h"
#include "FolderFiles.h"
#include "IncludeWalks.h"
#include "IniFile.h"
#include "InstalledRecords.h"
#include "SetupCleanup.h"
#include "SetupGuard.h"
#include "SetupLog.h"
#include "SetupOs.h"
#include "SetupPaths.h"
#include "SetupRegistry.h"
#include "SetupRun.h"
#include "SetupTexts.h"

namespace ls::setup {

namespace pf = ls::platform;

namespace {

constexpr uint32_t kSpaceRounding = 4096;
// The summary's texts for what the catalogue did not take (RunSummary.h).
constexpr uint32_t kRefusedLineText = 973, kTooLargeText = 974, kFolderUnreadText = 941;

// Keeps the first INF or Install line the catalogue did not take.
void NoteRefusal(uint32_t text, const std::string& inf, const std::string& product = "", uint32_t field = 0) {
    CatalogueRefusal& r = Run().catalogueRefusal;
    if (!r.text) r = CatalogueRefusal{text, inf, product, field};
}

// An INF that is not read because it is too large is named by the summary;
// one that is there and cannot be read may offer anything: every product
// of the run fails naming it.
void NoteUnread(const pf::InfFile& inf, const std::string& path) {
    if (inf.LastError() == pf::InfFile::Error::kTooLarge) NoteRefusal(kTooLargeText, path);
    if (const pf::Reading read = InfReading(inf); read.Failed()) RunFileNotRead(path, read, "ReadProductInf");
}

template <size_t N> void Set(char (&field)[N], const std::string& text) {
    field[0] = 0;
    ls::BoundedAppend(field, N, text.c_str());
}

template <size_t N> void Collapse(char (&field)[N]) { CollapseBackslashes(field); }

// Field n of the line, empty when it is missing or longer than 259 characters.
std::string Field(const pf::InfFile& inf, const pf::InfContext& line, uint32_t n) {
    char text[kPathSize];
    return inf.GetStringField(line, n, text, sizeof text) ? std::string(text) : std::string();
}

// Hexadecimal when the text holds "0x", else decimal.
uint32_t FlagNumber(const std::string& text) {
    const bool hex = text.find("0x") != std::string::npos;
    return uint32_t(std::strtoul(text.c_str(), nullptr, hex ? 16 : 10));
}

std::string FileNameOf(const std::string& path) {
    const size_t cut = path.find_last_of("\\/");
    return cut == std::string::npos ? path : path.substr(cut + 1);
}

ProductRecord* At(ProductList* list, int32_t position) { return static_cast<ProductRecord*>(list->GoTo(position, 1)); }

// Why an Install line offers no product: a text field that does not fit
// its 259 characters (it would read as empty), a source folder that does
// not, or a name that cannot be the product's registry key or that an
// earlier entry has in another case; null when it offers one.
const char* RefusedInstallLine(const pf::InfFile& inf, const pf::InfContext& line, const ProductRecord& r,
                               ProductList* list, uint32_t& field) {
    for (field = 1; field <= 10; ++field) {
        std::string text;
        if (inf.GetStringField(line, field, text) && text.size() >= kPathSize) return "does not fit 259 characters";
    }
    field = 6;
    if (std::strlen(Run().programDir) + 1 + Field(inf, line, 6).size() >= kPathSize)
        return "makes a source folder over 259 characters";
    field = 3;
    if (!r.Product[0]) return "is empty";
    if (std::strchr(r.Product, '\\')) return "holds a backslash";
    if (!pf::RegKey::NameFits(r.Product)) return "exceeds the registry's key-name limit";
    if (list->Names().folded.count(pf::FoldCase(r.Product))) return "names a product offered before";
    return nullptr;
}

// The records cannot be read as they are: every product of the run fails
// naming the key (the first kept), as its work would need what they hold.
void RecordsNotRead(const std::string& key, const pf::Reading& read) {
    DebugLog("ReadInstalledProducts(%s) -> %s", key.c_str(), FormatSystemError(pf::WinErrorOf(read)));
    if (!Run().readFault.text) Run().readFault = KeptText{913, key};
}

// A record from the product's key under the setup Uninstall key: absent when
// the key does not exist or holds no completed record (neither Path nor
// Version: what an install left that failed, or a product's own registry
// lines wrote), which stands for nothing installed; a failure when it cannot
// be read (RecordsNotRead).
pf::Reading ReadProductKey(const std::string& name, ProductRecord& record) {
    std::memset(&record, 0, sizeof record);
    pf::RegKey key;
    const std::string path = RecordKey(name);
    if (const pf::Reading found = OpenRegKey(kLocalMachine, path.c_str(), false, key); !found.Read()) {
        if (found.Failed()) RecordsNotRead(RegKeyName(kLocalMachine, path.c_str()), found);
        return found;
    }
    Set(record.Product, name);
    const std::pair<const char*, char*> texts[] = {
        {"InfFile", record.InfFile},       {"InstallSection", record.InstallSection},
        {"Path", record.ManufacturerPath}, {"SetupPath", record.SetupPath},
        {"Version", record.Version},       {"IncludeFile", record.IncludeFile}};
    pf::Reading read = pf::Reading::Done();
    for (const auto& [value, field] : texts)
        if (!read.Failed()) read = GetRegData(key, value, field, kPathSize);
    if (!read.Failed()) read = GetRegData(key, "Flags", &record.OrigFlags);
    if (read.Failed()) {
        RecordsNotRead(RegKeyName(kLocalMachine, path.c_str()), read);
        return read;
    }
    if (record.ManufacturerPath[0] || record.Version[0]) return pf::Reading::Done();
    DebugLog("ReadProductKey(%s): neither Path nor Version, not an installed product", name.c_str());
    return pf::Reading::Nothing();
}

// Marks every entry alike the name (but not of its exact spelling) and
// clears them out.
void ClearAlike(ProductList* list, const char* name) {
    while (ProductRecord* alike = GetProduct(list, name, false)) {
        alike->DeleteMark = 1;
        ClearingUpProductList(list);
    }
}

void ReleasePrevious(ProductRecord* record) {
    MemFree(record->PreviousInstall);
    record->PreviousInstall = nullptr;
}

// A Group that no entry of the list has: one more than the largest.
uint32_t UnusedGroup(ProductList* list) {
    uint32_t group = 0;
    for (int32_t i = 1; i <= list->Count(); ++i) group = std::max(group, At(list, i)->Group + 1);
    return group;
}

// The file an Include line names beside the INF; false when it names none
// or none of that name exists.
bool IncludedPath(const pf::InfFile& inf, const pf::InfContext& line, const char* infPath, std::string& path) {
    const std::string name = Field(inf, line, 1);
    if (name.empty()) return false;
    path = PathBeside(infPath, name);
    return FileExists(path.c_str());
}

// Follows the Include lines of the INF open in `inf`, appending what they
// name beside it. Lines of appended files join the section: their includes
// follow in turn, and a file read already adds nothing.
void AppendIncludes(pf::InfFile& inf, const char* infPath) {
    pf::InfContext line;
    for (bool ok = inf.FindFirstLine("Includes", "Include", line); ok; ok = inf.FindNextMatchLine(line, "Include")) {
        std::string path;
        if (IncludedPath(inf, line, infPath, path) && !AppendInf(inf, path)) NoteUnread(inf, path);
    }
}

// ReadProductInf, with the include walks shared over a catalogue build
// when `walks` is given.
int ReadInf(const char* infPath, ProductList* list, IncludeWalks* walks);

} // namespace

int BuildProductCatalogue(const char* directory, ProductList* list) {
    DebugLog(">BuildProductCatalogue(%s)", directory ? directory : "");
    if (!list) return 0;
    if (directory) {
        IncludeWalks walks;
        std::vector<pf::DirEntry> entries;
        // A folder that cannot be read is no folder without INFs: the
        // summary of a run that offers nothing names it with the reason.
        if (const pf::Reading listed = pf::ListDirectory(directory, entries); listed.Failed()) {
            DebugLog("BuildProductCatalogue(%s) -> %s", directory, FormatSystemError(pf::WinErrorOf(listed)));
            NoteRefusal(kFolderUnreadText, std::string(directory) + ": " + FormatSystemError(pf::WinErrorOf(listed)));
        }
        for (const pf::DirEntry& e : entries) {
            const size_t n = e.name.size();
            if (e.directory || n < 4 || ::strcasecmp(e.name.c_str() + n - 4, ".INF") != 0) continue;
            ReadInf((std::string(directory) + "\\" + e.name).c_str(), list, &walks);
        }
    }
    ReadInstalledProducts(kInstall, list);
    ShowComponentList("TEST", list);
    DebugLog("<BuildProductCatalogue(%s) -> %ld", directory ? directory : "", static_cast<long>(list->Count()));
    return list->Count();
}

int ReadProductInf(const char* infPath, ProductList* list) { return ReadInf(infPath, list, nullptr); }

namespace {

int ReadInf(const char* infPath, ProductList* list, IncludeWalks* walks) {
    if (!infPath || !list) return 0;
    const int32_t before = list->Count();
    pf::InfFile inf;
    if (walks) walks->TakeChanges();
    if (!OpenInf(inf, infPath)) {
        NoteUnread(inf, infPath);
        DebugLog("<ReadProductInf(%s) -> 0", infPath);
        return 0;
    }
    if (!walks) AppendIncludes(inf, infPath);
    else
        for (const std::string& path : walks->Appends(inf, infPath, list))
            if (!AppendInf(inf, path)) NoteUnread(inf, path);
    pf::InfContext line;
    char section[kPathSize];
    // Which of its sections offers products is unknown when it cannot be read.
    if (const pf::Reading read = GetOSSectionName("AppSetup", section, sizeof section, infPath); read.Failed()) {
        RunFileNotRead(infPath, read, "ReadProductInf");
        inf.Close();
        DebugLog("<ReadProductInf(%s) -> 0", infPath);
        return 0;
    }
    for (bool ok = inf.FindFirstLine(section, "Install", line); ok; ok = inf.FindNextMatchLine(line, "Install")) {
        ProductRecord r;
        std::memset(&r, 0, sizeof r);
        Set(r.InstallSection, Field(inf, line, 1));
        Set(r.Product, Field(inf, line, 3));
        Set(r.Version, Field(inf, line, 4));
        Set(r.ManufacturerPath, Field(inf, line, 5));
        Set(r.SourcePath, std::string(Run().programDir) + "\\" + Field(inf, line, 6));
        Collapse(r.SourcePath);
        Set(r.DestPath, Field(inf, line, 7));
        r.InstallFlags = r.OrigFlags = FlagNumber(Field(inf, line, 8));
        Set(r.IncludeFile, Field(inf, line, 9));
        r.ProductType = FlagNumber(Field(inf, line, 10));
        r.Group = uint32_t(before);
        Set(r.InfFile, FileNameOf(infPath));
        if (ProductExists(&r, list)) continue; // the first INF wins
        uint32_t field = 0;
        if (const char* why = RefusedInstallLine(inf, line, r, list, field)) {
            DebugLog("ReadProductInf(%s): Install line of %s: field %u %s, not offered", infPath, r.Product, field,
                     why);
            NoteRefusal(kRefusedLineText, infPath, r.Product, field);
            continue;
        }
        if (r.IncludeFile[0] && !FileExistsBeside(infPath, r.IncludeFile)) continue;
        if (list->Append(r)) ++Run().offeredProducts;
    }
    inf.Close();
    ClearingUpProductList(list);
    const int grew = list->Count() > before ? 1 : 0;
    DebugLog("<ReadProductInf(%s) -> %d", infPath, grew);
    return grew;
}

} // namespace

int ReadInstalledProducts(int mode, ProductList* list) {
    if (!list) return 0;
    const int32_t before = list->Count();
    std::vector<std::string> names;
    if (const pf::Reading listed = InstalledProducts(names); listed.Failed())
        RecordsNotRead(RegKeyName(kLocalMachine, Run().keys.uninstall), listed);
    for (const std::string& name : names) {
        ProductRecord reg;
        if (!ReadProductKey(name, reg).Read()) continue;
        if (mode == kUninstall) {
            if (!reg.SetupPath[0]) continue;
            const bool select = (reg.OrigFlags & INSF_FIXED) || Run().quiet;
            reg.InstallFlags = select ? reg.OrigFlags | INSF_SELECTED : reg.OrigFlags & ~INSF_SELECTED;
            list->Append(reg);
            continue;
        }
        reg.InstallFlags = reg.OrigFlags | INSF_SELECTED;
        reg.Installed = 1;
        Set(reg.AbortReason, std::string(reg.Version) + " " + GetResourceString(944));

        ProductRecord* entry = GetProduct(list, reg.Product, true);
        if (entry) {
            ClearAlike(list, reg.Product);
        } else if (ProductRecord* alike = GetProduct(list, reg.Product, false)) {
            // The entry of another name of the same alias moves to the end
            // and stands for this one.
            ProductRecord copy;
            CopyProductRecord(&copy, alike);
            alike->PreviousInstall = nullptr; // the copy owns it now
            ClearAlike(list, reg.Product);
            // Away from the entries of its INF it belongs to none of their groups.
            copy.Group = UnusedGroup(list);
            entry = list->Append(copy);
        } else {
            reg.Group = UnusedGroup(list);
            list->Append(reg);
            continue;
        }
        if (!entry) continue;
        if (CompareVersionInts(entry->Version, reg.Version) <= 0) {
            // The catalogue offers the same or an older version: the entry is
            // the installed product. It stays in the group of its INF line.
            ReleasePrevious(entry);
            reg.Group = entry->Group;
            reg.ProductType = entry->ProductType;
            const bool renamed = std::strcmp(entry->Product, reg.Product) != 0; // an alias's entry
            CopyProductRecord(entry, &reg);
            if (renamed) list->NamesChanged();
        } else {
            ReleasePrevious(entry);
            entry->PreviousInstall = static_cast<ProductRecord*>(MemAlloc(sizeof(ProductRecord)));
            if (entry->PreviousInstall) CopyProductRecord(entry->PreviousInstall, &reg);
            Set(entry->ManufacturerPath, reg.ManufacturerPath);
            entry->DestPath[0] = 0;
            entry->InstallFlags |= INSF_UPDATE;
        }
    }
    ClearingUpProductList(list);
    const int added = list->Count() - before;
    DebugLog("<ReadInstalledProducts(%d) -> %d", mode, added);
    return added;
}

int GetProductUninstallInfo(ProductList* list, bool markAll) {
    if (!list) return 0;
    if (Run().component[0]) {
        ProductRecord reg;
        const pf::Reading read = ReadProductKey(Run().component, reg);
        // One that cannot be read is offered by its name, and fails with that.
        if (read.Failed()) Set(reg.Product, Run().component);
        if (!read.Absent()) {
            reg.InstallFlags = reg.OrigFlags | INSF_SELECTED;
            list->Append(reg);
        }
    } else {
        ReadInstalledProducts(kUninstall, list);
        for (int32_t i = 1; i <= list->Count(); ++i) {
            ProductRecord* p = At(list, i);
            p->InstallFlags = markAll ? p->InstallFlags | INSF_SELECTED : p->InstallFlags & ~INSF_SELECTED;
        }
    }
    DebugLog("<GetProductUninstallInfo(%d) -> %ld", markAll ? 1 : 0, static_cast<long>(list->Count()));
    return list->Count();
}

void CompleteTargetPaths(ProductList* list) {
    if (!list) return;
    const char drive = pf::WindowsDirectory()[0];
    for (int32_t i = 1; i <= list->Count(); ++i) {
        ProductRecord* p = At(list, i);
        if (p->DestPath[0] && (p->DestPath[1] == ':' || p->DestPath[1] == '\\')) {
            Set(p->ManufacturerPath, p->DestPath);
        } else if (!std::strstr(p->ManufacturerPath, ":\\")) {
            std::string path = std::string(1, drive) + ":\\" + p->ManufacturerPath;
            if (p->DestPath[0]) path += std::string("\\") + p->DestPath;
            path = CollapsedPath(path);
            if (path.size() >= kPathSize) {
                // Cut short it would name another folder.
                DebugLog("CompleteTargetPaths: the target of %s (%s, %s) does not fit 259 characters, not offered",
                         p->Product, p->InfFile, path.c_str());
                p->DeleteMark = 1;
                if (!p->Installed && Run().offeredProducts > 0) --Run().offeredProducts;
                if (!p->Installed)
                    NoteRefusal(kRefusedLineText, CollapsedPath(std::string(Run().programDir) + "\\" + p->InfFile),
                                p->Product, p->DestPath[0] ? 7 : 5);
            }
            Set(p->ManufacturerPath, path);
        }
        p->DestPath[0] = 0;
    }
    ClearingUpProductList(list);
    SubProductsFollowMain(list);
}

int MainProductOf(ProductList* list, int item) {
    const int32_t count = list ? list->Count() : 0;
    if (item < 0 || item >= count) return item;
    const ProductRecord* p = At(list, item + 1);
    if (!(p->InstallFlags & INSF_SUBPRODUCT)) return item;
    for (int i = item - 1; i >= 0; --i) {
        const ProductRecord* q = At(list, i + 1);
        if (q->Group != p->Group) break;
        if (!(q->InstallFlags & INSF_SUBPRODUCT)) return i;
    }
    return item;
}

void SubProductsFollowMain(ProductList* list) {
    for (int i = 0; list && i < list->Count(); ++i) {
        ProductRecord* p = At(list, i + 1);
        if (!(p->InstallFlags & INSF_SUBPRODUCT) || p->Installed || p->PreviousInstall ||
            (p->InstallFlags & INSF_UPDATE))
            continue;
        const int main = MainProductOf(list, i);
        if (main == i) continue;
        Set(p->ManufacturerPath, At(list, main + 1)->ManufacturerPath);
        p->DestPath[0] = 0;
    }
}

ProductRecord* GetProduct(ProductList* list, const char* name, bool exact) {
    if (!list || !name) return nullptr;
    const ProductList::NameIndex& names = list->Names();
    if (exact) {
        const auto it = names.exact.find(name);
        return it == names.exact.end() ? nullptr : it->second.front();
    }
    // Names alike share their alias key; the first of another spelling.
    const auto it = names.alias.find(ProductAliasKey(name));
    if (it == names.alias.end()) return nullptr;
    for (ProductRecord* p : it->second)
        if (std::strcmp(p->Product, name) != 0) return p;
    return nullptr;
}

int ProductNamesAlike(const char* a, const char* b) {
    if (!a || !b) return 0;
    return ::strcasecmp(a, b) == 0 || ProductAliasKey(a) == ProductAliasKey(b) ? 1 : 0;
}

std::string ProductAliasKey(const char* name) {
    std::optional<std::unordered_map<std::string, std::string>>& aliases = Run().aliases;
    if (!aliases) {
        // "name=alias" lines; the first line of a name counts, as a lookup finds it.
        aliases.emplace();
        std::string section;
        // Aliases that cannot be read are not none: every product fails with it.
        const pf::Reading read = pf::IniFile(pf::ToHostPath(SetupIniPath())).GetSection("Products", section);
        if (read.Failed()) RunFileNotRead(SetupIniPath(), read, "ProductAliasKey");
        for (size_t at = 0; at < section.size() && section[at];) {
            const std::string line = section.c_str() + at;
            at += line.size() + 1;
            const size_t eq = line.find('=');
            if (eq != std::string::npos)
                aliases->emplace(pf::FoldCase(line.substr(0, eq)), pf::FoldCase(line.substr(eq + 1)));
        }
    }
    std::string key = pf::FoldCase(name ? name : "");
    const auto it = aliases->find(key);
    return it == aliases->end() ? key : it->second;
}

int ProductExists(const ProductRecord* record, ProductList* list) {
    return record && ProductNameExists(record->Product, list) ? 1 : 0;
}

bool ProductNameExists(const std::string& product, ProductList* list) {
    if (!list) return false;
    const ProductList::NameIndex& names = list->Names();
    if (names.exact.count(product)) return true;
    for (ProductRecord* p : names.withSubList)
        if (ProductNameExists(product, p->SubList)) return true;
    return false;
}

void GetVersionInts(const char* version, int* major, int* minor, int* third, int* fourth) {
    int v[4] = {0, 0, 0, 0};
    if (version) {
        if (std::strstr(version, " (rev")) std::sscanf(version, "v%d.%d (rev.%02d)b%03d", &v[0], &v[1], &v[2], &v[3]);
        else if (std::strstr(version, "(rev"))
            std::sscanf(version, "v%d.%d(rev.%02d)b%03d", &v[0], &v[1], &v[2], &v[3]);
        else std::sscanf(version, "%d.%d.%d.%d", &v[0], &v[1], &v[2], &v[3]);
    }
    if (major) *major = v[0];
    if (minor) *minor = v[1];
    if (third) *third = v[2];
    if (fourth) *fourth = v[3];
}

int CompareVersionInts(const char* a, const char* b) {
    if (!a || !b || ::strcasecmp(a, b) == 0) return 0;
    int va[4], vb[4];
    GetVersionInts(a, &va[0], &va[1], &va[2], &va[3]);
    GetVersionInts(b, &vb[0], &vb[1], &vb[2], &vb[3]);
    for (int i = 0; i < 4; ++i)
        if (va[i] != vb[i]) return va[i] < vb[i] ? -1 : 1;
    return 0;
}

pf::Reading ReadIniSection(const char* base, const char* suffix, const char* file, size_t& length) {
    length = 0;
    if (!base || !file) return pf::Reading::Nothing();
    std::string content;
    const std::string name = std::string(base) + (suffix ? suffix : "");
    const pf::Reading read = pf::IniFile(pf::ToHostPath(file)).GetSection(name.c_str(), content);
    length = content.size() - 1;
    return read;
}

pf::Reading GetOSSectionName(const char* base, char* output, size_t capacity, const char* file) {
    if (!output || capacity == 0) return pf::Reading::Nothing();
    output[0] = 0;
    if (!base) return pf::Reading::Nothing();
    const std::string os = std::string(".") + GetOSName();
    const char* candidates[] = {"", IsWinNT() ? ".NT" : ".9X", os.c_str()};
    const char* chosen = "";
    pf::Reading read = pf::Reading::Nothing();
    for (const char* suffix : candidates) {
        if (suffix == os.c_str() && os.size() == 1) continue; // a system without a short name
        size_t length = 0;
        read = ReadIniSection(base, suffix, file, length);
        if (read.Failed()) break;
        if (length > 0) {
            chosen = suffix;
            break;
        }
    }
    ls::BoundedAppend(output, capacity, (std::string(base) + chosen).c_str());
    return read;
}

void ClearingUpProductList(ProductList* list) {
    if (!list) return;
    list->Lock();
    for (;;) {
        auto* p = static_cast<ProductRecord*>(list->DoFirst());
        while (p && !p->DeleteMark) p = static_cast<ProductRecord*>(list->DoNext());
        if (!p) break;
        DebugLog("ClearingUpProductList: %s removed", p->Product);
        ReleasePrevious(p);
        List_ClearAll(p->SubList);
        p->SubList = nullptr;
        list->RemoveCurrent(0);
    }
    list->Unlock();
}

uint32_t GetProductSpaceRequired(ProductRecord* record) {
    if (!record) return 0;
    if (record->SpaceRequired) return record->SpaceRequired;
    pf::InfFile inf;
    std::string path = std::string(Run().programDir) + "\\" + record->InfFile;
    if (!OpenInf(inf, path)) return 0;
    if (record->IncludeFile[0]) AppendInf(inf, std::string(Run().programDir) + "\\" + record->IncludeFile);
    // The sources lie below the product's own source folder.
    if (record->SourcePath[0]) inf.SetDirectoryId(pf::dirid::kSourceDir, record->SourcePath);
    pf::InfContext line;
    if (!inf.FindFirstLine(record->InstallSection, "CopyFiles", line)) return 0;
    uint64_t sum = 0;
    for (const std::string& section : inf.GetFields(line)) sum += GetSectionSourceSize(inf, section.c_str());
    record->SpaceRequired = sum > 0xFFFFFFFFu ? 0xFFFFFFFFu : uint32_t(sum);
    DebugLog("<GetProductSpaceRequired(%s) -> %lu", record->Product, static_cast<unsigned long>(record->SpaceRequired));
    return record->SpaceRequired;
}

uint32_t GetSectionSourceSize(const pf::InfFile& inf, const char* section) {
    uint64_t size = 0;
    if (!pf::GetSourceFileSize(inf, section, kSpaceRounding, size)) return 0;
    return size > 0xFFFFFFFFu ? 0xFFFFFFFFu : uint32_t(size);
}

int CountInstalledOrUpdates(ProductList* list) {
    if (!list) return 0;
    int n = 0;
    for (int32_t i = 1; i <= list->Count(); ++i) {
        ProductRecord* p = At(list, i);
        if (p->Installed || p->PreviousInstall) ++n;
        if (p->SubList) n += CountInstalledOrUpdates(p->SubList);
    }
    return n;
}

void ShowComponentList(const char* caption, ProductList* list) {
    DebugLog("---- %s ----", caption ? caption : "");
    if (!list) return;
    for (int32_t i = 1; i <= list->Count(); ++i) {
        const ProductRecord* p = At(list, i);
        DebugLog("[%ld]", static_cast<long>(i));
        DebugLog("  InfFile          : %s", p->InfFile);
        DebugLog("  Product          : %s", p->Product);
        DebugLog("  Version          : %s", p->Version);
        DebugLog("  InstallSection   : %s", p->InstallSection);
        DebugLog("  ManufacturerPath : %s", p->ManufacturerPath);
        DebugLog("  SetupPath        : %s", p->SetupPath);
        DebugLog("  SourcePath       : %s", p->SourcePath);
        DebugLog("  DestPath         : %s", p->DestPath);
        DebugLog("  InstallFlags     : 0x%08X", p->InstallFlags);
        DebugLog("  IncludeFile      : %s", p->IncludeFile);
        DebugLog("  OrigFlags        : 0x%08X", p->OrigFlags);
        DebugLog("  Group            : %lu", static_cast<unsigned long>(p->Group));
        DebugLog("  ProductType      : %lu", static_cast<unsigned long>(p->ProductType));
        DebugLog("  SubList          : %p", static_cast<void*>(p->SubList));
        if (p->SubList) {
            ShowComponentList(caption, p->SubList);
            At(list, i);
        }
    }
}

void CopyProductRecord(ProductRecord* destination, const ProductRecord* source) {
    if (destination && source && destination != source) std::memcpy(destination, source, sizeof *destination);
}

std::vector<VolumeSpace> RequiredSpaceByVolume(ProductList* list, FreeSpaceQuery query) {
    std::vector<VolumeSpace> volumes;
    if (!list || !query) return volumes;
    for (int32_t i = 1; i <= list->Count(); ++i) {
        ProductRecord* p = At(list, i);
        if (!(p->InstallFlags & INSF_SELECTED) || p->Installed) continue;
        ls::platform::FileSystemSpace space;
        if (!query(p->ManufacturerPath, space)) continue;
        const uint32_t bytes = GetProductSpaceRequired(p);
        auto known = std::find_if(volumes.begin(), volumes.end(),
                                  [&](const VolumeSpace& v) { return v.fileSystem == space.id; });
        if (known == volumes.end()) {
            volumes.push_back(VolumeSpace{space.id, 0, space.freeBytes, p});
            known = volumes.end() - 1;
        }
        known->required += bytes;
    }
    return volumes;
}

const ProductRecord* FindVolumeShortOfSpace(ProductList* list, FreeSpaceQuery query) {
    for (const VolumeSpace& v : RequiredSpaceByVolume(list, query))
        if (v.freeBytes < v.required) return v.first;
    return nullptr;
}

} // namespace ls::setup
