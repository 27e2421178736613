// Converts generated trace files to text the way a conversion does: call the
// front end until it reports the end, and write every text away. Reports
// records and text bytes per second, and the peak resident memory.
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "BenchRecordings.h"
#include "BenchSupport.h"
#include "Records.h"
#include "Ruzerov.h"
#include "TempFiles.h"

using namespace ls::test;

namespace {

void BM_ConvertTraceFile(benchmark::State& state) {
    const ls::bench::Kind kind = ls::bench::Kind(state.range(0));
    const int records = int(state.range(1));
    TempDir dir;
    const std::string path = dir.Write("bench.cdm", ls::bench::Recording(kind, records));
    ZOLMProtokollDekodieren options;
    ls::bench::ConvertLoop(state, path, options, false);
}

} // namespace

BENCHMARK(BM_ConvertTraceFile)
    ->ArgNames({"kind", "records"})
    ->Args({ls::bench::kProtocolTrace, 20000})
    ->Args({ls::bench::kCapiTrace, 20000})
    ->Args({ls::bench::kMixed, 20000})
    ->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
