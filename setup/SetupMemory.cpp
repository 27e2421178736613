// The counted allocation of the installer.
#include "SetupMemory.h"

#include <atomic>
#include <cstdlib>

#include "Dialogs.h"

namespace ls::setup {

namespace {
std::atomic<int32_t> gLiveBlocks{0};
}

void* MemAlloc(uint32_t size) {
    if (size == 0) return nullptr;
    void* block = std::malloc(size);
    if (block) MemCountUp();
    return block;
}

int32_t MemFree(void* block) {
    if (!block) return gLiveBlocks.load();
    std::free(block);
    return MemCountDown();
}

// Blocks still out at this moment take the count below zero when they are freed later, and
// MemLeakBeep sounds for any count that is not 0.
void MemResetCount() { gLiveBlocks.store(0); }
int32_t MemCount() { return gLiveBlocks.load(); }
// fetch_add gives the value before the change, so 1 is added again: with 2 blocks out the call
// returns 3.
int32_t MemCountUp() { return gLiveBlocks.fetch_add(1) + 1; }
int32_t MemCountDown() { return gLiveBlocks.fetch_sub(1) - 1; }

void MemLeakBeep() {
    if (MemCount() != 0) ls::ui::Backend().Beep(0);
}

} // namespace ls::setup
