// What the installer writes stays on its drives; INFs are opened with a reason.
#include "SetupGuard.h"

#include <cstdio>
#include <cstring>

#include "DrivePaths.h"
#include "FolderFiles.h"
#include "SetupLog.h"
#include "SetupPaths.h"
#include "SetupRun.h"
#include "SetupTexts.h"

namespace ls::setup {

namespace pf = ls::platform;

namespace {

// Decides whether the installer may touch a path and keeps what went wrong in the shared state
// that Run() returns. A failed check or access writes a trace line and stores a text id with its
// argument and reason as the refusal or the note. The texts are formatted only when taken, so they
// come out in the run's language. Refusal and note are single slots in which the first entry wins,
// so they have to be cleared between products. Notes and failure places are then filed under the
// product's name for ProductNote and FailurePlace.
constexpr uint32_t kOutsideDrivesText = 960;
constexpr uint32_t kFileAccessText = 940;
constexpr uint32_t kRegistryText = 913;
constexpr uint32_t kFileReadText = 941;

const char* InfErrorText(pf::InfFile::Error error) {
    switch (error) {
    case pf::InfFile::Error::kTooLarge: return "larger than 4 MiB, not read";
    case pf::InfFile::Error::kNoSignature: return "no setup INF (no Signature in [Version])";
    default: return "cannot be read";
    }
}

void TraceOffDrives(const std::string& path, const char* what) {
    DebugLog("%s(%s): %s, skipped", what ? what : "", path.c_str(),
             pf::IsNetworkPath(path) ? "a network path, there are no network drives here" : "outside the drives");
}

// The text of a kept refusal or note, in the run's language: a text with no
// place for its argument has it behind ": ", and the reason follows so too.
std::string Formatted(const KeptText& kept) {
    // Decides by the mere presence of a '%' in the text. With argument "C:\a" and reason "R", a
    // text "T %s" gives "T C:\a: R", and a text "T" gives "T: C:\a: R".
    const bool placed = std::strchr(GetResourceString(kept.text), '%') != nullptr;
    std::string text =
        placed ? FormatResourceString(kept.text, kept.argument.c_str()) : FormatResourceString(kept.text);
    if (!placed && !kept.argument.empty()) text += ": " + kept.argument;
    if (!kept.reason.empty()) text += ": " + kept.reason;
    return text;
}

// The system's reason of a failed read, as the summaries give it.
std::string ReasonOf(const pf::Reading& read) { return FormatSystemError(pf::WinErrorOf(read)); }

// Keeps the text for the product in the list, in place of an earlier one;
// an empty text only takes the earlier one away.
void KeepFor(std::vector<std::pair<std::string, std::string>>& kept, const char* product, const std::string& text) {
    // The loop ends at the erase, which invalidates the iterator. One erase is enough, because
    // each call removes the product's earlier entry before it adds one, so a name is in the list
    // at most once.
    for (auto it = kept.begin(); it != kept.end(); ++it) {
        if (it->first == product) {
            kept.erase(it);
            break;
        }
    }
    if (!text.empty()) kept.emplace_back(product, text);
}

// Gives "" for a null product as well as for one without an entry.
std::string KeptFor(const std::vector<std::pair<std::string, std::string>>& kept, const char* product) {
    for (const auto& [name, text] : kept)
        if (product && name == product) return text;
    return std::string();
}

} // namespace

bool OnDrives(const std::string& path, const char* what) {
    if (pf::InsideDrives(path)) return true;
    TraceOffDrives(path, what);
    return false;
}

bool WritablePath(const std::string& path, const char* what) {
    if (pf::InsideDrives(path)) return true;
    RefuseOffDrives(path, what);
    return false;
}

void RefuseOffDrives(const std::string& path, const char* what) {
    TraceOffDrives(path, what);
    Refuse(kOutsideDrivesText, path);
}

// The drive check comes first, so a path off the drives fails the product, while a root merely
// returns false: only WritablePath keeps a refusal here.
bool RemovableFolder(const std::string& path, const char* what) {
    if (!WritablePath(path, what)) return false;
    if (!pf::IsDriveRoot(path)) return true;
    DebugLog("%s(%s): a drive's root, skipped", what ? what : "", path.c_str());
    return false;
}

void FileNotWritten(const std::string& path, const char* what, uint32_t error, bool failsProduct) {
    // The system's error goes to the trace for every other failure, but into the kept text only
    // for a full disk. The summary otherwise names just the path.
    if (error != pf::winerr::kNoRegularFile)
        DebugLog("%s(%s) -> %s", what ? what : "", path.c_str(), FormatSystemError(error));
    else DebugLog("%s(%s): no regular file, not written", what ? what : "", path.c_str());
    // A full disk is said with the system's reason.
    const std::string reason = error == pf::winerr::kDiskFull ? FormatSystemError(error) : std::string();
    if (failsProduct) Refuse(kFileAccessText, path, reason);
    else Note(kFileAccessText, path, reason);
}

void NoteFileAccess(const std::string& path) { Note(kFileAccessText, path); }

// A text id of 0 marks the slot as free, so textId must not be 0. Later refusals are dropped until
// ClearRefusal, because the first one is nearest the cause.
void Refuse(uint32_t textId, const std::string& argument, const std::string& reason) {
    if (!Run().refusal.text) Run().refusal = KeptText{textId, argument, reason};
}

void RegistryNotRead(const std::string& key, const pf::Reading& read, const char* what) {
    DebugLog("%s(%s) -> %s", what ? what : "", key.c_str(), ReasonOf(read).c_str());
    Refuse(kRegistryText, key);
}

void FileNotRead(const std::string& path, const pf::Reading& read, const char* what) {
    const std::string reason = ReasonOf(read);
    DebugLog("%s(%s) -> %s", what ? what : "", path.c_str(), reason.c_str());
    Refuse(kFileReadText, path, reason);
}

// Goes into readFault and not into the refusal, so the ClearRefusal at the start of the next
// product leaves it standing.
void RunFileNotRead(const std::string& path, const pf::Reading& read, const char* what) {
    DebugLog("%s(%s) -> %s", what ? what : "", path.c_str(), ReasonOf(read).c_str());
    if (!Run().readFault.text) Run().readFault = KeptText{kFileReadText, path, ReasonOf(read)};
}

std::string FileReadText(const std::string& path, const pf::Reading& read) {
    return Formatted(KeptText{kFileReadText, path, ReasonOf(read)});
}

// Both tests are needed: no system error at all means the file was read or turned down for its
// content, and an error code that Reading does not count as failed also comes back as done.
pf::Reading InfReading(const pf::InfFile& inf) {
    const pf::Reading read = pf::Reading::FromErrno(inf.SystemError());
    return inf.SystemError() && read.Failed() ? read : pf::Reading::Done();
}

void NoteForRun(uint32_t textId, const std::string& argument, const std::string& reason) {
    Run().runNotes.push_back(KeptText{textId, argument, reason});
}

std::string RunNoteText(const KeptText& note) { return Formatted(note); }

void ClearRefusal() { Run().refusal = KeptText(); }

// The text is formatted before the slot is cleared, since Formatted reads the refusal in place. A
// second call in a row gives "".
std::string TakeRefusalText() {
    if (!Run().refusal.text) return std::string();
    const std::string text = Formatted(Run().refusal);
    ClearRefusal();
    return text;
}

bool RefusalAsNote() {
    SetupRun& run = Run();
    if (!run.refusal.text) return false;
    // A note already kept stays and the refusal is dropped in its favour; the answer is true in
    // that case too.
    if (!run.note.text) run.note = run.refusal;
    ClearRefusal();
    return true;
}

void NoteFailurePlace(const std::string& place) {
    if (Run().failedAt.empty()) Run().failedAt = place;
}

void ForgetFailurePlace() { Run().failedAt.clear(); }

// An empty failedAt takes away a place kept earlier for this product. failedAt itself is left as
// it is, so ForgetFailurePlace has to run before the next product.
void KeepFailurePlace(const ProductRecord* product) {
    if (product) KeepFor(Run().failurePlaces, product->Product, Run().failedAt);
}

std::string FailurePlace(const char* product) { return KeptFor(Run().failurePlaces, product); }

void Note(uint32_t textId, const std::string& argument, const std::string& reason) {
    if (!Run().note.text) Run().note = KeptText{textId, argument, reason};
}

void ForgetNote() { Run().note = KeptText(); }

// Run notes are a list without a first-wins rule, so each note moved here is added behind the
// others.
void NoteAsRunNote() {
    if (Run().note.text) Run().runNotes.push_back(Run().note);
    ForgetNote();
}

// Without a product the note stays in its slot. With one, the slot is emptied in any case, and a
// product with Abort set loses both this note and one filed earlier, because KeepFor gets an empty
// text.
void KeepNote(const ProductRecord* product) {
    SetupRun& run = Run();
    if (!product) return;
    const std::string note = run.note.text && !product->Abort ? Formatted(run.note) : "";
    if (!note.empty()) DebugLog("%s: %s", product->Product, note.c_str());
    KeepFor(run.notes, product->Product, note);
    ForgetNote();
}

std::string ProductNote(const char* product) { return KeptFor(Run().notes, product); }

// The run's cache is handed to both Open and Append, so the two share what has been parsed.
bool OpenInf(pf::InfFile& inf, const std::string& path) {
    if (inf.Open(path, &Run().infFiles)) return true;
    DebugLog("SetupOpenInfFile(%s): %s", path.c_str(), InfErrorText(inf.LastError()));
    return false;
}

bool AppendInf(pf::InfFile& inf, const std::string& path) {
    if (inf.Append(path, &Run().infFiles)) return true;
    DebugLog("SetupOpenAppendInfFile(%s): %s", path.c_str(), InfErrorText(inf.LastError()));
    DebugLog("SetupOpenAppendInfFile(%s) failed.", path.c_str());
    return false;
}

} // namespace ls::setup
