#pragma once
#include <cstdint>

#include "DecoderContext.h"
#include "Export.h"
#include "Q931InfoElem.h"

// The DSS1 (Q.931) layer-3 decoder: whole messages, single element contents
// and runs of elements. Detail level: the option word DSS1Level, read again at
// every entry; protocol tag 1.
class LS_EXPORT DSS1 : public Q931InfoElem, public ls::Dss1Entries {
public:
    explicit DSS1(ls::DecoderContext* context);
    ~DSS1() override;

    // One layer-3 message; direction 0 when the network side sent it, any
    // other value for the user side. Appends at `out` (room `capacity`,
    // NUL included). Returns 0.
    uint16_t ProtocolOutputDSS1(const uint8_t* message, uint16_t length, uint32_t direction, char* out,
                                uint32_t capacity);
    // The contents of one element, without its identifier and length.
    uint16_t ProtocolOutputDSS1InfoElemContent(const uint8_t* content, uint16_t length, uint8_t ieId,
                                               uint32_t direction, char* out, uint32_t capacity,
                                               uint8_t indent) override;
    // A run of whole elements (identifier, length, contents).
    uint16_t ProtocolOutputDSS1InfoElements(const uint8_t* ies, uint16_t length, uint32_t direction, char* out,
                                            uint32_t capacity, uint8_t indent) override;

    // Side of the message being walked: sent by the network, by the user, or
    // carrying the global call reference.
    enum Side : uint16_t { kNetworkSide = 0, kUserSide = 1, kGlobalCallReference = 2 };

    void ProtocolOutputDSS1InfoElemId(uint8_t id);
    void ProtocolOutputDSS1InfoElemSwitch(const uint8_t* content, uint16_t length, uint8_t id, uint16_t side);
    void ProtocolOutputDSS1MessageType(uint8_t type);

    // Element contents, as the element table calls them: `c` holds the
    // contents, `pos` is the octet in hand and `rem` the octets from it to the
    // end (at least 1). Each reads through the element cursor, nothing outside
    // the contents, and lists what it does not decode.
    void OutputPartyNumber(const uint8_t* c, uint16_t& pos, uint16_t& rem);
    void OutputPartySubaddress(const uint8_t* c, uint16_t& pos, uint16_t& rem);
    void OutputCause(const uint8_t* c, uint16_t& pos, uint16_t& rem);
    void OutputCallState(const uint8_t* c, uint16_t& pos, uint16_t& rem, uint16_t side);
    void OutputChannelIdentification(const uint8_t* c, uint16_t& pos, uint16_t& rem);
    void OutputFacility(const uint8_t* c, uint16_t& pos, uint16_t& rem);
    void OutputPrintable(const uint8_t* c, uint16_t& pos, uint16_t& rem);
    void OutputServiceProfileIdentification(const uint8_t* c, uint16_t& pos, uint16_t& rem);
    void OutputSegmentedMessage(const uint8_t* c, uint16_t& pos, uint16_t& rem);
    void OutputExtendedFacility(const uint8_t* c, uint16_t& pos, uint16_t& rem);
    void OutputDateTime(const uint8_t* c, uint16_t& pos, uint16_t& rem);
    void OutputSignal(const uint8_t* c, uint16_t& pos, uint16_t& rem);
    void OutputSwitchhook(const uint8_t* c, uint16_t& pos, uint16_t& rem);
    void OutputFeatureActivation(const uint8_t* c, uint16_t& pos, uint16_t& rem);
    void OutputFeatureIndication(const uint8_t* c, uint16_t& pos, uint16_t& rem);
    void OutputInformationRequest(const uint8_t* c, uint16_t& pos, uint16_t& rem);
    void OutputEndpointIdentifier(const uint8_t* c, uint16_t& pos, uint16_t& rem);
    void OutputRestartIndicator(const uint8_t* c, uint16_t& pos, uint16_t& rem);
    void OutputUserUser(const uint8_t* c, uint16_t& pos, uint16_t& rem);
    void OutputTransitNetworkSelection(const uint8_t* c, uint16_t& pos, uint16_t& rem);
    void OutputNetworkSpecificFacilities(const uint8_t* c, uint16_t& pos, uint16_t& rem);
    void OutputInformationRate(const uint8_t* c, uint16_t& pos, uint16_t& rem);
    void OutputEndToEndTransitDelay(const uint8_t* c, uint16_t& pos, uint16_t& rem);
    void OutputTransitDelaySelection(const uint8_t* c, uint16_t& pos, uint16_t& rem);
    void OutputPacketLayerBinaryParameters(const uint8_t* c, uint16_t& pos, uint16_t& rem);
    void OutputForwardBackwardValues(const uint8_t* c, uint16_t& pos, uint16_t& rem);
    void OutputClosedUserGroup(const uint8_t* c, uint16_t& pos, uint16_t& rem);
    void OutputReverseChargeIndication(const uint8_t* c, uint16_t& pos, uint16_t& rem);

