#pragma once
// Stand-ins for the frame decoder in a decoder context.
#include "DecoderContext.h"

namespace ls::test {

// A frame decoder that decodes nothing and only leads to the PPP entries it
// is given: what a PPP decoder needs of its context to reach itself.
struct FrameLeadingToPpp : FrameDecoderEntry {
    PppEntries* ppp = nullptr;
    void ProtocolOutputHDLC(char*, uint16_t, uint16_t, uint32_t, uint32_t, const uint8_t*, uint16_t, uint16_t, uint16_t,
                            uint32_t) override {}
    uint16_t ProtocolOutputLayer3(const uint8_t*, uint16_t, uint16_t, uint16_t, uint32_t, char*, uint32_t) override {
        return 0;
    }
    PppEntries* Ppp() override { return ppp; }
};

} // namespace ls::test
