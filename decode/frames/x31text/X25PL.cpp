// The X.25 packet layer: header, data and flow-control packets, the
// packet-type tables of both directions, and the short bodies (trailer,
// interrupt, diagnostic packet). The call set-up, clearing, reset, restart and
// registration bodies are in X25Fields.cpp.
#include "X25PL.h"

#include <cstdio>

#include "BoundedText.h"
#include "ProtocolTags.h"
#include "SortedTable.h"

namespace {

// The packet-type table selects the DTE names only for exactly this direction value. The data and
// flow-control branches of ProtocolOutputX25PLP test merely for non-zero.
constexpr uint32_t kFromDte = 0x1000;
constexpr uint16_t kTag = ls::tag::kX25;

// One packet type of the two tables: its names from the DCE and from the DTE
// (null where that side does not send it) and the decoder of its body.
struct PacketTypeRow {
    // The key of the lookup. Rows must stay in ascending order of it, which the static_assert
    // below the table enforces.
    uint8_t type;
    // The summary is the short name handed to Summary(), the label is the text beside the picture
    // of the type octet. In each row both of a side are null together, so testing the label alone
    // is enough.
    const char* dceSummary;
    const char* dceLabel;
    const char* dteSummary;
    const char* dteLabel;
    // Takes the octets after the packet type identifier. One signature serves all bodies: the
    // lambdas in the table drop the arguments that their decoder method does not need.
    void (*body)(X25PL& d, uint32_t direction, uint16_t addressFormat, ls::ByteReader body);
};

// Only types with bit 2 or bit 5 set belong here, because ProtocolOutputX25PLP sends other odd
// types to flow control before the table is consulted. A new row needs its place in the order and
// a null pair for a side that does not send the packet.
constexpr PacketTypeRow kPacketTypes[] = {
    {0x0B, "Incoming Call", "  Packet type identifier: Incoming call", "Call Req",
     "  Packet type identifier: Call request ",
     [](X25PL& d, uint32_t, uint16_t af, ls::ByteReader b) { d.ProtocolOutputX25CallRequest(af, b); }},
    {0x0F, "Call Connected", "  Packet type identifier: Call connected", "Call Accepted",
     "  Packet type identifier: Call accepted ",
     [](X25PL& d, uint32_t, uint16_t af, ls::ByteReader b) { d.ProtocolOutputX25CallAccepted(af, b); }},
    {0x13, "Clear Ind", "  Packet type identifier: Clear indication", "Clear Req",
     "  Packet type identifier: Clear request ",
     [](X25PL& d, uint32_t, uint16_t af, ls::ByteReader b) { d.ProtocolOutputX25Clear(af, b); }},
    {0x17, "DCE Clear Conf", "  Packet type identifier: DCE clear confirmation", "DTE Clear Conf",
     "  Packet type identifier: DTE clear confirmation ",
     [](X25PL& d, uint32_t, uint16_t, ls::ByteReader b) { d.ProtocolOutputX25Trailer(b); }},
    {0x1B, "Reset Ind", "  Packet type identifier: Reset indication", "Reset Req",
     "  Packet type identifier: Reset request",
     [](X25PL& d, uint32_t, uint16_t, ls::ByteReader b) { d.ProtocolOutputX25Reset(b); }},
    {0x1F, "DEC Reset Conf", "  Packet type identifier: DEC reset confirmation", "DTE Reset Conf",
     "  Packet type identifier: DTE reset confirmation",
     [](X25PL& d, uint32_t, uint16_t, ls::ByteReader b) { d.ProtocolOutputX25Trailer(b); }},
    {0x23, "DCE Interrupt", "  Packet type identifier: DCE interrupt", "DTE Interrupt",
     "  Packet type identifier: DTE interrupt ",
     [](X25PL& d, uint32_t, uint16_t, ls::ByteReader b) { d.ProtocolOutputX25Interrupt(b); }},
    {0x27, "DEC Interrupt Conf", "  Packet type identifier: DEC interrupt confirmation", "DTE Interrupt Conf",
     "  Packet type identifier: DTE interrupt confirmation",
     [](X25PL& d, uint32_t, uint16_t, ls::ByteReader b) { d.ProtocolOutputX25Trailer(b); }},
    {0xF1, "Diagnostic", "  Packet type identifier: Diagnostic", nullptr, nullptr,
     [](X25PL& d, uint32_t dir, uint16_t, ls::ByteReader b) { d.ProtocolOutputX25DiagnosticPacket(dir, b); }},
    {0xF3, nullptr, nullptr, "Register Req", "  Packet type identifier: Registration request",
     [](X25PL& d, uint32_t, uint16_t af, ls::ByteReader b) { d.ProtocolOutputX25RegistrationRequest(af, b); }},
    {0xF7, "Register Conf", "  Packet type identifier: Registration confirmation", nullptr, nullptr,
     [](X25PL& d, uint32_t, uint16_t af, ls::ByteReader b) { d.ProtocolOutputX25RegistrationConfirmation(af, b); }},
    {0xFB, "Restart Ind", "  Packet type identifier: Restart indication", "Restart Req",
     "  Packet type identifier: Restart request ",
     [](X25PL& d, uint32_t, uint16_t, ls::ByteReader b) { d.ProtocolOutputX25Restart(b); }},
    {0xFF, "DCE Restart Conf", "  Packet type identifier: DCE restart confirmation", "DTE Restart Conf",
     "  Packet type identifier: DTE restart confirmation ",
     [](X25PL& d, uint32_t, uint16_t, ls::ByteReader b) { d.ProtocolOutputX25Trailer(b); }},
};
constexpr auto kTypeOf = [](const PacketTypeRow& r) { return r.type; };
// A row inserted out of order stops the build here instead of upsetting the FindSorted lookup at
// run time.
static_assert(ls::SortedByKey(kPacketTypes, kTypeOf));

// Call set-up and clearing packets carry the A bit in place of the Q bit.
bool IsCallPacket(uint8_t type) { return type == 0x0B || type == 0x0F || type == 0x13 || type == 0x17; }

} // namespace

