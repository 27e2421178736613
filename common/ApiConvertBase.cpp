/*
 * Walks and edits the length-prefixed structures of a CAPI message. Reading starts behind the
 * fixed part, whose size the command word decides, and moves on by adding each structure's length;
 * a cursor or an offset carries the position from one step to the next. Readers accept both length
 * forms and answer a content length or one of two sentinels. Editors accept only the one-octet
 * form: they count the structures and work out the final sizes first, and change the buffer only
 * once those fit.
 */
#include "ApiConvertBase.h"

#include <cstring>

#include "BoundedText.h"

namespace {

uint16_t Word(const uint8_t* p) { return uint16_t(p[0] | p[1] << 8); }
void PutWord(uint8_t* p, uint16_t v) {
    p[0] = uint8_t(v);
    p[1] = uint8_t(v >> 8);
}

// Offset of structure `index` in an area of `length` octets of one-octet
// structures; -1 when the area is not well formed, `length` (or beyond) when
// there are fewer structures. `count` gets the structures passed.
long WalkOneOctet(const uint8_t* area, uint32_t length, uint32_t index, uint32_t& count) {
    // Reaching `index` does not prove that a structure is there: in the area 02 AA BB 00, index 1
    // answers 3, and index 2 answers 4 (the length) with count 2. Callers therefore compare the
    // offset with the length as well.
    uint32_t off = 0;
    count = 0;
    while (off < length && count < index) {
        if (area[off] == 0xFF) return -1;
        off += 1u + area[off];
        ++count;
    }
    if (off > length) return -1;
    return long(off);
}

// Number of one-octet structures in a well-formed area; -1 otherwise.
long CountOneOctet(const uint8_t* area, uint32_t length) {
    // An empty area is well formed and counts 0. The last structure has to end exactly at
    // `length`: 02 AA BB 00 gives 2, but 02 AA gives -1 because the walk lands on 3.
    uint32_t off = 0, n = 0;
    while (off < length) {
        if (area[off] == 0xFF) return -1;
        off += 1u + area[off];
        ++n;
    }
    return off == length ? long(n) : -1;
}

} // namespace

// The command is the low octet of the word and the subcommand the high one, as Word reads them
// from octets 4 and 5. An unlisted word gets 4, so its parameters start at 8 + 4 = 12; 0x8204 gets
// 6, so they start at 14.
uint16_t ApiConvertBase::FixedPartLength(uint16_t commandWord) {
    // clang-format off
    switch (commandWord) {
    case 0x8002: case 0x8080: case 0x8101: case 0x8102: case 0x8104: case 0x8105: case 0x8108:
    case 0x8141: case 0x8182: case 0x8184: case 0x8187: case 0x8202: case 0x8204: case 0x8208:
    case 0x8280: case 0x8284: case 0x8302: case 0x8380: case 0x8382: case 0x8386:
        return 6;
    case 0x80FF: case 0x8180: case 0x8186: case 0x81FF: case 0x82FF: case 0x83FF:
        return 8;
    case 0x8005:
        return 16;
    case 0x8086: case 0x8286:
        return 22;
    default:
        return 4;
    }
    // clang-format on
}

uint16_t ApiConvertBase::StructLengthSize(const uint8_t* s, size_t room) { return (room > 0 && s[0] == 0xFF) ? 3 : 1; }

uint16_t ApiConvertBase::StructLength(const uint8_t* s, size_t room) {
    if (room == 0) return 0;
    if (s[0] != 0xFF) return s[0];
    // A cut length field still yields a value: FF 34 with room 2 reads as 0x0034, and its size
    // still counts as 3, which carries a walk past the room and ends it.
    const uint8_t lo = room > 1 ? s[1] : 0, hi = room > 2 ? s[2] : 0;
    return uint16_t(lo | hi << 8);
}

uint16_t ApiConvertBase::StructSize(const uint8_t* s, size_t room) {
    return uint16_t(StructLength(s, room) + StructLengthSize(s, room));
}

ApiConvertBase::ParameterCursor ApiConvertBase::StartParameters(const uint8_t* message, uint16_t room, uint16_t first) {
    ParameterCursor c;
    // Octets 4 and 5 are read below, hence the minimum of 6. The cursor returned here has a null
    // message, which NextParameter answers with kAbsent.
    if (!message || room < 6) return c;
    c.message = message;
    c.total = Word(message);
    c.held = c.total < room ? c.total : room; // octets of the message really there
    c.offset = 8u + FixedPartLength(Word(message + 4));
    // The skip may leave the offset beyond `held`; NextParameter then finds nothing, so no
    // separate error is needed here.
    for (uint32_t passed = 0; c.offset < c.held && passed < first; ++passed)
        c.offset += uint32_t(StructLength(message + c.offset, c.held - c.offset)) +
                    StructLengthSize(message + c.offset, c.held - c.offset);
    return c;
}

