#pragma once
#include <atomic>
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <string>
#include <sys/types.h>
#include <vector>

#include "File.h"
#include "PathChanges.h"
#include "Resources.h"
#include "UiTypes.h"

// The report sets of the recordings (report1 to report5 in the data folder,
// each a .pro, a .txt and a .cdm file), the free-space check before a
// recording, and the writer that appends decoded text to a report.
namespace ls::recorder {

inline constexpr uint64_t kOneMiB = 0x100000;
inline constexpr uint64_t kFiveMiB = 0x500000;

// The free bytes of the file system a folder lies on, as the calling user
// may use them.
class FreeSpaceSource {
public:
    virtual ~FreeSpaceSource() = default;
    // False when the query fails.
    virtual bool FreeBytes(const char* folder, uint64_t& bytes) = 0;
};
FreeSpaceSource& SystemFreeSpace();

// "<data path>/report<n>.<extension>".
std::string ReportName(const char* dataPath, unsigned n, const char* extension);

// Below 1 MiB free: question 3950; from 1 MiB to below 5 MiB: question 3951
// (caption 2206, Yes goes on); a failing query: error 3812 (caption 2201).
// 1 to go on, 0 to refuse. Measured on the data folder, where the files go.
int CheckDiskSpace(ls::ui::WindowHandle window, const char* folder, FreeSpaceSource& space,
                   const ls::ui::ResourceLibrary* language);

// The names of the three files of one report set.
struct ReportSet {
    std::string pro;   // the .pro report (line protocols)
    std::string txt;   // the .txt report (CAPI messages)
    std::string trace; // the binary trace file (.cdm)
};

// One writer's hold on the files of its report set: a recording holds its
// .pro, .txt and trace file, a conversion its input and the reports it
// replaces. Each file is held by an advisory lock on its open description
// (ls::platform::HoldFile) from before the writer's first write to after
// its last, so that another writer of this program or of another copy of it
// (another user's, say) is refused that file however it is named by then:
// a renamed folder or renamed files are the same files. A hold keeps a
// descriptor of its own for each file, so it outlives the writer's, and the
// system takes it away when the process ends, however it ends. The writers of
// this process also know each other's files by their identity, so they are
// refused one another's files where the file system gives no lock (the files
// are kept unheld then, and the writer goes on) or one that does not tell a
// process's descriptions apart (flock over NFS).
class SetHold {
public:
    enum class Writer : uint8_t { kRecording, kConversion };
    // Who holds a file in this process, as its boxes name the holder.
    struct Holder {
        bool ours = false; // a writer of this program holds it
        Writer writer = Writer::kRecording;
        std::string trace; // the holder's trace file (a conversion's input), where it is now
    };

    SetHold() = default;
    ~SetHold() { Release(); }
    SetHold(const SetHold&) = delete;
    SetHold& operator=(const SetHold&) = delete;

    // Who writes and the trace file it writes or reads, as named at its start.
    void Begin(Writer writer, const std::string& trace);
    // Holds the writer's open file `fd` (`trace`: the set's trace file).
    // False with errno: EWOULDBLOCK when another writer holds it (Refused()
    // says who, when it is one of this program), or the system's reason;
    // true where the file system gives no lock.
    bool Take(int fd, bool trace = false);
    // The holder that refused the last Take.
    const Holder& Refused() const { return refused_; }
    // The files taken whose file system gave no lock.
    size_t Unlocked() const { return unlocked_; }
    // Removes the file `name` when it is still one of the held files (a
    // name that has come to mean another file, or none, is left as it is);
    // false with errno only when a held file's removal failed.
    bool Remove(const std::string& name) const;
    // A name of the held trace file that stays its own whatever its name
    // comes to mean (the process's view of the held descriptor); empty
    // without one, or where the system gives no such view.
    std::string TraceView() const;
    // Lets every file go.
    void Release();

    // Who holds the open file `fd` among the writers of this process (a
    // holder that is not ours is of another process, or unknown).
    static Holder HolderOf(int fd);

private:
    // The holder of the file (`dev`, `ino`) among this process's holds but
    // `except`; false when none holds it. gHeldLock is held.
    static bool HolderLocked(dev_t dev, ino_t ino, const SetHold* except, Holder& holder);

