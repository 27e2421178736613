#pragma once
// The X.25 decoder on a fake context: a frame decoder whose only entry is a
// recording PPP decoder, and a text buffer with a guard zone behind the room.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

#include "BasicDecoderContext.h"
#include "X25PL.h"

namespace x25test {

using Bytes = std::vector<uint8_t>;
using OptionEdit = std::function<void(ZOLMProtokollDekodieren&)>;

constexpr uint32_t kDce = 0;
constexpr uint32_t kDte = 0x1000;

inline std::string Lines(std::initializer_list<std::string> lines) {
    std::string s;
    for (const std::string& l : lines) {
        if (!s.empty()) s += '\n';
        s += l;
    }
    return s;
}

// One hex-dump row: three blanks, the hex digits, blanks up to column 57,
// then the character column.
inline std::string Row(const std::string& hex, const std::string& chars) {
    std::string r = "   " + hex;
    r.resize(57, ' ');
    return r + chars;
}

// The text after the first line that begins with `marker` ("" when none).
inline std::string After(const std::string& text, const std::string& marker) {
    size_t at = text.compare(0, marker.size(), marker) == 0 ? 0 : text.find('\n' + marker);
    if (at == std::string::npos) return "";
    if (at) ++at;
    const size_t end = text.find('\n', at);
    return end == std::string::npos ? "" : text.substr(end + 1);
}

// Records what reaches the PPP decoder; writes "PPP" as a decoder would.
struct RecordingPpp : ls::PppEntries {
    struct Call {
        Bytes frame;
        uint8_t teSide;
        uint16_t b2, b3;
        char* out;
        uint32_t capacity;
    };
    std::vector<Call> calls;
    void ProtocolOutputPPP(const uint8_t* frame, uint16_t length, uint8_t teSide, uint16_t b2, uint16_t b3, char* out,
                           uint32_t capacity) override {
        calls.push_back({Bytes(frame, frame + length), teSide, b2, b3, out, capacity});
        if (out && capacity > 3) strcat(out, "PPP");
    }
    void DispatchProtocolPPP(uint16_t, uint8_t, const uint8_t*, uint16_t, char*, uint32_t) override {}
};

struct FakeFrameDecoder : ls::FrameDecoderEntry {
    ls::PppEntries* ppp = nullptr;
    void ProtocolOutputHDLC(char*, uint16_t, uint16_t, uint32_t, uint32_t, const uint8_t*, uint16_t, uint16_t, uint16_t,
                            uint32_t) override {}
    uint16_t ProtocolOutputLayer3(const uint8_t*, uint16_t, uint16_t, uint16_t, uint32_t, char*, uint32_t) override {
        return 0;
    }
    ls::PppEntries* Ppp() override { return ppp; }
};

class X25Test : public ::testing::Test {
protected:
    static constexpr uint32_t kCapacity = 30000;

    X25Test() {
        frame.ppp = &ppp;
        ctx.frame = &frame;
    }

    // Decodes one packet at the given level into an empty text.
    std::string Run(uint16_t level, uint32_t direction, const Bytes& packet) {
        ctx.options.X25Level = level;
        text.assign(kCapacity + 64, '\x5A');
        text[0] = 0;
        decoder.ProtocolOutputX25PLP(direction, packet.data(), uint16_t(packet.size()), text.data(), kCapacity);
        for (size_t i = kCapacity; i < text.size(); ++i) EXPECT_EQ(text[i], '\x5A') << "written past the room";
        return std::string(text.data());
    }

    ZOLMProtokollDekodieren& options() { return ctx.options; }

    ls::BasicDecoderContext ctx;
    RecordingPpp ppp;
    FakeFrameDecoder frame;
    X25PL decoder{&ctx};
    std::vector<char> text;
};

} // namespace x25test