uint16_t ApiConvertBase::NextParameter(ParameterCursor& c, const uint8_t*& out, bool report) {
    if (!c.message) return kAbsent;
    if (c.offset >= c.held) {
        // The end of the message, where a new structure would go; only when
        // the record holds the whole message.
        if (c.offset == c.total && c.total == c.held) out = c.message + c.offset;
        return kAbsent;
    }
    const uint8_t* s = c.message + c.offset;
    const uint32_t len = StructLength(s, c.held - c.offset), lsize = StructLengthSize(s, c.held - c.offset);
    const uint32_t end = c.offset + lsize + len;
    out = s;
    if (end > c.total) { // runs past the message: absent, and nothing after it
        // Moving to `held` ends the walk. Zeroing `total` keeps the next call from taking this
        // spot for the regular end of the message and setting `out` there.
        c.offset = c.held;
        c.total = 0;
        return kAbsent;
    }
    c.offset = end;
    // With total 20, held 16 and a structure at 14 whose length octet is 4, `end` is 19: inside
    // the message but past the record, so 2 octets are reported as available and 4 as wanted. A
    // length octet of 6 would give 21 and count as absent above.
    if (end > c.held) { // inside the total length, past the record
        if (report) {
            PrintLabel("");
            PrintStructLengthError(s, uint16_t(c.held - (s - c.message)), uint16_t(len));
        }
        return kTooLong;
    }
    out = s + lsize;
    // The length cannot be mistaken for a sentinel: one of 0xFFFE or more would have put `end`
    // past the 16-bit total.
    return uint16_t(len);
}

uint16_t ApiConvertBase::FindParameter(const uint8_t* message, uint16_t room, uint16_t index, const uint8_t*& out,
                                       bool report) {
    ParameterCursor c = StartParameters(message, room, index);
    return NextParameter(c, out, report);
}

uint32_t ApiConvertBase::SkipSubStructs(const uint8_t* area, uint16_t areaLength, uint16_t count) {
    uint32_t off = 0;
    if (!area) return off;
    // The sum is kept in 32 bits, as a length of 0xFFFF plus its 3-octet field does not fit in 16.
    for (uint32_t passed = 0; off < areaLength && passed < count; ++passed)
        off += uint32_t(StructLength(area + off, areaLength - off)) + StructLengthSize(area + off, areaLength - off);
    return off;
}

uint16_t ApiConvertBase::NextSubStruct(const uint8_t* area, uint16_t areaLength, uint32_t& offset,
                                       const uint8_t*& out) {
    if (!area || offset >= areaLength) return kAbsent;
    const uint8_t* s = area + offset;
    const uint32_t len = StructLength(s, areaLength - offset), lsize = StructLengthSize(s, areaLength - offset);
    out = s;
    const uint32_t start = offset;
    // Advanced before the check, so that after an overrun the offset lies past the area and the
    // next call answers kAbsent instead of reporting the same structure again.
    offset += len + lsize;
    if (offset > areaLength) {
        PrintLabel("");
        PrintStructLengthError(s, uint16_t(areaLength - start), uint16_t(len));
        return kTooLong;
    }
    out = s + lsize;
    return uint16_t(len);
}

uint16_t ApiConvertBase::FindSubStruct(const uint8_t* area, uint16_t areaLength, uint16_t index, const uint8_t*& out) {
    uint32_t off = SkipSubStructs(area, areaLength, index);
    return NextSubStruct(area, areaLength, off, out);
}

uint16_t ApiConvertBase::GetSubStruct(const uint8_t* area, uint16_t areaLength, uint16_t index, const uint8_t*& out) {
    const uint16_t r = FindSubStruct(area, areaLength, index, out);
    // kTooLong needs no text here, as NextSubStruct has already reported it.
    if (r == kAbsent) PrintText(2, "Not part of message !");
    return r;
}

bool ApiConvertBase::AddEmptyParameters(uint8_t* message, uint16_t bufferSize, uint16_t index) {
    if (!message || bufferSize < 8) return false;
    const uint32_t total = Word(message);
    const uint32_t start = 8u + FixedPartLength(Word(message + 4));
    if (total > bufferSize || total < start) return false;
    const long n = CountOneOctet(message + start, total - start);
    if (n < 0) return false;
    // An empty structure is a single zero octet, so the number missing is also the number of
    // octets to add: 2 present and index 4 make 3.
    const uint32_t missing = uint32_t(n) > index ? 0 : index + 1u - uint32_t(n);
    if (total + missing > bufferSize) return false;
    memset(message + total, 0, missing);
    PutWord(message, uint16_t(total + missing));
    return true;
}

