/*
 * Assembles trace records as byte vectors, from the inside out. The Put functions append to a
 * caller's vector, the record builders use them to lay out a fixed and a variable part, and
 * MaintRecord joins the two behind a header whose lengths it works out. Nothing is kept between
 * calls, so the order of the Put calls alone decides the layout.
 */
#include "Records.h"

#include <algorithm>

namespace ls::test {

void PutU8(Bytes& b, uint8_t v) { b.push_back(v); }
void PutU16(Bytes& b, uint16_t v) {
    // The low byte goes first whatever the host's byte order: 0x0203 becomes 03 02.
    b.push_back(uint8_t(v));
    b.push_back(uint8_t(v >> 8));
}
void PutU32(Bytes& b, uint32_t v) {
    PutU16(b, uint16_t(v));
    PutU16(b, uint16_t(v >> 16));
}
void PutBytes(Bytes& b, const Bytes& more) { b.insert(b.end(), more.begin(), more.end()); }
void PutText(Bytes& b, const std::string& text, size_t size) {
    // With a size of 5, "abc" gives three characters and two NULs; a text of five or more fills
    // the field and leaves no NUL.
    const size_t n = std::min(text.size(), size);
    b.insert(b.end(), text.begin(), text.begin() + long(n));
    b.insert(b.end(), size - n, 0);
}
void SetU16(Bytes& b, size_t offset, uint16_t v) {
    // Overwrites in place and never grows the vector; at() throws std::out_of_range past its end.
    b.at(offset) = uint8_t(v);
    b.at(offset + 1) = uint8_t(v >> 8);
}
Bytes Concat(std::initializer_list<Bytes> parts) {
    Bytes b;
    for (const Bytes& p : parts) PutBytes(b, p);
    return b;
}

Bytes MaintHeader(uint16_t totalLength, uint16_t fixedLength, uint16_t command, uint16_t refNumber,
                  uint16_t maintVersion) {
    Bytes b;
    PutU16(b, maintVersion);
    PutU16(b, totalLength);
    PutU16(b, fixedLength);
    PutU16(b, command);
    PutU16(b, refNumber);
    return b;
}

Bytes MaintRecord(uint16_t command, const Bytes& fixedPart, const Bytes& variablePart, uint16_t refNumber) {
    // The 10 is the header's five 16-bit fields. A fixed part of 6 bytes and a variable part of 20
    // give 16 and 36.
    const size_t fixedLength = 10 + fixedPart.size();
    const size_t totalLength = fixedLength + variablePart.size();
    return Concat(
        {MaintHeader(uint16_t(totalLength), uint16_t(fixedLength), command, refNumber), fixedPart, variablePart});
}

Bytes TraceBuffer(const TraceBufferHeader& h, const Bytes& data, int32_t dataLength) {
    Bytes b;
    PutU16(b, h.type);
    // Any claim from 0 up is written as given, while the data below still goes in whole, so the
    // two can disagree on purpose.
    PutU16(b, uint16_t(dataLength < 0 ? data.size() : size_t(dataLength)));
    PutU32(b, h.tickCount);
    PutU16(b, h.timerCount);
    PutU16(b, h.entryLevel);
    PutU16(b, h.signalLevel);
    PutU16(b, h.reentryCount);
    PutBytes(b, data);
    return b;
}

Bytes ProTraceRecord(const ProTrace& p, const Bytes& frame) {
    Bytes fixed;
    PutU32(fixed, p.flags);
    PutU32(fixed, p.handle);
    PutU16(fixed, p.b1);
    PutU16(fixed, p.b2);
    PutU16(fixed, p.b3);
    PutU16(fixed, p.layer2Flags);
    PutU32(fixed, p.timeStamp);
    PutU16(fixed, p.lost);
    if (p.longForm) {
        PutU16(fixed, p.value32);
        PutU16(fixed, p.value34);
        PutU16(fixed, p.tailLength);
        PutU16(fixed, p.frameLength);
    }
    return MaintRecord(kProTraceDataInd, fixed, frame, p.refNumber);
}

Bytes CapiTraceRecord(const std::vector<Bytes>& blocks, uint16_t lost, uint16_t refNumber) {
    Bytes fixed;
    PutU32(fixed, 0);
    PutU16(fixed, lost);
    Bytes variable;
    // Blocks follow each other with no count and no padding.
    for (const Bytes& blk : blocks) PutBytes(variable, blk);
    return MaintRecord(kCapiTraceDataInd, fixed, variable, refNumber);
}

} // namespace ls::test