    Writer writer_ = Writer::kRecording;
    std::string trace_;
    std::vector<int> fds_; // descriptors of the held files' own descriptions
    int traceFd_ = -1;     // the trace file's among them
    size_t unlocked_ = 0;
    Holder refused_;
};

// The first of the files named that is there and held by a writer (the
// pre-check of a start: nothing is made or changed), and in `holder` who
// holds it; null when none is.
const std::string* HeldFile(std::initializer_list<const std::string*> files, SetHold::Holder* holder = nullptr);

// Takes away what writers of this program that died left beside the files
// of the folder that holds `file` (FileBeside's files whose writer no longer
// holds them, as the installer's file queue tidies its folders); a person's
// file of a like name stays.
void TakeAbandonedBeside(const std::string& file);

struct ReportSetChoice {
    const char* dataPath = "";
    uint16_t reportNumber = 1;
    bool quiet = false;     // no questions (switch S, loss of the link)
    bool overwrite = false; // Options/Overwrite
    const ls::ui::ResourceLibrary* language = nullptr;
    // Gets the names of the files this call made (none of them existed),
    // each as soon as it is made.
    std::vector<std::string>* made = nullptr;
    // The names asked for; one not asked for is neither named nor made.
    struct Wanted {
        bool pro = true;
        bool txt = true;
        bool trace = true;
    } wanted;
};

// The longest file name the report writers take (a longer report name is
// refused, never cut).
inline constexpr size_t kMaxFileName = 255;

// Names the files of report set `reportNumber` that are asked for into
// `set`, in the order .pro, .txt, .cdm (a name not asked for is left as it
// is); a file that does not exist is created empty (a failure shows error
// 3814 with the name and the reason, and refuses; a name longer than
// kMaxFileName is refused before any file is made, with PathFits's box).
// A name that is there as anything but a regular file (a pipe, a folder, a
// device, a symbolic link) is refused with error 3819 naming it; nothing is
// opened to see what is there, so nothing waits.
// When one existed already, unless quiet or overwrite, question 3952 with
// the set's number and folder (caption "TavrinTRACE") decides. 1 to
// go on, 0 to refuse; a refusal removes the files the call made.
int PrepareReportFiles(const ReportSetChoice& choice, ReportSet& set);
// Removes the files a start made (ReportSetChoice::made) and forgets them.
void RemoveMadeFiles(std::vector<std::string>& made);

// Appends lines of text to one report file. A write the file system refuses
// (a full disk) leaves the file as it was before that write; the rest of the
// record whose text it cut is dropped too, so the report keeps whole
// records. The writer counts the records whose text it lost and goes on with
// the next record.
class TextFileWriter {
public:
    static constexpr size_t kMaxName = kMaxFileName;

    TextFileWriter() = default;
    ~TextFileWriter() { Close(); }
    TextFileWriter(const TextFileWriter&) = delete;
    TextFileWriter& operator=(const TextFileWriter&) = delete;

    // Opens the file for appending, making it when missing. False without a
    // name, for a name longer than kMaxName (it is not cut: the text would go
    // to another file), or when it cannot be opened; only a regular file is
    // opened, never through a symbolic link and without waiting
    // (ls::platform::OpenForWriting: errno ENODEV or EISDIR for anything
    // else).
    bool Open(const char* name);
    // Appends to the open file `fd` (which is set to append) through a
    // descriptor of its own, the caller keeping `fd`, as the report `name`,
    // which is not opened; false without a name, for one longer than
    // kMaxName, or when `fd` cannot be taken.
    bool Adopt(const char* name, int fd);
    // Opens the named file with the mode unless one is open; the end
    // position, or 0 when it cannot be opened.
    int64_t OpenAppend(const char* mode);
    // Keeps room on the disk behind the file's end for the note lines that
    // end a report cut short (WriteNote): each write takes room for itself
    // and for them first, and is refused when the disk has not that much.
    void KeepNoteRoom();
    // Writes what the writer holds, then the line and a line feed in the
    // room kept for it (or as any write, without KeepNoteRoom); false when
    // the system refused the line.
    bool WriteNote(const char* text);
    // Gives the room kept behind the end back to the file system.
    void ReleaseRoom();
    // Cuts the open file to nothing, as a new report; false without a file
    // or when the system refuses.
    bool Empty();
    // Writes the text and one line feed; nothing without text or file.
    void WriteLine(const char* text);
    // Marks the end of one record's text: a refused write counts the
    // records whose text it lost.
    void EndRecord();
    // Puts what the writer still holds into the file; it stays open. False
    // when the file system refused it.
    bool Flush();
    void Close();
    bool IsOpen() const { return fd_ >= 0; }
    int Descriptor() const { return fd_; }
    int64_t EndPosition() const { return end_; }
    const char* Name() const { return name_; }

