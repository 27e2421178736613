// BER value and remote-operation component builders for tests and benchmarks.
#include "Ber.h"

namespace ls::test::ber {

namespace {

Bytes Join(std::initializer_list<Bytes> parts) {
    Bytes b;
    for (const Bytes& p : parts) b.insert(b.end(), p.begin(), p.end());
    return b;
}

} // namespace

// The length takes one octet up to 127, 0x81 and one octet up to 255, and 0x82 and two octets,
// high one first, beyond that: 300 octets of contents give 82 01 2C. Contents must stay within
// 65535 octets to fit the last form.
Bytes Tlv(uint8_t identifier, const Bytes& contents) {
    Bytes b{identifier};
    const size_t n = contents.size();
    if (n < 0x80) {
        b.push_back(uint8_t(n));
    } else if (n <= 0xFF) {
        b.push_back(0x81);
        b.push_back(uint8_t(n));
    } else {
        b.push_back(0x82);
        b.push_back(uint8_t(n >> 8));
        b.push_back(uint8_t(n));
    }
    b.insert(b.end(), contents.begin(), contents.end());
    return b;
}

// The constructed bit is not added here; the identifier must already carry it, as 0x30 and 0xA1
// do.
Bytes Tlv(uint8_t identifier, std::initializer_list<Bytes> parts) { return Tlv(identifier, Join(parts)); }

Bytes Integer(int32_t value) {
    Bytes v;
    for (int shift = 24; shift > 0; shift -= 8) {
        const int32_t high = value >> shift; // what the octets above hold
        const bool signBit = (value >> (shift - 1)) & 1;
        // A leading octet is left out while it only repeats the sign bit of the octet below. For
        // 128 the octet above is 0 but bit 7 is set, so 00 80 comes out; -128 needs just 80.
        if (!v.empty() || !((high == 0 && !signBit) || (high == -1 && signBit))) v.push_back(uint8_t(high));
    }
    // The lowest octet is written unconditionally, so zero still has one octet of contents.
    v.push_back(uint8_t(value));
    return Tlv(0x02, v);
}

Bytes Enumerated(uint32_t value) {
    Bytes b = Integer(int32_t(value));
    b[0] = 0x0A;
    return b;
}

Bytes Null() { return {0x05, 0x00}; }

Bytes Boolean(bool value) { return {0x01, 0x01, uint8_t(value ? 0xFF : 0x00)}; }

Bytes Oid(std::initializer_list<uint32_t> arcs) {
    std::vector<uint32_t> subs;
    auto it = arcs.begin();
    if (arcs.size() >= 2) {
        // 1.2.840 starts with 1 * 40 + 2 = 0x2A.
        subs.push_back(it[0] * 40 + it[1]);
        it += 2;
    }
    for (; it != arcs.end(); ++it) subs.push_back(*it);
    Bytes v;
    for (uint32_t s : subs) {
        // Seven bits to an octet, high groups in front: the last octet has its top bit clear, the
        // others set, so 840 becomes 86 48.
        Bytes sub{uint8_t(s & 0x7F)};
        for (s >>= 7; s; s >>= 7) sub.insert(sub.begin(), uint8_t(0x80 | (s & 0x7F)));
        v.insert(v.end(), sub.begin(), sub.end());
    }
    return Tlv(0x06, v);
}

Bytes Numeric(const std::string& digits) { return Tlv(0x12, Bytes(digits.begin(), digits.end())); }
Bytes Ia5(const std::string& text) { return Tlv(0x16, Bytes(text.begin(), text.end())); }
Bytes Sequence(std::initializer_list<Bytes> parts) { return Tlv(0x30, parts); }
Bytes Set(std::initializer_list<Bytes> parts) { return Tlv(0x31, parts); }
Bytes Context(uint8_t n, const Bytes& contents) { return Tlv(uint8_t(kContext | n), contents); }
Bytes ContextSeq(uint8_t n, std::initializer_list<Bytes> parts) {
    return Tlv(uint8_t(kContext | kConstructed | n), parts);
}
Bytes Embedded(const Bytes& q931) { return Tlv(kApplication, q931); }

Bytes Invoke(int32_t invokeId, uint8_t localOperation, const Bytes& argument) {
    return ContextSeq(1, {Integer(invokeId), Integer(localOperation), argument});
}

Bytes InvokeGlobal(int32_t invokeId, std::initializer_list<uint32_t> operation, const Bytes& argument) {
    return ContextSeq(1, {Integer(invokeId), Oid(operation), argument});
}

Bytes ReturnResult(int32_t invokeId) { return ContextSeq(2, {Integer(invokeId)}); }

Bytes ReturnResult(int32_t invokeId, uint8_t localOperation, const Bytes& result) {
    return ContextSeq(2, {Integer(invokeId), Sequence({Integer(localOperation), result})});
}

Bytes ReturnError(int32_t invokeId, uint8_t localError) {
    return ContextSeq(3, {Integer(invokeId), Integer(localError)});
}

Bytes Reject(int32_t invokeId, uint8_t problemTag, uint8_t problem) {
    return ContextSeq(4, {Integer(invokeId), Context(problemTag, {problem})});
}

Bytes Facility(std::initializer_list<Bytes> components) {
    Bytes b = {0x1C, 0x00, 0x91};
    for (const Bytes& c : components)
        for (uint8_t o : c) b.push_back(o);
    // The length counts 0x91 and the components but not the first two octets. One Invoke(1, 7) of
    // 8 octets gives 9; the components may total at most 254 octets for the length to fit.
    b[1] = uint8_t(b.size() - 2);
    return b;
}

} // namespace ls::test::ber
