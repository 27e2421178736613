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

using ls::bench::Kind;

void ConvertTraceFile(benchmark::State& state, Kind kind, int records, int channels) {
    TempDir dir;
    const std::string path = dir.Write("bench.cdm", ls::bench::Recording(kind, records, channels));
    ZOLMProtokollDekodieren options;
    ls::bench::ConvertLoop(state, path, options, false);
}

// Each case is named by what it converts.
const bool kRegistered = [] {
    const struct {
        const char* name;
        Kind kind;
        int records, channels;
    } cases[] = {
        {"CdmFile/ProtocolTraceFrames/20000", ls::bench::kProtocolTrace, 20000, 4},
        {"CdmFile/CapiTraceBlocks/20000", ls::bench::kCapiTrace, 20000, 4},
        {"CdmFile/MixedRecords/20000", ls::bench::kMixed, 20000, 4},
        // The handle list: three channels in turn against a channel per frame.
        {"CdmFile/FramesOnThreeChannels/100000", ls::bench::kProtocolTrace, 100000, 3},
        {"CdmFile/FramesEachOnItsOwnChannel/100000", ls::bench::kProtocolTrace, 100000, 0},
    };
    for (const auto& c : cases)
        benchmark::RegisterBenchmark(c.name, ConvertTraceFile, c.kind, c.records, c.channels)
            ->Unit(benchmark::kMillisecond);
    return true;
}();

} // namespace

BENCHMARK_MAIN();
