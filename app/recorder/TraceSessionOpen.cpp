// The session's open: the request taken and its names checked, the source
// opened (a trace service's connect, login and list on a thread of the
// session's own, which a close gives up), and the files made: the report
// writers first, so that an open that fails leaves an earlier recording's
// files as they were.
#include "TraceSession.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <system_error>
#include <unistd.h>
#include <utility>

#include "ByteReader.h"
#include "File.h"
#include "Product.h"
#include "RecorderMessages.h"
#include "Settings.h"
#include "TraceSessionParts.h"
#include "Utilities.h"
#include "Windows.h"

namespace ls::recorder {

using session::CopyName;

namespace {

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

} // namespace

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
        if (ls::platform::NameTheSameFile(input, proName_) || ls::platform::NameTheSameFile(input, txtName_))
            return kReportIsInput;
        Descriptor file;
        errno = 0;
        if (input[0]) file.fd = ls::platform::OpenRegularFile(input);
        if (file.fd < 0) return Failed(OpenFailure::kInput, input, input[0] && errno ? errno : ENOENT);
        if (const int held = HoldConversionSet(file.fd); held != 0) return held;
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

void TraceSession::GiveUpOpen() {
    cancelOpen_ = true;
    if (life_->Phase() == RecordingPhase::kOpening) {
        // An open still waiting for the service gives up at once.
        std::lock_guard<std::mutex> g(linkLock_);
        if (link_) link_->Cancel();
    }
    if (openThread_.joinable()) openThread_.join();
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
    // The writers open first: a report that cannot be written refuses the
    // open before any file of an earlier recording is replaced. A
    // conversion's write beside its reports, which stay as they are.
    if (ruzerov_ && named && !OpenReportWriters()) return -1; // the writers said which and why
    if (!conversion)
        if (const int made = MakeRecordingFiles(); made != 0) return made;

    if (ruzerov_ && named) {
        ruzerov_->ProtoDekodierer(&options_);
        ruzerov_->ApplikationsVersion(product::kVersionText);
        // The decoder reads the file the set holds, not what its name may
        // mean by now (a renamed folder, a file put in its place).
        const std::string held = hold_.TraceView();
        errno = 0;
        decoderHasFile_ = ruzerov_->SetDateinamen(held.empty() ? traceFileName_ : held.c_str()) != 0;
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

bool TraceSession::Hold(int fd, const char* name, bool trace) {
    if (hold_.Take(fd, trace)) return true;
    if (errno == EWOULDBLOCK) {
        failure_.holder = hold_.Refused();
        Failed(OpenFailure::kHeld, name, EWOULDBLOCK);
    } else {
        Failed(OpenFailure::kReport, name, errno);
    }
    return false;
}

int TraceSession::HoldConversionSet(int input) {
    hold_.Begin(SetHold::Writer::kConversion, traceFileName_);
    // The reports first, which the boxes name as the recording's when it is
    // their holder; then the input, which no other writer may be writing.
    for (auto [beside, name] : {std::pair{&proBeside_, &proName_}, std::pair{&txtBeside_, &txtName_}}) {
        errno = 0;
        if (!beside->Open(*name)) return Failed(OpenFailure::kReport, name->c_str(), errno);
        if (beside->Standing() >= 0 && !Hold(beside->Standing(), name->c_str())) return -1;
    }
    return Hold(input, traceFileName_, true) ? 0 : -1;
}

int TraceSession::MakeRecordingFiles() {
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
    // The set is held before anything of it is emptied: a set that another
    // writer holds (a conversion of it, another copy's recording) keeps its
    // bytes.
    hold_.Begin(SetHold::Writer::kRecording, traceFileName_);
    for (size_t i = 0; i < 2; ++i) {
        const int fd = reports[i].second ? reports[i].second->Descriptor() : unwritten[i].fd;
        if (fd >= 0 && !Hold(fd, reports[i].first->c_str())) return -1;
    }
    // The trace file, held before it is emptied. A record may come from the
    // link meanwhile. One that is no regular file refuses the open before a
    // report is emptied; one that cannot be made for another reason is said
    // by the open.
    if (traceFileName_[0]) {
        std::lock_guard<std::recursive_mutex> g(recordLock_);
        bool held = true;
        if (!traceFile_.Create(traceFileName_, env_.writeThrough,
                               [&](int fd) { return held = Hold(fd, traceFileName_, true); })) {
            if (!held) return -1;
            if (ls::platform::NoRegularFile(errno)) return Failed(OpenFailure::kReport, traceFileName_, errno);
        }
    }
    // What writers that died left beside the set's files goes with its first
    // write into their folder.
    TakeAbandonedBeside(traceFileName_[0] ? std::string(traceFileName_) : proName_.empty() ? txtName_ : proName_);
    // The reports start empty.
    for (size_t i = 0; i < 2; ++i) {
        if (reports[i].second) {
            reports[i].second->Empty();
        } else if (unwritten[i].fd >= 0 && ::ftruncate(unwritten[i].fd, 0) != 0) {
            // One that no text goes to and that cannot be cut stays as it is.
        }
    }
    reportsMade_ = true;
    return 0;
}

bool TraceSession::OpenReportWriters() {
    const bool conversion = connectionType_ == kNoConnection;
    const bool anyPro = !viewing_.protocols || !viewing_.capi || !viewing_.special;
    const bool anyTxt = viewing_.protocols || viewing_.capi || viewing_.special;
    auto open = [this, conversion](std::unique_ptr<TextFileWriter>& writer, const std::string& name,
                                   ReportBeside& beside, bool written) {
        errno = 0;
        // Both of a conversion's reports are made beside (their folder was
        // opened, and what stood there held, before): the one no text goes
        // to is put in place empty, as a recording's starts empty, unless a
        // note ends it.
        if (conversion && !name.empty() && !beside.Create()) {
            Failed(OpenFailure::kReport, name.c_str(), errno);
            return false;
        }
        if (!written && !conversion) return true;
        std::unique_ptr<TextFileWriter>& made = written ? writer : unwrittenReport_;
        made = std::make_unique<TextFileWriter>();
        errno = 0;
        if (conversion ? made->Adopt(name.c_str(), beside.Descriptor()) : made->Open(name.c_str())) {
            // A conversion cut short by a full disk still has room for the
            // line that says so.
            if (conversion) made->KeepNoteRoom();
            return true;
        }
        Failed(OpenFailure::kReport, name.c_str(), errno ? errno : !name.empty() ? ENAMETOOLONG : ENOENT);
        return false;
    };
    return open(proWriter_, proName_, proBeside_, anyPro) && open(txtWriter_, txtName_, txtBeside_, anyTxt);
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

} // namespace ls::recorder
