// Decodes LAPD traffic through the frame decoder the way the front end hands
// it on, frame by frame into a fresh 30000-byte text: link set-up, TEI
// assignment, a call's DSS1 messages in I-frames and RR frames. Reports frames
// and text bytes per second, and the peak resident memory.
#include <benchmark/benchmark.h>
#include <sys/resource.h>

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

std::vector<Frame> Traffic() {
    constexpr uint32_t TE = 0x1000, NT = 0;
    std::vector<Frame> f = {
        {TE, {0xFC, 0xFF, 0x03, 0x0F, 0x39, 0x30, 0x01, 0xFF}},     // TEI identity request
        {NT, {0xFE, 0xFF, 0x03, 0x0F, 0x39, 0x30, 0x02, 0x81}},     // TEI identity assigned
        {TE, {0x00, 0x81, 0x7F}},                                  // SABME
        {NT, {0x00, 0x81, 0x73}},                                  // UA
    };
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
    uint8_t ns[2] = {0, 0};
    for (size_t i = 0; i < call.size(); ++i) {
        const bool fromTe = (i % 2) == 0;
        const int s = fromTe ? 0 : 1;
        Frame fr{fromTe ? TE : NT, {uint8_t(fromTe ? 0x00 : 0x02), 0x81, uint8_t(ns[s] << 1),
                                    uint8_t(ns[1 - s] << 1)}};
        fr.octets.insert(fr.octets.end(), call[i].begin(), call[i].end());
        ++ns[s];
        f.push_back(fr);
        f.push_back({fromTe ? NT : TE, {uint8_t(fromTe ? 0x02 : 0x00), 0x81, 0x01, uint8_t(ns[s] << 1)}});  // RR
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

// Each case is named by what it converts.
const bool kRegistered = [] {
    benchmark::RegisterBenchmark("LapdFrames/Detail1", LapdTraffic, uint16_t(1));
    benchmark::RegisterBenchmark("LapdFrames/Detail2", LapdTraffic, uint16_t(2));
    benchmark::RegisterBenchmark("LapdFrames/Detail3", LapdTraffic, uint16_t(3));
    return true;
}();

} // namespace

BENCHMARK_MAIN();
