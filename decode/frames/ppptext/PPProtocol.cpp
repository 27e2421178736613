// The PPP frame decoder: recognition, the frame headers, the protocol field,
// the dispatch to the members and the entries members hand data back through.
#include "PPProtocol.h"

#include <new>

#include "PppMembers.h"
#include "PppNames.h"
#include "ProtocolTags.h"

using ppp::Text;

namespace {

// Decodes one PPP frame at a time into text. ProtocolOutputPPP recognises the header form and
// passes what follows to ProtocolFieldPPP, which reads and names the protocol number, and Dispatch
// gives the payload to the member decoder for it or lists the octets. The pending line travels
// with each call into a member and comes back after it, so the summary texts stay in order.
// Reenter and FragmentField take data back from members, with depth_ counting how deep these calls
// are nested. FinishFrame must come last, while the entry's output is still set.
constexpr uint16_t kB2Ppp = 5;

bool IsAddressControlPPP(const uint8_t* d, uint16_t len) { return d && len > 1 && d[0] == 0xFF && d[1] == 0x03; }

// Needs a fourth octet, so LlcHeader finds at least one octet of the OUI after the three tested
// here.
bool IsSnap(const uint8_t* d, uint16_t len) { return d && len > 3 && d[0] == 0xAA && d[1] == 0xAA && d[2] == 0x03; }

// Accepts the three header octets alone, which is why LlcHeader tests for a length of 3 before it
// reads the NLPID.
bool IsNlpid(const uint8_t* d, uint16_t len) { return d && len >= 3 && d[0] == 0xFE && d[1] == 0xFE && d[2] == 0x03; }

bool IsLLCHeader(const uint8_t* d, uint16_t len) { return IsSnap(d, len) || IsNlpid(d, len); }

// A failed allocation gives null instead of an exception. Users of the members test for that, and
// Dispatch then falls back to octet lines.
template <typename T> T* Create(ls::DecoderContext* context) { return new (std::nothrow) T(context); }

} // namespace

PPProtocol::PPProtocol(ls::DecoderContext* context) : PPPDecoderBase(context, ls::tag::kPpp) {
    pap = Create<PAProtocol>(context);
    chap = Create<CHAProtocol>(context);
    ipcp = Create<IPCProtocol>(context);
    lcp = Create<LCProtocol>(context);
    bacp = Create<BACProtocol>(context);
    ccp = Create<CCProtocol>(context);
    cbcp = Create<CBCProtocol>(context);
    ip = Create<IPProtocol>(context);
    arp = Create<ARProtocol>(context);
    mp = Create<MPProtocol>(context);
    ipxcp = Create<IPXCProtocol>(context);
    bap = Create<BAProtocol>(context);
    // These three members get a way back to this object; the tests are needed because creation may
    // have failed.
    if (lcp) lcp->owner = this;
    if (mp) mp->owner = this;
    if (ip) ip->SetOwner(this);
}

PPProtocol* ppp::OwnerLink::Reached(ls::DecoderContext* context) const {
    ls::FrameDecoderEntry* frame = context ? context->FrameDecoder() : nullptr;
    ls::PppEntries* entries = frame ? frame->Ppp() : nullptr;
    // The owner counts only when the context leads to the same object. The cast gives the address
    // of its PppEntries base, so both sides of the comparison refer to the same kind of subobject.
    return owner && entries == static_cast<ls::PppEntries*>(owner) ? owner : nullptr;
}

PPProtocol::~PPProtocol() {
    delete pap;
    delete chap;
    delete ipcp;
    delete lcp;
    delete bacp;
    delete ccp;
    delete cbcp;
    delete ip;
    delete arp;
    delete mp;
    delete ipxcp;
    delete bap;
}

uint32_t PPProtocol::IsProtocolPPP(const uint8_t* data, uint16_t len, uint16_t b2Protocol) {
    detailLevel = options->PPPLevel;
    if (len == 0 || !data) return 1;
    // With B2 protocol 5 the first octets are not examined, so any data then give 2 or 3.
    if (b2Protocol != kB2Ppp && (IsAddressControlPPP(data, len) || IsLLCHeader(data, len))) return 0;
    return options->PPPLevel ? 2 : 3;
}

