#pragma once
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "Records.h"
#include "Ruzerov.h"
#include "TempFiles.h"

// Trace files converted through the whole stack, for the tests of the
// layer-3 and CAPI decoders (they link basetext).
//
//   std::vector<std::string> texts = ConvertTrace(dir, options, {record1, record2});
namespace ls::test {

// A LAPD I-frame record carrying D-channel signalling; flags 0x1000 when the
// TE side sent it.
inline ProTrace LapdSignalling(uint32_t flags) {
    ProTrace p;
    p.flags = flags;
    p.b2 = 8;      // LAPD
    p.b3 = 0xC001; // D-channel signalling
    p.layer2Flags = 1;
    return p;
}

// Writes the records as a .cdm in `dir` and converts it with the options:
// the first text of every protocol trace record, in order.
inline std::vector<std::string> ConvertTrace(const TempDir& dir, const ZOLMProtokollDekodieren& options,
                                             const std::vector<Bytes>& records) {
    static char text[30000], text2[30000], text3[30000];
    Ruzerov z(&options);
    EXPECT_EQ(z.SetDateinamen(dir.WriteCdm(records).c_str()), 1);
    std::vector<std::string> texts;
    for (;;) {
        text[0] = text2[0] = text3[0] = 0;
        const uint32_t result =
            z.ProtocolOutputString(0xFFFFFFFF, 0xFFFFFFFF, text, sizeof text, text2, sizeof text2, text3, sizeof text3);
        if (result == 0) break;
        EXPECT_EQ(result, 2u);
        texts.push_back(text);
    }
    return texts;
}

// Converts the CAPI trace file at `path` to its end with the options: the
// texts of the calls joined by "\n" (a call that gives no text adds none),
// the result of every call in `results` when given.
inline std::string ConvertCapFile(const std::string& path, const ZOLMProtokollDekodieren& options,
                                  std::vector<uint32_t>* results = nullptr) {
    static char text[30000];
    Ruzerov r(&options);
    EXPECT_EQ(r.SetDateinamen(path.c_str()), 1);
    std::string all;
    for (int guard = 0; guard < 10000; ++guard) {
        text[0] = 0;
        const uint32_t res = r.ProtocolOutputCAPString(text, sizeof text, 0xFFFFFFFF);
        if (results) results->push_back(res);
        if (text[0]) all += (all.empty() ? "" : "\n") + std::string(text);
        if (res == 0) break;
    }
    return all;
}

inline bool EndsWith(const std::string& s, const std::string& tail) {
    return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

} // namespace ls::test
