// The 1TR6 message walker: protocol discriminator, call reference, message
// type and the element walk with its codeset shifts.
#include "TR6.h"

#include <iterator>

#include "ProtocolTags.h"
#include "SortedTable.h"

// The level is taken from the options here and again at the start of each ProtocolOutputTR6()
// call, so a changed option takes effect with the next message.
TR6::TR6(ls::DecoderContext* context) : SignallingDecoderBase(context) {
    protocolTag = ls::tag::kTr6;
    detailLevel = options->TR6Level;
}

TR6::~TR6() = default;

namespace {

// One row of a name table. MessageType() hands longName to DetailClose() and shortName to
// Summary(). The padding of the short names keeps the summary columns aligned.
struct MessageName {
    uint8_t type;
    const char* shortName;
    const char* longName;
};

// N0: short names of nine characters without a leading blank (0x77 has one).
constexpr MessageName kN0Messages[] = {
    {0x61, "REG IND  ", "REGister INDication"},
    {0x62, "CANC IND ", "CANCel INDication"},
    {0x63, "FAC STA  ", "FACility STAtus"},
    {0x64, "STA ACK  ", "STAtus ACKnowledge"},
    {0x65, "STA REJ  ", "STAtus REJect"},
    {0x66, "FAC INF  ", "FACility INFormation"},
    {0x67, "INF ACK  ", "INFormation ACKnowledge"},
    {0x68, "INF REJ  ", "INFormation REJect"},
    {0x69, "OPEN     ", "OPEN"},
    {0x6A, "OPEN ACK ", "OPEN ACKnowledge"},
    {0x6B, "OPEN REJ ", "OPEN REJect"},
    {0x6C, "SELECT   ", "SELECT facility"},
    {0x6D, "SEL ACK  ", "SELect ACKnowledge"},
    {0x6E, "READ PRE ", "READ PREdecessor"},
    {0x6F, "READ SUC ", "READ SUCcessor"},
    {0x70, "WRITE    ", "WRITE"},
    {0x71, "DATASET  ", "DATASET"},
    {0x72, "DELETE   ", "DELETE"},
    {0x73, "DEL ACK  ", "DELete ACKnowledge"},
    {0x74, "ERROR    ", "ERROR"},
    {0x75, "CLOSE    ", "CLOSE"},
    {0x77, " CLO ACK  ", "CLOse ACKnowledge"},
};

// N1: every name starts with a blank; short names are ten characters.
constexpr MessageName kN1Messages[] = {
    {0x00, " Esc prv  ", " Escape-Code f\x81r Nachrichten privater Anwendungen"},
    {0x01, " ALERT    ", " ALERTing"},
    {0x02, " CALL SENT", " CALL SENT "},
    {0x05, " SETUP    ", " SETUP "},
    {0x07, " CONN     ", " CONNect "},
    {0x0D, " SETUP ACK", " SETUP ACKnowledge"},
    {0x0F, " CONN ACK ", " CONNect ACKnowledge "},
    {0x20, " USER INFO", " USER INFOrmation"},
    {0x21, " SUSP REJ ", " SUSPend REJect"},
    {0x22, " RES REJ  ", " RESume REJect"},
    {0x25, " SUSP     ", " SUSPend"},
    {0x26, " RES      ", " RESume "},
    {0x2D, " SUSP ACK ", " SUSPend ACKnowledge"},
    {0x2E, " RES ACK  ", " RESume ACKnowledge"},
    {0x40, " DET      ", " DETach"},
    {0x45, " DISC     ", " DISConnect"},
    {0x4D, " REL      ", " RELease"},
    {0x5A, " REL ACK  ", " RELease ACKnowledge"},
    {0x60, " FAC      ", " FACility"},
    {0x63, " STAT     ", " STATus"},
    {0x64, " FAC REG  ", " FACility REGister"},
    {0x65, " FAC REJ  ", " FACility REJect"},
    {0x66, " FAC CANC ", " FACility CANCel"},
    {0x67, " CANC REJ ", " CANCel REJect"},
    {0x68, " FAC ACK  ", " FACility ACKnowledge"},
    {0x69, " CON CON  ", " CONgestoin CONtrol"},
    {0x6C, " REG ACK  ", " REGister ACKnowledge"},
    {0x6D, " INFO     ", " INFOrmation"},
    {0x6E, " CANC ACK ", " CANCel ACKnowledge"},
    {0x6F, " REG REJ  ", " REGister REJect"},
};

// The sort checks below and the lookup in MessageType() use this same key, so the order that is
// checked is the order the lookup relies on.
constexpr auto kTypeOf = [](const MessageName& m) { return m.type; };
// A row out of order or a changed number of rows stops the build. Whoever adds a message type must
// put it in its sorted place and raise the count.
static_assert(std::size(kN0Messages) == 22 && ls::SortedByKey(kN0Messages, kTypeOf));
static_assert(std::size(kN1Messages) == 30 && ls::SortedByKey(kN1Messages, kTypeOf));

using PdRow = SignallingDecoderBase::DiscriminatorRow;

// Discriminators other than 1TR6's own.
constexpr PdRow kOtherPds[] = {
    {0x00, 0x07, " Not available for use in the message protocol discriminator: ", "%02X"},
    {0x08, 0x08, " DSS1 (Q.931): ", "%02X"},
    {0x09, 0x09, " DSS2 (Q.2931): ", "%02X"},
    {0x42, 0x47, " National use:", " 0x%02X "},
    {0x48, 0x4F, " Reserved for ETSI use: ", "%02X"},
};

// These two values are taken out before the table above is searched, which is why its national use
// row starts at 0x42.
constexpr uint8_t kN0 = 0x40;
constexpr uint8_t kN1 = 0x41;
// Discriminator, call reference length, call reference, message type.
constexpr uint16_t kHeaderLength = 4;

} // namespace

