// The shared output forms, field printers, packet entry and option walk of
// the PPP family, and the road back to the PPP frame decoder.
#include "PPPDecoderBase.h"

#include <cstring>

#include "BoundedText.h"
#include "DecoderContext.h"

namespace ppp {

// Turns header fields and option octets into text for the PPP-family decoders, adding to a pending
// line that each decoder holds. An Entry points a decoder at a caller's buffer and resets its
// per-packet fields; the printers run while it lives, and its destructor puts the former buffer
// back. NamedPacketHeader shows code, identifier and length in that order and gives the offset of
// the body, for which ConfigureBody picks the printer. A field cut short by the end of the data is
// shown octet by octet. PassLine and ReenterDispatch lead from one decoder to another.
Text& Text::d(uint32_t v, unsigned width) {
    // With room for all of its digits the value is written in place.
    if (width <= 10 && n_ + 11 < sizeof b_) {
        n_ = size_t(ls::PutDecimal(b_ + n_, v, width) - b_);
        b_[n_] = 0;
        return *this;
    }
    char digits[32];
    // A 32-bit value has at most 10 digits, so capping the padding at 24 keeps the result inside
    // the 32-character scratch array. The copy below then cuts it at the end of the buffer.
    const char* end = ls::PutDecimal(digits, v, width < 24 ? width : 24);
    for (const char* q = digits; q < end && n_ + 1 < sizeof b_; ++q) b_[n_++] = *q;
    b_[n_] = 0;
    return *this;
}

} // namespace ppp

using ppp::Text;

PPPDecoderBase::PPPDecoderBase(ls::DecoderContext* context, uint16_t tag) : ProtocolOutputLine(context) {
    protocolTag = tag;
    detailLevel = options->PPPLevel;
}

// The initialisers save the decoder's current output before SetOutput replaces it, which is what
// lets an inner entry on the same object restore the outer one. A null text gets room 0 whatever
// the caller passed.
PPPDecoderBase::Entry::Entry(PPPDecoderBase& decoder, char* text, uint32_t room)
    : d(decoder), out(decoder.out), capacity(decoder.outCapacity) {
    d.detailLevel = d.options->PPPLevel;
    d.SetOutput(text, text ? room : 0);
    d.lastLength = 0;
    d.currentCode = 0;
}

PPPDecoderBase::Entry::~Entry() { d.SetOutput(out, capacity); }

void PPPDecoderBase::PassLine(PPPDecoderBase& to) {
    // Without this test a decoder handing the line to itself would append the line to itself and
    // then clear it, losing the text.
    if (&to == this) return;
    if (!LineEmpty()) to.LineAppend(line);
    ClearLine();
}

void PPPDecoderBase::ReenterDispatch(uint16_t protocol, uint8_t teSide, const uint8_t* data, uint16_t len) {
    // Each link on the way to the PPP entries may be null; the data are then listed as octets
    // rather than dropped.
    ls::FrameDecoderEntry* frame = context ? context->FrameDecoder() : nullptr;
    if (ls::PppEntries* entries = frame ? frame->Ppp() : nullptr) {
        entries->DispatchProtocolPPP(protocol, teSide, data, len, OutEnd(), OutRoom());
        return;
    }
    OctetLines(data, len);
}

void PPPDecoderBase::HighOctetLine(uint8_t octet, const char* label) {
    AddOctetBits(octet, 0, label);
    if (AboveSummary()) LineAppendDecimal(octet, 1);
    CloseLine();
}

void PPPDecoderBase::NumberedOctetLines(const uint8_t* p, uint16_t n, const char* label, const char* suffix) {
    static const char* const kOrdinals[] = {" 1st", " 2nd", " 3rd", " 4th", " 5th", " 6th", " 7th"};
    // The bound of 7 keeps the index inside kOrdinals, so octets past the seventh are not shown.
    for (uint16_t i = 0; i < n && i < 7; ++i) AddOctetBits(p[i], 1, Text().s(label).s(kOrdinals[i]).s(suffix));
}

void PPPDecoderBase::OutputIPv4Address(const uint8_t* p, uint16_t n, const char* label) {
    if (n < 4) {
        NumberedOctetLines(p, n, label);
        return;
    }
    PadDetail(9);
    LineAppend(Text().s(label).s(": ").d(p[0]).c('.').d(p[1]).c('.').d(p[2]).c('.').d(p[3]));
    CloseLine();
    // Octets beyond the address are listed too, so a field longer than four octets loses nothing;
    // with exactly four, OctetLines gets 0 and adds nothing.
    OctetLines(p + 4, n - 4u);
}

void PPPDecoderBase::OutputValue24(const uint8_t* p, uint16_t n, const char* label) {
    if (n < 3) {
        NumberedOctetLines(p, n, label);
        return;
    }
    // The first octet is the most significant: 00 80 C2 gives 32962, shown with 0080C2 as its
    // hexadecimal form.
    const uint32_t v = uint32_t(p[0]) << 16 | uint32_t(p[1]) << 8 | p[2];
    PadDetail(9);
    LineAppend(Text().s(label).s(": ").d(v).c(' ').x(v, 6).c('H'));
    CloseLine();
    OctetLines(p + 3, n - 3u);
}

