#pragma once
// What the signalling benchmarks share: a message mix decoded again and again
// into a reused text, and the same mix written as LAPD I-frames of a trace
// file, alternately from the user and the network side, record by record so
// that building the file takes no memory of its own.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "BenchSupport.h"
#include "Records.h"
#include "TempFiles.h"

namespace ls::bench {

// Runs `decode(message, direction, text, capacity)` over the mix in every
// iteration; reports messages and text bytes per second and the peak memory.
template <typename Decode>
void MessageMixLoop(benchmark::State& state, const std::vector<std::vector<uint8_t>>& mix, Decode decode) {
    std::vector<char> text(30000);
    size_t messages = 0, bytes = 0;
    for (auto _ : state) {
        for (size_t i = 0; i < mix.size(); ++i) {
            text[0] = 0;
            decode(mix[i], (i & 1) ? 0x1000u : 0u, text.data(), uint32_t(text.size()));
            bytes += strlen(text.data());
            benchmark::DoNotOptimize(text.data());
        }
        messages += mix.size();
    }
    state.SetItemsProcessed(int64_t(messages));
    state.SetBytesProcessed(int64_t(bytes));
    state.counters["peak KiB"] = double(PeakKiB());
}

// The mix in `records` LAPD I-frames in the file `name` of `dir`.
inline std::string WriteLapdTrace(const ls::test::TempDir& dir, const char* name,
                                  const std::vector<std::vector<uint8_t>>& mix, int records) {
    const std::string path = dir.Write(name, {});
    std::FILE* f = std::fopen(path.c_str(), "wb");
    std::vector<uint8_t> frame;
    for (int i = 0; f && i < records; ++i) {
        ls::test::ProTrace p;
        p.flags = (i & 1) ? 0 : 0x1000;
        p.layer2Flags = 1;
        p.timeStamp = uint32_t(i) * 1000u;
        const std::vector<uint8_t>& m = mix[size_t(i) % mix.size()];
        frame.assign({uint8_t((i & 1) ? 0x02 : 0x00), 0x81, uint8_t(i << 1), uint8_t(i << 1)});
        frame.insert(frame.end(), m.begin(), m.end());
        const std::vector<uint8_t> record = ls::test::ProTraceRecord(p, frame);
        std::fwrite(record.data(), 1, record.size(), f);
    }
    if (f) std::fclose(f);
    return path;
}

} // namespace ls::bench
