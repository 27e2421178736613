// Decoders of single fields of Q.931 element octets.
#include <cstring>
#include <iterator>
#include <new>

#include "ASN1.h"
#include "BoundedText.h"
#include "NsapAddress.h"
#include "ProtocolTags.h"
#include "Q931InfoElem.h"

using VT = Q931InfoElem::ValueText;
using Order = Q931InfoElem::Order;

// Turns bit fields of single octets into text. A field decoder masks its bits in place, finds the
// masked value in a table of value ranges and writes bit picture, label and text through the
// output calls of the base class. The result is the masked, unshifted value, which a later call
// may need: OutputTransferRate takes the mode in that form. Fields with a labelled summary token
// mostly go through ShowSummarised, which places the token by detail level. Embedded ASN.1 and
// NSAP contents go to two helper objects owned here; a helper that could not be allocated stays
// null, and the hand-over methods then list the octets.
Q931InfoElem::Q931InfoElem(ls::DecoderContext* context) : SignallingDecoderBase(context), asn1(nullptr), nsap(nullptr) {
    // The ASN.1 decoder first, then the NSAP printer; either is null when
    // its creation failed.
    asn1 = new (std::nothrow) ASN1(context);
    // The two allocations are independent: a null asn1 does not stop nsap from being created, so
    // each pointer needs its own check.
    nsap = new (std::nothrow) NSAPAddress(context);
}

// Deleting null does nothing, so an object whose helpers were not created is destroyed the same
// way. Copying is deleted in the header, which keeps each helper with a single owner.
Q931InfoElem::~Q931InfoElem() {
    delete asn1;
    asn1 = nullptr;
    delete nsap;
    nsap = nullptr;
}

// Here `remaining` leaves out the octet at `position`: with position 3 and remaining 5 the run is
// octets 4 to 8. That is the count Q931Walk::Rest() gives; the walk's `rem` includes the octet in
// hand and would reach one octet too far.
void Q931InfoElem::HandToAsn1(const uint8_t* content, uint16_t position, uint16_t remaining, bool components) {
    if (remaining == 0) return;
    if (!asn1) {
        AddOctetLines(content + position + 1, remaining);
        return;
    }
    // The ASN.1 text follows what is pending here. An embedded element can
    // bring the walk back into this decoder, which sets its output anew: the
    // state of this walk is kept across the call.
    FlushLine();
    // Taken after the flush and before the call. The level, tag and indent are saved along with
    // the buffer because a nested decode through this same object can overwrite them all.
    char* const savedOut = out;
    const uint32_t savedCapacity = outCapacity;
    const uint16_t savedLevel = detailLevel, savedTag = protocolTag;
    const uint8_t savedIndent = indent;
    // Copies in variables of their own, so that whatever the ASN.1 walk does to them, the caller's
    // position and count stay as they were. The caller has to step over the run itself.
    uint16_t pos = position, rem = remaining;
    if (components) asn1->ASN1Components(content, pos, rem, OutEnd(), OutRoom(), protocolTag, detailLevel, indent);
    else asn1->ASN1Ablauf(content, pos, rem, OutEnd(), OutRoom(), protocolTag, detailLevel, indent);
    // Back to the buffer of this walk. Without this, text written after a nested decode would go
    // on into the output that decode had set.
    SetOutput(savedOut, savedCapacity);
    detailLevel = savedLevel;
    protocolTag = savedTag;
    indent = savedIndent;
}

// Unlike HandToAsn1, `address` points at the first octet to print, not at the one before it. No
// state is saved across this call either; a printer that led back into this decoder would need the
// same saving as there.
void Q931InfoElem::HandToNsap(const uint8_t* address, uint16_t count) {
    if (count == 0) return;
    if (!nsap) {
        AddOctetLines(address, count);
        return;
    }
    // Comes before OutEnd() and OutRoom() are read, so that the printer starts behind the flushed
    // text and gets the room that is really left.
    FlushLine();
    nsap->OutputNSAPAddress(address, count, OutEnd(), OutRoom(), protocolTag, detailLevel, indent);
}

