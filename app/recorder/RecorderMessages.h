#pragma once
#include <cstdint>

#include "UiTypes.h"

// The private window messages and the command ids through which the
// sessions, the trace sources and the decode thread talk to the main window.
namespace ls::recorder {

namespace wm {
inline constexpr uint32_t kSourceEvent = 0x8001;       // lParam: SourceEvent*, freed by the main window
inline constexpr uint32_t kFilterButtons = 0x8002;     // lParam: on/off
inline constexpr uint32_t kLoginRefused = 0x8005;      // lParam: the MAINT_AUTHENT result
inline constexpr uint32_t kConversionDone = 0x8006;    // from the decode thread of a conversion; wParam 1: no trace file
inline constexpr uint32_t kServiceNotice = 0x8007;
// Ours: a second copy of the program asked this one to come to the front.
inline constexpr uint32_t kBringToFront = 0x8010;
// Ours: a signal asks the program to end (SIGTERM, SIGINT, SIGHUP).
inline constexpr uint32_t kEndBySignal = 0x8011;
} // namespace wm

namespace cmd {
inline constexpr uint16_t kStartRecording = 21;
inline constexpr uint16_t kStopRecording = 22;
} // namespace cmd

} // namespace ls::recorder
