#pragma once
#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

#include "Ruzerov.h"

// Builders for the records of trace files. Every number is written
// little-endian, every structure packed, as in the files themselves.
//
//   Bytes rec = MaintRecord(kProTraceDataInd, fixed, frame);   // lengths filled in
//   Bytes blk = TraceBuffer(11, message);                       // a CAPI trace block
namespace ls::test {

using Bytes = std::vector<uint8_t>;

// Appenders onto a byte vector.
void PutU8(Bytes& b, uint8_t v);
void PutU16(Bytes& b, uint16_t v);
void PutU32(Bytes& b, uint32_t v);
void PutBytes(Bytes& b, const Bytes& more);
// A text field of `size` bytes: the text, cut to the field, NUL-padded.
void PutText(Bytes& b, const std::string& text, size_t size);
// Writes a 16-bit value at `offset` (the vector must be long enough).
void SetU16(Bytes& b, size_t offset, uint16_t v);
Bytes Concat(std::initializer_list<Bytes> parts);

// Command words of the records the tests build most (direction * 256 + code);
// the front end's own records are ls::command's (Ruzerov.h).
constexpr uint16_t kProTraceDataInd = 0x0202;
constexpr uint16_t kCapiTraceDataInd = 0x0203;

// The 10-byte MaintHeader as it stands, lengths included.
Bytes MaintHeader(uint16_t totalLength, uint16_t fixedLength, uint16_t command, uint16_t refNumber = 0,
                  uint16_t maintVersion = 2);

// A whole record: a header whose fixedLength is 10 + fixedPart and whose
// totalLength is that + variablePart, then both parts.
Bytes MaintRecord(uint16_t command, const Bytes& fixedPart, const Bytes& variablePart = {}, uint16_t refNumber = 0);

// A CAPI trace block (TRACE_BUFFER): the 16-byte header, then the data. The
// data length field is data.size() unless `dataLength` gives another claim.
struct TraceBufferHeader {
    uint16_t type = 11;
    uint32_t tickCount = 0;
    uint16_t timerCount = 0;
    uint16_t entryLevel = 0;
    uint16_t signalLevel = 0;
    uint16_t reentryCount = 0;
};
Bytes TraceBuffer(const TraceBufferHeader& h, const Bytes& data, int32_t dataLength = -1);
inline Bytes TraceBuffer(uint16_t type, const Bytes& data) {
    TraceBufferHeader h;
    h.type = type;
    return TraceBuffer(h, data);
}

// A PRO_TRACE_DATA indication: the short form (fixedLength 30) unless
// `longForm` is set (fixedLength 40 with the value pair, tail and frame
// lengths), followed by the frame's octets.
struct ProTrace {
    uint32_t flags = 0; // 0x1000: recorded on the TE side
    uint32_t handle = 1;
    uint16_t b1 = 0, b2 = 8, b3 = 0xC001;
    uint16_t layer2Flags = 0;
    uint32_t timeStamp = 0; // microseconds
    uint16_t lost = 0;
    bool longForm = false;
    uint16_t value32 = 0, value34 = 0, tailLength = 0, frameLength = 0;
    uint16_t refNumber = 0;
};
Bytes ProTraceRecord(const ProTrace& p, const Bytes& frame);

// A LAPD I-frame carrying a Q.931 SETUP with a speech bearer capability.
inline Bytes Dss1Setup(uint8_t callRef) {
    return Bytes{0x02, 0x01, 0x00, 0x00, 0x08, 0x01, callRef, 0x05, 0x04, 0x03, 0x80, 0x90, 0xA3};
}

// A CAPI_TRACE_DATA indication (fixedLength 16) holding the given blocks.
Bytes CapiTraceRecord(const std::vector<Bytes>& blocks, uint16_t lost = 0, uint16_t refNumber = 0);

} // namespace ls::test
