// The broadband cause with the diagnostics its value announces, and the
// broadband low layer information with its layer 1, 2 and 3 groups; both
// shared by the ITU-T and the ATM Forum element sets.
#include "NameTables.h"
#include "Q2931Internal.h"

using namespace dss2;
using VT = ValueRow;

namespace {

// Searched before the common cause names, so a value listed here takes this text and token in
// place of the ones from ls::GetCauseName.
constexpr VT kAtmCauses[] = {
    {35, 35, "requested VPCI/VCI not available", "C35"},
    {36, 36, "VPCI/VCI assignment failure", "C36"},
    {37, 37, "user cell rate not available", "C37"},
    {45, 45, "no VPCI/VCI available", "C45"},
    {73, 73, "unsupported combination of traffic parameters", "C73"},
    {81, 81, "invalid call reference value", "C81"},
    {89, 89, "invalid endpoint reference", "C89"},
    {92, 92, "too many pending add party requests", "C92"},
    {104, 104, "incorrect message length", "C104"},
};

// The keys are bits 7-3 of the octet left in place under mask 0x7C, not shifted down. Octet 0x88
// gives 0x88 & 0x7C = 0x08, the third row.
constexpr VT kRejection[] = {
    {0x00, 0x00, "User specific", nullptr},
    {0x04, 0x04, "Information element missing", nullptr},
    {0x08, 0x08, "Information element contents are not sufficient", nullptr},
};

// Keys are bits 7-6 in place under mask 0x60, so 01 reads 0x20 and 10 reads 0x40. The layer 3 mode
// table below follows the same rule.
constexpr VT kLayer2Mode[] = {
    {0x20, 0x20, "normal mode of operation", nullptr},
    {0x40, 0x40, "extended mode of operation", nullptr},
};

constexpr VT kQ933Use[] = {
    {0, 0, "for use when the coding defined in Recommendation Q.933 is not used", nullptr},
};

constexpr VT kLayer3Mode[] = {
    {0x20, 0x20, "normal packet-sequence numbering", nullptr},
    {0x40, 0x40, "extended packet-sequence numbering", nullptr},
};

// The key is the exponent of two of the size: 4 stands for 16 octets, 7 for 128 and 12 for 4096.
constexpr VT kPacketSize[] = {
    {4, 4, "16 octets", nullptr},     {5, 5, "32 octets", nullptr},     {6, 6, "64 octets", nullptr},
    {7, 7, "128 octets", nullptr},    {8, 8, "256 octets", nullptr},    {9, 9, "512 octets", nullptr},
    {10, 10, "1024 octets", nullptr}, {11, 11, "2048 octets", nullptr}, {12, 12, "4096 octets", nullptr},
};

// Embedded element walks inside embedded element walks end here: their
// octets are listed instead.
constexpr uint16_t kMaxEmbedding = 4;

constexpr const char* kUserLayer3Info = "User specified layer 3 protocol information: ";

// The name line of a diagnostic element identifier.
void DiagnosticElement(Q2931& q, uint8_t id) {
    // The ATM Forum and ITU-T element sets have separate name functions, so the protocol tag has
    // to choose here just as it does when elements are decoded.
    if (q.protocolTag == Q2931::kForumTag) q.ProtocolOutputForumInfoElemName(id, 1, 0, 4);
    else q.ProtocolOutputDSS2InfoElemName(id, 1, 0, 4);
}

// A "%d" value of bits 7-1 on the line with its token, the line closed.
void Number7(Q2931& q, uint8_t octet, const char* token) {
    // Completes a line the caller has opened with AddBitRange. Bit 8 is the extension mark and is
    // masked off, so octet 0x87 shows 7.
    q.Summary(token);
    q.LineAppendDecimal(uint32_t(octet & 0x7F), 1);
    q.CloseLine();
}

} // namespace

