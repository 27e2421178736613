#pragma once
#include <cstdint>

class ZOLMProtokollDekodieren;

namespace ls {

// The sibling entries one decoder may call on another. Each is a narrow
// interface that the real decoder class implements; tests put recording fakes
// in their place. A null entry means that decoder does not exist.

class Dss1Entries;
class Dss2Entries;
class PppEntries;

// The frame dispatcher (frametext's Protos).
class FrameDecoderEntry {
public:
    virtual ~FrameDecoderEntry() = default;
    // Decodes one protocol trace frame and appends its lines at `out`, which
    // has `room` bytes left (terminating NUL included).
    virtual void ProtocolOutputHDLC(char* out, uint16_t b2Protocol, uint16_t b3Protocol, uint32_t layer2Flags,
                                    uint32_t direction, const uint8_t* data, uint16_t length, uint16_t tailLength,
                                    uint16_t frameLength, uint32_t room) = 0;
    // Decodes an information field by its B3 protocol; returns the octets the
    // layer-3 decoder did not consume.
    virtual uint16_t ProtocolOutputLayer3(const uint8_t* data, uint16_t length, uint16_t b2Protocol,
                                          uint16_t b3Protocol, uint32_t direction, char* out, uint32_t capacity) = 0;
    // The layer-3 decoders it owns, which other decoders reach through the
    // context (null when that decoder does not exist).
    virtual Dss1Entries* Dss1() { return nullptr; }
    virtual Dss2Entries* Dss2() { return nullptr; }
    virtual PppEntries* Ppp() { return nullptr; }
};

// The CAPI decoder (capitext's APICONVERT).
class CapiDecoderEntry {
public:
    virtual ~CapiDecoderEntry() = default;
    // One TRACE_BUFFER record of `wholeLength` octets (16-byte header and
    // data), decoded and appended to `text` of `capacity` bytes.
    virtual void PrintTraceBuffer(const uint8_t* record, uint16_t wholeLength, char* text, uint32_t capacity) = 0;
    // The same for the records of one ApplID only.
    virtual void PrintTraceBuffer(const uint8_t* record, uint16_t wholeLength, char* text, uint32_t capacity,
                                  uint16_t applId) = 0;
    // Re-reads the display options from the option set.
    virtual void SetCapiDecoding(const ZOLMProtokollDekodieren* options, uint16_t capture, uint16_t reset) = 0;
    // Writes out a pending line still held (at the end of a trace).
    virtual void FlushPending(char* text, uint32_t capacity) = 0;
    // True while the pending line waits for the next record to finish it (a
    // call record has begun the line its message completes): written out
    // now, it would be cut in two should the file go on.
    virtual bool PendingLineOpen() const { return false; }
    // The applications seen: count, and the ApplID at a position
    // (0xFFFFFFFF when there is none).
    virtual uint32_t ApplIdCount() = 0;
    virtual uint32_t ApplIdAt(uint32_t position) = 0;
};

// The DSS1 decoder's entries for element runs and single element contents.
// Lengths are 16-bit: an element carried in a CAPI structure may be longer
// than a Q.931 length octet can say, and is handed on whole.
class Dss1Entries {
public:
    virtual ~Dss1Entries() = default;
    virtual uint16_t ProtocolOutputDSS1InfoElemContent(const uint8_t* content, uint16_t length, uint8_t ieId,
                                                       uint32_t direction, char* out, uint32_t capacity,
                                                       uint8_t indent) = 0;
    virtual uint16_t ProtocolOutputDSS1InfoElements(const uint8_t* ies, uint16_t length, uint32_t direction, char* out,
                                                    uint32_t capacity, uint8_t indent) = 0;
};

// The DSS2 decoder's entry for one element carried in a CAPI message.
class Dss2Entries {
public:
    virtual ~Dss2Entries() = default;
    virtual uint16_t ProtocolOutputDSS2InfoElemFromCAPI(const uint8_t* content, uint16_t length, uint8_t ieId,
                                                        uint32_t direction, char* out, uint32_t capacity,
                                                        uint8_t indent) = 0;
};

// The PPP decoder's entries: a whole frame (B2 PPP, transparent B2 carrying
// PPP, X.25 user data) and an information field by its PPP protocol number
// (ICMP's quoted datagram, LCP's Protocol-Reject). `teSide` is 1 for a frame
// sent by the TE side, 0 for the NT side; text is appended at `out`, which
// has `capacity` bytes left (NUL included).
class PppEntries {
public:
    virtual ~PppEntries() = default;
    virtual void ProtocolOutputPPP(const uint8_t* frame, uint16_t length, uint8_t teSide, uint16_t b2Protocol,
                                   uint16_t b3Protocol, char* out, uint32_t capacity) = 0;
    virtual void DispatchProtocolPPP(uint16_t protocol, uint8_t teSide, const uint8_t* data, uint16_t length, char* out,
                                     uint32_t capacity) = 0;
};

// The ASN.1 decoder's two walks (owned by each Q.931 element decoder).
// `pos` is the index of the octet before the first to decode, `remaining` the
// octets to decode; on return `remaining` is 0 and `pos` the last consumed.
class Asn1Entries {
public:
    virtual ~Asn1Entries() = default;
    virtual void ASN1Ablauf(const uint8_t* data, uint16_t& pos, uint16_t& remaining, char* out, uint32_t capacity,
                            uint16_t protocolTag, uint16_t detailLevel, uint8_t indent) = 0;
    virtual void ASN1Components(const uint8_t* data, uint16_t& pos, uint16_t& remaining, char* out, uint32_t capacity,
                                uint16_t protocolTag, uint16_t detailLevel, uint8_t indent) = 0;
};

// What every decoder holds: the option words and the sibling decoders.
class DecoderContext {
public:
    virtual ~DecoderContext() = default;
    virtual ZOLMProtokollDekodieren* Options() = 0;
    virtual FrameDecoderEntry* FrameDecoder() { return nullptr; }
    virtual CapiDecoderEntry* CapiDecoder() { return nullptr; }
    virtual Dss1Entries* Dss1() { return nullptr; }
    virtual Dss2Entries* Dss2() { return nullptr; }
};

} // namespace ls
