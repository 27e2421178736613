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
inline constexpr uint16_t kSscop = 2110;
inline constexpr uint16_t kQ2931 = 2931;
inline constexpr uint16_t kForum = 2932;

} // namespace ls::tag
