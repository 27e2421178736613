#pragma once
#include <atomic>
#include <chrono>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "Event.h"
#include "RecorderPaths.h"
#include "RecordingLife.h"
#include "ReportFiles.h"
#include "Resources.h"
#include "Ruzerov.h"
#include "TraceSessionBase.h"

// One recording or one conversion: the trace file, the two reports, the
// decoding core's front end with the user's option set, the trace source,
// and the decode thread that turns the trace file into report text while it
// grows.
//
// Recording: Open, StartMonitor, records flow (OnLinkData on the link's
// dispatch thread, OnSourceEvent on the main window's thread), Stop, Close.
// Conversion: Open with connection type 0, StartConversion, the decode
// thread runs to the end of the file and posts wm::kConversionDone, Close.
// Every owner calls Close before it deletes a session. The code follows
// that life, a file a step (TraceSession.cpp names them).
namespace ls::recorder {

// What a session is given besides the arguments of Open.
struct SessionEnvironment {
    SourceFactory* sources = nullptr; // the trace sources; none: a session without source
    // The recording's life that the main window keeps, which the session's
    // open, the link's loss and the CAPI connection's end change. None: the
    // session keeps one of its own, and an ended CAPI connection restarts
    // nothing (nobody would start the next recording).
    RecordingLife* life = nullptr;
    bool writeThrough = false; // Options/TraceFileWriteThrough
    const ls::ui::ResourceLibrary* language = nullptr;
    // A recording whose trace file stores no record for this long, while
    // records keep coming, tells the main window (wm::kDiskFull).
    unsigned diskFullLimitMs = 30000;
};

// Where the decode thread puts a text: the .pro or the .txt report.
class ReportSink {
public:
    virtual ~ReportSink() = default;
    virtual void ToPro(const char* text) = 0;
    virtual void ToTxt(const char* text) = 0;
    // The texts of one record have been routed.
    virtual void EndRecord() {}
};

// Routes the three texts of one call of the decoding core by its result and
// the viewing flags (0: the .pro report, 1: the .txt report); each text
// written is cleared, empty ones are skipped.
void RouteTexts(uint32_t result, const ViewingModus& flags, char* text1, char* text2, char* text3, ReportSink& sink);

class TraceSession : public TraceSessionBase {
public:
    static constexpr uint32_t kTextSize = 30000;
    enum SessionKind : uint32_t { kRecording = 1, kConversion = 2 };
    enum SaveMode : uint16_t { kTemporaryOnly = 0, kBinaryOnly = 1, kNormal = 2, kCapiFile = 3 };
    // The kind of connection (TypeOfConnection): none for a conversion, the
    // trace service here or over TCP, or one of the CAPI 2.0 kinds.
    enum ConnectionType : uint16_t {
        kNoConnection = 0,
        kLocalService = 1,
        kRemoteService = 2,
        kCapiController = 3,
        kCapiWithDeviceLogin = 4,
        kCapiOther = 5,
    };
    // A trace service, here or over TCP.
    static constexpr bool IsTraceService(uint16_t type) { return type == kLocalService || type == kRemoteService; }
    static constexpr bool IsCapi(uint16_t type) { return type >= kCapiController && type <= kCapiOther; }
    // The CAPI kind for which the user types no login (the wizard has no
    // login page for it): kCapiController, which takes the machine's.
    static constexpr bool IsCapiWithoutLogin(uint16_t type) { return type == kCapiController; }
    // The kinds that take the machine's maintenance login (from the
    // registry) instead of one the user types: the local trace service and
    // the CAPI kind without login.
    static constexpr bool UsesMaintenanceLogin(uint16_t type) {
        return type == kLocalService || IsCapiWithoutLogin(type);
    }
    // Open's refusal of a conversion whose report would replace its input.
    static constexpr int kReportIsInput = -3;
    // StartFileConversion's refusal of a conversion whose report is held by
    // the recording of this program that has not ended.
    static constexpr int kReportIsRecordings = -4;

    explicit TraceSession(const SessionEnvironment& environment);
    // Does not close: the owner calls Close first.
    ~TraceSession() override;

