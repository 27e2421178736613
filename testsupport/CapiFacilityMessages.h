#pragma once
#include <cstdint>
#include <vector>

#include "CapiMessages.h"

// Builders for CAPI facility messages and for a call that uses them.
//
//   Bytes m = Facility(kFacilityReq, 3, Concat({Words({2}), {0}})).Build();   // a Hold request
namespace ls::test {

constexpr uint16_t kFacilityReq = 0x8080, kFacilityConf = 0x8180, kFacilityInd = 0x8280, kFacilityResp = 0x8380;

// A FACILITY message with the selector and the facility parameter (a
// confirmation carries the Info word 0 first).
CapiMessage Facility(uint16_t command, uint16_t selector, const Bytes& parameter, uint16_t number = 2,
                     uint32_t cid = 0x101);

// A supplementary-services parameter: the function word, then the
// service-specific struct.
Bytes Supplementary(uint16_t function, const Bytes& content);

// The blocks of two calls of ApplID 1 on controller 1 that use the facility
// selectors: listen for notifications, DTMF digits and the echo canceller on
// the first call, hold it, set up the second, a three-party conference, its
// end and the retrieve, the two lines interconnected and apart again, call
// forwarding activated, then both calls cleared.
std::vector<Bytes> CapiFacilityCallBlocks();

} // namespace ls::test
