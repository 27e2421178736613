#include "HandleListe.h"

#include <cstdint>

HandleListe::HandleListe(uint32_t) {}

HandleListe::~HandleListe() { RemoveAll(1); }

HandleEntry* HandleListe::FindHandle(uint32_t handle) {
    Lock();
    HandleEntry* found = nullptr;
    for (auto* e = static_cast<HandleEntry*>(First(1)); e; e = static_cast<HandleEntry*>(Next(1))) {
        if (e->handle == handle) {
            found = e;
            break;
        }
    }
    Unlock();
    return found;
}

void HandleListe::AddHandle(const HandleEntry* entry) {
    if (!entry) return;
    Lock();
    if (HandleEntry* held = FindHandle(entry->handle)) {
        *held = *entry;
        held->size = sizeof(HandleEntry);
        // Bring the refilled block to the front by exchanging data pointers
        // back to the first node; the cursor ends on position 1 with it.
        for (Node* node = CurrentNode(); node->prev; node = node->prev) SwapData(node, node->prev);
        First(1);
    } else {
        HandleEntry copy = *entry;
        copy.size = sizeof(HandleEntry);
        First(1);
        Insert(&copy, sizeof copy, 1);
    }
    Unlock();
}

HandleEntry* HandleListe::GetEntry(uint32_t position) {
    if (position < 1 || position > Count()) return nullptr;
    return static_cast<HandleEntry*>(GoTo(int32_t(position), 1));
}

void HandleListe::RemoveHandle(uint32_t handle) {
    Lock();
    while (FindHandle(handle)) RemoveCurrent(1);
    Unlock();
}
