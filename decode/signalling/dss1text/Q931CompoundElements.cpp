// Decoders of the compound Q.931 elements that DSS1 and DSS2 share. Each walks
// the element octet by octet; `pos` is the octet in hand and `end` one past the
// last octet of the contents, so nothing outside them is ever read.
#include "Q931InfoElem.h"
#include "Q931Walk.h"

using VT = Q931InfoElem::ValueText;

namespace {

using Walk = Q931Walk;

// Layer 1 octets 5 to 5d of bearer capability and low layer compatibility.
// Returns false when the contents end.
bool LayerOne(Walk& w, uint16_t capability, bool lowLayer) {
    // On entry the walk still stands on the last octet of the group before, and the caller has
    // only peeked at octet 5. That is why the function starts with MoveOn before it reads cur.
    Q931InfoElem& d = w.d;
    if (!w.MoveOn()) return false;
    w.OctetLine();
    const uint8_t o5 = w.cur();
    d.AddBitRange(o5, 7, 6, 1, "      Layer 1 identification");
    const uint16_t protocol = d.OutputUserLayer1Protocol(o5);
    if (!w.Step()) return false;
    // Octets 5a to 5d are decoded only for these pairs of transfer capability and layer 1
    // protocol. Capability 0x08 with protocol 1 qualifies, while 0x08 with protocol 2 does not. In
    // the second case any further octets of the group are left to ListWhileExtended at the end.
    const bool rateAdaption = (capability == 0x08 && (protocol == 1 || protocol == 7 || protocol == 8)) ||
                              (capability == 0x10 && (protocol == 2 || protocol == 3));
    // Bit 8 is the extension bit of Q.931: clear means that another octet of the same group
    // follows, set means that this one is the last. The same test on 0x80 decides about each
    // optional octet in these decoders.
    if (!(o5 & 0x80) && rateAdaption) {
        if (!w.MoveOn()) return false;
        w.OctetLine();
        const uint8_t o5a = w.cur();
        d.SingleBit(o5a, 7, "      Synchronous/Asynchronous: ", "Asynchronous", "Synchronous");
        d.SingleBit(o5a, 6, "      Negotiation: ", "In-band negotiation possible", "In-band negotiation not possible");
        d.OutputUserRate(o5a);
        if (!w.Step()) return false;
        // The layout of octet 5b depends on the protocol, so protocols 1 and 8 each have a branch
        // of their own. For the other protocols let in by rateAdaption (2, 3 and 7) no 5b is
        // decoded and the walk stays on 5a.
        if (!(o5a & 0x80) && protocol == 1) {
            if (!w.MoveOn()) return false;
            w.OctetLine();
            const uint8_t o = w.cur();
            d.OutputIntermediateRate(o);
            d.SingleBit(o, 5, "      Network independent clock (NIC) on transmission(Tx) : ",
                        "Required to send data with network independent clock",
                        "Not required to send data with network independent clock");
            d.SingleBit(o, 4, "      Network independent clock (NIC) on reception (Rx): ",
                        "Can accept data with network independent clock (i.e. sender does support this optional "
                        "procedure)",
                        "Cannot accept data with network independent clock (i.e. sender does not support this "
                        "optional procedure)");
            d.SingleBit(
                o, 3, "      Flow control on transmission (Tx): ", "Required to send data with flow control mechanism",
                "Not required to send data with flow control mechanism");
            d.SingleBit(o, 2, "      Flow control on reception (Rx): ",
                        "Can accept data with flow control mechanism (i.e. sender does support this optional "
                        "procedure)",
                        "Cannot accept data with flow control mechanism (i.e. sender does not support this optional "
                        "procedure)");
            if (!w.Step()) return false;
        } else if (!(o5a & 0x80) && protocol == 8) {
            if (!w.MoveOn()) return false;
            w.OctetLine();
            const uint8_t o = w.cur();
            d.SingleBit(o, 7, "      Rate adaption header ", "included", "not included");
            d.SingleBit(o, 6, "      Multiple frame establishment ", "supported",
                        "not supported. Only UI frames allowed");
            d.SingleBit(o, 5, "      Mode of operation: ", "Protocol sensitive mode of operation",
                        "Bit transparent mode of operation");
            d.SingleBit(o, 4, "      Logical link identifier negotiation: ", "Full protocol negotiation",
                        "Default, LLI = 256 only");
            d.SingleBit(o, 3, "      Assignor/assignee: ", "Message originator is 'Assignor only'",
                        "Message originator is 'Default assignee'");
            // Only the wording for out-of-band negotiation differs between the two elements. Low
            // layer compatibility names the temporary signalling connection as well.
            d.SingleBit(o, 2,
                        "      In-band/out-band negotiation: ", "Negotiation is done in-band using logical link zero",
                        lowLayer ? "Negotiation is done with USER INFORMATION messages on a temporary signalling "
                                   "connection"
                                 : "Negotiation is done with USER INFORMATION messages");
            if (!w.Step()) return false;
        }
        // Tests the octet in hand, not o5a, because the last one read may be either 5a or 5b. Step
        // does not change cur; only MoveOn does. After a 5b its own extension bit decides whether
        // 5c follows, and without a 5b the bit of 5a does.
        if (!(w.cur() & 0x80)) {
            if (!w.MoveOn()) return false;
            w.OctetLine();
            const uint8_t o5c = w.cur();
            d.OutputStopBits(o5c);
            d.OutputDataBits(o5c);
            d.OutputParity(o5c);
            if (!w.Step()) return false;
            if (!(o5c & 0x80)) {
                if (!w.MoveOn()) return false;
                w.OctetLine();
                const uint8_t o5d = w.cur();
                d.SingleBit(o5d, 7, "      Mode duplex: ", "Full duplex", "Half duplex");
                d.OutputModemType(o5d);
                if (!w.Step()) return false;
            }
        }
    }
    // Takes the octets that still belong to the group but were not decoded above, either because
    // rate adaption does not apply or because 5d itself has bit 8 clear. The result tells the
    // caller whether there is anything left for layers 2 and 3.
    return w.ListWhileExtended();
}

// Octets 3 to 4b and the rate multiplier, common to bearer capability and low
// layer compatibility; returns false when the element is done.
bool InformationTransfer(Walk& w, bool lowLayer, uint16_t& capability, uint8_t& mode) {
    // capability and mode are outputs, filled in as their octets are reached. After a false return
    // they may still hold the caller's initial values, so they are meaningful only when the
    // function returns true.
    Q931InfoElem& d = w.d;
    w.OctetLine();
    const uint8_t o3 = w.cur();
    // A result of 0 means that the layouts below are not applied to this element. The rest goes to
    // Tail, and false then tells the caller that the element is done, not that decoding failed.
    if (d.OutputCodingStandard(o3) == 0) {
        w.Tail();
        return false;
    }
    capability = d.OutputTransferCapability(o3);
    // The negotiation indicator in the octet after octet 3 is decoded for low layer compatibility
    // only. For bearer capability any extension octets here are passed over to ExtensionRun.
    if (lowLayer) {
        if (!w.Step()) return false;
        if (!(o3 & 0x80)) {
            if (!w.MoveOn()) return false;
            w.OctetLine();
            d.SingleBit(w.cur(), 7, "      Negotiation indicator: ", "Out-band negotiation possible",
                        "Out-band negotiation not possible");
            if (!w.Step()) return false;
            if (!w.ListWhileExtended()) return false;
        }
    } else if (!w.ExtensionRun()) {
        return false;
    }
    if (!w.MoveOn()) return false;
    w.OctetLine();
    const uint8_t o4 = w.cur();
    // The mode is needed three times: to interpret the rate in octet 4, to interpret the rate in
    // octet 4b, and to decide whether a rate multiplier follows.
    mode = uint8_t(d.OutputTransferMode(o4));
    d.OutputTransferRate(o4, mode);
    if (!w.Step()) return false;
    if (!(o4 & 0x80)) {
        if (!w.MoveOn()) return false;
        w.OctetLine();
        const uint8_t o4a = w.cur();
        d.OutputStructure(o4a, o4);
        d.OutputConfiguration(o4a);
        d.OutputEstablishment(o4a);
        if (!w.Step()) return false;
        if (!(o4a & 0x80)) {
            if (!w.MoveOn()) return false;
            w.OctetLine();
            d.OutputSymmetry(w.cur());
            d.OutputTransferRate(w.cur(), mode);
            if (!w.ExtensionRun()) return false;
        }
    }
    // The multiplier has no extension bit announcing it; its presence follows from octet 4. Bits 5
    // and 4 must both be set and the mode must be 0. An octet 4 of 0x98 passes, since 0x98 & 0x18
    // is 0x18, while 0x90 gives 0x10 and does not. The saved o4 is tested because cur may by now
    // be 4a or 4b.
    if ((o4 & 0x18) == 0x18 && mode == 0x00) {
        if (!w.MoveOn()) return false;
        w.OctetLine();
        d.AddBitRange(w.cur(), 7, 1, 0, "      Rate multiplier:");
        // The mask removes the extension bit from the number, so an octet of 0x86 prints as 6.
        d.LineAppendDecimal(w.cur() & 0x7F, 3, " ");
        d.CloseLine();
        if (!w.ExtensionRun()) return false;
    }
    return true;
}

// Looks at the next octet without taking it, so a layer that is absent costs nothing and the octet
// stays available for the next test. Bits 7 and 6 name the layer: 0x20 for layer 1, 0x40 for layer
// 2, 0x60 for layer 3. An octet 0xA3 gives 0xA3 & 0x60 = 0x20 and so starts layer 1. HasNext must
// be asked first, because at the end of the contents there is no next octet to read.
bool NextIsLayer(const Walk& w, uint8_t bits76) { return w.HasNext() && (w.next() & 0x60) == bits76; }

// The first two numbers of a row are the lowest and highest value it covers, equal for a single
// value. They are compared with the octet after masking but without shifting, so bits 7 and 6
// appear here as 0x20 and 0x40, not as 1 and 2.
constexpr VT kL2Mode[] = {
    {0x20, 0x20, "Normal mode of operation", nullptr},
    {0x40, 0x40, "Extended mode of operation", nullptr},
};
// Covers just the value 0 of the two-bit field; 1 to 3 have no text here.
constexpr VT kQ933Use[] = {
    {0, 0, "For use when the coding defined in Recommendation Q.933 is not used", nullptr},
};
constexpr VT kL3Mode[] = {
    {0x20, 0x20, "Normal packet sequence numbering", nullptr},
    {0x40, 0x40, "Extended packet sequence numbering", nullptr},
};
// The code is the power of two of the size: 4 stands for 16 octets, 7 for 128 and 12 for 4096.
constexpr VT kPacketSize[] = {
    {4, 4, "Default packet size 16 octets", nullptr},     {5, 5, "Default packet size 32 octets", nullptr},
    {6, 6, "Default packet size 64 octets", nullptr},     {7, 7, "Default packet size 128 octets", nullptr},
    {8, 8, "Default packet size 256 octets", nullptr},    {9, 9, "Default packet size 512 octets", nullptr},
    {10, 10, "Default packet size 1024 octets", nullptr}, {11, 11, "Default packet size 2048 octets", nullptr},
    {12, 12, "Default packet size 4096 octets", nullptr},
};

// clang-format off
constexpr VT kHighLayer[] = {
    {0x01, 0x01, " Telephony", " Tel"},
    {0x04, 0x04, " Facsimile Group 2/3 (Recommendation F.182)", " F2/3"},
    {0x21, 0x21, " Facsimile Group 4 Class I (Recommendation F.184)", " F4CI"},
    {0x24, 0x24,
     " Teletex service, basic and mixed mode of operation (Recommendation F.230) and facsimile service Group 4, "
     "Classes II and III (Recommendation F.184)",
     " TelSer F4CII/III"},
    {0x28, 0x28, " Teletex service, basic and processable mode of operation (Recommendation F.220)", " TelSer"},
    {0x31, 0x31, " Teletex service, basic mode of operation (Recommendation F.200)", " TelSer"},
    {0x32, 0x32, " Syntax based Videotex (Recommendation F.300 and T.102)", " SyntVid"},
    {0x33, 0x33, " International Videotex interworking via gateways or interworking units (Recommendations F.300 "
                 "and T.101)",
     " IntVid"},
    {0x35, 0x35, " Telex service (Recommendation F.60)", " TelexSer"},
    {0x38, 0x38, " Message Handling Systems (MHS) (X.400 - Series Recommendations)", " MHS"},
    {0x41, 0x41, " OSI application (X.200 - Series Recommendations)", " OSI"},
    {0x42, 0x42, " FTAM Application (ETS 300 388)", " FTAM"},
    {0x5E, 0x5E, " Reserved for maintenance", " Maint"},
    {0x5F, 0x5F, " Reserved for management", " Mana"},
    {0x60, 0x60, " Videotelephony (Recommendations F.720 and F.721)", " Videotel"},
    {0x61, 0x61, " Videoconferencing (Recommendations F.730)", " Videoconf"},
    {0x62, 0x62, " Audiographic conferencing (Recommendations F.710 and F.711)", " AudiographConf"},
    {0x63, 0x67, " Reserved for audiovisual services (F.700 - Recommendations Series)", " ResAudioVis"},
    {0x68, 0x68, " Multimedia services (F.700)", " MmServ"},
    {0x69, 0x6F, " Reserved for audiovisual services (F.700 - Recommendations Series)", " ResAudioVis"},
    {0x7F, 0x7F, " Reserved", " Res"},
};
// clang-format on

constexpr VT kExtendedHighLayer[] = {
    {0x01, 0x01, " Capability set of initial channel of H.221", " Cap init H221"},
    {0x02, 0x02, " Capability set of subsequent channel of H.221", " Cap sub H221"},
    {0x21, 0x21, " Capability set of initial channel associated with an active 3,1 kHz audio or speech call",
     " Cap init speech"},
};

// clang-format off
constexpr VT kProgress[] = {
    {1, 1, "Call is not end-to-end ISDN; further call progress information may be available in-band",
     "CallNotETEISDN"},
    {2, 2, "Destination address is non ISDN", "DestNonISDN"},
    {3, 3, "Origination address is non ISDN", "OrigNonISDN"},
    {4, 4, "Call has returned to the ISDN", "CallRetISDN"},
    {5, 5, "Interworking has occurred and has resulted in a telecommunication service change", "InterTSC"},
    {8, 8, "In-band information or an appropriate pattern now available", "InBandAvail"},
};
// clang-format on

constexpr VT kNotification[] = {
    {0x00, 0x00, "User suspended", "UserSusp"},
    {0x01, 0x01, "User resumed", "UserRes"},
    {0x02, 0x02, "Bearer service change", "BSC"},
    {0x03, 0x03, "Discriminator for BER encoded notification extension (ASN.1)", "ASN.1"},
    {0x04, 0x04, "Call completion delay", "CallCompDelay"},
    {0x42, 0x42, "Conference establish", "ConfEst"},
    {0x43, 0x43, "Conference disconnected", "ConfDis"},
    {0x44, 0x44, "Other party added", "OPA"},
    {0x45, 0x45, "Isolated", "Iso"},
    {0x46, 0x46, "Reattached", "Reatt"},
    {0x47, 0x47, "Other party isolated", "OPI"},
    {0x48, 0x48, "Other party reattached", "OPR"},
    {0x49, 0x49, "Other party split", "OPS"},
    {0x4A, 0x4A, "Other party disconnected", "OPD"},
    {0x4B, 0x4B, "Conference floating", "ConfFloat"},
    {0x4C, 0x4C, "Conference disconnected, preemption", "ConfDis"},
    {0x4F, 0x4F, "Conference floating, served user preempted", "ConfFloatSUP"},
    {0x60, 0x60, "Call is a waiting call", "CallWaitCall"},
    {0x68, 0x68, "Diversion activated", "DivAct"},
    {0x69, 0x69, "Call transferred, alerting", "CT, alert"},
    {0x6A, 0x6A, "Call transferred, active", "CT, active"},
    {0x6E, 0x6E, "Reserved charging", "ResCharg"},
    {0x79, 0x79, "Remote hold", "RemHold"},
    {0x7A, 0x7A, "Remote retrieval", "RemRetr"},
    {0x7B, 0x7B, "Call is diverting", "CallDiv"},
};

// The type is matched in place under the mask 0x70, so the rows carry 0x20 and 0x30 where the
// three-bit field itself would read 2 and 3.
constexpr VT kNetworkIdType[] = {
    {0x00, 0x00, "user specified", nullptr},
    {0x20, 0x20, "national network identification", nullptr},
    {0x30, 0x30, "international network identification", nullptr},
};
// Matched under the mask 0x0F. Plan 2 and the plans above 3 have no row.
constexpr VT kNetworkIdPlan[] = {
    {0, 0, "Unknown", nullptr},
    {1, 1, "Carrier Identification Code", nullptr},
    {3, 3, "Data network identification code (Recommendation X.121)", nullptr},
};

// The element's layer 2 and layer 3 octets and its tail.
void UpperLayers(Walk& w, bool lowLayer) {
    // Layer 2 is looked for before layer 3, and each may be missing. The order is fixed: once the
    // layer 3 test has been made, a layer 2 octet is no longer recognised and goes to Tail with
    // whatever else is left. The early returns are taken when the contents run out, so there is
    // nothing for Tail to show then.
    Q931InfoElem& d = w.d;
    if (NextIsLayer(w, 0x40)) {
        // The result can be ignored because NextIsLayer has just confirmed that there is a next
        // octet.
        w.MoveOn();
        w.OctetLine();
        const uint8_t o6 = w.cur();
        d.AddBitRange(o6, 7, 6, 1, "      Layer 2 identification");
        const uint16_t protocol = d.OutputUserLayer2Protocol(o6);
        // Bearer capability gets no decoding of the octets after the layer 2 identification; the
        // octets 6a and 6b below are read for low layer compatibility only.
        if (!lowLayer) {
            if (!w.ExtensionRun()) return;
        } else {
            if (!w.Step()) return;
            if (!(o6 & 0x80)) {
                // The protocol selects the layout of octet 6a. The first group of cases shares a
                // mode octet with an optional window size behind it, and 16 carries user-specified
                // information. For any other protocol nothing is read here, and the extension
                // octets are listed undecoded after the switch.
                switch (protocol) {
                case 2:
                case 6:
                case 7:
                case 9:
                case 10:
                case 11:
                case 13:
                case 14:
                case 17: {
                    if (!w.MoveOn()) return;
                    w.OctetLine("     octet for CCITT codings");
                    const uint8_t o6a = w.cur();
                    // Two separate fields of one octet. With 0xA0, the mask 0x60 leaves 0x20,
                    // normal mode, and the mask 0x03 leaves 0. Bit 8 is set, so no window size
                    // follows.
                    d.Field(o6a, 7, 6, "      Mode of operation: ", 0x60, kL2Mode);
                    d.Field(o6a, 2, 1, "      Q.933 use: ", 0x03, kQ933Use);
                    if (!w.Step()) return;
                    if (!(o6a & 0x80)) {
                        if (!w.MoveOn()) return;
                        w.OctetLine();
                        d.AddBitRange(w.cur(), 7, 1, 0, "      Window size (k): ");
                        w.Number7(w.cur());
                        if (!w.Step()) return;
                    }
                    break;
                }
                case 16:
                    if (!w.MoveOn()) return;
                    d.AddOctetBits(w.cur(), 0, "     octet: User specified layer 2 protocol information: ");
                    if (!(w.cur() & 0x80)) d.AddBitRange(w.cur(), 8, 8, 1, "      With extension");
                    w.Number7(w.cur());
                    if (!w.Step()) return;
                    break;
                default: break;
                }
            }
            // Reached from all the cases above, including those that read nothing, so that
            // leftover extension octets of layer 2 are used up before the next octet is tested for
            // layer 3.
            if (!w.ListWhileExtended()) return;
        }
    }
    if (NextIsLayer(w, 0x60)) {
        w.MoveOn();
        w.OctetLine();
        const uint8_t o7 = w.cur();
        d.AddBitRange(o7, 7, 6, 1, "      Layer 3 identification");
        const uint16_t protocol = d.OutputUserLayer3Protocol(o7);
        if (!lowLayer) {
            if (!w.ExtensionRun()) return;
        } else {
            if (!w.Step()) return;
            if (!(o7 & 0x80)) {
                // These three protocols share a chain of up to three octets: mode, default packet
                // size, window size. Each is read only if the one before has bit 8 clear. A packet
                // size octet of 0x87 gives 7, which is 128 octets, and its set bit 8 ends the
                // chain before the window size.
                if (protocol == 6 || protocol == 7 || protocol == 8) {
                    if (!w.MoveOn()) return;
                    w.OctetLine("     octet for CCITT codings");
                    const uint8_t o7a = w.cur();
                    d.Field(o7a, 7, 6, "      Mode of operation: ", 0x60, kL3Mode);
                    if (!w.Step()) return;
                    if (!(o7a & 0x80)) {
                        if (!w.MoveOn()) return;
                        w.OctetLine();
                        const uint8_t o7b = w.cur();
                        d.Field(o7b, 4, 1, "      Default packet size: ", 0x0F, kPacketSize);
                        if (!w.Step()) return;
                        if (!(o7b & 0x80)) {
                            if (!w.MoveOn()) return;
                            w.OctetLine("     octet: Packet window size: ");
                            w.Number7(w.cur());
                            if (!w.Step()) return;
                        }
                    }
                } else if (protocol == 16) {
                    if (!w.MoveOn()) return;
                    d.AddOctetBits(w.cur(), 0,
                                   "     octet 7a for user protocol: User specified layer 3 protocol information");
                    w.Number7(w.cur());
                    if (!w.Step()) return;
                }
            }
            if (!w.ListWhileExtended()) return;
        }
    }
    w.Tail();
}

// The common path of both elements: octets 3 and 4 first, then the optional layers in ascending
// order. position and remaining are the caller's own variables, handed to the walk by reference.
// The test for null or empty contents must precede the walk, since the first octet is read without
// another check.
void TransferElement(Q931InfoElem& d, const uint8_t* content, uint16_t& position, uint16_t& remaining, bool lowLayer) {
    if (!content || remaining == 0) return;
    Walk w(d, content, position, remaining);
    uint16_t capability = 0;
    uint8_t mode = 0;
    if (!InformationTransfer(w, lowLayer, capability, mode)) return;
    // Layer 1 needs the capability found in octet 3 to know whether its rate adaption octets
    // apply. If the layer is absent the decode goes straight on to the upper layers; if it is
    // present but uses up the contents, the decode ends here.
    if (NextIsLayer(w, 0x20) && !LayerOne(w, capability, lowLayer)) return;
    UpperLayers(w, lowLayer);
}

} // namespace

