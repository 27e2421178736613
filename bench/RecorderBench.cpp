// Converts one long generated trace file twice: through the decoding core
// alone, as bench_convert does (texts to /dev/null), and through the
// recorder's conversion session, which writes the .pro and .txt reports.
// Both report records per CPU second and the peak resident memory.
#include <benchmark/benchmark.h>

#include <cstring>
#include <string>
#include <unistd.h>

#include "BenchRecordings.h"
#include "BenchSupport.h"
#include "SessionStart.h"
#include "TempFiles.h"

namespace {

constexpr int kRecords = 1000000;

// One file for both cases, made once.
const std::string& TraceFile() {
    static ls::test::TempDir dir;
    static const std::string path = dir.Write("bench.cdm", ls::bench::Recording(ls::bench::kMixed, kRecords));
    return path;
}

double ProcessCpuSeconds() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return double(u.ru_utime.tv_sec + u.ru_stime.tv_sec) + double(u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}

void BM_CoreConversion(benchmark::State& state) {
    ZOLMProtokollDekodieren options;
    ls::bench::ConvertLoop(state, TraceFile(), options, false);
}

void BM_SessionConversion(benchmark::State& state) {
    // The option set of bench_convert, carried in the settings block.
    const ZOLMProtokollDekodieren defaults;
    ls::recorder::RecorderSettings settings;
    for (unsigned off = 0; off <= 76; off += 2) {
        uint16_t w;
        std::memcpy(&w, reinterpret_cast<const uint8_t*>(&defaults) + off, sizeof w);
        ls::recorder::SetOptionWord(settings.trace, off, w);
    }
    ls::test::TempDir reports;
    const std::string input = reports.File("bench.cdm");
    if (::symlink(TraceFile().c_str(), input.c_str()) != 0) {
        state.SkipWithError("cannot place the trace file");
        return;
    }
    ls::recorder::SessionEnvironment env;
    int64_t records = 0;
    for (auto _ : state) {
        // The decode thread does the work: the time is the process's CPU
        // time, so both cases are measured on one core alike.
        const double before = ProcessCpuSeconds();
        auto session = ls::recorder::StartFileConversion(ls::ui::kNoWindow, input.c_str(), settings, env);
        if (!session) {
            state.SkipWithError("cannot convert");
            break;
        }
        session->WaitForConversion();
        session->Close();
        state.SetIterationTime(ProcessCpuSeconds() - before);
        records += kRecords + 2;
    }
    state.counters["records/s"] = benchmark::Counter(double(records), benchmark::Counter::kIsRate);
    state.counters["peak KiB"] = double(ls::bench::PeakKiB());
}

} // namespace

BENCHMARK(BM_CoreConversion)
    ->Name("CdmFile/MixedRecords/1000000/ThroughTheCore")
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);
BENCHMARK(BM_SessionConversion)
    ->Name("CdmFile/MixedRecords/1000000/ThroughASession")
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3)
    ->UseManualTime();

BENCHMARK_MAIN();