// The level is read through the options already here, so the base constructor must have set them.
// Both entry methods set tag and level again, which lets a changed option take effect with the
// next packet.
X25PL::X25PL(ls::DecoderContext* ctx) : ProtocolOutputLine(ctx) {
    protocolTag = kTag;
    detailLevel = options->X25Level;
}

X25PL::~X25PL() = default;

// PutDecimal returns the position behind the digits and leaves the terminating NUL to its caller.
// The suffix is appended there and cut if necessary, so that one byte of the buffer is always left
// for the NUL. Value 5 with width 3 gives "005".
void X25PL::DetailNumber(uint32_t value, unsigned width, const char* suffix) {
    char num[40];
    char* e = ls::PutDecimal(num, value, width);
    for (const char* s = suffix; *s && e < num + sizeof num - 1; ++s) *e++ = *s;
    *e = 0;
    DetailClose(num);
}

void X25PL::Label(const char* label, uint8_t octet, bool picture) {
    if (picture) AddOctetBits(octet, 0, label);
    else Detail(label);
}

void X25PL::ValueLine(const char* label, uint8_t octet, bool picture) {
    Label(label, octet, picture);
    char num[16];
    // An octet needs at most three digits, so the text takes nine characters and a NUL; octet 7
    // gives " Dez: 007".
    snprintf(num, sizeof num, " Dez: %03d", octet);
    DetailClose(num);
}

void X25PL::DumpUserData(ls::ByteReader data) {
    // One option word carries two arguments of the dump: bit 0 goes in one, the other bits with
    // bit 0 cleared in the other. A word of 0x0011 is passed as 1 and 0x0010.
    const uint16_t display = options->X25DataDisplay;
    HexDump(data.here(), uint16_t(data.remaining()), display & 1, display & 0xFFFE);
}

