#include "Q2110.h"

#include "BoundedText.h"
#include "ByteReader.h"
#include "ProtocolTags.h"

Q2110::Q2110(ls::DecoderContext* ctx) : ProtocolOutputLine(ctx) {
    protocolTag = ls::tag::kSscop;
    detailLevel = options->Q2110Level;
}

Q2110::Word Q2110::WordAt(const uint8_t* pdu, uint16_t length, uint16_t index) {
    // Words count from the end: index 0 is the last word.
    const ls::ByteReader r(pdu, length);
    const size_t off = length - 4u * (index + 1u);
    Word w;
    for (int i = 0; i < 4; ++i) w.le[3 - i] = r.at(off + i);
    w.first = w.le[3];
    w.number = uint32_t(w.le[2]) << 16 | uint32_t(w.le[1]) << 8 | w.le[0];
    w.last = w.le[0];
    return w;
}

void Q2110::NumberWord(const Word& w, std::string_view label) {
    AddHex32(w.le, 1);
    AddHexOctets(w.le, 3, 1, 0, 0);
    if (detailLevel != 0) {
        LineAppend(label);
        LineAppendDecimal(w.number, 1, "", " ");
    }
    CloseLine();
}

void Q2110::UnnumberedWord(const Word& w) {
    AddHex32(w.le, 1);
    AddHexOctets(w.le, 3, 1, 0, 0);
    if (detailLevel >= 3) AddField(0, " reserved", 0, 2);
    CloseLine();
}

void Q2110::ReservedWord(const Word& w) {
    AddHex32(w.le, 0);
    if (detailLevel >= 3) AddField(0, " reserved", 0, 2);
    CloseLine();
}

void Q2110::ReservedFirstOctet(const Word& w) {
    AddHexOctets(w.le, 4, 4, 0, 0);
    if (detailLevel >= 3) AddField(0, " reserved", 0, 2);
    CloseLine();
}

void Q2110::NumberedReservedWord(const Word& w, std::string_view label) {
    NumberWord(w, label);
    ReservedFirstOctet(w);
}

void Q2110::SequenceWord(const Word& w) {
    AddHex32(w.le, 1);
    AddHexOctets(w.le, 1, 1, 0, 0);
    if (detailLevel != 0) LineAppendDecimal(w.last, 1, " N(SQ): ", " ");
    CloseLine();
    AddHexOctets(w.le, 4, 2, 0, 0);
    if (detailLevel >= 3) AddField(0, " reserved", 0, 2);
    CloseLine();
}

void Q2110::ListElement(const Word& w, std::string_view detail, std::string_view summary) {
    AddHex32(w.le, 1);
    AddHexOctets(w.le, 3, 1, 0, 0);
    AddField(0, detail, 0, 2);
    AddField(0, summary, 0, 1);
    if (detailLevel != 0) LineAppendDecimal(w.number, 1, "", " ");
    CloseLine();
}

void Q2110::TypeOctet(const Word& w, TypeFields fields, std::string_view typeName) {
    const uint8_t o = w.first;
    AddHexOctets(w.le, 4, 4, 0, 0);
    AddOctetBits(o, 1, "  octet");
    const bool full = detailLevel >= 3;
    if (fields == TypeFields::PadReservedType || fields == TypeFields::EndBits) {
        AddBitRange(o, 8, 7, 0, "   PL (Pad Length): ");
        const char digit = char('0' + (o >> 6));
        AddField(1, std::string_view(&digit, 1), 0, 2);
    }
    if (fields == TypeFields::PadReservedType && full) AddBitRange(o, 6, 5, 1, "   reserved");
    if (fields == TypeFields::ReservedNibbleType && full) AddBitRange(o, 8, 5, 1, "   reserved");
    if (fields == TypeFields::EndBits) {
        if (full) AddBitRange(o, 6, 6, 1, "   reserved");
        AddBitRange(o, 5, 5, 1, "   Source (S) bit");
    }
    AddBitRange(o, 4, 1, 0, "   PDU Type: ");
    AddField(1, typeName, 0, 2);
}