void Q931InfoElem::OutputBearerCapability(const uint8_t* content, uint16_t& position, uint16_t& remaining) {
    TransferElement(*this, content, position, remaining, false);
}

// Passing true turns on what this element has beyond bearer capability: the negotiation indicator
// after octet 3 and the detailed octets behind the layer 2 and layer 3 identifications.
void Q931InfoElem::OutputLowLayerCompatibility(const uint8_t* content, uint16_t& position, uint16_t& remaining) {
    TransferElement(*this, content, position, remaining, true);
}

void Q931InfoElem::OutputHighLayerCompatibility(const uint8_t* content, uint16_t& position, uint16_t& remaining) {
    if (!content || remaining == 0) return;
    Walk w(*this, content, position, remaining);
    w.OctetLine();
    const uint8_t o3 = w.cur();
    if (OutputCodingStandard(o3) == 0) return w.Tail();
    // Bits 5 to 3 are compared in place. For 0x91, the mask 0x1C leaves 0x10, the one
    // interpretation that has a text; other values are printed as numbers.
    if ((o3 & 0x1C) == 0x10) {
        AddBitsLine(o3, 5, 3, "      Interpretation:",
                    " First (primary or only) high layer characteristics identification (in octet) to be used in "
                    "the call");
    } else {
        AddBitRange(o3, 5, 3, 0, "      Interpretation:");
        AddValueText("", o3, 0x1C, ValueNumbers::kHexAndDecimal);
    }
    // Octet 4 is decoded only under this presentation method, because kHighLayer describes its
    // values for that profile. With another method the remaining octets go to Tail unnamed.
    const bool profile = (o3 & 0x03) == 1;
    if (profile) {
        AddBitsLine(o3, 2, 1, "      Presentation method of protocol profile: ",
                    "High layer protocol profile (without specification of attributes)");
    } else {
        AddBitRange(o3, 2, 1, 0, "      Presentation method of protocol profile: ");
        AddValueText("", o3, 0x03, ValueNumbers::kHexAndDecimal);
    }
    if (!w.ExtensionRun()) return;
    if (profile) {
        if (!w.MoveOn()) return;
        w.OctetLine();
        const uint8_t o4 = w.cur();
        Field(o4, 7, 1, "      High layer characteristics identification:", 0x7F, kHighLayer);
        if (!w.Step()) return;
        if (!(o4 & 0x80)) {
            // The comparison needs no mask, because bit 8 of o4 is known to be clear in this
            // branch. The four values are the videotelephony, videoconferencing, audiographic and
            // multimedia rows of kHighLayer, and for them octet 4a has its own table. For other
            // values the extension octets are listed undecoded.
            if (o4 == 0x60 || o4 == 0x61 || o4 == 0x62 || o4 == 0x68) {
                if (!w.MoveOn()) return;
                AddOctetBits(w.cur(), 1, "     octet");
                AddBitRange(w.cur(), 7, 1, 0, "      Extended high layer characteristics identification:");
                Summary(" Ehlc");
                ShowValue(w.cur(), 0x7F, kExtendedHighLayer);
                if (!w.Step()) return;
            } else if (!w.ListWhileExtended()) {
                return;
            }
        }
    }
    w.Tail();
}

