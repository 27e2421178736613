// Contents of the ITU-T coded broadband elements: each decoder gets the
// message, the position of octet 5 and the content length, and reads nothing
// outside that length.
#include <iterator>

#include "Q2931Internal.h"

using namespace dss2;
using VT = ValueRow;

namespace {

// Used by CallStateOf when the side is beyond kUserSide; other values are shown as reserved by
// TokenAndText.
constexpr VT kGlobalStates[] = {
    {0, 0, " - Null", nullptr},
    {61, 61, " - Restart Request", nullptr},
    {62, 62, " - Restart", nullptr},
};

// The values left out, such as 5 or 13, find no row, and CallStateOf then writes its own reserved
// text.
constexpr VT kCallStates[] = {
    {0, 0, " - Null", nullptr},
    {1, 1, " - Call Initiated", nullptr},
    {2, 2, " - Overlap Sending", nullptr},
    {3, 3, " - Outgoing Call Proceeding", nullptr},
    {4, 4, " - Call Delivered", nullptr},
    {6, 6, " - Call Present", nullptr},
    {7, 7, " - Call Received", nullptr},
    {8, 8, " - Connect Request", nullptr},
    {9, 9, " - Incoming call proceeding", nullptr},
    {10, 10, " - Active", nullptr},
    {11, 11, " - Release Request", nullptr},
    {12, 12, " - Release Indication", nullptr},
    {25, 25, " - Overlap Receiving", nullptr},
};

// The values are those of bits 5-4 left in place (mask 0x18), so 0x08 is the field value 1.
constexpr VT kAssociatedSignalling[] = {
    {0x00, 0x00, "VP-associated signalling (same VPI for user information as for signalling)", nullptr},
    {0x08, 0x08, "explicit indication of VPCI", nullptr},
};

constexpr VT kExclusive[] = {
    {0, 0, "exclusive VPCI; exclusive VCI", "exclVPCI;exclVCI"},
    {1, 1, "exclusive VPCI; any VCI", "exclVPCI;anyVCI"},
};

// Bits 7-6 in place under mask 0x60: 0x20 is the field value 1.
constexpr VT kShaping[] = {
    {0x00, 0x00, "no user specified requirement on shaping by the network, if shaping is applied by the network",
     nullptr},
    {0x20, 0x20, "aggregate shaping of user and OAM cells is not allowed, if shaping is applied by the network",
     nullptr},
};

constexpr VT kFaultManagement[] = {
    {0, 0, "no user-originated fault management", nullptr},
    {1, 1, "use of user-originated fault management indications with a cell rate 1 cell/s", nullptr},
};

// Bits 7-5 in place under mask 0x70: 0x10 is the field value 1 and 0x40 is 4. The long text goes
// to the detail, the percentage alone to the summary.
constexpr VT kForwardF5[] = {
    {0x00, 0x00,
     "0% of the forward cell rate (CLP=0+1) specified by the ATM traffic descriptor information element (forward "
     "direction",
     "0%"},
    {0x10, 0x10,
     "0,1% of the forward cell rate (CLP=0+1) specified by the ATM traffic descriptor information element (forward "
     "direction",
     "0,1%"},
    {0x40, 0x40,
     "1% of the forward cell rate (CLP=0+1) specified by the ATM traffic descriptor information element (forward "
     "direction",
     "1%"},
};

constexpr VT kBackwardF5[] = {
    {0, 0,
     "0% of the backward cell rate (CLP=0+1) specified by the ATM traffic descriptor information element (backward "
     "direction",
     "0%"},
};

// Compared with the whole octet, so 255 is a value of its own and not a mask.
constexpr VT kQosClass[] = {
    {0, 0, "No specific QOS class explicitly requested", "No spec. QOS"},
    {1, 1, "Class 1 (Stringent class)", "Class 1"},
    {2, 2, "Class 2 (Tolerant class)", "Class 2"},
    {3, 3, "Class 3 (Bi-level class)", "Class 3"},
    {4, 4, "U Class (Unbounded class)", "U Class"},
    {255, 255, "Reserved (for future indications of parameterized QOS)", "Reserved"},
};

// Bearer class 0x05 is not here because OutputBroadbandBearerCapability deals with it before it
// turns to this table.
constexpr VT kBearerClass[] = {
    {0x01, 0x01, "BCOB-A", " BCOB-A"},
    {0x03, 0x03, "BCOB-C", " BCOB-C"},
    {0x10, 0x10, "BCOB-X", " BCOB-X"},
};

// Octets with bit 5 set are shown by number before this table is reached, so these four rows cover
// whatever is looked up here.
constexpr VT kTrafficType[] = {
    {0x00, 0x00, "no indication", " no ind"},
    {0x04, 0x04, "constant bit rate (CBR)", " CBR"},
    {0x08, 0x08, "variable bit rate (VBR)", " VBR"},
    {0x0C, 0x0C, "available bit rate (ABR)", " ABR"},
};

constexpr VT kTransferCapability[] = {
    {0, 0, "BTC10, variable bit rate with end-to-end timing not required", "BTC10"},
    {1, 1, "BTC9, variable bit rate with end-to-end timing required", "BTC9"},
    {2, 2, "BTC10, variable bit rate with end-to-end timing not required", "BTC10"},
};

// Serves only to tell whether a value falls in one of the ranges; the caller writes the text
// itself. Values 3, 7 and 11 lie between the ranges and come out as plain reserved.
constexpr VT kBackwardCompatible[] = {
    {0, 2, "reserved for backward compatibility", nullptr},
    {4, 6, "reserved for backward compatibility", nullptr},
    {8, 10, "reserved for backward compatibility", nullptr},
};

constexpr VT kLayer2[] = {
    {0x0F, 0x0F, "Core aspects of Annex A/Q.922", nullptr},
};

// The rows cover the eight values of a three-bit field, so a lookup cannot fail.
constexpr VT kNewCodeset[] = {
    {0, 0, "not applicable", "not appl."},
    {1, 3, "reserved", "res"},
    {4, 4, "codeset 4:information elements for ISO/IEC use", "CS4"},
    {5, 5, "codeset 5:information elements for national use", "CS5"},
    {6, 6, "codeset 6:information elements specific to the local network( either public or private)", "CS6"},
    {7, 7, "codeset 7:user-specific information elements", "CS7"},
};

// Differs from kNewCodeset in the row for 0: a temporary shift to codeset 0 has a meaning, a
// locking one has not.
constexpr VT kTemporaryCodeset[] = {
    {0, 0, "codeset 0 (initially active):Q.2931 information elements", "CS0"},
    {1, 3, "reserved", "res"},
    {4, 4, "codeset 4:information elements for ISO/IEC use", "CS4"},
    {5, 5, "codeset 5:information elements for national use", "CS5"},
    {6, 6, "codeset 6:information elements specific to the local network( either public or private)", "CS6"},
    {7, 7, "codeset 7:user-specific information elements", "CS7"},
};

constexpr VT kRepeat[] = {
    {0, 1, "reserved for use by Recommendation Q.2763", "Q.2763"},
    {2, 2, "prioritized list for selecting one possibility (descending order of priority)", "prio"},
};

constexpr VT kInactiveReason[] = {
    {0, 0, "SPC inactive in adjacent network", nullptr},
    {4, 4, "SPC deleted in adjacent network", nullptr},
    {9, 9, "Interface inactive to adjacent network or user", nullptr},
    {10, 10, "SPC non-operational in the network", nullptr},
    {11, 11, "SPC inactive at UNI", nullptr},
    {12, 12, "SPC deleted in this network", nullptr},
};

constexpr VT kReportType[] = {
    {4, 4, "SPC list", "list"},
    {5, 5, "SPC range", "range"},
};

// Value 2 does more than choose a text: OutputBroadbandPartyNumber hands the digits to the NSAP
// decoder for it.
constexpr VT kNumberingPlan[] = {
    {0, 0, "unknown", nullptr},
    {1, 1, "ISDN numbering plan (Recommendation E.164)", nullptr},
    {2, 2, "NSAP addressing (ISO/IEC 8348)", nullptr},
    {9, 9, "private numbering plan", nullptr},
    {15, 15, "reserved for extension", nullptr},
};

constexpr VT kSubaddressType[] = {
    {0x00, 0x00, "NSAP (Rec. X.213/ISO/IEC 8348)", nullptr},
    {0x10, 0x10, "user-specified ATM endsystem address", nullptr},
    {0x20, 0x20, "user specified", nullptr},
};

constexpr VT kRestartClass[] = {
    {0, 0, "indicated virtual channel", "IndVC"},
    {1, 1,
     "all virtual channels in the indicated VPC which are controlled via the signalling virtual channel on which the "
     "RESTART message is sent",
     "All VCs in VPC"},
    {2, 2, "all virtual channels controlled by the layer 3 entity which sends the RESTART message", "All VCs by Lay3"},
};

// The subfield identifiers SubfieldLoop hands to the decoder. 0xBF is not among them, since the
// loop treats it separately when its `options` argument is true.
constexpr uint8_t kTrafficIds[] = {0x82, 0x83, 0x84, 0x85, 0x88, 0x89, 0x90, 0x91, 0x92,
                                   0x93, 0xA0, 0xA1, 0xB0, 0xB1, 0xBE, 0xC0, 0xC1};
// A subset of kTrafficIds. One that is missing here, such as 0x88, ends the decoding of this
// element, and the octets from there on are listed.
constexpr uint8_t kMinimumIds[] = {0x82, 0x83, 0x84, 0x85, 0x90, 0x91, 0x92, 0x93, 0xB0, 0xB1, 0xC0, 0xC1};
constexpr uint8_t kAbrIds[] = {0xC2, 0xC3, 0xC4, 0xC5, 0xC6, 0xC8, 0xC9, 0xCA, 0xCB};

// A codeset shift's octet 5 with its label and value texts.
uint8_t ShiftOctet(Q2931& q, const uint8_t* m, uint16_t pos, uint16_t length, const char* label, const VT* rows,
                   size_t n) {
    // The walk starts on octet 5, the one octet with a meaning here; what follows is left to Tail.
    Walk w(q, m, pos, length);
    const uint8_t o5 = w.cur();
    q.AddOctetBits(o5, 1, "     octet 5");
    BitsTokenAndText(q, o5, 3, 1, label, 0x07, rows, n);
    w.Tail();
    // The codeset, 0 to 7, taken from the octet read before the walk moved on.
    return o5 & 0x07;
}

} // namespace