    // The same decoders over whole contents, for callers of the interface
    // (nothing here calls them): `c` holds the L octets after the length
    // octet; L 0 shows nothing.
    void OutputPartyNumber(const uint8_t* c, uint16_t afterOctet3);
    void OutputCallingPartyNumber(const uint8_t* c, uint16_t L) { OutputPartyNumber(c, uint16_t(L - 1)); }
    void OutputCalledPartyNumber(const uint8_t* c, uint16_t L) { OutputPartyNumber(c, uint16_t(L - 1)); }
    void OutputConnectedNumber(const uint8_t* c, uint16_t L) { OutputPartyNumber(c, uint16_t(L - 1)); }
    void OutputRedirectingNumber(const uint8_t* c, uint16_t L) { OutputPartyNumber(c, uint16_t(L - 1)); }
    void OutputPartySubaddress(const uint8_t* c, uint16_t L);
    void OutputCallingPartySubaddress(const uint8_t* c, uint16_t L) { OutputPartySubaddress(c, L); }
    void OutputCalledPartySubaddress(const uint8_t* c, uint16_t L) { OutputPartySubaddress(c, L); }
    void OutputConnectedSubaddress(const uint8_t* c, uint16_t L) { OutputPartySubaddress(c, L); }
    void OutputCause(const uint8_t* c, uint16_t L);
    void OutputCallState(const uint8_t* c, uint16_t L, uint16_t side);
    void OutputChannelIdentification(const uint8_t* c, uint16_t L);
    void OutputFacility(const uint8_t* c, uint16_t L);
    void OutputCallIdentity(const uint8_t* c, uint16_t L);
    void OutputDisplay(const uint8_t* c, uint16_t L);
    void OutputKeypadFacility(const uint8_t* c, uint16_t L);
    void OutputServiceProfileIdentification(const uint8_t* c, uint16_t L);
    void OutputSegmentedMessage(const uint8_t* c, uint16_t L);
    void OutputExtendedFacility(const uint8_t* c, uint16_t L);
    void OutputDateTime(const uint8_t* c, uint16_t L);
    void OutputSignal(const uint8_t* c, uint16_t L);
    void OutputSwitchhook(const uint8_t* c, uint16_t L);
    void OutputFeatureActivation(const uint8_t* c, uint16_t L);
    void OutputFeatureIndication(const uint8_t* c, uint16_t L);
    void OutputInformationRequest(const uint8_t* c, uint16_t L);
    void OutputEndpointIdentifier(const uint8_t* c, uint16_t L);
    void OutputRestartIndicator(const uint8_t* c, uint16_t L);
    void OutputUserUser(const uint8_t* c, uint16_t L);
    void OutputTransitNetworkSelection(const uint8_t* c, uint16_t L);
    void OutputNetworkSpecificFacilities(const uint8_t* c, uint16_t L);
    void OutputEscapeForExtension(const uint8_t* c, uint16_t L) {}
    void OutputInformationRate(const uint8_t* c, uint16_t L);
    void OutputEndToEndTransitDelay(const uint8_t* c, uint16_t L);
    void OutputTransitDelaySelection(const uint8_t* c, uint16_t L);
    void OutputPacketLayerBinaryParameters(const uint8_t* c, uint16_t L);
    void OutputPacketLayerWindowSize(const uint8_t* c, uint16_t L) { OutputForwardBackwardValues(c, L); }
    void OutputPacketSize(const uint8_t* c, uint16_t L) { OutputForwardBackwardValues(c, L); }
    void OutputForwardBackwardValues(const uint8_t* c, uint16_t L);
    void OutputClosedUserGroup(const uint8_t* c, uint16_t L);
    void OutputReverseChargeIndication(const uint8_t* c, uint16_t L);

    // Parts of elements. The layer identification of a cause's attribute.
    void OutputLayerIdentification(uint8_t octet);
    // The facility's remote operations (`remaining` octets after `position`)
    // to the ASN.1 decoder, above level 1.
    void FacilityToASN1(const uint8_t* c, uint16_t remaining, uint16_t position);
    // Returns the index of the first octet after the identifier.
    uint16_t OutputFeatureIdentifier(const uint8_t* c, uint16_t L);
    // Three octets.
    void OutputTransitDelayValue(const uint8_t* c);

private:
    // Starts an entry: level from the options, output, empty pending line.
    void BeginEntry(char* out, uint32_t capacity);
    // Ends an entry: the pending line appended and emptied.
    void EndEntry();
    // The element walk over data[pos..length-1].
    void WalkElements(const uint8_t* data, uint32_t pos, uint32_t length, uint16_t side);
};
