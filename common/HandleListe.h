#pragma once
#include <cstdint>
#include <unordered_map>

#include "Liste.h"

// One entry per protocol trace channel handle met in a trace file.
struct HandleEntry {
    uint16_t size = 0; // the entry's own size, set by AddHandle
    uint32_t handle = 0;
    uint16_t b1 = 0;
    uint16_t b2 = 0;
    uint16_t b3 = 0;
    uint16_t firstFrameValue = 0xFFFF;  // record offset 34 when the fixed part is 40 bytes
    uint16_t secondFrameValue = 0xFFFF; // record offset 32 under the same condition
};

// The handles seen, newest first, at most one entry per handle. Each operation
// holds the list's lock for its whole course. Handles are found through an
// index of the list's nodes, so adding costs the same however many handles
// the list holds; a change made through the general list operations is seen
// and the index built again.
class HandleListe : public LISTE {
public:
    // The front end passes the size of a HandleEntry; the list always stores
    // whole entries.
    explicit HandleListe(uint32_t entrySize);
    ~HandleListe() override;

    // Stores a copy of the entry at the front. An entry already held for the
    // handle is refilled and moved to the front instead, so only a new handle
    // allocates.
    void AddHandle(const HandleEntry* entry);
    // The entry for the handle with the cursor on it, or none.
    HandleEntry* FindHandle(uint32_t handle);
    HandleEntry* GetEntry(uint32_t position); // 1-based; none outside 1..Count()
    void RemoveHandle(uint32_t handle);       // every entry with the handle
    uint32_t Count() const { return uint32_t(LISTE::Count()); }

private:
    // The node holding the handle's first entry, or none; without an index
    // (no memory for it) the list is searched.
    Node* NodeOf(uint32_t handle);
    void Index(uint32_t handle, Node* node);

    std::unordered_map<uint32_t, Node*> index_;
    uint32_t indexedAt_ = 0; // the list's change count the index reflects
    bool indexed_ = true;
};