// Covers the four values of a two-bit field, so a lookup under mask 0x03 always finds a row.
const ValueRow dss2::kTimingRequirements[4] = {
    {0, 0, "no indication", nullptr},
    {1, 1, "end-to-end timing required", nullptr},
    {2, 2, "end-to-end timing not required", nullptr},
    {3, 3, "reserved", nullptr},
};

// Supplies the side tokens and state texts of this protocol; CallStateOf does the decoding and
// chooses between call state and global state.
void Q2931::OutputBroadbandCallState(const uint8_t* m, uint16_t pos, uint16_t length) {
    static const char* const kSides[3] = {"N", "U", "R"};
    CallStateOf(*this, m, pos, length, kSides, kCallStates, std::size(kCallStates));
}

// Expects two values in a fixed order, each an identifier and two octets. 01 00 0A 03 00 14 gives
// a cumulative delay of 10 and a maximum of 20; these six octets and the header make up the 10
// allowed in kItuElements.
void Q2931::OutputEndToEndTransitDelay(const uint8_t* m, uint16_t pos, uint16_t length) {
    Walk w(*this, m, pos, length);
    // Without the expected identifier the meaning of the rest is unknown, so the octets from here
    // on are listed.
    if (w.cur() != 0x01) return w.ListFromHere();
    AddOctetBits(0x01, 1, "     Cumulative transit delay identifier");
    uint32_t delay = 0;
    // False means that the contents ended within the number; there is then no whole value to show.
    if (!w.Number16("     Cumulative transit delay high:  ", "     Cumulative transit delay low:   ", delay)) return;
    w.ValueLine("     Cumulative transit delay value: ", " Ctd:", delay);
    // The second value may be absent, and the element then simply ends here.
    if (!w.MoveOn()) return;
    if (w.cur() != 0x03) return w.ListFromHere();
    AddOctetBits(0x03, 1, "     Maximum end-to-end transit delay identifier");
    if (!w.Number16(
            "     Maximum end-to-end transit delay high:  ", "     Maximum end-to-end transit delay low:   ", delay))
        return;
    w.ValueLine("     Maximum end-to-end transit delay value: ", " Metetd:", delay);
    w.Tail();
}

