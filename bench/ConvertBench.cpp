// Converts generated trace files to text the way a conversion does: call the
// front end until it reports the end, and write every text away. Reports
// records and text bytes per second, and the peak resident memory.
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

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
// between a begin and an end message.
Bytes Recording(Kind kind, int records) {
    Bytes file = MaintRecord(kZolmInfoBegin, Bytes(690, 0));
    SetU16(file, 10, 690);
    for (int i = 0; i < records; ++i) {
        const int k = kind == kMixed ? i % 3 : int(kind);
        if (k == 0) {
            ProTrace p;
            p.handle = uint32_t(1 + i % 4);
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

long PeakKiB() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return u.ru_maxrss;
}

void BM_ConvertTraceFile(benchmark::State& state) {
    const Kind kind = Kind(state.range(0));
    const int records = int(state.range(1));
    TempDir dir;
    const std::string path = dir.Write("bench.cdm", Recording(kind, records));
    std::FILE* sink = std::fopen("/dev/null", "wb");
    ZOLMProtokollDekodieren options;
    static char text[30000], text2[30000], text3[30000];
    int64_t calls = 0, bytes = 0;
    for (auto _ : state) {
        Ruzerov r(&options);
        r.ApplikationsVersion("v2.1 (rev.06)b 1");
        if (!r.SetDateinamen(path.c_str())) {
            state.SkipWithError("cannot open the trace file");
            break;
        }
        for (;;) {
            text[0] = text2[0] = text3[0] = 0;
            const uint32_t res = r.ProtocolOutputString(0xFFFFFFFF, 0xFFFFFFFF, text, sizeof text, text2,
                                                        sizeof text2, text3, sizeof text3);
            if (res == 0 || res == 256) break;   // the end, or a record cut short at the end
            ++calls;
            for (const char* t : {text, text2, text3}) {
                const size_t n = std::strlen(t);
                if (n) {
                    std::fwrite(t, 1, n, sink);
                    std::fputc('\n', sink);
                    bytes += int64_t(n);
                }
            }
        }
    }
    std::fclose(sink);
    state.counters["records/s"] = benchmark::Counter(double(calls), benchmark::Counter::kIsRate);
    state.counters["text bytes/s"] = benchmark::Counter(double(bytes), benchmark::Counter::kIsRate);
    state.counters["peak KiB"] = double(PeakKiB());
}

} // namespace

BENCHMARK(BM_ConvertTraceFile)
    ->ArgNames({"kind", "records"})
    ->Args({kProtocolTrace, 20000})
    ->Args({kCapiTrace, 20000})
    ->Args({kMixed, 20000})
    ->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
