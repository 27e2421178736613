#pragma once
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "FrontEnd.h"
#include "MaintRecords.h"
#include "Records.h"
#include "Ruzerov.h"
#include "TempFiles.h"

namespace ls::test {

inline constexpr uint32_t kAll = 0xFFFFFFFF;
inline constexpr uint32_t kNone = 0xFFFFFFFE;

// Records every frame handed to the frame decoder and appends `reply` at the
// text position (within the room it is given), as a decoder would.
struct FakeFrame : FrameDecoderEntry {
    struct Call {
        uint16_t b2, b3;
        uint32_t layer2Flags, direction;
        Bytes data;
        uint16_t length, tailLength, frameLength;
        uint32_t room;
    };
    std::vector<Call> calls;
    std::string reply = "<frame>";

    void ProtocolOutputHDLC(char* out, uint16_t b2, uint16_t b3, uint32_t l2, uint32_t dir, const uint8_t* data,
                            uint16_t length, uint16_t tail, uint16_t frameLength, uint32_t room) override {
        calls.push_back({b2, b3, l2, dir, Bytes(data, data + length), length, tail, frameLength, room});
        if (room == 0) return;
        size_t n = reply.size() < room - 1 ? reply.size() : room - 1;
        reply.copy(out, n);
        out[n] = 0;
    }
    uint16_t ProtocolOutputLayer3(const uint8_t*, uint16_t, uint16_t, uint16_t, uint32_t, char*, uint32_t) override {
        return 0;
    }
};

// Records every TRACE_BUFFER handed to the CAPI decoder.
struct FakeCapi : CapiDecoderEntry {
    struct Call {
        Bytes block;
        uint32_t capacity;
        int applId; // -1: the unfiltered form
    };
    std::vector<Call> calls;
    std::vector<uint32_t> applIds;

    void PrintTraceBuffer(const uint8_t* r, uint16_t whole, char*, uint32_t cap) override {
        calls.push_back({Bytes(r, r + whole), cap, -1});
    }
    void PrintTraceBuffer(const uint8_t* r, uint16_t whole, char*, uint32_t cap, uint16_t applId) override {
        calls.push_back({Bytes(r, r + whole), cap, applId});
    }
    void SetCapiDecoding(const ZOLMProtokollDekodieren*, uint16_t, uint16_t) override {}
    void FlushPending(char*, uint32_t) override {}
    uint32_t ApplIdCount() override { return uint32_t(applIds.size()); }
    uint32_t ApplIdAt(uint32_t pos) override {
        return pos >= 1 && pos <= applIds.size() ? applIds[pos - 1] : 0xFFFFFFFF;
    }
};

struct Out {
    uint32_t result;
    std::string text, text2, text3;
};

// One Ruzerov over a trace file built from records, with the fakes in place
// of its decoders (unless told otherwise).
class RecordTest : public ::testing::Test {
protected:
    TempDir dir;
    ZOLMProtokollDekodieren options; // defaults: time stamps, maintenance and line states shown
    FakeFrame frame;
    FakeCapi capi;
    std::unique_ptr<Ruzerov> z;
    char text[30000];
    char text2[30000];
    char text3[30000];

    // Which decoders the front end hands on to: the recording fakes, none at
    // all, or the real ones it creates.
    enum class With { Fakes, None, Real };
    void Open(const std::vector<Bytes>& records, With with = With::Fakes) {
        z = std::make_unique<Ruzerov>(&options);
        if (with == With::Fakes) ls::core::Internals(*z).ReplaceDecoders(&frame, &capi);
        if (with == With::None) ls::core::Internals(*z).ReplaceDecoders(nullptr, nullptr);
        ASSERT_EQ(z->SetDateinamen(dir.WriteCdm(records).c_str()), 1);
    }
    Out Next(uint32_t handleFilter = kAll, uint32_t applFilter = kAll, uint32_t cap = sizeof text) {
        text[0] = text2[0] = text3[0] = 0;
        const uint32_t res =
            z->ProtocolOutputString(handleFilter, applFilter, text, cap, text2, sizeof text2, text3, sizeof text3);
        return {res, text, text2, text3};
    }
};

// A fluent builder of a record's fixed fields.
struct Fields {
    Bytes b;
    Fields& u8(uint8_t v) {
        PutU8(b, v);
        return *this;
    }
    Fields& u16(uint16_t v) {
        PutU16(b, v);
        return *this;
    }
    Fields& u32(uint32_t v) {
        PutU32(b, v);
        return *this;
    }
    Fields& text(const std::string& s, size_t size) {
        PutText(b, s, size);
        return *this;
    }
    Fields& bytes(const Bytes& more) {
        PutBytes(b, more);
        return *this;
    }
    Fields& zeros(size_t n) {
        b.insert(b.end(), n, 0);
        return *this;
    }
    operator Bytes() const { return b; }
};

// One hex-dump row as the texts show it: three blanks, the hex groups, blanks
// up to column 57, the characters, a line feed.
inline std::string Row(const std::string& hex, const std::string& chars) {
    std::string r = "   " + hex;
    r.resize(57, ' ');
    return r + chars + "\n";
}

} // namespace ls::test
