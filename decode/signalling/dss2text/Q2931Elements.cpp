// One element of a Q.2931 message: its name, octet 2 (coding standard and
// action), its two length octets, whether the message type carries it, and the
// dispatch of its contents to the ITU-T decoders.
#include <array>
#include <iterator>

#include "Q2931Internal.h"
#include "SortedTable.h"

using namespace dss2;

namespace {

// A row maximum or MaxInfoElemLength with this value means no maximum: both places that test the
// length skip the comparison for it.
constexpr uint16_t kNone = 0xFFFF;

// Rows stand in rising order of identifier. The last number of a row, where given, is the greatest
// size of the whole element with its four header octets: 5 for the call state admits a length of 1
// (1 + 4 = 5) and marks a length of 2. A row with a null decoder, such as 0xFF, has its contents
// listed as octets by DecodeContents.
constexpr ElementRow kItuElements[] = {
    {0x04, nullptr, "Narrow-band bearer capability", A::Shared<&Q931InfoElem::OutputBearerCapability>},
    {0x08, nullptr, "Cause", A::Walked<&Q2931::ProtocolOutputDSS2Cause>},
    {0x14, " Cs:", "Call state", A::Contents<&Q2931::OutputBroadbandCallState>, 5},
    {0x1E, nullptr, "Progress indicator", A::Shared<&Q931InfoElem::OutputProgressIndicator>, 6},
    {0x27, nullptr, "Notification indicator", A::Shared<&Q931InfoElem::OutputNotificationIndicator>},
    {0x42, nullptr, "End-to-end transit delay", A::Contents<&Q2931::OutputEndToEndTransitDelay>, 10},
    {0x58, nullptr, "ATM adaption layer parameters", A::Walked<&Q2931::ProtocolOutputAALParameters>, 21},
    {0x59, nullptr, "ATM traffic descriptor", A::Contents<&Q2931::OutputTrafficDescriptor>, 36},
    {0x5A, " CI:", "Connection identifier", A::Contents<&Q2931::OutputConnectionIdentifier>, 9},
    {0x5B, " OAMTrafDesc", "OAM traffic descriptor", A::Contents<&Q2931::OutputOAMTrafficDescriptor>, 6},
    {0x5C, nullptr, "Quality of Service parameter", A::Contents<&Q2931::OutputQualityOfService>, 6},
    {0x5D, " B-HLI", "Broadband High Layer Information (B-HLI)", A::Walked<&Q2931::ProtocolOutputBHLI>, 13},
    {0x5E, nullptr, "Broadband bearer capability", A::Contents<&Q2931::OutputBroadbandBearerCapability>, 7},
    {0x5F, " B-LLI", "Broadband Low Layer Information (B-LLI)", A::Walked<&Q2931::ProtocolOutputBLLI>, 17},
    {0x60, " BLockShi:", "Broadband locking shift", A::Shift<&Q2931::OutputLockingShift>},
    {0x61, " BNonLockShi:", "Broadband non-locking shift", A::Shift<&Q2931::OutputNonLockingShift>},
    {0x62, nullptr, "Broadband sending complete", A::Walked<&Q2931::ProtocolOutputBSendingComplete>, 5},
    {0x63, " BReInd:", "Broadband repeat indicator", A::Contents<&Q2931::OutputRepeatIndicator>, 5},
    {0x64, " TransactNum:", "Transaction number", A::Contents<&Q2931::OutputTransactionNumber>},
    {0x65, " SPCStat", "SPC status", A::Contents<&Q2931::OutputSPCStatus>},
    {0x66, " SPCRep:", "SPC report type", A::Contents<&Q2931::OutputSPCReportType>},
    {0x6C, " <", "Calling party number", A::Contents<&Q2931::OutputBroadbandPartyNumber>},
    {0x6D, " <Sub", "Calling party sub-address", A::Contents<&Q2931::OutputBroadbandPartySubaddress>, 25},
    {0x70, " >", "Called party number", A::Contents<&Q2931::OutputBroadbandPartyNumber>},
    {0x71, " >Sub", "Called party sub-address", A::Contents<&Q2931::OutputBroadbandPartySubaddress>, 25},
    {0x78, " TNS:", "Transit network selection", A::Contents<&Q2931::OutputBroadbandTransitNetwork>},
    {0x79, " RestInd", "Restart indicator", A::Contents<&Q2931::OutputBroadbandRestartIndicator>, 5},
    {0x7C, nullptr, "Narrow-band low layer compatibility", A::Shared<&Q931InfoElem::OutputLowLayerCompatibility>, 20},
    {0x7D, nullptr, "Narrow-band high layer compatibility", A::Shared<&Q931InfoElem::OutputHighLayerCompatibility>, 7},
    {0x81, " MinAccATMTrDesc:", "Minimum acceptable ATM Traffic Descriptor",
     A::Contents<&Q2931::OutputMinimumTrafficDescriptor>, 36},
    {0x84, " ABRSetPar", "ABR setup parameters", A::Contents<&Q2931::OutputABRSetupParameters>, 32},
    {0xFF, nullptr, "Escape for extension", nullptr},
};
// A row put in out of order stops the build here instead of spoiling a lookup at run time.
static_assert(ls::SortedByKey(kItuElements, kIdOf));

// The key is a single octet, so 256 slots cover each value it can take.
constexpr auto kItuIndex = ls::IndexByKey<256>(kItuElements, kIdOf);
// The result is null for an identifier without a row, and callers have to allow for that.
constexpr const ElementRow* FindItuElement(uint8_t id) { return ls::FindIndexed(kItuElements, kItuIndex, id); }

// In a codeset other than 0 only the shifts are known: their rows, taken
// from the ITU-T table when the program is compiled.
constexpr uint8_t kShiftIds[] = {0x60, 0x61};
// Wraps the array in a struct because a function, the lambda below included, cannot return a bare
// array.
struct ShiftRows {
    ElementRow rows[std::size(kShiftIds)];
};
// The lookup result is dereferenced without a test. That holds because this runs in a constant
// expression: an identifier in kShiftIds without a row in kItuElements would not compile.
constexpr ShiftRows kShiftElements = [] {
    ShiftRows shifts{};
    for (size_t i = 0; i < std::size(kShiftIds); ++i) shifts.rows[i] = *FindItuElement(kShiftIds[i]);
    return shifts;
}();
static_assert(ls::SortedByKey(kShiftElements.rows, kIdOf));

// The elements a message type carries; `userOnly` only from the user side,
// `networkOnly` only from the network side. Types without a row get no mark.
// The list of identifiers ends at the first 0.
struct ApplicableRow {
    uint8_t type;
    // One identifier at most for each side, with 0 for none. Such an identifier is left out of
    // `ids`, since Carries decides it before it looks at the set.
    uint8_t userOnly;
    uint8_t networkOnly;
    // The longest list, that of type 0x05 in the ITU-T table, has 24 entries, so the unused places
    // are zero and end it. A list that fills all 26 would also work, as IdSets stops at the
    // array's size too.
    uint8_t ids[26];
};

// An empty list is not the same as no row: with types 0x6E and 0x75 every identifier is marked
// inapplicable, while a type that has no row here gets no mark.
constexpr ApplicableRow kItuApplicable[] = {
    {0x01, 0, 0, {0x04, 0x1E, 0x27, 0x5A, 0x60, 0x61, 0x7D}},
    {0x02, 0, 0, {0x04, 0x1E, 0x27, 0x5A, 0x60, 0x61, 0x7D}},
    {0x03, 0, 0, {0x04, 0x1E, 0x27, 0x60, 0x61, 0x7D}},
    {0x05, 0x78, 0, {0x04, 0x1E, 0x27, 0x42, 0x58, 0x59, 0x5A, 0x5B, 0x5C, 0x5D, 0x5E, 0x5F,
                     0x60, 0x61, 0x62, 0x63, 0x6C, 0x6D, 0x70, 0x71, 0x7C, 0x7D, 0x81, 0x84}},
    {0x07, 0, 0, {0x04, 0x1E, 0x27, 0x42, 0x58, 0x59, 0x5A, 0x5B, 0x5F, 0x60, 0x61, 0x7C, 0x7D, 0x84}},
    {0x0D, 0, 0, {0x1E, 0x27, 0x5A, 0x60, 0x61}},
    {0x0F, 0, 0, {0x27, 0x60, 0x61}},
    {0x46, 0, 0, {0x5A, 0x60, 0x61, 0x79}},
    {0x4D, 0, 0, {0x08, 0x1E, 0x27, 0x60, 0x61}},
    {0x4E, 0, 0, {0x5A, 0x60, 0x61, 0x79}},
    {0x5A, 0, 0, {0x08, 0x60, 0x61}},
    {0x6E, 0, 0, {}},
    {0x75, 0, 0, {}},
    {0x7B, 0, 0, {0x60, 0x61, 0x62, 0x70}},
    {0x7D, 0, 0, {0x08, 0x14, 0x60, 0x61}},
};

// Here 0x62 in type 0x05 counts as carried from the network side only, and 0x78 from other sides
// only. In type 0x80, 0x62 is in the list instead and so is accepted from either side.
constexpr ApplicableRow kForumApplicable[] = {
    {0x02, 0, 0, {0x54, 0x5A}},
    {0x05, 0x78, 0x62, {0x54, 0x58, 0x59, 0x5A, 0x5C, 0x5D, 0x5E, 0x5F, 0x63, 0x6C, 0x6D, 0x70, 0x71}},
    {0x07, 0, 0, {0x54, 0x58, 0x5A, 0x5F}},
    {0x0F, 0, 0, {}},
    {0x46, 0, 0, {0x5A, 0x79}},
    {0x4D, 0, 0, {0x08}},
    {0x4E, 0, 0, {0x5A, 0x79}},
    {0x5A, 0, 0, {0x08}},
    {0x75, 0, 0, {0x54}},
    {0x7D, 0, 0, {0x08, 0x14, 0x54, 0x55}},
    {0x80, 0x78, 0, {0x54, 0x58, 0x5D, 0x5F, 0x62, 0x6C, 0x6D, 0x70, 0x71}},
    {0x81, 0, 0, {0x54}},
    {0x82, 0, 0, {0x08, 0x54}},
    {0x83, 0, 0, {0x08, 0x54}},
    {0x84, 0, 0, {0x08, 0x54}},
};

constexpr auto kTypeOf = [](const ApplicableRow& r) { return r.type; };
static_assert(ls::SortedByKey(kItuApplicable, kTypeOf) && ls::SortedByKey(kForumApplicable, kTypeOf));

// The identifiers of each row as a set of 256 bits, built when the program
// is compiled.
struct IdSet {
    // The upper two bits of an identifier choose the word and the lower six the bit: 0x5A is 90,
    // so word 1, bit 26.
    uint64_t bits[4] = {};
    constexpr bool Has(uint8_t id) const { return (bits[id >> 6] >> (id & 63)) & 1; }
};
// Set i belongs to row i, and Carries relies on this to get from a row to its set. The 1 is
// widened to 64 bits before the shift because bit numbers go up to 63: 0x7D is 125, so word 1, bit
// 61.
template <size_t N> constexpr std::array<IdSet, N> IdSets(const ApplicableRow (&rows)[N]) {
    std::array<IdSet, N> sets{};
    for (size_t i = 0; i < N; ++i)
        for (uint8_t k = 0; k < sizeof rows[i].ids && rows[i].ids[k]; ++k)
            sets[i].bits[rows[i].ids[k] >> 6] |= uint64_t(1) << (rows[i].ids[k] & 63);
    return sets;
}
constexpr auto kItuSets = IdSets(kItuApplicable);
constexpr auto kForumSets = IdSets(kForumApplicable);
// Indexes from message type to row, one for each table. They must be passed to Carries together
// with the rows and sets of the same table.
constexpr auto kItuTypes = ls::IndexByKey<256>(kItuApplicable, kTypeOf);
constexpr auto kForumTypes = ls::IndexByKey<256>(kForumApplicable, kTypeOf);

// False when the row's message type does not carry the element.
template <size_t N>
bool Carries(const ApplicableRow (&rows)[N], const std::array<uint8_t, 256>& types, const std::array<IdSet, N>& sets,
             uint8_t type, uint8_t id, uint32_t side) {
    const ApplicableRow* r = ls::FindIndexed(rows, types, type);
    // An unlisted message type counts as carrying everything, so unknown messages do not fill the
    // output with marks.
    if (!r) return true;
    // The test for non-zero comes first because 0 means "no such element"; without it identifier 0
    // would match and be judged by side. For type 0x05, identifier 0x78 yields false from the
    // network side and true otherwise.
    if (r->userOnly && r->userOnly == id) return side != Q2931::kNetworkSide;
    if (r->networkOnly && r->networkOnly == id) return side == Q2931::kNetworkSide;
    // The distance of the row from the table's start is its number, which is also the number of
    // its set.
    return sets[size_t(r - rows)].Has(id);
}

} // namespace

