// A call-control mix (SETUP, CALL PROCEEDING, ALERTING, CONNECT, CONNECT
// ACKNOWLEDGE, DISCONNECT, RELEASE, RELEASE COMPLETE): through the DSS1
// decoder alone, each message decoded into a reused text the way the frame
// decoder hands it on, and as LAPD I-frames of a trace file converted by the
// front end. Reports messages or records and text bytes per second, and the
// peak resident memory.
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "BasicDecoderContext.h"
#include "BenchSupport.h"
#include "DSS1.h"
#include "Records.h"
#include "Ruzerov.h"
#include "TempFiles.h"

namespace {

using Bytes = std::vector<uint8_t>;

struct Msg {
    Bytes b;
    Msg(uint8_t cr, uint8_t type) : b{0x08, 0x01, cr, type} {}
    Msg& Ie(uint8_t id, std::initializer_list<uint8_t> c) {
        b.push_back(id);
        b.push_back(uint8_t(c.size()));
        b.insert(b.end(), c);
        return *this;
    }
};

std::vector<Bytes> CallControlMix() {
    return {
        Msg(0x01, 0x05)
            .Ie(0x04, {0x80, 0x90, 0xA3})
            .Ie(0x18, {0x89})
            .Ie(0x6C, {0x21, 0x83, '8', '9', '1', '2', '3', '4', '5'})
            .Ie(0x70, {0x80, '0', '3', '0', '1', '2', '3', '4', '5', '6'})
            .Ie(0x7D, {0x91, 0x81})
            .b,
        Msg(0x81, 0x02).Ie(0x18, {0x89}).b,
        Msg(0x81, 0x01).Ie(0x1E, {0x82, 0x88}).b,
        Msg(0x81, 0x07).Ie(0x29, {0x18, 0x05, 0x14, 0x0A, 0x1E, 0x00}).Ie(0x4C, {0x21, 0x83, '5', '6', '7'}).b,
        Msg(0x01, 0x0F).b,
        Msg(0x01, 0x45).Ie(0x08, {0x80, 0x90}).b,
        Msg(0x81, 0x4D).Ie(0x08, {0x82, 0x90}).b,
        Msg(0x01, 0x5A).b,
    };
}

void Dss1CallControlMix(benchmark::State& state, uint16_t level) {
    ls::BasicDecoderContext ctx;
    ctx.options.DSS1Level = level;
    DSS1 dss1(&ctx);
    const std::vector<Bytes> mix = CallControlMix();
    std::vector<char> text(30000);
    size_t messages = 0, bytes = 0;
    for (auto _ : state) {
        for (size_t i = 0; i < mix.size(); ++i) {
            text[0] = 0;
            dss1.ProtocolOutputDSS1(mix[i].data(), uint16_t(mix[i].size()), (i & 1) ? 0x1000 : 0, text.data(),
                                    uint32_t(text.size()));
            bytes += strlen(text.data());
            benchmark::DoNotOptimize(text.data());
        }
        messages += mix.size();
    }
    state.SetItemsProcessed(int64_t(messages));
    state.SetBytesProcessed(int64_t(bytes));
    state.counters["peak KiB"] = double(ls::bench::PeakKiB());
}

// The mix in LAPD I-frames, alternately from the user and the network side,
// written record by record so that building the file takes no memory of its
// own.
std::string WriteTrace(const ls::test::TempDir& dir, int records) {
    const std::vector<Bytes> mix = CallControlMix();
    const std::string path = dir.Write("dss1.cdm", {});
    std::FILE* f = std::fopen(path.c_str(), "wb");
    Bytes frame;
    for (int i = 0; f && i < records; ++i) {
        ls::test::ProTrace p;
        p.flags = (i & 1) ? 0 : 0x1000;
        p.layer2Flags = 1;
        p.timeStamp = uint32_t(i) * 1000u;
        const Bytes& m = mix[size_t(i) % mix.size()];
        frame.clear();
        frame.push_back((i & 1) ? 0x02 : 0x00);
        frame.push_back(0x81);
        frame.push_back(uint8_t(i << 1));
        frame.push_back(uint8_t(i << 1));
        frame.insert(frame.end(), m.begin(), m.end());
        const Bytes record = ls::test::ProTraceRecord(p, frame);
        std::fwrite(record.data(), 1, record.size(), f);
    }
    if (f) std::fclose(f);
    return path;
}

void Dss1TraceFile(benchmark::State& state, uint16_t level, int records) {
    ls::test::TempDir dir;
    const std::string path = WriteTrace(dir, records);
    ZOLMProtokollDekodieren options;
    options.DSS1Level = level;
    ls::bench::ConvertLoop(state, path, options, false);
}

// Each case is named by what it converts.
const bool kRegistered = [] {
    for (const uint16_t level : {3, 1, 2}) {
        const std::string name = "Dss1Messages/CallControlMix/Detail" + std::to_string(level);
        benchmark::RegisterBenchmark(name.c_str(), Dss1CallControlMix, level);
    }
    const struct {
        const char* name;
        uint16_t level;
        int records;
    } files[] = {
        {"CdmFile/Dss1Calls/Detail3/20000", 3, 20000},
        {"CdmFile/Dss1Calls/Detail1/20000", 1, 20000},
        {"CdmFile/Dss1Calls/Detail1/1000000", 1, 1000000},
    };
    for (const auto& f : files)
        benchmark::RegisterBenchmark(f.name, Dss1TraceFile, f.level, f.records)->Unit(benchmark::kMillisecond);
    return true;
}();

} // namespace
BENCHMARK_MAIN();
