/*
 * Turns one trace frame at a time into text. The frame entry sets the output, dumps the raw record
 * if the options ask for it, joins a long frame kept in two pieces and picks a decoder by the
 * table row of the B2 protocol. The layer-3 entry picks by the row of the B3 protocol and passes
 * signalling on by its first octet. Sibling decoders are separate objects writing into the same
 * text, so the frame entry hands them its current end and remaining room. Layer 3 returns the
 * octets left over, which its caller may then show itself.
 */
#include "Protos.h"

#include <cstring>
#include <new>

#include "BProtocols.h"
#include "BoundedText.h"
#include "ByteReader.h"
#include "DSS1.h"
#include "PPProtocol.h"
#include "ProtocolTags.h"
#include "Q2110.h"
#include "Q2931.h"
#include "TR6.h"
#include "X25PL.h"

using ls::bproto::B2Kind;
using ls::bproto::B2Protocol;
using ls::bproto::B3Kind;
using ls::bproto::B3Protocol;

Protos::Protos(ls::DecoderContext* ctx) : ProtocolOutputLine(ctx) {
    protocolTag = ls::tag::kGeneral;
    detailLevel = 255;
    // Created in this order; one that cannot be created stays null.
    x25 = new (std::nothrow) X25PL(ctx);
    dss1 = new (std::nothrow) DSS1(ctx);
    dss2 = new (std::nothrow) Q2931(ctx);
    tr6 = new (std::nothrow) TR6(ctx);
    ppp = new (std::nothrow) PPProtocol(ctx);
    sscop = new (std::nothrow) Q2110(ctx);
}

// Each pointer is nulled right after its delete, so Dss1(), Dss2() and Ppp() return null rather
// than a freed decoder while the others are still being destroyed. Deleting one that was never
// created does nothing.
Protos::~Protos() {
    delete x25;
    x25 = nullptr;
    delete dss1;
    dss1 = nullptr;
    delete dss2;
    dss2 = nullptr;
    delete tr6;
    tr6 = nullptr;
    delete ppp;
    ppp = nullptr;
    delete sscop;
    sscop = nullptr;
}

// A decoder that could not be created gives null here, as the conversion to the base type keeps
// null; the same holds for Dss2() and Ppp().
ls::Dss1Entries* Protos::Dss1() { return dss1; }

ls::Dss2Entries* Protos::Dss2() { return dss2; }

ls::PppEntries* Protos::Ppp() { return ppp; }

// The flush puts the name out on its own line before the hex rows start.
void Protos::NamedDump(const char* name, const uint8_t* data, uint16_t length) {
    Detail(name);
    FlushLine();
    HexRows(data, length);
}

