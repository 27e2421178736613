#pragma once
#include <cstdint>
#include <cstdio>
#include <initializer_list>
#include <string>
#include <vector>

// Builders for D-channel layer-3 messages and helpers for the texts their
// decoders write.
//
//   Bytes setup = Layer3Message({0x01}, 0x05).Ie(0x70, {0x80, '1'}).Single(0xA1).b;
//   Bytes tr6 = Layer3Message({0x05}, 0x05, 0x41).Ie(0x6C, {0x81, '1'}).b;
namespace ls::test {

// A message of the Q.931 family: protocol discriminator, call reference
// (length octet and value octets), message type and elements, built field by
// field.
struct Layer3Message {
    std::vector<uint8_t> b;
    Layer3Message(std::initializer_list<uint8_t> callReference, uint8_t type, uint8_t pd = 0x08) {
        b.reserve(64);
        b.push_back(pd);
        b.push_back(uint8_t(callReference.size()));
        b.insert(b.end(), callReference);
        b.push_back(type);
    }
    // An element: identifier, length octet, contents.
    Layer3Message& Ie(uint8_t id, std::initializer_list<uint8_t> contents) {
        b.push_back(id);
        b.push_back(uint8_t(contents.size()));
        b.insert(b.end(), contents);
        return *this;
    }
    Layer3Message& Ie(uint8_t id, const std::string& text) {
        b.push_back(id);
        b.push_back(uint8_t(text.size()));
        b.insert(b.end(), text.begin(), text.end());
        return *this;
    }
    // A single-octet element.
    Layer3Message& Single(uint8_t id) {
        b.push_back(id);
        return *this;
    }
};

// Lines joined the way the decoders separate them.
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

// The line the builder lists an octet with, at level 2.
inline std::string OctetLine2(uint8_t o) {
    char buf[64];
    snprintf(buf, sizeof buf, " Hex: %02X Dez: %03d ASCII: %c", o, o, o >= 32 ? char(o) : '.');
    return buf;
}

} // namespace ls::test
