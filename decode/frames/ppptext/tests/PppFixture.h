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

// A control-protocol packet with its Length field set to its size.
inline Bytes Control(uint8_t code, uint8_t id, const Bytes& body) {
    const uint16_t n = uint16_t(body.size() + 4);
    return Cat({{code, id, uint8_t(n >> 8), uint8_t(n)}, body});
}

// The header lines of a control-protocol packet at level 2: the leading
// line feed, Code, Identifier (`padded`: "  Identifier:" and " %03d ", as
// LCP, BACP, BAP and IPXCP print it) and Length.
inline std::string Header(const std::string& code, unsigned id, unsigned length, bool padded) {
    char idLine[40], lengthLine[40];
    snprintf(idLine, sizeof idLine, padded ? "  Identifier: %03u " : "  Identifier: %03u", id);
    snprintf(lengthLine, sizeof lengthLine, "   Length: %05u", length);
    return Lines({"", "  Code: " + code, idLine, lengthLine});
}

// The octet lines of a run of octets at level 2, each behind a line feed.
inline std::string OctetLines2(const Bytes& octets) {
    std::string s;
    for (uint8_t o : octets) s += "\n" + OctetLine2(o);
    return s;
}

// A hex row of a dump: three blanks, the digits, blanks to column 57, the
// characters.
inline std::string Row(const std::string& hex, const std::string& chars) {
    std::string r = "   " + hex;
    r.resize(57, ' ');
    return r + chars;
}

// A datagram from 10.0.0.1 to 10.0.0.2, identification 1, TTL 64, checksum
// 0; IHL and Total Length follow the options and the payload.
inline Bytes Ipv4(uint8_t protocol, const Bytes& payload, const Bytes& options = {}, uint8_t flags = 0x00,
                  uint8_t offset = 0x00, uint8_t tos = 0x00) {
    const uint16_t total = uint16_t(20 + options.size() + payload.size());
    // clang-format off
    return Cat({{uint8_t(0x40 | (5 + options.size() / 4)), tos, uint8_t(total >> 8), uint8_t(total), 0x00, 0x01,
                 flags, offset, 0x40, protocol, 0x00, 0x00, 0x0A, 0x00, 0x00, 0x01, 0x0A, 0x00, 0x00, 0x02},
                options, payload});
    // clang-format on
}

// The level-2 lines of such a header.
inline std::vector<std::string> Head(unsigned ihl, unsigned total, const std::string& protocol) {
    char ihlText[64], totalText[64];
    snprintf(ihlText, sizeof ihlText, "   Internet Header Length: %02u", ihl);
    snprintf(totalText, sizeof totalText, "  Total Length: %05u", total);
    // clang-format off
    return {"", "  Version / IHL", "   Version: Internet Protocol (IP)", ihlText, "  Type of Service",
            "   TOS: normal service", "   Precedence: Routine", totalText, "  Identification: 00001",
            "  Flags / Fragment Offset high", "   Various Control Flags", "    reserved, must be zero",
            "    May Fragment", "    Last Fragment", "  Fragment Offset: 00000", "  Time to Live: 64 second(s)",
            "  Protocol: " + protocol, "  Header Checksum: 00000", "  Source Address: 10.0.0.1",
            "  Destination Address: 10.0.0.2"};
    // clang-format on
}

inline std::string Join(std::vector<std::string> head, std::initializer_list<std::string> rest) {
    head.insert(head.end(), rest);
    std::string s;
    for (size_t i = 0; i < head.size(); ++i) s += (i ? "\n" : "") + head[i];
    return s;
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
