/*
 * Lays out maintenance and file records field by field, so that a test can change single values
 * and keep the rest. The begin, end and X.31 builders write a body that opens with its own size
 * and pass it to Record for the 10-octet header. The short trace form is cut out of a
 * ProTraceRecord, and the remaining builders assemble their header and parts themselves.
 */
#include "MaintRecords.h"

namespace ls::test {

namespace {

// `bytes` cut or zero-padded to `size`.
void PutField(Bytes& b, const Bytes& bytes, size_t size) {
    for (size_t i = 0; i < size; ++i) b.push_back(i < bytes.size() ? bytes[i] : 0);
}

Bytes Record(uint16_t command, const Bytes& body, uint16_t refNumber) {
    // Total and fixed length are equal, as these records have no variable part.
    return Concat({MaintHeader(uint16_t(10 + body.size()), uint16_t(10 + body.size()), command, refNumber), body});
}

} // namespace

Bytes BaseInfoBytes(const BaseInfo& x) {
    Bytes b;
    PutU16(b, 18);
    PutU32(b, x.accessFlags);
    for (uint16_t v : {x.year, x.month, x.day, x.hour, x.minute, x.second}) PutU16(b, v);
    return b;
}

Bytes BeginRecord(const BeginInfo& x) {
    Bytes b;
    // The body size, this word included; it is a literal, so changing a field's width means
    // changing it too. With the header the record has 700 octets.
    PutU16(b, 690);
    PutU16(b, x.versionOfVersion);
    for (uint16_t v : x.format) PutU16(b, v);
    PutU16(b, x.program);
    for (uint16_t v : x.programVersion) PutU16(b, v);
    PutU16(b, x.cip);
    PutU16(b, x.controller);
    PutField(b, x.calling, 25);
    PutField(b, x.called, 25);
    PutBytes(b, BaseInfoBytes(x.base));
    PutText(b, x.user, 80);
    PutText(b, x.fileName, 260);
    PutField(b, x.ncpi, 256);
    return Record(ls::command::kInfoBegin, b, x.refNumber);
}

Bytes EndRecord(const EndInfo& x) {
    Bytes b;
    PutU16(b, 42);
    PutBytes(b, BaseInfoBytes(x.base));
    PutU32(b, x.ncci);
    PutU32(b, x.plci);
    PutU32(b, x.controller);
    PutU16(b, x.hour);
    PutU16(b, x.minute);
    PutU16(b, x.second);
    PutU32(b, 0);
    return Record(ls::command::kEndMsg, b, x.refNumber);
}

Bytes X31Record(const X31Info& x) {
    Bytes b;
    PutU16(b, 39);
    PutBytes(b, BaseInfoBytes(x.base));
    PutU8(b, x.tei);
    PutU8(b, x.l2Modulo);
    PutU8(b, x.l2Window);
    for (uint16_t v : x.channels) PutU16(b, v);
    PutU16(b, x.l3Modulo);
    PutU16(b, x.l3Window);
    return Record(ls::command::kSetX31Paras, b, 0);
}

Bytes ProTraceShortRecord(const ProTrace& p, const Bytes& frame) {
    ProTrace withoutTail = p;
    withoutTail.longForm = false;
    Bytes r = ProTraceRecord(withoutTail, frame);
    // Erase before setting the lengths: the total at offset 2 is taken from the shortened record.
    r.erase(r.begin() + 30, r.begin() + 32); // no lost count in this form
    SetU16(r, 2, uint16_t(r.size()));
    SetU16(r, 4, 30);
    return r;
}

Bytes AuthentRequest(uint32_t accessFlags, uint16_t maxTraceDepth, const std::string& user, uint32_t traceFlags,
                     const std::string& password, uint16_t refNumber) {
    // 4 + 2 + 2 + 80 + 80 = 168 octets, which with the header give the fixed length of 178; the
    // trace mask is the variable part.
    Bytes fixed;
    PutU32(fixed, accessFlags);
    PutU16(fixed, maxTraceDepth);
    PutU16(fixed, 1);
    PutText(fixed, user, 80);
    PutText(fixed, password, 80);
    Bytes var;
    PutU32(var, traceFlags);
    return MaintRecord(0x0001, fixed, var, refNumber);
}

Bytes ForeignRecord(const DeviceRecord& d) {
    Bytes p;
    PutU8(p, d.type);
    PutU8(p, 0);
    PutU16(p, d.number);
    for (uint8_t v : d.time) PutU8(p, v);
    PutU8(p, uint8_t(d.dir1));
    PutU8(p, uint8_t(d.dir2));
    PutBytes(p, d.content);
    // Filled in last, when the size is known: 13 octets plus the content, so two content octets
    // give 15. The octet holds at most 255.
    p[1] = uint8_t(d.ownLength < 0 ? p.size() : size_t(d.ownLength));
    return Concat({MaintHeader(uint16_t(10 + p.size()), 10, 0x0001), p});
}

} // namespace ls::test
