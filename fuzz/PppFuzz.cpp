// Decodes one PPP frame or information field through the PPP decoder. The
// first four octets choose the entry (a frame under B2 PPP, transparent B2 or
// X.25 user data, or a field by protocol number), the side, the detail level
// and the room; the rest is the frame, or a protocol number and the field.
// One decoder serves the whole run, as in a conversion, so state that lasts
// from frame to frame (the multilink sequence-number form) is reached. Beyond
// the sanitizers it checks that the text stays terminated inside the room,
// that nothing is written behind it and that no pending line is left.
#include <cstdint>

#include "BasicDecoderContext.h"
#include "FrameFakes.h"
#include "FuzzSupport.h"
#include "PPProtocol.h"

namespace {

constexpr uint16_t kLevels[] = {0, 1, 2, 3, 4, 255};
constexpr uint32_t kRooms[] = {30000, 1, 17, 200};
constexpr uint16_t kB2[] = {5, 1, 0};
ls::fuzz::GuardedText text;

struct Decoder {
    ls::BasicDecoderContext ctx;
    ls::test::FrameLeadingToPpp frame;
    PPProtocol ppp{&ctx};
    Decoder() {
        ctx.frame = &frame;
        frame.ppp = &ppp;
    }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 4) return 0;
    static Decoder* d = new Decoder;
    d->ctx.options.PPPLevel = kLevels[data[0] % 6];
    const uint8_t teSide = (data[1] & 1) ? 1 : (data[1] & 2) ? 0xFF : 0;
    const uint32_t room = kRooms[(data[1] >> 2) % 4];
    const unsigned entry = data[2] % 4;
    const uint8_t* body = data + 4;
    size_t n = size - 4 > 0xFFFF ? 0xFFFF : size - 4;

    char* out = text.Arm(room);
    if (entry < 3) {
        d->ppp.ProtocolOutputPPP(body, uint16_t(n), teSide, kB2[entry], 0, out, room);
    } else if (n >= 2) {
        const uint16_t protocol = uint16_t(body[0] << 8 | body[1]);
        d->ppp.DispatchProtocolPPP(protocol, teSide, body + 2, uint16_t(n - 2), out, room);
    }
    text.Verify(room);
    ls::fuzz::Check(d->ppp.LineEmpty(), "a pending line left behind");
    return 0;
}
