#pragma once
// The member decoders of the PPP frame decoder: the control protocols, the
// multilink header and IPv4 with the decoders above it. Each appends the text
// of one packet at the output it is given; the pending line it finds is the
// text of the decoder that handed on, and it is handed back on return.
#include <cstdint>

#include "PPPDecoderBase.h"

class PPProtocol;

namespace ppp {

// The PPP frame decoder that owns a member, for the members that hand data
// back to it (a rejected or quoted field, a multilink fragment) or tell it of
// the link (short sequence numbers); the owner sets it when it makes them.
struct OwnerLink {
    PPProtocol* owner = nullptr;
    // The owner when the context's PPP entries are it, else null: data handed
    // back then go to the owner with the pending line, else through those
    // entries (ReenterDispatch).
    PPProtocol* Reached(ls::DecoderContext* context) const;
};

} // namespace ppp

// Link Control Protocol (0xC021): every code and the options 0 to 30.
class LCProtocol : public NCPDecoderBase, public ppp::OwnerLink {
public:
    explicit LCProtocol(ls::DecoderContext* context);
    // `teSide` goes on with a rejected field only.
    void ProtocolOutputLCP(const uint8_t* packet, uint16_t len, char* out, uint32_t capacity, uint8_t teSide);
    void DecodeOption(const uint8_t* options, uint16_t n) override;

private:
    void ProtocolReject(const uint8_t* p, uint16_t n, uint8_t teSide);
    void TimeRemaining(const uint8_t* p, uint16_t n);
    void OptionValue(uint8_t type, const uint8_t* p, uint16_t v);
    // MRU and MRRU: the 16-bit value after its labels.
    void Unit16(const uint8_t* p, uint16_t v, const char* high, const char* value);
    void AuthenticationProtocol(const uint8_t* p, uint16_t v);
    void QualityProtocol(const uint8_t* p, uint16_t v);
    void EndpointDiscriminator(const uint8_t* p, uint16_t v);
    // Closes the line with the name, or with the unknown text (the prefix,
    // then the value in decimal and hexadecimal) when there is none.
    void NameOrUnknown(const char* name, uint8_t value, const char* unknownPrefix);
};

// The multilink header (0x003D) and the protocol field of a first fragment.
class MPProtocol : public PPPDecoderBase, public ppp::OwnerLink {
public:
    explicit MPProtocol(ls::DecoderContext* context);
    void ProtocolOutputMP(const uint8_t* data, uint16_t len, char* out, uint32_t capacity, uint8_t teSide);

    // 1 once the link negotiated 12-bit sequence numbers; never cleared.
    uint8_t shortSequenceNumbers = 0;
};

// Password Authentication Protocol (0xC023); the password is never shown.
class PAProtocol : public PPPDecoderBase {
public:
    explicit PAProtocol(ls::DecoderContext* context);
    void ProtocolOutputPAP(const uint8_t* packet, uint16_t len, char* out, uint32_t capacity);

private:
    void Request(const uint8_t* p, uint16_t n);
    void Message(const uint8_t* p, uint16_t n);
};

// Challenge Handshake Authentication Protocol (0xC223), with its own rule for
// packets of four octets or fewer.
class CHAProtocol : public PPPDecoderBase {
public:
    explicit CHAProtocol(ls::DecoderContext* context);
    void ProtocolOutputCHAP(const uint8_t* packet, uint16_t len, char* out, uint32_t capacity);

private:
    void ValueAndName(const uint8_t* p, uint16_t v);
};

// Callback Control Protocol (0xC029).
class CBCProtocol : public NCPDecoderBase {
public:
    explicit CBCProtocol(ls::DecoderContext* context);
    void ProtocolOutputCBCP(const uint8_t* packet, uint16_t len, char* out, uint32_t capacity);
    void DecodeOption(const uint8_t* options, uint16_t n) override;
};

// IP Control Protocol (0x8021): addresses, Van Jacobson and IP header
// compression, DNS and NBNS servers.
class IPCProtocol : public NCPDecoderBase {
public:
    explicit IPCProtocol(ls::DecoderContext* context);
    void ProtocolOutputIPCP(const uint8_t* packet, uint16_t len, char* out, uint32_t capacity);
    void DecodeOption(const uint8_t* options, uint16_t n) override;

private:
    void CompressionProtocol(const uint8_t* p, uint16_t v);
};

