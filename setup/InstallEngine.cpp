// Installing and removing products.
#include "InstallEngine.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <strings.h>
#include <vector>

#include "ConfigFiles.h"
#include "DrivePaths.h"
#include "FileCheck.h"
#include "FileQueue.h"
#include "FolderFiles.h"
#include "InfFile.h"
#include "InfSections.h"
#include "InstalledRecords.h"
#include "RemovalOutcome.h"
#include "RunPrograms.h"
#include "SetupCleanup.h"
#include "SetupGuard.h"
#include "SetupLog.h"
#include "SetupPaths.h"
#include "SetupRegistry.h"
#include "SetupRun.h"
#include "SetupTexts.h"
#include "ShellLinks.h"

namespace ls::setup {

namespace pf = ls::platform;

namespace {

constexpr uint32_t kInstallCopyFlags = pf::copy::kNoOverwrite | pf::copy::kLanguageAware | pf::copy::kInUseNeedsReboot;
constexpr uint32_t kInfSections = pf::spinst::kIniFiles | pf::spinst::kRegistry | pf::spinst::kIni2Reg;
constexpr uint32_t kTargetDirId = pf::dirid::kFirstUser;
constexpr uint32_t kIniFileText = 940;  // "Fehler beim Zugriff auf die Datei %s"
constexpr uint32_t kRegistryText = 913; // "Fehler beim ... in die Registry"

std::string Join(const char* folder, const char* name) { return CollapsedPath(std::string(folder) + "\\" + name); }

// The target folder as the system takes it: a drive path written with '/'
// or with "." and ".." parts becomes its full path, so that the record
// names the folder the files went to.
std::string ResolvedTarget(const char* path) {
    const std::string target = CollapsedPath(path);
    const bool unresolved =
        target.find('/') != std::string::npos || HasPathPart(target, ".") || HasPathPart(target, "..");
    return target.size() >= 2 && target[1] == ':' && unresolved ? pf::FullPath(target) : target;
}

// Why an INF of the product cannot be opened; one over the size limit is
// named with the limit, one that cannot be read with the system's reason.
std::string UnopenedReason(const pf::InfFile& inf, const std::string& path) {
    if (const Reading read = InfReading(inf); read.Failed()) return FileReadText(path, read);
    if (inf.LastError() == pf::InfFile::Error::kTooLarge)
        return FormatResourceString(943, path.c_str(), static_cast<unsigned long>(pf::InfFile::kMaxFileSize >> 20));
    return FormatResourceString(909, path.c_str());
}

bool SameFolder(const std::string& a, const std::string& b) {
    return ::strcasecmp(pf::FullPath(a).c_str(), pf::FullPath(b).c_str()) == 0;
}

// The values PREFIX0, PREFIX1, ... up to the first gap; a failure (and none
// of them) when the key's values cannot be read.
Reading ReadNumbered(const pf::RegKey& key, const char* prefix, std::vector<std::string>& values) {
    values.clear();
    for (unsigned n = 0;; ++n) {
        char name[32], value[kPathSize];
        std::snprintf(name, sizeof name, "%s%u", prefix, n);
        const Reading read = GetRegData(key, name, value, sizeof value);
        if (read.Failed()) {
            values.clear();
            return read;
        }
        if (read.Absent()) return Reading::Done();
        values.push_back(value);
    }
}

// The Remove key's path with its root, as a summary names it.
std::string RemoveKeyName() { return RegKeyName(kLocalMachine, Run().keys.remove); }

// The change that makes PREFIX0 ... the values given, numbered from 0
// without gaps, in place of the `oldCount` there: the values to write, and
// the names to delete.
void Renumber(const char* prefix, size_t oldCount, const std::vector<std::string>& values,
              std::vector<pf::RegKey::NamedValue>& written, std::vector<std::string>& removed) {
    char name[32];
    for (size_t n = 0; n < values.size(); ++n) {
        std::snprintf(name, sizeof name, "%s%zu", prefix, n);
        written.push_back(RegText(name, values[n].c_str()));
    }
    for (size_t n = values.size(); n < oldCount; ++n) {
        std::snprintf(name, sizeof name, "%s%zu", prefix, n);
        removed.push_back(name);
    }
}

// The product's record under the setup Uninstall key; false when a value
// cannot be written.
bool WriteUninstallRecord(const ProductRecord* product, const std::string& target) {
    pf::RegKey key;
    // At once: no reader sees a record with only some of its values.
    return OpenRegKey(kLocalMachine, RecordKey(product->Product).c_str(), true, key).Read() &&
           SetRegValues(key, {RegText("Path", target.c_str()), RegText("InfFile", product->InfFile),
                              RegText("InstallSection", product->InstallSection), RegText("Version", product->Version),
                              RegText("IncludeFile", product->IncludeFile), RegDword("Flags", product->OrigFlags)});
}

// What a removal leaves of its files: each that is still there becomes a
// FILE value of the Remove key (unless listed already), for the removal
// that finishes the job. A file the queue found on no drive is none: the
// product's record stays, and its next removal tries it anew.
void KeepLeftoverFiles(const FailedDeletions& left) {
    pf::RegKey remove;
    if (left.empty() || !OpenRegKey(kLocalMachine, Run().keys.remove, true, remove).Read()) return;
    for (const pf::FilePaths& file : left) {
        if (file.win32Error == pf::winerr::kInvalidDrive) continue;
        std::vector<std::string> listed;
        if (const Reading read = ReadNumbered(remove, "FILE", listed); read.Failed())
            return RegistryNotRead(RemoveKeyName(), read, "KeepLeftoverFiles");
        const bool known = std::any_of(listed.begin(), listed.end(), [&](const std::string& l) {
            return ::strcasecmp(l.c_str(), file.target.c_str()) == 0;
        });
        if (known || !FileExists(file.target.c_str()) || SetNextNumberedValue(remove, "FILE", file.target.c_str()))
            continue;
        // Unlisted, it would stay for good once the record is gone.
        DebugLog("KeepLeftoverFiles(%s) -> %s", RemoveKeyName().c_str(),
                 FormatSystemError(pf::WinErrorFromErrno(errno)));
        return Refuse(kRegistryText, RemoveKeyName());
    }
}

// Deletes the files that the Remove key's FILE values list and that no other
// installed product owns, removes the DIR folders when empty, and keeps only
// the values of what is left (a value naming a path on no drive is dropped
// with a trace line). `owner`: the product's record stays, and it still owns
// what lies in its folder.
void SweepLeftovers(const char* product, bool owner) {
    pf::RegKey remove;
    const Reading found = OpenRegKey(kLocalMachine, Run().keys.remove, false, remove);
    if (found.Failed()) return RegistryNotRead(RemoveKeyName(), found, "RemoveComponent");
    if (found.Absent()) return;
    // Lists that cannot be read are neither swept nor written back.
    std::vector<std::string> files, dirs;
    const std::pair<const char*, std::vector<std::string>*> lists[] = {{"FILE", &files}, {"DIR", &dirs}};
    for (const auto& [prefix, list] : lists)
        if (const Reading read = ReadNumbered(remove, prefix, *list); read.Failed())
            return RegistryNotRead(RemoveKeyName(), read, "RemoveComponent");
    std::vector<std::string> keptFiles;
    const char* removed = owner ? "" : product;
    for (const std::string& file : files) {
        if (OwnedByOtherProduct(file, removed)) keptFiles.push_back(file);
        else if (OnDrives(file, "RemoveComponent")) TryDeleteFile(file.c_str()); // else its value goes
    }
    std::vector<std::string> keptDirs;
    for (const std::string& dir : dirs) {
        // A folder on no drive, a drive's root or a standard folder is
        // never taken: its value goes.
        if (dir.empty() || !OnDrives(dir, "RemoveComponent") || !RemovableFolder(dir, "RemoveComponent")) continue;
        if (IsStandardFolder(dir.c_str())) {
            DebugLog("RemoveComponent(%s): a standard folder, skipped", dir.c_str());
            continue;
        }
        RemovePath(dir.c_str());
        if (FileExists(dir.c_str())) keptDirs.push_back(dir); // tried again by the next removal
    }
    // Both lists in one change: a cut leaves the old ones or the new. Lists
    // that cannot be written stay as they were and fail the product at work,
    // whose next removal sweeps them again.
    std::vector<pf::RegKey::NamedValue> written;
    std::vector<std::string> deleted;
    if (keptFiles.size() != files.size()) Renumber("FILE", files.size(), keptFiles, written, deleted);
    if (keptDirs.size() != dirs.size()) Renumber("DIR", dirs.size(), keptDirs, written, deleted);
    if ((written.empty() && deleted.empty()) || SetRegValues(remove, written, deleted)) return;
    DebugLog("RemoveComponent(%s): the lists of what is left cannot be written: %s", RemoveKeyName().c_str(),
             FormatSystemError(pf::WinErrorFromErrno(errno)));
    Refuse(kRegistryText, RemoveKeyName());
}

// An abort or a failed system check that the programs of an earlier product
// (or of an earlier run) left in the Variables key does not count for the
// next product. What cannot be read here is read again where it counts (a
// failure there fails the product).
void ForgetWhatProgramsSaid() {
    pf::RegKey variables;
    if (!OpenRegKey(kLocalMachine, Run().keys.variables, false, variables).Read()) return;
    for (const char* name : {"Abort", "AbortReason", "SysCheck.Result", "SysCheck.Comment"}) {
        pf::RegKey::NamedValue said;
        if (variables.Value(name, said).Read()) variables.DeleteValue(name);
    }
}

// Keeps why a file section could not be queued as the product's refusal:
// a folder that is no known one (text 961) or a network folder (960).
// False when the section is merely missing.
bool RefuseQueueing(const pf::InfFile& inf, const pf::FileQueue& queue) {
    const pf::FileQueue::Refusal& r = queue.LastRefusal();
    if (r.problem == pf::FileQueue::Problem::kUnknownFolder) {
        DebugLog("SetupQueueSection(%s): its DestinationDirs line names no known folder, refused", r.section.c_str());
        Refuse(961, r.section);
        return true;
    }
    if (r.problem == pf::FileQueue::Problem::kNetworkFolder)
        return !WritablePath(pf::SectionTargetFolder(inf, r.section.c_str()), "SetupQueueSection");
    return false;
}

// What no INF line of a product takes, as the lines that delete keep it
// (InstallFromInfSection): the records of the other products (`others`,
// OtherRecordKeyNames) and, while there are any, setup's own bookkeeping
// that their runs still need: the language chosen (Language of
// ...\Setup\CurrentVersion), the lists of what earlier removals left (the
// Remove key) and the programs queued for the end of the run (the setup
// RunOnce key). The last product's lines take those as they take the rest,
// and setup takes what is left of its keys itself (CleanupSetupRegistry).
pf::KeptEntries KeptFromInfLines(const std::vector<std::string>& others) {
    pf::KeptEntries kept{others, {}};
    if (others.empty()) return kept;
    const RegistryKeyPaths& k = Run().keys;
    kept.keys.push_back(RegKeyName(kLocalMachine, k.remove));
    kept.keys.push_back(RegKeyName(kLocalMachine, k.runOnce));
    kept.values.emplace_back(RegKeyName(kLocalMachine, k.currentVersion), "Language");
    return kept;
}

// Applies the ini and registry sections of the section. An ini file on no
// drive is refused (text 960 naming it); any other line that fails fails the
// product with text 913 naming the section, or with `nameTheLine` (a
// removal's sections) naming the line's place: the registry key, or the ini
// file with the system's reason (text 940), as an ini file of a full disk
// is named by an install too. The lines leave the keys of
// `keptKeys` as they are, and what no line takes (KeptFromInfLines), each
// entry of it they meet traced; the keys above them a line deleted but for
// them go into `emptied` (InstallFromInfSection).
void ApplyInfSections(ProductOutcome& outcome, const pf::InfFile& inf, const char* section, bool nameTheLine,
                      const std::vector<std::string>& keptKeys = {}, std::vector<std::string>* emptied = nullptr) {
    std::string refusedIni;
    pf::SectionFault fault;
    const std::vector<std::string> others = OtherRecordKeyNames(outcome.Product());
    pf::KeptEntries kept = KeptFromInfLines(others);
    kept.keys.insert(kept.keys.end(), keptKeys.begin(), keptKeys.end());
    pf::KeptByLines left;
    const bool applied =
        pf::InstallFromInfSection(inf, section, kInfSections, Run().registry, &refusedIni, &fault, kept, &left);
    // The key of the list that is the key, named alike.
    const auto among = [](const std::vector<std::string>& keys, const std::string& key) {
        return std::find_if(keys.begin(), keys.end(),
                            [&](const std::string& k) { return ::strcasecmp(k.c_str(), key.c_str()) == 0; });
    };
    // Each entry met is named as the list names it: the records of the other
    // products, and setup's own (a value only of its own is ever kept).
    for (const auto& [line, key, value] : left.spared) {
        const auto own = among(kept.keys, key);
        const auto ownValue =
            std::find_if(kept.values.begin(), kept.values.end(), [&key = key, &value = value](const auto& v) {
                return ::strcasecmp(v.first.c_str(), key.c_str()) == 0 &&
                       ::strcasecmp(v.second.c_str(), value.c_str()) == 0;
            });
        if (const auto record = among(others, key); record != others.end())
            DebugLog("SetupInstallFromInfSection(%s): kept for another product: %s", line.c_str(), record->c_str());
        else if (ownValue != kept.values.end())
            DebugLog("SetupInstallFromInfSection(%s): kept for the other products: %s, %s", line.c_str(),
                     ownValue->first.c_str(), ownValue->second.c_str());
        else if (value.empty() && own != kept.keys.end() && among(keptKeys, key) == keptKeys.end())
            DebugLog("SetupInstallFromInfSection(%s): kept for the other products: %s", line.c_str(), own->c_str());
    }
    for (const std::string& key : left.emptied)
        if (emptied && among(*emptied, key) == emptied->end()) emptied->push_back(key);
    if (!refusedIni.empty()) RefuseOffDrives(refusedIni, "SetupInstallFromInfSection"); // traced and kept
    // The key of a registry line that failed, and why, whatever the summary names.
    if (!applied && fault.kind == pf::SectionFault::kRegistryKey)
        DebugLog("SetupInstallFromInfSection(%s): %s -> %s", section, fault.place.c_str(),
                 FormatSystemError(fault.error));
    if (applied || outcome.Failed()) return;
    // A full disk is said so by an install's ini line too.
    const bool full = fault.kind == pf::SectionFault::kIniFile && fault.error == pf::winerr::kDiskFull;
    if ((nameTheLine || full) && fault.kind == pf::SectionFault::kIniFile) {
        std::string reason = FormatResourceString(kIniFileText, fault.place.c_str());
        if (fault.error) reason += std::string(": ") + FormatSystemError(fault.error);
        outcome.FailWith(reason);
        return;
    }
    NoteFailurePlace(nameTheLine && fault.kind == pf::SectionFault::kRegistryKey ? fault.place : section);
    outcome.Fail(913);
}

// One product's install at work: what its steps share.
struct InstallWork {
    ls::ui::WindowHandle owner;
    ProductRecord* product;
    InstallOutcome& outcome;
    pf::InfFile inf;
    std::string target;
    pf::FileQueue queue;
    const char* Section() const { return product->InstallSection; }
};

// The product's INF and include INF from the installer's folder.
void OpenInfs(InstallWork& w) {
    const std::string infPath = Join(Run().programDir, w.product->InfFile);
    if (!OpenInf(w.inf, infPath)) {
        w.outcome.FailWith(UnopenedReason(w.inf, infPath));
        return;
    }
    if (!w.product->IncludeFile[0]) return;
    const std::string include = Join(Run().programDir, w.product->IncludeFile);
    if (!AppendInf(w.inf, include)) w.outcome.FailWith(UnopenedReason(w.inf, include));
}

// Everything the product gets goes into its target: it must lie on a drive.
void TakeTarget(InstallWork& w) {
    w.target = ResolvedTarget(w.product->ManufacturerPath);
    if (!WritablePath(w.target, "InstallProduct")) return; // refused: the outcome fails with it
    SetVariable("InstallPath", w.target.c_str());
    w.inf.SetDirectoryId(kTargetDirId, w.target);
}

void RunPre(InstallWork& w) {
    DoCloseOtherApplications(w.inf, w.Section());
    if (DoRunPrograms(w.owner, w.outcome, w.inf, w.Section(), "RunPre", false) == kProductAbort)
        w.outcome.ReplaceReason(FormatResourceString(908, w.product->Product));
}

// A path refused by the callback fails the product with its own reason.
void CopyFiles(InstallWork& w) {
    if (!w.queue.InstallFilesFromInfSection(w.inf, w.Section(), w.product->SourcePath, kInstallCopyFlags)) {
        NoteFailurePlace(w.queue.LastRefusal().section.empty() ? w.Section() : w.queue.LastRefusal().section);
        if (!RefuseQueueing(w.inf, w.queue)) w.outcome.Fail(911, nullptr);
        return;
    }
    const bool committed = w.queue.Commit(&FileQueueCallback, nullptr);
    if (!committed && !w.outcome.Failed()) w.outcome.Fail(912, nullptr);
}

void ApplySections(InstallWork& w) { ApplyInfSections(w.outcome, w.inf, w.Section(), false); }

void UpdateIniAndLinks(InstallWork& w) {
    DoUpdateIni(w.inf, w.Section());
    CreateProductShellLinks(w.owner, w.inf, w.product);
}

void RunDirectAndPost(InstallWork& w) {
    const bool defer = Run().rebootNeeded && Run().update;
    DoRunPrograms(w.owner, w.outcome, w.inf, w.Section(), "RunDirect", defer);
    DoRunPrograms(w.owner, w.outcome, w.inf, w.Section(), "RunPost", defer);
    w.inf.Close();
}

// What the programs left in the Variables key for the product; what cannot
// be read fails it.
void TakeAbortOfPrograms(InstallWork& w) {
    int abort = 0;
    std::string reason;
    Reading read = GetVariableNumber("Abort", "0", abort);
    if (!read.Failed() && abort != 0) read = GetVariable("AbortReason", "", reason);
    if (read.Failed()) RegistryNotRead(VariablesKeyName(), read, "InstallProduct");
    else if (abort != 0) w.outcome.FailWith(reason);
}

void WriteRecord(InstallWork& w) {
    if (WriteUninstallRecord(w.product, w.target)) return;
    DebugLog("InstallProduct(%s): the uninstall record cannot be written", w.product->Product);
    NoteFailurePlace(RecordKeyName(w.product->Product));
    w.outcome.Fail(913, nullptr);
}

// A request for the restart that cannot be read asks for it: the product is
// whole, and only the restart may be needed.
void AskForReboot(InstallWork& w) {
    if (w.product->OrigFlags & INSF_REBOOT) Boot("InstallProduct: OrigFlags & INSF_REBOOT", w.product->Product);
    int reboot = 0;
    if (GetVariableNumber("Reboot", "", reboot).Failed() || reboot != 0)
        Boot("InstallProduct:_REGINTERFACE_", w.product->Product);
}

// The steps of one product's install, in order: each reports to the
// install's outcome, and the first that fails ends the install (files
// already copied stay).
using InstallStep = void (*)(InstallWork&);
constexpr InstallStep kInstallSteps[] = {&OpenInfs,      &TakeTarget,        &RunPre,           &CopyFiles,
                                         &ApplySections, &UpdateIniAndLinks, &RunDirectAndPost, &TakeAbortOfPrograms,
                                         &WriteRecord,   &AskForReboot};

// One product's removal at work: what its steps share.
struct RemovalWork {
    RemovalWork(ls::ui::WindowHandle o, ProductRecord* p, RemovalOutcome& r)
        : owner(o), product(p), outcome(r), directory(p->SetupPath[0] ? p->SetupPath : Run().programDir),
          infPath(Join(directory.c_str(), p->InfFile)), target(CollapsedPath(p->ManufacturerPath)) {}
    ls::ui::WindowHandle owner;
    ProductRecord* product;
    RemovalOutcome& outcome;
    const std::string directory; // the setup folder the product was installed from
    const std::string infPath;
    const std::string target;
    pf::InfFile inf;
    pf::FileQueue queue;
    std::vector<std::string> sections; // the uninstall sections, once the INF is open
    // Files the delete sections could not delete: the first fails the
    // removal, and all become FILE values of the Remove key.
    FailedDeletions left;
    std::vector<std::string> emptied; // keys above the record a line deleted but for it
    bool removed = false;             // the record is gone
};

// The product's INF and include INF from its setup folder; an include INF
// that cannot be read may hold what the removal needs.
void OpenRemovalInfs(RemovalWork& w) {
    const std::string include = Join(w.directory.c_str(), w.product->IncludeFile);
    if (!OpenInf(w.inf, w.infPath)) {
        w.outcome.FailWith(UnopenedReason(w.inf, w.infPath));
    } else if (w.product->IncludeFile[0] && !AppendInf(w.inf, include) && InfReading(w.inf).Failed()) {
        w.outcome.FailWith(UnopenedReason(w.inf, include));
        w.inf.Close();
    }
}

// The uninstall sections of the install section, with the target as
// directory id 32768.
void TakeUninstallSections(RemovalWork& w) {
    if (!w.inf.IsOpen()) return;
    w.inf.SetDirectoryId(kTargetDirId, w.target);
    pf::InfContext line;
    if (w.inf.FindFirstLine(w.product->InstallSection, "Uninstall", line)) w.sections = w.inf.GetFields(line);
    else w.outcome.Fail(962, w.product->InstallSection);
}

// Each uninstall section in turn: CloseApp, RunPre, the delete sections,
// the registry and ini lines, the links.
void RunUninstallSections(RemovalWork& w) {
    for (const std::string& section : w.sections) {
        DoCloseOtherApplications(w.inf, section.c_str());
        DoRunPrograms(w.owner, w.outcome, w.inf, section.c_str(), "RunPre", false);
        pf::InfContext del;
        if (w.inf.FindFirstLine(section.c_str(), "DelFiles", del)) {
            for (const std::string& deleteSection : w.inf.GetFields(del)) {
                if (w.queue.QueueDeleteSection(w.inf, deleteSection.c_str()) || RefuseQueueing(w.inf, w.queue))
                    continue;
                NoteFailurePlace(deleteSection);
                w.outcome.Fail(911);
            }
            w.queue.Commit(&FileQueueCallback, &w.left);
            // A file refused as off the drives fails it with that reason (refused first).
            if (!w.left.empty())
                w.outcome.Fail(963, w.left.front().target.c_str(), FormatSystemError(w.left.front().win32Error));
        }
        ApplyInfSections(w.outcome, w.inf, section.c_str(), true, w.outcome.KeysDeletedLast(), &w.emptied);
        UninstallShellLinks(w.product->Product);
    }
}

// The folders of the last uninstall section's delete sections.
void RemoveDeleteSectionFolders(RemovalWork& w) {
    if (!w.inf.IsOpen()) return;
    if (!w.sections.empty()) RemoveDelFilesDirs(w.inf, w.sections.back().c_str(), w.target.c_str());
    w.inf.Close();
}

// What the Remove key lists, and the files this removal left added to it. A
// product whose removal failed still owns what lies in its folder.
void SweepRemoveKey(RemovalWork& w) {
    SweepLeftovers(w.product->Product, w.outcome.Failed());
    KeepLeftoverFiles(w.left);
}

// A target gone already (with the folders of the delete sections) needs no
// more; one holding files left behind stays for the record's next removal.
void RemoveTarget(RemovalWork& w) {
    if (w.outcome.Failed() || w.target.empty() || !RemovableFolder(w.target, "UninstallProduct") ||
        RemovePath(w.target.c_str()) || !FileExists(w.target.c_str()))
        return;
    // A folder another product shares goes with that one's removal.
    if (HoldsOtherTarget(w.target, w.product->Product))
        DebugLog("UninstallProduct(%s): %s holds another product's target, kept", w.product->Product, w.target.c_str());
    else DeletePathInUse(w.target.c_str());
}

// The entry in the system's list and the record go last. A product whose
// record stays keeps what its next removal needs: the record and the entry
// whole, its INF and the setup files of its folder. What a line deleted but
// for the record goes after it, but for what no line takes.
void DeleteRecord(RemovalWork& w) {
    w.removed = w.outcome.DeleteRecord();
    const pf::KeptEntries kept =
        w.removed && !w.emptied.empty() ? KeptFromInfLines(OtherRecordKeyNames(w.product->Product)) : pf::KeptEntries();
    for (const std::string& key : w.emptied) {
        uint32_t error = 0;
        if (w.removed && !pf::DeleteRegistryTreeBut(Run().registry, key, kept, &error))
            DebugLog("UninstallProduct(%s): %s cannot be deleted: %s", w.product->Product, key.c_str(),
                     FormatSystemError(error));
    }
}

// An update removes the older version from the installer's own folder: the
// INF and files there are the new version's and stay. A setup folder on no
// drive is only read.
bool OwnFolder(const RemovalWork& w) { return Run().update && SameFolder(w.directory, Run().programDir); }

// The product's INF, unless another product names it.
void DeleteProductInf(RemovalWork& w) {
    const bool onDrives = pf::InsideDrives(w.directory);
    if (!onDrives)
        DebugLog("UninstallProduct(%s): %s lies outside the drives: its files stay", w.product->Product,
                 w.directory.c_str());
    if (w.removed && onDrives && !OwnFolder(w) && !IsInfFileShared(w.product->InfFile))
        TryDeleteFile(w.infPath.c_str());
}

void CleanupRegistry(RemovalWork&) { CleanupSetupRegistry(); }

// The setup files of a folder go once per run: a later removal from it
// finds them gone.
void DeleteSetupFolder(RemovalWork& w) {
    const std::string setupFolder = pf::FoldCase(pf::FullPath(w.directory));
    if (w.removed && pf::InsideDrives(w.directory) && !OwnFolder(w) && !Run().setupFilesDeleted.count(setupFolder) &&
        !KeepSetupExe(w.directory.c_str())) {
        DeleteSetupFiles(w.directory.c_str());
        Run().setupFilesDeleted.insert(setupFolder);
    }
}

// The steps of one product's removal, in order. Unlike an install's, each
// runs whatever the steps before came to, and decides itself what it does
// then: the INF's steps only with the INF open, the target only while
// nothing failed, the INF and the setup files only once the record is gone.
using RemovalStep = void (*)(RemovalWork&);
constexpr RemovalStep kRemovalSteps[] = {
    &OpenRemovalInfs, &TakeUninstallSections, &RunUninstallSections, &RemoveDeleteSectionFolders,
    &SweepRemoveKey,  &RemoveTarget,          &DeleteRecord,         &DeleteProductInf,
    &CleanupRegistry, &DeleteSetupFolder};

} // namespace

int InstallSelectedProducts(ls::ui::WindowHandle owner, ProductList* catalogue) {
    DebugLog(">InstallSelectedProducts()");
    SetVariable("InstallMode", Run().userMode ? "User" : "Standard");
    // A copy: the string call of the trace lines would overwrite the shared text.
    const std::string language = GetResourceString(947);
    SetVariable("InstallLanguage", language.c_str());
    ExportRegInterface();
    const RecordsKept records;
    int skipped = 0, failures = 0;
    for (int32_t i = 1; catalogue && i <= catalogue->Count(); ++i) {
        auto* p = static_cast<ProductRecord*>(catalogue->GoTo(i, 1));
        if (!(p->InstallFlags & INSF_SELECTED)) continue;
        if (p->Installed) {
            ++skipped;
            continue;
        }
        ForgetWhatProgramsSaid();
        SetVariable("Abort", "0");
        SetVariable("AbortReason", "");
        Run().update = p->PreviousInstall != nullptr;
        if (Run().update) {
            // The files an update keeps that cannot be read leave the older
            // version as it is: the update fails naming its include INF.
            const std::string include = Join(Run().programDir, p->IncludeFile);
            const Reading kept =
                FileList_Fill(&KeptFiles(), p->IncludeFile[0] ? include.c_str() : nullptr, "KeepUpFiles");
            if (kept.Failed()) {
                DebugLog("InstallProduct(%s): %s cannot be read: %s", p->Product, include.c_str(),
                         FormatSystemError(pf::WinErrorOf(kept)));
                InstallOutcome update(p);
                update.FailWith(FileReadText(include, kept));
                update.Finish();
                ++failures;
                continue;
            }
            UninstallProduct(owner, p->PreviousInstall);
        } else {
            List_RemoveAll(&KeptFiles());
        }
        if (!InstallProduct(owner, p)) ++failures;
    }
    DeleteVariables();
    Run().allSucceeded = failures == 0;
    DebugLog("<InstallSelectedProducts() -> %d", skipped);
    return skipped;
}

int UninstallSelectedProducts(ls::ui::WindowHandle owner, ProductList* catalogue) {
    DebugLog(">UninstallSelectedProducts()");
    const RecordsKept records;
    int successes = 0, failures = 0;
    for (int32_t i = 1; catalogue && i <= catalogue->Count(); ++i) {
        auto* p = static_cast<ProductRecord*>(catalogue->GoTo(i, 1));
        if (!(p->InstallFlags & (INSF_SELECTED | INSF_FIXED))) continue;
        ForgetWhatProgramsSaid();
        if (UninstallProduct(owner, p)) ++successes;
        else ++failures;
        Run().allSucceeded = successes > 0 && failures == 0;
    }
    if (successes == 0 && failures == 0) Run().allSucceeded = false;
    // What the programs left for this run goes as after an install, and with
    // it the installer's keys when no product is left.
    DeleteVariables();
    CleanupSetupRegistry();
    DebugLog("<UninstallSelectedProducts() -> %d", successes);
    return successes;
}

int InstallProduct(ls::ui::WindowHandle owner, ProductRecord* product) {
    if (!product) return 0;
    DebugLog(">InstallProduct(%s)", product->Product);
    InstallOutcome install(product);
    // What the run could not read that its products need (the records, the
    // setup ini, an INF) leaves no install safe to make.
    if (Run().readFault.text) install.FailWith(RunNoteText(Run().readFault));
    InstallWork work{owner, product, install, {}, {}, {}};
    for (const InstallStep step : kInstallSteps) {
        if (install.Failed()) break;
        step(work);
    }
    const int result = install.Finish();
    DebugLog("<InstallProduct(%s) -> %d", product->Product, result);
    return result;
}

int UninstallProduct(ls::ui::WindowHandle owner, ProductRecord* product) {
    if (!product) return 0;
    DebugLog(">UninstallProduct(%s)", product->Product);
    RemovalOutcome removal(product);
    // A record that cannot be read (or what the run could not read that its
    // products need) leaves it all as it is: the removal fails and keeps the
    // record.
    if (Run().readFault.text) removal.FailWith(RunNoteText(Run().readFault));
    if (!removal.Failed()) {
        RemovalWork work(owner, product, removal);
        for (const RemovalStep step : kRemovalSteps) step(work);
    }
    const int result = removal.Finish();
    if (result && (product->OrigFlags & INSF_REBOOT))
        Boot("UninstallProduct: OrigFlags & INSF_REBOOT", product->Product);
    DebugLog("<UninstallProduct(%s) -> %d", product->Product, result);
    return result;
}

int RemoveComponent(const char* product) {
    if (!product) return 1;
    DebugLog(">RemoveComponent(%s)", product);
    ProductRecord record{};
    std::snprintf(record.Product, sizeof record.Product, "%s", product);
    RemovalOutcome removal(&record);
    SweepLeftovers(product, false);
    return removal.Finish();
}

int IsInfFileShared(const char* infFile) {
    if (!infFile) return 0;
    return AnyRecord([&](const KnownRecord& r) { return ::strcasecmp(r.infFile.c_str(), infFile) == 0; }) ? 1 : 0;
}

int KeepSetupExe(const char* directory) {
    if (!directory) return 0;
    // A record that stays needs the INF, the setup ini and the setup program
    // of its folder for its next removal.
    if (RemovedFromFolder(directory, "")) return 1;
    std::string candidate = Join(directory, Run().programFile);
    if (!FileExists(candidate.c_str())) {
        const std::string file = Run().programFile;
        const size_t dot = file.find_last_of('.');
        const std::string base = file.substr(0, dot), ext = dot == std::string::npos ? "" : file.substr(dot);
        if (::strcasecmp(base.c_str(), "setup") == 0) candidate = Join(directory, ("remove" + ext).c_str());
        else if (::strcasecmp(base.c_str(), "remove") == 0) candidate = Join(directory, ("setup" + ext).c_str());
    }
    return FileExists(candidate.c_str()) ? FindUninstallProgram(candidate.c_str()) : 0;
}

int FindUninstallProgram(const char* programPath) {
    if (!programPath) return 0;
    const std::string program = ShortForm(programPath);
    pf::RegKey key;
    // Entries that cannot be read might name it: the program is kept.
    const Reading found = OpenRegKey(kLocalMachine, kWindowsUninstallKey, false, key);
    std::vector<std::string> names;
    if (found.Failed() || (found.Read() && key.SubkeyNames(names).Failed())) return 1;
    for (const std::string& name : names) {
        char text[kPathSize];
        if (GetRegString(kLocalMachine, SystemEntryKey(name).c_str(), "UninstallString", "", text).Failed()) return 1;
        const char* r = std::strstr(text, "/R");
        if (!r || r == text) continue;
        std::string named(text, size_t(r - text) - 1);
        const size_t quote = named.find('"');
        if (quote != std::string::npos) {
            const size_t close = named.find('"', quote + 1);
            named = named.substr(quote + 1, close == std::string::npos ? std::string::npos : close - quote - 1);
        }
        if (::strcasecmp(ShortForm(named).c_str(), program.c_str()) == 0) return 1;
    }
    return 0;
}

int CleanupSetupRegistry() {
    // Only with surely no product left: records that cannot be read keep all.
    pf::RegKey uninstall;
    const Reading found = OpenRegKey(kLocalMachine, Run().keys.uninstall, false, uninstall);
    if (found.Failed() || (found.Read() && !uninstall.HasSubkeys().Absent())) return 1;
    const RegistryKeyPaths& k = Run().keys;
    for (const char* key : {k.remove, k.uninstall, k.runOnce, k.currentVersion, k.setup}) DeleteReg(kLocalMachine, key);
    pf::RegKey maker;
    if (OpenRegKey(kLocalMachine, k.maker, false, maker).Read() && maker.HasSubkeys().Absent())
        DeleteReg(kLocalMachine, k.maker);
    return 1;
}

} // namespace ls::setup
