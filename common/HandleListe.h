#pragma once
#include <cstdint>

// One entry per protocol trace channel handle met in a trace file.
struct HandleEntry {
    uint16_t size = 0;
    uint32_t handle = 0;
    uint16_t b1 = 0;
    uint16_t b2 = 0;
    uint16_t b3 = 0;
    uint16_t firstFrameValue = 0xFFFF;    // record offset 34 when the fixed part is 40 bytes
    uint16_t secondFrameValue = 0xFFFF;   // record offset 32 under the same condition
};

// The handles seen, newest first, unique by handle.
// (Interim form; it becomes a list of the list library.)
class HandleListe {
public:
    explicit HandleListe(uint32_t entrySize);
    ~HandleListe();
    HandleListe(const HandleListe&) = delete;
    HandleListe& operator=(const HandleListe&) = delete;

    void AddHandle(const HandleEntry* entry);
    HandleEntry* FindHandle(uint32_t handle);
    HandleEntry* GetEntry(uint32_t position);   // 1-based; null when none
    void RemoveHandle(uint32_t handle);
    uint32_t Count() const { return count_; }

private:
    static constexpr uint32_t kMax = 256;
    HandleEntry entries_[kMax];
    uint32_t count_ = 0;
};
