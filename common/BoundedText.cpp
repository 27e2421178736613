/*
 * Appends strings, repeated characters and formatted output to fixed-capacity texts; the string
 * and formatted variants meet in BoundedAppendN, which measures the text and leaves the copying to
 * AppendAt.
 */
#include "BoundedText.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>

namespace ls {

size_t BoundedAppendN(char* text, size_t capacity, const char* add, size_t n) {
    if (!text || capacity == 0 || !add) return 0;
    const size_t len = BoundedLength(text, capacity);
    const size_t now = AppendAt(text, capacity, len, add, strnlen(add, n));
    // A text without a NUL has len == capacity while AppendAt returns capacity - 1; the test keeps
    // that difference from wrapping.
    return now > len ? now - len : 0;
}

size_t BoundedAppend(char* text, size_t capacity, const char* add) {
    return BoundedAppendN(text, capacity, add, SIZE_MAX);
}

size_t BoundedAppendChar(char* text, size_t capacity, char c, size_t count) {
    if (!text || capacity == 0) return 0;
    size_t len = BoundedLength(text, capacity);
    if (len >= capacity) {
        text[capacity - 1] = 0;
        return 0;
    }
    size_t room = capacity - 1 - len;
    if (count > room) count = room;
    memset(text + len, c, count);
    text[len + count] = 0;
    return count;
}

size_t BoundedAppendF(char* text, size_t capacity, const char* fmt, ...) {
    char buf[1024];
    va_list ap;
    va_start(ap, fmt);
    int n = vsnprintf(buf, sizeof buf, fmt, ap);
    va_end(ap);
    if (n < 0) return 0;
    // vsnprintf returns the uncut length: 1500 formatted characters count as the 1023 that buf
    // holds.
    return BoundedAppendN(text, capacity, buf, size_t(n) < sizeof buf ? size_t(n) : sizeof buf - 1);
}

} // namespace ls
