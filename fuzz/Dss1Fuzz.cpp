// Feeds the input to the DSS1 decoder's three entries (facility contents go
// on to its ASN.1 decoder, and embedded elements back to DSS1). The first octet picks
// the entry, the detail level, the side and a small or full output room; the
// rest is the message, element run or element contents. Beyond the
// sanitizers it checks that the text stays terminated inside the room and that
// nothing is written behind it.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "BasicDecoderContext.h"
#include "DSS1.h"

namespace {

constexpr uint32_t kCap = 30000;
char text[kCap + 16];

void Check(bool ok, const char* what) {
    if (!ok) {
        std::fprintf(stderr, "check failed: %s\n", what);
        std::abort();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1) return 0;
    static ls::BasicDecoderContext ctx;
    static DSS1 dss1(&ctx);
    // Elements embedded in facilities come back to the same decoder.
    ctx.dss1 = &dss1;
    static const uint16_t kLevels[8] = {0, 1, 2, 3, 4, 255, 3, 1};
    const uint8_t control = data[0];
    ctx.options.DSS1Level = kLevels[control & 7];
    ctx.options.DisplayFlags = (control & 0x08) ? ls::display::kRawCapiPlainBer : 0;
    const uint32_t direction = (control & 0x10) ? 0x1000 : 0;
    const uint32_t room = (control & 0x20) ? 1 + control % 97 : kCap;
    const uint8_t* body = data + 1;
    const size_t length = size - 1 > 0xFFFF ? 0xFFFF : size - 1;

    memset(text, '#', sizeof text);
    text[0] = 0;
    switch (control >> 6) {
    case 0:
    case 1: dss1.ProtocolOutputDSS1(body, uint16_t(length), direction, text, room); break;
    case 2:
        dss1.ProtocolOutputDSS1InfoElements(body, uint16_t(length), direction, text, room, uint8_t(control & 7));
        break;
    default:
        if (length < 1) return 0;
        dss1.ProtocolOutputDSS1InfoElemContent(body + 1, uint16_t(length - 1), body[0], direction, text, room,
                                               uint8_t(control & 7));
        break;
    }
    Check(memchr(text, 0, room) != nullptr, "text not terminated");
    for (uint32_t i = room; i < sizeof text; ++i) Check(text[i] == '#', "written past the room");
    Check(dss1.indent == 0, "indent left set");
    return 0;
}
