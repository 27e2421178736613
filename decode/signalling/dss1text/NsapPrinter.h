#pragma once
#include <cstdint>

namespace ls {

// The printer of ATM end system addresses (NSAP structure) that every Q.931
// element decoder owns.
class NsapPrinter {
public:
    virtual ~NsapPrinter() = default;
    // Prints the address (AFI first, `count` octets) at `out`, which has
    // `capacity` bytes left, with the caller's tag, level and indent.
    virtual void OutputNSAPAddress(const uint8_t* address, uint16_t count, char* out, uint32_t capacity,
                                   uint16_t protocolTag, uint16_t detailLevel, uint8_t indent) = 0;
};

} // namespace ls
