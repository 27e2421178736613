#pragma once
#include <cstddef>
#include <cstdint>

namespace ls {

// The one bounded append of the tree. A text lives in a buffer of `capacity`
// bytes including its terminating NUL; appends cut what does not fit and never
// write past the buffer. A capacity of 0 means no room at all.
//
// Returns the number of characters actually appended.
size_t BoundedAppend(char* text, size_t capacity, const char* add);
size_t BoundedAppendN(char* text, size_t capacity, const char* add, size_t n);
size_t BoundedAppendChar(char* text, size_t capacity, char c, size_t count = 1);
// printf-style formatting into a small local buffer, then a bounded append.
size_t BoundedAppendF(char* text, size_t capacity, const char* fmt, ...) __attribute__((format(printf, 3, 4)));

// Writes the decimal digits of `value` at `p`, zero-padded to at least
// `width` digits (as "%0*u" would), and returns the end; no NUL. Needs room
// for max(10, width) characters. Hot paths use it in place of snprintf.
char* PutDecimal(char* p, uint32_t value, unsigned width = 1);

// Length of a text that is known to lie in `capacity` bytes (stops at capacity).
size_t BoundedLength(const char* text, size_t capacity);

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