void PPProtocol::FinishFrame() {
    // At level 0 the line is not written, but it is cleared at every level so that the next frame
    // starts empty.
    if (detailLevel) FlushLine();
    ClearLine();
}

void PPProtocol::ProtocolOutputPPP(const uint8_t* frame, uint16_t len, uint8_t teSide, uint16_t b2Protocol,
                                   uint16_t b3Protocol, char* text, uint32_t capacity) {
    Entry entry(*this, text, capacity);
    // Drops text left from earlier work; unlike a member, a frame entry has no caller's line to
    // continue.
    ClearLine();
    if (!frame || len == 0) return;
    if (b2Protocol != kB2Ppp) {
        if (len == 1) {
            AddOctetLines(frame, 1);
            return;
        }
        // Only a B2 protocol other than 5 has to show a known header here. Anything else is dumped
        // as rows, and this happens before the test for level 0 below.
        if (!IsAddressControlPPP(frame, len) && !IsLLCHeader(frame, len)) {
            AddText(0, " ");
            HexRows(frame, len);
            FinishFrame();
            return;
        }
    }
    if (detailLevel == 0) return;
    AddText(0, "\n");
    if (IsAddressControlPPP(frame, len)) {
        OctetLine(frame[0], " PPP Address octet:", Text().s(" 0x").x(frame[0], 2).c('H'));
        if (len > 1) OctetLine(frame[1], " PPP Control octet:", Text().s(" 0x").x(frame[1], 2).c('H'));
        // FF 03 C0 21 01 leaves C0 21 01 for the protocol field, which starts at the third octet.
        if (len > 2) ProtocolFieldPPP(teSide, frame + 2, uint16_t(len - 2));
    } else if (IsLLCHeader(frame, len)) {
        LlcHeader(frame, len, teSide);
    } else {
        // Address and control compressed away: the frame starts with its
        // protocol field.
        ProtocolFieldPPP(teSide, frame, len);
    }
    FinishFrame();
}

// The caller has checked the header with IsLLCHeader, so the first three octets can be read
// without a length test.
void PPProtocol::LlcHeader(const uint8_t* f, uint16_t len, uint8_t teSide) {
    Heading(" LLC Header");
    OctetLine(f[0], "  Destination SAP:", Text().s(" 0x").x(f[0], 2).c('H'));
    OctetLine(f[1], "  Source SAP:", Text().s(" 0x").x(f[1], 2).c('H'));
    OctetLine(f[2], "  Control field/Frame type:", Text().c(' ').d(f[2]).c(' ').x(f[2], 2).c('H'));
    if (IsSnap(f, len)) {
        Heading(" Sub-Network Access Protocol (SNAP) Header");
        // At most three octets belong to the OUI. A frame of 5 octets leaves 5 - 3 = 2, which
        // OutputValue24 then shows as numbered octets.
        const uint16_t ouiOctets = len - 3 < 3 ? uint16_t(len - 3) : 3;
        OutputValue24(f + 3, ouiOctets, "  OUI");
        // With 6 octets or fewer nothing follows the OUI; past this point f[6] exists, as
        // SnapPayload requires.
        if (len <= 6) return;
        const uint32_t oui = uint32_t(f[3]) << 16 | uint32_t(f[4]) << 8 | f[5];
        // A zero OUI means that an Ethertype follows, while 0080C2 is followed by a PID. After any
        // other OUI the rest is listed without interpretation.
        if (oui == 0x000000) {
            SnapPayload(f, len, true);
            if (len > 8) {
                const uint16_t type = uint16_t(f[6] << 8 | f[7]);
                const uint8_t* payload = f + 8;
                const uint16_t n = uint16_t(len - 8);
                // The test for the member is part of the condition, so a missing one lets the
                // payload fall through to the octet lines.
                if (type == 0x0800 && ip)
                    HandOn(ip, [&](IPProtocol& m, char* end, uint32_t room) {
                        m.ProtocolOutputIP(payload, n, end, room, teSide, 0);
                    });
                else if (type == 0x0806 && arp) Packet(arp, &ARProtocol::ProtocolOutputARP, payload, n);
                else AddOctetLines(payload, n);
            }
        } else if (oui == 0x0080C2) {
            SnapPayload(f, len, false);
            if (len > 8) AddOctetLines(f + 8, uint16_t(len - 8));
        } else {
            AddOctetLines(f + 6, uint16_t(len - 6));
        }
        return;
    }
    // LLC with an NLPID.
    if (len == 3) return;
    AddOctetBits(f[3], 0, "  NLPID:");
    LineAppend(Text().s(" 0x").x(f[3], 2).s("H "));
    DetailClose(ppp::NlpidName(f[3]));
    if (len == 4) return;
    // After CF comes an ordinary PPP protocol field: FE FE 03 CF 00 21 continues at offset 4 and
    // gives protocol 0x0021.
    if (f[3] == 0xCF) ProtocolFieldPPP(teSide, f + 4, uint16_t(len - 4));
    else AddOctetLines(f + 4, uint16_t(len - 4));
}

