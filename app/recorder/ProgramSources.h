#pragma once
#include "TraceSources.h"

// The trace sources the program has: a recording asks this factory for its
// link or CAPI source. A source this version does not have is none, and
// the recording's open fails with its box.
namespace ls::recorder {

class ProgramSources : public SourceFactory {
public:
    // None yet: the trace-service client is not part of this version.
    std::unique_ptr<TraceLinkSource> MakeLink(uint16_t connectionType, const char* ipAddress, uint16_t port) override;
    // The CAPI trace source.
    std::unique_ptr<CapiSource> MakeCapi() override;
    uint32_t CapiOpenTest(const char* library, const char* device) override;
    // With the CAPI functions' own boxes.
    void GetCapiProfileInfo(uint16_t controller, uint8_t (&profile)[64], const char* library,
                            const char* device) override;
};

} // namespace ls::recorder
