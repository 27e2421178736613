#pragma once
#include <cstddef>
#include <cstdint>

#include "DecoderContext.h"
#include "Export.h"
#include "ProtocolTags.h"
#include "Q931InfoElem.h"

// The DSS2 (Q.2931) layer-3 decoder: whole broadband signalling messages and
// single element contents handed over by the CAPI decoder. Elements coded by
// the ITU-T standard are decoded with the ITU-T set; network-specific coded
// ones with the ATM Forum set when the option word ForumIEDecoding asks for it.
// Detail level: the option word Q2931Level, read again at every entry;
// protocol tag 2931 (2932 selects the ATM Forum Implementation Agreement
// variant of names and texts, which nothing in the system sets).
//
// Positions and counts of the element steps are 16-bit; a step passed them by
// reference advances the position octet by octet and takes every octet it
// consumes off the count, so no octet outside the count is ever read.
class LS_EXPORT Q2931 : public Q931InfoElem, public ls::Dss2Entries {
public:
    // The B3 protocol of D-channel signalling: only it gets the protocol line
    // and the element walk.
    static constexpr uint16_t kSignallingB3 = 0xC001;
    // Results of the message type printers.
    enum MessageTypeResult : uint16_t { kNamedType = 0, kNationalEscape = 1, kExtensionType = 2, kUnknownType = 3 };
    // Values of CallSide.
    enum Side : uint32_t { kNetworkSide = 0, kUserSide = 1, kGlobalCallReference = 2 };
    // The protocol tags of the two variants.
    static constexpr uint16_t kItuTag = ls::tag::kQ2931;
    static constexpr uint16_t kForumTag = ls::tag::kForum;

    explicit Q2931(ls::DecoderContext* context);
    ~Q2931() override;

    // One layer-3 message of `length` octets, appended at `out` (room
    // `capacity`, NUL included); direction 0 for the network side, any other
    // value for the user side. Returns the octets that follow the message
    // contents as the message length gives them (0 on every path that stops
    // early).
    uint16_t ProtocolOutputQ2931(const uint8_t* message, uint16_t length, uint32_t direction, char* out,
                                 uint32_t capacity, uint16_t b3Protocol);
    // The contents of one element (no identifier, octet 2 or length), indented
    // by `indent` blanks. The direction is not used: the side of the last
    // message applies. Returns 0.
    uint16_t ProtocolOutputDSS2InfoElemFromCAPI(const uint8_t* content, uint16_t length, uint8_t ieId,
                                                uint32_t direction, char* out, uint32_t capacity,
                                                uint8_t indent) override;

    // ---- The walk (ITU-T variant).
    // Message type octet and octet 2 at `pos`; returns a MessageTypeResult.
    uint16_t ProtocolOutputQ2931MessageType(const uint8_t* message, uint16_t& pos, uint16_t& remaining,
                                            uint32_t callReference);
    // Names a message type and checks it against the call reference (the
    // restart messages need the global one). Returns a MessageTypeResult.
    uint16_t Q2931MessageNames(uint8_t type, uint32_t callReference, uint16_t pad);
    // One element at `pos` (its identifier), `remaining` counting the message
    // contents left; leaves `pos` on its last octet. Returns the codeset for
    // the next element (always 0: shifts are shown but not followed).
    uint16_t ProtocolOutputDSS2InfoElement(const uint8_t* message, uint16_t& pos, uint16_t& remaining,
                                           uint16_t codeset);
    // The element's name line; sets MaxInfoElemLength. Returns 1 for an
    // identifier outside the table, else 0.
    uint16_t ProtocolOutputDSS2InfoElemName(uint8_t id, uint16_t close, uint16_t codeset, uint16_t pad);
    // Marks an element the current message type does not carry.
    void CheckQ2931InfoElemApplicable(uint8_t id);
    // Octet 2 (coding standard, flag, action) at `octet2[0]`, and its
    // extension octets; sets CurrentCodingStandard. Returns the number of
    // extension octets consumed; `remaining` counts octet 2 and what follows.
    uint16_t ProtocolOutputDSS2InfoElemOctet2(const uint8_t* octet2, uint16_t outsideTable, uint16_t& remaining);
    // The two length octets at `length[0]`; `remaining` counts them and what
    // follows. Returns the content octets present (0 when the second length
    // octet is missing).
    uint16_t ProtocolOutputDSS2InfoElemLength(const uint8_t* length, uint16_t& remaining);
    // The contents of element `id`: `length` octets from `pos`. Returns 0 but
    // for the shifts (the new codeset; 0x80 + codeset for the non-locking one).
    uint16_t ProtocolOutputDSS2InfoElemContent(const uint8_t* message, uint16_t pos, uint16_t length, uint8_t id,
                                               uint16_t codeset);

