// Converts a long CAPI trace file (one call repeated) through the front end,
// in the short and the detailed form, and reports records per second; and a
// call with every parameter filled, and two calls busy with facilities, in
// the detailed form.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>
#include <vector>

#include "BenchSupport.h"
#include "CapiFacilityMessages.h"
#include "CapiMessages.h"
#include "Ruzerov.h"
#include "TempFiles.h"

using namespace ls::test;

namespace {

// A .cap file of the call's blocks `calls` times over, converted.
void ConvertRepeated(benchmark::State& state, const std::vector<Bytes>& call, int calls,
                     const ZOLMProtokollDekodieren& options) {
    std::vector<Bytes> blocks;
    blocks.reserve(call.size() * size_t(calls));
    for (int i = 0; i < calls; ++i) blocks.insert(blocks.end(), call.begin(), call.end());
    TempDir dir;
    ls::bench::ConvertLoop(state, dir.WriteCap(blocks), options, true);
}

void ConvertCapiCalls(benchmark::State& state, bool detailed, int calls) {
    ZOLMProtokollDekodieren options;
    const uint16_t capi[7] = {1, uint16_t(detailed), 1, 0, 1, 0, 100};
    std::copy(capi, capi + 7, options.CapiDecoding);
    ConvertRepeated(state, CapiCallBlocks(), calls, options);
}

// The call with every parameter filled, in the detailed form with its
// parameters decoded; with `elements` also the elements handed to DSS1
// (level 2), with `broadband` the broadband parameters.
void ConvertFullCapiCalls(benchmark::State& state, bool elements, bool broadband, int calls) {
    ZOLMProtokollDekodieren options;
    const uint16_t capi[7] = {1, 1, 1, 0, 1, 0, 100};
    std::copy(capi, capi + 7, options.CapiDecoding);
    options.BCAPI = broadband;
    options.DSS1Level = 2;
    options.CapiDSS1IEDecoding = elements;
    ConvertRepeated(state, CapiFullCallBlocks(broadband), calls, options);
}

// Two calls whose messages are mostly facility messages of every kind, in the
// detailed form; with `elements` the elements they carry handed to DSS1
// (level 2), with `facilityOnly` only the blocks of the facility messages (no
// call records, no other messages).
void ConvertFacilityCalls(benchmark::State& state, bool elements, bool facilityOnly, int calls) {
    ZOLMProtokollDekodieren options;
    const uint16_t capi[7] = {1, 1, 1, 0, 1, 0, 100};
    std::copy(capi, capi + 7, options.CapiDecoding);
    options.BCAPI = 0;
    options.DSS1Level = 2;
    options.CapiDSS1IEDecoding = elements;
    std::vector<Bytes> blocks = CapiFacilityCallBlocks();
    if (facilityOnly) {
        // A message block: type 11 or 12, the message after the 16-octet header.
        std::erase_if(blocks, [](const Bytes& b) {
            const bool message = b.size() > 21 && (b[0] == kPutMessage || b[0] == kGetMessage) && b[1] == 0;
            return !message || b[16 + 4] != 0x80;
        });
    }
    ConvertRepeated(state, blocks, calls, options);
}

// Each case is named by what it converts.
const bool kRegistered = [] {
    benchmark::RegisterBenchmark("CapFile/CapiCalls/ShortForm/2000", ConvertCapiCalls, false, 2000)
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("CapFile/CapiCalls/DetailedForm/2000", ConvertCapiCalls, true, 2000)
        ->Unit(benchmark::kMillisecond);
    for (const bool elements : {false, true})
        for (const bool broadband : {false, true}) {
            const std::string name = std::string("CapFile/FullCapiCalls/") + (elements ? "WithElements" : "Plain") +
                                     (broadband ? "/Broadband" : "/Narrowband") + "/500";
            benchmark::RegisterBenchmark(name.c_str(), ConvertFullCapiCalls, elements, broadband, 500)
                ->Unit(benchmark::kMillisecond);
        }
    for (const bool elements : {false, true})
        for (const bool facilityOnly : {false, true}) {
            const std::string name = std::string("CapFile/FacilityCalls/") + (elements ? "WithElements" : "Plain") +
                                     (facilityOnly ? "/FacilityMessagesOnly" : "/AsRecorded") + "/300";
            benchmark::RegisterBenchmark(name.c_str(), ConvertFacilityCalls, elements, facilityOnly, 300)
                ->Unit(benchmark::kMillisecond);
        }
    return true;
}();

} // namespace

BENCHMARK_MAIN();
