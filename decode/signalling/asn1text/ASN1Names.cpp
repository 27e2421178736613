// Names of the ETSI local operation and error values, and of the global
// values (object identifiers) of the supplementary services, with the label
// of the first argument element of the global operations known.
#include <array>
#include <cstring>

#include "ASN1.h"

namespace {

// Puts names to operation and error values. One-octet local values index two sparse tables
// directly, while object identifiers are turned into text and matched by prefix against a tree of
// group, sub-group and leaf, each level found adding a detail line. Operations and errors share
// the same tree type and are kept apart by a flag in the group. For an invoked operation, the
// matching ends with one more lookup that labels the first argument element, so the identifier
// must be consumed before that element is read.
#define NOT_ETSI " (not applicable in networks conforming to ETSI standards)"
// These suffixes are macros because adjacent string literals are joined at compile time, which a
// pointer constant would not allow.
#define NOT_ETSI_PRIVATE " (not applicable in networks conforming to ETSI standards, for private ISDNs)"

// Indexed by the local operation value. The braces set every entry to null, so numbers that get no
// name, such as 23 or 27 to 29, stay null and are shown as numbers. The size is the highest value,
// 95, plus one; a larger value needs a larger array in both places.
constexpr std::array<const char*, 96> kOperations = [] {
    std::array<const char*, 96> a{};
    a[1] = "User User Information";
    a[2] = "CUG Call";
    a[3] = "MCID Request";
    a[4] = "Begin 3PTY";
    a[5] = "End 3PTY";
    a[6] = "Ect Execute";
    a[7] = "Activation Diversion";
    a[8] = "Deactivation Diversion";
    a[9] = "Activation Status Notification Div";
    a[10] = "Deactivation Status Notification Div";
    a[11] = "Interrogation Diversion";
    a[12] = "Diversion Information";
    a[13] = "Call Deflection";
    a[14] = "Call Rerouting";
    a[15] = "Diverting Leg Information 2";
    a[16] = "Invoke status" NOT_ETSI;
    a[17] = "Interrogate Served User Numbers";
    a[18] = "Diverting Leg Information 1";
    a[19] = "Diverting Leg Information 3";
    a[20] = "Explicit Reservation Creation Control";
    a[21] = "Explicit Reservation Management";
    a[22] = "Explicit Reservation Cancel";
    a[24] = "MLPP lfb Query" NOT_ETSI;
    a[25] = "MLPP Call Request" NOT_ETSI;
    a[26] = "MLPP Call Preemption" NOT_ETSI;
    a[30] = "Charging Request";
    a[31] = "AOCS Currency";
    a[32] = "AOCS Special Arr";
    a[33] = "AOCD Currency";
    a[34] = "AOCD Charging Unit";
    a[35] = "AOCE Currency";
    a[36] = "AOCE Charging Unit";
    a[37] = "Identification Of Charge";
    a[40] = "Begin CONF";
    a[41] = "Add CONF";
    a[42] = "Split CONF";
    a[43] = "Drop CONF";
    a[44] = "Isolate CONF";
    a[45] = "Reattach CONF";
    a[46] = "Party DISC";
    a[47] = "Float CONF" NOT_ETSI;
    a[48] = "End CONF" NOT_ETSI;
    a[49] = "Identify Conferee";
    a[60] = "Request REV" NOT_ETSI;
    a[61] = "REV indication" NOT_ETSI;
    a[62] = "REV T-status" NOT_ETSI;
    a[66] = "UUS Request";
    a[70] = "Call info retain" NOT_ETSI;
    a[71] = "CCBS request" NOT_ETSI;
    a[72] = "CCBS deactivate" NOT_ETSI;
    a[73] = "CCBS interrogate" NOT_ETSI;
    a[74] = "CCBS erase" NOT_ETSI;
    a[75] = "CCBS remote user free" NOT_ETSI;
    a[76] = "CCBS call" NOT_ETSI;
    a[77] = "CCBS status request" NOT_ETSI;
    a[78] = "CCBS free" NOT_ETSI;
    a[79] = "Erase call linkage id" NOT_ETSI;
    a[80] = "CCBS stop alerting" NOT_ETSI;
    a[83] = "CCBS T-request" NOT_ETSI;
    a[84] = "CCBS T-call" NOT_ETSI;
    a[85] = "CCBS T-suspend" NOT_ETSI;
    a[86] = "CCBS T-resume" NOT_ETSI;
    a[87] = "CCBS T-remote user free" NOT_ETSI;
    a[88] = "CCBS T-available" NOT_ETSI;
    a[90] = "Explicit Ect execute" NOT_ETSI;
    a[91] = "Request Subaddress" NOT_ETSI;
    a[92] = "Subaddress Transfer" NOT_ETSI;
    a[93] = "Ect link id request" NOT_ETSI;
    a[94] = "Ect inform" NOT_ETSI;
    a[95] = "Ect loop test" NOT_ETSI;
    return a;
}();

// Same scheme as the operations, indexed by the local error value. Here 0 is a real entry, and the
// gaps are 5, 22 and 37 to 42.
constexpr std::array<const char*, 62> kErrors = [] {
    std::array<const char*, 62> a{};
    a[0] = "Not subscribed";
    a[1] = "Rejected by network";
    a[2] = "Rejected by user";
    a[3] = "Not available";
    a[4] = "Not implemented";
    a[6] = "Invalid served user Nr";
    a[7] = "Invalid call state";
    a[8] = "Basic service not provided";
    a[9] = "Not incoming call";
    a[10] = "Supplementary Service interaction not allowed";
    a[11] = "Resource unavailable";
    a[12] = "Invalid diverted Nr";
    a[13] = "Operator Access" NOT_ETSI;
    a[14] = "Special Service Nr";
    a[15] = "Diversion to user Nr";
    a[16] = "Invalid or unregistered CUG index";
    a[17] = "Requested Basic Service violates CUG constraints";
    a[18] = "Outgoing calls barred within CUG";
    a[19] = "Incoming calls barred within CUG";
    a[20] = "User not member of CUG";
    a[21] = "Inconsistency in designated facility and subscriber class";
    a[23] = "Incoming call accepted";
    a[24] = "Number of diversions exceeded";
    a[25] = "Call failure" NOT_ETSI;
    a[26] = "No charging info available";
    a[27] = "CUG violation" NOT_ETSI;
    a[28] = "Ill conference Id";
    a[29] = "Ill party ID";
    a[30] = "Number of parties exceeded";
    a[31] = "Not active";
    a[32] = "Not allowed";
    a[33] = "Maximum Number of Reservations reached" NOT_ETSI;
    a[34] = "No Explicit Reservation or invalid Reservation Indicatation" NOT_ETSI;
    a[35] = "Unwanted Reservation created" NOT_ETSI;
    a[36] = "Implicit Reservation Used" NOT_ETSI;
    a[43] = "Procedural Error" NOT_ETSI;
    a[44] = "Unauthorized Precedence Level" NOT_ETSI;
    a[45] = "User ignored" NOT_ETSI;
    a[46] = "Not activated";
    a[47] = "UUS Reg as essential" NOT_ETSI;
    a[48] = "Request already accepted";
    a[49] = "REV is already running" NOT_ETSI;
    a[50] = "Invalid CallLinkageID" NOT_ETSI;
    a[51] = "Invalid CCBS reference" NOT_ETSI;
    a[52] = "Long term denial" NOT_ETSI;
    a[53] = "Short term denial" NOT_ETSI;
    a[54] = "CCBS is already activated" NOT_ETSI;
    a[55] = "Already accepted" NOT_ETSI;
    a[56] = "Outgoing CCBS queue full" NOT_ETSI;
    a[57] = "Call failure reason not busy" NOT_ETSI;
    a[58] = "Not ready for call" NOT_ETSI;
    a[59] = "Short term denial" NOT_ETSI_PRIVATE;
    a[60] = "Long term denial" NOT_ETSI_PRIVATE;
    a[61] = "Link id not assigned by network" NOT_ETSI;
    return a;
}();

// Counts the entries that are not null; being constexpr, it can serve the assertion below.
template <size_t N> constexpr size_t Named(const std::array<const char*, N>& a) {
    size_t n = 0;
    for (const char* t : a) n += t != nullptr;
    return n;
}
// Catches a name lost or assigned twice to the same index when the tables are edited. Adding a
// name means raising the matching number: 70 operations, 54 errors.
static_assert(Named(kOperations) == 70 && Named(kErrors) == 54);

#undef NOT_ETSI
#undef NOT_ETSI_PRIVATE

// Global values: an ETSI group (" 4 0 <standard> "), its sub-groups, and the
// leaves, which match only when the identifier ends with them.
struct Leaf {
    // The last sub-identifier, compared as a number, so 1 and 10 cannot be confused as they could
    // be by text prefix.
    uint16_t number;
    const char* text;
};
// The prefix is the full identifier up to and including the space before the leaf, since the leaf
// number is read from directly behind it. The leaves are a static array, with its length in count.
struct SubGroup {
    const char* prefix;
    const char* line;
    const Leaf* leaves;
    size_t count;
};
struct Group {
    // Tells error groups from operation groups. The same prefix occurs in both, as with 207, 359
    // and 369, and this flag decides which leaves apply.
    bool errors;
    const char* prefix;
    const char* line;
    // A group with a single sub-group leaves the second slot empty, with a null prefix that the
    // lookup skips.
    SubGroup subs[2];
};

constexpr Leaf kScfOps[] = {{1, "       ActivationSCF (1)"},
                            {2, "       DeactivationSCF (2)"},
                            {3, "       InterrogationSCF (3)"},
                            {4, "       InterrogationSCFList (4)"},
                            {5, "       ActivationStatusNotificationSCF (5)"},
                            {6, "       DeactivationStatusNotificationSCF (6)"}};
constexpr Leaf kFphOps[] = {{1, "       callFPH (1)"},
                            {2, "       monitor-T-FPH (2)"},
                            {3, "       free-T-FPH (3)"},
                            {4, "       call-T-FPH (4)"}};
constexpr Leaf kCcbsOps[] = {{1, "       CallInfoRetain (1)"},    {2, "       CCBSRequest (2)"},
                             {3, "       CCBSDeactivate (3)"},    {4, "       CCBSInterrogate (4)"},
                             {5, "       CCBSErase (5)"},         {6, "       CCBSRemoteUserFree (6)"},
                             {7, "       CCBSCall (7)"},          {8, "       CCBSStatusRequest (8)"},
                             {9, "       CCBSFree (9)"},          {10, "       EraseCallLinkageID (10)"},
                             {11, "       CCBSStopAlerting (11)"}};
constexpr Leaf kCcbsTOps[] = {{1, "       CCBS-T-Request (1)"},        {2, "       CCBS-T-Call (2)"},
                              {3, "       CCBS-T-Suspend (3)"},        {4, "       CCBS-T-Resume (4)"},
                              {5, "       CCBS-T-RemoteUserFree (5)"}, {6, "       CCBS-T-Available (6)"}};
constexpr Leaf kEctOps[] = {{1, "       ExplicitEctExecute (1)"}, {2, "       RequestSubaddress (2)"},
                            {3, "       SubaddressTransfer (3)"}, {4, "       EctLinkIdRequest (4)"},
                            {5, "       EctInform (5)"},          {6, "       EctLoopTest (6)"}};
constexpr Leaf kCcnrOps[] = {{1, "       CCNRRequest (1)"}, {2, "       CCNRInterrogate (2)"}};
constexpr Leaf kCcnrTOps[] = {{1, "       CCNR-T-Request (1)"}};
constexpr Leaf kScfErrors[] = {{20, "       noScreeningListSpecified (20)"},
                               {21, "       invalidScreeningListID (21)"}};
// Error leaves are numbered separately from the operations of the same sub-group; these begin at
// 20, while the operations begin at 1.
constexpr Leaf kCcbsErrors[] = {
    {20, "       InvalidCallLinkageID (20)"},   {21, "       InvalidCCBSReference (21)"},
    {22, "       LongTermDenial (22)"},         {23, "       ShortTermDenial (23)"},
    {24, "       CCBSIsAlreadyActivated (24)"}, {25, "       AlreadyAccepted (25)"},
    {26, "       OutgoingCCBSQueueFull (26)"},  {27, "       CallFailureReasonNotBusy (27)"},
    {28, "       NotReadyForCall (28)"}};
constexpr Leaf kCcbsTErrors[] = {{1, "       LongTermDenial (1)"}, {2, "       ShortTermDenial (2)"}};
constexpr Leaf kEctErrors[] = {{21, "       LinkIdNotAssignedByNetwork-error (21)"}};

// Takes the count from the array itself, so a leaf can be added without touching the group table.
// The argument must be the array's name and not a pointer.
#define SUB(prefix, line, leaves)                                                                                      \
    { prefix, line, leaves, std::size(leaves) }
constexpr const char* kOpsAndErrors = "       operations-and-errors (1)";
constexpr const char* kPrivateOpsAndErrors = "       private-networks-operations-and-errors (2)";
constexpr const char* kScfOpsAndErrors = "       scf-operations-and-errors (2)";
constexpr const char* kCcbs = "       CCBS (359) EN 300 359";
constexpr const char* kEct = "       ECT (369) EN 300 369";
constexpr const char* kScf = "       SCF (207) EN 300 207";

// Prefixes start and end with a space so that only whole sub-identifiers match: \" 4 0 207 \" does
// not accept an identifier that goes on with 2071. An identifier that stops at 207 has no space
// behind it and gets no group line either.
constexpr Group kGroups[] = {
    {false, " 4 0 207 ", kScf, {SUB(" 4 0 207 2 ", kScfOpsAndErrors, kScfOps), {}}},
    {false,
     " 4 0 210 ",
     "       FPH (210) EN 300 210",
     {SUB(" 4 0 210 1 ", "       freephone-operations (1)", kFphOps), {}}},
    {false,
     " 4 0 359 ",
     kCcbs,
     {SUB(" 4 0 359 1 ", kOpsAndErrors, kCcbsOps), SUB(" 4 0 359 2 ", kPrivateOpsAndErrors, kCcbsTOps)}},
    {false, " 4 0 369 ", kEct, {SUB(" 4 0 369 1 ", kOpsAndErrors, kEctOps), {}}},
    {false,
     " 4 0 1065 ",
     "       CCNR (1065) EN 301 065",
     {SUB(" 4 0 1065 1 ", kOpsAndErrors, kCcnrOps), SUB(" 4 0 1065 2 ", kPrivateOpsAndErrors, kCcnrTOps)}},
    {true, " 4 0 207 ", kScf, {SUB(" 4 0 207 2 ", kScfOpsAndErrors, kScfErrors), {}}},
    {true,
     " 4 0 359 ",
     kCcbs,
     {SUB(" 4 0 359 1 ", kOpsAndErrors, kCcbsErrors), SUB(" 4 0 359 2 ", kPrivateOpsAndErrors, kCcbsTErrors)}},
    {true, " 4 0 369 ", kEct, {SUB(" 4 0 369 1 ", kOpsAndErrors, kEctErrors), {}}},
};
#undef SUB

// The first argument element of the global operations that have one.
struct ArgumentLabel {
    const char* identifier;
    const char* label;
};
// Compared with the whole identifier, hence no space at the end. Operations without an entry get
// no label, and their argument is left to the caller.
constexpr ArgumentLabel kArgumentLabels[] = {
    {" 4 0 359 1 1", "CallLinkageID"}, {" 4 0 359 1 2", "CallLinkageID"},  {" 4 0 359 1 3", "CCBSReference"},
    {" 4 0 359 1 7", "CCBSReference"}, {" 4 0 359 1 10", "CallLinkageID"}, {" 4 0 359 1 11", "CCBSReference"},
    {" 4 0 369 1 1", "LinkId"},        {" 4 0 1065 1 1", "CallLinkageID"},
};

// A text shorter than the prefix fails, because its terminator differs from the prefix character
// at that place.
bool StartsWith(const char* text, const char* prefix) { return strncmp(text, prefix, strlen(prefix)) == 0; }

// The leaf number when `rest` is one sub-identifier and nothing more.
bool LastNumber(const char* rest, uint32_t& number) {
    // Nothing behind the prefix means there is no leaf to name.
    if (!*rest) return false;
    number = 0;
    for (; *rest; ++rest) {
        // A space also fails here, so \"1 2\", an identifier that goes deeper than the leaf, gets
        // no leaf line. The limit is tested before each multiplication, so number never exceeds
        // 1000009 and cannot overflow.
        if (*rest < '0' || *rest > '9' || number > 100000) return false;
        number = number * 10 + uint32_t(*rest - '0');
    }
    return true;
}

} // namespace