    // What Open is given. A name may be absent (null, or "" for the names
    // of the report set): a recording gives all of them, a conversion no
    // CAPI interface, no device path and no IP address.
    struct OpenRequest {
        ls::ui::WindowHandle owner = ls::ui::kNoWindow;
        uint32_t sessionKind = kRecording;   // handed on to the CAPI source
        const char* capiInterface = nullptr; // the CAPI interface library
        const char* devicePath = nullptr;    // "\\.\" and the device name
        ReportSet reports{};                 // the .pro, .txt and trace file names
        TraceSettings settings{};
        uint32_t viewingFlags = 0; // ViewingModus::Packed
        uint16_t saveMode = kNormal;
        uint16_t connectionType = kNoConnection; // a ConnectionType
        uint16_t port = 0;
        const char* ipAddress = nullptr;
        const char* applicationName = nullptr; // null: the product's name
    };
    // 0 on success; -1, kReportIsInput, or the CAPI source's open result. A
    // recording opens its source first (the link connected and logged in)
    // and replaces its report set only then: an open that fails leaves the
    // files of an earlier recording as they were. The files of the set are
    // held (SetHold) before any of them is changed, until the session's
    // last write: a set that another writer holds fails the open (kHeld)
    // with nothing changed.
    int Open(const OpenRequest& request);
    // Open in two steps, so that the caller need not wait for the trace
    // service: for a link (connection types 1 and 2) the connect, login and
    // list run on a thread of the session's own, and kOpening says so; the
    // owner window gets wm::kSourceOpened when they are done and then calls
    // FinishOpen, which opens the files as Open does. A Close meanwhile
    // gives the open up at once: the link is cancelled, which ends the wait
    // of its step. Other sessions are opened at once, with Open's result.
    // The life's phase is kOpening from there until FinishOpen.
    static constexpr int kOpening = -2;
    int BeginOpen(const OpenRequest& request);
    int FinishOpen();
    // The open made the session's files (a recording's replace its report set).
    bool FilesMade() const { return reportsMade_; }
    // What the connect and the login may each take.
    static constexpr unsigned kLinkTimeoutMs = 5000;
    // The state: 0 when started.
    int StartMonitor(uint8_t controller);
    bool StartConversion();
    // Waits until a conversion's decode thread has ended (for callers
    // without a window to be told).
    void WaitForConversion();

    // Why the last Open failed, for the box that says so.
    struct OpenFailure {
        enum Kind {
            kNone,
            kReport,         // a report, or a recording's trace file, cannot be opened for writing
                             // (`file`, `error`: ENODEV or EISDIR for one that is no regular file)
            kInput,          // a conversion's trace file cannot be read (`file`, `error`)
            kConnect,        // the link cannot connect (`error`: the system's reason, or 0)
            kLogin,          // the service refused the login (`status`)
            kLoginNoReply,   // no answer to the login within kLinkTimeoutMs
            kLoginClosed,    // the connection closed before the login's answer
            kLoginMalformed, // the login's answer was malformed
            kLoginBusy,      // the client was busy with another request
            kNoSource,       // the service has no trace source of the device's name (`file`: the name)
            kNameTooLong,    // a name (`file`) longer than its field holds (`limit` characters)
            kHeld,           // a file of the set (`file`) is held by another writer (`holder`)
            kOther,
        } kind = kNone;
        std::string file;
        int error = 0;
        uint16_t status = 0;
        size_t limit = 0;
        SetHold::Holder holder;
    };
    const OpenFailure& LastOpenFailure() const { return failure_; }
    // A conversion whose file is no trace file: its first record could not
    // be read. The decode thread ends without decoding anything, and nothing
    // of it is put in the reports' place.
    bool NotATraceFile() const { return notTraceFile_.load(); }
    // A conversion that did not reach its input's end (a refused write, the
    // close): where earlier reports stood it put nothing in their place
    // (kEarlierKept), else its cut reports are in place and end with a line
    // that says so (kCutInPlace). Read once the decode thread has ended.
    enum class Cut { kNone, kCutInPlace, kEarlierKept };
    Cut ConversionCut() const { return cut_.load(); }
    // Lets the files of a conversion's set go, once the window has taken its
    // end (its decode thread has ended; Close lets them go as well).
    void LetSetGo() { hold_.Release(); }
    // The conversion ended at a record cut short or damaged: the report of
    // the protocol texts (ErrorReport) ends with the line that says so.
    bool EndedInError() const { return endedInError_.load(); }
    const std::string& ErrorReport() const { return viewing_.protocols ? txtName_ : proName_; }