// Entry point for one message, returning 0 on every path. Discriminators 0x40 and 0x41 go through
// Message(): call reference, message type, then the element walk. Any other value goes to
// OtherDiscriminator(). A null or empty message returns once the output is set and the line
// cleared.
uint16_t TR6::ProtocolOutputTR6(const uint8_t* message, uint16_t length, uint32_t, char* text, uint32_t capacity,
                                uint16_t) {
    detailLevel = options->TR6Level;
    SetOutput(text, capacity);
    ClearLine();
    if (!message || length == 0) return 0;
    const uint8_t pd = message[0];
    if (pd == kN0 || pd == kN1) {
        // The test for level 0 stands here, so Message() can count on a level of at least 1 and
        // treat everything above 1 as detailed.
        if (detailLevel != 0) Message(message, length, pd == kN1);
    } else {
        OtherDiscriminator(message, length);
    }
    // The order matters: the pending line is flushed before it is cleared, and clearing it keeps
    // its text out of the next message.
    FlushLine();
    ClearLine();
    return 0;
}

void TR6::Message(const uint8_t* message, uint16_t length, bool n1) {
    const uint16_t lv = detailLevel;
    const uint16_t layer2 = options->Q921Level;
    // A detailed message always starts on a new line, a summary only when
    // layer 2 is shown in detail.
    if (layer2 > 1) AddText(0, "\n");
    // At level 1 all parts gather in one line, which is appended once at the end of this method.
    // At higher levels the called methods finish their own lines.
    if (lv == 1) {
        Summary(n1 ? " 1TR6 PD1 " : " 1TR6 PD0 ");
    } else {
        // Completes the check above: a detailed message gets exactly one newline, whatever the
        // layer 2 level is.
        if (layer2 < 2) AddText(0, "\n");
        AddOctetBits(message[0], 0, n1 ? " 1TR6 Protocol Discriminator N1 " : " 1TR6 Protocol Discriminator N0 ");
    }
    // A result of 1 guarantees only three octets. The message type is the fourth, so the length is
    // tested again before message[3] is read.
    if (ProtocolOutputTR6CallReference(message, length) == 1) {
        if (length < kHeaderLength) {
            OutputTraceTooShort(length, kHeaderLength, 1);
        } else {
            if (n1) ProtocolOutputTR6MessageN1(message[3]);
            else ProtocolOutputTR6MessageN0(message[3]);
            // The walk gets the message type as its d[0] and a count that includes it. A message
            // of four octets gives a count of 1 and therefore no elements.
            ProtocolOutputTR6InfoElements(message + 3, uint16_t(length - 3));
        }
    }
    // Also reached when the call reference or the header was cut short, so the summary still shows
    // what was gathered up to there.
    if (lv == 1) AppendLine(line);
}

void TR6::OtherDiscriminator(const uint8_t* message, uint16_t length) {
    // Ranges, not single values: 0x45 falls into 0x42 to 0x47 and is shown as national use, while
    // 0x10 is in no row and gets the unknown label with the plain hex format.
    const PdRow* row = FindDiscriminator(kOtherPds, message[0]);
    OutputForeignDiscriminator(message, length,
                               row ? row->label : " Unknown protocol discriminator Q931: ", row ? row->format : "%02X");
}

