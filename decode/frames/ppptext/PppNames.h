#pragma once
// Name tables of the PPP family: PPP protocol numbers, Ethertypes, NLPIDs,
// bridged PIDs, IP protocol numbers and transport ports. Every lookup returns
// static text and never null.
#include <cstdint>

#include "PPPDecoderBase.h"

namespace ppp {

// A row that names one value or a range of values.
struct RangeName {
    uint16_t lo, hi;
    const char* shortText;
    const char* longText;
};

// The row for a PPP protocol number, or null when the table has none.
const RangeName* FindProtocolName(uint16_t protocol);

const char* EthertypeName(uint16_t value);
const char* NlpidName(uint8_t nlpid);
const char* BridgedPidName(uint16_t pid);

// The short and long name of an IP protocol number.
const NameRow& IpProtocolName(uint8_t protocol);

// The name of a port for TCP (`tcp`) or UDP at a detail level: none at level
// 0, the short text at level 1, the long text above.
const char* PortName(uint16_t port, bool tcp, uint16_t level);

} // namespace ppp
