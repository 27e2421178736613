#pragma once
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "BasicDecoderContext.h"
#include "Protos.h"

using Bytes = std::vector<uint8_t>;
using OptionEdit = std::function<void(ZOLMProtokollDekodieren&)>;

// One hex-dump row: three blanks, the hex digits as the caller groups them,
// blanks up to column 57, then the character column.
inline std::string Row(const std::string& hex, const std::string& chars) {
    std::string r = "   " + hex;
    r.resize(57, ' ');
    return r + chars;
}

// Records what reaches layer 3 in place of the frame decoder's own dispatch.
struct RecordingLayer3 : ls::FrameDecoderEntry {
    struct Call {
        Bytes data;
        uint16_t b2, b3;
        uint32_t direction, capacity;
        char* out;
    };
    std::vector<Call> calls;
    uint16_t leave = 0;      // octets to report as not consumed
    const char* text = "L3"; // what it writes, as a decoder's first line would

    void ProtocolOutputHDLC(char*, uint16_t, uint16_t, uint32_t, uint32_t, const uint8_t*, uint16_t, uint16_t, uint16_t,
                            uint32_t) override {}
    uint16_t ProtocolOutputLayer3(const uint8_t* data, uint16_t length, uint16_t b2, uint16_t b3, uint32_t direction,
                                  char* out, uint32_t capacity) override {
        calls.push_back({Bytes(data, data + length), b2, b3, direction, capacity, out});
        if (out && capacity > strlen(text)) strcat(out, text);
        return leave;
    }
};

// A Protos on a fake context whose frame decoder is the Protos itself, and a
// text buffer with a guard zone behind the room it reports.
class FrameTest : public ::testing::Test {
protected:
    static constexpr uint32_t kCapacity = 30000;

    FrameTest() : protos(std::make_unique<Protos>(&ctx)) { ctx.frame = protos.get(); }

    std::string Run(uint16_t b2, uint16_t b3, uint32_t l2Flags, uint32_t direction, Bytes frame,
                    uint16_t tailLength = 0, uint16_t frameLength = 0) {
        return RunIn(kCapacity, b2, b3, l2Flags, direction, frame, tailLength, frameLength);
    }
    // The same into a text of `room` bytes (NUL included).
    std::string RunIn(uint32_t room, uint16_t b2, uint16_t b3, uint32_t l2Flags, uint32_t direction, Bytes frame,
                      uint16_t tailLength = 0, uint16_t frameLength = 0) {
        text.assign(room + 64, '\x5A');
        text[0] = 0;
        protos->ProtocolOutputHDLC(text.data(), b2, b3, l2Flags, direction, frame.data(), uint16_t(frame.size()),
                                   tailLength, frameLength, room);
        for (size_t i = room; i < text.size(); ++i) EXPECT_EQ(text[i], '\x5A') << "written past the room " << room;
        return std::string(text.data(), strnlen(text.data(), room));
    }

    ZOLMProtokollDekodieren& options() { return ctx.options; }

    ls::BasicDecoderContext ctx;
    std::unique_ptr<Protos> protos;
    std::vector<char> text;
};
