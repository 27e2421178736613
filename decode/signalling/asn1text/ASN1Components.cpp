// The remote-operation component walk over a facility's contents and the
// decoders of the single components: invoke, return result, return error,
// reject, the network facility extension and the interpretation APDU.
#include <cstdio>

#include "ASN1.h"
#include "Asn1Tags.h"

using namespace asn1::universal;

namespace {

// Turns the remote-operation components of a facility into summary tokens and detail lines.
// ComponentWalk reads the tag and length of a component, picks a decoder through kComponents and
// lends it a separate count for that component alone. The invoke, result, error and reject
// decoders take the invoke identifier first and then the operation, error or problem value,
// passing what they have no special text for to the generic element and value listers. The
// decoders with a pos argument share one cursor rule: pos is the index of the last octet consumed
// and the count is what is still unread, so both must move together.
enum class Decoder { Invoke, ReturnResult, ReturnError, Reject, Nfe, Elements };

// The token goes to the summary as it stands, with its own leading space, and the name closes the
// tag's detail line.
struct ComponentRow {
    uint8_t tag;
    const char* token;
    const char* name;
    Decoder decoder;
};

// Searched by tag number, so the order is free, but a tag must stay unique because the first match
// wins. The number is the low five bits of the identifier: 0xA1 gives 1, an invoke.
constexpr ComponentRow kComponents[] = {
    {1, " invoke", "invoke", Decoder::Invoke},
    {2, " retres", "return result", Decoder::ReturnResult},
    {3, " reterr", "return error", Decoder::ReturnError},
    {4, " reject", "reject", Decoder::Reject},
    {10, " NFE", "Network Facility Extension (NFE)", Decoder::Nfe},
    {11, " I-APDU", "Interpretation APDU", Decoder::Elements},
    {12, " DialogBeginPDU", "Dialog Begin PDU", Decoder::Elements},
    {14, " DialogEndPDU", "Dialog End PDU", Decoder::Elements},
    {15, " DialogContinuePDU", "Dialog Continue PDU", Decoder::Elements},
    {17, " DialogAbortPDU", "Dialog Abort PDU", Decoder::Elements},
    {18, " NetProtProf", "Network Protocol Profile", Decoder::Elements},
};

constexpr uint8_t kInterpretationApdu = 11;

// Null is a normal result: the walk then prints the tag as a number and lists the contents as
// plain elements.
const ComponentRow* FindComponent(uint8_t tag) {
    for (const ComponentRow& r : kComponents)
        if (r.tag == tag) return &r;
    return nullptr;
}

// Reject problems: the kind line and the values of each problem tag.
struct Problem {
    const char* kind;
    // Slots without a text are null. GeneralProblem fills 0 to 2 and leaves 3 to 7 null, so a
    // reader has to test the pointer as well as the index.
    const char* values[8];
};

// The row index is the context-specific tag number of the problem, so the order of the rows must
// not change.
constexpr Problem kProblems[4] = {
    {"      GeneralProblem",
     {"      unrecognizedComponent", "      mistypedComponent", "      badlyStructuredComponent"}},
    {"      InvokeProblem",
     {"      duplicateInvocation", "      unrecognizedOperation", "      mistypedArgument", "      resourceLimitation",
      "      initiatorReleasing", "      unrecognizedLinkedID", "      linkedResponseUnexpected",
      "      unexpectedChildOperation"}},
    {"      ReturnResultProblem",
     {"      unrecognizedInvocation", "      resultResponseUnexpected", "      mistypedResult"}},
    {"      ReturnErrorProblem",
     {"      unrecognizedInvocation", "      errorResponseUnexpected", "      unrecognizedError",
      "      unexpectedError", "      mistypedParameter"}},
};

// Null tells the caller to print the number instead.
const char* EntityName(uint32_t v) {
    switch (v) {
    case 0: return "End PINX";
    case 1: return "Any type of PINX";
    default: return nullptr;
    }
}

const char* InterpretationName(uint32_t v) {
    switch (v) {
    case 0: return "Discard any unrecognised invoke pdu";
    case 1: return "Clear call if any invoke PDU not recognised";
    case 2: return "Reject any unrecognised invoke PDU";
    default: return nullptr;
    }
}

constexpr uint8_t kInterrogationDiversion = 11;

} // namespace