X25PL::Modulus X25PL::ProtocolOutputX25GFI(uint8_t gfi) {
    AddBitRange(gfi, 8, 5, 0, "   General format identifier: ");
    // Only bits 6 and 5 select the modulus. Bits 8 and 7 appear in the picture but are masked out,
    // because their meaning depends on the packet type: 0x10, 0x50 and 0x90 all name modulo 8,
    // 0x20 names modulo 128.
    switch ((gfi >> 4) & 3) {
    case 1: DetailClose("Modulo 8"); return kModulo8;
    case 2: DetailClose("Modulo 128"); return kModulo128;
    case 3: DetailClose("General format identifier extension"); return kNoModulus;
    default: DetailClose("Reserved for other applications"); return kNoModulus;
    }
}

void X25PL::ProtocolOutputX25PLP(uint32_t direction, const uint8_t* packet, uint16_t length, char* text,
                                 uint32_t capacity) {
    protocolTag = kTag;
    detailLevel = options->X25Level;
    // A null text gets capacity 0, whatever size the caller stated.
    SetOutput(text, text ? capacity : 0);
    ls::ByteReader p(packet, length);
    if (p.empty()) return;
    const uint8_t gfi = p.u8();
    // at() and holds() count from the start of the packet, not from the read position behind the
    // GFI: index 1 is the logical channel number, index 2 the packet type.
    const uint8_t lcn = p.at(1);
    const uint8_t type = p.at(2);
    // Worked out here as well because level 1 never calls ProtocolOutputX25GFI, yet the summaries
    // below need the modulus. Both places must keep the same mapping of bits 6 and 5.
    Modulus modulus = ((gfi >> 4) & 3) == 1 ? kModulo8 : ((gfi >> 4) & 3) == 2 ? kModulo128 : kNoModulus;
    uint16_t addressFormat = 0;

    if (detailLevel == 1) {
        LineAppendDecimal(gfi & 0x0F, 2, " LG ", " ");
        LineAppendDecimal(lcn, 3, "LC ", " ");
        LineAppendDecimal(length, 3, "L:", " ");
    } else {
        if (detailLevel < 4) LineAppend("\n");
        PadDetail(9);
        Detail(" ISO 8208 / X25PLP / X31");
        if (detailLevel != 4) LineAppendDecimal(length, 3, " Length: ");
        CloseLine();
        AddOctetBits(gfi, 1, "  octet 1");
        modulus = ProtocolOutputX25GFI(gfi);
        // Without a modulus the position of the sequence numbers is unknown, so everything after
        // octet 1 is shown as plain octet lines. This exit has to flush and clear the line itself,
        // as the normal end of the method does.
        if (modulus == kNoModulus) {
            OctetLines(p.slice(1, length));
            FlushLine();
            ClearLine();
            return;
        }
        char num[16];
        AddBitRange(gfi, 4, 1, 0, "   Logical channel group number: ");
        *ls::PutDecimal(num, gfi & 0x0F, 2) = 0;
        Value(num);
        CloseLine();
        if (p.holds(1, 1)) {
            // The third octet decides how the top bits of the first one read, so it is looked at
            // before octet 2 is shown. In a call set-up or clearing packet bit 8 is the address
            // format: GFI 0x90 with type 0x0B gives addressFormat 1. In a data packet, whose type
            // has bit 1 clear, bit 7 is delivery confirmation and bit 8 the qualifier. For other
            // types neither is broken down.
            if (p.holds(2, 1) && IsCallPacket(type)) {
                AddBitRange(gfi, 8, 8, 0, "   Address block format: ");
                addressFormat = gfi >> 7;
                DetailClose(addressFormat ? "TOA/NPI" : "non-TOA/NPI");
            } else if (p.holds(2, 1) && !(type & 1)) {
                AddBitRange(gfi, 7, 7, 0, "   Delivery confirmation bit: ");
                Value((gfi & 0x40) ? "1" : "0");
                CloseLine();
                AddBitRange(gfi, 8, 8, 0, "   Qualifier bit: ");
                Value((gfi & 0x80) ? "1" : "0");
                CloseLine();
            }
            AddOctetBits(lcn, 0, "  Logical channel number: ");
            *ls::PutDecimal(num, lcn, 3) = 0;
            Value(num);
            CloseLine();
        }
    }

    // From here on index 0 is the packet type identifier, and index 1 is the octet that holds the
    // receive sequence number under modulo 128. A packet of only one or two octets ends here with
    // its header lines.
    const ls::ByteReader fields = p.slice(2, length);
    if (fields.empty()) {
        FlushLine();
        ClearLine();
        return;
    }
    const bool fromDte = direction != 0;
    // The type is sorted by its low bits. Bit 1 clear means data. Otherwise bit 2 or bit 5 set
    // means a type of the table, as with 0x0B or 0xF1. What remains is flow control, whose upper
    // three bits may hold a sequence number: 0xA1 has neither bit set and goes there. The order
    // matters, since a data packet can have bits 2 and 5 set too.
    if (!(type & 0x01)) {
        // Data packet.
        char s[40];
        if (modulus == kModulo8) {
            // The DTE summary names S first, the DCE summary R first, so the arguments must swap
            // together with the format. Type 0x6A holds R 3 in bits 8 to 6 and S 5 in bits 4 to 2,
            // giving "DTE Data  S 5 R 3 " or "DCE Data  R 3 S 5 ".
            snprintf(s, sizeof s, fromDte ? "DTE Data  S %01d R %01d " : "DCE Data  R %01d S %01d ",
                     fromDte ? (type >> 1) & 7 : type >> 5, fromDte ? type >> 5 : (type >> 1) & 7);
            Summary(s);
        } else if (modulus == kModulo128) {
            if (fromDte) {
                snprintf(s, sizeof s, "DTE Data  S %03d ", type >> 1);
                Summary(s);
                // Under modulo 128 the receive number sits in the next octet, above the More Data
                // bit. The octets 0x0A 0x07 give S 005 and R 003. If the packet ends at the type,
                // R is left out of the summary.
                if (fields.holds(1, 1)) {
                    snprintf(s, sizeof s, "R %03d ", fields.at(1) >> 1);
                    Summary(s);
                }
            } else {
                if (fields.holds(1, 1)) {
                    snprintf(s, sizeof s, "DCE Data  R %03d ", fields.at(1) >> 1);
                    Summary(s);
                    snprintf(s, sizeof s, "S %03d ", type >> 1);
                } else {
                    snprintf(s, sizeof s, "DCE Data  S %03d ", type >> 1);
                }
                Summary(s);
            }
        }
        AddOctetBits(type, 1, fromDte ? "  Packet type identifier: DTE data " : "  Packet type identifier: DCE data ");
        // A data packet that ends at its type identifier gets no breakdown beyond the line above.
        if (fields.holds(1, 1)) ProtocolOutputX25Data(fields, modulus, direction);
    } else if (type & 0x12) {
        ProtocolOutputX25PacketType(direction, addressFormat, fields);
    } else {
        // Flow control: RR and RNR from both sides, REJ from the DTE only.
        const uint8_t kind = type & 0x1F;
        const char* label = nullptr;
        const char* name = nullptr;
        if (kind == 1) {
            label = fromDte ? "  Packet type identifier: DTE RR " : "  Packet type identifier: DCE RR ";
            name = fromDte ? "DTE RR    R " : "DCE RR    R ";
        } else if (kind == 5) {
            label = fromDte ? "  Packet type identifier: DTE RNR " : "  Packet type identifier: DCE RNR ";
            name = fromDte ? " DTE RNR    R " : "DCE RNR    R ";
        } else if (kind == 9 && fromDte) {
            label = "  Packet type identifier: DTE REJ ";
            name = "DTE REJ    R ";
        }
        if (!label) {
            UnknownType(direction, fields);
        } else {
            // The REJ label shares its line with the receive sequence number.
            AddOctetBits(type, kind != 9, label);
            char s[40];
            if (modulus == kModulo8) {
                snprintf(s, sizeof s, "%s%01d ", name, type >> 5);
                Summary(s);
            } else if (modulus == kModulo128 && fields.holds(1, 1)) {
                // The modulo-128 DTE RNR summary has no leading blank.
                snprintf(s, sizeof s, "%s%03d ", name[0] == ' ' ? name + 1 : name, fields.at(1) >> 1);
                Summary(s);
            }
            ProtocolOutputX25FlowControl(fields, modulus);
        }
    }
    FlushLine();
    ClearLine();
}

