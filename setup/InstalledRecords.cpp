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

std::vector<std::string> InstalledProducts() {
    pf::RegKey key;
    return OpenRegKey(kLocalMachine, Run().keys.uninstall, false, key) ? key.SubkeyNames() : std::vector<std::string>();
}

bool ReadKnownRecord(const std::string& product, KnownRecord& record) {
    pf::RegKey key;
    if (!OpenRegKey(kLocalMachine, RecordKey(product).c_str(), false, key)) return false;
    char value[kPathSize];
    GetRegData(key, "InfFile", value, sizeof value);
    record = KnownRecord{product, value, std::string(), std::string()};
    GetRegData(key, "Path", value, sizeof value);
    record.folder = pf::FullPath(value);
    GetRegData(key, "SetupPath", value, sizeof value);
    record.setupFolder = pf::FullPath(value[0] ? value : Run().programDir);
    return true;
}

RecordsKept::RecordsKept() {
    auto& records = Run().records.emplace();
    for (const std::string& name : InstalledProducts()) {
        KnownRecord r;
        if (ReadKnownRecord(name, r)) records.emplace(pf::FoldCase(name), r);
    }
}

RecordsKept::~RecordsKept() { Run().records.reset(); }

void RecordChanged(const std::string& product, bool gone) {
    auto& records = Run().records;
    if (!records) return;
    KnownRecord r;
    if (!gone && ReadKnownRecord(product, r)) (*records)[pf::FoldCase(product)] = r;
    else records->erase(pf::FoldCase(product));
}

bool DeleteProductRecord(const std::string& product, uint32_t* error) {
    uint32_t why = 0;
    const bool gone = DeleteRegKeyGone(kLocalMachine, RecordKey(product).c_str(), &why);
    if (error) *error = why;
    RecordChanged(product, gone);
    return gone;
}

bool RemovedFromFolder(const std::string& folder, const char* removed) {
    const std::string full = pf::FullPath(folder);
    return AnyRecord([&](const KnownRecord& r) {
        return ::strcasecmp(r.name.c_str(), removed) != 0 && ::strcasecmp(r.setupFolder.c_str(), full.c_str()) == 0;
    });
}

bool HoldsOtherTarget(const std::string& folder, const char* removed) {
    const std::string full = pf::FullPath(folder);
    return AnyRecord([&](const KnownRecord& r) {
        return ::strcasecmp(r.name.c_str(), removed) != 0 && r.folder.size() >= 3 &&
               pf::DrivePathAtOrBelow(r.folder, full);
    });
}

bool OwnedByOtherProduct(const std::string& path, const char* removed) {
    const std::string full = pf::FullPath(path);
    size_t deepest = 0;
    bool other = false;
    AnyRecord([&](const KnownRecord& r) {
        const std::string& folder = r.folder;
        if (folder.size() < 3 || folder.size() < deepest || !pf::DrivePathBelow(full, folder)) return false;
        const bool others = ::strcasecmp(r.name.c_str(), removed) != 0;
        // A folder two products share counts for the other one.
        other = folder.size() == deepest ? other || others : others;
        deepest = folder.size();
        return false;
    });
    return other;
}

} // namespace ls::setup
