#pragma once
// The long trace files the conversion benchmarks share, built with
// testsupport (link ls_testsupport).
#include <cstddef>
#include <cstdint>

#include "Records.h"

namespace ls::bench {

enum Kind { kProtocolTrace, kCapiTrace, kMixed };

inline ls::test::Bytes Frame(size_t n, uint8_t seed) {
    ls::test::Bytes f(n);
    for (size_t i = 0; i < n; ++i) f[i] = uint8_t(seed + i * 7);
    return f;
}

// A recording of `records` records of one kind (or all kinds in turn:
// protocol trace data, CAPI trace data, connect markers), between a begin and
// an end message; the protocol trace data on `channels` channels in turn (0:
// each record on a channel of its own).
inline ls::test::Bytes Recording(Kind kind, int records, int channels = 4) {
    using namespace ls::test;
    Bytes file = MaintRecord(ls::command::kInfoBegin, Bytes(690, 0));
    SetU16(file, 10, 690);
    for (int i = 0; i < records; ++i) {
        const int k = kind == kMixed ? i % 3 : int(kind);
        if (k == 0) {
            ProTrace p;
            p.handle = uint32_t(1 + (channels ? i % channels : i));
            p.timeStamp = uint32_t(i) * 1500u;
            p.flags = (i & 1) ? 0x1000 : 0;
            PutBytes(file, ProTraceRecord(p, Frame(20 + i % 40, uint8_t(i))));
        } else if (k == 1) {
            PutBytes(file, CapiTraceRecord({TraceBuffer(11, Frame(30, uint8_t(i))), TraceBuffer(13, Frame(64, 1))}));
        } else {
            PutBytes(file, MaintHeader(10, 10, ls::command::kConnectMsg));
        }
    }
    Bytes end = MaintRecord(ls::command::kEndMsg, Bytes(42, 0));
    SetU16(end, 10, 42);
    PutBytes(file, end);
    return file;
}

} // namespace ls::bench
