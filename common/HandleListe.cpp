#include "HandleListe.h"

HandleListe::HandleListe(uint32_t) {}
HandleListe::~HandleListe() = default;

HandleEntry* HandleListe::FindHandle(uint32_t handle) {
    for (uint32_t i = 0; i < count_; ++i)
        if (entries_[i].handle == handle) return &entries_[i];
    return nullptr;
}

void HandleListe::RemoveHandle(uint32_t handle) {
    uint32_t k = 0;
    for (uint32_t i = 0; i < count_; ++i)
        if (entries_[i].handle != handle) entries_[k++] = entries_[i];
    count_ = k;
}

void HandleListe::AddHandle(const HandleEntry* entry) {
    if (!entry) return;
    RemoveHandle(entry->handle);
    if (count_ == kMax) --count_;
    for (uint32_t i = count_; i > 0; --i) entries_[i] = entries_[i - 1];
    entries_[0] = *entry;
    entries_[0].size = sizeof(HandleEntry);
    ++count_;
}

HandleEntry* HandleListe::GetEntry(uint32_t position) {
    return position >= 1 && position <= count_ ? &entries_[position - 1] : nullptr;
}
