#include "Protos.h"

#include <cstring>
#include <new>

#include "BoundedText.h"
#include "ByteReader.h"
#include "DSS1.h"
#include "Q2110.h"

namespace {

constexpr uint16_t kB3Sig = 0xC001;       // D-channel signalling
constexpr uint16_t kB2SscopOld = 0xC001;  // SSCOP, older numbering
constexpr uint16_t kB2Sscop = 13;

} // namespace

Protos::Protos(ls::DecoderContext* ctx) : ProtocolOutputLine(ctx) {
    protocolTag = 255;
    detailLevel = 255;
    // Created in this order; one that cannot be created stays null. The X.25
    // packet layer, the DSS2 and 1TR6 decoders and the PPP decoder are not
    // linked into this build and stay null.
    dss1 = new (std::nothrow) DSS1(ctx);
    sscop = new (std::nothrow) Q2110(ctx);
}

Protos::~Protos() {
    x25 = nullptr;
    delete dss1;
    dss1 = nullptr;
    dss2 = nullptr;
    tr6 = nullptr;
    ppp = nullptr;
    delete sscop;
    sscop = nullptr;
}

ls::Dss1Entries* Protos::Dss1() { return dss1; }

ls::Dss2Entries* Protos::Dss2() { return nullptr; }

char* Protos::OutEnd() const { return out ? out + ls::BoundedLength(out, outCapacity) : nullptr; }

uint32_t Protos::Room() const { return out ? ls::RoomLeft(out, outCapacity) : 0; }

void Protos::NamedDump(const char* name, const uint8_t* data, uint16_t length) {
    AddField(0, name, 0, 2);
    FlushLine();
    HexDump(data, length, 1, 0);
}

void Protos::ProtocolOutputHDLC(char* text, uint16_t b2, uint16_t b3, uint32_t l2Flags, uint32_t direction,
                                const uint8_t* data, uint16_t length, uint16_t tailLength, uint16_t frameLength,
                                uint32_t capacity) {
    protocolTag = 255;
    detailLevel = 255;
    SetOutput(text, text ? capacity : 0);
    const ZOLMProtokollDekodieren& o = *options;
    if (!data) length = 0;
    struct FrameScope {
        bool& flag;
        explicit FrameScope(bool& f) : flag(f) { flag = true; }
        ~FrameScope() { flag = false; }
    } scope(inFrame_);

    // A line left pending by the last frame goes out first when this frame
    // writes no layer-2 text of its own.
    if (!LineEmpty()) {
        bool layer3Shows = (b3 == 0 && o.TransparentB3Level) || (b3 == kB3Sig && (o.DSS1Decoding || o.Q2931Level)) ||
                           ((b3 == 2 || b3 == 3 || b3 == 0x8002) && o.X25Level) || (b3 == 1 && o.T90Level);
        bool ownTextOff = false;
        switch (b2) {
        case 8: ownTextOff = o.Q921Level == 0; break;
        case 0: ownTextOff = o.X75Level == 0; break;
        case 9: case 10: case 11: ownTextOff = o.V120Level == 0; break;
        case 4: ownTextOff = o.FaxLevel == 0 && layer3Shows; break;
        case kB2Sscop: case kB2SscopOld: ownTextOff = o.Q2110Level == 0 && layer3Shows; break;
        default: break;
        }
        if (ownTextOff) FlushLine();
    }

    const bool raw = o.DisplayFlags & 1;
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
        if (tailLength != 0 && tailLength <= length) {
            AddText(1, "Front");
            HexDump(data, uint16_t(length - tailLength), 1, 0);
            AddText(1, "Tail");
            HexDump(data + length - tailLength, tailLength, 1, 0);
        }
        AddText(1, "Total Data Output");
        HexDump(data, length, 1, 0);
    }

    // A record that claims more tail than it holds is taken as it stands.
    if (tailLength > length) {
        tailLength = length;
        frameLength = length;
    }
    // Long frames: the record holds the frame's first tailLength octets and,
    // at its end, the frame's last frameLength - tailLength octets.
    if (tailLength != 0 && tailLength < frameLength) {
        if (length > frameLength) {
            const uint16_t back = uint16_t(frameLength - tailLength);
            memcpy(joined_, data, tailLength);
            memcpy(joined_ + tailLength, data + length - back, back);
            data = joined_;
            length = frameLength;
            tailLength = frameLength;
        }
        if (length == frameLength) tailLength = length;
        if (frameLength > length) frameLength = tailLength;
    }

    if (b2 == kB2Sscop || b2 == kB2SscopOld) {
        if (tailLength != 0 && sscop)
            sscop->ProtocolOutputQ2110(data + length - tailLength, data, tailLength, frameLength, b2, b3, direction,
                                       OutEnd(), Room());
        else
            HexDump(data, length, 1, 0);
        return;
    }

    if (b2 == 8 && o.Q921Level > 1) {
        ProtocolOutputQ921(data, length, b2, b3, l2Flags, direction);
        return;
    }

    switch (b2) {
    case 0:
        protocolTag = 75;
        detailLevel = o.X75Level;
        Layer2Summary(data, length, b2, b3, l2Flags, direction);
        break;
    case 1:
        protocolTag = 255;
        detailLevel = o.TransparentL2Level;
        if (detailLevel == 0) break;
        AddField(1, "TRANSPARENT_L2", 0, 2);
        FlushLine();
        // The PPP decoder is not part of this build: the frame is dumped.
        HexDump(data, length, 1, 0);
        break;
    case 2: NamedDump("SDLC", data, length); break;
    case 3: NamedDump("X25_LAPD", data, length); break;
    case 4:
        protocolTag = 30;
        detailLevel = o.FaxLevel;
        if (detailLevel == 0) break;
        AddField(1, "T30 Fax G3 layer 2", 0, 2);
        FlushLine();
        ProtocolOutputFax(data, length);
        break;
    case 5:
        // PPP applies its own level; without the PPP decoder the frame is dropped.
        break;
    case 6: NamedDump("TRANS_FRAME_ERROR ", data, length); break;
    case 7: NamedDump("MODEM_FULL_NEGOTIATION_L2", data, length); break;
    case 8:
        protocolTag = 921;
        detailLevel = o.Q921Level;
        Layer2Summary(data, length, b2, b3, l2Flags, direction);
        break;
    case 9: case 10: case 11:
        protocolTag = 120;
        detailLevel = o.V120Level;
        Layer2Summary(data, length, b2, b3, l2Flags, direction);
        break;
    case 12: NamedDump("X75_SLP_V42bis", data, length); break;
    default:
        AddText(0, "Unknown B2 protocol: ");
        LineAppendF("%d", b2);
        HexDump(data, length, 1, 0);
        FlushLine();
        break;
    }
}