void Q931InfoElem::OutputProgressIndicator(const uint8_t* content, uint16_t& position, uint16_t& remaining) {
    if (!content || remaining == 0) return;
    Walk w(*this, content, position, remaining);
    w.OctetLine();
    const uint8_t o3 = w.cur();
    if (OutputCodingStandard(o3) == 0) {
        if (w.Step()) w.Tail();
        return;
    }
    OutputLocation(o3);
    if (!w.ExtensionRun()) return;
    if (!w.MoveOn()) return;
    w.OctetLine();
    // The mask drops the extension bit, so 0x88 is looked up as 8, in-band information now
    // available. Codes 6 and 7 have no row.
    Field(w.cur(), 7, 1, "      Progress description: ", 0x7F, kProgress);
    if (w.Step()) w.Tail();
}

void Q931InfoElem::OutputNotificationIndicator(const uint8_t* content, uint16_t& position, uint16_t& remaining) {
    if (!content || remaining == 0) return;
    Walk w(*this, content, position, remaining);
    const uint8_t o3 = w.cur();
    // The description is decoded only when octet 3 is marked as the last of its group. Otherwise
    // the whole contents are printed as plain octets. The printing has to come first, since it
    // uses position and remaining before they are set to their final values.
    if (!(o3 & 0x80)) {
        AddOctetLines(content + position, remaining);
        // The contents count as used up: position is left on the last octet, not one past it, and
        // remaining is 0.
        position = uint16_t(w.end - 1);
        remaining = 0;
        return;
    }
    AddOctetBits(o3, 1, "     octet 3");
    Field(o3, 7, 1, "      Notification description: ", 0x7F, kNotification);
    // Must come before the hand-over below, so that an element which ends after octet 3 does not
    // pass empty contents to the ASN.1 decoder.
    if (!w.Step()) return;
    if ((o3 & 0x7F) == 0x03) {
        // A BER-coded notification extension follows.
        HandToAsn1(content, position, remaining, false);
        // Set outright, so the element ends at its own last octet however far the ASN.1 decoder
        // got.
        position = uint16_t(w.end - 1);
        remaining = 0;
        return;
    }
    w.Tail();
}

