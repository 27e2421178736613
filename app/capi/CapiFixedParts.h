#pragma once
#include <cstddef>
#include <cstdint>

// The tables of fixed-size fields inside the struct parameters of CAPI
// messages, by command word, struct path and the values that select them.
namespace ls::capi {

class CapiMessage;

// Octets of fixed-size fields inside the struct at the path (1-4 deep) of
// the message, before its first inner struct; 0 where the tables name none.
uint8_t LookupFixedPart(CapiMessage& m, const uint16_t* path, size_t depth);

} // namespace ls::capi