// On entry pos stands just before the first component and remaining counts the octets after it.
// Each pass takes at least one octet off remaining, which ends the loop even on malformed
// contents.
void ASN1::ComponentWalk(const uint8_t* data, uint16_t& pos, uint16_t& remaining) {
    while (remaining != 0) {
        ++pos;
        const uint8_t o = data[pos];
        // Only a context-specific identifier starts a component.
        if ((o & 0xC0) != 0x80) {
            Octets(data + pos, 1);
            --remaining;
            continue;
        }
        uint16_t constructed = 0;
        const uint16_t classCode = ASN1Identifier(o, constructed);
        // Shows only the five tag number bits; the text that completes the line comes from the
        // table or, for an unknown tag, from the number itself.
        AddBitRange(o, 5, 1, 0, "      Component type tag: ");
        const uint8_t tag = o & 0x1F;
        const ComponentRow* row = FindComponent(tag);
        if (row) {
            Summary(row->token);
            DetailClose(row->name);
        } else {
            AddValueText("", o, 0x1F, ValueNumbers::kHexAndDecimal);
        }
        --remaining;
        if (remaining == 0) break;
        uint16_t length = ASN1Length(data, pos, remaining);
        // A component that claims more than the facility holds is cut to what is there, so the
        // decoders stay inside the data.
        if (length > remaining) length = remaining;
        remaining = uint16_t(remaining - length);
        // Relies on pos standing on the last length octet here. With pos 20, length 6 and
        // remaining 10, the component ends at 26 and 4 octets are left for the walk.
        const uint16_t last = uint16_t(pos + length);

        if (constructed) {
            // The decoder works on a copy of the length, so whatever it does to its count cannot
            // disturb the remaining octets of the walk.
            uint16_t count = length;
            switch (row ? row->decoder : Decoder::Elements) {
            case Decoder::Invoke: ROSEInvoke(data, pos, count); break;
            case Decoder::ReturnResult: ROSEReturnResult(data, pos, count); break;
            case Decoder::ReturnError: ROSEReturnError(data, pos, count); break;
            case Decoder::Reject: ROSEReject(data, pos, count); break;
            case Decoder::Nfe: ROSENetworkFacilityExtension(data, pos, count); break;
            case Decoder::Elements: ASN1Elements(data, pos, count); break;
            }
            // Every decoder consumes its component whole; what one left is
            // listed, so that the walk goes on with the next component.
            StepOctets(data, pos, count, count);
            // Set from the length and not from where the decoder stopped, which keeps pos in step
            // with remaining.
            pos = last;
        } else if (length != 0) {
            // Primitive contents are passed by address, one past pos, and these calls do not move
            // pos; the assignment below does.
            if (tag == kInterpretationApdu) ROSEInterpretationAPDU(data + uint16_t(pos + 1), length);
            else ASN1Value(data + uint16_t(pos + 1), length, classCode, tag, "");
            pos = last;
        }
    }
}

// Contents in order: invoke identifier, optional linked ID, operation value, argument. The
// function may return early with octets left in count, which ComponentWalk then lists.
void ASN1::ROSEInvoke(const uint8_t* data, uint16_t& pos, uint16_t& count) {
    ASN1Element(data, pos, count, "invokeIdentifier");
    if (count == 0) return;
    Head h;
    if (!ElementHead(data, pos, count, "", h)) return;
    if (h.tag == 0) {
        // The linked ID [0], then the operation value.
        if (!h.constructed && h.length <= count) StepValue(data, pos, count, h.length, h.classCode, h.tag, "linked-ID");
        else StepOctets(data, pos, count, h.length);
        // The head is read a second time into h, because the first one belonged to the linked ID
        // and the operation value follows it.
        if (count == 0 || !ElementHead(data, pos, count, "", h)) return;
    }
    if (!h.constructed && h.length <= count && count > 0) {
        if (h.tag == kInteger && h.length == 1) {
            // A local operation value: named, and its argument decoded.
            --count;
            // The count already leaves out the operation octet while pos still stands before it,
            // unlike the other one-octet reads, which step pos themselves. OperationArgument
            // depends on this state.
            OperationArgument(data, pos, count);
        } else if (h.tag == kObjectIdentifier) {
            // Kind 1 selects the operation names and also lets the first argument element be
            // labelled.
            ObjectIdentifierName(data, pos, count, h.length, 1, "");
        } else {
            StepValue(data, pos, count, h.length, h.classCode, h.tag, "Operation value");
        }
    } else {
        StepOctets(data, pos, count, h.length);
    }
    // Takes whatever follows the operation value, such as the argument of a global operation.
    if (count) ASN1Elements(data, pos, count);
    StepOctets(data, pos, count, count);
}

