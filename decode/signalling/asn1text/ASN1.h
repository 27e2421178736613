#pragma once
#include <cstddef>
#include <cstdint>

#include "DecoderContext.h"
#include "Export.h"
#include "ProtocolOutputLine.h"

// The BER / ROSE decoder that every Q.931 element decoder owns: turns the
// BER-coded contents of a facility element or a notification extension into
// trace text, either as a plain walk over the elements or as a walk over the
// remote-operation components (invoke, return result, return error, reject)
// with the arguments of the supplementary services it knows.
//
// Readers take the octets, a position `pos` (the index of the last octet
// consumed: a reader first advances it, then reads the octet there) and a
// count `remaining` of the octets after `pos` that belong to the walk. They
// take every octet they consume off the count and read none that the count
// does not cover.
class LS_EXPORT ASN1 : public ProtocolOutputLine, public ls::Asn1Entries {
public:
    // Past this many walks inside one another (an embedded Q.931 element
    // holding a facility holding ...), the octets are listed.
    static constexpr unsigned kMaxDepth = 8;

    // The context gives the option words and, for embedded Q.931 elements,
    // the DSS1 decoder. Protocol tag and detail level start at 255.
    explicit ASN1(ls::DecoderContext* context);
    ~ASN1() override;

    // The two walks. `pos` is the index of the octet before the first to
    // decode, `remaining` the octets to decode; the text is appended at `out`,
    // which has `capacity` bytes left (NUL included), with the caller's
    // protocol tag, detail level and indent. On return `remaining` is 0 and
    // `pos` the index of the last octet consumed. A walk started from inside
    // another (through an embedded element) leaves the outer walk's state as
    // it found it.
    void ASN1Ablauf(const uint8_t* data, uint16_t& pos, uint16_t& remaining, char* out, uint32_t capacity,
                    uint16_t protocolTag, uint16_t detailLevel, uint8_t indent) override;
    void ASN1Components(const uint8_t* data, uint16_t& pos, uint16_t& remaining, char* out, uint32_t capacity,
                        uint16_t protocolTag, uint16_t detailLevel, uint8_t indent) override;

    // Element readers. Labels are appended as they are; an empty label
    // selects the reader's default text.
    // Walks elements one after the other until the count is used up.
    void ASN1Elements(const uint8_t* data, uint16_t& pos, uint16_t& remaining);
    // Reads one element; a constructed one has all that remains walked.
    void ASN1Element(const uint8_t* data, uint16_t& pos, uint16_t& remaining, const char* label);
    // The identifier octet's lines; returns the class code (0 universal,
    // 1 application, 2 context-specific, 3 private) or 255 when constructed,
    // and sets `constructed` to 1 or 0.
    uint16_t ASN1Identifier(uint8_t octet, uint16_t& constructed);
    // The tag number at the identifier octet data[pos] (which `remaining`
    // still counts), low or high form; returns the tag code, 0xFFFF for an
    // incomplete high tag number. Leaves the last octet it looked at counted:
    // the caller takes it off.
    uint16_t ASN1TagNumber(const uint8_t* data, uint16_t& pos, uint16_t& remaining, const char* label);
    // The tag line of a low tag number; returns the tag code.
    uint16_t ASN1TagName(uint8_t octet, const char* label);
    // The length octets after pos; returns the length (0 for the indefinite
    // form, which lists the rest and uses the count up). Sets lengthFieldSize.
    uint16_t ASN1Length(const uint8_t* data, uint16_t& pos, uint16_t& remaining);
    // A primitive value of `length` octets with its class and tag codes.
    void ASN1Value(const uint8_t* value, uint16_t length, uint16_t classCode, uint16_t tagCode, const char* label);
    // The sub-identifiers of an object identifier, each as " %u", into `text`
    // of `size` bytes; a sub-identifier that does not fit whole ends the text.
    void ASN1ObjectIdentifier(const uint8_t* value, uint16_t length, char* text, size_t size);

