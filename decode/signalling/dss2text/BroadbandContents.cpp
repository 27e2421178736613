// Contents that the ITU-T and the ATM Forum element sets share: ATM adaptation
// layer parameters, the traffic descriptor and ABR subfields, octet 6 of the
// broadband bearer capability, B-HLI, broadband sending complete and the
// VPCI/VCI pair.
#include <span>

#include "Q2931Internal.h"
#include "SortedTable.h"

using namespace dss2;
using VT = ValueRow;

namespace {

// These tokens bring their own leading blank because nothing precedes them in the summary. The CBR
// rate and SSCS tokens have none, as " CBR:" and " SSCS:" are written first.
constexpr VT kAal1Subtype[] = {
    {0, 0, "null", " null"},
    {1, 1, "voice-band signal transport based on 64 kbit/s (see Recs. G.711/G.722)", " voice"},
    {2, 2, "circuit transport (see Rec I.363)", " circuit"},
    {4, 4, "high-quality audio signal transport", " hq audio"},
    {5, 5, "video signal transport", " video"},
};

// clang-format off
constexpr VT kCbrRate[] = {
    {0x01, 0x01, "64 kbit/s", "64"},
    {0x04, 0x04, "1544 kbit/s (DS1)", "DS1"},
    {0x05, 0x05, "6312 kbit/s (DS2)", "DS2"},
    {0x06, 0x06, "32064 kbit/s", "32064"},
    {0x07, 0x07, "44736 kbit/s (DS3)", "DS3"},
    {0x10, 0x10, "2048 kbit/s (E1)", "E1"},
    {0x11, 0x11, "8448 kbit/s (E2)", "E2"},
    {0x12, 0x12, "34368 kbit/s (E3)", "E3"},
    {0x13, 0x13, "139264 kbit/s", "139264"},
    {0x40, 0x40, "n x 64 kbit/s", "nx64"},
    {0x41, 0x41, "n x 8 kbit/s", "nx8"},
};
// clang-format on

constexpr VT kClockRecovery[] = {
    {0, 0, "null (synchronous circuit transport) ", nullptr},
    {1, 1, "Synchronous Residual Time Support (SRTS) method (asynchronous circuit transport)", nullptr},
    {2, 2, "adaptive clock method", nullptr},
};

constexpr VT kErrorCorrection[] = {
    {0, 0, "null (no error correction is provided)", nullptr},
    {1, 1, "a forward error correction method for loss sensitive signal transport", nullptr},
    {2, 2, "a forward error correction method for delay sensitive signal transport", nullptr},
};

// The token follows " SSCS:" directly, so type 1 reads " SSCS:assured" in the summary.
constexpr VT kSscsType[] = {
    {0, 0, "null", "null"},
    {1, 1, "data SSCS based on SSCOP (assured operation)", "assured"},
    {2, 2, "data SSCS based on SSCOP (non-assured operation)", "non-ass"},
    {4, 4, "frame relay SSCS", "fr"},
};

// Keys are bits 7-6 left in place under mask 0x60, so the pattern 01 is 0x20.
constexpr VT kClipping[] = {
    {0x00, 0x00, "not susceptible to clipping", nullptr},
    {0x20, 0x20, "susceptible to clipping", nullptr},
};

constexpr VT kUserPlane[] = {
    {0, 0, "point-to-point", nullptr},
    {1, 1, "point-to-multipoint", nullptr},
};

// One rate subfield: identifier, octet lines and value line; `stem` is null
// for a subfield without value octets, `oneOctet` marks a single value octet.
struct RateRow {
    // The search key; rows have to stand in ascending order of it. The shape of a subfield follows
    // from the other members: a stem means three value octets, oneOctet means one, and neither
    // means the identifier stands alone, as for 0xBE.
    uint8_t id;
    ls::KnownText idLabel;
    ls::KnownText stem;
    ls::KnownText valueLabel;
    ls::KnownText token;
    bool oneOctet;
};

// Searched by identifier, so a new row has to go in at its place in the order; the static_assert
// below stops the build otherwise.
constexpr RateRow kTrafficRates[] = {
    {0x82, "     Forward peak cell rate identifier (CLP=0) ", "     Forward peak cell rate (for CLP=0)",
     "     Forward peak cell rate (for CLP=0) value:  ", " FPCR(0):", false},
    {0x83, "     Backward peak cell rate identifier (CLP=0)", "     Backward peak cell rate (for CLP=0)",
     "     Backward peak cell rate (for CLP=0) value:  ", " BPCR(0):", false},
    {0x84, "     Forward peak cell rate identifier (CLP=0+1)", "     Forward peak cell rate (for CLP=0+1)",
     "     Forward peak cell rate (for CLP=0+1) value:  ", " FPCR(0+1):", false},
    {0x85, "     Backward peak cell rate identifier (CLP=0+1)", "     Backward peak cell rate (for CLP=0+1)",
     "     Backward peak cell rate (for CLP=0+1) value:  ", " BPCR(0+1):", false},
    {0x88, "     Forward Sustainable Cell Rate Identifier (CLP=0) ", "     Forward Sustainable Cell Rate (for CLP=0)",
     "     Forward Sustainable Cell Rate (for CLP=0) value:  ", " FSCR(0):", false},
    {0x89, "     Backward Sustainable Cell Rate Identifier (CLP=0) ", "     Backward Sustainable Cell Rate (for CLP=0)",
     "     Backward Sustainable Cell Rate (for CLP=0) value:  ", " BSCR(0):", false},
    {0x90, "     Forward Sustainable Cell Rate Identifier (CLP=0+1) ",
     "     Forward Sustainable Cell Rate (for CLP=0+1)",
     "     Forward Sustainable Cell Rate (for CLP=0+1) value:  ", " FSCR(0+1):", false},
    {0x91, "     Backward Sustainable Cell Rate Identifier (CLP=0+1) ",
     "     Backward Sustainable Cell Rate (for CLP=0+1)",
     "     Backward Sustainable Cell Rate (for CLP=0+1) value:  ", " BSCR(0+1):", false},
    {0x92, "     Forward ABR Minimum Cell Rate Identifier", "     Forward ABR Minimum Cell Rate",
     "     Forward ABR Mimimum Cell Rate value:  ", " FABRMCR:", false},
    {0x93, "     Backward ABR Minimum Cell Rate Identifier", "     Backward ABR Minimum Cell Rate",
     "     Backward ABR Mimimum Cell Rate value:  ", " BABRMCR:", false},
    {0xA0, "     Forward Maximum Burst Size Identifier (CLP=0) ", "     Forward Maximum Burst Size (for CLP=0)",
     "     Forward Maximum Burst Size (for CLP=0) value:  ", " FMBS(0):", false},
    {0xA1, "     Backward Maximum Burst Size Identifier (CLP=0) ", "     Backward Maximum Burst Size (for CLP=0)",
     "     Backward Maximum Burst Size (for CLP=0) value:  ", " BMBS(0):", false},
    {0xB0, "     Forward Maximum Burst Size Identifier (CLP=0+1) ", "     Forward Maximum Burst Size (for CLP=0+1)",
     "     Forward maximum Burst Size (for CLP=0+1) value:  ", " FMBS(0+1):", false},
    {0xB1, "     Backward Maximum Burst Size Identifier (CLP=0+1) ", "     Backward Maximum Burst Size (for CLP=0+1)",
     "     Backward Maximum Burst Size (for CLP=0+1) value:  ", " BMBS(0+1):", false},
    {0xBE, "     Best effort indicator", nullptr, nullptr, " BEI", false},
    {0xC0, "     Forward RM Peak Cell Rate Identifier", "     Forward RM Peak Cell Rate",
     "     Forward RM Peak Cell Rate value:  ", " FRMPCR:", false},
    {0xC1, "     Backward RM Peak Cell Rate Identifier", "     Backward RM Peak Cell Rate",
     "     Backward RM Peak Cell Rate value:  ", " BRMPCR:", false},
};

// 0xC2 to 0xC6 carry three value octets. 0xC8 to 0xCB carry one, so they have no stem: the octet's
// line is also the value line.
constexpr RateRow kAbrRates[] = {
    {0xC2, "     Forward ABR Initial Cell Rate Identifier (CLP=0+1)", "     Forward ABR Initial Cell Rate",
     "     Forward ABR Initial Cell Rate value: ", " FABRICR(0+1):", false},
    {0xC3, "     Backward ABR Initial Cell Rate Identifier (CLP=0+1)", "     Backward ABR Initial Cell Rate",
     "     Backward ABR Initial Cell Rate value: ", " BABRICR(0+1):", false},
    {0xC4, "     Forward ABR Transient Buffer Exposure Identifier", "     Forward ABR Transient Buffer Exposure",
     "     Forward ABR Transient Buffer Exposure value: ", " FABRTBE:", false},
    {0xC5, "     Backward ABR Transient Buffer Exposure Identifier", "     Backward ABR Transient Buffer Exposure",
     "     Backward ABR Transient Buffer Exposure value: ", " BABRTBE:", false},
    {0xC6, "     Cumulative RM Fixed Round Trip Time Identifier", "     Cumulative RM Fixed Round Trip Time",
     "     Cumulative RM Fixed Round Trip Time value: ", " CRMFRTT:", false},
    {0xC8, "     Forward Rate Increase Factor Identifier", nullptr,
     "     Forward Rate Increase Factor value: ", " FRIF:", true},
    {0xC9, "     Backward Rate Increase Factor Identifier", nullptr,
     "     Backward Rate Increase Factor value: ", " BRIF:", true},
    {0xCA, "     Forward Rate Decrease Factor Identifier", nullptr,
     "     Forward Rate Decrease Factor value: ", " FRDF:", true},
    {0xCB, "     Backward Rate Decrease Factor Identifier", nullptr,
     "     Backward Rate Decrease Factor value: ", " BRDF:", true},
};

// The order check and both lookups use this one key, so they cannot disagree about what the tables
// are sorted by.
constexpr auto kRateIdOf = [](const RateRow& r) { return r.id; };
static_assert(ls::SortedByKey(kTrafficRates, kRateIdOf) && ls::SortedByKey(kAbrRates, kRateIdOf));

// Whether the `count` octets after the one in hand are there and their lines
// may be composed as one block (see LineBlock): at levels 2 and 3, with no
// indent and nothing pending.
LS_BUILDER_INLINE bool InOneBlock(const Walk& w, uint16_t count) {
    const Q2931& q = w.q;
    // The count has to be checked here, because the block code reads the octets directly, without
    // asking MoveOn for each.
    return WholeLines(q) && q.indent == 0 && q.LineEmpty() && w.Rest() >= count;
}

// The line Walk::ValueLine writes at levels 2 and 3, into a block.
LS_BUILDER_INLINE void ValueLineOf(LineBlock& b, std::string_view label, uint32_t value) {
    // The padding of 9 has to match the one in Walk::ValueLineShown, or the same value would be
    // indented differently depending on the path taken.
    b.Text(label, 9);
    b.Decimal(value);
}

// One rate subfield, the identifier in hand.
void RateSubfield(Walk& w, const RateRow& r) {
    // Writes the identifier's line, then the value in the form the row describes. The three-octet
    // form has two paths with the same text: one block where the output state allows it, and
    // otherwise single steps, which also cover contents that end early and the summary.
    Q2931& q = w.q;
    q.AddOctetBits(w.cur(), 1, r.idLabel);
    // The single octet is label, bit picture and number in one line, kept open until the number is
    // on it.
    if (r.oneOctet) {
        if (!w.MoveOn()) return;
        q.AddOctetBits(w.cur(), 0, r.valueLabel);
        q.Summary(r.token);
        q.LineAppendDecimal(uint32_t(w.cur()), 1);
        q.CloseLine();
        return;
    }
    // An identifier without a value: its line is already written, so just the token is added.
    if (!r.stem) {
        q.Summary(r.token);
        return;
    }
    // Each octet line is the stem and its part, as one detail text.
    static constexpr std::string_view kParts[] = {" high:   ", " middle: ", " low:    "};
    if (InOneBlock(w, 3)) {
        // The identifier's line closed above, the octet lines and the value
        // line as one block.
        const uint8_t* o = w.c + w.pos + 1;
        // Holds all four lines of the subfield, the three octets and the value, until Write()
        // hands them over together.
        char text[LineBlock::kRoom];
        LineBlock b(q, text);
        for (size_t i = 0; i < 3; ++i) {
            b.Bits(o[i], 8, 1, r.stem, kParts[i]);
            b.Decimal(o[i]);
        }
        // High octet first: 0x01, 0x86, 0xA0 give 65536 + 34464 = 100000.
        ValueLineOf(b, r.valueLabel, uint32_t(o[0]) << 16 | uint32_t(o[1]) << 8 | o[2]);
        b.Write();
        // Leaves the last value octet in hand, exactly where three MoveOn calls of the
        // step-by-step path would stop.
        w.Skip(3);
        return;
    }
    uint32_t value = 0;
    for (const std::string_view part : kParts) {
        // If the contents end here, the octets already shown keep their lines, and no value line
        // is made from a partial number.
        if (!w.MoveOn()) return;
        w.NumberLineHere(r.stem, kDecimal, part);
        value = value << 8 | w.cur();
    }
    w.ValueLine(r.valueLabel, r.token, value);
}

// The identifier of the next subfield of an AAL chain: true when it is the
// expected one; else its reserved line and the rest of the contents.
LS_BUILDER_INLINE bool Subfield(Walk& w, uint8_t expected, std::string_view text) {
    // Moves to the next octet before comparing, so the caller must still hold the last octet of
    // the subfield before. On false the caller has to stop: either nothing is left, or Tail() has
    // already dealt with the rest.
    if (!w.MoveOn()) return false;
    if (w.cur() != expected) {
        w.q.AddOctetBits(w.cur(), 0, std::string_view("     "));
        w.q.AddValueText("Unknown ", w.cur(), 0xFF, Q2931::ValueNumbers::kHexAndDecimal);
        w.Tail();
        return false;
    }
    w.TextLine("     ", text);
    return true;
}

// The value octet of a subfield with its label; false when there is none.
LS_BUILDER_INLINE bool ValueOctet(Walk& w, std::string_view label) {
    if (!w.MoveOn()) return false;
    // The line stays open so that the caller can put the meaning of the value on it. Where full
    // lines are not written, no label is needed and the octet is just taken in hand.
    if (w.LinesClose()) w.q.AddOctetBits(w.cur(), 0, label);
    return true;
}

// Expects the subfields in one fixed order: 0x85, 0x86, an optional 0x87, 0x88, 0x89, 0x8A and
// 0x8B. The first one that is missing or out of place ends the chain, since Subfield then shows
// the octet as unknown and finishes the contents.
void Aal1Chain(Walk& w) {
    Q2931& q = w.q;
    if (!Subfield(w, 0x85, "Subtype identifier") || !ValueOctet(w, "     Subtype: ")) return;
    TokenAndText(q, w.cur(), 0xFF, kAal1Subtype);
    if (!Subfield(w, 0x86, "CBR rate identifier") || !ValueOctet(w, "     CBR rate: ")) return;
    const uint8_t rate = w.cur();
    q.Summary(" CBR:");
    if (rate == 0x08) {
        q.Detail("97728");
        q.DetailClose("97728 kbit/s");
    } else {
        TokenAndText(q, rate, 0xFF, kCbrRate);
    }
    // After an n x 64 or n x 8 rate the multiplier; an identifier other than
    // its own means it was left out, and the identifier is the next step's.
    if ((rate == 0x40 || rate == 0x41) && w.HasNext() && w.next() == 0x87) {
        // With rate 0x40 and the octets 0x00 and 0x06 the multiplier is 6, that is 6 x 64 = 384
        // kbit/s. The line shows the 6, not the product.
        uint32_t multiplier = 0;
        if (!Subfield(w, 0x87, "Multiplier identifier") ||
            !w.Number16("     Multiplier high:  ", "     Multiplier low:   ", multiplier))
            return;
        w.ValueLine("     Multiplier value: ", " MP:", multiplier);
    }
    // A multiplier identifier 0x87 after any rate other than 0x40 or 0x41 was not taken above, so
    // it fails here and is shown as unknown.
    if (!Subfield(w, 0x88, "Source clock frequency recovery method identifier") ||
        !ValueOctet(w, "     Source clock frequency recovery method: "))
        return;
    TokenAndText(q, w.cur(), 0xFF, kClockRecovery);
    if (!Subfield(w, 0x89, "Error correction method identifier") || !ValueOctet(w, "     Error correction method: "))
        return;
    TokenAndText(q, w.cur(), 0xFF, kErrorCorrection);
    uint32_t blockSize = 0;
    if (!Subfield(w, 0x8A, "Structured data transfer block size identifier") ||
        !w.Number16("     Structured data transfer block size high:  ",
                    "     Structured data transfer block size low:   ", blockSize))
        return;
    w.ValueLine("     Structured data transfer block size value: ", " SDTBS:", blockSize);
    if (!Subfield(w, 0x8B, "Partially filled cells method identifier") ||
        !ValueOctet(w, "     Partially filled cells method: "))
        return;
    // There is no table for this method; the octet is printed as a plain decimal number.
    q.Summary(" PFCM:");
    q.LineAppendDecimal(uint32_t(w.cur()), 1);
    q.CloseLine();
    w.Tail();
}

// A two-octet subfield of the AAL 3/4 and 5 chain: its identifier (none for
// the second MID value, which follows the first without one), the lines of
// its two octets and its value line.
struct SizeField {
    // 0 means that no identifier octet precedes the value, which both the stepwise and the block
    // path test before reading one.
    uint8_t id;
    std::string_view idText, high, low, value, token;
};
// Rows stand in the order of the contents and are used by index: the first two for AAL 5, all four
// for AAL 3/4. Three fields take three octets and the last takes two, which gives 3 + 3 = 6 octets
// for AAL 5 and 6 + 3 + 2 = 11 for AAL 3/4.
constexpr SizeField kAal345Fields[] = {
    {0x8C, "Forward maximum CPCS-SDU size identifier", "     Forward maximum CPCS-SDU size high:  ",
     "     Forward maximum CPCS-SDU size low:   ", "     Forward maximum CPCS-SDU size value: ", " FM CPCS-SDU:"},
    {0x81, "Backward maximum CPCS-SDU size identifier", "     Backward maximum CPCS-SDU size high:  ",
     "     Backward maximum CPCS-SDU size low:   ", "     Backward maximum CPCS-SDU size value: ", " BM CPCS-SDU:"},
    // AAL 3/4 only.
    {0x82, "MID range identifier", "     MID range (lowest MID value) high:  ",
     "     MID range (lowest MID value) low:   ", "     MID range (lowest MDI value): ", " MIDlow:"},
    {0,
     {},
     "     MID range (highest MID value) high:  ",
     "     MID range (highest MID value) low:   ",
     "     MID range (highest MID value): ",
     " MIDhigh:"},
};
// The octets of the fields of AAL 5 and of AAL 3/4.
constexpr uint16_t kAal5Octets = 6, kAal34Octets = 11;

// One size field step by step; false when the contents end or it is not the
// expected one. Inlined for each field, so that its texts' lengths are known.
LS_BUILDER_INLINE bool SizeFieldSteps(Walk& w, const SizeField& f) {
    uint32_t value = 0;
    // For id 0 the identifier test is skipped, and Number16 reads the next two octets directly.
    if ((f.id && !Subfield(w, f.id, f.idText)) || !w.Number16(f.high, f.low, value)) return false;
    w.ValueLine(f.value, f.token, value);
    return true;
}
bool Aal345Fields(Walk& w, bool aal34) {
    // The && chain keeps the order of the fields and stops at the first that fails; the failing
    // step has by then written its own lines.
    return SizeFieldSteps(w, kAal345Fields[0]) && SizeFieldSteps(w, kAal345Fields[1]) &&
           (!aal34 || (SizeFieldSteps(w, kAal345Fields[2]) && SizeFieldSteps(w, kAal345Fields[3])));
}

// The same lines as one block where every field is there as expected (and
// InOneBlock holds for their `count` octets).
bool Aal345FieldsInOneBlock(Walk& w, bool aal34, uint16_t count) {
    const uint8_t* const o = w.c + w.pos + 1;
    // The identifiers are checked before anything is written, so false leaves output and position
    // untouched and the stepwise path can start over and show the unexpected octet. They sit at
    // offsets 0, 3 and 6, one three-octet field apart. o[6] is read only for AAL 3/4, as AAL 5
    // guarantees just six octets.
    if (o[0] != 0x8C || o[3] != 0x81 || (aal34 && o[6] != 0x82)) return false;
    char text[LineBlock::kRoom];
    LineBlock b(w.q, text);
    const uint8_t* p = o;
    for (const SizeField& f : std::span(kAal345Fields, aal34 ? 4 : 2)) {
        // Takes the identifier and moves past it, so p[0] and p[1] below are the value octets for
        // fields with and without one.
        if (f.id) b.Bits(*p++, 8, 1, "     ", f.idText);
        b.Bits(p[0], 8, 1, f.high);
        b.Decimal(p[0]);
        b.Bits(p[1], 8, 1, f.low);
        b.Decimal(p[1]);
        // High octet first: 0x23 and 0xE4 give 8960 + 228 = 9188.
        ValueLineOf(b, f.value, uint32_t(p[0]) << 8 | p[1]);
        p += 2;
    }
    b.Write();
    // Leaves the last size octet in hand, so the Subfield call for 0x84 in Aal345Chain moves to
    // the right place on either path.
    w.Skip(count);
    return true;
}

void Aal345Chain(Walk& w, bool aal34) {
    Q2931& q = w.q;
    const uint16_t count = aal34 ? kAal34Octets : kAal5Octets;
    // InOneBlock has to come first: it makes sure that the `count` octets are there which the
    // block path then reads unchecked.
    const bool inOneBlock = InOneBlock(w, count) && Aal345FieldsInOneBlock(w, aal34, count);
    if (!inOneBlock && !Aal345Fields(w, aal34)) return;
    if (!Subfield(w, 0x84, "SSCS-type identifier") || !ValueOctet(w, "     SSCS type: ")) return;
    q.Summary(" SSCS:");
    TokenAndText(q, w.cur(), 0xFF, kSscsType);
    w.Tail();
}

} // namespace

