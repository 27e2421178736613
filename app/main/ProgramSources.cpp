// The program's trace sources.
#include "ProgramSources.h"

#include "CapiAccess.h"
#include "CapiTraceSource.h"
#include "TraceLink.h"

namespace ls::recorder {

std::unique_ptr<TraceLinkSource> ProgramSources::MakeLink(uint16_t connectionType, const char* ipAddress,
                                                          uint16_t port) {
    // The table goes along whatever the connection type; a link over TCP makes no use of it, so an
    // empty table does there.
    return ls::service::MakeTraceLink(connectionType, ipAddress, port, localLink_);
}

std::unique_ptr<CapiSource> ProgramSources::MakeCapi() { return std::make_unique<ls::capi::CapiTraceSource>(); }

uint32_t ProgramSources::CapiOpenTest(const char* library, const char* device) {
    // The qualification matters: the bare name would find this member first and call itself
    // without end.
    return ls::capi::CapiOpenTest(library, device);
}

// The array reference makes the compiler refuse any buffer that is not exactly 64 bytes.
void ProgramSources::GetCapiProfileInfo(uint16_t controller, uint8_t (&profile)[64], const char* library,
                                        const char* device) {
    ls::capi::GetCapiProfileInfo(controller, profile, library, device, true);
}

} // namespace ls::recorder
