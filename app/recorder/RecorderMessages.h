#pragma once
#include <cstdint>

#include "UiTypes.h"

// The private window messages and the command ids through which the
// sessions, the trace sources and the decode thread talk to the main window.
namespace ls::recorder {

namespace wm {
inline constexpr uint32_t kSourceEvent = 0x8001;   // lParam: SourceEvent*, freed by the main window
inline constexpr uint32_t kFilterButtons = 0x8002; // lParam: on/off
inline constexpr uint32_t kLoginRefused = 0x8005;  // lParam: the MAINT_AUTHENT result
// From the decode thread of a conversion; wParam 1: no trace file; lParam:
// the errno of the report write that stopped it, 0 for none
// (TraceSession::FailedReport names the report).
inline constexpr uint32_t kConversionDone = 0x8006;
inline constexpr uint32_t kServiceNotice = 0x8007;
// Ours: the recording's trace file has stored no record for a while, as
// records kept coming (the disk stays full); the main window ends it.
inline constexpr uint32_t kDiskFull = 0x8008;
// Ours: the recording session's link has connected and logged in, or failed
// to (TraceSession::BeginOpen); the window calls FinishOpen.
inline constexpr uint32_t kSourceOpened = 0x8020;
// Ours: a second copy of the program asked this one to come to the front.
inline constexpr uint32_t kBringToFront = 0x8010;
// Ours: a signal asks the program to end (SIGTERM, SIGINT, SIGHUP), or the
// display is gone; wParam: the EndCause (TraceSession.h), kStopSignal (0) or
// kDisplayLost.
inline constexpr uint32_t kEndBySignal = 0x8011;
// Ours: the stopped recording's close, which runs on a thread of its own,
// has ended.
inline constexpr uint32_t kRecordingClosed = 0x8012;
} // namespace wm

// The main window's command ids: its menu 100, toolbar and accelerators.
namespace cmd {
inline constexpr uint16_t kRunWizard = 11;
inline constexpr uint16_t kOpenTextFile = 12;
inline constexpr uint16_t kConvertTraceFile = 13;
inline constexpr uint16_t kPrintTextFile = 14;
inline constexpr uint16_t kProgram1 = 15; // kProgram1 + n - 1: program n, 1 or 2
inline constexpr uint16_t kProgram2 = 16;
inline constexpr uint16_t kExit = 17;
inline constexpr uint16_t kStartRecording = 21;
inline constexpr uint16_t kStopRecording = 22;
inline constexpr uint16_t kStatusBar = 31;
inline constexpr uint16_t kGerman = 41;
inline constexpr uint16_t kEnglish = 42;
inline constexpr uint16_t kProgramOptions = 43;
inline constexpr uint16_t kAutoSave = 44;
inline constexpr uint16_t kSaveSettings = 45;
inline constexpr uint16_t kInfo = 51;
inline constexpr uint16_t kQuickHelp = 52;
// Accelerators only, no menu entry.
inline constexpr uint16_t kNextPriorityClass = 9001;
inline constexpr uint16_t kNextSaveMode = 9002;
inline constexpr uint16_t kNextThreadPriority = 9003;
} // namespace cmd

} // namespace ls::recorder
