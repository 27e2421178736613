// A 1TR6 call mix (SETUP, CALL SENT, ALERTING, CONNECT with charging and date,
// CONNECT ACKNOWLEDGE, INFORMATION with charging, DISCONNECT with cause,
// RELEASE, RELEASE ACKNOWLEDGE with charging): through the 1TR6 decoder alone,
// each message decoded into a reused text the way the frame decoder hands it
// on, and as LAPD I-frames of a trace file converted by the front end with the
// national option on. Reports messages or records and text bytes per second,
// and the peak resident memory.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <vector>

#include "BasicDecoderContext.h"
#include "BenchSupport.h"
#include "LapdTrace.h"
#include "Layer3Messages.h"
#include "Ruzerov.h"
#include "TR6.h"

namespace {

using Bytes = std::vector<uint8_t>;
using ls::test::Layer3Message;

Layer3Message N1(uint8_t cr, uint8_t type) { return Layer3Message({cr}, type, 0x41); }

std::vector<Bytes> CallMix() {
    return {
        N1(0x01, 0x05)
            .Ie(0x18, {0x83})
            .Ie(0x6C, {0x81, '8', '9', '1', '2', '3', '4', '5'})
            .Ie(0x70, {0x81, '0', '3', '0', '1', '2', '3', '4', '5', '6'})
            .Single(0x96)
            .Ie(0x01, {0x01, 0x01})
            .Ie(0x21, {0x10, 0x03})
            .b,
        N1(0x81, 0x02).Ie(0x18, {0x89}).b,
        N1(0x81, 0x01).Single(0x96).Ie(0x07, {0x02}).b,
        N1(0x81, 0x07).Single(0x96).Ie(0x02, {'0', '0', '1', '2'}).Ie(0x03, std::string("12.03.96-10:30")).b,
        N1(0x01, 0x0F).b,
        N1(0x81, 0x6D).Single(0x96).Ie(0x02, {'0', '0', '1', '5'}).b,
        N1(0x01, 0x45).Ie(0x08, {0x8F, 0x45}).b,
        N1(0x81, 0x4D).Ie(0x08, {0x8F}).b,
        N1(0x01, 0x5A).Single(0x96).Ie(0x02, {'0', '0', '1', '8'}).b,
    };
}

void BM_Tr6CallMix(benchmark::State& state) {
    ls::BasicDecoderContext ctx;
    ctx.options.TR6Level = uint16_t(state.range(0));
    TR6 tr6(&ctx);
    const std::vector<Bytes> mix = CallMix();
    ls::bench::MessageLoop(state, mix, [&](const uint8_t* m, uint16_t n, uint32_t dir, char* t, uint32_t cap) {
        tr6.ProtocolOutputTR6(m, n, dir, t, cap, 0xC001);
    });
}

void BM_Tr6TraceFile(benchmark::State& state) {
    ls::test::TempDir dir;
    const std::string path = ls::bench::WriteLapdTrace(dir, "tr6.cdm", CallMix(), int(state.range(1)));
    ZOLMProtokollDekodieren options;
    options.TR6Level = uint16_t(state.range(0));
    options.NationalISDN = 1;
    ls::bench::ConvertLoop(state, path, options, false);
}

} // namespace

// Each case is named by what it converts.
BENCHMARK(BM_Tr6CallMix)->Name("Tr6Messages/CallMix")->ArgName("detail")->Arg(3)->Arg(1)->Arg(2);
BENCHMARK(BM_Tr6TraceFile)
    ->Name("CdmFile/Tr6Calls")
    ->ArgNames({"detail", "records"})
    ->Args({3, 20000})
    ->Args({1, 20000})
    ->Args({3, 1000000})
    ->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
