#pragma once
#include <cstdint>
#include <string>

#include "InfFile.h"
#include "ProductList.h"
#include "Reading.h"
#include "SetupRun.h"

// The installer's guards. What it writes, creates or deletes lies on a
// drive of its world: a path that does not (a folder of this machine, a
// network path) is skipped with a trace line naming it, and the product at
// work fails (text 960 naming the path, its outcome takes the refusal:
// ProductOutcome.h). The check is made where a path is used. What the
// installer only reads or starts (INFs, copy sources, its own folder, the
// programs of run lines) may lie anywhere.
//
//   if (!WritablePath(file, "DoUpdateIni")) continue;     // refused: traced and kept
//   ...
//   if (outcome.Failed()) return;                         // the product fails with it
namespace ls::setup {

// True when the path lies on a drive. Otherwise writes the trace line
// "<what>(<path>): outside the drives, skipped" ("a network path, there are
// no network drives here" for one) and keeps the first refusal of the
// product at work.
bool WritablePath(const std::string& path, const char* what);
// The same trace line and refusal for a path that a check made elsewhere
// (a folder held, the file queue's) put on no drive: that answer stands, the
// path is not looked at again.
void RefuseOffDrives(const std::string& path, const char* what);
// The same check and trace line, without a refusal: for what is passed over
// without failing the product at work (what others left in the Remove key).
bool OnDrives(const std::string& path, const char* what);
// WritablePath, and not a drive's root: a root is skipped with the trace
// line "<what>(<path>): a drive's root, skipped" without failing anything.
bool RemovableFolder(const std::string& path, const char* what);
// A file the installer writes that could not be written: kept as the
// refusal of the product at work (text 940 naming the path), or, for a file
// the product's outcome does not depend on (`failsProduct` false: the
// clean-up batch), as its note. The trace line is "<what>(<path>): no
// regular file, not written" for anything but a regular file in its place
// (a symbolic link, a pipe, a device: kNoRegularFile), which is never
// written through or waited on, and "<what>(<path>) -> <system error>" for
// any other failure. A full disk (kDiskFull) is said with the system's
// reason after the path.
void FileNotWritten(const std::string& path, const char* what, uint32_t error, bool failsProduct = true);
// Keeps a refusal that is no path: text `textId` with its argument (the
// first refusal of the product wins) and the system's reason (may be empty).
void Refuse(uint32_t textId, const std::string& argument, const std::string& reason = std::string());
// A read of the registry that failed (never "nothing there"): the trace
// line "<what>(<key>) -> <system error>" and the refusal of the product at
// work with text 913 naming the key ("Fehler beim Übertragen in die
// Registry: HKEY_LOCAL_MACHINE\..."), so that the step that needed it fails
// it; nothing is written over what could not be read.
void RegistryNotRead(const std::string& key, const ls::platform::Reading& read, const char* what);
// A file the installer had to read that could not be read: the trace line
// and the refusal of the product at work with text 941 naming it and the
// system's reason.
void FileNotRead(const std::string& path, const ls::platform::Reading& read, const char* what);
// A file that every product of the run needs that could not be read (the
// setup ini, an INF of the setup folder or one it includes): the trace line
// "<what>(<path>) -> <system error>", and the run's read fault (the first
// one kept, text 941 naming the file and the system's reason), with which
// every product of the run fails and a run that offers nothing ends.
void RunFileNotRead(const std::string& path, const ls::platform::Reading& read, const char* what);
// "Fehler beim Lesen der Datei <path>: <system error>", in the run's language.
std::string FileReadText(const std::string& path, const ls::platform::Reading& read);
// What the last OpenInf or AppendInf of the INF came to: a failure when the
// file is there and could not be read (with the system's reason), else read
// (also when it is missing, too large or no setup INF: its own answers).
ls::platform::Reading InfReading(const ls::platform::InfFile& inf);
// What the run itself could not do, said at the end of its summary line
// (RunSummary.h): text `textId` with its argument and reason.
void NoteForRun(uint32_t textId, const std::string& argument, const std::string& reason = std::string());
// A note's or a refusal's text in the run's language.
std::string RunNoteText(const KeptText& note);
// Forgets what was refused (at the start of each product).
void ClearRefusal();
// The text of what was refused since ClearRefusal, which is then forgotten;
// "" when nothing was.
std::string TakeRefusalText();
// What was refused since ClearRefusal as the product's note (Note below)
// instead: for work the product's outcome no longer depends on. False when
// nothing was refused.
bool RefusalAsNote();

// What the product at work could not do that leaves its outcome as it is (a
// shortcut, the clean-up batch that could not be written): text `textId`
// with its argument, the first noted for the product kept. A product
// installed or removed carries it into the summary line and the result
// page, e.g. "installiert: P 1.0 (Fehler beim Zugriff auf die Datei
// C:\...\P.lnk)".
void Note(uint32_t textId, const std::string& argument, const std::string& reason = std::string());
// The note that the file could not be written ("Fehler beim Zugriff auf die Datei ...").
void NoteFileAccess(const std::string& path);
void ForgetNote(); // at the start of each product
// The note kept while no product is at work (the clean-up files prepared
// before the first) as the run's (NoteForRun) instead.
void NoteAsRunNote();
void KeepNote(const ProductRecord* product);  // the product's work is done: its note kept unless it failed
std::string ProductNote(const char* product); // "" when none was kept

// Where a product failed whose text names no place (errors of the file
// list or the registry): the first place noted for the product at work is
// kept with the product when it fails, for the quiet run's summary line.
void NoteFailurePlace(const std::string& place);
void ForgetFailurePlace();                           // at the start of each product
void KeepFailurePlace(const ProductRecord* product); // the product failed
std::string FailurePlace(const char* product);       // "" when none was kept

// Opens or appends an INF, with a trace line telling why one was not read
// ("<path>: larger than 4 MiB, not read" among others). Each file is read
// and parsed once per run while it stays unchanged (the run's InfCache).
bool OpenInf(ls::platform::InfFile& inf, const std::string& path);
bool AppendInf(ls::platform::InfFile& inf, const std::string& path);

} // namespace ls::setup
