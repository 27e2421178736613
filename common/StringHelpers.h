#pragma once
#include <cstddef>
#include <cstdint>

// Small helpers on NUL-terminated 8-bit texts and raw byte blocks, shared by
// every decoder library and the recorder. None of them allocates.
namespace ls {

void* FillBytes(void* dest, uint32_t count, int value);
void* CopyBytes(const void* source, void* dest, uint32_t count); // a move: overlap is safe
char* StringCopy(char* dest, const char* source);
size_t StringLength(const char* text);
int StringCompare(const char* a, const char* b);
int StringCompareN(const char* a, const char* b, size_t count);
char* FillString(char* buffer, uint16_t length, char c); // needs length + 1 bytes
char* ReplaceChar(char* buffer, char from, char to);
// Pads or cuts to exactly `width` characters: alignment 1 right-aligns, any
// other value left-aligns. Needs width + 1 bytes.
char* PadString(char* buffer, uint16_t width, uint16_t alignment);
int32_t StringToInt(const char* text);
char* IntToString(int32_t value, char* buffer, uint16_t size);
char* ToHexDigits(uint32_t value, char* buffer, uint16_t size);
uint32_t HexToInt(const char* text);

// Appends a hex dump (rows of 24 octets: three blanks, hex in groups of four
// octets, the ASCII column at 57) and/or text rows (three blanks and up to 77
// characters) to the end of `out`, each row followed by "\n". `capacity` is the
// size of the buffer `out` lives in; nothing is written past it. Returns 0.
int HexDumpText(const uint8_t* data, uint16_t length, char* out, uint32_t capacity, uint16_t hexRows,
                uint16_t textRows);
// Appends `count` packed BCD digits (high nibble first), each as "%d".
int FormatBcdDigits(const uint8_t* data, uint8_t count, char* out, uint32_t capacity);

} // namespace ls
