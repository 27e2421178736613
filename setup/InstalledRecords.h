#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "Reading.h"
#include "SetupRun.h"

// The products' records under the setup Uninstall key as the engine's
// lookups need them (KnownRecord: the name, InfFile, full target folder and
// setup folder).
// While the engine works through a selection (RecordsKept) they are read
// once and kept up with every record the engine writes or deletes
// (RecordChanged), so that each removal does not read the records of every
// product again; outside a selection (or when they could not all be read)
// they are read for each lookup. A lookup that cannot read the records
// answers as if one matched: each keeps what a record might still need.
namespace ls::setup {

// The product's record: its key below HKEY_LOCAL_MACHINE
// (Software\<maker>\Setup\CurrentVersion\Uninstall\<product>), and the same
// with the root, as a summary names the key.
std::string RecordKey(const std::string& product);
std::string RecordKeyName(const std::string& product);
// The product's entry in the system's list of programs, below
// HKEY_LOCAL_MACHINE (Software\Microsoft\Windows\CurrentVersion\Uninstall\<product>).
inline constexpr const char* kWindowsUninstallKey = "Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall";
std::string SystemEntryKey(const std::string& product);

// The names of the products that have a record (a failure when the setup
// Uninstall key cannot be read; absent when it does not exist).
ls::platform::Reading InstalledProducts(std::vector<std::string>& names);
// What the product's record holds for the lookups: absent when it has none,
// a failure when it cannot be read.
ls::platform::Reading ReadKnownRecord(const std::string& product, KnownRecord& record);

// The records' keys with their root of every product but `product`, which
// no INF line of its takes (they are setup's, not the INF's): the setup
// Uninstall key itself when the records cannot be read.
std::vector<std::string> OtherRecordKeyNames(const char* product);

// Keeps the records (Run().records) for as long as it lives.
class RecordsKept {
public:
    RecordsKept();
    ~RecordsKept();
    RecordsKept(const RecordsKept&) = delete;
    RecordsKept& operator=(const RecordsKept&) = delete;
};

// The product's record was written or deleted (`gone`: deleted by the
// engine): what is kept of it follows.
void RecordChanged(const std::string& product, bool gone = false);
// Deletes the product's record and keeps up with it; true when it is gone
// (also when it was gone before), else false with the Win32 error.
bool DeleteProductRecord(const std::string& product, uint32_t* error);

// True when `visit` is true for a record, or when the records cannot be
// read (any of them might be the one).
template <typename Visit> bool AnyRecord(Visit visit) {
    if (Run().records) {
        for (const auto& entry : *Run().records)
            if (visit(entry.second)) return true;
        return false;
    }
    std::vector<std::string> names;
    if (InstalledProducts(names).Failed()) return true;
    for (const std::string& name : names) {
        KnownRecord r;
        const ls::platform::Reading read = ReadKnownRecord(name, r);
        if (read.Failed() || (read.Read() && visit(r))) return true;
    }
    return false;
}

// True when a product that has a record (other than `removed`) is removed
// from the folder: its SetupPath, or the installer's own folder when it has
// none (as UninstallProduct takes it). Its next removal needs the INF, the
// setup ini and the setup program there.
bool RemovedFromFolder(const std::string& folder, const char* removed);
// True when an installed product other than `removed` has the folder, or a
// folder below it, as its target: what is left there is that product's, not
// in use, and its own removal takes the folder.
bool HoldsOtherTarget(const std::string& folder, const char* removed);
// True when the path belongs to an installed product other than `removed`:
// of the products' target folders that hold it, the deepest is another
// product's (a product in a drive's root, or in a folder around the removed
// one's, does not own what lies in the removed product's own folder); also
// when the records cannot be read.
bool OwnedByOtherProduct(const std::string& path, const char* removed);

} // namespace ls::setup
