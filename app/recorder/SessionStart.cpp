// The pre-check of a recording, the start-error box, and file conversions.
#include "SessionStart.h"

#include <cerrno>
#include <cstring>

#include "BoundedText.h"
#include "ConfigFiles.h"
#include "Dialogs.h"
#include "File.h"
#include "RecorderTexts.h"
#include "RegistryLookups.h"
#include "Utilities.h"
#include "Windows.h"

namespace ls::recorder {

using namespace ls::ui;

namespace {
const ResourceLibrary* Language(const RecorderState& s) { return s.settings ? s.settings->languageLibrary : nullptr; }
} // namespace

void ShowStartError(const RecorderState& state, uint32_t code) {
    const ResourceLibrary* lang = Language(state);
    std::string text = code == 0x1009   ? LanguageText(lang, 3825)
                       : code == 0x1109 ? LanguageText(lang, 3824)
                                        : LanguageText(lang, 3823, unsigned(code));
    if (state.settings && state.settings->devicePath[0]) text += LanguageText(lang, 3830, state.settings->devicePath);
    MessageBox(state.mainWindow, text, LanguageText(lang, 2201), mb::kOk | mb::kIconError);
}

uint32_t CheckStartRecording(RecorderState& state) {
    RecorderSettings& s = *state.settings;
    const ResourceLibrary* lang = Language(state);
    state.madeFiles.clear();
    const bool userStart = state.startCounter == 0;
    if (state.startCounter == 0 && s.isdnFilterLevel == 0 && s.appFilterLevel == 0) {
        // Named as the level's column names it (text 3884).
        MessageBox(state.mainWindow, LanguageText(lang, 3813, TextOrBlank(lang, 3884)), LanguageText(lang, 2201),
                   mb::kOk | mb::kIconInformation);
        return 3813;
    }
    if (state.startCounter == 0) {
        // The folder of the report sets may have gone, or been set anew in the
        // options: it is made now, and one that cannot be is said as such.
        if (!ls::platform::MakeFolders(s.dataPath)) {
            const int error = errno;
            MessageBox(state.mainWindow, LanguageText(lang, 3815, s.dataPath, ReasonText(lang, error).c_str()),
                       LanguageText(lang, 2201), mb::kOk | mb::kIconError);
            return 2;
        }
        if (!CheckDiskSpace(state.mainWindow, s.dataPath, *state.freeSpace, lang)) return 2;
    }

    if (state.startCounter != 0 && TraceSession::IsCapi(s.connectionType) && state.sources) {
        const uint32_t open = state.sources->CapiOpenTest(s.capiInterface, s.devicePath);
        if (open) {
            ShowStartError(state, open);
            return open | 0x80000000u;
        }
        if (s.connectionType == TraceSession::kCapiController || s.connectionType == TraceSession::kCapiOther) {
            state.sources->GetCapiProfileInfo(0, state.capiProfile, s.capiInterface, s.devicePath);
            if (!state.capiProfile[0] && !state.capiProfile[1] && !state.capiProfile[2] && !state.capiProfile[3]) {
                Backend().BringToFront(state.mainWindow);
                MessageBox(state.mainWindow, LanguageText(lang, 3809), LanguageText(lang, 2201),
                           mb::kOk | mb::kIconError);
                return 3809;
            }
        }
    }

    // A set has one writer at a time: one whose files a conversion, or a
    // recording of another copy of the program, holds waits for its end
    // (a conversion's reports are put in place then). Asked before anything
    // is made, and again by the session's open, which holds the files.
    const std::string pro = ReportName(s.dataPath, s.reportNumber, "pro"),
                      txt = ReportName(s.dataPath, s.reportNumber, "txt"),
                      cdm = ReportName(s.dataPath, s.reportNumber, "cdm");
    SetHold::Holder holder;
    if (HeldFile({&pro, &txt, &cdm}, &holder)) {
        const std::string text = holder.ours && holder.writer == SetHold::Writer::kConversion
                                     ? LanguageText(lang, 3835, holder.trace.c_str(), int(s.reportNumber))
                                     : LanguageText(lang, 3848, int(s.reportNumber), s.dataPath);
        MessageBox(state.mainWindow, text, LanguageText(lang, 2201), mb::kOk | mb::kIconError);
        return 3835;
    }

    // A user start and an automatic restart alike take the next report set,
    // so a restart never replaces the files of the recording before it.
    ReportSetChoice choice;
    choice.dataPath = s.dataPath;
    choice.reportNumber = s.reportNumber;
    choice.quiet = state.life.Quiet();
    choice.overwrite = s.overwrite;
    choice.language = lang;
    // An automatic restart removes nothing it finds or makes.
    if (userStart) choice.made = &state.madeFiles;
    if (!PrepareReportFiles(choice, state.reports)) return 1;
    if (state.startCounter == 0) state.startCounter = 1;

    if (TraceSession::UsesMaintenanceLogin(s.connectionType) && state.registry) {
        char password[80], user[80];
        const int found = GetMaintenanceLogin(*state.registry, DeviceNameOf(s.devicePath), password, user);
        s.trace.password[0] = s.trace.userName[0] = 0;
        ls::BoundedAppend(s.trace.password, sizeof s.trace.password, password);
        ls::BoundedAppend(s.trace.userName, sizeof s.trace.userName, user);
        memset(password, 0, sizeof password);
        if (found == -1)
            MessageBox(state.mainWindow, LanguageText(lang, 3805), LanguageText(lang, 2201), mb::kOk | mb::kIconError);
        if (found != 0) {
            state.startCounter = 0;
            RemoveMadeFiles(state.madeFiles);
            return 5;
        }
    }
    return 0;
}

void ReportSetTaken(RecorderState& state) {
    RecorderSettings& s = *state.settings;
    if (state.statusText) state.statusText(LanguageText(Language(state), 3853, int(s.reportNumber)));
    s.reportNumber = uint16_t(s.reportNumber >= 5 ? 1 : s.reportNumber + 1);
    WriteReportNumber(s);
    state.madeFiles.clear(); // they are the recording's now
}

std::string WithExtension(const std::string& name, const char* extension) {
    const size_t slash = name.find_last_of('/');
    const size_t dot = name.find_last_of('.');
    const bool hasExtension = dot != std::string::npos && (slash == std::string::npos || dot > slash);
    return (hasExtension ? name.substr(0, dot) : name) + extension;
}

std::string OpenFailureReason(const ResourceLibrary* lang, const TraceSession::OpenFailure& f, uint16_t connectionType,
                              const char* ipAddress, uint16_t port) {
    using F = TraceSession::OpenFailure;
    switch (f.kind) {
    case F::kConnect:
        // The socket refuses a text that is no IPv4 address with EINVAL.
        if (connectionType == TraceSession::kRemoteService && f.error == EINVAL)
            return LanguageText(lang, 3906, ipAddress ? ipAddress : "");
        if (connectionType == TraceSession::kRemoteService)
            return LanguageText(lang, 3840, ipAddress ? ipAddress : "", unsigned(port),
                                ReasonText(lang, f.error ? f.error : ECONNREFUSED).c_str());
        return LanguageText(lang, 3841);
    case F::kLogin: return LanguageText(lang, 3842, unsigned(f.status));
    case F::kLoginNoReply: return LanguageText(lang, 3910, TraceSession::kLinkTimeoutMs / 1000);
    case F::kLoginClosed: return LanguageText(lang, 3911);
    case F::kLoginMalformed: return LanguageText(lang, 3912);
    case F::kLoginBusy: return LanguageText(lang, 3913);
    case F::kNoSource: return f.file.empty() ? LanguageText(lang, 3844) : LanguageText(lang, 3843, f.file.c_str());
    case F::kReport:
        // A file of a recording's set that has become no regular file since
        // the start looked at it is said as the start says it.
        if (connectionType != TraceSession::kNoConnection && ls::platform::NoRegularFile(f.error))
            return LanguageText(lang, 3819, f.file.c_str());
        return LanguageText(lang, 3845, f.file.c_str(), ReasonText(lang, f.error).c_str());
    case F::kInput: return LanguageText(lang, 3846, f.file.c_str(), ReasonText(lang, f.error).c_str());
    case F::kNameTooLong: return PathTooLongText(lang, f.file, f.limit);
    case F::kHeld: return LanguageText(lang, 3847, f.file.c_str());
    default: return std::string();
    }
}

std::unique_ptr<TraceSession> StartFileConversion(WindowHandle owner, const char* input,
                                                  const RecorderSettings& settings, const SessionEnvironment& env,
                                                  int* openResult, TraceSession::OpenFailure* failure) {
    if (openResult) *openResult = -1;
    if (failure) {
        *failure = TraceSession::OpenFailure{};
        failure->kind = TraceSession::OpenFailure::kOther;
    }
    if (!input || !input[0]) return nullptr;
    const std::string name = input;
    const size_t n = name.size();
    const bool cap = n >= 4 && name.compare(n - 4, 4, ".cap") == 0;
    // No CAPI interface, device path or IP address: connection type 0 reads
    // the trace file.
    const TraceSession::OpenRequest request{
        .owner = owner,
        .sessionKind = TraceSession::kConversion,
        .reports = {WithExtension(name, ".pro"), WithExtension(name, ".txt"), name},
        .settings = settings.trace,
        .viewingFlags = settings.viewing.Packed(),
        .saveMode = cap ? TraceSession::kCapiFile : TraceSession::kNormal,
        .connectionType = TraceSession::kNoConnection,
        .port = 0,
        .applicationName = settings.applicationName,
    };
    auto session = std::make_unique<TraceSession>(env);
    int result = session->Open(request);
    const TraceSession::OpenFailure& why = session->LastOpenFailure();
    // A report that this program's recording holds: the recording writes it
    // itself (a conversion would have its text replaced on the recording's
    // next write, or replace the recording's own).
    if (why.kind == TraceSession::OpenFailure::kHeld && why.holder.ours &&
        why.holder.writer == SetHold::Writer::kRecording &&
        (why.file == request.reports.pro || why.file == request.reports.txt)) {
        result = TraceSession::kReportIsRecordings;
        MessageBox(owner, LanguageText(env.language, 3833, why.file.c_str(), why.holder.trace.c_str()),
                   LanguageText(env.language, 2201), mb::kOk | mb::kIconError);
    }
    if (openResult) *openResult = result;
    if (failure) *failure = why;
    if (result == TraceSession::kReportIsInput) {
        const ReportSet& r = request.reports;
        const std::string& same = name == r.txt ? r.txt : r.pro;
        MessageBox(owner, LanguageText(env.language, 3831, same.c_str()), LanguageText(env.language, 2201),
                   mb::kOk | mb::kIconError);
    }
    if (result != 0 || !session->StartConversion()) {
        session->Close();
        return nullptr;
    }
    return session;
}

std::string ConversionCutText(const ResourceLibrary* lang, const TraceSession& conversion) {
    switch (conversion.ConversionCut()) {
    case TraceSession::Cut::kEarlierKept:
        return LanguageText(lang, 3849, conversion.ProName().c_str(), conversion.TxtName().c_str());
    case TraceSession::Cut::kCutInPlace: return LanguageText(lang, 3865);
    default: return std::string();
    }
}

} // namespace ls::recorder