// The first octet selects the type and with it the chain of subfields. Types 1, 3/4 and 5 hand
// over to a chain that finishes the contents itself; types without a chain leave what follows to
// Tail().
void Q2931::ProtocolOutputAALParameters(const uint8_t* m, uint16_t& pos, uint16_t& remaining) {
    if (!m || remaining == 0) return;
    Walk w(*this, m, pos, remaining);
    const uint8_t type = w.cur();
    AddOctetBits(type, 0, "     AAL type: ");
    switch (type) {
    case 0x00:
        Summary(" AAL 0");
        DetailClose("AAL for voice");
        break;
    case 0x01:
        Summary(" AAL 1");
        DetailClose("AAL type 1");
        return Aal1Chain(w);
    case 0x02:
        // This type has a name only outside the ATM Forum tag; under that tag it is shown as a
        // bare number like the unlisted types.
        if (protocolTag == kForumTag) {
            AddValueText("", type, 0xFF, ValueNumbers::kHexAndDecimal);
        } else {
            Summary(" AAL 2");
            DetailClose("AAL type 2");
        }
        break;
    case 0x03:
        Summary(" AAL 3/4");
        DetailClose("AAL type 3/4");
        return Aal345Chain(w, true);
    case 0x05:
        Summary("AAL 5");
        DetailClose("AAL type 5");
        return Aal345Chain(w, false);
    case 0x10:
        // Every octet of a user-defined AAL is shown.
        Summary("user AAL");
        DetailClose("user defined AAL");
        while (w.MoveOn()) {
            AddOctetBits(w.cur(), 0, "     ");
            AddValueText("User defined AAL information: ", w.cur(), 0xFF, ValueNumbers::kHexAndDecimal);
        }
        return;
    default: AddValueText("", type, 0xFF, ValueNumbers::kHexAndDecimal); break;
    }
    w.Tail();
}

