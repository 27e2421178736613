/*
 * Works on NUL-terminated texts and raw octets in buffers the caller owns: copying, padding,
 * number conversion and dumps. The two dump routines append: a Tail finds the end of the text
 * once, then each row or digit goes through Put, which moves that end and shrinks the room left.
 * The conversions from text skip leading characters that are not digits and stop at the first one
 * after the number, so they report no error.
 */
#include "StringHelpers.h"

#include <cstdio>
#include <cstring>

#include "BoundedText.h"

namespace ls {

void* FillBytes(void* dest, uint32_t count, int value) { return memset(dest, value & 0xFF, count); }

// The source comes first here, the reverse of memmove.
void* CopyBytes(const void* source, void* dest, uint32_t count) { return memmove(dest, source, count); }

char* StringCopy(char* dest, const char* source) { return strcpy(dest, source); }

size_t StringLength(const char* text) { return strlen(text); }

int StringCompare(const char* a, const char* b) { return strcmp(a, b); }

int StringCompareN(const char* a, const char* b, size_t count) { return strncmp(a, b, count); }

char* FillString(char* buffer, uint16_t length, char c) {
    memset(buffer, c, length);
    buffer[length] = 0;
    return buffer;
}

char* ReplaceChar(char* buffer, char from, char to) {
    for (char* p = buffer; *p; ++p)
        if (*p == from) *p = to;
    return buffer;
}

char* PadString(char* buffer, uint16_t width, uint16_t alignment) {
    size_t n = strlen(buffer);
    if (n < width) {
        size_t fill = width - n;
        if (alignment == 1) {
            // Moves the text without its NUL; the store at buffer[width] ends it. "42" at width 5
            // has fill 3 and becomes "   42".
            memmove(buffer + fill, buffer, n);
            memset(buffer, ' ', fill);
        } else {
            memset(buffer + n, ' ', fill);
        }
    }
    buffer[width] = 0;
    return buffer;
}

// The last sign before the first digit wins, even with other characters between: "a-b7" gives -7.
// A text without digits gives 0, and larger values wrap modulo 2^32.
int32_t StringToInt(const char* text) {
    const char* p = text;
    int sign = 1;
    while (*p && !(*p >= '0' && *p <= '9')) {
        if (*p == '+') sign = 1;
        else if (*p == '-') sign = -1;
        ++p;
    }
    uint32_t v = 0;
    while (*p >= '0' && *p <= '9') v = v * 10u + uint32_t(*p++ - '0');
    return int32_t(sign < 0 ? 0u - v : v);
}

char* IntToString(int32_t value, char* buffer, uint16_t size) {
    char tmp[12];
    int i = 11;
    tmp[i] = 0;
    int32_t v = value;
    if (v == 0) tmp[--i] = '0';
    while (v != 0) {
        int r = v % 10;
        // The remainder is negative for a negative value, so its sign is dropped digit by digit;
        // negating the value first would overflow for -2147483648, whose 11 characters and NUL
        // just fill tmp.
        tmp[--i] = char('0' + (r < 0 ? -r : r));
        v /= 10;
    }
    if (value < 0) tmp[--i] = '-';
    if (size == 0) return buffer;
    const size_t n = strlen(tmp + i);
    strncpy(buffer, tmp + i, size); // pads with NULs up to size
    if (n >= size) buffer[size - 1] = 0;
    return buffer;
}

// Here size counts the NUL, so size - 1 digits come out, zero-padded and keeping the low end:
// 0x12345 with size 5 gives "2345".
char* ToHexDigits(uint32_t value, char* buffer, uint16_t size) {
    if (size == 0) return buffer;
    if (size > 9) size = 9;
    static const char hex[] = "0123456789ABCDEF";
    buffer[size - 1] = 0;
    for (int i = size - 2; i >= 0; --i) {
        buffer[i] = hex[value & 15];
        value >>= 4;
    }
    return buffer;
}

// Only upper-case letters count as digits. Beyond eight digits the leading ones are shifted out.
uint32_t HexToInt(const char* text) {
    auto digit = [](char c) { return (c >= '0' && c <= '9') ? c - '0' : (c >= 'A' && c <= 'F') ? c - 'A' + 10 : -1; };
    const char* p = text;
    while (*p && digit(*p) < 0) ++p;
    uint32_t v = 0;
    for (int d; *p && (d = digit(*p)) >= 0; ++p) v = v * 16u + uint32_t(d);
    return v;
}

// The end of the text in `out` and the room behind it, found once, so that
// appending many rows costs no rescan of the text.
namespace {
struct Tail {
    char* at;
    size_t room;
    Tail(char* out, uint32_t capacity) {
        const size_t len = BoundedLength(out, capacity);
        at = out + len;
        room = len < capacity ? capacity - len : 0;
    }
    void Put(const char* s, size_t n) {
        if (room == 0) return;
        const size_t k = BoundedAppendN(at, room, s, n);
        at += k;
        room -= k;
    }
};
} // namespace

int HexDumpText(const uint8_t* data, uint16_t length, char* out, uint32_t capacity, uint16_t hexRows,
                uint16_t textRows) {
    if (length == 0 || !data || !out || capacity == 0) return 0;
    Tail tail(out, capacity);
    // No room means the text already fills the buffer, so its last octet gives way to a NUL.
    if (tail.room == 0) {
        out[capacity - 1] = 0;
        return 0;
    }
    char row[128];
    if (hexRows) {
        char ascii[32];
        size_t asciiLen = 0, rowLen = 3;
        memcpy(row, "   ", 3);
        auto emit = [&] {
            while (rowLen < 57) row[rowLen++] = ' ';
            memcpy(row + rowLen, ascii, asciiLen);
            rowLen += asciiLen;
            row[rowLen++] = '\n';
            tail.Put(row, rowLen);
        };
        for (uint16_t i = 0; i < length; ++i) {
            // A full row waits for the next octet, so 24 octets give one row and no empty second
            // one.
            if (asciiLen == 24) {
                emit();
                rowLen = 3;
                asciiLen = 0;
            }
            const uint8_t o = data[i];
            ascii[asciiLen++] = (o < 0x20 || o == 0x7F) ? '.' : char(o);
            static const char hex[] = "0123456789ABCDEF";
            row[rowLen++] = hex[o >> 4];
            row[rowLen++] = hex[o & 15];
            // A full row is 3 + 48 digits + 6 blanks = 57, where the ASCII column starts.
            if (asciiLen % 4 == 0) row[rowLen++] = ' ';
        }
        emit();
    }
    if (textRows) {
        size_t rowLen = 3;
        memcpy(row, "   ", 3);
        for (uint16_t i = 0; i < length; ++i) {
            if (rowLen == 80) {
                row[rowLen++] = '\n';
                tail.Put(row, rowLen);
                rowLen = 3;
            }
            const uint8_t o = data[i];
            row[rowLen++] = (o >= 0x20 && o <= 0x7E) ? char(o) : char(7);
        }
        row[rowLen++] = '\n';
        tail.Put(row, rowLen);
    }
    return 0;
}

int FormatBcdDigits(const uint8_t* data, uint8_t count, char* out, uint32_t capacity) {
    if (!data || !out || capacity == 0) return 0;
    Tail tail(out, capacity);
    for (unsigned i = 0; i < count; ++i) {
        const uint8_t o = data[i / 2];
        const unsigned d = (i % 2 == 0) ? (o >> 4) : (o & 15);
        char digits[3];
        // A nibble above 9 prints as two characters: 0x1A with count 2 appends "110".
        const int n = snprintf(digits, sizeof digits, "%u", d);
        tail.Put(digits, size_t(n));
    }
    return 0;
}

} // namespace ls
