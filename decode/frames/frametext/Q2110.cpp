/*
 * Decodes SSCOP PDUs, whose control fields stand at the end, so words are counted backwards from
 * the last one. The low four bits of the last word's first octet select a table row that gives the
 * required length, the labels and the words in front. The breakdown is a template that runs either
 * on a block of lines or on the builder itself, so the block must be emitted before anything
 * writes through the builder directly. Payload then goes to the layer-3 entry of the frame
 * decoder, with the protocols and direction kept in members, and the octets it leaves over are
 * listed as padding.
 */
#include "Q2110.h"

#include <iterator>

#include "BoundedText.h"
#include "ByteReader.h"
#include "LevelLines.h"
#include "ProtocolTags.h"
#include "SortedTable.h"

Q2110::Q2110(ls::DecoderContext* ctx) : ProtocolOutputLine(ctx) {
    protocolTag = ls::tag::kSscop;
    detailLevel = options->Q2110Level;
}

// The caller must make sure that length is at least 4 * (index + 1), or the offset wraps; Pdu does
// so by checking the row's length before it reads words. The octets are stored in reverse, so
// octet 4 in the AddHexOctets calls is the word's first octet and octets 3 to 1 are its 24-bit
// number.
Q2110::Word Q2110::WordAt(const uint8_t* pdu, uint16_t length, uint16_t index) {
    // Words count from the end: index 0 is the last word.
    const ls::ByteReader r(pdu, length);
    // For a length of 12 and index 1 the offset is 4: octet 4 goes to le[3] and becomes first,
    // octet 7 goes to le[0] and becomes last.
    const size_t off = length - 4u * (index + 1u);
    Word w;
    for (int i = 0; i < 4; ++i) w.le[3 - i] = r.at(off + i);
    w.first = w.le[3];
    w.number = uint32_t(w.le[2]) << 16 | uint32_t(w.le[1]) << 8 | w.le[0];
    w.last = w.le[0];
    return w;
}

// Writes the whole word in hex on one line, then its three number octets with label and value on
// the next. The octets 08 00 01 02 with the label " N(MR): " give the number 258; the first octet
// is not part of it.
template <typename Out> void Q2110::NumberWord(Out& out, const Word& w, std::string_view label) {
    out.AddHex32(w.le, LineEnd::kClose);
    out.AddHexOctets(w.le, 3, 1, LineEnd::kOpen);
    if (out.detailLevel != 0) {
        out.LineAppend(label);
        out.LineAppendDecimal(w.number, 1, "", " ");
    }
    out.CloseLine();
}

// The hex pictures appear only at level 3, and so does the word "reserved" that explains them. At
// level 2 the line stays without characters, and closing it writes nothing.
template <typename Out> void Q2110::UnnumberedWord(Out& out, const Word& w) {
    out.AddHex32(w.le, LineEnd::kClose);
    out.AddHexOctets(w.le, 3, 1, LineEnd::kOpen);
    if (out.detailLevel >= 3) out.Detail(" reserved");
    out.CloseLine();
}

template <typename Out> void Q2110::ReservedWord(Out& out, const Word& w) {
    out.AddHex32(w.le, LineEnd::kOpen);
    if (out.detailLevel >= 3) out.Detail(" reserved");
    out.CloseLine();
}

// Covers the one octet that NumberWord leaves out, so that the two together account for the whole
// word.
template <typename Out> void Q2110::ReservedFirstOctet(Out& out, const Word& w) {
    out.AddHexOctets(w.le, 4, 4, LineEnd::kOpen);
    if (out.detailLevel >= 3) out.Detail(" reserved");
    out.CloseLine();
}

template <typename Out> void Q2110::NumberedReservedWord(Out& out, const Word& w, std::string_view label) {
    NumberWord(out, w, label);
    ReservedFirstOctet(out, w);
}

// Only the last octet carries the sequence number; the three before it are reserved. The word 00
// 00 00 07 gives "N(SQ): 7".
template <typename Out> void Q2110::SequenceWord(Out& out, const Word& w) {
    out.AddHex32(w.le, LineEnd::kClose);
    out.AddHexOctets(w.le, 1, 1, LineEnd::kOpen);
    if (out.detailLevel != 0) out.LineAppendDecimal(w.last, 1, " N(SQ): ", " ");
    out.CloseLine();
    out.AddHexOctets(w.le, 4, 2, LineEnd::kOpen);
    if (out.detailLevel >= 3) out.Detail(" reserved");
    out.CloseLine();
}