namespace dss2 {

// Both bounds are inclusive and the first matching row wins, so overlapping ranges would be
// settled by their order. With kNewCodeset the value 2 finds the row {1, 3}; a value in no row
// gives null.
const ValueRow* FindRow(const ValueRow* rows, size_t n, unsigned value) {
    for (size_t i = 0; i < n; ++i)
        if (value >= rows[i].lo && value <= rows[i].hi) return &rows[i];
    return nullptr;
}

// The value is masked but not shifted down, so the rows must hold it in its place in the octet:
// mask 0x1C goes with rows 0x00, 0x04, 0x08 and 0x0C. The caller has already begun the line with
// its label.
void TokenAndText(Q2931& q, uint8_t octet, uint8_t mask, const ValueRow* rows, size_t n, const char* reserved) {
    const ValueRow* r = FindRow(rows, n, octet & mask);
    // A value without a row is shown by its number behind the `reserved` text, and no token from
    // the table is written.
    if (!r) {
        q.AddValueText(reserved, octet, mask, Q2931::ValueNumbers::kHexAndDecimal);
        return;
    }
    // A row without a token still gives its detail text, so fields of little interest stay out of
    // the summary.
    if (r->summary) q.Summary(r->summary);
    q.DetailClose(r->detail);
}

const ElementRow* FindForumElement(uint8_t id);

} // namespace dss2

