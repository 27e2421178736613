// Supplementary services in the four facility messages: the functions and
// their layouts, the value tables, facility party numbers, lists, and the
// elements handed on to the signalling decoders.
#include <string>
#include <vector>

#include "CapiFacilityFixture.h"

namespace ls::test {

namespace {
// The texts here and in the next lines stand in the rows of kSupplementaryCases and are matched
// character by character with the decoder's output. They have to stay above the table: objects of
// one source file are initialised in the order of their definitions, so a string defined below the
// table would still be unconstructed when the rows copy it. This one is wanted for subaddresses
// whose first octet is 0x80: {0x80, '5'} gives this type text, and then '5' as the subaddress
// itself.
const std::string kNsap = "NSAP (X.213/ISO 8348 AD2)";
// Wanted for a recall mode word of 0, in the CCBS request, interrogate and erase rows. The word 1
// gives the "Specific recall" text instead, which is spelled out in the one row that has it.
const std::string kGlobal = "Global recall, all applications may try to get the call";
// The function text of 0x800E in the response rows. In the row without a struct, NP is joined
// straight onto it, because the report of the absent struct is wanted on the Function line itself
// and not on a line of its own.
const std::string kCcbsStatus = "CCBS status (Completion of Calls to busy Sub.)";
// The lines of a facility party number of one octet.
std::string Fpn(const std::string& type) { return L("  Type of Fac.P.N.", type); }
} // namespace

// clang-format off
const std::vector<Case> kSupplementaryCases = {
    // ---- requests
    {"notification function in a request",
     kFacilityReq, 3, Words({0x8005}), 0,
     {L("  Function", "Diversion Activated Notification not applicable in FACILITY_REQ")}},
    {"CONF partyDISC in a request", kFacilityReq, 3, Supplementary(0x8016, {}), 0, {L("  Function", "CONF partyDISC")}},
    {"unknown function", kFacilityReq, 3, Words({40}), 0, {L("  Function", "Unknown:    40")}},
    {"listen without notifications",
     kFacilityReq, 3, Supplementary(1, Dwords({0})), 0,
     {L("  Function", "Listen"), L("  NotifiMask", "0000 0000H No Notifications")}},
    {"listen",
     kFacilityReq, 3, Supplementary(1, Dwords({0x1101})), 0,
     {L("  Function", "Listen"), L("  NotifiMask", "0000 1101H"), L("", "Hold/Retrieve Notifications"),
      L("", "MWI Indication"), L("", "Unspecified Notification Mask 12")}},
    {"suspend", kFacilityReq, 3, Supplementary(4, StructList({{'a', 'b'}})), 0,
     {L("  Function", "Suspend"), L("  CallIdentity", "61H 62H ")}},
    {"CF activate",
     kFacilityReq, 3,
     Supplementary(9, Concat({Dwords({1}), Words({0, 1}), StructList({{0, 0x81, '1', '2'}, {1, 0x21, 0x80, '9'},
                                                                       {0x80, '5'}})})),
     0,
     {L("  Function", "CF Activate (Call Forwarding)"), L("  Handle", "0000 00 01"),
      L("  CallForward", "CFU (Call Forwarding Unconditional)"), L("  BasicService", "Speech"),
      L("  Served User Num"), Fpn("Unknown"), L("  Type of Number", "unknown"), L("  NumbPlanIdent", kE164),
      L("  Number Digits", "'12'"), L("  ForwardedToNumber"), Fpn("Public Party Number"),
      L("  Type of Number", "national number"), L("  NumbPlanIdent", kE164),
      L("  PresIndicator", "presentation allowed"), L("  ScreenIndicator", "user-provided, not screened"),
      L("  Number Digits", "'9'"), L("  ForwardedToSubadd"), L("  Type of Subaddr", kNsap),
      L("  Subaddress", "'5'")}},
    {"CF deactivate of unknown values",
     kFacilityReq, 3, Supplementary(10, Concat({Dwords({0x10203}), Words({3, 6})})), 0,
     {L("  Function", "CF Deactivate (Call Forwarding)"), L("  Handle", "0001 02 03"),
      L("  CallForward", "reserved: 0003"), L("  BasicService", "Unknown")}},
    {"call deflection",
     kFacilityReq, 3, Supplementary(13, Concat({Words({2}), StructList({{1}})})), 0,
     {L("  Function", "CD (Call Deflection)"), L("  PresAllow", "reserved02H 00H "), L("  DeflectedToNum"),
      Fpn("Public Party Number")}},
    {"CCBS call",
     kFacilityReq, 3, Supplementary(18, Concat({Words({7, 16, 0xABCD}), StructList({{}, {0x80, 0x90, 0xA3}})})), 0,
     {L("  Function", "CCBS call (Completion of Calls to busy Sub.)"), L("  CCBS Refer", "    7"),
      L("  CIP", "Telephony"), L("  RESERVED", "CDH ABH "), L("  BProtocol"), L("  BC", "80H 90H A3H ")}},
    // The B protocol struct has no error label.
    {"CCBS call with an overlong B protocol",
     kFacilityReq, 3, Supplementary(18, Concat({Words({7, 16, 0}), {5, 1, 2}})), 0,
     {L("  Function", "CCBS call (Completion of Calls to busy Sub.)"), L("  CCBS Refer", "    7"),
      L("  CIP", "Telephony"), L("  RESERVED", "00H 00H Too short length for struct"),
      L("", "needed : 5    possible : 2    Data :01H 02H ")}},
    {"MWI activate with an overlong recipient",
     kFacilityReq, 3, Supplementary(19, Concat({Words({1}), Dwords({3}), Words({0, 0x12, 1}), {5, 0, 0x81}})), 0,
     {L("  Function", "MWI Activate"), L("  BasicService", "Speech"), L("  Num of Msgs", "     3"),
      L("  Msg Status", "added Message(s)"), L("  Msg Refer.", "0012"), L("  Invoc. Mode", "immediate"),
      L("  RecUserNum", "Too short length for struct"), L("", "needed : 5    possible : 2    Data :00H 81H ")}},
    {"MWI activate of one octet",
     kFacilityReq, 3, Supplementary(19, {1}), 0,
     {L("  Function", "MWI Activate"), L("  Basic Service", "01H "), L("  Num of Msgs"), L("  Msg Status"),
      L("  Msg Refer."), L("  Invoc. Mode")}},
    {"MWI activate, values suppressed",
     kFacilityReq, 3, Supplementary(19, Concat({Words({1}), Dwords({0xFFFFFFFF}), Words({0xFFFF, 0xAB, 3})})), 0,
     {L("  Function", "MWI Activate"), L("  BasicService", "Speech"),
      L("  Num of Msgs", "surpress Message Status and Message Reference"),
      L("  Msg Status", "surpress Message Status and Message Reference"), L("  Msg Refer.", "00AB"),
      L("  Invoc. Mode", "Unspecified 0003")}},
    {"MWI deactivate",
     kFacilityReq, 3, Supplementary(20, Words({0, 0xFFFF})), 0,
     {L("  Function", "MWI Deactivate"), L("  BasicService", "All Services"),
      L("  Invoc. Mode", "surpress Invocation Mode")}},
    {"CCNR interrogate",
     kFacilityReq, 3, Supplementary(22, Concat({Dwords({1}), Words({5}), StructList({{5}})})), 0,
     {L("  Function", "CCNR interrogate"), L("  Handle", "0000 00 01"), L("  CCBS CallID", "    5"),
      L("  FacPartyNum"), Fpn("reserved: 05")}},
    {"CONF begin", kFacilityReq, 3, Supplementary(23, Dwords({4})), 0,
     {L("  Function", "CONF begin"), L("  ConfSize", "0000 00 04")}},
    {"CONF split with an octet more",
     kFacilityReq, 3, Supplementary(25, Concat({Dwords({0x12}), {0xAA}})), 0,
     {L("  Function", "CONF split"), L("  Party ID", "0000 00 12"), L("    unexpected", "AAH ")}},
    {"ECT, PLCI cut short", kFacilityReq, 3, Supplementary(6, {1, 2}), 0,
     {L("  Function", "ECT (Explicit Call Transfer / Call Transfer)"), L("  PLCI", "01H 02H ")}},
    {"retrieve has no layout", kFacilityReq, 3, Supplementary(3, {1, 2}), 0,
     {L("  Function", "Retrieve"), L("    unexpected", "01H 02H ")}},
    {"request struct overlong", kFacilityReq, 3, {2, 0, 5, 1}, 0,
     {L("  Function", "HoldToo short length for struct"), L("", "needed : 5    possible : 1    Data :01H ")}},
    // The specific parameter of length 0 is not walked, in both directions.
    {"CF activate request with an empty struct", kFacilityReq, 3, Supplementary(9, {}), 0,
     {L("  Function", "CF Activate (Call Forwarding)")}},
    {"CF activate result with an empty struct", kFacilityInd, 3, Supplementary(9, {}), 0,
     {L("  Function", "CF Activate (Call Forwarding)")}},
    {"request of one octet", kFacilityReq, 3, {7}, 0, {L("  unexpected", "07H ")}},
    {"request with octets after the struct", kFacilityReq, 3, Concat({Supplementary(2, {}), {9}}), 0,
     {L("  Function", "Hold"), L("  unexpected", "09H ")}},

    // ---- confirmations
    {"supported services",
     kFacilityConf, 3, Supplementary(0, Concat({Words({0}), Dwords({0x7FF})})), 0,
     {L("  Function", "Get Supported Services"), L("  SupplSerInfo", "success"), L("  SuppServices", "0000 07FFH"),
      L("", "Hold/Retrieve supported"), L("", "Terminal Portability supported"), L("", "ECT supported"),
      L("", "3PTY supported"), L("", "Call-Forwarding supported"), L("", "Call-Deflection supported"),
      L("", "MCID supported"), L("", "CCBS supported"), L("", "MWI supported"), L("", "CCNR supported"),
      L("", "CONF supported")}},
    {"no supported services",
     kFacilityConf, 3, Supplementary(0, Concat({Words({0}), Dwords({0x800}), {0xAA}})), 0,
     {L("  Function", "Get Supported Services"), L("  SupplSerInfo", "success"), L("  SuppServices", "0000 0800H"),
      L("", "Unspecified Supported Service 11"), L("  unexpected", "AAH ")}},
    {"confirmation with octets and structs more",
     kFacilityConf, 3,
     Concat({Words({4}), StructList({Concat({Words({0x3011}), {0xAA}}), {0xBB}})}), 0,
     {L("  Function", "Suspend"), L("  SupplSerInfo", "Facility specific function not supported"),
      L("  unexpected", "AAH "), L("Unexsp. Struct", "BBH ")}},
    {"confirmation info cut short", kFacilityConf, 3, Supplementary(4, {1}), 0,
     {L("  Function", "Suspend"), L("  SupplSerInfo", "01H ")}},
    {"confirmation struct overlong", kFacilityConf, 3, {2, 0, 5, 0, 0}, 0,
     {L("  Function", "Hold"), L("", "Too short length for struct"),
      L("", "needed : 5    possible : 3    Data :05H 00H 00H ")}},

    // ---- indications
    {"reason as a network cause", kFacilityInd, 3, Supplementary(4, Words({0x3490})), 0,
     {L("  Function", "Suspend"), L("  SupplReason", "16. Cause: Normal call clearing")}},
    {"unknown reason", kFacilityInd, 3, Supplementary(4, Words({0x3605})), 0,
     {L("  Function", "Suspend"), L("  SupplReason", "unknown: 05H 36H ")}},
    {"CCBS request ending after the recall mode",
     kFacilityInd, 3, Supplementary(15, Concat({Words({0}), Dwords({1}), Words({0})})), 0,
     {L("  Function", "CCBS request (Completion of Calls to busy Sub.)"), L("  SupplReason", "success"),
      L("  Handle", "0000 00 01"), L("  CCBS RecMode", kGlobal), L("  CCBS Refer")}},
    {"CCBS request, recall mode cut short",
     kFacilityInd, 3, Supplementary(21, Concat({Words({0x3600}), Dwords({1}), {1}})), 0,
     {L("  Function", "CCNR request"), L("  SupplReason", "notSubscribed"), L("  Handle", "0000 00 01"),
      L("  CCBS RMode", "01H "), L("  CCBS Refer")}},
    // The handle's short form has no label.
    {"CF activate result, handle cut short", kFacilityInd, 3, Supplementary(9, Concat({Words({0}), {1, 2}})), 0,
     {L("  Function", "CF Activate (Call Forwarding)"), L("  SupplReason", "success01H 02H ")}},
    {"CF interrogate parameters",
     kFacilityInd, 3,
     Supplementary(11, Concat({Words({0}), Dwords({1}),
                               StructList({StructList({Concat({Words({1, 0}),
                                                               StructList({{0, 0x81, '1'}, {1, 0x81, '2'}, {}})})})})})),
     0,
     {L("  Function", "CF Interrogate Parameters (Call Forwarding)"), L("  SupplReason", "success"),
      L("  Handle", "0000 00 01"), L("  Instances"), L("  Interr-Resp"), L("  Type of CF", "CFB (Call Forwarding Busy)"),
      L("  BasicService", "All Services"), L("  Served User Num"), Fpn("Unknown"), L("  Type of Number", "unknown"),
      L("  NumbPlanIdent", kE164), L("  Number Digits", "'1'"), L("  ForwardedToNumer"), Fpn("Public Party Number"),
      L("  Type of Number", "unknown"), L("  NumbPlanIdent", kE164), L("  Number Digits", "'2'"),
      L("  ForwardedToSubadd")}},
    {"CF interrogate parameters, forwarded-to number overlong",
     kFacilityInd, 3,
     Supplementary(11, Concat({Words({0}), Dwords({1}),
                               StructList({StructList({Concat({Words({1, 0}), StructList({{}}), {6, 1}})})})})),
     0,
     {L("  Function", "CF Interrogate Parameters (Call Forwarding)"), L("  SupplReason", "success"),
      L("  Handle", "0000 00 01"), L("  Instances"), L("  Interr-Resp"), L("  Type of CF", "CFB (Call Forwarding Busy)"),
      L("  BasicService", "All Services"), L("  Served User Num"),
      L("  ForwardedToNumber", "Too short length for struct"), L("", "needed : 6    possible : 1    Data :01H ")}},
    // An empty list element is walked: its fixed fields show their labels.
    {"CF interrogate parameters with an empty element",
     kFacilityInd, 3, Supplementary(11, Concat({Words({0}), Dwords({1}), StructList({StructList({{}})})})), 0,
     {L("  Function", "CF Interrogate Parameters (Call Forwarding)"), L("  SupplReason", "success"),
      L("  Handle", "0000 00 01"), L("  Instances"), L("  Interr-Resp"), L("  Type of CF"), L("  BasicService")}},
    {"CCBS interrogate with an empty instance",
     kFacilityInd, 3, Supplementary(17, Concat({Words({0}), Dwords({1}), Words({0}), StructList({StructList({{}})})})),
     0,
     {L("  Function", "CCBS interrogate (Completion of Calls to busy Sub.)"), L("  SupplReason", "success"),
      L("  Handle", "0000 00 01"), L("  CCBS RecMode", kGlobal), L("  CCBSInsts"), L("  CCBSInstance"),
      L("  CCBS Refer")}},
    {"CF interrogate numbers, second number overlong",
     kFacilityInd, 3, Supplementary(12, Concat({Words({0}), Dwords({1}), StructList({{1, 0, 9, 1}})})), 0,
     {L("  Function", "CF Interrogate Numbers (Call Forwarding)"), L("  SupplReason", "success"),
      L("  Handle", "0000 00 01"), L("  SavedUsNumbs"), L("    FacParaNum"), Fpn("Unknown"),
      L("    FacParaNum", "Too short length for struct"), L("", "needed : 9    possible : 1    Data :01H ")}},
    {"CCBS interrogate",
     kFacilityInd, 3,
     Supplementary(17, Concat({Words({0}), Dwords({1}), Words({1}),
                               StructList({StructList({Concat({Words({4, 1}), StructList({{0x80, 0x90, 0xA3}})})})})})),
     0,
     {L("  Function", "CCBS interrogate (Completion of Calls to busy Sub.)"), L("  SupplReason", "success"),
      L("  Handle", "0000 00 01"),
      L("  CCBS RecMode", "Specific recall, only the initiator of the CCBS procedure may try to get the call"),
      L("  CCBSInsts"), L("  CCBSInstance"), L("  CCBS Refer", "    4"), L("  CIP", "Speech"),
      L("  BC", "80H 90H A3H ")}},
    {"CONF add result", kFacilityInd, 3, Supplementary(24, Concat({Words({0}), Dwords({0x12})})), 0,
     {L("  Function", "CONF add"), L("  SupplReason", "success"), L("  Party ID", "0000 00 12")}},
    {"CF activate notification",
     kFacilityInd, 3, Supplementary(0x8006, Concat({Words({2, 0}), StructList({{0}, {1}, {}})})), 0,
     {L("  Function", "CF Activate Notification"), L("  TypeOfCallFor", "CFNR (Call Forwarding No Reply)"),
      L("  BasicService", "All Services"), L("  Served User Num"), Fpn("Unknown"), L("  ForwardedToNumber"),
      Fpn("Public Party Number"), L("  ForwardedToSubadd")}},
    {"diversion information", kFacilityInd, 3, Supplementary(0x8008, Words({1, 4, 9})), 0,
     {L("  Function", "Diversion Information"), L("  BasicService", "Speech"), L("  DiversionReason", "CD Alerting"),
      L("  LastDivertingReason", "reserved:0009")}},
    {"call transfer notification", kFacilityInd, 3, Supplementary(0x8009, StructList({{0x01, 0x81, '4'}})), 0,
     {L("  Function", "Call Transfer Alerted Notification"), L("  CTRedNum"), L("  Type of Number", "unknown"),
      L("  NumbPlanIdent", kE164), L("  PresIndicator", "presentation allowed"),
      L("  ScreenIndicator", "user-provided, verified and passed"), L("  Number Digits", "'4'")}},
    {"CCBS erase call linkage",
     kFacilityInd, 3, Supplementary(0x800D, Concat({Words({3}), StructList({{0x80, '1'}, {0x80, '2'}})})), 0,
     {L("  Function", "CCBS erase call linkage ID (Completion of Calls to busy Sub.)"), L("  CCBS CallID", "    3"),
      L("  Called p. Num"), L("  Type of Number", "unknown"), L("  NumbPlanIdent", "unknown"),
      L("  Number Digits", "'1'"), L("  Called p. Sub"), L("  Type of Subaddr", kNsap), L("  Subaddress", "'2'")}},
    {"CCBS erase", kFacilityInd, 3, Supplementary(0x8011, Words({0, 5, 2, 1})), 0,
     {L("  Function", "CCBS erase (Completion of Calls to busy Sub.)"), L("  CCBS RecMode", kGlobal),
      L("  CCBS Refer", "    5"), L("  CCBS EraseR", "t-CCBS3-timeout"), L("  CIP", "Speech")}},
    {"MWI indication",
     kFacilityInd, 3,
     Supplementary(0x8014, Concat({Words({1}), Dwords({0x12345}), Words({7, 0x10}),
                                   StructList({{0, 0x81, '1'}, {1, 0x81, '2'}, {0x20, 0x21}, {0x81, '3'}})})),
     0,
     {L("  Function", "MWI Indication"), L("  BasicService", "Speech"), L("  Num of Msgs", "Unspecified 00012345"),
      L("  Msg Status", "Unspecified 0007"), L("  Msg Reference", "0010"), L("  Cont User Num"), Fpn("Unknown"),
      L("  Type of Number", "unknown"), L("  NumbPlanIdent", kE164), L("  Number Digits", "'1'"),
      L("  Cont User Prov Num"), Fpn("Public Party Number"), L("  Type of Number", "unknown"),
      L("  NumbPlanIdent", kE164), L("  Number Digits", "'2'"), L("  Time", "20H 21H "), L("  Called p. Num"),
      L("  Type of Number", "unknown"), L("  NumbPlanIdent", kE164), L("  Number Digits", "'3'")}},
    {"conference established notification", kFacilityInd, 3, Supplementary(0x800B, {1, 2, 3}), 0,
     {L("  Function", "Conference Established Notification"), L("    unexpected", "01H 02H 03H ")}},
    {"CONF notification", kFacilityInd, 3, Supplementary(0x8017, Dwords({0xC8})), 0,
     {L("  Function", "CONF Notifications"), L("  NotIdent", "CONF other party reattched")}},
    {"CONF notification of another value", kFacilityInd, 3, Supplementary(0x8017, Dwords({0x10203})), 0,
     {L("  Function", "CONF Notifications"), L("  NotIdent", "0001 02 03")}},
    {"listen has no indication layout", kFacilityInd, 3, Supplementary(1, {0, 0}), 0,
     {L("  Function", "Listen"), L("    unexpected", "00H 00H ")}},
    {"indication struct overlong", kFacilityInd, 3, {2, 0, 4, 0}, 0,
     {L("  Function", "HoldToo short length for struct"), L("", "needed : 4    possible : 1    Data :00H ")}},

    // ---- responses
    {"CCBS status busy", kFacilityResp, 3, Supplementary(0x800E, Words({0})), 0,
     {L("  Function", kCcbsStatus), L("    CCBSStRep", "Busy")}},
    {"CCBS status free", kFacilityResp, 3, Supplementary(0x800E, {1, 0, 0xAA}), 0,
     {L("  Function", kCcbsStatus), L("    CCBSStRep", "Free"), L("    unexpected", "AAH ")}},
    {"CCBS status of one octet", kFacilityResp, 3, Supplementary(0x800E, {1}), 0,
     {L("  Function", kCcbsStatus), L("    CCBSStRep", "01H ")}},
    {"response without its struct", kFacilityResp, 3, Words({0x800E}), 0,
     {L("  Function", kCcbsStatus + NP)}},
    {"response of one octet", kFacilityResp, 3, {5}, 0, {L("    Too short", "05H ")}},
    {"response of another function", kFacilityResp, 3, Supplementary(2, {1}), 0,
     {L("  Function", "Hold"), L("    unexpected", "01H ")}},
};
// clang-format on

namespace {

// Runs the table row by row through Decoded, which builds the message, decodes it with a newly
// made decoder and cuts out the lines between the "Fac.Para" line and the closing separator. The
// suspend row, for example, sends function 4 with the struct 'a', 'b' and wants a Function line
// "Suspend" and a CallIdentity line "61H 62H ". The four signalling options that
// SupplementaryElementsHandedOn sets keep the context's own values here, so the rows want the
// elements as plain decoded lines and not the fake's marks.
TEST_F(CapiFacility, SupplementaryServices) {
    // Each row is compared as one joined string, so an extra, absent or reordered line fails it.
    // EXPECT lets the rows after a failure run too, and the name tells which row failed. A text
    // without a "Fac.Para" line comes back from Decoded as "no Fac.Para line" and fails in the
    // same way. Decoded also drops lines that start with 22 blanks directly after "Fac.Para",
    // taking them as its continuation, so a new row cannot have such a line as its first one.
    for (const Case& c : kSupplementaryCases)
        EXPECT_EQ(Decoded(c.command, c.selector, c.parameter, c.options), Join(c.lines)) << c.name;
}

// One octet is too short for the two-octet function word. This case cannot be a row of the table
// for confirmations and indications: the result stands on the "Fac.Para" line, which Decoded cuts
// away, so a row would only ever see an empty string. Requests and responses report the octet on a
// line of its own, and so have their rows above: {7} gives "unexpected" with 07H, {5} gives "Too
// short" with 05H.
TEST_F(CapiFacility, SupplementaryParameterOfOneOctet) {
    // Confirmations and indications append it to the "Fac.Para" line.
    for (uint16_t command : {kFacilityConf, kFacilityInd}) {
        // The parameter is the single octet 5, yet the line wanted below carries 05H twice: once
        // as the parameter's own octet and once as the appended leftover. Whole is used instead of
        // Decoded to keep that line in the text.
        const std::string text = Whole(Facility(command, 3, {5}), 0);
        // The separator is part of the searched text on purpose. It proves that nothing follows
        // the two octets, neither more on the same line nor a Function line below it; a search for
        // the label and octets alone would still succeed with further lines after them. The
        // message number is printed on failure because both runs share this check.
        EXPECT_NE(text.find(L("Fac.Para", "05H 05H ") + "\n" + kSep78), std::string::npos) << command;
    }
}

// Checks which signalling decoder gets an element and under which element number, not the decoded
// text. The fixture sets the same fake as the DSS1 and the DSS2 decoder, so the calls to both land
// in one list in the order they were made, and a call to the wrong one shows up as a different
// decoder value. Whole clears that list just before it feeds the record, so each case sees its own
// calls only.
TEST_F(CapiFacility, SupplementaryElementsHandedOn) {
    // The four options are set before the first Whole, which makes a new decoder from this context
    // for every case. GoogleTest builds a new fixture, and with it a new context, for each test,
    // so the settings do not reach the table test. The effect shows in the suspend message: there
    // its call identity is wanted as the octets "61H 62H ", here as a call to the DSS1 decoder
    // with element 0x10.
    context.options.DSS1Level = 3;
    context.options.Q2931Level = 3;
    // This option and the next are set together, so that in the cases below the choice between the
    // two decoders depends on the case's own options. The two 0x800D cases show it: the same
    // message goes to DSS1 with options 0 and to DSS2 with kBroadband, with elements 0x70 and 0x71
    // both times.
    context.options.CapiDSS1IEDecoding = 1;
    context.options.CapiDSS2IEDecoding = 1;
    // clang-format off
    struct Case {
        // Inside this test the local struct hides the Case of the fixture header. It has no
        // selector, as the loop passes 3 for each case, and no lines, as the text is not compared.
        uint16_t command;
        // The function word followed by its struct. In the CF activate case the struct holds two
        // facility party numbers and the subaddress {0x80, '5'}, and only the subaddress leads to
        // a call, with element 0x6D.
        Bytes parameter;
        // A combination of FacilityOptions bits. WholeRecord writes both broadband options anew
        // from it for every case, so a case with 0 after one with kBroadband starts with them off
        // again.
        int options;
        // The decoder is a RecordingSignalling::Entry kept as an int, the type the fake records it
        // in. The order counts, and the list has to be complete: an element handed on in addition
        // to those listed fails the case.
        std::vector<std::pair<int, uint8_t>> calls;   // decoder, element
    } cases[] = {
        // The call identity goes to DSS1 whatever the options say.
        {kFacilityReq, Supplementary(4, StructList({{'a', 'b'}})), 0, {{RecordingSignalling::kDss1Content, 0x10}}},
        {kFacilityReq, Supplementary(4, StructList({{'a', 'b'}})), kBroadband, {{RecordingSignalling::kDss1Content, 0x10}}},
        // Facility party numbers are not handed on; subaddresses are.
        {kFacilityReq,
         Supplementary(9, Concat({Dwords({1}), Words({0, 1}), StructList({{0, 0x81, '1'}, {1, 0x81, '9'}, {0x80, '5'}})})),
         0,
         {{RecordingSignalling::kDss1Content, 0x6D}}},
        {kFacilityInd,
         Supplementary(0x800D, Concat({Words({3}), StructList({{0x80, '1'}, {0x80, '2'}})})),
         0,
         {{RecordingSignalling::kDss1Content, 0x70}, {RecordingSignalling::kDss1Content, 0x71}}},
        {kFacilityInd,
         Supplementary(0x800D, Concat({Words({3}), StructList({{0x80, '1'}, {0x80, '2'}})})),
         kBroadband,
         {{RecordingSignalling::kDss2Content, 0x70}, {RecordingSignalling::kDss2Content, 0x71}}},
        {kFacilityInd, Supplementary(0x8009, StructList({{0x01, 0x81, '4'}})), 0,
         {{RecordingSignalling::kDss1Content, 0x6C}}},
    };
    // clang-format on
    for (const Case& c : cases) {
        // The call is made for its side effect of filling fake.calls; the text serves only as the
        // failure message.
        const std::string text = Whole(Facility(c.command, 3, c.parameter), c.options);
        // The recorded calls cut down to the two values a case lists. Content, direction, room and
        // length are recorded too, but are not compared here.
        std::vector<std::pair<int, uint8_t>> got;
        for (const auto& call : fake.calls) {
            got.push_back({call.decoder, call.ieId});
            // The indent is the same for every element handed on, whichever decoder gets it, so it
            // is checked here once and not repeated in each case. With no calls recorded this
            // checks nothing; the comparison after the loop catches that.
            EXPECT_EQ(call.indent, 5);
        }
        // Compares number, order and values at once. For the broadband 0x800D case the list must
        // be {2, 0x70}, {2, 0x71}, as kDss2Content is 2. The fake writes a mark such as "DSS2 70"
        // into the room it is given, so the text printed on failure can show where an element
        // went.
        EXPECT_EQ(got, c.calls) << text;
    }
}

} // namespace
} // namespace ls::test
