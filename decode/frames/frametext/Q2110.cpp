#include "Q2110.h"

#include <iterator>

#include "BoundedText.h"
#include "ByteReader.h"
#include "ProtocolTags.h"
#include "SortedTable.h"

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
    if (detailLevel >= 3) Detail(" reserved");
    CloseLine();
}

void Q2110::ReservedWord(const Word& w) {
    AddHex32(w.le, 0);
    if (detailLevel >= 3) Detail(" reserved");
    CloseLine();
}

void Q2110::ReservedFirstOctet(const Word& w) {
    AddHexOctets(w.le, 4, 4, 0, 0);
    if (detailLevel >= 3) Detail(" reserved");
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
    if (detailLevel >= 3) Detail(" reserved");
    CloseLine();
}

void Q2110::ListElement(const Word& w, std::string_view detail, std::string_view summary) {
    AddHex32(w.le, 1);
    AddHexOctets(w.le, 3, 1, 0, 0);
    Detail(detail);
    Summary(summary);
    if (detailLevel != 0) LineAppendDecimal(w.number, 1, "", " ");
    CloseLine();
}

void Q2110::TypeOctet(const Word& w, TypeFields fields, std::string_view typeName) {
    const uint8_t o = w.first;
    AddHexOctets(w.le, 4, 4, 0, 0);
    AddOctetBits(o, 1, "  octet");
    const bool full = detailLevel >= 3;
    if (fields == TypeFields::PadReservedType || fields == TypeFields::EndBits) {
        const char digit = char('0' + (o >> 6));
        AddBitsLine(o, 8, 7, "   PL (Pad Length): ", std::string_view(&digit, 1));
    }
    if (fields == TypeFields::PadReservedType && full) AddBitRange(o, 6, 5, 1, "   reserved");
    if (fields == TypeFields::ReservedNibbleType && full) AddBitRange(o, 8, 5, 1, "   reserved");
    if (fields == TypeFields::EndBits) {
        if (full) AddBitRange(o, 6, 6, 1, "   reserved");
        AddBitRange(o, 5, 5, 1, "   Source (S) bit");
    }
    AddBitsLine(o, 4, 1, "   PDU Type: ", typeName);
}

void Q2110::WrongLength(std::string_view text, const uint8_t* pdu, uint16_t length) {
    Summary(text);
    PadDetail(9);
    DetailClose(text);
    HexRows(pdu, length);
}

void Q2110::ProtocolOutputQ2110(const uint8_t* tail, const uint8_t* frame, uint16_t tailLength, uint16_t frameLen,
                                uint16_t b2, uint16_t b3, uint32_t dir, char* text, uint32_t capacity) {
    detailLevel = options->Q2110Level;
    SetOutput(text, text ? capacity : 0);
    frameLength = frameLen;
    b2Protocol = b2;
    b3Protocol = b3;
    direction = dir;
    if (!tail) tailLength = 0;

    const uint8_t* pdu = tail;
    const uint16_t n = tailLength;
    DetailClose(" Q.2110 protocol");
    if (n < 4) {
        HexRows(pdu, n);
        FlushLine();
        return;
    }

    const uint8_t type = pdu[n - 4] & 0x0F;
    const PduRow* row = FindPdu(type);
    if (!row) {
        // No PDU type (0).
        Detail(" Unknown PDU Type");
        Summary(" Unk PDU ");
        char num[12];
        Summary(std::string_view(num, size_t(ls::PutDecimal(num, type) - num)));
        FlushLine();
        HexRows(pdu, n);
        FlushLine();
        return;
    }
    if (row->exact ? n != row->length : n < row->length) {
        if (row->wrongLength) WrongLength(row->wrongLength, pdu, n);
        else HexRows(pdu, n);
        FlushLine();
        return;
    }
    const Word last = WordAt(pdu, n, 0);
    Summary(row->token);
    if (row->number) NumberWord(last, row->number);
    else UnnumberedWord(last);
    TypeOctet(last, row->fields, row->name);
    (this->*row->rest)(pdu, n);
    FlushLine();
}

// The words after the last one, and the payload.
void Q2110::SequenceAndPayload(const uint8_t* pdu, uint16_t n) {
    SequenceWord(WordAt(pdu, n, 1));
    ProtocolOutputQ2110Payload(pdu, uint16_t(n - 8));
}

void Q2110::ReservedAndPayload(const uint8_t* pdu, uint16_t n) {
    ReservedWord(WordAt(pdu, n, 1));
    ProtocolOutputQ2110Payload(pdu, uint16_t(n - 8));
}

void Q2110::Reserved(const uint8_t* pdu, uint16_t n) { ReservedWord(WordAt(pdu, n, 1)); }

void Q2110::Sequence(const uint8_t* pdu, uint16_t n) { SequenceWord(WordAt(pdu, n, 1)); }

void Q2110::Payload(const uint8_t* pdu, uint16_t n) { ProtocolOutputQ2110Payload(pdu, uint16_t(n - 4)); }

void Q2110::PollRest(const uint8_t* pdu, uint16_t n) { NumberedReservedWord(WordAt(pdu, n, 1), " N(PS): "); }