// Handles one subfield per call, its identifier being the octet at `pos`. An identifier missing
// from the table prints nothing, so the caller has to deal with it. ProtocolOutputABRParameters
// works the same way on its own table.
void Q2931::ProtocolOutputATMTrafficDescriptor(const uint8_t* m, uint16_t& pos, uint16_t& remaining) {
    if (!m || remaining == 0) return;
    Walk w(*this, m, pos, remaining);
    if (const RateRow* r = ls::FindSorted(kTrafficRates, kRateIdOf, w.cur())) RateSubfield(w, *r);
}

void Q2931::ProtocolOutputABRParameters(const uint8_t* m, uint16_t& pos, uint16_t& remaining) {
    if (!m || remaining == 0) return;
    Walk w(*this, m, pos, remaining);
    if (const RateRow* r = ls::FindSorted(kAbrRates, kRateIdOf, w.cur())) RateSubfield(w, *r);
}

void Q2931::ProtocolOutputBBCOctet6(const uint8_t* m, uint16_t& pos, uint16_t& remaining) {
    if (!m || remaining == 0) return;
    Walk w(*this, m, pos, remaining);
    // On entry `pos` is still on the octet before octet 6, hence the move before reading.
    if (!w.MoveOn()) return;
    const uint8_t o6 = w.cur();
    w.OctetLine("     octet 6");
    BitsTokenAndText(*this, o6, 7, 6, "      Susceptibility to clipping: ", 0x60, kClipping);
    BitsTokenAndText(*this, o6, 2, 1, "      User-plane connection configuration: ", 0x03, kUserPlane);
    w.ExtensionOctets();
}