// Both texts are passed and the output chooses: on a block of lines Summary does nothing, so the
// long text is the one shown at levels 2 and 3.
template <typename Out>
void Q2110::ListElement(Out& out, const Word& w, std::string_view detail, std::string_view summary) {
    out.AddHex32(w.le, LineEnd::kClose);
    out.AddHexOctets(w.le, 3, 1, LineEnd::kOpen);
    out.Detail(detail);
    out.Summary(summary);
    if (out.detailLevel != 0) out.LineAppendDecimal(w.number, 1, "", " ");
    out.CloseLine();
}

// Splits the first octet of the last word by the row's field layout. Bits are numbered from 8, the
// highest, down to 1, and the type is in bits 4 to 1 for every layout. Reserved bits get a line at
// level 3 only.
template <typename Out> void Q2110::TypeOctet(Out& out, const Word& w, TypeFields fields, std::string_view typeName) {
    const uint8_t o = w.first;
    out.AddHexOctets(w.le, 4, 4, LineEnd::kOpen);
    out.AddOctetBits(o, 1, "  octet");
    const bool full = out.detailLevel >= 3;
    if (fields == TypeFields::PadReservedType || fields == TypeFields::EndBits) {
        // Two bits give 0 to 3, so one character is enough: for the octet 0x88 the pad length is 2
        // and the type is 8.
        const char digit = char('0' + (o >> 6));
        out.AddBitsLine(o, 8, 7, "   PL (Pad Length): ", std::string_view(&digit, 1));
    }
    if (fields == TypeFields::PadReservedType && full) out.AddBitRange(o, 6, 5, 1, "   reserved");
    if (fields == TypeFields::ReservedNibbleType && full) out.AddBitRange(o, 8, 5, 1, "   reserved");
    if (fields == TypeFields::EndBits) {
        if (full) out.AddBitRange(o, 6, 6, 1, "   reserved");
        out.AddBitRange(o, 5, 5, 1, "   Source (S) bit");
    }
    out.AddBitsLine(o, 4, 1, "   PDU Type: ", typeName);
}

void Q2110::WrongLength(std::string_view text, const uint8_t* pdu, uint16_t length) {
    Summary(text);
    PadDetail(9);
    DetailClose(text);
    HexRows(pdu, length);
}

// Takes three cases: fewer than four octets, where there is no type octet to read and only a dump
// is made; a type without a row; and a known type of the wrong length, which gets its message if
// the row has one and a plain dump if not.
void Q2110::Undecoded(const PduRow* row, const uint8_t* pdu, uint16_t n) {
    if (n >= 4 && !row) {
        // No PDU type (0).
        Detail(" Unknown PDU Type");
        Summary(" Unk PDU ");
        char num[12];
        Summary(std::string_view(num, size_t(ls::PutDecimal(num, pdu[n - 4] & 0x0F) - num)));
        FlushLine();
    }
    if (row && row->wrongLength) WrongLength(row->wrongLength, pdu, n);
    else HexRows(pdu, n);
    FlushLine();
}

void Q2110::ProtocolOutputQ2110(const uint8_t* tail, const uint8_t* frame, uint16_t tailLength, uint16_t frameLen,
                                uint16_t b2, uint16_t b3, uint32_t dir, char* text, uint32_t capacity) {
    // Read for each PDU, so a changed option counts from the next one on. It must be set before
    // WithLevelLines, which chooses the output by it.
    detailLevel = options->Q2110Level;
    SetOutput(text, text ? capacity : 0);
    // Kept in members because the payload step runs deep inside the breakdown and hands the
    // protocols and direction to layer 3.
    frameLength = frameLen;
    b2Protocol = b2;
    b3Protocol = b3;
    direction = dir;
    // With a length of 0 the breakdown finds no row and does not read through the pointer.
    if (!tail) tailLength = 0;
    // The breakdown lines of levels 2 and 3 go to the builder in blocks.
    ls::WithLevelLines(*this, [&](auto& out) { Pdu(out, tail, tailLength); });
}