    // Remote-operation components: each takes the component's contents as
    // its count and returns with the count at 0 and `pos` on the component's
    // last octet.
    void ROSEInvoke(const uint8_t* data, uint16_t& pos, uint16_t& count);
    void ROSEReturnResult(const uint8_t* data, uint16_t& pos, uint16_t& count);
    void ROSEReturnError(const uint8_t* data, uint16_t& pos, uint16_t& count);
    void ROSEReject(const uint8_t* data, uint16_t& pos, uint16_t& count);
    void ROSENetworkFacilityExtension(const uint8_t* data, uint16_t& pos, uint16_t& count);
    void ROSEErrorValue(const uint8_t* data, uint16_t& pos, uint16_t& count);
    // The length field after pos, then one element labelled
    // "invokeIdentifier" when anything is left: the start of a component read
    // from behind its identifier octet. No component decoder calls it.
    void ROSEInvokeIdentifier(const uint8_t* data, uint16_t& pos, uint16_t& count);
    void ROSEInterpretationAPDU(const uint8_t* value, uint16_t length);

    // Names of local operation and error values.
    void OperationValueName(uint8_t value);
    void ErrorValueName(uint8_t value);
    // A global value (object identifier of `length` octets after pos) with
    // the names it matches; kind 1 invoke, 2 return result, 3 return error.
    // Kind 1 also reads the first argument element of the operations known.
    void ObjectIdentifierName(const uint8_t* data, uint16_t& pos, uint16_t& remaining, const uint16_t& length,
                              uint16_t kind, const char* label);

    // Arguments of the supplementary services: the local operation value
    // after pos and the argument behind it.
    void OperationArgument(const uint8_t* data, uint16_t& pos, uint16_t& remaining);
    void ActivationDiversionArgument(const uint8_t* data, uint16_t& pos, uint16_t& remaining);
    void DeactivationDiversionArgument(const uint8_t* data, uint16_t& pos, uint16_t& remaining);
    void InterrogationResultEntry(const uint8_t* data, uint16_t& pos, uint16_t& remaining);
    void AOCDCurrencyArgument(const uint8_t* data, uint16_t& pos, uint16_t& remaining);
    void AOCDChargingUnitArgument(const uint8_t* data, uint16_t& pos, uint16_t& remaining);
    void AOCEChargingUnitArgument(const uint8_t* data, uint16_t& pos, uint16_t& remaining);

    // Readers of the elements inside the arguments. Besides the walk's count
    // they keep `enclosing`, the octets left in the sequence that holds the
    // element, and some `own`, the octets left in the element itself; every
    // octet consumed is taken off each of them.
    void DiversionProcedure(const uint8_t* data, uint16_t& pos, uint16_t& remaining, uint16_t& enclosing);
    void DiversionBasicService(const uint8_t* data, uint16_t& pos, uint16_t& remaining, uint16_t& enclosing);
    void RecordedCurrency(const uint8_t* data, uint16_t& pos, uint16_t& remaining, uint16_t& enclosing);
    void TypeOfChargingInfo(const uint8_t* data, uint16_t& pos, uint16_t& remaining, uint16_t& enclosing);
    void AOCDBillingId(const uint8_t* data, uint16_t& pos, uint16_t& remaining, uint16_t& enclosing);
    void AOCEBillingId(const uint8_t* data, uint16_t& pos, uint16_t& remaining, uint16_t& enclosing);
    void Currency(const uint8_t* data, uint16_t& pos, uint16_t& remaining, uint16_t& enclosing);
    void Amount(const uint8_t* data, uint16_t& pos, uint16_t& remaining, uint16_t& enclosing);
    void CurrencyAmount(const uint8_t* data, uint16_t& pos, uint16_t& remaining, uint16_t& enclosing, uint16_t& own);
    void Multiplier(const uint8_t* data, uint16_t& pos, uint16_t& remaining, uint16_t& enclosing, uint16_t& own);
    void PublicPartyNumber(const uint8_t* data, uint16_t& pos, uint16_t& remaining, uint16_t& enclosing, uint16_t& own);
    void PrivatePartyNumber(const uint8_t* data, uint16_t& pos, uint16_t& remaining, uint16_t& enclosing,
                            uint16_t& own);
    void ForwardedToAddress(const uint8_t* data, uint16_t& pos, uint16_t& remaining, uint16_t& enclosing,
                            const char* label);
    void PartyNumber(const uint8_t* data, uint16_t& pos, uint16_t& remaining, uint16_t& enclosing, const char* label);