void Q2931::ProtocolOutputBHLI(const uint8_t* m, uint16_t& pos, uint16_t& remaining) {
    if (!m || remaining == 0) return;
    Walk w(*this, m, pos, remaining);
    const uint8_t o5 = w.cur();
    w.OctetLine("     octet 5");
    AddBitRange(o5, 7, 1, 0, "      High layer information type: ");
    // Bit 8 is the extension mark and not part of the type: 0x83 is type 3, the vendor-specific
    // one.
    const uint8_t type = o5 & 0x7F;
    if (type == 0) {
        Summary(" ISO/IEC");
        DetailClose("ISO/IEC");
    } else if (type == 1) {
        Summary(" UserSpec");
        DetailClose("user-specific");
    } else if (type == 0x10 && protocolTag == kItuTag) {
        Summary(" SG1");
        DetailClose("reference to ITU-T SG 1 B-ISDN teleservice recommendation");
    } else if (type == 3) {
        Summary(" VendorSpec");
        DetailClose("vendor-specific application identifier");
        if (!w.ExtensionOctets()) return;
        uint32_t oui = 0;
        // Three octets form the vendor's OUI and four more the application identifier, both high
        // octet first. If the contents end inside either, the method returns without printing its
        // combined value.
        for (const char* label : {"     OUI high:   ", "     OUI middle: ", "     OUI low:    "}) {
            if (!w.NumberLine(label, Hex(2))) return;
            oui = oui << 8 | w.cur();
        }
        w.ValueLine("     OUI value:  ", " OUI:", oui, Hex(6));
        uint32_t application = 0;
        for (const char* label : {"     application identifier first", "     application identifier second",
                                  "     application identifier third"}) {
            if (!w.MoveOn()) return;
            AddOctetBits(w.cur(), 1, label);
            application = application << 8 | w.cur();
        }
        // The fourth octet is outside the loop because its line is left open: the complete
        // identifier is added to it as eight hexadecimal digits, so 00 00 01 02 reads 00000102.
        if (!w.MoveOn()) return;
        AddOctetBits(w.cur(), 0, "     application identifier forth: application identifier value: ");
        application = application << 8 | w.cur();
        Summary(" ApplID:");
        LineAppendHex(application, 8);
        CloseLine();
    } else {
        AddValueText("", o5, 0x7F, ValueNumbers::kHexAndDecimal);
    }
    w.Tail();
}