// The operation value may stand directly after the invoke identifier or inside a sequence together
// with the result. An empty element matches neither branch, and only what follows it is listed.
void ASN1::ROSEReturnResult(const uint8_t* data, uint16_t& pos, uint16_t& count) {
    ASN1Element(data, pos, count, "invokeIdentifier");
    if (count == 0) return;
    Head h;
    if (!ElementHead(data, pos, count, "", h)) return;
    if (h.length != 0 && !h.constructed) {
        if (h.tag == kObjectIdentifier) ObjectIdentifierName(data, pos, count, h.length, 2, "");
        else StepValue(data, pos, count, h.length, h.classCode, h.tag, "Operation value");
    } else if (h.length != 0) {
        uint16_t seq = h.length <= count ? h.length : count;
        // The element gets its own budget, seq, taken off count at once. With count 20 and a
        // length of 12, seq is 12 and 8 octets stay for the elements behind it.
        count = uint16_t(count - seq);
        if (h.tag == kSequence && seq) {
            // The sequence of operation value and result.
            Head v;
            if (ElementHead(data, pos, seq, "", v) && seq) {
                if (!v.constructed && v.tag == kInteger && v.length == 1) {
                    ++pos;
                    --seq;
                    const uint8_t op = data[pos];
                    OperationValueName(op);
                    Head s;
                    // Only the interrogation result has a decoder of its own here; results of
                    // other operations fall through to the generic listing of seq.
                    if (op == kInterrogationDiversion && seq && ElementHead(data, pos, seq, "", s)) {
                        const uint16_t n = s.length <= seq ? s.length : seq;
                        if (s.constructed && s.tag == kSet) {
                            // The result list, entry by entry.
                            uint16_t set = n;
                            while (set) {
                                const uint16_t before = set;
                                InterrogationResultEntry(data, pos, set);
                                const uint16_t used = uint16_t(before - set);
                                // The entries are counted in set, so the octets they use must also
                                // come off seq, or the listing after the loop would run past the
                                // sequence.
                                seq = uint16_t(seq - used);
                                // An entry that consumed nothing would repeat for ever, so the
                                // loop stops and the rest goes to the generic listing.
                                if (!used) break;
                            }
                        } else {
                            WalkPart(data, pos, seq, n);
                        }
                    }
                } else if (!v.constructed && v.tag == kInteger) {
                    StepValue(data, pos, seq, v.length, v.classCode, v.tag, "Operation value");
                } else if (!v.constructed && v.tag == kObjectIdentifier) {
                    ObjectIdentifierName(data, pos, seq, v.length, 2, "");
                } else {
                    StepValue(data, pos, seq, v.length, v.classCode, v.tag, "Operation value");
                }
            }
        }
        ASN1Elements(data, pos, seq);
    }
    if (count) ASN1Elements(data, pos, count);
}

void ASN1::ROSEReturnError(const uint8_t* data, uint16_t& pos, uint16_t& count) {
    ASN1Element(data, pos, count, "invokeIdentifier");
    if (count) ROSEErrorValue(data, pos, count);
    if (count) ASN1Elements(data, pos, count);
}

// For a caller already past the identifier octet: the length is read only to step over it, and the
// identifier follows as an element.
void ASN1::ROSEInvokeIdentifier(const uint8_t* data, uint16_t& pos, uint16_t& count) {
    ASN1Length(data, pos, count);
    if (count) ASN1Element(data, pos, count, "invokeIdentifier");
}

// A global error is looked up with kind 3 and a one-octet integer in the local error table.
// Anything constructed, overlong or of another type is listed as elements, starting after the head
// already read.
void ASN1::ROSEErrorValue(const uint8_t* data, uint16_t& pos, uint16_t& count) {
    Head h;
    if (!ElementHead(data, pos, count, "", h) || count == 0) return;
    if (!h.constructed && h.length <= count && h.tag == kObjectIdentifier) {
        ObjectIdentifierName(data, pos, count, h.length, 3, "error-value:");
    } else if (!h.constructed && h.length <= count && h.tag == kInteger) {
        if (h.length == 1) {
            ++pos;
            --count;
            ErrorValueName(data[pos]);
        } else {
            StepValue(data, pos, count, h.length, h.classCode, h.tag, "error-value");
        }
    } else {
        ASN1Elements(data, pos, count);
    }
}