void Protos::ProtocolOutputHDLC(char* text, uint16_t b2, uint16_t b3, uint32_t l2Flags, uint32_t direction,
                                const uint8_t* data, uint16_t length, uint16_t tailLength, uint16_t frameLength,
                                uint32_t capacity) {
    // Set afresh for each frame, because the last one may have left the tag and level of its table
    // row here.
    protocolTag = ls::tag::kGeneral;
    detailLevel = 255;
    SetOutput(text, text ? capacity : 0);
    const ZOLMProtokollDekodieren& o = *options;
    if (!data) length = 0;
    struct FrameScope {
        // Cleared by the destructor because the method returns from several places; a flag left
        // set would make a later layer-3 call from outside ignore the output it is given.
        bool& flag;
        explicit FrameScope(bool& f) : flag(f) { flag = true; }
        ~FrameScope() { flag = false; }
    } scope(inFrame_);

    // A line left pending by the last frame goes out first when this frame
    // writes no layer-2 text of its own.
    const B2Protocol* row = ls::bproto::FindB2(b2);
    if (!LineEmpty() && row) {
        // A row without a level option is never off.
        const bool levelOff = row->level && o.*(row->level) == 0;
        bool ownTextOff = false;
        switch (row->kind) {
        case B2Kind::kSummary: ownTextOff = levelOff; break;
        case B2Kind::kFax:
        case B2Kind::kSscop: ownTextOff = levelOff && ls::bproto::B3Shows(o, b3, false); break;
        default: break;
        }
        if (ownTextOff) FlushLine();
    }

    const bool raw = o.DisplayFlags & ls::display::kTotalTraceData;
    if (length == 0) {
        AddText(1, " No protocol data block found !");
        if (raw) {
            LineAppendF("Length: %d tailLength: %d frameLength: %d", length, tailLength, frameLength);
            AppendLine(line);
        }
        return;
    }

    if (raw) {
        FlushLine();
        LineAppendF("Length: %d tailLength: %d frameLength: %d", length, tailLength, frameLength);
        AppendLine(line);
        // For a length of 100 and a tailLength of 20, this dumps octets 0 to 79 as the front and
        // 80 to 99 as the tail. The test keeps the subtraction from going below zero.
        if (tailLength != 0 && tailLength <= length) {
            AddText(1, "Front");
            HexRows(data, uint16_t(length - tailLength));
            AddText(1, "Tail");
            HexRows(data + length - tailLength, tailLength);
        }
        AddText(1, "Total Data Output");
        HexRows(data, length);
    }

    // A record that claims more tail than it holds is taken as it stands.
    if (tailLength > length) {
        tailLength = length;
        // With both lengths equal the joining below is skipped, and SSCOP gets the whole record as
        // its tail.
        frameLength = length;
    }
    // Long frames: the record holds the frame's first tailLength octets and,
    // at its end, the frame's last frameLength - tailLength octets.
    if (tailLength != 0 && tailLength < frameLength) {
        if (length > frameLength) {
            // For a length of 300, a tailLength of 100 and a frameLength of 250, back is 150:
            // octets 0 to 99 and 150 to 299 become one frame of 250. The buffer holds any 16-bit
            // frameLength, and the two source ranges cannot overlap because length exceeds their
            // sum.
            const uint16_t back = uint16_t(frameLength - tailLength);
            memcpy(joined_, data, tailLength);
            memcpy(joined_ + tailLength, data + length - back, back);
            data = joined_;
            length = frameLength;
            tailLength = frameLength;
        }
        if (length == frameLength) tailLength = length;
        // The record is shorter than the frame it came from, so the frame is taken to be no longer
        // than its tail. From here on only the SSCOP call uses these two lengths.
        if (frameLength > length) frameLength = tailLength;
    }

    if (!row) {
        AddText(0, "Unknown B2 protocol: ");
        LineAppendF("%d", b2);
        HexRows(data, length);
        FlushLine();
        return;
    }

    if (row->kind == B2Kind::kSscop) {
        // The PDU is decoded from its end, so the pointer goes to the last tailLength octets; with
        // no tail length, or no decoder, the frame is dumped.
        if (tailLength != 0 && sscop)
            sscop->ProtocolOutputQ2110(data + length - tailLength, data, tailLength, frameLength, b2, b3, direction,
                                       OutEnd(), OutRoom());
        else HexRows(data, length);
        return;
    }

    // Levels 0 and 1 go on to the table row below; the detailed decoder takes over from level 2.
    if (b2 == ls::bproto::kB2Q921 && o.Q921Level > 1) {
        ProtocolOutputQ921(data, length, b2, b3, l2Flags, direction);
        return;
    }

    protocolTag = row->tag;
    // A row without a level option keeps the 255 set at entry.
    if (row->level) detailLevel = o.*(row->level);
    switch (row->kind) {
    case B2Kind::kSummary: Layer2Summary(data, length, b2, b3, l2Flags, direction); break;
    case B2Kind::kTransparent:
        if (detailLevel == 0) break;
        DetailClose("TRANSPARENT_L2");
        FlushLine();
        // A result of 0 is what selects PPP here. The name line is flushed first, so that OutEnd()
        // and OutRoom() are taken after it.
        if (o.PPPAutoDetect && ppp && ppp->IsProtocolPPP(data, length, b2) == 0)
            ppp->ProtocolOutputPPP(data, length, (direction & 0x1000) ? 1 : 0, b2, b3, OutEnd(), OutRoom());
        else HexRows(data, length);
        break;
    case B2Kind::kNamedDump: NamedDump(row->dumpName, data, length); break;
    case B2Kind::kFax:
        if (detailLevel == 0) break;
        DetailClose("T30 Fax G3 layer 2");
        FlushLine();
        ProtocolOutputFax(data, length);
        break;
    case B2Kind::kPpp:
        // PPP applies its own level; without the PPP decoder the frame is dropped.
        if (ppp) ppp->ProtocolOutputPPP(data, length, (direction & 0x1000) ? 1 : 0, b2, b3, OutEnd(), OutRoom());
        break;
    case B2Kind::kSscop: break;
    }
}

