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
#include "LapdTrace.h"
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
    ls::bench::MessageLoop(state, CallMix(), [&](const uint8_t* m, uint16_t n, uint32_t dir, char* t, uint32_t cap) {
        dss2.ProtocolOutputQ2931(m, n, dir, t, cap, Q2931::kSignallingB3);
    });
}

void BM_Dss2TraceFile(benchmark::State& state) {
    ls::test::TempDir dir;
    const std::string path = ls::bench::WriteLapdTrace(dir, "dss2.cdm", CallMix(), int(state.range(1)));
    ZOLMProtokollDekodieren options;
    options.Q2931Level = uint16_t(state.range(0));
    ls::bench::ConvertLoop(state, path, options, false);
}

} // namespace

// Each case is named by what it converts.
BENCHMARK(BM_Dss2CallMix)->Name("Dss2Messages/CallMix")->ArgName("detail")->Arg(3)->Arg(1)->Arg(2);
BENCHMARK(BM_Dss2TraceFile)
    ->Name("CdmFile/Dss2Calls")
    ->ArgNames({"detail", "records"})
    ->Args({3, 20000})
    ->Args({1, 20000})
    ->Args({3, 1000000})
    ->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
