#pragma once
// Expected decoder texts in tests: lines joined as the builder separates
// them, and the line the builder lists a single octet with.
#include <cstdint>
#include <cstdio>
#include <initializer_list>
#include <string>

namespace ls::test {

// The lines joined by "\n", none before the first or after the last.
inline std::string Lines(std::initializer_list<const char*> lines) {
    std::string s;
    bool first = true;
    for (const char* l : lines) {
        if (!first) s += '\n';
        s += l;
        first = false;
    }
    return s;
}

// The octet line of `o` at level 2.
inline std::string OctetLine(uint8_t o) {
    char buf[64];
    snprintf(buf, sizeof buf, " Hex: %02X Dez: %03d ASCII: %c", o, o, o >= 32 ? char(o) : '.');
    return buf;
}

} // namespace ls::test