template <typename Out> void Q2110::Pdu(Out& out, const uint8_t* pdu, uint16_t n) {
    out.DetailClose(" Q.2110 protocol");
    // The length test comes first because n - 4 would otherwise be negative. For an n of 20 the
    // type is in octet 16; a value of 0x0B there gives type 11, STAT.
    const PduRow* row = n < 4 ? nullptr : FindPdu(pdu[n - 4] & 0x0F);
    // An exact row accepts one length only, the others any length from their minimum up. This
    // check is what makes the word reads below valid: a minimum of 8 covers indexes 0 and 1, 12
    // covers up to 2, and 16 up to 3.
    if (!row || (row->exact ? n != row->length : n < row->length)) {
        // What is not broken down goes through the builder itself.
        ls::EmitLines(out);
        return Undecoded(row, pdu, n);
    }
    const Word last = WordAt(pdu, n, 0);
    out.Summary(row->token);
    if (row->number) NumberWord(out, last, row->number);
    else UnnumberedWord(out, last);
    TypeOctet(out, last, row->fields, row->name);
    switch (row->rest) {
    case Rest::kSequenceAndPayload:
        SequenceWord(out, WordAt(pdu, n, 1));
        // The payload is what stands before the two control words, hence n - 8; PDUs with a single
        // control word pass n - 4.
        Payload(out, pdu, uint16_t(n - 8));
        break;
    case Rest::kReservedAndPayload:
        ReservedWord(out, WordAt(pdu, n, 1));
        Payload(out, pdu, uint16_t(n - 8));
        break;
    case Rest::kReserved: ReservedWord(out, WordAt(pdu, n, 1)); break;
    case Rest::kSequence: SequenceWord(out, WordAt(pdu, n, 1)); break;
    case Rest::kPayload: Payload(out, pdu, uint16_t(n - 4)); break;
    case Rest::kPoll: NumberedReservedWord(out, WordAt(pdu, n, 1), " N(PS): "); break;
    case Rest::kStat: StatRest(out, pdu, n); break;
    case Rest::kUstat:
        NumberedReservedWord(out, WordAt(pdu, n, 1), " N(MR): ");
        // Counting from the end meets the second list element before the first.
        ListElement(out, WordAt(pdu, n, 2), " List element 2: ", " LE2: ");
        ListElement(out, WordAt(pdu, n, 3), " List element 1 ( a SD PDU N(S)): ", " LE1: ");
        break;
    }
    // After a payload or a STAT the block has already been handed on; emitting it again while
    // empty writes nothing.
    ls::EmitLines(out);
    FlushLine();
}

// The lines composed so far must reach the caller's text before the layer-3 decoder writes behind
// them.
template <typename Out> void Q2110::Payload(Out& out, const uint8_t* payload, uint16_t length) {
    ls::EmitLines(out);
    ProtocolOutputQ2110Payload(payload, length);
}

template <typename Out> void Q2110::StatRest(Out& out, const uint8_t* pdu, uint16_t n) {
    NumberedReservedWord(out, WordAt(pdu, n, 1), " N(MR): ");
    NumberedReservedWord(out, WordAt(pdu, n, 2), " N(PS): ");
    // The row's minimum of 12 keeps this from going below zero. For an n of 22 there are two
    // elements, at offsets 6 and 2, and two octets remain at the front.
    const uint16_t elements = uint16_t((n - 12) / 4);
    for (uint16_t i = 0; i < elements; ++i)
        ListElement(out, WordAt(pdu, n, uint16_t(3 + i)), " List element (a SD PDU N(S)): ", " LE: ");
    // The loop below writes through the builder itself, so the block has to go first. The
    // remaining octets are shown from the back as well: octet 1, then octet 0.
    ls::EmitLines(out);
    for (uint16_t left = uint16_t((n - 12) % 4); left > 0; --left) AddOctetLines(pdu + left - 1, 1);
}