    // ---- The ATM Forum element set and the Implementation Agreement variant.
    uint16_t ProtocolOutputForumInfoElemContent(const uint8_t* message, uint16_t pos, uint16_t length, uint8_t id,
                                                uint16_t codeset);
    uint16_t ForumMessageNames(uint8_t type, uint32_t callReference, uint16_t pad);
    uint16_t ProtocolOutputForumInfoElemName(uint8_t id, uint16_t close, uint16_t codeset, uint16_t pad);
    uint16_t ProtocolOutputForumInfoElemOctet2(const uint8_t* octet2, uint16_t outsideTable, uint16_t& remaining);
    uint16_t ProtocolOutputForumInfoElement(const uint8_t* message, uint16_t& pos, uint16_t& remaining,
                                            uint16_t codeset);
    void CheckForumInfoElemApplicable(uint8_t id);

    // ---- Contents shared by both sets. Each starts at the octet named and
    // leaves the position on the last octet it took.
    void ProtocolOutputAALParameters(const uint8_t* m, uint16_t& pos, uint16_t& remaining);        // octet 5
    void ProtocolOutputATMTrafficDescriptor(const uint8_t* m, uint16_t& pos, uint16_t& remaining); // one subfield
    void ProtocolOutputABRParameters(const uint8_t* m, uint16_t& pos, uint16_t& remaining);        // one subfield
    void ProtocolOutputBBCOctet6(const uint8_t* m, uint16_t& pos, uint16_t& remaining);            // the octet before 6
    void ProtocolOutputBHLI(const uint8_t* m, uint16_t& pos, uint16_t& remaining);                 // octet 5
    void ProtocolOutputBSendingComplete(const uint8_t* m, uint16_t& pos, uint16_t& remaining);     // octet 5
    // The VPCI and VCI after the octet at `pos`; `octet5` is the connection
    // identifier's octet 5 (its associated-signalling and exclusive fields).
    void ProtocolOutputVPCIVCI(const uint8_t* m, uint16_t& pos, uint16_t& remaining, uint8_t octet5);
    void ProtocolOutputDSS2Cause(const uint8_t* m, uint16_t& pos, uint16_t& remaining); // octet 5
    void ProtocolOutputBLLI(const uint8_t* m, uint16_t& pos, uint16_t& remaining);      // octet 5

    // ---- ITU-T element contents: `length` octets from `pos` (octet 5).
    void OutputBroadbandCallState(const uint8_t* m, uint16_t pos, uint16_t length);
    void OutputEndToEndTransitDelay(const uint8_t* m, uint16_t pos, uint16_t length);
    void OutputTrafficDescriptor(const uint8_t* m, uint16_t pos, uint16_t length);
    void OutputMinimumTrafficDescriptor(const uint8_t* m, uint16_t pos, uint16_t length);
    void OutputABRSetupParameters(const uint8_t* m, uint16_t pos, uint16_t length);
    void OutputConnectionIdentifier(const uint8_t* m, uint16_t pos, uint16_t length);
    void OutputOAMTrafficDescriptor(const uint8_t* m, uint16_t pos, uint16_t length);
    void OutputQualityOfService(const uint8_t* m, uint16_t pos, uint16_t length);
    void OutputBroadbandBearerCapability(const uint8_t* m, uint16_t pos, uint16_t length);
    // The shifts return the new codeset (0x80 + codeset for the non-locking one).
    uint16_t OutputLockingShift(const uint8_t* m, uint16_t pos, uint16_t length);
    uint16_t OutputNonLockingShift(const uint8_t* m, uint16_t pos, uint16_t length);
    void OutputRepeatIndicator(const uint8_t* m, uint16_t pos, uint16_t length);
    void OutputTransactionNumber(const uint8_t* m, uint16_t pos, uint16_t length);
    void OutputSPCStatus(const uint8_t* m, uint16_t pos, uint16_t length);
    void OutputSPCReportType(const uint8_t* m, uint16_t pos, uint16_t length);
    void OutputBroadbandPartyNumber(const uint8_t* m, uint16_t pos, uint16_t length);
    void OutputBroadbandPartySubaddress(const uint8_t* m, uint16_t pos, uint16_t length);
    void OutputBroadbandTransitNetwork(const uint8_t* m, uint16_t pos, uint16_t length);
    void OutputBroadbandRestartIndicator(const uint8_t* m, uint16_t pos, uint16_t length);