// The first flag turns on the options subfield 0xBF, the second keeps the ITU-T wording for it.
void Q2931::OutputTrafficDescriptor(const uint8_t* m, uint16_t pos, uint16_t length) {
    SubfieldLoop(*this, m, pos, length, kTrafficIds, std::size(kTrafficIds), &Q2931::ProtocolOutputATMTrafficDescriptor,
                 true, false);
}

// Uses the same subfield decoder as the full descriptor but with a shorter list and without
// options, so 0xBF here leads to a list of octets.
void Q2931::OutputMinimumTrafficDescriptor(const uint8_t* m, uint16_t pos, uint16_t length) {
    SubfieldLoop(*this, m, pos, length, kMinimumIds, std::size(kMinimumIds), &Q2931::ProtocolOutputATMTrafficDescriptor,
                 false, false);
}

void Q2931::OutputABRSetupParameters(const uint8_t* m, uint16_t pos, uint16_t length) {
    SubfieldLoop(*this, m, pos, length, kAbrIds, std::size(kAbrIds), &Q2931::ProtocolOutputABRParameters, false, false);
}

// With no extension octets the contents are octet 5 and four more for VPCI and VCI, which with the
// header make the 9 allowed in kItuElements. Octet 5 0x88 reads as explicit VPCI and, from its
// lower three bits, exclusive VPCI and VCI.
void Q2931::OutputConnectionIdentifier(const uint8_t* m, uint16_t pos, uint16_t length) {
    Walk w(*this, m, pos, length);
    const uint8_t o5 = w.cur();
    w.OctetLine("     octet 5");
    BitsTokenAndText(*this, o5, 5, 4, "      ", 0x18, kAssociatedSignalling, "VP-associated signalling ");
    BitsTokenAndText(*this, o5, 3, 1, "      Preferred/exclusive: ", 0x07, kExclusive);
    if (!w.ExtensionOctets()) return;
    // Octet 5 is passed along as the walk has left it behind by now.
    VpciVci(w, o5, false);
    w.Tail();
}

