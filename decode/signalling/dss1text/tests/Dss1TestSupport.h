#pragma once
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <initializer_list>
#include <string>
#include <vector>

#include "BasicDecoderContext.h"
#include "DSS1.h"
#include "TextLines.h"

namespace dss1test {

using Bytes = std::vector<uint8_t>;

// A Q.931 message: protocol discriminator, call reference, message type and
// elements, built field by field.
struct Message {
    Bytes b;
    Message(std::initializer_list<uint8_t> callReference, uint8_t type, uint8_t pd = 0x08) {
        b.push_back(pd);
        b.push_back(uint8_t(callReference.size()));
        b.insert(b.end(), callReference);
        b.push_back(type);
    }
    Message& Ie(uint8_t id, std::initializer_list<uint8_t> contents) {
        b.push_back(id);
        b.push_back(uint8_t(contents.size()));
        b.insert(b.end(), contents);
        return *this;
    }
    Message& Ie(uint8_t id, const std::string& text) {
        b.push_back(id);
        b.push_back(uint8_t(text.size()));
        b.insert(b.end(), text.begin(), text.end());
        return *this;
    }
    Message& Single(uint8_t id) {
        b.push_back(id);
        return *this;
    }
};

using ls::test::Lines;

// The octet line the builder lists an octet with, at level 2.
inline std::string OctetLine2(uint8_t o) { return ls::test::OctetLine(o); }

// A DSS1 decoder on a fake context, with a 30000-byte output text.
class Decoder {
public:
    ls::BasicDecoderContext ctx;
    DSS1 dss1{&ctx};
    std::vector<char> out = std::vector<char>(30000, 0);

    std::string Message(const Bytes& m, uint16_t level, uint32_t direction = 0) {
        ctx.options.DSS1Level = level;
        out.assign(out.size(), 0);
        EXPECT_EQ(dss1.ProtocolOutputDSS1(m.data(), uint16_t(m.size()), direction, out.data(), 30000), 0);
        return out.data();
    }
    std::string Content(uint8_t id, const Bytes& c, uint16_t level, uint32_t direction = 0, uint8_t indent = 0) {
        ctx.options.DSS1Level = level;
        out.assign(out.size(), 0);
        EXPECT_EQ(dss1.ProtocolOutputDSS1InfoElemContent(c.data(), uint8_t(c.size()), id, direction, out.data(),
                                                         30000, indent),
                  0);
        return out.data();
    }
    std::string Elements(const Bytes& ies, uint16_t level, uint8_t indent = 0, uint32_t room = 30000) {
        ctx.options.DSS1Level = level;
        out.assign(out.size(), 0);
        EXPECT_EQ(dss1.ProtocolOutputDSS1InfoElements(ies.data(), uint8_t(ies.size()), 0, out.data(), room, indent),
                  0);
        return out.data();
    }
};

} // namespace dss1test