namespace {

// Rows hold the lowest and highest masked value, the full text and the summary token. Values are
// in place, not shifted: the second coding is 0x20, not 1. The four rows cover the whole mask
// 0x60, so a lookup here cannot miss.
constexpr VT kCodingStandard[] = {
    {0x00, 0x00, "CCITT standardized coding", nullptr},
    {0x20, 0x20, "ISO/IEC standard", " ISO/IEC"},
    {0x40, 0x40, "National standard", " NatSt"},
    {0x60, 0x60,
     "Standard defined for the network (either public or private) present on the network side of the "
     "interface",
     " NPNSI"},
};

// Values 6, 8, 9 and 11 to 15 have no row although the mask 0x0F lets them through.
constexpr VT kLocation[] = {
    {0, 0, "user", nullptr},
    {1, 1, "private network serving the local user", nullptr},
    {2, 2, "public network serving the local user", nullptr},
    {3, 3, "transit network", nullptr},
    {4, 4, "public network serving the remote user", nullptr},
    {5, 5, "private network serving the remote user", nullptr},
    {7, 7, "international network", nullptr},
    {10, 10, "network beyond interworking point", nullptr},
};

// 0x50 is the one value of the mask 0x70 without a row; OutputTypeOfNumber then shows the number
// instead of a text.
constexpr VT kTypeOfNumber[] = {
    {0x00, 0x00, "unknown", nullptr},
    {0x10, 0x10, "international number", nullptr},
    {0x20, 0x20, "national number", nullptr},
    {0x30, 0x30, "network specific number", nullptr},
    {0x40, 0x40, "subscriber number", nullptr},
    {0x60, 0x60, "abbreviated number", nullptr},
    {0x70, 0x70, "reserved for extension", nullptr},
};

// Covers all four values of the mask 0x60.
constexpr VT kPresentation[] = {
    {0x00, 0x00, "presentation allowed", nullptr},
    {0x20, 0x20, "presentation restricted", nullptr},
    {0x40, 0x40, "number not available due to interworking", nullptr},
    {0x60, 0x60, "reserved", nullptr},
};

// Covers all four values of the mask 0x03.
constexpr VT kScreening[] = {
    {0, 0, "user-provided, not screened", nullptr},
    {1, 1, "user-provided, verified and passed", nullptr},
    {2, 2, "user-provided, verified and failed", nullptr},
    {3, 3, "network provided", nullptr},
};

// The first row spans two classes: 0x00 and 0x10 both read as a normal event. With it the seven
// rows cover all eight values of the mask 0x70.
constexpr VT kCauseClass[] = {
    {0x00, 0x10, "normal event", nullptr},
    {0x20, 0x20, "resource unavailable", nullptr},
    {0x30, 0x30, "service or opinion not available", nullptr},
    {0x40, 0x40, "service or opinion not implemented", nullptr},
    {0x50, 0x50, "invalid message", nullptr},
    {0x60, 0x60, "protocol error", nullptr},
    {0x70, 0x70, "interworking event/error", nullptr},
};

// Value 3 passes the mask 0x03 but has no row.
constexpr VT kCondition[] = {
    {0, 0, "Unknown", nullptr},
    {1, 1, "Permanent", nullptr},
    {2, 2, "Transient", nullptr},
};

// The tokens begin with a space because no token label goes before them. Tables used behind a
// label such as " UserLay1:" have tokens without it.
constexpr VT kTransferCapability[] = {
    {0x00, 0x00, "Speech", " Speech"},
    {0x08, 0x08, "Unrestricted digital information", " UDI"},
    {0x09, 0x09, "Restricted digital information", " RDI"},
    {0x10, 0x10, "3.1 kHz audio", " 3.1audio"},
    {0x11, 0x11, "Unresticted digital information with tones/announcements", " UDI/TA"},
    {0x18, 0x18, "Video", " Video"},
};

// The keys 0x00 and 0x40 are also what OutputTransferRate compares its `mode` with; a mode added
// here needs a branch and a rate table there.
constexpr VT kTransferMode[] = {
    {0x00, 0x00, "Circuit mode", " CM"},
    {0x40, 0x40, "Packet mode", " PM"},
};

// clang-format off
constexpr VT kCircuitRate[] = {
    {0x10, 0x10, "64 kbit/s", " 64k"},
    {0x11, 0x11, "2*64 kbit/s", " 2*64k"},
    {0x13, 0x13, "384 kbit/s", " 384k"},
    {0x15, 0x15, "1536 kbit/s", " 1536k"},
    {0x17, 0x17, "1920 kbit/s", " 1920k"},
    {0x18, 0x18, "Multirate (64 kbit/s base rate)", " Multi"},
};
// clang-format on

constexpr VT kPacketRate[] = {
    {0x00, 0x00, "Standard code for packet mode calls", nullptr},
};

// This table and the next two name only the zero value of their fields; the other three values of
// each two-bit field have no row.
constexpr VT kConfiguration[] = {{0x00, 0x00, "point-to-point", nullptr}};
constexpr VT kEstablishment[] = {{0, 0, "demand", nullptr}};
constexpr VT kSymmetry[] = {{0x00, 0x00, "bidirectional symmetric", nullptr}};

// The tokens follow " UserLay1:" directly, so value 3 adds " UserLay1:G711ALaw" to the summary.
constexpr VT kUserLayer1[] = {
    {1, 1, "CCITT standardized rate adaption V.110 and X.30", "RA V110/X30"},
    {2, 2, "Recommendation G.711 micro-law", "G711mLaw"},
    {3, 3, "Recommendation G.711 A-law", "G711ALaw"},
    {4, 4, "Recommendation G.721 32 kbit/s ADPCM and Recommendation I.460", "G721"},
    {5, 5, "Recommendation H.221 and H.242", "H221/H242"},
    {6, 6, "Recommendation H.223 and H.245", "H223/H245"},
    {7, 7, "Non-CCITT standardized rate adaption", "NonCCITTRateAdap"},
    {8, 8, "CCITT standardized rate adaption V.120", "RA V120"},
    {9, 9, "CCITT standardized rate adaption X.31 HDLC flag stuffing", "RA X31"},
};

// The short list for OutputUserLayer2ProtocolId. Value 7 has no row here but is X.25 multilink in
// kUserLayer2, so the two tables cannot stand in for each other.
constexpr VT kUserLayer2Id[] = {
    {2, 2, "Recommendation Q.921/I.441", "Q921/I441"},
    {6, 6, "Recommendation X.25, link layer", "X25LL"},
};

// The longer list, for OutputUserLayer2Protocol. Its tokens also differ in spelling from the short
// list: "X25 LL" here, "X25LL" there.
constexpr VT kUserLayer2[] = {
    {1, 1, "Basic mode ISO 1745", "ISO 1745"},
    {2, 2, "ITU-T Recommendation Q.921", "Q921"},
    {6, 6, "ITU-T Recommendation X.25, link layer", "X25 LL"},
    {7, 7, "ITU-T Recommendation X.25 multilink", "X25 ML"},
    {8, 8, "extended LAPB; for half-duplex operation", "LAPB"},
    {9, 9, "HDLC ARM (ISO/IEC 4335)", "HDLC ARM"},
    {0x0A, 0x0A, "HDLC NRM (ISO/IEC 4335)", "HDLC NRM"},
    {0x0B, 0x0B, "HDLC ABM (ISO/IEC 4335)", "HDLC ABM"},
    {0x0C, 0x0C, "LAN logical link control", "LAN LLC"},
    {0x0D, 0x0D, "ITU-T Recommendation X.75 Single Link Procedure (SLP)", "X75 SLP"},
    {0x0E, 0x0E, "ITU-T Recommendation Q.922", "Q922"},
    {0x10, 0x10, "user-specific", "UserSpec"},
    {0x11, 0x11, "ISO/IEC 7776 DTE-DTE operation", "ISO 7776 DTE-DTE"},
};

// The short list for OutputUserLayer3ProtocolId; it knows only the values 2 and 6.
constexpr VT kUserLayer3Id[] = {
    {2, 2, "Recommendation Q.931/I.451", "Q931/I451"},
    {6, 6, "Recommendation X.25, packet layer", "X25PL"},
};

// The longer list for OutputUserLayer3Protocol, under the same label and summary label as the
// short one.
constexpr VT kUserLayer3[] = {
    {2, 2, "Recommendation Q.931 (I.451)", "Q931"},
    {6, 6, "ITU-T Recommendation X.25, packet layer", "X25PL"},
    {7, 7, "ISO/IEC 8208 (X.25 packet level protocol for data terminal equipment", "ISO 8208"},
    {8, 8, "Rec. X.223 | ISO/IEC 8878 (use of ISO/IEC 8208 and ITU-T Rec. X.25 to provide the OSI-CONS", "X223"},
    {9, 9, "Rec. X.233 | ISO/IEC 8473 (OSI connectionless mode protocol)", "X233"},
    {0x0A, 0x0A, "ITU-T Recommendation T.70 minimum network layer", "T70"},
    {0x0B, 0x0B, "ISO/IEC TR 9577", "ISO TR9577"},
    {0x10, 0x10, "user-specific", "UserSpec"},
};

constexpr VT kUserRate[] = {
    {0, 0, "Rate is indicated by E-bits specified in Recommendation I.460 or may be negotiated in-band", "I.460"},
    {1, 1, "0.6 kbit/s Recommendations V.6 and X.1", "0.6"},
    {2, 2, "1.2 kbit/s Recommendation V.6", "1.2"},
    {3, 3, "2.4 kbit/s Recommendations V.6 and X.1", "2.4"},
    {4, 4, "3.6 kbit/s Recommendation V.6", "3.6"},
    {5, 5, "4.8 kbit/s Recommendations V.6 and X.1", "4.8"},
    {6, 6, "7.2 kbit/s Recommendation V.6", "7.2"},
    {7, 7, "8 kbit/s Recommendation I.460", "8"},
    {8, 8, "9.6 kbit/s Recommendations V.6 and X.1", "9.6"},
    {9, 9, "14.4 kbit/s Recommendation V.6", "14.4"},
    {10, 10, "16 kbit/s Recommendation I.460", "16"},
    {11, 11, "19.2 kbit/s Recommendation V.6", "19.2"},
    {12, 12, "32 kbit/s Recommendation I.460", "32"},
    {13, 13, "38,4 kbit/s Recommendation V.110", "38,4"},
    {14, 14, "48 kbit/s Recommendations V.6 and X.1", "48"},
    {15, 15, "56 kbit/s Recommendation V.6", "56"},
    {16, 16, "64 kbit/s Recommendation X.1", "64"},
    {18, 18, "57,6 kbit/s Recommendation V.14 extended", "57,6"},
    {19, 19, "28,8 kbit/s Recommendation V.110", "28,8"},
    {21, 21, "0.1345 kbit/s Recommendation X.1", "0.1345"},
    {22, 22, "0.100 kbit/s Recommendation X.1", "0.1"},
    {23, 23, "0.075/1.2 kbit/s Recommendations V.6 and X.1", "0.075/1.2"},
    {24, 24, "1.2/0.075 kbit/s Recommendations V.6 and X.1", "1.2/0.075"},
    {25, 25, "0.050 kbit/s Recommendations V.6 and X.1", "0.05"},
    {26, 26, "0.075 kbit/s Recommendations V.6 and X.1", "0.075"},
    {27, 27, "0.110 kbit/s Recommendations V.6 and X.1", "0.11"},
    {28, 28, "0.150 kbit/s Recommendations V.6 and X.1", "0.15"},
    {29, 29, "0.200 kbit/s Recommendations V.6 and X.1", "0.2"},
    {30, 30, "0.300 kbit/s Recommendations V.6 and X.1", "0.3"},
    {31, 31, "12 kbit/s Recommendation V.6", "12"},
};

// Same mask and keys as kStopBits, but other meanings; the caller's choice of method decides which
// table applies.
constexpr VT kIntermediateRate[] = {
    {0x00, 0x00, "Not used", "NotUsed"},
    {0x20, 0x20, "8 kbit/s", "8"},
    {0x40, 0x40, "16 kbit/s", "16"},
    {0x60, 0x60, "32 kbit/s", "32"},
};

// The keys keep bits 7 and 6 in place, so 0x40 stands for 1,5 bits.
constexpr VT kStopBits[] = {
    {0x00, 0x00, "Not used", "NotUsed"},
    {0x20, 0x20, "1 bit", "1"},
    {0x40, 0x40, "1,5 bits", "1,5"},
    {0x60, 0x60, "2 bits", "2"},
};

// The keys step by 8 because the field is bits 5 and 4: 0x10 is 7 bits, 0x18 is 8 bits.
constexpr VT kDataBits[] = {
    {0x00, 0x00, "Not used", "NotUsed"},
    {0x08, 0x08, "5 bits", "5"},
    {0x10, 0x10, "7 bits", "7"},
    {0x18, 0x18, "8 bits", "8"},
};

// Values 1, 6 and 7 have no row.
constexpr VT kParity[] = {
    {0, 0, "Odd", "Odd"},
    {2, 2, "Even", "Even"},
    {3, 3, "None", "None"},
    {4, 4, "Forced to 0", "ForcedTo0"},
    {5, 5, "Forced to 1", "ForcedTo1"},
};

// Three rows are true ranges: 0x25, for example, falls in 0x20 to 0x2F and reads as national use.
// The gaps 0x06 to 0x10, 0x1D and 0x1F have no row. Keep new rows ascending and clear of the
// ranges, so that a value matches one row at most.
constexpr VT kModemType[] = {
    {0x00, 0x05, "national use", "NatUse"},
    {0x11, 0x11, "Recommendation V.21", "V.21"},
    {0x12, 0x12, "Recommendation V.22", "V.22"},
    {0x13, 0x13, "Recommendation V.22 bis", "V.22bis"},
    {0x14, 0x14, "Recommendation V.23", "V.23"},
    {0x15, 0x15, "Recommendation V.26", "V.26"},
    {0x16, 0x16, "Recommendation V.26 bis", "V.26bis"},
    {0x17, 0x17, "Recommendation V.26 ter", "V.26ter"},
    {0x18, 0x18, "Recommendation V.27", "V.27"},
    {0x19, 0x19, "Recommendation V.27 bis", "V.27bis"},
    {0x1A, 0x1A, "Recommendation V.27 ter", "V.27ter"},
    {0x1B, 0x1B, "Recommendation V.29", "V.29"},
    {0x1C, 0x1C, "Recommendation V.32", "V.32"},
    {0x1E, 0x1E, "Recommendation V.34", "V.34"},
    {0x20, 0x2F, "national use", "NatUse"},
    {0x30, 0x3F, "user specified", "UserSpec"},
};

// Names only 0x00 to 0x40; 0x50, 0x60 and 0x70 have no row, while kTypeOfNumber names the last
// two.
constexpr VT kPISNTypeOfNumber[] = {
    {0x00, 0x00, "unknown", nullptr},
    {0x10, 0x10, "Level 2 Regional Nunber", nullptr},
    {0x20, 0x20, "Level 1 Regional Number", nullptr},
    {0x30, 0x30, "PISN specific number", nullptr},
    {0x40, 0x40, "Level 0 Regional Number", nullptr},
};

// A field shown as its bit picture and label, a summary token, then its
// value from a table.
struct SummarisedField {
    // `hi` and `lo` are bit numbers from 8 down to 1 and serve the picture; `mask` picks the value
    // for the lookup. They must name the same bits: 5 and 4 go with 0x18. If they differ, the
    // picture and the text contradict each other.
    uint8_t hi, lo, mask;
    std::string_view label;
    std::string_view summary;
    const VT* table;
    size_t rows;
};
// clang-format off
constexpr SummarisedField kUserLayer1ProtocolField{5, 1, 0x1F, "      User information layer 1 protocol: ",
                                                   " UserLay1:", kUserLayer1, std::size(kUserLayer1)};
// Shares its label and summary label with OutputUserLayer2Protocol, so the output alone does not
// tell which of the two tables was used.
constexpr SummarisedField kUserLayer2ProtocolIdField{5, 1, 0x1F, "      User information layer 2 protocol: ",
                                                     " UserLay2:", kUserLayer2Id, std::size(kUserLayer2Id)};
// Differs from kUserLayer3ProtocolField in the table only.
constexpr SummarisedField kUserLayer3ProtocolIdField{5, 1, 0x1F, "      User information layer 3 protocol: ",
                                                     " UserLay3:", kUserLayer3Id, std::size(kUserLayer3Id)};
constexpr SummarisedField kUserLayer3ProtocolField{5, 1, 0x1F, "      User information layer 3 protocol: ",
                                                   " UserLay3:", kUserLayer3, std::size(kUserLayer3)};
// Bits 5 to 1 only; bits 7 and 6 are left to other field decoders.
constexpr SummarisedField kUserRateField{5, 1, 0x1F, "      User rate: ",
                                         " UserRate:", kUserRate, std::size(kUserRate)};
constexpr SummarisedField kIntermediateRateField{7, 6, 0x60, "      Intermediate rate: ",
                                                 " IntermRate:", kIntermediateRate, std::size(kIntermediateRate)};
// Stop bits, data bits and parity have the disjoint masks 0x60, 0x18 and 0x07, so one octet can
// carry all three: 0xBB gives 0x20, 0x18 and 0x03, that is 1 stop bit, 8 data bits and no parity.
constexpr SummarisedField kStopBitsField{7, 6, 0x60, "      Number of stop bits: ",
                                         " NumStopBits:", kStopBits, std::size(kStopBits)};
constexpr SummarisedField kDataBitsField{5, 4, 0x18, "      Number of data bits excluding parity Bit if present: ",
                                         " NumDataBits:", kDataBits, std::size(kDataBits)};
constexpr SummarisedField kParityField{3, 1, 0x07, "      Parity information: ",
                                       " Parity:", kParity, std::size(kParity)};
// Six bits wide, which makes room for the ranges up to 0x3F in its table.
constexpr SummarisedField kModemTypeField{6, 1, 0x3F, "      Modem type: ",
                                          " Modem:", kModemType, std::size(kModemType)};
// clang-format on

uint16_t ShowSummarised(Q931InfoElem& d, uint8_t octet, const SummarisedField& f) {
    // Level 255 is handled apart because the token's place differs. Here the line is opened with
    // the bit picture, then comes the token, then the value; ShowField could not put the token
    // between them.
    if (d.detailLevel == 255) {
        // The field's token shows inside the line.
        d.AddBitRange(octet, f.hi, f.lo, 0, f.label);
        d.Summary(f.summary);
        d.ShowValue(octet, f.mask, f.table, f.rows);
    } else {
        // At the other levels the token goes ahead of the call, since ShowField writes picture,
        // label and value in one go.
        d.Summary(f.summary);
        d.ShowField(octet, f.hi, f.lo, f.label, f.mask, f.table, f.rows);
    }
    // Still in place: data bits of 8 come back as 0x18, not as 3.
    return uint16_t(octet & f.mask);
}

} // namespace