    // The errno of the first refused write, 0 while none was.
    int Error() const { return error_.load(); }
    // True while the last write was refused. Any thread may ask.
    bool Failing() const { return failing_.load(); }
    // The records whose text a refused write lost. Any thread may ask.
    uint64_t LostRecords() const { return lost_.load(); }

private:
    // Reports grow by many small lines: they collect here and reach the file
    // in large writes, from the one thread that writes the report.
    static constexpr size_t kBufferSize = 256 * 1024;
    void Put(const char* text, size_t n);
    // Writes the bytes whole or not at all; a refusal counts what it lost.
    bool Write(const char* data, size_t n);
    // Takes room for n bytes and the notes behind the end (KeepNoteRoom).
    bool Reserve(size_t n);
    static constexpr size_t kNoteRoom = 4096;

    char name_[kMaxName + 1] = "";
    int fd_ = -1;
    int64_t end_ = 0;
    std::unique_ptr<char[]> buffer_;
    size_t used_ = 0;
    uint64_t recordsHeld_ = 0;  // records whose text is all in the buffer
    bool textInRecord_ = false; // the current record has text in the buffer
    bool recordLost_ = false;   // and a refused write lost some of it
    bool noteRoom_ = false;     // KeepNoteRoom
    bool reserving_ = true;     // false where the file system cannot reserve
    std::atomic<int> error_{0};
    std::atomic<bool> failing_{false};
    std::atomic<uint64_t> lost_{0};
};

// A conversion's report, written beside the report of its name (a file of
// platform/File.h's FileBeside) and put in its place once the conversion has
// converted: until then the report there stays as it was, and a conversion
// that converts nothing, or is cut short where a report stands, leaves it
// so. Without PutInPlace the file beside goes with the object; what a killed
// program left in the folder is taken away by the next Create there.
class ReportBeside {
public:
    ReportBeside() = default;
    ~ReportBeside() { Drop(); }
    ReportBeside(const ReportBeside&) = delete;
    ReportBeside& operator=(const ReportBeside&) = delete;

    // Opens the report's folder and what stands at its name, changing
    // nothing: false with errno when that is no regular file (ENODEV,
    // EISDIR, as ls::platform::OpenForWriting says it), cannot be written
    // (the system's reason), or its folder cannot be had (EACCES below a
    // root of the sandbox, see PathChanges.h).
    bool Open(const std::string& report);
    // The report that stood at the name at Open, held open (-1: none).
    int Standing() const { return standing_; }
    // Makes the file beside the report (after Open), once what writers that
    // died left in its folder is taken away (TakeAbandonedBeside); false
    // with errno.
    bool Create();
    bool IsOpen() const { return file_ != nullptr; }
    int Descriptor() const { return file_ ? file_->Descriptor() : -1; }
    // A regular file stands at the report's name now.
    bool ReportStands() const;
    // Puts the file in the report's place, with the mode of the report it
    // replaces, or that of a new file (0666 less the umask). False with
    // errno, the report as it was: anything but a regular file there now
    // (ENODEV, EISDIR), or the system's refusal.
    bool PutInPlace();
    // The file beside goes, its room given back at once (unless it was put
    // in place), and the folder and the report that stood are let go.
    void Drop();

private:
    ls::platform::bypath::Folder folder_;
    std::string entry_;
    int standing_ = -1;
    std::unique_ptr<ls::platform::FileBeside> file_;
};

} // namespace ls::recorder