void Q2110::WrongLength(std::string_view text, const uint8_t* pdu, uint16_t length) {
    AddField(0, text, 0, 1);
    AddField(1, text, 9, 2);
    HexDump(pdu, length, 1, 0);
}

void Q2110::ProtocolOutputQ2110(const uint8_t* tail, const uint8_t* frame, uint16_t tailLength,
                                uint16_t frameLen, uint16_t b2, uint16_t b3, uint32_t dir, char* text,
                                uint32_t capacity) {
    detailLevel = options->Q2110Level;
    SetOutput(text, text ? capacity : 0);
    frameLength = frameLen;
    b2Protocol = b2;
    b3Protocol = b3;
    direction = dir;
    if (!tail) tailLength = 0;

    const uint8_t* pdu = tail;
    const uint16_t n = tailLength;
    AddField(1, " Q.2110 protocol", 0, 2);
    if (n < 4) {
        HexDump(pdu, n, 1, 0);
        FlushLine();
        return;
    }

    const uint8_t type = pdu[n - 4] & 0x0F;
    const Word last = WordAt(pdu, n, 0);
    using TF = TypeFields;
    switch (type) {
    case 10:  // POLL
        if (n != 8) { WrongLength(" POLL wrong length ", pdu, n); break; }
        AddField(0, " POLL  ", 0, 1);
        NumberWord(last, " N(S): ");
        TypeOctet(last, TF::ReservedNibbleType, "POLL (Status Request)");
        NumberedReservedWord(WordAt(pdu, n, 1), " N(PS): ");
        break;
    case 6:   // RSAK
    case 15:  // ERAK
        if (n != 8) { WrongLength(type == 6 ? " RSAK wrong length " : " ERAK wrong length ", pdu, n); break; }
        AddField(0, type == 6 ? " RSAK  " : " ERAK  ", 0, 1);
        NumberWord(last, " N(MR): ");
        TypeOctet(last, TF::Type,
                  type == 6 ? "RSAK (Resynchronisation acknowledge)" : "ERAK (Error recovery acknowledge)");
        ReservedWord(WordAt(pdu, n, 1));
        break;
    case 9:  // ER
        if (n != 8) { WrongLength(" ER wrong length ", pdu, n); break; }
        AddField(0, " ER    ", 0, 1);
        NumberWord(last, " N(MR): ");
        TypeOctet(last, TF::Type, "ER (Error recovery)");
        SequenceWord(WordAt(pdu, n, 1));
        break;
    case 12: {  // USTAT
        if (n != 16) { WrongLength(" USTAT wrong length ", pdu, n); break; }
        AddField(0, " USTAT ", 0, 1);
        NumberWord(last, " N(R): ");
        TypeOctet(last, TF::Type, "USTAT (Unsolicited Status)");
        NumberedReservedWord(WordAt(pdu, n, 1), " N(MR): ");
        ListElement(WordAt(pdu, n, 2), " List element 2: ", " LE2: ");
        ListElement(WordAt(pdu, n, 3), " List element 1 ( a SD PDU N(S)): ", " LE1: ");
        break;
    }
    case 4:  // ENDAK
        if (n != 8) { WrongLength(" ENDAK wrong length ", pdu, n); break; }
        AddField(0, " ENDAK ", 0, 1);
        UnnumberedWord(last);
        TypeOctet(last, TF::Type, "ENDAK (End acknowledge)");
        ReservedWord(WordAt(pdu, n, 1));
        break;
    case 11: {  // STAT
        if (n < 12) { WrongLength(" STAT wrong length ", pdu, n); break; }
        AddField(0, " STAT  ", 0, 1);
        NumberWord(last, " N(R): ");
        TypeOctet(last, TF::Type, "STAT (Solicited status)");
        NumberedReservedWord(WordAt(pdu, n, 1), " N(MR): ");
        NumberedReservedWord(WordAt(pdu, n, 2), " N(PS): ");
        const uint16_t elements = uint16_t((n - 12) / 4);
        for (uint16_t i = 0; i < elements; ++i)
            ListElement(WordAt(pdu, n, uint16_t(3 + i)), " List element (a SD PDU N(S)): ", " LE: ");
        for (uint16_t left = uint16_t((n - 12) % 4); left > 0; --left) AddOctetLines(pdu + left - 1, 1);
        break;
    }
    case 8:  // SD
        AddField(0, " SD    ", 0, 1);
        NumberWord(last, " N(S): ");
        TypeOctet(last, TF::PadReservedType, "SD (Sequenced Data)");
        ProtocolOutputQ2110Payload(pdu, uint16_t(n - 4));
        break;
    case 13:  // UD
    case 14:  // MD
        AddField(0, type == 13 ? " UD    " : " MD    ", 0, 1);
        UnnumberedWord(last);
        TypeOctet(last, TF::PadReservedType, type == 13 ? "UD (Unnumbered Data)" : "MD (Management Data)");
        ProtocolOutputQ2110Payload(pdu, uint16_t(n - 4));
        break;
    case 1:  // BGN
    case 2:  // BGAK
    case 5:  // RS
        if (n < 8) {
            if (type == 5)
                HexDump(pdu, n, 1, 0);
            else
                WrongLength(type == 1 ? " BGN wrong length " : " BGAK wrong length ", pdu, n);
            break;
        }
        AddField(0, type == 1 ? " BGN   " : type == 2 ? " BGAK  " : " RS    ", 0, 1);
        NumberWord(last, " N(MR): ");
        TypeOctet(last, TF::PadReservedType,
                  type == 1 ? "BGN (Begin)" : type == 2 ? "BGAK (Begin acknowledge)" : "RS (Resynchronization)");
        if (type == 2)
            ReservedWord(WordAt(pdu, n, 1));
        else
            SequenceWord(WordAt(pdu, n, 1));
        ProtocolOutputQ2110Payload(pdu, uint16_t(n - 8));
        break;
    case 7:  // BGREJ
    case 3:  // END
        if (n < 8) {
            if (type == 7)
                WrongLength(" BGREJ wrong length ", pdu, n);
            else
                HexDump(pdu, n, 1, 0);
            break;
        }
        AddField(0, type == 7 ? " BGREJ " : " END   ", 0, 1);
        UnnumberedWord(last);
        if (type == 7)
            TypeOctet(last, TF::PadReservedType, "BGREJ (Begin reject)");
        else
            TypeOctet(last, TF::EndBits, "END (End)");
        ReservedWord(WordAt(pdu, n, 1));
        ProtocolOutputQ2110Payload(pdu, uint16_t(n - 8));
        break;
    default: {  // 0: no PDU type
        AddField(0, " Unknown PDU Type", 0, 2);
        AddField(0, " Unk PDU ", 0, 1);
        char num[12];
        AddField(0, std::string_view(num, size_t(ls::PutDecimal(num, type) - num)), 0, 1);
        FlushLine();
        HexDump(pdu, n, 1, 0);
        break;
    }
    }
    FlushLine();
}

void Q2110::ProtocolOutputQ2110Payload(const uint8_t* payload, uint16_t length) {
    if (length == 0 || !payload) return;
    FlushLine();
    uint16_t left = length;
    if (ls::FrameDecoderEntry* frames = context ? context->FrameDecoder() : nullptr) {
        char* end = OutEnd();
        const uint32_t room = OutRoom();
        left = frames->ProtocolOutputLayer3(payload, length, b2Protocol, b3Protocol, direction, end, room);
        if (left > length) left = length;
    }
    detailLevel = options->Q2110Level;
    if (left == 0 || detailLevel == 0) return;
    const uint8_t* pad = payload + (length - left);
    if (detailLevel == 1) {
        HexDump(pad, left, 1, 0);
        return;
    }
    ls::ShortText<32> num;
    for (uint16_t i = 0; i < left; ++i) {
        AddOctetBits(pad[i], 0, " ");
        num.clear();
        num.Put(" PAD octet ", 11);
        num.Decimal(i + 1u);
        AddField(0, std::string_view(num.text, num.size()), 0, 2);
        AddValueText(" ", pad[i], 0xFF, 1, 1);
    }
}
