#pragma once
// CAPI 2.0 command words that the decoder tests beside its message table:
// the command in the low octet, the subcommand in the high octet (0x80 REQ,
// 0x81 CONF, 0x82 IND, 0x83 RESP).
#include <cstdint>

namespace capi::cmd {

inline constexpr uint16_t kFacilityReq = 0x8080;
inline constexpr uint16_t kFacilityConf = 0x8180;
inline constexpr uint16_t kFacilityInd = 0x8280;
inline constexpr uint16_t kFacilityResp = 0x8380;
inline constexpr uint16_t kDataB3Req = 0x8086;
inline constexpr uint16_t kDataB3Ind = 0x8286;

} // namespace capi::cmd
