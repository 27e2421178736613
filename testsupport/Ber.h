#pragma once
#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

// Builders for BER-coded values (definite lengths, short form up to 127
// octets, long form beyond) and for the remote-operation components and
// facility elements that carry them.
//
//   Bytes arg = Sequence({Enumerated(0), Enumerated(0), Context(0, Numeric("123"))});
//   Bytes ie  = Facility({Invoke(1, 7, arg)});   // 1C, length, 91, components
namespace ls::test::ber {

using Bytes = std::vector<uint8_t>;

// Identifier octets of the classes and the constructed form.
constexpr uint8_t kApplication = 0x40;
constexpr uint8_t kContext = 0x80;
constexpr uint8_t kConstructed = 0x20;

// An element: the identifier, the length octets and the contents.
Bytes Tlv(uint8_t identifier, const Bytes& contents);
// A constructed element whose contents are the parts one after the other.
Bytes Tlv(uint8_t identifier, std::initializer_list<Bytes> parts);

Bytes Integer(int32_t value); // fewest octets of two's complement
Bytes Enumerated(uint32_t value);
Bytes Null();
Bytes Boolean(bool value);
// The arcs of an object identifier; the first two are coded as one.
Bytes Oid(std::initializer_list<uint32_t> arcs);
Bytes Numeric(const std::string& digits);
Bytes Ia5(const std::string& text);
Bytes Sequence(std::initializer_list<Bytes> parts);
Bytes Set(std::initializer_list<Bytes> parts);
// Context-specific [n]: primitive with raw contents, or constructed of parts.
Bytes Context(uint8_t n, const Bytes& contents);
Bytes ContextSeq(uint8_t n, std::initializer_list<Bytes> parts);
// [APPLICATION 0]: an embedded Q.931 element run.
Bytes Embedded(const Bytes& q931);

// Components with small invoke identifiers.
Bytes Invoke(int32_t invokeId, uint8_t localOperation, const Bytes& argument = {});
Bytes InvokeGlobal(int32_t invokeId, std::initializer_list<uint32_t> operation, const Bytes& argument = {});
// The result, when given, is a SEQUENCE of the local operation and `result`.
Bytes ReturnResult(int32_t invokeId);
Bytes ReturnResult(int32_t invokeId, uint8_t localOperation, const Bytes& result);
Bytes ReturnError(int32_t invokeId, uint8_t localError);
Bytes Reject(int32_t invokeId, uint8_t problemTag, uint8_t problem);

// The facility element: identifier 0x1C, length, the service discriminator
// of remote operations (0x91) and the components.
Bytes Facility(std::initializer_list<Bytes> components);

} // namespace ls::test::ber
