#pragma once
#include <cstddef>
#include <cstdint>

#include "DecoderContext.h"
#include "NsapPrinter.h"
#include "SignallingDecoderBase.h"

// The Q.931 element code that the DSS1 and DSS2 decoders share: decoders of
// single fields of an octet, and decoders of the compound elements (bearer
// capability, low and high layer compatibility, progress and notification
// indicator, network identification).
//
// Bits are numbered as in the Q.931 diagrams: bit 8 is 0x80, bit 1 is 0x01.
class Q931InfoElem : public SignallingDecoderBase {
public:
    explicit Q931InfoElem(ls::DecoderContext* context);
    ~Q931InfoElem();
    Q931InfoElem(const Q931InfoElem&) = delete;
    Q931InfoElem& operator=(const Q931InfoElem&) = delete;

    // Field decoders. Each shows the field's bit picture, label and value text
    // and returns the masked field (OutputCodingStandard: 1 for the CCITT
    // coding, else 0).
    uint16_t OutputCodingStandard(uint8_t octet);
    uint16_t OutputLocation(uint8_t octet);
    uint16_t OutputTypeOfNumber(uint8_t octet);
    uint16_t OutputPresentationIndicator(uint8_t octet);
    uint16_t OutputScreeningIndicator(uint8_t octet);
    uint16_t OutputCauseClass(uint8_t octet);
    uint16_t OutputCondition(uint8_t octet);
    uint16_t OutputTransferCapability(uint8_t octet);
    uint16_t OutputTransferMode(uint8_t octet);
    uint16_t OutputTransferRate(uint8_t octet, uint8_t mode);
    uint16_t OutputStructure(uint8_t octet, uint8_t context);
    uint16_t OutputConfiguration(uint8_t octet);
    uint16_t OutputEstablishment(uint8_t octet);
    uint16_t OutputSymmetry(uint8_t octet);
    uint16_t OutputUserLayer1Protocol(uint8_t octet);
    uint16_t OutputUserLayer2ProtocolId(uint8_t octet);
    uint16_t OutputUserLayer2Protocol(uint8_t octet);
    uint16_t OutputUserLayer3ProtocolId(uint8_t octet);
    uint16_t OutputUserLayer3Protocol(uint8_t octet);
    uint16_t OutputUserRate(uint8_t octet);
    uint16_t OutputIntermediateRate(uint8_t octet);
    uint16_t OutputStopBits(uint8_t octet);
    uint16_t OutputDataBits(uint8_t octet);
    uint16_t OutputParity(uint8_t octet);
    uint16_t OutputModemType(uint8_t octet);
    uint16_t OutputPISNTypeOfNumber(uint8_t octet);

    // Compound elements: `content` holds the element's octets, `position` is
    // the octet being decoded and `remaining` the octets from it to the end of
    // the contents. No octet outside them is read. On return the position is
    // the last octet consumed; the count is 0 when the rest was listed.
    void OutputBearerCapability(const uint8_t* content, uint16_t& position, uint16_t& remaining);
    void OutputLowLayerCompatibility(const uint8_t* content, uint16_t& position, uint16_t& remaining);
    void OutputHighLayerCompatibility(const uint8_t* content, uint16_t& position, uint16_t& remaining);
    void OutputProgressIndicator(const uint8_t* content, uint16_t& position, uint16_t& remaining);
    void OutputNotificationIndicator(const uint8_t* content, uint16_t& position, uint16_t& remaining);
    // Leaves the position on the last octet shown and the count on the octets
    // after it.
    void OutputNetworkIdentification(const uint8_t* content, uint16_t& position, uint16_t& remaining);

    // Hands a BER-coded run to the ASN.1 decoder: the octets after `position`,
    // `remaining` of them; `components` selects the ROSE component walk, else
    // the plain element walk. Without the decoder the octets are listed.
    void HandToAsn1(const uint8_t* content, uint16_t position, uint16_t remaining, bool components);
    // Prints an ATM end system address with the NSAP printer (the pending line
    // is closed first); without the printer the octets are listed.
    void HandToNsap(const uint8_t* address, uint16_t count);

    // Owned; null when the decoder does not exist (every user checks).
    ls::Asn1Entries* asn1;
    ls::NsapPrinter* nsap;
};
