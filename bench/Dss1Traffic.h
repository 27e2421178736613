#pragma once
// What the benchmarks of DSS1 messages share: a mix of messages decoded one
// after the other by a DSS1 decoder, and the same mix written as a trace file
// of LAPD I-frames.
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

using Bytes = std::vector<uint8_t>;

// Decodes the mix with `decoder` (a DSS1) into a reused text, alternately as
// sent by the network and by the user; reports messages and text bytes per
// second and the peak memory.
template <class Decoder>
void DecodeMix(benchmark::State& state, Decoder& decoder, const std::vector<Bytes>& mix) {
    std::vector<char> text(30000);
    size_t messages = 0, bytes = 0;
    for (auto _ : state) {
        for (size_t i = 0; i < mix.size(); ++i) {
            text[0] = 0;
            decoder.ProtocolOutputDSS1(mix[i].data(), uint16_t(mix[i].size()), (i & 1) ? 0x1000 : 0, text.data(),
                                       uint32_t(text.size()));
            bytes += strlen(text.data());
            benchmark::DoNotOptimize(text.data());
        }
        messages += mix.size();
    }
    state.SetItemsProcessed(int64_t(messages));
    state.SetBytesProcessed(int64_t(bytes));
    state.counters["peak KiB"] = double(PeakKiB());
}

// The mix in LAPD I-frames, alternately from the user and the network side,
// as the file `name` in `dir`, written record by record so that building the
// file takes no memory of its own. Returns its path.
inline std::string WriteLapdTrace(const ls::test::TempDir& dir, const std::string& name, const std::vector<Bytes>& mix,
                                  int records) {
    const std::string path = dir.Write(name, {});
    std::FILE* f = std::fopen(path.c_str(), "wb");
    Bytes frame;
    for (int i = 0; f && i < records; ++i) {
        ls::test::ProTrace p;
        p.flags = (i & 1) ? 0 : 0x1000;
        p.layer2Flags = 1;
        p.timeStamp = uint32_t(i) * 1000u;
        const Bytes& m = mix[size_t(i) % mix.size()];
        frame.assign({uint8_t((i & 1) ? 0x02 : 0x00), 0x81, uint8_t(i << 1), uint8_t(i << 1)});
        frame.insert(frame.end(), m.begin(), m.end());
        const Bytes record = ls::test::ProTraceRecord(p, frame);
        std::fwrite(record.data(), 1, record.size(), f);
    }
    if (f) std::fclose(f);
    return path;
}

} // namespace ls::bench
