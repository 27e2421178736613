// Converts generated trace files to text the way a conversion does: call the
// front end until it reports the end, and write every text away. Reports
// records and text bytes per second, and the peak resident memory.
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "BenchSupport.h"
#include "Records.h"
#include "Ruzerov.h"
#include "TempFiles.h"

using namespace ls::test;

namespace {

enum Kind { kProtocolTrace, kCapiTrace, kMixed };

Bytes Frame(size_t n, uint8_t seed) {
    Bytes f(n);
    for (size_t i = 0; i < n; ++i) f[i] = uint8_t(seed + i * 7);
    return f;
}

// A recording of `records` records of one kind (or all kinds in turn),
// between a begin and an end message; protocol trace frames on `channels`
// channels in turn (0: each frame on a channel of its own).
Bytes Recording(Kind kind, int records, int channels) {
    Bytes file = MaintRecord(kZolmInfoBegin, Bytes(690, 0));
    SetU16(file, 10, 690);
    for (int i = 0; i < records; ++i) {
        const int k = kind == kMixed ? i % 3 : int(kind);
        if (k == 0) {
            ProTrace p;
            p.handle = uint32_t(1 + (channels ? i % channels : i));
            p.timeStamp = uint32_t(i) * 1500u;
            p.flags = (i & 1) ? 0x1000 : 0;
            PutBytes(file, ProTraceRecord(p, Frame(20 + i % 40, uint8_t(i))));
        } else if (k == 1) {
            PutBytes(file, CapiTraceRecord({TraceBuffer(11, Frame(30, uint8_t(i))), TraceBuffer(13, Frame(64, 1))}));
        } else {
            PutBytes(file, MaintHeader(10, 10, kZolmConnectMsg));
        }
    }
    Bytes end = MaintRecord(kZolmEndMsg, Bytes(42, 0));
    SetU16(end, 10, 42);
    PutBytes(file, end);
    return file;
}

void ConvertTraceFile(benchmark::State& state, Kind kind, int records, int channels) {
    TempDir dir;
    const std::string path = dir.Write("bench.cdm", Recording(kind, records, channels));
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
        {"CdmFile/ProtocolTraceFrames/20000", kProtocolTrace, 20000, 4},
        {"CdmFile/CapiTraceBlocks/20000", kCapiTrace, 20000, 4},
        {"CdmFile/MixedRecords/20000", kMixed, 20000, 4},
        // The handle list: three channels in turn against a channel per frame.
        {"CdmFile/FramesOnThreeChannels/100000", kProtocolTrace, 100000, 3},
        {"CdmFile/FramesEachOnItsOwnChannel/100000", kProtocolTrace, 100000, 0},
    };
    for (const auto& c : cases)
        benchmark::RegisterBenchmark(c.name, ConvertTraceFile, c.kind, c.records, c.channels)
            ->Unit(benchmark::kMillisecond);
    return true;
}();

} // namespace

BENCHMARK_MAIN();