// Needs at least 7 octets. With exactly 7 only half of the field is there, and the caller's own
// test for more than 8 keeps it from looking for a payload.
void PPProtocol::SnapPayload(const uint8_t* f, uint16_t len, bool ethertype) {
    if (len == 7) {
        AddOctetBits(f[6], 1, ethertype ? "  Ethertype 1st octet" : "  PID 1st octet");
        return;
    }
    const uint16_t v = uint16_t(f[6] << 8 | f[7]);
    PadDetail(9);
    Detail(ethertype ? "  Ethertype: " : "  Protocol Identifier (PID): ");
    // The value 08 00 is written as 02048 and then 0800H, with the name closing the line.
    LineAppend(Text().c(' ').d(v, 5).c(' ').x(v, 4).s("H "));
    DetailClose(ethertype ? NameEthertype(v) : ppp::BridgedPidName(v));
}

void PPProtocol::ProtocolFieldPPP(uint8_t teSide, const uint8_t* data, uint16_t len) {
    if (!data || len == 0) return;
    static constexpr Field kField{" One octet Protocol field: Protocol: ", " Protocol field high: ", " Protocol: "};
    uint16_t protocol = 0;
    const uint16_t field = ProtocolNumberField(data, len, kField, protocol);
    // A two-octet number cut after its first octet has already been shown, and there is no
    // protocol to name or dispatch.
    if (field == 0) return;
    if (field == 2 && AboveSummary()) LineAppend(Text().x(protocol, 4).s("H "));
    NameProtocolPPP(protocol);
    // The payload starts behind the octets actually used: at offset 1 for 21 45 and at offset 2
    // for 00 21 45. A frame that ends with its protocol field is named only.
    if (len > field) Dispatch(protocol, teSide, data + field, uint16_t(len - field));
}

// In the switch, return means that a member has taken the data, and break leads to the octet lines
// at the end. A new case must keep to this, or the payload is shown twice or not at all.
void PPProtocol::Dispatch(uint16_t protocol, uint8_t teSide, const uint8_t* data, uint16_t len) {
    if (!data || len == 0) return;
    switch (protocol) {
    case 0x0021:
    case 0x002F:
        if (!ip) break;
        // Both protocol numbers share this member; the last argument is 1 for 0x002F and 0 for
        // 0x0021. The lambda may capture by reference because HandOn calls it before returning.
        HandOn(ip, [&](IPProtocol& m, char* end, uint32_t room) {
            m.ProtocolOutputIP(data, len, end, room, teSide, protocol == 0x002F ? 1 : 0);
        });
        return;
    case 0x003D:
        if (!mp) break;
        // This entry also takes the side, which the common signature used by Packet does not have,
        // hence the direct HandOn.
        HandOn(mp, [&](MPProtocol& m, char* end, uint32_t room) { m.ProtocolOutputMP(data, len, end, room, teSide); });
        return;
    case 0xC021:
        if (!lcp) break;
        HandOn(lcp,
               [&](LCProtocol& m, char* end, uint32_t room) { m.ProtocolOutputLCP(data, len, end, room, teSide); });
        return;
    case 0x8021:
        if (Packet(ipcp, &IPCProtocol::ProtocolOutputIPCP, data, len)) return;
        break;
    case 0x802B:
        if (Packet(ipxcp, &IPXCProtocol::ProtocolOutputIPXCP, data, len)) return;
        break;
    case 0x80FD:
        if (Packet(ccp, &CCProtocol::ProtocolOutputCCP, data, len)) return;
        break;
    case 0xC023:
        if (Packet(pap, &PAProtocol::ProtocolOutputPAP, data, len)) return;
        break;
    case 0xC029:
        if (Packet(cbcp, &CBCProtocol::ProtocolOutputCBCP, data, len)) return;
        break;
    case 0xC02B:
        if (Packet(bacp, &BACProtocol::ProtocolOutputBACP, data, len)) return;
        break;
    case 0xC02D:
        if (Packet(bap, &BAProtocol::ProtocolOutputBAP, data, len)) return;
        break;
    case 0xC223:
        if (Packet(chap, &CHAProtocol::ProtocolOutputCHAP, data, len)) return;
        break;
    default: break;
    }
    AddOctetLines(data, len);
}

