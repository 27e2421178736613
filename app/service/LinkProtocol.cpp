// The trace-service wire protocol: headers, request builders, the version
// word and the text scrambler.
#include "LinkProtocol.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "ByteReader.h"
#include "Product.h"

namespace ls::service {

namespace {

// The scrambler's multipliers; the trace service uses the same table.
constexpr uint8_t kMultipliers[15] = {3, 5, 7, 11, 13, 17, 19, 23, 29, 31, 37, 41, 43, 47, 53};

// Starts a control message of `total` bytes to the service; false when it
// does not fit.
bool Start(uint8_t* out, size_t capacity, size_t total, uint16_t sourceId, uint16_t sequence, uint32_t code) {
    // The total must also fit the header's 16-bit length field. Zeroing the whole message first
    // lets the builders leave out optional parts and terminating NULs. The code follows the
    // 12-byte header, so a request's own fields start at offset 16.
    if (!out || total > capacity || total > kMaxMessage) return false;
    memset(out, 0, total);
    LinkHeader h;
    h.totalLength = uint16_t(total);
    h.sourceId = sourceId;
    h.sequence = sequence;
    WriteLinkHeader(out, h);
    StoreU32(out + 12, code);
    return true;
}

// A null text counts as empty, and the limit bounds the read when no NUL is found.
size_t TextLength(const char* text, size_t limit) { return text ? strnlen(text, limit) : 0; }

// The text of a record query or submission: its flag and length at `at`,
// the scrambled text behind them.
void PutText(uint8_t* out, size_t at, const char* text, size_t t, const char* key) {
    // The flag keeps a null text (0) apart from an empty one (1), as both have length 0. Flag and
    // length take 6 bytes, so the text starts at `at` + 6. It is scrambled in the message, never
    // in the caller's string, with at most 64 characters of the key; without a key it goes out as
    // it is.
    StoreU32(out + at, text ? 1 : 0);
    StoreU16(out + at + 4, uint16_t(t));
    if (!t) return;
    memcpy(out + at + 6, text, t);
    ScrambleText(out + at + 6, t, key, TextLength(key, 64));
}

} // namespace

// Checks just that the 12 header bytes are there. The lengths read from them are unverified until
// LinkBody compares them with the size; on false, h is left as it was.
bool ReadLinkHeader(const uint8_t* message, size_t size, LinkHeader& h) {
    if (!message || size < kLinkHeaderLength) return false;
    const ByteReader r(message, size);
    h.totalLength = r.u16le_at(0);
    h.headerLength = r.u16le_at(2);
    h.sourceId = r.u16le_at(4);
    h.destinationId = r.u16le_at(6);
    h.reserved = r.u16le_at(8);
    h.sequence = r.u16le_at(10);
    return true;
}

// Takes no capacity: the caller must provide 12 writable bytes. The offsets must stay the same as
// in ReadLinkHeader.
void WriteLinkHeader(uint8_t* out, const LinkHeader& h) {
    StoreU16(out + 0, h.totalLength);
    StoreU16(out + 2, h.headerLength);
    StoreU16(out + 4, h.sourceId);
    StoreU16(out + 6, h.destinationId);
    StoreU16(out + 8, h.reserved);
    StoreU16(out + 10, h.sequence);
}

bool LinkBody(const uint8_t* message, size_t size, const uint8_t*& body, size_t& bodyLength) {
    LinkHeader h;
    if (!ReadLinkHeader(message, size, h)) return false;
    // Ensures 12 <= header length <= total length <= size, so the subtraction below cannot wrap.
    // With a header of 12 and a total of 32 in 100 received bytes, the body is the 20 bytes from
    // offset 12 and the rest is ignored. A header longer than 12 is accepted and skipped.
    if (h.headerLength < kLinkHeaderLength || h.headerLength > h.totalLength || h.totalLength > size) return false;
    body = message + h.headerLength;
    bodyLength = size_t(h.totalLength) - h.headerLength;
    return true;
}

bool CarriesConfirmation(const uint8_t* message, size_t size) {
    const uint8_t* body;
    size_t bodyLength;
    // The 8-byte minimum makes offset 6 readable. Only the high byte of that word counts: 0x0105
    // matches, 0x0201 does not.
    return LinkBody(message, size, body, bodyLength) && bodyLength >= 8 &&
           ByteReader(body, bodyLength).u16le_at(6) >> 8 == 0x01;
}

size_t BuildLogin(uint8_t* out, size_t capacity, uint16_t sourceId, uint16_t sequence, const char* name,
                  uint32_t programVersion) {
    // The name with its NUL, at most 255 characters; no name: n = 0.
    const size_t n = name ? TextLength(name, 255) + 1 : 0;
    const size_t total = 32 + n;
    if (!Start(out, capacity, total, sourceId, sequence, LINK_LOGIN)) return 0;
    StoreU16(out + 16, kClientKind);
    StoreU16(out + 18, uint16_t(n));
    // Copies the characters without the NUL, which Start's zeroing has already put in place; a
    // name cut at 255 characters is terminated the same way.
    if (n) memcpy(out + 20, name, n - 1);
    StoreU32(out + 20 + n, 1);
    StoreU32(out + 24 + n, programVersion);
    return total;
}

size_t BuildList(uint8_t* out, size_t capacity, uint16_t sourceId, uint16_t sequence, uint16_t kind) {
    if (!Start(out, capacity, 18, sourceId, sequence, LINK_LIST)) return 0;
    StoreU16(out + 16, kind);
    return 18;
}

size_t BuildLogout(uint8_t* out, size_t capacity, uint16_t sourceId, uint16_t sequence) {
    return Start(out, capacity, 16, sourceId, sequence, LINK_LOGOUT) ? 16 : 0;
}

size_t BuildCloseAck(uint8_t* out, size_t capacity, uint16_t sourceId, uint16_t sequence) {
    // Acknowledges a logout with the same code plus the accepted mark, and has no fields behind
    // the code.
    return Start(out, capacity, 16, sourceId, sequence, LINK_ACCEPTED | LINK_LOGOUT) ? 16 : 0;
}

size_t BuildRequest4(uint8_t* out, size_t capacity, uint16_t sourceId, uint16_t sequence, uint16_t value,
                     const uint8_t bytes16[16]) {
    if (!Start(out, capacity, 34, sourceId, sequence, LINK_REQ4)) return 0;
    StoreU16(out + 16, value);
    // Without the 16 bytes the field stays zero, and the message keeps its length of 34.
    if (bytes16) memcpy(out + 18, bytes16, 16);
    return 34;
}

size_t BuildRecordQuery(uint8_t* out, size_t capacity, uint16_t sourceId, uint16_t sequence, uint32_t valueA,
                        uint32_t valueB, const char* text, const char* key) {
    // A long text is cut so that the total cannot exceed kMaxMessage; a smaller capacity still
    // makes Start refuse.
    const size_t t = TextLength(text, kMaxMessage - 30);
    const size_t total = 30 + t;
    if (!Start(out, capacity, total, sourceId, sequence, LINK_RECORDS)) return 0;
    // On the wire valueB comes before valueA: the call with 1 and 0 in QueryRecords puts 0 at
    // offset 16 and 1 at 20.
    StoreU32(out + 16, valueB);
    StoreU32(out + 20, valueA);
    PutText(out, 24, text, t, key);
    return total;
}

size_t BuildRecordSubmission(uint8_t* out, size_t capacity, uint16_t sourceId, uint16_t sequence, uint32_t value,
                             const char* text, const char* key, const uint8_t* list, uint16_t listLength) {
    // Unlike in the query, the limit leaves no room for the other fields, so a text too long for
    // the message makes Start refuse it instead of being cut to fit.
    const size_t t = TextLength(text, kMaxMessage);
    const size_t total = 28 + t + listLength;
    if (!Start(out, capacity, total, sourceId, sequence, LINK_SUBMIT)) return 0;
    StoreU32(out + 16, value);
    StoreU16(out + 20, listLength);
    PutText(out, 22, text, t, key);
    // The list follows the text without padding, so its place depends on the text length: 5
    // characters and a 20-byte list give a total of 53, with the list at 33.
    if (listLength && list) memcpy(out + 28 + t, list, listLength);
    return total;
}

size_t BuildEcho(uint8_t* out, size_t capacity, uint16_t sourceId, uint16_t sequence, uint32_t value,
                 const uint8_t* data, uint16_t length) {
    // Computed as size_t, so that a length near 65535 does not wrap and Start can reject it.
    const size_t total = 24 + size_t(length);
    if (!Start(out, capacity, total, sourceId, sequence, LINK_ECHO)) return 0;
    StoreU32(out + 16, value);
    StoreU16(out + 20, 1);
    StoreU16(out + 22, length);
    if (length && data) memcpy(out + 24, data, length);
    return total;
}

size_t BuildEchoAnswer(uint8_t* out, size_t capacity, uint16_t sourceId, uint16_t askerId, uint16_t askerSequence,
                       const uint8_t* data, uint16_t length) {
    const size_t total = 18 + size_t(length);
    if (!Start(out, capacity, total, sourceId, askerSequence, LINK_ACCEPTED | LINK_ECHO)) return 0;
    // Start has written the header already, so the destination is set afterwards to the asker's
    // id. The asker's own sequence number is sent back, which ties the answer to its request.
    StoreU16(out + 6, askerId);
    StoreU16(out + 16, length);
    if (length && data) memmove(out + 18, data, length);
    return total;
}

size_t BuildDataMessage(uint8_t* out, size_t capacity, uint16_t sourceId, uint16_t destination, uint16_t sequence,
                        const uint8_t* record, uint16_t length) {
    const size_t total = kLinkHeaderLength + size_t(length);
    // Start is not used, because a data message has no code word: the record follows the 12-byte
    // header directly. Every byte of the total is written, so no zeroing is needed.
    if (!out || !record || total > capacity || total > kMaxMessage) return 0;
    LinkHeader h;
    h.totalLength = uint16_t(total);
    h.sourceId = sourceId;
    h.destinationId = destination;
    h.sequence = sequence;
    WriteLinkHeader(out, h);
    memcpy(out + kLinkHeaderLength, record, length);
    return total;
}

uint32_t MakeVersionWord(const char* major, const char* minor, const char* revision, const char* beta) {
    // Each part is read as decimal and cut to 8 bits, so that it cannot spill into its neighbour;
    // null or non-numeric text gives 0. The parts "8", "5", "2" and "1" make 0x08050201.
    auto value = [](const char* text) { return text ? uint32_t(strtoul(text, nullptr, 10)) & 0xFF : 0u; };
    return value(major) << 24 | value(minor) << 16 | value(revision) << 8 | value(beta);
}

uint32_t ProgramVersion() { return ls::recorder::product::kVersionWord; }

void ScrambleText(uint8_t* text, size_t length, const char* key, size_t keyLength) {
    if (!text || !key || keyLength == 0) return;
    uint8_t previous = 0;
    for (size_t i = 0; i < length; ++i) {
        // Each byte gets the key byte and the previous scrambled byte times a multiplier, modulo
        // 256, so a change affects the bytes behind it. With the key "A" (65), "ab" (97, 98)
        // becomes 97 + 65 = 162 and then 98 + 65 + 162 * 5 = 973, which is 205. An empty key is
        // refused above, as the modulo would divide by zero.
        text[i] = uint8_t(text[i] + uint8_t(key[i % keyLength]) + previous * kMultipliers[i % 15]);
        previous = text[i];
    }
}

void UnscrambleText(uint8_t* text, size_t length, const char* key, size_t keyLength) {
    if (!text || !key || keyLength == 0) return;
    uint8_t previous = 0;
    for (size_t i = 0; i < length; ++i) {
        // The scrambled value is saved before it is overwritten, since the next step needs it and
        // not the plain byte. In the example of ScrambleText, 205 - 65 - 162 * 5 is 98 modulo 256,
        // the "b" again.
        const uint8_t scrambled = text[i];
        text[i] = uint8_t(scrambled - uint8_t(key[i % keyLength]) - previous * kMultipliers[i % 15]);
        previous = scrambled;
    }
}

// Eight digits, padded with zeros, and the NUL fill the 9 bytes exactly: 0x1A2B gives "00001a2b".
// The digits are lower case, which matters because their character codes enter the scrambling.
void ScrambleKey(uint32_t sessionValue, char (&key)[9]) { snprintf(key, sizeof key, "%08x", sessionValue); }

} // namespace ls::service
