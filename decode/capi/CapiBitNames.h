#pragma once
#include <cstddef>
#include <cstdint>
#include <cstdio>

// The names of the bits of a CAPI mask, for APICONVERT's bit namers.
namespace ls::capi {

// Writes the name of the bit into the buffer (at least 60 characters): its
// entry among the `count` names, or past them `unnamed` and the bit number.
inline char* NameBit(const char* const* names, size_t count, const char* unnamed, uint16_t bit, char* buffer) {
    if (bit < count) std::snprintf(buffer, 60, "%s", names[bit]);
    else std::snprintf(buffer, 60, "%s%u", unnamed, unsigned(bit));
    return buffer;
}

} // namespace ls::capi