// Walks octet 5 (location), octet 6 (cause value) and then the diagnostics that this cause
// defines. `pos` and `remaining` belong to the caller and move along with the walk; a null pointer
// or empty contents print nothing. Where the contents end early, the method returns with the lines
// written so far.
void Q2931::ProtocolOutputDSS2Cause(const uint8_t* m, uint16_t& pos, uint16_t& remaining) {
    if (!m || remaining == 0) return;
    Walk w(*this, m, pos, remaining);
    const uint8_t o5 = w.cur();
    w.OctetLine("     octet 5");
    OutputLocation(o5);
    // Further octets of the octet 5 group have to be passed first, otherwise one of them would be
    // read as the cause value.
    if (!w.ExtensionOctets() || !w.MoveOn()) return;

    const uint8_t o6 = w.cur();
    w.OctetLine("     octet 6");
    AddBitRange(o6, 7, 1, 0, "      Cause value: ");
    // Without the extension mark in bit 8: octet 0x95 is cause 21.
    const uint8_t cause = o6 & 0x7F;
    if (protocolTag == kForumTag && cause == 23) {
        // The Implementation Agreement's own meaning of cause 23 replaces the
        // common name.
        DetailClose("user rejects all calls with calling line identification restriction (CLIR)");
        // This meaning of cause 23 goes with coding standard 0x60, both of bits 7-6 set.
        // CurrentCodingStandard is not set here and has to hold the current element's value before
        // the call.
        if (CurrentCodingStandard != 0x60) DetailClose(" wrong Coding Standard");
    } else if (const VT* r = FindRow(kAtmCauses, cause)) {
        Summary(r->summary);
        DetailClose(r->detail);
    } else {
        Summary(ls::GetCauseName(cause, 0));
        // The long name is fetched only where full lines are written; the token above covers the
        // summary.
        if (w.LinesClose()) DetailClose(ls::GetCauseName(cause, 1));
    }
    if (!w.ExtensionOctets()) return;

    // A case that uses up the contents itself returns. A case that breaks may leave octets behind,
    // and w.Tail() below the switch deals with them.
    switch (cause) {
    case 1:
    case 3:
    case 49: {
        if (!w.MoveOn()) return;
        const uint8_t o7 = w.cur();
        w.OctetLine("     octet 7");
        SingleBit(o7, 4, "      P-U: Network service - ", "User", "Provide");
        SingleBit(o7, 3, "      N-A: ", "Abnormal", "Normal");
        OutputCondition(o7);
        break;
    }
    case 21: {
        if (!w.MoveOn()) return;
        const uint8_t o7 = w.cur();
        w.OctetLine("     octet 7");
        BitsTokenAndText(*this, o7, 7, 3, "      Rejection reason: ", 0x7C, kRejection);
        OutputCondition(o7);
        if (!w.ExtensionOctets()) return;
        // Kept in place like the keys of kRejection, so 0x04 and 0x08 below are the missing and
        // the insufficient element. For these two the next octet identifies the element concerned;
        // for 0x00 the rest is free user data.
        const uint8_t reason = o7 & 0x7C;
        if (reason == 0x00) {
            while (w.MoveOn()) {
                AddOctetBits(w.cur(), 0, "     User specific diagnostic: ");
                // "Dec: %3d  HEX: 0x%02XH"
                LineAppend("Dec: ");
                // Pads to three columns: octet 7 gets two blanks and prints "Dec:   7  HEX:
                // 0x07H", octet 42 gets one, and values from 100 up get none.
                if (w.cur() < 100) LineAppendChar(' ', w.cur() < 10 ? 2 : 1);
                LineAppendDecimal(w.cur(), 1);
                LineAppendHex(w.cur(), 2, "  HEX: 0x", "H");
                CloseLine();
            }
            return;
        }
        if ((reason == 0x04 || reason == 0x08) && w.MoveOn()) DiagnosticElement(*this, w.cur());
        break;
    }
    // The contents hold complete information elements. EmbeddedElements continues from the shared
    // `pos`, which still stands on the last octet of the cause value group.
    case 22: EmbeddedElements(m, pos, remaining); return;
    case 37:
        while (w.MoveOn()) {
            AddOctetBits(w.cur(), 0, "     ATM user cell rate subfield identifier: ");
            LineAppendDecimal(uint32_t(w.cur()), 1);
            CloseLine();
        }
        return;
    case 43:
    case 96:
    case 99:
    case 100:
        while (w.MoveOn()) DiagnosticElement(*this, w.cur());
        return;
    // The walk still holds an octet of the cause value group, hence `false`: VpciVci has to move
    // on first. The constant 0x10 has a bit of 0x18 set and its low three bits clear, so neither
    // of the two "shall be ignored" notes is printed.
    case 82: VpciVci(w, 0x10, false); break;
    case 88:
        // One identifier is read here, unlike the causes above that take every remaining octet as
        // one.
        if (w.MoveOn()) DiagnosticElement(*this, w.cur());
        break;
    case 97:
    case 101:
        if (!w.MoveOn()) return;
        if (protocolTag == kForumTag) ForumMessageNames(w.cur(), 255, 6);
        else Q2931MessageNames(w.cur(), 255, 6);
        break;
    case 102:
        // `pos` stands on the last octet already shown, so the text starts one further on. With
        // pos 4 and end 10 it is the five octets 5 to 9.
        OutputIA5Run(m + pos + 1, uint16_t(w.end - pos - 1));
        // Leaves the caller's position on the last octet with nothing remaining, the same state in
        // which EmbeddedElements ends its octet listing.
        pos = uint16_t(w.end - 1);
        remaining = 0;
        return;
    default: break;
    }
    w.Tail();
}

