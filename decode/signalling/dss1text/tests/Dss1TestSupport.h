/*
 * Runs a DSS1 decoder on octets chosen by a test and returns the text it writes. The three calls
 * set the level in the context, clear the buffer, decode and return a copy that ends at the first
 * zero. Other options set in ctx stay in force between calls.
 */
#pragma once
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <initializer_list>
#include <string>
#include <vector>

#include "BasicDecoderContext.h"
#include "DSS1.h"
#include "Layer3Messages.h"

namespace dss1test {

using Bytes = std::vector<uint8_t>;

// Q.931 messages and the texts of their lines: the shared layer-3 builders.
using Message = ls::test::Layer3Message;
using ls::test::Lines;
using ls::test::OctetLine2;

// A DSS1 decoder on a fake context, with a 30000-byte output text.
class Decoder {
public:
    // Must be declared before dss1, which receives its address on construction.
    ls::BasicDecoderContext ctx;
    DSS1 dss1{&ctx};
    std::vector<char> out = std::vector<char>(30000, 0);

    std::string Message(const Bytes& m, uint16_t level, uint32_t direction = 0) {
        ctx.options.DSS1Level = level;
        out.assign(out.size(), 0);
        // EXPECT instead of ASSERT, since ASSERT cannot be used in a function that returns a
        // value.
        EXPECT_EQ(dss1.ProtocolOutputDSS1(m.data(), uint16_t(m.size()), direction, out.data(), 30000), 0);
        return out.data();
    }
    // Decodes one element's content, without its identifier and length octets.
    std::string Content(uint8_t id, const Bytes& c, uint16_t level, uint32_t direction = 0, uint8_t indent = 0) {
        ctx.options.DSS1Level = level;
        out.assign(out.size(), 0);
        EXPECT_EQ(dss1.ProtocolOutputDSS1InfoElemContent(c.data(), uint8_t(c.size()), id, direction, out.data(), 30000,
                                                         indent),
                  0);
        return out.data();
    }
    // Takes whole elements without a message header; room can be lowered to test cutting.
    std::string Elements(const Bytes& ies, uint16_t level, uint8_t indent = 0, uint32_t room = 30000) {
        ctx.options.DSS1Level = level;
        out.assign(out.size(), 0);
        EXPECT_EQ(dss1.ProtocolOutputDSS1InfoElements(ies.data(), uint8_t(ies.size()), 0, out.data(), room, indent), 0);
        return out.data();
    }
};

} // namespace dss1test
