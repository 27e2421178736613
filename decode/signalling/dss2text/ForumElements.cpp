// The ATM Forum element set: contents of network-specific coded elements
// (option word ForumIEDecoding), and the names of the Implementation
// Agreement variant.
#include "Q2931Internal.h"
#include "SortedTable.h"

using namespace dss2;
using VT = ValueRow;

namespace {

// The shifts are recognised, not followed: their contents are listed.
uint16_t ForumLockingShift(Q2931& q, const uint8_t* m, uint16_t pos, uint16_t length, uint16_t) {
    // The return value is the codeset number in the low three bits, 0 to 7, so an octet 0x95 gives
    // 5. The octets are listed first and not interpreted. Reading m[pos] relies on
    // ProtocolOutputForumInfoElemContent having turned away null and zero-length input.
    q.AddOctetLines(m + pos, length);
    return m[pos] & 0x07;
}

// Adds 0x80 to the codeset number so that the caller can tell this shift from a locking one: low
// bits 5 give 0x85 here and 0x05 there.
uint16_t ForumNonLockingShift(Q2931& q, const uint8_t* m, uint16_t pos, uint16_t length, uint16_t) {
    q.AddOctetLines(m + pos, length);
    return uint16_t(0x80 + (m[pos] & 0x07));
}

// Rows must stay in ascending id order, because content lookup for codeset 0 uses ls::FindSorted.
// One decoder may serve several rows: ForumPartyNumber handles both 0x6C and 0x70 and is not told
// which, so anything that tells calling from called has to come from the row's texts.
constexpr ElementRow kForumElements[] = {
    {0x08, nullptr, "Cause", A::Walked<&Q2931::ProtocolOutputDSS2Cause>, 34},
    {0x14, " Cs:", "Call state", A::Contents<&Q2931::ForumCallState>, 5},
    {0x54, nullptr, "Endpoint reference", A::Contents<&Q2931::ForumEndpointReference>, 7},
    {0x55, nullptr, "Endpoint state", A::Contents<&Q2931::ForumEndpointState>, 5},
    {0x58, nullptr, "ATM adaption layer parameters", A::Walked<&Q2931::ProtocolOutputAALParameters>, 20},
    {0x59, nullptr, "ATM traffic descriptor", A::Contents<&Q2931::ForumTrafficDescriptor>, 30},
    {0x5A, " CI:", "Connection identifier", A::Contents<&Q2931::ForumConnectionIdentifier>, 9},
    {0x5C, " OAMTrafDesc", "Quality of Service parameter", A::Contents<&Q2931::ForumQualityOfService>, 6},
    {0x5D, " B-HLI", "Broadband High Layer Information (B-HLI)", A::Walked<&Q2931::ProtocolOutputBHLI>, 13},
    {0x5E, nullptr, "Broadband bearer capability", A::Contents<&Q2931::ForumBearerCapability>, 7},
    {0x5F, " B-LLI", "Broadband Low Layer Information (B-LLI)", A::Walked<&Q2931::ProtocolOutputBLLI>, 17},
    {0x60, " BLockShi:", "Broadband locking shift not supported only recognized", ForumLockingShift, 5},
    {0x61, " BNonLockShi:", "Broadband non-locking shift not supported only recognized", ForumNonLockingShift, 5},
    {0x62, nullptr, "Broadband sending complete", A::Walked<&Q2931::ProtocolOutputBSendingComplete>, 5},
    {0x63, " BReInd:", "Broadband repeat indicator", A::Contents<&Q2931::ForumRepeatIndicator>, 5},
    {0x6C, " <", "Calling party number", A::Contents<&Q2931::ForumPartyNumber>, 26},
    {0x6D, " <Sub", "Calling party sub-address", A::Contents<&Q2931::ForumPartySubaddress>, 25},
    {0x70, " >", "Called party number", A::Contents<&Q2931::ForumPartyNumber>, 25},
    {0x71, " >Sub", "Called party sub-address", A::Contents<&Q2931::ForumPartySubaddress>, 25},
    {0x78, " TNS:", "Transit network selection", A::Contents<&Q2931::ForumTransitNetwork>, 9},
    {0x79, " RestInd", "Restart indicator", A::Contents<&Q2931::ForumRestartIndicator>, 5},
};
// Stops the build when a row is inserted out of order; an id 0x5B, for example, would have to go
// between 0x5A and 0x5C.
static_assert(ls::SortedByKey(kForumElements, kIdOf));

// In a codeset other than 0 only the shifts are named, and decoded with the
// ITU-T shift decoders.
constexpr ElementRow kForumShifts[] = {
    {0x60, nullptr, "Broadband locking shift", A::Shift<&Q2931::OutputLockingShift>, 5},
    {0x61, nullptr, "Broadband non-locking shift", A::Shift<&Q2931::OutputNonLockingShift>, 5},
};
static_assert(ls::SortedByKey(kForumShifts, kIdOf));

// Numbers without a row, such as 2 or 7, have no name in this set.
constexpr VT kCallStates[] = {
    {0, 0, " - Null", nullptr},
    {1, 1, " - Call Initiated", nullptr},
    {3, 3, " - Outgoing Call Proceeding", nullptr},
    {6, 6, " - Call Present", nullptr},
    {8, 8, " - Connect Request", nullptr},
    {9, 9, " - Incoming call proceeding", nullptr},
    {10, 10, " - Active", nullptr},
    {11, 11, " - Release Request", nullptr},
    {12, 12, " - Release Indication", nullptr},
};

// clang-format off
constexpr VT kPartyStates[] = {
    {0, 0, "Null", nullptr},
    {1, 1, "Add Party Initiated", nullptr},
    {6, 6, "Add Party Received", nullptr},
    {10, 10, "Active", nullptr},
    {11, 11, "Drop Party Initiated", nullptr},
    {12, 12, "Drop Party Received", nullptr},
};
// clang-format on

constexpr VT kExplicitVpci[] = {
    {0x08, 0x08, "explicit indication of VPCI", nullptr},
};

constexpr VT kExclusive[] = {
    {0, 0, "exclusive VPCI; exclusive VCI", " exclVPCI;exclVCI"},
};

// The gap between 4 and 255 is deliberate in the lookup: class values 5 to 254 have no text here.
constexpr VT kQosClass[] = {
    {0, 0, "QoS class 0 - Unspecified QoS", " QoS:0"},
    {1, 1, "QoS class 1", " QoS:1"},
    {2, 2, "QoS class 2", " QoS:2"},
    {3, 3, "QoS class 3", " QoS:3"},
    {4, 4, "QoS class 4", " QoS:4"},
    {255, 255, "Reserved by ITU-T for future indications of parameterized QoS", " QoS:Res"},
};

// BCOB-X is the one class with bit 5 (0x10) set, and ForumBearerCapability tests that same bit to
// decide whether octet 5a is read. A new class with this bit set would take that path too.
constexpr VT kBearerClass[] = {
    {0x01, 0x01, "BCOB-A", " BCOB-A"},
    {0x02, 0x02, "BCOB-C", " BCOB-C"},
    {0x10, 0x10, "BCOB-X", " BCOB-X"},
};

// Keys are the octet masked with 0x1C and not shifted down, so bits 5-3 equal to 001 appear as
// 0x04 and 010 as 0x08.
constexpr VT kTrafficType[] = {
    {0x00, 0x00, "no indication", " NoInd"},
    {0x04, 0x04, "constant bit rate", " CBR"},
    {0x08, 0x08, "variable bit rate", " VBR"},
};

constexpr VT kRepeat[] = {
    {2, 2, "prioritized list for selecting one possibility (descending order of priority)", "prio"},
};

// Keys keep their place under mask 0x70, so type 001 is 0x10. ForumPartyNumber compares against
// the same unshifted values.
constexpr VT kTypeOfNumber[] = {
    {0x00, 0x00, "unknown", nullptr},
    {0x10, 0x10, "international number", nullptr},
};

constexpr VT kSubaddressType[] = {
    {0x00, 0x00, "NSAP (Rec. X.213/ISO/IEC 8348)", nullptr},
    {0x10, 0x10, "ATM Endsystem Address", nullptr},
};

constexpr VT kNetworkType[] = {
    {0x20, 0x20, "national network identification", nullptr},
};

constexpr VT kNetworkPlan[] = {
    {1, 1, "Carrier Identification Code", nullptr},
};

constexpr VT kRestartClass[] = {
    {0, 0, "indicated virtual channel", "IndVC"},
    {2, 2, "all virtual channels controlled by the Layer 3 which sends the RESTART message", "All VCs by Lay3"},
};

// Passed to SubfieldLoop together with std::size, so the count follows the list when an identifier
// is added. The decoding of each subfield is left to ProtocolOutputATMTrafficDescriptor.
constexpr uint8_t kTrafficIds[] = {0x82, 0x83, 0x84, 0x85, 0x88, 0x89, 0x90, 0x91, 0xA0, 0xA1, 0xB0, 0xB1, 0xBE};

} // namespace