    // Octets of the last length field read: 1 short form, 1 + N long form,
    // 0 indefinite form or none.
    uint16_t lengthFieldSize;

private:
    // One element header read in two steps, so that a reader can add a line
    // between the tag and the length.
    struct Head {
        uint16_t classCode = 0;
        uint16_t constructed = 0;
        uint16_t tag = 0;
        uint16_t length = 0;
    };
    // Identifier and tag of the element after pos (the walk's count must
    // cover it); takes them off the walk's count and off each further count
    // given. False when a further count runs out.
    bool HeadTag(const uint8_t* data, uint16_t& pos, uint16_t& remaining, const char* label, Head& h,
                 uint16_t* c1 = nullptr, uint16_t* c2 = nullptr);
    // The length field that follows; false when the walk's count was used
    // up before it or a further count holds less than the field.
    bool HeadLength(const uint8_t* data, uint16_t& pos, uint16_t& remaining, Head& h, uint16_t* c1 = nullptr,
                    uint16_t* c2 = nullptr);
    // Both steps, with the walk's count alone.
    bool ElementHead(const uint8_t* data, uint16_t& pos, uint16_t& remaining, const char* label, Head& h);
    // Shows the next `n` octets as a primitive value (none when n is 0), moves
    // pos onto its last octet and takes it off the walk's count.
    void StepValue(const uint8_t* data, uint16_t& pos, uint16_t& remaining, uint16_t n, uint16_t classCode,
                   uint16_t tag, const char* label);
    // Lists the next `n` octets (cut to the count), moves pos past them and
    // takes them off the count.
    void StepOctets(const uint8_t* data, uint16_t& pos, uint16_t& remaining, uint16_t n);
    // Walks the next `n` octets (cut to the count) as elements.
    void WalkPart(const uint8_t* data, uint16_t& pos, uint16_t& remaining, uint16_t n);
    // Octet lines of n octets, cut to the octets of the walk.
    void Octets(const uint8_t* p, uint16_t n);
    uint16_t Fit(const uint8_t* p, uint16_t n) const;
    // Shows a two's complement value one line per octet, every line but the
    // last closed (with `detailClose` at the breakdown levels only); the last
    // stays pending. Returns the value, or its magnitude when `negative`.
    uint32_t IntegerLines(const uint8_t* value, uint16_t length, bool detailClose, bool& negative);

    // Argument pieces shared by the diversion and AOC decoders.
    enum class DiversionKind { Activation, Deactivation, Interrogation };
    void DiversionArgument(const uint8_t* data, uint16_t& pos, uint16_t& remaining, DiversionKind kind);
    // The generic element reader: header with `label`, then a one-octet value
    // named by `name` (octet lines when null or for other lengths).
    void NamedValue(const uint8_t* data, uint16_t& pos, uint16_t& remaining, uint16_t& enclosing, uint16_t* own,
                    const char* label, const char* (*name)(uint8_t));
    void DiversionValue(const uint8_t* data, uint16_t& pos, uint16_t& remaining, uint16_t& enclosing, const char* line,
                        bool basicService);
    void TypedPartyNumber(const uint8_t* data, uint16_t& pos, uint16_t& remaining, uint16_t& enclosing, uint16_t& own,
                          bool isPublic);
    void ChargingUnitArgument(const uint8_t* data, uint16_t& pos, uint16_t& remaining, const char* line);
    // The header of an argument: a SEQUENCE adds `line` and gives its
    // length; anything else is listed to the end. False when nothing of the
    // sequence's contents is left to read.
    bool OpenArgument(const uint8_t* data, uint16_t& pos, uint16_t& remaining, const char* line, uint16_t& length);

    // Runs one of the walks with the output set up from the arguments.
    void Run(bool components, const uint8_t* data, uint16_t& pos, uint16_t& remaining, char* out, uint32_t capacity,
             uint16_t protocolTag, uint16_t detailLevel, uint8_t indent);
    void ComponentWalk(const uint8_t* data, uint16_t& pos, uint16_t& remaining);
    void EmbeddedElement(const uint8_t* value, uint16_t length);

    unsigned depth_ = 0;
    // One past the last octet of the walk running (null outside a walk).
    const uint8_t* limit_ = nullptr;
};
