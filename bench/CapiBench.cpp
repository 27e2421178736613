// Converts a long CAPI trace file (one call repeated) through the front end,
// in the short and the detailed form, and reports records per second; and a
// call with every parameter filled, in the detailed form.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>
#include <vector>

#include "BenchSupport.h"
#include "CapiMessages.h"
#include "Ruzerov.h"
#include "TempFiles.h"

using namespace ls::test;

namespace {

// A .cap file of the call's blocks `calls` times over, converted.
void ConvertRepeated(benchmark::State& state, const std::vector<Bytes>& call, int calls,
                     const ZOLMProtokollDekodieren& options) {
    std::vector<Bytes> blocks;
    blocks.reserve(call.size() * size_t(calls));
    for (int i = 0; i < calls; ++i) blocks.insert(blocks.end(), call.begin(), call.end());
    TempDir dir;
    ls::bench::ConvertLoop(state, dir.WriteCap(blocks), options, true);
}

void BM_ConvertCapiCall(benchmark::State& state) {
    const bool detailed = state.range(0) != 0;
    const int calls = int(state.range(1));
    ZOLMProtokollDekodieren options;
    const uint16_t capi[7] = {1, uint16_t(detailed), 1, 0, 1, 0, 100};
    std::copy(capi, capi + 7, options.CapiDecoding);
    ConvertRepeated(state, CapiCallBlocks(), calls, options);
}

// The call with every parameter filled, in the detailed form with its
// parameters decoded; with the second argument also the elements handed to
// DSS1 (level 2), with the third the broadband parameters.
void BM_ConvertFullCapiCall(benchmark::State& state) {
    const bool elements = state.range(0) != 0, broadband = state.range(1) != 0;
    const int calls = int(state.range(2));
    ZOLMProtokollDekodieren options;
    const uint16_t capi[7] = {1, 1, 1, 0, 1, 0, 100};
    std::copy(capi, capi + 7, options.CapiDecoding);
    options.BCAPI = broadband;
    options.DSS1Level = 2;
    options.CapiDSS1IEDecoding = elements;
    ConvertRepeated(state, CapiFullCallBlocks(broadband), calls, options);
}

} // namespace

BENCHMARK(BM_ConvertCapiCall)->ArgsProduct({{0, 1}, {2000}})->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ConvertFullCapiCall)->ArgsProduct({{0, 1}, {0, 1}, {500}})->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