// One row per PDU type, by type: its summary token, its name, the text of a
// PDU of the wrong length (null: a short PDU is dumped), the length it must
// have or the least it may have, the label of the last word's number (null:
// the word is unnumbered), the fields of its type octet and the words before.
const Q2110::PduRow* Q2110::FindPdu(uint8_t type) {
    using TF = TypeFields;
    // clang-format off
    static constexpr PduRow kPdus[] = {
        {kBgn,   " BGN   ", "BGN (Begin)",                          " BGN wrong length ",   8,  false, " N(MR): ", TF::PadReservedType,    Rest::kSequenceAndPayload},
        {kBgak,  " BGAK  ", "BGAK (Begin acknowledge)",             " BGAK wrong length ",  8,  false, " N(MR): ", TF::PadReservedType,    Rest::kReservedAndPayload},
        {kEnd,   " END   ", "END (End)",                            nullptr,                8,  false, nullptr,    TF::EndBits,            Rest::kReservedAndPayload},
        {kEndak, " ENDAK ", "ENDAK (End acknowledge)",              " ENDAK wrong length ", 8,  true,  nullptr,    TF::Type,               Rest::kReserved},
        {kRs,    " RS    ", "RS (Resynchronization)",               nullptr,                8,  false, " N(MR): ", TF::PadReservedType,    Rest::kSequenceAndPayload},
        {kRsak,  " RSAK  ", "RSAK (Resynchronisation acknowledge)", " RSAK wrong length ",  8,  true,  " N(MR): ", TF::Type,               Rest::kReserved},
        {kBgrej, " BGREJ ", "BGREJ (Begin reject)",                 " BGREJ wrong length ", 8,  false, nullptr,    TF::PadReservedType,    Rest::kReservedAndPayload},
        {kSd,    " SD    ", "SD (Sequenced Data)",                  nullptr,                4,  false, " N(S): ",  TF::PadReservedType,    Rest::kPayload},
        {kEr,    " ER    ", "ER (Error recovery)",                  " ER wrong length ",    8,  true,  " N(MR): ", TF::Type,               Rest::kSequence},
        {kPoll,  " POLL  ", "POLL (Status Request)",                " POLL wrong length ",  8,  true,  " N(S): ",  TF::ReservedNibbleType, Rest::kPoll},
        {kStat,  " STAT  ", "STAT (Solicited status)",              " STAT wrong length ",  12, false, " N(R): ",  TF::Type,               Rest::kStat},
        {kUstat, " USTAT ", "USTAT (Unsolicited Status)",           " USTAT wrong length ", 16, true,  " N(R): ",  TF::Type,               Rest::kUstat},
        {kUd,    " UD    ", "UD (Unnumbered Data)",                 nullptr,                4,  false, nullptr,    TF::PadReservedType,    Rest::kPayload},
        {kMd,    " MD    ", "MD (Management Data)",                 nullptr,                4,  false, nullptr,    TF::PadReservedType,    Rest::kPayload},
        {kErak,  " ERAK  ", "ERAK (Error recovery acknowledge)",    " ERAK wrong length ",  8,  true,  " N(MR): ", TF::Type,               Rest::kReserved},
    };
    // clang-format on
    static_assert(ls::SortedByKey(kPdus, [](const PduRow& r) { return r.type; }));
    // The lookup uses type - 1 as the index, so a row added, removed or moved would pair types
    // with the wrong texts; these checks stop the build in such cases.
    static_assert(std::size(kPdus) == 15 && kPdus[0].type == 1, "types 1 to 15, by index");
    // Type 0 has no row, and null sends it to the undecoded path.
    return type >= 1 && type <= 15 ? &kPdus[type - 1] : nullptr;
}

void Q2110::ProtocolOutputQ2110Payload(const uint8_t* payload, uint16_t length) {
    if (length == 0 || !payload) return;
    FlushLine();
    // Without a frame decoder the whole payload counts as left over and is listed below.
    uint16_t left = length;
    if (ls::FrameDecoderEntry* frames = context ? context->FrameDecoder() : nullptr) {
        char* end = OutEnd();
        const uint32_t room = OutRoom();
        left = frames->ProtocolOutputLayer3(payload, length, b2Protocol, b3Protocol, direction, end, room);
        // Keeps the subtraction below from going negative, which would put the pointer before the
        // payload.
        if (left > length) left = length;
    }
    detailLevel = options->Q2110Level;
    if (left == 0 || detailLevel == 0) return;
    // The remainder is taken from the end: with 40 octets and 3 left over it starts at octet 37.
    const uint8_t* pad = payload + (length - left);
    if (detailLevel == 1) {
        HexRows(pad, left);
        return;
    }
    ls::ShortText<32> num;
    for (uint16_t i = 0; i < left; ++i) {
        AddOctetBits(pad[i], 0, " ");
        num.clear();
        // The fixed text has 11 characters and the count at most 5 digits, so 16 of the 32 are
        // used. Counting starts at 1.
        num.Put(" PAD octet ", 11);
        num.Decimal(i + 1u);
        Detail(std::string_view(num.text, num.size()));
        AddValueText(" ", pad[i], 0xFF, ValueNumbers::kHexAndDecimal);
    }
}
