#pragma once
// Converting a whole binary trace file through the front end, as the tests of
// the decoders behind it do. Header only: it needs basetext, which the tests
// that include it link.
#include <cstdint>
#include <string>
#include <vector>

#include "Records.h"
#include "Ruzerov.h"

namespace ls::test {

struct Converted {
    uint32_t result;    // of ProtocolOutputString
    std::string text;   // the first text: the record's decoded lines
};

// Every record of the file at `path` with the given options, up to the end
// (empty when the file cannot be opened).
inline std::vector<Converted> ConvertCdm(const std::string& path, const ZOLMProtokollDekodieren& options) {
    static char text[30000], text2[30000], text3[30000];
    Ruzerov z(&options);
    std::vector<Converted> records;
    if (z.SetDateinamen(path.c_str()) != 1) return records;
    for (;;) {
        text[0] = text2[0] = text3[0] = 0;
        const uint32_t result = z.ProtocolOutputString(0xFFFFFFFF, 0xFFFFFFFF, text, sizeof text, text2,
                                                       sizeof text2, text3, sizeof text3);
        if (result == 0) break;
        records.push_back({result, text});
    }
    return records;
}

// A protocol trace record of a LAPD I-frame (SAPI 0, TEI 64, N(S) = N(R) =
// 0) holding a layer-3 message, recorded on the user side unless `flags` says
// otherwise.
inline Bytes LapdIFrameRecord(const Bytes& layer3, uint32_t flags = 0x1000) {
    ProTrace p;
    p.flags = flags;
    p.b2 = 8;          // LAPD
    p.b3 = 0xC001;     // D-channel signalling
    p.layer2Flags = 1;
    return ProTraceRecord(p, Concat({{0x00, 0x81, 0x00, 0x00}, layer3}));
}

} // namespace ls::test
