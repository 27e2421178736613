// The packed record list of record queries and submissions.
#include "RecordList.h"

#include <cstring>
#include <new>

#include "ByteReader.h"
#include "LinkProtocol.h"

namespace ls::service {

namespace {

// Size of the record a caller hands in, from its own head; 0 when the head
// is not a record head.
uint64_t ClaimedSize(const uint8_t* record) {
    const ByteReader r(record, RecordList::kPlainHead);
    const uint64_t head = r.u32le_at(4);
    if (head < RecordList::kPlainHead) return 0;
    // Added in 64 bits: a data length of 0xFFFFFFFF with head 8 gives 0x100000007, which the
    // bounds checks can refuse, where a 32-bit sum would wrap to 7.
    return head + r.u32le_at(0);
}

} // namespace

bool RecordList::Init(const uint8_t* data, uint32_t size, uint32_t flags) {
    Free();
    capacity_ = size;
    flags_ = flags;
    growStep_ = kGrowStep;
    if (flags & kOwnCopy) {
        data_ = new (std::nothrow) uint8_t[size ? size : 1];
        if (!data_) {
            capacity_ = 0;
            return false;
        }
        if (data && size) memcpy(data_, data, size);
        used_ = data ? size : 0;
    } else {
        data_ = const_cast<uint8_t*>(data);
        used_ = data ? size : 0;
        if (!data) capacity_ = 0;
    }
    // Without kCountAtInit the count starts at 0 even over given records, and GetAt refuses
    // indexes from the count up.
    count_ = (flags & kCountAtInit) ? CountRecords() : 0;
    return true;
}

void RecordList::Free() {
    if (flags_ & (kOwnCopy | kMayGrow)) delete[] data_;
    data_ = nullptr;
    used_ = capacity_ = count_ = 0;
    flags_ = 0;
}

bool RecordList::Reserve(uint32_t n) {
    const uint32_t free = capacity_ - used_;
    if (free >= n) return true;
    if (!(flags_ & kMayGrow)) return false;
    // One step more than the whole steps in the shortfall: with 10 bytes free, n = 59 lacks 49 and
    // adds 50, n = 60 lacks 50 and adds 100.
    const uint64_t grow = (uint64_t(n - free) / growStep_ + 1) * growStep_;
    if (capacity_ + grow > UINT32_MAX) return false;
    auto* bigger = new (std::nothrow) uint8_t[capacity_ + grow];
    if (!bigger) return false;
    if (used_) memcpy(bigger, data_, used_);
    if (flags_ & (kOwnCopy | kMayGrow)) delete[] data_;
    // Pointers that Append or GetAt gave into the old buffer are dead from here on.
    data_ = bigger;
    capacity_ = uint32_t(capacity_ + grow);
    return true;
}

// The caller vouches that the claimed size is readable at `record`, which must lie outside this
// list, as Reserve may free the buffer before the copy.
uint8_t* RecordList::Append(const uint8_t* record) {
    if (!record) return nullptr;
    const uint64_t size = ClaimedSize(record);
    if (size == 0 || size > UINT32_MAX - used_ || !Reserve(uint32_t(size))) return nullptr;
    uint8_t* at = data_ + used_;
    memcpy(at, record, size_t(size));
    used_ += uint32_t(size);
    ++count_;
    return at;
}

uint8_t* RecordList::AppendData(const uint8_t* data, uint32_t length) {
    if (length > UINT32_MAX - kPlainHead - used_ || (length && !data)) return nullptr;
    const uint32_t size = kPlainHead + length;
    if (!Reserve(size)) return nullptr;
    uint8_t* at = data_ + used_;
    StoreU32(at, length);
    StoreU32(at + 4, kPlainHead);
    if (length) memcpy(at + kPlainHead, data, length);
    used_ += size;
    ++count_;
    return at;
}

uint32_t RecordList::RecordSize(uint32_t offset) const {
    // Tested in this order so that the subtraction cannot wrap and the 8 head bytes read next lie
    // within the bytes in use.
    if (!data_ || offset >= used_ || used_ - offset < kPlainHead) return 0;
    const uint64_t size = ClaimedSize(data_ + offset);
    return size != 0 && size <= used_ - offset ? uint32_t(size) : 0;
}

uint32_t RecordList::NextOffset(uint32_t offset) const {
    const uint32_t size = RecordSize(offset);
    return size ? offset + size : used_;
}

uint32_t RecordList::CountRecords() const {
    uint32_t n = 0;
    // Ends for any content, since each whole record moves the offset on by at least 8 bytes and
    // none starts at used_.
    for (uint32_t off = 0; RecordSize(off) != 0; off = NextOffset(off)) ++n;
    return n;
}

const uint8_t* RecordList::GetAt(uint32_t i) const {
    if (i >= count_) return nullptr;
    uint32_t off = 0;
    for (uint32_t k = 0; k < i && RecordSize(off); ++k) off = NextOffset(off);
    return RecordSize(off) ? data_ + off : nullptr;
}

uint32_t RecordList::FindOffset(const void* data, Compare compare) const {
    if (!compare) return 0;
    for (uint32_t off = 0; RecordSize(off) != 0; off = NextOffset(off))
        if (compare(data_ + off, data) == 0) return off;
    return 0;
}

const uint8_t* RecordList::Find(const void* data, Compare compare) const {
    if (!compare || RecordSize(0) == 0) return nullptr;
    // The first record is tested apart because FindOffset returns 0 both for a match there and for
    // no match.
    if (compare(data_, data) == 0) return data_;
    const uint32_t off = FindOffset(data, compare);
    return off ? data_ + off : nullptr;
}

bool RecordList::Remove(const uint8_t* record) {
    if (!record || !data_ || record < data_ || record >= data_ + used_) return false;
    const uint32_t target = uint32_t(record - data_);
    uint32_t off = 0;
    while (off < target && RecordSize(off)) off = NextOffset(off);
    // Only a pointer to a record's start is accepted: with records of 13 and 20 bytes, offset 5 is
    // passed over when the walk steps from 0 to 13.
    const uint32_t size = off == target ? RecordSize(off) : 0;
    if (size == 0) return false;
    memmove(data_ + off, data_ + off + size, used_ - off - size);
    used_ -= size;
    if (count_) --count_;
    return true;
}

// `data` must be readable for as many bytes as the record claims; a malformed head gives -1,
// unequal.
int RecordList::CompareRecord(const uint8_t* record, const void* data) {
    const uint64_t size = ClaimedSize(record);
    return size ? memcmp(record, data, size_t(size)) : -1;
}

uint32_t MultiStringLength(const char* strings) {
    if (!strings) return 0;
    const char* p = strings;
    while (*p) p += strlen(p) + 1;
    // For "ab", "c" and the closing empty string, p stops at 5 and the last NUL makes it 6.
    return uint32_t(p - strings) + 1;
}

} // namespace ls::service
