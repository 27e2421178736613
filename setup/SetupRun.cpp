// The installer's one run state.
#include "SetupRun.h"

#include <memory>

namespace ls::setup {

namespace {
std::unique_ptr<SetupRun>& Instance() {
    static std::unique_ptr<SetupRun> run = std::make_unique<SetupRun>();
    return run;
}
} // namespace

SetupRun& Run() { return *Instance(); }

void ResetRun() { Instance() = std::make_unique<SetupRun>(); }

} // namespace ls::setup
