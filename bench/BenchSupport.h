#pragma once
// What the benchmark programs share: converting a trace file the way a
// conversion does (call the front end until it reports the end, write every
// text away) and reporting the figures.
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "Ruzerov.h"

namespace ls::bench {

inline long PeakKiB() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return u.ru_maxrss;
}

struct Converted {
    int64_t records = 0;
    int64_t bytes = 0;
};

// Writes a non-empty text to the sink (when there is one) and counts it.
inline void WriteAway(const char* text, std::FILE* sink, Converted& c) {
    const size_t n = std::strlen(text);
    if (!n) return;
    if (sink) {
        std::fwrite(text, 1, n, sink);
        std::fputc('\n', sink);
    }
    c.bytes += int64_t(n);
}

// Converts a binary trace file (cap == false) or a CAPI trace file to its
// end; the texts go to `sink` (may be null). False when it cannot be opened.
inline bool Convert(const std::string& path, const ZOLMProtokollDekodieren& options, bool cap, std::FILE* sink,
                    Converted& c) {
    static char text[30000], text2[30000], text3[30000];
    Ruzerov r(&options);
    r.ApplikationsVersion("v2.1 (rev.06)b 1");
    if (!r.SetDateinamen(path.c_str())) return false;
    for (;;) {
        text[0] = text2[0] = text3[0] = 0;
        const uint32_t res = cap ? r.ProtocolOutputCAPString(text, sizeof text, ls::filter::kAll)
                                 : r.ProtocolOutputString(ls::filter::kAll, ls::filter::kAll, text, sizeof text, text2,
                                                          sizeof text2, text3, sizeof text3);
        // The end, or a record cut short at the end.
        if (res == ls::result::kEndOfFile || res == ls::result::kIncomplete) break;
        ++c.records;
        for (const char* t : {text, text2, text3}) WriteAway(t, sink, c);
    }
    return true;
}

inline void Report(benchmark::State& state, const Converted& c) {
    state.counters["records/s"] = benchmark::Counter(double(c.records), benchmark::Counter::kIsRate);
    state.counters["text bytes/s"] = benchmark::Counter(double(c.bytes), benchmark::Counter::kIsRate);
    state.counters["peak KiB"] = double(PeakKiB());
}

// The figures of a benchmark that feeds frames to a decoder itself.
inline void ReportFrames(benchmark::State& state, int64_t frames, int64_t bytes) {
    state.counters["records/s"] = benchmark::Counter(double(frames), benchmark::Counter::kIsRate);
    state.counters["text MB/s"] = benchmark::Counter(double(bytes) / 1e6, benchmark::Counter::kIsRate);
    state.counters["peak KiB"] = double(PeakKiB());
}

// The whole benchmark loop over one file.
inline void ConvertLoop(benchmark::State& state, const std::string& path, const ZOLMProtokollDekodieren& options,
                        bool cap) {
    // A conversion's report reaches its file in 256 KiB writes (the report
    // writer's buffer); the sink writes alike, so the figures are the
    // conversion's and not one system call per 4 KiB of text.
    static char buffer[256 * 1024];
    std::FILE* sink = std::fopen("/dev/null", "wb");
    if (sink) std::setvbuf(sink, buffer, _IOFBF, sizeof buffer);
    Converted c;
    for (auto _ : state) {
        if (!Convert(path, options, cap, sink, c)) {
            state.SkipWithError("cannot open the trace file");
            break;
        }
    }
    if (sink) std::fclose(sink);
    Report(state, c);
}

// Decodes every frame through `decode(frame, text, capacity)` into a fresh
// 30000-byte text, for the whole benchmark loop, and reports frames and text
// bytes per second and the peak resident memory.
template <typename Frames, typename Decode>
inline void FrameLoop(benchmark::State& state, const Frames& frames, Decode&& decode) {
    std::vector<char> text(30000);
    int64_t count = 0, bytes = 0;
    for (auto _ : state) {
        for (const auto& f : frames) {
            text[0] = 0;
            decode(f, text.data(), uint32_t(text.size()));
            bytes += int64_t(std::strlen(text.data()));
            benchmark::DoNotOptimize(text.data());
        }
        count += int64_t(frames.size());
    }
    ReportFrames(state, count, bytes);
}

// The benchmark loop over a mix of messages handed to one decoder the way the
// frame decoder hands them on: each into a reused 30000-byte text, alternately
// from the network and the user side. `decode(message, length, direction,
// text, capacity)` calls the decoder's entry.
template <typename Decode>
void MessageLoop(benchmark::State& state, const std::vector<std::vector<uint8_t>>& mix, Decode decode) {
    std::vector<char> text(30000);
    size_t messages = 0, bytes = 0;
    for (auto _ : state) {
        for (size_t i = 0; i < mix.size(); ++i) {
            text[0] = 0;
            decode(mix[i].data(), uint16_t(mix[i].size()), (i & 1) ? 0x1000u : 0u, text.data(), uint32_t(text.size()));
            bytes += std::strlen(text.data());
            benchmark::DoNotOptimize(text.data());
        }
        messages += mix.size();
    }
    state.SetItemsProcessed(int64_t(messages));
    state.SetBytesProcessed(int64_t(bytes));
    state.counters["peak KiB"] = double(PeakKiB());
}

} // namespace ls::bench