// The value Field returns is dropped for a yes or no: 0x90 has 0x60 clear and gives 1, 0xA0 gives
// 0. A caller cannot tell the three other standards apart from the result.
uint16_t Q931InfoElem::OutputCodingStandard(uint8_t octet) {
    Field(octet, 7, 6, "      Coding standard: ", 0x60, kCodingStandard, Order::DetailFirst);
    return (octet & 0x60) == 0 ? 1 : 0;
}

// Octet 0x82 gives 2, the public network serving the local user; the upper four bits play no part.
uint16_t Q931InfoElem::OutputLocation(uint8_t octet) { return Field(octet, 4, 1, "      Location: ", 0x0F, kLocation); }

// Three outcomes: a known type in one line, an unknown type as a number, and a known type with a
// mismatch note. The type is returned in all three, so a caller learns of a mismatch only from the
// text.
uint16_t Q931InfoElem::OutputTypeOfNumber(uint8_t octet) {
    const unsigned type = octet & 0x70;
    const VT* row = Find(kTypeOfNumber, type);
    // The broadband decoder flags a numbering plan that does not go with the type.
    const bool mismatch = protocolTag == ls::tag::kQ2931 && type >= 0x10 && type <= 0x40 && (octet & 0x0F) > 1;
    // Under the Q.2931 tag, 0x92 has type 0x10 with plan 2 and is flagged, while 0x91 with plan 1
    // is not. Types 0x00, 0x60 and 0x70 lie outside the check and go with any plan.
    if (row && !mismatch) {
        AddBitsLine(octet, 7, 5, "      Type of number: ", row->detail);
        return uint16_t(type);
    }
    AddBitRange(octet, 7, 5, 0, "      Type of number: ");
    // Must come before `row` is used below. A mismatch alone never gets here without a row, as the
    // types 0x10 to 0x40 all have one.
    if (!row) {
        AddValueText("", octet, 0x70, ValueNumbers::kHexAndDecimal);
        return uint16_t(type);
    }
    Detail(row->detail);
    Detail(" Type mismatch");
    // Detail leaves the line open so that the note can follow the type on it; the line therefore
    // has to be closed here.
    CloseLine();
    return uint16_t(type);
}