uint16_t Protos::ProtocolOutputLayer3(const uint8_t* data, uint16_t length, uint16_t b2, uint16_t b3,
                                      uint32_t direction, char* text, uint32_t capacity) {
    if (!inFrame_) SetOutput(text, text ? capacity : 0);
    const ZOLMProtokollDekodieren& o = *options;
    if (!data) length = 0;

    auto named = [&](const char* name) {
        NamedDump(name, data, length);
        return uint16_t(0);
    };

    switch (b3) {
    case 0:
        if (o.TransparentB3Level) ProtocolOutputTransparentB3(data, length);
        return 0;
    case 1:
        if (o.T90Level) ProtocolOutputT90NL(direction, data, length, text, capacity);
        return 0;
    case 2: case 3: case 0x8002:
        // Without the X.25 packet layer the field is dropped.
        return 0;
    case 4: return o.FaxLevel ? named("T30_FAX_G3_L3") : 0;
    case 5: return o.FaxLevel ? named("T30_FAX_G3_L3_EXTENDED") : 0;
    case 6: return named("XXX_RESERVED_XXX");
    case 7: return named("MODEM_L3");
    case kB3Sig: {
        if (length == 0) return 0;
        const uint8_t pd = data[0];
        if (pd == 0x09) return o.Q2931Level ? length : 0;
        if (!o.DSS1Decoding) return 0;
        const bool tr6 = (pd == 0x40 || pd == 0x41) && o.NationalISDN == 1;
        // A signalling decoder that is not there consumes nothing.
        if (tr6 || !dss1) return length;
        return dss1->ProtocolOutputDSS1(data, length, direction, text, capacity);
    }
    default:
        // The dump closes the line (at level 0 the flush does).
        AddText(0, "Unknown B3 protocol: ");
        LineAppendF("%d ", b3);
        HexDump(data, length, 1, 0);
        FlushLine();
        return 0;
    }
}
