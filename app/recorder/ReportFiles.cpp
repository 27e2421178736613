// Report sets, the free-space check and the report writer.
#include "ReportFiles.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <mutex>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <sys/types.h>
#include <unistd.h>
#include <utility>

#include "BoundedText.h"
#include "Dialogs.h"
#include "File.h"
#include "PathChanges.h"
#include "Product.h"
#include "RecorderTexts.h"
#include "Utilities.h"

namespace ls::recorder {

namespace {

namespace pf = ls::platform;

// The files the writers of this process hold, by identity, with the hold
// that holds them (for the boxes that name the holder).
struct HeldEntry {
    dev_t dev;
    ino_t ino;
    const SetHold* hold;
};
std::mutex gHeldLock;
std::vector<HeldEntry> gHeld; // and the holds' trace descriptors, under gHeldLock

bool Identity(int fd, struct stat& st) { return ::fstat(fd, &st) == 0; }

// Where the open file `fd` is now (a renamed folder moves it); `named` when
// the system cannot say or the file has been removed.
std::string PathNow(int fd, const std::string& named) {
    const std::string view = pf::DescriptorView(fd);
    if (view.empty()) return named;
    char path[4096];
    const ssize_t n = ::readlink(view.c_str(), path, sizeof path - 1);
    if (n <= 0 || path[0] != '/') return named;
    const std::string now(path, size_t(n));
    static const std::string kRemoved = " (deleted)";
    if (now.size() > kRemoved.size() && now.compare(now.size() - kRemoved.size(), kRemoved.size(), kRemoved) == 0)
        return named;
    return now;
}

} // namespace

void SetHold::Begin(Writer writer, const std::string& trace) {
    Release();
    writer_ = writer;
    trace_ = trace;
}

bool SetHold::Take(int fd, bool trace) {
    // A descriptor of the hold's own, so that the lock outlasts the
    // writer's descriptor (a dup shares the writer's description, and with
    // it the lock).
    const int own = fd < 0 ? -1 : ::fcntl(fd, F_DUPFD_CLOEXEC, 0);
    struct stat st;
    if (own < 0 || !Identity(own, st)) {
        const int why = fd < 0 ? EBADF : errno;
        if (own >= 0) ::close(own);
        errno = why;
        return false;
    }
    std::lock_guard<std::mutex> g(gHeldLock);
    // Another writer of this process is asked first: its hold refuses also
    // where the system's lock would not.
    Holder other;
    const bool ours = HolderLocked(st.st_dev, st.st_ino, this, other);
    switch (ours ? pf::HoldResult::kHeld : pf::HoldFile(own)) {
    case pf::HoldResult::kTaken: break;
    case pf::HoldResult::kNoLocks: ++unlocked_; break;
    case pf::HoldResult::kHeld:
        refused_ = other;
        ::close(own);
        errno = EWOULDBLOCK;
        return false;
    default: {
        const int why = errno;
        ::close(own);
        errno = why;
        return false;
    }
    }
    fds_.push_back(own);
    if (trace) traceFd_ = own;
    gHeld.push_back({st.st_dev, st.st_ino, this});
    return true;
}

bool SetHold::HolderLocked(dev_t dev, ino_t ino, const SetHold* except, Holder& holder) {
    for (const HeldEntry& e : gHeld) {
        if (e.dev != dev || e.ino != ino || e.hold == except) continue;
        holder.ours = true;
        holder.writer = e.hold->writer_;
        holder.trace = PathNow(e.hold->traceFd_, e.hold->trace_);
        return true;
    }
    return false;
}

std::string SetHold::TraceView() const { return pf::DescriptorView(traceFd_); }

SetHold::Holder SetHold::HolderOf(int fd) {
    Holder holder;
    struct stat st;
    if (!Identity(fd, st)) return holder;
    std::lock_guard<std::mutex> g(gHeldLock);
    HolderLocked(st.st_dev, st.st_ino, nullptr, holder);
    return holder;
}

bool SetHold::Remove(const std::string& name) const {
    pf::bypath::Folder folder;
    std::string entry;
    struct stat st;
    if (!folder.OpenHolding(name, entry) ||
        ::fstatat(folder.Descriptor(), entry.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0)
        return true; // nothing of that name to remove
    for (const int fd : fds_) {
        struct stat held;
        if (Identity(fd, held) && held.st_dev == st.st_dev && held.st_ino == st.st_ino)
            return folder.Unlink(entry) || errno == ENOENT;
    }
    return true; // the name means another file now: it is not this writer's
}

void SetHold::Release() {
    std::vector<int> fds;
    {
        std::lock_guard<std::mutex> g(gHeldLock);
        std::erase_if(gHeld, [this](const HeldEntry& e) { return e.hold == this; });
        fds.swap(fds_);
        traceFd_ = -1;
    }
    for (const int fd : fds) ::close(fd);
    unlocked_ = 0;
}

const std::string* HeldFile(std::initializer_list<const std::string*> files, SetHold::Holder* holder) {
    for (const std::string* name : files) {
        // Looked at, and opened only as a regular file, never waiting.
        const int fd = pf::OpenRegularAt(AT_FDCWD, name->c_str(), O_RDONLY | O_NOFOLLOW);
        if (fd < 0) continue;
        // A writer of this process, or a lock tried and let go at once with
        // the descriptor.
        SetHold::Holder who = SetHold::HolderOf(fd);
        const bool held = who.ours || pf::HoldFile(fd) == pf::HoldResult::kHeld;
        if (held && holder) *holder = std::move(who);
        ::close(fd);
        if (held) return name;
    }
    return nullptr;
}

void TakeAbandonedBeside(const std::string& file) {
    pf::bypath::Folder folder;
    std::string entry;
    if (folder.OpenHolding(file, entry)) pf::TakeAbandonedFilesBeside(folder.Descriptor());
}

using namespace ls::ui;

namespace {

class StatvfsFreeSpace : public FreeSpaceSource {
public:
    bool FreeBytes(const char* folder, uint64_t& bytes) override {
        struct statvfs st;
        if (!folder || ::statvfs(folder[0] ? folder : ".", &st) != 0) return false;
        bytes = uint64_t(st.f_bavail) * uint64_t(st.f_frsize);
        return true;
    }
};

} // namespace

FreeSpaceSource& SystemFreeSpace() {
    static StatvfsFreeSpace instance;
    return instance;
}

std::string ReportName(const char* dataPath, unsigned n, const char* extension) {
    return std::string(dataPath ? dataPath : "") + "/report" + std::to_string(n) + "." + extension;
}

int CheckDiskSpace(WindowHandle window, const char* folder, FreeSpaceSource& space, const ResourceLibrary* language) {
    uint64_t free = 0;
    if (!space.FreeBytes(folder, free)) {
        MessageBox(window, LanguageText(language, 3812), LanguageText(language, 2201), mb::kOk | mb::kIconError);
        return 0;
    }
    if (free >= kFiveMiB) return 1;
    const uint32_t question = free < kOneMiB ? 3950 : 3951;
    return MessageBox(window, LanguageText(language, question), LanguageText(language, 2206),
                      mb::kYesNo | mb::kIconQuestion) == mb::kIdYes
               ? 1
               : 0;
}

void RemoveMadeFiles(std::vector<std::string>& made) {
    for (const std::string& name : made) ls::platform::bypath::Unlink(name);
    made.clear();
}

int PrepareReportFiles(const ReportSetChoice& choice, ReportSet& set) {
    int existing = 0;
    // The caller's list holds each file as soon as it is made, so that an
    // end of the program while a box below is up removes it as well.
    std::vector<std::string> own;
    std::vector<std::string>& made = choice.made ? *choice.made : own;
    made.clear();
    auto refuse = [&] {
        RemoveMadeFiles(made);
        return 0;
    };
    struct Wanted {
        std::string* out;
        const char* extension;
        std::string name;
    };
    Wanted wanted[] = {{choice.wanted.pro ? &set.pro : nullptr, "pro", {}},
                       {choice.wanted.txt ? &set.txt : nullptr, "txt", {}},
                       {choice.wanted.trace ? &set.trace : nullptr, "cdm", {}}};
    auto cannotCreate = [&](const std::string& name, int error) {
        MessageBox(kNoWindow,
                   LanguageText(choice.language, 3814, name.c_str(), ReasonText(choice.language, error).c_str()),
                   LanguageText(choice.language, 2201), mb::kOk | mb::kIconError);
        return refuse();
    };
    // A name longer than the writers take is refused before any file is
    // made, not cut: the cut name would make a file of another name.
    for (Wanted& w : wanted) {
        if (!w.out) continue;
        w.out->clear();
        w.name = ReportName(choice.dataPath, choice.reportNumber, w.extension);
        if (!PathFits(w.name, kMaxFileName, kNoWindow, choice.language)) return refuse();
    }
    // A name that is there but no regular file (a pipe, which an open would
    // wait on for good, a folder, a device, a symbolic link) is refused.
    auto noRegularFile = [&](const std::string& name) {
        MessageBox(kNoWindow, LanguageText(choice.language, 3819, name.c_str()), LanguageText(choice.language, 2201),
                   mb::kOk | mb::kIconError);
        return refuse();
    };
    for (const Wanted& w : wanted) {
        if (!w.out) continue;
        *w.out = w.name;
        // What is there is looked at, not opened.
        struct stat st;
        if (::lstat(w.name.c_str(), &st) == 0) {
            if (!S_ISREG(st.st_mode)) return noRegularFile(w.name);
            ++existing;
            continue;
        }
        if (errno != ENOENT) return cannotCreate(w.name, errno);
        // Made here, or refused: a name that has come meanwhile is not
        // followed, nor waited on.
        const int fd = ls::platform::OpenForWriting(w.name.c_str(), O_WRONLY | O_CREAT | O_EXCL);
        if (fd < 0) return ls::platform::NoRegularFile(errno) ? noRegularFile(w.name) : cannotCreate(w.name, errno);
        made.push_back(w.name);
        ::close(fd);
    }
    const bool goOn =
        existing == 0 || choice.quiet || choice.overwrite ||
        MessageBox(kNoWindow, LanguageText(choice.language, 3952, int(choice.reportNumber), choice.dataPath),
                   product::kName, mb::kYesNo | mb::kIconQuestion) == mb::kIdYes;
    if (!goOn) return refuse();
    return 1;
}

bool TextFileWriter::Open(const char* name) {
    if (!name || strlen(name) > kMaxName) return false;
    name_[0] = 0;
    ls::BoundedAppend(name_, sizeof name_, name);
    if (name_[0]) OpenAppend("a");
    return IsOpen();
}

bool TextFileWriter::Adopt(const char* name, int fd) {
    if (!name || !name[0] || strlen(name) > kMaxName || fd_ >= 0) return false;
    name_[0] = 0;
    ls::BoundedAppend(name_, sizeof name_, name);
    // Appending, as Open's file is: a write the system refuses part way is
    // cut off again at the end (ls::platform::AppendWhole).
    const int flags = ::fcntl(fd, F_GETFL);
    if (flags < 0 || ::fcntl(fd, F_SETFL, flags | O_APPEND) != 0) return false;
    fd_ = ::fcntl(fd, F_DUPFD_CLOEXEC, 0);
    if (fd_ < 0) return false;
    const off_t end = ::lseek(fd_, 0, SEEK_END);
    end_ = end < 0 ? 0 : int64_t(end);
    if (!buffer_) buffer_ = std::make_unique<char[]>(kBufferSize);
    used_ = 0;
    return true;
}

int64_t TextFileWriter::OpenAppend(const char* mode) {
    if (fd_ >= 0) return end_;
    if (!name_[0] || !mode) return 0;
    // "a"/"at" appends, "w"/"wt" starts the file empty; both make it when
    // missing. Text and binary are one on this system.
    int flags = O_WRONLY | O_CREAT;
    if (mode[0] == 'a') flags |= O_APPEND;
    else if (mode[0] == 'w') flags |= O_TRUNC;
    else return 0;
    // Never through a link, never into a pipe or device, never waiting.
    fd_ = ls::platform::OpenForWriting(name_, flags);
    if (fd_ < 0) return 0;
    const off_t end = ::lseek(fd_, 0, SEEK_END);
    end_ = end < 0 ? 0 : int64_t(end);
    if (!buffer_) buffer_ = std::make_unique<char[]>(kBufferSize);
    used_ = 0;
    return end_;
}

void TextFileWriter::KeepNoteRoom() {
    noteRoom_ = true;
    if (fd_ >= 0) Reserve(0);
}

bool TextFileWriter::Reserve(size_t n) {
    if (!noteRoom_ || !reserving_) return true;
    int r;
    do {
        r = ::fallocate(fd_, FALLOC_FL_KEEP_SIZE, off_t(end_), off_t(n + kNoteRoom));
    } while (r != 0 && errno == EINTR);
    if (r == 0) return true;
    // A file system that cannot reserve: the write alone decides.
    if (errno == EOPNOTSUPP || errno == ENOSYS) {
        reserving_ = false;
        return true;
    }
    return false;
}

bool TextFileWriter::WriteNote(const char* text) {
    if (fd_ < 0 || !text) return false;
    Flush();
    std::string line = text;
    line += '\n';
    if (!ls::platform::AppendWhole(fd_, line.data(), line.size())) return false;
    end_ += int64_t(line.size());
    return true;
}

void TextFileWriter::ReleaseRoom() {
    if (fd_ < 0 || !noteRoom_ || !reserving_) return;
    ls::platform::GiveBackRoomBehindEnd(fd_);
}

bool TextFileWriter::Empty() {
    if (fd_ < 0) return false;
    used_ = 0;
    if (::ftruncate(fd_, 0) != 0) return false;
    end_ = 0;
    return true;
}

void TextFileWriter::WriteLine(const char* text) {
    if (!text) return;
    OpenAppend("at");
    if (fd_ < 0) return;
    // The rest of a record whose text was lost goes as well: the report
    // keeps whole records.
    if (recordLost_) return;
    textInRecord_ = true;
    Put(text, strlen(text));
    if (!recordLost_) Put("\n", 1);
}

void TextFileWriter::EndRecord() {
    if (textInRecord_ && !recordLost_) ++recordsHeld_;
    textInRecord_ = recordLost_ = false;
}

void TextFileWriter::Put(const char* text, size_t n) {
    if (used_ + n > kBufferSize) {
        if (!Flush()) return; // lost with its record
        if (n > kBufferSize) {
            // Longer than the whole buffer: straight to the file.
            Write(text, n);
            return;
        }
    }
    std::memcpy(buffer_.get() + used_, text, n);
    used_ += n;
}

bool TextFileWriter::Write(const char* data, size_t n) {
    if (Reserve(n) && ls::platform::AppendWhole(fd_, data, n)) {
        end_ += int64_t(n);
        failing_ = false;
        return true;
    }
    int none = 0;
    error_.compare_exchange_strong(none, errno ? errno : EIO);
    failing_ = true;
    // The texts of the records held are gone; so is the part of the current
    // record's that was held.
    uint64_t lost = recordsHeld_;
    if (textInRecord_ && !recordLost_) {
        ++lost;
        recordLost_ = true;
    }
    lost_ += lost;
    recordsHeld_ = 0;
    return false;
}

bool TextFileWriter::Flush() {
    if (fd_ < 0 || used_ == 0) return true;
    const bool written = Write(buffer_.get(), used_);
    used_ = 0;
    if (written) recordsHeld_ = 0;
    return written;
}

void TextFileWriter::Close() {
    if (fd_ < 0) return;
    Flush();
    ::close(fd_);
    fd_ = -1;
}

bool ReportBeside::Open(const std::string& report) {
    Drop();
    if (!folder_.OpenHolding(report, entry_)) return false;
    // What stands there is a regular file that may be written, or nothing.
    standing_ = folder_.OpenRegular(entry_, O_WRONLY);
    return standing_ >= 0 || errno == ENOENT;
}

bool ReportBeside::Create() {
    file_.reset();
    if (!folder_.IsOpen()) {
        errno = EBADF;
        return false;
    }
    // What writers that died left here goes with this write into the
    // folder, not only what one of this report left.
    ls::platform::TakeAbandonedFilesBeside(folder_.Descriptor());
    auto file = std::make_unique<ls::platform::FileBeside>(folder_.Descriptor(), entry_, true);
    if (!file->Create()) return false;
    file_ = std::move(file);
    return true;
}

bool ReportBeside::ReportStands() const {
    struct stat st;
    return folder_.IsOpen() && ::fstatat(folder_.Descriptor(), entry_.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0 &&
           S_ISREG(st.st_mode);
}

void ReportBeside::Drop() {
    // Not put in place: emptied first, so that its room comes back at once,
    // also while a writer still holds it open.
    if (file_ && file_->Descriptor() >= 0)
        while (::ftruncate(file_->Descriptor(), 0) != 0 && errno == EINTR) {}
    file_.reset(); // deleted in the folder, which is closed after it
    if (standing_ >= 0) ::close(standing_);
    standing_ = -1;
    folder_.Close();
}

bool ReportBeside::PutInPlace() {
    if (!file_) {
        errno = EBADF;
        return false;
    }
    // The replaced report's mode; where there is none, a file made now
    // shows the mode the umask gives a new one.
    struct stat st;
    bool made = false;
    int fd = folder_.OpenRegular(entry_, O_WRONLY);
    if (fd < 0 && errno == ENOENT) {
        fd = folder_.OpenRegular(entry_, O_WRONLY | O_CREAT | O_EXCL, 0666);
        made = fd >= 0;
    }
    if (fd < 0) return false;
    const bool known = ::fstat(fd, &st) == 0;
    ::close(fd);
    const bool placed = known && file_->Commit(st.st_mode & 0777);
    const int why = errno;
    file_.reset();
    if (!placed && made) folder_.Unlink(entry_); // no report made of nothing
    errno = why;
    return placed;
}

} // namespace ls::recorder