    // ---- ATM Forum element contents.
    void ForumCallState(const uint8_t* m, uint16_t pos, uint16_t length);
    void ForumEndpointReference(const uint8_t* m, uint16_t pos, uint16_t length);
    void ForumEndpointState(const uint8_t* m, uint16_t pos, uint16_t length);
    void ForumTrafficDescriptor(const uint8_t* m, uint16_t pos, uint16_t length);
    void ForumConnectionIdentifier(const uint8_t* m, uint16_t pos, uint16_t length);
    void ForumQualityOfService(const uint8_t* m, uint16_t pos, uint16_t length);
    void ForumBearerCapability(const uint8_t* m, uint16_t pos, uint16_t length);
    void ForumRepeatIndicator(const uint8_t* m, uint16_t pos, uint16_t length);
    void ForumPartyNumber(const uint8_t* m, uint16_t pos, uint16_t length);
    void ForumPartySubaddress(const uint8_t* m, uint16_t pos, uint16_t length);
    void ForumTransitNetwork(const uint8_t* m, uint16_t pos, uint16_t length);
    void ForumRestartIndicator(const uint8_t* m, uint16_t pos, uint16_t length);

    // Coding standard of the element being decoded (octet 2 AND 0x60).
    uint16_t CurrentCodingStandard = 0;
    // Maximum length of the element being decoded, its four header octets
    // included; 0xFFFF for none.
    uint16_t MaxInfoElemLength = 0xFFFF;
    // Message type being walked; 0xFF when none (no applicability check).
    uint8_t CurrentMessageType = 0xFF;
    // The direction argument of the last message.
    uint32_t Direction = 0;
    // A Side: the side of the last message, or the global call reference.
    uint32_t CallSide = kNetworkSide;

private:
    // Takes over one entry call: level, output, empty pending line.
    void BeginEntry(char* out, uint32_t capacity);
    // Appends a pending line and empties it.
    void EndEntry();
    // The call reference, message type and message length; false when the
    // walk stops, else `pos` on the second length octet and `remaining`
    // counting what follows it.
    bool MessageHeader(const uint8_t* m, uint16_t& pos, uint16_t& remaining, uint32_t& callReference,
                       uint16_t& typeResult);
    // The message header and call reference; false when the walk stops.
    bool CallReference(const uint8_t* m, uint16_t& pos, uint16_t& remaining, uint32_t& value);
    // The same message type result, named by either table, then octet 2.
    uint16_t NameMessageType(uint8_t type, uint32_t callReference, uint16_t pad);
    // The call reference rule shared by both message tables.
    void CheckCallReference(uint8_t type, uint32_t callReference);
    // The element step of either variant.
    uint16_t ElementStep(const uint8_t* m, uint16_t& pos, uint16_t& remaining, bool forum);
    // Octet 2 of either variant.
    uint16_t Octet2(const uint8_t* octet2, uint16_t outsideTable, uint16_t& remaining, bool forum);
    // The name line of either table.
    template <typename Row, size_t N> uint16_t NameFrom(const Row (&rows)[N], uint8_t id, uint16_t close, uint16_t pad);
    // The name line of the row found (null for none).
    template <typename Row> uint16_t NameLine(const Row* row, uint8_t id, uint16_t close, uint16_t pad);
    // The embedded elements of a cause 22 diagnostic (new destination).
    void EmbeddedElements(const uint8_t* m, uint16_t& pos, uint16_t& remaining);
    // Nesting depth of embedded element walks (cause 22 inside cause 22 ...).
    uint16_t embedding_ = 0;
};