    enum class EventOutcome { kHandled, kRestart };
    // kRestart: the CAPI connection ended without a stop by the user; the
    // session has stopped, closed, and posted the start command, and the
    // owner now empties its slot and deletes it.
    EventOutcome HandleSourceEvent(const SourceEvent& event);
    void OnSourceEvent(const SourceEvent& event) override { HandleSourceEvent(event); }
    uint16_t OnLinkData(const uint8_t* message, size_t length) override;
    void OnConfirmation(const uint8_t* record, size_t length);
    uint16_t SendTraceMask(uint32_t accessFlags) override;
    int Stop() override;
    // CloseWithoutBox, then ShowCloseBox; 1.
    int Close() override;
    // Ends the session as Close does, but keeps the box of a trace file that
    // cannot be deleted for ShowCloseBox: a recording whose link still holds
    // many records closes on a thread of its own, as writing them can take
    // long, and boxes belong to the owner window's thread.
    void CloseWithoutBox();
    // Shows the box of a trace file that could not be deleted; for a
    // conversion that the close cut short (the program's end), which has no
    // box, a line on standard error says what became of its reports.
    void ShowCloseBox();
    // A recording through a link (whose close may have records to write).
    bool HasLink() const { return link_ != nullptr; }
    // The records the link has received and not yet handed on; any thread,
    // also during the close.
    uint64_t QueuedRecords();
    // Drops those records and the ones still to come instead of writing them
    // (the close then need not wait for them); they are counted and the
    // .pro report says how many and, by the cause of the first drop, why.
    // Any thread, also during the close.
    void DropQueuedRecords(EndCause cause = EndCause::kUserStop);
    // The running recording ends by `cause` rather than by the user's stop:
    // a fault (the display's loss) gets a .pro note that says so; a stop
    // signal, which ends it as File / Exit does, none. Any thread.
    void NoteEnd(EndCause cause);
    // The records dropped so; final once the close has ended.
    uint64_t DroppedRecords() const { return linkDropped_.load(); }
    // The trace file holds every record the source sent (none refused,
    // lost or dropped); read once the session is closed.
    bool TraceFileWhole() const;
    // The trace file ends early: its last write (a recording's end record,
    // say) was refused, by a full disk or a file-size limit. Read once the
    // session is closed.
    bool TraceFileCut() const { return traceCut_; }
    // The records the trace file holds (those written whole). Any thread.
    uint64_t StoredRecords() const { return recordsStored_.load(); }
    size_t WriteRecord(const uint8_t* record, uint16_t length, bool wake) override;

    // Queues a note line for the end of the .pro report: one fixed English
    // line, used only on a fault path, so that a normal run's reports stay as
    // they are. The notes follow the last decoded text: the decode thread
    // writes them when it ends, Close when no decode thread is left to. Any
    // thread may call it; a session without reports drops its notes.
    void AddReportNote(const char* line);

    void WriteBeginRecord();
    void WriteEndRecordOfSession();
    void WriteConnectRecordOfSession();

    // Records lost so far: those the trace file could not store, the data
    // messages the link received and could not hand on, and, for each
    // report, the records whose text it could not store. Any thread.
    uint64_t LostRecords() const;
    // True while the last write to the trace file or to a report was
    // refused. Any thread.
    bool StoreFailing() const;
    // The first refused write of a report: the errno (0: none) and the
    // report. A conversion stops at it (read once the decode thread has
    // ended); a recording's is known once the session is closed.
    int WriteError() const { return writeError_; }
    const char* FailedReport() const { return failedReport_; }
    const std::string& ProName() const { return proName_; }
    const std::string& TxtName() const { return txtName_; }
    // The reports the session writes its text to (those the viewing flags
    // need), .pro first.
    std::vector<std::string> WrittenReports() const;

    int State() const { return state_.load(); }
    // The running recording lost its link to the trace service (and asked
    // the window for the quiet stop).
    bool LinkLost() const { return lossReported_.load(); }
    const ZOLMProtokollDekodieren& Options() const { return options_; }
    bool HasDecoder() const { return ruzerov_ != nullptr; }
    bool DecodeThreadRunning() const { return decodeThread_.joinable(); }
    uint16_t DestinationId() const { return destinationId_; }

private:
    // The parts of an open: the request taken, the source opened (on the
    // open's thread for a link; 0 or the failure), the files made.
    void TakeRequest(const OpenRequest& request);
    int NamesFit(const ReportSet& reports);
    int OpenSource();
    // Ends an open that still waits for the service (its link cancelled)
    // and waits for its thread.
    void GiveUpOpen();
    // The link taken out of the session under linkLock_, to be ended by the
    // caller outside the lock.
    std::unique_ptr<TraceLinkSource> TakeLink();
    int OpenFiles();
    // A recording's files: the reports that no writer takes and the trace
    // file made, all of the set held, and the reports emptied; 0, or Open's
    // failure.
    int MakeRecordingFiles();
    // A conversion's input (open as `input`) and the reports there held
    // before anything is made; 0, or Open's failure.
    int HoldConversionSet(int input);
    // Holds the open file `fd` of the set, named `name`; false with Open's
    // failure (kHeld, or kReport with the system's reason).
    bool Hold(int fd, const char* name, bool trace = false);
    // Once a conversion has ended, its reports written beside take the place
    // of the reports of their names; one that converted nothing, or that was
    // `cutShort` where earlier reports stand, leaves those as they were.
    void PlaceReports(bool cutShort);
    static OpenFailure::Kind LoginFailure(uint16_t status, TraceLinkSource::LoginEnd end);
    void DecodeLoop();
    // A running recording's link is gone: the quiet stop, posted once.
    void ReportLostLink();
    bool OpenReportWriters();
    // Open's failure of that kind (-1), and its success (0).
    int Failed(OpenFailure::Kind kind, const char* file = nullptr, int error = 0);
    int Succeeded();
    // Queues the note that a conversion was cut short, for every report.
    void AddCutNote(const std::string& line);
    // Writes the notes queued so far to the .pro report (a cut note to
    // every report), once each; only the thread that writes the reports
    // calls it.
    void WriteReportNotes();
    // The end of the reports' text: what the writers hold goes to the files,
    // a loss gets its note, and the notes are written. Only the thread that
    // writes the reports calls it.
    void FinishReports();
    // The first refused write of a conversion's reports: the conversion stops.
    bool ConversionWriteFailed();
    // Keeps the first refused write of a report (writeError_, failedReport_);
    // true when there was one.
    bool TakeReportError();
    // A record the trace file could not store, and the errno of the refusal.
    void RecordNotStored(int error);
    // Why the records counted lost could not be stored, for the .pro note.
    std::string StoreRefusalReason() const;
    void CloseTraceFile();

