#pragma once
// A PPP frame decoder on a fake context whose frame decoder leads back to it
// (as the real frame decoder does), text buffers with a guard zone, and the
// pieces of expected text the tests build on.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "BasicDecoderContext.h"
#include "FrameFakes.h"
#include "PPProtocol.h"

namespace ppptest {

using Bytes = std::vector<uint8_t>;

// Records the information fields handed back to the PPP dispatch.
struct RecordingPpp : ls::PppEntries {
    struct Call {
        uint16_t protocol;
        uint8_t teSide;
        Bytes data;
    };
    std::vector<Call> calls;
    void ProtocolOutputPPP(const uint8_t*, uint16_t, uint8_t, uint16_t, uint16_t, char*, uint32_t) override {}
    void DispatchProtocolPPP(uint16_t protocol, uint8_t teSide, const uint8_t* data, uint16_t length, char* out,
                             uint32_t capacity) override {
        calls.push_back({protocol, teSide, Bytes(data, data + length)});
        if (out && capacity > 6) strcat(out, "<back>");
    }
};

// Lines joined the way the builder separates them.
inline std::string Lines(std::initializer_list<std::string> lines) {
    std::string s;
    bool first = true;
    for (const std::string& l : lines) {
        if (!first) s += '\n';
        s += l;
        first = false;
    }
    return s;
}

// The bit picture of an octet at level 3: a blank and eight digits.
inline std::string Bits(uint8_t o) {
    std::string s = " ";
    for (int b = 7; b >= 0; --b) s += (o >> b) & 1 ? '1' : '0';
    return s;
}

// The picture of bits hi..lo (8 the most significant), '-' elsewhere.
inline std::string BitRange(uint8_t o, int hi, int lo) {
    std::string s = " ";
    for (int b = 8; b >= 1; --b) s += (b <= hi && b >= lo) ? (((o >> (b - 1)) & 1) ? '1' : '0') : '-';
    return s;
}

inline const std::string kPad9(9, ' ');

// The line the builder lists an octet with at level 2 (prefix it with the
// picture at level 3).
inline std::string OctetLine2(uint8_t o) {
    char buf[64];
    snprintf(buf, sizeof buf, " Hex: %02X Dez: %03d ASCII: %c", o, o, o >= 32 ? char(o) : '.');
    return buf;
}

inline Bytes Cat(std::initializer_list<Bytes> parts) {
    Bytes b;
    for (const Bytes& p : parts) b.insert(b.end(), p.begin(), p.end());
    return b;
}

// The decoder under test, with the context leading back to it.
class Decoder {
public:
    static constexpr uint32_t kCapacity = 30000;
    ls::BasicDecoderContext ctx;
    ls::test::FrameLeadingToPpp frame;
    std::unique_ptr<PPProtocol> ppp;
    std::vector<char> text;

    Decoder() {
        ctx.frame = &frame;
        ppp = std::make_unique<PPProtocol>(&ctx);
        frame.ppp = ppp.get();
    }

    // One frame through the frame entry; the text it appends to `before`.
    std::string Frame(const Bytes& f, uint16_t level, uint16_t b2 = 5, uint8_t teSide = 1,
                      const std::string& before = "", uint32_t room = kCapacity) {
        ctx.options.PPPLevel = level;
        Prepare(before, room);
        char* end = text.data() + before.size();
        ppp->ProtocolOutputPPP(f.data(), uint16_t(f.size()), teSide, b2, 0, end, room - uint32_t(before.size()));
        return Finish(before, room);
    }
    // An information field by its protocol number.
    std::string Field(uint16_t protocol, const Bytes& d, uint16_t level, uint8_t teSide = 1) {
        ctx.options.PPPLevel = level;
        Prepare("", kCapacity);
        ppp->DispatchProtocolPPP(protocol, teSide, d.data(), uint16_t(d.size()), text.data(), kCapacity);
        return Finish("", kCapacity);
    }

private:
    void Prepare(const std::string& before, uint32_t room) {
        text.assign(room + 64, '\x5A');
        memcpy(text.data(), before.c_str(), before.size() + 1);
    }
    std::string Finish(const std::string& before, uint32_t room) {
        for (size_t i = room; i < text.size(); ++i) EXPECT_EQ(text[i], '\x5A') << "written past the room";
        EXPECT_TRUE(memchr(text.data(), 0, room)) << "text not terminated in its room";
        EXPECT_TRUE(ppp->LineEmpty()) << "a pending line left behind";
        return std::string(text.data() + before.size());
    }
};

} // namespace ppptest