// Can read the same octet as OutputScreeningIndicator: 0xA1 gives 0x20 here, presentation
// restricted, and 1 there, verified and passed.
uint16_t Q931InfoElem::OutputPresentationIndicator(uint8_t octet) {
    return Field(octet, 7, 6, "      Presentation indicator: ", 0x60, kPresentation);
}

uint16_t Q931InfoElem::OutputScreeningIndicator(uint8_t octet) {
    return Field(octet, 2, 1, "      Screening indicator: ", 0x03, kScreening);
}

// The text merges 0x00 and 0x10, but the result keeps them apart: 0x90 returns 0x10.
uint16_t Q931InfoElem::OutputCauseClass(uint8_t octet) {
    return Field(octet, 7, 5, "      Cause class: ", 0x70, kCauseClass);
}

uint16_t Q931InfoElem::OutputCondition(uint8_t octet) {
    return Field(octet, 2, 1, "      Condition: ", 0x03, kCondition);
}

uint16_t Q931InfoElem::OutputTransferCapability(uint8_t octet) {
    return Field(octet, 5, 1, "      Information transfer capability: ", 0x1F, kTransferCapability, Order::DetailFirst);
}

uint16_t Q931InfoElem::OutputTransferMode(uint8_t octet) {
    return Field(octet, 7, 6, "      Transfer mode: ", 0x60, kTransferMode, Order::DetailFirst);
}