// Decodes the elements that follow the octet at `pos`. `remaining` counts that octet too and so
// has to be at least 1: pos 6 with remaining 5 gives end 11 and four octets to decode.
void Q2931::EmbeddedElements(const uint8_t* m, uint16_t& pos, uint16_t& remaining) {
    const uint32_t end = uint32_t(pos) + remaining;
    uint16_t count = uint16_t(end - pos - 1);
    if (count == 0) return;
    // An embedded element can carry cause 22 again and lead back here. embedding_ counts the walks
    // now open; with four open, the next one lists its octets and the recursion stops.
    if (embedding_ >= kMaxEmbedding) {
        AddOctetLines(m + pos + 1, count);
        pos = uint16_t(end - 1);
        remaining = 0;
        return;
    }
    // The new destination's elements belong to no message type and no side.
    const uint8_t savedType = CurrentMessageType;
    // Both saved values are restored after the loop. A return added between the two points would
    // leave the outer message with the wrong type and side, and embedding_ too high.
    const uint32_t savedSide = CallSide;
    CurrentMessageType = 0xFF;
    CallSide = kNetworkSide;
    ++embedding_;
    while (count != 0) {
        // Steps from the last octet used to the first octet of the next element. The loop relies
        // on the element decoder to leave `pos` on its own last octet and to lower `count` by what
        // it consumed.
        ++pos;
        if (protocolTag == kForumTag) ProtocolOutputForumInfoElement(m, pos, count, 0);
        else ProtocolOutputDSS2InfoElement(m, pos, count, 0);
    }
    --embedding_;
    CurrentMessageType = savedType;
    CallSide = savedSide;
    remaining = 0;
}