uint16_t Q2931::ProtocolOutputForumInfoElemName(uint8_t id, uint16_t close, uint16_t codeset, uint16_t pad) {
    // Outside codeset 0 the function leaves here, so the coding standard check below never applies
    // to those elements.
    if (codeset != 0) return NameFrom(kForumShifts, id, close, pad);
    const uint16_t result = NameFrom(kForumElements, id, close, pad);
    // Comes after NameFrom so that the remark follows the element name. It is compared unshifted,
    // 0x60 being bits 7 and 6 both set. Cause (0x08) and traffic descriptor (0x59) are exempt;
    // 0x5A, for instance, gets the remark. The returned value is not affected.
    if (CurrentCodingStandard == 0x60 && id != 0x08 && id != 0x59) Detail(" wrong Coding Standard");
    return result;
}

uint16_t Q2931::ProtocolOutputForumInfoElemContent(const uint8_t* m, uint16_t pos, uint16_t length, uint8_t id,
                                                   uint16_t codeset) {
    // The decoders read their first octet without checking, so null and empty input must end here.
    // A result of 0 is ambiguous: it also stands for an unknown element and for a locking shift to
    // codeset 0.
    if (!m || length == 0) return 0;
    const ElementRow* r = nullptr;
    // The codeset decides what an id means: 0x5A is a connection identifier in codeset 0 but has
    // no row in any other, where it falls through to the plain octet listing.
    if (codeset != 0) {
        for (const ElementRow& row : kForumShifts)
            if (row.id == id) r = &row;
    } else {
        r = ls::FindSorted(kForumElements, kIdOf, id);
    }
    if (!r) {
        AddOctetLines(m + pos, length);
        return 0;
    }
    // The decoder's result is handed up unchanged, which is how a codeset number from a shift
    // reaches the caller. CallSide goes to every decoder; the two shift functions in this set
    // ignore it.
    return r->decode(*this, m, pos, length, uint16_t(CallSide));
}