// Only the area is changed. A length octet in front of it is not seen here, so the caller has to
// update it from the answer.
uint16_t ApiConvertBase::AddEmptySubStructs(uint8_t* area, uint16_t areaLength, uint16_t areaCapacity, uint16_t index) {
    if (!area || areaLength > areaCapacity) return areaLength;
    const long n = CountOneOctet(area, areaLength);
    if (n < 0) return areaLength;
    const uint32_t missing = uint32_t(n) > index ? 0 : index + 1u - uint32_t(n);
    if (areaLength + missing > areaCapacity) return areaLength;
    memset(area + areaLength, 0, missing);
    return uint16_t(areaLength + missing);
}

// What every edit checks first: a new structure of the one-octet form (an
// empty one when none is given) and a well-formed message inside its buffer.
// Answers the number of parameters, or -1 when the edit is refused.
long ApiConvertBase::EditPrologue(const uint8_t* message, uint16_t bufferSize, const uint8_t*& structure,
                                  uint32_t& newSize, uint32_t& total, uint32_t& start) {
    // Static because the caller's pointer is redirected to it and is still read after this
    // function returns.
    static const uint8_t kEmpty = 0;
    if (!message || bufferSize < 8) return -1;
    if (!structure) structure = &kEmpty;
    // 0xFF announces the long length form, which the editors do not write.
    if (structure[0] == 0xFF) return -1;
    newSize = 1u + structure[0];
    total = Word(message);
    start = 8u + FixedPartLength(Word(message + 4));
    if (total > bufferSize || total < start) return -1;
    return CountOneOctet(message + start, total - start);
}

bool ApiConvertBase::SetParameter(uint8_t* message, uint16_t bufferSize, uint16_t index, const uint8_t* structure) {
    // Check everything before changing anything.
    uint32_t newSize, total, start;
    const long n = EditPrologue(message, bufferSize, structure, newSize, total, start);
    if (n < 0) return false;
    const uint32_t missing = uint32_t(n) > index ? 0 : index + 1u - uint32_t(n);
    uint32_t count;
    const long rel = WalkOneOctet(message + start, total - start, index, count);
    // This is the place the parameter will have once the missing ones exist. With one structure 02
    // AA BB and index 3, the walk stops at count 1, so the offset is start + 3 + 2.
    const uint32_t off = start + (count == index ? uint32_t(rel) : total - start + (index - count));
    // A missing parameter counts as the one zero octet that AddEmptyParameters will put there.
    const uint32_t oldSize = count == index && off < total ? 1u + message[off] : 1u;
    const uint32_t grown = total + missing;
    const uint32_t newTotal = grown - oldSize + newSize;
    // `grown` is checked as well, because the message passes through that size before the
    // replacement, even when the final size is smaller.
    if (grown > bufferSize || newTotal > bufferSize) return false;

    if (!AddEmptyParameters(message, bufferSize, index)) return false;
    total = grown;
    // The tail moves before the copy, so a longer structure does not overwrite the next parameter.
    // `structure` must not point into this message, since its octets could have moved by then.
    memmove(message + off + newSize, message + off + oldSize, total - (off + oldSize));
    memcpy(message + off, structure, newSize);
    if (newTotal < total) memset(message + newTotal, 0, total - newTotal);
    PutWord(message, uint16_t(newTotal));
    return true;
}

