#pragma once
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "BasicDecoderContext.h"
#include "Layer3Messages.h"
#include "TR6.h"

namespace tr6test {

using Bytes = std::vector<uint8_t>;
using ls::test::Lines;
using ls::test::OctetLine2;

constexpr uint8_t kN0 = 0x40;
constexpr uint8_t kN1 = 0x41;

// A 1TR6 message with a one-octet call reference.
inline ls::test::Layer3Message N1(uint8_t callReference, uint8_t type) { return {{callReference}, type, kN1}; }
inline ls::test::Layer3Message N0(uint8_t callReference, uint8_t type) { return {{callReference}, type, kN0}; }

// A 1TR6 decoder on a fake context, with a 30000-byte output text.
class Decoder {
public:
    ls::BasicDecoderContext ctx;
    TR6 tr6{&ctx};
    std::vector<char> out = std::vector<char>(30000, 0);

    std::string Decode(const Bytes& m, uint16_t level, uint16_t q921Level = 1) {
        ctx.options.TR6Level = level;
        ctx.options.Q921Level = q921Level;
        out.assign(out.size(), 0);
        EXPECT_EQ(tr6.ProtocolOutputTR6(m.data(), uint16_t(m.size()), 0, out.data(), 30000, 0xC001), 0);
        return out.data();
    }
};

} // namespace tr6test