uint16_t Protos::ProtocolOutputLayer3(const uint8_t* data, uint16_t length, uint16_t b2, uint16_t b3,
                                      uint32_t direction, char* text, uint32_t capacity) {
    if (!inFrame_) SetOutput(text, text ? capacity : 0);
    const ZOLMProtokollDekodieren& o = *options;
    if (!data) length = 0;

    const B3Protocol* row = ls::bproto::FindB3(b3);
    if (!row) {
        // The dump closes the line (at level 0 the flush does).
        AddText(0, "Unknown B3 protocol: ");
        LineAppendF("%d ", b3);
        HexRows(data, length);
        FlushLine();
        // The field has been dumped here, so nothing is reported as left over and the caller does
        // not show it again.
        return 0;
    }
    const bool on = !row->level || o.*(row->level);
    switch (row->kind) {
    case B3Kind::kTransparent:
        if (on) ProtocolOutputTransparentB3(data, length);
        return 0;
    case B3Kind::kT90:
        if (on) ProtocolOutputT90NL(direction, data, length, text, capacity);
        return 0;
    case B3Kind::kX25:
        // Without the X.25 packet layer the field is dropped.
        if (on && x25) x25->ProtocolOutputX25PLP(direction, data, length, text, capacity);
        return 0;
    case B3Kind::kNamedDump:
        if (on) NamedDump(row->dumpName, data, length);
        return 0;
    case B3Kind::kSignalling: return Signalling(data, length, b3, direction, text, capacity);
    }
    return 0;
}

// D-channel signalling by its protocol discriminator. A decoder whose
// option is off writes nothing; one that is not there consumes nothing.
uint16_t Protos::Signalling(const uint8_t* data, uint16_t length, uint16_t b3, uint32_t direction, char* text,
                            uint32_t capacity) {
    const ZOLMProtokollDekodieren& o = *options;
    // Returns before the discriminator is read, as an empty field has no first octet.
    if (length == 0) return 0;
    const uint8_t pd = data[0];
    if (pd == SignallingDecoderBase::kDss2Discriminator) {
        if (!o.Q2931Level) return 0;
        // The full length tells the caller that nothing was consumed, while the 0 for a
        // switched-off option keeps the field from being shown as a remainder.
        if (!dss2) return length;
        return dss2->ProtocolOutputQ2931(data, length, direction, text, capacity, b3);
    }
    if (!o.DSS1Decoding) return 0;
    // DSS1 is the fallback: it gets every discriminator that neither the DSS2 test above nor this
    // one claims.
    if (SignallingDecoderBase::IsTr6Discriminator(pd, o))
        return tr6 ? tr6->ProtocolOutputTR6(data, length, direction, text, capacity, b3) : length;
    if (!dss1) return length;
    return dss1->ProtocolOutputDSS1(data, length, direction, text, capacity);
}