// `mode` is the masked result of OutputTransferMode, not a shifted number: packet mode is 0x40,
// and a 2 would match no branch. Octet 0x90 gives mode 0x00 and rate 0x10, 64 kbit/s; read as
// packet mode the same rate would have no row.
uint16_t Q931InfoElem::OutputTransferRate(uint8_t octet, uint8_t mode) {
    constexpr std::string_view kLabel = "      Information transfer rate: ";
    if (mode == 0x00) {
        ShowField(octet, 5, 1, kLabel, 0x1F, kCircuitRate, Order::DetailFirst);
    } else if (mode == 0x40) {
        ShowField(octet, 5, 1, kLabel, 0x1F, kPacketRate, Order::DetailFirst);
    } else {
        // The modes 0x20 and 0x60 have no rate table, so the rate is shown as a bare number.
        AddBitRange(octet, 5, 1, 0, kLabel);
        AddValueText("", octet, 0x1F, ValueNumbers::kHexAndDecimal);
    }
    return uint16_t(octet & 0x1F);
}

// `context` only adds to the text of two structures; it never changes the result. The values 0x20,
// 0x30, 0x50 and 0x60 fall to the default and show as numbers.
uint16_t Q931InfoElem::OutputStructure(uint8_t octet, uint8_t context) {
    AddBitRange(octet, 7, 5, 0, "      Structure: ");
    const unsigned s = octet & 0x70;
    switch (s) {
    case 0x00:
        Detail("default ");
        // The addition needs a context of exactly 0, not just some clear bits.
        if (context == 0x00) Detail("8 kHz integry");
        CloseLine();
        break;
    case 0x10:
        Detail("8 kHz integrity ");
        // Both bits of 0x11 must be set: a context of 0x11 adds the text, 0x10 or 0x01 alone does
        // not.
        if ((context & 0x11) == 0x11) Detail("with Restricted Differential Time Delay (RDTD)");
        CloseLine();
        break;
    case 0x40: DetailClose("service data unit integrity"); break;
    case 0x70: DetailClose("unstructured"); break;
    default: AddValueText("", octet, 0x70, ValueNumbers::kHexAndDecimal); break;
    }
    return uint16_t(s);
}

