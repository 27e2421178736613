#pragma once
#include <cstdint>

#include "Liste.h"

// The installer's counted allocation: one process-wide count of the blocks
// handed out by MemAlloc and not yet given back to MemFree, so that the end
// of a run can tell a leak. The installer's lists allocate through it.
namespace ls::setup {

// A block of `size` bytes, counted; null for size 0 or when memory ran out
// (then nothing is counted).
void* MemAlloc(uint32_t size);
// Frees and counts down; null is ignored. Returns the count afterwards.
int32_t MemFree(void* block);
void MemResetCount();
int32_t MemCount();
int32_t MemCountUp();
int32_t MemCountDown();
// The warning sound when blocks are still out.
void MemLeakBeep();

// A list of the list library whose blocks come from MemAlloc. Its
// destructor removes the entries while MemFree is still the list's Free; a
// class above that releases more per entry removes them in its own.
template <class Base> class CountedList : public Base {
public:
    CountedList() = default;
    ~CountedList() override { this->RemoveAll(0); }
    void* Alloc(uint32_t size) override { return MemAlloc(size); }
    void Free(void* block) override { MemFree(block); }
};

using SetupListe = CountedList<LISTE>;

} // namespace ls::setup