void Q2931::OutputOAMTrafficDescriptor(const uint8_t* m, uint16_t pos, uint16_t length) {
    Walk w(*this, m, pos, length);
    const uint8_t o5 = w.cur();
    w.OctetLine("     octet 5");
    BitsTokenAndText(*this, o5, 7, 6, "      Shaping indicator", 0x60, kShaping);
    SingleBit(o5, 5, "      Compliance Indicator:", "the use of end-to-end OAM F5 is mandatory",
              "no user-originated fault management");
    BitsTokenAndText(*this, o5, 3, 1, "      User fault management fault management indicator", 0x07, kFaultManagement);
    // ExtensionOctets passes what belongs to octet 5 and stays on its last octet, so one more step
    // is needed to reach octet 6. If either finds no more octets, the element ends here.
    if (!w.ExtensionOctets() || !w.MoveOn()) return;
    const uint8_t o6 = w.cur();
    w.OctetLine("     octet 6");
    AddBitRange(o6, 7, 5, 0, "      Forward end-to-end OAM F5 flow indicator: ");
    // The label goes to the summary just before the token that TokenAndText adds. For octet 6 0x90
    // the summary gets "Forw.OAM F5:" with 0,1% and then " Backw.OAM F5:" with 0%.
    Summary("Forw.OAM F5:");
    TokenAndText(*this, o6, 0x70, kForwardF5);
    AddBitRange(o6, 3, 1, 0, "      Backward end-to-end OAM F5 flow indicator");
    Summary(" Backw.OAM F5:");
    TokenAndText(*this, o6, 0x07, kBackwardF5);
    w.Tail();
}