void Q931InfoElem::OutputNetworkIdentification(const uint8_t* content, uint16_t& position, uint16_t& remaining) {
    if (!content || remaining == 0) return;
    Walk w(*this, content, position, remaining);
    const uint8_t o = w.cur();
    Field(o, 7, 5, "      Type of network identification: ", 0x70, kNetworkIdType);
    AddBitRange(o, 4, 1, 0, "      Network identification plan: ");
    // Compares the whole octet: national type, plan 0 and bit 8 clear. That combination is shown
    // as nationally coded with its hex value instead of plan "Unknown". An octet of 0xA0 differs
    // in bit 8 and takes the other branch.
    if (o == 0x20) {
        Detail("Coding according to national specification: ");
        LineAppendHex(o, 3);
        CloseLine();
    } else {
        ShowValue(o, 0x0F, kNetworkIdPlan);
    }
    // Prints the following octets one at a time for as long as the octet in hand has bit 8 clear.
    // The octet that has it set is still printed, and the loop then stops. For 0x20 0x31 0xB2,
    // both 0x31 and 0xB2 are printed.
    while (w.Step() && !(w.cur() & 0x80)) {
        w.MoveOn();
        // MoveOn has just advanced position, which the walk shares by reference, so this address
        // is the new octet in hand.
        AddOctetLines(content + position, 1);
    }
}
