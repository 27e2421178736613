// The multilink header: beginning and ending bits, the sequence number in
// its long (24-bit) or short (12-bit) form, and the fragment.
#include "PPProtocol.h"
#include "PppMembers.h"
#include "ProtocolTags.h"

using ppp::Text;

MPProtocol::MPProtocol(ls::DecoderContext* context) : PPPDecoderBase(context, ls::tag::kMultilink) {}

// Prints the two fragment bits, then the sequence number in the form chosen by
// shortSequenceNumbers, then the fragment. Null or empty input yields just the line break.
void MPProtocol::ProtocolOutputMP(const uint8_t* data, uint16_t len, char* text, uint32_t capacity, uint8_t teSide) {
    Entry entry(*this, text, capacity);
    AddText(0, "\n");
    if (!data || len == 0) return;
    const uint8_t o = data[0];
    AddOctetBits(o, 1, "  MP Header");
    BitLine(o, 8, 8, "   ", o & 0x80 ? "Beginning Fragment" : "Not the Beginning Fragment");
    BitLine(o, 7, 7, "   ", o & 0x40 ? "Ending Fragment" : "Not the Ending Fragment");
    uint16_t fragment;
    if (shortSequenceNumbers) {
        // Bits 6 and 5 are unused in the short form and are shown only when set.
        if (o & 0x30) {
            AddBitRange(o, 6, 5, 0, "   ");
            LineAppend(Text().s("reserved ").x(o & 0x30, 2).s(" Hex"));
            CloseLine();
        }
        if (len < 2) return;
        // The low four bits of the first octet are the top of the number: 83 45 gives 0x345, or
        // 837.
        ValueLine("   Sequence Number: ", Text().d(uint32_t((o & 0x0F) << 8 | data[1]), 3));
        fragment = 2;
    } else {
        if (o & 0x3F) {
            AddBitRange(o, 6, 1, 0, "   ");
            LineAppend(Text().s("reserved ").x(o & 0x3F, 2).s(" Hex"));
            CloseLine();
        }
        if (len < 2) return;
        // Two or three octets can't hold the 24-bit number, so those present are shown one by one
        // and no fragment is looked for.
        if (len < 4) {
            for (uint16_t i = 1; i < len; ++i) AddOctetBits(data[i], 1, "  Sequence Number");
            return;
        }
        ValueLine("   Sequence Number: ", Text().d(uint32_t(data[1]) << 16 | uint32_t(data[2]) << 8 | data[3]));
        fragment = 4;
    }
    if (len <= fragment) return;
    const uint8_t* f = data + fragment;
    const uint16_t n = uint16_t(len - fragment);
    // Only the first fragment of a packet starts with a protocol field.
    PPProtocol* owner = (o & 0x80) ? Reached(context) : nullptr;
    // A later fragment, or one without an owner, starts at an arbitrary point of the packet or
    // can't be dispatched, so it stays octets.
    if (owner) owner->FragmentField(*this, teSide, f, n);
    else AddOctetLines(f, n);
}