void Q2931::ProtocolOutputBSendingComplete(const uint8_t* m, uint16_t& pos, uint16_t& remaining) {
    if (!m || remaining == 0) return;
    Walk w(*this, m, pos, remaining);
    const uint8_t o5 = w.cur();
    w.OctetLine("     octet 5");
    AddBitRange(o5, 7, 1, 0, "      ");
    // Bit 8 is masked off before comparing, so octets 0x21 and 0xA1 are both the indication.
    if ((o5 & 0x7F) == 0x21) DetailClose("Broadband sending complete indication");
    else AddValueText("Unknown value ", o5, 0x7F, ValueNumbers::kHexAndDecimal);
    w.Tail();
}

// `pos` stands on the octet before the VPCI. The caller passes octet 5 separately because its bits
// decide whether the two numbers are marked as ignored.
void Q2931::ProtocolOutputVPCIVCI(const uint8_t* m, uint16_t& pos, uint16_t& remaining, uint8_t octet5) {
    if (!m || remaining == 0) return;
    Walk w(*this, m, pos, remaining);
    VpciVci(w, octet5, false);
}

namespace {

// Copies a text of a table with moves of up to 16 characters, reading and
// writing nothing outside it; returns the end.
LS_BUILDER_INLINE char* PutShort(char* d, std::string_view s) {
    // Writes exactly n characters and no terminating zero, so the caller has to provide that much
    // room and use the returned end. Source and destination must not overlap.
    const char* const t = s.data();
    const size_t n = s.size();
    if (n >= 16) {
        size_t i = 0;
        for (; i + 16 <= n; i += 16) __builtin_memcpy(d + i, t + i, 16);
        // The last move is aligned to the end and may overlap the one before: for 20 characters
        // the moves cover 0 to 15 and then 4 to 19. The case below does the same with eight: 10
        // characters are copied as 0 to 7 and 2 to 9.
        if (i < n) __builtin_memcpy(d + n - 16, t + n - 16, 16);
    } else if (n >= 8) {
        __builtin_memcpy(d, t, 8);
        __builtin_memcpy(d + n - 8, t + n - 8, 8);
    } else {
        for (size_t i = 0; i < n; ++i) d[i] = t[i];
    }
    return d + n;
}

// The decimal digits of every octet value.
struct OctetDigits {
    // Three digits at most, so the fourth character stays zero. The full width of four lets
    // NumberLineShown copy an entry with one fixed-size move.
    char text[256][4];
    uint8_t length[256];
    constexpr OctetDigits() : text(), length() {
        for (unsigned v = 0; v < 256; ++v) {
            unsigned n = 0;
            // Leading zeros are left out, inner ones kept: 105 gives "105" with length 3, and 7
            // gives "7" with length 1.
            if (v >= 100) text[v][n++] = char('0' + v / 100);
            if (v >= 10) text[v][n++] = char('0' + v / 10 % 10);
            text[v][n++] = char('0' + v % 10);
            length[v] = uint8_t(n);
        }
    }
};
constexpr OctetDigits kOctetDigits{};

} // namespace

