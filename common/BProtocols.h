#pragma once
#include <cstdint>

#include "ZOLMProtokollDekodieren.h"

// The B1, B2 and B3 protocol numbers a protocol trace record carries, their
// names, and what decodes them: one table each, read by the front end (names,
// whether a record is shown) and by the frame decoder (dispatch). The numbers
// follow CAPI 2.0, except that B2 8 and 12 are swapped, plus the trace
// source's own values.
namespace ls::bproto {

enum B1 : uint16_t { kB1V110Rfc1662 = 0x8001 };

enum B2 : uint16_t {
    kB2X75 = 0,
    kB2TransparentL2 = 1,
    kB2Sdlc = 2,
    kB2X25Lapd = 3,
    kB2Fax = 4,
    kB2Ppp = 5,
    kB2TransFrameError = 6,
    kB2ModemL2 = 7,
    kB2Q921 = 8,
    kB2V120Async = 9,
    kB2V120AsyncV42 = 10,
    kB2V120Sync = 11,
    kB2X75V42 = 12,
    kB2Q2110 = 13,
    kB2Q2110Old = 0xC001,
};

enum B3 : uint16_t {
    kB3TransNl = 0,
    kB3T90Nl = 1,
    kB3Iso8208 = 2,
    kB3X25Dce = 3,
    kB3FaxL3 = 4,
    kB3FaxL3Ext = 5,
    kB3Reserved = 6,
    kB3ModemL3 = 7,
    kB3T90X25 = 0x8002,
    kB3Signalling = 0xC001,
};

// The option word that switches a decoder's text on; null: always on.
using Level = uint16_t ZOLMProtokollDekodieren::*;

// How the frame decoder treats a B2 protocol.
enum class B2Kind : uint8_t {
    kSummary,     // one-line layer-2 summary, then the information field to layer 3
    kTransparent, // named, then PPP when detected, else a dump
    kNamedDump,   // named and dumped
    kFax,         // T.30 layer 2
    kPpp,         // the whole frame to the PPP decoder
    kSscop,       // SSCOP PDUs
};

// How the frame decoder treats a B3 protocol.
enum class B3Kind : uint8_t {
    kTransparent, // transparent layer 3
    kT90,         // T.90NL
    kX25,         // X.25 packet layer
    kNamedDump,   // named and dumped
    kSignalling,  // by protocol discriminator to DSS1, 1TR6 or DSS2
};

struct B2Protocol {
    uint16_t id;
    const char* name; // 18 characters, padded, as the front end prints it
    Level level;      // the protocol's own detail level word
    uint16_t tag;     // protocol tag of the lines it writes
    B2Kind kind;
    const char* dumpName; // the name line of a named dump
};

struct B3Protocol {
    uint16_t id;
    const char* name; // 14 characters, padded
    Level level;
    B3Kind kind;
    const char* dumpName;
};

// The row for a number, or null for an unknown protocol.
const B2Protocol* FindB2(uint16_t b2);
const B3Protocol* FindB3(uint16_t b3);

// The padded names the front end prints ("UNKNOWN ..." without a row).
const char* NameB1(uint16_t b1);
const char* NameB2(uint16_t b2);
const char* NameB3(uint16_t b3);

// Whether the decoder of this B3 protocol writes text under the options; the
// signalling row is on when DSS1 or DSS2 decoding is. With `namedRows` false,
// named-dump rows count as silent (the frame decoder's flush rule).
bool B3Shows(const ZOLMProtokollDekodieren& o, uint16_t b3, bool namedRows = true);

// Whether a frame of this B2 protocol writes text of its own (its layer 2).
bool B2Shows(const ZOLMProtokollDekodieren& o, uint16_t b2);

} // namespace ls::bproto