void Q2931::ForumCallState(const uint8_t* m, uint16_t pos, uint16_t length) {
    static const char* const kSides[3] = {" N", " U", " R"};
    CallStateOf(*this, m, pos, length, kSides, kCallStates, std::size(kCallStates));
}

void Q2931::ForumEndpointReference(const uint8_t* m, uint16_t pos, uint16_t length) {
    Walk w(*this, m, pos, length);
    AddOctetBits(w.cur(), 0, "     Endpoint Reference Type: ");
    LineAppendDecimal(uint32_t(w.cur()), 1);
    CloseLine();
    // Each failed MoveOn ends the decoding, so a shortened element still shows the fields that
    // were present.
    if (!w.MoveOn()) return;
    const uint8_t o6 = w.cur();
    AddOctetBits(o6, 1, "     octet 6");
    SingleBit(o6, 8, "      Endpoint Reference Flag: ",
              "The message is sent to the side that originates the endpoint reference",
              "The message is sent from the side that originates the endpoint reference");
    AddBitRange(o6, 7, 1, 1, "      (Endpoint Reference Identifier Value)");
    if (!w.MoveOn()) return;
    const uint8_t o7 = w.cur();
    AddOctetBits(o7, 0, "     Endpoint Reference Identifier Value: ");
    // The value has 15 bits: seven from octet 6, whose top bit is the flag and is masked off, and
    // eight from octet 7. With 0x81 and 0x02 this gives 1 * 256 + 2 = 258.
    LineAppendDecimal(uint32_t((o6 & 0x7F) << 8 | o7), 1);
    CloseLine();
    w.Tail();
}

