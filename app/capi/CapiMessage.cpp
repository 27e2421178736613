// The CAPI message codec: struct lists, reading and writing structs at any
// depth in place.
#include "CapiMessage.h"

#include <algorithm>
#include <cstring>

#include "ApiConvertBase.h"
#include "CapiFixedParts.h"

namespace ls::capi {

namespace {

// The one shared empty struct; never written.
uint8_t emptyStruct[1] = {0};

// Octets of a work buffer for an enclosing struct being rebuilt.
constexpr size_t kWorkSize = 2048;

// Header and content length of the struct at `s` with `remain` octets there;
// an escape cut short has no content.
void Measure(const uint8_t* s, size_t remain, uint8_t& header, size_t& held) {
    // `remain` must be at least 1. A claim beyond the container is cut: length octet 10 with 4
    // octets left gives 3 of content.
    if (s[0] != 0xFF) {
        header = 1;
        held = std::min<size_t>(s[0], remain - 1);
    } else if (remain >= 3) {
        // FF 2C 01 gives a 3-octet header and a content of 0x012C = 300, cut to what is left after
        // the header.
        header = 3;
        held = std::min<size_t>(size_t(s[1] | s[2] << 8), remain - 3);
    } else {
        // One or two octets remain; counting them all as header makes a walk end exactly at the
        // list's end.
        header = uint8_t(remain);
        held = 0;
    }
}

// Between 1 and `remain` for a nonzero `remain`, so a walk adding it up advances at each step and
// cannot pass the list's end.
size_t SizeAt(const uint8_t* s, size_t remain) {
    uint8_t header;
    size_t held;
    Measure(s, remain, header, held);
    return header + held;
}

} // namespace

uint16_t CapiStructLength(const uint8_t* s, size_t room) { return s ? ApiConvertBase::StructLength(s, room) : 0; }

uint16_t CapiStructHeaderSize(const uint8_t* s, size_t room) {
    return s ? ApiConvertBase::StructLengthSize(s, room) : 0;
}

// With the default header of 1 and length 0, Content() points just past the shared octet, where
// nothing may be read.
CapiStruct::CapiStruct() : field_(emptyStruct) {}

CapiStruct CapiStruct::At(const uint8_t* field, size_t room) {
    if (!field || room == 0) return CapiStruct();
    uint8_t header;
    size_t held;
    Measure(field, room, header, held);
    return CapiStruct(const_cast<uint8_t*>(field), header, uint16_t(held));
}

CapiStruct FindStruct(uint8_t* list, size_t length, uint16_t index) {
    if (!list || index == 0) return CapiStruct();
    size_t off = 0;
    // The shortening comes before the measuring, so the step to the next struct uses the one-octet
    // header.
    for (uint16_t n = 1; off < length; ++n) {
        uint8_t* s = list + off;
        const size_t remain = length - off;
        if (s[0] == 0xFF && remain >= 3) {
            const uint16_t l = uint16_t(s[1] | s[2] << 8);
            if (l <= 254) {
                s[0] = uint8_t(l);
                // FF 03 00 a b c becomes 03 a b c 0 0. The two zeros at the end read as two empty
                // structs, so an enclosing length field stays right.
                std::memmove(s + 1, s + 3, remain - 3);
                list[length - 2] = 0;
                list[length - 1] = 0;
            }
        }
        uint8_t header;
        size_t held;
        Measure(s, remain, header, held);
        if (n == index) return CapiStruct::At(s, remain);
        off += header + held;
    }
    return CapiStruct();
}

long InsertStruct(uint8_t* list, size_t length, size_t capacity, const uint8_t* content, size_t contentLength,
                  uint16_t index) {
    if (!list || index == 0 || length > capacity || contentLength > 0xFFFF) return -1;
    size_t off = 0;
    uint16_t n = 1;
    // Stops on the struct to replace (off < length, n == index) or at the end of the list, with n
    // the index an appended struct would get.
    while (off < length && n < index) {
        off += SizeAt(list + off, length - off);
        ++n;
    }
    size_t oldSize = 0, missing = 0;
    if (off < length) oldSize = SizeAt(list + off, length - off);
    else missing = size_t(index - n);
    const size_t header = contentLength <= 254 ? 1 : 3;
    const size_t newSize = header + contentLength;
    const size_t newLength = length - oldSize + missing + newSize;
    // Checked before the first write, so a refusal leaves the list untouched.
    if (newLength > capacity) return -1;

    uint8_t* at = list + off;
    // The structs after the replaced one move first; otherwise the filler and the new struct could
    // overwrite them.
    std::memmove(at + missing + newSize, at + oldSize, length - off - oldSize);
    std::memset(at, 0, missing);
    at += missing;
    if (header == 1) {
        at[0] = uint8_t(contentLength);
    } else {
        at[0] = 0xFF;
        at[1] = uint8_t(contentLength);
        at[2] = uint8_t(contentLength >> 8);
    }
    if (content) std::memcpy(at + header, content, contentLength);
    else std::memset(at + header, 0, contentLength);
    // A shorter result leaves old octets behind its end; they are cleared.
    if (newLength < length) std::memset(list + newLength, 0, length - newLength);
    return long(newLength);
}

long InsertEmptyStruct(uint8_t* list, size_t length, size_t capacity, size_t size, uint16_t index) {
    return InsertStruct(list, length, capacity, nullptr, size, index);
}

// ---- CapiMessage

uint16_t CapiMessage::Length() const {
    // Covers a null buffer too, whose capacity the constructor sets to 0.
    if (capacity_ < 2) return 0;
    return uint16_t(m_[0] | m_[1] << 8);
}

// The length field may claim more than the buffer holds, so the smaller of the two bounds each
// read.
ls::ByteReader CapiMessage::Held() const { return ls::ByteReader(m_, std::min<size_t>(Length(), capacity_)); }

uint16_t CapiMessage::Word(size_t offset) const { return Held().u16le_at(offset); }

uint64_t CapiMessage::Qword(size_t offset) const { return uint64_t(Dword(offset)) | uint64_t(Dword(offset + 4)) << 32; }

// Compares with `capacity_ - offset` because `offset + n` could overflow. The failure mark stays
// until Begin clears it.
bool CapiMessage::Writable(size_t offset, size_t n) {
    if (m_ && offset <= capacity_ && n <= capacity_ - offset) return true;
    failed_ = true;
    return false;
}

void CapiMessage::PutOctet(size_t offset, uint8_t v) {
    if (Writable(offset, 1)) m_[offset] = v;
}

void CapiMessage::PutWord(size_t offset, uint16_t v) {
    if (!Writable(offset, 2)) return;
    m_[offset] = uint8_t(v);
    m_[offset + 1] = uint8_t(v >> 8);
}

void CapiMessage::PutDword(size_t offset, uint32_t v) {
    if (!Writable(offset, 4)) return;
    for (size_t i = 0; i < 4; ++i) m_[offset + i] = uint8_t(v >> (8 * i));
}

void CapiMessage::PutQword(size_t offset, uint64_t v) {
    if (!Writable(offset, 8)) return;
    for (size_t i = 0; i < 8; ++i) m_[offset + i] = uint8_t(v >> (8 * i));
}

void CapiMessage::PutOctets(size_t offset, const uint8_t* octets, size_t n) {
    // Zero octets or a null source do nothing and do not mark a failure; memmove allows a source
    // inside this buffer.
    if (n && octets && Writable(offset, n)) std::memmove(m_ + offset, octets, n);
}

void CapiMessage::Begin(uint16_t applId, uint16_t commandWord, uint16_t number, uint32_t address) {
    if (m_) std::memset(m_, 0, capacity_);
    // Reset before the puts, so a buffer too small for the header marks the new message failed.
    failed_ = false;
    PutWord(2, applId);
    PutWord(4, commandWord);
    PutWord(6, number);
    PutDword(8, address);
    // Not FirstParameterOffset(): every read keeps within the length, 0 yet.
    SetLength(uint16_t(8 + ApiConvertBase::FixedPartLength(commandWord)));
}

uint16_t CapiMessage::FirstParameterOffset() const {
    return uint16_t(8 + ApiConvertBase::FixedPartLength(CommandWord()));
}

uint8_t CapiMessage::FixedPart(StructPath path) { return Fixed(path.begin(), path.size()); }

CapiStruct CapiMessage::GetStruct(StructPath path) { return Get(path.begin(), path.size()); }

CapiStruct CapiMessage::GetStruct(const uint16_t* path, size_t depth) { return Get(path, depth); }

uint8_t CapiMessage::Fixed(const uint16_t* path, size_t depth) {
    if (depth == 0 || depth >= kMaxStructDepth) return 0;
    return LookupFixedPart(*this, path, depth);
}

// Works from the outside in: {5, 2} first finds parameter 5, skips its fixed part, then takes the
// second struct of the list behind it.
CapiStruct CapiMessage::Get(const uint16_t* path, size_t depth) {
    if (!m_ || depth == 0 || depth > kMaxStructDepth) return CapiStruct();
    if (depth == 1) {
        const size_t p = FirstParameterOffset();
        const size_t held = std::min<size_t>(Length(), capacity_);
        if (p >= held) return CapiStruct();
        return FindStruct(m_ + p, held - p, path[0]);
    }
    const CapiStruct enclosing = Get(path, depth - 1);
    const uint8_t f = Fixed(path, depth - 1);
    // An absent enclosing struct has length 0 and ends here, so FindStruct, which may write, does
    // not get the shared empty struct.
    if (f >= enclosing.Length()) return CapiStruct();
    return FindStruct(enclosing.field_ + enclosing.header_ + f, enclosing.length_ - f, path[depth - 1]);
}

// Works from the inside out: each level rebuilds one enclosing struct and passes it up as content,
// until depth 1 edits the message itself. InsertStruct picks the length form anew at each level,
// so a struct growing past 254 octets gets its escape.
bool CapiMessage::Put(const uint16_t* path, size_t depth, const uint8_t* content, size_t length) {
    if (!m_ || depth == 0 || depth > kMaxStructDepth) return false;
    if (depth == 1) {
        const size_t p = FirstParameterOffset();
        size_t total = Length();
        if (p > capacity_ || total > capacity_) return false;
        if (total < p) {
            // The fixed fields missing read as zeros.
            std::memset(m_ + total, 0, p - total);
            total = p;
        }
        // The message length is a 16-bit field, so a larger buffer is used only up to 0xFFFF
        // octets.
        const long n =
            InsertStruct(m_ + p, total - p, std::min<size_t>(capacity_, 0xFFFF) - p, content, length, path[0]);
        if (n < 0) return false;
        SetLength(uint16_t(p + size_t(n)));
        return true;
    }
    // Rebuild the enclosing struct in a work buffer: its fixed part (zeros
    // where missing), then its list with the new struct in place.
    const CapiStruct enclosing = Get(path, depth - 1);
    const uint8_t f = Fixed(path, depth - 1);
    // Each level needs its own buffer, since the level above copies its content from this one.
    uint8_t work[kWorkSize];
    size_t body = enclosing.Length();
    if (body > sizeof work) return false;
    std::memcpy(work, enclosing.Content(), body);
    // With 2 octets held and a fixed part of 6, 4 zeros are added and the list starts empty;
    // without this, `body - f` would wrap.
    if (body < f) {
        std::memset(work + body, 0, f - body);
        body = f;
    }
    const long n = InsertStruct(work + f, body - f, sizeof work - f, content, length, path[depth - 1]);
    if (n < 0) return false;
    return Put(path, depth - 1, work, f + size_t(n));
}

CapiStruct CapiMessage::Set(const uint16_t* path, size_t depth, const uint8_t* content, size_t length) {
    // Put takes null content with a length as that many zeros, so the length must drop to 0 here.
    if (!content) length = 0;
    // Content inside this message would move under the edit: copy it first.
    uint8_t copy[kWorkSize];
    if (content && m_ && content >= m_ && content < m_ + capacity_) {
        if (length > sizeof copy) {
            failed_ = true;
            return CapiStruct();
        }
        std::memcpy(copy, content, length);
        content = copy;
    }
    if (!Put(path, depth, content, length)) {
        failed_ = true;
        return CapiStruct();
    }
    // Looked up again because the edit may have moved the struct or changed its header size.
    return Get(path, depth);
}

CapiStruct CapiMessage::SetStruct(StructPath path, const uint8_t* content, size_t length) {
    return Set(path.begin(), path.size(), content, length);
}

// Calls Put directly, as Set would turn null content into an empty struct.
CapiStruct CapiMessage::ReserveStruct(StructPath path, size_t size) {
    // Null content with a size: zeros.
    if (!Put(path.begin(), path.size(), nullptr, size)) {
        failed_ = true;
        return CapiStruct();
    }
    return Get(path.begin(), path.size());
}

} // namespace ls::capi
