#pragma once
// Builders of Q.2931 messages and a DSS2 decoder on a fake context, shared by
// the DSS2 tests.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "BasicDecoderContext.h"
#include "Layer3Messages.h"
#include "Q2931.h"

namespace dss2test {

using Bytes = std::vector<uint8_t>;

// A Q.2931 message: discriminator 0x09, a three-octet call reference, the
// message type with its octet 2, the message length (filled in by Build) and
// the elements, each with octet 2 and a 16-bit length.
struct Message {
    Bytes b;
    Message(uint32_t callReference, uint8_t type, bool destination = false) {
        b = {0x09,
             0x03,
             uint8_t((destination ? 0x80 : 0) | ((callReference >> 16) & 0x7F)),
             uint8_t(callReference >> 8),
             uint8_t(callReference),
             type,
             0x80,
             0,
             0};
    }
    Message& Ie(uint8_t id, std::initializer_list<uint8_t> contents, uint8_t octet2 = 0x80) {
        b.push_back(id);
        b.push_back(octet2);
        b.push_back(uint8_t(contents.size() >> 8));
        b.push_back(uint8_t(contents.size()));
        b.insert(b.end(), contents);
        return *this;
    }
    // Octets as they stand (an element cut short, a wrong length).
    Message& Raw(std::initializer_list<uint8_t> octets) {
        b.insert(b.end(), octets);
        return *this;
    }
    Bytes Build() const {
        Bytes m = b;
        const size_t n = m.size() - 9;
        m[7] = uint8_t(n >> 8);
        m[8] = uint8_t(n);
        return m;
    }
};

using ls::test::Lines;
// The octet line the builder lists an octet with, at level 2.
inline std::string OctetLine(uint8_t o) { return ls::test::OctetLine2(o); }

// The four element header lines at level 2 for an ITU-T coded element
// (octet 2 0x80) whose name line is `name`.
inline std::string Header(const char* name, unsigned length) {
    return std::string(name) + "\n     Information element octet 2\n     (Information element length)\n" +
           "     Information element length: " + std::to_string(length);
}

class Decoder {
public:
    ls::BasicDecoderContext ctx;
    Q2931 q{&ctx};
    std::vector<char> out = std::vector<char>(30000, 0);
    uint16_t result = 0;

    std::string Message(const Bytes& m, uint16_t level, uint32_t direction = 0, uint16_t b3 = Q2931::kSignallingB3,
                        uint32_t room = 30000) {
        ctx.options.Q2931Level = level;
        out.assign(out.size(), 0);
        // A buffer of exactly the message's size: a read past it is caught.
        std::unique_ptr<uint8_t[]> exact(new uint8_t[m.size() ? m.size() : 1]);
        std::copy(m.begin(), m.end(), exact.get());
        result = q.ProtocolOutputQ2931(exact.get(), uint16_t(m.size()), direction, out.data(), room, b3);
        return out.data();
    }
    std::string Content(uint8_t id, const Bytes& c, uint16_t level, uint8_t indent = 0) {
        ctx.options.Q2931Level = level;
        out.assign(out.size(), 0);
        std::unique_ptr<uint8_t[]> exact(new uint8_t[c.size() ? c.size() : 1]);
        std::copy(c.begin(), c.end(), exact.get());
        EXPECT_EQ(
            q.ProtocolOutputDSS2InfoElemFromCAPI(exact.get(), uint16_t(c.size()), id, 0, out.data(), 30000, indent), 0);
        return out.data();
    }
};

} // namespace dss2test
