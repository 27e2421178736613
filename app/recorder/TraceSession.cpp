// The recording and conversion session: open, start, records from the
// sources, the decode thread, stop and close.
#include "TraceSession.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <iterator>
#include <mutex>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>
#include <utility>

#include "BoundedText.h"
#include "ByteReader.h"
#include "File.h"
#include "PathChanges.h"
#include "Priority.h"
#include "Product.h"
#include "RecorderMessages.h"
#include "Settings.h"
#include "Utilities.h"
#include "Windows.h"

namespace ls::recorder {

using namespace maint;

namespace {

// The note lines of the fault paths (AddReportNote).
constexpr const char* kLinkLostNote = "*** Recording ended: the connection to the trace service was lost.";
constexpr const char* kConversionStoppedNote = "*** Conversion stopped before the end of the trace file.";
// By EndCause: the note of a recording that ended so (none: no note), and
// why its dropped records were dropped ("they were " or "it was " before it).
struct EndCauseNotes {
    const char* ended;
    const char* dropped;
};
constexpr EndCauseNotes kEndCauseNotes[] = {
    {nullptr, "dropped when a stop signal ended the recording"},
    {"*** Recording ended: the display was lost.", "dropped when the display was lost"},
    {nullptr, "dropped at the stop"},
};
static_assert(std::size(kEndCauseNotes) == size_t(EndCause::kUserStop) + 1);
constexpr uint16_t kMaxControllers = 127; // CAPI controller numbers have 7 bits
constexpr uint32_t kLinkClose = 3;        // the link code of a close
constexpr size_t kLinkHeaderSize = 12;    // a link message's header, before its body

template <size_t N> void CopyName(char (&out)[N], const char* in, size_t maxChars = N - 1) {
    out[0] = 0;
    if (in) ls::BoundedAppend(out, maxChars + 1 < N ? maxChars + 1 : N, in);
}

// The same file: the same name, or the same file on disk.
bool SameFile(const char* a, const char* b) {
    if (!a || !b || !a[0] || !b[0]) return false;
    if (strcmp(a, b) == 0) return true;
    struct stat sa, sb;
    return ::stat(a, &sa) == 0 && ::stat(b, &sb) == 0 && sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
}

// A descriptor that is closed with its scope.
struct Descriptor {
    int fd = -1;
    Descriptor() = default;
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    ~Descriptor() {
        if (fd >= 0) ::close(fd);
    }
};

// Writes the texts the decode loop routes through the session's writers.
class WriterSink : public ReportSink {
public:
    WriterSink(TextFileWriter* pro, TextFileWriter* txt) : pro_(pro), txt_(txt) {}
    void ToPro(const char* text) override { Write(pro_ ? pro_ : txt_, text); }
    void ToTxt(const char* text) override { Write(txt_ ? txt_ : pro_, text); }
    void EndRecord() override {
        for (TextFileWriter* w : {pro_, txt_})
            if (w) w->EndRecord();
    }

private:
    static void Write(TextFileWriter* w, const char* text) {
        if (w && text && text[0]) w->WriteLine(text);
    }
    TextFileWriter* pro_;
    TextFileWriter* txt_;
};

// The session LinkCallback forwards to.
std::mutex gSlotLock;
TraceSession* gRecordingSession = nullptr;

} // namespace

void RouteTexts(uint32_t result, const ViewingModus& flags, char* text1, char* text2, char* text3, ReportSink& sink) {
    auto route = [&](char* text, uint8_t flag) {
        if (!text[0]) return;
        if (flag) sink.ToTxt(text);
        else sink.ToPro(text);
        text[0] = 0;
    };
    if (result != ls::result::kBegin && result != ls::result::kEnd && text2[0]) {
        sink.ToPro(text2);
        if (flags.protocols != flags.capi) sink.ToTxt(text2);
        text2[0] = 0;
    }
    switch (result) {
    case ls::result::kEndOfFile:
    case ls::result::kSuppressed: break;
    case ls::result::kMaint: route(text1, flags.special); break;
    case ls::result::kCapiTrace: route(text1, flags.capi); break;
    case ls::result::kBegin:
    case ls::result::kX31:
        route(text2, flags.capi);
        route(text3, flags.protocols);
        route(text1, flags.special);
        break;
    case ls::result::kEnd:
        route(text3, flags.special);
        route(text1, flags.protocols);
        route(text2, flags.capi);
        break;
    default: route(text1, flags.protocols); break;
    }
}

TraceSession::TraceSession(const SessionEnvironment& environment)
    : env_(environment), life_(environment.life ? environment.life : &ownLife_) {
    connectionType_ = kCapiController;
}

TraceSession::~TraceSession() {
    // An owner that did not close ends the open's thread here.
    GiveUpOpen();
    std::lock_guard<std::mutex> g(gSlotLock);
    if (gRecordingSession == this) gRecordingSession = nullptr;
}

void TraceSession::TakeRequest(const OpenRequest& request) {
    const ReportSet& reports = request.reports;
    connectionType_ = request.connectionType;
    failure_ = OpenFailure{};
    failure_.kind = OpenFailure::kOther; // until the open gets through
    settings_ = request.settings;
    viewing_ = ViewingModus::FromPacked(request.viewingFlags);
    sessionKind_ = request.sessionKind;
    options_ = OptionSetOf(settings_);
    text1_.reset(new char[kTextSize]());
    text2_.reset(new char[kTextSize]());
    text3_.reset(new char[kTextSize]());
    saveMode_ = request.saveMode;
    port_ = request.port;
    CopyName(capiInterface_, request.capiInterface, 100);
    CopyName(devicePath_, request.devicePath);
    CopyName(traceFileName_, reports.trace.c_str());
    proName_ = reports.pro;
    txtName_ = reports.txt;
    CopyName(ipAddress_, request.ipAddress);
    CopyName(applicationName_, request.applicationName ? request.applicationName : product::kName);
    owner_ = request.owner;
}

int TraceSession::NamesFit(const ReportSet& reports) {
    // A name its field cannot hold whole is refused before any file is
    // made: cut, it would name another file. The trace file's name goes into
    // the begin record's field (kPathSize bytes), the reports' into their
    // writers (kMaxFileName characters).
    auto tooLong = [this](const std::string& name, size_t limit) {
        failure_.limit = limit;
        return Failed(OpenFailure::kNameTooLong, name.c_str(), ENAMETOOLONG);
    };
    if (reports.trace.size() > kPathChars) return tooLong(reports.trace, kPathChars);
    for (const std::string* name : {&reports.pro, &reports.txt})
        if (name->size() > kMaxFileName) return tooLong(*name, kMaxFileName);
    return 0;
}

int TraceSession::Open(const OpenRequest& request) {
    life_->Take(LifeEvent::kOpen);
    TakeRequest(request);
    if (const int names = NamesFit(request.reports); names != 0) return names;
    // A recording without a source (kNoConnection) touches no file:
    // StartMonitor refuses it.
    if (connectionType_ == kNoConnection && sessionKind_ == kRecording) return Succeeded();
    if (connectionType_ == kNoConnection) {
        // A conversion never writes over the file it reads, and leaves the
        // reports of an earlier one as they are when it cannot read its input.
        const char* input = request.reports.trace.c_str();
        if (SameFile(input, proName_.c_str()) || SameFile(input, txtName_.c_str())) return kReportIsInput;
        ls::platform::ReadFile file;
        errno = 0;
        if (!input[0] || !file.Open(input))
            return Failed(OpenFailure::kInput, input, input[0] && errno ? errno : ENOENT);
        return OpenFiles();
    }
    // A recording replaces its report set only once its source is there.
    if (const int source = OpenSource(); source != 0) return source;
    return OpenFiles();
}

int TraceSession::BeginOpen(const OpenRequest& request) {
    if (!IsTraceService(request.connectionType)) return Open(request);
    life_->Take(LifeEvent::kOpen);
    TakeRequest(request);
    if (const int names = NamesFit(request.reports); names != 0) return names;
    cancelOpen_ = false;
    life_->Take(LifeEvent::kOpenWaits);
    try {
        openThread_ = std::thread([this] {
            sourceResult_ = OpenSource();
            ls::ui::PostMessage(owner_, wm::kSourceOpened, 0, 0);
        });
    } catch (const std::system_error&) {
        // No thread to be had: the caller waits for the service.
        sourceResult_ = OpenSource();
        ls::ui::PostMessage(owner_, wm::kSourceOpened, 0, 0);
    }
    return kOpening;
}

int TraceSession::FinishOpen() {
    // Not after a close, which gave the open up.
    if (cancelOpen_ || life_->Take(LifeEvent::kOpened) != Then::kGoOn) return -1;
    if (openThread_.joinable()) openThread_.join();
    if (sourceResult_ != 0) return sourceResult_;
    return OpenFiles();
}

int TraceSession::OpenSource() {
    if (IsCapi(connectionType_)) {
        capi_ = env_.sources ? env_.sources->MakeCapi() : nullptr;
        if (!capi_) return -1;
        return int(capi_->Open(owner_, sessionKind_, 1, capiInterface_, devicePath_));
    }
    if (!IsTraceService(connectionType_)) return -1;
    std::unique_ptr<TraceLinkSource> made =
        env_.sources ? env_.sources->MakeLink(connectionType_, ipAddress_, port_) : nullptr;
    if (!made) return -1;
    made->SetCallback(&LinkCallback, uintptr_t(owner_));
    {
        // From here a close that gives the open up finds the link to cancel.
        std::lock_guard<std::mutex> g(linkLock_);
        if (cancelOpen_) return -1;
        link_ = std::move(made);
    }
    if (!link_->Connect(kLinkTimeoutMs)) {
        const int error = link_->ConnectError();
        TakeLink();
        return Failed(OpenFailure::kConnect, nullptr, error);
    }
    if (cancelOpen_) return -1;
    if (const uint16_t status = link_->Login(applicationName_, kLinkTimeoutMs); status != 0) {
        const OpenFailure::Kind kind = LoginFailure(status, link_->LastLoginEnd());
        destinationId_ = 0;
        link_->Disconnect(2000);
        TakeLink();
        failure_.status = status;
        return Failed(kind);
    }
    if (cancelOpen_) return -1;
    uint8_t list[4096] = {};
    link_->QueryList(4, list, sizeof list);
    const char* device = DeviceNameOf(devicePath_);
    // Entries {u16 id, u16 value, name NUL}, one behind the other.
    const ls::ByteReader entries(list, sizeof list);
    for (size_t at = 0; entries.holds(at, 5);) {
        const uint16_t id = entries.u16le_at(at);
        if (id == 0) break;
        const char* name = reinterpret_cast<const char*>(list + at + 4);
        const size_t n = strnlen(name, sizeof list - at - 4);
        if (at + 4 + n >= sizeof list) break; // no NUL inside the buffer
        if (strcmp(name, device) == 0) {
            destinationId_ = id;
            return 0;
        }
        at += n + 5;
    }
    return Failed(OpenFailure::kNoSource, device);
}

TraceSession::OpenFailure::Kind TraceSession::LoginFailure(uint16_t status, TraceLinkSource::LoginEnd end) {
    using F = OpenFailure;
    if (end == TraceLinkSource::LoginEnd::kRefused) return F::kLogin;
    switch (status) {
    case linkstatus::kNoReply:
        return end == TraceLinkSource::LoginEnd::kChannelClosed ? F::kLoginClosed : F::kLoginNoReply;
    case linkstatus::kMalformedReply: return F::kLoginMalformed;
    case linkstatus::kBusy: return F::kLoginBusy;
    default: return F::kLogin;
    }
}

int TraceSession::OpenFiles() {
    const bool conversion = connectionType_ == kNoConnection;
    if (saveMode_ != kBinaryOnly) ruzerov_ = std::make_unique<Ruzerov>(&options_);
    const bool named = traceFileName_[0] || !proName_.empty() || !txtName_.empty();
    // The writers open first, appending: a report that cannot be written
    // refuses the open before any file of an earlier recording is replaced.
    if (ruzerov_ && named && !OpenReportWriters()) return -1; // the writers said which and why

    // The reports that no writer takes start empty too: they are opened
    // before anything is replaced, and one that is no regular file refuses
    // the open as a writer's does.
    const std::pair<const std::string*, TextFileWriter*> reports[] = {{&proName_, proWriter_.get()},
                                                                      {&txtName_, txtWriter_.get()}};
    Descriptor unwritten[2];
    for (size_t i = 0; i < 2; ++i) {
        const auto& [name, writer] = reports[i];
        if (name->empty() || writer) continue;
        unwritten[i].fd = ls::platform::OpenForWriting(name->c_str(), O_WRONLY | O_CREAT);
        if (unwritten[i].fd < 0 && ls::platform::NoRegularFile(errno))
            return Failed(OpenFailure::kReport, name->c_str(), errno);
    }
    // The recording's trace file; a conversion reads its input through the
    // front end only. A record may come from the link meanwhile. One that is
    // no regular file refuses the open before a report is emptied; one that
    // cannot be made for another reason is said below.
    if (traceFileName_[0] && !conversion) {
        std::lock_guard<std::recursive_mutex> g(recordLock_);
        if (!traceFile_.Create(traceFileName_, env_.writeThrough) && ls::platform::NoRegularFile(errno))
            return Failed(OpenFailure::kReport, traceFileName_, errno);
    }
    // The reports start empty.
    for (size_t i = 0; i < 2; ++i) {
        if (reports[i].second) {
            reports[i].second->Empty();
        } else if (unwritten[i].fd >= 0 && ::ftruncate(unwritten[i].fd, 0) != 0) {
            // One that no text goes to and that cannot be cut stays as it is.
        }
    }
    reportsMade_ = true;

    if (ruzerov_ && named) {
        ruzerov_->ProtoDekodierer(&options_);
        ruzerov_->ApplikationsVersion(product::kVersionText);
        errno = 0;
        decoderHasFile_ = ruzerov_->SetDateinamen(traceFileName_) != 0;
        if (!decoderHasFile_) {
            const int error = errno ? errno : ENOENT;
            // A conversion without its input would have nothing to read: its
            // box says why. A recording's trace file is said at once.
            if (conversion) return Failed(OpenFailure::kInput, traceFileName_, error);
            ShowSystemError(error, owner_, product::kName, env_.language);
        }
    }
    return Succeeded();
}

int TraceSession::Failed(OpenFailure::Kind kind, const char* file, int error) {
    failure_.kind = kind;
    failure_.file = file ? file : "";
    failure_.error = error;
    return -1;
}

int TraceSession::Succeeded() {
    failure_ = OpenFailure{};
    return 0;
}

std::vector<std::string> TraceSession::WrittenReports() const {
    std::vector<std::string> names;
    if (proWriter_) names.push_back(proName_);
    if (txtWriter_) names.push_back(txtName_);
    return names;
}

bool TraceSession::OpenReportWriters() {
    const bool anyPro = !viewing_.protocols || !viewing_.capi || !viewing_.special;
    const bool anyTxt = viewing_.protocols || viewing_.capi || viewing_.special;
    auto open = [this](std::unique_ptr<TextFileWriter>& writer, const char* name) {
        writer = std::make_unique<TextFileWriter>();
        errno = 0;
        if (writer->Open(name)) return true;
        Failed(OpenFailure::kReport, name, errno ? errno : name && name[0] ? ENAMETOOLONG : ENOENT);
        return false;
    };
    if (anyPro && !open(proWriter_, proName_.c_str())) return false;
    if (anyTxt && !open(txtWriter_, txtName_.c_str())) return false;
    return true;
}

int TraceSession::StartMonitor(uint8_t controller) {
    // No source (connection type 0): nothing starts. A decode thread would
    // take the empty trace file for a finished conversion and say so.
    if (!capi_ && !link_) return state_;
    if (saveMode_ != kBinaryOnly && ruzerov_) {
        {
            // A link is up already: its dispatch thread may be writing a record.
            std::lock_guard<std::recursive_mutex> g(recordLock_);
            wake_ = std::make_unique<ls::platform::Event>(true, true);
        }
        decodeThread_ = std::thread([this] { DecodeLoop(); });
    }
    controller_ = controller;
    accessFlags_ = kRecorderAccess;
    WriteBeginRecord();
    if (capi_) {
        state_ = int(capi_->Connect(controller_, 27, "monitor", nullptr));
    } else if (link_) {
        state_ = 0;
        lossReported_ = false;
        started_ = true;
        SendTraceMask(accessFlags_);
        SendOptionalConfigReq(kOptionExtendedLostTraceInfo);
        SendResponderInfoReq();
        SendRetrieveStatesReq();
        // A link lost since the open told nobody: the service's message came
        // before the start and stopped nothing.
        if (!link_->IsConnected()) ReportLostLink();
    }
    return state_;
}

bool TraceSession::StartConversion() {
    if (!ruzerov_) return false;
    wake_ = std::make_unique<ls::platform::Event>(true, false);
    decodeThread_ = std::thread([this] { DecodeLoop(); });
    return decodeThread_.joinable();
}

void TraceSession::WaitForConversion() {
    if (decodeThread_.joinable() && decodeThread_.get_id() != std::this_thread::get_id()) decodeThread_.join();
}

void TraceSession::DecodeLoop() {
    ls::platform::SetCurrentThreadPriority(ls::platform::priority::kThreadLowest);
    const bool conversion = connectionType_ == kNoConnection;
    WriterSink sink(proWriter_.get(), txtWriter_.get());
    char* t1 = text1_.get();
    char* t2 = text2_.get();
    char* t3 = text3_.get();
    bool first = true;
    while (ruzerov_ && !stop_) {
        // Taken before the read: once the close has asked to finish, every
        // record is in the file, so a read that then finds no more has seen
        // them all. Taken after it, the close could write the rest and ask
        // in between, and the rest would never be decoded.
        const bool finishing = finish_.load();
        t1[0] = t2[0] = t3[0] = 0;
        uint32_t result;
        if (saveMode_ > kNormal) result = ruzerov_->ProtocolOutputCAPString(t1, kTextSize, ls::filter::kAll);
        else
            result = ruzerov_->ProtocolOutputString(ls::filter::kAll, ls::filter::kAll, t1, kTextSize, t2, kTextSize,
                                                    t3, kTextSize);
        // A stored file whose very first record cannot be read is no trace
        // file: nothing of it is written, the window says so.
        if (conversion && first && (result == ls::result::kNothing || result == ls::result::kIncomplete)) {
            notTraceFile_ = true;
            ruzerov_.reset();
            break;
        }
        first = false;
        // No record, or not all of it there yet; or no file to read at all.
        const bool waitForMore = result == ls::result::kEndOfFile || result == ls::result::kIncomplete ||
                                 (result == ls::result::kNothing && !decoderHasFile_);
        if (!waitForMore) {
            RouteTexts(result, viewing_, t1, t2, t3, sink);
            sink.EndRecord();
            if (!conversion || !ConversionWriteFailed()) continue;
            // A report that cannot be written ends the conversion.
            ruzerov_.reset();
            break;
        }
        if (conversion) {
            // A stored file cut short ends with its last whole record and the
            // line that tells so.
            if (result == ls::result::kIncomplete) {
                RouteTexts(ls::result::kNothing, viewing_, t1, t2, t3, sink);
                sink.EndRecord();
            }
            ruzerov_.reset();
            break;
        }
        // A recording: the rest comes with the next write, which wakes us;
        // at the close, everything written has been decoded now.
        if (finishing) break;
        wake_->Wait();
    }
    // A conversion that the close cut short (the program's end) says so
    // behind the last record it decoded.
    if (conversion && stop_ && ruzerov_) AddReportNote(kConversionStoppedNote);
    // The reports are whole on disk when the window says the conversion has
    // ended, not only when it closes the session after the box.
    FinishReports();
    if (conversion && !stop_ && owner_ != ls::ui::kNoWindow)
        ls::ui::PostMessage(owner_, wm::kConversionDone, notTraceFile_ ? 1 : 0, ls::ui::LParam(writeError_));
}

bool TraceSession::TakeReportError() {
    if (writeError_) return true;
    for (TextFileWriter* w : {proWriter_.get(), txtWriter_.get()}) {
        if (!w || !w->Error()) continue;
        writeError_ = w->Error();
        CopyName(failedReport_, w->Name());
        return true;
    }
    return false;
}

bool TraceSession::ConversionWriteFailed() {
    if (writeError_) return true;
    if (!TakeReportError()) return false;
    char line[256];
    std::snprintf(line, sizeof line, "*** This report is incomplete: writing it failed (%s).",
                  EnglishSystemReason(writeError_).c_str());
    AddReportNote(line);
    return true;
}

void TraceSession::FinishReports() {
    for (TextFileWriter* w : {proWriter_.get(), txtWriter_.get()})
        if (w) w->Flush();
    if (connectionType_ == kNoConnection) {
        ConversionWriteFailed(); // the last write may have been refused as well
    } else {
        char line[160];
        if (const uint64_t lost = LostRecords(); lost && !lossNoted_) {
            lossNoted_ = true;
            std::snprintf(line, sizeof line, "*** %llu %s could not be stored: %s.",
                          static_cast<unsigned long long>(lost), lost == 1 ? "record" : "records",
                          StoreRefusalReason().c_str());
            AddReportNote(line);
        }
        if (const uint64_t dropped = linkDropped_.load(); dropped && !dropNoted_) {
            dropNoted_ = true;
            const int cause = dropCause_.load();
            const bool one = dropped == 1;
            std::snprintf(line, sizeof line, "*** %llu %s not stored: %s %s.", static_cast<unsigned long long>(dropped),
                          one ? "record was" : "records were", one ? "it was" : "they were",
                          kEndCauseNotes[cause < 0 ? int(EndCause::kUserStop) : cause].dropped);
            AddReportNote(line);
        }
    }
    WriteReportNotes();
    for (TextFileWriter* w : {proWriter_.get(), txtWriter_.get()})
        if (w) w->Flush();
}

std::string TraceSession::StoreRefusalReason() const {
    // The first refusal of the trace file, else of a report; a full disk,
    // and the link's own losses, keep the words they had.
    int error = traceError_.load();
    for (const TextFileWriter* w : {proWriter_.get(), txtWriter_.get()})
        if (!error && w) error = w->Error();
    if (error == 0 || error == ENOSPC) return "the disk was full";
    return EnglishSystemReason(error);
}

uint64_t TraceSession::LostRecords() const {
    uint64_t n = recordsNotStored_.load() + linkLost_.load();
    for (const TextFileWriter* w : {proWriter_.get(), txtWriter_.get()})
        if (w) n += w->LostRecords();
    return n;
}

bool TraceSession::StoreFailing() const {
    if (traceFailing_.load()) return true;
    for (const TextFileWriter* w : {proWriter_.get(), txtWriter_.get()})
        if (w && w->Failing()) return true;
    return false;
}

void TraceSession::AddReportNote(const char* line) {
    if (!line || !line[0]) return;
    std::lock_guard<std::mutex> g(noteLock_);
    notes_.emplace_back(line);
}

void TraceSession::WriteReportNotes() {
    std::vector<std::string> notes;
    {
        std::lock_guard<std::mutex> g(noteLock_);
        notes.swap(notes_);
    }
    WriterSink sink(proWriter_.get(), txtWriter_.get());
    for (const std::string& line : notes) {
        sink.ToPro(line.c_str());
        sink.EndRecord();
    }
}

void TraceSession::ReportLostLink() {
    if (lossReported_.exchange(true)) return;
    AddReportNote(kLinkLostNote);
    // The questions go first: the window reads them when it takes the stop.
    life_->Take(LifeEvent::kLinkLost);
    ls::ui::PostMessage(owner_, ls::ui::msg::kCommand, ls::ui::CommandParam(cmd::kStopRecording, 1), 0);
}

size_t TraceSession::WriteRecord(const uint8_t* record, uint16_t length, bool wake) {
    if (!record || length == 0) return 0;
    std::lock_guard<std::recursive_mutex> g(recordLock_);
    if (!traceFile_.IsOpen()) return 0;
    // Whole or not at all: a reader never loses step with the records.
    const size_t written = traceFile_.Append(record, length);
    if (written != length) {
        RecordNotStored(errno);
        return written;
    }
    ++recordsStored_;
    traceFailing_ = false;
    if (wake && wake_) wake_->Set();
    return written;
}

void TraceSession::RecordNotStored(int error) {
    ++recordsNotStored_;
    int none = 0;
    traceError_.compare_exchange_strong(none, error);
    const auto now = std::chrono::steady_clock::now();
    if (!traceFailing_.exchange(true)) {
        failingSince_ = now;
        return;
    }
    // Records keep coming and none is stored: the disk does not clear.
    if (!diskFullTold_ && connectionType_ != kNoConnection &&
        now - failingSince_ >= std::chrono::milliseconds(env_.diskFullLimitMs)) {
        diskFullTold_ = true;
        ls::ui::PostMessage(owner_, wm::kDiskFull, 0, 0);
    }
}

void TraceSession::WriteBeginRecord() {
    uint8_t p[690] = {};
    const std::tm now = Now();
    Put16(p + 0, 690);
    Put16(p + 2, 1);
    const uint16_t format[4] = {1, 0, 4, 0};
    const uint16_t program[4] = {2, 1, 6, 1};
    for (int i = 0; i < 4; ++i) Put16(p + 4 + 2 * i, format[i]);
    Put16(p + 12, 2);
    for (int i = 0; i < 4; ++i) Put16(p + 14 + 2 * i, program[i]);
    Put16(p + 22, 27);
    Put16(p + 24, controller_);
    memcpy(p + 51, "monitor", 7);
    PutBase(p + 76, now);
    memcpy(p + 94, settings_.userName, strnlen(settings_.userName, 80));
    memcpy(p + 174, traceFileName_, strnlen(traceFileName_, kPathSize));
    WriteOwnRecord(ls::command::kInfoBegin, p, sizeof p, true);
}

void TraceSession::WriteEndRecordOfSession() { WriteEnd(true); }

void TraceSession::WriteConnectRecordOfSession() { WriteConnect(true); }

uint16_t TraceSession::SendTraceMask(uint32_t accessFlags) {
    accessFlags_ = accessFlags;
    uint8_t r[kRequestBuffer] = {};
    Put32(r + 10, accessFlags);
    Put16(r + 14, settings_.maxTraceDepth);
    Put16(r + 16, 1);
    memcpy(r + 18, settings_.userName, strnlen(settings_.userName, 80));
    uint32_t traceFlags = 0;
    if (accessFlags) {
        traceFlags = tracemask::kTail | settings_.capiMessageBits | settings_.b3MessageBits | settings_.b3DataBits;
        if (settings_.dChannel) traceFlags |= tracemask::kDChannel;
        if (settings_.bChannel) traceFlags |= tracemask::kBChannel;
    }
    Put32(r + 178, traceFlags);
    // The file gets the request with the password field empty; only the
    // sources get the password.
    char password[sizeof settings_.password];
    memcpy(password, settings_.password, sizeof password);
    password[sizeof password - 1] = 0;
    const uint16_t refNumber = FanOut(r, kAuthentReq, 178, 182, password);
    memset(password, 0, sizeof password);
    return refNumber;
}

TraceSession::EventOutcome TraceSession::HandleSourceEvent(const SourceEvent& event) {
    // A late event of a source this session no longer holds refers to
    // objects that are gone.
    if (event.source && event.source != capi_.get()) return EventOutcome::kHandled;
    switch (event.type) {
    case SourceEvent::kConnected:
        state_ = 0;
        WriteConnectRecordOfSession();
        SendTraceMask(accessFlags_);
        SendOptionalConfigReq(kOptionExtendedLostTraceInfo);
        SendResponderInfoReq();
        return EventOutcome::kHandled;
    case SourceEvent::kDisconnected: {
        int state = -1;
        CapiReasons reasons;
        if (capi_ && capi_->Reasons(reasons)) {
            for (uint32_t r : {reasons.ncci, reasons.plci, reasons.controller})
                if (r) state = int(r);
        }
        state_ = state;
        WriteEndRecordOfSession();
        // Not after a stop: the recording restarts only when nobody stopped it.
        if (!env_.life || life_->Take(LifeEvent::kSourceEnded) != Then::kGoOn) return EventOutcome::kHandled;
        Stop();
        ls::ui::PostMessage(owner_, ls::ui::msg::kCommand, ls::ui::CommandParam(cmd::kStartRecording), 0);
        Close();
        return EventOutcome::kRestart;
    }
    case SourceEvent::kData: {
        auto* block = static_cast<CapiDataBlock*>(event.value);
        const ls::ByteReader data = block ? ls::ByteReader(block->data, block->length) : ls::ByteReader();
        if (data.size() >= kHeaderSize) {
            // The record as long as it says, when the block holds all of it.
            const uint16_t total = data.u16le_at(2);
            if (total >= kHeaderSize && total <= data.size()) {
                WriteRecord(block->data, total, true);
                OnConfirmation(block->data, total);
            }
        }
        if (capi_ && block) capi_->DataResponse(block);
        return EventOutcome::kHandled;
    }
    default: return EventOutcome::kHandled;
    }
}

uint16_t TraceSession::OnLinkData(const uint8_t* message, size_t length) {
    // Everything is read within the message as received, and its header's
    // lengths are claims that it bounds: a message shorter than its header
    // or than it claims is taken as short.
    const ls::ByteReader m(message, length);
    if (m.size() < kLinkHeaderSize) return 0;
    const uint16_t totalLength = m.u16le_at(0);
    const uint16_t headerLength = m.u16le_at(2);
    const uint16_t sourceId = m.u16le_at(4);
    if (totalLength > m.size() || headerLength < kLinkHeaderSize || headerLength > totalLength) return headerLength;
    const ls::ByteReader body = m.slice(headerLength, size_t(totalLength - headerLength));
    if (body.size() < 4) return headerLength;
    // A close ends the link whoever sends it.
    const bool close = body.u32le_at(0) == kLinkClose;
    if (sourceId == 0 && !close) return headerLength;
    if (sourceId == 1 || close) {
        // Only a running recording can lose its link: before the start (the
        // refusal of the login in Open) and once the close has begun (the
        // answer to its logout) the service's messages stop nothing.
        if (started_ && link_ && !link_->IsConnected()) ReportLostLink();
        return headerLength;
    }
    if (body.size() < kHeaderSize) return headerLength;
    const uint16_t recordLength = body.u16le_at(2);
    // A record that claims more than the message holds is not written: the
    // file would lose step with its records.
    if (recordLength < kHeaderSize || recordLength > body.size()) return headerLength;
    WriteRecord(body.data(), recordLength, true);
    OnConfirmation(body.data(), recordLength);
    return headerLength;
}

void TraceSession::OnConfirmation(const uint8_t* record, size_t length) {
    const ls::ByteReader r(record, length);
    if (r.size() < kHeaderSize || r.u16le_at(0) != kVersion) return;
    switch (r.u16le_at(6)) {
    case kAuthentConf:
        if (r.holds(10, 4)) {
            const uint32_t result = r.u32le_at(10);
            if (result) ls::ui::PostMessage(owner_, wm::kLoginRefused, 0, ls::ui::LParam(result));
        }
        break;
    case kResponderInfoConf:
        SendRetrieveStatesReq();
        if (r.holds(22, 6)) {
            const uint16_t major = r.u16le_at(22), minor = r.u16le_at(24), revision = r.u16le_at(26);
            if (major > 2 || (major == 2 && (minor > 4 || (minor == 4 && revision > 7)))) {
                SendGetCapabilitiesReq();
                SendGetAllProfilesReq(0);
                SendGetHardwareConfigsReq(0);
            }
        }
        break;
    case kGetAllProfilesConf:
        if (r.holds(26, 4)) options_.BCAPI = (r.u32le_at(26) & 0x3C00) ? 1 : 0;
        if (r.holds(10, 4) && r.u16le_at(10) == 0) {
            uint16_t count = r.u16le_at(12);
            if (count > kMaxControllers + 1) count = kMaxControllers + 1;
            for (uint16_t i = 1; i < count; ++i) {
                SendGetAllProfilesReq(i);
                SendGetHardwareConfigsReq(i);
            }
        }
        break;
    default: break;
    }
}

int TraceSession::Stop() {
    if (capi_) {
        SendTraceMask(0);
        return state_ == 0 ? capi_->Disconnect() : 0;
    }
    if (!link_) return -1;
    if (started_ && accessFlags_) SendTraceMask(0);
    return 0;
}

int TraceSession::Close() {
    CloseWithoutBox();
    ShowCloseBox();
    return 1;
}

void TraceSession::GiveUpOpen() {
    cancelOpen_ = true;
    if (life_->Phase() == RecordingPhase::kOpening) {
        // An open still waiting for the service gives up at once.
        std::lock_guard<std::mutex> g(linkLock_);
        if (link_) link_->Cancel();
    }
    if (openThread_.joinable()) openThread_.join();
}

std::unique_ptr<TraceLinkSource> TraceSession::TakeLink() {
    std::lock_guard<std::mutex> g(linkLock_);
    return std::move(link_);
}

void TraceSession::CloseWithoutBox() {
    GiveUpOpen();
    // The source falls silent first and the end record is written; then a
    // recording's decode thread decodes what is left in the file, so the
    // reports hold every record, the end record too. A conversion stops at once.
    capi_.reset();
    const bool started = started_.exchange(false);
    if (link_) {
        // The records still queued reach the file during the disconnect,
        // before the end record; what the link could not hand on (or
        // dropped) is counted once its threads have ended, so that none
        // comes after the end record.
        link_->Logout(2000);
        link_->Disconnect(2000);
        link_->EndThreads();
        linkLost_ += link_->LostMessages();
        linkDropped_ += link_->DroppedMessages();
        if (started) WriteEndRecordOfSession();
        TakeLink();
    }
    // Its last write refused (the end record's, say), the file ends early.
    traceCut_ = connectionType_ != kNoConnection && traceFailing_.load();
    if (connectionType_ == kNoConnection) stop_ = true;
    finish_ = true;
    if (wake_) wake_->Set();
    if (decodeThread_.joinable() && decodeThread_.get_id() != std::this_thread::get_id()) decodeThread_.join();
    stop_ = true;
    wake_.reset();
    ruzerov_.reset();
    // Notes that came after the decode thread ended, or with none.
    FinishReports();
    if (txtWriter_) txtWriter_->Close();
    if (proWriter_) proWriter_->Close();
    // A recording's reports that the disk refused (at the stop, say): the
    // owner says so, as the trace file can make them again.
    if (connectionType_ != kNoConnection && saveMode_ >= kNormal) TakeReportError();
    txtWriter_.reset();
    proWriter_.reset();
    // Only reports this session made go: an open that failed leaves those
    // of an earlier recording.
    if (reportsMade_ && (saveMode_ == kTemporaryOnly || saveMode_ == kBinaryOnly || notTraceFile_)) {
        if (!txtName_.empty()) ls::platform::bypath::Unlink(txtName_);
        if (!proName_.empty()) ls::platform::bypath::Unlink(proName_);
    }
    CloseTraceFile();
}

void TraceSession::ShowCloseBox() {
    if (removeError_) ShowSystemError(removeError_, owner_, product::kName, env_.language);
    removeError_ = 0;
}

uint64_t TraceSession::QueuedRecords() {
    std::lock_guard<std::mutex> g(linkLock_);
    return link_ ? link_->QueuedMessages() : 0;
}

void TraceSession::DropQueuedRecords(EndCause cause) {
    std::lock_guard<std::mutex> g(linkLock_);
    if (!link_) return;
    int none = -1;
    dropCause_.compare_exchange_strong(none, int(cause));
    link_->DropQueued();
}

void TraceSession::NoteEnd(EndCause cause) {
    if (const char* note = kEndCauseNotes[size_t(cause)].ended) AddReportNote(note);
}

bool TraceSession::TraceFileWhole() const {
    return recordsNotStored_.load() == 0 && linkLost_.load() == 0 && linkDropped_.load() == 0;
}

void TraceSession::CloseTraceFile() {
    if (!traceFile_.IsOpen()) return;
    const int64_t size = traceFile_.Size();
    traceFile_.Close();
    if ((size == 0 || saveMode_ == kTemporaryOnly) && !ls::platform::bypath::Unlink(traceFileName_))
        removeError_ = errno;
}

int LinkCallback(const uint8_t* message, size_t length, uintptr_t) {
    const ls::ByteReader m(message, length);
    if (m.size() < kLinkHeaderSize) return 0;
    const uint16_t totalLength = m.u16le_at(0);
    const uint16_t headerLength = m.u16le_at(2);
    if (totalLength <= headerLength || totalLength - headerLength <= 3) return 0;
    std::lock_guard<std::mutex> g(gSlotLock);
    if (!gRecordingSession) return 0;
    gRecordingSession->OnLinkData(message, length);
    return 1;
}

void SetRecordingSession(TraceSession* session) {
    std::lock_guard<std::mutex> g(gSlotLock);
    gRecordingSession = session;
}

} // namespace ls::recorder