// Each turn of the loop takes one layer group, chosen by bits 7-6 of its first octet, so groups
// may come in any order or repeat. Octet 0xCC gives 0xCC & 0x60 = 0x40, layer 2, with protocol
// 0xCC & 0x1F = 12. Within a group, a clear bit 8 announces the next octet.
void Q2931::ProtocolOutputBLLI(const uint8_t* m, uint16_t& pos, uint16_t& remaining) {
    if (!m || remaining == 0) return;
    Walk w(*this, m, pos, remaining);
    for (;;) {
        const uint8_t o = w.cur();
        switch (o & 0x60) {
        case 0x20:
            w.OctetLine("     octet 5");
            AddBitRange(o, 7, 6, 0, "      ");
            DetailClose("User information layer 1 identifier");
            AddBitRange(o, 5, 1, 0, "      User information layer 1 protocol: ");
            AddValueText("", o, 0x1F, ValueNumbers::kHexAndDecimal);
            break;
        case 0x40: {
            w.OctetLine("     octet 6");
            AddBitRange(o, 7, 6, 0, "      ");
            DetailClose("User information layer 2 identifier");
            OutputUserLayer2Protocol(o);
            // Bit 8 set means the group has no octet 6a; reading on would take the first octet of
            // the next group for it.
            if (o & 0x80) break;
            const uint8_t protocol = o & 0x1F;
            if (protocol == 16) {
                if (!w.MoveOn()) return;
                const uint8_t o6a = w.cur();
                w.OctetLine("     octet 6a");
                AddBitRange(o6a, 7, 1, 0, "      ");
                AddValueText("User specified layer 2 protocol information: ", o6a, 0x1F, ValueNumbers::kHexAndDecimal);
            } else if (protocol >= 6 && protocol <= 17 && protocol != 8 && protocol != 12 && protocol != 15) {
                // Reached for protocols 6, 7, 9, 10, 11, 13, 14 and 17: 16 was handled above, and
                // 8, 12 and 15 are left out because no mode octet is decoded for them.
                if (!w.MoveOn()) return;
                const uint8_t o6a = w.cur();
                w.OctetLine("     octet 6a");
                BitsTokenAndText(*this, o6a, 7, 6, "      Mode: ", 0x60, kLayer2Mode);
                BitsTokenAndText(*this, o6a, 2, 1, "      Q.933 use: ", 0x03, kQ933Use);
                if (!(o6a & 0x80)) {
                    if (!w.MoveOn()) return;
                    const uint8_t o6b = w.cur();
                    w.OctetLine("     octet 6b");
                    AddBitRange(o6b, 7, 1, 0, "      Window size (k): ");
                    Number7(*this, o6b, " WinSize:");
                }
            }
            break;
        }
        case 0x60: {
            w.OctetLine("     octet 7");
            AddBitRange(o, 7, 6, 0, "      ");
            DetailClose("User information layer 3 identifier");
            OutputUserLayer3Protocol(o);
            if (o & 0x80) break;
            const uint8_t protocol = o & 0x1F;
            // Protocols 6 to 8 can carry mode, default packet size and window size in octets 7a to
            // 7c, each read only if bit 8 of the one before is clear.
            if (protocol >= 6 && protocol <= 8) {
                if (!w.MoveOn()) return;
                const uint8_t o7a = w.cur();
                w.OctetLine("     octet 7a");
                BitsTokenAndText(*this, o7a, 7, 6, "      Mode: ", 0x60, kLayer3Mode, kUserLayer3Info);
                if (!(o7a & 0x80)) {
                    if (!w.MoveOn()) return;
                    const uint8_t o7b = w.cur();
                    w.OctetLine("     octet 7b");
                    BitsTokenAndText(*this, o7b, 4, 1, "      Default packet size: ", 0x0F, kPacketSize,
                                     kUserLayer3Info);
                    if (!(o7b & 0x80)) {
                        if (!w.MoveOn()) return;
                        const uint8_t o7c = w.cur();
                        w.OctetLine("     octet 7c");
                        AddBitRange(o7c, 7, 1, 0, "      Packet window size: ");
                        Number7(*this, o7c, " PackWinSize:");
                    }
                }
            } else if (protocol == 11 && protocolTag != kForumTag) {
                // Outside the ATM Forum tag, everything after protocol 11 counts as additional
                // protocol information up to the end of the contents. No further layer group is
                // looked for, hence the return.
                while (w.MoveOn()) {
                    AddOctetBits(w.cur(), 0, "     ");
                    AddValueText("Additional layer 3 protocol information: ", w.cur(), 0xFF,
                                 ValueNumbers::kHexAndDecimal);
                }
                return;
            } else if (protocol == 11) {
                if (!w.MoveOn()) return;
                const uint8_t o7a = w.cur();
                w.OctetLine("     octet 7a");
                AddBitRange(o7a, 7, 1, 1, "      ISO/IEC TR 9577 Initial Protocol Identifier (IPI) (bits 8-2)");
                if (!w.MoveOn()) return;
                const uint8_t o7b = w.cur();
                w.OctetLine("     octet 7b");
                AddBitRange(o7b, 7, 7, 0,
                            "      ISO/IEC TR 9577 Initial Protocol Identifier (IPI) (bit 1) IPI value: ");
                // The eight-bit value is split: its upper seven bits are bits 7-1 of octet 7a, its
                // lowest is bit 7 of octet 7b. With 0x40 and 0x80 this is 0x40 * 2 + 0 = 0x80, the
                // value that announces a SNAP identifier.
                const unsigned ipi = (o7a & 0x7Fu) * 2 + ((o7b >> 6) & 1u);
                if (detailLevel > 1) LineAppendDecimal(uint32_t(ipi), 1);
                if (ipi != 0x80) {
                    CloseLine();
                    // Leaves the switch and not the loop, so another layer group may still follow.
                    break;
                }
                DetailClose("IEEE 802.1 SNAP");
                if (!w.ExtensionOctets() || !w.MoveOn()) return;
                const uint8_t o8 = w.cur();
                w.OctetLine("     octet 8");
                AddBitRange(o8, 7, 6, 1, "      SNAP ID");
                if (!w.ExtensionOctets()) return;
                uint32_t oui = 0, pid = 0;
                // High octet first: 0x00, 0x80, 0xC2 build 0x0080C2. If the contents end on the
                // way, the method returns and no value line is made from a partial number. The PID
                // loop below works the same way with two octets.
                for (const char* label : {"     OUI high:   ", "     OUI middle: ", "     OUI low:    "}) {
                    if (!w.NumberLine(label, Hex(2))) return;
                    oui = oui << 8 | w.cur();
                }
                w.ValueLine("     OUI value:  ", " OUI:", oui, Hex(6));
                for (const char* label : {"     PID high:  ", "     PID low:   "}) {
                    if (!w.NumberLine(label, Hex(2))) return;
                    pid = pid << 8 | w.cur();
                }
                w.ValueLine("     PID value: ", " PID:", pid, Hex(4));
            } else if (protocol == 16) {
                if (!w.MoveOn()) return;
                const uint8_t o7a = w.cur();
                w.OctetLine("     octet 7a");
                AddBitRange(o7a, 7, 1, 0, "      ");
                AddValueText(kUserLayer3Info, o7a, 0x1F, ValueNumbers::kHexAndDecimal);
            }
            break;
        }
        default:
            // Bits 7-6 are 00, so no layer is named and the length of a group is unknown. The
            // octet is listed and the walk tries again one octet further; `continue` bypasses the
            // extension handling at the end of the loop.
            AddOctetLines(&w.c[pos], 1);
            AddOctetBits(o, 0, "     ");
            AddValueText("Unknown layer identifier: ", o, 0x60, ValueNumbers::kHexAndDecimal);
            if (!w.MoveOn()) return;
            continue;
        }
        // Passes any remaining octets of this group, then takes the first octet of the next one.
        if (!w.ExtensionOctets() || !w.MoveOn()) return;
    }
}
