// A Q.2931 call mix (SETUP, CALL PROCEEDING, CONNECT, CONNECT ACKNOWLEDGE,
// RELEASE, RELEASE COMPLETE): through the DSS2 decoder alone, each message
// decoded into a reused text the way the frame decoder hands it on, and as
// LAPD I-frames of a trace file converted by the front end. Reports messages
// or records and text bytes per second, and the peak resident memory.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <initializer_list>
#include <vector>

#include "BasicDecoderContext.h"
#include "BenchSupport.h"
#include "Q2931.h"
#include "Records.h"
#include "Ruzerov.h"
#include "TempFiles.h"

namespace {

using Bytes = std::vector<uint8_t>;

// A message with a three-octet call reference; the length is filled in.
struct Msg {
    Bytes b;
    Msg(uint8_t cr, uint8_t type) : b{0x09, 0x03, 0x00, 0x00, cr, type, 0x80, 0x00, 0x00} {}
    Msg& Ie(uint8_t id, std::initializer_list<uint8_t> c) {
        b.insert(b.end(), {id, 0x80, 0x00, uint8_t(c.size())});
        b.insert(b.end(), c);
        return *this;
    }
    Bytes Done() {
        b[8] = uint8_t(b.size() - 9);
        return b;
    }
};

std::vector<Bytes> CallMix() {
    return {
        Msg(0x05, 0x05)
            .Ie(0x58, {0x05, 0x8C, 0x05, 0xC0, 0x81, 0x05, 0xC0, 0x84, 0x01})
            .Ie(0x59, {0x82, 0x00, 0x01, 0x70, 0x83, 0x00, 0x01, 0x70})
            .Ie(0x5E, {0x10, 0x85, 0x80})
            .Ie(0x70, {0x82, 0x39, 0x27, 0x6F, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17})
            .Ie(0x5F, {0xCC, 0xE6})
            .Ie(0x5C, {0x01, 0x01})
            .Done(),
        Msg(0x05, 0x02).Ie(0x5A, {0x88, 0x00, 0x00, 0x00, 0x20}).Done(),
        Msg(0x05, 0x07).Ie(0x58, {0x05, 0x8C, 0x05, 0xC0, 0x81, 0x05, 0xC0}).Done(),
        Msg(0x05, 0x0F).Done(),
        Msg(0x05, 0x4D).Ie(0x08, {0x80, 0x90}).Done(),
        Msg(0x05, 0x5A).Ie(0x08, {0x82, 0x90}).Done(),
    };
}

void BM_Dss2CallMix(benchmark::State& state) {
    ls::BasicDecoderContext ctx;
    ctx.options.Q2931Level = uint16_t(state.range(0));
    Q2931 dss2(&ctx);
    const std::vector<Bytes> mix = CallMix();
    std::vector<char> text(30000);
    size_t messages = 0, bytes = 0;
    for (auto _ : state) {
        for (size_t i = 0; i < mix.size(); ++i) {
            text[0] = 0;
            dss2.ProtocolOutputQ2931(mix[i].data(), uint16_t(mix[i].size()), (i & 1) ? 0x1000 : 0, text.data(),
                                     uint32_t(text.size()), Q2931::kSignallingB3);
            bytes += strlen(text.data());
            benchmark::DoNotOptimize(text.data());
        }
        messages += mix.size();
    }
    state.SetItemsProcessed(int64_t(messages));
    state.SetBytesProcessed(int64_t(bytes));
    state.counters["peak KiB"] = double(ls::bench::PeakKiB());
}

// The mix in LAPD I-frames, alternately from the user and the network side,
// written record by record so that building the file takes no memory of its
// own.
std::string WriteTrace(const ls::test::TempDir& dir, int records) {
    const std::vector<Bytes> mix = CallMix();
    const std::string path = dir.Write("dss2.cdm", {});
    std::FILE* f = std::fopen(path.c_str(), "wb");
    Bytes frame;
    for (int i = 0; f && i < records; ++i) {
        ls::test::ProTrace p;
        p.flags = (i & 1) ? 0 : 0x1000;
        p.layer2Flags = 1;
        p.timeStamp = uint32_t(i) * 1000u;
        const Bytes& m = mix[size_t(i) % mix.size()];
        frame.assign({uint8_t((i & 1) ? 0x02 : 0x00), 0x81, uint8_t(i << 1), uint8_t(i << 1)});
        frame.insert(frame.end(), m.begin(), m.end());
        const Bytes record = ls::test::ProTraceRecord(p, frame);
        std::fwrite(record.data(), 1, record.size(), f);
    }
    if (f) std::fclose(f);
    return path;
}

void BM_Dss2TraceFile(benchmark::State& state) {
    ls::test::TempDir dir;
    const std::string path = WriteTrace(dir, int(state.range(1)));
    ZOLMProtokollDekodieren options;
    options.Q2931Level = uint16_t(state.range(0));
    ls::bench::ConvertLoop(state, path, options, false);
}

} // namespace

BENCHMARK(BM_Dss2CallMix)->Arg(3)->Arg(1)->Arg(2);
BENCHMARK(BM_Dss2TraceFile)
    ->ArgNames({"level", "records"})
    ->Args({3, 20000})
    ->Args({1, 20000})
    ->Args({3, 1000000})
    ->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