// Compression Control Protocol (0x80FD) with its compression types.
class CCProtocol : public NCPDecoderBase {
public:
    explicit CCProtocol(ls::DecoderContext* context);
    void ProtocolOutputCCP(const uint8_t* packet, uint16_t len, char* out, uint32_t capacity);
    void DecodeOption(const uint8_t* options, uint16_t n) override;

private:
    void OptionValue(uint8_t type, const uint8_t* p, uint16_t v);
    void Stac(const uint8_t* p, uint16_t v);
};

// IPX Control Protocol (0x802B); walks its options itself.
class IPXCProtocol : public PPPDecoderBase {
public:
    explicit IPXCProtocol(ls::DecoderContext* context);
    void ProtocolOutputIPXCP(const uint8_t* packet, uint16_t len, char* out, uint32_t capacity);

private:
    void DecodeOptions(const uint8_t* p, uint16_t n);
    // Compression (option 3) and router (option 4) protocols: the 16-bit
    // value by name or number, then the data.
    void ProtocolValue(const uint8_t* p, uint16_t v, bool router);
};

// Bandwidth Allocation Control Protocol (0xC02B).
class BACProtocol : public NCPDecoderBase {
public:
    explicit BACProtocol(ls::DecoderContext* context);
    void ProtocolOutputBACP(const uint8_t* packet, uint16_t len, char* out, uint32_t capacity);
    void DecodeOption(const uint8_t* options, uint16_t n) override;
};

// Bandwidth Allocation Protocol (0xC02D): requests, responses and the options
// each packet type may carry.
class BAProtocol : public NCPDecoderBase {
public:
    explicit BAProtocol(ls::DecoderContext* context);
    void ProtocolOutputBAP(const uint8_t* packet, uint16_t len, char* out, uint32_t capacity);
    // The option walk of a packet of `packetType`; an option the type may not
    // carry is decoded and marked.
    void DecodeBAPOptions(const uint8_t* options, uint16_t n, uint8_t packetType);

private:
    void OptionValue(uint8_t type, const uint8_t* p, uint16_t v);
    void LinkType(const uint8_t* p, uint16_t v);
    void PhoneDelta(const uint8_t* p, uint16_t v);
    void CallStatus(const uint8_t* p, uint16_t v);
};

// Address resolution (Ethertype 0x0806): ARP, RARP and InARP on Ethernet
// hardware, ATMARP on ATM hardware.
class ARProtocol : public PPPDecoderBase {
public:
    explicit ARProtocol(ls::DecoderContext* context);
    void ProtocolOutputARP(const uint8_t* data, uint16_t len, char* out, uint32_t capacity);

private:
    void ArpBody(const uint8_t* p, uint16_t n);
    void AtmArpBody(const uint8_t* p, uint16_t n);
    // The operation field at p (n octets from there); false when cut.
    bool Operation(const uint8_t* p, uint16_t n);
    void AtmTypeLength(uint8_t o);
    // The addresses from `at` on, each by its label and length (0: none);
    // what follows them as octet lines.
    struct Address {
        const char* label;
        uint16_t length;
    };
    template <size_t N> void Addresses(const uint8_t* p, uint16_t n, uint16_t at, const Address (&list)[N]);
};

// ICMP messages (IP protocol 1); the datagram quoted in an error goes back
// to the PPP dispatch.
class ICMProtocol : public PPPDecoderBase, public ppp::OwnerLink {
public:
    explicit ICMProtocol(ls::DecoderContext* context);
    void ProtocolOutputICMP(const uint8_t* data, uint16_t len, char* out, uint32_t capacity, uint8_t teSide);

private:
    void Code(uint8_t type, uint8_t code);
    void Body(uint8_t type, uint8_t code, const uint8_t* p, uint16_t n, uint8_t teSide);
    // An octet line with " Dec: %03d  HEX: %02XH" at every level.
    void OctetValue(uint8_t octet, const char* label);
    // Octet values under the labels for the octets present (at most N).
    template <size_t N> void OctetValues(const uint8_t* p, uint16_t n, const char* const (&labels)[N]);
    void IdentifierSequence(const uint8_t* p, uint16_t n);
    void ErrorBody(const uint8_t* p, uint16_t n, uint8_t teSide);
    void FragmentationNeeded(const uint8_t* p, uint16_t n, uint8_t teSide);
    // The IP datagram an error quotes, back to the PPP dispatch.
    void QuotedDatagram(const uint8_t* p, uint16_t n, uint8_t teSide);
    void RouterAdvertisement(const uint8_t* p, uint16_t n);
};

