#pragma once
#include <cstdarg>
#include <cstdint>

#include "ByteReader.h"
#include "FrontEnd.h"
#include "Ruzerov.h"

// Internal helpers of the record decoders of Ruzerov (not exported).
namespace ls::core {

using namespace ls::result;
using namespace ls::command;

inline constexpr uint32_t kAllFilter = ls::filter::kAll;
inline constexpr uint32_t kNoneFilter = ls::filter::kNone;

// A maintenance record as read: its header fields and the octets really held
// (the header included). Every field read goes through the bounded view, so a
// record that is shorter than its layout never leads to a read outside it.
struct Record {
    const uint8_t* data = nullptr;
    uint32_t size = 0; // octets held: never more than totalLength
    uint16_t maintVersion = 0, totalLength = 0, fixedLength = 0, command = 0, refNumber = 0;

    ls::ByteReader view() const { return ls::ByteReader(data, size); }
    bool Holds(uint32_t off, uint32_t n) const { return off <= size && n <= size - off; }
    uint8_t U8(uint32_t off) const { return view().at(off); }
    uint16_t U16(uint32_t off) const { return view().u16le_at(off); }
    uint32_t U32(uint32_t off) const { return view().u32le_at(off); }
    int32_t S32(uint32_t off) const { return int32_t(U32(off)); }
    uint8_t Code() const { return uint8_t(command & 0xFF); }
    uint8_t Direction() const { return uint8_t(command >> 8); }

    // The body behind the header.
    const uint8_t* Body() const { return size > 10 ? data + 10 : nullptr; }
    uint32_t BodyLength() const { return size > 10 ? size - 10 : 0; }
    // The variable part: from the end of the fixed part (never inside the
    // header) to the end of what the record holds.
    uint32_t VarOffset() const {
        uint32_t off = fixedLength < 10 ? 10 : fixedLength;
        return off < size ? off : size;
    }
    const uint8_t* Var() const { return data + VarOffset(); }
    uint32_t VarLength() const { return size - VarOffset(); }
    // A NUL-terminated text field of at most `max` octets at `off`, cut at
    // the record's end; copied into `buf` (of `room` bytes).
    const char* Text(uint32_t off, uint32_t max, char* buf, uint32_t room) const;
};

// Builds the record view from a record buffer holding `held` octets.
inline Record MakeRecord(const uint8_t* record, uint32_t held) {
    Record r;
    r.data = record;
    const ls::ByteReader v(record, held);
    r.maintVersion = v.u16le_at(0);
    r.totalLength = v.u16le_at(2);
    r.fixedLength = v.u16le_at(4);
    r.command = v.u16le_at(6);
    r.refNumber = v.u16le_at(8);
    r.size = held < r.totalLength ? held : r.totalLength;
    return r;
}

// Reads the body of the record whose header is in `record` into the buffer
// behind the header, at most to `bufferSize`. Returns the octets held (header
// included), 0 when nothing could be read, or -1 when the body came short.
inline long ReadRecordBody(FrontEnd& z, uint8_t* record, uint32_t bufferSize) {
    const uint32_t total = ls::ByteReader(record, 10).u16le_at(2);
    if (total <= 10 || bufferSize <= 10) return 0;
    const uint32_t want = total - 10;
    const uint32_t fits = want < bufferSize - 10 ? want : bufferSize - 10;
    const long got = z.ReadBody(record + 10, fits);
    if (got < 0) return 0;
    // A body not yet written (none of it, or part of it) is incomplete: the
    // position goes back so that a recording reads the record once it is whole.
    if (uint32_t(got) < fits) return -1;
    // The reader itself steps past what does not fit.
    return long(10 + fits);
}

// Text output of the record decoders.
void Line(FrontEnd& z, uint16_t flush, const char* text);
void LineF(FrontEnd& z, uint16_t flush, const char* fmt, ...) __attribute__((format(printf, 3, 4)));
void Direct(FrontEnd& z, const char* text);
void DirectF(FrontEnd& z, const char* fmt, ...) __attribute__((format(printf, 2, 3)));
// Hex rows of `length` octets appended to the main text.
void Dump(FrontEnd& z, const uint8_t* data, uint32_t length);
// The time stamp at the end of the main text, when time stamps are on.
void Stamp(FrontEnd& z, uint32_t counter);
// Writes the text into `dest` (of `room` bytes) from its start.
void WriteFromStart(char* dest, uint32_t room, const char* text);

const char* DirectionName(uint8_t direction); // "REQ" .. "RESP", or null
// The name line ("NAME | DIR") and the common line of a record.
void NameLine(FrontEnd& z, const char* name, const Record& r);
void CommonLine(FrontEnd& z, const Record& r);
// The line written when a record is too short for the fields its layout
// places at fixed offsets.
void ShortRecordLine(FrontEnd& z);
// One line per set bit of `value` named in `names` (bit i named names[i],
// null for none); returns the bits that have no name.
uint32_t BitLines(FrontEnd& z, uint32_t value, const char* const* names, uint32_t count, const char* prefix);

// Decoders by family; each returns true when it knows the command and then
// sets `result`.
bool DecodeStateIndication(FrontEnd& z, const Record& r, const FrontEnd::CallTexts& t, uint32_t& result);
bool DecodeRequest(FrontEnd& z, const Record& r, const FrontEnd::CallTexts& t, uint32_t& result);

} // namespace ls::core
