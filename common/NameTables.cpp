/*
 * Turns numeric codes from CAPI and Q.931 decoding into printable texts. Constant tables hold the
 * rows, compile-time checks guard their order, size and column width, and small lookup functions
 * at the end pick a row and return its text. Sparse codes are searched by key, message types and
 * causes go through a prebuilt index, and the dense CIP values are plain array positions. A code
 * without a row gets a fallback text, so callers receive a pointer they can print without a null
 * test. Nothing here is written at run time, so the functions need no lock and no order of calls.
 */
#include "NameTables.h"
#include "SortedTable.h"

#include <algorithm>
#include <cstddef>
#include <string_view>

// The texts are the decoders' vocabulary and are printed as they stand:
// blanks, commas without a following blank and misspellings included.
namespace ls {
namespace {

// Row shape shared by the CAPI info, information element and basic service tables, which have one
// text per code. Sharing it lets a single key function, kValueOf, serve all three.
struct ValueText {
    // Sixteen bits wide because the CAPI info codes run up to 0x3510. The information element ids
    // would fit in eight, so their lookup widens the id first.
    uint16_t value;
    // Points to a string literal, which lives as long as the program. The lookups hand this
    // pointer out directly, so a caller may keep it but must not free it or write through it.
    const char* text;
};

// Row for codes that have two texts, a column-width one and a full one; the caller's form argument
// selects between them.
struct MessageText {
    // Eight bits cover every message type a caller can pass, since GetQ931MessageName takes a
    // uint8_t as well.
    uint8_t type;
    const char* shortForm; // always ten characters
    // Has no fixed width: some rows end in a blank and others do not, so column layouts have to
    // use the short form.
    const char* longForm;
};

// Same two-form idea as MessageText, but without a fixed width for the short form.
struct CauseText {
    uint8_t cause;
    // Between three and five characters, from " C1" to " C100"; no compile-time check covers this
    // width.
    const char* shortForm;
    // Repeats the cause number in its text. Nothing compares that number with the key, so a new
    // row needs both written to match. One-digit numbers carry a leading blank to line up with the
    // two-digit ones.
    const char* longForm;
};

// Must stay in ascending order of value, because GetCapiInfoName searches it by key. Network
// causes appear in the 0x34xx group with bit 7 set in the low byte: 0x3491 is 0x3400 + 0x80 + 17,
// "User busy", matching cause 17 in kCauses. The wording is kept separately in the two tables, so
// changing a text in one leaves the other as it was.
constexpr ValueText kCapiInfo[] = {
    {0x0001, "NCPI not supported by current protocol,NCPI ignored"},
    {0x0002, "Flags not supported by current protocol,flags ignored"},
    {0x0003, "Alert already sent by another application"},
    {0x1001, "Too many applications"},
    {0x1002, "Logical block size too small ( >= 128 Bytes )"},
    {0x1003, "Buffer exceeds 64 kByte"},
    {0x1004, "Message buffer size too small ( >= 1024 Bytes )"},
    {0x1005, "Max. number of logical connections not supported"},
    {0x1006, "Reserved"},
    {0x1007, "Message not accepted (internal busy)"},
    {0x1008, "OS Resource error"},
    {0x1009, "CAPI not installed"},
    {0x100A, "Controller does not support ext. equipment"},
    {0x100B, "Controller does only support ext. equipment"},
    {0x1101, "Illegal application number"},
    {0x1102, "Illegal message, command or subcommand or < 12 octets"},
    {0x1103, "CAPI-queue full"},
    {0x1104, "CAPI-queue is empty"},
    {0x1105, "CAPI-queue overflow, a message was lost"},
    {0x1106, "Unknown notification parameter"},
    {0x1107, "Message not accepted (internal busy)"},
    {0x1108, "OS Resource error"},
    {0x1109, "CAPI not installed"},
    {0x110A, "Controller does not support ext. equipment"},
    {0x110B, "Controller does only support ext. equipment"},
    {0x2001, "Message not supported in current state"},
    {0x2002, "Illegal or incorrect Controller/PLCI/NCCI"},
    {0x2003, "Out of PLCI"},
    {0x2004, "Out of NCCI"},
    {0x2005, "Out of LISTEN-Resources"},
    {0x2006, "Out of FAX resources"},
    {0x2007, "Illegal message parameter coding"},
    {0x2208, "No interconnection resources available"},
    {0x3001, "B1 protocol not supported"},
    {0x3002, "B2 protocol not supported"},
    {0x3003, "B3 protocol not supported"},
    {0x3004, "B1 protocol parameter not supported"},
    {0x3005, "B2 protocol parameter not supported"},
    {0x3006, "B3 protocol parameter not supported"},
    {0x3007, "B protocol combination not supported"},
    {0x3008, "NCPI not supported"},
    {0x3009, "CIP Value unknown"},
    {0x300A, "Flags not supported (reserved bits) or CIP Value unknown"},
    {0x300B, "Facility not supported"},
    {0x300C, "Data length not supported by current protocol"},
    {0x300D, "Reset procedure not supported by current protocol"},
    {0x300E, "TEI assignm failed/overl channel mask or SupplServ not supp"},
    {0x300F, "Supplementary service or Interoperability not supported"},
    {0x3010, "Not allowed in this state"},
    {0x3011, "Facility specific function not supported"},
    {0x3301, "Protocol error Layer 1"},
    {0x3302, "Protocol error Layer 2"},
    {0x3303, "Protocol error Layer 3"},
    {0x3304, "Another application got that call"},
    {0x3305, "Cleared by Call Control Supervision"},
    {0x3311, "Connecting not successful (remote station is no fax G3)"},
    {0x3312, "Connecting not successful (training error)"},
    {0x3313, "Disconnected before transfer"},
    {0x3314, "Disconnected during transfer (remote abort)"},
    {0x3315, "Disconnected during transfer (remote procedure error)"},
    {0x3316, "Disconnected during transfer (local tx data underrun)"},
    {0x3317, "Disconnected during transfer (local rx data overflow)"},
    {0x3318, "Disconnected during transfer (local abort)"},
    {0x3319, "Illegal parameter coding (e.g. SFF coding error)"},
    {0x3481, "Unallocated (unassigned) number"},
    {0x3482, "No route to specified transit network"},
    {0x3483, "No route to destination"},
    {0x3486, "Channel unacceptable"},
    {0x3487, "Call awarded and being delivered in an established channel"},
    {0x3490, "Normal call clearing"},
    {0x3491, "User busy"},
    {0x3492, "No user responding"},
    {0x3493, "No answer from user (user alerted)"},
    {0x3495, "Call rejected"},
    {0x3496, "Number changed"},
    {0x349A, "Non-selected user clearing"},
    {0x349B, "Destination out of order"},
    {0x349C, "Invalid number format"},
    {0x349D, "Facility rejected"},
    {0x349E, "Response to STATUS ENQUIRY"},
    {0x349F, "Normal, unspecified"},
    {0x34A2, "No circuit/channel available"},
    {0x34A6, "Network out of order"},
    {0x34A9, "Temporary failure"},
    {0x34AA, "Switching equipment congestion"},
    {0x34AB, "Access information discarded"},
    {0x34AC, "Requested circuit/channel not available"},
    {0x34AF, "Resources unavailable, unspecified"},
    {0x34B1, "Quality of service unavailable"},
    {0x34B2, "Requested facility not subscribed"},
    {0x34B9, "Bearer capability not authorized"},
    {0x34BA, "Bearer capability not presently available"},
    {0x34BF, "Service or option not available, unspecified"},
    {0x34C1, "Bearer capability not implemented"},
    {0x34C2, "Channel type not implemented"},
    {0x34C5, "Requested facility not implemented"},
    {0x34C6, "Only restricted digital inf. bearer cap. is available"},
    {0x34CF, "Service or option not implemented, unspecified"},
    {0x34D1, "Invalid call reference value"},
    {0x34D2, "Identified channel does not exist"},
    {0x34D3, "A suspended call exists, but this call identity does not"},
    {0x34D4, "Call identity in use"},
    {0x34D5, "No call suspended"},
    {0x34D6, "Call having the requested call identity has been cleared"},
    {0x34D8, "Incompatible destination"},
    {0x34DA, "Invalid transit network selection"},
    {0x34DF, "Invalid message, unspecified"},
    {0x34E0, "Mandatory information element is missing"},
    {0x34E1, "Message type non-existent or not implemented"},
    {0x34E2, "Mes. not comp. with call state or mes. type non-exist."},
    {0x34E3, "Information element non-existent or not implemented"},
    {0x34E4, "Invalid information element content"},
    {0x34E5, "Message not compatible with call state"},
    {0x34E6, "Recovery on timer expiry"},
    {0x34EF, "Protocol error, unspecified"},
    {0x34FF, "Interworking, unspecified"},
    {0x3500, "Normal end of connection"},
    {0x3501, "Carrier lost"},
    {0x3502, "Err. on neg., no modem with err. corr. at the other side"},
    {0x3503, "No answer to protocol request"},
    {0x3504, "Remote modem only works in sync. mode"},
    {0x3505, "Framing fails"},
    {0x3506, "Protocol negotiation fails"},
    {0x3507, "Other modem sends wrong protocol request"},
    {0x3508, "Sync information (data or flags) missing"},
    {0x3509, "Normal end of connection from the other modem"},
    {0x350A, "No answer from other modem"},
    {0x350B, "Protocol error"},
    {0x350C, "Error on compression"},
    {0x350D, "No connect (timeout or a wrong modulation)"},
    {0x350E, "No fallback or protocol allowed"},
    {0x350F, "No modem or fax on requested number"},
    {0x3510, "Handshake error"},
};

// Short forms are not unique: 0x26 RESUME and 0x46 RESTART both give " RES      ", and 0x2E and
// 0x4E both give " RES ACK  ". A short form therefore cannot be turned back into a message type;
// the long form tells them apart.
constexpr MessageText kQ931Messages[] = {
    {0x01, " ALERT    ", " ALERTING "},
    {0x02, " CALL PRO ", " CALL PROCEEDING "},
    {0x03, " PROG     ", " PROGRESS "},
    {0x05, " SETUP    ", " SETUP "},
    {0x07, " CONN     ", " CONNECT "},
    {0x0D, " SETUP ACK", " SETUP ACKNOWLEDGE "},
    {0x0F, " CONN ACK ", " CONNECT ACKNOWLEDGE "},
    {0x20, " USER INFO", " USER INFORMATION"},
    {0x21, " SUSP REJ ", " SUSPEND REJECT"},
    {0x22, " RES REJ  ", " RESUME REJECT"},
    {0x24, " HOLD     ", " HOLD"},
    {0x25, " SUSP     ", " SUSPEND"},
    {0x26, " RES      ", " RESUME "},
    {0x28, " HOLD ACK ", " HOLD ACKNOWLEDGE"},
    {0x2D, " SUSP ACK ", " SUSPEND ACKNOWLEDGE"},
    {0x2E, " RES ACK  ", " RESUME ACKNOWLEDGE"},
    {0x30, " HOLD REJ ", " HOLD REJECT"},
    {0x31, " RETR     ", " RETRIEVE"},
    {0x33, " RETR ACK ", " RETRIEVE ACKNOWLEDGE"},
    {0x37, " RETR REJ ", " RETRIEVE REJECT"},
    {0x45, " DISC     ", " DISCONNECT"},
    {0x46, " RES      ", " RESTART"},
    {0x4D, " REL      ", " RELEASE"},
    {0x4E, " RES ACK  ", " RESTART ACKNOWLEDGE"},
    {0x5A, " REL COMP ", " RELEASE COMPLETE"},
    {0x60, " SEGMENT  ", " SEGMENT"},
    {0x62, " FAC      ", " FACILITY"},
    {0x64, " REG      ", " REGISTER"},
    {0x6E, " NOTIFY   ", " NOTIFY"},
    {0x75, " STA ENQ  ", " STATUS ENQUIRY"},
    {0x79, " CON CON  ", " CONGESTION CONTROL"},
    {0x7B, " INFO     ", " INFORMATION"},
    {0x7D, " STA      ", " STATUS"},
};

// Rows start with a blank that is part of the printed text, while the fallback in
// GetQ931InfoElementName has none. Ids listed here end at 0x7F, so an id with bit 7 set has no
// row.
constexpr ValueText kQ931InfoElements[] = {
    {0x00, " Segmented message"},
    {0x04, " Bearer capability"},
    {0x08, " Cause"},
    {0x0C, " Connected address"},
    {0x0D, " Extended facility"},
    {0x10, " Call identity"},
    {0x14, " Call state"},
    {0x18, " Channel identification"},
    {0x1C, " Facility data"},
    {0x1E, " Progress indicator"},
    {0x20, " Network specific facilities"},
    {0x24, " Terminal capability"},
    {0x27, " Notify indicator"},
    {0x28, " Display"},
    {0x29, " Date/Time"},
    {0x2C, " Keypad facility"},
    {0x30, " Keypad echo"},
    {0x32, " Information request"},
    {0x34, " Signal"},
    {0x36, " Switchhook"},
    {0x38, " Feature activation"},
    {0x39, " Feature indication"},
    {0x3A, " Service profile identification"},
    {0x3B, " Endpoint identifier"},
    {0x40, " Information rate"},
    {0x42, " End-to-end transit delay"},
    {0x43, " Transit delay selection and indication"},
    {0x44, " Packet layer binary parameters"},
    {0x45, " Packet layer window size"},
    {0x46, " Packet size"},
    {0x47, " Closed user group"},
    {0x4A, " Reverse charge indication"},
    {0x4C, " Connected number"},
    {0x4D, " Connected subaddress"},
    {0x6C, " Calling party number"},
    {0x6D, " Calling party subaddress"},
    {0x70, " Called party number"},
    {0x71, " Called party subaddress"},
    {0x74, " Redirecting number"},
    {0x78, " Transit network selection"},
    {0x79, " Restart indicator"},
    {0x7C, " Low layer compatibility"},
    {0x7D, " High layer compatibility"},
    {0x7E, " User user"},
    {0x7F, " Escape for extension"},
};

// Keys stay within 1 to 127, the range left after GetCauseName masks its argument to seven bits. A
// row with a key of 128 or more could never be reached.
constexpr CauseText kCauses[] = {
    {1, " C1", " 1. Cause: Unallocated (unassigned) number"},
    {2, " C2", " 2. Cause: No route to specific transit network"},
    {3, " C3", " 3. Cause: No route to destination"},
    {6, " C6", " 6. Cause: Channel unacceptable"},
    {7, " C7", " 7. Cause: Call awarded and being delivered in an established channel"},
    {16, " C16", "16. Cause: Normal call clearing"},
    {17, " C17", "17. Cause: User busy"},
    {18, " C18", "18. Cause: No user responding"},
    {19, " C19", "19. Cause: No answer from user (user alerted)"},
    {21, " C21", "21. Cause: Call rejected"},
    {22, " C22", "22. Cause: Number changed"},
    {26, " C26", "26. Cause: Non-selected user clearing"},
    {27, " C27", "27. Cause: Destination out of order"},
    {28, " C28", "28. Cause: Invalid number format"},
    {29, " C29", "29. Cause: Facility rejected"},
    {30, " C30", "30. Cause: Response to STATUS ENQUIRY"},
    {31, " C31", "31. Cause: Normal, unspecified"},
    {34, " C34", "34. Cause: No circuit/channel available"},
    {38, " C38", "38. Cause: Network out of order"},
    {41, " C41", "41. Cause: Temporary failure"},
    {42, " C42", "42. Cause: Switching equipment congestion"},
    {43, " C43", "43. Cause: Access information discarded"},
    {44, " C44", "44. Cause: Requested circuit/channel not available"},
    {47, " C47", "47. Cause: Resources unavailable, unspecified"},
    {49, " C49", "49. Cause: Quality of service unavailable"},
    {50, " C50", "50. Cause: Requested facility not subscribed"},
    {57, " C57", "57. Cause: Bearer capability not authorized"},
    {58, " C58", "58. Cause: Bearer capability not presently available"},
    {63, " C63", "63. Cause: Service or opinion not available, unspecified"},
    {65, " C65", "65. Cause: Bearer capability not implemented"},
    {66, " C66", "66. Cause: Channel type not implemented"},
    {69, " C69", "69. Cause: Requested facility not implemented"},
    {70, " C70", "70. Cause: Only restricted digital information bearer capability is available"},
    {79, " C79", "79. Cause: Service or opinion not implemented, unspecified"},
    {81, " C81", "81. Cause: Invalid call reference value"},
    {82, " C82", "82. Cause: Identified channel does not exist"},
    {83, " C83", "83. Cause: A suspended call exists, but this call identity does not"},
    {84, " C84", "84. Cause: Call identity in use"},
    {85, " C85", "85. Cause: No call suspended"},
    {86, " C86", "86. Cause: Call having the requested call identity has been cleared"},
    {88, " C88", "88. Cause: Incompatible destination"},
    {91, " C91", "91. Cause: Invalid transit network selection"},
    {95, " C95", "95. Cause: Invalid message, unspecified"},
    {96, " C96", "96. Cause: Mandatory information element is missing"},
    {97, " C97", "97. Cause: Message type non-existent or not implemented"},
    {98, " C98", "98. Cause: Message not compatible with call state or message type non-existent or not implemented"},
    {99, " C99", "99. Cause: Information element non-existent or not implemented"},
    {100, " C100", "100. Cause: Invalid information element contents"},
    {101, " C101", "101. Cause: Message not compatible with call state"},
    {102, " C102", "102. Cause: Recovery on timer expiry"},
    {111, " C111", "111. Cause: Protocol error, unspecified"},
    {127, " C127", "127. Cause: Interworking, unspecified"},
};

// Keyed rather than positional because the codes have a gap: 5 is followed directly by 32.
constexpr ValueText kBasicServices[] = {
    {0, "All Services"},
    {1, "Speech"},
    {2, "Unrestricted Digital Information"},
    {3, "Audio 3.1kHz"},
    {4, "Unrestricted Digital Information With Tones And Announcements"},
    {5, "Multirate"},
    {32, "Telephony 3.1kHz"},
    {33, "Teletex"},
    {34, "Telefax Group 4 Class 1"},
    {35, "Videotext Syntax Based"},
    {36, "Videotelephony"},
    {37, "Telefax Group 2-3"},
    {38, "Telephony 7 kHz"},
    {39, "euroFile Transfer"},
    {40, "Filetransfer and Accessmanagement"},
    {41, "Videoconference"},
    {42, "Audio Grphic Conference"},
};

// The position in the array is the CIP value itself, so the reserved values 10 to 15 need their
// placeholder rows. Without them "Telephony" would slide from 16 to 10. New values go at the end,
// never in between.
constexpr const char* kCipValues[] = {
    "No predefined profile",
    "Speech",
    "Unrestricted digital information",
    "Restricted digital information",
    "3,1 kHz audio",
    "7 kHz audio",
    "Video",
    "Packet mode",
    "56 kBit/s rate adaptation",
    "Unrestricted digital information with tones",
    "Reserved (10)",
    "Reserved (11)",
    "Reserved (12)",
    "Reserved (13)",
    "Reserved (14)",
    "Reserved (15)",
    "Telephony",
    "Facsimile Group 2/3",
    "Facsimile Group 1/Class I",
    "Teletex basic/mixed, Facsimile 1/Class II/III",
    "Teletex basic/processable",
    "Teletex service basic mode",
    "International interworking for videotex",
    "Telex",
    "Message Handling to X.400",
    "OSI application to X.200",
    "7 kHz Telephony",
    "Video Telephony, 1. connection",
    "Video Telephony, 2. connection",
};

// The key functions are handed to the compile-time checks and to the lookups alike, so the order
// that is verified is the order by the very key that is searched. They are constexpr so that
// static_assert can call them.
constexpr auto kValueOf = [](const ValueText& r) { return r.value; };
constexpr auto kTypeOf = [](const MessageText& r) { return r.type; };
constexpr auto kCauseOf = [](const CauseText& r) { return r.cause; };

// A lost, doubled or misplaced row stops the build here. Adding a row on purpose means raising the
// count in the same change.
static_assert(std::size(kCapiInfo) == 133 && SortedByKey(kCapiInfo, kValueOf));
static_assert(std::size(kQ931Messages) == 33 && SortedByKey(kQ931Messages, kTypeOf));
static_assert(std::size(kQ931InfoElements) == 45 && SortedByKey(kQ931InfoElements, kValueOf));
static_assert(std::size(kCauses) == 52 && SortedByKey(kCauses, kCauseOf));
// Every message and cause is named on the hot path: found by index.
constexpr auto kQ931MessageIndex = IndexByKey<256>(kQ931Messages, kTypeOf);
// Computed at compile time from the table and its key function, so it follows any change to the
// rows. The 128 matches the mask 0x7F in GetCauseName, which yields 0 to 127.
constexpr auto kCauseIndex = IndexByKey<128>(kCauses, kCauseOf);
static_assert(std::size(kBasicServices) == 17 && SortedByKey(kBasicServices, kValueOf));
// With no keys to check, the count is the only guard. It also catches a forgotten comma, since two
// adjacent literals would merge into one and leave 28 entries.
static_assert(std::size(kCipValues) == 29);

// Runs in the compiler only, through the assertion below it. The length is counted up to the
// terminating zero, so padding blanks count: " SETUP" is six characters and needs four more.
constexpr bool ShortFormsAreTenWide() {
    for (const MessageText& r : kQ931Messages)
        if (std::string_view(r.shortForm).size() != 10) return false;
    return true;
}
static_assert(ShortFormsAreTenWide());

} // namespace

// Searches kCapiInfo for the exact 16-bit value, with no masking: 0x3490 gives "Normal call
// clearing", while plain 0x0090 has no row and gets the fallback.
const char* GetCapiInfoName(uint16_t value) {
    const ValueText* r = FindSorted(kCapiInfo, kValueOf, value);
    return r ? r->text : "";
}

// Form 0 selects the ten-character text, any other value the long one. For type 0x05 that is "
// SETUP    " or " SETUP ".
const char* GetQ931MessageName(uint8_t type, uint16_t form) {
    const MessageText* r = FindIndexed(kQ931Messages, kQ931MessageIndex, type);
    // Tested before the form is looked at, so an unlisted type such as 0x04 gives the same
    // fallback for both forms, and that fallback is not padded to ten characters.
    if (!r) return "";
    return form == 0 ? r->shortForm : r->longForm;
}

// The second parameter is unnamed and ignored, because these rows hold a single text; every form
// value gives the same result.
const char* GetQ931InfoElementName(uint8_t id, uint16_t) {
    // The id is widened to the 16-bit type that kValueOf returns, so both sides of the key
    // comparison have the same type.
    const ValueText* r = FindSorted(kQ931InfoElements, kValueOf, uint16_t(id));
    return r ? r->text : "Unknown Information Element";
}

// The mask drops the high byte along with bit 7, so 0x10, 0x90 and 0x3490 all come down to 16, "
// C16" in the short form.
const char* GetCauseName(uint16_t cause, uint16_t form) {
    // Bit 7 is the extension bit of the octet, not part of the value.
    const CauseText* r = FindIndexed(kCauses, kCauseIndex, uint8_t(cause & 0x7F));
    // The fallback follows the requested form too. Cause 0 has no row and ends here, as do gaps
    // such as 4 and 5.
    if (!r) return form == 0 ? " UNK " : "Unknown Cause value";
    return form == 0 ? r->shortForm : r->longForm;
}

// Codes in the gap from 6 to 31 and those above 42 give "Unknown"; 33 gives "Teletex".
const char* GetBasicServiceName(uint16_t code) {
    const ValueText* r = FindSorted(kBasicServices, kValueOf, code);
    return r ? r->text : "Unknown";
}

// The bound is tested before the array is read, and the unsigned argument needs no lower test. The
// last entry is 28, "Video Telephony, 2. connection"; 29 and above get the fallback.
const char* GetCIPValueName(uint16_t cip) { return cip < std::size(kCipValues) ? kCipValues[cip] : "Unspecified CIP"; }

} // namespace ls
