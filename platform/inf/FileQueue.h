#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "InfFile.h"

// A queue of file operations, filled from the copy, rename and delete
// sections of an INF and carried out in one commit that tells a callback of
// every step, as the installer's setup services did.
//
//   FileQueue q;
//   q.InstallFilesFromInfSection(inf, "Product.Install", "S:\\DISK1", copy::kNoOverwrite);
//   bool ok = q.Commit(&MyCallback, &context);
//
// A commit runs the deletions, then the renames, then the copies, each kind
// as a sub-queue:
//   kStartQueue
//     kStartSubqueue (param1 = the operation, param2 = its count)
//       kStartDelete / kStartRename / kStartCopy (param1 = FilePaths*):
//           kDoIt goes on, kSkip passes this file, kAbort ends the commit
//       copies only, when the target exists as a regular file (or a link to
//       one) and the copy has kNoOverwrite:
//       kTargetExists (FilePaths*): non-zero copies, 0 skips
//       on failure kDeleteError / kRenameError / kCopyError (FilePaths* with
//           the Win32 error): kRetry tries again, kSkip passes, kAbort ends;
//           a target (or a rename's source) that lies on no drive
//           (InsideDrives) is not touched: the error is kInvalidDrive, told
//           once (FilePaths::refused names the path), never retried; a
//           copy's source that is no regular file, or a target that exists
//           as anything else, is kNoRegularFile
//       a target in use with kInUseNeedsReboot (copies) or a file in use
//           (deletions): the operation is left for the next start (pending-
//           operations file) and kFileOpDelayed (FilePaths*) is told
//       kEndDelete / kEndRename / kEndCopy (FilePaths*, Win32 error 0 when done)
//     kEndSubqueue (param1 = the operation)
//   kTakenBack (param1 = const TakenBack*, PendingOperations.h): what an
//       earlier run put off for a path this commit made its own again
//       (a file copied, kept as the callback or a copy line's flag 0x10
//       kept it, or its copy put off) or removed (deleted, or its deletion
//       put off), taken back from the pending-operations file (see
//       TakeBackPendingOperations); one per operation. Once with param1
//       null and param2 the errno when the file could not be written (what
//       it held stays). Nothing is taken back from a file that cannot be
//       read (the start of the run says so).
//   kEndQueue (param1 = 1 when not aborted)
// Each folder that files are deleted from, renamed in or copied to is
// checked and opened once per commit (HeldFolders) and its files are
// changed relative to it: a link put in its place meanwhile changes
// nothing. Before its first file is changed, the files beside (File.h) that
// writers which died left in it are taken away, so that a copy killed
// halfway leaves nothing beside the files once the next commit has run.
// Paths are drive paths (see DrivePaths.h).
namespace ls::platform {

namespace spfilenotify {
inline constexpr uint32_t kStartQueue = 0x01;
inline constexpr uint32_t kEndQueue = 0x02;
inline constexpr uint32_t kStartSubqueue = 0x03;
inline constexpr uint32_t kEndSubqueue = 0x04;
inline constexpr uint32_t kStartDelete = 0x05;
inline constexpr uint32_t kEndDelete = 0x06;
inline constexpr uint32_t kDeleteError = 0x07;
inline constexpr uint32_t kStartRename = 0x08;
inline constexpr uint32_t kEndRename = 0x09;
inline constexpr uint32_t kRenameError = 0x0A;
inline constexpr uint32_t kStartCopy = 0x0B;
inline constexpr uint32_t kEndCopy = 0x0C;
inline constexpr uint32_t kCopyError = 0x0D;
inline constexpr uint32_t kFileOpDelayed = 0x14;
inline constexpr uint32_t kTargetExists = 0x20000;
inline constexpr uint32_t kTakenBack = 0x40000000; // no notification of the setup services: this queue's own
// The notification's name ("SPFILENOTIFY_STARTCOPY"); "SPFILENOTIFY_?" for another value.
const char* Name(uint32_t notification);
} // namespace spfilenotify

// Operations (param1 of the sub-queue notifications).
namespace fileop {
inline constexpr uint32_t kCopy = 0;
inline constexpr uint32_t kRename = 1;
inline constexpr uint32_t kDelete = 2;
// Callback results.
inline constexpr uint32_t kAbort = 0;
inline constexpr uint32_t kDoIt = 1;
inline constexpr uint32_t kSkip = 2;
inline constexpr uint32_t kRetry = kDoIt;
} // namespace fileop

// Copy flags of a queue's copies.
namespace copy {
inline constexpr uint32_t kNoOverwrite = 0x008;      // ask with kTargetExists before replacing
inline constexpr uint32_t kLanguageAware = 0x020;    // no language resources here: no effect
inline constexpr uint32_t kInUseNeedsReboot = 0x100; // a target in use is replaced at the next start
inline constexpr uint32_t kForceInUse = 0x200;       // the same, without asking
} // namespace copy

// What the file notifications point to.
struct FilePaths {
    std::string target;
    std::string source; // copies and renames
    uint32_t win32Error = 0;
    uint32_t flags = 0;       // the copy flags of a copy
    std::string refused = {}; // with kInvalidDrive: the path that lies on no drive (the target, or a rename's source)
};

using FileQueueCallback = uint32_t (*)(void* context, uint32_t notification, uintptr_t param1, uintptr_t param2);

// The callback that decides without asking: every operation is done, a
// failed one skipped, an existing target replaced. The context may be null.
uint32_t DefaultQueueCallback(void* context, uint32_t notification, uintptr_t param1, uintptr_t param2);

class FileQueue {
public:
    struct Operation {
        uint32_t op = fileop::kCopy;
        std::string source; // copies and renames: the file taken
        std::string target;
        uint32_t flags = 0; // copy flags
    };