// After the invoke identifier comes one problem element, whose tag selects the problem kind and
// whose value selects the text. For 0x81 0x01 0x02, tag 1 is InvokeProblem and value 2 is
// mistypedArgument.
void ASN1::ROSEReject(const uint8_t* data, uint16_t& pos, uint16_t& count) {
    ASN1Element(data, pos, count, "invokeIdentifier");
    if (count == 0) return;
    ++pos;
    uint16_t constructed = 0;
    const uint16_t classCode = ASN1Identifier(data[pos], constructed);
    uint16_t tag;
    if (classCode == asn1::kContextSpecific) {
        tag = ASN1TagNumber(data, pos, count, "problem Tag:");
        // The limit guards the index into the four rows of kProblems.
        if (tag <= 3) {
            PadDetail(9);
            DetailClose(kProblems[tag].kind);
        }
    } else {
        tag = ASN1TagNumber(data, pos, count, "");
    }
    --count;
    if (count == 0) return;
    const uint16_t length = ASN1Length(data, pos, count);
    if (count == 0) return;
    if (!constructed && length != 0 && length <= count) {
        if (classCode == asn1::kContextSpecific && length == 1 && tag <= 3) {
            ++pos;
            --count;
            const uint8_t v = data[pos];
            // Two checks in one: values from 8 up lie outside the row, and lower ones may still be
            // null. Both are shown as a plain value.
            const char* text = v < 8 ? kProblems[tag].values[v] : nullptr;
            if (text) AddOctetBits(v, 1, text);
            else ASN1Value(data + pos, 1, classCode, tag, "error-value");
        } else {
            StepValue(data, pos, count, length, classCode, tag, "error-value");
        }
    } else {
        ASN1Elements(data, pos, count);
    }
    if (count) ASN1Elements(data, pos, count);
}

// Walks the elements of the extension one by one. Tags 0 and 2 are entities with a named value;
// other primitive elements are shown generically and constructed ones as octets.
void ASN1::ROSENetworkFacilityExtension(const uint8_t* data, uint16_t& pos, uint16_t& count) {
    while (count) {
        ++pos;
        const uint8_t o = data[pos];
        uint16_t constructed = 0;
        const uint16_t classCode = ASN1Identifier(o, constructed);
        uint16_t tag;
        switch (o & 0x1F) {
        case 0: tag = ASN1TagName(o, "Source Entity Tag: "); break;
        case 2: tag = ASN1TagName(o, "Destination Entity Tag: "); break;
        default: tag = ASN1TagNumber(data, pos, count, ""); break;
        }
        --count;
        if (count == 0) return;
        const uint16_t length = ASN1Length(data, pos, count);
        const bool fits = !constructed && length <= count && count > 0;
        // An entity without contents has no number to name and goes to the generic branch.
        if (fits && (tag == 0 || tag == 2) && length) {
            bool negative = false;
            const uint32_t v = IntegerLines(data + uint16_t(pos + 1), length, true, negative);
            LineAppend(tag == 0 ? "Source Entity: " : "Destination Entity: ");
            if (const char* name = EntityName(v)) LineAppend(name);
            else LineAppendF("%d", int32_t(v));
            AppendLine(line);
            // IntegerLines was given only an address, so the octets it showed are consumed here.
            pos = uint16_t(pos + length);
            count = uint16_t(count - length);
        } else if (fits) {
            StepValue(data, pos, count, length, classCode, tag, "Tag value");
        } else {
            StepOctets(data, pos, count, length);
        }
    }
}

// Takes the contents by address and leaves the cursor alone; ComponentWalk moves pos past them.
void ASN1::ROSEInterpretationAPDU(const uint8_t* value, uint16_t length) {
    bool negative = false;
    const uint32_t v = IntegerLines(value, length, true, negative);
    // Without usable octets the value in v means nothing, so no interpretation line is written.
    if (Fit(value, length) == 0) return;
    LineAppend("Interpretation APDU: ");
    if (const char* name = InterpretationName(v)) LineAppend(name);
    else LineAppendF("%d", int32_t(v));
    AppendLine(line);
}
