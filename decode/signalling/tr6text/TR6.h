#pragma once
#include <cstdint>

#include "ByteReader.h"
#include "DecoderContext.h"
#include "Export.h"
#include "SignallingDecoderBase.h"

// The 1TR6 layer-3 decoder: protocol discriminators N0 (0x40) and N1 (0x41),
// the call reference, the message type and the elements of codesets 0 and 6,
// following the codeset shifts; codeset 7 is listed octet by octet. German
// texts are code page 850 bytes. Detail level: the option word TR6Level, read
// again at every entry; protocol tag 6.
class LS_EXPORT TR6 : public SignallingDecoderBase {
public:
    explicit TR6(ls::DecoderContext* context);
    ~TR6();
    TR6(const TR6&) = delete;
    TR6& operator=(const TR6&) = delete;

    // One layer-3 message from its protocol discriminator on. Appends at `out`
    // (room `capacity`, NUL included). The direction and the B3 protocol are
    // accepted and not used. Returns 0.
    uint16_t ProtocolOutputTR6(const uint8_t* message, uint16_t length, uint32_t direction, char* out,
                               uint32_t capacity, uint16_t b3Protocol);

    // Shift state of the element walk.
    enum Codeset : uint16_t {
        kCodeset0 = 0,     // the initial state
        kLockedOther = 1,  // locked to a codeset without decoders (1 to 5)
        kCodeset6Once = 5, // codeset 6 for the next element only
        kCodeset6 = 6,     // codeset 6 locked
        kCodeset7 = 7,     // PBX-specific elements, listed to the end
    };

    // Parts of the walk; `message` holds `length` octets.
    // The call reference from octet 1 on: 1 when the message may be decoded
    // further, 0 after a bad call reference length or a message cut short.
    uint16_t ProtocolOutputTR6CallReference(const uint8_t* message, uint16_t length);
    void ProtocolOutputTR6MessageN0(uint8_t type);
    void ProtocolOutputTR6MessageN1(uint8_t type);
    // The elements after the message type: `fromType` holds `count` octets,
    // the message type first.
    void ProtocolOutputTR6InfoElements(const uint8_t* fromType, uint16_t count);
    // One element of codeset 0 or 6: `element` holds its identifier, its
    // length octet and that many octets. Returns the octets after the
    // identifier (length octet and contents).
    uint16_t ProtocolOutputTR6InfoElemCodeset0(const uint8_t* element);
    uint16_t ProtocolOutputTR6InfoElemCodeset6(const uint8_t* element);

    // Element contents: `c` views the octets after the length octet (octet 3
    // first). They run at the breakdown levels only and read nothing outside
    // the view.
    void ProtocolOutputTR6Cause(const ls::ByteReader& c);
    void ProtocolOutputTR6AddressContent(const ls::ByteReader& c);
    void ProtocolOutputTR6SubaddressContent(const ls::ByteReader& c);
    void ProtocolOutputTR6ChannelId(const ls::ByteReader& c);
    void ProtocolOutputTR6NetworkFacilities(const ls::ByteReader& c);
    void ProtocolOutputTR6Raw(const ls::ByteReader& c);
    void ProtocolOutputTR6ServiceIndicatorElement(const ls::ByteReader& c);
    void ProtocolOutputTR6Date(const ls::ByteReader& c);
    void ProtocolOutputTR6FacilitySelect(const ls::ByteReader& c);
    void ProtocolOutputTR6FacilityStatus(const ls::ByteReader& c);
    void ProtocolOutputTR6CalledPartyStatus(const ls::ByteReader& c);
    void ProtocolOutputTR6TransmitAttributesElement(const ls::ByteReader& c);
    void ProtocolOutputTR6CallCategory(const ls::ByteReader& c);
    void ProtocolOutputTR6PrivateFacilities(const ls::ByteReader& c);
    void ProtocolOutputTR6PrivateFacilityStatus(const ls::ByteReader& c);

    // Shared content printers.
    // The service octet `s` and the `n` octets after it in `after` (the first
    // is the additional information). Returns the octets left undecoded at
    // the end of `after`: n for an unknown service, else n - 1 (0 for n = 0).
    uint16_t ProtocolOutputTR6ServiceIndicator(uint8_t s, const ls::ByteReader& after);
    void ProtocolOutputTR6FacilityCode(uint8_t code);
    void ProtocolOutputTR6ActivatedFeatures(const ls::ByteReader& octets);
    void ProtocolOutputTR6TransmitAttributes(const ls::ByteReader& octets);

    // One row of the element tables: identifier, summary tag, label and the
    // decoder of the contents.
    struct ElementRow;

private:
    // The frame every decoded element shares (tag, identifier line, length
    // line), then its contents at the breakdown levels.
    void Element(const ElementRow& row, const uint8_t* element);
    // A message of discriminator N0 or N1.
    void Message(const uint8_t* message, uint16_t length, bool n1);
    // The message type of N1 (`n1`) or N0.
    void MessageType(uint8_t type, bool n1);
    // A discriminator that is not 1TR6's: named, its value, the rest dumped.
    void OtherDiscriminator(const uint8_t* message, uint16_t length);
    // A single-octet element; a shift sets the walk's state.
    void SingleOctetElement(uint8_t id, uint16_t& state);
    // An element without a decoder: its label and summary tag, then
    // identifier, length and contents listed.
    void RawElement(const uint8_t* element, const char* label, const char* tag);
    // The service indicator at `s` (index into `c`), the undecoded rest
    // listed.
    void ServiceIndicatorAt(const ls::ByteReader& c, size_t s);
    // The octets of `c` from index `from` on, one line each.
    void ListFrom(const ls::ByteReader& c, size_t from);
};
