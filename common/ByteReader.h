#pragma once
#include <cstddef>
#include <cstdint>
#include <type_traits>

namespace ls {

static_assert(__BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__, "little-endian fields are read with one load");

// A bounded view of octets with a read position. Nothing is ever read outside
// the view: a read past the end yields 0 and marks the reader as overrun, so a
// length field inside the data stays a claim that the view's real length bounds.
class ByteReader {
public:
    constexpr ByteReader() = default;
    constexpr ByteReader(const uint8_t* data, size_t size) : data_(size ? data : nullptr), size_(data ? size : 0) {}

    constexpr const uint8_t* data() const { return data_; }
    constexpr size_t size() const { return size_; }
    constexpr size_t pos() const { return pos_; }
    constexpr size_t remaining() const { return pos_ < size_ ? size_ - pos_ : 0; }
    constexpr bool empty() const { return remaining() == 0; }
    constexpr bool overrun() const { return overrun_; }
    constexpr bool has(size_t n) const { return n <= remaining(); }
    constexpr const uint8_t* here() const { return data_ ? data_ + (pos_ < size_ ? pos_ : size_) : nullptr; }

    constexpr void seek(size_t p) {
        if (p > size_) {
            overrun_ = true;
            p = size_;
        }
        pos_ = p;
    }
    constexpr bool skip(size_t n) {
        if (!has(n)) {
            overrun_ = true;
            pos_ = size_;
            return false;
        }
        pos_ += n;
        return true;
    }

    // Random access by absolute offset; 0 outside the view.
    constexpr uint8_t at(size_t off) const { return off < size_ ? data_[off] : 0; }
    constexpr uint16_t u16le_at(size_t off) const {
        if (!std::is_constant_evaluated() && off < size_ && size_ - off >= 2) {
            uint16_t v; // the whole field inside the view: one load
            __builtin_memcpy(&v, data_ + off, 2);
            return v;
        }
        return uint16_t(at(off) | at(off + 1) << 8);
    }
    constexpr uint16_t u16be_at(size_t off) const { return uint16_t(at(off) << 8 | at(off + 1)); }
    constexpr uint32_t u32le_at(size_t off) const {
        if (!std::is_constant_evaluated() && off < size_ && size_ - off >= 4) {
            uint32_t v;
            __builtin_memcpy(&v, data_ + off, 4);
            return v;
        }
        return uint32_t(at(off)) | uint32_t(at(off + 1)) << 8 | uint32_t(at(off + 2)) << 16 |
               uint32_t(at(off + 3)) << 24;
    }
    constexpr uint32_t u32be_at(size_t off) const {
        return uint32_t(at(off)) << 24 | uint32_t(at(off + 1)) << 16 | uint32_t(at(off + 2)) << 8 |
               uint32_t(at(off + 3));
    }
    // True when the view holds n octets from off.
    constexpr bool holds(size_t off, size_t n) const { return off <= size_ && n <= size_ - off; }

    // Sequential reads.
    constexpr uint8_t u8() { return take(1) ? data_[pos_ - 1] : 0; }
    constexpr uint16_t u16le() { return take(2) ? u16le_at(pos_ - 2) : 0; }
    constexpr uint16_t u16be() { return take(2) ? u16be_at(pos_ - 2) : 0; }
    constexpr uint32_t u32le() { return take(4) ? u32le_at(pos_ - 4) : 0; }
    constexpr uint32_t u32be() { return take(4) ? u32be_at(pos_ - 4) : 0; }

    // A sub-view of at most n octets from the position (cut at the end); the
    // position moves past it.
    constexpr ByteReader sub(size_t n) {
        size_t k = n <= remaining() ? n : remaining();
        if (k < n) overrun_ = true;
        ByteReader r(here(), k);
        pos_ += k;
        return r;
    }
    // A sub-view by absolute offset and length, cut to the view.
    constexpr ByteReader slice(size_t off, size_t n) const {
        if (off >= size_) return ByteReader();
        size_t k = n <= size_ - off ? n : size_ - off;
        return ByteReader(data_ + off, k);
    }

private:
    constexpr bool take(size_t n) {
        if (!has(n)) {
            overrun_ = true;
            pos_ = size_;
            return false;
        }
        pos_ += n;
        return true;
    }
    const uint8_t* data_ = nullptr;
    size_t size_ = 0;
    size_t pos_ = 0;
    bool overrun_ = false;
};

} // namespace ls
