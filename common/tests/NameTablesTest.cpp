/*
 * Pins down the texts that the ls lookup functions return for CAPI info values, Q.931 message
 * types and information elements, causes, basic services and CIP values. Each test walks a table
 * of inputs and expected texts that samples the first and last rows, gaps between rows and values
 * past the end. Where a function takes a second argument, the loop varies it too, to show whether
 * it picks a short or long form or has no effect. The tests share no state beyond the row type, so
 * their order does not matter.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>

#include "NameTables.h"

namespace {

// One lookup and its text. The value is 16 bits wide so that a table can hold inputs such as
// 0x0101, which a cut to eight bits would turn into a different code.
struct Case {
    uint16_t value;
    const char* expected;
};

// An unlisted code must give a real empty string: EXPECT_STREQ treats a null pointer and "" as
// different, so a null result would fail those rows. Close neighbours such as 0x3511 after 0x3510
// catch a search that settles for the nearest row.
TEST(NameTables, CapiInfoNames) {
    // clang-format off
    const Case cases[] = {
        {0x0001, "NCPI not supported by current protocol,NCPI ignored"},   // first row
        {0x0003, "Alert already sent by another application"},
        {0x1002, "Logical block size too small ( >= 128 Bytes )"},
        {0x1006, "Reserved"},
        {0x1007, "Message not accepted (internal busy)"},
        {0x1107, "Message not accepted (internal busy)"},                 // repeats 0x1007
        {0x110B, "Controller does only support ext. equipment"},
        {0x2208, "No interconnection resources available"},
        {0x300E, "TEI assignm failed/overl channel mask or SupplServ not supp"},
        {0x3319, "Illegal parameter coding (e.g. SFF coding error)"},
        {0x3482, "No route to specified transit network"},
        {0x34C6, "Only restricted digital inf. bearer cap. is available"},
        {0x34E2, "Mes. not comp. with call state or mes. type non-exist."},
        {0x34FF, "Interworking, unspecified"},
        {0x3502, "Err. on neg., no modem with err. corr. at the other side"},
        {0x3510, "Handshake error"},                                        // last row
        // No row: the empty text, not a default message.
        {0x0000, ""}, {0x0004, ""}, {0x1000, ""}, {0x100C, ""}, {0x2008, ""}, {0x3012, ""},
        {0x3306, ""}, {0x3480, ""}, {0x3484, ""}, {0x3511, ""}, {0xFFFF, ""},
    };
    // clang-format on
    for (const Case& c : cases) EXPECT_STREQ(ls::GetCapiInfoName(c.value), c.expected) << std::hex << c.value;
}

TEST(NameTables, Q931MessageNamesInBothForms) {
    struct Row {
        uint8_t type;
        const char* shortForm;
        const char* longForm;
    };
    // clang-format off
    const Row rows[] = {
        {0x01, " ALERT    ", " ALERTING "},   // first row
        {0x05, " SETUP    ", " SETUP "},
        {0x0D, " SETUP ACK", " SETUP ACKNOWLEDGE "},
        {0x20, " USER INFO", " USER INFORMATION"},
        {0x26, " RES      ", " RESUME "},
        {0x2E, " RES ACK  ", " RESUME ACKNOWLEDGE"},
        {0x46, " RES      ", " RESTART"},
        {0x4E, " RES ACK  ", " RESTART ACKNOWLEDGE"},
        {0x5A, " REL COMP ", " RELEASE COMPLETE"},
        {0x79, " CON CON  ", " CONGESTION CONTROL"},
        {0x7D, " STA      ", " STATUS"},      // last row
        // No row (bit 7 is not masked): the empty text in both forms.
        {0x00, "", ""}, {0x04, "", ""}, {0x7E, "", ""}, {0x81, "", ""}, {0x85, "", ""}, {0xFF, "", ""},
    };
    // clang-format on
    for (const Row& r : rows) {
        // The type is streamed as int because a uint8_t would print as a character in the failure
        // message.
        EXPECT_STREQ(ls::GetQ931MessageName(r.type, 0), r.shortForm) << int(r.type);
        EXPECT_STREQ(ls::GetQ931MessageName(r.type, 1), r.longForm) << int(r.type);
        // 0xFFFF must select the long form just as 1 does, so the selector cannot be tested for
        // equality with 1.
        EXPECT_STREQ(ls::GetQ931MessageName(r.type, 0xFFFF), r.longForm) << int(r.type);
        // Listed short forms are padded to ten characters to fill one column; the empty text of an
        // unlisted type is exempt. RESUME and RESTART share " RES      ", so only the long form
        // tells them apart.
        if (*r.shortForm) {
            EXPECT_EQ(strlen(r.shortForm), 10u);
        }
    }
}

// An unlisted element gives a visible default text, not an empty one. Bit 7 must take part in the
// lookup: if it were masked off, 0x80 would find " Segmented message" and 0xFF would find " Escape
// for extension".
TEST(NameTables, Q931InfoElementNames) {
    const Case cases[] = {
        {0x00, " Segmented message"}, // first row
        {0x08, " Cause"},
        {0x29, " Date/Time"},
        {0x42, " End-to-end transit delay"},
        {0x6C, " Calling party number"},
        {0x7E, " User user"},
        {0x7F, " Escape for extension"}, // last row
        {0x01, "Unknown Information Element"},
        {0x7B, "Unknown Information Element"},
        {0x80, "Unknown Information Element"}, // single-octet elements
        {0x96, "Unknown Information Element"},
        {0xA1, "Unknown Information Element"},
        {0xFF, "Unknown Information Element"},
    };
    for (const Case& c : cases) {
        EXPECT_STREQ(ls::GetQ931InfoElementName(uint8_t(c.value), 0), c.expected) << c.value;
        // The second argument must not change the text. The cast loses nothing, since the values
        // in this table fit in an octet.
        EXPECT_STREQ(ls::GetQ931InfoElementName(uint8_t(c.value), 0x1234), c.expected) << c.value;
    }
}

// The lookup uses cause & 0x7F: 0x90 and 0x0110 both become 0x10 and name cause 16, while 0x80
// becomes 0, which has no row. The long form pads the number to two places, so 7 starts with " 7."
// but 100 simply takes three; the short form is not padded.
TEST(NameTables, CauseNamesIgnoreBitSevenAndAlignTheNumber) {
    struct Row {
        uint16_t cause;
        const char* shortForm;
        const char* longForm;
    };
    const Row rows[] = {
        {1, " C1", " 1. Cause: Unallocated (unassigned) number"}, // first row
        {0x81, " C1", " 1. Cause: Unallocated (unassigned) number"},
        {2, " C2", " 2. Cause: No route to specific transit network"},
        {7, " C7", " 7. Cause: Call awarded and being delivered in an established channel"},
        {16, " C16", "16. Cause: Normal call clearing"},
        {0x10, " C16", "16. Cause: Normal call clearing"},
        {0x90, " C16", "16. Cause: Normal call clearing"},
        {63, " C63", "63. Cause: Service or opinion not available, unspecified"},
        {98, " C98",
         "98. Cause: Message not compatible with call state or message type non-existent or not implemented"},
        {100, " C100", "100. Cause: Invalid information element contents"},
        {127, " C127", "127. Cause: Interworking, unspecified"}, // last row
        {0xFF, " C127", "127. Cause: Interworking, unspecified"},
        {0, " UNK ", "Unknown Cause value"},
        {20, " UNK ", "Unknown Cause value"},
        {0x80, " UNK ", "Unknown Cause value"},
        {126, " UNK ", "Unknown Cause value"},
        {0x0110, " C16", "16. Cause: Normal call clearing"}, // only the low seven bits count
    };
    for (const Row& r : rows) {
        EXPECT_STREQ(ls::GetCauseName(r.cause, 0), r.shortForm) << r.cause;
        EXPECT_STREQ(ls::GetCauseName(r.cause, 2), r.longForm) << r.cause;
    }
}

// The listed services are not contiguous: 6 and 31 are the edges of the gap between 5 and 32, and
// 43 follows the last row, so an off-by-one at these borders shows up.
TEST(NameTables, BasicServiceNames) {
    // clang-format off
    const Case cases[] = {
        {0, "All Services"},   // first row
        {4, "Unrestricted Digital Information With Tones And Announcements"},
        {5, "Multirate"},
        {32, "Telephony 3.1kHz"},
        {39, "euroFile Transfer"},
        {42, "Audio Grphic Conference"},   // last row
        {6, "Unknown"}, {31, "Unknown"}, {43, "Unknown"}, {0x0101, "Unknown"}, {0xFFFF, "Unknown"},
    };
    // clang-format on
    for (const Case& c : cases) EXPECT_STREQ(ls::GetBasicServiceName(c.value), c.expected) << c.value;
}

// Reserved codes such as 10 have rows of their own with the number in the text, unlike unlisted
// ones. 0x0100 must stay unlisted: cut to its low octet it would be 0 and give "No predefined
// profile".
TEST(NameTables, CipValueNames) {
    // clang-format off
    const Case cases[] = {
        {0, "No predefined profile"},   // first row
        {4, "3,1 kHz audio"},
        {9, "Unrestricted digital information with tones"},
        {10, "Reserved (10)"},
        {13, "Reserved (13)"},
        {15, "Reserved (15)"},
        {16, "Telephony"},
        {19, "Teletex basic/mixed, Facsimile 1/Class II/III"},
        {28, "Video Telephony, 2. connection"},   // last row
        {29, "Unspecified CIP"}, {0x0100, "Unspecified CIP"}, {0xFFFF, "Unspecified CIP"},
    };
    // clang-format on
    for (const Case& c : cases) EXPECT_STREQ(ls::GetCIPValueName(c.value), c.expected) << c.value;
}

} // namespace
