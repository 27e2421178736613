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
#include "LapdTrace.h"
#include "Ruzerov.h"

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
    ls::bench::MessageLoop(state, mix, [&](const uint8_t* m, uint16_t n, uint32_t dir, char* t, uint32_t cap) {
        dss1.ProtocolOutputDSS1(m, n, dir, t, cap);
    });
}

void Dss1TraceFile(benchmark::State& state, uint16_t level, int records) {
    ls::test::TempDir dir;
    const std::string path = ls::bench::WriteLapdTrace(dir, "dss1.cdm", CallControlMix(), records);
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