namespace {

// These texts are shared by the block form in ElementLines and the step by step form, which keeps
// the two outputs alike.
constexpr std::string_view kOctet2Line = "     Information element octet 2";
constexpr std::string_view kLengthHigh = "     (Information element length)";
constexpr std::string_view kLengthLow = "     Information element length: ";
constexpr std::string_view kInapplicable = " inappl ";
constexpr std::string_view kTooBig = " infelem len too big";

// The four header lines of an element in one block (levels 2 and 3).
__attribute__((noinline)) void ElementLines(Q2931& q, const uint8_t* e, const ElementRow& r, uint16_t length) {
    char text[LineBlock::kRoom];
    LineBlock b(q, text);
    // The name line is padded by two blanks at level 3.
    b.Octet(e[0], q.detailLevel == 3 ? "   " : " ", r.name);
    b.Octet(e[1], kOctet2Line);
    b.Octet(e[2], kLengthHigh);
    // The bits shown are those of the low octet, but the value is that of both: length octets 01
    // 02 show the bits of 02 and the number 258.
    b.Number(e[3], 8, 1, kLengthLow, length);
    b.Write();
}

// The header of an ITU-T element of the usual form: a known identifier,
// octet 2 without extension, flag or other coding standard, both length
// octets. At level 1 its tokens, and at levels 2 and 3 (when the message type
// carries the element and its length is within the maximum) its four lines
// in one block: the same text as the element step's. Leaves `pos` and
// `remaining` where the step leaves them after the first length octet, `n`
// the content octets present; returns the element's row (null for another
// form, nothing done).
const ElementRow* UsualElementHeader(Q2931& q, const uint8_t* m, uint16_t& pos, uint16_t& remaining, uint16_t& n) {
    const bool whole = WholeLines(q);
    // Four octets are needed because identifier, octet 2 and both length octets are read below
    // without further tests. Shorter input goes to the step, which checks before each octet.
    if ((!whole && q.detailLevel != 1) || remaining < 4) return nullptr;
    const uint8_t* e = m + pos;
    const ElementRow* r = FindItuElement(e[0]);
    // The mask demands bit 8 set (no extension octet), coding standard 00 and the flag clear. The
    // lower four bits are free, so 0x80 and 0x82 both pass while 0x90 goes to the step.
    if (!r || (e[1] & 0xF0) != 0x80) return nullptr;
    const bool carried = q.CurrentMessageType == 0xFF ||
                         Carries(kItuApplicable, kItuTypes, kItuSets, q.CurrentMessageType, e[0], q.CallSide);
    const uint16_t length = uint16_t(e[2] << 8 | e[3]);
    // The sum is made in 32 bits, so a length of 0xFFFF gives 65539 and cannot wrap round to a
    // small number that passes.
    const bool tooBig = r->maximum != kNone && uint32_t(length) + 4 > r->maximum;
    if (whole) {
        // The marks belong inside the lines, which the block form cannot do. Nothing has been
        // written or changed yet, so the step can still take the element from its start.
        if (!carried || tooBig) return nullptr;
        ElementLines(q, e, *r, length);
    } else {
        // The order of the tokens is that of the step: name, then applicability, then length.
        if (r->token) q.Summary(r->token);
        if (!carried) q.Summary(kInapplicable);
        if (tooBig) q.Summary(kTooBig);
    }
    // Octet 2 was tested above to have coding standard 0. ElementStep reads this field later to
    // choose the decoder, so it must not keep the value of the element before.
    q.CurrentCodingStandard = 0;
    q.MaxInfoElemLength = r->maximum;
    // `pos` now stands on the first length octet, with three octets counted off. From 10 octets
    // this leaves 7, of which one is the second length octet, so 6 can be contents.
    pos = uint16_t(pos + 2);
    remaining = uint16_t(remaining - 3);
    const uint16_t present = uint16_t(remaining - 1);
    n = length <= present ? length : q.OutputTraceTooShort(present, length, 2);
    return r;
}

// The contents of an ITU-T element through its row (null for none): its
// decoder, else the octets listed.
uint16_t DecodeContents(Q2931& q, const ElementRow* r, const uint8_t* m, uint16_t pos, uint16_t length) {
    // Covers both an identifier without a row and a row without a decoder.
    if (!r || !r->decode) {
        q.AddOctetLines(m + pos, length);
        return 0;
    }
    return r->decode(q, m, pos, length, uint16_t(q.CallSide));
}

} // namespace