// Writes the octet's line and, when bit 8 is clear, a second line saying that an extension
// follows. Octet 0xA1 gets one line, 0x21 gets two.
void Walk::OctetLineShown(std::string_view label) {
    const uint8_t o = cur();
    if (o & 0x80) {
        q.AddOctetBits(o, 1, label);
    } else if (q.indent == 0 && q.LineEmpty()) {
        // The extension mark's line (bit 8 is 0) written with the octet's:
        // without an indent the line feed between them is all there is.
        q.AddBitsLine(o, 8, 1, label,
                      q.PicturesShown() ? std::string_view("\n 0-------      With extension")
                                        : std::string_view("\n      With extension"));
    } else {
        // With an indent or a pending line the two lines go out by separate calls, as a fixed line
        // feed inside one text would leave the second line without its indent.
        q.AddOctetBits(o, 1, label);
        q.AddBitRange(o, 8, 8, 1, std::string_view("      With extension"));
    }
}

void Walk::TextLineShown(std::string_view label, std::string_view text) { q.AddBitsLine(cur(), 8, 1, label, text); }

void Walk::NumberLineShown(std::string_view label, std::string_view part, Digits digits) {
    if (!LinesClose()) {
        // The value alone: the label and the part are not shown here.
        Value(digits, cur());
        return;
    }
    // The part and the digits are the line's value.
    constexpr size_t kPart = 64;
    // A part that would not fit the local buffer is appended piece by piece to an open line
    // instead.
    if (part.size() > kPart) {
        q.AddOctetBits(cur(), 0, label);
        q.Detail(part);
        Value(digits, cur());
        q.CloseLine();
        return;
    }
    // Ten characters beyond the part hold the longest decimal number of 32 bits, 4294967295, as
    // well as the four characters copied for an octet.
    char t[kPart + 10];
    char* e = PutShort(t, part);
    if (digits.hex) {
        e = PutValue(e, digits, cur());
    } else {
        __builtin_memcpy(e, kOctetDigits.text[cur()], 4);
        // Four characters were copied, but the end moves only by the real number of digits. For 42
        // that is 2, so the zeros behind them stay out of the text.
        e += kOctetDigits.length[cur()];
    }
    q.AddBitsLine(cur(), 8, 1, label, std::string_view(t, size_t(e - t)));
}

