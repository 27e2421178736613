// Decodes signalling traffic through the frame decoder the way the front end
// hands it on, frame by frame into a fresh 30000-byte text. LAPD: link set-up,
// TEI assignment, a call's DSS1 messages in I-frames and RR frames. SSCOP:
// connection set-up (BGN, BGAK), a call's Q.2931 messages in SD PDUs, each
// followed by a POLL and the peer's STAT. Reports frames and text bytes per
// second, and the peak resident memory.
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <cstring>
#include <initializer_list>
#include <vector>

#include "BProtocols.h"
#include "BasicDecoderContext.h"
#include "BenchSupport.h"
#include "Protos.h"
#include "Q2931CallMix.h"

namespace {

struct Frame {
    uint32_t direction;
    std::vector<uint8_t> octets;
};

std::vector<Frame> Traffic() {
    constexpr uint32_t TE = 0x1000, NT = 0;
    std::vector<Frame> f = {
        {TE, {0xFC, 0xFF, 0x03, 0x0F, 0x39, 0x30, 0x01, 0xFF}}, // TEI identity request
        {NT, {0xFE, 0xFF, 0x03, 0x0F, 0x39, 0x30, 0x02, 0x81}}, // TEI identity assigned
        {TE, {0x00, 0x81, 0x7F}},                               // SABME
        {NT, {0x00, 0x81, 0x73}},                               // UA
    };
    // clang-format off
    const std::vector<std::vector<uint8_t>> call = {
        {0x08, 0x01, 0x01, 0x05, 0x04, 0x03, 0x80, 0x90, 0xA3, 0x18, 0x01, 0x89, 0x70, 0x05, 0x81, 0x31, 0x32,
         0x33, 0x34, 0x6C, 0x04, 0x01, 0x80, 0x35, 0x36},          // SETUP
        {0x08, 0x01, 0x81, 0x02, 0x18, 0x01, 0x89},                // CALL PROCEEDING
        {0x08, 0x01, 0x81, 0x01},                                  // ALERTING
        {0x08, 0x01, 0x81, 0x07},                                  // CONNECT
        {0x08, 0x01, 0x01, 0x0F},                                  // CONNECT ACKNOWLEDGE
        {0x08, 0x01, 0x01, 0x45, 0x08, 0x02, 0x80, 0x90},          // DISCONNECT
        {0x08, 0x01, 0x81, 0x4D},                                  // RELEASE
        {0x08, 0x01, 0x01, 0x5A},                                  // RELEASE COMPLETE
    };
    // clang-format on
    uint8_t ns[2] = {0, 0};
    for (size_t i = 0; i < call.size(); ++i) {
        const bool fromTe = (i % 2) == 0;
        const int s = fromTe ? 0 : 1;
        Frame fr{fromTe ? TE : NT, {uint8_t(fromTe ? 0x00 : 0x02), 0x81, uint8_t(ns[s] << 1), uint8_t(ns[1 - s] << 1)}};
        fr.octets.insert(fr.octets.end(), call[i].begin(), call[i].end());
        ++ns[s];
        f.push_back(fr);
        f.push_back({fromTe ? NT : TE, {uint8_t(fromTe ? 0x02 : 0x00), 0x81, 0x01, uint8_t(ns[s] << 1)}}); // RR
    }
    return f;
}

void LapdTraffic(benchmark::State& state, uint16_t level) {
    ls::BasicDecoderContext ctx;
    ctx.options.Q921Level = level;
    ctx.options.DSS1Level = level;
    Protos protos(&ctx);
    ctx.frame = &protos;
    ls::bench::FrameLoop(state, Traffic(), [&](const Frame& f, char* text, uint32_t capacity) {
        protos.ProtocolOutputHDLC(text, 8, 0xC001, 1, f.direction, f.octets.data(), uint16_t(f.octets.size()), 0, 0,
                                  capacity);
    });
}

// An SSCOP PDU: `body` (padded to whole words, the pad length in the
// trailer) and the trailer words, the last of them holding the PDU type and a
// 24-bit number.
std::vector<uint8_t> SscopPdu(const std::vector<uint8_t>& body, std::initializer_list<uint32_t> words, uint8_t type,
                              uint32_t number) {
    std::vector<uint8_t> pdu = body;
    const uint8_t pad = uint8_t((4 - body.size() % 4) % 4);
    pdu.insert(pdu.end(), pad, 0x00);
    auto word = [&](uint8_t first, uint32_t n) {
        pdu.insert(pdu.end(), {first, uint8_t(n >> 16), uint8_t(n >> 8), uint8_t(n)});
    };
    for (uint32_t w : words) word(uint8_t(w >> 24), w & 0xFFFFFF);
    word(uint8_t(pad << 6 | type), number);
    return pdu;
}

std::vector<Frame> SscopTraffic() {
    constexpr uint32_t TE = 0x1000, NT = 0;
    constexpr uint8_t kBgn = 1, kBgak = 2, kSd = 8, kPoll = 10, kStat = 11;
    std::vector<Frame> f = {
        {TE, SscopPdu({}, {0x00000001}, kBgn, 0x000040)}, // N(SQ) 1, N(MR) 64
        {NT, SscopPdu({}, {0x00000000}, kBgak, 0x000040)},
    };
    const std::vector<std::vector<uint8_t>> call = ls::bench::Q2931CallMix();
    uint32_t ns[2] = {0, 0}, ps[2] = {0, 0};
    for (size_t i = 0; i < call.size(); ++i) {
        const int s = int(i % 2);
        const uint32_t from = s == 0 ? TE : NT, to = s == 0 ? NT : TE;
        f.push_back({from, SscopPdu(call[i], {}, kSd, ns[s]++)});
        f.push_back({from, SscopPdu({}, {++ps[s]}, kPoll, ns[s])});
        f.push_back({to, SscopPdu({}, {ps[s], 0x40 + ns[s]}, kStat, ns[s])}); // N(PS), N(MR), N(R)
    }
    return f;
}

void SscopFrames(benchmark::State& state, uint16_t level) {
    ls::BasicDecoderContext ctx;
    ctx.options.Q2110Level = level;
    ctx.options.Q2931Level = level;
    Protos protos(&ctx);
    ctx.frame = &protos;
    ls::bench::FrameLoop(state, SscopTraffic(), [&](const Frame& f, char* text, uint32_t capacity) {
        const uint16_t n = uint16_t(f.octets.size());
        protos.ProtocolOutputHDLC(text, ls::bproto::kB2Q2110, ls::bproto::kB3Signalling, 0, f.direction,
                                  f.octets.data(), n, n, n, capacity);
    });
}

// Each case is named by what it converts.
const bool kRegistered = [] {
    benchmark::RegisterBenchmark("LapdFrames/Detail1", LapdTraffic, uint16_t(1));
    benchmark::RegisterBenchmark("LapdFrames/Detail2", LapdTraffic, uint16_t(2));
    benchmark::RegisterBenchmark("LapdFrames/Detail3", LapdTraffic, uint16_t(3));
    benchmark::RegisterBenchmark("SscopFrames/Detail1", SscopFrames, uint16_t(1));
    benchmark::RegisterBenchmark("SscopFrames/Detail3", SscopFrames, uint16_t(3));
    return true;
}();

} // namespace

BENCHMARK_MAIN();
