/*
 * Stores entries by handle in a linked list and finds them through a hash index of its nodes.
 * NodeOf compares the list's change count with the one noted for the index and rebuilds when they
 * differ. AddHandle updates the index and that count itself, so its own changes cost no rebuild.
 */
#include "HandleListe.h"

#include <cstdint>
#include <new>

HandleListe::HandleListe(uint32_t) {}

HandleListe::~HandleListe() { RemoveAll(1); }

HandleListe::Node* HandleListe::NodeOf(uint32_t handle) {
    if (!indexed_ || indexedAt_ != Changes()) {
        // Built again from the list as it stands; the first entry of a handle wins.
        index_.clear();
        indexed_ = true;
        try {
            for (Node* n = FirstNode(); n; n = n->next)
                if (n->data) index_.emplace(static_cast<HandleEntry*>(n->data)->handle, n);
        } catch (const std::bad_alloc&) {
            // A half-built index would miss handles, so it is dropped: this call walks the list,
            // the next tries to build again.
            index_.clear();
            indexed_ = false;
        }
        indexedAt_ = Changes();
    }
    if (indexed_) {
        const auto it = index_.find(handle);
        return it == index_.end() ? nullptr : it->second;
    }
    for (Node* n = FirstNode(); n; n = n->next)
        if (n->data && static_cast<HandleEntry*>(n->data)->handle == handle) return n;
    return nullptr;
}

void HandleListe::Index(uint32_t handle, Node* node) {
    if (!indexed_) return;
    try {
        index_[handle] = node;
    } catch (const std::bad_alloc&) {
        index_.clear();
        indexed_ = false;
    }
}

HandleEntry* HandleListe::FindHandle(uint32_t handle) {
    Lock();
    Node* node = NodeOf(handle);
    int32_t position = 0;
    for (Node* n = node; n; n = n->prev) ++position;
    SetCursor(node, position);
    Unlock();
    return static_cast<HandleEntry*>(NodeData(node));
}

void HandleListe::AddHandle(const HandleEntry* entry) {
    if (!entry) return;
    Lock();
    if (Node* held = NodeOf(entry->handle)) {
        // Refilled in place and moved to the front: nothing is allocated.
        auto* data = static_cast<HandleEntry*>(held->data);
        *data = *entry;
        data->size = sizeof(HandleEntry);
        MoveToFront(held);
    } else {
        HandleEntry copy = *entry;
        copy.size = sizeof(HandleEntry);
        // Insert places the copy before the cursor, here the first node; in an empty list it
        // becomes the only node.
        First(1);
        if (Insert(&copy, sizeof copy, 1)) Index(copy.handle, CurrentNode());
    }
    indexedAt_ = Changes();
    Unlock();
}

HandleEntry* HandleListe::GetEntry(uint32_t position) {
    if (position < 1 || position > Count()) return nullptr;
    return static_cast<HandleEntry*>(GoTo(int32_t(position), 1));
}

void HandleListe::RemoveHandle(uint32_t handle) {
    // FindHandle locks again inside this lock, so the lock must be re-entrant.
    Lock();
    while (FindHandle(handle)) RemoveCurrent(1);
    Unlock();
}