void X25PL::ProtocolOutputX31FromCAPI(uint32_t direction, uint16_t addressFormat, const uint8_t* packet,
                                      uint16_t length, char* text, uint32_t capacity) {
    protocolTag = kTag;
    detailLevel = options->X25Level;
    SetOutput(text, text ? capacity : 0);
    ls::ByteReader fields(packet, length);
    // Goes straight to the packet-type table, bypassing the sorting by low bits in
    // ProtocolOutputX25PLP. Data and flow-control types have no row there and come out as unknown.
    if (!fields.empty()) ProtocolOutputX25PacketType(direction, addressFormat, fields);
    FlushLine();
    ClearLine();
}

void X25PL::ProtocolOutputX25Data(ls::ByteReader fields, Modulus modulus, uint32_t direction) {
    const uint8_t t = fields.at(0);
    // Index of the first user octet: 1 behind the type identifier, moved to 2 once the second
    // sequence octet of modulo 128 has been read.
    size_t userData = 1;
    if (modulus == kModulo128) {
        AddBitRange(t, 8, 2, 0, "   Packet send sequence number: ");
        DetailNumber(t >> 1, 3);
        if (fields.holds(1, 1)) {
            const uint8_t o4 = fields.at(1);
            AddBitRange(o4, 8, 2, 0, "   Packet receive sequence number: ");
            DetailNumber(o4 >> 1, 3);
            AddBitRange(o4, 1, 1, 0, "   More Data bit: ");
            DetailNumber(o4 & 1, 1);
            userData = 2;
        }
    } else if (modulus == kModulo8) {
        // The three fields share the type octet. 0x6A is shown as receive number 003, More Data 0
        // and send number 005, here with three digits where the summary uses one.
        AddBitRange(t, 8, 6, 0, "   Packet receive sequence number: ");
        DetailNumber(t >> 5, 3);
        AddBitRange(t, 5, 5, 0, "   More Data bit: ");
        DetailNumber((t >> 4) & 1, 1);
        AddBitRange(t, 4, 2, 0, "   Packet send sequence number: ");
        DetailNumber((t >> 1) & 7, 3);
    }
    const ls::ByteReader data = fields.slice(userData, fields.size());
    if (data.empty()) return;
    Heading("  User data:");
    const ZOLMProtokollDekodieren& o = *options;
    if (!o.X25DataAsPPP) {
        DumpUserData(data);
        return;
    }
    // With PPP chosen but its level at 0, the user data is neither decoded nor dumped; the heading
    // is all that is written for it.
    if (!o.PPPLevel) return;
    // At level 1 the summary is still collected in the open line. It is flushed first so that the
    // PPP text, written at OutEnd(), follows it.
    if (detailLevel == 1) {
        FlushLine();
        ClearLine();
    }
    // The context, its frame decoder and that decoder's PPP entry may each be null; then nothing
    // follows the heading.
    ls::FrameDecoderEntry* frame = context ? context->FrameDecoder() : nullptr;
    if (ls::PppEntries* ppp = frame ? frame->Ppp() : nullptr) {
        ppp->ProtocolOutputPPP(data.here(), uint16_t(data.remaining()), (direction & 0x1000) ? 1 : 0, 0, 0, OutEnd(),
                               OutRoom());
    }
}

