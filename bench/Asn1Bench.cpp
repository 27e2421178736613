// FACILITY messages carrying remote operations (AOC-D currency and charging
// units, activation of call diversion, an interrogation result, a return
// error): through the DSS1 decoder alone, each decoded into a reused text,
// and as LAPD I-frames of a trace file converted by the front end. Reports
// messages or records and text bytes per second, and the peak resident
// memory.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <vector>

#include "BasicDecoderContext.h"
#include "BenchSupport.h"
#include "Ber.h"
#include "DSS1.h"
#include "LapdTrace.h"
#include "Ruzerov.h"

namespace {

using Bytes = std::vector<uint8_t>;
namespace ber = ls::test::ber;

Bytes FacilityMessage(uint8_t callReference, const Bytes& component) {
    Bytes m = {0x08, 0x01, callReference, 0x62};
    const Bytes ie = ber::Facility({component});
    m.insert(m.end(), ie.begin(), ie.end());
    return m;
}

std::vector<Bytes> FacilityMix() {
    const Bytes currency = ber::Invoke(
        1, 33,
        ber::Sequence(
            {ber::ContextSeq(1, {ber::Context(1, {'E', 'U', 'R'}),
                                 ber::ContextSeq(2, {ber::Context(1, {0x00, 0x96}), ber::Context(2, {0x02})})}),
             ber::Context(2, {0x01})}));
    const Bytes units = ber::Invoke(
        2, 34, ber::Sequence({ber::ContextSeq(1, {ber::Sequence({ber::Integer(12)})}), ber::Context(2, {0x01})}));
    const Bytes activation =
        ber::Invoke(3, 7,
                    ber::Sequence({ber::Enumerated(0), ber::Enumerated(1),
                                   ber::Sequence({ber::ContextSeq(1, {ber::Enumerated(2), ber::Numeric("301234567")})}),
                                   ber::Context(0, {'5', '6', '7'})}));
    const Bytes result = ber::ReturnResult(
        4, 11,
        ber::Set({ber::Sequence({ber::Context(0, {'5', '6', '7'}), ber::Enumerated(0), ber::Enumerated(0),
                                 ber::Sequence({ber::ContextSeq(1, {ber::Enumerated(1), ber::Numeric("4930")})})})}));
    return {FacilityMessage(0x01, currency), FacilityMessage(0x81, units), FacilityMessage(0x01, activation),
            FacilityMessage(0x81, result), FacilityMessage(0x01, ber::ReturnError(5, 6))};
}

void BM_Asn1FacilityMix(benchmark::State& state) {
    ls::BasicDecoderContext ctx;
    ctx.options.DSS1Level = uint16_t(state.range(0));
    DSS1 dss1(&ctx);
    ctx.dss1 = &dss1;
    ls::bench::MessageLoop(state, FacilityMix(),
                           [&](const uint8_t* m, uint16_t n, uint32_t dir, char* t, uint32_t cap) {
                               dss1.ProtocolOutputDSS1(m, n, dir, t, cap);
                           });
}

void BM_Asn1TraceFile(benchmark::State& state) {
    ls::test::TempDir dir;
    const std::string path = ls::bench::WriteLapdTrace(dir, "asn1.cdm", FacilityMix(), int(state.range(1)));
    ZOLMProtokollDekodieren options;
    options.DSS1Level = uint16_t(state.range(0));
    ls::bench::ConvertLoop(state, path, options, false);
}

} // namespace

BENCHMARK(BM_Asn1FacilityMix)->Arg(3)->Arg(2);
BENCHMARK(BM_Asn1TraceFile)
    ->ArgNames({"level", "records"})
    ->Args({3, 20000})
    ->Args({3, 1000000})
    ->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