// `pos` and `remaining` are the caller's and are moved on: on return `pos` stands on the last
// octet taken, not on the one after it.
uint16_t Q2931::ProtocolOutputDSS2InfoElement(const uint8_t* m, uint16_t& pos, uint16_t& remaining, uint16_t codeset) {
    return ElementStep(m, pos, remaining, false);
}

uint16_t Q2931::ProtocolOutputForumInfoElement(const uint8_t* m, uint16_t& pos, uint16_t& remaining, uint16_t codeset) {
    return ElementStep(m, pos, remaining, true);
}

// Takes one element from its identifier to the end of its contents. Each octet is counted off
// `remaining` before the next is read, and a return in the middle means that the trace ended
// there; `pos` then stands on the last octet present.
uint16_t Q2931::ElementStep(const uint8_t* m, uint16_t& pos, uint16_t& remaining, bool forum) {
    if (!m || remaining == 0) return 0;
    // Kept here because `pos` moves on before the contents are dispatched by identifier.
    const uint8_t id = m[pos];
    uint16_t n = 0;
    // The short way exists for the ITU-T set only; a null result has left `pos` and `remaining` as
    // they were.
    const ElementRow* usual = forum ? nullptr : UsualElementHeader(*this, m, pos, remaining, n);
    if (!usual) {
        // The element's own coding standard, for the marks its name line carries.
        if (remaining > 1) CurrentCodingStandard = m[pos + 1] & 0x60;
        // The name comes before the length, since for a call state of another coding the name step
        // lifts the maximum that the length step tests. Its result tells Octet2 to spell out its
        // bits even when they look ordinary.
        const uint16_t outside =
            forum ? ProtocolOutputForumInfoElemName(id, 0, 0, 2) : ProtocolOutputDSS2InfoElemName(id, 0, 0, 2);
        if (CurrentMessageType != 0xFF) {
            if (forum) CheckForumInfoElemApplicable(id);
            else CheckQ2931InfoElemApplicable(id);
        }
        CloseLine();
        if (--remaining == 0) return 0;

        ++pos;
        // Octet2 returns the number of extension octets, so `pos` ends on the last octet of that
        // group.
        pos = uint16_t(pos + Octet2(m + pos, outside, remaining, forum));
        // Octet2 can already have used up `remaining`; testing that first keeps the decrement from
        // wrapping 0 to 65535.
        if (remaining == 0 || --remaining == 0) return 0;

        ++pos;
        n = ProtocolOutputDSS2InfoElemLength(m + pos, remaining);
    }
    // The length step leaves 0 here when the trace ended after the first length octet. Without
    // this return the decrement below would wrap.
    if (remaining == 0) return 0;
    ++pos;
    if (--remaining == 0) return 0;
    // For the octets 08 80 00 02 and two of contents, `remaining` is 6 at the start, 3 after the
    // header and 2 after the second length octet; taking off n = 2 leaves 0 for the next element.
    remaining = uint16_t(remaining - n);
    // An element without contents ends on its second length octet, where `pos` already stands.
    if (n == 0) return 0;

    ++pos;
    // An element coded 0x60 goes to the Forum decoders even from the ITU-T entry, if the option is
    // on. Coding 0 goes through the ITU-T rows, and other codings are listed as octets because
    // their layout is not that of the rows.
    if (forum || (CurrentCodingStandard == 0x60 && options->ForumIEDecoding))
        ProtocolOutputForumInfoElemContent(m, pos, n, id, 0);
    else if (CurrentCodingStandard == 0x00) DecodeContents(*this, usual ? usual : FindItuElement(id), m, pos, n);
    else AddOctetLines(m + pos, n);
    // Back to the last content octet, as the caller expects.
    pos = uint16_t(pos + n - 1);
    return 0;
}