void Q2931::ForumEndpointState(const uint8_t* m, uint16_t pos, uint16_t length) {
    // The bit range 6 to 1 and the mask 0x3F describe the same field and have to be changed
    // together.
    OneField(*this, m, pos, length, false, 6, 1, "      Endpoint Reference Party-state: ", 0x3F, kPartyStates);
}

void Q2931::ForumTrafficDescriptor(const uint8_t* m, uint16_t pos, uint16_t length) {
    SubfieldLoop(*this, m, pos, length, kTrafficIds, std::size(kTrafficIds), &Q2931::ProtocolOutputATMTrafficDescriptor,
                 true, true);
}

void Q2931::ForumConnectionIdentifier(const uint8_t* m, uint16_t pos, uint16_t length) {
    Walk w(*this, m, pos, length);
    const uint8_t o5 = w.cur();
    w.OctetLine("     octet 5");
    BitsTokenAndText(*this, o5, 5, 4, "      ", 0x18, kExplicitVpci, "VP-associated signalling ");
    BitsTokenAndText(*this, o5, 3, 1, "      Preferred/exclusive: ", 0x07, kExclusive);
    // Octet 5 was copied and decoded before this step. VPCI and then VCI follow in the order they
    // are coded, and a failure at any stage skips the rest.
    if (!w.ExtensionOctets()) return;
    if (!VpciLines(w, false)) return;
    CloseLine();
    uint32_t vci = 0;
    if (!VciLines(w, vci)) return;
    // Tested from the top down, so the second test needs only its lower bound: 40 is assignable,
    // 18 is reserved by the ATM Forum and 5 by ITU-T. Only the reserved ranges add a note to the
    // summary.
    if (vci >= 32) {
        CloseLine();
        DetailClose("      Available for assignment by these procedures. Some values in this range may not be "
                    "available for use.",
                    9);
    } else if (vci >= 16) {
        Summary("Res.ATM Forum");
        DetailClose("Reserved by ATM Forum");
    } else {
        Summary("Res.ITU-T");
        DetailClose("Reserved by ITU-T");
    }
    w.Tail();
}

void Q2931::ForumQualityOfService(const uint8_t* m, uint16_t pos, uint16_t length) {
    QosClasses(*this, m, pos, length, kQosClass, std::size(kQosClass));
}

void Q2931::ForumBearerCapability(const uint8_t* m, uint16_t pos, uint16_t length) {
    Walk w(*this, m, pos, length);
    const uint8_t o5 = w.cur();
    w.OctetLine("     octet 5");
    BitsTokenAndText(*this, o5, 5, 1, "      Bearer class: ", 0x1F, kBearerClass);
    // Octet 5a is read only if bit 8 is clear, meaning the octet group continues, and bit 5 is
    // set. So 0x10 leads to it, while 0x90 and 0x01 do not.
    if (!(o5 & 0x80) && (o5 & 0x10)) {
        if (!w.MoveOn()) return;
        const uint8_t o5a = w.cur();
        w.OctetLine("     octet 5a");
        AddBitRange(o5a, 5, 3, 0, "      Traffic type: ");
        Summary(" TrafType:");
        TokenAndText(*this, o5a, 0x1C, kTrafficType);
        BitsTokenAndText(*this, o5a, 2, 1, "      Timing requirements: ", 0x03, kTimingRequirements);
    }
    if (!w.ExtensionOctets()) return;
    // Has to follow the extension step, since octet 6 begins only after the whole octet 5 group.
    ProtocolOutputBBCOctet6(m, pos, length);
    w.Tail();
}

