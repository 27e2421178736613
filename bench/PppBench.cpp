// Decodes PPP traffic in B-channel frames (B2 PPP) through the frame decoder
// the way the front end hands it on, frame by frame into a fresh 30000-byte
// text: IPv4 with TCP segments of a connection in both directions, a few UDP
// datagrams and an LCP echo. Reports frames and text bytes per second and the
// peak resident memory.
#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "BasicDecoderContext.h"
#include "BenchSupport.h"
#include "Protos.h"

namespace {

struct Frame {
    uint32_t direction;
    std::vector<uint8_t> octets;
};

// FF 03, protocol 0x0021 and an IPv4 header from `src` to `dst` before the
// transport octets.
std::vector<uint8_t> Ipv4(uint8_t protocol, uint8_t src, uint8_t dst, uint16_t id,
                          const std::vector<uint8_t>& transport) {
    const uint16_t total = uint16_t(20 + transport.size());
    // clang-format off
    const uint8_t head[] = {0xFF, 0x03, 0x00, 0x21, 0x45, 0x00, uint8_t(total >> 8), uint8_t(total),
                            uint8_t(id >> 8), uint8_t(id), 0x40, 0x00, 0x40, protocol, 0x12, 0x34,
                            0x0A, 0x00, 0x00, src, 0x0A, 0x00, 0x00, dst};
    // clang-format on
    std::vector<uint8_t> f(sizeof head + transport.size());
    memcpy(f.data(), head, sizeof head);
    memcpy(f.data() + sizeof head, transport.data(), transport.size());
    return f;
}

std::vector<uint8_t> Tcp(uint16_t from, uint16_t to, uint32_t seq, uint32_t ack, uint8_t flags, size_t data) {
    // clang-format off
    std::vector<uint8_t> t = {uint8_t(from >> 8), uint8_t(from), uint8_t(to >> 8), uint8_t(to),
                              uint8_t(seq >> 24), uint8_t(seq >> 16), uint8_t(seq >> 8), uint8_t(seq),
                              uint8_t(ack >> 24), uint8_t(ack >> 16), uint8_t(ack >> 8), uint8_t(ack),
                              0x50, flags, 0x20, 0x00, 0xAB, 0xCD, 0x00, 0x00};
    // clang-format on
    for (size_t i = 0; i < data; ++i) t.push_back(uint8_t('a' + i % 26));
    return t;
}

std::vector<Frame> Traffic() {
    constexpr uint32_t TE = 0x1000, NT = 0;
    std::vector<Frame> f;
    uint16_t id = 1;
    uint32_t seqTe = 1000, seqNt = 5000;
    f.push_back({TE, Ipv4(6, 1, 2, id++, Tcp(1025, 80, seqTe, 0, 0x02, 0))});         // SYN
    f.push_back({NT, Ipv4(6, 2, 1, id++, Tcp(80, 1025, seqNt, seqTe + 1, 0x12, 0))}); // SYN ACK
    f.push_back({TE, Ipv4(6, 1, 2, id++, Tcp(1025, 80, seqTe + 1, seqNt + 1, 0x10, 0))});
    for (int i = 0; i < 12; ++i) {
        f.push_back({TE, Ipv4(6, 1, 2, id++, Tcp(1025, 80, seqTe, seqNt, 0x18, 4))});
        f.push_back({NT, Ipv4(6, 2, 1, id++, Tcp(80, 1025, seqNt, seqTe, 0x10, 0))});
        seqTe += 4;
    }
    f.push_back({TE, Ipv4(17, 1, 2, id++, {0x04, 0x01, 0x00, 0x35, 0x00, 0x0C, 0x00, 0x00, 1, 2, 3, 4})});
    f.push_back({NT, Ipv4(17, 2, 1, id++, {0x00, 0x35, 0x04, 0x01, 0x00, 0x0C, 0x00, 0x00, 5, 6, 7, 8})});
    f.push_back({TE, {0xFF, 0x03, 0xC0, 0x21, 0x09, 0x07, 0x00, 0x08, 0x12, 0x34, 0x56, 0x78}}); // LCP echo
    return f;
}

void BM_PppTraffic(benchmark::State& state) {
    const uint16_t level = uint16_t(state.range(0));
    ls::BasicDecoderContext ctx;
    ctx.options.PPPLevel = level;
    Protos protos(&ctx);
    ctx.frame = &protos;
    ls::bench::FrameLoop(state, Traffic(), [&](const Frame& f, char* text, uint32_t capacity) {
        protos.ProtocolOutputHDLC(text, 5, 0, 0, f.direction, f.octets.data(), uint16_t(f.octets.size()), 0, 0,
                                  capacity);
    });
}

BENCHMARK(BM_PppTraffic)->Arg(1)->Arg(2)->Arg(3)->ArgName("level");

} // namespace

BENCHMARK_MAIN();