// Returns 1 when the caller may go on to the message type and 0 when the walk must end. Each octet
// is read only after the length check that covers it. Only a reference of one octet is accepted.
uint16_t TR6::ProtocolOutputTR6CallReference(const uint8_t* message, uint16_t length) {
    if (length < 2) {
        OutputTraceTooShort(length, kHeaderLength, 1);
        return 0;
    }
    // Only the low four bits hold the length, so the upper ones do not influence the check.
    if ((message[1] & 0x0F) != 1) {
        AddValueText(" Error in call reference length.", message[1], 0x0F, ValueNumbers::kHexAndDecimal);
        return 0;
    }
    if (length < 3) {
        OutputTraceTooShort(length, kHeaderLength, 1);
        return 0;
    }
    // The top bit is the flag and the other seven are the value: 0x85 gives the prefix 1/ and the
    // value 5. The last element ends the string.
    const char flag[3] = {char('0' + (message[2] >> 7)), '/', 0};
    LineAppendDecimal(message[2] & 0x7F, 3, flag, " ");
    if (detailLevel > 1) {
        // This is the number of octets passed in, header included, and not a field of the message.
        LineAppendDecimal(length, 2, "Length: ");
        AppendLine(line);
    } else {
        LineAppendDecimal(length, 2, "L:", " ");
    }
    return 1;
}

namespace {

// Where N0 and N1 print a message type apart: N0's long names lack the
// leading blank of N1's, so its picture text brings one; the texts for an
// unnamed type differ by a blank the other way.
struct MessageTypes {
    const char* picture;
    // Takes one argument, the type, while unknownDetail takes it twice, in hex and in decimal. The
    // LineAppendF() calls in MessageType() must match. Type 0x03 under N1 gives " UnkMsg03".
    const char* unknownSummary;
    const char* unknownDetail;
};

constexpr MessageTypes kN0Types{" ", "UnkMsg%02X", "Unknown message type Hex: %02X Dez: %03d"};
constexpr MessageTypes kN1Types{"", " UnkMsg%02X", " Unknown message type Hex: %02X Dez: %03d"};

} // namespace

// The discriminator selects the table, because the same octet can mean different things: 0x63 is
// FACility STAtus under N0 and STATus under N1.
void TR6::MessageType(uint8_t type, bool n1) {
    const MessageTypes& types = n1 ? kN1Types : kN0Types;
    AddOctetBits(type, 0, types.picture);
    const MessageName* m = n1 ? ls::FindSorted(kN1Messages, kTypeOf, type) : ls::FindSorted(kN0Messages, kTypeOf, type);
    if (m) {
        DetailClose(m->longName);
        Summary(m->shortName);
    } else if (detailLevel < 2) {
        LineAppendF(types.unknownSummary, type);
    } else {
        LineAppendF(types.unknownDetail, type, type);
        CloseLine();
    }
}

void TR6::ProtocolOutputTR6MessageN0(uint8_t type) { MessageType(type, false); }

void TR6::ProtocolOutputTR6MessageN1(uint8_t type) { MessageType(type, true); }

// Walks the elements and keeps the active codeset in state. Identifiers with the top bit set are
// single octets and may shift the codeset; the others have a length octet and contents, and state
// selects their decoder.
void TR6::ProtocolOutputTR6InfoElements(const uint8_t* d, uint16_t count) {
    uint16_t state = kCodeset0;
    const bool detailed = detailLevel > 1;
    // d[0] is the message type; the elements are d[1] .. d[count - 1].
    for (uint32_t i = 1; i < count; ++i) {
        // A non-locking shift covers the one element after it.
        const bool once = state == kCodeset6Once;
        const uint8_t id = d[i];
        if (id & 0x80) {
            SingleOctetElement(id, state);
            // A non-locking shift is used up by any single octet element except another shift,
            // whose new state must survive. After 0x9E, an 0xA0 returns to codeset 0, but an 0x96
            // leaves codeset 6 locked.
            if (once && (id & 0xF0) != 0x90) state = kCodeset0;
            continue;
        }
        // Must come before d[i + 1] is read.
        if (i + 1 >= count) {
            // The identifier is the last octet: there is no length octet.
            if (detailed) {
                AddOctetBits(id, 0, "");
                LineAppendDecimal(i, 2, " ");
                DetailClose(" No full information type content");
            } else {
                Summary(" NoFullInfType");
            }
            return;
        }
        const uint8_t length = d[i + 1];
        // The last content octet has index i + 1 + length and may be at most count - 1. With count
        // 6 and i 1, a length of 3 ends at index 5 and fits, while 4 does not. The loop needs
        // count to be at least 2, so the subtraction cannot go below zero.
        if (i + 1 + length > uint32_t(count - 1)) {
            // The contents would run past the message: the walk goes on
            // behind the length octet.
            if (detailed) {
                AddOctetBits(length, 0, "");
                LineAppendDecimal(i + 1, 2, " ");
                DetailClose(" No full information type content");
            } else {
                Summary(" NoFullInfType");
            }
            // Together with the loop's own increment this passes the identifier and the length
            // octet, so the next octet is read as an identifier.
            ++i;
            if (once) state = kCodeset0;
            continue;
        }
        switch (state) {
        // The loop adds one more to i, so the codeset decoders must return the octets behind the
        // identifier: 1 + length to reach the next element.
        case kCodeset0: i += ProtocolOutputTR6InfoElemCodeset0(d + i); break;
        case kCodeset6Once:
        case kCodeset6: i += ProtocolOutputTR6InfoElemCodeset6(d + i); break;
        case kCodeset7:
            // PBX-specific: the rest of the message is listed.
            if (detailed) AddOctetBits(id, 1, "   TK-Anlagen spezifisches Infoelement nicht dekodiert:");
            else Summary(" TK-A spez.");
            OutputLengthOctet(length);
            if (detailed) ListOctets(d, i + 2, count);
            return;
        default:
            DetailClose("Error in Codesatz Number");
            LineAppendF("?%02X", length & 0x70);
            ++i;
            break;
        }
        // An element with contents uses up a non-locking shift as well.
        if (once) state = kCodeset0;
    }
}

