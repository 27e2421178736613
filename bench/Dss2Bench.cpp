// A Q.2931 call mix (SETUP, CALL PROCEEDING, CONNECT, CONNECT ACKNOWLEDGE,
// RELEASE, RELEASE COMPLETE): through the DSS2 decoder alone, each message
// decoded into a reused text the way the frame decoder hands it on, and as
// LAPD I-frames of a trace file converted by the front end. Reports messages
// or records and text bytes per second, and the peak resident memory.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <vector>

#include "BasicDecoderContext.h"
#include "BenchSupport.h"
#include "LapdTrace.h"
#include "Q2931.h"
#include "Q2931CallMix.h"
#include "Records.h"
#include "Ruzerov.h"
#include "TempFiles.h"

namespace {

void BM_Dss2CallMix(benchmark::State& state) {
    ls::BasicDecoderContext ctx;
    ctx.options.Q2931Level = uint16_t(state.range(0));
    Q2931 dss2(&ctx);
    ls::bench::MessageLoop(state, ls::bench::Q2931CallMix(),
                           [&](const uint8_t* m, uint16_t n, uint32_t dir, char* t, uint32_t cap) {
                               dss2.ProtocolOutputQ2931(m, n, dir, t, cap, Q2931::kSignallingB3);
                           });
}

void BM_Dss2TraceFile(benchmark::State& state) {
    ls::test::TempDir dir;
    const std::string path = ls::bench::WriteLapdTrace(dir, "dss2.cdm", ls::bench::Q2931CallMix(), int(state.range(1)));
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