void X25PL::ProtocolOutputX25FlowControl(ls::ByteReader fields, Modulus modulus) {
    const uint8_t t = fields.at(0);
    // Index of the first octet not yet explained. Octets left behind the sequence number are not
    // expected in the format shown here, and appear as octet lines.
    size_t rest = 1;
    if (modulus == kModulo8) {
        AddBitRange(t, 8, 6, 0, "   Packet receive sequence number: ");
        DetailNumber(t >> 5, 3);
    } else if (modulus == kModulo128 && fields.holds(1, 1)) {
        // Modulo 128 keeps the receive number in the octet after the type: 0x01 0x06 is an RR with
        // number 003.
        AddBitRange(fields.at(1), 8, 2, 0, "   Packet receive sequence number: ");
        DetailNumber(fields.at(1) >> 1, 3);
        rest = 2;
    }
    OctetLines(fields.slice(rest, fields.size()));
}

// Reads the type without a check, so the view must hold at least one octet. The label line stays
// open until the hexadecimal type has been appended, and the remaining octets follow as octet
// lines.
void X25PL::UnknownType(uint32_t direction, ls::ByteReader fields) {
    const uint8_t type = fields.at(0);
    AddOctetBits(type, 0,
                 direction ? "  Packet type identifier: From DTE to DCE: Unknown "
                           : "  Packet type identifier: From DCE to DTE :Unknown Hex: ");
    Summary("UnkPTI ");
    char hex[4];
    snprintf(hex, sizeof hex, "%02X", type);
    Value(hex);
    CloseLine();
    OctetLines(fields.slice(1, fields.size()));
}