void Q2931::OutputQualityOfService(const uint8_t* m, uint16_t pos, uint16_t length) {
    QosClasses(*this, m, pos, length, kQosClass, std::size(kQosClass));
}

void Q2931::OutputBroadbandBearerCapability(const uint8_t* m, uint16_t pos, uint16_t length) {
    Walk w(*this, m, pos, length);
    const uint8_t o5 = w.cur();
    w.OctetLine("     octet 5");
    AddBitRange(o5, 5, 1, 0, "      Bearer class: ");
    // Taken out before the table lookup, which would show 0x05 as reserved.
    if ((o5 & 0x1F) == 0x05) {
        Summary(" FrameRelBS");
        AddText(1, "frame relaying bearer service");
    } else {
        TokenAndText(*this, o5, 0x1F, kBearerClass);
    }
    // Bit 8 clear in octet 5 announces octet 5a; otherwise octet 6 follows at once.
    if (!(o5 & 0x80)) {
        if (!w.MoveOn()) return;
        const uint8_t o5a = w.cur();
        w.OctetLine("     octet 5a");
        AddBitRange(o5a, 5, 3, 0, "      Traffic type: ");
        // With bit 5 set the value is outside kTrafficType, so the number is shown and the table
        // is not asked.
        if (o5a & 0x10) AddValueText("", o5a, 0x1C, ValueNumbers::kHexAndDecimal);
        else TokenAndText(*this, o5a, 0x1C, kTrafficType);
        BitsTokenAndText(*this, o5a, 2, 1, "      Timing requirements: ", 0x03, kTimingRequirements);
        // The same octet is read a second time, now as one value over bits 7-1, so its bits show
        // up under both headings.
        AddBitRange(o5a, 7, 1, 0, "      Broadband Transfer Capability (BTC): ");
        Summary("BTC:");
        // Named by bits 5-1, but a reserved value shows bits 7-1.
        const VT* btc = (o5a & 0x3C) == 0 ? FindRow(kTransferCapability, o5a & 0x1F) : nullptr;
        // Three outcomes: 0x01 has bits 6-3 clear and finds BTC9; 0x09 has bit 4 set and falls in
        // the range 8 to 10, reserved for compatibility; 0x03 and 0x0C match neither and are shown
        // by number.
        if (btc) {
            Summary(btc->summary);
            DetailClose(btc->detail);
        } else if ((o5a & 0x3C) != 0 && FindRow(kBackwardCompatible, o5a & 0x1F)) {
            DetailClose("reserved for backward compatibility");
        } else {
            AddValueText("reserved ", o5a, 0x7F, ValueNumbers::kHexAndDecimal);
        }
        if (!w.ExtensionOctets()) return;
    } else if (!w.HasNext()) {
        return;
    }
    ProtocolOutputBBCOctet6(m, pos, length);
    // That call left `pos` on the last octet it took, so this step leads to octet 7, which is
    // optional.
    if (!w.MoveOn()) return;
    const uint8_t o7 = w.cur();
    w.OctetLine("     octet 7");
    AddBitRange(o7, 7, 6, 0, "      Layer id: ");
    // Here the field is shifted down to be written as a number: octet 7 0xCF gives layer id 2, and
    // its lower five bits, 0x0F, find the row in kLayer2.
    LineAppendDecimal(uint32_t((o7 >> 5) & 3), 1);
    CloseLine();
    BitsTokenAndText(*this, o7, 5, 1, "      User information layer 2 protocol: ", 0x1F, kLayer2);
    w.Tail();
}