namespace {

using VT = SignallingDecoderBase::ValueText;

// Holds only the two defined levels. The summary in SingleOctetElement() writes its own RR and
// RNR, so a new level has to be added in both places.
constexpr VT kCongestion[] = {
    {0x0, 0x0, "receiver ready", nullptr},
    {0xF, 0xF, "receiver not ready", nullptr},
};

} // namespace

// Updates state for a shift and then prints the element, either in detail or as a summary. Bits 7
// to 5 select the kind: 0x00 reserved, 0x10 shift, 0x20 more data, 0x30 congestion level.
void TR6::SingleOctetElement(uint8_t id, uint16_t& state) {
    const uint8_t codeset = id & 0x07;
    const bool nonLocking = id & 0x08;
    // The state changes the same way at every level.
    if ((id & 0x70) == 0x10) {
        // Sets the outcome for codesets without a decoder; the three tests below replace it for 0,
        // 6 and 7, so it must come first. Codeset 7 has one state for both kinds of shift, since
        // the walk ends at its first element with a length.
        state = nonLocking ? kCodeset0 : kLockedOther;
        if (codeset == 0) state = kCodeset0;
        if (codeset == 6) state = nonLocking ? kCodeset6Once : kCodeset6;
        if (codeset == 7) state = kCodeset7;
    }

    if (detailLevel > 1) {
        AddOctetBits(id, 0, "   Single octet information element:");
        switch (id & 0x70) {
        case 0x00: DetailClose(" Reserved"); break;
        case 0x10:
            DetailClose(" Shift");
            AddBitRange(id, 4, 4, 0, "     Codeumschaltung ");
            DetailClose(nonLocking ? "ohne Feststellung" : "mit Feststellung");
            AddBitRange(id, 3, 1, 0, "     ");
            if (codeset == 0) DetailClose("Codeset 0");
            else if (codeset == 6) DetailClose("Codeset 6");
            else if (codeset == 7) DetailClose("Umschaltung auf Codeset 7");
            else AddValueText("", id, 0x07, ValueNumbers::kHexAndDecimal);
            break;
        case 0x20:
            // The whole group 0xA0 to 0xAF arrives here, but only 0xA0 itself means more data.
            DetailClose(id == 0xA0 ? "   More data"
                                   : "   More data information element identifier, but no more data information "
                                     "element");
            break;
        case 0x30:
            DetailClose("  Congestion level");
            AddBitRange(id, 7, 5, 1, "   Information element identifier: Congestion level");
            AddBitRange(id, 4, 1, 0, "   Congestion level information element : ");
            ShowValue(id, 0x0F, kCongestion);
            break;
        default: AddValueText("", id, 0x70, ValueNumbers::kHexAndDecimal); break;
        }
        // Keeps the detailed levels out of the summary below.
        return;
    }

    Summary(" SOI");
    switch (id & 0x70) {
    case 0x00: Summary(" RES"); break;
    case 0x10:
        Summary(" SHI C:");
        // For example 0x9E, non-locking to codeset 6, gives " SOI SHI C:O 6", and the locking 0x96
        // gives " SOI SHI C:F6".
        Summary(nonLocking ? "O " : "F");
        if (codeset == 0) Summary("0");
        else if (codeset == 6) Summary("6");
        else if (codeset == 7) Summary("7");
        else LineAppendF("?%01X", codeset);
        break;
    case 0x20: Summary(id == 0xA0 ? " MDAT" : " MDAT?"); break;
    case 0x30:
        Summary("  CONLV");
        // 0xB0 gives RR and 0xBF gives RNR; a level in between is shown as its hex digit, so 0xB5
        // gives ?5.
        if ((id & 0x0F) == 0) Summary("RR");
        else if ((id & 0x0F) == 0x0F) Summary("RNR");
        else LineAppendF("?%01X", id & 0x0F);
        break;
    default: LineAppendF("?%02X", id & 0x70); break;
    }
}