uint16_t Q931InfoElem::OutputConfiguration(uint8_t octet) {
    return Field(octet, 4, 3, "      Configuration: ", 0x0C, kConfiguration);
}

uint16_t Q931InfoElem::OutputEstablishment(uint8_t octet) {
    return Field(octet, 2, 1, "      Establishment: ", 0x03, kEstablishment);
}

uint16_t Q931InfoElem::OutputSymmetry(uint8_t octet) { return Field(octet, 7, 6, "      Symmetry: ", 0x60, kSymmetry); }

uint16_t Q931InfoElem::OutputUserLayer1Protocol(uint8_t octet) {
    return ShowSummarised(*this, octet, kUserLayer1ProtocolField);
}

uint16_t Q931InfoElem::OutputUserLayer2ProtocolId(uint8_t octet) {
    return ShowSummarised(*this, octet, kUserLayer2ProtocolIdField);
}

// Does not use ShowSummarised: the token label goes ahead of the line at level 255 too, where the
// other protocol fields have it after the bit picture.
uint16_t Q931InfoElem::OutputUserLayer2Protocol(uint8_t octet) {
    Summary(" UserLay2:");
    return Field(octet, 5, 1, "      User information layer 2 protocol: ", 0x1F, kUserLayer2);
}

uint16_t Q931InfoElem::OutputUserLayer3ProtocolId(uint8_t octet) {
    return ShowSummarised(*this, octet, kUserLayer3ProtocolIdField);
}