uint16_t Q2931::OutputLockingShift(const uint8_t* m, uint16_t pos, uint16_t length) {
    return ShiftOctet(*this, m, pos, length, "      New codeset identification: ", kNewCodeset, std::size(kNewCodeset));
}

// Adds 0x80 so that the result differs from that of a locking shift: codeset 5 comes back as 0x85
// here and as 0x05 from OutputLockingShift.
uint16_t Q2931::OutputNonLockingShift(const uint8_t* m, uint16_t pos, uint16_t length) {
    return uint16_t(0x80 + ShiftOctet(*this, m, pos, length, "      Temporary codeset identification: ",
                                      kTemporaryCodeset, std::size(kTemporaryCodeset)));
}

// The values 3 to 15 have no row and are shown as reserved.
void Q2931::OutputRepeatIndicator(const uint8_t* m, uint16_t pos, uint16_t length) {
    OneField(*this, m, pos, length, true, 4, 1, "      Broadband repeat indicator: ", 0x0F, kRepeat);
}

// The whole octet is the number, 0 to 255, with no extension bit.
void Q2931::OutputTransactionNumber(const uint8_t* m, uint16_t pos, uint16_t length) {
    Walk w(*this, m, pos, length);
    AddOctetBits(w.cur(), 0, "     Value of transaction number: ");
    LineAppendDecimal(uint32_t(w.cur()), 1);
    CloseLine();
    w.Tail();
}

void Q2931::OutputSPCStatus(const uint8_t* m, uint16_t pos, uint16_t length) {
    Walk w(*this, m, pos, length);
    // Octets 5 to 8 are the VPCI and the VCI.
    VpciVci(w, 0x10, true);
    if (!w.MoveOn()) return;
    const uint8_t o9 = w.cur();
    w.OctetLine("     octet 9");
    SingleBit(o9, 4, "      New 'N': ", "SPC is new", "SPC is already present");
    SingleBit(o9, 3, "      Delete 'D': ", "SPC is deleted", "SPC is configured");
    SingleBit(o9, 2, "      Active 'A': ", "SPC is active", "SPC is inactive");
    // Bit 8 clear in octet 9 announces octet 9a with the reason; Tail runs in both cases.
    if (!(o9 & 0x80)) {
        if (!w.MoveOn()) return;
        const uint8_t o9a = w.cur();
        w.OctetLine("     octet 9a");
        BitsTokenAndText(*this, o9a, 5, 1, "      Inactive reason: ", 0x1F, kInactiveReason);
    }
    w.Tail();
}

// Compared with the whole octet, so a value with bit 8 set is not taken for 4 or 5.
void Q2931::OutputSPCReportType(const uint8_t* m, uint16_t pos, uint16_t length) {
    Walk w(*this, m, pos, length);
    AddOctetBits(w.cur(), 0, "     Type of report: ");
    TokenAndText(*this, w.cur(), 0xFF, kReportType);
    w.Tail();
}

void Q2931::OutputBroadbandPartyNumber(const uint8_t* m, uint16_t pos, uint16_t length) {
    Walk w(*this, m, pos, length);
    // Kept because its numbering plan decides how the digits are read after the walk has moved on.
    const uint8_t o5 = w.cur();
    w.OctetLine("     octet 5");
    OutputTypeOfNumber(o5);
    BitsTokenAndText(*this, o5, 4, 1, "      Addressing/numbering plan identification: ", 0x0F, kNumberingPlan);
    if (!(o5 & 0x80)) {
        if (!w.MoveOn()) return;
        const uint8_t o5a = w.cur();
        w.OctetLine("     octet 5a");
        OutputPresentationIndicator(o5a);
        OutputScreeningIndicator(o5a);
    }
    // Starts from octet 5 or 5a, whichever came last. False means that nothing follows, so there
    // are no digits to show.
    if (!w.ExtensionOctets()) return;
    // The number begins after the last header octet and runs to the end of the contents. With
    // `pos` 20 at octet 5, a length of 12 and no octet 5a, `w.end` is 32, `first` 21 and `count`
    // 11.
    const uint16_t first = uint16_t(pos + 1);
    const uint16_t count = uint16_t(w.end - first);
    // Plan 2 is a binary NSAP address, so it must not go through the character output used for the
    // other plans.
    if ((o5 & 0x0F) == 2) HandToNsap(m + first, count);
    else OutputIA5Run(m + first, count);
    pos = uint16_t(w.end - 1);
}

