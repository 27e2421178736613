// A .cap of two calls that use the facility selectors (DTMF, echo canceller,
// hold and retrieve, a three-party conference, line interconnect, call
// forwarding), converted through the front end in the detailed form with
// the elements handed to DSS1.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "CapiFacilityMessages.h"
#include "Ruzerov.h"
#include "TempFiles.h"

using namespace ls::test;

namespace {

// Stands ahead of the expected lines on purpose: objects of one source file are initialised in the
// order of their definition, and the forwarding lines below are built from this string at
// start-up.
const std::string kE164 = "ISDN/Telephony numbering plan (E.164/E.163)";
// As wide as the label part of a parameter line, six blanks, a label of 14 and the colon with its
// blank, so that the second row of octets stands under the first.
const std::string kCont(22, ' ');

// A line of the DSS1 decoder at indent 5.
std::string D(const std::string& line) { return "     " + line; }

// The name is padded to 16 columns and the length to 4, and the number is written in hex:
// FACILITY_REQ, 22 and 10 give "    FACILITY_REQ    : 22  ApplID : 0001H Number : 000AH".
std::string Header(const std::string& name, int length, int number) {
    char text[96];
    snprintf(text, sizeof text, "    %-16s: %-4dApplID : 0001H Number : %04XH", name.c_str(), length, number);
    return text;
}

// The lines of a message: its header, the address, the Info of a
// confirmation, the selector and the parameter, then the decoded lines.
struct Message {
    // Filled by brace lists without field names, so the order of the fields must stay as it is in
    // the table.
    const char* name;
    // The length counts the whole message in octets, header included; the number is the one a
    // request shares with its confirmation, or an indication with its response.
    int length, number;
    // True for a message addressed to a connection, false for one addressed to the controller, as
    // the Listen and call forwarding requests are.
    bool plci;
    const char* selector;
    std::vector<std::string> parameter; // the "Fac.Para" line and its continuations
    std::vector<std::string> decoded;
};

std::string Text(const Message& m) {
    // The address line has a fixed value in either case, since the messages in the table use the
    // one controller and, where they name a connection, the same PLCI.
    std::vector<std::string> l = {Header(m.name, m.length, m.number),
                                  m.plci ? L("PLCI", "0000 01 01") : L("Controller", "0000 00 01")};
    // Among the facility messages in the table only the confirmation carries an Info field, and it
    // stands before the selector. The name is made a std::string because comparing two char
    // pointers would compare addresses and not letters.
    if (std::string(m.name) == "FACILITY_CONF") l.push_back(L("Info", "Request accepted"));
    l.push_back(L("Fac.Selector", m.selector));
    // The octets come first and their meaning after them, the order in which the decoder writes
    // them.
    l.insert(l.end(), m.parameter.begin(), m.parameter.end());
    l.insert(l.end(), m.decoded.begin(), m.decoded.end());
    std::string s;
    for (const auto& x : l) s += (s.empty() ? "" : "\n") + x;
    return s;
}

const char* const kSs = "Supplementary Services";
const char* const kLi = "Line Interconnect";

// The facility party numbers '123' (unknown type) and '456' (public), the
// subaddress with its DSS1 lines.
// clang-format off
const std::vector<std::string> kForwarding = {
    L("  Served User Num"), L("  Type of Fac.P.N.", "Unknown"), L("  Type of Number", "unknown"),
    L("  NumbPlanIdent", kE164), L("  Number Digits", "'123'"), L("  ForwardedToNumber"),
    L("  Type of Fac.P.N.", "Public Party Number"), L("  Type of Number", "unknown"), L("  NumbPlanIdent", kE164),
    L("  Number Digits", "'456'"), L("  ForwardedToSubadd"), L("  Type of Subaddr", "NSAP (X.213/ISO 8348 AD2)"),
    L("  Subaddress", "50H '7'"), D("     octet 3"),
    D("      Type of subaddress: NSAP (CCITT Rec. X.213/ISO 8348 AD2)"), D("     octet 4: AFI 080 50H"),
    D("         IA5: 7"),
};
// clang-format on

std::vector<std::string> Then(std::vector<std::string> a, const std::vector<std::string>& b) {
    // The first list is taken by value, so the lines are added to a copy and the shared forwarding
    // lines can serve for both the request and the notification.
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// The order is that of the messages in the trace, as the test compares by position. In the DTMF
// request 03H 00H is the function, 50H 00H twice the durations of 80, 03H the length of the digits
// and 31H 32H 33H the digits 123. With 8 octets of header, 4 of address, 2 of selector and 1 for
// the parameter's length, these 10 make the message 25 long. A confirmation has 2 more for its
// Info, hence 22 with 5 octets of parameter.
std::vector<Message> Expected() {
    // Octets are listed 14 to a row: the forwarding request has 27, which gives one full row and
    // 13 on the continuation. Its third octet, 18H = 24, counts those that follow it. In the
    // conference requests 01H 02H 00H 00H is the other connection, low octet first, shown as 0000
    // 02 01.
    const std::string hold = "Hold", begin = "3PTY Begin (Three Party Conference)",
                      end = "3PTY End (Three Party Conference)", cf = "CF Activate (Call Forwarding)";
    // clang-format off
    return {
        {"FACILITY_REQ", 22, 3, false, kSs, {L("Fac.Para", "01H 00H 04H 19H 00H 00H 00H ")},
         {L("  Function", "Listen"), L("  NotifiMask", "0000 0019H"), L("", "Hold/Retrieve Notifications"),
          L("", "3PTY Notifications"), L("", "Call Forwarding/Deflection Notifications/Information")}},
        {"FACILITY_CONF", 22, 3, false, kSs, {L("Fac.Para", "01H 00H 02H 00H 00H ")},
         {L("  Function", "Listen"), L("  SupplSerInfo", "success")}},
        {"FACILITY_REQ", 25, 4, true, "DTMF (Dual Tone Multi Frequency)",
         {L("Fac.Para", "03H 00H 50H 00H 50H 00H 03H 31H 32H 33H ")},
         {L("  Function", "Send DTMF digits"), L("  Tone-Duration", "80  "), L("  Gap-Duration", "80  "),
          L("  DTMF-Digits", "123"), L("  DTMF-Char")}},
        {"FACILITY_CONF", 19, 4, true, "DTMF (Dual Tone Multi Frequency)", {L("Fac.Para", "00H 00H ")},
         {L("  DTMF Info", "sending of DTMF info successfully initiated")}},
        {"FACILITY_REQ", 24, 5, true, "Echo Canceller", {L("Fac.Para", "01H 00H 06H 04H 00H 40H 00H 00H 00H ")},
         {L("  Function", "Enable line echo canceller operation"), L("  EC Req Para", "06H 04H 00H 40H 00H 00H 00H "),
          L("   Options", "0004H"),
          L("", "Bypass echo canceller upon detection of phase reversed 2100 Hz (operation according to G.165)"),
          L("   Tail Len", "   64"), L("   PreDelayLen", "    0")}},
        {"FACILITY_CONF", 22, 5, true, "Echo Canceller", {L("Fac.Para", "01H 00H 02H 00H 00H ")},
         {L("  Function", "Enable line echo canceller operation"), L("  EC Conf Para", "02H 00H 00H "),
          L("   EC Info", "0000H")}},
        {"FACILITY_REQ", 18, 6, true, kSs, {L("Fac.Para", "02H 00H 00H ")}, {L("  Function", hold)}},
        {"FACILITY_CONF", 22, 6, true, kSs, {L("Fac.Para", "02H 00H 02H 00H 00H ")},
         {L("  Function", hold), L("  SupplSerInfo", "success")}},
        {"FACILITY_IND", 20, 7, true, kSs, {L("Fac.Para", "02H 00H 02H 00H 00H ")},
         {L("  Function", hold), L("  SupplReason", "success")}},
        {"FACILITY_RESP", 18, 7, true, kSs, {L("Fac.Para", "02H 00H 00H ")}, {L("  Function", hold)}},
        {"FACILITY_REQ", 22, 10, true, kSs, {L("Fac.Para", "07H 00H 04H 01H 02H 00H 00H ")},
         {L("  Function", begin), L("  PLCI", "0000 02 01")}},
        {"FACILITY_CONF", 22, 10, true, kSs, {L("Fac.Para", "07H 00H 02H 00H 00H ")},
         {L("  Function", begin), L("  SupplSerInfo", "success")}},
        {"FACILITY_IND", 20, 11, true, kSs, {L("Fac.Para", "07H 00H 02H 00H 00H ")},
         {L("  Function", begin), L("  SupplReason", "success")}},
        {"FACILITY_RESP", 18, 11, true, kSs, {L("Fac.Para", "07H 00H 00H ")}, {L("  Function", begin)}},
        {"FACILITY_REQ", 22, 12, true, kSs, {L("Fac.Para", "08H 00H 04H 01H 02H 00H 00H ")},
         {L("  Function", end), L("  PLCI", "0000 02 01")}},
        {"FACILITY_IND", 20, 12, true, kSs, {L("Fac.Para", "08H 00H 02H 00H 00H ")},
         {L("  Function", end), L("  SupplReason", "success")}},
        {"FACILITY_REQ", 18, 13, true, kSs, {L("Fac.Para", "03H 00H 00H ")}, {L("  Function", "Retrieve")}},
        {"FACILITY_IND", 20, 13, true, kSs, {L("Fac.Para", "03H 00H 02H 00H 00H ")},
         {L("  Function", "Retrieve"), L("  SupplReason", "success")}},
        {"FACILITY_REQ", 32, 14, true, kLi,
         {L("Fac.Para", "01H 00H 0EH 00H 00H 00H 00H 09H 08H 01H 02H 00H 00H 03H "), kCont + "00H 00H 00H "},
         {L("  Function", "Connect"), L("  LineInterReq"), L("   MainPLCI DM", "0000 0000"), L("    IntConPart"),
          L("     PartPLCI", "0000 02 01"), L("     PartIMask", "0000 0003"),
          L("", "Enable data-transm. from main PLCI to part. PLCI"),
          L("", "Enable data-transm. from part. PLCI to main PLCI")}},
        {"FACILITY_CONF", 30, 14, true, kLi, {L("Fac.Para", "01H 00H 0AH 00H 00H 07H 06H 01H 02H 00H 00H 00H 00H ")},
         {L("  Function", "Connect"), L("  LineInterConf"), L("   Main Info", "Request accepted"), L("    IntConPart"),
          L("     PartPLCI", "0000 02 01"), L("     PartInfo", "Request accepted")}},
        {"FACILITY_IND", 22, 15, true, kLi, {L("Fac.Para", "01H 00H 04H 01H 02H 00H 00H ")},
         {L("  Function", "Connect_Active"), L("  LineInterInd"), L("    Part.PLCI", "0000 02 01")}},
        {"FACILITY_RESP", 17, 15, true, kLi, {L("Fac.Para", "01H 00H ")}, {L("  unexpected", "01H 00H ")}},
        {"FACILITY_REQ", 24, 16, true, kLi, {L("Fac.Para", "02H 00H 06H 05H 04H 01H 02H 00H 00H ")},
         {L("  Function", "Disconnect"), L("  LineInterReq"), L("    IntConPart"), L("     PartPLCI", "0000 02 01")}},
        {"FACILITY_CONF", 30, 16, true, kLi, {L("Fac.Para", "02H 00H 0AH 00H 00H 07H 06H 01H 02H 00H 00H 00H 00H ")},
         {L("  Function", "Disconnect"), L("  LineInterConf"), L("   Main Info", "Request accepted"),
          L("    IntDisPart"), L("     PartPLCI", "0000 02 01"), L("     PartInfo", "Request accepted")}},
        {"FACILITY_IND", 24, 17, true, kLi, {L("Fac.Para", "02H 00H 06H 01H 02H 00H 00H 00H 00H ")},
         {L("  Function", "Disconnect"), L("  LineInterInd"), L("    Part.PLCI", "0000 02 01"),
          L("    LI Reason", "User initiated")}},
        {"FACILITY_REQ", 42, 18, false, kSs,
         {L("Fac.Para", "09H 00H 18H 01H 00H 00H 00H 00H 00H 00H 00H 05H 00H 81H "),
          kCont + "31H 32H 33H 05H 01H 81H 34H 35H 36H 03H 80H 50H 37H "},
         Then({L("  Function", cf), L("  Handle", "0000 00 01"),
               L("  CallForward", "CFU (Call Forwarding Unconditional)"), L("  BasicService", "All Services")},
              kForwarding)},
        {"FACILITY_CONF", 22, 18, false, kSs, {L("Fac.Para", "09H 00H 02H 00H 00H ")},
         {L("  Function", cf), L("  SupplSerInfo", "success")}},
        {"FACILITY_IND", 24, 19, false, kSs, {L("Fac.Para", "09H 00H 06H 00H 00H 01H 00H 00H 00H ")},
         {L("  Function", cf), L("  SupplReason", "success"), L("  Handle", "0000 00 01")}},
        {"FACILITY_IND", 38, 20, false, kSs,
         {L("Fac.Para", "06H 80H 14H 00H 00H 00H 00H 05H 00H 81H 31H 32H 33H 05H "),
          kCont + "01H 81H 34H 35H 36H 03H 80H 50H 37H "},
         Then({L("  Function", "CF Activate Notification"),
               L("  TypeOfCallFor", "CFU (Call Forwarding Unconditional)"), L("  BasicService", "All Services")},
              kForwarding)},
    };
    // clang-format on
}

// Every FACILITY message of a text, from its header line to the separator.
std::vector<std::string> FacilitySections(const std::string& text) {
    std::vector<std::string> sections;
    // Four blanks after the line break mark the header line of a message, so the word FACILITY
    // inside a decoded line does not start a section.
    for (size_t at = text.find("\n    FACILITY_"); at != std::string::npos; at = text.find("\n    FACILITY_", at)) {
        const size_t end = text.find("\n  ---", at + 1);
        // Cut without the line break in front and without the one before the separator, so that a
        // section equals the joined lines of Text.
        sections.push_back(text.substr(at + 1, end == std::string::npos ? std::string::npos : end - at - 1));
        // The next search goes on at the separator. If none was found, this is npos, the search
        // from there finds nothing and the loop ends.
        at = end;
    }
    return sections;
}

TEST(CapiFacilityConversion, TwoCallsWithFacilities) {
    ZOLMProtokollDekodieren options;
    // The detailed form, as the table expects each field on its own line.
    const uint16_t detailed[7] = {1, 1, 0, 0, 0, 0, 0};
    std::copy(detailed, detailed + 7, options.CapiDecoding);
    options.BCAPI = 0;
    // Together with the next option this adds the DSS1 lines under the subaddress of the
    // forwarding messages; without them the sections with call forwarding would not match.
    options.DSS1Level = 2;
    options.CapiDSS1IEDecoding = 1;
    TempDir dir;
    Ruzerov r(&options);
    ASSERT_EQ(r.SetDateinamen(dir.WriteCap(CapiFacilityCallBlocks(), "facility.cap").c_str()), 1);
    static char text[30000];
    std::string all;
    for (int guard = 0; guard < 10000; ++guard) {
        text[0] = 0;
        const uint32_t res = r.ProtocolOutputCAPString(text, sizeof text, 0xFFFFFFFF);
        // Taken before the result is tested, so a text that comes together with the closing 0 is
        // not lost.
        if (text[0]) all += (all.empty() ? "" : "\n") + std::string(text);
        if (res == 0) break;
    }
    const std::vector<Message> want = Expected();
    const std::vector<std::string> got = FacilitySections(all);
    // Stops the test on a different count, since the loop below uses one index for both lists. It
    // also shows that the trace has no facility message the table leaves out.
    ASSERT_EQ(got.size(), want.size());
    // Comparing message by message keeps a failure to the one that differs, named by its position
    // in the table.
    for (size_t i = 0; i < want.size(); ++i) EXPECT_EQ(got[i], Text(want[i])) << "message " << i;
    // These two look for notes about octets that do not fit a message. The line "unexpected" which
    // the table wants for the line interconnect response is spelled differently and does not trip
    // them.
    EXPECT_EQ(all.find("Unexsp"), std::string::npos);
    EXPECT_EQ(all.find("Too short"), std::string::npos);
    // A header outside the facility sections, which shows that the conversion also went through
    // the messages that clear a call.
    EXPECT_NE(all.find("    DISC_IND        : "), std::string::npos);
}

} // namespace
