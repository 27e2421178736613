#pragma once
#include <cstdint>
#include <string>

// The fixed file version of a file, as a program's version resource holds
// it: a fixed-information block that starts with the signature 0xFEEF04BD
// and the structure version 0x00010000 (both little-endian), followed by the
// most and the least significant double word of the file version. The first
// such block in the file counts; a file without one has no version.
namespace ls::platform {

// False when the file cannot be read, is no regular file (a pipe or device is
// not waited for) or holds no such block.
bool GetFixedFileVersion(const std::string& path, uint32_t& mostSignificant, uint32_t& leastSignificant);

} // namespace ls::platform
