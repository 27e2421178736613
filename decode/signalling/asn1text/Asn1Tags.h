#pragma once
// The ASN.1 identifier octet's classes and the universal tag numbers the
// decoders test.
#include <cstdint>

namespace asn1 {

// Bits 8-7 of the identifier octet.
enum TagClass : uint16_t { kUniversal = 0, kApplication = 1, kContextSpecific = 2, kPrivate = 3 };

namespace universal {
inline constexpr uint16_t kBoolean = 1;
inline constexpr uint16_t kInteger = 2;
inline constexpr uint16_t kObjectIdentifier = 6;
inline constexpr uint16_t kEnumerated = 10;
inline constexpr uint16_t kSequence = 16;
inline constexpr uint16_t kSet = 17;
inline constexpr uint16_t kNumericString = 18;
inline constexpr uint16_t kIA5String = 22;
inline constexpr uint16_t kGraphicString = 25;
inline constexpr uint16_t kGeneralString = 27;
} // namespace universal

} // namespace asn1
