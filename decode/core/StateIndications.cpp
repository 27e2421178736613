// State indications of the trace source: line, channel and device states,
// lost elements, errors and debug information.
#include <cstdio>

#include "RecordDecoders.h"

namespace ls::core {
namespace {

// The name line, the common line and the short-record line of a record that
// does not hold the fields its layout places at fixed offsets.
void ShortRecord(FrontEnd& z, const char* name, const Record& r) {
    NameLine(z, name, r);
    ShortRecordLine(z);
}

// A party-number field of at most `max` octets at `off` whose length octet is
// at `lenOff`, formatted into `buf`; only octets the record holds are read.
const char* Party(const Record& r, uint32_t lenOff, uint32_t off, uint32_t max, char* buf, uint32_t room) {
    // A record that ends before the length octet counts as length 0. Three limits then apply in
    // turn: the declared length, the field's maximum and what the record still holds. A declared
    // 30 with `max` 21 becomes 21; with `off` 23 in a record of 30 octets only 7 remain, so 7 are
    // formatted.
    uint32_t n = r.Holds(lenOff, 1) ? r.U8(lenOff) : 0;
    if (n > max) n = max;
    // The comparison comes first because the subtraction is unsigned: with `off` behind the end it
    // would wrap to a huge count and lift the limit.
    const uint32_t avail = off < r.size ? r.size - off : 0;
    if (n > avail) n = avail;
    // Terminated before anything else, so that an absent or empty number yields "" and callers can
    // pass the result straight to a %s.
    buf[0] = 0;
    if (n) FrontEnd::FormatPartyNumber(buf, room, r.data + off, uint16_t(n));
    return buf;
}

// Writes the class as a name for 1 and 2 and as a number otherwise. SbusLineState calls it only
// for a nonzero class, while InterfaceAndLineState passes 0 on as well, which appears as "0".
void Priority(FrontEnd& z, uint32_t priority) {
    if (priority == 1) Direct(z, "Signalling");
    else if (priority == 2) Direct(z, "X.31");
    else DirectF(z, "%01d", int32_t(priority));
}

// With the option off, the record is still reported as a protocol trace frame, not as kSuppressed:
// that code belongs to maintenance records. The caller therefore cannot tell a hidden line state
// from a shown one by the result.
uint32_t SbusLineState(FrontEnd& z, const Record& r) {
    if (!z.opt.ShowLineStates) return kProtocolTrace;
    // The last fixed field is the counter at 18 to 21, hence 22 octets.
    if (!r.Holds(0, 22)) {
        ShortRecord(z, "SBUS_LINE_STATE", r);
        return kProtocolTrace;
    }
    Stamp(z, r.U32(18));
    DirectF(z, "%02d ", r.U16(10));
    Direct(z, r.U16(12) == 0 ? "TE " : "NT ");
    DirectF(z, "INFO %01d", r.U16(14));
    if (const uint16_t priority = r.U16(16)) {
        Direct(z, " Priority Class: ");
        Priority(z, priority);
    }
    return kProtocolTrace;
}

// The layout depends on the interface type at offset 16: up to three words follow it from offset
// 20. Like SbusLineState, it returns kProtocolTrace on every path, whether the record was shown,
// hidden or short.
uint32_t InterfaceAndLineState(FrontEnd& z, const Record& r) {
    if (!z.opt.ShowLineStates) return kProtocolTrace;
    const uint32_t type = r.U32(16);
    // The octets each type needs: type 0 has three words behind offset 20 (20 + 12 = 32), type 1
    // has two (28), types 2 and 3 have one (24). An unknown type needs only the type word itself,
    // as the rest is merely dumped. A new case below needs its length here too.
    const uint32_t need = type == 0 ? 32 : type == 1 ? 28 : type <= 3 ? 24 : 20;
    if (!r.Holds(0, need)) {
        ShortRecord(z, "INTERFACE_AND_LINE_STATE", r);
        return kProtocolTrace;
    }
    const uint16_t controller = r.U16(10);
    // Types 0 to 3 use `first`, but only types 0 and 1 use `second`; these are the types whose
    // required length covers it.
    const uint32_t first = r.U32(20), second = r.U32(24);
    Stamp(z, r.U32(12));
    switch (type) {
    case 0:
        DirectF(z, "BRI  %02d rInfo: %d xInfo: %d xPriorityClass: ", controller, int32_t(first), int32_t(second));
        Priority(z, r.U32(28));
        break;
    case 1:
        DirectF(z, "PRI  %02d localState: ", controller);
        if (first == 0) Direct(z, "lost frame alignment ");
        else if (first == 1) Direct(z, "multi frame alignment");
        else DirectF(z, "Unknown %d ", int32_t(first));
        Direct(z, " remoteState: ");
        if (second == 0) Direct(z, "not received");
        else DirectF(z, "Unknown %d ", int32_t(second));
        break;
    case 2:
        DirectF(z, "F25  %02d receiveSignalState: ", controller);
        if (first <= 1) Direct(z, first == 0 ? "RX Bad Signal" : "RX Good Signal");
        else DirectF(z, "Unknown %d ", int32_t(first));
        break;
    case 3: {
        static const char* const kStates[4] = {"RX loss of Signal", "RX Signal", "RX out of Lock", "RX Lock"};
        DirectF(z, "STM1 %02d receiveSignalAndClockState: ", controller);
        if (first < 4) Direct(z, kStates[first]);
        else DirectF(z, "Unknown %d ", int32_t(first));
        break;
    }
    default:
        DirectF(z, "Unk Interface: %02d  Cont: %02d", int32_t(type), controller);
        // An unknown type may end right behind the type word at 20 octets; then there is nothing
        // to dump.
        if (r.size > 20) Dump(z, r.data + 20, r.size - 20);
        break;
    }
    return kProtocolTrace;
}

// Reports the link state of a D-channel, with the address octets only while the state is not 0. A
// hidden record returns kSuppressed, a short one kMaint, because its short-record line is text to
// be shown. The other maintenance decoders below keep to the same two codes.
uint32_t DchannelLayer2State(FrontEnd& z, const Record& r) {
    if (!z.opt.ShowMaintMessages) return kSuppressed;
    if (!r.Holds(0, 22)) {
        ShortRecord(z, "DCHANNEL_LAYER2_STATE", r);
        return kMaint;
    }
    Stamp(z, r.U32(18));
    NameLine(z, "DCHANNEL_LAYER2_STATE", r);
    const uint16_t linkState = r.U16(14);
    LineF(z, 0, " Cont:%d llci:%d linkState:%d", r.U16(10), r.U16(12), linkState);
    if (linkState != 0) {
        // One octet carries two values: the lowest bit chooses "fixed" or "auto", the upper seven
        // are the number. 0x83 gives "fixed 65", 0x82 "auto 65". The sapi likewise sits in the
        // upper six bits of its octet, so 0xFC there gives 63.
        const uint8_t tei = r.U8(17);
        LineF(z, 0, " sapi:%d tei:", r.U8(16) >> 2);
        Line(z, 0, (tei & 1) ? "fixed" : "auto");
        LineF(z, 0, " %d", tei >> 1);
    }
    Line(z, 1, "");
    return kMaint;
}

// Only the first 22 octets are required. The two party numbers behind them are optional: Party
// checks each against the record's end, so a record of exactly 22 octets shows both as empty.
uint32_t BchannelLayer1State(FrontEnd& z, const Record& r) {
    if (!z.opt.ShowMaintMessages) return kSuppressed;
    if (!r.Holds(0, 22)) {
        ShortRecord(z, "BCHANNEL_LAYER1_STATE", r);
        return kMaint;
    }
    Stamp(z, r.U32(18));
    NameLine(z, "BCHANNEL_LAYER1_STATE", r);
    LineF(z, 1, " Cont:%d channelNum:%d switchState:%d Initiator:%d", r.U16(10), r.U16(12), r.U16(14), r.U16(16));
    // Two buffers are needed, since both numbers are formatted before the one LineF call prints
    // them.
    char called[64], calling[64];
    // Each number takes 22 octets, a length and up to 21 octets of content: called at 22 and 23 to
    // 43, calling at 44 and 45 to 65.
    LineF(z, 1, " Called:%s Calling:%s", Party(r, 22, 23, 21, called, sizeof called),
          Party(r, 44, 45, 21, calling, sizeof calling));
    return kMaint;
}

// The counter at 24 to 27 is the last field, so 28 octets are required and every field printed
// lies within them.
uint32_t DataTransferNotify(FrontEnd& z, const Record& r) {
    if (!z.opt.ShowMaintMessages) return kSuppressed;
    if (!r.Holds(0, 28)) {
        ShortRecord(z, "DATA_TRANSFER_NOTIFY", r);
        return kMaint;
    }
    Stamp(z, r.U32(24));
    DirectF(z, "Data transfer  Cont:%d channelNum:%d llci:%d notifySrc:%d direction:%d dataSize:%d", r.U16(10),
            r.U16(12), r.U16(14), r.U16(16), r.U16(18), r.S32(20));
    return kMaint;
}

// Here the counter stands behind the party numbers, at 71 to 74, so the full 75 octets are
// required before anything is shown.
uint32_t ResponderState(FrontEnd& z, const Record& r) {
    if (!z.opt.ShowMaintMessages) return kSuppressed;
    if (!r.Holds(0, 75)) {
        ShortRecord(z, "ZOLM_RESPONDER_STATE", r);
        return kMaint;
    }
    Stamp(z, r.U32(71));
    NameLine(z, "ZOLM_RESPONDER_STATE", r);
    LineF(z, 1, " Cont:%d Handle:%d operat:%d dir:%d channelNum:%d CIP:%d", r.U16(10), r.S32(12), r.U16(16), r.U16(18),
          r.U16(20), r.U16(22));
    char called[64], calling[64];
    // The calling field is wider than the called one: 24 octets from 47 to 70, which ends right
    // before the counter at 71. Called keeps 21 octets, from 25 to 45.
    LineF(z, 1, " Called:%s Calling:%s", Party(r, 24, 25, 21, called, sizeof called),
          Party(r, 46, 47, 24, calling, sizeof calling));
    return kMaint;
}

// Not governed by ShowMaintMessages: the record is written whatever the options say, and kCharging
// is returned even when it is short.
uint32_t ChargingInfoNotify(FrontEnd& z, const Record& r) {
    const uint16_t type = r.U16(18);
    // Type 1 carries a units word at 20 to 23 and so needs 24 octets; the others end with the type
    // at 18 and 19.
    if (!r.Holds(0, type == 1 ? 24 : 20)) {
        ShortRecord(z, "CHARGING_INFO_NOTIFY", r);
        return kCharging;
    }
    Stamp(z, r.U32(14));
    Direct(z, "CHARGING_INFO_NOTIFY | IND\n");
    DirectF(z, " Cont:%d channelNum:%d chargingType:%d", r.U16(10), r.U16(12), type);
    if (type == 1) DirectF(z, " dtagUnits1998:%d", r.S32(20));
    return kCharging;
}

// Reports a gap in the trace: the kind of element lost, how many, and the counters of the first
// and the last one. It has two stamps of its own within the text, so none is written ahead of the
// name line.
uint32_t TraceElementLost(FrontEnd& z, const Record& r) {
    if (!z.opt.ShowMaintMessages) return kSuppressed;
    if (!r.Holds(0, 22)) {
        ShortRecord(z, "TRACE_ELEMENT_LOST", r);
        return kMaint;
    }
    static const char* const kTypes[4] = {"  ELEMENT_TYPE_LOST_UNKNOWN", "  ELEMENT_TYPE_LOST_MISC",
                                          "  ELEMENT_TYPE_LOST_CAPI", " ELEMENT_TYPE_LOST_PROTOCOL"};
    NameLine(z, "TRACE_ELEMENT_LOST", r);
    const uint16_t type = r.U16(10);
    Line(z, 0, " elementType: ");
    if (type < 4) Line(z, 1, kTypes[type]);
    else LineF(z, 1, "Unknown %d", type);
    LineF(z, 1, " Number: %d", r.U16(12));
    Line(z, 1, " timeStampFirst: ");
    Stamp(z, r.U32(14));
    Line(z, 1, " timeStampLast:  ");
    Stamp(z, r.U32(18));
    return kMaint;
}

// Needs only the error code at 10 to 13. The text and the related reference number behind it are
// added when they are present.
uint32_t GeneralTraceError(FrontEnd& z, const Record& r) {
    if (!z.opt.ShowMaintMessages) return kSuppressed;
    if (!r.Holds(0, 14)) {
        ShortRecord(z, "GENERAL_TRACE_ERROR", r);
        return kMaint;
    }
    // Indexed by the error code, which starts at 1. Slot 0 is a null pointer that must not be
    // printed; the range test below sends code 0 to the "Unknown" line.
    static const char* const kErrors[6] = {nullptr,
                                           " Error unsupported version",
                                           " Error unsupported command",
                                           " Error unsupported parameter",
                                           " Error invalid parameter length",
                                           " Error command invalid crypt level"};
    NameLine(z, "GENERAL_TRACE_ERROR", r);
    const uint32_t code = r.U32(10);
    LineF(z, 0, " errorCode: %X", code);
    if (code >= 1 && code <= 5) Line(z, 1, kErrors[code]);
    else LineF(z, 1, " Unknown %d", int32_t(code));
    // 80 octets of text and the NUL.
    char text[81];
    if (*r.Text(14, 80, text, sizeof text)) Line(z, 1, text);
    // The number follows the text field (14 + 80 = 94) and takes two octets, so a fixed length
    // below 96 does not include it.
    if (r.fixedLength >= 96) LineF(z, 1, " relatedRefNumber: %d", r.U16(94));
    return kMaint;
}

uint32_t PnpAndPowerNotify(FrontEnd& z, const Record& r) {
    if (!z.opt.ShowMaintMessages) return kSuppressed;
    // Tested ahead of the length, so that a record of this direction gets its name line alone and
    // is not reported as short for lacking the state fields.
    if (r.Direction() == 3) {
        NameLine(z, "MAINT_MONITOR_PNP_AND_POWER_NOTIFY", r);
        return kMaint;
    }
    if (!r.Holds(0, 18)) {
        ShortRecord(z, "MAINT_MONITOR_PNP_AND_POWER_NOTIFY", r);
        return kMaint;
    }
    static const char* const kStates[3] = {" plugAndPowerState: Working", " plugAndPowerState: Removed",
                                           " plugAndPowerState: Power Down"};
    NameLine(z, "MAINT_MONITOR_PNP_AND_POWER_NOTIFY", r);
    LineF(z, 1, " internal Controller(ZOLM): %d  external Controller(CAPI): %d", r.U16(10), r.U16(12));
    const uint32_t state = r.U32(14);
    if (state < 3) Line(z, 1, kStates[state]);
    else LineF(z, 1, " plugAndPowerState: %d", int32_t(state));
    return kMaint;
}

// Walks a chain of blocks, each placed by the lengths before it: location, values, type word,
// variable part. Only the 23 octets up to the location length are required. Where the record ends
// early, decoding stops with what was written so far and still returns kMaint.
uint32_t DebugInfoNotify(FrontEnd& z, const Record& r) {
    if (!z.opt.ShowMaintMessages) return kSuppressed;
    if (!r.Holds(0, 23)) {
        ShortRecord(z, "MAINT_DEBUG_INFO_NOTIFY", r);
        return kMaint;
    }
    NameLine(z, "MAINT_DEBUG_INFO_NOTIFY", r);
    char source[9];
    LineF(z, 0, " SourceID: 0x%08X   SourceText: ", r.U32(10));
    Line(z, 1, r.Text(14, 8, source, sizeof source));

    const uint32_t locationLength = r.U8(22);
    LineF(z, 1, " Location length: %d", locationLength);
    // The id takes four octets, so both the declared length and the record must cover them. A
    // shorter location is passed over without an id line.
    if (locationLength > 3 && r.Holds(23, 4)) {
        static const char* const kLocations[3] = {"MAINT_DEBUG_INFO_LOCATION_ID_UNKNOWN",
                                                  "MAINT_DEBUG_INFO_LOCATION_ID_PDINFO",
                                                  "MAINT_DEBUG_INFO_LOCATION_ID_PDPNP"};
        const uint32_t id = r.U32(23);
        Line(z, 0, "  locationID:");
        if (id < 3) Line(z, 1, kLocations[id]);
        else LineF(z, 1, " Unknown 0x%08X", id);
    }
    // The blocks behind the location are read only as far as the record goes.
    const uint32_t valuesAt = 23 + locationLength;
    if (!r.Holds(valuesAt, 1)) return kMaint;
    const uint32_t valuesLength = r.U8(valuesAt);
    LineF(z, 1, " Values length: %d", valuesLength);
    // Whole 32-bit values only: a length of 10 gives 2 values. The 2 octets left over are not
    // shown, but `typeAt` below still steps over them because it uses the length in octets.
    const uint32_t values = valuesLength / 4;
    for (uint32_t i = 0; i < values && r.Holds(valuesAt + 1 + 4 * i, 4); ++i) {
        LineF(z, 0, " Value(%d): 0x%XH", i + 1, r.U32(valuesAt + 1 + 4 * i));
        // Breaks the row after value 5 and then after every fourth one: 9, 13, 17.
        if (i + 1 == 5 || (i + 1 > 5 && (i + 1 - 5) % 4 == 0)) Line(z, 1, "");
    }
    Line(z, 1, "");

    // With a location of 4 octets and values of 8, the values length is at 27, the type at 27 + 1
    // + 8 = 36 and the variable part at 40.
    const uint32_t typeAt = valuesAt + 1 + valuesLength;
    if (!r.Holds(typeAt, 4)) return kMaint;
    const uint32_t type = r.U32(typeAt);
    const uint32_t varAt = typeAt + 4;
    if (type == 0) {
        Line(z, 1, " Variable Part: UNDEFINED");
    } else if (type == 1) {
        // 28 is the fixed share: 23 octets up to the location length, 1 for the values length, 4
        // for the type. A total length of 60 with blocks of 4 and 8 leaves 20. Computed signed, as
        // a total length that is too small gives a negative number. It is only printed; the loop
        // below runs to the record's end.
        const int32_t declared = int32_t(r.totalLength) - int32_t(locationLength) - int32_t(valuesLength) - 28;
        LineF(z, 1, " Variable Part: MULTIPLE_TEXT Length: %d", declared);
        char text[FrontEnd::kLineSize];
        for (uint32_t p = varAt; p < r.size;) {
            r.Text(p, r.size - p, text, sizeof text);
            // The length is counted in the record, not in `text`, whose size is limited: the next
            // text is found even when this one is longer than the buffer.
            uint32_t n = 0;
            while (p + n < r.size && r.data[p + n]) ++n;
            Line(z, 1, text);
            p += n + 1; // the text and its NUL; an empty text is one octet
        }
    } else {
        LineF(z, 1, " Variable Part: Unknown 0x%08X", type);
    }
    return kMaint;
}

// Shows the four ATM blocks, which follow the configuration type at 32 and 33 in a fixed order.
// Their titles come from the position alone, so an empty block still has to be present as a zero
// length octet. The first block the record does not reach ends the output.
void AtmBlocks(FrontEnd& z, const Record& r) {
    uint32_t p = 34;
    // Each block is a length octet and that many octets; a field is shown
    // when the block's length and the record both cover it.
    auto field = [&](uint32_t n, uint32_t minLength, uint32_t off, uint32_t size) {
        // `minLength` is one less than the octets the block must have. For the bearer value, at
        // offset 5 with 4 octets, the block needs 8, so 7 is passed.
        return n > minLength && r.Holds(p + off, size);
    };
    for (int block = 0; block < 4; ++block) {
        static const char* const kTitles[4] = {"  BCHANNEL_INFO_USE_BB_EXT_VPI_VCI\n", "  BCIP\n",
                                               "  BCIP_AAL1_ADD_PARA\n", "  BCIP_BEARER_ADD_PARA\n"};
        if (!r.Holds(p, 1)) return;
        const uint32_t n = r.U8(p);
        Direct(z, kTitles[block]);
        DirectF(z, "   length: %d", n);
        switch (block) {
        case 0:
            if (field(n, 1, 1, 2)) DirectF(z, " channel: %d", r.U16(p + 1));
            if (field(n, 3, 3, 2)) {
                const uint16_t operation = r.U16(p + 3);
                DirectF(z, " operation: %d", operation);
                if (operation == 1) Direct(z, " (DCE) ");
                else if (operation == 0) Direct(z, " (DTE) ");
            }
            if (field(n, 5, 5, 2)) DirectF(z, " VPI: %d", r.U16(p + 5));
            if (field(n, 7, 7, 2)) DirectF(z, " VCI: %d\n", r.U16(p + 7));
            break;
        case 1:
            if (field(n, 3, 1, 4)) DirectF(z, " AAL value: %d", r.S32(p + 1));
            if (field(n, 7, 5, 4)) {
                // Bearer 0 has no name; its entry merely ends the line, as is done for values
                // above 5.
                static const char* const kBearers[6] = {"\n", " CBR\n", " VBRrt\n", " VBRnrt\n", " UBR\n", " ABR\n"};
                const uint32_t bearer = r.U32(p + 5);
                DirectF(z, " bearer value: %d", int32_t(bearer));
                Direct(z, bearer <= 5 ? kBearers[bearer] : "\n");
            }
            break;
        case 2:
            if (field(n, 0, 1, 1)) DirectF(z, " Subtype: %d", r.U8(p + 1));
            if (field(n, 1, 2, 1)) DirectF(z, " CBR Rate: %d", r.U8(p + 2));
            Direct(z, "\n");
            break;
        default: {
            // clang-format off
            static const char* const kRates[7] = {" Forw PCR: %d",  " Backw PCR: %d",   "\n   Forw SCR: %d",
                                                  " Backw SCR: %d", "   Forw MBS: %d", " Backw MBS: %d",
                                                  " Traffic Management Options: 0x%X H"};
            // clang-format on
            for (uint32_t i = 0; i < 7; ++i) {
                // Word i takes the block's octets 1 + 4i to 4 + 4i, so for i = 2 the block needs
                // 12 octets and the word starts at offset 9.
                if (!field(n, 3 + 4 * i, 1 + 4 * i, 4)) continue;
                char buf[64];
                snprintf(buf, sizeof buf, kRates[i], r.U32(p + 1 + 4 * i));
                Direct(z, buf);
            }
            Direct(z, "\n");
            break;
        }
        }
        // Steps by the declared length, not by the fields shown, so a block with extra octets does
        // not shift the next one. A length of 8 at 34 puts the next block at 43.
        p += 1 + n;
    }
}

// Dumps everything from offset 20 first, then decodes what it knows, so layer information it
// cannot interpret is still visible as hex. The layer information and the party information are
// located independently: the second is tried whatever became of the first.
uint32_t GenericChannelState(FrontEnd& z, const Record& r) {
    if (!z.opt.ShowMaintMessages) return kSuppressed;
    if (!r.Holds(0, 27)) {
        ShortRecord(z, "MAINT_GENERIC_CHANNEL_STATE", r);
        return kMaint;
    }
    DirectF(z, "MAINT_GENERIC_CHANNEL_STATE | IND  fixedLength: %d totalLength: %d refNumber: %d\n", r.fixedLength,
            r.totalLength, r.refNumber);
    Dump(z, r.data + 20, r.size - 20);
    Stamp(z, r.U32(18));
    DirectF(z, " Cont:%d Unit:%d Channel:%d\n", r.U16(10), r.U16(12), r.U16(14));
    const uint32_t layerInfoLength = r.U8(22);
    const uint16_t version = r.U16(23), layer = r.U16(25);
    DirectF(z, " layerInfo: length:%d infoVersion:%d layerNumber:%d\n", layerInfoLength, version, layer);
    // Layer 1 needs its fields up to the configuration type at 32 and 33, layer 2 up to the state
    // at 30 and 31. A record too short for its layer skips these lines and goes on to the party
    // information.
    if (version == 1 && layer == 1 && r.Holds(0, 34)) {
        const uint16_t state = r.U16(28), initiator = r.U16(30), config = r.U16(32);
        DirectF(z, "  Layer 1: length:%d state:", r.U8(27));
        if (state == 0) Direct(z, " unswitched");
        else if (state == 1) Direct(z, " switched  ");
        else DirectF(z, " Unknown %d", state);
        Direct(z, " initiator:");
        static const char* const kInitiators[3] = {" UNK ", " TE  ", " NT  "};
        if (initiator < 3) Direct(z, kInitiators[initiator]);
        else DirectF(z, " Unknown %d", initiator);
        Direct(z, "\n  configurationType:");
        if (config == 0) Direct(z, " UND\n");
        else if (config == 1) Direct(z, " PCM\n");
        else if (config == 2) {
            Direct(z, " ATM\n");
            AtmBlocks(z, r);
        } else DirectF(z, " Unknown %d\n", config);
    } else if (version == 1 && layer == 2 && r.Holds(0, 32)) {
        // clang-format off
        static const char* const kStates[10] = {
            "SSCOP_IDLE (1)\n",          "SSCOP_OUT_CONN_PENDING (2)\n",     "SSCOP_IN_CONN_PENDING (3)\n",
            "SSCOP_OUT_DISC_PENDING (4)\n", "SSCOP_OUT_RESYNC_PENDING (5)\n", "SSCOP_IN_RESYNC_PENDING (6)\n",
            "SSCOP_OUT_RECOVERY_PENDING (7)\n", "SSCOP_RECOVERY_RESPONSE_PENDING (8)\n",
            "SSCOP_IN_RECOVERY_PENDING (9)\n", "SSCOP_DATA_TRANSFER_READY (10)\n"};
        // clang-format on
        const uint16_t protocol = r.U16(28), state = r.U16(30);
        DirectF(z, "  Layer 2: length:%d layer2Protocol:%d", r.U8(27), protocol);
        if (protocol == 13) Direct(z, " (Q.2110)");
        Direct(z, " layer2State: ");
        // States count from 1 and the table from 0: state 10 takes entry 9. Zero and anything
        // above 10 are printed as numbers.
        if (state >= 1 && state <= 10) Direct(z, kStates[state - 1]);
        else DirectF(z, "%d\n", state);
    } else if (version == 1 && layer != 1 && layer != 2 && layerInfoLength > 4 && r.size > 25) {
        const uint32_t n = layerInfoLength - 4;
        Dump(z, r.data + 25, n < r.size - 25 ? n : r.size - 25);
    }
    // The layer information length counts from offset 23. With a length of 9 the party block
    // starts at 32, the called number has its length at 33 and content from 34 to 54, and the
    // calling number has its length at 55 and content from 56.
    const uint32_t party = 23 + layerInfoLength;
    if (!r.Holds(party, 1)) return kMaint;
    char called[64], calling[64];
    DirectF(z, " partyInfo: length:%d", r.U8(party));
    // The calling number has no fixed width here: 255 is the most a length octet can say, so only
    // that octet and the record's end limit it.
    DirectF(z, " Called:%s Calling:%s", Party(r, party + 1, party + 2, 21, called, sizeof called),
            Party(r, party + 23, party + 24, 255, calling, sizeof calling));
    return kMaint;
}

} // namespace

// Chooses the decoder by the command word. True means that the command belongs to this group, also
// when its record was hidden or short; `result` then holds the code for the caller. On false
// nothing has been written and `result` is unchanged.
bool DecodeStateIndication(FrontEnd& z, const Record& r, const FrontEnd::CallTexts&, uint32_t& result) {
    switch (r.command) {
    case 0x0205: result = GeneralTraceError(z, r); return true;
    case 0x0207: result = SbusLineState(z, r); return true;
    case 0x0208: result = DchannelLayer2State(z, r); return true;
    case 0x0209: result = BchannelLayer1State(z, r); return true;
    case 0x020B: result = DataTransferNotify(z, r); return true;
    case 0x020C: result = ResponderState(z, r); return true;
    case 0x020D: result = ChargingInfoNotify(z, r); return true;
    case 0x020E: result = TraceElementLost(z, r); return true;
    case 0x0212: result = InterfaceAndLineState(z, r); return true;
    case 0x0213: result = GenericChannelState(z, r); return true;
    case 0x0216: result = DebugInfoNotify(z, r); return true;
    // Both commands share one decoder, which tells the two forms of the record apart by its
    // direction.
    case 0x0218:
    case 0x0318: result = PnpAndPowerNotify(z, r); return true;
    default: return false;
    }
}

} // namespace ls::core
