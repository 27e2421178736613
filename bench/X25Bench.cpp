// Decodes an X.25 call carried in X.75 B-channel frames: call request and
// call connected with addresses and facilities, data packets with user data
// both ways and RR packets, clear request and confirmation. Once frame by frame
// through the frame decoder into a fresh 30000-byte text, and once as a .cdm
// file through the front end. Reports records and text bytes per second, and
// the peak resident memory.
#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "BasicDecoderContext.h"
#include "BenchSupport.h"
#include "Protos.h"
#include "Records.h"
#include "TempFiles.h"

namespace {

constexpr uint32_t kDte = 0x1000, kDce = 0;

struct Frame {
    uint32_t direction;
    std::vector<uint8_t> octets;
};

// One call with `dataPackets` data packets each way.
std::vector<Frame> Call(int dataPackets) {
    std::vector<Frame> f;
    uint8_t ns[2] = {0, 0};
    // X.75 I-frame (address 1 from the DTE, 3 from the DCE) around a packet.
    auto add = [&](uint32_t direction, std::vector<uint8_t> packet) {
        const int s = direction ? 0 : 1;
        Frame fr{direction, {uint8_t(direction ? 0x01 : 0x03), uint8_t((ns[1 - s] & 7) << 5 | (ns[s] & 7) << 1)}};
        ++ns[s];
        fr.octets.insert(fr.octets.end(), packet.begin(), packet.end());
        f.push_back(fr);
    };
    const std::vector<uint8_t> facilities = {0x06, 0x42, 0x07, 0x07, 0x43, 0x02, 0x02};
    std::vector<uint8_t> callRequest = {0x10, 0x05, 0x0B, 0x88, 0x12, 0x34, 0x56, 0x78, 0x87, 0x65, 0x43, 0x21};
    callRequest.insert(callRequest.end(), facilities.begin(), facilities.end());
    callRequest.insert(callRequest.end(), {0x01, 0x00, 0x00, 0x00});
    add(kDte, callRequest);
    add(kDce, {0x10, 0x05, 0x0F, 0x00, 0x00});
    for (int i = 0; i < dataPackets; ++i) {
        for (uint32_t direction : {kDte, kDce}) {
            std::vector<uint8_t> data = {0x10, 0x05, uint8_t((i & 7) << 5 | (i & 7) << 1)};
            for (int k = 0; k < 128; ++k) data.push_back(uint8_t(0x20 + (i + k) % 90));
            add(direction, data);
        }
        add(kDte, {0x10, 0x05, uint8_t(((i + 1) & 7) << 5 | 0x01)});
    }
    add(kDte, {0x10, 0x05, 0x13, 0x00, 0x00});
    add(kDce, {0x10, 0x05, 0x17});
    return f;
}

void BM_X25Call(benchmark::State& state) {
    const uint16_t level = uint16_t(state.range(0));
    ls::BasicDecoderContext ctx;
    ctx.options.X25Level = level;
    ctx.options.X25DataDisplay = 1;
    Protos protos(&ctx);
    ctx.frame = &protos;
    ls::bench::FrameLoop(state, Call(16), [&](const Frame& f, char* text, uint32_t capacity) {
        protos.ProtocolOutputHDLC(text, 0, 2, 0, f.direction, f.octets.data(), uint16_t(f.octets.size()), 0, 0,
                                  capacity);
    });
}
BENCHMARK(BM_X25Call)->Name("X25Frames/Call")->Arg(1)->Arg(2)->Arg(3)->ArgName("detail");

// The same call, repeated, as a binary trace file converted by the front end.
void BM_X25CallFile(benchmark::State& state) {
    using namespace ls::test;
    const int calls = int(state.range(0));
    // Written call by call, so that the peak memory is the decoder's, not the
    // file's.
    TempDir dir;
    const std::string path = dir.Write("x25.cdm", {});
    const std::vector<Frame> call = Call(16);
    for (int c = 0; c < calls; ++c) {
        Bytes records;
        for (const Frame& f : call) {
            ProTrace p;
            p.flags = f.direction;
            p.b2 = 0;
            p.b3 = 2;
            PutBytes(records, ProTraceRecord(p, f.octets));
        }
        AppendFile(path, records);
    }
    ZOLMProtokollDekodieren options;
    options.X25Level = 3;
    options.X25DataDisplay = 1;
    ls::bench::ConvertLoop(state, path, options, false);
}
BENCHMARK(BM_X25CallFile)->Name("CdmFile/X25Calls")->Arg(10)->Arg(1000)->ArgName("calls");

} // namespace

BENCHMARK_MAIN();