// CurrentCodingStandard must already be that of this element, which is why ElementStep looks ahead
// to octet 2 before it asks for the name.
uint16_t Q2931::ProtocolOutputDSS2InfoElemName(uint8_t id, uint16_t close, uint16_t codeset, uint16_t pad) {
    if (codeset != 0) return NameFrom(kShiftElements.rows, id, close, pad);
    const uint16_t result = NameLine(FindItuElement(id), id, close, pad);
    // The call state's maximum holds for the ITU-T coding only.
    if (id == 0x14 && CurrentCodingStandard != 0) MaxInfoElemLength = kNone;
    return result;
}

uint16_t Q2931::ProtocolOutputDSS2InfoElemOctet2(const uint8_t* octet2, uint16_t outside, uint16_t& remaining) {
    return Octet2(octet2, outside, remaining, false);
}

uint16_t Q2931::ProtocolOutputForumInfoElemOctet2(const uint8_t* octet2, uint16_t outside, uint16_t& remaining) {
    return Octet2(octet2, outside, remaining, true);
}

// Returns how many extension octets followed, and counts them off `remaining`; octet 2 itself is
// left for the caller to count.
uint16_t Q2931::Octet2(const uint8_t* o, uint16_t outside, uint16_t& remaining, bool forum) {
    if (!o || remaining == 0) return 0;
    const uint8_t o2 = o[0];
    CurrentCodingStandard = o2 & 0x60;
    // The bits are spelled out only when they say something: in the ITU-T set when flag, coding
    // standard or bit 7 is in use (0x90 yes, 0x80 no), in the Forum set when bit 1 is set, and in
    // both when `outside` is not zero.
    const bool shown = outside || (forum ? (o2 & 0x01) != 0 : (o2 & 0x70) != 0);
    // Indexed by bits 3-1, so all eight values have a place; the null ones (3, 4 and 7) are shown
    // by number.
    static const char* const kActions[] = {"clear call",
                                           "discard information element and proceed",
                                           "discard information element, proceed, and report status",
                                           nullptr,
                                           nullptr,
                                           "discard message, and ignore",
                                           "discard message, and report status",
                                           nullptr};
    if (detailLevel <= 1) {
        // Of the lines below only the reserved action's value shows here.
        if (shown && !kActions[o2 & 7]) AddValueText("", o2, 7, ValueNumbers::kHexAndDecimal);
    } else {
        AddOctetBits(o2, 1, kOctet2Line);
    }
    if (shown && detailLevel > 1) {
        if (!(o2 & 0x80)) AddBitRange(o2, 8, 8, 1, "      With extension");
        AddBitRange(o2, 7, 6, 0, "      Coding standard: ");
        const bool notSupported = forum || protocolTag == kForumTag;
        switch (o2 & 0x60) {
        case 0x00: DetailClose("ITU-T standardized coding"); break;
        case 0x20:
            Detail("ISO/IEC standard");
            DetailClose(notSupported ? " not supported" : "");
            break;
        case 0x40:
            Detail("national standard");
            DetailClose(notSupported ? " not supported" : "");
            break;
        default: DetailClose("standard defined for the network (either public or private)"); break;
        }
        SingleBit(o2, 5, "      Flag: ", "Follow explicit instructions", "IE instruction field not significant");
        SingleBit(o2, 4, "      Reserved: ", "pass along request", "no pass along request");
        AddBitRange(o2, 3, 1, 0, "      IE action indicator: ");
        if (const char* action = kActions[o2 & 7]) Detail(action);
        else AddValueText("", o2, 7, ValueNumbers::kHexAndDecimal);
        // The action counts only with the flag set. For 0xA2 the coding standard 0x20 brings out
        // the lines, the flag is clear, and the text of action 2 gets " not significant" behind
        // it.
        if (o2 & 0x10) CloseLine();
        else DetailClose(" not significant");
    }
    // Extension octets: each counts the octet before it.
    uint16_t consumed = 0;
    uint8_t last = o2;
    // Bit 8 clear announces one more octet. After 00 the octets 00 80 are both taken, the 80 ends
    // the loop and 2 is returned.
    while (!(last & 0x80)) {
        // Counting down before the read keeps o[consumed] inside the trace. At 0 there is no
        // further octet, and the caller sees from `remaining` that the trace has ended.
        if (--remaining == 0) break;
        ++consumed;
        last = o[consumed];
        AddOctetLines(o + consumed, 1);
    }
    return consumed;
}

