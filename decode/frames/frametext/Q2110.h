#pragma once
#include <cstdint>
#include <string_view>

#include "BoundedText.h"
#include "DecoderContext.h"
#include "ProtocolOutputLine.h"

// SSCOP PDUs: the PDU type comes from the trailer at the end of the PDU; the
// trailer words of that type are broken down from the last to the first, and
// the payload of SD, UD, MD, BGN, BGAK, BGREJ, END and RS PDUs goes back to the
// frame decoder's layer-3 dispatch through the decoder context. Octets the
// layer-3 decoder leaves are shown as pad octets.
class Q2110 : public ProtocolOutputLine {
public:
    explicit Q2110(ls::DecoderContext* context);

    // `tail` points at the last `tailLength` octets of the frame (the whole
    // PDU), `frame` at its first octet.
    void ProtocolOutputQ2110(const uint8_t* tail, const uint8_t* frame, uint16_t tailLength, uint16_t frameLength,
                             uint16_t b2Protocol, uint16_t b3Protocol, uint32_t direction, char* out,
                             uint32_t capacity);
    // Hands the `payloadLength` octets at `payload` on to layer 3.
    void ProtocolOutputQ2110Payload(const uint8_t* payload, uint16_t payloadLength);

    uint16_t frameLength = 0;
    uint16_t b2Protocol = 0;
    uint16_t b3Protocol = 0;
    uint32_t direction = 0;

private:
    // One trailer word, its four octets in the order of the PDU.
    struct Word {
        uint8_t le[4];   // least significant octet first, as the hex pictures take them
        uint8_t first;   // the word's first octet
        uint32_t number; // the 24-bit number of its last three octets
        uint8_t last;    // its last octet
    };
    static Word WordAt(const uint8_t* pdu, uint16_t length, uint16_t index);

    // The words of the trailer, written through `out`: this builder or, at
    // levels 2 and 3, a block of its lines (ls::LevelLines).
    // The word's hex forms, `label` and its number.
    template <typename Out> void NumberWord(Out& out, const Word& w, std::string_view label);
    // The word's hex forms with its last three octets reserved.
    template <typename Out> void UnnumberedWord(Out& out, const Word& w);
    // The whole word in hex, reserved.
    template <typename Out> void ReservedWord(Out& out, const Word& w);
    // A first octet that is reserved.
    template <typename Out> void ReservedFirstOctet(Out& out, const Word& w);
    // A numbered word whose first octet is reserved.
    template <typename Out> void NumberedReservedWord(Out& out, const Word& w, std::string_view label);
    // A word of three reserved octets and N(SQ) in its last octet.
    template <typename Out> void SequenceWord(Out& out, const Word& w);
    // A list element: detail and summary labels and its number.
    template <typename Out>
    void ListElement(Out& out, const Word& w, std::string_view detail, std::string_view summary);
    // The first octet of the last word: its picture and sub-fields.
    enum class TypeFields { Type, PadReservedType, ReservedNibbleType, EndBits };
    template <typename Out> void TypeOctet(Out& out, const Word& w, TypeFields fields, std::string_view typeName);
    void WrongLength(std::string_view text, const uint8_t* pdu, uint16_t length);

    // The PDU types, bits 4-1 of the last word's first octet.
    enum PduType : uint8_t {
        kBgn = 1,
        kBgak = 2,
        kEnd = 3,
        kEndak = 4,
        kRs = 5,
        kRsak = 6,
        kBgrej = 7,
        kSd = 8,
        kEr = 9,
        kPoll = 10,
        kStat = 11,
        kUstat = 12,
        kUd = 13,
        kMd = 14,
        kErak = 15,
    };
    // What follows the last word's type octet: the other words, the payload.
    enum class Rest : uint8_t {
        kSequenceAndPayload,
        kReservedAndPayload,
        kReserved,
        kSequence,
        kPayload,
        kPoll,
        kStat,
        kUstat
    };
    struct PduRow;
    // The PDU of `n` octets at `pdu` broken down.
    template <typename Out> void Pdu(Out& out, const uint8_t* pdu, uint16_t n);
    // A PDU too short for a type, of no type (row null) or of the wrong
    // length: its octets dumped.
    void Undecoded(const PduRow* row, const uint8_t* pdu, uint16_t n);
    template <typename Out> void Payload(Out& out, const uint8_t* payload, uint16_t length);
    template <typename Out> void StatRest(Out& out, const uint8_t* pdu, uint16_t n);
    struct PduRow {
        uint8_t type;
        std::string_view token;
        std::string_view name;
        ls::KnownText wrongLength;
        uint16_t length;
        bool exact;
        ls::KnownText number;
        TypeFields fields;
        Rest rest;
    };
    // The row of a PDU type, or null (type 0).
    static const PduRow* FindPdu(uint8_t type);
};
