#pragma once
#include <cstddef>
#include <cstdint>

// A packed list of records in one buffer, as record queries and submissions
// carry them: each record is {u32 dataLength, u32 headLength, the rest of the
// head, the data}, and the next one starts dataLength + headLength bytes
// further. Lengths inside the buffer are claims: a walk stops at a record
// whose head is shorter than 8 bytes or that runs past the bytes in use, so a
// zero-length or oversized record never loops or reads outside the buffer.
namespace ls::service {

class RecordList {
public:
    enum Flags : uint32_t {
        kOwnCopy = 1,     // the list holds a heap copy of the initial data
        kMayGrow = 2,     // the list may grow (and owns its buffer)
        kCountAtInit = 4, // count the records at set-up
    };
    static constexpr uint32_t kGrowStep = 50;
    static constexpr uint32_t kPlainHead = 8; // head of AppendData records

    using Compare = int (*)(const uint8_t* record, const void* data);

    RecordList() = default;
    ~RecordList() { Free(); }
    RecordList(const RecordList&) = delete;
    RecordList& operator=(const RecordList&) = delete;

    // Sets the list up on `size` bytes. With kOwnCopy a buffer of `size`
    // bytes is allocated and `data` (may be null: an empty list) copied in;
    // without it the list works on `data` itself, and with kMayGrow alone it
    // takes over `data`, which must come from new uint8_t[]. The bytes of
    // given data count as in use. False when no buffer could be had.
    bool Init(const uint8_t* data, uint32_t size, uint32_t flags);
    // Frees the buffer when the list owns it, and empties the list.
    void Free();
    // Makes room for `n` more bytes, growing in steps of 50 when allowed.
    bool Reserve(uint32_t n);
    // Appends a copy of a record (its size from its own head); where it was
    // put, or null.
    uint8_t* Append(const uint8_t* record);
    // Appends {u32 length, u32 8, data}.
    uint8_t* AppendData(const uint8_t* data, uint32_t length);
    // The i-th record, or null.
    const uint8_t* GetAt(uint32_t i) const;
    // The number of whole records in use.
    uint32_t CountRecords() const;
    // Offset of the record after the one at `offset`; `Used()` when there is
    // no whole record at `offset`.
    uint32_t NextOffset(uint32_t offset) const;
    // Offset of the first record for which `compare` gives 0, else 0.
    uint32_t FindOffset(const void* data, Compare compare) const;
    // The first record for which `compare` gives 0, else null.
    const uint8_t* Find(const void* data, Compare compare) const;
    // Takes out a record that lies in the list; false when it does not.
    bool Remove(const uint8_t* record);
    // Compares a record's dataLength + headLength bytes with `data`.
    static int CompareRecord(const uint8_t* record, const void* data);

    // Size of the whole record at `offset`, 0 when none lies there.
    uint32_t RecordSize(uint32_t offset) const;

    uint32_t Used() const { return used_; }
    uint32_t Capacity() const { return capacity_; }
    uint32_t Count() const { return count_; }
    uint32_t GrowStep() const { return growStep_; }
    uint32_t ListFlags() const { return flags_; }
    const uint8_t* Data() const { return data_; }

private:
    uint32_t used_ = 0;
    uint32_t capacity_ = 0;
    uint32_t count_ = 0;
    uint32_t growStep_ = kGrowStep;
    uint32_t flags_ = 0;
    uint8_t* data_ = nullptr;
};

// Bytes of a run of NUL-terminated strings ended by an empty string, the
// final NUL included; 0 for null.
uint32_t MultiStringLength(const char* strings);

} // namespace ls::service
