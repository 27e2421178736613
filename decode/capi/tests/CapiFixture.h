#pragma once
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "APICONVERT.h"
#include "BasicDecoderContext.h"
#include "CapiMessages.h"

namespace ls::test {

using Options7 = std::array<uint16_t, 7>;
// Display options: [0] decode messages, [1] detailed, [2] hex rows, [3] text
// rows, [4] times, [5] signal records, [6] octets per block.
constexpr Options7 kDetailed = {1, 1, 0, 0, 0, 0, 0};
constexpr Options7 kShort = {1, 0, 0, 0, 0, 0, 0};

// A record header whose timer count says no counts have elapsed since the
// tick, at entry level 1.
inline TraceBufferHeader Stamp() {
    TraceBufferHeader h;
    h.timerCount = 0xFFFF;
    h.entryLevel = 1;
    return h;
}

inline Bytes Rec(uint16_t type, const Bytes& data, TraceBufferHeader h = Stamp(), int dataLength = -1) {
    h.type = type;
    return TraceBuffer(h, data, dataLength);
}
inline Bytes MessageRecord(const CapiMessage& m, uint16_t type = kPutMessage) { return Rec(type, m.Build()); }

const std::string kDashes80(80, '-');
const std::string kSep78 = "  " + std::string(78, '-');

// Lines joined as the decoder separates them.
inline std::string Lines(std::initializer_list<std::string> lines) {
    std::string s;
    bool first = true;
    for (const auto& l : lines) {
        if (!first) s += "\n";
        s += l;
        first = false;
    }
    return s;
}

struct CapiTest : ::testing::Test {
    ls::BasicDecoderContext context;
    std::unique_ptr<APICONVERT> capi;
    std::vector<char> text = std::vector<char>(30000, 0);

    void SetUp() override { Make(kDetailed); }

    void Make(const Options7& o) {
        std::copy(o.begin(), o.end(), context.options.CapiDecoding);
        capi = std::make_unique<APICONVERT>(&context);
    }
    // Applies new display options the way the owner does.
    void Apply(const Options7& o) {
        std::copy(o.begin(), o.end(), context.options.CapiDecoding);
        capi->SetCapiDecoding(&context.options, 1, 0);
    }
    void Feed(const Bytes& record) {
        capi->PrintTraceBuffer(record.data(), uint16_t(record.size()), text.data(), uint32_t(text.size()));
    }
    void FeedFiltered(const Bytes& record, uint16_t applId) {
        capi->PrintTraceBuffer(record.data(), uint16_t(record.size()), text.data(), uint32_t(text.size()), applId);
    }
    std::string Text() const { return std::string(text.data()); }
    std::string Pending() const { return capi->PendingLine(); }
    // The text with the pending line written out, as at the end of a trace.
    std::string Flushed() {
        capi->FlushPending(text.data(), uint32_t(text.size()));
        return Text();
    }
    void Clear() { text[0] = 0; }
    // One message record decoded by a fresh decoder with the display options:
    // the text with the pending line written out.
    std::string Decode(const Bytes& message, const Options7& o) {
        Make(o);
        Clear();
        Feed(Rec(kPutMessage, message));
        return Flushed();
    }
};

// The text cut or padded with blanks to w characters.
inline std::string Pad(const std::string& s, size_t w) {
    std::string r = s.substr(0, w);
    r.resize(w, ' ');
    return r;
}

const std::string NP = "Not part of message !";

// The block of a parameter in a detailed text: its label line and every line
// after it up to the next parameter's label line or the separator; empty
// when the label is not there. Structures reported as unexpected belong to
// the block before them.
inline std::string Block(const std::string& text, const std::string& label) {
    const std::string head = "\n" + L(label);
    size_t at = text.find(head);
    if (at == std::string::npos) return "";
    ++at;
    size_t end = text.find('\n', at);
    for (;;) {
        if (end == std::string::npos) return text.substr(at);
        const size_t next = end + 1;
        const bool top = text.compare(next, 6, "      ") == 0 && next + 6 < text.size() && text[next + 6] != ' ' &&
                         text.compare(next, L("Unexsp. Struct").size(), L("Unexsp. Struct")) != 0;
        if (top || text.compare(next, 3, "  -") == 0) return text.substr(at, end - at);
        end = text.find('\n', next);
    }
}

// Recording fakes of the DSS1 and DSS2 decoders: each call is kept, and a
// short mark ("DSS1 04", "DSS1 run", "DSS2 5A") is written into the room
// given, so tests see where the text went.
struct RecordingSignalling : ls::Dss1Entries, ls::Dss2Entries {
    enum Entry { kDss1Content = 1, kDss2Content = 2, kDss1Run = 3 };
    struct Call {
        int decoder; // an Entry
        Bytes content;
        uint8_t ieId;
        uint32_t direction, room;
        uint8_t indent;
        uint16_t length; // as passed
    };
    std::vector<Call> calls;

    uint16_t ProtocolOutputDSS1InfoElemContent(const uint8_t* c, uint16_t length, uint8_t ieId, uint32_t direction,
                                               char* out, uint32_t room, uint8_t indent) override {
        calls.push_back({kDss1Content, Bytes(c, c + length), ieId, direction, room, indent, length});
        snprintf(out, room, "DSS1 %02X", ieId);
        return 0;
    }
    uint16_t ProtocolOutputDSS1InfoElements(const uint8_t* ies, uint16_t length, uint32_t direction, char* out,
                                            uint32_t room, uint8_t indent) override {
        calls.push_back({kDss1Run, Bytes(ies, ies + length), 0, direction, room, indent, length});
        snprintf(out, room, "DSS1 run");
        return 0;
    }
    uint16_t ProtocolOutputDSS2InfoElemFromCAPI(const uint8_t* c, uint16_t length, uint8_t ieId, uint32_t direction,
                                                char* out, uint32_t room, uint8_t indent) override {
        calls.push_back({kDss2Content, Bytes(c, c + length), ieId, direction, room, indent, length});
        snprintf(out, room, "DSS2 %02X", ieId);
        return 0;
    }
};

} // namespace ls::test