uint16_t Q931InfoElem::OutputUserLayer3Protocol(uint8_t octet) {
    return ShowSummarised(*this, octet, kUserLayer3ProtocolField);
}

uint16_t Q931InfoElem::OutputUserRate(uint8_t octet) { return ShowSummarised(*this, octet, kUserRateField); }

uint16_t Q931InfoElem::OutputIntermediateRate(uint8_t octet) {
    return ShowSummarised(*this, octet, kIntermediateRateField);
}

uint16_t Q931InfoElem::OutputStopBits(uint8_t octet) { return ShowSummarised(*this, octet, kStopBitsField); }

uint16_t Q931InfoElem::OutputDataBits(uint8_t octet) { return ShowSummarised(*this, octet, kDataBitsField); }

uint16_t Q931InfoElem::OutputParity(uint8_t octet) { return ShowSummarised(*this, octet, kParityField); }

uint16_t Q931InfoElem::OutputModemType(uint8_t octet) { return ShowSummarised(*this, octet, kModemTypeField); }

// Same bits and label as OutputTypeOfNumber, but with its own table and without the numbering plan
// check, whatever the protocol tag is.
uint16_t Q931InfoElem::OutputPISNTypeOfNumber(uint8_t octet) {
    return Field(octet, 7, 5, "      Type of number: ", 0x70, kPISNTypeOfNumber);
}