bool ApiConvertBase::SetSubStruct(uint8_t* message, uint16_t bufferSize, uint16_t paramIndex, uint16_t structIndex,
                                  const uint8_t* structure) {
    uint32_t newSize, total0, start;
    const long n = EditPrologue(message, bufferSize, structure, newSize, total0, start);
    if (n < 0) return false;
    const uint32_t missingParams = uint32_t(n) > paramIndex ? 0 : paramIndex + 1u - uint32_t(n);
    if (total0 + missingParams > bufferSize) return false;

    // Work out the parameter's place and its content after the change.
    uint32_t count;
    const long rel = WalkOneOctet(message + start, total0 - start, paramIndex, count);
    // The walk also reaches `paramIndex` when exactly that many parameters exist; the second test
    // tells that case from a real parameter.
    const bool paramThere = count == paramIndex && uint32_t(rel) < total0 - start;
    const uint32_t p = paramThere ? start + uint32_t(rel) : total0 + (paramIndex - uint32_t(n));
    uint32_t len = paramThere ? message[p] : 0;
    long subs = paramThere ? CountOneOctet(message + p + 1, len) : 0;
    if (subs < 0) return false;
    const uint32_t missingSubs = uint32_t(subs) > structIndex ? 0 : structIndex + 1u - uint32_t(subs);
    uint32_t subCount;
    const long subRel = paramThere ? WalkOneOctet(message + p + 1, len, structIndex, subCount) : 0;
    // `subCount` is set only when the parameter exists, so `paramThere` has to be tested first.
    const bool subThere = paramThere && subCount == structIndex && uint32_t(subRel) < len;
    const uint32_t oldSub = subThere ? 1u + message[p + 1 + uint32_t(subRel)] : 1u;
    // For content 01 AA, structIndex 2 and a new structure 02 10 11, two are missing: 2 + 2 - 1 +
    // 3 = 6, the size of 01 AA 00 02 10 11.
    const uint32_t newLen = len + missingSubs - oldSub + newSize;
    const uint32_t newTotal = total0 + missingParams + missingSubs - oldSub + newSize;
    // A content length of 0xFF would read as the long form, so 0xFE is the limit.
    if (newLen > 0xFE || newTotal > bufferSize) return false;

    if (!AddEmptyParameters(message, bufferSize, paramIndex)) return false;
    uint32_t total = total0 + missingParams;
    // Missing structures go to the end of the parameter's content.
    if (missingSubs) {
        const uint32_t end = p + 1 + len;
        // Later parameters move back to make room; the size checked above covers this step too,
        // since a new structure has at least the one octet it replaces.
        memmove(message + end + missingSubs, message + end, total - end);
        memset(message + end, 0, missingSubs);
        len += missingSubs;
        total += missingSubs;
    }
    uint32_t c;
    // The walk uses `len`, as the parameter's length octet keeps its old value until the
    // replacement is done.
    const uint32_t s = p + 1 + uint32_t(WalkOneOctet(message + p + 1, len, structIndex, c));
    const uint32_t cur = 1u + message[s];
    memmove(message + s + newSize, message + s + cur, total - (s + cur));
    memcpy(message + s, structure, newSize);
    total = total - cur + newSize;
    message[p] = uint8_t(len - cur + newSize);
    PutWord(message, uint16_t(total));
    // Clears up to `bufferSize`, so the caller must not keep other data behind the message.
    memset(message + total, 0, bufferSize - total);
    return true;
}

char* ApiConvertBase::FormatPartyAddress(char* out, size_t capacity, const uint8_t* address, uint16_t length) {
    if (!out || capacity == 0) return out;
    out[0] = 0;
    if (!address || length == 0) return out;
    // Header octets up to and including the first one with bit 7 set.
    auto skipHeader = [&] {
        // If no octet has bit 7 set, the whole address counts as header and no digits follow.
        uint16_t i = 0;
        while (i < length && !(address[i] & 0x80)) ++i;
        return uint16_t(i < length ? i + 1 : length);
    };
    const uint8_t plan = address[0] & 0x0F;
    if (plan == 0 || plan == 1) {
        // For 01 80 31 32 the header is two octets long and the text is "12". A zero octet ends
        // the digits.
        for (uint16_t i = skipHeader(); i < length && address[i] != 0; ++i) {
            const char c = char(address[i] & 0x7F);
            if (c) ls::BoundedAppendChar(out, capacity, c);
        }
    } else if (plan == 2) {
        uint16_t i = skipHeader();
        if (i >= length) return out;
        const uint8_t afi = address[i++];
        if (afi == 0x39 || afi == 0x47) {
            ls::BoundedAppend(out, capacity, afi == 0x39 ? "NSAP DCC " : "NSAP ICD ");
            // Needs two octets left; with fewer, only the prefix is written.
            if (length - i >= 2) ls::BoundedAppendF(out, capacity, "0x%02X%02XH ", address[i], address[i + 1]);
        } else if (afi == 0x45) {
            // Leading zeros are dropped until the first other digit: 00 00 00 00 01 20 34 5F gives
            // "120345", keeping the inner 0 and skipping the final F.
            bool leading = true;
            for (uint16_t k = 0; k < 8 && i + k < length; ++k) {
                const uint8_t o = address[i + k];
                const uint8_t nib[2] = {uint8_t(o >> 4), uint8_t(o & 15)};
                for (int h = 0; h < 2; ++h) {
                    if (h == 1 && nib[1] == 0xF) continue; // filler
                    if (leading && nib[h] == 0) continue;
                    leading = false;
                    ls::BoundedAppendF(out, capacity, "%01X", nib[h]);
                }
            }
        } else {
            ls::BoundedAppend(out, capacity, "Unknown NSAP Address format ");
        }
    } else {
        ls::BoundedAppend(out, capacity, "Unknown Address format ");
    }
    return out;
}