// IGMP messages (IP protocol 2), versions 1 and 2.
class IGMProtocol : public PPPDecoderBase {
public:
    explicit IGMProtocol(ls::DecoderContext* context);
    void ProtocolOutputIGMP(const uint8_t* data, uint16_t len, char* out, uint32_t capacity);
};

class TCProtocol;
class UDProtocol;

// IPv4 (0x0021, Van Jacobson uncompressed 0x002F, Ethertype 0x0800): the
// header and its options, then the payload to the transport decoder.
class IPProtocol : public PPPDecoderBase {
public:
    explicit IPProtocol(ls::DecoderContext* context);
    ~IPProtocol();
    IPProtocol(const IPProtocol&) = delete;
    IPProtocol& operator=(const IPProtocol&) = delete;

    // `vjUncompressed` is 1 for PPP protocol 0x002F: octet 9 is then a
    // connection number and the payload TCP.
    void ProtocolOutputIP(const uint8_t* data, uint16_t len, char* out, uint32_t capacity, uint8_t teSide,
                          uint8_t vjUncompressed);

    uint16_t headerLength = 0;
    uint16_t totalLength = 0;
    // The PPP frame decoder that owns this one, for the payload decoders
    // that hand data back to it.
    void SetOwner(PPProtocol* owner);

    // The payload decoders, owned; null when one could not be created.
    ICMProtocol* icmp = nullptr;
    IGMProtocol* igmp = nullptr;
    UDProtocol* udp = nullptr;
    TCProtocol* tcp = nullptr;

private:
    // The fields after Version / IHL over the H header octets present;
    // returns the payload protocol and sets `fragment` to the offset.
    uint8_t HeaderFields(const uint8_t* d, uint16_t H, uint8_t vjUncompressed, uint16_t& fragment);
    void TypeOfService(uint8_t o);
    void FlagsAndOffset(const uint8_t* d, uint16_t H, uint16_t& fragment);
    void OutputIPOptions(const uint8_t* p, uint16_t n);
    void OutputRouteOption(const uint8_t* p, uint16_t m);
    // Time Stamp, Stream ID, Router Alert and unknown types; return false
    // when the walk ends with them.
    bool TimeStampOption(const uint8_t* p, uint16_t n, uint16_t& used);
    bool ShortValueOption(const uint8_t* p, uint16_t n, uint16_t& used, bool streamId);
    bool UnknownOption(const uint8_t* p, uint16_t n, uint16_t& used);
    // The length line of an option (p at its type, n octets left); false
    // when the walk ends there: no length octet, or one below 2 (it would not
    // move the walk) or, with `beyondEnds`, one past the area, the octets
    // after it then listed.
    bool OptionLength(const uint8_t* p, uint16_t n, bool beyondEnds);
    void HandOnPayload(uint8_t protocol, const uint8_t* payload, uint16_t n, uint8_t teSide);
};

// The UDP header with the port names.
class UDProtocol : public TransportDecoderBase {
public:
    explicit UDProtocol(ls::DecoderContext* context);
    void ProtocolOutputUDP(const uint8_t* data, uint16_t len, uint8_t teSide, char* out, uint32_t capacity);
};

// The TCP header with the port names and the control bits; options and data
// as octet lines.
class TCProtocol : public TransportDecoderBase {
public:
    explicit TCProtocol(ls::DecoderContext* context);
    void ProtocolOutputTCP(const uint8_t* data, uint16_t len, uint8_t teSide, char* out, uint32_t capacity);

private:
    // Sequence and acknowledgment numbers at `at`; false when cut short.
    bool Number32(const uint8_t* data, uint16_t len, uint16_t at, const char* label);
};
