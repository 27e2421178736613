// The program's trace sources.
#include "ProgramSources.h"

#include <cstring>

namespace ls::recorder {

// Answers as a source factory that has no source to give: both makers return null, the open test
// returns 0x1009, and the profile comes back zeroed.
std::unique_ptr<TraceLinkSource> ProgramSources::MakeLink(uint16_t, const char*, uint16_t) { return nullptr; }

std::unique_ptr<CapiSource> ProgramSources::MakeCapi() { return nullptr; }

uint32_t ProgramSources::CapiOpenTest(const char*, const char*) { return 0x1009; }

void ProgramSources::GetCapiProfileInfo(uint16_t, uint8_t (&profile)[64], const char*, const char*) {
    std::memset(profile, 0, sizeof profile);
}

} // namespace ls::recorder
