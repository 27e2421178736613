#pragma once
// The protocol tags: which protocol's lines a decoder is writing, set on its
// builder before it writes (the frame dispatch also takes one per B2 protocol
// from the B-protocol table). A few layout rules depend on the tag.
#include <cstdint>

namespace ls::tag {

inline constexpr uint16_t kUnset = 0; // a printer that takes its caller's tag
inline constexpr uint16_t kDss1 = 1;
inline constexpr uint16_t kTr6 = 6;
inline constexpr uint16_t kX25 = 25;
inline constexpr uint16_t kFax = 30;
inline constexpr uint16_t kX75 = 75;
inline constexpr uint16_t kT90 = 90;
inline constexpr uint16_t kV120 = 120;
// Lines under no one protocol's rules: the frame dispatch, the ASN.1 walker
// and the B2 protocols without a decoder of their own.
inline constexpr uint16_t kGeneral = 255;
inline constexpr uint16_t kQ921 = 921;
inline constexpr uint16_t kPpp = 1616;
// The members of the PPP decoder whose lines carry a tag other than kPpp,
// each named for its decoder (some share a value).
inline constexpr uint16_t kIgmp = 2;
inline constexpr uint16_t kIpxcp = 2;
inline constexpr uint16_t kIp = 4;
inline constexpr uint16_t kIcmp = 5;
inline constexpr uint16_t kIpTransport = 6; // TCP and UDP
inline constexpr uint16_t kChap = 7;
inline constexpr uint16_t kArp = 7;
inline constexpr uint16_t kMultilink = 1990;
inline constexpr uint16_t kSscop = 2110;
inline constexpr uint16_t kQ2931 = 2931;
inline constexpr uint16_t kForum = 2932;

} // namespace ls::tag