// Shows the octet's bits and then its name. Value 11 gives \"Interrogation Diversion\", while 23
// lies in the table without a name and 200 lies beyond it; both are printed in hexadecimal and
// decimal.
void ASN1::OperationValueName(uint8_t value) {
    AddOctetBits(value, 0, "      Operation value: ");
    // The range test must come first, since an octet reaches 255 and the table ends at 95.
    const char* text = value < kOperations.size() ? kOperations[value] : nullptr;
    if (text) DetailClose(text);
    else AddValueText("", value, 0xFF, ValueNumbers::kHexAndDecimal);
}

void ASN1::ErrorValueName(uint8_t value) {
    AddOctetBits(value, 0, "      error-value: ");
    // Values from 62 up are outside the table; 5 and 22 are inside but null. Both cases end in the
    // number.
    const char* text = value < kErrors.size() ? kErrors[value] : nullptr;
    if (text) DetailClose(text);
    else AddValueText("", value, 0xFF, ValueNumbers::kHexAndDecimal);
}

// Decodes an identifier standing just after pos, prints it and consumes it, then adds the names
// known for it. The kind is 1 for an invoked operation, 2 for the operation of a result and 3 for
// an error. Any other kind prints the identifier alone.
void ASN1::ObjectIdentifierName(const uint8_t* data, uint16_t& pos, uint16_t& remaining, const uint16_t& length,
                                uint16_t kind, const char* label) {
    PadDetail(9);
    Detail("      ");
    // Limits the read to the octets present, and the same n is used to move the cursor, so
    // remaining cannot wrap below zero.
    const uint16_t n = length <= remaining ? length : remaining;
    char text[100];
    // With no octets the text stays an empty string, which matches no prefix, and only the label
    // is printed.
    text[0] = 0;
    if (n) ASN1ObjectIdentifier(data + uint16_t(pos + 1), n, text, sizeof text);
    // An empty or null label selects the default one.
    LineAppend(label && label[0] ? label : "Object identifier: ");
    LineAppend(text);
    remaining = uint16_t(remaining - n);
    // The cursor is moved before the names are looked up, because the labelled argument element is
    // read from right behind the identifier.
    pos = uint16_t(pos + n);
    AppendLine(line);

    // The tree holds only identifiers below 4 0, so others stop after their plain line.
    if (kind < 1 || kind > 3 || !StartsWith(text, " 4 0 ")) return;
    PadDetail(9);
    DetailClose("       remote-operations (4) notation (0)");
    const bool errors = kind == 3;
    for (const Group& g : kGroups) {
        // Both the flag and the prefix must agree. For \" 4 0 359 1 3\" with kind 1, the CCBS
        // group matches, then its sub-group 1, and the leaf text \"3\" gives CCBSDeactivate.
        if (g.errors != errors || !StartsWith(text, g.prefix)) continue;
        PadDetail(9);
        DetailClose(g.line);
        for (const SubGroup& s : g.subs) {
            if (!s.prefix || !StartsWith(text, s.prefix)) continue;
            PadDetail(9);
            DetailClose(s.line);
            uint32_t leaf = 0;
            // An unknown or deeper leaf adds no line; the group and sub-group lines already
            // written stay.
            if (LastNumber(text + strlen(s.prefix), leaf))
                for (size_t i = 0; i < s.count; ++i)
                    if (s.leaves[i].number == leaf) {
                        PadDetail(9);
                        DetailClose(s.leaves[i].text);
                    }
            // No two sub-groups of a group share a prefix, so the search can end at the first
            // match, whether or not a leaf was found. The same holds for groups with equal flags.
            break;
        }
        break;
    }
    // Only an invoke carries an argument to label; for results and errors the caller lists what
    // follows.
    if (kind != 1) return;
    for (const ArgumentLabel& a : kArgumentLabels)
        if (strcmp(text, a.identifier) == 0) {
            // Reads just the first argument element and lowers the caller's count with it, so the
            // caller goes on with the second one. For \" 4 0 359 1 3\" the label is CCBSReference.
            if (remaining) ASN1Element(data, pos, remaining, a.label);
            return;
        }
}