void Q2931::ForumRepeatIndicator(const uint8_t* m, uint16_t pos, uint16_t length) {
    OneField(*this, m, pos, length, true, 4, 1, "      Broadband repeat indicator: ", 0x0F, kRepeat);
}

void Q2931::ForumPartyNumber(const uint8_t* m, uint16_t pos, uint16_t length) {
    Walk w(*this, m, pos, length);
    const uint8_t o5 = w.cur();
    w.OctetLine("     octet 5");
    BitsTokenAndText(*this, o5, 7, 5, "      Type of number: ", 0x70, kTypeOfNumber);
    AddBitRange(o5, 4, 1, 0, "      Addressing/numbering plan identification: ");
    const uint8_t plan = o5 & 0x0F;
    const uint8_t type = o5 & 0x70;
    // Each known plan accepts one type of number: E.164 needs international (0x10), an ATM address
    // needs unknown (0). Thus 0x91 and 0x82 pass, while 0x81 gets the remark. A mismatch is only
    // reported, and decoding goes on. Other plans are shown as a number with no type check.
    if (plan == 1) {
        Detail("ISDN numbering plan (Recommendation E.164)");
        if (type != 0x10) DetailClose(" Wrong Type of Number");
        else CloseLine();
    } else if (plan == 2) {
        Detail("ATM Endsystem Address");
        if (type != 0) DetailClose(" Wrong Type of Number");
        else CloseLine();
    } else {
        AddValueText("", o5, 0x0F, ValueNumbers::kHexAndDecimal);
    }
    // A clear bit 8 announces octet 5a with the presentation and screening indicators; when it is
    // set, the address follows directly.
    if (!(o5 & 0x80)) {
        if (!w.MoveOn()) return;
        const uint8_t o5a = w.cur();
        w.OctetLine("     octet 5a");
        OutputPresentationIndicator(o5a);
        OutputScreeningIndicator(o5a);
    }
    if (!w.ExtensionOctets()) return;
    // An ATM Endsystem Address is binary, so it is left to Tail and not printed as characters.
    // Every other plan, including unknown ones, goes on to the IA5 output.
    if (plan == 2) return w.Tail();
    // Starts one octet after pos and stops before w.end: with pos 10 and w.end 20 it covers the
    // nine octets 11 to 19.
    OutputIA5Run(m + pos + 1, uint16_t(w.end - pos - 1));
    pos = uint16_t(w.end - 1);
}

void Q2931::ForumPartySubaddress(const uint8_t* m, uint16_t pos, uint16_t length) {
    // Only the type in bits 7-5 is looked up here; the keys in the table are unshifted, as the
    // mask 0x70 requires.
    OneField(*this, m, pos, length, false, 7, 5, "      Type of sub-address: ", 0x70, kSubaddressType);
}

void Q2931::ForumTransitNetwork(const uint8_t* m, uint16_t pos, uint16_t length) {
    Walk w(*this, m, pos, length);
    const uint8_t o5 = w.cur();
    AddOctetBits(o5, 1, "     octet 5");
    // Both fields come from the one octet: 0xA1 gives type 0x20, national, and plan 1, Carrier
    // Identification Code.
    BitsTokenAndText(*this, o5, 7, 5, "      Type of network identification: ", 0x70, kNetworkType);
    BitsTokenAndText(*this, o5, 4, 1, "      Network identification plan: ", 0x0F, kNetworkPlan);
    if (!w.ExtensionOctets()) return;
    // The carrier code is whatever remains up to w.end, so its length is taken from the element
    // and not assumed.
    OutputPrintableRun(m + pos + 1, uint16_t(w.end - pos - 1), "     IA5: ", 9);
    pos = uint16_t(w.end - 1);
}

void Q2931::ForumRestartIndicator(const uint8_t* m, uint16_t pos, uint16_t length) {
    // Classes other than 0 and 2 have no row in kRestartClass.
    OneField(*this, m, pos, length, true, 3, 1, "      Class: ", 0x07, kRestartClass);
}