uint16_t PPPDecoderBase::OutputPacketLength(const uint8_t* length, uint16_t n, uint16_t packetLength) {
    if (n == 0) return 0;
    if (n == 1) {
        HighOctetLine(length[0], "   Length octet high: ");
        return 1;
    }
    const uint16_t L = uint16_t(length[0] << 8 | length[1]);
    // Stored only when both octets are present; with a single octet lastLength keeps the 0 that
    // Entry gave it.
    lastLength = L;
    PadDetail(9);
    Detail("   Length: ");
    if (AboveSummary()) LineAppendDecimal(L, 5);
    else if (Summary()) LineAppendDecimal(L, 1);
    CloseLine();
    // The length is compared but never used to limit the data: 00 0A in a packet of 8 octets gives
    // 10 and adds this heading, and decoding goes on with the octets present.
    if (L > packetLength) Heading("Length of packet too big for saved data");
    return 2;
}

void PPPDecoderBase::OutputMagicNumber(const uint8_t* p, uint16_t n, uint16_t indent) {
    if (n < 4) {
        NumberedOctetLines(p, n, "    Magic-Number");
        return;
    }
    const uint32_t v = uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3];
    PadDetail(uint16_t(indent + 9));
    Detail("Magic-Number:");
    LineAppend(Text().s(" Dec: ").d(v).s("  HEX: ").x(v, 8).c('H'));
    CloseLine();
}

void PPPDecoderBase::OutputLinkDiscriminator(const uint8_t* p, uint16_t n) {
    if (n == 0) return;
    if (n == 1) {
        HighOctetLine(p[0], "    Link Discriminator field high: ");
        return;
    }
    ValueLine("    Link Discriminator: ", Text().c(' ').d(uint32_t(p[0] << 8 | p[1]), 5));
    OctetLines(p + 2, n - 2u);
}

void NCPDecoderBase::OutputRejectedPacket(const uint8_t* data, uint16_t n) {
    Heading("   Rejected-Packet:");
    OctetLines(data, n);
}

void NCPDecoderBase::OutputPacketData(const uint8_t* data, uint16_t n) {
    Heading("   Data:");
    OctetLines(data, n);
}

void PPPDecoderBase::UnknownValue(uint8_t value, const char* detail, bool hex, const char* summary) {
    if (AboveSummary()) {
        Text t;
        t.s(detail).d(value, 3);
        if (hex) t.s("  HEX: ").x(value, 2).c('H');
        LineAppend(t);
        CloseLine();
    } else if (Summary()) {
        // The summary text stays on the pending line without closing it, so that later summary
        // fields follow on the same line. At level 0 neither branch runs.
        LineAppend(Text().s(summary).d(value, 3));
    }
}

uint16_t PPPDecoderBase::ProtocolNumberField(const uint8_t* p, uint16_t n, const Field& labels, uint16_t& protocol) {
    // The low bit of the first octet marks the last octet of the field: 21 is the whole number
    // 0x0021, while C0 is even and needs its successor, C0 21 giving 0xC021. The octet is read
    // before n is looked at, so the caller must pass at least one.
    if (p[0] & 1) {
        AddOctetBits(p[0], 0, labels.oneOctet);
        protocol = p[0];
        return 1;
    }
    if (n == 1) {
        HighOctetLine(p[0], labels.high);
        return 0;
    }
    PadDetail(9);
    // The line is left open here, since the caller still appends the number and its name.
    Detail(labels.twoOctets);
    protocol = uint16_t(p[0] << 8 | p[1]);
    return 2;
}

uint16_t PPPDecoderBase::NamedPacketHeader(const uint8_t* p, uint16_t len, const ppp::NameRow* code, const Formats& f) {
    AddText(0, "\n");
    if (!p || len == 0) return 0;
    currentCode = p[0];
    AddOctetBits(p[0], 0, "  Code: ");
    if (code) NamePair(*code);
    else UnknownValue(p[0], "Unknown Code Type Dec: ", f.unknownHex, f.unknownSummary);
    if (len == 1) return 0;
    if (f.paddedIdentifier) OctetLine(p[1], "  Identifier:", Text().c(' ').d(p[1], 3).c(' '));
    else OctetLine(p[1], "  Identifier: ", Text().d(p[1], 3));
    if (len == 2) return 0;
    OutputPacketLength(p + 2, uint16_t(len - 2), len);
    // A packet of four octets or fewer has no body, and 0 tells the caller to stop. The offset
    // depends on the octets present and not on the Length field.
    return len > 4 ? 4 : 0;
}

// The options of codes 1 to 4 go through the virtual DecodeOption, so each protocol supplies its
// own walk. On false nothing has been printed, and the caller can handle the code itself.
bool NCPDecoderBase::ConfigureBody(uint8_t code, const uint8_t* body, uint16_t n) {
    switch (code) {
    case 1:
    case 2:
    case 3:
    case 4: DecodeOption(body, n); return true;
    case 5:
    case 6: OutputPacketData(body, n); return true;
    case 7: OutputRejectedPacket(body, n); return true;
    default: return false;
    }
}

void PPPDecoderBase::UnknownOption(uint8_t type, const OptionNames& names) {
    UnknownValue(type, " Unknown Optional Code Type Dec: ", names.unknownHex, " Unk. Opt. Code: ");
}
