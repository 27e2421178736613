// Decodes one frame through the frame decoder. The first eight octets choose
// the B2 and B3 protocols, the layer-2 flags, the side, the detail levels, the
// X.25 user-data display, the ATM Forum element decoding, PPP detection and
// X.25 data as PPP, the room and the tail and frame lengths; the rest is the
// frame. Beyond the sanitizers it checks that the text stays terminated
// inside the room given and that nothing is written behind it.
#include <cstdint>

#include "BasicDecoderContext.h"
#include "FuzzSupport.h"
#include "Protos.h"

namespace {

constexpr uint16_t kB2[] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 0xC001, 200};
constexpr uint16_t kB3[] = {0, 1, 2, 3, 4, 5, 6, 7, 0xC001, 0x8002, 9};
constexpr uint16_t kLevels[] = {0, 1, 2, 3, 4, 255};
constexpr uint32_t kRooms[] = {30000, 1, 17, 200};
ls::fuzz::GuardedText text;

struct Decoder {
    ls::BasicDecoderContext ctx;
    Protos protos{&ctx};
    Decoder() { ctx.frame = &protos; }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 8) return 0;
    // One decoder for the whole run, as in a conversion: the pending line
    // carries over from frame to frame.
    static Decoder* d = new Decoder;
    ZOLMProtokollDekodieren& o = d->ctx.options;
    const uint16_t b2 = kB2[data[0] % (sizeof kB2 / sizeof kB2[0])];
    const uint16_t b3 = kB3[data[1] % (sizeof kB3 / sizeof kB3[0])];
    const uint32_t l2Flags = (data[2] & 1) | (data[2] & 4);
    const uint32_t direction = (data[2] & 2) ? 0x1000 : 0;
    const uint16_t level = kLevels[(data[2] >> 3) % 6];
    o = ZOLMProtokollDekodieren();
    o.Q921Level = o.X75Level = o.V120Level = o.FaxLevel = o.T90Level = o.TR6Level = level;
    o.TransparentL2Level = o.TransparentB3Level = o.Q2110Level = o.DSS1Level = o.Q2931Level = level;
    o.X25Level = level;
    o.X25DataDisplay = (data[3] & 8) ? 3 : 0;
    o.PPPLevel = level;
    o.PPPAutoDetect = o.X25DataAsPPP = uint16_t(data[3] >> 7);
    o.DisplayFlags = uint16_t(data[3] & 1);
    o.NationalISDN = uint16_t((data[3] >> 1) & 1);
    o.DSS1Decoding = uint16_t(((data[3] >> 2) & 1) ^ 1);
    o.ForumIEDecoding = uint16_t((data[3] >> 6) & 1);
    const uint32_t room = kRooms[(data[3] >> 4) % 4];
    const uint16_t tailLength = uint16_t(data[4] | data[5] << 8);
    const uint16_t frameLength = uint16_t(data[6] | data[7] << 8);
    const size_t n = size - 8 > 0xFFFF ? 0xFFFF : size - 8;

    d->protos.ProtocolOutputHDLC(text.Arm(room), b2, b3, l2Flags, direction, data + 8, uint16_t(n), tailLength,
                                 frameLength, room);
    text.Verify(room);
    return 0;
}
