#pragma once
#include <cstddef>
#include <cstdint>

// The trace-service wire protocol, the same over the shared-memory link and
// TCP: every message is a 12-byte LinkHeader and a body; a control message's
// body starts with a u32 LinkCode, a data message's body is one maintenance
// record. All fields little-endian.
//
// The builders write a whole message into `out` (room for its totalLength,
// at most 65535 bytes) and return its length, 0 when it does not fit.
namespace ls::service {

constexpr uint16_t kLinkHeaderLength = 12;
constexpr uint16_t kServiceId = 1;      // the trace service's own id
constexpr uint32_t kMaxMessage = 65535; // totalLength is a u16
constexpr uint16_t kClientKind = 2;

enum LinkCode : uint32_t {
    LINK_LOGIN = 1,
    LINK_LIST = 2,
    LINK_LOGOUT = 3,
    LINK_REQ4 = 4,
    LINK_RECORDS = 6,
    LINK_SUBMIT = 7,
    LINK_ECHO = 8,
    // Reply flags above the code.
    LINK_PART = 0x10000000,
    LINK_ACCEPTED = 0x20000000,
    LINK_REFUSED = 0x40000000,
};

struct LinkHeader {
    uint16_t totalLength = 0;
    uint16_t headerLength = kLinkHeaderLength;
    uint16_t sourceId = 0;
    uint16_t destinationId = kServiceId;
    uint16_t reserved = 0;
    uint16_t sequence = 0;
};

inline void StoreU16(uint8_t* p, uint16_t v) {
    p[0] = uint8_t(v);
    p[1] = uint8_t(v >> 8);
}
inline void StoreU32(uint8_t* p, uint32_t v) {
    StoreU16(p, uint16_t(v));
    StoreU16(p + 2, uint16_t(v >> 16));
}

// The header of `size` received bytes; false when fewer than 12 arrived.
bool ReadLinkHeader(const uint8_t* message, size_t size, LinkHeader& h);
void WriteLinkHeader(uint8_t* out, const LinkHeader& h);

// The body of a received message as the header places it: false when the
// header's lengths do not fit the bytes that arrived (headerLength below 12
// or past totalLength, totalLength past `size`).
bool LinkBody(const uint8_t* message, size_t size, const uint8_t*& body, size_t& bodyLength);

// A data message whose maintenance record is a confirmation (command
// 0x01xx): the answer to one of the client's own requests, not a record
// that a trace source traced.
bool CarriesConfirmation(const uint8_t* message, size_t size);

// Control requests of the client. `sourceId` is the client's link id,
// `sequence` its next running number; every request goes to the service (1).
size_t BuildLogin(uint8_t* out, size_t capacity, uint16_t sourceId, uint16_t sequence, const char* name,
                  uint32_t programVersion);
size_t BuildList(uint8_t* out, size_t capacity, uint16_t sourceId, uint16_t sequence, uint16_t kind);
size_t BuildLogout(uint8_t* out, size_t capacity, uint16_t sourceId, uint16_t sequence);
// Acknowledges the service's close with that message's sequence number.
size_t BuildCloseAck(uint8_t* out, size_t capacity, uint16_t sourceId, uint16_t sequence);
size_t BuildRequest4(uint8_t* out, size_t capacity, uint16_t sourceId, uint16_t sequence, uint16_t value,
                     const uint8_t bytes16[16]);
// `text` (may be null) is copied in and scrambled with `key`.
size_t BuildRecordQuery(uint8_t* out, size_t capacity, uint16_t sourceId, uint16_t sequence, uint32_t valueA,
                        uint32_t valueB, const char* text, const char* key);
size_t BuildRecordSubmission(uint8_t* out, size_t capacity, uint16_t sourceId, uint16_t sequence, uint32_t value,
                             const char* text, const char* key, const uint8_t* list, uint16_t listLength);
size_t BuildEcho(uint8_t* out, size_t capacity, uint16_t sourceId, uint16_t sequence, uint32_t value,
                 const uint8_t* data, uint16_t length);
// Answers a peer's echo: to the asker's id, with the asker's sequence.
size_t BuildEchoAnswer(uint8_t* out, size_t capacity, uint16_t sourceId, uint16_t askerId, uint16_t askerSequence,
                       const uint8_t* data, uint16_t length);
// A data message carrying one maintenance record to a trace source.
size_t BuildDataMessage(uint8_t* out, size_t capacity, uint16_t sourceId, uint16_t destination, uint16_t sequence,
                        const uint8_t* record, uint16_t length);

// major << 24 | minor << 16 | revision << 8 | beta, each the decimal value of
// its text (0 for a missing or non-numeric text).
uint32_t MakeVersionWord(const char* major, const char* minor, const char* revision, const char* beta);
// The recorder's program version (Product.h), as MakeVersionWord builds it.
uint32_t ProgramVersion();

// The keyed text scrambling of record queries and submissions, in place.
// The key is the login's session value as eight lower-case hex digits.
void ScrambleText(uint8_t* text, size_t length, const char* key, size_t keyLength);
void UnscrambleText(uint8_t* text, size_t length, const char* key, size_t keyLength);
// Writes the session value as the scrambling key (9 bytes with the NUL).
void ScrambleKey(uint32_t sessionValue, char (&key)[9]);

} // namespace ls::service