void Walk::ValueLineShown(std::string_view label, std::string_view token, uint32_t value, Digits digits) {
    // At levels 2 and 3 the label and the value are one detail text, padded
    // at level 3; level 255 shows the token as well.
    constexpr size_t kLabel = 96;
    const uint16_t lv = q.detailLevel;
    // A longer label would overrun the buffer and takes the path below. So do the levels other
    // than 2 and 3, where label and token are added separately and each is left to its own level
    // check.
    if ((lv == 2 || lv == 3) && label.size() <= kLabel) {
        char t[kLabel + 10];
        const char* const e = PutValue(PutShort(t, label), digits, value);
        q.DetailClose(std::string_view(t, size_t(e - t)), 9);
        return;
    }
    q.Detail(label, 9);
    q.Summary(token);
    Value(digits, value);
    q.CloseLine();
}

// On success the value line is still open: the caller may add a remark and has to close it. With
// firstInHand the high octet is already the current one, and moving on would skip it.
bool dss2::VpciLines(Walk& w, bool firstInHand) {
    Q2931& q = w.q;
    uint32_t vpci = 0;
    if (firstInHand) w.NumberLineHere("     VPCI high:  ");
    else if (!w.NumberLine("     VPCI high:  ")) return false;
    vpci = w.cur();
    if (!w.NumberLine("     VPCI low:   ")) return false;
    // High octet first: 0x01 and 0x02 give 256 + 2 = 258.
    vpci = vpci << 8 | w.cur();
    q.Detail("     VPCI value: ", 9);
    q.Summary(" VPCI:");
    q.LineAppendDecimal(vpci, 1);
    return true;
}