// Returns the number of content octets to decode. Only the first length octet is counted off
// `remaining`; the second is left to ElementStep, which therefore works alike after
// UsualElementHeader.
uint16_t Q2931::ProtocolOutputDSS2InfoElemLength(const uint8_t* o, uint16_t& remaining) {
    if (!o || remaining == 0) return 0;
    if (detailLevel > 1) AddOctetBits(o[0], 1, kLengthHigh);
    if (--remaining == 0) return 0;
    const uint16_t length = uint16_t(o[0] << 8 | o[1]);
    const bool tooBig = MaxInfoElemLength != kNone && uint32_t(length) + 4 > MaxInfoElemLength;
    // The one-call line has no room for the mark, so a length over the maximum takes the longer
    // way, where the mark goes in before the line is closed.
    if (!tooBig && WholeLines(*this)) {
        NumberBitsLine(*this, o[1], 8, 1, kLengthLow, length);
    } else {
        if (detailLevel > 1) AddOctetBits(o[1], 0, kLengthLow);
        if (detailLevel > 1) LineAppendDecimal(uint32_t(length), 1);
        if (tooBig) {
            Summary(kTooBig);
            Detail(" information element length too big");
        }
        CloseLine();
    }
    // `remaining` still includes the second length octet, hence the 1 taken off to get the octets
    // available as contents.
    return OutputTraceTooShort(uint16_t(remaining - 1), length, 2);
}

// Needs no test for message type 0xFF of its own: that type has no row, so Carries gives true.
void Q2931::CheckQ2931InfoElemApplicable(uint8_t id) {
    if (Carries(kItuApplicable, kItuTypes, kItuSets, CurrentMessageType, id, CallSide)) return;
    DetailClose(" inapplicable in this message type");
    Summary(kInapplicable);
}

void Q2931::CheckForumInfoElemApplicable(uint8_t id) {
    if (Carries(kForumApplicable, kForumTypes, kForumSets, CurrentMessageType, id, CallSide)) return;
    DetailClose(" inapplicable in this message type");
    AddField(CurrentMessageType == 0x80 ? 1 : 0, " inappl ", 0, TextKind::kSummary);
}

uint16_t Q2931::ProtocolOutputDSS2InfoElemContent(const uint8_t* m, uint16_t pos, uint16_t length, uint8_t id,
                                                  uint16_t codeset) {
    if (!m || length == 0) return 0;
    // In another codeset an identifier other than 0x60 and 0x61 has no row, and DecodeContents
    // then lists its octets.
    return DecodeContents(*this, codeset != 0 ? ls::FindSorted(kShiftElements.rows, kIdOf, id) : FindItuElement(id), m,
                          pos, length);
}