// The member function pointer lets one body serve the decoders with the same entry signature.
// False means that nothing was printed, so the caller still has to show the data.
template <typename Member>
bool PPProtocol::Packet(Member* member, void (Member::*entry)(const uint8_t*, uint16_t, char*, uint32_t),
                        const uint8_t* data, uint16_t len) {
    if (!member) return false;
    HandOn(member, [&](Member& m, char* end, uint32_t room) { (m.*entry)(data, len, end, room); });
    return true;
}

template <typename F> bool PPProtocol::Nested(F&& body) {
    // With a bound of 4 the body runs at depths 0 to 3; a fifth level is refused without running
    // it, and the caller must then list the octets itself.
    if (depth_ >= kMaxNesting) return false;
    ++depth_;
    body();
    --depth_;
    return true;
}

void PPProtocol::DispatchProtocolPPP(uint16_t protocol, uint8_t teSide, const uint8_t* data, uint16_t len, char* text,
                                     uint32_t capacity) {
    Entry entry(*this, text, capacity);
    ClearLine();
    if (detailLevel == 0) return;
    // As a frame entry this is the top level; called from below a frame it
    // is one more level.
    if (depth_ == 0) Dispatch(protocol, teSide, data, len);
    else if (!Nested([&] { Dispatch(protocol, teSide, data, len); })) AddOctetLines(data, data ? len : 0);
    // Runs before the Entry is destroyed, so the line goes to this call's output and not to the
    // one put back afterwards.
    FinishFrame();
}

// Works in the caller's buffer under an Entry of its own, because an outer frame may still be
// using this object's output. The line is taken after the Entry is set up and returned before it
// ends, so the caller goes on where the dispatch stopped. When the nesting bound refuses the call,
// the line has not moved and the caller lists the data.
void PPProtocol::Reenter(PPPDecoderBase& caller, uint16_t protocol, uint8_t teSide, const uint8_t* data, uint16_t len) {
    const bool done = Nested([&] {
        Entry entry(*this, caller.out, caller.outCapacity);
        TakeLine(caller);
        Dispatch(protocol, teSide, data, len);
        PassLine(caller);
    });
    if (!done && data && len) caller.AddOctetLines(data, len);
}

// Follows the same steps as Reenter, but the data still begin with their protocol field, so the
// number is read from them instead of being passed in.
void PPProtocol::FragmentField(PPPDecoderBase& caller, uint8_t teSide, const uint8_t* data, uint16_t len) {
    const bool done = Nested([&] {
        Entry entry(*this, caller.out, caller.outCapacity);
        TakeLine(caller);
        ProtocolFieldPPP(teSide, data, len);
        PassLine(caller);
    });
    if (!done && data && len) caller.AddOctetLines(data, len);
}

void PPProtocol::UseShortSequenceNumbers() {
    // The flag lives in the multilink member and not in the per-packet fields that Entry resets.
    if (mp) mp->shortSequenceNumbers = 1;
}