void Q2110::StatRest(const uint8_t* pdu, uint16_t n) {
    NumberedReservedWord(WordAt(pdu, n, 1), " N(MR): ");
    NumberedReservedWord(WordAt(pdu, n, 2), " N(PS): ");
    const uint16_t elements = uint16_t((n - 12) / 4);
    for (uint16_t i = 0; i < elements; ++i)
        ListElement(WordAt(pdu, n, uint16_t(3 + i)), " List element (a SD PDU N(S)): ", " LE: ");
    for (uint16_t left = uint16_t((n - 12) % 4); left > 0; --left) AddOctetLines(pdu + left - 1, 1);
}

void Q2110::UstatRest(const uint8_t* pdu, uint16_t n) {
    NumberedReservedWord(WordAt(pdu, n, 1), " N(MR): ");
    ListElement(WordAt(pdu, n, 2), " List element 2: ", " LE2: ");
    ListElement(WordAt(pdu, n, 3), " List element 1 ( a SD PDU N(S)): ", " LE1: ");
}

// One row per PDU type, by type: its summary token, its name, the text of a
// PDU of the wrong length (null: a short PDU is dumped), the length it must
// have or the least it may have, the label of the last word's number (null:
// the word is unnumbered), the fields of its type octet and the words before.
const Q2110::PduRow* Q2110::FindPdu(uint8_t type) {
    using TF = TypeFields;
    // clang-format off
    static constexpr PduRow kPdus[] = {
        {kBgn,   " BGN   ", "BGN (Begin)",                          " BGN wrong length ",   8,  false, " N(MR): ", TF::PadReservedType,    &Q2110::SequenceAndPayload},
        {kBgak,  " BGAK  ", "BGAK (Begin acknowledge)",             " BGAK wrong length ",  8,  false, " N(MR): ", TF::PadReservedType,    &Q2110::ReservedAndPayload},
        {kEnd,   " END   ", "END (End)",                            nullptr,                8,  false, nullptr,    TF::EndBits,            &Q2110::ReservedAndPayload},
        {kEndak, " ENDAK ", "ENDAK (End acknowledge)",              " ENDAK wrong length ", 8,  true,  nullptr,    TF::Type,               &Q2110::Reserved},
        {kRs,    " RS    ", "RS (Resynchronization)",               nullptr,                8,  false, " N(MR): ", TF::PadReservedType,    &Q2110::SequenceAndPayload},
        {kRsak,  " RSAK  ", "RSAK (Resynchronisation acknowledge)", " RSAK wrong length ",  8,  true,  " N(MR): ", TF::Type,               &Q2110::Reserved},
        {kBgrej, " BGREJ ", "BGREJ (Begin reject)",                 " BGREJ wrong length ", 8,  false, nullptr,    TF::PadReservedType,    &Q2110::ReservedAndPayload},
        {kSd,    " SD    ", "SD (Sequenced Data)",                  nullptr,                4,  false, " N(S): ",  TF::PadReservedType,    &Q2110::Payload},
        {kEr,    " ER    ", "ER (Error recovery)",                  " ER wrong length ",    8,  true,  " N(MR): ", TF::Type,               &Q2110::Sequence},
        {kPoll,  " POLL  ", "POLL (Status Request)",                " POLL wrong length ",  8,  true,  " N(S): ",  TF::ReservedNibbleType, &Q2110::PollRest},
        {kStat,  " STAT  ", "STAT (Solicited status)",              " STAT wrong length ",  12, false, " N(R): ",  TF::Type,               &Q2110::StatRest},
        {kUstat, " USTAT ", "USTAT (Unsolicited Status)",           " USTAT wrong length ", 16, true,  " N(R): ",  TF::Type,               &Q2110::UstatRest},
        {kUd,    " UD    ", "UD (Unnumbered Data)",                 nullptr,                4,  false, nullptr,    TF::PadReservedType,    &Q2110::Payload},
        {kMd,    " MD    ", "MD (Management Data)",                 nullptr,                4,  false, nullptr,    TF::PadReservedType,    &Q2110::Payload},
        {kErak,  " ERAK  ", "ERAK (Error recovery acknowledge)",    " ERAK wrong length ",  8,  true,  " N(MR): ", TF::Type,               &Q2110::Reserved},
    };
    // clang-format on
    static_assert(ls::SortedByKey(kPdus, [](const PduRow& r) { return r.type; }));
    static_assert(std::size(kPdus) == 15 && kPdus[0].type == 1, "types 1 to 15, by index");
    return type >= 1 && type <= 15 ? &kPdus[type - 1] : nullptr;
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
        HexRows(pad, left);
        return;
    }
    ls::ShortText<32> num;
    for (uint16_t i = 0; i < left; ++i) {
        AddOctetBits(pad[i], 0, " ");
        num.clear();
        num.Put(" PAD octet ", 11);
        num.Decimal(i + 1u);
        Detail(std::string_view(num.text, num.size()));
        AddValueText(" ", pad[i], 0xFF, 1, 1);
    }
}