// Needs a view of at least one octet; both entry methods check that before the call. A type can
// have a row and still be unknown for its direction: 0xF3 from the DCE and 0xF1 from the DTE have
// null names and end in UnknownType, as does any type with a direction other than 0 or 0x1000.
void X25PL::ProtocolOutputX25PacketType(uint32_t direction, uint16_t addressFormat, ls::ByteReader fields) {
    const uint8_t type = fields.at(0);
    const PacketTypeRow* row = ls::FindSorted(kPacketTypes, kTypeOf, type);
    const char* summary = nullptr;
    const char* label = nullptr;
    if (row && direction == 0) {
        summary = row->dceSummary;
        label = row->dceLabel;
    } else if (row && direction == kFromDte) {
        summary = row->dteSummary;
        label = row->dteLabel;
    }
    if (!label) {
        UnknownType(direction, fields);
        return;
    }
    Summary(summary);
    AddOctetBits(type, 1, label);
    // The type identifier is cut off here, so a body decoder sees its own first octet at index 0
    // and must cope with an empty view.
    row->body(*this, direction, addressFormat, fields.slice(1, fields.size()));
}

// Serves the confirmation packets for clear, reset, interrupt and restart; whatever follows their
// type is shown undecoded.
void X25PL::ProtocolOutputX25Trailer(ls::ByteReader body) { OctetLines(body); }

void X25PL::ProtocolOutputX25Interrupt(ls::ByteReader body) {
    // Avoids a heading with nothing below it.
    if (body.empty()) return;
    Heading("  Interrupt user data:");
    OctetLines(body);
}

void X25PL::ProtocolOutputX25DiagnosticPacket(uint32_t direction, ls::ByteReader body) {
    if (body.empty()) return;
    ProtocolOutputX25Diagnostic(body.at(0));
    const ls::ByteReader rest = body.slice(1, body.size());
    // The number of octets behind the diagnostic code selects the form: two are read as GFI and
    // logical channel, three as a complete packet header, and any other number is shown as octet
    // lines.
    if (rest.size() == 2) {
        const uint8_t gfi = rest.at(0);
        const uint8_t lcn = rest.at(1);
        AddOctetBits(gfi, 1, "  octet ");
        // Called for its line only; the modulus is not needed, as no sequence numbers follow.
        ProtocolOutputX25GFI(gfi);
        Detail("   Logical channel group number: ");
        DetailNumber(gfi & 0x0F, 2);
        AddOctetBits(lcn, 0, "  Logical channel number: ");
        DetailNumber(lcn, 3);
    } else if (rest.size() == 3) {
        Heading("  Header information from the erroneous DTE packet");
        // The nested header is decoded as a packet of its own, behind what
        // is written so far; the output of this packet is restored after it.
        char* const savedOut = out;
        const uint32_t savedCapacity = outCapacity;
        // The recursion ends after one level. The nested packet has three octets, so nothing is
        // left behind its type, and if that type is again 0xF1 the inner call gets an empty body
        // and returns at once.
        ProtocolOutputX25PLP(direction, rest.data(), 3, OutEnd(), OutRoom());
        SetOutput(savedOut, savedCapacity);
    } else {
        OctetLines(rest);
    }
}
