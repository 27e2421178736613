#pragma once
// The PPP frame decoder: frame headers (address and control, LLC with SNAP or
// NLPID), the protocol field and the dispatch to one member decoder per PPP
// protocol, down into IPv4 and its transports.
#include <cstdint>

#include "DecoderContext.h"
#include "Export.h"
#include "PPPDecoderBase.h"

class LCProtocol;
class PAProtocol;
class CHAProtocol;
class IPCProtocol;
class CCProtocol;
class CBCProtocol;
class IPProtocol;
class ARProtocol;
class BACProtocol;
class BAProtocol;
class IPXCProtocol;
class MPProtocol;

// Detail level: the option word PPPLevel, read again at every entry; protocol
// tag 1616. Every frame's text starts on a line of its own and the frame's
// pending line is written before the entry returns, so nothing carries over
// from one frame to the next.
class LS_EXPORT PPProtocol : public PPPDecoderBase, public ls::PppEntries {
public:
    // The context is required; the members get the same one.
    explicit PPProtocol(ls::DecoderContext* context);
    ~PPProtocol() override;
    PPProtocol(const PPProtocol&) = delete;
    PPProtocol& operator=(const PPProtocol&) = delete;

    // 0x01020201: version 1.2, revision 02, build 1.
    static uint32_t GetDLLVersion() { return 0x01020201; }
    // 0 when a frame of a B2 protocol other than PPP starts with a PPP or LLC
    // header; 1 for no data; else 2 (PPP level on) or 3 (off).
    uint32_t IsProtocolPPP(const uint8_t* data, uint16_t len, uint16_t b2Protocol);

    // One frame; `out` is the end of the caller's text with `capacity` bytes
    // left (NUL included). The B3 protocol is not used.
    void ProtocolOutputPPP(const uint8_t* frame, uint16_t len, uint8_t teSide, uint16_t b2Protocol, uint16_t b3Protocol,
                           char* out, uint32_t capacity) override;
    // An information field by its PPP protocol number, as one entry of its own.
    void DispatchProtocolPPP(uint16_t protocol, uint8_t teSide, const uint8_t* data, uint16_t len, char* out,
                             uint32_t capacity) override;

    // Within a frame: the member for `protocol` (octet lines when there is
    // none), and a protocol field with what follows it.
    void Dispatch(uint16_t protocol, uint8_t teSide, const uint8_t* data, uint16_t len);
    void ProtocolFieldPPP(uint8_t teSide, const uint8_t* data, uint16_t len);

    // Entries for members that hand data back (a rejected or quoted field, a
    // multilink fragment): `caller` holds the pending line, which comes here
    // and goes back. Nesting is bounded: past kMaxNesting the octets are
    // listed by the caller.
    static constexpr unsigned kMaxNesting = 4;
    void Reenter(PPPDecoderBase& caller, uint16_t protocol, uint8_t teSide, const uint8_t* data, uint16_t len);
    void FragmentField(PPPDecoderBase& caller, uint8_t teSide, const uint8_t* data, uint16_t len);
    // From the first Configure-Ack with the short-sequence option on, every
    // multilink header is read with 12-bit sequence numbers.
    void UseShortSequenceNumbers();

    // The members, owned; null when one could not be created.
    LCProtocol* lcp = nullptr;
    PAProtocol* pap = nullptr;
    CHAProtocol* chap = nullptr;
    IPCProtocol* ipcp = nullptr;
    CCProtocol* ccp = nullptr;
    CBCProtocol* cbcp = nullptr;
    IPProtocol* ip = nullptr;
    ARProtocol* arp = nullptr;
    BACProtocol* bacp = nullptr;
    BAProtocol* bap = nullptr;
    IPXCProtocol* ipxcp = nullptr;
    MPProtocol* mp = nullptr;

private:
    void LlcHeader(const uint8_t* frame, uint16_t len, uint8_t teSide);
    // The Ethertype or PID field of a SNAP header and what follows it.
    void SnapPayload(const uint8_t* frame, uint16_t len, bool ethertype);
    // Writes out the frame's pending line (at level 0 drops it).
    void FinishFrame();
    // Hands one packet to a member with the common entry (packet, length,
    // end, room); false when the member is missing.
    template <typename Member>
    bool Packet(Member* member, void (Member::*entry)(const uint8_t*, uint16_t, char*, uint32_t), const uint8_t* data,
                uint16_t len);
    // Runs `body` one nesting level deeper, unless the bound is reached.
    template <typename F> bool Nested(F&& body);
    unsigned depth_ = 0;
};
