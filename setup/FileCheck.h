#pragma once
#include <cstddef>
#include <cstdint>

#include "Liste.h"
#include "Reading.h"

// What the install engine knows of a file before it replaces it: its CRC,
// its version, and whether an update keeps it (the kept-files list).
namespace ls::setup {

// The running CRC over the buffer: the reflected CRC-32 table (polynomial
// 0xEDB88320) without the complement at either end, so that a value from 0
// over "123456789" gives 0x2DFD2D88. Pieces may be fed one after another.
uint32_t CrcUpdate(const void* buffer, uint16_t length, uint32_t running);
// CrcUpdate from 0 over the whole file, read in pieces of 64000 bytes; 0 when
// the file cannot be read, is no regular file (a pipe is not waited for) or
// the buffer cannot be had.
uint32_t FileCRC(const char* path);
// The file's fixed version as "%ld.%ld.%ld.%ld" (high and low word of the
// most significant double word, then of the least), empty when it has none.
// Returns `output` (`capacity` bytes).
char* GetFileVersionString(const char* path, char* output, size_t capacity);

// Empties the list, then appends the upper-cased values of keys "1", "2", ...
// of the ini file's section (260 bytes each) up to the first empty one:
// read (also for a file that is missing), or a failure when the file cannot
// be read, with the list empty.
ls::platform::Reading FileList_Fill(LISTE* list, const char* iniFile, const char* section);
// 1 when the path's file name (after its last backslash), upper-cased, is in
// the list.
int Filelist_Exist(LISTE* list, const char* path);

} // namespace ls::setup
