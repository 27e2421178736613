// The B-protocol tables: numbers, the names the front end prints, the option
// word of each decoder and how the frame decoder treats the protocol.
#include "BProtocols.h"

#include <iterator>

#include "ProtocolTags.h"
#include "SortedTable.h"

namespace ls::bproto {
namespace {

using O = ZOLMProtokollDekodieren;

// Numbers 0 to 13 stand at the index equal to their number, which FindB2 uses for its direct
// lookup; a new row must not shift them. A null level means no option silences the protocol.
constexpr B2Protocol kB2Rows[] = {
    {kB2X75, "X75_SLP           ", &O::X75Level, tag::kX75, B2Kind::kSummary, nullptr},
    {kB2TransparentL2, "TRANSPARENT_L2    ", &O::TransparentL2Level, tag::kGeneral, B2Kind::kTransparent, nullptr},
    {kB2Sdlc, "SDLC              ", nullptr, tag::kGeneral, B2Kind::kNamedDump, "SDLC"},
    {kB2X25Lapd, "X25_LAPD          ", nullptr, tag::kGeneral, B2Kind::kNamedDump, "X25_LAPD"},
    {kB2Fax, "T30_FAX_G3_L2     ", &O::FaxLevel, tag::kFax, B2Kind::kFax, nullptr},
    {kB2Ppp, "PPP               ", nullptr, tag::kGeneral, B2Kind::kPpp, nullptr},
    {kB2TransFrameError, "TRANS_FRAME_ERROR ", nullptr, tag::kGeneral, B2Kind::kNamedDump, "TRANS_FRAME_ERROR "},
    {kB2ModemL2, "MODEM_FULL_NEG_L2 ", nullptr, tag::kGeneral, B2Kind::kNamedDump, "MODEM_FULL_NEGOTIATION_L2"},
    {kB2Q921, "Q921_LAPD         ", &O::Q921Level, tag::kQ921, B2Kind::kSummary, nullptr},
    {kB2V120Async, "V120_ASYNC        ", &O::V120Level, tag::kV120, B2Kind::kSummary, nullptr},
    {kB2V120AsyncV42, "V120_ASYNC_V42bis ", &O::V120Level, tag::kV120, B2Kind::kSummary, nullptr},
    {kB2V120Sync, "V120_SYNC         ", &O::V120Level, tag::kV120, B2Kind::kSummary, nullptr},
    {kB2X75V42, "X75_SLP_V42bis    ", nullptr, tag::kGeneral, B2Kind::kNamedDump, "X75_SLP_V42bis"},
    {kB2Q2110, "Q2110             ", &O::Q2110Level, tag::kGeneral, B2Kind::kSscop, nullptr},
    {kB2Q2110Old, "Q2110_SSCOP_OLD   ", &O::Q2110Level, tag::kGeneral, B2Kind::kSscop, nullptr},
};

// Numbers 0 to 7 stand at their own index, and the signalling row has to stay last because FindB3
// looks for it there.
constexpr B3Protocol kB3Rows[] = {
    {kB3TransNl, "TRANS_NL      ", &O::TransparentB3Level, B3Kind::kTransparent, nullptr},
    {kB3T90Nl, "T90_NL        ", &O::T90Level, B3Kind::kT90, nullptr},
    {kB3Iso8208, "ISO_8208      ", &O::X25Level, B3Kind::kX25, nullptr},
    {kB3X25Dce, "X25_DCE       ", &O::X25Level, B3Kind::kX25, nullptr},
    {kB3FaxL3, "T30_FAX_G3_L3 ", &O::FaxLevel, B3Kind::kNamedDump, "T30_FAX_G3_L3"},
    {kB3FaxL3Ext, "T30FAX_G3_L3E ", &O::FaxLevel, B3Kind::kNamedDump, "T30_FAX_G3_L3_EXTENDED"},
    {kB3Reserved, "XXX_Rsvd_XXX  ", nullptr, B3Kind::kNamedDump, "XXX_RESERVED_XXX"},
    {kB3ModemL3, "MODEM_L3      ", nullptr, B3Kind::kNamedDump, "MODEM_L3"},
    {kB3T90X25, "T90_X25       ", &O::X25Level, B3Kind::kX25, nullptr},
    {kB3Signalling, "QX931_SIG     ", &O::DSS1Decoding, B3Kind::kSignalling, nullptr},
};

// The position is the B1 number, so the order must not change. Each name is padded to 19
// characters, like the two other texts NameB1 can answer.
constexpr const char* kB1Names[] = {
    "HDLC_64kBit        ", "BIT_TRANS_64kBit   ", "V110_START_STOP    ", "V110_HDLC          ", "T30_FAX_G3_L1      ",
    "HDLC_INVERS_64kBit ", "BIT_TRANS_56kBit   ", "MODEM_FULL_NEGO_L1 ", "MODEM_START_STOP   ", "MODEM_HDLC         "};

constexpr auto kB2Id = [](const B2Protocol& r) { return r.id; };
constexpr auto kB3Id = [](const B3Protocol& r) { return r.id; };
// FindSorted is given these tables as ordered by id; a misplaced row stops the build here.
static_assert(SortedByKey(kB2Rows, kB2Id) && SortedByKey(kB3Rows, kB3Id));

// The null test comes first because reading through a null member pointer is undefined. Any
// nonzero option value counts as on.
constexpr bool On(const O& o, Level level) { return !level || o.*level; }

} // namespace

// The low numbers run from 0 without a gap, so their row is found by index.
const B2Protocol* FindB2(uint16_t b2) {
    // The id is compared as well because the index can hit a row of another number: 14 is within
    // the table, but that row is 0xC001, so the search decides and finds no row.
    if (b2 < std::size(kB2Rows) && kB2Rows[b2].id == b2) return &kB2Rows[b2];
    return FindSorted(kB2Rows, kB2Id, b2);
}

const B3Protocol* FindB3(uint16_t b3) {
    if (b3 < std::size(kB3Rows) && kB3Rows[b3].id == b3) return &kB3Rows[b3];
    // D-channel signalling, the most common by far, is the last row.
    if (b3 == std::end(kB3Rows)[-1].id) return &std::end(kB3Rows)[-1];
    // Only 0x8002 and numbers without a row get this far.
    return FindSorted(kB3Rows, kB3Id, b3);
}

const char* NameB1(uint16_t b1) {
    // The size test keeps larger numbers, such as 0x8001, from reading past the array.
    if (b1 < std::size(kB1Names)) return kB1Names[b1];
    if (b1 == kB1V110Rfc1662) return "V110_RFC_1662      ";
    return "UNKNOWN B1         ";
}

const char* NameB2(uint16_t b2) {
    const B2Protocol* r = FindB2(b2);
    // The fallback is as wide as the table names, so the columns stay aligned.
    return r ? r->name : "UNKNOWN B2        ";
}

const char* NameB3(uint16_t b3) {
    const B3Protocol* r = FindB3(b3);
    return r ? r->name : "UNKNOWN B3    ";
}

bool B3Shows(const O& o, uint16_t b3, bool namedRows) {
    const B3Protocol* r = FindB3(b3);
    if (!r) return false;
    // `namedRows` does not override the level: the fax rows stay silent with FaxLevel 0, while
    // rows with a null level follow `namedRows` alone.
    if (r->kind == B3Kind::kNamedDump) return namedRows && On(o, r->level);
    // The row can hold only one level word, DSS1Decoding, so this test has to come before the
    // general one: with DSS1Decoding 0 and Q2931Level 1 the answer is true, where On would say
    // false.
    if (r->kind == B3Kind::kSignalling) return o.DSS1Decoding || o.Q2931Level;
    return On(o, r->level);
}

bool B2Shows(const O& o, uint16_t b2) {
    const B2Protocol* r = FindB2(b2);
    // The frame itself is not looked at, so with both PPP options on the answer is true even when
    // TransparentL2Level is 0. Otherwise the row's own level decides.
    if (!r) return false;
    // A transparent channel that carries PPP shows under the PPP level.
    if (r->kind == B2Kind::kTransparent && o.PPPAutoDetect && o.PPPLevel) return true;
    return On(o, r->level);
}

} // namespace ls::bproto