    void QueueCopy(const std::string& source, const std::string& target, uint32_t flags);
    void QueueDelete(const std::string& path);
    void QueueRename(const std::string& from, const std::string& to);

    // Why the last queueing call failed.
    enum class Problem { kNone, kMissingSection, kUnknownFolder, kNetworkFolder };
    struct Refusal {
        Problem problem = Problem::kNone;
        std::string section; // the file section refused (or missing)
    };

    // Queues the CopyFiles, RenFiles and DelFiles of an install section:
    // each field names a section of files ("@name" one file) whose target
    // folder is its line in [DestinationDirs] ("dirid[,subfolder]", else
    // DefaultDestDir, else the Windows folder); a line whose id names no
    // known folder, or a network folder (there are no network drives here),
    // refuses its section: nothing of it is queued. Copy lines are
    // "target[,source[,temp[,flags]]]" with the source found below
    // `sourceRoot` (and the folder of its [SourceDisksFiles] and
    // [SourceDisksNames] lines when it has them); flag 0x10 copies only
    // when the target does not exist. False when a named section does not
    // exist or was refused (LastRefusal tells the first).
    bool InstallFilesFromInfSection(const InfFile& inf, const char* section, const std::string& sourceRoot,
                                    uint32_t copyFlags);
    // Queues the deletions of one delete section; false when it is missing
    // or refused.
    bool QueueDeleteSection(const InfFile& inf, const char* section);
    // The first refusal of the last queueing call (kNone after a success).
    const Refusal& LastRefusal() const { return refusal_; }

    // Carries out the queue (see above) and empties it; false when the
    // callback aborted.
    bool Commit(FileQueueCallback callback, void* context);

    const std::vector<Operation>& Operations() const { return ops_; }

private:
    bool QueueSection(const InfFile& inf, const std::string& name, uint32_t op, const std::string& sourceRoot,
                      uint32_t copyFlags);
    bool Refuse(Problem problem, const std::string& section);
    std::vector<Operation> ops_;
    std::vector<std::string> keptByFlag_; // targets a copy line's flag 0x10 kept: the product's as they are
    Refusal refusal_;
};

// The folder of a [DestinationDirs] line "dirid[,subfolder]" (id -1: the
// second field is the folder itself); empty when the id is no number or
// names no known folder.
std::string DestinationDirsFolder(const InfFile& inf, const InfContext& line);
// The folder a file section's files go to, as InstallFilesFromInfSection
// finds it; empty when its directory id is unknown.
std::string SectionTargetFolder(const InfFile& inf, const char* section);
// The folder of a file below the source root, as the copies find it.
std::string SourceFilePath(const InfFile& inf, const std::string& sourceRoot, const std::string& name);
// The size of every source file of a copy section (below the INF's own
// folder), each rounded up to whole units of `rounding` bytes (0: not
// rounded); false when the section is missing or a file's size is unknown.
bool GetSourceFileSize(const InfFile& inf, const char* section, uint32_t rounding, uint64_t& size);

} // namespace ls::platform