void Q2931::OutputBroadbandPartySubaddress(const uint8_t* m, uint16_t pos, uint16_t length) {
    Walk w(*this, m, pos, length);
    const uint8_t o5 = w.cur();
    AddOctetBits(o5, 1, "     octet 5");
    BitsTokenAndText(*this, o5, 7, 5, "      Type of sub-address: ", 0x70, kSubaddressType);
    // The odd/even bit is shown for the user specified type only, which is 0x20 in place under
    // mask 0x70.
    if ((o5 & 0x70) == 0x20)
        SingleBit(o5, 4, "      Odd/even indicator: ", "Odd number of address signals",
                  "Even number of address signals");
    w.Tail();
}

void Q2931::OutputBroadbandTransitNetwork(const uint8_t* m, uint16_t pos, uint16_t length) {
    // Reads the octet without a walk or a test of its own and so needs a length of at least 1. The
    // element step and the content entry both return before the dispatch when the length is 0.
    AddOctetBits(m[pos], 1, "     octet 5");
    uint16_t remaining = length;
    // Moves `pos` and `remaining` past the octets of the network identification and leaves `pos`
    // on the last of them, hence the `pos + 1` below.
    OutputNetworkIdentification(m, pos, remaining);
    if (remaining) OutputPrintableRun(m + pos + 1, remaining, "     IA5: ", 9);
}

void Q2931::OutputBroadbandRestartIndicator(const uint8_t* m, uint16_t pos, uint16_t length) {
    OneField(*this, m, pos, length, true, 3, 1, "      Class: ", 0x07, kRestartClass);
}

// For elements with one meaningful field in octet 5. `mask` and the row values must be in place in
// the octet and agree with bits `hi` to `lo`, since the bits shown and the value looked up come
// from separate arguments.
void dss2::OneField(Q2931& q, const uint8_t* m, uint16_t pos, uint16_t length, bool extension, uint16_t hi, uint16_t lo,
                    const char* label, uint8_t mask, const ValueRow* rows, size_t n) {
    Walk w(q, m, pos, length);
    const uint8_t o5 = w.cur();
    if (extension) w.OctetLine("     octet 5");
    else q.AddOctetBits(o5, 1, "     octet 5");
    BitsTokenAndText(q, o5, hi, lo, label, mask, rows, n);
    w.Tail();
}

// The caller supplies the class table, so that another set of class texts can be used. Classes are
// whole octets, compared without a shift.
void dss2::QosClasses(Q2931& q, const uint8_t* m, uint16_t pos, uint16_t length, const ValueRow* rows, size_t n) {
    Walk w(q, m, pos, length);
    q.Summary(" Forw:");
    q.AddOctetBits(w.cur(), 0, "     QOS class forward: ");
    TokenAndText(q, w.cur(), 0xFF, rows, n);
    // The backward class may be missing; the forward class stands alone then, and Tail still runs.
    if (w.MoveOn()) {
        q.Summary(" Backw:");
        q.AddOctetBits(w.cur(), 0, "     QOS class backward: ");
        TokenAndText(q, w.cur(), 0xFF, rows, n);
    }
    w.Tail();
}

