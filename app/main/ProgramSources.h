#pragma once
#include "QipcCalls.h"
#include "TraceSources.h"

// The trace sources the program has: a recording asks this factory for its
// link or CAPI source.
namespace ls::recorder {

class ProgramSources : public SourceFactory {
public:
    // `localLink` are the functions of the shared-memory link library that a
    // local link (connection type 1) calls: the program gives the library
    // linked into it (ls::service::LinkedQipcCalls), tests one loaded under
    // a prefix of their own. The table is copied.
    explicit ProgramSources(const ls::service::QipcCalls& localLink) : localLink_(localLink) {}

    // The trace-service link of connection type 1 (the local service) or 2
    // (the remote one at `ipAddress` and `port`); none for other types.
    std::unique_ptr<TraceLinkSource> MakeLink(uint16_t connectionType, const char* ipAddress, uint16_t port) override;
    // The CAPI trace source.
    std::unique_ptr<CapiSource> MakeCapi() override;
    uint32_t CapiOpenTest(const char* library, const char* device) override;
    // With the CAPI functions' own boxes.
    void GetCapiProfileInfo(uint16_t controller, uint8_t (&profile)[64], const char* library,
                            const char* device) override;

private:
    ls::service::QipcCalls localLink_;
};

} // namespace ls::recorder
