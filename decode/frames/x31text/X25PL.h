#pragma once
#include <cstdint>

#include "ByteReader.h"
#include "DecoderContext.h"
#include "Export.h"
#include "ProtocolOutputLine.h"

// The X.25 / ISO 8208 packet-layer decoder as carried on ISDN (X.31): in the B
// channel under X.75 or T.90NL, in the D channel under LAPD. Names the packet,
// breaks down its header and the body of every packet type, and shows the user
// data or hands it to the PPP decoder through the context. Detail level: the
// option word X25Level, read again at every entry; protocol tag 25.
//
// Direction: 0 for a packet sent by the DCE (network), 0x1000 for one sent by
// the DTE. The data and flow-control summaries take any non-zero value as the
// DTE; the packet-type tables know only 0 and 0x1000 and name every type of
// another direction as unknown.
class LS_EXPORT X25PL : public ProtocolOutputLine {
public:
    // The context gives the option set and the road to the PPP decoder.
    explicit X25PL(ls::DecoderContext* context);
    ~X25PL();
    X25PL(const X25PL&) = delete;
    X25PL& operator=(const X25PL&) = delete;

    // One packet from its first octet (GFI); appends its lines at `out`,
    // which has `capacity` bytes left (NUL included).
    void ProtocolOutputX25PLP(uint32_t direction, const uint8_t* packet, uint16_t length, char* out, uint32_t capacity);
    // A packet whose header was given apart (as a CAPI message carries it):
    // `packet` points at the packet type identifier, `length` counts the
    // octets from it on; `addressFormat` 1 is the TOA/NPI address format.
    void ProtocolOutputX31FromCAPI(uint32_t direction, uint16_t addressFormat, const uint8_t* packet, uint16_t length,
                                   char* out, uint32_t capacity);

    enum Modulus : uint16_t { kNoModulus = 0, kModulo8 = 8, kModulo128 = 128 };

    // Header and packet parts. Each takes a view of the octets it may read:
    // `fields` starts at the packet type identifier unless said otherwise.
    // The GFI line of octet 1; returns the modulus it names.
    Modulus ProtocolOutputX25GFI(uint8_t gfi);
    // Every packet type but data and flow control, by the direction's table.
    void ProtocolOutputX25PacketType(uint32_t direction, uint16_t addressFormat, ls::ByteReader fields);
    void ProtocolOutputX25Data(ls::ByteReader fields, Modulus modulus, uint32_t direction);
    void ProtocolOutputX25FlowControl(ls::ByteReader fields, Modulus modulus);
    // Bodies: `body` holds the octets after the packet type identifier.
    void ProtocolOutputX25Interrupt(ls::ByteReader body);
    void ProtocolOutputX25Trailer(ls::ByteReader body);
    void ProtocolOutputX25DiagnosticPacket(uint32_t direction, ls::ByteReader body);
    void ProtocolOutputX25CallRequest(uint16_t addressFormat, ls::ByteReader body);
    void ProtocolOutputX25CallAccepted(uint16_t addressFormat, ls::ByteReader body);
    void ProtocolOutputX25Clear(uint16_t addressFormat, ls::ByteReader body);
    void ProtocolOutputX25Reset(ls::ByteReader body);
    void ProtocolOutputX25Restart(ls::ByteReader body);
    void ProtocolOutputX25RegistrationRequest(uint16_t addressFormat, ls::ByteReader body);
    void ProtocolOutputX25RegistrationConfirmation(uint16_t addressFormat, ls::ByteReader body);

    // Fields. The address block from its length octet; returns the octets
    // used (with the TOA/NPI format every octet left, shown as octet lines).
    uint16_t ProtocolOutputX25Address(ls::ByteReader block, uint16_t addressFormat);
    // One facility whose code and parameters all lie in `facility`; returns
    // its parameter octets.
    uint16_t ProtocolOutputX25Facilities(ls::ByteReader facility);
    // One registration element, as a facility; `confirmation` selects the
    // texts of a registration confirmation. Returns its parameter octets.
    uint16_t ProtocolOutputX25Registration(ls::ByteReader element, bool confirmation);
    void ProtocolOutputX25Diagnostic(uint8_t code);
    // The detail field of one registration or availability bit.
    void ProtocolOutputX25RegistrationAction(bool set, bool confirmation);
    void ProtocolOutputX25Availability(bool set);
    // The address subfield of the TOA/NPI address format.
    void ProtocolOutputX25AddressSubfield(uint8_t octet);

    // The octets of a facility or registration element: code, parameters.
    // For class D, `lengthOctet` is the octet after the code (0 when absent).
    static uint16_t ParameterOctets(uint8_t code, uint8_t lengthOctet);

private:
    // Output helpers of this decoder: a value written at every level but 4
    // (the header's own values, address digits).
    void Value(const char* text) {
        if (detailLevel != 4) LineAppend(text);
    }
    // A decimal value zero-padded to `width` digits as a detail field.
    void DetailNumber(uint32_t value, unsigned width, const char* suffix = "");
    // A label, after the octet's picture when `picture` is set; the line
    // stays open.
    void Label(const char* label, uint8_t octet, bool picture);
    // The label and " Dez: %03d" of the octet, closed; the octet's picture
    // first when `picture` is set.
    void ValueLine(const char* label, uint8_t octet, bool picture);
    // A heading closed with nine pad blanks at level 3.
    void Heading(const char* text) {
        PadDetail(9);
        DetailClose(text);
    }
    // User data of call set-up and clearing packets and of data packets
    // when they are not handed to PPP.
    void DumpUserData(ls::ByteReader data);
    void OctetLines(ls::ByteReader rest) { AddOctetLines(rest.here(), uint16_t(rest.remaining())); }
    // Unknown packet type: the direction's line, "UnkPTI " and the type.
    void UnknownType(uint32_t direction, ls::ByteReader fields);

    // Bodies of the call set-up and clearing packets after their causes:
    // address block, facility field, user data under `heading`.
    void CallBody(uint16_t addressFormat, ls::ByteReader& body, const char* heading);
    // The facility field from its length octet; false when the body ends in it.
    bool FacilityField(ls::ByteReader& body);
    // The registration field from its length octet; the rest as octet lines.
    void RegistrationField(ls::ByteReader& body, bool confirmation);
    // The four causes: label, picture, texts.
    void ClearingCause(uint8_t cause);
    void ResettingCause(uint8_t cause);
    void RestartingCause(uint8_t cause);
    void RegistrationCause(uint8_t cause);
    // Cause, then diagnostic code, as far as the body reaches.
    void CauseAndDiagnostic(ls::ByteReader& body, void (X25PL::*cause)(uint8_t));
    // Facility parameters by code, and registration element parameters.
    void FacilityParameters(uint8_t code, ls::ByteReader params);
    void RegistrationParameters(uint8_t code, ls::ByteReader params, bool confirmation);
    void ChannelRanges(ls::ByteReader params);
    // A throughput class with its label and the picture of bits hi..lo.
    void ThroughputLine(const char* label, uint8_t octet, uint16_t hi, uint16_t lo, uint8_t value, uint8_t mask);
    // A packet size ("%05d" of 2 to the power) or window size ("%03d").
    void SizeLine(const char* label, uint8_t octet, bool window);
    // The two semi-octets of an octet as "%2d%2d", closed.
    void Digits(const char* label, uint8_t octet, bool picture);
};
