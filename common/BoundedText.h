#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace ls {

// The one bounded append of the tree. A text lives in a buffer of `capacity`
// bytes including its terminating NUL; appends cut what does not fit and never
// write past the buffer. A capacity of 0 means no room at all.
//
// Returns the number of characters actually appended.
size_t BoundedAppend(char* text, size_t capacity, const char* add);
size_t BoundedAppendN(char* text, size_t capacity, const char* add, size_t n);
size_t BoundedAppendChar(char* text, size_t capacity, char c, size_t count = 1);
// The bounded append for a text whose length is known: `length` is the
// text's length (capacity when it holds no NUL), `add` holds n characters, no
// NUL among them. Returns the text's new length. A text without a NUL gets
// one in its last byte, and nothing is appended to it.
inline size_t AppendAt(char* text, size_t capacity, size_t length, const char* add, size_t n) {
    if (capacity == 0) return 0;
    if (length >= capacity) {
        text[capacity - 1] = 0;
        return capacity - 1;
    }
    const size_t room = capacity - 1 - length;
    const size_t k = n < room ? n : room;
    __builtin_memmove(text + length, add, k);
    text[length + k] = 0;
    return length + k;
}
// printf-style formatting into a small local buffer, then a bounded append.
size_t BoundedAppendF(char* text, size_t capacity, const char* fmt, ...) __attribute__((format(printf, 3, 4)));

// "00" to "99": the two digits of every value below 100.
inline constexpr char kDigitPairs[] = "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
                                      "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
                                      "8081828384858687888990919293949596979899";

// Number of decimal digits of `value` (1 for 0).
inline unsigned DecimalDigits(uint32_t value) {
    unsigned n = 1;
    for (;;) {
        if (value < 10) return n;
        if (value < 100) return n + 1;
        if (value < 1000) return n + 2;
        if (value < 10000) return n + 3;
        value /= 10000;
        n += 4;
    }
}

// Writes the decimal digits of `value` at `p`, zero-padded to at least
// `width` digits (as "%0*u" would), and returns the end; no NUL. Needs room
// for max(10, width) characters. Hot paths use it in place of snprintf.
inline char* PutDecimal(char* p, uint32_t value, unsigned width = 1) {
    const unsigned n = DecimalDigits(value);
    if (width > n) {
        // Up to eight zeros at once (the room asked for covers them).
        const unsigned zeros = width - n;
        if (zeros <= 8) {
            __builtin_memcpy(p, "00000000", 8);
            p += zeros;
        } else {
            for (unsigned i = 0; i < zeros; ++i) *p++ = '0';
        }
    }
    char* const end = p + n;
    char* q = end;
    while (value >= 100) {
        q -= 2;
        __builtin_memcpy(q, kDigitPairs + 2 * (value % 100), 2);
        value /= 100;
    }
    if (value >= 10) __builtin_memcpy(q - 2, kDigitPairs + 2 * value, 2);
    else q[-1] = char('0' + value);
    return end;
}

// Writes the two uppercase hex digits of `octet` at `p` (as "%02X" would)
// and returns the end; no NUL.
inline char* PutHex2(char* p, uint8_t octet) {
    p[0] = "0123456789ABCDEF"[octet >> 4];
    p[1] = "0123456789ABCDEF"[octet & 15];
    return p + 2;
}

// Writes the uppercase hex digits of `value` at `p`, zero-padded to at least
// `width` digits (as "%0*X" would), and returns the end; no NUL. Needs room
// for max(8, width) characters.
inline char* PutHex(char* p, uint32_t value, unsigned width = 1) {
    unsigned n = 1;
    while (n < 8 && (value >> (4 * n)) != 0) ++n;
    if (width > n) n = width;
    for (unsigned i = n; i > 0; --i) {
        p[i - 1] = "0123456789ABCDEF"[value & 15];
        value >>= 4;
    }
    return p + n;
}

// A text of a table whose length is known when the program is compiled: a
// row written with a literal (or null, for none) carries the literal's
// length, and shows as a string view, so that printing it measures nothing.
struct KnownText {
    const char* text = nullptr;
    uint32_t length = 0;
    constexpr KnownText() = default;
    constexpr KnownText(std::nullptr_t) {}
    constexpr KnownText(const char* t) : text(t), length(t ? uint32_t(std::char_traits<char>::length(t)) : 0) {}
    constexpr explicit operator bool() const { return text != nullptr; }
    constexpr operator std::string_view() const { return {text, length}; }
    constexpr std::string_view view() const { return {text, length}; }
};

// A short text composed piece by piece in a local buffer, for a hot path that
// hands it on in one append (sequential cut appends and one cut append of the
// whole give the same text). The caller keeps within N characters, counting
// the room PutDecimal asks for.
template <size_t N> struct ShortText {
    char text[N];
    char* end = text;

    void Put(const char* s, size_t n) {
        __builtin_memcpy(end, s, n);
        end += n;
    }
    void Put(const char* s) { Put(s, __builtin_strlen(s)); }
    void Decimal(uint32_t value, unsigned width = 1) { end = PutDecimal(end, value, width); }
    size_t size() const { return size_t(end - text); }
    void clear() { end = text; }
};

// Length of a text that is known to lie in `capacity` bytes (stops at capacity).
inline size_t BoundedLength(const char* text, size_t capacity) {
    if (!text || capacity == 0) return 0;
    const void* nul = __builtin_memchr(text, 0, capacity);
    return nul ? size_t(static_cast<const char*>(nul) - text) : capacity;
}

// Room left behind a text: what a caller hands on to the next decoder as its
// capacity (never more than what is really left; 0 when the text is full).
inline uint32_t RoomLeft(const char* text, uint32_t capacity) {
    size_t len = BoundedLength(text, capacity);
    return len < capacity ? uint32_t(capacity - len) : 0;
}

// A text buffer with its capacity: the form decoders pass around.
struct TextSink {
    char* text = nullptr;
    uint32_t capacity = 0;

    size_t length() const { return BoundedLength(text, capacity); }
    char* end() const { return text ? text + length() : nullptr; }
    uint32_t room() const { return text ? RoomLeft(text, capacity) : 0; }
    size_t append(const char* s) const { return BoundedAppend(text, capacity, s); }
};

} // namespace ls
