#pragma once
// Trace files of signalling messages in LAPD I-frames for the benchmarks of
// the layer-3 decoders (they link the test-support builders).
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "Records.h"
#include "TempFiles.h"

namespace ls::bench {

// A trace file of `records` LAPD I-frames carrying the messages of `mix` in
// turn, alternately from the user and the network side, written record by
// record so that building the file takes no memory of its own.
inline std::string WriteLapdTrace(const ls::test::TempDir& dir, const std::string& name,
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
        frame.clear();
        frame.push_back((i & 1) ? 0x02 : 0x00);
        frame.push_back(0x81);
        frame.push_back(uint8_t(i << 1));
        frame.push_back(uint8_t(i << 1));
        frame.insert(frame.end(), m.begin(), m.end());
        const std::vector<uint8_t> record = ls::test::ProTraceRecord(p, frame);
        std::fwrite(record.data(), 1, record.size(), f);
    }
    if (f) std::fclose(f);
    return path;
}

} // namespace ls::bench
