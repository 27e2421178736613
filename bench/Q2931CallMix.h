#pragma once
// The Q.2931 call mix of the broadband benchmarks (SETUP, CALL PROCEEDING,
// CONNECT, CONNECT ACKNOWLEDGE, RELEASE, RELEASE COMPLETE), each message with
// a three-octet call reference and the elements a call carries.
#include <cstdint>
#include <initializer_list>
#include <vector>

namespace ls::bench {

// A message with a three-octet call reference; the length is filled in.
struct Q2931Msg {
    std::vector<uint8_t> b;
    Q2931Msg(uint8_t cr, uint8_t type) : b{0x09, 0x03, 0x00, 0x00, cr, type, 0x80, 0x00, 0x00} {}
    Q2931Msg& Ie(uint8_t id, std::initializer_list<uint8_t> c) {
        b.insert(b.end(), {id, 0x80, 0x00, uint8_t(c.size())});
        b.insert(b.end(), c);
        return *this;
    }
    std::vector<uint8_t> Done() {
        b[8] = uint8_t(b.size() - 9);
        return b;
    }
};

inline std::vector<std::vector<uint8_t>> Q2931CallMix() {
    return {
        Q2931Msg(0x05, 0x05)
            .Ie(0x58, {0x05, 0x8C, 0x05, 0xC0, 0x81, 0x05, 0xC0, 0x84, 0x01})
            .Ie(0x59, {0x82, 0x00, 0x01, 0x70, 0x83, 0x00, 0x01, 0x70})
            .Ie(0x5E, {0x10, 0x85, 0x80})
            .Ie(0x70, {0x82, 0x39, 0x27, 0x6F, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17})
            .Ie(0x5F, {0xCC, 0xE6})
            .Ie(0x5C, {0x01, 0x01})
            .Done(),
        Q2931Msg(0x05, 0x02).Ie(0x5A, {0x88, 0x00, 0x00, 0x00, 0x20}).Done(),
        Q2931Msg(0x05, 0x07).Ie(0x58, {0x05, 0x8C, 0x05, 0xC0, 0x81, 0x05, 0xC0}).Done(),
        Q2931Msg(0x05, 0x0F).Done(),
        Q2931Msg(0x05, 0x4D).Ie(0x08, {0x80, 0x90}).Done(),
        Q2931Msg(0x05, 0x5A).Ie(0x08, {0x82, 0x90}).Done(),
    };
}

} // namespace ls::bench