bool dss2::VciLines(Walk& w, uint32_t& vci) {
    Q2931& q = w.q;
    if (!w.Number16("     VCI high:  ", "     VCI low:   ", vci)) return false;
    q.Detail("     VCI value: ", 9);
    q.Summary(" VCI:");
    // The trailing blank separates the number from the remark that VpciVci puts on the same open
    // line.
    q.LineAppendDecimal(vci, 1, "", " ");
    return true;
}

void dss2::VpciVci(Walk& w, uint8_t octet5, bool firstInHand) {
    Q2931& q = w.q;
    if (!VpciLines(w, firstInHand)) return;
    // Bits 5-4 of octet 5 both clear mean that the VPCI does not count. Octet 0x88 has bit 4 set
    // and low bits 000, so it gets neither this note nor the one for the VCI.
    if ((octet5 & 0x18) == 0) q.Detail(" VPCI field shall be ignored");
    q.CloseLine();
    uint32_t vci = 0;
    if (!VciLines(w, vci)) return;
    // VCI 31 is still in the range kept from user connections; 32 is the first that can identify a
    // call.
    q.DetailClose(vci < 32 ? "not used for on-demand user plane connection" : "identifier for the virtual call");
    // The value line was closed just above, so this note starts a line of its own, with its own
    // padding at level 3.
    if ((octet5 & 0x07) == 1) q.Detail("     VCI field shall be ignored", 9);
    q.CloseLine();
}
