// Converts a long CAPI trace file (one call repeated) through the front end,
// in the short and the detailed form, and reports records per second.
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

void ConvertCapiCalls(benchmark::State& state, bool detailed, int calls) {
    const std::vector<Bytes> call = CapiCallBlocks();
    std::vector<Bytes> blocks;
    blocks.reserve(call.size() * size_t(calls));
    for (int i = 0; i < calls; ++i) blocks.insert(blocks.end(), call.begin(), call.end());
    TempDir dir;
    const std::string path = dir.WriteCap(blocks);

    ZOLMProtokollDekodieren options;
    const uint16_t capi[7] = {1, uint16_t(detailed), 1, 0, 1, 0, 100};
    std::copy(capi, capi + 7, options.CapiDecoding);
    ls::bench::ConvertLoop(state, path, options, true);
}

// Each case is named by what it converts.
const bool kRegistered = [] {
    benchmark::RegisterBenchmark("CapFile/CapiCalls/ShortForm/2000", ConvertCapiCalls, false, 2000)
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("CapFile/CapiCalls/DetailedForm/2000", ConvertCapiCalls, true, 2000)
        ->Unit(benchmark::kMillisecond);
    return true;
}();

} // namespace

BENCHMARK_MAIN();
