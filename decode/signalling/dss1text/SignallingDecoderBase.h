#pragma once
#include <cstdint>

#include "ProtocolOutputLine.h"

// Base of the layer-3 signalling decoders: the builder plus the printers every
// signalling decoder needs (the element length line, a run of printable
// characters, a run of IA5 digits) and short names for the builder's text kinds.
class SignallingDecoderBase : public ProtocolOutputLine {
public:
    explicit SignallingDecoderBase(ls::DecoderContext* context);

    // The element length line (levels above 1). Always returns 2.
    uint16_t OutputLengthOctet(uint8_t length);
    // The label (shown at every level but 0), then each octet as a character
    // (below 0x20 a "." at the breakdown levels only).
    void OutputPrintableRun(const uint8_t* data, uint16_t length, const char* label, uint16_t padding);
    // IA5 digits up to the first octet of 0x7F or above; the octets from there
    // on are listed one per line.
    void OutputIA5Run(const uint8_t* data, uint16_t length);

    // The builder's text kinds under short names.
    void Summary(const char* text) { AddField(0, text, 0, 1); }
    void Detail(const char* text, uint16_t pad = 0) { AddField(0, text, pad, 2); }
    void DetailClose(const char* text, uint16_t pad = 0) { AddField(1, text, pad, 2); }
    // Closes the pending line at the breakdown levels.
    void CloseLine() { AddField(1, "", 0, 2); }
    // Lists the octets data[from] .. data[end - 1], if any.
    void ListOctets(const uint8_t* data, uint32_t from, uint32_t end) {
        if (from < end) AddOctetLines(data + from, uint16_t(end - from));
    }
};