    SessionEnvironment env_;
    RecordingLife ownLife_;         // without a main window's
    RecordingLife* life_ = nullptr; // env_.life, or ownLife_
    ZOLMProtokollDekodieren options_;
    std::unique_ptr<Ruzerov> ruzerov_;
    uint16_t saveMode_ = kNormal;
    std::string proName_;
    std::string txtName_;
    uint8_t controller_ = 1;
    std::unique_ptr<TextFileWriter> proWriter_;
    std::unique_ptr<TextFileWriter> txtWriter_;
    // A conversion's reports, written beside those of their names until PlaceReports.
    ReportBeside proBeside_, txtBeside_;
    // A conversion's report that no text goes to, for its notes.
    std::unique_ptr<TextFileWriter> unwrittenReport_;
    // The files of the set, held from before the first write to after the last.
    SetHold hold_;
    std::atomic<Cut> cut_{Cut::kNone};
    bool closedShort_ = false;        // the close cut the conversion short (its line not told yet)
    bool nothingStored_ = false;      // a conversion's reports refused its first write
    std::atomic<bool> stop_{false};   // end the decode loop now
    std::atomic<bool> finish_{false}; // end it once the file is decoded
    std::atomic<bool> lossReported_{false};
    ViewingModus viewing_;
    std::unique_ptr<char[]> text1_, text2_, text3_;
    std::thread decodeThread_;
    std::unique_ptr<ls::platform::Event> wake_;
    std::atomic<int> state_{-1};
    uint32_t sessionKind_ = kRecording;
    bool decoderHasFile_ = false; // the front end opened the trace file
    OpenFailure failure_;
    std::thread openThread_;
    std::atomic<bool> cancelOpen_{false}; // Close: the open's thread gives up
    int sourceResult_ = -1;               // OpenSource's, read once its thread has ended
    bool reportsMade_ = false;            // the open made this session's reports
    std::atomic<bool> notTraceFile_{false};
    std::atomic<bool> endedInError_{false};
    std::mutex noteLock_;
    struct Note {
        std::string line;
        bool everyReport; // a conversion's cut: each of its reports ends with it
    };
    std::vector<Note> notes_; // under noteLock_
    bool lossNoted_ = false;
    int writeError_ = 0;
    char failedReport_[kPathSize] = "";
    // The trace file's refused writes; the times under recordLock_.
    std::atomic<uint64_t> recordsNotStored_{0};
    std::atomic<uint64_t> recordsStored_{0};
    std::atomic<int> traceError_{0}; // the errno of the first refusal
    bool traceCut_ = false;
    std::atomic<uint64_t> linkLost_{0};
    std::atomic<uint64_t> linkDropped_{0};
    std::atomic<int> dropCause_{-1}; // the EndCause of the first drop; -1: none
    bool dropNoted_ = false;
    std::mutex linkLock_; // the link's removal at the close, against QueuedRecords and DropQueuedRecords
    int removeError_ = 0; // the errno of a trace file that could not be deleted
    std::atomic<bool> traceFailing_{false};
    std::chrono::steady_clock::time_point failingSince_{};
    bool diskFullTold_ = false;
};

// The callback every link of a recording is given: forwards a message with
// a body of more than 3 bytes to the current recording session.
int LinkCallback(const uint8_t* message, size_t length, uintptr_t value);
// Makes the session the one LinkCallback forwards to (null: none). Waits for
// a callback in progress, so after it returns the old session is not used.
void SetRecordingSession(TraceSession* session);

} // namespace ls::recorder
