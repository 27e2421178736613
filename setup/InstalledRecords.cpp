// The products' records under the setup Uninstall key, kept while the engine works.
#include "InstalledRecords.h"

#include <strings.h>

#include "ConfigFiles.h"
#include "DrivePaths.h"
#include "SetupRegistry.h"

namespace ls::setup {

namespace pf = ls::platform;

std::string RecordKey(const std::string& product) { return std::string(Run().keys.uninstall) + "\\" + product; }

std::string RecordKeyName(const std::string& product) { return std::string(kLocalMachine) + "\\" + RecordKey(product); }

std::string SystemEntryKey(const std::string& product) { return std::string(kWindowsUninstallKey) + "\\" + product; }

// The list is emptied first, so an absent or unreadable key leaves no names. Callers test for
// Failed() alone, which makes an absent Uninstall key count as no products.
pf::Reading InstalledProducts(std::vector<std::string>& names) {
    names.clear();
    pf::RegKey key;
    const pf::Reading found = OpenRegKey(kLocalMachine, Run().keys.uninstall, false, key);
    return found.Read() ? key.SubkeyNames(names) : found;
}

// `record` is assigned after the last value was read, so a failure leaves it as the caller passed
// it. A value that is merely absent does not stop the reading.
pf::Reading ReadKnownRecord(const std::string& product, KnownRecord& record) {
    pf::RegKey key;
    if (const pf::Reading found = OpenRegKey(kLocalMachine, RecordKey(product).c_str(), false, key); !found.Read())
        return found;
    // The values of one read of the record.
    char infFile[kPathSize], path[kPathSize], setupPath[kPathSize];
    const std::pair<const char*, char*> values[] = {{"InfFile", infFile}, {"Path", path}, {"SetupPath", setupPath}};
    for (const auto& [name, value] : values)
        if (const pf::Reading read = GetRegData(key, name, value, kPathSize); read.Failed()) return read;
    // Both folders are stored as full paths because the lookups compare them with full paths. An
    // empty SetupPath stands for the installer's own folder.
    record =
        KnownRecord{product, infFile, pf::FullPath(path), pf::FullPath(setupPath[0] ? setupPath : Run().programDir)};
    return pf::Reading::Done();
}

std::vector<std::string> OtherRecordKeyNames(const char* product) {
    std::vector<std::string> names;
    if (Run().records) {
        // The map's keys are case-folded, so the spelling of the name comes from the record.
        for (const auto& entry : *Run().records) names.push_back(entry.second.name);
    } else if (InstalledProducts(names).Failed()) {
        return {RegKeyName(kLocalMachine, Run().keys.uninstall)};
    }
    std::vector<std::string> keys;
    // A null `product` compares as the empty name and so leaves no product out.
    for (const std::string& name : names)
        if (::strcasecmp(name.c_str(), product ? product : "") != 0) keys.push_back(RecordKeyName(name));
    return keys;
}

RecordsKept::RecordsKept() {
    auto& records = Run().records.emplace();
    std::vector<std::string> names;
    // An absent Uninstall key still counts as whole: the empty map is kept and lookups find
    // nothing without reading the registry.
    bool whole = !InstalledProducts(names).Failed();
    for (const std::string& name : names) {
        KnownRecord r;
        const pf::Reading read = ReadKnownRecord(name, r);
        whole = whole && !read.Failed();
        // RecordChanged folds the name the same way, so another spelling of a product finds the
        // same entry.
        if (read.Read()) records.emplace(pf::FoldCase(name), r);
    }
    // Records that could not all be read are read again for each lookup.
    if (!whole) Run().records.reset();
}

// There is one set of records per run, so an inner RecordsKept would end the outer one's as well.
RecordsKept::~RecordsKept() { Run().records.reset(); }

// The record is read back from the registry, so call this after the write. Without kept records
// there is nothing to follow.
void RecordChanged(const std::string& product, bool gone) {
    auto& records = Run().records;
    if (!records) return;
    KnownRecord r;
    const pf::Reading read = gone ? pf::Reading::Nothing() : ReadKnownRecord(product, r);
    if (read.Read()) (*records)[pf::FoldCase(product)] = r;
    else if (read.Absent()) records->erase(pf::FoldCase(product));
    else records.reset(); // read again for each lookup
}

bool DeleteProductRecord(const std::string& product, uint32_t* error) {
    uint32_t why = 0;
    const bool gone = DeleteRegKeyGone(kLocalMachine, RecordKey(product).c_str(), &why);
    if (error) *error = why;
    // Also called when the deletion failed: the key may have lost some values, and reading it
    // again shows what is left.
    RecordChanged(product, gone);
    return gone;
}

// `removed` must not be null here or in the two lookups below, as it goes straight to strcasecmp.
bool RemovedFromFolder(const std::string& folder, const char* removed) {
    const std::string full = pf::FullPath(folder);
    return AnyRecord([&](const KnownRecord& r) {
        return ::strcasecmp(r.name.c_str(), removed) != 0 && ::strcasecmp(r.setupFolder.c_str(), full.c_str()) == 0;
    });
}

bool HoldsOtherTarget(const std::string& folder, const char* removed) {
    const std::string full = pf::FullPath(folder);
    return AnyRecord([&](const KnownRecord& r) {
        // A drive's root such as "C:\" has 3 characters; a shorter folder, as from a record
        // without a Path, holds nothing.
        return ::strcasecmp(r.name.c_str(), removed) != 0 && r.folder.size() >= 3 &&
               pf::DrivePathAtOrBelow(r.folder, full);
    });
}

bool OwnedByOtherProduct(const std::string& path, const char* removed) {
    const std::string full = pf::FullPath(path);
    size_t deepest = 0;
    bool other = false;
    // No visit matches: true tells that the records cannot be read.
    const bool unread = AnyRecord([&](const KnownRecord& r) {
        const std::string& folder = r.folder;
        // Folders shallower than the deepest one found are passed over, so the order of the
        // records does not matter. With the removed product in C:\Apps\A (9 characters) and
        // another in C:\Apps (7), C:\Apps\A\x.dll belongs to the removed one whichever comes
        // first.
        if (folder.size() < 3 || folder.size() < deepest || !pf::DrivePathBelow(full, folder)) return false;
        const bool others = ::strcasecmp(r.name.c_str(), removed) != 0;
        // A folder two products share counts for the other one.
        other = folder.size() == deepest ? other || others : others;
        deepest = folder.size();
        return false;
    });
    return unread || other;
}

} // namespace ls::setup