void dss2::CallStateOf(Q2931& q, const uint8_t* m, uint16_t pos, uint16_t length, const char* const (&sideTokens)[3],
                       const ValueRow* states, size_t n) {
    static const char* const kSideTexts[3] = {"N", "U", "REST"};
    Walk w(q, m, pos, length);
    const uint8_t o5 = w.cur();
    q.AddOctetBits(o5, 1, "     octet 5");
    q.AddBitRange(o5, 6, 1, 0, "      ");
    // Beyond the user side the state is that of the interface, not of a call, and has its own
    // texts: octet 5 0x3D gives 61, " - Restart Request", where a call would show it as reserved.
    const bool global = q.CallSide > Q2931::kUserSide;
    q.Detail(global ? "Global interface state value: " : "Call state value: ");
    // Keeps the index within the three entries of both side arrays. A larger CallSide gets no side
    // mark but is still read as a global state.
    if (q.CallSide <= Q2931::kGlobalCallReference) {
        q.Summary(sideTokens[q.CallSide]);
        q.Detail(kSideTexts[q.CallSide]);
    }
    q.LineAppendDecimal(uint32_t(o5 & 0x3F), 1);
    if (global) {
        TokenAndText(q, o5, 0x3F, kGlobalStates);
    } else {
        // Looks the row up itself and not through TokenAndText, so that an unlisted state such as
        // 5 gets the fixed reserved text.
        const ValueRow* r = FindRow(states, n, o5 & 0x3F);
        q.DetailClose(r ? r->detail.view() : std::string_view(" - Reserved, not decoded yet"));
    }
    w.Tail();
}

void dss2::TrafficManagementOptions(Walk& w, bool forum) {
    Q2931& q = w.q;
    q.AddOctetBits(w.cur(), 1, "     Traffic Management Options Identifier");
    if (forum) q.Summary(" TMO:");
    // The identifier can be the last octet; there are then no option bits to show.
    if (!w.MoveOn()) return;
    const uint8_t t = w.cur();
    q.AddOctetBits(t, 1, "     octet");
    // On the user side (and in the ATM Forum set) the bits are requests.
    const bool request = forum || q.Direction != 0;
    // The wording of a clear bit: "not requested" in the Forum set, "not allowed" for an ITU-T
    // request, and when `request` is false "not supported" or "not applied" as given in the two
    // calls below.
    const char* notSet = forum ? "not requested" : "not allowed";
    q.SingleBit(t, 2, "      Tagging backward: Tagging ", request ? "requested" : "supported",
                request ? notSet : "not supported");
    q.SingleBit(t, 1, "      Tagging forward: Tagging ", request ? "requested" : "applied",
                request ? notSet : "not applied");
}

// Reads subfields in whatever order they come, and a repeated one is decoded again. Every turn
// either returns or moves at least one octet on, so the loop ends with the contents.
void dss2::SubfieldLoop(Q2931& q, const uint8_t* m, uint16_t pos, uint16_t length, const uint8_t* known, size_t n,
                        void (Q2931::*subfield)(const uint8_t*, uint16_t&, uint16_t&), bool options, bool forum) {
    if (!m || length == 0) return;
    Walk w(q, m, pos, length);
    for (;;) {
        const uint8_t id = w.cur();
        bool listed = false;
        for (size_t i = 0; i < n; ++i) listed = listed || known[i] == id;
        if (listed) {
            // `r` counts the octets from the identifier to the end of the contents, so the
            // subfield decoder can stop in time. The decoder works on copies of the position and
            // the count.
            uint16_t p = pos, r = uint16_t(w.end - pos);
            (q.*subfield)(m, p, r);
            // Writing the position back moves the walk to the last octet of the subfield, and
            // MoveOn below then leads to the next identifier. The count is not needed again, as it
            // is worked out anew from `w.end`.
            pos = p;
        } else if (options && id == 0xBF) {
            TrafficManagementOptions(w, forum);
        } else {
            // The size of an unknown subfield cannot be told, so the next identifier cannot be
            // found and the rest is listed.
            w.ListFromHere();
            return;
        }
        if (!w.MoveOn()) return;
    }
}
