#pragma once
#include <cstdint>

#include "DecoderContext.h"
#include "Export.h"
#include "ProtocolOutputLine.h"

class PPProtocol;
class DSS1;
class Q2931;
class X25PL;
class TR6;
class Q2110;

// The frame dispatcher: decodes layer 2 of every protocol trace frame by the
// channel's B2 protocol and hands the information field, by the B3 protocol,
// to the decoder that owns it (signalling, X.25, PPP, SSCOP). What no decoder
// takes is shown as a hex dump. The pending line survives from one frame to
// the next, so one object serves one decode thread.
class LS_EXPORT Protos : public ProtocolOutputLine, public ls::FrameDecoderEntry {
public:
    // The context is the option set and the road to the sibling decoders; the
    // decoders created here get the same context.
    explicit Protos(ls::DecoderContext* context);
    ~Protos() override;
    Protos(const Protos&) = delete;
    Protos& operator=(const Protos&) = delete;

    // One frame: `out` is the end of the caller's text with `capacity` bytes
    // left (NUL included). `data` holds `length` octets; when the source kept
    // only the front and the tail of a long frame, `tailLength` and
    // `frameLength` say how.
    void ProtocolOutputHDLC(char* out, uint16_t b2Protocol, uint16_t b3Protocol, uint32_t l2Flags, uint32_t direction,
                            const uint8_t* data, uint16_t length, uint16_t tailLength, uint16_t frameLength,
                            uint32_t capacity) override;
    // An information field by its B3 protocol; returns the octets the layer-3
    // decoder did not consume.
    uint16_t ProtocolOutputLayer3(const uint8_t* data, uint16_t length, uint16_t b2Protocol, uint16_t b3Protocol,
                                  uint32_t direction, char* out, uint32_t capacity) override;
    // The signalling decoders' entries that other decoders reach through the
    // context.
    ls::Dss1Entries* Dss1() override;
    ls::Dss2Entries* Dss2() override;
    ls::PppEntries* Ppp() override;

    // Layer-2 and simple layer-3 decoders; they write through this object's
    // builder at the output the entry set.
    void FinishLayer2Line(uint16_t b2Protocol);
    void ProtocolOutputQ921(const uint8_t* data, uint16_t length, uint16_t b2Protocol, uint16_t b3Protocol,
                            uint32_t l2Flags, uint32_t direction);
    void ProtocolOutputFax(const uint8_t* data, uint16_t length);
    void ProtocolOutputT90NL(uint32_t direction, const uint8_t* data, uint16_t length, char* out, uint32_t capacity);
    void ProtocolOutputTransparentB3(const uint8_t* data, uint16_t length);
    void ProtocolOutputV120(const uint8_t* data, uint16_t length);

    // The decoders this object owns; null when one could not be created or is
    // not part of this build. Every use tests for null first.
    PPProtocol* ppp = nullptr;
    DSS1* dss1 = nullptr;
    Q2931* dss2 = nullptr;
    X25PL* x25 = nullptr;
    TR6* tr6 = nullptr;
    Q2110* sscop = nullptr;

private:
    // The one-line summary of X.75, Q.921 and V.120 frames, then the
    // information field to layer 3.
    void Layer2Summary(const uint8_t* data, uint16_t length, uint16_t b2, uint16_t b3, uint32_t l2Flags,
                       uint32_t direction);
    // A summary of the field's length in place of the pending line, then the
    // field dumped in hex.
    void LengthAndDump(const char* format, const uint8_t* data, uint16_t length);
    // The signalling field of B3 0xC001, by protocol discriminator.
    uint16_t Signalling(const uint8_t* data, uint16_t length, uint16_t b3, uint32_t direction, char* text,
                        uint32_t capacity);
    // A B2 row that only names the protocol and dumps the frame.
    void NamedDump(const char* name, const uint8_t* data, uint16_t length);
    // Set while a frame is decoded: the layer-3 dispatch then writes its own
    // text through the output the frame entry set, and hands the end and room
    // it is given to the decoders below.
    bool inFrame_ = false;
    // Holds a long frame put together from its front and its tail.
    uint8_t joined_[65536];
};
