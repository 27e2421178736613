#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "Registry.h"
#include "ReportFiles.h"
#include "Settings.h"
#include "TraceSession.h"

// What happens around a session's life that is not the session's own: the
// pre-check before a recording starts, the start-error box, and the
// conversion of a stored trace file as the convert command runs it.
namespace ls::recorder {

// The main window's state that the pre-check reads and changes.
struct RecorderState {
    RecorderSettings* settings = nullptr;
    ls::ui::WindowHandle mainWindow = ls::ui::kNoWindow;
    // 0 before a start by the user; counts the automatic restarts.
    uint16_t startCounter = 0;
    // The recording's life, which the recording's session shares.
    RecordingLife life;
    // The files of the report set that a start by the user made (none of
    // them existed before): a start that fails removes them again.
    std::vector<std::string> madeFiles;
    // The names of the report set in use.
    ReportSet reports;
    uint8_t capiProfile[64] = {};
    SourceFactory* sources = nullptr;
    FreeSpaceSource* freeSpace = &SystemFreeSpace();
    const ls::platform::Registry* registry = nullptr;
    // Shows a text in part 0 of the status bar.
    std::function<void(const std::string&)> statusText;
};

// Before a recording: 0 to go on, else a code (3813 no filter level, 2 no
// disk space, 3835 another writer holds a file of the set: this program's
// conversion, box 3835, or one of another copy, box 3848; 1 no report files,
// 5 no maintenance login, 3809 no CAPI controller, or the CAPI open test's
// result with bit 31 set). Every start,
// the automatic restart too, names the next report set in `reports`; a start
// by the user keeps the names of the files it made in `madeFiles` (and
// removes them itself when it refuses after making them).
uint32_t CheckStartRecording(RecorderState& state);
// The recording's session has replaced the files of the set the pre-check
// named, and starts: status part 0 says so (3853), and the report number
// moves on (from 5 to 1) and is written to the settings file at once, so that
// the next start, also one after a crash, takes the next set. A start that
// fails before its files are replaced takes no set.
void ReportSetTaken(RecorderState& state);

// The box for a result of the CAPI open test (caption 2201).
void ShowStartError(const RecorderState& state, uint32_t code);

// Why an open failed, as a line for the box that says it ("" when the
// failure gives no reason): the address or the link, the system's reason, the
// refused or unanswered login, the missing trace source, the report or trace
// file (a recording's that is no regular file with text 3819).
std::string OpenFailureReason(const ls::ui::ResourceLibrary* language, const TraceSession::OpenFailure& failure,
                              uint16_t connectionType, const char* ipAddress, uint16_t port);

// The convert command without its dialog: the reports are the input's name
// with the extension replaced by ".pro" and ".txt"; a ".cap" input is a CAPI
// trace file. Opens a conversion session and starts it; the session, or
// null when it could not be opened or started. A report that would replace
// the input shows box 3831 with its name, one that the recording of this
// program that runs or is being closed holds (it writes its reports itself,
// however the report is named now) box 3833
// (TraceSession::kReportIsRecordings). Other failures are the caller's box
// 3828, `failure` says why (a file another writer holds: kHeld).
std::unique_ptr<TraceSession> StartFileConversion(ls::ui::WindowHandle owner, const char* input,
                                                  const RecorderSettings& settings, const SessionEnvironment& env,
                                                  int* openResult = nullptr,
                                                  TraceSession::OpenFailure* failure = nullptr);
// What the box at a conversion's end adds when the conversion did not reach
// its input's end: that nothing took the earlier reports' place (3849), or
// that the reports in place are cut and say so (3865); "" otherwise.
std::string ConversionCutText(const ls::ui::ResourceLibrary* language, const TraceSession& conversion);
// The input's name with its extension (the part behind the last '.' of the
// last path part) replaced by `extension` (".pro").
std::string WithExtension(const std::string& name, const char* extension);

} // namespace ls::recorder
